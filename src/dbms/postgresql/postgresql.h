/*
 * Declares the PostgreSQL form of the TBaseQuery operations: listings, table maintenance, copies
 * to another connection and renames, along with the answers a copy run needs to order its objects.
 * Listings and maintenance start with the base method and work on the query object itself, so a
 * caller should finish with one result before asking for the next. The server version, read from
 * the connection, selects the query text where servers differ. The one data member added here
 * keeps table parents by schema for the copy order.
 */
#pragma once

#include "core/basequery.h"
#include "core/copysupport.h"

#include <QHash>

// The dialect of PostgreSQL connections (server kind 2); the operations its server supports
// override those of TBaseQuery. The listings' catalogue queries are in postgresqllistings.h.
class TPostgreSQL : public TBaseQuery, public TCopyRunCompanions
{
public:
    // The pointer is handed to TBaseQuery and not kept here a second time; the methods get it back
    // through Connection(), also to learn the server version.
    explicit TPostgreSQL(TMConnection *Connection);

    // Both the query and the columns depend on the server version, as they do for ListTables and
    // ListTablespaces. Code that reads the result should not count on one fixed set of columns.
    void ListDatabases() override;
    // IncludeSystem and Condition shape the query only; the columns are the same for each
    // combination.
    void ListSchemas(bool IncludeSystem, const QString &Condition) override;
    void ListTables(const QString &Schema) override;
    void ListViews(const QString &Schema) override;
    void ListFunctions(const QString &Schema, const QString &Condition) override;
    void ListTriggers(const QString &Schema) override;
    void ListSequences(const QString &Schema) override;
    void ListTablespaces() override;
    // Flag is passed to the base method only. The query is built from Schema and Condition, so the
    // rows do not depend on it here.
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
    // AccessMethod goes into the query next to Schema, as operator families of different access
    // methods may share a name within one schema.
    void ListOperatorFamilies(const QString &Schema, const QString &AccessMethod) override;

    // Maintenance of the tables of schema Container.
    void AnalyzeTable(const QString &Container, const TStrArray &Tables) override;
    // The tables go to the server as one text, unlike ReindexTable, which runs a list of
    // statements. Option is passed on to the statement builder.
    void VacuumTable(const QString &Container, const TStrArray &Tables,
                     const QString &Option) override;
    // Statements run one by one, so an error can leave the first tables reindexed and the rest
    // not.
    void ReindexTable(const QString &Container, const TStrArray &Tables,
                      const QString &Option) override;
    // Does the opposite of EnableAllTriggers with the same builder. The statements go through
    // ExecuteStatement, not through this object's own SQL as the other maintenance methods do.
    void DisableAllTriggers(const QString &Container, const TStrArray &Tables) override;
    void EnableAllTriggers(const QString &Container, const TStrArray &Tables) override;

    // Copies (postgresqlcopy.cpp): the kinds registered in PostgreSQLCopyKinds().
    bool CanCopy(TItemType ObjectKind) const override;
    // A partition whose partitioned table, and a serial's or identity's sequence whose table,
    // the run copies.
    bool CopiedWithRun(const TCopyRun &Run, TItemType ObjectKind, const QString &Container,
                       const QString &Name) override;
    // The parents of an inheriting table or a partition.
    QList<QStringList> MadeAfter(TItemType ObjectKind, const QString &Container,
                                 const QString &Name) override;
    // Container and Name give the source; Target, TargetContainer and NewName give the
    // destination. The copies below keep this order, and those of objects outside a schema leave
    // out the two containers.
    void CopyTable(const QString &Container, const QString &Name, TMConnection *Target,
                   const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyView(const QString &Container, const QString &Name, TMConnection *Target,
                  const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyFunction(const QString &Container, const QString &Name, TMConnection *Target,
                      const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyTrigger(const QString &Container, const QString &Name, TMConnection *Target,
                     const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopySequence(const QString &Container, const QString &Name, TMConnection *Target,
                      const QString &TargetContainer, const QString &NewName, int Options) override;
    // A tablespace belongs to the whole server, as users, groups and roles do, so there is no
    // schema to name on either side.
    void CopyTablespace(const QString &Name, TMConnection *Target, const QString &NewName,
                        int Options) override;
    void CopyType(const QString &Container, const QString &Name, TMConnection *Target,
                  const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyUser(const QString &Name, TMConnection *Target, const QString &NewName,
                  int Options) override;
    void CopyGroup(const QString &Name, TMConnection *Target, const QString &NewName,
                   int Options) override;
    void CopyRole(const QString &Name, TMConnection *Target, const QString &NewName,
                  int Options) override;
    // A language belongs to a database but to no schema, hence no containers.
    void CopyLanguage(const QString &Name, TMConnection *Target, const QString &NewName,
                      int Options) override;
    void CopyConversion(const QString &Container, const QString &Name, TMConnection *Target,
                        const QString &TargetContainer, const QString &NewName,
                        int Options) override;
    void CopyDomain(const QString &Container, const QString &Name, TMConnection *Target,
                    const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyAggregate(const QString &Container, const QString &Name, TMConnection *Target,
                       const QString &TargetContainer, const QString &NewName,
                       int Options) override;
    // There is no NewName: PostgreSQL identifies a cast by its source and target types, so it has
    // no name of its own to change.
    void CopyCast(const QString &Name, TMConnection *Target, int Options) override;
    void CopyOperator(const QString &Container, const QString &Name, TMConnection *Target,
                      const QString &TargetContainer, const QString &NewName, int Options) override;
    void CopyOperatorClass(const QString &Container, const QString &Name, TMConnection *Target,
                           const QString &TargetContainer, const QString &NewName,
                           int Options) override;

    // Renames (postgresqlrename.cpp). Routine argument lists, a trigger's table and an
    // operator class's access method are read from the catalogue.
    void RenameDatabase(const QString &OldName, const QString &NewName) override;
    void RenameSchema(const QString &OldName, const QString &NewName) override;
    void RenameTablespace(const QString &OldName, const QString &NewName) override;
    void RenameLanguage(const QString &OldName, const QString &NewName) override;
    void RenameRole(const QString &OldName, const QString &NewName) override;
    // A user is a role that can log in.
    void RenameUser(const QString &OldName, const QString &NewName) override;
    // A single Container serves both names, since a rename in PostgreSQL leaves the object in its
    // schema. This holds for the renames below too.
    void RenameTable(const QString &Container, const QString &OldName,
                     const QString &NewName) override;
    void RenameView(const QString &Container, const QString &OldName,
                    const QString &NewName) override;
    // PostgreSQL lets functions of one schema share a name when their arguments differ, so the
    // argument list is needed to say which one is meant.
    void RenameFunction(const QString &Container, const QString &OldName,
                        const QString &NewName) override;
    // A trigger name is unique only within its table, and ALTER TRIGGER has to name that table.
    void RenameTrigger(const QString &Container, const QString &OldName,
                       const QString &NewName) override;
    void RenameSequence(const QString &Container, const QString &OldName,
                        const QString &NewName) override;
    void RenameAggregate(const QString &Container, const QString &OldName,
                         const QString &NewName) override;
    void RenameConversion(const QString &Container, const QString &OldName,
                          const QString &NewName) override;
    void RenameDomain(const QString &Container, const QString &OldName,
                      const QString &NewName) override;
    void RenameType(const QString &Container, const QString &OldName,
                    const QString &NewName) override;
    // PostgreSQL has no rename of an operator: raises.
    void RenameOperator(const QString &Container, const QString &OldName,
                        const QString &NewName) override;
    // Operator classes of one schema may share a name when their access methods differ, so the
    // statement must give the method as well.
    void RenameOperatorClass(const QString &Container, const QString &OldName,
                             const QString &NewName) override;

private:
    // Needs a connection. The result is meant for comparison by size, a higher number being a
    // later server.
    int VersionNumber() const;
    // The copy registered for Kind, when there is a target and an entry.
    void CopyObject(TItemType Kind, const QString &Container, const QString &Name,
                    TMConnection *Target, const QString &TargetContainer, const QString &NewName);
    // The identity argument list of routine Name ("f(integer,text)") of Container.
    QString RoutineIdentityArguments(const QString &Container, const QString &Name, bool Aggregate);

    // The parents of the tables of each schema, read once for a copy run's order.
    QHash<QString, QHash<QString, QList<QStringList>>> m_copyParents;
};
