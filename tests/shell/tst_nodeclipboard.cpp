/*
 * Checks a clipboard that remembers tree nodes by their paths rather than by pointer, against a
 * fake tree whose levels load on demand. Nodes go in from the tree or from list items, and come
 * back by locating each path again, loading levels where needed. The cases cover which object and
 * server kinds may be pasted, what happens when a stored object has vanished, and how removal,
 * deletion and clearing change the stored paths. The clipboard needs a tree view before it can
 * locate anything, and a resolver where levels have to be loaded.
 */
#include "faketree.h"

#include "shell/nodeclipboard.h"

#include <QtTest>

class TestNodeClipboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void canPaste_data();
    void canPaste();
    void getNodesStopsAtAPathItCannotLocate();
    void getNodesLoadsLevelsOnTheWay();
    void removeNodesDropsOneAtOrBelow_data();
    void removeNodesDropsOneAtOrBelow();
    void listItemsAndClear();
};

namespace
{
// Four levels, numbered 0 to 3, so a table below this folder is item 4 of its path; the tests read
// GetItem(4) for that reason.
const QString Tables = QStringLiteral("local\\Databases\\shop\\Tables");
} // namespace

// An asked kind of 0 accepts any server: copied 2 with asked 0 pastes, copied 2 with asked 3 does
// not. The last two rows ask for type 0, which must not match a clipboard that holds nothing.
void TestNodeClipboard::canPaste_data()
{
    QTest::addColumn<QString>("copied");
    QTest::addColumn<int>("copiedKind");
    QTest::addColumn<int>("askedKind");
    QTest::addColumn<int>("askedType");
    QTest::addColumn<bool>("expected");
    const QString table = Tables + "\\t1";
    QTest::newRow("tables of any server kind") << table << 2 << 0 << 8 << true;
    QTest::newRow("tables of the same server kind") << table << 3 << 3 << 8 << true;
    QTest::newRow("tables of another server kind") << table << 2 << 3 << 8 << false;
    QTest::newRow("another object kind") << table << 2 << 0 << 10 << false;
    QTest::newRow("a folder never pastes as tables") << Tables << 2 << 0 << 8 << false;
    QTest::newRow("a node without data stores nothing") << "nodata" << 2 << 0 << 0 << false;
    QTest::newRow("nothing copied") << QString() << 0 << 0 << 0 << false;
}

void TestNodeClipboard::canPaste()
{
    QFETCH(QString, copied);
    QFETCH(int, copiedKind);
    QFETCH(int, askedKind);
    QFETCH(int, askedType);
    QFETCH(bool, expected);
    FakeTree tree;
    // A node without item data, which the clipboard has to refuse to store.
    new QTreeWidgetItem(&tree.Tree, {"nodata"});
    TNodeClipboard clipboard;
    clipboard.SetTreeView(&tree.Tree);
    clipboard.SetResolver(tree.Resolver);
    // For an empty text SetNodes is not called at all, so the row tests the clipboard as
    // constructed.
    if (!copied.isEmpty()) {
        QTreeWidgetItem *node = tree.Open(copied);
        QVERIFY(node);
        clipboard.SetNodes(copiedKind, node, TNodeClipboard::OperationCopy);
        QCOMPARE(clipboard.Operation, int(TNodeClipboard::OperationCopy));
    }
    QCOMPARE(clipboard.CanPaste(askedKind, askedType), expected);
}

void TestNodeClipboard::getNodesStopsAtAPathItCannotLocate()
{
    FakeTree tree;
    QTreeWidgetItem *t1 = tree.Open(Tables + "\\t1");
    TNodeClipboard clipboard;
    clipboard.SetTreeView(&tree.Tree);
    clipboard.SetResolver(tree.Resolver);
    clipboard.SetNodes(2, t1, TNodeClipboard::OperationCut);
    // The folder sits between two tables to show that a node of another type is left out without
    // ending the addition: t3 after it is still stored.
    clipboard.AddNodes({tree.Find(Tables + "\\t2"), tree.Find(Tables), tree.Find(Tables + "\\t3")});
    QCOMPARE(clipboard.Count(), 3); // the folder is not a table
    QCOMPARE(clipboard.GetNodes(),
             (TNodeArray{t1, tree.Find(Tables + "\\t2"), tree.Find(Tables + "\\t3")}));

    // With t2 gone the result is t1 alone, although t3 still exists: the search ends at the first
    // path it cannot locate instead of skipping it. Once t1 is gone too, nothing is returned.
    tree.Drop(Tables + "\\t2");
    QCOMPARE(clipboard.GetNodes(), TNodeArray{t1});
    tree.Drop(Tables + "\\t1");
    QCOMPARE(clipboard.GetNodes(), TNodeArray());
}

void TestNodeClipboard::getNodesLoadsLevelsOnTheWay()
{
    FakeTree tree;
    TNodeClipboard clipboard;
    clipboard.SetNodes(2, tree.Open(Tables + "\\t3"), TNodeClipboard::OperationCopy);
    // A refresh of the connection drops everything below it.
    qDeleteAll(tree.Find("local")->takeChildren());
    SetNodeLoaded(tree.Find("local"), false);
    // Forgets the loads made by opening t3, so that the comparison below sees only those caused by
    // GetNodes.
    tree.Loads.clear();
    // The tree view and resolver reach paths stored before they were set.
    QCOMPARE(clipboard.GetNodes(), TNodeArray());
    clipboard.SetTreeView(&tree.Tree);
    clipboard.SetResolver(tree.Resolver);
    const TNodeArray nodes = clipboard.GetNodes();
    QCOMPARE(nodes, TNodeArray{tree.Find(Tables + "\\t3")});
    // Two null pointers would also compare equal above, so the node is checked to be real.
    QVERIFY(nodes.first());
    QCOMPARE(tree.Loads,
             (QStringList{"local", "local\\Databases", "local\\Databases\\shop", Tables}));
}

void TestNodeClipboard::removeNodesDropsOneAtOrBelow_data()
{
    // An empty name stands for the Tables folder. Each node given removes at most one stored path,
    // the first at or below it: the folder once takes t1, twice takes t1 and then t2, leaving t3.
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("the object itself") << QStringList{"t2"} << QStringList{"t1", "t3"};
    QTest::newRow("its folder drops the first below it")
        << QStringList{QString()} << QStringList{"t2", "t3"};
    QTest::newRow("folder twice") << QStringList{QString(), QString()} << QStringList{"t3"};
    QTest::newRow("an object not stored") << QStringList{"t4"} << QStringList{"t1", "t2", "t3"};
}

void TestNodeClipboard::removeNodesDropsOneAtOrBelow()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, left);
    FakeTree tree;
    // Added before the folder is opened, so t4 becomes a real node of the tree that was never put
    // on the clipboard.
    tree.Children[Tables].append({ItemType::Table, "t4"});
    QTreeWidgetItem *folder = tree.Open(Tables);
    TNodeClipboard clipboard;
    clipboard.SetTreeView(&tree.Tree);
    clipboard.SetNodes(2, tree.Find(Tables + "\\t1"), TNodeClipboard::OperationCopy);
    clipboard.AddNodes({tree.Find(Tables + "\\t2"), tree.Find(Tables + "\\t3")});
    TNodeArray nodes;
    for (const QString &name : removed)
        nodes.append(name.isEmpty() ? folder : tree.Find(Tables + "\\" + name));
    nodes.append(nullptr); // no node removes nothing
    clipboard.RemoveNodes(nodes);
    QStringList texts;
    for (int i = 0; i < clipboard.Count(); ++i)
        texts.append(clipboard.Paths(i)->GetItem(4).Text);
    QCOMPARE(texts, left);
}

void TestNodeClipboard::listItemsAndClear()
{
    FakeTree tree;
    tree.Open(Tables);
    QTreeWidget list;
    auto *item1 = new QTreeWidgetItem(&list, {"t1"});
    auto *item2 = new QTreeWidgetItem(&list, {"t2"});
    // A list row carries a link to its tree node, and the clipboard takes the path from that node,
    // not from the row's text.
    SetListItemNode(item1, tree.Find(Tables + "\\t1"));
    SetListItemNode(item2, tree.Find(Tables + "\\t2"));
    TNodeClipboard clipboard;
    clipboard.SetTreeView(&tree.Tree);
    clipboard.SetListItems(3, item1, TNodeClipboard::OperationCut);
    clipboard.AddListItems({item2});
    QCOMPARE(clipboard.Count(), 2);
    QCOMPARE(clipboard.ItemType, ItemType::Table);
    QCOMPARE(clipboard.DatabaseKind, 3);
    QVERIFY(clipboard.CanPaste(3, ItemType::Table));
    // Indexes past the end or below zero are ignored, so both paths remain. Deleting index 0
    // afterwards moves t2 to the front.
    clipboard.Delete(5);
    clipboard.Delete(-1);
    QCOMPARE(clipboard.Count(), 2);
    clipboard.Delete(0);
    QCOMPARE(clipboard.Paths(0)->GetItem(4).Text, QStringLiteral("t2"));
    clipboard.Clear();
    QCOMPARE(clipboard.Count(), 0);
    QCOMPARE(clipboard.ItemType, 0);
    QCOMPARE(clipboard.Operation, 0);
    QCOMPARE(clipboard.DatabaseKind, 0);
    // Asked kind 0 would accept any server, so the refusal here comes from the clipboard being
    // empty.
    QVERIFY(!clipboard.CanPaste(0, ItemType::Table));
}

QTEST_MAIN(TestNodeClipboard)
#include "tst_nodeclipboard.moc"
