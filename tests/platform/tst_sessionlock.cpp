// The session lock seen from the main thread: a call that would wait for a worker's run (the
// connection marked busy while a worker holds the session) fails at once with the busy message
// instead of freezing the window; every other caller waits its turn as before (a worker, an
// unmarked batch read, the main thread holding the lock already).

#include "platform/access/dbconnection.h"
#include "platform/access/scripteddriver.h"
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
    QTest::addColumn<bool>("marked");    // a worker's run marked the connection
    QTest::addColumn<QString>("holder"); // who holds the session: "worker", "main", "none"
    QTest::addColumn<QString>("caller"); // "main" or "worker"
    QTest::addColumn<bool>("refused");
    QTest::newRow("main thread, worker's run holds it")
        << true << QStringLiteral("worker") << QStringLiteral("main") << true;
    QTest::newRow("main thread, unmarked worker holds it")
        << false << QStringLiteral("worker") << QStringLiteral("main") << false;
    QTest::newRow("main thread, run marked, session free")
        << true << QStringLiteral("none") << QStringLiteral("main") << false;
    QTest::newRow("main thread holds it itself")
        << true << QStringLiteral("main") << QStringLiteral("main") << false;
    QTest::newRow("another worker, worker's run holds it")
        << true << QStringLiteral("worker") << QStringLiteral("worker") << false;
}

void TestSessionLock::callWhileWorkerHoldsSession()
{
    QFETCH(bool, marked);
    QFETCH(QString, holder);
    QFETCH(QString, caller);
    QFETCH(bool, refused);
    ScriptedDriver::on(QStringLiteral("SLOW"), ScriptedReply::none().delay(SlowMs));
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-generic"));
    conn.Connect();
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
    const auto call = [&] {
        try {
            conn.ExecuteDirect(QStringLiteral("SELECT 1"));
        } catch (const EDatabaseError &E) {
            error = E.message();
        }
    };
    if (caller == u"main") {
        call();
    } else {
        std::thread other(call);
        other.join();
    }
    const qint64 elapsed = timer.elapsed();
    if (holding.joinable())
        holding.join();

    if (refused) {
        QCOMPARE(error, UIStrings::ConnectionBusy(Owner));
        QVERIFY2(TestSupport::prompt(elapsed), qPrintable(QString::number(elapsed)));
        QVERIFY(!ScriptedDriver::statements().contains(QStringLiteral("SELECT 1")));
    } else {
        QCOMPARE(error, QString());
        QVERIFY(ScriptedDriver::statements().contains(QStringLiteral("SELECT 1")));
        // It waited for the worker's statement.
        if (holder == u"worker")
            QVERIFY2(elapsed >= SlowMs / 2, qPrintable(QString::number(elapsed)));
    }
    QCOMPARE(ScriptedDriver::concurrentUseCount(), 0);
}

QTEST_GUILESS_MAIN(TestSessionLock)
#include "tst_sessionlock.moc"
