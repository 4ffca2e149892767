#pragma once

// An Oracle trigger on a table, a view, a schema or the database as its designer edits it:
// read from the catalogue (timing, level, events, REFERENCING names, UPDATE OF columns) and
// the CREATE OR REPLACE TRIGGER statement, then ALTER TRIGGER ... ENABLE or DISABLE when the
// enabled state changed, separated by "!!" lines.

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleTriggerInfo {
    QString Owner;
    QString Name;
    // "TABLE", "VIEW", "SCHEMA" or "DATABASE".
    QString TriggerType;
    QString TargetSchema;
    QString TargetName;
    // "BEFORE", "AFTER" (as loaded also other first words of the catalogue's type).
    QString Fire;
    QStringList Events;
    // "ROW" or "STATEMENT".
    QString ForEach;
    // Without WHEN and without parentheses.
    QString Condition;
    QString NestedField;
    QStringList UpdateOfColumns;
    QString Body;
    // Empty when the name is OLD, NEW or PARENT itself.
    QString ReferencingOld;
    QString ReferencingNew;
    QString ReferencingParent;
    bool Enabled = true;
};

void ClearOracleTriggerInfo(TOracleTriggerInfo &Info);

// The timing and level of the catalogue's TRIGGER_TYPE ("AFTER EACH ROW", "BEFORE
// STATEMENT"); both empty for a single word.
void ParseOracleTriggerFire(const QString &TriggerType, QString &Fire, QString &ForEach);
// The events of the catalogue's TRIGGERING_EVENT ("INSERT OR UPDATE").
QStringList ParseOracleTriggerEvents(const QString &TriggeringEvent);
// The correlation names of REFERENCING_NAMES, each empty when it is the default name.
void ParseOracleTriggerReferencing(const QString &ReferencingNames, TOracleTriggerInfo &Info);

bool LoadOracleTriggerInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                           TOracleTriggerInfo &Info);
// None when New has no event, or when nothing changed.
QStringList GenerateOracleTriggerSQL(const TOracleTriggerInfo &New, const TOracleTriggerInfo &Old);
QStringList GenerateOracleTriggerCreateSQL(const TOracleTriggerInfo &Info);
