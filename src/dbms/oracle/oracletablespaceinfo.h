#pragma once

// One Oracle tablespace as its designer edits it: type, data or temp files, default storage,
// extent management and the other tablespace settings, read from the DBA catalogue views, and
// the CREATE TABLESPACE script or the ALTER TABLESPACE and ALTER DATABASE statements between
// two definitions. Every text is compared exactly.

#include <QString>
#include <QStringList>
#include <QVector>

class TMConnection;

struct TOracleStorageInfo {
    // Byte counts as loaded, or sizes as typed ("64K").
    QString InitialSize;
    QString NextSize;
    QString MinExtents;
    // A whole number or "UNLIMITED".
    QString MaxExtents;
    QString PctIncrease;
    bool operator==(const TOracleStorageInfo &) const = default;
};

struct TOracleExtentManagementInfo {
    // "LOCAL", "DICTIONARY" or empty.
    QString ExtentMode;
    // "AUTOALLOCATE", "UNIFORM" or empty.
    QString AllocationType;
    // Extent size of a UNIFORM tablespace.
    QString UniformSize;
    bool operator==(const TOracleExtentManagementInfo &) const = default;
};

struct TOracleDataFileInfo {
    QString FileName;
    // The name as loaded: the file's identity; empty for a file added in the designer.
    QString LoadedName;
    QString FileSize;
    bool Reuse = false;
    // "ON", "OFF" or empty.
    QString AutoExtend;
    // The autoextend increment and maximum ("UNLIMITED" or a size).
    QString NextSize;
    QString MaxSize;
    bool operator==(const TOracleDataFileInfo &) const = default;
};
using TOracleDataFilesInfo = QVector<TOracleDataFileInfo>;

struct TOracleTablespaceInfo {
    // Empty for a tablespace that does not exist yet.
    QString TablespaceName;
    // "PERMANENT", "TEMPORARY" or "UNDO".
    QString TablespaceType;
    // "BIGFILE", "SMALLFILE" or empty; loaded for permanent tablespaces only.
    QString DataFileType;
    TOracleDataFilesInfo DataFiles;
    // Kept only for a dictionary-managed tablespace.
    QString MinimumExtent;
    QString BlockSize;
    QString Logging;
    bool ForceLogging = false;
    QString TablespaceGroup;
    QString Retention;
    QString TableCompression;
    TOracleStorageInfo DefaultStorage;
    bool Offline = false;
    TOracleExtentManagementInfo ExtentManagement;
    QString SegmentSpaceManagement;
    QString Flashback;
    bool operator==(const TOracleTablespaceInfo &) const = default;
};

void ClearOracleTablespaceInfo(TOracleTablespaceInfo &Info);
void ClearOracleStorageInfo(TOracleStorageInfo &Info);
void ClearOracleExtentManagementInfo(TOracleExtentManagementInfo &Info);

// The catalogue queries of one tablespace and of its files (TEMPORARY reads the temp files).
QString OracleTablespaceSQL(const QString &Name, bool CaseSensitive);
QString OracleTablespaceFilesSQL(const QString &Name, const QString &TablespaceType,
                                 bool CaseSensitive);

// False without a connection or when a query failed (shown); a name that matches nothing
// leaves an empty name. A file's NextSize is its autoextend increment in bytes.
bool LoadOracleTablespaceInfo(TMConnection *Connection, const QString &Name,
                              TOracleTablespaceInfo &Info);

bool IsOracleDataFileLoaded(const TOracleDataFileInfo &File, const TOracleDataFilesInfo &Files);
bool IsOracleDataFileRenamed(const TOracleDataFileInfo &File);
bool IsOracleDataFileResized(const TOracleDataFileInfo &File, const TOracleDataFilesInfo &OldFiles);
bool IsOracleDataFileAutoExtendChanged(const TOracleDataFileInfo &File,
                                       const TOracleDataFilesInfo &OldFiles);

// A size as a statement writes it: digits with an optional K, M, G, T, P or E (upper case),
// "UNLIMITED" where AllowUnlimited; empty stays empty. Throws naming Caption otherwise.
QString OracleSizeValue(const QString &Text, const QString &Caption, bool AllowUnlimited = false);
// A whole number, or "UNLIMITED" where AllowUnlimited; empty stays empty. Throws otherwise.
QString OracleCountValue(const QString &Text, const QString &Caption, bool AllowUnlimited = false);

// The file specification: the quoted name, SIZE, REUSE and the autoextend clause; empty
// without a name. Throws for a size that is not one.
QString OracleDataFileClause(const TOracleDataFileInfo &File);

// The statements that turn Old into New; an Old without a name creates New. Throws for a
// value that is not a size or number, and for a change the server cannot make in place (type,
// file type, block size, extent management, segment space management).
QStringList GenerateOracleTablespaceSQL(const TOracleTablespaceInfo &New,
                                        const TOracleTablespaceInfo &Old);
QStringList GenerateOracleTablespaceCreateSQL(const TOracleTablespaceInfo &Info);
