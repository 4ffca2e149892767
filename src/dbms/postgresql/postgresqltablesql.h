#pragma once

// The statements that turn one PostgreSQL table definition into another: CREATE TABLE for a
// table that does not exist yet, else ALTER TABLE, index, constraint, rule, COMMENT, GRANT and
// REVOKE statements for what differs. Edited parts are matched with loaded ones by OldName.
// The list is one script with ";" ending every statement; the designer runs it as one unit.
//
// ServerVersion is the target server's ServerVersionNumber: from 12 on tables have no OIDs, so
// neither WITH OIDS nor SET WITH OIDS is written there.

#include "dbms/postgresql/postgresqltableinfo.h"

#include <QStringList>

// The option bits of GeneratePostgreSQLTableCreateSQL: a set bit leaves that part out.
namespace PostgreSQLCreateFlags
{
constexpr int NoIndexes = 1;
constexpr int NoForeignKeys = 2;
constexpr int NoChecks = 4;
constexpr int NoUniques = 8;
constexpr int NoRules = 16;
constexpr int NoPrivileges = 32;
// A copy in the table's own schema: everything but the columns, comments, owner and privileges
// left out.
constexpr int SameSchemaCopy = 31;
} // namespace PostgreSQLCreateFlags

// Raises Exception for a length, scale, fill factor, referential action or rule event that is
// not one the server takes: such values reach DDL only after they parse.
QStringList GeneratePostgreSQLTableSQL(const TPostgreSQLTableInfo &New,
                                       const TPostgreSQLTableInfo &Old, int ServerVersion);
QStringList GeneratePostgreSQLTableCreateSQL(const TPostgreSQLTableInfo &Info, int Flags,
                                             int ServerVersion);

// Clause builders.
QString PostgreSQLFieldTypeSQL(const TPostgreSQLFieldInfo &Field);
// "DEFAULT " and the expression; a text the user typed as a plain value for a column of a
// non-numeric type becomes a string literal. Empty without a default.
QString PostgreSQLFieldDefaultSQL(const TPostgreSQLFieldInfo &Field);
QString PostgreSQLFieldSQL(const TPostgreSQLFieldInfo &Field);
// The key columns in key order, quoted, joined by ",".
QString PostgreSQLPrimaryKeyFieldsSQL(const TPostgreSQLFieldsInfo &Fields);
QString PostgreSQLIndexSQL(const TPostgreSQLIndexInfo &Index, const QString &QName);
QString PostgreSQLForeignKeySQL(const TPostgreSQLForeignKeyInfo &Key);
QString PostgreSQLUniqueSQL(const TPostgreSQLUniqueInfo &Unique);
