#pragma once

// Privileges as one text that compares as a set: the server lists grantees and privileges in
// its own order.

#include "core/privilegeinfo.h"

#include <QStringList>

inline QString DescribePrivileges(const TUsersPrivilegesInfo &Users)
{
    QStringList texts;
    for (const TUserPrivilegesInfo &user : Users) {
        QStringList names;
        for (const TPrivilegeInfo &p : user.Privileges)
            names << p.Name + (p.WithGrantOption ? QStringLiteral("*") : QString());
        names.sort();
        texts << user.Name + u':' + names.join(u',');
    }
    texts.sort();
    return texts.join(u'|');
}
