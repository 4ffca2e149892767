#include "dbms/sqlite/sqliteviewinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqliteparse.h"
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

QString SQLiteViewDefinition(const QString &CreateText, const QString &Name)
{
    const QRegularExpression expression(
        QStringLiteral(
            "^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?VIEW\\s+(IF\\s+NOT\\s+EXISTS\\s+)?") +
            SQLiteNamePattern(Name) + QStringLiteral("\\s*AS\\s(.+)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = expression.match(CreateText);
    return match.hasMatch() ? match.captured(match.lastCapturedIndex()).trimmed() : QString();
}

bool LoadSQLiteViewInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                        TSQLiteViewInfo &Info)
{
    ClearSQLiteViewInfo(Info);
    if (!Connection)
        return false;
    try {
        Info.Database = Database;
        QString sql;
        if (ReadSQLiteObject(Connection, Database, Name, Info.Name, sql))
            Info.Definition = SQLiteViewDefinition(sql, Name);
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateSQLiteViewSQL(const TSQLiteViewInfo &New, const TSQLiteViewInfo &Old)
{
    QStringList sql;
    if (New.Definition.isEmpty())
        return sql;
    // An unchanged definition writes nothing, not even the drop.
    if (New.Definition == Old.Definition)
        return sql;
    if (!Old.Name.isEmpty())
        sql << QStringLiteral("DROP VIEW ") +
                   QuoteQualifiedName({Old.Database, Old.Name}, DatabaseKind::SQLite) + u';';
    if (!sql.isEmpty())
        sql << QString();
    sql << QStringLiteral("CREATE VIEW ") +
               QuoteQualifiedName({New.Database, New.Name}, DatabaseKind::SQLite) +
               QStringLiteral(" AS");
    QString query = New.Definition.trimmed();
    while (query.endsWith(u';'))
        query = query.chopped(1).trimmed();
    // A ";" behind a line comment would be part of the comment.
    const qsizetype lastLine = query.lastIndexOf(u'\n') + 1;
    if (query.indexOf(QStringLiteral("--"), lastLine) >= 0)
        sql << query << QStringLiteral(";");
    else
        sql << query + u';';
    return sql;
}

QStringList GenerateSQLiteViewCreateSQL(const TSQLiteViewInfo &Info)
{
    return GenerateSQLiteViewSQL(Info, TSQLiteViewInfo());
}
