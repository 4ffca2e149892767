#include "core/configfolder.h"
#include "core/queryconfig.h"
#include "platform/xmlconfig.h"
#include "support/settingsfiles.h"
#include "support/timing.h"

#include <QtTest>

#include <memory>

namespace
{

QStringList rawAttributes(const QByteArray &xml, const QStringList &elementPath)
{
    QStringList attributes = TestSettingsFolder::rawAttributes(xml, elementPath);
    attributes.sort();
    return attributes;
}

} // namespace

class TestQueryConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void listingRegistersConnection();
    void pathLayout_data();
    void pathLayout();
    void sizeText_data();
    void sizeText();
    void addAndStamp();
    void namesExactAndCaseless();
    void deleteQueryKeepsDates();
    void renameQuery();
    void renameConnectionKeepsQueries();
    void negativeIndex();
    void countsTrustExistingItems();
    void controlCharactersKept_data();
    void controlCharactersKept();

private:
    QString queriesFile() const { return m_settings->file("queries.xml"); }
    std::unique_ptr<TestSettingsFolder> m_settings;
};

void TestQueryConfig::controlCharactersKept_data()
{
    TestSettingsFolder::AddTypedTexts();
}

// A saved query whose text, name, connection, database or schema holds a control character is
// found again and reads back exactly. Before, the store wrote U+FFFD in its place: the query's
// text came back changed, and a query under such a name could not be found.
void TestQueryConfig::controlCharactersKept()
{
    QFETCH(QString, text);
    const QString sql = QStringLiteral("SELECT '") + text + QStringLiteral("'");
    {
        TQueryConfig config;
        config.AddQuery(text, text, text, text, sql);
        config.AddQuery(text, text, text, QStringLiteral("other"), QStringLiteral("SELECT 2"));
        config.Flush();
    }
    TQueryConfig config;
    QCOMPARE(config.GetCount(text, text, text), 2);
    QCOMPARE(config.GetQueryName(text, text, text, 0), text);
    QVERIFY(config.QueryExists(text, text, text, text));
    QCOMPARE(config.GetQuerySQLByName(text, text, text, text), sql);
    QCOMPARE(config.GetQuerySQL(text, text, text, 0), sql);
}

void TestQueryConfig::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
}

void TestQueryConfig::init()
{
    QVERIFY(!GetConfigFolder(true).isEmpty());
    m_settings->clear();
}

void TestQueryConfig::listingRegistersConnection()
{
    {
        TQueryConfig config;
        QCOMPARE(config.GetCount("A", "", ""), 0);
        QCOMPARE(config.IndexOfConnection("A"), 0);
        QCOMPARE(config.GetCount("A", "db", ""), 0); // registered once
    }
    const QByteArray file = TestSettingsFolder::read(queriesFile());
    QCOMPARE(rawAttributes(file, {"Connections"}), QStringList{"Count=1"});
    QCOMPARE(rawAttributes(file, {"Connections", "Item0"}), QStringList{"Name=A"});
}

void TestQueryConfig::pathLayout_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QStringList>("elements");
    QTest::newRow("MySQL database") << "sales"
                                    << "" << QStringList{"Connection1", "sales"};
    QTest::newRow("PostgreSQL schema") << "db1"
                                       << "public" << QStringList{"Connection1", "db1", "public"};
    QTest::newRow("Firebird") << ""
                              << "" << QStringList{"Connection1"};
    QTest::newRow("encoded database") << "my db"
                                      << "" << QStringList{"Connection1", "_my_20db"};
    QTest::newRow("slash stays in one element")
        << "a/b"
        << "x y" << QStringList{"Connection1", "_a_2Fb", "_x_20y"};
    // A key is built in one pass: the index never lands in a name that holds "%1".
    QTest::newRow("percent signs in names")
        << "d%1"
        << "s%2%L1"
        << QStringList{"Connection1", TMXMLConfig::EncodeSegment("d%1"),
                       TMXMLConfig::EncodeSegment("s%2%L1")};
}

// The list of profile B (registered second) lives at the element path given.
void TestQueryConfig::pathLayout()
{
    QFETCH(QString, database);
    QFETCH(QString, schema);
    QFETCH(QStringList, elements);
    {
        TQueryConfig config;
        config.ConnectionKey("A");
        config.AddQuery("B", database, schema, "q", "select 1");
    }
    const QByteArray file = TestSettingsFolder::read(queriesFile());
    QCOMPARE(rawAttributes(file, elements), QStringList{"Count=1"});
    QCOMPARE(rawAttributes(file, elements + QStringList{"Name0"}), QStringList{"Value=q"});
    QCOMPARE(rawAttributes(file, elements + QStringList{"Query0"}).filter("Value="),
             QStringList{"Value=select 1"});

    TQueryConfig config;
    QCOMPARE(config.GetQuerySQLByName("B", database, schema, "q"), QStringLiteral("select 1"));
    QCOMPARE(config.GetCount("A", database, schema), 0);
}

void TestQueryConfig::sizeText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("size");
    QTest::newRow("empty") << ""
                           << "0 B";
    QTest::newRow("1023 bytes") << QString(1023, u'x') << "1023 B";
    QTest::newRow("1024 bytes") << QString(1024, u'x') << "1 KB";
    QTest::newRow("2047 bytes") << QString(2047, u'x') << "1 KB";
    QTest::newRow("2048 bytes") << QString(2048, u'x') << "2 KB";
    QTest::newRow("600 two-byte letters") << QString(600, QChar(0xe9)) << "1 KB";
}

void TestQueryConfig::sizeText()
{
    QFETCH(QString, sql);
    QFETCH(QString, size);
    QCOMPARE(TQueryConfig::SizeText(sql), size);
}

void TestQueryConfig::addAndStamp()
{
    TQueryConfig config;
    const QString before = TQueryConfig::DateText();
    config.AddQuery("A", "db", "", "q1", QString(1500, u's'));
    QCOMPARE(config.GetCount("A", "db", ""), 1);
    QCOMPARE(config.GetQueryName("A", "db", "", 0), QStringLiteral("q1"));
    QCOMPARE(config.GetQuerySize("A", "db", "", 0), QStringLiteral("1 KB"));
    const QString date = config.GetQueryDate("A", "db", "", 0);
    QVERIFY(date == before || date == TQueryConfig::DateText());
    QVERIFY(!date.isEmpty());
    // Flushed by AddQuery.
    QVERIFY(TestSettingsFolder::read(queriesFile()).contains("Value=\"q1\""));

    config.SetQuerySQLByName("A", "db", "", "q1", "select 2");
    QCOMPARE(config.GetQuerySizeByName("A", "db", "", "q1"), QStringLiteral("8 B"));
    config.SetQueryDateByName("A", "db", "", "q1", "yesterday");
    QCOMPARE(config.GetQueryDateByName("A", "db", "", "q1"), QStringLiteral("yesterday"));
    config.SetQuerySQLByName("A", "db", "", "missing", "x");
    QCOMPARE(config.GetQuerySQLByName("A", "db", "", "missing"), QString());
    QCOMPARE(config.GetCount("A", "db", ""), 1);
}

void TestQueryConfig::namesExactAndCaseless()
{
    TQueryConfig config;
    config.AddQuery("A", "", "", "Report", "select 1");
    QVERIFY(config.QueryExists("A", "", "", "REPORT"));
    QVERIFY(config.QueryExists("A", "", "", "report"));
    QCOMPARE(config.IndexOfQuery("A", "", "", "REPORT"), -1);
    QCOMPARE(config.IndexOfQuery("A", "", "", "Report"), 0);
    QVERIFY(!config.QueryExists("A", "", "", "Repor"));
    QVERIFY(!config.QueryExists("B", "", "", "Report"));
}

// Queries that move down keep the dates and sizes of their own texts.
void TestQueryConfig::deleteQueryKeepsDates()
{
    TQueryConfig config;
    for (int i = 0; i < 3; ++i) {
        config.AddQuery("A", "db", "s", QStringLiteral("q%1").arg(i), QString(10 + i, u'x'));
        config.SetQueryDate("A", "db", "s", i, QStringLiteral("date %1").arg(i));
    }
    config.Flush();
    const QByteArray before = TestSettingsFolder::read(queriesFile());
    config.DeleteQuery("A", "db", "s", 3);
    config.DeleteQuery("A", "db", "s", -1);
    QCOMPARE(TestSettingsFolder::read(queriesFile()), before);

    config.DeleteQuery("A", "db", "s", 0);
    QCOMPARE(config.GetCount("A", "db", "s"), 2);
    for (int j = 0; j < 2; ++j) {
        QCOMPARE(config.GetQueryName("A", "db", "s", j), QStringLiteral("q%1").arg(j + 1));
        QCOMPARE(config.GetQuerySQL("A", "db", "s", j), QString(11 + j, u'x'));
        QCOMPARE(config.GetQueryDate("A", "db", "s", j), QStringLiteral("date %1").arg(j + 1));
        QCOMPARE(config.GetQuerySize("A", "db", "s", j), QStringLiteral("%1 B").arg(11 + j));
    }
    const QByteArray file = TestSettingsFolder::read(queriesFile());
    QCOMPARE(rawAttributes(file, {"Connection0", "db", "s", "Name2"}), QStringList{"<missing>"});
    QCOMPARE(rawAttributes(file, {"Connection0", "db", "s", "Query2"}), QStringList{"<missing>"});

    config.DeleteQueryByName("A", "db", "s", "q2");
    config.DeleteQueryByName("A", "db", "s", "nothing");
    QCOMPARE(config.GetCount("A", "db", "s"), 1);
    QCOMPARE(config.GetQueryName("A", "db", "s", 0), QStringLiteral("q1"));
}

void TestQueryConfig::renameQuery()
{
    {
        TQueryConfig config;
        config.AddQuery("A", "", "", "old", "select 1");
        config.RenameQueryByName("A", "", "", "old", "new");
        config.RenameQueryByName("A", "", "", "nothing", "other");
    }
    TQueryConfig config;
    QCOMPARE(config.IndexOfQuery("A", "", "", "old"), -1);
    QCOMPARE(config.GetQuerySQLByName("A", "", "", "new"), QStringLiteral("select 1"));
}

void TestQueryConfig::renameConnectionKeepsQueries()
{
    {
        TQueryConfig config;
        config.AddQuery("A", "db1", "public", "q", "select 1");
        config.AddQuery("A", "", "", "top", "select 2");
        config.RenameConnection("A", "");
        config.RenameConnection("A", "A");
        config.RenameConnection("missing", "C");
        QCOMPARE(config.GetConnectionCount(), 1);
        QCOMPARE(config.GetConnectionName(0), QStringLiteral("A"));
        config.RenameConnection("A", "B");
        config.Flush();
    }
    TQueryConfig config;
    QCOMPARE(config.IndexOfConnection("A"), -1);
    QCOMPARE(config.IndexOfConnection("C"), -1);
    QCOMPARE(config.GetQuerySQLByName("B", "db1", "public", "q"), QStringLiteral("select 1"));
    QCOMPARE(config.GetQuerySQLByName("B", "", "", "top"), QStringLiteral("select 2"));
    QCOMPARE(config.GetConnectionCount(), 1);
}

// Damaged counts made every look-up loop a hundred million times, and a new connection was
// registered as Item100000000.
void TestQueryConfig::countsTrustExistingItems()
{
    const auto load = [this](qint64 statedCount) {
        TestSettingsFolder::write(
            queriesFile(), QStringLiteral("<CONFIG><Connections Count=\"%1\"><Item0 Name=\"A\"/>"
                                          "</Connections><Connection0 Count=\"%1\"><Name0 "
                                          "Value=\"q\"/><Query0 Value=\"select 1\"/>"
                                          "</Connection0></CONFIG>")
                               .arg(statedCount)
                               .toUtf8());
        TQueryConfig config;
        QCOMPARE(config.GetConnectionCount(), 1);
        QCOMPARE(config.GetCount("A", "", ""), 1);
        QCOMPARE(config.GetQuerySQLByName("A", "", "", "q"), QStringLiteral("select 1"));
        QCOMPARE(config.ConnectionKey("B"), QStringLiteral("Connection1"));
    };
    // The stated count costs nothing: a hundred million loads as fast as one.
    const QString failure = TestSupport::sizeIndependenceFailure(load, 1, 100000000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    load(100000000);
    const QByteArray file = TestSettingsFolder::read(queriesFile());
    QCOMPARE(rawAttributes(file, {"Connections"}), QStringList{"Count=2"});
    QCOMPARE(rawAttributes(file, {"Connections", "Item1"}), QStringList{"Name=B"});
}

void TestQueryConfig::negativeIndex()
{
    {
        TQueryConfig config;
        config.AddQuery("A", "", "", "q", "select 1");
        config.SetQueryName("A", "", "", -1, "x");
        config.SetQuerySQL("A", "", "", -1, "x");
        config.SetQueryDate("A", "", "", -1, "x");
        config.SetQuerySize("A", "", "", -1, "x");
        QCOMPARE(config.GetQueryName("A", "", "", -1), QString());
        QCOMPARE(config.GetQuerySQL("A", "", "", -1), QString());
        QCOMPARE(config.GetQueryDate("A", "", "", -1), QString());
        QCOMPARE(config.GetQuerySize("A", "", "", -1), QString());
    }
    QVERIFY(!TestSettingsFolder::read(queriesFile()).contains("-1"));
}

QTEST_GUILESS_MAIN(TestQueryConfig)
#include "tst_queryconfig.moc"
