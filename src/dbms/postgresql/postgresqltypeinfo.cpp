/*
 * Reads one PostgreSQL type from the catalogue into an editable record and writes the script that
 * creates or replaces it. Loading runs one query for the type itself and, depending on the kind it
 * reports, a second one for attributes or labels. Generating compares a new record with an old
 * one, builds the body of CREATE TYPE for that kind and puts drop, owner and comment lines around
 * it. Values that fail a check raise an exception before any script is returned. The kind,
 * alignment and storage words that loading stores are the ones generating expects, so both sides
 * must change together.
 */
#include "dbms/postgresql/postgresqltypeinfo.h"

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

// Field is a column or alias of the catalogue queries built below; renaming one there means
// changing the matching read in LoadPostgreSQLTypeInfo.
QString Text(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->AsString();
}

bool Flag(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->AsBoolean();
}

// Value is raw text: the escaping and the surrounding quotes are both added here, so text that is
// already quoted would end up quoted twice.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Pg) + u'\'';
}

// Filters on the aliases n and t, so a query that uses it must join pg_namespace as n and pg_type
// as t. Its terms are joined by AND alone, which lets PostgreSQLTypeAttributesSQL add more AND
// terms behind it. Without case sensitivity both sides go through lower(), so Mood finds mood and
// the reverse.
QString NameCondition(bool CaseSensitive, const QString &Schema, const QString &Name)
{
    if (CaseSensitive)
        return "WHERE n.nspname=" + Literal(Schema) + " AND t.typname=" + Literal(Name);
    return "WHERE lower(n.nspname)=lower(" + Literal(Schema) + ") AND lower(t.typname)=lower(" +
           Literal(Name) + u')';
}

// CREATE TYPE takes its support functions by name alone, so no argument types are written.
QString Function(const QString &Schema, const QString &Name)
{
    return QuoteQualifiedName({Schema, Name}, Pg);
}

// The 0 asks for no array brackets beyond those the type text brings itself. Nothing is checked
// here, which is enough for comparing two attributes; the script goes through
// CheckedAttributeType.
QString AttributeType(const TPostgreSQLCompositeTypeInfo &A)
{
    return FormatPostgreSQLTypeName(A.DataTypeSchema, A.DataType, A.Length, A.Decimals, 0);
}

// The attribute's type as DDL writes it, raising when a typed part would reach the script as
// more than a type: a size that is no whole number, or a system type text that is no type name.
QString CheckedAttributeType(const TPostgreSQLCompositeTypeInfo &A)
{
    // Digits alone pass, so -1 or 2.5 is refused. An empty size skips the test, as it means that
    // none is given.
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    if (!A.Length.isEmpty() && !number.match(A.Length).hasMatch())
        throw Exception(UIStrings::PgInvalidFieldLength(A.AttributeName, A.Length));
    if (!A.Decimals.isEmpty() && !number.match(A.Decimals).hasMatch())
        throw Exception(UIStrings::PgInvalidFieldDecimals(A.AttributeName, A.Decimals));
    // Called for its exception only. It tests the type without its size because the pattern behind
    // it has no place for parentheses: numeric passes, numeric(10,2) would not.
    PostgreSQLCheckedTypeName(A.DataTypeSchema, A.DataType);
    return AttributeType(A);
}

// A value of a fixed choice, or the error that names it.
QString Choice(const QString &Value, const QStringList &Choices, const QString &Caption)
{
    // The comparison is exact, including case. The lists also hold an empty entry, but
    // BaseTypeLines leaves an empty value out before it gets here.
    if (!Choices.contains(Value))
        throw Exception(UIStrings::PgTypeInvalidChoice(Caption, Value));
    return Value;
}

// Builds the body of CREATE TYPE for a base type, one option to a line, each with a comma until
// the last step removes the final one. Empty optional parts are left out, so the server applies
// its own defaults. INPUT and OUTPUT are written without a test: the caller has to make sure that
// both functions are named.
QStringList BaseTypeLines(const TPostgreSQLBaseTypeInfo &B)
{
    QStringList lines;
    lines << "INPUT=" + Function(B.InputFunctionSchema, B.InputFunction) + u',';
    lines << "OUTPUT=" + Function(B.OutputFunctionSchema, B.OutputFunction) + u',';
    if (!B.ReceiveFunction.isEmpty())
        lines << "RECEIVE=" + Function(B.ReceiveFunctionSchema, B.ReceiveFunction) + u',';
    if (!B.SendFunction.isEmpty())
        lines << "SEND=" + Function(B.SendFunctionSchema, B.SendFunction) + u',';
    if (!B.ModInFunction.isEmpty())
        lines << "TYPMOD_IN=" + Function(B.ModInFunctionSchema, B.ModInFunction) + u',';
    if (!B.ModOutFunction.isEmpty())
        lines << "TYPMOD_OUT=" + Function(B.ModOutFunctionSchema, B.ModOutFunction) + u',';
    if (!B.AnalyzeFunction.isEmpty())
        lines << "ANALYZE=" + Function(B.AnalyzeFunctionSchema, B.AnalyzeFunction) + u',';
    // VARIABLE wins over a number: while IsVariable is set, InternalLength is neither checked nor
    // written.
    if (B.IsVariable) {
        lines << QStringLiteral("INTERNALLENGTH=VARIABLE,");
    } else if (!B.InternalLength.isEmpty()) {
        static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
        if (!number.match(B.InternalLength).hasMatch())
            throw Exception(UIStrings::PgTypeInvalidChoice(UIStrings::PgTypeInternalLengthLabel(),
                                                           B.InternalLength));
        lines << "INTERNALLENGTH=" + B.InternalLength + u',';
    }
    if (B.PassedByValue)
        lines << QStringLiteral("PASSEDBYVALUE,");
    // Alignment and storage go into the script unquoted, so Choice admits nothing but the known
    // words.
    if (!B.Alignment.isEmpty())
        lines << "ALIGNMENT=" +
                     Choice(B.Alignment, PostgreSQLTypeAlignments(),
                            UIStrings::PgTypeAlignmentLabel()) +
                     u',';
    if (!B.Storage.isEmpty())
        lines << "STORAGE=" +
                     Choice(B.Storage, PostgreSQLTypeStorages(), UIStrings::PgTypeStorageLabel()) +
                     u',';
    // The server reads the default as the type's input text: always a literal.
    if (!B.DefaultValue.isEmpty())
        lines << "DEFAULT=" + Literal(B.DefaultValue) + u',';
    if (!B.ElementType.isEmpty())
        lines << "ELEMENT=" +
                     FormatPostgreSQLTypeName(B.ElementTypeSchema, B.ElementType, QString(),
                                              QString(), 0) +
                     u',';
    if (!B.Delimiter.isEmpty())
        lines << "DELIMITER=" + Literal(B.Delimiter) + u',';
    // The list holds at least INPUT and OUTPUT, so last() is valid. Just the separator at the very
    // end goes: DELIMITER=',', becomes DELIMITER=',' and keeps the delimiter itself.
    QString &last = lines.last();
    last = last.trimmed();
    if (last.endsWith(u','))
        last.chop(1);
    return lines;
}

} // namespace

// Assigning a fresh record resets attributes and labels too, so nothing of a type loaded earlier
// stays behind.
void ClearPostgreSQLTypeInfo(TPostgreSQLTypeInfo &Info)
{
    Info = TPostgreSQLTypeInfo();
}

// These words must match the talign texts of PostgreSQLTypeSQL. A word that the query returns and
// this list lacks would make Choice refuse a type just as it was loaded.
QStringList PostgreSQLTypeAlignments()
{
    return {QString(), QStringLiteral("char"), QStringLiteral("int2"), QStringLiteral("int4"),
            QStringLiteral("double")};
}

// Has to stay in step with the tstorage texts of PostgreSQLTypeSQL in the same way.
QStringList PostgreSQLTypeStorages()
{
    return {QString(), QStringLiteral("plain"), QStringLiteral("external"),
            QStringLiteral("extended"), QStringLiteral("main")};
}

// Support functions, element type, owner and comment are reached by LEFT JOIN: a type without,
// say, a receive function has no matching row in pg_proc, and an inner join would lose the type
// altogether.
QString PostgreSQLTypeSQL(int Version, bool CaseSensitive, const QString &Schema,
                          const QString &Name)
{
    // Used twice, for the selected columns and for the joins behind them. The two parts belong
    // together, as the columns refer to the aliases mip, mipn, mop and mopn that the joins define.
    const bool modifiers = Version >= PgTypeModifierVersion;
    QStringList S;
    // The typetype texts are compared in lower case by the loader and the generator to choose
    // their branch. The owner column has to agree with the join further down: u.rolname needs
    // pg_roles, u.usename needs pg_user.
    S << "SELECT n.nspname, t.typname,"
      << "CASE t.typtype"
      << "  WHEN 'b' THEN 'Base Type'"
      << "  WHEN 'e' THEN 'Enum Type'"
      << "  ELSE 'Composite Type'"
      << (Version >= PgRolesVersion ? "END as typetype, u.rolname AS usename,"
                                    : "END as typetype, u.usename,")
      << "ipn.nspname AS inputfuncschema, ip.proname AS inputfunc,"
      << "opn.nspname AS outputfuncschema, op.proname AS outputfunc,"
      << "rpn.nspname AS receivefuncschema, rp.proname AS receivefunc,"
      << "spn.nspname AS sendfuncschema, sp.proname AS sendfunc,"
      << "apn.nspname AS analyzefuncschema, ap.proname AS analyzefunc,";
    if (modifiers)
        S << "mipn.nspname AS modinfuncschema, mip.proname AS modinfunc,"
          << "mopn.nspname AS modoutfuncschema, mop.proname AS modoutfunc,";
    // A typlen of -1 marks a variable length and gives a null tlen with tvariable true; a typlen
    // of 4 gives 4 and false. The one-letter alignment and storage codes become the words that
    // CREATE TYPE takes.
    S << "CASE"
      << "  WHEN t.typlen < 1 THEN NULL"
      << "  ELSE t.typlen"
      << "END AS tlen,"
      << "CASE t.typlen"
      << "  WHEN -1 THEN TRUE"
      << "  ELSE FALSE"
      << "END AS tvariable,"
      << "t.typbyval AS passedbyvalue,"
      << "t.typdefault AS tdefault,"
      << "ten.nspname AS elemtypeschema, te.typname as elemtype,"
      << "t.typdelim AS tdelimiter,"
      << "CASE t.typalign"
      << "  WHEN 'c' THEN 'char'"
      << "  WHEN 's' THEN 'int2'"
      << "  WHEN 'i' THEN 'int4'"
      << "  WHEN 'd' THEN 'double'"
      << "  ELSE NULL"
      << "END AS talign,"
      << "CASE t.typstorage"
      << "  WHEN 'p' THEN 'plain'"
      << "  WHEN 'e' THEN 'external'"
      << "  WHEN 'm' THEN 'main'"
      << "  WHEN 'x' THEN 'extended'"
      << "  ELSE NULL"
      << "END AS tstorage,"
      << "d.description AS comment"
      << "FROM pg_type t"
      << "LEFT JOIN pg_namespace n ON n.oid=t.typnamespace"
      // pg_user lacks the roles that cannot log in, which may own types too.
      << (Version >= PgRolesVersion ? "LEFT JOIN pg_roles u ON u.oid=t.typowner"
                                    : "LEFT JOIN pg_user u ON u.usesysid=t.typowner")
      << "LEFT JOIN pg_type te ON te.oid=t.typelem"
      << "LEFT JOIN pg_namespace ten ON ten.oid=te.typnamespace"
      << "LEFT JOIN pg_proc ip ON ip.oid=t.typinput"
      << "LEFT JOIN pg_namespace ipn ON ipn.oid=ip.pronamespace"
      << "LEFT JOIN pg_proc op ON op.oid=t.typoutput"
      << "LEFT JOIN pg_namespace opn ON opn.oid=op.pronamespace"
      << "LEFT JOIN pg_proc rp ON rp.oid=t.typreceive"
      << "LEFT JOIN pg_namespace rpn ON rpn.oid=rp.pronamespace"
      << "LEFT JOIN pg_proc sp ON sp.oid=t.typsend"
      << "LEFT JOIN pg_namespace spn ON spn.oid=sp.pronamespace"
      << "LEFT JOIN pg_proc ap ON ap.oid=t.typanalyze"
      << "LEFT JOIN pg_namespace apn ON apn.oid=ap.pronamespace";
    if (modifiers)
        S << "LEFT JOIN pg_proc mip ON mip.oid=t.typmodin"
          << "LEFT JOIN pg_namespace mipn ON mipn.oid=mip.pronamespace"
          << "LEFT JOIN pg_proc mop ON mop.oid=t.typmodout"
          << "LEFT JOIN pg_namespace mopn ON mopn.oid=mop.pronamespace";
    // The name filter opens the WHERE clause, so a further join has to be added before it.
    S << "LEFT JOIN pg_description d ON d.objoid=t.oid"
      << NameCondition(CaseSensitive, Schema, Name);
    return S.join(u'\n');
}

// Lists a composite type's attributes by attnum. System types are spelled by regtypeout, which
// gives integer for int4, while types outside the pg_ schemas keep their plain catalogue name.
QString PostgreSQLTypeAttributesSQL(int Version, bool CaseSensitive, const QString &Schema,
                                    const QString &Name)
{
    Q_UNUSED(Version);
    QStringList S;
    // A variable-length type stores its sizes plus 4 in the modifier. For numeric(10,2) that is
    // 655366: less 4 it is 655362, whose upper 16 bits give length 10 and lower 16 bits decimals
    // 2. For varchar(50) it is 54: the upper bits are 0, so the lower ones give length 50 and
    // decimals stay null. A fixed-length type passes its modifier on unchanged, so timestamp(3)
    // gives 3 and integer gives -1, which the loader clears.
    S << "SELECT a.attname,"
      << "(dtn.nspname <> 'pg_catalog') AS objecttype,"
      << "dtn.nspname AS datatypeschema,"
      << "CASE"
      << "  WHEN dtn.nspname !~ '^pg_.*' THEN dt.typname"
      << "  ELSE textin(regtypeout(dt.oid))"
      << "END AS datatype,"
      << "CASE"
      << "  WHEN a.attlen <> -1 THEN a.atttypmod"
      << "  WHEN a.atttypmod = -1 THEN null"
      // Bit types keep their length in the modifier as it is.
      << "  WHEN dt.typname IN ('bit', '_bit', 'varbit', '_varbit') THEN a.atttypmod"
      << "  WHEN ((a.atttypmod - 4) >> 16) & 65535 > 0 THEN ((a.atttypmod - 4) >> 16) & 65535"
      << "  WHEN (a.atttypmod - 4) & 65535 > 0 THEN (a.atttypmod - 4) & 65535"
      << "  ELSE null"
      << "END AS length,"
      << "CASE"
      << "  WHEN a.atttypmod = -1 THEN null"
      << "  WHEN a.attlen <> -1 THEN null"
      << "  WHEN dt.typname IN ('bit', '_bit', 'varbit', '_varbit') THEN null"
      << "  WHEN ((a.atttypmod - 4) >> 16) & 65535 > 0 THEN (a.atttypmod - 4) & 65535"
      << "  ELSE null"
      << "END AS decimals"
      << "FROM pg_type t"
      << "LEFT JOIN pg_namespace n ON n.oid=t.typnamespace"
      << "LEFT JOIN pg_attribute a ON a.attrelid=t.typrelid"
      << "LEFT JOIN pg_type dt ON dt.oid=a.atttypid"
      << "LEFT JOIN pg_namespace dtn ON dtn.oid=dt.typnamespace"
      << NameCondition(CaseSensitive, Schema, Name)
      // Attributes dropped with ALTER TYPE stay in the catalogue.
      << "AND a.attnum > 0 AND NOT a.attisdropped"
      << "ORDER BY a.attnum";
    return S.join(u'\n');
}

// The order of the labels is part of an enum's definition. From 9.1 a label can be added between
// existing ones, so its oid no longer tells its place and enumsortorder has to be used.
QString PostgreSQLTypeLabelsSQL(int Version, bool CaseSensitive, const QString &Schema,
                                const QString &Name)
{
    QStringList S;
    S << "SELECT e.enumlabel"
      << "FROM pg_type t"
      << "LEFT JOIN pg_namespace n ON n.oid=t.typnamespace"
      << "LEFT JOIN pg_enum e ON e.enumtypid=t.oid" << NameCondition(CaseSensitive, Schema, Name)
      << (Version >= PgEnumSortOrderVersion ? "ORDER BY e.enumsortorder ASC"
                                            : "ORDER BY e.oid ASC");
    return S.join(u'\n');
}

// Runs the query for the type and then at most one more, for its attributes or its labels. If the
// second one fails, the result is false although Info already holds the fields of the first, so
// Info should be used only after true.
bool LoadPostgreSQLTypeInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                            TPostgreSQLTypeInfo &Info)
{
    ClearPostgreSQLTypeInfo(Info);
    if (!Connection)
        return false;
    const int version = Connection->ServerVersionNumber();
    const bool exact = Connection->CaseSensitive();
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(PostgreSQLTypeSQL(version, exact, Schema, Name));
        if (!query.Eof()) {
            // The names come from the row, not from the parameters: after a search that ignores
            // case the record carries the catalogue's own spelling.
            Info.SchemaName = Text(query, "nspname");
            Info.TypeName = Text(query, "typname");
            Info.TypeKind = Text(query, "typetype");
            Info.Owner = Text(query, "usename");
            Info.Comment = TrimLeadingBlankLines(Text(query, "comment"));
            // For the other kinds BaseType keeps its defaults, although the query returns these
            // columns for them too.
            if (Info.TypeKind.toLower() == QLatin1String("base type")) {
                TPostgreSQLBaseTypeInfo &b = Info.BaseType;
                b.InputFunctionSchema = Text(query, "inputfuncschema");
                b.InputFunction = Text(query, "inputfunc");
                b.OutputFunctionSchema = Text(query, "outputfuncschema");
                b.OutputFunction = Text(query, "outputfunc");
                b.InternalLength = Text(query, "tlen");
                b.IsVariable = Flag(query, "tvariable");
                b.PassedByValue = Flag(query, "passedbyvalue");
                b.DefaultValue = Text(query, "tdefault");
                b.ElementTypeSchema = Text(query, "elemtypeschema");
                b.ElementType = Text(query, "elemtype");
                b.Delimiter = Text(query, "tdelimiter");
                b.Alignment = Text(query, "talign");
                b.Storage = Text(query, "tstorage");
                b.ReceiveFunctionSchema = Text(query, "receivefuncschema");
                b.ReceiveFunction = Text(query, "receivefunc");
                b.SendFunctionSchema = Text(query, "sendfuncschema");
                b.SendFunction = Text(query, "sendfunc");
                b.AnalyzeFunctionSchema = Text(query, "analyzefuncschema");
                b.AnalyzeFunction = Text(query, "analyzefunc");
                // The query selects these columns only from this version on, so the test must stay
                // the same as in PostgreSQLTypeSQL.
                if (version >= PgTypeModifierVersion) {
                    b.ModInFunctionSchema = Text(query, "modinfuncschema");
                    b.ModInFunction = Text(query, "modinfunc");
                    b.ModOutFunctionSchema = Text(query, "modoutfuncschema");
                    b.ModOutFunction = Text(query, "modoutfunc");
                }
            }
        }
        query.Close();
        // Without a row the kind is still empty: neither branch runs and the load succeeds with a
        // cleared record.
        const QString kind = Info.TypeKind.toLower();
        if (kind == QLatin1String("composite type")) {
            query.OpenSQL(PostgreSQLTypeAttributesSQL(version, exact, Schema, Name));
            for (; !query.Eof(); query.Next()) {
                TPostgreSQLCompositeTypeInfo a;
                a.AttributeName = Text(query, "attname");
                a.IsUserType = Flag(query, "objecttype");
                // A schema makes FormatPostgreSQLTypeName write a qualified name. System types go
                // without one, so that a name such as double precision stays plain text.
                if (a.IsUserType)
                    a.DataTypeSchema = Text(query, "datatypeschema");
                a.DataType = Text(query, "datatype");
                a.Length = Text(query, "length");
                a.Decimals = Text(query, "decimals");
                // -1 is the catalogue's mark for no modifier, as with integer. Left in place, it
                // would fail the digit test of CheckedAttributeType when the type is written
                // again.
                if (a.Length == QLatin1String("-1"))
                    a.Length.clear();
                if (a.Decimals == QLatin1String("-1"))
                    a.Decimals.clear();
                Info.Attributes.append(a);
            }
            query.Close();
        } else if (kind == QLatin1String("enum type")) {
            query.OpenSQL(PostgreSQLTypeLabelsSQL(version, exact, Schema, Name));
            for (; !query.Eof(); query.Next())
                Info.Labels.append({Text(query, "enumlabel")});
            query.Close();
        }
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

bool IsPostgreSQLBaseTypeChanged(const TPostgreSQLBaseTypeInfo &New,
                                 const TPostgreSQLBaseTypeInfo &Old)
{
    // Lists the text fields once for both sides, so they are compared in the same order. A text
    // field added to the record has to be added here too, or an edit of it alone would produce no
    // statement.
    const auto texts = [](const TPostgreSQLBaseTypeInfo &B) {
        return QStringList{B.InputFunctionSchema,
                           B.InputFunction,
                           B.OutputFunctionSchema,
                           B.OutputFunction,
                           B.InternalLength,
                           B.DefaultValue,
                           B.ElementTypeSchema,
                           B.ElementType,
                           B.Delimiter,
                           B.Alignment,
                           B.Storage,
                           B.ReceiveFunctionSchema,
                           B.ReceiveFunction,
                           B.SendFunctionSchema,
                           B.SendFunction,
                           B.AnalyzeFunctionSchema,
                           B.AnalyzeFunction,
                           B.ModInFunctionSchema,
                           B.ModInFunction,
                           B.ModOutFunctionSchema,
                           B.ModOutFunction};
    };
    return texts(New) != texts(Old) || New.IsVariable != Old.IsVariable ||
           New.PassedByValue != Old.PassedByValue;
}

// Position counts: the same attributes in another order are a change. Types are compared as DDL
// would show them, so a difference that does not reach the script causes no drop: integer with a
// length of 10 and integer without one both format as integer.
bool IsPostgreSQLCompositeTypesChanged(const TPostgreSQLCompositeTypesInfo &New,
                                       const TPostgreSQLCompositeTypesInfo &Old)
{
    if (New.size() != Old.size())
        return true;
    for (qsizetype i = 0; i < New.size(); ++i)
        if (New[i].AttributeName != Old[i].AttributeName ||
            AttributeType(New[i]) != AttributeType(Old[i]))
            return true;
    return false;
}

// Labels are compared by position and with case, so moving one counts as a change just like
// renaming it.
bool IsPostgreSQLEnumTypesChanged(const TPostgreSQLEnumTypesInfo &New,
                                  const TPostgreSQLEnumTypesInfo &Old)
{
    if (New.size() != Old.size())
        return true;
    for (qsizetype i = 0; i < New.size(); ++i)
        if (New[i].Label != Old[i].Label)
            return true;
    return false;
}

// Returns the script as lines, not as whole statements: CREATE TYPE spans its opening line, the
// definition lines and the closing bracket. The branch for the kind fills the definition only when
// it differs from Old; if it stays empty, only owner and comment lines can follow.
QStringList GeneratePostgreSQLTypeSQL(const TPostgreSQLTypeInfo &New,
                                      const TPostgreSQLTypeInfo &Old)
{
    const bool isNew = Old.TypeName.isEmpty();
    const QString name = QuoteQualifiedName({New.SchemaName, New.TypeName}, Pg);
    const QString kind = New.TypeKind.toLower();
    QStringList definition;
    QString opening;
    if (kind == QLatin1String("composite type")) {
        if (IsPostgreSQLCompositeTypesChanged(New.Attributes, Old.Attributes)) {
            // Every attribute is written, so the index tells which one is last and gets no comma.
            // The enum branch skips empty labels and therefore has to take the last comma off
            // afterwards.
            for (qsizetype i = 0; i < New.Attributes.size(); ++i) {
                const TPostgreSQLCompositeTypeInfo &a = New.Attributes[i];
                definition << QuoteName(a.AttributeName, Pg) + u' ' + CheckedAttributeType(a) +
                                  (i + 1 < New.Attributes.size() ? QStringLiteral(",") : QString());
            }
            opening = "CREATE TYPE " + name + " AS (";
        }
    } else if (kind == QLatin1String("base type")) {
        if (IsPostgreSQLBaseTypeChanged(New.BaseType, Old.BaseType)) {
            // Protects BaseTypeLines, which writes both functions untested. The return also comes
            // before the owner and comment part, so changes to those are held back as well.
            if (New.BaseType.InputFunction.isEmpty() || New.BaseType.OutputFunction.isEmpty())
                return {};
            definition = BaseTypeLines(New.BaseType);
            opening = "CREATE TYPE " + name + " (";
        }
    } else if (kind == QLatin1String("enum type")) {
        if (IsPostgreSQLEnumTypesChanged(New.Labels, Old.Labels)) {
            // Empty labels are left out, and so is the comma after the last one written.
            for (const TPostgreSQLEnumTypeInfo &label : New.Labels)
                if (!label.Label.isEmpty())
                    definition << Literal(label.Label) + u',';
            if (!definition.isEmpty())
                definition.last().chop(1);
            opening = "CREATE TYPE " + name + " AS ENUM (";
        }
    }

    QStringList result;
    // Rests on the lines to write, not on the comparison: when the new version has no attributes
    // or labels left, the existing type is not dropped.
    const bool definitionChanged = !definition.isEmpty();
    if (definitionChanged) {
        // No CASCADE: a type that other objects use is refused and stays as it was.
        if (!isNew)
            result << "DROP TYPE IF EXISTS " +
                          QuoteQualifiedName({Old.SchemaName, Old.TypeName}, Pg) + u';';
        // The branch that filled the definition also set the opening, so the two always belong to
        // the same kind.
        result << opening << definition << QStringLiteral(");");
    }
    // A type created again belongs to the role that ran the script and has no comment, so both are
    // set anew after a drop even if neither was edited. An empty owner leaves ownership alone.
    if (!New.Owner.isEmpty() && (isNew || definitionChanged || New.Owner != Old.Owner))
        result << "ALTER TYPE " + name + " OWNER TO " + QuoteName(New.Owner, Pg) + u';';
    // The second half covers an existing type whose comment was edited. A cleared comment is
    // written there as an empty literal, while a new type without a comment gets no line.
    if (((isNew || definitionChanged) && !New.Comment.isEmpty()) ||
        (!isNew && New.Comment != Old.Comment))
        result << "COMMENT ON TYPE " + name + " IS " + Literal(New.Comment) + u';';
    return result;
}

// The empty Old has no TypeName, so the type counts as new and no DROP is written.
QStringList GeneratePostgreSQLTypeCreateSQL(const TPostgreSQLTypeInfo &Info)
{
    return GeneratePostgreSQLTypeSQL(Info, TPostgreSQLTypeInfo());
}
