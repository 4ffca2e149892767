#pragma once

#include "core/privilegeinfo.h"

// One row of a MySQL grant table: PrivilegeList is its comma-separated privilege column
// ("Execute,Alter Routine,Grant"), Grantee its user@host. Info gets the grantee and one granted
// privilege per name, in upper case, "Grant" as "GRANT OPTION"; nothing happens for null.
void ParseMySQLPrivileges(const QString &Grantee, const QString &PrivilegeList,
                          TUserPrivilegesInfo *Info);
