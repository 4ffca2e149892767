// Opens a PostgreSQL Tables folder of many tables and a Functions folder of many functions in
// the object tree (listing, nodes, rows and the objects list) and refreshes each, against psql
// running the same listing to /dev/null.
#include "benchsupport.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{
using Bench::ReadSetting;
using Bench::RunPsql;
using Bench::Setting;

// Gives the wall-clock seconds of one call on a monotonic timer, waits for the server included. An
// exception from work passes straight through and no time is returned.
double Seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication is constructed, since Qt loads its platform plugin then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // On Linux, Qt's data locations follow this variable, so they point into a directory that is
    // deleted when home goes out of scope.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    int tables = 10000;
    int functions = 2000;
    for (const QString &a : app.arguments().mid(1)) {
        // The offsets are the prefix lengths, 9 and 12 characters, so "--tables=500" gives 500.
        // Text that is no number gives 0, and the matching creation loop below then runs no batch.
        if (a.startsWith(QLatin1String("--tables=")))
            tables = a.mid(9).toInt();
        else if (a.startsWith(QLatin1String("--functions=")))
            functions = a.mid(12).toInt();
    }
    const Setting s = ReadSetting("QUORNELL_TEST_PG");
    if (s.host.isEmpty()) {
        fprintf(stderr, "QUORNELL_TEST_PG is not set\n");
        return 1;
    }
    CreateAppConfig();
    {
        // The entry has to be stored before the form is built, because the form's tree is searched
        // for "pg" right afterwards.
        TConnectionConfig config;
        config.SetCount(1);
        config.SetName(0, QStringLiteral("pg"));
        config.SetProtocol(0, QStringLiteral("postgresql"));
        config.SetHostName(0, s.host);
        config.SetPort(0, s.port);
        config.SetUser(0, s.user);
        config.SetDatabase(0, s.database);
        config.SetSavePassword(0, true);
        config.SetPassword(0, s.password);
    }
    // The process id keeps runs on the same server apart. Process 4711 gets bench_tree_4711, a
    // name that needs no quoting in SQL.
    const QString schema = QStringLiteral("bench_tree_%1").arg(QCoreApplication::applicationPid());
    int status = 0;
    {
        // The form lives in this block so that it is destroyed before ReleaseAppConfig.
        auto form = std::make_unique<TMainForm>();
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("pg"), form->ObjectsTree);
        if (!form->ExpandNode(node, false))
            return 1;
        TMConnection *connection = GetNodeData(node)->Connection();
        connection->ExecuteSQL(QStringLiteral("CREATE SCHEMA %1").arg(schema));
        // In batches: one transaction holds a lock per new table.
        for (int first = 1; first <= tables; first += 500)
            connection->ExecuteSQL(
                QStringLiteral("DO $$ BEGIN FOR i IN %1..%2 LOOP EXECUTE format('CREATE TABLE "
                               "%3.t%s (id integer primary key, v text)', i); END LOOP; END $$")
                    .arg(first)
                    .arg(qMin(tables, first + 499))
                    .arg(schema));
        // With 2000 functions first is 1, 501, 1001 and 1501, and qMin ends the last batch at
        // 2000. QString fills %1 to %3, while %s is left for format on the server; the doubled
        // quotes arrive there as AS 'SELECT 1'.
        for (int first = 1; first <= functions; first += 500)
            connection->ExecuteSQL(
                QStringLiteral("DO $$ BEGIN FOR i IN %1..%2 LOOP EXECUTE format('CREATE FUNCTION "
                               "%3.f%s(a integer, b text) RETURNS integer LANGUAGE sql AS "
                               "''SELECT 1''', i); END LOOP; END $$")
                    .arg(first)
                    .arg(qMin(functions, first + 499))
                    .arg(schema));
        QTreeWidgetItem *folder = node;
        for (const QString &name :
             {QStringLiteral("Databases"), s.database, QStringLiteral("Schemas"), schema}) {
            folder = form->ObjectsTree->FindChildByText(folder, name);
            if (!folder || !form->ExpandNode(folder, false)) {
                // Not a return: the schema already exists, and the drop below still has to run.
                // folder may be null now, so measure is called only while status is 0.
                status = 1;
                break;
            }
        }
        // Opens and refreshes one folder of the schema; its listing is what psql runs.
        const auto measure = [&](const QString &caption, const char *what,
                                 const std::function<void(TBaseQuery &)> &listing) {
            QTreeWidgetItem *item = form->ObjectsTree->FindChildByText(folder, caption);
            if (!item)
                return false;
            // This query only supplies the SQL text for psql; it is closed before anything is
            // timed.
            auto query = CreateQuery(GetNodeConnection(item));
            listing(*query);
            const QString sql = query->SQLText();
            query->Close();
            // The server's caches warmed once for both sides: the tables were just made.
            RunPsql(s, sql);
            const double open = Seconds([&] {
                form->ExpandNode(item, false);
                form->ShowFolder(item, true);
            });
            // Read after opening, so both printed lines show the children the tree holds, not the
            // number asked for.
            const int count = item->childCount();
            const double refresh = Seconds([&] { form->RefreshNode(item, QString()); });
            // The faster of two good runs counts: 0.140 and 0.120 give 0.120, and ours=0.180 is
            // then a ratio of 1.50. When both fail, peer stays -1 and the ratio prints as 0.00.
            double peer = -1;
            for (int run = 0; run < 2; ++run) {
                const double p = RunPsql(s, sql);
                if (p >= 0 && (peer < 0 || p < peer))
                    peer = p;
            }
            printf("tree open postgresql %s=%d ours=%.3f peer=%.3f ratio=%.2f\n", what, count, open,
                   peer, peer > 0 ? open / peer : 0.0);
            printf("tree refresh postgresql %s=%d ours=%.3f peer=%.3f ratio=%.2f\n", what, count,
                   refresh, peer, peer > 0 ? refresh / peer : 0.0);
            return true;
        };
        if (status == 0 && !(measure(QStringLiteral("Tables"), "tables",
                                     [&](TBaseQuery &q) { q.ListTables(schema); }) &&
                             measure(QStringLiteral("Functions"), "functions",
                                     [&](TBaseQuery &q) { q.ListFunctions(schema, QString()); })))
            status = 1;
        // Runs after a failed measurement too, while the form is still alive. An error here is
        // swallowed and leaves status as it was.
        try {
            connection->ExecuteSQL(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        } catch (...) {
        }
    }
    ReleaseAppConfig();
    return status;
}
