#pragma once

// One Oracle role as its designer edits it: its identification and system privileges, read from
// the DBA catalogue views, and the CREATE or ALTER ROLE, GRANT and REVOKE statements between two
// definitions.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleRoleInfo {
    // Empty for a role that does not exist yet.
    QString RoleName;
    // "Password", "External", "Global", "Package" or "Not Identified".
    QString Authentication;
    // The password to set; the placeholder for a loaded one.
    QString Password;
    QString PackageName;
    TPrivilegesInfo SystemPrivileges;
};

void ClearOracleRoleInfo(TOracleRoleInfo &Info);

// The authentication of a catalogue PASSWORD_REQUIRED value.
QString OracleRoleAuthentication(const QString &PasswordRequired);

// True when the queries ran; false without a connection or when one failed (shown). A role that
// is not there leaves an empty definition identified by password.
bool LoadOracleRoleInfo(TMConnection *Connection, const QString &Name, TOracleRoleInfo &Info);

// The statements that turn Old into New; none when nothing differs. An Old without a name
// creates New. Masked writes the placeholder for a password (the preview). Throws when a role
// would be created with the placeholder as its password, or identified by no package.
QStringList GenerateOracleRoleSQL(const TOracleRoleInfo &New, const TOracleRoleInfo &Old,
                                  bool Masked = false);
QStringList GenerateOracleRoleCreateSQL(const TOracleRoleInfo &Info, bool Masked = false);

// The GRANT and REVOKE statements of system privileges between two grantees' lists.
QStringList GenerateOracleSystemPrivilegesSQL(const QString &NewGrantee,
                                              const TPrivilegesInfo &New,
                                              const QString &OldGrantee,
                                              const TPrivilegesInfo &Old);
