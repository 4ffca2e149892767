#pragma once

// The connection component: settings of one database session and the calls on it. The driver
// behind it is made from the protocol at connect time.
//
// One connection may be used by the main thread and a worker at once. Every call that touches
// the native session holds the connection's recursive SessionLock(); a caller that needs
// several calls to stay together (an editable query's check and update) holds it around them.

#include "platform/access/driver.h"

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// The calling thread is the application's main thread (the window's).
bool IsMainThread();

class TDBConnection
{
public:
    TDBConnection();
    virtual ~TDBConnection();
    TDBConnection(const TDBConnection &) = delete;
    TDBConnection &operator=(const TDBConnection &) = delete;

    // Settings; they reach the driver at the next Connect (auto-commit and isolation at once).
    const QString &Protocol() const { return m_protocol; }
    virtual void SetProtocol(const QString &value) { m_protocol = value; }
    const QString &HostName() const { return m_hostName; }
    void SetHostName(const QString &value) { m_hostName = value; }
    int Port() const { return m_port; }
    void SetPort(int value) { m_port = value; }
    const QString &Database() const { return m_database; }
    virtual void SetDatabase(const QString &value) { m_database = value; }
    const QString &Catalog() const { return m_catalog; }
    virtual void SetCatalog(const QString &value) { m_catalog = value; }
    const QString &User() const { return m_user; }
    void SetUser(const QString &value) { m_user = value; }
    const QString &Password() const { return m_password; }
    void SetPassword(const QString &value) { m_password = value; }
    const QString &LibraryLocation() const { return m_libraryLocation; }
    void SetLibraryLocation(const QString &value) { m_libraryLocation = value; }
    // Kept as the driver option "codepage".
    QString ClientCodepage() const { return Property(QStringLiteral("codepage")); }
    void SetClientCodepage(const QString &value) { SetProperty(QStringLiteral("codepage"), value); }

    // Driver options as "name=value" lines.
    QStringList &Properties() { return m_properties; }
    const QStringList &Properties() const { return m_properties; }
    void SetProperties(const QStringList &lines) { m_properties = lines; }
    // The value of the first line whose name matches (case-insensitive); empty when absent.
    QString Property(const QString &name) const;
    // Replaces or appends the line; an empty value removes it.
    void SetProperty(const QString &name, const QString &value);

    bool AutoCommit() const { return m_autoCommit; }
    virtual void SetAutoCommit(bool value);
    Access::TransactIsolationLevel TransactIsolationLevel() const { return m_isolation; }
    void SetTransactIsolationLevel(Access::TransactIsolationLevel value);

    // Loads the client library and opens the session; nothing when connected.
    virtual void Connect();
    // Connecting in two halves, so that a worker can wait on the network while the connection
    // stays free: OpenSession, on any thread, opens a session of its own from settings taken
    // with Params() on the owner's thread and touches no connection; AdoptSession takes it
    // over as this connection's session (it is closed instead when one is open already).
    static std::unique_ptr<Access::DriverConnection>
    OpenSession(const Access::ConnectionParams &Params);
    void AdoptSession(std::unique_ptr<Access::DriverConnection> Session);
    virtual void Disconnect();
    // Asks the session. While another thread holds the session, its last answer.
    bool Connected() const;
    void SetConnected(bool value) { value ? Connect() : Disconnect(); }

    virtual void Commit();
    virtual void Rollback();
    void StartTransaction();
    // A transaction is open on the session (false when not connected or the driver cannot
    // tell).
    bool InTransaction() const;
    // Runs one statement as written, dropping any rows; rows affected, -1 when unknown.
    qint64 ExecuteDirect(const QString &sql);
    // Runs one statement as written and hands over its rows.
    Access::ExecResult Execute(const QString &sql);
    // Runs one statement with binary values bound to its ":name" markers; rows affected.
    qint64 ExecuteBound(const QString &sql, const QList<Access::BoundBlob> &params);
    // Runs one statement whose parameter markers take `params` (Access::DriverConnection::
    // executeParams) and hands over its rows.
    Access::ExecResult ExecuteParams(const QString &sql,
                                     const std::vector<Access::BoundValue> &params);
    // A date and time shown in one session time zone as shown in another
    // (Access::DriverConnection::inTimeZone).
    QByteArray InTimeZone(const QByteArray &value, const QString &from, const QString &to);
    // Runs a statement for reading in batches (Access::DriverConnection::openCursor). Fetch
    // from the cursor under SessionLock().
    std::unique_ptr<Access::DriverCursor> OpenCursor(const QString &sql, bool hold);
    // A user's own statement, run as the server's own client runs it (Access::
    // DriverConnection::executeAsWritten, openCursorAsWritten).
    Access::ExecResult ExecuteAsWritten(const QString &sql);
    std::unique_ptr<Access::DriverCursor> OpenCursorAsWritten(const QString &sql, bool hold);
    // Every row in one pass through the server's bulk path (Access::DriverConnection::
    // openBulkReader); null where there is none. Fetch under SessionLock().
    std::unique_ptr<Access::DriverCursor> OpenBulkReader(const QString &sql);
    // The server's bulk load (Access::DriverConnection::copyIn); CanCopyIn is false when not
    // connected or the driver has none.
    bool CanCopyIn() const;
    qint64 CopyIn(const QString &sql, const QByteArray &data);
    // The prepared INSERT run once per row in one round trip (Access::DriverConnection::
    // insertBulk); CanInsertBulk is false when not connected or the driver has none.
    bool CanInsertBulk() const;
    qint64 InsertBulk(const QString &sql, const Access::BulkRows &rows);
    // major * 1000000 + minor * 1000 + release; raises when not connected.
    int ServerVersion() const;
    QString ServerVersionText() const;
    void ReKey(const QString &password);

    // The driver's quoting and literals (the driver is made when there is none yet).
    QString QuoteIdentifier(const QString &name) const;
    QString StringLiteral(const QString &text) const;
    QString BinaryLiteral(const QByteArray &bytes) const;
    QString ValueLiteral(TFieldType type, const QByteArray &value) const;
    QString FloatLiteral(const QByteArray &value, bool single) const;
    Access::FloatPrecision FloatPrecision(const Access::ColumnInfo &column) const;
    QString SingleTypeName() const;
    Access::DoubleSyntax DoubleSyntax() const;
    QStringList PrimaryKeyColumns(const QString &schema, const QString &table) const;
    QStringList GeneratedColumns(const QString &schema, const QString &table) const;
    bool ReturnsWrittenRow(const QString &schema, const QString &table) const;
    QString InsertedRowCondition(const QString &autoIncrementColumn) const;
    bool TableRollsBack(const QString &schema, const QString &table) const;
    // The kind's driver, for what it tells of its kind without the session (spellings,
    // capabilities); made when there is none yet.
    const Access::DriverConnection &Dialect() const;

    std::recursive_mutex &SessionLock() const;
    // The session's lock for a call on it. Off the main thread it is waited for. The main
    // thread never waits for work off it (BusyOwner() set, or a TSessionUse alive, while
    // another thread holds the lock): it gets an error with the busy message instead, so that
    // a path no command checks cannot freeze the window either.
    std::unique_lock<std::recursive_mutex> LockSession() const;

    // A worker's run marks the session as used by its page (a caption) from its start to its
    // end. The main thread checks BusyOwner() before a call that would wait for that worker,
    // and tells the user instead; empty while no worker holds the session.
    void SetBusyOwner(const QString &Owner);
    QString BusyOwner() const;
    // Another thread holds the session now (its lock cannot be taken, other than by the short
    // release of a closed page's kept writes), a worker's run has marked it or work off the
    // main thread uses it: a call from the main thread would wait. Never waits itself.
    bool SessionInUse() const;
    // What the main thread is told instead of waiting: the busy message naming the page whose
    // work uses the session (the run's mark first), the message for work of no page when none
    // is named; empty while no work marks or uses the session.
    QString BusyMessage() const;
    // Auto-commit as the session has it (MySQL's server tells it with every answer, so SET
    // autocommit in SQL changes it); the program's setting elsewhere. Never waits: while another
    // thread holds the session, the last answer.
    bool SessionAutoCommit() const;
    // Cancels the statement another thread runs on the session, without waiting for it (see
    // Access::DriverConnection::cancel); false when not connected or the driver cannot.
    bool CancelRunning();
    // Stop for the work on the session: the statement running is cancelled, and work that
    // looks (ThrowIfStopped, before each of its steps) goes no further, also where the cancel
    // met a step whose failure it would pass over. Cleared by ClearStop, at the next run.
    void RequestStop();
    void ClearStop() { m_stopRequested = false; }
    bool StopRequested() const { return m_stopRequested; }
    void ThrowIfStopped() const;
    // Runs Release (which takes the session lock itself) on a thread of its own, so that the
    // main thread never waits for the session to free a cursor; the connection is not
    // destroyed before it has run. It uses the session for Owner (a page's caption) meanwhile.
    void ReleaseLater(const QString &Owner, std::function<void()> Release);
    // A page closed: the statements the driver keeps prepared for writes, which hold their
    // tables against another session's DROP, are freed on the server, off this thread.
    void ReleaseKeptWritesLater();
    // The driver, for calls not offered above; use it under SessionLock(). Null before the
    // first connect or quoting call.
    Access::DriverConnection *Driver() const { return m_driver.get(); }
    Access::ConnectionParams Params() const;

protected:
    // The open session, or an error saying why there is none (not connected, or lost).
    Access::DriverConnection &Session() const;

private:
    Access::DriverConnection &driver() const;

    QString m_protocol;
    QString m_hostName;
    int m_port = 0;
    QString m_database;
    QString m_catalog;
    QString m_user;
    QString m_password;
    QString m_libraryLocation;
    QStringList m_properties;
    bool m_autoCommit = true;
    Access::TransactIsolationLevel m_isolation = Access::TransactIsolationLevel::None;

    // The session's lock, who uses it and the driver left to them: what work off the main
    // thread (a cursor's release, the batch reads it waits for) may still need once this
    // connection is gone.
    struct TShared;
    std::shared_ptr<TShared> m_shared;
    mutable std::unique_ptr<Access::DriverConnection> m_driver;
    mutable QString m_driverProtocol;
    bool m_wanted = false; // Connect succeeded and no Disconnect since: a closed session was lost
    mutable std::atomic<bool> m_lastKnownOpen{false};
    mutable std::atomic<int> m_lastKnownAutoCommit{-1}; // -1: not told since the setting
    friend class TSessionUse;
    // The driver as seen outside the session lock (CancelRunning); set while one is made.
    mutable std::atomic<Access::DriverConnection *> m_cancelTarget{nullptr};
    std::atomic<bool> m_stopRequested{false};
};

// Work off the main thread that may hold a connection's session (a batch read, a cursor's
// release, an export, an import, a copy) names the page it works for while it lives, from
// before it first takes the session until it is done with it: the main thread, finding the
// session held, then tells the user that page instead of waiting (TDBConnection::LockSession).
// An empty Owner is work of no page. Made on any thread; it may move to the worker.
class TSessionUse
{
public:
    TSessionUse() = default;
    TSessionUse(TDBConnection *Connection, const QString &Owner);
    ~TSessionUse() { Release(); }
    TSessionUse(TSessionUse &&Other) noexcept
        : m_shared(std::move(Other.m_shared)), m_owner(Other.m_owner)
    {
    }
    TSessionUse &operator=(TSessionUse &&Other) noexcept;
    TSessionUse(const TSessionUse &) = delete;
    TSessionUse &operator=(const TSessionUse &) = delete;
    // The work is done with the session.
    void Release();

private:
    std::shared_ptr<TDBConnection::TShared> m_shared;
    QString m_owner;
};
