/*
 * Builds the catalogue query for one tablespace, fills a TPostgreSQLTablespaceInfo from its row,
 * and compares two such structs to produce the statements between them. Loading and the location
 * check open queries on the given connection, while the generators work on the structs alone. The
 * location check belongs before the generated DROP TABLESPACE: once the drop has run, a refused
 * CREATE would leave no tablespace at all.
 */
#include "dbms/postgresql/postgresqltablespaceinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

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
    // pg_user lists only roles that can log in: a group's tablespace would lose its owner.
    const bool roles = Version >= 8001000;
    // Each variant returns the same field names (usename, spclocation), so the loader needs no
    // version test of its own. The LEFT JOINs keep the row when the owner is not listed or there
    // is no description.
    S << (roles ? "SELECT t.spcname, u.rolname AS usename," : "SELECT t.spcname, u.usename,")
      << (Version < PgTablespaceLocationVersion ? "t.spclocation,"
                                                : "pg_tablespace_location(t.oid) as spclocation,")
      << "d.description AS comment,"
      << "t.spcacl"
      << "FROM pg_tablespace t"
      << (roles ? "LEFT JOIN pg_roles u ON u.oid=t.spcowner"
                : "LEFT JOIN pg_user u ON u.usesysid=t.spcowner")
      << "LEFT JOIN pg_shdescription d ON d.objoid=t.oid";
    // Without case sensitivity both sides are lowered, so names differing only in case can match
    // together; the loader then takes the first row.
    S << (CaseSensitive ? "WHERE t.spcname=" + Literal(Name)
                        : "WHERE lower(t.spcname)=lower(" + Literal(Name) + ")");
    return S.join(u'\n');
}

bool LoadPostgreSQLTablespaceInfo(TMConnection *Connection, const QString &Name,
                                  TPostgreSQLTablespaceInfo &Info)
{
    // Cleared ahead of the connection test, so that a failed load does not leave the values of an
    // earlier tablespace behind.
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
    // PostgreSQL cannot move a tablespace to another folder in place, so a new location means drop
    // and create. With an empty Old, as for a plain create, any name differs and this is true as
    // well.
    const bool create = New.TablespaceName != Old.TablespaceName || New.Location != Old.Location;
    if (create) {
        if (New.Location.isEmpty())
            return SQL;
        // The drop has to come first, since the new tablespace may reuse the name. The server
        // refuses both statements inside a transaction block.
        if (!Old.TablespaceName.isEmpty())
            SQL << QStringLiteral("DROP TABLESPACE ") + QuoteName(Old.TablespaceName, Pg) + u';';
        SQL << QStringLiteral("CREATE TABLESPACE ") + name +
                   (New.Owner.isEmpty() ? QString()
                                        : QStringLiteral(" OWNER ") + QuoteName(New.Owner, Pg)) +
                   QStringLiteral(" LOCATION ") + Literal(New.Location) + u';';
        if (!New.Comment.isEmpty())
            SQL << comment + Literal(New.Comment) + u';';
    } else {
        // An empty owner means "leave it as it is", whereas an emptied comment below does count as
        // a change and is written as an empty literal.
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
        // The empty entry is a blank line between the definition and the grants; with grants alone
        // there is nothing to separate.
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

void CheckPostgreSQLTablespaceLocation(TMConnection *Connection, const QString &Name,
                                       const QString &Location)
{
    // Accepts "/data/ts", "D:\ts", "D:/ts" and "\\host\ts"; "data/ts" and "D:ts" raise. This test
    // needs no connection and therefore runs before the check for one.
    static const QRegularExpression absolute(QStringLiteral(R"(^(/|[A-Za-z]:[\\/]|\\\\))"));
    if (!absolute.match(Location).hasMatch())
        throw Exception(UIStrings::PgTablespaceLocationNotAbsolute(Location));
    if (!Connection)
        return;
    const bool current = Connection->ServerVersionNumber() >= PgTablespaceLocationVersion;
    TMReadOnlyQuery query(Connection);
    // The tablespace's own row is left out, because its folder becomes free when it is dropped.
    query.OpenSQL("SELECT t.spcname FROM pg_tablespace t WHERE " +
                  QString(current ? "pg_tablespace_location(t.oid)" : "t.spclocation") + u'=' +
                  Literal(Location) + " AND t.spcname<>" + Literal(Name));
    if (!query.Eof())
        throw Exception(UIStrings::PgTablespaceLocationInUse(Location, Text(query, "spcname")));
    query.Close();
    // Only a superuser may look at the server's files (and create tablespaces at all).
    if (Connection->ServerVersionNumber() < PgStatFileMissingOkVersion)
        return;
    query.OpenSQL(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname=current_user"));
    const bool super = !query.Eof() && query.FieldByName(QStringLiteral("rolsuper"))->AsBoolean();
    query.Close();
    if (!super)
        return;
    // With true as its second argument pg_stat_file answers a missing path with a row of nulls
    // instead of an error, so isdir IS NULL has to be tested first to tell "missing" from "file".
    query.OpenSQL("SELECT CASE WHEN s.isdir IS NULL THEN 'missing' WHEN s.isdir THEN 'folder' "
                  "ELSE 'file' END AS kind FROM pg_stat_file(" +
                  Literal(Location) + ", true) s");
    const QString kind = query.Eof() ? QString() : Text(query, "kind");
    query.Close();
    if (kind == u"missing")
        throw Exception(UIStrings::PgTablespaceFolderMissing(Location));
    if (kind == u"file")
        throw Exception(UIStrings::PgTablespaceNotAFolder(Location));
}
