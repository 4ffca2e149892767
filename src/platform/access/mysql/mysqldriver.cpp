// The MySQL and MariaDB driver over libmariadb (or libmysqlclient), loaded at run time.

#include "platform/access/driver.h"
#include "platform/access/keyedwrite.h"
#include "platform/access/mysql/mysqlapi.h"
#include "platform/access/mysql/mysqlbinary.h"
#include "platform/access/mysql/mysqlbulk.h"
#include "platform/access/mysql/mysqlcharset.h"
#include "platform/access/mysql/mysqlparams.h"
#include "platform/access/mysql/mysqlresult.h"
#include "platform/access/quoting.h"
#include "platform/access/sessioncheck.h"

#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <poll.h>

namespace Access
{

namespace
{

constexpr unsigned ConnectTimeoutSeconds = 30;

// Errors after which the session is gone: server gone away, lost during a query, lost at
// handshake, killed by the server, disconnected for inactivity.
bool IsConnectionLost(unsigned code)
{
    return code == 2006 || code == 2013 || code == 2055 || code == 1927 || code == 4031;
}

// MariaDB servers before 11 put "5.5.5-" before their version for old replication clients;
// libmysqlclient reports that prefix as the version.
QString RealVersionText(const QString &text)
{
    if (text.startsWith(QLatin1String("5.5.5-")) && text.contains(QLatin1String("MariaDB")))
        return text.mid(6);
    return text;
}

int VersionNumber(const QString &text, unsigned long reported)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch())
        return m.captured(1).toInt() * 1000000 + m.captured(2).toInt() * 1000 +
               m.captured(3).toInt();
    return int(reported / 10000) * 1000000 + int(reported / 100 % 100) * 1000 + int(reported % 100);
}

QString BackslashEscaped(const QString &text, bool backslashes)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        if (c == u'\'')
            out += backslashes ? QLatin1String("\\'") : QLatin1String("''");
        else if (const char *escape = backslashes ? MySQLBackslashEscape(c.unicode()) : nullptr)
            out += QLatin1String(escape);
        else
            out += c;
    }
    out += u'\'';
    return out;
}

// One query alone in the text (SELECT, WITH, VALUES, TABLE or a parenthesised query): it gives
// one result set and nothing after it. Others (a CALL, several statements) may give more.
bool SingleResult(const QByteArray &sql)
{
    QByteArray first;
    bool ended = false;
    const char *p = sql.constData(), *end = p + sql.size();
    while (p < end) {
        const char c = *p;
        if ((c == '-' && p + 2 < end && p[1] == '-' && std::isspace(uchar(p[2]))) || c == '#') {
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            // "/*!" comments are run by the server: their text counts.
            if (p + 2 < end && p[2] == '!')
                return false;
            const qsizetype close = sql.indexOf("*/", (p + 2) - sql.constData());
            p = close < 0 ? end : sql.constData() + close + 2;
        } else if (c == '\'' || c == '"' || c == '`') {
            if (ended || first.isEmpty())
                return false;
            ++p;
            while (p < end && *p != c) {
                if (*p == '\\' && c != '`' && p + 1 < end)
                    ++p;
                ++p;
            }
            ++p;
        } else if (c == ';') {
            ended = true;
            ++p;
        } else if (std::isspace(uchar(c))) {
            ++p;
        } else {
            if (ended)
                return false;
            if (first.isEmpty()) {
                if (c == '(')
                    first = "(";
                const char *start = p;
                while (p < end && (std::isalnum(uchar(*p)) || *p == '_'))
                    ++p;
                if (p == start && first.isEmpty())
                    return false;
                if (p > start)
                    first = QByteArray(start, p - start).toUpper();
                if (c == '(')
                    ++p;
            } else {
                ++p;
            }
        }
    }
    return first == "SELECT" || first == "WITH" || first == "VALUES" || first == "TABLE" ||
           first == "(";
}

class MySQLConnection final : public DriverConnection, public SessionWatch, public KeyedWrite
{
public:
    ~MySQLConnection() override { closeSession(); }

    void open(const ConnectionParams &params) override;
    void close() override;
    bool isOpen() const override;
    SessionState checkSession() override;
    ExecResult execute(const QString &sql) override;
    // Values go to a server-side prepared statement; its results come back in the cells and
    // columns execute() gives.
    QString parameterMarker(int) const override { return QStringLiteral("?"); }
    ExecResult executeParams(const QString &sql, const std::vector<BoundValue> &params) override;
    QByteArray inTimeZone(const QByteArray &value, const QString &from, const QString &to) override;
    std::unique_ptr<DriverCursor> openCursor(const QString &sql, bool hold) override;
    void setAutoCommit(bool on) override;
    void setIsolationLevel(TransactIsolationLevel level) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool transactionActive() const override;
    std::optional<bool> sessionAutoCommit() const override;
    QString defaultValuesClause() const override { return QStringLiteral(" () VALUES ()"); }
    bool updateReturnsRow() const override { return false; }
    // A compound statement outside a routine (MariaDB 10.1.1 on) prepares with its markers,
    // and its SELECTs' rows come back with the one execute.
    JoinedRead updateThenRead() const override
    {
        if (!m_versionText.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive) ||
            m_version < 10001001)
            return {};
        return {QStringLiteral("BEGIN NOT ATOMIC "), QStringLiteral("; SELECT ROW_COUNT(); "),
                QStringLiteral("; END")};
    }
    bool isSyntaxError(const EDatabaseError &Error) const override
    {
        return Error.ErrorCode == 1064; // ER_PARSE_ERROR
    }
    bool namesInsertedRow(bool NumberedColumn, bool) const override { return NumberedColumn; }
    int serverVersion() const override;
    QString serverVersionText() const override;
    QString quoteIdentifier(const QString &name) const override;
    QString binaryLiteral(const QByteArray &bytes) const override;
    QString stringLiteral(const QString &text) const override;
    // FLOAT columns are read through the binary protocol, as the singles they hold; a server
    // that cannot CAST to FLOAT finds them by the range of their text.
    FloatPrecision floatPrecision(const ColumnInfo &column) const override
    {
        if (!column.nativeType.startsWith(QLatin1String("float"), Qt::CaseInsensitive))
            return FloatPrecision::Double;
        return m_castsToFloat ? FloatPrecision::Single : FloatPrecision::Shown;
    }
    QString singleTypeName() const override { return QStringLiteral("FLOAT"); }
    QStringList primaryKeyColumns(const QString &schema, const QString &table) override;
    QStringList generatedColumns(const QString &schema, const QString &table) override;
    bool tableRollsBack(const QString &schema, const QString &table) override;
    // MariaDB takes RETURNING from 10.5 on, on INSERT only: an UPDATE's row is read back.
    bool returnsWrittenRow(const QString &schema, const QString &table) override;
    // Without RETURNING: the AUTO_INCREMENT value the last INSERT stored (also one a
    // trigger set) finds its row; LAST_INSERT_ID() would name an earlier statement's row
    // when this one generated none.
    QString insertedRowCondition(const QString &autoIncrementColumn) const override;
    bool canInsertBulk() const override;
    qint64 insertBulk(const QString &sql, const BulkRows &rows) override;
    bool cancel() override;

private:
    class Cursor;
    // A date and time read in `zone`, as the same instant in the session's zone.
    // A date and time shown in zone `from`, as the same instant shown in zone `to`.
    QByteArray shiftZone(const QByteArray &value, const QString &from, const QString &to);
    struct Results;

    // Everything below runs with m_lock held.
    // The session takes nothing else while a statement's results arrive: the rest of a result
    // set being read, and the results after it, are read into memory (kept by their cursors)
    // before anything else is sent.
    void settleStreaming();
    void settlePending(Results &results);
    // Moves to the statement's next result set (from the current result when `first`), adding
    // up the rows the results without a set affected. Null when the statement has no more.
    MYSQL_RES *nextSet(bool first, qint64 &affected);
    // The statement's results are all read: the session is free.
    void finishStatement();
    void sendQuery(const QString &sql);
    // Reads the results of the statement sent into `out`, from the current one on.
    void collectResults(ExecResult &out);
    void connectSession(const ConnectionParams &params);
    void closeSession();
    void checkUsable() const;
    // The server sent something while nothing was asked: its farewell, or the socket closed.
    bool serverSpokeUnasked() const;
    [[noreturn]] void raiseError();
    [[noreturn]] void raiseError(unsigned code, QString message, const QString &state);
    [[noreturn]] void raiseError(const MySQLBinaryRows::Failure &failure);
    // A single query run through the binary protocol (MySQLBinaryRows::Open); null when
    // `text` is no such query or was not taken (nothing ran).
    std::unique_ptr<MySQLBinaryRows> runBinary(const QByteArray &text);
    // `exactFloats`: a single query's FLOAT columns are read whole.
    ExecResult run(const QString &sql, bool exactFloats = false);
    // First column of Query's rows; %1 in it is the schema (the current database when empty),
    // %2 the table, both as literals.
    QStringList columnNames(const QString &schema, const QString &table, const QString &Query);
    void drainResults();
    void applyIsolationLevel();
    void requireEncryption();
    void noteEscapingMode();
    // The session's time zone, which the server shows TIMESTAMP values in: read once, then
    // followed through what the server reports of its changes with each answer.
    void readTimeZone();
    void noteTimeZone();

    mutable QMutex m_lock;
    const MySQLApi *m_api = nullptr;
    MYSQL *m_mysql = nullptr;
    bool m_connected = false; // past the handshake
    bool m_lost = false;
    unsigned m_lostCode = 0;
    bool m_autoCommit = true;
    TransactIsolationLevel m_isolation = TransactIsolationLevel::None;
    MySQLCharset m_charset;
    unsigned m_mbMaxLen = 4;
    std::atomic<int> m_version{0};
    // CAST(... AS FLOAT): MariaDB 10.4.5, MySQL 8.0.17.
    std::atomic<bool> m_castsToFloat{true};
    QString m_versionText;
    // Open and not lost; read without the lock, so asking never waits for a running statement.
    std::atomic<bool> m_usable{false};
    // Read without the lock by stringLiteral, which another thread may call mid-statement.
    std::atomic<bool> m_backslashEscapes{true};
    // Empty when the server does not report its changes: then nobody can tell.
    QString m_timeZone;
    bool m_timeZoneTracked = false;
    // What cancel() needs, read without m_lock: the session's id on the server and the
    // settings to open a short second session with.
    std::mutex m_cancelLock;
    unsigned long m_threadId = 0;
    ConnectionParams m_cancelParams;
    // The cursor whose result set is arriving on the session (mysql_use_result), if any.
    Cursor *m_streaming = nullptr;
    // The session has MariaDB's bulk execute; its prepared INSERT once used.
    std::atomic<bool> m_bulkCapable{false};
    std::unique_ptr<MySQLBulkInsert> m_bulk;
    // The statement whose results are still on the session, between or within result sets.
    Results *m_pending = nullptr;
    // Memory of the session's results, kept for the next ones until the session closes.
    std::shared_ptr<RowBlockPool> m_blocks;
};

// The results of one statement (several statements in one text, a CALL), shared by the cursors
// of its result sets. What the session held when it was wanted for something else is kept
// here in order, each set with the rows the results before it affected.
struct MySQLConnection::Results {
    struct Settled {
        SettledRows rows;
        qint64 affected = -1;
    };
    // While results may still wait on the session; read without the lock to find it.
    std::atomic<MySQLConnection *> connection{nullptr};
    // Nothing can follow the first result: no cursor waits for what comes after it.
    bool single = false;
    std::deque<Settled> settled;
};

// One result set's rows read from the wire as they are fetched. While it streams, the session
// holds its result; another statement first reads the rest into the cursor (settleStreaming),
// so the cursor hands those out from memory afterwards. The cursor of the statement's next
// result set reaches the session at its first fetch, after this one's rows.
class MySQLConnection::Cursor final : public DriverCursor
{
public:
    explicit Cursor(std::shared_ptr<Results> results) : m_results(std::move(results)) {}
    ~Cursor() override
    {
        MySQLConnection *connection = m_results->connection;
        if (!connection)
            return;
        MySQLConnection &c = *connection;
        QMutexLocker lock(&c.m_lock);
        if (!m_results->connection)
            return;
        // Nobody can ask for the results after this one.
        const bool last = m_results.use_count() == 1;
        try {
            if (streaming()) {
                // The rest of the rows is read past (the client library has no other way);
                // the server is asked to stop sending first, so a long result is not read to
                // its end.
                if (last) {
                    try {
                        c.cancel();
                    } catch (...) {
                    }
                }
                endSet(false);
            }
            if (last) {
                c.drainResults();
                c.finishStatement();
            }
        } catch (...) {
            // Nobody asks for these rows any more.
        }
        m_results.reset();
    }

    std::unique_ptr<DriverResult> fetch(int count) override
    {
        if (MySQLConnection *connection = m_results->connection) {
            MySQLConnection &c = *connection;
            QMutexLocker lock(&c.m_lock);
            if (m_results->connection) {
                if (!m_started || streaming())
                    c.checkUsable();
                if (!m_started)
                    start(false);
                if (streaming())
                    return readBatch(count);
            }
        }
        if (!m_started)
            startFromMemory();
        return m_settled.take(m_open);
    }
    bool isOpen() const override { return m_open; }
    // Counted only by a cursor that found no set: the page tells the rows of a set instead.
    qint64 rowsAffected() const override { return m_hasSet ? -1 : m_affected; }
    bool nextResultMayFollow() const override { return !m_nextTaken && !m_results->single; }
    std::unique_ptr<DriverCursor> takeNextResult() override
    {
        if (!m_started || m_nextTaken || m_results->single)
            return nullptr;
        std::optional<QMutexLocker<QMutex>> lock;
        if (MySQLConnection *c = m_results->connection)
            lock.emplace(&c->m_lock);
        if (!m_results->connection && m_results->settled.empty())
            return nullptr;
        m_nextTaken = true;
        return std::make_unique<Cursor>(m_results);
    }

    // Moves the session to this cursor's result set, after the one before it; with the lock
    // held. Without a further set the cursor ends at once, with the rows the results it read
    // past affected.
    void start(bool first)
    {
        MySQLConnection &c = *m_results->connection.load();
        m_started = true;
        if (c.m_streaming && c.m_streaming != this)
            c.m_streaming->settle(true);
        if (!m_results->connection) {
            // A failure ended the set before: nothing follows it.
            m_open = false;
            return;
        }
        MYSQL_RES *res = nullptr;
        try {
            res = c.nextSet(first, m_affected);
        } catch (...) {
            m_open = false;
            c.finishStatement();
            throw;
        }
        if (!res) {
            m_open = false;
            c.finishStatement();
            return;
        }
        m_res = res;
        m_hasSet = true;
        m_pool = c.m_blocks;
        m_columns = NewMySQLResult(*c.m_api, res, c.m_mbMaxLen, c.m_charset, c.m_timeZone);
        c.m_streaming = this;
    }

    // The statement's only result set, run through the binary protocol; with the lock held.
    // A statement that gave no set ends the cursor at once, with the rows it affected.
    void startBinary(std::unique_ptr<MySQLBinaryRows> rows)
    {
        MySQLConnection &c = *m_results->connection.load();
        m_started = true;
        if (!rows->hasSet()) {
            m_affected = rows->affectedRows();
            rows.reset();
            m_open = false;
            c.noteTimeZone();
            c.finishStatement();
            return;
        }
        m_pool = c.m_blocks;
        m_binary = std::move(rows);
        m_hasSet = true;
        m_columns = m_binary->newResult(c.m_charset);
        c.m_streaming = this;
    }

    // The session is wanted for something else: the remaining rows are read into memory, or
    // (the session closes) dropped, which the next fetch reports.
    void settle(bool keep) noexcept
    {
        MySQLConnection &c = *m_results->connection.load();
        bool failed = false;
        try {
            if (!keep)
                throw EDatabaseError(QStringLiteral("The connection was closed before the whole "
                                                    "result was read"));
            std::unique_ptr<MySQLResult> rest = emptyBatch();
            MySQLResult &rows = *rest;
            m_settled.rows = std::move(rest);
            readRows(rows, 0, 0);
        } catch (...) {
            // Told when the rows before the failure have been handed out.
            m_settled.failure = std::current_exception();
            failed = true;
        }
        try {
            endSet(failed && keep);
        } catch (...) {
        }
    }

private:
    void startFromMemory()
    {
        m_started = true;
        if (m_results->settled.empty()) {
            m_open = false;
            return;
        }
        Results::Settled next = std::move(m_results->settled.front());
        m_results->settled.pop_front();
        m_affected = next.affected;
        m_hasSet = next.rows.rows != nullptr;
        m_settled = std::move(next.rows);
    }
    std::unique_ptr<DriverResult> readBatch(int count)
    {
        auto rows = emptyBatch();
        bool ended = false;
        try {
            ended = readRows(*rows, count, count > 0 ? 0 : CursorBatchBytes);
        } catch (...) {
            endSet(true);
            // The rows before the failure are handed out first.
            if (rows->rowCount() > 0) {
                m_settled.failure = std::current_exception();
                return rows;
            }
            m_open = false;
            throw;
        }
        if (ended) {
            m_open = false;
            endSet(false);
        }
        return rows;
    }
    bool streaming() const { return m_res || m_binary; }
    // Reads rows of the set arriving on the session into `into`, as ReadMySQLRows; raises
    // what ended them early.
    bool readRows(MySQLResult &into, qint64 maxRows, size_t maxBytes)
    {
        MySQLConnection &c = *m_results->connection.load();
        if (m_binary) {
            MySQLBinaryRows::Failure failure;
            const bool ended = m_binary->read(into, c.m_charset, failure, maxRows, maxBytes);
            if (failure.Code)
                c.raiseError(failure);
            return ended;
        }
        const bool ended = ReadMySQLRows(*c.m_api, m_res, into, c.m_charset, maxRows, maxBytes);
        if (ended && c.m_api->errno_(c.m_mysql))
            c.raiseError();
        return ended;
    }
    std::unique_ptr<MySQLResult> emptyBatch() const { return m_columns->emptyCopy(m_pool); }
    // Frees the result set and lets the session go on to the next result; with the lock
    // held. A failure ended the statement: whatever it left on the session is skipped.
    void endSet(bool failed)
    {
        MySQLConnection &c = *m_results->connection.load();
        c.m_streaming = nullptr;
        if (m_binary)
            m_binary.reset();
        else if (c.m_mysql)
            c.m_api->free_result(m_res);
        m_res = nullptr;
        c.noteTimeZone();
        if (failed) {
            c.drainResults();
            c.finishStatement();
        }
        c.noteEscapingMode();
    }

    std::shared_ptr<Results> m_results;
    MYSQL_RES *m_res = nullptr;                // while this set's rows arrive on the session
    std::unique_ptr<MySQLBinaryRows> m_binary; // the same, for a set read in binary
    std::unique_ptr<MySQLResult> m_columns;
    std::shared_ptr<RowBlockPool> m_pool;
    SettledRows m_settled;
    bool m_started = false;
    bool m_open = true;
    bool m_nextTaken = false;
    bool m_hasSet = false;
    qint64 m_affected = -1;
};

void MySQLConnection::settleStreaming()
{
    if (m_streaming)
        m_streaming->settle(true);
    if (m_pending)
        settlePending(*m_pending);
}

void MySQLConnection::settlePending(Results &results)
{
    const MySQLApi &api = *m_api;
    for (;;) {
        Results::Settled next;
        MYSQL_RES *res = nullptr;
        try {
            res = nextSet(false, next.affected);
        } catch (...) {
            next.rows.failure = std::current_exception();
            results.settled.push_back(std::move(next));
            break;
        }
        if (!res) {
            if (next.affected >= 0)
                results.settled.push_back(std::move(next));
            break;
        }
        bool failed = false;
        try {
            struct Free {
                const MySQLApi &api;
                MYSQL_RES *res;
                ~Free() { api.free_result(res); }
            } guard{api, res};
            next.rows.rows = ReadMySQLResult(api, res, m_mbMaxLen, m_charset, m_timeZone, m_blocks);
            if (api.errno_(m_mysql))
                raiseError();
        } catch (...) {
            next.rows.failure = std::current_exception();
            failed = true;
        }
        results.settled.push_back(std::move(next));
        if (failed) {
            drainResults();
            break;
        }
    }
    finishStatement();
}

MYSQL_RES *MySQLConnection::nextSet(bool first, qint64 &affected)
{
    const MySQLApi &api = *m_api;
    try {
        if (!first) {
            const int next = api.next_result(m_mysql);
            if (next < 0)
                return nullptr;
            if (next > 0)
                raiseError();
        }
        for (;;) {
            if (api.field_count(m_mysql) > 0) {
                MYSQL_RES *res = api.use_result(m_mysql);
                if (!res)
                    raiseError();
                return res;
            }
            const my_ulonglong n = api.affected_rows(m_mysql);
            if (n != my_ulonglong(-1))
                affected = std::max<qint64>(affected, 0) + qint64(n);
            noteTimeZone();
            const int next = api.next_result(m_mysql);
            if (next < 0)
                return nullptr;
            if (next > 0)
                raiseError();
        }
    } catch (...) {
        drainResults();
        throw;
    }
}

void MySQLConnection::finishStatement()
{
    if (m_pending)
        m_pending->connection = nullptr;
    m_pending = nullptr;
    noteEscapingMode();
}

bool MySQLConnection::cancel()
{
    ConnectionParams params;
    unsigned long id = 0;
    {
        std::lock_guard cancelGuard(m_cancelLock);
        id = m_threadId;
        params = m_cancelParams;
    }
    if (id == 0)
        return false;
    // The session itself is busy with the statement: a short second one asks the server.
    params.autoCommit = true;
    params.isolation = TransactIsolationLevel::None;
    MySQLConnection killer;
    killer.open(params);
    try {
        killer.execute(QStringLiteral("KILL QUERY %1").arg(id));
    } catch (const EDatabaseError &E) {
        // 1094: the statement ended meanwhile and the session is gone.
        if (E.ErrorCode != 1094)
            throw;
    }
    killer.close();
    return true;
}

void MySQLConnection::open(const ConnectionParams &params)
{
    QMutexLocker lock(&m_lock);
    closeSession();
    m_api = &MySQLApi::load(params.libraryLocation);
    m_api->attachThread();
    m_autoCommit = params.autoCommit;
    m_isolation = params.isolation;
    try {
        connectSession(params);
    } catch (...) {
        closeSession();
        throw;
    }
}

void MySQLConnection::connectSession(const ConnectionParams &params)
{
    const MySQLApi &api = *m_api;
    m_charset.select(params.clientCodepage);
    m_blocks = std::make_shared<RowBlockPool>();
    m_mysql = api.init(nullptr);
    if (!m_mysql)
        throw EDatabaseError(QStringLiteral("Out of memory while opening a MySQL session"));

    const unsigned timeout = ConnectTimeoutSeconds;
    api.options(m_mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // LOAD DATA LOCAL would let a server read any file of this user.
    const unsigned noLocalFiles = 0;
    api.options(m_mysql, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
    if (!params.host.isEmpty()) {
        // With a host name the session must use TCP, or "localhost" silently means the socket.
        const unsigned tcp = MYSQL_PROTOCOL_TCP;
        api.options(m_mysql, MYSQL_OPT_PROTOCOL, &tcp);
    }
    api.options(m_mysql, MYSQL_SET_CHARSET_NAME, m_charset.sessionName().constData());
    if (params.boolProperty(QStringLiteral("compress")))
        api.options(m_mysql, MYSQL_OPT_COMPRESS, nullptr);
    if (api.mariadb) {
        // Lets a statement or a value of up to 1 GB through, as the server allows.
        const unsigned long maxPacket = 1024ul * 1024ul * 1024ul;
        api.options(m_mysql, MYSQL_OPT_MAX_ALLOWED_PACKET, &maxPacket);
    }
    if (params.boolProperty(QStringLiteral("MYSQL_SSL"))) {
        auto file = [&](const char *name) {
            const QString v = params.property(QLatin1String(name)).trimmed();
            return v.isEmpty() ? QByteArray() : v.toLocal8Bit();
        };
        const QByteArray key = file("MYSQL_SSL_KEY"), cert = file("MYSQL_SSL_CERT"),
                         ca = file("MYSQL_SSL_CA"), cipher = file("MYSQL_SSL_CIPHER");
        auto orNull = [](const QByteArray &v) { return v.isEmpty() ? nullptr : v.constData(); };
        api.ssl_set(m_mysql, orNull(key), orNull(cert), orNull(ca), nullptr, orNull(cipher));
        if (api.mariadb) {
            // Refuse a server without SSL rather than fall back to plain text, and check the
            // server's certificate when a certificate authority is given.
            const my_bool on = 1;
            api.options(m_mysql, MYSQL_OPT_SSL_ENFORCE, &on);
            if (!ca.isEmpty())
                api.options(m_mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        }
    }

    // Rows affected by an UPDATE count the rows it found, also those it left unchanged, so
    // that writing a row back with its own values is not taken for a vanished row.
    unsigned long flags = CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS;
    if (params.boolProperty(QStringLiteral("CLIENT_MULTI_STATEMENTS")))
        flags |= CLIENT_MULTI_STATEMENTS;

    const QByteArray host = params.host.trimmed().toUtf8();
    const QByteArray user = params.user.toUtf8();
    const QByteArray password = params.password.toUtf8();
    const QByteArray database = params.database.toUtf8();
    if (!api.real_connect(m_mysql, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                          password.constData(), database.isEmpty() ? nullptr : database.constData(),
                          unsigned(std::max(params.port, 0)), nullptr, flags))
        raiseError();
    m_connected = true;
    {
        std::lock_guard cancelGuard(m_cancelLock);
        m_threadId = api.thread_id(m_mysql);
        m_cancelParams = params;
    }

    if (params.boolProperty(QStringLiteral("MYSQL_SSL")))
        requireEncryption();
    m_versionText = RealVersionText(QString::fromUtf8(api.get_server_info(m_mysql)));
    m_version = VersionNumber(m_versionText, api.get_server_version(m_mysql));
    m_castsToFloat =
        m_version >= (m_versionText.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)
                          ? 10004005
                          : 8000017);
    // utf8mb4 came with 5.5.3; older servers fall back to their default silently.
    if (m_charset.sessionName() == "utf8mb4" && m_version < 5005003 &&
        api.set_character_set(m_mysql, "utf8"))
        raiseError();
    MY_CHARSET_INFO cs{};
    api.get_character_set_info(m_mysql, &cs);
    m_mbMaxLen = cs.mbmaxlen ? cs.mbmaxlen : 1;
    if (!m_autoCommit && api.autocommit(m_mysql, 0))
        raiseError();
    applyIsolationLevel();
    noteEscapingMode();
    readTimeZone();
    m_bulkCapable = MySQLBulkInsert::Supported(api, m_mysql);
    m_usable = true;
}

// libmysqlclient falls back to plain text when the server has no SSL: ask the server.
void MySQLConnection::requireEncryption()
{
    const ExecResult r = run(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"));
    if (!r.rows || r.rows->rowCount() == 0 || r.rows->isNull(0, 1) || r.rows->value(0, 1).isEmpty())
        throw EDatabaseError(QStringLiteral("The server did not accept an SSL connection"), 2026,
                             QStringLiteral("HY000"));
}

void MySQLConnection::closeSession()
{
    if (m_streaming)
        m_streaming->settle(false);
    m_bulk.reset();
    m_bulkCapable = false;
    if (m_pending) {
        Results::Settled closed;
        closed.rows.failure = std::make_exception_ptr(EDatabaseError(
            QStringLiteral("The connection was closed before the whole result was read")));
        m_pending->settled.push_back(std::move(closed));
        m_pending->connection = nullptr;
        m_pending = nullptr;
    }
    {
        std::lock_guard cancelGuard(m_cancelLock);
        m_threadId = 0;
    }
    if (m_mysql)
        m_api->close(m_mysql);
    m_mysql = nullptr;
    if (m_blocks)
        m_blocks->close();
    m_blocks.reset();
    m_connected = false;
    m_lost = false;
    m_lostCode = 0;
    m_version = 0;
    m_versionText.clear();
    m_timeZone.clear();
    m_timeZoneTracked = false;
    m_usable = false;
}

void MySQLConnection::close()
{
    QMutexLocker lock(&m_lock);
    closeSession();
}

bool MySQLConnection::isOpen() const
{
    return m_usable;
}

SessionState MySQLConnection::checkSession()
{
    const std::unique_lock<QMutex> lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock())
        return SessionState::Open;
    if (!m_mysql)
        return SessionState::Closed;
    if (m_lost)
        return SessionState::Lost;
    // Results still arriving make the socket readable.
    if (m_streaming || m_pending || !serverSpokeUnasked())
        return SessionState::Open;
    // A round trip tells for sure (a TLS record may arrive unasked too).
    m_api->attachThread();
    if (m_api->ping(m_mysql) == 0)
        return SessionState::Open;
    const unsigned code = m_api->errno_(m_mysql);
    if (!IsConnectionLost(code))
        return SessionState::Open;
    m_lost = true;
    m_usable = false;
    m_lostCode = code;
    return SessionState::Lost;
}

bool MySQLConnection::serverSpokeUnasked() const
{
    // Without the socket only a round trip can tell.
    if (!m_api->get_socket)
        return true;
    pollfd socket{};
    socket.fd = int(m_api->get_socket(m_mysql));
    if (socket.fd < 0)
        return true;
    socket.events = POLLIN;
    return ::poll(&socket, 1, 0) != 0;
}

void MySQLConnection::checkUsable() const
{
    if (!m_mysql)
        throw EDatabaseError(QStringLiteral("The connection is not open"));
    if (m_lost) {
        EDatabaseError e(QStringLiteral("The connection to the server was lost; connect again "
                                        "to continue"),
                         int(m_lostCode));
        e.ConnectionLost = true;
        throw e;
    }
    m_api->attachThread();
}

void MySQLConnection::raiseError()
{
    raiseError(m_api->errno_(m_mysql), m_charset.decode(m_api->error(m_mysql), -1),
               QString::fromLatin1(m_api->sqlstate(m_mysql)));
}

void MySQLConnection::raiseError(unsigned code, QString message, const QString &state)
{
    if (message.isEmpty())
        message = QStringLiteral("Unknown MySQL error %1").arg(code);
    const bool lost = IsConnectionLost(code) && m_connected;
    if (lost) {
        m_lost = true;
        m_usable = false;
        m_lostCode = code;
        message = QStringLiteral("The connection to the server was lost: %1").arg(message);
    }
    EDatabaseError e(message, int(code), state);
    e.ConnectionLost = lost;
    throw e;
}

void MySQLConnection::raiseError(const MySQLBinaryRows::Failure &failure)
{
    raiseError(failure.Code, m_charset.decode(failure.Message.constData(), failure.Message.size()),
               QString::fromLatin1(failure.State));
}

std::unique_ptr<MySQLBinaryRows> MySQLConnection::runBinary(const QByteArray &text)
{
    if (!SingleResult(text))
        return nullptr;
    settleStreaming();
    checkUsable();
    MySQLBinaryRows::Failure failure;
    auto rows =
        MySQLBinaryRows::Open(*m_api, m_mysql, text, m_mbMaxLen, m_charset, m_timeZone, failure);
    if (!rows && failure.Code) {
        noteEscapingMode();
        raiseError(failure);
    }
    return rows;
}

void MySQLConnection::sendQuery(const QString &sql)
{
    settleStreaming();
    checkUsable();
    const QByteArray text = m_charset.encode(sql);
    if (m_api->real_query(m_mysql, text.constData(), static_cast<unsigned long>(text.size())))
        raiseError();
}

// Reads every result the statement produced, so the session is never left out of sync:
// every result set is kept, the rows affected by the others are added up.
ExecResult MySQLConnection::run(const QString &sql, bool exactFloats)
{
    ExecResult out;
    if (exactFloats) {
        if (std::unique_ptr<MySQLBinaryRows> binary = runBinary(m_charset.encode(sql))) {
            if (!binary->hasSet()) {
                out.rowsAffected = binary->affectedRows();
                binary.reset();
                noteEscapingMode();
                noteTimeZone();
                return out;
            }
            std::unique_ptr<MySQLResult> rows = binary->newResult(m_charset, m_blocks);
            MySQLBinaryRows::Failure failure;
            binary->read(*rows, m_charset, failure);
            binary.reset();
            noteEscapingMode();
            noteTimeZone();
            if (failure.Code)
                raiseError(failure);
            out.rows = std::move(rows);
            return out;
        }
    }
    sendQuery(sql);
    collectResults(out);
    return out;
}

void MySQLConnection::collectResults(ExecResult &out)
{
    const MySQLApi &api = *m_api;
    try {
        for (;;) {
            if (api.field_count(m_mysql) > 0) {
                MYSQL_RES *res = api.use_result(m_mysql);
                if (!res)
                    raiseError();
                struct Free {
                    const MySQLApi &api;
                    MYSQL_RES *res;
                    ~Free() { api.free_result(res); }
                } guard{api, res};
                auto rows = ReadMySQLResult(api, res, m_mbMaxLen, m_charset, m_timeZone, m_blocks);
                if (out.rows)
                    out.moreRows.push_back(std::move(rows));
                else
                    out.rows = std::move(rows);
                if (api.errno_(m_mysql))
                    raiseError();
            } else {
                const my_ulonglong n = api.affected_rows(m_mysql);
                if (n != my_ulonglong(-1))
                    out.rowsAffected = std::max<qint64>(out.rowsAffected, 0) + qint64(n);
            }
            noteTimeZone();
            const int next = api.next_result(m_mysql);
            if (next < 0)
                break;
            if (next > 0)
                raiseError();
        }
    } catch (...) {
        drainResults();
        noteEscapingMode();
        throw;
    }
    noteEscapingMode();
}

std::unique_ptr<DriverCursor> MySQLConnection::openCursor(const QString &sql, bool)
{
    QMutexLocker lock(&m_lock);
    const QByteArray text = m_charset.encode(sql);
    std::unique_ptr<MySQLBinaryRows> binary = runBinary(text);
    if (!binary)
        sendQuery(sql);
    auto results = std::make_shared<Results>();
    results->connection = this;
    results->single = SingleResult(text);
    m_pending = results.get();
    auto cursor = std::make_unique<Cursor>(std::move(results));
    if (binary)
        cursor->startBinary(std::move(binary));
    else
        cursor->start(true);
    return cursor;
}

// Text must reach the server as the statements' text does: as UTF-8, unconverted.
bool MySQLConnection::canInsertBulk() const
{
    return m_usable && m_bulkCapable && m_charset.isUtf8();
}

qint64 MySQLConnection::insertBulk(const QString &sql, const BulkRows &rows)
{
    QMutexLocker lock(&m_lock);
    settleStreaming();
    checkUsable();
    if (!m_bulkCapable || !m_charset.isUtf8())
        return DriverConnection::insertBulk(sql, rows);
    if (!m_bulk)
        m_bulk = std::make_unique<MySQLBulkInsert>(*m_api, m_mysql);
    qint64 inserted = 0;
    MySQLBulkInsert::Failure failure;
    if (!m_bulk->Run(m_charset.encode(sql), rows, inserted, failure))
        raiseError(failure.Code,
                   m_charset.decode(failure.Message.constData(), failure.Message.size()),
                   QString::fromLatin1(failure.State));
    return inserted;
}

// After a failure part way: skips whatever results are still pending.
void MySQLConnection::drainResults()
{
    if (!m_mysql || m_lost)
        return;
    const MySQLApi &api = *m_api;
    do {
        if (MYSQL_RES *res = api.use_result(m_mysql))
            api.free_result(res);
    } while (api.next_result(m_mysql) == 0);
}

// The server tells in every reply whether NO_BACKSLASH_ESCAPES is on; the client library's
// escaping follows it, and so does stringLiteral.
void MySQLConnection::noteEscapingMode()
{
    if (!m_mysql || m_lost)
        return;
    char out[8];
    const unsigned long n = m_api->real_escape_string(m_mysql, out, "'", 1);
    m_backslashEscapes.store(n == 2 && out[0] == '\\', std::memory_order_relaxed);
}

void MySQLConnection::readTimeZone()
{
    m_timeZone.clear();
    m_timeZoneTracked = false;
    if (!m_api->session_track_get_first || !m_api->session_track_get_next)
        return;
    ExecResult r;
    try {
        r = run(
            QStringLiteral("SELECT @@session.time_zone, @@session.session_track_system_variables"));
    } catch (const EDatabaseError &) {
        // A server without session tracking.
        return;
    }
    if (!r.rows || r.rows->rowCount() != 1 || r.rows->isNull(0, 0) || r.rows->isNull(0, 1))
        return;
    const QStringList tracked = QString::fromUtf8(r.rows->value(0, 1)).split(u',');
    for (const QString &name : tracked)
        m_timeZoneTracked = m_timeZoneTracked || name.trimmed() == u"*" ||
                            name.trimmed().compare(u"time_zone", Qt::CaseInsensitive) == 0;
    if (m_timeZoneTracked)
        m_timeZone = QString::fromUtf8(r.rows->value(0, 0));
}

void MySQLConnection::noteTimeZone()
{
    if (!m_timeZoneTracked || !m_mysql || m_lost)
        return;
    // The changed variables come as name and value, one after the other.
    const char *data = nullptr;
    size_t length = 0;
    if (m_api->session_track_get_first(m_mysql, SESSION_TRACK_SYSTEM_VARIABLES, &data, &length))
        return;
    do {
        const QByteArray name(data, qsizetype(length));
        if (m_api->session_track_get_next(m_mysql, SESSION_TRACK_SYSTEM_VARIABLES, &data, &length))
            return;
        if (name.compare("time_zone", Qt::CaseInsensitive) == 0)
            m_timeZone = QString::fromUtf8(data, qsizetype(length));
    } while (m_api->session_track_get_next(m_mysql, SESSION_TRACK_SYSTEM_VARIABLES, &data,
                                           &length) == 0);
}

ExecResult MySQLConnection::execute(const QString &sql)
{
    QMutexLocker lock(&m_lock);
    return run(sql, true);
}

ExecResult MySQLConnection::executeParams(const QString &sql, const std::vector<BoundValue> &params)
{
    QMutexLocker lock(&m_lock);
    if (params.empty())
        return run(sql, true);
    settleStreaming();
    checkUsable();
    // A TIMESTAMP shown in the zone it was read in is written as that instant in the zone the
    // session has now (the user may have set another since).
    std::vector<BoundValue> shifted;
    for (size_t i = 0; i < params.size(); ++i) {
        const BoundValue &v = params[i];
        // The zero date is no instant: it stays as it is in every zone.
        if (v.null || v.timeZone.isEmpty() || m_timeZone.isEmpty() || v.timeZone == m_timeZone ||
            v.value.startsWith("0000-00-00"))
            continue;
        if (shifted.empty())
            shifted = params;
        shifted[i].value = shiftZone(v.value, v.timeZone, m_timeZone);
        shifted[i].timeZone.clear();
    }
    MySQLParams values(shifted.empty() ? params : shifted, m_charset);
    ExecResult out;
    MySQLBinaryRows::Failure failure;
    const bool ran =
        MySQLBinaryRows::RunBound(*m_api, m_mysql, m_charset.encode(sql), values.binds(),
                                  values.size(), m_mbMaxLen, m_charset, m_timeZone, out, failure);
    // Closing the statement read past whatever it left on the session.
    noteTimeZone();
    noteEscapingMode();
    if (!ran)
        raiseError(failure);
    return out;
}

QByteArray MySQLConnection::inTimeZone(const QByteArray &value, const QString &from,
                                       const QString &to)
{
    QMutexLocker lock(&m_lock);
    settleStreaming();
    checkUsable();
    return shiftZone(value, from, to);
}

QByteArray MySQLConnection::shiftZone(const QByteArray &value, const QString &from,
                                      const QString &to)
{
    // The zero date is no instant: it stays as it is in every zone.
    if (from == to || from.isEmpty() || to.isEmpty() || value.startsWith("0000-00-00"))
        return value;
    std::vector<BoundValue> args(3);
    for (BoundValue &arg : args)
        arg.type = ftString;
    args[0].value = value;
    args[1].value = from.toUtf8();
    args[2].value = to.toUtf8();
    MySQLParams binds(args, m_charset);
    ExecResult out;
    MySQLBinaryRows::Failure failure;
    if (!MySQLBinaryRows::RunBound(*m_api, m_mysql, QByteArrayLiteral("SELECT CONVERT_TZ(?, ?, ?)"),
                                   binds.binds(), binds.size(), m_mbMaxLen, m_charset, m_timeZone,
                                   out, failure))
        raiseError(failure);
    // NULL: a zone the server does not know, or a text that is no date and time.
    if (!out.rows || out.rows->rowCount() != 1 || out.rows->isNull(0, 0))
        throw EDatabaseError(QStringLiteral("The TIMESTAMP value %1 was read in the time zone %2, "
                                            "which the server cannot convert to the time zone %3")
                                 .arg(QString::fromUtf8(value), from, to));
    const QByteArray shifted = out.rows->value(0, 0);
    return QByteArray(shifted.constData(), shifted.size()); // the result's bytes go with it
}

void MySQLConnection::setAutoCommit(bool on)
{
    QMutexLocker lock(&m_lock);
    m_autoCommit = on;
    if (!m_mysql)
        return; // applied when the session opens
    settleStreaming();
    checkUsable();
    if (m_api->autocommit(m_mysql, on))
        raiseError();
}

void MySQLConnection::applyIsolationLevel()
{
    if (const char *level = IsolationLevelSQL(m_isolation))
        run(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL %1").arg(QLatin1String(level)));
}

void MySQLConnection::setIsolationLevel(TransactIsolationLevel level)
{
    QMutexLocker lock(&m_lock);
    m_isolation = level;
    if (m_mysql)
        applyIsolationLevel();
}

void MySQLConnection::startTransaction()
{
    QMutexLocker lock(&m_lock);
    run(QStringLiteral("START TRANSACTION"));
}

void MySQLConnection::commit()
{
    QMutexLocker lock(&m_lock);
    settleStreaming();
    checkUsable();
    if (m_api->commit(m_mysql))
        raiseError();
}

void MySQLConnection::rollback()
{
    QMutexLocker lock(&m_lock);
    settleStreaming();
    checkUsable();
    if (m_api->rollback(m_mysql))
        raiseError();
}

bool MySQLConnection::transactionActive() const
{
    // As the server told with the last statement's answer.
    QMutexLocker lock(&m_lock);
    return m_mysql && (m_mysql->server_status & SERVER_STATUS_IN_TRANS) != 0;
}

std::optional<bool> MySQLConnection::sessionAutoCommit() const
{
    // As the server told with the last statement's answer: SET autocommit in SQL changes it.
    QMutexLocker lock(&m_lock);
    if (!m_mysql)
        return std::nullopt;
    return (m_mysql->server_status & SERVER_STATUS_AUTOCOMMIT) != 0;
}

bool MySQLConnection::returnsWrittenRow(const QString &, const QString &)
{
    QMutexLocker lock(&m_lock);
    checkUsable();
    return m_versionText.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive) &&
           m_version >= 10005000;
}

QString MySQLConnection::insertedRowCondition(const QString &autoIncrementColumn) const
{
    if (autoIncrementColumn.isEmpty())
        return {};
    QMutexLocker lock(&m_lock);
    const my_ulonglong id = m_mysql && m_api ? m_api->insert_id(m_mysql) : 0;
    return id == 0 ? QString() : autoIncrementColumn + QStringLiteral(" = ") + QString::number(id);
}

int MySQLConnection::serverVersion() const
{
    if (m_usable)
        return m_version;
    QMutexLocker lock(&m_lock);
    checkUsable();
    return m_version;
}

QString MySQLConnection::serverVersionText() const
{
    QMutexLocker lock(&m_lock);
    checkUsable();
    return m_versionText;
}

QString MySQLConnection::quoteIdentifier(const QString &name) const
{
    return QuoteWith(name, QLatin1Char('`'));
}

QString MySQLConnection::binaryLiteral(const QByteArray &bytes) const
{
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex().toUpper()) + u'\'';
}

QString MySQLConnection::stringLiteral(const QString &text) const
{
    return BackslashEscaped(text, m_backslashEscapes.load(std::memory_order_relaxed));
}

QStringList MySQLConnection::columnNames(const QString &schema, const QString &table,
                                         const QString &Query)
{
    QMutexLocker lock(&m_lock);
    const QString schemaText =
        schema.isEmpty() ? QStringLiteral("DATABASE()") : stringLiteral(schema);
    const ExecResult r = run(QString(Query).arg(schemaText, stringLiteral(table)));
    QStringList columns;
    if (r.rows) {
        for (qint64 i = 0; i < r.rows->rowCount(); ++i)
            columns << QString::fromUtf8(r.rows->value(i, 0));
    }
    return columns;
}

QStringList MySQLConnection::primaryKeyColumns(const QString &schema, const QString &table)
{
    return columnNames(schema, table,
                       QStringLiteral("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE "
                                      "WHERE CONSTRAINT_NAME = 'PRIMARY' AND TABLE_SCHEMA = %1 "
                                      "AND TABLE_NAME = %2 ORDER BY ORDINAL_POSITION"));
}

QStringList MySQLConnection::generatedColumns(const QString &schema, const QString &table)
{
    return columnNames(schema, table,
                       QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                                      "WHERE TABLE_SCHEMA = %1 AND TABLE_NAME = %2 "
                                      "AND (EXTRA LIKE '%VIRTUAL GENERATED%' "
                                      "OR EXTRA LIKE '%STORED GENERATED%') "
                                      "ORDER BY ORDINAL_POSITION"));
}

bool MySQLConnection::tableRollsBack(const QString &schema, const QString &table)
{
    // A view has no engine of its own: it counts as one that cannot roll back.
    return columnNames(schema, table,
                       QStringLiteral("SELECT e.TRANSACTIONS FROM information_schema.TABLES t "
                                      "JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE "
                                      "WHERE t.TABLE_SCHEMA = %1 AND t.TABLE_NAME = %2")) ==
           QStringList{QStringLiteral("YES")};
}

} // namespace

std::unique_ptr<DriverConnection> CreateMySQLDriver()
{
    return std::make_unique<MySQLConnection>();
}

} // namespace Access
