#pragma once

#include "core/basequery.h"

// The dialect of SQL Server connections (server kind 6). It only lists; drops, emptying and
// truncating are the base statements. The object listings take the schema as container:
// before version 9000000 a database user of sysusers, from it on a schema of sys.schemas.
class TSQLServer : public TBaseQuery
{
public:
    explicit TSQLServer(TMConnection *Connection);

    void ListDatabases() override;
    void ListSchemas(bool IncludeSystem, const QString &Condition) override;
    void ListTables(const QString &Container) override;
    void ListViews(const QString &Container) override;
    void ListProcedures(const QString &Container, const QString &Condition) override;
    void ListFunctions(const QString &Container, const QString &Condition) override;
    void ListTriggers(const QString &Container) override;
    // Logins.
    void ListUsers(const QString &Condition) override;
    // Server roles.
    void ListRoles() override;

private:
    bool HasSchemas() const;
    QString SchemaJoin(const QString &Alias) const;
    QString SchemaLine(const QString &Schema) const;
    // A routine-like listing: name, creation time and the encryption flag of its first
    // comment row.
    void ListEncryptedObjects(const QString &Schema, const QString &Alias, const QString &NameAs,
                              const QString &TypeCondition, const TMColumnDefs &Defs);
};
