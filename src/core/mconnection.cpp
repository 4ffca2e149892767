#include "core/mconnection.h"

#include "core/connectionconfig.h"

// Stub bodies; the real ones follow.
TDatabaseKind ProtocolToDatabaseKind(const QString &)
{
    return 0;
}
TMConnection::TMConnection() = default;
TMConnection::~TMConnection() = default;
void TMConnection::SetProtocol(const QString &Value)
{
    TDBConnection::SetProtocol(Value);
}
void TMConnection::SetDatabase(const QString &Name)
{
    TDBConnection::SetDatabase(Name);
}
void TMConnection::SetCatalog(const QString &Name)
{
    TDBConnection::SetCatalog(Name);
}
void TMConnection::SetAutoCommit(bool Value)
{
    TDBConnection::SetAutoCommit(Value);
}
void TMConnection::SetMySQLSSL(bool) {}
bool TMConnection::GetMySQLSSL() const
{
    return false;
}
void TMConnection::SetMySQLSSLCA(const QString &) {}
QString TMConnection::GetMySQLSSLCA() const
{
    return {};
}
void TMConnection::SetMySQLSSLCert(const QString &) {}
QString TMConnection::GetMySQLSSLCert() const
{
    return {};
}
void TMConnection::SetMySQLSSLKey(const QString &) {}
QString TMConnection::GetMySQLSSLKey() const
{
    return {};
}
void TMConnection::SetMySQLSSLCipher(const QString &) {}
QString TMConnection::GetMySQLSSLCipher() const
{
    return {};
}
void TMConnection::SetCompress(bool) {}
void TMConnection::SetMultiStatements(bool) {}
void TMConnection::SetSSLMode(const QString &) {}
QString TMConnection::GetSSLMode() const
{
    return {};
}
void TMConnection::SetSSLRootCert(const QString &) {}
QString TMConnection::GetSSLRootCert() const
{
    return {};
}
void TMConnection::SetSSLCRL(const QString &) {}
QString TMConnection::GetSSLCRL() const
{
    return {};
}
void TMConnection::SetSSLCert(const QString &) {}
QString TMConnection::GetSSLCert() const
{
    return {};
}
void TMConnection::SetSSLKey(const QString &) {}
QString TMConnection::GetSSLKey() const
{
    return {};
}
void TMConnection::SetOIDAsBLOB(bool) {}
bool TMConnection::GetOIDAsBLOB() const
{
    return false;
}
void TMConnection::SetOracleConnectAs(const QString &) {}
QString TMConnection::GetOracleConnectAs() const
{
    return {};
}
void TMConnection::SetOracleConnectMethod(const QString &) {}
QString TMConnection::GetOracleConnectMethod() const
{
    return {};
}
void TMConnection::SetRoleName(const QString &) {}
QString TMConnection::GetRoleName() const
{
    return {};
}
void TMConnection::SetDialect(const QString &) {}
QString TMConnection::GetDialect() const
{
    return {};
}
void TMConnection::SetConnectMethod(int) {}
int TMConnection::GetConnectMethod() const
{
    return 0;
}
void TMConnection::SetEncrypted(bool) {}
bool TMConnection::GetEncrypted() const
{
    return false;
}
void TMConnection::SetAttachedDatabasesCount(int) {}
int TMConnection::GetAttachedDatabasesCount() const
{
    return 0;
}
void TMConnection::SetAttachedDatabase(int, const QString &) {}
QString TMConnection::GetAttachedDatabase(int) const
{
    return {};
}
void TMConnection::SetAttachedAlias(int, const QString &) {}
QString TMConnection::GetAttachedAlias(int) const
{
    return {};
}
void TMConnection::SetAttachedEncrypted(int, bool) {}
bool TMConnection::GetAttachedEncrypted(int) const
{
    return false;
}
void TMConnection::SetAttachedPassword(int, const QString &) {}
QString TMConnection::GetAttachedPassword(int) const
{
    return {};
}
void TMConnection::SetNTAuth(int) {}
int TMConnection::GetNTAuth() const
{
    return 0;
}
QString TMConnection::GetCodepage() const
{
    return ClientCodepage();
}
void TMConnection::Connect()
{
    TDBConnection::Connect();
}
void TMConnection::Disconnect()
{
    TDBConnection::Disconnect();
}
void TMConnection::Commit()
{
    TDBConnection::Commit();
}
void TMConnection::Rollback()
{
    TDBConnection::Rollback();
}
void TMConnection::TryDisconnect(QTreeWidgetItem *)
{
    Disconnect();
}
bool TMConnection::HasSchemas() const
{
    return false;
}
void TMConnection::SetCurrentSchema(const QString &) {}
bool TMConnection::IsSameDatabase(const TMConnection *) const
{
    return false;
}
QString TMConnection::GetServerVersion()
{
    return {};
}
QString TMConnection::GetServerInfo()
{
    return {};
}
void TMConnection::ExecuteSQL(const QString &Statement)
{
    ExecuteDirect(Statement);
}
void TMConnection::ExecuteScript(const QString &, const QString &) {}
void TMConnection::ExecuteScriptLines(const QStringList *, const QString &) {}
void TMConnection::RunConnectSteps() {}
bool TMConnection::BoolOption(const QString &) const
{
    return false;
}
void TMConnection::SetBoolOption(const QString &, bool) {}
int TMConnection::IntOption(const QString &) const
{
    return 0;
}
void TMConnection::SetIntOption(const QString &, int) {}

void ApplyConnectionProfile(TMConnection *, const TConnectionConfig *, int) {}
