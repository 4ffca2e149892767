#pragma once

// The text form of a Firebird array value, the one form the data page, the exports and the
// imports show and read:
//   {1,2,3,4}    {"English","Japanese",""}    {{1,2,3},{4,5,6}}    [0:1][1:3]={{1,2,3},{4,5,6}}
// Dimensions nest in row-major order. Text elements are always between double quotes, with
// `"` and `\` escaped by a backslash; other elements are bare. The bounds go in front only when
// a lower bound is not 1. Firebird arrays have no NULL elements.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <ibase.h>

namespace Access
{

// Elements (row-major, UTF-8 or canonical value text) as the text form; `text`: quote them.
QByteArray FirebirdArrayText(const QList<QByteArray> &elements, const ISC_ARRAY_BOUND *bounds,
                             int dimensions, bool text);

// The elements of `text`, in row-major order, checked against the column's shape. Raises
// EDatabaseError naming `column` for text that is not an array of that shape.
QList<QByteArray> FirebirdArrayElements(QByteArrayView text, const ISC_ARRAY_BOUND *bounds,
                                        int dimensions, const QString &column);

// Whether the array's elements are text (CHAR, VARCHAR, CSTRING).
bool FirebirdArrayOfText(const ISC_ARRAY_DESC &desc);

// The description a slice of the column is read by: text elements come as NUL-ended strings
// with room for the longest value in the connection's character set (`bytesPerChar`), as
// variable-length elements do not cross the network intact.
ISC_ARRAY_DESC FirebirdReadSliceDesc(const ISC_ARRAY_DESC &column, int bytesPerChar);

// Bytes of one element of a slice described by `desc`.
qsizetype FirebirdSliceElementSize(const ISC_ARRAY_DESC &desc);
qsizetype FirebirdArrayElementCount(const ISC_ARRAY_DESC &desc);

} // namespace Access
