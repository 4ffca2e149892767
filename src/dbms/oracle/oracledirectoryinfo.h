#pragma once

// One Oracle directory as its designer edits it: the server path its name stands for and the
// READ and WRITE grants on it. Directories belong to the whole database, not to a schema.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleDirectoryInfo {
    QString Name;
    QString Path;
    TUsersPrivilegesInfo Privileges;
};

void ClearOracleDirectoryInfo(TOracleDirectoryInfo &Info);

// The catalogue queries of one directory: its path, then its grants (names compared exactly
// when CaseSensitive).
QStringList OracleDirectorySQL(const QString &Name, bool CaseSensitive);

// True when the queries ran; false without a connection or after an error (shown). A name that
// is not there leaves Info cleared.
bool LoadOracleDirectoryInfo(TMConnection *Connection, const QString &Name,
                             TOracleDirectoryInfo &Info);

// CREATE OR REPLACE when the path changed, then the GRANT and REVOKE statements, each ending
// with ";"; none for an empty path.
QStringList GenerateOracleDirectorySQL(const TOracleDirectoryInfo &New,
                                       const TOracleDirectoryInfo &Old);
QStringList GenerateOracleDirectoryCreateSQL(const TOracleDirectoryInfo &Info);
