#include "platform/access/dblib/dblibconnection.h"
#include "platform/access/quoting.h"

#include "platform/access/datetimeliteral.h"
#include "platform/access/dblib/dblibtypes.h"
#include "platform/access/rowstore.h"

#include <QSet>

#include <deque>
#include <optional>

namespace Access
{

namespace
{
constexpr int SybaseDefaultPort = 5000;
constexpr int SqlServerDefaultPort = 1433;

bool windowsAuthentication(const ConnectionParams &params)
{
    const QString v = params.property(QStringLiteral("NTAuth")).trimmed();
    return v.toInt() != 0 || params.boolProperty(QStringLiteral("NTAuth"));
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}
} // namespace

// The result set of a batch being read from the wire: its columns, once reached, and the state
// of its rows.
struct DBLibConnection::Reading {
    QList<ColumnInfo> columns;
    QList<int> types;
    bool rowsPending = false; // the rows of the set reached are not all read
    qint64 counted = -1;
    bool failed = false;
};

// A batch whose results the session holds, shared by the connection and the cursor of its
// last set given out (the only one that can ask for the next).
struct DBLibConnection::Batch {
    Reading reading;
    DBLibConnection *connection = nullptr; // while the results are pending on the session
    Cursor *reader = nullptr;              // the cursor whose rows are on the wire
    // Later sets read into memory because the session was wanted for something else; an entry
    // without rows is the failure that ended the batch.
    std::deque<SettledRows> later;
    // One query alone: no set follows, so asking for the next leaves its rows on the wire.
    bool lone = false;
};

// Marks a call on the session for cancel(), which stops only a running call; a stop is
// forgotten once the call ends.
class DBLibConnection::Busy
{
public:
    explicit Busy(DBLibConnection &c) : m_c(c) { ++m_c.m_busy; }
    ~Busy()
    {
        if (--m_c.m_busy == 0)
            m_c.m_stop = false;
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    DBLibConnection &m_c;
};

// The rows of one result set of a batch: read from the wire as they are fetched, or (a set
// read into memory while the session was wanted) handed out from memory.
class DBLibConnection::Cursor final : public DriverCursor
{
public:
    // The set whose columns the batch reached last, read from the wire.
    Cursor(DBLibConnection &connection, std::shared_ptr<Batch> batch)
        : m_connection(&connection), m_batch(std::move(batch)), m_columns(m_batch->reading.columns)
    {
        m_batch->reader = this;
    }
    // A set already read.
    Cursor(std::shared_ptr<Batch> batch, SettledRows settled)
        : m_batch(std::move(batch)), m_settled(std::move(settled))
    {
    }
    ~Cursor() override
    {
        // Nobody can ask for the rest any more: the server is told to stop sending it.
        if (!m_batch || !m_batch->connection)
            return;
        DBLibConnection &c = *m_batch->connection;
        QMutexLocker lock(&c.m_lock);
        leaveWire();
        DBLibCollector collect(c.m_diagnostics, true);
        c.endBatch(*m_batch, true);
    }

    std::unique_ptr<DriverResult> fetch(int count) override
    {
        if (!m_connection)
            return m_settled.take(m_open);
        DBLibConnection &c = *m_connection;
        QMutexLocker lock(&c.m_lock);
        Busy busy(c);
        DBLibCollector collect(c.m_diagnostics, true);
        RowStore rows(int(m_columns.size()));
        try {
            c.requireOpen();
            if (c.readRows(m_batch->reading, rows, count, count > 0 ? 0 : CursorBatchBytes)) {
                leaveWire();
                m_open = false;
                c.nextSet(*m_batch);
            }
        } catch (...) {
            if (m_connection) {
                leaveWire();
                // Results still pending would put the session out of step.
                c.endBatch(*m_batch, true);
            }
            if (rows.rowCount() == 0) {
                m_open = false;
                throw;
            }
            // The rows before the failure are handed out; the next fetch tells the failure.
            m_open = true;
            m_settled.failure = std::current_exception();
        }
        return std::make_unique<StoredResult>(m_columns, std::move(rows));
    }
    bool isOpen() const override { return m_open; }

    bool nextResultMayFollow() const override { return m_batch && !m_batch->lone; }
    std::unique_ptr<DriverCursor> takeNextResult() override
    {
        if (m_batch && m_batch->lone)
            return nullptr;
        std::shared_ptr<Batch> batch = std::move(m_batch);
        if (!batch)
            return nullptr;
        DBLibConnection *c = batch->connection;
        std::optional<QMutexLocker<QRecursiveMutex>> lock;
        std::optional<Busy> busy;
        if (c) {
            lock.emplace(&c->m_lock);
            busy.emplace(*c);
        }
        if (m_connection) {
            // The rest of this set goes to memory; what went wrong in it is told after it.
            m_batch = batch;
            DBLibCollector collect(m_connection->m_diagnostics, true);
            settle(true);
            m_batch.reset();
        }
        if (!batch->later.empty()) {
            SettledRows set = std::move(batch->later.front());
            batch->later.pop_front();
            if (!set.rows)
                std::rethrow_exception(set.failure);
            return std::make_unique<Cursor>(std::move(batch), std::move(set));
        }
        if (batch->connection && batch->reading.rowsPending)
            return std::make_unique<Cursor>(*batch->connection, std::move(batch));
        return nullptr;
    }

    // The session is wanted for something else: the rest of the rows is read into memory, or
    // (the session closes) cancelled, which the next fetch reports. The batch then moves on.
    void settle(bool keep) noexcept
    {
        DBLibConnection &c = *m_connection;
        RowStore rest(int(m_columns.size()));
        leaveWire();
        try {
            if (!keep) {
                c.endBatch(*m_batch, true);
                throw EDatabaseError(QStringLiteral("The connection was closed before the whole "
                                                    "result was read"));
            }
            c.readRows(m_batch->reading, rest, 0, 0);
            c.nextSet(*m_batch);
        } catch (...) {
            c.endBatch(*m_batch, true);
            m_settled.failure = std::current_exception();
        }
        if (rest.rowCount() > 0 || !m_settled.failure)
            m_settled.rows = std::make_unique<StoredResult>(m_columns, std::move(rest));
    }

private:
    void leaveWire()
    {
        if (!m_connection)
            return;
        m_batch->reader = nullptr;
        m_connection = nullptr;
    }

    DBLibConnection *m_connection = nullptr; // while its rows are on the wire
    std::shared_ptr<Batch> m_batch;          // until the next set is taken
    QList<ColumnInfo> m_columns;
    SettledRows m_settled;
    bool m_open = true;
};

DBLibConnection::~DBLibConnection()
{
    try {
        close();
    } catch (...) {
    }
}

int DBLibConnection::tdsVersion(bool sqlServer)
{
    return sqlServer ? DBVERSION_74 : DBVERSION_100;
}

void DBLibConnection::requireOpen() const
{
    if (!m_proc)
        throw EDatabaseError(QStringLiteral("The connection is not open"));
}

bool DBLibConnection::isOpen() const
{
    QMutexLocker lock(&m_lock);
    return m_proc != nullptr;
}

void DBLibConnection::open(const ConnectionParams &params)
{
    QMutexLocker lock(&m_lock);
    close();
    if (windowsAuthentication(params))
        throw EDatabaseError(QStringLiteral(
            "Windows authentication (NTAuth) is not available on this system; connect with a "
            "server login and password instead"));
    m_api = m_givenApi ? m_givenApi : &DBLibApi::load(params.libraryLocation);
    DBLibCollector collect(m_diagnostics);
    LOGINREC *login = m_api->login();
    if (!login)
        fail(QStringLiteral("The client library could not create a login record"));
    const auto setName = [&](const QString &value, int which) {
        if (m_api->setlname(login, utf8(value).constData(), which) != SUCCEED) {
            m_api->loginfree(login);
            fail(QStringLiteral("The client library refused a login setting"));
        }
    };
    setName(params.user, DBSETUSER);
    setName(params.password, DBSETPWD);
    setName(QStringLiteral("Quornell"), DBSETAPP);
    // Cells are UTF-8 whatever the server's character set; FreeTDS converts.
    setName(QStringLiteral("UTF-8"), DBSETCHARSET);
    if (m_api->setlversion(login, BYTE(tdsVersion(m_sqlServer))) != SUCCEED) {
        m_api->loginfree(login);
        fail(QStringLiteral("The client library does not support the TDS version needed"));
    }
    if (params.boolProperty(QStringLiteral("encrypted")) &&
        m_api->setlbool(login, 1, DBSETENCRYPT) != SUCCEED) {
        // Never fall back to an unencrypted session the user did not ask for.
        m_api->loginfree(login);
        throw EDatabaseError(
            QStringLiteral(
                "The client library %1 cannot encrypt the connection through its login settings; "
                "require it with \"encryption = require\" in the [global] section of freetds.conf "
                "and turn the option off")
                .arg(m_api->fileName));
    }
    const int port =
        params.port > 0 ? params.port : (m_sqlServer ? SqlServerDefaultPort : SybaseDefaultPort);
    const QByteArray server = utf8(params.host + QLatin1Char(':') + QString::number(port));
    DBPROCESS *proc = m_api->open(login, server.constData(), m_sqlServer ? 1 : 0);
    m_api->loginfree(login);
    if (!proc) {
        EDatabaseError e = m_diagnostics.error(
            QStringLiteral("Cannot connect to %1").arg(QString::fromUtf8(server)));
        e.ConnectionLost = false; // never connected
        throw e;
    }
    m_proc = proc;
    m_api->watchForStop(m_proc);
    m_connected = true;
    m_autoCommit = params.autoCommit;
    m_isolation = params.isolation;
    try {
        if (!params.database.isEmpty() &&
            m_api->use(m_proc, utf8(params.database).constData()) != SUCCEED)
            fail(QStringLiteral("Cannot use the database %1").arg(params.database));
        // Text and image values would otherwise be cut at the library's default size.
        run(QStringLiteral("SET TEXTSIZE 2147483647"));
        readServerVersion();
        applyAutoCommit();
        if (m_isolation != TransactIsolationLevel::None)
            setIsolationLevel(m_isolation);
    } catch (...) {
        close();
        throw;
    }
}

void DBLibConnection::readServerVersion()
{
    const ExecResult r =
        run(m_sqlServer ? QStringLiteral("SELECT CAST(SERVERPROPERTY('ProductVersion') AS "
                                         "VARCHAR(40)), @@VERSION")
                        : QStringLiteral("SELECT @@version, @@version"));
    if (!r.rows || r.rows->rowCount() < 1)
        return;
    m_version = DBLibVersionNumber(QString::fromUtf8(r.rows->value(0, 0)), m_sqlServer);
    m_versionText = QString::fromUtf8(r.rows->value(0, 1));
}

void DBLibConnection::close()
{
    QMutexLocker lock(&m_lock);
    settleBatch(false);
    if (!m_proc)
        return;
    m_connected = false;
    DBLibCollector collect(m_diagnostics);
    if (!m_api->dead(m_proc)) {
        // Work not committed by the user is rolled back, never committed behind their back.
        if (m_api->cmd(m_proc, "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION") == SUCCEED &&
            m_api->sqlexec(m_proc) == SUCCEED)
            m_api->cancel(m_proc);
    }
    m_api->close(m_proc);
    m_proc = nullptr;
}

void DBLibConnection::fail(const QString &fallback)
{
    if (m_stop && m_proc && !m_api->dead(m_proc)) {
        // Whatever the server still sends after the cancel is read past.
        m_api->cancel(m_proc);
        throw EDatabaseError(QStringLiteral("The statement was stopped"));
    }
    EDatabaseError e = m_diagnostics.error(fallback);
    if (m_proc && (e.ConnectionLost || m_api->dead(m_proc))) {
        e.ConnectionLost = true;
        m_api->close(m_proc);
        m_proc = nullptr;
        m_connected = false;
    }
    throw e;
}

void DBLibConnection::settleReading()
{
    settleBatch(true);
}

void DBLibConnection::settleBatch(bool keep) noexcept
{
    const std::shared_ptr<Batch> batch = m_batch;
    if (!batch)
        return;
    // What the rest reports belongs to the batch, not to the call that wants the session.
    const qsizetype reported = m_diagnostics.entries.size();
    DBLibCollector collect(m_diagnostics, true);
    if (batch->reader)
        batch->reader->settle(keep);
    // The sets nobody has asked for yet are kept for the cursor that can ask.
    while (batch->connection) {
        SettledRows set;
        Reading &r = batch->reading;
        RowStore rows(int(r.columns.size()));
        const QList<ColumnInfo> columns = r.columns;
        try {
            if (!keep) {
                endBatch(*batch, true);
                throw EDatabaseError(QStringLiteral("The connection was closed before the whole "
                                                    "result was read"));
            }
            readRows(r, rows, 0, 0);
            set.rows = std::make_unique<StoredResult>(columns, std::move(rows));
            nextSet(*batch);
        } catch (...) {
            endBatch(*batch, true);
            set.failure = std::current_exception();
        }
        batch->later.push_back(std::move(set));
    }
    m_diagnostics.entries.resize(reported);
    m_diagnostics.connectionLost = false;
}

void DBLibConnection::endBatch(Batch &batch, bool cancel)
{
    if (!batch.connection)
        return;
    batch.connection = nullptr;
    if (cancel) {
        if (m_proc && !m_api->dead(m_proc))
            m_api->cancel(m_proc);
        batch.reading.rowsPending = false;
    }
    if (m_batch.get() == &batch)
        m_batch.reset();
}

bool DBLibConnection::cancel()
{
    if (!m_connected)
        return false;
    if (m_busy.load() > 0)
        m_stop = true;
    return true;
}

ExecResult DBLibConnection::execute(const QString &sql)
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    return run(sql);
}

bool DBLibConnection::loneQuery(const QString &sql)
{
    // Statements need no separator in a batch ("SELECT 1 SELECT 2"), so a second query is
    // told by a SELECT that no set operator joins, or by a word that starts another statement.
    static const QSet<QString> others{
        QStringLiteral("alter"),    QStringLiteral("backup"),     QStringLiteral("begin"),
        QStringLiteral("bulk"),     QStringLiteral("checkpoint"), QStringLiteral("close"),
        QStringLiteral("commit"),   QStringLiteral("compute"),    QStringLiteral("create"),
        QStringLiteral("dbcc"),     QStringLiteral("deallocate"), QStringLiteral("declare"),
        QStringLiteral("delete"),   QStringLiteral("deny"),       QStringLiteral("drop"),
        QStringLiteral("exec"),     QStringLiteral("execute"),    QStringLiteral("fetch"),
        QStringLiteral("go"),       QStringLiteral("goto"),       QStringLiteral("grant"),
        QStringLiteral("if"),       QStringLiteral("insert"),     QStringLiteral("kill"),
        QStringLiteral("merge"),    QStringLiteral("open"),       QStringLiteral("print"),
        QStringLiteral("raiserror"), QStringLiteral("readtext"),  QStringLiteral("reconfigure"),
        QStringLiteral("restore"),  QStringLiteral("return"),     QStringLiteral("revoke"),
        QStringLiteral("rollback"), QStringLiteral("save"),       QStringLiteral("set"),
        QStringLiteral("shutdown"), QStringLiteral("throw"),      QStringLiteral("truncate"),
        QStringLiteral("update"),   QStringLiteral("updatetext"), QStringLiteral("use"),
        QStringLiteral("waitfor"),  QStringLiteral("while"),      QStringLiteral("writetext")};
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int depth = 0, selects = 0, joins = 0;
    bool first = true, ended = false;
    const auto skipTo = [&](QChar close) {
        // Past a quoted text or name; a doubled closing character stands for itself.
        for (++i; i < n; ++i) {
            if (sql[i] != close)
                continue;
            if (i + 1 < n && sql[i + 1] == close)
                ++i;
            else
                break;
        }
        ++i;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // Comments nest.
            int level = 0;
            do {
                if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
                    ++level;
                    i += 2;
                } else if (sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/') {
                    --level;
                    i += 2;
                } else {
                    ++i;
                }
            } while (i < n && level > 0);
        } else if (ended) {
            if (c != u';')
                return false;
            ++i;
        } else if (c == u'\'' || c == u'"') {
            skipTo(c);
        } else if (c == u'[') {
            skipTo(u']');
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (c == u';' && depth == 0) {
            ended = true;
            ++i;
        } else if (c.isLetter() || c == u'_' || c == u'@' || c == u'#') {
            const qsizetype start = i;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'@' ||
                             sql[i] == u'#' || sql[i] == u'$'))
                ++i;
            const QString word = sql.mid(start, i - start).toLower();
            if (first && word != QLatin1String("select") && word != QLatin1String("with"))
                return false;
            first = false;
            if (depth != 0)
                continue;
            if (word == QLatin1String("select"))
                ++selects;
            else if (word == QLatin1String("union") || word == QLatin1String("except") ||
                     word == QLatin1String("intersect"))
                ++joins;
            else if (others.contains(word))
                return false;
        } else {
            ++i;
        }
    }
    return !first && depth == 0 && selects == joins + 1;
}

std::unique_ptr<DriverCursor> DBLibConnection::openCursor(const QString &sql, bool)
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    DBLibCollector collect(m_diagnostics);
    auto batch = std::make_shared<Batch>();
    batch->lone = loneQuery(sql);
    start(sql, *batch);
    // A batch that already reported an error is read to its end and fails, as a whole read
    // would.
    if (!batch->connection || failing(batch->reading))
        return WholeResultCursor(readWhole(*batch));
    m_batch = batch;
    return std::make_unique<Cursor>(*this, std::move(batch));
}

// Every result of the batch is read, so the session is ready for the next one.
ExecResult DBLibConnection::run(const QString &sql)
{
    DBLibCollector collect(m_diagnostics);
    Batch batch;
    start(sql, batch);
    return readWhole(batch);
}

// The started batch read to its end: its result sets in order and the count of rows.
ExecResult DBLibConnection::readWhole(Batch &batch)
{
    ExecResult result;
    Reading &r = batch.reading;
    while (batch.connection) {
        RowStore rows(int(r.columns.size()));
        readRows(r, rows, 0, 0);
        auto set = std::make_unique<StoredResult>(r.columns, std::move(rows));
        if (result.rows)
            result.moreRows.push_back(std::move(set));
        else
            result.rows = std::move(set);
        nextSet(batch);
    }
    result.rowsAffected = result.rows ? result.rows->rowCount() : r.counted;
    return result;
}

void DBLibConnection::start(const QString &sql, Batch &batch)
{
    settleReading();
    requireOpen(); // the session may have been lost reading the rest
    const QByteArray text = utf8(sql);
    if (m_api->cmd(m_proc, text.constData()) != SUCCEED || m_api->sqlexec(m_proc) != SUCCEED) {
        if (m_proc && !m_api->dead(m_proc))
            m_api->cancel(m_proc);
        fail(QStringLiteral("The statement failed"));
    }
    batch.connection = this;
    if (!startSet(batch.reading)) {
        endBatch(batch, false);
        finish(batch.reading);
    }
}

bool DBLibConnection::startSet(Reading &reading)
{
    reading.columns.clear();
    reading.types.clear();
    reading.rowsPending = false;
    if (!nextResultOf(reading))
        return false;
    const int n = m_api->numcols(m_proc);
    for (int i = 1; i <= n; ++i) {
        ColumnInfo c;
        const int type = m_api->coltype(m_proc, i);
        const char *name = m_api->colname(m_proc, i);
        c.name = QString::fromUtf8(name ? name : "");
        c.size = int(m_api->collen(m_proc, i));
        c.type = DBLibFieldType(type, c.size);
        if (const DBTYPEINFO *info = m_api->coltypeinfo(m_proc, i);
            info && (type == SYBNUMERIC || type == SYBDECIMAL)) {
            c.precision = info->precision;
            c.scale = info->scale;
        }
        c.nativeTypeId = type;
        const char *typeName = m_api->prtype ? m_api->prtype(type) : nullptr;
        c.nativeType = typeName ? QString::fromLatin1(typeName) : QString::number(type);
        reading.columns << c;
        reading.types << type;
    }
    reading.rowsPending = true;
    return true;
}

bool DBLibConnection::failing(const Reading &reading) const
{
    return m_stop || reading.failed || m_diagnostics.hasErrors() || !m_proc || m_api->dead(m_proc);
}

// Moves to the next result with columns; false at the end of the batch.
bool DBLibConnection::nextResultOf(Reading &reading)
{
    for (;;) {
        const RETCODE rc = m_api->results(m_proc);
        if (rc == NO_MORE_RESULTS)
            return false;
        if (rc != SUCCEED) {
            reading.failed = true;
            if (m_api->dead(m_proc))
                return false;
            continue;
        }
        if (m_api->numcols(m_proc) > 0)
            return true;
        const DBINT n = m_api->count(m_proc);
        if (n >= 0)
            reading.counted = (reading.counted < 0 ? 0 : reading.counted) + n;
    }
}

bool DBLibConnection::readRows(Reading &reading, RowStore &rows, qint64 maxRows, size_t maxBytes)
{
    if (!reading.rowsPending)
        return true;
    const int n = int(reading.columns.size());
    QByteArray scratch;
    for (qint64 read = 0;;) {
        if ((maxRows > 0 && read >= maxRows) ||
            (maxBytes > 0 && size_t(rows.byteSize()) >= maxBytes))
            return false;
        if (m_stop) {
            // Stop while rows stream in without a wait: the rest is cancelled.
            m_api->cancel(m_proc);
            reading.rowsPending = false;
            return true;
        }
        const STATUS s = m_api->nextrow(m_proc);
        if (s == NO_MORE_ROWS || s == FAIL) {
            if (s == FAIL)
                reading.failed = true;
            reading.rowsPending = false;
            return true;
        }
        if (s != REG_ROW)
            continue; // compute rows are not part of the result
        rows.beginRow();
        for (int i = 0; i < n; ++i) {
            const BYTE *data = m_api->data(m_proc, i + 1);
            const DBINT len = m_api->datlen(m_proc, i + 1);
            if (!data) {
                rows.addNull();
                continue;
            }
            const int type = reading.types[i];
            switch (DBLibKindOf(type)) {
            case DBLibValueKind::Text:
            case DBLibValueKind::Binary:
                rows.addCell(reinterpret_cast<const char *>(data), len);
                break;
            case DBLibValueKind::Fixed:
                if (DBLibFixedText(type, data, len, scratch)) {
                    rows.addCell(scratch);
                    break;
                }
                [[fallthrough]];
            case DBLibValueKind::Converted:
                rows.addCell(DBLibConvertedText(m_api->convert, type, data, len));
                break;
            }
        }
        rows.endRow();
        ++read;
    }
}

// A failure ends the batch here: the results after it are read past (or, when a set's rows
// were left unread, cancelled), and it is raised after the rows before it.
void DBLibConnection::nextSet(Batch &batch)
{
    Reading &r = batch.reading;
    if (!failing(r) && startSet(r) && !failing(r))
        return;
    endBatch(batch, false);
    finish(r);
}

void DBLibConnection::finish(Reading &reading)
{
    if (m_proc && !m_api->dead(m_proc)) {
        // Results after a failure are read past, so the rest of the batch still runs (a set
        // already reached first); a stop leaves them to the cancel.
        bool atSet = std::exchange(reading.rowsPending, false);
        while (!m_stop && (std::exchange(atSet, false) || nextResultOf(reading))) {
            STATUS s;
            do
                s = m_api->nextrow(m_proc);
            while (s != NO_MORE_ROWS && s != FAIL);
            if (s == FAIL && m_api->dead(m_proc))
                break;
            const DBINT n = m_api->count(m_proc);
            if (n >= 0)
                reading.counted = (reading.counted < 0 ? 0 : reading.counted) + n;
        }
    }
    if (failing(reading))
        fail(QStringLiteral("The statement failed"));
}

void DBLibConnection::applyAutoCommit()
{
    // Off: the server opens a transaction with the first statement and keeps it until
    // COMMIT or ROLLBACK.
    if (m_sqlServer)
        run(m_autoCommit ? QStringLiteral("SET IMPLICIT_TRANSACTIONS OFF")
                         : QStringLiteral("SET IMPLICIT_TRANSACTIONS ON"));
    else
        run(m_autoCommit ? QStringLiteral("SET CHAINED OFF") : QStringLiteral("SET CHAINED ON"));
}

void DBLibConnection::setAutoCommit(bool on)
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    const bool changed = on != m_autoCommit;
    m_autoCommit = on;
    if (!m_proc || !changed)
        return;
    // Turning auto-commit on commits what the open transaction holds.
    if (on)
        run(QStringLiteral("IF @@TRANCOUNT > 0 COMMIT TRANSACTION"));
    applyAutoCommit();
}

void DBLibConnection::setIsolationLevel(TransactIsolationLevel level)
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    m_isolation = level;
    if (!m_proc)
        return;
    const char *name = IsolationLevelSQL(level);
    if (!name)
        return;
    run(QStringLiteral("SET TRANSACTION ISOLATION LEVEL ") + QLatin1String(name));
}

void DBLibConnection::startTransaction()
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    run(QStringLiteral("BEGIN TRANSACTION"));
}

void DBLibConnection::commit()
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    run(QStringLiteral("IF @@TRANCOUNT > 0 COMMIT TRANSACTION"));
}

void DBLibConnection::rollback()
{
    QMutexLocker lock(&m_lock);
    Busy busy(*this);
    requireOpen();
    run(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
}

int DBLibConnection::serverVersion() const
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    return m_version;
}

QString DBLibConnection::serverVersionText() const
{
    QMutexLocker lock(&m_lock);
    requireOpen();
    return m_versionText;
}

QString DBLibConnection::quoteIdentifier(const QString &name) const
{
    // Sessions run with QUOTED_IDENTIFIER ON.
    return QuoteWith(name, QLatin1Char('"'));
}

QString DBLibConnection::binaryLiteral(const QByteArray &bytes) const
{
    return QLatin1String("0x") + QString::fromLatin1(bytes.toHex().toUpper());
}

QString DBLibConnection::stringLiteral(const QString &text) const
{
    // SQL Server keeps characters outside the database's code page only in N'' literals.
    const QString literal = QuoteWith(text, QLatin1Char('\''));
    return m_sqlServer ? QLatin1Char('N') + literal : literal;
}

// bit takes 1 and 0; datetime takes at most three fraction digits.
QString DBLibConnection::valueLiteral(TFieldType type, const QByteArray &value) const
{
    if (type == ftBoolean)
        return value == "1" || value == "t" ? QStringLiteral("1") : QStringLiteral("0");
    if (type == ftDateTime || type == ftTimeStamp || type == ftTime) {
        QString text = QString::fromUtf8(DateTimeWithSpace(value));
        const qsizetype point = text.lastIndexOf(u'.');
        if (point >= 0 && text.size() - point > 4)
            text.truncate(point + 4);
        return stringLiteral(text);
    }
    return DriverConnection::valueLiteral(type, value);
}

QString DBLibConnection::lastMessages() const
{
    QMutexLocker lock(&m_lock);
    QStringList lines;
    for (const DBLibDiagnostics::Entry &e : m_diagnostics.entries)
        if (e.fromServer && e.severity <= 10 && !e.text.isEmpty())
            lines << e.text;
    return lines.join(QLatin1Char('\n'));
}

QStringList DBLibConnection::primaryKeyColumns(const QString &schema, const QString &table)
{
    QString sql = QStringLiteral("EXEC sp_pkeys @table_name = ") + stringLiteral(table);
    if (!schema.isEmpty())
        sql += QStringLiteral(", @table_owner = ") + stringLiteral(schema);
    const ExecResult r = execute(sql);
    if (!r.rows)
        return {};
    int nameColumn = -1, seqColumn = -1;
    for (int i = 0; i < r.rows->columnCount(); ++i) {
        const QString name = r.rows->column(i).name.toUpper();
        if (name == QLatin1String("COLUMN_NAME"))
            nameColumn = i;
        else if (name == QLatin1String("KEY_SEQ"))
            seqColumn = i;
    }
    if (nameColumn < 0)
        return {};
    QList<QPair<int, QString>> keys;
    for (qint64 row = 0; row < r.rows->rowCount(); ++row)
        keys.append({seqColumn < 0 ? int(row) : r.rows->value(row, seqColumn).toInt(),
                     QString::fromUtf8(r.rows->value(row, nameColumn)).trimmed()});
    std::sort(keys.begin(), keys.end());
    QStringList columns;
    for (const auto &k : keys)
        columns << k.second;
    return columns;
}

} // namespace Access
