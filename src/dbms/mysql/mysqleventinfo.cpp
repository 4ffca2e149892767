/*
 * Reads a MySQL event from INFORMATION_SCHEMA and writes the statement that creates or alters it.
 * LoadMySQLEventInfo fills a TMySQLEventInfo, and GenerateMySQLEventSQL later compares an edited
 * copy with the loaded one and writes the clauses that differ. An old info with an empty Name
 * stands for "no event yet" and turns ALTER into CREATE. Times pass through WallClock on both
 * sides, so they compare and print alike, and the unquoted keywords of units, statuses and
 * completion rules are checked against fixed lists.
 */
#include "dbms/mysql/mysqleventinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqlcatalog.h"
#include "dbms/mysql/mysqlstatements.h"
#include "platform/exception.h"

namespace
{

// A date-time read from the server or an edit, as the generator compares and writes it.
QDateTime WallClock(const QDateTime &Value)
{
    // Every invalid time becomes the same null value, so two unset times compare as equal.
    if (!Value.isValid())
        return {};
    const QTime t = Value.time();
    // Milliseconds are dropped and the digits are relabelled as UTC without conversion:
    // 02:30:15.250 becomes 02:30:15. UTC has no daylight saving gaps, so no wall-clock time gets
    // shifted.
    return QDateTime(Value.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

// Keywords reach the statement only when they are one of the offered ones.
const QString &Keyword(const QString &Value, const QStringList &Allowed, const QString &What)
{
    // The match is exact, including letter case: "DAY" passes as a unit, "day" raises.
    if (!Allowed.contains(Value))
        throw Exception(QStringLiteral("\"%1\" is not a valid %2").arg(Value, What));
    // The reference is to the caller's Value, not to an entry of Allowed, so a temporary list may
    // be passed but the result must not outlive Value.
    return Value;
}

QString Unit(const QString &Value)
{
    static const QStringList units = MySQLEventUnits();
    return Keyword(Value, units, QStringLiteral("interval unit"));
}

QString Time(const QDateTime &Value)
{
    // The text holds just digits and separators, so it is quoted without escaping.
    return u'\'' + MySQLEventTimeText(Value) + u'\'';
}

// " + INTERVAL n UNIT" when the part is on.
QString PlusInterval(bool Plus, int Value, const QString &UnitName)
{
    // With the part off, neither the number nor the unit is looked at. With it on, 3 and "DAY"
    // give " + INTERVAL 3 DAY".
    if (!Plus)
        return {};
    return QStringLiteral(" + INTERVAL ") + QString::number(Value) + u' ' + Unit(UnitName);
}

bool PlusWritten(bool Plus, int Value)
{
    // Loading sets no plus part, so a positive one is an edit that moves the time. An offset of 0
    // moves nothing and does not count as a change.
    return Plus && Value > 0;
}

// The schedule line of a changed schedule; empty when the schedule stays as it was.
QString ScheduleLine(const TMySQLEventInfo &New, const TMySQLEventInfo &Old)
{
    // A one-time schedule wins over a recurring one when both flags are set. Switching from EVERY
    // to AT counts as a change even if the times agree.
    if (New.AtSet) {
        const bool changed = !Old.AtSet || WallClock(New.At) != WallClock(Old.At) ||
                             PlusWritten(New.AtPlus, New.AtPlusValue);
        if (!changed)
            return {};
        return QStringLiteral("ON SCHEDULE AT ") + Time(New.At) +
               PlusInterval(New.AtPlus, New.AtPlusValue, New.AtPlusUnit);
    }
    // With neither kind of schedule the line is empty, which makes GenerateMySQLEventSQL give up
    // on a new event.
    if (!New.Recurring)
        return {};
    // ENDS goes with STARTS only.
    const bool endsSet = New.StartsSet && New.EndsSet;
    bool changed = !Old.Recurring || New.IntervalValue != Old.IntervalValue ||
                   New.IntervalUnit != Old.IntervalUnit;
    // Removing STARTS or ENDS changes the schedule as well: the line without them is what
    // removes them on the server.
    changed = changed || New.StartsSet != Old.StartsSet || endsSet != Old.EndsSet;
    // Times are compared only where their flag is set, so a leftover value behind a cleared flag
    // causes no change.
    if (New.StartsSet)
        changed = changed || WallClock(New.Starts) != WallClock(Old.Starts) ||
                  PlusWritten(New.StartsPlus, New.StartsPlusValue) ||
                  (endsSet && (WallClock(New.Ends) != WallClock(Old.Ends) ||
                               PlusWritten(New.EndsPlus, New.EndsPlusValue)));
    if (!changed)
        return {};
    // One difference rewrites the whole schedule: going from 1 to 2 DAY with an unchanged start
    // still gives "ON SCHEDULE EVERY 2 DAY STARTS '...'".
    QString line = QStringLiteral("ON SCHEDULE EVERY ") + QString::number(New.IntervalValue) +
                   u' ' + Unit(New.IntervalUnit);
    if (New.StartsSet) {
        line += QStringLiteral(" STARTS ") + Time(New.Starts) +
                PlusInterval(New.StartsPlus, New.StartsPlusValue, New.StartsPlusUnit);
        if (endsSet)
            line += QStringLiteral(" ENDS ") + Time(New.Ends) +
                    PlusInterval(New.EndsPlus, New.EndsPlusValue, New.EndsPlusUnit);
    }
    return line;
}

// The event's text without leading blank lines, split into lines.
QStringList Lines(const QString &Text)
{
    // Line breaks are unified first, so that splitting at the line feed leaves no carriage return
    // at the end of a line.
    return ToLFLineBreaks(TrimLeadingBlankLines(Text)).split(u'\n');
}

} // namespace

QStringList MySQLEventUnits()
{
    return {"YEAR",       "QUARTER",    "MONTH",       "DAY",         "HOUR",
            "MINUTE",     "WEEK",       "SECOND",      "YEAR_MONTH",  "DAY_HOUR",
            "DAY_MINUTE", "DAY_SECOND", "HOUR_MINUTE", "HOUR_SECOND", "MINUTE_SECOND"};
}

QStringList MySQLEventStatuses()
{
    // These are the words of the statement, not those of the STATUS column; LoadMySQLEventInfo
    // translates between them.
    return {"ENABLE", "DISABLE", "DISABLE ON SLAVE"};
}

QStringList MySQLEventCompletions()
{
    return {"NOT PRESERVE", "PRESERVE"};
}

void ClearMySQLEventInfo(TMySQLEventInfo &Info)
{
    Info = TMySQLEventInfo();
}

QString MySQLEventInfoSQL(const QString &Database, const QString &Name, bool CaseSensitive)
{
    // The column names here must stay in step with the ones LoadMySQLEventInfo looks up.
    return QStringLiteral("SELECT EVENT_SCHEMA,EVENT_NAME,DEFINER,EVENT_DEFINITION,EVENT_TYPE,"
                          "EXECUTE_AT,\n"
                          "INTERVAL_VALUE,INTERVAL_FIELD,STARTS,ENDS,STATUS,ON_COMPLETION,"
                          "EVENT_COMMENT\n"
                          "FROM INFORMATION_SCHEMA.EVENTS\n"
                          "WHERE ") +
           MySQLNameEquals(QStringLiteral("EVENT_NAME"), Name, CaseSensitive) +
           QStringLiteral(" AND ") +
           MySQLNameEquals(QStringLiteral("EVENT_SCHEMA"), Database, CaseSensitive);
}

// True means that the query ran, not that the event exists: without a matching row Info comes back
// cleared, with an empty Name. A null connection returns false and leaves Info untouched, while an
// error is shown and returns false with Info cleared or partly filled.
bool LoadMySQLEventInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                        TMySQLEventInfo &Info)
{
    if (!Connection)
        return false;
    ClearMySQLEventInfo(Info);
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(MySQLEventInfoSQL(Database, Name, Connection->CaseSensitive()));
        const auto field = [&query](const char *Column) {
            return query.FieldByName(QLatin1String(Column));
        };
        if (!query.Eof()) {
            Info.Database = field("EVENT_SCHEMA")->AsString();
            Info.Name = field("EVENT_NAME")->AsString();
            Info.Definer = field("DEFINER")->AsString();
            Info.Body = TrimLeadingBlankLines(field("EVENT_DEFINITION")->AsString());
            // The kind of schedule is told by which times are not null: EXECUTE_AT marks a
            // one-time event, STARTS a recurring one.
            if (!field("EXECUTE_AT")->IsNull()) {
                Info.AtSet = true;
                Info.At = WallClock(field("EXECUTE_AT")->AsDateTime());
            }
            if (!field("STARTS")->IsNull()) {
                Info.Recurring = true;
                Info.IntervalValue = TextToInt(field("INTERVAL_VALUE")->AsString());
                Info.IntervalUnit = field("INTERVAL_FIELD")->AsString();
                Info.StartsSet = true;
                Info.Starts = WallClock(field("STARTS")->AsDateTime());
            }
            if (!field("ENDS")->IsNull()) {
                Info.EndsSet = true;
                Info.Ends = WallClock(field("ENDS")->AsDateTime());
            }
            Info.OnCompletion = field("ON_COMPLETION")->AsString();
            Info.Comment = TrimLeadingBlankLines(field("EVENT_COMMENT")->AsString());
            // ENABLED, for example, becomes ENABLE, so that the loaded status can be compared with
            // the offered ones and written back. Any other value leaves Status as the clearing set
            // it.
            const QString status = field("STATUS")->AsString().toUpper();
            if (status == QLatin1String("ENABLED"))
                Info.Status = QStringLiteral("ENABLE");
            else if (status == QLatin1String("DISABLED"))
                Info.Status = QStringLiteral("DISABLE");
            else if (status == QLatin1String("SLAVESIDE_DISABLED"))
                Info.Status = QStringLiteral("DISABLE ON SLAVE");
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QString MySQLEventTimeText(const QDateTime &Value)
{
    return WallClock(Value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Builds a query that asks whether the last run is already past, which matters because the server
// drops an expired event unless it is preserved. The server does the sum and compares with its own
// clock: an end of 2030-01-01 plus 1 DAY gives "SELECT '2030-01-01 00:00:00' + INTERVAL 1 DAY <=
// NOW()". Empty for PRESERVE and for schedules without an end.
QString MySQLEventExpiredSQL(const TMySQLEventInfo &Info)
{
    if (Info.OnCompletion == QLatin1String("PRESERVE"))
        return {};
    QString last;
    if (Info.AtSet)
        last = Time(Info.At) + PlusInterval(Info.AtPlus, Info.AtPlusValue, Info.AtPlusUnit);
    else if (Info.Recurring && Info.StartsSet && Info.EndsSet)
        last = Time(Info.Ends) + PlusInterval(Info.EndsPlus, Info.EndsPlusValue, Info.EndsPlusUnit);
    else
        return {};
    return QStringLiteral("SELECT ") + last + QStringLiteral(" <= NOW()");
}

// True for an existing recurring event whose end was removed while it stays recurring, such as
// EVERY 1 DAY with ENDS becoming EVERY 1 DAY without. A change to AT needs no recreation. The body
// must not be empty, because the event is dropped before it is created anew.
bool MySQLEventNeedsRecreate(const TMySQLEventInfo &New, const TMySQLEventInfo &Old)
{
    // ALTER EVENT keeps an end time that a new EVERY schedule leaves out.
    return !Old.Name.isEmpty() && Old.Recurring && Old.EndsSet && !New.AtSet && New.Recurring &&
           !(New.StartsSet && New.EndsSet) && !New.Body.trimmed().isEmpty();
}

QStringList GenerateMySQLEventSQL(const TMySQLEventInfo &New, const TMySQLEventInfo &Old)
{
    QStringList sql;
    if (New.Body.trimmed().isEmpty())
        return sql;
    if (MySQLEventNeedsRecreate(New, Old)) {
        // DROP names the event as loaded, CREATE uses the edited names, and "!!" stands as an item
        // of its own between them. The nested call compares with an empty info, so it writes the
        // full event and cannot come back to this branch.
        sql << QStringLiteral("DROP EVENT ") +
                   QuoteQualifiedName({Old.Database, Old.Name}, DatabaseKind::MySQL) + u';'
            << QStringLiteral("!!") << GenerateMySQLEventCreateSQL(New);
        return sql;
    }
    const bool isNew = Old.Name.isEmpty();
    bool changed = false;
    // A clause besides the definer: ALTER EVENT needs one.
    bool clause = false;

    QString head = isNew ? QStringLiteral("CREATE") : QStringLiteral("ALTER");
    // A kept definer is still written for an existing event but does not count as a change, so it
    // alone produces no statement.
    changed = New.Definer != Old.Definer;
    // ALTER EVENT without a definer makes the altering user the definer: an existing event
    // always names the one it keeps.
    if (!New.Definer.isEmpty() && (changed || !isNew))
        head += QStringLiteral(" DEFINER=") + QuoteUserHost(New.Definer);
    else if (changed && !isNew)
        head += QStringLiteral(" DEFINER=CURRENT_USER");
    head += QStringLiteral(" EVENT ") +
            QuoteQualifiedName({New.Database, New.Name}, DatabaseKind::MySQL);
    sql << head;

    // The clauses below follow the order MySQL's grammar demands: schedule, completion, status,
    // comment, then DO with the body.
    const QString schedule = ScheduleLine(New, Old);
    if (!schedule.isEmpty()) {
        sql << schedule;
        changed = clause = true;
    } else if (isNew) {
        // An event cannot be created without a schedule.
        return {};
    }

    // An empty value means no choice was made, so the clause is left out and the server keeps its
    // own setting; the status below works the same way.
    if (!New.OnCompletion.isEmpty() && New.OnCompletion != Old.OnCompletion) {
        sql << QStringLiteral("ON COMPLETION ") + Keyword(New.OnCompletion, MySQLEventCompletions(),
                                                          QStringLiteral("completion rule"));
        changed = clause = true;
    }
    if (!New.Status.isEmpty() && New.Status != Old.Status) {
        sql << Keyword(New.Status, MySQLEventStatuses(), QStringLiteral("event status"));
        changed = clause = true;
    }
    if (New.Comment != Old.Comment) {
        changed = true;
        // A cleared comment is written as '' so that the server drops the old one.
        if (!New.Comment.isEmpty() || !isNew) {
            sql << QStringLiteral("COMMENT '") +
                       EscapeSQLString(ToLFLineBreaks(New.Comment), DatabaseKind::MySQL) + u'\'';
            clause = true;
        }
    }
    // A new definer alone carries the body along: the server wants a clause.
    if (isNew || New.Body != Old.Body || (changed && !clause)) {
        // With just the definer changed, the result is the ALTER head, DO and the unchanged body.
        sql << QStringLiteral("DO");
        sql << Lines(New.Body);
        changed = true;
    }
    // The head is already in the list by now, so an unchanged event has to return a fresh empty
    // list instead of sql.
    if (!changed)
        return {};

    EndMySQLStatement(sql);
    return sql;
}

QStringList GenerateMySQLEventCreateSQL(const TMySQLEventInfo &Info)
{
    // The default info has an empty Name, which selects CREATE and makes the comparisons run
    // against defaults.
    return GenerateMySQLEventSQL(Info, TMySQLEventInfo());
}
