#pragma once

// A PostgreSQL view as its designer edits it: read from the catalogue, and the statements that
// create it or turn a loaded definition into an edited one. The dialect's view copy uses the
// load and the create script too.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLViewInfo {
    QString Schema;
    // Empty: the view does not exist yet.
    QString Name;
    // The view's query as the server prints it, without leading blank lines.
    QString Definition;
    QString Owner;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
    bool operator==(const TPostgreSQLViewInfo &) const = default;
};

void ClearPostgreSQLViewInfo(TPostgreSQLViewInfo &Info);
// Reads view Name of Schema into Info. False after an error, which has then been shown.
bool LoadPostgreSQLViewInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                            TPostgreSQLViewInfo &Info);
// The statements that turn Old into New, each ending with ";". A changed definition drops the
// view and creates it again; the owner, comment and grants the drop took away are then applied
// again as well, so run the list as one unit.
QStringList GeneratePostgreSQLViewSQL(const TPostgreSQLViewInfo &New,
                                      const TPostgreSQLViewInfo &Old);
QStringList GeneratePostgreSQLViewCreateSQL(const TPostgreSQLViewInfo &Info);

// The load's statement; values escaped here.
QString PostgreSQLViewSQL(const QString &Schema, const QString &Name, bool CaseSensitive);
