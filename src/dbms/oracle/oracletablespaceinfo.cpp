/*
 * Reads a tablespace definition from Oracle's DBA views and writes the SQL that creates it or
 * turns one definition into another. Loading runs two queries in a fixed order, because the second
 * needs the tablespace type and the block size found by the first. Each loaded file keeps its
 * original name as its identity, and the file comparisons use it to tell added, dropped, renamed
 * and resized files apart. Script generation takes the create path when the old definition has no
 * name and the alter path otherwise. Sizes and counts pass through the two checking functions on
 * their way into a statement, so a malformed value throws and no partial script is returned.
 */
#include "dbms/oracle/oracletablespaceinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace
{
// The dialect passed to the shared quoting and escaping helpers, so names and literals follow
// Oracle's rules.
constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

// Names of tablespaces, files and groups enter the SQL text through here; the value is escaped
// before the quotes go round it, so a quote inside the value cannot end the literal early.
QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

// The type words are compared exactly with the CONTENTS column and are also written into CREATE,
// so their upper case matters.
const QString Permanent = QStringLiteral("PERMANENT");
const QString Temporary = QStringLiteral("TEMPORARY");
const QString Undo = QStringLiteral("UNDO");
// Both the value the files query decodes AUTOEXTENSIBLE to and the keyword written after
// AUTOEXTEND.
const QString On = QStringLiteral("ON");

// The exact form compares the bare column, as in WHERE t.TABLESPACE_NAME='USERS'. The other form
// folds both sides, so users, Users and USERS find the same tablespace. Column is inserted as it
// stands and must be a plain column reference.
QString NameCondition(const QString &Column, const QString &Name, bool CaseSensitive)
{
    return CaseSensitive ? "WHERE " + Column + "=" + Literal(Name)
                         : "WHERE LOWER(" + Column + ")=LOWER(" + Literal(Name) + ")";
}

// "TEMPFILE " for a temporary tablespace, else "DATAFILE ".
QString FileKeyword(const QString &TablespaceType)
{
    // UNDO and an empty type fall under DATAFILE as well. The trailing blank lets a file name
    // follow directly; CreateScript trims it where the keyword stands alone on its line.
    return TablespaceType == Temporary ? QStringLiteral("TEMPFILE ") : QStringLiteral("DATAFILE ");
}

// Pairs an edited file with its old entry by the loaded name, so a renamed file still finds its
// counterpart. Callers rule out an empty LoadedName first, as it could match an old entry without
// a name. The pointer refers into OldFiles and lasts only as long as that list is unchanged.
const TOracleDataFileInfo *OldFileOf(const TOracleDataFileInfo &File,
                                     const TOracleDataFilesInfo &OldFiles)
{
    for (const TOracleDataFileInfo &old : OldFiles)
        if (old.FileName == File.LoadedName)
            return &old;
    return nullptr;
}

// The autoextend clause of a file: " AUTOEXTEND ON NEXT n MAXSIZE m" or " AUTOEXTEND OFF".
QString AutoExtendClause(const TOracleDataFileInfo &File)
{
    // An unset mode writes nothing and leaves the choice to the server. The text otherwise starts
    // with a blank, because callers append it straight to a file name or a size.
    if (File.AutoExtend.isEmpty())
        return QString();
    QString text = " AUTOEXTEND " + File.AutoExtend;
    // NEXT and MAXSIZE belong to ON alone; with OFF, sizes still held in the record are neither
    // checked nor written. ON with 10m and unlimited gives AUTOEXTEND ON NEXT 10M MAXSIZE
    // UNLIMITED.
    if (File.AutoExtend == On) {
        const QString next = OracleSizeValue(File.NextSize, UIStrings::OraTsNextSizeLabel());
        const QString max = OracleSizeValue(File.MaxSize, UIStrings::OraTsMaxSizeLabel(), true);
        if (!next.isEmpty())
            text += " NEXT " + next;
        if (!max.isEmpty())
            text += " MAXSIZE " + max;
    }
    return text;
}

// The default storage settings after checking, ready to be written. Create and alter share it so
// that both put the same lines between the STORAGE parentheses.
struct TStorageValues {
    QString Initial, Next, MinExtents, MaxExtents, PctIncrease;
    bool Empty() const
    {
        return Initial.isEmpty() && Next.isEmpty() && MinExtents.isEmpty() &&
               MaxExtents.isEmpty() && PctIncrease.isEmpty();
    }
    // The lines inside STORAGE( ... ), two blanks in.
    QStringList Lines() const
    {
        QStringList lines;
        // The pairs point at this object's own members and are used only within the call. Their
        // order is the order of the written lines, and an empty value drops its line.
        const std::pair<const char *, const QString *> values[] = {
            {"  INITIAL ", &Initial},
            {"  NEXT ", &Next},
            {"  MINEXTENTS ", &MinExtents},
            {"  MAXEXTENTS ", &MaxExtents},
            {"  PCTINCREASE ", &PctIncrease}};
        for (const auto &[keyword, value] : values)
            if (!value->isEmpty())
                lines << QLatin1String(keyword) + *value;
        return lines;
    }
};

// The initialiser fills the members by position, so its order has to match their declaration in
// TStorageValues; all are strings, and the compiler would not notice a swap. The first malformed
// value throws with its own caption. Of the five, only MaxExtents may be UNLIMITED.
TStorageValues StorageValues(const TOracleStorageInfo &S)
{
    return {OracleSizeValue(S.InitialSize, UIStrings::OraTsInitialSizeLabel()),
            OracleSizeValue(S.NextSize, UIStrings::OraTsStorageNextLabel()),
            OracleCountValue(S.MinExtents, UIStrings::OraTsMinExtentsLabel()),
            OracleCountValue(S.MaxExtents, UIStrings::OraTsMaxExtentsLabel(), true),
            OracleCountValue(S.PctIncrease, UIStrings::OraTsPctIncreaseLabel())};
}

QString ExtentClause(const TOracleTablespaceInfo &Info)
{
    const TOracleExtentManagementInfo &e = Info.ExtentManagement;
    QString line = "EXTENT MANAGEMENT " + e.ExtentMode;
    if (!e.AllocationType.isEmpty())
        line += u' ' + e.AllocationType;
    // The size is checked before the allocation type is looked at, so a malformed one throws even
    // for AUTOALLOCATE. LOCAL, UNIFORM and 1m give EXTENT MANAGEMENT LOCAL UNIFORM SIZE 1M.
    const QString uniform = OracleSizeValue(e.UniformSize, UIStrings::OraTsUniformSizeLabel());
    if (e.AllocationType == QLatin1String("UNIFORM") && !uniform.isEmpty())
        line += " SIZE " + uniform;
    return line;
}

// Builds one statement spread over several lines, with a single semicolon at the end. Settings
// that do not apply to the tablespace type are passed over even when filled in: logging, block
// size and default storage are for permanent tablespaces, the group for temporary ones and
// retention for undo.
QStringList CreateScript(const TOracleTablespaceInfo &Info)
{
    QStringList lines;
    // PERMANENT is never written, as it is what a plain CREATE TABLESPACE makes. The other types
    // put their own word before TABLESPACE, and there DataFileType is ignored.
    const bool permanent = Info.TablespaceType == Permanent;
    QString head = QStringLiteral("CREATE");
    if (!permanent)
        head += u' ' + Info.TablespaceType;
    else if (!Info.DataFileType.isEmpty())
        head += u' ' + Info.DataFileType;
    lines << head + " TABLESPACE " + QuoteName(Info.TablespaceName, Ora);
    if (!Info.DataFiles.isEmpty()) {
        lines << FileKeyword(Info.TablespaceType).trimmed();
        // A comma follows each file but the last: with two files, only the first line ends in one.
        for (qsizetype i = 0; i < Info.DataFiles.size(); ++i)
            lines << OracleDataFileClause(Info.DataFiles[i]) +
                         (i + 1 < Info.DataFiles.size() ? QStringLiteral(",") : QString());
    }
    if (permanent) {
        const QString minimum =
            OracleSizeValue(Info.MinimumExtent, UIStrings::OraTsMinimumExtentLabel());
        const QString block = OracleSizeValue(Info.BlockSize, UIStrings::OraTsBlockSizeLabel());
        if (!minimum.isEmpty())
            lines << "MINIMUM EXTENT " + minimum;
        if (!block.isEmpty())
            lines << "BLOCKSIZE " + block;
        if (!Info.Logging.isEmpty())
            lines << Info.Logging;
        if (Info.ForceLogging)
            lines << QStringLiteral("FORCE LOGGING");
        const TStorageValues storage = StorageValues(Info.DefaultStorage);
        if (!storage.Empty()) {
            QString line = QStringLiteral("DEFAULT");
            if (!Info.TableCompression.isEmpty())
                line += u' ' + Info.TableCompression;
            lines << line + " STORAGE(" << storage.Lines() << QStringLiteral(")");
        }
        if (Info.Offline)
            lines << QStringLiteral("OFFLINE");
    }
    if (Info.TablespaceType == Temporary && !Info.TablespaceGroup.isEmpty())
        lines << "TABLESPACE GROUP " + Literal(Info.TablespaceGroup);
    if (!Info.ExtentManagement.ExtentMode.isEmpty())
        lines << ExtentClause(Info);
    if (permanent) {
        if (!Info.SegmentSpaceManagement.isEmpty())
            lines << "SEGMENT SPACE MANAGEMENT " + Info.SegmentSpaceManagement;
        if (!Info.Flashback.isEmpty())
            lines << "FLASHBACK " + Info.Flashback;
    } else if (Info.TablespaceType == Undo && !Info.Retention.isEmpty()) {
        lines << "RETENTION " + Info.Retention;
    }
    // The head line was added unconditionally, so there is a last line to take. Which clause ends
    // the statement depends on the settings, so the semicolon is added here rather than by the
    // clauses.
    QString &last = lines.last();
    last = last.trimmed();
    if (!last.endsWith(u';'))
        last += u';';
    return lines;
}

// What the server cannot change in place is refused, instead of saving silently without it.
void RefuseFixedChanges(const TOracleTablespaceInfo &New, const TOracleTablespaceInfo &Old)
{
    // The texts are compared as they stand, so a uniform size loaded as 1048576 and retyped as 1M
    // counts as a change of extent management. The first difference in this order is the one
    // reported.
    const std::pair<bool, QString> fixed[] = {
        {New.TablespaceType != Old.TablespaceType, UIStrings::OraTsTypeLabel()},
        {New.DataFileType != Old.DataFileType, UIStrings::OraTsDataFileTypeLabel()},
        {New.BlockSize != Old.BlockSize, UIStrings::OraTsBlockSizeLabel()},
        {New.ExtentManagement != Old.ExtentManagement, UIStrings::OraTsExtentManagementGroup()},
        {New.SegmentSpaceManagement != Old.SegmentSpaceManagement,
         UIStrings::OraTsSegmentManagementLabel()}};
    for (const auto &[changed, caption] : fixed)
        if (changed)
            throw Exception(UIStrings::OraTsCannotChange(caption));
}

// Unlike CreateScript this yields a list of separate statements, in which only the default storage
// statement may span several entries. An unchanged definition yields an empty list.
QStringList AlterScript(const TOracleTablespaceInfo &New, const TOracleTablespaceInfo &Old)
{
    // Comes first, so a change that cannot be made in place throws before any statement is built.
    RefuseFixedChanges(New, Old);
    QStringList lines;
    // The name is taken from New, so it has to be the one the existing tablespace bears.
    const QString p = "ALTER TABLESPACE " + QuoteName(New.TablespaceName, Ora) + u' ';
    const QString k = FileKeyword(New.TablespaceType);
    for (const TOracleDataFileInfo &old : Old.DataFiles) {
        // A file is kept as long as some new entry was loaded under its name. If a.dbf is renamed
        // to b.dbf, the entry still carries a.dbf as LoadedName, so the file is renamed below and
        // not dropped here.
        const bool kept = std::any_of(
            New.DataFiles.cbegin(), New.DataFiles.cend(),
            [&old](const TOracleDataFileInfo &F) { return F.LoadedName == old.FileName; });
        if (!kept)
            lines << p + "DROP " + FileKeyword(Old.TablespaceType) + Literal(old.LoadedName) + u';';
    }
    for (const TOracleDataFileInfo &file : New.DataFiles) {
        // A new file carries its size, REUSE and autoextend settings in the ADD clause itself. The
        // resize and autoextend tests below find no old entry for it and add nothing.
        if (!IsOracleDataFileLoaded(file, Old.DataFiles))
            lines << p + "ADD " + k + OracleDataFileClause(file) + u';';
        // Has to precede the resize and autoextend statements of the same file, since those
        // address it by its new name.
        if (IsOracleDataFileRenamed(file))
            lines << p + "RENAME " + k + Literal(file.LoadedName) + " TO " +
                         Literal(file.FileName) + u';';
        if (IsOracleDataFileResized(file, Old.DataFiles)) {
            // Clearing the size of a loaded file counts as a resize, but RESIZE needs a value, so
            // an empty result is refused here although OracleSizeValue lets it pass.
            const QString size = OracleSizeValue(file.FileSize, UIStrings::OraTsFileSizeColumn());
            if (size.isEmpty())
                throw Exception(
                    UIStrings::OraTsInvalidSize(UIStrings::OraTsFileSizeColumn(), file.FileSize));
            lines << "ALTER DATABASE " + k + Literal(file.FileName) + " RESIZE " + size + u';';
        }
        // Files of small-file and big-file tablespaces alike take their autoextend settings
        // through ALTER DATABASE.
        if (IsOracleDataFileAutoExtendChanged(file, Old.DataFiles) && !file.AutoExtend.isEmpty())
            lines << "ALTER DATABASE " + k + Literal(file.FileName) + AutoExtendClause(file) + u';';
    }
    const TOracleStorageInfo &ns = New.DefaultStorage;
    const TOracleStorageInfo &os = Old.DefaultStorage;
    // True for a change in either direction as long as the new value is not empty: 64K to 32K
    // counts, 64K to empty does not.
    const auto grew = [](const QString &N, const QString &O) { return N != O && !N.isEmpty(); };
    const bool storageChanged =
        grew(ns.InitialSize, os.InitialSize) || grew(ns.NextSize, os.NextSize) ||
        grew(ns.MinExtents, os.MinExtents) || grew(ns.MaxExtents, os.MaxExtents) ||
        grew(ns.PctIncrease, os.PctIncrease);
    // One changed value is enough to write the whole clause, with the unchanged non-empty values
    // of New as well. If only NEXT went from 64K to 128K, the INITIAL line is still written beside
    // it.
    if (storageChanged || New.TableCompression != Old.TableCompression) {
        const TStorageValues storage = StorageValues(ns);
        const QString compression =
            New.TableCompression.isEmpty() ? QString() : New.TableCompression + u' ';
        // An empty STORAGE( ) is not a clause the server takes.
        if (!storage.Empty())
            lines << p + "DEFAULT " + compression + "STORAGE(" << storage.Lines()
                  << QStringLiteral(");");
        else if (!New.TableCompression.isEmpty())
            lines << p + "DEFAULT " + New.TableCompression + u';';
    }
    // Here and for logging, flashback and retention, a cleared field writes nothing and the server
    // keeps its present setting.
    if (New.MinimumExtent != Old.MinimumExtent && !New.MinimumExtent.isEmpty())
        lines << p + "MINIMUM EXTENT " +
                     OracleSizeValue(New.MinimumExtent, UIStrings::OraTsMinimumExtentLabel()) +
                     u';';
    if (New.Logging != Old.Logging && !New.Logging.isEmpty())
        lines << p + New.Logging + u';';
    // A flag has no unset state, so each direction has its own statement; Offline below works the
    // same way.
    if (New.ForceLogging != Old.ForceLogging)
        lines << p + (New.ForceLogging ? "FORCE LOGGING;" : "NO FORCE LOGGING;");
    // Unlike the neighbouring settings, a cleared group is written too, as an empty literal,
    // because that is how Oracle takes a tablespace out of its group.
    if (New.TablespaceGroup != Old.TablespaceGroup)
        lines << p + "TABLESPACE GROUP " + Literal(New.TablespaceGroup) + u';';
    if (New.Flashback != Old.Flashback && !New.Flashback.isEmpty())
        lines << p + "FLASHBACK " + New.Flashback + u';';
    if (New.Retention != Old.Retention && !New.Retention.isEmpty())
        lines << p + "RETENTION " + New.Retention + u';';
    if (New.Offline != Old.Offline)
        lines << p + (New.Offline ? "OFFLINE;" : "ONLINE;");
    return lines;
}

// Product of two decimal byte and block counts; empty when either is not a number.
QString TimesText(const QString &A, const QString &B)
{
    // Turns an autoextend increment in blocks into bytes: 128 blocks of 8192 bytes give 1048576.
    // An empty text is not a number either, so a missing count or block size gives an empty result
    // rather than 0.
    bool okA = false, okB = false;
    const qint64 a = A.toLongLong(&okA);
    const qint64 b = B.toLongLong(&okB);
    if (!okA || !okB)
        return QString();
    return QString::number(a * b);
}
} // namespace

void ClearOracleTablespaceInfo(TOracleTablespaceInfo &Info)
{
    // Assigning a fresh record returns each member to its declared default, so a field added to
    // the struct is reset without a change here.
    Info = TOracleTablespaceInfo();
}

void ClearOracleStorageInfo(TOracleStorageInfo &Info)
{
    Info = TOracleStorageInfo();
}

void ClearOracleExtentManagementInfo(TOracleExtentManagementInfo &Info)
{
    Info = TOracleExtentManagementInfo();
}

QString OracleTablespaceSQL(const QString &Name, bool CaseSensitive)
{
    // The outer joins keep the tablespace's row when it belongs to no group. Oracle folds the
    // unquoted aliases to upper case, so off_line is read back as OFF_LINE; renaming one means
    // changing the loader too. DECODE translates catalogue words into the ones the scripts write:
    // allocation type SYSTEM becomes AUTOALLOCATE, USER becomes null and the rest UNIFORM.
    return QStringList{
        QStringLiteral("SELECT t.TABLESPACE_NAME, t.CONTENTS,"),
        QStringLiteral("DECODE(t.BIGFILE, 'YES', 'BIGFILE', 'SMALLFILE') AS data_filetype,"),
        QStringLiteral("CAST(t.BLOCK_SIZE AS VARCHAR2(128)) AS block_size,"),
        QStringLiteral("CAST(t.initial_extent AS VARCHAR2(128)) AS initial_extent,"),
        QStringLiteral("CAST(t.NEXT_EXTENT AS VARCHAR2(128)) AS next_extent,"),
        QStringLiteral("t.PCT_INCREASE AS pct_increase,"),
        QStringLiteral("CAST(t.MIN_EXTENTS AS VARCHAR2(128)) AS min_extents,"),
        QStringLiteral("CAST(t.MAX_EXTENTS AS VARCHAR2(128)) AS max_extents,"),
        QStringLiteral("CAST(t.PCT_INCREASE AS VARCHAR(128)) AS pct_increase,"),
        QStringLiteral("CAST(t.MIN_EXTLEN AS VARCHAR2(128)) AS min_extlen,"),
        QStringLiteral("DECODE(t.STATUS, 'OFFLINE', 'YES', 'NO') AS off_line,"),
        QStringLiteral("t.LOGGING, t.FORCE_LOGGING,"),
        QStringLiteral("tg.GROUP_NAME AS tablespace_group,"),
        QStringLiteral("t.EXTENT_MANAGEMENT,"),
        QStringLiteral("DECODE(t.ALLOCATION_TYPE, 'SYSTEM', 'AUTOALLOCATE', 'USER', NULL, "
                       "'UNIFORM') AS allocation_type,"),
        QStringLiteral("t.SEGMENT_SPACE_MANAGEMENT,"),
        QStringLiteral("DECODE(t.DEF_TAB_COMPRESSION, 'ENABLED', 'COMPRESS', 'NOCOMPRESS') AS "
                       "table_compress,"),
        QStringLiteral("DECODE(vt.FLASHBACK_ON, 'YES', 'ON', 'OFF') AS flash_back,"),
        QStringLiteral("DECODE(t.RETENTION, 'NOT APPLY', NULL, t.RETENTION) AS retention"),
        QStringLiteral("FROM SYS.DBA_TABLESPACES t"),
        QStringLiteral("LEFT JOIN SYS.DBA_TABLESPACE_GROUPS tg ON "
                       "tg.TABLESPACE_NAME=t.TABLESPACE_NAME"),
        QStringLiteral("LEFT JOIN V$TABLESPACE vt ON vt.NAME=t.TABLESPACE_NAME"),
        NameCondition(QStringLiteral("t.TABLESPACE_NAME"), Name, CaseSensitive)}
        .join(u'\n');
}

QString OracleTablespaceFilesSQL(const QString &Name, const QString &TablespaceType,
                                 bool CaseSensitive)
{
    // Temp files are listed in a view of their own, so the type must be known before this text is
    // built. Ordering by FILE_ID keeps the files in the same sequence from one load to the next.
    return QStringList{
        QStringLiteral("SELECT f.FILE_NAME AS file_name,"),
        QStringLiteral("CAST(f.BYTES AS VARCHAR2(128)) AS file_size,"),
        QStringLiteral("DECODE(f.AUTOEXTENSIBLE, 'YES', 'ON', 'OFF') AS auto_extend,"),
        // The increment is counted in blocks.
        QStringLiteral("CAST(f.INCREMENT_BY AS VARCHAR2(128)) AS increment_by,"),
        QStringLiteral("CAST(f.MAXBYTES AS VARCHAR2(128)) AS max_size"),
        TablespaceType == Temporary ? QStringLiteral("FROM SYS.DBA_TEMP_FILES f")
                                    : QStringLiteral("FROM SYS.DBA_DATA_FILES f"),
        NameCondition(QStringLiteral("f.TABLESPACE_NAME"), Name, CaseSensitive),
        QStringLiteral("ORDER BY f.FILE_ID")}
        .join(u'\n');
}

bool LoadOracleTablespaceInfo(TMConnection *Connection, const QString &Name,
                              TOracleTablespaceInfo &Info)
{
    // Done before the connection test, so a caller never finds the previous tablespace's values in
    // Info, even after a false result.
    ClearOracleTablespaceInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        const bool caseSensitive = Connection->CaseSensitive();
        query.OpenSQL(OracleTablespaceSQL(Name, caseSensitive));
        // Holds the query by reference and reads whichever result is open, so the same helper
        // serves the tablespace row and later the file rows.
        const auto text = [&](const char *Field) {
            return query.FieldByName(QString::fromLatin1(Field))->AsString();
        };
        // Only the first row is used. Without a row the name and type stay empty, which marks the
        // tablespace as one that does not exist yet.
        if (!query.Eof()) {
            Info.TablespaceName = text("TABLESPACE_NAME");
            Info.TablespaceType = text("CONTENTS");
            if (Info.TablespaceType == Permanent)
                Info.DataFileType = text("DATA_FILETYPE");
            Info.BlockSize = text("BLOCK_SIZE");
            Info.Logging = text("LOGGING");
            Info.ForceLogging = text("FORCE_LOGGING") == QLatin1String("YES");
            Info.TablespaceGroup = text("TABLESPACE_GROUP");
            Info.Retention = text("RETENTION");
            TOracleExtentManagementInfo &e = Info.ExtentManagement;
            e.ExtentMode = text("EXTENT_MANAGEMENT");
            e.AllocationType = text("ALLOCATION_TYPE");
            // MIN_EXTLEN means different things by mode. With UNIFORM it is the extent size:
            // 1048576 moves to UniformSize and MinimumExtent is emptied. With DICTIONARY it stays
            // as the minimum extent. For a LOCAL AUTOALLOCATE tablespace a value such as 65536 is
            // dropped, so that no MINIMUM EXTENT clause is written from it.
            Info.MinimumExtent = text("MIN_EXTLEN");
            if (e.AllocationType == QLatin1String("UNIFORM")) {
                e.UniformSize = Info.MinimumExtent;
                Info.MinimumExtent.clear();
            } else if (e.ExtentMode != QLatin1String("DICTIONARY")) {
                Info.MinimumExtent.clear();
            }
            Info.TableCompression = text("TABLE_COMPRESS");
            TOracleStorageInfo &s = Info.DefaultStorage;
            s.InitialSize = text("INITIAL_EXTENT");
            s.NextSize = text("NEXT_EXTENT");
            s.PctIncrease = text("PCT_INCREASE");
            s.MinExtents = text("MIN_EXTENTS");
            s.MaxExtents = text("MAX_EXTENTS");
            // The catalogue reports no maximum as null; the word replaces it so that the
            // definition shows it and a script can write it.
            if (s.MaxExtents.isEmpty())
                s.MaxExtents = QStringLiteral("UNLIMITED");
            Info.SegmentSpaceManagement = text("SEGMENT_SPACE_MANAGEMENT");
            Info.Flashback = text("FLASH_BACK");
            Info.Offline = text("OFF_LINE") == QLatin1String("YES");
        } else {
            // A definition that starts out new gets the same maximum as a loaded one without a
            // limit.
            Info.DefaultStorage.MaxExtents = QStringLiteral("UNLIMITED");
        }
        query.Close();
        // Runs after the row above has been read, since its type picks the view and its block size
        // is needed for the increments.
        query.OpenSQL(OracleTablespaceFilesSQL(Name, Info.TablespaceType, caseSensitive));
        for (; !query.Eof(); query.Next()) {
            TOracleDataFileInfo file;
            file.FileName = text("FILE_NAME");
            // Both names start out equal; from here on an edit changes FileName alone, and the
            // difference is what marks a rename.
            file.LoadedName = file.FileName;
            file.FileSize = text("FILE_SIZE");
            file.AutoExtend = text("AUTO_EXTEND");
            // A file that does not extend keeps both sizes empty, so no leftover numbers from the
            // catalogue appear beside OFF.
            if (file.AutoExtend == On) {
                // INCREMENT_BY counts blocks, while a NEXT size without a unit letter is read as
                // bytes, so the count is converted before it is stored.
                file.NextSize = TimesText(text("INCREMENT_BY"), Info.BlockSize);
                file.MaxSize = text("MAX_SIZE");
            }
            Info.DataFiles.append(file);
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        // Reached from either query; Info then keeps whatever had been read before the failure.
        ShowLoadError(E);
        return false;
    }
}

// An empty LoadedName marks a file added in the designer; it is tested first so that such a file
// is never paired with an old entry.
bool IsOracleDataFileLoaded(const TOracleDataFileInfo &File, const TOracleDataFilesInfo &Files)
{
    return !File.LoadedName.isEmpty() && OldFileOf(File, Files) != nullptr;
}

bool IsOracleDataFileRenamed(const TOracleDataFileInfo &File)
{
    // Compared exactly, so a change of letter case alone is a rename too. A new file has no
    // earlier name and is never renamed.
    return !File.LoadedName.isEmpty() && File.LoadedName != File.FileName;
}

bool IsOracleDataFileResized(const TOracleDataFileInfo &File, const TOracleDataFilesInfo &OldFiles)
{
    const TOracleDataFileInfo *old =
        File.LoadedName.isEmpty() ? nullptr : OldFileOf(File, OldFiles);
    // The texts are compared, not the amounts: 100M typed over a loaded 104857600 is the same size
    // but counts as a resize. A new file has no old entry and gives false.
    return old && old->FileSize != File.FileSize;
}

bool IsOracleDataFileAutoExtendChanged(const TOracleDataFileInfo &File,
                                       const TOracleDataFilesInfo &OldFiles)
{
    const TOracleDataFileInfo *old =
        File.LoadedName.isEmpty() ? nullptr : OldFileOf(File, OldFiles);
    if (!old)
        return false;
    // Switching the mode counts whatever the sizes say, so ON to OFF is a change even with the
    // sizes untouched.
    if (old->AutoExtend != File.AutoExtend)
        return true;
    // The sizes matter only while the file extends; with OFF on both sides a difference in them is
    // ignored, as AutoExtendClause would not write it.
    return File.AutoExtend == On &&
           (old->MaxSize != File.MaxSize || old->NextSize != File.NextSize);
}

QString OracleSizeValue(const QString &Text, const QString &Caption, bool AllowUnlimited)
{
    // Digits with at most one unit letter: 64k passes and comes back as 64K, while 64KB, 1.5M and
    // -1 are refused.
    static const QRegularExpression size(QStringLiteral("^[0-9]+[KMGTPE]?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return text;
    // Tested ahead of the pattern, which would refuse the word. Where UNLIMITED is not allowed it
    // falls through to the pattern and throws.
    if (AllowUnlimited && text.compare(QLatin1String("UNLIMITED"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("UNLIMITED");
    if (!size.match(text).hasMatch())
        throw Exception(UIStrings::OraTsInvalidSize(Caption, Text));
    return text.toUpper();
}

QString OracleCountValue(const QString &Text, const QString &Caption, bool AllowUnlimited)
{
    // No unit letters here: 64K is a valid size but not a valid count. The digits are returned as
    // typed, without surrounding blanks.
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return text;
    if (AllowUnlimited && text.compare(QLatin1String("UNLIMITED"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("UNLIMITED");
    if (!number.match(text).hasMatch())
        throw Exception(UIStrings::OraInvalidWholeNumber(Caption, Text));
    return text;
}

// Serves both the file list of CREATE and the ADD statement. A file a.dbf of 100m with REUSE and
// autoextend OFF gives 'a.dbf' SIZE 100M REUSE AUTOEXTEND OFF; Oracle's grammar fixes that order
// of the parts.
QString OracleDataFileClause(const TOracleDataFileInfo &File)
{
    if (File.FileName.isEmpty())
        return QString();
    QString text = Literal(File.FileName);
    const QString size = OracleSizeValue(File.FileSize, UIStrings::OraTsFileSizeColumn());
    if (!size.isEmpty())
        text += " SIZE " + size;
    if (File.Reuse)
        text += QStringLiteral(" REUSE");
    return text + AutoExtendClause(File);
}

QStringList GenerateOracleTablespaceSQL(const TOracleTablespaceInfo &New,
                                        const TOracleTablespaceInfo &Old)
{
    // The name in Old alone decides; when it is empty, the rest of Old is not looked at.
    return Old.TablespaceName.isEmpty() ? CreateScript(New) : AlterScript(New, Old);
}

QStringList GenerateOracleTablespaceCreateSQL(const TOracleTablespaceInfo &Info)
{
    // A default record has no name, which sends the call down the create path whatever Info holds.
    return GenerateOracleTablespaceSQL(Info, TOracleTablespaceInfo());
}
