#pragma once

#include "platform/access/driver.h"
#include "platform/access/ociapi.h"

#include <QRecursiveMutex>

namespace Access
{

class StoredResult;

// An Oracle session through the Oracle Call Interface. The session is opened as the
// connection profile says: the connect-as mode and connect method options pick the OCI
// session mode and the connect string (see oracletypes.h).
class OracleConnection : public DriverConnection
{
public:
    ~OracleConnection() override;

    void open(const ConnectionParams &params) override;
    void close() override;
    bool isOpen() const override;
    ExecResult execute(const QString &sql) override;
    ExecResult executeBound(const QString &sql, const QList<BoundBlob> &params) override;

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
    QStringList primaryKeyColumns(const QString &schema, const QString &table) override;

private:
    struct Column;
    void requireOpen() const;
    void check(Oci::sword rc);
    [[noreturn]] void fail(Oci::sword rc);
    void releaseHandles();
    ExecResult run(const QString &sql, const QList<BoundBlob> &params = {});
    std::unique_ptr<StoredResult> fetchAll(Oci::OCIStmt *stmt);
    void applyIsolation();
    void readServerVersion();
    QByteArray readLob(Column &column);
    QByteArray dateTimeText(Column &column);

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
};

} // namespace Access
