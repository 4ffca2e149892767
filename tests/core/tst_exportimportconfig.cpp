/*
 * Checks how the export and import settings objects share one config.xml with each other and with
 * the global AppConfig. Each test starts from a cleared settings folder, lets some objects save
 * values, and then builds new objects to see what really reached the file. AppConfig is released
 * after each test, because it lives outside the test object and would carry its state into the
 * next one. The cases cover defaults, the separation of sections, the order of competing saves and
 * a file that cannot be parsed.
 */
#include "core/configfolder.h"
#include "core/exportimportconfig.h"
#include "platform/xmlconfig.h"
#include "support/settingsfiles.h"

#include <QtTest>

#include <memory>

class TestExportImportConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void defaults();
    void sectionsAreSeparate();
    void exportSettingsSurviveAppConfigFlush();
    void unreadableFile();

private:
    // Needs `m_settings`, so it can be called only once initTestCase() has run.
    QString configFile() const { return m_settings->file("config.xml"); }
    // One folder serves the whole run; init() empties it rather than making a new one.
    std::unique_ptr<TestSettingsFolder> m_settings;
};

void TestExportImportConfig::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
}

void TestExportImportConfig::init()
{
    QVERIFY(!GetConfigFolder(true).isEmpty());
    m_settings->clear();
}

void TestExportImportConfig::cleanup()
{
    // Runs after failed tests too, and after tests that never created AppConfig or have already
    // released it, so the release has to accept both.
    ReleaseAppConfig();
}

void TestExportImportConfig::defaults()
{
    // The file has neither an Export nor an Import section, so the values checked below, apart
    // from the icon style, have to come from the defaults.
    TestSettingsFolder::write(configFile(), "<CONFIG><View IconStyle=\"1\"/></CONFIG>");
    TExportConfig exportConfig;
    QCOMPARE(exportConfig.GetFormat(), 1);
    QCOMPARE(exportConfig.GetDirectory(), QString());
    QCOMPARE(exportConfig.GetCompressInZip(), false);
    QCOMPARE(exportConfig.GetViewIconStyle(), 1); // the whole file is read
    TImportConfig importConfig;
    QCOMPARE(importConfig.GetFormat(), 1);
    QCOMPARE(importConfig.GetInputFile(), QString());
    // Export and import are compared through their common base classes, so both directions must
    // share the same CSV and XML defaults.
    for (const bool isExport : {true, false}) {
        std::unique_ptr<TCSVExportImportConfig> csv;
        std::unique_ptr<TXMLExportImportConfig> xml;
        if (isExport) {
            csv = std::make_unique<TCSVExportConfig>();
            xml = std::make_unique<TXMLExportConfig>();
        } else {
            csv = std::make_unique<TCSVImportConfig>();
            xml = std::make_unique<TXMLImportConfig>();
        }
        QCOMPARE(csv->GetFieldDelimiter(), QStringLiteral(","));
        QCOMPARE(csv->GetRowDelimiter(), QStringLiteral("\r\n"));
        QCOMPARE(csv->GetTextQualifier(), QStringLiteral("\""));
        QCOMPARE(csv->GetColumnsHeader(), true);
        QCOMPARE(csv->GetDateFormat(), QString());
        QCOMPARE(csv->GetDecimalSeparator(), QString());
        QCOMPARE(csv->GetBooleanFalse(), QStringLiteral("0"));
        QCOMPARE(csv->GetBooleanTrue(), QStringLiteral("1"));
        QCOMPARE(xml->GetFieldAsAttributes(), false);
        QCOMPARE(xml->GetBooleanFalse(), QStringLiteral("0"));
        QCOMPARE(xml->GetBooleanTrue(), QStringLiteral("1"));
    }
    TSQLExportConfig sql;
    QCOMPARE(sql.GetStatementKind(), 1);
    QCOMPARE(sql.GetQuoteIdentifier(), false);
    QCOMPARE(sql.GetCommitInterval(), 0);
    // SQL export defaults to words for booleans, unlike the 0 and 1 of CSV and XML.
    QCOMPARE(sql.GetBooleanFalse(), QStringLiteral("False"));
    QCOMPARE(sql.GetBooleanTrue(), QStringLiteral("True"));
}

// Saving the import settings writes keys under "Import/" only; the same format key of the
// export stays as it was.
void TestExportImportConfig::sectionsAreSeparate()
{
    {
        TCSVExportConfig csv;
        csv.SetFieldDelimiter(";");
        csv.SetRowDelimiter("\n");
        csv.Flush();
    }
    // Taken before any import object exists, so the last two checks can show that the Import
    // section came from the import saves alone.
    const QByteArray exported = TestSettingsFolder::read(configFile());
    {
        TCSVImportConfig csv;
        // The export's `;` is already in the file; getting `,` shows that the import does not fall
        // back on the export's value.
        QCOMPARE(csv.GetFieldDelimiter(), QStringLiteral(","));
        csv.SetFieldDelimiter("\t");
        csv.Flush();
        // Built after the CSV flush, so it starts from a file that already holds the tab. The tab
        // read back below shows that this second flush keeps it.
        TImportConfig import;
        import.SetInputFile("/data/in.csv");
        import.SetFormat(2);
        import.Flush();
    }
    TCSVExportConfig exportCsv;
    QCOMPARE(exportCsv.GetFieldDelimiter(), QStringLiteral(";"));
    QCOMPARE(exportCsv.GetRowDelimiter(), QStringLiteral("\n"));
    TCSVImportConfig importCsv;
    QCOMPARE(importCsv.GetFieldDelimiter(), QStringLiteral("\t"));
    // The import's row delimiter was never set, so it keeps its default even though the export
    // saved `\n`.
    QCOMPARE(importCsv.GetRowDelimiter(), QStringLiteral("\r\n"));
    TImportConfig import;
    QCOMPARE(import.GetInputFile(), QStringLiteral("/data/in.csv"));
    TExportConfig exportConfig;
    QCOMPARE(exportConfig.GetFormat(), 1);
    QVERIFY(TestSettingsFolder::read(configFile()).contains("Import"));
    QVERIFY(!exported.contains("Import"));
}

// AppConfig keeps the file's old export section in memory all run; its flush at exit must
// not put that back over what the export dialog saved meanwhile.
void TestExportImportConfig::exportSettingsSurviveAppConfigFlush()
{
    {
        // There is no Flush() in this block: the values are saved as the objects go out of scope,
        // which the later read of 10 relies on. `sql` is destroyed first, so its interval must
        // also survive the end of `old`.
        TExportConfig old;
        old.SetFormat(1);
        old.SetDirectory("/old");
        TSQLExportConfig sql;
        sql.SetCommitInterval(10);
    }
    // Must come after the old values are on disk, or AppConfig would hold nothing stale to write
    // back. An empty string means it was created without an error.
    QCOMPARE(CreateAppConfig(), QString());
    AppConfig->SetPageSize(50);
    AppConfig->SetShowConnectionTree(false);
    {
        TExportConfig exportConfig;
        exportConfig.SetFormat(3);
        exportConfig.SetDirectory("/new");
        exportConfig.SetCompressInZip(true);
        exportConfig.Flush();
    }
    {
        TSQLExportConfig sql;
        // The interval saved at the start must still be there after the other export object has
        // flushed its own values.
        QCOMPARE(sql.GetCommitInterval(), 10);
        sql.SetCommitInterval(500);
        sql.SetQuoteIdentifier(true);
        sql.Flush();
    }
    // Changed after both export flushes, so AppConfig has something new to save when it is
    // released.
    AppConfig->SetPageSize(75);
    ReleaseAppConfig();

    TExportConfig exportConfig;
    QCOMPARE(exportConfig.GetFormat(), 3);
    QCOMPARE(exportConfig.GetDirectory(), QStringLiteral("/new"));
    QCOMPARE(exportConfig.GetCompressInZip(), true);
    // Proves that AppConfig's values did reach the file. Without this check the test would also
    // pass if the release saved nothing.
    QCOMPARE(exportConfig.GetPageSize(), 75);
    QCOMPARE(exportConfig.GetShowConnectionTree(), false);
    TSQLExportConfig sql;
    QCOMPARE(sql.GetCommitInterval(), 500);
    QCOMPARE(sql.GetQuoteIdentifier(), true);
}

void TestExportImportConfig::unreadableFile()
{
    // Neither element is closed, so the text is not well-formed XML.
    const QByteArray content("<CONFIG><Export Format=\"2\">");
    TestSettingsFolder::write(configFile(), content);
    QVERIFY_THROWS_EXCEPTION(EXMLConfigError, TExportConfig());
    QVERIFY_THROWS_EXCEPTION(EXMLConfigError, TCSVImportConfig());
    // Falling back to defaults and saving them would wipe a file the user might still repair, so
    // its bytes must stay as they were.
    QCOMPARE(TestSettingsFolder::read(configFile()), content);
}

QTEST_GUILESS_MAIN(TestExportImportConfig)
#include "tst_exportimportconfig.moc"
