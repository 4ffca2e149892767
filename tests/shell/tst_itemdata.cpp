#include "faketree.h"

#include "core/disposer.h"
#include "core/mconnection.h"
#include "shell/nodedataset.h"

#include <QtTest>
#include <thread>

class TestItemData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void kindClasses();
    void isFolderOfKind_data();
    void isFolderOfKind();
    void nodeWithoutData();
    void deletingANodeFreesItsData_data();
    void deletingANodeFreesItsData();
    void replacingFreesThePrevious();
    void datasetsFreedOffTheMainThread();
    void connectionAndNamesUpTheTree();
    void queriesNode();
    void listItemLinks();
    void makeUniqueName_data();
    void makeUniqueName();
};

namespace
{
// Tell when they are freed.
struct CountedConnection : TMConnection {
    // Without a protocol the connection is left as constructed, which is enough for cases that
    // only count frees. Lookups of the database kind need one.
    explicit CountedConnection(int *Freed, const QString &Protocol = QString()) : freed(Freed)
    {
        if (!Protocol.isEmpty())
            SetProtocol(Protocol);
    }
    ~CountedConnection() override { ++*freed; }
    // Points at a local variable of the test, which has to outlive the connection.
    int *freed;
};
struct CountedDataset : TNodeDataset {
    explicit CountedDataset(int *Freed, std::thread::id *FreedOn = nullptr)
        : freed(Freed), freedOn(FreedOn)
    {
    }
    ~CountedDataset() override
    {
        // This can run on the disposing thread. The counter is a plain int, so the test reads it
        // only after WaitForDisposals().
        ++*freed;
        if (freedOn)
            *freedOn = std::this_thread::get_id();
    }
    int *freed;
    // May be null when a case does not care which thread did the freeing.
    std::thread::id *freedOn;
};

bool InList(int Value, std::initializer_list<int> List)
{
    return std::find(List.begin(), List.end(), Value) != List.end();
}
} // namespace

void TestItemData::kindClasses()
{
    // The classes written out as lists, checked over every code and beyond.
    for (int t = -1; t <= 80; ++t) {
        // Codes 3 to 23 and 55 to 75 are folders when odd, 28 to 44 when even, and the rest are
        // listed singly. So 23 is a folder, 24 is not, and 25 is one by the list. The loop's ends,
        // -1 and 80, must give false.
        const bool folder = t == 1 || (t >= 3 && t <= 23 && t % 2 == 1) ||
                            InList(t, {25, 26, 46, 47, 49, 51, 53, 76, 77}) ||
                            (t >= 28 && t <= 44 && t % 2 == 0) ||
                            (t >= 55 && t <= 75 && t % 2 == 1);
        QCOMPARE(IsFolderKind(t), folder);
        // Containers are the folders plus 2, 4 and 6, which hold children without being folders
        // themselves.
        QCOMPARE(IsContainerKind(t), folder || InList(t, {2, 4, 6}));
    }
    QVERIFY(IsFolderKind(ItemType::Root));
    QVERIFY(!IsFolderKind(ItemType::Variables));
    for (int k = 0; k <= 8; ++k)
        QCOMPARE(HasDatabaseConnections(k), InList(k, {1, 2, 4, 6}));

    FakeTree tree;
    for (int t = 0; t <= 50; ++t) {
        QTreeWidgetItem *node = tree.AddNode(nullptr, t, QString::number(t));
        // This is a narrower class than containers: 7 is a folder by the rule above, yet it has no
        // navigation children.
        QCOMPARE(NodeHasNavigationChildren(node), (t >= 1 && t <= 6) || t == 25 || t == 46);
        QCOMPARE(IsFolderNode(node), IsFolderKind(t));
        QCOMPARE(IsContainerNode(node), IsContainerKind(t));
    }
    QVERIFY(!NodeHasNavigationChildren(nullptr));
}

void TestItemData::isFolderOfKind_data()
{
    QTest::addColumn<int>("objectKind");
    QTest::addColumn<int>("folder");
    // For these kinds the folder's code is one below the object's, so 8 belongs in folder 7.
    for (int k : {4, 6, 8, 12, 24, 27, 29, 45, 56, 58, 62, 72, 74})
        QTest::addRow("%d", k) << k << k - 1;
    // A folder of -1 equals no code in the test loop, so the answer must be false for every node
    // tried.
    for (int k : {2, 26, 46, 48, 50, 52, 60, 76, 78})
        QTest::addRow("%d has no folder", k) << k << -1;
}

void TestItemData::isFolderOfKind()
{
    QFETCH(int, objectKind);
    QFETCH(int, folder);
    FakeTree tree;
    // Tries one node of each code from 0 to 79, which proves that the right folder is accepted and
    // also that no other is.
    for (int t = 0; t <= 79; ++t)
        QCOMPARE(IsFolderOfKind(objectKind, tree.AddNode(nullptr, t, "n")), t == folder);
    QVERIFY(!IsFolderOfKind(objectKind, nullptr));
}

void TestItemData::nodeWithoutData()
{
    // A plain QTreeWidget is used so that the node starts with no TItemData, a state the helpers
    // must accept.
    QTreeWidget tree;
    auto *node = new QTreeWidgetItem(&tree, {"plain"});
    QCOMPARE(GetNodeData(node), nullptr);
    QCOMPARE(GetNodeItemType(node), 0);
    QVERIFY(!IsContainerNode(node));
    // A node without data counts as loaded, since there is nothing to fetch for it.
    QVERIFY(IsNodeLoaded(node));
    SetNodeLoaded(node, true); // nothing to set
    QCOMPARE(GetNodeConnection(node), nullptr);
    QCOMPARE(GetNodeDatabaseKind(node), 0);
    QCOMPARE(GetNodeName(nullptr), QString());

    // A container without its children counts as not loaded.
    SetNodeData(node, new TItemData(ItemType::Tables));
    QVERIFY(!IsNodeLoaded(node));
    // The same call had no effect earlier; now there is a data object to hold the flag.
    SetNodeLoaded(node, true);
    QVERIFY(IsNodeLoaded(node));
    const TItemData fresh;
    QCOMPARE(fresh.ItemType, 0);
    QCOMPARE(fresh.RowNo, -1);
    QVERIFY(!fresh.Loaded && !fresh.SavePassword);
    QVERIFY(!fresh.NodeDataset() && !fresh.Connection() && !fresh.ListItem);
}

void TestItemData::deletingANodeFreesItsData_data()
{
    // The rows name five ways in which a node can lose its data; all must free the connection and
    // the dataset exactly once.
    QTest::addColumn<QString>("how");
    QTest::newRow("delete the node") << "node";
    QTest::newRow("delete its parent") << "parent";
    QTest::newRow("clear the tree") << "clear";
    QTest::newRow("destroy the tree") << "tree";
    QTest::newRow("take the data away") << "unset";
}

void TestItemData::deletingANodeFreesItsData()
{
    QFETCH(QString, how);
    int connections = 0, datasets = 0;
    // Held by pointer so that the "tree" row can destroy the whole tree in the middle of the test.
    auto tree = std::make_unique<FakeTree>();
    QTreeWidgetItem *root = tree->AddNode(nullptr, ItemType::Root, "group");
    QTreeWidgetItem *node = tree->AddNode(root, ItemType::Connection, "c");
    GetNodeData(node)->SetConnection(new CountedConnection(&connections));
    GetNodeData(node)->SetNodeDataset(new CountedDataset(&datasets));
    // NodeData() returns the pointer as an integer, and it has to match what GetNodeData() returns
    // for the same node.
    QCOMPARE(TCTreeView::NodeData(node), reinterpret_cast<quintptr>(GetNodeData(node)));
    if (how == "node")
        delete node;
    else if (how == "parent")
        delete root;
    else if (how == "clear")
        tree->Tree.clear();
    else if (how == "tree")
        tree.reset();
    else
        SetNodeData(node, nullptr);
    // The dataset may still be queued on the disposing thread. Waiting also lets a second free
    // show up as a count of 2.
    WaitForDisposals();
    QCOMPARE(connections, 1);
    QCOMPARE(datasets, 1);
}

void TestItemData::replacingFreesThePrevious()
{
    int connections = 0, datasets = 0;
    TItemData data;
    auto *dataset = new CountedDataset(&datasets);
    data.SetNodeDataset(dataset);
    // Setting the pointer already held must do nothing; freeing the previous dataset here would
    // leave the item with a dead one.
    data.SetNodeDataset(dataset); // the same one stays
    // Waiting first matters even for a count of 0, as a mistaken free could otherwise still be
    // pending when it is read.
    WaitForDisposals();
    QCOMPARE(datasets, 0);
    data.SetNodeDataset(new CountedDataset(&datasets));
    WaitForDisposals();
    QCOMPARE(datasets, 1);
    data.SetConnection(new CountedConnection(&connections));
    data.SetConnection(nullptr);
    // Checked without waiting, because a connection is freed inside SetConnection() and does not
    // go through the disposing thread.
    QCOMPARE(connections, 1);
    data.SetNodeDataset(nullptr);
    WaitForDisposals();
    QCOMPARE(datasets, 2);

    // Handing a node new data frees its old data.
    QTreeWidget tree;
    auto *node = new QTreeWidgetItem(&tree, {"n"});
    SetNodeData(node, new TItemData(ItemType::Connection));
    GetNodeData(node)->SetConnection(new CountedConnection(&connections));
    auto *second = new TItemData(ItemType::Database);
    SetNodeData(node, second);
    // The counter carries on from above: one connection went with SetConnection(nullptr), the
    // second with the node's old data.
    QCOMPARE(connections, 2);
    // Handing over the same data again must keep it alive, as with the dataset above.
    SetNodeData(node, second);
    QCOMPARE(GetNodeData(node), second);
}

// A folder's listing of many thousand rows takes tens of milliseconds to free: a refresh, a
// disconnect or a deleted folder frees it off the thread that runs the window.
void TestItemData::datasetsFreedOffTheMainThread()
{
    const std::thread::id window = std::this_thread::get_id();
    int freed = 0;
    // A default-constructed id matches no running thread, so it still being there at the end would
    // mean the destructor never recorded one.
    std::thread::id replacedOn, deletedOn;
    QTreeWidget tree;
    auto *node = new QTreeWidgetItem(&tree, {"Tables"});
    SetNodeData(node, new TItemData(ItemType::Tables));
    // Two ways of freeing are covered: the first dataset is replaced by the second, and the second
    // goes when the node is deleted.
    GetNodeData(node)->SetNodeDataset(new CountedDataset(&freed, &replacedOn));
    GetNodeData(node)->SetNodeDataset(new CountedDataset(&freed, &deletedOn));
    delete node;
    WaitForDisposals();
    QCOMPARE(freed, 2);
    QVERIFY(replacedOn != std::thread::id() && replacedOn != window);
    QVERIFY(deletedOn != std::thread::id() && deletedOn != window);
}

void TestItemData::connectionAndNamesUpTheTree()
{
    int freed = 0;
    FakeTree tree;
    QTreeWidgetItem *conn = tree.Find("local");
    GetNodeData(conn)->SetConnection(new CountedConnection(&freed, "postgresql"));
    QTreeWidgetItem *table = tree.Open("local\\Databases\\shop\\Tables\\t1");
    QTreeWidgetItem *shop = tree.Find("local\\Databases\\shop");
    QTreeWidgetItem *other = tree.Find("local\\Databases\\other");
    // The database's own connection serves everything below it.
    GetNodeData(shop)->SetConnection(new CountedConnection(&freed, "mysql"));
    // The search climbs from the table and stops at the nearest connection, so MySQL on the
    // database wins over PostgreSQL on the connection node.
    QCOMPARE(GetNodeConnection(table), GetNodeData(shop)->Connection());
    QCOMPARE(GetNodeDatabaseKind(table), DatabaseKind::MySQL);
    // This database has no connection of its own and falls back to that of the connection node
    // above it.
    QCOMPARE(GetNodeConnection(other), GetNodeData(conn)->Connection());
    QCOMPARE(GetNodeDatabaseKind(other), DatabaseKind::PostgreSQL);
    QCOMPARE(GetNodeConnection(nullptr), nullptr);

    QCOMPARE(GetConnectionNode(table), conn);
    QCOMPARE(GetDatabaseNode(table), shop);
    // No schema lies between this table and its database, so the result is null and the schema
    // name further down is empty.
    QCOMPARE(GetSchemaNode(table), nullptr);
    QCOMPARE(GetContainerNode(table), table->parent());
    // A database is itself a container, so the node is returned as it stands; the table is not one
    // and gives its parent.
    QCOMPARE(GetContainerNode(shop), shop);
    QCOMPARE(GetNodeConnectionName(table), QStringLiteral("local"));
    QCOMPARE(GetNodeDatabaseName(shop), QStringLiteral("shop"));
    // Names are looked up towards the root only, so a connection node has no database name even
    // though databases lie below it.
    QCOMPARE(GetNodeDatabaseName(conn), QString());
    QCOMPARE(GetNodeSchemaName(table), QString());
    QCOMPARE(GetNodeName(table), QStringLiteral("t1"));

    QCOMPARE(FindConnectionNode("local", &tree.Tree), conn);
    // Names are matched with exact case, here and in ChildNameExists().
    QCOMPARE(FindConnectionNode("Local", &tree.Tree), nullptr);
    QCOMPARE(FindConnectionNode("local", nullptr), nullptr);
    // A null parent means the top level of the tree.
    QVERIFY(ChildNameExists(&tree.Tree, nullptr, "remote"));
    QVERIFY(ChildNameExists(&tree.Tree, shop, "Tables"));
    QVERIFY(!ChildNameExists(&tree.Tree, shop, "tables"));

    QCOMPARE(GetTreeRootData(&tree.Tree), nullptr);
    QCOMPARE(GetTreeRootDataset(&tree.Tree), nullptr);
    TItemData root(ItemType::Root);
    root.SetNodeDataset(new TNodeDataset);
    // Root data belongs to the view and not to any node, so both root lookups return null until it
    // is set.
    tree.Tree.RootData = &root;
    QCOMPARE(GetTreeRootData(&tree.Tree), &root);
    QCOMPARE(GetTreeRootDataset(&tree.Tree), root.NodeDataset());
    QCOMPARE(GetTreeRootData(nullptr), nullptr);
}

void TestItemData::queriesNode()
{
    FakeTree tree;
    QTreeWidgetItem *conn = tree.Find("local");
    QTreeWidgetItem *table = tree.Open("local\\Databases\\shop\\Tables\\t1");
    QTreeWidgetItem *shop = tree.Find("local\\Databases\\shop");
    // Nothing on the way up has a queries folder yet. Each one added below is nearer to the start
    // node and takes over from the last.
    QCOMPARE(GetQueriesNode(table), nullptr);
    QTreeWidgetItem *connQueries = tree.AddNode(conn, ItemType::Queries, "Queries");
    QCOMPARE(GetQueriesNode(table), connQueries);
    QTreeWidgetItem *dbQueries = tree.AddNode(shop, ItemType::Queries, "Queries");
    QCOMPARE(GetQueriesNode(table), dbQueries);
    // The search never goes down: the connection keeps its own queries folder although the
    // database below has one too.
    QCOMPARE(GetQueriesNode(conn), connQueries);
    QTreeWidgetItem *schema = tree.AddNode(shop, ItemType::Schema, "public");
    // The schema has no queries folder at this point, so the one beside it in the database is
    // used.
    QCOMPARE(GetQueriesNode(schema), dbQueries);
    QTreeWidgetItem *schemaQueries = tree.AddNode(schema, ItemType::Queries, "Queries");
    QCOMPARE(GetQueriesNode(schema), schemaQueries);
    QCOMPARE(GetQueriesNode(nullptr), nullptr);
}

void TestItemData::listItemLinks()
{
    int freed = 0;
    FakeTree tree;
    QTreeWidgetItem *shop = tree.Open("local\\Databases\\shop");
    GetNodeData(shop)->SetConnection(new CountedConnection(&freed, "postgresql"));
    QTreeWidget list;
    auto *item = new QTreeWidgetItem(&list, {"shop"});
    QCOMPARE(GetListItemNode(item), nullptr);
    // The two directions are separate links and are set one by one; setting this one does not set
    // the other.
    SetListItemNode(item, shop);
    SetNodeListItem(shop, item);
    QCOMPARE(GetListItemNode(item), shop);
    QCOMPARE(GetNodeListItem(shop), item);
    // The list item's type, container state and connection are read through the linked node, so
    // they need the link made above.
    QCOMPARE(GetListItemItemType(item), ItemType::Database);
    QVERIFY(IsContainerListItem(item));
    QCOMPARE(GetListItemConnection(item), GetNodeData(shop)->Connection());
    QCOMPARE(GetListItemDatabaseKind(item), DatabaseKind::PostgreSQL);
    QCOMPARE(GetListItemNode(nullptr), nullptr);
    QCOMPARE(GetNodeListItem(nullptr), nullptr);
}

void TestItemData::makeUniqueName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    const QStringList none;
    // A base name that is not taken comes back without any suffix.
    QTest::newRow("free name unchanged") << 8 << QStringList{"t1"} << "t"
                                         << "t";
    QTest::newRow("table") << 8 << QStringList{"t1"} << "t1"
                           << "t1_copy1";
    QTest::newRow("next free number") << 8 << QStringList{"t", "t_copy1"} << "t"
                                      << "t_copy2";
    // The lowest free number is used, not one past the highest: with t_copy2 taken, t_copy1 is
    // still chosen.
    QTest::newRow("gap is used") << 8 << QStringList{"t", "t_copy2"} << "t"
                                 << "t_copy1";
    QTest::newRow("exact case") << 8 << QStringList{"T"} << "t"
                                << "t";
    // For kinds 12, 14, 64 and 70 the suffix goes before the argument list, so that the list stays
    // at the end of the name.
    QTest::newRow("function before arguments") << 12 << QStringList{"f(integer)"} << "f(integer)"
                                               << "f_copy1(integer)";
    QTest::newRow("function next number")
        << 12 << QStringList{"f(integer)", "f_copy1(integer)"} << "f(integer)"
        << "f_copy2(integer)";
    QTest::newRow("procedure") << 14 << QStringList{"p(a, b)"} << "p(a, b)"
                               << "p_copy1(a, b)";
    QTest::newRow("aggregate") << 64 << QStringList{"s(int)"} << "s(int)"
                               << "s_copy1(int)";
    QTest::newRow("operator class") << 70 << QStringList{"o(x)"} << "o(x)"
                                    << "o_copy1(x)";
    // The split is at the last opening parenthesis: f(a)(b) divides into f(a) and (b).
    QTest::newRow("last parenthesis pair") << 12 << QStringList{"f(a)(b)"} << "f(a)(b)"
                                           << "f(a)_copy1(b)";
    QTest::newRow("function without argument list") << 12 << QStringList{"f"} << "f"
                                                    << "f_copy1";
    // The text after the last "(" is not closed, so it does not count as an argument list and the
    // suffix goes at the very end.
    QTest::newRow("unclosed argument list") << 12 << QStringList{"f)("} << "f)("
                                            << "f)(_copy1";
    // For a table, parentheses are just part of the name and do not move the suffix.
    QTest::newRow("table with parentheses") << 8 << QStringList{"t(x)"} << "t(x)"
                                            << "t(x)_copy1";
    QTest::newRow("user keeps host") << 27 << QStringList{"bob@localhost"} << "bob@localhost"
                                     << "bob_copy1@localhost";
    // The split is at the last @, giving a@b and host. a@b_copy1@host is taken, so the number goes
    // on to 2.
    QTest::newRow("user before the last @")
        << 27 << QStringList{"a@b@host", "a@b_copy1@host"} << "a@b@host"
        << "a@b_copy2@host";
    QTest::newRow("user without host") << 27 << QStringList{"bob"} << "bob"
                                       << "bob_copy1";
    // Only kind 27 has a host part; for kind 29 the @ is an ordinary character.
    QTest::newRow("role with @ is plain") << 29 << QStringList{"r@x"} << "r@x"
                                          << "r@x_copy1";
}

void TestItemData::makeUniqueName()
{
    QFETCH(int, kind);
    QFETCH(QStringList, taken);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    FakeTree tree;
    // The folder's code is one below that of the objects it holds, the same pairing that
    // isFolderOfKind() checks.
    QTreeWidgetItem *folder = tree.AddNode(nullptr, kind - 1, "folder");
    for (const QString &name : taken)
        tree.AddNode(folder, kind, name);
    QCOMPARE(MakeUniqueName(&tree.Tree, folder, kind, base, "_copy"), expected);
    // Without a parent the top-level names count.
    QCOMPARE(MakeUniqueName(&tree.Tree, nullptr, 2, "local", "_copy"),
             QStringLiteral("local_copy1"));
}

QTEST_MAIN(TestItemData)
#include "tst_itemdata.moc"
