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
    // The names of the view's columns in order, as the server holds them: written as the
    // view's column list. Empty: the query's own names.
    QStringList Columns;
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
// From ODS 11.2 (Firebird 2.5) on a view can be altered in place.
constexpr int FirebirdAlterViewVersion = 11002000;

// The statements (each ending with ";") that turn Old into New on a server of Version. A changed
// definition or column list alters the view (ALTER VIEW keeps its comment and grants); before
// ODS 11.2 it is re-created with RECREATE VIEW, which takes the comment and grants away, and both
// are given again in the same script. A new name drops the view and creates it. Run the list as one
// unit.
QStringList GenerateFirebirdViewSQL(const TFirebirdViewInfo &New, const TFirebirdViewInfo &Old,
                                    int Version = FirebirdAlterViewVersion);
QStringList GenerateFirebirdViewCreateSQL(const TFirebirdViewInfo &Info);

// The column list as the designer shows it: names quoted where they need it, joined by ", ".
QString FirebirdViewColumnsText(const QStringList &Columns);
// The names of a column list typed in the designer: bare names upper-cased, quoted ones as
// they stand.
QStringList FirebirdViewColumnsFromText(const QString &Text);

// The load's statements; Name arrives escaped.
QString FirebirdViewColumnsSQL(const QString &Name);
QString FirebirdViewSQL(const QString &Name);
QString FirebirdViewGranteesSQL(const QString &Name);
