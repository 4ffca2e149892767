/*
 * Checks how application settings find their folder, fall back to defaults, correct bad values and
 * reach config.xml. Tests run against a private settings folder that is emptied before each one,
 * and cleanup puts back the process-wide state they may alter: the commit hook, the AppConfig
 * global, XDG_DATA_HOME and the default locale. Many tests change a TAppConfig inside a block, let
 * it go out of scope so that its values reach the disk, then read the raw file or a second
 * TAppConfig. Failure cases check that an unusable folder, a damaged file or a refused write
 * leaves existing files as they were.
 */
#include "core/appconfig.h"
#include "core/configfolder.h"
#include "core/connectionconfig.h"
#include "core/queryconfig.h"
#include "platform/xmlconfig.h"
#include "support/settingsfiles.h"
#include "support/timing.h"

#include <QLocale>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

class TestAppConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void configFolder();
    void configFolderNotMade_data();
    void configFolderNotMade();
    void reverseStrArray_data();
    void reverseStrArray();
    void missingFileGivesDefaultsAndWritesNothing();
    void readCorrections_data();
    void readCorrections();
    void heightPercent_data();
    void heightPercent();
    void heightPercentUsesUserNumberFormat();
    void consoleAndLibrary_data();
    void consoleAndLibrary();
    void objectsFilters();
    void objectsFiltersTrustExistingItems();
    void mainWindowBounds();
    void settingsRoundTrip();
    void unreadableFileAtStartUp();
    void failedWriteIsNotPassedOn();

private:
    // Created in initTestCase and kept for the whole run, since init and cleanup use it around
    // every test.
    std::unique_ptr<TestSettingsFolder> m_settings;
};

void TestAppConfig::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    // The C locale writes a decimal point, so expected texts such as "0.1234" hold whatever the
    // machine's own locale is.
    QLocale::setDefault(QLocale::c());
}

void TestAppConfig::init()
{
    // The folder has to exist before a test writes files into it; true asks for it to be made.
    // Runs before each data row as well, so rows do not see one another's files.
    QVERIFY(!GetConfigFolder(true).isEmpty());
    m_settings->clear();
}

void TestAppConfig::cleanup()
{
    // The hook goes first, so that a release with something still to write is not refused by a
    // hook the test left behind.
    TMXMLConfig::SetBeforeCommitHook({});
    // Often the test has already released the object, so a second release in a row has to be
    // harmless.
    ReleaseAppConfig();
    // Tests that point this variable elsewhere rely on this line; otherwise the next init would
    // use their folder.
    qputenv("XDG_DATA_HOME", m_settings->dataHome().toUtf8());
    QLocale::setDefault(QLocale::c());
}

void TestAppConfig::configFolder()
{
    const QString folder = GetConfigFolder(true);
    QCOMPARE(folder, m_settings->folder());
    // Once the folder exists, asking without creation gives the same path.
    QCOMPARE(GetConfigFolder(false), folder);
    for (const QString &level : {m_settings->dataHome() + "/quornell", folder}) {
        struct stat st {
        };
        QCOMPARE(stat(QFile::encodeName(level).constData(), &st), 0);
        // The mask drops the file type bits. Both the program's folder and the settings folder
        // below it must be open to the owner alone.
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
    }

    // A fresh account has no data folder yet.
    const QString fresh = m_settings->dataHome() + "/fresh/.local/share";
    // The new value takes effect at the next call, so the path is not kept from the first one.
    // None of the levels below dataHome exist yet, and all of them have to be made.
    qputenv("XDG_DATA_HOME", fresh.toUtf8());
    QCOMPARE(GetConfigFolder(true), fresh + "/quornell/settings/");
}

void TestAppConfig::configFolderNotMade_data()
{
    QTest::addColumn<QString>("dataHome"); // below the test's folder, "file" is a plain file
    QTest::addColumn<QString>("failing");  // the level named in the error
    QTest::newRow("data folder is a file") << "file"
                                           << "file";
    // The error names the first level that blocks the path, "file", and not the missing "share"
    // below it.
    QTest::newRow("data folder below a file") << "file/share"
                                              << "file";
    QTest::newRow("program folder is a file") << "home1"
                                              << "home1/quornell";
    QTest::newRow("settings folder is a file") << "home2"
                                               << "home2/quornell/settings";
}

// Before, the settings files and the password key landed in the current directory, silently.
// Now the error names the folder, and nothing is read from or written anywhere else.
void TestAppConfig::configFolderNotMade()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, failing);
    const QString base = m_settings->dataHome() + u'/';
    // One layout serves all the rows: a plain file stands at a different level under "file",
    // "home1" and "home2", and the row chooses which of them the path runs into.
    TestSettingsFolder::write(base + "file", "x");
    QVERIFY(QDir().mkpath(base + "home1"));
    TestSettingsFolder::write(base + "home1/quornell", "x");
    QVERIFY(QDir().mkpath(base + "home2/quornell"));
    TestSettingsFolder::write(base + "home2/quornell/settings", "x");
    qputenv("XDG_DATA_HOME", (base + dataHome).toUtf8());
    // An empty string is the sign that the folder could not be made.
    QCOMPARE(GetConfigFolder(true), QString());

    QTemporaryDir current;
    // Bait for a relative path: an empty folder joined with "connections.xml" would open this file
    // in the current directory, and the count below would be 1 instead of 0.
    const QByteArray stray = "<CONFIG Count=\"1\"><Connection0><General Name=\"stray\"/>"
                             "</Connection0></CONFIG>";
    TestSettingsFolder::write(current.filePath("connections.xml"), stray);
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(current.path()));
    const QString error = CreateAppConfig();
    // AppConfig is usable even though CreateAppConfig returned an error, so the program can run on
    // settings that are not saved.
    AppConfig->SetPageSize(77);
    ReleaseAppConfig();
    int count = -1;
    {
        // The inner block destroys the object while the bait folder is still current, so a write
        // made on destruction would land there and be noticed.
        TConnectionConfig connections;
        count = connections.GetCount();
        connections.SetCount(1);
        connections.SetName(0, QStringLiteral("local"));
        connections.SetSavePassword(0, true);
        connections.SetPassword(0, QStringLiteral("secret"));
        // Without a folder the password can still be set and read back within the session.
        QCOMPARE(connections.GetPassword(0), QStringLiteral("secret"));
        connections.Flush();
    }
    {
        TQueryConfig queries;
        queries.SetConnectionCount(3);
    }
    // Has to happen before current goes out of scope, because QTemporaryDir then removes its
    // folder.
    QVERIFY(QDir::setCurrent(oldCurrent));

    // The message must hold both the full settings path and the blocking level with the system's
    // reason. For the "home1" row these are home1/quornell/settings/ and home1/quornell.
    QVERIFY2(error.contains(base + dataHome + "/quornell/settings/") &&
                 error.contains(base + failing + ": Not a directory"),
             qPrintable(error));
    QCOMPARE(count, 0); // the stray file is not read
    // Hidden files are listed too, so a stray key or temporary file would fail the comparison.
    QCOMPARE(QDir(current.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"connections.xml"});
    QCOMPARE(TestSettingsFolder::read(current.filePath("connections.xml")), stray);
}

void TestAppConfig::reverseStrArray_data()
{
    QTest::addColumn<QStringList>("array");
    QTest::addColumn<QStringList>("reversed");
    QTest::newRow("three") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
    QTest::newRow("two") << QStringList{"a", "b"} << QStringList{"b", "a"};
    QTest::newRow("one") << QStringList{"a"} << QStringList{"a"};
    QTest::newRow("empty") << QStringList{} << QStringList{};
}

void TestAppConfig::reverseStrArray()
{
    QFETCH(QStringList, array);
    QFETCH(QStringList, reversed);
    // Reverses in place, so the fetched copy itself becomes the result.
    ReverseStrArray(array);
    QCOMPARE(array, reversed);
}

void TestAppConfig::missingFileGivesDefaultsAndWritesNothing()
{
    {
        TAppConfig config;
        QCOMPARE(config.GetShowConnectionTree(), true);
        QCOMPARE(config.GetConnectionTreeWidth(), 245);
        QCOMPARE(config.GetViewIconStyle(), 3);
        QCOMPARE(config.GetSQLPreviewShowFull(), false);
        QCOMPARE(config.GetDataPanelHeight(), 0.5);
        QCOMPARE(config.GetHeightPercent("QueryResultPage"), 0.5);
        QCOMPARE(config.GetPageSize(), 1000);
        QCOMPARE(config.GetFindCaseSensitive(), false);
        QCOMPARE(config.GetFindWholeWord(), false);
        QCOMPARE(config.GetFindRegExpr(), false);
        QCOMPARE(config.GetFindDirection(), 0);
        QCOMPARE(config.GetMainWindowMaximized(), false);
        // Unset bounds come back as a value-initialised rectangle, which a caller can tell from a
        // stored one.
        QCOMPARE(config.GetMainWindowBounds(), TBoundsRect{});
        QCOMPARE(config.GetObjectsFilters(), QStringList{});
        QCOMPARE(config.GetClientLibrary(DatabaseKind::PostgreSQL), QString());
        config.SetConsole(8, "nothing"); // no section: nothing written
    }
    // Checked after the block has closed, because destroying the object is a point at which
    // settings get written.
    QVERIFY(!QFile::exists(m_settings->file("config.xml")));
}

void TestAppConfig::readCorrections_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("treeWidth");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<double>("queryHeight");
    QTest::newRow("stored values") << QByteArray("<View ConnectionTreeWidth=\"300\"/>"
                                                 "<Dataset PageSize=\"50\"/>"
                                                 "<ChildCtrl><HeightPercent QueryResultPage="
                                                 "\"0.25\"/></ChildCtrl>")
                                   << 300 << 50 << 0.25;
    // Zero is out of range for all three settings, so each falls back to its default: 245, 1000
    // and 0.5.
    QTest::newRow("zero") << QByteArray("<View ConnectionTreeWidth=\"0\"/>"
                                        "<Dataset PageSize=\"0\"/>"
                                        "<ChildCtrl><HeightPercent QueryResultPage=\"0\"/>"
                                        "</ChildCtrl>")
                          << 245 << 1000 << 0.5;
    // The height here is 1, not a negative number: it tests the upper limit, which is itself
    // excluded. Valid heights lie strictly between 0 and 1.
    QTest::newRow("negative") << QByteArray("<View ConnectionTreeWidth=\"-4\"/>"
                                            "<Dataset PageSize=\"-1\"/>"
                                            "<ChildCtrl><HeightPercent QueryResultPage=\"1\"/>"
                                            "</ChildCtrl>")
                              << 245 << 1000 << 0.5;
    // Text that is no number gives the default, as an out-of-range number does.
    QTest::newRow("letters") << QByteArray("<View ConnectionTreeWidth=\"wide\"/>"
                                           "<Dataset PageSize=\"many\"/>"
                                           "<ChildCtrl><HeightPercent QueryResultPage=\"half\"/>"
                                           "</ChildCtrl>")
                             << 245 << 1000 << 0.5;
}

// Out-of-range values are corrected on reading and nothing is written back.
void TestAppConfig::readCorrections()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, treeWidth);
    QFETCH(int, pageSize);
    QFETCH(double, queryHeight);
    const QByteArray content = "<?xml version=\"1.0\"?>\n<CONFIG>" + xml + "</CONFIG>\n";
    TestSettingsFolder::write(m_settings->file("config.xml"), content);
    {
        TAppConfig config;
        QCOMPARE(config.GetConnectionTreeWidth(), treeWidth);
        QCOMPARE(config.GetPageSize(), pageSize);
        QCOMPARE(config.GetHeightPercent("QueryResultPage"), queryHeight);
    }
    // A byte-for-byte match, taken after the object is gone, shows that a corrected value is not
    // saved on destruction.
    QCOMPARE(TestSettingsFolder::read(m_settings->file("config.xml")), content);
}

void TestAppConfig::heightPercent_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("stored"); // empty: nothing written
    QTest::addColumn<double>("readBack");
    // Cut, not rounded: 0.123456 times 10000 is 1234.56, which rounding would store as 0.1235.
    QTest::newRow("cut to four decimals") << 0.123456 << "0.1234" << 0.1234;
    QTest::newRow("half") << 0.5 << "0.5" << 0.5;
    // Binary fractions can land just below the whole number when scaled. A bare cut would then
    // store 0.2898, and the value would shrink with each save.
    QTest::newRow("no drift on a stored value") << 0.2899 << "0.2899" << 0.2899;
    // Writing accepts any positive value, while reading also demands less than 1, so 1.5 reaches
    // the file but comes back as 0.5.
    QTest::newRow("one and a half written, read as default") << 1.5 << "1.5" << 0.5;
    QTest::newRow("zero not written") << 0.0 << "" << 0.5;
    QTest::newRow("negative not written") << -0.3 << "" << 0.5;
}

void TestAppConfig::heightPercent()
{
    QFETCH(double, value);
    QFETCH(QString, stored);
    QFETCH(double, readBack);
    {
        TAppConfig config;
        config.SetDataPanelHeight(value);
        // Read from the same object, so the cut and the range check already show before anything
        // is reloaded.
        QCOMPARE(config.GetDataPanelHeight(), readBack);
    }
    const QByteArray file = TestSettingsFolder::read(m_settings->file("config.xml"));
    if (stored.isEmpty())
        QVERIFY(file.isEmpty());
    else
        QVERIFY2(file.contains("DataPanel=\"" + stored.toUtf8() + "\""), file.constData());
}

void TestAppConfig::heightPercentUsesUserNumberFormat()
{
    // German uses a decimal comma, so 0.375 has to appear in the file as "0,375".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        TAppConfig config;
        config.SetHeightPercent("ViewResultPage", 0.375);
        QCOMPARE(config.GetHeightPercent("ViewResultPage"), 0.375);
    }
    const QByteArray file = TestSettingsFolder::read(m_settings->file("config.xml"));
    QVERIFY2(file.contains("ViewResultPage=\"0,375\""), file.constData());
    // A file written under a "." locale is still understood, not misread as 375.
    TestSettingsFolder::write(m_settings->file("config.xml"),
                              "<CONFIG><ChildCtrl><HeightPercent ProcResultPage=\"0.25\"/>"
                              "</ChildCtrl></CONFIG>");
    TAppConfig config;
    // The dot groups thousands in German. If it were dropped, 0.25 would become 25, fall outside
    // the valid range and read as the default 0.5.
    QCOMPARE(config.GetHeightPercent("ProcResultPage"), 0.25);
}

void TestAppConfig::consoleAndLibrary_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("section"); // empty: the kind has none
    QTest::addColumn<QString>("console");
    QTest::newRow("MySQL") << 1 << "MySQL"
                           << "mysql";
    QTest::newRow("PostgreSQL") << 2 << "PostgreSQL"
                                << "psql";
    QTest::newRow("Oracle") << 3 << "Oracle"
                            << "sqlplus";
    // Sybase has a section but no default console, so an empty console does not mean that the kind
    // is unknown.
    QTest::newRow("Sybase") << 4 << "Sybase"
                            << "";
    QTest::newRow("Firebird") << 5 << "Firebird"
                              << "isql";
    // The capitals are those of the element name in the file. The check is case-sensitive, and
    // another spelling would no longer find settings already stored.
    QTest::newRow("SQL Server") << 6 << "SQlServer"
                                << "";
    QTest::newRow("SQLite") << 7 << "SQLite"
                            << "sqlite3";
    // Kinds 8 and 0 have no section: their setters must do nothing and their getters return an
    // empty string.
    QTest::newRow("kind 8") << 8 << ""
                            << "";
    QTest::newRow("DB2") << 9 << "DB2"
                         << "";
    QTest::newRow("none") << 0 << ""
                          << "";
}

void TestAppConfig::consoleAndLibrary()
{
    QFETCH(int, kind);
    QFETCH(QString, section);
    QFETCH(QString, console);
    {
        TAppConfig config;
        // Read before anything is set, so these are the built-in defaults; no kind has a default
        // library.
        QCOMPARE(config.GetConsole(kind), console);
        QCOMPARE(config.GetClientLibrary(kind), QString());
        config.SetConsole(kind, "/opt/bin/client");
        config.SetClientLibrary(kind, "/opt/lib/libclient.so");
        QCOMPARE(config.GetConsole(kind), section.isEmpty() ? QString() : "/opt/bin/client");
    }
    const QByteArray file = TestSettingsFolder::read(m_settings->file("config.xml"));
    if (section.isEmpty()) {
        // Both setters ran for a kind without a section, and still nothing may reach the file.
        QVERIFY(file.isEmpty());
        return;
    }
    // One string covers the element and both attributes, so this also fixes their order: Console,
    // then Library.
    QVERIFY2(file.contains("<" + section.toUtf8() +
                           " Console=\"/opt/bin/client\" Library=\"/opt/lib/libclient.so\""),
             file.constData());
    TAppConfig config;
    QCOMPARE(config.GetClientLibrary(kind), QStringLiteral("/opt/lib/libclient.so"));
}

void TestAppConfig::objectsFilters()
{
    TAppConfig config;
    config.SetObjectsFilters(nullptr);
    QVERIFY(config.GetObjectsFilters().isEmpty());

    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(QStringLiteral("f%1").arg(i));
    config.SetObjectsFilters(&twelve);
    // At most ten filters are kept, the first ten: f0 to f9 stay, f10 and f11 are dropped.
    QCOMPARE(config.GetObjectsFilters(), twelve.mid(0, 10));

    const QStringList three{" emp ", "   ", "dept"};
    config.SetObjectsFilters(&three);
    // Surrounding spaces are trimmed and blank entries dropped, so three inputs leave two filters.
    QCOMPARE(config.GetObjectsFilters(), (QStringList{"emp", "dept"}));
    // The object is still alive, so the file has to be brought up to date before it is read. Count
    // must be 2, the number kept, not the 3 passed in.
    config.Flush();
    QVERIFY(TestSettingsFolder::read(m_settings->file("config.xml")).contains("Count=\"2\""));

    // Null means leave the list alone; it does not clear it.
    config.SetObjectsFilters(nullptr);
    QCOMPARE(config.GetObjectsFilters(), (QStringList{"emp", "dept"}));
}

// A damaged count made start-up read a hundred million filters.
void TestAppConfig::objectsFiltersTrustExistingItems()
{
    // Stores two real filters under whatever count is asked for, then loads them with a new
    // object, so the stated count is the one thing that varies between runs.
    const auto load = [this](qint64 statedCount) {
        TestSettingsFolder::write(m_settings->file("config.xml"),
                                  QStringLiteral("<CONFIG><ObjectsFilters Count=\"%1\" "
                                                 "Filter0=\"a*\" Filter1=\"b?\"/></CONFIG>")
                                      .arg(statedCount)
                                      .toUtf8());
        TAppConfig config;
        return config.GetObjectsFilters();
    };
    // The stated count costs nothing: a hundred million loads as fast as two.
    const QString failure = TestSupport::sizeIndependenceFailure(load, 2, 100000000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The result follows the attributes that exist, Filter0 and Filter1, and has no empty entries
    // for the rest of the stated count.
    QCOMPARE(load(100000000), (QStringList{"a*", "b?"}));
}

void TestAppConfig::mainWindowBounds()
{
    TAppConfig config;
    const TBoundsRect bounds{10, 20, 810, 620};
    config.SetMainWindowBounds(bounds);
    QCOMPARE(config.GetMainWindowBounds(), bounds);
    // The first and third numbers are the horizontal edges: 5 and 5 leave no width, while 10 and
    // 810 above give 800.
    config.SetMainWindowBounds(TBoundsRect{5, 5, 5, 100});    // no width
    config.SetMainWindowBounds(TBoundsRect{5, 100, 200, 50}); // upside down
    // Bounds without a positive width and height are ignored, so the last good rectangle survives
    // both calls.
    QCOMPARE(config.GetMainWindowBounds(), bounds);
}

void TestAppConfig::settingsRoundTrip()
{
    {
        // Each value differs from its default, 310 against 245 for the width for instance, so a
        // setting that was not saved would show up as its default.
        TAppConfig config;
        config.SetShowConnectionTree(false);
        config.SetConnectionTreeWidth(310);
        config.SetViewIconStyle(1);
        config.SetSQLPreviewShowFull(true);
        config.SetPageSize(250);
        config.SetFindCaseSensitive(true);
        config.SetFindWholeWord(true);
        config.SetFindRegExpr(true);
        config.SetFindDirection(1);
        config.SetMainWindowMaximized(true);
    }
    const QByteArray file = TestSettingsFolder::read(m_settings->file("config.xml"));
    // Fixes the raw attribute name and the "True" spelling. If either changed, the getters and
    // setters would still agree with each other while files already on disk lost the setting.
    QVERIFY2(file.contains("__20RegExpr=\"True\""), file.constData());
    TAppConfig config;
    QCOMPARE(config.GetShowConnectionTree(), false);
    QCOMPARE(config.GetConnectionTreeWidth(), 310);
    QCOMPARE(config.GetViewIconStyle(), 1);
    QCOMPARE(config.GetSQLPreviewShowFull(), true);
    QCOMPARE(config.GetPageSize(), 250);
    QCOMPARE(config.GetFindCaseSensitive(), true);
    QCOMPARE(config.GetFindWholeWord(), true);
    QCOMPARE(config.GetFindRegExpr(), true);
    QCOMPARE(config.GetFindDirection(), 1);
    QCOMPARE(config.GetMainWindowMaximized(), true);
}

// The program starts with defaults, says why, and leaves the file for the user to repair.
void TestAppConfig::unreadableFileAtStartUp()
{
    // The View and CONFIG elements are never closed, so parsing fails even though a width of 300
    // can be seen.
    const QByteArray content("<?xml version=\"1.0\"?>\n<CONFIG><View ConnectionTreeWidth=\"300\">");
    TestSettingsFolder::write(m_settings->file("config.xml"), content);
    // The constructor throws, whereas CreateAppConfig below turns the same failure into a returned
    // message and still sets AppConfig.
    QVERIFY_THROWS_EXCEPTION(EXMLConfigError, TAppConfig());

    const QString error = CreateAppConfig();
    QVERIFY(error.contains(m_settings->file("config.xml")));
    QVERIFY(AppConfig);
    QCOMPARE(AppConfig->GetConnectionTreeWidth(), 245);
    // A change, a flush and a release are the steps that would normally write; none of them may
    // replace the damaged file.
    AppConfig->SetConnectionTreeWidth(400);
    AppConfig->Flush();
    ReleaseAppConfig();
    QVERIFY(!AppConfig);
    QCOMPARE(TestSettingsFolder::read(m_settings->file("config.xml")), content);

    // Well-formed XML, but the root name is matched with its case, so "config" is refused where
    // "CONFIG" is expected.
    TestSettingsFolder::write(m_settings->file("config.xml"), "<config/>");
    QCOMPARE(CreateAppConfig(), QStringLiteral("XML file has wrong root element name"));
    ReleaseAppConfig();
    QCOMPARE(TestSettingsFolder::read(m_settings->file("config.xml")), QByteArray("<config/>"));
}

void TestAppConfig::failedWriteIsNotPassedOn()
{
    {
        // Leaves a valid file with page size 10, against which the refused write is compared.
        TAppConfig config;
        config.SetPageSize(10);
    }
    const QByteArray before = TestSettingsFolder::read(m_settings->file("config.xml"));
    // Returning false refuses the commit. The hook stays in place until cleanup, so it also covers
    // a write made by ReleaseAppConfig.
    TMXMLConfig::SetBeforeCommitHook([](const QString &) { return false; });
    // Loading commits nothing, so the hook causes no error at this point.
    QCOMPARE(CreateAppConfig(), QString());
    AppConfig->SetPageSize(20);
    AppConfig->Flush(); // shown, not raised
    ReleaseAppConfig();
    // Unchanged bytes mean the stored page size is still 10, and the refused write left no
    // half-written file.
    QCOMPARE(TestSettingsFolder::read(m_settings->file("config.xml")), before);
}

// These tests need no widgets, so they run without a display.
QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
