#include "dbms/postgresql/postgresqlviewinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

namespace
{

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

QString Quoted(const QString &Schema, const QString &Name)
{
    return QuoteQualifiedName({Schema, Name}, DatabaseKind::PostgreSQL);
}

// The definition's lines, the last one ending with ";" (its blanks trimmed as Trim says).
QStringList DefinitionLines(const QString &Definition, bool TrimBothEnds)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Definition.split(breaks);
    QString last = lines.last();
    if (TrimBothEnds) {
        last = last.trimmed();
    } else {
        while (!last.isEmpty() && last.back().isSpace())
            last.chop(1);
    }
    // A ";" at the end of a line comment is part of the comment: end the statement on a line
    // of its own.
    if (last.contains(QStringLiteral("--")))
        lines << QStringLiteral(";");
    else if (!last.endsWith(u';'))
        lines.last() = last + u';';
    return lines;
}

} // namespace

void ClearPostgreSQLViewInfo(TPostgreSQLViewInfo &Info)
{
    Info = TPostgreSQLViewInfo();
}

QString PostgreSQLViewSQL(const QString &Schema, const QString &Name, bool CaseSensitive)
{
    const QString schema = EscapeSQLString(Schema, DatabaseKind::PostgreSQL);
    const QString name = EscapeSQLString(Name, DatabaseKind::PostgreSQL);
    // The definition is printed under an empty search path, so that it names every table
    // with its schema and runs in any session; the session's own path is set back in the same
    // statement (it would otherwise last to the end of an open transaction).
    QStringList lines{QStringLiteral("SELECT r.schemaname, r.viewname, r.viewowner, r.definition, "
                                     "r.description, r.acls,"),
                      QStringLiteral("set_config('search_path', r.oldpath, true) AS restored"),
                      QStringLiteral("FROM (SELECT v.schemaname, v.viewname, v.viewowner, "
                                     "current_setting('search_path') AS oldpath,"),
                      QStringLiteral("(SELECT pg_get_viewdef(c.oid) FROM (SELECT "
                                     "set_config('search_path', '', true)) e) AS definition,"),
                      QStringLiteral("d.description, c.relacl AS acls"),
                      QStringLiteral("FROM pg_views v, pg_namespace n, pg_roles u, pg_class c"),
                      // Only the view's own comment: column comments share its objoid.
                      QStringLiteral("LEFT JOIN pg_description d ON d.objoid=c.oid AND "
                                     "d.classoid='pg_class'::regclass AND d.objsubid=0"),
                      QStringLiteral("WHERE v.schemaname=n.nspname AND v.viewowner=u.rolname"),
                      QStringLiteral("AND c.relnamespace=n.oid AND c.relowner=u.oid"),
                      QStringLiteral("AND c.relname=v.viewname AND c.relkind='v'")};
    if (CaseSensitive)
        lines << QStringLiteral("AND v.schemaname='%1' AND v.viewname='%2'").arg(schema, name);
    else
        lines << QStringLiteral("AND lower(v.schemaname)=lower('%1') AND "
                                "lower(v.viewname)=lower('%2')")
                     .arg(schema, name);
    lines.last() += QStringLiteral(") r");
    return lines.join(u'\n');
}

bool LoadPostgreSQLViewInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                            TPostgreSQLViewInfo &Info)
{
    ClearPostgreSQLViewInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLViewSQL(Schema, Name, Connection->CaseSensitive()));
        if (!query.Eof()) {
            Info.Schema = Text(query, "schemaname");
            Info.Name = Text(query, "viewname");
            Info.Owner = Text(query, "viewowner");
            Info.Definition = TrimLeadingBlankLines(Text(query, "definition"));
            Info.Comment = TrimLeadingBlankLines(Text(query, "description"));
            ParsePostgreSQLACL(Text(query, "acls"), Info.Privileges);
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GeneratePostgreSQLViewSQL(const TPostgreSQLViewInfo &New,
                                      const TPostgreSQLViewInfo &Old)
{
    const QString name = Quoted(New.Schema, New.Name);
    QStringList result;
    // A view dropped and created again has lost its owner, comment and grants: compare those
    // with a view that has none, so the unchanged ones are applied again.
    bool recreated = false;
    if (Old.Name.isEmpty()) {
        // Never OR REPLACE: a new view named like an existing one must not replace it.
        result << QStringLiteral("CREATE VIEW ") + name + QStringLiteral(" AS");
        result << DefinitionLines(New.Definition, true);
    } else if (New.Definition != Old.Definition) {
        recreated = true;
        result << QStringLiteral("DROP VIEW ") + Quoted(Old.Schema, Old.Name) + u';';
        result << QStringLiteral("CREATE VIEW ") + name + QStringLiteral(" AS");
        result << DefinitionLines(New.Definition, false);
    } else if (New.Name != Old.Name) {
        result << QStringLiteral("ALTER TABLE ") + Quoted(Old.Schema, Old.Name) +
                      QStringLiteral(" RENAME TO ") +
                      QuoteName(New.Name, DatabaseKind::PostgreSQL) + u';';
    }
    const TPostgreSQLViewInfo none;
    const TPostgreSQLViewInfo &before = recreated ? none : Old;

    if (!New.Owner.isEmpty() && New.Owner != before.Owner)
        result << QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" OWNER TO ") +
                      QuoteName(New.Owner, DatabaseKind::PostgreSQL) + u';';
    if (New.Comment != before.Comment)
        result << QStringLiteral("COMMENT ON VIEW ") + name + QStringLiteral(" IS '") +
                      EscapeSQLString(New.Comment, DatabaseKind::PostgreSQL) + QStringLiteral("';");
    const QStringList privileges = GeneratePrivilegesSQL(
        New.Schema, New.Name, QString(), New.Privileges, before.Privileges,
        QStringLiteral("GRANT %privs ON TABLE %objname TO %user"),
        QStringLiteral("GRANT %privs ON TABLE %objname TO %user WITH GRANT OPTION"),
        QStringLiteral("REVOKE %privs ON TABLE %objname FROM %user"), DatabaseKind::PostgreSQL,
        QStringLiteral(";"));
    if (!privileges.isEmpty()) {
        if (!result.isEmpty())
            result << QString();
        result << privileges;
    }
    return result;
}

QStringList GeneratePostgreSQLViewCreateSQL(const TPostgreSQLViewInfo &Info)
{
    return GeneratePostgreSQLViewSQL(Info, TPostgreSQLViewInfo());
}
