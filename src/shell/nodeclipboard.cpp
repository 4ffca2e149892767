/*
 * Keeps a set of node paths of one object kind, together with the cut or copy operation and the
 * server kind they came from. Setting nodes starts a new set, and adding extends it with nodes of
 * the same kind. Paths are resolved back to tree nodes only on request, through the tree view and
 * resolver that each stored path shares with the clipboard.
 */
#include "shell/nodeclipboard.h"

#include "shell/itemdata.h"

TNodeClipboard::TNodeClipboard() = default;

TNodeClipboard::~TNodeClipboard() = default;

void TNodeClipboard::SetTreeView(TMTreeView *Tree)
{
    if (FTreeView == Tree)
        return;
    FTreeView = Tree;
    for (auto &path : FPaths)
        path->TreeView = Tree;
}

void TNodeClipboard::SetResolver(const TNodeResolver &Method)
{
    FResolver = Method;
    for (auto &path : FPaths)
        path->Resolver = Method;
}

// The tree view and resolver are kept, so paths added later still receive them.
void TNodeClipboard::Clear()
{
    ItemType = 0;
    Operation = OperationNone;
    DatabaseKind = 0;
    FPaths.clear();
}

// The clipboard keeps ownership; the pointer is valid only until that entry is removed or the
// content replaced.
const TNodePath *TNodeClipboard::Paths(int Index) const
{
    return Index >= 0 && Index < Count() ? FPaths[size_t(Index)].get() : nullptr;
}

void TNodeClipboard::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FPaths.erase(FPaths.begin() + Index);
}

void TNodeClipboard::SetNodes(TDatabaseKind Kind, QTreeWidgetItem *Node, int AOperation)
{
    Clear();
    // Must be set before AddNodes, which compares each node's kind with it.
    ItemType = GetNodeItemType(Node);
    Operation = AOperation;
    if (ItemType != 0) {
        DatabaseKind = Kind;
        AddNodes({Node});
    }
}

void TNodeClipboard::SetListItems(TDatabaseKind Kind, QTreeWidgetItem *ListItem, int AOperation)
{
    SetNodes(Kind, GetListItemNode(ListItem), AOperation);
}

// Does not look for duplicates: a node added twice is stored twice.
void TNodeClipboard::AddNodes(const TNodeArray &Nodes)
{
    for (QTreeWidgetItem *node : Nodes) {
        if (!node || GetNodeItemType(node) != ItemType)
            continue;
        std::unique_ptr<TNodePath> path = TNodePath::CreateFromNode(node);
        path->TreeView = FTreeView;
        path->Resolver = FResolver;
        FPaths.push_back(std::move(path));
    }
}

void TNodeClipboard::AddListItems(const TNodeArray &ListItems)
{
    TNodeArray nodes;
    nodes.reserve(ListItems.size());
    for (QTreeWidgetItem *item : ListItems)
        nodes.append(GetListItemNode(item));
    AddNodes(nodes);
}

void TNodeClipboard::RemoveNodes(const TNodeArray &Nodes)
{
    for (QTreeWidgetItem *node : Nodes) {
        // An empty path would start every stored one.
        if (!node)
            continue;
        const std::unique_ptr<TNodePath> removed = TNodePath::CreateFromNode(node);
        for (int i = 0; i < Count(); ++i) {
            // The stored path must start with the removed one, so removing a parent also matches
            // an object below it. Leaving the loop after Delete also avoids skipping the entry
            // that moves into position i.
            if (FPaths[size_t(i)]->StartsWith(removed.get())) {
                Delete(i);
                break;
            }
        }
    }
}

TNodeArray TNodeClipboard::GetNodes() const
{
    TNodeArray nodes;
    for (const auto &path : FPaths) {
        QTreeWidgetItem *node = path->Locate(false);
        // Stopping here keeps result positions equal to stored positions, but the result can be
        // shorter than Count().
        if (!node)
            break;
        nodes.append(node);
    }
    return nodes;
}

// The count is tested because Delete can empty the list while ItemType keeps its value.
bool TNodeClipboard::CanPaste(TDatabaseKind Kind, TItemType AItemType) const
{
    return Count() > 0 && ItemType == AItemType && (Kind == 0 || DatabaseKind == Kind);
}
