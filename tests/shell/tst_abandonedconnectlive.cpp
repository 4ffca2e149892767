// A connect that the user leaves (OK pressed during a Test Connection, Cancel on a connect) goes
// on alone until the server answers or the attach times out. Meanwhile and afterwards the
// connections already open stay usable, and new ones open.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "../support/errorboxes.h"
#include "../support/settingsfiles.h"
#include "../support/silentserver.h"
#include "../support/testsupport.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "platform/dataset/field.h"
#include "shell/dialogs/firebirdconnectiondlg.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;

namespace
{
// The Firebird client's own wait for a server that accepts and never answers, and a margin.
constexpr int AbandonedAttachEndsMs = 15000 + 3000;
constexpr int UseEveryMs = 250;

// Presses Cancel on the connect progress box once it is there.
void cancelConnectSoon(int AfterMs)
{
    QTimer::singleShot(AfterMs, [] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *progress = top->findChild<QProgressDialog *>(QStringLiteral("ConnectProgress"));
            if (!progress && top->objectName() == QLatin1String("ConnectProgress"))
                progress = qobject_cast<QProgressDialog *>(top);
            if (progress) {
                emit progress->canceled();
                return;
            }
        }
    });
}

qint64 attachmentId(TMConnection &Connection)
{
    TMReadOnlyQuery query(&Connection);
    query.OpenSQL(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    return query.Fields()[0]->AsLargeInt();
}
} // namespace

class TestAbandonedConnectLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_settings = std::make_unique<TestWindowSettings>(); }
    void cleanup() { m_settings.reset(); }
    void openConnectionOutlivesAbandonedAttaches();

private:
    std::unique_ptr<TestWindowSettings> m_settings;
};

void TestAbandonedConnectLive::openConnectionOutlivesAbandonedAttaches()
{
    QUORNELL_REQUIRE_LIVE(live, Server::Firebird);
    SilentServer silent;
    QVERIFY(silent.Port() > 0);
    LiveSetting silentSetting = live;
    silentSetting.port = silent.Port();
    writeProfiles({{QStringLiteral("fb"), QStringLiteral("firebird"), live},
                   {QStringLiteral("silent"), QStringLiteral("firebird"), silentSetting}});
    TMainForm form;
    QTreeWidgetItem *fb = FindConnectionNode(QStringLiteral("fb"), form.ObjectsTree);
    QTreeWidgetItem *silentNode = FindConnectionNode(QStringLiteral("silent"), form.ObjectsTree);
    QVERIFY(fb && silentNode);
    QVERIFY(form.ExpandNode(fb, true));
    TMConnection *open = GetNodeData(fb)->Connection();
    QVERIFY(open->Connected());
    const qint64 id = attachmentId(*open);

    ErrorBoxes errors;
    // OK pressed while the dialog's Test Connection waits on the silent server.
    {
        TFirebirdConnectionDialog dialog;
        dialog.SetRemoteServer(true);
        dialog.SetHostName(silentSetting.host);
        dialog.SetPort(silentSetting.port);
        dialog.SetUserName(live.user);
        dialog.SetPassword(live.password);
        dialog.SetDatabase(live.database);
        dialog.IdleTimerTimer();
        dialog.show();
        QTimer::singleShot(500, &dialog, [&dialog] { dialog.OKBtn->click(); });
        dialog.TestConnectionBtn->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // Two connects of the silent profile, each cancelled.
    for (int i = 0; i < 2; ++i) {
        cancelConnectSoon(400);
        QVERIFY(!form.ExpandNode(silentNode, true));
    }
    QCOMPARE(errors.Texts, QStringList());

    // The open connection answers while the abandoned attaches wait and after they ended.
    // A count of uses, not a clock: a slow machine only waits longer than the client's wait.
    for (int waited = 0; waited < AbandonedAttachEndsMs; waited += UseEveryMs) {
        QCOMPARE(attachmentId(*open), id);
        QTest::qWait(UseEveryMs);
    }
    QVERIFY(open->Connected());
    QCOMPARE(attachmentId(*open), id);
    QTreeWidgetItem *tables = child(fb, QStringLiteral("Tables"));
    QVERIFY(tables);
    QVERIFY(form.ExpandNode(tables, true));
    QCOMPARE(errors.Texts, QStringList());

    // And a new attach of the same database opens.
    TMConnection second;
    configureLive(second, QStringLiteral("firebird"), live);
    second.SetConnectMethod(1);
    second.Connect();
    QVERIFY(attachmentId(second) != id);
    second.Disconnect();
}

QTEST_MAIN(TestAbandonedConnectLive)
#include "tst_abandonedconnectlive.moc"
