#pragma once

// PostgreSQL's own spellings of values: the bytea text psql takes and shows, and the words of
// its special numbers.

#include "platform/access/driver.h"

namespace Access::PostgreSQL
{

// Bytea text as the server's input reads it: "\x" and pairs of hexadecimal digits (white space
// between pairs), else the escape form ("\\" and "\ooo" for a byte, any other character as its
// UTF-8 bytes). False with the server's reason for any other text.
bool ReadByteaText(const QString &Text, QByteArray &Bytes, QString &Refusal);

bool ReadsTypedText(const ColumnInfo &Column);
bool ReadTypedText(const ColumnInfo &Column, const QString &Text, QByteArray &Value,
                   QString &Refusal);
// "\x4142" for a bytea; "NaN", "Infinity" and "-Infinity" for the special values of the float
// and numeric types; null otherwise.
QString SpelledValue(const ColumnInfo &Column, QByteArrayView Value);

} // namespace Access::PostgreSQL
