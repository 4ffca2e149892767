#include "dbms/postgresql/postgresqltablespaceinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "shell/designer/privilegessql.h"

namespace
{

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

} // namespace

void ClearPostgreSQLTablespaceInfo(TPostgreSQLTablespaceInfo &Info)
{
    Info = TPostgreSQLTablespaceInfo();
}

QString PostgreSQLTablespaceSQL(int Version, bool CaseSensitive, const QString &Name)
{
    QStringList S;
    S << "SELECT t.spcname, u.usename,"
      << (Version < PgTablespaceLocationVersion ? "t.spclocation,"
                                                : "pg_tablespace_location(t.oid) as spclocation,")
      << "d.description AS comment,"
      << "t.spcacl"
      << "FROM pg_tablespace t"
      << "LEFT JOIN pg_user u ON u.usesysid=t.spcowner"
      << "LEFT JOIN pg_shdescription d ON d.objoid=t.oid";
    S << (CaseSensitive ? "WHERE t.spcname=" + Literal(Name)
                        : "WHERE lower(t.spcname)=lower(" + Literal(Name) + ")");
    return S.join(u'\n');
}

bool LoadPostgreSQLTablespaceInfo(TMConnection *Connection, const QString &Name,
                                  TPostgreSQLTablespaceInfo &Info)
{
    ClearPostgreSQLTablespaceInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLTablespaceSQL(Connection->ServerVersionNumber(),
                                              Connection->CaseSensitive(), Name));
        if (!query.Eof()) {
            Info.TablespaceName = Text(query, "spcname");
            Info.Owner = Text(query, "usename");
            Info.Location = Text(query, "spclocation");
            Info.Comment = TrimLeadingBlankLines(Text(query, "comment"));
            ParsePostgreSQLACL(Text(query, "spcacl"), Info.Privileges);
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GeneratePostgreSQLTablespaceSQL(const TPostgreSQLTablespaceInfo &New,
                                            const TPostgreSQLTablespaceInfo &Old)
{
    QStringList SQL;
    const QString name = QuoteName(New.TablespaceName, Pg);
    const QString comment =
        QStringLiteral("COMMENT ON TABLESPACE ") + name + QStringLiteral(" IS ");
    const bool create = New.TablespaceName != Old.TablespaceName || New.Location != Old.Location;
    if (create) {
        if (New.Location.isEmpty())
            return SQL;
        if (!Old.TablespaceName.isEmpty())
            SQL << QStringLiteral("DROP TABLESPACE ") + QuoteName(Old.TablespaceName, Pg) + u';';
        SQL << QStringLiteral("CREATE TABLESPACE ") + name +
                   (New.Owner.isEmpty() ? QString()
                                        : QStringLiteral(" OWNER ") + QuoteName(New.Owner, Pg)) +
                   QStringLiteral(" LOCATION ") + Literal(New.Location) + u';';
        if (!New.Comment.isEmpty())
            SQL << comment + Literal(New.Comment) + u';';
    } else {
        if (!New.Owner.isEmpty() && New.Owner != Old.Owner)
            SQL << QStringLiteral("ALTER TABLESPACE ") + name + QStringLiteral(" OWNER TO ") +
                       QuoteName(New.Owner, Pg) + u';';
        if (New.Comment != Old.Comment)
            SQL << comment + Literal(New.Comment) + u';';
    }
    // A created tablespace starts without grants: it gets all of New's, not only the changes.
    const TUsersPrivilegesInfo base = create ? TUsersPrivilegesInfo() : Old.Privileges;
    const QString grant = QStringLiteral("GRANT %privs ON TABLESPACE %objname TO %user");
    const QStringList privileges = GeneratePrivilegesSQL(
        QString(), New.TablespaceName, QString(), New.Privileges, base, grant,
        grant + QStringLiteral(" WITH GRANT OPTION"),
        QStringLiteral("REVOKE %privs ON TABLESPACE %objname FROM %user"), Pg, QStringLiteral(";"));
    if (!privileges.isEmpty()) {
        if (!SQL.isEmpty())
            SQL << QString();
        SQL << privileges;
    }
    return SQL;
}

QStringList GeneratePostgreSQLTablespaceCreateSQL(const TPostgreSQLTablespaceInfo &Info)
{
    return GeneratePostgreSQLTablespaceSQL(Info, TPostgreSQLTablespaceInfo());
}
