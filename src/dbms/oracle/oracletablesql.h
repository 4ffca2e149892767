#pragma once

// The statements of an Oracle table: the CREATE script of one definition, or the ALTER TABLE,
// index, constraint, comment and grant statements that turn a loaded definition into an
// edited one. Each list item is one line; a statement ends with the line ending in ";" and the
// caller runs the text as one script with the delimiter ";".

#include "dbms/oracle/oracletableinfo.h"

#include <QStringList>

// Bits of GenerateOracleTableCreateSQL that leave a part of the definition out.
namespace OracleTableCreateFlags
{
enum : int {
    NoIndexes = 1,
    NoForeignKeys = 2,
    NoChecks = 4,
    NoUniques = 8,
    NoPrivileges = 0x20,
    // Save As and a copy within one schema: only what cannot clash with the source's names.
    SameSchemaCopy = 31
};
}

// The column's type as DDL; raises when its length or scale is not a number.
QString OracleFieldTypeText(const TOracleFieldInfo &Field);
// "DEFAULT ..." or empty; without a default "DEFAULT NULL" when NullWhenNone.
QString OracleFieldDefaultClause(const TOracleFieldInfo &Field, bool NullWhenNone);
// Name, type, default and, WithNullability, NULL or NOT NULL; empty for a column without a
// name. WithType false leaves the type out (a MODIFY that keeps it).
QString OracleColumnDefinition(const TOracleFieldInfo &Field, bool WithNullability,
                               bool NullWhenNoDefault, bool WithType = true);
// The key columns in key order, quoted, joined by ",".
QString OraclePrimaryKeyColumns(const TOracleFieldsInfo &Fields);
// Empty for an index without name or columns.
QString OracleIndexDefinition(const TOracleIndexInfo &Index, const QString &SchemaName,
                              const QString &TableName);
// Empty for a key without columns, referenced table or referenced columns.
QString OracleForeignKeyDefinition(const TOracleForeignKeyInfo &Key);
QString OracleUniqueDefinition(const TOracleUniqueInfo &Unique);

// Old without a TableName gives the CREATE script of New.
QStringList GenerateOracleTableSQL(const TOracleTableInfo &New, const TOracleTableInfo &Old);
// The CREATE script of Info without the parts whose OracleTableCreateFlags bit is set.
QStringList GenerateOracleTableCreateSQL(const TOracleTableInfo &Info, int Flags);
