/*
 * Writes dataset rows as delimited UTF-8 text, working on bytes rather than on QString.
 * BeforeExecute has to run first: it turns the settings into byte strings, marks the bytes that
 * call for a closer look and picks a plan for each exported column. The header and the rows depend
 * on that state. Within a row, StartRow resets the value count, ExportField puts the delimiter and
 * the value into the output buffer, and EndRow ends the line. Values that no shortcut covers go
 * through AppendValue, which asks NeedsQuotes whether to enclose them.
 */
#include "data/export/mcsvexporter.h"

#include "data/export/valuecodec.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"

#include <algorithm>
#include <iterator>

void TCSVFormatSettings::Assign(const TExportFormatSettings &Source)
{
    TExportFormatSettings::Assign(Source);
    // Settings of another format carry none of these fields: then only the common part is copied
    // and the values here stay.
    if (auto *s = dynamic_cast<const TCSVFormatSettings *>(&Source)) {
        FieldDelimiter = s->FieldDelimiter;
        RowDelimiter = s->RowDelimiter;
        HeaderRow = s->HeaderRow;
        QuoteStrings = s->QuoteStrings;
        StringQuoteChar = s->StringQuoteChar;
    }
}

void TMCSVFormatSettings::Assign(const TExportFormatSettings &Source)
{
    TCSVFormatSettings::Assign(Source);
    if (auto *s = dynamic_cast<const TMCSVFormatSettings *>(&Source))
        ThousandSeparator = s->ThousandSeparator;
}

std::unique_ptr<TExportFormatSettings> TMCSVExporter::CreateFormatSettings()
{
    // Has to be this type: FormatSettings() and NeedsQuotes cast to it without a check.
    return std::make_unique<TMCSVFormatSettings>();
}

QString TMCSVExporter::EscapeQuotes(const QString &Value, const QString &Qualifier)
{
    if (Qualifier.isEmpty())
        return Value;
    QString out = Value;
    out.replace(Qualifier, Qualifier + Qualifier);
    return out;
}

bool TMCSVExporter::ContainsSpace(const QString &Value, TQuoteStrings QuoteSet) const
{
    return (QuoteSet & qsSpace) && Value.contains(u' ');
}

bool TMCSVExporter::ContainsDelimiter(const QString &Value, TQuoteStrings QuoteSet) const
{
    const QString &delimiter =
        m_formatSettings
            ? static_cast<const TMCSVFormatSettings &>(*m_formatSettings).FieldDelimiter
            : QString();
    // The empty test matters: contains() is true for an empty string, so without it every value
    // would match.
    return (QuoteSet & qsDelimiter) && !delimiter.isEmpty() && Value.contains(delimiter);
}

bool TMCSVExporter::IsQuotedType(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftBlob:
    // Text of types the program has no kind for (arrays, intervals, UUIDs) may hold anything.
    case ftGuid:
    case ftUnknown:
        return true;
    default:
        return false;
    }
}

// Freezes the settings for the run, except QuoteStrings, which NeedsQuotes still reads from the
// settings for each value.
void TMCSVExporter::BeforeExecute()
{
    const TMCSVFormatSettings &s = FormatSettings();
    m_delimiter = s.FieldDelimiter.toUtf8();
    m_qualifier = s.StringQuoteChar.toUtf8();
    m_rowDelimiter = s.RowDelimiter.isEmpty() ? QByteArray("\r\n") : s.RowDelimiter.toUtf8();
    m_decimal = Utf8(s.DecimalSeparator);
    m_thousand = Utf8(s.ThousandSeparator);
    const QString decimal = s.DecimalSeparator.isNull() ? QString() : QString(s.DecimalSeparator);
    const QString thousand =
        s.ThousandSeparator.isNull() ? QString() : QString(s.ThousandSeparator);
    // A separator equal to the delimiter would split a number: with "," for both, 1,5 reads as two
    // fields. Numbers then follow the quoting rules of the text types, so under qsAlways a plain
    // 15 is enclosed too.
    m_numbersQuoted =
        s.QuoteStrings != 0 && (thousand == s.FieldDelimiter || decimal == s.FieldDelimiter);
    // Cleared first, as marks of an earlier run with other delimiters would linger. Only the first
    // byte of each text is marked; NeedsQuotes looks for the whole text afterwards.
    std::fill(std::begin(m_special), std::end(m_special), false);
    for (const QByteArray *text : {&m_delimiter, &m_qualifier, &m_rowDelimiter})
        if (!text->isEmpty())
            m_special[uchar(text->at(0))] = true;
    // Marked whatever the row delimiter is, since a reader may take either one for the end of a
    // line.
    m_special[uchar('\r')] = m_special[uchar('\n')] = true;
    auto safe = [this](QByteArrayView Characters) {
        for (const char c : Characters)
            if (m_special[uchar(c)])
                return false;
        return true;
    };
    // False when, say, the delimiter is "0" or "A": hexadecimal text could then contain it and has
    // to be checked value by value.
    m_hexSafe = safe("0123456789ABCDEFx");
    // How each column is written, decided once: most values go out as they are.
    const bool numbersSafe = safe("0123456789.-+eEnaif") && m_decimal.isEmpty() &&
                             m_thousand.isEmpty() && !s.UseDisplayText;
    // The shortcuts write the raw bytes of the cell, so display text or a format that applies to
    // the column keeps it on the general path.
    const bool alwaysQuoted =
        (s.QuoteStrings & qsAlways) && !m_qualifier.isEmpty() && !s.UseDisplayText;
    // Indexed by the field's position in the dataset, not in ExportFields, so the size is the
    // dataset's field count.
    m_plans.assign(size_t(Dataset->FieldCount()), PlanGeneral);
    for (const TExportFieldItem &item : ExportFields) {
        const TFieldType type = item.Field->DataType();
        TPlan plan = PlanGeneral;
        if (IsNumberFieldType(type)) {
            const bool formatted = (type == ftCurrency && !s.CurrencySymbol.isEmpty()) ||
                                   (type != ftFloat && type != ftCurrency && type != ftBCD &&
                                    type != ftFMTBcd && !s.IntegerFormat.isEmpty());
            if (numbersSafe && !formatted)
                plan = PlanAsIs;
        } else if (IsBinaryFieldType(type)) {
            if (m_hexSafe)
                plan = PlanHex;
        } else if (alwaysQuoted && IsQuotedType(type)) {
            const bool formatted =
                (type == ftDate && !s.DateFormat.isEmpty()) ||
                (type == ftTime && !s.TimeFormat.isEmpty()) ||
                ((type == ftDateTime || type == ftTimeStamp) && !s.DateTimeFormat.isEmpty());
            if (!formatted)
                plan = PlanQuoted;
        }
        m_plans[size_t(item.Field->Index())] = plan;
    }
}

void TMCSVExporter::WriteLine(QByteArrayView Text)
{
    Write(Text);
    Write(m_rowDelimiter);
}

// Doubles each qualifier while copying whole runs: with a double quote as qualifier, a"b goes out
// as a", then a second quote, then b. It is a template because the header is built in a QByteArray
// and the values go straight into the output buffer.
template <typename TOut> void TMCSVExporter::AppendEscaped(TOut &Out, QByteArrayView Value) const
{
    const bool plain =
        m_qualifier.isEmpty() || (m_qualifier.size() == 1 ? Value.indexOf(m_qualifier.at(0)) < 0
                                                          : !Value.contains(m_qualifier));
    if (plain) {
        Out.append(Value);
        return;
    }
    qsizetype from = 0;
    for (qsizetype at; (at = Value.indexOf(m_qualifier, from)) >= 0;
         from = at + m_qualifier.size()) {
        // The slice ends with the qualifier found, so one more copy makes the pair; the search
        // resumes behind it and does not see the added one.
        Out.append(Value.sliced(from, at - from + m_qualifier.size()));
        Out.append(m_qualifier);
    }
    Out.append(Value.sliced(from));
}

void TMCSVExporter::WriteHeader()
{
    const TMCSVFormatSettings &s = FormatSettings();
    if (!s.HeaderRow)
        return;
    QByteArray line;
    bool first = true;
    for (const TExportFieldItem &item : ExportFields) {
        if (!item.Enabled)
            continue;
        // Depends on the enabled columns written so far, not on the loop position, so a disabled
        // first column leaves no leading delimiter.
        if (!first)
            line.append(m_delimiter);
        first = false;
        const bool quoted = (s.QuoteStrings & qsAlways) && !m_qualifier.isEmpty();
        if (quoted)
            line.append(m_qualifier);
        AppendEscaped(line, item.Name().toUtf8());
        if (quoted)
            line.append(m_qualifier);
    }
    WriteLine(line);
}

void TMCSVExporter::StartRow()
{
    m_fieldsInRow = 0;
}

// Decides in two stages: first the options for text types, then a check that applies to every
// type. Without a qualifier there is nothing to enclose with, so the answer is false even for a
// value holding the delimiter.
bool TMCSVExporter::NeedsQuotes(QByteArrayView Text, TFieldType Type) const
{
    if (m_qualifier.isEmpty())
        return false;
    const TQuoteStrings set =
        static_cast<const TMCSVFormatSettings &>(*m_formatSettings).QuoteStrings;
    if (IsQuotedType(Type) || (IsNumberFieldType(Type) && m_numbersQuoted)) {
        if ((set & qsAlways) || ((set & qsSpace) && Text.contains(' ')) ||
            ((set & qsDelimiter) && !m_delimiter.isEmpty() && Text.contains(m_delimiter)))
            return true;
    }
    // Whatever its type, a value that would break the line or the row is enclosed.
    bool special = false;
    for (const char c : Text)
        if (m_special[uchar(c)]) {
            special = true;
            break;
        }
    if (!special)
        return false;
    // A marked byte is only a hint. With the delimiter "::" the value a:b has a marked byte but no
    // whole delimiter, and stays bare.
    return (!m_delimiter.isEmpty() && Text.contains(m_delimiter)) || Text.contains(m_qualifier) ||
           Text.contains('\n') || Text.contains('\r') || Text.contains(m_rowDelimiter);
}

void TMCSVExporter::AppendValue(QByteArrayView Text, TFieldType Type)
{
    TOutputBuffer &out = Output();
    // A bare value needs no doubling: NeedsQuotes is true for any text that contains the
    // qualifier.
    if (NeedsQuotes(Text, Type)) {
        out.append(m_qualifier);
        AppendEscaped(out, Text);
        out.append(m_qualifier);
    } else {
        out.append(Text);
    }
}

// Checks the value's own class before the column's plan, because the plan was chosen from the
// declared type alone and would write such a value in the wrong form.
void TMCSVExporter::ExportField(const TExportFieldItem &Item)
{
    TOutputBuffer &out = Output();
    // Counted and delimited before the NULL test, so a NULL keeps its place: 1, NULL, 3 gives
    // 1,,3.
    if (m_fieldsInRow++ > 0)
        out.append(m_delimiter);
    const TCell &cell = Cell(Item);
    if (cell.null)
        return;
    // A blob where the column declares no binary type (SQLite keeps the value's own class):
    // written as binary columns are, never as raw bytes.
    if (ValueType(Item) == ftBlob && !IsBinaryFieldType(Item.Field->DataType())) {
        m_scratch.resize(0);
        m_scratch.append("0x", 2);
        AppendHexText(m_scratch, cell.value);
        AppendValue(m_scratch, ftBlob);
        return;
    }
    // SQLite keeps each value's class, whatever the column declares: a text in a number
    // column is written as texts are (an empty one quoted, not NULL), and a number or text in
    // a binary or untyped column as what it is, not as bytes.
    const TFieldType declared = Item.Field->DataType();
    if (IsNumberFieldType(declared) && ValueType(Item) == ftMemo) {
        // Passed as ftMemo so that the quoting options for text apply and no number separators are
        // put in.
        AppendValue(ValueText(Item), ftMemo);
        return;
    }
    if (KeepsOwnClass(Item) || IsRealInfinity(Item)) {
        AppendValue(ClassText(Item), IsBinaryFieldType(declared) ? ftMemo : declared);
        return;
    }
    switch (m_plans[size_t(Item.Field->Index())]) {
    // No check for qualifiers here: BeforeExecute gives this plan only if no character of a plain
    // number can start a special text.
    case PlanAsIs:
        out.append(cell.value);
        return;
    case PlanQuoted:
        out.append(m_qualifier);
        AppendEscaped(out, cell.value);
        out.append(m_qualifier);
        return;
    // PlanHex arrives here too and is told apart from PlanGeneral in the binary branches below.
    default:
        break;
    }
    const TFieldType type = Item.Field->DataType();
    if (IsNumberFieldType(type)) {
        const QByteArray value = ValueText(Item);
        if (m_decimal.isEmpty() && m_thousand.isEmpty()) {
            AppendValue(value, type);
        } else {
            m_scratch.resize(0);
            AppendFormattedNumber(m_scratch, value, m_decimal, m_thousand);
            // Tested after the separators are in place, since they may be what makes the
            // qualifiers necessary.
            AppendValue(m_scratch, type);
        }
    } else if (IsBinaryFieldType(type) && m_plans[size_t(Item.Field->Index())] != PlanHex) {
        m_scratch.resize(0);
        m_scratch.append("0x", 2);
        AppendHexText(m_scratch, cell.value);
        AppendValue(m_scratch, type);
    } else if (IsBinaryFieldType(type)) {
        // Hexadecimal digits break nothing here: only the type decides the qualifiers.
        const bool quoted =
            IsQuotedType(type) && !m_qualifier.isEmpty() &&
            (static_cast<const TMCSVFormatSettings &>(*m_formatSettings).QuoteStrings & qsAlways);
        if (quoted)
            out.append(m_qualifier);
        out.append("0x", 2);
        // Reserves two characters per byte and fills them in place: 0x1F gives 1 and 15, written
        // as "1F". The uchar casts keep bytes from 0x80 up from becoming negative indexes.
        char *p = out.extend(cell.value.size() * 2);
        static const char digits[] = "0123456789ABCDEF";
        for (const char b : cell.value) {
            *p++ = digits[uchar(b) >> 4];
            *p++ = digits[uchar(b) & 0x0F];
        }
        if (quoted)
            out.append(m_qualifier);
    } else {
        AppendValue(ValueText(Item), type);
    }
}

void TMCSVExporter::EndRow()
{
    // Ends every row, the last one included, so the output closes with a row delimiter.
    Write(m_rowDelimiter);
}
