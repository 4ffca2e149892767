#pragma once

// An Oracle view as its designer edits it: read with its restriction, comment and grants from
// the catalogue, and the CREATE OR REPLACE, COMMENT, GRANT and REVOKE statements that create
// it or turn a loaded definition into an edited one.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleViewInfo {
    QString SchemaName;
    // Empty: the view does not exist yet.
    QString ViewName;
    // The query, without a trailing WITH READ ONLY / WITH CHECK OPTION clause.
    QString Definition;
    // Empty, "READ ONLY" or "CHECK OPTION".
    QString Restriction;
    // Kept only for "CHECK OPTION".
    QString ConstraintName;
    // Create with FORCE; never read from the catalogue.
    bool Force = false;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
};

void ClearOracleViewInfo(TOracleViewInfo &Info);

// The catalogue query of one view.
QString OracleViewSQL(const QString &Schema, const QString &Name);

// The catalogue's view text without its trailing WITH READ ONLY / WITH CHECK OPTION clause
// (and the clause's constraint), leading blank lines dropped. The clause is taken off only
// where it ends the text outside strings, quoted names and comments.
QString OracleViewDefinition(const QString &Text);

// True when the queries ran; false without a connection or when one failed (shown). A view
// that is not there leaves Info cleared.
bool LoadOracleViewInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                        TOracleViewInfo &Info);

// The statements that turn Old into New; none when New has no definition (or only
// semicolons). An Old without a name creates New.
QStringList GenerateOracleViewSQL(const TOracleViewInfo &New, const TOracleViewInfo &Old);
QStringList GenerateOracleViewCreateSQL(const TOracleViewInfo &Info);
