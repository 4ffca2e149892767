#include "platform/access/copyinstream.h"
#include "platform/access/datetimeliteral.h"
#include "platform/access/doubleliteral.h"
#include "platform/access/driver.h"
#include "platform/access/keyedwrite.h"
#include "platform/access/postgresql/postgresqlcopy.h"
#include "platform/access/postgresql/postgresqlresult.h"
#include "platform/access/quoting.h"
#include "platform/access/sessioncheck.h"

#include <QFile>
#include <QHash>
#include <cstring>

namespace Access
{

namespace PostgreSQL
{

namespace
{

QByteArray BeginStatement(TransactIsolationLevel level)
{
    const char *name = IsolationLevelSQL(level);
    return name ? QByteArray("BEGIN ISOLATION LEVEL ") + name : QByteArray("BEGIN");
}

QByteArray SessionIsolationStatement(TransactIsolationLevel level)
{
    const char *name = IsolationLevelSQL(level);
    return name ? QByteArray("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL ") + name
                : QByteArray("RESET default_transaction_isolation");
}

// Major * 1000000 + minor * 1000 + release from libpq's number (150004, or 90624 before 10).
int VersionNumber(int libpqNumber)
{
    if (libpqNumber >= 100000)
        return libpqNumber / 10000 * 1000000 + libpqNumber % 10000;
    return libpqNumber / 10000 * 1000000 + libpqNumber / 100 % 100 * 1000 + libpqNumber % 100;
}

void IgnoreNotice(void *, const char *) {}

class Connection final : public DriverConnection,
                         public SessionWatch,
                         public KeyedWrite,
                         public CopyInStream
{
public:
    ~Connection() override { close(); }

    void open(const ConnectionParams &params) override;
    void close() override;
    bool isOpen() const override;
    // Reads what the server sent while idle: a session it ended is marked lost.
    SessionState checkSession() override;
    ExecResult execute(const QString &sql) override;
    QString parameterMarker(int index) const override { return u'$' + QString::number(index); }
    ExecResult executeParams(const QString &sql, const std::vector<BoundValue> &params) override;
    std::unique_ptr<DriverCursor> openCursor(const QString &sql, bool hold) override;
    // A user's statement: no COPY and nothing set around it; its rows as the server prints
    // them under the session's settings.
    ExecResult executeAsWritten(const QString &sql) override { return run(sql, nullptr, true); }
    std::unique_ptr<DriverCursor> openCursorAsWritten(const QString &sql, bool hold) override
    {
        return cursor(sql, hold, true);
    }
    std::unique_ptr<DriverCursor> openBulkReader(const QString &sql) override;
    void settleDeferred() override;
    // The rows of a query read whole through COPY; no rows when COPY does not apply or the
    // server refused it before the first row. Hold the session's lock.
    ExecResult readByCopy(const std::shared_ptr<Session> &s, const QByteArray &sql);
    void setAutoCommit(bool on) override;
    void setIsolationLevel(TransactIsolationLevel level) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool transactionActive() const override;
    int serverVersion() const override { return openSession()->serverVersion; }
    QString serverVersionText() const override { return openSession()->serverVersionText; }
    QString quoteIdentifier(const QString &name) const override;
    QString binaryLiteral(const QByteArray &bytes) const override;
    QString stringLiteral(const QString &text) const override;
    FloatPrecision floatPrecision(const ColumnInfo &column) const override
    {
        const QString type = column.nativeType.toLower();
        return type == u"float4" || type == u"real" ? FloatPrecision::Single
                                                    : FloatPrecision::Double;
    }
    QStringList primaryKeyColumns(const QString &schema, const QString &table) override;
    // From 8.2 on, unless a DO INSTEAD rule rewrites the table's INSERT or UPDATE (the
    // server refuses RETURNING where such a rule has none).
    bool returnsWrittenRow(const QString &schema, const QString &table) override;
    // A child table inherits no key, and a rule may write elsewhere what the count leaves
    // out. Asked once per table until forgotten.
    bool keyFindsOneRow(const QString &schema, const QString &table) override;
    void forgetKeyFacts(const QString &schema, const QString &table) override;
    bool failureAbortsTransaction() const override { return true; }
    // Row triggers BEFORE or INSTEAD OF INSERT (tgtype: row 1, before 2, insert 4, instead
    // 64) on the table or on a table below it (a partition's fire too).
    QString insertMayMoveQuery(const QString &schema, const QString &table) const override
    {
        const QString name = (schema.isEmpty() ? QString() : quoteIdentifier(schema) + u'.') +
                             quoteIdentifier(table);
        return QStringLiteral("WITH RECURSIVE tree(oid) AS (SELECT %1::regclass::oid UNION "
                              "SELECT i.inhrelid FROM pg_catalog.pg_inherits i JOIN tree "
                              "ON i.inhparent = tree.oid) "
                              "SELECT 1 FROM pg_catalog.pg_trigger g JOIN tree ON g.tgrelid = "
                              "tree.oid WHERE g.tgenabled <> 'D' AND (g.tgtype & 5) = 5 AND "
                              "(g.tgtype & 66) <> 0 LIMIT 1")
            .arg(stringLiteral(name));
    }
    // This transaction's rows, where the server counts them (track_counts).
    QString sessionWritesExpression() const override
    {
        return QStringLiteral("(SELECT COALESCE(SUM(n_tup_ins + n_tup_upd), 0) "
                              "FROM pg_catalog.pg_stat_xact_all_tables)");
    }
    bool cancel() override;
    bool canCopyIn() const override { return true; }
    qint64 copyIn(const QString &sql, const QByteArray &data) override;
    bool copiesBinary() const override;
    void copyInBegin(const QString &sql) override;
    void copyInSend(const QByteArray &data) override;
    qint64 copyInEnd(bool keep) override;

private:
    std::shared_ptr<Session> openSession() const;
    bool standardStrings() const;
    void beginIfNeeded(Session &s);
    // Runs one statement as execute() does; with values its markers take them. AsWritten: as
    // executeAsWritten() does.
    ExecResult run(const QString &sql, const StatementParams *params, bool asWritten = false);
    std::unique_ptr<DriverCursor> cursor(const QString &sql, bool hold, bool asWritten);
    // The values as the server reads the literals valueLiteral writes for them.
    StatementParams bind(const Session &s, const std::vector<BoundValue> &values) const;
    void endTransaction(Session &s, const char *statement);

    // Guards only which session is current, never held while the server works: isOpen() and
    // the literal helpers answer at once while another thread runs a statement.
    mutable std::mutex m_stateLock;
    std::shared_ptr<Session> m_session;
    std::atomic<bool> m_autoCommit{true};
    std::atomic<TransactIsolationLevel> m_isolation{TransactIsolationLevel::None};
    // keyFindsOneRow's answers by "schema\ntable", under m_stateLock.
    QHash<QString, bool> m_keyFacts;
};

std::shared_ptr<Session> Connection::openSession() const
{
    std::lock_guard guard(m_stateLock);
    if (!m_session)
        throw EDatabaseError(QStringLiteral("The connection is not open"));
    return m_session;
}

void Connection::open(const ConnectionParams &params)
{
    close();
    const Api &api = Api::load(params.libraryLocation);
    TextCodec codec;
    codec.setServerName(params.clientCodepage.isEmpty() ? QStringLiteral("UTF8")
                                                        : params.clientCodepage);

    // Keyword and value arrays need no quoting, and with expand_dbname off a database name
    // is never read as a connection string.
    QList<QByteArray> keys, values;
    auto add = [&](const char *key, const QByteArray &value) {
        if (!value.isEmpty()) {
            keys << key;
            values << value;
        }
    };
    add("host", params.host.toUtf8());
    add("port", params.port > 0 ? QByteArray::number(params.port) : QByteArray());
    add("dbname", params.database.toUtf8());
    add("user", params.user.toUtf8());
    add("password", params.password.toUtf8());
    add("client_encoding", codec.serverName());
    for (const char *option : {"sslmode", "sslrootcert", "sslcrl", "sslcert", "sslkey"}) {
        const QString value = params.property(QLatin1String(option)).trimmed();
        add(option,
            std::strcmp(option, "sslmode") == 0 ? value.toUtf8() : QFile::encodeName(value));
    }
    const QString timeout = params.property(QStringLiteral("connect_timeout")).trimmed();
    add("connect_timeout", timeout.isEmpty() ? QByteArray("15") : timeout.toUtf8());
    std::vector<const char *> keyPtrs, valuePtrs;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        keyPtrs.push_back(keys[i].constData());
        valuePtrs.push_back(values[i].constData());
    }
    keyPtrs.push_back(nullptr);
    valuePtrs.push_back(nullptr);

    PGconn *conn = api.connectdbParams(keyPtrs.data(), valuePtrs.data(), 0);
    if (!conn)
        throw EDatabaseError(QStringLiteral("The client library could not start a connection"));
    if (api.status(conn) != CONNECTION_OK) {
        QString message = TrimmedMessage(api.errorMessage(conn), codec);
        api.finish(conn);
        throw EDatabaseError(message.isEmpty() ? QStringLiteral("Cannot connect to the server")
                                               : message);
    }
    auto session = std::make_shared<Session>(api, conn);
    session->codec = codec;
    session->oidAsBlob = params.boolProperty(QStringLiteral("oidasblob"));
    session->serverVersion = VersionNumber(api.serverVersion(conn));
    session->serverVersionText = TrimmedMessage(api.parameterStatus(conn, "server_version"), codec);
    api.setNoticeProcessor(conn, IgnoreNotice, nullptr);
    session->cancelHandle = api.getCancel(conn);

    // Dates, times and intervals in the canonical form; floats exact on older servers.
    QByteArray setup = "SET DateStyle = 'ISO'; SET extra_float_digits = 3";
    if (session->serverVersion >= 8004000)
        setup += "; SET IntervalStyle = 'postgres'";
    if (session->serverVersion >= 9000000)
        setup += "; SET bytea_output = 'hex'";
    m_autoCommit = params.autoCommit;
    m_isolation = params.isolation;
    if (params.isolation != TransactIsolationLevel::None)
        setup += "; " + SessionIsolationStatement(params.isolation);
    {
        std::lock_guard guard(session->lock);
        ResultHolder done(api, session->run(setup));
    }
    std::lock_guard guard(m_stateLock);
    m_session = std::move(session);
}

void Connection::close()
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard guard(m_stateLock);
        session = std::move(m_session);
    }
    if (session) {
        // Waits for a statement another thread is running; results keep the closed session.
        std::lock_guard guard(session->lock);
        session->finish();
    }
}

bool Connection::cancel()
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard guard(m_stateLock);
        session = m_session;
    }
    if (!session)
        return false;
    std::lock_guard guard(session->cancelLock);
    if (!session->cancelHandle)
        return false;
    char error[256] = {};
    if (!session->api.cancel(session->cancelHandle, error, int(sizeof error)))
        throw EDatabaseError(QString::fromLocal8Bit(error).trimmed());
    return true;
}

bool Connection::isOpen() const
{
    std::lock_guard guard(m_stateLock);
    return m_session && !m_session->lostFlag;
}

SessionState Connection::checkSession()
{
    std::shared_ptr<Session> s;
    {
        std::lock_guard guard(m_stateLock);
        s = m_session;
    }
    if (!s || !s->conn)
        return SessionState::Closed;
    if (s->lostFlag)
        return SessionState::Lost;
    // In use by another thread: that use will tell.
    std::unique_lock guard(s->lock, std::try_to_lock);
    return !guard.owns_lock() || s->probe() ? SessionState::Open : SessionState::Lost;
}

bool Connection::standardStrings() const
{
    std::lock_guard guard(m_stateLock);
    return !m_session || m_session->standardStrings;
}

void Connection::beginIfNeeded(Session &s)
{
    if (!m_autoCommit && s.api.transactionStatus(s.conn) == PQTRANS_IDLE)
        ResultHolder(s.api, s.run(BeginStatement(m_isolation)));
}

ExecResult Connection::execute(const QString &sql)
{
    return run(sql, nullptr);
}

ExecResult Connection::executeParams(const QString &sql, const std::vector<BoundValue> &params)
{
    if (params.empty())
        return run(sql, nullptr);
    const std::shared_ptr<Session> s = openSession();
    const StatementParams values = bind(*s, params);
    return run(sql, &values);
}

ExecResult Connection::run(const QString &sql, const StatementParams *params, bool asWritten)
{
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    s->ensureUsable();
    const QByteArray text = s->codec.encode(sql);
    beginIfNeeded(*s);
    // COPY takes no values for markers, and gives the program's cells.
    if ((!params || params->empty()) && !asWritten)
        if (ExecResult whole = readByCopy(s, text); whole.rows)
            return whole;
    return Fetch(s, text, params, asWritten);
}

StatementParams Connection::bind(const Session &s, const std::vector<BoundValue> &values) const
{
    enum : Oid { ByteaOid = 17, TextOid = 25, NumericOid = 1700 };
    StatementParams out;
    out.values.reserve(values.size());
    for (const BoundValue &v : values) {
        StatementParams::Value &p = out.values.emplace_back();
        if (v.null) {
            p.null = true;
            continue;
        }
        // Text of unknown type, read by the type the marker's place asks for, as the server
        // reads a quoted literal there.
        QByteArray text = v.value;
        switch (v.type) {
        case ftBytes:
        case ftVarBytes:
        case ftBlob:
            p.bytes = v.value;
            p.binary = true;
            p.type = ByteaOid;
            continue;
        case ftBoolean:
            text = valueLiteral(ftBoolean, v.value) == u"TRUE" ? "true" : "false";
            break;
        case ftCurrency:
            // A number literal is a numeric, which money takes whatever lc_monetary says; a
            // quoted one is read under the locale.
            if (valueLiteral(ftCurrency, v.value) == QLatin1String(v.value))
                p.type = NumericOid;
            break;
        case ftFloat: {
            // The double the text spells, or the single it reads as: what floatLiteral writes,
            // without the quotes a negative zero takes there. Anything else the server judges.
            const QByteArray exact = v.single ? ExactSingleLiteral(v.value, DoubleSyntax::Exact)
                                              : ExactDoubleLiteral(v.value, DoubleSyntax::Exact);
            if (exact.startsWith('\''))
                text = exact.mid(1, exact.size() - 2);
            else if (!exact.isEmpty())
                text = exact;
            break;
        }
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp:
            text = DateTimeWithSpace(v.value);
            break;
        default:
            break;
        }
        p.bytes = text;
        if (!s.codec.isUtf8()) {
            // The encoder puts a stand-in where the client encoding has no character.
            const QString characters = QString::fromUtf8(text);
            p.bytes = s.codec.encode(characters);
            if (s.codec.decode(p.bytes.constData(), p.bytes.size()) != characters)
                throw EDatabaseError(
                    QStringLiteral("A value holds characters the client encoding %1 cannot carry")
                        .arg(QString::fromUtf8(s.codec.serverName())));
        }
        // Text parameters end at a NUL. Sent whole as text, the server refuses the byte as it
        // refuses it in any text, instead of storing what came before it.
        if (p.bytes.contains('\0')) {
            p.binary = true;
            p.type = TextOid;
        }
    }
    return out;
}

ExecResult Connection::readByCopy(const std::shared_ptr<Session> &s, const QByteArray &sql)
{
    // A query read whole outside a transaction comes through COPY: the server sends it faster
    // than through a cursor, and the cells are the same. The conditions are the bulk reader's.
    if (!m_autoCommit || !s->codec.isUtf8() || !CursorQuery(sql) ||
        s->api.transactionStatus(s->conn) != PQTRANS_IDLE)
        return {};
    CopyOutCursor reader(s, WithoutTerminator(sql));
    if (!reader.start())
        return {};
    ExecResult out;
    out.rows = reader.readAllLocked();
    out.rowsAffected = out.rows->rowCount();
    return out;
}

std::unique_ptr<DriverCursor> Connection::openCursor(const QString &sql, bool hold)
{
    return cursor(sql, hold, false);
}

std::unique_ptr<DriverCursor> Connection::cursor(const QString &sql, bool hold, bool asWritten)
{
    const std::shared_ptr<Session> s = openSession();
    const QByteArray text = s->codec.encode(sql);
    if (!CursorQuery(text))
        return WholeResultCursor(asWritten ? executeAsWritten(sql) : execute(sql));
    std::lock_guard guard(s->lock);
    s->ensureUsable();
    beginIfNeeded(*s);
    // A cursor that does not hold the session between batches is read to its end at once.
    return std::make_unique<Cursor>(s, text, hold, !hold, nullptr, asWritten);
}

void Connection::settleDeferred()
{
    std::shared_ptr<Session> s;
    {
        std::lock_guard guard(m_stateLock);
        s = m_session;
    }
    if (!s)
        return;
    std::lock_guard guard(s->lock);
    if (s->conn && !s->lost())
        s->settleDeferred();
}

std::unique_ptr<DriverCursor> Connection::openBulkReader(const QString &sql)
{
    const std::shared_ptr<Session> s = openSession();
    const QByteArray text = WithoutTerminator(s->codec.encode(sql));
    // COPY's text form escapes bytes inside the characters of some client encodings. In a
    // transaction a COPY given up part way would end the user's transaction, where a
    // cursor is just closed.
    if (!CursorQuery(text) || !s->codec.isUtf8() || !m_autoCommit)
        return nullptr;
    std::unique_ptr<CopyOutCursor> reader;
    {
        std::lock_guard guard(s->lock);
        s->ensureUsable();
        if (s->api.transactionStatus(s->conn) != PQTRANS_IDLE)
            return nullptr;
        reader = std::make_unique<CopyOutCursor>(s, text);
    }
    reader->describeColumns();
    std::lock_guard guard(s->lock);
    s->ensureUsable();
    if (s->api.transactionStatus(s->conn) != PQTRANS_IDLE || !reader->start())
        return nullptr;
    return reader;
}

qint64 Connection::copyIn(const QString &sql, const QByteArray &data)
{
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    s->ensureUsable();
    beginIfNeeded(*s);
    return CopyIn(*s, s->codec.encode(sql),
                  s->codec.isUtf8() ? data : s->codec.encode(QString::fromUtf8(data)));
}

bool Connection::copiesBinary() const
{
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    return s->codec.isUtf8() && s->serverVersion >= 9000000;
}

void Connection::copyInBegin(const QString &sql)
{
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    s->ensureUsable();
    beginIfNeeded(*s);
    CopyInBegin(*s, s->codec.encode(sql));
}

void Connection::copyInSend(const QByteArray &data)
{
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    CopyInSend(*s, data.constData(), data.size());
}

qint64 Connection::copyInEnd(bool keep)
{
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    return CopyInEnd(*s, keep);
}

void Connection::setAutoCommit(bool on)
{
    const bool was = m_autoCommit.exchange(on);
    if (!on || was)
        return;
    // Turning auto-commit on ends the transaction the driver had opened.
    std::shared_ptr<Session> s;
    {
        std::lock_guard guard(m_stateLock);
        s = m_session;
    }
    if (s && !s->lostFlag) {
        std::lock_guard guard(s->lock);
        if (s->conn && s->api.transactionStatus(s->conn) != PQTRANS_IDLE)
            endTransaction(*s, "COMMIT");
    }
}

void Connection::setIsolationLevel(TransactIsolationLevel level)
{
    m_isolation = level;
    std::shared_ptr<Session> s;
    {
        std::lock_guard guard(m_stateLock);
        s = m_session;
    }
    if (!s)
        return; // applied when the connection opens
    std::lock_guard guard(s->lock);
    s->ensureUsable();
    ResultHolder(s->api, s->run(SessionIsolationStatement(level)));
}

void Connection::startTransaction()
{
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    s->ensureUsable();
    if (s->api.transactionStatus(s->conn) == PQTRANS_IDLE)
        ResultHolder(s->api, s->run(BeginStatement(m_isolation)));
}

void Connection::endTransaction(Session &s, const char *statement)
{
    s.ensureUsable();
    if (s.api.transactionStatus(s.conn) == PQTRANS_IDLE)
        return;
    ResultHolder res(s.api, s.run(statement));
    const char *status = s.api.cmdStatus(res.get());
    s.noteStatus(status);
    // COMMIT of a transaction in which a statement failed rolls back without an error.
    if (std::strcmp(statement, "COMMIT") == 0 && status && std::strcmp(status, "ROLLBACK") == 0)
        throw EDatabaseError(QStringLiteral("The transaction was rolled back, not committed, "
                                            "because a statement in it failed"));
}

void Connection::commit()
{
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    endTransaction(*s, "COMMIT");
}

void Connection::rollback()
{
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    endTransaction(*s, "ROLLBACK");
}

bool Connection::transactionActive() const
{
    std::shared_ptr<Session> s;
    {
        std::lock_guard guard(m_stateLock);
        s = m_session;
    }
    if (!s || s->lostFlag)
        return false;
    std::lock_guard guard(s->lock);
    if (s->conn && !s->lost())
        s->settle();
    return s->conn && s->api.transactionStatus(s->conn) != PQTRANS_IDLE;
}

QString Connection::quoteIdentifier(const QString &name) const
{
    return QuoteWith(name, QLatin1Char('"'));
}

QString Connection::stringLiteral(const QString &text) const
{
    if (standardStrings())
        return QuoteWith(text, QLatin1Char('\''));
    // With standard_conforming_strings off a plain literal reads backslashes as escapes.
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return QLatin1Char('E') + QuoteWith(escaped, QLatin1Char('\''));
}

QString Connection::binaryLiteral(const QByteArray &bytes) const
{
    const QString hex = QString::fromLatin1(bytes.toHex());
    return (standardStrings() ? QStringLiteral("'\\x") : QStringLiteral("E'\\\\x")) + hex +
           QStringLiteral("'::bytea");
}

QStringList Connection::primaryKeyColumns(const QString &schema, const QString &table)
{
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    s->ensureUsable();
    // Key columns in key order; an empty schema takes the table the search path finds first.
    const QByteArray keyCount = s->serverVersion >= 11000000 ? "i.indnkeyatts" : "i.indnatts";
    const QByteArray where = schema.isEmpty()
                                 ? "c.relname = $1 AND pg_catalog.pg_table_is_visible(c.oid)"
                                 : "c.relname = $1 AND n.nspname = $2";
    const QByteArray sql =
        "SELECT a.attname FROM pg_catalog.pg_index i"
        " JOIN pg_catalog.pg_class c ON c.oid = i.indrelid"
        " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
        " CROSS JOIN pg_catalog.generate_series(0, " +
        keyCount +
        " - 1) k"
        " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = i.indkey[k]"
        " WHERE i.indisprimary AND " +
        where + " ORDER BY k";
    QList<QByteArray> params{s->codec.encode(table)};
    if (!schema.isEmpty())
        params << s->codec.encode(schema);
    ResultHolder res(s->api, s->runParams(sql.constData(), params));
    QStringList columns;
    for (int row = 0, n = s->api.ntuples(res.get()); row < n; ++row)
        columns << s->codec.decode(s->api.getvalue(res.get(), row, 0),
                                   s->api.getlength(res.get(), row, 0));
    return columns;
}

bool Connection::returnsWrittenRow(const QString &schema, const QString &table)
{
    if (serverVersion() < 8002000)
        return false;
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    s->ensureUsable();
    const QByteArray where = schema.isEmpty()
                                 ? "c.relname = $1 AND pg_catalog.pg_table_is_visible(c.oid)"
                                 : "c.relname = $1 AND n.nspname = $2";
    // ev_type: 2 UPDATE, 3 INSERT. Row security can let a role write a row it may not read
    // back, and RETURNING would then refuse the whole write.
    const QByteArray security = s->serverVersion >= 9005000 ? "c.relrowsecurity OR " : "";
    const QByteArray sql = "SELECT 1 FROM pg_catalog.pg_class c"
                           " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                           " WHERE " +
                           where + " AND (" + security +
                           "EXISTS (SELECT 1 FROM pg_catalog.pg_rewrite r"
                           " WHERE r.ev_class = c.oid AND r.ev_type IN ('2', '3')"
                           " AND r.is_instead))";
    QList<QByteArray> params{s->codec.encode(table)};
    if (!schema.isEmpty())
        params << s->codec.encode(schema);
    ResultHolder res(s->api, s->runParams(sql.constData(), params));
    return s->api.ntuples(res.get()) == 0;
}

void Connection::forgetKeyFacts(const QString &schema, const QString &table)
{
    std::lock_guard guard(m_stateLock);
    m_keyFacts.remove(schema + u'\n' + table);
}

bool Connection::keyFindsOneRow(const QString &schema, const QString &table)
{
    {
        std::lock_guard guard(m_stateLock);
        if (const auto known = m_keyFacts.constFind(schema + u'\n' + table);
            known != m_keyFacts.cend())
            return *known;
    }
    const std::shared_ptr<Session> s = openSession();
    std::lock_guard guard(s->lock);
    s->ensureUsable();
    const QByteArray where = schema.isEmpty()
                                 ? "c.relname = $1 AND pg_catalog.pg_table_is_visible(c.oid)"
                                 : "c.relname = $1 AND n.nspname = $2";
    // ev_type 1 is a view's SELECT rule.
    const QByteArray sql = "SELECT 1 FROM pg_catalog.pg_class c"
                           " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                           " WHERE " +
                           where +
                           " AND c.relkind IN ('r', 'p')"
                           " AND (NOT c.relhassubclass OR c.relkind = 'p')"
                           " AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_rewrite r"
                           " WHERE r.ev_class = c.oid AND r.ev_type <> '1')";
    QList<QByteArray> params{s->codec.encode(table)};
    if (!schema.isEmpty())
        params << s->codec.encode(schema);
    ResultHolder res(s->api, s->runParams(sql.constData(), params));
    const bool holds = s->api.ntuples(res.get()) == 1;
    std::lock_guard state(m_stateLock);
    m_keyFacts.insert(schema + u'\n' + table, holds);
    return holds;
}

} // namespace

} // namespace PostgreSQL

std::unique_ptr<DriverConnection> CreatePostgreSQLDriver()
{
    return std::make_unique<PostgreSQL::Connection>();
}

} // namespace Access
