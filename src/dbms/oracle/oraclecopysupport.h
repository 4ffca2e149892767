#pragma once

// What the Oracle copies share with the designers they call: the closing END of a copied
// routine's source renamed, and the parts a table copy leaves out beside its source.

#include "core/sharedtypes.h"

#include <QString>

class TMConnection;

// Source with a closing "END old-name;" (bare or quoted, any letter case, blanks and several
// semicolons) replaced by a new line with "END " and the quoted new name. The old name is
// matched literally and the new one written literally ("$1" stays "$1"). A source whose END
// names nothing, or another name, is returned unchanged.
QString RewriteOracleRoutineEnd(const QString &Source, const QString &OldName,
                                const QString &NewName);

// The flags for the table create script of a copy: beside its source (same database, same
// schema) the copy leaves out indexes, foreign keys, check and unique constraints (31), and
// its primary key gets no name of its own; elsewhere it keeps them all (0).
int OracleCopyTableFlags(bool SameDatabase, const QString &Container,
                         const QString &TargetContainer);

// The name a table restored from the recycle bin gets: its original name, "$BIN" and the tick,
// cut to 30 characters.
QString OracleFlashbackName(const QString &TableName, qint64 Tick);

// The RENAME of a view, sequence or private synonym of Owner: only the session's own schema
// has one (written without the owner); any other owner raises with a message.
QString OracleOwnSchemaRenameSQL(TMConnection *Connection, TItemType Kind, const QString &Owner,
                                 const QString &OldName, const QString &NewName);

// Servers from 12c on page with OFFSET ... FETCH NEXT.
constexpr int OracleFetchNextVersion = 12000000;
// The column a page after the first carries on older servers: its rows' numbers.
inline const QString OracleRowPageNumberColumn = QStringLiteral("QUORNELL_RN$");
// Count rows of Select after Offset for a server of Version (0: not known, the current form).
// Older servers number the rows with ROWNUM around Select; a page after the first then also
// carries OracleRowPageNumberColumn, which the reader leaves out.
QString OracleRowPageSQL(int Version, const QString &Select, qint64 Count, qint64 Offset);
