// The connection class on the scripted driver: protocol rules, driver options, the steps after
// connecting, schema and database switching, scripts, server descriptions and profiles.

#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "platform/access/oracle/oracletypes.h"
#include "platform/access/scripted/scripteddriver.h"
#include "platform/dataset/field.h"
#include "support/scripteddialect.h"
#include "support/settingsfiles.h"

#include <QTreeWidgetItem>
#include <QtTest>

using namespace Access;

namespace
{

// A connection on a scripted protocol; connected when asked.
void prepare(TMConnection &conn, const QString &protocol, bool connect = true)
{
    // Every value is set before Connect(), so SetDatabase() here only stores "main" and sends no
    // USE. With connect false the caller gets the same connection still closed and can add options
    // that must be in place before the session opens.
    conn.SetProtocol(protocol);
    conn.SetUser(QStringLiteral("scott"));
    conn.SetHostName(QStringLiteral("db1"));
    conn.SetDatabase(QStringLiteral("main"));
    if (connect)
        conn.Connect();
}

} // namespace

// Each test builds its own TMConnection and compares what reached the scripted driver with an
// exact list. Qt Test pairs a slot with the slot of the same name ending in _data and runs it once
// for each row, so the two must be renamed together. The connections are not shared; the driver's
// replies and log and the settings folder are, and init() resets both.
class TestMConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void protocolToKind_data();
    void protocolToKind();
    void protocolSetsKindAndCodepage_data();
    void protocolSetsKindAndCodepage();
    void sameProtocolKeepsCodepage();
    void driverOptionNames();
    void booleanAndIntegerOptions_data();
    void booleanAndIntegerOptions();
    void autoCommitSetsIsolation();
    void mysqlCaseRule_data();
    void mysqlCaseRule();
    void oracleSessionSteps_data();
    void oracleSessionSteps();
    void quotedIdentifierSteps_data();
    void quotedIdentifierSteps();
    void sqliteAttachStatements();
    void firebirdLocalClearsHost_data();
    void firebirdLocalClearsHost();
    void failedStepDisconnects_data();
    void failedStepDisconnects();
    void alreadyConnectedRunsNothing();
    void setDatabaseOnMySQL();
    void setDatabaseFailureKeepsName();
    void setDatabaseOtherKinds();
    void commitAndRollback_data();
    void commitAndRollback();
    void tryDisconnect();
    void hasSchemas_data();
    void hasSchemas();
    void setCurrentSchema_data();
    void setCurrentSchema();
    void isSameDatabase();
    void serverVersion_data();
    void serverVersion();
    void serverInfo_data();
    void serverInfo();
    void scriptStopsAtFailure();
    void scriptLines();
    void oracleSessionFromOptions_data();
    void oracleSessionFromOptions();
    void applyProfile_data();
    void applyProfile();
    void applyProfileSQLite();
    void applyProfileIgnoresNothingToApply();

private:
    // Lives as long as the test object, so one folder serves the whole run and has to be emptied
    // between tests.
    TestSettingsFolder m_settings;
};

void TestMConnection::init()
{
    // Qt Test calls init() before every test and before every data row. The driver is reached
    // through static functions, so without this reset a scripted refusal or an open count from one
    // row would leak into the next; alreadyConnectedRunsNothing() expects a count of exactly 1.
    ScriptedDriver::reset();
    m_settings.clear();
}

// The kinds are written as plain numbers, which pins the numeric values as well as the mapping.
void TestMConnection::protocolToKind_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("kind");
    QTest::newRow("mysql") << "mysql" << 1;
    QTest::newRow("postgresql") << "postgresql" << 2;
    QTest::newRow("oracle") << "oracle" << 3;
    QTest::newRow("sybase") << "sybase" << 4;
    QTest::newRow("firebird-1.5") << "firebird-1.5" << 5;
    QTest::newRow("mssql") << "mssql" << 6;
    QTest::newRow("sqlite") << "sqlite" << 7;
    // Upper case, surrounding blanks and a trailing version do not matter: the text is searched
    // for the name, not compared as a whole.
    QTest::newRow("SQLite-3, blanks") << "  SQLite-3 " << 7;
    // When a text holds two names, the order of the checks decides: "sqlite-mysql" contains both
    // and gives 1, not 7. The next two rows fix the same kind of precedence for 3 over 6 and 5
    // over 4.
    QTest::newRow("mysql before sqlite") << "sqlite-mysql" << 1;
    QTest::newRow("oracle before mssql") << "mssql-oracle" << 3;
    QTest::newRow("firebird before sybase") << "sybase-firebird" << 5;
    // The prefix leaves the kind unchanged. The other tests rely on this: they select the scripted
    // driver and still run the steps of the database named after the prefix.
    QTest::newRow("scripted-oracle") << "scripted-oracle" << 3;
    QTest::newRow("scripted-mssql") << "scripted-mssql" << 6;
    QTest::newRow("scripted-sybase") << "scripted-sybase" << 4;
    // 0 stands for no match and is also the kind of a connection that has no protocol yet.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("unknown") << "odbc" << 0;
    QTest::newRow("mariadb is not named") << "mariadb" << 0;
}

void TestMConnection::protocolToKind()
{
    QFETCH(QString, protocol);
    QTEST(ProtocolToDatabaseKind(protocol), "kind");
}

// Kinds 1, 2 and 3 switch the codepage to "UTF8", kinds 4 and 6 to lower case "utf8", and the
// comparison is exact. Kinds 5, 7 and 0 leave the value that was there.
void TestMConnection::protocolSetsKindAndCodepage_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("codepage");
    QTest::newRow("mysql") << "mysql" << 1 << "UTF8";
    QTest::newRow("postgresql") << "postgresql" << 2 << "UTF8";
    QTest::newRow("oracle") << "oracle" << 3 << "UTF8";
    QTest::newRow("sybase") << "sybase" << 4 << "utf8";
    QTest::newRow("mssql") << "mssql" << 6 << "utf8";
    QTest::newRow("firebird keeps") << "firebird-1.5" << 5 << "WIN1252";
    QTest::newRow("sqlite keeps") << "sqlite" << 7 << "WIN1252";
    QTest::newRow("unknown keeps") << "odbc" << 0 << "WIN1252";
}

void TestMConnection::protocolSetsKindAndCodepage()
{
    QFETCH(QString, protocol);
    TMConnection conn;
    QCOMPARE(conn.DatabaseKind(), 0);
    // A value that no kind sets by itself, stored before the protocol, so the row can tell
    // "overwritten" from "kept".
    conn.SetClientCodepage(QStringLiteral("WIN1252"));
    conn.SetProtocol(protocol);
    QCOMPARE(conn.Protocol(), protocol);
    QTEST(conn.DatabaseKind(), "kind");
    // The two getters must agree, whichever of them a caller uses.
    QTEST(conn.GetCodepage(), "codepage");
    QTEST(conn.ClientCodepage(), "codepage");
}

void TestMConnection::sameProtocolKeepsCodepage()
{
    TMConnection conn;
    // Going from no protocol to "mysql" is a change, so the codepage of the kind is written.
    conn.SetProtocol(QStringLiteral("mysql"));
    QCOMPARE(conn.GetCodepage(), QStringLiteral("UTF8"));
    // A profile's character set comes after the protocol; setting the protocol again must not
    // undo it.
    conn.SetClientCodepage(QStringLiteral("latin1"));
    // The guard compares the protocol text: an equal text returns without touching the codepage,
    // while "MySQL" below differs in case and so writes "UTF8" again although the kind stays the
    // same.
    conn.SetProtocol(QStringLiteral("mysql"));
    QCOMPARE(conn.GetCodepage(), QStringLiteral("latin1"));
    QCOMPARE(conn.DatabaseKind(), DatabaseKind::MySQL);
    // A different text of the same kind is a change.
    conn.SetProtocol(QStringLiteral("MySQL"));
    QCOMPARE(conn.GetCodepage(), QStringLiteral("UTF8"));
}

// Each setter writes exactly the option the drivers read, with the value form they expect.
void TestMConnection::driverOptionNames()
{
    // No protocol is set, so no codepage line appears in the list. The setters run in the order of
    // the expected list because Properties() returns the options in the order they were first
    // written.
    TMConnection conn;
    conn.SetMySQLSSL(true);
    conn.SetMySQLSSLCA("/ca.pem");
    conn.SetMySQLSSLCert("/cert.pem");
    conn.SetMySQLSSLKey("/key.pem");
    conn.SetMySQLSSLCipher("AES256-SHA");
    conn.SetCompress(true);
    // False is stored as the text "0"; it does not remove the option. True is stored as "-1".
    conn.SetMultiStatements(false);
    conn.SetSSLMode("verify-full");
    conn.SetSSLRootCert("/root.crt");
    conn.SetSSLCRL("/root.crl");
    conn.SetSSLCert("/pg.crt");
    conn.SetSSLKey("/pg.key");
    conn.SetOIDAsBLOB(true);
    conn.SetOracleConnectAs("SYSDBA");
    conn.SetOracleConnectMethod("SID");
    conn.SetRoleName("ADMINS");
    conn.SetDialect("3");
    conn.SetConnectMethod(1);
    conn.SetEncrypted(false);
    // The index counts from 0 and is appended to the option name: index 1 gives Database1,
    // AliasName1, Encrypted1 and Password1. The count is a separate option that the caller writes
    // itself.
    conn.SetAttachedDatabasesCount(2);
    conn.SetAttachedDatabase(0, "/a.db");
    conn.SetAttachedAlias(0, "a");
    conn.SetAttachedEncrypted(0, false);
    conn.SetAttachedDatabase(1, "/b.db");
    conn.SetAttachedAlias(1, "b");
    conn.SetAttachedEncrypted(1, true);
    conn.SetAttachedPassword(1, "k");
    // An integer option keeps its number, so 1 is written as "1" and not as the "-1" of a true
    // boolean.
    conn.SetNTAuth(1);
    const QStringList expected = {"MYSQL_SSL=-1",
                                  "MYSQL_SSL_CA=/ca.pem",
                                  "MYSQL_SSL_CERT=/cert.pem",
                                  "MYSQL_SSL_KEY=/key.pem",
                                  "MYSQL_SSL_CIPHER=AES256-SHA",
                                  "compress=-1",
                                  "CLIENT_MULTI_STATEMENTS=0",
                                  "sslmode=verify-full",
                                  "sslrootcert=/root.crt",
                                  "sslcrl=/root.crl",
                                  "sslcert=/pg.crt",
                                  "sslkey=/pg.key",
                                  "oidasblob=-1",
                                  "ORACLE_CONNECT_AS=SYSDBA",
                                  "ORACLE_CONNECT_METHOD=SID",
                                  "rolename=ADMINS",
                                  "dialect=3",
                                  "connectmethod=1",
                                  "encrypted=0",
                                  "AttachedDatabasesCount=2",
                                  "Database0=/a.db",
                                  "AliasName0=a",
                                  "Encrypted0=0",
                                  "Database1=/b.db",
                                  "AliasName1=b",
                                  "Encrypted1=-1",
                                  "Password1=k",
                                  "NTAuth=1"};
    // The whole list is compared, so an extra option, a changed name or a different order fails
    // the test.
    QCOMPARE(conn.Properties(), expected);

    // The getters parse the stored texts back, "-1" to true and "0" to false, so each pair must
    // use the same option name.
    QCOMPARE(conn.GetMySQLSSL(), true);
    QCOMPARE(conn.GetMySQLSSLCA(), QStringLiteral("/ca.pem"));
    QCOMPARE(conn.GetMySQLSSLCert(), QStringLiteral("/cert.pem"));
    QCOMPARE(conn.GetMySQLSSLKey(), QStringLiteral("/key.pem"));
    QCOMPARE(conn.GetMySQLSSLCipher(), QStringLiteral("AES256-SHA"));
    QCOMPARE(conn.GetSSLMode(), QStringLiteral("verify-full"));
    QCOMPARE(conn.GetSSLRootCert(), QStringLiteral("/root.crt"));
    QCOMPARE(conn.GetSSLCRL(), QStringLiteral("/root.crl"));
    QCOMPARE(conn.GetSSLCert(), QStringLiteral("/pg.crt"));
    QCOMPARE(conn.GetSSLKey(), QStringLiteral("/pg.key"));
    QCOMPARE(conn.GetOIDAsBLOB(), true);
    QCOMPARE(conn.GetOracleConnectAs(), QStringLiteral("SYSDBA"));
    QCOMPARE(conn.GetOracleConnectMethod(), QStringLiteral("SID"));
    QCOMPARE(conn.GetRoleName(), QStringLiteral("ADMINS"));
    QCOMPARE(conn.GetDialect(), QStringLiteral("3"));
    QCOMPARE(conn.GetConnectMethod(), 1);
    QCOMPARE(conn.GetEncrypted(), false);
    QCOMPARE(conn.GetAttachedDatabasesCount(), 2);
    QCOMPARE(conn.GetAttachedDatabase(1), QStringLiteral("/b.db"));
    QCOMPARE(conn.GetAttachedAlias(1), QStringLiteral("b"));
    QCOMPARE(conn.GetAttachedEncrypted(0), false);
    QCOMPARE(conn.GetAttachedEncrypted(1), true);
    QCOMPARE(conn.GetAttachedPassword(1), QStringLiteral("k"));
    QCOMPARE(conn.GetNTAuth(), 1);

    // Writing a text empty removes it; the driver then sees no option at all.
    conn.SetMySQLSSLCA(QString());
    // Searching the joined text for the bare name works because the remaining names, such as
    // MYSQL_SSL_CERT and MYSQL_SSL_CIPHER, do not contain "MYSQL_SSL_CA".
    QVERIFY(!conn.Properties().join(u'\n').contains(QLatin1String("MYSQL_SSL_CA")));
    // Params() is what the driver is given, so the removal has to show there too and not just in
    // the text list.
    QVERIFY(!conn.Params().properties.contains(QStringLiteral("MYSQL_SSL_CA")));
    // Removing one option leaves the others in place.
    QCOMPARE(conn.Params().property(QStringLiteral("Password1")), QStringLiteral("k"));
}

void TestMConnection::booleanAndIntegerOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boolean"); // -1: conversion error
    QTest::addColumn<int>("integer");
    // Writing an empty text leaves no option behind, so the getters fall back to false and 0.
    QTest::newRow("missing") << "" << 0 << 0;
    // Both -1 and 1 read as true, and the words are accepted in any case, as "True" shows. The
    // integer getter keeps the sign.
    QTest::newRow("-1") << "-1" << 1 << -1;
    QTest::newRow("0") << "0" << 0 << 0;
    QTest::newRow("1") << "1" << 1 << 1;
    QTest::newRow("True") << "True" << 1 << 0;
    QTest::newRow("false") << "false" << 0 << 0;
    // The two getters differ on bad text: the boolean one raises, the integer one answers 0.
    QTest::newRow("not boolean") << "maybe" << -1 << 0;
}

void TestMConnection::booleanAndIntegerOptions()
{
    QFETCH(QString, text);
    QFETCH(int, boolean);
    TMConnection conn;
    // SetProperty() bypasses the typed setters, which is how a text they would not produce, such
    // as "maybe", gets into the options. One text goes into a boolean and an integer option so
    // both readings are checked at once.
    conn.SetProperty(QStringLiteral("MYSQL_SSL"), text);
    conn.SetProperty(QStringLiteral("NTAuth"), text);
    // The column has three states because a bool could not express "raises".
    if (boolean < 0)
        QVERIFY_THROWS_EXCEPTION(EConvertError, conn.GetMySQLSSL());
    else
        QCOMPARE(conn.GetMySQLSSL(), boolean == 1);
    QTEST(conn.GetNTAuth(), "integer");
}

void TestMConnection::autoCommitSetsIsolation()
{
    TMConnection conn;
    // The setter also moves the isolation level: auto commit off selects ReadCommitted, on selects
    // None. A level chosen by hand before this call would therefore be replaced.
    conn.SetAutoCommit(false);
    QCOMPARE(conn.AutoCommit(), false);
    QCOMPARE(conn.TransactIsolationLevel(), TransactIsolationLevel::ReadCommitted);
    conn.SetAutoCommit(true);
    QCOMPARE(conn.TransactIsolationLevel(), TransactIsolationLevel::None);
}

void TestMConnection::mysqlCaseRule_data()
{
    QTest::addColumn<QVariant>("value"); // null: the server answers no row
    QTest::addColumn<bool>("caseSensitive");
    // The value "0" alone makes names case sensitive; "1", "2" and a missing answer all give
    // false.
    QTest::newRow("0") << QVariant("0") << true;
    QTest::newRow("1") << QVariant("1") << false;
    QTest::newRow("2") << QVariant("2") << false;
    QTest::newRow("no row") << QVariant() << false;
}

void TestMConnection::mysqlCaseRule()
{
    QFETCH(QVariant, value);
    const QString sql = QStringLiteral("SHOW VARIABLES LIKE 'lower_case_table_names'");
    // The reply starts with columns and no rows. For the null value it stays that way, so the
    // connection sees an empty result and not an error.
    ScriptedReply reply =
        ScriptedReply::rows({QStringLiteral("Variable_name"), QStringLiteral("Value")});
    if (value.isValid())
        reply.row({"lower_case_table_names", value.toString()});
    // The query runs inside Connect(), so the reply must be registered before prepare() is called.
    ScriptedDriver::on(sql, reply);
    TMConnection conn;
    // The flag starts as true, so the rows that expect false prove that connecting changed it.
    QCOMPARE(conn.CaseSensitive(), true);
    prepare(conn, QStringLiteral("scripted-mysql"));
    // This is the one statement a MySQL connect sends; the database name from prepare() travels
    // with the connect parameters and causes no USE.
    QCOMPARE(ScriptedDriver::statements(), QStringList{sql});
    QTEST(conn.CaseSensitive(), "caseSensitive");
    // The flag outlives the session until the next connect.
    conn.Disconnect();
    QTEST(conn.CaseSensitive(), "caseSensitive");
}

void TestMConnection::oracleSessionSteps_data()
{
    QTest::addColumn<bool>("dba");
    QTest::newRow("DBA") << true;
    QTest::newRow("no DBA role") << false;
}

void TestMConnection::oracleSessionSteps()
{
    QFETCH(bool, dba);
    // Scripts the answers to both session queries, and has to come before prepare() because
    // connecting asks them.
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"), dba);
    TMConnection conn;
    // False until a connect has asked the server.
    QCOMPARE(conn.IsDBA(), false);
    prepare(conn, QStringLiteral("scripted-oracle"));
    QCOMPARE(conn.DatabaseKind(), DatabaseKind::Oracle);
    // Both queries run on each connect, the schema first and the role second, and the list is
    // exact about their order and text.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"SELECT SYS_CONTEXT('userenv', 'current_schema') AS CURSCHEMA FROM DUAL",
                          "SELECT USERNAME FROM USER_ROLE_PRIVS WHERE GRANTED_ROLE='DBA'"}));
    QCOMPARE(conn.CurrentSchema(), QStringLiteral("SCOTT"));
    QCOMPARE(conn.IsDBA(), dba);
    QCOMPARE(conn.CaseSensitive(), true);
}

void TestMConnection::quotedIdentifierSteps_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("sql server") << "scripted-mssql";
    QTest::newRow("sybase") << "scripted-sybase";
}

void TestMConnection::quotedIdentifierSteps()
{
    QFETCH(QString, protocol);
    TMConnection conn;
    prepare(conn, protocol);
    // Unlike statements(), the session log also holds marks such as "<open>", which shows that the
    // SET comes after the session opens and that nothing else is sent.
    QCOMPARE(ScriptedDialect::sessionLog(), (QStringList{"<open>", "SET QUOTED_IDENTIFIER ON"}));
    QCOMPARE(conn.CaseSensitive(), true);
    QVERIFY(conn.Connected());
}

// Two attached databases, only the second with a key; quotes in the file, alias and key are
// doubled so none of them can end the literal early.
void TestMConnection::sqliteAttachStatements()
{
    TMConnection conn;
    // Left closed because the ATTACH statements are built from the options during Connect();
    // options added afterwards would miss it.
    prepare(conn, QStringLiteral("scripted-sqlite"), false);
    conn.SetAttachedDatabasesCount(2);
    conn.SetAttachedDatabase(0, QStringLiteral("/data/o'brien.db"));
    conn.SetAttachedAlias(0, QStringLiteral("first"));
    conn.SetAttachedEncrypted(0, false);
    // The encrypted flag decides whether a KEY clause is written, not the presence of a password.
    // This one is stored with the flag off and must not appear in the first statement.
    conn.SetAttachedPassword(0, QStringLiteral("unused"));
    conn.SetAttachedDatabase(1, QStringLiteral("/data/secret.db"));
    conn.SetAttachedAlias(1, QStringLiteral("it's"));
    conn.SetAttachedEncrypted(1, true);
    conn.SetAttachedPassword(1, QStringLiteral("pa'ss"));
    conn.Connect();
    // One statement for each attached database, in index order: "o'brien" becomes "o''brien",
    // "it's" becomes 'it''s' and "pa'ss" becomes 'pa''ss'.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"ATTACH DATABASE '/data/o''brien.db' AS 'first'",
                          "ATTACH DATABASE '/data/secret.db' AS 'it''s' KEY 'pa''ss'"}));
    QCOMPARE(conn.CaseSensitive(), true);
}

void TestMConnection::firebirdLocalClearsHost_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("host");
    // Method 1 is the one value that keeps the host; 0 and also the unlisted value 2 connect
    // without it.
    QTest::newRow("remote") << 1 << "db1";
    QTest::newRow("local") << 0 << "";
    QTest::newRow("other") << 2 << "";
}

void TestMConnection::firebirdLocalClearsHost()
{
    QFETCH(int, method);
    TMConnection conn;
    prepare(conn, QStringLiteral("scripted-firebird"), false);
    conn.SetConnectMethod(method);
    conn.Connect();
    // The parameters the driver received and the connection's own property are both checked: the
    // host is erased from the connection itself, so switching back to method 1 later needs the
    // host set again.
    QTEST(ScriptedDriver::lastOpenParams().host, "host");
    QTEST(conn.HostName(), "host");
    // A Firebird connect runs no statement after opening.
    QCOMPARE(ScriptedDriver::statements(), QStringList());
}

// A step that fails after the session opened closes it again, so the next connect runs the
// steps instead of finding a half-prepared session.
void TestMConnection::failedStepDisconnects_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("failing");
    QTest::newRow("oracle DBA query")
        << "scripted-oracle"
        << "SELECT USERNAME FROM USER_ROLE_PRIVS WHERE GRANTED_ROLE='DBA'";
    QTest::newRow("sql server") << "scripted-mssql"
                                << "SET QUOTED_IDENTIFIER ON";
    QTest::newRow("mysql") << "scripted-mysql"
                           << "SHOW VARIABLES LIKE 'lower_case_table_names'";
}

void TestMConnection::failedStepDisconnects()
{
    QFETCH(QString, protocol);
    QFETCH(QString, failing);
    // Gives the Oracle row valid session answers, so the scripted refusal below is the one thing
    // that goes wrong.
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"), true);
    // With once() the refusal is used up by the first connect, and the second connect at the end
    // of the test can get through the same statement.
    ScriptedDriver::on(failing, ScriptedReply::error(QStringLiteral("refused"), 1031).once());
    TMConnection conn;
    prepare(conn, protocol, false);
    try {
        conn.Connect();
        // QFAIL leaves the test function, so it is reached only if Connect() returned normally.
        QFAIL("Connect did not raise");
    } catch (const EDatabaseError &e) {
        // Closing the session during the failure must not replace the error: the caller still gets
        // the driver's message and code.
        QCOMPARE(e.message(), QStringLiteral("refused"));
        QCOMPARE(e.ErrorCode, 1031);
    }
    QVERIFY(!conn.Connected());
    // The last log entry shows that the session was really closed, not just reported as closed.
    QCOMPARE(ScriptedDialect::sessionLog().last(), QStringLiteral("<close>"));
    ScriptedDriver::clearLog();
    conn.Connect();
    QVERIFY(conn.Connected());
    // The log was cleared before the second connect, so finding the statement here means the steps
    // ran again from the start.
    QVERIFY(ScriptedDriver::statements().contains(failing));
}

void TestMConnection::alreadyConnectedRunsNothing()
{
    TMConnection conn;
    prepare(conn, QStringLiteral("scripted-mssql"));
    // Drops the "<open>" and the SET of the first connect, so an empty log below speaks for the
    // second Connect() alone.
    ScriptedDriver::clearLog();
    conn.Connect();
    QCOMPARE(ScriptedDialect::sessionLog(), QStringList());
    // The open count is not affected by clearLog(), so it still covers the first connect; a 2
    // would mean that the second call opened another session.
    QCOMPARE(ScriptedDriver::openCount(), 1);
}

void TestMConnection::setDatabaseOnMySQL()
{
    TMConnection conn;
    prepare(conn, QStringLiteral("scripted-mysql"));
    ScriptedDriver::clearLog();
    // On an open MySQL session the switch is sent at once. The backtick inside the name is
    // doubled, so sales`db is sent as `sales``db`.
    conn.SetDatabase(QStringLiteral("sales`db"));
    QCOMPARE(ScriptedDriver::statements(), QStringList{"USE `sales``db`"});
    QCOMPARE(conn.Database(), QStringLiteral("sales`db"));
    // The unchanged name sends nothing, for the database and for the catalog.
    ScriptedDriver::clearLog();
    conn.SetDatabase(QStringLiteral("sales`db"));
    conn.SetCatalog(QStringLiteral("c1"));
    conn.SetCatalog(QStringLiteral("c1"));
    // Of the three calls just one sends a statement: the database name is unchanged, the first
    // SetCatalog() is a change, and the second repeats it.
    QCOMPARE(ScriptedDriver::statements(), QStringList{"USE `c1`"});
    QCOMPARE(conn.Catalog(), QStringLiteral("c1"));
    // Not connected: stored for the next connect, nothing sent.
    conn.Disconnect();
    ScriptedDriver::clearLog();
    conn.SetDatabase(QStringLiteral("other"));
    QCOMPARE(conn.Database(), QStringLiteral("other"));
    // The whole session log is checked here, so neither a USE nor a reopen may happen while
    // disconnected.
    QCOMPARE(ScriptedDialect::sessionLog(), QStringList());
}

// A USE the server refuses leaves the session where it was; the name must still say so, or the
// next switch back would be taken for "unchanged" and send nothing.
void TestMConnection::setDatabaseFailureKeepsName()
{
    TMConnection conn;
    prepare(conn, QStringLiteral("scripted-mysql"));
    // Registered without once(), so the refusal answers the USE of SetDatabase() and the one of
    // SetCatalog() alike.
    ScriptedDriver::on(QStringLiteral("USE `missing`"),
                       ScriptedReply::error(QStringLiteral("Unknown database 'missing'"), 1049));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, conn.SetDatabase(QStringLiteral("missing")));
    // The name is stored after the server has accepted the USE, so the "main" from prepare()
    // survives the exception.
    QCOMPARE(conn.Database(), QStringLiteral("main"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, conn.SetCatalog(QStringLiteral("missing")));
    // The catalog is remembered apart from the database. It was not set before, so after the
    // refusal it is still empty and not "main".
    QCOMPARE(conn.Catalog(), QString());
}

void TestMConnection::setDatabaseOtherKinds()
{
    TMConnection conn;
    prepare(conn, QStringLiteral("scripted-postgresql"));
    ScriptedDriver::clearLog();
    // On PostgreSQL the new name is stored and nothing happens to the open session: no statement
    // and no reconnect. Database() can thus differ from the database the session is using.
    conn.SetDatabase(QStringLiteral("other"));
    conn.SetCatalog(QStringLiteral("other"));
    QCOMPARE(ScriptedDialect::sessionLog(), QStringList());
    QCOMPARE(conn.Database(), QStringLiteral("other"));
}

void TestMConnection::commitAndRollback_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QStringList>("expected");
    // MySQL gets the two words as SQL text, while the other two go through the session's own
    // commit and rollback, which the log marks with angle brackets.
    QTest::newRow("mysql statements") << "scripted-mysql" << QStringList{"COMMIT", "ROLLBACK"};
    QTest::newRow("postgresql session calls")
        << "scripted-postgresql" << QStringList{"<commit>", "<rollback>"};
    QTest::newRow("oracle session calls")
        << "scripted-oracle" << QStringList{"<commit>", "<rollback>"};
}

void TestMConnection::commitAndRollback()
{
    QFETCH(QString, protocol);
    // The Oracle row needs these answers, because its connect runs the schema and role queries.
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"), false);
    TMConnection conn;
    prepare(conn, protocol);
    ScriptedDriver::clearLog();
    conn.Commit();
    conn.Rollback();
    QTEST(ScriptedDialect::sessionLog(), "expected");
}

void TestMConnection::tryDisconnect()
{
    TMConnection conn;
    QTreeWidgetItem node;
    // The count separates "not asked" from "asked and refused", which leave the connection in the
    // same state.
    int asked = 0;
    bool answer = false;
    // The handler is told the connection and the node, and finds allow already true; it must set
    // it to false to keep the session. The captures are by reference so the test can change the
    // answer between calls. A failed QCOMPARE in here marks the test as failed but returns from
    // the lambda only.
    conn.OnConfirmClose = [&](TMConnection *sender, QTreeWidgetItem *n, bool &allow) {
        ++asked;
        QCOMPARE(sender, &conn);
        QCOMPARE(n, &node);
        QCOMPARE(allow, true);
        allow = answer;
    };
    // Not connected: nobody is asked.
    conn.TryDisconnect(&node);
    QCOMPARE(asked, 0);

    prepare(conn, QStringLiteral("scripted-postgresql"));
    // The answer is still false, so the user is asked and the session stays open.
    conn.TryDisconnect(&node);
    QCOMPARE(asked, 1);
    QVERIFY(conn.Connected());
    answer = true;
    conn.TryDisconnect(&node);
    QCOMPARE(asked, 2);
    QVERIFY(!conn.Connected());

    // Without a handler it just disconnects.
    conn.OnConfirmClose = nullptr;
    // The confirmed close ended the session, so it has to be opened again before the case without
    // a handler. That case also passes a null node.
    conn.Connect();
    conn.TryDisconnect(nullptr);
    QVERIFY(!conn.Connected());
}

void TestMConnection::hasSchemas_data()
{
    // The answer depends on the kind alone: true for 2, 3, 4, 6 and 7, false for 1, 5 and 0. The
    // plain protocol names do for this because nothing is connected.
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("schemas");
    QTest::newRow("mysql") << "mysql" << false;
    QTest::newRow("postgresql") << "postgresql" << true;
    QTest::newRow("oracle") << "oracle" << true;
    QTest::newRow("sybase") << "sybase" << true;
    QTest::newRow("firebird") << "firebird-1.5" << false;
    QTest::newRow("mssql") << "mssql" << true;
    QTest::newRow("sqlite") << "sqlite" << true;
    QTest::newRow("none") << "" << false;
}

void TestMConnection::hasSchemas()
{
    QFETCH(QString, protocol);
    TMConnection conn;
    conn.SetProtocol(protocol);
    QTEST(conn.HasSchemas(), "schemas");
}

void TestMConnection::setCurrentSchema_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    // For MySQL a schema is a database, so the switch is a USE with backticks.
    QTest::newRow("mysql") << "scripted-mysql"
                           << "shop" << QStringList{"USE `shop`"};
    // The name keeps its case and its inner quote is doubled: Sales"x is sent as "Sales""x".
    QTest::newRow("postgresql") << "scripted-postgresql"
                                << "Sales\"x" << QStringList{"SET SEARCH_PATH TO \"Sales\"\"x\""};
    QTest::newRow("oracle") << "scripted-oracle"
                            << "HR" << QStringList{"ALTER SESSION SET CURRENT_SCHEMA=\"HR\""};
    // An empty name means the schema the session reported when it connected, here SCOTT, not an
    // empty identifier.
    QTest::newRow("oracle back to own")
        << "scripted-oracle"
        << "" << QStringList{"ALTER SESSION SET CURRENT_SCHEMA=\"SCOTT\""};
    // Public is no schema to switch to on Oracle, so the call sends nothing and the session keeps
    // its schema.
    QTest::newRow("oracle public") << "scripted-oracle"
                                   << "Public" << QStringList();
    // No schema was remembered for this kind at connect, so an empty name has nothing to return to
    // and is ignored.
    QTest::newRow("postgresql empty, no own schema") << "scripted-postgresql"
                                                     << "" << QStringList();
    QTest::newRow("sqlite") << "scripted-sqlite"
                            << "main" << QStringList();
    QTest::newRow("firebird") << "scripted-firebird"
                              << "x" << QStringList();
    // SQL Server and SQLite count as having schemas in hasSchemas(), yet there is no statement
    // here to change the current one. A caller cannot take HasSchemas() as a sign that this call
    // has an effect.
    QTest::newRow("mssql") << "scripted-mssql"
                           << "dbo" << QStringList();
}

void TestMConnection::setCurrentSchema()
{
    QFETCH(QString, protocol);
    QFETCH(QString, name);
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"), false);
    TMConnection conn;
    prepare(conn, protocol, false);
    // Set before connecting so that the Firebird row is a remote connection and keeps its host.
    conn.SetConnectMethod(1);
    // Not connected: nothing at all.
    conn.SetCurrentSchema(name);
    QCOMPARE(ScriptedDialect::sessionLog(), QStringList());
    conn.Connect();
    // Removes the statements of the connect, such as the SHOW VARIABLES of the MySQL row, and
    // leaves the schema switch alone in the log.
    ScriptedDriver::clearLog();
    conn.SetCurrentSchema(name);
    QTEST(ScriptedDriver::statements(), "expected");
}

void TestMConnection::isSameDatabase()
{
    TMConnection a;
    TMConnection b;
    // Both connections start equal in protocol, host, port and database, the four values that are
    // compared.
    for (TMConnection *c : {&a, &b}) {
        c->SetProtocol(QStringLiteral("postgresql"));
        c->SetHostName(QStringLiteral("db1"));
        c->SetPort(5432);
        c->SetDatabase(QStringLiteral("sales"));
    }
    // Different users on the same database still count as the same database.
    a.SetUser(QStringLiteral("alice"));
    b.SetUser(QStringLiteral("bob"));
    QVERIFY(a.IsSameDatabase(&b));
    QVERIFY(!a.IsSameDatabase(nullptr));
    b.SetPort(5433);
    QVERIFY(!a.IsSameDatabase(&b));
    // Each value is put back before the next one is changed, so every check below fails for a
    // single reason.
    b.SetPort(5432);
    // Database and host are compared with case, although a server might treat "db1" and "DB1" as
    // the same host.
    b.SetDatabase(QStringLiteral("Sales"));
    QVERIFY(!a.IsSameDatabase(&b));
    b.SetDatabase(QStringLiteral("sales"));
    b.SetHostName(QStringLiteral("DB1"));
    QVERIFY(!a.IsSameDatabase(&b));
    b.SetHostName(QStringLiteral("db1"));
    // The protocol is compared as text and not by kind: "postgresql-15" also maps to PostgreSQL
    // but makes the two differ.
    b.SetProtocol(QStringLiteral("postgresql-15"));
    QVERIFY(!a.IsSameDatabase(&b));
}

void TestMConnection::serverVersion_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("raw"); // "<error>": the query fails
    QTest::addColumn<QString>("expected");
    // The server's text is kept whole and gets "MySQL " in front, even when it names MariaDB.
    QTest::newRow("mysql") << "scripted-mysql"
                           << "SELECT VERSION()"
                           << "10.11.6-MariaDB"
                           << "MySQL 10.11.6-MariaDB";
    // The text is cut at the first comma, which drops the compiler and word size. Without a comma
    // the whole text is kept, and the next row shows that outer blanks are trimmed.
    QTest::newRow("postgresql")
        << "scripted-postgresql"
        << "SELECT VERSION()"
        << "PostgreSQL 15.5 on x86_64-pc-linux-gnu, compiled by gcc 12.2.0, 64-bit"
        << "PostgreSQL 15.5 on x86_64-pc-linux-gnu";
    QTest::newRow("postgresql without comma") << "scripted-postgresql"
                                              << "SELECT VERSION()"
                                              << " PostgreSQL 15 "
                                              << "PostgreSQL 15";
    // The text is cut at the " - " before "64bit Production".
    QTest::newRow("oracle") << "scripted-oracle"
                            << "SELECT * FROM V$VERSION WHERE BANNER LIKE '%Oracle%'"
                            << "Oracle Database 11g Enterprise Edition Release 11.2.0.1.0 - "
                               "64bit Production"
                            << "Oracle Database 11g Enterprise Edition Release 11.2.0.1.0";
    // The digits 15.7.101 come from the numeric server version set in the test, not from this
    // text, which says just 15.7: 15007101 splits into 15, 007 and 101.
    QTest::newRow("sybase") << "scripted-sybase"
                            << "SELECT @@version AS ver"
                            << "Adaptive Server Enterprise/15.7/EBF 20000/P/x86_64"
                            << "Sybase Adaptive Server Enterprise 15.7.101";
    // The first line is kept and its trailing blank removed. The " - " inside it stays, so the cut
    // used for Oracle must not be applied here.
    QTest::newRow("mssql") << "scripted-mssql"
                           << "SELECT @@version AS ver"
                           << "Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64) \n\tSep 24 "
                              "2019 13:48:23\r\n\tCopyright"
                           << "Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64)";
    // A failing query gives an empty text and no exception, so a caller can ask for the version
    // without a handler.
    QTest::newRow("mysql query fails") << "scripted-mysql"
                                       << "SELECT VERSION()"
                                       << "<error>"
                                       << "";
}

void TestMConnection::serverVersion()
{
    QFETCH(QString, protocol);
    QFETCH(QString, sql);
    QFETCH(QString, raw);
    TMConnection conn;
    prepare(conn, protocol, false);
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"), false);
    // The number has to be set before Connect(); the Sybase row reads its version from it.
    ScriptedDriver::setServerVersion(15007101, QString(), protocol);
    conn.Connect();
    ScriptedDriver::clearLog();
    // Registered after connecting and clearing, with "<error>" turned into a refused query. Any
    // other text becomes the single value of a one-row result.
    ScriptedDriver::on(sql, raw == u"<error>"
                                ? ScriptedReply::error(QStringLiteral("denied"))
                                : ScriptedReply::rows({QStringLiteral("ver")}).row({raw}));
    QTEST(conn.GetServerVersion(), "expected");
    // One query for each call, also for Sybase, which builds its version from the driver's number.
    QCOMPARE(ScriptedDriver::statements(), QStringList{sql});
}

void TestMConnection::serverInfo_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("expected");
    QTest::newRow("host and port") << "scripted-mysql"
                                   << "db1" << 3306 << "MySQL 8.0 (scott@db1:3306)";
    // A port of 0 means "not given" and is left out together with its colon.
    QTest::newRow("port 0") << "scripted-mysql"
                            << "db1" << 0 << "MySQL 8.0 (scott@db1)";
    // Without a host the port is left out as well, even though 3306 is set.
    QTest::newRow("no host") << "scripted-mysql"
                             << "" << 3306 << "MySQL 8.0 (scott)";
    // Firebird and SQLite show the database path in the brackets in place of user and host. The 3
    // comes from the dialect option.
    QTest::newRow("firebird names the database")
        << "scripted-firebird"
        << "db1" << 3050 << "Firebird Dialect 3 (/data/main.fdb)";
    QTest::newRow("sqlite names the database") << "scripted-sqlite"
                                               << "" << 0 << "SQLite (/data/main.fdb)";
    // An unknown kind has no description, so the text begins with the blank that separates it from
    // the brackets.
    QTest::newRow("unknown kind") << "scripted-odbc"
                                  << "h" << 1 << " (scott@h:1)";
}

void TestMConnection::serverInfo()
{
    QFETCH(QString, protocol);
    QFETCH(QString, host);
    QFETCH(int, port);
    // Answers the version query of the MySQL rows, which then read "MySQL 8.0".
    ScriptedDriver::on(QStringLiteral("SELECT VERSION()"),
                       ScriptedReply::rows({QStringLiteral("v")}).row({"8.0"}));
    TMConnection conn;
    prepare(conn, protocol, false);
    conn.SetConnectMethod(1);
    conn.SetDialect(QStringLiteral("3"));
    // Overrides the host from prepare(); this and the database path below must be in place before
    // Connect().
    conn.SetHostName(host);
    conn.SetPort(port);
    conn.SetDatabase(QStringLiteral("/data/main.fdb"));
    conn.Connect();
    QTEST(conn.GetServerInfo(), "expected");
}

void TestMConnection::scriptStopsAtFailure()
{
    TMConnection conn;
    prepare(conn, QStringLiteral("scripted-postgresql"));
    ScriptedDriver::clearLog();
    // The pattern is a regular expression, so the brackets of the SQL are escaped. It matches the
    // second INSERT and lets the first one pass.
    ScriptedDriver::onMatch(QStringLiteral("^INSERT INTO t VALUES \\(2\\)"),
                            ScriptedReply::error(QStringLiteral("duplicate key"), 0, "23505"));
    try {
        conn.ExecuteScript(QStringLiteral("INSERT INTO t VALUES (1);\nINSERT INTO t VALUES "
                                          "(2);\nINSERT INTO t VALUES (3);"),
                           QStringLiteral(";"));
        QFAIL("the script did not raise");
    } catch (const EDatabaseError &e) {
        // The status code of the driver reaches the caller of the script through the same
        // exception.
        QCOMPARE(e.StatusCode, QStringLiteral("23505"));
    }
    // The failing statement is in the log because it was sent, and the third is missing because
    // the script stops there. The first INSERT is not undone by ExecuteScript(). Statements are
    // sent without their delimiter.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"INSERT INTO t VALUES (1)", "INSERT INTO t VALUES (2)"}));

    // "!!" keeps a body with inner ";" whole.
    ScriptedDriver::clearLog();
    // With "!!" as delimiter the three inner semicolons are ordinary text. The line break before
    // SELECT 1 is not sent.
    conn.ExecuteScript(QStringLiteral("CREATE FUNCTION f() AS $$ BEGIN x; y; END $$!!\nSELECT 1!!"),
                       QStringLiteral("!!"));
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"CREATE FUNCTION f() AS $$ BEGIN x; y; END $$", "SELECT 1"}));
}

void TestMConnection::scriptLines()
{
    TMConnection conn;
    prepare(conn, QStringLiteral("scripted-firebird"), false);
    conn.SetConnectMethod(1);
    conn.Connect();
    ScriptedDriver::clearLog();
    // A null list is accepted and does nothing.
    conn.ExecuteScriptLines(nullptr, QStringLiteral(";"));
    QCOMPARE(ScriptedDialect::sessionLog(), QStringList());
    // "SET TERM ^ ;" makes ^ the delimiter, so the semicolon after EXIT does not end the
    // procedure, and "SET TERM ; ^" changes it back for COMMIT. Both lines are consumed while
    // splitting, so four lines give two statements.
    const QStringList lines = {"SET TERM ^ ;", "CREATE PROCEDURE p AS BEGIN EXIT; END^",
                               "SET TERM ; ^", "COMMIT;"};
    conn.ExecuteScriptLines(&lines, QStringLiteral(";"));
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"CREATE PROCEDURE p AS BEGIN EXIT; END", "COMMIT"}));
}

// The options a profile writes reach the Oracle session layer, which builds the descriptor and
// the session mode from them.
void TestMConnection::oracleSessionFromOptions_data()
{
    QTest::addColumn<QString>("connectAs");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("descriptor");
    // The end of the three descriptors that are built from parts. Its last bracket closes the
    // DESCRIPTION opened in the row's own text, so the two halves have to be edited together.
    const QString failover =
        QStringLiteral("(FAILOVER_MODE=(TYPE=select)(METHOD=basic)(RETRIES=3)(DELAY=1)))");
    QTest::newRow("SID, normal")
        << ""
        << "SID" << 1521 << "ORCL" << 0
        << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID=ORCL))" +
               failover;
    // The mode is read without regard to case and outer blanks, so " sysdba " gives 2, and port 0
    // becomes 1521.
    QTest::newRow("service name, port 0, sysdba")
        << " sysdba "
        << "Service Name" << 0 << "orclpdb" << 2
        << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=db1)(PORT=1521))"
           "(CONNECT_DATA=(SERVICE_NAME=orclpdb))" +
               failover;
    // With no method stored the database is taken as a service name, and a port other than 0 is
    // used as it is.
    QTest::newRow("no method, sysoper")
        << "SYSOPER"
        << "" << 1600 << "X" << 4
        << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=db1)(PORT=1600))"
           "(CONNECT_DATA=(SERVICE_NAME=X))" +
               failover;
    // For the TNS method, in either case, the database text is the connect string itself; the host
    // and port set by the test are left out of it.
    QTest::newRow("tns alias, migrate") << "migrate"
                                        << "tns" << 1521 << "PROD" << 1 << "PROD";
    // A mode that is not recognised gives 0, the same as no mode, and raises nothing.
    QTest::newRow("tns descriptor, unknown mode")
        << "SYSASM"
        << "TNS" << 1521
        << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1))(CONNECT_DATA=(SID=X)))" << 0
        << "(DESCRIPTION=(ADDRESS=(PROTOCOL=tcp)(HOST=h)(PORT=1))(CONNECT_DATA=(SID=X)))";
}

void TestMConnection::oracleSessionFromOptions()
{
    QFETCH(QString, connectAs);
    QFETCH(QString, method);
    QFETCH(int, port);
    QFETCH(QString, database);
    TMConnection conn;
    conn.SetProtocol(QStringLiteral("oracle"));
    conn.SetHostName(QStringLiteral("db1"));
    conn.SetPort(port);
    conn.SetDatabase(database);
    conn.SetOracleConnectAs(connectAs);
    conn.SetOracleConnectMethod(method);
    // The settings are computed from the parameters alone, so this test needs no scripted session
    // and does not connect.
    const OracleSessionSettings session = OracleSession(conn.Params());
    QTEST(session.mode, "mode");
    QTEST(session.connectString, "descriptor");
}

void TestMConnection::applyProfile_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("codepage");
    // The lists are sorted with upper case before lower case and leave out the codepage line, in
    // the form the test brings the real options into before comparing.
    QTest::addColumn<QStringList>("options");
    QTest::newRow("mysql with SSL and client authentication")
        << "mysql" << true << ""
        << "UTF8"
        << QStringList{"CLIENT_MULTI_STATEMENTS=-1",
                       "MYSQL_SSL=-1",
                       "MYSQL_SSL_CA=/ca.pem",
                       "MYSQL_SSL_CERT=/client.pem",
                       "MYSQL_SSL_CIPHER=AES256-SHA",
                       "MYSQL_SSL_KEY=/client.key",
                       "compress=-1"};
    // Without SSL the flag is written as "0" but no file option remains, while the compress and
    // multi-statement options do not depend on SSL. The stored character set replaces the "UTF8"
    // of the kind.
    QTest::newRow("mysql without SSL, latin1")
        << "mysql" << false << "latin1"
        << "latin1" << QStringList{"CLIENT_MULTI_STATEMENTS=-1", "MYSQL_SSL=0", "compress=-1"};
    QTest::newRow("postgresql with SSL")
        << "postgresql" << true << ""
        << "UTF8"
        << QStringList{"oidasblob=-1",       "sslcert=/client.pem", "sslcrl=/crl.pem",
                       "sslkey=/client.key", "sslmode=verify-ca",   "sslrootcert=/ca.pem"};
    // PostgreSQL has no on/off option here: without SSL even sslmode is absent.
    QTest::newRow("postgresql without SSL") << "postgresql" << false << ""
                                            << "UTF8" << QStringList{"oidasblob=-1"};
    // A stored mode of "Normal" means no special mode, so ORACLE_CONNECT_AS is not written at all.
    QTest::newRow("oracle, NORMAL cleared") << "oracle" << false << ""
                                            << "UTF8" << QStringList{"ORACLE_CONNECT_METHOD=SID"};
    QTest::newRow("firebird") << "firebird-1.5" << false << "WIN1252"
                              << "WIN1252"
                              << QStringList{"connectmethod=1", "dialect=3", "rolename=ADMINS"};
    QTest::newRow("mssql") << "mssql" << false << ""
                           << "utf8" << QStringList{"NTAuth=1"};
    // Sybase turns the SSL switch into the encrypted option and ignores the certificate files,
    // although the profile holds them.
    QTest::newRow("sybase SSL as encrypted") << "sybase" << true << ""
                                             << "utf8" << QStringList{"encrypted=-1"};
}

void TestMConnection::applyProfile()
{
    QFETCH(QString, protocol);
    QFETCH(bool, ssl);
    QFETCH(QString, charset);
    TConnectionConfig config;
    // Two profiles with the second one in use, so reading the wrong index would find empty values.
    config.SetCount(2);
    config.SetName(1, QStringLiteral("p"));
    config.SetProtocol(1, protocol);
    config.SetHostName(1, QStringLiteral("db1"));
    config.SetPort(1, 4000);
    config.SetUser(1, QStringLiteral("scott"));
    config.SetPassword(1, QStringLiteral("tiger"));
    // The password reaches the connection because it is marked as saved; applyProfileSQLite()
    // covers the other case.
    config.SetSavePassword(1, true);
    config.SetCharset(1, charset);
    config.SetDatabase(1, QStringLiteral("sales"));
    config.SetAutoCommit(1, false);
    config.SetOIDAsBLOB(1, true);
    config.SetConnectAs(1, QStringLiteral("Normal"));
    if (protocol == u"oracle")
        config.SetConnectMethod(1, QStringLiteral("SID"));
    // One stored entry: the method's name for Oracle, its index for Firebird.
    if (protocol == u"firebird-1.5")
        config.SetConnectMethodIndex(1, 1);
    // These options are filled in whatever the protocol is, so each row also shows that a profile
    // passes on the ones of its own kind and drops the rest.
    config.SetRoleName(1, QStringLiteral("ADMINS"));
    config.SetDialect(1, QStringLiteral("3"));
    config.SetNTAuth(1, 1);
    config.SetUseSSL(1, ssl);
    config.SetSSLUseAuthen(1, true);
    config.SetSSLMode(1, QStringLiteral("verify-ca"));
    config.SetSSLCACert(1, QStringLiteral("/ca.pem"));
    config.SetSSLClientCert(1, QStringLiteral("/client.pem"));
    config.SetSSLClientKey(1, QStringLiteral("/client.key"));
    config.SetSSLRevocationList(1, QStringLiteral("/crl.pem"));
    config.SetSSLSpecCipher(1, QStringLiteral("AES256-SHA"));

    TMConnection conn;
    // Left over from an earlier profile of the kind: SSL files must not survive a profile
    // without SSL.
    if (protocol == u"mysql")
        conn.SetProperty(QStringLiteral("MYSQL_SSL_CA"), QStringLiteral("/old.pem"));
    if (protocol == u"postgresql")
        conn.SetProperty(QStringLiteral("sslrootcert"), QStringLiteral("/old.pem"));
    ApplyConnectionProfile(&conn, &config, 1);
    QCOMPARE(conn.Protocol(), protocol);
    QCOMPARE(conn.DatabaseKind(), ProtocolToDatabaseKind(protocol));
    QCOMPARE(conn.HostName(), QStringLiteral("db1"));
    QCOMPARE(conn.Port(), 4000);
    QCOMPARE(conn.User(), QStringLiteral("scott"));
    QCOMPARE(conn.Password(), QStringLiteral("tiger"));
    QCOMPARE(conn.Database(), QStringLiteral("sales"));
    // The profile's one database name goes to both the database and the catalog.
    QCOMPARE(conn.Catalog(), QStringLiteral("sales"));
    QCOMPARE(conn.AutoCommit(), false);
    QCOMPARE(conn.TransactIsolationLevel(), TransactIsolationLevel::ReadCommitted);
    QTEST(conn.GetCodepage(), "codepage");
    QStringList options = conn.Properties();
    // The codepage is stored among the options and was already compared above. Sorting afterwards
    // keeps the rows independent of the order in which the profile writes its options.
    options.removeIf([](const QString &line) { return line.startsWith(u"codepage="); });
    options.sort();
    QTEST(options, "options");
}

void TestMConnection::applyProfileSQLite()
{
    TConnectionConfig config;
    config.SetCount(1);
    config.SetProtocol(0, QStringLiteral("sqlite"));
    config.SetDatabase(0, QStringLiteral("/data/main.db"));
    config.SetEncrypted(0, true);
    config.SetPassword(0, QStringLiteral("main-key"));
    // Stops the main password from being applied, although the profile still has one set.
    config.SetSavePassword(0, false);
    config.SetAttachedDatabaseCount(0, 2);
    config.SetAttachedDatabase(0, 0, QStringLiteral("/data/o'brien.db"));
    config.SetAttachedAlias(0, 0, QStringLiteral("first"));
    config.SetAttachedEncrypted(0, 0, false);
    config.SetAttachedPassword(0, 0, QStringLiteral("not used"));
    config.SetAttachedDatabase(0, 1, QStringLiteral("/data/secret.db"));
    config.SetAttachedAlias(0, 1, QStringLiteral("second"));
    config.SetAttachedEncrypted(0, 1, true);
    config.SetAttachedPassword(0, 1, QStringLiteral("k2"));

    TMConnection conn;
    // An old password that must be cleared, so that it is not offered for the database of the new
    // profile.
    conn.SetPassword(QStringLiteral("from before"));
    ApplyConnectionProfile(&conn, &config, 0);
    QCOMPARE(conn.DatabaseKind(), DatabaseKind::SQLite);
    // The profile keeps no password: the connection holds none either.
    QCOMPARE(conn.Password(), QString());
    QCOMPARE(conn.GetEncrypted(), true);
    QCOMPARE(conn.GetAttachedDatabasesCount(), 2);
    QCOMPARE(conn.GetAttachedDatabase(0), QStringLiteral("/data/o'brien.db"));
    QCOMPARE(conn.GetAttachedAlias(0), QStringLiteral("first"));
    QCOMPARE(conn.GetAttachedEncrypted(0), false);
    // The attached database is not encrypted, so its stored password is not passed on.
    QCOMPARE(conn.GetAttachedPassword(0), QString());
    QCOMPARE(conn.GetAttachedDatabase(1), QStringLiteral("/data/secret.db"));
    QCOMPARE(conn.GetAttachedEncrypted(1), true);
    // The switch for saving the password concerns the main one; the key of an encrypted attached
    // database is still applied.
    QCOMPARE(conn.GetAttachedPassword(1), QStringLiteral("k2"));
}

void TestMConnection::applyProfileIgnoresNothingToApply()
{
    TConnectionConfig config;
    config.SetCount(1);
    config.SetProtocol(0, QStringLiteral("mysql"));
    TMConnection conn;
    // Different from the profile's "mysql", so a profile applied by mistake would show in the
    // protocol.
    conn.SetProtocol(QStringLiteral("postgresql"));
    ApplyConnectionProfile(nullptr, &config, 0);
    ApplyConnectionProfile(&conn, nullptr, 0);
    // A negative index is ignored in the same way as a null connection or a null configuration,
    // without raising.
    ApplyConnectionProfile(&conn, &config, -1);
    QCOMPARE(conn.Protocol(), QStringLiteral("postgresql"));
    // The single line is the one SetProtocol() wrote for PostgreSQL; nothing from the profile was
    // added.
    QCOMPARE(conn.Properties(), QStringList{"codepage=UTF8"});
}

// Provides the main function with an application object and runs the slots. The class is declared
// in a source file, so its generated .moc file has to be included after it or the Q_OBJECT parts
// would not be linked.
QTEST_MAIN(TestMConnection)
#include "tst_mconnection.moc"
