#pragma once

// The GRANT and REVOKE statements of a PostgreSQL designer's Security tab.

#include "core/privilegeinfo.h"

#include <QStringList>

class TBaseQuery;
class TPrivilegesFrame;

// Appends the statements that turn Old's privileges on the object Name of the kind Kind
// ("SCHEMA", "DATABASE") into New's, each ending with ";", after an empty line when Lines
// already holds statements. Nothing when the privileges are the same.
void AppendPostgreSQLGrants(QStringList &Lines, const QString &Kind, const QString &Name,
                            const TUsersPrivilegesInfo &New, const TUsersPrivilegesInfo &Old);

// The privileges of the Security tab of a table or a view.
const TPrivilegeItems &PostgreSQLRelationPrivilegeItems();

// Offers the users (user image), then "public" and the groups as grantees of Frame and
// selects the first; returns the users. Listing errors reach the caller.
QStringList FillPostgreSQLGrantees(TBaseQuery *Query, TPrivilegesFrame *Frame);
