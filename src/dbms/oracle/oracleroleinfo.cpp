/*
 * Translates an Oracle role between the catalogue and SQL. Loading fills a TOracleRoleInfo from
 * SYS.DBA_ROLES and then from the role's system privileges through one reused query; generating
 * compares an old and a new definition and writes the role statement first, its grants after it.
 * Authentication is held as the displayed UIStrings text, so the generator picks its clause by
 * comparing with those same strings. A failed load shows the error and returns false, while a
 * definition that cannot be written as SQL throws.
 */
#include "dbms/oracle/oracleroleinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oraclepassword.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegessql.h"

namespace
{
constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}
} // namespace

void ClearOracleRoleInfo(TOracleRoleInfo &Info)
{
    Info = TOracleRoleInfo();
}

QString OracleRoleAuthentication(const QString &PasswordRequired)
{
    // Matching is exact and case-sensitive. A value outside these four, an empty one included,
    // counts as a password: "NO" gives Not Identified, "YES" gives Password.
    if (PasswordRequired == QLatin1String("EXTERNAL"))
        return UIStrings::OraAuthExternal();
    if (PasswordRequired == QLatin1String("GLOBAL"))
        return UIStrings::OraAuthGlobal();
    if (PasswordRequired == QLatin1String("PACKAGE"))
        return UIStrings::OraAuthPackage();
    if (PasswordRequired == QLatin1String("NO"))
        return UIStrings::OraAuthNotIdentified();
    return UIStrings::OraAuthPassword();
}

bool LoadOracleRoleInfo(TMConnection *Connection, const QString &Name, TOracleRoleInfo &Info)
{
    ClearOracleRoleInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        // Set ahead of the query so that a role without a row still gets an authentication; a row
        // found overwrites it.
        Info.Authentication = UIStrings::OraAuthPassword();
        query.OpenSQL("SELECT * FROM SYS.DBA_ROLES WHERE ROLE=" + Literal(Name));
        if (!query.Eof()) {
            Info.RoleName = query.FieldByName(QStringLiteral("ROLE"))->AsString();
            Info.Authentication = OracleRoleAuthentication(
                query.FieldByName(QStringLiteral("PASSWORD_REQUIRED"))->AsString());
        }
        // The same query object goes on to read the privileges, so the role's result set is closed
        // first.
        query.Close();
        LoadOracleSystemPrivileges(query, Name, Info.SystemPrivileges);
        return true;
    } catch (const std::exception &E) {
        // The privileges query can fail after the role's fields are filled; clearing keeps a
        // half-loaded role from the caller.
        ClearOracleRoleInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateOracleSystemPrivilegesSQL(const QString &NewGrantee,
                                              const TPrivilegesInfo &New,
                                              const QString &OldGrantee,
                                              const TPrivilegesInfo &Old)
{
    const QString grant = QStringLiteral("GRANT %privs TO %user");
    // System privileges are passed on by WITH ADMIN OPTION, where object privileges use WITH GRANT
    // OPTION.
    return GeneratePrivilegesSQL(QString(), QString(), QString(), {{NewGrantee, New}},
                                 {{OldGrantee, Old}}, grant,
                                 grant + QStringLiteral(" WITH ADMIN OPTION"),
                                 QStringLiteral("REVOKE %privs FROM %user"), Ora,
                                 QStringLiteral(";"));
}

QStringList GenerateOracleRoleSQL(const TOracleRoleInfo &New, const TOracleRoleInfo &Old,
                                  bool Masked)
{
    const bool create = Old.RoleName.isEmpty();
    const QString name = QuoteName(New.RoleName, Ora);
    QStringList result;
    result << (create ? "CREATE ROLE " : "ALTER ROLE ") + name;
    // CREATE ROLE with a name is complete by itself, but ALTER ROLE needs a clause, so an existing
    // role starts as unchanged until one is written.
    bool changed = create;
    const bool authChanged = New.Authentication != Old.Authentication;
    if (New.Authentication == UIStrings::OraAuthPassword()) {
        // Switching from External to Password writes the clause even when both Password fields are
        // equal.
        if (create || authChanged || New.Password != Old.Password) {
            // The placeholder stands for a password that cannot be read back.
            if (!Masked && New.Password == OraclePasswordPlaceholder)
                throw Exception(UIStrings::OraPasswordRequiredForCopy());
            // Oracle takes a password in identifier form; quoting it like a name keeps its case
            // and special characters.
            result << "IDENTIFIED BY " +
                          (Masked ? OraclePasswordPlaceholder : QuoteName(New.Password, Ora));
            changed = true;
        }
    } else if (New.Authentication == UIStrings::OraAuthPackage()) {
        if (create || authChanged || New.PackageName != Old.PackageName) {
            if (New.PackageName.isEmpty())
                throw Exception(UIStrings::OraPackageRequired());
            result << "IDENTIFIED USING " + QuoteQualifiedName({New.PackageName}, Ora);
            changed = true;
        }
    } else if (authChanged && !New.Authentication.isEmpty()) {
        if (New.Authentication == UIStrings::OraAuthExternal())
            result << QStringLiteral("IDENTIFIED EXTERNALLY");
        else if (New.Authentication == UIStrings::OraAuthGlobal())
            result << QStringLiteral("IDENTIFIED GLOBALLY");
        else
            result << QStringLiteral("NOT IDENTIFIED");
        changed = true;
    }
    EndOracleStatement(result, changed);
    // Grants come last because a new role must exist before it can be a grantee.
    AppendOracleGrants(result, GenerateOracleSystemPrivilegesSQL(New.RoleName, New.SystemPrivileges,
                                                                 Old.RoleName,
                                                                 Old.SystemPrivileges));
    return result;
}

QStringList GenerateOracleRoleCreateSQL(const TOracleRoleInfo &Info, bool Masked)
{
    return GenerateOracleRoleSQL(Info, TOracleRoleInfo(), Masked);
}
