#pragma once

// One PostgreSQL tablespace as its designer edits it (location, owner, comment, privileges):
// loading it from the catalogue and the statements that create it or turn one definition into
// another. A changed location drops and creates the tablespace.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLTablespaceInfo {
    // Empty for a tablespace that does not exist yet.
    QString TablespaceName;
    QString Owner;
    // Empty for the built-in tablespaces.
    QString Location;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
};

void ClearPostgreSQLTablespaceInfo(TPostgreSQLTablespaceInfo &Info);

// From 9.2 the location is read through pg_tablespace_location.
constexpr int PgTablespaceLocationVersion = 9002000;
// Servers from 9.5 on let pg_stat_file answer for a missing file.
constexpr int PgStatFileMissingOkVersion = 9005000;

QString PostgreSQLTablespaceSQL(int Version, bool CaseSensitive, const QString &Name);

// True when the query ran; false without a connection or when it failed (the error has been
// reported). A tablespace that is not there leaves Info cleared.
bool LoadPostgreSQLTablespaceInfo(TMConnection *Connection, const QString &Name,
                                  TPostgreSQLTablespaceInfo &Info);

// The statements that turn Old into New; none when nothing differs, and none for a (re-)created
// tablespace without a location. A re-created tablespace gets every privilege of New, since it
// starts without grants.
QStringList GeneratePostgreSQLTablespaceSQL(const TPostgreSQLTablespaceInfo &New,
                                            const TPostgreSQLTablespaceInfo &Old);
QStringList GeneratePostgreSQLTablespaceCreateSQL(const TPostgreSQLTablespaceInfo &Info);

// Before a tablespace Name is dropped to be created again at Location: raises when what can be
// checked from here shows the create would be refused (a relative path, the folder of another
// tablespace, and for a superuser a folder that is missing or no folder).
void CheckPostgreSQLTablespaceLocation(TMConnection *Connection, const QString &Name,
                                       const QString &Location);
