#pragma once

// The narrow interface every client-library driver implements. A driver knows how to open a
// session and run a statement; datasets, editable queries and scripts are built above it.
//
// Cells travel as bytes in one canonical form, whatever the server:
//   NULL                -> isNull() true, value() empty
//   text kinds          -> UTF-8
//   integers, numerics  -> decimal text with '.' and no grouping ("-12.50")
//   floats              -> shortest round-trip decimal text ("1.5", "1e+300", "nan", "inf")
//   boolean             -> "1" or "0"
//   date                -> "YYYY-MM-DD"
//   time                -> "HH:MM:SS" with ".ffffff" when fractional
//   date-time/timestamp -> "YYYY-MM-DD HH:MM:SS" with ".ffffff" when fractional, with the
//                          server's zone suffix ("+02", "+05:30") for zone-aware types
//   binary              -> the raw bytes
//   GUID                -> "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" is not required: the server's
//   text

#include "platform/access/doubleliteral.h"
#include "platform/access/fieldtype.h"
#include "platform/exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class EDatabaseError;

namespace Access
{

struct ColumnInfo {
    QString name;       // label as the server reports it
    QString tableName;  // base table when the server tells it, else empty
    QString schemaName; // base table's schema or database when known
    QString baseColumn; // base column name when known
    TFieldType type = ftUnknown;
    int size = 0;      // characters for text, bytes for binary, 0 when unbounded
    int precision = 0; // numeric precision
    int scale = 0;     // numeric scale
    bool nullable = true;
    bool readOnly = false;
    bool autoIncrement = false;
    QString nativeType; // server type name ("int4", "VARCHAR", "BLOB SUB_TYPE 1")
    int nativeTypeId = 0;
    // Values shown in the session's zone (MySQL TIMESTAMP): the zone in effect when they were
    // read, as the session names it ("+05:30", "SYSTEM"); empty when the driver cannot tell.
    QString timeZone;
    // Texts printed under the session's own styles (a user's statement on PostgreSQL): the
    // DateStyle and IntervalStyle in effect when they were read, as the server names them
    // ("SQL, DMY", "sql_standard"); empty where the values are in the forms every style reads
    // back (ISO dates, postgres intervals).
    QString dateStyle;
    QString intervalStyle;
};

// How a floating-point column keeps its values, which decides how a condition finds them.
enum class FloatPrecision {
    Double, // a double, shown as the shortest text that reads back to it
    Single, // a single-precision value, shown as the single's shortest text
    Shown   // shown with fewer digits than it holds (MySQL's FLOAT): the values that show so
};

// Room for a cell that a result writes out at each read (a packed number or date).
struct CellScratch {
    char bytes[256];
    QByteArray held; // a longer one
};

// A whole result held by the driver; rows are read in any order after execute() returned,
// without touching the session again.
class DriverResult
{
public:
    virtual ~DriverResult() = default;
    virtual int columnCount() const = 0;
    virtual const ColumnInfo &column(int index) const = 0;
    virtual qint64 rowCount() const = 0;
    virtual bool isNull(qint64 row, int column) const = 0;
    // May share memory with the result (QByteArray::fromRawData): valid while the result lives.
    virtual QByteArray value(qint64 row, int column) const = 0;
    // A cell for a reader that takes its bytes at once (a field's text), without a copy: false
    // for NULL, else `bytes` as value() gives them, pointing into the result or into `scratch`
    // (valid until the next read with it).
    virtual bool readCell(qint64 row, int column, CellScratch &scratch, QByteArrayView &bytes) const
    {
        if (isNull(row, column))
            return false;
        scratch.held = value(row, column);
        bytes = scratch.held;
        return true;
    }
    // The memory the rows take, about; -1 when the result cannot tell.
    virtual qint64 memoryBytes() const { return -1; }
    // The value's own storage class (SQLite's SQLITE_INTEGER ...), where the rows keep one per
    // value; 0 where they keep none.
    virtual int storageClass(qint64, int) const { return 0; }
    virtual bool keepsStorageClasses() const { return false; }
};

// The field type of a value's own storage class as a result keeps it (storageClass):
// ftLargeint, ftFloat, ftMemo, ftBlob; ftUnknown for none.
TFieldType StorageClassType(int StorageClass);

// A query's result read forward in batches, so that work over every row keeps only a batch.
// Holds the session between batches where the server needs it (a transaction of its own).
class DriverCursor
{
public:
    virtual ~DriverCursor() = default;
    // The next rows, at most `count` (0: as many as fit a few megabytes); the columns also
    // when no rows are left. Null once closed, or for a statement without a result set.
    virtual std::unique_ptr<DriverResult> fetch(int count) = 0;
    // False once the last row was read.
    virtual bool isOpen() const = 0;
    // Of a statement without a result set: the rows it affected, -1 when unknown.
    virtual qint64 rowsAffected() const { return -1; }
    // The statement's next result set (several statements in one text, a CALL, a Sybase or SQL
    // Server batch), as a cursor of its own, read in batches as this one; taken once, after
    // the first fetch. Null when none can follow; a cursor that finds no set gives no rows
    // (its rowsAffected counts what the statements after the last set changed). Where the
    // session holds the results in turn, the rows this cursor has not handed out are read into
    // memory first (here, or at the next cursor's first fetch), and it still hands them out.
    // What went wrong on the way to the next set is raised here or by that first fetch.
    virtual std::unique_ptr<DriverCursor> takeNextResult() { return nullptr; }
    // Whether takeNextResult may still give a set, told without a round trip: false for a
    // statement known to give one set only.
    virtual bool nextResultMayFollow() const { return false; }
};

struct ExecResult;
// A whole result handed out as one batch (drivers' fallback for statements they do not stream).
std::unique_ptr<DriverCursor> WholeResultCursor(ExecResult result);

// What a cursor keeps once its session was wanted for something else: the rows it had not
// handed out (read into memory), or the error that ended them.
struct SettledRows {
    std::unique_ptr<DriverResult> rows;
    std::exception_ptr failure;
    // The next fetch of a cursor that no longer reads from its session: the rows once, then
    // the error if there is one; `open` becomes false with the last of them.
    std::unique_ptr<DriverResult> take(bool &open);
};

// Rows a cursor hands out when asked for "as many as fit": about this many bytes a batch.
constexpr size_t CursorBatchBytes = size_t(4) << 20;

enum class TransactIsolationLevel {
    None,
    ReadUncommitted,
    ReadCommitted,
    RepeatableRead,
    Serializable
};
// The level as SQL writes it ("READ COMMITTED"); null for None.
const char *IsolationLevelSQL(TransactIsolationLevel level);

struct ConnectionParams {
    QString protocol;
    QString host;
    int port = 0;
    QString database;
    QString catalog;
    QString user;
    QString password;
    QString libraryLocation; // replaces the default client library when not empty
    QString clientCodepage;
    QMap<QString, QString> properties; // driver options, name=value
    bool autoCommit = true;
    TransactIsolationLevel isolation = TransactIsolationLevel::None;

    QString property(const QString &name) const { return properties.value(name); }
    bool boolProperty(const QString &name) const; // "-1", "1", "true", "yes", "on" are true
};

// A binary value bound to the marker ":Name" of a statement (a file loaded into a BLOB).
struct BoundBlob {
    QString name;
    QByteArray bytes;
    bool operator==(const BoundBlob &) const = default;
};

// A value bound to a statement's parameter marker, in the canonical cell form. `type` tells how
// its bytes read, as valueLiteral's does (ftUnknown: SQLite's column without a type, a number
// where the text is one, else text); `single` marks a float of a single-precision column, bound
// as the single the text reads as.
struct BoundValue {
    TFieldType type = ftUnknown;
    QByteArray value;
    bool null = false;
    bool single = false;
    // The session's time zone when the value was read (ColumnInfo::timeZone), for a value
    // shown in that zone: written as the same instant whatever the session's zone is now.
    QString timeZone;
    bool operator==(const BoundValue &) const = default;
};

// The rows of one prepared statement with a marker per column, cell after cell and row after
// row: each cell NULL or bytes, taken as the cell's kind says. Every cell of a column that is
// not NULL has the same kind.
struct BulkRows {
    enum Kind : char {
        Null,
        Text,    // text in the session's character set
        Binary,  // bytes as they are
        Integer, // "-" and at most 18 digits
        Decimal  // "-", digits and at most one "." between digits
    };
    int columns = 0;
    QByteArray data;             // the cells' bytes one after another
    std::vector<qsizetype> ends; // where each cell ends in data
    QByteArray kinds;            // each cell's Kind

    size_t rowCount() const { return columns > 0 ? ends.size() / size_t(columns) : 0; }
    QByteArrayView cell(size_t index) const
    {
        const qsizetype start = index == 0 ? 0 : ends[index - 1];
        return QByteArrayView(data).sliced(start, ends[index] - start);
    }
    void append(Kind kind, QByteArrayView bytes)
    {
        data.append(bytes);
        ends.push_back(data.size());
        kinds += char(kind);
    }
    // Drops the cells after the first `cells`.
    void truncate(size_t cells)
    {
        ends.resize(cells);
        data.truncate(cells == 0 ? 0 : ends.back());
        kinds.truncate(qsizetype(cells));
    }
};

// Outcome of one statement: a result set, or just the rows it affected (-1 when unknown).
struct ExecResult {
    std::unique_ptr<DriverResult> rows;
    qint64 rowsAffected = -1;
    // The result sets after the first, in order (a MySQL CALL gives one per SELECT it runs).
    std::vector<std::unique_ptr<DriverResult>> moreRows;
};

class DriverConnection
{
public:
    virtual ~DriverConnection() = default;
    // Loads the client library when needed and opens the session; raises EDatabaseError.
    virtual void open(const ConnectionParams &params) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Runs one statement exactly as written: no parameter markers are parsed.
    virtual ExecResult execute(const QString &sql) = 0;
    // Runs one statement whose ":name" markers take the given binary values. Drivers that
    // cannot bind values raise EDatabaseError.
    virtual ExecResult executeBound(const QString &sql, const QList<BoundBlob> &params);
    // The marker of a statement's parameter `index` (1-based) as the server reads it ("$1",
    // "?"); empty where the driver does not bind values, whose statements then carry literals.
    virtual QString parameterMarker(int) const { return {}; }
    // Runs one statement whose markers (parameterMarker) take `params` in order: each value
    // reaches the server as the value valueLiteral would write (floatLiteral for `single`),
    // whatever its text holds (quotes, NUL, a double's digits, -0.0). Raises EDatabaseError
    // where parameterMarker is empty.
    virtual ExecResult executeParams(const QString &sql, const std::vector<BoundValue> &params);
    // Runs a statement for reading in batches. With `hold` the session stays free for other
    // statements between batches. Drivers without cursors read the whole result at once and
    // hand it out as one batch.
    virtual std::unique_ptr<DriverCursor> openCursor(const QString &sql, bool hold);
    // A user's own statement (a query page, a SQL file, a routine run), run as execute() and
    // openCursor() run it, but as the server's own client runs it: nothing of the program's is
    // set around it, and its rows are read as the server sends them under the session's
    // settings. Where the program's reads set nothing, these are execute() and openCursor().
    virtual ExecResult executeAsWritten(const QString &sql) { return execute(sql); }
    virtual std::unique_ptr<DriverCursor> openCursorAsWritten(const QString &sql, bool hold)
    {
        return openCursor(sql, hold);
    }
    // Reads every row of a query in one pass through the server's bulk path (PostgreSQL's
    // COPY ... TO STDOUT), handing out the cells a cursor would. Null where the driver has
    // none or it does not apply; the caller then opens a cursor.
    virtual std::unique_ptr<DriverCursor> openBulkReader(const QString &) { return nullptr; }
    // Ends what the session still does for a cursor whose first rows were handed out early
    // (PostgreSQL: the COMMIT that keeps a held cursor's remaining rows), so that the session is
    // free. Raises what went wrong there; the cursor's next fetch raises it too. Any other use
    // of the session does the same first, without raising.
    virtual void settleDeferred() {}

    virtual void setAutoCommit(bool on) = 0;
    virtual void setIsolationLevel(TransactIsolationLevel level) = 0;
    virtual void startTransaction() = 0; // explicit transaction while auto-commit is on
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // A transaction is open on the session: one the driver began, or one a statement began.
    // Drivers that cannot tell answer false.
    virtual bool transactionActive() const { return false; }

    // major * 1000000 + minor * 1000 + release; Firebird from the database's on-disk structure.
    virtual int serverVersion() const = 0;
    virtual QString serverVersionText() const = 0;

    // Quoting and literals the driver's own generated statements use.
    virtual QString quoteIdentifier(const QString &name) const = 0;
    virtual QString binaryLiteral(const QByteArray &bytes) const = 0;
    virtual QString stringLiteral(const QString &text) const = 0;
    // Literal of a non-NULL value given in the canonical cell form, for the statements the
    // editable query generates. The default writes integers and decimals as they are, booleans
    // as TRUE/FALSE, binary through binaryLiteral and everything else through stringLiteral.
    virtual QString valueLiteral(TFieldType type, const QByteArray &value) const;
    // How the server's SQL parser reads a number literal as a double: every double a statement
    // carries (values and conditions) is written so that the parser reads it back exactly.
    virtual DoubleSyntax doubleSyntax() const { return DoubleSyntax::Exact; }
    // How a floating-point column of a result keeps its values.
    virtual FloatPrecision floatPrecision(const ColumnInfo &) const
    {
        return FloatPrecision::Double;
    }
    // The server's single-precision type as a CAST names it.
    virtual QString singleTypeName() const { return QStringLiteral("REAL"); }
    // Literal of a floating-point cell (valueLiteral's for ftFloat), for a single-precision
    // column with Single: the value the server's parser reads back exactly (doubleSyntax).
    QString floatLiteral(const QByteArray &value, bool single) const;

    // Columns of the table's primary key in key order; empty when it has none or the
    // driver cannot tell. Schema may be empty (current schema or database).
    virtual QStringList primaryKeyColumns(const QString &schema, const QString &table);
    // Columns of the table whose values the server computes (generated, COMPUTED BY), which
    // no statement may write; empty when it has none or the columns a result describes say
    // so already (PostgreSQL).
    virtual QStringList generatedColumns(const QString &schema, const QString &table);
    // INSERT and UPDATE of one row of the table take "RETURNING" and a list of its columns,
    // and give the row as the server stored it (MariaDB: INSERT only). Schema may be empty.
    virtual bool returnsWrittenRow(const QString &schema, const QString &table) { return false; }
    // A change of the table's rows can be rolled back (false for a MySQL engine without
    // transactions, or a view over one).
    virtual bool tableRollsBack(const QString &schema, const QString &table) { return true; }
    // Right after an INSERT on this session: a condition that finds the row it made by the key
    // the server generated for it (AutoIncrementColumn, quoted, is the table's numbered column
    // when the INSERT left it to the server; empty when it has none or the INSERT gave it).
    // Empty where the session keeps no such key.
    virtual QString insertedRowCondition(const QString &) const { return {}; }

    // What the editable query's statements need to know of the kind; the defaults are the
    // SQL standard's.
    // Savepoints as the server spells them; an empty release where the server keeps a
    // savepoint until the transaction ends.
    virtual QString savepointSql(const QString &name) const
    {
        return QStringLiteral("SAVEPOINT ") + name;
    }
    virtual QString rollbackToSavepointSql(const QString &name) const
    {
        return QStringLiteral("ROLLBACK TO SAVEPOINT ") + name;
    }
    virtual QString releaseSavepointSql(const QString &name) const
    {
        return QStringLiteral("RELEASE SAVEPOINT ") + name;
    }
    // What follows "INSERT INTO table" for a row of defaults only.
    virtual QString defaultValuesClause() const { return QStringLiteral(" DEFAULT VALUES"); }
    // Auto-commit as the session last told it (SET autocommit in SQL changes it behind the
    // program's setting); empty where the program's setting holds. Never waits on the server.
    virtual std::optional<bool> sessionAutoCommit() const { return std::nullopt; }
    // A failed statement leaves the open transaction aborted (PostgreSQL): a read that may
    // fail runs behind a savepoint there.
    virtual bool failureAbortsTransaction() const { return false; }
    // The error an UPDATE ... RETURNING gets when it reaches more than one row (Firebird),
    // which counts no rows.
    virtual bool reachedManyRows(const EDatabaseError &) const { return false; }
    // An UPDATE takes RETURNING as an INSERT does (MariaDB: the INSERT only).
    virtual bool updateReturnsRow() const { return true; }
    // The row an INSERT made is named by the server (insertedRowCondition): by the table's
    // numbered column (MySQL's AUTO_INCREMENT), or by the row key the page reads (SQLite's row
    // id), whichever the table has.
    virtual bool namesInsertedRow(bool NumberedColumn, bool RowKey) const { return false; }
    // A query that gives a row when a row trigger of the table may store an INSERT's row
    // elsewhere and count none (PostgreSQL's RETURN NULL, SQLite's RAISE(IGNORE)); empty where
    // a trigger cannot drop the row without an error. Schema may be empty.
    virtual QString insertMayMoveQuery(const QString &schema, const QString &table) const
    {
        return {};
    }
    // An expression of the rows the session (its transaction) has written so far, the
    // triggers' too, in any table; empty where the server does not tell.
    virtual QString sessionWritesExpression() const { return {}; }

    // A date and time shown in the session's time zone `from` (ColumnInfo::timeZone), as the
    // same instant shown in the zone `to`; the value as it is where the kind shows none in a
    // session's zone. Raises where the server cannot tell the instant.
    virtual QByteArray inTimeZone(const QByteArray &value, const QString &, const QString &)
    {
        return value;
    }

    // SQLite only; others raise an error.
    virtual void rekey(const QString &password);

    // Loads rows through the server's bulk path (PostgreSQL's COPY ... FROM STDIN): `sql`
    // starts it and `data`, UTF-8 in the statement's format, is sent as it stands. Returns the
    // rows the server took; raises EDatabaseError when it refused the data, which then loaded
    // nothing. Drivers without such a path answer false to canCopyIn and raise.
    virtual bool canCopyIn() const { return false; }
    virtual qint64 copyIn(const QString &sql, const QByteArray &data);

    // Runs `sql`, an INSERT with one "?" per column, once for every row, in one round trip
    // (MariaDB's bulk execute of a prepared statement). Returns the rows inserted; raises
    // EDatabaseError when a row was refused, after which the rows before it may stay in the
    // open transaction. Drivers without such a path answer false to canInsertBulk and raise.
    virtual bool canInsertBulk() const { return false; }
    virtual qint64 insertBulk(const QString &sql, const BulkRows &rows);

    // The server's informational messages (not errors) of the last statement, one per line;
    // Sybase sends its query plans this way. Empty where the driver keeps none.
    virtual QString lastMessages() const { return {}; }

    // Asks the server to end the statement another thread is running on this session; called
    // without that thread's locks and safe beside it. Nothing happens when no statement runs.
    // False where the driver cannot cancel; raises EDatabaseError when the request failed.
    virtual bool cancel() { return false; }
};

// Creates the driver for a protocol text: "postgresql", "mysql", "sqlite", "firebird-1.5",
// "oracle", "sybase", "mssql", and "scripted-<kind>" for the scripted test driver.
// Raises EDatabaseError for an unknown protocol.
std::unique_ptr<DriverConnection> CreateDriverConnection(const QString &protocol);

} // namespace Access

// A failure reported by a server or a client library.
class EDatabaseError : public Exception
{
public:
    EDatabaseError(const QString &message, int errorCode = 0, const QString &statusCode = {})
        : Exception(message), ErrorCode(errorCode), StatusCode(statusCode)
    {
    }
    int ErrorCode;      // the server's numeric code (MySQL errno, Firebird SQLCODE, ...)
    QString StatusCode; // SQLSTATE where the server has one, else empty
    // Firebird keeps its GDS code beside the SQLCODE.
    int SecondaryCode = 0;
    bool ConnectionLost = false;
    // With ConnectionLost: the session was found gone before the failed call's statement was
    // sent, so nothing of it can have run and it may go again on a session opened anew.
    bool NotRun = false;
    // 1-based character position in the statement where the server names one (PostgreSQL).
    int Position = 0;
};
