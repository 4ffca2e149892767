/*
 * Reads a PL/SQL package from the catalogue, splits its stored source into the parts an editor
 * shows, and joins those parts again into CREATE statements. ParseOraclePackageSource cuts off
 * everything up to AS or IS and keeps the AUTHID value apart; AddUnit puts a fresh header in front
 * of the remaining text. Specification and body are compared and written separately, followed by
 * the grants. The package's routines are read by a query of their own, which does not use the
 * source text.
 */
#include "dbms/oracle/oraclepackageinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oracleplsqltext.h"
#include "dbms/oracle/oracleprocedureinfo.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;
const QString Delimiter = QStringLiteral("!!");

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

// Returns an empty string when the unit does not exist, which is how a package without a body is
// recognised. The query is closed again so that the caller can reuse it for the next unit.
QString ReadSource(TMReadOnlyQuery &Query, const QString &Schema, const QString &Name,
                   const QString &Type)
{
    Query.OpenSQL(QStringList{QStringLiteral("SELECT TEXT FROM SYS.ALL_SOURCE"),
                              "WHERE OWNER=" + Literal(Schema) + " AND NAME=" + Literal(Name),
                              "AND TYPE='" + Type + u'\'', QStringLiteral("ORDER BY LINE ASC")}
                      .join(u'\n'));
    QString source;
    while (!Query.Eof()) {
        // Rows are joined without a separator because ALL_SOURCE keeps the line break at the end
        // of each TEXT. The order by LINE is therefore essential.
        source += Query.FieldByName(QStringLiteral("TEXT"))->AsString();
        Query.Next();
    }
    Query.Close();
    return TrimLeadingBlankLines(source);
}

// Keywords follow the letter case of Text; the quoted Name keeps its own.
void AddUnit(QStringList &Lines, const QString &Header, const QString &Name, const QString &AuthID,
             const QString &Text)
{
    const bool lower = UsesLowerCaseKeywords(Text);
    const auto keyword = [lower](const QString &Value) { return lower ? Value.toLower() : Value; };
    QStringList unit{keyword(Header) + Name};
    // AUTHID belongs to the specification; for a body the caller passes an empty value and the
    // line is left out.
    if (!AuthID.isEmpty())
        unit << keyword(QStringLiteral("AUTHID ") + AuthID);
    // Text starts behind the original keyword, so one has to be supplied. AS is written even where
    // the source had IS.
    unit << keyword(QStringLiteral("AS"));
    unit << ToLFLineBreaks(Text).split(u'\n');
    EndOraclePlsqlStatement(unit);
    AppendOraclePlsqlStatements(Lines, unit);
}

} // namespace

void ClearOraclePackageInfo(TOraclePackageInfo &Info)
{
    Info = TOraclePackageInfo();
}

TOraclePackageSource ParseOraclePackageSource(const QString &Source)
{
    TOraclePackageSource result;
    // Starts with the whole source, so that a text without the expected header is returned uncut
    // instead of lost.
    result.Text = Source;
    const QVector<TOraclePlsqlWord> words = OraclePlsqlWords(Source);
    int i = 0;
    // Depth 0 restricts the search to words at the outermost level.
    while (i < words.size() && !(words[i].Depth == 0 && words[i].Upper == u"PACKAGE"))
        ++i;
    if (i >= words.size())
        return result;
    qsizetype from = words[i].End;
    ++i;
    // For PACKAGE BODY the name starts one word later.
    if (i < words.size() && words[i].Upper == u"BODY") {
        from = words[i].End;
        ++i;
    }
    // The name is skipped by its position in the text, so that a word inside it is not taken for a
    // keyword such as IS or AS.
    const qsizetype after = SkipOracleName(Source, from);
    for (int k = i; k < words.size(); ++k) {
        const TOraclePlsqlWord &w = words[k];
        if (w.Start < after || w.Depth != 0)
            continue;
        // AUTHID counts only together with one of its two values. "PACKAGE P AUTHID DEFINER IS"
        // gives AuthID DEFINER and Keyword IS.
        if (w.Upper == u"AUTHID" && k + 1 < words.size() &&
            (words[k + 1].Upper == u"CURRENT_USER" || words[k + 1].Upper == u"DEFINER")) {
            result.AuthID = words[k + 1].Upper;
            continue;
        }
        // The first of these words ends the header, and later ones are part of the text. WRAPPED
        // is kept as Keyword so that the loader can mark the unit as not editable in plain form.
        if (w.Upper == u"AS" || w.Upper == u"IS" || w.Upper == u"WRAPPED") {
            result.Keyword = w.Upper;
            result.Text = Source.mid(OracleBodyStart(Source, w.End));
            return result;
        }
    }
    return result;
}

QString OraclePackageBodyFromEditor(const QString &Text)
{
    // Only the copy used for the comparison below loses its blanks; the returned body keeps its
    // layout apart from leading blank lines.
    const QString body = TrimLeadingBlankLines(Text);
    QString packed;
    for (const QChar c : body)
        if (c != u' ' && c != u'\r' && c != u'\n')
            packed += c;
    if (packed.toUpper() == QStringLiteral("/*ENTERPACKAGEIMPLEMENTHERE*/END;"))
        return QString();
    return body;
}

bool LoadOraclePackageInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                           TOraclePackageInfo &Info)
{
    // Without a connection Info keeps what it held, because the clearing comes after this test.
    if (!Connection)
        return false;
    ClearOraclePackageInfo(Info);
    // Taken from the arguments, not from a row, so both are set even when no source is found.
    Info.Owner = Schema;
    Info.Name = Name;
    try {
        TMReadOnlyQuery query(Connection);
        const TOraclePackageSource spec =
            ParseOraclePackageSource(ReadSource(query, Schema, Name, QStringLiteral("PACKAGE")));
        Info.AuthID = spec.AuthID;
        Info.SpecificationWrapped = spec.Keyword == u"WRAPPED";
        Info.Specification = spec.Text;
        const TOraclePackageSource body = ParseOraclePackageSource(
            ReadSource(query, Schema, Name, QStringLiteral("PACKAGE BODY")));
        Info.BodyWrapped = body.Keyword == u"WRAPPED";
        Info.Body = body.Text;
        LoadOracleObjectGrants(query, Schema, Name, Info.Privileges);
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateOraclePackageSQL(const TOraclePackageInfo &New, const TOraclePackageInfo &Old)
{
    QStringList result;
    // One wrapped half blocks the source statements for both halves, and so does an empty
    // specification.
    if (!New.SpecificationWrapped && !New.BodyWrapped && !New.Specification.isEmpty()) {
        const QString name = QuoteQualifiedName({New.Owner, New.Name}, Ora);
        // AUTHID is part of the specification's header, so changing it alone rewrites the
        // specification. A change in the body alone leaves the specification out of the script.
        if (New.Specification != Old.Specification || New.AuthID != Old.AuthID)
            AddUnit(result, QStringLiteral("CREATE OR REPLACE PACKAGE "), name, New.AuthID,
                    New.Specification);
        // An emptied body is dropped rather than replaced, under the name the package had in Old.
        if (New.Body.isEmpty() && !Old.Body.isEmpty())
            AppendOraclePlsqlStatements(result, {QStringLiteral("DROP PACKAGE BODY ") +
                                                 QuoteQualifiedName({Old.Owner, Old.Name}, Ora)});
        else if (!New.Body.isEmpty() && New.Body != Old.Body)
            AddUnit(result, QStringLiteral("CREATE OR REPLACE PACKAGE BODY "), name, QString(),
                    New.Body);
    }
    // Grants are written also for a wrapped package.
    AppendOraclePlsqlStatements(result, GenerateOracleRoutineGrantsSQL(
                                            New.Owner, New.Name, New.Privileges, Old.Privileges));
    return result;
}

QStringList GenerateOraclePackageCreateSQL(const TOraclePackageInfo &Info)
{
    // Against an empty Old, each part that has text counts as changed.
    return GenerateOraclePackageSQL(Info, TOraclePackageInfo());
}

TPKProcedureInfos LoadOraclePackageRoutines(TMConnection *Connection, const QString &Schema,
                                            const QString &Name)
{
    TPKProcedureInfos routines;
    if (!Connection)
        return routines;
    try {
        TMReadOnlyQuery query(Connection);
        // Sorting by subprogram keeps the rows of one routine together, and sorting by position
        // puts a function's return value, position 0, before its arguments. PLS_TYPE is preferred
        // to DATA_TYPE where it is filled.
        query.OpenSQL(QStringList{
            QStringLiteral("SELECT A.OBJECT_NAME, A.SUBPROGRAM_ID, A.POSITION,"),
            QStringLiteral("CASE A.IN_OUT"), QStringLiteral("  WHEN 'IN/OUT' THEN 'IN OUT'"),
            QStringLiteral("  ELSE A.IN_OUT"), QStringLiteral("END AS IN_OUT, A.ARGUMENT_NAME,"),
            QStringLiteral("DECODE(A.PLS_TYPE, NULL, A.DATA_TYPE, "
                           "A.PLS_TYPE) AS ARGUMENT_TYPE,"),
            QStringLiteral("A.DEFAULT_VALUE"), QStringLiteral("FROM SYS.ALL_ARGUMENTS A"),
            "WHERE A.OWNER=" + Literal(Schema), "AND A.PACKAGE_NAME=" + Literal(Name),
            // The attributes of a record argument are no arguments.
            QStringLiteral("AND A.DATA_LEVEL=0"),
            QStringLiteral("ORDER BY A.SUBPROGRAM_ID ASC, A.POSITION ASC")}
                          .join(u'\n'));
        const auto text = [&](const char *Field) {
            return query.FieldByName(QString::fromLatin1(Field))->AsString();
        };
        // Overloads share a name: a routine is one subprogram.
        QString previous;
        // Makes the first row start a routine even if its id equals the still empty previous, so
        // that last() below has an element.
        bool first = true;
        while (!query.Eof()) {
            const QString subprogram = text("SUBPROGRAM_ID");
            if (first || subprogram != previous)
                routines.append({text("OBJECT_NAME"), QString(), QString()});
            first = false;
            previous = subprogram;
            TProcedureParameter &last = routines.last();
            // Position 0 is the return value. Text that is not a number also converts to 0.
            if (text("POSITION").trimmed().toInt() != 0) {
                // A row without an argument name adds no text, so such a routine keeps an empty
                // parameter list. A named one reads like "P_ID IN NUMBER".
                const QString argument =
                    query.FieldByName(QStringLiteral("ARGUMENT_NAME"))->IsNull()
                        ? QString()
                        : text("ARGUMENT_NAME") + u' ' + text("IN_OUT") + u' ' +
                              text("ARGUMENT_TYPE");
                if (!last.Parameters.isEmpty())
                    last.Parameters += u',';
                last.Parameters += argument;
            } else {
                last.ReturnType = text("ARGUMENT_TYPE");
            }
            query.Next();
        }
        query.Close();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    // After an error this still holds the routines read up to that point.
    return routines;
}
