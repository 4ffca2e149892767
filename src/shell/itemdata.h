#pragma once

// What a tree node is: its kind, whether its children are loaded, the rows the objects list
// shows for it and, on connection nodes and some database nodes, the connection it owns. And
// the helpers through which the shell asks questions about nodes. A nil node is always allowed
// and gives the "none" answer; text comparisons are exact.

#include "core/sharedtypes.h"

#include <QMetaType>
#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TMConnection;
class TMTreeView;
class TNodeDataset;

class TItemData
{
public:
    explicit TItemData(TItemType AItemType = 0);
    ~TItemData();
    TItemData(const TItemData &) = delete;
    TItemData &operator=(const TItemData &) = delete;

    // The rows of the node's children; nil until the node is loaded. Owned.
    TNodeDataset *NodeDataset() const { return FNodeDataset.get(); }
    // Frees the previous dataset.
    void SetNodeDataset(TNodeDataset *Value);
    // Set on connection nodes and on the database nodes of the kinds with per-database
    // connections; nil elsewhere. Owned.
    TMConnection *Connection() const { return FConnection.get(); }
    // Frees the previous connection.
    void SetConnection(TMConnection *Value);

    // The profile keeps the password (connection nodes; true on database nodes with their
    // own connection).
    bool SavePassword = false;
    // 1-based record number of the node's row in its parent's dataset; -1 for none.
    int RowNo = -1;
    TItemType ItemType = 0;
    bool Loaded = false;
    // The objects-list item that shows the node; not owned.
    QTreeWidgetItem *ListItem = nullptr;

private:
    std::unique_ptr<TNodeDataset> FNodeDataset;
    std::unique_ptr<TMConnection> FConnection;
};

// The node owns its data through this role: deleting the node (or clearing the tree) frees
// the data, its dataset and its connection. The pointer is also set as the node's data value.
constexpr int ItemDataOwnerRole = Qt::UserRole + 2;
// An objects-list item's tree node (not owned).
constexpr int ListItemNodeRole = Qt::UserRole;

// Hands Data to the node (freeing any data it had); nil removes it.
void SetNodeData(QTreeWidgetItem *Node, TItemData *Data);
TItemData *GetNodeData(const QTreeWidgetItem *Node);
TItemType GetNodeItemType(const QTreeWidgetItem *Node);
// True for a node that is not a container; else its Loaded flag.
bool IsNodeLoaded(const QTreeWidgetItem *Node);
void SetNodeLoaded(QTreeWidgetItem *Node, bool Loaded);

bool IsFolderKind(TItemType Kind);
bool IsContainerKind(TItemType Kind);
bool IsFolderNode(const QTreeWidgetItem *Node);
bool IsContainerNode(const QTreeWidgetItem *Node);
// The node is the folder that holds objects of ObjectKind.
bool IsFolderOfKind(TItemType ObjectKind, const QTreeWidgetItem *Node);
// The navigation box offers a drop-down of children only for these.
bool NodeHasNavigationChildren(const QTreeWidgetItem *Node);
bool HasDatabaseConnections(TDatabaseKind Kind);

// The first connection on the way from the node to the top.
TMConnection *GetNodeConnection(const QTreeWidgetItem *Node);
TDatabaseKind GetNodeDatabaseKind(const QTreeWidgetItem *Node);
// The nearest node of that kind at or above the node.
QTreeWidgetItem *GetConnectionNode(QTreeWidgetItem *Node);
QTreeWidgetItem *GetDatabaseNode(QTreeWidgetItem *Node);
QTreeWidgetItem *GetSchemaNode(QTreeWidgetItem *Node);
QTreeWidgetItem *GetContainerNode(QTreeWidgetItem *Node);
QString GetNodeConnectionName(QTreeWidgetItem *Node);
QString GetNodeDatabaseName(QTreeWidgetItem *Node);
QString GetNodeSchemaName(QTreeWidgetItem *Node);
QString GetNodeName(const QTreeWidgetItem *Node);
// The saved-queries folder of the nearest schema, else database, else connection.
QTreeWidgetItem *GetQueriesNode(QTreeWidgetItem *Node);

QTreeWidgetItem *FindConnectionNode(const QString &Name, const QTreeWidget *Tree);
// Some child of Parent (the top-level nodes for none) has exactly that text.
bool ChildNameExists(const QTreeWidget *Tree, const QTreeWidgetItem *Parent, const QString &Name);
// A name no child of Parent has: Base, else Base with Suffix and a number (placed before the
// argument list of routines and before the host of users).
QString MakeUniqueName(const QTreeWidget *Tree, const QTreeWidgetItem *Parent, TItemType ObjectKind,
                       const QString &Base, const QString &Suffix);
// The same against any set of names: Taken tells whether a name is in use.
QString MakeUniqueName(const std::function<bool(const QString &)> &Taken, TItemType ObjectKind,
                       const QString &Base, const QString &Suffix);

// The data of the root level (the connection list), held by the tree view.
TItemData *GetTreeRootData(const TMTreeView *Tree);
TNodeDataset *GetTreeRootDataset(const TMTreeView *Tree);

QTreeWidgetItem *GetListItemNode(const QTreeWidgetItem *ListItem);
void SetListItemNode(QTreeWidgetItem *ListItem, QTreeWidgetItem *Node);
QTreeWidgetItem *GetNodeListItem(const QTreeWidgetItem *Node);
void SetNodeListItem(QTreeWidgetItem *Node, QTreeWidgetItem *ListItem);
TItemType GetListItemItemType(const QTreeWidgetItem *ListItem);
bool IsContainerListItem(const QTreeWidgetItem *ListItem);
TMConnection *GetListItemConnection(const QTreeWidgetItem *ListItem);
TDatabaseKind GetListItemDatabaseKind(const QTreeWidgetItem *ListItem);

Q_DECLARE_METATYPE(std::shared_ptr<TItemData>)
