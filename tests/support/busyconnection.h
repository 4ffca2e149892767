#pragma once

// A connection held by a worker, as a running query page holds it: the worker runs a statement
// that takes about a minute and the connection names Owner as its user. Going out of scope
// cancels the statement and waits for the worker.

#include "core/mconnection.h"
#include "core/querythread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

namespace TestSupport
{

// A statement that runs for about a minute on the server kind (SQLite and Firebird: a long
// count, stopped by their cancel calls).
inline QString SleepStatement(TDatabaseKind Kind)
{
    switch (Kind) {
    case DatabaseKind::PostgreSQL:
        return QStringLiteral("SELECT pg_sleep(60)");
    case DatabaseKind::MySQL:
        return QStringLiteral("SELECT SLEEP(60)");
    case DatabaseKind::SQLite:
        return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                              "WHERE x < 4000000000) SELECT count(*) FROM c");
    default:
        return QStringLiteral("SELECT count(*) FROM RDB$TYPES a, RDB$TYPES b, RDB$TYPES c, "
                              "RDB$TYPES d");
    }
}

class BusyConnection
{
public:
    BusyConnection(TMConnection *Conn, const QString &Owner) : m_connection(Conn)
    {
        auto *thread = new TQueryThread;
        thread->OnStart = [this](TQueryThread *) { m_started = true; };
        thread->SetConnection(Conn);
        thread->SetSQL(SleepStatement(Conn->DatabaseKind()));
        m_thread = thread;
        Conn->SetBusyOwner(Owner);
        thread->start();
        QElapsedTimer timer;
        timer.start();
        while (!m_started && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The statement is on the server by now.
        QTest::qWait(300);
    }
    ~BusyConnection()
    {
        if (m_thread) {
            m_thread->Terminate();
            m_connection->CancelRunning();
            m_thread->TerminateAndWait();
        }
        m_connection->SetBusyOwner(QString());
    }
    BusyConnection(const BusyConnection &) = delete;
    BusyConnection &operator=(const BusyConnection &) = delete;

private:
    TMConnection *m_connection;
    QPointer<TQueryThread> m_thread;
    bool m_started = false;
};

} // namespace TestSupport
