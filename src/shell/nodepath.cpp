/*
 * Turns tree nodes into lists of item type and text, and such lists back into nodes. A path is
 * filled either by climbing from a node to the top or by descending the tree along a list of
 * names. Going down needs the tree view, and also the resolver as soon as a container on the way
 * is not loaded yet. Both descents go one level at a time and load each node found before looking
 * among its children.
 */
#include "shell/nodepath.h"

#include "controls/MNavigationBox.h"
#include "controls/MTreeView.h"
#include "shell/itemdata.h"

#include <QTreeWidgetItem>

std::unique_ptr<TNodePath> TNodePath::CreateFromNode(QTreeWidgetItem *Node)
{
    auto path = std::make_unique<TNodePath>();
    path->SetFromNode(Node);
    return path;
}

std::unique_ptr<TNodePath> TNodePath::CreateFromItem(TMTreeView *ATreeView,
                                                     const TMNavigationItem *Item,
                                                     const TNodeResolver &AResolver)
{
    auto path = std::make_unique<TNodePath>();
    // The tree and resolver have to be set before the names are walked: without a tree
    // SetFromNames only clears the path.
    path->TreeView = ATreeView;
    path->Resolver = AResolver;
    path->SetFromNavigationItem(Item);
    return path;
}

TNodePathItem TNodePath::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return TNodePathItem();
    return Items[Index];
}

void TNodePath::SetItem(int Index, const TNodePathItem &Item)
{
    if (Index < 0)
        return;
    // Setting index 3 on a path of one item grows it to four, with levels 1 and 2 left as empty
    // items.
    if (Index >= Count())
        Items.resize(Index + 1);
    Items[Index] = Item;
}

void TNodePath::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        Items.remove(Index);
}

void TNodePath::DeleteLast()
{
    if (!Items.isEmpty())
        Items.removeLast();
}

void TNodePath::Assign(const TNodePath *Other)
{
    Items = Other ? Other->Items : TNodePathItems();
}

void TNodePath::SetFromNode(QTreeWidgetItem *Node)
{
    Items.clear();
    // Taken before the loop, which moves Node up until it is null.
    TreeView = Node ? qobject_cast<TMTreeView *>(Node->treeWidget()) : nullptr;
    for (; Node; Node = Node->parent())
        Items.prepend({GetNodeItemType(Node), Node->text(0)});
}

void TNodePath::SetFromNavigationItem(const TMNavigationItem *Item)
{
    QStringList names;
    if (Item)
        for (int i = 0; i < Item->GetCount(); ++i)
            names.append(Item->GetPart(i)->Text());
    SetFromNames(names);
}

void TNodePath::SetFromNames(const QStringList &Names)
{
    Items.clear();
    if (!TreeView)
        return;
    QTreeWidgetItem *node = nullptr;
    for (const QString &name : Names) {
        if (name.isEmpty())
            continue;
        node = TreeView->FindChildByText(node, name);
        // A path is kept whole or not at all, since a partial one would name an ancestor of the
        // wanted node.
        if (!node || !EnsureLoaded(node)) {
            Items.clear();
            return;
        }
        Items.append({GetNodeItemType(node), name});
    }
}

bool TNodePath::EnsureLoaded(QTreeWidgetItem *Node) const
{
    // Leaves and loaded containers pass without the resolver; an unloaded container fails when no
    // resolver is set.
    if (IsContainerNode(Node) && !IsNodeLoaded(Node))
        return CallResolver(Node);
    return true;
}

QTreeWidgetItem *TNodePath::Locate(bool ParentOnly) const
{
    if (!TreeView)
        return nullptr;
    // With three items, ParentOnly walks two levels. When no level remains to walk, as for an
    // empty path or the parent of a top-level node, the result is null.
    const int levels = Count() - (ParentOnly ? 1 : 0);
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < levels; ++i) {
        node = FindChild(node, i);
        if (!node || !EnsureLoaded(node))
            return nullptr;
    }
    return node;
}

QString TNodePath::GetText() const
{
    QStringList texts;
    texts.reserve(Count());
    for (const TNodePathItem &item : Items)
        texts.append(item.Text);
    return texts.join(u'\\');
}

bool TNodePath::StartsWith(const TNodePath *Other) const
{
    // An empty Other is a prefix of every path.
    if (!Other || Count() < Other->Count())
        return false;
    for (int i = 0; i < Other->Count(); ++i)
        if (!(Items[i] == Other->Items[i]))
            return false;
    return true;
}

bool TNodePath::IsSamePath(const TNodePath *Other) const
{
    return Other && GetText() == Other->GetText();
}

bool TNodePath::CallResolver(QTreeWidgetItem *Node) const
{
    return Resolver ? Resolver(Node, false) : false;
}

QTreeWidgetItem *TNodePath::FindChild(QTreeWidgetItem *Parent, int Index) const
{
    if (!TreeView)
        return nullptr;
    const TNodePathItem item = GetItem(Index);
    // The invisible root holds the top-level nodes as its children, so one loop serves every
    // level.
    const QTreeWidgetItem *parent = Parent ? Parent : TreeView->invisibleRootItem();
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        if (GetNodeItemType(child) == item.ItemType && child->text(0) == item.Text)
            return child;
    }
    return nullptr;
}
