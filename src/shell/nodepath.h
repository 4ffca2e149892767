#pragma once

// The durable identity of a tree node: the item type and text of every level from the top of
// the tree down to the node. Nodes are re-created whenever a folder is refreshed; a path is
// turned back into a node by walking the tree, loading levels on the way through the resolver.

#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QTreeWidgetItem;
class TMNavigationItem;
class TMTreeView;

// Loads a node's children when they are not loaded yet (it may connect to the server); false
// when loading failed. The main window's ExpandNode; paths call it with Expand false.
using TNodeResolver = std::function<bool(QTreeWidgetItem *Node, bool Expand)>;

struct TNodePathItem {
    TItemType ItemType = 0;
    QString Text;
    bool operator==(const TNodePathItem &) const = default;
};
// Index 0 is the top level (a connection node).
using TNodePathItems = QVector<TNodePathItem>;

class TNodePath
{
public:
    TNodePath() = default;
    virtual ~TNodePath() = default;
    static std::unique_ptr<TNodePath> CreateFromNode(QTreeWidgetItem *Node);
    static std::unique_ptr<TNodePath> CreateFromItem(TMTreeView *ATreeView,
                                                     const TMNavigationItem *Item,
                                                     const TNodeResolver &AResolver);

    TNodePathItems Items;
    // The tree the path is located in; not owned.
    TMTreeView *TreeView = nullptr;
    TNodeResolver Resolver;

    int Count() const { return int(Items.size()); }
    // Out of range: item type 0 and an empty text.
    TNodePathItem GetItem(int Index) const;
    // A negative index is ignored; beyond the end the gap fills with empty items.
    void SetItem(int Index, const TNodePathItem &Item);
    void Add(const TNodePathItem &Item) { Items.append(Item); }
    // An index beyond the last item is ignored.
    void Delete(int Index);
    void DeleteLast();
    void Clear() { Items.clear(); }
    // Copies the items; the tree view and resolver stay.
    void Assign(const TNodePath *Other);

    // The levels from the top down to the node; the tree view becomes the node's.
    void SetFromNode(QTreeWidgetItem *Node);
    // Walks the tree along the texts of the item's parts (or along Names, empty ones skipped),
    // loading levels on the way; a missing or unloadable level leaves the path empty.
    void SetFromNavigationItem(const TMNavigationItem *Item);
    void SetFromNames(const QStringList &Names);
    // The node the path names (with ParentOnly the one above it), loading every container on
    // the way, the last one included; nil when a level is missing or cannot be loaded.
    QTreeWidgetItem *Locate(bool ParentOnly = false) const;

    // The texts joined by "\".
    QString GetText() const;
    // Agrees with Other, item type and text, on every level of Other.
    bool StartsWith(const TNodePath *Other) const;
    // Same texts; item types are not compared.
    bool IsSamePath(const TNodePath *Other) const;
    bool CallResolver(QTreeWidgetItem *Node) const;
    // The child of Parent (top level for none) with the item type and text of level Index.
    QTreeWidgetItem *FindChild(QTreeWidgetItem *Parent, int Index) const;

private:
    // Resolves a found node when it is an unloaded container.
    bool EnsureLoaded(QTreeWidgetItem *Node) const;
};
