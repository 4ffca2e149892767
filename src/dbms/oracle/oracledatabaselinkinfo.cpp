/*
 * Loads one Oracle database link into a plain record and turns such records into SQL. Loading
 * reads a catalogue row, then parses the link's DDL text for what that row lacks. Generation
 * compares an edited record with the loaded one and returns lines of text, not whole statements:
 * an optional DROP, then a CREATE that may span several lines. An old record with an empty name
 * stands for a link that does not exist yet, so plain creation takes the same path.
 */
#include "dbms/oracle/oracledatabaselinkinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclepassword.h"
#include "platform/access/driver.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

QString OwnerOf(const QString &Schema)
{
    return Schema.isEmpty() ? QStringLiteral("PUBLIC") : Schema;
}

bool IsPublic(const TOracleDatabaseLinkInfo &Info)
{
    return Info.Owner.isEmpty() || Info.Owner == QLatin1String("PUBLIC");
}

// Passwords load empty, so any typed password counts as a change. With CurrentUser on, the user
// name and password are skipped, since the statement does not carry them then. Owner and Name are
// not compared.
bool Changed(const TOracleDatabaseLinkInfo &New, const TOracleDatabaseLinkInfo &Old)
{
    return New.Shared != Old.Shared || New.CurrentUser != Old.CurrentUser ||
           (!New.CurrentUser && (New.UserName != Old.UserName || New.Password != Old.Password)) ||
           (New.Shared && !New.CurrentUser &&
            (New.AuthUserName != Old.AuthUserName || New.AuthPassword != Old.AuthPassword)) ||
           New.ConnectString != Old.ConnectString;
}

// A re-created link takes only what the statement says: what the server cannot give back
// must have been typed again.
void CheckRecreatable(const TOracleDatabaseLinkInfo &New, const TOracleDatabaseLinkInfo &Old)
{
    // Without the definition a shared link would look unshared and be re-created without its
    // AUTHENTICATED BY clause.
    if (!Old.SharedKnown)
        throw Exception(UIStrings::OraLinkSharedUnknown());
    // An empty password here means it was not typed again. User SCOTT without one throws, while an
    // empty user name passes because no CONNECT TO clause is written for it.
    if (!New.CurrentUser && !New.UserName.isEmpty() && New.Password.isEmpty())
        throw Exception(UIStrings::OraLinkPasswordRequired(New.UserName));
    if (New.Shared && !New.AuthUserName.isEmpty() && New.AuthPassword.isEmpty())
        throw Exception(UIStrings::OraLinkPasswordRequired(New.AuthUserName));
}

QString Secret(const QString &Password, bool Masked)
{
    // An empty password stays empty even when masked, so the preview shows that none was entered.
    return QuoteName(Masked && !Password.isEmpty() ? OraclePasswordPlaceholder : Password, Ora);
}

} // namespace

void ClearOracleDatabaseLinkInfo(TOracleDatabaseLinkInfo &Info)
{
    // Assigning a fresh record also sets SharedKnown back to true, which emptying the strings
    // alone would miss.
    Info = TOracleDatabaseLinkInfo();
}

QString OracleDatabaseLinkSQL(const QString &Schema, const QString &Name)
{
    // For a link that connects as the current user, USERNAME holds the word CURRENT_USER. The two
    // DECODEs split it into a flag and an empty name, so it is not taken for an account.
    return QStringList{
        QStringLiteral("SELECT d.OWNER, d.DB_LINK, d.HOST AS CONNECTSTRING,"),
        QStringLiteral("DECODE(d.USERNAME, 'CURRENT_USER', 'YES', 'NO') AS CURRENTUSER,"),
        QStringLiteral("DECODE(d.USERNAME, 'CURRENT_USER', '', d.USERNAME) AS USERNAME"),
        QStringLiteral("FROM SYS.ALL_DB_LINKS d"),
        "WHERE d.OWNER=" + Literal(OwnerOf(Schema)) + " AND d.DB_LINK=" + Literal(Name)}
        .join(u'\n');
}

// GET_DDL raises an error, not an empty result, when it cannot supply the object, so the loader
// gives this query a catch of its own.
QString OracleDatabaseLinkDefinitionSQL(const QString &Schema, const QString &Name)
{
    return "SELECT DBMS_METADATA.GET_DDL('DB_LINK', " + Literal(Name) + ", " +
           Literal(OwnerOf(Schema)) + ") AS DDL FROM DUAL";
}

void ReadOracleDatabaseLinkDefinition(const QString &Definition, TOracleDatabaseLinkInfo &Info)
{
    // Anchored at the start of the text, so the word SHARED in a later name or connect string does
    // not count.
    static const QRegularExpression shared(QStringLiteral("^\\s*CREATE\\s+SHARED\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression authenticated(
        QStringLiteral("\\bAUTHENTICATED\\s+BY\\s+(\"(?:[^\"]|\"\")*\"|[^\\s\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    Info.Shared = shared.match(Definition).hasMatch();
    const QRegularExpressionMatch user = authenticated.match(Definition);
    if (!user.hasMatch())
        return;
    const QString name = user.captured(1);
    // Strips the outer quotes and halves the doubled inner ones: "A""B" becomes A"B. An unquoted
    // name is taken as it stands.
    Info.AuthUserName =
        name.startsWith(u'"')
            ? name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
            : name;
}

bool LoadOracleDatabaseLinkInfo(TMConnection *Connection, const QString &Schema,
                                const QString &Name, TOracleDatabaseLinkInfo &Info)
{
    // Cleared before the connection test, so a false result leaves nothing of an earlier link.
    ClearOracleDatabaseLinkInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(OracleDatabaseLinkSQL(Schema, Name));
        const bool found = !query.Eof();
        if (found) {
            const auto text = [&](const char *Field) {
                return query.FieldByName(QString::fromLatin1(Field))->AsString();
            };
            Info.Owner = text("OWNER");
            Info.Name = text("DB_LINK");
            Info.ConnectString = text("CONNECTSTRING");
            Info.CurrentUser = text("CURRENTUSER") == QLatin1String("YES");
            Info.UserName = text("USERNAME");
        }
        query.Close();
        if (found) {
            // The catalogue views hold neither the shared flag nor the authentication user.
            try {
                query.OpenSQL(OracleDatabaseLinkDefinitionSQL(Schema, Name));
                if (!query.Eof())
                    ReadOracleDatabaseLinkDefinition(
                        query.FieldByName(QStringLiteral("DDL"))->AsString(), Info);
                query.Close();
            } catch (const EDatabaseError &) {
                // A database error here costs only the shared details: the row already read is
                // kept and the load still returns true. Other exceptions reach the outer handler,
                // which clears Info.
                query.Close();
                Info.SharedKnown = false;
            }
        }
        return true;
    } catch (const std::exception &E) {
        ClearOracleDatabaseLinkInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

QString CompleteOracleDatabaseLinkName(const QString &Name, const QString &Domain)
{
    static const QString part = QStringLiteral(R"((?:(?:[^."\\]|\\.)+|"(?:[^"\\]|\\.)*"))");
    // With the domain EXAMPLE.COM, SALES becomes SALES.EXAMPLE.COM and SALES.WORLD stays as it is.
    // A dot inside double quotes does not separate parts, so "A.B" is one part and gets the
    // domain.
    static const QRegularExpression dotted(
        QRegularExpression::anchoredPattern(part + QStringLiteral("(?:\\.") + part + u')' + u'+'),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (Domain.isEmpty() || dotted.match(Name).hasMatch())
        return Name;
    return Name + u'.' + Domain;
}

QString OracleGlobalNameDomain(const QString &GlobalName)
{
    const qsizetype dot = GlobalName.indexOf(u'.');
    return dot < 0 ? GlobalName : GlobalName.mid(dot + 1);
}

QStringList GenerateOracleDatabaseLinkSQL(const TOracleDatabaseLinkInfo &New,
                                          const TOracleDatabaseLinkInfo &Old, bool Masked)
{
    QStringList result;
    if (!Changed(New, Old))
        return result;
    const QString name = QuoteName(New.Name, Ora);
    const bool isPublic = IsPublic(New);
    // The check comes before any line is added, so a missing password throws before the caller has
    // a DROP to run.
    if (!Old.Name.isEmpty()) {
        CheckRecreatable(New, Old);
        result << (isPublic ? "DROP PUBLIC DATABASE LINK " : "DROP DATABASE LINK ") + name + u';';
    }
    // Oracle's grammar wants SHARED before PUBLIC when both apply.
    QStringList kinds;
    if (New.Shared)
        kinds << QStringLiteral("SHARED");
    if (isPublic)
        kinds << QStringLiteral("PUBLIC");
    result << "CREATE " + (kinds.isEmpty() ? QString() : kinds.join(u' ') + u' ') +
                  "DATABASE LINK " + name;
    if (New.CurrentUser)
        result << QStringLiteral("CONNECT TO CURRENT_USER");
    else if (!New.UserName.isEmpty())
        result << "CONNECT TO " + QuoteName(New.UserName, Ora) + " IDENTIFIED BY " +
                      Secret(New.Password, Masked);
    if (New.Shared)
        result << "AUTHENTICATED BY " + QuoteName(New.AuthUserName, Ora) + " IDENTIFIED BY " +
                      Secret(New.AuthPassword, Masked);
    if (!New.ConnectString.isEmpty())
        result << "USING " + Literal(New.ConnectString);
    // Which clause comes last depends on the fields, so the semicolon is added at the end; with no
    // clauses it lands on the CREATE line itself.
    QString &last = result.last();
    last = last.trimmed();
    if (!last.endsWith(u';'))
        last += u';';
    return result;
}

QStringList GenerateOracleDatabaseLinkCreateSQL(const TOracleDatabaseLinkInfo &Info, bool Masked)
{
    // The default record's empty name suppresses both the DROP and the checks for retyped
    // passwords.
    return GenerateOracleDatabaseLinkSQL(Info, TOracleDatabaseLinkInfo(), Masked);
}
