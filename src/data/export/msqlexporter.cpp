#include "data/export/msqlexporter.h"

#include "data/export/doubleliterals.h"
#include "data/export/valuecodec.h"
#include "platform/access/quoting.h"
#include "platform/access/textliteral.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

bool IsTimeType(TFieldType Type)
{
    return Type == ftTime || Type == ftDateTime || Type == ftTimeStamp;
}

// "10:11:12.500000" as "10:11:12.5": the same value, in the precision every server reads
// (Firebird refuses more than four fraction digits).
QByteArray TrimFraction(const QByteArray &Text)
{
    const qsizetype colon = Text.indexOf(':');
    if (colon < 0 || colon + 6 >= Text.size() || Text[colon + 6] != '.')
        return Text;
    const qsizetype point = colon + 6;
    qsizetype end = point + 1;
    while (end < Text.size() && Text[end] >= '0' && Text[end] <= '9')
        ++end;
    qsizetype last = end;
    while (last > point + 1 && Text[last - 1] == '0')
        --last;
    if (last == point + 1)
        last = point;
    return Text.left(last) + Text.mid(end);
}

QString DateTimeDefault()
{
    return SystemShortDateFormat() + u' ' + SystemLongTimeFormat();
}

bool IsDateType(TFieldType Type)
{
    return Type == ftDate || IsTimeType(Type);
}

// An integer of a column with a scale is read with its decimals ("5.00"), which SQLite reads
// back as the integer only while a double holds it exactly.
QByteArrayView IntegerLiteral(QByteArrayView Text)
{
    const qsizetype point = Text.indexOf('.');
    if (point < 0)
        return Text;
    const QByteArrayView whole = Text.first(point);
    const qsizetype digits = whole.size() - (whole.startsWith('-') ? 1 : 0);
    return digits <= 15 ? Text : whole;
}

// A double's text as SQLite reads a real: "4" would read as an integer.
QByteArray RealText(const QByteArray &Text)
{
    for (const char c : Text)
        if (c == '.' || c == 'e' || c == 'E' || c == 'n' || c == 'i')
            return Text;
    return Text + ".0";
}

} // namespace

// ---- settings ---------------------------------------------------------------------------------

void TSQLFormatSettings::Assign(const TExportFormatSettings &Source)
{
    TExportFormatSettings::Assign(Source);
    if (auto *s = dynamic_cast<const TSQLFormatSettings *>(&Source)) {
        EscapeStyle = s->EscapeStyle;
        StatementKind = s->StatementKind;
        QuoteIdentifiers = s->QuoteIdentifiers;
        QuoteChar = s->QuoteChar;
        TableName = s->TableName;
    }
}

TMSQLFOrmatSettings::TMSQLFOrmatSettings()
    : OracleDateFormat(ToOracleFormat(SystemShortDateFormat(), QString())),
      OracleTimeFormat(ToOracleFormat(SystemLongTimeFormat(), QString())),
      OracleDateTimeFormat(ToOracleFormat(DateTimeDefault(), QString()))
{
}

void TMSQLFOrmatSettings::Assign(const TExportFormatSettings &Source)
{
    TSQLFormatSettings::Assign(Source);
    if (auto *s = dynamic_cast<const TMSQLFOrmatSettings *>(&Source)) {
        Dialect = s->Dialect;
        TargetKind = s->TargetKind;
        OracleDateFormat = s->OracleDateFormat;
        OracleTimeFormat = s->OracleTimeFormat;
        OracleDateTimeFormat = s->OracleDateTimeFormat;
        CommitInterval = s->CommitInterval;
        CommitStatement = s->CommitStatement;
        ThousandSeparator = s->ThousandSeparator;
        m_dateFormat = s->m_dateFormat;
        m_timeFormat = s->m_timeFormat;
        m_dateTimeFormat = s->m_dateTimeFormat;
    }
}

void TMSQLFOrmatSettings::SetDateFormatText(const QString &Value)
{
    const QString text = Dialect == 2 && Value.isEmpty() ? SystemShortDateFormat() : Value;
    DateFormat = text;
    if (text != m_dateFormat) {
        m_dateFormat = text;
        OracleDateFormat = ToOracleFormat(text, SystemShortDateFormat());
    }
}

void TMSQLFOrmatSettings::SetTimeFormatText(const QString &Value)
{
    const QString text = Dialect == 2 && Value.isEmpty() ? SystemLongTimeFormat() : Value;
    TimeFormat = text;
    if (text != m_timeFormat) {
        m_timeFormat = text;
        OracleTimeFormat = ToOracleFormat(text, SystemLongTimeFormat());
    }
}

void TMSQLFOrmatSettings::SetDateTimeFormatText(const QString &Value)
{
    const QString text = Dialect == 2 && Value.isEmpty() ? DateTimeDefault() : Value;
    DateTimeFormat = text;
    if (text != m_dateTimeFormat) {
        m_dateTimeFormat = text;
        OracleDateTimeFormat = ToOracleFormat(text, DateTimeDefault());
    }
}

QString TMSQLFOrmatSettings::ToOracleFormat(const QString &Format, const QString &Default)
{
    static const struct {
        QRegularExpression Pattern;
        QString Replacement;
    } Steps[] = {
        {QRegularExpression(QStringLiteral("yyyy")), QStringLiteral("YYYY")},
        {QRegularExpression(QStringLiteral("yy|y")), QStringLiteral("YY")},
        {QRegularExpression(QStringLiteral("mmmm")), QStringLiteral("MONTH")},
        {QRegularExpression(QStringLiteral("mmm")), QStringLiteral("MON")},
        {QRegularExpression(QStringLiteral("mm|m")), QStringLiteral("MM")},
        {QRegularExpression(QStringLiteral("dddd")), QStringLiteral("DAY")},
        {QRegularExpression(QStringLiteral("ddd")), QStringLiteral("DY")},
        {QRegularExpression(QStringLiteral("dd|d")), QStringLiteral("DD")},
        {QRegularExpression(QStringLiteral("hh|h")), QStringLiteral("HH24")},
        {QRegularExpression(QStringLiteral("nn|n")), QStringLiteral("MI")},
        {QRegularExpression(QStringLiteral("ss|s")), QStringLiteral("SS")},
        {QRegularExpression(QStringLiteral("zzz|z")), QStringLiteral("FF")},
        {QRegularExpression(QStringLiteral("am|a")), QStringLiteral("AM")},
        {QRegularExpression(QStringLiteral("pm|p")), QStringLiteral("PM")},
    };
    QString text = (Format.isEmpty() ? Default : Format).toLower();
    for (const auto &step : Steps)
        text.replace(step.Pattern, step.Replacement);
    return text;
}

// ---- exporter ---------------------------------------------------------------------------------

std::unique_ptr<TExportFormatSettings> TMSQLExporter::CreateFormatSettings()
{
    return std::make_unique<TMSQLFOrmatSettings>();
}

void TMSQLExporter::CheckSettings()
{
    const TMSQLFOrmatSettings &s = FormatSettings();
    if (s.TableName.isEmpty())
        throw Exception(UIStrings::NoTableNameForSQLExport());
    if (s.StatementKind == skUpdate) {
        bool hasKey = false;
        for (const TExportFieldItem &item : ExportFields)
            hasKey = hasKey || item.KeyField;
        if (!hasKey)
            throw Exception(UIStrings::NoKeyFieldsForUpdate());
    }
}

QString TMSQLExporter::QuoteIdentifier(const QString &Name)
{
    const TMSQLFOrmatSettings &s = FormatSettings();
    if (!s.QuoteIdentifiers || s.QuoteChar.isEmpty())
        return Name;
    QString inner = Name;
    inner.replace(s.QuoteChar, s.QuoteChar + s.QuoteChar);
    return s.QuoteChar + inner + s.QuoteChar;
}

QByteArray TMSQLExporter::QuotedName(const QString &Name) const
{
    if (!m_quoteIdentifiers || m_quoteChar.isEmpty())
        return Name.toUtf8();
    QString inner = Name;
    inner.replace(m_quoteChar, m_quoteChar + m_quoteChar);
    return (m_quoteChar + inner + m_quoteChar).toUtf8();
}

QString TMSQLExporter::EscapeString(const QString &Text)
{
    m_escapeStyle = FormatSettings().EscapeStyle;
    TOutputBuffer out;
    AppendEscaped(out, Text.toUtf8());
    return QString::fromUtf8(out.data(), out.size());
}

void TMSQLExporter::AppendEscaped(TOutputBuffer &Out, QByteArrayView Text) const
{
    if (m_escapeStyle == sesMySQL) {
        for (const char c : Text) {
            // Bytes of a longer UTF-8 character are never one of the escaped ASCII characters.
            if (const char *escape = Access::MySQLBackslashEscape(char16_t(uchar(c))))
                Out.append(escape, 2);
            else if (c == '\'')
                Out.append("\\'", 2);
            else
                Out.append(c);
        }
        return;
    }
    qsizetype from = 0;
    for (qsizetype at; (at = Text.indexOf('\'', from)) >= 0; from = at + 1) {
        Out.append(Text.sliced(from, at - from + 1));
        Out.append('\'');
    }
    Out.append(Text.sliced(from));
}

// A CR or a NUL inside a literal goes as the server's character function: script readers, ours
// among them, take a CR LF inside a statement for a plain line break, and the command-line
// clients (isql) end the statement at a NUL.
void TMSQLExporter::AppendQuoted(TOutputBuffer &Out, QByteArrayView Text) const
{
    const char *function = nullptr;
    const char *concat = " || ";
    const auto split = [](char c) { return c == '\r' || c == '\0'; };
    if (m_escapeStyle != sesMySQL && std::any_of(Text.begin(), Text.end(), split)) {
        switch (m_targetKind) {
        case DatabaseKind::PostgreSQL:
            function = "chr(";
            break;
        case DatabaseKind::Oracle:
            function = "CHR(";
            break;
        case DatabaseKind::Firebird:
            function = "ASCII_CHAR(";
            break;
        case DatabaseKind::SQLite:
            function = "char(";
            break;
        case DatabaseKind::Sybase:
        case DatabaseKind::SQLServer:
            function = "CHAR(";
            concat = " + ";
            break;
        default:
            break;
        }
    }
    if (!function) {
        Out.append('\'');
        AppendEscaped(Out, Text);
        Out.append('\'');
        return;
    }
    Out.append(Access::SplitTextLiteral(Text, function, concat, Access::SplitCharacters::NulAndCR));
}

QByteArray TMSQLExporter::BinaryLiteral(QByteArrayView Bytes, TDatabaseKind Kind)
{
    const QByteArray hex = BytesToHexText(Bytes);
    switch (Kind) {
    case DatabaseKind::PostgreSQL:
        // Read the same way whatever standard_conforming_strings says.
        return "decode('" + hex + "', 'hex')";
    case DatabaseKind::Oracle:
        return "HEXTORAW('" + hex + "')";
    case DatabaseKind::Firebird:
        return "x'" + hex + '\'';
    case DatabaseKind::Sybase:
    case DatabaseKind::SQLServer:
        return "0x" + hex;
    default:
        return "X'" + hex + '\'';
    }
}

// SQLite keeps each value in its own storage class, whatever the column declares: the value
// goes as a literal of that class, which the column's affinity keeps as it is. Forms that
// already read back so (an integer or a real in a number column) stay as they were.
void TMSQLExporter::AppendStoredLiteral(TOutputBuffer &Out, const TExportFieldItem &Item,
                                        TFieldType Stored)
{
    const TCell &cell = Cell(Item);
    const TFieldType type = Item.Field->DataType();
    switch (Stored) {
    case ftLargeint:
        Out.append(IntegerLiteral(cell.value));
        return;
    case ftFloat: {
        // A REAL column makes a real of "4"; any other column keeps it an integer.
        const QByteArray text = type == ftFloat ? cell.value : RealText(cell.value);
        const QByteArray literal = DoubleLiteral(text, DatabaseKind::SQLite);
        if (literal.isEmpty()) {
            Out.append('\'');
            AppendEscaped(Out, cell.value);
            Out.append('\'');
        } else {
            Out.append(literal);
        }
        return;
    }
    case ftBlob:
        Out.append(BinaryLiteral(cell.value, DatabaseKind::SQLite));
        return;
    default:
        break;
    }
    // Text as it was read: date and time formats of the settings apply, fractions stay.
    const QByteArray text = IsDateType(type) ? ValueText(Item) : cell.value;
    AppendTextLiteral(Out, text);
}

void TMSQLExporter::AppendTextLiteral(TOutputBuffer &Out, const QByteArray &Text)
{
    // SQLite reads a statement as a C string and keeps any bytes in a text: a NUL or bytes that
    // are no UTF-8 go as the text of a binary literal.
    if (FormatSettings().TargetKind == DatabaseKind::SQLite &&
        Access::SQLiteNeedsBinaryText(Text)) {
        Out.append(Access::SQLiteBinaryTextLiteral(Text));
        return;
    }
    AppendQuoted(Out, Text);
}

void TMSQLExporter::AppendLiteral(TOutputBuffer &Out, const TExportFieldItem &Item)
{
    const TCell &cell = Cell(Item);
    if (cell.null) {
        Out.append("NULL", 4);
        return;
    }
    const TMSQLFOrmatSettings &s = FormatSettings();
    const TFieldType type = Item.Field->DataType();
    if (s.TargetKind == DatabaseKind::SQLite) {
        if (const TFieldType stored = ValueType(Item); stored != ftUnknown) {
            AppendStoredLiteral(Out, Item, stored);
            return;
        }
    }
    if (IsNumberFieldType(type)) {
        // The canonical text: "." and no grouping. Not-a-number and infinities are no number
        // literal; the servers that store them read them from a string.
        // -0 as a number literal is the integer 0: a float's negative zero goes as a string.
        const bool negativeZero =
            type == ftFloat && cell.value.startsWith('-') && cell.value.toDouble() == 0;
        // A double that the target's parser would read as another value goes as an expression
        // that gives it exactly (and SQLite's infinities as literals it reads as them).
        const QByteArray exact =
            type == ftFloat && !negativeZero
                ? DoubleLiteral(cell.value, s.TargetKind, SingleColumns.contains(Item.FieldName))
                : QByteArray();
        if (!exact.isEmpty()) {
            Out.append(exact);
        } else if (FieldValue::IsDecimalText(cell.value) && !negativeZero) {
            Out.append(cell.value);
        } else {
            Out.append('\'');
            AppendEscaped(Out, cell.value);
            Out.append('\'');
        }
        return;
    }
    if (IsBinaryFieldType(type)) {
        Out.append(BinaryLiteral(cell.value, s.TargetKind));
        return;
    }
    if (type == ftBoolean) {
        // Servers without Boolean literals take 1 and 0.
        if (s.TargetKind == DatabaseKind::SQLite || s.TargetKind == DatabaseKind::Oracle ||
            s.TargetKind == DatabaseKind::SQLServer || s.TargetKind == DatabaseKind::Sybase)
            Out.append(FieldValue::DecodeBoolean(cell.value, nullptr) ? '1' : '0');
        else
            Out.append(ValueText(Item));
        return;
    }
    QByteArray text = ValueText(Item);
    if (IsTimeType(type) && (type == ftTime ? s.TimeFormat : s.DateTimeFormat).isEmpty())
        text = TrimFraction(text);
    const char *wrapper = nullptr;
    const QString *oracleFormat = nullptr;
    if (m_oracle) {
        switch (type) {
        case ftDate:
            wrapper = "TO_DATE(";
            oracleFormat = &s.OracleDateFormat;
            break;
        case ftTime:
            wrapper = "TO_DATE(";
            oracleFormat = &s.OracleTimeFormat;
            break;
        case ftDateTime:
            wrapper = "TO_DATE(";
            oracleFormat = &s.OracleDateTimeFormat;
            break;
        case ftTimeStamp:
            wrapper = "TO_TIMESTAMP(";
            oracleFormat = &s.OracleDateTimeFormat;
            break;
        default:
            break;
        }
    }
    if (wrapper)
        Out.append(wrapper);
    if (wrapper)
        AppendQuoted(Out, text);
    else
        AppendTextLiteral(Out, text);
    if (wrapper) {
        Out.append(", '");
        Out.append(oracleFormat->toUtf8());
        Out.append("')");
    }
}

QString TMSQLExporter::FormatValue(const TExportFieldItem &Item)
{
    TOutputBuffer out;
    AppendLiteral(out, Item);
    return QString::fromUtf8(out.data(), out.size());
}

void TMSQLExporter::BeforeExecute()
{
    const TMSQLFOrmatSettings &s = FormatSettings();
    m_escapeStyle = s.EscapeStyle;
    m_kind = s.StatementKind;
    m_quoteIdentifiers = s.QuoteIdentifiers;
    m_quoteChar = s.QuoteChar;
    m_oracle = s.Dialect == 2;
    m_targetKind = s.TargetKind;
    m_commitInterval = s.CommitInterval;
    m_commitPending = false;
    m_table = QuotedName(s.TableName);
    m_overriding = OverridingSystemValue && s.TargetKind == DatabaseKind::PostgreSQL;
    m_leftOut.assign(size_t(Dataset->FieldCount()), false);
    bool leftOut = false;
    for (const TExportFieldItem &item : ExportFields) {
        if (item.Enabled && ComputedColumns.contains(item.FieldName)) {
            m_leftOut[size_t(item.Field->Index())] = true;
            leftOut = true;
        }
    }
    if (m_targetKind == DatabaseKind::Firebird)
        for (const TExportFieldItem &item : ExportFields)
            if (item.Enabled && !m_leftOut[size_t(item.Field->Index())] &&
                ArrayColumns.contains(item.FieldName))
                throw Exception(UIStrings::ExportArrayNeedsAnotherFormat(item.FieldName));
    // Without its computed columns a row no longer fills the table's columns in order.
    if (leftOut && m_kind == skInsert)
        m_kind = skFullInsert;
    m_columns.clear();
    for (const TExportFieldItem &item : ExportFields) {
        if (!item.Enabled || m_leftOut[size_t(item.Field->Index())])
            continue;
        if (!m_columns.isEmpty())
            m_columns.append(", ");
        m_columns.append(QuotedName(item.Name()));
    }
    // "INSERT INTO t () VALUES ()" is MySQL's own; the others take DEFAULT VALUES.
    m_defaultValues =
        m_kind != skUpdate && m_columns.isEmpty() && m_targetKind != DatabaseKind::MySQL;
}

// A script stands on its own in the client's defaults. MySQL: utf8mb4 for four-byte characters,
// and the zone its TIMESTAMP values are written in. PostgreSQL: the styles a query's dates and
// intervals were printed in ("03/04/2021" is April 3rd only under "SQL, DMY").
void TMSQLExporter::WriteHeader()
{
    if (m_targetKind == DatabaseKind::MySQL) {
        WriteLine("SET NAMES utf8mb4;");
        WriteLine("SET time_zone = '+00:00';");
    }
    if (m_targetKind == DatabaseKind::PostgreSQL) {
        if (!DateStyle.isEmpty())
            WriteLine("SET DateStyle = " + Access::QuoteWith(DateStyle, u'\'').toUtf8() + ';');
        if (!IntervalStyle.isEmpty())
            WriteLine("SET IntervalStyle = " + Access::QuoteWith(IntervalStyle, u'\'').toUtf8() +
                      ';');
    }
}

void TMSQLExporter::AfterExecute()
{
    WriteCommit(true);
}

void TMSQLExporter::WriteLine(QByteArrayView Text)
{
    Write(Text);
    Write("\r\n");
}

// The statement is written as its values come: the part before them at the row start.
void TMSQLExporter::StartRow()
{
    m_valuesInRow = 0;
    if (TimestampToUtc && m_targetKind == DatabaseKind::MySQL)
        for (const TExportFieldItem &item : ExportFields)
            if (item.Enabled && item.Field->DataType() == ftTimeStamp && !Cell(item).null)
                SetCellValue(item, TimestampToUtc(Cell(item).value));
    TOutputBuffer &out = Output();
    if (m_defaultValues) {
        out.append("INSERT INTO ");
        out.append(m_table);
        out.append(" DEFAULT VALUES");
        return;
    }
    switch (m_kind) {
    case skInsert:
        out.append("INSERT INTO ");
        out.append(m_table);
        out.append(m_overriding ? " OVERRIDING SYSTEM VALUE VALUES (" : " VALUES (");
        break;
    case skFullInsert:
        out.append("INSERT INTO ");
        out.append(m_table);
        out.append(" (");
        out.append(m_columns);
        out.append(m_overriding ? ")\r\n OVERRIDING SYSTEM VALUE VALUES (" : ")\r\n VALUES (");
        break;
    case skUpdate:
        out.append("UPDATE ");
        out.append(m_table);
        out.append(" SET ");
        break;
    }
}

void TMSQLExporter::ExportField(const TExportFieldItem &Item)
{
    if ((m_kind == skUpdate && Item.KeyField) || m_leftOut[size_t(Item.Field->Index())])
        return;
    TOutputBuffer &out = Output();
    if (m_valuesInRow++ > 0)
        out.append(", ", 2);
    if (m_kind == skUpdate) {
        out.append(QuotedName(Item.Name()));
        out.append('=');
    }
    AppendLiteral(out, Item);
}

void TMSQLExporter::EndRow()
{
    TOutputBuffer &out = Output();
    if (m_defaultValues) {
        out.append(";\r\n", 3);
    } else if (m_kind != skUpdate) {
        out.append(");\r\n", 4);
    } else {
        out.append("\r\n WHERE (");
        bool first = true;
        for (const TExportFieldItem &item : ExportFields) {
            if (!item.Enabled || !item.KeyField)
                continue;
            if (!first)
                out.append(") AND (");
            first = false;
            out.append(QuotedName(item.Name()));
            out.append(" = ");
            AppendLiteral(out, item);
        }
        out.append(");\r\n");
    }
    m_commitPending = true;
    WriteCommit(false);
}

void TMSQLExporter::WriteCommit(bool Final)
{
    if (m_commitInterval <= 0 || DatasetIsEmpty() || !m_commitPending)
        return;
    if (!Final && RecordNumber() % m_commitInterval != 0)
        return;
    m_commitPending = false;
    const QString &statement = FormatSettings().CommitStatement;
    WriteLine((statement.isEmpty() ? QStringLiteral("COMMIT") : statement).toUtf8() + ';');
}
