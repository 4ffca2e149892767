#pragma once

// One PostgreSQL database as its designer edits it: loading it from pg_database (with its
// settings for all roles and for single roles) and the statements that create it or turn one
// definition into another.

#include "core/privilegeinfo.h"
#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>

class TMConnection;

namespace PostgreSQLDatabaseVersions
{
// Databases have their own collation and character classification from 8.4 on.
constexpr int CollationVersion = 8004000;
// Settings live in pg_db_role_setting, also per role, from 9.0 on.
constexpr int RoleSettingsVersion = 9000000;
} // namespace PostgreSQLDatabaseVersions

struct TPostgreSQLDatabaseInfo {
    // Empty for a database that does not exist yet.
    QString Name;
    QString Owner;
    QString Encoding;
    // Only a create uses it; a load leaves it empty.
    QString Template;
    QString Tablespace;
    // -1: no limit.
    int ConnectionLimit = -1;
    QString Collation;
    QString CharacterType;
    // A setting's Role is the role it applies to in this database, empty for all roles.
    TPostgreSQLParameters ConfigParameters;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
};

void ClearPostgreSQLDatabaseInfo(TPostgreSQLDatabaseInfo &Info);

// The catalogue query of one database by name for a server version, the name compared exactly
// or ignoring case.
QString PostgreSQLDatabaseSQL(int ServerVersion, bool CaseSensitive, const QString &Name);

// True when the query ran; false without a connection (Info untouched) or when the query
// failed (the error has been shown).
bool LoadPostgreSQLDatabaseInfo(TMConnection *Connection, const QString &Name,
                                TPostgreSQLDatabaseInfo &Info);

// The statements that turn Old into New, each ending with ";" (the CREATE spans several
// lines); an Old without a name creates New. Empty when nothing differs.
QStringList GeneratePostgreSQLDatabaseSQL(const TPostgreSQLDatabaseInfo &New,
                                          const TPostgreSQLDatabaseInfo &Old, int ServerVersion);
QStringList GeneratePostgreSQLDatabaseCreateSQL(const TPostgreSQLDatabaseInfo &Info,
                                                int ServerVersion);
