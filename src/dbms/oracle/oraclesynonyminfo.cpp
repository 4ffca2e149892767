/*
 * Loads one Oracle synonym together with the type of its local target, builds the queries that
 * list links, schemas and objects to choose a target from, and writes the statement that creates
 * or redirects the synonym. The list queries take an optional database link and then read the
 * catalogue on its far side. Writing compares only the target of two records, and a create is the
 * same comparison against an empty record.
 */
#include "dbms/oracle/oraclesynonyminfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

QString Remote(const QString &View, const QString &Link)
{
    // Only the link is quoted; the callers below pass fixed view names. With an empty link the
    // view is read in the connected database.
    return Link.isEmpty() ? View : View + u'@' + QuoteName(Link, Ora);
}

} // namespace

void ClearOracleSynonymInfo(TOracleSynonymInfo &Info)
{
    Info = TOracleSynonymInfo();
}

QString OracleSynonymSQL(const QString &Schema, const QString &Name)
{
    // Oracle files public synonyms under the owner PUBLIC, so the filter needs that word where the
    // schema is empty.
    const QString owner = Schema.isEmpty() ? QStringLiteral("PUBLIC") : Schema;
    // A package or object type and its body share one name in ALL_OBJECTS. Without the exclusion
    // such a target would join twice, and the loader, which reads only the first row, could report
    // the body as the type.
    return QStringList{QStringLiteral("SELECT S.OWNER, S.SYNONYM_NAME, S.DB_LINK, S.TABLE_OWNER,"),
                       QStringLiteral("O.OBJECT_TYPE, S.TABLE_NAME FROM SYS.ALL_SYNONYMS S"),
                       // A remote target, or one this user cannot see, has no row here: the synonym
                       // still loads with its target.
                       QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS O ON S.DB_LINK IS NULL AND "
                                      "O.OWNER=S.TABLE_OWNER AND O.OBJECT_NAME=S.TABLE_NAME AND "
                                      "O.OBJECT_TYPE NOT IN ('PACKAGE BODY', 'TYPE BODY')"),
                       "WHERE S.OWNER=" + Literal(owner) + " AND S.SYNONYM_NAME=" + Literal(Name)}
        .join(u'\n');
}

bool LoadOracleSynonymInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                           TOracleSynonymInfo &Info)
{
    ClearOracleSynonymInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(OracleSynonymSQL(Schema, Name));
        if (!query.Eof()) {
            const auto text = [&](const char *Field) {
                return query.FieldByName(QString::fromLatin1(Field))->AsString();
            };
            Info.Owner = text("OWNER");
            Info.SynonymName = text("SYNONYM_NAME");
            Info.DBLink = text("DB_LINK");
            Info.TableOwner = text("TABLE_OWNER");
            Info.ObjectType = text("OBJECT_TYPE");
            Info.TableName = text("TABLE_NAME");
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ClearOracleSynonymInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

QString OracleSynonymLinksSQL(const QString &Schema, const QString &Link)
{
    // Public links are offered in every case, and the schema's own are added to them. The OR is
    // the whole WHERE condition; a further AND would need parentheses around it.
    QString owners = QStringLiteral("OWNER='PUBLIC'");
    if (!Schema.isEmpty())
        owners += " OR OWNER=" + Literal(Schema);
    return "SELECT DB_LINK FROM " + Remote(QStringLiteral("SYS.ALL_DB_LINKS"), Link) + "\nWHERE " +
           owners + "\nORDER BY DB_LINK";
}

QString OracleSynonymSchemasSQL(const QString &Link)
{
    return "SELECT USERNAME FROM " + Remote(QStringLiteral("SYS.ALL_USERS"), Link) +
           "\nORDER BY USERNAME";
}

QString OracleSynonymObjectsSQL(const QString &Link, const QString &Owner, const QString &Type)
{
    return "SELECT OBJECT_NAME FROM " + Remote(QStringLiteral("SYS.ALL_OBJECTS"), Link) +
           "\nWHERE OWNER=" + Literal(Owner) + " AND OBJECT_TYPE=" + Literal(Type);
}

QStringList GenerateOracleSynonymSQL(const TOracleSynonymInfo &New, const TOracleSynonymInfo &Old)
{
    QStringList result;
    if (New.TableName.isEmpty())
        return result;
    // Owner, SynonymName and ObjectType are not compared, so a change in those alone writes
    // nothing. Against an empty Old, a filled TableName is already a difference.
    if (New.DBLink == Old.DBLink && New.TableOwner == Old.TableOwner &&
        New.TableName == Old.TableName)
        return result;
    // A public synonym belongs to no schema, so its name is written unqualified after the word
    // PUBLIC; a private one is qualified with its owner.
    const bool isPublic = New.Owner.isEmpty() || New.Owner == QLatin1String("PUBLIC");
    result << "CREATE OR REPLACE" + QString(isPublic ? QStringLiteral(" PUBLIC") : QString()) +
                  " SYNONYM " +
                  (isPublic ? QuoteName(New.SynonymName, Ora)
                            : QuoteQualifiedName({New.Owner, New.SynonymName}, Ora));
    // The list holds lines, not statements: this second line completes the first and carries the
    // closing semicolon. The link belongs after the qualified target name, joined by @.
    result << "FOR " + QuoteQualifiedName({New.TableOwner, New.TableName}, Ora) +
                  (New.DBLink.isEmpty() ? QString() : u'@' + QuoteName(New.DBLink, Ora)) + u';';
    return result;
}

QStringList GenerateOracleSynonymCreateSQL(const TOracleSynonymInfo &Info)
{
    return GenerateOracleSynonymSQL(Info, TOracleSynonymInfo());
}
