#pragma once

// A small object tree whose levels load on demand through a fake resolver that counts every
// load, the way the main window's resolver loads folders from a server.

#include "controls/MTreeView.h"
#include "shell/itemdata.h"
#include "shell/nodepath.h"

#include <QHash>
#include <QSet>
#include <QStringList>

class FakeTree
{
public:
    struct Child {
        TItemType ItemType;
        QString Text;
    };

    // local (connection) > Databases > shop, other > Tables > t1, t2, t3.
    FakeTree()
    {
        AddNode(nullptr, ItemType::Connection, QStringLiteral("local"));
        AddNode(nullptr, ItemType::Connection, QStringLiteral("remote"));
        Children[QStringLiteral("local")] = {{ItemType::Databases, QStringLiteral("Databases")}};
        Children[QStringLiteral("local\\Databases")] = {
            {ItemType::Database, QStringLiteral("shop")},
            {ItemType::Database, QStringLiteral("other")}};
        Children[QStringLiteral("local\\Databases\\shop")] = {
            {ItemType::Tables, QStringLiteral("Tables")},
            {ItemType::Views, QStringLiteral("Views")}};
        Children[QStringLiteral("local\\Databases\\shop\\Tables")] = {
            {ItemType::Table, QStringLiteral("t1")},
            {ItemType::Table, QStringLiteral("t2")},
            {ItemType::Table, QStringLiteral("t3")}};
        Resolver = [this](QTreeWidgetItem *Node, bool) { return Load(Node); };
    }
    FakeTree(const FakeTree &) = delete;
    FakeTree &operator=(const FakeTree &) = delete;

    TMTreeView Tree;
    // Children each container gets when it is loaded, by path text.
    QHash<QString, QList<Child>> Children;
    // Path texts whose loading fails.
    QSet<QString> Failing;
    // Every load, in order.
    QStringList Loads;
    TNodeResolver Resolver;

    QTreeWidgetItem *AddNode(QTreeWidgetItem *Parent, TItemType Type, const QString &Text)
    {
        auto *node =
            Parent ? new QTreeWidgetItem(Parent, {Text}) : new QTreeWidgetItem(&Tree, {Text});
        SetNodeData(node, new TItemData(Type));
        return node;
    }

    static QString PathText(const QTreeWidgetItem *Node)
    {
        QStringList texts;
        for (; Node; Node = Node->parent())
            texts.prepend(Node->text(0));
        return texts.join(u'\\');
    }

    bool Load(QTreeWidgetItem *Node)
    {
        const QString text = PathText(Node);
        Loads.append(text);
        if (Failing.contains(text))
            return false;
        qDeleteAll(Node->takeChildren());
        for (const Child &child : Children.value(text))
            AddNode(Node, child.ItemType, child.Text);
        SetNodeLoaded(Node, true);
        return true;
    }

    // The node at a path of texts, without loading anything.
    QTreeWidgetItem *Find(const QString &Text) const
    {
        QTreeWidgetItem *node = nullptr;
        for (const QString &name : Text.split(u'\\'))
            if (!(node = Tree.FindChildByText(node, name)))
                return nullptr;
        return node;
    }

    // Loads the path's levels and returns its node.
    QTreeWidgetItem *Open(const QString &Text)
    {
        QTreeWidgetItem *node = nullptr;
        for (const QString &name : Text.split(u'\\')) {
            if (!(node = Tree.FindChildByText(node, name)))
                return nullptr;
            if (IsContainerNode(node) && !IsNodeLoaded(node))
                Load(node);
        }
        return node;
    }

    // Drops an object: gone from the tree and from what its folder loads.
    void Drop(const QString &Text)
    {
        QTreeWidgetItem *node = Find(Text);
        const QString parentText = PathText(node->parent());
        QList<Child> &children = Children[parentText];
        children.removeIf([node](const Child &c) { return c.Text == node->text(0); });
        delete node;
    }

    TNodePath MakePath(const QList<Child> &Levels) const
    {
        TNodePath path;
        path.TreeView = const_cast<TMTreeView *>(&Tree);
        path.Resolver = Resolver;
        for (const Child &level : Levels)
            path.Add({level.ItemType, level.Text});
        return path;
    }
};
