#include "faketree.h"
#include "pagefixture.h"

#include "controls/MComboBox.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "core/appconfig.h"
#include "core/mconnection.h"
#include "platform/access/scripted/scripteddriver.h"
#include "shell/backgroundwork.h"
#include "shell/nodedataset.h"
#include "shell/nodeloading.h"
#include "shell/objectslistfrm.h"
#include "support/settingsfiles.h"
#include "support/timing.h"

#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QtTest>

using namespace Access;

class TestObjectsListFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void filterToRegex_data();
    void filterToRegex();
    void filterToRegexIsLinear_data();
    void filterToRegexIsLinear();
    void sizeText_data();
    void sizeText();
    void showNode();
    void columnsFitRowsInSight();
    void largeFolderListedInTurns_data();
    void largeFolderListedInTurns();
    void filterHistory();
    void closeAllKeepsAllAtRefusal();
    void closeNodePages();
    void findNodePage();
    void commitAndRollback_data();
    void commitAndRollback();
    void renameNotice();
    void tabMouseAndKeys();
    void filtersKeptInSettings();

private:
    TestSettingsFolder m_settings;
};

namespace
{
const QString TablesPath = QStringLiteral("local\\Databases\\shop\\Tables");

// The tables folder loaded with a listing of name, size (a size column) and rows.
struct Fixture {
    FakeTree Tree;
    TObjectsListFrame Frame;
    QTreeWidgetItem *Tables = nullptr;
    QStringList Status;
    QStringList Calls;

    Fixture()
    {
        Frame.TreeView = &Tree.Tree;
        Frame.OnStatusChange = [this](QObject *, QTreeWidgetItem *, const TStatusBarMessage &M) {
            Status.append(M.Text);
        };
        Tables = Tree.Open(TablesPath);
        auto *dataset = new TNodeDataset;
        dataset->SetColumns({"Name", "Size", "Rows"}, {ftString, ftLargeint, ftInteger}, {64, 0, 0},
                            {0, 4, 0}, {true, true, true});
        const QList<QVariantList> rows = {{"t1", 1023, 5}, {"t2", 1536, 7}, {"t3", 1048576, 9}};
        for (int i = 0; i < rows.size(); ++i) {
            dataset->AppendRow(ItemType::Table, rows[i].toVector());
            GetNodeData(Tables->child(i))->RowNo = i + 1;
        }
        GetNodeData(Tables)->SetNodeDataset(dataset);
    }

    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < Frame.ObjectsList->topLevelItemCount(); ++i)
            names.append(Frame.ObjectsList->topLevelItem(i)->text(0));
        return names;
    }

    // A page on a node (a new object's page on its folder), as the main window opens it.
    TestPage *AddPage(const QString &Path, bool NewObject = false, bool Other = false)
    {
        TestPage *page = Other ? new OtherTestPage(Frame.ObjectsPageControl)
                               : new TestPage(Frame.ObjectsPageControl);
        page->Test()->setObjectName(Path.section(u'\\', -1));
        page->Test()->Calls = &Calls;
        Frame.ObjectsPageControl->addTab(page, Path);
        page->SetNodeResolver(Tree.Resolver);
        page->SetTreeView(&Tree.Tree);
        QTreeWidgetItem *node = Tree.Open(Path);
        page->SetNode(NewObject ? nullptr : node);
        page->SetParentNode(NewObject ? node : node->parent());
        page->SetObjectName(node->text(0));
        page->SetObjectType(GetNodeItemType(node));
        return page;
    }
};
} // namespace

void TestObjectsListFrame::init()
{
    ScriptedDriver::reset();
}

void TestObjectsListFrame::filterToRegex_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("matching");
    QTest::addColumn<QStringList>("notMatching");
    QTest::newRow("prefix") << "ord*" << QStringList{"ord", "orders"}
                            << QStringList{"ORDERS", "word", "xord"};
    QTest::newRow("one character")
        << "t?b" << QStringList{"tab", "tub"} << QStringList{"table", "tb"};
    QTest::newRow("plus signs literal")
        << "c++" << QStringList{"c++"} << QStringList{"c", "cc", "ccc+"};
    QTest::newRow("dot literal") << "a.b" << QStringList{"a.b"} << QStringList{"axb", "a.bc"};
    QTest::newRow("parentheses and brackets")
        << "f(x)[1]" << QStringList{"f(x)[1]"} << QStringList{"fx1", "f(x)1"};
    QTest::newRow("other specials")
        << "$a^b|c{2}\\d-" << QStringList{"$a^b|c{2}\\d-"} << QStringList{"a", "cc"};
    QTest::newRow("mixed wildcards")
        << "*.sql?" << QStringList{"x.sql1", ".sqlz"} << QStringList{"xsql1", "x.sql"};
    // Gave an invalid pattern, so the list showed nothing.
    QTest::newRow("outside the BMP")
        << QStringLiteral("\U0001F600*")
        << QStringList{QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600x")}
        << QStringList{QStringLiteral("\U0001F601"), "x"};
    QTest::newRow("one character outside the BMP")
        << "a?b" << QStringList{QStringLiteral("a\U0001F600b")} << QStringList{"ab"};
    // Became the octal escape \01.
    QTest::newRow("NUL then a digit")
        << QString(QChar(0)) + "1" << QStringList{QString(QChar(0)) + "1"}
        << QStringList{QStringLiteral("\u0001"), "1"};
    QTest::newRow("runs of stars")
        << "********a*" << QStringList{"a", "ba", "xaz"} << QStringList{"", "b", "bbb"};
    QTest::newRow("stars between stretches")
        << "a*b?*c" << QStringList{"abxc", "aXbYZc", "abbbc", "ab.c"}
        << QStringList{"abc", "abxcd", "xabxc"};
    QTest::newRow("only stars") << "***" << QStringList{"", "x", "any name"} << QStringList{};
    QTest::newRow("a stretch found again later")
        << "*ab*abc" << QStringList{"abababc", "ababc"} << QStringList{"abc", "abab"};
    // "$" also matched before a final line break.
    QTest::newRow("name then a line break")
        << "abc" << QStringList{"abc"} << QStringList{"abc\n", "abc\r\n", "\nabc"};
    QTest::newRow("star, name, then a line break")
        << "*ab" << QStringList{"ab", "xab"} << QStringList{"xab\n", "ab\n"};
    QTest::newRow("wildcards over line breaks")
        << "a?b*" << QStringList{"a\nb", "axb\n", "a\rb\nc"} << QStringList{"a\n\nb"};
}

void TestObjectsListFrame::filterToRegexIsLinear_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QChar>("fill");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<int>("length");
    // About 25 ms per name of 60 letters before: the engine tried every way of spreading the
    // stars, so the cost grew with a power of the name's length.
    QTest::newRow("runs of stars") << "********a*?b" << QChar(u'a') << "bc" << 15;
    QTest::newRow("many stretches") << "*a*a*a*a*a*a*a*ab" << QChar(u'a') << "ba" << 25;
    QTest::newRow("question marks and stars") << "*?*?*?*?*?*?*x" << QChar(u'y') << "" << 50;
}

// A filter must not make the list crawl: matching a name costs what its length does.
void TestObjectsListFrame::filterToRegexIsLinear()
{
    QFETCH(QString, filter);
    QFETCH(QChar, fill);
    QFETCH(QString, tail);
    QFETCH(int, length);
    const QRegularExpression regex(TObjectsListFrame::FilterToRegex(filter));
    QVERIFY(regex.isValid());
    const QHash<qint64, QString> names{{length, QString(length, fill) + tail},
                                       {4 * length, QString(4 * length, fill) + tail}};
    const auto match = [&](qint64 size) { QVERIFY(!regex.match(names[size]).hasMatch()); };
    const QString failure = TestSupport::linearGrowthFailure(match, length);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestObjectsListFrame::filterToRegex()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, matching);
    QFETCH(QStringList, notMatching);
    const QString pattern = TObjectsListFrame::FilterToRegex(filter);
    const QRegularExpression regex(pattern);
    QVERIFY2(regex.isValid(), qPrintable(pattern));
    for (const QString &name : matching)
        QVERIFY2(regex.match(name).hasMatch(), qPrintable(pattern + " / " + name));
    for (const QString &name : notMatching)
        QVERIFY2(!regex.match(name).hasMatch(), qPrintable(pattern + " / " + name));
    QVERIFY(pattern.contains(QLatin1String("\\A")) && pattern.endsWith(QLatin1String("\\z")));
    QCOMPARE(TObjectsListFrame::FilterToRegex(QString()), QString());
}

void TestObjectsListFrame::sizeText_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes") << 1023.0 << "1023 B";
    QTest::newRow("zero") << 0.0 << "0 B";
    QTest::newRow("one KB") << 1024.0 << "1 KB";
    QTest::newRow("fraction") << 1536.0 << "1.5 KB";
    QTest::newRow("one MB") << 1048576.0 << "1 MB";
    QTest::newRow("large") << 5.0 * 1024 * 1024 * 1024 << "5120 MB";
}

void TestObjectsListFrame::sizeText()
{
    QFETCH(double, bytes);
    QFETCH(QString, text);
    QCOMPARE(TObjectsListFrame::SizeText(bytes), text);
}

void TestObjectsListFrame::showNode()
{
    Fixture f;
    QVERIFY(f.Frame.ShowNode(f.Tables));
    QCOMPARE(f.Names(), (QStringList{"t1", "t2", "t3"}));
    TMListView *list = f.Frame.ObjectsList;
    QCOMPARE(list->columnCount(), 3);
    QCOMPARE(list->headerItem()->text(0), QString("Name"));
    QCOMPARE(list->GetColumnSortKind(1), 4);
    QCOMPARE(list->GetColumnSortKind(2), 2);
    QCOMPARE(list->columnWidth(0), 255);
    QCOMPARE(list->topLevelItem(0)->text(1), QString("1023 B"));
    QCOMPARE(list->topLevelItem(1)->text(1), QString("1.5 KB"));
    QCOMPARE(list->topLevelItem(2)->text(1), QString("1 MB"));
    QCOMPARE(list->topLevelItem(2)->text(2), QString("9"));
    QCOMPARE(GetListItemNode(list->topLevelItem(1)), f.Tables->child(1));
    QCOMPARE(GetNodeData(f.Tables->child(1))->ListItem, list->topLevelItem(1));
    QCOMPARE(f.Frame.ObjectsPageControl->tabText(0), QString("Tables"));
    QCOMPARE(f.Status.last(), QString("3 Tables;  0 Selected"));

    // The filter, case-sensitive and literal apart from its wildcards.
    f.Frame.ObjectsFilterComboBox->setEditText("t?");
    f.Frame.ObjectsFilterComboBoxSelect();
    QCOMPARE(f.Names(), (QStringList{"t1", "t2", "t3"}));
    f.Frame.ObjectsFilterComboBox->setEditText(" *2 ");
    f.Frame.ObjectsFilterComboBoxSelect();
    QCOMPARE(f.Names(), QStringList{"t2"});
    QCOMPARE(f.Frame.LastFilter, QString("*2"));
    QCOMPARE(f.Status.last(), QString("1 Tables;  0 Selected"));
    f.Frame.ObjectsFilterComboBox->setEditText("T*");
    f.Frame.ObjectsFilterComboBoxSelect();
    QCOMPARE(f.Names(), QStringList());
    // The filtered-out nodes forget their list items.
    QCOMPARE(GetNodeData(f.Tables->child(1))->ListItem, nullptr);

    f.Frame.SelectItems({"t3"});
    // A node without a listing shows nothing; a non-folder node counts "Items".
    QTreeWidgetItem *shop = f.Tree.Find("local\\Databases\\shop");
    QVERIFY(!f.Frame.ShowNode(shop));
    QCOMPARE(f.Frame.CurrentNode, shop);
}

namespace
{
// Counts how often the list measures a cell.
class TCountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        ++Measured;
        return QStyledItemDelegate::sizeHint(Option, Index);
    }
    mutable int Measured = 0;
};
} // namespace

// A folder of many thousand objects: the columns sized to their contents measure the rows in
// sight, not a thousand rows a column at each change of the list (which held the window some
// 30 ms after the folder showed).
void TestObjectsListFrame::columnsFitRowsInSight()
{
    constexpr int Count = 5000;
    FakeTree tree;
    TObjectsListFrame frame;
    frame.TreeView = &tree.Tree;
    QTreeWidgetItem *tables = tree.Open(TablesPath);
    qDeleteAll(tables->takeChildren());
    auto *dataset = new TNodeDataset;
    dataset->SetColumns({"Name", "Size", "Rows"}, {ftString, ftLargeint, ftInteger}, {64, 0, 0},
                        {0, 4, 0}, {true, true, true});
    for (int i = 0; i < Count; ++i) {
        QTreeWidgetItem *node = tree.AddNode(tables, ItemType::Table, QStringLiteral("t%1").arg(i));
        dataset->AppendRow(ItemType::Table, {QStringLiteral("t%1").arg(i), 1024 * i, i});
        GetNodeData(node)->RowNo = i + 1;
    }
    GetNodeData(tables)->SetNodeDataset(dataset);
    auto *delegate = new TCountingDelegate(frame.ObjectsList);
    frame.ObjectsList->setItemDelegate(delegate);
    frame.resize(800, 400);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    delegate->Measured = 0;
    QVERIFY(frame.ShowNode(tables));
    QTest::qWait(100);
    QCOMPARE(frame.ObjectsList->topLevelItemCount(), Count);
    // Two columns fit their contents; some 20 rows are in sight.
    QVERIFY2(delegate->Measured < 500, qPrintable(QString::number(delegate->Measured)));
    const int sizeWidth = frame.ObjectsList->columnWidth(1);
    QVERIFY(sizeWidth > 0);

    // A change of the list's size measures again, the same rows.
    delegate->Measured = 0;
    frame.resize(820, 420);
    QTest::qWait(100);
    QVERIFY2(delegate->Measured < 500, qPrintable(QString::number(delegate->Measured)));
}

namespace
{
// A tables folder of Count children t0000…, each with its row, loaded as the main window loads
// it; the list items made ahead, as a folder's filling offers them, when Offer is set.
struct LargeFolder {
    FakeTree Tree;
    TObjectsListFrame Frame;
    QTreeWidgetItem *Tables = nullptr;
    TNodeDataset *Rows = nullptr;

    LargeFolder(int Count, bool Offer)
    {
        Frame.TreeView = &Tree.Tree;
        Tables = Tree.Open(TablesPath);
        qDeleteAll(Tables->takeChildren());
        Rows = new TNodeDataset;
        Rows->SetColumns({"Name", "Rows"}, {ftString, ftInteger}, {64, 0}, {0, 0}, {true, true});
        GetNodeData(Tables)->SetNodeDataset(Rows);
        for (int i = 0; i < Count; ++i)
            Add(QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')));
        if (!Offer)
            return;
        const TObjectsListFrame::TListColumns columns = TObjectsListFrame::ListColumns(Rows, {});
        std::vector<TObjectsListFrame::TOfferedItem> items;
        for (int i = 0; i < Tables->childCount(); ++i) {
            QTreeWidgetItem *node = Tables->child(i);
            Rows->SetRecNo(GetNodeData(node)->RowNo);
            QTreeWidgetItem *item = TObjectsListFrame::MakeListItem(Rows, columns, 0, QIcon());
            SetListItemNode(item, node);
            items.push_back({node, GetNodeData(node), item});
        }
        Frame.OfferListItems(Tables, std::move(items));
    }

    QTreeWidgetItem *Add(const QString &Name)
    {
        QTreeWidgetItem *node = Tree.AddNode(Tables, ItemType::Table, Name);
        Rows->AppendRow(ItemType::Table, {Name, int(Rows->RecordCount())});
        GetNodeData(node)->RowNo = int(Rows->RecordCount());
        return node;
    }

    // As the main window deletes a node: its list item goes with it.
    void Delete(const QString &Name)
    {
        QTreeWidgetItem *node = Tree.Tree.FindChildByText(Tables, Name);
        delete std::exchange(GetNodeData(node)->ListItem, nullptr);
        delete node;
    }

    QStringList Children() const
    {
        QStringList names;
        for (int i = 0; i < Tables->childCount(); ++i)
            names.append(Tables->child(i)->text(0));
        return names;
    }

    // Per item: its text, and whether its node is a child of the folder that knows the item.
    QStringList Listed() const
    {
        QStringList lines;
        for (int i = 0; i < Frame.ObjectsList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = Frame.ObjectsList->topLevelItem(i);
            QTreeWidgetItem *node = GetListItemNode(item);
            const bool linked = node && Tables->indexOfChild(node) >= 0 &&
                                GetNodeData(node)->ListItem == item &&
                                node->text(0) == item->text(0);
            lines.append(item->text(0) + (linked ? QString() : QStringLiteral(" (unlinked)")));
        }
        return lines;
    }
};
} // namespace

void TestObjectsListFrame::largeFolderListedInTurns_data()
{
    QTest::addColumn<bool>("offer");
    QTest::addColumn<QString>("meanwhile");
    for (const bool offer : {false, true}) {
        const char *made = offer ? "items made ahead" : "items made by the list";
        for (const char *meanwhile : {"nothing", "delete", "delete and add", "filter", "clear"})
            QTest::addRow("%s, %s", made, meanwhile) << offer << QString::fromLatin1(meanwhile);
    }
}

// A folder of more children than one turn takes is listed over several event turns. What those
// turns do to the folder (a child deleted, one made where it was, the list shown anew with a
// filter or cleared) leaves the list showing exactly the folder's children, each item linked
// to its node, and the columns fitted to their contents again.
void TestObjectsListFrame::largeFolderListedInTurns()
{
    QFETCH(bool, offer);
    QFETCH(QString, meanwhile);
    const int count = 2 * LargeFolderChildren + LargeFolderChildren / 2;
    LargeFolder f(count, offer);
    int listedMeanwhile = -1;
    // Posted before the showing: it runs at the filling's first event turn.
    QMetaObject::invokeMethod(
        &f.Frame,
        [&] {
            listedMeanwhile = f.Frame.ObjectsList->topLevelItemCount();
            if (meanwhile.startsWith(u"delete")) {
                // One listed already, one not yet.
                f.Delete(QStringLiteral("t0001"));
                f.Delete(QStringLiteral("t%1").arg(count - 2, 4, 10, QLatin1Char('0')));
            }
            // Made where a deleted one was, as the allocator likes to.
            if (meanwhile == u"delete and add")
                f.Add(QStringLiteral("new"));
            if (meanwhile == u"filter") {
                f.Frame.ObjectsFilterComboBox->setEditText(QStringLiteral("t00*"));
                f.Frame.ObjectsFilterComboBoxSelect();
            }
            if (meanwhile == u"clear")
                f.Frame.ClearList();
        },
        Qt::QueuedConnection);
    QVERIFY(f.Frame.ShowNode(f.Tables));
    QVERIFY2(listedMeanwhile > 0 && listedMeanwhile < count,
             qPrintable(QString::number(listedMeanwhile)));

    QStringList expected = f.Children();
    if (meanwhile == u"filter")
        expected = expected.filter(QRegularExpression(QStringLiteral("\\At00")));
    if (meanwhile == u"clear")
        expected.clear();
    QCOMPARE(f.Listed(), expected);
    QCOMPARE(f.Frame.ObjectsList->header()->sectionResizeMode(1), QHeaderView::ResizeToContents);
    // The folder was held only while it was listed.
    QVERIFY(!TNodeLoading::Holds(f.Tables));
}

void TestObjectsListFrame::filterHistory()
{
    Fixture f;
    f.Frame.ShowNode(f.Tables);
    f.Frame.ObjectsFilterComboBox->addItem("t*");
    f.Frame.ObjectsFilterComboBox->setEditText("t*");
    f.Frame.ObjectsFilterComboBoxSelect();
    // Showing another folder clears the box and puts the filter first, once.
    f.Frame.ShowNode(f.Tree.Find("local\\Databases"));
    QCOMPARE(f.Frame.GetFilterText(), QString());
    QCOMPARE(f.Frame.LastFilter, QString());
    QCOMPARE(f.Frame.ObjectsFilterComboBox->count(), 1);
    QCOMPARE(f.Frame.ObjectsFilterComboBox->itemText(0), QString("t*"));
    // The same node again keeps the filter.
    f.Frame.ShowNode(f.Tables);
    f.Frame.ObjectsFilterComboBox->setEditText("x*");
    f.Frame.ObjectsFilterComboBoxSelect();
    f.Frame.ShowNode(f.Tables);
    QCOMPARE(f.Frame.GetFilterText(), QString("x*"));
}

void TestObjectsListFrame::closeAllKeepsAllAtRefusal()
{
    Fixture f;
    QPointer<TestPage> t1 = f.AddPage(TablesPath + "\\t1");
    QPointer<TestPage> t2 = f.AddPage(TablesPath + "\\t2");
    QPointer<TestPage> t3 = f.AddPage(TablesPath + "\\t3");
    t2->Test()->AllowClose = false;
    f.Frame.ObjectsPageControl->setCurrentIndex(3);
    QVERIFY(!f.Frame.CloseAllPages(false));
    // Every page was asked before any closed: the refusal keeps them all.
    QVERIFY(!t3.isNull());
    QVERIFY(!t2.isNull());
    QVERIFY(!t1.isNull());
    // The refusing page is shown.
    QCOMPARE(f.Frame.ObjectsPageControl->currentWidget(), t2.data());
    QCOMPARE(f.Frame.ObjectsPageControl->count(), 4);
    QVERIFY(f.Frame.CloseAllPages(true));
    QCOMPARE(f.Frame.ObjectsPageControl->count(), 1);
    QVERIFY(t1.isNull() && t2.isNull() && t3.isNull());
}

void TestObjectsListFrame::closeNodePages()
{
    Fixture f;
    f.Tree.Children["local\\Databases\\other"] = {{ItemType::Tables, "Tables"}};
    f.Tree.Children["local\\Databases\\other\\Tables"] = {{ItemType::Table, "x"}};
    QPointer<TestPage> t1 = f.AddPage(TablesPath + "\\t1");
    QPointer<TestPage> x = f.AddPage("local\\Databases\\other\\Tables\\x");
    QPointer<TestPage> fresh = f.AddPage(TablesPath, true);
    QPointer<TestPage> t2 = f.AddPage(TablesPath + "\\t2");
    f.Frame.ObjectsPageControl->setCurrentIndex(4);
    t1->Test()->AllowClose = false;
    QTreeWidgetItem *shop = f.Tree.Find("local\\Databases\\shop");
    QVERIFY(!f.Frame.CloseNodePages(shop, false));
    // A refusal closes none of them.
    QVERIFY(!t2.isNull() && !fresh.isNull());
    QVERIFY(!t1.isNull() && !x.isNull());
    QCOMPARE(f.Frame.ObjectsPageControl->currentWidget(), t1.data());
    t1->Test()->AllowClose = true;
    f.Frame.ObjectsPageControl->setCurrentIndex(1);
    QVERIFY(f.Frame.CloseNodePages(shop, false));
    QVERIFY(t1.isNull());
    QCOMPARE(f.Frame.ObjectsPageControl->count(), 2);
    QCOMPARE(f.Frame.ObjectsPageControl->currentWidget(), x.data());
}

void TestObjectsListFrame::findNodePage()
{
    Fixture f;
    f.AddPage(TablesPath, true);
    f.AddPage(TablesPath + "\\t2", false, true);
    f.AddPage(TablesPath + "\\t2");
    QTreeWidgetItem *t2 = f.Tree.Find(TablesPath + "\\t2");
    QCOMPARE(f.Frame.FindNodePage(t2, typeid(TestPage)), 3);
    QCOMPARE(f.Frame.FindNodePage(t2, typeid(OtherTestPage)), 2);
    QCOMPARE(f.Frame.FindNodePage(f.Tree.Find(TablesPath + "\\t1"), typeid(TestPage)), -1);
    // A new object's page is never found, even on its folder.
    QCOMPARE(f.Frame.FindNodePage(f.Tables, typeid(TestPage)), -1);
    QVERIFY(!f.Frame.IsNodePageIndex(0));
    QVERIFY(f.Frame.IsNodePageIndex(1));
    QVERIFY(!f.Frame.IsNodePageIndex(4));
}

void TestObjectsListFrame::commitAndRollback_data()
{
    QTest::addColumn<bool>("autoCommit");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("auto-commit: nothing") << true << true << QStringList() << QStringList();
    QTest::newRow("commit") << false << true << QStringList{"t1:BeforeCommit", "t1:AfterCommit"}
                            << QStringList{"<commit>", "<commit>"};
    QTest::newRow("rollback") << false << false
                              << QStringList{"t1:BeforeRollback", "t1:AfterRollback"}
                              << QStringList{"<rollback>", "<rollback>"};
}

void TestObjectsListFrame::commitAndRollback()
{
    QFETCH(bool, autoCommit);
    QFETCH(bool, commit);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, log);
    Fixture f;
    auto *conn = new TMConnection;
    conn->SetProtocol("scripted-postgresql");
    conn->SetAutoCommit(autoCommit);
    GetNodeData(f.Tree.Find("local"))->SetConnection(conn);
    // The database's own connection; the other database's is not connected.
    auto *own = new TMConnection;
    own->SetProtocol("scripted-postgresql");
    own->SetAutoCommit(autoCommit);
    GetNodeData(f.Tree.Find("local\\Databases\\shop"))->SetConnection(own);
    GetNodeData(f.Tree.Find("local\\Databases\\other"))->SetConnection(new TMConnection);
    f.AddPage(TablesPath + "\\t1");
    f.Frame.ObjectsPageControl->setCurrentIndex(1);
    QCOMPARE(f.Frame.GetActiveConnectionNode(), f.Tree.Find("local"));
    // Not connected: nothing.
    commit ? f.Frame.Commit() : f.Frame.Rollback();
    QCOMPARE(f.Calls, QStringList());
    conn->Connect();
    own->Connect();
    ScriptedDriver::clearLog();
    commit ? f.Frame.Commit() : f.Frame.Rollback();
    QCOMPARE(f.Calls, calls);
    QStringList entries;
    for (const ScriptedStatement &entry : ScriptedDriver::log())
        entries.append(entry.sql);
    QCOMPARE(entries, log);
}

void TestObjectsListFrame::renameNotice()
{
    Fixture f;
    f.Frame.ShowNode(f.Tables);
    QPointer<TestPage> t2 = f.AddPage(TablesPath + "\\t2");
    QPointer<TestPage> own = f.AddPage(TablesPath + "\\t1");
    QTreeWidgetItem *node = f.Tree.Find(TablesPath + "\\t2");
    bool closed = true;
    f.Frame.NotifyNodeChanged(own, node, "orders", 2, closed);
    QVERIFY(!closed);
    QCOMPARE(t2->GetObjectName(), QString("orders"));
    node->setText(0, "orders");
    // The folder's listing has the new name when it is shown again.
    f.Frame.ShowNode(f.Tables);
    QCOMPARE(f.Names(), (QStringList{"t1", "orders", "t3"}));
    // Deleting the folder closes every page below it.
    f.Frame.NotifyNodeChanged(nullptr, f.Tables, QString(), 1, closed);
    QVERIFY(t2.isNull() && own.isNull());
    QCOMPARE(f.Frame.ObjectsPageControl->count(), 1);
}

void TestObjectsListFrame::tabMouseAndKeys()
{
    Fixture f;
    f.Frame.resize(800, 600);
    f.Frame.show();
    f.Frame.ShowNode(f.Tables);
    QPointer<TestPage> t1 = f.AddPage(TablesPath + "\\t1");
    QPointer<TestPage> t2 = f.AddPage(TablesPath + "\\t2");
    QTabBar *bar = f.Frame.ObjectsPageControl->tabBar();
    f.Frame.ObjectsPageControl->setCurrentIndex(2);
    // The objects tab does not close.
    QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(0).center());
    QCOMPARE(f.Frame.ObjectsPageControl->count(), 3);
    // The active last tab closes and the one before it becomes active.
    QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(2).center());
    QVERIFY(t2.isNull());
    QCOMPARE(f.Frame.ObjectsPageControl->currentWidget(), t1.data());

    // Ctrl+A selects every item on the objects tab only.
    int key = Qt::Key_A;
    f.Frame.HandleKeyDown(key, Qt::ControlModifier);
    QCOMPARE(f.Frame.ObjectsList->selectedItems().size(), 0);
    f.Frame.ShowListTab();
    f.Frame.HandleKeyDown(key, Qt::ControlModifier);
    QCOMPARE(f.Frame.ObjectsList->selectedItems().size(), 3);

    // A page dragged before the objects tab goes back behind it.
    QPointer<TestPage> t3 = f.AddPage(TablesPath + "\\t3");
    bar->moveTab(2, 1);
    QCOMPARE(f.Frame.ObjectsPageControl->widget(1), t3.data());
    bar->moveTab(1, 0);
    QTRY_COMPARE(f.Frame.ObjectsPageControl->widget(0), f.Frame.ObjectsListTab);
    QCOMPARE(f.Frame.ObjectsPageControl->widget(1), t3.data());
}

void TestObjectsListFrame::filtersKeptInSettings()
{
    QCOMPARE(CreateAppConfig(), QString());
    const QStringList stored = {"a*", "t?", "b*"};
    AppConfig->SetObjectsFilters(&stored);
    {
        TObjectsListFrame frame;
        QCOMPARE(frame.ObjectsFilterComboBox->count(), 3);
        QCOMPARE(frame.ObjectsFilterComboBox->itemText(1), QString("t?"));
        // Offered only: a new window lists every object.
        QCOMPARE(frame.GetFilterText(), QString());
        frame.ObjectsFilterComboBox->setEditText(" t? ");
    }
    // The current filter goes first, its older entry removed.
    QCOMPARE(AppConfig->GetObjectsFilters(), (QStringList{"t?", "a*", "b*"}));
    {
        // The filter is case-sensitive: what is typed is not completed to an offered filter
        // of another case.
        TObjectsListFrame frame;
        frame.show();
        QLineEdit *edit = frame.ObjectsFilterComboBox->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, "T?");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(frame.GetFilterText(), QString("T?"));
        QCOMPARE(frame.LastFilter, QString("T?"));
    }
    QCOMPARE(AppConfig->GetObjectsFilters(), (QStringList{"T?", "t?", "a*", "b*"}));
    ReleaseAppConfig();
}

QTEST_MAIN(TestObjectsListFrame)
#include "tst_objectslistfrm.moc"
