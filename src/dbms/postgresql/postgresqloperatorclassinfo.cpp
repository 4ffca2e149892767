/*
 * Reads one operator class from the PostgreSQL catalogue and writes the script that turns one
 * definition into another. The load runs three queries, for the class, its operators and its
 * support functions, which share one condition on schema, name and access method. The generator
 * drops and creates the class when PostgreSQLOperatorClassChanged finds a difference, and
 * otherwise alters its name, owner and comment in place. An empty old class name stands for a
 * class still to be created. Operator symbols, numbers and argument lists enter the script
 * unquoted, so they are checked on the way in.
 */
#include "dbms/postgresql/postgresqloperatorclassinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqllistings.h"
#include "dbms/postgresql/postgresqloperatorinfo.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace
{

constexpr TDatabaseKind Pg = DatabaseKind::PostgreSQL;

// Puts the quotes around the escaped text, so callers add none. The names in the catalogue
// conditions and the comment in the script pass through here.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

// Class name and access method of 'name(method)'.
std::pair<QString, QString> SplitName(const QString &Name)
{
    // The last parenthesis is the one that counts, because the class name may hold one itself:
    // 'my(x)(btree)' gives 'my(x)' and 'btree'.
    const qsizetype p = Name.lastIndexOf(u'(');
    // Without a parenthesis the method stays empty, and Condition, which compares the method in
    // both of its forms, then matches no class.
    if (p < 0)
        return {Name, QString()};
    // The closing parenthesis is cut only if it is there, so 'int4_ops(btree)' and
    // 'int4_ops(btree' give the same pair.
    return {Name.left(p).trimmed(), Name.mid(p + 1).chopped(Name.endsWith(u')') ? 1 : 0)};
}

// The WHERE clause of the three catalogue queries. It relies on their aliases n, o and a for
// pg_namespace, pg_opclass and pg_am. The method has to take part, since a schema may hold classes
// of the same name for different access methods; it is compared exactly even when the schema and
// class names are folded to lower case.
QString Condition(bool CaseSensitive, const QString &Schema, const QString &Name)
{
    const auto [name, method] = SplitName(Name);
    if (CaseSensitive)
        return "WHERE n.nspname=" + Literal(Schema) + " AND o.opcname=" + Literal(name) +
               " AND a.amname=" + Literal(method);
    return "WHERE lower(n.nspname)=lower(" + Literal(Schema) + ") AND lower(o.opcname)=lower(" +
           Literal(name) + ") AND a.amname=" + Literal(method);
}

// Where a routine's argument list starts: the last "(" outside quoted identifiers (a name may
// hold one, a type list only inside quotes); -1 without one.
qsizetype ArgumentStart(const QString &Text)
{
    // Going backwards, a quote opens or closes a quoted type name. In 'f("a(b")' the inner
    // parenthesis is met while the flag is set and is skipped, and the result is 1. A doubled
    // quote inside a name flips the flag twice and so changes nothing.
    bool quoted = false;
    for (qsizetype i = Text.size() - 1; i >= 0; --i) {
        if (Text.at(i) == u'"')
            quoted = !quoted;
        else if (Text.at(i) == u'(' && !quoted)
            return i;
    }
    return -1;
}

// Strategy and support numbers are held as text and are written unquoted, so they must match the
// digits pattern first: '10' comes back as it is, while '1a' or an empty text raises.
QString CheckedNumber(const QString &Number)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(Number).hasMatch())
        throw Exception(UIStrings::PgInvalidSupportNumber(Number));
    return Number;
}

// An access method by its plain name; any other text is quoted.
QString MethodName(const QString &Method)
{
    // The server folds unquoted names to lower case, so only a name that is already lower case may
    // stay bare. 'btree' passes; a name with a capital or a blank is quoted and keeps its
    // spelling.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return plain.match(Method).hasMatch() ? Method : QuoteName(Method, Pg);
}

// The operator item's text after checking that only a symbol and a type list reach the script.
QString CheckedOperatorItem(const TPostgreSQLOperatorClassOperatorInfo &Item)
{
    CheckedNumber(Item.StrategyNumber);
    // The first parenthesis will do here, as an operator symbol cannot contain one:
    // '<(integer,integer)' splits into '<' and '(integer,integer)'.
    const qsizetype p = Item.OperatorText.indexOf(u'(');
    // A position of 0 means that the symbol is missing, -1 that the operand list is. Both raise,
    // as does a part that fails its own check.
    if (p <= 0 || !PostgreSQLOperatorSymbolValid(Item.OperatorText.left(p)) ||
        !PostgreSQLTypeListValid(Item.OperatorText.mid(p)))
        throw Exception(UIStrings::PgInvalidOperatorText(Item.OperatorText));
    return FormatPostgreSQLOperatorClassOperator(Item);
}

// The function name needs no check of its own, because the formatter quotes it together with its
// schema. Only the argument list goes into the script as written, so that part is validated.
QString CheckedFunctionItem(const TPostgreSQLOperatorClassFunctionInfo &Item)
{
    CheckedNumber(Item.SupportNumber);
    const qsizetype p = ArgumentStart(Item.ProcedureText);
    // The formatter accepts a bare name, but a script needs the argument list, so text without one
    // raises here.
    if (p <= 0 || !PostgreSQLTypeListValid(Item.ProcedureText.mid(p)))
        throw Exception(UIStrings::PgInvalidFunctionText(Item.ProcedureText));
    return FormatPostgreSQLOperatorClassFunction(Item);
}

// An operator family holds the items of all its classes and loose ones besides: a class's own
// items are those that depend on it. The system's classes record no dependencies; theirs are
// the family's items between two values of the class's type.
QString OwnItems(const char *Catalogue, const char *Alias, const char *Prefix)
{
    const QString alias = QString::fromLatin1(Alias);
    // With the alias 'ao' and the prefix 'amop' this is 'ao.amop', from which the columns
    // ao.amoplefttype and ao.amoprighttype are formed below.
    const QString prefix = alias + u'.' + QString::fromLatin1(Prefix);
    // Continues the WHERE clause of Condition and needs its alias o. The outer parentheses hold
    // the OR together; without them the second branch would let in items of classes other than the
    // named one. That branch applies only to classes whose id lies below the first id given to
    // user objects.
    return "AND (EXISTS (SELECT 1 FROM pg_depend dp WHERE dp.classid='" +
           QString::fromLatin1(Catalogue) + "'::regclass AND dp.objid=" + alias +
           ".oid AND dp.refclassid='pg_opclass'::regclass AND dp.refobjid=o.oid) OR (o.oid<" +
           QString::number(PostgreSQLListings::FirstNormalObjectId) + " AND " + prefix +
           "lefttype=o.opcintype AND " + prefix + "righttype=o.opcintype))";
}

} // namespace

void ClearPostgreSQLOperatorClassInfo(TPostgreSQLOperatorClassInfo &Info)
{
    // Assigning a fresh structure resets the fields to their defaults, so a field added later
    // needs no line here.
    Info = TPostgreSQLOperatorClassInfo();
}

QString PostgreSQLOperatorClassSQL(int Version, bool CaseSensitive, const QString &Schema,
                                   const QString &Name)
{
    // Decides the catalogue layout: with operator families the method is in opcmethod and the
    // family in opcfamily, before them the method is in opcamid. Apart from the family columns
    // both forms return the same column names, so the load reads them alike.
    const bool families = Version >= PgOperatorFamiliesVersion;
    QStringList S;
    // A type in a schema whose name starts with pg_ comes as the server prints it, so int4 arrives
    // as 'integer'. Any other type comes by its bare name, with the schema in the column before
    // it.
    S << (families ? "SELECT n.nspname, o.opcname, u.rolname AS usename,"
                   : "SELECT n.nspname, o.opcname, u.usename,")
      << "dtn.nspname AS datatypeschema,"
      << "CASE WHEN dtn.nspname !~ '^pg_.*' THEN dt.typname ELSE textin(regtypeout(dt.oid)) END "
         "AS datatype,"
      << "a.amname,"
      << "stn.nspname AS storagetypeschema,"
      << "CASE WHEN stn.nspname !~ '^pg_.*' THEN st.typname ELSE textin(regtypeout(st.oid)) END "
         "AS storagetype,"
      << "o.opcdefault AS isdefault,";
    // The family is returned together with its access method, as the FamilyName field holds it;
    // the generator cuts the method off again.
    if (families)
        S << "fn.nspname AS familyschema,"
          << "f.opfname || '(' || fa.amname || ')' AS familyname,";
    S << "d.description AS comment"
      << "FROM pg_opclass o"
      << "LEFT JOIN pg_namespace n ON n.oid=o.opcnamespace"
      << "LEFT JOIN pg_type dt ON dt.oid=o.opcintype"
      << "LEFT JOIN pg_namespace dtn ON dtn.oid=dt.typnamespace";
    // pg_user lists only roles that may log in, while a class can belong to any role, so the newer
    // form takes the owner from pg_roles.
    if (families)
        S << "LEFT JOIN pg_roles u ON u.oid=o.opcowner"
          << "LEFT JOIN pg_am a ON a.oid=o.opcmethod"
          << "LEFT JOIN pg_opfamily f ON f.oid=o.opcfamily"
          << "LEFT JOIN pg_namespace fn ON fn.oid=f.opfnamespace"
          << "LEFT JOIN pg_am fa ON fa.oid=f.opfmethod";
    else
        S << "LEFT JOIN pg_user u ON u.usesysid=o.opcowner"
          << "LEFT JOIN pg_am a ON a.oid=o.opcamid";
    // opckeytype is 0 when the stored type is the indexed type. The left join then finds nothing
    // and both storage columns are null, while an inner join would lose the class.
    S << "LEFT JOIN pg_type st ON st.oid=o.opckeytype"
      << "LEFT JOIN pg_namespace stn ON stn.oid=st.typnamespace"
      << (families ? "LEFT JOIN pg_description d ON d.objoid=o.oid AND "
                     "d.classoid='pg_opclass'::regclass"
                   : "LEFT JOIN pg_description d ON d.objoid=o.oid")
      << Condition(CaseSensitive, Schema, Name);
    return S.join(u'\n');
}

QString PostgreSQLOperatorClassOperatorsSQL(int Version, bool CaseSensitive, const QString &Schema,
                                            const QString &Name)
{
    const bool families = Version >= PgOperatorFamiliesVersion;
    QStringList S;
    // Builds texts such as '<(integer,integer)', with NONE where the operand type is 0. The newer
    // form returns a constant false as amopreqcheck, so that the load can read the field for
    // either layout.
    S << "SELECT ao.amopstrategy,"
      << "oprn.nspname,"
      << "oo.oprname || '('"
      << " || (CASE oo.oprleft WHEN 0 THEN 'NONE' ELSE textin(regtypeout(oo.oprleft)) END)"
      << " || ','"
      << " || (CASE oo.oprright WHEN 0 THEN 'NONE' ELSE textin(regtypeout(oo.oprright)) END)"
      << " || ')'"
      << "AS opr" << (families ? ", false AS amopreqcheck" : ", ao.amopreqcheck")
      << "FROM pg_amop ao";
    // Joining over the family pairs the class with the operators of the whole family, which
    // OwnItems narrows down further on. In the older layout the row names its class itself.
    if (families)
        S << "JOIN pg_opclass o ON o.opcfamily=ao.amopfamily"
          << "LEFT JOIN pg_am a ON a.oid=o.opcmethod";
    else
        S << "LEFT JOIN pg_opclass o ON o.oid=ao.amopclaid"
          << "LEFT JOIN pg_am a ON a.oid=o.opcamid";
    S << "LEFT JOIN pg_namespace n ON n.oid=o.opcnamespace"
      << "LEFT JOIN pg_operator oo ON oo.oid=ao.amopopr"
      << "LEFT JOIN pg_namespace oprn ON oprn.oid=oo.oprnamespace"
      << Condition(CaseSensitive, Schema, Name);
    if (families)
        S << OwnItems("pg_amop", "ao", "amop");
    // The order decides how the script lists the operators; the comparison of two definitions does
    // not depend on it.
    S << "ORDER BY ao.amopstrategy";
    return S.join(u'\n');
}

QString PostgreSQLOperatorClassFunctionsSQL(int Version, bool CaseSensitive, const QString &Schema,
                                            const QString &Name)
{
    const bool families = Version >= PgOperatorFamiliesVersion;
    QStringList S;
    // The inner query collects the argument types into one string and the outer one puts the name
    // and parentheses around it, a null list giving 'f()'. The ORDER BY gs keeps the types in
    // argument order, which the join with pg_type alone would not promise.
    S << "SELECT op.amprocnum, op.nspname,"
      << "op.proname || '(' || CASE WHEN op.ptypes IS null THEN '' ELSE op.ptypes END || ')' AS "
         "proc"
      << "FROM ("
      << "SELECT ap.amprocnum,"
      << "oprn.nspname,"
      << "op.proname,"
      // As the server prints the types, so that one in a schema off the search path keeps it.
      << "array_to_string(ARRAY("
      << "SELECT textin(regtypeout(t.oid)) FROM"
      << "pg_type t, generate_series(array_lower(op.proargtypes, 1), array_upper(op.proargtypes, "
         "1)) AS gs WHERE t.oid=(op.proargtypes)[gs] ORDER BY gs"
      << "), ',') AS ptypes"
      << "FROM pg_amproc ap";
    if (families)
        S << "JOIN pg_opclass o ON o.opcfamily=ap.amprocfamily"
          << "LEFT JOIN pg_am a ON a.oid=o.opcmethod";
    else
        S << "LEFT JOIN pg_opclass o ON o.oid=ap.amopclaid"
          << "LEFT JOIN pg_am a ON a.oid=o.opcamid";
    S << "LEFT JOIN pg_namespace n ON n.oid=o.opcnamespace"
      << "LEFT JOIN pg_proc op ON op.oid=ap.amproc"
      << "LEFT JOIN pg_namespace oprn ON oprn.oid=op.pronamespace"
      << Condition(CaseSensitive, Schema, Name);
    // This has to come before the subquery is closed, because the aliases ap and o exist only
    // inside it.
    if (families)
        S << OwnItems("pg_amproc", "ap", "amproc");
    // Inside the parentheses op is pg_proc; from here on the same alias means the subquery.
    S << ") op"
      << "ORDER BY op.amprocnum";
    return S.join(u'\n');
}

bool LoadPostgreSQLOperatorClassInfo(TMConnection *Connection, const QString &Schema,
                                     const QString &Name, TPostgreSQLOperatorClassInfo &Info)
{
    // Clearing comes before the connection test, so that a failed load does not leave the previous
    // class behind. If a later query fails, Info keeps what was read until then, so callers have
    // to go by the result.
    ClearPostgreSQLOperatorClassInfo(Info);
    if (!Connection)
        return false;
    try {
        const int version = Connection->ServerVersionNumber();
        const bool cs = Connection->CaseSensitive();
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLOperatorClassSQL(version, cs, Schema, Name));
        // No row means that there is no such class. The name then stays empty, which the generator
        // takes as a class to be created, and the item queries find nothing either, as they use
        // the same condition.
        if (!query.Eof()) {
            Info.SchemaName = Text(query, "nspname");
            Info.OperatorClassName = Text(query, "opcname");
            Info.Owner = Text(query, "usename");
            Info.DataTypeSchema = Text(query, "datatypeschema");
            Info.DataType = Text(query, "datatype");
            Info.IndexMethod = Text(query, "amname");
            Info.StorageTypeSchema = Text(query, "storagetypeschema");
            Info.StorageType = Text(query, "storagetype");
            Info.IsDefault = query.FieldByName(QStringLiteral("isdefault"))->AsBoolean();
            // The query for older servers does not return the family columns, so this test must
            // use the same version limit as the query builder.
            if (version >= PgOperatorFamiliesVersion) {
                Info.FamilySchema = Text(query, "familyschema");
                Info.FamilyName = Text(query, "familyname");
            }
            Info.Comment = TrimLeadingBlankLines(Text(query, "comment"));
        }
        // One query object serves the three statements in turn, so each result is closed before
        // the next is opened.
        query.Close();
        query.OpenSQL(PostgreSQLOperatorClassOperatorsSQL(version, cs, Schema, Name));
        for (; !query.Eof(); query.Next()) {
            TPostgreSQLOperatorClassOperatorInfo item;
            item.StrategyNumber = Text(query, "amopstrategy");
            item.OperatorSchema = Text(query, "nspname");
            item.OperatorText = Text(query, "opr");
            item.Recheck = query.FieldByName(QStringLiteral("amopreqcheck"))->AsBoolean();
            Info.Operators << item;
        }
        query.Close();
        query.OpenSQL(PostgreSQLOperatorClassFunctionsSQL(version, cs, Schema, Name));
        for (; !query.Eof(); query.Next()) {
            TPostgreSQLOperatorClassFunctionInfo item;
            item.SupportNumber = Text(query, "amprocnum");
            item.ProcedureSchema = Text(query, "nspname");
            item.ProcedureText = Text(query, "proc");
            Info.Functions << item;
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // The copy loads on a worker: the error reaches the main thread.
        ShowLoadError(E);
        return false;
    }
}

QString FormatPostgreSQLOperatorClassOperator(const TPostgreSQLOperatorClassOperatorInfo &Item)
{
    // The text serves both the script and the comparison in PostgreSQLOperatorClassOperatorExists,
    // so a change of format affects both.
    QString text = Item.StrategyNumber + u' ';
    if (!Item.OperatorSchema.isEmpty())
        text += QuoteName(Item.OperatorSchema, Pg) + u'.';
    // An operator symbol cannot be quoted as an identifier, so it is appended as it stands.
    // CheckedOperatorItem validates it before a script is built.
    text += Item.OperatorText;
    if (Item.Recheck)
        text += QStringLiteral(" RECHECK");
    return text;
}

QString FormatPostgreSQLOperatorClassFunction(const TPostgreSQLOperatorClassFunctionInfo &Item)
{
    // Only the part before the argument list is quoted; quoting the whole text would make the
    // types part of the function name.
    const qsizetype p = ArgumentStart(Item.ProcedureText);
    const QString name = p < 0 ? Item.ProcedureText : Item.ProcedureText.left(p);
    const QString arguments = p < 0 ? QString() : Item.ProcedureText.mid(p);
    return Item.SupportNumber + u' ' + QuoteQualifiedName({Item.ProcedureSchema, name}, Pg) +
           arguments;
}

// Two items are equal when number, schema, text and recheck flag give the same formatted text.
// Spacing counts: '<(integer, integer)' is not '<(integer,integer)'.
bool PostgreSQLOperatorClassOperatorExists(const TPostgreSQLOperatorClassOperatorInfo &Item,
                                           const TPostgreSQLOperatorClassOperatorsInfo &List)
{
    const QString text = FormatPostgreSQLOperatorClassOperator(Item);
    for (const auto &other : List)
        if (FormatPostgreSQLOperatorClassOperator(other) == text)
            return true;
    return false;
}

bool PostgreSQLOperatorClassFunctionExists(const TPostgreSQLOperatorClassFunctionInfo &Item,
                                           const TPostgreSQLOperatorClassFunctionsInfo &List)
{
    // The formatter runs none of the number and type checks, so an item that would be refused in a
    // script can still be compared.
    const QString text = FormatPostgreSQLOperatorClassFunction(Item);
    for (const auto &other : List)
        if (FormatPostgreSQLOperatorClassFunction(other) == text)
            return true;
    return false;
}

bool PostgreSQLOperatorClassChanged(const TPostgreSQLOperatorClassInfo &New,
                                    const TPostgreSQLOperatorClassInfo &Old)
{
    // Without an old class there is nothing to replace. The generator tests for this case itself
    // and creates the class.
    if (Old.OperatorClassName.isEmpty())
        return false;
    // A new name, owner or comment does not count here, because the generator can apply those to
    // the existing class.
    if (New.SchemaName != Old.SchemaName || New.DataType != Old.DataType ||
        New.IndexMethod != Old.IndexMethod || New.StorageTypeSchema != Old.StorageTypeSchema ||
        New.StorageType != Old.StorageType || New.IsDefault != Old.IsDefault ||
        New.FamilySchema != Old.FamilySchema || New.FamilyName != Old.FamilyName ||
        New.Operators.size() != Old.Operators.size() ||
        New.Functions.size() != Old.Functions.size())
        return true;
    // Both ways: with the same count, [a, a] against [a, b] would otherwise pass as equal.
    for (const auto &item : New.Operators)
        if (!PostgreSQLOperatorClassOperatorExists(item, Old.Operators))
            return true;
    // This pass finds b in that example: it is in Old but not in New.
    for (const auto &item : Old.Operators)
        if (!PostgreSQLOperatorClassOperatorExists(item, New.Operators))
            return true;
    for (const auto &item : New.Functions)
        if (!PostgreSQLOperatorClassFunctionExists(item, Old.Functions))
            return true;
    for (const auto &item : Old.Functions)
        if (!PostgreSQLOperatorClassFunctionExists(item, New.Functions))
            return true;
    // The same items in another order end up here, so reordering alone does not recreate the
    // class.
    return false;
}

QStringList GeneratePostgreSQLOperatorClassSQL(const TPostgreSQLOperatorClassInfo &New,
                                               const TPostgreSQLOperatorClassInfo &Old)
{
    // The owner and comment statements below are shared by both paths. They use the new name, so
    // they may only follow the statement that creates or renames the class.
    const QString name = QuoteQualifiedName({New.SchemaName, New.OperatorClassName}, Pg);
    const QString using_ = " USING " + MethodName(New.IndexMethod);
    const QString owner =
        "ALTER OPERATOR CLASS " + name + using_ + " OWNER TO " + QuoteName(New.Owner, Pg) + u';';
    const QString comment =
        "COMMENT ON OPERATOR CLASS " + name + using_ + " IS " + Literal(New.Comment) + u';';
    QStringList result;
    if (Old.OperatorClassName.isEmpty() || PostgreSQLOperatorClassChanged(New, Old)) {
        // Both are required parts of CREATE OPERATOR CLASS, so without them the script is empty,
        // with no DROP either.
        if (New.DataType.isEmpty() || New.IndexMethod.isEmpty())
            return {};
        QStringList items;
        // The checks raise while the result is still empty, so an invalid item cannot yield half a
        // script.
        for (const auto &item : New.Operators)
            items << "OPERATOR " + CheckedOperatorItem(item);
        for (const auto &item : New.Functions)
            items << "FUNCTION " + CheckedFunctionItem(item);
        // The storage type is an item of the same list, so it alone is enough to create the class.
        if (!New.StorageType.isEmpty())
            items << "STORAGE " + PostgreSQLCheckedTypeName(New.StorageTypeSchema, New.StorageType);
        // Nothing to create the class with: not even the old one is dropped.
        if (items.isEmpty())
            return {};
        // Every item but the last gets a comma and the last a semicolon, since the item list ends
        // the CREATE statement.
        for (qsizetype i = 0; i + 1 < items.size(); ++i)
            items[i] += u',';
        items.last() = items.last().trimmed();
        if (!items.last().endsWith(u';'))
            items.last() += u';';
        // The drop comes first because the new class may have the same name. It uses the old
        // schema, name and method, any of which may have changed.
        if (!Old.OperatorClassName.isEmpty())
            result << "DROP OPERATOR CLASS IF EXISTS " +
                          QuoteQualifiedName({Old.SchemaName, Old.OperatorClassName}, Pg) +
                          " USING " + MethodName(Old.IndexMethod) + u';';
        result << "CREATE OPERATOR CLASS " + name + (New.IsDefault ? " DEFAULT" : "") +
                      " FOR TYPE " + PostgreSQLCheckedTypeName(New.DataTypeSchema, New.DataType);
        QString usingLine = "USING " + MethodName(New.IndexMethod);
        // 'integer_ops(btree)' becomes 'integer_ops', as the method already stands in the USING
        // clause. Without a family the clause is left out and the server chooses one itself.
        if (!New.FamilyName.isEmpty()) {
            const qsizetype p = New.FamilyName.lastIndexOf(u'(');
            const QString family = (p < 0 ? New.FamilyName : New.FamilyName.left(p)).trimmed();
            usingLine += " FAMILY " + QuoteQualifiedName({New.FamilySchema, family}, Pg);
        }
        result << usingLine + " AS";
        result << items;
        // A new class belongs to the user who runs the script and has no comment, so both are set
        // again after a recreation too.
        if (!New.Owner.isEmpty())
            result << owner;
        if (!New.Comment.isEmpty())
            result << comment;
        return result;
    }
    // The rename goes first, as the statements after it use the new name. The new method is right
    // for the old class as well: a different one would have taken the path above.
    if (New.OperatorClassName != Old.OperatorClassName)
        result << "ALTER OPERATOR CLASS " +
                      QuoteQualifiedName({Old.SchemaName, Old.OperatorClassName}, Pg) + using_ +
                      " RENAME TO " + QuoteName(New.OperatorClassName, Pg) + u';';
    if (!New.Owner.isEmpty() && New.Owner != Old.Owner)
        result << owner;
    // Emptying the comment is a change too; it is sent as an empty string, with which the server
    // removes the comment.
    if (New.Comment != Old.Comment)
        result << comment;
    return result;
}

QStringList GeneratePostgreSQLOperatorClassCreateSQL(const TPostgreSQLOperatorClassInfo &Info)
{
    // The blank old definition leads to the create path and, having no name, produces no DROP.
    return GeneratePostgreSQLOperatorClassSQL(Info, TPostgreSQLOperatorClassInfo());
}
