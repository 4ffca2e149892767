/*
 * Exercises the database driver interface against a live server and checks the cells, column data,
 * counts and errors that come back. A scratch database is created first through an admin session
 * that stays open for the run. The tests then open sessions of their own, make uniquely named
 * tables in that database and compare the answers with known bytes, or with what another route
 * (text, cursor, bound values, literals) gives for the same data. Many queries read from
 * seq_1_to_N tables, so the server needs MariaDB's Sequence engine. The scratch database is
 * dropped at the end.
 */
#include "core/sqltext.h"
#include "platform/access/driver.h"
#include "platform/access/mysql/mysqlresult.h"
#include "support/testsupport.h"

#include <QtTest>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <thread>

using namespace Access;

namespace
{

// Runs f and turns a raised EDatabaseError into a value, so a test can look at its code, state and
// message after the call. The optional is empty when f finished without one. Exceptions of other
// types pass straight through. Used inside QVERIFY, the optional's own truth value says whether an
// error was raised.
template <typename F> std::optional<EDatabaseError> errorOf(F &&f)
{
    try {
        f();
    } catch (const EDatabaseError &e) {
        // Returns a copy, since the caught object ends with this handler.
        return e;
    }
    return std::nullopt;
}

// Stop from another thread while the cursor's fetch waits on the server: the fetch ends long
// before the slow statement would.
void StopWhileFetching(DriverConnection &c, DriverCursor &cursor)
{
    // The 300 ms pause lets the calling thread get into a fetch that waits on the server before
    // the cancel arrives. The lambda holds c by reference, which is sound because the thread is
    // joined before this function returns.
    std::thread stopper([&] {
        QThread::msleep(300);
        c.cancel();
    });
    QElapsedTimer timer;
    timer.start();
    // The server ends an interrupted SLEEP early, with or without an error.
    errorOf([&] {
        // Loops because the fetches before the slow row can return at once with rows; a single
        // fetch might finish long before the wait the test is after.
        while (cursor.isOpen())
            cursor.fetch(10);
    });
    // Joins before the first QVERIFY. A failed QVERIFY returns from the function, and destroying a
    // std::thread that is still joinable ends the whole program.
    stopper.join();
    QVERIFY(!cursor.isOpen());
    // The statements passed in sleep for 30 seconds at one row, so an end below 20 seconds can
    // only come from the cancel. A failed check returns just from this helper, which is why
    // callers look at QTest::currentTestFailed() afterwards.
    QVERIFY(timer.elapsed() < 20000);
}

// Runs sql and gives the first cell of the first row. SQL NULL comes back as a null byte array,
// which isNull() tells apart from an empty string. A statement without a result set, or with an
// empty one, raises instead of passing for NULL.
QByteArray scalar(DriverConnection &c, const QString &sql)
{
    const ExecResult r = c.execute(sql);
    // rows is tested first because a statement without a result set leaves it null, and the two
    // counts could not be read through it.
    if (!r.rows || r.rows->rowCount() < 1 || r.rows->columnCount() < 1)
        throw EDatabaseError(QStringLiteral("no value from: ") + sql);
    if (r.rows->isNull(0, 0))
        return {};
    const QByteArray v = r.rows->value(0, 0); // shares the result's memory: copy it
    // This constructor makes a deep copy, embedded zero bytes included. The result r, and the
    // memory v points into, end with this return.
    return QByteArray(v.constData(), v.size());
}

} // namespace

// Qt Test runs the private slots as test functions, with initTestCase before them and
// cleanupTestCase after them. A slot ending in _data fills the table whose rows are fed one by one
// to the slot of the same name without the suffix. The tests share the live settings, the scratch
// database name and the admin session; other sessions belong to the test that opened them.
class TestMySQLDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void connectAndDisconnect();
    void connectErrors_data();
    void connectErrors();
    void closedConnectionRaises();
    void roundTrip_data();
    void roundTrip();
    void largeValues();
    void resultSpanningManyBlocks();
    void columnInfo();
    void primaryKeyColumns();
    void serverErrors_data();
    void serverErrors();
    void rowsAffected();
    void multiStatements();
    void callProcedure();
    void markersRunAsWritten();
    void lostConnection();
    void transactions();
    void sqlTextHelpers_data();
    void sqlTextHelpers();
    void quotedIdentifier();
    void driverLiterals();
    void clientCharacterSet();
    void driverOptions();
    void twoThreadsShareConnection();
    void cursorBatches();
    void insertBulk();
    void cursorFailures();
    void resultSetsInTurn_data();
    void resultSetsInTurn();
    void laterStatementFails_data();
    void laterStatementFails();
    void laterSetsStopAndGiveUp();
    void floatsReadWhole_data();
    void floatsReadWhole();
    void floatResultKeepsOtherCells();
    void floatCursorBatches();
    void packedValuesReadExactly_data();
    void packedValuesReadExactly();
    void singleQueryInOneRoundTrip();
    void boundValues_data();
    void boundValues();
    void boundValuesJudgedByServer_data();
    void boundValuesJudgedByServer();
    void boundStatementsAnswerAsExecute();
    void boundTextInSessionCharacterSet();
    void boundInsertNamesItsRow();
    void boundStatementKeepsUserTransaction();
    void cancelBoundStatement();

private:
    // Tells two cases apart: no argument selects the scratch database, while a given but empty
    // string asks for a session without a default database.
    ConnectionParams params(std::optional<QString> database = std::nullopt) const;
    // Opens a new session on the scratch database and hands it to the caller. The properties are
    // driver options such as "compress". A failed open raises out of here, which driverOptions()
    // relies on.
    std::unique_ptr<DriverConnection> connect(const QMap<QString, QString> &properties = {});
    // Creates a table through the admin session and returns its generated name. It lands in the
    // scratch database, so tests may leave it behind for the final DROP DATABASE.
    QString newTable(const QString &definition);
    // The body of boundValues(), kept apart so that the slot can catch a raised error and turn it
    // into a failure of that one data row.
    void checkBoundValue();

    // Set once in initTestCase() and read by params(), also from helper threads that call
    // connect(). Nothing writes to it after that.
    TestSupport::LiveSetting m_live;
    // Name of the scratch database. It must be set before params() is called without an argument,
    // because that call takes its default from here.
    QString m_database;
    // Session open for the whole run. Besides making tables it acts from outside on the sessions
    // under test, for example to kill their connections.
    std::unique_ptr<DriverConnection> m_admin;
};

ConnectionParams TestMySQLDriver::params(std::optional<QString> database) const
{
    ConnectionParams p;
    p.protocol = QStringLiteral("mysql");
    p.host = m_live.host;
    p.port = m_live.port;
    p.user = m_live.user;
    p.password = m_live.password;
    // value_or() falls back only when the optional holds nothing. A QString that is present but
    // empty stays empty and so gives a session without a default database.
    p.database = database.value_or(m_database);
    // Text therefore goes and comes as UTF-8 unless a test overrides this; connectAndDisconnect()
    // checks that the server then reports utf8mb4.
    p.clientCodepage = QStringLiteral("UTF8");
    return p;
}

std::unique_ptr<DriverConnection> TestMySQLDriver::connect(const QMap<QString, QString> &properties)
{
    auto c = CreateDriverConnection(QStringLiteral("mysql"));
    ConnectionParams p = params();
    p.properties = properties;
    c->open(p);
    return c;
}

QString TestMySQLDriver::newTable(const QString &definition)
{
    const QString name = TestSupport::uniqueName(QStringLiteral("t"));
    // arg() with both values replaces the markers in one pass, so a percent sign inside the
    // definition is not taken for a marker. The admin session runs the CREATE, so the SQL mode or
    // the open transaction of a session under test has no part in it.
    m_admin->execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, definition));
    return name;
}

void TestMySQLDriver::initTestCase()
{
    // The macro declares the variable `live` that the next line copies into the member.
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::MySQL);
    m_live = live;
    m_database = TestSupport::uniqueName(QStringLiteral("qmy"));
    m_admin = CreateDriverConnection(QStringLiteral("mysql"));
    // Opens without a default database, since the scratch database does not exist until the next
    // statement.
    m_admin->open(params(QString()));
    // utf8mb4 as the database default lets text columns without a character set of their own hold
    // four-byte characters such as the emoji in the test data.
    m_admin->execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(m_database));
    // Makes the scratch database the admin session's default, so the unqualified names newTable()
    // uses are created there.
    m_admin->execute(QStringLiteral("USE %1").arg(m_database));
}

void TestMySQLDriver::cleanupTestCase()
{
    // The guard covers a run in which initTestCase() stopped before the admin session was open. IF
    // EXISTS covers one that stopped between opening it and creating the database.
    if (m_admin && m_admin->isOpen())
        m_admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_database));
}

void TestMySQLDriver::connectAndDisconnect()
{
    // The driver is made under the name "mariadb", although params() says "mysql" as protocol:
    // both names must lead to a driver that can open this server.
    auto c = CreateDriverConnection(QStringLiteral("mariadb"));
    QVERIFY(!c->isOpen());
    c->open(params());
    QVERIFY(c->isOpen());
    QCOMPARE(QString::fromUtf8(scalar(*c, QStringLiteral("SELECT DATABASE()"))), m_database);
    // The version number is read from the server's version text.
    const QStringList parts = c->serverVersionText().section(u'-', 0, 0).split(u'.');
    // The part before the first dash must have exactly three numbers. A text such as
    // 10.6.12-MariaDB gives 10, 6 and 12.
    QCOMPARE(parts.size(), 3);
    // The number packs the three parts as major * 1000000 + minor * 1000 + patch, so 10.6.12
    // becomes 10006012 and versions compare as plain integers.
    QCOMPARE(c->serverVersion(),
             parts[0].toInt() * 1000000 + parts[1].toInt() * 1000 + parts[2].toInt());
    QVERIFY(c->serverVersion() >= 5000000);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT @@character_set_client")), QByteArray("utf8mb4"));
    // TCP, not the socket, although the host may be "localhost".
    QVERIFY(scalar(*c, QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST "
                                      "WHERE ID = CONNECTION_ID()"))
                .contains(':'));
    c->close();
    QVERIFY(!c->isOpen());

    // No default database.
    c->open(params(QString()));
    // DATABASE() is NULL without a default database, and scalar() passes that on as a null array;
    // an empty string would not satisfy isNull().
    QVERIFY(scalar(*c, QStringLiteral("SELECT DATABASE()")).isNull());
    c->close();
}

// An empty cell means "leave as it is": the first row changes just the password, the second just
// the database, so each login fails for a single reason. The codes are the server's, 1045 for a
// refused login and 1049 for an unknown database.
void TestMySQLDriver::connectErrors_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("state");
    QTest::newRow("wrong password") << "not the password"
                                    << "" << 1045 << "28000";
    QTest::newRow("unknown database") << ""
                                      << "qmy_no_such_database" << 1049 << "42000";
}

void TestMySQLDriver::connectErrors()
{
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(int, code);
    QFETCH(QString, state);
    auto c = CreateDriverConnection(QStringLiteral("mysql"));
    // An empty cell selects the scratch database explicitly. Passing the empty string on would ask
    // for no database at all.
    ConnectionParams p = params(database.isEmpty() ? m_database : database);
    if (!password.isEmpty())
        p.password = password;
    const auto e = errorOf([&] { c->open(p); });
    QVERIFY(e);
    QCOMPARE(e->ErrorCode, code);
    QCOMPARE(e->StatusCode, state);
    QVERIFY(!e->message().isEmpty());
    // A refused login is not a lost connection: no session existed that could be lost, and callers
    // must be able to tell the two apart.
    QVERIFY(!e->ConnectionLost);
    QVERIFY(!c->isOpen());
}

// Calls on a connection that was never opened, and on one opened and closed again, must raise a
// driver error rather than reach for a session that is not there.
void TestMySQLDriver::closedConnectionRaises()
{
    auto c = CreateDriverConnection(QStringLiteral("mysql"));
    QVERIFY(errorOf([&] { c->execute(QStringLiteral("SELECT 1")); }));
    QVERIFY(errorOf([&] { c->commit(); }));
    QVERIFY(errorOf([&] { c->rollback(); }));
    QVERIFY(errorOf([&] { c->serverVersion(); }));
    c->open(params());
    c->close();
    const auto e = errorOf([&] { c->execute(QStringLiteral("SELECT 1")); });
    QVERIFY(e);
    QVERIFY(e->message().contains(QLatin1String("not open")));

    // A missing client library names the file that was tried.
    const QString missing = QStringLiteral("/nonexistent/libquornell-no-such-client.so.3");
    // The same object is opened again, now with a client library path that does not exist. The
    // failure must name that path and leave the connection closed.
    ConnectionParams p = params();
    p.libraryLocation = missing;
    const auto lib = errorOf([&] { c->open(p); });
    QVERIFY(lib);
    QVERIFY2(lib->message().contains(missing), qPrintable(lib->message()));
    QVERIFY(!c->isOpen());
}

// One row per column type: the SQL literal that is stored, the exact bytes expected back, and the
// field type and size reported for the column. Values sit at the limits of their types where
// possible, so a cell squeezed through too small a type would show.
void TestMySQLDriver::roundTrip_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<int>("size");

    // Helper for rows with a value. The size defaults to 0, which is what the driver reports for
    // types without a declared length, such as numbers, dates and blobs.
    auto row = [](const char *name, const char *type, const QString &literal,
                  const QByteArray &expected, TFieldType fieldType, int size = 0) {
        QTest::newRow(name) << QString::fromLatin1(type) << literal << expected << false
                            << int(fieldType) << size;
    };
    row("tinyint", "TINYINT", "-128", "-128", ftSmallint);
    row("tinyint(1) flag", "TINYINT(1)", "1", "1", ftSmallint);
    // Unsigned types move to a wider field type only when their largest value needs it: 255 still
    // fits a signed 16-bit ftSmallint, while 65535 needs ftWord and 4294967295 needs ftLargeint.
    row("tinyint unsigned", "TINYINT UNSIGNED", "255", "255", ftSmallint);
    row("smallint", "SMALLINT", "-32768", "-32768", ftSmallint);
    row("smallint unsigned", "SMALLINT UNSIGNED", "65535", "65535", ftWord);
    row("mediumint", "MEDIUMINT", "-8388608", "-8388608", ftInteger);
    row("int", "INT", "-2147483648", "-2147483648", ftInteger);
    row("int unsigned", "INT UNSIGNED", "4294967295", "4294967295", ftLargeint);
    row("bigint", "BIGINT", "-9223372036854775808", "-9223372036854775808", ftLargeint);
    // The largest value, 2^64 - 1, does not fit a signed 64-bit integer, so the column is reported
    // as a decimal type.
    row("bigint unsigned", "BIGINT UNSIGNED", "18446744073709551615", "18446744073709551615",
        ftFMTBcd);
    row("year", "YEAR", "2024", "2024", ftSmallint);
    row("float", "FLOAT", "1.5", "1.5", ftFloat);
    row("double", "DOUBLE", "-2.25e300", "-2.25e300", ftFloat);
    // The stored value takes the scale of the column: -12.5 in DECIMAL(12,2) reads back as -12.50.
    row("decimal", "DECIMAL(12,2)", "-12.5", "-12.50", ftFMTBcd);
    row("decimal wide", "DECIMAL(40,10)", "123456789012345678901234567890.0123456789",
        "123456789012345678901234567890.0123456789", ftFMTBcd);
    row("bit(1)", "BIT(1)", "b'1'", "1", ftLargeint, 1);
    // Bit columns read as a decimal number with the number of bits as size: binary 1000000001 is
    // 512 + 1 = 513, with size 10.
    row("bit(10)", "BIT(10)", "b'1000000001'", "513", ftLargeint, 10);
    row("bit(64)", "BIT(64)", "18446744073709551615", "18446744073709551615", ftLargeint, 64);
    row("date", "DATE", "'2024-02-29'", "2024-02-29", ftDate);
    // A zero date is a value the server keeps, not NULL.
    row("zero date", "DATE", "'0000-00-00'", "0000-00-00", ftDate);
    row("time", "TIME", "'-838:59:59'", "-838:59:59", ftTime);
    row("time fraction", "TIME(6)", "'12:34:56.123456'", "12:34:56.123456", ftTime);
    row("datetime", "DATETIME", "'2024-01-02 03:04:05'", "2024-01-02 03:04:05", ftDateTime);
    row("datetime fraction", "DATETIME(6)", "'2024-01-02 03:04:05.000001'",
        "2024-01-02 03:04:05.000001", ftDateTime);
    row("zero datetime", "DATETIME", "'0000-00-00 00:00:00'", "0000-00-00 00:00:00", ftDateTime);
    row("timestamp", "TIMESTAMP NULL", "'2024-06-30 23:59:58'", "2024-06-30 23:59:58", ftTimeStamp);
    row("varchar", "VARCHAR(40)", "'abc'", "abc", ftString, 40);
    row("varchar empty", "VARCHAR(40)", "''", "", ftString, 40);
    // The size is counted in characters, not bytes: it stays 20 although some of these characters
    // take up to four bytes in UTF-8.
    row("varchar non-ascii", "VARCHAR(20)", QStringLiteral("'Grüße 日本 😀'"),
        QStringLiteral("Grüße 日本 😀").toUtf8(), ftString, 20);
    row("char", "CHAR(5)", "'ab'", "ab", ftFixedChar, 5);
    // Three bytes go into a four-byte column and the server fills up with a zero byte. The
    // expected array is built with an explicit length because its zero bytes would otherwise end
    // it early.
    row("binary", "BINARY(4)", "X'000102'", QByteArray("\0\1\2\0", 4), ftBytes, 4);
    row("varbinary zeros", "VARBINARY(10)", "X'00FF0000'", QByteArray("\0\xff\0\0", 4), ftVarBytes,
        10);
    row("varbinary empty", "VARBINARY(10)", "X''", "", ftVarBytes, 10);
    row("tinyblob", "TINYBLOB", "X'00'", QByteArray(1, '\0'), ftBlob);
    row("blob", "BLOB", "X'DEAD00BEEF'", QByteArray("\xde\xad\0\xbe\xef", 5), ftBlob);
    row("longblob", "LONGBLOB", "X'0A0D'", "\n\r", ftBlob);
    // The doubled backslash puts a backslash and an n into the SQL text; the server's string
    // syntax turns them into the newline expected back.
    row("text", "TEXT", QStringLiteral("'line\\nnext ü'"), QStringLiteral("line\nnext ü").toUtf8(),
        ftMemo);
    row("text empty", "MEDIUMTEXT", "''", "", ftMemo);
    row("longtext", "LONGTEXT", "'x'", "x", ftMemo);
    // For an ENUM the size is the length of its longest member, here "green" with 5.
    row("enum", "ENUM('red','green')", "'green'", "green", ftString, 5);
    // A SET value comes back in the order of the definition, so 'z,x' reads as x,z. Its size is
    // that of all members joined by commas: "x,y,z" is 5.
    row("set", "SET('x','y','z')", "'z,x'", "x,z", ftString, 5);
    row("json", "JSON", "'{\"a\": [1, \"é\"]}'", QStringLiteral("{\"a\": [1, \"é\"]}").toUtf8(),
        ftMemo);
    row("geometry", "GEOMETRY", "ST_GeomFromText('POINT(1 2)')",
        QByteArray::fromHex("00000000"
                            "01"
                            "01000000"
                            "000000000000F03F"
                            "0000000000000040"),
        ftBlob);

    // Rows whose value is NULL: the literal is the word NULL and the expected array is null, while
    // type and size must be reported as for a column with values.
    auto nullRow = [](const char *name, const char *type, TFieldType fieldType, int size = 0) {
        QTest::newRow(name) << QString::fromLatin1(type) << QStringLiteral("NULL") << QByteArray()
                            << true << int(fieldType) << size;
    };
    nullRow("int null", "INT", ftInteger);
    nullRow("varchar null", "VARCHAR(40)", ftString, 40);
    nullRow("varbinary null", "VARBINARY(10)", ftVarBytes, 10);
    nullRow("bit null", "BIT(3)", ftLargeint, 3);
    nullRow("datetime null", "DATETIME", ftDateTime);
}

void TestMySQLDriver::roundTrip()
{
    QFETCH(QString, type);
    QFETCH(QString, literal);
    QFETCH(QByteArray, expected);
    QFETCH(bool, isNull);
    QFETCH(int, fieldType);
    QFETCH(int, size);

    auto c = connect();
    // Zero dates need a mode without NO_ZERO_DATE, whatever the server's default.
    c->execute(QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES'"));
    const QString table = newTable(QStringLiteral("id INT, v %1").arg(type));
    // The second row is NULL for whichever type is tested, so a value and a NULL are read from the
    // same column in one result.
    QCOMPARE(
        c->execute(QStringLiteral("INSERT INTO %1 VALUES (1, %2), (2, NULL)").arg(table, literal))
            .rowsAffected,
        2);
    const ExecResult r = c->execute(QStringLiteral("SELECT v FROM %1 ORDER BY id").arg(table));
    QVERIFY(r.rows);
    QCOMPARE(r.rows->rowCount(), 2);
    const ColumnInfo &col = r.rows->column(0);
    QCOMPARE(FieldTypeName(col.type), FieldTypeName(TFieldType(fieldType)));
    QCOMPARE(col.size, size);
    QCOMPARE(r.rows->isNull(0, 0), isNull);
    QCOMPARE(r.rows->value(0, 0), expected);
    // Needed beside the comparison above, because QByteArray treats a null and an empty array as
    // equal. Only this line notices an empty string that came back as NULL, or the reverse.
    QVERIFY(r.rows->value(0, 0).isNull() == isNull);
    QVERIFY(r.rows->isNull(1, 0));
    QVERIFY(r.rows->value(1, 0).isNull());
}

// Sends more than 10 MB of text and 10 MB of bytes in one statement and reads them back in one
// row, so neither the literals nor the reading may cut long values short.
void TestMySQLDriver::largeValues()
{
    // A 10 MB binary value goes out as a 20 MB hexadecimal literal.
    const QByteArray packet =
        scalar(*m_admin, QStringLiteral("SELECT @@GLOBAL.max_allowed_packet"));
    // Raises the server's packet limit to 64 MiB when it is lower. The statement needs more than
    // 30 MB: about 21 million hexadecimal digits for the bytes, plus the text with its escapes.
    if (packet.toLongLong() < 64 * 1024 * 1024)
        m_admin->execute(QStringLiteral("SET GLOBAL max_allowed_packet = 67108864"));
    auto c = connect(); // sessions take the global value when they start

    const QString table = newTable(QStringLiteral("id INT, t LONGTEXT, b LONGBLOB"));
    QString text;
    text.reserve(10 * 1024 * 1024);
    const QString piece = QStringLiteral("line with 'quotes', \\ backslash and ü\n");
    // Stops at the first whole piece past the limit, so the text is at least 10 * 1024 * 1024
    // UTF-16 units long and longer still as UTF-8 because of the ü.
    while (text.size() < 10 * 1024 * 1024)
        text += piece;
    QByteArray bytes(10 * 1024 * 1024, '\0');
    // Fills the array with a fixed pattern that takes the low byte of (i * 7919) / 8: i = 1 gives
    // 989, whose low byte is 0xDD. The product passes 32 bits towards the end, so i has to be a
    // 64-bit type.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 3);
    // arg() with three values fills the markers in one pass, so what is inside the two huge
    // literals is not searched for further markers.
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (1, %2, %3)")
                   .arg(table, c->stringLiteral(text), c->binaryLiteral(bytes)));
    const ExecResult r = c->execute(QStringLiteral("SELECT t, b, LENGTH(b) FROM %1").arg(table));
    QCOMPARE(r.rows->rowCount(), 1);
    QVERIFY(r.rows->value(0, 0) == text.toUtf8());
    QVERIFY(r.rows->value(0, 1) == bytes);
    // LENGTH counts on the server, so this shows that the stored value has the right size and not
    // just the value read back.
    QCOMPARE(r.rows->value(0, 2), QByteArray::number(bytes.size()));
}

void TestMySQLDriver::resultSpanningManyBlocks()
{
    // Rows of very different sizes, some larger than a storage block.
    auto c = connect();
    // 100,000 rows, 100 of which hold 3,000,000 characters, so roughly 300 MB come back. The third
    // column is NULL in every third row and an empty string otherwise; row 3000 is both huge and
    // NULL there.
    const ExecResult r = c->execute(QStringLiteral(
        "SELECT seq, IF(seq % 1000 = 0, REPEAT('x', 3000000), REPEAT('y', seq % 50)), "
        "IF(seq % 3 = 0, NULL, '') FROM seq_1_to_100000"));
    QCOMPARE(r.rows->rowCount(), 100000);
    for (qint64 i = 0; i < r.rows->rowCount(); ++i) {
        const qint64 seq = i + 1;
        const QByteArray v = r.rows->value(i, 1);
        // The large cells are judged by length and last character, the short ones in full.
        // Checking the first and last columns too shows whether cells next to a huge one moved.
        const bool ok = r.rows->value(i, 0) == QByteArray::number(seq) &&
                        (seq % 1000 == 0 ? v.size() == 3000000 && v.back() == 'x'
                                         : v == QByteArray(seq % 50, 'y')) &&
                        r.rows->isNull(i, 2) == (seq % 3 == 0);
        if (!ok)
            QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(seq)));
    }
}

void TestMySQLDriver::columnInfo()
{
    const QString table =
        newTable(QStringLiteral("id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(30) "
                                "NOT NULL, note TEXT, price DECIMAL(8,3) UNSIGNED"));
    auto c = connect();
    // The table is empty, so everything checked below comes from the column data of the result and
    // needs no row to arrive.
    const ExecResult r = c->execute(
        QStringLiteral("SELECT id, name AS label, note, price, id + 1 AS calc FROM %1").arg(table));
    QCOMPARE(r.rows->columnCount(), 5);
    const ColumnInfo &id = r.rows->column(0);
    QCOMPARE(id.name, QStringLiteral("id"));
    QCOMPARE(id.tableName, table);
    QCOMPARE(id.schemaName, m_database);
    QVERIFY(id.autoIncrement);
    QVERIFY(!id.nullable);
    QVERIFY(!id.readOnly);
    QCOMPARE(id.nativeType, QStringLiteral("INT"));
    // An alias changes the name that is shown but not the origin: name is the alias and baseColumn
    // still holds the table's own column name.
    const ColumnInfo &label = r.rows->column(1);
    QCOMPARE(label.name, QStringLiteral("label"));
    QCOMPARE(label.baseColumn, QStringLiteral("name"));
    QVERIFY(!label.nullable);
    QVERIFY(!label.autoIncrement);
    QCOMPARE(label.size, 30);
    QCOMPARE(r.rows->column(2).nativeType, QStringLiteral("TEXT"));
    QVERIFY(r.rows->column(2).nullable);
    // Precision and scale come back as declared, 8 and 3. The native type carries UNSIGNED but not
    // the digits.
    const ColumnInfo &price = r.rows->column(3);
    QCOMPARE(price.precision, 8);
    QCOMPARE(price.scale, 3);
    QCOMPARE(price.nativeType, QStringLiteral("DECIMAL UNSIGNED"));
    // A computed column belongs to no table, hence the empty table name, and cannot be written
    // back, hence readOnly.
    const ColumnInfo &calc = r.rows->column(4);
    QVERIFY(calc.readOnly);
    QVERIFY(calc.tableName.isEmpty());
    QCOMPARE(r.rows->rowCount(), 0);
}

void TestMySQLDriver::primaryKeyColumns()
{
    // The key is declared as (c, a) against the column order a, b, c, so a driver that listed key
    // columns in table order would give a, c and fail.
    const QString keyed =
        newTable(QStringLiteral("a INT, b INT, c INT, PRIMARY KEY (c, a), UNIQUE KEY (b)"));
    // A unique key alone does not count as a primary key, so this table must give an empty list.
    const QString plain = newTable(QStringLiteral("a INT, UNIQUE KEY (a)"));
    auto c = connect();
    const QStringList order{QStringLiteral("c"), QStringLiteral("a")};
    // An empty schema stands for the session's current database and must give the same answer as
    // naming it.
    QCOMPARE(c->primaryKeyColumns(QString(), keyed), order);
    QCOMPARE(c->primaryKeyColumns(m_database, keyed), order);
    QVERIFY(c->primaryKeyColumns(QString(), plain).isEmpty());
    // An unknown schema gives an empty list, not an error.
    QVERIFY(c->primaryKeyColumns(QStringLiteral("qmy_no_such_db"), keyed).isEmpty());
    // The quotes in this name must reach the server as part of the name. If one of them ended the
    // string, the condition '1'='1' would hold and key columns of other tables would be listed.
    QVERIFY(c->primaryKeyColumns(QString(), QStringLiteral("x' OR '1'='1")).isEmpty());
}

// Each row pairs a failing statement with the server's error number, SQLSTATE and a piece of its
// message. %1 in the duplicate key row stands for the table that serverErrors() creates.
void TestMySQLDriver::serverErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("missing table") << "SELECT * FROM no_such_table_x" << 1146 << "42S02"
                                   << "no_such_table_x";
    QTest::newRow("syntax") << "SELEC 1" << 1064 << "42000"
                            << "SELEC 1";
    QTest::newRow("duplicate key") << "INSERT INTO %1 VALUES (1), (1)" << 1062 << "23000"
                                   << "Duplicate entry";
    QTest::newRow("empty statement") << "" << 1065 << "42000"
                                     << "empty";
    // The subquery has two rows and is evaluated only at seq 5000, so the error comes after
    // thousands of good rows were produced and must still be raised from execute().
    QTest::newRow("error while rows stream")
        << "SELECT seq, IF(seq = 5000, (SELECT 1 UNION SELECT 2), seq) FROM seq_1_to_10000" << 1242
        << "21000"
        << "more than 1 row";
}

void TestMySQLDriver::serverErrors()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QFETCH(QString, state);
    QFETCH(QString, messagePart);
    const QString table = newTable(QStringLiteral("id INT PRIMARY KEY"));
    auto c = connect();
    // arg() is applied only to a text that contains a marker, since Qt prints a warning when there
    // is none to replace.
    const auto e = errorOf([&] { c->execute(sql.contains(u'%') ? sql.arg(table) : sql); });
    QVERIFY(e);
    QCOMPARE(e->ErrorCode, code);
    QCOMPARE(e->StatusCode, state);
    QVERIFY2(e->message().contains(messagePart), qPrintable(e->message()));
    QVERIFY(!e->ConnectionLost);
    // The session stays usable.
    QVERIFY(c->isOpen());
    // Reading a fresh value shows that nothing of the failed statement, such as rows not yet read,
    // is left over on the session to be mistaken for this answer.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 42")), QByteArray("42"));
}

void TestMySQLDriver::rowsAffected()
{
    const QString table = newTable(QStringLiteral("id INT PRIMARY KEY, v INT"));
    auto c = connect();
    QCOMPARE(c->execute(QStringLiteral("INSERT INTO %1 VALUES (1, 1), (2, 2), (3, 3)").arg(table))
                 .rowsAffected,
             3);
    // Rows found count, also where the new values equal the old ones.
    QCOMPARE(
        c->execute(QStringLiteral("UPDATE %1 SET v = 2 WHERE id >= 2").arg(table)).rowsAffected, 2);
    QCOMPARE(
        c->execute(QStringLiteral("UPDATE %1 SET v = 9 WHERE id = 99").arg(table)).rowsAffected, 0);
    // Rows 1 and 2 go, which leaves the single row the following SELECT must show.
    QCOMPARE(c->execute(QStringLiteral("DELETE FROM %1 WHERE id < 3").arg(table)).rowsAffected, 2);
    const ExecResult select = c->execute(QStringLiteral("SELECT * FROM %1").arg(table));
    QVERIFY(select.rows);
    QCOMPARE(select.rows->rowCount(), 1);
    // DDL reports 0 rows and gives no result set; rows stays null rather than pointing to an empty
    // result.
    QCOMPARE(c->execute(QStringLiteral("CREATE TABLE %1_b (x INT)").arg(table)).rowsAffected, 0);
    QVERIFY(!c->execute(QStringLiteral("DROP TABLE %1_b").arg(table)).rows);
}

void TestMySQLDriver::multiStatements()
{
    const QString table = newTable(QStringLiteral("id INT"));
    {
        // Without the option a semicolon followed by a second statement is a syntax error, 1064,
        // so the text is refused as a whole.
        auto single = connect();
        const auto e = errorOf([&] { single->execute(QStringLiteral("SELECT 1; SELECT 2")); });
        QVERIFY(e);
        QCOMPARE(e->ErrorCode, 1064);
    }
    auto c = connect({{QStringLiteral("CLIENT_MULTI_STATEMENTS"), QStringLiteral("-1")}});
    // rows holds the first result set, the two ids, and the counts of the statements without a set
    // are added up: 2 inserted + 2 updated = 4.
    ExecResult r =
        c->execute(QStringLiteral("INSERT INTO %1 VALUES (1), (2); SELECT id FROM %1 ORDER BY id; "
                                  "SELECT 'second'; UPDATE %1 SET id = id + 10")
                       .arg(table));
    QVERIFY(r.rows);
    QCOMPARE(r.rows->rowCount(), 2);
    QCOMPARE(r.rows->value(1, 0), QByteArray("2"));
    QCOMPARE(r.rowsAffected, 4);
    // Ids 1 and 2 were raised by 10, so 11 + 12 = 23. The UPDATE stands last, behind two result
    // sets, and must have run all the same.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT SUM(id) FROM %1").arg(table)), QByteArray("23"));

    // A failing statement in the middle: its error, the earlier ones applied, no later ones.
    const auto e = errorOf([&] {
        c->execute(QStringLiteral("SELECT * FROM seq_1_to_3; INSERT INTO %1 VALUES (100); "
                                  "SELECT * FROM no_such_table_y; INSERT INTO %1 VALUES (200)")
                       .arg(table));
    });
    QVERIFY(e);
    QCOMPARE(e->ErrorCode, 1146);
    // 100 was inserted before the failing SELECT and stays, while 200 stood after it and never
    // ran.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM %1").arg(table)),
             QByteArray("11,12,100"));
}

// A CALL answers with its result sets followed by a closing status. The test checks that the first
// set and the count are reported and that nothing unread stays behind on the session.
void TestMySQLDriver::callProcedure()
{
    auto c = connect({{QStringLiteral("CLIENT_MULTI_STATEMENTS"), QStringLiteral("-1")}});
    const QString table = newTable(QStringLiteral("id INT"));
    const QString twoSets = TestSupport::uniqueName(QStringLiteral("p"));
    const QString noSet = TestSupport::uniqueName(QStringLiteral("p"));
    c->execute(QStringLiteral("CREATE PROCEDURE %1() BEGIN SELECT seq FROM seq_1_to_5; "
                              "SELECT 'x', 'y'; END")
                   .arg(twoSets));
    c->execute(QStringLiteral("CREATE PROCEDURE %1() BEGIN INSERT INTO %2 VALUES (1), (2); END")
                   .arg(noSet, table));
    // Repeating the CALL shows that the second set and the closing status were read too; left
    // unread, they would get in the way of the next round. The one column proves that rows is the
    // first set, since the second has two.
    for (int i = 0; i < 3; ++i) {
        const ExecResult r = c->execute(QStringLiteral("CALL %1()").arg(twoSets));
        QVERIFY(r.rows);
        QCOMPARE(r.rows->rowCount(), 5);
        QCOMPARE(r.rows->columnCount(), 1);
    }
    const ExecResult r = c->execute(QStringLiteral("CALL %1()").arg(noSet));
    QVERIFY(!r.rows);
    QCOMPARE(r.rowsAffected, 2);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QByteArray("2"));
    // Without the multi-statement option a CALL still reads all of its results.
    auto plain = connect();
    QCOMPARE(plain->execute(QStringLiteral("CALL %1()").arg(twoSets)).rows->rowCount(), 5);
    // A statement after the CALL answers with its own value, so the session is in step although
    // its results were not asked for one by one.
    QCOMPARE(scalar(*plain, QStringLiteral("SELECT 7")), QByteArray("7"));
}

// execute() sends its text unchanged: a colon name or a question mark inside a string or a quoted
// alias stays ordinary text and is not taken as a parameter.
void TestMySQLDriver::markersRunAsWritten()
{
    const QString table = newTable(QStringLiteral("v VARCHAR(40)"));
    auto c = connect();
    c->execute(
        QStringLiteral("INSERT INTO %1 VALUES (':name'), ('?'), (':name ? :other')").arg(table));
    // Only a percent sign followed by a digit is a place marker to arg(), so the '%:%' pattern of
    // the LIKE passes through untouched.
    const ExecResult r = c->execute(
        QStringLiteral("SELECT v, ':x' AS `?`, '?' AS `:y` FROM %1 WHERE v LIKE '%:%' OR v = '?' "
                       "ORDER BY v")
            .arg(table));
    QCOMPARE(r.rows->rowCount(), 3);
    QCOMPARE(r.rows->value(0, 0), QByteArray(":name"));
    QCOMPARE(r.rows->value(1, 0), QByteArray(":name ? :other"));
    QCOMPARE(r.rows->value(2, 0), QByteArray("?"));
    QCOMPARE(r.rows->column(1).name, QStringLiteral("?"));
    QCOMPARE(r.rows->value(0, 1), QByteArray(":x"));
    QCOMPARE(r.rows->column(2).name, QStringLiteral(":y"));
}

void TestMySQLDriver::lostConnection()
{
    auto c = connect();
    const QByteArray id = scalar(*c, QStringLiteral("SELECT CONNECTION_ID()"));
    // Kills the session from outside. The client hears of it no earlier than its next use of the
    // connection, so the statement below is the one that finds out.
    m_admin->execute(QStringLiteral("KILL CONNECTION %1").arg(QString::fromLatin1(id)));
    const auto first = errorOf([&] { c->execute(QStringLiteral("SELECT 1")); });
    QVERIFY(first);
    QVERIFY2(first->ConnectionLost, qPrintable(first->message()));
    QVERIFY2(first->message().contains(QLatin1String("lost")), qPrintable(first->message()));
    QVERIFY(!c->isOpen());
    // Every later call says so too, without touching the dead session.
    for (int i = 0; i < 2; ++i) {
        // Twice, to show that the answer lasts: the connection remembers that it was lost and does
        // not fall back to the plain "not open" error of a connection that was never opened.
        const auto again = errorOf([&] { c->execute(QStringLiteral("SELECT 1")); });
        QVERIFY(again);
        QVERIFY(again->ConnectionLost);
        QVERIFY(again->message().contains(QLatin1String("lost")));
    }
    QVERIFY(errorOf([&] { c->commit(); })->ConnectionLost);
    QVERIFY(errorOf([&] { c->primaryKeyColumns(QString(), QStringLiteral("x")); }));
    // Close and open make the same object usable again; the value read next comes from a new
    // session, whose id is therefore fetched anew below.
    c->close();
    c->open(params());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 3")), QByteArray("3"));

    // Killed while it runs a statement.
    const QByteArray busy = scalar(*c, QStringLiteral("SELECT CONNECTION_ID()"));
    // The killer opens its own session before the pause, so the 300 ms start once it is ready and
    // the SLEEP is normally running when the KILL goes out. Only connection settings are read from
    // this thread.
    std::thread killer([&] {
        auto k = connect();
        QThread::msleep(300);
        k->execute(QStringLiteral("KILL CONNECTION %1").arg(QString::fromLatin1(busy)));
    });
    const auto during = errorOf([&] { c->execute(QStringLiteral("SELECT SLEEP(20)")); });
    // Joined before the checks, because a failed QVERIFY would return while the thread was still
    // joinable.
    killer.join();
    QVERIFY(during);
    QVERIFY2(during->ConnectionLost, qPrintable(during->message()));
}

namespace
{

// Flattens a list of rows into the one sequence of cells that BulkRows takes. The first row sets
// the column count, so the others need as many cells; an empty list gives 0 columns, as value(0)
// then returns an empty row.
BulkRows bulkRows(const QList<QList<std::pair<BulkRows::Kind, QByteArray>>> &Rows)
{
    BulkRows rows;
    rows.columns = int(Rows.value(0).size());
    for (const auto &row : Rows)
        for (const auto &[kind, bytes] : row)
            rows.append(kind, bytes);
    return rows;
}

} // namespace

// One prepared INSERT for many rows: values arrive as bound, a refused row raises (and the
// statement works again afterwards), and columns of mixed kinds are refused before sending.
void TestMySQLDriver::insertBulk()
{
    const QString table = newTable(QStringLiteral("id INT PRIMARY KEY, t VARCHAR(10), "
                                                  "b VARBINARY(10), d DECIMAL(10,2), n BIGINT"));
    const QString sql = QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?)").arg(table);
    auto c = connect();
    // Bulk execution depends on the server, so the test is skipped where the driver reports that
    // it cannot use it.
    if (!c->canInsertBulk())
        QSKIP("this server has no bulk execute");
    constexpr auto I = BulkRows::Integer, T = BulkRows::Text, B = BulkRows::Binary,
                   D = BulkRows::Decimal, N = BulkRows::Null;
    // Row 1 has an empty text and bytes that start with zero, row 2 is NULL in all but the key,
    // and row 3 has non-ASCII text and empty bytes. NULL, empty and zero bytes must stay apart.
    const BulkRows rows = bulkRows({
        {{I, "1"}, {T, ""}, {B, QByteArray("\0\xff", 2)}, {D, "1.50"}, {I, "-123456789012345678"}},
        {{I, "2"}, {N, {}}, {N, {}}, {N, {}}, {N, {}}},
        {{I, "3"}, {T, "Zo\xc3\xab \xe6\x97\xa5"}, {B, ""}, {D, "-0.05"}, {I, "0"}},
    });
    QCOMPARE(c->insertBulk(sql, rows), qint64(3));
    // Reads the whole table as one string. HEX shows exact bytes, and IFNULL is needed because
    // CONCAT_WS leaves out NULL arguments, which would shift the fields.
    const QString read = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(',', id, IFNULL(HEX(t), "
                                        "'null'), IFNULL(HEX(b), 'null'), IFNULL(d, 'null'), "
                                        "IFNULL(n, 'null')) ORDER BY id SEPARATOR ';') FROM %1")
                             .arg(table);
    // Nothing between two commas means empty and the word null means NULL: row 1 has an empty
    // text, row 2 four NULLs and row 3 empty bytes.
    const QByteArray stored = "1,,00FF,1.50,-123456789012345678;2,null,null,null,null;"
                              "3,5A6FC3AB20E697A5,,-0.05,0";
    QCOMPARE(scalar(*c, read), stored);

    // A key already there: the server's error, then the statement runs again.
    const auto refused = errorOf([&] {
        // Key 1 exists since the first batch, so the second of these two rows is refused with
        // error 1062.
        c->insertBulk(sql, bulkRows({{{I, "4"}, {N, {}}, {N, {}}, {N, {}}, {N, {}}},
                                     {{I, "1"}, {N, {}}, {N, {}}, {N, {}}, {N, {}}}}));
    });
    QVERIFY(refused);
    QCOMPARE(refused->ErrorCode, 1062);
    QVERIFY(!refused->ConnectionLost);
    // Removes row 4 in case the server kept it, so the count further down does not depend on how
    // much of a refused batch was undone.
    c->execute(QStringLiteral("DELETE FROM %1 WHERE id = 4").arg(table));
    QCOMPARE(c->insertBulk(sql, bulkRows({{{I, "5"}, {T, "x"}, {N, {}}, {N, {}}, {N, {}}}})),
             qint64(1));

    // Text in one row and bytes in another of one column: nothing is sent.
    QVERIFY(errorOf([&] {
        // The second column is Text in the first row and Binary in the next. One prepared
        // statement sends a single type per column, so this must raise before anything goes out.
        c->insertBulk(sql, bulkRows({{{I, "6"}, {T, "a"}, {N, {}}, {N, {}}, {N, {}}},
                                     {{I, "7"}, {B, "a"}, {N, {}}, {N, {}}, {N, {}}}}));
    }));
    // Rows 1, 2, 3 and 5 are there; neither 6 nor 7 arrived.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QByteArray("4"));

    // A session whose text is converted keeps to statements.
    auto latin = CreateDriverConnection(QStringLiteral("mysql"));
    ConnectionParams p = params();
    p.clientCodepage = QStringLiteral("latin1");
    latin->open(p);
    // With latin1 the driver has to convert text on its way out, and it then reports that the bulk
    // route is not available.
    QVERIFY(!latin->canInsertBulk());

    // A lost session says so.
    const QByteArray id = scalar(*c, QStringLiteral("SELECT CONNECTION_ID()"));
    m_admin->execute(QStringLiteral("KILL CONNECTION %1").arg(QString::fromLatin1(id)));
    const auto lost = errorOf([&] { c->insertBulk(sql, rows); });
    QVERIFY(lost);
    QVERIFY2(lost->ConnectionLost, qPrintable(lost->message()));
    // Once the session is lost the bulk route is no longer offered, so a caller that asks first is
    // told before it sends.
    QVERIFY(!c->canInsertBulk());
}

void TestMySQLDriver::transactions()
{
    const QString table = newTable(QStringLiteral("id INT"));
    auto c = connect();
    // A second session in auto-commit mode looks on from outside. Each of its counts sees
    // committed rows only, so it tells a commit from an insert that is still pending.
    auto other = connect();
    auto count = [&] {
        return scalar(*other, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    };
    // With auto-commit off the INSERT opens a transaction by itself: the other session counts 0
    // until commit(), and rollback() takes row 1 away again.
    c->setAutoCommit(false);
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(table));
    QCOMPARE(count(), 0);
    c->rollback();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QByteArray("0"));
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (2)").arg(table));
    c->commit();
    QCOMPARE(count(), 1);

    c->setAutoCommit(true);
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (3)").arg(table));
    QCOMPARE(count(), 2);
    // An explicit transaction holds even though auto-commit is on. Row 4 stays hidden and is then
    // rolled back, so the count remains 2, for rows 2 and 3.
    c->startTransaction();
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (4)").arg(table));
    QCOMPARE(count(), 2);
    c->rollback();
    QCOMPARE(count(), 2);

    c->setIsolationLevel(TransactIsolationLevel::Serializable);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT @@SESSION.tx_isolation")),
             QByteArray("SERIALIZABLE"));

    // Settings given before the session opens apply to it.
    auto fresh = CreateDriverConnection(QStringLiteral("mysql"));
    ConnectionParams p = params();
    // Set before open(), where no session exists that could take the setting; the server's own
    // variables show below that it was applied on connecting.
    p.autoCommit = false;
    p.isolation = TransactIsolationLevel::ReadCommitted;
    fresh->open(p);
    QCOMPARE(scalar(*fresh, QStringLiteral("SELECT @@autocommit")), QByteArray("0"));
    QCOMPARE(scalar(*fresh, QStringLiteral("SELECT @@SESSION.tx_isolation")),
             QByteArray("READ-COMMITTED"));
}

// Texts that break careless quoting. Each must come back unchanged after a trip through a SQL
// string literal.
void TestMySQLDriver::sqlTextHelpers_data()
{
    QTest::addColumn<QString>("value");
    const QString bs = QStringLiteral("\\");
    QTest::newRow("single quotes") << QStringLiteral("it's 'quoted'");
    QTest::newRow("backslashes") << "C:" + bs + "dir" + bs + bs + "file";
    // If the last backslash were not doubled, it would escape the closing quote and the literal
    // would run on past its end.
    QTest::newRow("trailing backslash") << "end" + bs;
    QTest::newRow("backslash quote") << bs + "'";
    // The pairs \n, \0, \% and \_ mean something in the server's string syntax, so here they must
    // arrive as two characters each.
    QTest::newRow("escape-like") << bs + "n" + bs + "0" + bs + "%" + bs + "_";
    QTest::newRow("injection") << QStringLiteral("x'; DROP TABLE t; -- ");
    QTest::newRow("double quotes") << QStringLiteral("say \"hi\"");
    QTest::newRow("non-ascii") << QStringLiteral("Zoë’s «café» 日本語 😀");
    QTest::newRow("control characters") << QStringLiteral("tab\tnewline\nreturn\r");
    QTest::newRow("empty") << QString();
}

void TestMySQLDriver::sqlTextHelpers()
{
    QFETCH(QString, value);
    auto c = connect();
    // The free function knows just the kind of database, not a session, so it is checked only
    // under the mode the session starts with. The driver's stringLiteral() is checked under
    // changed modes too.
    const QString helper = u'\'' + EscapeSQLString(value, DatabaseKind::MySQL) + u'\'';
    QCOMPARE(QString::fromUtf8(scalar(*c, QStringLiteral("SELECT ") + helper)), value);
    QCOMPARE(QString::fromUtf8(scalar(*c, QStringLiteral("SELECT ") + c->stringLiteral(value))),
             value);
    // The driver's own literals follow NO_BACKSLASH_ESCAPES when a session turns it on.
    c->execute(QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'"));
    // In this mode a backslash is an ordinary character and doubling it would store two. The
    // literal is built anew after the mode change because its text depends on the session's
    // current mode.
    QCOMPARE(QString::fromUtf8(scalar(*c, QStringLiteral("SELECT ") + c->stringLiteral(value))),
             value);
    c->execute(QStringLiteral("SET SESSION sql_mode = ''"));
    QCOMPARE(QString::fromUtf8(scalar(*c, QStringLiteral("SELECT ") + c->stringLiteral(value))),
             value);
}

void TestMySQLDriver::quotedIdentifier()
{
    auto c = connect();
    // The name has single and doubled backticks, a double quote, blanks and a non-ASCII letter.
    // The unique part keeps tables of different runs apart.
    const QString name = QStringLiteral("we`ird ``name\" ü ") + TestSupport::uniqueName();
    const QString quoted = QuoteName(name, DatabaseKind::MySQL);
    // The driver's method and the free function must quote alike, since callers may mix the two in
    // one statement.
    QCOMPARE(c->quoteIdentifier(name), quoted);
    c->execute(QStringLiteral("CREATE TABLE %1 (%2 INT)").arg(quoted, quoted));
    c->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (5)").arg(quoted, quoted));
    const ExecResult r = c->execute(QStringLiteral("SELECT %2 FROM %1").arg(quoted, quoted));
    QCOMPARE(r.rows->value(0, 0), QByteArray("5"));
    // Column and table names are reported bare, without the quoting that was needed to write them.
    QCOMPARE(r.rows->column(0).name, name);
    QCOMPARE(r.rows->column(0).tableName, name);
    // Here the same name is looked up as a string value, so it is escaped as a literal and not
    // quoted as an identifier.
    const QString listed = QString::fromUtf8(
        scalar(*c, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                                  "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = %1")
                       .arg(u'\'' + EscapeSQLString(name, DatabaseKind::MySQL) + u'\'')));
    QCOMPARE(listed, name);
    // Database and table are passed as two parts and quoted one by one; quoting them joined would
    // name a single odd table.
    c->execute(QStringLiteral("DROP TABLE %1")
                   .arg(QuoteQualifiedName({m_database, name}, DatabaseKind::MySQL)));
}

void TestMySQLDriver::driverLiterals()
{
    auto c = connect();
    // Holds each byte value from 0 to 255 once, so a byte the literal cannot carry would show up.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    for (const QByteArray &bytes : {all, QByteArray(), QByteArray(3, '\0')}) {
        const ExecResult r = c->execute(QStringLiteral("SELECT %1").arg(c->binaryLiteral(bytes)));
        QCOMPARE(r.rows->value(0, 0), bytes);
    }
    // Literals are available before the session opens too.
    auto closed = CreateDriverConnection(QStringLiteral("mysql"));
    // Without a session there is no mode to ask, so the literal uses backslash escapes: the quote
    // and the backslash each get a backslash in front.
    QCOMPARE(closed->stringLiteral(QStringLiteral("a'b\\")), QStringLiteral("'a\\'b\\\\'"));
    QCOMPARE(closed->quoteIdentifier(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
    QCOMPARE(closed->binaryLiteral(QByteArray("\x01\xab", 2)), QStringLiteral("X'01AB'"));
}

void TestMySQLDriver::clientCharacterSet()
{
    const QString table = newTable(QStringLiteral("v VARCHAR(20) CHARACTER SET utf8mb4"));
    auto c = CreateDriverConnection(QStringLiteral("mysql"));
    ConnectionParams p = params();
    // With latin1 the statement text is converted before it is sent. The euro sign fits because
    // the server's latin1 is really cp1252.
    p.clientCodepage = QStringLiteral("latin1");
    c->open(p);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT @@character_set_results")), QByteArray("latin1"));
    // Statements go out and cells come back converted between UTF-8 and the session's set.
    const QString text = QStringLiteral("Grüße €");
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, c->stringLiteral(text)));
    const ExecResult r =
        c->execute(QStringLiteral("SELECT v AS `größe`, CHAR_LENGTH(v), X'E9' FROM %1").arg(table));
    QCOMPARE(QString::fromUtf8(r.rows->value(0, 0)), text);
    // Seven characters are stored: five of the word, a blank and the euro sign. A wrong conversion
    // that stored UTF-8 bytes as single characters would count more.
    QCOMPARE(r.rows->value(0, 1), QByteArray("7"));
    QCOMPARE(r.rows->value(0, 2), QByteArray("\xe9")); // binary is never converted
    QCOMPARE(r.rows->column(0).name, QStringLiteral("größe"));
    // 20 is the declared length in characters, not the byte length for the session's character
    // set.
    QCOMPARE(r.rows->column(0).size, 20);
    const auto e = errorOf([&] { c->execute(QStringLiteral("SELECT * FROM `tablé_missing`")); });
    QVERIFY(e);
    // The identifier goes out converted and the server quotes it in its message, so the message
    // must be converted back before the é can match.
    QVERIFY2(e->message().contains(QStringLiteral("tablé_missing")), qPrintable(e->message()));
    c->close();

    // The server sees what the UTF-8 session sent.
    auto utf8 = connect();
    // Read through a UTF-8 session, which rules out two wrong conversions in the latin1 session
    // that cancel each other.
    QCOMPARE(QString::fromUtf8(scalar(*utf8, QStringLiteral("SELECT v FROM %1").arg(table))), text);

    // The connection was closed above and can be opened again. A character set nobody knows must
    // fail the open instead of falling back to another.
    p.clientCodepage = QStringLiteral("no-such-charset");
    QVERIFY(errorOf([&] { c->open(p); }));
    QVERIFY(!c->isOpen());
}

void TestMySQLDriver::driverOptions()
{
    // Options come as text, "-1" for on and "0" for off. The server's session status shows what
    // was really agreed on.
    auto compressed = connect({{QStringLiteral("compress"), QStringLiteral("-1")}});
    QCOMPARE(scalar(*compressed,
                    QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                   "WHERE VARIABLE_NAME = 'COMPRESSION'")),
             QByteArray("ON"));
    auto plain = connect({{QStringLiteral("compress"), QStringLiteral("0")}});
    QCOMPARE(scalar(*plain,
                    QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                   "WHERE VARIABLE_NAME = 'COMPRESSION'")),
             QByteArray("OFF"));

    // Asking for SSL is never silently ignored: without SSL on the server the connect fails.
    const QByteArray haveSsl = scalar(*plain, QStringLiteral("SELECT @@have_ssl"));
    const QMap<QString, QString> ssl{{QStringLiteral("MYSQL_SSL"), QStringLiteral("-1")},
                                     {QStringLiteral("MYSQL_SSL_CA"), QString()}};
    // What can be checked depends on the server: with SSL a cipher must be in use, without it the
    // connect must fail with a message that names SSL or TLS.
    if (haveSsl == "YES") {
        auto secure = connect(ssl);
        QVERIFY(!scalar(*secure, QStringLiteral("SELECT VARIABLE_VALUE FROM "
                                                "information_schema.SESSION_STATUS WHERE "
                                                "VARIABLE_NAME = 'SSL_CIPHER'"))
                     .isEmpty());
    } else {
        const auto e = errorOf([&] { connect(ssl); });
        QVERIFY(e);
        QVERIFY2(e->message().contains(QLatin1String("SSL"), Qt::CaseInsensitive) ||
                     e->message().contains(QLatin1String("TLS"), Qt::CaseInsensitive),
                 qPrintable(e->message()));
    }
}

// Two threads run statements on one connection with no lock of their own, so the driver must keep
// each answer with the statement it belongs to.
void TestMySQLDriver::twoThreadsShareConnection()
{
    auto c = connect();
    // Atomic because both threads count into it. The threads count failures instead of using the
    // QVERIFY macros, and the result is judged after the joins.
    std::atomic<int> failures{0};
    auto loop = [&](int offset) {
        for (int i = 0; i < 200; ++i) {
            try {
                // One thread uses 0 to 199 and the other 100000 to 100199, so an answer handed to
                // the wrong thread cannot have the expected number. The row count runs from 1 to 7
                // as well: i = 8 asks for 2 rows.
                const int n = offset + i;
                const ExecResult r = c->execute(
                    QStringLiteral("SELECT %1, seq FROM seq_1_to_%2").arg(n).arg(i % 7 + 1));
                if (r.rows->rowCount() != i % 7 + 1 || r.rows->value(0, 0) != QByteArray::number(n))
                    ++failures;
            } catch (const EDatabaseError &) {
                // Caught here because an exception that leaves a thread's function ends the
                // program.
                ++failures;
            }
        }
    };
    std::thread a(loop, 0);
    std::thread b(loop, 100000);
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    QVERIFY(c->isOpen());
}

// Reads a streamed result in batches and then disturbs it in different ways: by another statement,
// by giving up the cursor, by a commit and by closing the session. In each case either the rows or
// the error must still come out right.
void TestMySQLDriver::cursorBatches()
{
    const QString query = QStringLiteral("SELECT seq, REPEAT('y', seq % 5) FROM seq_1_to_2500");
    auto c = connect();
    // Rows arrive as they are fetched.
    std::unique_ptr<DriverCursor> cursor = c->openCursor(query, true);
    QList<qint64> sizes;
    qint64 next = 1;
    // isOpen() turns false with the batch that reaches the end, so the loop has no empty batch
    // after the last rows; the sizes below are exactly 1000, 1000 and 500.
    while (cursor->isOpen()) {
        std::unique_ptr<DriverResult> batch = cursor->fetch(1000);
        QVERIFY(batch);
        QCOMPARE(batch->columnCount(), 2);
        sizes << batch->rowCount();
        for (qint64 row = 0; row < batch->rowCount(); ++row, ++next)
            QCOMPARE(batch->value(row, 0), QByteArray::number(next));
    }
    QCOMPARE(sizes, (QList<qint64>{1000, 1000, 500}));
    // After the end a fetch gives a null pointer and does not raise.
    QVERIFY(!cursor->fetch(1000));
    QVERIFY(!cursor->takeNextResult());

    // Another statement while rows are still arriving: the cursor keeps the rest, the session
    // answers, and no row is lost.
    cursor = c->openCursor(query, true);
    QCOMPARE(cursor->fetch(1000)->rowCount(), 1000);
    // A lone query has nothing after it: nobody needs to read past its rows to know.
    QVERIFY(!cursor->takeNextResult());
    // The session can carry one answer at a time, so the remaining 1,500 rows are read into memory
    // before this statement goes out.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 7")), QByteArray("7"));
    std::unique_ptr<DriverResult> rest = cursor->fetch(1000);
    // The rest comes in one piece of 1,500 rows although 1,000 were asked for: once the rows are
    // in memory the batch size no longer divides them. Callers must go by the returned row count.
    QCOMPARE(rest->rowCount(), 1500);
    QCOMPARE(rest->value(0, 0), QByteArray("1001"));
    QCOMPARE(rest->value(1499, 0), QByteArray("2500"));
    QVERIFY(!cursor->isOpen());

    // A cursor given up part way leaves the session usable; so do commit and rollback.
    cursor = c->openCursor(query, true);
    QCOMPARE(cursor->fetch(10)->rowCount(), 10);
    cursor.reset();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 8")), QByteArray("8"));
    cursor = c->openCursor(query, true);
    QCOMPARE(cursor->fetch(10)->rowCount(), 10);
    c->commit();
    // A size of 0 asks for whatever is left: 2500 - 10 = 2490 rows, which must have outlived the
    // commit.
    QCOMPARE(cursor->fetch(0)->rowCount(), 2490);

    // Other statements come the same way.
    cursor = c->openCursor(QStringLiteral("SHOW VARIABLES LIKE 'version'"), true);
    QCOMPARE(cursor->fetch(0)->rowCount(), 1);
    QVERIFY(!cursor->isOpen());
    cursor = c->openCursor(QStringLiteral("DO 1"), true);
    // DO gives no result set, so there is a cursor but its fetch returns a null pointer.
    QVERIFY(!cursor->fetch(0));
    // Closing the session ends a streaming cursor; its next fetch says so.
    cursor = c->openCursor(query, true);
    QCOMPARE(cursor->fetch(5)->rowCount(), 5);
    c->close();
    // The rest of the rows went with the session. The fetch must raise, since a quiet end would
    // pass for a complete result.
    QVERIFY(errorOf([&] { cursor->fetch(5); }));
    QVERIFY(!cursor->isOpen());
}

void TestMySQLDriver::cursorFailures()
{
    auto c = connect();
    // A failure after some rows comes through, and the session stays usable.
    std::unique_ptr<DriverCursor> cursor = c->openCursor(
        QStringLiteral("SELECT t.seq, IF(t.seq = 3000, (SELECT s.seq FROM seq_1_to_2 s WHERE "
                       "s.seq <= t.seq), t.seq) FROM seq_1_to_5000 t"),
        true);
    QCOMPARE(cursor->fetch(1000)->rowCount(), 1000);
    // The cursor still looks open after the first batch; a later fetch raises, and after that it
    // must count as closed.
    QVERIFY(errorOf([&] {
        while (cursor->isOpen())
            cursor->fetch(1000);
    }));
    QVERIFY(!cursor->isOpen());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 3")), QByteArray("3"));

    // Stop: a fetch waiting on a slow query ends when cancelled, long before the query would.
    // Rows wide enough that the server sends those before the slow one without waiting for it.
    cursor = c->openCursor(QStringLiteral("SELECT seq, REPEAT('x', 2000), SLEEP(IF(seq = 50, 30, "
                                          "0)) FROM seq_1_to_100"),
                           true);
    // Row 50 sleeps for 30 seconds. The helper must see the fetch end well before that.
    StopWhileFetching(*c, *cursor);
    // A failed check inside the helper returns only from the helper, so the test has to stop
    // itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 4")), QByteArray("4"));
}

namespace
{

// How a reader moves from one result set to the next.
enum class Turn {
    // Each set to its end, then the next.
    InOrder,
    // The next set is opened after the first batch of the one before.
    NextEarly,
    // Another statement runs after the first batch of every set.
    OtherStatement,
};

// Reads every set of a statement in batches of at most 1,000 rows into `sets`, each as
// "columns:first-last" of its first column ("columns:" when empty, a "!" after a set that a
// failure ended), checking that the values run on by one. A statement's results without a
// set add "affected N". Failures are raised after the rows before them were read.
void readSets(DriverConnection &c, const QString &sql, Turn turn, QStringList &sets)
{
    // The batch size is below the size of the large sets in the test data, so those need several
    // fetches and can be interrupted between them.
    constexpr int Batch = 1000;
    std::unique_ptr<DriverCursor> cursor = c.openCursor(sql, true);
    // The first batch is fetched ahead of the loop, because whether it is null decides how a
    // result is handled. A failure of the first statement leaves from here with `sets` still
    // empty.
    std::unique_ptr<DriverResult> first = cursor->fetch(Batch);
    // One round per result. It ends when takeNextResult() has given a null pointer, which the end
    // of the round moves into cursor.
    while (cursor) {
        std::unique_ptr<DriverCursor> next;
        std::unique_ptr<DriverResult> nextFirst;
        // Holds a failure of the next set while rows of the current one are still to be read. It
        // is raised once the current set is finished and noted, so `sets` has the rows that came
        // before the failure.
        std::exception_ptr early;
        // Takes the next cursor and fetches its first batch. Only the fetch is guarded: its error
        // is kept for later, whereas one from takeNextResult() itself would leave at once.
        auto openNext = [&] {
            next = cursor->takeNextResult();
            try {
                if (next)
                    nextFirst = next->fetch(Batch);
            } catch (...) {
                early = std::current_exception();
            }
        };
        // A null first batch means that the statement gave no result set. A negative count means
        // there is nothing to report.
        if (!first) {
            if (cursor->rowsAffected() >= 0)
                sets << QStringLiteral("affected %1").arg(cursor->rowsAffected());
        } else {
            const int columns = first->columnCount();
            // 0 stands for "no value seen yet" in both. That works because the values in the test
            // data start at 1 or higher.
            qint64 low = 0, high = 0;
            // Checks one batch and moves the range on. A failed check inside a lambda returns only
            // from the lambda, but it still marks the test as failed.
            auto take = [&](const DriverResult &rows) {
                // Rows read into memory for another statement come in one piece.
                if (turn == Turn::InOrder)
                    QVERIFY(rows.rowCount() <= Batch);
                QCOMPARE(rows.columnCount(), columns);
                for (qint64 r = 0; r < rows.rowCount(); ++r) {
                    const qint64 v = rows.value(r, 0).toLongLong();
                    // Each value must follow the one before, across batches too, so a lost,
                    // repeated or swapped row is noticed at the place where it happens.
                    if (high)
                        QCOMPARE(v, high + 1);
                    else
                        low = v;
                    high = v;
                }
            };
            // Two columns with the values 1 to 3000 give "2:1-3000"; one column without rows gives
            // "1:".
            auto text = [&] {
                return high ? QStringLiteral("%1:%2-%3").arg(columns).arg(low).arg(high)
                            : QStringLiteral("%1:").arg(columns);
            };
            take(*first);
            // NextEarly asks for the next set while most of this one is unread, and OtherStatement
            // sends a query in between. In both cases the remaining rows of this set must still
            // arrive below.
            if (turn == Turn::NextEarly)
                openNext();
            else if (turn == Turn::OtherStatement)
                QCOMPARE(scalar(c, QStringLiteral("SELECT 7")), QByteArray("7"));
            try {
                while (cursor->isOpen())
                    if (std::unique_ptr<DriverResult> rows = cursor->fetch(Batch))
                        take(*rows);
            } catch (...) {
                // Notes how far the set got before the failure goes on, for example "2:1-1499!".
                sets << text() + u'!';
                throw;
            }
            sets << text();
        }
        // Opens the next set unless that was done after the first batch. The test for !first
        // matters: a result without rows skipped that branch, even in the NextEarly case.
        if (turn != Turn::NextEarly || !first)
            openNext();
        if (early)
            std::rethrow_exception(early);
        // The assignment destroys the old cursor, which is fine only now that its rows have been
        // read.
        cursor = std::move(next);
        first = std::move(nextFirst);
    }
}

// The _data functions combine each of their cases with these three ways of reading, using the
// names as part of the row name.
const std::pair<const char *, Turn> Turns[] = {{"in order", Turn::InOrder},
                                               {"next early", Turn::NextEarly},
                                               {"other statement", Turn::OtherStatement}};

} // namespace

void TestMySQLDriver::resultSetsInTurn_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("turn");
    QTest::addColumn<QStringList>("sets");
    const struct {
        const char *name;
        // %1 stands for the procedure and %2 for the table that the test creates; not each text
        // uses both.
        QString sql;
        // Counts appear only where no set follows. An INSERT and an UPDATE ahead of a set add no
        // entry, the DELETE after it adds "affected 2", and without a set 3 inserted + 3 deleted
        // rows give one "affected 6".
        QStringList sets;
    } cases[] = {
        {"CALL with two large sets and an OUT parameter",
         QStringLiteral("CALL %1(@out)"),
         {QStringLiteral("2:1-3000"), QStringLiteral("1:10001-12500"),
          QStringLiteral("affected 0")}},
        {"several SELECTs, an empty set between",
         QStringLiteral("SELECT seq FROM seq_1_to_2500; SELECT seq FROM seq_1_to_5 WHERE seq > 5; "
                        "DO 1; SELECT seq + 10000, 'x' FROM seq_1_to_2100"),
         {QStringLiteral("1:1-2500"), QStringLiteral("1:"), QStringLiteral("2:10001-12100")}},
        {"a set after statements without one",
         QStringLiteral("INSERT INTO %2 VALUES (1), (2); UPDATE %2 SET id = id; "
                        "SELECT seq FROM seq_1_to_1500; DELETE FROM %2"),
         {QStringLiteral("1:1-1500"), QStringLiteral("affected 2")}},
        {"no set at all",
         QStringLiteral("INSERT INTO %2 VALUES (1), (2), (3); DELETE FROM %2"),
         {QStringLiteral("affected 6")}},
    };
    for (const auto &c : cases)
        for (const auto &[turnName, turn] : Turns)
            QTest::addRow("%s, %s", c.name, turnName) << c.sql << int(turn) << c.sets;
}

void TestMySQLDriver::resultSetsInTurn()
{
    QFETCH(QString, sql);
    QFETCH(int, turn);
    QFETCH(QStringList, sets);
    auto c = connect({{QStringLiteral("CLIENT_MULTI_STATEMENTS"), QStringLiteral("-1")}});
    const QString table = newTable(QStringLiteral("id INT"));
    const QString procedure = TestSupport::uniqueName(QStringLiteral("p"));
    // The second set is moved up by 10000, so its values cannot be taken for those of the first.
    // The OUT value is set after both sets and is thus known only when the whole CALL has been
    // read.
    c->execute(QStringLiteral("CREATE PROCEDURE %1(OUT total INT) BEGIN "
                              "SELECT seq, REPEAT('a', seq % 50) FROM seq_1_to_3000; "
                              "SELECT seq + 10000 FROM seq_1_to_2500; SET total = 42; END")
                   .arg(procedure));
    // Uses replace() because arg() gives its first value to the lowest marker present: a text with
    // just %2 would get the procedure's name in place of the table's.
    const QString text =
        QString(sql).replace(QLatin1String("%1"), procedure).replace(QLatin1String("%2"), table);
    QStringList got;
    const auto failure = errorOf([&] { readSets(*c, text, Turn(turn), got); });
    QVERIFY2(!failure, failure ? qPrintable(failure->message()) : "");
    QCOMPARE(got, sets);
    // The session is in step, and a CALL's OUT value arrived.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QByteArray("0"));
    if (sql.startsWith(QLatin1String("CALL")))
        QCOMPARE(scalar(*c, QStringLiteral("SELECT @out")), QByteArray("42"));
    c->execute(QStringLiteral("DROP PROCEDURE %1").arg(procedure));
}

// The expected sets stop where the failure comes. In the third case the second set fails at row
// 1500, so it ends in "2:1-1499!" and the SELECT 1 after it never shows.
void TestMySQLDriver::laterStatementFails_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("turn");
    QTest::addColumn<QStringList>("sets");
    const struct {
        const char *name;
        QString sql;
        QStringList sets;
    } cases[] = {
        {"second statement",
         QStringLiteral("SELECT seq FROM seq_1_to_2500; SELECT * FROM %1_none; SELECT 1"),
         {QStringLiteral("1:1-2500")}},
        {"inside a CALL after a set", QStringLiteral("CALL %1()"), {QStringLiteral("1:1-2200")}},
        {"within the second set",
         QStringLiteral("SELECT seq FROM seq_1_to_1200; SELECT t.seq, IF(t.seq = 1500, (SELECT "
                        "s.seq FROM seq_1_to_2 s WHERE s.seq <= t.seq), t.seq) FROM "
                        "seq_1_to_3000 t; SELECT 1"),
         {QStringLiteral("1:1-1200"), QStringLiteral("2:1-1499!")}},
    };
    for (const auto &c : cases)
        for (const auto &[turnName, turn] : Turns)
            QTest::addRow("%s, %s", c.name, turnName) << c.sql << int(turn) << c.sets;
}

// The rows before a failing statement all arrive first; then its error, as a whole read tells
// it; the session stays usable.
void TestMySQLDriver::laterStatementFails()
{
    QFETCH(QString, sql);
    QFETCH(int, turn);
    QFETCH(QStringList, sets);
    auto c = connect({{QStringLiteral("CLIENT_MULTI_STATEMENTS"), QStringLiteral("-1")}});
    const QString procedure = TestSupport::uniqueName(QStringLiteral("p"));
    // The SIGNAL raises an error of its own after the first set, so the CALL fails between results
    // and not while rows are being read.
    c->execute(QStringLiteral("CREATE PROCEDURE %1() BEGIN SELECT seq FROM seq_1_to_2200; "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'second fails'; END")
                   .arg(procedure));
    const QString text = QString(sql).replace(QLatin1String("%1"), procedure);
    // The same text run by execute() gives the reference: the cursor route must raise the same
    // code and message, whatever way the sets are read in.
    const auto whole = errorOf([&] { c->execute(text); });
    QVERIFY(whole);

    QStringList got;
    const auto failure = errorOf([&] { readSets(*c, text, Turn(turn), got); });
    QVERIFY2(failure, qPrintable(got.join(u' ')));
    QCOMPARE(failure->ErrorCode, whole->ErrorCode);
    QCOMPARE(failure->message(), whole->message());
    QCOMPARE(got, sets);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 3")), QByteArray("3"));
    c->execute(QStringLiteral("DROP PROCEDURE %1").arg(procedure));
}

// Stop ends a fetch waiting in a later set; a cursor given up between sets, or with the next
// set still wanted, leaves the session in step; closing the session ends a set not yet read.
void TestMySQLDriver::laterSetsStopAndGiveUp()
{
    auto c = connect({{QStringLiteral("CLIENT_MULTI_STATEMENTS"), QStringLiteral("-1")}});
    // Rows wide enough that the server sends those before the slow one without waiting for it.
    const QString slow =
        QStringLiteral("SELECT seq FROM seq_1_to_2000; SELECT seq, REPEAT('x', 2000), "
                       "SLEEP(IF(seq = 50, 30, 0)) FROM seq_1_to_100");
    std::unique_ptr<DriverCursor> cursor = c->openCursor(slow, true);
    // Empties the first set, so the cancel below hits a statement text that is already past its
    // first result.
    while (cursor->isOpen())
        cursor->fetch(1000);
    // The next cursor is taken from the old one first, and only then does the assignment destroy
    // the old one.
    cursor = cursor->takeNextResult();
    QVERIFY(cursor);
    // Ten rows are well before row 50, so this returns without waiting and shows that the later
    // set is streaming.
    QCOMPARE(cursor->fetch(10)->rowCount(), 10);
    StopWhileFetching(*c, *cursor);
    if (QTest::currentTestFailed())
        return;
    cursor.reset();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 4")), QByteArray("4"));

    const QString twoSets =
        QStringLiteral("SELECT seq FROM seq_1_to_3000; SELECT seq + 10000 FROM seq_1_to_1500");
    // Given up part way, nobody wanting the next set.
    cursor = c->openCursor(twoSets, true);
    QCOMPARE(cursor->fetch(10)->rowCount(), 10);
    cursor.reset();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 5")), QByteArray("5"));
    // Given up part way while the next set is wanted: that set still arrives whole.
    cursor = c->openCursor(twoSets, true);
    QCOMPARE(cursor->fetch(10)->rowCount(), 10);
    std::unique_ptr<DriverCursor> next = cursor->takeNextResult();
    QVERIFY(next);
    // The next set is handed out once. After that this cursor has none to give, and the new one
    // owns what follows.
    QVERIFY(!cursor->takeNextResult());
    // The first cursor goes with most of its rows unread while `next` lives on, so those rows must
    // be read past, not taken for rows of the second set.
    cursor.reset();
    std::unique_ptr<DriverResult> rows = next->fetch(0);
    QCOMPARE(rows->rowCount(), 1500);
    QCOMPARE(rows->value(0, 0), QByteArray("10001"));
    QCOMPARE(rows->value(1499, 0), QByteArray("11500"));
    next.reset();
    // Between sets, the next one not yet taken.
    cursor = c->openCursor(twoSets, true);
    // Ends the first set and leaves the second untouched on the session; dropping the cursor must
    // clear that one as well.
    while (cursor->isOpen())
        cursor->fetch(0);
    cursor.reset();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 6")), QByteArray("6"));
    // The session closes before the next set is read: its fetch says so.
    cursor = c->openCursor(twoSets, true);
    QCOMPARE(cursor->fetch(10)->rowCount(), 10);
    next = cursor->takeNextResult();
    c->close();
    // Both cursors lose their rows with the session: the first had read 10 of its 3,000 and the
    // second none. Each must raise, since an ordinary end would hide the loss.
    QVERIFY(errorOf([&] {
        while (cursor->isOpen())
            cursor->fetch(1000);
    }));
    QVERIFY(errorOf([&] { next->fetch(1000); }));
    QVERIFY(!next->isOpen());
}

// Singles at the ends of the range and some whose text is easily cut. The server's own text of a
// FLOAT has about six digits, so 16777216 and -123456.7 would not survive it whole.
void TestMySQLDriver::floatsReadWhole_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("largest single") << "3.4028234663852886e38" << QByteArray("3.4028235e38");
    QTest::newRow("least normal single") << "1.1754943508222875e-38" << QByteArray("1.1754944e-38");
    QTest::newRow("2^24") << "16777216" << QByteArray("16777216");
    QTest::newRow("seven digits") << "-123456.7" << QByteArray("-123456.7");
    QTest::newRow("one and a half") << "1.5" << QByteArray("1.5");
    QTest::newRow("a tenth") << "0.1" << QByteArray("0.1");
}

// A FLOAT cell is the shortest text of the single the server holds, whichever way the rows are
// read: written back as the writers write a single, the server holds the same single.
void TestMySQLDriver::floatsReadWhole()
{
    QFETCH(QString, literal);
    QFETCH(QByteArray, expected);
    auto c = connect();
    // Column g has fixed decimals. It stands beside f to show that its short value reads as 1.1
    // too, with the NULLs placed crosswise in the two rows.
    const QString source = newTable(QStringLiteral("id INT PRIMARY KEY, f FLOAT, g FLOAT(7,2)"));
    const QString copy = newTable(QStringLiteral("id INT PRIMARY KEY, f FLOAT"));
    c->execute(
        QStringLiteral("INSERT INTO %1 VALUES (1, %2, NULL), (2, NULL, 1.1)").arg(source, literal));
    const QString select = QStringLiteral("SELECT id, f, g FROM %1 ORDER BY id").arg(source);
    const ExecResult whole = c->execute(select);
    QVERIFY(whole.rows);
    QCOMPARE(whole.rows->value(0, 1), expected);
    QVERIFY(whole.rows->isNull(1, 1));
    QVERIFY(whole.rows->isNull(0, 2));
    QCOMPARE(whole.rows->value(1, 2), QByteArray("1.1"));
    std::unique_ptr<DriverCursor> cursor = c->openCursor(select, true);
    // Reads by cursor what execute() read above. The first batch must also report the column as
    // ftFloat and as single precision.
    std::unique_ptr<DriverResult> first = cursor->fetch(1);
    QCOMPARE(first->value(0, 1), expected);
    QCOMPARE(first->column(1).type, ftFloat);
    QCOMPARE(c->floatPrecision(first->column(1)), FloatPrecision::Single);
    cursor.reset();

    // As the writers write a single: a literal whose double is the single exactly.
    const QByteArray written = ExactSingleLiteral(whole.rows->value(0, 1), DoubleSyntax::Exact);
    QVERIFY(!written.isEmpty());
    c->execute(
        QStringLiteral("INSERT INTO %1 VALUES (1, %2)").arg(copy, QString::fromLatin1(written)));
    // The server compares stored singles. Only id 1 is in both tables, so the count is 1 when the
    // original, the copy and the cast literal are the same single.
    QCOMPARE(scalar(*m_admin, QStringLiteral("SELECT COUNT(*) FROM %1 s JOIN %2 c USING (id) "
                                             "WHERE s.f = c.f AND c.f = CAST(%3 AS FLOAT)")
                                  .arg(source, copy, literal)),
             QByteArray("1"));
}

// Read through the binary protocol for its FLOAT column, a result's other cells are the bytes
// the text protocol gives for them: dates, times, fractions, zero dates, decimals, bits, years,
// zero-filled and unsigned integers, doubles of every size, long texts and binaries.
void TestMySQLDriver::floatResultKeepsOtherCells()
{
    auto c = connect();
    // An empty mode lets the zero dates into the table, which a strict mode might refuse.
    c->execute(QStringLiteral("SET SESSION sql_mode = ''"));
    // Used twice, as table definition and, split at comma plus blank, as the list of column names.
    // Lists inside a type, such as ENUM('a','b'), must therefore be written without a blank after
    // the comma.
    const QString columns = QStringLiteral(
        "d DATE, t TIME, t3 TIME(3), dt DATETIME, dt6 DATETIME(6), ts TIMESTAMP(2) NULL, "
        "y YEAR, dec1 DECIMAL(20,5), b5 BIT(5), b64 BIT(64), i5 INT(5) ZEROFILL, "
        "tu TINYINT UNSIGNED, bi BIGINT, bu BIGINT UNSIGNED, dbl DOUBLE, d2 DOUBLE(12,2), "
        "e ENUM('a','b'), st SET('x','y'), j JSON, s TEXT, bin BLOB, vb VARBINARY(10)");
    const QString table =
        newTable(QStringLiteral("id INT PRIMARY KEY, ") + columns + QStringLiteral(", f FLOAT"));
    c->execute(QStringLiteral(
                   "INSERT INTO %1 VALUES (1, '0000-00-00', '-838:59:59', '-00:00:01.5', "
                   "'0000-00-00 00:00:00', '2038-01-19 03:14:07.999999', '2001-02-03 04:05:06.7', "
                   "0, -123456789012345.12345, b'10101', "
                   "b'1111111111111111111111111111111111111111111111111111111111111111', "
                   "42, 255, -9223372036854775808, 18446744073709551615, -0e0, 1e15/3, "
                   "'b', 'x,y', '{\"k\": [1, 2.5]}', REPEAT('\u00e4x', 400), "
                   "UNHEX(REPEAT('00FF', 300)), X'000102', 1.5), "
                   "(2, '9999-12-31', '838:59:59', '12:00:00.001', '1000-01-01 00:00:00', "
                   "'1970-01-01 00:00:00.000001', NULL, 2155, 0, b'0', b'0', 0, 0, "
                   "9223372036854775807, 0, 1e15, 0.125, NULL, '', NULL, '', '', '', NULL)")
                   .arg(table));
    // Doubles of every size and kind: the server's texts of them, decimals fixed or not.
    QString doubles;
    // A fixed seed gives the same doubles on each run, so a failing row can be found again.
    std::mt19937_64 bits(20240611);
    // Ids 1 and 2 are taken by the rows above, so this adds 400 rows, numbered 3 to 402.
    for (int i = 3; i < 403; ++i) {
        double v = 0;
        // Random bits can spell infinity or NaN, which a DOUBLE column does not take; the draw is
        // repeated until the value is finite.
        do {
            const quint64 b = bits();
            std::memcpy(&v, &b, sizeof v);
        } while (!std::isfinite(v));
        // One row in four gets a whole number below 100000 scaled by a power of two from -40 to
        // 39, which brings in values of everyday size that random bits seldom give.
        if (i % 4 == 0)
            v = std::ldexp(double(bits() % 100000), int(bits() % 80) - 40);
        // Another quarter is brought below 1e9 in size, so that it also fits the column with fixed
        // decimals.
        if (i % 4 == 1 && std::fabs(v) > 1e9)
            v = std::fmod(v, 1e9);
        char text[40];
        // Seventeen significant digits are enough for the server to read back the same double.
        std::snprintf(text, sizeof text, "%.17g", v);
        // d2 is DOUBLE(12,2) and gets the value only when it is below 1e9 in size; otherwise it
        // gets NULL, as it cannot hold larger numbers.
        doubles +=
            QStringLiteral("%1(%2, %3, %4)")
                .arg(doubles.isEmpty() ? QString() : QStringLiteral(", "))
                .arg(i)
                .arg(QString::fromLatin1(text))
                .arg(std::fabs(v) < 1e9 ? QString::fromLatin1(text) : QStringLiteral("NULL"));
    }
    c->execute(QStringLiteral("INSERT INTO %1 (id, dbl, d2) VALUES %2").arg(table, doubles));

    // Takes the first word of each column definition, then adds three computed columns, so that
    // expressions without a table column are compared too.
    QString names;
    for (const QString &column : columns.split(QStringLiteral(", ")))
        names += column.section(u' ', 0, 0) + QStringLiteral(", ");
    names += QStringLiteral("dbl * 1, ROUND(dbl, 3), id + 0");
    // The comment the server skips keeps the text from the binary protocol.
    const QString text =
        QStringLiteral("/*!99999 text */ SELECT %1 FROM %2 ORDER BY id").arg(names, table);
    // The same columns with f added at the end. The FLOAT column is what sends this query through
    // the binary protocol, and the cells before it keep their positions for the comparison.
    const QString binary = QStringLiteral("SELECT %1, f FROM %2 ORDER BY id").arg(names, table);
    const ExecResult expected = c->execute(text);
    QVERIFY(expected.rows);
    QCOMPARE(expected.rows->rowCount(), 402);
    // Compares a whole result or one batch with the text result; offset is the row of the text
    // result at which the batch starts. The result to check has one column more, f, which is left
    // out here.
    const auto compare = [&](const DriverResult &got, qint64 offset) {
        QCOMPARE(got.columnCount(), expected.rows->columnCount() + 1);
        for (qint64 row = 0; row < got.rowCount(); ++row)
            for (int column = 0; column < expected.rows->columnCount(); ++column) {
                const QByteArray want = expected.rows->value(row + offset, column);
                const QByteArray have = got.value(row, column);
                QVERIFY2(
                    got.isNull(row, column) == expected.rows->isNull(row + offset, column) &&
                        have == want,
                    qPrintable(QStringLiteral("row %1, %2: %3 for %4")
                                   .arg(row + offset)
                                   .arg(got.column(column).name, QString::fromUtf8(have.left(80)),
                                        QString::fromUtf8(want.left(80)))));
                QCOMPARE(got.column(column).type, expected.rows->column(column).type);
                QCOMPARE(got.column(column).size, expected.rows->column(column).size);
            }
    };
    const ExecResult whole = c->execute(binary);
    QVERIFY(whole.rows);
    QCOMPARE(whole.rows->value(0, expected.rows->columnCount()), QByteArray("1.5"));
    compare(*whole.rows, 0);
    std::unique_ptr<DriverCursor> cursor = c->openCursor(binary, true);
    qint64 offset = 0;
    // 402 rows in batches of 7 make 57 full ones and a last one of 3, so cells are also read from
    // many small batches.
    while (cursor->isOpen()) {
        std::unique_ptr<DriverResult> batch = cursor->fetch(7);
        QVERIFY(batch);
        compare(*batch, offset);
        offset += batch->rowCount();
    }
    QCOMPARE(offset, 402);
}

// A result read through the binary protocol streams as any other: another statement meanwhile
// reads its rest into memory, a cursor given up part way leaves the session usable, a failure
// part way comes through, and a text with markers or several statements still runs as text.
void TestMySQLDriver::floatCursorBatches()
{
    // A half is exact in a single at this size, so row 2500 must read exactly 2500.5.
    const QString query =
        QStringLiteral("SELECT seq, CAST(seq + 0.5 AS FLOAT) FROM seq_1_to_2500 ORDER BY seq");
    auto c = connect({{QStringLiteral("CLIENT_MULTI_STATEMENTS"), QStringLiteral("-1")}});
    std::unique_ptr<DriverCursor> cursor = c->openCursor(query, true);
    QCOMPARE(cursor->fetch(1000)->rowCount(), 1000);
    QVERIFY(!cursor->takeNextResult());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 7")), QByteArray("7"));
    std::unique_ptr<DriverResult> rest = cursor->fetch(1000);
    // The 1,500 rows left come in one piece, because the SELECT 7 made the driver read them into
    // memory.
    QCOMPARE(rest->rowCount(), 1500);
    QCOMPARE(rest->value(1499, 1), QByteArray("2500.5"));
    QVERIFY(!cursor->isOpen());

    cursor = c->openCursor(query, true);
    QCOMPARE(cursor->fetch(10)->value(9, 1), QByteArray("10.5"));
    cursor.reset();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT CAST(16777216 AS FLOAT)")), QByteArray("16777216"));

    const QString table = newTable(QStringLiteral("id INT PRIMARY KEY, f FLOAT"));
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (1, 1.5), (2, 2.5)").arg(table));
    const std::optional<EDatabaseError> failed = errorOf([&] {
        // EXP(710) is past the largest double, whose logarithm is about 709.78, so the server
        // stops with error 1690 while it computes rows.
        c->execute(QStringLiteral("SELECT f, EXP(id * 710) FROM %1 ORDER BY id").arg(table));
    });
    QVERIFY(failed);
    QCOMPARE(failed->ErrorCode, 1690);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 8")), QByteArray("8"));

    // Two statements of one text: the sets come in turn, as text.
    cursor = c->openCursor(
        QStringLiteral("SELECT f FROM %1 WHERE id = 1; SELECT f FROM %1 WHERE id = 2").arg(table),
        true);
    QCOMPARE(cursor->fetch(0)->value(0, 0), QByteArray("1.5"));
    std::unique_ptr<DriverCursor> second = cursor->takeNextResult();
    QVERIFY(second);
    QCOMPARE(second->fetch(0)->value(0, 0), QByteArray("2.5"));
}

// Numbers, dates and times that arrive in binary are kept packed, smaller than their text, and
// read back as the text protocol's text at their limits; a cursor's batches keep them so too.
void TestMySQLDriver::packedValuesReadExactly_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("literals");
    // The texts read, where they are not the text protocol's (a FLOAT's exact single).
    QTest::addColumn<QStringList>("expected");
    // Kept packed, smaller than the text (INT and shorter stay text: little to save).
    QTest::addColumn<bool>("smaller");

    // An empty `expected` means that the text protocol's own text is the reference. `smaller` is
    // on unless a row says otherwise.
    auto row = [](const char *name, const char *type, const QStringList &literals,
                  const QStringList &expected = {}, bool smaller = true) {
        QTest::newRow(name) << QString::fromLatin1(type) << literals << expected << smaller;
    };
    row("tinyint", "TINYINT", {"-128", "127", "0", "-1"}, {}, false);
    row("tinyint unsigned", "TINYINT UNSIGNED", {"255", "0", "128"}, {}, false);
    row("smallint", "SMALLINT", {"-32768", "32767", "-129", "128"}, {}, false);
    row("mediumint unsigned", "MEDIUMINT UNSIGNED", {"16777215", "0", "65536"}, {}, false);
    row("int", "INT", {"-2147483648", "2147483647", "-8388609", "8388608"}, {}, false);
    row("int unsigned", "INT UNSIGNED", {"4294967295", "2147483648", "0"}, {}, false);
    // The values sit at edges where the number of bytes needed changes: 4294967296 is 2^32,
    // 140737488355328 is 2^47, and -4294967297 and -140737488355329 lie just past the matching
    // negative limits.
    row("bigint", "BIGINT",
        {"-9223372036854775808", "9223372036854775807", "-4294967297", "4294967296", "-1",
         "140737488355328", "-140737488355329"});
    // Includes both neighbours of the signed limit, 2^63 - 1 and 2^63, and 72057594037927936,
    // which is 2^56 and needs the eighth byte.
    row("bigint unsigned", "BIGINT UNSIGNED",
        {"18446744073709551615", "9223372036854775808", "9223372036854775807", "0",
         "72057594037927936"});
    row("int zerofill", "INT(8) ZEROFILL", {"0", "42", "4294967295"}, {}, false);
    row("bigint zerofill", "BIGINT(25) UNSIGNED ZEROFILL", {"0", "18446744073709551615"});
    // Padded to any display width the server takes; a value wider than its width stays whole.
    row("int(100) zerofill", "INT(100) ZEROFILL", {"0", "42", "4294967295"}, {}, false);
    row("bigint(255) zerofill", "BIGINT(255) ZEROFILL", {"0", "18446744073709551615"});
    // Width 5 pads 7 to 00007, while 1234567 is longer than the width and must not be cut.
    row("int(5) zerofill past its width", "INT(5) ZEROFILL", {"1234567", "4294967295", "7"}, {},
        false);
    row("double(100,2) zerofill", "DOUBLE(100,2) ZEROFILL", {"0", "1.5", "123456789.25"}, {},
        false);
    row("year", "YEAR", {"0", "1901", "2155"}, {}, false);
    row("date", "DATE",
        {"'0000-00-00'", "'1000-01-01'", "'9999-12-31'", "'2024-02-29'", "'2001-00-00'"});
    row("datetime", "DATETIME",
        {"'0000-00-00 00:00:00'", "'1000-01-01 00:00:00'", "'9999-12-31 23:59:59'"});
    row("datetime(6)", "DATETIME(6)",
        {"'9999-12-31 23:59:59.999999'", "'1000-01-01 00:00:00.000001'", "'2024-06-30 12:00:00'"});
    row("datetime(3)", "DATETIME(3)", {"'2024-06-30 12:00:00.5'", "'2024-06-30 12:00:00'"});
    row("timestamp", "TIMESTAMP(6) NULL",
        {"'1970-01-01 00:00:01'", "'2038-01-19 03:14:07.999999'"});
    row("time", "TIME", {"'-838:59:59'", "'838:59:59'", "'00:00:00'", "'-00:00:01'"});
    row("time(6)", "TIME(6)",
        {"'-838:59:59.000000'", "'-00:00:00.000001'", "'12:34:56.123456'", "'00:00:00'"});
    // Some literals are no singles: 16777217 needs 25 bits and is stored as 16777216, and
    // 0.30000001192092896 is the single whose shortest text is 0.3. Negative zero reads as 0.
    row("float", "FLOAT",
        {"3.4028234663852886e38", "-1.1754943508222875e-38", "1.401298464324817e-45", "0.1", "-0e0",
         "16777217", "0.30000001192092896"},
        {"3.4028235e38", "-1.1754944e-38", "1e-45", "0.1", "0", "16777216", "0.3"});
    row("double", "DOUBLE",
        {"1.7976931348623157e308", "-2.2250738585072014e-308", "4.9406564584124654e-324",
         "0.30000000000000004", "-0e0", "1e15", "123456789012345678"});
    // Short texts stay texts: no smaller packed.
    row("double fixed", "DOUBLE(12,2)", {"0.125", "-99999.99", "0"}, {}, false);
    // Arrives as text: kept as it came.
    row("decimal", "DECIMAL(65,30)",
        {"-99999999999999999999999999999999999.999999999999999999999999999999", "0", "0.5"}, {},
        false);
}

void TestMySQLDriver::packedValuesReadExactly()
{
    QFETCH(QString, type);
    QFETCH(QStringList, literals);
    QFETCH(QStringList, expected);
    QFETCH(bool, smaller);

    auto c = connect();
    // This mode is strict but allows zero dates and dates such as 2001-00-00, which are among the
    // literals.
    c->execute(QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES'"));
    // The least TIMESTAMP, one second after the start of 1970, is valid as written only in UTC; in
    // a zone ahead of UTC it would fall before the range.
    c->execute(QStringLiteral("SET SESSION time_zone = '+00:00'"));
    const QString table =
        newTable(QStringLiteral("id INT PRIMARY KEY, v %1, w %1, x %1").arg(type));
    // Row 0 is all NULL and sorts first, so compare() expects NULL there and a value in the rows
    // after it.
    QString values = QStringLiteral("(0, NULL, NULL, NULL)");
    for (int i = 0; i < literals.size(); ++i)
        values += QStringLiteral(", (%1, %2, %2, %2)").arg(i + 1).arg(literals.at(i));
    c->execute(QStringLiteral("INSERT INTO %1 VALUES %2").arg(table, values));
    // Adds 200 copies of each value. The literal with id 2 gets ids 2001 to 2200, so ordered by id
    // the copies come after the originals, in blocks of 200.
    c->execute(QStringLiteral("INSERT INTO %1 SELECT id * 1000 + seq, v, w, x FROM %1, "
                              "seq_1_to_200 WHERE id > 0")
                   .arg(table));
    // One NULL row plus, for each literal, the original and its 200 copies: four literals make 805
    // rows.
    const qint64 rows = 1 + 201 * qint64(literals.size());

    // The comment the server skips keeps the text from the binary protocol.
    const ExecResult text = c->execute(
        QStringLiteral("/*!99999 text */ SELECT v, w, x FROM %1 ORDER BY id").arg(table));
    const QString select = QStringLiteral("SELECT v, w, x FROM %1 ORDER BY id").arg(table);
    const ExecResult binary = c->execute(select);
    QVERIFY(text.rows && binary.rows);
    QCOMPARE(text.rows->rowCount(), rows);
    QCOMPARE(binary.rows->rowCount(), rows);
    // Gives the expected text of a cell. With 7 literals, rows 1 to 7 are the originals; row 8
    // gives (8 - 7 - 1) / 200 = 0, the first literal, and row 208 gives 1, the second.
    const auto want = [&](qint64 row, int column) {
        if (expected.isEmpty() || row == 0)
            return text.rows->value(row, column);
        // Rows 1..n, then 200 copies of each in turn.
        const qint64 literal = row <= literals.size() ? row - 1 : (row - literals.size() - 1) / 200;
        return expected.at(literal).toLatin1();
    };
    const auto compare = [&](const DriverResult &got, qint64 offset) {
        for (qint64 row = 0; row < got.rowCount(); ++row)
            for (int column = 0; column < 3; ++column) {
                const QByteArray w = want(row + offset, column);
                const QByteArray have = got.value(row, column);
                QVERIFY2(got.isNull(row, column) == (row + offset == 0) && have == w &&
                             have.isNull() == w.isNull(),
                         qPrintable(QStringLiteral("row %1: %2 for %3")
                                        .arg(row + offset)
                                        .arg(QString::fromLatin1(have), QString::fromLatin1(w))));
            }
    };
    compare(*binary.rows, 0);
    // The memory used by the rows is known to the concrete result class only, hence the cast; a
    // null pointer would mean that another class was returned.
    const auto *packed = dynamic_cast<const MySQLResult *>(binary.rows.get());
    const auto *plain = dynamic_cast<const MySQLResult *>(text.rows.get());
    QVERIFY(packed && plain);
    // Types marked as smaller must take less memory than their text. For the others it is enough
    // that they take no more.
    if (smaller)
        QVERIFY2(packed->rowBytes() < plain->rowBytes(),
                 qPrintable(QStringLiteral("%1 bytes packed, %2 as text")
                                .arg(packed->rowBytes())
                                .arg(plain->rowBytes())));
    else
        QVERIFY(packed->rowBytes() <= plain->rowBytes());

    std::unique_ptr<DriverCursor> cursor = c->openCursor(select, true);
    qint64 offset = 0;
    while (cursor->isOpen()) {
        // 250 does not divide the blocks of 201 rows per value evenly, so batches begin in the
        // middle of a value's copies.
        std::unique_ptr<DriverResult> batch = cursor->fetch(250);
        compare(*batch, offset);
        offset += batch->rowCount();
    }
    QCOMPARE(offset, rows);
}

// What a table page sends to open and count: each query goes to the server once, run as it
// is prepared, never prepared first only to look at its columns and closed again. A query
// that gives no rows runs once too.
void TestMySQLDriver::singleQueryInOneRoundTrip()
{
    auto c = connect();
    const QString table = newTable(QStringLiteral("id INT PRIMARY KEY, v VARCHAR(20), d DATE"));
    c->execute(
        QStringLiteral("INSERT INTO %1 VALUES (1, 'a', '2001-02-03'), (2, NULL, NULL)").arg(table));
    // Reads how many statements this session has prepared and executed so far. Other sessions do
    // not disturb the numbers, as it asks for the session status.
    const auto counters = [&] {
        const ExecResult r = c->execute(QStringLiteral(
            "SHOW SESSION STATUS WHERE Variable_name IN ('Com_stmt_prepare', 'Com_stmt_execute')"));
        QMap<QString, qint64> out;
        for (qint64 row = 0; r.rows && row < r.rows->rowCount(); ++row)
            out[QString::fromUtf8(r.rows->value(row, 0))] = r.rows->value(row, 1).toLongLong();
        return out;
    };
    const QMap<QString, qint64> before = counters();
    {
        // The inner scope ends the cursor and its rows before the counters are read again, so that
        // anything sent on closing is part of the count.
        std::unique_ptr<DriverCursor> cursor =
            c->openCursor(QStringLiteral("SELECT id, v, d FROM %1 ORDER BY id").arg(table), true);
        std::unique_ptr<DriverResult> rows = cursor->fetch(0);
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->value(0, 2), QByteArray("2001-02-03"));
        QVERIFY(rows->isNull(1, 1));
    }
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QByteArray("2"));
    const QMap<QString, qint64> after = counters();
    const qint64 prepared = after.value(QStringLiteral("Com_stmt_prepare")) -
                            before.value(QStringLiteral("Com_stmt_prepare"));
    const qint64 executed = after.value(QStringLiteral("Com_stmt_execute")) -
                            before.value(QStringLiteral("Com_stmt_execute"));
    // A statement prepared just to look at its columns would raise the first counter but not the
    // second. Equal growth means that whatever was prepared was also run.
    QVERIFY2(prepared == executed,
             qPrintable(QStringLiteral("%1 prepared, %2 run").arg(prepared).arg(executed)));

    // No result set: the statement ran once, its cursor ends at once.
    const QString sequence = TestSupport::uniqueName(QStringLiteral("s"));
    c->execute(QStringLiteral("CREATE SEQUENCE %1").arg(sequence));
    // NEXTVAL has a side effect that shows how often the statement ran: the first run gives 1, so
    // a hidden second run would leave 2 in the variable.
    std::unique_ptr<DriverCursor> into =
        c->openCursor(QStringLiteral("SELECT NEXTVAL(%1) INTO @quornell_n").arg(sequence), true);
    const std::unique_ptr<DriverResult> none = into->fetch(0);
    QVERIFY(!none || none->rowCount() == 0);
    QVERIFY(!into->isOpen());
    into.reset();
    c->execute(QStringLiteral("SELECT NEXTVAL(%1) INTO @quornell_m").arg(sequence));
    // The variable from the cursor is 1 and the next value is 2; a statement run twice would have
    // moved both.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT CONCAT(@quornell_n, ',', @quornell_m)")),
             QByteArray("1,2"));
    c->execute(QStringLiteral("DROP SEQUENCE %1").arg(sequence));
}

namespace
{

// Builds a bound value from its text or bytes. `single` marks a number of type ftFloat as single
// precision, which is a property of the value and not of its type.
BoundValue bound(TFieldType type, const QByteArray &value, bool single = false)
{
    BoundValue v;
    v.type = type;
    v.value = value;
    v.single = single;
    return v;
}

// A NULL still carries a field type; the value is left as BoundValue creates it, and the null flag
// alone says that there is none.
BoundValue boundNull(TFieldType type)
{
    BoundValue v;
    v.type = type;
    v.null = true;
    return v;
}

} // namespace

// Each row gives a column type, the value to bind and the text expected when the stored value is
// read back through `readBack`. Limits, zeros, hard-to-quote text and session settings are
// covered.
void TestMySQLDriver::boundValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("isNull");
    // Run on the session first: its settings judge the value, as they judge a literal.
    QTest::addColumn<QString>("setting");
    // How the stored value is read back, bit for bit: an expression of column v.
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<QByteArray>("expected");

    const QString asText = QStringLiteral("v");
    // Shows length and bytes instead of the text, so an empty value gives "0:" and zero bytes or a
    // lost backslash are visible. It must agree with the hex helper below.
    const QString asBytes = QStringLiteral("CONCAT(LENGTH(v), ':', HEX(v))");
    auto row = [&](const char *name, const char *type, TFieldType fieldType,
                   const QByteArray &value, const QString &readBack, const QByteArray &expected,
                   const char *setting = "") {
        QTest::newRow(name) << QString::fromLatin1(type) << int(fieldType) << value << false
                            << false << QString::fromLatin1(setting) << readBack << expected;
    };
    auto single = [&](const char *name, const QByteArray &value, const QByteArray &expected) {
        QTest::newRow(name) << QStringLiteral("FLOAT") << int(ftFloat) << value << true << false
                            << QString() << asText << expected;
    };
    // Builds what the server's expression should give: a lone backslash becomes "1:5C". Upper case
    // is needed because the server's HEX writes it that way.
    auto hex = [](const QByteArray &bytes) {
        return QByteArray::number(bytes.size()) + ':' + bytes.toHex().toUpper();
    };

    row("tinyint least", "TINYINT", ftSmallint, "-128", asText, "-128");
    row("tinyint unsigned largest", "TINYINT UNSIGNED", ftSmallint, "255", asText, "255");
    row("smallint unsigned largest", "SMALLINT UNSIGNED", ftWord, "65535", asText, "65535");
    row("int least", "INT", ftInteger, "-2147483648", asText, "-2147483648");
    row("int unsigned largest", "INT UNSIGNED", ftLargeint, "4294967295", asText, "4294967295");
    row("bigint least", "BIGINT", ftLargeint, "-9223372036854775808", asText,
        "-9223372036854775808");
    row("bigint largest", "BIGINT", ftLargeint, "9223372036854775807", asText,
        "9223372036854775807");
    row("bigint unsigned largest", "BIGINT UNSIGNED", ftFMTBcd, "18446744073709551615", asText,
        "18446744073709551615");
    row("int ordinary", "INT", ftInteger, "42", asText, "42");
    row("auto increment", "INT UNSIGNED", ftAutoInc, "7", asText, "7");
    row("bit(1)", "BIT(1)", ftLargeint, "1", asText, "1");
    // As a string the server would store the text's bytes, or refuse them.
    row("bit(64) largest", "BIT(64)", ftLargeint, "18446744073709551615", asText,
        "18446744073709551615");
    row("bit(10)", "BIT(10)", ftLargeint, "513", asText, "513");
    row("boolean", "TINYINT(1)", ftBoolean, "true", asText, "1");
    row("boolean off", "TINYINT(1)", ftBoolean, "0", asText, "0");
    row("year", "YEAR", ftSmallint, "2155", asText, "2155");
    // 35 digits before the point and 30 after it fill DECIMAL(65,30) completely, far more than a
    // double could carry.
    const QByteArray widest = QByteArray(35, '9') + '.' + QByteArray(30, '9');
    row("decimal largest", "DECIMAL(65,30)", ftFMTBcd, widest, asText, widest);
    row("decimal least", "DECIMAL(65,30)", ftFMTBcd, '-' + widest, asText, '-' + widest);
    // 29 zeros and a 1 make the thirtieth decimal place, the smallest step the column has.
    row("decimal smallest step", "DECIMAL(65,30)", ftFMTBcd, "0." + QByteArray(29, '0') + '1',
        asText, "0." + QByteArray(29, '0') + '1');
    row("decimal ordinary", "DECIMAL(10,2)", ftBCD, "-12.50", asText, "-12.50");
    row("currency", "DECIMAL(19,4)", ftCurrency, "1234.5678", asText, "1234.5678");
    row("double largest", "DOUBLE", ftFloat, "1.7976931348623157e+308", asText,
        "1.7976931348623157e308");
    row("double least normal", "DOUBLE", ftFloat, "2.2250738585072014e-308", asText,
        "2.2250738585072014e-308");
    row("double least subnormal", "DOUBLE", ftFloat, "5e-324", asText, "5e-324");
    // The server keeps no sign of zero in a column (the value itself arrives signed).
    row("double negative zero", "DOUBLE", ftFloat, "-0", asText, "0");
    // Far below the least double, so it becomes 0; too small a number is not an error, unlike one
    // that is too large.
    row("double below the range", "DOUBLE", ftFloat, "1e-400", asText, "0");
    // The least double is about 4.94e-324 and half of it about 2.47e-324. This value lies under
    // the half and so rounds to 0.
    row("double under half the least", "DOUBLE", ftFloat, "2.4e-324", asText, "0");
    row("double seventeen digits", "DOUBLE", ftFloat, "0.30000000000000004", asText,
        "0.30000000000000004");
    row("double ordinary", "DOUBLE", ftFloat, "0.1", asText, "0.1");
    single("float largest", "3.4028235e+38", "3.4028235e38");
    single("float least normal", "1.1754944e-38", "1.1754944e-38");
    single("float least subnormal", "1e-45", "1e-45");
    single("float negative zero", "-0", "0");
    single("float ordinary", "1.1", "1.1");
    // Just above half way between two singles: its double lies on the half and would round
    // to the even one.
    single("float rounded once", "1.0000000596046448", "1.0000001");

    const QByteArray hostile = QByteArray("a'b\"c\\d\0e\r\n`%_;--\\") + "\xf0\x9f\x98\x80" + "\\";
    row("varchar hostile", "VARCHAR(40)", ftString, hostile, asBytes, hex(hostile));
    row("char hostile", "CHAR(30)", ftFixedChar, hostile, asBytes, hex(hostile));
    row("text hostile", "TEXT", ftMemo, hostile, asBytes, hex(hostile));
    row("text ordinary", "TEXT", ftMemo, "plain words", asBytes, hex("plain words"));
    row("varchar lone backslash", "VARCHAR(10)", ftString, "\\", asBytes, hex("\\"));
    row("varchar only NUL", "VARCHAR(10)", ftWideString, QByteArray(1, '\0'), asBytes,
        hex(QByteArray(1, '\0')));
    row("varchar empty", "VARCHAR(10)", ftString, "", asBytes, "0:");
    // Ends in zero bytes, and a zero byte is also what BINARY pads with. The length is given
    // explicitly so that they belong to the array.
    const QByteArray padded("\x01\x00\x00\x00", 4);
    row("binary trailing zeros", "BINARY(4)", ftBytes, padded, asBytes, hex(padded));
    row("varbinary empty", "VARBINARY(10)", ftVarBytes, "", asBytes, "0:");
    const QByteArray nuls("\0\xff\0'\\", 5);
    row("varbinary NUL quote backslash", "VARBINARY(10)", ftVarBytes, nuls, asBytes, hex(nuls));
    QByteArray every;
    for (int i = 0; i < 256; ++i)
        every += char(i);
    row("blob every byte", "BLOB", ftBlob, every, asBytes, hex(every));
    row("date least", "DATE", ftDate, "1000-01-01", asText, "1000-01-01");
    row("date largest", "DATE", ftDate, "9999-12-31", asText, "9999-12-31");
    row("zero date", "DATE", ftDate, "0000-00-00", asText, "0000-00-00",
        "SET SESSION sql_mode = 'STRICT_TRANS_TABLES'");
    row("time least", "TIME", ftTime, "-838:59:59", asText, "-838:59:59");
    row("time fraction", "TIME(6)", ftTime, "12:34:56.000001", asText, "12:34:56.000001");
    row("datetime(6)", "DATETIME(6)", ftDateTime, "9999-12-31 23:59:59.999999", asText,
        "9999-12-31 23:59:59.999999");
    row("datetime with T", "DATETIME(6)", ftDateTime, "2024-01-02T03:04:05.5", asText,
        "2024-01-02 03:04:05.500000");
    row("timestamp", "TIMESTAMP NULL", ftTimeStamp, "2038-01-19 03:14:07", asText,
        "2038-01-19 03:14:07");
    // The bound text is read in the session's zone: 08:44:07 less 5:30 is 03:14:07 UTC, second
    // 2147483647, the last that fits a signed 32-bit number.
    row("timestamp in the session's zone", "TIMESTAMP NULL", ftTimeStamp, "2038-01-19 08:44:07",
        QStringLiteral("UNIX_TIMESTAMP(v)"), "2147483647", "SET SESSION time_zone = '+05:30'");
    row("timestamp in the session's zone", "TIMESTAMP NULL", ftTimeStamp, "2038-01-19 08:44:07",
        QStringLiteral("UNIX_TIMESTAMP(v)"), "2147483647", "SET SESSION time_zone = '+05:30'");
    row("enum", "ENUM('a','b''c\\\\')", ftString, "b'c\\", asBytes, hex("b'c\\"));
    row("set", "SET('x','y','z')", ftString, "x,z", asText, "x,z");
    const QByteArray json = "{\"k\": \"a'\\\\\\u0000\", \"n\": [1, 2.5]}";
    row("json", "JSON", ftMemo, json, asBytes, hex(json));

    // Reads back ISNULL(v), since a NULL has no text to compare; "1" says that NULL was stored.
    auto nullRow = [&](const char *name, const char *type, TFieldType fieldType) {
        QTest::newRow(name) << QString::fromLatin1(type) << int(fieldType) << QByteArray() << false
                            << true << QString() << QStringLiteral("ISNULL(v)") << QByteArray("1");
    };
    nullRow("int null", "INT", ftInteger);
    nullRow("varchar null", "VARCHAR(10)", ftString);
    nullRow("blob null", "BLOB", ftBlob);
    nullRow("double null", "DOUBLE", ftFloat);
    nullRow("datetime null", "DATETIME", ftDateTime);
}

// A value bound into an INSERT is stored as sent, finds its row by equality in a SELECT, an
// UPDATE and a DELETE, and is what the literal of the same cell stores.
void TestMySQLDriver::boundValues()
{
    // A refused row fails alone, and the rows after it still run.
    try {
        checkBoundValue();
    } catch (const EDatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
}

// Takes one row through its life: bound INSERT, SELECT, UPDATE and DELETE that find it by value,
// and a second row made from the literal as a comparison. Database errors are not caught here but
// in the slot that calls it.
void TestMySQLDriver::checkBoundValue()
{
    QFETCH(QString, type);
    QFETCH(int, fieldType);
    QFETCH(QByteArray, value);
    QFETCH(bool, single);
    QFETCH(bool, isNull);
    QFETCH(QString, setting);
    QFETCH(QString, readBack);
    QFETCH(QByteArray, expected);

    auto c = connect();
    QCOMPARE(c->parameterMarker(1), QStringLiteral("?"));
    // Runs before the INSERT because the mode or time zone of the session decides how the server
    // takes the value.
    if (!setting.isEmpty())
        c->execute(setting);
    const QString table = newTable(QStringLiteral("id INT PRIMARY KEY, v %1").arg(type));
    const TFieldType ft = TFieldType(fieldType);
    const BoundValue v = isNull ? boundNull(ft) : bound(ft, value, single);
    const BoundValue id1 = bound(ftInteger, "1");
    QCOMPARE(c->executeParams(QStringLiteral("INSERT INTO %1 (id, v) VALUES (?, ?)").arg(table),
                              {id1, v})
                 .rowsAffected,
             1);

    // `=` is not true for NULL, so a NULL needs the <=> operator. A single needs the cast because
    // the column's 1.1 and the double 1.1 are different numbers and would not be equal.
    const QString condition = isNull   ? QStringLiteral("v <=> ?")
                              : single ? QStringLiteral("v = CAST(? AS FLOAT)")
                                       : QStringLiteral("v = ?");
    const ExecResult found = c->executeParams(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition), {v});
    QVERIFY(found.rows);
    QCOMPARE(found.rows->value(0, 0), QByteArray("1"));
    // Changes the id from 1 to 2, but only if the value matches too. The read below asks for id 2
    // and thus fails if the UPDATE missed its row.
    QCOMPARE(c->executeParams(
                  QStringLiteral("UPDATE %1 SET id = ? WHERE id = ? AND %2").arg(table, condition),
                  {bound(ftInteger, "2"), id1, v})
                 .rowsAffected,
             1);
    // This arg() fills %1 and %2 and leaves %3, so the same text serves for row 2 here and row 3
    // below.
    const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE id = %3").arg(readBack, table);
    QCOMPARE(scalar(*c, read.arg(2)), expected);

    // The literal of the same cell stores the same.
    if (!isNull) {
        // A single goes through floatLiteral() with its flag, because valueLiteral() is given the
        // field type but not whether the number is a single.
        const QString literal = single ? c->floatLiteral(value, true) : c->valueLiteral(ft, value);
        c->execute(QStringLiteral("INSERT INTO %1 (id, v) VALUES (3, %2)").arg(table, literal));
        QCOMPARE(scalar(*c, read.arg(3)), expected);
    }

    // Takes away the bound row by value; row 3 from the literal stays, so the check after it asks
    // for id 2 alone.
    QCOMPARE(c->executeParams(
                  QStringLiteral("DELETE FROM %1 WHERE id = 2 AND %2").arg(table, condition), {v})
                 .rowsAffected,
             1);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = 2").arg(table)),
             QByteArray("0"));
    m_admin->execute(QStringLiteral("DROP TABLE %1").arg(table));
}

// Values that do not fit their column: not a number, out of range, no real date, no member of the
// enum. The last cell sets a mode where the refusal depends on it.
void TestMySQLDriver::boundValuesJudgedByServer_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("setting");
    auto row = [](const char *name, const char *type, TFieldType fieldType, const QByteArray &value,
                  bool single = false, const char *setting = "") {
        QTest::newRow(name) << QString::fromLatin1(type) << int(fieldType) << value << single
                            << QString::fromLatin1(setting);
    };
    row("nan into double", "DOUBLE", ftFloat, "nan");
    row("inf into double", "DOUBLE", ftFloat, "inf");
    row("-inf into float", "FLOAT", ftFloat, "-inf", true);
    row("past the double range", "DOUBLE", ftFloat, "1e999");
    // The largest double is 1.7976931348623157e308; this one is far enough beyond it to round to
    // infinity and not back to the limit.
    row("just past the largest double", "DOUBLE", ftFloat, "-1.7976931348623159e308");
    row("words into int", "INT", ftInteger, "12 apples");
    row("out of range int", "TINYINT", ftSmallint, "300");
    // This is 2^64, one more than the largest unsigned 64-bit number.
    row("past unsigned 64 bits", "BIGINT UNSIGNED", ftFMTBcd, "18446744073709551616");
    row("no date", "DATE", ftDate, "2024-02-30");
    row("no time", "DATETIME", ftDateTime, "noon");
    row("zero date refused", "DATE", ftDate, "0000-00-00", false,
        "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ZERO_DATE'");
    row("not in enum", "ENUM('a')", ftString, "b");
    row("broken json", "JSON", ftMemo, "{\"a\":");
}

// Text the column cannot hold is refused by the server, with the error its literal gets; nothing
// is stored in its place.
void TestMySQLDriver::boundValuesJudgedByServer()
{
    QFETCH(QString, type);
    QFETCH(int, fieldType);
    QFETCH(QByteArray, value);
    QFETCH(bool, single);
    QFETCH(QString, setting);
    auto c = connect();
    if (!setting.isEmpty())
        c->execute(setting);
    const QString table = newTable(QStringLiteral("id INT PRIMARY KEY, v %1").arg(type));
    const QString literal =
        single ? c->floatLiteral(value, true) : c->valueLiteral(TFieldType(fieldType), value);
    // The literal's error is the reference. Both inserts use key 1, which is possible because the
    // first of them must fail and store nothing.
    const auto byLiteral = errorOf(
        [&] { c->execute(QStringLiteral("INSERT INTO %1 VALUES (1, %2)").arg(table, literal)); });
    QVERIFY(byLiteral);
    const auto byBinding = errorOf([&] {
        c->executeParams(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table),
                         {bound(ftInteger, "1"), bound(TFieldType(fieldType), value, single)});
    });
    QVERIFY(byBinding);
    QCOMPARE(byBinding->ErrorCode, byLiteral->ErrorCode);
    QCOMPARE(byBinding->StatusCode, byLiteral->StatusCode);
    QVERIFY(!byBinding->ConnectionLost);
    // An adjusted value, such as 127 for 300 in a TINYINT, would be a stored row and is ruled out
    // here.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QByteArray("0"));
    m_admin->execute(QStringLiteral("DROP TABLE %1").arg(table));
}

// What a bound statement gives is what execute() gives for the same statement: the cells and
// columns of its rows (read through the binary protocol), RETURNING rows, the rows an UPDATE
// found, and the server's errors.
void TestMySQLDriver::boundStatementsAnswerAsExecute()
{
    auto c = connect();
    // The empty mode allows the zero date in the row below.
    c->execute(QStringLiteral("SET SESSION sql_mode = ''"));
    const QString table = newTable(
        QStringLiteral("id INT PRIMARY KEY, d DATE, t3 TIME(3), dt6 DATETIME(6), "
                       "ts TIMESTAMP(2) NULL, y YEAR, dec1 DECIMAL(20,5), b5 BIT(5), "
                       "i5 INT(5) ZEROFILL, bu BIGINT UNSIGNED, dbl DOUBLE, d2 DOUBLE(12,2), "
                       "f FLOAT, e ENUM('a','b'), st SET('x','y'), j JSON, s TEXT, "
                       "bin BLOB, vb VARBINARY(10), n INT, zd DOUBLE(10,3) ZEROFILL, "
                       "zc DECIMAL(8,2) ZEROFILL"));
    const QString values = QStringLiteral(
        "'0000-00-00', '-00:00:01.5', '2038-01-19 03:14:07.999999', '2001-02-03 04:05:06.7', "
        "2155, -123456789012345.12345, b'10101', 42, 18446744073709551615, -0e0, 1e15/3, "
        "3.4028234663852886e38, 'b', 'x,y', '{\"k\": [1, 2.5]}', REPEAT('\u00e4x', 400), "
        "UNHEX(REPEAT('00FF', 300)), X'000102', NULL, 12.5, 3.25");
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (1, %2)").arg(table, values));

    // Compares counts, result sets, column data and cells of two answers. A failed check returns
    // only from this lambda, so the callers look at currentTestFailed() after it.
    const auto same = [](const ExecResult &got, const ExecResult &want) {
        QCOMPARE(got.rowsAffected, want.rowsAffected);
        // Both must have a result set or both none; after that a single test of want.rows is
        // enough to stop before either pointer is used.
        QCOMPARE(bool(got.rows), bool(want.rows));
        QCOMPARE(got.moreRows.size(), want.moreRows.size());
        if (!want.rows)
            return;
        QCOMPARE(got.rows->columnCount(), want.rows->columnCount());
        QCOMPARE(got.rows->rowCount(), want.rows->rowCount());
        for (int column = 0; column < want.rows->columnCount(); ++column) {
            const ColumnInfo &g = got.rows->column(column), &w = want.rows->column(column);
            QCOMPARE(g.name, w.name);
            QCOMPARE(g.tableName, w.tableName);
            QCOMPARE(g.baseColumn, w.baseColumn);
            QCOMPARE(FieldTypeName(g.type), FieldTypeName(w.type));
            QCOMPARE(g.size, w.size);
            QCOMPARE(g.precision, w.precision);
            QCOMPARE(g.scale, w.scale);
            QCOMPARE(g.nullable, w.nullable);
            QCOMPARE(g.nativeType, w.nativeType);
            QCOMPARE(g.timeZone, w.timeZone);
            for (qint64 row = 0; row < want.rows->rowCount(); ++row) {
                QCOMPARE(got.rows->isNull(row, column), want.rows->isNull(row, column));
                QVERIFY2(got.rows->value(row, column) == want.rows->value(row, column),
                         qPrintable(w.name));
            }
        }
    };
    const BoundValue one = bound(ftInteger, "1");
    // With the FLOAT column execute() reads the rows in binary too; without it, as text (and
    // zero-filled doubles and decimals, which the client library writes for a bound statement).
    const QString common =
        QStringLiteral("id, d, t3, dt6, ts, y, dec1, b5, i5, bu, dbl, d2, e, st, j, s, bin, vb, n");
    // Runs the comparison twice, once for each way in which execute() reads its rows, with the
    // bound statement read in binary both times.
    for (const QString &columns :
         {common + QStringLiteral(", f"), common + QStringLiteral(", zd, zc")}) {
        same(c->executeParams(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(columns, table),
                              {one}),
             c->execute(QStringLiteral("SELECT %1 FROM %2 WHERE id = 1").arg(columns, table)));
        if (QTest::currentTestFailed())
            return;
    }
    same(c->executeParams(QStringLiteral("SELECT 'x' AS k, (SELECT COUNT(*) FROM %1 WHERE id = ? "
                                         "AND f = CAST(? AS FLOAT)) AS n")
                              .arg(table),
                          {one, bound(ftFloat, "3.4028235e+38", true)}),
         c->execute(QStringLiteral("SELECT 'x' AS k, (SELECT COUNT(*) FROM %1 WHERE id = 1 AND "
                                   "f = CAST(3.4028234663852886e38 AS FLOAT)) AS n")
                        .arg(table)));
    if (QTest::currentTestFailed())
        return;
    // The two inserts need different keys, 2 and 3. RETURNING therefore gives id > 1 instead of
    // the id, so that the answers can still be equal.
    same(c->executeParams(QStringLiteral("INSERT INTO %1 (id, dbl, s, f) VALUES (?, ?, ?, ?) "
                                         "RETURNING id > 1 AS later, dbl, s, f, dt6")
                              .arg(table),
                          {bound(ftInteger, "2"), bound(ftFloat, "-2.5e-300"),
                           bound(ftMemo, "\xc3\xa4"), bound(ftFloat, "1.1", true)}),
         c->execute(QStringLiteral("INSERT INTO %1 (id, dbl, s, f) VALUES (3, -2.5e-300, "
                                   "'\u00e4', 1.100000023841858) "
                                   "RETURNING id > 1 AS later, dbl, s, f, dt6")
                        .arg(table)));
    if (QTest::currentTestFailed())
        return;
    // A negative zero arrives with its sign, a double's and a single's, also one below the
    // double range.
    same(c->executeParams(
             QStringLiteral("SELECT ATAN2(?, -1) AS a, ATAN2(CAST(? AS FLOAT), -1) "
                            "AS b, ATAN2(?, -1) AS c"),
             {bound(ftFloat, "-0"), bound(ftFloat, "-0", true), bound(ftFloat, "-1e-400")}),
         c->execute(QStringLiteral("SELECT ATAN2(%1, -1) AS a, ATAN2(CAST(%2 AS FLOAT), -1) AS b, "
                                   "ATAN2(%3, -1) AS c")
                        .arg(c->floatLiteral("-0", false), c->floatLiteral("-0", true),
                             c->floatLiteral("-1e-400", false))));
    // The sign of zero shows in the angle: ATAN2(-0, -1) is minus pi and ATAN2(0, -1) is plus pi.
    // This guards the reference itself, which would also match if both sides had lost the sign.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT ATAN2(%1, -1)").arg(c->floatLiteral("-0", false))),
             QByteArray("-3.141592653589793"));
    // Rows found count, also where the values stay; none found is 0.
    same(c->executeParams(QStringLiteral("UPDATE %1 SET y = ? WHERE id = ?").arg(table),
                          {bound(ftSmallint, "2155"), one}),
         c->execute(QStringLiteral("UPDATE %1 SET y = 2155 WHERE id = 1").arg(table)));
    // No row has id 99: the count is 0 and there is no result set, not even an empty one.
    const ExecResult none =
        c->executeParams(QStringLiteral("UPDATE %1 SET y = ? WHERE id = ?").arg(table),
                         {bound(ftSmallint, "2000"), bound(ftInteger, "99")});
    QCOMPARE(none.rowsAffected, 0);
    QVERIFY(!none.rows);
    // A procedure's result sets, each in turn, and the rows its last statement changed.
    const QString procedure = TestSupport::uniqueName(QStringLiteral("p"));
    // The UPDATE sets n to the same k in both calls. The second call changes nothing, but rows
    // found are counted, so both calls report the same number.
    c->execute(
        QStringLiteral("CREATE PROCEDURE %1(k INT) BEGIN SELECT dt6, bu, b5 FROM %2 WHERE id = k; "
                       "SELECT k + 1 AS next; UPDATE %2 SET n = k WHERE id = k; END")
            .arg(procedure, table));
    same(c->executeParams(QStringLiteral("CALL %1(?)").arg(procedure), {one}),
         c->execute(QStringLiteral("CALL %1(1)").arg(procedure)));
    if (QTest::currentTestFailed())
        return;
    // Its FLOAT cells are the singles' own texts (a CALL's text holds six digits).
    const QString floats = TestSupport::uniqueName(QStringLiteral("p"));
    c->execute(QStringLiteral("CREATE PROCEDURE %1(k INT) BEGIN SELECT f FROM %2 WHERE id = k; "
                              "SELECT f FROM %2 WHERE id = k; END")
                   .arg(floats, table));
    const ExecResult called = c->executeParams(QStringLiteral("CALL %1(?)").arg(floats), {one});
    // The first set is in rows and the second in moreRows; the closing status of the CALL adds no
    // further entry.
    QCOMPARE(called.moreRows.size(), size_t(1));
    QCOMPARE(called.rows->value(0, 0), QByteArray("3.4028235e38"));
    QCOMPARE(called.moreRows[0]->value(0, 0), QByteArray("3.4028235e38"));
    // A result still arriving on the session is read into its cursor first.
    std::unique_ptr<DriverCursor> cursor =
        c->openCursor(QStringLiteral("SELECT seq FROM seq_1_to_5000"), true);
    QCOMPARE(cursor->fetch(10)->rowCount(), 10);
    QCOMPARE(c->executeParams(QStringLiteral("SELECT ? + 1"), {one}).rows->value(0, 0),
             QByteArray("2"));
    // 5000 - 10 = 4990 rows, read into the cursor when the bound statement needed the session and
    // complete after it.
    QCOMPARE(cursor->fetch(0)->rowCount(), 4990);
    cursor.reset();
    // Without values the statement runs as execute() runs it.
    same(c->executeParams(QStringLiteral("SELECT f, n FROM %1 WHERE id = 1").arg(table), {}),
         c->execute(QStringLiteral("SELECT f, n FROM %1 WHERE id = 1").arg(table)));

    // A zone set by a bound statement is the zone later TIMESTAMP cells are shown in.
    c->executeParams(QStringLiteral("SET time_zone = ?"), {bound(ftString, "+05:30")});
    const ExecResult zoned =
        c->executeParams(QStringLiteral("SELECT ts FROM %1 WHERE id = ?").arg(table), {one});
    QCOMPARE(zoned.rows->column(0).timeZone, QStringLiteral("+05:30"));
    QCOMPARE(c->execute(QStringLiteral("SELECT ts FROM %1").arg(table)).rows->column(0).timeZone,
             QStringLiteral("+05:30"));

    // The server's errors, and the session goes on.
    const auto duplicate = errorOf([&] {
        c->executeParams(QStringLiteral("INSERT INTO %1 (id) VALUES (?)").arg(table), {one});
    });
    QVERIFY(duplicate);
    QCOMPARE(duplicate->ErrorCode, 1062);
    QCOMPARE(duplicate->StatusCode, QStringLiteral("23000"));
    QVERIFY(!duplicate->ConnectionLost);
    const auto syntax =
        errorOf([&] { c->executeParams(QStringLiteral("SELEC ? FROM %1").arg(table), {one}); });
    QVERIFY(syntax);
    QCOMPARE(syntax->ErrorCode, 1064);
    QCOMPARE(syntax->StatusCode, QStringLiteral("42000"));
    const auto unknown = errorOf([&] {
        c->executeParams(QStringLiteral("SELECT * FROM %1_none WHERE id = ?").arg(table), {one});
    });
    QVERIFY(unknown);
    QCOMPARE(unknown->ErrorCode, 1146);
    // Markers and values that differ in number never reach the server.
    QVERIFY(errorOf([&] { c->executeParams(QStringLiteral("SELECT ?, ?"), {one}); }));
    QVERIFY(errorOf([&] { c->executeParams(QStringLiteral("SELECT ?"), {one, one}); }));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 9")), QByteArray("9"));

    // A lost session says so.
    const QByteArray id = scalar(*c, QStringLiteral("SELECT CONNECTION_ID()"));
    m_admin->execute(QStringLiteral("KILL CONNECTION %1").arg(QString::fromLatin1(id)));
    const auto lost = errorOf([&] { c->executeParams(QStringLiteral("SELECT ? + 1"), {one}); });
    QVERIFY(lost);
    QVERIFY2(lost->ConnectionLost, qPrintable(lost->message()));
    QVERIFY(!c->isOpen());
}

// Bound text goes in the session's character set, as a statement's text does, and the rows
// come back converted.
void TestMySQLDriver::boundTextInSessionCharacterSet()
{
    const QString table = newTable(QStringLiteral("v VARCHAR(20) CHARACTER SET utf8mb4"));
    auto c = CreateDriverConnection(QStringLiteral("mysql"));
    ConnectionParams p = params();
    p.clientCodepage = QStringLiteral("latin1");
    c->open(p);
    // Bound text is handed over as UTF-8 whatever the session's character set is; the conversion
    // to latin1 is up to the driver.
    const QByteArray text = QStringLiteral("Grüße €").toUtf8();
    c->executeParams(QStringLiteral("INSERT INTO %1 VALUES (?)").arg(table),
                     {bound(ftString, text)});
    // The value also serves as a search condition, so it must reach the server converted in the
    // same way as when it was stored.
    const ExecResult r = c->executeParams(
        QStringLiteral("SELECT v AS `größe`, CHAR_LENGTH(v) FROM %1 WHERE v = ?").arg(table),
        {bound(ftString, text)});
    QVERIFY(r.rows);
    QCOMPARE(r.rows->rowCount(), 1);
    QCOMPARE(r.rows->value(0, 0), text);
    QCOMPARE(r.rows->value(0, 1), QByteArray("7"));
    QCOMPARE(r.rows->column(0).name, QStringLiteral("größe"));
    auto utf8 = connect();
    // HEX of the utf8mb4 column, read from a UTF-8 session, must be the bytes of the original
    // text. A double conversion in the latin1 session would show here.
    QCOMPARE(scalar(*utf8, QStringLiteral("SELECT HEX(v) FROM %1").arg(table)),
             text.toHex().toUpper());
}

// After a bound INSERT the session still names the row it made, by the AUTO_INCREMENT value.
void TestMySQLDriver::boundInsertNamesItsRow()
{
    auto c = connect();
    const QString table =
        newTable(QStringLiteral("id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(10)"));
    // These rows take the ids 1 and 2, so the bound row has to get 3, and a value left over from
    // this statement would be told apart.
    c->execute(QStringLiteral("INSERT INTO %1 (v) VALUES ('a'), ('b')").arg(table));
    QCOMPARE(c->executeParams(QStringLiteral("INSERT INTO %1 (v) VALUES (?)").arg(table),
                              {bound(ftString, "c")})
                 .rowsAffected,
             1);
    const QString condition = c->insertedRowCondition(QStringLiteral("`id`"));
    // The condition names the row by the value the server generated, in the quoted form that was
    // passed in.
    QCOMPARE(condition, QStringLiteral("`id` = 3"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT v FROM %1 WHERE %2").arg(table, condition)),
             QByteArray("c"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT LAST_INSERT_ID()")), QByteArray("3"));
}

// A bound statement on the transaction the user opened in SQL stays in it: the rollback undoes
// it, and nobody else saw it meanwhile.
void TestMySQLDriver::boundStatementKeepsUserTransaction()
{
    auto c = connect();
    // Looks on from a second session, which must keep seeing the committed text "kept" while the
    // transaction is open.
    auto other = connect();
    const QString table = newTable(QStringLiteral("id INT PRIMARY KEY, v VARCHAR(10)"));
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'kept')").arg(table));
    // The transaction is opened in SQL, not by a driver method, so transactionActive() has to
    // reflect the state of the session.
    c->execute(QStringLiteral("START TRANSACTION"));
    QVERIFY(c->transactionActive());
    c->executeParams(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table),
                     {bound(ftInteger, "2"), bound(ftString, "new")});
    c->executeParams(QStringLiteral("UPDATE %1 SET v = ? WHERE id = ?").arg(table),
                     {bound(ftString, "changed"), bound(ftInteger, "1")});
    QVERIFY(c->transactionActive());
    // An open transaction does not change the auto-commit setting: the session still reports it as
    // on.
    QCOMPARE(c->sessionAutoCommit(), std::optional<bool>(true));
    const QString all = QStringLiteral("SELECT GROUP_CONCAT(v ORDER BY id) FROM %1").arg(table);
    QCOMPARE(scalar(*c, all), QByteArray("changed,new"));
    QCOMPARE(scalar(*other, all), QByteArray("kept"));
    c->execute(QStringLiteral("ROLLBACK"));
    QVERIFY(!c->transactionActive());
    QCOMPARE(scalar(*c, all), QByteArray("kept"));

    // Auto-commit turned off in SQL: the first bound statement opens the transaction.
    c->execute(QStringLiteral("SET autocommit = 0"));
    // With auto-commit off no START TRANSACTION is needed: the DELETE opens the transaction, and
    // the ROLLBACK below brings row 1 back.
    c->executeParams(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table),
                     {bound(ftInteger, "1")});
    QVERIFY(c->transactionActive());
    QCOMPARE(c->sessionAutoCommit(), std::optional<bool>(false));
    c->execute(QStringLiteral("ROLLBACK"));
    QCOMPARE(scalar(*other, all), QByteArray("kept"));
}

// cancel() from another thread stops a bound statement as it stops any other.
void TestMySQLDriver::cancelBoundStatement()
{
    auto c = connect();
    const QByteArray id = scalar(*c, QStringLiteral("SELECT CONNECTION_ID()"));
    // `done` tells the watching thread to give up, and `stopped` carries back what cancel()
    // returned. Both are shared between two threads, hence atomic.
    std::atomic<bool> stopped{false}, done{false};
    std::thread stopper([&] {
        // A session of its own, since the one under test is busy with the SLEEP.
        auto watch = connect();
        // Waits until the server runs the statement.
        const QString running =
            QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 "
                           "AND INFO LIKE 'SELECT SLEEP%'")
                .arg(QString::fromLatin1(id));
        // Asks again until the SLEEP is seen. The test for `done` lets the loop end when the
        // statement failed before it could be seen.
        while (!done && scalar(*watch, running) != "1")
            QThread::yieldCurrentThread();
        if (!done)
            stopped = c->cancel();
    });
    // The server ends an interrupted SLEEP early, with an error or the answer 1 (a full sleep
    // answers 0).
    QByteArray slept;
    const auto e = errorOf([&] {
        const ExecResult r =
            c->executeParams(QStringLiteral("SELECT SLEEP(?)"), {bound(ftInteger, "600")});
        // Copies the cell so that it outlives r, which ends with the lambda.
        slept = r.rows ? QByteArray(r.rows->value(0, 0)) : QByteArray();
    });
    // Must come before the join: without it the watcher could go on looking for a statement that
    // has already ended, and the join would not return.
    done = true;
    stopper.join();
    // Without this check a SLEEP that ended for another reason could pass for a cancelled one.
    QVERIFY(stopped);
    if (e)
        QVERIFY(!e->ConnectionLost);
    else
        QCOMPARE(slept, QByteArray("1"));
    // The cancel must have hit the SLEEP alone and not linger to stop the next statement on the
    // session.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 5")), QByteArray("5"));
}

// Makes a main() that runs the slots without creating a QCoreApplication.
QTEST_APPLESS_MAIN(TestMySQLDriver)
#include "tst_mysqldriver.moc"
