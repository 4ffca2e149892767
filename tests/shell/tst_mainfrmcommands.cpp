#include "../shell/pagefixture.h"
#include "../shell/profiles.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MNavigationBox.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/mconnection.h"
#include "shell/bookmarksconfig.h"
#include "shell/dialogs/bookmarkdlgs.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodeclipboard.h"
#include "shell/nodesqueue.h"
#include "shell/objectslistfrm.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace
{
// A page whose frame keeps the keys it is handed and takes F9.
class KeyFrame : public TestFrame
{
public:
    using TestFrame::TestFrame;
    QList<int> Keys;
    void HandleKeyDown(int &Key, Qt::KeyboardModifiers) override
    {
        Keys.append(Key);
        if (Key == Qt::Key_F9)
            Key = 0;
    }
};

class KeyPage : public TNodeTabSheet
{
public:
    explicit KeyPage(QWidget *AOwner) : TNodeTabSheet(AOwner, DatabaseKind::None)
    {
        SetFrame(new KeyFrame(this));
    }
    KeyFrame *Keys() const { return static_cast<KeyFrame *>(Frame()); }
};

QTreeWidgetItem *Child(QTreeWidgetItem *Node, const QString &Text)
{
    for (int i = 0; Node && i < Node->childCount(); ++i)
        if (Node->child(i)->text(0) == Text)
            return Node->child(i);
    return nullptr;
}

QString NodeText(QTreeWidgetItem *Node)
{
    return Node ? Node->text(0) : QStringLiteral("<connections>");
}

QStringList ListTexts(TMainForm &Form)
{
    QStringList texts;
    TMListView *list = Form.GetObjectsList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}
} // namespace

// A window with two SQLite profiles, "lite" (tables a, b and c) and "other"; neither is
// connected until a test opens it.
class SQLiteWindow
{
public:
    TempFolder temp;
    std::unique_ptr<TMainForm> form;

    bool Create()
    {
        LiveSetting lite;
        lite.database = temp.newSQLiteFile();
        LiveSetting other;
        other.database = temp.newSQLiteFile();
        writeProfiles({{QStringLiteral("lite"), QStringLiteral("sqlite-3"), lite},
                       {QStringLiteral("other"), QStringLiteral("sqlite-3"), other}});
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        return Lite() != nullptr;
    }
    ~SQLiteWindow()
    {
        if (form)
            for (QTreeWidgetItem *node : {Lite(), Other()})
                if (TMConnection *c = Connection(node))
                    c->Disconnect();
        MainForm = nullptr;
    }
    QTreeWidgetItem *Lite() const { return FindConnectionNode("lite", form->ObjectsTree); }
    QTreeWidgetItem *Other() const { return FindConnectionNode("other", form->ObjectsTree); }
    static TMConnection *Connection(QTreeWidgetItem *Node)
    {
        const TItemData *data = GetNodeData(Node);
        return data ? data->Connection() : nullptr;
    }
    // Connects lite, makes its tables and shows its Tables folder.
    QTreeWidgetItem *OpenTables()
    {
        form->SelectTreeNode(Lite(), true);
        form->ObjectsTreeDblClick();
        TMConnection *c = Connection(Lite());
        if (!c || !c->Connected())
            return nullptr;
        for (const char *name : {"c", "a", "b"})
            c->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id INTEGER)").arg(name));
        QTreeWidgetItem *main = Child(Lite(), "main");
        if (!main || !form->ExpandNode(main, false))
            return nullptr;
        QTreeWidgetItem *tables = Child(main, "Tables");
        if (!tables)
            return nullptr;
        form->RefreshNode(tables, QString());
        form->SelectTreeNode(tables, true);
        return tables;
    }
};

class TestMainFrmCommands : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_settings = std::make_unique<TestWindowSettings>();
        QVERIFY(m_settings->LoadError.isEmpty());
        m_window = std::make_unique<SQLiteWindow>();
        QVERIFY(m_window->Create());
    }
    void cleanup()
    {
        m_window.reset();
        m_settings.reset();
    }

    // Selecting a connection shows nothing new and never connects; opening it does.
    void selectingNeverConnects()
    {
        TMainForm &form = *m_window->form;
        QTreeWidgetItem *lite = m_window->Lite();
        form.SelectTreeNode(lite, true);
        QVERIFY(!SQLiteWindow::Connection(lite)->Connected());
        QCOMPARE(form.GetListNode(), nullptr);
        QCOMPARE(form.GetObjectsList()->selectedItems().value(0), GetNodeListItem(lite));
        // A click on a list item selects its node in the tree, and shows nothing new.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TMListView *list = form.GetObjectsList();
        const QRect other = list->visualItemRect(GetNodeListItem(m_window->Other()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, other.center());
        QCOMPARE(form.ObjectsTree->currentItem(), m_window->Other());
        QVERIFY(m_window->Other()->isSelected());
        QVERIFY(!SQLiteWindow::Connection(m_window->Other())->Connected());
        QCOMPARE(form.GetListNode(), nullptr);
        form.SelectTreeNode(lite, true);
        QTest::keyClick(form.ObjectsTree, Qt::Key_Return);
        QVERIFY(SQLiteWindow::Connection(lite)->Connected());
        QCOMPARE(form.GetListNode(), lite);
    }

    // Previous and Next walk the folders in the order first shown; past the first one the
    // connection list shows, and stepping does not reorder the history.
    void folderHistory_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("back to the start")
            << "ppp" << QStringList{"Tables", "lite", "<connections>"};
        QTest::newRow("back and forth")
            << "ppnn" << QStringList{"Tables", "lite", "Tables", "main"};
        QTest::newRow("past the start stays")
            << "pppp" << QStringList{"Tables", "lite", "<connections>", "<connections>"};
        QTest::newRow("past the end stays") << "n" << QStringList{"main"};
    }
    void folderHistory()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, shown);
        TMainForm &form = *m_window->form;
        QTreeWidgetItem *tables = m_window->OpenTables();
        QVERIFY(tables);
        // Shown last, remembered last: the history keeps the order folders were first shown.
        form.SelectTreeNode(Child(m_window->Lite(), "main"), true);
        const int entries = form.GetHistory()->Count();
        QStringList seen;
        for (const QChar step : steps) {
            form.IdleTimerTimer();
            QToolButton *button = step == u'p' ? form.PriorFolderButton : form.NextFolderButton;
            button->click();
            seen << NodeText(form.GetListNode());
            QCOMPARE(form.RightPanelFrame->ObjectsPageControl->currentIndex(), 0);
        }
        QCOMPARE(seen, shown);
        QCOMPARE(form.GetHistory()->Count(), entries);
        QVERIFY(!form.PriorFolderButton->isEnabled() || seen.last() != "<connections>");
    }

    // Web search: nothing for a blank text; without a configured site the documentation
    // search opens with the text.
    void searchBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<int>("opened");
        QTest::newRow("blank") << "   " << false << 0;
        QTest::newRow("blank by Enter") << "" << true << 0;
        QTest::newRow("text") << " orders " << false << 1;
        QTest::newRow("text by Enter") << "orders" << true << 1;
    }
    void searchBox()
    {
        QFETCH(QString, text);
        QFETCH(bool, byEnter);
        QFETCH(int, opened);
        if (!QStringLiteral(QUORNELL_WEB_SITE).isEmpty())
            QSKIP("this build has a web site");
        TMainForm &form = *m_window->form;
        UrlCatcher web({"http", "https"});
        MessageBoxes answers(QMessageBox::Ok);
        form.SearchEdit->setText(text);
        if (byEnter) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(form.SearchEdit, &enter);
            // Swallowed: the box does not see it.
            QVERIFY(enter.isAccepted());
        } else {
            form.SearchBtnClick();
        }
        QVERIFY(answers.Texts.isEmpty());
        QCOMPARE(web.Opened.size(), opened);
        if (opened)
            QVERIFY(web.Opened[0].toString().endsWith(QLatin1String("orders")));
    }

    // Help opens help.chm of the program's folder with the desktop's viewer; a missing file
    // is reported instead of failing silently.
    void helpFile_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << false;
        QTest::newRow("present") << true;
    }
    void helpFile()
    {
        QFETCH(bool, present);
        const QString file = TMainForm::HelpFileName();
        QCOMPARE(QFileInfo(file).fileName(), QString("help.chm"));
        QCOMPARE(QFileInfo(file).absolutePath(), QCoreApplication::applicationDirPath());
        if (QFileInfo::exists(file))
            QSKIP("the build folder holds a help file");
        if (present) {
            QFile help(file);
            QVERIFY(help.open(QIODevice::WriteOnly));
        }
        const auto removed = qScopeGuard([file] { QFile::remove(file); });
        UrlCatcher files({"file"});
        MessageBoxes answers(QMessageBox::Ok);
        m_window->form->HelpContentMenu->trigger();
        QCOMPARE(files.Opened, present ? QList<QUrl>{QUrl::fromLocalFile(file)} : QList<QUrl>());
        QCOMPARE(answers.Texts.size(), present ? 0 : 1);
        if (!present)
            QVERIFY(answers.Texts[0].contains(QDir::toNativeSeparators(file)));
    }

    // Clicks on the column headers: a new column sorts ascending; the sort column goes on
    // to descending and then to unsorted.
    void columnClicks_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<int>("method");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("new column")
            << QList<int>{1, 0} << int(lvsmAsc) << QStringList{"a", "b", "c"};
        QTest::newRow("twice") << QList<int>{1, 0, 0} << int(lvsmDesc)
                               << QStringList{"c", "b", "a"};
        QTest::newRow("three times: unsorted")
            << QList<int>{1, 0, 0, 0} << int(lvsmNone) << QStringList{"c", "b", "a"};
        QTest::newRow("four times: ascending again")
            << QList<int>{1, 0, 0, 0, 0} << int(lvsmAsc) << QStringList{"a", "b", "c"};
    }
    void columnClicks()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(int, method);
        QFETCH(QStringList, order);
        TMainForm &form = *m_window->form;
        QVERIFY(m_window->OpenTables());
        TMListView *list = form.GetObjectsList();
        QVERIFY(list->columnCount() > 1);
        for (int column : clicks)
            emit list->header()->sectionClicked(column);
        QCOMPARE(list->SortColumn(), 0);
        QCOMPARE(int(list->SortMethod()), method);
        QCOMPARE(ListTexts(form), order);
    }

    // Only Ctrl alone with C copies in the tree; F6 does nothing without a selected node.
    void treeKeys_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("copied");
        QTest::newRow("Ctrl+C") << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+Shift+C") << int(Qt::ControlModifier | Qt::ShiftModifier) << 0;
        QTest::newRow("Alt+C") << int(Qt::AltModifier) << 0;
    }
    void treeKeys()
    {
        QFETCH(int, modifiers);
        QFETCH(int, copied);
        TMainForm &form = *m_window->form;
        QTreeWidgetItem *tables = m_window->OpenTables();
        QVERIFY(tables);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SelectTreeNode(Child(tables, "a"), false);
        form.ObjectsTree->setFocus();
        QTest::keyClick(form.ObjectsTree, Qt::Key_C, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form.GetNodeClipboard()->Count(), copied);
    }

    void consoleKeyNeedsSelectedNode()
    {
        TMainForm &form = *m_window->form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ObjectsTree->clearSelection();
        form.IdleTimerTimer();
        QVERIFY(!form.ConsoleMenu->isEnabled());
        MessageBoxes answers(QMessageBox::Ok);
        QTest::keyClick(&form, Qt::Key_F6);
        QVERIFY(answers.Texts.isEmpty());
    }

    // Keys reach the active page first; a key the page takes goes no further.
    void pageKeys()
    {
        TMainForm &form = *m_window->form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TMExtendedNotebook *pages = form.GetObjectsPageControl();
        auto *page = new KeyPage(pages);
        pages->addTab(page, "keys");
        pages->setCurrentWidget(page);
        auto *edit = new QLineEdit(page);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_X);
        QTest::keyClick(edit, Qt::Key_F9);
        QCOMPARE(page->Keys()->Keys, (QList<int>{Qt::Key_X, Qt::Key_F9}));
        QCOMPARE(edit->text(), QString("x"));
        // A key that no widget takes goes up through the parents of the focused one: the page
        // still hears it once (F1 once opened the web help for every parent).
        auto *inner = new QWidget(new QWidget(page));
        inner->setFocusPolicy(Qt::StrongFocus);
        inner->setFocus();
        QTest::keyClick(inner, Qt::Key_F1);
        QCOMPARE(page->Keys()->Keys, (QList<int>{Qt::Key_X, Qt::Key_F9, Qt::Key_F1}));
        // The list tab has its own: Ctrl+A selects every connection.
        pages->setCurrentIndex(0);
        form.SetListedItemKind(ItemType::Root);
        QTest::keyClick(form.GetObjectsList(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form.GetObjectsList()->selectedItems().size(), 2);
        QCOMPARE(page->Keys()->Keys.size(), 3);
    }

    // A renamed node takes its place among its neighbours by the new name.
    void renameSortsTheFolder()
    {
        TMainForm &form = *m_window->form;
        QTreeWidgetItem *tables = m_window->OpenTables();
        QVERIFY(tables);
        QTreeWidgetItem *a = Child(tables, "a");
        QVERIFY(a);
        form.SelectTreeNode(a, false);
        form.NodeRenamed(a, QStringLiteral("d"));
        QStringList names;
        for (int i = 0; i < tables->childCount(); ++i)
            names << tables->child(i)->text(0);
        QCOMPARE(names, (QStringList{"b", "c", "d"}));
        QCOMPARE(form.ObjectsTree->currentItem(), a);
    }

    // The navigation box: its buttons, the drop-down of a part and of the root, and the
    // remembered paths all select the node and show its folder.
    void navigationBox()
    {
        TMainForm &form = *m_window->form;
        QTreeWidgetItem *tables = m_window->OpenTables();
        QVERIFY(tables);
        QTreeWidgetItem *main = Child(m_window->Lite(), "main");
        TMNavigationBox *box = form.NavigationBox;
        TMNavigationItem *path = box->Item();
        QVERIFY(path);
        QCOMPARE(path->GetText(), QString("lite\\main\\Tables"));

        // A part's drop-down lists the node's children, the listed folder checked.
        TMNavigationButton *mainButton = path->GetPart(1)->Button();
        QVERIFY(box->Bar()->PrepareDropdown(mainButton));
        QStringList entries, checked;
        for (QAction *entry : box->Bar()->DropdownMenu()->actions()) {
            entries << entry->text();
            if (entry->isChecked())
                checked << entry->text();
        }
        QVERIFY(entries.contains("Views"));
        QCOMPARE(checked, QStringList{"Tables"});
        chooseEntry(form, "Views");
        QCOMPARE(NodeText(form.GetListNode()), QString("Views"));
        QCOMPARE(form.ObjectsTree->currentItem(), Child(main, "Views"));

        // A part's button shows that part's node.
        box->Item()->GetPart(0)->Button()->click();
        QCOMPARE(form.GetListNode(), m_window->Lite());

        // The root's drop-down: the connection list first, then every connection.
        QVERIFY(box->Bar()->PrepareDropdown(box->Bar()->RootButton()));
        entries.clear();
        for (QAction *entry : box->Bar()->DropdownMenu()->actions())
            entries << (entry->isSeparator() ? "-" : entry->text());
        QCOMPARE(entries, QStringList({"Connections", "-", "lite", "other"}));
        chooseEntry(form, "Connections");
        QCOMPARE(form.GetListNode(), nullptr);
        QVERIFY(form.ObjectsTree->selectedItems().isEmpty());
        QVERIFY(box->Bar()->PrepareDropdown(box->Bar()->RootButton()));
        chooseEntry(form, "other");
        QCOMPARE(form.GetListNode(), m_window->Other());
        QVERIFY(SQLiteWindow::Connection(m_window->Other())->Connected());

        // A remembered path opens its node again.
        int remembered = -1;
        for (int i = 0; i < box->count(); ++i)
            if (box->GetItem(i) && box->GetItem(i)->GetText() == "lite\\main\\Tables")
                remembered = i;
        QVERIFY(remembered >= 0);
        box->setCurrentIndex(remembered);
        emit box->activated(remembered);
        QCOMPARE(form.GetListNode(), tables);
        QCOMPARE(form.ObjectsTree->currentItem(), tables);
    }

    // Without connections the root's drop-down offers the new-connection entries.
    void navigationRootWithoutConnections()
    {
        TMainForm &form = *m_window->form;
        form.ObjectsTree->clear();
        TMNavigationBar *bar = form.NavigationBox->Bar();
        QVERIFY(bar->PrepareDropdown(bar->RootButton()));
        const QList<QAction *> entries = bar->DropdownMenu()->actions();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0]->text(), QString("Connections"));
        QMenu *profiles = entries[0]->menu();
        QVERIFY(profiles);
        QCOMPARE(profiles->actions().size(), form.ConnectionsPopupMenu->actions().size());
    }

    // New Connection: back to the connection list while there are connections, else the
    // menu of server kinds.
    void newConnectionButton()
    {
        TMainForm &form = *m_window->form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(m_window->OpenTables());
        form.GetObjectsPageControl()->addTab(new TestPage(form.GetObjectsPageControl()), "p");
        form.GetObjectsPageControl()->setCurrentIndex(1);
        form.NewConnectionButton->click();
        QCOMPARE(form.GetListNode(), nullptr);
        QVERIFY(form.ObjectsTree->selectedItems().isEmpty());
        QCOMPARE(form.GetObjectsPageControl()->currentIndex(), 0);
        QVERIFY(!form.ConnectionsPopupMenu->isVisible());
        form.ObjectsTree->clear();
        form.NewConnectionButton->click();
        QTRY_VERIFY(form.ConnectionsPopupMenu->isVisible());
        form.ConnectionsPopupMenu->close();
    }

    // Refresh reloads the listed folder and keeps the list's selected item selected.
    void refreshButton()
    {
        TMainForm &form = *m_window->form;
        QTreeWidgetItem *tables = m_window->OpenTables();
        QVERIFY(tables);
        form.IdleTimerTimer();
        QVERIFY(form.RefreshButton->isEnabled());
        SQLiteWindow::Connection(m_window->Lite())->ExecuteSQL("CREATE TABLE d (id INTEGER)");
        form.SelectListItem(Child(tables, "b"), false);
        form.RefreshButton->click();
        QVERIFY(ListTexts(form).contains("d"));
        QCOMPARE(form.GetObjectsList()->selectedItems().size(), 1);
        QCOMPARE(form.GetObjectsList()->selectedItems()[0]->text(0), QString("b"));
        // The connection list has no folder to reload.
        form.NewConnectionButton->click();
        form.IdleTimerTimer();
        QVERIFY(!form.RefreshButton->isEnabled());
        QVERIFY(!form.RefreshMenu->isEnabled());
    }

    // Bookmarks from the window: added for the list's item, managed, opened by the menu.
    void bookmarksFromTheWindow()
    {
        TMainForm &form = *m_window->form;
        QTreeWidgetItem *tables = m_window->OpenTables();
        QVERIFY(tables);
        form.SelectListItem(Child(tables, "b"), false);
        {
            ModalAnswer<TBookmarkAddDialog> add([](TBookmarkAddDialog *D) { D->OKBtn->click(); });
            form.AddBookmarkMenu->trigger();
            QCOMPARE(add.Shown, 1);
        }
        QCOMPARE(BookmarksConfig->GetCount(), 1);
        QCOMPARE(BookmarksConfig->GetName(0), QString("b@lite"));
        {
            ModalAnswer<QDialog> manage([](QDialog *D) { D->accept(); });
            form.BookmarksManageMenu->trigger();
            QCOMPARE(manage.Shown, 1);
        }
        form.SelectTreeNode(m_window->Other(), true);
        emit form.BookmarksMenu->aboutToShow();
        QAction *entry = form.BookmarksMenu->actions().last();
        QCOMPARE(entry->text(), QString("1. b@lite [S]"));
        entry->trigger();
        QCOMPARE(form.ObjectsTree->currentItem(), Child(tables, "b"));
    }

private:
    // Clicks the entry of the navigation box's drop-down menu with that caption.
    static void chooseEntry(TMainForm &Form, const QString &Caption)
    {
        for (QAction *entry : Form.NavigationBox->Bar()->DropdownMenu()->actions())
            if (auto *item = qobject_cast<TMNavigationMenuItem *>(entry))
                if (item->text() == Caption) {
                    item->Click();
                    return;
                }
        QFAIL(qPrintable("no entry " + Caption));
    }

    std::unique_ptr<TestWindowSettings> m_settings;
    std::unique_ptr<SQLiteWindow> m_window;
};

QTEST_MAIN(TestMainFrmCommands)
#include "tst_mainfrmcommands.moc"
