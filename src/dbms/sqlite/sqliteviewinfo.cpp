/*
 * Reads a view's stored CREATE VIEW statement into its query, column list and triggers, and writes
 * the script that puts an edited view in place. SQLite has no statement that alters a view's
 * query, so a change is a drop and a new create, with the lost triggers added again at the end.
 * The catalogue lookup goes by name alone, which lets the trigger loader share it.
 */
#include "dbms/sqlite/sqliteviewinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqliteparse.h"
#include "dbms/sqlite/sqlitetablesql.h"
#include "platform/dataset/field.h"

#include <QRegularExpression>

void ClearSQLiteViewInfo(TSQLiteViewInfo &Info)
{
    Info = TSQLiteViewInfo();
}

QString SQLiteObjectSQL(const QString &Database, const QString &Name, int Version)
{
    return QStringList{
        QStringLiteral("SELECT name,sql FROM ") + SQLiteQualifiedCatalog(Database, Version),
        QStringLiteral("WHERE name='") + EscapeSQLString(Name, DatabaseKind::SQLite, u'\'') + u'\''}
        .join(u'\n');
}

// Only the first row is taken, and without one StoredName and StoredSQL stay as the caller set
// them. Exceptions pass through to the loaders, which show them.
bool ReadSQLiteObject(TMConnection *Connection, const QString &Database, const QString &Name,
                      QString &StoredName, QString &StoredSQL)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(SQLiteObjectSQL(Database, Name, Connection->ServerVersionNumber()));
    const bool found = !query.Eof();
    if (found) {
        StoredName = query.FieldByName(QStringLiteral("name"))->AsString();
        StoredSQL = query.FieldByName(QStringLiteral("sql"))->AsString();
    }
    query.Close();
    return found;
}

// Works from left to right: the head up to the name, an optional column list, then AS and the
// rest. In CREATE VIEW v (a,b) AS SELECT 1,2 the parentheses are at 14 and 18, so a,b is cut out
// and the search for AS starts at 19. Columns is cleared first and filled only at the end, so a
// text that fails half-way leaves it empty.
QString SQLiteViewDefinition(const QString &CreateText, const QString &Name, QStringList *Columns)
{
    if (Columns)
        Columns->clear();
    const QRegularExpression head(
        QStringLiteral(
            "^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?VIEW\\s+(IF\\s+NOT\\s+EXISTS\\s+)?") +
            SQLiteNamePattern(Name) + QStringLiteral("\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(CreateText);
    if (!match.hasMatch())
        return QString();
    int pos = int(match.capturedEnd());
    QStringList columns;
    if (pos < CreateText.size() && CreateText[pos] == u'(') {
        const int close = MatchingSQLiteParenthesis(CreateText, pos);
        if (close < 0)
            return QString();
        for (const QString &column : SplitSQLiteList(CreateText.mid(pos + 1, close - pos - 1)))
            columns << SQLiteUnquoteName(column);
        pos = close + 1;
    }
    // The dot matches line breaks too, so a query of several lines is taken whole.
    static const QRegularExpression as(QStringLiteral("^\\s*AS\\s(.+)$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch query = as.match(CreateText.mid(pos));
    if (!query.hasMatch())
        return QString();
    if (Columns)
        *Columns = columns;
    return query.captured(1).trimmed();
}

QString SQLiteViewColumnsText(const QStringList &Columns)
{
    // A keyword such as order passes as bare here. The script does not depend on that, as
    // GenerateSQLiteViewSQL quotes each column itself.
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList names;
    for (const QString &column : Columns)
        names << (bare.match(column).hasMatch() ? column : QuoteName(column, DatabaseKind::SQLite));
    return names.join(QStringLiteral(", "));
}

QStringList SQLiteViewColumnsFromText(const QString &Text)
{
    QStringList columns;
    // Blank text has to give an empty list, not one empty name, or the script would get a column
    // list.
    if (Text.trimmed().isEmpty())
        return columns;
    for (const QString &column : SplitSQLiteList(Text.trimmed()))
        columns << SQLiteUnquoteName(column);
    return columns;
}

bool LoadSQLiteViewInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                        TSQLiteViewInfo &Info)
{
    // Cleared before the connection is checked, so a false result does not leave the previous view
    // in Info. An error later on can leave it partly filled.
    ClearSQLiteViewInfo(Info);
    if (!Connection)
        return false;
    try {
        Info.Database = Database;
        QString sql;
        if (ReadSQLiteObject(Connection, Database, Name, Info.Name, sql)) {
            Info.Definition = SQLiteViewDefinition(sql, Name, &Info.Columns);
            TMReadOnlyQuery query(Connection);
            query.OpenSQL(QStringLiteral("SELECT sql FROM ") +
                          SQLiteQualifiedCatalog(Database, Connection->ServerVersionNumber()) +
                          QStringLiteral(" WHERE type='trigger' AND sql IS NOT NULL AND "
                                         "tbl_name='") +
                          EscapeSQLString(Info.Name, DatabaseKind::SQLite, u'\'') +
                          QStringLiteral("' ORDER BY name"));
            for (; !query.Eof(); query.Next())
                Info.Triggers << query.Fields()[0]->AsString();
        }
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

// The order of the entries matters: the old view must go before its name can be used again, and
// the triggers need the new view to exist. They return only when name and database are unchanged,
// since their stored text names the old view.
QStringList GenerateSQLiteViewSQL(const TSQLiteViewInfo &New, const TSQLiteViewInfo &Old)
{
    QStringList sql;
    if (New.Definition.isEmpty())
        return sql;
    // An unchanged definition writes nothing, not even the drop. The editor gives its lines
    // without the blanks at their ends, which other writers' stored text may keep.
    const auto comparable = [](const QString &Definition) {
        return JoinLines(ToLFLineBreaks(Definition).split(u'\n'), 0).trimmed();
    };
    if (comparable(New.Definition) == comparable(Old.Definition) && New.Columns == Old.Columns)
        return sql;
    if (!Old.Name.isEmpty())
        sql << QStringLiteral("DROP VIEW ") +
                   QuoteQualifiedName({Old.Database, Old.Name}, DatabaseKind::SQLite) + u';';
    if (!sql.isEmpty())
        sql << QString();
    QString head = QStringLiteral("CREATE VIEW ") +
                   QuoteQualifiedName({New.Database, New.Name}, DatabaseKind::SQLite);
    if (!New.Columns.isEmpty()) {
        QStringList columns;
        for (const QString &column : New.Columns)
            columns << QuoteName(column, DatabaseKind::SQLite);
        head += QStringLiteral(" (") + columns.join(u',') + u')';
    }
    sql << head + QStringLiteral(" AS");
    QString query = New.Definition.trimmed();
    while (query.endsWith(u';'))
        query = query.chopped(1).trimmed();
    // A ";" behind a line comment would be part of the comment.
    const qsizetype lastLine = query.lastIndexOf(u'\n') + 1;
    // For a query of one line lastIndexOf gives -1, so the search starts at 0. SELECT 1 -- one has
    // its "--" at 9, and ";" goes on a line of its own. A "--" inside a string does the same, and
    // the statement still ends there.
    if (query.indexOf(QStringLiteral("--"), lastLine) >= 0)
        sql << query << QStringLiteral(";");
    else
        sql << query + u';';
    // Dropping the view took its triggers: the same view name gets them back as stored.
    if (!Old.Name.isEmpty() && New.Name == Old.Name && New.Database == Old.Database)
        for (const QString &trigger : Old.Triggers)
            sql << SQLiteStoredTriggerSQL(trigger, New.Database);
    return sql;
}

// An empty Old stands for no view, so neither a drop nor triggers are written.
QStringList GenerateSQLiteViewCreateSQL(const TSQLiteViewInfo &Info)
{
    return GenerateSQLiteViewSQL(Info, TSQLiteViewInfo());
}
