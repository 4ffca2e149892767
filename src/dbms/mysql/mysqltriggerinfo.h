#pragma once

// A MySQL trigger as its designer edits it. Triggers have no ALTER form: a change drops the
// trigger and creates it again. The object copy uses the load and the create script too.

#include <QString>
#include <QStringList>

class TMConnection;

struct TMySQLTriggerInfo {
    QString Database;
    // Empty: the trigger does not exist yet.
    QString Name;
    // "BEFORE" or "AFTER".
    QString Timing;
    // "INSERT", "UPDATE" or "DELETE".
    QString Event;
    QString Table;
    // The body.
    QString Statement;
    // user@host, or empty.
    QString Definer;
    bool operator==(const TMySQLTriggerInfo &) const = default;
};

void ClearMySQLTriggerInfo(TMySQLTriggerInfo &Info);
// Reads trigger Name of Database into Info; a trigger that is not there loads with an empty
// name. False without a connection or after an error, which has then been shown.
bool LoadMySQLTriggerInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                          TMySQLTriggerInfo &Info);
// The statements that turn Old into New, each followed by a line "!!": DROP TRIGGER (Old
// named) and CREATE TRIGGER. Empty without a table or a body, or when nothing but the names
// differ.
QStringList GenerateMySQLTriggerSQL(const TMySQLTriggerInfo &New, const TMySQLTriggerInfo &Old);
QStringList GenerateMySQLTriggerCreateSQL(const TMySQLTriggerInfo &Info);

// The load's statement; names quoted and values escaped here.
QString MySQLShowTriggerSQL(const QString &Database, const QString &Name, bool CaseSensitive);
