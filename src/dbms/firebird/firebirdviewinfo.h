#pragma once

// A Firebird view as its designer edits it: read from the catalogue, and the statements that
// create it or turn the loaded view into the edited one. The dialect's view copy and rename use
// the load and the create script too.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TFirebirdViewInfo {
    // Empty: the view does not exist yet.
    QString Name;
    // The SELECT text, without leading blank lines, each line right-trimmed.
    QString Definition;
    QString Comment;
    // Who owns the view: the server grants the owner its rights on every create.
    QString Owner;
    TUsersPrivilegesInfo Privileges;
    bool operator==(const TFirebirdViewInfo &) const = default;
};

void ClearFirebirdViewInfo(TFirebirdViewInfo &Info);
// Reads view Name into Info. False for no connection or after an error, which has then been
// shown; a name that matches nothing leaves Info cleared and gives true.
bool LoadFirebirdViewInfo(TMConnection *Connection, const QString &Name, TFirebirdViewInfo &Info);
// The statements (each ending with ";") that turn Old into New. A changed definition re-creates
// the view with RECREATE VIEW, which takes its comment and grants away: both are given again
// in the same script, so run it as one unit.
QStringList GenerateFirebirdViewSQL(const TFirebirdViewInfo &New, const TFirebirdViewInfo &Old);
QStringList GenerateFirebirdViewCreateSQL(const TFirebirdViewInfo &Info);

// The load's statements; Name arrives escaped.
QString FirebirdViewSQL(const QString &Name);
QString FirebirdViewGranteesSQL(const QString &Name);
