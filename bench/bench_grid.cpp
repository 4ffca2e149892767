// Runs a SELECT of a 1,000,000-row PostgreSQL table on the query page, as the user does, until
// its first rows are painted in the result grid, then goes to the last row (Ctrl+End) until it
// is painted; against psql writing the same SELECT to /dev/null. The main thread's event loop
// is watched by a 10 ms timer, and the longest gap between its ticks is the longest stall the
// user would feel.
// Then the page's peak memory over a generated result of 10,000,000 rows (--memrows=N, 0 to
// skip): while the user scrolls down through its first rows (--scrollrows=N), during Ctrl+End,
// and while the user jumps back through it; with the time from Run to the last row painted
// against psql's. --keepall=1 keeps every row read in memory, as the grid did before.
#include "benchconnection.h"
#include "benchsupport.h"
#include "controls/MDBGrid.h"
#include "controls/MLogTree.h"
#include "core/appconfig.h"
#include "data/datasetfrm.h"
#include "data/designqueryfrm.h"
#include "platform/dataset/dataset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>

namespace
{
using Bench::PeakMemoryMB;
using Bench::ReadSetting;
using Bench::ResetPeakMemory;
using Bench::RunPsql;
using Bench::Setting;
using Bench::TStallWatch;

struct TRun {
    double FirstRows = 0; // from Run to the first rows painted in the result grid
    double LastRow = 0;   // from Run to the last row painted after Ctrl+End
    double End = 0;       // from Ctrl+End to the last row painted
    qint64 StallFirst = 0;
    qint64 StallLast = 0;
    qint64 Rows = 0;
    bool Ok = false;
};

// Calls Check after every paint of Watched, once the paint is done.
class TPaintWatch : public QObject
{
public:
    std::function<void()> Check;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && Check)
            QTimer::singleShot(0, this, [this] {
                if (Check)
                    Check();
            });
        return QObject::eventFilter(Watched, Event);
    }
};

// A new query page holding the SQL, shown in Page.
TDesignQueryFrame *NewQueryPage(QWidget &page, TMConnection &connection, const QString &sql)
{
    page.resize(1000, 800);
    auto *frame = new TDesignQueryFrame(&page);
    frame->resize(1000, 800);
    frame->SetConnection(&connection);
    frame->SetConnectionName(QStringLiteral("bench"));
    frame->SetIsNew(true);
    frame->SetObjectName(QStringLiteral("newquery"));
    frame->SetSQLText(sql);
    page.show();
    QCoreApplication::processEvents();
    return frame;
}

// Runs the SELECT on the query page as the user does (Run), waits for the first rows painted
// in its result grid, presses Ctrl+End there and waits for the last row painted.
TRun ShowInQueryPage(TMConnection &connection, const QString &sql, bool keepAll)
{
    TRun run;
    QWidget page;
    TDesignQueryFrame *frame = NewQueryPage(page, connection, sql);

    QElapsedTimer clock;
    TStallWatch stalls;
    QEventLoop loop;
    TPaintWatch watch;
    TDataSetFrame *grid = nullptr;
    double endStart = 0;
    bool firstSeen = false;
    watch.Check = [&] {
        TMDBGrid *view = grid ? grid->DataGrid : nullptr;
        TDataSet *ds = view ? view->DataSet() : nullptr;
        if (!ds || view->model()->rowCount() == 0)
            return;
        if (!firstSeen) {
            firstSeen = true;
            run.FirstRows = clock.nsecsElapsed() / 1e9;
            run.StallFirst = stalls.LongestMs();
            stalls.Reset();
            endStart = clock.nsecsElapsed() / 1e9;
            if (keepAll)
                ds->RowWindowBytes = 0;
            view->setFocus();
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(view, &end);
            return;
        }
        const int rows = view->model()->rowCount();
        if (!grid->ReadingAllRows() && !ds->MoreRows() && rows == ds->RecordCount() &&
            view->currentIndex().row() == rows - 1 &&
            view->visualRect(view->currentIndex()).intersects(view->viewport()->rect())) {
            run.LastRow = clock.nsecsElapsed() / 1e9;
            run.End = run.LastRow - endStart;
            run.StallLast = stalls.LongestMs();
            run.Rows = ds->RecordCount();
            run.Ok = true;
            watch.Check = nullptr;
            loop.quit();
        }
    };
    // The result tab's grid, once the run hands it over.
    QTimer finder;
    finder.setInterval(1);
    QObject::connect(&finder, &QTimer::timeout, [&] {
        if (frame->ResultPageControl->count() < 2)
            return;
        grid = frame->ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
        if (!grid)
            return;
        finder.stop();
        grid->DataGrid->viewport()->installEventFilter(&watch);
        grid->DataGrid->viewport()->update();
    });
    clock.start();
    frame->RunQuery(false, false);
    finder.start();
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!run.Ok)
        fprintf(stderr, "the query page did not show the last row: %s\n",
                qPrintable(frame->GetMsgTree()->GetAllText()));
    frame->StopAndWait();
    return run;
}


// Runs the event loop until Ready (or Seconds passed); false when it timed out.
bool WaitFor(const std::function<bool()> &Ready, int Seconds)
{
    QElapsedTimer waited;
    waited.start();
    while (!Ready()) {
        if (waited.elapsed() > Seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

struct TMemoryRun {
    double FirstMB = 0;  // peak until the first rows are shown
    double ScrollMB = 0; // peak while scrolling down through the first rows
    double EndMB = 0;    // peak during Ctrl+End
    double BackMB = 0;   // peak while jumping back through the result
    double LastRow = 0;  // seconds from Run to the last row shown
    qint64 Scrolled = 0;
    qint64 Rows = 0;
    bool Ok = false;
};

TMemoryRun MemoryInQueryPage(TMConnection &connection, const QString &sql, qint64 scrollRows)
{
    TMemoryRun run;
    QWidget page;
    TDesignQueryFrame *frame = NewQueryPage(page, connection, sql);
    // What the cases before freed goes back to the system first: the peaks are this case's.
    malloc_trim(0);
    ResetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    frame->RunQuery(false, false);
    TDataSetFrame *grid = nullptr;
    const bool shown = WaitFor(
        [&] {
            if (!grid && frame->ResultPageControl->count() >= 2)
                grid = frame->ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
            return grid && grid->DataGrid->DataSet() && grid->DataGrid->model()->rowCount() > 0;
        },
        600);
    if (!shown) {
        fprintf(stderr, "the query page showed no rows: %s\n",
                qPrintable(frame->GetMsgTree()->GetAllText()));
        frame->StopAndWait();
        return run;
    }
    run.FirstMB = PeakMemoryMB();
    TMDBGrid *view = grid->DataGrid;
    TDataSet *ds = view->DataSet();
    QScrollBar *bar = view->verticalScrollBar();

    // Scrolling down: the grid reads the next rows as the last ones come into view.
    ResetPeakMemory();
    while (ds->RecordCount() < scrollRows && ds->MoreRows()) {
        bar->setValue(bar->maximum());
        view->viewport()->repaint();
        if (!WaitFor([&] { return !ds->FetchingRows(); }, 600))
            break;
        QCoreApplication::processEvents();
    }
    run.Scrolled = ds->RecordCount();
    run.ScrollMB = PeakMemoryMB();

    // Ctrl+End reads every row, then shows the last.
    ResetPeakMemory();
    view->setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(view, &end);
    const bool last = WaitFor(
        [&] {
            const int rows = view->model()->rowCount();
            return !grid->ReadingAllRows() && !ds->MoreRows() && rows == ds->RecordCount() &&
                   view->currentIndex().row() == rows - 1;
        },
        1200);
    view->viewport()->repaint();
    run.LastRow = clock.nsecsElapsed() / 1e9;
    run.EndMB = PeakMemoryMB();
    run.Rows = ds->RecordCount();
    if (!last) {
        fprintf(stderr, "the query page did not show the last row: %s\n",
                qPrintable(frame->GetMsgTree()->GetAllText()));
        frame->StopAndWait();
        return run;
    }

    // Back through the result, a hundred jumps from the end to the top, each painted.
    ResetPeakMemory();
    for (int step = 100; step >= 0; --step) {
        bar->setValue(int(qint64(bar->maximum()) * step / 100));
        view->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    run.BackMB = PeakMemoryMB();
    run.Ok = true;
    frame->StopAndWait();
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
    const auto memRows = qint64(
        Bench::NumberArgument(app.arguments().mid(1), QStringLiteral("memrows"), 10000000));
    const auto scrollRows = qint64(
        Bench::NumberArgument(app.arguments().mid(1), QStringLiteral("scrollrows"), 1000000));
    // --keepall=1: the grid keeps every row in memory (what it did before it kept a window),
    // to see what moving rows to the temporary file costs.
    const bool keepAll =
        Bench::NumberArgument(app.arguments().mid(1), QStringLiteral("keepall"), 0) != 0;
    const Setting s = ReadSetting("QUORNELL_TEST_PG");
    if (s.host.isEmpty()) {
        fprintf(stderr, "QUORNELL_TEST_PG is not set\n");
        return 1;
    }
    // The page keeps its settings (splitter ratio, saved queries) in a folder of its own.
    QTemporaryDir settingsHome;
    qputenv("XDG_DATA_HOME", settingsHome.path().toUtf8());
    CreateAppConfig();
    struct Release {
        ~Release() { ReleaseAppConfig(); }
    } release;
    TMConnection connection;
    TestSupport::configureLive(connection, QStringLiteral("postgresql"), s);
    const QString schema = QStringLiteral("bench_grid_%1").arg(QCoreApplication::applicationPid());
    const QString sql = QStringLiteral("SELECT * FROM %1.t").arg(schema);
    int status = 0;
    try {
        connection.Connect();
        connection.ExecuteSQL(QStringLiteral("CREATE SCHEMA %1").arg(schema));
        connection.ExecuteSQL(
            QStringLiteral("CREATE TABLE %1.t (i integer, b bigint, v varchar(40), "
                           "n numeric(12,2), ts timestamp, bin bytea, note text)")
                .arg(schema));
        // Every seventh note is NULL, so the grid draws its marker too.
        connection.ExecuteSQL(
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
            const TRun run = ShowInQueryPage(connection, sql, keepAll);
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
            printf("# postgresql query page rows=%lld ctrl_end_to_last_paint_ms=%.0f\n", best.Rows,
                   best.End * 1000);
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
        if (status == 0 && memRows > 0) {
            const QString generated =
                QStringLiteral("SELECT g AS i, g * 1000003::bigint AS b, md5(g::text) || "
                               "'abcdefgh' AS v, (g % 100000) / 100.0 AS n, timestamp "
                               "'2020-01-01' + g * interval '1 second' AS ts, CASE WHEN g % 7 = "
                               "0 THEN NULL ELSE 'note ' || g END AS note "
                               "FROM generate_series(1, %1) g")
                    .arg(memRows);
            const TMemoryRun run = MemoryInQueryPage(connection, generated, scrollRows);
            const double p = run.Ok ? RunPsql(s, generated) : -1;
            if (!run.Ok) {
                status = 1;
            } else {
                printf("grid memory postgresql rows=%lld scrolled=%lld first_rows_peak_mb=%.0f "
                       "scroll_peak_mb=%.0f ctrl_end_peak_mb=%.0f scroll_back_peak_mb=%.0f "
                       "ours=%.3f peer=%.3f ratio=%.2f\n",
                       run.Rows, run.Scrolled, run.FirstMB, run.ScrollMB, run.EndMB, run.BackMB,
                       run.LastRow, p, p > 0 ? run.LastRow / p : 0.0);
            }
        }
    } catch (const std::exception &e) {
        fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    try {
        connection.ExecuteSQL(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    } catch (...) {
    }
    return status;
}
