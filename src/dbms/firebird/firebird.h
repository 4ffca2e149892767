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

    // Copies load the object with its designer's loader and run the create script on Target.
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
    void CopySequence(const QString &Container, const QString &Name, TMConnection *Target,
                      const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyDomain(const QString &Container, const QString &Name, TMConnection *Target,
                    const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyException(const QString &Container, const QString &Name, TMConnection *Target,
                       const QString &TargetContainer, const QString &NewName,
                       int Options) override;
    void CopyRole(const QString &Name, TMConnection *Target, const QString &NewName,
                  int Options) override;

    // Firebird cannot rename a table: refused with a message, the table keeps its name.
    void RenameTable(const QString &Container, const QString &OldName,
                     const QString &NewName) override;
    // The others create the object under the new name and drop the old one in one transaction.
    void RenameView(const QString &Container, const QString &OldName,
                    const QString &NewName) override;
    void RenameProcedure(const QString &Container, const QString &OldName,
                         const QString &NewName) override;
    void RenameFunction(const QString &Container, const QString &OldName,
                        const QString &NewName) override;
    void RenameTrigger(const QString &Container, const QString &OldName,
                       const QString &NewName) override;
    void RenameSequence(const QString &Container, const QString &OldName,
                        const QString &NewName) override;
    void RenameDomain(const QString &Container, const QString &OldName,
                      const QString &NewName) override;
    void RenameException(const QString &Container, const QString &OldName,
                         const QString &NewName) override;
    void RenameRole(const QString &OldName, const QString &NewName) override;

private:
    int Version() const;
    // Whether the catalogue holds an object of Kind ("VIEW", "PROCEDURE", ...) named Name.
    bool ObjectExists(const QString &Kind, const QString &Name);
    // Runs Script (the object's create script under NewName) followed by DropOld as one
    // transaction, after making sure NewName is free; the old object goes only with the new
    // one made.
    void RenameInOneUnit(const QString &Kind, const QString &OldName, const QString &NewName,
                         QStringList Script, const QString &DropOld, const QString &Delimiter);
};
