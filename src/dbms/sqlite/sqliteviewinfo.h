#pragma once

// A SQLite view as its designer edits it: the query after AS in its stored CREATE VIEW
// statement, and the statements that create it or replace a loaded one. The object copy uses
// the load and the create script too.

#include <QString>
#include <QStringList>

class TMConnection;

struct TSQLiteViewInfo {
    // "main", "temp" or an attached alias; may be empty.
    QString Database;
    // Empty: the view does not exist yet.
    QString Name;
    // The query after AS, trimmed.
    QString Definition;
    // The names of the column list between the name and AS, unquoted; empty for none.
    QStringList Columns;
    // The stored CREATE TRIGGER statements of the view's INSTEAD OF triggers, which dropping the
    // view takes with it.
    QStringList Triggers;
    bool operator==(const TSQLiteViewInfo &) const = default;
};

void ClearSQLiteViewInfo(TSQLiteViewInfo &Info);
// Reads view Name of Database into Info. True when the query ran (a missing view or a stored
// text of another form leaves Definition empty); false without a connection or after an
// error, which has then been shown.
bool LoadSQLiteViewInfo(TMConnection *Connection, const QString &Database, const QString &Name,
                        TSQLiteViewInfo &Info);
// The query of a stored CREATE VIEW statement of the view Name, and into Columns the names of
// its column list; empty when the text has another form (another name).
QString SQLiteViewDefinition(const QString &CreateText, const QString &Name,
                             QStringList *Columns = nullptr);
// The column list as the designer shows it: each name quoted where it needs it, joined by ", ".
QString SQLiteViewColumnsText(const QStringList &Columns);
// The names of a column list typed in the designer, unquoted.
QStringList SQLiteViewColumnsFromText(const QString &Text);
// DROP VIEW of the old view (when it exists), an empty line, then CREATE VIEW ... AS with its
// column list and the query with one ";", then the old view's triggers again, each one entry.
// Empty without a definition or when neither the definition nor the column list changed. Run
// it with ExecuteSQLiteTableScript.
QStringList GenerateSQLiteViewSQL(const TSQLiteViewInfo &New, const TSQLiteViewInfo &Old);
QStringList GenerateSQLiteViewCreateSQL(const TSQLiteViewInfo &Info);
// The load's statement; names quoted and the name escaped here.
QString SQLiteObjectSQL(const QString &Database, const QString &Name, int Version);
// The catalogue's name and stored statement of object Name of Database; false when there is
// none. Errors are raised.
bool ReadSQLiteObject(TMConnection *Connection, const QString &Database, const QString &Name,
                      QString &StoredName, QString &StoredSQL);
