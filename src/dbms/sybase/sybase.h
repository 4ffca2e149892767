#pragma once

#include "core/basequery.h"

// The dialect of Sybase connections (server kind 4). It only lists; drops, emptying and
// truncating are the base statements. The object listings take the schema (the database
// user owning the objects) as container.
class TSybase : public TBaseQuery
{
public:
    explicit TSybase(TMConnection *Connection);

    void ListDatabases() override;
    void ListSchemas(bool IncludeSystem, const QString &Condition) override;
    void ListTables(const QString &Container) override;
    void ListViews(const QString &Container) override;
    // Condition, when not empty, restricts the rows as an SQL condition.
    void ListProcedures(const QString &Container, const QString &Condition) override;
    void ListFunctions(const QString &Container, const QString &Condition) override;
    void ListTriggers(const QString &Container) override;
    // Logins.
    void ListUsers(const QString &Condition) override;
    // Server roles.
    void ListRoles() override;

private:
    // Name and creation time of the sysobjects rows of one type owned by Schema.
    void ListObjects(const QString &Schema, const QString &Alias, const QString &NameAs,
                     const QString &Type, const QString &Condition, const TMColumnDefs &Defs);
};
