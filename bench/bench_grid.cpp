// Shows a 1,000,000-row PostgreSQL result in the data grid and goes to its last row (Ctrl+End),
// against psql writing the same SELECT to /dev/null. The result is read by a worker thread, as
// the query page's SQL worker does; the main thread's event loop is watched by a 10 ms timer,
// and the longest gap between its ticks is the longest stall the user would feel.
#include "benchsupport.h"
#include "controls/MDBGrid.h"
#include "platform/access/dbconnection.h"
#include "platform/access/dbquery.h"
#include "platform/dataset/datalink.h"
#include "platform/dataset/datasetmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QTimer>
#include <QtConcurrent>
#include <cstdio>
#include <memory>

namespace
{
using Bench::ReadSetting;
using Bench::RunPsql;
using Bench::Setting;
using Bench::TStallWatch;

// Notes when rows were first painted, and when the last row was painted as the current one.
class TBenchGrid : public TMDBGrid
{
public:
    const QElapsedTimer *Clock = nullptr;
    double FirstRows = -1;
    double LastRow = -1;
    std::function<void()> OnFirstRows, OnLastRow;

protected:
    void paintEvent(QPaintEvent *Event) override
    {
        TMDBGrid::paintEvent(Event);
        const int rows = DataModel()->rowCount();
        if (rows == 0)
            return;
        if (FirstRows < 0) {
            FirstRows = Clock->nsecsElapsed() / 1e9;
            if (OnFirstRows)
                QTimer::singleShot(0, OnFirstRows);
        }
        TDataSet *ds = DataSet();
        if (LastRow < 0 && ds && rows == ds->RecordCount() && currentIndex().row() == rows - 1 &&
            visualRect(currentIndex()).intersects(viewport()->rect())) {
            LastRow = Clock->nsecsElapsed() / 1e9;
            if (OnLastRow)
                QTimer::singleShot(0, OnLastRow);
        }
    }
};

struct TRun {
    double Open = 0;      // the worker's read of the result
    double FirstRows = 0; // from the start to the first painted rows
    double LastRow = 0;   // from the start to the last row painted after Ctrl+End
    double Attach = 0;    // from handing the result to the grid to its first painted rows
    double End = 0;       // from Ctrl+End to the last row painted
    qint64 StallFirst = 0;
    qint64 StallLast = 0;
    qint64 Rows = 0;
    bool Ok = false;
};

TRun ShowInGrid(TDBConnection &connection, const QString &sql)
{
    TRun run;
    QElapsedTimer clock;
    clock.start();
    TStallWatch stalls;
    TDBReadOnlyQuery query(&connection);
    query.SetSQL(sql);
    TDataSource source;
    TBenchGrid grid;
    grid.Clock = &clock;
    grid.resize(1000, 700);
    grid.show();
    QEventLoop loop;
    QString error;
    double attachStart = 0, endStart = 0;
    grid.OnFirstRows = [&] {
        run.StallFirst = stalls.LongestMs();
        stalls.Reset();
        endStart = clock.nsecsElapsed() / 1e9;
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(&grid, &end);
    };
    grid.OnLastRow = [&] {
        run.StallLast = stalls.LongestMs();
        loop.quit();
    };
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, [&] {
        run.Open = clock.nsecsElapsed() / 1e9;
        if (!error.isEmpty()) {
            loop.quit();
            return;
        }
        attachStart = run.Open;
        source.SetDataSet(&query);
        grid.SetDataSource(&source);
    });
    watcher.setFuture(QtConcurrent::run([&] {
        try {
            query.Open();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }));
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!error.isEmpty()) {
        fprintf(stderr, "query failed: %s\n", qPrintable(error));
        return run;
    }
    run.Rows = query.RecordCount();
    run.FirstRows = grid.FirstRows;
    run.LastRow = grid.LastRow;
    run.Attach = grid.FirstRows - attachStart;
    run.End = grid.LastRow - endStart;
    run.Ok = grid.FirstRows > 0 && grid.LastRow > 0;
    grid.SetDataSource(nullptr);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows =
        int(Bench::NumberArgument(app.arguments().mid(1), QStringLiteral("rows"), 1000000));
    const Setting s = ReadSetting("QUORNELL_TEST_PG");
    if (s.host.isEmpty()) {
        fprintf(stderr, "QUORNELL_TEST_PG is not set\n");
        return 1;
    }
    TDBConnection connection;
    TestSupport::configureLive(connection, QStringLiteral("postgresql"), s);
    const QString schema = QStringLiteral("bench_grid_%1").arg(QCoreApplication::applicationPid());
    const QString sql = QStringLiteral("SELECT * FROM %1.t").arg(schema);
    int status = 0;
    try {
        connection.Connect();
        connection.ExecuteDirect(QStringLiteral("CREATE SCHEMA %1").arg(schema));
        connection.ExecuteDirect(
            QStringLiteral("CREATE TABLE %1.t (i integer, b bigint, v varchar(40), "
                           "n numeric(12,2), ts timestamp, bin bytea, note text)")
                .arg(schema));
        // Every seventh note is NULL, so the grid draws its marker too.
        connection.ExecuteDirect(
            QStringLiteral("INSERT INTO %1.t SELECT g, g * 1000003::bigint, "
                           "md5(g::text) || 'abcdefgh', (g % 100000) / 100.0, "
                           "timestamp '2020-01-01' + g * interval '1 second', "
                           "decode(substr(repeat(md5(g::text), 7), 1, 200), 'hex'), "
                           "CASE WHEN g % 7 = 0 THEN NULL ELSE 'note ' || g END "
                           "FROM generate_series(1, %2) g")
                .arg(schema)
                .arg(rows));
        // Best of two runs each, alternating, so both see a warm server cache; the stalls of
        // both runs count.
        TRun best;
        qint64 stallFirst = 0, stallLast = 0;
        double peer = -1;
        for (int i = 0; i < 2; ++i) {
            const TRun run = ShowInGrid(connection, sql);
            if (!run.Ok) {
                status = 1;
                break;
            }
            stallFirst = qMax(stallFirst, run.StallFirst);
            stallLast = qMax(stallLast, run.StallLast);
            if (i == 0 || run.LastRow < best.LastRow)
                best = run;
            const double p = RunPsql(s, sql);
            if (p >= 0 && (peer < 0 || p < peer))
                peer = p;
        }
        if (status == 0) {
            printf("# postgresql rows=%lld worker_read_s=%.3f attach_to_first_paint_ms=%.0f "
                   "ctrl_end_to_last_paint_ms=%.0f\n",
                   best.Rows, best.Open, best.Attach * 1000, best.End * 1000);
            printf("grid first_rows postgresql rows=%lld ours=%.3f peer=%.3f longest_stall_ms=%lld "
                   "ratio=%.2f\n",
                   best.Rows, best.FirstRows, peer, stallFirst,
                   peer > 0 ? best.FirstRows / peer : 0.0);
            printf("grid last_row postgresql rows=%lld ours=%.3f peer=%.3f longest_stall_ms=%lld "
                   "ratio=%.2f\n",
                   best.Rows, best.LastRow, peer, stallLast, peer > 0 ? best.LastRow / peer : 0.0);
            if (stallFirst > 100 || stallLast > 100)
                fprintf(stderr, "an event-loop stall was over 100 ms\n");
        }
    } catch (const std::exception &e) {
        fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    try {
        connection.ExecuteDirect(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    } catch (...) {
    }
    return status;
}
