/*
 * Loads a stored routine into a record and writes the script that turns one such record into
 * another. Loading picks its query by server version, fills the record by column position, then
 * adds one privilege entry per row of the grant table. Where the catalogue is used, the parameter
 * list and return type are cut out of the SHOW CREATE text instead. The script generator compares
 * two records: it re-creates the routine or alters it, then appends the grant statements, which
 * depend on that choice.
 */
#include "dbms/mysql/mysqlprocedure.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqlprivileges.h"
#include "dbms/mysql/mysqlstatements.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

namespace
{

// The word serves both as the keyword in CREATE, DROP, ALTER and GRANT and as the value compared
// with the type columns of the catalogue tables, so its spelling must suit both.
QString RoutineType(bool IsFunction)
{
    return IsFunction ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE");
}

// Index follows the column order of the SELECT that was opened: changing a select list here means
// changing the indexes in LoadMySQLProcedureInfo too. The query must stand on a row.
QString Field(const TMReadOnlyQuery &Query, int Index)
{
    return Query.Fields()[Index]->AsString();
}

// Closes at the matching ")" of the "(" at Open, outside quotes; -1 when it never closes.
qsizetype MatchingParenthesis(const QString &Text, qsizetype Open)
{
    // Open must point at the "(" itself, which brings the depth to 1. In "(a DECIMAL(10,2), b
    // ENUM(')'))" the depth goes 1, 2, 1, 2, the quoted ")" is passed over, then 1 and 0 at the
    // last character.
    int depth = 0;
    QChar quote;
    for (qsizetype i = Open; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (!quote.isNull()) {
            // A backslash hides the next character in a string, so \' does not end it; between
            // backticks it is an ordinary character. A doubled quote closes and at once reopens
            // the quote, which gives the right result without a case of its own.
            if (c == u'\\' && quote != u'`')
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return i;
    }
    return -1;
}

// Appends the statements of List after a separator line when Lines already hold some.
void AppendStatements(QStringList &Lines, const QStringList &List)
{
    // Leaving early keeps a script without further statements from ending in a dangling "!!".
    if (List.isEmpty())
        return;
    if (!Lines.isEmpty())
        Lines << QStringLiteral("!!") << QString();
    Lines << List;
}

} // namespace

void ClearMySQLProcedureInfo(TMySQLProcedureInfo &Info)
{
    Info = TMySQLProcedureInfo();
}

bool MySQLReadsRoutinesFromCatalogue(int ServerVersion)
{
    return ServerVersion >= MySQLRoutineCatalogueVersion;
}

QString MySQLProcTableSQL(const QString &Database, const QString &Name, bool IsFunction,
                          bool CaseSensitive)
{
    return QStringList{QStringLiteral("SELECT db,name,sql_data_access,is_deterministic,"
                                      "security_type,definer,param_list,returns,comment,body"),
                       QStringLiteral("FROM mysql.proc"),
                       MySQLNameCondition(QStringLiteral("db"), QStringLiteral("name"), Database,
                                          Name, CaseSensitive),
                       QStringLiteral("AND type='") + RoutineType(IsFunction) + u'\''}
        .join(u'\n');
}

QString MySQLRoutineCatalogueSQL(const QString &Database, const QString &Name, bool IsFunction,
                                 bool CaseSensitive)
{
    return QStringList{QStringLiteral("SELECT ROUTINE_SCHEMA,ROUTINE_NAME,SQL_DATA_ACCESS,"
                                      "IS_DETERMINISTIC,SECURITY_TYPE,DEFINER,ROUTINE_COMMENT,"
                                      "ROUTINE_DEFINITION"),
                       QStringLiteral("FROM INFORMATION_SCHEMA.ROUTINES"),
                       MySQLNameCondition(QStringLiteral("ROUTINE_SCHEMA"),
                                          QStringLiteral("ROUTINE_NAME"), Database, Name,
                                          CaseSensitive),
                       QStringLiteral("AND ROUTINE_TYPE='") + RoutineType(IsFunction) + u'\''}
        .join(u'\n');
}

QString MySQLShowCreateRoutineSQL(const QString &Database, const QString &Name, bool IsFunction)
{
    return QStringLiteral("SHOW CREATE ") + RoutineType(IsFunction) + u' ' +
           MySQLQuote(Database, Name);
}

QString MySQLRoutinePrivilegesSQL(const QString &Database, const QString &Name, bool IsFunction,
                                  bool CaseSensitive)
{
    // The grant tables' names are lower case: servers on case-sensitive file systems know no
    // other spelling. A procedure and a function may share a name.
    return QStringList{QStringLiteral("SELECT User,Host,Proc_priv"),
                       QStringLiteral("FROM mysql.procs_priv"),
                       MySQLNameCondition(QStringLiteral("Db"), QStringLiteral("Routine_name"),
                                          Database, Name, CaseSensitive),
                       QStringLiteral("AND Routine_type='") + RoutineType(IsFunction) + u'\''}
        .join(u'\n');
}

bool ParseMySQLRoutineHeader(const QString &CreateText, QString &Parameters, QString &ReturnType)
{
    // Both results are emptied first, so a false return never leaves values from an earlier call.
    Parameters.clear();
    ReturnType.clear();
    // The list opens at the first "(" after the routine's name, which may be quoted.
    qsizetype i = 0;
    QChar quote;
    // Quoted text is skipped because a name may itself hold a parenthesis: in "CREATE FUNCTION
    // `f(x)`(n INT) RETURNS int(11)" the list starts after the closing backtick, giving "n INT"
    // and the type "int(11)".
    for (; i < CreateText.size(); ++i) {
        const QChar c = CreateText[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'`' || c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            break;
        }
    }
    const qsizetype close = i < CreateText.size() ? MatchingParenthesis(CreateText, i) : -1;
    if (close < 0)
        return false;
    Parameters = CreateText.mid(i + 1, close - i - 1).trimmed();
    const QString rest = CreateText.mid(close + 1);
    const QString head = rest.trimmed();
    // The character after RETURNS must be a space or the end of the text, so a longer word with
    // the same start does not count. A procedure has no such clause and keeps an empty return
    // type.
    if (head.startsWith(QLatin1String("RETURNS"), Qt::CaseInsensitive) &&
        (head.size() == 7 || head[7].isSpace())) {
        QString type = head.mid(7);
        // The type ends with its line; the characteristics and body that follow it are cut off.
        const qsizetype end = type.indexOf(u'\n');
        if (end >= 0)
            type.truncate(end);
        ReturnType = type.trimmed();
    }
    return true;
}

bool LoadMySQLProcedureInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                            TMySQLProcedureInfo &Info, bool IsFunction)
{
    if (!Connection)
        return false;
    // Info is cleared before anything is read, so fields the queries do not fill stay empty.
    // Without a connection it is left as it was.
    ClearMySQLProcedureInfo(Info);
    try {
        const bool caseSensitive = Connection->CaseSensitive();
        TMReadOnlyQuery query(Connection);
        const bool catalogue = MySQLReadsRoutinesFromCatalogue(Connection->ServerVersionNumber());
        if (catalogue) {
            query.OpenSQL(MySQLRoutineCatalogueSQL(Database, Name, IsFunction, caseSensitive));
            // Read by position: MySQL 8 names the catalogue's columns in upper case.
            if (!query.Eof()) {
                Info.Database = Field(query, 0);
                Info.Name = Field(query, 1);
                Info.DataAccess = Field(query, 2).replace(u'_', u' ');
                Info.Deterministic = Field(query, 3) == u"YES";
                Info.SecurityType = Field(query, 4);
                Info.Definer = Field(query, 5);
                Info.Comment = TrimLeadingBlankLines(Field(query, 6));
                Info.Body = TrimLeadingBlankLines(Field(query, 7));
                query.Close();
                // Asks with the names the catalogue returned, not the arguments, since a
                // comparison that ignores case may have matched another spelling.
                query.OpenSQL(MySQLShowCreateRoutineSQL(Info.Database, Info.Name, IsFunction));
                // The CREATE text is the third column; with fewer columns the parameters and
                // return type stay empty.
                if (!query.Eof() && query.FieldCount() > 2)
                    ParseMySQLRoutineHeader(Field(query, 2), Info.Parameters, Info.ReturnType);
            }
        } else {
            query.OpenSQL(MySQLProcTableSQL(Database, Name, IsFunction, caseSensitive));
            if (!query.Eof()) {
                Info.Database = Field(query, 0);
                Info.Name = Field(query, 1);
                // mysql.proc stores values such as READS_SQL_DATA, while the generated statements
                // need "READS SQL DATA".
                Info.DataAccess = Field(query, 2).replace(u'_', u' ');
                Info.Deterministic = Field(query, 3) == u"YES";
                Info.SecurityType = Field(query, 4);
                Info.Definer = Field(query, 5);
                Info.Parameters = Field(query, 6);
                Info.ReturnType = Field(query, 7);
                Info.Comment = TrimLeadingBlankLines(Field(query, 8));
                Info.Body = TrimLeadingBlankLines(Field(query, 9));
            }
        }
        query.Close();

        query.OpenSQL(MySQLRoutinePrivilegesSQL(Database, Name, IsFunction, caseSensitive));
        // Each row is one user and host, and becomes its own entry in Info. An error here also
        // makes the load return false, although the routine's own fields are already filled.
        for (; !query.Eof(); query.Next()) {
            TUserPrivilegesInfo grantee;
            ParseMySQLPrivileges(Field(query, 0) + u'@' + Field(query, 1), Field(query, 2),
                                 &grantee);
            Info.Privileges.append(grantee);
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateMySQLProcedureSQL(const TMySQLProcedureInfo &New,
                                      const TMySQLProcedureInfo &Old, bool IsFunction)
{
    QStringList lines;
    // Without a body even changed grants produce nothing, as this returns before they are
    // compared.
    if (New.Body.isEmpty())
        return lines;
    const QString type = RoutineType(IsFunction);
    const QString name = MySQLQuote(New.Database, New.Name);
    // ALTER can change only the data access, security type and comment of a routine. A difference
    // in any field tested here therefore forces a new CREATE, as does an Old without a name, which
    // stands for a new routine.
    const bool recreate = Old.Name.isEmpty() || New.Parameters != Old.Parameters ||
                          New.Definer != Old.Definer || New.Deterministic != Old.Deterministic ||
                          New.ReturnType != Old.ReturnType || New.Body != Old.Body;
    if (recreate) {
        // A new routine has nothing to drop. Otherwise the DROP must be a statement of its own
        // before the CREATE, as the name is still taken.
        if (!Old.Name.isEmpty())
            lines << QStringLiteral("DROP ") + type + QStringLiteral(" IF EXISTS ") + name + u';'
                  << QStringLiteral("!!") << QString();
        QString header = QStringLiteral("CREATE");
        // With no DEFINER clause the server makes the current user the definer.
        if (!New.Definer.isEmpty())
            header += QStringLiteral(" DEFINER=") + QuoteUserHost(New.Definer);
        lines << header + u' ' + type + u' ' + name + u'(' + New.Parameters + u')';
        // The order is fixed by the CREATE syntax: RETURNS comes before the characteristics, and
        // the body comes last.
        if (IsFunction)
            lines << QStringLiteral("RETURNS ") + New.ReturnType;
        if (New.Deterministic)
            lines << QStringLiteral("DETERMINISTIC");
        if (!New.DataAccess.isEmpty())
            lines << New.DataAccess;
        if (!New.SecurityType.isEmpty())
            lines << QStringLiteral("SQL SECURITY ") + New.SecurityType;
        if (!New.Comment.isEmpty())
            lines << QStringLiteral("COMMENT '") + MySQLEscape(New.Comment) + u'\'';
        // "\r\n" has to be the first alternative: tried after "\r", it would split each CR LF
        // twice and put a blank line between all lines of the body.
        lines << New.Body.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    } else if (New.SecurityType != Old.SecurityType || New.DataAccess != Old.DataAccess ||
               New.Comment != Old.Comment) {
        lines << QStringLiteral("ALTER ") + type + u' ' + name;
        if (!New.DataAccess.isEmpty() && New.DataAccess != Old.DataAccess)
            lines << New.DataAccess;
        if (!New.SecurityType.isEmpty() && New.SecurityType != Old.SecurityType)
            lines << QStringLiteral("SQL SECURITY ") + New.SecurityType;
        // Unlike the two clauses above, an empty value is written too: COMMENT '' is how a comment
        // gets removed.
        if (New.Comment != Old.Comment)
            lines << QStringLiteral("COMMENT '") + MySQLEscape(New.Comment) + u'\'';
        // Only the ALTER line itself is there when the sole change was to empty the data access or
        // security type, which adds no clause; the statement is then discarded.
        if (lines.size() == 1)
            lines.clear();
    }
    EndMySQLStatement(lines);

    // Dropping a routine drops its grants: a re-created one gets all of them again.
    const TUsersPrivilegesInfo none;
    // This runs even when no routine statement was written, so a change of grants alone yields a
    // script of grant statements only. After an ALTER the loaded grants are the base for
    // comparison.
    const QStringList grants = GeneratePrivilegesSQL(
        New.Database, New.Name, QString(), New.Privileges, recreate ? none : Old.Privileges,
        QStringLiteral("GRANT %privs ON ") + type + QStringLiteral(" %objname TO %user"),
        QStringLiteral("GRANT %privs ON ") + type +
            QStringLiteral(" %objname TO %user WITH GRANT OPTION"),
        QStringLiteral("REVOKE %privs ON ") + type + QStringLiteral(" %objname FROM %user"),
        DatabaseKind::MySQL, QStringLiteral("!!"));
    AppendStatements(lines, grants);
    return lines;
}

QStringList GenerateMySQLProcedureCreateSQL(const TMySQLProcedureInfo &Info, bool IsFunction)
{
    // The empty record has no name, which selects CREATE without a DROP and compares the grants
    // with none.
    return GenerateMySQLProcedureSQL(Info, TMySQLProcedureInfo(), IsFunction);
}
