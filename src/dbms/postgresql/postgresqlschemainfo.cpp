#include "dbms/postgresql/postgresqlschemainfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqlgrants.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"

namespace
{

QString Quoted(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

// One statement over one or more lines: the last line carries the ";".
void EndStatement(QStringList &Lines)
{
    if (Lines.isEmpty())
        return;
    const QString last = Lines.last().trimmed();
    if (!last.endsWith(u';'))
        Lines.last() = last + u';';
}

} // namespace

void ClearPostgreSQLSchemaInfo(TPostgreSQLSchemaInfo &Info)
{
    Info.Name.clear();
    Info.Owner.clear();
    Info.Comment.clear();
    Info.Privileges.clear();
}

QString PostgreSQLSchemaSQL(bool CaseSensitive, const QString &Name)
{
    const QString name = EscapeSQLString(Name, DatabaseKind::PostgreSQL);
    QStringList S;
    S << "SELECT n.nspname, u.rolname, d.description, n.nspacl"
      << "FROM pg_namespace n"
      << "LEFT JOIN pg_roles u ON u.oid=n.nspowner"
      // Object ids repeat across catalogues: only the schema's own comment.
      << "LEFT JOIN pg_description d ON d.objoid=n.oid AND "
         "d.classoid='pg_catalog.pg_namespace'::regclass";
    if (CaseSensitive)
        S << QStringLiteral("WHERE n.nspname='%1'").arg(name);
    else
        S << QStringLiteral("WHERE lower(n.nspname)=lower('%1')").arg(name);
    return S.join(u'\n');
}

bool LoadPostgreSQLSchemaInfo(TMConnection *Connection, const QString &Name,
                              TPostgreSQLSchemaInfo &Info)
{
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        ClearPostgreSQLSchemaInfo(Info);
        query.OpenSQL(PostgreSQLSchemaSQL(Connection->CaseSensitive(), Name));
        if (!query.Eof()) {
            Info.Name = query.FieldByName(QStringLiteral("nspname"))->AsString();
            Info.Owner = query.FieldByName(QStringLiteral("rolname"))->AsString();
            Info.Comment =
                TrimLeadingBlankLines(query.FieldByName(QStringLiteral("description"))->AsString());
            ParsePostgreSQLACL(query.FieldByName(QStringLiteral("nspacl"))->AsString(),
                               Info.Privileges);
        }
        query.Close();
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
    return true;
}

QStringList GeneratePostgreSQLSchemaSQL(const TPostgreSQLSchemaInfo &New,
                                        const TPostgreSQLSchemaInfo &Old)
{
    QStringList S;
    const QString name = Quoted(New.Name);
    if (Old.Name.isEmpty()) {
        S << QStringLiteral("CREATE SCHEMA ") + name;
        if (!New.Owner.isEmpty())
            S << QStringLiteral("AUTHORIZATION ") + Quoted(New.Owner);
        EndStatement(S);
    } else {
        if (New.Name != Old.Name)
            S << QStringLiteral("ALTER SCHEMA %1 RENAME TO %2;").arg(Quoted(Old.Name), name);
        if (!New.Owner.isEmpty() && New.Owner != Old.Owner)
            S << QStringLiteral("ALTER SCHEMA %1 OWNER TO %2;").arg(name, Quoted(New.Owner));
    }
    if (New.Comment != Old.Comment)
        S << QStringLiteral("COMMENT ON SCHEMA %1 IS '%2';")
                 .arg(name, EscapeSQLString(New.Comment, DatabaseKind::PostgreSQL));
    AppendPostgreSQLGrants(S, QStringLiteral("SCHEMA"), New.Name, New.Privileges, Old.Privileges);
    return S;
}

QStringList GeneratePostgreSQLSchemaCreateSQL(const TPostgreSQLSchemaInfo &Info)
{
    TPostgreSQLSchemaInfo none;
    ClearPostgreSQLSchemaInfo(none);
    return GeneratePostgreSQLSchemaSQL(Info, none);
}
