#pragma once

// One MySQL account (user and host) as the user designer edits it: its password, resource
// limits, SSL requirement and global privileges; how it is read from the server and the
// statements that create it or turn the loaded account into the edited one.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TMySQLUserInfo {
    QString User;
    QString Host;
    // As edited: the new password in plain text. Holds a stored hash only when the load was
    // asked for it (PasswordHashed).
    QString Password;
    bool PasswordHashed = false;
    // The password is set with the old hashing function.
    bool UseOldPassword = false;
    int MaxQueries = 0;
    int MaxUpdates = 0;
    int MaxConnections = 0;
    int MaxUserConnections = 0;
    // Empty, "ANY", "X509" or "SPECIFIED".
    QString SSLType;
    QString X509Issuer;
    QString X509Subject;
    QString SSLCipher;
    TPrivilegesInfo Privileges;
};

// Stands for a password that is kept as it is: the designer shows it instead of the stored
// one, and no statement ever sends it as a password.
inline const QString MySQLPasswordPlaceholder = QStringLiteral("********");

// Servers whose account table is current: MariaDB from 10.4 (mysql.user is a view over
// mysql.global_priv) and MySQL from 5.7 (no Password column; the hash is in
// authentication_string).
bool MySQLHasCurrentUserTable(int ServerVersion, const QString &ServerVersionText);

void ClearMySQLUserInfo(TMySQLUserInfo &Info);

// The query that reads the account's row. WithPasswordHash: the stored hash comes as the column
// Password (every column is read from servers before the current account table).
QString MySQLUserLoadSQL(int ServerVersion, const QString &ServerVersionText, const QString &User,
                         const QString &Host, bool CaseSensitive, bool WithPasswordHash);

// Reads the account into Info; an unknown account loads empty. The stored password hash is
// read only WithPasswordHash (for a copy of the account); otherwise Password stays empty.
// False without a connection or after an error, which has been shown.
bool LoadMySQLUserInfo(TMConnection *Connection, const QString &User, const QString &Host,
                       TMySQLUserInfo &Info, bool WithPasswordHash = false);

// The statements, each ending with ";", that turn Old into New; a cleared Old creates the
// account. A new account gets its password in its CREATE USER statement. A Password equal to
// MySQLPasswordPlaceholder is never sent: the password stays as it is (a new account gets
// none). MaskPasswords writes every password as the placeholder, for showing the statements.
// AlterUser writes passwords, limits and SSL requirements as ALTER USER (MySQL 8.0 refuses
// SET PASSWORD ... PASSWORD(), IDENTIFIED BY PASSWORD and account options through GRANT).
QStringList GenerateMySQLUserSQL(const TMySQLUserInfo &New, const TMySQLUserInfo &Old,
                                 bool MaskPasswords = false, bool AlterUser = false);
// GenerateMySQLUserSQL of Info against a cleared record.
QStringList GenerateMySQLUserCreateSQL(const TMySQLUserInfo &Info, bool MaskPasswords = false,
                                       bool AlterUser = false);
// MySQL from 8.0 (not MariaDB) sets account options with ALTER USER only.
bool MySQLUsesAlterUser(int ServerVersion, const QString &ServerVersionText);

// Text (an error message) with every form of Password a statement could carry replaced by the
// placeholder, and a syntax error's quote of the statement replaced too where it begins or ends
// inside the password; unchanged for an empty password or the placeholder itself.
QString MaskMySQLPassword(const QString &Text, const QString &Password);
