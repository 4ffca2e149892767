#include "dbms/postgresql/postgresqlgrants.h"

#include "resources/uistrings.h"
#include "shell/designer/privilegessql.h"

void AppendPostgreSQLGrants(QStringList &Lines, const QString &Kind, const QString &Name,
                            const TUsersPrivilegesInfo &New, const TUsersPrivilegesInfo &Old)
{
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
