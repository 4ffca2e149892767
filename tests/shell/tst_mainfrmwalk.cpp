// Walks every menu entry, tool button and key of the main window in a few states and shows
// that none is dead: each is disabled by the command states, or it opens a dialog, a menu or a
// page, or changes what the window shows.

#include "../shell/pagefixture.h"
#include "../shell/profiles.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MSplitter.h"
#include "controls/MStatusBar.h"
#include "controls/MToolBar.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/mconnection.h"
#include "shell/bookmarksconfig.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodeclipboard.h"
#include "shell/nodesqueue.h"
#include "shell/objectslistfrm.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QElapsedTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace TestSupport;

namespace
{
// Looks only at direct children and needs the exact column 0 text; the first match wins. A null
// Node yields nullptr, so the result of one lookup can be handed to the next without a check in
// between.
QTreeWidgetItem *Child(QTreeWidgetItem *Node, const QString &Text)
{
    for (int i = 0; Node && i < Node->childCount(); ++i)
        if (Node->child(i)->text(0) == Text)
            return Node->child(i);
    return nullptr;
}

// One thing the user can press: its name, whether the command states let it act, and how
// it is pressed.
struct TWalkItem {
    // noneIsDead finds the entry again by this text in a newly built window, taking the first
    // match, so it must come out the same each time a window is set up for the same state.
    QString Name;
    // Asked just before the press, not when the list is built. Both closures hold pointers into
    // the window that was walked, so an item must not be used after that window is gone.
    std::function<bool()> Enabled;
    std::function<void()> Press;
};

// Answers and counts whatever modal window or pop-up menu shows while it lives: message
// boxes with No (else their default button), dialogs with Cancel, menus by closing them.
class Shown
{
public:
    // A modal dialog or menu opened by a press runs its own event loop, and the press does not
    // return until it closes. The timer keeps firing inside that loop, which is what lets the walk
    // get past it. The object must therefore exist before the press.
    Shown()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                m_other << QStringLiteral("menu");
                popup->close();
            }
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Message boxes are left to m_boxes, which answers them and keeps their texts;
            // rejecting them here as well would record them as plain dialogs.
            if (dialog && !qobject_cast<QMessageBox *>(dialog)) {
                m_other << QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        m_timer.start(5);
    }
    // Box texts come first, then "menu" or the class name of each dialog closed. An empty list
    // means that nothing popped up.
    QStringList Seen() const { return m_boxes.Texts + m_other; }

private:
    MessageBoxes m_boxes{QMessageBox::No};
    QStringList m_other;
    QTimer m_timer;
};

// What the pages' frames were asked to do (commit, rollback).
QStringList PageCalls;

// What the window shows, as text: two equal fingerprints mean that nothing visible changed.
QString Fingerprint(TMainForm &Form)
{
    QStringList parts;
    // Objects are compared by address, so a node or list row that was rebuilt with the same text
    // still counts as a change.
    auto ptr = [](const void *P) { return QString::number(quintptr(P), 16); };
    parts << ptr(Form.GetListNode()) << QString::number(Form.GetObjectsList()->topLevelItemCount())
          << ptr(Form.GetObjectsList()->topLevelItem(0));
    // The s and t prefixes keep the list's selection apart from the tree's: moving a selected
    // "walked" from one to the other changes the text.
    for (QTreeWidgetItem *item : Form.GetObjectsList()->selectedItems())
        parts << u's' + item->text(0);
    for (QTreeWidgetItem *node : Form.ObjectsTree->selectedItems())
        parts << u't' + node->text(0);
    parts << ptr(Form.ObjectsTree->currentItem())
          << QString::number(Form.ObjectsTree->topLevelItemCount());
    TMExtendedNotebook *pages = Form.GetObjectsPageControl();
    parts << QString::number(pages->count()) << QString::number(pages->currentIndex())
          << QString::number(Form.GetIconStyle())
          << QString::number(Form.ConnectionsTreeSplitter->sizes().value(0))
          << QString::number(Form.isVisible()) << QString::number(Form.GetHistory()->Position())
          << QString::number(Form.GetNodeClipboard()->Count())
          << QString::number(Form.GetNodeClipboard()->Operation);
    // The count and operation alone would miss a copy that replaces another. Setup stores "spare"
    // as a copy, so copying "walked" leaves both at their values and only the path text differs.
    for (int i = 0; i < Form.GetNodeClipboard()->Count(); ++i)
        parts << Form.GetNodeClipboard()->Paths(i)->GetText();
    for (int panel = 0; panel < 3; ++panel)
        parts << Form.MainStatusBar->PanelText(panel);
    for (int i = 0; i < Form.ObjectsTree->topLevelItemCount(); ++i) {
        const TItemData *data = GetNodeData(Form.ObjectsTree->topLevelItem(i));
        // Only top-level nodes are looked at, and those without data or a connection add nothing.
        if (const TMConnection *c = data ? data->Connection() : nullptr)
            parts << QString::number(c->Connected()) << QString::number(c->AutoCommit());
    }
    // The number of page calls makes a commit or rollback visible even when it alters nothing else
    // in the window. A missing bookmarks configuration gives -1, distinct from an empty one with
    // 0.
    parts << QString::number(BookmarksConfig ? BookmarksConfig->GetCount() : -1)
          << QString::number(PageCalls.size());
    return parts.join(u'|');
}

// Goes down into submenus and builds names such as "Menu>Submenu>Entry", with the ampersands of
// the mnemonics removed. Only leaf entries become items; a submenu itself is not pressed.
void AddMenuItems(QList<TWalkItem> &Items, const QString &Path, QMenu *Menu)
{
    // The entries a menu gets when it opens.
    emit Menu->aboutToShow();
    for (QAction *action : Menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString name = Path + u'>' + action->text().remove(u'&');
        if (QMenu *sub = action->menu<QMenu *>()) {
            AddMenuItems(Items, name, sub);
            continue;
        }
        // Filling a menu on opening may delete and recreate its actions. The guarded pointer then
        // turns null, and the item reports itself disabled instead of touching a deleted action.
        QPointer<QAction> guarded = action;
        Items.append({name, [guarded] { return guarded && guarded->isEnabled(); },
                      [guarded] {
                          if (guarded)
                              guarded->trigger();
                      }});
    }
}

// Every entry of the menu bar and of the button menus, every tool button, the search button,
// the auto-commit panel and, with Keys, the tree's and the list's keys.
QList<TWalkItem> WalkItems(TMainForm &Form, bool Keys)
{
    QList<TWalkItem> items;
    for (QAction *top : Form.menuBar()->actions())
        if (QMenu *menu = top->menu<QMenu *>())
            AddMenuItems(items, menu->title().remove(u'&'), menu);
    AddMenuItems(items, QStringLiteral("BookmarksPopupMenu"), Form.BookmarksPopupMenu);
    AddMenuItems(items, QStringLiteral("ConnectionsPopupMenu"), Form.ConnectionsPopupMenu);
    for (QToolButton *button :
         {Form.NewConnectionButton, Form.PriorFolderButton, Form.NextFolderButton,
          Form.RefreshButton, Form.CommitButton, Form.RollbackButton, Form.NewQueryBtn,
          Form.BookmarksBtn, Form.SearchBtn}) {
        items.append({button->objectName(), [button] { return button->isEnabled(); },
                      [button] { button->click(); }});
    }
    // The objects list's own tool bar, as the listed folder and the selection make it.
    Form.IdleTimerTimer();
    // These actions are guarded like the menu entries, because the bar's content depends on the
    // selection and can be replaced while the item is still held.
    for (QAction *action : Form.GetObjectsListToolBar()->actions()) {
        if (action->isSeparator())
            continue;
        QPointer<QAction> guarded = action;
        items.append({QStringLiteral("list tool bar>") + action->text(),
                      [guarded] { return guarded && guarded->isEnabled(); },
                      [guarded] {
                          if (guarded)
                              guarded->trigger();
                      }});
    }
    // The panel has no enabled state to ask, so it always counts as pressable and has to show an
    // effect in every state walked.
    items.append({QStringLiteral("auto-commit panel"), [] { return true; },
                  [&Form] {
                      QWidget *panel = Form.MainStatusBar->Panel(1);
                      // The double click is built by hand and sent straight to the panel, so
                      // neither the real mouse position nor the window's activation matters.
                      QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(3, 3),
                                        panel->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                                        Qt::LeftButton, Qt::NoModifier);
                      QApplication::sendEvent(panel, &click);
                  }});
    if (!Keys)
        return items;
    const std::pair<QString, QWidget *> targets[] = {
        {QStringLiteral("tree"), Form.ObjectsTree},
        {QStringLiteral("list"), Form.GetObjectsList()}};
    for (const auto &[where, widget] : targets) {
        // Only shortcuts parented directly to the widget are taken, so those of its inner child
        // widgets are not listed as its own.
        for (QShortcut *key : widget->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly)) {
            // Paste needs something copied or cut first.
            const bool paste = key->key() == QKeySequence(Qt::CTRL | Qt::Key_V);
            items.append({where + u' ' + key->key().toString(),
                          [&Form, paste] { return !paste || Form.GetNodeClipboard()->Count() > 0; },
                          [key] { emit key->activated(); }});
        }
        // A structured binding cannot be captured by a lambda in C++17, hence the plain copy of
        // the pointer.
        QWidget *target = widget;
        items.append({where + QStringLiteral(" Enter"), [] { return true; },
                      [target] { QTest::keyClick(target, Qt::Key_Return); }});
    }
    return items;
}
} // namespace

// For each state one window is built just to collect the names, then every name gets a window of
// its own. A press therefore starts from the same kind of window and cannot be helped or hidden by
// what an earlier press did. Setup builds such a window and Teardown closes its connections after
// a press.
class TestMainFrmWalk : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each data row, so every state starts with its own window settings, which cleanup
    // releases again.
    void init()
    {
        m_settings = std::make_unique<TestWindowSettings>();
        QVERIFY(m_settings->LoadError.isEmpty());
    }
    void cleanup()
    {
        m_settings.reset();
    }

    // The state text steers both noneIsDead and Setup. "sqlite manual" shares the "sqlite" prefix
    // on purpose: it takes the same path and differs only in auto-commit being switched off.
    void noneIsDead_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("connection list") << "connections";
        QTest::newRow("sqlite table, a page open") << "sqlite";
        QTest::newRow("sqlite, auto-commit off") << "sqlite manual";
        QTest::newRow("postgresql table") << "postgresql";
    }
    void noneIsDead()
    {
        QFETCH(QString, state);
        LiveSetting pg;
        if (state == "postgresql") {
            pg = liveSetting(Server::PostgreSQL);
            // Without a server the row is skipped on a developer's machine but fails under CI, so
            // a missing setting there cannot pass unnoticed.
            if (!pg.valid()) {
                if (underCI())
                    QFAIL("QUORNELL_TEST_PG is not set under CI");
                QSKIP("QUORNELL_TEST_PG is not set");
            }
            m_schema = uniqueName(QStringLiteral("walk"));
        }
        // Runs on every way out of the function, including a failed QVERIFY, which returns early.
        // An empty m_schema means that no PostgreSQL schema was named, and then no window is built
        // for dropping. The guard refers to pg, which is declared earlier and so outlives it.
        const auto dropped = qScopeGuard([this, &pg] {
            if (!m_schema.isEmpty())
                Setup(QStringLiteral("drop"), pg);
            m_schema.clear();
        });
        // Keys are walked in the two SQLite states only; the other states cover menus, buttons and
        // the auto-commit panel.
        const bool keys = state.startsWith(QLatin1String("sqlite"));
        QStringList names;
        {
            // This window lives only in the inner block and is gone before the first one that gets
            // a press.
            std::unique_ptr<TMainForm> form = Setup(state, pg);
            QVERIFY(form);
            for (const TWalkItem &item : WalkItems(*form, keys))
                names << item.Name;
        }
        // Guards against an empty or nearly empty list, with which the loop below would find
        // nothing dead and pass.
        QVERIFY(names.size() > 40);
        QStringList dead, notAvailable, acted, disabled;
        // Links and files handed to the desktop are caught and counted here, since opening one
        // leaves the window itself unchanged.
        UrlCatcher desktop({"file", "http", "https"});
        for (const QString &name : names) {
            // The console starts a terminal: its state and launch are shown elsewhere.
            if (name.endsWith(QLatin1String(">Console")))
                continue;
            std::unique_ptr<TMainForm> form = Setup(state, pg);
            QVERIFY(form);
            form->IdleTimerTimer();
            const QList<TWalkItem> items = WalkItems(*form, keys);
            auto it = std::find_if(items.begin(), items.end(),
                                   [&name](const TWalkItem &I) { return I.Name == name; });
            QVERIFY2(it != items.end(), qPrintable(name));
            if (!it->Enabled()) {
                disabled << name;
                continue;
            }
            // The fingerprint and the count of opened addresses must be taken before the press;
            // they are the baseline for everything decided below.
            const QString before = Fingerprint(*form);
            const qsizetype opened = desktop.Opened.size();
            Shown shown;
            it->Press();
            // What an entry does can take a while to show on a busy machine (a sanitizer build
            // on two cores): wait until it shows, up to the prompt bound.
            QElapsedTimer waited;
            waited.start();
            // Waits at least 20 ms, then stops at the first sign of an effect. An entry that acts
            // at once costs about one round, while a dead one uses up the full 2000 ms.
            do
                QTest::qWait(20);
            while (shown.Seen().isEmpty() && Fingerprint(*form) == before &&
                   desktop.Opened.size() == opened && waited.elapsed() < 2000);
            const bool changed = Fingerprint(*form) != before;
            // A "not available yet" message is also something seen, so it is tested first;
            // otherwise the entry would be counted as having acted.
            const QString notice =
                shown.Seen().filter(QStringLiteral("not available yet")).value(0);
            if (!notice.isEmpty())
                notAvailable << name + QStringLiteral(": ") + notice;
            else if (shown.Seen().isEmpty() && !changed && desktop.Opened.size() == opened)
                dead << name;
            else
                acted << name;
            Teardown(*form);
        }
        qInfo().noquote() << state << "acted:" << acted.join(QStringLiteral(", "));
        qInfo().noquote() << state << "disabled:" << disabled.join(QStringLiteral(", "));
        qInfo().noquote() << state
                          << "not available yet:" << notAvailable.join(QStringLiteral(", "));
        // Dead entries are gathered over the whole walk and fail only here, so one run names them
        // all.
        QVERIFY2(dead.isEmpty(), qPrintable(dead.join(QStringLiteral(", "))));
        // Copying objects comes with a module that is not built yet; nothing else may say so.
        for (const QString &entry : notAvailable)
            QVERIFY2(entry.contains(QLatin1String("Copying objects")), qPrintable(entry));
    }

private:
    // A window in the state; a view style is chosen so that the View entries all act.
    std::unique_ptr<TMainForm> Setup(const QString &State, const LiveSetting &PG)
    {
        // Called once for the names and again for every entry, so all it does has to be
        // repeatable. A null result means that some step failed, except for the state "drop",
        // which ends in null after removing the schema.
        QList<Profile> profiles;
        if (State.startsWith(QLatin1String("sqlite")) || State == "connections") {
            LiveSetting lite;
            lite.database = m_temp.file(QStringLiteral("walk.sqlite"));
            profiles << Profile{QStringLiteral("lite"), QStringLiteral("sqlite-3"), lite};
        } else {
            profiles << Profile{QStringLiteral("pg"), QStringLiteral("postgresql"), PG};
        }
        // Must come before the window is created: the connection used below is the window's first
        // top-level node, which stands for the single profile written here.
        writeProfiles(profiles);
        // Deletes from the end, so the remaining indexes stay valid. Bookmarks left by the
        // previous window would otherwise change the menu and its names.
        while (BookmarksConfig->GetCount() > 0)
            BookmarksConfig->DeleteBookmark(BookmarksConfig->GetCount() - 1);
        BookmarksConfig->SetCount(0);
        auto form = std::make_unique<TMainForm>();
        MainForm = form.get();
        form->show();
        form->SetIconStyle(1);
        if (State == "connections")
            return form;
        QTreeWidgetItem *connection = form->ObjectsTree->topLevelItem(0);
        form->SelectTreeNode(connection, true);
        // Acts on the node selected just before and connects it; the check below relies on the
        // connection being open when the call returns.
        form->ObjectsTreeDblClick();
        const TItemData *data = GetNodeData(connection);
        TMConnection *c = data ? data->Connection() : nullptr;
        if (!c || !c->Connected())
            return nullptr;
        QTreeWidgetItem *container = nullptr;
        if (State == "drop" || State == "postgresql") {
            if (State == "drop") {
                c->ExecuteSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_schema));
                return nullptr;
            }
            // IF NOT EXISTS is needed here and for the tables, because the same schema is set up
            // again for each entry walked.
            c->ExecuteSQL(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(m_schema));
            for (const char *table : {"walked", "spare"})
                c->ExecuteSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (id integer)")
                                  .arg(m_schema, QLatin1String(table)));
            // Child sees only nodes already in the tree, so each level is expanded before the next
            // is looked up: Databases, the database, Schemas, then the schema.
            QTreeWidgetItem *databases = Child(connection, QStringLiteral("Databases"));
            if (!form->ExpandNode(databases, false))
                return nullptr;
            QTreeWidgetItem *db = Child(databases, PG.database);
            if (!form->ExpandNode(db, false))
                return nullptr;
            QTreeWidgetItem *schemas = Child(db, QStringLiteral("Schemas"));
            if (!form->ExpandNode(schemas, false))
                return nullptr;
            container = Child(schemas, m_schema);
        } else {
            for (const char *table : {"walked", "spare"})
                c->ExecuteSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER)")
                                  .arg(QLatin1String(table)));
            // SQLite has no database and schema levels to pass through; "main" sits directly below
            // the connection.
            container = Child(connection, QStringLiteral("main"));
        }
        if (!container || !form->ExpandNode(container, false))
            return nullptr;
        QTreeWidgetItem *tables = Child(container, QStringLiteral("Tables"));
        if (!tables || !form->ExpandNode(tables, false))
            return nullptr;
        QTreeWidgetItem *table = Child(tables, QStringLiteral("walked"));
        if (!table)
            return nullptr;
        form->SelectTreeNode(table, true);
        // Switched off only after the tables have been created and the tree expanded, so this
        // preparation runs in the connection's initial mode.
        if (State == "sqlite manual")
            c->SetAutoCommit(false);
        form->SelectTreeNode(table, true);
        // A bookmark to open, a second page to go to and a search text.
        BookmarksConfig->WriteNode(0, table);
        BookmarksConfig->SetName(0, QStringLiteral("walked"));
        BookmarksConfig->SetCount(1);
        TMExtendedNotebook *pages = form->GetObjectsPageControl();
        // The list is shared by all windows of the run; clearing it makes the fingerprint count
        // start at zero for this one.
        PageCalls.clear();
        for (int i = 0; i < 2; ++i) {
            auto *page = new TestPage(pages);
            page->SetNode(table);
            page->SetParentNode(tables);
            page->Test()->Calls = &PageCalls;
            pages->addTab(page, QStringLiteral("page %1").arg(i));
        }
        // With the second of two pages current, there is another page to move to and one to close.
        pages->setCurrentIndex(1);
        form->SearchEdit->setText(QStringLiteral("walked"));
        // Another table copied before, for Paste.
        form->GetNodeClipboard()->SetNodes(c->DatabaseKind(),
                                           Child(tables, QStringLiteral("spare")),
                                           TNodeClipboard::OperationCopy);
        form->GetObjectsList()->setFocus();
        return form;
    }

    // Closes the connections while the window still exists and clears the global pointer before
    // the caller destroys the form. Nodes without data or a connection are passed over.
    static void Teardown(TMainForm &Form)
    {
        for (int i = 0; i < Form.ObjectsTree->topLevelItemCount(); ++i) {
            const TItemData *data = GetNodeData(Form.ObjectsTree->topLevelItem(i));
            if (TMConnection *c = data ? data->Connection() : nullptr)
                c->Disconnect();
        }
        MainForm = nullptr;
    }

    // One folder serves the whole test object, so walk.sqlite and its tables stay in place from
    // window to window.
    TempFolder m_temp;
    // Set only for the PostgreSQL row and emptied by its scope guard; the other rows leave it
    // empty.
    QString m_schema;
    std::unique_ptr<TestWindowSettings> m_settings;
};

QTEST_MAIN(TestMainFrmWalk)
#include "tst_mainfrmwalk.moc"
