/*
 * Reads a procedural language from the PostgreSQL catalogue and writes the statements that turn
 * one description of it into another. The load fills a cleared record from one joined row; the
 * generator compares two such records and either drops and creates the language or changes just
 * its comment and grants. Creating from scratch is the same comparison against an empty record.
 * Two further queries list the functions of a schema that can serve as handler or validator.
 */
#include "dbms/postgresql/postgresqllanguageinfo.h"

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

// Adds the surrounding quotes itself, so callers splice the result in directly; an empty value
// gives '' and the statement stays complete.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

} // namespace

void ClearPostgreSQLLanguageInfo(TPostgreSQLLanguageInfo &Info)
{
    Info = TPostgreSQLLanguageInfo();
}

QString PostgreSQLLanguageSQL(bool CaseSensitive, const QString &Name)
{
    // The functions' own names: the server's regproc text would carry the schema when it is
    // not on the search path, and the schema is kept apart.
    QStringList S;
    // The handler and validator are outer joined because a language may have neither (SQL has no
    // handler); an inner join would lose its row.
    S << "SELECT l.lanname,"
      << "hn.nspname AS lanhandlerschema, hp.proname AS lanhandler,"
      << "vn.nspname AS lanvalidatorschema, vp.proname AS lanvalidator,"
      << "l.lanpltrusted,"
      << "l.lanacl,"
      << "d.description AS comment"
      << "FROM pg_language l"
      << "LEFT JOIN pg_proc hp ON hp.oid=l.lanplcallfoid"
      << "LEFT JOIN pg_namespace hn ON hn.oid=hp.pronamespace"
      << "LEFT JOIN pg_proc vp ON vp.oid=l.lanvalidator"
      << "LEFT JOIN pg_namespace vn ON vn.oid=vp.pronamespace"
      << "LEFT JOIN pg_description d ON d.objoid=l.oid";
    // Without case sensitivity both sides are lowered, so "Foo" and "foo" match the same text; the
    // load reads just the first row.
    S << (CaseSensitive ? "WHERE l.lanname=" + Literal(Name)
                        : "WHERE lower(l.lanname)=lower(" + Literal(Name) + ")");
    return S.join(u'\n');
}

QString PostgreSQLLanguageHandlersSQL(const QString &Schema)
{
    // A handler is recognised by its return type alone. regtypeout yields a cstring, which textin
    // turns into text for the comparison.
    return QStringList{
        "SELECT p.proname FROM pg_proc p", "LEFT JOIN pg_namespace n ON n.oid=pronamespace",
        "WHERE n.nspname=" + Literal(Schema),
        "AND textin(regtypeout(p.prorettype))='language_handler'", "ORDER BY p.proname"}
        .join(u'\n');
}

QString PostgreSQLLanguageValidatorsSQL(const QString &Schema)
{
    // A validator takes the oid of the function to check and returns nothing, hence one argument
    // of type oid and a void result. proargtypes is an oidvector, which counts from 0, so [0] is
    // the first argument.
    return QStringList{"SELECT p.proname FROM pg_proc p",
                       "LEFT JOIN pg_namespace n ON n.oid=pronamespace",
                       "WHERE n.nspname=" + Literal(Schema),
                       "AND textin(regtypeout(p.prorettype))='void'",
                       "AND p.pronargs=1 AND textin(regtypeout(p.proargtypes[0]))='oid'",
                       "ORDER BY p.proname"}
        .join(u'\n');
}

// Clearing first keeps values of an earlier load from surviving. True with an empty LanguageName
// means no such language; false means no connection or an error, after which Info may be partly
// filled.
bool LoadPostgreSQLLanguageInfo(TMConnection *Connection, const QString &Name,
                                TPostgreSQLLanguageInfo &Info)
{
    ClearPostgreSQLLanguageInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLLanguageSQL(Connection->CaseSensitive(), Name));
        if (!query.Eof()) {
            Info.LanguageName = Text(query, "lanname");
            Info.HandlerSchema = Text(query, "lanhandlerschema");
            Info.HandlerName = Text(query, "lanhandler");
            Info.ValidatorSchema = Text(query, "lanvalidatorschema");
            Info.ValidatorName = Text(query, "lanvalidator");
            Info.IsTrusted = query.FieldByName(QStringLiteral("lanpltrusted"))->AsBoolean();
            ParsePostgreSQLACL(Text(query, "lanacl"), Info.Privileges);
            Info.Comment = TrimLeadingBlankLines(Text(query, "comment"));
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GeneratePostgreSQLLanguageSQL(const TPostgreSQLLanguageInfo &New,
                                          const TPostgreSQLLanguageInfo &Old)
{
    QStringList SQL;
    const QString name = QuoteName(New.LanguageName, Pg);
    const QString comment = QStringLiteral("COMMENT ON LANGUAGE ") + name + QStringLiteral(" IS ");
    // ALTER LANGUAGE can change neither handler, validator nor trust, so a difference in these, or
    // in the name, means dropping and creating. Comment and privileges are left out because they
    // can be changed in place.
    const bool create =
        New.LanguageName != Old.LanguageName || New.HandlerSchema != Old.HandlerSchema ||
        New.HandlerName != Old.HandlerName || New.ValidatorSchema != Old.ValidatorSchema ||
        New.ValidatorName != Old.ValidatorName || New.IsTrusted != Old.IsTrusted;
    if (create) {
        // An empty old name means there is nothing to drop. Without CASCADE the server refuses the
        // drop while functions still depend on the language.
        if (!Old.LanguageName.isEmpty())
            SQL << QStringLiteral("DROP LANGUAGE IF EXISTS ") + QuoteName(Old.LanguageName, Pg) +
                       u';';
        // This list hides the flag of the same name inside the block; after it, "create" is the
        // flag again.
        QStringList create;
        create << QStringLiteral("CREATE ") +
                      (New.IsTrusted ? QStringLiteral("TRUSTED ") : QString()) +
                      QStringLiteral("LANGUAGE ") + name;
        if (!New.HandlerName.isEmpty())
            create << QStringLiteral("HANDLER ") +
                          QuoteQualifiedName({New.HandlerSchema, New.HandlerName}, Pg);
        if (!New.ValidatorName.isEmpty())
            create << QStringLiteral("VALIDATOR ") +
                          QuoteQualifiedName({New.ValidatorSchema, New.ValidatorName}, Pg);
        // Which clause comes last depends on the names given, so the semicolon is added only now:
        // after VALIDATOR, else HANDLER, else the CREATE line.
        create.last() = create.last().trimmed();
        if (!create.last().endsWith(u';'))
            create.last() += u';';
        SQL << create;
        // The drop took the old comment with it, so New's is written even when it equals Old's.
        if (!New.Comment.isEmpty())
            SQL << comment + Literal(New.Comment) + u';';
    } else if (New.Comment != Old.Comment) {
        // An emptied comment gives IS '', which PostgreSQL treats as removing it.
        SQL << comment + Literal(New.Comment) + u';';
    }
    // A created language starts without grants: it gets all of New's, not only the changes.
    const TUsersPrivilegesInfo base = create ? TUsersPrivilegesInfo() : Old.Privileges;
    const QString grant = QStringLiteral("GRANT %privs ON LANGUAGE %objname TO %user");
    const QStringList privileges = GeneratePrivilegesSQL(
        QString(), New.LanguageName, QString(), New.Privileges, base, grant,
        grant + QStringLiteral(" WITH GRANT OPTION"),
        QStringLiteral("REVOKE %privs ON LANGUAGE %objname FROM %user"), Pg, QStringLiteral(";"));
    if (!privileges.isEmpty()) {
        // When only privileges changed, SQL is still empty here and no separating line is added.
        if (!SQL.isEmpty())
            SQL << QString();
        SQL << privileges;
    }
    return SQL;
}

QStringList GeneratePostgreSQLLanguageCreateSQL(const TPostgreSQLLanguageInfo &Info)
{
    // Against an empty record a named language always differs, so it is created without a DROP and
    // with its comment and grants.
    return GeneratePostgreSQLLanguageSQL(Info, TPostgreSQLLanguageInfo());
}
