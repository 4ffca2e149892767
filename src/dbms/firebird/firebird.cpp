#include "dbms/firebird/firebird.h"

#include "core/mconnection.h"
#include "dbms/firebird/firebirdlistings.h"
#include "platform/access/driver.h"

TFirebird::TFirebird(TMConnection *Connection) : TBaseQuery(Connection) {}

// The on-disk structure's version, which the catalogue's columns follow.
int TFirebird::Version() const
{
    if (!Connection())
        throw EDatabaseError(QStringLiteral("The query has no connection"));
    return Connection()->ServerVersionNumber();
}

void TFirebird::ListTables(const QString &Container)
{
    TBaseQuery::ListTables(Container);
    OpenListing(FirebirdTablesSQL(), FirebirdTableColumnDefs());
}

void TFirebird::ListViews(const QString &Container)
{
    TBaseQuery::ListViews(Container);
    OpenListing(FirebirdViewsSQL(), FirebirdViewColumnDefs());
}

void TFirebird::ListProcedures(const QString &Container, const QString &Condition)
{
    TBaseQuery::ListProcedures(Container, Condition);
    OpenListing(FirebirdProceduresSQL(), FirebirdProcedureColumnDefs());
}

void TFirebird::ListFunctions(const QString &Container, const QString &Condition)
{
    TBaseQuery::ListFunctions(Container, Condition);
    OpenListing(FirebirdFunctionsSQL(Version()), FirebirdFunctionColumnDefs());
}

void TFirebird::ListTriggers(const QString &Container)
{
    TBaseQuery::ListTriggers(Container);
    OpenListing(FirebirdTriggersSQL(), FirebirdTriggerColumnDefs());
}

void TFirebird::ListSequences(const QString &Schema)
{
    TBaseQuery::ListSequences(Schema);
    OpenListing(FirebirdSequencesSQL(Version()), FirebirdSequenceColumnDefs());
}

void TFirebird::ListUsers(const QString &Condition)
{
    TBaseQuery::ListUsers(Condition);
    OpenListing(FirebirdUsersSQL(), FirebirdUserColumnDefs());
}

void TFirebird::ListRoles()
{
    TBaseQuery::ListRoles();
    OpenListing(FirebirdRolesSQL(Version()), FirebirdRoleColumnDefs());
}

void TFirebird::ListDomains(const QString &Schema)
{
    TBaseQuery::ListDomains(Schema);
    OpenListing(FirebirdDomainsSQL(), FirebirdDomainColumnDefs());
}

void TFirebird::ListExceptions(const QString &Container)
{
    TBaseQuery::ListExceptions(Container);
    OpenListing(FirebirdExceptionsSQL(), FirebirdExceptionColumnDefs());
}

void TFirebird::DropFunction(const TStrArray &Names)
{
    ExecuteStatement(QStringLiteral("DROP EXTERNAL FUNCTION ") + QuotedNameWithArguments(Names));
}
