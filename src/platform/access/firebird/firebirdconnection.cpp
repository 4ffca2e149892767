#include "platform/access/firebird/firebirdconnection.h"
#include "platform/access/quoting.h"

#include "platform/access/firebird/firebirdsqltext.h"
#include "platform/access/firebird/firebirdstatement.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <exception>
#include <mutex>

namespace Access
{

namespace
{
constexpr int LockTimeoutSeconds = 10;

// The window's thread (the application's), or the only thread without an application.
bool OnWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
// As the other servers' clients: a server that accepts and never answers fails the attach
// instead of holding it for the client's own default of minutes.
constexpr int ConnectTimeoutSeconds = 15;

QString attachName(const ConnectionParams &params)
{
    if (params.host.isEmpty())
        return params.database;
    QString server = params.host;
    if (server.contains(QLatin1Char(':')) && !server.startsWith(QLatin1Char('[')))
        server = QLatin1Char('[') + server + QLatin1Char(']');
    if (params.port > 0)
        server += QLatin1Char('/') + QString::number(params.port);
    return server + QLatin1Char(':') + params.database;
}

int parseDialect(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 3;
    bool ok = false;
    const int d = t.toInt(&ok);
    if (!ok || d < 1 || d > 3)
        throw EDatabaseError(QStringLiteral("Invalid SQL dialect \"%1\"").arg(text));
    return d;
}

void addDpbString(QByteArray &dpb, char item, const QByteArray &value)
{
    if (value.size() > 255)
        throw EDatabaseError(QStringLiteral("A connection setting is longer than 255 bytes"));
    dpb.append(item);
    dpb.append(char(value.size()));
    dpb.append(value);
}

// Strings of a version item: count, then length-prefixed texts.
QString firstVersionString(const char *data, int length)
{
    if (length < 2 || quint8(data[0]) < 1)
        return {};
    const int n = quint8(data[1]);
    return QString::fromUtf8(data + 2, qMin(n, length - 2));
}
} // namespace

FirebirdConnection::~FirebirdConnection()
{
    try {
        close();
    } catch (...) {
    }
}

void FirebirdConnection::requireOpen() const
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("The Firebird connection is not open"));
}

bool FirebirdConnection::isOpen() const
{
    QMutexLocker lock(&m_lock);
    return m_db != 0;
}

SessionState FirebirdConnection::checkSession()
{
    const std::unique_lock<QRecursiveMutex> lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock())
        return SessionState::Open;
    if (m_lost)
        return SessionState::Lost;
    if (!m_db)
        return SessionState::Closed;
    if (!m_api->ping)
        return SessionState::Open;
    ISC_STATUS_ARRAY status;
    if (!m_api->ping(status, &m_db))
        return SessionState::Open;
    if (!m_api->error(status).ConnectionLost)
        return SessionState::Open;
    releaseAfterLoss();
    return SessionState::Lost;
}

SessionState FirebirdConnection::knownSessionState()
{
    const std::unique_lock<QRecursiveMutex> lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock())
        return SessionState::Open;
    return m_lost ? SessionState::Lost : m_db ? SessionState::Open : SessionState::Closed;
}

void FirebirdConnection::open(const ConnectionParams &params)
{
    QMutexLocker lock(&m_lock);
    close();
    m_api = &FirebirdApi::load(params.libraryLocation);
    m_dialect = parseDialect(params.property(QStringLiteral("dialect")));
    m_codec.setCharset(params.clientCodepage);
    m_charsetId = -1;
    const QString name = attachName(params);
    if (!params.property(QStringLiteral("createNewDatabase")).trimmed().isEmpty())
        createDatabase(params, name);

    QByteArray dpb(1, char(isc_dpb_version1));
    if (!params.user.isEmpty())
        addDpbString(dpb, isc_dpb_user_name, params.user.toUtf8());
    if (!params.password.isEmpty())
        addDpbString(dpb, isc_dpb_password, params.password.toUtf8());
    addDpbString(dpb, isc_dpb_lc_ctype, m_codec.charset().toLatin1());
    const QString role = params.property(QStringLiteral("rolename")).trimmed();
    if (!role.isEmpty())
        addDpbString(dpb, isc_dpb_sql_role_name, role.toUtf8());
    const auto addDpbInt = [&dpb](char item, int value) {
        dpb.append(item);
        dpb.append(char(4));
        for (int i = 0; i < 4; ++i)
            dpb.append(char((value >> (8 * i)) & 0xFF));
    };
    addDpbInt(isc_dpb_sql_dialect, m_dialect);
    const QString timeout = params.property(QStringLiteral("connect_timeout")).trimmed();
    addDpbInt(isc_dpb_connect_timeout,
              timeout.isEmpty() ? ConnectTimeoutSeconds : qMax(1, timeout.toInt()));

    ISC_STATUS_ARRAY status;
    const QByteArray file = name.toUtf8();
    isc_db_handle db = 0;
    if (m_api->attach_database(status, 0, file.constData(), &db, short(dpb.size()),
                               dpb.constData())) {
        EDatabaseError e = m_api->error(status);
        e.ConnectionLost = false; // never connected: nothing was lost
        throw e;
    }
    m_db = db;
    m_cancelDb = db;
    m_autoCommit = params.autoCommit;
    m_isolation = params.isolation;
    m_explicit = false;
    try {
        readDatabaseInfo();
    } catch (...) {
        close();
        throw;
    }
}

void FirebirdConnection::createDatabase(const ConnectionParams &params, const QString &name)
{
    // The statement names a file; over a network it must name the server as well, so the
    // file the connection will open is created there rather than on this machine.
    QString sql = params.property(QStringLiteral("createNewDatabase"));
    if (!params.host.isEmpty())
        sql = FirebirdRetargetCreateDatabase(sql, params.database, name, m_dialect);
    const QByteArray text = m_codec.encode(sql);
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (m_api->dsql_execute_immediate(status, &db, &tr, 0, text.constData(),
                                      static_cast<unsigned short>(m_dialect), nullptr))
        throw m_api->error(status);
    // The new database is attached without our settings (role, character set): reopen it.
    if (tr)
        m_api->commit_transaction(status, &tr);
    if (db && m_api->detach_database(status, &db))
        throw m_api->error(status);
}

void FirebirdConnection::readDatabaseInfo()
{
    const char items[] = {isc_info_ods_version, isc_info_ods_minor_version,
                          isc_info_firebird_version, isc_info_version, isc_info_end};
    char buffer[1024];
    ISC_STATUS_ARRAY status;
    if (m_api->database_info(status, &m_db, sizeof items, items, sizeof buffer, buffer))
        fail(status);
    int major = 0, minor = 0;
    QString fbVersion, iscVersion;
    for (qsizetype i = 0; i + 3 <= qsizetype(sizeof buffer) && buffer[i] != isc_info_end;) {
        const char item = buffer[i];
        const int len = int(FirebirdInfoInteger(buffer + i + 1, 2));
        if (i + 3 + len > qsizetype(sizeof buffer))
            break;
        const char *data = buffer + i + 3;
        if (item == isc_info_ods_version)
            major = int(FirebirdInfoInteger(data, len));
        else if (item == isc_info_ods_minor_version)
            minor = int(FirebirdInfoInteger(data, len));
        else if (item == isc_info_firebird_version)
            fbVersion = firstVersionString(data, len);
        else if (item == isc_info_version)
            iscVersion = firstVersionString(data, len);
        else if (item == isc_info_truncated)
            break;
        i += 3 + len;
    }
    m_version = major * 1000000 + minor * 1000;
    m_versionText = fbVersion.isEmpty() ? iscVersion : fbVersion;
}

void FirebirdConnection::close()
{
    QMutexLocker lock(&m_lock);
    m_lost = false;
    if (!m_db)
        return;
    settleCursors(false, false);
    dropKeptStatements();
    ISC_STATUS_ARRAY status;
    // Work not committed by the user is rolled back, never committed behind their back.
    if (m_tr)
        m_api->rollback_transaction(status, &m_tr);
    m_tr = 0;
    m_explicit = false;
    const ISC_STATUS failed = m_api->detach_database(status, &m_db);
    m_db = 0;
    m_cancelDb = 0;
    if (failed) {
        EDatabaseError e = m_api->error(status);
        if (!e.ConnectionLost)
            throw e;
    }
}

bool FirebirdConnection::cancel()
{
    isc_db_handle db = m_cancelDb;
    if (!db || !m_api)
        return false;
    ISC_STATUS_ARRAY status;
    // An error here means nothing was running (or the attachment just went): nothing to end.
    m_api->cancel_operation(status, &db, fb_cancel_raise);
    return true;
}

void FirebirdConnection::releaseAfterLoss()
{
    m_lost = true;
    settleCursors(false, false);
    dropKeptStatements();
    ISC_STATUS_ARRAY status;
    if (m_tr)
        m_api->rollback_transaction(status, &m_tr);
    if (m_db)
        m_api->detach_database(status, &m_db);
    m_tr = 0;
    m_db = 0;
    m_cancelDb = 0;
    m_explicit = false;
}

void FirebirdConnection::check(const ISC_STATUS *status)
{
    if (status[0] == 1 && status[1])
        fail(status);
}

void FirebirdConnection::fail(const ISC_STATUS *status)
{
    EDatabaseError e = m_api->error(status);
    if (e.ConnectionLost)
        releaseAfterLoss();
    throw e;
}

QByteArray FirebirdConnection::transactionParameters() const
{
    // Wait for locks (not waiting at all fails DDL whenever the server's own garbage collector
    // briefly holds a table). On the window's thread not forever: a row or object held by
    // another session is reported after LockTimeoutSeconds instead of freezing the window.
    // Work off it waits as long as the lock is held, as on the other servers: Stop ends the
    // wait, and Quit asks first, so a wait the user chose to go on with ends only with the lock.
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3));
    tpb.append(char(isc_tpb_write));
    tpb.append(char(isc_tpb_wait));
    if (OnWindowThread()) {
        tpb.append(char(isc_tpb_lock_timeout));
        tpb.append(char(1));
        tpb.append(char(LockTimeoutSeconds));
    }
    switch (m_isolation) {
    case TransactIsolationLevel::RepeatableRead:
        tpb.append(char(isc_tpb_concurrency));
        break;
    case TransactIsolationLevel::Serializable:
        tpb.append(char(isc_tpb_consistency));
        break;
    default:
        // Firebird has no dirty reads: read uncommitted is read committed.
        tpb.append(char(isc_tpb_read_committed));
        tpb.append(char(isc_tpb_rec_version));
        break;
    }
    return tpb;
}

void FirebirdConnection::ensureTransaction()
{
    if (m_tr)
        return;
    const QByteArray tpb = transactionParameters();
    ISC_STATUS_ARRAY status;
    if (m_api->start_transaction(status, &m_tr, short(1), &m_db, int(tpb.size()), tpb.constData()))
        fail(status);
}

void FirebirdConnection::endTransaction(bool commitIt, bool retain)
{
    if (!retain)
        settleCursors(true, true);
    if (!m_tr) {
        m_explicit = false;
        return;
    }
    ISC_STATUS_ARRAY status;
    ISC_STATUS failed;
    if (commitIt)
        failed = retain ? m_api->commit_retaining(status, &m_tr)
                        : m_api->commit_transaction(status, &m_tr);
    else
        failed = retain ? m_api->rollback_retaining(status, &m_tr)
                        : m_api->rollback_transaction(status, &m_tr);
    if (failed)
        fail(status);
    if (!retain) {
        m_tr = 0;
        m_explicit = false;
    }
}

void FirebirdConnection::endStatementTransaction(bool succeeded)
{
    if (!m_tr || !m_autoCommit || m_explicit)
        return;
    if (succeeded) {
        ISC_STATUS_ARRAY status;
        // Much of Firebird's DDL is carried out at commit: its errors belong to the statement.
        if (m_api->commit_transaction(status, &m_tr)) {
            EDatabaseError e = m_api->error(status);
            ISC_STATUS_ARRAY ignored;
            if (m_tr)
                m_api->rollback_transaction(ignored, &m_tr);
            m_tr = 0;
            if (e.ConnectionLost)
                releaseAfterLoss();
            throw e;
        }
    } else {
        ISC_STATUS_ARRAY ignored;
        m_api->rollback_transaction(ignored, &m_tr);
    }
    m_tr = 0;
}

ExecResult FirebirdConnection::execute(const QString &sql)
{
    return runStatement(sql, nullptr);
}

ExecResult FirebirdConnection::executeParams(const QString &sql,
                                             const std::vector<BoundValue> &params)
{
    return runStatement(sql, &params);
}

ExecResult FirebirdConnection::runStatement(const QString &sql,
                                            const std::vector<BoundValue> *params)
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    if (FirebirdIsDropDatabase(sql, m_dialect)) {
        dropDatabase();
        return {};
    }
    try {
        ensureTransaction();
    } catch (EDatabaseError &e) {
        // The attachment was gone before the statement went out.
        e.NotRun = e.ConnectionLost;
        throw;
    }
    ExecResult result;
    FirebirdStatement::Control control;
    try {
        if (params && m_autoCommit && !m_explicit) {
            result = runKept(sql, *params, control);
        } else {
            FirebirdStatement statement(*this);
            result = statement.run(sql, params);
            control = statement.control();
        }
    } catch (...) {
        endStatementTransaction(false);
        throw;
    }
    switch (control) {
    case FirebirdStatement::Control::None:
        endStatementTransaction(true);
        break;
    case FirebirdStatement::Control::Commit:
        endTransaction(true, false);
        break;
    case FirebirdStatement::Control::CommitRetaining:
        endTransaction(true, true);
        break;
    case FirebirdStatement::Control::Rollback:
        endTransaction(false, false);
        break;
    case FirebirdStatement::Control::RollbackRetaining:
        endTransaction(false, true);
        break;
    case FirebirdStatement::Control::Start:
        startTransactionStatement(sql);
        break;
    }
    return result;
}

ExecResult FirebirdConnection::runKept(const QString &sql, const std::vector<BoundValue> &params,
                                       FirebirdStatement::Control &control)
{
    const auto found = std::find_if(m_kept.begin(), m_kept.end(),
                                    [&sql](const KeptStatement &k) { return k.sql == sql; });
    if (found != m_kept.end()) {
        m_kept.splice(m_kept.begin(), m_kept, found);
        const std::shared_ptr<FirebirdStatement> kept = m_kept.front().statement;
        try {
            ExecResult result = kept->execute(sql, &params);
            control = kept->control();
            return result;
        } catch (const EDatabaseError &e) {
            // Refused for a table changed since the prepare (another session's DDL): nothing
            // of it ran, so it is prepared again, once. Any other failure is the write's.
            if (e.ConnectionLost || !kept->preparedBeforeChange())
                throw;
            std::erase_if(m_kept, [&kept](const KeptStatement &k) { return k.statement == kept; });
        }
    }
    auto statement = std::make_shared<FirebirdStatement>(*this);
    statement->prepareBound(sql);
    if (statement->isWrite()) {
        m_kept.push_front({sql, statement});
        m_keepsWrites = true;
        if (m_kept.size() > MaxKeptStatements)
            m_kept.pop_back();
    }
    ExecResult result = statement->execute(sql, &params);
    control = statement->control();
    return result;
}

void FirebirdConnection::dropKeptStatements()
{
    // A run in progress keeps its object (shared), its server statement freed here.
    for (KeptStatement &k : m_kept)
        k.statement->free();
    m_kept.clear();
    m_keepsWrites = false;
}

void FirebirdConnection::releaseKeptWrites()
{
    QMutexLocker lock(&m_lock);
    if (m_kept.empty() || !m_db || m_lost)
        return;
    dropKeptStatements();
    // The client sends a statement's free with the next request: one goes now, so that the
    // tables are free at once, also while this connection stays idle.
    if (m_api->ping) {
        ISC_STATUS_ARRAY status;
        if (m_api->ping(status, &m_db) && m_api->error(status).ConnectionLost)
            releaseAfterLoss();
    }
}

void FirebirdConnection::forgetKeyFacts(const QString &, const QString &)
{
    QMutexLocker lock(&m_lock);
    dropKeptStatements();
}

qint64 FirebirdConnection::insertBulk(const QString &sql, const BulkRows &rows)
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    ensureTransaction();
    qint64 inserted = 0;
    try {
        FirebirdStatement statement(*this);
        inserted = statement.insertRows(sql, rows);
    } catch (...) {
        endStatementTransaction(false);
        throw;
    }
    endStatementTransaction(true);
    return inserted;
}

// A query's rows fetched as they are asked for. In auto-commit the cursor runs in a
// transaction of its own, committed after its last row, so statements between batches run
// and commit as usual; otherwise it reads in the open transaction.
class FirebirdConnection::Cursor final : public DriverCursor
{
public:
    Cursor(FirebirdConnection &c, bool ownTransaction) : m_conn(&c), m_own(ownTransaction)
    {
        c.m_cursors.push_back(this);
    }
    ~Cursor() override
    {
        if (!m_conn)
            return;
        QMutexLocker lock(&m_conn->m_lock);
        release(false);
    }
    // Runs the query; false for a statement that is not one (nothing was run).
    bool open(const QString &sql)
    {
        FirebirdConnection &c = *m_conn;
        if (m_own) {
            const QByteArray tpb = c.transactionParameters();
            ISC_STATUS_ARRAY status;
            if (c.m_api->start_transaction(status, &m_tr, short(1), &c.m_db, int(tpb.size()),
                                           tpb.constData()))
                c.fail(status);
        }
        m_statement = std::make_unique<FirebirdStatement>(c, m_own ? &m_tr : &c.m_tr);
        return m_statement->openQuery(sql);
    }

    std::unique_ptr<DriverResult> fetch(int count) override
    {
        if (m_conn) {
            QMutexLocker lock(&m_conn->m_lock);
            bool ended = false;
            std::unique_ptr<StoredResult> rows;
            try {
                m_conn->requireOpen();
                rows = m_statement->fetchRows(count, count > 0 ? 0 : CursorBatchBytes, ended);
            } catch (...) {
                m_open = false;
                release(false);
                throw;
            }
            if (ended) {
                m_open = false;
                release(true);
            }
            return rows;
        }
        return m_settled.take(m_open);
    }
    bool isOpen() const override { return m_open; }
    bool ownTransaction() const { return m_own; }

    void settle(bool keep) noexcept
    {
        bool ended = false;
        try {
            if (!keep)
                throw EDatabaseError(QStringLiteral("The connection was closed before the whole "
                                                    "result was read"));
            m_settled.rows = m_statement->fetchRows(0, 0, ended);
        } catch (...) {
            m_settled.failure = std::current_exception();
        }
        try {
            release(ended);
        } catch (...) {
            if (!m_settled.failure)
                m_settled.failure = std::current_exception();
        }
    }

    // Frees the statement and ends the cursor's own transaction: committed after the last row
    // (as a statement's would be), else rolled back. With the lock held.
    void release(bool commit)
    {
        FirebirdConnection *c = std::exchange(m_conn, nullptr);
        if (!c)
            return;
        std::erase(c->m_cursors, this);
        m_statement.reset();
        if (!m_tr || !c->m_db)
            return;
        ISC_STATUS_ARRAY status;
        if (commit) {
            if (c->m_api->commit_transaction(status, &m_tr)) {
                ISC_STATUS_ARRAY ignored;
                c->m_api->rollback_transaction(ignored, &m_tr);
                m_tr = 0;
                c->fail(status);
            }
        } else {
            c->m_api->rollback_transaction(status, &m_tr);
        }
        m_tr = 0;
    }

private:
    FirebirdConnection *m_conn; // while the statement is open
    bool m_own;
    isc_tr_handle m_tr = 0;
    std::unique_ptr<FirebirdStatement> m_statement;
    SettledRows m_settled;
    bool m_open = true;
};

void FirebirdConnection::settleCursors(bool keep, bool onlyShared)
{
    const std::vector<Cursor *> cursors = m_cursors;
    for (Cursor *cursor : cursors)
        if (!onlyShared || !cursor->ownTransaction())
            cursor->settle(keep);
}

std::unique_ptr<DriverCursor> FirebirdConnection::openCursor(const QString &sql, bool hold)
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    if (FirebirdIsDropDatabase(sql, m_dialect))
        return DriverConnection::openCursor(sql, hold);
    const bool own = m_autoCommit && !m_explicit;
    if (!own)
        ensureTransaction();
    auto cursor = std::make_unique<Cursor>(*this, own);
    bool query = false;
    try {
        query = cursor->open(sql);
    } catch (...) {
        cursor->release(false);
        throw;
    }
    if (query)
        return cursor;
    cursor->release(false);
    cursor.reset();
    return DriverConnection::openCursor(sql, hold);
}

void FirebirdConnection::startTransactionStatement(const QString &sql)
{
    // SET TRANSACTION ends the current transaction (as isql does) and starts the one asked for,
    // which then lasts until COMMIT or ROLLBACK, whatever the auto-commit setting.
    endTransaction(true, false);
    const QByteArray text = m_codec.encode(sql);
    ISC_STATUS_ARRAY status;
    if (m_api->dsql_execute_immediate(status, &m_db, &m_tr, 0, text.constData(),
                                      static_cast<unsigned short>(m_dialect), nullptr))
        fail(status);
    m_explicit = true;
}

void FirebirdConnection::dropDatabase()
{
    settleCursors(false, false);
    dropKeptStatements();
    ISC_STATUS_ARRAY status;
    if (m_tr) {
        m_api->rollback_transaction(status, &m_tr);
        m_tr = 0;
        m_explicit = false;
    }
    if (m_api->drop_database(status, &m_db))
        fail(status);
    m_db = 0;
    m_cancelDb = 0;
}

void FirebirdConnection::setAutoCommit(bool on)
{
    QMutexLocker lock(&m_lock);
    // Turning auto-commit on commits what the open transaction holds.
    if (on && !m_autoCommit && m_db && m_tr && !m_explicit)
        endTransaction(true, false);
    m_autoCommit = on;
}

void FirebirdConnection::setIsolationLevel(TransactIsolationLevel level)
{
    QMutexLocker lock(&m_lock);
    m_isolation = level; // from the next transaction on
}

void FirebirdConnection::startTransaction()
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    ensureTransaction();
    m_explicit = true;
}

void FirebirdConnection::commit()
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    endTransaction(true, false);
}

void FirebirdConnection::rollback()
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    endTransaction(false, false);
}

bool FirebirdConnection::transactionActive() const
{
    QMutexLocker lock(&m_lock);
    // With auto-commit a statement's own transaction ends with it: one that lasts is the
    // user's (SET TRANSACTION) or the one auto-commit off keeps.
    return m_db && m_tr;
}

int FirebirdConnection::serverVersion() const
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    return m_version;
}

QString FirebirdConnection::serverVersionText() const
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    return m_versionText;
}

QString FirebirdConnection::quoteIdentifier(const QString &name) const
{
    return QuoteWith(name, QLatin1Char('"'));
}

QString FirebirdConnection::binaryLiteral(const QByteArray &bytes) const
{
    return QLatin1String("x'") + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('\'');
}

QString FirebirdConnection::stringLiteral(const QString &text) const
{
    return FirebirdQuoteText(text);
}

QString FirebirdConnection::valueLiteral(TFieldType type, const QByteArray &value) const
{
    if (type != ftTime && type != ftDateTime && type != ftTimeStamp)
        return DriverConnection::valueLiteral(type, value);
    return DriverConnection::valueLiteral(type, FirebirdTimeText(value));
}

QStringList FirebirdConnection::primaryKeyColumns(const QString &, const QString &table)
{
    const ExecResult r = execute(
        QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
                       "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                       "WHERE c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND c.RDB$RELATION_NAME = ") +
        stringLiteral(table) + QStringLiteral(" ORDER BY s.RDB$FIELD_POSITION"));
    QStringList columns;
    for (qint64 row = 0; r.rows && row < r.rows->rowCount(); ++row)
        columns << QString::fromUtf8(r.rows->value(row, 0));
    return columns;
}

QStringList FirebirdConnection::generatedColumns(const QString &, const QString &table)
{
    const ExecResult r =
        execute(QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf "
                               "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                               "WHERE f.RDB$COMPUTED_BLR IS NOT NULL AND rf.RDB$RELATION_NAME = ") +
                stringLiteral(table) + QStringLiteral(" ORDER BY rf.RDB$FIELD_POSITION"));
    QStringList columns;
    for (qint64 row = 0; r.rows && row < r.rows->rowCount(); ++row)
        columns << QString::fromUtf8(r.rows->value(row, 0));
    return columns;
}

int FirebirdConnection::connectionCharsetId()
{
    if (m_charsetId >= 0)
        return m_charsetId;
    // Runs on the current transaction, inside the statement that needs it.
    FirebirdStatement lookup(*this);
    const ExecResult r =
        lookup.run(QStringLiteral("SELECT MON$CHARACTER_SET_ID FROM MON$ATTACHMENTS "
                                  "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    m_charsetId = r.rows && r.rows->rowCount() == 1 && !r.rows->isNull(0, 0)
                      ? r.rows->value(0, 0).toInt()
                      : 0;
    return m_charsetId;
}

} // namespace Access
