#pragma once

// The dialect object of a connection: every server-specific catalogue operation goes through
// it. The base lists, maintains, copies, renames and compiles nothing; it drops objects and
// empties and truncates tables with generic statements. One subclass per server kind
// (src/dbms/<kind>) overrides what its server supports.
//
// Conventions of every operation:
// - Names is an object's qualified name as parts, outermost first; empty parts drop out when
//   the parts are quoted and joined (QuoteQualifiedName for the connection's kind).
// - Container is the database (MySQL, SQLite), the schema (PostgreSQL, Oracle, Sybase, SQL
//   Server) or empty (Firebird). Schema or Database arguments take that one only.
// - Condition is extra SQL the dialect adds to its catalogue query's restriction; empty adds
//   nothing.
// - Statements are built as text with the helpers of core/sqltext.h; nothing is bound.
// - Server errors reach the caller unchanged.
//
// A listing override, the contract its callers rely on: call the inherited operation, then
// OpenListing with the catalogue query (forms chosen by ServerVersionNumber) and the
// listing's layout (core/columndefs.h): Close, SQL text, Reopen, ColumnDefs replaced. The
// object is then open on the first row; the first column is the object's name. A failing
// catalogue query leaves the object closed and ColumnDefs as the previous listing left it.

#include "core/columndefs.h"
#include "core/mquery.h"
#include "core/sharedtypes.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class TMConnection;

class TBaseQuery : public TMReadOnlyQuery
{
public:
    // Bound to the connection (none allowed), DatabaseKind copied from it, ColumnDefs empty.
    explicit TBaseQuery(TMConnection *Connection);

    // The connection's kind at creation, 0 without one; every quoting call passes it.
    TDatabaseKind DatabaseKind = 0;
    // The objects-list layout of the last listing run in this object.
    TMColumnDefs ColumnDefs;

    // Closes the object, makes Statement its whole SQL text and executes it (no result set).
    void ExecuteStatement(const QString &Statement);

    // Listings (slots 1 to 34). The base runs nothing and leaves the object as it was.
    virtual void ListDatabases();
    virtual void ListSchemas(bool IncludeSystem, const QString &Condition);
    virtual void ListTables(const QString &Container);
    virtual void ListViews(const QString &Container);
    virtual void ListProcedures(const QString &Container, const QString &Condition);
    virtual void ListFunctions(const QString &Container, const QString &Condition);
    virtual void ListPackages(const QString &Schema);
    virtual void ListTriggers(const QString &Container);
    virtual void ListSequences(const QString &Schema);
    virtual void ListEvents(const QString &Database);
    virtual void ListDatabaseLinks(const QString &Schema);
    virtual void ListSynonyms(const QString &Schema);
    virtual void ListMaterializedViews(const QString &Schema);
    virtual void ListMaterializedViewLogs(const QString &Schema);
    virtual void ListDirectories(const QString &Schema);
    virtual void ListTablespaces();
    // Flag is passed true by the tree and read by no dialect.
    virtual void ListTypes(const QString &Schema, const QString &Condition, bool Flag);
    virtual void ListUsers(const QString &Condition);
    virtual void ListRoles();
    virtual void ListGroups(const QString &Condition);
    virtual void ListLanguages();
    virtual void ListConversions(const QString &Schema);
    virtual void ListDomains(const QString &Schema);
    virtual void ListExceptions(const QString &Container);
    virtual void ListXMLSchemas(const QString &Schema);
    virtual void ListAggregates(const QString &Schema);
    virtual void ListCasts();
    virtual void ListOperators(const QString &Schema);
    virtual void ListOperatorClasses(const QString &Schema);
    virtual void ListOperatorFamilies(const QString &Schema, const QString &AccessMethod);
    virtual void ListRecycleBin(const QString &Schema);
    virtual void ListJavaSources(const QString &Schema);
    virtual void ListJavaClasses(const QString &Schema);
    virtual void ListJavaResources(const QString &Schema);

    // Drops (32 slots). Each runs one generic statement through ExecuteStatement. Routine,
    // aggregate and operator-family names may end with their argument list in parentheses, as
    // the tree shows them; it is put after the quoted name.
    virtual void DropTable(const TStrArray &Names);
    virtual void DropView(const TStrArray &Names);
    virtual void DropProcedure(const TStrArray &Names);
    virtual void DropFunction(const TStrArray &Names);
    virtual void DropPackage(const TStrArray &Names);
    // PostgreSQL names a trigger with its table: the table is looked up in the catalogue.
    virtual void DropTrigger(const TStrArray &Names);
    virtual void DropSequence(const TStrArray &Names);
    virtual void DropEvent(const TStrArray &Names);
    virtual void DropDatabase(const QString &Name);
    virtual void DropSchema(const QString &Name);
    virtual void DropDatabaseLink(const QString &Name, bool IsPublic);
    // A synonym of the schema PUBLIC (any case) is dropped with the PUBLIC form.
    virtual void DropSynonym(const TStrArray &Names);
    virtual void DropMaterializedView(const TStrArray &Names);
    // Names is the log's table within its schema; the log's master table is looked up.
    virtual void DropMaterializedViewLog(const TStrArray &Names);
    virtual void DropDirectory(const QString &Name);
    virtual void DropTablespace(const QString &Name);
    virtual void DropType(const TStrArray &Names);
    // MySQL: Name is user@host.
    virtual void DropUser(const QString &Name);
    // Also for groups.
    virtual void DropRole(const QString &Name);
    virtual void DropLanguage(const QString &Name);
    virtual void DropConversion(const TStrArray &Names);
    virtual void DropDomain(const TStrArray &Names);
    virtual void DropException(const TStrArray &Names);
    virtual void DropXMLSchema(const QString &SchemaURL);
    virtual void DropAggregate(const TStrArray &Names);
    // Name is "source->target" as the PostgreSQL listing shows a cast.
    virtual void DropCast(const QString &Name);
    // The last part is "op(left,right)" as the PostgreSQL listing shows it; put unquoted.
    virtual void DropOperator(const TStrArray &Names);
    // The last part is "name(access method)" as the PostgreSQL listing shows it.
    virtual void DropOperatorClass(const TStrArray &Names);
    virtual void DropOperatorFamily(const TStrArray &Names);
    virtual void DropJavaSource(const TStrArray &Names);
    virtual void DropJavaClass(const TStrArray &Names);
    virtual void DropJavaResource(const TStrArray &Names);

    // Recycle bin (Oracle); nothing in the base. FlashbackTable restores the dropped table
    // that RecycleBinName names (its name in the recycle bin), TableName being its original.
    virtual void FlashbackTable(const QString &Schema, const QString &TableName,
                                const QString &RecycleBinName);
    virtual void PurgeRecycleBinObject(const QString &ObjectType, const QString &RecycleBinName);
    virtual void PurgeAllRecycleBin(bool AsDBA);

    // "DELETE FROM" and "TRUNCATE TABLE" with the quoted name.
    virtual void EmptyTable(const TStrArray &Names);
    virtual void TruncateTable(const TStrArray &Names);

    // Maintenance (17 slots); nothing in the base. Tables are plain names within Container;
    // Option holds option words.
    virtual void AnalyzeTable(const QString &Container, const TStrArray &Tables);
    virtual void CheckTable(const QString &Container, const TStrArray &Tables,
                            const QString &Option);
    virtual void RepairTable(const QString &Container, const TStrArray &Tables,
                             const QString &Option);
    virtual void OptimizeTable(const QString &Container, const TStrArray &Tables);
    virtual void VacuumTable(const QString &Container, const TStrArray &Tables,
                             const QString &Option);
    virtual void ReindexTable(const QString &Container, const TStrArray &Tables,
                              const QString &Option);
    virtual void AnalyzeDatabase(const QString &Database);
    virtual void ReindexDatabase(const QString &Database);
    virtual void VacuumDatabase(const QString &Database);
    virtual void DisableTableLock(const QString &Container, const TStrArray &Tables);
    virtual void EnableTableLock(const QString &Container, const TStrArray &Tables);
    virtual void DisableAllKeys(const QString &Container, const TStrArray &Tables);
    virtual void EnableAllKeys(const QString &Container, const TStrArray &Tables);
    virtual void DisableAllTriggers(const QString &Container, const TStrArray &Tables);
    virtual void EnableAllTriggers(const QString &Container, const TStrArray &Tables);
    virtual void DisableAllConstraints(const QString &Container, const TStrArray &Tables);
    virtual void EnableAllConstraints(const QString &Container, const TStrArray &Tables);

    // Whether this dialect has a copy operation for objects of the kind; none in the base.
    // Callers tell the user that copying such objects is not available instead of calling a
    // copy that does nothing.
    virtual bool CanCopy(TItemType ObjectKind) const;

    // One object of a copy run.
    struct TCopyRunObject {
        TItemType ItemType = 0;
        QString Container;
        QString Name;
    };
    // The objects the copy run takes from this connection, so that a copy knows what is
    // copied with it; empty outside a run.
    QVector<TCopyRunObject> CopyRun;
    // The object is made by the copy of another object of CopyRun (a partition with its
    // partitioned table, the sequence of a serial column with its table): the run leaves it
    // out. False in the base.
    virtual bool CopiedWithRun(TItemType ObjectKind, const QString &Container, const QString &Name);

    // Copies (30 slots); nothing in the base. A copy re-creates the object of this connection
    // on Target (null: nothing) in TargetContainer under NewName, as one script; an object
    // that does not load is skipped. Options is passed by the copy feature and read by none.
    virtual void CopyTable(const QString &Container, const QString &Name, TMConnection *Target,
                           const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyView(const QString &Container, const QString &Name, TMConnection *Target,
                          const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyProcedure(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyFunction(const QString &Container, const QString &Name, TMConnection *Target,
                              const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyPackage(const QString &Container, const QString &Name, TMConnection *Target,
                             const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyTrigger(const QString &Container, const QString &Name, TMConnection *Target,
                             const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopySequence(const QString &Container, const QString &Name, TMConnection *Target,
                              const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyEvent(const QString &Container, const QString &Name, TMConnection *Target,
                           const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyDatabase(const QString &Name, TMConnection *Target, const QString &NewName,
                              int Options);
    virtual void CopySchema(const QString &Name, TMConnection *Target, const QString &NewName,
                            int Options);
    virtual void CopyDatabaseLink(const QString &Container, const QString &Name,
                                  TMConnection *Target, const QString &TargetContainer,
                                  const QString &NewName, int Options);
    virtual void CopySynonym(const QString &Container, const QString &Name, TMConnection *Target,
                             const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyMaterializedView(const QString &Container, const QString &Name,
                                      TMConnection *Target, const QString &TargetContainer,
                                      const QString &NewName, int Options);
    virtual void CopyMaterializedViewLog(const QString &Container, const QString &Name,
                                         TMConnection *Target, const QString &TargetContainer,
                                         const QString &NewName, int Options);
    virtual void CopyDirectory(const QString &Name, TMConnection *Target, const QString &NewName,
                               int Options);
    virtual void CopyTablespace(const QString &Name, TMConnection *Target, const QString &NewName,
                                int Options);
    virtual void CopyType(const QString &Container, const QString &Name, TMConnection *Target,
                          const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyUser(const QString &Name, TMConnection *Target, const QString &NewName,
                          int Options);
    virtual void CopyGroup(const QString &Name, TMConnection *Target, const QString &NewName,
                           int Options);
    virtual void CopyRole(const QString &Name, TMConnection *Target, const QString &NewName,
                          int Options);
    virtual void CopyLanguage(const QString &Name, TMConnection *Target, const QString &NewName,
                              int Options);
    virtual void CopyConversion(const QString &Container, const QString &Name, TMConnection *Target,
                                const QString &TargetContainer, const QString &NewName,
                                int Options);
    virtual void CopyDomain(const QString &Container, const QString &Name, TMConnection *Target,
                            const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyException(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyXMLSchema(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyAggregate(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyCast(const QString &Name, TMConnection *Target, int Options);
    virtual void CopyOperator(const QString &Container, const QString &Name, TMConnection *Target,
                              const QString &TargetContainer, const QString &NewName, int Options);
    virtual void CopyOperatorClass(const QString &Container, const QString &Name,
                                   TMConnection *Target, const QString &TargetContainer,
                                   const QString &NewName, int Options);
    virtual void CopyOperatorFamily(const QString &Container, const QString &Name,
                                    TMConnection *Target, const QString &TargetContainer,
                                    const QString &NewName, int Options);

    // Renames (26 slots); nothing in the base but RenameSavedQuery. A dialect runs its
    // server's rename statement with ExecuteStatement, or, where the server has none, uses
    // RenameByCopy below.
    virtual void RenameDatabase(const QString &OldName, const QString &NewName);
    virtual void RenameSchema(const QString &OldName, const QString &NewName);
    virtual void RenameTable(const QString &Container, const QString &OldName,
                             const QString &NewName);
    virtual void RenameView(const QString &Container, const QString &OldName,
                            const QString &NewName);
    virtual void RenameProcedure(const QString &Container, const QString &OldName,
                                 const QString &NewName);
    virtual void RenameFunction(const QString &Container, const QString &OldName,
                                const QString &NewName);
    virtual void RenamePackage(const QString &Container, const QString &OldName,
                               const QString &NewName);
    virtual void RenameTrigger(const QString &Container, const QString &OldName,
                               const QString &NewName);
    virtual void RenameEvent(const QString &Container, const QString &OldName,
                             const QString &NewName);
    // Renames a saved query of the list Path (connection, database, schema; missing parts
    // are empty) in the query store; nothing is sent to the server.
    virtual void RenameSavedQuery(const TStrArray &Path, const QString &OldName,
                                  const QString &NewName);
    virtual void RenameTablespace(const QString &OldName, const QString &NewName);
    virtual void RenameLanguage(const QString &OldName, const QString &NewName);
    virtual void RenameSequence(const QString &Container, const QString &OldName,
                                const QString &NewName);
    virtual void RenameDatabaseLink(const QString &Container, const QString &OldName,
                                    const QString &NewName);
    virtual void RenameSynonym(const QString &Container, const QString &OldName,
                               const QString &NewName);
    virtual void RenameXMLSchema(const QString &Container, const QString &OldName,
                                 const QString &NewName);
    virtual void RenameAggregate(const QString &Container, const QString &OldName,
                                 const QString &NewName);
    virtual void RenameConversion(const QString &Container, const QString &OldName,
                                  const QString &NewName);
    virtual void RenameDomain(const QString &Container, const QString &OldName,
                              const QString &NewName);
    virtual void RenameException(const QString &Container, const QString &OldName,
                                 const QString &NewName);
    virtual void RenameType(const QString &Container, const QString &OldName,
                            const QString &NewName);
    virtual void RenameOperator(const QString &Container, const QString &OldName,
                                const QString &NewName);
    virtual void RenameOperatorClass(const QString &Container, const QString &OldName,
                                     const QString &NewName);
    virtual void RenameDirectory(const QString &OldName, const QString &NewName);
    virtual void RenameUser(const QString &OldName, const QString &NewName);
    // Also for groups.
    virtual void RenameRole(const QString &OldName, const QString &NewName);

    // Oracle compiles; nothing in the base. The package or type piece to compile is Oracle's
    // keyword for its header or "BODY", or empty for both; Kind is the node kind (48 Java
    // source, 50 Java class).
    virtual void CompileView(const QString &Schema, const QString &Name);
    virtual void CompileProcedure(const QString &Schema, const QString &Name, bool Debug);
    virtual void CompileFunction(const QString &Schema, const QString &Name, bool Debug);
    virtual void CompilePackage(const QString &Schema, const QString &Name, bool Debug,
                                const QString &Part);
    virtual void CompileType(const QString &Schema, const QString &Name, bool Debug,
                             const QString &Part);
    virtual void CompileMaterializedView(const QString &Schema, const QString &Name);
    virtual void CompileJava(const QString &Schema, const QString &Name, TItemType Kind,
                             const QString &Resolver);

protected:
    // Steps 2 to 5 of a listing: Close, Statement as the SQL text, Reopen, then Defs as
    // ColumnDefs. When the query fails the object stays closed and ColumnDefs unchanged.
    void OpenListing(const QString &Statement, const TMColumnDefs &Defs);

    // q(Names) for this object's kind.
    QString QuotedName(const TStrArray &Names) const;
    QString QuotedName(const QString &Name) const;
    // The quoted name with a trailing "(...)" of its last part put after the closing quote.
    QString QuotedNameWithArguments(const TStrArray &Names) const;

    // Rename where the server has no statement for it: Copy makes the object under the new
    // name on this connection, NewExists asks the catalogue whether it is there, DropOld drops
    // the old object. The old object is dropped only when the new one did not exist before
    // the copy and exists after it; otherwise an Exception is raised and the old one stays.
    void RenameByCopy(const QString &OldName, const QString &NewName,
                      const std::function<void()> &Copy, const std::function<bool()> &NewExists,
                      const std::function<void()> &DropOld);

    // The table of the PostgreSQL trigger Names (schema, trigger as the tree names it, see
    // PostgreSQLListings::TriggersSQL); raises when no table or several tables of the schema
    // have such a trigger. Trigger, when given, takes the trigger's own name.
    QString TriggerTable(const TStrArray &Names, QString *Trigger = nullptr);

private:
    QString MaterializedViewLogMaster(const TStrArray &Names);
};

// The dialect object for the connection's server kind: 1 TMySQL, 2 TPostgreSQL, 3 TOracle,
// 4 TSybase, 5 TFirebird, 6 TSQLServer, 7 TSQLite, any other TBaseQuery. Null without a
// connection.
std::unique_ptr<TBaseQuery> CreateQuery(TMConnection *Connection);
