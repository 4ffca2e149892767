#pragma once

// A main window whose tree is built by hand, without servers: connection nodes of any server
// kind (never connected) with loaded folders and objects, each folder with the rows the
// objects list shows. Nodes are found by their path of texts ("my/Databases/shop/Tables/t1").

#include "controls/MListView.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodedataset.h"

#include <QStringList>
#include <QtTest>

// The folder shown in the objects list with the named items selected, the first one current.
inline void SelectListItems(TMainForm &Form, QTreeWidgetItem *Folder, const QStringList &Names)
{
    QVERIFY(Form.ShowFolder(Folder, true));
    TMListView *list = Form.GetObjectsList();
    list->clearSelection();
    bool first = true;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (!Names.contains(item->text(0)))
            continue;
        if (first)
            list->setCurrentItem(item);
        item->setSelected(true);
        first = false;
    }
}

class ObjectTree
{
public:
    TMainForm Form;

    QTreeWidgetItem *Connection(const QString &Name, const QString &Protocol)
    {
        auto *connection = new TMConnection;
        connection->SetProtocol(Protocol);
        connection->SetUser(QStringLiteral("u"));
        QTreeWidgetItem *node =
            Form.AddNode(nullptr, {Name, QString()}, ItemType::Connection, connection, true, true);
        Loaded(node);
        return node;
    }

    // A child; containers get rows and count as loaded. A database node of a kind whose
    // databases have sessions of their own gets one.
    QTreeWidgetItem *Add(QTreeWidgetItem *Parent, const QString &Text, TItemType Kind)
    {
        TMConnection *own = nullptr;
        if (Kind == ItemType::Database && HasDatabaseConnections(GetNodeDatabaseKind(Parent))) {
            own = new TMConnection;
            own->SetProtocol(GetNodeConnection(Parent)->Protocol());
            own->SetDatabase(Text);
        }
        QTreeWidgetItem *node =
            Form.AddNode(Parent, {Text, QString()}, Kind, own, own != nullptr, own != nullptr);
        if (IsContainerKind(Kind))
            Loaded(node);
        return node;
    }

    // Adds the path's missing levels below the connection named first; the kinds are those
    // of each level, from the second on.
    QTreeWidgetItem *Path(const QString &Path, const QVector<TItemType> &Kinds)
    {
        const QStringList texts = Path.split(u'/');
        QTreeWidgetItem *node = FindConnectionNode(texts.first(), Form.ObjectsTree);
        for (int i = 1; node && i < texts.size(); ++i) {
            QTreeWidgetItem *next = ChildText(node, texts[i]);
            node = next ? next : Add(node, texts[i], Kinds.value(i - 1));
        }
        return node;
    }

    QTreeWidgetItem *Node(const QString &Path) const
    {
        const QStringList texts = Path.split(u'/');
        QTreeWidgetItem *node = FindConnectionNode(texts.first(), Form.ObjectsTree);
        for (int i = 1; node && i < texts.size(); ++i)
            node = ChildText(node, texts[i]);
        return node;
    }

    // The node as the tree's only selection, the list left as it is.
    void SelectInTree(QTreeWidgetItem *Node) { Form.SelectTreeNode(Node, false); }

    void SelectInList(QTreeWidgetItem *Folder, const QStringList &Names)
    {
        SelectListItems(Form, Folder, Names);
    }

    static QTreeWidgetItem *ChildText(QTreeWidgetItem *Node, const QString &Text)
    {
        for (int i = 0; i < Node->childCount(); ++i)
            if (Node->child(i)->text(0) == Text)
                return Node->child(i);
        return nullptr;
    }

private:
    static void Loaded(QTreeWidgetItem *Node)
    {
        auto *rows = new TNodeDataset;
        rows->SetColumns({QStringLiteral("Name"), QStringLiteral("Comment")}, {ftString, ftString},
                         {255, 255}, {0, 0}, {true, true});
        GetNodeData(Node)->SetNodeDataset(rows);
        SetNodeLoaded(Node, true);
    }
};
