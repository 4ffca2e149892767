// The query page: result tabs per result set and what the next run does to them, errors in
// the log, Stop that cancels the running statement, the connection marked busy for other
// callers, saved queries, the close question and the command states. SQLite always; the
// other servers when their settings are given.

#include "controls/MDBGrid.h"
#include "controls/MLogTree.h"
#include "controls/MSynEdit.h"
#include "core/appconfig.h"
#include "core/mquery.h"
#include "core/queryconfig.h"
#include "core/querythread.h"
#include "core/sqltext.h"
#include "data/datasetfrm.h"
#include "data/designqueryfrm.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/syneditfrm.h"
#include "shell/testviewdesigner.h"
#include "support/busyconnection.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/scripteddialect.h"
#include "support/settingsfiles.h"
#include "support/timing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSplitter>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using TestSupport::queryRows;
using TestSupport::SleepStatement;
using TestSupport::uniqueName;

namespace
{

// A MariaDB procedure for one test, `Definition` following its name; dropped when the
// returned guard goes.
[[nodiscard]] auto tempProcedure(TMConnection &Conn, const QString &Proc,
                                 const QString &Definition)
{
    Conn.ExecuteSQL(QStringLiteral("CREATE PROCEDURE %1%2").arg(Proc, Definition));
    return qScopeGuard([&Conn, Proc] {
        Conn.ExecuteSQL(QStringLiteral("DROP PROCEDURE IF EXISTS %1").arg(Proc));
    });
}

// A query page on a connection, as the shell opens one.
struct QueryPage {
    explicit QueryPage(TMConnection *Conn, bool IsNew = true, const QString &Name = QString())
    {
        Page.resize(800, 600);
        Frame = new TDesignQueryFrame(&Page);
        Frame->SetConnection(Conn);
        Frame->SetConnectionName(QStringLiteral("conn"));
        Frame->SetIsNew(IsNew);
        Frame->SetObjectName(Name.isEmpty() ? QStringLiteral("newquery") : Name);
    }

    // Runs the text and waits for the worker to end.
    bool Run(const QString &SQL, int TimeoutMs = 30000)
    {
        Frame->SetSQLText(SQL);
        Frame->RunQuery(false, false);
        return WaitIdle(TimeoutMs);
    }
    bool WaitIdle(int TimeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (Frame->IsRunning()) {
            if (timer.elapsed() > TimeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    QStringList TabCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < Frame->ResultPageControl->count(); ++i)
            captions << Frame->ResultPageControl->tabText(i);
        return captions;
    }
    QString FirstValue(int Result) const
    {
        return Frame->ResultPane->ResultDataSets.at(Result)->Fields()[0]->AsString();
    }
    QString Log() const { return Frame->GetMsgTree()->GetAllText(); }

    QWidget Page;
    TDesignQueryFrame *Frame;
};

QString MissingTableError(TDatabaseKind Kind)
{
    switch (Kind) {
    case DatabaseKind::PostgreSQL:
        return QStringLiteral("Error 42P01:");
    case DatabaseKind::MySQL:
        return QStringLiteral("Error 1146:");
    case DatabaseKind::Firebird:
        return QStringLiteral("Error -204:");
    default:
        return QStringLiteral("no such table");
    }
}

QString OneRowSource(TDatabaseKind Kind)
{
    return Kind == DatabaseKind::Firebird ? QStringLiteral(" FROM RDB$DATABASE") : QString();
}

} // namespace

class TestDesignQueryFrame : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }

    void resultTabs_data();
    void resultTabs();
    void errorKeepsEarlierTabs_data() { resultTabs_data(); }
    void errorKeepsEarlierTabs();
    void errorPlacesCaret_data() { resultTabs_data(); }
    void errorPlacesCaret();
    void callGivesEveryResultSet();
    void callSetsReadAsShown();
    void callEndsAfterItsSets_data();
    void callEndsAfterItsSets();
    void loneQueryStaysOnTheServer();
    void largeFirstSetStaysOnTheServer_data();
    void largeFirstSetStaysOnTheServer();
    void deferredSetsGivenUp_data();
    void deferredSetsGivenUp();
    void stopReachesDeferredSets();
    void resultReadAsShown_data() { resultTabs_data(); }
    void resultReadAsShown();
    void scriptedKindsReadAsShown_data();
    void scriptedKindsReadAsShown();
    void batchSetsReadAsShown_data();
    void batchSetsReadAsShown();
    void lastRowsNotKeptAreTold();
    void stopCancelsRunningStatement_data();
    void stopCancelsRunningStatement();
    void busyConnectionIsRefusedNotAwaited();
    void pageClosedWhileRunning();
    void setTermScripts_data();
    void setTermScripts();
    void commandStates();
    void explainHiddenOnFirebird();
    void explainShowsPlan_data();
    void explainShowsPlan();
    void saveAndLoad();
    void closeQuestion_data();
    void closeQuestion();
    void resultHeightFraction();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestDesignQueryFrame::resultTabs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
    QTest::newRow("mysql") << QStringLiteral("mysql");
    QTest::newRow("firebird") << QStringLiteral("firebird");
}

void TestDesignQueryFrame::resultTabs()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString from = OneRowSource(conn->DatabaseKind());
    QueryPage page(conn.get());
    QVERIFY(
        page.Run(QStringLiteral("SELECT 1 AS a%1;\nSELECT 2 AS b%1;\nSELECT 3 AS c%1").arg(from)));
    QCOMPARE(page.TabCaptions(),
             QStringList({QStringLiteral("Messages"), QStringLiteral("Result 1"),
                          QStringLiteral("Result 2"), QStringLiteral("Result 3")}));
    QCOMPARE(page.FirstValue(0), QStringLiteral("1"));
    QCOMPARE(page.FirstValue(2), QStringLiteral("3"));
    // Each tab holds a result grid over its dataset.
    auto *grid = page.Frame->ResultPageControl->widget(2)->findChild<TDataSetFrame *>();
    QVERIFY(grid);
    QCOMPARE(grid->GetObjectName(), QStringLiteral("Result 2"));
    QCOMPARE(grid->GetObjectType(), ItemType::Query);
    QCOMPARE(grid->DataGrid->DataSet(), page.Frame->ResultPane->ResultDataSets.at(1).get());
    QCOMPARE(page.Frame->ResultPageControl->currentIndex(), 3);
    QVERIFY(page.Frame->ResultPageControl->isVisibleTo(page.Frame));
    const int logLines = page.Frame->GetMsgTree()->topLevelItemCount();
    QVERIFY(logLines >= 1);

    // The next run frees the previous results; the log keeps growing.
    QVERIFY(page.Run(QStringLiteral("SELECT 7 AS d%1").arg(from)));
    QCOMPARE(page.TabCaptions(),
             QStringList({QStringLiteral("Messages"), QStringLiteral("Result 1")}));
    QCOMPARE(page.FirstValue(0), QStringLiteral("7"));
    QVERIFY(page.Frame->GetMsgTree()->topLevelItemCount() > logLines);
    // The connection is free again and the editor writable.
    QVERIFY(conn->BusyOwner().isEmpty());
    QVERIFY(!page.Frame->EditorFrame->SynEdit->isReadOnly());
}

void TestDesignQueryFrame::errorKeepsEarlierTabs()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString from = OneRowSource(conn->DatabaseKind());
    QueryPage page(conn.get());
    const QString missing = uniqueName(QStringLiteral("nosuch"));
    QVERIFY(page.Run(
        QStringLiteral("SELECT 1 AS a%1;\nSELECT * FROM %2;\nSELECT 3 AS c%1").arg(from, missing)));
    QCOMPARE(page.TabCaptions(),
             QStringList({QStringLiteral("Messages"), QStringLiteral("Result 1")}));
    QVERIFY2(page.Log().contains(MissingTableError(conn->DatabaseKind())), qPrintable(page.Log()));
    // The error is what the page shows, not the last result before it.
    QCOMPARE(page.Frame->ResultPageControl->currentWidget(), page.Frame->MessagesTab);
    // The session is usable after the error.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 5%1").arg(from)), QStringList{"5"});
}

void TestDesignQueryFrame::errorPlacesCaret()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString from = OneRowSource(conn->DatabaseKind());
    QueryPage page(conn.get());
    page.Page.show();
    QsciScintilla *editor = page.Frame->EditorFrame->SynEdit;
    // The second WHERE is the fault: line 3, column 6 of the editor.
    QVERIFY(
        page.Run(QStringLiteral("  SELECT 1 AS a%1;\n\nSELECT 2 AS b%1\nWHERE WHERE 1").arg(from)));
    QVERIFY2(page.Log().contains(QStringLiteral("Error")), qPrintable(page.Log()));
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    if (conn->DatabaseKind() == DatabaseKind::SQLite) {
        // SQLite names no place: the caret stays.
        QCOMPARE(line, 0);
        return;
    }
    QCOMPARE(line, 3);
    QCOMPARE(index, 6);

    // A selection run counts from the selection.
    page.Frame->SetSQLText(QStringLiteral("SELECT 0%1;\nSELECT 2 AS b%1 WHERE WHERE 1").arg(from));
    editor->setSelection(1, 0, 1, editor->text(1).size());
    page.Frame->RunQuery(true, false);
    QVERIFY(page.WaitIdle());
    editor->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    QCOMPARE(index, int(QStringLiteral("SELECT 2 AS b%1 WHERE ").arg(from).size()));
}

// A procedure that selects twice: each of its result sets gets its own tab.
void TestDesignQueryFrame::callGivesEveryResultSet()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("mysql"), folder);
    const QString proc = uniqueName(QStringLiteral("twosets"));
    const auto drop = tempProcedure(*conn, proc,
                                    QStringLiteral("() BEGIN SELECT 1 AS a; SELECT 'x' AS b, "
                                                   "2 AS c UNION ALL SELECT 'y', 3; END"));
    QueryPage page(conn.get());
    QVERIFY(page.Run(QStringLiteral("CALL %1()").arg(proc)));
    QCOMPARE(page.TabCaptions(),
             QStringList({QStringLiteral("Messages"), QStringLiteral("Result 1"),
                          QStringLiteral("Result 2")}));
    QCOMPARE(page.FirstValue(0), QStringLiteral("1"));
    QCOMPARE(page.FirstValue(1), QStringLiteral("x"));
    QCOMPARE(page.Frame->ResultPane->ResultDataSets.at(1)->RecordCount(), 2);
    QVERIFY2(page.Log().contains(QStringLiteral("3 rows fetched")), qPrintable(page.Log()));
    // The session is in step afterwards.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 5")), QStringList{"5"});
}

// A CALL whose sets are larger than a batch: each tab gets the first rows at once and the rest
// as it is read; the sets after a large one open once it has been read to its end, in order.
// No row is lost or repeated, and the session is in step afterwards.
void TestDesignQueryFrame::callSetsReadAsShown()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("mysql"), folder);
    constexpr int Rows = 20000;
    const QString proc = uniqueName(QStringLiteral("bigsets"));
    const auto drop = tempProcedure(
        *conn, proc,
        QStringLiteral("(OUT total INT) BEGIN SELECT seq FROM seq_1_to_%1; SELECT seq FROM "
                       "seq_1_to_5 WHERE seq > 5; SELECT seq + %1, 'b' FROM seq_1_to_%1; "
                       "SET total = 42; END")
            .arg(Rows));
    QueryPage page(conn.get());
    page.Page.show();
    QVERIFY(page.Run(QStringLiteral("CALL %1(@total);\nSELECT @total AS t").arg(proc)));
    const auto &results = page.Frame->ResultPane->ResultDataSets;
    // Read to its end, each large set brings the tabs up to the next large one (the empty set
    // opens at once); the OUT value arrives after the sets.
    const QList<QPair<int, QStringList>> steps = {{1, {"Result 2", "Result 3"}}, {3, {"Result 4"}}};
    QStringList captions{QStringLiteral("Messages"), QStringLiteral("Result 1")};
    for (const auto &[tab, opened] : steps) {
        QCOMPARE(page.TabCaptions(), captions);
        TMReadOnlyQuery *result = results[size_t(tab - 1)].get();
        QVERIFY2(result->RecordCount() < Rows, qPrintable(QString::number(result->RecordCount())));
        QVERIFY(result->MoreRows());
        auto *grid = page.Frame->ResultPageControl->widget(tab)->findChild<TDataSetFrame *>();
        QVERIFY(grid);
        page.Frame->ResultPageControl->setCurrentIndex(tab);
        grid->DataGrid->setFocus();
        QTest::keyClick(grid->DataGrid, Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!grid->ReadingAllRows(), 60000);
        QCOMPARE(result->RecordCount(), Rows);
        QVERIFY(!result->MoreRows());
        const qint64 offset = tab == 1 ? 0 : Rows;
        for (qint64 row = 0; row < Rows; ++row)
            QCOMPARE(result->DisplayCell(row, 0).value, QByteArray::number(offset + row + 1));
        captions += opened;
        QTRY_COMPARE_WITH_TIMEOUT(page.TabCaptions(), captions, 30000);
        QVERIFY(page.WaitIdle());
        // The set just read stays in view.
        QCOMPARE(page.Frame->ResultPageControl->currentIndex(), tab);
    }
    QCOMPARE(results[1]->RecordCount(), 0);
    QCOMPARE(page.FirstValue(3), QStringLiteral("42"));
    QVERIFY2(page.Log().contains(QStringLiteral("rows fetched")), qPrintable(page.Log()));
    QVERIFY(conn->BusyOwner().isEmpty());
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 5")), QStringList{"5"});
}

void TestDesignQueryFrame::callEndsAfterItsSets_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("fails");
    QTest::newRow("rows changed") << "UPDATE %1 SET v = v + 1"
                                  << "1 row fetched, 2 rows affected" << false;
    QTest::newRow("an error") << "SELECT * FROM %1_missing"
                              << "Error 1146:" << true;
}

// What a CALL does after its last set reaches the page: the rows it changed join the summary,
// an error is shown with the tabs of the sets before it. The session is in step afterwards.
void TestDesignQueryFrame::callEndsAfterItsSets()
{
    QFETCH(QString, after);
    QFETCH(QString, told);
    QFETCH(bool, fails);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("mysql"), folder);
    const QString table = uniqueName(QStringLiteral("callend"));
    const QString proc = uniqueName(QStringLiteral("callend"));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (v INT)").arg(table));
    const auto drop = qScopeGuard([&] {
        conn->ExecuteSQL(QStringLiteral("DROP PROCEDURE IF EXISTS %1").arg(proc));
        conn->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    });
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (1), (2)").arg(table));
    conn->ExecuteSQL(QStringLiteral("CREATE PROCEDURE %1() BEGIN SELECT 7 AS a; %2; END")
                         .arg(proc, after.arg(table)));
    QueryPage page(conn.get());
    QVERIFY(page.Run(QStringLiteral("CALL %1()").arg(proc)));
    QCOMPARE(page.TabCaptions(),
             QStringList({QStringLiteral("Messages"), QStringLiteral("Result 1")}));
    QCOMPARE(page.FirstValue(0), QStringLiteral("7"));
    QVERIFY2(page.Log().contains(told), qPrintable(page.Log()));
    if (fails)
        QCOMPARE(page.Frame->ResultPageControl->currentWidget(), page.Frame->MessagesTab);
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT SUM(v) FROM %1").arg(table)),
             QStringList{fails ? "3" : "5"});
}

// A lone query has no set after it, so nothing reads past its rows to look for one: the server
// still sends them while the page shows the first.
void TestDesignQueryFrame::loneQueryStaysOnTheServer()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("mysql"), folder);
    QUORNELL_REQUIRE_CONNECTION(other, QStringLiteral("mysql"), folder);
    const QString id = queryRows(*conn, QStringLiteral("SELECT CONNECTION_ID()")).value(0);
    QueryPage page(conn.get());
    QVERIFY(page.Run(QStringLiteral("SELECT seq, REPEAT('x', 1000) FROM seq_1_to_50000")));
    QVERIFY(page.Frame->ResultPane->ResultDataSets.at(0)->MoreRows());
    // Still running (read as text or through the binary protocol), not asleep.
    const QString command = queryRows(*other, QStringLiteral("SELECT COMMAND FROM "
                                                             "information_schema.PROCESSLIST "
                                                             "WHERE ID = %1")
                                                  .arg(id))
                                .value(0);
    QVERIFY2(command == u"Query" || command == u"Execute", qPrintable(command));
}

void TestDesignQueryFrame::largeFirstSetStaysOnTheServer_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("read to its end") << "read";
    QTest::newRow("another statement first") << "other";
    QTest::newRow("new run") << "run";
    QTest::newRow("page closed") << "close";
}

// A CALL whose first set is larger than a batch: nothing reads past its rows to reach the next
// set, so the server still sends them while the page shows the first and is idle. Read to its
// end, the next set gets its tab; another statement on the session first keeps every row; a new
// run or closing the page gives the rest up. The session is in step afterwards.
void TestDesignQueryFrame::largeFirstSetStaysOnTheServer()
{
    QFETCH(QString, then);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("mysql"), folder);
    QUORNELL_REQUIRE_CONNECTION(other, QStringLiteral("mysql"), folder);
    constexpr int Rows = 50000;
    const QString id = queryRows(*conn, QStringLiteral("SELECT CONNECTION_ID()")).value(0);
    const QString proc = uniqueName(QStringLiteral("bigfirst"));
    const auto drop = tempProcedure(*conn, proc,
                                    QStringLiteral("() BEGIN SELECT seq, REPEAT('x', 1000) FROM "
                                                   "seq_1_to_%1; SELECT 'second' AS b; END")
                                        .arg(Rows));
    auto page = std::make_unique<QueryPage>(conn.get());
    page->Page.show();
    QVERIFY(page->Run(QStringLiteral("CALL %1()").arg(proc)));
    QCOMPARE(
        queryRows(*other, QStringLiteral("SELECT COMMAND FROM information_schema.PROCESSLIST WHERE "
                                         "ID = %1")
                              .arg(id)),
        QStringList{QStringLiteral("Query")});
    QVERIFY(conn->BusyOwner().isEmpty());
    QCOMPARE(page->TabCaptions(),
             QStringList({QStringLiteral("Messages"), QStringLiteral("Result 1")}));
    QVERIFY2(page->Log().contains(UIStrings::LaterResultSetsDeferred()), qPrintable(page->Log()));

    if (then == QLatin1String("run")) {
        QVERIFY(page->Run(QStringLiteral("SELECT 9 AS n")));
        QCOMPARE(page->TabCaptions(),
                 QStringList({QStringLiteral("Messages"), QStringLiteral("Result 1")}));
        QCOMPARE(page->FirstValue(0), QStringLiteral("9"));
    } else if (then == QLatin1String("close")) {
        page.reset();
    } else {
        if (then == QLatin1String("other"))
            QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 5")), QStringList{"5"});
        TMReadOnlyQuery *first = page->Frame->ResultPane->ResultDataSets[0].get();
        auto *grid = page->Frame->ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
        QVERIFY(grid);
        grid->DataGrid->setFocus();
        QTest::keyClick(grid->DataGrid, Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!grid->ReadingAllRows(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(page->TabCaptions().size(), 3, 30000);
        QVERIFY(page->WaitIdle());
        QCOMPARE(first->RecordCount(), Rows);
        QCOMPARE(first->DisplayCell(Rows - 1, 0).value, QByteArray::number(Rows));
        QCOMPARE(page->FirstValue(1), QStringLiteral("second"));
        QVERIFY2(page->Log().contains(QStringLiteral("rows fetched")), qPrintable(page->Log()));
    }
    QVERIFY(conn->BusyOwner().isEmpty());
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 5")), QStringList{"5"});
}

void TestDesignQueryFrame::deferredSetsGivenUp_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("then");
    const QString sybase = QStringLiteral("scripted-sybase");
    QTest::newRow("sybase, new run") << sybase << QStringLiteral("run");
    QTest::newRow("sybase, page closed") << sybase << QStringLiteral("close");
    QTest::newRow("sybase, reading fails") << sybase << QStringLiteral("fail");
    QTest::newRow("sybase, set refreshed") << sybase << QStringLiteral("refresh");
    QTest::newRow("sql server, new run")
        << QStringLiteral("scripted-mssql") << QStringLiteral("run");
}

// A batch whose first set waits to be read: a new run shows only its own results and never a
// set of the batch given up; closing the page ends the waiting run; a failure reading the set
// ends the run with the error, and the sets after it never show; a refresh runs the batch again
// for that tab alone, so reading it to its end opens no set of that second run.
void TestDesignQueryFrame::deferredSetsGivenUp()
{
    QFETCH(QString, protocol);
    QFETCH(QString, then);
    const QString sql = QStringLiteral("EXEC report");
    const QString next = QStringLiteral("SELECT 9");
    Access::ScriptedReply first =
        Access::ScriptedReply::rows({QStringLiteral("N")}).generate(5000, [](qint64 row, int) {
            return QByteArray::number(row + 1);
        });
    if (then == QLatin1String("fail"))
        first.failAfter(3000, QStringLiteral("Arithmetic overflow"), 8115);
    Access::ScriptedDriver::reset();
    Access::ScriptedDriver::on(
        sql, first.then(Access::ScriptedReply::rows({QStringLiteral("LATER")}).row({"later"})));
    Access::ScriptedDriver::on(next, Access::ScriptedReply::rows({QStringLiteral("N")}).row({"9"}));
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol);
    auto page = std::make_unique<QueryPage>(&conn);
    page->Page.show();
    QVERIFY(page->Run(sql));
    QCOMPARE(page->Frame->ResultPane->ResultDataSets.size(), size_t(1));
    QVERIFY(!page->Frame->IsRunning());
    QStringList statements{sql};
    if (then == QLatin1String("close")) {
        page.reset();
    } else if (then == QLatin1String("fail") || then == QLatin1String("refresh")) {
        MessageBoxes boxes(QMessageBox::Ok);
        TMReadOnlyQuery *set = page->Frame->ResultPane->ResultDataSets[0].get();
        if (then == QLatin1String("refresh")) {
            set->Refresh();
            statements << sql;
        }
        auto *grid = page->Frame->ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
        QVERIFY(grid);
        grid->DataGrid->setFocus();
        QTest::keyClick(grid->DataGrid, Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!grid->ReadingAllRows(), 30000);
        if (then == QLatin1String("fail")) {
            QTRY_VERIFY_WITH_TIMEOUT(page->Log().contains(QStringLiteral("Arithmetic overflow")),
                                     30000);
            QCOMPARE(page->Frame->ResultPageControl->currentWidget(), page->Frame->MessagesTab);
        }
        QVERIFY(page->WaitIdle());
        QCOMPARE(set->RecordCount(), then == QLatin1String("fail") ? 3000 : 5000);
    } else {
        QVERIFY(page->Run(next));
        statements << next;
        QCOMPARE(page->FirstValue(0), QStringLiteral("9"));
        QVERIFY2(page->Log().contains(QStringLiteral("1 row fetched")), qPrintable(page->Log()));
    }
    if (page) {
        QTest::qWait(50);
        QCOMPARE(page->TabCaptions(),
                 QStringList({QStringLiteral("Messages"), QStringLiteral("Result 1")}));
    }
    QCOMPARE(Access::ScriptedDriver::statements(), statements);
    QVERIFY(conn.BusyOwner().isEmpty());
    page.reset();
    conn.Disconnect();
    Access::ScriptedDriver::reset();
}

// The sets after a large one open as a run does: the connection is marked busy meanwhile, and
// Stop ends a later set that waits on the server promptly.
void TestDesignQueryFrame::stopReachesDeferredSets()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("mysql"), folder);
    const QString proc = uniqueName(QStringLiteral("slowlater"));
    const auto drop = tempProcedure(*conn, proc,
                                    QStringLiteral("() BEGIN SELECT seq FROM seq_1_to_20000; "
                                                   "SELECT SLEEP(30) AS s; END"));
    QueryPage page(conn.get());
    page.Page.setWindowTitle(QStringLiteral("slowlater (conn)"));
    page.Page.show();
    QVERIFY(page.Run(QStringLiteral("CALL %1()").arg(proc)));
    // Waiting for the first set to be read, the page is idle.
    QVERIFY(!page.Frame->StopBtn->defaultAction()->isEnabled());
    auto *grid = page.Frame->ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
    QVERIFY(grid);
    grid->DataGrid->setFocus();
    QTest::keyClick(grid->DataGrid, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(page.Frame->IsRunning(), 30000);
    QCOMPARE(conn->BusyOwner(), QStringLiteral("slowlater (conn)"));
    QTRY_VERIFY(page.Frame->StopBtn->defaultAction()->isEnabled());
    QTest::qWait(500); // the later set is on its way
    QElapsedTimer timer;
    timer.start();
    page.Frame->StopBtnClick();
    QVERIFY(page.WaitIdle(30000));
    QVERIFY2(TestSupport::prompt(timer.elapsed()), qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(page.Log().contains(QStringLiteral("Stop requested")), qPrintable(page.Log()));
    QCOMPARE(page.TabCaptions(),
             QStringList({QStringLiteral("Messages"), QStringLiteral("Result 1")}));
    QVERIFY(conn->BusyOwner().isEmpty());
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 6")), QStringList{"6"});
}

void TestDesignQueryFrame::resultReadAsShown()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const TDatabaseKind dbKind = conn->DatabaseKind();
    constexpr int Rows = 20000;
    QString sql;
    switch (dbKind) {
    case DatabaseKind::PostgreSQL:
        sql = QStringLiteral("SELECT g FROM generate_series(1, %1) g").arg(Rows);
        break;
    case DatabaseKind::MySQL:
        sql = QStringLiteral("SELECT seq FROM seq_1_to_%1").arg(Rows);
        break;
    case DatabaseKind::Firebird:
        // Recursion is limited to 1024 levels: 200 x 100 rows.
        sql = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 FROM RDB$DATABASE UNION ALL "
                             "SELECT x + 1 FROM c WHERE x < 199) SELECT a.x * 100 + b.x + 1 "
                             "FROM c a CROSS JOIN c b WHERE b.x < 100 ORDER BY 1");
        break;
    default:
        sql = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                             "WHERE x < %1) SELECT x FROM c")
                  .arg(Rows);
        break;
    }
    QueryPage page(conn.get());
    page.Page.show();
    QVERIFY(page.Run(sql));
    QCOMPARE(page.Frame->ResultPane->ResultDataSets.size(), size_t(1));
    TMReadOnlyQuery *result = page.Frame->ResultPane->ResultDataSets[0].get();
    // Only what the grid shows is read; the session answers other statements meanwhile.
    QVERIFY2(result->RecordCount() < Rows, qPrintable(QString::number(result->RecordCount())));
    QVERIFY(result->MoreRows());
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 5") + OneRowSource(dbKind)), QStringList{"5"});

    // Ctrl+End reads the rest, in the background, and goes to the last row.
    auto *grid = page.Frame->ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
    QVERIFY(grid);
    grid->DataGrid->setFocus();
    QTest::keyClick(grid->DataGrid, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!grid->ReadingAllRows(), 60000);
    QCOMPARE(result->RecordCount(), Rows);
    QVERIFY(!result->MoreRows());
    QCOMPARE(result->Fields()[0]->AsString(), QString::number(Rows));
    QCOMPARE(grid->DataGrid->currentIndex().row(), Rows - 1);
    for (qint64 row : {qint64(0), qint64(999), qint64(1000), qint64(Rows - 1)})
        QCOMPARE(result->DisplayCell(row, 0).value, QByteArray::number(row + 1));
}

void TestDesignQueryFrame::scriptedKindsReadAsShown_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("oracle") << "scripted-oracle";
    QTest::newRow("sybase") << "scripted-sybase";
    QTest::newRow("sql server") << "scripted-mssql";
}

// Oracle, Sybase and SQL Server results reach the query page's grid in batches, as the other
// kinds' do: Run reads what is shown, Ctrl+End the rest.
void TestDesignQueryFrame::scriptedKindsReadAsShown()
{
    QFETCH(QString, protocol);
    constexpr int Rows = 20000;
    const QString sql = QStringLiteral("SELECT n FROM numbers");
    Access::ScriptedDriver::reset();
    Access::ScriptedDriver::on(
        sql, Access::ScriptedReply::rows({QStringLiteral("N")}).generate(Rows, [](qint64 row, int) {
            return QByteArray::number(row + 1);
        }));
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol);
    QueryPage page(&conn);
    page.Page.show();
    QVERIFY(page.Run(sql));
    QCOMPARE(page.Frame->ResultPane->ResultDataSets.size(), size_t(1));
    TMReadOnlyQuery *result = page.Frame->ResultPane->ResultDataSets[0].get();
    QVERIFY2(result->RecordCount() < Rows, qPrintable(QString::number(result->RecordCount())));
    QVERIFY(result->MoreRows());

    auto *grid = page.Frame->ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
    QVERIFY(grid);
    grid->DataGrid->setFocus();
    QTest::keyClick(grid->DataGrid, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!grid->ReadingAllRows(), 60000);
    QCOMPARE(result->RecordCount(), Rows);
    QVERIFY(!result->MoreRows());
    QCOMPARE(grid->DataGrid->currentIndex().row(), Rows - 1);
    QCOMPARE(result->DisplayCell(Rows - 1, 0).value, QByteArray::number(Rows));
    QCOMPARE(Access::ScriptedDriver::statements(), QStringList{sql});
    conn.Disconnect();
    Access::ScriptedDriver::reset();
}

void TestDesignQueryFrame::batchSetsReadAsShown_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("sybase") << "scripted-sybase";
    QTest::newRow("sql server") << "scripted-mssql";
}

// A Sybase or SQL Server batch with several result sets gives a tab for each, in order. A set
// larger than a batch reads as it is shown, and the sets after it open once it has been read to
// its end (Ctrl+End); the earlier ones keep every row. An error after the sets is reported with
// the tabs before it shown.
void TestDesignQueryFrame::batchSetsReadAsShown()
{
    QFETCH(QString, protocol);
    constexpr int Rows = 20000;
    const QString sql = QStringLiteral("EXEC report");
    const auto number = [](qint64 row, int) { return QByteArray::number(row + 1); };
    const QString failure = QStringLiteral("Invalid object name 'missing'");
    Access::ScriptedDriver::reset();
    Access::ScriptedDriver::on(
        sql, Access::ScriptedReply::rows({QStringLiteral("N")})
                 .generate(Rows, number)
                 .then(Access::ScriptedReply::rows({QStringLiteral("A"), QStringLiteral("B")})
                           .row({"x", "y"}))
                 .then(Access::ScriptedReply::rows({QStringLiteral("N")}).generate(Rows, number))
                 .then(Access::ScriptedReply::error(failure, 208)));
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol);
    QueryPage page(&conn);
    page.Page.show();
    QVERIFY(page.Run(sql));
    const auto &sets = page.Frame->ResultPane->ResultDataSets;
    // The first set waits to be read: it is all the run shows yet, and the page is idle.
    QCOMPARE(sets.size(), size_t(1));
    QVERIFY2(page.Log().contains(UIStrings::LaterResultSetsDeferred()), qPrintable(page.Log()));
    QVERIFY2(!page.Log().contains(failure), qPrintable(page.Log()));
    QVERIFY(conn.BusyOwner().isEmpty());
    QVERIFY(!page.Frame->EditorFrame->SynEdit->isReadOnly());
    for (const int tab : {1, 3}) {
        TMReadOnlyQuery *set = sets[size_t(tab - 1)].get();
        QVERIFY2(set->RecordCount() < Rows, qPrintable(QString::number(set->RecordCount())));
        QVERIFY(set->MoreRows());
        auto *grid = page.Frame->ResultPageControl->widget(tab)->findChild<TDataSetFrame *>();
        QVERIFY(grid);
        grid->DataGrid->setFocus();
        QTest::keyClick(grid->DataGrid, Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!grid->ReadingAllRows(), 60000);
        // The first brings the small set and the next large one; the last, the error.
        if (tab == 1)
            QTRY_COMPARE_WITH_TIMEOUT(sets.size(), size_t(3), 30000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(page.Log().contains(failure), 30000);
        QVERIFY(page.WaitIdle());
    }
    QCOMPARE(sets[1]->Fields()[0]->FieldName(), QStringLiteral("A"));
    QCOMPARE(sets[1]->RecordCount(), 1);
    for (const int set : {0, 2}) {
        QCOMPARE(sets[set]->RecordCount(), Rows);
        QVERIFY(!sets[set]->MoreRows());
        QCOMPARE(sets[set]->DisplayCell(Rows - 1, 0).value, QByteArray::number(Rows));
    }
    QVERIFY2(page.Log().contains(failure), qPrintable(page.Log()));
    QCOMPARE(page.Frame->ResultPageControl->currentWidget(), page.Frame->MessagesTab);
    QCOMPARE(page.TabCaptions(),
             QStringList({QStringLiteral("Messages"), QStringLiteral("Result 1"),
                          QStringLiteral("Result 2"), QStringLiteral("Result 3")}));
    QVERIFY(conn.BusyOwner().isEmpty());
    QCOMPARE(Access::ScriptedDriver::statements(), QStringList{sql});
    conn.Disconnect();
    Access::ScriptedDriver::reset();
}

// Ctrl+End whose last batch moves older rows to a temporary file that cannot take them (a full
// disk): the page tells the user once, naming the folder, and keeps every row.
void TestDesignQueryFrame::lastRowsNotKeptAreTold()
{
    constexpr int Rows = 3000; // the batch shown at Run, then two more
    const QString sql = QStringLiteral("SELECT n FROM numbers");
    Access::ScriptedDriver::reset();
    const auto cell = [](qint64 row) { return QByteArray(200, 'x') + QByteArray::number(row + 1); };
    Access::ScriptedDriver::on(
        sql,
        Access::ScriptedReply::rows({QStringLiteral("N")}).generate(Rows, [cell](qint64 row, int) {
            return cell(row);
        }));
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-oracle"));
    QueryPage page(&conn);
    page.Page.show();
    QVERIFY(page.Run(sql));
    TMReadOnlyQuery *result = page.Frame->ResultPane->ResultDataSets[0].get();
    QCOMPARE(result->RecordCount(), 1000);
    // Only the newest batch stays in memory, so the last one moves the one before it out.
    result->RowWindowBytes = 1;
    auto *grid = page.Frame->ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
    QVERIFY(grid);

    rlimit before{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before;
    tiny.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &tiny) == 0);
    MessageBoxes boxes;
    grid->DataGrid->setFocus();
    QTest::keyClick(grid->DataGrid, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!grid->ReadingAllRows() && !result->FetchingRows(), 60000);
    QTest::qWait(50);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY2(boxes.Texts[0].contains(QStringLiteral("temporary folder ") + QDir::tempPath()),
             qPrintable(boxes.Texts[0]));
    QVERIFY(!result->MoreRows());
    QCOMPARE(result->RecordCount(), Rows);
    QVERIFY(result->SpilledRows() > 0);
    for (int row = 0; row < Rows; ++row)
        QCOMPARE(result->DisplayCell(row, 0).value, cell(row));
    conn.Disconnect();
    Access::ScriptedDriver::reset();
}

void TestDesignQueryFrame::stopCancelsRunningStatement_data()
{
    resultTabs_data();
}

void TestDesignQueryFrame::stopCancelsRunningStatement()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const TDatabaseKind dbKind = conn->DatabaseKind();
    QueryPage page(conn.get());
    page.Frame->SetSQLText(SleepStatement(dbKind) + QStringLiteral(";\nSELECT 42 AS after_stop") +
                           OneRowSource(dbKind));
    page.Frame->RunQuery(false, false);
    QTRY_VERIFY(page.Frame->IsRunning());
    QTRY_VERIFY(page.Frame->StopBtn->defaultAction()->isEnabled());
    QTest::qWait(500); // the statement is on the server now
    QElapsedTimer timer;
    timer.start();
    page.Frame->StopBtnClick();
    QVERIFY(page.WaitIdle(30000));
    QVERIFY2(TestSupport::prompt(timer.elapsed()), qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(page.Log().contains(QStringLiteral("Stop requested")), qPrintable(page.Log()));
    // The statement after the stopped one never ran.
    for (const auto &dataSet : page.Frame->ResultPane->ResultDataSets)
        QVERIFY(dataSet->Fields()[0]->AsString() != QStringLiteral("42"));
    // The connection is back.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 6") + OneRowSource(dbKind)), QStringList{"6"});
}

void TestDesignQueryFrame::busyConnectionIsRefusedNotAwaited()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    QueryPage page(conn.get());
    page.Page.setWindowTitle(QStringLiteral("longquery (conn)"));
    page.Frame->SetSQLText(SleepStatement(DatabaseKind::SQLite));
    page.Frame->RunQuery(false, false);
    QTRY_VERIFY(page.Frame->IsRunning());
    QCOMPARE(conn->BusyOwner(), QStringLiteral("longquery (conn)"));

    DialogAnswers answers;
    QElapsedTimer timer;
    timer.start();
    // A tree action and another page on the connection are told, not frozen.
    QVERIFY(!CheckConnectionFree(conn.get()));
    QueryPage other(conn.get());
    QVERIFY(!other.Frame->Open());
    other.Frame->SetSQLText(QStringLiteral("SELECT 1"));
    other.Frame->RunQuery(false, false);
    QVERIFY(!other.Frame->IsRunning());
    // A designer's save on the connection too.
    TTestViewDesigner designer;
    designer.SetConnection(conn.get());
    designer.SetIsNew(true);
    designer.SetObjectName(QStringLiteral("v"));
    designer.TextEdit->setPlainText(QStringLiteral("SELECT 1"));
    QVERIFY(!designer.SaveBtnClick());
    QVERIFY(answers.Prompts.isEmpty());
    QVERIFY(TestSupport::prompt(timer.elapsed()));
    QCOMPARE(answers.Boxes.size(), 4);
    for (const DialogAnswers::Box &box : answers.Boxes)
        QVERIFY2(box.Text.contains(QStringLiteral("\"longquery (conn)\"")), qPrintable(box.Text));

    page.Frame->StopBtnClick();
    QVERIFY(page.WaitIdle(5000));
    QVERIFY(CheckConnectionFree(conn.get()));
    QVERIFY(other.Frame->Open());
}

void TestDesignQueryFrame::pageClosedWhileRunning()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    auto page = std::make_unique<QueryPage>(conn.get());
    page->Frame->SetSQLText(SleepStatement(DatabaseKind::SQLite));
    page->Frame->RunQuery(false, false);
    QTRY_VERIFY(page->Frame->IsRunning());
    QPointer<TQueryThread> thread = page->Frame->ResultPane->RunningThread();
    QElapsedTimer timer;
    timer.start();
    page.reset(); // the frame stops its worker and waits for it
    QVERIFY(TestSupport::prompt(timer.elapsed()));
    QVERIFY(thread.isNull() || thread->isFinished());
    QVERIFY(conn->BusyOwner().isEmpty());
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT 8")), QStringList{"8"});
}

void TestDesignQueryFrame::setTermScripts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sqlite trigger")
        << QStringLiteral("sqlite")
        << QStringLiteral("CREATE TABLE t(a INTEGER, b INTEGER);\n"
                          "SET TERM !! ;\n"
                          "CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n"
                          "  UPDATE t SET b = new.a * 2 WHERE a = new.a;\n"
                          "END!!\n"
                          "SET TERM ; !!\n"
                          "INSERT INTO t(a) VALUES (21);\n"
                          "SELECT b FROM t")
        << QStringLiteral("SELECT b FROM t") << QStringLiteral("42");
    QTest::newRow("firebird procedure")
        << QStringLiteral("firebird")
        << QStringLiteral("SET TERM !! ;\n"
                          "CREATE PROCEDURE %1 RETURNS (R INTEGER) AS\n"
                          "BEGIN\n"
                          "  R = 40;\n"
                          "  R = R + 2;\n"
                          "  SUSPEND;\n"
                          "END!!\n"
                          "SET TERM ; !!\n"
                          "SELECT R FROM %1")
        << QStringLiteral("SELECT R FROM %1") << QStringLiteral("42");
}

void TestDesignQueryFrame::setTermScripts()
{
    QFETCH(QString, kind);
    QFETCH(QString, script);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString name = uniqueName(QStringLiteral("QP")).toUpper();
    const auto drop = qScopeGuard([&] {
        if (kind == u"firebird")
            TestSupport::execQuietly(*conn, QStringLiteral("DROP PROCEDURE ") + name);
    });
    QueryPage page(conn.get());
    const auto named = [&](const QString &Text) {
        return Text.contains(QStringLiteral("%1")) ? Text.arg(name) : Text;
    };
    QVERIFY(page.Run(named(script)));
    QVERIFY2(!page.Log().contains(QStringLiteral("Error")), qPrintable(page.Log()));
    QCOMPARE(page.TabCaptions().size(), 2);
    QCOMPARE(page.FirstValue(0), expected);
    QCOMPARE(queryRows(*conn, named(check)), QStringList{expected});
}

void TestDesignQueryFrame::commandStates()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    QueryPage page(conn.get());
    TDesignQueryFrame *f = page.Frame;
    f->SetSQLText(QStringLiteral("  \n "));
    f->IdleTimerTimer();
    QVERIFY(!f->RunBtn->defaultAction()->isEnabled());
    QVERIFY(!f->ExplainBtn->defaultAction()->isEnabled());
    QVERIFY(!f->StopBtn->defaultAction()->isEnabled());

    // A selection of blanks alone enables the selection commands and is sent untrimmed.
    f->SetSQLText(QStringLiteral("SELECT 1 AS x;   SELECT 2 AS y"));
    f->EditorFrame->SynEdit->setSelection(0, 14, 0, 17);
    f->IdleTimerTimer();
    QVERIFY(f->RunBtn->defaultAction()->isEnabled());
    QVERIFY(f->RunSelectionMenu->isEnabled());
    QVERIFY(f->ExplainSelectionMenu2->isEnabled());
    QCOMPARE(f->GetSelectedSQLText(), QStringLiteral("   "));

    // Run Selection runs only the selected statement.
    f->EditorFrame->SynEdit->setSelection(0, 15, 0, 30);
    f->RunSelectionMenuClick();
    QVERIFY(page.WaitIdle());
    QCOMPARE(page.TabCaptions().size(), 2);
    QCOMPARE(page.FirstValue(0), QStringLiteral("2"));

    // The Ctrl+F9 item runs the whole text.
    f->RunMenu->trigger();
    QVERIFY(page.WaitIdle());
    QCOMPARE(page.TabCaptions().size(), 3);

    // While running: Run disabled, Stop enabled, editor read-only.
    f->SetSQLText(SleepStatement(DatabaseKind::SQLite));
    f->RunQuery(false, false);
    QTRY_VERIFY(f->IsRunning());
    f->IdleTimerTimer();
    QVERIFY(!f->RunBtn->defaultAction()->isEnabled());
    QVERIFY(f->StopBtn->defaultAction()->isEnabled());
    QVERIFY(f->EditorFrame->SynEdit->isReadOnly());
    int key = Qt::Key_F2;
    f->HandleKeyDown(key, Qt::ControlModifier);
    QCOMPARE(key, 0);
    QVERIFY(page.WaitIdle(5000));
    f->IdleTimerTimer();
    QVERIFY(f->RunBtn->defaultAction()->isEnabled());
}

void TestDesignQueryFrame::explainHiddenOnFirebird()
{
    TMConnection firebird;
    firebird.SetProtocol(QStringLiteral("firebird-1.5"));
    TMConnection postgres;
    postgres.SetProtocol(QStringLiteral("postgresql"));
    QueryPage page(&firebird);
    QVERIFY(!page.Frame->ExplainBtn->defaultAction()->isVisible());
    QVERIFY(!page.Frame->DiverBtn4->isVisible());
    page.Frame->SetConnection(&postgres);
    QVERIFY(page.Frame->ExplainBtn->defaultAction()->isVisible());
    QVERIFY(page.Frame->DiverBtn4->isVisible());
}

void TestDesignQueryFrame::explainShowsPlan_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
    QTest::newRow("mysql") << QStringLiteral("mysql");
}

void TestDesignQueryFrame::explainShowsPlan()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    QueryPage page(conn.get());
    page.Frame->SetSQLText(QStringLiteral("SELECT 1 AS a"));
    page.Frame->ExplainBtnClick();
    QVERIFY(page.WaitIdle());
    QVERIFY2(!page.Log().contains(QStringLiteral("Error")), qPrintable(page.Log()));
    // The plan, not the statement's own row.
    QCOMPARE(page.TabCaptions().size(), 2);
    QVERIFY(page.Frame->ResultPane->ResultDataSets.front()->RecordCount() >= 1);
    QVERIFY(page.Frame->ResultPane->ResultDataSets.front()->Fields()[0]->FieldName() !=
            QStringLiteral("a"));
}

void TestDesignQueryFrame::saveAndLoad()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    DialogAnswers answers;
    {
        QueryPage page(conn.get());
        page.Frame->SetSQLText(QStringLiteral("  SELECT 1  "));
        answers.Names.enqueue(QStringLiteral("first"));
        QVERIFY(page.Frame->SaveBtnClick());
        QCOMPARE(answers.Prompts.last().Caption, QStringLiteral("Enter Query Name"));
        QCOMPARE(answers.Prompts.last().Proposed, QStringLiteral("newquery"));
        QCOMPARE(page.Frame->GetObjectName(), QStringLiteral("first"));
        QVERIFY(!page.Frame->GetIsNew());
        QVERIFY(!page.Frame->GetModified());

        // Save rewrites the text under the same name.
        page.Frame->SetSQLText(QStringLiteral("SELECT 2"));
        QVERIFY(page.Frame->GetModified());
        QVERIFY(page.Frame->SaveBtnClick());

        // Save As to an existing name (any case) is refused; a new one renames the page.
        TQueryConfig other;
        other.AddQuery(QStringLiteral("conn"), QString(), QString(), QStringLiteral("Second"),
                       QStringLiteral("SELECT 'x'"));
        page.Frame->QueryConfig = std::make_unique<TQueryConfig>();
        answers.Names.enqueue(QStringLiteral("second"));
        QVERIFY(!page.Frame->SaveAsBtnClick());
        QCOMPARE(answers.Prompts.last().Proposed, QStringLiteral("first_copy"));
        QCOMPARE(answers.Boxes.last().Text,
                 QStringLiteral("Query name \"second\" already exists."));
        QCOMPARE(page.Frame->GetObjectName(), QStringLiteral("first"));
        answers.Names.enqueue(QStringLiteral("third"));
        QVERIFY(page.Frame->SaveAsBtnClick());
        QCOMPARE(page.Frame->GetObjectName(), QStringLiteral("third"));
    }
    TQueryConfig config;
    QCOMPARE(config.GetQuerySQLByName(QStringLiteral("conn"), QString(), QString(),
                                      QStringLiteral("first")),
             QStringLiteral("SELECT 2"));
    QCOMPARE(config.GetQuerySQLByName(QStringLiteral("conn"), QString(), QString(),
                                      QStringLiteral("third")),
             QStringLiteral("SELECT 2"));
    QCOMPARE(config.GetQuerySQLByName(QStringLiteral("conn"), QString(), QString(),
                                      QStringLiteral("Second")),
             QStringLiteral("SELECT 'x'"));

    // A new page saved under a name that exists is refused as well: the saved query keeps its
    // text, and the page stays new with the user's text.
    {
        QueryPage page(conn.get());
        page.Frame->SetSQLText(QStringLiteral("SELECT 3"));
        answers.Names.enqueue(QStringLiteral("FIRST"));
        QVERIFY(!page.Frame->SaveBtnClick());
        QCOMPARE(answers.Boxes.last().Text, QStringLiteral("Query name \"FIRST\" already exists."));
        QVERIFY(page.Frame->GetIsNew());
        QVERIFY(page.Frame->GetModified());
    }
    QCOMPARE(TQueryConfig().GetQuerySQLByName(QStringLiteral("conn"), QString(), QString(),
                                              QStringLiteral("first")),
             QStringLiteral("SELECT 2"));

    // A saved query opens with its text and unmodified.
    QueryPage saved(conn.get(), false, QStringLiteral("first"));
    QVERIFY(saved.Frame->Open());
    QCOMPARE(saved.Frame->GetSQLText(), QStringLiteral("SELECT 2"));
    QVERIFY(!saved.Frame->GetModified());
    saved.Frame->Run();
    QVERIFY(saved.WaitIdle());
    QCOMPARE(saved.FirstValue(0), QStringLiteral("2"));
}

void TestDesignQueryFrame::closeQuestion_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asks");
    QTest::newRow("new and empty") << true << QString() << false;
    QTest::newRow("new with text") << true << QStringLiteral("SELECT 1") << true;
    QTest::newRow("saved, modified") << false << QStringLiteral("SELECT 1") << true;
}

void TestDesignQueryFrame::closeQuestion()
{
    QFETCH(bool, isNew);
    QFETCH(QString, text);
    QFETCH(bool, asks);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    QueryPage page(conn.get(), isNew, isNew ? QString() : QStringLiteral("kept"));
    page.Frame->SetSQLText(text);
    DialogAnswers answers;
    answers.Buttons.enqueue(QMessageBox::Cancel);
    QCOMPARE(page.Frame->CanClose(), !asks);
    QCOMPARE(answers.Questions().size(), asks ? 1 : 0);
    if (asks) {
        // No closes without saving.
        answers.Buttons.enqueue(QMessageBox::No);
        QVERIFY(page.Frame->CanClose());
    }
}

void TestDesignQueryFrame::resultHeightFraction()
{
    AppConfig->SetHeightPercent(QStringLiteral("QueryResultPage"), 0.3);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    {
        QueryPage page(conn.get());
        page.Page.show();
        page.Frame->resize(800, 600);
        // Hidden until the first run.
        QVERIFY(!page.Frame->ResultPageControl->isVisibleTo(page.Frame));
        QVERIFY(page.Run(QStringLiteral("SELECT 1")));
        QCoreApplication::processEvents();
        QCOMPARE(page.Frame->ResultPageControl->height(), int(600 * 0.3));
        // A moved splitter gives the fraction that the next page starts with.
        const QList<int> sizes = page.Frame->QueryFrameSplitter->sizes();
        page.Frame->QueryFrameSplitter->setSizes({sizes[0] + sizes[1] - 300, 300});
        page.Frame->QueryFrameSplitterMoved();
        QCOMPARE(page.Frame->GetResultRatio(), 0.5);
    }
    QCOMPARE(AppConfig->GetHeightPercent(QStringLiteral("QueryResultPage")), 0.5);
}

QTEST_MAIN(TestDesignQueryFrame)
#include "tst_designqueryfrm.moc"
