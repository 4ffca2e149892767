#pragma once

// What the dialect is asked for a node: the container its objects lie in, and the listing of
// a folder's children. The tree's loader and the object commands share these.

#include "core/sharedtypes.h"

#include <QString>

class QTreeWidgetItem;
class TBaseQuery;

// The container the dialect takes for objects at or below the node, by server kind: the
// database name for MySQL and SQLite, the schema name for PostgreSQL, Oracle, Sybase and SQL
// Server, empty for Firebird. False for any other kind.
bool GetNodeContainer(QTreeWidgetItem *Node, TDatabaseKind Kind, QString &Container);
// Runs the listing of the node's children in Query (left open on its rows); false when the
// node is not a listed folder for Query's server kind.
bool ListFolder(TBaseQuery &Query, QTreeWidgetItem *Node);
// The same for a folder of that item type whose objects lie in Container (GetNodeContainer);
// touches no node, so a worker can run it.
bool ListFolder(TBaseQuery &Query, TItemType Kind, const QString &Container);
