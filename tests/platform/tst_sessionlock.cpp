// The session lock seen from the main thread: a call that would wait for a worker's run (the
// connection marked busy while a worker holds the session) fails at once with the busy message
// instead of freezing the window; every other caller waits its turn as before (a worker, a
// hold of no work's, the main thread holding the lock already). A batch read the caller waits
// for is such a call too. Work off the main thread (a batch read, a cursor's release, an
// export) names the page it works for while it uses the session, and the main thread is told
// that page: on a live server a statement on the main thread comes back within a second while
// another thread reads a slow query's batch, or a large result to its end.

#include "platform/access/dbconnection.h"
#include "platform/access/dbquery.h"
#include "platform/access/scripted/scripteddriver.h"
#include "resources/uistrings.h"
#include "support/testsupport.h"
#include "support/timing.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace Access;

namespace
{
constexpr int SlowMs = 1500;
const QString Owner = QStringLiteral("t1@db (pg)");
} // namespace

class TestSessionLock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ScriptedDriver::reset(); }
    void callWhileWorkerHoldsSession_data();
    void callWhileWorkerHoldsSession();
    void busyMessageNamesUser_data();
    void busyMessageNamesUser();
    void statementWhileBatchIsRead_data();
    void statementWhileBatchIsRead();
};

void TestSessionLock::callWhileWorkerHoldsSession_data()
{
    QTest::addColumn<QString>("call");   // "statement", or "fetch" of a query's next batch
    QTest::addColumn<bool>("marked");    // a worker's run marked the connection
    QTest::addColumn<QString>("holder"); // who holds the session: "worker", "main", "none"
    QTest::addColumn<QString>("caller"); // "main" or "worker"
    QTest::addColumn<bool>("refused");
    const QString statement = QStringLiteral("statement");
    const QString fetch = QStringLiteral("fetch");
    QTest::newRow("main thread, worker's run holds it")
        << statement << true << QStringLiteral("worker") << QStringLiteral("main") << true;
    QTest::newRow("main thread, unmarked worker holds it")
        << statement << false << QStringLiteral("worker") << QStringLiteral("main") << false;
    QTest::newRow("main thread, run marked, session free")
        << statement << true << QStringLiteral("none") << QStringLiteral("main") << false;
    QTest::newRow("main thread holds it itself")
        << statement << true << QStringLiteral("main") << QStringLiteral("main") << false;
    QTest::newRow("another worker, worker's run holds it")
        << statement << true << QStringLiteral("worker") << QStringLiteral("worker") << false;
    QTest::newRow("fetch on the main thread, worker's run holds it")
        << fetch << true << QStringLiteral("worker") << QStringLiteral("main") << true;
    QTest::newRow("fetch on the main thread, unmarked worker holds it")
        << fetch << false << QStringLiteral("worker") << QStringLiteral("main") << false;
    QTest::newRow("fetch by another worker, worker's run holds it")
        << fetch << true << QStringLiteral("worker") << QStringLiteral("worker") << false;
}

void TestSessionLock::callWhileWorkerHoldsSession()
{
    QFETCH(QString, call);
    QFETCH(bool, marked);
    QFETCH(QString, holder);
    QFETCH(QString, caller);
    QFETCH(bool, refused);
    ScriptedDriver::on(QStringLiteral("SLOW"), ScriptedReply::none().delay(SlowMs));
    const bool fetching = call == u"fetch";
    const QString select = QStringLiteral("SELECT n FROM numbers");
    ScriptedDriver::on(
        select, ScriptedReply::rows({QStringLiteral("N")}).generate(100, [](qint64 row, int) {
            return std::optional(QByteArray::number(row));
        }));
    TDBConnection conn;
    // This kind reads a result in batches, the session free between them.
    conn.SetProtocol(fetching ? QStringLiteral("scripted-oracle")
                              : QStringLiteral("scripted-generic"));
    conn.Connect();
    TDBReadOnlyQuery query(&conn);
    if (fetching) {
        query.BatchRows = 10;
        query.SetSQL(select);
        query.Open();
        QCOMPARE(query.RecordCount(), 10);
    }
    if (marked)
        conn.SetBusyOwner(Owner);

    std::atomic<bool> started{false};
    std::thread holding;
    std::unique_lock<std::recursive_mutex> held(conn.SessionLock(), std::defer_lock);
    if (holder == u"worker") {
        holding = std::thread([&] {
            std::lock_guard<std::recursive_mutex> lock(conn.SessionLock());
            started = true;
            conn.ExecuteDirect(QStringLiteral("SLOW"));
        });
        while (!started)
            QThread::msleep(1);
    } else if (holder == u"main") {
        held.lock();
    }

    QString error;
    QElapsedTimer timer;
    timer.start();
    const auto run = [&] {
        try {
            if (fetching)
                query.FetchMoreRows(10);
            else
                conn.ExecuteDirect(QStringLiteral("SELECT 1"));
        } catch (const EDatabaseError &E) {
            error = E.message();
        }
    };
    if (caller == u"main") {
        run();
    } else {
        std::thread other(run);
        other.join();
    }
    const qint64 elapsed = timer.elapsed();
    if (holding.joinable())
        holding.join();

    if (refused) {
        QCOMPARE(error, UIStrings::ConnectionBusy(Owner));
        QVERIFY2(TestSupport::prompt(elapsed), qPrintable(QString::number(elapsed)));
        QVERIFY(!ScriptedDriver::statements().contains(QStringLiteral("SELECT 1")));
        QCOMPARE(query.RecordCount(), fetching ? 10 : 0);
    } else {
        QCOMPARE(error, QString());
        if (fetching)
            QCOMPARE(query.RecordCount(), 20);
        else
            QVERIFY(ScriptedDriver::statements().contains(QStringLiteral("SELECT 1")));
        // It waited for the worker's statement.
        if (holder == u"worker")
            QVERIFY2(elapsed >= SlowMs / 2, qPrintable(QString::number(elapsed)));
    }
    QCOMPARE(ScriptedDriver::concurrentUseCount(), 0);
}

void TestSessionLock::busyMessageNamesUser_data()
{
    QTest::addColumn<QString>("mark");     // a worker's run's mark; empty: none
    QTest::addColumn<QStringList>("uses"); // work using the session, in the order it began
    QTest::addColumn<QString>("told");     // empty: the session is not in use
    QTest::newRow("nothing") << QString() << QStringList() << QString();
    QTest::newRow("a run's mark") << Owner << QStringList() << UIStrings::ConnectionBusy(Owner);
    QTest::newRow("a batch read of a page") << QString() << QStringList{QStringLiteral("Query 1")}
                                            << UIStrings::ConnectionBusy(QStringLiteral("Query 1"));
    QTest::newRow("the latest named use")
        << QString() << QStringList{QStringLiteral("Query 1"), QString()}
        << UIStrings::ConnectionBusy(QStringLiteral("Query 1"));
    QTest::newRow("work of no page")
        << QString() << QStringList{QString()} << UIStrings::ConnectionBusyElsewhere();
    QTest::newRow("the mark before a use")
        << Owner << QStringList{QStringLiteral("Query 1")} << UIStrings::ConnectionBusy(Owner);
}

void TestSessionLock::busyMessageNamesUser()
{
    QFETCH(QString, mark);
    QFETCH(QStringList, uses);
    QFETCH(QString, told);
    ScriptedDriver::on(QStringLiteral("SLOW"), ScriptedReply::none().delay(SlowMs));
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-generic"));
    conn.Connect();
    conn.SetBusyOwner(mark);
    std::vector<TSessionUse> used;
    for (const QString &owner : uses)
        used.emplace_back(&conn, owner);
    QCOMPARE(conn.BusyMessage(), told);
    QCOMPARE(conn.SessionInUse(), !told.isEmpty());

    // A worker of that work holds the session: the main thread is told, never waits.
    std::atomic<bool> started{false};
    std::thread holding([&] {
        std::lock_guard<std::recursive_mutex> lock(conn.SessionLock());
        started = true;
        conn.ExecuteDirect(QStringLiteral("SLOW"));
    });
    while (!started)
        QThread::msleep(1);
    QString error;
    QElapsedTimer timer;
    timer.start();
    try {
        conn.ExecuteDirect(QStringLiteral("SELECT 1"));
    } catch (const EDatabaseError &E) {
        error = E.message();
    }
    const qint64 elapsed = timer.elapsed();
    holding.join();
    if (told.isEmpty()) {
        QCOMPARE(error, QString());
    } else {
        QCOMPARE(error, told);
        QVERIFY2(elapsed < SlowMs / 2, qPrintable(QString::number(elapsed)));
    }

    // Done with the session: free again, for the main thread too.
    used.clear();
    conn.SetBusyOwner(QString());
    QCOMPARE(conn.BusyMessage(), QString());
    QVERIFY(!conn.SessionInUse());
    QCOMPARE(ScriptedDriver::concurrentUseCount(), 0);
}

void TestSessionLock::statementWhileBatchIsRead_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("batch"); // rows read at open and per batch
    QTest::addColumn<int>("count"); // rows asked of the batch read; 0 reads every row
    // The first batch comes inside the held cursor's own transaction; the next one's COMMIT
    // has the server compute every row (about ten seconds).
    QTest::newRow("a batch of a slow query")
        << QStringLiteral("SELECT g, pg_sleep(0.1) FROM generate_series(1, 100) g") << 5 << 5;
    QTest::newRow("a large result read to its end")
        << QStringLiteral("SELECT g, pg_sleep(0.001) FROM generate_series(1, 10000) g") << 5 << 0;
}

void TestSessionLock::statementWhileBatchIsRead()
{
    QFETCH(QString, sql);
    QFETCH(int, batch);
    QFETCH(int, count);
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::PostgreSQL);
    TDBConnection conn, watcher;
    TestSupport::configureLive(conn, QStringLiteral("postgresql"), live);
    TestSupport::configureLive(watcher, QStringLiteral("postgresql"), live);
    conn.Connect();
    watcher.Connect();
    const auto firstValue = [](TDBConnection &Conn, const QString &SQL) {
        TDBReadOnlyQuery query(&Conn);
        query.SetSQL(SQL);
        query.Open();
        return query.Eof() ? QString() : query.Fields()[0]->AsString();
    };
    const QString pid = firstValue(conn, QStringLiteral("SELECT pg_backend_pid()"));
    const QString page = QStringLiteral("Query 7");

    bool joined = false;
    {
        TDBReadOnlyQuery query(&conn);
        query.BusyCaption = page;
        query.BatchRows = batch;
        query.SetSQL(sql);
        query.Open();
        QCOMPARE(query.RecordCount(), batch);
        QVERIFY(query.FetchMoreRowsInBackground(
            count, [&joined](qint64, std::exception_ptr) { joined = true; }));
        // Until the reader holds the session; a reader that never takes it is ended by the
        // test's own time limit.
        for (;;) {
            std::unique_lock<std::recursive_mutex> free(conn.SessionLock(), std::try_to_lock);
            if (!free.owns_lock())
                break;
            free.unlock();
            QThread::msleep(1);
        }

        QString answer, error;
        QElapsedTimer timer;
        timer.start();
        try {
            answer = firstValue(conn, QStringLiteral("SELECT 42"));
        } catch (const EDatabaseError &E) {
            error = E.message();
        }
        const qint64 elapsed = timer.elapsed();
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        if (error.isEmpty())
            QCOMPARE(answer, QStringLiteral("42"));
        else
            QCOMPARE(error, UIStrings::ConnectionBusy(page));
        // The read goes on on the server meanwhile.
        QCOMPARE(firstValue(
                     watcher,
                     QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(pid)),
                 QStringLiteral("active"));

        // Stopped: the reader lets go, and the session answers the main thread again.
        conn.CancelRunning();
        QTRY_VERIFY_WITH_TIMEOUT(joined, 60000);
    }
    // Closed while reading ahead, its cursor is freed once the reader is done.
    QTRY_VERIFY_WITH_TIMEOUT(!conn.SessionInUse(), 60000);
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT 42")), QStringLiteral("42"));
}

QTEST_GUILESS_MAIN(TestSessionLock)
#include "tst_sessionlock.moc"
