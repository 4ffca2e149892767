/*
 * Reads one row of pg_cast into a record and writes the statements that create a cast or change
 * it. Loading splits the "source->target" name, queries the catalogue with both halves and fills
 * the record from the first row. Generating compares a new record with an old one and yields
 * nothing, a lone COMMENT, or a drop and a create; an empty old record stands for a cast that is
 * not there yet. Values enter the SQL as escaped literals or quoted names, but type text goes in
 * unquoted after a character check, so generation can throw.
 */
#include "dbms/postgresql/postgresqlcastinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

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

// Type text goes into the statement as it is (pg_catalog types are written bare, argument lists
// after the function's quoted name): only what type names are made of.
QString CheckedTypeText(const QString &Text)
{
    // Letters, digits, underscore, white space, dots, commas, round and square brackets and double
    // quotes pass, letters of other alphabets too because of the Unicode option. So numeric(10,2)
    // and integer[] pass, while a semicolon or a single quote makes the caller throw. Empty text
    // passes as well.
    static const QRegularExpression typeText(QStringLiteral(R"(^[\w\s.,()\[\]"]*$)"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    if (!typeText.match(Text).hasMatch() || Text.contains(QLatin1String("--")))
        throw Exception(UIStrings::PgCastInvalidType(Text));
    return Text;
}

// The argument types of a routine as the server prints them, joined by ",".
QString ArgumentTypes(const QString &Alias)
{
    // ORDER BY gs keeps the arguments in declared order. There is no blank after the comma: a
    // function taking an integer and a boolean gives "integer,boolean", the form the patterns in
    // PostgreSQLCastFunctionsSQL match. A routine without arguments gives empty text.
    return "array_to_string(ARRAY(SELECT textin(regtypeout((" + Alias +
           ".proargtypes)[gs])) FROM generate_series(array_lower(" + Alias +
           ".proargtypes, 1), array_upper(" + Alias + ".proargtypes, 1)) AS gs ORDER BY gs), ',')";
}

// A type's name as the type lists show it: the server's text in the system schemas, the
// type's own name elsewhere.
QString TypeName(const QString &Type, const QString &Schema)
{
    // In pg_catalog int4 comes out as "integer"; a type of a schema such as public comes out as
    // its bare typname, and the caller has to select the schema beside it.
    return "CASE WHEN " + Schema + ".nspname ~ '^pg_' THEN textin(regtypeout(" + Type +
           ".oid)) ELSE " + Type + ".typname END";
}

QString FunctionSQL(const TPostgreSQLCastInfo &Info)
{
    // Only the part before the parenthesis is an identifier: quoting "f(integer)" as a whole would
    // name a function with brackets in its name. So f is quoted with its schema and "(integer)" is
    // checked and appended as it is.
    const qsizetype open = Info.FunctionName.lastIndexOf(u'(');
    if (open < 0)
        return QuoteQualifiedName({Info.FunctionSchema, Info.FunctionName}, Pg);
    return QuoteQualifiedName({Info.FunctionSchema, Info.FunctionName.left(open).trimmed()}, Pg) +
           CheckedTypeText(Info.FunctionName.mid(open));
}

} // namespace

void ClearPostgreSQLCastInfo(TPostgreSQLCastInfo &Info)
{
    Info = TPostgreSQLCastInfo();
}

bool SplitPostgreSQLCastName(const QString &Name, QString &Source, QString &Target)
{
    TStrArray parts;
    SplitText(QStringLiteral("->"), Name, parts, true);
    // "integer->text" gives two parts; "a->b->c" gives three and is refused. Source and Target are
    // written only on success.
    if (parts.size() != 2)
        return false;
    Source = parts[0];
    Target = parts[1];
    return true;
}

QString PostgreSQLCastSQL(const QString &Source, const QString &Target)
{
    QStringList S;
    // The column aliases are the field names LoadPostgreSQLCastInfo reads, so both must change
    // together. A cast without a function has castfunc 0, which matches no pg_proc row; the LEFT
    // JOINs still keep the cast. The classoid test is needed because an oid is unique only within
    // its own catalogue, and another object's comment could be picked up otherwise. The types are
    // compared as printed text: "integer" finds the cast, "int4" does not.
    S << "SELECT stn.nspname AS sourcetypeschema, " + TypeName("st", "stn") + " AS sourcetype,"
      << "ttn.nspname AS targettypeschema, " + TypeName("tt", "ttn") + " AS targettype,"
      << "cfn.nspname AS castfuncschema,"
      << "CASE c.castfunc"
      << "  WHEN 0 THEN null"
      << "  ELSE cf.proname || '(' || " + ArgumentTypes("cf") + " || ')'"
      << "END AS castfunc,"
      << "CASE c.castcontext"
      << "  WHEN 'a' THEN 'ASSIGNMENT'"
      << "  WHEN 'i' THEN 'IMPLICIT'"
      << "  ELSE ''"
      << "END AS implicitly,"
      << "d.description AS comment"
      << "FROM pg_cast c"
      << "LEFT JOIN pg_type st ON st.oid=c.castsource"
      << "LEFT JOIN pg_namespace stn ON stn.oid=st.typnamespace"
      << "LEFT JOIN pg_type tt ON tt.oid=c.casttarget"
      << "LEFT JOIN pg_namespace ttn ON ttn.oid=tt.typnamespace"
      << "LEFT JOIN pg_proc cf ON cf.oid=c.castfunc"
      << "LEFT JOIN pg_namespace cfn ON cfn.oid=cf.pronamespace"
      << "LEFT JOIN pg_description d ON d.objoid=c.oid AND d.classoid='pg_cast'::regclass"
      << "WHERE textin(regtypeout(c.castsource))=" + Literal(Source) +
             " AND textin(regtypeout(c.casttarget))=" + Literal(Target);
    return S.join(u'\n');
}

QString PostgreSQLCastFunctionsSQL(const QString &FunctionSchema, const QString &SourceSchema,
                                   const QString &SourceType, const QString &TargetSchema,
                                   const QString &TargetType)
{
    QStringList S;
    // The inner query computes the printed names so that the outer WHERE can filter on them.
    // proargtypes counts from 0, so [0] is the first argument, the value being cast. The three
    // patterns look at the arguments after it: "numeric", "numeric,integer" and
    // "character,integer,boolean" pass, "text,text" does not. A function without arguments has no
    // source type and drops out at the sourcetype test.
    S << "SELECT ci.castfunc FROM"
      << "("
      << "SELECT cn.nspname AS castfuncschema, c.proname || '(' || " + ArgumentTypes("c") +
             " || ')' AS castfunc,"
      << "cstn.nspname AS sourcetypeschema, " + TypeName("cst", "cstn") + " AS sourcetype,"
      << ArgumentTypes("c") + " AS functypes,"
      << "crtn.nspname AS targettypeschema, " + TypeName("crt", "crtn") + " AS targettype"
      << "FROM pg_proc c"
      << "LEFT JOIN pg_namespace cn ON cn.oid=c.pronamespace"
      << "LEFT JOIN pg_type crt ON crt.oid=c.prorettype"
      << "LEFT JOIN pg_namespace crtn ON crtn.oid=crt.typnamespace"
      << "LEFT JOIN pg_type cst ON cst.oid=c.proargtypes[0]"
      << "LEFT JOIN pg_namespace cstn ON cstn.oid=cst.typnamespace"
      << ") ci"
      << "WHERE ci.castfuncschema=" + Literal(FunctionSchema) +
             " AND ci.sourcetypeschema=" + Literal(SourceSchema) +
             " AND ci.targettypeschema=" + Literal(TargetSchema)
      << "AND ci.targettype=" + Literal(TargetType) + " AND ci.sourcetype=" + Literal(SourceType)
      << "AND (ci.functypes ~ '^[^,]*$' OR ci.functypes ~ '^[^,]*,integer$' OR ci.functypes ~ "
         "'^[^,]*,integer,boolean$')"
      << "ORDER BY ci.castfunc";
    return S.join(u'\n');
}

bool LoadPostgreSQLCastInfo(TMConnection *Connection, const QString &Name,
                            TPostgreSQLCastInfo &Info)
{
    QString source, target;
    // Leaves before Info is cleared, so a bad name or a null connection keeps what the caller had
    // in it.
    if (!Connection || !SplitPostgreSQLCastName(Name, source, target))
        return false;
    ClearPostgreSQLCastInfo(Info);
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLCastSQL(source, target));
        if (!query.Eof()) {
            Info.SourceTypeSchema = Text(query, "sourcetypeschema");
            Info.SourceType = Text(query, "sourcetype");
            Info.TargetTypeSchema = Text(query, "targettypeschema");
            Info.TargetType = Text(query, "targettype");
            Info.FunctionSchema = Text(query, "castfuncschema");
            Info.FunctionName = Text(query, "castfunc");
            Info.Context = Text(query, "implicitly");
            Info.Comment = TrimLeadingBlankLines(Text(query, "comment"));
        }
        query.Close();
        // Also reached when no row came back. Info is then empty, and an empty SourceType is how a
        // caller tells a cast that is not there, as CastCopyScript in the copy code does.
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QString PostgreSQLCastSignature(const TPostgreSQLCastInfo &Info)
{
    return FormatPostgreSQLTypeName(Info.SourceTypeSchema, CheckedTypeText(Info.SourceType),
                                    QString(), QString(), 0) +
           QStringLiteral(" AS ") +
           FormatPostgreSQLTypeName(Info.TargetTypeSchema, CheckedTypeText(Info.TargetType),
                                    QString(), QString(), 0);
}

QStringList GeneratePostgreSQLCastSQL(const TPostgreSQLCastInfo &New,
                                      const TPostgreSQLCastInfo &Old)
{
    QStringList SQL;
    if (New.SourceType.isEmpty() || New.TargetType.isEmpty())
        return SQL;
    // Built before anything is compared, so unacceptable type text throws even when only the
    // comment differs.
    const QString signature = PostgreSQLCastSignature(New);
    // An emptied comment becomes IS '', which PostgreSQL takes as removing the comment.
    const QString comment = QStringLiteral("COMMENT ON CAST (") + signature +
                            QStringLiteral(") IS ") + Literal(New.Comment) + u';';
    const bool create =
        New.SourceTypeSchema != Old.SourceTypeSchema || New.SourceType != Old.SourceType ||
        New.TargetTypeSchema != Old.TargetTypeSchema || New.TargetType != Old.TargetType ||
        New.FunctionSchema != Old.FunctionSchema || New.FunctionName != Old.FunctionName ||
        New.Context != Old.Context;
    if (!create) {
        if (New.Comment != Old.Comment)
            SQL << comment;
        return SQL;
    }
    // PostgreSQL holds one cast per pair of types, so the old one has to go before the new one is
    // created. The drop uses the old types, which may differ from the new ones.
    if (!Old.SourceType.isEmpty())
        SQL << QStringLiteral("DROP CAST IF EXISTS (") + PostgreSQLCastSignature(Old) +
                   QStringLiteral(");");
    // From here the list entries are lines of one statement, for example CREATE CAST (...), WITH
    // FUNCTION ... and AS IMPLICIT. Only the last of them gets the semicolon, whichever that turns
    // out to be.
    SQL << QStringLiteral("CREATE CAST (") + signature + u')';
    SQL << (New.FunctionName.isEmpty() ? QStringLiteral("WITHOUT FUNCTION")
                                       : QStringLiteral("WITH FUNCTION ") + FunctionSQL(New));
    // Any other context means a cast used only when written explicitly, which has no clause.
    if (New.Context == QLatin1String("IMPLICIT") || New.Context == QLatin1String("ASSIGNMENT"))
        SQL << QStringLiteral("AS ") + New.Context;
    SQL.last() = SQL.last().trimmed();
    if (!SQL.last().endsWith(u';'))
        SQL.last() += u';';
    // A freshly created cast has no comment, so an empty one needs no statement.
    if (!New.Comment.isEmpty())
        SQL << comment;
    return SQL;
}

QStringList GeneratePostgreSQLCastCreateSQL(const TPostgreSQLCastInfo &Info)
{
    return GeneratePostgreSQLCastSQL(Info, TPostgreSQLCastInfo());
}
