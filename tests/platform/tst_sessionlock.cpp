// The session lock seen from the main thread: a call that would wait for a worker's run (the
// connection marked busy while a worker holds the session) fails at once with the busy message
// instead of freezing the window; every other caller waits its turn as before (a worker, an
// unmarked batch read, the main thread holding the lock already). A batch read the caller waits
// for is such a call too.

#include "platform/access/dbconnection.h"
#include "platform/access/dbquery.h"
#include "platform/access/scripted/scripteddriver.h"
#include "resources/uistrings.h"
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
    ScriptedDriver::on(select, ScriptedReply::rows({QStringLiteral("N")})
                                   .generate(100, [](qint64 row, int) {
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

QTEST_GUILESS_MAIN(TestSessionLock)
#include "tst_sessionlock.moc"
