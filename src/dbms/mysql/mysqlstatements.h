#pragma once

// The statements of the MySQL dialect, built as text from the server version and the names
// given. Names are quoted with backquotes, values escaped for MySQL string literals.

#include "core/sharedtypes.h"

#include <QStringList>

// Servers from 5.0 have INFORMATION_SCHEMA, views (the table listing filters them out by their
// empty engine) and the max_user_connections limit.
constexpr int MySQLVersion50 = 5000000;
// MySQL 8.0 keeps routines in its data dictionary: mysql.proc is gone. MariaDB keeps the table
// at every version.
constexpr int MySQLVersion80 = 8000000;

// Names and values as MySQL statements write them: a name between backquotes, a name qualified
// with its database, a value escaped for a string literal between single quotes.
QString MySQLQuote(const QString &Name);
QString MySQLQuote(const QString &Database, const QString &Name);
QString MySQLEscape(const QString &Value);
// A plain decimal or exponent number (sign allowed): a default MySQL writes without quotes.
bool MySQLIsNumberLiteral(const QString &Text);
// "WHERE <a>='D' AND <b>='N'", or compared through lower() where names ignore case.
QString MySQLNameCondition(const QString &DatabaseColumn, const QString &NameColumn,
                           const QString &Database, const QString &Name, bool CaseSensitive);
// The type names the designers offer in their type lists.
QStringList MySQLTypeNames();
// Ends the statement whose last line Lines hold with ";" (blanks after it trimmed), on a line of
// its own where that line holds a line comment, which would take the ";" into it.
void EndMySQLStatement(QStringList &Lines);

// MariaDB names itself in its version text; its version numbers go on from MySQL 5.5.
bool MySQLIsMariaDB(const QString &ServerVersionText);
// Whether the server has the routine table mysql.proc.
bool MySQLHasProcTable(int ServerVersion, const QString &ServerVersionText);
// Whether ALTER TABLE ... RENAME renames a view: MySQL before 8.0 only; MariaDB refuses it
// ("is not of type 'BASE TABLE'"), RENAME TABLE renames views on every server.
bool MySQLRenamesViewsByAlterTable(int ServerVersion, const QString &ServerVersionText);

// Listings; the first column of every row is the object's name. Routines and events are
// read from INFORMATION_SCHEMA under the column names of SHOW ... STATUS and SHOW EVENTS,
// which put the database first.
QString MySQLListDatabasesSQL(int ServerVersion);
QString MySQLListTablesSQL(int ServerVersion, const QString &Database);
QString MySQLListViewsSQL(const QString &Database);
QString MySQLListProceduresSQL(const QString &Database);
QString MySQLListFunctionsSQL(const QString &Database);
QString MySQLListTriggersSQL(const QString &Database);
QString MySQLListEventsSQL(const QString &Database);
QString MySQLListUsersSQL(int ServerVersion, const QString &Condition);

// Maintenance. Command is "ANALYZE TABLE", "CHECK TABLE", "REPAIR TABLE" or "OPTIMIZE TABLE";
// the tables of Database follow, qualified, separated by ","; then a blank and Option when
// it is not empty.
QString MySQLTableMaintenanceSQL(const QString &Command, const QString &Database,
                                 const TStrArray &Tables, const QString &Option = {});
// One ALTER TABLE ... DISABLE KEYS (ENABLE KEYS) statement per table.
QStringList MySQLTableKeysSQL(const QString &Database, const TStrArray &Tables, bool Enable);

// Renames. The new name is qualified with the old one's database: unqualified, the server
// would move the object into the session's current database.
QString MySQLRenameTableSQL(const QString &Database, const QString &OldName,
                            const QString &NewName);
QString MySQLRenameViewSQL(int ServerVersion, const QString &ServerVersionText,
                           const QString &Database, const QString &OldName, const QString &NewName);
QString MySQLRenameEventSQL(const QString &Database, const QString &OldName,
                            const QString &NewName);
QString MySQLRenameUserSQL(const QString &OldName, const QString &NewName);

// Routine rename on servers with mysql.proc: the routine's rows in mysql.proc and
// mysql.procs_priv get the new name (only the routine of that kind), then FLUSH PRIVILEGES.
// Statements end with ";", one clause per line.
QStringList MySQLRenameRoutineScript(const QString &Database, const QString &OldName,
                                     const QString &NewName, bool IsFunction);

// Routine rename on MySQL 8: the routine is read from INFORMATION_SCHEMA, created under the
// new name, its grants moved to it, and the old one dropped.
QString MySQLRoutineDefinitionSQL(const QString &Database, const QString &Name, bool IsFunction);
QString MySQLRoutineParametersSQL(const QString &Database, const QString &Name, bool IsFunction);
QString MySQLRoutineExistsSQL(const QString &Database, const QString &Name, bool IsFunction);

// A routine as INFORMATION_SCHEMA describes it.
struct TMySQLRoutineSource {
    QString Definer;      // user@host
    QString SecurityType; // DEFINER, INVOKER
    QString DataAccess;   // CONTAINS SQL, NO SQL, READS SQL DATA, MODIFIES SQL DATA
    bool Deterministic = false;
    QString Comment;
    QString ReturnType; // functions
    QString Body;
    QString SQLMode;
    QStringList Parameters; // each "[mode ]name type"
};
QString MySQLCreateRoutineSQL(const QString &Database, const QString &Name, bool IsFunction,
                              const TMySQLRoutineSource &Routine);
// The session's sql_mode is set to the routine's around its CREATE and restored afterwards.
QString MySQLSaveSQLModeSQL();
QString MySQLSetSQLModeSQL(const QString &Mode);
QString MySQLRestoreSQLModeSQL();
// The session's sql_mode without NO_BACKSLASH_ESCAPES (saved first with MySQLSaveSQLModeSQL).
QString MySQLBackslashEscapesSQL();
// The grants of the old routine go to the new one (the automatic grants the server gave the
// new one are removed first), the server reloads them, and the old routine is dropped.
QStringList MySQLMoveRoutineSQL(const QString &Database, const QString &OldName,
                                const QString &NewName, bool IsFunction);
