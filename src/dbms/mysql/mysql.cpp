/*
 * Runs the MySQL side of the dialect: it picks a statement text for each request and sends it over
 * the connection. Every override calls its base method first and then, where MySQL has an answer,
 * takes one of three paths. Listings open a result set with matching column definitions,
 * maintenance reports go through OpenReport, and changes are executed without leaving a result to
 * read. Where the statement depends on the server, the version is read from the connection at the
 * time of the call.
 */
#include "dbms/mysql/mysql.h"

#include "core/mconnection.h"
#include "dbms/mysql/mysqlstatements.h"

TMySQL::TMySQL(TMConnection *Connection) : TBaseQuery(Connection) {}

int TMySQL::Version() const
{
    return Connection()->ServerVersionNumber();
}

// ---- listings ----------------------------------------------------------------------------------

void TMySQL::ListDatabases()
{
    TBaseQuery::ListDatabases();
    // The version is read once and steers both the statement and its column definitions. The two
    // must agree: servers from MySQLVersion50 on get the current columns, older ones the legacy
    // set.
    const int version = Version();
    OpenListing(MySQLListDatabasesSQL(version), version >= MySQLVersion50
                                                    ? MySQLDatabaseColumnDefs()
                                                    : MySQLDatabaseColumnDefsLegacy());
}

void TMySQL::ListTables(const QString &Container)
{
    TBaseQuery::ListTables(Container);
    // Only the statement varies with the version here; the same column definitions serve every
    // server, so each variant of the statement has to fit them.
    OpenListing(MySQLListTablesSQL(Version(), Container), MySQLTableColumnDefs());
}

void TMySQL::ListViews(const QString &Container)
{
    TBaseQuery::ListViews(Container);
    OpenListing(MySQLListViewsSQL(Container), MySQLViewColumnDefs());
}

void TMySQL::ListProcedures(const QString &Container, const QString &Condition)
{
    TBaseQuery::ListProcedures(Container, Condition);
    OpenListing(MySQLListProceduresSQL(Container), MySQLProcedureColumnDefs());
}

void TMySQL::ListFunctions(const QString &Container, const QString &Condition)
{
    TBaseQuery::ListFunctions(Container, Condition);
    OpenListing(MySQLListFunctionsSQL(Container), MySQLFunctionColumnDefs());
}

void TMySQL::ListTriggers(const QString &Container)
{
    TBaseQuery::ListTriggers(Container);
    OpenListing(MySQLListTriggersSQL(Container), MySQLTriggerColumnDefs());
}

// MySQL has no sequences.
void TMySQL::ListSequences(const QString &Schema)
{
    // No listing is opened here, so a caller gets just what the base method leaves.
    TBaseQuery::ListSequences(Schema);
}

void TMySQL::ListEvents(const QString &Database)
{
    TBaseQuery::ListEvents(Database);
    OpenListing(MySQLListEventsSQL(Database), MySQLEventColumnDefs());
}

void TMySQL::ListUsers(const QString &Condition)
{
    TBaseQuery::ListUsers(Condition);
    const int version = Version();
    // The same pairing as for databases: a column added to one variant of the statement needs its
    // definition in the set chosen for that version.
    OpenListing(MySQLListUsersSQL(version, Condition),
                version >= MySQLVersion50 ? MySQLUserColumnDefs() : MySQLUserColumnDefsLegacy());
}

// ---- maintenance -------------------------------------------------------------------------------

void TMySQL::OpenReport(const QString &Statement)
{
    // The previous result is closed before its statement is replaced, and only then is the new one
    // opened. Maintenance statements answer with rows, one or more per table, so they are opened
    // like a query rather than merely executed.
    Close();
    SetSQL(Statement);
    Reopen();
}

void TMySQL::AnalyzeTable(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::AnalyzeTable(Container, Tables);
    OpenReport(MySQLTableMaintenanceSQL(QStringLiteral("ANALYZE TABLE"), Container, Tables));
}

void TMySQL::CheckTable(const QString &Container, const TStrArray &Tables, const QString &Option)
{
    TBaseQuery::CheckTable(Container, Tables, Option);
    // Option travels on into the statement text, as it does for REPAIR TABLE; ANALYZE and OPTIMIZE
    // are built without one.
    OpenReport(MySQLTableMaintenanceSQL(QStringLiteral("CHECK TABLE"), Container, Tables, Option));
}

void TMySQL::RepairTable(const QString &Container, const TStrArray &Tables, const QString &Option)
{
    TBaseQuery::RepairTable(Container, Tables, Option);
    OpenReport(MySQLTableMaintenanceSQL(QStringLiteral("REPAIR TABLE"), Container, Tables, Option));
}

void TMySQL::OptimizeTable(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::OptimizeTable(Container, Tables);
    OpenReport(MySQLTableMaintenanceSQL(QStringLiteral("OPTIMIZE TABLE"), Container, Tables));
}

void TMySQL::DisableAllKeys(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::DisableAllKeys(Container, Tables);
    // The builder returns a list of statements, and false asks for the disabling form. They run
    // one by one in list order, and nothing here undoes the earlier ones if a later one raises an
    // error.
    for (const QString &statement : MySQLTableKeysSQL(Container, Tables, false))
        ExecuteStatement(statement);
}

void TMySQL::EnableAllKeys(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::EnableAllKeys(Container, Tables);
    // The counterpart of DisableAllKeys, with true asking for the enabling form. Calling it with
    // the same container and tables covers the same set.
    for (const QString &statement : MySQLTableKeysSQL(Container, Tables, true))
        ExecuteStatement(statement);
}

// ---- renames -----------------------------------------------------------------------------------

// MySQL cannot rename a database.
void TMySQL::RenameDatabase(const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameDatabase(OldName, NewName);
}

void TMySQL::RenameTable(const QString &Container, const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameTable(Container, OldName, NewName);
    ExecuteStatement(MySQLRenameTableSQL(Container, OldName, NewName));
}

void TMySQL::RenameView(const QString &Container, const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameView(Container, OldName, NewName);
    // The builder gets the version text as well as the number, because the form of the statement
    // depends on which server is connected.
    ExecuteStatement(MySQLRenameViewSQL(Version(), Connection()->ServerVersionText(), Container,
                                        OldName, NewName));
}

void TMySQL::RenameProcedure(const QString &Container, const QString &OldName,
                             const QString &NewName)
{
    TBaseQuery::RenameProcedure(Container, OldName, NewName);
    // Procedures and functions share one implementation; the last argument tells them apart, false
    // here and true in RenameFunction.
    RenameRoutine(Container, OldName, NewName, false);
}

void TMySQL::RenameFunction(const QString &Container, const QString &OldName,
                            const QString &NewName)
{
    TBaseQuery::RenameFunction(Container, OldName, NewName);
    RenameRoutine(Container, OldName, NewName, true);
}

void TMySQL::RenameRoutine(const QString &Container, const QString &OldName, const QString &NewName,
                           bool IsFunction)
{
    // A server with the mysql.proc table gets a rename script; one without it has the routine
    // copied under the new name and the old one dropped. The test takes the version text besides
    // the number, so the number alone must not replace it.
    if (!MySQLHasProcTable(Version(), Connection()->ServerVersionText())) {
        RenameRoutineByCopy(Container, OldName, NewName, IsFunction);
        return;
    }
    // The script is kept in a local variable because its address is passed on. It is run as lines
    // with ";" as the delimiter, not as a single statement.
    const QStringList script = MySQLRenameRoutineScript(Container, OldName, NewName, IsFunction);
    Connection()->ExecuteScriptLines(&script, QStringLiteral(";"));
}

// MySQL has no statement that renames a trigger.
void TMySQL::RenameTrigger(const QString &Container, const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameTrigger(Container, OldName, NewName);
}

void TMySQL::RenameEvent(const QString &Container, const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameEvent(Container, OldName, NewName);
    // Unlike triggers, events can be renamed by a statement of their own, so no copy is needed.
    ExecuteStatement(MySQLRenameEventSQL(Container, OldName, NewName));
}

void TMySQL::RenameUser(const QString &OldName, const QString &NewName)
{
    TBaseQuery::RenameUser(OldName, NewName);
    // Accounts belong to the server and not to a database, so no container is passed.
    ExecuteStatement(MySQLRenameUserSQL(OldName, NewName));
}
