#pragma once

// One PostgreSQL schema as its designer edits it (name, owner, comment, privileges): loading it
// from pg_namespace and the statements that create it or turn one definition into another.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLSchemaInfo {
    // Empty for a schema that does not exist yet.
    QString Name;
    QString Owner;
    // Without leading blank lines.
    QString Comment;
    TUsersPrivilegesInfo Privileges;
};

void ClearPostgreSQLSchemaInfo(TPostgreSQLSchemaInfo &Info);

// The catalogue query of one schema by name, compared exactly or ignoring case.
QString PostgreSQLSchemaSQL(bool CaseSensitive, const QString &Name);

// True when the query ran; false when it failed (the error has been shown). A schema that is
// not there leaves Info cleared.
bool LoadPostgreSQLSchemaInfo(TMConnection *Connection, const QString &Name,
                              TPostgreSQLSchemaInfo &Info);

// The statements that turn Old into New; an Old without a name creates New.
QStringList GeneratePostgreSQLSchemaSQL(const TPostgreSQLSchemaInfo &New,
                                        const TPostgreSQLSchemaInfo &Old);
QStringList GeneratePostgreSQLSchemaCreateSQL(const TPostgreSQLSchemaInfo &Info);
