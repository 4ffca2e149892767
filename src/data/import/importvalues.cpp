#include "data/import/importvalues.h"

#include "data/export/dataexporter.h"
#include "data/export/valuecodec.h"
#include "data/import/datapacketreader.h"
#include "platform/access/sqlite/sqliteresult.h"
#include "platform/dataset/field.h"
#include "platform/dataset/fieldvalue.h"
#include "resources/uistrings.h"

#include <QRegularExpression>
#include <cmath>

namespace ImportValues
{

namespace
{

// Digits of a number not below 0, at least Width of them.
void AppendDigits(QString &Out, qint64 Number, int Width)
{
    char16_t buffer[24];
    int n = 24;
    do {
        buffer[--n] = char16_t(u'0' + Number % 10);
        Number /= 10;
    } while (Number > 0 || 24 - n < Width);
    Out.append(reinterpret_cast<const QChar *>(buffer + n), 24 - n);
}

// hh:mm:ss with the fraction when there is one. Firebird keeps a tenth of a millisecond and
// refuses texts with more digits.
void AppendTime(QString &Out, qint64 Micro, TDatabaseKind Kind)
{
    const qint64 seconds = Micro / 1000000;
    const qint64 fraction = Micro % 1000000;
    char16_t text[16] = {u'0', u'0', u':', u'0', u'0', u':', u'0', u'0'};
    const auto two = [&](int At, qint64 V) {
        text[At] = char16_t(u'0' + V / 10 % 10);
        text[At + 1] = char16_t(u'0' + V % 10);
    };
    two(0, seconds / 3600);
    two(3, seconds / 60 % 60);
    two(6, seconds % 60);
    int n = 8;
    if (fraction != 0) {
        text[n++] = u'.';
        const int digits = Kind == DatabaseKind::Firebird ? 4 : 6;
        qint64 f = fraction;
        for (int d = 6; d > digits; --d)
            f /= 10;
        for (int i = digits - 1; i >= 0; --i, f /= 10)
            text[n + i] = char16_t(u'0' + f % 10);
        n += digits;
    }
    Out.append(reinterpret_cast<const QChar *>(text), n);
}

void AppendDate(QString &Out, const QDate &Date)
{
    int y = 0, m = 0, d = 0;
    Date.getDate(&y, &m, &d);
    AppendDigits(Out, y, 4);
    Out += u'-';
    AppendDigits(Out, m, 2);
    Out += u'-';
    AppendDigits(Out, d, 2);
}

// A decimal text (sign, digits, ".", exponent, as ParseDecimal gives it) without its exponent
// and "+": digits only, so a type that takes no exponent (PostgreSQL's money) reads it, and
// every digit kept. Raises EConvertError for an exponent no such type holds.
QString PlainDecimalText(const QString &Number, const QString &Source)
{
    QString text = Number.startsWith(u'+') ? Number.mid(1) : Number;
    const qsizetype e = text.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e < 0)
        return text;
    bool ok = false;
    const int exponent = QStringView(text).mid(e + 1).toInt(&ok);
    if (!ok || std::abs(exponent) > 400)
        throw EConvertError(UIStrings::ImportNotAFloat(Source));
    const bool negative = text.startsWith(u'-');
    QString digits = text.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    qsizetype point = digits.indexOf(u'.');
    if (point < 0)
        point = digits.size();
    else
        digits.remove(point, 1);
    point += exponent;
    if (point <= 0) {
        digits.prepend(QString(-point + 1, u'0'));
        point = 1;
    } else if (point > digits.size()) {
        digits.append(QString(point - digits.size(), u'0'));
    }
    if (point < digits.size())
        digits.insert(point, u'.');
    return negative ? u'-' + digits : digits;
}

// A 64-bit unsigned integer (MariaDB's BIT(64) holds up to 2^64-1) as its digits.
QString UnsignedText(const TMDataPacketReader &r, const QString &Text)
{
    const QString number = r.ParseDecimal(Text);
    bool ok = !number.contains(u'.') && !number.contains(u'e', Qt::CaseInsensitive) &&
              !number.startsWith(u'-');
    const quint64 value = ok ? number.toULongLong(&ok) : 0;
    if (!ok)
        throw EConvertError(UIStrings::ImportNotAnInteger(Text));
    return QString::number(value);
}

// The number as a literal: the file's own text when it is one already (no copy).
QString NumberText(const QString &Text, qint64 Value)
{
    qsizetype i = Text.startsWith(u'-') ? 1 : 0;
    bool plain = i < Text.size() && (Text[i] != u'0' || Text.size() == i + 1);
    for (; plain && i < Text.size(); ++i)
        plain = Text[i] >= u'0' && Text[i] <= u'9';
    return plain ? Text : QString::number(Value);
}

// Times beyond a day that the server's time type holds: MariaDB's TIME is a span of
// -838:59:59 to 838:59:59, PostgreSQL's time goes up to 24:00:00. Empty for any other text.
QString TimeSpanText(const QString &Text, TDatabaseKind Kind)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(-?)(\\d{1,3}):(\\d{2}):(\\d{2})(?:[.](\\d{1,6}))?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(Text);
    if (!m.hasMatch())
        return QString();
    const int hours = m.captured(2).toInt();
    const bool negative = !m.captured(1).isEmpty();
    if (!negative && hours < 24)
        return QString(); // an ordinary time of day
    if (m.captured(3).toInt() > 59 || m.captured(4).toInt() > 59)
        return QString();
    const bool zeroRest = m.captured(3).toInt() == 0 && m.captured(4).toInt() == 0 &&
                          m.captured(5).count(u'0') == m.captured(5).size();
    if (Kind == DatabaseKind::MySQL
            ? hours <= 838
            : Kind == DatabaseKind::PostgreSQL && !negative && hours == 24 && zeroRest)
        return Text.trimmed();
    return QString();
}

// PostgreSQL's dates reach before year 1 ("0044-03-15 BC") and past 9999: such ISO texts go
// to it as they are. Empty for any other text or server.
QString WideDateText(const QString &Text, TDatabaseKind Kind)
{
    if (Kind != DatabaseKind::PostgreSQL)
        return QString();
    // Most texts have neither: no pattern is matched for them.
    const QStringView text = QStringView(Text).trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    if (digits <= 4 && !text.endsWith(QLatin1String(" BC")))
        return QString();
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4,})-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}([.]\\d{1,6})?)?"
                       "([+-]\\d{2}(:?\\d{2})?)?)?( BC)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(Text);
    if (!m.hasMatch() || (m.captured(7).isEmpty() && m.captured(1).size() <= 4))
        return QString();
    return Text.trimmed();
}

// The date and time parts of a text; false where the reader's formats take none.
bool ReadDateTime(const TMDataPacketReader &r, const QString &Text, TImportDateTime &Value)
{
    try {
        Value = r.ParseDateTimeValue(Text);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

// The value of a number column. Raises EConvertError for a text that is no number.
TImportValue NumberValue(const TMDataPacketReader &r, const QString &text, TFieldType Type,
                         TDatabaseKind Kind, bool Unsigned)
{
    TImportValue v;
    v.Type = TImportValue::NumberValue;
    switch (Type) {
    case ftLargeint:
        try {
            v.Text = NumberText(text, r.ParseLargeInt(text));
        } catch (const EConvertError &) {
            if (!Unsigned)
                throw;
            v.Text = UnsignedText(r, text);
        }
        break;
    case ftFloat: {
        const double value = r.ParseFloat(text);
        // SQLite has no word for an infinity or not-a-number: "inf" in its file is a text,
        // and its infinities are numbers beyond the range (SQLiteInfinityText), which its
        // column's affinity reads as they were read in the source.
        if (Kind == DatabaseKind::SQLite && !std::isfinite(value))
            throw EConvertError(UIStrings::ImportNotAFloat(text));
        v.Text = QString::fromLatin1(FieldValue::EncodeFloat(value));
        // "nan" and "inf" are no number literals, and -0 as one is the integer 0.
        if (value == 0 && std::signbit(value))
            v.Text = QStringLiteral("-0");
        if (!std::isfinite(value) || (value == 0 && std::signbit(value)))
            v.Type = TImportValue::TemporalValue;
        break;
    }
    case ftCurrency:
        // PostgreSQL's money holds 2^63 cents, beyond a double's exact integers: the digits go
        // as they are.
        v.Text = r.ParseDecimal(text);
        if (v.Text == u"NaN")
            throw EConvertError(UIStrings::ImportNotAFloat(text));
        v.Text = PlainDecimalText(v.Text, text);
        break;
    case ftBCD:
    case ftFMTBcd:
        v.Text = r.ParseDecimal(text);
        if (v.Text == u"NaN") {
            // SQLite keeps the text as it is.
            if (Kind == DatabaseKind::SQLite)
                throw EConvertError(UIStrings::ImportNotAFloat(text));
            v.Type = TImportValue::TemporalValue; // no number literal: a string
        }
        break;
    default:
        v.Text = NumberText(text, r.ParseInteger(text));
        break;
    }
    return v;
}

// A value of a SQLite column without a declared type, which keeps each value in the class it
// is given: a binary value where the file writes one (typed base64 or hexadecimal, the "0x",
// "bin.hex:" or "bin.base64:" forms), a text where the file marks one, a number where the text
// spells one (SpellsSQLiteNumber), else text.
TImportValue TypelessValue(const TMDataPacketReader &r, int Index, bool NotNull)
{
    TImportValue v;
    const QString type = r.GetFieldTypeText(Index);
    if (TMDataPacketReader::IsBase64Type(type) || TMDataPacketReader::IsHexType(type)) {
        v.Type = TImportValue::BinaryValue;
        r.GetAsBlob(Index, &v.Bytes);
        return v;
    }
    if (r.IsMarkedText(Index)) {
        v.Type = TImportValue::TextValue;
        v.Text = r.GetAsString(Index);
        return v;
    }
    const QString text = r.GetAsString(Index);
    if (text.isEmpty() && !NotNull && r.IsNull(Index))
        return v;
    if (HasBinaryPrefix(QStringView(text))) {
        try {
            r.GetAsBlob(Index, &v.Bytes);
            v.Type = TImportValue::BinaryValue;
            return v;
        } catch (const EConvertError &) {
            v.Bytes.clear(); // no digits after all: a text
        }
    }
    v.Type =
        SpellsSQLiteNumber(text.toUtf8()) ? TImportValue::NumberValue : TImportValue::TextValue;
    v.Text = text;
    return v;
}

} // namespace

bool IsDateTimeType(TFieldType Type)
{
    return Type == ftDate || Type == ftTime || Type == ftDateTime || Type == ftTimeStamp;
}

bool IsTextType(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo:
        return true;
    default:
        return false;
    }
}

TImportValue ColumnValue(const TMDataPacketReader &r, int Index, TFieldType Type, bool NotNull,
                         TDatabaseKind Kind, bool Unsigned)
{
    TImportValue v;
    if (Index < 0)
        return v;
    // SQLite keeps in a binary column what it is given, as in a column without a type.
    if (Kind == DatabaseKind::SQLite && IsBinaryFieldType(Type))
        return TypelessValue(r, Index, NotNull);
    // The export writes these types as hexadecimal or base64: the same test on both sides.
    if (IsBinaryFieldType(Type)) {
        if (r.IsNull(Index) && !NotNull)
            return v;
        v.Type = TImportValue::BinaryValue;
        r.GetAsBlob(Index, &v.Bytes);
        return v;
    }
    if (Kind == DatabaseKind::SQLite && Type == ftUnknown)
        return TypelessValue(r, Index, NotNull);
    // SQLite keeps each value's own class in any column: a value the file types as binary
    // comes back as a blob, and an empty text typed as text as an empty text, not NULL.
    if (Kind == DatabaseKind::SQLite) {
        if (r.IsMarkedBinary(Index)) {
            if (r.IsNull(Index) && !NotNull)
                return v;
            v.Type = TImportValue::BinaryValue;
            r.GetAsBlob(Index, &v.Bytes);
            return v;
        }
        if (r.IsMarkedText(Index)) {
            v.Type = TImportValue::TextValue;
            v.Text = r.GetAsString(Index);
            return v;
        }
    }
    const QString text = r.GetAsString(Index);
    // An empty text is NULL, except in a text column where the file tells an empty text apart.
    if (text.isEmpty() && !NotNull && (!IsTextType(Type) || r.IsNull(Index)))
        return v;
    // SQLite keeps a date or time as the value it is given, in its own class: the file's text
    // goes as it is, and the column's affinity makes the integer 1 of "1" as in the source.
    if (IsTextType(Type) || (Kind == DatabaseKind::SQLite && IsDateTimeType(Type))) {
        v.Type = TImportValue::TextValue;
        v.Text = text;
        return v;
    }
    if (IsNumberFieldType(Type)) {
        try {
            return NumberValue(r, text, Type, Kind, Unsigned);
        } catch (const EConvertError &) {
            // SQLite keeps a text that spells no number as text in any column, and turns one
            // that does into the number by the column's affinity: the text goes as it is.
            if (Kind != DatabaseKind::SQLite || text.isEmpty())
                throw;
            v.Type = TImportValue::TextValue;
            v.Text = text;
            return v;
        }
    }
    v.Type = TImportValue::NumberValue;
    switch (Type) {
    case ftBoolean:
        v.Type = TImportValue::BooleanValue;
        v.Text = TMDataPacketReader::ParseBoolean(text, r.FormatSettings().BooleanFalse,
                                                  r.FormatSettings().BooleanTrue)
                     ? QStringLiteral("1")
                     : QStringLiteral("0");
        break;
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: {
        if (const QString wide = WideDateText(text, Kind); !wide.isEmpty()) {
            v.Type = TImportValue::TemporalValue;
            v.Text = wide;
            break;
        }
        // A text the formats read as no date and time goes as it is, for the server to judge:
        // PostgreSQL's 'infinity', MySQL's zero dates, a lone number.
        TImportDateTime value;
        v.Type = TImportValue::TemporalValue;
        if (!ReadDateTime(r, text, value)) {
            v.Text = text;
            break;
        }
        // A date column needs a date: a time alone would land on the zero date.
        if (!value.HasDate)
            throw EConvertError(UIStrings::ImportNoDatePart(text));
        v.Text.reserve(26);
        AppendDate(v.Text, value.Date);
        if (Type != ftDate) {
            v.Text += u' ';
            AppendTime(v.Text, value.TimeMicro, Kind);
            // PostgreSQL keeps the instant of a zoned text (and the wall time for a column
            // without a zone); the other servers' date-times have no zone and take the wall
            // time as written.
            if (value.HasZone && Kind == DatabaseKind::PostgreSQL) {
                const int offset = std::abs(value.ZoneSeconds);
                v.Text += value.ZoneSeconds < 0 ? u'-' : u'+';
                AppendDigits(v.Text, offset / 3600, 2);
                v.Text += u':';
                AppendDigits(v.Text, offset / 60 % 60, 2);
                if (offset % 60 != 0) {
                    v.Text += u':';
                    AppendDigits(v.Text, offset % 60, 2);
                }
            }
        }
        break;
    }
    case ftTime: {
        if (const QString span = TimeSpanText(text, Kind); !span.isEmpty()) {
            v.Type = TImportValue::TemporalValue;
            v.Text = span;
            break;
        }
        TImportDateTime value;
        v.Type = TImportValue::TemporalValue;
        if (!ReadDateTime(r, text, value)) {
            v.Text = text;
            break;
        }
        if (!value.HasTime)
            throw EConvertError(UIStrings::ImportNotATime(text));
        AppendTime(v.Text, value.TimeMicro, Kind);
        break;
    }
    default:
        v.Type = TImportValue::TextValue;
        v.Text = text;
        break;
    }
    return v;
}

// ---- straight into COPY data ------------------------------------------------------------------

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Characters a plain number is made of: a separator or currency symbol holding one of them
// could change what the number reads as.
bool IsNumberChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// An optional "-" and digits without a leading zero, at most MaxDigits of them: a number that
// the reading keeps as its file writes it.
bool IsPlainInteger(QByteArrayView Text, int MaxDigits)
{
    qsizetype i = !Text.isEmpty() && Text[0] == '-' ? 1 : 0;
    const qsizetype digits = Text.size() - i;
    if (digits < 1 || digits > MaxDigits || (Text[i] == '0' && digits > 1))
        return false;
    for (; i < Text.size(); ++i)
        if (!IsDigit(Text[i]))
            return false;
    return true;
}

// A sign, digits with at most one ".", at least one digit.
bool IsPlainDecimal(QByteArrayView Text)
{
    qsizetype i = !Text.isEmpty() && (Text[0] == '-' || Text[0] == '+') ? 1 : 0;
    bool point = false, digit = false;
    for (; i < Text.size(); ++i) {
        if (IsDigit(Text[i]))
            digit = true;
        else if (Text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

int Digits(QByteArrayView Text, qsizetype From, int Count)
{
    int value = 0;
    for (int i = 0; i < Count; ++i)
        value = value * 10 + (Text[From + i] - '0');
    return value;
}

// "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss" naming a real day (year 1 on) and time of day.
bool IsIsoDateTime(QByteArrayView Text)
{
    static constexpr char stamp[] = "9999-99-99 99:99:99";
    if (Text.size() != 10 && Text.size() != 19)
        return false;
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (stamp[i] == '9' ? !IsDigit(Text[i]) : Text[i] != stamp[i])
            return false;
    const int year = Digits(Text, 0, 4);
    if (year < 1 || !QDate::isValid(year, Digits(Text, 5, 2), Digits(Text, 8, 2)))
        return false;
    return Text.size() == 10 ||
           (Digits(Text, 11, 2) <= 23 && Digits(Text, 14, 2) <= 59 && Digits(Text, 17, 2) <= 59);
}

// Whether the date-time format reads "yyyy-mm-dd hh:nn:ss" as year, month, day and time:
// the date first, "-" between its numbers in the order y, m, d, a blank before the time, ":"
// between the time's numbers.
bool ReadsIsoDateTimes(const TMDateTimeFormat &F)
{
    QString order;
    for (const QChar c : F.DateLetters)
        if ((c == u'y' || c == u'm' || c == u'd') && !order.contains(c))
            order += c;
    return F.FirstPart == 0 && order == u"ymd" && F.DateSepChar == u'-' &&
           F.PartSepChar == u' ' && !F.TimeLetters.isEmpty() &&
           (F.TimeSepChar.isNull() || F.TimeSepChar == u':');
}

} // namespace

TPlainValues::TPlainValues(const TMDataPacketReader &Reader)
{
    const TImportFormatSettings &f = Reader.FormatSettings();
    bool plain = f.DecimalSeparator.isNull() || f.DecimalSeparator == u'.' ||
                 !IsNumberChar(f.DecimalSeparator);
    plain = plain && (f.ThousandSeparator.isNull() || !IsNumberChar(f.ThousandSeparator));
    for (const QChar c : f.CurrencySymbol)
        plain = plain && !IsNumberChar(c);
    m_plainNumbers = plain;
    m_isoDateTimes = ReadsIsoDateTimes(Reader.PreparedDateTimeFormat());
}

bool TPlainValues::Handles(TFieldType Type, TDatabaseKind Kind)
{
    // SQLite takes dates as the file's text: ColumnValue reads them.
    if (Kind == DatabaseKind::SQLite && IsDateTimeType(Type))
        return false;
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftBCD:
    case ftFMTBcd:
    case ftDate:
    case ftDateTime:
    case ftTimeStamp:
        return true;
    default:
        return IsTextType(Type) || IsBinaryFieldType(Type);
    }
}

bool TPlainValues::Read(TFieldType Type, QByteArrayView Text, TImportPlainValue &Value) const
{
    if (Text.isEmpty())
        return false;
    Value = TImportPlainValue();
    Value.Text = Text;
    if (IsBinaryFieldType(Type)) {
        // "0x" and hexadecimal digits.
        if (Text.size() < 2 || Text[0] != '0' || (Text[1] != 'x' && Text[1] != 'X') ||
            Text.size() % 2 != 0)
            return false;
        for (qsizetype i = 2; i < Text.size(); ++i) {
            const char c = Text[i];
            if (!IsDigit(c) && !(c >= 'a' && c <= 'f') && !(c >= 'A' && c <= 'F'))
                return false;
        }
        Value.Type = TImportValue::BinaryValue;
        Value.Text = Text.sliced(2);
        return true;
    }
    if (IsTextType(Type)) {
        Value.Type = TImportValue::TextValue;
        return true;
    }
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        // Nine digits always fit an int, eighteen a 64-bit integer.
        if (!m_plainNumbers || !IsPlainInteger(Text, Type == ftLargeint ? 18 : 9))
            return false;
        Value.Type = TImportValue::NumberValue;
        return true;
    case ftBCD:
    case ftFMTBcd:
        if (!m_plainNumbers || !IsPlainDecimal(Text))
            return false;
        Value.Type = TImportValue::NumberValue;
        return true;
    case ftDate:
    case ftDateTime:
    case ftTimeStamp:
        if (!m_isoDateTimes || !IsIsoDateTime(Text))
            return false;
        Value.Type = TImportValue::TemporalValue;
        if (Type == ftDate)
            Value.Text = Text.first(10);
        Value.Midnight = Type != ftDate && Text.size() == 10;
        return true;
    default:
        return false;
    }
}

} // namespace ImportValues
