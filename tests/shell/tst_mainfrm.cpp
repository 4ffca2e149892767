/*
 * Builds the main window over and over against test settings and checks it from outside: stored
 * layout, connection tree and list, status panels, toolbars, menus, tab pages and images. QtTest
 * runs init and cleanup around each test and each data row, so every run starts with new settings.
 * Profiles are written before the window that lists them is built, and tests of stored layout
 * close a window before reading AppConfig or building a second one. Where a menu or button state
 * depends on the idle timer, the test calls IdleTimerTimer itself instead of waiting for a tick.
 */
#include "../shell/pagefixture.h"
#include "../support/errorboxes.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/MComboBox.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MSplitter.h"
#include "controls/MStatusBar.h"
#include "controls/MToolBar.h"
#include "controls/MTreeView.h"
#include "controls/imagelist.h"
#include "core/appconfig.h"
#include "core/commonfuncs.h"
#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/dataset/field.h"
#include "shell/bookmarksconfig.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/mainimages.h"
#include "shell/objectslistfrm.h"
#include "shell/shutdown.h"

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Needed for TBoundsRect to serve as a column type in savedBoundsRestoredWhenOnScreen_data and to
// be fetched again in its test.
Q_DECLARE_METATYPE(TBoundsRect)

class TestMainForm : public QObject
{
    Q_OBJECT
private slots:
    // Called by QtTest before each test function and, for data-driven tests, before each row. If
    // the check fails here, the test body is not run, so no window is built on settings that did
    // not load.
    void init()
    {
        m_settings = std::make_unique<TestAppSettings>();
        QVERIFY(m_settings->LoadError.isEmpty());
    }
    void cleanup()
    {
        // Called even after tests that never created a bookmarks configuration. The bookmarks go
        // first and the settings after them.
        ReleaseBookmarksConfig();
        m_settings.reset();
    }

    // Just the timer setup is checked here. What a tick does is covered by the tests that call
    // IdleTimerTimer directly and so do not depend on the 100 ms.
    void idleTimerRunsEvery100ms()
    {
        TMainForm form;
        QVERIFY(form.IdleTimer->isActive());
        QCOMPARE(form.IdleTimer->interval(), 100);
    }

    void layoutRoundTrip()
    {
        {
            // The inner block destroys the first window before the settings are examined, so the
            // values come from what close() stored and not from a live window.
            TMainForm form;
            form.show();
            form.setGeometry(120, 90, 900, 600);
            form.ShowConnectionTree(false);
            form.SetIconStyle(2);
            QVERIFY(form.close());
        }
        QCOMPARE(AppConfig->GetShowConnectionTree(), false);
        QCOMPARE(AppConfig->GetViewIconStyle(), 2);
        // The bounds are stored as edges, with right and bottom just past the window: left 120 and
        // width 900 give a Right of 1020. QRect::right() would give 1019 for the same window.
        const TBoundsRect b = AppConfig->GetMainWindowBounds();
        QCOMPARE(b.Left, 120);
        QCOMPARE(b.Top, 90);
        QCOMPARE(b.Right - b.Left, 900);
        QCOMPARE(b.Bottom - b.Top, 600);

        // Written to config.xml and read back at the next start.
        AppConfig->Flush();
        // Releasing the object drops the values held in memory, so what the second window shows
        // can come from nothing but the file. The flush has to precede it.
        ReleaseAppConfig();
        QVERIFY(CreateAppConfig().isEmpty());
        TMainForm again;
        QCOMPARE(again.geometry(), QRect(120, 90, 900, 600));
        QVERIFY(!again.IsConnectionTreeShown());
        QCOMPARE(again.GetIconStyle(), 2);
    }

    void treeWidthFromSettings()
    {
        // Set before the window is built, as a width left by an earlier run would be.
        AppConfig->SetConnectionTreeWidth(300);
        TMainForm form;
        form.resize(900, 600);
        form.show();
        form.ShowConnectionTree(true);
        // The tree is the first pane of the splitter. value(0) yields 0 instead of asserting if
        // the splitter has no panes, so a missing tree shows as a plain mismatch.
        QCOMPARE(form.ConnectionsTreeSplitter->sizes().value(0), 300);
        // A window too narrow for the stored width gives the tree 38.2% of it.
        AppConfig->SetConnectionTreeWidth(500);
        form.resize(450, 400);
        // The stored 500 does not fit into a window 450 wide. 450 * 0.382 is 171.9, and the
        // conversion to int cuts it to 171.
        QCOMPARE(form.TreeWidth(), int(450 * 0.382));
    }

    void closeVetoedByPage()
    {
        AppConfig->SetViewIconStyle(3);
        TMainForm form;
        form.show();
        QTabWidget *pages = form.RightPanelFrame->ObjectsPageControl;
        auto *first = new TestPage(pages);
        pages->addTab(first, QStringLiteral("first"));
        // A QPointer becomes null when its page is destroyed, so the checks after the refused
        // close can ask whether the page still exists without touching freed memory.
        QPointer<TestPage> refusing = new TestPage(pages);
        pages->addTab(refusing, QStringLiteral("refusing"));
        // The refusing page sits between two willing ones. A window that closed pages while still
        // asking would already have lost the first one when the refusal came.
        refusing->Test()->AllowClose = false;
        QPointer<TestPage> last = new TestPage(pages);
        pages->addTab(last, QStringLiteral("last"));
        form.SetIconStyle(0);

        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        // Every page is asked before any closes: the refusal keeps them all.
        QCoreApplication::processEvents();
        QVERIFY(!last.isNull());
        QVERIFY(!refusing.isNull());
        // The three pages added here plus the list tab that the window creates itself.
        QCOMPARE(pages->count(), 4);
        // The window has shown style 0 since SetIconStyle, yet the stored value is still 3: a
        // refused close saves nothing. The accepted close at the end writes the 0.
        QCOMPARE(AppConfig->GetViewIconStyle(), 3);

        refusing->Test()->AllowClose = true;
        QVERIFY(form.close());
        QCOMPARE(AppConfig->GetViewIconStyle(), 0);
    }

    // Sybase and SQL Server profiles get no node; the others keep their order, comments and
    // row numbers in the root list.
    void loadConnectionsSkipsSybaseAndSQLServer()
    {
        {
            // The inner block ends the life of this configuration object before the window is
            // built and loads the profiles.
            TConnectionConfig config;
            // Each row holds name, protocol and comment. Skipped kinds stand both before and
            // between the kept ones, so a row number taken from the profile's position in the file
            // would come out wrong.
            const QList<QStringList> profiles = {{"syb", "sybase", "sybase box"},
                                                 {"pg", "postgresql", "PostgreSQL 15"},
                                                 {"mss", "mssql", "sql server box"},
                                                 {"lite", "sqlite-3", "notes.db"}};
            config.SetCount(int(profiles.size()));
            for (int i = 0; i < profiles.size(); ++i) {
                config.SetName(i, profiles[i][0]);
                config.SetProtocol(i, profiles[i][1]);
                config.SetComment(i, profiles[i][2]);
            }
        }
        TMainForm form;
        QCOMPARE(form.ObjectsTree->topLevelItemCount(), 2);
        QStringList texts;
        for (int i = 0; i < form.ObjectsTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = form.ObjectsTree->topLevelItem(i);
            texts.append(node->text(0));
            TItemData *data = GetNodeData(node);
            QVERIFY(data);
            QCOMPARE(data->ItemType, ItemType::Connection);
            QVERIFY(data->Connection());
        }
        // Sorted because the position in the tree is not what is compared here; the order of the
        // profiles is checked through the row numbers below.
        texts.sort();
        QCOMPARE(texts, QStringList({"lite", "pg"}));
        // Row numbers start at 1 and count loaded connections alone. "pg" is at profile index 1
        // and "lite" at index 3, but they get rows 1 and 2, without gaps for the skipped profiles.
        QCOMPARE(GetNodeData(FindConnectionNode("pg", form.ObjectsTree))->RowNo, 1);
        QCOMPARE(GetNodeData(FindConnectionNode("lite", form.ObjectsTree))->RowNo, 2);

        TMListView *list = form.RightPanelFrame->ObjectsList;
        QCOMPARE(list->topLevelItemCount(), 2);
        QStringList shown;
        // Name and comment are joined into one string so that each pair stays together when the
        // list is sorted.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown.append(list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1));
        shown.sort();
        QCOMPARE(shown, QStringList({"lite|notes.db", "pg|PostgreSQL 15"}));
    }

    // A skipped profile before the connection must not move the comment to another profile.
    void commentWrittenToProfileByName()
    {
        {
            // With "mss" skipped, "pg" is row 1 of the window but index 1 of the file, while "mss"
            // has index 0. Turning the row into an index by subtracting 1 would hit "mss", so the
            // profile has to be found by its name.
            TConnectionConfig config;
            config.SetCount(3);
            const QStringList names = {"mss", "pg", "lite"};
            const QStringList protocols = {"mssql", "postgresql", "sqlite-3"};
            for (int i = 0; i < 3; ++i) {
                config.SetName(i, names[i]);
                config.SetProtocol(i, protocols[i]);
                config.SetComment(i, names[i] + " comment");
            }
        }
        TMainForm form;
        QTreeWidgetItem *pg = FindConnectionNode("pg", form.ObjectsTree);
        QVERIFY(pg);
        form.StoreConnectionComment(pg, "PostgreSQL 15.4 (quornell@localhost:55432)");
        {
            // A new configuration object reads the stored profiles again. The two neighbours are
            // compared as well, since a misplaced comment would land on one of them.
            TConnectionConfig config;
            QCOMPARE(config.GetComment(0), QString("mss comment"));
            QCOMPARE(config.GetComment(1), QString("PostgreSQL 15.4 (quornell@localhost:55432)"));
            QCOMPARE(config.GetComment(2), QString("lite comment"));
        }
        TNodeDataset *root = GetTreeRootDataset(form.ObjectsTree);
        // The list's dataset must show the new comment too, not just the file. SetRecNo takes the
        // node's row number and makes that record current, and FieldByName then reads from it.
        root->SetRecNo(GetNodeData(pg)->RowNo);
        QCOMPARE(root->FieldByName("Name")->AsString(), QString("pg"));
        QCOMPARE(root->FieldByName("Comment")->AsString(),
                 QString("PostgreSQL 15.4 (quornell@localhost:55432)"));
    }

    // Without settings the window keeps its design size, the tree 245 pixels and the report.
    void firstStartWithoutSettings()
    {
        TMainForm form;
        form.show();
        form.ShowConnectionTree(true);
        QCOMPARE(form.size(), QSize(803, 443));
        QVERIFY(!form.isMaximized());
        QCOMPARE(form.ConnectionsTreeSplitter->sizes().value(0), 245);
        QCOMPARE(form.GetIconStyle(), 3);
        // The check marks of the View entries are brought up to date by the idle handler, so it
        // has to run before they are read.
        form.IdleTimerTimer();
        QVERIFY(form.ViewDetailMenu->isChecked());
        QVERIFY(!form.ViewListMenu->isChecked());
        QVERIFY(form.ObjectsTreeMenu->isChecked());
        QCOMPARE(form.minimumSize(), QSize(384, 158));
    }

    void windowAtScreenEdgeKeepsBounds_data()
    {
        QTest::addColumn<QPoint>("moveTo");
        QTest::newRow("x = 0") << QPoint(0, 50);
        QTest::newRow("y = 0") << QPoint(50, 0);
        QTest::newRow("negative x") << QPoint(-20, 50);
    }
    void windowAtScreenEdgeKeepsBounds()
    {
        QFETCH(QPoint, moveTo);
        {
            TMainForm form;
            form.show();
            // The window is first placed clear of the edges, which makes the next call a real move
            // to the edge and leaves other bounds behind if that move were ignored.
            form.setGeometry(100, 80, 700, 500);
            form.setGeometry(QRect(moveTo, QSize(700, 500)));
            QVERIFY(form.close());
        }
        // The edge is a place like any other: the window comes back there.
        QCOMPARE(AppConfig->GetMainWindowBounds(),
                 (TBoundsRect{moveTo.x(), moveTo.y(), moveTo.x() + 700, moveTo.y() + 500}));
    }

    void maximizedWindowKeepsNormalBounds()
    {
        {
            // The normal bounds are set before maximizing. They are what a later start needs to
            // give the window its former size when it is no longer maximized.
            TMainForm form;
            form.show();
            form.setGeometry(100, 80, 700, 500);
            form.setWindowState(Qt::WindowMaximized);
            // The desktop gives the maximized window its bounds.
            QTRY_VERIFY(form.geometry() != QRect(100, 80, 700, 500));
            QVERIFY(form.isMaximized());
            QVERIFY(form.close());
        }
        // The stored edges are those from before maximizing: 100 + 700 = 800 and 80 + 500 = 580.
        // The maximized state is kept in a value of its own.
        QCOMPARE(AppConfig->GetMainWindowBounds(), (TBoundsRect{100, 80, 800, 580}));
        QVERIFY(AppConfig->GetMainWindowMaximized());
    }

    void savedBoundsRestoredWhenOnScreen_data()
    {
        QTest::addColumn<TBoundsRect>("saved");
        QTest::addColumn<QRect>("expected");
        // Stands for the fallback. Its origin (0, 0) is a marker that tells the test to compare
        // the size alone, not a place where the window has to appear.
        const QRect design(0, 0, 803, 443);
        // Saved values are edges and expected ones are position and size, so 100, 60, 900, 560
        // becomes 800 wide and 500 high. A left or top of 0 is a legal position and is restored,
        // whereas a bottom of 0 lies above the top, and the whole rectangle is dropped for the
        // design size.
        QTest::newRow("valid") << TBoundsRect{100, 60, 900, 560} << QRect(100, 60, 800, 500);
        QTest::newRow("zero left") << TBoundsRect{0, 60, 900, 560} << QRect(0, 60, 900, 500);
        QTest::newRow("zero top") << TBoundsRect{100, 0, 900, 560} << QRect(100, 0, 800, 560);
        QTest::newRow("nothing saved") << TBoundsRect{0, 0, 0, 0} << design;
        QTest::newRow("zero bottom") << TBoundsRect{100, 60, 900, 0} << design;
        QTest::newRow("on no screen") << TBoundsRect{90000, 90000, 90800, 90500} << design;
    }
    void savedBoundsRestoredWhenOnScreen()
    {
        QFETCH(TBoundsRect, saved);
        QFETCH(QRect, expected);
        AppConfig->SetMainWindowBounds(saved);
        TMainForm form;
        QCOMPARE(form.size(), expected.size());
        // Rows expecting the design size have no defined position, so theirs is not compared. The
        // "zero left" and "zero top" rows still are, because just one of their coordinates is 0.
        if (expected.topLeft() != QPoint(0, 0))
            QCOMPARE(form.geometry().topLeft(), expected.topLeft());
    }

    // Hiding the tree through the menu is saved; the next start has it hidden and the menu
    // unchecked, and showing it again brings back its former width.
    void hiddenTreeSavedAndRestored()
    {
        AppConfig->SetConnectionTreeWidth(280);
        {
            TMainForm form;
            form.show();
            form.ShowConnectionTree(true);
            // Brings the check mark in line with the tree before the entry is triggered, as a tick
            // would in the running program.
            form.IdleTimerTimer();
            QVERIFY(form.ObjectsTreeMenu->isChecked());
            form.ObjectsTreeMenu->trigger();
            QVERIFY(!form.IsConnectionTreeShown());
            QVERIFY(form.close());
        }
        QCOMPARE(AppConfig->GetShowConnectionTree(), false);
        AppConfig->Flush();
        ReleaseAppConfig();
        QVERIFY(CreateAppConfig().isEmpty());
        TMainForm again;
        again.show();
        again.IdleTimerTimer();
        QVERIFY(!again.IsConnectionTreeShown());
        QVERIFY(!again.ObjectsTreeMenu->isChecked());
        again.ObjectsTreeMenu->trigger();
        // The first window was closed with its tree hidden. Getting 280 here shows that the close
        // left the stored width alone and did not replace it with that of a hidden pane.
        QCOMPARE(again.ConnectionsTreeSplitter->sizes().value(0), 280);
        again.IdleTimerTimer();
        QVERIFY(again.ObjectsTreeMenu->isChecked());
    }

    // The filter history outlives the program: the window writes it when it closes, before
    // the settings are released (ShutDown, the order after the message loop).
    void filterHistoryKeptAtExit()
    {
        const QStringList stored = {"a*", "t?"};
        AppConfig->SetObjectsFilters(&stored);
        CreateBookmarksConfig();
        // Made on the heap because it is handed to ShutDown below. The test does not use the
        // pointer after that call.
        auto *form = new TMainForm;
        form->show();
        QCOMPARE(form->RightPanelFrame->ObjectsFilterComboBox->count(), 2);
        // The surrounding spaces are trimmed, and an entry already in the history moves to the
        // front instead of being added twice: "a*", "t?" becomes "t?", "a*".
        form->RightPanelFrame->ObjectsFilterComboBox->setEditText(" t? ");
        QVERIFY(form->close());
        ShutDown(form);
        // ShutDown leaves AppConfig null, so the settings must be created again before the history
        // can be read back.
        QVERIFY(!AppConfig);

        QVERIFY(CreateAppConfig().isEmpty());
        QCOMPARE(AppConfig->GetObjectsFilters(), (QStringList{"t?", "a*"}));
    }

    // A connections file that cannot be read is shown and kept; the window shows the empty
    // connection list of a first start.
    void unreadableConnectionsFileShowsEmptyList()
    {
        // The column captions of a window without profiles are recorded first and serve as the
        // expected result, so this test need not repeat the full list of captions.
        QStringList firstStart;
        {
            TMainForm form;
            for (int i = 0; i < form.RightPanelFrame->ObjectsList->columnCount(); ++i)
                firstStart << form.RightPanelFrame->ObjectsList->headerItem()->text(i);
        }
        // The text breaks off inside a tag, so it is not well-formed XML and the parser has to
        // report an error.
        const QByteArray broken = "<?xml version=\"1.0\"?><connections><connection";
        TestSettingsFolder::write(m_settings->file("connections.xml"), broken);
        // Has to exist before the window, because the connections are loaded, and the error shown,
        // while the window is being constructed.
        ErrorBoxes errors;
        TMainForm form;
        QCOMPARE(errors.Texts.size(), 1);
        TObjectsListFrame *frame = form.RightPanelFrame;
        QCOMPARE(frame->ObjectsPageControl->tabText(0), QString("Connections"));
        QStringList headers;
        for (int i = 0; i < frame->ObjectsList->columnCount(); ++i)
            headers << frame->ObjectsList->headerItem()->text(i);
        QCOMPARE(headers, firstStart);
        QCOMPARE(headers.value(0), QString("Name"));
        QCOMPARE(frame->ObjectsList->topLevelItemCount(), 0);
        QVERIFY(!form.CommitButton->isEnabled());
        QVERIFY(!form.RollbackButton->isEnabled());
        QCOMPARE(form.MainStatusBar->PanelText(2), QString("0 Connections;  0 Selected"));
        // Compared byte for byte, with the window still open: neither the failed load nor the
        // empty list may have written over the user's file.
        QCOMPARE(TestSettingsFolder::read(m_settings->file("connections.xml")), broken);
    }

    // The status counts the list's selected rows as they change.
    void listSelectionCounted()
    {
        writeProfiles({{"a", "postgresql"}, {"b", "postgresql"}, {"c", "postgresql"}});
        TMainForm form;
        TMListView *list = form.RightPanelFrame->ObjectsList;
        QCOMPARE(form.MainStatusBar->PanelText(2), QString("3 Connections;  0 Selected"));
        // Making an item current in a QTreeWidget also selects it by default, which is how the
        // count goes from 0 to 1 without a click.
        list->setCurrentItem(GetNodeListItem(FindConnectionNode("b", form.ObjectsTree)));
        QCOMPARE(form.MainStatusBar->PanelText(2), QString("3 Connections;  1 Selected"));
        list->clearSelection();
        QCOMPARE(form.MainStatusBar->PanelText(2), QString("3 Connections;  0 Selected"));
    }

    // Refreshing the shown folder after the tree's selection was cleared leaves both status
    // panels empty and selects nothing.
    void refreshWithNothingSelected()
    {
        // Declared before the window so that it is destroyed after it; the database file then
        // still exists while the window and its connection are taken down.
        TestSupport::TempFolder temp;
        writeProfiles({{"lite", "sqlite-3", "", temp.newSQLiteFile()}});
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode("lite", form.ObjectsTree);
        // A file needs no password.
        form.SetNodeSavePassword(node, true);
        // A failed QVERIFY leaves the test at once, so child(0) is not read from a node whose
        // expansion failed.
        QVERIFY(form.ExpandNode(node, true));
        QTreeWidgetItem *mainDb = node->child(0);
        QVERIFY(form.ExpandNode(mainDb, true));
        QTreeWidgetItem *tables = form.ObjectsTree->FindChildByText(mainDb, "Tables");
        QVERIFY(tables);
        // Passing true asks for the selection handler to run, which makes the list show this
        // folder and fills the status panels that the next checks rely on.
        form.SelectTreeNode(tables, true);
        QCOMPARE(form.GetListNode(), tables);
        QVERIFY(!form.MainStatusBar->PanelText(0).isEmpty());
        QVERIFY(!form.MainStatusBar->PanelText(1).isEmpty());

        // The folder shown in the list and the selection in the tree are separate states. Clearing
        // the second leaves GetListNode at "Tables", and refreshing that folder must not select it
        // again in the tree.
        form.ObjectsTree->clearSelection();
        QCOMPARE(form.MainStatusBar->PanelText(0), QString());
        form.RefreshNode(tables, QString());
        QCOMPARE(form.GetListNode(), tables);
        QVERIFY(form.ObjectsTree->selectedItems().isEmpty());
        QCOMPARE(form.MainStatusBar->PanelText(0), QString());
        QCOMPARE(form.MainStatusBar->PanelText(1), QString());
        QCOMPARE(form.MainStatusBar->PanelText(2), QString("0 Tables;  0 Selected"));
        QVERIFY(!form.CommitButton->isEnabled());
        // Disconnects while the window and the database file both still exist.
        GetNodeData(node)->Connection()->Disconnect();
    }

    void noConnectionSelectedEmptiesPanels()
    {
        TMainForm form;
        // A new window has no transaction to end.
        QVERIFY(!form.CommitButton->isEnabled());
        QVERIFY(!form.RollbackButton->isEnabled());
        // Text is put into the panels first. They might be empty in a new window anyway, and the
        // calls below would then pass without doing anything.
        form.MainStatusBar->SetPanel(0, "stale", 3, false);
        form.MainStatusBar->SetPanel(1, "stale", 84, false);
        form.SetConnectionPanel(nullptr);
        form.SetAutoCommitPanel(nullptr);
        for (int panel : {0, 1}) {
            QCOMPARE(form.MainStatusBar->PanelText(panel), QString());
            QCOMPARE(form.MainStatusBar->GetPanelImage(panel), (TStatusPanelImage{-1, true}));
        }
        QVERIFY(!form.CommitButton->isEnabled());
        QVERIFY(!form.RollbackButton->isEnabled());
    }

    // The auto-commit panel and the Commit and Rollback buttons follow the selected node's
    // connection: open with auto-commit off is the one state with a transaction to end.
    void autoCommitPanelFollowsConnection_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("autoCommit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("image");
        QTest::addColumn<bool>("buttons");
        // The closed row expects the same image, 84, as the open one with auto-commit on. The
        // caption and the image's enabled flag tell them apart; the test takes the expected flag
        // from the open column.
        QTest::newRow("open, auto-commit off")
            << true << false << "Autocommit is OFF" << 85 << true;
        QTest::newRow("open, auto-commit on") << true << true << "Autocommit is ON" << 84 << false;
        QTest::newRow("closed") << false << false << "Autocommit" << 84 << false;
    }
    void autoCommitPanelFollowsConnection()
    {
        QFETCH(bool, open);
        QFETCH(bool, autoCommit);
        QFETCH(QString, text);
        QFETCH(int, image);
        QFETCH(bool, buttons);
        TestSupport::TempFolder temp;
        const QString file = temp.newSQLiteFile();
        writeProfiles({{"lite", "sqlite-3", "", file}});
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode("lite", form.ObjectsTree);
        QVERIFY(node);
        TMConnection *connection = GetNodeData(node)->Connection();
        // Set before connecting, so the connection is opened in the mode under test. For the
        // closed row the value makes no difference to the expected caption.
        connection->SetAutoCommit(autoCommit);
        if (open)
            connection->Connect();
        // The node was not selected before, so the panels are updated even with false;
        // selectTreeNodeHandling covers the case where it already is.
        form.SelectTreeNode(node, false);
        QCOMPARE(form.MainStatusBar->PanelText(1), text);
        QCOMPARE(form.MainStatusBar->GetPanelImage(1), (TStatusPanelImage{image, open}));
        QCOMPARE(form.CommitButton->isEnabled(), buttons);
        QCOMPARE(form.RollbackButton->isEnabled(), buttons);
        // No user: the database names the connection.
        QCOMPARE(form.MainStatusBar->PanelText(0), file + "@lite");
        QCOMPARE(form.MainStatusBar->GetPanelImage(0).Enabled, open);
        // Nothing selected empties both again.
        form.ObjectsTree->clearSelection();
        QCOMPARE(form.MainStatusBar->PanelText(1), QString());
        QVERIFY(!form.CommitButton->isEnabled());
        if (open)
            connection->Disconnect();
    }

    void statusMessageBits_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("connection");
        QTest::newRow("panel only") << int(TStatusBarMessage::SetPanel) << "3 Items"
                                    << "stale";
        QTest::newRow("refresh only")
            << int(TStatusBarMessage::RefreshConnection) << "old" << QString();
        // The flags are bits that can be combined, so one message can set a panel and ask for the
        // connection panel to be refreshed.
        QTest::newRow("both") << int(TStatusBarMessage::RefreshConnection |
                                     TStatusBarMessage::SetPanel)
                              << "3 Items" << QString();
    }
    void statusMessageBits()
    {
        QFETCH(int, flags);
        QFETCH(QString, message);
        QFETCH(QString, connection);
        TMainForm form;
        // Both panels start with known text, which shows what each bit did. SetPanel replaces
        // "old" in panel 2; RefreshConnection empties "stale" in panel 0, as no connection is
        // selected. A text left as it was means that its bit was not set.
        form.MainStatusBar->SetPanel(0, "stale", -1, true);
        form.MainStatusBar->SetPanel(2, "old", -1, true);
        TStatusBarMessage record;
        record.Flags = flags;
        record.PanelIndex = 2;
        record.Text = "3 Items";
        record.ImageIndex = 5;
        // The objects-list frame reports through the window's handler.
        QVERIFY(form.RightPanelFrame->OnStatusChange);
        form.RightPanelFrame->OnStatusChange(form.RightPanelFrame, nullptr, record);
        QCOMPARE(form.MainStatusBar->PanelText(2), message);
        QCOMPARE(form.MainStatusBar->PanelText(0), connection);
    }

    void bookmarksMenuRebuiltOnOpening_data()
    {
        QTest::addColumn<bool>("popup");
        // The number of permanent entries ahead of the separator, one in the menu and two in the
        // pop-up. The bookmark entries are located relative to it.
        QTest::addColumn<int>("fixed");
        QTest::newRow("Bookmarks menu") << false << 1;
        QTest::newRow("bookmarks pop-up") << true << 2;
    }
    void bookmarksMenuRebuiltOnOpening()
    {
        QFETCH(bool, popup);
        QFETCH(int, fixed);
        CreateBookmarksConfig();
        BookmarksConfig->WriteItem(0, TBookmarkItem{"orders", 0, {"pg", "Tables", "orders"}, 8});
        BookmarksConfig->WriteItem(1, TBookmarkItem{"R&D", 2, {"pg", "Functions", "f"}, 12});
        BookmarksConfig->SetCount(2);
        TMainForm form;
        QMenu *menu = popup ? form.BookmarksPopupMenu : form.BookmarksMenu;
        // Two openings in a row catch a rebuild that adds entries without removing the earlier
        // ones. With two bookmarks, each opening must end at fixed + 3: the separator and two
        // entries.
        for (int opening = 0; opening < 2; ++opening)
            emit menu->aboutToShow();
        const QList<QAction *> items = menu->actions();
        QCOMPARE(items.size(), fixed + 3);
        int separators = 0;
        for (QAction *item : items)
            separators += item->isSeparator() ? 1 : 0;
        QCOMPARE(separators, 1);
        QVERIFY(items[fixed]->isSeparator());
        QCOMPARE(items[fixed + 1]->text(), QString("1. orders [D]"));
        // The caption counts from 1, while the action's data holds the bookmark's index counted
        // from 0.
        QCOMPARE(items[fixed + 1]->data().toInt(), 0);
        QCOMPARE(items[fixed + 1]->property("ImageIndex").toInt(), ItemTypeImageIndex(8));
        // Qt takes a single & in a menu text as the mark of a shortcut letter, so the one in "R&D"
        // has to be doubled to be displayed.
        QCOMPARE(items[fixed + 2]->text(), QString("2. R&&D [E]"));
        QCOMPARE(items[fixed + 2]->data().toInt(), 1);
        // Without bookmarks only the fixed entries remain.
        BookmarksConfig->SetCount(0);
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), fixed);
    }

    // A button goes after the one at the position, or last when the position is -1 or not
    // below the button count.
    void addToolButtonPlacement_data()
    {
        QTest::addColumn<int>("existing");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("index");
        QTest::newRow("empty bar") << 0 << -1 << 0;
        QTest::newRow("empty bar, position 0") << 0 << 0 << 0;
        QTest::newRow("append") << 3 << -1 << 3;
        // With three buttons, position 0 gives index 1, position 1 gives index 2 and position 2
        // gives index 3. Position 3 equals the count and falls under the append rule, which also
        // gives 3.
        QTest::newRow("after the first") << 3 << 0 << 1;
        QTest::newRow("after the second") << 3 << 1 << 2;
        QTest::newRow("after the last") << 3 << 2 << 3;
        QTest::newRow("position = count") << 3 << 3 << 3;
        QTest::newRow("far beyond") << 3 << 9 << 3;
        QTest::newRow("below -1") << 3 << -4 << 3;
    }
    void addToolButtonPlacement()
    {
        QFETCH(int, existing);
        QFETCH(int, position);
        QFETCH(int, index);
        TMainForm form;
        TMToolBar bar;
        // The existing buttons are added with position -1, so they stand in the order in which
        // they are created.
        for (int i = 0; i < existing; ++i)
            form.AddToolButton(&bar, QString::number(i), nullptr, -1, -1, {});
        QAction *added = form.AddToolButton(&bar, "new", nullptr, 48, position, {});
        QCOMPARE(bar.actions().indexOf(added), index);
        QCOMPARE(bar.actions().size(), existing + 1);
    }

    void addToolButtonKinds()
    {
        TMainForm form;
        TMToolBar bar;
        QMenu menu;
        int clicks = 0;
        QAction *plain = form.AddToolButton(&bar, "Refresh", nullptr, 48, -1, [&] { ++clicks; });
        QAction *dropdown = form.AddToolButton(&bar, "New", &menu, 36, -1, {});
        // A caption of "-" makes a separator instead of a button, and the dash must not remain as
        // the action's text.
        QAction *divider = form.AddToolButton(&bar, "-", nullptr, -1, -1, {});
        // The toolbar creates the button for an action itself, so its pop-up mode has to be read
        // through widgetForAction.
        auto *plainButton = qobject_cast<QToolButton *>(bar.widgetForAction(plain));
        QVERIFY(plainButton);
        QCOMPARE(plain->text(), QString("Refresh"));
        QCOMPARE(plain->toolTip(), QString("Refresh"));
        QVERIFY(plainButton->popupMode() != QToolButton::MenuButtonPopup);
        plain->trigger();
        QCOMPARE(clicks, 1);
        auto *dropdownButton = qobject_cast<QToolButton *>(bar.widgetForAction(dropdown));
        QCOMPARE(dropdownButton->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(dropdown->menu<QMenu *>(), &menu);
        QVERIFY(divider->isSeparator());
        QVERIFY(divider->text().isEmpty());
    }

    void addSubMenuItemBuildsSubMenus()
    {
        TMainForm form;
        QMenu menu;
        int clicks = 0;
        QAction *parent = form.AddMenuItem(&menu, "Firebird", -1, {});
        // A new entry has no submenu. The first AddSubMenuItem call creates it and the second
        // reuses it, which is why both entries are found in the same menu below.
        QVERIFY(!parent->menu<QMenu *>());
        QAction *child = form.AddSubMenuItem(parent, "New Connection", 2, [&] { ++clicks; });
        form.AddSubMenuItem(parent, "-", -1, {});
        QMenu *sub = parent->menu<QMenu *>();
        QVERIFY(sub);
        QCOMPARE(sub->actions().size(), 2);
        QVERIFY(sub->actions()[1]->isSeparator());
        // The image number is stored on the action as a dynamic property, the same one that the
        // bookmark entries carry.
        QCOMPARE(child->property("ImageIndex").toInt(), 2);
        child->trigger();
        QCOMPARE(clicks, 1);
    }

    // File > New Connection holds a copy of the new-connection menu, sub-entries included.
    void newConnectionMenus()
    {
        TMainForm form;
        const QStringList kinds = {"Oracle", "MySQL", "PostgreSQL", "Firebird", "SQLite"};
        for (QMenu *menu : {form.ConnectionsPopupMenu, form.NewConnectionMenu}) {
            QStringList captions;
            for (QAction *item : menu->actions())
                captions.append(item->text());
            QCOMPARE(captions, kinds);
            // Index 3 is known to be "Firebird" because the caption comparison above leaves the
            // test if the entries differ in number or order.
            QMenu *firebird = menu->actions()[3]->menu<QMenu *>();
            QVERIFY(firebird);
            QStringList sub;
            for (QAction *item : firebird->actions())
                sub.append(item->isSeparator() ? "-" : item->text());
            QCOMPARE(sub, QStringList({"New Connection", "-", "New Database"}));
        }
        // The toolbar button opens the pop-up menu itself, through its default action, and not the
        // copy in the File menu.
        QCOMPARE(form.NewConnectionButton->defaultAction()->menu<QMenu *>(),
                 form.ConnectionsPopupMenu);
        QCOMPARE(form.NewConnectionButton->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(form.BookmarksBtn->defaultAction()->menu<QMenu *>(), form.BookmarksPopupMenu);
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        // An empty key sequence equals that of an action without a shortcut, so these rows also
        // prove that no shortcut was assigned.
        const QKeySequence none;
        QTest::newRow("export") << "ExportConnectionsMenu"
                                << "Export Connections" << none;
        QTest::newRow("import") << "ImportConnectionsMenu"
                                << "Import Connections" << none;
        QTest::newRow("quit") << "ExitMenu"
                              << "Quit" << none;
        QTest::newRow("detail") << "ViewDetailMenu"
                                << "Detail" << none;
        QTest::newRow("list") << "ViewListMenu"
                              << "List" << none;
        QTest::newRow("icon") << "ViewIconMenu"
                              << "Icon" << none;
        QTest::newRow("tree") << "ObjectsTreeMenu"
                              << "Objects Tree" << QKeySequence("Ctrl+T");
        QTest::newRow("options") << "OptionsMenu"
                                 << "Options..." << none;
        QTest::newRow("refresh") << "RefreshMenu"
                                 << "Refresh" << QKeySequence("F5");
        QTest::newRow("console") << "ConsoleMenu"
                                 << "Console" << QKeySequence("F6");
        QTest::newRow("configure") << "ExternalToolsConfigureMenu"
                                   << "Configure..." << none;
        QTest::newRow("manage") << "BookmarksManageMenu"
                                << "Manage Bookmarks..." << none;
        QTest::newRow("manage 2") << "BookmarksManageMenu2"
                                  << "Manage Bookmarks..." << none;
        QTest::newRow("add bookmark") << "AddBookmarkMenu"
                                      << "Add Bookmark..." << none;
        QTest::newRow("prior page") << "PriorPageMenu"
                                    << "Prior Page" << QKeySequence("Ctrl+Shift+Tab");
        QTest::newRow("next page") << "NextPageMenu"
                                   << "Next Page" << QKeySequence("Ctrl+Tab");
        QTest::newRow("close page") << "ClosePageMenu"
                                    << "Close Page" << QKeySequence("Ctrl+F4");
        QTest::newRow("close all") << "CloseAllPagesMenu"
                                   << "Close All Pages" << QKeySequence("Ctrl+Shift+F4");
        QTest::newRow("help") << "HelpContentMenu"
                              << "Help Content" << none;
        QTest::newRow("about") << "AboutMenu"
                               << "About..." << none;
    }
    void menuItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        TMainForm form;
        const QList<QAction *> found = windowMenuItems(form, name);
        // Exactly one match is required. The two "Manage Bookmarks..." entries share a caption but
        // have different object names, so each row finds its own.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0]->text(), caption);
        QCOMPARE(found[0]->shortcut(), shortcut);
    }

    void externalToolsHidden()
    {
        TMainForm form;
        // The entry's visibility is read from the menu's action. QMenu::isVisible() would be false
        // for every closed menu and prove nothing.
        QVERIFY(!form.ExternalToolsMenu->menuAction()->isVisible());
        QCOMPARE(form.ExternalToolsMenu->title(), QString("External Tools"));
    }

    void commandStates_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("pageActive");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("pageNavigation");
        QTest::addColumn<bool>("closePage");
        QTest::addColumn<bool>("searchEnabled");
        // A search of nothing but spaces counts as empty, while " orders " further down enables
        // the button. Page navigation needs a page besides the list tab; closing a page needs that
        // page to be the active one.
        QTest::newRow("list tab only, blank search")
            << 0 << false << "  " << false << false << false;
        QTest::newRow("a page, list active") << 1 << false << "" << true << false << false;
        QTest::newRow("a page, active") << 1 << true << " orders " << true << true << true;
        QTest::newRow("two pages") << 2 << true << "x" << true << true << true;
    }
    void commandStates()
    {
        QFETCH(int, pages);
        QFETCH(bool, pageActive);
        QFETCH(QString, search);
        QFETCH(bool, pageNavigation);
        QFETCH(bool, closePage);
        QFETCH(bool, searchEnabled);
        TMainForm form;
        QTabWidget *tabs = form.RightPanelFrame->ObjectsPageControl;
        for (int i = 0; i < pages; ++i)
            tabs->addTab(new TestPage(tabs), QString::number(i));
        // The last tab is the page added last, and index 0 is the list tab. With no added pages
        // both would be the list tab.
        tabs->setCurrentIndex(pageActive ? tabs->count() - 1 : 0);
        form.SearchEdit->setText(search);
        form.IdleTimerTimer();
        QCOMPARE(form.PriorPageMenu->isEnabled(), pageNavigation);
        QCOMPARE(form.NextPageMenu->isEnabled(), pageNavigation);
        QCOMPARE(form.CloseAllPagesMenu->isEnabled(), pageNavigation);
        QCOMPARE(form.ClosePageMenu->isEnabled(), closePage);
        QCOMPARE(form.SearchBtn->isEnabled(), searchEnabled);
    }

    // Export needs a connection; the console a selected node; a new query a queries folder.
    void commandStatesFollowTree()
    {
        writeProfiles({{"pg", "postgresql"}});
        TMainForm form;
        form.IdleTimerTimer();
        QVERIFY(form.ExportConnectionsMenu->isEnabled());
        QVERIFY(!form.ConsoleMenu->isEnabled());
        QVERIFY(!form.NewQueryBtn->isEnabled());
        QTreeWidgetItem *pg = FindConnectionNode("pg", form.ObjectsTree);
        // Added by hand, with its item data, so that the connection has a queries folder without
        // being opened.
        auto *queries = new QTreeWidgetItem(pg, {"Queries"});
        SetNodeData(queries, new TItemData(ItemType::Queries));
        form.SelectTreeNode(pg, false);
        form.RightPanelFrame->CurrentNode = pg;
        form.IdleTimerTimer();
        QVERIFY(form.ConsoleMenu->isEnabled());
        QVERIFY(form.NewQueryBtn->isEnabled());
        // Clearing the tree deletes the node that CurrentNode still points to. The pointer must be
        // reset before the idle handler runs again, or the handler could read a deleted item.
        form.ObjectsTree->clear();
        form.RightPanelFrame->CurrentNode = nullptr;
        form.IdleTimerTimer();
        QVERIFY(!form.ExportConnectionsMenu->isEnabled());
        QVERIFY(!form.ConsoleMenu->isEnabled());
    }

    void listedItemKindSetsMultiSelection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("multi");
        QTest::newRow("connection list") << 1 << true;
        QTest::newRow("connection") << 2 << false;
        QTest::newRow("databases") << 3 << true;
        QTest::newRow("database") << 4 << false;
        // Not every container allows several selected rows: schemas select one at a time, just as
        // a single schema does.
        QTest::newRow("schemas") << 5 << false;
        QTest::newRow("schema") << 6 << false;
        QTest::newRow("tables") << 7 << true;
        QTest::newRow("table (no container)") << 8 << false;
        QTest::newRow("security") << 25 << false;
        QTest::newRow("users") << 26 << true;
        QTest::newRow("queries") << 73 << true;
    }
    void listedItemKindSetsMultiSelection()
    {
        QFETCH(int, kind);
        QFETCH(bool, multi);
        TMainForm form;
        // The icon style is set first because the last check reads IconView(), which the
        // viewStyleItems test treats as possibly null.
        form.SetIconStyle(0);
        form.SetListedItemKind(kind);
        QCOMPARE(form.GetListedItemKind(), kind);
        TMListView *list = form.RightPanelFrame->ObjectsList;
        // Compared against single selection rather than one particular multiple mode, so either of
        // Qt's multi-row modes passes.
        QCOMPARE(list->selectionMode() != QAbstractItemView::SingleSelection, multi);
        // The icon view selects the same way.
        QCOMPARE(list->IconView()->selectionMode(), list->selectionMode());
    }

    // The View items switch the list between the report and the icon and list views.
    void viewStyleItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("iconView");
        QTest::newRow("icon") << "ViewIconMenu" << 0 << true;
        QTest::newRow("list") << "ViewListMenu" << 2 << true;
        QTest::newRow("detail") << "ViewDetailMenu" << 3 << false;
    }
    void viewStyleItems()
    {
        QFETCH(QString, item);
        QFETCH(int, style);
        QFETCH(bool, iconView);
        writeProfiles({{"pg", "postgresql"}});
        TMainForm form;
        form.show();
        TMListView *list = form.RightPanelFrame->ObjectsList;
        QCOMPARE(list->topLevelItemCount(), 1);
        // Start from the other end, with a first column of another width.
        form.SetIconStyle(style == 3 ? 0 : 3);
        // A width other than the expected 255, so that the check below cannot pass unless the
        // switch of style sets the column.
        list->setColumnWidth(0, 90);
        windowMenuItems(form, item).value(0)->trigger();
        QCOMPARE(form.GetIconStyle(), style);
        QListView *view = list->IconView();
        // The icon view may be null, and that counts as not visible, which is what the detail row
        // expects.
        QCOMPARE(view && view->isVisible(), iconView);
        if (iconView) {
            QCOMPARE(view->model(), list->model());
            QCOMPARE(view->viewMode(), style == 0 ? QListView::IconMode : QListView::ListMode);
            // One selection for both views.
            view->setCurrentIndex(view->model()->index(0, 0));
            QCOMPARE(list->selectedItems().size(), 1);
        }
        // The list and detail styles must set the first column to 255. The icon style is left out,
        // so nothing is claimed about its column width.
        if (style != 0)
            QCOMPARE(list->columnWidth(0), 255);
        form.IdleTimerTimer();
        QVERIFY(windowMenuItems(form, item).value(0)->isChecked());
    }

    void windowPageCommands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("expectedActive");
        QTest::addColumn<int>("expectedCount");
        // The list tab is index 0 and the three added pages are 1 to 3. Moving wraps at both ends:
        // prior from 0 goes to 3, next from 3 goes to 0. Closing page 1 keeps index 1 active, now
        // holding the page that followed, and closing page 3 falls back to 2. The list tab itself
        // cannot be closed, so "close all" leaves one tab.
        QTest::newRow("prior") << "PriorPageMenu" << 2 << 1 << 4;
        QTest::newRow("prior from the first") << "PriorPageMenu" << 0 << 3 << 4;
        QTest::newRow("next") << "NextPageMenu" << 1 << 2 << 4;
        QTest::newRow("next from the last") << "NextPageMenu" << 3 << 0 << 4;
        QTest::newRow("close the last") << "ClosePageMenu" << 3 << 2 << 3;
        QTest::newRow("close a middle page") << "ClosePageMenu" << 1 << 1 << 3;
        QTest::newRow("close the list tab") << "ClosePageMenu" << 0 << 0 << 4;
        QTest::newRow("close all") << "CloseAllPagesMenu" << 1 << 0 << 1;
    }
    void windowPageCommands()
    {
        QFETCH(QString, item);
        QFETCH(int, active);
        QFETCH(int, expectedActive);
        QFETCH(int, expectedCount);
        TMainForm form;
        QTabWidget *tabs = form.RightPanelFrame->ObjectsPageControl;
        for (int i = 0; i < 3; ++i)
            tabs->addTab(new TestPage(tabs), QString::number(i));
        tabs->setCurrentIndex(active);
        windowMenuItems(form, item).value(0)->trigger();
        // Waits for the count, since a closed page may go away only after events have been
        // processed. The active index is compared once the count is right.
        QTRY_COMPARE(tabs->count(), expectedCount);
        QCOMPARE(tabs->currentIndex(), expectedActive);
    }

    void quitClosesWindow()
    {
        TMainForm form;
        form.show();
        form.ExitMenu->trigger();
        QVERIFY(!form.isVisible());
    }

    void connectionNameExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("same") << "pg" << true;
        // Names are compared with regard to case, so "PG" is still free while "pg" is taken.
        QTest::newRow("other case") << "PG" << false;
        QTest::newRow("child text") << "Tables" << false;
        QTest::newRow("empty") << "" << false;
    }
    void connectionNameExists()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        writeProfiles({{"pg", "postgresql"}});
        TMainForm form;
        // A node below the connection must not count as a connection name. The parent item owns
        // it, so nothing has to delete it here.
        new QTreeWidgetItem(FindConnectionNode("pg", form.ObjectsTree), {"Tables"});
        QCOMPARE(form.ConnectionNameExists(name), exists);
    }

    // The handling flag holds the given value while the selection changes and is restored;
    // selecting the selected node again runs the handler only when asked to.
    void selectTreeNodeHandling()
    {
        writeProfiles({{"a", "postgresql"}, {"b", "postgresql", "ann"}});
        // Declared first: the window reports selection changes while it is destroyed.
        QList<bool> seen;
        TMainForm form;
        // Records the flag at the moment of each selection change, as a handler would see it.
        // Reading it after the call would show just the restored value.
        connect(form.ObjectsTree, &QTreeWidget::itemSelectionChanged, &form,
                [&] { seen.append(form.GetMainWindowSelectionHandling()); });
        QTreeWidgetItem *b = FindConnectionNode("b", form.ObjectsTree);
        form.SelectTreeNode(b, false);
        QVERIFY(!seen.isEmpty());
        QVERIFY(!seen.contains(true));
        QVERIFY(form.GetMainWindowSelectionHandling());
        QCOMPARE(form.MainStatusBar->PanelText(0), QString("ann@b"));
        // The planted text shows whether the handler ran. Selecting the same node again with false
        // raises no change and leaves "stale"; with true the handler runs anyway and writes
        // "ann@b" back.
        form.MainStatusBar->SetPanel(0, "stale", -1, true);
        form.SelectTreeNode(b, false);
        QCOMPARE(form.MainStatusBar->PanelText(0), QString("stale"));
        form.SelectTreeNode(b, true);
        QCOMPARE(form.MainStatusBar->PanelText(0), QString("ann@b"));
    }

    void selectAndDeselectListItems()
    {
        writeProfiles({{"a", "postgresql"}, {"b", "postgresql"}});
        // Declared first: the window reports selection changes while it is destroyed.
        QList<bool> seen;
        TMainForm form;
        TMListView *list = form.RightPanelFrame->ObjectsList;
        connect(list, &QTreeWidget::itemSelectionChanged, &form,
                [&] { seen.append(form.GetMainWindowListSelectionHandling()); });
        QTreeWidgetItem *b = FindConnectionNode("b", form.ObjectsTree);
        form.SelectListItem(b, false);
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->selectedItems()[0], GetNodeListItem(b));
        // The recorded flags cover this call as well as SelectListItem, so handling has to be off
        // during both and on again at the end.
        form.DeselectAllListItems();
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!seen.isEmpty());
        QVERIFY(!seen.contains(true));
        QVERIFY(form.GetMainWindowListSelectionHandling());
    }

    // Every image the window and its menus use resolves in the installed icon theme.
    void imagesResolve()
    {
        if (QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                   QStringLiteral("icons/Adwaita/index.theme"))
                .isEmpty())
            QSKIP("the Adwaita icon theme is not installed");
        TMainForm form;
        QCOMPARE(form.ImageList->Count(), MainImages::TreeImageCount);
        QCOMPARE(form.LargeImageList->Size(), QSize(32, 32));
        QList<int> tree = {0, 82, 83, 84, 85};
        for (int kind = 1; kind <= 8; ++kind)
            tree.append(DatabaseKindImageIndex(kind));
        // A negative result means that the kind has no image of its own, and such kinds are passed
        // over. The rest are checked in the small and the large list, which share their index
        // numbers.
        for (int kind = 3; kind <= 78; ++kind)
            if (ItemTypeImageIndex(kind) >= 0)
                tree.append(ItemTypeImageIndex(kind));
        for (int index : tree) {
            QVERIFY2(!form.ImageList->Icon(index).isNull(), qPrintable(QString::number(index)));
            QVERIFY2(!form.LargeImageList->Pixmap(index).isNull(),
                     qPrintable(QString::number(index)));
        }
        // These numbers are looked up in the toolbar's own image list. An index the window starts
        // to use there has to be added here to be covered.
        for (int index : {0, 1, 2, 3, 11, 12, 19, 20, 24, 36, 46, 47, 48, 49, 50, 51, 52, 53, 54})
            QVERIFY2(!form.ChildToolBarImageList->Pixmap(index).isNull(),
                     qPrintable(QString::number(index)));
    }

private:
    // Profiles of connections.xml as name, protocol and optionally user and database.
    static void writeProfiles(const QList<QStringList> &Profiles)
    {
        // Missing trailing fields are read with value(), which gives an empty string, so a row
        // with name and protocol alone leaves user and database empty. The configuration object is
        // gone when the function returns, before the caller builds its window.
        TConnectionConfig config;
        config.SetCount(int(Profiles.size()));
        for (int i = 0; i < Profiles.size(); ++i) {
            config.SetName(i, Profiles[i].value(0));
            config.SetProtocol(i, Profiles[i].value(1));
            config.SetUser(i, Profiles[i].value(2));
            config.SetDatabase(i, Profiles[i].value(3));
        }
    }

    // The window's own menu entries of that name (the objects-list frame has entries too).
    static QList<QAction *> windowMenuItems(TMainForm &Form, const QString &Name)
    {
        // findChildren searches by object name through all levels, submenus included. The
        // bookmarks pop-up is searched separately, because its entries are not expected below the
        // menu bar. The actions still belong to the window, so the list must not be used after it
        // is destroyed.
        QList<QAction *> result = Form.menuBar()->findChildren<QAction *>(Name);
        result += Form.BookmarksPopupMenu->findChildren<QAction *>(Name);
        return result;
    }

    // Created in init and reset in cleanup. Tests also use it to find the path of a settings file
    // that they write or read directly.
    std::unique_ptr<TestAppSettings> m_settings;
};

QTEST_MAIN(TestMainForm)
#include "tst_mainfrm.moc"
