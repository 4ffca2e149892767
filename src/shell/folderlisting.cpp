/*
 * Turns a tree node, or a folder's item type with its container, into one listing call on a query.
 * The node overload reads both values from the tree and passes them to the overload that works
 * without a node, where a single switch picks the call. The server kind always comes from the
 * query, and it decides how the container is found and how a few of the listings are filtered. A
 * false result means that no listing was started, so the query has no new rows to read.
 */
#include "shell/folderlisting.h"

#include "core/basequery.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqllistings.h"
#include "shell/itemdata.h"

// On false, Container keeps whatever the caller had in it, so the result has to be checked before
// the value is used.
bool GetNodeContainer(QTreeWidgetItem *Node, TDatabaseKind Kind, QString &Container)
{
    switch (Kind) {
    case DatabaseKind::MySQL:
    case DatabaseKind::SQLite:
        Container = GetNodeDatabaseName(Node);
        return true;
    case DatabaseKind::PostgreSQL:
    case DatabaseKind::Sybase:
    case DatabaseKind::SQLServer:
    case DatabaseKind::Oracle:
        Container = GetNodeSchemaName(Node);
        return true;
    case DatabaseKind::Firebird:
        // Cleared so that a name left from an earlier call is not taken for a container. Empty
        // together with true is a valid answer here, so callers must not read emptiness as
        // failure.
        Container.clear();
        return true;
    default:
        return false;
    }
}

bool ListFolder(TBaseQuery &Query, QTreeWidgetItem *Node)
{
    QString container;
    // Checked before the item type is looked at, so an unsupported server kind is refused even for
    // folders whose listing takes no container, such as Users or Casts.
    if (!GetNodeContainer(Node, Query.DatabaseKind, container))
        return false;
    return ListFolder(Query, GetNodeItemType(Node), container);
}

bool ListFolder(TBaseQuery &Query, TItemType Kind, const QString &container)
{
    // Differs from the parameter only in case: Kind is the folder's item type, kind is the
    // server's.
    const TDatabaseKind kind = Query.DatabaseKind;
    switch (Kind) {
    case ItemType::Connection:
        // Only SQLite lists databases directly under the connection node.
        if (kind != DatabaseKind::SQLite)
            return false;
        Query.ListDatabases();
        break;
    case ItemType::Databases:
        Query.ListDatabases();
        break;
    case ItemType::Database:
        Query.ListSchemas(false, QString());
        break;
    // The braces are required: without them the later case labels would jump past the
    // initialization of these locals, which does not compile.
    case ItemType::Schemas: {
        // The connection's own Oracle schema has a node of its own.
        const TMConnection *connection = Query.Connection();
        const QString current = connection ? connection->CurrentSchema() : QString();
        // With a current schema SCOTT the condition reads USERNAME <> 'SCOTT'. The name stands
        // inside a quoted literal, so a quote in it has to be escaped or it would end the literal
        // early.
        Query.ListSchemas(false, kind == DatabaseKind::Oracle
                                     ? QStringLiteral("USERNAME <> '") +
                                           EscapeSQLString(current, kind) + QLatin1Char('\'')
                                     : QString());
        break;
    }
    case ItemType::Tables:
        Query.ListTables(container);
        break;
    case ItemType::Views:
        Query.ListViews(container);
        break;
    case ItemType::Functions:
        Query.ListFunctions(container, QString());
        break;
    case ItemType::Procedures:
        Query.ListProcedures(container, QString());
        break;
    case ItemType::Triggers:
        Query.ListTriggers(container);
        break;
    case ItemType::Packages:
        Query.ListPackages(container);
        break;
    case ItemType::Tablespaces:
        // Like users, roles, groups, languages and casts, tablespaces are listed without the
        // container.
        Query.ListTablespaces();
        break;
    case ItemType::Sequences:
        Query.ListSequences(container);
        break;
    case ItemType::Events:
        Query.ListEvents(container);
        break;
    case ItemType::Users:
        Query.ListUsers(QString());
        break;
    case ItemType::Roles:
        Query.ListRoles();
        break;
    case ItemType::Groups:
        Query.ListGroups(QString());
        break;
    case ItemType::Types:
        // Only PostgreSQL narrows the types with a condition of its own; other kinds, such as
        // Oracle, pass an empty one.
        Query.ListTypes(container,
                        kind == DatabaseKind::PostgreSQL
                            ? PostgreSQLListings::TypesFolderCondition()
                            : QString(),
                        true);
        break;
    case ItemType::Languages:
        Query.ListLanguages();
        break;
    case ItemType::DatabaseLinks:
        Query.ListDatabaseLinks(container);
        break;
    case ItemType::Synonyms:
        Query.ListSynonyms(container);
        break;
    case ItemType::Directories:
        Query.ListDirectories(container);
        break;
    case ItemType::MaterializedViews:
        Query.ListMaterializedViews(container);
        break;
    case ItemType::MaterializedViewLogs:
        Query.ListMaterializedViewLogs(container);
        break;
    case ItemType::JavaSources:
        Query.ListJavaSources(container);
        break;
    case ItemType::JavaClasses:
        Query.ListJavaClasses(container);
        break;
    case ItemType::JavaResources:
        Query.ListJavaResources(container);
        break;
    case ItemType::Conversions:
        Query.ListConversions(container);
        break;
    case ItemType::Domains:
        Query.ListDomains(container);
        break;
    case ItemType::RecycleBin:
        Query.ListRecycleBin(container);
        break;
    case ItemType::XMLSchemas:
        Query.ListXMLSchemas(container);
        break;
    case ItemType::Aggregates:
        Query.ListAggregates(container);
        break;
    case ItemType::Casts:
        Query.ListCasts();
        break;
    case ItemType::Operators:
        Query.ListOperators(container);
        break;
    case ItemType::OperatorClasses:
        Query.ListOperatorClasses(container);
        break;
    case ItemType::Exceptions:
        Query.ListExceptions(container);
        break;
    // Item types without a case, such as Security, Java or Queries, end here before the query is
    // asked for anything.
    default:
        return false;
    }
    return true;
}
