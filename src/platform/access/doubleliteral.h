#pragma once

// Literals of doubles that a server's own parser reads back to the same bits. Not every parser
// reads every shortest text correctly: SQLite (before 3.43) scales the digits by a power of ten
// in long double and rounds again to double, one unit off for about 1 in 200 random doubles;
// Firebird builds its power of ten from a table and refuses a literal whose scale passes 10^308.
// A text goes only where the parser's arithmetic is shown, for that value, to give it exactly;
// any other value goes as an expression of integer literals that the server computes exactly.
// Pure functions: the INSERT export writes a kind's literals without a session of that kind.

#include <QByteArray>
#include <QByteArrayView>

namespace Access
{

// How a server's SQL parser reads a number literal as a double.
enum class DoubleSyntax {
    Exact,    // correctly rounded (PostgreSQL, MariaDB): any text that reads back to the value
    SQLite,   // at most 18 digits in a 64-bit integer, scaled by a power of ten in long double
    Firebird, // a scaled 64-bit integer, or digits gathered in a double; powers from a table
};

// Decimal text as SQL reads it as a number ("-12.50", "1e+300", "+5", ".5"); "nan" and "inf"
// are not.
bool IsPlainNumber(QByteArrayView Text);

// The finite double a number text (C syntax, an exponent allowed) spells; false otherwise.
bool ReadFiniteDouble(QByteArrayView Text, double &Value);
// The finite single the whole text reads as, rounded once; false for any other text.
bool ReadFiniteSingle(QByteArrayView Text, float &Value);

// True when SQLite's arithmetic is shown to read Text as Value: the power of ten is exact and
// the long double result is not on a double's rounding boundary, or the error its steps can
// make keeps the result inside Value's rounding interval. False where that cannot be shown.
bool SQLiteReadsExactly(QByteArrayView Text, double Value);
// True when Firebird's arithmetic reads Text as Value: its steps are double operations on the
// digits and its table of powers of ten, made the same way here.
bool FirebirdReadsExactly(QByteArrayView Text, double Value);

// A finite Value exactly, from integer literals only: CAST(m AS RealType) multiplied or
// divided by powers of two (Value = m * 2^e), each step exact in binary floating point.
QByteArray ExactDoubleExpression(double Value, QByteArrayView RealType);

// The literal of the double that the number Text spells, for a parser of Syntax: Text where
// the parser reads it back exactly, else the exact expression (SQLite: an infinity as a
// literal SQLite reads as one; a negative zero, which the number -0 is not, as the quoted
// text where Syntax is Exact). Empty when Text is no number, or no finite one where Syntax
// has no literal for it; the caller then writes the value as before.
QByteArray ExactDoubleLiteral(QByteArrayView Text, DoubleSyntax Syntax);

// The same for a single-precision column: the single that Text reads as (rounded once, as
// the column keeps it), as a literal whose double is that single exactly, so that the server's
// conversion to single precision is exact; Text itself where its double rounds to that single
// too and Syntax reads it exactly. Empty as ExactDoubleLiteral, and for a text beyond the
// single range.
QByteArray ExactSingleLiteral(QByteArrayView Text, DoubleSyntax Syntax);

// The number text ExactSingleLiteral writes exactly for Text: Text itself where its double
// rounds to the single that Text reads as, else that single's shortest text; Text where it
// reads as no finite single.
QByteArray SingleText(QByteArrayView Text);

} // namespace Access
