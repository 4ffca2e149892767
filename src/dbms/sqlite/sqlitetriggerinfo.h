#pragma once

// A SQLite trigger as its designer edits it: taken apart from its stored CREATE TRIGGER
// statement, and the statements that create it or replace a loaded one (run with the
// delimiter "!!", the body's ";" staying inside its statement). The object copy uses the load
// and the create script too.

#include "core/sharedtypes.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TSQLiteTriggerInfo {
    // "TABLE" for BEFORE and AFTER, "VIEW" for INSTEAD OF.
    QString TriggerType;
    QString Database;
    // Empty: the trigger does not exist yet.
    QString Name;
    // The table or view, without quotes.
    QString Target;
    // "BEFORE", "AFTER" or "INSTEAD OF".
    QString Fire;
    // "INSERT", "DELETE" or "UPDATE".
    QString Event;
    // The WHEN condition without the keyword; empty for none.
    QString When;
    // The columns of UPDATE OF, without quotes.
    TStrArray UpdateOfFields;
    // From BEGIN to END.
    QString Body;
    bool operator==(const TSQLiteTriggerInfo &) const = default;
};

void ClearSQLiteTriggerInfo(TSQLiteTriggerInfo &Info);
// Reads trigger Name of Database into Info. True when the query ran (a missing trigger or a
// stored text of another form sets only Database and Name); false without a connection or
// after an error, which has then been shown.
bool LoadSQLiteTriggerInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                           TSQLiteTriggerInfo &Info);
// The parts of a stored CREATE TRIGGER statement of the trigger Name into Info (which keeps its
// Database and Name); false when the text has another form.
bool ParseSQLiteTrigger(const QString &CreateText, const QString &Name, TSQLiteTriggerInfo &Info);
// The trigger's name in a stored CREATE TRIGGER statement, unquoted; empty for another form.
QString SQLiteTriggerNameOf(const QString &CreateText);
bool IsSQLiteTriggerChanged(const TSQLiteTriggerInfo &New, const TSQLiteTriggerInfo &Old);
// DROP TRIGGER of a changed existing trigger, "!!", then CREATE TRIGGER with its fire and event
// line, the WHEN line and the body with one ";". Empty without a body or without a change.
QStringList GenerateSQLiteTriggerSQL(const TSQLiteTriggerInfo &New, const TSQLiteTriggerInfo &Old);
QStringList GenerateSQLiteTriggerCreateSQL(const TSQLiteTriggerInfo &Info);
