/*
 * Answers SQL from rules kept in one process-wide Script and turns the matching reply into
 * results, cursors or exceptions. A statement on ScriptedConnection passes the Use guard, checks
 * that the session is open, asks ScriptedDriver::answer for a copy of the reply, and hands the
 * copy to deliver, or to a ScriptedCursor for rows on the kinds that fetch in batches. The script
 * mutex is released before a reply is played, so a scripted delay does not hold up other sessions.
 * A rule must be registered before the statement it answers runs.
 */
#include "platform/access/scripted/scripteddriver.h"

#include "platform/access/keyedwrite.h"
#include "platform/access/quoting.h"

#include <QHash>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace Access
{

// Writes the shortest text that reads back as the same double, so 0.1 becomes "0.1" and not a long
// run of digits.
ScriptedValue::ScriptedValue(double value)
    : m_value(QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1())
{
}

// ---- replies ----------------------------------------------------------------------------------

ScriptedReply::Rows &ScriptedReply::rowsData()
{
    // Copy on write: copying a reply copies only the pointer, so a rule, its caller and live
    // results may share one Rows. The rows are cloned before a change whenever someone else holds
    // them, so adding a row to a reply after passing it to on() does not alter the rule or a
    // result already handed out.
    if (!m_rows)
        m_rows = std::make_shared<Rows>();
    else if (m_rows.use_count() > 1)
        m_rows = std::make_shared<Rows>(*m_rows);
    return *m_rows;
}

ScriptedReply ScriptedReply::none()
{
    return ScriptedReply();
}

ScriptedReply ScriptedReply::rows()
{
    ScriptedReply r;
    r.m_kind = Kind::Rows;
    // Replaces the initial 0, because a result set has no known affected count until
    // withRowsAffected sets one.
    r.m_affected = -1;
    // Allocates the empty Rows at once. deliver and ScriptedCursor dereference m_rows of a Rows
    // reply without a null check, so this kind must not exist without it.
    r.rowsData();
    return r;
}

ScriptedReply ScriptedReply::rows(const QStringList &columnNames)
{
    ScriptedReply r = rows();
    for (const QString &name : columnNames)
        r.column(name);
    return r;
}

ScriptedReply ScriptedReply::affected(qint64 count)
{
    ScriptedReply r;
    r.m_kind = Kind::Affected;
    r.m_affected = count;
    return r;
}

ScriptedReply ScriptedReply::error(const QString &message, int code, const QString &sqlState)
{
    ScriptedReply r;
    r.m_kind = Kind::Error;
    r.m_message = message;
    r.m_code = code;
    r.m_sqlState = sqlState;
    return r;
}

ScriptedReply ScriptedReply::connectionLost(const QString &message)
{
    ScriptedReply r;
    r.m_kind = Kind::ConnectionLost;
    r.m_message = message;
    return r;
}

ScriptedReply &ScriptedReply::beforeRun()
{
    m_notRun = true;
    return *this;
}

ScriptedReply &ScriptedReply::column(const QString &name, TFieldType type, int size)
{
    ColumnInfo info;
    info.name = name;
    info.type = type;
    info.size = size;
    info.nativeType = QString::fromLatin1(FieldTypeName(type));
    return column(info);
}

ScriptedReply &ScriptedReply::column(const ColumnInfo &info)
{
    // Turns another kind of reply into a rows reply by replacing the whole object. Anything set
    // earlier, such as times(), delay() or messages(), is lost, so on such a reply the columns
    // have to come first.
    if (m_kind != Kind::Rows)
        *this = rows();
    rowsData().columns.append(info);
    return *this;
}

ScriptedReply &ScriptedReply::table(const QString &table, const QString &schema)
{
    for (ColumnInfo &info : rowsData().columns) {
        info.tableName = table;
        info.schemaName = schema;
        // A base column given explicitly through ColumnInfo is kept, so a column shown under an
        // alias can still name its real source. Columns added after this call get no table.
        if (info.baseColumn.isEmpty())
            info.baseColumn = info.name;
    }
    return *this;
}

ScriptedReply &ScriptedReply::row(std::initializer_list<ScriptedValue> cells)
{
    return row(QList<ScriptedValue>(cells));
}

// The number of cells is not checked against the columns. A row shorter than the column list reads
// as NULL in the columns it lacks, see ScriptedResult::cell.
ScriptedReply &ScriptedReply::row(const QList<ScriptedValue> &cells)
{
    QList<std::optional<QByteArray>> values;
    values.reserve(cells.size());
    for (const ScriptedValue &cell : cells)
        values.append(cell.value());
    rowsData().rows.append(values);
    return *this;
}

ScriptedReply &ScriptedReply::generate(qint64 rowCount, ScriptedCellGenerator cells)
{
    // Once a generator is set it takes precedence: row count and cells come from it, and rows
    // added with row() are no longer read. It is called again for each cell access, including
    // isNull, so it should give the same answer for the same row and column.
    Rows &data = rowsData();
    data.generatedRows = rowCount;
    data.generator = std::move(cells);
    return *this;
}

ScriptedReply &ScriptedReply::withRowsAffected(qint64 count)
{
    m_affected = count;
    return *this;
}

ScriptedReply &ScriptedReply::times(int count)
{
    // answer and open count down positive values only. The initial -1 therefore never runs out.
    m_times = count;
    return *this;
}

ScriptedReply &ScriptedReply::delay(int milliseconds)
{
    m_delay = milliseconds;
    return *this;
}

ScriptedReply &ScriptedReply::messages(const QString &text)
{
    m_messages = text;
    return *this;
}

ScriptedReply &ScriptedReply::failAfter(qint64 rows, const QString &message, int code)
{
    // Borrows the message and code fields that an error reply uses, which a rows reply otherwise
    // leaves empty. The error is raised only if rows remain beyond the limit: on a result of 5
    // rows failAfter(3) fails after the third, while failAfter(5) has no effect.
    m_failAfter = rows;
    m_message = message;
    m_code = code;
    return *this;
}

ScriptedReply &ScriptedReply::then(const ScriptedReply &next)
{
    // Builds a new list instead of appending to the current one, since copies of this reply share
    // it by pointer. A copy already stored in a rule keeps the list it had.
    auto later = std::make_shared<std::vector<ScriptedReply>>();
    if (m_later)
        *later = *m_later;
    later->push_back(next);
    m_later = std::move(later);
    return *this;
}

// ---- process-wide script ----------------------------------------------------------------------

namespace
{

// Either sql or pattern is used, as isPattern tells. An empty protocol applies to all protocols.
struct Rule {
    QString sql;
    QRegularExpression pattern;
    bool isPattern = false;
    QString protocol;
    ScriptedReply reply;
};

struct Version {
    int number = 0;
    QString text;
};

// The mutex guards the fields below it, with the exception of the atomic counter at the end. It is
// not recursive, so a function holding it must not call another one that locks it.
struct Script {
    std::mutex mutex;
    // Kept in order of registration. answer searches from the back, which lets a later rule
    // override an earlier one.
    std::vector<Rule> rules;
    ScriptedReply defaultReply;
    bool unmatchedIsError = false;
    bool bindsValues = false;
    bool returnsWrittenRow = false;
    bool keyFindsOneRow = false;
    QList<ScriptedStatement> log;
    // Keyed by lower-case protocol; the empty key holds the version for protocols without an entry
    // of their own.
    QHash<QString, Version> versions;
    // Keyed by "schema.table" in lower case; a key that starts with the dot was given without a
    // schema and serves any schema.
    QHash<QString, QStringList> keys;
    std::optional<ScriptedReply> openFailure;
    ConnectionParams lastParams;
    int opens = 0;
    // Atomic because the Use guard raises it without holding the mutex.
    std::atomic<int> concurrent{0};
};

Script &script()
{
    // A function-local static is built on first use, and the language makes that safe when several
    // threads arrive together.
    static Script s;
    return s;
}

// Used for rules and for filtering the log: an empty wanted name accepts any protocol, otherwise
// case is ignored.
bool protocolMatches(const QString &wanted, const QString &protocol)
{
    return wanted.isEmpty() || wanted.compare(protocol, Qt::CaseInsensitive) == 0;
}

} // namespace

// Logs the call and finds its reply. Session calls ("<commit>") match exact rules only and
// succeed by default.
ScriptedReply ScriptedDriver::answer(const QString &protocol, const QString &sql, bool isStatement,
                                     const QList<BoundBlob> &params,
                                     const QList<BoundValue> &values)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Logged before the search, so a statement that ends in an error or finds no rule is still in
    // the log. One refused by checkOpen never gets here and is not.
    s.log.append({protocol, sql, isStatement, params, values});
    const QString trimmed = sql.trimmed();
    for (auto it = s.rules.rbegin(); it != s.rules.rend(); ++it) {
        if (!protocolMatches(it->protocol, protocol))
            continue;
        // Patterns see the text as it was sent, while exact rules compare trimmed text. A pattern
        // starting with "^" therefore does not find a statement that begins with blanks. Patterns
        // skip session calls, so a broad one such as ".*" cannot answer a commit by accident.
        const bool hit =
            it->isPattern ? isStatement && it->pattern.match(sql).hasMatch() : it->sql == trimmed;
        if (!hit)
            continue;
        // Copied before the countdown, because erasing the rule destroys its reply.
        ScriptedReply reply = it->reply;
        // A reverse iterator's base() points one element past the one it denotes, hence the step
        // with next. With three rules and a hit on index 1, it.base() is index 2 and
        // next(it).base() is index 1, the rule to drop. The erase invalidates the iterator, which
        // is harmless only because the function returns right after.
        if (it->reply.m_times > 0 && --it->reply.m_times == 0)
            s.rules.erase(std::next(it).base());
        return reply;
    }
    if (!isStatement)
        return ScriptedReply::none();
    // Takes precedence over the default reply, which is not consulted while this switch is on.
    if (s.unmatchedIsError)
        return ScriptedReply::error(QStringLiteral("No scripted reply for: %1").arg(sql));
    return s.defaultReply;
}

// Clears the script only. Sessions that are open stay open and go on with the default answers, and
// their last messages are kept.
void ScriptedDriver::reset()
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.rules.clear();
    s.defaultReply = ScriptedReply::none();
    s.unmatchedIsError = false;
    s.bindsValues = false;
    s.returnsWrittenRow = false;
    s.keyFindsOneRow = false;
    s.log.clear();
    s.versions.clear();
    s.keys.clear();
    s.openFailure.reset();
    s.lastParams = ConnectionParams();
    s.opens = 0;
    s.concurrent = 0;
}

void ScriptedDriver::on(const QString &sql, const ScriptedReply &reply, const QString &protocol)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    Rule rule;
    rule.sql = sql.trimmed();
    rule.protocol = protocol;
    rule.reply = reply;
    s.rules.push_back(rule);
}

void ScriptedDriver::onMatch(const QString &pattern, const ScriptedReply &reply,
                             const QString &protocol)
{
    // The dot also matches line breaks, so one pattern can span a statement written over several
    // lines.
    QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption |
                                       QRegularExpression::DotMatchesEverythingOption);
    // Checked before the lock is taken and before anything is stored, so a bad pattern fails where
    // it was registered and leaves the rules as they were.
    if (!re.isValid())
        throw EDatabaseError(
            QStringLiteral("Bad scripted pattern \"%1\": %2").arg(pattern, re.errorString()));
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    Rule rule;
    rule.pattern = re;
    rule.isPattern = true;
    rule.protocol = protocol;
    rule.reply = reply;
    s.rules.push_back(rule);
}

void ScriptedDriver::setDefaultReply(const ScriptedReply &reply)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.defaultReply = reply;
}

void ScriptedDriver::setUnmatchedIsError(bool on)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.unmatchedIsError = on;
}

void ScriptedDriver::setBindsValues(bool on)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.bindsValues = on;
}

void ScriptedDriver::setReturnsWrittenRow(bool on)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.returnsWrittenRow = on;
}

void ScriptedDriver::setKeyFindsOneRow(bool on)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.keyFindsOneRow = on;
}

QStringList ScriptedDriver::statements(const QString &protocol)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    QStringList out;
    for (const ScriptedStatement &entry : std::as_const(s.log))
        if (entry.isStatement && protocolMatches(protocol, entry.protocol))
            out.append(entry.sql);
    return out;
}

QList<ScriptedStatement> ScriptedDriver::log()
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.log;
}

QList<ScriptedStatement> ScriptedDriver::boundStatements()
{
    // Takes no lock of its own, since log() locks and returns a copy; locking here as well would
    // deadlock. Only entries from executeBound are picked, as executeParams fills values and not
    // params.
    QList<ScriptedStatement> bound;
    for (const ScriptedStatement &entry : log())
        if (!entry.params.isEmpty())
            bound.append(entry);
    return bound;
}

void ScriptedDriver::clearLog()
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.log.clear();
}

void ScriptedDriver::setServerVersion(int number, const QString &text, const QString &protocol)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.versions.insert(protocol.toLower(), Version{number, text});
}

void ScriptedDriver::setPrimaryKey(const QString &schema, const QString &table,
                                   const QStringList &columns)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Lower-cased here and in primaryKeyColumns, so table names are compared without regard to
    // case. A repeated call for the same table replaces its columns.
    s.keys.insert(schema.toLower() + u'.' + table.toLower(), columns);
}

void ScriptedDriver::failOpen(const QString &message, int code, const QString &sqlState, int times)
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Stored as an error reply to reuse its fields and its countdown, which open() runs itself
    // since opening does not go through answer. A new call replaces the failure set before.
    s.openFailure = ScriptedReply::error(message, code, sqlState).times(times);
}

void ScriptedDriver::clearOpenFailure()
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.openFailure.reset();
}

ConnectionParams ScriptedDriver::lastOpenParams()
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastParams;
}

int ScriptedDriver::openCount()
{
    Script &s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.opens;
}

int ScriptedDriver::concurrentUseCount()
{
    return script().concurrent.load();
}

// ---- the session ------------------------------------------------------------------------------

namespace
{

// A window onto shared rows. It copies no cells, and its shared pointer keeps the data alive after
// the rule, the reply or the cursor is gone.
class ScriptedResult : public DriverResult
{
public:
    // The rows from `first`, `count` of them (-1: all).
    explicit ScriptedResult(std::shared_ptr<const ScriptedReply::Rows> rows, qint64 first = 0,
                            qint64 count = -1)
        : m_data(std::move(rows)), m_first(first), m_count(count)
    {
    }
    int columnCount() const override { return int(m_data->columns.size()); }
    const ColumnInfo &column(int index) const override { return m_data->columns[index]; }
    qint64 rowCount() const override { return m_count >= 0 ? m_count : TotalRows(*m_data); }
    bool isNull(qint64 row, int column) const override { return !cell(row, column).has_value(); }
    QByteArray value(qint64 row, int column) const override
    {
        return cell(row, column).value_or(QByteArray());
    }
    static qint64 TotalRows(const ScriptedReply::Rows &data)
    {
        return data.generator ? data.generatedRows : qint64(data.rows.size());
    }

private:
    std::optional<QByteArray> cell(qint64 row, int column) const
    {
        // Callers count from the start of the window: row 2 of a batch that begins at 1000 is
        // stored row 1002. Neither the row nor a negative column is checked.
        row += m_first;
        if (m_data->generator)
            return m_data->generator(row, column);
        const auto &cells = m_data->rows[row];
        return column < cells.size() ? cells[column] : std::nullopt;
    }
    std::shared_ptr<const ScriptedReply::Rows> m_data;
    qint64 m_first;
    qint64 m_count;
};

// A scripted result handed out a batch at a time; a reply that fails part way raises its
// error once the rows before it were handed out.
class ScriptedCursor final : public DriverCursor
{
public:
    ScriptedCursor(std::shared_ptr<const ScriptedReply::Rows> rows, qint64 failAfter,
                   EDatabaseError failure, std::vector<ScriptedReply> later = {})
        : m_data(std::move(rows)), m_failure(std::move(failure)), m_later(std::move(later))
    {
        const qint64 total = ScriptedResult::TotalRows(*m_data);
        // A limit at or beyond the end is no failure, since the result is then complete before the
        // error would be due.
        m_failing = failAfter >= 0 && failAfter < total;
        m_end = m_failing ? failAfter : total;
    }
    std::unique_ptr<DriverResult> fetch(int count) override
    {
        if (!m_open)
            return nullptr;
        // Reached when the rows before the failure have been handed out, or on the first fetch if
        // the limit is 0. The cursor is closed before the throw, so a further fetch returns null
        // instead of raising again.
        if (m_next >= m_end && m_failing) {
            m_open = false;
            throw m_failure;
        }
        // A count of zero or less asks for the default batch. 2500 rows then come as 1000, 1000
        // and 500; with a failure after 1500 they come as 1000 and 500, and the third fetch
        // throws. An empty result still gives one batch without rows, which carries the columns.
        const qint64 n = std::min<qint64>(m_end - m_next, count > 0 ? count : BatchRows);
        auto batch = std::make_unique<ScriptedResult>(m_data, m_next, n);
        m_next += n;
        // A failing cursor stays open after its last row. Otherwise the reader would stop there,
        // take the result as complete and never meet the error.
        m_open = m_next < m_end || m_failing;
        return batch;
    }
    bool isOpen() const override { return m_open; }
    std::unique_ptr<DriverCursor> takeNextResult() override;
    bool nextResultMayFollow() const override { return !m_later.empty(); }

private:
    static constexpr qint64 BatchRows = 1000;
    std::shared_ptr<const ScriptedReply::Rows> m_data;
    EDatabaseError m_failure;
    std::vector<ScriptedReply> m_later;
    bool m_failing = false;
    qint64 m_end = 0;
    qint64 m_next = 0;
    bool m_open = true;
};

} // namespace

// Lives outside the unnamed namespace because ScriptedReply and ScriptedDriver name
// Access::ScriptedConnection as a friend. A class of that name inside the unnamed namespace would
// be a different one, without access to their private members.
class ScriptedConnection : public DriverConnection, public KeyedWrite
{
public:
    explicit ScriptedConnection(const QString &protocol) : m_protocol(protocol) {}

    void open(const ConnectionParams &params) override
    {
        Use use(this);
        Script &s = script();
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            // The attempt is logged, counted and its parameters kept before a scripted failure is
            // considered, so failed opens show up in openCount and lastOpenParams too.
            s.log.append({m_protocol, QStringLiteral("<open>"), false});
            ++s.opens;
            s.lastParams = params;
            if (s.openFailure) {
                // Copied first, because the countdown may clear the stored failure before the
                // exception is built from it.
                const ScriptedReply failure = *s.openFailure;
                if (s.openFailure->m_times > 0 && --s.openFailure->m_times == 0)
                    s.openFailure.reset();
                throw EDatabaseError(failure.m_message, failure.m_code, failure.m_sqlState);
            }
        }
        m_autoCommit = params.autoCommit;
        m_open = true;
    }

    void close() override
    {
        Use use(this);
        // The exchange lets only the first close of an open session write to the log. Closing
        // again, or closing after a lost connection, logs nothing.
        if (m_open.exchange(false)) {
            Script &s = script();
            std::lock_guard<std::mutex> lock(s.mutex);
            s.log.append({m_protocol, QStringLiteral("<close>"), false});
        }
    }

    bool isOpen() const override { return m_open; }

    ExecResult execute(const QString &sql) override
    {
        Use use(this);
        checkOpen();
        const ScriptedReply reply = ScriptedDriver::answer(m_protocol, sql, true);
        return deliver(reply);
    }

    std::unique_ptr<DriverCursor> openCursor(const QString &sql, bool hold) override
    {
        // Other kinds go to the base class before the Use guard is taken. The guard counts any
        // nested entry, even from the same thread, so a base call coming back into this session
        // would otherwise be counted as an overlap.
        if (!isKind("oracle") && !isKind("sybase") && !isKind("mssql"))
            return DriverConnection::openCursor(sql, hold);
        Use use(this);
        checkOpen();
        const ScriptedReply reply = ScriptedDriver::answer(m_protocol, sql, true);
        // A reply without rows has nothing to fetch in batches, so deliver handles it and raises
        // its errors here, not at the first fetch.
        if (reply.m_kind != ScriptedReply::Kind::Rows)
            return WholeResultCursor(deliver(reply));
        // deliver is bypassed for rows, so the delay and the messages have to be played here. A
        // failAfter error waits in the cursor, whereas execute raises it at once.
        announce(reply);
        return std::make_unique<ScriptedCursor>(
            reply.m_rows, reply.m_failAfter, EDatabaseError(reply.m_message, reply.m_code),
            reply.m_later ? *reply.m_later : std::vector<ScriptedReply>());
    }

    // The first reply with rows among `later`, as a cursor; an error reply raises.
    static std::unique_ptr<DriverCursor> laterCursor(std::vector<ScriptedReply> later)
    {
        while (!later.empty()) {
            const ScriptedReply next = later.front();
            later.erase(later.begin());
            if (next.m_kind == ScriptedReply::Kind::Error)
                throw EDatabaseError(next.m_message, next.m_code, next.m_sqlState);
            if (next.m_kind == ScriptedReply::Kind::Rows)
                return std::make_unique<ScriptedCursor>(next.m_rows, next.m_failAfter,
                                                        EDatabaseError(next.m_message, next.m_code),
                                                        std::move(later));
        }
        return nullptr;
    }

    ExecResult executeBound(const QString &sql, const QList<BoundBlob> &params) override
    {
        Use use(this);
        checkOpen();
        const ScriptedReply reply = ScriptedDriver::answer(m_protocol, sql, true, params);
        return deliver(reply);
    }

    QString parameterMarker(int) const override
    {
        Script &s = script();
        std::lock_guard<std::mutex> lock(s.mutex);
        return s.bindsValues ? QStringLiteral("?") : QString();
    }

    ExecResult executeParams(const QString &sql, const std::vector<BoundValue> &params) override
    {
        // With binding off the base class handles the call, again before the Use guard for the
        // same reason as in openCursor. The marker lookup locks the script mutex and releases it
        // before answer needs it.
        if (parameterMarker(1).isEmpty())
            return DriverConnection::executeParams(sql, params);
        Use use(this);
        checkOpen();
        const ScriptedReply reply = ScriptedDriver::answer(
            m_protocol, sql, true, {}, QList<BoundValue>(params.begin(), params.end()));
        return deliver(reply);
    }

    void setAutoCommit(bool on) override { m_autoCommit = on; }
    // Accepted and ignored; unlike the transaction calls below it leaves no entry in the log.
    void setIsolationLevel(TransactIsolationLevel) override {}
    void startTransaction() override { sessionCall(QStringLiteral("<start transaction>")); }
    void commit() override { sessionCall(QStringLiteral("<commit>")); }
    void rollback() override { sessionCall(QStringLiteral("<rollback>")); }

    int serverVersion() const override { return version().number; }
    QString serverVersionText() const override { return version().text; }

    QString quoteIdentifier(const QString &name) const override
    {
        return QuoteWith(name, QLatin1Char('"'));
    }

    QString stringLiteral(const QString &text) const override
    {
        return QuoteWith(text, QLatin1Char('\''));
    }

    QString binaryLiteral(const QByteArray &bytes) const override
    {
        // The bytes 1A FF give HEXTORAW('1AFF') for Oracle, 0x1AFF for the two T-SQL kinds and
        // X'1AFF' for the others.
        const QString hex = QString::fromLatin1(bytes.toHex().toUpper());
        if (isKind("oracle"))
            return QStringLiteral("HEXTORAW('%1')").arg(hex);
        if (isKind("mssql") || isKind("sybase"))
            return QStringLiteral("0x") + hex;
        return QStringLiteral("X'%1'").arg(hex);
    }

    // The editable query's statements as the kind's own driver spells them.
    QString savepointSql(const QString &name) const override
    {
        return isTds() ? QStringLiteral("SAVE TRANSACTION ") + name
                       : DriverConnection::savepointSql(name);
    }
    QString rollbackToSavepointSql(const QString &name) const override
    {
        return isTds() ? QStringLiteral("ROLLBACK TRANSACTION ") + name
                       : DriverConnection::rollbackToSavepointSql(name);
    }
    QString releaseSavepointSql(const QString &name) const override
    {
        // An empty text stands for no statement: Oracle and Transact-SQL have no command to
        // release a savepoint.
        return isTds() || isKind("oracle") ? QString()
                                           : DriverConnection::releaseSavepointSql(name);
    }
    QString defaultValuesClause() const override
    {
        return isMySQL() ? QStringLiteral(" () VALUES ()")
                         : DriverConnection::defaultValuesClause();
    }
    bool updateReturnsRow() const override { return !isMySQL(); }
    bool returnsWrittenRow(const QString &, const QString &) override
    {
        Script &s = script();
        std::lock_guard<std::mutex> lock(s.mutex);
        return s.returnsWrittenRow;
    }
    bool keyFindsOneRow(const QString &, const QString &) override
    {
        Script &s = script();
        std::lock_guard<std::mutex> lock(s.mutex);
        return s.keyFindsOneRow;
    }
    // MariaDB's: its driver joins an UPDATE and the read of its row where it returns rows.
    JoinedRead updateThenRead() const override
    {
        if (!isMySQL())
            return {};
        return {QStringLiteral("BEGIN NOT ATOMIC "), QStringLiteral("; SELECT ROW_COUNT(); "),
                QStringLiteral("; END")};
    }
    bool isSyntaxError(const EDatabaseError &Error) const override
    {
        return isMySQL() && Error.ErrorCode == 1064;
    }
    bool namesInsertedRow(bool NumberedColumn, bool RowKey) const override
    {
        return (isMySQL() && NumberedColumn) || (isKind("sqlite") && RowKey);
    }
    bool failureAbortsTransaction() const override { return isKind("postgresql"); }

    DoubleSyntax doubleSyntax() const override
    {
        return isKind("sqlite")     ? DoubleSyntax::SQLite
               : isKind("firebird") ? DoubleSyntax::Firebird
                                    : DoubleSyntax::Exact;
    }

    FloatPrecision floatPrecision(const ColumnInfo &column) const override
    {
        const QString type = column.nativeType.toLower();
        // Matched by prefix, since the native type may carry a size, as in "float(7,3)". The kinds
        // below compare the whole name.
        if (isKind("mysql") || isKind("mariadb"))
            return type.startsWith(u"float") ? FloatPrecision::Shown : FloatPrecision::Double;
        const bool single = isKind("postgresql") ? type == u"float4" || type == u"real"
                            : isKind("firebird") ? type == u"float"
                            : isKind("oracle")
                                ? type == u"binary_float"
                                : (isKind("mssql") || isKind("sybase")) && type == u"real";
        return single ? FloatPrecision::Single : FloatPrecision::Double;
    }

    QString singleTypeName() const override
    {
        return isKind("firebird") ? QStringLiteral("FLOAT")
               : isKind("oracle") ? QStringLiteral("BINARY_FLOAT")
                                  : QStringLiteral("REAL");
    }

    QString valueLiteral(TFieldType type, const QByteArray &value) const override
    {
        const bool named = isKind("oracle") || isKind("mssql") || isKind("sybase");
        // These kinds get a number for a boolean. The value is trimmed and lower-cased first, so "
        // T" gives 1; whatever is not "1", "t" or "true" gives 0, the empty value included.
        if (type == ftBoolean && named) {
            const QByteArray v = value.trimmed().toLower();
            return v == "1" || v == "t" || v == "true" ? QStringLiteral("1") : QStringLiteral("0");
        }
        if (isKind("oracle")) {
            const QString text = QString::fromUtf8(value);
            // A DATE literal takes no time of day, so only the first ten characters are used:
            // "2024-01-31 08:30:00" becomes DATE '2024-01-31'. This relies on the value starting
            // with a yyyy-mm-dd date.
            if (type == ftDate)
                return QStringLiteral("DATE ") + stringLiteral(text.left(10));
            if (type == ftDateTime || type == ftTimeStamp)
                return QStringLiteral("TIMESTAMP ") + stringLiteral(text);
        }
        return DriverConnection::valueLiteral(type, value);
    }

    QStringList primaryKeyColumns(const QString &schema, const QString &table) override
    {
        Use use(this);
        checkOpen();
        Script &s = script();
        std::lock_guard<std::mutex> lock(s.mutex);
        // The exact schema wins over an entry made without one. For SCOTT and Emp the key
        // "scott.emp" is tried first, then ".emp"; if neither exists the list is empty.
        const QString exact = schema.toLower() + u'.' + table.toLower();
        if (s.keys.contains(exact))
            return s.keys.value(exact);
        return s.keys.value(u'.' + table.toLower());
    }

    QString lastMessages() const override
    {
        std::lock_guard<std::mutex> lock(m_messagesMutex);
        return m_lastMessages;
    }

private:
    // Counts overlapping use of this session; the connection's lock must make it impossible.
    struct Use {
        explicit Use(ScriptedConnection *c) : connection(c)
        {
            // Only counts and does not block: the call that finds the session occupied raises the
            // counter and carries on. The destructor undoes the entry when a call throws as well,
            // so a scripted error does not leave the session marked as in use.
            if (connection->m_inUse.fetch_add(1) != 0)
                ++script().concurrent;
        }
        ~Use() { connection->m_inUse.fetch_sub(1); }
        ScriptedConnection *connection;
    };

    // A case-sensitive substring test, which works because CreateScriptedDriver lower-cases the
    // protocol: "scripted-mssql" contains "mssql".
    bool isKind(const char *kind) const { return m_protocol.contains(QLatin1String(kind)); }
    bool isMySQL() const { return isKind("mysql") || isKind("mariadb"); }
    bool isTds() const { return isKind("mssql") || isKind("sybase"); }

    void checkOpen() const
    {
        if (!m_open)
            throw EDatabaseError(QStringLiteral("Not connected to the database"));
    }

    Version version() const
    {
        Script &s = script();
        std::lock_guard<std::mutex> lock(s.mutex);
        // An entry for this protocol comes before the general one under the empty key. Without
        // either, the number is 0 and the text empty.
        if (s.versions.contains(m_protocol))
            return s.versions.value(m_protocol);
        return s.versions.value(QString());
    }

    // The result is dropped, so a reply matters here only through its delay, its messages or the
    // error it raises. on("<commit>", error(...)) thus makes commit() throw.
    void sessionCall(const QString &name)
    {
        Use use(this);
        checkOpen();
        deliver(ScriptedDriver::answer(m_protocol, name, false));
    }

    void announce(const ScriptedReply &reply)
    {
        // Sleeps before taking the messages lock, so lastMessages() can be called from another
        // thread during the delay and still gives the previous text.
        if (reply.m_delay > 0)
            QThread::msleep(ulong(reply.m_delay));
        std::lock_guard<std::mutex> lock(m_messagesMutex);
        // Replaced on each answer, so a reply without messages clears those of the statement
        // before.
        m_lastMessages = reply.m_messages;
    }

    ExecResult deliver(const ScriptedReply &reply)
    {
        announce(reply);
        ExecResult result;
        switch (reply.m_kind) {
        case ScriptedReply::Kind::None:
            result.rowsAffected = 0;
            break;
        case ScriptedReply::Kind::Affected:
            result.rowsAffected = reply.m_affected;
            break;
        case ScriptedReply::Kind::Rows:
            // A whole read cannot give part of a result, so a failure that a cursor would meet
            // midway is raised before any row is returned.
            if (reply.m_failAfter >= 0 &&
                reply.m_failAfter < ScriptedResult::TotalRows(*reply.m_rows))
                throw EDatabaseError(reply.m_message, reply.m_code);
            result.rows = std::make_unique<ScriptedResult>(reply.m_rows);
            result.rowsAffected = reply.m_affected;
            for (const ScriptedReply &next :
                 reply.m_later ? *reply.m_later : std::vector<ScriptedReply>()) {
                // One failing later result fails the entire call, and the rows collected so far
                // are discarded with it.
                if (next.m_kind == ScriptedReply::Kind::Error ||
                    (next.m_kind == ScriptedReply::Kind::Rows && next.m_failAfter >= 0 &&
                     next.m_failAfter < ScriptedResult::TotalRows(*next.m_rows)))
                    throw EDatabaseError(next.m_message, next.m_code, next.m_sqlState);
                if (next.m_kind == ScriptedReply::Kind::Rows)
                    result.moreRows.push_back(std::make_unique<ScriptedResult>(next.m_rows));
            }
            break;
        case ScriptedReply::Kind::Error:
            throw EDatabaseError(reply.m_message, reply.m_code, reply.m_sqlState);
        case ScriptedReply::Kind::ConnectionLost: {
            // Closed before the throw, so a caller that catches the error already sees isOpen() as
            // false, and further statements fail in checkOpen until open() is called again.
            m_open = false;
            EDatabaseError error(reply.m_message);
            error.ConnectionLost = true;
            error.NotRun = reply.m_notRun;
            throw error;
        }
        }
        return result;
    }

    const QString m_protocol;
    // Atomic because isOpen() reads it without a lock or the Use guard, possibly while another
    // thread is inside the session.
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_autoCommit{true};
    std::atomic<int> m_inUse{0};
    mutable std::mutex m_messagesMutex;
    QString m_lastMessages;
};

namespace
{
// Defined down here because it needs the complete ScriptedConnection. The list is moved out first,
// so if an error reply throws, nextResultMayFollow() is false afterwards and the same error is not
// met twice.
std::unique_ptr<DriverCursor> ScriptedCursor::takeNextResult()
{
    return ScriptedConnection::laterCursor(std::exchange(m_later, {}));
}
} // namespace

std::unique_ptr<DriverConnection> CreateScriptedDriver(const QString &protocol)
{
    // Normalised once here; isKind and the version lookup depend on the lower-case form.
    return std::make_unique<ScriptedConnection>(protocol.trimmed().toLower());
}

} // namespace Access
