/*
 * Turns lines of COPY text into the rows of PostgreSQL's binary COPY format. The constructor maps
 * each column's type OID to a Kind; Append cuts a batch into lines, AppendRow cuts a line at its
 * tabs and undoes the escapes, and AppendField checks and writes each value by its Kind. A text
 * that the strict readers do not take fails the whole batch, and Append then cuts Out back to its
 * former size. The levels below Append can leave part of a row in Out, so a direct caller of
 * AppendRow must do that cut itself. Append writes neither Header nor Trailer.
 */
#include "data/import/importbinarycopy.h"

#include <QtEndian>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// The wire format is big-endian, and the size of T is the number of bytes written. Calls therefore
// name T explicitly: Put<qint16> of 5 gives 00 05, while a plain int would give four bytes and
// shift all that follows.
template <typename T> void Put(QByteArray &Out, T Value)
{
    char bytes[sizeof(T)];
    qToBigEndian(Value, bytes);
    Out.append(bytes, sizeof bytes);
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// A run of exactly Width digits at Text[At].
bool Digits(QByteArrayView Text, qsizetype At, int Width, int &Value)
{
    // The bounds test comes first, so a caller may ask for digits past the end of a short text.
    // Value is meaningful only after true, as a failed run can leave it half built.
    if (At + Width > Text.size())
        return false;
    Value = 0;
    for (int i = 0; i < Width; ++i) {
        const char c = Text[At + i];
        if (!IsDigit(c))
            return false;
        Value = Value * 10 + (c - '0');
    }
    return true;
}

// "-?[0-9]+" within the range of T.
template <typename T> bool ReadInteger(QByteArrayView Text, T &Value)
{
    const char *begin = Text.data(), *end = begin + Text.size();
    if (begin == end || (*begin == '-' && end - begin == 1))
        return false;
    // The whole text must be digits after an optional minus, so "+5", " 5" and "5.0" are refused
    // here.
    for (const char *p = *begin == '-' ? begin + 1 : begin; p < end; ++p)
        if (!IsDigit(*p))
            return false;
    // The type of Value sets the range: "32768" fails for a qint16 and is taken for a qint32.
    const auto parsed = std::from_chars(begin, end, Value);
    return parsed.ec == std::errc() && parsed.ptr == end;
}

// "-?digits[.digits][e[+-]digits]": the numbers strtod reads alike whatever its locale. A
// result the server refuses (out of range, or non-zero digits read as zero) is not taken.
template <typename F> bool ReadFloat(QByteArrayView Text, F &Value)
{
    const char *begin = Text.data(), *end = begin + Text.size();
    const char *p = begin < end && *begin == '-' ? begin + 1 : begin;
    // Tells a written zero from a number too small for F: "0.00" may give 0, but a text with a
    // non-zero digit may not.
    bool nonZero = false;
    int digits = 0;
    for (; p < end && IsDigit(*p); ++p, ++digits)
        nonZero = nonZero || *p != '0';
    if (p < end && *p == '.')
        for (++p; p < end && IsDigit(*p); ++p, ++digits)
            nonZero = nonZero || *p != '0';
    // One digit on either side of the point is enough, so ".5" and "5." pass while "." and "-" do
    // not. NaN and Infinity also end here.
    if (digits == 0)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end)
            return false;
        for (; p < end; ++p)
            if (!IsDigit(*p))
                return false;
    }
    if (p != end)
        return false;
    const auto parsed = std::from_chars(begin, end, Value);
    return parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(Value) &&
           (Value != 0 || !nonZero);
}

// numeric's binary form of "-?digits[.digits]": base-10000 digits placed by their weight, the
// display scale being the fraction's digits as written.
bool AppendNumeric(QByteArrayView Text, QByteArray &Out)
{
    qsizetype at = 0;
    const bool negative = !Text.isEmpty() && Text[0] == '-';
    if (negative)
        ++at;
    const qsizetype intStart = at;
    while (at < Text.size() && IsDigit(Text[at]))
        ++at;
    // Both parts are views into Text; nothing is copied before the digits are grouped.
    QByteArrayView whole = Text.sliced(intStart, at - intStart);
    QByteArrayView fraction;
    if (at < Text.size() && Text[at] == '.') {
        const qsizetype fracStart = ++at;
        while (at < Text.size() && IsDigit(Text[at]))
            ++at;
        fraction = Text.sliced(fracStart, at - fracStart);
    }
    // The integer part is required, so ".5" is refused, and so is an exponent, since "1e5" stops
    // at the "e" with text left over.
    if (at != Text.size() || whole.isEmpty())
        return false;
    // Within what the server's binary input takes without a second thought.
    if (whole.size() + fraction.size() > 1000)
        return false;
    while (whole.size() > 1 && whole[0] == '0')
        whole = whole.sliced(1);
    // Groups of four digits: the integer part padded in front, the fraction behind.
    const int intGroups = int((whole.size() + 3) / 4);
    const int fracGroups = int((fraction.size() + 3) / 4);
    // Most numbers fit the buffer on the stack: no allocation per value.
    const size_t count = size_t(intGroups + fracGroups);
    quint16 small[64] = {};
    std::vector<quint16> large(count > 64 ? count : 0, 0);
    quint16 *groups = count > 64 ? large.data() : small;
    // Zeros needed in front so that the groups line up at the decimal point. "12345" has two
    // groups and a pad of 3, which gives 1 and 2345.
    const qsizetype intPad = qsizetype(intGroups) * 4 - whole.size();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const qsizetype place = intPad + i;
        groups[place / 4] = quint16(groups[place / 4] * 10 + (whole[i] - '0'));
    }
    // Runs to the end of the last group, with 0 for the places after the written digits: a
    // fraction "678" becomes 6780, as its first digit counts tenths.
    for (qsizetype i = 0; i < qsizetype(fracGroups) * 4; ++i) {
        const int digit = i < fraction.size() ? fraction[i] - '0' : 0;
        quint16 &g = groups[intGroups + i / 4];
        g = quint16(g * 10 + digit);
    }
    size_t first = 0, last = count;
    // The weight is the power of 10000 of the first stored group. Each zero group dropped in front
    // lowers it: "0.00012" has the groups 0, 1 and 2000, and is stored as 1 and 2000 with weight
    // -1.
    int weight = intGroups - 1;
    while (first < last && groups[first] == 0) {
        ++first;
        --weight;
    }
    // Zero groups at the end need no storage, because the weight already places the others:
    // "1000000" is the single group 100 with weight 1.
    while (last > first && groups[last - 1] == 0)
        --last;
    const bool zero = first == last;
    // The length covers four 16-bit header values and two bytes per group. "-12345.678" has the
    // groups 1, 2345 and 6780, so 14 bytes follow.
    Put<qint32>(Out, qint32(8 + 2 * (last - first)));
    Put<quint16>(Out, quint16(last - first));
    Put<qint16>(Out, qint16(zero ? 0 : weight));
    // Zero carries no sign, so "-0.00" is written as a positive zero with scale 2.
    Put<quint16>(Out, quint16(negative && !zero ? 0x4000 : 0x0000));
    // The scale counts the digits as written, not the stored groups, so "1.50" keeps its last
    // zero.
    Put<quint16>(Out, quint16(fraction.size()));
    for (size_t i = first; i < last; ++i)
        Put<quint16>(Out, groups[i]);
    return true;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
qint64 DaysFromCivil(qint64 Year, int Month, int Day)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day is the last day of its year.
    Year -= Month <= 2 ? 1 : 0;
    const qint64 era = (Year >= 0 ? Year : Year - 399) / 400;
    const qint64 yearOfEra = Year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
    // 61 for May.
    const qint64 dayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 Gregorian years have 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
    // 2000-01-01 gives 4 * 146097 + 146037 - 719468 = 10957, the value of DaysTo2000.
    return era * 146097 + dayOfEra - 719468;
}

constexpr qint64 DaysTo2000 = 10957;
constexpr qint64 MicrosPerDay = qint64(86400) * 1000000;

// "yyyy-mm-dd", a day that exists in years 1 to 9999: days from 2000-01-01.
bool ReadDate(QByteArrayView Text, qint64 &Days)
{
    int year, month, day;
    // Looks at the first ten characters only; a caller that allows nothing after the date has to
    // check the length itself.
    if (Text.size() < 10 || !Digits(Text, 0, 4, year) || Text[4] != '-' ||
        !Digits(Text, 5, 2, month) || Text[7] != '-' || !Digits(Text, 8, 2, day))
        return false;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is tested before it indexes lengths, so the order of these conditions matters.
    // 2000-02-29 passes and 1900-02-29 does not.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > lengths[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    Days = DaysFromCivil(year, month, day) - DaysTo2000;
    return true;
}

// "hh:mm:ss[.f]" (at most six fraction digits), before 24:00: microseconds of the day.
bool ReadTime(QByteArrayView Text, qint64 &Micros)
{
    int hour, minute, second;
    if (Text.size() < 8 || !Digits(Text, 0, 2, hour) || Text[2] != ':' ||
        !Digits(Text, 3, 2, minute) || Text[5] != ':' || !Digits(Text, 6, 2, second) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    qint64 fraction = 0;
    // Anything after the seconds must be a point and one to six digits, so a zone such as "+02" is
    // refused.
    if (Text.size() > 8) {
        const qsizetype digits = Text.size() - 9;
        if (Text[8] != '.' || digits < 1 || digits > 6)
            return false;
        int value;
        if (!Digits(Text, 9, int(digits), value))
            return false;
        fraction = value;
        // Scales the fraction to microseconds: ".5" is read as 5 and multiplied by ten five times,
        // giving 500000.
        for (qsizetype i = digits; i < 6; ++i)
            fraction *= 10;
    }
    Micros = ((qint64(hour) * 60 + minute) * 60 + second) * 1000000 + fraction;
    return true;
}

// Writes the length and bytes of "\x" followed by digit pairs; "\x" alone gives a value of length
// 0. The length goes out before the digits are checked, so a bad digit leaves Out longer than
// before.
bool AppendHex(QByteArrayView Text, QByteArray &Out)
{
    if (Text.size() < 2 || Text[0] != '\\' || Text[1] != 'x' || Text.size() % 2 != 0)
        return false;
    const auto value = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    const qsizetype bytes = (Text.size() - 2) / 2;
    Put<qint32>(Out, qint32(bytes));
    const qsizetype at = Out.size();
    Out.resize(at + bytes);
    // Taken after the resize, which may move the buffer.
    char *out = Out.data() + at;
    for (qsizetype i = 0; i < bytes; ++i) {
        const int hi = value(Text[2 + 2 * i]), lo = value(Text[3 + 2 * i]);
        if (hi < 0 || lo < 0)
            return false;
        out[i] = char(hi << 4 | lo);
    }
    return true;
}

} // namespace

// One column without a binary form makes the whole object unusable, and so does an empty list.
// AppendRow then refuses each line at once.
TImportBinaryCopy::TImportBinaryCopy(const std::vector<quint32> &Types)
{
    m_usable = !Types.empty();
    for (const quint32 type : Types) {
        m_kinds.push_back(KindOf(type));
        m_usable = m_usable && m_kinds.back() != Kind::None;
    }
}

// A type listed here must have a branch in AppendField that accepts the text as COPY text writes
// it; a type left out sends the whole import down the text route.
TImportBinaryCopy::Kind TImportBinaryCopy::KindOf(quint32 Type)
{
    switch (Type) {
    case 16:
        return Kind::Boolean;
    case 17:
        return Kind::Bytea;
    case 20:
        return Kind::Int8;
    case 21:
        return Kind::Int2;
    case 23:
        return Kind::Int4;
    case 25:   // text
    case 114:  // json: its binary input is its text
    case 1042: // bpchar
    case 1043: // varchar
        return Kind::Text;
    case 700:
        return Kind::Float4;
    case 701:
        return Kind::Float8;
    case 1082:
        return Kind::Date;
    case 1083:
        return Kind::Time;
    case 1114:
        return Kind::Timestamp;
    case 1700:
        return Kind::Numeric;
    case 3802:
        return Kind::Jsonb;
    default:
        return Kind::None; // zones, intervals, arrays, user types: their text only
    }
}

// The literal contains NUL bytes, so its length is given: 11 bytes of signature, then 4 each for
// the flags and the extension length.
QByteArray TImportBinaryCopy::Header()
{
    // Signature, flags, no header extension.
    return QByteArray("PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0", 19);
}

// A 16-bit -1 in the place of a row's column count marks the end of the data.
QByteArray TImportBinaryCopy::Trailer()
{
    return QByteArray("\377\377", 2);
}

// Expects Text already unescaped and not NULL, as AppendRow deals with both. On success it has
// added a 32-bit length and that many bytes.
bool TImportBinaryCopy::AppendField(Kind K, QByteArrayView Text, QByteArray &Out)
{
    switch (K) {
    case Kind::Boolean:
        if (Text != "t" && Text != "f")
            return false;
        Put<qint32>(Out, 1);
        Out += Text == "t" ? '\1' : '\0';
        return true;
    case Kind::Int2: {
        qint16 v;
        if (!ReadInteger(Text, v))
            return false;
        Put<qint32>(Out, 2);
        Put<qint16>(Out, v);
        return true;
    }
    case Kind::Int4: {
        qint32 v;
        if (!ReadInteger(Text, v))
            return false;
        Put<qint32>(Out, 4);
        Put<qint32>(Out, v);
        return true;
    }
    case Kind::Int8: {
        qint64 v;
        if (!ReadInteger(Text, v))
            return false;
        Put<qint32>(Out, 8);
        Put<qint64>(Out, v);
        return true;
    }
    case Kind::Float4: {
        float v;
        if (!ReadFloat(Text, v))
            return false;
        quint32 bits;
        // Copies the bit pattern into an integer so that Put reorders the bytes without converting
        // the number.
        std::memcpy(&bits, &v, sizeof bits);
        Put<qint32>(Out, 4);
        Put<quint32>(Out, bits);
        return true;
    }
    case Kind::Float8: {
        double v;
        if (!ReadFloat(Text, v))
            return false;
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        Put<qint32>(Out, 8);
        Put<quint64>(Out, bits);
        return true;
    }
    case Kind::Numeric:
        return AppendNumeric(Text, Out);
    case Kind::Text:
        Put<qint32>(Out, qint32(Text.size()));
        Out.append(Text);
        return true;
    case Kind::Jsonb:
        Put<qint32>(Out, qint32(Text.size() + 1));
        Out += '\1'; // the version of its binary form
        Out.append(Text);
        return true;
    case Kind::Bytea:
        return AppendHex(Text, Out);
    case Kind::Date: {
        qint64 days;
        if (Text.size() != 10 || !ReadDate(Text, days))
            return false;
        Put<qint32>(Out, 4);
        Put<qint32>(Out, qint32(days));
        return true;
    }
    case Kind::Time: {
        qint64 micros;
        if (!ReadTime(Text, micros))
            return false;
        Put<qint32>(Out, 8);
        Put<qint64>(Out, micros);
        return true;
    }
    case Kind::Timestamp: {
        qint64 days, micros;
        // The length test comes first because Text[10] and both slices rely on it.
        if (Text.size() < 19 || Text[10] != ' ' || !ReadDate(Text.first(10), days) ||
            !ReadTime(Text.sliced(11), micros))
            return false;
        Put<qint32>(Out, 8);
        // Days before 2000 are negative while the time of day still counts forward: 1999-12-31
        // 23:00:00 is -1 day plus 23 hours, or -3600000000.
        Put<qint64>(Out, days * MicrosPerDay + micros);
        return true;
    }
    case Kind::None:
        break;
    }
    return false;
}

bool TImportBinaryCopy::AppendRow(QByteArrayView Line, QByteArray &Out) const
{
    if (!m_usable)
        return false;
    Put<qint16>(Out, qint16(m_kinds.size()));
    QByteArray unescaped;
    qsizetype from = 0;
    for (size_t c = 0; c < m_kinds.size(); ++c) {
        // from stands one past the tab or line end last consumed, so it exceeds the size only when
        // the line has run out of fields. "a" for two columns fails here, while "a" and a tab
        // gives an empty second field.
        if (from > Line.size())
            return false;
        qsizetype end = Line.indexOf('\t', from);
        if (end < 0)
            end = Line.size();
        QByteArrayView field = Line.sliced(from, end - from);
        from = end + 1;
        // Tested before unescaping: a value that really reads \N has its backslash doubled in COPY
        // text and must not become NULL.
        if (field == "\\N") {
            Put<qint32>(Out, -1);
            continue;
        }
        // bytea's hexadecimal form, its backslash doubled: decoded where it stands.
        if (m_kinds[c] == Kind::Bytea && field.startsWith("\\\\x") &&
            !field.sliced(3).contains('\\')) {
            if (!AppendHex(field.sliced(1), Out))
                return false;
            continue;
        }
        if (field.contains('\\')) {
            // The escapes the text form writes; any other is left to the server.
            unescaped.clear();
            unescaped.reserve(field.size());
            for (qsizetype i = 0; i < field.size(); ++i) {
                char ch = field[i];
                if (ch == '\\') {
                    if (++i == field.size())
                        return false;
                    switch (field[i]) {
                    case '\\':
                        ch = '\\';
                        break;
                    case 't':
                        ch = '\t';
                        break;
                    case 'n':
                        ch = '\n';
                        break;
                    case 'r':
                        ch = '\r';
                        break;
                    default:
                        return false;
                    }
                }
                unescaped += ch;
            }
            // field now views unescaped, which must stay unchanged until AppendField has read it.
            field = unescaped;
        }
        if (!AppendField(m_kinds[c], field, Out))
            return false;
    }
    // True only if the last column ended at the end of the line; a line with more fields than
    // columns fails.
    return from == Line.size() + 1;
}

bool TImportBinaryCopy::Append(QByteArrayView Lines, const std::vector<qsizetype> &Ends,
                               QByteArray &Out) const
{
    const qsizetype size = Out.size();
    // Room for the text plus a 2-byte column count per row and a 4-byte length per field. It is an
    // estimate, and Out still grows if the binary values turn out longer.
    Out.reserve(size + Lines.size() + qsizetype(Ends.size()) * qsizetype(2 + 4 * m_kinds.size()));
    qsizetype start = 0;
    for (const qsizetype end : Ends) {
        // Each end lies just past its line feed, hence the -1. For "1\n22\n" the ends are 2 and 5,
        // and the lines are "1" and "22".
        if (!AppendRow(Lines.sliced(start, end - start - 1), Out)) {
            Out.truncate(size);
            return false;
        }
        start = end;
    }
    return true;
}
