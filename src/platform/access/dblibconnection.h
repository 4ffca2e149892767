#pragma once

#include "platform/access/dblibapi.h"
#include "platform/access/driver.h"

#include <QRecursiveMutex>

namespace Access
{

class StoredResult;

// A Sybase or SQL Server session through FreeTDS DB-Library.
class DBLibConnection : public DriverConnection
{
public:
    explicit DBLibConnection(bool sqlServer) : m_sqlServer(sqlServer) {}
    ~DBLibConnection() override;

    void open(const ConnectionParams &params) override;
    void close() override;
    bool isOpen() const override;
    ExecResult execute(const QString &sql) override;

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
    QString lastMessages() const override;

    // TDS protocol version asked for: 5.0 for Sybase, 7.4 for SQL Server.
    static int tdsVersion(bool sqlServer);

private:
    void requireOpen() const;
    ExecResult run(const QString &sql);
    std::unique_ptr<StoredResult> readRows();
    [[noreturn]] void fail(const QString &fallback);
    void applyAutoCommit();
    void readServerVersion();

    const bool m_sqlServer;
    const DBLibApi *m_api = nullptr;
    DBPROCESS *m_proc = nullptr;
    DBLibDiagnostics m_diagnostics;
    bool m_autoCommit = true;
    TransactIsolationLevel m_isolation = TransactIsolationLevel::None;
    int m_version = 0;
    QString m_versionText;
    mutable QRecursiveMutex m_lock;
};

} // namespace Access
