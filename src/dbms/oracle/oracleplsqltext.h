#pragma once

// Reading and writing PL/SQL text: the words of a routine's source outside strings, quoted
// names and comments (so that a keyword is only ever a whole word, and a parenthesis inside a
// default's call or a string does not end a parameter list), the split of a parameter list,
// and the checks and literals that keep typed values and type names from changing what a
// generated block does.

#include <QString>
#include <QStringList>
#include <QVector>

struct TOraclePlsqlWord {
    // The word upper-cased.
    QString Upper;
    qsizetype Start = 0;
    qsizetype End = 0;
    // Parentheses open around the word.
    int Depth = 0;
};

// The words (identifiers and keywords) of Text outside string literals, quoted names and
// comments, in order.
QVector<TOraclePlsqlWord> OraclePlsqlWords(const QString &Text);

// The position of the parenthesis that closes the one at Open, strings, quoted names and
// comments skipped; -1 when it is never closed.
qsizetype OracleClosingParenthesis(const QString &Text, qsizetype Open);

// The position after the (possibly qualified, possibly quoted) name that follows From after
// blanks.
qsizetype SkipOracleName(const QString &Text, qsizetype From);

// Where the text after a header keyword ending at From starts: after its blanks and its line
// break.
qsizetype OracleBodyStart(const QString &Text, qsizetype From);

// The items of a parameter list split at the commas outside parentheses, strings and
// comments, each trimmed; none for an empty text.
QStringList SplitOracleParameterList(const QString &Text);

// The return type a run declares its result variable with: trimmed, and an unsized VARCHAR2,
// NVARCHAR2, CHAR or NCHAR gets "(32767)".
QString SizeOracleRoutineType(const QString &Type);

// Whether Type reads as a PL/SQL type: words (also dotted, with %TYPE or %ROWTYPE, or quoted
// names) and size lists of numbers in parentheses, nothing else.
bool IsOracleTypeText(const QString &Type);

// Whether Name is a plain PL/SQL identifier.
bool IsOracleIdentifier(const QString &Name);

// The value typed for the parameter Name of Type as it goes into the call: NULL and DEFAULT
// as they are; an empty value as NULL (as '' for character types); numbers only when they
// read as numbers, BOOLEAN only as TRUE or FALSE; anything else as an escaped string
// literal (the user's own enclosing quotes taken off). Raises Exception for a value that is
// not valid for its type.
QString OracleArgumentLiteral(const QString &Name, const QString &Type, const QString &Value);

// The declaration of the variable that receives an OUT parameter: its name, its type as
// SizeOracleRoutineType makes it and, when Value is given, its first value. Raises Exception
// when the name or type cannot be declared.
QString OracleOutDeclaration(const QString &Name, const QString &Type, const QString &Value);
