#pragma once

#include "platform/access/driver.h"
#include "platform/access/rowstore.h"

#include <QHash>
#include <QList>
#include <ibase.h>
#include <memory>

namespace Access
{

class FirebirdConnection;

// One statement run on the connection's current transaction: prepared, executed and, for a
// result, read to the end. Transaction control is left to the connection.
class FirebirdStatement
{
public:
    // What the statement asks of the transaction besides what it did itself.
    enum class Control { None, Commit, CommitRetaining, Rollback, RollbackRetaining, Start };

    // Runs on `transaction`, by default the connection's current one.
    explicit FirebirdStatement(FirebirdConnection &connection,
                               isc_tr_handle *transaction = nullptr);
    ~FirebirdStatement();
    FirebirdStatement(const FirebirdStatement &) = delete;
    FirebirdStatement &operator=(const FirebirdStatement &) = delete;

    // With `values`, the statement's markers take them in order (FirebirdConnection's
    // executeParams); without, texts too long for a literal go as blob parameters.
    ExecResult run(const QString &sql, const std::vector<BoundValue> *values = nullptr);
    // run() in two steps, so that a statement prepared once runs again with other values: the
    // text with its own markers, then each run with values for them.
    void prepareBound(const QString &sql);
    ExecResult execute(const QString &sql, const std::vector<BoundValue> *values);
    // An INSERT, UPDATE or DELETE: one that can be kept prepared across transactions.
    bool isWrite() const;
    // The last execute() failed for a change of the objects it names since its prepare.
    bool preparedBeforeChange() const { return m_staleMetadata; }
    // Frees the server's statement now (before the attachment ends); nothing runs after.
    void free();
    // Prepares and, for a query, opens its cursor; false (nothing run) for other statements.
    bool openQuery(const QString &sql);
    // The next rows of an open query: at most `maxRows` (0: all) and no more once they hold
    // `maxBytes` (0: no limit); `ended` tells that the last row was read.
    std::unique_ptr<StoredResult> fetchRows(qint64 maxRows, size_t maxBytes, bool &ended);
    Control control() const { return m_control; }
    // Prepares `sql`, an INSERT with a "?" per column, and executes it once per row, each cell
    // bound by its kind. Raises at the first refused row; the rows before it stay.
    qint64 insertRows(const QString &sql, const BulkRows &rows);

    // Texts longer than this many bytes are over the server's limit for a literal; they are
    // sent as blob parameters instead.
    static constexpr qsizetype MaxLiteralBytes = 65535;

private:
    struct Param {
        QByteArray bytes;
        bool text = true;
        ISC_QUAD id{};
        short indicator = 0;
        qint64 integer = 0;
        double real = 0;
        float single = 0;
        FB_BOOLEAN boolean = 0;
    };
    struct OutColumn {
        int type = 0;
        int scale = 0;
        int charset = 0;
        int chars = 0;
        bool textBlob = false;
        // A CHAR column of a system table: object names, padded to the column's width.
        bool catalogName = false;
    };
    struct FreeDeleter {
        void operator()(void *p) const { std::free(p); }
    };
    using Sqlda = std::unique_ptr<XSQLDA, FreeDeleter>;

    static Sqlda newSqlda(int count);
    QByteArray extractLongLiterals(const QString &sql);
    void prepare(const QByteArray &text);
    int statementType();
    // The statement's type, and whether it changes rows (INSERT, UPDATE, DELETE).
    void learnType(const QString &sql);
    void bindParams();
    // Describes the input markers, which must be one per value, and binds each value.
    void bindValues(const std::vector<BoundValue> &values);
    void writeBlob(Param &param);
    // Points input marker `index` at the cell's value, kept in `param`. A blob's value of at
    // most `inlineBytes` goes as a string, which the server makes the blob of, and takes them
    // from `inlineBytes`.
    void bindCell(int index, BulkRows::Kind kind, QByteArrayView bytes, int describedType,
                  Param &param, qsizetype &inlineBytes);
    // The same for a value in the canonical cell form, bound as the type of its literal.
    void bindValue(int index, const BoundValue &value, int describedType, Param &param,
                   qsizetype &inlineBytes);
    // What bindCell and bindValue share: each points `v` at the value, kept in `param`.
    void bindNull(XSQLVAR &v, Param &param);
    // An array or blob marker takes the value whole; false for other markers.
    bool bindLob(XSQLVAR &v, bool binary, QByteArrayView bytes, int describedType, Param &param,
                 qsizetype &inlineBytes);
    void bindInteger(XSQLVAR &v, qint64 value, int scale, Param &param);
    void bindDouble(XSQLVAR &v, double value, Param &param);
    void bindSingle(XSQLVAR &v, float value, Param &param);
    // Text of the connection's character set, converted from UTF-8.
    void bindText(XSQLVAR &v, QByteArrayView utf8, Param &param);
    void bindBytes(XSQLVAR &v, QByteArrayView bytes, Param &param);
    // Points `v` at param.bytes as a string of character set `charset`.
    void bindString(XSQLVAR &v, int charset, Param &param);
    void allocateOutput();
    std::unique_ptr<StoredResult> fetchAll(bool singleton);
    void storeRow(RowStore &store);
    void readBlob(RowStore &store, const ISC_QUAD &id, bool text);
    void readArray(RowStore &store, const XSQLVAR &var);
    // The array column a described value belongs to, looked up once per statement.
    const ISC_ARRAY_DESC &arrayDesc(const XSQLVAR &var);
    static QByteArray arrayKey(const XSQLVAR &var);
    // The characters a text element of the column holds, by the column's character set.
    qsizetype textElementChars(const XSQLVAR &var, const ISC_ARRAY_DESC &column);
    // Writes the array of the text form into a new array of the column; its id goes to `param`.
    void writeArray(const XSQLVAR &var, QByteArrayView text, Param &param);
    qint64 rowsAffected(int type);

    FirebirdConnection &m_conn;
    isc_tr_handle *m_tr;
    isc_stmt_handle m_stmt = 0;
    Sqlda m_out;
    Sqlda m_in;
    QList<Param> m_params;
    QList<OutColumn> m_columns;
    QByteArray m_buffer;
    QList<short> m_indicators;
    QHash<QByteArray, ISC_ARRAY_DESC> m_arrays;
    QHash<QByteArray, qint64> m_arrayCharsets;
    Control m_control = Control::None;
    int m_type = 0;
    bool m_write = false;
    bool m_staleMetadata = false;
};

} // namespace Access
