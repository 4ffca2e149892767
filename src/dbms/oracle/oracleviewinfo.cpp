/*
 * Reads one Oracle view from the catalogue and writes the script that creates or changes it. The
 * catalogue keeps query and restriction clause in one text, so loading takes the restriction from
 * the constraint join and cuts the clause off the text. Generating appends it again from the
 * restriction field. Both halves have to stay in step, or the clause would appear twice or get
 * lost. Grants are read and written through the shared Oracle grant functions, after the view
 * itself.
 */
#include "dbms/oracle/oracleviewinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "platform/dataset/field.h"

#include <QRegularExpression>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;
// Has to equal the text the CASE in OracleViewSQL returns for type 'V': loading and generating
// both compare against it, and it is written into the statement.
const QString CheckOption = QStringLiteral("CHECK OPTION");

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

// Whether Position of Text lies outside string literals, quoted names and comments.
bool IsOutsideQuotes(const QString &Text, qsizetype Position)
{
    // Scans from the start, because only the text before a quote tells whether it opens or closes.
    // In "'a -- b' -- c" position 3 lies in the string and gives false; position 9, where the
    // comment begins, gives true.
    qsizetype i = 0;
    while (i < Position) {
        const QChar c = Text.at(i);
        // A null character stands in at the end of the text, so the two-character tests do not
        // read past it.
        const QChar next = i + 1 < Text.size() ? Text.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside; an unclosed one runs to the end.
            qsizetype end = i + 1;
            while (end < Text.size()) {
                if (Text.at(end) == c) {
                    if (end + 1 < Text.size() && Text.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // The closing quote itself still counts as inside; the first position outside is the
            // one behind it.
            if (end >= Position)
                return false;
            i = end + 1;
        } else if (c == u'-' && next == u'-') {
            const qsizetype end = Text.indexOf(u'\n', i);
            if (end < 0 || end >= Position)
                return false;
            i = end + 1;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = Text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0 || end + 2 > Position)
                return false;
            i = end + 2;
        } else {
            ++i;
        }
    }
    return true;
}

QString CommentLine(const QString &Name, const QString &Comment)
{
    // Oracle has no COMMENT ON VIEW; views take the TABLE form.
    return "COMMENT ON TABLE " + Name + " IS " + Literal(Comment) + u';';
}

} // namespace

void ClearOracleViewInfo(TOracleViewInfo &Info)
{
    Info = TOracleViewInfo();
}

QString OracleViewSQL(const QString &Schema, const QString &Name)
{
    // The outer joins keep a view that has no constraint or no comment. LoadOracleViewInfo reads
    // the columns by name, so the alias RESTRICTION has to stay as it is.
    return QStringList{
        QStringLiteral("SELECT V.OWNER, V.VIEW_NAME,"),
        QStringLiteral("C.CONSTRAINT_NAME,"),
        QStringLiteral("CASE C.CONSTRAINT_TYPE"),
        QStringLiteral("  WHEN 'V' THEN 'CHECK OPTION'"),
        QStringLiteral("  WHEN 'O' THEN 'READ ONLY'"),
        QStringLiteral("  ELSE ''"),
        QStringLiteral("END AS RESTRICTION,"),
        QStringLiteral("V.TEXT, D.COMMENTS"),
        QStringLiteral("FROM SYS.ALL_VIEWS V"),
        QStringLiteral(
            "LEFT JOIN SYS.ALL_CONSTRAINTS C ON C.OWNER=V.OWNER AND C.TABLE_NAME=V.VIEW_NAME"),
        QStringLiteral(
            "LEFT JOIN SYS.ALL_TAB_COMMENTS D ON D.OWNER=V.OWNER AND D.TABLE_NAME=V.VIEW_NAME"),
        "WHERE V.OWNER=" + Literal(Schema) + " AND V.VIEW_NAME=" + Literal(Name)}
        .join(u'\n');
}

QString OracleViewDefinition(const QString &Text)
{
    // Only a clause that ends the text: "with" earlier in the query (a string, a common table
    // expression) belongs to the query.
    static const QRegularExpression clause(
        QStringLiteral("\\s+WITH\\s+(READ\\s+ONLY|CHECK\\s+OPTION)"
                       "(\\s+CONSTRAINT\\s+(\"[^\"]*\"|[\\w$#]+))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString definition = Text.trimmed();
    const QRegularExpressionMatch match = clause.match(definition);
    // The pattern alone would also match in a closing line comment such as "-- see with read
    // only", hence the scan. "SELECT ID FROM T WITH CHECK OPTION CONSTRAINT C1" becomes "SELECT ID
    // FROM T".
    if (match.hasMatch() && match.capturedStart() > 0 &&
        IsOutsideQuotes(definition, match.capturedStart()))
        definition = definition.left(match.capturedStart()).trimmed();
    return TrimLeadingBlankLines(definition);
}

bool LoadOracleViewInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                        TOracleViewInfo &Info)
{
    ClearOracleViewInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(OracleViewSQL(Schema, Name));
        if (!query.Eof()) {
            const auto text = [&](const char *Field) {
                return query.FieldByName(QString::fromLatin1(Field))->AsString();
            };
            Info.SchemaName = text("OWNER");
            Info.ViewName = text("VIEW_NAME");
            Info.Restriction = text("RESTRICTION");
            // A read-only view has a constraint name as well. It is left out because the generator
            // writes a name for CHECK OPTION only.
            if (Info.Restriction == CheckOption)
                Info.ConstraintName = text("CONSTRAINT_NAME");
            Info.Definition = OracleViewDefinition(text("TEXT"));
            Info.Comment = TrimLeadingBlankLines(text("COMMENTS"));
        }
        query.Close();
        // Shares the try block with the view query, so a failure here empties the loaded view too.
        LoadOracleObjectGrants(query, Schema, Name, Info.Privileges);
        return true;
    } catch (const std::exception &E) {
        ClearOracleViewInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateOracleViewSQL(const TOracleViewInfo &New, const TOracleViewInfo &Old)
{
    QStringList result;
    // Without a query there is nothing to create, so comment and grant changes are not written
    // either.
    if (New.Definition.isEmpty())
        return result;
    const QString name = QuoteQualifiedName({New.SchemaName, New.ViewName}, Ora);
    // The constraint name counts only where it would be written. Force is false after loading, so
    // switching it on is enough to recreate the view.
    const bool recreate = New.Definition != Old.Definition || New.Restriction != Old.Restriction ||
                          (New.Restriction == CheckOption &&
                           New.ConstraintName != Old.ConstraintName) ||
                          New.Force != Old.Force;
    if (recreate) {
        QString body = New.Definition;
        const auto trimRight = [&body] {
            while (!body.isEmpty() && body.back().isSpace())
                body.chop(1);
        };
        trimRight();
        // Semicolons and blanks may alternate, as in "FROM T; ;". All of them go, since a WITH
        // clause may have to follow and the terminator is added below.
        while (body.endsWith(u';')) {
            body.chop(1);
            trimRight();
        }
        if (body.isEmpty())
            return {};
        result << (New.Force ? "CREATE OR REPLACE FORCE VIEW " : "CREATE OR REPLACE VIEW ") +
                      name + " AS";
        result << ToLFLineBreaks(body).split(u'\n');
        QString restriction = New.Restriction;
        // Extends a local copy, which becomes "WITH CHECK OPTION CONSTRAINT" and the quoted name.
        if (restriction == CheckOption && !New.ConstraintName.isEmpty())
            restriction += " CONSTRAINT " + QuoteName(New.ConstraintName, Ora);
        if (!restriction.isEmpty())
            result << "WITH " + restriction;
        // A reference into result: appending may move the elements, so last must not be used after
        // the next append.
        QString &last = result.last();
        last = last.trimmed();
        // A ";" behind a line comment would be part of the comment.
        const qsizetype dashes = body.lastIndexOf(QStringLiteral("--"));
        // A restriction puts its own line below the body, so only a body without one can end the
        // statement in a comment.
        if (restriction.isEmpty() && dashes >= 0 && !body.mid(dashes).contains(u'\n') &&
            IsOutsideQuotes(body, dashes))
            result << QStringLiteral(";");
        else if (!last.endsWith(u';'))
            last += u';';
        if (!New.Comment.isEmpty())
            result << CommentLine(name, New.Comment);
    } else if (New.Comment != Old.Comment) {
        // An emptied comment is written too, as an empty literal, which removes it in Oracle.
        result << CommentLine(name, New.Comment);
    }
    AppendOracleGrants(result, GenerateOracleObjectGrantsSQL(New.SchemaName, New.ViewName,
                                                             New.Privileges, Old.Privileges));
    return result;
}

QStringList GenerateOracleViewCreateSQL(const TOracleViewInfo &Info)
{
    // A blank Old has no definition, so any query in Info differs from it and takes the recreate
    // path.
    return GenerateOracleViewSQL(Info, TOracleViewInfo());
}
