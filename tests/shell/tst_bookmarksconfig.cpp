/*
 * Checks how TBookmarksConfig keeps bookmarks in bookmarks.xml and how it finds the tree node a
 * bookmark names. Most storage tests write through one config in an inner scope, then look at the
 * result through a new config or in the file itself, so that only what was really stored counts.
 * The delete and move tests fill bookmarks of different lengths and compare every element in the
 * file, which shows parts or items left behind by a shift. The node lookup runs on a fake tree
 * whose folders load on demand.
 */
#include "faketree.h"
#include "support/settingsfiles.h"
#include "support/timing.h"

#include "shell/bookmarksconfig.h"

#include <QtTest>

class TestBookmarksConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void writeNodeAndFlush();
    void deleteLeavesNoResidue_data();
    void deleteLeavesNoResidue();
    void moveLeavesNoResidue_data();
    void moveLeavesNoResidue();
    void findNode();
    void operateLetters();
    void countsTrustExistingItems();
    void controlCharactersKept_data();
    void controlCharactersKept();

private:
    // One folder serves all tests; init empties it before each, so no test sees the bookmarks of
    // the one before.
    TestSettingsFolder m_settings;
};

namespace
{
// Bookmarks named by letter whose part counts are given; part j of bookmark X is "X<j>".
void fill(TBookmarksConfig &config, const QList<int> &partCounts)
{
    // For part counts 2, 4, 3 this writes A with type 8, operation 0 and parts A0, A1; B with type
    // 9, operation 1 and B0 to B3; C with type 10, operation 2 and C0 to C2. Types differ so that
    // a mixed-up bookmark shows.
    for (int i = 0; i < partCounts.size(); ++i) {
        TBookmarkItem item;
        item.Name = QString(QChar(u'A' + i));
        item.ItemType = 8 + i;
        item.Operate = i % 4;
        for (int j = 0; j < partCounts[i]; ++j)
            item.Parts.append(item.Name + QString::number(j));
        config.WriteItem(i, item);
    }
    config.SetCount(int(partCounts.size()));
}

// Each bookmark as "Name:Type:Operate:parts..." after a flush and a fresh read, plus every
// element below Bookmarks as stored, so left-over parts or items show.
QStringList describe(const TestSettingsFolder &settings)
{
    // A new config sees only what reached the file, so callers let the writing config go out of
    // scope first.
    TBookmarksConfig config;
    QStringList result;
    for (int i = 0; i < config.GetCount(); ++i) {
        TBookmarkItem item;
        config.ReadItem(i, item);
        result.append(QStringLiteral("%1:%2:%3:%4")
                          .arg(item.Name)
                          .arg(item.ItemType)
                          .arg(item.Operate)
                          .arg(item.Parts.join(u',')));
    }
    // The file is read a second time without the config, which would not show items beyond its
    // count.
    QXmlStreamReader reader(TestSettingsFolder::read(settings.file("bookmarks.xml")));
    // The names of the elements now open form a stack. The root and Bookmarks are its first two
    // entries and are cut off, so a part is recorded as "Item0/Part1".
    QStringList open, stored;
    // atEnd() is also true after a parse error, so a missing or broken file ends the loop instead
    // of hanging it.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            open.append(reader.name().toString());
            if (open.size() > 2)
                stored.append(open.mid(2).join(u'/'));
        } else if (reader.isEndElement()) {
            open.removeLast();
        }
    }
    // Elements in key order; the store may append a rewritten element at the end.
    stored.sort();
    return result + stored;
}

// The elements expected for one bookmark, in the order the sort in describe gives: "Item0",
// "Item0/Part0", "Item0/Part1". That is text order, in which Part10 comes before Part2, so keep
// test bookmarks to ten parts at most.
QStringList elements(int Index, int Parts)
{
    QStringList result = {QStringLiteral("Item%1").arg(Index)};
    for (int j = 0; j < Parts; ++j)
        result.append(QStringLiteral("Item%1/Part%2").arg(Index).arg(j));
    return result;
}
} // namespace

void TestBookmarksConfig::init()
{
    m_settings.clear();
}

void TestBookmarksConfig::writeNodeAndFlush()
{
    FakeTree tree;
    QTreeWidgetItem *table = tree.Open("local\\Databases\\shop\\Tables\\t2");
    QVERIFY(table);
    {
        TBookmarksConfig config;
        const int i = config.GetCount();
        QCOMPARE(i, 0);
        config.WriteNode(i, table);
        // A negative index and a null node must both write nothing. The check for a missing Item1
        // at the end covers the null node.
        config.WriteNode(-1, table);
        config.WriteNode(1, nullptr);
        config.SetOperate(i, 2);
        config.SetCount(i + 1);
        config.Flush();
    }
    const QByteArray xml = TestSettingsFolder::read(m_settings.file("bookmarks.xml"));
    QCOMPARE(TestSettingsFolder::rawAttributes(xml, {"Bookmarks"}), QStringList{"Count=1"});
    QStringList attributes = TestSettingsFolder::rawAttributes(xml, {"Bookmarks", "Item0"});
    // Sorted because the order of attributes in the file does not matter here.
    attributes.sort();
    // The item's Count is its number of parts: local, Databases, shop, Tables and t2 make 5. The
    // Name is the node's own text.
    QCOMPARE(attributes, (QStringList{"Count=5", "Name=t2", "Operate=2", "Type=8"}));
    QCOMPARE(describe(m_settings),
             QStringList{"t2:8:2:local,Databases,shop,Tables,t2"} + elements(0, 5));
    QCOMPARE(TestSettingsFolder::rawAttributes(xml, {"Bookmarks", "Item1"}),
             QStringList{"<missing>"});
}

void TestBookmarksConfig::deleteLeavesNoResidue_data()
{
    QTest::addColumn<QList<int>>("partCounts");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");
    // B and C move down to Item0 and Item1 with their 4 and 3 parts, and Item2 must be gone from
    // the file.
    QTest::newRow("first of 2, 4, 3")
        << QList<int>{2, 4, 3} << 0
        << (QStringList{"B:9:1:B0,B1,B2,B3", "C:10:2:C0,C1,C2"} + elements(0, 4) + elements(1, 3));
    QTest::newRow("longer one over a shorter one")
        << QList<int>{4, 1, 3} << 1
        << (QStringList{"A:8:0:A0,A1,A2,A3", "C:10:2:C0,C1,C2"} + elements(0, 4) + elements(1, 3));
    // B has 2 parts and lands where A had 5, so Part2 to Part4 of Item0 must be removed.
    QTest::newRow("shorter one over a longer one")
        << QList<int>{5, 2} << 0 << (QStringList{"B:9:1:B0,B1"} + elements(0, 2));
    QTest::newRow("the last") << QList<int>{1, 2} << 1
                              << (QStringList{"A:8:0:A0"} + elements(0, 1));
    // Nothing may remain, neither a bookmark nor an element below Bookmarks.
    QTest::newRow("the only one") << QList<int>{3} << 0 << QStringList();
    // Index 1 equals the count, the first value outside the range, and leaves the list as it was.
    QTest::newRow("out of range") << QList<int>{1} << 1
                                  << (QStringList{"A:8:0:A0"} + elements(0, 1));
    QTest::newRow("negative") << QList<int>{1} << -1 << (QStringList{"A:8:0:A0"} + elements(0, 1));
}

void TestBookmarksConfig::deleteLeavesNoResidue()
{
    QFETCH(QList<int>, partCounts);
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    {
        TBookmarksConfig config;
        fill(config, partCounts);
        config.DeleteBookmark(index);
    }
    QCOMPARE(describe(m_settings), expected);
}

void TestBookmarksConfig::moveLeavesNoResidue_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");
    // A has 1 part, B 4, C 2.
    const QString a = "A:8:0:A0", b = "B:9:1:B0,B1,B2,B3", c = "C:10:2:C0,C1";
    // Takes the part count now expected at each position. After "2 to 0" the order is C, A, B,
    // hence 2, 1, 4.
    auto layout = [](int p0, int p1, int p2) {
        return elements(0, p0) + elements(1, p1) + elements(2, p2);
    };
    QTest::newRow("2 to 0") << 2 << 0 << (QStringList{c, a, b} + layout(2, 1, 4));
    // The target is the bookmark's final position: A ends at index 2, and B and C each move up by
    // one.
    QTest::newRow("0 to 2") << 0 << 2 << (QStringList{b, c, a} + layout(4, 2, 1));
    QTest::newRow("1 to 0") << 1 << 0 << (QStringList{b, a, c} + layout(4, 1, 2));
    QTest::newRow("1 to 2") << 1 << 2 << (QStringList{a, c, b} + layout(1, 2, 4));
    QTest::newRow("same position") << 1 << 1 << (QStringList{a, b, c} + layout(1, 4, 2));
    // A target equal to the count is refused, not taken as the last position.
    QTest::newRow("beyond the end") << 0 << 3 << (QStringList{a, b, c} + layout(1, 4, 2));
    QTest::newRow("negative") << -1 << 0 << (QStringList{a, b, c} + layout(1, 4, 2));
}

void TestBookmarksConfig::moveLeavesNoResidue()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, expected);
    {
        TBookmarksConfig config;
        // With three different lengths, a move puts longer bookmarks over shorter ones and the
        // other way round.
        fill(config, {1, 4, 2});
        config.MoveBookmark(from, to);
    }
    QCOMPARE(describe(m_settings), expected);
}

void TestBookmarksConfig::findNode()
{
    FakeTree tree;
    TBookmarksConfig config;
    config.SetTreeView(&tree.Tree);
    // The resolver lets the lookup load folders that are not filled yet; the tree records those
    // loads in Loads.
    config.SetNodeResolver(tree.Resolver);
    TBookmarkItem item;
    item.Parts = QStringList{"local", "Databases", "shop", "Tables", "t1"};
    config.WriteItem(0, item);
    item.Parts = QStringList{"local", "", "Databases", "shop", "", "Tables", "t3"};
    config.WriteItem(1, item);
    item.Parts = QStringList{"local", "Databases", "shop", "Tables", "t2"};
    config.WriteItem(2, item);
    // A bookmark without parts, which must resolve to no node rather than to some root.
    config.WriteItem(3, TBookmarkItem());
    config.SetCount(4);
    // Folders load on the way.
    QTreeWidgetItem *t1 = config.FindNode(0);
    QCOMPARE(FakeTree::PathText(t1), QString("local\\Databases\\shop\\Tables\\t1"));
    QVERIFY(tree.Loads.contains("local\\Databases\\shop\\Tables"));
    // Empty parts are skipped.
    QCOMPARE(FakeTree::PathText(config.FindNode(1)), QString("local\\Databases\\shop\\Tables\\t3"));
    // A dropped object resolves to nothing, also when its folder is loaded again.
    tree.Drop("local\\Databases\\shop\\Tables\\t2");
    QCOMPARE(config.FindNode(2), nullptr);
    // Loading the folder again must not bring the dropped table back, so the lookup is repeated
    // after it.
    tree.Load(tree.Find("local\\Databases\\shop\\Tables"));
    QCOMPARE(config.FindNode(2), nullptr);
    // No parts, out of range.
    QCOMPARE(config.FindNode(3), nullptr);
    QCOMPARE(config.FindNode(4), nullptr);
    QCOMPARE(config.FindNode(-1), nullptr);
}

// Damaged counts made the bookmark menu read a hundred million items and parts.
void TestBookmarksConfig::countsTrustExistingItems()
{
    // The stated number goes into both Count attributes, while the file holds one item with two
    // parts whatever it says. Each load must therefore find exactly those.
    const auto load = [this](qint64 statedCount) {
        TestSettingsFolder::write(
            m_settings.file("bookmarks.xml"),
            QStringLiteral("<CONFIG><Bookmarks Count=\"%1\"><Item0 Name=\"t\" Type=\"8\" "
                           "Count=\"%1\"><Part0 Value=\"local\"/><Part1 Value=\"t\"/>"
                           "</Item0></Bookmarks></CONFIG>")
                .arg(statedCount)
                .toUtf8());
        TBookmarksConfig config;
        QCOMPARE(config.GetCount(), 1);
        TBookmarkItem item;
        config.ReadItem(0, item);
        QCOMPARE(item.Parts, (QStringList{"local", "t"}));
    };
    // The stated counts cost nothing: a hundred million loads as fast as two.
    const QString failure = TestSupport::sizeIndependenceFailure(load, 2, 100000000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestBookmarksConfig::operateLetters()
{
    QCOMPARE(OperateLetter(0), QString("D"));
    QCOMPARE(OperateLetter(1), QString("O"));
    QCOMPARE(OperateLetter(2), QString("E"));
    QCOMPARE(OperateLetter(3), QString("S"));
    // A code outside 0 to 3 falls back to the letter of Select.
    QCOMPARE(OperateLetter(-1), QString("S"));
}

void TestBookmarksConfig::controlCharactersKept_data()
{
    // Adds the shared rows, which have to provide the "text" column fetched by the test.
    TestSettingsFolder::AddTypedTexts();
}

// A bookmark's name and parts come back as typed. Before, control characters came back as
// U+FFFD.
void TestBookmarksConfig::controlCharactersKept()
{
    QFETCH(QString, text);
    {
        TBookmarksConfig config;
        TBookmarkItem item;
        item.Name = text;
        item.ItemType = 8;
        // The text stands once alone and once behind a letter, so its first character is tested
        // both at the start of a value and inside one.
        item.Parts = {text, QStringLiteral("x") + text};
        config.WriteItem(0, item);
        config.SetCount(1);
        config.Flush();
    }
    // The config that wrote is gone by now, so the values compared below come from the file and
    // not from its memory.
    TBookmarksConfig config;
    QCOMPARE(config.GetCount(), 1);
    TBookmarkItem item;
    config.ReadItem(0, item);
    QCOMPARE(item.Name, text);
    QCOMPARE(item.Parts, QStringList({text, QStringLiteral("x") + text}));
}

QTEST_MAIN(TestBookmarksConfig)
#include "tst_bookmarksconfig.moc"
