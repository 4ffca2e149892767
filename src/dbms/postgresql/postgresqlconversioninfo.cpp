/*
 * Reads one encoding conversion from pg_conversion, lists the functions that could serve one, and
 * writes the statements that create or change it. Loading fills a record that the generator later
 * compares with an edited one: a change of encodings, function or default flag gives a drop and a
 * create, while owner and comment alone give single statements. An old record with an empty name
 * stands for a conversion that does not exist yet. The catalogue queries and the loader share
 * their column names.
 */
#include "dbms/postgresql/postgresqlconversioninfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"

namespace
{

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;
// Server versions are compared as the major number times 1000000. From 11 on pg_proc has prokind
// and no longer proisagg, so naming the wrong column would fail the query.
constexpr int ProKindVersion = 11000000;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

} // namespace

void ClearPostgreSQLConversionInfo(TPostgreSQLConversionInfo &Info)
{
    Info = TPostgreSQLConversionInfo();
}

const QStringList &PostgreSQLConversionEncodings()
{
    // Built on the first call and shared afterwards; the returned reference stays valid for the
    // rest of the program.
    static const QStringList encodings{
        "SQL_ASCII",     "EUC_JP",  "EUC_CN",  "EUC_KR",  "EUC_TW",     "JOHAB",      "UTF8",
        "MULE_INTERNAL", "LATIN1",  "LATIN2",  "LATIN3",  "LATIN4",     "LATIN5",     "LATIN6",
        "LATIN7",        "LATIN8",  "LATIN9",  "LATIN10", "WIN1256",    "WIN1258",    "WIN866",
        "WIN874",        "KOI8",    "WIN1251", "WIN1252", "ISO_8859_5", "ISO_8859_6", "ISO_8859_7",
        "ISO_8859_8",    "WIN1250", "WIN1253", "WIN1254", "WIN1255",    "WIN1257",    "SJIS",
        "BIG5",          "GBK",     "UHC",     "GB18030"};
    return encodings;
}

QString PostgreSQLConversionSQL(bool CaseSensitive, const QString &Schema, const QString &Name)
{
    QStringList S;
    // The LEFT JOINs keep the conversion when a joined row is missing. pg_user lists only roles
    // that may log in, so a conversion owned by another role is still found, with usename null.
    S << "SELECT n.nspname, c.conname, u.usename,"
      << "pg_encoding_to_char(c.conforencoding) AS sencoding,"
      << "pg_encoding_to_char(c.contoencoding) AS tencoding,"
      << "pn.nspname AS funcnspname, p.proname, c.condefault,"
      << "d.description AS comment"
      << "FROM pg_conversion c"
      << "LEFT JOIN pg_namespace n ON n.oid=c.connamespace"
      << "LEFT JOIN pg_user u ON u.usesysid=c.conowner"
      << "LEFT JOIN pg_proc p ON p.oid=c.conproc"
      << "LEFT JOIN pg_namespace pn ON pn.oid=p.pronamespace"
      << "LEFT JOIN pg_description d ON d.objoid=c.oid";
    // Without case sensitivity both sides are lowered, so names differing only in case can all
    // match; the loader takes the first row.
    if (CaseSensitive)
        S << "WHERE n.nspname=" + Literal(Schema) + " AND c.conname=" + Literal(Name);
    else
        S << "WHERE lower(n.nspname)=lower(" + Literal(Schema) + ") AND lower(c.conname)=lower(" +
                 Literal(Name) + ")";
    return S.join(u'\n');
}

QString PostgreSQLConversionFunctionsSQL(int Version, const QString &Schema)
{
    const bool current = Version >= PgConversionNoErrorVersion;
    QStringList S;
    // Argument and result types are turned into text inside, so that the outer WHERE can compare a
    // whole signature with one string. ORDER BY gs keeps the arguments in declared order, on which
    // that comparison depends.
    S << "SELECT pi.proname"
      << "FROM (SELECT n.nspname, p.proname,"
      << "array_to_string(ARRAY("
      << "SELECT textin(regtypeout(t.oid)) FROM"
      << "pg_type t, pg_namespace tn, generate_series(array_lower(p.proargtypes, 1), "
         "array_upper(p.proargtypes, 1)) AS gs WHERE t.oid=(p.proargtypes)[gs] AND "
         "tn.oid=t.typnamespace"
      << "ORDER BY gs), ',') AS ptypes,"
      << "textin(regtypeout(p.prorettype)) AS returntype"
      << "FROM pg_proc p"
      << "LEFT JOIN pg_namespace n ON n.oid=p.pronamespace"
      << (Version >= ProKindVersion ? "WHERE p.prokind='f'" : "WHERE p.proisagg = false") << ") pi";
    // The signature must match exactly. A server at or above PgConversionNoErrorVersion wants the
    // trailing boolean and an integer result; an older one wants five arguments and void. A
    // function written for the other form is not listed.
    if (current)
        S << "WHERE pi.returntype='integer' AND "
             "pi.ptypes='integer,integer,cstring,internal,integer,boolean'";
    else
        S << "WHERE pi.returntype='void' AND pi.ptypes='integer,integer,cstring,internal,integer'";
    S << "AND pi.nspname=" + Literal(Schema) << "ORDER BY pi.proname";
    return S.join(u'\n');
}

bool LoadPostgreSQLConversionInfo(TMConnection *Connection, const QString &Schema,
                                  const QString &Name, TPostgreSQLConversionInfo &Info)
{
    // Cleared before the connection is tested, so a false result for a missing connection never
    // leaves values of an earlier conversion in Info.
    ClearPostgreSQLConversionInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLConversionSQL(Connection->CaseSensitive(), Schema, Name));
        if (!query.Eof()) {
            Info.SchemaName = Text(query, "nspname");
            Info.ConversionName = Text(query, "conname");
            Info.Owner = Text(query, "usename");
            Info.SourceEncoding = Text(query, "sencoding");
            Info.TargetEncoding = Text(query, "tencoding");
            Info.FunctionSchema = Text(query, "funcnspname");
            Info.FunctionName = Text(query, "proname");
            Info.IsDefault = query.FieldByName(QStringLiteral("condefault"))->AsBoolean();
            Info.Comment = TrimLeadingBlankLines(Text(query, "comment"));
        }
        query.Close();
        // True also when no row matched; ConversionName is then still empty.
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GeneratePostgreSQLConversionSQL(const TPostgreSQLConversionInfo &New,
                                            const TPostgreSQLConversionInfo &Old)
{
    QStringList SQL;
    if (New.SourceEncoding.isEmpty() || New.TargetEncoding.isEmpty() || New.FunctionName.isEmpty())
        return SQL;
    const QString name = QuoteQualifiedName({New.SchemaName, New.ConversionName}, Pg);
    const QString owner = QStringLiteral("ALTER CONVERSION ") + name + QStringLiteral(" OWNER TO ");
    const QString comment =
        QStringLiteral("COMMENT ON CONVERSION ") + name + QStringLiteral(" IS ");
    // PostgreSQL cannot alter the encodings, the function or the default flag of a conversion, so
    // a difference in one of them means making it anew. For an Old without a name this is plain
    // creation.
    const bool recreate =
        Old.ConversionName.isEmpty() || New.SourceEncoding != Old.SourceEncoding ||
        New.TargetEncoding != Old.TargetEncoding || New.FunctionSchema != Old.FunctionSchema ||
        New.FunctionName != Old.FunctionName || New.IsDefault != Old.IsDefault;
    if (recreate) {
        // The drop goes by the old schema and name and must come before the create, which may use
        // the same name.
        if (!Old.ConversionName.isEmpty())
            SQL << QStringLiteral("DROP CONVERSION IF EXISTS ") +
                       QuoteQualifiedName({Old.SchemaName, Old.ConversionName}, Pg) + u';';
        // CREATE and FOR are two entries of one statement; the semicolon stands only after the
        // second.
        SQL << QStringLiteral("CREATE ") +
                   (New.IsDefault ? QStringLiteral("DEFAULT ") : QString()) +
                   QStringLiteral("CONVERSION ") + name;
        // Encoding names are literals: whatever the box holds stays a string.
        SQL << QStringLiteral("FOR ") + Literal(New.SourceEncoding) + QStringLiteral(" TO ") +
                   Literal(New.TargetEncoding) + QStringLiteral(" FROM ") +
                   QuoteQualifiedName({New.FunctionSchema, New.FunctionName}, Pg) + u';';
        // A created conversion has lost what the old one had: all of it is given back.
        if (!New.Owner.isEmpty())
            SQL << owner + QuoteName(New.Owner, Pg) + u';';
        if (!New.Comment.isEmpty())
            SQL << comment + Literal(New.Comment) + u';';
        return SQL;
    }
    // An empty owner means "leave it", since there is no role to name.
    if (!New.Owner.isEmpty() && New.Owner != Old.Owner)
        SQL << owner + QuoteName(New.Owner, Pg) + u';';
    // Clearing the comment gives IS '', which removes it on the server.
    if (New.Comment != Old.Comment)
        SQL << comment + Literal(New.Comment) + u';';
    return SQL;
}

QStringList GeneratePostgreSQLConversionCreateSQL(const TPostgreSQLConversionInfo &Info)
{
    // Compared with an empty record the definition takes the create branch without a drop, and a
    // set owner and comment are written too.
    return GeneratePostgreSQLConversionSQL(Info, TPostgreSQLConversionInfo());
}
