/*
 * Builds the text of each catalogue query as a list of SQL lines, joined at the end by Lines. The
 * Version argument picks column names, filters and optional columns; names pass through Literal,
 * while a Condition is pasted in as SQL and may use the table aliases of the query it goes into.
 * For databases, tables and tablespaces a Layout function supplies the matching column
 * definitions, so a query and its layout must be asked for with the same Version. Most joins are
 * LEFT JOINs, so an object without an owner row or a comment still gets its line.
 */
#include "dbms/postgresql/postgresqllistings.h"

#include "core/sqltext.h"

#include <QStringList>

namespace PostgreSQLListings
{

namespace
{

// Adds the surrounding quotes itself, so callers append the result straight after "=" and must not
// quote the value again: sales becomes 'sales'.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// The line break also separates the SQL tokens, so a list element needs no trailing space, but
// pieces concatenated within one element do.
QString Lines(const QStringList &Text)
{
    return Text.join(u'\n');
}

// A routine's argument types as the server names them, joined by ",". Servers that JIT-compile
// get one array cast: the per-row subquery made the planner's estimate cross the JIT threshold
// on a handful of routines, and compiling took nearly all of the listing's time.
QString ArgumentTypes(int Version, const QString &Alias)
{
    // The cast turns the whole vector of type identifiers into type names at once, giving for
    // example "integer,text AS ptypes" as value and alias.
    if (Version >= JitVersion)
        return "array_to_string(p.proargtypes::regtype[], ',') AS " + Alias;
    // generate_series yields one subscript per argument, and the WHERE picks the type at that
    // subscript. The bounds come from array_lower and array_upper because this vector counts from
    // 0, not 1. Callers turn a null list into an empty string.
    return "array_to_string(ARRAY(\n"
           "SELECT textin(regtypeout(t.oid)) FROM pg_type t, "
           "generate_series(array_lower(p.proargtypes, 1), array_upper(p.proargtypes, 1)) AS gs "
           "WHERE t.oid=(p.proargtypes)[gs]\n"
           "), ',') AS " +
           Alias;
}

// Servers from 8.1 have the size column.
TMColumnDefs SizedLayout(int Version, TMColumnDefs (*WithSize)(), TMColumnDefs (*WithoutSize)())
{
    // The threshold has to equal the one at which the SQL builders add their size column, or the
    // later columns would shift against their definitions. Version 8000000 gets the layout without
    // a size, 8001000 the one with it. Only the chosen function is called.
    return Version >= SizeFunctionsVersion ? WithSize() : WithoutSize();
}

// Types and domains: the bare name in user schemas, the server's type name in system ones.
const QStringList TypeNameColumn = {"SELECT", "CASE", "  WHEN n.nspname !~ '^pg_.*' THEN t.typname",
                                    "  ELSE textin(regtypeout(t.oid))", "END AS datatype,"};
// The conditions of TypesSQL and DomainsSQL rely on the aliases t, n, u and d set here. objsubid=0
// takes the comment on the object itself rather than one on a column.
const QStringList TypeJoins = {"FROM pg_type t", "LEFT JOIN pg_namespace n ON n.oid=t.typnamespace",
                               "LEFT JOIN pg_roles u ON u.oid=t.typowner",
                               "LEFT JOIN pg_description d ON d.objoid=t.oid AND d.objsubid=0"};

} // namespace

// The result columns are the name, the encoding, the size from 8.1 on, the owner and the comment.
// The newest threshold is tested first because a version such as 16000000 passes both tests;
// 9006000 takes the plain size call and 8000000 gets no size column.
QString DatabasesSQL(int Version)
{
    QStringList S;
    S << "select d.datname, pg_encoding_to_char(d.encoding) as charset,";
    // Without CONNECT (or pg_read_all_stats) the size function raises and would take the
    // whole listing with it: such databases get no size.
    if (Version >= ReadAllStatsVersion)
        S << "CASE WHEN has_database_privilege(d.oid, 'CONNECT') OR "
             "pg_has_role('pg_read_all_stats', 'USAGE') THEN pg_database_size(d.oid) END as "
             "dbsize,";
    else if (Version >= SizeFunctionsVersion)
        S << "pg_database_size(d.oid) as dbsize,";
    // Databases belong to the whole cluster, so their comments are in pg_shdescription and not in
    // pg_description. Template databases are left out.
    S << "u.rolname, c.description"
      << "from pg_database d"
      << "left join pg_roles u ON u.oid=d.datdba"
      << "left join pg_shdescription c on c.objoid=d.oid"
      << "where d.datistemplate=false ORDER BY d.datname";
    return Lines(S);
}

// The encoding and owner are there for every version; only the size column makes the two layouts
// differ.
TMColumnDefs DatabasesLayout(int Version)
{
    return SizedLayout(Version, PostgreSQLDatabaseColumnDefs, PostgreSQLDatabaseColumnDefsLegacy);
}

// WHERE 1=1 lets each optional filter start with AND, whichever of them are present.
QString SchemasSQL(bool IncludeSystem, const QString &Condition)
{
    QStringList S;
    S << "SELECT n.nspname, u.rolname, d.description"
      << "FROM pg_namespace n"
      << "LEFT JOIN pg_roles u ON u.oid=n.nspowner"
      << "LEFT JOIN pg_description d ON d.objoid=n.oid"
      << "WHERE 1=1";
    // The pattern covers pg_catalog, pg_toast and the temporary schemas; information_schema lacks
    // the prefix and needs its own test.
    if (!IncludeSystem)
        S << "AND (n.nspname !~ '^pg_.*' AND n.nspname != 'information_schema')";
    // Without the parentheses a condition "a OR b" would combine as "(filter AND a) OR b" and
    // bring back system schemas that match b.
    if (!Condition.isEmpty())
        S << "AND (" + Condition + ")";
    S << "ORDER BY n.nspname";
    return Lines(S);
}

QString TablesSQL(int Version, const QString &Schema)
{
    QStringList S;
    // Servers from 14 store -1 for a table never analysed: an unknown count is no count. The
    // estimate is a float4, whose text turns exponential from a million rows ("1e+06").
    S << "select t.relname, CASE WHEN t.reltuples>=0 THEN t.reltuples::bigint END AS reltuples, "
         "u.rolname,";
    // The total counts the table's indexes and TOAST data as well as its rows.
    if (Version >= SizeFunctionsVersion)
        S << "pg_total_relation_size(t.oid) as tabsize,";
    // objsubid=0 keeps column comments out of the join: a table with its own comment and two
    // commented columns would otherwise be listed three times. The conditional is in parentheses
    // so that the schema literal is appended to whichever filter was chosen.
    S << "d.description"
      << "from pg_class t"
      << "left join pg_namespace n on n.oid=t.relnamespace"
      << "left join pg_roles u on u.oid=t.relowner"
      << "left join pg_description d on d.objoid=t.oid and d.objsubid=0"
      // A partitioned table is a table.
      << (Version >= PartitionedTableVersion ? "where t.relkind IN ('r', 'p') and n.nspname="
                                             : "where t.relkind='r' and n.nspname=") +
             Literal(Schema)
      << "order by t.relname";
    return Lines(S);
}

TMColumnDefs TablesLayout(int Version)
{
    return SizedLayout(Version, PostgreSQLTableColumnDefs, PostgreSQLTableColumnDefsLegacy);
}

// Lists relkind 'v' only, so materialized views, which are 'm', do not appear. No column depends
// on the server version, hence no Version argument.
QString ViewsSQL(const QString &Schema)
{
    QStringList S;
    S << "select t.relname, u.rolname, d.description"
      << "from pg_class t"
      << "left join pg_namespace n on n.oid=t.relnamespace"
      << "left join pg_roles u on u.oid=t.relowner"
      << "left join pg_description d on d.objoid=t.oid and d.objsubid=0"
      << "where t.relkind='v' and n.nspname=" + Literal(Schema) << "order by t.relname";
    return Lines(S);
}

// The inner query pi collects the raw parts and the outer one joins them into a signature, because
// a select list cannot use its own alias ptypes. Name add with types "integer,integer" becomes
// "add(integer,integer)". A Condition is applied outside, so it has to use pi's columns, such as
// pi.proname, which there is still the bare name.
QString FunctionsSQL(int Version, const QString &Schema, const QString &Condition)
{
    // proisagg = false kept window functions; prokind <> 'a' keeps them and the procedures.
    const QString NotAggregate = Version >= ProKindVersion ? QStringLiteral("p.prokind<>'a'")
                                                           : QStringLiteral("p.proisagg = false");
    QStringList S;
    // A null argument list is replaced by '' since concatenating null would make the whole
    // signature null.
    S << "SELECT pi.proname || '(' || CASE WHEN pi.ptypes IS null THEN '' ELSE pi.ptypes END || "
         "')' AS proname, pi.rtype,"
      << "pi.rolname, pi.description"
      << "FROM (SELECT n.nspname, p.proname,"
      << ArgumentTypes(Version, "ptypes") + ", textin(regtypeout(rt.oid)) AS rtype, u.rolname, "
                                            "d.description"
      << "FROM pg_proc p"
      << "LEFT JOIN pg_namespace n ON n.oid=p.pronamespace"
      << "LEFT JOIN pg_type rt ON rt.oid=p.prorettype"
      << "LEFT JOIN pg_roles u ON u.oid=p.proowner"
      << "LEFT JOIN pg_description d ON d.objoid=p.oid"
      << "WHERE " + NotAggregate + " AND n.nspname=" + Literal(Schema) << ") pi"
      << "WHERE 1=1";
    if (!Condition.isEmpty())
        S << "AND (" + Condition + ")";
    // The qualified pi.proname sorts by the bare name, not by the signature of the same alias;
    // overloads then follow by their argument types.
    S << "ORDER BY pi.proname, pi.ptypes";
    return Lines(S);
}

// The window count runs after the WHERE, so only triggers of this schema are counted. Triggers
// named audit on orders and items show as "audit (orders)" and "audit (items)", while an audit
// trigger in another schema changes nothing. Servers below 8.4 have no window functions and give
// the plain name.
QString TriggersSQL(int Version, const QString &Schema)
{
    QStringList S;
    // Trigger names are unique per table only: a name that several tables' triggers share
    // names each of them with its table, "name (table)", so that every trigger is a node.
    if (Version >= WindowFunctionsVersion)
        S << "SELECT CASE WHEN count(*) OVER (PARTITION BY t.tgname) > 1 THEN t.tgname || ' (' || "
             "tab.relname || ')' ELSE t.tgname END AS tgname, tab.relname, t.tgenabled, "
             "d.description";
    else
        S << "SELECT t.tgname, tab.relname, t.tgenabled, d.description";
    S << "FROM pg_trigger t"
      << "LEFT JOIN pg_class tab ON tab.oid=t.tgrelid"
      << "LEFT JOIN pg_namespace n ON n.oid=tab.relnamespace"
      << "LEFT JOIN pg_description d ON d.objoid=t.oid";
    // From 9.0 on this hides the triggers the server makes itself, for instance to enforce foreign
    // keys.
    S << (Version >= TgIsInternalVersion ? "WHERE NOT t.tgisinternal"
                                         : "WHERE NOT t.tgisconstraint");
    // The qualified t.tgname sorts by the stored name, so triggers sharing a name stay together,
    // ordered by table.
    S << "AND n.nspname=" + Literal(Schema) << "ORDER BY t.tgname, tab.relname";
    return Lines(S);
}

// pg_user holds only roles that can log in; the LEFT JOIN keeps a sequence owned by another role,
// with a null owner name.
QString SequencesSQL(const QString &Schema)
{
    QStringList S;
    S << "SELECT c.relname, u.usename, d.description"
      << "FROM pg_class c"
      << "LEFT JOIN pg_namespace n ON n.oid=c.relnamespace"
      << "LEFT JOIN pg_user u ON u.usesysid=c.relowner"
      << "LEFT JOIN pg_description d ON d.objoid=c.oid"
      << "WHERE c.relkind='S' AND n.nspname=" + Literal(Schema) << "ORDER BY c.relname";
    return Lines(S);
}

QString TablespacesSQL(int Version)
{
    QStringList S;
    // The size, when present, comes between the owner and the location, and TablespacesLayout has
    // to agree with that.
    S << "SELECT t.spcname, u.usename,";
    // The size needs CREATE on the tablespace unless it is the database's default (or the
    // user reads all statistics); pg_global alone would fail the listing for every
    // non-superuser, so the others get no size.
    if (Version >= ReadAllStatsVersion)
        S << "CASE WHEN has_tablespace_privilege(t.oid, 'CREATE') OR t.oid=(SELECT "
             "dattablespace FROM pg_database WHERE datname=current_database()) OR "
             "pg_has_role('pg_read_all_stats', 'USAGE') THEN pg_tablespace_size(t.oid) END as "
             "tssize,";
    else if (Version >= SizeFunctionsVersion)
        S << "pg_tablespace_size(t.oid) as tssize,";
    // The location moved from a column to a function; the alias keeps the result's column name the
    // same for both forms.
    S << (Version >= TablespaceLocationVersion ? "pg_tablespace_location(t.oid) as spclocation,"
                                               : "t.spclocation,");
    S << "d.description"
      << "FROM pg_tablespace t"
      << "LEFT JOIN pg_user u ON u.usesysid=t.spcowner"
      << "LEFT JOIN pg_shdescription d ON d.objoid=t.oid"
      << "ORDER BY t.spcname";
    return Lines(S);
}

// The location is in the result for every version, so the size alone decides between the two
// layouts.
TMColumnDefs TablespacesLayout(int Version)
{
    return SizedLayout(Version, PostgreSQLTablespaceColumnDefs,
                       PostgreSQLTablespaceColumnDefsLegacy);
}

// TypeNameColumn opens the SELECT and ends in a comma, so the type's kind follows it directly;
// appending a QStringList adds its lines one by one.
QString TypesSQL(const QString &Schema, const QString &Condition)
{
    QStringList S;
    S << TypeNameColumn << "CASE t.typtype"
      << "  WHEN 'c' THEN 'Composite'"
      << "  WHEN 'b' THEN 'Base'"
      << "  WHEN 'e' THEN 'Enum'"
      << "  WHEN 'p' THEN 'Pseudo'"
      << "  ELSE 'Unknkown'"
      << "END as typtype,"
      << "u.rolname, d.description" << TypeJoins << "WHERE n.nspname=" + Literal(Schema);
    // The parentheses are needed for conditions with a top-level OR such as
    // TypesFolderCondition's: without them its second half would match composite types of every
    // schema.
    if (!Condition.isEmpty())
        S << "AND (" + Condition + ")";
    S << "ORDER BY textin(regtypeout(t.oid))";
    return Lines(S);
}

// AND binds tighter than OR, so this reads as two alternatives and must be parenthesised by
// whoever adds it to other filters. It needs pg_type under the alias t. The type integer[] has an
// element type and length -1 and is dropped; point has an element type too, but a fixed length of
// 16, and stays. A composite type passes only if its pg_class row has relkind 'c', while a table's
// row type points to an 'r'.
QString TypesFolderCondition()
{
    return QStringLiteral(
        "(t.typtype='b' OR t.typtype='e') AND NOT (t.typelem<>0 AND t.typlen=-1) OR "
        "t.typtype='c' AND (SELECT r.relkind FROM pg_class r WHERE r.oid=t.typrelid)='c'");
}

// The Condition is the whole WHERE clause here, so it needs neither a leading AND nor parentheses.
// It can use the aliases u and d.
QString UsersSQL(const QString &Condition)
{
    QStringList S;
    S << "SELECT u.usename, u.usesuper,"
      << "d.description"
      << "FROM pg_user u"
      << "LEFT JOIN pg_shdescription d ON d.objoid=u.usesysid";
    if (!Condition.isEmpty())
        S << "WHERE " + Condition;
    S << "ORDER BY u.usename";
    return Lines(S);
}

// Reads pg_roles, so roles that cannot log in are listed too, unlike in UsersSQL.
QString RolesSQL()
{
    return Lines({"SELECT r.rolname, r.rolsuper,", "d.description", "FROM pg_roles r",
                  "LEFT JOIN pg_shdescription d ON d.objoid=r.oid", "ORDER BY r.rolname"});
}

// pg_group shows the roles that cannot log in. As in UsersSQL, the Condition forms the whole WHERE
// clause, here with the aliases g and d.
QString GroupsSQL(const QString &Condition)
{
    QStringList S;
    S << "SELECT g.groname, d.description"
      << "FROM pg_group g"
      << "LEFT JOIN pg_shdescription d ON d.objoid=g.grosysid";
    if (!Condition.isEmpty())
        S << "WHERE " + Condition;
    S << "ORDER BY g.groname";
    return Lines(S);
}

// Languages belong to a database but to no schema, so there is no schema filter and comments come
// from pg_description.
QString LanguagesSQL()
{
    return Lines({"SELECT l.lanname, l.lanpltrusted, d.description", "FROM pg_language l",
                  "LEFT JOIN pg_description d ON d.objoid=l.oid", "ORDER BY l.lanname"});
}

// The catalogue stores encodings as numbers; pg_encoding_to_char names them, for example 6 as
// UTF8.
QString ConversionsSQL(const QString &Schema)
{
    QStringList S;
    S << "SELECT c.conname, c.condefault,"
      << "pg_encoding_to_char(c.conforencoding) AS sencoding,"
      << "pg_encoding_to_char(c.contoencoding) AS tencoding,"
      << "d.description"
      << "FROM pg_conversion c"
      << "LEFT JOIN pg_namespace n ON n.oid=c.connamespace"
      << "LEFT JOIN pg_description d ON d.objoid=c.oid"
      << "WHERE n.nspname=" + Literal(Schema) << "ORDER BY c.conname";
    return Lines(S);
}

// Shares the name column and joins with TypesSQL, and puts the NOT NULL flag between owner and
// comment.
QString DomainsSQL(const QString &Schema)
{
    QStringList S;
    S << TypeNameColumn << "u.rolname, t.typnotnull, d.description" << TypeJoins
      << "WHERE t.typtype='d' AND n.nspname=" + Literal(Schema)
      << "ORDER BY textin(regtypeout(t.oid))";
    return Lines(S);
}

// Works in three levels: r gathers the raw parts, the middle query builds a signature such as
// "sum(integer)", and the outer one filters and sorts by it. nspname is handed up through the
// levels only for the schema filter. Inside r the alias a is pg_aggregate, outside it is the
// finished subquery.
QString AggregatesSQL(int Version, const QString &Schema)
{
    QStringList S;
    S << "SELECT a.aggname, a.usename, a.description"
      << "FROM"
      << "("
      << "SELECT r.nspname, r.proname,"
      << "r.proname || '(' || CASE WHEN r.inputtype IS null THEN '' ELSE r.inputtype END || ')' "
         "AS aggname,"
      << "r.usename, r.description"
      << "FROM"
      << "("
      << "SELECT n.nspname, p.proname,"
      << ArgumentTypes(Version, "inputtype") + ", u.usename, d.description"
      << "FROM pg_aggregate a"
      << "LEFT JOIN pg_proc p ON p.oid=a.aggfnoid"
      << "LEFT JOIN pg_namespace n ON n.oid=p.pronamespace"
      << "LEFT JOIN pg_user u ON u.usesysid=p.proowner"
      << "LEFT JOIN pg_description d ON d.objoid=a.aggfnoid"
      << ") r"
      << ") a"
      << "WHERE a.nspname=" + Literal(Schema) << "ORDER BY a.aggname ";
    return Lines(S);
}

// A cast is named by its two types, as in "integer->bigint", and one that works only when written
// explicitly gets an empty context. The first normal identifier may itself be a user's cast, hence
// >= there, whereas datlastsysoid is still a system object, hence >.
QString CastsSQL(int Version, const QString &Database)
{
    QStringList S;
    S << "SELECT textin(regtypeout(c.castsource)) || '->' || textin(regtypeout(c.casttarget)) AS "
         "castname,"
      << "CASE c.castcontext"
      << "  WHEN 'a' THEN 'ASSIGNMENT'"
      << "  WHEN 'i' THEN 'IMPLICIT'"
      << "  ELSE ''"
      << "END AS implicitly,"
      << "d.description"
      << "FROM pg_cast c"
      << "LEFT JOIN pg_description d ON d.objoid=c.oid";
    // Without datlastsysoid, user objects are those numbered from the first normal object
    // identifier on.
    if (Version >= NoLastSystemOidVersion)
        S << "WHERE c.oid>=" + QString::number(FirstNormalObjectId);
    else
        S << "WHERE c.oid>(SELECT datlastsysoid FROM pg_database WHERE datname=" +
                 Literal(Database) + ")";
    // Sorts by source and then by target type, so all casts from one type stand together.
    S << "ORDER BY textin(regtypeout(c.castsource)), textin(regtypeout(c.casttarget))";
    return Lines(S);
}

// An operand type of 0 means the operator has no operand on that side, so integer negation is
// shown as "-(NONE,integer)". The inner query settles both names first; the outer one joins them
// and sorts by the bare operator symbol.
QString OperatorsSQL(const QString &Schema)
{
    QStringList S;
    S << "SELECT o.oprname || '(' || o.oprleft || ',' || o.oprright || ')' AS oprname,"
      << "o.usename, o.description"
      << "FROM"
      << "(SELECT o.oprname,"
      << "CASE o.oprleft"
      << "  WHEN 0 THEN 'NONE'"
      << "  ELSE textin(regtypeout(o.oprleft))"
      << "END AS oprleft,"
      << "CASE o.oprright"
      << "  WHEN 0 THEN 'NONE'"
      << "  ELSE textin(regtypeout(o.oprright))"
      << "END AS oprright,"
      << "u.usename, d.description"
      << "FROM pg_operator o"
      << "LEFT JOIN pg_namespace n ON n.oid=o.oprnamespace"
      << "LEFT JOIN pg_user u ON u.usesysid=o.oprowner"
      << "LEFT JOIN pg_description d ON d.objoid=o.oid"
      << "WHERE n.nspname=" + Literal(Schema) + ") o"
      << "ORDER BY o.oprname";
    return Lines(S);
}

// The access method is part of the shown name because the same class name can exist for several:
// int4_ops(btree) and int4_ops(hash).
QString OperatorClassesSQL(int Version, const QString &Schema)
{
    QStringList S;
    S << "SELECT o.opcname || '(' || a.amname || ')' AS opcname,"
      << "u.usename, d.description"
      << "FROM pg_opclass o"
      << "LEFT JOIN pg_namespace n ON n.oid=o.opcnamespace"
      << "LEFT JOIN pg_user u ON u.usesysid=o.opcowner";
    // Only the join column was renamed; the alias a stays, so the select list is the same for both
    // forms.
    S << (Version >= OpcMethodVersion ? "LEFT JOIN pg_am a ON a.oid=o.opcmethod"
                                      : "LEFT JOIN pg_am a ON a.oid=o.opcamid");
    S << "LEFT JOIN pg_description d ON d.objoid=o.oid"
      << "WHERE n.nspname=" + Literal(Schema) << "ORDER BY o.opcname";
    return Lines(S);
}

// Lists the families of one access method in one schema. pg_opfamily exists from 8.3 on, and with
// no Version argument here the caller has to know that the server has it.
QString OperatorFamiliesSQL(const QString &Schema, const QString &AccessMethod)
{
    QStringList S;
    S << "SELECT f.opfname || '(' || a.amname || ')' AS opfname,"
      << "u.usename, d.description"
      << "FROM pg_opfamily f"
      << "LEFT JOIN pg_namespace n ON n.oid=f.opfnamespace"
      << "LEFT JOIN pg_user u ON u.usesysid=f.opfowner"
      << "LEFT JOIN pg_am a ON a.oid=f.opfmethod "
      << "LEFT JOIN pg_description d ON d.objoid=f.oid"
      << "WHERE a.amname=" + Literal(AccessMethod) + " AND n.nspname=" + Literal(Schema)
      << "ORDER BY f.opfname, a.amname";
    return Lines(S);
}

} // namespace PostgreSQLListings
