#include "openfailure.h"
#include "platform/access/clientlibrary.h"
#include "platform/access/driver.h"
#include "platform/access/dbconnection.h"
#include "platform/access/oracletypes.h"
#include "platform/access/scripteddriver.h"

#include <QtTest>

using namespace Access;

// No Oracle client library or server is on this machine: these tests cover the session
// settings, the connect descriptor, the value decoding and the missing-library error.
class TestOracleDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingLibrary();
    void connectAs_data();
    void connectAs();
    void connectMethod_data();
    void connectMethod();
    void connectString_data();
    void connectString();
    void numberText_data();
    void numberText();
    void dateText_data();
    void dateText();
    void fieldTypes();
    void literals();
    void boundBlobs();
};

void TestOracleDriver::missingLibrary()
{
    for (const QString &location : {QString(), QStringLiteral("/nowhere/libclntsh.so.19.1")}) {
        if (location.isEmpty()) {
            try {
                ClientLibrary::load(QString(), {QStringLiteral("libclntsh.so")});
                QSKIP("an Oracle client library is installed here");
            } catch (const EDatabaseError &) {
            }
        }
        ConnectionParams p;
        p.protocol = QStringLiteral("oracle");
        p.host = QStringLiteral("127.0.0.1");
        p.database = QStringLiteral("ORCL");
        p.libraryLocation = location;
        auto c = CreateDriverConnection(p.protocol);
        VerifyMissingLibrary(*c, p, location.isEmpty() ? QStringLiteral("libclntsh.so") : location);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->execute(QStringLiteral("SELECT 1 FROM DUAL")));
    }
}

void TestOracleDriver::connectAs_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("mode");
    QTest::newRow("sysdba with blanks") << "  sysdba " << 2;
    QTest::newRow("sysoper") << "SYSOPER" << 4;
    QTest::newRow("migrate") << "Migrate" << 1;
    QTest::newRow("normal") << "NORMAL" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("unknown") << "sysasm" << 0;
}

void TestOracleDriver::connectAs()
{
    QFETCH(QString, option);
    QTEST(OracleConnectAsMode(option), "mode");
}

void TestOracleDriver::connectMethod_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("method");
    QTest::newRow("sid") << "SID" << 1;
    QTest::newRow("service name") << " Service Name " << 0;
    QTest::newRow("tns") << "tns" << 2;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("unknown") << "ldap" << 0;
}

void TestOracleDriver::connectMethod()
{
    QFETCH(QString, option);
    QTEST(OracleConnectMethod(option), "method");
}

void TestOracleDriver::connectString_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sid") << "SID" << 1521 << "ORCL"
                         << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=db1)(PORT=1521))"
                            "(CONNECT_DATA=(SID=ORCL))(FAILOVER_MODE=(TYPE=select)(METHOD=basic)"
                            "(RETRIES=3)(DELAY=1)))";
    QTest::newRow("service name, port 0") << "Service Name" << 0 << "orclpdb"
                                          << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=db1)"
                                             "(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=orclpdb))"
                                             "(FAILOVER_MODE=(TYPE=select)(METHOD=basic)"
                                             "(RETRIES=3)(DELAY=1)))";
    QTest::newRow("tns alias") << "tns" << 1600 << "PROD_ALIAS"
                               << "PROD_ALIAS";
    const QString descriptor = QStringLiteral(
        "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1))(CONNECT_DATA=(SID=X)))");
    QTest::newRow("descriptor with sid method") << "SID" << 1600 << descriptor
                                                << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)"
                                                   "(HOST=db1)(PORT=1600))(CONNECT_DATA=(SID=" +
                                                       descriptor +
                                                       "))(FAILOVER_MODE=(TYPE=select)"
                                                       "(METHOD=basic)(RETRIES=3)(DELAY=1)))";
}

void TestOracleDriver::connectString()
{
    QFETCH(QString, method);
    QFETCH(int, port);
    QFETCH(QString, database);
    ConnectionParams p;
    p.host = QStringLiteral("db1");
    p.port = port;
    p.database = database;
    p.properties[QStringLiteral("ORACLE_CONNECT_METHOD")] = method;
    const OracleSessionSettings s = OracleSession(p);
    QTEST(s.connectString, "expected");
}

void TestOracleDriver::numberText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("minScale");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << QByteArray("\x80", 1) << 0 << QByteArray("0");
    QTest::newRow("zero scale 2") << QByteArray("\x80", 1) << 2 << QByteArray("0.00");
    QTest::newRow("one") << QByteArray("\xc1\x02", 2) << 0 << QByteArray("1");
    QTest::newRow("hundred") << QByteArray("\xc2\x02", 2) << 0 << QByteArray("100");
    QTest::newRow("half") << QByteArray("\xc0\x33", 2) << 0 << QByteArray("0.5");
    QTest::newRow("minus one") << QByteArray("\x3e\x64\x66", 3) << 0 << QByteArray("-1");
    QTest::newRow("123.45") << QByteArray("\xc2\x02\x18\x2e", 4) << 0 << QByteArray("123.45");
    QTest::newRow("-123.45") << QByteArray("\x3d\x64\x4e\x38\x66", 5) << 0 << QByteArray("-123.45");
    QTest::newRow("ten thousandth") << QByteArray("\xbf\x02", 2) << 0 << QByteArray("0.0001");
    QTest::newRow("1e20") << QByteArray("\xcb\x02", 2) << 0 << QByteArray("100000000000000000000");
    QTest::newRow("12.5 scale 2") << QByteArray("\xc1\x0d\x33", 3) << 2 << QByteArray("12.50");
    QTest::newRow("-0.05") << QByteArray("\x3f\x60\x66", 3) << 0 << QByteArray("-0.05");
    QTest::newRow("+inf") << QByteArray("\xff\x65", 2) << 0 << QByteArray("inf");
    QTest::newRow("-inf") << QByteArray("\x00", 1) << 0 << QByteArray("-inf");
}

void TestOracleDriver::numberText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, minScale);
    QTEST(OracleNumberText(reinterpret_cast<const unsigned char *>(bytes.constData()),
                           int(bytes.size()), minScale),
          "text");
}

void TestOracleDriver::dateText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("leap day") << QByteArray("\x78\x7c\x02\x1d\x0e\x2e\x08", 7)
                              << QByteArray("2024-02-29 13:45:07");
    QTest::newRow("year 1") << QByteArray("\x64\x65\x01\x01\x01\x01\x01", 7)
                            << QByteArray("0001-01-01 00:00:00");
}

void TestOracleDriver::dateText()
{
    QFETCH(QByteArray, bytes);
    QTEST(OracleDateText(reinterpret_cast<const unsigned char *>(bytes.constData())), "text");
}

void TestOracleDriver::fieldTypes()
{
    constexpr int number = 2, varchar2 = 1, clob = 112, nationalForm = 2;
    QCOMPARE(OracleFieldType(number, 9, 0, 0), ftInteger);
    QCOMPARE(OracleFieldType(number, 18, 0, 0), ftLargeint);
    QCOMPARE(OracleFieldType(number, 10, 2, 0), ftFMTBcd);
    QCOMPARE(OracleFieldType(number, 0, -127, 0), ftFMTBcd);  // NUMBER without precision
    QCOMPARE(OracleFieldType(number, 126, -127, 0), ftFloat); // FLOAT
    QCOMPARE(OracleFieldType(varchar2, 0, 0, nationalForm), ftWideString);
    QCOMPARE(OracleFieldType(clob, 0, 0, nationalForm), ftWideMemo);
    QCOMPARE(OracleTypeName(clob, nationalForm), QStringLiteral("NCLOB"));
}

void TestOracleDriver::literals()
{
    auto c = CreateDriverConnection(QStringLiteral("oracle"));
    QCOMPARE(c->binaryLiteral(QByteArray("\x00\xab", 2)), QStringLiteral("HEXTORAW('00AB')"));
    QCOMPARE(c->stringLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    QCOMPARE(c->quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}


// Binary values bound to a statement's markers reach the scripted driver's log with their
// statement, byte for byte; a driver that cannot bind refuses instead of dropping them.
void TestOracleDriver::boundBlobs()
{
    ScriptedDriver::reset();
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-oracle"));
    conn.Connect();
    const QByteArray bytes("\x00\xFF'\n:LOB", 8);
    const QString insert = QStringLiteral("INSERT INTO T(C) VALUES(:LOB)");
    ScriptedDriver::on(insert, ScriptedReply::affected(1));
    QCOMPARE(conn.ExecuteBound(insert, {{QStringLiteral("LOB"), bytes}}), 1);
    conn.ExecuteDirect(QStringLiteral("COMMIT"));
    const QList<ScriptedStatement> bound = ScriptedDriver::boundStatements();
    QCOMPARE(bound.size(), 1);
    QCOMPARE(bound[0].sql, insert);
    QCOMPARE(bound[0].params, (QList<BoundBlob>{{QStringLiteral("LOB"), bytes}}));
    QCOMPARE(ScriptedDriver::statements(), (QStringList{insert, QStringLiteral("COMMIT")}));

    ScriptedDriver::on(insert, ScriptedReply::error(QStringLiteral("ORA-01653: full"), 1653));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             conn.ExecuteBound(insert, {{QStringLiteral("LOB"), bytes}}));
    conn.Disconnect();

    // The base driver has no binding.
    class Plain : public DriverConnection
    {
    public:
        void open(const ConnectionParams &) override {}
        void close() override {}
        bool isOpen() const override { return true; }
        ExecResult execute(const QString &) override { return {}; }
        void setAutoCommit(bool) override {}
        void setIsolationLevel(TransactIsolationLevel) override {}
        void startTransaction() override {}
        void commit() override {}
        void rollback() override {}
        int serverVersion() const override { return 0; }
        QString serverVersionText() const override { return {}; }
        QString quoteIdentifier(const QString &name) const override { return name; }
        QString binaryLiteral(const QByteArray &) const override { return {}; }
        QString stringLiteral(const QString &text) const override { return text; }
    } plain;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, plain.executeBound(insert, {{"LOB", bytes}}));
    ScriptedDriver::reset();
}

QTEST_APPLESS_MAIN(TestOracleDriver)
#include "tst_oracledriver.moc"
