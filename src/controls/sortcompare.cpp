/*
 * Orders pairs of texts by code point or by the integer, floating-point or size value they spell,
 * answering -1, 0 or 1. Integers are compared as text, without conversion, while floats and sizes
 * are turned into doubles and handed to CompareValues. No state is kept between calls, but float
 * texts are read by the default locale first.
 */
#include "controls/sortcompare.h"

#include <QLocale>

namespace
{
// UTF-16 units reordered so that surrogates sort above U+E000..U+FFFF, as code points do.
int CodePointKey(char16_t Unit)
{
    // The two ranges swap places: U+E000..U+FFFF maps to 0xD800..0xF7FF and the surrogates
    // 0xD800..0xDFFF to 0xF800..0xFFFF.
    if (Unit >= 0xE000)
        return Unit - 0x800;
    if (Unit >= 0xD800)
        return Unit + 0x2000;
    return Unit;
}

// Numbers follow the platform's number conversion: the locale's separators, then the C form.
double ToDouble(const QString &Text, bool *Ok)
{
    double value = QLocale().toDouble(Text, Ok);
    if (!*Ok)
        value = QLocale::c().toDouble(Text, Ok);
    return *Ok ? value : 0.0;
}
} // namespace

int CompareTextBytes(const QString &A, const QString &B)
{
    const qsizetype n = qMin(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = A.at(i).unicode();
        const char16_t b = B.at(i).unicode();
        if (a != b)
            return CodePointKey(a) < CodePointKey(b) ? -1 : 1;
    }
    return CompareValues(A.size(), B.size());
}

// No conversion means no overflow, however long the number. It relies on texts without leading
// zeros or plus signs, as length stands for magnitude: "-12" against "5" is longer and negative,
// so it sorts first.
int CompareIntegerText(const QString &A, const QString &B)
{
    const bool aNegative = A.startsWith(QLatin1Char('-'));
    const bool bNegative = B.startsWith(QLatin1Char('-'));
    if (A.size() > B.size())
        return aNegative ? -1 : 1;
    if (B.size() > A.size())
        return bNegative ? 1 : -1;
    const int result = CompareTextBytes(A, B);
    // Between two negatives the text order is reversed: "-12" precedes "-15" as text but is the
    // larger number. With one negative, "-" already sorts below the digits.
    return aNegative && bNegative ? -result : result;
}

int CompareFloatText(const QString &A, const QString &B)
{
    // Two empty texts are equal; otherwise false sorts below true, which puts the empty one first.
    if (A.isEmpty() || B.isEmpty())
        return CompareValues(!A.isEmpty(), !B.isEmpty());
    bool ok = false;
    const double a = ToDouble(A, &ok);
    const double b = ToDouble(B, &ok);
    return CompareValues(a, b);
}

// For "1,024 KB" the digits collect to "1024" and the unit is "KB", giving 1048576. An unknown
// unit such as "%" leaves the number unscaled.
double SizeTextValue(const QString &Text)
{
    QString number;
    QString unit;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char(','))
            continue;
        if (c.isDigit() || c == QLatin1Char('.')) {
            number += c;
            continue;
        }
        // The first other character ends the number, and everything from there on is the unit.
        unit = Text.mid(i).trimmed().toUpper();
        break;
    }
    // Only digits and "." were collected, so "." is the decimal point here.
    bool ok = false;
    double value = QLocale::c().toDouble(number, &ok);
    if (!ok)
        value = 0.0;
    if (unit == QLatin1String("KB"))
        value *= 1024.0;
    else if (unit == QLatin1String("MB"))
        value *= 1024.0 * 1024.0;
    else if (unit == QLatin1String("GB"))
        value *= 1024.0 * 1024.0 * 1024.0;
    return value;
}

int CompareSizeText(const QString &A, const QString &B)
{
    return CompareValues(SizeTextValue(A), SizeTextValue(B));
}
