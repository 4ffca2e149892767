#pragma once

// A grantee holding the listed privileges, as the designers' Security tabs give them.

#include "core/privilegeinfo.h"

#include <QStringList>

namespace TestSupport
{

inline TUsersPrivilegesInfo Grants(const QString &Grantee, const QStringList &Privileges)
{
    TUserPrivilegesInfo user{Grantee, {}};
    for (const QString &p : Privileges)
        user.Privileges.append({p, true, false, false});
    return {user};
}

} // namespace TestSupport
