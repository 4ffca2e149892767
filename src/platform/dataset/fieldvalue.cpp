/*
 * Converts cell values between their canonical text and Qt's types, checks number texts, formats
 * floats and turns UTF-8 into QString. The date and time decoders chain small readers over one
 * position: a reader moves it past what it accepted and the next goes on from there. Failure
 * reaches the caller through the optional ok flag, beside a false or invalid value; a zero date is
 * invalid with ok still true. TextFromUtf8 copies the leading ASCII run, then decodes in blocks
 * where SSE2 is available, and ends with single steps.
 */
#include "platform/dataset/fieldvalue.h"

#include <QLocale>
#include <QTimeZone>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace FieldValue
{

namespace
{

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads exactly `count` digits at `pos`; false when there are fewer.
bool readDigits(const char *s, qsizetype len, qsizetype &pos, int count, int &value)
{
    // On failure pos stays behind the digits already read, so a caller that wants to try another
    // form must reset it.
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (pos >= len || !isDigit(s[pos]))
            return false;
        value = value * 10 + (s[pos++] - '0');
    }
    return true;
}

// "YYYY-MM-DD" (years of 4 or more digits) at pos; a zero date gives an invalid QDate, zero=true.
bool readDate(const char *s, qsizetype len, qsizetype &pos, QDate &date, bool &zero)
{
    int year = 0, month = 0, day = 0;
    int digits = 0;
    // The limit of six digits keeps the year within an int and also rejects undivided dates:
    // "20240115" fails at its seventh digit.
    while (pos < len && isDigit(s[pos])) {
        year = year * 10 + (s[pos++] - '0');
        if (++digits > 6)
            return false;
    }
    if (digits < 4 || pos >= len || s[pos++] != '-')
        return false;
    if (!readDigits(s, len, pos, 2, month) || pos >= len || s[pos++] != '-' ||
        !readDigits(s, len, pos, 2, day))
        return false;
    // This must come before the validity test, because QDate has no year 0 and would refuse
    // "0000-00-00". A partly zero date such as "2024-00-00" still fails there.
    zero = year == 0 && month == 0 && day == 0;
    if (zero) {
        date = QDate();
        return true;
    }
    date = QDate(year, month, day);
    return date.isValid();
}

// "HH:MM" with optional ":SS" and ".f..." at pos.
bool readTime(const char *s, qsizetype len, qsizetype &pos, QTime &time)
{
    int h = 0, m = 0, sec = 0, ms = 0;
    if (!readDigits(s, len, pos, 2, h) || pos >= len || s[pos++] != ':' ||
        !readDigits(s, len, pos, 2, m))
        return false;
    if (pos < len && s[pos] == ':') {
        ++pos;
        if (!readDigits(s, len, pos, 2, sec))
            return false;
        if (pos < len && s[pos] == '.') {
            ++pos;
            int digits = 0;
            // Digits after the third are read but dropped, not rounded: ".9996" gives 999 ms.
            while (pos < len && isDigit(s[pos])) {
                if (digits < 3)
                    ms = ms * 10 + (s[pos] - '0');
                ++digits;
                ++pos;
            }
            if (digits == 0)
                return false;
            // Scales a short fraction up to milliseconds: ".5" has read ms = 5 with one digit, so
            // two rounds make it 500.
            for (int i = digits; i < 3; ++i)
                ms *= 10;
        }
    }
    // The range check is left to QTime, which refuses hour 24 and second 60.
    time = QTime(h, m, sec, ms);
    return time.isValid();
}

// Zone suffix: "Z", "+HH", "+HH:MM", "+HHMM", "+HH:MM:SS"; `present` false when none.
bool readZone(const char *s, qsizetype len, qsizetype &pos, int &offsetSeconds, bool &present)
{
    while (pos < len && s[pos] == ' ')
        ++pos;
    present = false;
    offsetSeconds = 0;
    // The end of the text, even after spaces, is a valid "no zone". Anything else has to be a zone
    // that reaches the end, which is how trailing characters make the decoders fail.
    if (pos >= len)
        return true;
    if (s[pos] == 'Z' || s[pos] == 'z') {
        ++pos;
        present = true;
        return pos == len;
    }
    if (s[pos] != '+' && s[pos] != '-')
        return false;
    const int sign = s[pos++] == '-' ? -1 : 1;
    int h = 0, m = 0, sec = 0;
    if (!readDigits(s, len, pos, 2, h))
        return false;
    if (pos < len && s[pos] == ':')
        ++pos;
    if (pos < len && !readDigits(s, len, pos, 2, m))
        return false;
    if (pos < len && s[pos] == ':') {
        ++pos;
        if (!readDigits(s, len, pos, 2, sec))
            return false;
    }
    // The sign covers the whole sum: "-03:30" gives -(10800 + 1800) = -12600.
    offsetSeconds = sign * (h * 3600 + m * 60 + sec);
    present = true;
    return pos == len;
}

// Collects the digits lowest first and writes them back reversed. The width is a minimum, so a
// year of 12345 keeps its five digits at width 4. The value must not be negative.
void appendPadded(QByteArray &out, int value, int width)
{
    char buf[16];
    int n = 0;
    do {
        buf[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 15);
    for (int i = n; i < width; ++i)
        out.append('0');
    while (n > 0)
        out.append(buf[--n]);
}

} // namespace

// The day DecodeDateTime gives to a time without a date: "08:30" becomes 1899-12-30 08:30.
QDate ZeroDate()
{
    return QDate(1899, 12, 30);
}

// Ignores case and surrounding blanks. An unknown or empty text also returns false, so only ok
// tells it from a real false.
bool DecodeBoolean(const QByteArray &text, bool *ok)
{
    const QByteArray t = text.trimmed().toLower();
    bool value = false;
    bool good = true;
    if (t == "1" || t == "t" || t == "true" || t == "y" || t == "yes" || t == "on")
        value = true;
    else if (t == "0" || t == "f" || t == "false" || t == "n" || t == "no" || t == "off")
        value = false;
    else
        good = false;
    if (ok)
        *ok = good;
    return value;
}

// Only the character right after the date is checked; a time behind it is not parsed. A zero date
// returns an invalid QDate with ok true.
QDate DecodeDate(const QByteArray &text, bool *ok)
{
    const char *s = text.constData();
    const qsizetype len = text.size();
    qsizetype pos = 0;
    QDate date;
    bool zero = false;
    bool good = readDate(s, len, pos, date, zero);
    // A timestamp text given to a date field keeps its date.
    if (good && pos < len && s[pos] != ' ' && s[pos] != 'T')
        good = false;
    if (ok)
        *ok = good;
    return good ? date : QDate();
}

QTime DecodeTime(const QByteArray &text, bool *ok)
{
    const char *s = text.constData();
    const qsizetype len = text.size();
    qsizetype pos = 0;
    QTime time;
    bool good = readTime(s, len, pos, time);
    if (good) {
        int offset = 0;
        bool present = false;
        good = readZone(s, len, pos, offset, present); // a time with zone keeps its local time
    }
    if (ok)
        *ok = good;
    return good ? time : QTime();
}

QDateTime DecodeDateTime(const QByteArray &text, bool *ok)
{
    const char *s = text.constData();
    const qsizetype len = text.size();
    qsizetype pos = 0;
    QDate date;
    // Midnight stands when the text holds a date alone.
    QTime time(0, 0);
    bool zero = false;
    bool good = false;
    QDateTime result;
    // "08:30" fails as a date because its first number has fewer than four digits, and is then
    // read again from the start as a time. A broken date such as "2024-13-01" takes the same path
    // and fails there too, since "20" is not followed by a colon.
    if (readDate(s, len, pos, date, zero)) {
        good = true;
        if (pos < len && (s[pos] == ' ' || s[pos] == 'T')) {
            ++pos;
            good = readTime(s, len, pos, time);
        }
    } else {
        // A time of day alone.
        pos = 0;
        date = ZeroDate();
        good = readTime(s, len, pos, time);
    }
    int offset = 0;
    bool present = false;
    if (good)
        good = readZone(s, len, pos, offset, present);
    // Without a zone the clock reading is kept and marked UTC, which EncodeDateTime writes without
    // a suffix, so such a text comes back with no zone added. A zero date leaves the result
    // invalid while ok is true.
    if (good && !zero) {
        result = present ? QDateTime(date, time, Qt::OffsetFromUTC, offset)
                         : QDateTime(date, time, Qt::UTC);
    }
    if (ok)
        *ok = good;
    return result;
}

// An invalid date has 0 for its year, month and day and is written as "0000-00-00", which
// DecodeDate accepts as a zero date.
QByteArray EncodeDate(const QDate &date)
{
    QByteArray out;
    out.reserve(10);
    appendPadded(out, date.year(), 4);
    out.append('-');
    appendPadded(out, date.month(), 2);
    out.append('-');
    appendPadded(out, date.day(), 2);
    return out;
}

// Needs a valid time, as the parts of an invalid QTime are -1 and appendPadded takes no negative
// value.
QByteArray EncodeTime(const QTime &time)
{
    QByteArray out;
    out.reserve(15);
    appendPadded(out, time.hour(), 2);
    out.append(':');
    appendPadded(out, time.minute(), 2);
    out.append(':');
    appendPadded(out, time.second(), 2);
    // Milliseconds are written as six digits, with leading zeros that hold their place: 45 ms
    // becomes 45000 and then ".045000".
    if (time.msec() != 0) {
        out.append('.');
        appendPadded(out, time.msec() * 1000, 6);
    }
    return out;
}

QByteArray EncodeDateTime(const QDateTime &value)
{
    QByteArray out = EncodeDate(value.date());
    out.append(' ');
    out.append(EncodeTime(value.time()));
    // UTC and local times get no suffix. The sign is written apart from the magnitude: -12600
    // gives "-", then 12600 / 3600 = "03", then ":30" from the remaining 1800 seconds.
    if (value.timeSpec() == Qt::OffsetFromUTC || value.timeSpec() == Qt::TimeZone) {
        int offset = value.offsetFromUtc();
        out.append(offset < 0 ? '-' : '+');
        offset = std::abs(offset);
        appendPadded(out, offset / 3600, 2);
        if (offset % 3600 != 0) {
            out.append(':');
            appendPadded(out, offset % 3600 / 60, 2);
        }
    }
    return out;
}

// Writes the fewest digits that read back as the same double, so 0.1 stays "0.1". Negative zero
// compares equal to 0, hence the sign bit test.
QByteArray EncodeFloat(double value)
{
    // Qt's shortest form drops the sign of a zero.
    if (value == 0 && std::signbit(value))
        return "-0";
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1();
}

// Checks the form only, not the range: a text that passes may still be too large for a qint64. A
// sign alone fails.
bool IsIntegerText(const QByteArray &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return false;
    return true;
}

// Digits on either side of the point are enough, so "5." and ".5" pass, while "." and "1e" do not.
// Blanks are refused.
bool IsDecimalText(const QByteArray &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        int exp = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++exp;
        }
        if (exp == 0)
            return false;
    }
    return i == n;
}

// In the format, "0" is a digit that must appear, "#" in the fraction an optional one, and a comma
// in the integer part turns on grouping. With "#,##0.00##", 1234.5 is first printed with four
// decimals as "1234.5000", trimmed to the two required ones and grouped to "1,234.50". Only the
// part before the first ";" is used.
QString FormatFloat(const QString &format, double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const QString pattern = format.section(u';', 0, 0);
    const qsizetype point = pattern.indexOf(u'.');
    const QString intPart = point < 0 ? pattern : pattern.left(point);
    const QString fracPart = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouping = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    const int minFrac = int(fracPart.count(u'0'));
    const int maxFrac = minFrac + int(fracPart.count(u'#'));

    QString text = QString::number(value, 'f', maxFrac);
    // The sign is set aside so that padding and grouping count digits alone.
    bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    QString digits = text.section(u'.', 0, 0);
    QString fraction = text.section(u'.', 1, 1);
    while (fraction.size() > minFrac && fraction.endsWith(u'0'))
        fraction.chop(1);
    // With "#.##", 0.5 becomes ".5"; a plain zero loses all its digits here and gets its "0" back
    // below.
    if (digits == QLatin1String("0") && minInt == 0)
        digits.clear();
    while (digits.size() < minInt)
        digits.prepend(u'0');
    if (grouping) {
        // Working from the right leaves the positions still to come unmoved: 1234567 gets commas
        // at 4 and then 1. Stopping before 0 avoids a leading comma.
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, u',');
    }
    QString result = digits;
    if (!fraction.isEmpty())
        result += u'.' + fraction;
    if (result.isEmpty())
        result = QStringLiteral("0");
    // "-0" after rounding is zero.
    bool allZero = true;
    for (QChar c : std::as_const(result))
        if (c.isDigit() && c != u'0')
            allZero = false;
    if (negative && !allZero)
        result.prepend(u'-');
    return result;
}

namespace
{

// Per byte: its own character when ASCII, else U+FFFD; whether it may lead a longer sequence.
struct Utf8Tables {
    char16_t single[256];
    quint8 lead[256];
    constexpr Utf8Tables() : single(), lead()
    {
        for (int i = 0; i < 256; ++i) {
            single[i] = i < 0x80 ? char16_t(i) : char16_t(0xFFFD);
            // C0 and C1 could only begin overlong forms, and bytes above F4 lie beyond U+10FFFF.
            // The entry is exactly 0 or 1 because DecodeStep combines it with single bits.
            lead[i] = i >= 0xC2 && i <= 0xF4;
        }
    }
};
constexpr Utf8Tables Utf8Table;

// Decodes the character whose lead byte is at src; false, consuming nothing, when the
// sequence is bad (overlong, a surrogate, beyond U+10FFFF, cut short).
bool DecodeSequence(const uchar *&src, const uchar *end, char16_t *&dst)
{
    // The caller has checked that b is a lead byte, so three ranges suffice. For each length, min
    // is the smallest character that needs it: E0 80 80 decodes to 0, below 0x800, and is refused
    // as overlong.
    const uchar b = *src;
    int need = 3;
    char32_t uc = b & 0x07, min = 0x10000;
    if (b < 0xE0)
        need = 1, uc = b & 0x1F, min = 0x80;
    else if (b < 0xF0)
        need = 2, uc = b & 0x0F, min = 0x800;
    if (end - src - 1 < need)
        return false;
    for (int i = 1; i <= need; ++i) {
        if ((src[i] & 0xC0) != 0x80)
            return false;
        uc = (uc << 6) | (src[i] & 0x3F);
    }
    if (uc < min || (uc >= 0xD800 && uc <= 0xDFFF) || uc > 0x10FFFF)
        return false;
    // src and dst move only after all tests have passed, so after a failure DecodeStep can replace
    // one byte and resume at the next. A cut-short E2 82 thus gives two U+FFFD.
    src += need + 1;
    if (uc < 0x10000) {
        *dst++ = char16_t(uc);
    } else {
        *dst++ = QChar::highSurrogate(uc);
        *dst++ = QChar::lowSurrogate(uc);
    }
    return true;
}

// One character or one bad byte; src + 1 < end.
inline void DecodeStep(const uchar *&src, const uchar *end, char16_t *&dst)
{
    // Only a lead byte before a continuation byte can start a character: anything else is
    // ASCII or one bad byte, told apart by table, not by a branch that random bytes mispredict.
    const uchar b = src[0];
    // The two shifts leave bit 0 set only for a next byte of the form 10xxxxxx. After C3, A9 gives
    // 1 and the letter 0x41 gives 0.
    const unsigned lead = Utf8Table.lead[b] & (src[1] >> 7) & ~(src[1] >> 6);
    if (Q_UNLIKELY(lead) && DecodeSequence(src, end, dst))
        return;
    *dst++ = Utf8Table.single[b];
    ++src;
}

#if defined(__SSE2__)
// Sixteen bytes at a time; a block in which some byte may start a character is decoded byte
// by byte from the first such byte to the last. 17 bytes are read, so more must be left.
void DecodeBlocks(const uchar *&src, const uchar *end, char16_t *&dst)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i aboveC1 = _mm_set1_epi8(char(0xC1)); // signed: lead bytes C2..F4 lie
    const __m128i belowF5 = _mm_set1_epi8(char(0xF5)); // between these two
    const __m128i belowC0 = _mm_set1_epi8(char(0xC0)); // continuation bytes 80..BF below it
    const __m128i replacement = _mm_set1_epi16(short(0xFFFD));
    while (end - src > 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        // The same block one byte on, which lines each byte up with its follower; the last one
        // needs the seventeenth byte.
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 1));
        const __m128i lead =
            _mm_and_si128(_mm_cmpgt_epi8(bytes, aboveC1), _mm_cmplt_epi8(bytes, belowF5));
        const unsigned starts =
            unsigned(_mm_movemask_epi8(_mm_and_si128(lead, _mm_cmplt_epi8(next, belowC0))));
        // ASCII widened, every other byte U+FFFD; bytes from the first start are redone.
        const __m128i high = _mm_cmplt_epi8(bytes, zero);
        // Pairing the mask with itself widens each FF to FFFF, to match the 16-bit characters.
        const __m128i highLow = _mm_unpacklo_epi8(high, high);
        const __m128i highHigh = _mm_unpackhi_epi8(high, high);
        const __m128i low = _mm_or_si128(_mm_andnot_si128(highLow, _mm_unpacklo_epi8(bytes, zero)),
                                         _mm_and_si128(highLow, replacement));
        const __m128i upper =
            _mm_or_si128(_mm_andnot_si128(highHigh, _mm_unpackhi_epi8(bytes, zero)),
                         _mm_and_si128(highHigh, replacement));
        // All sixteen units are stored even if only some are kept. They fit because dst never runs
        // ahead of src and the buffer has a unit for every byte.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), low);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 8), upper);
        if (!starts) {
            src += 16;
            dst += 16;
            continue;
        }
        // Bit i of starts stands for byte i: 0x24 gives first = 2 and last = 5, so two units are
        // kept as stored and decoding begins at the third byte.
        const uchar *const last = src + (31 - std::countl_zero(starts));
        const int first = std::countr_zero(starts);
        src += first;
        dst += first;
        // A sequence starting at last may end beyond the block, so the next block begins wherever
        // src stopped, not at a multiple of sixteen.
        while (src <= last)
            DecodeStep(src, end, dst);
    }
}
#endif

} // namespace

QString TextFromUtf8(QByteArrayView bytes)
{
    const auto *src = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *const end = src + bytes.size();
    const uchar *ascii = src;
    // Tests the high bits of eight bytes at once; memcpy allows for any alignment. The loop after
    // it finds the exact end of the run.
    while (end - ascii >= 8) {
        quint64 word;
        std::memcpy(&word, ascii, 8);
        if (word & 0x8080808080808080ull)
            break;
        ascii += 8;
    }
    while (ascii < end && *ascii < 0x80)
        ++ascii;
    if (ascii == end)
        return QString::fromLatin1(reinterpret_cast<const char *>(src), end - src);
    // One unit per byte is enough: sequences of up to three bytes make one unit and those of four
    // make two. The surplus is cut off at the end.
    QString out(end - src, Qt::Uninitialized);
    auto *dst = reinterpret_cast<char16_t *>(out.data());
    char16_t *const start = dst;
    while (src < ascii)
        *dst++ = *src++;
#if defined(__SSE2__)
    DecodeBlocks(src, end, dst);
#endif
    // The last byte is done alone, as a cell's bytes need not end with a NUL.
    while (src + 1 < end)
        DecodeStep(src, end, dst);
    // A byte left over here has no follower, so it is either ASCII or bad. Nothing is left when a
    // sequence ended the text.
    if (src < end)
        *dst++ = Utf8Table.single[*src];
    out.truncate(dst - start);
    return out;
}

} // namespace FieldValue
