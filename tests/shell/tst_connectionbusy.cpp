// The main window while a data page's post waits on a table another session holds locked
// (PostgreSQL, MariaDB): every command that needs the page's connection answers at once, with
// one box naming the page, and changes nothing; pages of the connection are shown without a
// box; the post is stored once the lock goes. Also what a session says of its own auto-commit.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MStatusBar.h"
#include "controls/MTreeView.h"
#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "data/datasetfrm.h"
#include "platform/dataset/dataset.h"
#include "resources/uistrings.h"
#include "shell/commands/connectioncommands.h"
#include "shell/commands/listcommands.h"
#include "shell/dialogs/connectiondlg.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"
#include "shell/objectslistfrm.h"
#include "support/timing.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace
{
constexpr int AutoCommitPanel = 1;

// A window whose one profile is the row's server, two tables (1, one), (2, two) in a container
// of their own (a PostgreSQL schema, a MariaDB database), and a session of the test's own that
// made them and reads them back.
struct Window {
    TempFolder temp;
    Server server = Server::PostgreSQL;
    LiveSetting live;
    std::unique_ptr<TMConnection> check;
    std::unique_ptr<TMainForm> form;
    QString profile = QStringLiteral("busy");
    QString container; // schema or database
    QTreeWidgetItem *connectionNode = nullptr;
    QTreeWidgetItem *containerNode = nullptr;
    QString first = uniqueName(QStringLiteral("busy_a"));
    QString second = uniqueName(QStringLiteral("busy_b"));

    ~Window()
    {
        form.reset();
        if (check && !container.isEmpty())
            execQuietly(*check, server == Server::PostgreSQL
                                    ? QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(container)
                                    : QStringLiteral("DROP DATABASE `%1`").arg(container));
    }

    bool MySQL() const { return server == Server::MySQL; }
    QString Kind() const
    {
        return MySQL() ? QStringLiteral("mysql") : QStringLiteral("postgresql");
    }
    QString Qualified(const QString &Name) const
    {
        return MySQL() ? QStringLiteral("`%1`.%2").arg(container, Name)
                       : QStringLiteral("\"%1\".%2").arg(container, Name);
    }

    bool Open(Server Which, const LiveSetting &Live)
    {
        server = Which;
        live = Live;
        check = std::make_unique<TMConnection>();
        configureLive(*check, Kind(), live);
        check->Connect();
        container = uniqueName(QStringLiteral("busy"));
        check->ExecuteSQL((MySQL() ? QStringLiteral("CREATE DATABASE `%1`")
                                   : QStringLiteral("CREATE SCHEMA \"%1\""))
                              .arg(container));
        for (const QString &name : {first, second}) {
            check->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, "
                                             "name varchar(20))")
                                  .arg(Qualified(name)));
            check->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (1, 'one'), (2, 'two')")
                                  .arg(Qualified(name)));
        }
        writeProfiles({{profile, Kind(), live}});
        form = std::make_unique<TMainForm>();
        QTreeWidgetItem *node = connectionNode = FindConnectionNode(profile, form->ObjectsTree);
        if (!node || !form->ExpandNode(node, true))
            return false;
        const QStringList path = MySQL() ? QStringList{QStringLiteral("Databases"), container}
                                         : QStringList{QStringLiteral("Databases"), live.database,
                                                       QStringLiteral("Schemas"), container};
        for (const QString &name : path)
            if (!(node = child(node, name)) || !form->ExpandNode(node, false))
                return false;
        containerNode = node;
        return Tables() && form->ExpandNode(Tables(), false);
    }

    QTreeWidgetItem *Tables() const { return child(containerNode, QStringLiteral("Tables")); }
    TMConnection *Session() const { return GetNodeConnection(containerNode); }
    TMExtendedNotebook *Pages() const { return form->GetObjectsPageControl(); }

    TDataSetFrame *OpenData(const QString &Table)
    {
        TNodeTabSheet *page = form->OpenDataPage(child(Tables(), Table));
        return page ? qobject_cast<TDataSetFrame *>(page->Frame()) : nullptr;
    }

    QStringList Rows(const QString &Table)
    {
        return queryRows(
            *check, QStringLiteral("SELECT id, name FROM %1 ORDER BY id").arg(Qualified(Table)));
    }

    // Another session holds Table so that a write to it waits; Release lets it go.
    std::unique_ptr<TMConnection> Lock(const QString &Table)
    {
        auto locker = std::make_unique<TMConnection>();
        configureLive(*locker, Kind(), live);
        locker->Connect();
        if (MySQL()) {
            locker->ExecuteSQL(QStringLiteral("LOCK TABLES %1 WRITE").arg(Qualified(Table)));
        } else {
            locker->ExecuteSQL(QStringLiteral("BEGIN"));
            locker->ExecuteSQL(
                QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(Qualified(Table)));
        }
        return locker;
    }
    void Release(TMConnection &Locker)
    {
        execQuietly(Locker, MySQL() ? QStringLiteral("UNLOCK TABLES") : QStringLiteral("COMMIT"));
    }
};

void AddServers(const char *Column, const QStringList &Values)
{
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>(Column);
    for (const auto &[name, server] :
         {std::pair{"pg", Server::PostgreSQL}, std::pair{"mariadb", Server::MySQL}})
        for (const QString &value : Values)
            QTest::addRow("%s, %s", name, qPrintable(value)) << int(server) << value;
}
} // namespace

class TestConnectionBusy : public WindowSettingsTest
{
    Q_OBJECT
private Q_SLOTS:
    void commandsDuringWaitingPost_data();
    void commandsDuringWaitingPost();
    void sessionAutoCommitShown_data();
    void sessionAutoCommitShown();

};

void TestConnectionBusy::commandsDuringWaitingPost_data()
{
    AddServers("command", {QStringLiteral("profile, auto commit off"),
                           QStringLiteral("profile unchanged"), QStringLiteral("auto commit off"),
                           QStringLiteral("disconnect"), QStringLiteral("design"),
                           QStringLiteral("refresh"), QStringLiteral("switch pages")});
}

// A data page's post waits on a locked table. Meanwhile each command that needs the page's
// connection comes back at once with one box naming the page and leaves the connection, its
// profile and the tree as they were; showing the connection's other pages and the list asks
// nothing. A refused refresh is told once, not again at every later status change. Once the
// lock goes the row is stored, once.
void TestConnectionBusy::commandsDuringWaitingPost()
{
    QFETCH(int, server);
    QFETCH(QString, command);
    QUORNELL_REQUIRE_LIVE(live, Server(server));
    Window w;
    QVERIFY(w.Open(Server(server), live));
    // Should the window wait after all, the post gives up instead of the test hanging.
    w.Session()->ExecuteSQL(w.MySQL() ? QStringLiteral("SET SESSION lock_wait_timeout = 20")
                                      : QStringLiteral("SET lock_timeout = '20s'"));
    TDataSetFrame *other = w.OpenData(w.second);
    TDataSetFrame *frame = w.OpenData(w.first);
    QVERIFY(other && frame);
    QWidget *otherPage = other->parentWidget();
    QWidget *page = frame->parentWidget();
    QCOMPARE(w.Pages()->currentWidget(), page);
    const int pageCount = w.Pages()->count();
    frame->EditRecordBtnClick();
    frame->GetDataSet()->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("mine"));
    QTreeWidgetItem *tables = w.Tables();
    QTreeWidgetItem *firstNode = child(tables, w.first);
    QVERIFY(firstNode);
    w.form->ShowFolder(tables, true);

    std::unique_ptr<TMConnection> locker = w.Lock(w.first);
    struct {
        bool Tried = false;
        int Ticks = 0;
        qint64 Elapsed = -1;
        QStringList Boxes;
        bool Refused = false;
        bool DialogLeft = false;
        bool Connected = false;
        bool Loaded = false;
        int OtherRows = 0;
        int Listed = 0;
    } seen;
    // Any box is answered; the post itself shows none.
    MessageBoxes boxes(QMessageBox::Ok);
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        if (seen.Tried || !w.Session()->SessionInUse() || ++seen.Ticks < 5)
            return;
        seen.Tried = true;
        const qsizetype before = boxes.Texts.size();
        QElapsedTimer timer;
        timer.start();
        if (command.startsWith(u"profile")) {
            ModalAnswer<TConnectionDialog> answer([&](TConnectionDialog *Dialog) {
                if (command.contains(u"off"))
                    Dialog->SetAutoCommit(false);
                Dialog->IdleTimerTimer();
                Dialog->OKBtn->click();
                // Refused: the dialog stays with what was typed; the user cancels.
                seen.DialogLeft = Dialog->isVisible();
                if (seen.DialogLeft)
                    Dialog->CancelBtn->click();
            });
            EditConnectionProfile(w.form.get(), w.connectionNode);
            seen.Refused = answer.Shown == 1 && seen.DialogLeft;
        } else if (command == u"auto commit off") {
            seen.Refused = !SetConnectionsAutoCommit(w.form.get(), {w.connectionNode}, false);
        } else if (command == u"disconnect") {
            seen.Refused = !CloseConnection(w.form.get(), w.connectionNode);
        } else if (command == u"design") {
            seen.Refused = !w.form->OpenObjectPage(tables, firstNode, QString(), 0);
        } else if (command == u"refresh") {
            w.form->RefreshNode(tables, QString());
            seen.Refused = true;
        }
        seen.Elapsed = timer.elapsed();
        // What the user does next: the connection's other page, the list, back to the waiting
        // page; each asks for a status.
        w.Pages()->setCurrentWidget(otherPage);
        seen.OtherRows = int(other->GetDataSet()->RecordCount());
        w.form->RightPanelFrame->ShowListTab();
        seen.Listed = w.form->GetObjectsList()->topLevelItemCount();
        w.Pages()->setCurrentWidget(page);
        w.Pages()->setCurrentWidget(otherPage);
        w.Pages()->setCurrentWidget(page);
        seen.Boxes = boxes.Texts.mid(before);
        seen.Connected = w.Session()->Connected();
        seen.Loaded = IsNodeLoaded(tables);
        w.Release(*locker);
    });
    ticker.start(20);
    frame->PostRecordBtnClick();
    ticker.stop();
    if (!seen.Tried)
        w.Release(*locker);
    QVERIFY(seen.Tried);
    QCOMPARE(boxes.Texts.size(), seen.Boxes.size());
    QVERIFY2(prompt(seen.Elapsed), qPrintable(QString::number(seen.Elapsed)));
    const bool refusal = command != u"switch pages";
    QCOMPARE(seen.Boxes.size(), refusal ? 1 : 0);
    if (refusal) {
        QVERIFY(seen.Refused);
        // Disconnect asks the pages first: the waiting page says it is still writing.
        if (command == u"disconnect")
            QCOMPARE(seen.Boxes[0], UIStrings::PageStillWorking(page->windowTitle()));
        else
            QCOMPARE(seen.Boxes[0], UIStrings::ConnectionBusy(frame->ObjectName));
    }
    QVERIFY(seen.Connected);
    QVERIFY(seen.Loaded);
    QCOMPARE(seen.OtherRows, 2);
    QCOMPARE(seen.Listed, 2);
    QCOMPARE(w.Pages()->count(), pageCount);
    // Nothing of the profile reached the sessions or the file.
    QVERIFY(w.Session()->AutoCommit());
    QVERIFY(GetNodeData(w.connectionNode)->Connection()->AutoCommit());
    const TConnectionConfig profiles;
    QVERIFY(profiles.GetAutoCommit(profiles.IndexOfName(w.profile)));
    // The post went on once the lock was gone: stored once, the page out of edit.
    QCOMPARE(w.Rows(w.first), (QStringList{QStringLiteral("1|mine"), QStringLiteral("2|two")}));
    QVERIFY(!frame->WritingRecord());
    QVERIFY(IsNodeLoaded(tables));
}

void TestConnectionBusy::sessionAutoCommitShown_data()
{
    QTest::addColumn<int>("server");
    QTest::newRow("mariadb") << int(Server::MySQL);
}

// SET autocommit in SQL changes the session's mode behind the profile's setting: the status bar
// tells the session's, and Commit reaches the session.
void TestConnectionBusy::sessionAutoCommitShown()
{
    QFETCH(int, server);
    QUORNELL_REQUIRE_LIVE(live, Server(server));
    Window w;
    QVERIFY(w.Open(Server(server), live));
    TMainForm &form = *w.form;
    form.ShowFolder(w.Tables(), true);
    form.SelectTreeNode(w.Tables(), false);
    form.SetAutoCommitPanel(w.Tables());
    QVERIFY2(form.MainStatusBar->PanelText(AutoCommitPanel).endsWith(UIStrings::OnWord()),
             qPrintable(form.MainStatusBar->PanelText(AutoCommitPanel)));
    QVERIFY(!form.CommitButton->isEnabled());

    w.Session()->ExecuteSQL(QStringLiteral("SET autocommit = 0"));
    w.Session()->ExecuteSQL(
        QStringLiteral("UPDATE %1 SET name = 'held' WHERE id = 1").arg(w.Qualified(w.first)));
    form.SetAutoCommitPanel(w.Tables());
    QVERIFY2(form.MainStatusBar->PanelText(AutoCommitPanel).endsWith(UIStrings::OffWord()),
             qPrintable(form.MainStatusBar->PanelText(AutoCommitPanel)));
    QVERIFY(form.CommitButton->isEnabled());
    // Not committed yet: the other session still reads the old row.
    QCOMPARE(w.Rows(w.first).value(0), QStringLiteral("1|one"));
    form.CommitButton->click();
    QCOMPARE(w.Rows(w.first).value(0), QStringLiteral("1|held"));

    w.Session()->ExecuteSQL(QStringLiteral("SET autocommit = 1"));
    form.SetAutoCommitPanel(w.Tables());
    QVERIFY(form.MainStatusBar->PanelText(AutoCommitPanel).endsWith(UIStrings::OnWord()));
    QVERIFY(!form.CommitButton->isEnabled());
}

QTEST_MAIN(TestConnectionBusy)
#include "tst_connectionbusy.moc"
