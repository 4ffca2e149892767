#pragma once

// The statements that create a SQLite table or turn its loaded definition into the edited one:
// ADD COLUMN for columns appended, otherwise a rebuild through a new table (create it, copy the
// rows, drop the old table, rename the new one, then its indexes and triggers again), and the
// index statements. ExecuteSQLiteTableScript runs them as one unit with the foreign keys off.

#include "dbms/sqlite/sqlitetableinfo.h"

#include <QStringList>

class TMConnection;

// Bits of GenerateSQLiteTableCreateSQL's Flags: what the created table leaves out.
enum : int {
    SQLiteNoIndexes = 1,
    SQLiteNoForeignKeys = 2,
    SQLiteNoChecks = 4,
    SQLiteNoUniques = 8,
};

QString GenerateSQLiteColumnSQL(const TSQLiteFieldInfo &Field);
QString GenerateSQLiteDefaultClause(const TSQLiteFieldInfo &Field);
int CountSQLitePrimaryKeyFields(const TSQLiteFieldsInfo &Fields);
QString GenerateSQLitePrimaryKeyColumns(const TSQLiteFieldsInfo &Fields);
QString GenerateSQLitePrimaryKeyClause(const TSQLiteTableInfo &Table);
QString GenerateSQLiteUniqueClause(const TSQLiteUniqueInfo &Unique);
QString GenerateSQLiteCheckClause(const TSQLiteCheckInfo &Check);
QString GenerateSQLiteForeignKeyClause(const TSQLiteForeignKeyInfo &ForeignKey);

int FindSQLiteIndex(const TSQLiteIndexInfo &Index, const TSQLiteIndexesInfo &Indexes);
bool SQLiteIndexChanged(const TSQLiteIndexInfo &Index, const TSQLiteIndexesInfo &OldIndexes);
bool SQLiteTableNeedsRebuild(const TSQLiteTableInfo &New, const TSQLiteTableInfo &Old);

// The statements that turn Old into New (an unnamed Old: New is created); the rebuild's new
// table is named New's name + "_" + TemporarySuffix. A rebuild of a table whose stored
// statement could not be read raises instead of losing what it did not read.
QStringList GenerateSQLiteTableSQL(const TSQLiteTableInfo &New, const TSQLiteTableInfo &Old,
                                   const QString &TemporarySuffix);
// CREATE TABLE of Info (less what Flags leaves out) and its CREATE INDEX statements.
QStringList GenerateSQLiteTableCreateSQL(const TSQLiteTableInfo &Info, int Flags);
// A suffix no earlier rebuild of this process used: the milliseconds since the epoch and a
// counter.
QString NewSQLiteTemporarySuffix();

// The statements of a table script: its lines up to each line that ends in ";" (a trigger's
// statement, which holds ";" in its body, is one line of the script).
QStringList SQLiteTableStatements(const QStringList &Script);
// Runs a table script as one transaction with the foreign keys switched off (a rebuild's DROP
// TABLE must not cascade into child tables) and checked before the commit: a violation undoes
// everything. The foreign keys setting is restored in every case. Inside a transaction of the
// user's the foreign keys cannot be switched: the script then runs behind a savepoint, and one
// that drops a table is refused while they are on. Kept: the statements that stayed run.
void ExecuteSQLiteTableScript(TMConnection *Connection, const QStringList &Script,
                              int *Kept = nullptr);
