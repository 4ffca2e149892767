#pragma once

// An Oracle materialized view log as its designer edits it: read from the catalogue, created on
// a master table, and afterwards only extended (ALTER ... ADD).

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleMaterializedViewLogInfo {
    QString Owner;
    // The log table; empty: the log does not exist yet.
    QString Name;
    // FORCE in the ALTER statement; never read from the catalogue.
    bool ForceOnAlter = false;
    QString Master;
    QString Tablespace;
    // Empty, "LOGGING" or "NOLOGGING".
    QString Logging;
    // Empty, "CACHE" or "NOCACHE".
    QString Cache;
    // Empty, "INCLUDING" or "EXCLUDING".
    QString NewValues;
    // Degree of parallelism as a whole number; empty for none.
    QString Parallel;
    bool ObjectID = false;
    bool PrimaryKey = false;
    bool RowID = false;
    bool Sequence = false;
    QStringList FilterColumns;
};

// One table the designer offers as a master.
struct TOracleMVLogTableInfo {
    bool IsObject = false;
    bool HasPrimaryKey = false;
};

void ClearOracleMaterializedViewLogInfo(TOracleMaterializedViewLogInfo &Info);

// The catalogue query of one log (Name is the log table).
QString OracleMaterializedViewLogSQL(const QString &Schema, const QString &Name);
// The filter columns of the log of Master: DBA_MVIEW_LOG_FILTER_COLS for a DBA; for anyone
// else the log table's own columns (LogTable) that are neither its bookkeeping columns nor in
// the master's primary key.
QString OracleMaterializedViewLogFilterSQL(const QString &Schema, const QString &Master,
                                           const QString &LogTable, bool IsDBA);

bool LoadOracleMaterializedViewLogInfo(TMConnection *Connection, const QString &Schema,
                                       const QString &Name, TOracleMaterializedViewLogInfo &Info);

// The name the server gives the log of Table.
QString OracleMaterializedViewLogName(const QString &Table);
// Raises Exception when the log's name would be longer than a server of that version allows
// for a name (30 bytes before 12.2, 128 from it): the server would not keep the name whole.
void CheckOracleMaterializedViewLogName(const QString &Table, int ServerVersion);

// The script (delimiter ";") that creates New or extends Old into New; nothing without a master
// table or a change. A change no ALTER can make, and a degree that is not a whole number, raise
// Exception with a message.
QStringList GenerateOracleMaterializedViewLogSQL(const TOracleMaterializedViewLogInfo &New,
                                                 const TOracleMaterializedViewLogInfo &Old);
QStringList GenerateOracleMaterializedViewLogCreateSQL(const TOracleMaterializedViewLogInfo &Info);
