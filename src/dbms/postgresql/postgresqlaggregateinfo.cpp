/*
 * Loads one aggregate from the catalogue into an editable record and writes the script that
 * creates it or turns one record into another. The load runs a single query, in which the input
 * types arrive as two joined texts that are split and paired again. The generator compares the two
 * definitions: a difference leads to drop, create, owner, comment and grants, otherwise only a
 * changed owner or comment is written. Its result is a list of script lines, so one CREATE spreads
 * over several entries. A separate function asks the server how it prints given types.
 */
#include "dbms/postgresql/postgresqlaggregateinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegessql.h"

namespace
{

// Passed to the quoting and escaping helpers, so that names and literals follow the rules of this
// one dialect.
constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;
// Servers from 8.1 have roles; pg_user lists only those that can log in.
constexpr int PgRolesVersion = 8001000;

// Values placed in SQL text as strings go through here; the quotes are added after the escaping,
// so they are not escaped themselves.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

// Field must be a column alias of the query that is open, such as those PostgreSQLAggregateSQL
// gives.
QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

// A schema and a name that stand for nothing when the name is empty.
QString Ref(const QString &Schema, const QString &Name)
{
    // The separator keeps pairs apart that would join to the same text: "a" with "bc" and "ab"
    // with "c". A schema left behind without a name counts as nothing, so it does not look like a
    // change.
    return Name.isEmpty() ? QString() : Schema + u'\x1f' + Name;
}

// Covers what CREATE AGGREGATE writes after the name. Owner and comment are left out because they
// can be changed in place. The aggregate's own schema and name are not compared either, so a
// difference there alone causes no drop and create.
bool DefinitionDiffers(const TPostgreSQLAggregateInfo &A, const TPostgreSQLAggregateInfo &B)
{
    // Compared as formatted text, so the order of the types counts: integer,text differs from
    // text,integer.
    return FormatPostgreSQLInputTypes(A.InputTypes) != FormatPostgreSQLInputTypes(B.InputTypes) ||
           Ref(A.StateFunctionSchema, A.StateFunction) !=
               Ref(B.StateFunctionSchema, B.StateFunction) ||
           Ref(A.StateTypeSchema, A.StateType) != Ref(B.StateTypeSchema, B.StateType) ||
           Ref(A.FinalFunctionSchema, A.FinalFunction) !=
               Ref(B.FinalFunctionSchema, B.FinalFunction) ||
           A.InitialCondition != B.InitialCondition ||
           Ref(A.SortOperatorSchema, A.SortOperator) != Ref(B.SortOperatorSchema, B.SortOperator);
}

// The argument list of the statements: an aggregate without input types is one over "*".
QString ArgumentList(const TPostgreSQLInputTypesInfo &Types)
{
    return Types.isEmpty() ? QStringLiteral("*") : FormatPostgreSQLInputTypes(Types);
}

// A created aggregate grants EXECUTE to PUBLIC; a loaded access list is the whole truth, so
// PUBLIC keeps it only when listed. No list: the default, nothing to do.
QStringList GrantsAgain(const TPostgreSQLAggregateInfo &New, const QString &Bare)
{
    if (New.Privileges.isEmpty())
        return {};
    // Stands for the access a newly created aggregate has. Comparing the loaded list with it gives
    // the statements: a list that names only one user leads to a grant for that user and a revoke
    // from public.
    TUserPrivilegesInfo pub;
    pub.Name = QStringLiteral("public");
    pub.Privileges.append({QStringLiteral("EXECUTE"), true, false, false});
    // GRANT names an aggregate over "*" by its empty argument list.
    const QString name = Bare + u'(' + FormatPostgreSQLInputTypes(New.InputTypes) + u')';
    // PostgreSQL has no GRANT ON AGGREGATE; aggregates are granted as functions. The words with a
    // percent sign are placeholders for GeneratePrivilegesSQL to fill.
    const QString grant = QStringLiteral("GRANT %privs ON FUNCTION %objname TO %user");
    return GeneratePrivilegesSQL(New.SchemaName, name, QString(), New.Privileges, {pub}, grant,
                                 grant + QStringLiteral(" WITH GRANT OPTION"),
                                 QStringLiteral("REVOKE %privs ON FUNCTION %objname FROM %user"),
                                 Pg, QStringLiteral(";"));
}

} // namespace

void ClearPostgreSQLAggregateInfo(TPostgreSQLAggregateInfo &Info)
{
    // Assigning a fresh record resets the lists as well and needs no change when a field is added.
    Info = TPostgreSQLAggregateInfo();
}

QString FormatPostgreSQLInputTypes(const TPostgreSQLInputTypesInfo &Types)
{
    QString result;
    for (qsizetype i = 0; i < Types.size(); ++i) {
        // The comma has no space after it, like the args column of the catalogue query. No types
        // give an empty text, which is why ArgumentList puts "*" in its place.
        if (i > 0)
            result += u',';
        result += FormatPostgreSQLTypeName(Types.at(i).TypeSchema, Types.at(i).TypeName, QString(),
                                           QString(), 0);
    }
    return result;
}

// Three selects are nested. The innermost joins the catalogue tables and gathers the argument
// lists, the middle one builds aggname from them, such as mysum(integer), and the outer one
// filters on it, because WHERE cannot use an alias made in the same select.
QString PostgreSQLAggregateSQL(int Version, bool CaseSensitive, const QString &Schema,
                               const QString &Name)
{
    // Either source delivers the owner under the alias usename, so the loader reads the same
    // column for old and new servers.
    const bool roles = Version >= PgRolesVersion;
    // Yields one row per argument position, with the bounds taken from the array itself because
    // proargtypes does not start at 1. The three subqueries share it and sort by gs, so their
    // lists have the same order. Without arguments there are no rows.
    const QString series = QStringLiteral(
        "generate_series(array_lower(p.proargtypes, 1), array_upper(p.proargtypes, 1)) AS gs");
    QStringList S;
    // The left joins keep the row of an aggregate that has no final function or sort operator. The
    // type lists are joined with "~,~" because a quoted name may contain a plain comma; the loader
    // must split by the same text. The classoid test is there because object ids are unique only
    // within one catalogue table.
    S << "SELECT *"
      << "FROM"
      << "("
      << "SELECT r.nspname, r.usename, r.proname,"
      << "r.proname || '(' || CASE WHEN r.args IS null THEN '' ELSE r.args END || ')' AS aggname,"
      << "r.inputtypeschema, r.inputtype,"
      << "r.statetypeschema, r.statetype,"
      << "r.statefuncschema, r.statefunc,"
      << "r.finalfuncschema, r.finalfunc,"
      << "r.sortoperschema, r.sortoper, r.initcond, r.comment, r.acls"
      << "FROM"
      << "("
      << (roles ? "SELECT n.nspname, u.rolname AS usename, p.proname,"
                : "SELECT n.nspname, u.usename, p.proname,")
      << "array_to_string(ARRAY("
      << "SELECT textin(regtypeout(t.oid)) FROM pg_type t, " + series +
             " WHERE t.oid=(p.proargtypes)[gs] ORDER BY gs"
      << "), ',') AS args,"
      << "array_to_string(ARRAY("
      << "SELECT tn.nspname FROM pg_type t, pg_namespace tn, " + series +
             " WHERE t.oid=(p.proargtypes)[gs] AND tn.oid=t.typnamespace ORDER BY gs"
      << "), '~,~') AS inputtypeschema,"
      << "array_to_string(ARRAY("
      << "SELECT CASE WHEN tn.nspname !~ '^pg_.*' THEN t.typname ELSE textin(regtypeout(t.oid)) "
         "END FROM"
      << "pg_type t, pg_namespace tn, " + series +
             " WHERE t.oid=(p.proargtypes)[gs] AND tn.oid=t.typnamespace ORDER BY gs"
      << "), '~,~') AS inputtype,"
      // Bare names with their schemas: the server's printed forms qualify what lies off the
      // search path, and the script qualifies again.
      << "stn.nspname AS statetypeschema, CASE WHEN stn.nspname !~ '^pg_.*' THEN st.typname ELSE "
         "textin(regtypeout(st.oid)) END AS statetype,"
      << "spn.nspname AS statefuncschema, sp.proname AS statefunc,"
      << "fpn.nspname AS finalfuncschema, fp.proname AS finalfunc,"
      << "son.nspname AS sortoperschema, so.oprname AS sortoper,"
      << "a.agginitval AS initcond,"
      << "d.description AS comment,"
      << "p.proacl AS acls"
      << "FROM pg_aggregate a"
      << "LEFT JOIN pg_proc p ON p.oid=a.aggfnoid"
      << "LEFT JOIN pg_namespace n ON n.oid=p.pronamespace"
      << "LEFT JOIN pg_type st ON st.oid=a.aggtranstype"
      << "LEFT JOIN pg_namespace stn ON stn.oid=st.typnamespace"
      << "LEFT JOIN pg_proc sp ON sp.oid=a.aggtransfn"
      << "LEFT JOIN pg_namespace spn ON spn.oid=sp.pronamespace"
      << "LEFT JOIN pg_proc fp ON fp.oid=a.aggfinalfn"
      << "LEFT JOIN pg_namespace fpn ON fpn.oid=fp.pronamespace"
      << (roles ? "LEFT JOIN pg_roles u ON u.oid=p.proowner"
                : "LEFT JOIN pg_user u ON u.usesysid=p.proowner")
      << "LEFT JOIN pg_operator so ON so.oid=a.aggsortop"
      << "LEFT JOIN pg_namespace son ON son.oid=so.oprnamespace"
      << (roles ? "LEFT JOIN pg_description d ON d.objoid=a.aggfnoid AND "
                  "d.classoid='pg_proc'::regclass"
                : "LEFT JOIN pg_description d ON d.objoid=a.aggfnoid")
      << ") r"
      << ") a";
    // Name has to carry the argument list, spelled as the server prints it, since aggname is
    // compared and not proname. Without case sensitivity both sides are lowered.
    S << (CaseSensitive ? "WHERE a.nspname=" + Literal(Schema) + " AND a.aggname=" + Literal(Name)
                        : "WHERE lower(a.nspname)=lower(" + Literal(Schema) +
                              ") AND lower(a.aggname)=lower(" + Literal(Name) + u')');
    return S.join(u'\n');
}

bool LoadPostgreSQLAggregateInfo(TMConnection *Connection, const QString &Schema,
                                 const QString &Name, TPostgreSQLAggregateInfo &Info)
{
    // Comes before the connection test, so a caller that gets false for lack of a connection does
    // not keep the data of an earlier load.
    ClearPostgreSQLAggregateInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLAggregateSQL(Connection->ServerVersionNumber(),
                                             Connection->CaseSensitive(), Schema, Name));
        // No row is not an error: the record stays cleared and the result is still true, so
        // callers tell a missing aggregate by its empty name.
        if (!query.Eof()) {
            Info.SchemaName = Text(query, "nspname");
            Info.AggregateName = Text(query, "proname");
            Info.Owner = Text(query, "usename");
            TStrArray schemas;
            TStrArray types;
            SplitText(QStringLiteral("~,~"), Text(query, "inputtypeschema"), schemas, false);
            SplitText(QStringLiteral("~,~"), Text(query, "inputtype"), types, false);
            // Schemas and types are paired by position: "pg_catalog~,~public" and
            // "integer~,~mytype" give two entries. The loop follows the schemas, and value()
            // returns an empty name where the second list is shorter.
            for (qsizetype i = 0; i < schemas.size(); ++i)
                Info.InputTypes << TPostgreSQLInputTypeInfo{schemas.at(i), types.value(i)};
            Info.StateTypeSchema = Text(query, "statetypeschema");
            Info.StateType = Text(query, "statetype");
            Info.StateFunctionSchema = Text(query, "statefuncschema");
            Info.StateFunction = Text(query, "statefunc");
            Info.FinalFunctionSchema = Text(query, "finalfuncschema");
            Info.FinalFunction = Text(query, "finalfunc");
            Info.SortOperatorSchema = Text(query, "sortoperschema");
            Info.SortOperator = Text(query, "sortoper");
            Info.InitialCondition = Text(query, "initcond");
            // Leading blank lines are dropped here, so an aggregate created from this record gets
            // its comment without them.
            Info.Comment = TrimLeadingBlankLines(Text(query, "comment"));
            ParsePostgreSQLACL(Text(query, "acls"), Info.Privileges);
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // The copy loads on a worker: the error reaches the main thread.
        ShowLoadError(E);
        return false;
    }
}

QStringList GeneratePostgreSQLAggregateSQL(const TPostgreSQLAggregateInfo &New,
                                           const TPostgreSQLAggregateInfo &Old)
{
    if (New.StateFunction.isEmpty() || New.StateType.isEmpty())
        return {};
    // Rows of the designer left without a type make no definition yet; a type missing beside
    // others would make an argument list the server refuses.
    qsizetype typed = 0;
    // Counts the rows that have a type. One blank row alone ends with no script; integer beside a
    // blank row gives 1 of 2 and raises.
    for (const TPostgreSQLInputTypeInfo &type : New.InputTypes)
        if (!type.TypeName.isEmpty()) {
            // Called only for its check; the returned text is not used. A bad type raises here,
            // before any line of the script exists.
            PostgreSQLCheckedTypeName(type.TypeSchema, type.TypeName);
            ++typed;
        }
    // Must come before the test below, which would otherwise raise for a designer page whose rows
    // are all still blank.
    if (!New.InputTypes.isEmpty() && typed == 0)
        return {};
    if (typed < New.InputTypes.size())
        throw Exception(UIStrings::PgAggEmptyInputType());
    const QString types = ArgumentList(New.InputTypes);
    // For "mysum(integer)" p is 5 and the bare name is "mysum"; a name without a parenthesis gives
    // -1 and is taken whole. The argument list is then written from InputTypes, not from the name.
    const qsizetype p = New.AggregateName.lastIndexOf(u'(');
    const QString bare = p < 0 ? New.AggregateName : New.AggregateName.left(p);
    const QString name = QuoteQualifiedName({New.SchemaName, bare}, Pg) + u'(' + types + u')';
    const QString owner =
        "ALTER AGGREGATE " + name + " OWNER TO " + QuoteName(New.Owner, Pg) + u';';
    const QString comment = "COMMENT ON AGGREGATE " + name + " IS " + Literal(New.Comment) + u';';
    QStringList result;
    // An empty old name means there is nothing to replace: the aggregate is created without a
    // drop.
    if (Old.AggregateName.isEmpty() || DefinitionDiffers(New, Old)) {
        // The drop names the old argument types, because the server finds an aggregate by name and
        // arguments and New may have others. Old must hold the bare name, as loaded. There is no
        // CASCADE, so the server refuses while other objects depend on the aggregate.
        if (!Old.AggregateName.isEmpty())
            result << "DROP AGGREGATE IF EXISTS " +
                          QuoteQualifiedName({Old.SchemaName, Old.AggregateName}, Pg) + u'(' +
                          ArgumentList(Old.InputTypes) + ");";
        result << "CREATE AGGREGATE " + name + u'(';
        result << "SFUNC = " +
                      QuoteQualifiedName({New.StateFunctionSchema, New.StateFunction}, Pg) + u',';
        // The type goes through the type check and not through QuoteQualifiedName: quoted as a
        // name, a spelling such as double precision would no longer be understood.
        result << "STYPE = " + PostgreSQLCheckedTypeName(New.StateTypeSchema, New.StateType) + u',';
        if (!New.FinalFunction.isEmpty())
            result << "FINALFUNC = " +
                          QuoteQualifiedName({New.FinalFunctionSchema, New.FinalFunction}, Pg) +
                          u',';
        // Without INITCOND the state starts as null in PostgreSQL.
        if (!New.InitialCondition.isEmpty())
            result << "INITCOND = " + Literal(New.InitialCondition) + u',';
        if (!New.SortOperator.isEmpty()) {
            // An operator is written bare inside OPERATOR(): only a symbol may stand there.
            if (!PostgreSQLOperatorSymbolValid(New.SortOperator))
                throw Exception(UIStrings::PgInvalidOperatorSymbol(New.SortOperator));
            result << "SORTOP = OPERATOR(" +
                          QualifyOperatorName(New.SortOperatorSchema, New.SortOperator) + "),";
        }
        // Each clause ends with a comma, and which one comes last depends on the optional parts,
        // so the comma is removed afterwards. The reference has to be used before the next append,
        // which may move the list's elements.
        QString &last = result.last();
        last = last.trimmed();
        if (last.endsWith(u','))
            last.chop(1);
        result << QStringLiteral(");");
        // Owner, comment and grants follow the CREATE because a drop takes them away with the old
        // aggregate.
        if (!New.Owner.isEmpty())
            result << owner;
        if (!New.Comment.isEmpty())
            result << comment;
        result << GrantsAgain(New, bare);
        return result;
    }
    if (New.Owner != Old.Owner && !New.Owner.isEmpty())
        result << owner;
    // An emptied comment is a change and is sent, whereas an emptied owner is ignored above: an
    // aggregate can lack a comment but not an owner.
    if (New.Comment != Old.Comment)
        result << comment;
    return result;
}

QStringList GeneratePostgreSQLAggregateCreateSQL(const TPostgreSQLAggregateInfo &Info)
{
    // The empty old record selects the branch that creates without a drop.
    return GeneratePostgreSQLAggregateSQL(Info, TPostgreSQLAggregateInfo());
}

// Builds one SQL expression per type and joins them into a single select. For int4 and NONE the
// server returns "integer,NONE".
QString PostgreSQLPrintedTypes(TMConnection *Connection, const QStringList &TypeTexts)
{
    QStringList columns;
    for (const QString &type : TypeTexts) {
        // NONE marks an absent operand and is no type, so casting it to regtype would fail. Only
        // this exact spelling is recognised.
        if (type == QLatin1String("NONE")) {
            columns << QStringLiteral("'NONE'");
            continue;
        }
        // Checked even when there is no connection, so a text that is not a type name raises in
        // either case.
        if (!PostgreSQLTypeTextValid(type))
            throw Exception(UIStrings::PgInvalidTypeName(type));
        columns << "textin(regtypeout(" + Literal(type) + "::regtype))";
    }
    // With no server to ask, the texts come back as they were given, not in the server's spelling.
    if (columns.isEmpty() || !Connection)
        return TypeTexts.join(u',');
    TMReadOnlyQuery query(Connection);
    // A type the server does not know makes the query fail. Nothing is caught here, unlike in the
    // load, so the exception reaches the caller.
    query.OpenSQL("SELECT " + columns.join(QStringLiteral(" || ',' || ")) + " AS types");
    const QString result = Text(query, "types");
    query.Close();
    return result;
}
