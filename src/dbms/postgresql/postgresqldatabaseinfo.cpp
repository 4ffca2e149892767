/*
 * Reads one PostgreSQL database from the catalogue into a TPostgreSQLDatabaseInfo and writes the
 * SQL that creates or changes it. A load builds the query for the server version, takes the
 * database's own fields from the first row and collects settings from that row and those after it.
 * The generator compares two such structures field by field; an old one without a name switches it
 * to CREATE DATABASE. The same version limits decide which columns are selected and which are read
 * back, so those places must change together.
 */
#include "dbms/postgresql/postgresqldatabaseinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqlgrants.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"

using namespace PostgreSQLDatabaseVersions;

namespace
{

QString Quoted(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

QString Literal(const QString &Value)
{
    // Takes raw text: the escaping and the surrounding quotes are both added here, so text that is
    // already escaped must not be passed in.
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// A setting's name as the statement writes it: each dotted part quoted, so a typed name can
// never reach past it (the server compares setting names ignoring case either way). Empty
// parts stay, as "", for the server to refuse.
QString SettingName(const QString &Name)
{
    // split keeps empty parts, so "a..b" gives three parts and still has both dots after the join.
    QStringList parts;
    for (const QString &part : Name.split(u'.'))
        parts << Quoted(part);
    return parts.join(u'.');
}

// "ALTER ROLE r IN DATABASE d" for a setting of one role, "ALTER DATABASE d" for all roles.
QString SettingTarget(const TPostgreSQLParameter &Setting, const QString &Database)
{
    if (Setting.Role.isEmpty())
        return QStringLiteral("ALTER DATABASE ") + Database;
    // Both values go into one arg call, which fills the places in a single pass: a role name that
    // itself holds "%2" is not replaced again. Database arrives already quoted.
    return QStringLiteral("ALTER ROLE %1 IN DATABASE %2").arg(Quoted(Setting.Role), Database);
}

void ReadSettings(TMReadOnlyQuery &Query, int Version, TPostgreSQLParameters &Into)
{
    // The query has a cuser column only from RoleSettingsVersion on; before it a setting applies
    // to all roles, which the empty scope stands for.
    const QString scope = Version >= RoleSettingsVersion
                              ? Query.FieldByName(QStringLiteral("cuser"))->AsString()
                              : QString();
    // Parsed into a list of its own and then appended, so the settings of earlier rows stay in
    // Into.
    TPostgreSQLParameters settings;
    ParsePostgreSQLParameters(Query.FieldByName(QStringLiteral("dconfig"))->AsString(), settings,
                              scope);
    Into += settings;
}

} // namespace

void ClearPostgreSQLDatabaseInfo(TPostgreSQLDatabaseInfo &Info)
{
    Info = TPostgreSQLDatabaseInfo();
}

QString PostgreSQLDatabaseSQL(int ServerVersion, bool CaseSensitive, const QString &Name)
{
    const QString name = EscapeSQLString(Name, DatabaseKind::PostgreSQL);
    const bool roleSettings = ServerVersion >= RoleSettingsVersion;
    QStringList S;
    S << "SELECT d.datname, u.rolname,"
      << "pg_encoding_to_char(d.encoding) AS encoding,";
    // For version 8003000 neither the collation columns nor the role settings are selected, for
    // 8004000 only the collation columns, for 9000000 both.
    if (ServerVersion >= CollationVersion)
        S << "d.datcollate, d.datctype,";
    S << "d.datconnlimit, t.spcname, c.description AS comment,";
    if (roleSettings)
        S << "s.setconfig AS dconfig,"
          << "a.rolname AS cuser,";
    else
        S << "d.datconfig AS dconfig,";
    // The joins are all LEFT, so a database without a comment or settings still yields its row,
    // with nulls in those columns.
    S << "d.datacl"
      << "FROM pg_database d"
      << "LEFT JOIN pg_roles u ON u.oid=d.datdba"
      << "LEFT JOIN pg_tablespace t ON t.oid=d.dattablespace";
    // pg_roles, not pg_authid: only superusers may read the latter.
    if (roleSettings)
        S << "LEFT JOIN pg_db_role_setting s ON s.setdatabase=d.oid"
          << "LEFT JOIN pg_roles a ON a.oid=s.setrole";
    // Object ids repeat across shared catalogues: only the database's own comment.
    S << "LEFT JOIN pg_shdescription c on c.objoid=d.oid AND "
         "c.classoid='pg_catalog.pg_database'::regclass";
    if (CaseSensitive)
        S << QStringLiteral("WHERE d.datname='%1'").arg(name);
    else
        S << QStringLiteral("WHERE lower(d.datname)=lower('%1')").arg(name);
    // The settings for all roles first, then by role.
    if (roleSettings)
        S << "ORDER BY s.setrole";
    return S.join(u'\n');
}

bool LoadPostgreSQLDatabaseInfo(TMConnection *Connection, const QString &Name,
                                TPostgreSQLDatabaseInfo &Info)
{
    if (!Connection)
        return false;
    const int version = Connection->ServerVersionNumber();
    try {
        TMReadOnlyQuery query(Connection);
        // Cleared before the query runs, so a failed load leaves no values of a database loaded
        // earlier.
        ClearPostgreSQLDatabaseInfo(Info);
        query.OpenSQL(PostgreSQLDatabaseSQL(version, Connection->CaseSensitive(), Name));
        // Finding no such database is not an error: the result is then true with Info empty, so a
        // caller has to look at Info.Name.
        if (!query.Eof()) {
            // Reads the current row, so the database's own fields must be taken before Next moves
            // on to further settings.
            auto text = [&query](const char *Field) {
                return query.FieldByName(QString::fromLatin1(Field))->AsString();
            };
            Info.Name = text("datname");
            Info.Owner = text("rolname");
            Info.Encoding = text("encoding");
            Info.Tablespace = text("spcname");
            Info.ConnectionLimit = query.FieldByName(QStringLiteral("datconnlimit"))->AsInteger();
            if (version >= CollationVersion) {
                Info.Collation = text("datcollate");
                Info.CharacterType = text("datctype");
            }
            ReadSettings(query, version, Info.ConfigParameters);
            Info.Comment = TrimLeadingBlankLines(text("comment"));
            ParsePostgreSQLACL(text("datacl"), Info.Privileges);
            // One row per role (or all roles) with settings in this database.
            if (version >= RoleSettingsVersion)
                for (query.Next(); !query.Eof(); query.Next())
                    ReadSettings(query, version, Info.ConfigParameters);
        }
        query.Close();
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
    return true;
}

QStringList GeneratePostgreSQLDatabaseSQL(const TPostgreSQLDatabaseInfo &New,
                                          const TPostgreSQLDatabaseInfo &Old, int ServerVersion)
{
    QStringList S;
    const QString name = Quoted(New.Name);
    if (Old.Name.isEmpty()) {
        // Each clause is a list entry of its own and only the last gets the semicolon: encoding
        // UTF8 and limit 5 give the CREATE DATABASE entry, then WITH ENCODING='UTF8', then
        // CONNECTION LIMIT=5; as the end. PostgreSQL accepts the other clauses without WITH.
        S << QStringLiteral("CREATE DATABASE ") + name;
        if (!New.Encoding.isEmpty())
            S << QStringLiteral("WITH ENCODING=") + Literal(New.Encoding);
        if (!New.Owner.isEmpty())
            S << QStringLiteral("OWNER=") + Quoted(New.Owner);
        if (!New.Template.isEmpty())
            S << QStringLiteral("TEMPLATE=") + Quoted(New.Template);
        if (ServerVersion >= CollationVersion) {
            if (!New.Collation.isEmpty())
                S << QStringLiteral("LC_COLLATE=") + Literal(New.Collation);
            if (!New.CharacterType.isEmpty())
                S << QStringLiteral("LC_CTYPE=") + Literal(New.CharacterType);
        }
        if (!New.Tablespace.isEmpty())
            S << QStringLiteral("TABLESPACE=") + Quoted(New.Tablespace);
        if (New.ConnectionLimit != -1)
            S << QStringLiteral("CONNECTION LIMIT=%1").arg(New.ConnectionLimit);
        const QString last = S.last().trimmed();
        S.last() = last.endsWith(u';') ? last : last + u';';
    } else {
        // The rename has to come first, because the statements below address the database by its
        // new name. Encoding, collation, character type and template are not compared: PostgreSQL
        // fixes them when the database is created.
        if (New.Name != Old.Name)
            S << QStringLiteral("ALTER DATABASE %1 RENAME TO %2;").arg(Quoted(Old.Name), name);
        // An empty owner or tablespace in New counts as not given and yields no statement.
        if (!New.Owner.isEmpty() && New.Owner != Old.Owner)
            S << QStringLiteral("ALTER DATABASE %1 OWNER TO %2;").arg(name, Quoted(New.Owner));
        if (!New.Tablespace.isEmpty() && New.Tablespace != Old.Tablespace)
            S << QStringLiteral("ALTER DATABASE %1 SET TABLESPACE %2;")
                     .arg(name, Quoted(New.Tablespace));
        if (New.ConnectionLimit != Old.ConnectionLimit)
            S << QStringLiteral("ALTER DATABASE %1 WITH CONNECTION LIMIT=%2;")
                     .arg(name, QString::number(New.ConnectionLimit));
    }
    if (New.Comment != Old.Comment)
        S << QStringLiteral("COMMENT ON DATABASE %1 IS %2;").arg(name, Literal(New.Comment));
    for (const TPostgreSQLParameter &setting : New.ConfigParameters) {
        if (setting.Value.toLower() == QLatin1String("default"))
            continue;
        // Name and role together identify a setting, so the same name set for all roles and for
        // one role is two entries, each compared with its own counterpart.
        const TPostgreSQLParameter *old =
            FindPostgreSQLParameter(&Old.ConfigParameters, setting.Name, setting.Role);
        if (old && old->Value == setting.Value)
            continue;
        S << QStringLiteral("%1 SET %2=%3;")
                 .arg(SettingTarget(setting, name), SettingName(setting.Name),
                      Literal(setting.Value));
    }
    for (const TPostgreSQLParameter &setting : Old.ConfigParameters) {
        // An entry the load could not read names no setting.
        if (setting.Name.isEmpty() ||
            FindPostgreSQLParameter(&New.ConfigParameters, setting.Name, setting.Role))
            continue;
        // The reset goes where the setting was made: one that Old holds for role r becomes ALTER
        // ROLE r IN DATABASE d RESET, one without a role ALTER DATABASE d RESET.
        S << QStringLiteral("%1 RESET %2;")
                 .arg(SettingTarget(setting, name), SettingName(setting.Name));
    }
    AppendPostgreSQLGrants(S, QStringLiteral("DATABASE"), New.Name, New.Privileges, Old.Privileges);
    return S;
}

QStringList GeneratePostgreSQLDatabaseCreateSQL(const TPostgreSQLDatabaseInfo &Info,
                                                int ServerVersion)
{
    // The emptied structure has no name, which selects the CREATE branch, and it makes comment,
    // settings and privileges count as new.
    TPostgreSQLDatabaseInfo none;
    ClearPostgreSQLDatabaseInfo(none);
    return GeneratePostgreSQLDatabaseSQL(Info, none, ServerVersion);
}
