#pragma once

// The statements that create a MySQL table or turn a loaded definition into an edited one: one
// CREATE TABLE and the GRANT and REVOKE statements for the table and its columns, or the ALTER
// TABLE statements with those grants, ordered so that what cannot be undone runs last. Each list element is one line; statements end with ";". Names are quoted and
// literals escaped here; keyword fields (engine, character set, index kind, referential
// action ...) must be words and a column type must not end the statement, else these raise.

#include "dbms/mysql/mysqltableinfo.h"

#include <QList>
#include <QStringList>

// One column: its quoted name, type, length, attributes, NULL, default and comment; empty when
// it has no name or no type.
QString MySQLColumnDefinition(const TMySQLFieldInfo &Field);
// The quoted key columns in key order, each with its prefix length and order, joined by ",".
QString PrimaryKeyColumnList(const TMySQLFieldsInfo &Fields);
int PrimaryKeyFieldCount(const TMySQLFieldsInfo &Fields);
bool PrimaryKeyChanged(const TMySQLFieldsInfo &New, const TMySQLFieldsInfo &Old);
// "[kind ]INDEX [name ][USING method ](columns)"; empty without columns.
QString MySQLIndexDefinition(const TMySQLIndexInfo &Index);
// "[CONSTRAINT name ]FOREIGN KEY(columns) REFERENCES table(columns)[ ON UPDATE a][ ON DELETE a]";
// empty unless it has columns, a referenced table and referenced columns.
QString MySQLForeignKeyDefinition(const TMySQLForeignKeyInfo &Key);

// Edited items meet loaded ones through their LoadedName: an item exists when a loaded item
// has that name; one without a LoadedName is new.
bool MySQLFieldExists(const TMySQLFieldInfo &Field, const TMySQLFieldsInfo &Old);
bool MySQLFieldRenamed(const TMySQLFieldInfo &Field);
// Renamed, or a part of its definition differs (position, key and privileges aside).
bool MySQLFieldChanged(const TMySQLFieldInfo &Field, const TMySQLFieldsInfo &Old);
bool MySQLIndexExists(const TMySQLIndexInfo &Index, const TMySQLIndexesInfo &Old);
bool MySQLIndexChanged(const TMySQLIndexInfo &Index, const TMySQLIndexesInfo &Old);
bool MySQLForeignKeyExists(const TMySQLForeignKeyInfo &Key, const TMySQLForeignKeysInfo &Old);
bool MySQLForeignKeyChanged(const TMySQLForeignKeyInfo &Key, const TMySQLForeignKeysInfo &Old);

// The loaded columns among From..To that need an explicit FIRST or AFTER: every one outside a
// longest run that keeps its loaded order, so that the others stay where the server puts them;
// then every index after To. New columns (Position -1) are added with their place anyway.
QList<int> ComputeMovedFields(int From, int To, const TMySQLFieldsInfo &Fields);
bool IsMovedField(int Index, const QList<int> &Moved);

// MySQL 8.0.19 drops foreign keys with DROP CONSTRAINT; MariaDB and older MySQL need
// DROP FOREIGN KEY.
bool MySQLDropsForeignKeysByConstraint(int ServerVersion, const QString &ServerVersionText);

// CREATE TABLE when Old has no name, then the privilege statements. Else up to four ALTER TABLE
// statements, each one unit on the server, and the privilege statements, in this order: columns
// added, changed and moved, the primary key, indexes added or changed and table options (with
// the drops these need first); foreign keys and indexes dropped; foreign keys added; GRANT and
// REVOKE; columns dropped, whose values nothing brings back. Empty when there is nothing to do.
// Rows without name and type are left out; a column with only one of them raises.
QStringList GenerateMySQLTableSQL(const TMySQLTableInfo &New, const TMySQLTableInfo &Old,
                                  bool DropForeignKeyByConstraint = false);

// Copy-option bits: a set bit leaves that part out (the MySQL script honours these three).
namespace MySQLCopyFlags
{
constexpr int NoIndexes = 1;
constexpr int NoForeignKeys = 2;
constexpr int NoTablePrivileges = 0x20;
// Save As and a copy into the table's own database.
constexpr int SameDatabase = 31;
} // namespace MySQLCopyFlags

// The table as Old, linked to Current, the table as the server holds it after the first
// statements of GenerateMySQLTableSQL(New, Old) ran (ChangesRan: at least its first one), so
// that GenerateMySQLTableSQL(result, Current) puts back what they changed. A column whose drop
// ran cannot come back with its values: it is added again as it was defined, and named in
// Lost.
TMySQLTableInfo MySQLTableUndoTarget(const TMySQLTableInfo &Old, const TMySQLTableInfo &New,
                                     const TMySQLTableInfo &Current, bool ChangesRan,
                                     QStringList *Lost);
// Whether the server holds A as B: loaded names, places, the order of keys and grantees and
// the running auto-increment value aside.
bool MySQLSameTable(const TMySQLTableInfo &A, const TMySQLTableInfo &B);

// The statements that create Info anew, without the parts whose bits Flags sets.
QStringList GenerateMySQLTableCreateSQL(const TMySQLTableInfo &Info, int Flags);
