// The Oracle tablespace definition: its CREATE and ALTER statements (golden tables), the sizes
// and changes it refuses, its catalogue load on the scripted driver, and the designer page
// showing the controls of each type, opened from its node and saved.

#include "../shell/treetexts.h"
#include "../support/modalanswers.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "controls/MStringGrid.h"
#include "core/mconnection.h"
#include "dbms/oracle/oracledesigntablespacefrm.h"
#include "dbms/oracle/oracletablespaceinfo.h"
#include "platform/exception.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>
#include <memory>

using namespace Access;

// Two kinds of test share this code. Table tests take a definition from permanent(), temporary()
// or undo(), change a few fields and compare the whole statement list that a generator returns.
// The others register replies with ScriptedDriver, let a connection or a designer page run its
// queries, and then read the driver's log of statements. Replies are matched by regular expression
// and have to be registered before the statement they answer runs. The declaration here lets a
// whole TOracleTablespaceInfo travel through QtTest data columns.
Q_DECLARE_METATYPE(TOracleTablespaceInfo)

namespace
{
const QString Protocol = QStringLiteral("scripted-oracle");

// LoadedName starts equal to Name, so the file counts as one that already exists. The ALTER
// generator tells a rename from an added file by this pair: a FileName that differs from
// LoadedName is a rename, while an empty LoadedName means a new file. Empty optional arguments
// leave their clause out of the SQL.
TOracleDataFileInfo file(const QString &Name, const QString &Size, const QString &AutoExtend = {},
                         const QString &Next = {}, const QString &Max = {})
{
    TOracleDataFileInfo f;
    f.FileName = Name;
    f.LoadedName = Name;
    f.FileSize = Size;
    f.AutoExtend = AutoExtend;
    f.NextSize = Next;
    f.MaxSize = Max;
    return f;
}

// A locally managed permanent tablespace TS with one file and default storage.
TOracleTablespaceInfo permanent(const QString &FileType = QStringLiteral("SMALLFILE"))
{
    TOracleTablespaceInfo t;
    t.TablespaceName = QStringLiteral("TS");
    t.TablespaceType = QStringLiteral("PERMANENT");
    t.DataFileType = FileType;
    // The sizes are plain byte counts, as the catalogue delivers them: 104857600 is 100 x 1024 x
    // 1024. Being already in the form the generators write, they come out unchanged.
    t.DataFiles = {file(QStringLiteral("/u01/ts01.dbf"), QStringLiteral("104857600"),
                        QStringLiteral("ON"), QStringLiteral("8192"), QStringLiteral("UNLIMITED"))};
    t.BlockSize = QStringLiteral("8192");
    t.Logging = QStringLiteral("LOGGING");
    t.TableCompression = QStringLiteral("NOCOMPRESS");
    // The values are positional: the first, third and fourth come out as INITIAL, MINEXTENTS and
    // MAXEXTENTS. The two empty ones write no line at all in the STORAGE list.
    t.DefaultStorage = {QStringLiteral("65536"), QString(), QStringLiteral("1"),
                        QStringLiteral("UNLIMITED"), QString()};
    // Mode, allocation type and uniform size, in that order; together they give EXTENT MANAGEMENT
    // LOCAL UNIFORM SIZE 1048576.
    t.ExtentManagement = {QStringLiteral("LOCAL"), QStringLiteral("UNIFORM"),
                          QStringLiteral("1048576")};
    t.SegmentSpaceManagement = QStringLiteral("AUTO");
    t.Flashback = QStringLiteral("ON");
    return t;
}

// DataFileType stays empty here, so CREATE has neither SMALLFILE nor BIGFILE before TEMPORARY. The
// quote inside the group name is there to prove that the generator doubles it in the literal: G'1
// becomes 'G''1'.
TOracleTablespaceInfo temporary()
{
    TOracleTablespaceInfo t;
    t.TablespaceName = QStringLiteral("TEMP2");
    t.TablespaceType = QStringLiteral("TEMPORARY");
    t.DataFiles = {file(QStringLiteral("/u01/temp2.dbf"), QStringLiteral("20M"))};
    t.TablespaceGroup = QStringLiteral("G'1");
    t.ExtentManagement = {QStringLiteral("LOCAL"), QStringLiteral("UNIFORM"), QStringLiteral("1M")};
    return t;
}

// The second file has no size, which CREATE accepts by writing only its name. The lower-case 50m
// checks that sizes are put in upper case, and NOLOGGING is set although the expected CREATE for
// an undo tablespace contains no logging line.
TOracleTablespaceInfo undo()
{
    TOracleTablespaceInfo t;
    t.TablespaceName = QStringLiteral("UNDO2");
    t.TablespaceType = QStringLiteral("UNDO");
    t.DataFiles = {file(QStringLiteral("/u01/undo2.dbf"), QStringLiteral("50m")),
                   file(QStringLiteral("/u01/undo3.dbf"), QString())};
    t.Retention = QStringLiteral("GUARANTEE");
    t.Logging = QStringLiteral("NOLOGGING");
    return t;
}

// The load test compares this text character by character, so a change to a blank, a line break or
// the column order in the loader's query has to be repeated here. The DECODE calls turn catalogue
// words into those of the definition, for example SYSTEM into AUTOALLOCATE, which is why the
// scripted replies below carry the translated words. The quote in U'S arrives doubled in the WHERE
// clause.
const QString TablespaceLoad = QStringLiteral(
    "SELECT t.TABLESPACE_NAME, t.CONTENTS,\n"
    "DECODE(t.BIGFILE, 'YES', 'BIGFILE', 'SMALLFILE') AS data_filetype,\n"
    "CAST(t.BLOCK_SIZE AS VARCHAR2(128)) AS block_size,\n"
    "CAST(t.initial_extent AS VARCHAR2(128)) AS initial_extent,\n"
    "CAST(t.NEXT_EXTENT AS VARCHAR2(128)) AS next_extent,\n"
    "t.PCT_INCREASE AS pct_increase,\n"
    "CAST(t.MIN_EXTENTS AS VARCHAR2(128)) AS min_extents,\n"
    "CAST(t.MAX_EXTENTS AS VARCHAR2(128)) AS max_extents,\n"
    "CAST(t.PCT_INCREASE AS VARCHAR(128)) AS pct_increase,\n"
    "CAST(t.MIN_EXTLEN AS VARCHAR2(128)) AS min_extlen,\n"
    "DECODE(t.STATUS, 'OFFLINE', 'YES', 'NO') AS off_line,\n"
    "t.LOGGING, t.FORCE_LOGGING,\n"
    "tg.GROUP_NAME AS tablespace_group,\n"
    "t.EXTENT_MANAGEMENT,\n"
    "DECODE(t.ALLOCATION_TYPE, 'SYSTEM', 'AUTOALLOCATE', 'USER', NULL, 'UNIFORM') AS "
    "allocation_type,\n"
    "t.SEGMENT_SPACE_MANAGEMENT,\n"
    "DECODE(t.DEF_TAB_COMPRESSION, 'ENABLED', 'COMPRESS', 'NOCOMPRESS') AS table_compress,\n"
    "DECODE(vt.FLASHBACK_ON, 'YES', 'ON', 'OFF') AS flash_back,\n"
    "DECODE(t.RETENTION, 'NOT APPLY', NULL, t.RETENTION) AS retention\n"
    "FROM SYS.DBA_TABLESPACES t\n"
    "LEFT JOIN SYS.DBA_TABLESPACE_GROUPS tg ON tg.TABLESPACE_NAME=t.TABLESPACE_NAME\n"
    "LEFT JOIN V$TABLESPACE vt ON vt.NAME=t.TABLESPACE_NAME\n"
    "WHERE t.TABLESPACE_NAME='U''S'");

// The catalogue rows of tablespace U'S: Contents, allocation, min extlen, auto extend.
void answerTablespace(const char *Contents, const char *Allocation, const char *Extent = "LOCAL")
{
    // Values are matched to columns by position, twenty of each, so a new column needs its value
    // at the same place. The SYS prefix and the alias t in the pattern keep this query apart from
    // the tree's own query on dba_tablespaces. MAX_EXTENTS is null on purpose, and MIN_EXTLEN is
    // 65536 whatever the arguments, so that the tests can see which field the loader puts it in.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.DBA_TABLESPACES t"),
        ScriptedReply::rows({"TABLESPACE_NAME",
                             "CONTENTS",
                             "DATA_FILETYPE",
                             "BLOCK_SIZE",
                             "INITIAL_EXTENT",
                             "NEXT_EXTENT",
                             "PCT_INCREASE",
                             "MIN_EXTENTS",
                             "MAX_EXTENTS",
                             "MIN_EXTLEN",
                             "OFF_LINE",
                             "LOGGING",
                             "FORCE_LOGGING",
                             "TABLESPACE_GROUP",
                             "EXTENT_MANAGEMENT",
                             "ALLOCATION_TYPE",
                             "SEGMENT_SPACE_MANAGEMENT",
                             "TABLE_COMPRESS",
                             "FLASH_BACK",
                             "RETENTION"})
            .row({"U'S",  Contents,   "SMALLFILE", "8192",       "65536",   nullptr, nullptr,
                  "1",    nullptr,    "65536",     "NO",         "LOGGING", "NO",    nullptr,
                  Extent, Allocation, "AUTO",      "NOCOMPRESS", "ON",      nullptr}));
    // One pattern answers both the data file and the temp file view, so the reply does not show
    // which one was asked; loads() checks that in the statement log. The increment is given in
    // blocks while the other sizes are bytes, and the second file has autoextend off with zeros
    // for increment and maximum.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.DBA_(DATA|TEMP)_FILES f"),
        ScriptedReply::rows({"FILE_NAME", "FILE_SIZE", "AUTO_EXTEND", "INCREMENT_BY", "MAX_SIZE"})
            .row({"/u01/us01.dbf", "104857600", "ON", "128", "34359721984"})
            .row({"/u01/us02.dbf", "52428800", "OFF", "0", "0"}));
}

// These replies feed the object tree and not the definition: without the U'S row openTablespace()
// finds no node to open. Call this before the tree is expanded.
void answerTree()
{
    ScriptedDriver::onMatch(
        QStringLiteral("SYS\\.ALL_USERS"),
        ScriptedReply::rows({QStringLiteral("USERNAME"), QStringLiteral("CREATED")})
            .row({"HR", "2024-01-02"}));
    // The alias A and the comma after it belong to the pattern, so the loader's query, which uses
    // the alias t, does not match it. Here too the values follow the column names by position,
    // seventeen of each.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM dba_tablespaces A,"),
        ScriptedReply::rows({"TABLESPACE_NAME", "CONTENTS", "STATUS", "EXTENTMANAGEMENT",
                             "SEGMENTMANAGE", "INITIALEXTENT", "NEXTEXTENT", "MAXEXTENTS",
                             "PCT_INCREASE", "USEDSIZE", "USEDBLOCKS", "USEDUSAGE", "FREESIZE",
                             "FREEBLOCKS", "FREEUSAGE", "TOTALSIZE", "TOTALBLOCKS"})
            .row({"U'S", "PERMANENT", "ONLINE", "LOCAL", "AUTO", "64", nullptr, nullptr, nullptr,
                  "1", "1", "1%", "1", "1", "99%", "2", "2"}));
}

// Form owns the window, and Frame only points into it, so keep the struct alive for as long as the
// frame is used. A null Frame is the sign that opening failed at some step.
struct OpenedPage {
    std::unique_ptr<TMainForm> Form;
    TOracleDesignTablespaceFrame *Frame = nullptr;
};

// Walks the same path as a user: connection node, Tablespaces folder, the U'S node, then its page.
// It returns a value, so QVERIFY, which leaves with a bare return, cannot be used inside; a failed
// step returns early with a null Frame and the caller checks that. Call answerTree() and
// answerTablespace() first.
OpenedPage openTablespace()
{
    OpenedPage opened;
    opened.Form = std::make_unique<TMainForm>();
    auto *connection = new TMConnection;
    connection->SetProtocol(Protocol);
    // The session replies go in before the root is expanded, because a statement that runs before
    // its reply is registered cannot be answered by it.
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"));
    QTreeWidgetItem *root = opened.Form->AddNode(nullptr, {QStringLiteral("ora"), QString()},
                                                 ItemType::Connection, connection, true, true);
    if (!opened.Form->ExpandNode(root, true))
        return opened;
    QTreeWidgetItem *folder = child(root, QStringLiteral("Tablespaces"));
    if (!folder || !opened.Form->ExpandNode(folder, false)) {
        // The names that were found go to the test log, so a renamed or absent folder can be told
        // from a failed expansion.
        qWarning() << "folders" << childTexts(root);
        return opened;
    }
    QTreeWidgetItem *item = child(folder, QStringLiteral("U'S"));
    if (!item) {
        qWarning() << "tablespaces" << childTexts(folder);
        return opened;
    }
    // The cast yields null when the page holds another kind of frame, so the caller's check on
    // Frame covers that case as well.
    if (TNodeTabSheet *page = opened.Form->OpenObjectPage(folder, item, QString(), 0))
        opened.Frame = qobject_cast<TOracleDesignTablespaceFrame *>(page->Frame());
    return opened;
}
} // namespace

// QtTest runs the private slots in the order they are declared and pairs each test with the slot
// of the same name ending in _data, which supplies its rows. A new test therefore needs its
// declaration here, and a table only works if its name matches.
class TestOracleTablespace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so replies and
    // logged statements from one row cannot satisfy the next.
    void init()
    {
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    void cleanup()
    {
        m_settings.reset();
        ScriptedDriver::reset();
    }

    void createSQL_data();
    void createSQL();
    void alterSQL_data();
    void alterSQL();
    void refused_data();
    void refused();
    void loads_data();
    void loads();
    void copyRecreatesLoaded();
    void controlsPerType_data();
    void controlsPerType();
    void pageSavesFileChanges();
    void pageDeletesAndResetsFiles();
    void newPageCreates();

private:
    // Held by pointer so that init() can build a fresh object for each run and cleanup() can end
    // its life before the next one starts.
    std::unique_ptr<TestAppSettings> m_settings;
};

// Each expected list has one string per output line. Only the last line carries the semicolon, and
// a clause without a value is missing altogether instead of being written empty.
void TestOracleTablespace::createSQL_data()
{
    QTest::addColumn<TOracleTablespaceInfo>("info");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("permanent small file, uniform, storage")
        << permanent()
        << QStringList{"CREATE SMALLFILE TABLESPACE \"TS\"",
                       "DATAFILE",
                       "'/u01/ts01.dbf' SIZE 104857600 AUTOEXTEND ON NEXT 8192 MAXSIZE UNLIMITED",
                       "BLOCKSIZE 8192",
                       "LOGGING",
                       "DEFAULT NOCOMPRESS STORAGE(",
                       "  INITIAL 65536",
                       "  MINEXTENTS 1",
                       "  MAXEXTENTS UNLIMITED",
                       ")",
                       "EXTENT MANAGEMENT LOCAL UNIFORM SIZE 1048576",
                       "SEGMENT SPACE MANAGEMENT AUTO",
                       "FLASHBACK ON;"};
    // Starts from the full definition and removes the optional parts one by one, so the expected
    // list shows which lines vanish with them: DEFAULT, SEGMENT SPACE MANAGEMENT and FLASHBACK.
    TOracleTablespaceInfo big = permanent(QStringLiteral("BIGFILE"));
    big.DefaultStorage = {};
    big.TableCompression = QStringLiteral("COMPRESS");
    big.ExtentManagement = {QStringLiteral("LOCAL"), QStringLiteral("AUTOALLOCATE"), QString()};
    big.SegmentSpaceManagement.clear();
    big.Flashback.clear();
    big.ForceLogging = true;
    big.Offline = true;
    big.DataFiles[0].Reuse = true;
    // NEXT 8192 and MAXSIZE UNLIMITED are still set on this file, yet the expected line ends at
    // AUTOEXTEND OFF: both values are written only when autoextend is on.
    big.DataFiles[0].AutoExtend = QStringLiteral("OFF");
    big.DataFiles[0].FileSize = QStringLiteral("10g");
    // Compression with no storage value writes no DEFAULT line.
    QTest::newRow("bigfile, compression only, offline")
        << big
        << QStringList{"CREATE BIGFILE TABLESPACE \"TS\"",
                       "DATAFILE",
                       "'/u01/ts01.dbf' SIZE 10G REUSE AUTOEXTEND OFF",
                       "BLOCKSIZE 8192",
                       "LOGGING",
                       "FORCE LOGGING",
                       "OFFLINE",
                       "EXTENT MANAGEMENT LOCAL AUTOALLOCATE;"};
    // A temporary tablespace lists its files under TEMPFILE instead of DATAFILE, and its group is
    // written as a string literal with the quote doubled.
    QTest::newRow("temporary: tempfile and group")
        << temporary()
        << QStringList{"CREATE TEMPORARY TABLESPACE \"TEMP2\"", "TEMPFILE",
                       "'/u01/temp2.dbf' SIZE 20M", "TABLESPACE GROUP 'G''1'",
                       "EXTENT MANAGEMENT LOCAL UNIFORM SIZE 1M;"};
    // Files are separated by a comma at the end of the line, with none after the last one. The
    // second file has no size and so no SIZE word.
    QTest::newRow("undo: files, retention, no logging")
        << undo()
        << QStringList{"CREATE UNDO TABLESPACE \"UNDO2\"", "DATAFILE", "'/u01/undo2.dbf' SIZE 50M,",
                       "'/u01/undo3.dbf'", "RETENTION GUARANTEE;"};
    // The least a definition can hold: a name and a type. The double quote within the name is
    // doubled inside the quoted identifier, and PERMANENT adds no keyword of its own.
    TOracleTablespaceInfo plain;
    plain.TablespaceName = QStringLiteral("P\"Q");
    plain.TablespaceType = QStringLiteral("PERMANENT");
    QTest::newRow("no file type, nothing else")
        << plain << QStringList{"CREATE TABLESPACE \"P\"\"Q\";"};
}

void TestOracleTablespace::createSQL()
{
    QFETCH(TOracleTablespaceInfo, info);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleTablespaceCreateSQL(info), expected);
}

// Each row pairs an edited definition with the loaded one it is compared to, and the expected list
// holds only the differences, in the order they must run. Unlike CREATE, each change is a complete
// statement with its own semicolon, the multi-line STORAGE change included.
void TestOracleTablespace::alterSQL_data()
{
    QTest::addColumn<TOracleTablespaceInfo>("edited");
    QTest::addColumn<TOracleTablespaceInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    const TOracleTablespaceInfo loaded = permanent();
    // Two equal definitions must give an empty list, otherwise saving would run statements nobody
    // asked for.
    QTest::newRow("equal: nothing") << loaded << loaded << QStringList();

    // LoadedName keeps the old path, so the generator can name the file on both sides of the
    // rename. The order matters: once the rename has run, only the new path is known to the
    // database, so RESIZE has to use it.
    TOracleTablespaceInfo moved = loaded;
    moved.DataFiles[0].FileName = QStringLiteral("/u02/ts'01.dbf");
    moved.DataFiles[0].FileSize = QStringLiteral("200m");
    QTest::newRow("rename then resize under the new name")
        << moved << loaded
        << QStringList{"ALTER TABLESPACE \"TS\" RENAME DATAFILE '/u01/ts01.dbf' TO "
                       "'/u02/ts''01.dbf';",
                       "ALTER DATABASE DATAFILE '/u02/ts''01.dbf' RESIZE 200M;"};

    // Only the compression differs, but the DEFAULT clause is written as a whole, so the unchanged
    // storage values appear in it again.
    TOracleTablespaceInfo compressed = loaded;
    compressed.TableCompression = QStringLiteral("COMPRESS");
    QTest::newRow("compression only: storage repeated")
        << compressed << loaded
        << QStringList{"ALTER TABLESPACE \"TS\" DEFAULT COMPRESS STORAGE(", "  INITIAL 65536",
                       "  MINEXTENTS 1", "  MAXEXTENTS UNLIMITED", ");"};
    TOracleTablespaceInfo bare = loaded;
    bare.DefaultStorage = {};
    TOracleTablespaceInfo bareCompressed = bare;
    bareCompressed.TableCompression = QStringLiteral("COMPRESS");
    QTest::newRow("compression only, no storage: no empty STORAGE()")
        << bareCompressed << bare << QStringList{"ALTER TABLESPACE \"TS\" DEFAULT COMPRESS;"};

    // Small-file tablespaces get their files' autoextend changes too; NEXT is what was typed.
    TOracleTablespaceInfo extended = loaded;
    // Both values are typed in lower case and expected in upper case. The size is unchanged, so no
    // RESIZE comes with the AUTOEXTEND statement.
    extended.DataFiles[0].NextSize = QStringLiteral("1m");
    extended.DataFiles[0].MaxSize = QStringLiteral("unlimited");
    QTest::newRow("small file: autoextend change written")
        << extended << loaded
        << QStringList{"ALTER DATABASE DATAFILE '/u01/ts01.dbf' AUTOEXTEND ON NEXT 1M MAXSIZE "
                       "UNLIMITED;"};
    // As in CREATE, switching autoextend off leaves NEXT and MAXSIZE out even though the
    // definition still holds them.
    TOracleTablespaceInfo stopped = loaded;
    stopped.DataFiles[0].AutoExtend = QStringLiteral("OFF");
    QTest::newRow("autoextend off")
        << stopped << loaded
        << QStringList{"ALTER DATABASE DATAFILE '/u01/ts01.dbf' AUTOEXTEND OFF;"};

    // Because file() fills LoadedName, it has to be cleared to mark the file as new. No entry then
    // refers to /u01/ts01.dbf any more, which the generator takes as a drop; the drop is written
    // before the add.
    TOracleTablespaceInfo files = loaded;
    files.DataFiles[0] = file(QStringLiteral("/u01/new.dbf"), QStringLiteral("5M"));
    files.DataFiles[0].LoadedName.clear();
    QTest::newRow("file dropped, file added")
        << files << loaded
        << QStringList{"ALTER TABLESPACE \"TS\" DROP DATAFILE '/u01/ts01.dbf';",
                       "ALTER TABLESPACE \"TS\" ADD DATAFILE '/u01/new.dbf' SIZE 5M;"};

    // Four changed settings give four separate statements, with OFFLINE as the last of them.
    TOracleTablespaceInfo settings = loaded;
    settings.Logging = QStringLiteral("NOLOGGING");
    settings.ForceLogging = true;
    settings.Flashback = QStringLiteral("OFF");
    settings.Offline = true;
    QTest::newRow("logging, force logging, flashback, offline")
        << settings << loaded
        << QStringList{
               "ALTER TABLESPACE \"TS\" NOLOGGING;", "ALTER TABLESPACE \"TS\" FORCE LOGGING;",
               "ALTER TABLESPACE \"TS\" FLASHBACK OFF;", "ALTER TABLESPACE \"TS\" OFFLINE;"};
    // This row is compared with settings and not with the first loaded definition. NOLOGGING and
    // FLASHBACK OFF are equal on both sides, so only the two flags that go back to false write a
    // statement.
    TOracleTablespaceInfo back = settings;
    back.ForceLogging = false;
    back.Offline = false;
    QTest::newRow("back online, no force logging")
        << back << settings
        << QStringList{"ALTER TABLESPACE \"TS\" NO FORCE LOGGING;",
                       "ALTER TABLESPACE \"TS\" ONLINE;"};

    // Clearing the group is itself a change: it is written as an empty literal, which takes the
    // tablespace out of its group. The resize says TEMPFILE because of the type.
    const TOracleTablespaceInfo temp = temporary();
    TOracleTablespaceInfo ungrouped = temp;
    ungrouped.TablespaceGroup.clear();
    ungrouped.DataFiles[0].FileSize = QStringLiteral("40M");
    QTest::newRow("temporary: tempfile resized, group left")
        << ungrouped << temp
        << QStringList{"ALTER DATABASE TEMPFILE '/u01/temp2.dbf' RESIZE 40M;",
                       "ALTER TABLESPACE \"TEMP2\" TABLESPACE GROUP '';"};
    const TOracleTablespaceInfo u = undo();
    TOracleTablespaceInfo retained = u;
    retained.Retention = QStringLiteral("NOGUARANTEE");
    QTest::newRow("undo retention")
        << retained << u << QStringList{"ALTER TABLESPACE \"UNDO2\" RETENTION NOGUARANTEE;"};
}

void TestOracleTablespace::alterSQL()
{
    QFETCH(TOracleTablespaceInfo, edited);
    QFETCH(TOracleTablespaceInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleTablespaceSQL(edited, loaded), expected);
}

// The create column picks the generator under test, since some rules hold only when an existing
// tablespace is altered. The message column holds just the beginning of the expected error.
void TestOracleTablespace::refused_data()
{
    QTest::addColumn<TOracleTablespaceInfo>("edited");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("message");
    // Applies one change to a fresh permanent() each time, so a row differs from the loaded
    // definition in exactly the field it is about and no row affects another.
    const auto with = [](const std::function<void(TOracleTablespaceInfo &)> &Change) {
        TOracleTablespaceInfo t = permanent();
        Change(t);
        return t;
    };
    QTest::newRow("SIZE with a blank") << with([](auto &t) { t.DataFiles[0].FileSize = "10 MB"; })
                                       << true << "Size \"10 MB\" is not a size";
    QTest::newRow("RESIZE not a number") << with([](auto &t) { t.DataFiles[0].FileSize = "big"; })
                                         << false << "Size \"big\" is not a size";
    // An empty size is refused here although CREATE accepts a file without one: an existing file
    // of 104857600 bytes cannot be resized to nothing.
    QTest::newRow("RESIZE to nothing") << with([](auto &t) { t.DataFiles[0].FileSize = ""; })
                                       << false << "Size \"\" is not a size";
    // Sizes go into the statement without quotes, so text that is more than a size has to stop the
    // generator before it becomes part of the SQL.
    QTest::newRow("NEXT carrying a statement")
        << with([](auto &t) { t.DataFiles[0].NextSize = "1M; DROP TABLESPACE X"; }) << false
        << "Next Size \"1M; DROP TABLESPACE X\" is not a size";
    // UNLIMITED is the one word known to pass here, as the baseline shows; another word is treated
    // as a malformed size.
    QTest::newRow("MAXSIZE words") << with([](auto &t) { t.DataFiles[0].MaxSize = "lots"; }) << true
                                   << "Max Size \"lots\" is not a size";
    // A size is digits with at most a one-letter unit in the accepted examples, such as 20M or
    // 10g. The two letters of 64KB are refused.
    QTest::newRow("MINIMUM EXTENT") << with([](auto &t) { t.MinimumExtent = "64KB"; }) << true
                                    << "Minimum Extent \"64KB\" is not a size";
    QTest::newRow("BLOCKSIZE") << with([](auto &t) { t.BlockSize = "8k)"; }) << true
                               << "Block Size \"8k)\" is not a size";
    QTest::newRow("uniform size") << with([](auto &t) { t.ExtentManagement.UniformSize = "-1"; })
                                  << true << "Uniform Size \"-1\" is not a size";
    QTest::newRow("storage INITIAL") << with([](auto &t) { t.DefaultStorage.InitialSize = "1,5M"; })
                                     << false << "Initial Size \"1,5M\" is not a size";
    // Extent counts follow another rule than sizes and have their own message: 1 passes, 1.5 does
    // not.
    QTest::newRow("MINEXTENTS a fraction")
        << with([](auto &t) { t.DefaultStorage.MinExtents = "1.5"; }) << false
        << "Min Extents \"1.5\" is not a whole number";
    QTest::newRow("MAXEXTENTS words") << with([](auto &t) { t.DefaultStorage.MaxExtents = "many"; })
                                      << true << "Max Extents \"many\" is not a whole number";
    // From here on the values are valid in themselves; they are refused because an existing
    // tablespace cannot take them. The generator raises an error instead of dropping the change
    // silently, so the user learns that it was not applied.
    QTest::newRow("type") << with([](auto &t) { t.TablespaceType = "UNDO"; }) << false
                          << "Tablespace Type of an existing tablespace cannot be changed";
    QTest::newRow("file type") << with([](auto &t) { t.DataFileType = "BIGFILE"; }) << false
                               << "Data File Type of an existing tablespace cannot be changed";
    // 16384 is a well-formed size, so this row reaches the comparison with the loaded 8192 and not
    // the format check.
    QTest::newRow("block size") << with([](auto &t) { t.BlockSize = "16384"; }) << false
                                << "Block Size of an existing tablespace cannot be changed";
    // Only the allocation type differs; the mode is still LOCAL. A difference in one part is
    // enough to refuse the extent management as a whole.
    QTest::newRow("extent management")
        << with([](auto &t) { t.ExtentManagement.AllocationType = "AUTOALLOCATE"; }) << false
        << "Extent Management of an existing tablespace cannot be changed";
    QTest::newRow("segment management")
        << with([](auto &t) { t.SegmentSpaceManagement = "MANUAL"; }) << false
        << "Segment Management of an existing tablespace cannot be changed";
}

void TestOracleTablespace::refused()
{
    QFETCH(TOracleTablespaceInfo, edited);
    QFETCH(bool, create);
    QFETCH(QString, message);
    try {
        // The ALTER branch compares with a new permanent(), the same baseline that the rows were
        // changed from, so the changed field is the only difference the generator can meet.
        if (create)
            GenerateOracleTablespaceCreateSQL(edited);
        else
            GenerateOracleTablespaceSQL(edited, permanent());
        // Reached only when nothing was thrown. QFAIL records the failure and returns; it throws
        // nothing, so the handler below cannot swallow it.
        QFAIL("no error");
    } catch (const Exception &E) {
        QVERIFY2(E.message().startsWith(message), qPrintable(E.message()));
    }
}

// The scripted row has a MIN_EXTLEN of 65536 in each case, and the last two columns say where it
// must end up: in the uniform size for UNIFORM, in the minimum extent for DICTIONARY, and in
// neither for AUTOALLOCATE.
void TestOracleTablespace::loads_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QString>("allocation");
    QTest::addColumn<QString>("extentMode");
    QTest::addColumn<QString>("fileView");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("uniform");
    QTest::addColumn<QString>("minimum");
    QTest::newRow("permanent uniform") << "PERMANENT"
                                       << "UNIFORM"
                                       << "LOCAL"
                                       << "DBA_DATA_FILES"
                                       << "SMALLFILE"
                                       << "65536"
                                       << "";
    QTest::newRow("permanent autoallocate") << "PERMANENT"
                                            << "AUTOALLOCATE"
                                            << "LOCAL"
                                            << "DBA_DATA_FILES"
                                            << "SMALLFILE"
                                            << ""
                                            << "";
    QTest::newRow("dictionary keeps its minimum extent") << "PERMANENT"
                                                         << ""
                                                         << "DICTIONARY"
                                                         << "DBA_DATA_FILES"
                                                         << "SMALLFILE"
                                                         << ""
                                                         << "65536";
    // The reply still says SMALLFILE, so the empty file type shows that the loader clears it for
    // this type; the undo row below expects the same.
    QTest::newRow("temporary reads temp files, no file type") << "TEMPORARY"
                                                              << "UNIFORM"
                                                              << "LOCAL"
                                                              << "DBA_TEMP_FILES"
                                                              << ""
                                                              << "65536"
                                                              << "";
    QTest::newRow("undo: no file type") << "UNDO"
                                        << "AUTOALLOCATE"
                                        << "LOCAL"
                                        << "DBA_DATA_FILES"
                                        << ""
                                        << ""
                                        << "";
}

void TestOracleTablespace::loads()
{
    QFETCH(QString, contents);
    QFETCH(QString, allocation);
    QFETCH(QString, extentMode);
    QFETCH(QString, fileView);
    QFETCH(QString, fileType);
    QFETCH(QString, uniform);
    QFETCH(QString, minimum);
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    // The byte arrays are named locals because answerTablespace() takes raw character pointers: a
    // temporary would be gone by the end of this statement and leave the pointer dangling.
    const QByteArray c = contents.toLatin1(), a = allocation.toLatin1(), e = extentMode.toLatin1();
    // An empty allocation is passed as null, which is what the query's DECODE yields for the
    // catalogue value USER.
    answerTablespace(c.constData(), allocation.isEmpty() ? nullptr : a.constData(), e.constData());
    TOracleTablespaceInfo info;
    QVERIFY(LoadOracleTablespaceInfo(&conn, QStringLiteral("U'S"), info));
    const QStringList ran = ScriptedDriver::statements();
    // The load takes exactly two statements, the tablespace first and its files second. An
    // additional query in the loader fails here before the texts are compared.
    QCOMPARE(ran.size(), 2);
    QCOMPARE(ran[0], TablespaceLoad);
    QVERIFY2(ran[1].contains("FROM SYS." + fileView + " f\nWHERE f.TABLESPACE_NAME='U''S'"),
             qPrintable(ran[1]));
    QCOMPARE(info.TablespaceName, "U'S");
    QCOMPARE(info.DataFileType, fileType);
    QCOMPARE(info.ExtentManagement.UniformSize, uniform);
    QCOMPARE(info.MinimumExtent, minimum);
    // The reply has a null MAX_EXTENTS, and the loader must read that as no limit, not as an empty
    // value.
    QCOMPARE(info.DefaultStorage.MaxExtents, "UNLIMITED");
    QCOMPARE(info.DataFiles.size(), 2);
    // The increment is 128 blocks of 8192 bytes, not one block.
    QCOMPARE(info.DataFiles[0].NextSize, "1048576");
    // Unlike the increment, the maximum is already in bytes and must not be multiplied by the
    // block size.
    QCOMPARE(info.DataFiles[0].MaxSize, "34359721984");
    QCOMPARE(info.DataFiles[0].LoadedName, "/u01/us01.dbf");
    QCOMPARE(info.DataFiles[1].AutoExtend, "OFF");
    // The catalogue gives 0 for the increment and maximum of a file that does not extend. They
    // must load as empty, or a zero would show up as a size in the page and in the statements.
    QCOMPARE(info.DataFiles[1].NextSize, QString());
    QCOMPARE(info.DataFiles[1].MaxSize, QString());
}

// What a copy runs: the loaded tablespace under the new name, with the same files and settings.
void TestOracleTablespace::copyRecreatesLoaded()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerTablespace("PERMANENT", "UNIFORM");
    TOracleTablespaceInfo info;
    QVERIFY(LoadOracleTablespaceInfo(&conn, QStringLiteral("U'S"), info));
    // Only the name changes; LoadedName stays on the files, and the CREATE generator writes them
    // in full all the same. The single quote needs no doubling here, since the name stands in
    // double quotes.
    info.TablespaceName = QStringLiteral("U'S_COPY");
    // NEXT 1048576 is the loaded increment of 128 blocks times 8192 bytes. The parentheses around
    // the expected list keep the preprocessor from splitting it at its commas into more macro
    // arguments.
    QCOMPARE(
        GenerateOracleTablespaceCreateSQL(info),
        (QStringList{"CREATE SMALLFILE TABLESPACE \"U'S_COPY\"", "DATAFILE",
                     "'/u01/us01.dbf' SIZE 104857600 AUTOEXTEND ON NEXT 1048576 MAXSIZE "
                     "34359721984,",
                     "'/u01/us02.dbf' SIZE 52428800 AUTOEXTEND OFF", "BLOCKSIZE 8192", "LOGGING",
                     "DEFAULT NOCOMPRESS STORAGE(", "  INITIAL 65536", "  MINEXTENTS 1",
                     "  MAXEXTENTS UNLIMITED", ")", "EXTENT MANAGEMENT LOCAL UNIFORM SIZE 65536",
                     "SEGMENT SPACE MANAGEMENT AUTO", "FLASHBACK ON;"}));
}

// The names must be listed in the same order as in the test's own list of all controls, because
// the two lists are compared element by element.
void TestOracleTablespace::controlsPerType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("permanent") << "PERMANENT"
                               << QStringList{"BlockSizeRow",         "ExtentManagementGroupBox",
                                              "MinExtentSizeRow",     "SegmentManagementRow",
                                              "StorageGroupBox",      "LoggingRow",
                                              "ForceLoggingCheckBox", "FlashbackRow",
                                              "OfflineCheckBox"};
    QTest::newRow("temporary") << "TEMPORARY"
                               << QStringList{"ExtentManagementGroupBox", "TablespaceGroupRow"};
    QTest::newRow("undo") << "UNDO" << QStringList{"ExtentManagementGroupBox", "RetentionRow"};
}

// Each type shows its own controls and hides the others.
void TestOracleTablespace::controlsPerType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, visible);
    TOracleDesignTablespaceFrame frame;
    frame.resize(900, 700);
    frame.show();
    // The type is chosen through the combo box, as a user would, so the row checks the frame's
    // reaction to the change; no connection is involved.
    frame.TablespaceTypeComboBox->setCurrentText(type);
    // The union of the controls in the three rows. A control that depends on the type has to be
    // added here as well, otherwise its visibility goes unchecked.
    const QStringList all{"BlockSizeRow",         "ExtentManagementGroupBox",
                          "MinExtentSizeRow",     "SegmentManagementRow",
                          "StorageGroupBox",      "LoggingRow",
                          "ForceLoggingCheckBox", "FlashbackRow",
                          "OfflineCheckBox",      "RetentionRow",
                          "TablespaceGroupRow"};
    QStringList shown;
    for (const QString &name : all) {
        auto *widget = frame.findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
        // for a control whose parent or tab is not showing, and would miss controls on a page that
        // is not in front.
        if (!widget->isHidden())
            shown << name;
    }
    QCOMPARE(shown, visible);
}

// Opened from its node, the page shows the loaded files; a resize, a new autoextend increment
// and an added file are saved as their statements, and a size that is no number is refused.
void TestOracleTablespace::pageSavesFileChanges()
{
    answerTree();
    answerTablespace("PERMANENT", "UNIFORM");
    // Declared before the page, so it is destroyed after it and can still answer a dialog that
    // appears while the form closes.
    DialogAnswers answers;
    OpenedPage page = openTablespace();
    TOracleDesignTablespaceFrame *frame = page.Frame;
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    // The arguments are column and row: column 1 is the file name, column 2 the size, and row 0
    // the header. The first file is therefore in row 1.
    QCOMPARE(frame->DataFilesGrid->Cells(1, 1), "/u01/us01.dbf");
    QCOMPARE(frame->DataFilesGrid->Cells(2, 2), "52428800");
    QCOMPARE(frame->UniformSizeEdit->text(), "65536");
    // The type and block size are locked because the ALTER generator refuses a change to either of
    // them.
    QVERIFY(!frame->TablespaceTypeComboBox->isEnabled());
    QVERIFY(!frame->BlockSizeComboBox->isEnabled());
    // Filling the controls from the loaded definition must not count as an edit.
    QVERIFY(!frame->GetModified());

    frame->DataFilesGrid->SetRow(1);
    // The slot is called directly, so that the edits below the grid take the autoextend values of
    // row 1 without relying on a real click.
    frame->DataFilesGridRowSelectChanged(-1, 1);
    QCOMPARE(frame->FileNextSizeEdit->text(), "1048576");
    QVERIFY(frame->FileNextSizeEdit->isEnabled());
    frame->FileNextSizeEdit->setText(QStringLiteral("2M"));
    // Called by hand after the text is set, so that the new increment reaches the selected file;
    // the size in the next step is typed into the grid cell itself.
    frame->FileNextSizeEditChange();
    frame->DataFilesGrid->SetCells(2, 2, QStringLiteral("100M"));
    frame->AddFileBtnClick();
    // The two loaded files fill rows 1 and 2, so the added one is row 3.
    frame->DataFilesGrid->SetCells(1, 3, QStringLiteral("/u01/us03.dbf"));
    frame->DataFilesGrid->SetCells(2, 3, QStringLiteral("1G"));
    QVERIFY(frame->GetModified());
    // Empties the log of the connection, tree and load queries, so that what follows comes from
    // the save alone.
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    const QStringList saved = ScriptedDriver::statements();
    // Only the first three statements are compared, so the save may run more after them. They
    // reach the driver without the semicolon that the generators write, and in file order with the
    // added file last.
    QCOMPARE(saved.mid(0, 3),
             (QStringList{"ALTER DATABASE DATAFILE '/u01/us01.dbf' AUTOEXTEND ON NEXT 2M MAXSIZE "
                          "34359721984",
                          "ALTER DATABASE DATAFILE '/u01/us02.dbf' RESIZE 100M",
                          "ALTER TABLESPACE \"U'S\" ADD DATAFILE '/u01/us03.dbf' SIZE 1G"}));
    QCOMPARE(answers.Errors(), QStringList());

    // A size that is no number reaches no statement; the page stays modified.
    frame->DataFilesGrid->SetCells(2, 1, QStringLiteral("1 GB"));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    // The size is checked while the statements are being generated, before the first one is sent,
    // so a bad value cannot leave a save half done.
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(answers.Errors().first().contains("\"1 GB\" is not a size"));
    QVERIFY(frame->GetModified());
}

// Delete File asks first; Reset Data File puts a row back as loaded; the save drops the file.
void TestOracleTablespace::pageDeletesAndResetsFiles()
{
    answerTree();
    answerTablespace("PERMANENT", "AUTOALLOCATE");
    DialogAnswers answers;
    OpenedPage page = openTablespace();
    TOracleDesignTablespaceFrame *frame = page.Frame;
    QVERIFY(frame);
    // The answers are used up in order: the first deletion is declined, the second confirmed.
    answers.Buttons << QMessageBox::No << QMessageBox::Yes;
    frame->DataFilesGrid->SetRow(2);
    frame->DeleteFileBtnClick();
    // Three rows are the header and two files, so declining the question has left the grid as it
    // was.
    QCOMPARE(frame->DataFilesGrid->RowCount(), 3);
    // The row is selected again because the deletion works on the current row and this test should
    // not depend on where the first attempt left it.
    frame->DataFilesGrid->SetRow(2);
    frame->DeleteFileBtnClick();
    QCOMPARE(frame->DataFilesGrid->RowCount(), 2);
    QCOMPARE(answers.Questions(),
             QStringList(2, "Are you sure to delete data file \"/u01/us02.dbf\"?"));
    frame->DataFilesGrid->SetRow(1);
    frame->DataFilesGrid->SetCells(2, 1, QStringLiteral("5G"));
    frame->ResetDataFileMenuClick();
    // The typed 5G is gone and the loaded byte count is back, so the save has no RESIZE to write
    // for this file.
    QCOMPARE(frame->DataFilesGrid->Cells(2, 1), "104857600");
    // Resetting one file does not clear the page's modified state: the deletion of the other file
    // is still waiting to be saved.
    QVERIFY(frame->GetModified());
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements().first(),
             "ALTER TABLESPACE \"U'S\" DROP DATAFILE '/u01/us02.dbf'");
    QCOMPARE(answers.Errors(), QStringList());
}

// A new tablespace from the folder: the type, block size and extent management are open to
// edit; the save asks for the name and creates the tablespace of the chosen type.
void TestOracleTablespace::newPageCreates()
{
    // Only the tree needs replies here; there is no answerTablespace(), because a new tablespace
    // has no definition to load.
    answerTree();
    DialogAnswers answers;
    TMainForm form;
    auto *connection = new TMConnection;
    connection->SetProtocol(Protocol);
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"));
    QTreeWidgetItem *root = form.AddNode(nullptr, {QStringLiteral("ora"), QString()},
                                         ItemType::Connection, connection, true, true);
    QVERIFY(form.ExpandNode(root, true));
    QTreeWidgetItem *folder = child(root, QStringLiteral("Tablespaces"));
    QVERIFY(folder);
    form.NewObjectPage(folder);
    // NewObjectPage() is not asked for a result; the frame is looked up by its type among the
    // form's children, and a null pointer means that no page was opened.
    auto *frame = form.findChild<TOracleDesignTablespaceFrame *>();
    QVERIFY(frame);
    QVERIFY(frame->GetIsNew());
    // The fields that are locked for an existing tablespace must be open here, since CREATE is the
    // only statement that can set them.
    QVERIFY(frame->TablespaceTypeComboBox->isEnabled());
    QVERIFY(frame->BlockSizeComboBox->isEnabled());
    QVERIFY(frame->ExtentModeComboBox->isEnabled());
    // The type is set before the other fields because it decides which controls are shown:
    // retention appears and storage disappears.
    frame->TablespaceTypeComboBox->setCurrentText(QStringLiteral("UNDO"));
    QVERIFY(!frame->RetentionRow->isHidden());
    QVERIFY(frame->StorageGroupBox->isHidden());
    frame->AddFileBtnClick();
    frame->DataFilesGrid->SetCells(1, 1, QStringLiteral("/u01/undo3.dbf"));
    frame->DataFilesGrid->SetCells(2, 1, QStringLiteral("100m"));
    // Choosing LOCAL enables the allocation box, which is then left alone. That is why the
    // expected statement ends this clause at LOCAL, without AUTOALLOCATE or UNIFORM.
    frame->ExtentModeComboBox->setCurrentText(QStringLiteral("LOCAL"));
    QVERIFY(frame->LocalExtentComboBox->isEnabled());
    frame->RetentionComboBox->setCurrentText(QStringLiteral("GUARANTEE"));
    // Queued before the save, because the name prompt opens while SaveBtnClick() is still running
    // and needs its answer by then.
    answers.Names << QStringLiteral("UNDO3");
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    // The generator's lines reach the driver joined by line breaks as one statement without the
    // closing semicolon, and 100m has become 100M.
    QCOMPARE(ScriptedDriver::statements().first(),
             "CREATE UNDO TABLESPACE \"UNDO3\"\nDATAFILE\n'/u01/undo3.dbf' SIZE 100M\n"
             "EXTENT MANAGEMENT LOCAL\nRETENTION GUARANTEE");
    // A single prompt shows that the given name was accepted at the first attempt.
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts.first().Caption, "Enter Tablespace Name");
}

// QTEST_MAIN builds a QApplication when Qt Widgets is in use, which the frames and forms need. The
// moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestOracleTablespace)
#include "tst_oracletablespace.moc"
