// Runs a 1,000,000-row SELECT on the query page (PostgreSQL and MariaDB) and times it until the
// result is in its tab and painted, against psql / mariadb writing the same rows to /dev/null.
// A 10 ms timer on the main thread records the longest stall of the event loop meanwhile.

#include "benchconnection.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "data/designqueryfrm.h"
#include "shell/designer/routineresultpane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace
{

using Bench::ReadSetting;
using Bench::RunMariaDB;
using Bench::RunPsql;
using Bench::Setting;
using Bench::TStallWatch;
using Bench::WaitInLoop;

// One timed run; a negative Seconds means that no result came, which is what Measure tests for.
struct TRun {
    double Seconds = -1;
    qint64 LongestStallMs = 0;
    qint64 Rows = 0;
};

// Builds a new page and frame for each call, so a tab left by an earlier run cannot end the wait
// below; the frame is a child of page and is destroyed with it.
TRun RunOnPage(TMConnection &Connection, const QString &SQL)
{
    TRun run;
    QWidget page;
    page.resize(1000, 700);
    auto *frame = new TDesignQueryFrame(&page);
    frame->SetConnection(&Connection);
    page.show();
    // Handles the pending show and paint events now, so that the window's first appearance is not
    // charged to the query.
    QCoreApplication::processEvents();

    TStallWatch stalls;
    QElapsedTimer clock;
    frame->SetSQLText(SQL);
    stalls.Reset();
    clock.start();
    frame->RunQuery(false, false);
    // Also ends when the frame stops running, so a statement that fails without adding a tab
    // cannot hang the wait.
    WaitInLoop([&] { return frame->ResultPageControl->count() >= 2 || !frame->IsRunning(); }, 2);
    // The tab is there: let it paint.
    QCoreApplication::processEvents();
    // Read before the second wait: work done after the tab appeared can still add to the stall,
    // but not to the seconds.
    run.Seconds = clock.nsecsElapsed() / 1e9;
    WaitInLoop([&] { return !frame->IsRunning(); }, 2);
    run.LongestStallMs = stalls.LongestMs();
    if (frame->ResultPane->ResultDataSets.empty()) {
        fprintf(stderr, "no result: %s\n", qPrintable(SQL));
        run.Seconds = -1;
        return run;
    }
    run.Rows = frame->ResultPane->ResultDataSets.front()->RecordCount();
    return run;
}

// Best of two runs of each side, alternating; the stalls of both runs count.
int Measure(const char *Kind, TMConnection &Connection, const QString &SQL,
            const std::function<double()> &Peer)
{
    TRun best;
    qint64 stall = 0;
    double peer = -1;
    for (int i = 0; i < 2; ++i) {
        const TRun run = RunOnPage(Connection, SQL);
        if (run.Seconds < 0)
            return 1;
        // Kept apart from best, which may be the other run: 1.2 s with a 40 ms stall, then 1.0 s
        // with 15 ms, prints ours=1.000 and longest_stall_ms=40.
        stall = qMax(stall, run.LongestStallMs);
        if (best.Seconds < 0 || run.Seconds < best.Seconds)
            best = run;
        const double p = Peer();
        // A negative peer time is a failed run and is skipped; if both fail, peer stays -1 and the
        // ratio prints as 0.00.
        if (p >= 0 && (peer < 0 || p < peer))
            peer = p;
    }
    printf("query result_in_tab %s rows=%lld ours=%.3f peer=%.3f longest_stall_ms=%lld "
           "ratio=%.2f\n",
           Kind, best.Rows, best.Seconds, peer, stall, peer > 0 ? best.Seconds / peer : 0.0);
    fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to precede QApplication, whose constructor picks the platform plugin; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_DATA_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    const int rows =
        int(Bench::NumberArgument(app.arguments().mid(1), QStringLiteral("rows"), 1000000));
    int status = 0;
    const QString table = QStringLiteral("bench_query_%1").arg(QCoreApplication::applicationPid());

    const QString sql = QStringLiteral("SELECT * FROM ") + table;
    const Setting pg = ReadSetting("QUORNELL_TEST_PG");
    // The bits are or-ed, so MariaDB is still measured after a failure here. Row g = 1 holds b =
    // 1000003, n = 0.01 and a bin of two 16-byte digests; the bigint cast is needed because b
    // passes the 32-bit range from g = 2148.
    status |= Bench::OnServer(
        "postgresql", QStringLiteral("postgresql"), pg, table,
        {QStringLiteral("CREATE TABLE %1 AS SELECT g AS i, g * 1000003::bigint AS b, md5(g::text) "
                        "AS v, (g % 100000) / 100.0 AS n, timestamp '2020-01-01' + g * interval "
                        "'1 second' AS ts, decode(md5(g::text) || md5((-g)::text), 'hex') AS bin "
                        "FROM generate_series(1, %2) g")
             .arg(table)
             .arg(rows)},
        [&](TMConnection &Conn) {
            return Measure("postgresql", Conn, sql, [&] { return RunPsql(pg, sql); });
        });
    const Setting my = ReadSetting("QUORNELL_TEST_MYSQL");
    // Fills the same columns by the same formulas; seq_1_to_N is a table of MariaDB's Sequence
    // engine, so the server must offer that engine.
    status |= Bench::OnServer(
        "mariadb", QStringLiteral("mysql"), my, table,
        {QStringLiteral("CREATE TABLE %1 (i INT, b BIGINT, v VARCHAR(40), n DECIMAL(12,2), "
                        "ts DATETIME, bin VARBINARY(32))")
             .arg(table),
         QStringLiteral(
             "INSERT INTO %1 SELECT seq, seq * 1000003, md5(seq), (seq % 100000) / 100.0, "
             "'2020-01-01' + INTERVAL seq SECOND, unhex(concat(md5(seq), md5(-seq))) "
             "FROM seq_1_to_%2")
             .arg(table)
             .arg(rows)},
        [&](TMConnection &Conn) {
            return Measure("mariadb", Conn, sql, [&] { return RunMariaDB(my, sql); });
        });
    return status;
}
