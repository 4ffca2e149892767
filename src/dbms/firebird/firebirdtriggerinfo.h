#pragma once

// A Firebird trigger as its designer edits it: a table trigger (BEFORE or AFTER any mix of
// INSERT, UPDATE and DELETE on a table or view) or a database trigger (CONNECT, DISCONNECT,
// TRANSACTION START/COMMIT/ROLLBACK); read from the catalogue, and the statements that create it
// or alter it in place. The dialect's trigger copy and rename use the load and the create
// script too.

#include <QString>
#include <QStringList>

class TMConnection;

// The item indexes of the designer's trigger type list.
enum TFirebirdTriggerType : int { TableTrigger = 0, DatabaseTrigger = 1 };

struct TFirebirdTriggerInfo {
    // Empty: the trigger does not exist yet.
    QString Name;
    TFirebirdTriggerType TriggerType = TableTrigger;
    // "BEFORE" or "AFTER"; empty for a database trigger.
    QString TriggerTime;
    // "INSERT", "UPDATE OR DELETE" ...; a database trigger's event ("CONNECT" ...).
    QString TriggerEvent;
    QString TableName;
    // The body after AS.
    QString Source;
    QString Comment;
    int Position = 0;
    bool Active = false;
    bool operator==(const TFirebirdTriggerInfo &) const = default;
};

void ClearFirebirdTriggerInfo(TFirebirdTriggerInfo &Info);
// Reads trigger Name into Info. False for no connection or after an error, which has then been
// shown; a name that matches nothing leaves Info cleared and gives true.
bool LoadFirebirdTriggerInfo(TMConnection *Connection, const QString &Name,
                             TFirebirdTriggerInfo &Info);
// The statements that turn Old into New, separated by "!!" lines. A trigger whose name, kind
// or table changed is dropped and created again (run the script as one unit); otherwise it is
// altered in place.
QStringList GenerateFirebirdTriggerSQL(const TFirebirdTriggerInfo &New,
                                       const TFirebirdTriggerInfo &Old);
QStringList GenerateFirebirdTriggerCreateSQL(const TFirebirdTriggerInfo &Info);

// The load's statement; Name arrives escaped.
QString FirebirdTriggerSQL(const QString &Name);
// The body of a stored trigger source: leading blank lines gone, a leading AS (alone on its
// line or before the body's first word) gone, each line right-trimmed.
QString FirebirdTriggerBody(const QString &Source);
