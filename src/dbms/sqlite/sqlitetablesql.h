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

// The first library version with ALTER TABLE ... RENAME COLUMN, which also renames the column
// in the triggers, views and indexes that name it.
constexpr int SQLiteRenameColumnVersion = 3025000;

// The statements that turn Old into New (an unnamed Old: New is created) on a library of
// Version; the rebuild's new table is named New's name + "_" + TemporarySuffix. From
// SQLiteRenameColumnVersion on, renamed columns are renamed in place first; before it, the
// rebuild copies them into their new names. A rebuild of a table whose stored statement could
// not be read raises instead of losing what it did not read, and so does a rebuild after a
// rename when a trigger (created again as it was stored) names a renamed column.
QStringList GenerateSQLiteTableSQL(const TSQLiteTableInfo &New, const TSQLiteTableInfo &Old,
                                   const QString &TemporarySuffix,
                                   int Version = SQLiteRenameColumnVersion);
// A stored CREATE TRIGGER statement with its name put in Database, ending in ";".
QString SQLiteStoredTriggerSQL(const QString &Text, const QString &Database);
// CREATE TABLE of Info (less what Flags leaves out) and its CREATE INDEX statements.
QStringList GenerateSQLiteTableCreateSQL(const TSQLiteTableInfo &Info, int Flags);
// Whether the table keeps a counter in sqlite_sequence: its only primary key column is
// AUTOINCREMENT.
bool SQLiteTableCounts(const TSQLiteTableInfo &Table);
// The statements that raise the sqlite_sequence counter of Table in Database to Seq, adding it
// when the table has none; a counter already higher stays.
QStringList SQLiteRaiseCounterSQL(const QString &Database, const QString &Table, qint64 Seq);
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
// With Table (the table the script changes, in Database): the views and triggers that name the
// table and worked before must still work afterwards, or everything is undone with a message
// naming them; an error that names the rebuild's table (Table + "_" + TemporarySuffix) names
// Table instead.
void ExecuteSQLiteTableScript(TMConnection *Connection, const QStringList &Script,
                              int *Kept = nullptr, const QString &Database = QString(),
                              const QString &Table = QString(),
                              const QString &TemporarySuffix = QString());
