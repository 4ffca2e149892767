#include "data/export/doubleliterals.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool SameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A number literal taken apart: sign, its digits, how many of them follow the point, and the
// exponent (when written).
struct TNumberText {
    bool Negative = false;
    QByteArrayView Digits;
    QByteArrayView Fraction;
    bool HasExponent = false;
    int Exponent = 0;
};

bool Split(QByteArrayView Text, TNumberText &Out)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    if (i < n && (Text[i] == '-' || Text[i] == '+'))
        Out.Negative = Text[i++] == '-';
    const qsizetype start = i;
    while (i < n && IsDigit(Text[i]))
        ++i;
    Out.Digits = Text.sliced(start, i - start);
    if (i < n && Text[i] == '.') {
        const qsizetype from = ++i;
        while (i < n && IsDigit(Text[i]))
            ++i;
        Out.Fraction = Text.sliced(from, i - from);
    }
    if (Out.Digits.isEmpty() && Out.Fraction.isEmpty())
        return false;
    if (i < n && (Text[i] == 'e' || Text[i] == 'E')) {
        Out.HasExponent = true;
        ++i;
        bool negative = false;
        if (i < n && (Text[i] == '-' || Text[i] == '+'))
            negative = Text[i++] == '-';
        if (i == n)
            return false;
        for (; i < n && IsDigit(Text[i]); ++i)
            Out.Exponent = std::min(Out.Exponent * 10 + (Text[i] - '0'), 100000);
        if (negative)
            Out.Exponent = -Out.Exponent;
    }
    return i == n;
}

// Firebird's power of ten: two table entries multiplied, exact only up to 10^22.
double FirebirdPowerOfTen(int Scale)
{
    static const double Upper[] = {1.e000, 1.e032, 1.e064, 1.e096, 1.e128,
                                   1.e160, 1.e192, 1.e224, 1.e256, 1.e288};
    static const double Lower[] = {1.e00, 1.e01, 1.e02, 1.e03, 1.e04, 1.e05, 1.e06, 1.e07,
                                   1.e08, 1.e09, 1.e10, 1.e11, 1.e12, 1.e13, 1.e14, 1.e15,
                                   1.e16, 1.e17, 1.e18, 1.e19, 1.e20, 1.e21, 1.e22, 1.e23,
                                   1.e24, 1.e25, 1.e26, 1.e27, 1.e28, 1.e29, 1.e30, 1.e31};
    return Upper[Scale >> 5] * Lower[Scale & 0x1f];
}

} // namespace

// SQLite (before 3.43) gathers up to 18 digits in a 64-bit integer and scales it by a power of
// ten built in long double, then rounds to double. This follows its steps; on about 2 in 10000
// random doubles SQLite 3.40 still reads one unit in the last place off where this does not.
bool SQLiteReadsDouble(QByteArrayView Text, double &Value)
{
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    TNumberText t;
    if (!Split(Text, t))
        return false;
    qint64 s = 0;
    int d = 0;
    for (const char c : t.Digits) {
        if (s < (Largest - 9) / 10)
            s = s * 10 + (c - '0');
        else
            ++d;
    }
    for (const char c : t.Fraction) {
        if (s < (Largest - 9) / 10) {
            s = s * 10 + (c - '0');
            --d;
        }
    }
    int e = std::clamp(t.Exponent, -10000, 10000) + d;
    const int sign = t.Negative ? -1 : 1;
    int esign = 1;
    if (e < 0) {
        esign = -1;
        e = -e;
    }
    if (s == 0) {
        Value = sign < 0 ? -0.0 : 0.0;
        return true;
    }
    while (e > 0) {
        if (esign > 0) {
            if (s >= Largest / 10)
                break;
            s *= 10;
        } else {
            if (s % 10 != 0)
                break;
            s /= 10;
        }
        --e;
    }
    s = sign < 0 ? -s : s;
    double result;
    if (e == 0) {
        result = double(s);
    } else {
        long double scale = 1.0;
        if (e > 307) {
            if (e < 342) {
                while (e % 308) {
                    scale *= 1.0e+1;
                    e -= 1;
                }
                if (esign < 0) {
                    result = double(s / scale);
                    result /= 1.0e+308;
                } else {
                    result = double(s * scale);
                    result *= 1.0e+308;
                }
            } else {
                result = esign < 0 ? 0.0 * double(s) : 1e308 * 1e308 * double(s);
            }
        } else {
            while (e % 22) {
                scale *= 1.0e+1;
                e -= 1;
            }
            while (e > 0) {
                scale *= 1.0e+22;
                e -= 22;
            }
            result = double(esign < 0 ? s / scale : s * scale);
        }
    }
    Value = result;
    return true;
}

// Firebird 3 reads a literal without exponent as a scaled 64-bit integer, converted to double
// and divided by its power of ten; one with an exponent gathers its digits in a double and
// refuses a scale beyond 10^308.
bool FirebirdReadsDouble(QByteArrayView Text, double &Value)
{
    TNumberText t;
    if (!Split(Text, t))
        return false;
    const int fraction = int(t.Fraction.size());
    double value = 0;
    if (!t.HasExponent) {
        qint64 n = 0;
        for (QByteArrayView part : {t.Digits, t.Fraction})
            for (const char c : part) {
                if (n > (std::numeric_limits<qint64>::max() - 9) / 10)
                    return false;
                n = n * 10 + (c - '0');
            }
        value = double(n);
        if (fraction > 308)
            return false;
        if (fraction > 0)
            value /= FirebirdPowerOfTen(fraction);
    } else {
        for (QByteArrayView part : {t.Digits, t.Fraction})
            for (const char c : part)
                value = value * 10. + (c - '0');
        const int scale = fraction - t.Exponent;
        if (std::abs(scale) > 308)
            return false;
        if (scale > 0)
            value /= FirebirdPowerOfTen(scale);
        else if (scale < 0)
            value *= FirebirdPowerOfTen(-scale);
        if (std::isinf(value))
            return false;
    }
    Value = t.Negative ? -value : value;
    return true;
}

QByteArray ExactDoubleExpression(double Value, QByteArrayView RealType)
{
    // Value = m * 2^e with m a whole number of at most 53 bits.
    int exponent = 0;
    const double fraction = std::frexp(Value, &exponent);
    qint64 m = qint64(std::ldexp(fraction, 53));
    int e = exponent - 53;
    while (m != 0 && m % 2 == 0) {
        m /= 2;
        ++e;
    }
    QByteArray out = "CAST(" + QByteArray::number(m) + " AS " + RealType.toByteArray() + ')';
    // Steps of at most 2^62 keep each factor an integer literal; every step is exact, as the
    // value in between holds the same m.
    for (; e != 0;) {
        const int step = std::min(std::abs(e), 62);
        out += e > 0 ? " * " : " / ";
        out += QByteArray::number(qint64(1) << step);
        e += e > 0 ? -step : step;
    }
    return out;
}

QByteArray DoubleLiteral(QByteArrayView Text, TDatabaseKind Kind)
{
    if (Kind != DatabaseKind::SQLite && Kind != DatabaseKind::Firebird)
        return {};
    double value = 0;
    const auto r = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (r.ec != std::errc() || r.ptr != Text.data() + Text.size())
        return {};
    if (std::isnan(value))
        return {};
    if (std::isinf(value)) {
        // SQLite reads an overflowing literal as infinity; Firebird keeps none.
        if (Kind != DatabaseKind::SQLite)
            return {};
        return value < 0 ? QByteArray("-9e999") : QByteArray("9e999");
    }
    double read = 0;
    const bool reads = Kind == DatabaseKind::SQLite ? SQLiteReadsDouble(Text, read)
                                                    : FirebirdReadsDouble(Text, read);
    if (reads && SameDouble(read, value))
        return Text.toByteArray();
    return ExactDoubleExpression(value, Kind == DatabaseKind::SQLite
                                            ? QByteArrayView("REAL")
                                            : QByteArrayView("DOUBLE PRECISION"));
}
