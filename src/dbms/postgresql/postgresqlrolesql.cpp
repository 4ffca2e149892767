/*
 * Reads a PostgreSQL role with its memberships and settings from the catalogue, and writes the
 * script that creates a role or turns one definition into another. LoadPostgreSQLRoleInfo runs the
 * two queries built here and fills a role info; the generator compares such an info with an edited
 * one. An old definition with an empty role name means the role is to be created. The script is a
 * list of lines rather than of statements: the CREATE or ALTER ROLE statement spans several
 * entries, and its last one gets the semicolon. Statements after a rename use the new name, so the
 * order of the entries matters.
 */
#include "dbms/postgresql/postgresqlrolesql.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqlsettings.h"
#include "dbms/postgresql/postgresqltypeinfo.h"
#include "platform/dataset/field.h"

namespace
{

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

bool Flag(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsBoolean();
}

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

// With Masked set, the placeholder takes the password's place inside the quotes, so the script has
// the same shape whether it is shown or run.
QString PasswordLiteral(const QString &Password, bool Masked)
{
    return Literal(Masked ? PostgreSQLPasswordPlaceholder : Password);
}

// The expiry as the catalogue gives it (UTC, seconds), none for no date or 'infinity'.
const char *ValidUntilColumn =
    "CASE WHEN r.rolvaliduntil IS NULL OR NOT isfinite(r.rolvaliduntil) THEN NULL ELSE "
    "to_char(r.rolvaliduntil AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') END AS "
    "validuntil,";

// Without an expiry the line says 'infinity' rather than being left out, because in ALTER ROLE a
// missing clause would keep the old date.
QString ValidUntilLine(const TPostgreSQLRoleInfo &Info)
{
    return QStringLiteral("VALID UNTIL ") + (Info.HasValidUntil
                                                 ? Literal(PostgreSQLTimestampText(Info.ValidUntil))
                                                 : QStringLiteral("'infinity'"));
}

} // namespace

void ClearPostgreSQLRoleInfo(TPostgreSQLRoleInfo &Info)
{
    Info = TPostgreSQLRoleInfo();
}

bool PostgreSQLMemberExists(const QString &GroupName, const TPostgreSQLmembersInfo &MemberOf)
{
    return FindPostgreSQLMember(GroupName, MemberOf) >= 0;
}

// Returns the index of the first entry with that group name, or -1. The comparison is
// case-sensitive, as quoted role names are on the server.
int FindPostgreSQLMember(const QString &GroupName, const TPostgreSQLmembersInfo &MemberOf)
{
    for (int i = 0; i < MemberOf.size(); ++i)
        if (MemberOf[i].GroupName == GroupName)
            return i;
    return -1;
}

// Converts to UTC and drops fractions of a second, in line with the text the load query asks for:
// 01:00 on 2 January 2030 at UTC+2 becomes 2030-01-01T23:00:00Z. The text thus does not depend on
// the client's time zone, and the generator also uses it to compare two dates.
QString PostgreSQLTimestampText(const QDateTime &Value)
{
    return Value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QString MaskPostgreSQLPassword(const QString &Text, const QString &Password)
{
    // Replacing an empty string would insert the placeholder between all characters of the text.
    if (Password.isEmpty())
        return Text;
    QString result = Text;
    // The escaped form goes first. A password ending in a quote has that quote doubled in the
    // literal; replacing the raw form first would match all but the second quote and leave it
    // behind.
    result.replace(EscapeSQLString(Password, Pg), PostgreSQLPasswordPlaceholder);
    result.replace(Password, PostgreSQLPasswordPlaceholder);
    return result;
}

QString PostgreSQLRoleSQL(int Version, bool CaseSensitive, const QString &Name)
{
    QStringList S;
    if (Version >= PgCatUpdateRemovedVersion) {
        // No rolcatupdate, and pg_shadow is for superusers only: the password is never read.
        S << "SELECT r.rolname, r.rolvaliduntil, r.rolcanlogin,"
          << "r.rolconnlimit, r.rolinherit, r.rolsuper, r.rolcreaterole,"
          << "r.rolcreatedb, false AS rolcatupdate," << ValidUntilColumn
          << "r.rolconfig, d.description AS rolcomment"
          << "FROM pg_roles r"
          << "LEFT JOIN pg_shdescription d ON d.objoid=r.oid AND "
             "d.classoid='pg_authid'::regclass";
    } else {
        S << "SELECT r.rolname, u.passwd, "
          << "r.rolvaliduntil, r.rolcanlogin,"
          << "r.rolconnlimit, r.rolinherit, r.rolsuper, r.rolcreaterole,"
          << "r.rolcreatedb, r.rolcatupdate," << ValidUntilColumn
          << "r.rolconfig, d.description AS rolcomment"
          << "FROM pg_roles r"
          << "LEFT JOIN pg_shadow u ON u.usename=r.rolname"
          << "LEFT JOIN pg_shdescription d ON d.objoid=r.oid";
    }
    // Without case sensitivity several roles may match, such as Bob and bob; the load takes the
    // first row only.
    S << (CaseSensitive ? "WHERE r.rolname=" + Literal(Name)
                        : "WHERE lower(r.rolname)=lower(" + Literal(Name) + u')');
    return S.join(u'\n');
}

QString PostgreSQLRoleMembersSQL(int Version, const QString &Name)
{
    QStringList S;
    if (Version >= PgCatUpdateRemovedVersion) {
        // Every role it belongs to (pg_group lists only roles that cannot log in), and
        // readable without superuser rights.
        S << "SELECT g.rolname AS groname, bool_or(m.admin_option) AS admin_option"
          << "FROM pg_auth_members m"
          << "JOIN pg_roles g ON g.oid=m.roleid"
          << "JOIN pg_roles a ON a.oid=m.member"
          << "WHERE a.rolname=" + Literal(Name) << "GROUP BY g.rolname"
          << "ORDER BY g.rolname";
    } else {
        // In pg_group, grosysid is the role's oid, which is why it joins directly to roleid.
        S << "SELECT g.groname, m.admin_option"
          << "FROM pg_authid a, pg_group g, pg_auth_members m"
          << "WHERE a.oid=m.member AND m.roleid=g.grosysid"
          << "AND a.rolname=" + Literal(Name);
    }
    return S.join(u'\n');
}

// Lists the roles that can be offered as groups for Name. The role itself is left out, since the
// server refuses to make a role a member of itself.
QString PostgreSQLMemberOfChoicesSQL(int Version, const QString &Name)
{
    // Roles that can log in are roles a role can belong to too; pg_group lists only the others.
    if (Version >= PgRolesVersion)
        return "SELECT rolname FROM pg_roles WHERE rolname<>" + Literal(Name) + " ORDER BY rolname";
    return "SELECT groname FROM pg_group WHERE groname<>" + Literal(Name) + " ORDER BY groname";
}

// Returns true when both queries ran, even if no role matched; RoleName is then empty. On false,
// Info may hold the part that was read before the error, so callers must check the result before
// using it. The password is not loaded: Info.Password stays as clearing left it.
bool LoadPostgreSQLRoleInfo(TMConnection *Connection, const QString &Name,
                            TPostgreSQLRoleInfo &Info)
{
    ClearPostgreSQLRoleInfo(Info);
    if (!Connection)
        return false;
    try {
        const int version = Connection->ServerVersionNumber();
        // Set before the role is looked up, so it also holds for a role that does not exist yet;
        // the generator relies on it to decide whether rolcatupdate may be written.
        Info.HasCatalogUpdate = version < PgCatUpdateRemovedVersion;
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLRoleSQL(version, Connection->CaseSensitive(), Name));
        if (!query.Eof()) {
            Info.RoleName = Text(query, "rolname");
            Info.CanLogin = Flag(query, "rolcanlogin");
            // The column is null for no date and for 'infinity', and both arrive here as empty
            // text. Otherwise the text ends in Z, so it is parsed as UTC and then turned into
            // local time.
            const QString validUntil = Text(query, "validuntil");
            Info.HasValidUntil = !validUntil.isEmpty();
            if (Info.HasValidUntil)
                Info.ValidUntil = QDateTime::fromString(validUntil, Qt::ISODate).toLocalTime();
            Info.ConnectionLimit = query.FieldByName(QStringLiteral("rolconnlimit"))->AsInteger();
            Info.Inherit = Flag(query, "rolinherit");
            Info.SuperUser = Flag(query, "rolsuper");
            Info.CreateDatabase = Flag(query, "rolcreatedb");
            Info.CreateRole = Flag(query, "rolcreaterole");
            Info.CatalogUpdate = Flag(query, "rolcatupdate");
            ParsePostgreSQLParameters(Text(query, "rolconfig"), Info.Parameters, QString());
            Info.Comment = TrimLeadingBlankLines(Text(query, "rolcomment"));
        }
        query.Close();
        // Memberships are matched by exact name, so the spelling found in the catalogue is used: a
        // search for BOB that found bob must ask for the groups of bob.
        query.OpenSQL(
            PostgreSQLRoleMembersSQL(version, Info.RoleName.isEmpty() ? Name : Info.RoleName));
        for (; !query.Eof(); query.Next())
            Info.MemberOf.append({Text(query, "groname"), true, Flag(query, "admin_option")});
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

// Compares New with Old and writes only what differs, in this order: rename, role attributes,
// comment, rolcatupdate, memberships, settings. With equal definitions the ALTER statement is
// dropped altogether. Masked affects the password literal alone.
QStringList GeneratePostgreSQLRoleSQL(const TPostgreSQLRoleInfo &New,
                                      const TPostgreSQLRoleInfo &Old, bool Masked)
{
    const QString name = QuoteName(New.RoleName, Pg);
    const bool create = Old.RoleName.isEmpty();
    QStringList result;
    if (create) {
        result << "CREATE ROLE " + name + (New.CanLogin ? " LOGIN" : " NOLOGIN");
        if (!New.Password.isEmpty())
            result << QString(New.EncryptedPassword ? "ENCRYPTED " : "") + "PASSWORD " +
                          PasswordLiteral(New.Password, Masked);
        if (New.SuperUser)
            result << QStringLiteral("SUPERUSER");
        if (New.CreateDatabase)
            result << QStringLiteral("CREATEDB");
        if (New.CreateRole)
            result << QStringLiteral("CREATEROLE");
        if (!New.Inherit)
            result << QStringLiteral("NOINHERIT");
        // Written for each new role, with 'infinity' when no expiry is set. This also means a
        // CREATE statement has at least two lines.
        result << ValidUntilLine(New);
        if (New.ConnectionLimit > 0)
            result << "CONNECTION LIMIT " + QString::number(New.ConnectionLimit);
    } else {
        // The opening line is added before it is known whether something changed; changed records
        // whether a clause follows or LOGIN itself differs, and the line is removed again if not.
        result << "ALTER ROLE " + name +
                      (New.CanLogin == Old.CanLogin ? QString()
                       : New.CanLogin               ? QStringLiteral(" LOGIN")
                                                    : QStringLiteral(" NOLOGIN"));
        bool changed = New.CanLogin != Old.CanLogin;
        const auto add = [&](const QString &Line) {
            result << Line;
            changed = true;
        };
        if (New.Password != Old.Password)
            add(New.Password.isEmpty() ? QStringLiteral("PASSWORD ''")
                                       : QString(New.EncryptedPassword ? "ENCRYPTED " : "") +
                                             "PASSWORD " + PasswordLiteral(New.Password, Masked));
        if (New.SuperUser != Old.SuperUser)
            add(New.SuperUser ? QStringLiteral("SUPERUSER") : QStringLiteral("NOSUPERUSER"));
        if (New.CreateDatabase != Old.CreateDatabase)
            add(New.CreateDatabase ? QStringLiteral("CREATEDB") : QStringLiteral("NOCREATEDB"));
        if (New.CreateRole != Old.CreateRole)
            add(New.CreateRole ? QStringLiteral("CREATEROLE") : QStringLiteral("NOCREATEROLE"));
        if (New.Inherit != Old.Inherit)
            add(New.Inherit ? QStringLiteral("INHERIT") : QStringLiteral("NOINHERIT"));
        // The dates matter only if New has one. They are compared as UTC text in whole seconds, so
        // a different time zone or fraction of a second for the same moment does not count as a
        // change.
        if (New.HasValidUntil != Old.HasValidUntil ||
            (New.HasValidUntil &&
             PostgreSQLTimestampText(New.ValidUntil) != PostgreSQLTimestampText(Old.ValidUntil)))
            add(ValidUntilLine(New));
        // Limits below 1 are brought to -1, the server's value for no limit, so that 0 against -1
        // is not taken for a change. Going from 5 to 0 writes CONNECTION LIMIT -1.
        const int newLimit = New.ConnectionLimit < 1 ? -1 : New.ConnectionLimit;
        const int oldLimit = Old.ConnectionLimit < 1 ? -1 : Old.ConnectionLimit;
        if (newLimit != oldLimit)
            add("CONNECTION LIMIT " + QString::number(newLimit));
        if (!changed)
            result.clear();
        // The rename must come first, because the ALTER lines and the statements below name the
        // role by its new name. It also has to precede a new password: renaming a role clears an
        // MD5 password, as the role's name is its salt.
        if (New.RoleName != Old.RoleName)
            result.prepend("ALTER ROLE " + QuoteName(Old.RoleName, Pg) + " RENAME TO " + name +
                           u';');
    }
    // Closes the CREATE or ALTER statement at its last clause. If there is only a rename, its line
    // already ends in a semicolon and gets no second one. This must happen before further
    // statements are appended.
    if (!result.isEmpty()) {
        QString &last = result.last();
        last = last.trimmed();
        if (!last.endsWith(u';'))
            last += u';';
    }

    // An empty comment is written as '', which the server treats as removing the comment.
    if (New.Comment != Old.Comment)
        result << "COMMENT ON ROLE " + name + " IS " + Literal(New.Comment) + u';';

    // Servers before 9.5 only: the right is gone since.
    if (New.HasCatalogUpdate) {
        // Joined, not arg(): the role's name may hold "%1".
        const auto update = [&New](bool On) {
            return QStringLiteral("UPDATE pg_authid SET rolcatupdate=") +
                   (On ? QStringLiteral("true") : QStringLiteral("false")) +
                   QStringLiteral(" WHERE rolname=") + Literal(New.RoleName) + u';';
        };
        if (!create) {
            // The right is written as true only together with SUPERUSER. If Old had it and New is
            // no longer a superuser, false is written even though New.CatalogUpdate is still set.
            if (New.CatalogUpdate != Old.CatalogUpdate || (Old.CatalogUpdate && !New.SuperUser))
                result << update(New.CatalogUpdate && New.SuperUser);
        } else if (New.SuperUser && !New.CatalogUpdate) {
            result << update(false);
        }
    }

    // Groups missing from New are revoked first; the next loop then handles new groups and those
    // whose admin option changed.
    for (const TPostgreSQLMemberInfo &old : Old.MemberOf)
        if (!PostgreSQLMemberExists(old.GroupName, New.MemberOf))
            result << "REVOKE " + QuoteName(old.GroupName, Pg) + " FROM " + name + u';';
    for (const TPostgreSQLMemberInfo &member : New.MemberOf) {
        const int old = FindPostgreSQLMember(member.GroupName, Old.MemberOf);
        if (old >= 0 && Old.MemberOf[old].AdminOption == member.AdminOption)
            continue;
        const QString group = QuoteName(member.GroupName, Pg);
        // GRANT without ADMIN OPTION does not take the option from an existing membership, so the
        // membership is revoked and granted afresh. Gaining the option needs only the GRANT.
        if (old >= 0 && Old.MemberOf[old].AdminOption)
            result << "REVOKE " + group + " FROM " + name + u';';
        result << "GRANT " + group + " TO " + name +
                      (member.AdminOption ? QStringLiteral(" WITH ADMIN OPTION;")
                                          : QStringLiteral(";"));
    }

    // A value of "default", in whatever case, stands for no setting of the role's own. It is
    // skipped here, and the loop below resets it if Old had the setting.
    for (const TPostgreSQLParameter &p : New.Parameters) {
        if (p.Value.toLower() == u"default")
            continue;
        const TPostgreSQLParameter *old =
            FindPostgreSQLParameter(&Old.Parameters, p.Name, QString());
        if (!old || old->Value != p.Value)
            result << "ALTER ROLE " + name + " SET " + PostgreSQLSettingNameSQL(p.Name) + u'=' +
                          PostgreSQLSettingValueSQL(p.Name, p.Value) + u';';
    }
    for (const TPostgreSQLParameter &p : Old.Parameters) {
        const TPostgreSQLParameter *kept =
            FindPostgreSQLParameter(&New.Parameters, p.Name, QString());
        // RESET covers both a setting removed from the list and one put back to default. A setting
        // that Old did not have gets no RESET.
        if (!kept || kept->Value.toLower() == u"default")
            result << "ALTER ROLE " + name + " RESET " + PostgreSQLSettingNameSQL(p.Name) + u';';
    }
    return result;
}

// An empty old definition has no role name, which selects the CREATE branch; memberships and
// settings then all count as new.
QStringList GeneratePostgreSQLRoleCreateSQL(const TPostgreSQLRoleInfo &Info, bool Masked)
{
    return GeneratePostgreSQLRoleSQL(Info, TPostgreSQLRoleInfo(), Masked);
}
