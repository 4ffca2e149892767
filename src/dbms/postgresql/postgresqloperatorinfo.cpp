/*
 * Reads one operator from the PostgreSQL catalogue and writes the script that creates it or turns
 * one definition into another. The table of operator references drives both the column list and
 * the joins of the catalogue query, and the load then reads the result by column name. A
 * difference in the compared definition means drop and create; an owner or comment alone is
 * changed in place. An empty old operator name stands for an operator still to be created. Symbols
 * cannot be quoted, so they are validated before they enter a statement.
 */
#include "dbms/postgresql/postgresqloperatorinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

namespace
{

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

QString Text(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->AsString();
}

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

// The operators an operator refers to: alias, schema alias, pg_operator column, result names.
struct TReference {
    const char *Alias;
    const char *SchemaAlias;
    // Holds the id of the operator referred to, or 0 for none, in which case the left join yields
    // nulls.
    const char *Column;
    // The load reads this name and the next as literals, so a change here has to be made there
    // too.
    const char *SchemaResult;
    const char *Result;
    // Gone from pg_operator since 8.3.
    bool SortOnly;
};

// PostgreSQLOperatorSQL goes through this table twice, for the columns and for the joins, which
// keeps the aliases of the two in step. The aliases must not clash with those written out in the
// query, such as lty or pfn.
const TReference References[] = {
    {"cs", "csn", "oprcom", "commutatorschema", "commutator", false},
    {"ns", "nsn", "oprnegate", "negatorschema", "negator", false},
    {"ls", "lsn", "oprlsortop", "leftsortschema", "leftsort", true},
    {"rs", "rsn", "oprrsortop", "rightsortschema", "rightsort", true},
    {"lt", "ltn", "oprltcmpop", "lessthanschema", "lessthan", true},
    {"gt", "gtn", "oprgtcmpop", "greaterthanschema", "greaterthan", true},
};

// A type as the type lists name it: bare in user schemas, as the server prints it in system
// ones (where it needs no schema); empty for a missing operand.
QString TypeNameColumn(const QString &Column, const QString &Type, const QString &Namespace,
                       const QString &Result)
{
    // For a type mood in a schema app this gives 'mood', for int4 it gives 'integer'. The trailing
    // comma is part of the text, so another column has to follow.
    return "CASE WHEN " + Column + "=0 THEN '' WHEN " + Namespace + ".nspname !~ '^pg_.*' THEN " +
           Type + ".typname ELSE textin(regtypeout(" + Type + ".oid)) END AS " + Result + u',';
}

// The operand text of the identity: the type as DDL writes it, "NONE" for none.
QString OperandText(const QString &Schema, const QString &Type)
{
    // An empty type is how the structure holds a missing operand. The LEFTARG and RIGHTARG lines
    // are left out for it, so NONE appears only in the identity.
    if (Type.isEmpty())
        return QStringLiteral("NONE");
    return PostgreSQLCheckedTypeName(Schema, Type);
}

// Returns the symbol unchanged so that it can be used inside an expression, and raises for text
// that is not an operator symbol.
QString CheckedSymbol(const QString &Symbol)
{
    if (!PostgreSQLOperatorSymbolValid(Symbol))
        throw Exception(UIStrings::PgInvalidOperatorSymbol(Symbol));
    return Symbol;
}

QString OperatorReference(const QString &Schema, const QString &Symbol)
{
    // The OPERATOR() form is what lets a symbol be given with its schema where an operator is
    // expected.
    return "OPERATOR(" + QualifyOperatorName(Schema, CheckedSymbol(Symbol)) + u')';
}

// A schema and a name that both stand for nothing when the name is empty: a box left empty
// must not differ from a loaded empty reference by the schema the page fills in.
QString Ref(const QString &Schema, const QString &Name)
{
    // The separator keeps the two parts apart: without it, schema 'ab' with name 'c' would equal
    // schema 'a' with name 'bc'.
    return Name.isEmpty() ? QString() : Schema + u'\x1f' + Name;
}

// True when the operator has to be dropped and created. Owner and comment are not looked at, since
// the generator can set them on the existing operator. A field added to the structure has to be
// compared here, or an edit of it alone produces no statement.
bool DefinitionDiffers(const TPostgreSQLOperatorInfo &A, const TPostgreSQLOperatorInfo &B)
{
    return A.OperatorName != B.OperatorName ||
           Ref(A.LeftTypeSchema, A.LeftType) != Ref(B.LeftTypeSchema, B.LeftType) ||
           Ref(A.RightTypeSchema, A.RightType) != Ref(B.RightTypeSchema, B.RightType) ||
           Ref(A.FunctionSchema, A.FunctionName) != Ref(B.FunctionSchema, B.FunctionName) ||
           Ref(A.RestrictSchema, A.RestrictFunction) != Ref(B.RestrictSchema, B.RestrictFunction) ||
           Ref(A.JoinSchema, A.JoinFunction) != Ref(B.JoinSchema, B.JoinFunction) ||
           Ref(A.CommutatorSchema, A.Commutator) != Ref(B.CommutatorSchema, B.Commutator) ||
           Ref(A.NegatorSchema, A.Negator) != Ref(B.NegatorSchema, B.Negator) ||
           Ref(A.LeftSortSchema, A.LeftSortOperator) != Ref(B.LeftSortSchema, B.LeftSortOperator) ||
           Ref(A.RightSortSchema, A.RightSortOperator) !=
               Ref(B.RightSortSchema, B.RightSortOperator) ||
           Ref(A.LessThanSchema, A.LessThanOperator) != Ref(B.LessThanSchema, B.LessThanOperator) ||
           Ref(A.GreaterThanSchema, A.GreaterThanOperator) !=
               Ref(B.GreaterThanSchema, B.GreaterThanOperator) ||
           A.CanHash != B.CanHash || A.CanMerge != B.CanMerge;
}

} // namespace

void ClearPostgreSQLOperatorInfo(TPostgreSQLOperatorInfo &Info)
{
    Info = TPostgreSQLOperatorInfo();
}

QString PostgreSQLOperatorSQL(int Version, bool CaseSensitive, const QString &Schema,
                              const QString &Name)
{
    // Decides where the owner is looked up and whether the four sort references exist in
    // pg_operator.
    const bool families = Version >= PgOperatorFamiliesVersion;
    QStringList S;
    // The query is wrapped in an outer SELECT because its last condition uses lefttype and
    // righttype, computed columns that a WHERE clause of the same level cannot see. Each operand
    // comes twice: lefttype, with NONE for a missing one, serves that condition, and lefttypename,
    // empty for a missing one, is what the load reads.
    S << "SELECT * FROM ("
      << (families ? "SELECT n.nspname, u.rolname AS usename, o.oprname,"
                   : "SELECT n.nspname, u.usename, o.oprname,")
      << "ltyn.nspname AS lefttypeschema,"
      << "CASE o.oprleft"
      << "  WHEN 0 THEN 'NONE'"
      << "  ELSE textin(regtypeout(lty.oid))"
      << "END AS lefttype," << TypeNameColumn("o.oprleft", "lty", "ltyn", "lefttypename")
      << "rtyn.nspname AS righttypeschema,"
      << "CASE o.oprright"
      << "  WHEN 0 THEN 'NONE'"
      << "  ELSE textin(regtypeout(rty.oid))"
      << "END AS righttype," << TypeNameColumn("o.oprright", "rty", "rtyn", "righttypename")
      << "pfn.nspname AS funcschema,"
      << "CASE o.oprcode"
      << "  WHEN 0 THEN null"
      << "  ELSE pf.proname"
      << "END AS func,"
      << "rfn.nspname AS restfuncschema,"
      << "CASE o.oprrest"
      << "  WHEN 0 THEN null"
      << "  ELSE rf.proname"
      << "END AS restfunc,"
      << "jfn.nspname AS joinfuncschema,"
      << "CASE o.oprjoin"
      << "  WHEN 0 THEN null"
      << "  ELSE jf.proname"
      << "END AS joinfunc,";
    for (const TReference &r : References) {
        const QString alias = QString::fromLatin1(r.Alias);
        const QString schemaAlias = QString::fromLatin1(r.SchemaAlias);
        // Where the columns are gone, typed nulls take their place under the same names, so the
        // load can read them for any server version.
        if (r.SortOnly && families)
            S << "null::name AS " + QString::fromLatin1(r.SchemaResult) + ", null::name AS " +
                     QString::fromLatin1(r.Result) + u',';
        else
            S << schemaAlias + ".nspname AS " + QString::fromLatin1(r.SchemaResult) + u','
              << alias + ".oprname AS " + QString::fromLatin1(r.Result) + u',';
    }
    S << "o.oprcanhash AS canhash,";
    // The column is left out for older servers, so the load has to test the same version before it
    // reads canmerge.
    if (Version >= PgOprCanMergeVersion)
        S << "o.oprcanmerge AS canmerge,";
    S << "d.description AS comment"
      << "FROM pg_operator o"
      << "LEFT JOIN pg_namespace n ON n.oid=o.oprnamespace"
      << (families ? "LEFT JOIN pg_roles u ON u.oid=o.oprowner"
                   : "LEFT JOIN pg_user u ON u.usesysid=o.oprowner")
      << "LEFT JOIN pg_type lty ON lty.oid=o.oprleft"
      << "LEFT JOIN pg_namespace ltyn ON ltyn.oid=lty.typnamespace"
      << "LEFT JOIN pg_type rty ON rty.oid=o.oprright"
      << "LEFT JOIN pg_namespace rtyn ON rtyn.oid=rty.typnamespace"
      << "LEFT JOIN pg_proc pf ON pf.oid=o.oprcode"
      << "LEFT JOIN pg_namespace pfn ON pfn.oid=pf.pronamespace"
      << "LEFT JOIN pg_proc rf ON rf.oid=o.oprrest"
      << "LEFT JOIN pg_namespace rfn ON rfn.oid=rf.pronamespace"
      << "LEFT JOIN pg_proc jf ON jf.oid=o.oprjoin"
      << "LEFT JOIN pg_namespace jfn ON jfn.oid=jf.pronamespace";
    for (const TReference &r : References) {
        // Must skip the same entries as the loop above: a join on one of these columns would fail
        // on a server that no longer has it.
        if (r.SortOnly && families)
            continue;
        const QString alias = QString::fromLatin1(r.Alias);
        const QString schemaAlias = QString::fromLatin1(r.SchemaAlias);
        S << "LEFT JOIN pg_operator " + alias + " ON " + alias + ".oid=o." +
                 QString::fromLatin1(r.Column)
          << "LEFT JOIN pg_namespace " + schemaAlias + " ON " + schemaAlias + ".oid=" + alias +
                 ".oprnamespace";
    }
    S << (families ? "LEFT JOIN pg_description d ON d.objoid=o.oid AND "
                     "d.classoid='pg_operator'::regclass"
                   : "LEFT JOIN pg_description d ON d.objoid=o.oid");
    // Case folding concerns the schema alone; the operator's name and types are compared exactly
    // below.
    S << (CaseSensitive ? "WHERE n.nspname=" + Literal(Schema)
                        : "WHERE lower(n.nspname)=lower(" + Literal(Schema) + u')');
    // Name has to spell the types as the server prints them, as in '+(integer,integer)', or
    // '-(NONE,integer)' for an operator without a left operand. The symbol alone would not do,
    // since operators with different operand types share it.
    S << ") o"
      << "WHERE o.oprname || '(' || o.lefttype || ',' || o.righttype || ')'=" + Literal(Name);
    return S.join(u'\n');
}

bool LoadPostgreSQLOperatorInfo(TMConnection *Connection, const QString &Schema,
                                const QString &Name, TPostgreSQLOperatorInfo &Info)
{
    ClearPostgreSQLOperatorInfo(Info);
    if (!Connection)
        return false;
    try {
        const int version = Connection->ServerVersionNumber();
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLOperatorSQL(version, Connection->CaseSensitive(), Schema, Name));
        // An operator that is not found leaves Info cleared and still counts as a successful load,
        // so callers tell the two apart by the empty name.
        if (!query.Eof()) {
            const auto text = [&query](const char *Field) {
                return Text(query, QString::fromLatin1(Field));
            };
            Info.SchemaName = text("nspname");
            Info.OperatorName = text("oprname");
            // Taken from lefttypename and not from lefttype, so that a missing operand is an empty
            // text here and not the word NONE.
            Info.LeftType = text("lefttypename");
            // A missing operand has no schema either, which keeps the pair empty as a whole.
            Info.LeftTypeSchema = Info.LeftType.isEmpty() ? QString() : text("lefttypeschema");
            Info.RightType = text("righttypename");
            Info.RightTypeSchema = Info.RightType.isEmpty() ? QString() : text("righttypeschema");
            Info.FunctionSchema = text("funcschema");
            Info.FunctionName = text("func");
            Info.Owner = text("usename");
            Info.RestrictSchema = text("restfuncschema");
            Info.RestrictFunction = text("restfunc");
            Info.JoinSchema = text("joinfuncschema");
            Info.JoinFunction = text("joinfunc");
            Info.CommutatorSchema = text("commutatorschema");
            Info.Commutator = text("commutator");
            Info.NegatorSchema = text("negatorschema");
            Info.Negator = text("negator");
            Info.LeftSortSchema = text("leftsortschema");
            Info.LeftSortOperator = text("leftsort");
            Info.RightSortSchema = text("rightsortschema");
            Info.RightSortOperator = text("rightsort");
            Info.LessThanSchema = text("lessthanschema");
            Info.LessThanOperator = text("lessthan");
            Info.GreaterThanSchema = text("greaterthanschema");
            Info.GreaterThanOperator = text("greaterthan");
            Info.CanHash = query.FieldByName(QStringLiteral("canhash"))->AsBoolean();
            // For an older server the flag keeps its value from the clearing above, as the query
            // returns no such column.
            if (version >= PgOprCanMergeVersion)
                Info.CanMerge = query.FieldByName(QStringLiteral("canmerge"))->AsBoolean();
            Info.Comment = TrimLeadingBlankLines(text("comment"));
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // The copy loads on a worker: the error reaches the main thread.
        ShowLoadError(E);
        return false;
    }
}

QString PostgreSQLOperatorIdentity(const TPostgreSQLOperatorInfo &Info)
{
    // Operators are told apart by their operand types as well, so ALTER, COMMENT and DROP need
    // them: a prefix minus on integer ends in '-(NONE,integer)'. An invalid symbol raises here.
    return QualifyOperatorName(Info.SchemaName, CheckedSymbol(Info.OperatorName)) + u'(' +
           OperandText(Info.LeftTypeSchema, Info.LeftType) + u',' +
           OperandText(Info.RightTypeSchema, Info.RightType) + u')';
}

QStringList GeneratePostgreSQLOperatorSQL(const TPostgreSQLOperatorInfo &New,
                                          const TPostgreSQLOperatorInfo &Old)
{
    // Built before anything else, so an invalid new symbol raises even when only the comment has
    // changed. That is also why the CREATE line below can use the symbol without another check.
    const QString identity = PostgreSQLOperatorIdentity(New);
    const QString owner =
        "ALTER OPERATOR " + identity + " OWNER TO " + QuoteName(New.Owner, Pg) + u';';
    const QString comment =
        "COMMENT ON OPERATOR " + identity + " IS " + Literal(New.Comment) + u';';
    QStringList result;
    // An existing operator with an equal definition is only altered. The identity of New fits it,
    // as symbol and operand types have just been found equal.
    if (!Old.OperatorName.isEmpty() && !DefinitionDiffers(New, Old)) {
        // An emptied owner leaves the owner as it is.
        if (New.Owner != Old.Owner && !New.Owner.isEmpty())
            result << owner;
        // An emptied comment is sent as an empty string, which makes the server remove it.
        if (New.Comment != Old.Comment)
            result << comment;
        return result;
    }
    // The old operator goes first, as the new one may have the same symbol and operand types. It
    // is named by its own old identity, which may differ from the new one.
    if (!Old.OperatorName.isEmpty())
        result << "DROP OPERATOR IF EXISTS " + PostgreSQLOperatorIdentity(Old) + u';';
    result << "CREATE OPERATOR " + QualifyOperatorName(New.SchemaName, New.OperatorName) + u'(';
    // From here on each option is a line of its own ending in a comma, so that any of those after
    // it can be left out.
    result << "PROCEDURE = " + QuoteQualifiedName({New.FunctionSchema, New.FunctionName}, Pg) +
                  u',';
    // A missing operand is expressed by leaving the option out, which makes a prefix operator when
    // it is the left one.
    if (!New.LeftType.isEmpty())
        result << "LEFTARG = " + OperandText(New.LeftTypeSchema, New.LeftType) + u',';
    if (!New.RightType.isEmpty())
        result << "RIGHTARG = " + OperandText(New.RightTypeSchema, New.RightType) + u',';
    // The referred operator is given by schema and symbol only; the server derives its operand
    // types from those of this operator.
    if (!New.Commutator.isEmpty())
        result << "COMMUTATOR = " + OperatorReference(New.CommutatorSchema, New.Commutator) + u',';
    if (!New.Negator.isEmpty())
        result << "NEGATOR = " + OperatorReference(New.NegatorSchema, New.Negator) + u',';
    if (!New.RestrictFunction.isEmpty())
        result << "RESTRICT = " +
                      QuoteQualifiedName({New.RestrictSchema, New.RestrictFunction}, Pg) + u',';
    if (!New.JoinFunction.isEmpty())
        result << "JOIN = " + QuoteQualifiedName({New.JoinSchema, New.JoinFunction}, Pg) + u',';
    if (New.CanHash)
        result << QStringLiteral("HASHES,");
    if (New.CanMerge)
        result << QStringLiteral("MERGES,");
    // A load from a server without these columns leaves the four references empty, so none of the
    // lines is written for it.
    const std::pair<const char *, std::pair<QString, QString>> sorts[] = {
        {"SORT1", {New.LeftSortSchema, New.LeftSortOperator}},
        {"SORT2", {New.RightSortSchema, New.RightSortOperator}},
        {"LTCMP", {New.LessThanSchema, New.LessThanOperator}},
        {"GTCMP", {New.GreaterThanSchema, New.GreaterThanOperator}},
    };
    for (const auto &[keyword, reference] : sorts)
        if (!reference.second.isEmpty())
            result << QString::fromLatin1(keyword) + " = " +
                          OperatorReference(reference.first, reference.second) + u',';
    // Whichever option came last still ends in a comma, which must not stand before the closing
    // parenthesis. The PROCEDURE line is written in every case, so the last line is an option and
    // not the CREATE line.
    QString &last = result.last();
    last = last.trimmed();
    if (last.endsWith(u','))
        last.chop(1);
    result << QStringLiteral(");");
    // The CREATE statement sets neither owner nor comment, and dropping the old operator lost
    // both, so they follow as statements of their own whenever they are filled.
    if (!New.Owner.isEmpty())
        result << owner;
    if (!New.Comment.isEmpty())
        result << comment;
    return result;
}

QStringList GeneratePostgreSQLOperatorCreateSQL(const TPostgreSQLOperatorInfo &Info)
{
    // With a blank old definition the generator skips the comparison and the DROP and writes the
    // full CREATE.
    return GeneratePostgreSQLOperatorSQL(Info, TPostgreSQLOperatorInfo());
}
