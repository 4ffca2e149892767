/*
 * Reads one trigger with SHOW TRIGGERS into a record, and turns a pair of records into the script
 * that replaces the old trigger with the new one. The load fills the record from the first row
 * found; the generator compares two records and writes DROP and CREATE, or nothing. Creating anew
 * is the same comparison against a cleared record, whose empty name leaves out the DROP.
 */
#include "dbms/mysql/mysqltriggerinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqlstatements.h"

#include <QRegularExpression>

namespace
{

QString Text(const TMReadOnlyQuery &Query, const char *Field)
{
    return Query.FieldByName(QString::fromLatin1(Field))->AsString();
}

} // namespace

void ClearMySQLTriggerInfo(TMySQLTriggerInfo &Info)
{
    Info = TMySQLTriggerInfo();
}

QString MySQLShowTriggerSQL(const QString &Database, const QString &Name, bool CaseSensitive)
{
    // TRIGGER is a reserved word, so the result column must stand in backticks.
    const QString column = QStringLiteral("`Trigger`");
    const QString name = MySQLEscape(Name);
    // One arg() call fills both markers, so a %1 or %2 inside the trigger name stays plain text.
    return QStringList{QStringLiteral("SHOW TRIGGERS FROM ") + MySQLQuote(Database),
                       CaseSensitive
                           ? QStringLiteral("WHERE %1='%2'").arg(column, name)
                           : QStringLiteral("WHERE lower(%1)=lower('%2')").arg(column, name)}
        .join(u'\n');
}

bool LoadMySQLTriggerInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                          TMySQLTriggerInfo &Info)
{
    // Without a connection Info keeps what it held; past this check its old content is gone, even
    // when the query fails.
    if (!Connection)
        return false;
    ClearMySQLTriggerInfo(Info);
    Info.Database = Database;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(MySQLShowTriggerSQL(Database, Name, Connection->CaseSensitive()));
        if (!query.Eof()) {
            Info.Name = Text(query, "Trigger");
            Info.Timing = Text(query, "Timing");
            Info.Event = Text(query, "Event");
            Info.Table = Text(query, "Table");
            Info.Statement = TrimLeadingBlankLines(Text(query, "Statement"));
            Info.Definer = Text(query, "Definer");
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateMySQLTriggerSQL(const TMySQLTriggerInfo &New, const TMySQLTriggerInfo &Old)
{
    QStringList result;
    if (New.Statement.isEmpty() || New.Table.isEmpty())
        return result;
    if (New.Definer == Old.Definer && New.Timing == Old.Timing && New.Event == Old.Event &&
        New.Table == Old.Table && New.Statement == Old.Statement)
        return result;
    // The body may hold semicolons of its own, so a line of "!!" marks where each statement ends.
    const QString delimiter = QStringLiteral("!!");
    // The DROP must run first: two triggers of one database cannot share a name.
    if (!Old.Name.isEmpty())
        result << QStringLiteral("DROP TRIGGER IF EXISTS ") + MySQLQuote(Old.Database, Old.Name) +
                      u';'
               << delimiter << QString();
    QString create = QStringLiteral("CREATE");
    if (!New.Definer.isEmpty())
        create += QStringLiteral(" DEFINER=") + QuoteUserHost(New.Definer);
    result << create;
    result << QStringLiteral("TRIGGER ") + MySQLQuote(New.Database, New.Name) + u' ' + New.Timing +
                  u' ' + New.Event;
    result << QStringLiteral("ON ") + MySQLQuote(New.Database, New.Table) +
                  QStringLiteral(" FOR EACH ROW");
    // "\r\n" is tried first, so a Windows line end counts as one break: "a\r\nb" gives two lines,
    // not three.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList body = New.Statement.split(breaks);
    EndMySQLStatement(body);
    result << body << delimiter;
    return result;
}

QStringList GenerateMySQLTriggerCreateSQL(const TMySQLTriggerInfo &Info)
{
    return GenerateMySQLTriggerSQL(Info, TMySQLTriggerInfo());
}
