/*
 * Loads stored procedures and declared external functions into one record type and writes the
 * scripts that create or change them. LoadFirebirdProcedureInfo clears the record, escapes the
 * name and hands one query object to the loader for the kind, which opens and closes its
 * statements in turn. The generators compare a new record with an old one, and an empty old one
 * means creation. Procedure scripts separate statements with "!!", because a body holds semicolons
 * of its own; function scripts end them with ";".
 */
#include "dbms/firebird/firebirdprocedureinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/firebird/firebirdddlhelpers.h"
#include "shell/designer/privilegessql.h"

namespace
{

// Parameters keep their own default, NOT NULL and collation from ODS 11.1 on.
constexpr int ParameterOwnAttributesVersion = 11001000;

QString Quoted(const QString &Name)
{
    return QuoteQualifiedName({Name}, DatabaseKind::Firebird);
}

// Puts no comma before the first item, so an empty List means nothing has been added yet.
QString Join(const QString &List, const QString &Item)
{
    return List.isEmpty() ? Item : List + u',' + Item;
}

bool IsCharacterType(const QString &TypeName)
{
    return TypeName == u"CHAR" || TypeName == u"VARCHAR" || TypeName == u"CSTRING";
}

// One parameter as its declaration writes it.
QString ParameterItem(const TMReadOnlyQuery &Query, const QString &DatabaseCharset)
{
    // Reads the type columns of the current row, so the query must select them under the names
    // that FieldTypeColumns lists.
    const TFirebirdFieldType field = ReadFirebirdFieldType(Query);
    const QString typeName = FirebirdTypeName(field);
    const QString source =
        FirebirdTrimName(FirebirdText(Query, QStringLiteral("RDB$FIELD_SOURCE")));
    const QString charset =
        FirebirdTrimName(FirebirdText(Query, QStringLiteral("RDB$CHARACTER_SET_NAME")));
    const QString collation =
        FirebirdTrimName(FirebirdText(Query, QStringLiteral("RDB$COLLATION_NAME")));
    QString item =
        QuoteName(FirebirdTrimName(FirebirdText(Query, QStringLiteral("RDB$PARAMETER_NAME"))),
                  DatabaseKind::Firebird) +
        u' ';
    // Only character types and text blobs (sub type 1) can take a character set or collation.
    const bool textual = IsCharacterType(typeName) || (typeName == u"BLOB" && field.SubType == 1);
    // A parameter declared with a plain type gets a domain made by the server, such as RDB$15.
    // That name means nothing in a declaration, so the type is written out instead.
    if (!source.isEmpty() && !source.startsWith(QLatin1String("RDB$"))) {
        // Declared with a domain: the domain carries the type and character set.
        if (FirebirdInt(Query, QStringLiteral("RDB$PARAMETER_MECHANISM"), 0) == 1)
            item += QStringLiteral("TYPE OF ");
        item += QuoteName(source, DatabaseKind::Firebird);
    } else {
        item += FirebirdTypeText(field, true);
        if (textual)
            item += FirebirdCharsetClause(charset, DatabaseCharset);
    }
    // The clauses follow the order of the declaration: type, NOT NULL, collation, default.
    if (FirebirdInt(Query, QStringLiteral("RDB$NULL_FLAG"), 0) == 1)
        item += QStringLiteral(" NOT NULL");
    if (textual)
        item += FirebirdCollateClause(collation, charset);
    const QString defaultSource =
        FirebirdText(Query, QStringLiteral("RDB$DEFAULT_SOURCE")).trimmed();
    // Added as stored, with no keyword put before it: the stored text has to bring its own DEFAULT
    // or "=".
    if (!defaultSource.isEmpty())
        item += u' ' + defaultSource;
    return item;
}

// Prefix includes the dot, as in "F.". The text ends with a comma, so the caller must add another
// column after it. The result columns have the same names with either prefix, which lets one type
// reader serve parameters and function arguments.
QString FieldTypeColumns(const QString &Prefix)
{
    return QStringList{Prefix + QStringLiteral("RDB$FIELD_TYPE,") + Prefix +
                           QStringLiteral("RDB$FIELD_SUB_TYPE,"),
                       Prefix + QStringLiteral("RDB$CHARACTER_LENGTH,"),
                       Prefix + QStringLiteral("RDB$FIELD_PRECISION,") + Prefix +
                           QStringLiteral("RDB$FIELD_SCALE,")}
        .join(u'\n');
}

} // namespace

void ClearFirebirdProcedureInfo(TFirebirdProcedureInfo &Info)
{
    Info = TFirebirdProcedureInfo();
}

// Name goes between the quotes as it is, so the caller must have escaped it already, as
// LoadFirebirdProcedureInfo does. The same holds for the other statements built from a name here.
QString FirebirdProcedureSQL(const QString &Name)
{
    return QStringList{QStringLiteral("SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE"),
                       QStringLiteral(",RDB$DESCRIPTION, RDB$PROCEDURE_TYPE, RDB$DEBUG_INFO"),
                       QStringLiteral("FROM RDB$PROCEDURES"),
                       QStringLiteral("WHERE RDB$PROCEDURE_NAME='") + Name + u'\''}
        .join(u'\n');
}

QString FirebirdProcedureParametersSQL(const QString &Name, int Version)
{
    // Version 11001000 stands for ODS 11.1. A database at 11000000 takes the other branch, where
    // naming the parameter's own columns would make the query fail.
    const bool own = Version >= ParameterOwnAttributesVersion;
    QStringList lines{QStringLiteral("SELECT P.RDB$PARAMETER_TYPE,P.RDB$PARAMETER_NAME,"),
                      QStringLiteral("P.RDB$FIELD_SOURCE,"), FieldTypeColumns(QStringLiteral("F.")),
                      QStringLiteral("F.RDB$SEGMENT_LENGTH,"),
                      QStringLiteral("C.RDB$CHARACTER_SET_NAME,L.RDB$COLLATION_NAME,")};
    // The parameter's own value wins and the domain's fills in: a null flag on P with 1 on F gives
    // 1. The aliases keep the column names alike in both branches, so ParameterItem needs no
    // version. The constant 0 for the mechanism means that TYPE OF is never written for older
    // databases.
    if (own)
        lines << QStringLiteral("COALESCE(P.RDB$NULL_FLAG,F.RDB$NULL_FLAG) AS RDB$NULL_FLAG,")
              << QStringLiteral("COALESCE(P.RDB$DEFAULT_SOURCE,F.RDB$DEFAULT_SOURCE) AS "
                                "RDB$DEFAULT_SOURCE,")
              << QStringLiteral("P.RDB$PARAMETER_MECHANISM");
    else
        lines << QStringLiteral("F.RDB$NULL_FLAG,F.RDB$DEFAULT_SOURCE,")
              << QStringLiteral("0 AS RDB$PARAMETER_MECHANISM");
    // The joins are outer because a numeric parameter has no character set or collation, and an
    // inner join would lose it. The order matters as well: the loader appends the rows as they
    // come, so the parameter number fixes the order of the declaration.
    lines << QStringLiteral("FROM RDB$PROCEDURE_PARAMETERS P")
          << QStringLiteral("LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=P.RDB$FIELD_SOURCE")
          << QStringLiteral("LEFT JOIN RDB$CHARACTER_SETS C ON "
                            "C.RDB$CHARACTER_SET_ID=F.RDB$CHARACTER_SET_ID")
          << (own ? QStringLiteral("LEFT JOIN RDB$COLLATIONS L ON L.RDB$CHARACTER_SET_ID = "
                                   "C.RDB$CHARACTER_SET_ID AND "
                                   "L.RDB$COLLATION_ID=COALESCE(P.RDB$COLLATION_ID,F.RDB$"
                                   "COLLATION_ID)")
                  : QStringLiteral("LEFT JOIN RDB$COLLATIONS L ON L.RDB$CHARACTER_SET_ID = "
                                   "C.RDB$CHARACTER_SET_ID AND "
                                   "L.RDB$COLLATION_ID=F.RDB$COLLATION_ID"))
          << QStringLiteral("WHERE P.RDB$PROCEDURE_NAME='") + Name + u'\''
          << QStringLiteral("ORDER BY P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER");
    return lines.join(u'\n');
}

QString FirebirdExternalFunctionSQL(const QString &Name)
{
    return QStringList{QStringLiteral("SELECT RDB$FUNCTION_NAME,RDB$MODULE_NAME,RDB$ENTRYPOINT"),
                       QStringLiteral(",RDB$DESCRIPTION"), QStringLiteral("FROM RDB$FUNCTIONS"),
                       QStringLiteral("WHERE RDB$FUNCTION_NAME='") + Name + u'\''}
        .join(u'\n');
}

QString FirebirdFunctionArgumentsSQL(const QString &Name)
{
    // The mechanism column carries two facts: its size is the way of passing and a negative sign
    // means FREE_IT. A value of -1 thus gives 'BY REFERENCE' with FREE_IT 1, and 0 gives 'BY
    // VALUE' with FREE_IT 0.
    return QStringList{
        QStringLiteral("SELECT A.RDB$FUNCTION_NAME,A.RDB$ARGUMENT_POSITION,"),
        QStringLiteral("CASE ABS(A.RDB$MECHANISM)"), QStringLiteral("  WHEN 0 THEN 'BY VALUE'"),
        QStringLiteral("  WHEN 1 THEN 'BY REFERENCE'"), QStringLiteral("  ELSE 'BY DESCRIPTOR'"),
        QStringLiteral("END AS RETURN_MECHANISM,"), FieldTypeColumns(QStringLiteral("A.")),
        // Arguments have no segment size; the type reader asks for one.
        QStringLiteral("CAST(NULL AS INTEGER) AS RDB$SEGMENT_LENGTH,"), QStringLiteral("CASE"),
        QStringLiteral("  WHEN A.RDB$MECHANISM < 0 THEN 1"), QStringLiteral("  ELSE 0"),
        QStringLiteral("END AS FREE_IT,"), QStringLiteral("C.RDB$CHARACTER_SET_NAME"),
        QStringLiteral("FROM RDB$FUNCTION_ARGUMENTS A"),
        QStringLiteral("LEFT JOIN RDB$CHARACTER_SETS C ON "
                       "C.RDB$CHARACTER_SET_ID=A.RDB$CHARACTER_SET_ID"),
        QStringLiteral("WHERE A.RDB$FUNCTION_NAME='") + Name + u'\'',
        // The declaration lists the arguments in their order.
        QStringLiteral("ORDER BY A.RDB$ARGUMENT_POSITION")}
        .join(u'\n');
}

// Name must be escaped. The four statements share Query, so each is closed before the next opens.
// When no procedure has the name, Info.Name stays empty and the other statements still run; errors
// pass to the caller.
void LoadFirebirdStoredProcedureInfo(TMReadOnlyQuery &Query, const QString &Name,
                                     TFirebirdProcedureInfo &Info)
{
    Query.OpenSQL(FirebirdProcedureSQL(Name));
    if (!Query.Eof()) {
        Info.Name = FirebirdTrimName(FirebirdText(Query, QStringLiteral("RDB$PROCEDURE_NAME")));
        // As stored: a copy gives the same text, and its errors name the same lines.
        Info.Source = FirebirdText(Query, QStringLiteral("RDB$PROCEDURE_SOURCE"));
        // Needs Info.Source, so it comes after the source is read. The generator uses this line to
        // put the body back where it was.
        Info.SourceLine = FirebirdBodyLine(
            Query.FieldByName(QStringLiteral("RDB$DEBUG_INFO"))->AsBytes(), Info.Source);
        Info.Comment =
            TrimLeadingBlankLines(FirebirdText(Query, QStringLiteral("RDB$DESCRIPTION")));
        // Type 1 is a procedure that is selected from; a null type counts as not selectable.
        Info.Selectable = FirebirdInt(Query, QStringLiteral("RDB$PROCEDURE_TYPE"), 0) == 1;
    }
    Query.Close();

    Query.OpenSQL(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE"));
    QString databaseCharset =
        Query.Eof()
            ? QString()
            : FirebirdTrimName(FirebirdText(Query, QStringLiteral("RDB$CHARACTER_SET_NAME")));
    // NONE stands in when the database names no default, so that the parameters' character sets
    // have something to be compared with.
    if (databaseCharset.isEmpty())
        databaseCharset = QStringLiteral("NONE");
    Query.Close();

    Query.OpenSQL(FirebirdProcedureParametersSQL(Name, Query.Connection()->ServerVersionNumber()));
    for (; !Query.Eof(); Query.Next()) {
        const QString item = ParameterItem(Query, databaseCharset);
        // Type 0 is an input, the rest are outputs. Rows A and B of type 0 and C of type 1 give
        // the declarations of A and B, joined by a comma, in Parameters and that of C in Returns.
        if (FirebirdInt(Query, QStringLiteral("RDB$PARAMETER_TYPE"), 0) == 0)
            Info.Parameters = Join(Info.Parameters, item);
        else
            Info.Returns = Join(Info.Returns, item);
    }
    Query.Close();

    // X is the catalogue's code for the EXECUTE privilege, the only one read for a procedure.
    Query.OpenSQL(FirebirdGranteesSQL(Name, {{QStringLiteral("X"), QStringLiteral("EXECUTE")}}));
    ReadFirebirdGrantees(Query, Info.Privileges);
    Query.Close();
}

// Takes an escaped name and lets errors through, like the procedure loader. The record's source,
// privileges and Selectable stay at their cleared values.
void LoadFirebirdExternalFunctionInfo(TMReadOnlyQuery &Query, const QString &Name,
                                      TFirebirdProcedureInfo &Info)
{
    Query.OpenSQL(FirebirdExternalFunctionSQL(Name));
    if (!Query.Eof()) {
        Info.Name = FirebirdTrimName(FirebirdText(Query, QStringLiteral("RDB$FUNCTION_NAME")));
        Info.LibraryName = FirebirdTrimName(FirebirdText(Query, QStringLiteral("RDB$MODULE_NAME")));
        Info.EntryPoint = FirebirdTrimName(FirebirdText(Query, QStringLiteral("RDB$ENTRYPOINT")));
        Info.Comment =
            TrimLeadingBlankLines(FirebirdText(Query, QStringLiteral("RDB$DESCRIPTION")));
    }
    Query.Close();

    Query.OpenSQL(FirebirdFunctionArgumentsSQL(Name));
    for (; !Query.Eof(); Query.Next()) {
        const QString type = FirebirdTypeText(ReadFirebirdFieldType(Query), false);
        // Position 0 is taken as the return value, which alone sets the mechanism and FREE_IT. The
        // other positions join the parameter list as bare types, since a declared function's
        // arguments have no names: positions 0, 1 and 2 give one return type and two parameters.
        if (FirebirdInt(Query, QStringLiteral("RDB$ARGUMENT_POSITION"), 0) != 0) {
            Info.Parameters = Info.Parameters.isEmpty() ? type : Info.Parameters + u',' + type;
        } else {
            Info.Returns = type;
            Info.ReturnMechanism =
                FirebirdTrimName(FirebirdText(Query, QStringLiteral("RETURN_MECHANISM")));
            Info.FreeIt = FirebirdInt(Query, QStringLiteral("FREE_IT"), 0) == 1;
        }
    }
    Query.Close();
}

bool LoadFirebirdProcedureInfo(TMConnection *Connection, const QString &Name,
                               TFirebirdProcedureInfo &Info, bool IsFunction)
{
    // Cleared before the connection is tested, so the record is empty after each kind of failure.
    ClearFirebirdProcedureInfo(Info);
    if (!Connection)
        return false;
    try {
        // Escaped once here for all the statements of the loaders; escaping again further down
        // would double the quotes twice.
        const QString name = EscapeSQLString(Name, Connection->DatabaseKind());
        TMReadOnlyQuery query(Connection);
        if (IsFunction)
            LoadFirebirdExternalFunctionInfo(query, name, Info);
        else
            LoadFirebirdStoredProcedureInfo(query, name, Info);
        return true;
    } catch (const std::exception &E) {
        // The loaders fill the record field by field, so an error in a later statement would
        // otherwise leave a name and source without parameters or grants.
        ClearFirebirdProcedureInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

// Gives the lines of a script in the order drop, definition, comment, privileges. Equal records
// give an empty list, and a change of comment or grants alone leaves the definition untouched.
QStringList GenerateFirebirdStoredProcedureSQL(const TFirebirdProcedureInfo &New,
                                               const TFirebirdProcedureInfo &Old)
{
    QStringList list;
    const QString q = Quoted(New.Name);
    const bool renamed = !Old.Name.isEmpty() && New.Name != Old.Name;
    // False without an old name, so a new procedure always counts as changed, even with an empty
    // source.
    const bool sameBody = !Old.Name.isEmpty() && FirebirdSameBody(New.Source, Old.Source);
    const bool changed =
        renamed || New.Parameters != Old.Parameters || New.Returns != Old.Returns || !sameBody;
    if (changed) {
        // ALTER keeps the procedure's grants and dependents; a failed one changes nothing.
        QString verb = QStringLiteral("CREATE PROCEDURE ");
        // Procedures have no rename statement, so the old one is dropped and the new one created.
        // The separator makes the drop a statement of its own.
        if (renamed)
            list << QStringLiteral("DROP PROCEDURE ") + Quoted(Old.Name) << QStringLiteral("!!");
        else if (!Old.Name.isEmpty())
            verb = QStringLiteral("ALTER PROCEDURE ");
        QString head = verb + q;
        if (!New.Parameters.isEmpty())
            head += QStringLiteral(" (") + New.Parameters + u')';
        // The header takes two lines, or three with RETURNS. The steps below compare that count
        // with the line the body has to start on.
        QStringList header{head};
        if (!New.Returns.isEmpty())
            header << QStringLiteral("RETURNS (") + New.Returns + u')';
        header << QStringLiteral("AS");
        // The body starts on the line it started on when it was made, so that errors name
        // the same lines.
        QStringList body = FirebirdLines(sameBody ? Old.Source : New.Source);
        const int line = New.SourceLine;
        if (line > 0 && line <= header.size())
            header = QStringList{header.join(u' ')};
        if (line == 1) {
            body.first() = header.first() + u' ' + body.first();
        } else {
            list << header;
            for (int i = header.size() + 1; i < line; ++i)
                list << QString();
        }
        list << body << QStringLiteral("!!") << QString();
    }
    // A recreated procedure has lost its comment, so after a change it is written again even when
    // its text is the same. An emptied comment differs from the old one and is written as ''.
    if ((changed && !New.Comment.isEmpty()) || New.Comment != Old.Comment)
        list << QStringLiteral("COMMENT ON PROCEDURE ") + q + QStringLiteral(" IS '") +
                    EscapeSQLString(New.Comment, DatabaseKind::Firebird) + u'\'';
    // A renamed procedure is new: its grants all go to it.
    const QStringList privileges = GeneratePrivilegesSQL(
        QString(), New.Name, QString(), New.Privileges,
        renamed ? TUsersPrivilegesInfo() : Old.Privileges,
        QStringLiteral("GRANT %privs ON PROCEDURE %objname TO %user"),
        QStringLiteral("GRANT %privs ON PROCEDURE %objname TO %user WITH GRANT OPTION"),
        QStringLiteral("REVOKE %privs ON PROCEDURE %objname FROM %user"), DatabaseKind::Firebird,
        QStringLiteral("!!"));
    if (!privileges.isEmpty()) {
        // The body's separator may already stand before them.
        QString last;
        // Looks back past empty lines for the last one with text. After a definition that is "!!",
        // so no second separator is added; after a COMMENT line one is needed. An empty list
        // leaves last empty, and the script starts with the grants.
        for (qsizetype i = list.size() - 1; i >= 0 && last.isEmpty(); --i)
            last = list.at(i).trimmed();
        if (!last.isEmpty() && last != u"!!")
            list << QStringLiteral("!!") << QString();
        list << privileges;
    }
    return list;
}

// There is no ALTER here: a change of any part of the declaration drops the function and declares
// it again. A difference in the comment alone gives just the COMMENT statement.
QStringList GenerateFirebirdExternalFunctionSQL(const TFirebirdProcedureInfo &New,
                                                const TFirebirdProcedureInfo &Old)
{
    QStringList list;
    const QString q = Quoted(New.Name);
    const bool changed = New.Name != Old.Name || New.Parameters != Old.Parameters ||
                         New.Returns != Old.Returns || New.LibraryName != Old.LibraryName ||
                         New.EntryPoint != Old.EntryPoint ||
                         New.ReturnMechanism != Old.ReturnMechanism || New.FreeIt != Old.FreeIt;
    if (changed) {
        // A new function has nothing to drop. The old name is used because the new one may differ.
        if (!Old.Name.isEmpty())
            list << QStringLiteral("DROP EXTERNAL FUNCTION ") + Quoted(Old.Name) + u';';
        list << QStringLiteral("DECLARE EXTERNAL FUNCTION ") + q;
        if (!New.Parameters.isEmpty())
            list << New.Parameters;
        if (!New.Returns.isEmpty()) {
            QString returns = QStringLiteral("RETURNS ") + New.Returns;
            // By reference is the default and has no keyword of its own.
            if (!New.ReturnMechanism.isEmpty() && New.ReturnMechanism != u"BY REFERENCE")
                returns += u' ' + New.ReturnMechanism;
            // Follows the mechanism, as in RETURNS CSTRING(80) FREE_IT, where the default
            // mechanism is left out.
            if (New.FreeIt)
                returns += QStringLiteral(" FREE_IT");
            list << returns;
        }
        list << QStringLiteral("ENTRY_POINT '") +
                    EscapeSQLString(New.EntryPoint, DatabaseKind::Firebird) +
                    QStringLiteral("' MODULE_NAME '") +
                    EscapeSQLString(New.LibraryName, DatabaseKind::Firebird) + QStringLiteral("';")
             << QString();
    }
    // The drop took the comment with it, so it is written again after each new declaration that
    // has one.
    if ((changed && !New.Comment.isEmpty()) || New.Comment != Old.Comment)
        list << QStringLiteral("COMMENT ON EXTERNAL FUNCTION ") + q + QStringLiteral(" IS '") +
                    EscapeSQLString(New.Comment, DatabaseKind::Firebird) + QStringLiteral("';");
    return list;
}

QStringList GenerateFirebirdProcedureSQL(const TFirebirdProcedureInfo &New,
                                         const TFirebirdProcedureInfo &Old, bool IsFunction)
{
    // IsFunction must be the same as at loading, since each kind fills and compares different
    // fields of the record.
    return IsFunction ? GenerateFirebirdExternalFunctionSQL(New, Old)
                      : GenerateFirebirdStoredProcedureSQL(New, Old);
}

QStringList GenerateFirebirdProcedureCreateSQL(const TFirebirdProcedureInfo &Info, bool IsFunction)
{
    return GenerateFirebirdProcedureSQL(Info, TFirebirdProcedureInfo(), IsFunction);
}

// Arguments is put in as given, already separated by commas. Without any the brackets are left out
// too.
QString FirebirdRoutineCallSQL(const TFirebirdProcedureInfo &Info, const QString &Arguments,
                               bool IsFunction)
{
    QString name = Quoted(Info.Name);
    if (!Arguments.isEmpty())
        name += u'(' + Arguments + u')';
    // A function is called inside a SELECT, which needs a table; RDB$DATABASE has exactly one row,
    // so the function gives one result.
    if (IsFunction)
        return QStringLiteral("SELECT ") + name + QStringLiteral(" FROM RDB$DATABASE");
    // EXECUTE PROCEDURE returns only the first row of a procedure that suspends.
    if (Info.Selectable)
        return QStringLiteral("SELECT * FROM ") + name;
    return QStringLiteral("EXECUTE PROCEDURE ") + name;
}
