#include "platform/access/driver.h"

namespace Access {

// Each driver module defines its factory; the registry below is the only place naming them.
std::unique_ptr<DriverConnection> CreatePostgreSQLDriver();
std::unique_ptr<DriverConnection> CreateMySQLDriver();
std::unique_ptr<DriverConnection> CreateSQLiteDriver();
std::unique_ptr<DriverConnection> CreateFirebirdDriver();
std::unique_ptr<DriverConnection> CreateDBLibDriver(bool sqlServer);
std::unique_ptr<DriverConnection> CreateOracleDriver();
std::unique_ptr<DriverConnection> CreateScriptedDriver(const QString &protocol);

bool ConnectionParams::boolProperty(const QString &name) const
{
    const QString v = properties.value(name).trimmed().toLower();
    return v == QLatin1String("-1") || v == QLatin1String("1") || v == QLatin1String("true") ||
           v == QLatin1String("yes") || v == QLatin1String("on") || v == QLatin1String("y") ||
           v == QLatin1String("t");
}

QStringList DriverConnection::primaryKeyColumns(const QString &, const QString &) { return {}; }

void DriverConnection::rekey(const QString &)
{
    throw EDatabaseError(QStringLiteral("This connection cannot change its key"));
}

std::unique_ptr<DriverConnection> CreateDriverConnection(const QString &protocol)
{
    const QString p = protocol.trimmed().toLower();
    if (p.startsWith(QLatin1String("scripted-")))
        return CreateScriptedDriver(p);
    if (p.contains(QLatin1String("mysql")) || p.contains(QLatin1String("mariadb")))
        return CreateMySQLDriver();
    if (p.contains(QLatin1String("postgresql")))
        return CreatePostgreSQLDriver();
    if (p.contains(QLatin1String("oracle")))
        return CreateOracleDriver();
    if (p.contains(QLatin1String("firebird")) || p.contains(QLatin1String("interbase")))
        return CreateFirebirdDriver();
    if (p.contains(QLatin1String("sybase")))
        return CreateDBLibDriver(false);
    if (p.contains(QLatin1String("mssql")))
        return CreateDBLibDriver(true);
    if (p.contains(QLatin1String("sqlite")))
        return CreateSQLiteDriver();
    throw EDatabaseError(QStringLiteral("Unknown protocol \"%1\"").arg(protocol));
}

} // namespace Access
