#pragma once

// The application's own clipboard for copied and cut database objects, independent of the
// system clipboard. Objects are kept as node paths so that they survive tree refreshes.

#include "shell/nodepath.h"

#include <memory>
#include <vector>

class QTreeWidgetItem;
class TMTreeView;

class TNodeClipboard
{
public:
    enum : int { OperationNone = 0, OperationCut = 1, OperationCopy = 2 };

    TNodeClipboard();
    ~TNodeClipboard();
    TNodeClipboard(const TNodeClipboard &) = delete;
    TNodeClipboard &operator=(const TNodeClipboard &) = delete;

    // Kind of the stored objects; 0 when empty.
    TItemType ItemType = 0;
    int Operation = OperationNone;
    // Server kind of the connection the objects came from.
    TDatabaseKind DatabaseKind = 0;

    TMTreeView *TreeView() const { return FTreeView; }
    // Also set into every stored path.
    void SetTreeView(TMTreeView *Tree);
    const TNodeResolver &Resolver() const { return FResolver; }
    void SetResolver(const TNodeResolver &Method);

    void Clear();
    int Count() const { return int(FPaths.size()); }
    const TNodePath *Paths(int Index) const;
    // An index out of range is ignored.
    void Delete(int Index);
    // Replaces the content with the node (nothing is stored for a node without a kind).
    void SetNodes(TDatabaseKind Kind, QTreeWidgetItem *Node, int AOperation);
    void SetListItems(TDatabaseKind Kind, QTreeWidgetItem *ListItem, int AOperation);
    // Adds the nodes of the stored kind; others are ignored.
    void AddNodes(const TNodeArray &Nodes);
    void AddListItems(const TNodeArray &ListItems);
    // For each node, drops the first stored object that is the node or lies below it.
    void RemoveNodes(const TNodeArray &Nodes);
    // The stored objects located in order, loading levels on the way; stops before the first
    // one that cannot be located.
    TNodeArray GetNodes() const;
    // Holds objects of that kind and, unless Kind is 0, of that server kind.
    bool CanPaste(TDatabaseKind Kind, TItemType AItemType) const;

private:
    std::vector<std::unique_ptr<TNodePath>> FPaths;
    TMTreeView *FTreeView = nullptr;
    TNodeResolver FResolver;
};
