#pragma once

#include "core/basequery.h"

// The dialect of Firebird connections (server kind 5); the operations its server supports
// override those of TBaseQuery. A Firebird connection is one database with no schemas, so the
// listings ignore their container and condition and read the whole database.
class TFirebird : public TBaseQuery
{
public:
    explicit TFirebird(TMConnection *Connection);

    void ListTables(const QString &Container) override;
    void ListViews(const QString &Container) override;
    void ListProcedures(const QString &Container, const QString &Condition) override;
    // External functions (declared UDFs) only.
    void ListFunctions(const QString &Container, const QString &Condition) override;
    void ListTriggers(const QString &Container) override;
    // Generators.
    void ListSequences(const QString &Schema) override;
    void ListUsers(const QString &Condition) override;
    void ListRoles() override;
    void ListDomains(const QString &Schema) override;
    void ListExceptions(const QString &Container) override;

    // The functions of the objects list are external functions.
    void DropFunction(const TStrArray &Names) override;

private:
    int Version() const;
};
