/*
 * Loads an Oracle operator with its bindings and comment, and writes the statements that create it
 * or bring it to a new state. Loading folds the catalogue's one row per argument into one entry
 * per binding. Generating first drops blank rows and rejects incomplete ones, then compares
 * bindings by the text BindingText builds. That text also goes into the SQL, so whatever it leaves
 * out cannot count as a difference. Type names pass through OracleBindingTypeText on their way
 * into a statement, which throws for what it does not recognise.
 */
#include "dbms/oracle/oracleoperatorinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

// Each type is checked and rewritten separately, so one bad type makes the whole list throw. The
// blank test is needed because split() would return a single empty part for an empty list, and
// that part would be refused as a type.
QString ArgumentTypesText(const QString &Types)
{
    if (Types.trimmed().isEmpty())
        return QString();
    QStringList parts;
    for (const QString &type : Types.split(u','))
        parts << OracleBindingTypeText(type);
    return parts.join(u',');
}

// A row with nothing in it is no binding; one with types but no function cannot be saved.
bool IsEmptyBinding(const TOracleBindingInfo &Binding)
{
    return Binding.FunctionName.isEmpty() && Binding.FunctionSchema.isEmpty() &&
           Binding.ArgumentTypes.isEmpty() && Binding.ReturnType.isEmpty();
}

// Returns the bindings worth saving in their original order.
TOracleBindingsInfo CheckedBindings(const TOracleBindingsInfo &Bindings)
{
    TOracleBindingsInfo result;
    for (int i = 0; i < Bindings.size(); ++i) {
        if (IsEmptyBinding(Bindings[i]))
            continue;
        // The number in the message counts from 1 and includes skipped blank rows, so it matches
        // the position in the list passed in.
        if (Bindings[i].FunctionName.isEmpty())
            throw Exception(UIStrings::OraOperatorFunctionRequired(i + 1));
        result << Bindings[i];
    }
    return result;
}

} // namespace

void ClearOracleOperatorInfo(TOracleOperatorInfo &Info)
{
    Info = TOracleOperatorInfo();
}

bool LoadOracleOperatorInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                            TOracleOperatorInfo &Info)
{
    ClearOracleOperatorInfo(Info);
    if (!Connection)
        return false;
    // Shared by both queries, so each of them has to join ALL_OPERATORS under the alias o.
    const QString where =
        "WHERE o.OWNER=" + Literal(Schema) + " AND o.OPERATOR_NAME=" + Literal(Name);
    try {
        TMReadOnlyQuery query(Connection);
        const auto text = [&](const char *Field) {
            return query.FieldByName(QString::fromLatin1(Field))->AsString();
        };
        // The outer join still finds an operator that has no comment row.
        query.OpenSQL(QStringList{QStringLiteral("SELECT o.OWNER, o.OPERATOR_NAME, d.COMMENTS"),
                                  QStringLiteral("FROM SYS.ALL_OPERATORS o"),
                                  QStringLiteral("LEFT JOIN SYS.ALL_OPERATOR_COMMENTS d ON "
                                                 "d.OWNER=o.OWNER AND "
                                                 "d.OPERATOR_NAME=o.OPERATOR_NAME"),
                                  where}
                          .join(u'\n'));
        if (!query.Eof()) {
            Info.Owner = text("OWNER");
            Info.Name = text("OPERATOR_NAME");
            Info.Comment = TrimLeadingBlankLines(text("COMMENTS"));
        }
        query.Close();

        // The loop below depends on this order: the rows of one binding stand together, with
        // argument 1 first. The outer join to the arguments keeps a binding that takes none.
        query.OpenSQL(QStringList{
            QStringLiteral("SELECT b.BINDING#,"), QStringLiteral("CASE"),
            QStringLiteral("  WHEN b.RETURN_SCHEMA IS NULL THEN b.RETURN_TYPE"),
            QStringLiteral("  ELSE b.RETURN_SCHEMA || '.' || b.RETURN_TYPE"),
            QStringLiteral("END AS RETURN_TYPE,"), QStringLiteral("b.FUNCTION_NAME,"),
            QStringLiteral("b.IMPLEMENTATION_TYPE_SCHEMA, b.IMPLEMENTATION_TYPE,"),
            QStringLiteral("b.PROPERTY,"), QStringLiteral("a.POSITION, a.ARGUMENT_TYPE"),
            QStringLiteral("FROM SYS.ALL_OPBINDINGS b"),
            QStringLiteral("LEFT JOIN SYS.ALL_OPERATORS o ON o.OWNER=b.OWNER AND "
                           "o.OPERATOR_NAME=b.OPERATOR_NAME"),
            QStringLiteral("LEFT JOIN SYS.ALL_OPARGUMENTS a ON a.OWNER=b.OWNER AND "
                           "a.OPERATOR_NAME=b.OPERATOR_NAME AND a.BINDING#=b.BINDING#"),
            where, QStringLiteral("ORDER BY b.BINDING# ASC, a.POSITION ASC")}
                          .join(u'\n'));
        const QString quotedDot = QStringLiteral("\".\"");
        while (!query.Eof()) {
            // A binding without parameters has one row without a position.
            const QString position = text("POSITION");
            // Position 1 or no position starts a new binding. The test for an empty list makes
            // sure that last() in the other branch has an element.
            if (position == QLatin1String("1") || position.isEmpty() || Info.Bindings.isEmpty()) {
                TOracleBindingInfo binding;
                binding.FunctionName = text("FUNCTION_NAME");
                const qsizetype dot = binding.FunctionName.indexOf(quotedDot);
                // For "HR"."F" the separator is found at 3: left(3) without its first quote gives
                // HR, and mid(5) leaves "F" still in quotes, which the next step removes. A name
                // without the separator keeps an empty schema.
                if (dot >= 0) {
                    binding.FunctionSchema = binding.FunctionName.left(dot).mid(1);
                    binding.FunctionName = binding.FunctionName.mid(dot + 2);
                }
                // The size test keeps a lone quote from being taken as an opening and a closing
                // one.
                if (binding.FunctionName.size() > 1 && binding.FunctionName.startsWith(u'"') &&
                    binding.FunctionName.endsWith(u'"'))
                    binding.FunctionName =
                        binding.FunctionName.mid(1, binding.FunctionName.size() - 2);
                binding.ReturnType = text("RETURN_TYPE");
                binding.ArgumentTypes = text("ARGUMENT_TYPE");
                Info.Bindings << binding;
            } else {
                // Adds the type of a later argument: NUMBER followed by VARCHAR2 becomes
                // "NUMBER,VARCHAR2", the form ArgumentTypesText splits again.
                Info.Bindings.last().ArgumentTypes += u',' + text("ARGUMENT_TYPE");
            }
            query.Next();
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // Bindings are appended row by row, so a failure halfway would otherwise leave a partly
        // filled operator.
        ClearOracleOperatorInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

QString OracleBindingTypeText(const QString &Type)
{
    // Words separated by single blanks, each starting with a letter: "LONG RAW" passes as it
    // stands, while "NUMBER(10)" does not and ends in the exception below.
    static const QRegularExpression builtIn(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*( [A-Za-z][A-Za-z0-9_$#]*)*$"));
    const QString type = Type.trimmed();
    if (builtIn.match(type).hasMatch())
        return type;
    const qsizetype dot = type.indexOf(u'.');
    // Exactly one dot with text on both sides: "SCOTT.T" passes, ".T" and "A.B.C" do not.
    if (dot > 0 && dot < type.size() - 1 && type.indexOf(u'.', dot + 1) < 0) {
        const QString schema = type.left(dot);
        const QString name = type.mid(dot + 1);
        // The parts have to come without quotes, because quoting is added here.
        if (!schema.contains(u'"') && !name.contains(u'"'))
            return QuoteQualifiedName({schema, name}, Ora);
    }
    throw Exception(UIStrings::OraOperatorInvalidType(type));
}

QString BindingText(const TOracleBindingInfo &Binding)
{
    if (Binding.FunctionName.isEmpty())
        return QString();
    return u'(' + ArgumentTypesText(Binding.ArgumentTypes) + ") RETURN " +
           OracleBindingTypeText(Binding.ReturnType) + " USING " +
           QuoteQualifiedName({Binding.FunctionSchema, Binding.FunctionName}, Ora);
}

bool ContainsBinding(const TOracleBindingInfo &Binding, const TOracleBindingsInfo &Bindings)
{
    // Comparing text means that the same types with another function make a different binding. It
    // also means that a bad type in either argument throws from here.
    const QString text = BindingText(Binding);
    for (const TOracleBindingInfo &other : Bindings)
        if (BindingText(other) == text)
            return true;
    return false;
}

QStringList GenerateOracleOperatorSQL(const TOracleOperatorInfo &New,
                                      const TOracleOperatorInfo &Old)
{
    const QString q = QuoteQualifiedName({New.Owner, New.Name}, Ora);
    // Checked before a statement is built, so a binding without its function stops the whole
    // script.
    const TOracleBindingsInfo bindings = CheckedBindings(New.Bindings);
    const QString comment = "COMMENT ON OPERATOR " + q + " IS " + Literal(New.Comment) + u';';
    QStringList result;
    if (!Old.Name.isEmpty()) {
        const QString alter = "ALTER OPERATOR " + q + u' ';
        // Drops come before adds. When only the function of a binding changes, its parameter types
        // stay the same, and the old binding must go before those types can be bound again. DROP
        // BINDING names the binding by its types alone.
        for (const TOracleBindingInfo &old : Old.Bindings)
            if (!ContainsBinding(old, bindings))
                result << alter + "DROP BINDING (" + ArgumentTypesText(old.ArgumentTypes) +
                              ") FORCE;";
        for (const TOracleBindingInfo &binding : bindings)
            if (!ContainsBinding(binding, Old.Bindings))
                result << alter + "ADD BINDING " + BindingText(binding) + u';';
        // An emptied comment is a difference too and is written, whereas a new operator gets the
        // statement only when it has a comment.
        if (New.Comment != Old.Comment)
            result << comment;
        return result;
    }
    // An operator cannot be created without a binding, so a comment alone produces nothing either.
    if (bindings.isEmpty())
        return {};
    result << "CREATE OR REPLACE OPERATOR " + q + " BINDING";
    for (int i = 0; i < bindings.size(); ++i)
        result << BindingText(bindings[i]) +
                      (i + 1 < bindings.size() ? QStringLiteral(",") : QString());
    // The CREATE is closed before the comment is added, as that statement already carries its own
    // ";".
    CloseLastOracleLine(result);
    if (!New.Comment.isEmpty())
        result << comment;
    return result;
}

QStringList GenerateOracleOperatorCreateSQL(const TOracleOperatorInfo &Info)
{
    return GenerateOracleOperatorSQL(Info, TOracleOperatorInfo());
}
