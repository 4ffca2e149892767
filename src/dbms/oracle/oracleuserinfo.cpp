/*
 * Reads an Oracle user from the DBA views into a plain struct and writes the difference between
 * two such structs as a script. Loading takes the account row, the quotas and the system
 * privileges in turn through one query object, and empties the struct when a step throws.
 * Generating collects the changed clauses into a single CREATE or ALTER USER statement and puts
 * the grants behind it. Creating a user is the same path with a blank old definition. The
 * authentication kind is held as its UI text, so it has to be set and compared through the same
 * UIStrings functions.
 */
#include "dbms/oracle/oracleuserinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oraclepassword.h"
#include "dbms/oracle/oracleroleinfo.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

// For values in string positions. Identifiers go through Name instead, and so does a typed
// password, because Oracle takes the word after IDENTIFIED BY in identifier form.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

QString Name(const QString &Value)
{
    return QuoteName(Value, Ora);
}

// "IDENTIFIED EXTERNALLY" or "GLOBALLY", with the distinguished name when one is given.
QString IdentifiedAs(const QString &How, const QString &ExternalName)
{
    QString line = "IDENTIFIED " + How;
    if (!ExternalName.isEmpty())
        line += " AS " + Literal(ExternalName);
    return line;
}

// The order of the lists does not matter, as entries are matched by tablespace. Sizes are compared
// as text: "10M" against a loaded "10485760" counts as a change although both mean the same.
bool QuotasDiffer(const TOracleQuotasInfo &New, const TOracleQuotasInfo &Old)
{
    if (New.size() != Old.size())
        return true;
    for (const TOracleQuotaInfo &quota : New) {
        const TOracleQuotaInfo *old = FindOracleQuota(quota.TablespaceName, Old);
        if (!old || old->QuotaSize != quota.QuotaSize)
            return true;
    }
    return false;
}

} // namespace

void ClearOracleUserInfo(TOracleUserInfo &Info)
{
    Info = TOracleUserInfo();
}

void ClearOracleQuotaInfo(TOracleQuotaInfo &Quota)
{
    Quota = TOracleQuotaInfo();
}

void ClearOracleQuotasInfo(TOracleQuotasInfo &Quotas)
{
    // Blanks the entries in place; the list keeps its length.
    for (TOracleQuotaInfo &quota : Quotas)
        ClearOracleQuotaInfo(quota);
}

// The pointer leads into Quotas, so it holds only while that list lives and is not modified. The
// name is compared with case.
const TOracleQuotaInfo *FindOracleQuota(const QString &TablespaceName,
                                        const TOracleQuotasInfo &Quotas)
{
    for (const TOracleQuotaInfo &quota : Quotas)
        if (quota.TablespaceName == TablespaceName)
            return &quota;
    return nullptr;
}

QString OracleQuotaSize(const TOracleQuotaInfo &Quota)
{
    // Digits and at most one unit letter: "10m" passes and is written as "10M", while "1.5G", "10
    // MB" and "-1" throw.
    static const QRegularExpression size(QStringLiteral("^[0-9]+[KMGTPE]?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = Quota.QuotaSize.trimmed();
    if (text.compare(QLatin1String("UNLIMITED"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("UNLIMITED");
    if (!size.match(text).hasMatch())
        throw Exception(UIStrings::OraQuotaInvalid(Quota.TablespaceName, Quota.QuotaSize));
    return text.toUpper();
}

bool LoadOracleUserInfo(TMConnection *Connection, const QString &Name, TOracleUserInfo &Info)
{
    // Cleared before the connection check, so a false result does not leave the previous user's
    // data behind.
    ClearOracleUserInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        // The default, kept for any stored value; only the words EXTERNAL and GLOBAL in the
        // PASSWORD column replace it below.
        Info.Authentication = UIStrings::OraAuthPassword();
        query.OpenSQL(QStringList{QStringLiteral("SELECT USERNAME, PASSWORD,"),
                                  QStringLiteral("EXPIRY_DATE, DEFAULT_TABLESPACE, "
                                                 "TEMPORARY_TABLESPACE,"),
                                  QStringLiteral("PROFILE, LOCK_DATE,"),
                                  QStringLiteral("EXTERNAL_NAME"),
                                  QStringLiteral("FROM SYS.DBA_USERS"),
                                  "WHERE USERNAME=" + Literal(Name)}
                          .join(u'\n'));
        if (!query.Eof()) {
            const auto field = [&](const char *Column) {
                return query.FieldByName(QString::fromLatin1(Column));
            };
            Info.UserName = field("USERNAME")->AsString();
            // The column holds a stored value, not a typed password, so writing it back takes
            // IDENTIFIED BY VALUES. Whoever puts a typed password into Info has to reset this
            // flag.
            Info.PasswordByValue = true;
            const QString password = field("PASSWORD")->AsString();
            if (password == QLatin1String("EXTERNAL"))
                Info.Authentication = UIStrings::OraAuthExternal();
            else if (password == QLatin1String("GLOBAL"))
                Info.Authentication = UIStrings::OraAuthGlobal();
            else
                Info.Password = password;
            Info.ExpirePassword = !field("EXPIRY_DATE")->IsNull();
            Info.DefaultTablespace = field("DEFAULT_TABLESPACE")->AsString();
            Info.TemporaryTablespace = field("TEMPORARY_TABLESPACE")->AsString();
            Info.Profile = field("PROFILE")->AsString();
            // The catalogue gives a date, not a flag; having one means locked.
            Info.LockAccount = !field("LOCK_DATE")->IsNull();
            Info.ExternalName = field("EXTERNAL_NAME")->AsString();
        }
        // The same query object runs the next SELECT, so the first result is closed before it.
        query.Close();
        query.OpenSQL("SELECT TABLESPACE_NAME,MAX_BYTES FROM SYS.DBA_TS_QUOTAS WHERE USERNAME=" +
                      Literal(Name));
        while (!query.Eof()) {
            TOracleQuotaInfo quota;
            quota.TablespaceName = query.FieldByName(QStringLiteral("TABLESPACE_NAME"))->AsString();
            quota.QuotaSize = query.FieldByName(QStringLiteral("MAX_BYTES"))->AsString();
            // Oracle reports a quota without limit as -1, a text OracleQuotaSize would refuse.
            if (quota.QuotaSize == QLatin1String("-1"))
                quota.QuotaSize = UIStrings::OraQuotaUnlimited();
            Info.Quotas.append(quota);
            query.Next();
        }
        query.Close();
        // Inside the try block as well: a failure here also discards the account row and quotas
        // already read.
        LoadOracleSystemPrivileges(query, Name, Info.SystemPrivileges);
        return true;
    } catch (const std::exception &E) {
        ClearOracleUserInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateOracleUserSQL(const TOracleUserInfo &New, const TOracleUserInfo &Old,
                                  bool Masked)
{
    // A blank Old makes this a creation, and the comparisons below then pick up whatever New sets.
    const bool create = Old.UserName.isEmpty();
    QStringList result;
    result << (create ? "CREATE USER " : "ALTER USER ") + Name(New.UserName);
    // For ALTER this stays false until the first clause, which tells EndOracleStatement that the
    // header line stands alone. CREATE USER counts as a change from the start.
    bool changed = create;
    const auto line = [&](const QString &Text) {
        changed = true;
        result << Text;
    };
    // Switching to password authentication needs the password written even when its text is
    // unchanged.
    const bool authChanged = New.Authentication != Old.Authentication;
    bool passwordSet = false;
    if (New.Authentication == UIStrings::OraAuthPassword()) {
        if (create || authChanged || New.Password != Old.Password) {
            // Neither the placeholder nor a stored value read from another account is a
            // password anyone typed for this one.
            if (!Masked && (New.Password == OraclePasswordPlaceholder ||
                            (create && New.PasswordByValue)))
                throw Exception(UIStrings::OraPasswordRequiredForCopy());
            // Masked is tested first, so the preview shows the placeholder for typed and stored
            // passwords alike.
            if (Masked)
                line("IDENTIFIED BY " + OraclePasswordPlaceholder);
            else if (New.PasswordByValue)
                line("IDENTIFIED BY VALUES " + Literal(New.Password));
            else
                line("IDENTIFIED BY " + Name(New.Password));
            // Read by the expiry check below: clearing the expiry alone throws, clearing it
            // together with a password clause passes and needs no clause of its own.
            passwordSet = true;
        }
    } else if (create || authChanged || New.ExternalName != Old.ExternalName) {
        // Password authentication is ruled out here, so anything but External is written as
        // GLOBALLY. A changed distinguished name repeats the clause, since the name is part of it.
        line(IdentifiedAs(New.Authentication == UIStrings::OraAuthExternal()
                              ? QStringLiteral("EXTERNALLY")
                              : QStringLiteral("GLOBALLY"),
                          New.ExternalName));
    }
    if (New.ExpirePassword != Old.ExpirePassword) {
        if (New.ExpirePassword)
            line(QStringLiteral("PASSWORD EXPIRE"));
        else if (!passwordSet)
            // Only a new password renews an expired one.
            throw Exception(UIStrings::OraExpiryCannotBeCleared());
    }
    // A tablespace or profile cannot be taken away, only replaced.
    if (New.DefaultTablespace != Old.DefaultTablespace && !New.DefaultTablespace.isEmpty())
        line("DEFAULT TABLESPACE " + Name(New.DefaultTablespace));
    if (New.TemporaryTablespace != Old.TemporaryTablespace && !New.TemporaryTablespace.isEmpty())
        line("TEMPORARY TABLESPACE " + Name(New.TemporaryTablespace));
    // One difference rewrites the whole list. From USERS 10M to DATA 20M, the lines set 20M on
    // DATA and then 0 on USERS.
    if (QuotasDiffer(New.Quotas, Old.Quotas)) {
        for (const TOracleQuotaInfo &quota : New.Quotas) {
            if (quota.TablespaceName.isEmpty())
                throw Exception(UIStrings::OraQuotaTablespaceMissing());
            // OracleQuotaSize may throw here; the caller then gets no statements at all, not a
            // partial script.
            line("QUOTA " + OracleQuotaSize(quota) + " ON " + Name(quota.TablespaceName));
        }
        // A quota taken off the list is revoked.
        for (const TOracleQuotaInfo &quota : Old.Quotas)
            if (!FindOracleQuota(quota.TablespaceName, New.Quotas))
                line("QUOTA 0 ON " + Name(quota.TablespaceName));
    }
    if (New.Profile != Old.Profile && !New.Profile.isEmpty())
        line("PROFILE " + Name(New.Profile));
    // A new user compares against an unlocked blank, so only ACCOUNT LOCK can appear on creation.
    if (New.LockAccount != Old.LockAccount)
        line(New.LockAccount ? QStringLiteral("ACCOUNT LOCK") : QStringLiteral("ACCOUNT UNLOCK"));
    // Has to come before the grants, while result holds nothing but the user statement.
    EndOracleStatement(result, changed);
    // Runs whether or not a clause was written, so an edit of the privileges alone is handled too.
    AppendOracleGrants(result, GenerateOracleSystemPrivilegesSQL(New.UserName, New.SystemPrivileges,
                                                                 Old.UserName,
                                                                 Old.SystemPrivileges));
    return result;
}

QStringList GenerateOracleUserCreateSQL(const TOracleUserInfo &Info, bool Masked)
{
    return GenerateOracleUserSQL(Info, TOracleUserInfo(), Masked);
}
