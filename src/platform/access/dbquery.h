#pragma once

// Queries over a TDBConnection. The SQL goes to the server exactly as written: ":name" and "?"
// are never taken for parameters.

#include "platform/access/boundstatement.h"
#include "platform/access/dbconnection.h"
#include "platform/dataset/dataset.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

// A result set read forward and backward; its rows stay in the driver's result and are read in
// place. Opening a statement that returns no rows gives an open dataset without fields, with
// RowsAffected set.
class TDBReadOnlyQuery : public TDataSet
{
public:
    explicit TDBReadOnlyQuery(TDBConnection *connection = nullptr);
    ~TDBReadOnlyQuery() override;

    TDBConnection *Connection() const { return m_connection; }
    void SetConnection(TDBConnection *connection);

    // The statement as lines, joined with line breaks; change it while the query is closed.
    QStringList &SQL() { return m_sql; }
    const QStringList &SQL() const { return m_sql; }
    void SetSQL(const QString &text);
    QString SQLText() const { return m_sql.join(u'\n'); }

    // Runs the statement without keeping rows.
    void ExecSQL();
    // Of the last open or ExecSQL: rows affected, the row count of a result when the server
    // gives none, -1 when unknown (DDL).
    qint64 RowsAffected() const { return m_rowsAffected; }
    // The statement is the user's own (a query page, a SQL file, a routine run): it runs as the
    // server's own client runs it, and its rows are read as the server sends them under the
    // session's settings (Access::DriverConnection::executeAsWritten). Unset, it is one of the
    // program's reads, whose cells do not depend on what the user set.
    bool UserStatement = false;
    // Rows a page asks for at a time; results are always read whole, so it is only kept.
    int FetchRow = 0;
    // When set, an open's statement runs through it (a page runs it on a worker, so that the
    // window does not wait on the server); the rows are taken on the caller's thread.
    std::function<void(const std::function<void()> &Statement)> StatementRunner;
    // Rows read at open: 0 reads the whole result. Otherwise the rest comes in batches through
    // FetchMoreRows (where the driver reads in batches), and the session is free for other
    // statements between them.
    int BatchRows = 0;
    // With BatchRows: one pass over every row, as an export makes. Each batch releases the rows
    // before it, and this thread keeps the session until the last row is read or the query
    // closes, so no other statement runs inside the cursor's transaction.
    bool Unidirectional = false;
    // With Unidirectional: read through the server's bulk path where it has one and the
    // statement allows it (the same cells, fewer round trips), else through a cursor.
    bool BulkRead = false;
    bool MoreRows() const override { return m_cursor != nullptr; }
    qint64 FetchMoreRows(qint64 count = 0, bool wait = true) override;
    // The worker holds the session while it reads; a query read once (Unidirectional) keeps
    // it on this thread and reads here instead. A read of every row (a count of 0) has the
    // worker read on while the batches join, at most two batches past the last one asked
    // for; the next such call is told of the next of them.
    bool FetchMoreRowsInBackground(qint64 count, TFetchDoneEvent Done) override;
    bool FetchingRows() const override { return m_background != nullptr; }
    // The page whose rows these are: what reads or frees them off the main thread uses the
    // session in its name, so that the main thread is told that page instead of waiting.
    QString BusyCaption;

    bool CanModify() const override { return false; }
    // The server's description of a field's column (null when not open).
    const Access::ColumnInfo *ColumnInfo(int fieldIndex) const;
    // The statement's next result set after the one the last open got (a CALL, several
    // statements in one text, a Sybase or SQL Server batch), for OpenResultCursor; null when
    // none can follow. Taken once. Rows of this query not yet read stay its own: they are read
    // into memory when the next set needs the session. Raises what went wrong on the way.
    std::unique_ptr<Access::DriverCursor> TakeNextResult();
    // Opens on a cursor taken from another query (TakeNextResult), running nothing, and reads
    // it as BatchRows says.
    void OpenResultCursor(std::unique_ptr<Access::DriverCursor> Cursor);
    // Whether TakeNextResult may give a set, told without a round trip: false for a statement
    // known to give one set only.
    bool NextResultMayFollow() const;
    // Told on this query's thread when rows read in batches have run out: the last batch
    // joined (the next set, if any, is then taken at no cost), or reading them failed (Error).
    // Set after the open; opening again (a refresh) clears it.
    std::function<void(std::exception_ptr Error)> OnRowsEnded;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalRefresh() override;
    TDBConnection &connection() const;

private:
    struct TBackgroundFetch;
    void runOpen();
    void openCursor();
    void closeCursor();
    // On the main thread while another thread holds the session: the cursor (and the batch
    // being read) are handed to the connection to release once it is free; true when done so.
    // Otherwise `free` may hold the session already, taken without a wait.
    bool releaseCursorLater(std::unique_lock<std::recursive_mutex> &free);
    // Raises the busy message where joining the batch being read would wait for it on the
    // main thread.
    void checkBackgroundWait() const;
    // The cursor's rows ended: only the statement's next result set is kept from it.
    void retireCursor();
    // Waits for the batch being read in the background and adds its rows (how many). With
    // `readAhead`, a read of every row has the next batch read meanwhile.
    qint64 joinBackground(bool notify, bool readAhead = false);
    // Starts reading a batch of about `rows` on a worker; the rows join on this thread.
    void startBackground(int rows, TFetchDoneEvent Done);
    // Adds a batch read; `ended` when the cursor had no more rows after it.
    qint64 takeBatch(std::unique_ptr<Access::DriverResult> batch, bool ended);
    void rowsEnded(std::exception_ptr error);

    TDBConnection *m_connection = nullptr;
    std::unique_ptr<Access::DriverCursor> m_cursor;
    std::unique_lock<std::recursive_mutex> m_cursorLock;
    QStringList m_sql;
    qint64 m_rowsAffected = -1;
    QList<Access::ColumnInfo> m_columns;
    std::unique_ptr<Access::DriverCursor> m_givenCursor;
    // The next set, taken when this query's rows ran out, or what went wrong taking it.
    std::unique_ptr<Access::DriverCursor> m_nextResult;
    std::exception_ptr m_nextFailure;
    std::shared_ptr<TBackgroundFetch> m_background;
    // Receives the background reader's notice on the thread that started it.
    std::unique_ptr<QObject> m_fetchContext;
};

// An editable query: posted inserts, edits and deletes reach the server at once as INSERT,
// UPDATE and DELETE statements on one table. A row is found by the table's primary key when
// the result holds all its columns, else by KeyFields together with the values the row shows,
// else by all its columns (long values left out; a row that is not unique is refused);
// RowTableField, when set, is part of every condition. A statement the server refuses raises
// and leaves the record as it was (still in edit or insert state).
// Every UPDATE and DELETE reaches exactly one row or changes nothing: it runs where it can be
// undone (a savepoint in the session's transaction, else a transaction of its own) and is
// undone when the server counts more than one row; a table whose changes cannot be undone
// (a MySQL engine without transactions) has the row counted first. One that the server counts
// 0 rows for stands only when the row read back holds the new values; otherwise it is refused
// the same way, a DELETE always. Approximate numbers find the row at their column's precision.
// A transaction the session holds (one open, or auto-commit off as the session tells) is
// joined behind a savepoint and never ended here; one of the change's own that the server
// refuses to commit is rolled back, and the change refused with the server's message.
// A posted row then shows what the server stored: generated keys, defaults and computed
// columns, read back through RETURNING, the row the server named for the INSERT, the row the
// written key finds holding every value written where that key held no row before, or (no key
// typed) the one row holding the written values where none did before, so that it can be
// changed again at once.
// A row the server did not name that way keeps the values typed, and changing it asks for a
// Refresh first. Columns the server computes are read-only.
class TDBQuery : public TDBReadOnlyQuery
{
public:
    explicit TDBQuery(TDBConnection *connection = nullptr) : TDBReadOnlyQuery(connection) {}

    bool CanModify() const override { return !ReadOnly; }
    bool ReadOnly = false;
    // Fields, separated by ';', that identify a row of a table without a primary key in the
    // result ("ctid", "ROWID", "RDB$DB_KEY"); never written.
    QString KeyFields;
    // The field naming the physical table that holds the row, where one statement reaches the
    // rows of several (PostgreSQL partitions and inheritance children: "tableoid"); never
    // written.
    QString RowTableField;
    // The table to write; by default the base table the server names for the columns.
    QString UpdateTable;
    QString UpdateSchema;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalRefresh() override;
    void ApplyInsert(TRecordValues &values, const QVector<bool> &assigned) override;
    void ApplyUpdate(const TRecordValues &oldValues, TRecordValues &newValues,
                     const QVector<bool> &assigned) override;
    void ApplyDelete(const TRecordValues &values) override;

private:
    struct Target {
        bool resolved = false;
        QString table; // quoted, qualified
        QList<int> writable;
        QList<int> key;          // primary key, row key or (allColumns) every column
        QList<int> check;        // besides the key: the row table and a row key's values
        bool primaryKey = false; // key is the table's primary key
        bool allColumns = false; // no key: every column identifies the row
        QList<int> stored;       // the table's fields, read back after a post
        bool returning = false;  // the post reads them back through RETURNING
        bool undoable = true;    // a change of its rows can be rolled back
        int autoIncrement = -1;  // the column the server numbers (MySQL), else -1
        // A row trigger may store an INSERT's row elsewhere and count none (PostgreSQL's
        // RETURN NULL, SQLite's RAISE(IGNORE)). Asked at the first insert: edits and deletes
        // need not know.
        bool insertMayMove = false;
        bool insertMayMoveKnown = false;
    };
    class TUndoPoint;
    const Target &target();
    // The fields a change's WHERE compares: the key and the checks.
    QList<int> rowFields() const { return m_target.key + m_target.check; }
    // The table the result's columns come from (UpdateTable, else the first column's);
    // false when none is known.
    bool baseTable(QString &schema, QString &table) const;
    // Makes the fields of the columns the server computes read-only. The list is looked up
    // once per table and connection (a data page opens the query again for every page) and
    // again when LookUp is set.
    void markGeneratedColumns(bool LookUp);
    // The stored fields' columns joined by ", ".
    QString storedColumns() const;
    // Takes row 0 of Rows (the stored fields in order) into Values.
    void takeStoredRow(const Access::DriverResult &Rows, TRecordValues &Values) const;
    // Reads the row that Condition finds into Values; false (nothing taken) unless it finds
    // exactly one. A failure to read is no error: it never leaves the session's transaction
    // aborted.
    bool readStoredRow(const Access::BoundStatement &Condition, TRecordValues &Values);
    // Runs a read whose failure is no error (false), where it leaves the session's
    // transaction usable.
    bool readSafely(const std::function<void()> &Read);
    // The row an INSERT without RETURNING just made; false when it cannot be told.
    // KnownBefore: rows that held the written values before the INSERT (-1: not counted).
    bool readInsertedRow(TRecordValues &Values, const QList<int> &Written, qint64 KnownBefore);
    // The row the typed key finds, where it held none before, or (no key typed) the one row
    // holding the written values, where none did before; false when it cannot be told.
    bool readUnnamedRow(TRecordValues &Values, const QList<int> &Written, qint64 KnownBefore);
    // A row trigger of the table may store an INSERT's row elsewhere.
    bool insertMayMove(const QString &Schema, const QString &Table);
    // The rows the session has written so far, where the server tells (else -1); with a
    // Condition, also the rows it finds, in the same read (Count: -1 where not read).
    qint64 writesSoFar(const Access::BoundStatement &Condition = {}, qint64 *Count = nullptr);
    // An INSERT counted 0 rows where a trigger may have moved its row: refused when nothing
    // was stored, else the row is taken or the post told that it went elsewhere.
    void takeMovedRow(TRecordValues &Values, const QList<int> &Written,
                      const Access::BoundStatement &Found, qint64 Before, qint64 WritesBefore,
                      TUndoPoint *Undo);
    // The written fields whose values compare exactly in a condition.
    QList<int> writtenFields(const TRecordValues &Values, const QVector<bool> &Assigned) const;
    // Raises when the row is one whose stored form the server did not tell.
    void checkConfirmed(const TRecordValues &Values) const;
    // The field's column as the table names it, and quoted.
    QString baseName(int field) const;
    QString columnName(int field) const;
    // The field's column is one of the table's (or is not told to be another's).
    bool belongs(int field, const QString &schema, const QString &table) const;
    // The field's values compare exactly in a condition (no long values, no types without an
    // equality the literal reaches).
    bool comparable(int field) const;
    QString literal(int field, const TCell &cell) const;
    // Appends the cell's value: bound where the driver binds values, else as its literal.
    void appendValue(Access::BoundStatement &Sql, int field, const TCell &cell) const;
    // Runs a statement, its values bound.
    Access::ExecResult run(const Access::BoundStatement &Statement);
    // How the field's column keeps floating-point values, as the driver tells.
    Access::FloatPrecision floatPrecision(int field) const;
    // The type of the value's own storage class, where the result keeps one per value and the
    // cell is the current row's value as read; else ftUnknown.
    TFieldType storedType(int field, const TCell &cell) const;
    // The fields equal to their values (IS NULL for a NULL), joined with AND.
    Access::BoundStatement whereClause(const TRecordValues &values, const QList<int> &fields) const;
    qint64 countRows(const Access::BoundStatement &where);
    void checkUnique(const Access::BoundStatement &where);
    void confirmUpdate(const TRecordValues &oldValues, const TRecordValues &newValues,
                       const QList<int> &changed);
    void confirmDelete(const TRecordValues &values);

    Target m_target;
    struct Generated {
        const TDBConnection *connection = nullptr;
        QString schema;
        QString table;
        QStringList columns;
    };
    Generated m_generated;
    // Rows posted here whose stored form the server did not tell, as shown.
    QList<TRecordValues> m_unconfirmed;
};
