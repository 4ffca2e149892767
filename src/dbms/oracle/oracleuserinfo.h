#pragma once

// One Oracle user as its designer edits it: authentication, password expiry, tablespaces,
// quotas, profile, account lock and system privileges, read from the DBA catalogue views, and
// the CREATE or ALTER USER, GRANT and REVOKE statements between two definitions.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TMConnection;

struct TOracleQuotaInfo {
    QString TablespaceName;
    // Bytes as loaded, "Unlimited", or a size as typed (digits with K, M, G, T, P or E).
    QString QuotaSize;
};
using TOracleQuotasInfo = QVector<TOracleQuotaInfo>;

struct TOracleUserInfo {
    // Empty for a user that does not exist yet.
    QString UserName;
    // "Password", "External" or "Global".
    QString Authentication;
    // The password to set (the placeholder for a loaded one), or with PasswordByValue the
    // catalogue's stored value.
    QString Password;
    bool PasswordByValue = false;
    bool ExpirePassword = false;
    // The certificate's or the directory's distinguished name.
    QString ExternalName;
    QString DefaultTablespace;
    QString TemporaryTablespace;
    QString Profile;
    bool LockAccount = false;
    TOracleQuotasInfo Quotas;
    TPrivilegesInfo SystemPrivileges;
};

void ClearOracleUserInfo(TOracleUserInfo &Info);
void ClearOracleQuotaInfo(TOracleQuotaInfo &Quota);
void ClearOracleQuotasInfo(TOracleQuotasInfo &Quotas);
// The first quota on exactly that tablespace; nil for none.
const TOracleQuotaInfo *FindOracleQuota(const QString &TablespaceName,
                                        const TOracleQuotasInfo &Quotas);

// The quota as a statement writes it ("UNLIMITED", "10M"); throws when it is neither a size
// nor unlimited.
QString OracleQuotaSize(const TOracleQuotaInfo &Quota);

// True when the queries ran; false without a connection or when one failed (shown). A user that
// is not there leaves an empty definition identified by password.
bool LoadOracleUserInfo(TMConnection *Connection, const QString &Name, TOracleUserInfo &Info);

// The statements that turn Old into New; none when nothing differs. An Old without a name
// creates New. Masked writes the placeholder for a password (the preview). Throws for a quota
// that is not a size, a quota without a tablespace, an account created with the placeholder or
// a stored password value as its password, and a cleared password expiry that nothing else
// renews.
QStringList GenerateOracleUserSQL(const TOracleUserInfo &New, const TOracleUserInfo &Old,
                                  bool Masked = false);
QStringList GenerateOracleUserCreateSQL(const TOracleUserInfo &Info, bool Masked = false);
