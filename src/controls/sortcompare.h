#pragma once

#include <QString>

// Text comparisons of the tree and list views; negative means A sorts before B.

// Case-sensitive comparison in code-point order (the order of the texts' UTF-8 bytes), the
// shorter text first when one is the start of the other.
int CompareTextBytes(const QString &A, const QString &B);
// Integer texts: a longer text is the larger number unless it is negative.
int CompareIntegerText(const QString &A, const QString &B);
// Floating-point texts: an empty text first; a text that does not convert counts as 0.
int CompareFloatText(const QString &A, const QString &B);
// Size texts such as "1,024 KB" or "12.5 %", compared by their value in bytes.
int CompareSizeText(const QString &A, const QString &B);
double SizeTextValue(const QString &Text);
// 0 for equal values, else -1 or 1.
template <typename T> int CompareValues(const T &A, const T &B)
{
    return A < B ? -1 : (B < A ? 1 : 0);
}
