#pragma once

#include "platform/access/dblib/dblibapi.h"
#include "platform/access/driver.h"

#include <QRecursiveMutex>
#include <atomic>
#include <memory>

namespace Access
{

class RowStore;
class StoredResult;

// A Sybase or SQL Server session through FreeTDS DB-Library.
class DBLibConnection : public DriverConnection
{
public:
    explicit DBLibConnection(bool sqlServer) : m_sqlServer(sqlServer)
    {
        m_diagnostics.stop = &m_stop;
    }
    // A session over the given entry points instead of the client library's (tests give
    // fakes, initialised with DBLibApi::initialise).
    DBLibConnection(bool sqlServer, const DBLibApi &api) : DBLibConnection(sqlServer)
    {
        m_givenApi = &api;
    }
    ~DBLibConnection() override;

    void open(const ConnectionParams &params) override;
    void close() override;
    bool isOpen() const override;
    ExecResult execute(const QString &sql) override;
    // Each result set of the batch is read as its cursor is fetched (takeNextResult gives the next
    // one). The session takes nothing else while results are pending: anything else first
    // reads the rest of the batch into memory (settleReading); a cursor given up part way
    // cancels the rest.
    std::unique_ptr<DriverCursor> openCursor(const QString &sql, bool hold) override;
    // Asks the running call to stop: the library sends the server a cancel while it waits
    // (it asks about once a second), and a fetch checks between rows.
    bool cancel() override;
    // Savepoints are spelled SAVE/ROLLBACK TRANSACTION and kept until the transaction ends.
    QString savepointSql(const QString &name) const override
    {
        return QStringLiteral("SAVE TRANSACTION ") + name;
    }
    QString rollbackToSavepointSql(const QString &name) const override
    {
        return QStringLiteral("ROLLBACK TRANSACTION ") + name;
    }
    QString releaseSavepointSql(const QString &) const override { return {}; }

    void setAutoCommit(bool on) override;
    void setIsolationLevel(TransactIsolationLevel level) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;

    int serverVersion() const override;
    QString serverVersionText() const override;

    QString quoteIdentifier(const QString &name) const override;
    QString binaryLiteral(const QByteArray &bytes) const override;
    QString stringLiteral(const QString &text) const override;
    QString valueLiteral(TFieldType type, const QByteArray &value) const override;
    FloatPrecision floatPrecision(const ColumnInfo &column) const override
    {
        return column.nativeType.compare(QLatin1String("real"), Qt::CaseInsensitive) == 0
                   ? FloatPrecision::Single
                   : FloatPrecision::Double;
    }
    QStringList primaryKeyColumns(const QString &schema, const QString &table) override;
    QString lastMessages() const override;

    // TDS protocol version asked for: 5.0 for Sybase, 7.4 for SQL Server.
    static int tdsVersion(bool sqlServer);
    // The batch is one query alone (a SELECT or WITH, sets joined by UNION, EXCEPT or
    // INTERSECT): it gives one result set and nothing after it. False when unsure.
    static bool loneQuery(const QString &sql);

private:
    struct Reading;
    struct Batch;
    class Cursor;
    class Busy;
    void requireOpen() const;
    ExecResult run(const QString &sql);
    // Sends the batch and moves to its first result set; a batch without one is finished.
    void start(const QString &sql, Batch &batch);
    bool nextResultOf(Reading &reading);
    // Moves to the next result with columns and takes its columns; false at the end.
    bool startSet(Reading &reading);
    // Something went wrong in the batch so far (or it was stopped).
    bool failing(const Reading &reading) const;
    // Reads rows of the set on the wire until `maxRows` or `maxBytes` (0: no limit); true
    // once its rows ended.
    bool readRows(Reading &reading, RowStore &rows, qint64 maxRows, size_t maxBytes);
    // The rows of the set on the wire were all read: moves to the next set. At the end of the
    // batch, or once something went wrong, the batch is finished.
    void nextSet(Batch &batch);
    // Reads past the remaining results, so the session is ready for the next batch, and
    // raises what went wrong in the batch.
    void finish(Reading &reading);
    // The batch no longer holds the session; `cancel` tells the server to stop sending it.
    void endBatch(Batch &batch, bool cancel);
    ExecResult readWhole(Batch &batch);
    // The pending batch is read into memory (`keep`), or cancelled (the session closes).
    void settleBatch(bool keep) noexcept;
    void settleReading();
    [[noreturn]] void fail(const QString &fallback);
    void applyAutoCommit();
    void readServerVersion();

    const bool m_sqlServer;
    const DBLibApi *m_givenApi = nullptr;
    const DBLibApi *m_api = nullptr;
    DBPROCESS *m_proc = nullptr;
    DBLibDiagnostics m_diagnostics;
    bool m_autoCommit = true;
    TransactIsolationLevel m_isolation = TransactIsolationLevel::None;
    int m_version = 0;
    QString m_versionText;
    mutable QRecursiveMutex m_lock;
    std::shared_ptr<Batch> m_batch; // the batch whose results are pending on the session
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_busy{0};
    std::atomic<bool> m_connected{false};
};

} // namespace Access
