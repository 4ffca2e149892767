#pragma once

// The INSERT-statement exporter: one INSERT (or UPDATE) statement per record, literals written
// for the target server kind, Oracle dates wrapped in TO_DATE / TO_TIMESTAMP, and a commit line
// every CommitInterval records.
//
// Literals always read back as the value they came from: numbers in the program's canonical
// form ("." and no grouping, whatever the separator settings), binary values as the target
// kind's binary literal, every text-like value (GUIDs and types without a kind included) as a
// quoted, escaped string, NULL as NULL. A SQLite value goes in its own storage class, whatever
// its column declares; a double that the target's parser would misread, as an exact expression.
// A CR or NUL inside a text goes as the target's character function. A MySQL script states its
// character set (utf8mb4) and time zone (UTC), and holds its TIMESTAMP values in UTC; a
// PostgreSQL script states the date and interval styles its values were printed in.

#include "core/sharedtypes.h"
#include "data/export/dataexporter.h"

#include <functional>
#include <vector>

enum TSQLEscapeStyle { sesFirebird, sesMySQL };
enum TSQLStatementKind { skInsert, skFullInsert, skUpdate };

// The framework's statement settings.
class TSQLFormatSettings : public TExportFormatSettings
{
public:
    TSQLEscapeStyle EscapeStyle = sesFirebird;
    TSQLStatementKind StatementKind = skInsert;
    bool QuoteIdentifiers = false;
    QString QuoteChar;
    QString TableName;
    void Assign(const TExportFormatSettings &Source) override;
};

class TMSQLFOrmatSettings : public TSQLFormatSettings
{
public:
    TMSQLFOrmatSettings();
    // 0 generic, 1 MySQL, 2 Oracle, 3 PostgreSQL; only 2 changes the output.
    int Dialect = 0;
    // The server kind the statements are written for: it picks the binary literal.
    TDatabaseKind TargetKind = DatabaseKind::None;
    QString OracleDateFormat;
    QString OracleTimeFormat;
    QString OracleDateTimeFormat;
    int CommitInterval = 0;
    // Without the ";"; empty means COMMIT.
    QString CommitStatement;
    QChar ThousandSeparator;

    void SetDateFormatText(const QString &Value);
    void SetTimeFormatText(const QString &Value);
    void SetDateTimeFormatText(const QString &Value);
    void SetCommitInterval(int Value) { CommitInterval = Value; }
    // Delphi-style format letters to Oracle's (yyyy-mm-dd to YYYY-MM-DD); an empty format takes
    // Default.
    static QString ToOracleFormat(const QString &Format, const QString &Default);
    void Assign(const TExportFormatSettings &Source) override;

private:
    QString m_dateFormat;
    QString m_timeFormat;
    QString m_dateTimeFormat;
};

class TMSQLExporter : public TCustomFileExporter
{
public:
    TMSQLFOrmatSettings &FormatSettings()
    {
        return static_cast<TMSQLFOrmatSettings &>(TCustomFileExporter::FormatSettings());
    }

    // Fields of the exported table that the server computes: no statement writes them, and the
    // INSERT statements then name their columns. A query's result keeps every field.
    TStrArray ComputedColumns;
    // PostgreSQL: the table has a GENERATED ALWAYS identity column, whose values the INSERT
    // statements keep (OVERRIDING SYSTEM VALUE), as rows elsewhere may refer to them.
    bool OverridingSystemValue = false;
    // Array columns of the exported table: a Firebird statement has no literal for them, so a
    // script for Firebird that would write one is refused before anything is written.
    TStrArray ArrayColumns;
    // Single-precision columns: their values go as the single each text is.
    TStrArray SingleColumns;
    // MySQL: the script states UTC, so TIMESTAMP values are written in it. Set where they were
    // read in the session's own zone: their text in UTC. Empty where they were read under UTC.
    std::function<QByteArray(const QByteArray &)> TimestampToUtc;
    // PostgreSQL: the DateStyle and IntervalStyle a query's rows were printed in
    // (ColumnInfo::dateStyle, intervalStyle). The script sets them before its values, which
    // the server then reads as it printed them; empty for the forms every style reads.
    QString DateStyle;
    QString IntervalStyle;

    // The literal of a value of the record being written.
    QString FormatValue(const TExportFieldItem &Item);
    QString EscapeString(const QString &Text);
    QString QuoteIdentifier(const QString &Name);
    // The binary literal of the target kind.
    static QByteArray BinaryLiteral(QByteArrayView Bytes, TDatabaseKind Kind);

protected:
    std::unique_ptr<TExportFormatSettings> CreateFormatSettings() override;
    void CheckSettings() override;
    void BeforeExecute() override;
    void WriteHeader() override;
    void AfterExecute() override;
    void StartRow() override;
    void ExportField(const TExportFieldItem &Item) override;
    void EndRow() override;
    void WriteLine(QByteArrayView Text);
    void WriteCommit(bool Final);

private:
    void AppendLiteral(TOutputBuffer &Out, const TExportFieldItem &Item);
    // A SQLite value in its own storage class (Stored: ftLargeint, ftFloat, ftMemo, ftBlob).
    void AppendStoredLiteral(TOutputBuffer &Out, const TExportFieldItem &Item, TFieldType Stored);
    void AppendTextLiteral(TOutputBuffer &Out, const QByteArray &Text);
    void AppendEscaped(TOutputBuffer &Out, QByteArrayView Text) const;
    void AppendQuoted(TOutputBuffer &Out, QByteArrayView Text) const;
    QByteArray QuotedName(const QString &Name) const;

    int m_valuesInRow = 0;
    // By field index: a computed field, left out of the statements.
    std::vector<bool> m_leftOut;
    bool m_overriding = false;
    // No column is left to write (all of them computed): each row is one row of defaults.
    bool m_defaultValues = false;
    QByteArray m_table;
    QByteArray m_columns;
    TSQLEscapeStyle m_escapeStyle = sesFirebird;
    TSQLStatementKind m_kind = skInsert;
    bool m_quoteIdentifiers = false;
    QString m_quoteChar;
    bool m_oracle = false;
    TDatabaseKind m_targetKind = DatabaseKind::None;
    int m_commitInterval = 0;
    // Rows written since the last COMMIT: the closing one is written only for them.
    bool m_commitPending = false;
};
