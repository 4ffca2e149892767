/*
 * Reads an Oracle directory with its grants and writes the SQL that turns one state of it into
 * another. Loading runs two catalogue queries in turn through one query object and gathers the
 * grant rows by grantee. Generation compares a new state with an old one, and creation is the same
 * comparison against an empty old state. The directory statement comes before the grants, because
 * a grant needs the directory to exist.
 */
#include "dbms/oracle/oracledirectoryinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "platform/dataset/field.h"
#include "shell/designer/privilegessql.h"

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

// For values that stand in the SQL as strings, such as the path; identifiers go through QuoteName
// instead.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

} // namespace

void ClearOracleDirectoryInfo(TOracleDirectoryInfo &Info)
{
    Info = TOracleDirectoryInfo();
}

// The order of the two statements is fixed: the loader takes the path query from index 0 and the
// grants from index 1. For the name data_dir without CaseSensitive, the grants query compares
// UPPER(p.TABLE_NAME) with UPPER('data_dir') and so finds DATA_DIR.
QStringList OracleDirectorySQL(const QString &Name, bool CaseSensitive)
{
    const QString name = Literal(Name);
    return {QStringLiteral("SELECT DIRECTORY_NAME,DIRECTORY_PATH FROM SYS.ALL_DIRECTORIES\n"
                           "WHERE DIRECTORY_NAME=") +
                name,
            QStringList{QStringLiteral("SELECT p.GRANTEE AS PUSER,"),
                        QStringLiteral("p.PRIVILEGE, p.GRANTABLE AS GRANTOPTION,"),
                        QStringLiteral("p.HIERARCHY"), QStringLiteral("FROM SYS.USER_TAB_PRIVS p"),
                        CaseSensitive ? "WHERE p.TABLE_NAME=" + name
                                      : "WHERE UPPER(p.TABLE_NAME)=UPPER(" + name + u')',
                        QStringLiteral("ORDER BY p.GRANTEE")}
                .join(u'\n')};
}

bool LoadOracleDirectoryInfo(TMConnection *Connection, const QString &Name,
                             TOracleDirectoryInfo &Info)
{
    ClearOracleDirectoryInfo(Info);
    if (!Connection)
        return false;
    try {
        const QStringList sql = OracleDirectorySQL(Name, Connection->CaseSensitive());
        TMReadOnlyQuery query(Connection);
        const auto text = [&](const char *Field) {
            return query.FieldByName(QString::fromLatin1(Field))->AsString();
        };
        query.OpenSQL(sql[0]);
        if (!query.Eof()) {
            Info.Name = text("DIRECTORY_NAME");
            Info.Path = text("DIRECTORY_PATH");
        }
        query.Close();
        query.OpenSQL(sql[1]);
        while (!query.Eof()) {
            const QString user = text("PUSER");
            // Relies on the query's ORDER BY: a new entry starts when the grantee differs from the
            // last one. Rows PUBLIC/READ, PUBLIC/WRITE, SCOTT/READ give two entries, the first
            // with two privileges.
            if (Info.Privileges.isEmpty() || Info.Privileges.last().Name != user)
                Info.Privileges.append(TUserPrivilegesInfo{user, {}});
            AddPrivilege(Info.Privileges.last().Privileges, text("PRIVILEGE"), true,
                         text("GRANTOPTION") == QLatin1String("YES"),
                         text("HIERARCHY") == QLatin1String("YES"));
            query.Next();
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // The error may come after the path or some grants were read, so the partial result is
        // thrown away.
        ClearOracleDirectoryInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateOracleDirectorySQL(const TOracleDirectoryInfo &New,
                                       const TOracleDirectoryInfo &Old)
{
    QStringList result;
    // An empty path yields no statements at all, not even for changed grants.
    if (New.Path.isEmpty())
        return result;
    if (New.Path != Old.Path)
        result << "CREATE OR REPLACE DIRECTORY " + QuoteName(New.Name, Ora)
               << "AS " + Literal(New.Path) + u';';
    // The schema argument below stays empty, as a directory name is not qualified by a schema.
    // GeneratePrivilegesSQL gets separate templates for a plain grant, a grant with grant option
    // and a revoke.
    const QString grant = QStringLiteral("GRANT %privs ON DIRECTORY %objname TO %user");
    AppendOracleGrants(result, GeneratePrivilegesSQL(
                                   QString(), New.Name, QString(), New.Privileges, Old.Privileges,
                                   grant, grant + QStringLiteral(" WITH GRANT OPTION"),
                                   QStringLiteral("REVOKE %privs ON DIRECTORY %objname FROM %user"),
                                   Ora, QStringLiteral(";")));
    return result;
}

QStringList GenerateOracleDirectoryCreateSQL(const TOracleDirectoryInfo &Info)
{
    // Against an empty Old a path that is not empty counts as changed, so the CREATE is written,
    // and there are no old grants to revoke.
    return GenerateOracleDirectorySQL(Info, TOracleDirectoryInfo());
}
