#pragma once

// One PostgreSQL sequence as its designer edits it (increment, last value, bounds, cache,
// cycling, owning column, comment, privileges): loading it from the catalogue and the statements
// that create it or turn one definition into another. The numbers stay the server's text.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TPostgreSQLSequenceInfo {
    QString SchemaName;
    // Empty for a sequence that does not exist yet.
    QString SequenceName;
    // The integer type of servers from 10 on ("integer"); empty: the server's default.
    QString DataType;
    QString IncrementBy;
    // The last value handed out; for a new sequence the start value.
    QString LastValue;
    // LastValue was handed out already: a copy continues after it.
    bool IsCalled = false;
    // Empty: no minimum / maximum.
    QString MinValue;
    QString MaxValue;
    QString CacheValue;
    bool IsCycled = false;
    // Not loaded and not written.
    QString Owner;
    // Set by the load exactly when the table and the column are both known.
    bool IsOwned = false;
    QString OwnedTable;
    QString OwnedColumn;
    QString Comment;
    TUsersPrivilegesInfo Privileges;
};

void ClearPostgreSQLSequenceInfo(TPostgreSQLSequenceInfo &Info);

// Servers from 10 on keep the settings in pg_sequence instead of the sequence relation.
constexpr int PgSequenceCatalogVersion = 10000000;

// The catalogue query of one sequence for a server version.
QString PostgreSQLSequenceSQL(int Version, bool CaseSensitive, const QString &Schema,
                              const QString &Name);

// True when the query ran; false without a connection or when it failed (the error has been
// shown). A sequence that is not there leaves Info cleared.
bool LoadPostgreSQLSequenceInfo(TMConnection *Connection, const QString &Schema,
                                const QString &Name, TPostgreSQLSequenceInfo &Info);

// The statements that turn Old into New; none when nothing differs. An Old without a name
// creates New.
QStringList GeneratePostgreSQLSequenceSQL(const TPostgreSQLSequenceInfo &New,
                                          const TPostgreSQLSequenceInfo &Old);
QStringList GeneratePostgreSQLSequenceCreateSQL(const TPostgreSQLSequenceInfo &Info);
