#pragma once

#include "core/basequery.h"

// The dialect of Oracle connections (server kind 3). Its listings read the data dictionary
// (ALL_ views for what the user may see, DBA_ views for sizes, tablespaces, roles and the
// recycle bin); the Schema argument is the owner, put escaped into a string literal.
class TOracle : public TBaseQuery
{
public:
    explicit TOracle(TMConnection *Connection);

    // Every user and the pseudo-schema PUBLIC; Condition filters USERNAME and CREATED.
    void ListSchemas(bool IncludeSystem, const QString &Condition) override;
    void ListTables(const QString &Schema) override;
    void ListViews(const QString &Schema) override;
    // Condition is not applied.
    void ListProcedures(const QString &Schema, const QString &Condition) override;
    void ListFunctions(const QString &Schema, const QString &Condition) override;
    void ListPackages(const QString &Schema) override;
    void ListTriggers(const QString &Schema) override;
    void ListSequences(const QString &Schema) override;
    // An empty Schema lists the public links and synonyms.
    void ListDatabaseLinks(const QString &Schema) override;
    void ListSynonyms(const QString &Schema) override;
    void ListMaterializedViews(const QString &Schema) override;
    void ListMaterializedViewLogs(const QString &Schema) override;
    // Directories belong to the whole database: Schema is not used.
    void ListDirectories(const QString &Schema) override;
    void ListTablespaces() override;
    void ListTypes(const QString &Schema, const QString &Condition, bool Flag) override;
    void ListOperators(const QString &Schema) override;
    // Condition, in terms of the alias U, is the only restriction.
    void ListUsers(const QString &Condition) override;
    // A DBA sees every role; anyone else the roles granted to them.
    void ListRoles() override;
    void ListXMLSchemas(const QString &Schema) override;
    // A DBA sees the recycle bin of Schema; anyone else their own.
    void ListRecycleBin(const QString &Schema) override;
    void ListJavaSources(const QString &Schema) override;
    void ListJavaClasses(const QString &Schema) override;
    void ListJavaResources(const QString &Schema) override;

private:
    bool IsDBA() const;
    // Schema as the inside of a string literal.
    QString Owner(const QString &Schema) const;
    void OpenLines(const QStringList &Lines, const TMColumnDefs &Defs);
    void ListRoutines(const QString &Schema, const QString &ObjectType, const TMColumnDefs &Defs);
    void ListJavaObjects(const QString &Schema, const QStringList &SelectLines,
                         const QString &ObjectType, const TMColumnDefs &Defs);
};
