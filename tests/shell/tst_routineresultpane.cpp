// The routine result pane: one result tab per result set, numbered again by the next run,
// errors in the log, a connection held by another page refused without waiting, and a pane
// that goes while its worker runs. SQLite always; the other servers when given.

#include "controls/MLogTree.h"
#include "core/mquery.h"
#include "data/datasetfrm.h"
#include "platform/dataset/field.h"
#include "shell/designer/routineresultpane.h"
#include "shell/logfrm.h"
#include "shell/mainimages.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"
#include "support/timing.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

using TestSupport::queryRows;

namespace
{

// Reads the captions in page order, so one comparison with a literal list checks the number, the
// order and the naming of the tabs.
QStringList TabCaptions(const TRoutineResultPane &Pane)
{
    QStringList captions;
    for (int i = 0; i < Pane.ResultPageControl->count(); ++i)
        captions << Pane.ResultPageControl->tabText(i);
    return captions;
}

// Runs the event loop in slices instead of blocking, because signals queued to this thread are
// delivered only while events are processed. Gives false when the pane is still running after
// TimeoutMs, so a hanging worker fails the test and does not stall it.
bool WaitIdle(const TRoutineResultPane &Pane, int TimeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (Pane.IsRunning()) {
        if (timer.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QString OneRowSource(TDatabaseKind Kind)
{
    return Kind == DatabaseKind::Firebird ? QStringLiteral(" FROM RDB$DATABASE") : QString();
}

// Counts through four billion generated rows, so the statement is still running after the 300 ms
// waits below and has to be interrupted to end in time.
const QString SQLiteSleep = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4000000000) "
    "SELECT count(*) FROM c");

} // namespace

class TestRoutineResultPane : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void resultsAndRerun_data();
    void resultsAndRerun();
    void errorGoesToLog();
    void busyConnectionRefused();
    void stopAndDestroyWhileRunning();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestRoutineResultPane::resultsAndRerun_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
    QTest::newRow("mysql") << QStringLiteral("mysql");
}

void TestRoutineResultPane::resultsAndRerun()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    TRoutineResultPane pane;
    QSignalSpy started(&pane, &TRoutineResultPane::RunStarted);
    QSignalSpy finished(&pane, &TRoutineResultPane::RunFinished);
    QVERIFY(pane.Run(conn.get(), QStringLiteral("SELECT 1 AS a;\rSELECT 2 AS b")));
    // Run returns before the script is done: the pane must still count as running here, and
    // WaitIdle then lets it finish.
    QVERIFY(pane.IsRunning());
    QVERIFY(WaitIdle(pane));
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(TabCaptions(pane), QStringList({"Messages", "Result 1", "Result 2"}));
    // Messages is page 0, so index 2 is Result 2: the last result is the one left in front.
    QCOMPARE(pane.ResultPageControl->currentIndex(), 2);
    auto *grid = pane.ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
    QVERIFY(grid);
    QCOMPARE(grid->GetObjectType(), ItemType::Query);
    QVERIFY(!grid->AllowSort);
    // The data sets do not count the Messages tab: at(1) belongs to page 2 and holds the value of
    // the second statement.
    QCOMPARE(pane.ResultDataSets.at(1)->Fields()[0]->AsString(), QStringLiteral("2"));
    // A finished run has to give the connection back, or the next Run on it would be refused.
    QVERIFY(conn->BusyOwner().isEmpty());

    // The next run frees the first run's tabs and numbers from 1 again.
    QVERIFY(pane.Run(conn.get(), QStringLiteral("SELECT 7 AS c")));
    QVERIFY(WaitIdle(pane));
    QCOMPARE(TabCaptions(pane), QStringList({"Messages", "Result 1"}));
    QCOMPARE(pane.ResultDataSets.size(), size_t(1));
    QCOMPARE(pane.ResultDataSets.at(0)->Fields()[0]->AsString(), QStringLiteral("7"));
}

void TestRoutineResultPane::errorGoesToLog()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    TRoutineResultPane pane;
    QVERIFY(
        pane.Run(conn.get(), QStringLiteral("SELECT 1 AS a;\rSELECT * FROM nosuch;\rSELECT 3")));
    QVERIFY(WaitIdle(pane));
    // The first statement keeps its tab. The failing one gets none, and neither does SELECT 3,
    // because the script ends at the error.
    QCOMPARE(TabCaptions(pane), QStringList({"Messages", "Result 1"}));
    TMLogTree *log = pane.GetMsgTree();
    bool errorShown = false;
    // Looks at top-level nodes; the text and the error image must belong to the same node.
    for (int i = 0; i < log->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = log->topLevelItem(i);
        if (node->text(0).contains(QStringLiteral("no such table")))
            errorShown = node->data(0, TMLogTree::NodeStateIndexRole).toInt() == MainImages::Error;
    }
    QVERIFY2(errorShown, qPrintable(log->GetAllText()));
    // The failed script must leave the connection usable for an ordinary query.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 5")), QStringList{"5"});
}

void TestRoutineResultPane::busyConnectionRefused()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    // Stands in for a second page that is using the connection.
    conn->SetBusyOwner(QStringLiteral("other page"));
    TRoutineResultPane pane;
    MessageBoxes boxes;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!pane.Run(conn.get(), QStringLiteral("SELECT 1")));
    QVERIFY(TestSupport::prompt(timer.elapsed()));
    QVERIFY(!pane.IsRunning());
    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY(boxes.Texts.first().contains(QStringLiteral("\"other page\"")));
    // The refused run must not clear or replace the owner that another page has set.
    QCOMPARE(conn->BusyOwner(), QStringLiteral("other page"));
}

void TestRoutineResultPane::stopAndDestroyWhileRunning()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    QWidget page;
    // This title is what the pane enters as the busy owner, as the check after Run shows.
    page.setWindowTitle(QStringLiteral("p1 (conn)"));
    // On the heap because the test deletes it itself; a deleted child leaves its parent, so page
    // does not delete it again.
    auto *pane = new TRoutineResultPane(&page);
    QVERIFY(pane->Run(conn.get(), SQLiteSleep + QStringLiteral(";\rSELECT 42")));
    QCOMPARE(conn->BusyOwner(), QStringLiteral("p1 (conn)"));
    // A second run while one is going starts nothing.
    QVERIFY(!pane->Run(conn.get(), QStringLiteral("SELECT 1")));
    // Gives the worker time to get into the long query, so that Stop meets a running statement.
    QTest::qWait(300);
    pane->Stop();
    QVERIFY(WaitIdle(*pane, 10000));
    // Neither the interrupted count nor the SELECT 42 behind it may leave a result.
    QVERIFY(pane->ResultDataSets.empty());
    QVERIFY(conn->BusyOwner().isEmpty());

    // Shows too that a stopped pane can run again.
    QVERIFY(pane->Run(conn.get(), SQLiteSleep));
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    delete pane; // stops its worker and waits for it
    // The destructor has to interrupt the query; waiting for its natural end would miss this
    // limit.
    QVERIFY(TestSupport::prompt(timer.elapsed()));
    QVERIFY(conn->BusyOwner().isEmpty());
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 8")), QStringList{"8"});
}

QTEST_MAIN(TestRoutineResultPane)
#include "tst_routineresultpane.moc"
