/*
 * Takes a stored CREATE TRIGGER statement apart into an editable record and turns an edited record
 * back into a script. Loading finds the catalogue row through ReadSQLiteObject and hands its text
 * to ParseSQLiteTrigger. Saving compares the edited record with the loaded one and, when they
 * differ, drops the old trigger before creating the new. An Old record with an empty Name means
 * there is nothing to drop.
 */
#include "dbms/sqlite/sqlitetriggerinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqliteparse.h"
#include "dbms/sqlite/sqliteviewinfo.h"
#include "platform/dataset/field.h"

#include <QRegularExpression>

namespace
{

QString Quoted(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::SQLite);
}

} // namespace

void ClearSQLiteTriggerInfo(TSQLiteTriggerInfo &Info)
{
    Info = TSQLiteTriggerInfo();
}

// One expression reads the whole statement and the parts are picked by group number, so a group
// added to it, or to what SQLiteNamePattern returns, shifts the later numbers. Info is written
// only after a match; on false it is untouched.
bool ParseSQLiteTrigger(const QString &CreateText, const QString &Name, TSQLiteTriggerInfo &Info)
{
    // UPDATE OF stands before UPDATE in the event group: the other way round, UPDATE would match
    // first and the column list would begin with OF.
    const QRegularExpression expression(
        QStringLiteral(
            "^\\s*CREATE\\s+(TEMP|TEMPORARY)?\\s*TRIGGER\\s+(IF\\s+NOT\\s+EXISTS)?\\s*") +
            SQLiteNamePattern(Name) +
            QStringLiteral("\\s+(BEFORE|AFTER|INSTEAD\\s+OF)\\s+"
                           "(INSERT|DELETE|UPDATE\\s+OF|UPDATE)\\s+"
                           "(.+?)?\\s*"
                           "(ON)\\s+(.+?)\\s+"
                           "(FOR\\s+EACH\\s+ROW\\s+)?"
                           "((WHEN)\\s+(.+?)\\s+)?"
                           "(BEGIN\\s.*END)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = expression.match(CreateText);
    if (!match.hasMatch())
        return false;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Runs of blanks are folded so that INSTEAD OF split over two lines still equals the form
    // tested below.
    const QString fire = match.captured(3).trimmed().toUpper().replace(blanks, QStringLiteral(" "));
    Info.Fire = fire;
    Info.TriggerType =
        fire == QLatin1String("INSTEAD OF") ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
    const QString event = match.captured(4).trimmed().toUpper();
    Info.Event = event.startsWith(QLatin1String("UPDATE")) ? QStringLiteral("UPDATE") : event;
    Info.UpdateOfFields.clear();
    // The two differ only for UPDATE OF, where event still holds the longer form; for the other
    // events the column list stays empty.
    if (event != Info.Event)
        for (const QString &column : SplitSQLiteList(match.captured(5).trimmed()))
            Info.UpdateOfFields << SQLiteUnquoteName(column);
    Info.Target = SQLiteUnquoteName(match.captured(7));
    Info.When = match.captured(11).trimmed();
    Info.Body = match.captured(12);
    return true;
}

bool LoadSQLiteTriggerInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                           TSQLiteTriggerInfo &Info)
{
    if (!Connection)
        return false;
    ClearSQLiteTriggerInfo(Info);
    try {
        Info.Database = Database;
        QString sql;
        if (ReadSQLiteObject(Connection, Database, Name, Info.Name, sql))
            ParseSQLiteTrigger(sql, Name, Info);
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QString SQLiteTriggerNameOf(const QString &CreateText)
{
    static const QRegularExpression head(
        QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\s+"
                       "(IF\\s+NOT\\s+EXISTS\\s+)?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(CreateText);
    if (!match.hasMatch())
        return QString();
    // Past the database's name, if there is one.
    const QString rest = CreateText.mid(match.capturedEnd());
    const int end = SkipSQLiteQualifiedName(rest, 0);
    // Walks the parts of the name and leaves start at the last one. For "main"."trg" the first
    // pass takes 6 characters and then the dot, so the second begins at 7, where trg is read.
    int start = 0;
    for (int pos = 0; pos < end;) {
        int next = 0;
        SQLiteLeadingName(rest.mid(pos), &next);
        start = pos;
        pos += next;
        while (pos < end && (rest[pos].isSpace() || rest[pos] == u'.'))
            ++pos;
        // A part of no length would not move pos forward, and the loop might never end.
        if (next == 0)
            break;
    }
    const QString name = SQLiteLeadingName(rest.mid(start));
    // A bare "database.name" reads as one word.
    const bool quoted = start < rest.size() && QStringLiteral("\"'`[").contains(rest[start]);
    // A quoted name keeps its dots, while a bare main.trg is cut to trg.
    return quoted ? name : name.section(u'.', -1);
}

// Name and Database are not compared, so a record that differs only in these counts as unchanged
// and GenerateSQLiteTriggerSQL writes nothing for it.
bool IsSQLiteTriggerChanged(const TSQLiteTriggerInfo &New, const TSQLiteTriggerInfo &Old)
{
    return New.TriggerType != Old.TriggerType || New.Target != Old.Target || New.Fire != Old.Fire ||
           New.Event != Old.Event || New.When != Old.When || New.Body != Old.Body ||
           New.UpdateOfFields != Old.UpdateOfFields;
}

QStringList GenerateSQLiteTriggerSQL(const TSQLiteTriggerInfo &New, const TSQLiteTriggerInfo &Old)
{
    QStringList sql;
    if (New.Body.isEmpty())
        return sql;
    const bool creating = Old.Name.isEmpty();
    if (!creating && !IsSQLiteTriggerChanged(New, Old))
        return sql;
    if (!creating)
        sql << QStringLiteral("DROP TRIGGER ") +
                   QuoteQualifiedName({Old.Database, Old.Name}, DatabaseKind::SQLite) + u';';
    if (!sql.isEmpty())
        sql << QStringLiteral("!!");
    sql << QStringLiteral("CREATE TRIGGER ") +
               QuoteQualifiedName({New.Database, New.Name}, DatabaseKind::SQLite);
    QString line = New.Fire + u' ' + New.Event;
    if (New.Event == QLatin1String("UPDATE") && !New.UpdateOfFields.isEmpty()) {
        QStringList columns;
        for (const QString &column : New.UpdateOfFields)
            columns << Quoted(column);
        line += QStringLiteral(" OF ") + columns.join(u',');
    }
    sql << line + QStringLiteral(" ON ") + Quoted(New.Target);
    if (!New.When.isEmpty())
        sql << QStringLiteral("WHEN ") + New.When;
    QString body = New.Body.trimmed();
    // Each round trims as well, so a body ending in "END; ;" comes down to END before the one ";"
    // is added.
    while (body.endsWith(u';'))
        body = body.chopped(1).trimmed();
    // The pair \r\n comes first, so a Windows line break splits once and leaves no empty line
    // behind.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    sql << (body + u';').split(breaks);
    return sql;
}

QStringList GenerateSQLiteTriggerCreateSQL(const TSQLiteTriggerInfo &Info)
{
    return GenerateSQLiteTriggerSQL(Info, TSQLiteTriggerInfo());
}
