/*
 * Runs the catalogue listings and the table maintenance of a PostgreSQL connection on the query
 * object itself. A listing first calls the TBaseQuery method it overrides, then hands OpenListing
 * a query text together with the column layout that fits it. The server version goes to the
 * builders that take one. Maintenance also calls the base first; after that it either puts its
 * statement into this object's SQL and reopens it, or passes statements to ExecuteStatement.
 */
#include "dbms/postgresql/postgresql.h"

#include "core/mconnection.h"
#include "dbms/postgresql/postgresqldialectsql.h"
#include "dbms/postgresql/postgresqllistings.h"

using namespace PostgreSQLListings;

TPostgreSQL::TPostgreSQL(TMConnection *Connection) : TBaseQuery(Connection) {}

// The number has the form the query builders compare with: 8.1 is 8001000. It is read from the
// connection at each call, so a connection must be set.
int TPostgreSQL::VersionNumber() const
{
    return Connection()->ServerVersionNumber();
}

void TPostgreSQL::ListDatabases()
{
    TBaseQuery::ListDatabases();
    // One version chooses both the query and the layout. The two must stay in step, since the
    // layout describes the columns this query returns.
    const int Version = VersionNumber();
    OpenListing(DatabasesSQL(Version), DatabasesLayout(Version));
}

void TPostgreSQL::ListSchemas(bool IncludeSystem, const QString &Condition)
{
    TBaseQuery::ListSchemas(IncludeSystem, Condition);
    OpenListing(SchemasSQL(IncludeSystem, Condition), PostgreSQLSchemaColumnDefs());
}

void TPostgreSQL::ListTables(const QString &Schema)
{
    TBaseQuery::ListTables(Schema);
    const int Version = VersionNumber();
    OpenListing(TablesSQL(Version, Schema), TablesLayout(Version));
}

void TPostgreSQL::ListViews(const QString &Schema)
{
    TBaseQuery::ListViews(Schema);
    OpenListing(ViewsSQL(Schema), PostgreSQLViewColumnDefs());
}

void TPostgreSQL::ListFunctions(const QString &Schema, const QString &Condition)
{
    TBaseQuery::ListFunctions(Schema, Condition);
    OpenListing(FunctionsSQL(VersionNumber(), Schema, Condition), PostgreSQLFunctionColumnDefs());
}

void TPostgreSQL::ListTriggers(const QString &Schema)
{
    TBaseQuery::ListTriggers(Schema);
    // Only the query takes the version. The column definitions are the same for each server, so
    // the variants of the query have to return the same columns.
    OpenListing(TriggersSQL(VersionNumber(), Schema), PostgreSQLTriggerColumnDefs());
}

void TPostgreSQL::ListSequences(const QString &Schema)
{
    TBaseQuery::ListSequences(Schema);
    OpenListing(SequencesSQL(Schema), PostgreSQLSequenceColumnDefs());
}

void TPostgreSQL::ListTablespaces()
{
    TBaseQuery::ListTablespaces();
    const int Version = VersionNumber();
    OpenListing(TablespacesSQL(Version), TablespacesLayout(Version));
}

void TPostgreSQL::ListTypes(const QString &Schema, const QString &Condition, bool Flag)
{
    TBaseQuery::ListTypes(Schema, Condition, Flag);
    OpenListing(TypesSQL(Schema, Condition), PostgreSQLTypeColumnDefs());
}

void TPostgreSQL::ListUsers(const QString &Condition)
{
    TBaseQuery::ListUsers(Condition);
    OpenListing(UsersSQL(Condition), PostgreSQLUserColumnDefs());
}

void TPostgreSQL::ListRoles()
{
    TBaseQuery::ListRoles();
    OpenListing(RolesSQL(), PostgreSQLRoleColumnDefs());
}

void TPostgreSQL::ListGroups(const QString &Condition)
{
    TBaseQuery::ListGroups(Condition);
    OpenListing(GroupsSQL(Condition), PostgreSQLGroupColumnDefs());
}

void TPostgreSQL::ListLanguages()
{
    TBaseQuery::ListLanguages();
    OpenListing(LanguagesSQL(), PostgreSQLLanguageColumnDefs());
}

void TPostgreSQL::ListConversions(const QString &Schema)
{
    TBaseQuery::ListConversions(Schema);
    OpenListing(ConversionsSQL(Schema), PostgreSQLConversionColumnDefs());
}

void TPostgreSQL::ListDomains(const QString &Schema)
{
    TBaseQuery::ListDomains(Schema);
    OpenListing(DomainsSQL(Schema), PostgreSQLDomainColumnDefs());
}

void TPostgreSQL::ListAggregates(const QString &Schema)
{
    TBaseQuery::ListAggregates(Schema);
    OpenListing(AggregatesSQL(VersionNumber(), Schema), PostgreSQLAggregateColumnDefs());
}

void TPostgreSQL::ListCasts()
{
    TBaseQuery::ListCasts();
    // The query needs the name of the connected database to tell which casts were made after that
    // database was initialised.
    OpenListing(CastsSQL(VersionNumber(), Connection()->Database()), PostgreSQLCastColumnDefs());
}

void TPostgreSQL::ListOperators(const QString &Schema)
{
    TBaseQuery::ListOperators(Schema);
    OpenListing(OperatorsSQL(Schema), PostgreSQLOperatorColumnDefs());
}

void TPostgreSQL::ListOperatorClasses(const QString &Schema)
{
    TBaseQuery::ListOperatorClasses(Schema);
    OpenListing(OperatorClassesSQL(VersionNumber(), Schema), PostgreSQLOperatorClassColumnDefs());
}

void TPostgreSQL::ListOperatorFamilies(const QString &Schema, const QString &AccessMethod)
{
    TBaseQuery::ListOperatorFamilies(Schema, AccessMethod);
    OpenListing(OperatorFamiliesSQL(Schema, AccessMethod), PostgreSQLOperatorFamilyColumnDefs());
}

// ---- maintenance -------------------------------------------------------------------------------

void TPostgreSQL::AnalyzeTable(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::AnalyzeTable(Container, Tables);
    // The result that is open has to be closed before its SQL is replaced; Reopen then runs the
    // new text. Afterwards the object holds the ANALYZE statement, no longer a listing.
    Close();
    SetSQL(PostgreSQLDialectSQL::AnalyzeSQL(Container, Tables));
    Reopen();
}

void TPostgreSQL::VacuumTable(const QString &Container, const TStrArray &Tables,
                              const QString &Option)
{
    TBaseQuery::VacuumTable(Container, Tables, Option);
    // Built before the Close below, so an exception from the builder would leave this method
    // before it has closed or replaced anything.
    const QString statement = PostgreSQLDialectSQL::VacuumSQL(Container, Tables, Option);
    Close();
    SetSQL(statement);
    Reopen();
}

void TPostgreSQL::ReindexTable(const QString &Container, const TStrArray &Tables,
                               const QString &Option)
{
    TBaseQuery::ReindexTable(Container, Tables, Option);
    // The statements run one after another in the builder's order, each replacing the one before
    // in this object's SQL. An exception ends the loop, and the statements after it are not run.
    // With an empty list only the base call takes place.
    for (const QString &statement : PostgreSQLDialectSQL::ReindexSQL(Container, Tables, Option)) {
        Close();
        SetSQL(statement);
        Reopen();
    }
}

void TPostgreSQL::DisableAllTriggers(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::DisableAllTriggers(Container, Tables);
    // The last argument picks the direction: false disables, true enables. Both methods share the
    // builder, so a change to its statements affects the two alike.
    for (const QString &statement : PostgreSQLDialectSQL::AllTriggersSQL(Container, Tables, false))
        ExecuteStatement(statement);
}

void TPostgreSQL::EnableAllTriggers(const QString &Container, const TStrArray &Tables)
{
    TBaseQuery::EnableAllTriggers(Container, Tables);
    for (const QString &statement : PostgreSQLDialectSQL::AllTriggersSQL(Container, Tables, true))
        ExecuteStatement(statement);
}
