#include "platform/access/doubleliteral.h"

#include "platform/access/cellformat.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Access
{

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A number literal taken apart: the significant digits as a whole number (at most 17 of them,
// else Exact is false) and the power of ten that scales it, as SQL parsers read it.
struct TDecimal {
    bool Negative = false;
    quint64 Digits = 0;  // the significant digits
    int Significant = 0; // how many, from the first that is not 0
    int Fraction = 0;    // digits written after the point
    bool HasExponent = false;
    int Exponent = 0;  // as written, bounded
    bool Exact = true; // Digits holds every significant digit
};

bool Split(QByteArrayView Text, TDecimal &Out)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    if (i < n && (Text[i] == '-' || Text[i] == '+'))
        Out.Negative = Text[i++] == '-';
    bool any = false;
    const auto digit = [&](char c) {
        any = true;
        if (Out.Significant == 0 && c == '0')
            return;
        if (++Out.Significant > 17)
            Out.Exact = false;
        else
            Out.Digits = Out.Digits * 10 + quint64(c - '0');
    };
    while (i < n && IsDigit(Text[i]))
        digit(Text[i++]);
    if (i < n && Text[i] == '.') {
        ++i;
        while (i < n && IsDigit(Text[i])) {
            digit(Text[i++]);
            ++Out.Fraction;
        }
    }
    if (!any)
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

} // namespace

bool IsPlainNumber(QByteArrayView Text)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    if (i < n && (Text[i] == '-' || Text[i] == '+'))
        ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const char c = Text[i];
        if (IsDigit(c)) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else if ((c == 'e' || c == 'E') && digits) {
            ++i;
            if (i < n && (Text[i] == '-' || Text[i] == '+'))
                ++i;
            if (i >= n)
                return false;
            for (; i < n; ++i)
                if (!IsDigit(Text[i]))
                    return false;
            return true;
        } else {
            return false;
        }
    }
    return digits;
}

bool ReadFiniteDouble(QByteArrayView Text, double &Value)
{
    const char *end = Text.data() + Text.size();
    const auto r = std::from_chars(Text.data(), end, Value);
    return !Text.isEmpty() && r.ec == std::errc() && r.ptr == end && std::isfinite(Value);
}

// SQLite gathers the digits in a 64-bit integer s (at most 17 here, so none is dropped), takes
// trailing zeros off or multiplies s by ten while it fits, and reads s * 10^e as (double) s when
// e is 0, else as the long double s * 10^e or s / 10^e rounded to double; past 10^307 it divides
// twice in double. A power up to 10^27 is exact in long double (5^27 < 2^64), so the result is
// one correctly rounded operation that is computed here the same way. A larger power is built
// from at most 14 (SQLite 3.40) or about 27 (later versions' repeated squaring) rounded
// products: the result lies within 64 long double units of the exact value, and the text is
// taken when that whole interval rounds to Value, checked in 113-bit arithmetic.
bool SQLiteReadsExactly(QByteArrayView Text, double Value)
{
    TDecimal t;
    if (!Split(Text, t) || !t.Exact || !std::isfinite(Value))
        return false;
    if (t.Digits == 0)
        return Value == 0 && std::signbit(Value) == t.Negative;
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    qint64 s = qint64(t.Digits);
    int e = std::clamp(t.Exponent, -10000, 10000) - t.Fraction;
    const bool divide = e < 0;
    e = std::abs(e);
    while (e > 0) {
        if (!divide) {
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
    const double sign = t.Negative ? -1.0 : 1.0;
    if (e == 0)
        return SameBits(sign * double(s), Value);
    if (e > 307 || std::numeric_limits<long double>::digits < 64)
        return false;
    if (e <= 27) {
        long double power = 1;
        for (int k = 0; k < e; ++k)
            power *= 10;
        const long double read = divide ? (long double)s / power : (long double)s * power;
        return SameBits(sign * double(read), Value);
    }
#if defined(__SIZEOF_FLOAT128__)
    using Quad = __float128;
    Quad power = 1, base = 10;
    for (int k = e; k != 0;) {
        if (k & 1)
            power *= base;
        k >>= 1;
        if (k != 0)
            base *= base;
    }
    const Quad exact = divide ? Quad(s) / power : Quad(s) * power;
    const double v = std::fabs(Value);
    const double below = v - std::nextafter(v, 0.0);
    // Past the largest double the boundary to infinity lies half its unit above it.
    const double above =
        std::isinf(std::nextafter(v, HUGE_VAL)) ? below : std::nextafter(v, HUGE_VAL) - v;
    // SQLite's error, and this computation's own (a few 2^-113 steps), taken generously.
    const Quad error = exact * (Quad(64) / Quad(18446744073709551616.0) + Quad(1) / Quad(1e30));
    return exact - error > Quad(v) - Quad(below) / 2 && exact + error < Quad(v) + Quad(above) / 2 &&
           std::signbit(Value) == t.Negative;
#else
    return false;
#endif
}

// Firebird's power of ten: two entries of its tables multiplied (exact up to 10^22).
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

// Firebird reads a literal without exponent as a scaled 64-bit integer (at most 18 digits
// after the point), converted to double and divided by its power of ten; one with an exponent
// gathers its digits in a double (value * 10 + digit) and multiplies or divides it by its power
// of ten, refusing a scale past 10^308 or a result past the double range. A minus sign negates
// what follows. Every step is a double operation, made here the same way, so the result is
// Firebird's own; texts of more than 17 significant digits are not taken.
bool FirebirdReadsExactly(QByteArrayView Text, double Value)
{
    TDecimal t;
    if (!Split(Text, t) || !t.Exact || !std::isfinite(Value))
        return false;
    // "-0" is the integer 0 negated: no sign.
    if (t.Digits == 0)
        return Value == 0 && !std::signbit(Value);
    double read = 0;
    if (!t.HasExponent) {
        if (t.Fraction > 18)
            return false;
        read = double(qint64(t.Digits));
        if (t.Fraction > 0)
            read /= FirebirdPowerOfTen(t.Fraction);
    } else {
        for (const char c : Text) {
            if (c == 'e' || c == 'E')
                break;
            if (IsDigit(c))
                read = read * 10. + (c - '0');
        }
        const int scale = t.Fraction - t.Exponent;
        if (std::abs(scale) > 308)
            return false;
        if (scale > 0)
            read /= FirebirdPowerOfTen(scale);
        else if (scale < 0)
            read *= FirebirdPowerOfTen(-scale);
        if (std::isinf(read))
            return false;
    }
    return SameBits(t.Negative ? -read : read, Value);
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
    if (m == 0)
        e = 0;
    // Zero's sign goes as a negation.
    QByteArray out = m == 0 && std::signbit(Value) ? QByteArray("-CAST(0 AS ")
                                                   : "CAST(" + QByteArray::number(m) + " AS ";
    out += RealType.toByteArray() + ')';
    // Steps of at most 2^62 keep each factor an integer literal; every step is exact, as the
    // value in between holds the same m.
    while (e != 0) {
        const int step = std::min(std::abs(e), 62);
        out += e > 0 ? " * " : " / ";
        out += QByteArray::number(qint64(1) << step);
        e += e > 0 ? -step : step;
    }
    return out;
}

QByteArray ExactDoubleLiteral(QByteArrayView Text, DoubleSyntax Syntax)
{
    double value = 0;
    const char *end = Text.data() + Text.size();
    const auto r = std::from_chars(Text.data(), end, value);
    if (Text.isEmpty() || r.ptr != end ||
        (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
        return {};
    if (std::isnan(value))
        return {};
    if (std::isinf(value) || r.ec == std::errc::result_out_of_range) {
        // SQLite reads an overflowing literal as infinity; the others keep none.
        if (Syntax != DoubleSyntax::SQLite || !std::isinf(value))
            return {};
        return value < 0 ? QByteArray("-9e999") : QByteArray("9e999");
    }
    switch (Syntax) {
    case DoubleSyntax::Exact:
        // The number -0 is the integer 0 negated, no sign left; the text as a string is read
        // as the double it spells.
        if (value == 0 && std::signbit(value))
            return "'" + Text.toByteArray() + "'";
        return Text.toByteArray();
    case DoubleSyntax::SQLite:
        return SQLiteReadsExactly(Text, value) ? Text.toByteArray()
                                               : ExactDoubleExpression(value, "REAL");
    case DoubleSyntax::Firebird:
        return FirebirdReadsExactly(Text, value) ? Text.toByteArray()
                                                 : ExactDoubleExpression(value, "DOUBLE PRECISION");
    }
    return {};
}

bool ReadFiniteSingle(QByteArrayView Text, float &Value)
{
    const char *end = Text.data() + Text.size();
    const auto r = std::from_chars(Text.data(), end, Value);
    return !Text.isEmpty() && r.ptr == end && r.ec == std::errc() && std::isfinite(Value);
}

QByteArray SingleText(QByteArrayView Text)
{
    float single = 0;
    if (!ReadFiniteSingle(Text, single))
        return Text.toByteArray();
    // The text's double must round to the same single, as the server converts it.
    double read = 0;
    if (ReadFiniteDouble(Text, read) && std::fabs(read) <= std::numeric_limits<float>::max()) {
        const float converted = float(read);
        if (std::memcmp(&converted, &single, sizeof single) == 0)
            return Text.toByteArray();
    }
    return CellFormat::formatDouble(double(single));
}

QByteArray ExactSingleLiteral(QByteArrayView Text, DoubleSyntax Syntax)
{
    return ExactDoubleLiteral(SingleText(Text), Syntax);
}

} // namespace Access
