/*
 * Checks how a notebook page that shows one object follows changes in the object tree. NodeChanged
 * receives the changed node, flags and a new name, and the page then closes, turns into a new
 * unsaved object, takes over the new name in caption and path, or stays as it is. Other tests
 * cover closing with and without force, choosing a visible inner tab, and a page that has no
 * frame. The fixture builds a fake tree, a notebook and a page on table t1, and sets the page up
 * by hand.
 */
#include "faketree.h"
#include "pagefixture.h"

#include <QPointer>
#include <QTabWidget>
#include <QtTest>

class TestNodeTabSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nodeChanged_data();
    void nodeChanged();
    void ownNoticeIgnored();
    void closePage();
    void selectInnerPage_data();
    void selectInnerPage();
    void withoutFrame();
};

namespace
{
const QString TablePath = QStringLiteral("local\\Databases\\shop\\Tables\\t1");
const QString SchemaPath = QStringLiteral("local\\Databases\\shop\\Schemas\\sales");

// A table page on t1 in a notebook, as the main window opens it.
struct Fixture {
    FakeTree Tree;
    QTabWidget Notebook;
    // The pointer becomes null when the page is deleted, which is how the tests see that a page
    // has closed.
    QPointer<TestPage> Page;

    // With a schema, the page is on a table of that schema of shop (as on PostgreSQL).
    explicit Fixture(bool NewObject = false, const QString &Schema = QString())
    {
        QString path = TablePath;
        if (!Schema.isEmpty()) {
            // The schema levels have to be added before Tree.Open loads the path, as the folders
            // take their children from this table.
            Tree.Children["local\\Databases\\shop"].append({ItemType::Schemas, "Schemas"});
            Tree.Children["local\\Databases\\shop\\Schemas"] = {{ItemType::Schema, "sales"},
                                                                {ItemType::Schema, "archive"}};
            for (const QString &name : {QStringLiteral("sales"), QStringLiteral("archive")}) {
                const QString schema = "local\\Databases\\shop\\Schemas\\" + name;
                Tree.Children[schema] = {{ItemType::Tables, "Tables"}};
                Tree.Children[schema + "\\Tables"] = {{ItemType::Table, "t1"}};
            }
            path = "local\\Databases\\shop\\Schemas\\" + Schema + "\\Tables\\t1";
        }
        // A plain tab comes first, so the page is tab 1. The tests read its caption with
        // tabText(1) and expect one remaining tab after it closes.
        Notebook.addTab(new QWidget, "Objects");
        Page = new TestPage(&Notebook);
        Notebook.addTab(Page, QString());
        Page->SetNodeResolver(Tree.Resolver);
        Page->SetTreeView(&Tree.Tree);
        QTreeWidgetItem *node = Tree.Open(path);
        // A new object has no node of its own yet; the page knows only the folder it will belong
        // to, set as the parent node.
        Page->SetNode(NewObject ? nullptr : node);
        Page->SetParentNode(node->parent());
        Page->SetConnectionName("local");
        Page->SetDatabase("shop");
        Page->SetSchema(Schema);
        Page->SetObjectName(NewObject ? "new_table" : "t1");
        Page->SetObjectType(ItemType::Table);
        Page->SetIsNew(NewObject);
    }
};
} // namespace

void TestNodeTabSheet::nodeChanged_data()
{
    QTest::addColumn<bool>("newObject");
    QTest::addColumn<QString>("node");
    // The flags are bits. In the rows below 1 goes with a deletion, 2 with a rename, 4 with a save
    // and 8 with changed data; 0x10 is an extra bit that, together with 1, closes a page whose own
    // object was deleted.
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("newName");
    // "closed", or "new|modified|caption|path" after the change.
    QTest::addColumn<QString>("expected");
    const QString unchanged = "0|0|t1@shop (local)|" + TablePath;
    QTest::newRow("connection deleted") << false << "local" << 1 << ""
                                        << "closed";
    QTest::newRow("database deleted") << false << "local\\Databases\\shop" << 1 << ""
                                      << "closed";
    QTest::newRow("folder deleted") << false << "local\\Databases\\shop\\Tables" << 1 << ""
                                    << "closed";
    // Losing its own table does not close the page. It becomes new and modified, so its contents
    // can be saved again, and its path shrinks to the folder.
    QTest::newRow("own object deleted: a new modified object")
        << false << TablePath << 1 << ""
        << "1|1|t1@shop (local)|local\\Databases\\shop\\Tables";
    QTest::newRow("own object deleted, data page closes") << false << TablePath << 0x11 << ""
                                                          << "closed";
    // The page has no node to match, so the deleted folder must be recognised through the parent.
    QTest::newRow("new object's folder deleted")
        << true << "local\\Databases\\shop\\Tables" << 1 << ""
        << "closed";
    QTest::newRow("connection renamed") << false << "local" << 2 << "prod"
                                        << "0|0|t1@shop (prod)|prod\\Databases\\shop\\Tables\\t1";
    QTest::newRow("database renamed") << false << "local\\Databases\\shop" << 2 << "sales"
                                      << "0|0|t1@sales (local)|local\\Databases\\sales\\Tables\\t1";
    // The caption does not mention folders, so only the path changes.
    QTest::newRow("folder renamed: the path only")
        << false << "local\\Databases" << 2 << "DBs"
        << "0|0|t1@shop (local)|local\\DBs\\shop\\Tables\\t1";
    QTest::newRow("object renamed")
        << false << TablePath << 2 << "orders"
        << "0|0|orders@shop (local)|local\\Databases\\shop\\Tables\\orders";
    QTest::newRow("other object deleted")
        << false << "local\\Databases\\shop\\Tables\\t2" << 1 << "" << unchanged;
    QTest::newRow("other database renamed")
        << false << "local\\Databases\\other" << 2 << "x" << unchanged;
    QTest::newRow("other connection deleted") << false << "remote" << 1 << "" << unchanged;
    QTest::newRow("saved") << false << TablePath << 4 << "" << unchanged;
    QTest::newRow("data changed alone") << false << TablePath << 8 << "" << unchanged;
    // The close bit alone does not close the page: without a deletion it stays unchanged.
    QTest::newRow("data changed, close flag") << false << TablePath << 0x18 << "" << unchanged;
    // A node below Schemas puts the page on t1 of the schema sales.
    const QString tables = QStringLiteral("\\Tables\\t1");
    QTest::newRow("schema renamed")
        << false << SchemaPath << 2 << "ledger"
        << "0|0|t1@shop.ledger (local)|local\\Databases\\shop\\Schemas\\ledger" + tables;
    QTest::newRow("schema deleted") << false << SchemaPath << 1 << ""
                                    << "closed";
    QTest::newRow("new object's schema deleted") << true << SchemaPath << 1 << ""
                                                 << "closed";
    // Both schemas hold a table t1, so the page has to compare the schema level and not only the
    // object's name.
    QTest::newRow("other schema renamed")
        << false << "local\\Databases\\shop\\Schemas\\archive" << 2 << "x"
        << "0|0|t1@shop.sales (local)|" + SchemaPath + tables;
}

void TestNodeTabSheet::nodeChanged()
{
    QFETCH(bool, newObject);
    QFETCH(QString, node);
    QFETCH(int, flags);
    QFETCH(QString, newName);
    QFETCH(QString, expected);
    // A path through Schemas puts the page on the table in "sales", even when the changed schema
    // is "archive".
    Fixture f(newObject, node.contains("\\Schemas") ? QStringLiteral("sales") : QString());
    // The connection node only.
    QTreeWidgetItem *changed = node == "remote" ? f.Tree.Find("remote") : f.Tree.Open(node);
    QVERIFY(changed);
    // The frame now refuses to close, so a page that disappears below was closed by force.
    f.Page->Test()->AllowClose = false;
    f.Page->SetModified(false);
    // Starting from true makes sure that NodeChanged itself writes false when the page stays.
    bool closed = true;
    f.Page->NodeChanged(nullptr, changed, newName, flags, closed);
    if (expected == "closed") {
        QVERIFY(closed);
        // Forced: the frame's refusal does not keep it.
        QVERIFY(f.Page.isNull());
        QCOMPARE(f.Notebook.count(), 1);
        return;
    }
    QVERIFY(!closed);
    QVERIFY(!f.Page.isNull());
    if (newObject)
        return;
    // The four parts are joined in the order of the expected texts. A deleted own object, for
    // example, gives 1|1, then the old caption, then the path of the folder.
    const QString state = QStringLiteral("%1|%2|%3|%4")
                              .arg(int(f.Page->GetIsNew()))
                              .arg(int(f.Page->GetModified()))
                              .arg(f.Notebook.tabText(1))
                              .arg(f.Page->GetNodePath()->GetText());
    QCOMPARE(state, expected);
    // Item types stay with the levels.
    QCOMPARE(f.Page->GetNodePath()->GetItem(0).ItemType, ItemType::Connection);
}

void TestNodeTabSheet::ownNoticeIgnored()
{
    Fixture f;
    bool closed = true;
    // The page itself is passed as the sender. Even the deletion of its connection, which closes
    // the page when the notice comes from elsewhere, must then have no effect.
    f.Page->NodeChanged(f.Page, f.Tree.Find("local"), QString(), 1, closed);
    QVERIFY(!closed);
    QVERIFY(!f.Page.isNull());
    // The same holds for a rename: object name and path keep "t1".
    f.Page->NodeChanged(f.Page, f.Tree.Find(TablePath), "orders", 2, closed);
    QCOMPARE(f.Page->GetObjectName(), QString("t1"));
    QCOMPARE(f.Page->GetNodePath()->GetText(), TablePath);
}

void TestNodeTabSheet::closePage()
{
    Fixture f;
    f.Page->Test()->AllowClose = false;
    // Without force the frame is asked first, and its refusal keeps both the page and its tab.
    QVERIFY(!f.Page->ClosePage(false));
    QCOMPARE(f.Notebook.count(), 2);
    QVERIFY(f.Page->ClosePage(true));
    QVERIFY(f.Page.isNull());
    QCOMPARE(f.Notebook.count(), 1);

    // A fresh fixture leaves AllowClose at its default, and the unforced close goes through.
    Fixture g;
    QVERIFY(g.Page->ClosePage(false));
    QVERIFY(g.Page.isNull());
}

void TestNodeTabSheet::selectInnerPage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("active");
    QTest::newRow("visible") << 3 << 3;
    // Tab 1 is hidden, and so is 2, so the search goes on to 3.
    QTest::newRow("hidden: the next visible one") << 1 << 3;
    // Tab 4 is hidden and no tab follows it, so tab 0 is the active one afterwards.
    QTest::newRow("past the last visible") << 4 << 0;
    QTest::newRow("beyond the end") << 9 << 0;
}

void TestNodeTabSheet::selectInnerPage()
{
    QFETCH(int, index);
    QFETCH(int, active);
    // A frame with five inner tabs, 1, 2 and 4 hidden, 0 active.
    class InnerFrame : public TConnectionFrame
    {
    public:
        explicit InnerFrame(QWidget *Owner) : TConnectionFrame(Owner), Pages(new QTabWidget(this))
        {
            for (int i = 0; i < 5; ++i)
                Pages->addTab(new QWidget, QString::number(i));
            Pages->setTabVisible(1, false);
            Pages->setTabVisible(2, false);
            Pages->setTabVisible(4, false);
            Pages->setCurrentIndex(0);
        }
        // The page finds its inner tabs through this override, so GetPageControl of the page
        // returns this widget.
        QTabWidget *GetPageControl() const override { return Pages; }
        QTabWidget *Pages;
    };
    class InnerPage : public TNodeTabSheet
    {
    public:
        InnerPage() { SetFrame(new InnerFrame(this)); }
    };
    InnerPage page;
    page.SelectInnerPage(index);
    QCOMPARE(page.GetPageControl()->currentIndex(), active);
}

void TestNodeTabSheet::withoutFrame()
{
    TNodeTabSheet page(nullptr, DatabaseKind::PostgreSQL);
    QCOMPARE(page.DatabaseKind, DatabaseKind::PostgreSQL);
    // Without a frame the setters have nowhere to store a value: the name reads back empty and the
    // page does not become modified.
    page.SetObjectName("x");
    page.SetModified(true);
    QCOMPARE(page.GetObjectName(), QString());
    QVERIFY(!page.GetModified());
    QVERIFY(!page.Open());
    QCOMPARE(page.GetNodePath(), nullptr);
    QCOMPARE(page.GetPageControl(), nullptr);
    bool closed = true;
    // The deletion flag is passed with a null node; the page must still answer with closed set to
    // false.
    page.NodeChanged(nullptr, nullptr, QString(), 1, closed);
    QVERIFY(!closed);
    // Nothing is compared after this call; the test only needs it to return normally when there
    // are no inner tabs.
    page.SelectInnerPage(0);
}

QTEST_MAIN(TestNodeTabSheet)
#include "tst_nodetabsheet.moc"
