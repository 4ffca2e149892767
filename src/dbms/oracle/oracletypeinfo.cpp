/*
 * Reads an Oracle user-defined type from the catalogue into one struct and compares two such
 * structs to write the script that turns one into the other. Loading runs one joined query for the
 * type row and, for object types, reads the source text and cuts it into rights clause, attribute
 * list and body. The script side checks the fixed choices, branches on object or collection, and
 * puts the grants last. A single comparison decides whether a collection is re-created; the script
 * and the list of what a save drops both use it, so the two agree.
 */
#include "dbms/oracle/oracletypeinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

// The extern declaration in the included header gives this const external linkage; without it the
// constant would be local to this unit. The angle brackets keep it distinct from the built-in type
// names.
const QString OracleObjectElementType = QStringLiteral("<Object Types>");

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

// Both spellings must equal what the DECODE in LoadOracleTypeInfo returns, because the loaded
// TypeKind is compared with them directly.
const QString Varray = QStringLiteral("VARRAY");
const QString NestedTable = QStringLiteral("NESTED TABLE");

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

QString QualifiedName(const QString &Owner, const QString &Name)
{
    return QuoteQualifiedName({Owner, Name}, Ora);
}

// An empty kind counts as an object type: a type without a row in ALL_COLL_TYPES loads with no
// kind, and a new or cleared struct has none either. A kind outside the known values is neither an
// object nor a collection.
bool IsObject(const TOracleTypeInfo &Info)
{
    return Info.TypeKind.isEmpty() || Info.TypeKind == QLatin1String("OBJECT");
}

bool IsCollection(const TOracleTypeInfo &Info)
{
    return Info.TypeKind == Varray || Info.TypeKind == NestedTable;
}

// The element types whose single number is the precision edit's.
bool HasSinglePrecision(const QString &DataType)
{
    // Loading moves a lone scale into the precision for these types, and CollectionChanged then
    // ignores their scale, so adding a type here changes both. The names are compared without
    // numbers, as SplitTypeNumbers leaves them.
    static const QStringList types{
        QStringLiteral("INTERVAL YEAR TO MONTH"), QStringLiteral("TIMESTAMP"),
        QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE"),
        QStringLiteral("TIMESTAMP WITH TIME ZONE"), QStringLiteral("FLOAT")};
    return types.contains(DataType);
}

void Require(bool Condition, const QString &Message)
{
    if (!Condition)
        throw Exception(Message);
}

// The match is exact and case-sensitive. Where an empty value is allowed, the caller lists an
// empty QString among the choices.
void RequireChoice(const QString &Value, const QStringList &Choices, const QString &Caption)
{
    Require(Choices.contains(Value), UIStrings::OraTypeInvalidChoice(Caption, Value));
}

// A size, precision or scale as the statement writes it: digits only (leading zeros dropped),
// empty when left empty and not Required.
QString Number(const QString &Text, const QString &Caption, bool Required)
{
    // At most nine digits are accepted, so the conversion below cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString text = Text.trimmed();
    if (text.isEmpty() && !Required)
        return QString();
    if (text.isEmpty())
        throw Exception(UIStrings::OraTypeNumberRequired(Caption));
    if (!digits.match(text).hasMatch())
        throw Exception(UIStrings::OraInvalidWholeNumber(Caption, text));
    // Going through a number normalises the text: "007" becomes "7" and "000" becomes "0".
    return QString::number(text.toLongLong());
}

// An empty number gives no parentheses at all, so an unset precision leaves the bare type name,
// while "6" gives "(6)".
QString Parenthesized(const QString &Number)
{
    return Number.isEmpty() ? QString() : u'(' + Number + u')';
}

// Step 1 of the comparison: whether a collection is to be created or re-created.
bool CollectionChanged(const TOracleTypeInfo &New, const TOracleTypeInfo &Old)
{
    // The values are compared as text, so "10" against "010" counts as a change although both are
    // written as 10. The kind test also covers creation, since a blank Old has an empty kind and
    // any collection differs from it.
    if (New.TypeKind != Old.TypeKind || (New.TypeKind == Varray && New.ArraySize != Old.ArraySize))
        return true;
    // Two object types of the same kind end here; GenerateOracleTypeSQL compares their fields
    // itself.
    if (!IsCollection(New))
        return false;
    if (New.DataType != Old.DataType)
        return true;
    // From here both sides share kind and element type, so only the details this type writes are
    // compared. A leftover size on a NUMBER, for example, does not cause a re-creation.
    const QString &type = New.DataType;
    if (type == OracleObjectElementType)
        return New.DataObjectOwner != Old.DataObjectOwner ||
               New.DataObjectName != Old.DataObjectName ||
               New.DataObjectModifier != Old.DataObjectModifier;
    if (type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR2"))
        return New.DataSize != Old.DataSize || New.DataUnit != Old.DataUnit;
    if (type == QLatin1String("NCHAR") || type == QLatin1String("NVARCHAR2") ||
        type == QLatin1String("RAW"))
        return New.DataSize != Old.DataSize;
    if (type == QLatin1String("NUMBER") || type == QLatin1String("INTERVAL DAY TO SECOND"))
        return New.DataPrecision != Old.DataPrecision || New.DataScale != Old.DataScale;
    if (HasSinglePrecision(type))
        return New.DataPrecision != Old.DataPrecision;
    // Types written without numbers, such as DATE or CLOB, are fully described by their name,
    // which is already known to be equal.
    return false;
}

// Both forms begin with "AS ", and OracleTypeRecreateDrops cuts those three characters off for its
// message, so a changed prefix needs a change there too. A VARRAY without a size throws, because
// its bound is required.
QString CollectionPrefix(const TOracleTypeInfo &Info)
{
    if (Info.TypeKind == Varray)
        return "AS VARRAY (" + Number(Info.ArraySize, UIStrings::OraTypeArraySizeLabel(), true) +
               ") OF ";
    return QStringLiteral("AS TABLE OF ");
}

// Windows line ends are reduced first so that no script line keeps a trailing carriage return.
// Blank lines inside the text survive, and empty text would give one empty line, which is why the
// callers test for emptiness first.
QStringList SourceLines(const QString &Text)
{
    QString text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(u'\n');
}

// A name the catalogue gives with its numbers inside ("TIMESTAMP(6) WITH TIME ZONE"): the
// name without them, and the numbers in order.
QString SplitTypeNumbers(const QString &TypeName, QStringList &Numbers)
{
    // "INTERVAL DAY(2) TO SECOND(6)" becomes "INTERVAL DAY TO SECOND" with the numbers 2 and 6.
    // Numbers are appended, so the caller passes an empty list.
    static const QRegularExpression number(QStringLiteral("\\((\\d+)\\)"));
    QString name = TypeName;
    for (auto it = number.globalMatch(TypeName); it.hasNext();)
        Numbers << it.next().captured(1);
    name.remove(number);
    return name;
}

} // namespace

// A new entry that takes a size, precision or scale also needs its own case in
// OracleTypeElementText and CollectionChanged; otherwise its numbers are neither written nor
// compared.
QStringList OracleTypeElementTypes()
{
    return {OracleObjectElementType,
            QStringLiteral("BFILE"),
            QStringLiteral("BINARY_DOUBLE"),
            QStringLiteral("BINARY_FLOAT"),
            QStringLiteral("BLOB"),
            QStringLiteral("CHAR"),
            QStringLiteral("CLOB"),
            QStringLiteral("DATE"),
            QStringLiteral("DOUBLE PRECISION"),
            QStringLiteral("FLOAT"),
            QStringLiteral("INTERVAL DAY TO SECOND"),
            QStringLiteral("INTERVAL YEAR TO MONTH"),
            QStringLiteral("NCHAR"),
            QStringLiteral("NCLOB"),
            QStringLiteral("NUMBER"),
            QStringLiteral("NVARCHAR2"),
            QStringLiteral("RAW"),
            QStringLiteral("TIMESTAMP"),
            QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE"),
            QStringLiteral("TIMESTAMP WITH TIME ZONE"),
            QStringLiteral("VARCHAR2")};
}

void ClearOracleTypeInfo(TOracleTypeInfo &Info)
{
    Info = TOracleTypeInfo();
}

// ---- load --------------------------------------------------------------------------------------

bool LoadOracleTypeInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                        TOracleTypeInfo &Info)
{
    // Clearing comes before the connection check, so a failed call does not leave the data of an
    // earlier type in Info.
    ClearOracleTypeInfo(Info);
    if (!Connection)
        return false;
    // Both names are compared as given, without case folding, so they must be spelled as the
    // catalogue stores them.
    const QString where = "WHERE t.OWNER=" + Literal(Schema) + " AND t.TYPE_NAME=" + Literal(Name);
    // Kind goes into the statement as written; the calls below pass TYPE and TYPE BODY. The order
    // by LINE matters because the rows are simply concatenated afterwards.
    const auto sourceSQL = [&](const QString &Kind) {
        return QStringList{QStringLiteral("SELECT TEXT"), QStringLiteral("FROM SYS.ALL_SOURCE ts"),
                           "WHERE ts.OWNER=" + Literal(Schema) + " AND ts.NAME=" + Literal(Name) +
                               " AND TYPE='" + Kind + u'\'',
                           QStringLiteral("ORDER BY ts.LINE ASC")}
            .join(u'\n');
    };
    // Source text keeps the case its author typed and spans many lines, so the patterns ignore
    // case and let the dot match line breaks.
    const QRegularExpression::PatternOptions options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    try {
        TMReadOnlyQuery query(Connection);
        const auto text = [&](const char *Field) {
            return query.FieldByName(QString::fromLatin1(Field))->AsString();
        };
        // The outer joins keep the row of a type that is no collection or has no Java mapping,
        // with the joined columns null. DECODE passes any other COLL_TYPE through unchanged,
        // including null, which then reads as an object type.
        query.OpenSQL(
            QStringList{QStringLiteral("SELECT t.OWNER, t.TYPE_NAME,"),
                        QStringLiteral("t.SUPERTYPE_OWNER, t.SUPERTYPE_NAME,"),
                        QStringLiteral("DECODE(ct.COLL_TYPE, 'VARYING ARRAY', 'VARRAY', 'TABLE', "
                                       "'NESTED TABLE', ct.COLL_TYPE) AS COLL_TYPE,"),
                        QStringLiteral("CAST(ct.UPPER_BOUND AS VARCHAR2(32)) AS UPPER_BOUND,"),
                        QStringLiteral("ct.ELEM_TYPE_MOD, ct.ELEM_TYPE_OWNER, ct.ELEM_TYPE_NAME,"),
                        QStringLiteral("CAST(ct.LENGTH AS VARCHAR2(32)) AS LENGTH,"),
                        QStringLiteral("ct.PRECISION, ct.SCALE, ct.CHARACTER_SET_NAME,"),
                        QStringLiteral("st.EXTERNAL_NAME, st.USING, t.FINAL, t.INSTANTIABLE"),
                        QStringLiteral("FROM SYS.ALL_TYPES t"),
                        QStringLiteral("LEFT JOIN SYS.ALL_COLL_TYPES ct ON ct.OWNER=t.OWNER AND "
                                       "ct.TYPE_NAME=t.TYPE_NAME"),
                        QStringLiteral("LEFT JOIN SYS.ALL_SQLJ_TYPES st ON st.OWNER=t.OWNER AND "
                                       "st.TYPE_NAME=t.TYPE_NAME"),
                        where}
                .join(u'\n'));
        // When no row comes back the fields keep their cleared values and the call still returns
        // true, so callers tell a missing type by its empty Name.
        if (!query.Eof()) {
            Info.Owner = text("OWNER");
            Info.Name = text("TYPE_NAME");
            Info.TypeKind = text("COLL_TYPE");
            Info.SuperTypeOwner = text("SUPERTYPE_OWNER");
            Info.SuperTypeName = text("SUPERTYPE_NAME");
            Info.HasSuperType = !Info.SuperTypeName.isEmpty();
            Info.JavaExternalName = text("EXTERNAL_NAME");
            Info.JavaUsing = text("USING");
            // Both the external name and the interface are needed, because the generator writes
            // them together in one clause.
            Info.IsJava = !Info.JavaExternalName.isEmpty() && !Info.JavaUsing.isEmpty();
            Info.ArraySize = text("UPPER_BOUND");
            Info.DataObjectOwner = text("ELEM_TYPE_OWNER");
            Info.DataObjectName = text("ELEM_TYPE_NAME");
            Info.DataSize = text("LENGTH");
            Info.DataPrecision = text("PRECISION");
            Info.DataScale = text("SCALE");
            // An element without an owner is a built-in type, so its name moves from
            // DataObjectName to DataType. An object type also passes through here, with empty
            // values that leave DataType empty.
            if (Info.DataObjectOwner.isEmpty()) {
                QStringList numbers;
                Info.DataType = SplitTypeNumbers(Info.DataObjectName, numbers);
                Info.DataObjectName.clear();
                // National character types arrive under their ordinary names and are told apart by
                // the character set: VARCHAR2 with NCHAR_CS becomes NVARCHAR2.
                if (text("CHARACTER_SET_NAME") == QLatin1String("NCHAR_CS")) {
                    if (Info.DataType == QLatin1String("CHAR"))
                        Info.DataType = QStringLiteral("NCHAR");
                    else if (Info.DataType == QLatin1String("VARCHAR2"))
                        Info.DataType = QStringLiteral("NVARCHAR2");
                    else if (Info.DataType == QLatin1String("CLOB"))
                        Info.DataType = QStringLiteral("NCLOB");
                }
                // Numbers inside the name are used only when both columns are empty, so catalogue
                // columns take precedence. A missing second number gives an empty scale.
                if (Info.DataPrecision.isEmpty() && Info.DataScale.isEmpty() &&
                    !numbers.isEmpty()) {
                    Info.DataPrecision = numbers.value(0);
                    Info.DataScale = numbers.value(1);
                }
                // The catalogue gives a timestamp's fractional seconds as its scale; the
                // designer edits the one number of these types as the precision.
                if (HasSinglePrecision(Info.DataType) && Info.DataPrecision.isEmpty()) {
                    // A TIMESTAMP with scale 6 and no precision ends up with precision 6 and an
                    // empty scale.
                    Info.DataPrecision = Info.DataScale;
                    Info.DataScale.clear();
                }
            } else {
                Info.DataType = OracleObjectElementType;
                Info.DataObjectModifier = text("ELEM_TYPE_MOD");
            }
            Info.IsFinal = text("FINAL") == QLatin1String("YES");
            Info.IsInstantiable = text("INSTANTIABLE") == QLatin1String("YES");
        }
        // The same query object runs the source statements next, so the fields of the type row
        // must be read before this point.
        query.Close();

        // Joins the source rows with nothing between them, as ALL_SOURCE rows carry their own line
        // ends. The text lambda works here too because it looks the field up in whichever
        // statement is open.
        const auto source = [&](const QString &Kind) {
            query.OpenSQL(sourceSQL(Kind));
            QString all;
            while (!query.Eof()) {
                all += text("TEXT");
                query.Next();
            }
            query.Close();
            return all;
        };
        if (IsObject(Info)) {
            Info.Definition = source(QStringLiteral("TYPE"));
            // This must be matched before Definition is cut down to the attribute list, since the
            // clause stands ahead of the first parenthesis. Without a match AuthID stays empty.
            static const QRegularExpression authID(
                QStringLiteral("AUTHID\\s+(CURRENT_USER|DEFINER)\\s(IS|AS|UNDER)"), options);
            // The lazy first group stops at the first "(" and the greedy second one runs to the
            // last ")": "TYPE t AS OBJECT (a NUMBER(3)) NOT FINAL" gives "(a NUMBER(3))". The
            // trailing flags can be cut off because they are loaded from their own columns.
            static const QRegularExpression list(QStringLiteral("(.+?)(\\(.+\\))"), options);
            const QRegularExpressionMatch authMatch = authID.match(Info.Definition);
            if (authMatch.hasMatch())
                Info.AuthID = authMatch.captured(1).trimmed().toUpper();
            const QRegularExpressionMatch listMatch = list.match(Info.Definition);
            Info.Definition = listMatch.hasMatch() ? listMatch.captured(2).trimmed() : QString();
            Info.Definition = TrimLeadingBlankLines(Info.Definition);

            Info.Body = source(QStringLiteral("TYPE BODY"));
            // The first IS or AS surrounded by white space ends the heading, so "TYPE BODY t AS
            // MEMBER ..." leaves "MEMBER ...". The generator writes heading and AS again.
            static const QRegularExpression body(QStringLiteral("\\s(IS|AS)\\s+(.+)"), options);
            const QRegularExpressionMatch bodyMatch = body.match(Info.Body);
            Info.Body = bodyMatch.hasMatch() ? bodyMatch.captured(2).trimmed() : QString();
            Info.Body = TrimLeadingBlankLines(Info.Body);
        }
        LoadOracleObjectGrants(query, Schema, Name, Info.Privileges);
        return true;
    } catch (const std::exception &E) {
        // An error can strike after some fields are filled, so the partial result is discarded
        // before the message is shown.
        ClearOracleTypeInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

// ---- statements --------------------------------------------------------------------------------

QString OracleTypeElementText(const TOracleTypeInfo &Info)
{
    const QString &type = Info.DataType;
    // The size is checked on demand, so leftover text in DataSize does not matter for types that
    // take no size.
    const auto size = [&](bool Required) {
        return Number(Info.DataSize, UIStrings::OraTypeSizeLabel(), Required);
    };
    // Precision and scale are checked before the type is looked at, so an invalid entry throws
    // even for a type that would not write it.
    const QString precision = Number(Info.DataPrecision, UIStrings::OraTypePrecisionLabel(), false);
    const QString scale = Number(Info.DataScale, UIStrings::OraTypeScaleLabel(), false);
    if (type == OracleObjectElementType) {
        Require(!Info.DataObjectName.trimmed().isEmpty(), UIStrings::OraTypeObjectRequired());
        const QString object = QualifiedName(Info.DataObjectOwner, Info.DataObjectName);
        // Any modifier other than REF is left out of the text.
        return Info.DataObjectModifier == QLatin1String("REF") ? "REF " + object : object;
    }
    if (type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR2")) {
        RequireChoice(Info.DataUnit, {QString(), QStringLiteral("BYTE"), QStringLiteral("CHAR")},
                      UIStrings::OraTypeUnitLabel());
        // VARCHAR2 must have a size while CHAR may go without. A CHAR with no size is written
        // bare, and its unit is dropped with it.
        const QString n = size(type == QLatin1String("VARCHAR2"));
        if (n.isEmpty())
            return type;
        return type + u'(' + n + (Info.DataUnit.isEmpty() ? QString() : u' ' + Info.DataUnit) +
               u')';
    }
    if (type == QLatin1String("NCHAR") || type == QLatin1String("NVARCHAR2") ||
        type == QLatin1String("RAW"))
        return type + Parenthesized(size(type != QLatin1String("NCHAR")));
    if (type == QLatin1String("NUMBER")) {
        if (precision.isEmpty() && scale.isEmpty())
            return type;
        if (scale.isEmpty())
            return type + u'(' + precision + u')';
        // A scale without a precision needs the asterisk: scale 2 alone gives "NUMBER(*, 2)", and
        // with precision 8 it is "NUMBER(8, 2)".
        return type + u'(' + (precision.isEmpty() ? QStringLiteral("*") : precision) + ", " +
               scale + u')';
    }
    // The numbers belong inside the name, the precision after DAY and the scale after SECOND: 2
    // and 6 give "INTERVAL DAY(2) TO SECOND(6)".
    if (type == QLatin1String("INTERVAL DAY TO SECOND"))
        return "INTERVAL DAY" + Parenthesized(precision) + " TO SECOND" + Parenthesized(scale);
    if (type == QLatin1String("TIMESTAMP") || type == QLatin1String("FLOAT"))
        return type + Parenthesized(precision);
    if (type == QLatin1String("INTERVAL YEAR TO MONTH"))
        return "INTERVAL YEAR" + Parenthesized(precision) + " TO MONTH";
    if (type == QLatin1String("TIMESTAMP WITH LOCAL TIME ZONE"))
        return "TIMESTAMP" + Parenthesized(precision) + " WITH LOCAL TIME ZONE";
    if (type == QLatin1String("TIMESTAMP WITH TIME ZONE"))
        return "TIMESTAMP" + Parenthesized(precision) + " WITH TIME ZONE";
    // Another built-in type the catalogue named: written only as a plain type name.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_]*( [A-Z][A-Z0-9_]*)*$"));
    // The type is written unquoted, so an unlisted one must consist of capitalised words separated
    // by single spaces. "LONG RAW" passes; an empty or lower-case name throws.
    Require(OracleTypeElementTypes().contains(type) || plain.match(type).hasMatch(),
            UIStrings::OraTypeInvalidChoice(UIStrings::OraTypeDataTypeLabel(), type));
    return type;
}

QStringList GenerateOracleTypeSQL(const TOracleTypeInfo &New, const TOracleTypeInfo &Old)
{
    // The choices are checked before any comparison, so an invalid value throws even when nothing
    // would be written.
    RequireChoice(New.TypeKind, {QString(), QStringLiteral("OBJECT"), Varray, NestedTable},
                  UIStrings::OraTypeKindLabel());
    RequireChoice(New.AuthID,
                  {QString(), QStringLiteral("CURRENT_USER"), QStringLiteral("DEFINER")},
                  UIStrings::OraTypeAuthIDLabel());
    if (New.IsJava)
        RequireChoice(
            New.JavaUsing,
            {QStringLiteral("SQLData"), QStringLiteral("CustomDatum"), QStringLiteral("OraData")},
            UIStrings::OraTypeJavaUsingLabel());

    const QString q = QualifiedName(New.Owner, New.Name);
    QStringList result;
    // Puts the separator between statements only: adding B after A gives A, "!!", an empty line,
    // B. An empty statement must not be passed, as it would leave a separator with nothing behind
    // it.
    const auto add = [&](const QStringList &Statement) {
        if (!result.isEmpty())
            result << QStringLiteral("!!") << QString();
        result << Statement;
    };
    // Uses the names in Old, because the body to drop belongs to the type as it was loaded.
    const QString dropOldBody = "DROP TYPE BODY " + QualifiedName(Old.Owner, Old.Name);
    const bool changed = CollectionChanged(New, Old);

    if (IsObject(New)) {
        if (New.Definition.isEmpty() && New.Body.isEmpty()) {
            // An incomplete type; one that was loaded incomplete is left as it is.
            if (Old.Name.isEmpty() || !Old.Definition.isEmpty() || !Old.Body.isEmpty())
                add({"CREATE OR REPLACE TYPE " + q + u';'});
        } else {
            // The specification and the body are compared separately, so an edit to the body alone
            // does not replace the specification.
            if (New.Definition != Old.Definition || New.AuthID != Old.AuthID ||
                New.HasSuperType != Old.HasSuperType || New.SuperTypeOwner != Old.SuperTypeOwner ||
                New.SuperTypeName != Old.SuperTypeName || New.IsJava != Old.IsJava ||
                New.JavaExternalName != Old.JavaExternalName || New.JavaUsing != Old.JavaUsing ||
                New.IsFinal != Old.IsFinal || New.IsInstantiable != Old.IsInstantiable) {
                QStringList lines;
                // An existing type is altered rather than created again. The lines added below
                // follow the clause order of Oracle's syntax: rights, super type or AS OBJECT,
                // Java mapping, attribute list, flags.
                lines << (Old.Name.isEmpty() ? "CREATE OR REPLACE TYPE " + q
                                             : "ALTER TYPE " + q + " REPLACE");
                if (!New.AuthID.isEmpty())
                    lines << "AUTHID " + New.AuthID;
                if (New.HasSuperType) {
                    Require(!New.SuperTypeName.trimmed().isEmpty(),
                            UIStrings::OraTypeSuperTypeRequired());
                    lines << "UNDER " + QualifiedName(New.SuperTypeOwner, New.SuperTypeName);
                } else {
                    lines << QStringLiteral("AS OBJECT");
                }
                if (New.IsJava)
                    lines << "EXTERNAL NAME " + Literal(New.JavaExternalName) +
                                 " LANGUAGE JAVA USING " + New.JavaUsing;
                if (!New.Definition.isEmpty())
                    lines << SourceLines(New.Definition);
                // Only the negative forms are written, FINAL and INSTANTIABLE being Oracle's
                // defaults. The struct starts with both flags false, so a caller that leaves them
                // alone gets both NOT clauses.
                if (!New.IsFinal)
                    lines << QStringLiteral("NOT FINAL");
                if (!New.IsInstantiable)
                    lines << QStringLiteral("NOT INSTANTIABLE");
                CloseLastOracleLine(lines);
                add(lines);
            }
            // The body statement comes after the specification, because a body is compiled against
            // the specification it implements.
            if (New.Body.isEmpty() && !Old.Body.isEmpty()) {
                add({dropOldBody});
            } else if (!New.Body.isEmpty() && New.Body != Old.Body) {
                QStringList lines{"CREATE OR REPLACE TYPE BODY " + q, QStringLiteral("AS")};
                lines << SourceLines(New.Body);
                CloseLastOracleLine(lines);
                add(lines);
            }
        }
    } else if (changed) {
        QStringList lines{"CREATE OR REPLACE TYPE " + q,
                          CollectionPrefix(New) + OracleTypeElementText(New)};
        CloseLastOracleLine(lines);
        add(lines);
        // Old has a body here when an object type is turned into a collection, which cannot have
        // one.
        if (!Old.Body.isEmpty())
            add({dropOldBody});
    }

    // Grants are compared for both kinds and come last, since the type must exist before rights on
    // it can be given. Their statements are already separated by "!!", so they are added as one
    // block.
    const QStringList grants =
        GeneratePrivilegesSQL(New.Owner, New.Name, QString(), New.Privileges, Old.Privileges,
                              QString(), QString(), QString(), Ora, QStringLiteral("!!"));
    if (!grants.isEmpty())
        add(grants);
    return result;
}

QStringList GenerateOracleTypeCreateSQL(const TOracleTypeInfo &Info)
{
    // With a blank Old the name test chooses CREATE OR REPLACE, and a collection is written
    // because its kind differs from the empty one.
    return GenerateOracleTypeSQL(Info, TOracleTypeInfo());
}

QStringList OracleTypeRecreateDrops(const TOracleTypeInfo &New, const TOracleTypeInfo &Old)
{
    // These conditions mirror the collection branch of GenerateOracleTypeSQL, so a text is
    // returned only when that branch would replace an existing type. Changes between object types
    // give none.
    if (Old.Name.isEmpty() || !IsCollection(New) || !CollectionChanged(New, Old))
        return {};
    QStringList drops;
    if (IsCollection(Old)) {
        QString element;
        try {
            element = CollectionPrefix(Old) + OracleTypeElementText(Old);
        } catch (const std::exception &) {
            element = Old.TypeKind + u' ' + Old.DataType;
        }
        drops << UIStrings::OraTypeDropsElement(element.mid(3));
    } else {
        drops << UIStrings::OraTypeDropsObject();
    }
    // Matches the DROP TYPE BODY statement that the generator adds in the same situation.
    if (!Old.Body.isEmpty())
        drops << UIStrings::OraTypeDropsBody();
    return drops;
}
