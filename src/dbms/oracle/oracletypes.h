#pragma once

// Oracle column types as DDL text: the type name the catalogue reports made plain, the
// sizes a name takes, and the checks a typed size passes before it reaches a statement.

#include <QString>

// DATA_TYPE without its parenthesised parts: "TIMESTAMP(6) WITH TIME ZONE" gives
// "TIMESTAMP WITH TIME ZONE", "INTERVAL DAY(2) TO SECOND(6)" "INTERVAL DAY TO SECOND".
QString OracleTypeNameWithoutSizes(const QString &DataType);

// The built-in type with its sizes: NUMBER(p,s), VARCHAR2(n CHAR), RAW(n), TIMESTAMP(n) WITH
// TIME ZONE, INTERVAL DAY(d) TO SECOND(f), and the name alone for the types without a size.
// Length and Scale must be empty or whole numbers (OracleCheckedSize).
QString OracleBuiltInTypeText(const QString &TypeName, const QString &Length, const QString &Scale,
                              const QString &CharUnit);

// Types whose name carries a character length with a unit (BYTE or CHAR).
bool IsOracleCharUnitType(const QString &TypeName);
// NUMBER, DECIMAL, NUMERIC, INT..., FLOAT, REAL, DOUBLE: defaults of these are numbers.
bool IsOracleNumericType(const QString &TypeName);
// Character and character LOB types, whose defaults are text.
bool IsOracleCharacterType(const QString &TypeName);

// A size typed into a grid: empty, or a whole number written without leading zeros (a scale
// may be negative). Anything else (letters, ".") raises, naming Field; IsScale picks the
// message.
QString OracleCheckedSize(const QString &Text, const QString &Field, bool IsScale);
