#pragma once

// One Firebird role as its designer edits it (name, comment), with the users it is granted to
// and the privileges it holds, which a rename carries over to the new name: loading it from the
// catalogue and the statements that create it, change its comment or rename it. The copy and
// rename of roles use the load and these scripts.

#include <QList>
#include <QString>
#include <QStringList>

class TMConnection;

struct TFirebirdRoleMember {
    QString User;
    bool AdminOption = false;
    bool operator==(const TFirebirdRoleMember &) const = default;
};

// One privilege the role holds on an object (a column for UPDATE and REFERENCES of one column).
struct TFirebirdRolePrivilege {
    // The catalogue's letter: S, I, U, D, R, X or G.
    QString Privilege;
    // The catalogue's object type: 0 table or view, 5 procedure, 7 exception, 14 generator,
    // 15 function, 18 package.
    int ObjectType = 0;
    QString Object;
    QString Column;
    bool GrantOption = false;
    bool operator==(const TFirebirdRolePrivilege &) const = default;
};

struct TFirebirdRoleInfo {
    // Empty for a role that does not exist yet.
    QString Name;
    QString Comment;
    QList<TFirebirdRoleMember> Members;
    QList<TFirebirdRolePrivilege> Privileges;
};

void ClearFirebirdRoleInfo(TFirebirdRoleInfo &Info);

// The catalogue query of one role; descriptions exist from ODS 11 on.
QString FirebirdRoleSQL(int Version, const QString &Name);

// True when the queries ran, also when no role has that name (Info stays cleared); false
// without a connection or when a query failed (the error has been shown).
bool LoadFirebirdRoleInfo(TMConnection *Connection, const QString &Name, TFirebirdRoleInfo &Info);

// The statements that turn Old into New: a new role is created, an existing one only gets its
// comment. None when nothing differs.
QStringList GenerateFirebirdRoleSQL(const TFirebirdRoleInfo &New, const TFirebirdRoleInfo &Old);
QStringList GenerateFirebirdRoleCreateSQL(const TFirebirdRoleInfo &Info);
// Renaming a role means a new role: it is created under NewName, granted to the loaded role's
// members and given its privileges, and the old role dropped, to be run as one transaction. A
// privilege of a kind that cannot be granted again raises an error, so the rename is refused
// before anything runs.
QStringList GenerateFirebirdRoleRenameSQL(const TFirebirdRoleInfo &Info, const QString &NewName);
