/*
 * Splits one comma-separated grant column into upper-case privileges, each marked granted, and
 * overwrites the name and list in Info, so a reused record keeps no earlier grants.
 */
#include "dbms/mysql/mysqlprivileges.h"

#include "core/helpers.h"

void ParseMySQLPrivileges(const QString &Grantee, const QString &PrivilegeList,
                          TUserPrivilegesInfo *Info)
{
    if (!Info)
        return;
    Info->Name = Grantee;
    Info->Privileges.clear();
    TStrArray pieces;
    SplitText(QStringLiteral(","), PrivilegeList, pieces, false);
    for (const QString &piece : pieces) {
        const QString name = TrimCtl(piece).toUpper();
        // A blank entry, as in "Execute,,Grant", adds no privilege.
        if (name.isEmpty())
            continue;
        TPrivilegeInfo privilege;
        privilege.Name = name == QLatin1String("GRANT") ? QStringLiteral("GRANT OPTION") : name;
        privilege.Granted = true;
        Info->Privileges.append(privilege);
    }
}
