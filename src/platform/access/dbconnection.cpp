/*
 * Guards one database session that several threads share. Calls take the session lock through
 * LockSession and then reach the driver in one of two ways: Session() demands an open session,
 * while driver() makes a closed one when needed, which is enough for quoting and literals. The
 * lock, the busy marks and the release counts live in a shared block, so that detached release
 * threads can outlast the connection. Connected and SessionAutoCommit only try the lock and fall
 * back on the last known answer; cancelling goes through an atomic pointer without it.
 */
#include "platform/access/dbconnection.h"
#include "platform/access/keyedwrite.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

#include <QCoreApplication>
#include <QThread>

using Lock = std::lock_guard<std::recursive_mutex>;

#include <thread>

// False while no QCoreApplication exists; LockSession then waits like any worker.
bool IsMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// busyLock guards busyOwner and uses; releaseLock guards the two counts and the handover to
// leftDriver. Neither is held while the server works, unlike lock, so the main thread can take
// them at any time.
struct TDBConnection::TShared {
    std::recursive_mutex lock;
    std::mutex busyLock;
    QString busyOwner;
    QStringList uses; // the owners of the TSessionUse alive, in their order
    std::mutex releaseLock;
    int releasing = 0;
    // Of those, the releases of the writes a closed page kept: they mark no use.
    int releasingKept = 0;
    // Counts the drivers replaced (under lock): a release for one replaced meanwhile is void.
    std::atomic<quint64> driverGeneration{0};
    // The driver the releases still free their cursors on, once the connection is gone; closed
    // when the last of them is done.
    std::unique_ptr<Access::DriverConnection> leftDriver;
    ~TShared()
    {
        // Runs when the last shared_ptr goes, be it a release's or the cancelling thread's.
        // Nothing may leave a destructor, so a failed close is dropped.
        if (leftDriver) {
            try {
                leftDriver->close();
            } catch (...) {
            }
        }
    }
};

TDBConnection::TDBConnection() : m_shared(std::make_shared<TShared>()) {}

std::recursive_mutex &TDBConnection::SessionLock() const
{
    return m_shared->lock;
}

TDBConnection::~TDBConnection()
{
    {
        // Cursors handed over for release need the session: it is theirs to close when they
        // are done. The statement they wait for is cancelled, and nobody waits for it here.
        std::lock_guard<std::mutex> guard(m_shared->releaseLock);
        // Tested under releaseLock, so that a release cannot count itself down between this test
        // and the handover of the driver.
        if (m_shared->releasing > 0) {
            if (m_driver) {
                Access::DriverConnection *driver = m_driver.get();
                m_cancelTarget = nullptr;
                m_shared->leftDriver = std::move(m_driver);
                // The thread's own copy of `shared` keeps leftDriver, and with it the raw pointer,
                // alive until cancel returns, even when the releases end first.
                std::thread([shared = m_shared, driver] {
                    try {
                        driver->cancel();
                    } catch (...) {
                    }
                }).detach();
            }
            return;
        }
    }
    // LockSession will not do here: on the main thread it may throw, which a destructor must not.
    std::unique_lock<std::recursive_mutex> lock(m_shared->lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        // Whoever holds the session may wait on the server: its statement is cancelled.
        CancelRunning();
        lock.lock();
    }
    if (m_driver) {
        try {
            m_driver->close();
        } catch (...) {
            // A session that cannot even close is gone either way.
        }
    }
}

// Only the name is trimmed: "codepage = latin1" yields " latin1" with its leading space. A line
// without '=' counts as a name with an empty value.
QString TDBConnection::Property(const QString &name) const
{
    for (const QString &line : m_properties) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return QString();
}

void TDBConnection::SetProperty(const QString &name, const QString &value)
{
    for (qsizetype i = 0; i < m_properties.size(); ++i) {
        const QString &line = m_properties[i];
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            if (value.isEmpty())
                m_properties.removeAt(i);
            else
                m_properties[i] = name + u'=' + value;
            // Leaving at once matters: removeAt shifts the list, and `line` refers into it.
            return;
        }
    }
    if (!value.isEmpty())
        m_properties.append(name + u'=' + value);
}

Access::ConnectionParams TDBConnection::Params() const
{
    Access::ConnectionParams p;
    p.protocol = m_protocol;
    p.host = m_hostName;
    p.port = m_port;
    p.database = m_database;
    p.catalog = m_catalog;
    p.user = m_user;
    p.password = m_password;
    p.libraryLocation = m_libraryLocation;
    p.clientCodepage = ClientCodepage();
    for (const QString &line : m_properties) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            p.properties.insert(line.trimmed(), QString());
        else
            p.properties.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    p.autoCommit = m_autoCommit;
    p.isolation = m_isolation;
    return p;
}

// Makes the driver on first use, and again when m_protocol differs from the protocol it was made
// for. Call it with the session lock held, since it may replace m_driver.
Access::DriverConnection &TDBConnection::driver() const
{
    if (!m_driver || m_driverProtocol != m_protocol) {
        if (m_driver && m_driver->isOpen())
            throw EDatabaseError(QStringLiteral("The protocol cannot change while connected"));
        // The assignment below destroys the old driver, so the pointer CancelRunning reads is
        // cleared first and set again once the new driver stands.
        m_cancelTarget = nullptr;
        // A ReleaseKeptWritesLater thread still waiting for the lock compares this number and then
        // leaves the replaced driver alone.
        ++m_shared->driverGeneration;
        m_driver = Access::CreateDriverConnection(m_protocol);
        m_driverProtocol = m_protocol;
        m_cancelTarget = m_driver.get();
    }
    return *m_driver;
}

Access::DriverConnection &TDBConnection::Session() const
{
    // m_wanted tells the two failures apart. False means never connected or disconnected on
    // request; true with a closed driver means the session was lost, which a caller can tell by
    // ConnectionLost.
    if (!m_driver || !m_wanted)
        throw EDatabaseError(QStringLiteral("Not connected to the database"));
    if (!m_driver->isOpen()) {
        m_lastKnownOpen = false;
        EDatabaseError error(QStringLiteral("The connection to the server was lost"));
        error.ConnectionLost = true;
        throw error;
    }
    return *m_driver;
}

void TDBConnection::Connect()
{
    const auto lock = LockSession();
    if (m_driver && m_driver->isOpen())
        return;
    Access::DriverConnection &d = driver();
    // open may throw. The flags are set after it, so a failed first connect still reads as not
    // connected.
    d.open(Params());
    m_wanted = true;
    m_lastKnownOpen = true;
}

std::unique_ptr<Access::DriverConnection>
TDBConnection::OpenSession(const Access::ConnectionParams &Params)
{
    std::unique_ptr<Access::DriverConnection> session =
        Access::CreateDriverConnection(Params.protocol);
    session->open(Params);
    return session;
}

void TDBConnection::AdoptSession(std::unique_ptr<Access::DriverConnection> Session)
{
    if (!Session)
        return;
    const auto lock = LockSession();
    if (m_driver && m_driver->isOpen()) {
        Session->close();
        return;
    }
    m_cancelTarget = nullptr;
    ++m_shared->driverGeneration;
    m_driver = std::move(Session);
    // The session is recorded under the present m_protocol, so the protocol must not change
    // between taking Params() and adopting.
    m_driverProtocol = m_protocol;
    m_cancelTarget = m_driver.get();
    m_wanted = true;
    m_lastKnownOpen = true;
}

void TDBConnection::Disconnect()
{
    const auto lock = LockSession();
    // Cleared before close, so that a close that throws still leaves the connection counted as
    // disconnected. The driver object stays, for quoting and for the next Connect.
    m_wanted = false;
    m_lastKnownOpen = false;
    if (m_driver)
        m_driver->close();
}

bool TDBConnection::Connected() const
{
    // The lock is recursive: a thread that already holds it gets it again and asks the driver
    // itself.
    std::unique_lock<std::recursive_mutex> lock(m_shared->lock, std::try_to_lock);
    if (!lock.owns_lock())
        return m_lastKnownOpen;
    const bool open = m_driver && m_driver->isOpen();
    m_lastKnownOpen = open;
    return open;
}

void TDBConnection::SetAutoCommit(bool value)
{
    const auto lock = LockSession();
    m_autoCommit = value;
    // -1 discards the remembered answer, which may no longer hold. SessionAutoCommit then goes by
    // m_autoCommit until it can ask the session again.
    m_lastKnownAutoCommit = -1;
    if (m_driver && m_driver->isOpen())
        m_driver->setAutoCommit(value);
}

void TDBConnection::SetTransactIsolationLevel(Access::TransactIsolationLevel value)
{
    const auto lock = LockSession();
    // Without an open session the level is just kept; the next open gets it through Params().
    m_isolation = value;
    if (m_driver && m_driver->isOpen())
        m_driver->setIsolationLevel(value);
}

void TDBConnection::Commit()
{
    const auto lock = LockSession();
    Session().commit();
}

void TDBConnection::Rollback()
{
    const auto lock = LockSession();
    Session().rollback();
}

void TDBConnection::StartTransaction()
{
    const auto lock = LockSession();
    Session().startTransaction();
}

bool TDBConnection::InTransaction() const
{
    const auto lock = LockSession();
    return m_driver && m_driver->isOpen() && m_driver->transactionActive();
}

qint64 TDBConnection::ExecuteDirect(const QString &sql)
{
    const auto lock = LockSession();
    return Session().execute(sql).rowsAffected;
}

qint64 TDBConnection::ExecuteBound(const QString &sql, const QList<Access::BoundBlob> &params)
{
    const auto lock = LockSession();
    return Session().executeBound(sql, params).rowsAffected;
}

Access::ExecResult TDBConnection::ExecuteParams(const QString &sql,
                                                const std::vector<Access::BoundValue> &params)
{
    const auto lock = LockSession();
    return Session().executeParams(sql, params);
}

QByteArray TDBConnection::InTimeZone(const QByteArray &value, const QString &from,
                                     const QString &to)
{
    const auto lock = LockSession();
    return Session().inTimeZone(value, from, to);
}

Access::ExecResult TDBConnection::Execute(const QString &sql)
{
    const auto lock = LockSession();
    return Session().execute(sql);
}

std::unique_ptr<Access::DriverCursor> TDBConnection::OpenCursor(const QString &sql, bool hold)
{
    const auto lock = LockSession();
    return Session().openCursor(sql, hold);
}

Access::ExecResult TDBConnection::ExecuteAsWritten(const QString &sql)
{
    const auto lock = LockSession();
    return Session().executeAsWritten(sql);
}

std::unique_ptr<Access::DriverCursor> TDBConnection::OpenCursorAsWritten(const QString &sql,
                                                                         bool hold)
{
    const auto lock = LockSession();
    return Session().openCursorAsWritten(sql, hold);
}

std::unique_ptr<Access::DriverCursor> TDBConnection::OpenBulkReader(const QString &sql)
{
    const auto lock = LockSession();
    return Session().openBulkReader(sql);
}

bool TDBConnection::CanCopyIn() const
{
    const auto lock = LockSession();
    return m_driver && m_driver->isOpen() && m_driver->canCopyIn();
}

qint64 TDBConnection::CopyIn(const QString &sql, const QByteArray &data)
{
    const auto lock = LockSession();
    return Session().copyIn(sql, data);
}

bool TDBConnection::CanInsertBulk() const
{
    const auto lock = LockSession();
    return m_driver && m_driver->isOpen() && m_driver->canInsertBulk();
}

qint64 TDBConnection::InsertBulk(const QString &sql, const Access::BulkRows &rows)
{
    const auto lock = LockSession();
    return Session().insertBulk(sql, rows);
}

int TDBConnection::ServerVersion() const
{
    const auto lock = LockSession();
    return Session().serverVersion();
}

QString TDBConnection::ServerVersionText() const
{
    const auto lock = LockSession();
    return Session().serverVersionText();
}

void TDBConnection::ReKey(const QString &password)
{
    const auto lock = LockSession();
    Session().rekey(password);
}

// This and the calls down to SingleTypeName go through driver(), not Session(), so they also work
// before the first connect and after a lost session.
QString TDBConnection::QuoteIdentifier(const QString &name) const
{
    const auto lock = LockSession();
    return driver().quoteIdentifier(name);
}

QString TDBConnection::StringLiteral(const QString &text) const
{
    const auto lock = LockSession();
    return driver().stringLiteral(text);
}

QString TDBConnection::BinaryLiteral(const QByteArray &bytes) const
{
    const auto lock = LockSession();
    return driver().binaryLiteral(bytes);
}

QString TDBConnection::ValueLiteral(TFieldType type, const QByteArray &value) const
{
    const auto lock = LockSession();
    return driver().valueLiteral(type, value);
}

QString TDBConnection::FloatLiteral(const QByteArray &value, bool single) const
{
    const auto lock = LockSession();
    return driver().floatLiteral(value, single);
}

Access::FloatPrecision TDBConnection::FloatPrecision(const Access::ColumnInfo &column) const
{
    const auto lock = LockSession();
    return driver().floatPrecision(column);
}

Access::DoubleSyntax TDBConnection::DoubleSyntax() const
{
    const auto lock = LockSession();
    return driver().doubleSyntax();
}

QString TDBConnection::SingleTypeName() const
{
    const auto lock = LockSession();
    return driver().singleTypeName();
}

// From here to TableRollsBack the answers come through Session(), which raises when no session is
// open.
QStringList TDBConnection::PrimaryKeyColumns(const QString &schema, const QString &table) const
{
    const auto lock = LockSession();
    return Session().primaryKeyColumns(schema, table);
}

QStringList TDBConnection::GeneratedColumns(const QString &schema, const QString &table) const
{
    const auto lock = LockSession();
    return Session().generatedColumns(schema, table);
}

bool TDBConnection::ReturnsWrittenRow(const QString &schema, const QString &table) const
{
    const auto lock = LockSession();
    return Session().returnsWrittenRow(schema, table);
}

QString TDBConnection::InsertedRowCondition(const QString &autoIncrementColumn) const
{
    const auto lock = LockSession();
    return Session().insertedRowCondition(autoIncrementColumn);
}

bool TDBConnection::TableRollsBack(const QString &schema, const QString &table) const
{
    const auto lock = LockSession();
    return Session().tableRollsBack(schema, table);
}

// The lock covers only the making of the driver. The reference is good until the driver is
// replaced, by a protocol change or AdoptSession, or the connection goes.
const Access::DriverConnection &TDBConnection::Dialect() const
{
    const auto lock = LockSession();
    return driver();
}

void TDBConnection::SetBusyOwner(const QString &Owner)
{
    // Not the session lock: the main thread has to read this mark while a worker keeps the
    // session.
    std::lock_guard<std::mutex> lock(m_shared->busyLock);
    m_shared->busyOwner = Owner;
}

std::unique_lock<std::recursive_mutex> TDBConnection::LockSession() const
{
    // Tried before any mark is looked at, so a main thread that already holds the recursive lock
    // is not refused by a nested call, even with a use marked.
    std::unique_lock<std::recursive_mutex> lock(m_shared->lock, std::try_to_lock);
    if (lock.owns_lock())
        return lock;
    if (IsMainThread()) {
        // Work off the main thread holds the session and may wait on the server for good (a
        // lock, a held cursor's COMMIT that computes every row).
        const QString busy = BusyMessage();
        // Without a mark there is no message, and the main thread waits too.
        // ReleaseKeptWritesLater relies on this.
        if (!busy.isEmpty())
            throw EDatabaseError(busy);
    }
    lock.lock();
    return lock;
}

QString TDBConnection::BusyMessage() const
{
    std::lock_guard<std::mutex> lock(m_shared->busyLock);
    if (!m_shared->busyOwner.isEmpty())
        return UIStrings::ConnectionBusy(m_shared->busyOwner);
    if (m_shared->uses.isEmpty())
        return QString();
    // The newest named use wins and unnamed ones are passed over: uses "A", "B" and "" give "B".
    // When all are unnamed, the loop finds nothing and the general message below serves.
    for (auto owner = m_shared->uses.crbegin(); owner != m_shared->uses.crend(); ++owner)
        if (!owner->isEmpty())
            return UIStrings::ConnectionBusy(*owner);
    return UIStrings::ConnectionBusyElsewhere();
}

TSessionUse::TSessionUse(TDBConnection *Connection, const QString &Owner) : m_owner(Owner)
{
    // A use of no connection keeps m_shared empty, and Release then does nothing.
    if (!Connection)
        return;
    m_shared = Connection->m_shared;
    std::lock_guard<std::mutex> lock(m_shared->busyLock);
    // An empty owner is appended too: it makes the list non-empty, which is enough for BusyMessage
    // to answer.
    m_shared->uses.append(m_owner);
}

TSessionUse &TSessionUse::operator=(TSessionUse &&Other) noexcept
{
    if (this != &Other) {
        // The use held so far ends first, while m_owner still has the name under which Release
        // finds its entry.
        Release();
        m_shared = std::move(Other.m_shared);
        m_owner = Other.m_owner;
    }
    return *this;
}

void TSessionUse::Release()
{
    // Emptying m_shared makes a second call do nothing, such as the destructor's after an explicit
    // Release or that of a moved-from object.
    const std::shared_ptr<TDBConnection::TShared> shared = std::move(m_shared);
    m_shared = nullptr;
    if (!shared)
        return;
    std::lock_guard<std::mutex> lock(shared->busyLock);
    // Takes out a single entry, so a page with two uses alive stays marked until both end: "A",
    // "A" becomes "A".
    shared->uses.removeAt(shared->uses.lastIndexOf(m_owner));
}

bool TDBConnection::SessionAutoCommit() const
{
    std::unique_lock<std::recursive_mutex> lock(m_shared->lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        const int known = m_lastKnownAutoCommit;
        return known < 0 ? m_autoCommit : known != 0;
    }
    bool on = m_autoCommit;
    // When the driver returns no value, the program's setting stands.
    if (m_driver && m_driver->isOpen())
        if (const std::optional<bool> told = m_driver->sessionAutoCommit())
            on = *told;
    m_lastKnownAutoCommit = on ? 1 : 0;
    return on;
}

bool TDBConnection::SessionInUse() const
{
    // Asked first, because a marked use counts even in the moments when it does not hold the lock,
    // such as before its first call or between two steps.
    if (!BusyMessage().isEmpty())
        return true;
    // Given back on return, so false describes this moment only; another thread may take the
    // session right after.
    std::unique_lock<std::recursive_mutex> lock(m_shared->lock, std::try_to_lock);
    if (lock.owns_lock())
        return false;
    // Held unmarked only by the release of a closed page's kept writes, a moment's work that
    // the next statement waits for: nothing to tell the user of.
    std::lock_guard<std::mutex> guard(m_shared->releaseLock);
    return m_shared->releasingKept == 0;
}

QString TDBConnection::BusyOwner() const
{
    std::lock_guard<std::mutex> lock(m_shared->busyLock);
    return m_shared->busyOwner;
}

// The count and the use are both made on the calling thread, before the new one starts. A
// destructor run right after this call therefore finds the release and leaves it the driver, and
// the main thread finds the session marked without a gap.
void TDBConnection::ReleaseLater(const QString &Owner, std::function<void()> Release)
{
    {
        std::lock_guard<std::mutex> guard(m_shared->releaseLock);
        ++m_shared->releasing;
    }
    // Whatever it needs is kept by `shared`, also once the connection is gone: the last
    // release closes the driver left to it.
    std::thread([shared = m_shared, use = TSessionUse(this, Owner),
                 Release = std::move(Release)]() mutable {
        try {
            Release();
        } catch (...) {
            // A session lost meanwhile took the cursor with it.
        }
        // The order counts. Dropping the function destroys what it captured while the count still
        // keeps the destructor from closing the driver. The mark goes next and the count last,
        // since at zero the connection may close and destroy the driver itself.
        Release = nullptr;
        use.Release();
        std::lock_guard<std::mutex> guard(shared->releaseLock);
        --shared->releasing;
    }).detach();
}

void TDBConnection::ReleaseKeptWritesLater()
{
    Access::DriverConnection *driver = m_driver.get();
    // No thread is started when there is no driver or it keeps no such statements.
    if (!driver || !Access::KeepsWrites(*driver))
        return;
    {
        std::lock_guard<std::mutex> guard(m_shared->releaseLock);
        ++m_shared->releasing;
        // Counted twice for two readers: `releasing` makes the destructor leave the driver,
        // `releasingKept` lets SessionInUse overlook the held lock.
        ++m_shared->releasingKept;
    }
    // As a release, but marking no use: the window's next statement waits the moment it
    // takes instead of being told the session is busy. The driver outlives it: a connection
    // destroyed meanwhile leaves it to `shared` until the last release is done; one replaced
    // meanwhile took its statements along.
    std::thread([shared = m_shared, driver, generation = m_shared->driverGeneration.load()] {
        try {
            std::lock_guard lock(shared->lock);
            // Compared under the lock, which a replacement holds as well, so the driver cannot be
            // swapped between this test and the call. Queued at generation 3 and run at generation
            // 4, the thread does not touch the old pointer.
            if (shared->driverGeneration == generation)
                Access::ReleaseKeptWrites(*driver);
        } catch (...) {
            // A session lost meanwhile took the statements with it.
        }
        // The session lock ended with the try block. Counting down only now means SessionInUse
        // does not find the lock held by this thread with releasingKept already lowered.
        std::lock_guard<std::mutex> guard(shared->releaseLock);
        --shared->releasing;
        --shared->releasingKept;
    }).detach();
}

void TDBConnection::RequestStop()
{
    // The flag goes up before the cancel: work whose statement is broken off finds it set at its
    // next ThrowIfStopped, and so does work that had no statement running just then.
    m_stopRequested = true;
    CancelRunning();
}

void TDBConnection::ThrowIfStopped() const
{
    // The check does not lower the flag, so later steps raise as well until ClearStop.
    if (m_stopRequested)
        throw EDatabaseError(UIStrings::DataWriteStopped());
}

bool TDBConnection::CancelRunning()
{
    // Never the session lock: the thread to be stopped holds it while the server works.
    Access::DriverConnection *target = m_cancelTarget.load();
    // The target is null before a driver is made and while one is being replaced; there is nothing
    // to cancel then, and the answer is false.
    return target && target->cancel();
}
