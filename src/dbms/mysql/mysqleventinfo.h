#pragma once

// One MySQL scheduled event as the event designer edits it, read from INFORMATION_SCHEMA, and
// the single CREATE EVENT or ALTER EVENT statement that turns a loaded event into an edited
// one (only the clauses that changed).

#include <QDateTime>
#include <QStringList>

class TMConnection;

// Date-times carry no zone: the server's wall-clock time to the second; a null QDateTime is
// none.
struct TMySQLEventInfo {
    QString Database;
    QString Name;
    // The statement after DO, without leading blank lines.
    QString Body;
    bool AtSet = false;
    QDateTime At;
    bool AtPlus = false;
    int AtPlusValue = 0;
    QString AtPlusUnit;
    bool Recurring = false;
    int IntervalValue = 0;
    QString IntervalUnit;
    bool StartsSet = false;
    QDateTime Starts;
    bool StartsPlus = false;
    int StartsPlusValue = 0;
    QString StartsPlusUnit;
    bool EndsSet = false;
    QDateTime Ends;
    bool EndsPlus = false;
    int EndsPlusValue = 0;
    QString EndsPlusUnit;
    // user@host; empty is the current user.
    QString Definer;
    // "ENABLE", "DISABLE", "DISABLE ON SLAVE" or empty.
    QString Status;
    // "PRESERVE" or "NOT PRESERVE".
    QString OnCompletion;
    QString Comment;
};

// The interval units the schedule offers.
QStringList MySQLEventUnits();
// The statuses and completion rules, as the designer's lists offer them.
QStringList MySQLEventStatuses();
QStringList MySQLEventCompletions();

void ClearMySQLEventInfo(TMySQLEventInfo &Info);
// The catalogue query of one event; names compared exactly or ignoring case.
QString MySQLEventInfoSQL(const QString &Database, const QString &Name, bool CaseSensitive);
// False without a connection, when the query failed or no such event exists (the error has
// been shown).
bool LoadMySQLEventInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                        TMySQLEventInfo &Info);

// Schedule times as the server reads them whatever the user's locale: 'YYYY-MM-DD HH:MM:SS'.
QString MySQLEventTimeText(const QDateTime &Value);

// A query whose one value is 1 when the server would drop Info as soon as it is saved: the
// time of a one-time event, or the end of a recurring one, is not after the server's current
// time and the event is not preserved. Empty when that cannot happen.
QString MySQLEventExpiredSQL(const TMySQLEventInfo &Info);

// Whether the edit needs the event dropped and created anew: an end time that the new
// recurring schedule leaves out stays on the server through ALTER EVENT.
bool MySQLEventNeedsRecreate(const TMySQLEventInfo &New, const TMySQLEventInfo &Old);
// One statement over several lines, the last ending with ";"; empty when the body is empty or
// nothing differs. A new event (Old without a name) gets CREATE EVENT, else ALTER EVENT with
// its definer and the changed clauses, or DROP EVENT, a line "!!" and CREATE EVENT where ALTER
// cannot remove an end time. Values that would be unsafe in the statement raise.
QStringList GenerateMySQLEventSQL(const TMySQLEventInfo &New, const TMySQLEventInfo &Old);
QStringList GenerateMySQLEventCreateSQL(const TMySQLEventInfo &Info);
