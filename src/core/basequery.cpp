/*
 * Makes the dialect object for a connection and supplies the do-nothing defaults that the dialects
 * override. CreateQuery picks the subclass from the connection's kind; callers then work through
 * the TBaseQuery pointer, and a call ends either in the dialect's override or in an empty body
 * here. An empty body returns normally, so the call itself does not tell whether the server was
 * asked. Dialects send their SQL through ExecuteStatement when no rows come back and through
 * OpenListing for catalogue queries. Both replace the one SQL text of the object and close its
 * rows, so a listing must be read before the same object runs something else.
 */
#include "core/basequery.h"

#include "core/mconnection.h"
#include "dbms/firebird/firebird.h"
#include "dbms/mysql/mysql.h"
#include "dbms/oracle/oracle.h"
#include "dbms/postgresql/postgresql.h"
#include "dbms/sqlite/sqlite.h"
#include "dbms/sqlserver/sqlserver.h"
#include "dbms/sybase/sybase.h"

// The caller owns the result. Each call makes a new object with its own rows, ColumnDefs and
// CopyRun, so code that needs an open listing while it runs other statements can take a second
// object for the same connection.
std::unique_ptr<TBaseQuery> CreateQuery(TMConnection *Connection)
{
    // The test comes before the switch because the kind is read through the pointer. Null comes
    // back only from here: an unknown kind still gives an object, so callers have just this one
    // case to check.
    if (!Connection)
        return nullptr;
    // The kind is read at creation and fixes the class for the object's life. A new server kind
    // needs its include above and a case here, otherwise its connections fall to the default
    // branch. Before "::" DatabaseKind is the scope of the kind constants, not the TBaseQuery
    // field of the same name.
    switch (Connection->DatabaseKind()) {
    case DatabaseKind::MySQL:
        return std::make_unique<TMySQL>(Connection);
    case DatabaseKind::PostgreSQL:
        return std::make_unique<TPostgreSQL>(Connection);
    case DatabaseKind::Oracle:
        return std::make_unique<TOracle>(Connection);
    case DatabaseKind::Sybase:
        return std::make_unique<TSybase>(Connection);
    case DatabaseKind::Firebird:
        return std::make_unique<TFirebird>(Connection);
    case DatabaseKind::SQLServer:
        return std::make_unique<TSQLServer>(Connection);
    case DatabaseKind::SQLite:
        return std::make_unique<TSQLite>(Connection);
    default:
        // An unlisted kind, say 9, gets the plain base object: its listings and renames do nothing
        // and CanCopy answers false, but the generic drops can still be sent.
        return std::make_unique<TBaseQuery>(Connection);
    }
}

// Runs before the body of a dialect's own constructor, so DatabaseKind is already set there and
// quoting by kind works.
TBaseQuery::TBaseQuery(TMConnection *Connection) : TMReadOnlyQuery(Connection)
{
    // Gives the layout a defined empty state, since it may be read before a first listing has
    // replaced it.
    ClearColumnDefs(ColumnDefs);
    // CreateQuery does not pass null, but direct construction may. The field then keeps the 0 of
    // its initializer.
    if (Connection)
        DatabaseKind = Connection->DatabaseKind();
}

// ColumnDefs is not touched: after this call it still describes the previous listing, although the
// rows of that listing are closed. If the server refuses the statement, the object stays closed
// with the refused text as its SQL.
void TBaseQuery::ExecuteStatement(const QString &Statement)
{
    // Closed before the text changes, so that rows of an earlier query do not stay open beside a
    // statement that did not produce them.
    Close();
    SetSQL(Statement);
    ExecSQL();
}

// Shared tail of the dialects' listing overrides. Rows and layout have to change together, because
// readers interpret the rows of this object by ColumnDefs; a listing that opened its query in
// another way would have to set both itself.
void TBaseQuery::OpenListing(const QString &Statement, const TMColumnDefs &Defs)
{
    Close();
    SetSQL(Statement);
    Reopen();
    // Comes last on purpose. If Reopen raises, this line is not reached; assigned earlier,
    // ColumnDefs would describe a listing that never opened.
    ColumnDefs = Defs;
}

// The base lists nothing: the object keeps its rows and layout.
void TBaseQuery::ListDatabases() {}
void TBaseQuery::ListSchemas(bool IncludeSystem, const QString &Condition) {}
void TBaseQuery::ListTables(const QString &Container) {}
void TBaseQuery::ListViews(const QString &Container) {}
void TBaseQuery::ListProcedures(const QString &Container, const QString &Condition) {}
void TBaseQuery::ListFunctions(const QString &Container, const QString &Condition) {}
// A dialect without packages ends here. After ListTables on the same object, ListPackages then
// leaves the table rows open and ColumnDefs with the table layout, so open rows alone do not prove
// that the requested listing ran.
void TBaseQuery::ListPackages(const QString &Schema) {}
void TBaseQuery::ListTriggers(const QString &Container) {}
void TBaseQuery::ListSequences(const QString &Schema) {}
void TBaseQuery::ListEvents(const QString &Database) {}
void TBaseQuery::ListDatabaseLinks(const QString &Schema) {}
void TBaseQuery::ListSynonyms(const QString &Schema) {}
void TBaseQuery::ListMaterializedViews(const QString &Schema) {}
void TBaseQuery::ListMaterializedViewLogs(const QString &Schema) {}
void TBaseQuery::ListDirectories(const QString &Schema) {}
void TBaseQuery::ListTablespaces() {}
void TBaseQuery::ListTypes(const QString &Schema, const QString &Condition, bool Flag) {}
void TBaseQuery::ListUsers(const QString &Condition) {}
void TBaseQuery::ListRoles() {}
void TBaseQuery::ListGroups(const QString &Condition) {}
void TBaseQuery::ListLanguages() {}
void TBaseQuery::ListConversions(const QString &Schema) {}
void TBaseQuery::ListDomains(const QString &Schema) {}
void TBaseQuery::ListExceptions(const QString &Container) {}
void TBaseQuery::ListXMLSchemas(const QString &Schema) {}
void TBaseQuery::ListAggregates(const QString &Schema) {}
void TBaseQuery::ListCasts() {}
void TBaseQuery::ListOperators(const QString &Schema) {}
void TBaseQuery::ListOperatorClasses(const QString &Schema) {}
// The access method is an argument of its own because PostgreSQL keeps operator families per index
// access method: one schema may hold the same family name for btree and for hash.
void TBaseQuery::ListOperatorFamilies(const QString &Schema, const QString &AccessMethod) {}
void TBaseQuery::ListRecycleBin(const QString &Schema) {}
void TBaseQuery::ListJavaSources(const QString &Schema) {}
void TBaseQuery::ListJavaClasses(const QString &Schema) {}
void TBaseQuery::ListJavaResources(const QString &Schema) {}

// Recycle bin: Oracle only.
void TBaseQuery::FlashbackTable(const QString &Schema, const QString &TableName,
                                const QString &RecycleBinName)
{
}
// ObjectType is needed beside the name because Oracle's PURGE statement says whether a table or an
// index is purged.
void TBaseQuery::PurgeRecycleBinObject(const QString &ObjectType, const QString &RecycleBinName) {}
void TBaseQuery::PurgeAllRecycleBin(bool AsDBA) {}

// Maintenance, copies, renames and compiles are the dialects'; RenameSavedQuery is with the
// base statements.
void TBaseQuery::AnalyzeTable(const QString &Container, const TStrArray &Tables) {}
// Takes several tables of one container, so an override may build one statement for the whole list
// or run one per table. Here the list is not read, and an empty one makes no difference.
void TBaseQuery::CheckTable(const QString &Container, const TStrArray &Tables,
                            const QString &Option)
{
}
void TBaseQuery::RepairTable(const QString &Container, const TStrArray &Tables,
                             const QString &Option)
{
}
void TBaseQuery::OptimizeTable(const QString &Container, const TStrArray &Tables) {}
void TBaseQuery::VacuumTable(const QString &Container, const TStrArray &Tables,
                             const QString &Option)
{
}
void TBaseQuery::ReindexTable(const QString &Container, const TStrArray &Tables,
                              const QString &Option)
{
}
// The database forms do not loop over the table forms: a dialect that overrides only AnalyzeTable
// still does nothing here.
void TBaseQuery::AnalyzeDatabase(const QString &Database) {}
void TBaseQuery::ReindexDatabase(const QString &Database) {}
void TBaseQuery::VacuumDatabase(const QString &Database) {}
void TBaseQuery::DisableTableLock(const QString &Container, const TStrArray &Tables) {}
void TBaseQuery::EnableTableLock(const QString &Container, const TStrArray &Tables) {}
// Disable and enable are separate slots and should be overridden in pairs. With only the disabling
// half overridden, the enabling call would end in an empty body and return normally while the keys
// stay off.
void TBaseQuery::DisableAllKeys(const QString &Container, const TStrArray &Tables) {}
void TBaseQuery::EnableAllKeys(const QString &Container, const TStrArray &Tables) {}
void TBaseQuery::DisableAllTriggers(const QString &Container, const TStrArray &Tables) {}
void TBaseQuery::EnableAllTriggers(const QString &Container, const TStrArray &Tables) {}
void TBaseQuery::DisableAllConstraints(const QString &Container, const TStrArray &Tables) {}
void TBaseQuery::EnableAllConstraints(const QString &Container, const TStrArray &Tables) {}

// Has to agree with the Copy overrides. A dialect that overrides CopyTable but not this function
// is still reported as unable to copy tables; one that answers true without the override makes the
// copy end silently in an empty body.
bool TBaseQuery::CanCopy(TItemType ObjectKind) const
{
    return false;
}

// Not const, unlike CanCopy, so an override may use this object to query the catalogue. It should
// answer true only when the copy of another object in CopyRun really creates this one, since the
// run then leaves it out.
bool TBaseQuery::CopiedWithRun(TItemType, const QString &, const QString &)
{
    // False keeps the object in the run, to be copied by its own call.
    return false;
}

// This object is the source side and Target the receiving connection. Objects that live in a
// container take a source and a target container, so a copy can move between schemas; the empty
// body reads none of the arguments, and a null Target does no harm.
void TBaseQuery::CopyTable(const QString &Container, const QString &Name, TMConnection *Target,
                           const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyView(const QString &Container, const QString &Name, TMConnection *Target,
                          const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyProcedure(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyFunction(const QString &Container, const QString &Name, TMConnection *Target,
                              const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyPackage(const QString &Container, const QString &Name, TMConnection *Target,
                             const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyTrigger(const QString &Container, const QString &Name, TMConnection *Target,
                             const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopySequence(const QString &Container, const QString &Name, TMConnection *Target,
                              const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyEvent(const QString &Container, const QString &Name, TMConnection *Target,
                           const QString &TargetContainer, const QString &NewName, int Options)
{
}
// The database is itself the container, so only names are passed. The base does not break the job
// down into CopyTable, CopyView and the like; a dialect that supports it has to do the whole work.
void TBaseQuery::CopyDatabase(const QString &Name, TMConnection *Target, const QString &NewName,
                              int Options)
{
}
void TBaseQuery::CopySchema(const QString &Name, TMConnection *Target, const QString &NewName,
                            int Options)
{
}
void TBaseQuery::CopyDatabaseLink(const QString &Container, const QString &Name,
                                  TMConnection *Target, const QString &TargetContainer,
                                  const QString &NewName, int Options)
{
}
void TBaseQuery::CopySynonym(const QString &Container, const QString &Name, TMConnection *Target,
                             const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyMaterializedView(const QString &Container, const QString &Name,
                                      TMConnection *Target, const QString &TargetContainer,
                                      const QString &NewName, int Options)
{
}
void TBaseQuery::CopyMaterializedViewLog(const QString &Container, const QString &Name,
                                         TMConnection *Target, const QString &TargetContainer,
                                         const QString &NewName, int Options)
{
}
void TBaseQuery::CopyDirectory(const QString &Name, TMConnection *Target, const QString &NewName,
                               int Options)
{
}
void TBaseQuery::CopyTablespace(const QString &Name, TMConnection *Target, const QString &NewName,
                                int Options)
{
}
void TBaseQuery::CopyType(const QString &Container, const QString &Name, TMConnection *Target,
                          const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyUser(const QString &Name, TMConnection *Target, const QString &NewName,
                          int Options)
{
}
// Groups have a copy slot of their own, whereas DropRole and RenameRole serve both roles and
// groups.
void TBaseQuery::CopyGroup(const QString &Name, TMConnection *Target, const QString &NewName,
                           int Options)
{
}
void TBaseQuery::CopyRole(const QString &Name, TMConnection *Target, const QString &NewName,
                          int Options)
{
}
void TBaseQuery::CopyLanguage(const QString &Name, TMConnection *Target, const QString &NewName,
                              int Options)
{
}
void TBaseQuery::CopyConversion(const QString &Container, const QString &Name, TMConnection *Target,
                                const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyDomain(const QString &Container, const QString &Name, TMConnection *Target,
                            const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyException(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyXMLSchema(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyAggregate(const QString &Container, const QString &Name, TMConnection *Target,
                               const QString &TargetContainer, const QString &NewName, int Options)
{
}
// No NewName and no containers: a cast is identified by its source and target types and belongs to
// no schema, so a copy cannot be renamed or placed elsewhere.
void TBaseQuery::CopyCast(const QString &Name, TMConnection *Target, int Options) {}
void TBaseQuery::CopyOperator(const QString &Container, const QString &Name, TMConnection *Target,
                              const QString &TargetContainer, const QString &NewName, int Options)
{
}
void TBaseQuery::CopyOperatorClass(const QString &Container, const QString &Name,
                                   TMConnection *Target, const QString &TargetContainer,
                                   const QString &NewName, int Options)
{
}
void TBaseQuery::CopyOperatorFamily(const QString &Container, const QString &Name,
                                    TMConnection *Target, const QString &TargetContainer,
                                    const QString &NewName, int Options)
{
}

// The class has no counterpart of CanCopy for renames. After a call that ends here the object
// still has its old name, so callers should not take the return as proof of the new one.
void TBaseQuery::RenameDatabase(const QString &OldName, const QString &NewName) {}
void TBaseQuery::RenameSchema(const QString &OldName, const QString &NewName) {}
// One Container serves both names: a rename stays within its schema or database and cannot move
// the object.
void TBaseQuery::RenameTable(const QString &Container, const QString &OldName,
                             const QString &NewName)
{
}
void TBaseQuery::RenameView(const QString &Container, const QString &OldName,
                            const QString &NewName)
{
}
void TBaseQuery::RenameProcedure(const QString &Container, const QString &OldName,
                                 const QString &NewName)
{
}
// PostgreSQL allows functions of one name that differ in their arguments, so the bare name may not
// identify one. QuotedNameWithArguments deals with a name that carries its argument list.
void TBaseQuery::RenameFunction(const QString &Container, const QString &OldName,
                                const QString &NewName)
{
}
void TBaseQuery::RenamePackage(const QString &Container, const QString &OldName,
                               const QString &NewName)
{
}
// The table is not among the arguments, yet PostgreSQL's rename statement needs it; TriggerTable
// finds it from schema and trigger name.
void TBaseQuery::RenameTrigger(const QString &Container, const QString &OldName,
                               const QString &NewName)
{
}
void TBaseQuery::RenameEvent(const QString &Container, const QString &OldName,
                             const QString &NewName)
{
}
void TBaseQuery::RenameTablespace(const QString &OldName, const QString &NewName) {}
void TBaseQuery::RenameLanguage(const QString &OldName, const QString &NewName) {}
void TBaseQuery::RenameSequence(const QString &Container, const QString &OldName,
                                const QString &NewName)
{
}
void TBaseQuery::RenameDatabaseLink(const QString &Container, const QString &OldName,
                                    const QString &NewName)
{
}
void TBaseQuery::RenameSynonym(const QString &Container, const QString &OldName,
                               const QString &NewName)
{
}
void TBaseQuery::RenameXMLSchema(const QString &Container, const QString &OldName,
                                 const QString &NewName)
{
}
void TBaseQuery::RenameAggregate(const QString &Container, const QString &OldName,
                                 const QString &NewName)
{
}
void TBaseQuery::RenameConversion(const QString &Container, const QString &OldName,
                                  const QString &NewName)
{
}
void TBaseQuery::RenameDomain(const QString &Container, const QString &OldName,
                              const QString &NewName)
{
}
void TBaseQuery::RenameException(const QString &Container, const QString &OldName,
                                 const QString &NewName)
{
}
void TBaseQuery::RenameType(const QString &Container, const QString &OldName,
                            const QString &NewName)
{
}
void TBaseQuery::RenameOperator(const QString &Container, const QString &OldName,
                                const QString &NewName)
{
}
// Operator classes can be renamed through this slot; operator families have list, drop and copy
// slots but no rename.
void TBaseQuery::RenameOperatorClass(const QString &Container, const QString &OldName,
                                     const QString &NewName)
{
}
void TBaseQuery::RenameDirectory(const QString &OldName, const QString &NewName) {}
void TBaseQuery::RenameUser(const QString &OldName, const QString &NewName) {}
void TBaseQuery::RenameRole(const QString &OldName, const QString &NewName) {}

// No Debug argument here or for materialized views: Oracle's DEBUG clause belongs to compiling
// PL/SQL units.
void TBaseQuery::CompileView(const QString &Schema, const QString &Name) {}
void TBaseQuery::CompileProcedure(const QString &Schema, const QString &Name, bool Debug) {}
void TBaseQuery::CompileFunction(const QString &Schema, const QString &Name, bool Debug) {}
// Part lets the body be compiled alone. In Oracle, recompiling the header can invalidate objects
// that depend on the package, while compiling only the body does not.
void TBaseQuery::CompilePackage(const QString &Schema, const QString &Name, bool Debug,
                                const QString &Part)
{
}
void TBaseQuery::CompileType(const QString &Schema, const QString &Name, bool Debug,
                             const QString &Part)
{
}
void TBaseQuery::CompileMaterializedView(const QString &Schema, const QString &Name) {}
// One slot serves Java sources and classes, so Kind must be passed for the statement to name the
// right one. Resolver is for Oracle's resolver clause, which says in which schemas referenced Java
// names are looked up.
void TBaseQuery::CompileJava(const QString &Schema, const QString &Name, TItemType Kind,
                             const QString &Resolver)
{
}
