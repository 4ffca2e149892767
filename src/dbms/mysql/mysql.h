#pragma once

#include "core/basequery.h"

// The dialect of MySQL connections (server kind 1): listings of a server's databases and
// users and of a database's tables, views, routines, triggers and events; table maintenance;
// renames. Whatever it does not override keeps the base behaviour. Statement texts are in
// mysqlstatements.h.
class TMySQL : public TBaseQuery
{
public:
    explicit TMySQL(TMConnection *Connection);

    void ListDatabases() override;
    void ListTables(const QString &Container) override;
    void ListViews(const QString &Container) override;
    void ListProcedures(const QString &Container, const QString &Condition) override;
    void ListFunctions(const QString &Container, const QString &Condition) override;
    void ListTriggers(const QString &Container) override;
    void ListSequences(const QString &Schema) override;
    void ListEvents(const QString &Database) override;
    void ListUsers(const QString &Condition) override;

    // Analyze, check, repair and optimize leave the server's report open as the result.
    void AnalyzeTable(const QString &Container, const TStrArray &Tables) override;
    void CheckTable(const QString &Container, const TStrArray &Tables,
                    const QString &Option) override;
    void RepairTable(const QString &Container, const TStrArray &Tables,
                     const QString &Option) override;
    void OptimizeTable(const QString &Container, const TStrArray &Tables) override;
    void DisableAllKeys(const QString &Container, const TStrArray &Tables) override;
    void EnableAllKeys(const QString &Container, const TStrArray &Tables) override;

    void RenameDatabase(const QString &OldName, const QString &NewName) override;
    void RenameTable(const QString &Container, const QString &OldName,
                     const QString &NewName) override;
    // ALTER TABLE, as for tables, where the server takes it for views; else RENAME TABLE.
    void RenameView(const QString &Container, const QString &OldName,
                    const QString &NewName) override;
    void RenameProcedure(const QString &Container, const QString &OldName,
                         const QString &NewName) override;
    void RenameFunction(const QString &Container, const QString &OldName,
                        const QString &NewName) override;
    void RenameTrigger(const QString &Container, const QString &OldName,
                       const QString &NewName) override;
    void RenameEvent(const QString &Container, const QString &OldName,
                     const QString &NewName) override;
    // Names are user@host.
    void RenameUser(const QString &OldName, const QString &NewName) override;

    // Tables, views, routines, triggers, events and users (mysqlcopy.cpp). Each raises when
    // the object cannot be read or its script creates nothing. A copied user gets no password
    // and is created locked.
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
    void CopyTrigger(const QString &Container, const QString &Name, TMConnection *Target,
                     const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyEvent(const QString &Container, const QString &Name, TMConnection *Target,
                   const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyUser(const QString &Name, TMConnection *Target, const QString &NewName,
                  int Options) override;

private:
    int Version() const;
    void CopyRoutine(const QString &Container, const QString &Name, TMConnection *Target,
                     const QString &TargetContainer, const QString &NewName, bool IsFunction);
    // Opens a maintenance statement as a result set; ColumnDefs stay as they are.
    void OpenReport(const QString &Statement);
    void RenameRoutine(const QString &Container, const QString &OldName, const QString &NewName,
                       bool IsFunction);
    // MySQL 8: no mysql.proc; the routine is copied from INFORMATION_SCHEMA and the old one
    // dropped (mysqlroutinerename.cpp).
    void RenameRoutineByCopy(const QString &Container, const QString &OldName,
                             const QString &NewName, bool IsFunction);
};
