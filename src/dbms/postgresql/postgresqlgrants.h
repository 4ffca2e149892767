#pragma once

// The GRANT and REVOKE statements of a PostgreSQL designer's Security tab.

#include "core/privilegeinfo.h"

#include <QStringList>

// Appends the statements that turn Old's privileges on the object Name of the kind Kind
// ("SCHEMA", "DATABASE") into New's, each ending with ";", after an empty line when Lines
// already holds statements. Nothing when the privileges are the same.
void AppendPostgreSQLGrants(QStringList &Lines, const QString &Kind, const QString &Name,
                            const TUsersPrivilegesInfo &New, const TUsersPrivilegesInfo &Old);

// The privileges of the Security tab of a table or a view.
const TPrivilegeItems &PostgreSQLRelationPrivilegeItems();
