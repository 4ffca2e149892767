#pragma once

// One libpq session shared by a connection and the results it made: results ask it for
// base-table names only when a caller wants column details, after the statement is done.

#include "platform/access/driver.h"
#include "platform/access/postgresql/postgresqlapi.h"
#include "platform/access/rowblocks.h"

#include <QHash>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Access::PostgreSQL
{

// Client encoding: UTF8 passes through; anything else is converted to and from UTF-8.
class TextCodec
{
public:
    // Raises EDatabaseError for an encoding this system cannot convert.
    void setServerName(const QString &pgEncoding);
    const QByteArray &serverName() const { return m_serverName; }
    bool isUtf8() const { return m_codecName.isEmpty(); }
    QByteArray encode(const QString &text) const;
    QString decode(const char *data, qsizetype size) const;
    QByteArray toUtf8(const char *data, qsizetype size) const;

private:
    QByteArray m_serverName = "UTF8";
    QByteArray m_codecName; // empty for UTF-8 and SQL_ASCII
};

struct ColumnSource {
    Oid table = 0;
    int column = 0; // attribute number, 0 when not a table column
    Oid type = 0;
    bool knownType = true;
};

// What the catalogue says of one base column.
struct BaseColumn {
    QString name;
    bool notNull = false;
    bool autoIncrement = false;
    bool generated = false;
};

struct BaseTable {
    QString schema;
    QString name;
    QHash<int, BaseColumn> columns;
};

// A PGresult freed when it goes out of scope.
class ResultHolder
{
public:
    ResultHolder(const Api &api, PGresult *res) : m_api(&api), m_res(res) {}
    ResultHolder(const ResultHolder &) = delete;
    ResultHolder &operator=(const ResultHolder &) = delete;
    ResultHolder &operator=(ResultHolder &&other) noexcept
    {
        std::swap(m_res, other.m_res);
        return *this;
    }
    ~ResultHolder()
    {
        if (m_res)
            m_api->clear(m_res);
    }
    PGresult *get() const { return m_res; }
    PGresult *release() { return std::exchange(m_res, nullptr); }

private:
    const Api *m_api = nullptr;
    PGresult *m_res = nullptr;
};

// A cursor whose FETCH was sent ahead and not read yet.
class PendingFetch
{
public:
    // Reads the FETCH's result (or its error) into the cursor; never raises.
    virtual void takePending() = 0;

protected:
    ~PendingFetch() = default;
};

// A held cursor's own transaction, left open after its first batch: its COMMIT makes the
// server compute and keep every row left, so it waits until the session is wanted.
class DeferredCommit
{
public:
    // Ends the transaction (ROLLBACK only when it failed); never raises. The error, if any,
    // is returned and kept for the cursor's next fetch.
    virtual std::exception_ptr commitDeferred() = 0;

protected:
    ~DeferredCommit() = default;
};

// Values for a statement's $n markers. None: the text runs as a simple query, which may hold
// several statements; with values it must be one.
struct StatementParams {
    struct Value {
        QByteArray bytes;
        bool null = false;
        bool binary = false;
        Oid type = 0; // 0: the server takes the type the marker's place asks for
    };
    std::vector<Value> values;
    bool empty() const { return values.empty(); }
};

// Floats printed exactly for the rest of the transaction (3: servers before 12 print 17 digits).
inline constexpr const char *ExactFloats = "SET LOCAL extra_float_digits = 3";

class Session
{
public:
    Session(const Api &api, PGconn *conn) : api(api), conn(conn) {}
    ~Session();

    const Api &api;
    // Serializes every use of `conn`: a connection's thread and a result asking for names.
    std::mutex lock;
    PGconn *conn = nullptr;
    TextCodec codec;
    int serverVersion = 0; // major * 1000000 + minor * 1000 + release
    QString serverVersionText;
    bool oidAsBlob = false;
    // Read without `lock` by isOpen() and the literal helpers.
    std::atomic<bool> standardStrings{true};
    std::atomic<bool> lostFlag{false};
    // PQcancel's handle, used from other threads without `lock` (under `cancelLock`).
    std::mutex cancelLock;
    PGcancel *cancelHandle = nullptr;
    // Memory of the session's results, kept for the next ones until the session ends.
    const std::shared_ptr<RowBlockPool> blocks = std::make_shared<RowBlockPool>();

    // All below: hold `lock`.
    void finish();
    // Raises the error that stops use: not open, or the connection already lost. Settles a
    // FETCH sent ahead and a cursor's transaction (but `keep`'s), so the session is idle for
    // what comes next.
    void ensureUsable(const DeferredCommit *keep = nullptr);
    // Reads a FETCH sent ahead into its cursor and ends a cursor's transaction left open (but
    // `keep`'s); never raises. run() and runParams() do it too.
    void settle(const DeferredCommit *keep = nullptr);
    // Ends a cursor's transaction left open; raises what went wrong there.
    void settleDeferred();
    PendingFetch *pending = nullptr;
    DeferredCommit *deferred = nullptr;
    // Raises the error `res` (may be null) reports; marks the session lost when libpq says so.
    [[noreturn]] void raise(PGresult *res);
    // Runs one of the driver's own statements and raises its error; returns the result.
    PGresult *run(const QByteArray &sql, const StatementParams *params = nullptr);
    // Sends a statement to be read with getResult; false when libpq could not send it.
    bool send(const QByteArray &sql, const StatementParams *params);
    PGresult *runParams(const char *sql, const QList<QByteArray> &params);
    // A read of the catalogue or settings, which changes nothing: it may run inside a
    // cursor's transaction left open, so that the cursor's first rows come at once.
    PGresult *runLookup(const char *sql, const QList<QByteArray> &params = {});
    // Called with each statement's command status.
    void noteStatus(const char *commandStatus);
    // Takes settings the server reports after a statement (standard_conforming_strings).
    void noteParameters();
    // Decimals of the money type under the session's lc_monetary.
    int moneyFractionDigits();
    // The session's extra_float_digits when floats are printed with fewer digits than they
    // hold (the user lowered it), as a checked number; empty when they are printed exactly.
    QByteArray inexactFloatDigits();
    // Whether the rows of a statement of the program's could print floats when it last ran
    // (from their description), so that extra_float_digits is asked only where they may;
    // empty for a statement not seen since the session last changed a table's definition.
    std::optional<bool> printedFloats(const QByteArray &sql) const;
    void notePrintedFloats(const QByteArray &sql, bool floats);
    // The SET LOCALs that make the rest of a transaction print dates in ISO and intervals in
    // the postgres style, keeping the user's field order; empty while the user's styles are
    // those (the server reports both, so this costs no round trip).
    QByteArray readingStyles() const;
    // The SET LOCALs that give the user's styles back after readingStyles (same condition).
    QByteArray userStyles() const;
    // The session's DateStyle and IntervalStyle as the server reports them, each empty where
    // it prints the forms every style reads back (ISO dates, postgres intervals).
    std::pair<QString, QString> printingStyles() const;
    bool lost() const { return m_lost.has_value(); }
    // Reads what the server sent while the session was idle: a session it ended is marked
    // lost. False when lost; true while a FETCH sent ahead is pending.
    bool probe();

    // Fills base-table names, nullability and type names of unknown types when the session is
    // idle and open; otherwise leaves them empty. Takes `lock` itself.
    void describe(const QList<ColumnSource> &sources, QList<ColumnInfo> &columns);

private:
    void loadTables(const QList<Oid> &oids);
    void loadTypes(const QList<Oid> &oids);

    std::optional<EDatabaseError> m_lost;
    QHash<Oid, BaseTable> m_tables;
    QHash<Oid, QString> m_typeNames;
    QHash<QByteArray, bool> m_printedFloats;
};

// libpq's text of an error without the trailing line break.
QString TrimmedMessage(const char *text, const TextCodec &codec);

} // namespace Access::PostgreSQL
