// A session the server ended is opened again before the window uses it: opening a page,
// listing a folder, copying. That connect waits on the network while the window takes the
// user's input, so what the user does meanwhile (deleting the profile, closing the connection,
// refreshing the folders above) must not pull away the tree nodes, and the connections they
// hold, that the action goes on with afterwards.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "../support/errorboxes.h"
#include "../support/liveconnection.h"
#include "../support/settingsfiles.h"
#include "../support/slowforwarder.h"
#include "../support/testsupport.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "data/copyobjectsdlg.h"
#include "platform/access/sessioncheck.h"
#include "resources/uistrings.h"
#include "shell/commands/connectioncommands.h"
#include "shell/commands/copycommands.h"
#include "shell/commands/objectcommands.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"

#include <QPushButton>
#include <QtTest>
#include <chrono>
#include <memory>

using namespace TestSupport;
using namespace std::chrono_literals;

namespace
{

// A window whose profile reaches PostgreSQL through a forwarder that can be made slow, and a
// database of the test's own (table public.t, schema copies) open in its tree.
struct SlowWindow {
    LiveSetting live;
    TMConnection admin;
    QString database;
    std::unique_ptr<SlowForwarder> forwarder;
    std::unique_ptr<TMainForm> form;

    ~SlowWindow()
    {
        form.reset();
        forwarder.reset();
        if (!database.isEmpty())
            execQuietly(admin, QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(database));
    }

    bool Open(const LiveSetting &Live)
    {
        live = Live;
        configureLive(admin, QStringLiteral("postgresql"), live);
        admin.Connect();
        database = uniqueName(QStringLiteral("reconnect"));
        admin.ExecuteSQL(QStringLiteral("CREATE DATABASE \"%1\"").arg(database));
        {
            LiveSetting own = live;
            own.database = database;
            TMConnection setup;
            configureLive(setup, QStringLiteral("postgresql"), own);
            setup.Connect();
            setup.ExecuteSQL(QStringLiteral("CREATE TABLE t (id integer PRIMARY KEY)"));
            setup.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (1), (2)"));
            setup.ExecuteSQL(QStringLiteral("CREATE SCHEMA copies"));
        }
        forwarder = std::make_unique<SlowForwarder>(live.port);
        LiveSetting through = live;
        through.host = QStringLiteral("127.0.0.1");
        through.port = forwarder->Port();
        writeProfiles({{QStringLiteral("pg"), QStringLiteral("postgresql"), through}});
        form = std::make_unique<TMainForm>();
        QStringList path;
        for (const QStringList &folder :
             {Tables(QStringLiteral("public")), Tables(QStringLiteral("copies"))}) {
            for (int i = 0; i <= folder.size(); ++i) {
                QTreeWidgetItem *node = Node(folder.mid(0, i));
                if (!node || (!IsNodeLoaded(node) && !form->ExpandNode(node, false)))
                    return false;
            }
        }
        return forwarder->Port() > 0;
    }

    // The node at Path below the profile's node, looked up afresh: none once it is gone.
    QTreeWidgetItem *Node(const QStringList &Path) const
    {
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("pg"), form->ObjectsTree);
        for (const QString &name : Path)
            if (!node || !(node = child(node, name)))
                return nullptr;
        return node;
    }
    QStringList Tables(const QString &Schema) const
    {
        return {QStringLiteral("Databases"), database, QStringLiteral("Schemas"), Schema,
                QStringLiteral("Tables")};
    }
    QStringList Table() const { return Tables(QStringLiteral("public")) << QStringLiteral("t"); }
    TMConnection *DatabaseConnection() const
    {
        return GetNodeConnection(Node({QStringLiteral("Databases"), database}));
    }

    // The server ends the database's session; true once the window's side can tell.
    bool EndDatabaseSession()
    {
        TMConnection *own = DatabaseConnection();
        admin.ExecuteSQL(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(sessionId(*own)));
        return QTest::qWaitFor(
            [own] { return Access::CheckSession(*own->Driver()) == Access::SessionState::Lost; });
    }
};

} // namespace

class TestReconnectWait : public WindowSettingsTest
{
    Q_OBJECT
private Q_SLOTS:
    void userActsWhileSessionReopens_data();
    void userActsWhileSessionReopens();
};

void TestReconnectWait::userActsWhileSessionReopens_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("meanwhile");
    // The node the refusal names: the first one the action holds.
    QTest::addColumn<QString>("held");
    const QList<std::pair<QString, QString>> actions{
        {QStringLiteral("data page"), QStringLiteral("t")},
        {QStringLiteral("designer"), QStringLiteral("Tables")},
        {QStringLiteral("folder"), QStringLiteral("Views")},
        {QStringLiteral("copy"), QStringLiteral("t")}};
    for (const auto &[action, held] : actions)
        for (const QString &meanwhile :
             {QStringLiteral("delete profile"), QStringLiteral("close connection"),
              QStringLiteral("refresh databases")})
            QTest::addRow("%s, %s", qPrintable(action), qPrintable(meanwhile))
                << action << meanwhile << held;
}

// The server ended the database's session; the action opens it again through a listener slow
// to pass the connect on. While it waits, deleting the profile and closing the connection are
// refused with the usual message, and a refresh that no longer lists the database (made a
// template meanwhile) keeps its node. Then the action ends as it would have, on the same
// nodes.
void TestReconnectWait::userActsWhileSessionReopens()
{
    QFETCH(QString, action);
    QFETCH(QString, meanwhile);
    QFETCH(QString, held);
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    SlowWindow w;
    QVERIFY(w.Open(live));
    TMainForm &form = *w.form;
    QVERIFY(w.EndDatabaseSession());
    w.forwarder->SetDelay(1500ms);

    bool ran = false;
    bool refused = false;
    QStringList databasesThen;
    QTimer::singleShot(400, [&] {
        ran = true;
        QTreeWidgetItem *profile = w.Node({});
        if (meanwhile == u"delete profile") {
            refused = !DropObjects(&form, {profile});
        } else if (meanwhile == u"close connection") {
            refused = !CloseConnection(&form, profile);
        } else {
            const QString name = QStringLiteral("\"%1\"").arg(w.database);
            w.admin.ExecuteSQL(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(name));
            form.RefreshNode(w.Node({QStringLiteral("Databases")}), QString());
            w.admin.ExecuteSQL(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE false").arg(name));
            databasesThen = childTexts(w.Node({QStringLiteral("Databases")}));
        }
        w.forwarder->SetDelay(0ms);
    });
    // The copy dialog keeps the reconnect's note for the user to read: closed once done.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
        auto *dialog = qobject_cast<TCopyObjectsDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->StopBtn->text() == UIStrings::CopyClose())
            dialog->StopBtn->click();
    });
    closer.start(20);
    ErrorBoxes boxes;

    bool done = false;
    if (action == u"data page") {
        done = form.OpenDataPage(w.Node(w.Table())) != nullptr;
    } else if (action == u"designer") {
        QTreeWidgetItem *tables = w.Node(w.Tables(QStringLiteral("public")));
        done = form.OpenObjectPage(tables, child(tables, QStringLiteral("t")), QString(), 0) !=
               nullptr;
    } else if (action == u"folder") {
        const QStringList views = w.Tables(QStringLiteral("public")).mid(0, 4)
                                  << QStringLiteral("Views");
        done = form.ExpandNode(w.Node(views), false) && IsNodeLoaded(w.Node(views));
    } else {
        CopyObjects(&form, {w.Node(w.Table())}, w.Node(w.Tables(QStringLiteral("copies"))));
        done = child(w.Node(w.Tables(QStringLiteral("copies"))), QStringLiteral("t")) != nullptr;
    }
    QVERIFY(ran);
    QVERIFY(done);
    QVERIFY(w.Node(w.Table()));
    QVERIFY(w.DatabaseConnection()->Connected());
    if (meanwhile == u"refresh databases") {
        QVERIFY(!refused);
        QVERIFY(databasesThen.contains(w.database));
        QCOMPARE(boxes.Texts, QStringList());
    } else {
        QVERIFY(refused);
        QCOMPARE(boxes.Texts, QStringList{UIStrings::NodeStillLoading(held)});
    }
    QCOMPARE(form.GetObjectsPageControl()->count(),
             action == u"data page" || action == u"designer" ? 2 : 1);
}

QTEST_MAIN(TestReconnectWait)
#include "tst_reconnectwait.moc"
