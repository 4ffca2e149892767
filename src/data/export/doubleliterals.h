#pragma once

// Doubles in INSERT scripts. A double's cell text is the shortest text that reads back to it,
// but not every server's parser reads every such text back correctly: SQLite scales the digits
// with long double arithmetic, Firebird with a table of powers of ten and refuses a literal
// whose digits need a power beyond 10^308 (-1.4999999999999998e-300, the least normal double).
// Where the target's parser would read another value or refuse the literal, the value is
// written as an expression that the server evaluates exactly.

#include "core/sharedtypes.h"

#include <QByteArray>
#include <QByteArrayView>

// The double as SQLite's and Firebird's parsers read a number literal; false for a text they
// refuse (Firebird) or that is no number.
bool SQLiteReadsDouble(QByteArrayView Text, double &Value);
bool FirebirdReadsDouble(QByteArrayView Text, double &Value);

// A finite Value exactly, from integer literals only: CAST(m AS RealType) multiplied or divided
// by powers of two (Value = m * 2^e), which is exact in binary floating point.
QByteArray ExactDoubleExpression(double Value, QByteArrayView RealType);

// The literal of the double whose shortest text is Text for a script of Kind: Text where Kind
// reads it back as the same double, else the exact expression; empty when Text is no finite
// number or Kind is not one whose parser is known to need it (the text then goes as before).
QByteArray DoubleLiteral(QByteArrayView Text, TDatabaseKind Kind);
