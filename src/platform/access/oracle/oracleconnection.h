#pragma once

#include "platform/access/driver.h"
#include "platform/access/oracle/ociapi.h"

#include <QRecursiveMutex>
#include <atomic>
#include <memory>
#include <mutex>

namespace Access
{

class RowStore;
class StoredResult;

// An Oracle session through the Oracle Call Interface. The session is opened as the
// connection profile says: the connect-as mode and connect method options pick the OCI
// session mode and the connect string (see oracletypes.h).
class OracleConnection : public DriverConnection
{
public:
    OracleConnection() = default;
    // A session over the given entry points instead of the client library's (tests give fakes).
    explicit OracleConnection(const Oci::Api &api) : m_givenApi(&api) {}
    ~OracleConnection() override;

    void open(const ConnectionParams &params) override;
    void close() override;
    bool isOpen() const override;
    ExecResult execute(const QString &sql) override;
    ExecResult executeBound(const QString &sql, const QList<BoundBlob> &params) override;
    // A query's rows are fetched as the cursor is read. Anything else on the session first
    // reads the rest of an unfinished cursor into it (settleReading), so no row is lost and a
    // query in auto-commit mode still ends its transaction after its last row.
    std::unique_ptr<DriverCursor> openCursor(const QString &sql, bool hold) override;
    // OCIBreak on a handle of its own: the running call ends with ORA-01013.
    bool cancel() override;
    // A savepoint is kept until the transaction ends.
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
        return column.nativeType.compare(QLatin1String("BINARY_FLOAT"), Qt::CaseInsensitive) == 0
                   ? FloatPrecision::Single
                   : FloatPrecision::Double;
    }
    QString singleTypeName() const override { return QStringLiteral("BINARY_FLOAT"); }
    QStringList primaryKeyColumns(const QString &schema, const QString &table) override;

private:
    struct Column;
    struct Statement;
    class Cursor;
    class Busy;
    void requireOpen() const;
    void check(Oci::sword rc);
    [[noreturn]] void fail(Oci::sword rc);
    void releaseHandles();
    ExecResult run(const QString &sql, const QList<BoundBlob> &params = {});
    // Prepares and runs a statement; a query comes back with its fetch buffers defined,
    // anything else fills `result` and gives null.
    std::unique_ptr<Statement> start(const QString &sql, const QList<BoundBlob> &params,
                                     ExecResult &result);
    void defineColumns(Statement &statement);
    // Fetches rows into `rows` until `maxRows` or `maxBytes` (0: no limit) is reached; true
    // once the last row was read (a query in auto-commit mode is then committed).
    bool readRows(Statement &statement, RowStore &rows, qint64 maxRows, size_t maxBytes);
    void settleReading();
    void applyIsolation();
    void readServerVersion();
    QByteArray readLob(Column &column);
    QByteArray dateTimeText(Column &column);

    const Oci::Api *m_givenApi = nullptr;
    const Oci::Api *m_api = nullptr;
    Oci::OCIEnv *m_env = nullptr;
    Oci::OCIError *m_error = nullptr;
    Oci::OCIServer *m_server = nullptr;
    Oci::OCISvcCtx *m_service = nullptr;
    Oci::OCIDescribe *m_describe = nullptr;
    Oci::OCISession *m_session = nullptr;
    bool m_attached = false;
    bool m_open = false;
    bool m_autoCommit = true;
    bool m_explicit = false; // a transaction the user started while auto-commit is on
    TransactIsolationLevel m_isolation = TransactIsolationLevel::None;
    int m_version = 0;
    QString m_versionText;
    mutable QRecursiveMutex m_lock;
    Cursor *m_reading = nullptr; // the cursor whose query still has rows on the server
    // What cancel() uses without m_lock: the service context and an error handle of its own.
    std::mutex m_cancelLock;
    Oci::OCISvcCtx *m_cancelService = nullptr;
    Oci::OCIError *m_cancelError = nullptr;
    std::atomic<int> m_busy{0}; // calls on the session running now
};

} // namespace Access
