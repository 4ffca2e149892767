#pragma once

// The privilege records that the dialects fill from the server catalogues and the designers'
// Security tab shows and edits.

#include <QString>
#include <QVector>

// One privilege an object kind offers: the grid shows Caption (Name when empty); Name is the
// keyword statements use ("SELECT", "EXECUTE").
struct TPrivilegeItem {
    QString Caption;
    QString Name;
    bool operator==(const TPrivilegeItem &) const = default;
};
using TPrivilegeItems = QVector<TPrivilegeItem>;

// One privilege of one grantee: held; held with the hierarchy option (Oracle object privileges
// only); held with the right to grant it on (the admin option for Oracle system privileges
// and roles).
struct TPrivilegeInfo {
    QString Name;
    bool Granted = false;
    bool WithHierarchyOption = false;
    bool WithGrantOption = false;
    bool operator==(const TPrivilegeInfo &) const = default;
};
using TPrivilegesInfo = QVector<TPrivilegeInfo>;

// A grantee (user, role or group; for MySQL user@host) and its privileges.
struct TUserPrivilegesInfo {
    QString Name;
    TPrivilegesInfo Privileges;
    bool operator==(const TUserPrivilegesInfo &) const = default;
};
using TUsersPrivilegesInfo = QVector<TUserPrivilegesInfo>;
