#pragma once

// One PostgreSQL role (user, role or group) as its designer edits it: loading it from the
// catalogue and the statements that create it or turn one definition into another. The stored
// password is never read: a password reaches a statement only when it was typed.

#include "core/sharedtypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class TMConnection;

struct TPostgreSQLMemberInfo {
    QString GroupName;
    bool IsMember = true;
    bool AdminOption = false;
    bool operator==(const TPostgreSQLMemberInfo &) const = default;
};
using TPostgreSQLmembersInfo = QVector<TPostgreSQLMemberInfo>;

struct TPostgreSQLRoleInfo {
    QString RoleName;
    // The typed password; empty for none.
    QString Password;
    // Password is already in the server's stored form.
    bool EncryptedPassword = false;
    bool CanLogin = false;
    bool HasValidUntil = false;
    QDateTime ValidUntil;
    // Below 1: no limit.
    int ConnectionLimit = -1;
    bool Inherit = false;
    bool SuperUser = false;
    bool CreateDatabase = false;
    bool CreateRole = false;
    bool CatalogUpdate = false;
    // The server still has the catalogue-update right (before 9.5).
    bool HasCatalogUpdate = false;
    TPostgreSQLmembersInfo MemberOf;
    TPostgreSQLParameters Parameters;
    QString Comment;
};

// What the password boxes show for a role whose password stays on the server.
inline const QString PostgreSQLPasswordPlaceholder = QStringLiteral("********");
// Servers from 9.5 on have no catalogue-update right.
constexpr int PgCatUpdateRemovedVersion = 9005000;

void ClearPostgreSQLRoleInfo(TPostgreSQLRoleInfo &Info);
bool PostgreSQLMemberExists(const QString &GroupName, const TPostgreSQLmembersInfo &MemberOf);
int FindPostgreSQLMember(const QString &GroupName, const TPostgreSQLmembersInfo &MemberOf);

// The catalogue queries of one role (its attributes, then its memberships).
QString PostgreSQLRoleSQL(int Version, bool CaseSensitive, const QString &Name);
QString PostgreSQLRoleMembersSQL(int Version, const QString &Name);
// The roles the Member Of list offers: every other role (only groups before roles came in 8.1).
QString PostgreSQLMemberOfChoicesSQL(int Version, const QString &Name);

// True when the queries ran; false without a connection or when they failed (shown). A name
// that matches no role leaves Info empty.
bool LoadPostgreSQLRoleInfo(TMConnection *Connection, const QString &Name,
                            TPostgreSQLRoleInfo &Info);

// The statements that turn Old into New; none when nothing differs. An Old without a name
// creates New. Masked writes the placeholder for a password (the preview). Setting names that
// are no names are refused with an error.
QStringList GeneratePostgreSQLRoleSQL(const TPostgreSQLRoleInfo &New,
                                      const TPostgreSQLRoleInfo &Old, bool Masked = false);
QStringList GeneratePostgreSQLRoleCreateSQL(const TPostgreSQLRoleInfo &Info, bool Masked = false);

// Text with the password, as typed and as written in a literal, replaced by the placeholder.
QString MaskPostgreSQLPassword(const QString &Text, const QString &Password);
// "2030-01-02T03:04:05Z": the expiry as the statement writes it, whatever the user's locale.
QString PostgreSQLTimestampText(const QDateTime &Value);
