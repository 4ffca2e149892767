#pragma once

// A MySQL view as its designer edits it: read from the catalogue, and the statements that
// create it or turn a loaded definition into an edited one. The object copy uses the load and
// the create script too.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TMySQLViewInfo {
    QString Database;
    // Empty: the view does not exist yet.
    QString Name;
    // The SELECT text.
    QString Definition;
    // "UNDEFINED", "MERGE", "TEMPTABLE" or empty.
    QString Algorithm;
    // user@host, or empty.
    QString Definer;
    // "DEFINER", "INVOKER" or empty.
    QString SecurityType;
    // "CASCADED", "LOCAL" or empty ("NONE" loads as empty).
    QString CheckOption;
    // Grantees (user@host) with their table privileges on the view.
    TUsersPrivilegesInfo Privileges;
    bool operator==(const TMySQLViewInfo &) const = default;
};

void ClearMySQLViewInfo(TMySQLViewInfo &Info);
// Reads view Name of Database into Info. False without a connection or after an error, which
// has then been shown.
bool LoadMySQLViewInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                       TMySQLViewInfo &Info);
// The statements that turn Old into New, each ending with ";": CREATE VIEW (Old unnamed) or
// ALTER VIEW with only the clauses that changed (an option cleared on an existing view as the
// server's default for it), then the GRANT and REVOKE statements. Empty without a definition
// or without a change.
QStringList GenerateMySQLViewSQL(const TMySQLViewInfo &New, const TMySQLViewInfo &Old);
QStringList GenerateMySQLViewCreateSQL(const TMySQLViewInfo &Info);

// The load's statements; names quoted and values escaped here.
QString MySQLViewSQL(const QString &Database, const QString &Name, bool CaseSensitive);
QString MySQLShowCreateViewSQL(const QString &Database, const QString &Name);
// The ALGORITHM clause of SHOW CREATE VIEW's text; empty when it has none.
QString MySQLViewAlgorithm(const QString &CreateText);
