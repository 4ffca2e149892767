/*
 * Loads a PostgreSQL domain from the catalogue into a TPostgreSQLDomainInfo and turns the
 * difference between two such records into statements. PostgreSQLDomainSQL builds a query with one
 * row per check constraint; the loader takes the domain's own fields and the first check from the
 * first row and the other checks from the rest. The generator compares a new record with an old
 * one: a different formatted type means DROP and CREATE, anything else single ALTER or COMMENT
 * statements. An old record without a name stands for a domain that does not exist yet.
 */
#include "dbms/postgresql/postgresqldomaininfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"

namespace
{

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

// Bit and time types keep their length or precision in the modifier as it is; the others add
// four, numeric with the precision in the upper half.
const QString PlainModifierTypes = QStringLiteral(
    "('bit', '_bit', 'varbit', '_varbit', 'time', '_time', 'timetz', '_timetz', 'timestamp', "
    "'_timestamp', 'timestamptz', '_timestamptz')");

// Text without one pair of parentheses that encloses all of it; "f(VALUE)" and "(a) OR (b)"
// stay as they are.
QString StripOuterParentheses(const QString &Text)
{
    if (!Text.startsWith(u'(') || !Text.endsWith(u')'))
        return Text;
    // Tracks how many parentheses are open. If the count falls to zero before the last character,
    // the first "(" does not belong to the final ")": in "(a) OR (b)" that happens at index 2 of
    // 9, and the text is returned untouched.
    int depth = 0;
    // Parentheses inside '...' or "..." are not counted. A doubled quote closes and reopens the
    // quoting at once, so it needs no case of its own.
    QChar quote;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0 && i != Text.size() - 1)
            return Text;
    }
    // Takes off a single pair; doubled parentheses need a second call, as
    // PostgreSQLDomainCheckText makes.
    return Text.mid(1, Text.size() - 2);
}

} // namespace

void ClearPostgreSQLDomainInfo(TPostgreSQLDomainInfo &Info)
{
    Info = TPostgreSQLDomainInfo();
}

QString PostgreSQLDomainSQL(int Version, bool CaseSensitive, const QString &Schema,
                            const QString &Name)
{
    // Both variants name their columns alike (usename, consrc), so the loader reads them without
    // knowing the version.
    const bool current = Version >= PgNoConSrcVersion;
    // Length and scale are unpacked from typtypmod: numeric(10,2) is stored as 655366; less 4, the
    // upper half gives 10 and the lower 2. A varchar(20) is stored as 24: the upper half is 0, so
    // the lower half, 20, becomes the length and scale stays null.
    QStringList S;
    S << (current ? "SELECT n.nspname, t.typname, u.rolname AS usename,"
                  : "SELECT n.nspname, t.typname, u.usename,")
      << "utn.nspname AS underlying_type_schema,"
      // The type's own name beside its schema: regtypeout would qualify and quote a type off
      // the search path, and the schema is written apart.
      << "CASE WHEN utn.nspname = 'pg_catalog' THEN textin(regtypeout(t.typbasetype))"
      << "  WHEN ut.typelem<>0 AND ut.typlen=-1 THEN et.typname || '[]'"
      << "  ELSE ut.typname END AS underlying_type,"
      << "CASE"
      << "  WHEN t.typtypmod = -1 THEN null"
      << "  WHEN ut.typname IN " + PlainModifierTypes + " THEN t.typtypmod"
      << "  WHEN ((t.typtypmod - 4) >> 16) & 65535 > 0 THEN ((t.typtypmod - 4) >> 16) & 65535"
      << "  WHEN (t.typtypmod - 4) & 65535 > 0 THEN (t.typtypmod - 4) & 65535"
      << "  ELSE null"
      << "END AS length,"
      << "CASE"
      << "  WHEN t.typtypmod = -1 THEN null"
      << "  WHEN ut.typname IN " + PlainModifierTypes + " THEN null"
      << "  WHEN ((t.typtypmod - 4) >> 16) & 65535 > 0 THEN (t.typtypmod - 4) & 65535"
      << "  ELSE null"
      << "END AS scale,"
      << "t.typnotnull AS notnull,"
      << "t.typdefault,"
      << (current ? "c.conname, pg_get_constraintdef(c.oid) AS consrc," : "c.conname, c.consrc,")
      << "d.description AS comment"
      << "FROM pg_type t"
      << "LEFT JOIN pg_namespace n ON n.oid=t.typnamespace"
      << "LEFT JOIN pg_type ut ON ut.oid=t.typbasetype"
      << "LEFT JOIN pg_type et ON et.oid=ut.typelem"
      << "LEFT JOIN pg_namespace utn ON utn.oid=ut.typnamespace";
    // The outer joins keep the domain's row when it has no check, comment or known owner. Object
    // ids are unique only within one catalogue, hence the classoid test on the description in the
    // newer form.
    if (current)
        // Newer servers keep a domain's NOT NULL as a constraint too; only checks are read.
        S << "LEFT JOIN pg_roles u ON u.oid=t.typowner"
          << "LEFT JOIN pg_constraint c ON c.connamespace=n.oid AND c.contypid=t.oid AND "
             "c.contype='c'"
          << "LEFT JOIN pg_description d ON d.objoid=t.oid AND d.classoid='pg_type'::regclass";
    else
        S << "LEFT JOIN pg_user u ON u.usesysid=t.typowner"
          << "LEFT JOIN pg_constraint c ON c.connamespace=n.oid AND c.contypid=t.oid"
          << "LEFT JOIN pg_description d ON d.objoid=t.oid";
    S << "WHERE t.typtype='d'";
    S << (CaseSensitive ? "AND n.nspname=" + Literal(Schema) + " AND t.typname=" + Literal(Name)
                        : "AND lower(n.nspname)=lower(" + Literal(Schema) +
                              ") AND lower(t.typname)=lower(" + Literal(Name) + u')');
    // Fixes which check counts as the first: the loader puts it in CheckName and the rest in
    // OtherChecks.
    S << "ORDER BY c.conname";
    return S.join(u'\n');
}

QString PostgreSQLDomainCheckText(const QString &Source)
{
    QString text = Source.trimmed();
    // The "(" test keeps an expression like "checked(VALUE)" whole. "CHECK ((VALUE > 0))" loses
    // the keyword and one pair here and the second pair in the final call; "(VALUE > 0)" needs
    // only the final call.
    if (text.startsWith(QLatin1String("CHECK"), Qt::CaseInsensitive) &&
        text.mid(5).trimmed().startsWith(u'('))
        text = StripOuterParentheses(text.mid(5).trimmed());
    return StripOuterParentheses(text);
}

bool LoadPostgreSQLDomainInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                              TPostgreSQLDomainInfo &Info)
{
    // Cleared before the connection test, so no earlier domain's data remains after a failure.
    ClearPostgreSQLDomainInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLDomainSQL(Connection->ServerVersionNumber(),
                                          Connection->CaseSensitive(), Schema, Name));
        if (!query.Eof()) {
            // The joins repeat these fields on every row, so the first row is enough for them.
            Info.SchemaName = Text(query, "nspname");
            Info.DomainName = Text(query, "typname");
            Info.Owner = Text(query, "usename");
            Info.UnderlyingTypeSchema = Text(query, "underlying_type_schema");
            Info.UnderlyingType = Text(query, "underlying_type");
            Info.Length = Text(query, "length");
            Info.Scale = Text(query, "scale");
            // Kept whole: a cast inside ('s'::regclass) belongs to the expression.
            Info.DefaultValue = Text(query, "typdefault");
            Info.CheckName = Text(query, "conname");
            Info.CheckExpression = PostgreSQLDomainCheckText(Text(query, "consrc"));
            Info.NotNull = query.FieldByName(QStringLiteral("notnull"))->AsBoolean();
            Info.Comment = TrimLeadingBlankLines(Text(query, "comment"));
            // One row per check.
            for (query.Next(); !query.Eof(); query.Next())
                if (!Text(query, "conname").isEmpty())
                    Info.OtherChecks.append(
                        {Text(query, "conname"), PostgreSQLDomainCheckText(Text(query, "consrc"))});
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // The error is shown here; a caller only has to stop on false.
        ShowLoadError(E);
        return false;
    }
}

QStringList GeneratePostgreSQLDomainSQL(const TPostgreSQLDomainInfo &New,
                                        const TPostgreSQLDomainInfo &Old)
{
    const QString name = QuoteQualifiedName({New.SchemaName, New.DomainName}, Pg);
    const QString alter = "ALTER DOMAIN " + name;
    // Types are compared as formatted text, so a new length or scale counts as a new type: ALTER
    // DOMAIN cannot change either.
    const QString newType = FormatPostgreSQLTypeName(New.UnderlyingTypeSchema, New.UnderlyingType,
                                                     New.Length, New.Scale, 0);
    const QString oldType = FormatPostgreSQLTypeName(Old.UnderlyingTypeSchema, Old.UnderlyingType,
                                                     Old.Length, Old.Scale, 0);
    const QString comment = "COMMENT ON DOMAIN " + name + " IS " + Literal(New.Comment) + u';';
    QStringList result;
    if (newType != oldType) {
        // No CASCADE: a domain that columns use is refused and stays as it was.
        if (!Old.DomainName.isEmpty())
            result << "DROP DOMAIN IF EXISTS " +
                          QuoteQualifiedName({Old.SchemaName, Old.DomainName}, Pg) + u';';
        // From here to the closing semicolon the entries are clauses of one statement, so an entry
        // of the result is not always a whole statement.
        result << "CREATE DOMAIN " + name + " AS " + newType;
        if (!New.DefaultValue.isEmpty())
            result << "DEFAULT " + New.DefaultValue;
        // A loaded check keeps its name (a copy names it as the original does).
        if (!New.CheckExpression.isEmpty())
            result << (New.CheckName.isEmpty()
                           ? QString()
                           : "CONSTRAINT " + QuoteName(New.CheckName, Pg) + u' ') +
                          "CHECK (" + New.CheckExpression + u')';
        for (const TPostgreSQLDomainCheck &check : New.OtherChecks)
            result << "CONSTRAINT " + QuoteName(check.Name, Pg) + " CHECK (" + check.Expression +
                          u')';
        if (New.NotNull)
            result << QStringLiteral("NOT NULL");
        // The semicolon goes to whichever clause came last. The reference must not be used after
        // the next append, which may move the list's storage.
        QString &last = result.last();
        last = last.trimmed();
        if (!last.endsWith(u';'))
            last += u';';
        // Owner and comment went with the dropped domain, so they are written whenever set, not
        // only when changed.
        if (!New.Owner.isEmpty())
            result << alter + " OWNER TO " + QuoteName(New.Owner, Pg) + u';';
        if (!New.Comment.isEmpty())
            result << comment;
        return result;
    }
    if (New.DefaultValue != Old.DefaultValue)
        result << (New.DefaultValue.isEmpty() ? alter + " DROP DEFAULT;"
                                              : alter + " SET DEFAULT " + New.DefaultValue + u';');
    // The old constraint goes first because the new one may have the same name: for domain "d" a
    // check called "d_check" is replaced by another "d_check".
    if (New.CheckExpression != Old.CheckExpression) {
        if (!Old.CheckName.isEmpty())
            result << alter + " DROP CONSTRAINT " + QuoteName(Old.CheckName, Pg) + u';';
        if (!New.CheckExpression.isEmpty())
            result << alter + " ADD CONSTRAINT " + QuoteName(New.DomainName + "_check", Pg) +
                          " CHECK (" + New.CheckExpression + ");";
    }
    // The server refuses SET NOT NULL while a column of this domain holds nulls.
    if (New.NotNull != Old.NotNull)
        result << alter + (New.NotNull ? " SET NOT NULL;" : " DROP NOT NULL;");
    // An emptied owner leaves the owner as it is.
    if (New.Owner != Old.Owner && !New.Owner.isEmpty())
        result << alter + " OWNER TO " + QuoteName(New.Owner, Pg) + u';';
    // An emptied comment gives IS '', which PostgreSQL treats as removing the comment.
    if (New.Comment != Old.Comment)
        result << comment;
    return result;
}

QStringList GeneratePostgreSQLDomainCreateSQL(const TPostgreSQLDomainInfo &Info)
{
    // With an empty old record no DROP is written and the new type counts as changed.
    return GeneratePostgreSQLDomainSQL(Info, TPostgreSQLDomainInfo());
}

bool PostgreSQLTypeHasLength(const QString &TypeName)
{
    static const QStringList types = {QStringLiteral("character"),
                                      QStringLiteral("bit"),
                                      QStringLiteral("character varying"),
                                      QStringLiteral("interval"),
                                      QStringLiteral("numeric"),
                                      QStringLiteral("time with time zone"),
                                      QStringLiteral("time without time zone"),
                                      QStringLiteral("timestamp with time zone"),
                                      QStringLiteral("timestamp without time zone"),
                                      QStringLiteral("bit[]"),
                                      QStringLiteral("character varying[]"),
                                      QStringLiteral("character[]"),
                                      QStringLiteral("interval[]"),
                                      QStringLiteral("numeric[]"),
                                      QStringLiteral("time with time zone[]"),
                                      QStringLiteral("time without time zone[]"),
                                      QStringLiteral("timestamp with time zone[]"),
                                      QStringLiteral("timestamp without time zone[]")};
    // Whole names are compared, so aliases such as "varchar" or a name with its length,
    // "character(5)", give false.
    return types.contains(TypeName.trimmed().toLower());
}

bool PostgreSQLTypeHasScale(const QString &TypeName)
{
    const QString type = TypeName.trimmed().toLower();
    // Only numeric takes a scale; the array form is named separately because the comparison is
    // exact.
    return type == QLatin1String("numeric") || type == QLatin1String("numeric[]");
}
