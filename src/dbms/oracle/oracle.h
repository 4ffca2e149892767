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

    // Maintenance (oraclemaintenance.cpp). The per-table operations process Tables in order and
    // stop at the first error; statistics and constraint blocks run as PL/SQL blocks.
    void AnalyzeTable(const QString &Container, const TStrArray &Tables) override;
    void DisableTableLock(const QString &Container, const TStrArray &Tables) override;
    void EnableTableLock(const QString &Container, const TStrArray &Tables) override;
    void DisableAllTriggers(const QString &Container, const TStrArray &Tables) override;
    void EnableAllTriggers(const QString &Container, const TStrArray &Tables) override;
    void DisableAllConstraints(const QString &Container, const TStrArray &Tables) override;
    void EnableAllConstraints(const QString &Container, const TStrArray &Tables) override;
    // Restores the dropped table of that recycle-bin name (the original name when empty)
    // under a fresh name in Schema.
    void FlashbackTable(const QString &Schema, const QString &TableName,
                        const QString &RecycleBinName) override;
    void PurgeRecycleBinObject(const QString &ObjectType, const QString &RecycleBinName) override;
    void PurgeAllRecycleBin(bool AsDBA) override;
    void CompileView(const QString &Schema, const QString &Name) override;
    void CompileProcedure(const QString &Schema, const QString &Name, bool Debug) override;
    void CompileFunction(const QString &Schema, const QString &Name, bool Debug) override;
    void CompilePackage(const QString &Schema, const QString &Name, bool Debug,
                        const QString &Part) override;
    void CompileType(const QString &Schema, const QString &Name, bool Debug,
                     const QString &Part) override;
    void CompileMaterializedView(const QString &Schema, const QString &Name) override;
    // Java sources and classes; other kinds run nothing.
    void CompileJava(const QString &Schema, const QString &Name, TItemType Kind,
                     const QString &Resolver) override;

    // Copies and renames (oraclecopy.cpp). A kind whose designer is not built yet cannot be
    // copied: CanCopy says so, and its copy raises instead of creating nothing.
    bool CanCopy(TItemType ObjectKind) const override;
    void CopyTable(const QString &Container, const QString &Name, TMConnection *Target,
                   const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyView(const QString &Container, const QString &Name, TMConnection *Target,
                  const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyProcedure(const QString &Container, const QString &Name, TMConnection *Target,
                       const QString &TargetContainer, const QString &NewName,
                       int Options) override;
    void CopyFunction(const QString &Container, const QString &Name, TMConnection *Target,
                      const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyPackage(const QString &Container, const QString &Name, TMConnection *Target,
                     const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyTrigger(const QString &Container, const QString &Name, TMConnection *Target,
                     const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopySequence(const QString &Container, const QString &Name, TMConnection *Target,
                      const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyDatabaseLink(const QString &Container, const QString &Name, TMConnection *Target,
                          const QString &TargetContainer, const QString &NewName,
                          int Options) override;
    void CopySynonym(const QString &Container, const QString &Name, TMConnection *Target,
                     const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyMaterializedView(const QString &Container, const QString &Name, TMConnection *Target,
                              const QString &TargetContainer, const QString &NewName,
                              int Options) override;
    void CopyMaterializedViewLog(const QString &Container, const QString &Name,
                                 TMConnection *Target, const QString &TargetContainer,
                                 const QString &NewName, int Options) override;
    void CopyType(const QString &Container, const QString &Name, TMConnection *Target,
                  const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyOperator(const QString &Container, const QString &Name, TMConnection *Target,
                      const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyXMLSchema(const QString &Container, const QString &Name, TMConnection *Target,
                       const QString &TargetContainer, const QString &NewName,
                       int Options) override;
    void CopyDirectory(const QString &Name, TMConnection *Target, const QString &NewName,
                       int Options) override;
    void CopyTablespace(const QString &Name, TMConnection *Target, const QString &NewName,
                        int Options) override;
    void CopyUser(const QString &Name, TMConnection *Target, const QString &NewName,
                  int Options) override;
    void CopyRole(const QString &Name, TMConnection *Target, const QString &NewName,
                  int Options) override;
    void RenameTable(const QString &Container, const QString &OldName,
                     const QString &NewName) override;
    void RenameView(const QString &Container, const QString &OldName,
                    const QString &NewName) override;
    void RenameTrigger(const QString &Container, const QString &OldName,
                       const QString &NewName) override;
    void RenameSequence(const QString &Container, const QString &OldName,
                        const QString &NewName) override;
    // An empty Container renames a public synonym.
    void RenameSynonym(const QString &Container, const QString &OldName,
                       const QString &NewName) override;
    void RenameTablespace(const QString &OldName, const QString &NewName) override;
    // Kinds the server cannot rename: each raises, so the object keeps its name.
    void RenameProcedure(const QString &Container, const QString &OldName,
                         const QString &NewName) override;
    void RenameFunction(const QString &Container, const QString &OldName,
                        const QString &NewName) override;
    void RenamePackage(const QString &Container, const QString &OldName,
                       const QString &NewName) override;
    void RenameDatabaseLink(const QString &Container, const QString &OldName,
                            const QString &NewName) override;
    void RenameType(const QString &Container, const QString &OldName,
                    const QString &NewName) override;
    void RenameOperator(const QString &Container, const QString &OldName,
                        const QString &NewName) override;
    void RenameXMLSchema(const QString &Container, const QString &OldName,
                         const QString &NewName) override;
    void RenameDirectory(const QString &OldName, const QString &NewName) override;
    void RenameUser(const QString &OldName, const QString &NewName) override;
    void RenameRole(const QString &OldName, const QString &NewName) override;

private:
    bool IsDBA() const;
    // Schema as the inside of a string literal.
    QString Owner(const QString &Schema) const;
    void OpenLines(const QStringList &Lines, const TMColumnDefs &Defs);
    void ListRoutines(const QString &Schema, const QString &ObjectType, const TMColumnDefs &Defs);
    void ListJavaObjects(const QString &Schema, const QStringList &SelectLines,
                         const QString &ObjectType, const TMColumnDefs &Defs);
    // A text as the inside of a string literal.
    QString Literal(const QString &Value) const;
    // Lines as one PL/SQL block on the connection.
    void RunBlock(const QStringList &Lines);
    void AlterTables(const QString &Container, const TStrArray &Tables, const QString &Clause);
    QString CompileStatement(const QString &Kind, const QString &Schema, const QString &Name,
                             bool Debug, const QString &Part) const;
    void RunCopy(TItemType Kind, const QString &Container, const QString &Name,
                 TMConnection *Target, const QString &TargetContainer, const QString &NewName);
};
