/*
 * Attaches a TItemData to a tree node and answers the shell's questions about nodes from it. The
 * data sits in the node as a shared pointer inside a QVariant; GetNodeData reads it back, and the
 * kind, loaded flag and connection lookups build on that. Questions about a node's surroundings
 * climb through parent(), starting at the node itself. Objects-list items hold just the address of
 * their node and pass their questions on to the node functions. Unique names come from trying
 * numbered candidates against a test for taken names.
 */
#include "shell/itemdata.h"

#include "controls/MTreeView.h"
#include "core/disposer.h"
#include "core/mconnection.h"
#include "shell/nodedataset.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <utility>

TItemData::TItemData(TItemType AItemType) : ItemType(AItemType) {}

// A folder's rows are freed off the main thread: a listing of many thousand objects takes
// longer to free than a turn of the window may last.
TItemData::~TItemData()
{
    // Only the dataset is handed over. The connection is freed as a member after this body, in the
    // thread that deletes the data.
    DisposeOffMainThread(std::move(FNodeDataset));
}

void TItemData::SetNodeDataset(TNodeDataset *Value)
{
    // Without this test, setting the current pointer again would give it two owners and free a
    // dataset still in use. The exchange puts the new dataset in place before the old one is
    // handed over for disposal.
    if (FNodeDataset.get() != Value)
        DisposeOffMainThread(std::exchange(FNodeDataset, std::unique_ptr<TNodeDataset>(Value)));
}

void TItemData::SetConnection(TMConnection *Value)
{
    // reset() with the pointer already held would delete the connection and keep its address,
    // hence the test.
    if (FConnection.get() != Value)
        FConnection.reset(Value);
}

void SetNodeData(QTreeWidgetItem *Node, TItemData *Data)
{
    // Handing over the data the node already owns must do nothing: a second shared_ptr built from
    // the same raw pointer would free it twice.
    if (!Node || GetNodeData(Node) == Data)
        return;
    // The plain pointer is replaced first, because setting the owner role below may free the old
    // data.
    TCTreeView::SetNodeData(Node, reinterpret_cast<quintptr>(Data));
    if (Data)
        Node->setData(0, ItemDataOwnerRole, QVariant::fromValue(std::shared_ptr<TItemData>(Data)));
    else
        Node->setData(0, ItemDataOwnerRole, QVariant());
}

TItemData *GetNodeData(const QTreeWidgetItem *Node)
{
    if (!Node)
        return nullptr;
    // The shared_ptr read here is a temporary copy. The raw pointer stays valid because the node's
    // own copy keeps the data alive, so callers must not hold it past the node or a later
    // SetNodeData.
    return Node->data(0, ItemDataOwnerRole).value<std::shared_ptr<TItemData>>().get();
}

TItemType GetNodeItemType(const QTreeWidgetItem *Node)
{
    const TItemData *data = GetNodeData(Node);
    return data ? data->ItemType : 0;
}

bool IsNodeLoaded(const QTreeWidgetItem *Node)
{
    if (!IsContainerNode(Node))
        return true;
    const TItemData *data = GetNodeData(Node);
    return data && data->Loaded;
}

void SetNodeLoaded(QTreeWidgetItem *Node, bool Loaded)
{
    if (TItemData *data = GetNodeData(Node))
        data->Loaded = Loaded;
}

// The codes follow no single parity, so each range has its own rule: 7 is a folder as an odd code
// in 3..23, 30 as an even one in 28..44, 61 as an odd one in 55..75, while 8 is none. A new kind
// must be fitted in here and in HasFolderKind together.
bool IsFolderKind(TItemType Kind)
{
    const TItemType t = Kind;
    if (t < 1 || t > 77)
        return false;
    if (t == 1 || t == 25 || t == 26 || t == 46 || t == 47 || t == 49 || t == 51 || t == 53 ||
        t == 76 || t == 77)
        return true;
    if (t >= 3 && t <= 23)
        return t % 2 == 1;
    if (t >= 28 && t <= 44)
        return t % 2 == 0;
    if (t >= 55 && t <= 75)
        return t % 2 == 1;
    return false;
}

bool IsContainerKind(TItemType Kind)
{
    return IsFolderKind(Kind) || Kind == ItemType::Connection || Kind == ItemType::Database ||
           Kind == ItemType::Schema;
}

bool IsFolderNode(const QTreeWidgetItem *Node)
{
    return IsFolderKind(GetNodeItemType(Node));
}

bool IsContainerNode(const QTreeWidgetItem *Node)
{
    return IsContainerKind(GetNodeItemType(Node));
}

namespace
{
// The kinds whose objects sit in the folder of the code one lower.
bool HasFolderKind(TItemType k)
{
    if (k == 4 || k == 6 || k == 27 || k == 56 || k == 58)
        return true;
    if (k >= 8 && k <= 24)
        return k % 2 == 0;
    if (k >= 29 && k <= 45)
        return k % 2 == 1;
    if (k >= 62 && k <= 74)
        return k % 2 == 0;
    return false;
}

// Tests the node itself before its parents, so a node of the wanted kind is its own answer.
QTreeWidgetItem *NearestOfKind(QTreeWidgetItem *Node, TItemType Kind)
{
    for (; Node; Node = Node->parent())
        if (GetNodeItemType(Node) == Kind)
            return Node;
    return nullptr;
}

// Looks at direct children only and returns the first match.
QTreeWidgetItem *ChildOfKind(const QTreeWidgetItem *Node, TItemType Kind)
{
    if (!Node)
        return nullptr;
    for (int i = 0; i < Node->childCount(); ++i)
        if (GetNodeItemType(Node->child(i)) == Kind)
            return Node->child(i);
    return nullptr;
}
} // namespace

bool IsFolderOfKind(TItemType ObjectKind, const QTreeWidgetItem *Node)
{
    // HasFolderKind comes first because the code one lower means a folder only for those kinds.
    // For kind 8 the node must have kind 7; a kind without such a folder fails for every node.
    return HasFolderKind(ObjectKind) && Node && GetNodeItemType(Node) == ObjectKind - 1;
}

bool NodeHasNavigationChildren(const QTreeWidgetItem *Node)
{
    const TItemType t = GetNodeItemType(Node);
    return (t >= 1 && t <= 6) || t == ItemType::Security || t == ItemType::Java;
}

bool HasDatabaseConnections(TDatabaseKind Kind)
{
    return Kind == DatabaseKind::MySQL || Kind == DatabaseKind::PostgreSQL ||
           Kind == DatabaseKind::Sybase || Kind == DatabaseKind::SQLServer;
}

TMConnection *GetNodeConnection(const QTreeWidgetItem *Node)
{
    // The nearest connection wins: below a database node with its own connection, that one is
    // found before the connection node's.
    for (; Node; Node = Node->parent())
        if (const TItemData *data = GetNodeData(Node); data && data->Connection())
            return data->Connection();
    return nullptr;
}

TDatabaseKind GetNodeDatabaseKind(const QTreeWidgetItem *Node)
{
    const TMConnection *connection = GetNodeConnection(Node);
    return connection ? connection->DatabaseKind() : DatabaseKind::None;
}

QTreeWidgetItem *GetConnectionNode(QTreeWidgetItem *Node)
{
    return NearestOfKind(Node, ItemType::Connection);
}

QTreeWidgetItem *GetDatabaseNode(QTreeWidgetItem *Node)
{
    return NearestOfKind(Node, ItemType::Database);
}

QTreeWidgetItem *GetSchemaNode(QTreeWidgetItem *Node)
{
    return NearestOfKind(Node, ItemType::Schema);
}

QTreeWidgetItem *GetContainerNode(QTreeWidgetItem *Node)
{
    for (; Node; Node = Node->parent())
        if (IsContainerNode(Node))
            return Node;
    return nullptr;
}

QString GetNodeConnectionName(QTreeWidgetItem *Node)
{
    return GetNodeName(GetConnectionNode(Node));
}

QString GetNodeDatabaseName(QTreeWidgetItem *Node)
{
    return GetNodeName(GetDatabaseNode(Node));
}

QString GetNodeSchemaName(QTreeWidgetItem *Node)
{
    return GetNodeName(GetSchemaNode(Node));
}

QString GetNodeName(const QTreeWidgetItem *Node)
{
    return Node ? Node->text(0) : QString();
}

QTreeWidgetItem *GetQueriesNode(QTreeWidgetItem *Node)
{
    // A nearer container without a queries folder does not end the search; the next one out is
    // tried. Containers that do not exist are nil, which ChildOfKind accepts.
    for (QTreeWidgetItem *container :
         {GetSchemaNode(Node), GetDatabaseNode(Node), GetConnectionNode(Node)})
        if (QTreeWidgetItem *queries = ChildOfKind(container, ItemType::Queries))
            return queries;
    return nullptr;
}

QTreeWidgetItem *FindConnectionNode(const QString &Name, const QTreeWidget *Tree)
{
    if (!Tree)
        return nullptr;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        if (Tree->topLevelItem(i)->text(0) == Name)
            return Tree->topLevelItem(i);
    return nullptr;
}

bool ChildNameExists(const QTreeWidget *Tree, const QTreeWidgetItem *Parent, const QString &Name)
{
    // Without a parent the new name competes with the top-level nodes. With one, Tree is not used
    // and may be nil.
    if (!Parent)
        return FindConnectionNode(Name, Tree) != nullptr;
    for (int i = 0; i < Parent->childCount(); ++i)
        if (Parent->child(i)->text(0) == Name)
            return true;
    return false;
}

QString MakeUniqueName(const QTreeWidget *Tree, const QTreeWidgetItem *Parent, TItemType ObjectKind,
                       const QString &Base, const QString &Suffix)
{
    return MakeUniqueName(
        [Tree, Parent](const QString &Name) { return ChildNameExists(Tree, Parent, Name); },
        ObjectKind, Base, Suffix);
}

// Base is returned unchanged if it is free. Otherwise numbers are tried from 1 up, so Taken must
// answer false for some candidate or the loop does not end.
QString MakeUniqueName(const std::function<bool(const QString &)> &Taken, TItemType ObjectKind,
                       const QString &Base, const QString &Suffix)
{
    // Where the suffix and number go: before the argument list of a routine, before the host
    // of a user, else at the end.
    qsizetype insertAt = Base.size();
    switch (ObjectKind) {
    case ItemType::Function:
    case ItemType::Procedure:
    case ItemType::Aggregate:
    case ItemType::OperatorClass: {
        // With the suffix "_", "calc(integer)" has its bracket at 4 and becomes "calc_1(integer)".
        // A name without a closing bracket after the last opening one is numbered at its end.
        const qsizetype open = Base.lastIndexOf(u'(');
        if (open >= 0 && Base.lastIndexOf(u')') > open)
            insertAt = open;
        break;
    }
    case ItemType::User: {
        // The last @ counts, so one inside the user name stays with the name: "a@b@host" with the
        // suffix "_" becomes "a@b_1@host".
        const qsizetype at = Base.lastIndexOf(u'@');
        if (at >= 0)
            insertAt = at;
        break;
    }
    default:
        break;
    }
    QString candidate = Base;
    // Each candidate is built from Base and not from the one before, so numbers replace each
    // other: "t_1", then "t_2", not "t_1_2".
    for (int n = 1; Taken(candidate); ++n)
        candidate = Base.left(insertAt) + Suffix + QString::number(n) + Base.mid(insertAt);
    return candidate;
}

TItemData *GetTreeRootData(const TMTreeView *Tree)
{
    return Tree ? Tree->RootData : nullptr;
}

TNodeDataset *GetTreeRootDataset(const TMTreeView *Tree)
{
    const TItemData *data = GetTreeRootData(Tree);
    return data ? data->NodeDataset() : nullptr;
}

QTreeWidgetItem *GetListItemNode(const QTreeWidgetItem *ListItem)
{
    if (!ListItem)
        return nullptr;
    // An item whose role was never set yields 0 and so nil. The address does not follow the node's
    // lifetime, so the link must not be used once the node is deleted.
    return reinterpret_cast<QTreeWidgetItem *>(
        ListItem->data(0, ListItemNodeRole).value<quintptr>());
}

void SetListItemNode(QTreeWidgetItem *ListItem, QTreeWidgetItem *Node)
{
    if (ListItem)
        ListItem->setData(0, ListItemNodeRole,
                          QVariant::fromValue(reinterpret_cast<quintptr>(Node)));
}

QTreeWidgetItem *GetNodeListItem(const QTreeWidgetItem *Node)
{
    const TItemData *data = GetNodeData(Node);
    return data ? data->ListItem : nullptr;
}

void SetNodeListItem(QTreeWidgetItem *Node, QTreeWidgetItem *ListItem)
{
    // The opposite link of SetListItemNode. Neither function sets the other side, so a caller that
    // needs both directions must call both.
    if (TItemData *data = GetNodeData(Node))
        data->ListItem = ListItem;
}

TItemType GetListItemItemType(const QTreeWidgetItem *ListItem)
{
    // An item linked to no node gets kind 0, through the nil answers of GetListItemNode and
    // GetNodeItemType.
    return GetNodeItemType(GetListItemNode(ListItem));
}

bool IsContainerListItem(const QTreeWidgetItem *ListItem)
{
    return IsContainerNode(GetListItemNode(ListItem));
}

TMConnection *GetListItemConnection(const QTreeWidgetItem *ListItem)
{
    return GetNodeConnection(GetListItemNode(ListItem));
}

TDatabaseKind GetListItemDatabaseKind(const QTreeWidgetItem *ListItem)
{
    return GetNodeDatabaseKind(GetListItemNode(ListItem));
}
