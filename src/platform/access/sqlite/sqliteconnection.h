#pragma once

#include "platform/access/driver.h"
#include "platform/access/keyedwrite.h"
#include "platform/access/sqlite/sqliteapi.h"

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <mutex>
#include <vector>

namespace Access
{

class SQLiteResult;

// One SQLite session on a database file, through SQLCipher or plain SQLite.
class SQLiteConnection : public DriverConnection, public StatementCount
{
public:
    ~SQLiteConnection() override;

    void open(const ConnectionParams &params) override;
    void close() override;
    bool isOpen() const override;

    ExecResult execute(const QString &sql) override;
    // "?NNN". Each value is bound in the storage class SQLite gives the literal valueLiteral
    // writes for it, holding exactly the value that literal means.
    QString parameterMarker(int index) const override;
    ExecResult executeParams(const QString &sql, const std::vector<BoundValue> &params) override;
    std::unique_ptr<DriverCursor> openCursor(const QString &sql, bool hold) override;
    // Each cell is bound by its own kind, text and blobs byte for byte; SQLite keeps no exact
    // decimals, so a Decimal cell is bound as the double it reads as, and may also be a
    // double's text ("1e+300", "inf", "-inf", "nan").
    bool canInsertBulk() const override { return isOpen(); }
    qint64 insertBulk(const QString &sql, const BulkRows &rows) override;

    void setAutoCommit(bool on) override;
    void setIsolationLevel(TransactIsolationLevel level) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool transactionActive() const override;

    int serverVersion() const override;
    QString serverVersionText() const override;

    QString quoteIdentifier(const QString &name) const override;
    QString binaryLiteral(const QByteArray &bytes) const override;
    QString stringLiteral(const QString &text) const override;
    QString valueLiteral(TFieldType type, const QByteArray &value) const override;
    DoubleSyntax doubleSyntax() const override { return DoubleSyntax::SQLite; }

    QStringList primaryKeyColumns(const QString &schema, const QString &table) override;
    // Generated columns came with 3.31; table_xinfo, which tells them, with 3.26.
    QStringList generatedColumns(const QString &schema, const QString &table) override;
    // No RETURNING before 3.35 (SQLCipher 3.4 is 3.15): a rowid table's row is found by the
    // rowid the INSERT gave it, read under the (quoted) name given: the INTEGER PRIMARY KEY
    // or the name the table leaves free for its row id. None without one (WITHOUT ROWID).
    QString insertedRowCondition(const QString &rowIdColumn) const override
    {
        return rowIdColumn.isEmpty() ? QString()
                                     : rowIdColumn + QStringLiteral(" = last_insert_rowid()");
    }
    bool namesInsertedRow(bool, bool RowKey) const override { return RowKey; }
    // From 3.35 on, of a table that is no virtual one and has no trigger (RETURNING gives the
    // row before the AFTER triggers that may change it).
    bool returnsWrittenRow(const QString &schema, const QString &table) override;
    qint64 statementsRun() const override;
    // Any trigger may RAISE(IGNORE) the row after writing elsewhere.
    QString insertMayMoveQuery(const QString &schema, const QString &table) const override
    {
        return QStringLiteral("SELECT 1 FROM %1sqlite_master WHERE type = 'trigger' AND "
                              "tbl_name = %2 COLLATE NOCASE LIMIT 1")
            .arg(schema.isEmpty() ? QString() : quoteIdentifier(schema) + u'.',
                 stringLiteral(table));
    }
    QString sessionWritesExpression() const override
    {
        return QStringLiteral("total_changes()"); // the triggers' rows too
    }
    void rekey(const QString &password) override;
    bool cancel() override;

private:
    // One prepared statement, finalized when it goes.
    class Statement;
    // A value as a statement takes it: a storage class and what it holds.
    struct Binding;
    class Cursor;

    // A query still being stepped keeps SQLite's implicit transaction open, which holds back
    // the commit of any write in auto-commit mode: before a statement that writes or ends a
    // transaction, open cursors read their remaining rows into memory (or, when the session
    // closes, drop them and say so at their next fetch).
    void settleCursors(bool keep);

    void openSession(const SQLiteApi *api, const QByteArray &key);
    void closeSession() noexcept;
    void requireOpen() const;
    [[noreturn]] void raise() const;

    void run(const QByteArray &sql);
    // Statements with bound values stay prepared for their next run, the most recent few.
    sqlite3_stmt *takePrepared(const QByteArray &text);
    void keepPrepared(const QByteArray &text, sqlite3_stmt *statement);
    void dropPrepared() noexcept;
    std::unique_ptr<SQLiteResult> query(const QByteArray &sql);
    QByteArray queryValue(const QByteArray &sql);
    // Runs each statement of `sql` in turn; with `params`, each one takes them at its markers.
    ExecResult runText(const QString &sql, const std::vector<Binding> *params);
    ExecResult runStatement(Statement &statement, QByteArrayView text);
    void bindCell(sqlite3_stmt *stmt, int index, BulkRows::Kind kind, QByteArrayView bytes);
    void bind(sqlite3_stmt *stmt, int index, const Binding &value);
    std::unique_ptr<SQLiteResult> fetchRows(Statement &statement, int rc);
    // Reads rows from the step result `rc` on into `result`: at most `maxRows` (0: all) and no
    // more once it holds `maxBytes` (0: no limit). Notes each column's first storage class in
    // `storage`; gives the step result after the last row read (SQLITE_ROW: more remain).
    int readRows(sqlite3_stmt *stmt, int rc, SQLiteResult &result, const std::vector<int> &scale,
                 std::vector<int> &storage, qint64 maxRows = 0, size_t maxBytes = 0);
    // Columns without a declared type take the type of their first value.
    static void typeUndeclared(SQLiteResult &result, const std::vector<bool> &declared,
                               const std::vector<int> &storage);
    std::vector<ColumnInfo> describeColumns(sqlite3_stmt *stmt, std::vector<bool> &declared);
    bool inTransaction() const;
    QList<QByteArray> databaseNames();
    void trackAttached(const QByteArray &statementText, const QList<QByteArray> &before);

    void endTransactionForRekey();
    void rekeyByExport(const QByteArray &key);
    void exportTo(const QString &target, const QByteArray &key);
    void reattach(const QList<QPair<QByteArray, QByteArray>> &attached);

    mutable std::mutex m_lock;
    // Guards m_interruptTarget, which cancel() reads without m_lock.
    std::mutex m_cancelLock;
    sqlite3 *m_interruptTarget = nullptr;
    const SQLiteApi *m_api = nullptr;
    sqlite3 *m_db = nullptr;
    QString m_path;
    QByteArray m_key; // empty for a plain file
    QByteArray m_cipherVersion;
    bool m_autoCommit = true;
    bool m_wroteInTransaction = false; // a statement that may write ran in this transaction
    // ATTACH statements that made the aliases now attached, for re-attaching after a re-key
    // that had to reopen the session.
    QList<QPair<QByteArray, QByteArray>> m_attached;
    std::vector<Cursor *> m_cursors;
    std::vector<std::pair<QByteArray, sqlite3_stmt *>> m_prepared; // the newest last
    qint64 m_statementsRun = 0;
};

} // namespace Access
