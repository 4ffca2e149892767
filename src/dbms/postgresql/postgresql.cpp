#include "dbms/postgresql/postgresql.h"

#include "core/mconnection.h"
#include "dbms/postgresql/postgresqllistings.h"

using namespace PostgreSQLListings;

TPostgreSQL::TPostgreSQL(TMConnection *Connection) : TBaseQuery(Connection) {}

int TPostgreSQL::VersionNumber() const
{
    return Connection()->ServerVersionNumber();
}

void TPostgreSQL::ListDatabases()
{
    TBaseQuery::ListDatabases();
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
