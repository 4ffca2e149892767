#pragma once

// One Oracle sequence as its designer edits it: loading it and its grants from the catalogue,
// and the statements that create it or turn one definition into another, including the
// statements that move its last number. The numbers stay decimal text, as the catalogue gives
// them.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleSequenceInfo {
    QString SchemaName;
    // Empty for a sequence that does not exist yet.
    QString SequenceName;
    QString IncrementBy;
    // The catalogue's last number; for a new sequence the start value.
    QString LastNumber;
    // Empty: no minimum / maximum.
    QString MinValue;
    QString MaxValue;
    bool UseCache = false;
    QString CacheSize;
    bool IsCycled = false;
    bool IsOrdered = false;
    TUsersPrivilegesInfo Privileges;
};

void ClearOracleSequenceInfo(TOracleSequenceInfo &Info);

// The catalogue query of one sequence.
QString OracleSequenceSQL(const QString &Schema, const QString &Name);

// True when the queries ran; false without a connection or when one failed (shown). A
// sequence that is not there leaves Info cleared.
bool LoadOracleSequenceInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                            TOracleSequenceInfo &Info);

// Whether saving New over Old moves the sequence's last number (three statements at the top of
// the script, the first leaving the difference as the increment).
bool OracleSequenceMoves(const TOracleSequenceInfo &New, const TOracleSequenceInfo &Old);
// The statement that gives Old's sequence its increment back after a move that stopped half way.
QString OracleSequenceRestoreIncrementSQL(const TOracleSequenceInfo &Old);

// The statements that turn Old into New; none when nothing differs. An Old without a name
// creates New. Throws when the last number is to move and a number is not a whole number.
QStringList GenerateOracleSequenceSQL(const TOracleSequenceInfo &New,
                                      const TOracleSequenceInfo &Old);
QStringList GenerateOracleSequenceCreateSQL(const TOracleSequenceInfo &Info);
