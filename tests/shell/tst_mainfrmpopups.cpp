// The pop-up menu of the tree and of the objects list, and the list's tool bar, built on a
// hand-made tree (never-connected nodes) and on an open SQLite connection.

#include "../shell/objecttree.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/MListView.h"
#include "controls/MToolBar.h"
#include "core/mconnection.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"

#include <QMenu>
#include <QtTest>
#include <memory>

namespace
{
// The entries of a menu as "caption|caption(sub|sub)|-", "*" after a checked entry.
QString Describe(const QMenu *Menu)
{
    // Worked example: a submenu entry "Auto Commit" holding a checked "ON" and an unchecked "OFF"
    // gives "Auto Commit(ON*|OFF)". A menu without entries gives an empty string, which one of the
    // listMenu rows relies on.
    QStringList parts;
    for (const QAction *item : Menu->actions()) {
        // A separator carries no caption worth comparing, so it becomes a bare "-". Doubled,
        // leading or trailing separators therefore show up in the result and fail the comparison.
        if (item->isSeparator()) {
            parts << QStringLiteral("-");
            continue;
        }
        QString text = item->text();
        if (item->isChecked())
            text += u'*';
        // Submenus are described by recursion, so nesting of any depth ends up in nested
        // parentheses. Entries whose caption starts with "New Connection" are listed by caption
        // alone, which keeps the contents of such a submenu out of the expected strings.
        if (const QMenu *sub = item->menu();
            sub && !item->text().startsWith(QLatin1String("New Connection")))
            text += u'(' + Describe(sub) + u')';
        parts << text;
    }
    return parts.join(u'|');
}

// Same notation as Describe(), but flat: neither check marks nor submenus of a button are shown.
QString DescribeBar(const QToolBar *Bar)
{
    QStringList parts;
    for (const QAction *item : Bar->actions())
        parts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return parts.join(u'|');
}

// Looks only at the direct entries of the menu and needs the exact caption, case included. Deeper
// entries are reached by calling it again on the submenu, as namesAndAutoCommit() does.
QAction *Entry(const QMenu *Menu, const QString &Caption)
{
    for (QAction *item : Menu->actions())
        if (item->text() == Caption)
            return item;
    return nullptr;
}
} // namespace

// Each test builds a menu or the bar through the form and compares its whole description as one
// string, so a missing, extra or reordered entry or separator fails the row. Qt Test runs init()
// and cleanup() around every test function and every data row, so no row sees a selection or
// connection state left in the tree by another.
class TestMainFrmPopups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The settings object must exist before the tree and its form are made, and it outlives
        // them: cleanup() releases the two in the opposite order.
        m_settings = std::make_unique<TestAppSettings>();
        m_tree = std::make_unique<ObjectTree>();
        using namespace ItemType;
        ObjectTree &T = *m_tree;
        T.Connection(QStringLiteral("my"), QStringLiteral("mysql"));
        // Path() gets one item type for each level below the connection. Here "Databases", "shop",
        // "Tables" and "t1" pair up with Databases, Database, Tables and Table; a new path must
        // keep the two lists equally long.
        T.Path(QStringLiteral("my/Databases/shop/Tables/t1"), {Databases, Database, Tables, Table});
        T.Connection(QStringLiteral("pg"), QStringLiteral("postgresql"));
        T.Path(QStringLiteral("pg/Databases/db/Schemas/public/Functions/f(integer)"),
               {Databases, Database, Schemas, Schema, Functions, Function});
        T.Path(QStringLiteral("pg/Databases/db/Schemas/public/Tables/t1"),
               {Databases, Database, Schemas, Schema, Tables, Table});
        T.Connection(QStringLiteral("ora"), QStringLiteral("oracle"));
        T.Path(QStringLiteral("ora/SCOTT/Recycle Bin/BIN$1"), {Schema, RecycleBin, DroppedObject});
        T.Path(QStringLiteral("ora/SCOTT/Packages/p"), {Schema, Packages, Package});
        T.Path(QStringLiteral("ora/SCOTT/Java"), {Schema, Java});
        T.Path(QStringLiteral("ora/PUBLIC/Synonyms/s"), {Schema, Synonyms, Synonym});
        T.Connection(QStringLiteral("fb"), QStringLiteral("firebird"));
        T.Path(QStringLiteral("fb/Tables/t"), {Tables, Table});
        T.Path(QStringLiteral("fb/Exceptions/e"), {Exceptions, ExceptionItem});
        T.Connection(QStringLiteral("ms"), QStringLiteral("mssql"));
        // An open SQLite connection with its main and one attached database.
        QTreeWidgetItem *lite = T.Connection(QStringLiteral("lite"), QStringLiteral("sqlite"));
        m_file = m_temp.newSQLiteFile();
        // This is the one connection that init() opens. The rows for "lite" depend on that,
        // because Close Connection and Attach Database are expected for it and not for the closed
        // ones.
        TMConnection *c = GetNodeConnection(lite);
        // The file has to be set before Connect(), which opens the database named here.
        c->SetDatabase(m_file);
        c->Connect();
        T.Path(QStringLiteral("lite/Databases/main"), {Databases, Database});
        T.Path(QStringLiteral("lite/Databases/att"), {Databases, Database});
    }
    void cleanup()
    {
        // The tree goes first, while the settings it was created under are still there.
        m_tree.reset();
        m_settings.reset();
    }

    // Supplies the rows of treeMenu(), which Qt Test finds by the "_data" suffix. The expected
    // texts use the notation of Describe(). Long ones are split into adjacent literals that the
    // compiler joins, so a space at the end of a piece belongs to a caption.
    void treeMenu_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("entries");
        // An empty path makes treeMenu() pass a null node, which stands for a menu requested where
        // there is no item.
        QTest::newRow("no node") << QString() << "New Connection|-|Refresh";
        QTest::newRow("closed MySQL connection")
            << "my"
            << "Open Connection|-|Design Connection|Auto Commit(ON*|OFF)|-|New Connection|"
               "Duplicate Connection|-|Console|-|Delete Connection|-|Refresh";
        QTest::newRow("SQL Server connection: no auto-commit")
            << "ms"
            << "Open Connection|-|Design Connection|-|New Connection|Duplicate Connection|-|"
               "Console|-|Delete Connection|-|Refresh";
        // Compared with the closed connection above, Close Connection replaces Open Connection,
        // Attach Database is added and Delete Connection is gone.
        QTest::newRow("open SQLite connection")
            << "lite"
            << "Close Connection|-|Design Connection|Auto Commit(ON*|OFF)|-|Attach Database|-|"
               "New Connection|Duplicate Connection|-|Console|-|Refresh";
        // Vacuum Database is expected here because the connection starts with auto-commit on;
        // namesAndAutoCommit() covers the same node with it off.
        QTest::newRow("SQLite main database")
            << "lite/Databases/main"
            << "Attach Database|-|Encrypt Database|-|Maintain(Analyze Database|Reindex "
               "Database|Vacuum Database)|Bookmark This|-|Execute SQL File ...|Console|-|Refresh";
        // Differs from the main database in three ways: Detach Database is offered, while Encrypt
        // Database and Vacuum Database are not.
        QTest::newRow("SQLite attached database")
            << "lite/Databases/att"
            << "Attach Database|Detach Database|-|Maintain(Analyze Database|Reindex Database)|"
               "Bookmark This|-|Execute SQL File ...|Console|-|Refresh";
        QTest::newRow("PostgreSQL function")
            << "pg/Databases/db/Schemas/public/Functions/f(integer)"
            << "Design Function|Execute Function|-|New Function|Duplicate Function|Set "
               "Privileges|Bookmark This|-|Copy|-|Delete Function|Rename Function|-|Refresh";
        QTest::newRow("PostgreSQL tables folder")
            << "pg/Databases/db/Schemas/public/Tables"
            << "New Table|Bookmark This|-|Import Data ...|Export Data ...|-|Refresh";
        // The "-" inside the parentheses is a separator of the Maintain submenu itself, and Check
        // Table and Repair Table are submenus one level further down.
        QTest::newRow("MySQL table")
            << "my/Databases/shop/Tables/t1"
            << "Open Table|Design Table|-|New Table|Empty Table|Truncate Table|Duplicate "
               "Table|Set Privileges|Bookmark This|-|Import Data ...|Export Data ...|-|"
               "Maintain(Disable All Keys|Enable All Keys|-|Analyze Table|Check "
               "Table(Normal|For Upgrade|Quick|Fast|Medium|Extended|Changed)|Optimize "
               "Table|Repair Table(Normal|Quick|Extended))|-|Copy|-|Delete Table|Rename "
               "Table|-|Refresh";
        QTest::newRow("Firebird table: no maintenance, no truncate")
            << "fb/Tables/t"
            << "Open Table|Design Table|-|New Table|Empty Table|Duplicate Table|Set "
               "Privileges|Bookmark This|-|Import Data ...|Export Data ...|-|Copy|-|Delete "
               "Table|Rename Table|-|Refresh";
        QTest::newRow("Firebird exception: design caption spelled right")
            << "fb/Exceptions/e"
            << "Design Exception|-|New Exception|Duplicate Exception|Bookmark This|-|Copy|-|"
               "Delete Exception|Rename Exception|-|Refresh";
        QTest::newRow("Oracle dropped object without DBA rights")
            << "ora/SCOTT/Recycle Bin/BIN$1"
            << "Flashback|Purge|-|Purge Recycle Bin|Bookmark This|-|Refresh";
        // With Debug is a submenu inside Compile Package, hence the two closing parentheses in a
        // row.
        QTest::newRow("Oracle package")
            << "ora/SCOTT/Packages/p"
            << "Design Package|Execute Package|-|New Package|Duplicate Package|Set "
               "Privileges|Compile Package(All|Specification|Body|With "
               "Debug(All|Specification|Body))|Bookmark This|-|Copy|-|Delete Package|-|Refresh";
        QTest::newRow("Oracle public synonym: no rename")
            << "ora/PUBLIC/Synonyms/s"
            << "Design Synonym|-|New Synonym|Duplicate Synonym|Bookmark This|-|Copy|-|Delete "
               "Synonym|-|Refresh";
        QTest::newRow("Java folder: Refresh alone") << "ora/SCOTT/Java"
                                                    << "Refresh";
    }
    void treeMenu()
    {
        QFETCH(QString, path);
        QFETCH(QString, entries);
        QTreeWidgetItem *node = path.isEmpty() ? nullptr : m_tree->Node(path);
        // Tells an intended null node from a path that was not found. Without it a mistyped path
        // would be tested as if no node had been clicked.
        QVERIFY(path.isEmpty() || node);
        m_tree->Form.BuildTreePopupMenu(node);
        QCOMPARE(Describe(m_tree->Form.ObjectsPopupMenu), entries);
    }

    // The dispatching entries carry the names the handlers read; the auto-commit pair is one
    // radio group that follows the connection.
    void namesAndAutoCommit()
    {
        // The form has one ObjectsPopupMenu that each build fills anew, so entries and submenus
        // are looked up again after every build instead of keeping pointers from the previous one.
        TMainForm &form = m_tree->Form;
        form.BuildTreePopupMenu(
            m_tree->Node(QStringLiteral("pg/Databases/db/Schemas/public/Tables/t1")));
        QMenu *maintain = Entry(form.ObjectsPopupMenu, QStringLiteral("Maintain"))->menu();
        QMenu *vacuum = Entry(maintain, QStringLiteral("Vacuum Table"))->menu();
        // The caption alone is ambiguous to a handler, so the object name also carries the
        // operation and the object kind: "Full Analyze" under "Vacuum Table" is named
        // "VacuumTableFullAnalyze".
        QCOMPARE(Entry(vacuum, QStringLiteral("Full Analyze"))->objectName(),
                 QStringLiteral("VacuumTableFullAnalyze"));
        QTreeWidgetItem *lite = m_tree->Node(QStringLiteral("lite"));
        // Must come before the build, since the check mark is compared on the freshly built menu.
        // The star then moves from "ON*|OFF" to "ON|OFF*".
        GetNodeConnection(lite)->SetAutoCommit(false);
        form.BuildTreePopupMenu(lite);
        QMenu *auto_ = Entry(form.ObjectsPopupMenu, QStringLiteral("Auto Commit"))->menu();
        QCOMPARE(Describe(auto_), QStringLiteral("ON|OFF*"));
        QCOMPARE(auto_->actions().at(0)->objectName(), QStringLiteral("AUTOCOMMIT_ON"));
        QVERIFY(auto_->actions().at(0)->actionGroup());
        // Without auto-commit the main database cannot be vacuumed.
        form.BuildTreePopupMenu(m_tree->Node(QStringLiteral("lite/Databases/main")));
        QCOMPARE(Describe(Entry(form.ObjectsPopupMenu, QStringLiteral("Maintain"))->menu()),
                 QStringLiteral("Analyze Database|Reindex Database"));
    }

    // An empty folder means the list of connections; otherwise it is the path of the node whose
    // children the list shows. The names in "selected" are matched against the list's items.
    void listMenu_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("entries");
        QTest::newRow("connection list, nothing selected")
            << QString() << QStringList() << "New Connection|-|Refresh";
        // The expected text is empty: this menu has no entries at all, not even Refresh.
        QTest::newRow("a connection's folders, nothing selected") << "my" << QStringList() << "";
        // The selected item is the folder itself, seen from its schema. The menu is that of the
        // next row, with "Open Tables" and a separator in front.
        QTest::newRow("tables folder item selected")
            << "pg/Databases/db/Schemas/public" << QStringList{"Tables"}
            << "Open Tables|-|New Table|Bookmark This|-|Import Data ...|Export Data ...|-|Refresh";
        QTest::newRow("tables folder, nothing selected")
            << "pg/Databases/db/Schemas/public/Tables" << QStringList()
            << "New Table|Bookmark This|-|Import Data ...|Export Data ...|-|Refresh";
        // Unlike the tree's menu for the same open connection, the list's menu holds Open
        // Connection and Close Connection together.
        QTest::newRow("open SQLite connection item")
            << QString() << QStringList{"lite"}
            << "Open Connection|Close Connection|-|Design Connection|Auto Commit(ON*|OFF)|-|"
               "Attach Database|-|New Connection|Duplicate Connection|-|Console|-|Refresh";
        QTest::newRow("SQLite databases, nothing selected")
            << "lite/Databases" << QStringList() << "Attach Database|Bookmark This|-|Refresh";
    }
    void listMenu()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, selected);
        QFETCH(QString, entries);
        TMainForm &form = m_tree->Form;
        if (folder.isEmpty()) {
            form.ShowFolder(nullptr, true);
            TMListView *list = form.GetObjectsList();
            // Starts from an empty selection, so that only the rows named in the data end up
            // selected.
            list->clearSelection();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (selected.contains(list->topLevelItem(i)->text(0))) {
                    // Both calls are needed: the current item is what gets passed to the menu
                    // builder below, and the selection decides whether it is passed at all. Making
                    // an item current may change the selection too, so the explicit selection
                    // comes second.
                    list->setCurrentItem(list->topLevelItem(i));
                    list->topLevelItem(i)->setSelected(true);
                }
        } else {
            SelectListItems(form, m_tree->Node(folder), selected);
        }
        TMListView *list = form.GetObjectsList();
        // A list can keep a current item with nothing selected. Checking the selection first turns
        // that case into the null item that stands for a click on empty space.
        QTreeWidgetItem *item = list->selectedItems().isEmpty() ? nullptr : list->currentItem();
        form.BuildListPopupMenu(item);
        QCOMPARE(Describe(form.ObjectsPopupMenu), entries);
    }

    // The bar follows the kind and the presence of a selection, and is left alone otherwise.
    void listToolBar()
    {
        TMainForm &form = m_tree->Form;
        TMToolBar *bar = form.GetObjectsListToolBar();
        SelectListItems(form, m_tree->Node(QStringLiteral("pg/Databases/db/Schemas/public/Tables")),
                        {});
        form.UpdateListToolBar();
        QCOMPARE(DescribeBar(bar), QStringLiteral("New|-|Import"));
        // Compares the action pointers, not the captions. A second update with nothing changed
        // must leave the very same QAction objects in place; a rebuild with equal captions would
        // fail here.
        const QList<QAction *> before = bar->actions();
        form.UpdateListToolBar();
        QCOMPARE(bar->actions(), before);
        SelectListItems(form, m_tree->Node(QStringLiteral("pg/Databases/db/Schemas/public/Tables")),
                        {QStringLiteral("t1")});
        form.UpdateListToolBar();
        QCOMPARE(DescribeBar(bar), QStringLiteral("New|Open|Design|-|Delete|-|Import|Export"));
        // The same check with a selection present, as the bar now holds a different set of
        // buttons.
        const QList<QAction *> selectedBar = bar->actions();
        form.UpdateListToolBar();
        QCOMPARE(bar->actions(), selectedBar);
        // SQLite databases follow which one is selected.
        SelectListItems(form, m_tree->Node(QStringLiteral("lite/Databases")),
                        {QStringLiteral("att")});
        form.UpdateListToolBar();
        QCOMPARE(DescribeBar(bar), QStringLiteral("Attach|Open|-|Detach"));
        SelectListItems(form, m_tree->Node(QStringLiteral("lite/Databases")),
                        {QStringLiteral("main")});
        form.UpdateListToolBar();
        QCOMPARE(DescribeBar(bar), QStringLiteral("Attach|Open"));
        // The same kind of folder of another server kind has that kind's buttons.
        SelectListItems(form, m_tree->Node(QStringLiteral("lite/Databases")), {});
        // This step and the next one both show a databases folder with nothing selected, so only
        // the server kind differs. The bar must change from "Attach" to "New" and not be kept
        // because the folder kind is equal.
        form.UpdateListToolBar();
        QCOMPARE(DescribeBar(bar), QStringLiteral("Attach"));
        SelectListItems(form, m_tree->Node(QStringLiteral("pg/Databases")), {});
        form.UpdateListToolBar();
        QCOMPARE(DescribeBar(bar), QStringLiteral("New"));
        // An Oracle schema item: "Open" alone; the connection list: "New".
        SelectListItems(form, m_tree->Node(QStringLiteral("ora")), {QStringLiteral("SCOTT")});
        form.UpdateListToolBar();
        QCOMPARE(DescribeBar(bar), QStringLiteral("Open"));
        // A null node switches to the list of connections. The result is verified, since otherwise
        // the bar of the Oracle list could be tested by mistake.
        QVERIFY(form.ShowFolder(nullptr, true));
        form.GetObjectsList()->clearSelection();
        form.UpdateListToolBar();
        QCOMPARE(DescribeBar(bar), QStringLiteral("New"));
    }

private:
    std::unique_ptr<TestAppSettings> m_settings;
    std::unique_ptr<ObjectTree> m_tree;
    // Lives as long as the test object, so the SQLite files stay available through every row;
    // cleanup() has dropped the last tree before this folder is destroyed.
    TestSupport::TempFolder m_temp;
    QString m_file;
};

// Provides main() with the application object that the widgets need. The moc output is included
// below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainFrmPopups)
#include "tst_mainfrmpopups.moc"
