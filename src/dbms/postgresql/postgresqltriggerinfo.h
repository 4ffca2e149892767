#pragma once

// One PostgreSQL trigger as its designer edits it: loading it from the catalogue and the
// statements that create it, re-create it when its definition changes, or only switch it on or
// off and set its comment.

#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLTriggerInfo {
    // The schema of the trigger's table.
    QString SchemaName;
    // Empty for a trigger that does not exist yet.
    QString TriggerName;
    // "BEFORE", "AFTER" or "INSTEAD OF".
    QString Fire;
    bool OnInsert = false;
    bool OnUpdate = false;
    bool OnDelete = false;
    bool OnTruncate = false;
    // The columns of UPDATE OF; empty for every update.
    QStringList UpdateColumns;
    QString TableName;
    // "ROW" or "STATEMENT".
    QString ForEach;
    QString FunctionSchema;
    // The name followed by its argument types in parentheses, as the function list shows it.
    QString FunctionName;
    // The texts handed to the function.
    QStringList Arguments;
    // The WHEN condition without its parentheses; empty for none.
    QString WhenCondition;
    // A constraint trigger, its deferral and the table of its FROM clause.
    bool IsConstraint = false;
    bool IsDeferrable = false;
    bool IsInitiallyDeferred = false;
    QString ReferencedSchema;
    QString ReferencedTable;
    // The transition tables of REFERENCING.
    QString OldTableName;
    QString NewTableName;
    bool IsEnabled = false;
    // The server's state letter: "O" (origin), "D", "R" (replica) or "A" (always).
    QString EnabledMode;
    QString Comment;
};

void ClearPostgreSQLTriggerInfo(TPostgreSQLTriggerInfo &Info);

// Servers from 10 on are read with the arguments, the WHEN condition, the update columns,
// constraint deferral and transition tables.
constexpr int PgTriggerDetailVersion = 10000000;
// From 9.0 internal triggers are told by tgisinternal.
constexpr int PgTgIsInternalVersion = 9000000;

QString PostgreSQLTriggerSQL(int Version, bool CaseSensitive, const QString &Schema,
                             const QString &Name);
// The condition inside "WHEN (...)" of the server's CREATE TRIGGER text; empty without one.
QString PostgreSQLTriggerWhen(const QString &Definition);

// True when the query ran; false without a connection or when it failed (the error has been
// shown). A trigger that is not there leaves Info cleared.
bool LoadPostgreSQLTriggerInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                               TPostgreSQLTriggerInfo &Info);

// The statements that turn Old into New; none when nothing differs. An Old without a name
// creates New.
QStringList GeneratePostgreSQLTriggerSQL(const TPostgreSQLTriggerInfo &New,
                                         const TPostgreSQLTriggerInfo &Old);
QStringList GeneratePostgreSQLTriggerCreateSQL(const TPostgreSQLTriggerInfo &Info);
