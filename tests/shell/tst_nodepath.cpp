/*
 * Checks TNodePath, a list of levels, each with an item kind and a text, that names a node in a
 * tree whose folders load on demand. Locate walks the levels from the connection down through
 * TreeView and has containers loaded through Resolver, so both must be set before a walk. The
 * other direction is covered too: building a path from a node, from plain names or from a
 * navigation item. FakeTree stands in for the real tree, records the loads in Loads and refuses
 * the paths listed in Failing.
 */
#include "faketree.h"

#include "controls/MNavigationBox.h"

#include <QtTest>

class TestNodePath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void locateLoadsEachLevelOnce_data();
    void locateLoadsEachLevelOnce();
    void locateFailsOnMissingOrUnloadableLevel_data();
    void locateFailsOnMissingOrUnloadableLevel();
    void setFromNodeAndText();
    void startsWithComparesKinds_data();
    void startsWithComparesKinds();
    void walkAlongNames_data();
    void walkAlongNames();
    void walkAlongNavigationItem();
    void itemsEdit();
};

namespace
{
using Levels = QList<FakeTree::Child>;

// The full path has five levels, and the tests cut prefixes from it: mid(0, 4) ends at the
// "Tables" folder. Index 2 is the database "shop", whose kind some tests change while keeping its
// text.
const Levels TablePath = {{ItemType::Connection, "local"},
                          {ItemType::Databases, "Databases"},
                          {ItemType::Database, "shop"},
                          {ItemType::Tables, "Tables"},
                          {ItemType::Table, "t1"}};
} // namespace

void TestNodePath::locateLoadsEachLevelOnce_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("parentOnly");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QStringList>("loads");
    // These are the containers in the order in which a walk has to load them. The table has no
    // entry, since nothing lies below it.
    const QStringList all = {"local", "local\\Databases", "local\\Databases\\shop",
                             "local\\Databases\\shop\\Tables"};
    QTest::newRow("table: every container above it") << 5 << false << all.last() + "\\t1" << all;
    // The target itself is loaded if it is a container, so four levels also give four loads.
    QTest::newRow("folder: the last level too") << 4 << false << all.last() << all;
    QTest::newRow("parent of the table") << 5 << true << all.last() << all;
    // With parentOnly the last level is dropped before the walk: of four levels three remain,
    // ending at "shop", and "Tables" is not loaded.
    QTest::newRow("parent of the folder stops above it") << 4 << true << all[2] << all.mid(0, 3);
    QTest::newRow("connection alone") << 1 << false << "local" << all.mid(0, 1);
    // Dropping the only level leaves nothing to find, so the result is a null node, shown as an
    // empty text, and no load takes place.
    QTest::newRow("parent of one level") << 1 << true << QString() << QStringList();
    QTest::newRow("no levels") << 0 << false << QString() << QStringList();
}

void TestNodePath::locateLoadsEachLevelOnce()
{
    QFETCH(int, levels);
    QFETCH(bool, parentOnly);
    QFETCH(QString, found);
    QFETCH(QStringList, loads);
    FakeTree tree;
    const TNodePath path = tree.MakePath(TablePath.mid(0, levels));
    QTreeWidgetItem *node = path.Locate(parentOnly);
    QCOMPARE(FakeTree::PathText(node), found);
    // Loads is compared as a list, so a wrong order or a container loaded twice would fail as
    // well.
    QCOMPARE(tree.Loads, loads);
    // A second walk finds every level loaded.
    QCOMPARE(path.Locate(parentOnly), node);
    QCOMPARE(tree.Loads, loads);
}

void TestNodePath::locateFailsOnMissingOrUnloadableLevel_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<int>("typeChangedLevel");
    QTest::newRow("connection cannot connect") << "local" << QString() << -1;
    // "Tables" exists in the tree, but "t1" can only be found once it has loaded, so the refused
    // load ends the walk one level short.
    QTest::newRow("last folder cannot load") << "local\\Databases\\shop\\Tables" << QString() << -1;
    QTest::newRow("table dropped") << QString() << "t1" << -1;
    // The -1 in the other rows means that no level is changed; here level 2 gets another kind.
    QTest::newRow("same text, other kind") << QString() << QString() << 2;
}

void TestNodePath::locateFailsOnMissingOrUnloadableLevel()
{
    QFETCH(QString, failing);
    QFETCH(QString, dropped);
    QFETCH(int, typeChangedLevel);
    FakeTree tree;
    if (!failing.isEmpty())
        tree.Failing.insert(failing);
    if (!dropped.isEmpty()) {
        // The folder has to be loaded before the drop. The walk then meets a loaded "Tables" that
        // lacks "t1".
        QVERIFY(tree.Open("local\\Databases\\shop\\Tables"));
        tree.Drop("local\\Databases\\shop\\Tables\\" + dropped);
    }
    Levels levels = TablePath;
    // "shop" still matches by text, but it is now looked for as a schema. Locate must return null
    // instead of accepting the database node.
    if (typeChangedLevel >= 0)
        levels[typeChangedLevel].ItemType = ItemType::Schema;
    QCOMPARE(tree.MakePath(levels).Locate(false), nullptr);
}

void TestNodePath::setFromNodeAndText()
{
    FakeTree tree;
    QTreeWidgetItem *shop = tree.Open("local\\Databases\\shop");
    TNodePath path;
    // The path takes its tree view from the node and gets one item for each level from the top
    // down to the node.
    path.SetFromNode(shop);
    QCOMPARE(path.TreeView, &tree.Tree);
    QCOMPARE(path.Count(), 3);
    QCOMPARE(path.GetItem(0), (TNodePathItem{ItemType::Connection, "local"}));
    QCOMPARE(path.GetItem(2), (TNodePathItem{ItemType::Database, "shop"}));
    QCOMPARE(path.GetText(), QStringLiteral("local\\Databases\\shop"));
    // The resolver is not part of what is checked after SetFromNode, so it is assigned here before
    // Locate is asked to walk.
    path.Resolver = tree.Resolver;
    QCOMPARE(path.Locate(), shop);

    // A null node empties the path and also resets the tree view; Locate then returns null.
    path.SetFromNode(nullptr);
    QCOMPARE(path.TreeView, nullptr);
    QCOMPARE(path.GetText(), QString());
    QCOMPARE(path.Locate(), nullptr);
}

void TestNodePath::startsWithComparesKinds_data()
{
    QTest::addColumn<Levels>("self");
    QTest::addColumn<Levels>("other");
    QTest::addColumn<bool>("startsWith");
    QTest::addColumn<bool>("samePath");
    const Levels table = TablePath;
    const Levels folder = TablePath.mid(0, 4);
    // This path differs from the table path only in the kind at level 2, and the next one only in
    // the case of the last text.
    Levels otherKind = table;
    otherKind[2].ItemType = ItemType::Schema;
    Levels otherText = table;
    otherText[4].Text = "T1";
    QTest::newRow("itself") << table << table << true << true;
    QTest::newRow("below the folder") << table << folder << true << false;
    QTest::newRow("shorter never starts with longer") << folder << table << false << false;
    // The two comparisons differ here: StartsWith checks kind and text and fails, while IsSamePath
    // looks at the texts alone and holds.
    QTest::newRow("kind differs on one level") << table << otherKind << false << true;
    QTest::newRow("text case differs") << table << otherText << false << false;
    // An empty path is a prefix of the table path but not the same path.
    QTest::newRow("empty other") << table << Levels() << true << false;
}

void TestNodePath::startsWithComparesKinds()
{
    QFETCH(Levels, self);
    QFETCH(Levels, other);
    QFETCH(bool, startsWith);
    QFETCH(bool, samePath);
    FakeTree tree;
    const TNodePath a = tree.MakePath(self);
    const TNodePath b = tree.MakePath(other);
    QCOMPARE(a.StartsWith(&b), startsWith);
    QCOMPARE(a.IsSamePath(&b), samePath);
    // The comparison must give the same answer from either side.
    QCOMPARE(b.IsSamePath(&a), samePath);
    QVERIFY(!a.IsSamePath(nullptr));
}

void TestNodePath::walkAlongNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("loads");
    const QStringList loads = {"local", "local\\Databases", "local\\Databases\\shop",
                               "local\\Databases\\shop\\Tables"};
    QTest::newRow("to a table") << QStringList{"local", "Databases", "shop", "Tables", "t2"}
                                << QString() << "local\\Databases\\shop\\Tables\\t2" << loads;
    // Empty names are passed over without ending the walk, so only "local" and "Databases" count
    // as levels.
    QTest::newRow("empty names skipped") << QStringList{"", "local", "", "Databases"} << QString()
                                         << "local\\Databases" << loads.mid(0, 2);
    // A walk that fails leaves no partial path. "local" and "Databases" were found and loaded, but
    // the result is empty and not "local\Databases".
    QTest::newRow("missing level clears")
        << QStringList{"local", "Databases", "gone"} << QString() << QString() << loads.mid(0, 2);
    // "shop" itself is found, but the walk also loads the last level, and its failure clears the
    // path. The refused attempt still counts as the third load.
    QTest::newRow("unloadable level clears")
        << QStringList{"local", "Databases", "shop"} << "local\\Databases\\shop" << QString()
        << loads.mid(0, 3);
    QTest::newRow("texts compare exactly")
        << QStringList{"Local"} << QString() << QString() << QStringList();
}

void TestNodePath::walkAlongNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, failing);
    QFETCH(QString, text);
    QFETCH(QStringList, loads);
    FakeTree tree;
    if (!failing.isEmpty())
        tree.Failing.insert(failing);
    TNodePath path;
    // The old item must not survive either call of SetFromNames.
    path.Add({ItemType::Table, "stale"});
    path.SetFromNames(names);
    QVERIFY(path.Count() == 0); // no tree view: the walk stops at once
    path.TreeView = &tree.Tree;
    path.Resolver = tree.Resolver;
    path.SetFromNames(names);
    QCOMPARE(path.GetText(), text);
    QCOMPARE(tree.Loads, loads);
    // The names carry no kinds, so the kind of the last item has to come from the node found in
    // the tree.
    if (!text.isEmpty())
        QCOMPARE(path.GetItem(path.Count() - 1).ItemType, GetNodeItemType(tree.Find(text)));
}

void TestNodePath::walkAlongNavigationItem()
{
    FakeTree tree;
    TMNavigationItem item;
    for (const char *text : {"local", "Databases", "shop", "Views"})
        item.AddPart(QString::fromLatin1(text), -1);
    // The navigation item supplies texts only; the kinds, such as Views for the last level, are
    // filled in from the tree during the walk.
    const auto path = TNodePath::CreateFromItem(&tree.Tree, &item, tree.Resolver);
    QCOMPARE(path->GetText(), QStringLiteral("local\\Databases\\shop\\Views"));
    QCOMPARE(path->GetItem(3).ItemType, ItemType::Views);
    QCOMPARE(path->Locate(), tree.Find("local\\Databases\\shop\\Views"));
    // The folder was loaded on the walk, so locating it loads nothing more.
    QCOMPARE(tree.Loads.count("local\\Databases\\shop\\Views"), 1);
}

void TestNodePath::itemsEdit()
{
    TNodePath path;
    // A negative index is ignored and adds nothing.
    path.SetItem(-1, {ItemType::Table, "x"});
    QCOMPARE(path.Count(), 0);
    // Setting an item past the end fills the gap with default items: index 3 on an empty path
    // gives a count of 4.
    path.SetItem(3, {ItemType::Table, "t"});
    QCOMPARE(path.Count(), 4);
    QCOMPARE(path.GetItem(1), TNodePathItem());
    // Three empty texts and "t" are joined by three backslashes.
    QCOMPARE(path.GetText(), QStringLiteral("\\\\\\t"));
    // The valid indexes are 0 to 3. Reading index 4 gives a default item, and deleting it does
    // nothing.
    QCOMPARE(path.GetItem(4), TNodePathItem());
    path.Delete(4);
    QCOMPARE(path.Count(), 4);
    path.Delete(0);
    path.DeleteLast();
    QCOMPARE(path.Count(), 2);

    TNodePath other;
    other.Add({ItemType::Connection, "c"});
    path.Assign(&other);
    QCOMPARE(path.Items, other.Items);
    // Assigning null empties the path, as SetFromNode does with a null node.
    path.Assign(nullptr);
    QCOMPARE(path.Count(), 0);
}

QTEST_MAIN(TestNodePath)
#include "tst_nodepath.moc"
