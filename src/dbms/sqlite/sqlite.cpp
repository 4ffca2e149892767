#include "dbms/sqlite/sqlite.h"

#include "core/mconnection.h"
#include "dbms/sqlite/sqlitestatements.h"
#include "platform/access/driver.h"

TSQLite::TSQLite(TMConnection *Connection) : TBaseQuery(Connection) {}

int TSQLite::Version() const
{
    if (!Connection())
        throw EDatabaseError(QStringLiteral("The query has no connection"));
    return Connection()->ServerVersionNumber();
}

void TSQLite::AttachDatabase(const QString &FileName, const QString &Alias, bool Encrypted,
                             const QString &Key)
{
    ExecuteStatement(SQLiteAttachSQL(FileName, Alias, Encrypted, Key));
}

void TSQLite::DetachDatabase(const QString &Alias)
{
    ExecuteStatement(SQLiteDetachSQL(Alias));
}

void TSQLite::ListDatabases()
{
    TBaseQuery::ListDatabases();
    OpenListing(SQLiteDatabasesSQL(), SQLiteDatabaseColumnDefs());
}

void TSQLite::ListTables(const QString &Container)
{
    TBaseQuery::ListTables(Container);
    OpenListing(SQLiteTablesSQL(Container, Version()), SQLiteTableColumnDefs());
}

void TSQLite::ListViews(const QString &Container)
{
    TBaseQuery::ListViews(Container);
    OpenListing(SQLiteViewsSQL(Container, Version()), SQLiteViewColumnDefs());
}

void TSQLite::ListTriggers(const QString &Container)
{
    TBaseQuery::ListTriggers(Container);
    OpenListing(SQLiteTriggersSQL(Container, Version()), SQLiteTriggerColumnDefs());
}

// Maintenance runs through the object's own query, as a statement opened without rows.
void TSQLite::RunMaintenance(const QString &Statement)
{
    Close();
    SetSQL(Statement);
    Reopen();
}

void TSQLite::AnalyzeTable(const QString &Container, const TStrArray &Tables)
{
    for (const QString &table : Tables)
        RunMaintenance(SQLiteAnalyzeTableSQL(Container, table));
}

void TSQLite::ReindexTable(const QString &Container, const TStrArray &Tables, const QString &Option)
{
    for (const QString &table : Tables)
        RunMaintenance(SQLiteReindexTableSQL(Container, table, Option));
}

void TSQLite::AnalyzeDatabase(const QString &Database)
{
    RunMaintenance(SQLiteAnalyzeDatabaseSQL(Database));
}

void TSQLite::ReindexDatabase(const QString &Database)
{
    RunMaintenance(SQLiteReindexDatabaseSQL());
}

void TSQLite::VacuumDatabase(const QString &Database)
{
    if (Database == QLatin1String("main"))
        RunMaintenance(SQLiteVacuumSQL());
}
