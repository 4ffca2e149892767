#pragma once

// One MySQL database as the database designer edits it: default character set and collation
// and the database-level grants, the statements that create it or change a loaded one.

#include "core/privilegeinfo.h"

#include <QStringList>

class TMConnection;

struct TMySQLDatabaseInfo {
    QString Name;
    // Empty when the server gives none.
    QString CharacterSet;
    QString Collation;
    TUsersPrivilegesInfo Privileges;
};

// The database-level privileges with the mysql.db column that holds each, in the order the
// Security tab offers them; servers before 5.0 have only the first twelve.
struct TMySQLDatabasePrivilege {
    TPrivilegeItem Item;
    QString Column;
};
QVector<TMySQLDatabasePrivilege> MySQLDatabasePrivileges(int ServerVersion);
TPrivilegeItems MySQLDatabasePrivilegeItems(int ServerVersion);

void ClearMySQLDatabaseInfo(TMySQLDatabaseInfo &Info);
// The catalogue queries of the load, by server version and name comparison.
QString MySQLDatabaseCharsetSQL(int ServerVersion, const QString &Name, bool CaseSensitive);
QString MySQLDatabaseGrantsSQL(const QString &Name, bool CaseSensitive);
// The default character set and collation of a CREATE DATABASE text (servers before 5.0).
void ParseMySQLCreateDatabase(const QString &Text, QString &CharacterSet, QString &Collation);
// False without a connection or when a query failed (the error has been shown).
bool LoadMySQLDatabaseInfo(TMConnection *Connection, const QString &Name, TMySQLDatabaseInfo &Info);

// Statements ending with ";": CREATE DATABASE for a new one (Old without a name) or ALTER
// DATABASE with the changed defaults, then the grants; empty when nothing differs.
QStringList GenerateMySQLDatabaseSQL(const TMySQLDatabaseInfo &New, const TMySQLDatabaseInfo &Old);
QStringList GenerateMySQLDatabaseCreateSQL(const TMySQLDatabaseInfo &Info);
