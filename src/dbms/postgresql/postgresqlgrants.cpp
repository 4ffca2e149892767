/*
 * Builds the privilege statements of a PostgreSQL object and fills the privileges frame with the
 * grantees it can offer. The statement builder only supplies templates and leaves comparing the
 * two privilege sets to GeneratePrivilegesSQL. The grantee filler runs two listings through one
 * query object, so their order matters.
 */
#include "dbms/postgresql/postgresqlgrants.h"

#include "controls/MListView.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "resources/uistrings.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/privilegessql.h"

void AppendPostgreSQLGrants(QStringList &Lines, const QString &Kind, const QString &Name,
                            const TUsersPrivilegesInfo &New, const TUsersPrivilegesInfo &Old)
{
    // Kind is spliced in as a bare keyword, while the % placeholders stay for
    // GeneratePrivilegesSQL: "SCHEMA" gives "GRANT %privs ON SCHEMA %objname TO %user".
    const QString grant =
        QStringLiteral("GRANT %privs ON ") + Kind + QStringLiteral(" %objname TO %user");
    const QStringList statements = GeneratePrivilegesSQL(
        QString(), Name, QString(), New, Old, grant, grant + QStringLiteral(" WITH GRANT OPTION"),
        QStringLiteral("REVOKE %privs ON ") + Kind + QStringLiteral(" %objname FROM %user"),
        DatabaseKind::PostgreSQL, QStringLiteral(";"));
    if (statements.isEmpty())
        return;
    if (!Lines.isEmpty())
        Lines << QString();
    Lines << statements;
}

const TPrivilegeItems &PostgreSQLRelationPrivilegeItems()
{
    // Built on the first call and shared afterwards, so the display texts are those read at that
    // moment.
    static const TPrivilegeItems items = {
        {UIStrings::PgPrivilegeInsert(), QStringLiteral("INSERT")},
        {UIStrings::PgPrivilegeSelect(), QStringLiteral("SELECT")},
        {UIStrings::PgPrivilegeUpdate(), QStringLiteral("UPDATE")},
        {UIStrings::PgPrivilegeDelete(), QStringLiteral("DELETE")},
        {UIStrings::PgPrivilegeTruncate(), QStringLiteral("TRUNCATE")},
        {UIStrings::PgPrivilegeReferences(), QStringLiteral("REFERENCES")},
        {UIStrings::PgPrivilegeTrigger(), QStringLiteral("TRIGGER")}};
    return items;
}

QStringList FillPostgreSQLGrantees(TBaseQuery *Query, TPrivilegesFrame *Frame)
{
    Query->ListUsers(QString());
    // The names are copied out before ListGroups reuses the same query.
    const QStringList users = ListedNames(Query);
    Frame->AddGrantees(users, true, ItemTypeImageIndex(ItemType::User));
    Query->ListGroups(QString());
    // "public" is PostgreSQL's keyword for all roles and not a role itself, so it is added by
    // hand.
    Frame->AddGroups(QStringList{QStringLiteral("public")} + ListedNames(Query), false);
    if (QTreeWidgetItem *first = Frame->UsersListView->topLevelItem(0)) {
        Frame->UsersListView->setCurrentItem(first);
        Frame->UsersListViewSelectItem();
    }
    return users;
}
