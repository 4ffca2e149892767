// Runs a SELECT of a 1,000,000-row PostgreSQL table on the query page, as the user does, until
// its first rows are painted in the result grid, then goes to the last row (Ctrl+End) until it
// is painted; against psql writing the same SELECT to /dev/null. The main thread's event loop
// is watched by a 10 ms timer, and the longest gap between its ticks is the longest stall the
// user would feel.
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
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{
using Bench::ReadSetting;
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

// Runs the SELECT on the query page as the user does (Run), waits for the first rows painted
// in its result grid, presses Ctrl+End there and waits for the last row painted.
TRun ShowInQueryPage(TMConnection &connection, const QString &sql)
{
    TRun run;
    QWidget page;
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
            const TRun run = ShowInQueryPage(connection, sql);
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
