#include "platform/access/cellformat.h"

#include <charconv>

namespace Access::CellFormat
{

namespace
{
// Fewest digits that read back to the same value, written plainly for exponents from -5 to
// 14 and in scientific form ("1e+300", "1e-07") outside that.
template <typename T> QByteArray shortest(T value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const QByteArray sci(buf, qsizetype(r.ptr - buf));
    const qsizetype e = sci.indexOf('e');
    if (e < 0)
        return sci; // nan, inf
    const int exponent = sci.mid(e + 1).toInt();
    if (exponent < -5 || exponent >= 15)
        return sci;
    const auto f = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QByteArray(buf, qsizetype(f.ptr - buf));
}

// A non-negative value in decimal, zero-padded to `width` digits (without printf: this runs
// for every date and time cell).
void appendPadded(QByteArray &out, long long value, int width)
{
    char buf[24];
    int n = 0;
    unsigned long long v = static_cast<unsigned long long>(value);
    do {
        buf[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n < width)
        buf[n++] = '0';
    while (n)
        out.append(buf[--n]);
}
} // namespace

QByteArray formatDouble(double value)
{
    return shortest(value);
}

QByteArray formatFloat(float value)
{
    return shortest(value);
}

QByteArray formatScaled(qint64 value, int scale)
{
    const bool negative = value < 0;
    // Magnitude as unsigned so the smallest 64-bit value survives.
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    char digits[32];
    int n = 0;
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (n <= scale)
        digits[n++] = '0';
    QByteArray out;
    out.reserve(n + 2);
    if (negative)
        out.append('-');
    for (int i = n - 1; i >= 0; --i) {
        out.append(digits[i]);
        if (i == scale && scale > 0)
            out.append('.');
    }
    return out;
}

QByteArray formatDate(int year, int month, int day)
{
    QByteArray out;
    if (year < 0) {
        out.append('-');
        year = -year;
    }
    appendPadded(out, year, 4);
    out.append('-');
    appendPadded(out, month, 2);
    out.append('-');
    appendPadded(out, day, 2);
    return out;
}

QByteArray formatTime(int hour, int minute, int second, int microseconds)
{
    QByteArray out;
    appendPadded(out, hour, 2);
    out.append(':');
    appendPadded(out, minute, 2);
    out.append(':');
    appendPadded(out, second, 2);
    if (microseconds) {
        out.append('.');
        appendPadded(out, microseconds, 6);
    }
    return out;
}

QByteArray formatDateTime(int year, int month, int day, int hour, int minute, int second,
                          int microseconds)
{
    return formatDate(year, month, day) + ' ' + formatTime(hour, minute, second, microseconds);
}

void dateFromModifiedJulianDay(qint64 mjd, int &year, int &month, int &day)
{
    // Proleptic Gregorian calendar from the Julian day number (Fliegel and Van Flandern).
    qint64 l = mjd + 2400001 + 68569;
    const qint64 n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const qint64 i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const qint64 j = 80 * l / 2447;
    day = int(l - 2447 * j / 80);
    l = j / 11;
    month = int(j + 2 - 12 * l);
    year = int(100 * (n - 49) + i + l);
}

} // namespace Access::CellFormat
