#pragma once

// The scripted test driver: protocols "scripted-<kind>" ("scripted-oracle", "scripted-sybase",
// "scripted-mssql", ...). It talks to no server. A test tells it, process-wide, what each
// statement answers and reads back what was run:
//
//     using namespace Access;
//     ScriptedDriver::reset();
//     ScriptedDriver::on("SELECT USER FROM DUAL",
//                        ScriptedReply::rows().column("USER").row({"SCOTT"}));
//     ScriptedDriver::onMatch("^DROP TABLE", ScriptedReply::error("ORA-00942: table or view does "
//                                                                 "not exist", 942, "42000"));
//     ... run the code under test on a TDBConnection with protocol "scripted-oracle" ...
//     QCOMPARE(ScriptedDriver::statements(), QStringList{"SELECT USER FROM DUAL", ...});
//
// Every function is thread-safe. The driver also counts calls that entered one session from
// two threads at once (concurrentUseCount), which the connection's lock must prevent.

#include "platform/access/driver.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Access
{

// One cell as a test writes it; converted to the canonical cell form.
class ScriptedValue
{
public:
    ScriptedValue(std::nullptr_t) {} // NULL
    ScriptedValue(const char *text) : m_value(QByteArray(text)) {}
    ScriptedValue(const QString &text) : m_value(text.toUtf8()) {}
    ScriptedValue(const QByteArray &bytes) : m_value(bytes) {}
    ScriptedValue(int value) : m_value(QByteArray::number(value)) {}
    ScriptedValue(qint64 value) : m_value(QByteArray::number(value)) {}
    ScriptedValue(double value);
    ScriptedValue(bool value) : m_value(value ? QByteArray("1") : QByteArray("0")) {}
    const std::optional<QByteArray> &value() const { return m_value; }

private:
    std::optional<QByteArray> m_value;
};

using ScriptedCellGenerator = std::function<std::optional<QByteArray>(qint64 row, int column)>;

// What a statement answers: rows, a rows-affected count, an error, or a lost connection.
class ScriptedReply
{
public:
    enum class Kind { None, Rows, Affected, Error, ConnectionLost };

    // No result set, rows affected 0: what unmatched statements answer unless told otherwise.
    static ScriptedReply none();
    // A result set; add columns and rows with the builders below.
    static ScriptedReply rows();
    // A result set of text columns with these names.
    static ScriptedReply rows(const QStringList &columnNames);
    static ScriptedReply affected(qint64 count);
    static ScriptedReply error(const QString &message, int code = 0, const QString &sqlState = {});
    // Raises the lost-connection error and closes the session, as a dropped server would.
    static ScriptedReply connectionLost(
        const QString &message = QStringLiteral("The connection to the server was lost"));
    // Of a lost connection: found gone before the statement went out (EDatabaseError::NotRun),
    // as a Firebird call tells it.
    ScriptedReply &beforeRun();

    ScriptedReply &column(const QString &name, TFieldType type = ftString, int size = 0);
    ScriptedReply &column(const ColumnInfo &info);
    // Names the base table (and schema) of every column added so far.
    ScriptedReply &table(const QString &table, const QString &schema = {});
    ScriptedReply &row(std::initializer_list<ScriptedValue> cells);
    ScriptedReply &row(const QList<ScriptedValue> &cells);
    // A large result made on demand instead of stored rows.
    ScriptedReply &generate(qint64 rowCount, ScriptedCellGenerator cells);
    // The rows-affected count given with a result set (default: -1, unknown).
    ScriptedReply &withRowsAffected(qint64 count);
    // Answer this many times, then the rule is dropped (default: always).
    ScriptedReply &times(int count);
    ScriptedReply &once() { return times(1); }
    // Wait this long inside the session before answering (to provoke overlapping use).
    ScriptedReply &delay(int milliseconds);
    // Informational server messages given with the answer (lastMessages()).
    ScriptedReply &messages(const QString &text);
    // Of a rows reply: only the first `rows` rows come; reading on raises this error, as a
    // fetch failing part way does (a whole read fails at once). The Oracle, Sybase and SQL
    // Server kinds hand a result to a cursor in batches, as their drivers do.
    ScriptedReply &failAfter(qint64 rows, const QString &message, int code = 0);
    // Of a rows reply: a later result set of the same statement (a Sybase or SQL Server batch
    // gives several). A cursor reaches it through takeNextResult, a whole read gives it among the
    // later rows; an error reply fails the move to it, a reply without rows is passed over.
    ScriptedReply &then(const ScriptedReply &next);

    Kind kind() const { return m_kind; }

    // The stored result of a rows reply (internal to the driver).
    struct Rows {
        QList<ColumnInfo> columns;
        QList<QList<std::optional<QByteArray>>> rows;
        qint64 generatedRows = -1;
        ScriptedCellGenerator generator;
    };

private:
    friend class ScriptedDriver;
    friend class ScriptedConnection;
    Kind m_kind = Kind::None;
    std::shared_ptr<Rows> m_rows;
    qint64 m_affected = 0;
    QString m_message;
    int m_code = 0;
    QString m_sqlState;
    int m_times = -1;
    bool m_notRun = false;
    int m_delay = 0;
    QString m_messages;
    qint64 m_failAfter = -1;
    std::shared_ptr<std::vector<ScriptedReply>> m_later;
    Rows &rowsData();
};

// One entry of the log: a statement, or a session call written as "<open>", "<close>",
// "<commit>", "<rollback>", "<start transaction>".
struct ScriptedStatement {
    QString protocol;
    QString sql;
    bool isStatement = true;
    // The values bound to the statement's markers (executeBound), in order.
    QList<BoundBlob> params;
    // The values bound to its parameter markers (executeParams), in order.
    QList<BoundValue> values;
};

class ScriptedDriver
{
public:
    // Forgets rules, log, versions, keys, open failures and counters.
    static void reset();

    // The reply to a statement whose text equals `sql` (blanks around both ignored), or that
    // the regular expression finds (case-insensitive); for one protocol or all. The newest
    // matching rule answers. Session calls match their log names: on("<commit>", error(...)).
    static void on(const QString &sql, const ScriptedReply &reply, const QString &protocol = {});
    static void onMatch(const QString &pattern, const ScriptedReply &reply,
                        const QString &protocol = {});
    // The reply of statements no rule matches (default: none()).
    static void setDefaultReply(const ScriptedReply &reply);
    // Makes unmatched statements fail with "No scripted reply for: <sql>".
    static void setUnmatchedIsError(bool on);
    // Makes the driver bind values to "?" markers (parameterMarker, executeParams) as the
    // drivers of the kinds with a server do; off by default, when statements carry literals.
    static void setBindsValues(bool on);
    // Makes INSERT and UPDATE take RETURNING (returnsWrittenRow; a MySQL kind: INSERT only, an
    // UPDATE's row read in the same statement as MariaDB's driver reads it); off by default.
    static void setReturnsWrittenRow(bool on);
    // Makes a table's primary key prove that a change by it reaches one row (keyFindsOneRow),
    // as the drivers of the kinds with a server tell; off by default, when every change keeps
    // its undo point.
    static void setKeyFindsOneRow(bool on);

    // Statements run, in order (of one protocol, or all); the full log with session calls.
    static QStringList statements(const QString &protocol = {});
    static QList<ScriptedStatement> log();
    // The values bound to the statements run so far, in order, each with its statement.
    static QList<ScriptedStatement> boundStatements();
    static void clearLog();

    static void setServerVersion(int number, const QString &text = {},
                                 const QString &protocol = {});
    // Answers primaryKeyColumns; the schema may be empty (any schema).
    static void setPrimaryKey(const QString &schema, const QString &table,
                              const QStringList &columns);
    // The next `times` opens (-1: every open) fail with this error.
    static void failOpen(const QString &message, int code = 0, const QString &sqlState = {},
                         int times = -1);
    static void clearOpenFailure();
    static ConnectionParams lastOpenParams();
    static int openCount();
    // Calls that found their session already in use by another thread.
    static int concurrentUseCount();

private:
    friend class ScriptedConnection;
    static ScriptedReply answer(const QString &protocol, const QString &sql, bool isStatement,
                                const QList<BoundBlob> &params = {},
                                const QList<BoundValue> &values = {});
};

std::unique_ptr<DriverConnection> CreateScriptedDriver(const QString &protocol);

} // namespace Access
