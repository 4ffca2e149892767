/*
 * Reads a routine from the catalogue into a record and writes the statements that turn one such
 * record into another. Loading takes the flags from ALL_PROCEDURES, joins the lines of ALL_SOURCE,
 * splits that text at its header and then reads the grants. Generating goes the other way: the
 * header is built again from the fields, the body is put under it, and the grant differences
 * follow as further statements. Creating a routine is the same comparison made against an empty
 * record.
 */
#include "dbms/oracle/oracleprocedureinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oracleplsqltext.h"
#include "platform/dataset/field.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;
const QString Delimiter = QStringLiteral("!!");

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

bool IsHeaderKeyword(const QString &Upper)
{
    // USING and WRAPPED end a header just as AS and IS do; without them ParseOracleRoutineSource
    // would not recognise such routines.
    return Upper == u"AS" || Upper == u"IS" || Upper == u"USING" || Upper == u"WRAPPED";
}

bool IsClauseKeyword(const QString &Upper)
{
    // These can follow a function's return type, and the first one found marks where the type
    // ends.
    return Upper == u"AUTHID" || Upper == u"DETERMINISTIC" || Upper == u"PARALLEL_ENABLE" ||
           Upper == u"AGGREGATE" || Upper == u"PIPELINED";
}

// One line: each line break with the blanks around it becomes one blank.
QString OneLine(const QString &Text)
{
    static const QRegularExpression breaks(QStringLiteral("[ \\t]*\\r?\\n[ \\t]*"));
    return QString(Text).replace(breaks, QStringLiteral(" ")).trimmed();
}

} // namespace

void ClearOracleProcedureInfo(TOracleProcedureInfo &Info)
{
    Info = TOracleProcedureInfo();
}

TOracleRoutineSource ParseOracleRoutineSource(const QString &Source, bool IsFunction)
{
    TOracleRoutineSource result;
    // The word list leaves out comments and strings, so a comment above the header that mentions a
    // function is not taken for the header.
    const QVector<TOraclePlsqlWord> words = OraclePlsqlWords(Source);
    int kind = -1;
    for (int i = 0; i < words.size(); ++i)
        if (words[i].Depth == 0 &&
            (words[i].Upper == u"PROCEDURE" || words[i].Upper == u"FUNCTION")) {
            kind = i;
            break;
        }
    if (kind < 0)
        return result;
    qsizetype header = SkipOracleName(Source, words[kind].End);
    qsizetype p = header;
    while (p < Source.size() && Source.at(p).isSpace())
        ++p;
    QString parameters;
    if (p < Source.size() && Source.at(p) == u'(') {
        const qsizetype close = OracleClosingParenthesis(Source, p);
        // An unclosed list gives -1 and leaves header behind the name. The words after that
        // parenthesis then have a depth of at least 1, so no keyword is found and Matched stays
        // false.
        if (close > p) {
            parameters = OneLine(Source.mid(p + 1, close - p - 1));
            header = close + 1;
        }
    }
    int keyword = -1;
    int returnWord = -1;
    for (int i = kind + 1; i < words.size(); ++i) {
        const TOraclePlsqlWord &w = words[i];
        // Words before header belong to the name or the parameter list and must not be read as
        // keywords.
        if (w.Start < header || w.Depth != 0)
            continue;
        if (IsHeaderKeyword(w.Upper)) {
            keyword = i;
            break;
        }
        // The loop stops at the header keyword, so the RETURN statements of the body are not
        // reached.
        if (returnWord < 0 && w.Upper == u"RETURN")
            returnWord = i;
    }
    if (keyword < 0)
        return result;
    result.Matched = true;
    result.Parameters = parameters;
    result.Keyword = words[keyword].Upper;
    if (IsFunction && returnWord >= 0) {
        // "RETURN NUMBER DETERMINISTIC IS" gives NUMBER; without a clause the type runs up to the
        // header keyword. Cutting it from Source instead of joining words keeps its case, dots,
        // sizes and quoted names.
        qsizetype end = words[keyword].Start;
        for (int i = returnWord + 1; i < keyword; ++i)
            if (words[i].Depth == 0 && IsClauseKeyword(words[i].Upper)) {
                end = words[i].Start;
                break;
            }
        result.ReturnType =
            Source.mid(words[returnWord].End, end - words[returnWord].End).trimmed();
    }
    // The body starts after the keyword, its blanks and its line break.
    result.Body = Source.mid(OracleBodyStart(Source, words[keyword].End));
    return result;
}

bool LoadOracleProcedureInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                             TOracleProcedureInfo &Info, TItemType ObjectKind)
{
    if (!Connection)
        return false;
    // Cleared before reading, so nothing of an earlier routine remains when this one is not found
    // or a query fails.
    ClearOracleProcedureInfo(Info);
    const bool isFunction = ObjectKind == ItemType::Function;
    // The names are compared as string literals, so they must have the exact case the catalogue
    // stores.
    const QString schema = Literal(Schema);
    const QString name = Literal(Name);
    try {
        TMReadOnlyQuery query(Connection);
        const auto text = [&](const char *Field) {
            return query.FieldByName(QString::fromLatin1(Field))->AsString();
        };
        query.OpenSQL(QStringList{
            QStringLiteral("SELECT P.OWNER, P.OBJECT_NAME,"),
            QStringLiteral("P.AUTHID, P.DETERMINISTIC,"), QStringLiteral("P.PARALLEL,"),
            QStringLiteral("P.AGGREGATE, P.PIPELINED"), QStringLiteral("FROM SYS.ALL_PROCEDURES P"),
            "WHERE P.OWNER=" + schema + " AND P.OBJECT_NAME=" + name}
                          .join(u'\n'));
        if (!query.Eof()) {
            Info.Owner = text("OWNER");
            Info.Name = text("OBJECT_NAME");
            Info.AuthID = text("AUTHID");
            Info.Deterministic = text("DETERMINISTIC") == u"YES";
            Info.Parallel = text("PARALLEL") == u"YES";
            Info.ImplementationType = text("AGGREGATE") == u"YES";
            // FunctionType holds a single choice, and AGGREGATE takes precedence over PIPELINED.
            if (Info.ImplementationType)
                Info.FunctionType = QStringLiteral("AGGREGATE");
            else if (text("PIPELINED") == u"YES")
                Info.FunctionType = QStringLiteral("PIPELINED");
        }
        query.Close();

        query.OpenSQL(QStringList{QStringLiteral("SELECT TEXT FROM SYS.ALL_SOURCE"),
                                  "WHERE OWNER=" + schema + " AND NAME=" + name,
                                  isFunction ? QStringLiteral("AND TYPE='FUNCTION'")
                                             : QStringLiteral("AND TYPE='PROCEDURE'"),
                                  QStringLiteral("ORDER BY LINE ASC")}
                          .join(u'\n'));
        QString source;
        while (!query.Eof()) {
            // The rows bring their own line breaks, so they are joined without a separator.
            source += text("TEXT");
            query.Next();
        }
        query.Close();
        Info.Source = TrimLeadingBlankLines(source);

        const TOracleRoutineSource parsed = ParseOracleRoutineSource(Info.Source, isFunction);
        // When no header is recognised, Source keeps the full text, and Parameters and ReturnType
        // stay empty.
        if (parsed.Matched) {
            Info.Parameters = parsed.Parameters;
            Info.ReturnType = parsed.ReturnType;
            Info.Wrapped = parsed.Keyword == u"WRAPPED";
            // USING marks an implementation type even when the AGGREGATE column did not, as for a
            // pipelined function built on a type. Otherwise the generator would write AS in front
            // of the type's name.
            if (parsed.Keyword == u"USING")
                Info.ImplementationType = true;
            Info.Source = parsed.Body;
        }

        // The query is closed above before it is reused here. A failure at this point still makes
        // the load return false, although Info already holds the routine.
        LoadOracleObjectGrants(query, Schema, Name, Info.Privileges);
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

bool UsesLowerCaseKeywords(const QString &Text)
{
    const QString trimmed = Text.trimmed();
    // The first character alone decides: "begin" gives lower case, while "BEGIN", a leading
    // comment or an empty text gives upper case.
    return !trimmed.isEmpty() && trimmed.at(0) >= u'a' && trimmed.at(0) <= u'z';
}

void EndOraclePlsqlStatement(QStringList &Lines)
{
    // The catalogue's last source line ends with a line break: the ";" goes after the text,
    // never on a line of its own.
    while (Lines.size() > 1 && Lines.last().trimmed().isEmpty())
        Lines.removeLast();
    if (Lines.isEmpty())
        return;
    QString &last = Lines.last();
    while (!last.isEmpty() && last.back().isSpace())
        last.chop(1);
    // The lines "END F" and "  " become "END F;", while "END;" followed by an empty line becomes
    // "END;" without a second semicolon.
    if (!last.endsWith(u';'))
        last += u';';
}

void AppendOraclePlsqlStatements(QStringList &Lines, const QStringList &Statements)
{
    if (Statements.isEmpty())
        return;
    // The delimiter stands only between statements: an empty Lines gets none at its start, and
    // empty Statements have already returned, so none is left at the end.
    if (!Lines.isEmpty())
        Lines << Delimiter << QString();
    Lines << Statements;
}

QStringList GenerateOracleRoutineGrantsSQL(const QString &Owner, const QString &Name,
                                           const TUsersPrivilegesInfo &New,
                                           const TUsersPrivilegesInfo &Old)
{
    return GeneratePrivilegesSQL(Owner, Name, QString(), New, Old, QString(), QString(), QString(),
                                 Ora, Delimiter);
}

QStringList GenerateOracleProcedureSQL(const TOracleProcedureInfo &New,
                                       const TOracleProcedureInfo &Old, bool IsFunction)
{
    QStringList result;
    if (New.Wrapped || New.Source.isEmpty())
        return result;
    const QString name = QuoteQualifiedName({New.Owner, New.Name}, Ora);
    // Grants are not compared here, so a change to them alone does not replace the routine.
    bool changed = New.Parameters != Old.Parameters || New.ReturnType != Old.ReturnType ||
                   New.Source != Old.Source || New.AuthID != Old.AuthID;
    // These fields are written for functions only; a difference in them must not replace a
    // procedure.
    if (IsFunction)
        changed = changed || New.FunctionType != Old.FunctionType ||
                  New.Deterministic != Old.Deterministic || New.Parallel != Old.Parallel ||
                  New.ImplementationType != Old.ImplementationType;
    if (changed) {
        // Only the keywords written here follow the body's case. The quoted name, the parameters
        // and the return type go in unchanged, since lowering a quoted name would make it name
        // another object.
        const bool lower = UsesLowerCaseKeywords(New.Source);
        const auto keyword = [lower](const QString &Text) { return lower ? Text.toLower() : Text; };
        QString header =
            keyword(QStringLiteral("CREATE OR REPLACE ") +
                    (IsFunction ? QStringLiteral("FUNCTION ") : QStringLiteral("PROCEDURE "))) +
            name;
        if (!New.Parameters.isEmpty())
            header += u'(' + New.Parameters + u')';
        result << header;
        if (IsFunction && !New.ReturnType.isEmpty())
            result << keyword(QStringLiteral("RETURN ")) + New.ReturnType;
        QStringList clause;
        if (!New.AuthID.isEmpty())
            clause << QStringLiteral("AUTHID ") + New.AuthID;
        if (IsFunction) {
            if (New.Deterministic)
                clause << QStringLiteral("DETERMINISTIC");
            if (New.Parallel)
                clause << QStringLiteral("PARALLEL_ENABLE");
            // AGGREGATE is written only together with an implementation type, which implies it
            // when FunctionType is empty. PIPELINED is written with or without one, so a pipelined
            // function on a type gets "PIPELINED" and then "USING".
            if (New.FunctionType.isEmpty()) {
                if (New.ImplementationType)
                    clause << QStringLiteral("AGGREGATE");
            } else if (New.ImplementationType || New.FunctionType == u"PIPELINED") {
                clause << New.FunctionType;
            }
        }
        if (!clause.isEmpty())
            result << keyword(clause.join(u' '));
        // The record does not keep which keyword was loaded, so a routine written with IS comes
        // back with AS, which means the same.
        result << keyword(New.ImplementationType ? QStringLiteral("USING") : QStringLiteral("AS"));
        // Converting to LF first keeps a CR from staying at the end of the split lines.
        result << ToLFLineBreaks(New.Source).split(u'\n');
        // This has to happen before the grants are appended, or the ";" would go to the last grant
        // instead of the routine.
        EndOraclePlsqlStatement(result);
    }
    AppendOraclePlsqlStatements(result, GenerateOracleRoutineGrantsSQL(
                                            New.Owner, New.Name, New.Privileges, Old.Privileges));
    return result;
}

QStringList GenerateOracleProcedureCreateSQL(const TOracleProcedureInfo &Info, bool IsFunction)
{
    // Old has an empty source and a source that passes the check for emptiness differs from it, so
    // the routine is written whenever it is not wrapped.
    return GenerateOracleProcedureSQL(Info, TOracleProcedureInfo(), IsFunction);
}
