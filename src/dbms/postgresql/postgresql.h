#pragma once

#include "core/basequery.h"

// The dialect of PostgreSQL connections (server kind 2); the operations its server supports
// override those of TBaseQuery. The listings' catalogue queries are in postgresqllistings.h.
class TPostgreSQL : public TBaseQuery
{
public:
    explicit TPostgreSQL(TMConnection *Connection);

    void ListDatabases() override;
    void ListSchemas(bool IncludeSystem, const QString &Condition) override;
    void ListTables(const QString &Schema) override;
    void ListViews(const QString &Schema) override;
    void ListFunctions(const QString &Schema, const QString &Condition) override;
    void ListTriggers(const QString &Schema) override;
    void ListSequences(const QString &Schema) override;
    void ListTablespaces() override;
    void ListTypes(const QString &Schema, const QString &Condition, bool Flag) override;
    void ListUsers(const QString &Condition) override;
    void ListRoles() override;
    void ListGroups(const QString &Condition) override;
    void ListLanguages() override;
    void ListConversions(const QString &Schema) override;
    void ListDomains(const QString &Schema) override;
    void ListAggregates(const QString &Schema) override;
    // The casts created after the connection's database was initialised.
    void ListCasts() override;
    void ListOperators(const QString &Schema) override;
    void ListOperatorClasses(const QString &Schema) override;
    void ListOperatorFamilies(const QString &Schema, const QString &AccessMethod) override;

private:
    int VersionNumber() const;
};
