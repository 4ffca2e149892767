/*
 * Runs SQL on one Oracle session and turns fetched values into text or raw byte cells. execute,
 * executeBound and openCursor go through start, which prepares, binds and executes and, for a
 * query, registers fetch buffers; readRows then fills a RowStore, in one go or batch by batch
 * through Cursor. One cursor at a time reads from the session, so settleReading pulls its
 * remaining rows into memory before other work. These calls hold m_lock with a Busy mark, while
 * cancel uses m_cancelLock to reach a call in progress. A lost session clears m_open but keeps its
 * handles until close or the next open.
 */
#include "platform/access/oracle/oracleconnection.h"
#include "platform/access/quoting.h"

#include "platform/access/cellformat.h"
#include "platform/access/datetimeliteral.h"
#include "platform/access/oracle/oracletypes.h"
#include "platform/access/rowstore.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Access
{

using namespace Oci;

namespace
{
// readRows asks for one row per call; with this prefetch the client library brings rows over in
// bulk and serves most of those calls from its own memory.
constexpr ub4 PrefetchRows = 500;
// LONG and LONG RAW are read up to this size; longer values are refused, never cut.
constexpr sb4 LongLimit = 65535;
// ORA-01406, set in a column's return code when the value did not fit its buffer.
constexpr ub2 TruncatedCode = 1406;
constexpr int CancelledCode = 1013; // user requested cancel of current operation

// Tells errors that end the session from those that end only a statement. fail() clears m_open on
// a match; with any other code the connection still counts as open.
bool lostConnectionCode(int code)
{
    switch (code) {
    case 28:    // session killed
    case 1012:  // not logged on
    case 1092:  // instance terminated
    case 2396:  // idle time exceeded
    case 3113:  // end-of-file on communication channel
    case 3114:  // not connected
    case 3135:  // connection lost contact
    case 12537: // connection closed
    case 12547: // lost contact
    case 12570: // packet reader failure
    case 12571: // packet writer failure
        return true;
    default:
        return false;
    }
}

// Matches the character set the environment is created with. OCI gets a pointer into the returned
// array and its size in bytes, so the caller has to keep the array alive during the call.
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}
} // namespace

// One select-list item with its fetch buffer.
struct OracleConnection::Column {
    // The two types differ for some columns: a LONG is described as SQLT_LNG but fetched as
    // SQLT_CHR. readRows switches on the fetched type; readLob and dateTimeText look at the
    // described one.
    ub2 described = 0; // type the server describes
    ub2 defined = 0;   // type fetched as
    int scale = 0;
    // Character set form, which readLob needs to tell national text from ordinary text.
    int form = 0;
    // OCI holds this buffer's address once the column is defined, so it must not be resized or
    // reallocated afterwards.
    QByteArray buffer;
    // LOB locator or timestamp descriptor, owned by the column's Statement. Null for columns
    // fetched into buffer.
    void *descriptor = nullptr;
    ub4 descriptorType = 0;
    // Set by each fetch: -1 for NULL, 0 for a whole value, above 0 for a value that was cut.
    sb2 indicator = 0;
    // Bytes fetched into buffer. This and code stay 0 for descriptor columns, which are defined
    // without them.
    ub2 length = 0;
    ub2 code = 0;
};

// A prepared statement with its fetch buffers; the descriptors go before the statement.
struct OracleConnection::Statement {
    // Has to be set before stmt or a descriptor is allocated, because the destructor frees both
    // through it.
    const Api *api = nullptr;
    OCIStmt *stmt = nullptr;
    // Sized once, before the first define: OCI keeps addresses of fields inside the elements, and
    // growing the vector would move them.
    std::vector<Column> columns;
    QList<ColumnInfo> info;
    // A query run in auto-commit mode still owes its commit. readRows clears this when it commits,
    // so Cursor::end does not commit again.
    bool commitAtEnd = false;

    Statement() = default;
    // A copy would free the same handles twice.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    // Also runs on a half-built statement, when start or defineColumns throws; hence the tests for
    // null.
    ~Statement()
    {
        for (Column &c : columns)
            if (c.descriptor)
                api->DescriptorFree(c.descriptor, c.descriptorType);
        if (stmt)
            api->HandleFree(stmt, HTYPE_STMT);
    }
};

// Marks a call on the session for cancel(), which breaks only a running call.
class OracleConnection::Busy
{
public:
    // Created after m_lock is taken, so a thread still waiting for the lock does not count as a
    // running call.
    explicit Busy(OracleConnection &c) : m_c(c) { ++m_c.m_busy; }
    ~Busy() { --m_c.m_busy; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    OracleConnection &m_c;
};

// A query's rows fetched from the server as they are asked for. Once the session is wanted
// for something else, the rest is read into memory (settle) and handed out from there.
class OracleConnection::Cursor final : public DriverCursor
{
public:
    // start has already settled any earlier cursor, so m_reading is free to take. The connection
    // keeps a bare pointer to this object until end() clears it.
    Cursor(OracleConnection &connection, std::unique_ptr<Statement> statement)
        : m_connection(&connection), m_statement(std::move(statement))
    {
        connection.m_reading = this;
    }
    ~Cursor() override
    {
        // The rows have ended or been settled; the connection may no longer exist.
        if (!m_connection)
            return;
        QMutexLocker lock(&m_connection->m_lock);
        // Freeing the statement closes the query on the server; rows not read are dropped.
        end(true);
    }

    // Reads up to count rows, or about CursorBatchBytes of data when count is not positive. With
    // 200 rows and count 100, the first two batches hold 100 rows each and leave the cursor open,
    // because the limit is tested before the next fetch; the third call finds the end, returns an
    // empty batch and closes the cursor.
    std::unique_ptr<DriverResult> fetch(int count) override
    {
        // After settle() or a failure part-way through a batch the session is no longer used: what
        // is left comes from m_settled.
        if (!m_connection)
            return m_settled.take(m_open);
        OracleConnection &c = *m_connection;
        QMutexLocker lock(&c.m_lock);
        Busy busy(c);
        RowStore rows{int(m_statement->columns.size())};
        bool ended = false;
        try {
            c.requireOpen();
            ended = c.readRows(*m_statement, rows, count, count > 0 ? 0 : CursorBatchBytes);
        } catch (...) {
            // Nothing was read in this batch, so the failure can go straight to the caller.
            if (rows.rowCount() == 0) {
                m_open = false;
                end(false);
                throw;
            }
            // The rows before the failure are handed out; the next fetch tells the failure.
            m_settled.failure = std::current_exception();
            // Has to come before end(), which destroys the statement that info belongs to.
            auto batch = std::make_unique<StoredResult>(m_statement->info, std::move(rows));
            end(false);
            return batch;
        }
        auto batch = std::make_unique<StoredResult>(m_statement->info, std::move(rows));
        if (ended) {
            m_open = false;
            // readRows has already done any commit that was due, so none is asked for here.
            end(false);
        }
        return batch;
    }
    bool isOpen() const override { return m_open; }

    // The session is wanted for something else: the rest of the rows is read into memory, or
    // (the session closes) dropped, which the next fetch reports.
    void settle(bool keep) noexcept
    {
        // Runs with m_lock held and only while this cursor is the connection's m_reading, so
        // m_connection is set.
        OracleConnection &c = *m_connection;
        RowStore rest{int(m_statement->columns.size())};
        try {
            // Thrown inside the try so that the handler below stores it like a read failure.
            if (!keep)
                throw EDatabaseError(QStringLiteral("The connection was closed before the whole "
                                                    "result was read"));
            c.readRows(*m_statement, rest, 0, 0);
        } catch (...) {
            m_settled.failure = std::current_exception();
        }
        // An empty rest without a failure is still stored, as an empty result. With a failure and
        // no rows, only the failure is kept.
        if (rest.rowCount() > 0 || !m_settled.failure)
            m_settled.rows = std::make_unique<StoredResult>(m_statement->info, std::move(rest));
        end(false);
    }

private:
    // Lets the session go; with the lock held. A query given up in auto-commit mode still
    // ends its transaction, as its last row would have.
    void end(bool commit)
    {
        // Taken before m_connection is cleared, since the rest of the method still needs the
        // connection.
        OracleConnection &c = *m_connection;
        m_connection = nullptr;
        c.m_reading = nullptr;
        const bool pending = m_statement->commitAtEnd;
        // The flag is read before this line because it lives in the statement. Freeing the
        // statement first also closes the query before its transaction ends.
        m_statement.reset();
        // The commit's return code is not looked at: the destructor comes this way and must not
        // throw. A session already lost is left alone.
        if (commit && pending && c.m_open)
            c.m_api->TransCommit(c.m_service, c.m_error, DEFAULT);
    }

    // Null from end() on, which is what lets a cursor outlive its connection.
    OracleConnection *m_connection; // while rows are fetched from the server
    std::unique_ptr<Statement> m_statement;
    SettledRows m_settled;
    // Stays true after settle(), while rows or a failure still wait in m_settled.
    bool m_open = true;
};

// Call with m_lock held before the session does anything else. A read failure is kept for the
// cursor and not thrown here, so a caller that needs the session must test it again, as start
// does.
void OracleConnection::settleReading()
{
    if (m_reading)
        m_reading->settle(true);
}

// Errors in the statement are thrown here, not at the first fetch. A statement that is no query
// has already run in full when start returns null, and its result is wrapped in a cursor.
std::unique_ptr<DriverCursor> OracleConnection::openCursor(const QString &sql, bool)
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    ExecResult result;
    std::unique_ptr<Statement> statement = start(sql, {}, result);
    if (!statement)
        return WholeResultCursor(std::move(result));
    return std::make_unique<Cursor>(*this, std::move(statement));
}

// Deliberately does not take m_lock, which the call to be broken holds until it returns.
// m_cancelLock keeps releaseHandles from freeing the two handles meanwhile. False means there is
// no session; true does not say that something was broken off.
bool OracleConnection::cancel()
{
    std::lock_guard guard(m_cancelLock);
    if (!m_cancelService)
        return false;
    if (m_busy.load() == 0)
        return true; // nothing runs: a break now would hit the next call
    const sword rc = m_api->Break(m_cancelService, m_cancelError);
    if (rc != SUCCESS && rc != SUCCESS_WITH_INFO) {
        OraText buffer[1024] = {};
        sb4 code = 0;
        m_api->ErrorGet(m_cancelError, 1, nullptr, &code, buffer, sizeof buffer, HTYPE_ERROR);
        throw EDatabaseError(QString::fromUtf8(reinterpret_cast<const char *>(buffer)).trimmed(),
                             int(code));
    }
    return true;
}

// Closing also detaches a cursor that is still reading, so it keeps no pointer to this object.
// Exceptions stop here because a destructor must not throw.
OracleConnection::~OracleConnection()
{
    try {
        close();
    } catch (...) {
    }
}

// Call with m_lock held; m_open changes under it.
void OracleConnection::requireOpen() const
{
    if (!m_open)
        throw EDatabaseError(QStringLiteral("The Oracle connection is not open"));
}

bool OracleConnection::isOpen() const
{
    QMutexLocker lock(&m_lock);
    return m_open;
}

// Anything but the two success codes throws, NO_DATA included, so a fetch has to test for the end
// of the rows first.
void OracleConnection::check(sword rc)
{
    if (rc != SUCCESS && rc != SUCCESS_WITH_INFO)
        fail(rc);
}

// Throws in every case, after bringing the session state in line with the error. ORA-00942 leaves
// the connection open, while ORA-03113 clears m_open and sets ConnectionLost. During open() m_open
// is still false, so the same codes are reported there as plain failures.
void OracleConnection::fail(sword rc)
{
    QString message = QStringLiteral("Oracle call failed (%1)").arg(rc);
    sb4 code = 0;
    if (rc == INVALID_HANDLE) {
        message = QStringLiteral("Invalid OCI handle");
    } else if (m_error) {
        OraText buffer[4096] = {};
        // If no text can be read, the general message with the return code stays.
        if (m_api->ErrorGet(m_error, 1, nullptr, &code, buffer, sizeof buffer, HTYPE_ERROR) ==
            SUCCESS)
            message = QString::fromUtf8(reinterpret_cast<const char *>(buffer)).trimmed();
    }
    // Built before the Reset below, which works on the same error handle.
    EDatabaseError e(message, int(code));
    if (code == CancelledCode && m_open)
        m_api->Reset(m_service, m_error); // the session takes calls again after a break
    if (m_open && lostConnectionCode(int(code))) {
        // The session is gone; its handles stay until close() or the next open(), since a
        // statement being unwound still holds one of them.
        e.ConnectionLost = true;
        m_open = false;
        // The server drops the open transaction together with its session.
        m_explicit = false;
    }
    throw e;
}

// Frees whatever exists, so it also serves an open() that failed half-way. It neither logs off nor
// detaches; callers that got that far do so first.
void OracleConnection::releaseHandles()
{
    {
        // Waits for a cancel() in progress, and makes later ones return false, before the service
        // handle is freed.
        std::lock_guard guard(m_cancelLock);
        m_cancelService = nullptr;
        if (m_cancelError)
            m_api->HandleFree(m_cancelError, HTYPE_ERROR);
        m_cancelError = nullptr;
    }
    // Handles are freed children first; the environment frees whatever is left under it.
    if (m_session)
        m_api->HandleFree(m_session, HTYPE_SESSION);
    if (m_describe)
        m_api->HandleFree(m_describe, HTYPE_DESCRIBE);
    if (m_service)
        m_api->HandleFree(m_service, HTYPE_SVCCTX);
    if (m_server)
        m_api->HandleFree(m_server, HTYPE_SERVER);
    if (m_error)
        m_api->HandleFree(m_error, HTYPE_ERROR);
    if (m_env)
        m_api->HandleFree(m_env, HTYPE_ENV);
    // The null pointers make a second call harmless and tell close() that nothing is left to free.
    m_session = nullptr;
    m_describe = nullptr;
    m_service = nullptr;
    m_server = nullptr;
    m_error = nullptr;
    m_env = nullptr;
    m_attached = false;
    m_open = false;
    m_explicit = false;
}

// Allocates the handles, attaches to the server, logs on, and only then offers the session to
// cancel() and sets m_open. A failure at any step ends with all handles freed and the error passed
// on.
void OracleConnection::open(const ConnectionParams &params)
{
    QMutexLocker lock(&m_lock);
    // Takes m_lock again on the same thread, so that mutex has to be recursive. It also clears the
    // handles a lost session left behind.
    close();
    // A table given to the connection takes the place of loading a client library.
    m_api = m_givenApi ? m_givenApi : &Api::load(params.libraryLocation);
    const OracleSessionSettings session = OracleSession(params);
    const QByteArray connectString = utf8(session.connectString);

    // Cells are UTF-8: the environment always speaks AL32UTF8, for national text too.
    if (m_api->EnvNlsCreate(&m_env, OBJECT | THREADED, nullptr, nullptr, nullptr, nullptr, 0,
                            nullptr, AL32UTF8, AL32UTF8) != SUCCESS ||
        !m_env) {
        // No error handle exists yet to read a reason from, hence the fixed message.
        releaseHandles();
        throw EDatabaseError(QStringLiteral("EnvNlsCreate failed."));
    }
    try {
        // Allocated first: until m_error exists, fail() can report only a return code.
        check(m_api->HandleAlloc(m_env, reinterpret_cast<void **>(&m_error), HTYPE_ERROR, 0,
                                 nullptr));
        check(m_api->HandleAlloc(m_env, reinterpret_cast<void **>(&m_server), HTYPE_SERVER, 0,
                                 nullptr));
        check(m_api->HandleAlloc(m_env, reinterpret_cast<void **>(&m_service), HTYPE_SVCCTX, 0,
                                 nullptr));
        check(m_api->HandleAlloc(m_env, reinterpret_cast<void **>(&m_describe), HTYPE_DESCRIBE, 0,
                                 nullptr));
        check(m_api->ServerAttach(m_server, m_error,
                                  reinterpret_cast<const OraText *>(connectString.constData()),
                                  sb4(connectString.size()), DEFAULT));
        // Tells the handler below that there is a server attachment to undo.
        m_attached = true;
        // The service context ties server and session together: the server must be set before
        // SessionBegin, and the session after it, before the first statement.
        check(m_api->AttrSet(m_service, HTYPE_SVCCTX, m_server, 0, ATTR_SERVER, m_error));
        check(m_api->HandleAlloc(m_env, reinterpret_cast<void **>(&m_session), HTYPE_SESSION, 0,
                                 nullptr));
        QByteArray user = utf8(params.user);
        QByteArray password = utf8(params.password);
        check(m_api->AttrSet(m_session, HTYPE_SESSION, user.data(), ub4(user.size()), ATTR_USERNAME,
                             m_error));
        check(m_api->AttrSet(m_session, HTYPE_SESSION, password.data(), ub4(password.size()),
                             ATTR_PASSWORD, m_error));
        // CRED_RDBMS logs on with the user name and password set above.
        check(m_api->SessionBegin(m_service, m_error, m_session, CRED_RDBMS, ub4(session.mode)));
        check(m_api->AttrSet(m_service, HTYPE_SVCCTX, m_session, 0, ATTR_SESSION, m_error));
        // cancel() runs beside a call that uses m_error: it reports on a handle of its own.
        OCIError *breakError = nullptr;
        check(m_api->HandleAlloc(m_env, reinterpret_cast<void **>(&breakError), HTYPE_ERROR, 0,
                                 nullptr));
        std::lock_guard guard(m_cancelLock);
        // Both are set under one lock because cancel() takes a non-null m_cancelService to mean
        // that m_cancelError is there too.
        m_cancelError = breakError;
        m_cancelService = m_service;
    } catch (...) {
        // Detach before the handles go; a failed session leaves nothing open.
        if (m_attached)
            m_api->ServerDetach(m_server, m_error, DEFAULT);
        releaseHandles();
        throw;
    }
    // Set before the steps below: start() refuses to run without it, and close() logs off and
    // detaches only when it is set.
    m_open = true;
    m_autoCommit = params.autoCommit;
    m_isolation = params.isolation;
    try {
        readServerVersion();
        applyIsolation();
    } catch (...) {
        // Does the full logoff, or just frees the handles if the failure was a lost connection.
        close();
        throw;
    }
}

void OracleConnection::readServerVersion()
{
    OraText buffer[1024] = {};
    ub4 release = 0;
    check(m_api->ServerRelease(m_service, m_error, buffer, sizeof buffer, ub1(HTYPE_SVCCTX),
                               &release));
    m_versionText = QString::fromUtf8(reinterpret_cast<const char *>(buffer)).trimmed();
    // Major in the top byte, then the 4-bit minor and the 8-bit update.
    m_version = int((release >> 24) & 0xFF) * 1000000 + int((release >> 20) & 0x0F) * 1000 +
                int((release >> 12) & 0xFF);
}

// Can be called in any state; with nothing open it does nothing.
void OracleConnection::close()
{
    QMutexLocker lock(&m_lock);
    // The cursor's statement has to be freed while its environment still exists. Its next fetch
    // then reports that the connection was closed.
    if (m_reading)
        m_reading->settle(false);
    if (!m_open) {
        if (m_api && m_env)
            releaseHandles(); // after a lost session or a failed open
        return;
    }
    // Work not committed by the user is rolled back, never committed behind their back.
    m_api->TransRollback(m_service, m_error, DEFAULT);
    // Undoes open() in reverse order. Return codes are not checked, so closing goes on to free the
    // handles even if the server no longer answers.
    m_api->SessionEnd(m_service, m_error, m_session, DEFAULT);
    m_api->ServerDetach(m_server, m_error, DEFAULT);
    releaseHandles();
}

// Reads all rows of a query into memory before it returns; openCursor hands them out in batches.
ExecResult OracleConnection::execute(const QString &sql)
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    return run(sql);
}

ExecResult OracleConnection::executeBound(const QString &sql, const QList<BoundBlob> &params)
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    return run(sql, params);
}

// Expects m_lock to be held. For a query rowsAffected becomes the number of rows read.
ExecResult OracleConnection::run(const QString &sql, const QList<BoundBlob> &params)
{
    ExecResult result;
    if (std::unique_ptr<Statement> statement = start(sql, params, result)) {
        RowStore rows{int(statement->columns.size())};
        readRows(*statement, rows, 0, 0);
        // Read before the next line moves the rows away.
        result.rowsAffected = rows.rowCount();
        result.rows = std::make_unique<StoredResult>(statement->info, std::move(rows));
    }
    return result;
}

// For a query, returns the executed statement, ready for readRows. Any other statement has run
// completely: its row count is in result and the return value is null.
std::unique_ptr<OracleConnection::Statement>
OracleConnection::start(const QString &sql, const QList<BoundBlob> &params, ExecResult &result)
{
    settleReading();
    requireOpen(); // the session may have been lost reading the rest
    // Owned from here on, so a failure in any later step frees the handle and the descriptors
    // allocated so far.
    auto statement = std::make_unique<Statement>();
    statement->api = m_api;
    check(m_api->HandleAlloc(m_env, reinterpret_cast<void **>(&statement->stmt), HTYPE_STMT, 0,
                             nullptr));
    OCIStmt *stmt = statement->stmt;
    const QByteArray text = utf8(sql);
    check(m_api->StmtPrepare(stmt, m_error, reinterpret_cast<const OraText *>(text.constData()),
                             ub4(text.size()), NTV_SYNTAX, DEFAULT));
    // Binary values go in as LONG RAW, which the server converts into a BLOB column.
    for (const BoundBlob &param : params) {
        // OCI takes the size as a signed 32-bit number, so 2147483647 bytes is the most that can
        // be bound.
        if (param.bytes.size() > std::numeric_limits<sb4>::max())
            throw EDatabaseError(QStringLiteral("The value of :%1 is too large").arg(param.name));
        const QByteArray marker = utf8(u':' + param.name);
        OCIBind *bind = nullptr;
        // The cast only satisfies the signature: OCI reads the value and does not write to it. It
        // does so during StmtExecute, so params must stay alive until then. The bind handle goes
        // with the statement.
        check(m_api->BindByName(
            stmt, &bind, m_error, reinterpret_cast<const OraText *>(marker.constData()),
            sb4(marker.size()), const_cast<char *>(param.bytes.constData()),
            sb4(param.bytes.size()), SQLT_LBI, nullptr, nullptr, nullptr, 0, nullptr, DEFAULT));
    }
    ub2 type = 0;
    // The type comes from the prepared statement, so the SQL text is not examined here.
    check(m_api->AttrGet(stmt, HTYPE_STMT, &type, nullptr, ATTR_STMT_TYPE, m_error));
    const bool select = type == STMT_SELECT;
    if (select) {
        ub4 prefetch = PrefetchRows;
        // Set before the execute, so that it already applies to the first rows sent.
        check(m_api->AttrSet(stmt, HTYPE_STMT, &prefetch, 0, ATTR_PREFETCH_ROWS, m_error));
    }
    // An explicit transaction overrides auto-commit: with both flags set the mode is DEFAULT, and
    // the work waits for commit() or rollback().
    const ub4 mode = m_autoCommit && !m_explicit ? COMMIT_ON_SUCCESS : DEFAULT;
    // Zero iterations run a query without fetching, since no buffers are defined yet; other
    // statements run once.
    check(m_api->StmtExecute(m_service, stmt, m_error, select ? 0 : 1, 0, nullptr, nullptr, mode));
    if (select) {
        // A query in auto-commit mode ends its transaction too (SELECT ... FOR UPDATE locks),
        // after its last row.
        statement->commitAtEnd = mode == COMMIT_ON_SUCCESS;
        defineColumns(*statement);
        return statement;
    }
    if (type == STMT_CREATE || type == STMT_DROP || type == STMT_ALTER) {
        // These statements have no row count, and -1 marks that.
        result.rowsAffected = -1;
    } else {
        ub4 count = 0;
        check(m_api->AttrGet(stmt, HTYPE_STMT, &count, nullptr, ATTR_ROW_COUNT, m_error));
        result.rowsAffected = count;
    }
    return nullptr;
}

// Describes each column of an executed query, chooses the type and buffer to fetch it with, and
// registers them with OCI. After this each fetch overwrites the same buffers, so readRows must
// copy a row out before it asks for the next.
void OracleConnection::defineColumns(Statement &statement)
{
    ub4 count = 0;
    check(m_api->AttrGet(statement.stmt, HTYPE_STMT, &count, nullptr, ATTR_PARAM_COUNT, m_error));
    statement.columns.resize(count);
    for (ub4 i = 0; i < count; ++i) {
        void *param = nullptr;
        // OCI counts columns from 1, the loop from 0.
        check(m_api->ParamGet(statement.stmt, HTYPE_STMT, m_error, &param, i + 1));
        ub2 dataType = 0, dataSize = 0;
        sb2 precision = 0;
        sb1 scale = 0;
        ub1 nullable = 1, form = 0;
        OraText *name = nullptr;
        ub4 nameLength = 0;
        m_api->AttrGet(param, DTYPE_PARAM, &dataType, nullptr, ATTR_DATA_TYPE, m_error);
        m_api->AttrGet(param, DTYPE_PARAM, &dataSize, nullptr, ATTR_DATA_SIZE, m_error);
        m_api->AttrGet(param, DTYPE_PARAM, &precision, nullptr, ATTR_PRECISION, m_error);
        m_api->AttrGet(param, DTYPE_PARAM, &scale, nullptr, ATTR_SCALE, m_error);
        m_api->AttrGet(param, DTYPE_PARAM, &nullable, nullptr, ATTR_IS_NULL, m_error);
        m_api->AttrGet(param, DTYPE_PARAM, &form, nullptr, ATTR_CHARSET_FORM, m_error);
        m_api->AttrGet(param, DTYPE_PARAM, &name, &nameLength, ATTR_NAME, m_error);
        // Stays 0 for columns without a character length. A VARCHAR2(10 CHAR) column of 40 bytes
        // gets size 10; a column with charSize 0 gets dataSize.
        ub2 charSize = 0;
        m_api->AttrGet(param, DTYPE_PARAM, &charSize, nullptr, ATTR_CHAR_SIZE, m_error);
        m_api->DescriptorFree(param, DTYPE_PARAM);

        ColumnInfo c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(name), int(nameLength));
        // Gets the scale as described, sign included, unlike the fields below.
        c.type = OracleFieldType(dataType, precision, scale, form);
        c.nativeType = OracleTypeName(dataType, form);
        c.nativeTypeId = dataType;
        c.precision = precision;
        // A NUMBER declared without precision is described with scale -127, and NUMBER(5,-2) with
        // -2; both become 0 here.
        c.scale = scale > 0 ? scale : 0;
        c.nullable = nullable != 0;
        c.size = charSize ? charSize : dataSize;
        statement.info << c;

        Column &col = statement.columns[i];
        col.described = dataType;
        col.scale = scale > 0 ? scale : 0;
        col.form = form;
        switch (dataType) {
        case SQLT_NUM:
            // Fetched in Oracle's internal form, at most 22 bytes long, so digits that a double
            // could not hold survive the fetch.
            col.defined = SQLT_NUM;
            col.buffer.resize(22);
            break;
        case SQLT_IBFLOAT:
        case SQLT_BFLOAT:
            // The client library converts the value to the machine's float, which readRows copies
            // straight out of the buffer.
            col.defined = SQLT_BFLOAT;
            col.buffer.resize(sizeof(float));
            break;
        case SQLT_IBDOUBLE:
        case SQLT_BDOUBLE:
            col.defined = SQLT_BDOUBLE;
            col.buffer.resize(sizeof(double));
            break;
        case SQLT_DAT:
            col.defined = SQLT_DAT;
            // A DATE has seven bytes: century, year, month, day, hour, minute and second.
            col.buffer.resize(7);
            break;
        case SQLT_BIN:
            col.defined = SQLT_BIN;
            // At least one byte, so that the buffer is never empty.
            col.buffer.resize(qMax<int>(dataSize, 1));
            break;
        case SQLT_LNG:
        case SQLT_LBI:
            col.defined = dataType == SQLT_LNG ? SQLT_CHR : SQLT_BIN;
            // 65535 is also the largest length that the 16-bit length field can report.
            col.buffer.resize(LongLimit);
            break;
        case SQLT_CLOB:
        case SQLT_BLOB:
            col.defined = dataType;
            // Only a locator is fetched with the row; readLob gets the contents.
            col.descriptorType = DTYPE_LOB;
            break;
        case SQLT_TIMESTAMP:
            col.defined = dataType;
            col.descriptorType = DTYPE_TIMESTAMP;
            break;
        case SQLT_TIMESTAMP_TZ:
            col.defined = dataType;
            col.descriptorType = DTYPE_TIMESTAMP_TZ;
            break;
        case SQLT_TIMESTAMP_LTZ:
            col.defined = dataType;
            col.descriptorType = DTYPE_TIMESTAMP_LTZ;
            break;
        case SQLT_BOL:
            col.defined = SQLT_INT;
            col.buffer.resize(sizeof(qint32));
            break;
        default:
            // Text kinds, ROWIDs and intervals come as the server's text (UTF-8, up to four
            // bytes a character).
            col.defined = SQLT_CHR;
            // A dataSize of 5 gives the minimum of 64 bytes, 100 gives 400, and 32767 is held to
            // 65535.
            col.buffer.resize(qBound(64, int(dataSize) * 4, LongLimit));
            break;
        }
        OCIDefine *define = nullptr;
        if (col.descriptorType) {
            check(m_api->DescriptorAlloc(m_env, &col.descriptor, col.descriptorType, 0, nullptr));
            // OCI gets the address of the descriptor pointer, and every row refills that same
            // descriptor. Length and return code are not asked for and stay 0, so they cannot trip
            // the truncation test in readRows.
            check(m_api->DefineByPos(statement.stmt, &define, m_error, i + 1, &col.descriptor,
                                     sizeof(void *), col.defined, &col.indicator, nullptr, nullptr,
                                     DEFAULT));
        } else {
            check(m_api->DefineByPos(statement.stmt, &define, m_error, i + 1, col.buffer.data(),
                                     sb4(col.buffer.size()), col.defined, &col.indicator,
                                     &col.length, &col.code, DEFAULT));
        }
    }
}

// Appends rows until a limit is reached (false) or the query ends (true); a limit of 0 means none.
// Limits are tested before a fetch, so no row is taken from the server and then lost. The byte
// limit can be passed by the last row added.
bool OracleConnection::readRows(Statement &statement, RowStore &rows, qint64 maxRows,
                                size_t maxBytes)
{
    for (qint64 read = 0;; ++read) {
        if ((maxRows > 0 && read >= maxRows) ||
            (maxBytes > 0 && size_t(rows.byteSize()) >= maxBytes))
            return false;
        const sword rc = m_api->StmtFetch2(statement.stmt, m_error, 1, FETCH_NEXT, 0, DEFAULT);
        if (rc == NO_DATA) {
            if (statement.commitAtEnd) {
                // Cleared first, so that the commit is attempted only once even if it fails.
                statement.commitAtEnd = false;
                check(m_api->TransCommit(m_service, m_error, DEFAULT));
            }
            return true;
        }
        check(rc);
        rows.beginRow();
        try {
            for (Column &c : statement.columns) {
                // On NULL the buffer may still hold an earlier row's value, so it must not be
                // read.
                if (c.indicator == -1) {
                    rows.addNull();
                    continue;
                }
                // For a cut value OCI sets the return code, or puts the full length into the
                // indicator.
                if (c.code == TruncatedCode || c.indicator > 0) {
                    throw EDatabaseError(QStringLiteral("A LONG value is longer than %1 bytes; "
                                                        "read it as a CLOB or BLOB instead")
                                             .arg(LongLimit));
                }
                const auto *data = reinterpret_cast<const unsigned char *>(c.buffer.constData());
                switch (c.defined) {
                case SQLT_NUM:
                    rows.addCell(OracleNumberText(data, c.length, c.scale));
                    break;
                case SQLT_BFLOAT: {
                    float v;
                    // Copied because the byte buffer promises no alignment for a float.
                    std::memcpy(&v, data, sizeof v);
                    rows.addCell(CellFormat::formatFloat(v));
                    break;
                }
                case SQLT_BDOUBLE: {
                    double v;
                    std::memcpy(&v, data, sizeof v);
                    rows.addCell(CellFormat::formatDouble(v));
                    break;
                }
                case SQLT_DAT:
                    rows.addCell(OracleDateText(data));
                    break;
                case SQLT_INT: {
                    qint32 v;
                    std::memcpy(&v, data, sizeof v);
                    rows.addCell(v ? QByteArray("1") : QByteArray("0"));
                    break;
                }
                case SQLT_CLOB:
                case SQLT_BLOB:
                    // Calls the server through this locator, so it has to happen before the next
                    // fetch replaces it.
                    rows.addCell(readLob(c));
                    break;
                case SQLT_TIMESTAMP:
                case SQLT_TIMESTAMP_TZ:
                case SQLT_TIMESTAMP_LTZ:
                    rows.addCell(dateTimeText(c));
                    break;
                default:
                    // Text and binary columns: the bytes are taken by length, so embedded zero
                    // bytes are kept.
                    rows.addCell(c.buffer.constData(), c.length);
                    break;
                }
            }
        } catch (...) {
            // Drops the unfinished row and keeps the whole ones before it, which Cursor::fetch
            // still hands out.
            rows.abandonRow();
            throw;
        }
        rows.endRow();
    }
}

// Reads a whole CLOB or BLOB in one piece into memory, as UTF-8 text or raw bytes.
QByteArray OracleConnection::readLob(Column &column)
{
    auto *lob = static_cast<OCILobLocator *>(column.descriptor);
    oraub8 length = 0;
    check(m_api->LobGetLength2(m_service, m_error, lob, &length));
    // An empty LOB is an empty value, not NULL; readRows has dealt with NULL before it calls.
    if (length == 0)
        return QByteArray("");
    const bool text = column.described == SQLT_CLOB;
    // CLOB lengths count characters: up to four UTF-8 bytes each.
    QByteArray buffer(qsizetype(text ? length * 4 : length), '\0');
    // The amount that is not zero sets the unit. A CLOB of 3 characters taking 1, 2 and 3 bytes
    // asks for 3 characters with a 12-byte buffer; bytes comes back as 6, and the buffer is cut to
    // that.
    oraub8 bytes = text ? 0 : length;
    oraub8 chars = text ? length : 0;
    // Offset 1 is the start of the LOB. Character set id 0 means the environment's own, and the
    // form must be the national one for an NCLOB.
    check(m_api->LobRead2(m_service, m_error, lob, &bytes, &chars, 1, buffer.data(),
                          oraub8(buffer.size()), ONE_PIECE, nullptr, nullptr, 0,
                          column.form == SQLCS_NCHAR ? SQLCS_NCHAR : SQLCS_IMPLICIT));
    buffer.truncate(qsizetype(bytes));
    return buffer;
}

// Builds the text from the descriptor's fields, so the session's NLS date formats play no part.
// Nanoseconds are cut to microseconds: 123456789 becomes 123456.
QByteArray OracleConnection::dateTimeText(Column &column)
{
    auto *value = static_cast<OCIDateTime *>(column.descriptor);
    sb2 year = 0;
    ub1 month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ub4 nanoseconds = 0;
    check(m_api->DateTimeGetDate(m_session, m_error, value, &year, &month, &day));
    check(m_api->DateTimeGetTime(m_session, m_error, value, &hour, &minute, &second, &nanoseconds));
    QByteArray out =
        CellFormat::formatDateTime(year, month, day, hour, minute, second, int(nanoseconds / 1000));
    // Only this type gets a zone suffix; a TIMESTAMP WITH LOCAL TIME ZONE arrives in the session's
    // zone and is written without one.
    if (column.described == SQLT_TIMESTAMP_TZ) {
        sb1 zoneHour = 0, zoneMinute = 0;
        check(m_api->DateTimeGetTimeZoneOffset(m_session, m_error, value, &zoneHour, &zoneMinute));
        // Both parts carry the sign, and the hour alone can hide it: 0 and -30 must give "-00:30".
        const bool negative = zoneHour < 0 || zoneMinute < 0;
        out += negative ? '-' : '+';
        out += QByteArray::number(qAbs(int(zoneHour))).rightJustified(2, '0');
        // Whole hours are written short, as "+02"; valueLiteral adds the minutes again.
        if (zoneMinute)
            out += ':' + QByteArray::number(qAbs(int(zoneMinute))).rightJustified(2, '0');
    }
    return out;
}

// Sends the level as SQL through run, so it needs an open session and m_lock, and settles a
// reading cursor on the way. None leaves the session's level as it is.
void OracleConnection::applyIsolation()
{
    switch (m_isolation) {
    case TransactIsolationLevel::None:
        return;
    case TransactIsolationLevel::RepeatableRead:
    case TransactIsolationLevel::Serializable:
        // Oracle has no separate repeatable read, so that level is raised to serializable.
        run(QStringLiteral("ALTER SESSION SET ISOLATION_LEVEL = SERIALIZABLE"));
        return;
    default:
        // Oracle has no dirty reads: read uncommitted is read committed.
        run(QStringLiteral("ALTER SESSION SET ISOLATION_LEVEL = READ COMMITTED"));
        return;
    }
}

void OracleConnection::setAutoCommit(bool on)
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    // The remaining rows are read under the old setting, including the commit they may still owe.
    settleReading();
    // Turning auto-commit on commits what the open transaction holds.
    if (on && !m_autoCommit && m_open)
        check(m_api->TransCommit(m_service, m_error, DEFAULT));
    // Reached only if the commit succeeded; otherwise the old mode stays in force.
    m_autoCommit = on;
}

void OracleConnection::setIsolationLevel(TransactIsolationLevel level)
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    m_isolation = level;
    // Without a session only the field changes; open() later sets it from its own parameters.
    if (m_open)
        applyIsolation();
}

void OracleConnection::startTransaction()
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    // Must come before m_explicit is set: a cursor opened in auto-commit mode commits after its
    // last row, and later that would commit the caller's transaction.
    settleReading();
    m_explicit = true; // Oracle begins the transaction with its first statement
}

void OracleConnection::commit()
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    settleReading();
    check(m_api->TransCommit(m_service, m_error, DEFAULT));
    // Cleared only after success, so a failed commit leaves the transaction open for another try
    // or a rollback. From here on auto-commit, if set, applies again.
    m_explicit = false;
}

void OracleConnection::rollback()
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    // Rows still to come are read before the transaction that the query ran in is undone.
    settleReading();
    check(m_api->TransRollback(m_service, m_error, DEFAULT));
    m_explicit = false;
}

// Returns the number worked out once by open(), without asking the server.
int OracleConnection::serverVersion() const
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    return m_version;
}

QString OracleConnection::serverVersionText() const
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    return m_versionText;
}

// A quoted name is case-sensitive in Oracle, so it must be given as the dictionary stores it,
// usually in upper case.
QString OracleConnection::quoteIdentifier(const QString &name) const
{
    return QuoteWith(name, QLatin1Char('"'));
}

// The bytes 0A FF become HEXTORAW('0AFF').
QString OracleConnection::binaryLiteral(const QByteArray &bytes) const
{
    return QLatin1String("HEXTORAW('") + QString::fromLatin1(bytes.toHex().toUpper()) +
           QLatin1String("')");
}

QString OracleConnection::stringLiteral(const QString &text) const
{
    return QuoteWith(text, QLatin1Char('\''));
}

// Dates as ANSI literals, whatever the session's NLS formats; booleans as numbers.
QString OracleConnection::valueLiteral(TFieldType type, const QByteArray &value) const
{
    // Anything but "1" or "t" counts as false.
    if (type == ftBoolean)
        return value == "1" || value == "t" ? QStringLiteral("1") : QStringLiteral("0");
    // Keeps the first ten characters, so "2024-05-06 12:30:00" gives DATE '2024-05-06'.
    if (type == ftDate)
        return QStringLiteral("DATE ") + stringLiteral(QString::fromUtf8(value.left(10)));
    if (type == ftDateTime || type == ftTimeStamp) {
        QString text = QString::fromUtf8(DateTimeWithSpace(value));
        // A zone suffix "+02" reads as "+02:00".
        const qsizetype sign = std::max(text.lastIndexOf(u'+'), text.lastIndexOf(u'-'));
        // The date's own hyphens stand at 4 and 7, so only a sign beyond 10 starts a zone. In
        // "2024-05-06 12:30:00+02" it is at 19 of 22 characters; the difference of 3 means the
        // minutes are missing, and the result is "2024-05-06 12:30:00 +02:00".
        if (sign > 10 && text.size() - sign == 3)
            text += QStringLiteral(":00");
        if (sign > 10)
            text.insert(sign, u' ');
        return QStringLiteral("TIMESTAMP ") + stringLiteral(text);
    }
    return DriverConnection::valueLiteral(type, value);
}

// Lists the key columns in key order, or nothing if there is no primary key. Names are compared
// exactly as the dictionary stores them. It runs through execute, so it also settles a reading
// cursor.
QStringList OracleConnection::primaryKeyColumns(const QString &schema, const QString &table)
{
    // The default is an expression for the server to evaluate, so it goes in without quotes.
    const QString owner = schema.isEmpty()
                              ? QStringLiteral("SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')")
                              : stringLiteral(schema);
    // Both values go into one arg call, so a "%2" inside the table name is not replaced in a
    // second pass.
    const ExecResult r = execute(
        QStringLiteral("SELECT cc.COLUMN_NAME FROM ALL_CONSTRAINTS c JOIN ALL_CONS_COLUMNS cc "
                       "ON cc.OWNER = c.OWNER AND cc.CONSTRAINT_NAME = c.CONSTRAINT_NAME "
                       "WHERE c.CONSTRAINT_TYPE = 'P' AND c.TABLE_NAME = %1 AND c.OWNER = %2 "
                       "ORDER BY cc.POSITION")
            .arg(stringLiteral(table), owner));
    QStringList columns;
    for (qint64 row = 0; r.rows && row < r.rows->rowCount(); ++row)
        columns << QString::fromUtf8(r.rows->value(row, 0));
    return columns;
}

} // namespace Access
