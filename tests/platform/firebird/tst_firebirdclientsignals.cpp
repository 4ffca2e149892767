// SIGINT and SIGTERM reaching the program once a Firebird database is attached: the client
// library catches them and would close every attachment of the process, leaving the program
// running with each Firebird connection dead ("invalid database handle") and every new attach
// refused ("connection shutdown"). Attachments stay usable and new ones open, and the program
// is asked to end, as it would be without the library.
//
// Its own executable: a client library that shut down stays so for the rest of the process.

#include "platform/access/driver.h"
#include "support/testsupport.h"

#include <QtTest>
#include <csignal>
#include <memory>

using namespace Access;

class TestFirebirdClientSignals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void attachmentsOutliveSignal_data();
    void attachmentsOutliveSignal();
};

namespace
{
ConnectionParams liveParams(const TestSupport::LiveSetting &Live)
{
    ConnectionParams p;
    p.protocol = QStringLiteral("firebird");
    p.host = Live.host;
    p.port = Live.port;
    p.user = Live.user;
    p.password = Live.password;
    p.database = Live.database;
    return p;
}

QByteArray attachmentId(DriverConnection &C)
{
    const ExecResult r = C.execute(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    QByteArray v = r.rows->value(0, 0);
    v.detach();
    return v;
}
} // namespace

void TestFirebirdClientSignals::initTestCase()
{
    // As in the program: nothing but the client library handles these (the test library's
    // crash handler would end the run on them).
    for (const int signal : {SIGINT, SIGTERM})
        std::signal(signal, SIG_DFL);
}

void TestFirebirdClientSignals::attachmentsOutliveSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TestFirebirdClientSignals::attachmentsOutliveSignal()
{
    QFETCH(int, signal);
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    const ConnectionParams p = liveParams(live);
    std::unique_ptr<DriverConnection> open = CreateDriverConnection(p.protocol);
    open->open(p);
    const QByteArray id = attachmentId(*open);
    // The client library answers the signal from here on; without its handler the signal
    // would end the test instead.
    struct sigaction current {
    };
    QCOMPARE(sigaction(signal, nullptr, &current), 0);
    QVERIFY(current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO));
    // The library acts on it on a thread of its own; the request to end ends the program's
    // loop, where a lost signal would leave it to the timer.
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    timeout.start(5000);
    QTimer::singleShot(0, &timeout, [signal] { ::raise(signal); });
    QCOMPARE(QCoreApplication::exec(), 0);

    QVERIFY(open->isOpen());
    QCOMPARE(attachmentId(*open), id);
    std::unique_ptr<DriverConnection> again = CreateDriverConnection(p.protocol);
    again->open(p);
    QVERIFY(attachmentId(*again) != id);
    again->close();
    open->close();
}

QTEST_GUILESS_MAIN(TestFirebirdClientSignals)
#include "tst_firebirdclientsignals.moc"
