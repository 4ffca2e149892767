#pragma once

// The statements that create a Firebird table or turn its loaded definition into the edited
// one: drops of removed and changed constraints, indexes and key (Firebird refuses to change a
// column they use); column drops, renames, type, default and nullability changes, added and
// moved columns as ALTER TABLE groups; then comments, the primary key, indexes, foreign keys,
// checks, unique constraints and grants. Each list element is one line; statements end with ";" and
// the caller runs them as one script in one transaction. Names are quoted and literals escaped
// here; types, sizes, bounds, defaults and referential actions that could change what a
// statement does raise instead.

#include "dbms/firebird/firebirdtableinfo.h"

#include <QList>
#include <QStringList>

// Copy-option bits of the create script: a set bit leaves that part out.
namespace FirebirdCopyFlags
{
constexpr int NoIndexes = 1;
constexpr int NoForeignKeys = 2;
constexpr int NoChecks = 4;
constexpr int NoUniques = 8;
// A copy beside its source: the key and its index are left for the server to name, so that
// they do not collide with the source's.
constexpr int NewConstraintNames = 0x10;
constexpr int NoTablePrivileges = 0x20;
// Save As and a copy within the same database.
constexpr int SameDatabase = 0x1F;
} // namespace FirebirdCopyFlags

// "VARCHAR(40) CHARACTER SET UTF8 DEFAULT 'x' NOT NULL COLLATE UNICODE_CI", or on a user
// domain its quoted name with what the column adds ("\"d money\" DEFAULT 1"); with TypeOnly the
// type, its size and array bounds alone. "COMPUTED BY (expr)" for a computed column, which a
// text column has its type and character set in front of unless TypeOnly.
QString GenerateFirebirdFieldTypeSQL(const TFirebirdFieldInfo &Field, bool TypeOnly);
// A domain of the user's: not one the server made for a column declared with a type.
bool IsFirebirdUserDomain(const QString &FieldSource);
// "DEFAULT x"; empty for no default. NULL and context variables stay bare; numbers are bare on
// numeric columns (anything else there raises); other values are string literals.
QString GenerateFirebirdDefaultClause(const TFirebirdFieldInfo &Field);
// The quoted name and the full type text; empty for a column without a name.
QString GenerateFirebirdColumnSQL(const TFirebirdFieldInfo &Field);
// The quoted key columns in key order, joined with ",".
QString GenerateFirebirdPrimaryKeyColumns(const TFirebirdFieldsInfo &Fields);
// "[UNIQUE ][ASC|DESC ]INDEX name ON table (columns)" or "... COMPUTED BY (expression)";
// empty for an index without a name.
QString GenerateFirebirdIndexSQL(const TFirebirdIndexInfo &Index, const QString &TableName);
// "[CONSTRAINT name ]FOREIGN KEY(columns) REFERENCES table(columns)[ ON DELETE a][ ON UPDATE
// a]"; empty without columns, referenced table or referenced columns. Keys (these and unique
// ones) end in " USING [DESC ]INDEX i" when the user named their index apart from the
// constraint or it sorts descending.
QString GenerateFirebirdForeignKeyClause(const TFirebirdForeignKeyInfo &ForeignKey);
QString GenerateFirebirdUniqueClause(const TFirebirdUniqueInfo &Unique);

// The columns that need a POSITION clause: added columns that are not at the end, and the
// fewest loaded columns whose moves give the edited order.
QList<int> GetFirebirdFieldMoves(const TFirebirdFieldsInfo &Fields);

// Edited items meet loaded ones through their LoadedName.
int FindFirebirdField(const QString &Name, const TFirebirdFieldsInfo &Fields);
bool FirebirdFieldRenamed(const TFirebirdFieldInfo &Field);
bool FirebirdFieldExists(const TFirebirdFieldInfo &Field, const TFirebirdFieldsInfo &OldFields);
bool FirebirdFieldTypeChanged(const TFirebirdFieldInfo &Field,
                              const TFirebirdFieldsInfo &OldFields);
bool FirebirdFieldDefaultChanged(const TFirebirdFieldInfo &Field,
                                 const TFirebirdFieldsInfo &OldFields);
bool FirebirdFieldNullChanged(const TFirebirdFieldInfo &Field,
                              const TFirebirdFieldsInfo &OldFields);
bool FirebirdFieldCommentChanged(const TFirebirdFieldInfo &Field,
                                 const TFirebirdFieldsInfo &OldFields);
bool FirebirdPrimaryKeyChanged(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old);
bool FirebirdIndexChanged(const TFirebirdIndexInfo &Index, const TFirebirdIndexesInfo &Old);
bool FirebirdIndexActiveChanged(const TFirebirdIndexInfo &Index, const TFirebirdIndexesInfo &Old);
bool FirebirdForeignKeyChanged(const TFirebirdForeignKeyInfo &Key,
                               const TFirebirdForeignKeysInfo &Old);
bool FirebirdCheckChanged(const TFirebirdCheckInfo &Check, const TFirebirdChecksInfo &Old);
bool FirebirdUniqueChanged(const TFirebirdUniqueInfo &Unique, const TFirebirdUniquesInfo &Old);

// CREATE TABLE when Old has no name, else the changes; empty when nothing differs. A change
// Firebird cannot make in place (character set or collation of a column, stored to computed,
// the external file) raises with a message. A renamed column's grants are revoked under its
// old name before the rename.
QStringList GenerateFirebirdTableSQL(const TFirebirdTableInfo &New, const TFirebirdTableInfo &Old);
// The statements that create Info, leaving out what the FirebirdCopyFlags bits say. Constraint
// names the server made are left out, for the server that runs them to name again.
QStringList GenerateFirebirdTableCreateSQL(const TFirebirdTableInfo &Info, int Flags);
// The statements that add Info's foreign keys and checks to the table once made, as the create
// script writes them; a copy run adds them after every table holds its rows.
QStringList GenerateFirebirdTableConstraintsSQL(const TFirebirdTableInfo &Info);
