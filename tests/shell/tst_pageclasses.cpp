// The page classes: which frame each creates for each server kind (through the frames the
// test registers for the cells), the steps some of them take after creating it, their run
// entries, the data page's reaction to node changes, and which page class serves which
// object kind.

#include "faketree.h"
#include "shell/pages/datasetpage.h"
#include "shell/pages/designaggregatepage.h"
#include "shell/pages/designcastpage.h"
#include "shell/pages/designconversionpage.h"
#include "shell/pages/designdatabaselinkpage.h"
#include "shell/pages/designdatabasepage.h"
#include "shell/pages/designdirectorypage.h"
#include "shell/pages/designdomainpage.h"
#include "shell/pages/designeventpage.h"
#include "shell/pages/designexceptionpage.h"
#include "shell/pages/designgrouprolepage.h"
#include "shell/pages/designjavapage.h"
#include "shell/pages/designlanguagepage.h"
#include "shell/pages/designmaterializedviewlogpage.h"
#include "shell/pages/designmaterializedviewpage.h"
#include "shell/pages/designoperatorclasspage.h"
#include "shell/pages/designoperatorpage.h"
#include "shell/pages/designpackagepage.h"
#include "shell/pages/designprocpage.h"
#include "shell/pages/designquerypage.h"
#include "shell/pages/designrolepage.h"
#include "shell/pages/designschemapage.h"
#include "shell/pages/designsequencepage.h"
#include "shell/pages/designsynonympage.h"
#include "shell/pages/designtablepage.h"
#include "shell/pages/designtablespacepage.h"
#include "shell/pages/designtriggerpage.h"
#include "shell/pages/designtypepage.h"
#include "shell/pages/designuserpage.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/designxmlschemapage.h"
#include "shell/pages/nodepages.h"
#include "standinframes.h"

#include <QPointer>
#include <QtTest>
#include <memory>

namespace
{
using Kinds = QVector<TDatabaseKind>;
// Kind 0 means a page without a server kind. Loops over AllKinds therefore also check that such a
// page gets no frame, with the query page as the exception, because its row lists 0.
const Kinds AllKinds = {0, 1, 2, 3, 4, 5, 6, 7};
const Kinds ServerKinds = {1, 2, 3, 4, 5, 6, 7};

// The frame each page class creates, by server kind (1 MySQL ... 7 SQLite); the query page's
// frame serves every kind, 0 included.
struct PageRow {
    // Doubles as the data tag and as a lookup key: CreationCalls and runEntries compare it with
    // class names written out as text, so it has to be spelled exactly like the class.
    const char *Name;
    TPageClass Class;
    // The kinds for which pageFactory expects a frame. In a row with AnyKind set the list still
    // decides that expectation, while RegisterRow passes over it and adds a single cell.
    Kinds Framed;
    // Registered for every kind at once.
    bool AnyKind = false;
};

const QVector<PageRow> &PageRows()
{
    // Built once and handed out by reference, so the index that pageFactory_data stores still
    // means the same row when a test reads it back. The searches also need this: their begin() and
    // end() come from separate calls and must belong to one vector.
    static const QVector<PageRow> rows = {
        {"TDataSetPage", PageClassOf<TDataSetPage>(), ServerKinds},
        {"TDesignDatabasePage", PageClassOf<TDesignDatabasePage>(), {1, 2, 4, 6}},
        {"TDesignSchemaPage", PageClassOf<TDesignSchemaPage>(), {2, 4, 6}},
        {"TDesignTablePage", PageClassOf<TDesignTablePage>(), ServerKinds},
        {"TDesignViewPage", PageClassOf<TDesignViewPage>(), ServerKinds},
        {"TDesignProcedurePage", PageClassOf<TDesignProcedurePage>(), {1, 2, 3, 4, 5, 6}},
        {"TDesignTriggerPage", PageClassOf<TDesignTriggerPage>(), ServerKinds},
        {"TDesignPackagePage", PageClassOf<TDesignPackagePage>(), {3}},
        {"TDesignTablespacePage", PageClassOf<TDesignTablespacePage>(), {2, 3}},
        {"TDesignSequencePage", PageClassOf<TDesignSequencePage>(), {2, 3, 5}},
        {"TDesignEventPage", PageClassOf<TDesignEventPage>(), {1}},
        {"TDesignUserPage", PageClassOf<TDesignUserPage>(), {1, 2, 3, 4, 6}},
        {"TDesignRolePage", PageClassOf<TDesignRolePage>(), {2, 3, 4, 5, 6}},
        {"TDesignGroupRolePage", PageClassOf<TDesignGroupRolePage>(), {2}},
        {"TDesignTypePage", PageClassOf<TDesignTypePage>(), {2, 3}},
        {"TDesignLanguagePage", PageClassOf<TDesignLanguagePage>(), {2}},
        {"TDesignDatabaseLinkPage", PageClassOf<TDesignDatabaseLinkPage>(), {3}},
        {"TDesignSynonymPage", PageClassOf<TDesignSynonymPage>(), {3}},
        {"TDesignDirectoryPage", PageClassOf<TDesignDirectoryPage>(), {3}},
        {"TDesignMaterializedViewPage", PageClassOf<TDesignMaterializedViewPage>(), {3}},
        {"TDesignMaterializedViewLogPage", PageClassOf<TDesignMaterializedViewLogPage>(), {3}},
        {"TDesignConversionPage", PageClassOf<TDesignConversionPage>(), {2}},
        {"TDesignDomainPage", PageClassOf<TDesignDomainPage>(), {2, 5}},
        {"TDesignXMLSchemaPage", PageClassOf<TDesignXMLSchemaPage>(), {3}},
        {"TDesignAggregatePage", PageClassOf<TDesignAggregatePage>(), {2}},
        {"TDesignCastPage", PageClassOf<TDesignCastPage>(), {2}},
        {"TDesignOperatorPage", PageClassOf<TDesignOperatorPage>(), {2, 3}},
        {"TDesignOperatorClassPage", PageClassOf<TDesignOperatorClassPage>(), {2}},
        {"TDesignQueryPage", PageClassOf<TDesignQueryPage>(), AllKinds, true},
        {"TDesignJavaPage", PageClassOf<TDesignJavaPage>(), {3}},
        {"TDesignExceptionPage", PageClassOf<TDesignExceptionPage>(), {5}},
    };
    return rows;
}

// Every cell of the row emptied for the test.
void RemoveRow(ScopedPageFrames &Frames, const PageRow &Row)
{
    for (const TDatabaseKind kind : AllKinds)
        Frames.Remove(*Row.Class.Type, kind);
    // The AnyKind cell has to go too, since a frame registered there serves pages of each kind.
    // Left in place, it would still give the page a frame after the numbered cells were emptied.
    Frames.Remove(*Row.Class.Type, PageFrames::AnyKind);
}

// The cells of the row given stand-ins.
void RegisterRow(ScopedPageFrames &Frames, const PageRow &Row)
{
    if (Row.AnyKind) {
        Frames.Add(*Row.Class.Type, PageFrames::AnyKind);
        return;
    }
    for (const TDatabaseKind kind : Row.Framed)
        Frames.Add(*Row.Class.Type, kind);
}

std::unique_ptr<TNodeTabSheet> MakePage(const PageRow &Row, TDatabaseKind Kind)
{
    // The page is created without a parent, so the returned pointer is its only owner. Deleting
    // the page also deletes the frame, which is its child widget.
    return std::unique_ptr<TNodeTabSheet>(Row.Class.CreateForDatabaseKind(nullptr, Kind));
}

// What the page called on its frame before anything else did.
QStringList CreationCalls(const QString &Page, TDatabaseKind Kind)
{
    // The answer depends on the page's name alone, also for kinds in which the page has no frame.
    // That does no harm, because pageFactory leaves its loop step before the comparison: for
    // TDesignUserPage and kind 5 this list is returned to nobody.
    if (Page == QLatin1String("TDesignUserPage") || Page == QLatin1String("TDesignRolePage"))
        return {QStringLiteral("SetCanLogin(true)")};
    if (Page == QLatin1String("TDesignGroupRolePage"))
        return {QStringLiteral("SetCanLogin(false)")};
    if (Page == QLatin1String("TDesignQueryPage")) {
        // MySQL, the standard dialect, Oracle; every other kind keeps the editor's own.
        static const QHash<int, int> dialects = {{1, int(TQueryEditorDialect::MySQL)},
                                                 {2, int(TQueryEditorDialect::Standard)},
                                                 {3, int(TQueryEditorDialect::Oracle)}};
        // The contains test is needed because a const QHash answers a missing key with a
        // default-constructed value. Kind 4 would otherwise yield Dialect(0), where no call at all
        // is expected.
        if (dialects.contains(Kind))
            return {QStringLiteral("Dialect(%1)").arg(dialects[Kind])};
    }
    return {};
}
} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself but fills the table for the slot of the same name, which then runs once per row.
class TestPageClasses : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageFactory_data();
    void pageFactory();
    void unregisteredCells_data();
    void unregisteredCells();
    void runEntries_data();
    void runEntries();
    void registeredFramesLieInTheTable();
    void frameConstructorErrorReachesCaller();
    void dataPageNodeChanged_data();
    void dataPageNodeChanged();
    void nodePageTable_data();
    void nodePageTable();
    void kindsWithoutPage();
    void newObjectKind_data();
    void newObjectKind();
    void openedKinds();
};

void TestPageClasses::pageFactory_data()
{
    // The column carries an index into PageRows, not the row itself, because a column of type
    // PageRow would need that struct declared to Qt's meta-type system.
    QTest::addColumn<int>("row");
    for (int i = 0; i < PageRows().size(); ++i)
        QTest::newRow(PageRows()[i].Name) << i;
}

// With a frame registered for each cell of the page class's row, a page made for a server
// kind holds the frame of exactly its cell, as its child, and asks it before closing; a kind
// without a cell gives a page without a frame, whose opening fails.
void TestPageClasses::pageFactory()
{
    QFETCH(int, row);
    const PageRow &pageRow = PageRows()[row];
    ScopedPageFrames frames;
    RemoveRow(frames, pageRow);
    RegisterRow(frames, pageRow);
    // For TDesignSequencePage, whose list is {2, 3, 5}, kinds 2, 3 and 5 run the whole body, while
    // 0, 1, 4, 6 and 7 end at the continue.
    for (const TDatabaseKind kind : AllKinds) {
        const auto page = MakePage(pageRow, kind);
        // typeid on the dereferenced pointer gives the dynamic type, so a row whose creator makes
        // some other page class, or just the base class, fails here.
        QCOMPARE(typeid(*page), *pageRow.Class.Type);
        QCOMPARE(page->DatabaseKind, kind);
        const bool framed = pageRow.Framed.contains(kind);
        StandInFrame *frame = StandIn(page.get());
        // Compares both ways: a missing frame and an unexpected one both fail. The message names
        // the kind, because all eight kinds share one data row and its tag shows just the page
        // class.
        QVERIFY2(bool(frame) == framed, qPrintable(QString::number(kind)));
        if (!framed) {
            QVERIFY(!page->Frame());
            QVERIFY(!page->CanCloseHook);
            QVERIFY(!page->Open());
            continue;
        }
        // The expected text is the type name, a slash and the cell's number. For the event page
        // and kind 1 it ends in "/1"; for the query page it ends in AnyKind's number on each of
        // the eight passes. The type name's form depends on the compiler, so it is taken from
        // type_info and not written out.
        const QString cell = QString::fromLatin1(pageRow.Class.Type->name()) + u'/' +
                             QString::number(pageRow.AnyKind ? PageFrames::AnyKind : kind);
        QCOMPARE(frame->Cell, cell);
        QCOMPARE(frame->parentWidget(), page.get());
        // Compared before the close hook is used and before anything is opened, so the list holds
        // only what the page's creation caused. The order of the calls counts as well.
        QCOMPARE(frame->Calls, CreationCalls(QString::fromLatin1(pageRow.Name), kind));
        QVERIFY(page->CanCloseHook);
        // Both answers are tried, because a hook that returned a constant would pass one of the
        // checks. Changing the flag between the calls also shows that the hook asks the frame
        // afresh and keeps no earlier answer.
        frame->AllowClose = false;
        QVERIFY(!page->CanCloseHook(page.get()));
        frame->AllowClose = true;
        QVERIFY(page->CanCloseHook(page.get()));
    }
}

void TestPageClasses::unregisteredCells_data()
{
    // Reuses the rows of pageFactory, so a page class added to PageRows is covered by both tests.
    pageFactory_data();
}

// With nothing registered, no page class has a frame for any kind: each page answers Open
// with false and its forwarders are safe.
void TestPageClasses::unregisteredCells()
{
    QFETCH(int, row);
    const PageRow &pageRow = PageRows()[row];
    ScopedPageFrames frames;
    RemoveRow(frames, pageRow);
    for (const TDatabaseKind kind : AllKinds) {
        // Asks the registry first and the page afterwards. Should the first check fail, the cell
        // was not emptied; should a later one fail, the page got its frame in some other way.
        QVERIFY(!PageFrames::HasFrame(*pageRow.Class.Type, kind));
        const auto page = MakePage(pageRow, kind);
        QVERIFY(!page->Frame());
        QVERIFY(!page->CanCloseHook);
        // The name is kept by the frame and not by the page, so without a frame the setter has
        // nowhere to put "t" and the getter answers with an empty string.
        page->SetObjectName(QStringLiteral("t"));
        QVERIFY(page->GetObjectName().isEmpty());
        QVERIFY(!page->Open());
    }
}

void TestPageClasses::runEntries_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("registered");
    QTest::newRow("procedure mysql") << "TDesignProcedurePage" << 1 << true;
    QTest::newRow("procedure firebird") << "TDesignProcedurePage" << 5 << true;
    QTest::newRow("procedure sqlite, no frame") << "TDesignProcedurePage" << 7 << false;
    QTest::newRow("package oracle") << "TDesignPackagePage" << 3 << true;
    QTest::newRow("package postgresql, no frame") << "TDesignPackagePage" << 2 << false;
    QTest::newRow("query sqlite") << "TDesignQueryPage" << 7 << true;
    QTest::newRow("query without a server kind") << "TDesignQueryPage" << 0 << true;
}

// A page's run entry runs its frame as the frame's Run button does; without a frame it does
// nothing.
void TestPageClasses::runEntries()
{
    QFETCH(QString, page);
    QFETCH(int, kind);
    QFETCH(bool, registered);
    const auto row = std::find_if(PageRows().begin(), PageRows().end(),
                                  [&](const PageRow &r) { return page == QLatin1String(r.Name); });
    // Stops on a page name that is not in the table. Without this check the lines below would
    // dereference the end iterator.
    QVERIFY(row != PageRows().end());
    ScopedPageFrames frames;
    RemoveRow(frames, *row);
    if (registered)
        frames.Add(*row->Class.Type, kind);
    const auto made = MakePage(*row, kind);
    // Run is reached through the concrete classes, so the chain picks the one the page really is.
    // A page that is none of the three ends in QFAIL, which returns from the test before the frame
    // is looked at.
    if (auto *p = dynamic_cast<TDesignProcedurePage *>(made.get()))
        p->Run();
    else if (auto *p = dynamic_cast<TDesignPackagePage *>(made.get()))
        p->Run();
    else if (auto *p = dynamic_cast<TDesignQueryPage *>(made.get()))
        p->Run();
    else
        QFAIL("not a page with a run entry");
    StandInFrame *frame = StandIn(made.get());
    QCOMPARE(bool(frame), registered);
    // Counts the Run entries and does not compare the whole list, so calls recorded while the page
    // was created would not disturb the result. Two runs from one entry would fail.
    if (frame)
        QCOMPARE(frame->Calls.count(QStringLiteral("Run")), 1);
}

// Frames the program registers itself lie in cells the page classes have.
void TestPageClasses::registeredFramesLieInTheTable()
{
    // Walks the live registry without emptying or adding anything, so it sees what the program
    // registered at start-up. With an empty registry the loop body does not run and the test
    // passes.
    for (const TPageFrameCell &cell : PageFrames::Cells()) {
        const auto row = std::find_if(PageRows().begin(), PageRows().end(), [&](const PageRow &r) {
            return std::type_index(*r.Class.Type) == cell.PageClass;
        });
        QVERIFY2(row != PageRows().end(), cell.PageClass.name());
        // A row with AnyKind accepts its one cell and no numbered one. For other rows the kind
        // must be listed: the event page in cell 1 passes, while in cell 2 it fails with
        // "TDesignEventPage for kind 2".
        const bool inTable =
            row->AnyKind ? cell.Kind == PageFrames::AnyKind : row->Framed.contains(cell.Kind);
        QVERIFY2(
            inTable,
            qPrintable(
                QStringLiteral("%1 for kind %2").arg(QLatin1String(row->Name)).arg(cell.Kind)));
    }
}

// A frame whose construction fails leaves no page behind and the error reaches the opening
// command.
void TestPageClasses::frameConstructorErrorReachesCaller()
{
    ScopedPageFrames frames;
    frames.Remove(typeid(TDesignTablePage), 2);
    PageFrames::Register(typeid(TDesignTablePage), 2, [](QWidget *) -> TConnectionFrame * {
        throw std::runtime_error("no frame today");
    });
    // The exception leaves the page's constructor, so C++ destroys the bases and members built so
    // far and no page object comes to exist. A page that caught the error and went on without a
    // frame would fail here.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, TDesignTablePage(nullptr, 2));
}

void TestPageClasses::dataPageNodeChanged_data()
{
    QTest::addColumn<QString>("node");
    // The rows pass 1 for a deletion, 2 for a rename, 4 for a save or other change and 8 for
    // emptying. Each row sets just one of these bits.
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("fromPage");
    // "closed", or the frame's calls after the change.
    QTest::addColumn<QString>("expected");
    const QString t1 = QStringLiteral("local\\Databases\\shop\\Tables\\t1");
    // Node paths are separated by backslashes, and the page under test shows t1 throughout. The
    // column therefore names the changed node, which may be the page's own, an ancestor or a
    // sibling.
    QTest::newRow("saved in its designer") << t1 << 4 << "t1" << false << "OpenData(3)";
    QTest::newRow("emptied") << t1 << 8 << "" << false << "OpenData(3)";
    QTest::newRow("renamed") << t1 << 2 << "t9" << false << "OpenData(3)";
    QTest::newRow("deleted") << t1 << 1 << "" << false << "closed";
    QTest::newRow("database deleted")
        << QStringLiteral("local\\Databases\\shop") << 1 << "" << false << "closed";
    QTest::newRow("another table emptied")
        << QStringLiteral("local\\Databases\\shop\\Tables\\t2") << 8 << "" << false << "";
    // The folder is an ancestor of t1, but it was changed and not deleted. Only a deletion reaches
    // down to the page; other changes must concern its own object.
    QTest::newRow("folder changed")
        << QStringLiteral("local\\Databases\\shop\\Tables") << 4 << "" << false << "";
    // Carries the same node and flag as the "deleted" row and differs only in the sender, so the
    // page must recognise itself as the source and stay open.
    QTest::newRow("its own notice") << t1 << 1 << "" << true << "";
}

// The data page closes when its object or an ancestor is deleted (a designer would stay as a
// new object), and reloads its rows at the page it shows when its object was saved, renamed
// or emptied.
void TestPageClasses::dataPageNodeChanged()
{
    QFETCH(QString, node);
    QFETCH(int, flags);
    QFETCH(QString, newName);
    QFETCH(bool, fromPage);
    QFETCH(QString, expected);
    ScopedPageFrames frames;
    frames.Add(typeid(TDataSetPage), DatabaseKind::None);
    // The declaration order matters at the end of the test: the notebook goes first and takes a
    // page that is still open with it, then the tree whose nodes the page refers to, and last the
    // frame registrations.
    FakeTree tree;
    QTabWidget notebook;
    // A closing page is deleted inside NodeChanged. QPointer turns null at that moment, so the
    // test can check for the deletion without touching a dangling pointer.
    QPointer<TDataSetPage> page = new TDataSetPage(&notebook, DatabaseKind::None);
    notebook.addTab(page, QString());
    page->SetNodeResolver(tree.Resolver);
    page->SetTreeView(&tree.Tree);
    QTreeWidgetItem *t1 = tree.Open(QStringLiteral("local\\Databases\\shop\\Tables\\t1"));
    // The second table is opened as well, because the row about another table needs its item to be
    // found in the tree.
    tree.Open(QStringLiteral("local\\Databases\\shop\\Tables\\t2"));
    page->SetNode(t1);
    page->SetParentNode(t1->parent());
    page->SetObjectName(QStringLiteral("t1"));
    page->SetObjectType(ItemType::Table);
    // Drops whatever the creation and the setters above recorded, so the list compared below holds
    // only the effects of the node change.
    StandIn(page)->Calls.clear();

    QTreeWidgetItem *changed = tree.Find(node);
    QVERIFY(changed);
    bool closed = false;
    // The cast gives both branches of the conditional one type, since a page pointer and a
    // QTabWidget pointer do not convert to each other. The notebook stands for a sender other than
    // the page.
    page->NodeChanged(fromPage ? static_cast<QObject *>(page.data()) : &notebook, changed, newName,
                      flags, closed);
    if (expected == QLatin1String("closed")) {
        // The flag tells the caller that the page is gone and must not be used any more. The null
        // pointer is checked directly after the call, so a deletion put off to the event loop
        // would not pass.
        QVERIFY(closed);
        QVERIFY(page.isNull());
        QCOMPARE(notebook.count(), 0);
        return;
    }
    QVERIFY(!closed);
    QVERIFY(!page.isNull());
    // The whole joined list is compared: an empty text demands that nothing was called, and a
    // second reload would show as "OpenData(3),OpenData(3)".
    QCOMPARE(StandIn(page)->Calls.join(u','), expected);
    // The new name comes from the argument alone. The test leaves the tree item as it is, so the
    // page has to take "t9" from newName and not from the node's text.
    if (flags == NodeChangeFlags::Renamed)
        QCOMPARE(page->GetObjectName(), newName);
}

void TestPageClasses::nodePageTable_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pageClass");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("image");
    // Several kinds may share one class: 12 and 14 both use the procedure page, and 48, 50 and 52
    // the Java page, differing just in key and image. Kind 60 is served by the base class
    // TNodeTabSheet itself.
    const struct {
        int Kind;
        QString Class;
        const char *Key;
        int Image;
    } rows[] = {
        {4, typeid(TDesignDatabasePage).name(), "newdatabase", 11},
        {6, typeid(TDesignSchemaPage).name(), "newschema", 13},
        {8, typeid(TDesignTablePage).name(), "newtable", 15},
        {10, typeid(TDesignViewPage).name(), "newview", 17},
        {12, typeid(TDesignProcedurePage).name(), "newfunction", 21},
        {14, typeid(TDesignProcedurePage).name(), "newprocedure", 19},
        {16, typeid(TDesignTriggerPage).name(), "newtriger", 23},
        {18, typeid(TDesignPackagePage).name(), "newpackage", 34},
        {20, typeid(TDesignTablespacePage).name(), "newtablespace", 40},
        {22, typeid(TDesignSequencePage).name(), "newsequence", 66},
        {24, typeid(TDesignEventPage).name(), "newevent", 25},
        {27, typeid(TDesignUserPage).name(), "newuser", 28},
        {29, typeid(TDesignRolePage).name(), "newrole", 30},
        {31, typeid(TDesignGroupRolePage).name(), "newgrouprole", 32},
        {33, typeid(TDesignTypePage).name(), "newtype", 36},
        {35, typeid(TDesignLanguagePage).name(), "newlanguage", 46},
        {37, typeid(TDesignDatabaseLinkPage).name(), "newdatabaselink", 38},
        {39, typeid(TDesignSynonymPage).name(), "newsynonym", 42},
        {41, typeid(TDesignDirectoryPage).name(), "newdirectory", 54},
        {43, typeid(TDesignMaterializedViewPage).name(), "newmaterializedview", 44},
        {45, typeid(TDesignMaterializedViewLogPage).name(), "newmaterializedviewlog", 56},
        {48, typeid(TDesignJavaPage).name(), "newjavasource", 76},
        {50, typeid(TDesignJavaPage).name(), "newjavaclass", 78},
        {52, typeid(TDesignJavaPage).name(), "newjavaresource", 80},
        {56, typeid(TDesignConversionPage).name(), "newconversion", 48},
        {58, typeid(TDesignDomainPage).name(), "newdomain", 50},
        {60, typeid(TNodeTabSheet).name(), "newrecyclebin", 58},
        {62, typeid(TDesignXMLSchemaPage).name(), "newxmlschema", 60},
        {64, typeid(TDesignAggregatePage).name(), "newaggregate", 62},
        {66, typeid(TDesignCastPage).name(), "newcast", 64},
        {68, typeid(TDesignOperatorPage).name(), "newoperator", 68},
        {70, typeid(TDesignOperatorClassPage).name(), "newoperatorclass", 70},
        {72, typeid(TDesignExceptionPage).name(), "newexception", 52},
        {74, typeid(TDesignQueryPage).name(), "newquery", 72},
    };
    // The tag joins kind and key, as in "12 newfunction", so rows that share a page class can
    // still be told apart.
    for (const auto &row : rows)
        QTest::addRow("%d %s", row.Kind, row.Key)
            << row.Kind << row.Class << QString::fromLatin1(row.Key) << row.Image;
}

// Each object kind's page class, new-object key and image; the class's creation makes a page
// of that class.
void TestPageClasses::nodePageTable()
{
    QFETCH(int, kind);
    QFETCH(QString, pageClass);
    QFETCH(QString, key);
    QFETCH(int, image);
    TNodePageKind entry;
    QVERIFY(FindNodePageKind(kind, entry));
    QCOMPARE(QString::fromLatin1(entry.PageClass.Type->name()), pageClass);
    QCOMPARE(entry.Key, key);
    QCOMPARE(entry.ImageIndex, image);
    // One server kind is enough, even for classes that PageRows gives no PostgreSQL frame, such as
    // the Java page. The page is made all the same, and only its class and its kind are checked.
    const std::unique_ptr<TNodeTabSheet> page(
        entry.PageClass.CreateForDatabaseKind(nullptr, DatabaseKind::PostgreSQL));
    QCOMPARE(QString::fromLatin1(typeid(*page).name()), pageClass);
    QCOMPARE(page->DatabaseKind, DatabaseKind::PostgreSQL);
}

// Folders, containers and kinds the table does not name open nothing.
void TestPageClasses::kindsWithoutPage()
{
    TNodePageKind entry;
    // The entry is not read here, because the lookup answered false. The message gives the number
    // of the kind that was found against expectation.
    for (const TItemType kind : {0, 1, 2, 3, 5, 7, 25, 26, 46, 47, 53, 54, 59, 73, 75, 76, 78})
        QVERIFY2(!FindNodePageKind(kind, entry), qPrintable(QString::number(kind)));
}

void TestPageClasses::newObjectKind_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("object");
    // Where a folder has a new object, its kind is the folder's plus one: 3 gives 4 and 73 gives
    // 74. The rule does not hold for other kinds, so 25 must give 0 although 26 exists. An answer
    // of 0 means that nothing can be created there.
    const std::pair<int, int> rows[] = {{3, 4},
                                        {5, 6},
                                        {7, 8},
                                        {13, 14},
                                        {23, 24},
                                        {26, 27},
                                        {28, 29},
                                        {44, 45},
                                        {47, 48},
                                        {49, 50},
                                        {51, 52},
                                        {55, 56},
                                        {59, 60},
                                        {71, 72},
                                        {73, 74},
                                        // Not folders of objects: the connection list, a
                                        // connection, objects, security, Java, the variables.
                                        {1, 0},
                                        {2, 0},
                                        {4, 0},
                                        {8, 0},
                                        {25, 0},
                                        {46, 0},
                                        {53, 0},
                                        {75, 0},
                                        {76, 0},
                                        {77, 0}};
    for (const auto &[folder, object] : rows)
        QTest::addRow("%d", folder) << folder << object;
}

void TestPageClasses::newObjectKind()
{
    QFETCH(int, folder);
    QFETCH(int, object);
    QCOMPARE(NewObjectKind(folder), object);
}

// Double click and Enter open tables and views in data pages, and the designer kinds in
// designers; databases, schemas, Java classes and resources and dropped objects open nothing
// that way.
void TestPageClasses::openedKinds()
{
    // These four also have designer classes in nodePageTable_data, so having a designer does not
    // decide what a double click opens.
    const QVector<TItemType> data = {8, 10, 43, 45};
    const QVector<TItemType> designers = {12, 14, 16, 18, 20, 22, 24, 27, 29, 31, 33, 35, 37,
                                          39, 41, 48, 56, 58, 62, 64, 66, 68, 70, 72, 74};
    // Checks the full range and not just the listed kinds, so both functions must also answer
    // false where a kind is in neither list. Of the three Java kinds, 48 opens a designer, while
    // 50 and 52 must be refused by both.
    for (TItemType kind = 0; kind <= 80; ++kind) {
        QCOMPARE(IsDataKind(kind), data.contains(kind));
        QCOMPARE(IsDesignerKind(kind), designers.contains(kind));
    }
}

// Creates the application object before the first test slot runs, which the pages and the tab
// widget need as widgets. The moc file is included below because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestPageClasses)
#include "tst_pageclasses.moc"
