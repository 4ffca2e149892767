#pragma once

// An Oracle materialized view as its designer edits it: read with its build, storage, index and
// refresh options, comment and grants from the catalogue, and the statements that create it or
// turn a loaded definition into an edited one (one ALTER per changed option while the query
// stays; otherwise a drop and a create with every clause).

#include "core/privilegeinfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleMaterializedViewIndexInfo {
    // Empty, "INDEX" or "NO INDEX".
    QString Using;
    QString Tablespace;
    QString InitTrans;
};

struct TOracleMaterializedViewRefreshInfo {
    // Empty, "DEMAND", "COMMIT" or "NEVER".
    QString Mode;
    // Empty, "FAST", "COMPLETE" or "FORCE".
    QString Method;
    // First automatic refresh; null for none.
    QDateTime StartWith;
    // A next refresh the user set; null for none. It takes the place of Interval.
    QDateTime Next;
    // The schedule's NEXT expression as the server stores it ("SYSDATE + 1/24"): kept as text,
    // never evaluated here, so a re-create or a copy keeps the periodic schedule.
    QString Interval;
    // Empty, "PRIMARY KEY" or "ROWID".
    QString With;
    // Empty, "ENFORCED" or "TRUSTED".
    QString Constraints;
    // Empty, "MASTER" or "LOCAL".
    QString RollbackSegmentType;
    // For a remote master followed by "@" and the database link.
    QString RollbackSegmentName;
    bool UseDefaultRollbackSegment = false;
};

struct TOracleMaterializedViewInfo {
    QString Owner;
    // Empty: the view does not exist yet.
    QString Name;
    // Empty, "PREBUILT", "IMMEDIATE" or "DEFERRED".
    QString BuildMode;
    // Empty, "WITH" or "WITHOUT"; only with "PREBUILT".
    QString ReducedPrecision;
    bool ForUpdate = false;
    // Empty, "DISABLE" or "ENABLE".
    QString QueryRewrite;
    QString Tablespace;
    QString Logging;
    // Whole numbers as text; empty for none.
    QString PCTFree;
    QString PCTUsed;
    QString InitTrans;
    QString Compress;
    QString Cache;
    // Empty, "PARALLEL" or "NOPARALLEL".
    QString Parallel;
    // Empty when none is set.
    QString Degree;
    TOracleMaterializedViewIndexInfo Index;
    TOracleMaterializedViewRefreshInfo Refresh;
    // Lines joined by "\n".
    QString Query;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
};

void ClearOracleMaterializedViewInfo(TOracleMaterializedViewInfo &Info);

// The catalogue query of one view.
QString OracleMaterializedViewSQL(const QString &Schema, const QString &Name);
// The grants on Schema.Name: DBA_TAB_PRIVS for a DBA, else ALL_TAB_PRIVS (what the user may
// see), so a user without the DBA views can still open the object.
QString OracleTablePrivilegesSQL(const QString &Schema, const QString &Name, bool IsDBA);

// True when the queries ran; false without a connection or when one failed (shown). A view
// that is not there loads cleared but for UseDefaultRollbackSegment.
bool LoadOracleMaterializedViewInfo(TMConnection *Connection, const QString &Schema,
                                    const QString &Name, TOracleMaterializedViewInfo &Info);

// The date as the refresh clause writes it; a null date gives TO_DATE(NULL, ...).
QString OracleRefreshDate(const QDateTime &Value);

// The script (delimiter ";") that turns Old into New; nothing when New has no query. A change
// that no ALTER statement can make, and a number that is not a whole number, raise Exception
// with a message, so an edit never yields an empty script.
QStringList GenerateOracleMaterializedViewSQL(const TOracleMaterializedViewInfo &New,
                                              const TOracleMaterializedViewInfo &Old);
// The CREATE statement, the comment and a GRANT for every privilege of Info.
QStringList GenerateOracleMaterializedViewCreateSQL(const TOracleMaterializedViewInfo &Info);
