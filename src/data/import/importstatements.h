#pragma once

// The INSERT statements of an import: values as a server's literals, several rows to a
// statement, and for PostgreSQL one array per column. The literal forms are learnt from the
// connection's driver once; afterwards statements are built without touching the connection,
// so a second thread can build the next batch while the server takes the last one.

#include "core/sharedtypes.h"
#include "platform/access/driver.h"
#include "platform/access/fieldtype.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

class TMConnection;

// A value read from the file, in the form its column takes.
struct TImportValue {
    enum Kind { NullValue, NumberValue, BooleanValue, TextValue, TemporalValue, BinaryValue };
    Kind Type = NullValue;
    QString Text;     // a number, text or date-time text; "1" or "0" for a Boolean
    QByteArray Bytes; // binary values
};

// A value as the file's bytes give it (see ImportValues::TPlainValues): a number or date-time
// text, UTF-8 text, or binary as hexadecimal digits of either case.
struct TImportPlainValue {
    TImportValue::Kind Type = TImportValue::NullValue;
    QByteArrayView Text;
    bool Midnight = false; // a date-time given as a date alone: " 00:00:00" follows
};

struct TImportRow {
    qint64 Number = 0; // the record's number in the file, from 1
    std::vector<TImportValue> Values;
};

class TImportStatements
{
public:
    // Table: quoted and qualified. Types: each column's field type; ArrayTypes: PostgreSQL
    // type names when the batches go as arrays, else empty. OverridingSystemValue: the
    // INSERTs write PostgreSQL's GENERATED ALWAYS identity columns too (a copy keeps the
    // source's values).
    TImportStatements(TMConnection &Connection, const QString &Table, const QStringList &Columns,
                      const std::vector<TFieldType> &Types, const QStringList &ArrayTypes,
                      bool OverridingSystemValue = false);

    bool Arrays() const { return !m_arrayTypes.isEmpty(); }
    // The statement of one row.
    QString RowStatement(const TImportRow &Row) const;
    // The statement of all rows: a multi-row VALUES list, or arrays.
    QString BatchStatement(const std::vector<TImportRow> &Rows) const;
    // PostgreSQL's bulk path: "COPY <table> (<columns>) FROM STDIN" and its rows in the text
    // format, as UTF-8: the fields of a row between tabs, the row ended by a line feed.
    const QString &CopyStatement() const { return m_copyHead; }
    static void AppendCopyValue(QByteArray &Out, const TImportValue &V);
    static void AppendCopyValue(QByteArray &Out, const TImportPlainValue &V);
    // UTF-8 text as a field, its backslash, tab, line feed and carriage return escaped.
    static void AppendCopyText(QByteArray &Out, QByteArrayView Utf8);
    // The row back from its COPY line (without the line feed) and the kinds of its values, as
    // AppendCopyValue wrote them.
    static TImportRow CopyRow(QByteArrayView Line, QByteArrayView Kinds, qint64 Number);
    // Multi-row statements built as UTF-8 tuples, without values made of the file's cells: the
    // statement is ValuesHead() and the tuples between ", ", one row's is ValuesHead() and its
    // tuple. The literal of a plain value; false where only its value gives the literal.
    const QString &ValuesHead() const { return m_valuesHead; }
    bool AppendLiteral(QByteArray &Out, const TImportPlainValue &V) const;
    void AppendLiteral(QByteArray &Out, const TImportValue &V, int Column) const;
    // MariaDB's and Firebird's bulk path: BulkStatement() with a "?" per column, run once per
    // row, each value a cell of its column's kind. AppendBulk is false for a value the binding
    // could take otherwise than its literal (a Boolean, a number in another form, a date-time
    // text with a quote); that row goes as a tuple. BulkTuple is the tuple the literals give for
    // a row of bulk cells, byte for byte.
    bool Bulk() const { return m_bulk; }
    const QString &BulkStatement() const { return m_bulkStatement; }
    bool AppendBulk(Access::BulkRows &Rows, int Column, const TImportPlainValue &V) const;
    bool AppendBulk(Access::BulkRows &Rows, int Column, const TImportValue &V) const;
    void AppendBulkTuple(QByteArray &Out, const Access::BulkRows &Rows, size_t Row) const;
    // Whether the statements need the connection (a literal only its driver can write); such
    // statements are built on the thread that runs them.
    bool NeedsConnection() const { return m_needsConnection; }
    // The columns of single precision (true) among Types: their numbers go as the single each
    // text reads as.
    void SetSingleColumns(std::vector<bool> Singles) { m_singles = std::move(Singles); }

private:
    enum class TextForm { Doubled, Backslashed, Driver };
    // A Firebird double column: its values go bound, or as an expression that gives them
    // exactly (ExactDouble), never as the literal its parser may round or refuse.
    bool IsFirebirdDouble(int Column) const;
    // The literal of a number bound for a double, as the server's parser reads it back exactly;
    // empty for a number that goes as written.
    QByteArray ExactDouble(int Column, QByteArrayView Text) const;
    // The server ends a statement's text at a NUL: a text holding one goes in another form.
    bool ReadsAsCString() const;
    void AppendTuple(QString &Sql, const TImportRow &Row) const;
    void AppendLiteral(QString &Sql, const TImportValue &V, int Column) const;
    void AppendText(QString &Sql, QStringView Text) const;

    TMConnection &m_conn;
    TDatabaseKind m_kind;
    Access::DoubleSyntax m_doubleSyntax = Access::DoubleSyntax::Exact;
    QString m_valuesHead;
    QString m_arraysHead;
    QString m_copyHead;
    std::vector<TFieldType> m_types;
    std::vector<bool> m_singles;
    QStringList m_arrayTypes;
    TextForm m_textForm = TextForm::Driver;
    // A binary literal: prefix, hexadecimal digits (upper case or not), suffix.
    bool m_localBinary = false;
    bool m_upperHex = false;
    QString m_binaryPrefix;
    QString m_binarySuffix;
    QByteArray m_binaryPrefixBytes;
    QByteArray m_binarySuffixBytes;
    QString m_true;
    QString m_false;
    bool m_needsConnection = false;
    bool m_bulk = false;
    QString m_bulkStatement;
    std::vector<Access::BulkRows::Kind> m_bulkKinds;
};
