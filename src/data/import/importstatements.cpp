/*
 * Writes imported rows for the server in several forms: INSERT statements for one row or many,
 * PostgreSQL arrays for unnest, COPY text, and typed cells for a bulk statement with markers. The
 * constructor builds the statement heads and probes the connection once for its literal forms; the
 * writers then quote by those forms and turn to the driver where a form was not recognised. A
 * number goes out bare only after its text was checked. AppendBulkTuple and CopyRow lead back from
 * bulk cells and COPY lines to literals and values, so a row can be written again in another form.
 */
#include "data/import/importstatements.h"

#include "core/mconnection.h"
#include "platform/textreader.h"

#include <charconv>
#include <cmath>

namespace
{

// Declared ahead because AppendArrayElement, which comes before the definition, decides by it
// whether a number may stay unquoted.
template <typename Text> bool IsNumberLiteral(const Text &Value);

// One element of a PostgreSQL array literal; with DoubleQuotes it goes straight into a
// string literal, its single quotes doubled.
void AppendArrayElement(QString &Out, const TImportValue &V, bool DoubleQuotes)
{
    switch (V.Type) {
    case TImportValue::NullValue:
        Out += QStringLiteral("NULL");
        return;
    case TImportValue::NumberValue:
        // Bare only when it is plainly a number: any other text is quoted like a text.
        if (IsNumberLiteral(V.Text)) {
            Out += V.Text;
            return;
        }
        // Leaves the switch for the quoting below, so a number text such as 1+1 becomes the
        // element "1+1" and the server has to convert it.
        break;
    case TImportValue::BooleanValue:
        Out += V.Text == u"1" ? u't' : u'f';
        return;
    case TImportValue::BinaryValue:
        // Written out, this is a quote, two backslashes and x. The array parser takes one
        // backslash away and leaves bytea's own \x form: the byte AB becomes "\\xab".
        Out += QStringLiteral("\"\\\\x");
        Out += QString::fromLatin1(V.Bytes.toHex());
        Out += u'"';
        return;
    default:
        break;
    }
    // Runs without a character to escape are copied whole.
    Out += u'"';
    const QString &text = V.Text;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\\') {
            Out += QStringView(text).mid(from, i - from);
            Out += u'\\';
            // The run restarts at the escaped character itself, not after it, so that character is
            // copied with the next run. For a"b the output grows by a, then a backslash, then "b.
            from = i;
        } else if (DoubleQuotes && c == u'\'') {
            Out += QStringView(text).mid(from, i - from);
            Out += u'\'';
            from = i;
        }
    }
    Out += QStringView(text).mid(from);
    Out += u'"';
}

// The bulk cell kind a column takes its values as; Null where its values go only as literals.
Access::BulkRows::Kind BulkKind(TFieldType Type)
{
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return Access::BulkRows::Integer;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return Access::BulkRows::Decimal;
    // Null here marks a column without a bulk form. The constructor turns the bulk path off for
    // the whole table when it meets one.
    case ftBoolean:
        return Access::BulkRows::Null;
    default:
        return IsBinaryFieldType(Type) ? Access::BulkRows::Binary : Access::BulkRows::Text;
    }
}

bool IsDigitChar(char c)
{
    return c >= '0' && c <= '9';
}

// "-" and 1 to 18 digits: a 64-bit integer, which the server stores as it stores the integer
// literal.
bool IsBulkInteger(QByteArrayView Text)
{
    const qsizetype from = !Text.isEmpty() && Text[0] == '-' ? 1 : 0;
    // Eighteen digits reach 999999999999999999, well below the 64-bit limit of
    // 9223372036854775807, so the length alone rules out overflow. An empty text and a lone "-"
    // fail here too.
    if (Text.size() - from < 1 || Text.size() - from > 18)
        return false;
    for (qsizetype i = from; i < Text.size(); ++i)
        if (!IsDigitChar(Text[i]))
            return false;
    return true;
}

// "-", digits and at most one "." between digits, at most 38 digits: the decimal literal's
// own form, which the server reads as the same decimal.
bool IsBulkDecimal(QByteArrayView Text)
{
    qsizetype i = !Text.isEmpty() && Text[0] == '-' ? 1 : 0;
    int digits = 0;
    bool point = false;
    for (; i < Text.size(); ++i) {
        // The point needs a digit before it and a character after it: 12.5 passes, while .5, 5.
        // and 1.2.3 are refused. An exponent is refused as well.
        if (IsDigitChar(Text[i])) {
            ++digits;
        } else if (Text[i] == '.' && !point && digits > 0 && i + 1 < Text.size()) {
            point = true;
        } else {
            return false;
        }
    }
    // Leading and trailing zeros count towards the 38. A lone "-" ends the loop with no digits and
    // is refused here.
    return digits > 0 && digits <= 38;
}

// Checks nothing: a character that is neither a digit nor a to f is taken as an upper-case letter,
// so B gives 11 but G would give 16. The caller must pass hexadecimal digits.
int HexDigit(char c)
{
    return IsDigitChar(c) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 'A' + 10;
}

// A number the server reads back as the same value from its literal: "-", digits with at most
// one ".", an exponent. Anything else (SQL, "1+1", a negative zero, which a literal loses) is
// written as quoted text for the server to convert.
template <typename Text> bool IsNumberLiteral(const Text &Value)
{
    // Lets one body serve UTF-16 text and bytes. The cast to uchar keeps bytes from 0x80 up from
    // turning negative, so they simply match none of the ASCII characters tested below.
    const auto T = [&Value](qsizetype i) -> int {
        if constexpr (std::is_same_v<Text, QString>)
            return Value[i].unicode();
        else
            return uchar(Value[i]);
    };
    const qsizetype n = Value.size();
    qsizetype i = n > 0 && T(0) == '-' ? 1 : 0;
    const bool negative = i == 1;
    int digits = 0;
    bool nonZero = false;
    bool point = false;
    for (; i < n; ++i) {
        const auto c = T(i);
        if (c >= '0' && c <= '9') {
            ++digits;
            nonZero = nonZero || c != '0';
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Refuses an empty text, "-" and "." alone. Both 5. and .5 pass, which makes this check wider
    // than IsBulkDecimal.
    if (digits == 0)
        return false;
    if (i < n && (T(i) == 'e' || T(i) == 'E')) {
        ++i;
        if (i < n && (T(i) == '-' || T(i) == '+'))
            ++i;
        const qsizetype from = i;
        while (i < n && T(i) >= '0' && T(i) <= '9')
            ++i;
        // An exponent mark needs at least one digit after its optional sign, so 1e and 1e+ are not
        // numbers.
        if (i == from)
            return false;
    }
    // Characters left over mean it was no plain number: 1+1 stops at the plus with i at 1. A minus
    // needs a digit other than zero before the exponent, so -0.5 passes and -0.00 does not.
    return i == n && (nonZero || !negative);
}

// The finite double a number text spells in full (an exponent allowed), as the binding reads it.
bool ReadDouble(QByteArrayView Text, double &Value)
{
    const char *end = Text.data() + Text.size();
    // from_chars ignores the locale and reports a value out of range, so 1e999 fails by its error
    // code. It does accept inf and nan, which the isfinite test turns away; comparing ptr with end
    // refuses trailing characters.
    const auto r = std::from_chars(Text.data(), end, Value);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(Value);
}

// A guess for reserve, not a limit. Binary counts double for its hexadecimal digits, 8 covers
// quotes and separators, and a sixteenth is added for escapes: one text of 100 characters gives 64
// + 108 = 172, then 182.
qsizetype EstimatedSize(const std::vector<TImportRow> &Rows)
{
    qsizetype size = 64;
    for (const TImportRow &row : Rows)
        for (const TImportValue &v : row.Values)
            size += v.Text.size() + v.Bytes.size() * 2 + 8;
    return size + size / 16;
}

} // namespace

// Table and Columns are joined into the heads just as they come, so names that need quoting must
// arrive quoted. Types and ArrayTypes follow the order of Columns, since the writers look them up
// by column index.
TImportStatements::TImportStatements(TMConnection &Connection, const QString &Table,
                                     const QStringList &Columns,
                                     const std::vector<TFieldType> &Types,
                                     const QStringList &ArrayTypes, bool OverridingSystemValue)
    : m_conn(Connection), m_kind(Connection.DatabaseKind()), m_types(Types),
      m_arrayTypes(ArrayTypes)
{
    const QString head =
        QStringLiteral("INSERT INTO ") + Table + QStringLiteral(" (") +
        Columns.join(QStringLiteral(", ")) + QStringLiteral(") ") +
        (OverridingSystemValue ? QStringLiteral("OVERRIDING SYSTEM VALUE ") : QString());
    m_valuesHead = head + QStringLiteral("VALUES ");
    // unnest with several arrays returns one row per array position, so the arrays must come in
    // the order of Columns. BatchStatement adds the arrays and the closing bracket.
    m_arraysHead = head + QStringLiteral("SELECT * FROM unnest(");
    m_copyHead = QStringLiteral("COPY ") + Table + QStringLiteral(" (") +
                 Columns.join(QStringLiteral(", ")) + QStringLiteral(") FROM STDIN");
    // The driver's own literals of a probe tell the forms (PostgreSQL's depend on the session's
    // standard_conforming_strings, MySQL's on its sql_mode).
    const QString text = Connection.StringLiteral(QStringLiteral("a'b\\c"));
    // The probe holds both a quote and a backslash because the two forms differ in both: one
    // doubles the quote and leaves the backslash, the other puts a backslash before each. An
    // answer that matches neither leaves m_textForm at its initial value.
    if (text == QStringLiteral("'a''b\\c'"))
        m_textForm = TextForm::Doubled;
    else if (text == QStringLiteral("'a\\'b\\\\c'"))
        m_textForm = TextForm::Backslashed;
    // The bytes 01 AB contain a letter, which shows the case of the driver's digits. The four
    // digits must occur exactly once, or the split would be ambiguous: X'01ab' gives the prefix X'
    // and the suffix '.
    const QString binary = Connection.BinaryLiteral(QByteArray("\x01\xab", 2));
    for (const bool upper : {false, true}) {
        const QString digits = upper ? QStringLiteral("01AB") : QStringLiteral("01ab");
        const qsizetype at = binary.indexOf(digits);
        if (at >= 0 && binary.indexOf(digits, at + 1) < 0) {
            m_localBinary = true;
            m_upperHex = upper;
            m_binaryPrefix = binary.left(at);
            m_binarySuffix = binary.mid(at + 4);
            m_binaryPrefixBytes = m_binaryPrefix.toLatin1();
            m_binarySuffixBytes = m_binarySuffix.toLatin1();
            break;
        }
    }
    m_doubleSyntax = Connection.DoubleSyntax();
    // Both boolean literals are fetched once here, so writing a boolean later needs no call to the
    // driver.
    m_true = Connection.ValueLiteral(ftBoolean, QByteArray("1"));
    m_false = Connection.ValueLiteral(ftBoolean, QByteArray("0"));
    // Oracle writes typed date literals only its driver knows.
    m_needsConnection =
        m_textForm == TextForm::Driver || !m_localBinary || m_kind == DatabaseKind::Oracle;
    // A refused bulk row is written again as its literals: both forms must be known here.
    m_bulk = (m_kind == DatabaseKind::MySQL || m_kind == DatabaseKind::Firebird) &&
             !m_needsConnection && !Types.empty();
    for (const TFieldType type : Types) {
        // Filled for every type even when the bulk path is off, so its indexes match the column
        // numbers that AppendBulk receives.
        m_bulkKinds.push_back(BulkKind(type));
        if (m_bulkKinds.back() == Access::BulkRows::Null)
            m_bulk = false;
    }
    QStringList markers;
    for (qsizetype i = 0; i < Columns.size(); ++i)
        markers << QStringLiteral("?");
    // Three columns give VALUES (?, ?, ?), one marker for each cell of a row.
    m_bulkStatement = m_valuesHead + u'(' + markers.join(QStringLiteral(", ")) + u')';
}

// Returns false before touching Rows, so a refused value adds no cell. Cells already appended for
// the same row stay, and the caller has to deal with that unfinished row. Column must be a valid
// index; it is not checked.
bool TImportStatements::AppendBulk(Access::BulkRows &Rows, int Column,
                                   const TImportPlainValue &V) const
{
    const Access::BulkRows::Kind kind = m_bulkKinds[size_t(Column)];
    switch (V.Type) {
    case TImportValue::NullValue:
        Rows.append(Access::BulkRows::Null, {});
        return true;
    case TImportValue::NumberValue: {
        // Firebird binds a double column's cell as the double its text reads as: exactly,
        // where a literal of it may be refused.
        double value = 0;
        // An exponent such as 1e5 fails IsBulkDecimal and gets through only for a Firebird ftFloat
        // column. ReadDouble serves purely as a test there: the cell keeps the text, and the
        // parsed value is dropped.
        if ((kind == Access::BulkRows::Integer && IsBulkInteger(V.Text)) ||
            (kind == Access::BulkRows::Decimal && IsBulkDecimal(V.Text)) ||
            (kind == Access::BulkRows::Decimal && IsFirebirdDouble(Column) &&
             IsNumberLiteral(V.Text) && ReadDouble(V.Text, value))) {
            Rows.append(kind, V.Text);
            return true;
        }
        return false;
    }
    case TImportValue::TemporalValue:
        // The literal is the text between quotes, unescaped.
        if (kind != Access::BulkRows::Text || V.Text.contains('\'') || V.Text.contains('\\'))
            return false;
        // Assembled by hand because the cell may come in two parts. A date of 10 characters with
        // Midnight set gains 9 more and makes one cell of 19 bytes.
        Rows.data.append(V.Text);
        if (V.Midnight)
            Rows.data.append(" 00:00:00");
        // Each cell needs its end offset in ends and one character in kinds. Missing either would
        // shift the cells after it.
        Rows.ends.push_back(Rows.data.size());
        Rows.kinds += char(Access::BulkRows::Text);
        return true;
    case TImportValue::TextValue:
        if (kind != Access::BulkRows::Text)
            return false;
        Rows.append(kind, V.Text);
        return true;
    case TImportValue::BinaryValue: {
        // Hexadecimal digits, an even number of them (TPlainValues checked).
        if (kind != Access::BulkRows::Binary || V.Text.size() % 2 != 0)
            return false;
        // Two digits make one byte, so 01AB adds the two bytes 01 and AB. The write pointer is
        // taken after the resize, which may move the buffer.
        const qsizetype at = Rows.data.size();
        Rows.data.resize(at + V.Text.size() / 2);
        char *out = Rows.data.data() + at;
        for (qsizetype i = 0; i < V.Text.size(); i += 2)
            *out++ = char(HexDigit(V.Text[i]) << 4 | HexDigit(V.Text[i + 1]));
        Rows.ends.push_back(Rows.data.size());
        Rows.kinds += char(kind);
        return true;
    }
    default:
        return false;
    }
}

// Brings a decoded value to the plain form so both overloads accept and refuse by the same rules.
// Booleans are refused, as they have no bulk kind.
bool TImportStatements::AppendBulk(Access::BulkRows &Rows, int Column, const TImportValue &V) const
{
    const Access::BulkRows::Kind kind = m_bulkKinds[size_t(Column)];
    switch (V.Type) {
    case TImportValue::NullValue:
        Rows.append(Access::BulkRows::Null, {});
        return true;
    case TImportValue::BinaryValue:
        if (kind != Access::BulkRows::Binary)
            return false;
        Rows.append(kind, V.Bytes);
        return true;
    case TImportValue::NumberValue:
    case TImportValue::TemporalValue:
    case TImportValue::TextValue: {
        // plain.Text is only a view of these bytes, so the array has to live until the nested call
        // returns.
        const QByteArray text = V.Text.toUtf8();
        TImportPlainValue plain;
        plain.Type = V.Type;
        plain.Text = text;
        return AppendBulk(Rows, Column, plain);
    }
    default:
        return false;
    }
}

// Writes one row of bulk cells as a bracketed tuple of literals, reading each cell's form from its
// stored kind, not from the column's type. A NULL in a number column therefore comes out as NULL.
void TImportStatements::AppendBulkTuple(QByteArray &Out, const Access::BulkRows &Rows,
                                        size_t Row) const
{
    static const char digits[] = "0123456789abcdef0123456789ABCDEF";
    const char *hex = m_upperHex ? digits + 16 : digits;
    Out += '(';
    for (int c = 0; c < Rows.columns; ++c) {
        if (c > 0)
            Out += ", ";
        // Cells lie row after row: with 3 columns, row 2 and column 1, both counted from 0, is
        // cell 2 * 3 + 1 = 7.
        const size_t cell = Row * size_t(Rows.columns) + size_t(c);
        const QByteArrayView bytes = Rows.cell(cell);
        switch (Access::BulkRows::Kind(Rows.kinds[qsizetype(cell)])) {
        case Access::BulkRows::Null:
            Out += "NULL";
            break;
        case Access::BulkRows::Integer:
            Out.append(bytes);
            break;
        case Access::BulkRows::Decimal:
            // An empty result means the column needs no special double form, and the decimal's own
            // text is the literal.
            if (const QByteArray exact = ExactDouble(c, bytes); !exact.isEmpty())
                Out.append(exact);
            else
                Out.append(bytes);
            break;
        case Access::BulkRows::Text: {
            TImportPlainValue text;
            text.Type = TImportValue::TextValue;
            text.Text = bytes;
            // The byte version refuses a text with a NUL on Firebird and appends nothing in that
            // case, so the QString version can start cleanly and write the text as hexadecimal.
            if (!AppendLiteral(Out, text)) {
                TImportValue value;
                value.Type = TImportValue::TextValue;
                value.Text = QString::fromUtf8(bytes);
                AppendLiteral(Out, value, c);
            }
            break;
        }
        case Access::BulkRows::Binary:
            Out.append(m_binaryPrefixBytes);
            for (const char b : bytes) {
                Out += hex[(uchar(b) >> 4) & 0xF];
                Out += hex[uchar(b) & 0xF];
            }
            Out.append(m_binarySuffixBytes);
            break;
        }
    }
    Out += ')';
}

QString TImportStatements::RowStatement(const TImportRow &Row) const
{
    QString sql = m_valuesHead;
    AppendTuple(sql, Row);
    return sql;
}

// Without arrays, Rows must hold at least one row, or the statement would end after VALUES. In the
// array form, two columns of two rows look like unnest('{1,2}'::integer[], '{"a","b"}'::text[]).
QString TImportStatements::BatchStatement(const std::vector<TImportRow> &Rows) const
{
    QString sql;
    sql.reserve(EstimatedSize(Rows));
    if (Arrays()) {
        // One array per column: the server reads them much faster than row constructors. With
        // plain quoting the arrays go straight into the statement.
        const bool direct = m_textForm == TextForm::Doubled;
        sql += m_arraysHead;
        QString array;
        for (int c = 0; c < m_arrayTypes.size(); ++c) {
            if (c > 0)
                sql += QStringLiteral(", ");
            // When quotes are simply doubled, elements are escaped for both levels in one pass and
            // go straight into sql. Otherwise the array is built unescaped in a scratch string,
            // and AppendText quotes it as a whole.
            QString &out = direct ? sql : array;
            array.clear();
            if (direct)
                sql += u'\'';
            out += u'{';
            for (size_t r = 0; r < Rows.size(); ++r) {
                if (r > 0)
                    out += u',';
                // The number of array types decides how many values are read, so each row must
                // hold at least that many.
                AppendArrayElement(out, Rows[r].Values[size_t(c)], direct);
            }
            out += u'}';
            if (direct)
                sql += u'\'';
            else
                AppendText(sql, array);
            sql += QStringLiteral("::");
            sql += m_arrayTypes[c];
            sql += QStringLiteral("[]");
        }
        sql += u')';
        return sql;
    }
    sql += m_valuesHead;
    for (size_t r = 0; r < Rows.size(); ++r) {
        if (r > 0)
            sql += QStringLiteral(", ");
        AppendTuple(sql, Rows[r]);
    }
    return sql;
}

void TImportStatements::AppendCopyText(QByteArray &Out, QByteArrayView Utf8)
{
    const char *p = Utf8.data();
    const qsizetype n = Utf8.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        const char escaped = c == '\\'   ? '\\'
                             : c == '\t' ? 't'
                             : c == '\n' ? 'n'
                             : c == '\r' ? 'r'
                                         : 0;
        if (!escaped)
            continue;
        Out.append(p + from, i - from);
        Out += '\\';
        Out += escaped;
        // Unlike the quoting loops, the run restarts after the character: the letter replaces a
        // tab or line end instead of preceding it. Bytes of longer UTF-8 characters are 0x80 or
        // above and match none of the escapes.
        from = i + 1;
    }
    Out.append(p + from, n - from);
}

// One value of COPY's text format: \N for NULL; a backslash, tab, line feed and carriage
// return escaped, every other byte as it is.
void TImportStatements::AppendCopyValue(QByteArray &Out, const TImportValue &V)
{
    switch (V.Type) {
    case TImportValue::NullValue:
        Out += "\\N";
        return;
    case TImportValue::BooleanValue:
        Out += V.Text == u"1" ? 't' : 'f';
        return;
    case TImportValue::BinaryValue: {
        // bytea's hexadecimal form, its backslash doubled.
        static const char digits[] = "0123456789abcdef";
        const qsizetype at = Out.size();
        // Three characters for the prefix and two per byte: 01 AB becomes \\x01ab, 7 characters.
        // COPY undoes the doubled backslash, and bytea then reads \x01ab.
        Out.resize(at + 3 + V.Bytes.size() * 2);
        char *out = Out.data() + at;
        *out++ = '\\';
        *out++ = '\\';
        *out++ = 'x';
        for (const char b : V.Bytes) {
            *out++ = digits[(uchar(b) >> 4) & 0xF];
            *out++ = digits[uchar(b) & 0xF];
        }
        return;
    }
    default:
        break;
    }
    // Most texts are ASCII: their bytes go straight in.
    const QChar *chars = V.Text.constData();
    const qsizetype length = V.Text.size();
    qsizetype ascii = 0;
    // Stops at the first backslash, control character or non-ASCII character. Nothing has been
    // written by then, so the slower path below can convert the whole text from its beginning.
    while (ascii < length && chars[ascii].unicode() < 0x80 && chars[ascii] != u'\\' &&
           chars[ascii] >= u' ')
        ++ascii;
    if (ascii == length) {
        const qsizetype at = Out.size();
        Out.resize(at + length);
        char *out = Out.data() + at;
        for (qsizetype i = 0; i < length; ++i)
            out[i] = char(chars[i].unicode());
        return;
    }
    AppendCopyText(Out, V.Text.toUtf8());
}

// Takes values still in their source bytes. Kinds other than text and binary go out unescaped, so
// their text must already be in the form COPY reads.
void TImportStatements::AppendCopyValue(QByteArray &Out, const TImportPlainValue &V)
{
    switch (V.Type) {
    case TImportValue::TextValue:
        AppendCopyText(Out, V.Text);
        return;
    case TImportValue::BinaryValue: {
        // bytea's hexadecimal form, its backslash doubled, the digits in lower case.
        const qsizetype at = Out.size();
        // The text already holds two digits per byte, so its length is added as it is, not doubled
        // as for raw bytes.
        Out.resize(at + 3 + V.Text.size());
        char *out = Out.data() + at;
        *out++ = '\\';
        *out++ = '\\';
        *out++ = 'x';
        for (const char c : V.Text)
            *out++ = c >= 'A' && c <= 'F' ? char(c + ('a' - 'A')) : c;
        return;
    }
    default:
        Out.append(V.Text);
        if (V.Midnight)
            Out.append(" 00:00:00");
        return;
    }
}

// Turns a COPY line back into a row, undoing AppendCopyValue. Kinds holds one byte per column and
// decides how a field is read, so a NULL is recognised by its kind and not by \N. Line must come
// without its line feed, which would otherwise become part of the last value.
TImportRow TImportStatements::CopyRow(QByteArrayView Line, QByteArrayView Kinds, qint64 Number)
{
    TImportRow row;
    row.Number = Number;
    row.Values.reserve(size_t(Kinds.size()));
    qsizetype from = 0;
    for (const char kind : Kinds) {
        // A raw tab can be taken as a separator because tabs inside a text were written as a
        // backslash and t.
        qsizetype end = Line.indexOf('\t', from);
        if (end < 0)
            end = Line.size();
        const QByteArrayView field = Line.sliced(from, end - from);
        // After the last field this points one past the end of the line. Kinds must therefore not
        // name more columns than the line has fields, or the next slice would be out of range.
        from = end + 1;
        TImportValue v;
        v.Type = TImportValue::Kind(kind);
        switch (v.Type) {
        case TImportValue::NullValue:
            break;
        case TImportValue::BooleanValue:
            v.Text = field == "t" ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case TImportValue::BinaryValue:
            // Skips the two backslashes and the x before the digits, so the field must be at least
            // 3 characters long.
            v.Bytes = QByteArray::fromHex(field.sliced(3).toByteArray());
            break;
        default: {
            QByteArray text;
            text.reserve(field.size());
            for (qsizetype i = 0; i < field.size(); ++i) {
                char c = field[i];
                if (c == '\\' && i + 1 < field.size()) {
                    // Takes the backslash and the character after it together. An escaped
                    // backslash followed by t thus gives a backslash and a t, not a tab; a
                    // character without a special meaning stands for itself.
                    c = field[++i];
                    c = c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
                }
                text += c;
            }
            v.Text = TextReader::Utf8Text(text);
            break;
        }
        }
        row.Values.push_back(std::move(v));
    }
    return row;
}

// Returns false with Out unchanged when the literal cannot be written from the bytes alone, which
// leaves the caller free to use the QString version. NULL and boolean values are refused too.
bool TImportStatements::AppendLiteral(QByteArray &Out, const TImportPlainValue &V) const
{
    switch (V.Type) {
    case TImportValue::NumberValue:
        if (IsNumberLiteral(V.Text)) {
            Out.append(V.Text);
            return true;
        }
        return AppendLiteral(Out, TImportPlainValue{TImportValue::TextValue, V.Text, false});
    case TImportValue::TemporalValue: {
        if (m_kind == DatabaseKind::Oracle)
            return false;
        if (!V.Midnight)
            return AppendLiteral(Out, TImportPlainValue{TImportValue::TextValue, V.Text, false});
        // Date and time are joined first so that one pair of quotes encloses both.
        const QByteArray text = V.Text.toByteArray() + " 00:00:00";
        return AppendLiteral(Out, TImportPlainValue{TImportValue::TextValue, text, false});
    }
    case TImportValue::TextValue: {
        if (m_textForm == TextForm::Driver || (ReadsAsCString() && V.Text.contains('\0')))
            return false;
        // The quote and backslash are ASCII: no byte of a longer character is either.
        const bool backslashed = m_textForm == TextForm::Backslashed;
        Out += '\'';
        qsizetype from = 0;
        for (qsizetype i = 0; i < V.Text.size(); ++i) {
            const char c = V.Text[i];
            if (c == '\'' || (backslashed && c == '\\')) {
                Out.append(V.Text.sliced(from, i - from));
                // With backslashes the text it's becomes 'it\'s', with doubling 'it''s'. As in the
                // other quoting loops, the quote itself is copied with the next run.
                Out += backslashed ? '\\' : '\'';
                from = i;
            }
        }
        Out.append(V.Text.sliced(from));
        Out += '\'';
        return true;
    }
    case TImportValue::BinaryValue: {
        if (!m_localBinary)
            return false;
        Out.append(m_binaryPrefixBytes);
        const qsizetype at = Out.size();
        // The digits are already there and only their case may change, so the length stays the
        // same. The driver's own case, found by the probe, is used.
        Out.resize(at + V.Text.size());
        char *out = Out.data() + at;
        for (const char c : V.Text) {
            const bool lower = c >= 'a' && c <= 'f', upper = c >= 'A' && c <= 'F';
            *out++ = m_upperHex && lower    ? char(c - ('a' - 'A'))
                     : !m_upperHex && upper ? char(c + ('a' - 'A'))
                                            : c;
        }
        Out.append(m_binarySuffixBytes);
        return true;
    }
    default:
        return false;
    }
}

// Goes through UTF-16 and back, which costs more than the byte version but covers NULL, booleans
// and the driver's own literals.
void TImportStatements::AppendLiteral(QByteArray &Out, const TImportValue &V, int Column) const
{
    QString sql;
    AppendLiteral(sql, V, Column);
    Out.append(sql.toUtf8());
}

// The position in Row.Values is passed on as the column number, so values must stand in the order
// of the constructor's columns. Their count is not compared with the column list.
void TImportStatements::AppendTuple(QString &Sql, const TImportRow &Row) const
{
    Sql += u'(';
    for (size_t c = 0; c < Row.Values.size(); ++c) {
        if (c > 0)
            Sql += QStringLiteral(", ");
        AppendLiteral(Sql, Row.Values[c], int(c));
    }
    Sql += u')';
}

void TImportStatements::AppendText(QString &Sql, QStringView Text) const
{
    if (m_textForm == TextForm::Driver) {
        // The session's quoting matched neither known form, so the driver writes the literal,
        // quotes included.
        Sql += m_conn.StringLiteral(Text.toString());
        return;
    }
    // Runs without a character to escape are copied whole.
    const bool backslashed = m_textForm == TextForm::Backslashed;
    Sql += u'\'';
    qsizetype from = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'\'' || (backslashed && c == u'\\')) {
            Sql += Text.mid(from, i - from);
            Sql += backslashed ? u'\\' : u'\'';
            from = i;
        }
    }
    Sql += Text.mid(from);
    Sql += u'\'';
}

// Decides what happens to a text with a NUL: the byte version of AppendLiteral refuses it, and the
// QString version writes it in hexadecimal. Quoted directly, it would cut the statement off at the
// NUL.
bool TImportStatements::ReadsAsCString() const
{
    return m_kind == DatabaseKind::SQLite || m_kind == DatabaseKind::Firebird;
}

// The bounds test matters because the constructor accepts an empty list of types; a column without
// a type simply counts as no double.
bool TImportStatements::IsFirebirdDouble(int Column) const
{
    return m_kind == DatabaseKind::Firebird && Column >= 0 && size_t(Column) < m_types.size() &&
           m_types[size_t(Column)] == ftFloat;
}

// Gives the literal for a column or value that is stored as a floating-point number, or an empty
// array when the text can go as it is. Single-precision columns are tested first, before the rules
// for doubles. On SQLite 1.5 and 2e3 are handled here, while 15 stays an integer.
QByteArray TImportStatements::ExactDouble(int Column, QByteArrayView Text) const
{
    if (Column >= 0 && size_t(Column) < m_singles.size() && m_singles[size_t(Column)])
        return Access::ExactSingleLiteral(Text, m_doubleSyntax);
    // SQLite reads a number with a point or an exponent as a double, whatever the column.
    const bool real = IsFirebirdDouble(Column) ||
                      (m_kind == DatabaseKind::SQLite &&
                       (Text.contains('.') || Text.contains('e') || Text.contains('E')));
    return real ? Access::ExactDoubleLiteral(Text, m_doubleSyntax) : QByteArray();
}

void TImportStatements::AppendLiteral(QString &Sql, const TImportValue &V, int Column) const
{
    switch (V.Type) {
    case TImportValue::NullValue:
        Sql += QStringLiteral("NULL");
        break;
    case TImportValue::NumberValue:
        // The order of the tests matters: ExactDouble gets a text only after the number check,
        // which also makes toLatin1 lossless. IsNumberLiteral refuses -0.0, so SQLite's case needs
        // its own branch before the quoting; on other servers -0.0 goes as quoted text.
        if (const QByteArray exact =
                IsNumberLiteral(V.Text) ? ExactDouble(Column, V.Text.toLatin1()) : QByteArray();
            !exact.isEmpty())
            Sql += QString::fromLatin1(exact);
        else if (m_kind == DatabaseKind::SQLite && V.Text == u"-0.0")
            Sql += V.Text; // SQLite's real negative zero, which a column without a type keeps
        else if (IsNumberLiteral(V.Text))
            Sql += V.Text;
        else
            AppendText(Sql, V.Text);
        break;
    case TImportValue::BooleanValue:
        Sql += V.Text == u"1" ? m_true : m_false;
        break;
    case TImportValue::TextValue:
        // SQLite and Firebird read a statement as a C string: a NUL goes as the text of a
        // binary literal (Firebird's cast to a text BLOB fits a string column too).
        if (ReadsAsCString() && V.Text.contains(QChar(u'\0'))) {
            // A text of a, NUL and b becomes CAST(X'610062' AS TEXT) on SQLite: the NUL travels as
            // the digits 00, so the statement itself contains none.
            Sql += QStringLiteral("CAST(X'");
            Sql += QString::fromLatin1(V.Text.toUtf8().toHex());
            Sql += m_kind == DatabaseKind::Firebird
                       ? QStringLiteral("' AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8)")
                       : QStringLiteral("' AS TEXT)");
        } else {
            AppendText(Sql, V.Text);
        }
        break;
    case TImportValue::TemporalValue:
        // Oracle writes its typed literals.
        if (m_kind == DatabaseKind::Oracle)
            Sql += m_conn.ValueLiteral(m_types[size_t(Column)], V.Text.toUtf8());
        else
            AppendText(Sql, V.Text);
        break;
    case TImportValue::BinaryValue:
        if (m_localBinary) {
            // Prefix, digit case and suffix come from the constructor's probe, so the result has
            // the form the driver gave for its two test bytes.
            Sql += m_binaryPrefix;
            const QByteArray hex = V.Bytes.toHex();
            Sql += QString::fromLatin1(m_upperHex ? hex.toUpper() : hex);
            Sql += m_binarySuffix;
        } else {
            Sql += m_conn.ValueLiteral(m_types[size_t(Column)], V.Bytes);
        }
        break;
    }
}
