// The window never waits on the network: a 10 ms timer on the main event loop (the probe) runs
// through each action against the real main window, and the longest gap between its ticks is
// the longest the window was blocked. Actions: connecting to a server that accepts and never
// answers, then Cancel; opening a designer and a data page while a 30 s query holds their
// connection; expanding a folder of many tables; opening the last page of a table of many rows.
// Each line ends in ratio = longest block / 100 ms (1.0 or less: the window stayed usable).
//
//   scripts/bench stalls [--tables=15000] [--rows=10000000] [--shots=DIR]
#include "benchsupport.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "core/querythread.h"
#include "data/datasetfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"
#include "support/silentserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{
using Bench::ReadSetting;
using Bench::RunPsql;
using Bench::Setting;

constexpr double UsableMs = 100.0;
constexpr int SettleMs = 300;

// The longest gap between ticks of a 10 ms main-loop timer while Action runs and while the
// event loop then settles, in ms; Seconds receives the action's own time.
double LongestBlock(const std::function<void()> &Action, double *Seconds = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    probe.start(10);
    Action();
    const qint64 end = clock.nsecsElapsed();
    if (Seconds)
        *Seconds = end / 1e9;
    // What the action left to the event loop (layouts, paints, queued work) blocks the window
    // as much as the action itself: the probe runs on until the loop has had time to settle.
    QEventLoop settle;
    QTimer::singleShot(SettleMs, &settle, &QEventLoop::quit);
    settle.exec();
    longest = qMax(longest, clock.nsecsElapsed() - last);
    return longest / 1e6;
}

void PrintLine(const QString &Action, double BlockMs, const QString &Extra = QString())
{
    printf("stalls %s longest_block_ms=%.1f%s ratio=%.2f\n", qPrintable(Action), BlockMs,
           qPrintable(Extra.isEmpty() ? QString() : u' ' + Extra), BlockMs / UsableMs);
    fflush(stdout);
}

// Answers every message box that shows (the busy warnings) after a moment, as a user would.
class BoxCloser
{
public:
    BoxCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                Texts << box->text();
                box->accept();
            }
        });
        m_timer.start(200);
    }
    QStringList Texts;

private:
    QTimer m_timer;
};

void WriteProfiles(const Setting &s, int SilentPort)
{
    TConnectionConfig config;
    const QList<QPair<QString, QString>> silent{
        {QStringLiteral("silent-postgresql"), QStringLiteral("postgresql")},
        {QStringLiteral("silent-mysql"), QStringLiteral("mysql")},
        {QStringLiteral("silent-firebird"), QStringLiteral("firebird")}};
    config.SetCount(int(silent.size()) + 1);
    config.SetName(0, QStringLiteral("pg"));
    config.SetProtocol(0, QStringLiteral("postgresql"));
    config.SetHostName(0, s.host);
    config.SetPort(0, s.port);
    config.SetUser(0, s.user);
    config.SetDatabase(0, s.database);
    config.SetSavePassword(0, true);
    config.SetPassword(0, s.password);
    for (int i = 0; i < silent.size(); ++i) {
        const int at = i + 1;
        config.SetName(at, silent[i].first);
        config.SetProtocol(at, silent[i].second);
        config.SetHostName(at, QStringLiteral("127.0.0.1"));
        config.SetPort(at, SilentPort);
        config.SetUser(at, QStringLiteral("nobody"));
        config.SetDatabase(at, silent[i].second == u"firebird" ? QStringLiteral("/tmp/none.fdb")
                                                               : QStringLiteral("none"));
        config.SetSavePassword(at, true);
        config.SetPassword(at, QStringLiteral("none"));
        if (silent[i].second == u"firebird")
            config.SetConnectMethodIndex(at, 1);
    }
}

// With --shots=DIR, pictures of the window at the moments that matter go there.
QString ShotsFolder;

void Shot(QWidget *Window, const QString &Name)
{
    if (!ShotsFolder.isEmpty() && Window)
        Window->grab().save(ShotsFolder + u'/' + Name + QStringLiteral(".png"));
}

// Connects to the silent server and presses Cancel after a second.
void ConnectAndCancel(TMainForm &Form, const QString &Profile)
{
    QTreeWidgetItem *node = FindConnectionNode(Profile, Form.ObjectsTree);
    QElapsedTimer sinceCancel;
    QTimer::singleShot(1000, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *progress =
                    top->findChild<QProgressDialog *>(QStringLiteral("ConnectProgress"))) {
                Shot(Form.window(), QStringLiteral("connect-%1").arg(Profile));
                Shot(progress, QStringLiteral("connect-%1-progress").arg(Profile));
                sinceCancel.start();
                if (auto *button = progress->findChild<QPushButton *>())
                    button->click();
                return;
            }
    });
    double seconds = 0;
    qint64 cancelToReturn = -1;
    const double block = LongestBlock(
        [&] {
            Form.ExpandNode(node, true);
            if (sinceCancel.isValid())
                cancelToReturn = sinceCancel.elapsed();
        },
        &seconds);
    PrintLine(QStringLiteral("connect-silent-then-cancel %1").arg(Profile.mid(7)), block,
              QStringLiteral("cancel_to_return_ms=%1").arg(cancelToReturn));
}

QTreeWidgetItem *OpenPath(TMainForm &Form, QTreeWidgetItem *Node, const QStringList &Names)
{
    for (const QString &name : Names) {
        Node = Form.ObjectsTree->FindChildByText(Node, name);
        if (!Node || !Form.ExpandNode(Node, false))
            return nullptr;
    }
    return Node;
}

// Closes every page but the objects list.
void ClosePages(TMainForm &Form)
{
    TMExtendedNotebook *pages = Form.GetObjectsPageControl();
    while (pages->count() > 1)
        if (auto *page = qobject_cast<TNodeTabSheet *>(pages->widget(pages->count() - 1)))
            page->ClosePage(true);
        else
            break;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("--shots=")))
            ShotsFolder = a.mid(8);
    const int tables = int(Bench::NumberArgument(args, QStringLiteral("tables"), 15000));
    const qint64 rows = qint64(Bench::NumberArgument(args, QStringLiteral("rows"), 10000000));
    const Setting s = ReadSetting("QUORNELL_TEST_PG");
    if (s.host.isEmpty()) {
        fprintf(stderr, "QUORNELL_TEST_PG is not set\n");
        return 1;
    }
    TestSupport::SilentServer silent;
    if (silent.Port() <= 0) {
        fprintf(stderr, "no listening socket\n");
        return 1;
    }
    CreateAppConfig();
    WriteProfiles(s, silent.Port());
    const QString schema =
        QStringLiteral("bench_stalls_%1").arg(QCoreApplication::applicationPid());
    int status = 0;
    {
        auto form = std::make_unique<TMainForm>();
        form->show();
        TMainForm &f = *form;
        // The window's first paint (some 60-90 ms of a loaded machine) belongs to the start,
        // not to the first action measured.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        for (const char *profile : {"silent-postgresql", "silent-mysql", "silent-firebird"})
            ConnectAndCancel(f, QString::fromLatin1(profile));

        QTreeWidgetItem *pg = FindConnectionNode(QStringLiteral("pg"), f.ObjectsTree);
        if (!f.ExpandNode(pg, false))
            return 1;
        TMConnection *main = GetNodeData(pg)->Connection();
        // Runs the statement (%1 the schema, %s the table's number) for every table of the
        // folder, in batches: one transaction holds a lock per table.
        const auto forEachTable = [&](const QString &Statement) {
            for (int first = 1; first <= tables; first += 1000)
                main->ExecuteSQL(QStringLiteral("DO $$ BEGIN FOR i IN %1..%2 LOOP EXECUTE "
                                                "format('%3', i); END LOOP; END $$")
                                     .arg(first)
                                     .arg(qMin(tables, first + 999))
                                     .arg(Statement.arg(schema)));
        };
        main->ExecuteSQL(QStringLiteral("CREATE SCHEMA %1").arg(schema));
        try {
            // The large table: once, in the bench's own schema.
            main->ExecuteSQL(QStringLiteral("CREATE TABLE %1.big AS SELECT g AS id, md5(g::text) "
                                            "AS v FROM generate_series(1, %2) g")
                                 .arg(schema)
                                 .arg(rows));
            main->ExecuteSQL(QStringLiteral("ALTER TABLE %1.big ADD PRIMARY KEY (id)").arg(schema));
            main->ExecuteSQL(QStringLiteral("ANALYZE %1.big").arg(schema));
            QTreeWidgetItem *container = OpenPath(
                f, pg,
                {QStringLiteral("Databases"), s.database, QStringLiteral("Schemas"), schema});
            QTreeWidgetItem *tablesFolder =
                container ? f.ObjectsTree->FindChildByText(container, QStringLiteral("Tables"))
                          : nullptr;
            if (!tablesFolder || !f.ExpandNode(tablesFolder, false))
                throw std::runtime_error("no Tables folder");
            QTreeWidgetItem *big =
                f.ObjectsTree->FindChildByText(tablesFolder, QStringLiteral("big"));
            TMConnection *session = GetNodeConnection(tablesFolder);

            // A 30 s query holds the connection the pages would use.
            {
                auto *thread = new TQueryThread;
                bool started = false;
                thread->OnStart = [&started](TQueryThread *) { started = true; };
                thread->SetConnection(session);
                thread->SetSQL(QStringLiteral("SELECT pg_sleep(30)"));
                session->SetBusyOwner(QStringLiteral("longquery (pg)"));
                thread->start();
                QElapsedTimer wait;
                wait.start();
                while (!started && wait.elapsed() < 5000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(300);
                BoxCloser boxes;
                PrintLine(QStringLiteral("open-designer-while-busy"),
                          LongestBlock([&] { f.OpenObjectPage(tablesFolder, big, QString(), 0); }));
                QTimer::singleShot(100, [&] {
                    Shot(QApplication::activeModalWidget(), QStringLiteral("busy-box"));
                });
                PrintLine(QStringLiteral("open-data-page-while-busy"),
                          LongestBlock([&] { f.OpenDataPage(big); }));
                thread->Terminate();
                session->CancelRunning();
                thread->TerminateAndWait();
                session->SetBusyOwner(QString());
                ClosePages(f);
            }

            // The last page of the large table.
            {
                double seconds = 0;
                TNodeTabSheet *page = nullptr;
                const double open = LongestBlock([&] { page = f.OpenDataPage(big); }, &seconds);
                PrintLine(QStringLiteral("open-data-page rows=%1").arg(rows), open,
                          QStringLiteral("seconds=%1").arg(seconds, 0, 'f', 3));
                auto *frame = page ? dynamic_cast<TDataSetFrame *>(page->Frame()) : nullptr;
                if (!frame)
                    throw std::runtime_error("no data page");
                const double last = LongestBlock([&] { frame->LastPageBtnClick(); }, &seconds);
                Shot(&f, QStringLiteral("data-page-last-page"));
                PrintLine(QStringLiteral("data-page-last-page rows=%1").arg(rows), last,
                          QStringLiteral("seconds=%1 first_row=%2")
                              .arg(seconds, 0, 'f', 3)
                              .arg(frame->GetDataSet() && frame->GetDataSet()->Active()
                                       ? frame->GetDataSet()->Fields()[0]->AsString()
                                       : QStringLiteral("?")));
                ClosePages(f);
            }

            // A folder of many tables.
            QSet<QString> keptNames;
            for (int i = 0; i < tablesFolder->childCount(); ++i)
                keptNames.insert(tablesFolder->child(i)->text(0));
            forEachTable(QStringLiteral("CREATE TABLE %1.t%s (id integer)"));
            auto query = CreateQuery(session);
            query->ListTables(schema);
            const QString sql = query->SQLText();
            query->Close();
            // The server's caches warmed once for both sides: the tables were just made.
            RunPsql(s, sql);
            // Both sides get the best of three runs, taken in turn, since the server's own time
            // varies from run to run; the block is the longest of all three.
            double block = 0, seconds = -1, peer = -1;
            for (int run = 0; run < 3; ++run) {
                // Back to the folder as it was before its tables were made: a first fill.
                for (int i = tablesFolder->childCount() - 1; i >= 0; --i)
                    if (!keptNames.contains(tablesFolder->child(i)->text(0)))
                        f.DeleteNode(tablesFolder->child(i));
                SetNodeLoaded(tablesFolder, false);
                f.ObjectsTree->collapseItem(tablesFolder);
                QCoreApplication::processEvents();
                double ours = 0;
                block = std::max(block, LongestBlock(
                                            [&] {
                                                f.ExpandNode(tablesFolder, true);
                                                f.ShowFolder(tablesFolder, true);
                                            },
                                            &ours));
                if (seconds < 0 || ours < seconds)
                    seconds = ours;
                const double p = RunPsql(s, sql);
                if (p >= 0 && (peer < 0 || p < peer))
                    peer = p;
            }
            Shot(&f, QStringLiteral("expand-folder"));
            PrintLine(QStringLiteral("expand-folder tables=%1").arg(tablesFolder->childCount()),
                      block,
                      QStringLiteral("seconds=%1 listing_seconds=%2 shown_over_listing=%3")
                          .arg(seconds, 0, 'f', 3)
                          .arg(peer, 0, 'f', 3)
                          .arg(peer > 0 ? seconds / peer : 0.0, 0, 'f', 2));
        } catch (const std::exception &E) {
            fprintf(stderr, "%s\n", E.what());
            status = 1;
        }
        try {
            forEachTable(QStringLiteral("DROP TABLE IF EXISTS %1.t%s"));
            main->ExecuteSQL(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        } catch (...) {
        }
    }
    ReleaseAppConfig();
    return status;
}
