/*
 * Runs the PostgreSQL driver against a live server and checks sessions, cell text and column
 * descriptions, cursors and bulk reads, transactions, cancelling, session settings and bound
 * parameters. initTestCase opens m_conn and creates one uniquely named schema; tests place their
 * tables in it through table(), and cleanupTestCase drops it with whatever is left inside. Many
 * tests open a session of their own with connect() and use m_conn as the second session, which
 * prepares data, sees only what was committed, or ends the other one's backend. Because m_conn is
 * shared, a test must leave it outside a transaction and with its settings unchanged. A slot with
 * a partner ending in _data runs once per row of that table, with the row's columns read by
 * QFETCH.
 */
#include "core/sqltext.h"
#include "platform/access/dbquery.h"
#include "platform/access/driver.h"
#include "platform/access/postgresql/postgresqlresult.h"
#include "support/openfailure.h"
#include "support/pgstatementlog.h"
#include "support/testsupport.h"

#include <QThread>
#include <QtEndian>
#include <QtTest>
#include <bit>
#include <charconv>
#include <limits>

using namespace Access;

// QTest::addColumn and QFETCH carry values in a QVariant, so the field type has to be a known
// metatype before roundTrip and boundValues can have it as a column.
Q_DECLARE_METATYPE(TFieldType)

class TestPostgreSQLDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot before the tests and cleanupTestCase after them. The slots between
    // run in the order they are declared, and one ending in _data is not a test but fills the
    // table for its namesake.
    void initTestCase();
    void cleanupTestCase();

    void connectAndDisconnect();
    void connectFailures_data();
    void connectFailures();
    void optionsWithQuotes();
    void missingLibrary();
    void roundTrip_data();
    void roundTrip();
    void largeValues();
    void columnSources();
    void serverErrors_data();
    void serverErrors();
    void rowsAffected();
    void markersRunAsWritten();
    void statementForms();
    void manyRows();
    void cursorQuery_data();
    void cursorQuery();
    void cursorBatches();
    void cursorFailures();
    void holdCursorReadsAhead();
    void heldCursorFirstRows_data();
    void heldCursorFirstRows();
    void heldCursorEnds_data();
    void heldCursorEnds();
    void heldCursorLaterFailure_data();
    void heldCursorLaterFailure();
    void heldCursorStopDuringCommit();
    void bulkReaderGivesCursorCells();
    void bulkReaderRendersValues_data();
    void bulkReaderRendersValues();
    void bulkReaderApplies_data();
    void bulkReaderApplies();
    void bulkReaderStopsAndFails_data();
    void bulkReaderStopsAndFails();
    void wholeReadPlansForAllRows();
    void lostConnection();
    void escapingHelpers_data();
    void escapingHelpers();
    void quotedIdentifierAndPrimaryKey();
    void transactions();
    void failedTransactionIsNotCommitted();
    void isolationLevel();
    void oidAsBlob();
    void clientEncoding();
    void moneyText_data();
    void moneyText();
    void twoThreads();
    void userStylesKeepCanonicalCells_data();
    void userStylesKeepCanonicalCells();
    void userStatementsNoteTheirStyles_data();
    void userStatementsNoteTheirStyles();
    void floatsExactWhateverUserSet_data();
    void floatsExactWhateverUserSet();
    void sessionSettingsStayTheUsers_data();
    void sessionSettingsStayTheUsers();
    void programReadsPutBackUsersSettings_data();
    void programReadsPutBackUsersSettings();
    void floatDigitsAskedOnlyForFloats_data();
    void floatDigitsAskedOnlyForFloats();
    void floatColumnAppearingIsNoticed_data();
    void floatColumnAppearingIsNoticed();
    void dataPagePostsSendNoSettings_data();
    void dataPagePostsSendNoSettings();
    void boundValues_data();
    void boundValues();
    void boundStatementForms();
    void boundErrors_data();
    void boundErrors();
    void boundInUserTransaction_data();
    void boundInUserTransaction();
    void boundStatementCancel_data();
    void boundStatementCancel();
    void boundLostConnection_data();
    void boundLostConnection();
    void boundClientEncoding();

private:
    // Returns a fresh copy per call, so a test can change the host, auto-commit or properties
    // without affecting the next one.
    ConnectionParams params() const;
    std::unique_ptr<DriverConnection> connect(const ConnectionParams &p) const;
    // The plain form for tests that need a session with the live settings and nothing special.
    std::unique_ptr<DriverConnection> connect() const { return connect(params()); }
    QByteArray scalar(DriverConnection &c, const QString &sql) const;
    // Joins schema and name without quoting. PostgreSQL folds unquoted names to lower case, so a
    // name that is later compared with a column's tableName must already be in lower case and need
    // no quotes.
    QString table(const QString &name) const { return m_schema + u'.' + name; }

    // Filled once by initTestCase; params() reads it for each connection it describes.
    TestSupport::LiveSetting m_live;
    // Set before the first statement runs, since table() and the cleanup both build SQL from it.
    QString m_schema;
    // The session shared by the tests. A test that changes session settings, gets its backend
    // ended or keeps a transaction open does so on a connection of its own, because later tests
    // continue on this one.
    std::unique_ptr<DriverConnection> m_conn;
};

// Only the protocol and the login details are filled in. Auto-commit, isolation, client encoding
// and the library path keep their defaults, and the tests that depend on one of these set it on
// the copy they receive.
ConnectionParams TestPostgreSQLDriver::params() const
{
    ConnectionParams p;
    p.protocol = QStringLiteral("postgresql");
    p.host = m_live.host;
    p.port = m_live.port;
    p.user = m_live.user;
    p.password = m_live.password;
    p.database = m_live.database;
    return p;
}

// The protocol picks the driver, and open() throws EDatabaseError when the server or the
// parameters are refused. The unique_ptr frees the half-made connection in that case, so callers
// get either an open session or the exception.
std::unique_ptr<DriverConnection> TestPostgreSQLDriver::connect(const ConnectionParams &p) const
{
    auto c = CreateDriverConnection(p.protocol);
    c->open(p);
    return c;
}

// Reads the first cell of a statement's first row. A missing row and a NULL come back as marker
// texts, so a comparison fails with a readable value instead of touching a cell that is not there.
// A statement error is not caught here and reaches the test as EDatabaseError. The copy is made
// from pointer and length, which keeps zero bytes inside the value.
QByteArray TestPostgreSQLDriver::scalar(DriverConnection &c, const QString &sql) const
{
    const ExecResult r = c.execute(sql);
    if (!r.rows || r.rows->rowCount() < 1 || r.rows->columnCount() < 1)
        return "<no row>";
    if (r.rows->isNull(0, 0))
        return "<null>";
    const QByteArray v = r.rows->value(0, 0);
    return QByteArray(v.constData(), v.size()); // the value lives only as long as the result
}

// The order matters: the live settings must be stored before connect() reads them, and the schema
// name must be chosen before it is created. The time zone set at the end applies to m_conn alone;
// tests that print timestamptz values on their own session set it again there.
void TestPostgreSQLDriver::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::PostgreSQL);
    m_live = live;
    m_schema = TestSupport::uniqueName(QStringLiteral("pgdrv"));
    m_conn = connect();
    m_conn->execute(QStringLiteral("CREATE SCHEMA ") + m_schema);
    m_conn->execute(QStringLiteral("SET TIME ZONE 'UTC'"));
}

// The guard covers a run in which m_conn was not opened or has been closed. CASCADE is needed
// because several tests leave their tables in the schema and rely on this one statement to remove
// them.
void TestPostgreSQLDriver::cleanupTestCase()
{
    if (m_conn && m_conn->isOpen())
        m_conn->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
    m_conn.reset();
}

// Follows one connection object through open, use, close, refused calls, a second close and a new
// open, to show that closing ends the session but not the object.
void TestPostgreSQLDriver::connectAndDisconnect()
{
    auto c = connect();
    QVERIFY(c->isOpen());
    const QString text = c->serverVersionText();
    // Only the first word of the version text is split, so a packager's suffix after a space does
    // not reach the number parsing.
    const QStringList parts = text.section(u' ', 0, 0).split(u'.');
    QVERIFY2(parts.size() >= 2, qPrintable(text));
    // Since version 10 the number is major times 1000000 plus minor, so 16.3 gives 16000003.
    // Before that there were three parts, so 9.6.24 gives 9006024; value(2) yields an empty text,
    // and so 0, when the third part is missing.
    const int expected =
        parts[0].toInt() >= 10
            ? parts[0].toInt() * 1000000 + parts[1].toInt()
            : parts[0].toInt() * 1000000 + parts[1].toInt() * 1000 + parts.value(2).toInt();
    QCOMPARE(c->serverVersion(), expected);

    // A result stays readable after its connection closed, with or without asking for names.
    ExecResult r = c->execute(QStringLiteral("SELECT relname FROM pg_catalog.pg_class "
                                             "WHERE relname = 'pg_class'"));
    // Closed before anything is read from the result, so the checks below show that cells and
    // labels were already on the client.
    c->close();
    QVERIFY(!c->isOpen());
    QCOMPARE(r.rows->rowCount(), 1);
    QCOMPARE(r.rows->value(0, 0), QByteArray("pg_class"));
    QCOMPARE(r.rows->column(0).name, QStringLiteral("relname"));
    // The name of a column's base table is looked up through the session, which is gone by now.
    // The description then stays empty instead of raising an error.
    QVERIFY(r.rows->column(0).tableName.isEmpty());

    // Every call in this list needs a session and must throw once it is closed. commit() is the
    // one to note: on an open session with no transaction it quietly does nothing, as
    // transactions() checks, but here it has to fail.
    for (const auto &call : std::vector<std::function<void()>>{
             [&] { c->execute(QStringLiteral("SELECT 1")); }, [&] { c->commit(); },
             [&] { c->rollback(); }, [&] { c->startTransaction(); }, [&] { c->serverVersion(); },
             [&] { c->primaryKeyColumns(QString(), QStringLiteral("t")); }}) {
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, call());
    }
    c->close(); // twice is harmless

    // The same object opens a second session, so close() must not leave it in a state that blocks
    // open().
    c->open(params());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 41 + 1")), QByteArray("42"));
}

// An empty database or password means that the live value is kept, so a row changes only what it
// is about. The last column is a part of the message that must appear in the error.
void TestPostgreSQLDriver::connectFailures_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<QString>("sslrootcert");
    QTest::addColumn<QString>("expected");
    // This row needs a server that asks for a password; one that trusts the client would let the
    // connection in and leave no error to check.
    QTest::newRow("wrong password") << QString() << "wrong-password" << QString() << QString()
                                    << "password authentication failed";
    // A connection-string look-alike stays one database name.
    QTest::newRow("database name is not parsed")
        << "nodb' host=192.0.2.1 port=1" << QString() << QString() << QString()
        << "database \"nodb' host=192.0.2.1 port=1\" does not exist";
    // Expects a live server that does not offer SSL, so that requiring it has to fail.
    QTest::newRow("ssl required but absent")
        << QString() << QString() << "require" << QString() << "SSL";
    // The file name holds a space and a quote, characters that would split a connection string if
    // the path were pasted in unescaped.
    QTest::newRow("ssl file that does not exist") << QString() << QString() << "verify-ca"
                                                  << "/no such/dir's/root.crt"
                                                  << "SSL";
    QTest::newRow("unknown ssl mode")
        << QString() << QString() << "bogus" << QString() << "sslmode";
}

// Applies the row to a copy of the live parameters, opens, and checks both the message and that
// the connection reports itself closed after the failure.
void TestPostgreSQLDriver::connectFailures()
{
    QFETCH(QString, database);
    QFETCH(QString, password);
    QFETCH(QString, sslmode);
    QFETCH(QString, sslrootcert);
    QFETCH(QString, expected);
    ConnectionParams p = params();
    if (!database.isEmpty())
        p.database = database;
    if (!password.isEmpty())
        p.password = password;
    // The SSL options are set even when the row leaves them empty. The wrong-password row
    // therefore also shows that an empty sslmode is not handed on as a bad mode, since its error
    // must still be about the password.
    p.properties.insert(QStringLiteral("sslmode"), sslmode);
    p.properties.insert(QStringLiteral("sslrootcert"), sslrootcert);
    p.properties.insert(QStringLiteral("sslcrl"), QString()); // empty options are left out
    auto c = CreateDriverConnection(QStringLiteral("postgresql"));
    const EDatabaseError e = OpenError(*c, p);
    QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    QVERIFY(!c->isOpen());
}

// The options must reach the client library as plain values, whatever quotes, blanks or
// backslashes they hold. Opening the session and asking for its database is the whole proof.
void TestPostgreSQLDriver::optionsWithQuotes()
{
    // Values that would end a quoted connection-string value stay file names.
    ConnectionParams p = params();
    // With SSL off the certificate files are not needed, so names of files that do not exist can
    // be passed without making the connection fail.
    p.properties.insert(QStringLiteral("sslmode"), QStringLiteral("disable"));
    // Pasted unescaped between quotes, this value would end early and add a second dbname.
    // current_database() would then answer postgres instead of the configured database, which is
    // what the comparison below looks for.
    p.properties.insert(QStringLiteral("sslrootcert"), QStringLiteral("x' dbname='postgres"));
    // Covers the other characters with a meaning in a quoted value: a blank, a backslash before a
    // quote, and a backslash at the very end that could swallow the closing quote.
    p.properties.insert(QStringLiteral("sslcrl"), QStringLiteral("/a b/c\\'d \\"));
    p.properties.insert(QStringLiteral("connect_timeout"), QStringLiteral("5"));
    auto c = connect(p);
    QCOMPARE(QString::fromUtf8(scalar(*c, QStringLiteral("SELECT current_database()"))),
             m_live.database);
}

// m_conn is already running on a working client library when this test starts. The path given here
// belongs to this connection's parameters, so the open has to try it and report the missing file.
void TestPostgreSQLDriver::missingLibrary()
{
    ConnectionParams p = params();
    p.libraryLocation = QStringLiteral("/nonexistent/quornell/libpq-missing.so.5");
    auto c = CreateDriverConnection(p.protocol);
    VerifyMissingLibrary(*c, p, p.libraryLocation);
}

// One row per type or edge value. The literal is pasted into the INSERT as SQL, so strings carry
// their own quotes, and the expected bytes are the driver's cell text, which differs from the
// server's in places: booleans are 1 and 0, nan and inf are lower case, and money has no currency
// sign.
void TestPostgreSQLDriver::roundTrip_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QByteArray>("expected"); // "<null>" for NULL
    QTest::addColumn<TFieldType>("fieldType");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("setup"); // a session setting the row needs
    const QString none;
    // Size defaults to 0, which is what the driver reports for types without a declared length,
    // and an empty setup leaves the session at UTC with no further change.
    auto row = [&](const char *name, const char *type, const QString &literal,
                   const QByteArray &expected, TFieldType ft, int size = 0,
                   const QString &setup = QString()) {
        QTest::newRow(name) << QString::fromLatin1(type) << literal << expected << ft << size
                            << setup;
    };
    row("bool true", "boolean", "true", "1", ftBoolean);
    row("bool false", "boolean", "false", "0", ftBoolean);
    row("bool null", "boolean", "NULL", "<null>", ftBoolean);
    row("int2", "smallint", "-32768", "-32768", ftSmallint);
    row("int4", "integer", "2147483647", "2147483647", ftInteger);
    row("int8", "bigint", "-9223372036854775808", "-9223372036854775808", ftLargeint);
    // An oid is unsigned and 32 bits wide. 4294967295 is above the largest signed 32-bit integer,
    // 2147483647, so the column has to be a 64-bit field.
    row("oid", "oid", "4294967295", "4294967295", ftLargeint);
    row("float4", "real", "1.5", "1.5", ftFloat);
    // A real holds only about seven digits. The cell must be the shortest text that gives the same
    // single back, not the longer digits that widening it to a double would show.
    row("float4 tenth", "real", "0.1", "0.1", ftFloat);
    row("float8 tenth", "double precision", "0.1", "0.1", ftFloat);
    row("float8 big", "double precision", "1e300", "1e+300", ftFloat);
    row("float8 nan", "double precision", "'NaN'", "nan", ftFloat);
    row("float8 -inf", "double precision", "'-Infinity'", "-inf", ftFloat);
    // The declared scale pads the value, so -12.5 comes back as -12.50. This precision fits ftBCD,
    // while the wider numeric and the one without limits below must be ftFMTBcd.
    row("numeric small", "numeric(12,2)", "-12.5", "-12.50", ftBCD);
    row("numeric wide", "numeric(30,10)", "12345678901234567890.0123456789",
        "12345678901234567890.0123456789", ftFMTBcd);
    row("numeric free", "numeric", "0.000001", "0.000001", ftFMTBcd);
    row("numeric nan", "numeric", "'NaN'", "nan", ftFMTBcd);
    row("money", "money", "-1234567.89", "-1234567.89", ftCurrency);
    row("money cents", "money", "0.05", "0.05", ftCurrency);
    // The server pads char(5) with blanks, and the driver must hand them on: two letters and three
    // blanks, with 5 as the column size.
    row("char", "char(5)", "'ab'", "ab   ", ftFixedChar, 5);
    row("varchar", "varchar(40)", "'hello'", "hello", ftString, 40);
    // A varchar without a length is still a string field, with size 0, whereas text becomes a
    // memo.
    row("varchar free", "varchar", "'x'", "x", ftString, 0);
    row("text empty", "text", "''", "", ftMemo);
    row("text null", "text", "NULL", "<null>", ftMemo);
    row("text non-ascii", "text", QStringLiteral("'Zoë ✓ 日本語 𝄞'"),
        QStringLiteral("Zoë ✓ 日本語 𝄞").toUtf8(), ftMemo);
    row("text line breaks", "text", "E'a\\r\\nb\\tc'", "a\r\nb\tc", ftMemo);
    row("name", "name", "'pg_name'", "pg_name", ftString, 63);
    // The length is given because the first byte is zero; a plain C string would end there and the
    // expected value would be empty.
    row("bytea zero bytes", "bytea", "'\\x00ff0041'", QByteArray("\x00\xff\x00\x41", 4), ftBlob);
    row("bytea empty", "bytea", "''", "", ftBlob);
    row("bytea null", "bytea", "NULL", "<null>", ftBlob);
    // The same kind of bytes in the server's older output form, where a backslash is doubled and
    // unprintable bytes are octal. The driver has to recognise both forms, and the four bytes must
    // be 5c 00 27 ff either way.
    row("bytea escape output", "bytea", "'\\x5c0027ff'", QByteArray("\\\x00'\xff", 4), ftBlob, 0,
        "SET bytea_output = 'escape'");
    row("date", "date", "'2024-02-29'", "2024-02-29", ftDate);
    row("time", "time", "'13:14:15'", "13:14:15", ftTime);
    row("time fraction", "time", "'13:14:15.25'", "13:14:15.25", ftTime);
    row("timetz", "time with time zone", "'13:14:15+05:30'", "13:14:15+05:30", ftTime);
    row("timestamp", "timestamp", "'2024-02-29 13:14:15.123456'", "2024-02-29 13:14:15.123456",
        ftDateTime);
    row("timestamptz utc", "timestamptz", "'2024-02-29 13:14:15+00'", "2024-02-29 13:14:15+00",
        ftDateTime);
    // The stored instant is 13:14:15 UTC. Kolkata is five and a half hours ahead, so the session
    // prints 18:44:15+05:30; the cell follows the session's zone and keeps the offset.
    row("timestamptz zone", "timestamptz", "'2024-02-29 13:14:15+00'", "2024-02-29 18:44:15+05:30",
        ftDateTime, 0, "SET TIME ZONE 'Asia/Kolkata'");
    row("timestamp despite DateStyle", "timestamp", "'2024-02-29 13:14:15'", "2024-02-29 13:14:15",
        ftDateTime);
    row("interval", "interval", "'1 day 2 hours 3 minutes 4 seconds'", "1 day 02:03:04", ftString);
    // Input in capitals comes back in lower case. The field size is 38 although the text has 36
    // characters, so the size must not be taken from the value's length.
    row("uuid", "uuid", "'A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11'",
        "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11", ftGuid, 38);
    row("json", "json", "'{\"a\": [1, 2]}'", "{\"a\": [1, 2]}", ftMemo);
    // Unlike json above, which keeps its text as entered, jsonb is stored parsed: the keys come
    // back sorted and the spacing is the server's own.
    row("jsonb", "jsonb", "'{\"b\":1,  \"a\":\"x\"}'", "{\"a\": \"x\", \"b\": 1}", ftMemo);
    row("xml", "xml", "'<a>x &amp; y</a>'", "<a>x &amp; y</a>", ftMemo);
    row("int array", "integer[]", "'{1,2,3}'", "{1,2,3}", ftMemo);
    row("inet (other type)", "inet", "'192.168.0.1/24'", "192.168.0.1/24", ftMemo);
}

// Stores one literal in a fresh table and reads it back with its column description. The session
// belongs to the row, so a setting such as bytea_output or a time zone cannot reach the next one.
void TestPostgreSQLDriver::roundTrip()
{
    QFETCH(QString, type);
    QFETCH(QString, literal);
    QFETCH(QByteArray, expected);
    QFETCH(TFieldType, fieldType);
    QFETCH(int, size);
    QFETCH(QString, setup);
    auto c = connect();
    // Comes before the row's own setup, so that a row can replace the zone and the others do not
    // depend on the server's configuration.
    c->execute(QStringLiteral("SET TIME ZONE 'UTC'"));
    if (!setup.isEmpty())
        c->execute(setup);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("rt")));
    // One column is declared NOT NULL and the other is not, so both answers of the nullable flag
    // are checked against a real table.
    c->execute(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL, v %2)").arg(name, type));
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (1, %2)").arg(name, literal));
    ExecResult r = c->execute(QStringLiteral("SELECT v, id FROM %1").arg(name));
    QVERIFY(r.rows);
    QCOMPARE(r.rows->rowCount(), 1);
    const ColumnInfo &col = r.rows->column(0);
    QCOMPARE(col.type, fieldType);
    QCOMPARE(col.size, size);
    QCOMPARE(col.name, QStringLiteral("v"));
    QCOMPARE(col.baseColumn, QStringLiteral("v"));
    QVERIFY(col.nullable);
    QVERIFY(!col.nativeType.isEmpty());
    if (expected == "<null>") {
        // A NULL must be reported by isNull() and also give a null byte array. An empty string,
        // tested by other rows, must do neither.
        QVERIFY(r.rows->isNull(0, 0));
        QVERIFY(r.rows->value(0, 0).isNull());
    } else {
        QVERIFY(!r.rows->isNull(0, 0));
        QCOMPARE(r.rows->value(0, 0), expected);
    }
    QVERIFY(!r.rows->column(1).nullable);
    c->execute(QStringLiteral("DROP TABLE %1").arg(name));
}

// Sends a text and a binary value of more than ten million units each inside a single INSERT, then
// reads both back in one row, so limits on statement length and cell size would show.
void TestPostgreSQLDriver::largeValues()
{
    const QString name = table(TestSupport::uniqueName(QStringLiteral("big")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (t text, b bytea)").arg(name));
    QString text;
    text.reserve(10 * 1024 * 1024);
    const QString chunk = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzäöü€ ");
    // The loop counts UTF-16 units. The encoded text is longer, since the umlauts take two bytes
    // and the euro sign three, so the buffers cannot be sized from the character count.
    while (text.size() < 10 * 1024 * 1024)
        text += chunk;
    QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
    // 7919 is odd, so its multiples run through all 256 byte values in turn. Zero bytes, quotes
    // and backslashes therefore occur throughout the binary value and not only at its start.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) & 0xFF);
    const ExecResult ins =
        m_conn->execute(QStringLiteral("INSERT INTO %1 VALUES (%2, %3)")
                            .arg(name, m_conn->stringLiteral(text), m_conn->binaryLiteral(bytes)));
    QCOMPARE(ins.rowsAffected, 1);
    ExecResult r = m_conn->execute(QStringLiteral("SELECT t, b FROM %1").arg(name));
    QCOMPARE(r.rows->value(0, 0), text.toUtf8());
    QCOMPARE(r.rows->value(0, 1), bytes);
}

// Checks where a result column says it comes from: table, schema, real column name, length, and
// the flags for automatic, required and read-only columns.
void TestPostgreSQLDriver::columnSources()
{
    const QString base = TestSupport::uniqueName(QStringLiteral("src"));
    // Each column stands for one case: serial for auto-increment, varchar(8) NOT NULL for size and
    // nullability, plain text for a nullable column, and a generated column that cannot be
    // written.
    m_conn->execute(
        QStringLiteral("CREATE TABLE %1 (id serial PRIMARY KEY, code varchar(8) NOT "
                       "NULL, note text, g integer GENERATED ALWAYS AS (id * 2) STORED)")
            .arg(table(base)));
    const QString sql = QStringLiteral("SELECT id, code AS label, note, g, 1 + 1 AS two FROM %1");
    {
        // Held in a block of its own so that this result is gone before the table is renamed.
        ExecResult r = m_conn->execute(sql.arg(table(base)));
        const ColumnInfo &id = r.rows->column(0);
        QCOMPARE(id.tableName, base);
        QCOMPARE(id.schemaName, m_schema);
        QVERIFY(id.autoIncrement);
        QVERIFY(!id.nullable);
        const ColumnInfo &label = r.rows->column(1);
        QCOMPARE(label.name, QStringLiteral("label"));
        // The label is the alias from the query, but writing a value back needs the table's own
        // column name, so the two are kept apart.
        QCOMPARE(label.baseColumn, QStringLiteral("code"));
        QCOMPARE(label.size, 8);
        QVERIFY(!label.nullable);
        QVERIFY(r.rows->column(2).nullable);
        QVERIFY(r.rows->column(3).readOnly);
        // A computed column has no table behind it, so both source names must be empty.
        const ColumnInfo &two = r.rows->column(4);
        QVERIFY(two.tableName.isEmpty());
        QVERIFY(two.baseColumn.isEmpty());
    }
    // Names come fresh after this connection renamed the table.
    const QString renamed = base + QStringLiteral("_r");
    // The first query made the driver look up these names. If it kept them without noticing the
    // rename, the next description would still show the old table or column.
    m_conn->execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table(base), renamed));
    m_conn->execute(
        QStringLiteral("ALTER TABLE %1 RENAME COLUMN code TO code2").arg(table(renamed)));
    ExecResult r = m_conn->execute(QStringLiteral("SELECT code2 FROM %1").arg(table(renamed)));
    QCOMPARE(r.rows->column(0).tableName, renamed);
    QCOMPARE(r.rows->column(0).baseColumn, QStringLiteral("code2"));
}

// The second column is the SQLSTATE, which does not depend on the language of the messages. %T and
// %K in the texts stand for the table and its key constraint, whose names are only chosen in the
// test.
void TestPostgreSQLDriver::serverErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing table") << "SELECT * FROM no_such_table_x"
                                   << "42P01"
                                   << "relation \"no_such_table_x\" does not exist";
    QTest::newRow("syntax") << "SELEC 1"
                            << "42601"
                            << "syntax error at or near \"SELEC\"";
    QTest::newRow("division") << "SELECT 1 / 0"
                              << "22012"
                              << "division by zero";
    // Both values are the same, so the statement breaks the key by itself. The detail line has to
    // be appended to the message, since it is what names the duplicate.
    QTest::newRow("unique with detail")
        << "INSERT INTO %T VALUES (1), (1)"
        << "23505"
        << "duplicate key value violates unique constraint \"%K\"\nDETAIL: Key (id)=(1) already "
           "exists.";
    // The hint, too, is expected as part of the message text.
    QTest::newRow("hint") << "SELECT pg_catalog.no_such_function(1)"
                          << "42883"
                          << "HINT: No function matches";
}

// Provokes one server error on the shared session and checks its parts. The table is created even
// for rows that do not use it, which keeps the replacements the same for all.
void TestPostgreSQLDriver::serverErrors()
{
    QFETCH(QString, sql);
    QFETCH(QString, state);
    QFETCH(QString, message);
    const QString name = TestSupport::uniqueName(QStringLiteral("err"));
    const QString key = name + QStringLiteral("_pk");
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (id integer CONSTRAINT %2 PRIMARY KEY)")
                        .arg(table(name), key));
    sql.replace(QStringLiteral("%T"), table(name));
    message.replace(QStringLiteral("%K"), key);
    try {
        m_conn->execute(sql);
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.StatusCode, state);
        // The server identifies its errors by SQLSTATE alone, so the numeric code stays 0, and an
        // ordinary statement error must not be taken for a lost connection.
        QCOMPARE(e.ErrorCode, 0);
        QVERIFY(!e.ConnectionLost);
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // The session goes on after the error.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT 'ok'")), QByteArray("ok"));
}

// Follows one table through its counts: five rows go in as 1 to 5, three of them move to 13, 14
// and 15, none has id 99, two are below 3 and are deleted, and three remain.
void TestPostgreSQLDriver::rowsAffected()
{
    const QString name = table(TestSupport::uniqueName(QStringLiteral("ra")));
    // A statement that counts no rows gives -1, which must stay distinct from the 0 of a DELETE
    // that matched nothing.
    QCOMPARE(m_conn->execute(QStringLiteral("CREATE TABLE %1 (id integer)").arg(name)).rowsAffected,
             -1);
    QCOMPARE(
        m_conn->execute(QStringLiteral("INSERT INTO %1 SELECT generate_series(1, 5)").arg(name))
            .rowsAffected,
        5);
    QCOMPARE(m_conn->execute(QStringLiteral("UPDATE %1 SET id = id + 10 WHERE id > 2").arg(name))
                 .rowsAffected,
             3);
    QCOMPARE(m_conn->execute(QStringLiteral("DELETE FROM %1 WHERE id = 99").arg(name)).rowsAffected,
             0);
    // RETURNING gives both a count and rows, so the result must carry the two together.
    ExecResult r =
        m_conn->execute(QStringLiteral("DELETE FROM %1 WHERE id < 3 RETURNING id").arg(name));
    QCOMPARE(r.rowsAffected, 2);
    QCOMPARE(r.rows->rowCount(), 2);
    QCOMPARE(m_conn->execute(QStringLiteral("SELECT * FROM %1").arg(name)).rows->rowCount(), 3);
    // A text holding only a comment is no error and has no rows.
    QVERIFY(!m_conn->execute(QStringLiteral("-- only a comment")).rows);
}

// execute() must send its text unchanged. Question marks, colons and $1 are PostgreSQL operators,
// text or comment here, and treating one of them as a parameter marker would change or break the
// statement.
void TestPostgreSQLDriver::markersRunAsWritten()
{
    const QString name = table(TestSupport::uniqueName(QStringLiteral("mk")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (doc jsonb, t text)").arg(name));
    m_conn->execute(QStringLiteral("INSERT INTO %1 VALUES ('{\"name\": 1}', ':name ? $1') "
                                   "-- :other ?")
                        .arg(name));
    // The same characters stand in four places: the jsonb operator that asks for a key, stored
    // text, a dollar-quoted string and a comment. The first cell is 1 because the key exists.
    ExecResult r = m_conn->execute(
        QStringLiteral("SELECT doc ? 'name', t, $$:x?$$, doc->>'name' FROM %1 /* :c ? */")
            .arg(name));
    QCOMPARE(r.rows->rowCount(), 1);
    QCOMPARE(r.rows->value(0, 0), QByteArray("1"));
    QCOMPARE(r.rows->value(0, 1), QByteArray(":name ? $1"));
    QCOMPARE(r.rows->value(0, 2), QByteArray(":x?"));
    QCOMPARE(r.rows->value(0, 3), QByteArray("1"));
}

// Covers what a text may contain beyond one plain statement, and checks after each refused text
// that the session still answers.
void TestPostgreSQLDriver::statementForms()
{
    const QString name = table(TestSupport::uniqueName(QStringLiteral("sf")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (id integer)").arg(name));

    // Several statements in one text: the last one's outcome, as the server runs them.
    ExecResult r = m_conn->execute(
        QStringLiteral("INSERT INTO %1 VALUES (1), (2); SELECT id * 10 AS x FROM %1 ORDER BY id")
            .arg(name));
    QCOMPARE(r.rows->rowCount(), 2);
    QCOMPARE(r.rows->value(1, 0), QByteArray("20"));
    // The query comes first this time, so its row is dropped and the outcome is the UPDATE's: no
    // rows and a count of two.
    r = m_conn->execute(QStringLiteral("SELECT 1; UPDATE %1 SET id = id + 1").arg(name));
    QVERIFY(!r.rows);
    QCOMPARE(r.rowsAffected, 2);

    // No rows still describes the columns.
    r = m_conn->execute(
        QStringLiteral("SELECT id, 'x'::varchar(3) AS v FROM %1 WHERE false").arg(name));
    QCOMPARE(r.rows->rowCount(), 0);
    QCOMPARE(r.rows->columnCount(), 2);
    QCOMPARE(r.rows->column(1).size, 3);
    // table() put the schema in front of the name; section() takes that off again, since the
    // description holds the bare table name.
    QCOMPARE(r.rows->column(0).tableName, name.section(u'.', 1));
    // Inside a quoted name a doubled quote means one quote, and the blanks at both ends belong to
    // the label and must not be trimmed.
    r = m_conn->execute(QStringLiteral("SELECT 1 AS \" spaced \"\"label\"\" \""));
    QCOMPARE(r.rows->column(0).name, QStringLiteral(" spaced \"label\" "));

    // An error after rows were sent drops them and leaves the session usable.
    try {
        // The division fails at g = 5000, when 4999 good rows may already be on their way. None of
        // them may be handed out as if the statement had worked.
        m_conn->execute(QStringLiteral("SELECT 1 / (5000 - g) FROM generate_series(1, 10000) g"));
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.StatusCode, QStringLiteral("22012"));
    }
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT 'after'")), QByteArray("after"));

    // COPY through the client is refused without leaving the session in COPY state.
    for (const QString &copy :
         {QStringLiteral("COPY %1 TO STDOUT"), QStringLiteral("COPY %1 FROM STDIN")}) {
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_conn->execute(copy.arg(name)));
        // The count is still the two rows from the start, so neither form of COPY changed the
        // table, and the session takes ordinary statements again.
        QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT count(*) FROM %1").arg(name)),
                 QByteArray("2"));
    }
}

// Cells vary in length from nothing to 299 characters, with NULLs and binary values between them,
// so rows start at irregular places in the result's storage.
void TestPostgreSQLDriver::manyRows()
{
    // Rows of every size across many storage blocks, read back in any order.
    ExecResult r = m_conn->execute(QStringLiteral(
        "SELECT g, CASE WHEN g % 7 = 0 THEN NULL ELSE repeat('x', g % 300) END, "
        "decode(repeat('00ff', g % 50), 'hex'), g % 2 = 0 FROM generate_series(1, 200000) g"));
    QCOMPARE(r.rows->rowCount(), 200000);
    // The row index is one less than g. Rows 6 and 77776 hold 7 and 77777, both multiples of seven
    // and so NULL in the second column; the first and the last row test the ends of the storage.
    for (qint64 row : {qint64(199999), qint64(0), qint64(6), qint64(123456), qint64(77776)}) {
        const int g = int(row + 1);
        QCOMPARE(r.rows->value(row, 0), QByteArray::number(g));
        QCOMPARE(r.rows->isNull(row, 1), g % 7 == 0);
        if (g % 7)
            QCOMPARE(r.rows->value(row, 1), QByteArray(g % 300, 'x'));
        QCOMPARE(r.rows->value(row, 2), QByteArray("\x00\xff", 2).repeated(g % 50));
        QCOMPARE(r.rows->value(row, 3), QByteArray(g % 2 ? "0" : "1"));
    }
    // A row past the end, a negative row and a column past the end must give null instead of
    // reading outside the storage.
    QVERIFY(r.rows->value(200000, 0).isNull());
    QVERIFY(r.rows->isNull(-1, 0));
    QVERIFY(r.rows->value(0, 4).isNull());
}

// Lists which texts may run through a server-side cursor: one statement that only reads. The false
// rows are texts that DECLARE CURSOR does not take or that may change data.
void TestPostgreSQLDriver::cursorQuery_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<bool>("cursor");
    QTest::newRow("select") << QByteArray("SELECT 1") << true;
    // PostgreSQL nests block comments, so the first closing mark does not end this one. The blank
    // before the semicolon and the line break after it must not count as a second statement.
    QTest::newRow("comment first, terminator")
        << QByteArray("/* a /* b */ */ -- c\nselect 1 ;\n") << true;
    QTest::newRow("values") << QByteArray("VALUES (1), (2)") << true;
    QTest::newRow("table") << QByteArray("TABLE pg_class") << true;
    QTest::newRow("with") << QByteArray("WITH a AS (SELECT 1) SELECT * FROM a") << true;
    // The words that would rule a cursor out count only as keywords, not inside a string, a quoted
    // name or a dollar-quoted text.
    QTest::newRow("words in quotes")
        << QByteArray("SELECT 'into; insert', \"update\", $$delete$$") << true;
    // In an E string the backslash keeps the next quote inside, so the word into is still text
    // here. A scanner that ended the string there would refuse the query.
    QTest::newRow("escaped quote") << QByteArray("SELECT E'\\' into'") << true;
    QTest::newRow("select into") << QByteArray("SELECT 1 INTO t") << false;
    QTest::newRow("lower-case select into") << QByteArray("select 1 into t") << false;
    // The writing part hides inside WITH and the statement still ends in a SELECT, so looking at
    // the first or last keyword is not enough. Mixed case checks that keywords are matched
    // whatever their case.
    QTest::newRow("with, mixed-case delete")
        << QByteArray("wItH a AS (DeLeTe FROM t RETURNING *) SELECT * FROM a") << false;
    QTest::newRow("insert of a select") << QByteArray("INSERT INTO t SELECT 1") << false;
    QTest::newRow("select after a write") << QByteArray("DELETE FROM t; SELECT 1") << false;
    QTest::newRow("with insert")
        << QByteArray("WITH a AS (INSERT INTO t VALUES (1) RETURNING *) SELECT * FROM a") << false;
    QTest::newRow("two statements") << QByteArray("SELECT 1; SELECT 2") << false;
    QTest::newRow("update") << QByteArray("UPDATE t SET a = 1") << false;
    QTest::newRow("show") << QByteArray("SHOW search_path") << false;
    QTest::newRow("empty") << QByteArray(" -- nothing") << false;
}

// Calls the scanner directly; nothing is sent to the server, so the tables named in the texts need
// not exist.
void TestPostgreSQLDriver::cursorQuery()
{
    QFETCH(QByteArray, sql);
    QFETCH(bool, cursor);
    QCOMPARE(PostgreSQL::CursorQuery(sql), cursor);
}

// Reads 2500 rows in batches of 1000, once with a cursor that keeps its transaction and once with
// one that leaves the session free, and then looks at the two special cases of an open user
// transaction and a statement that is no query.
void TestPostgreSQLDriver::cursorBatches()
{
    const QString query =
        QStringLiteral("SELECT g, repeat('y', g % 5) FROM generate_series(1, 2500) g");
    for (const bool hold : {false, true}) {
        auto c = connect();
        std::unique_ptr<DriverCursor> cursor = c->openCursor(query, hold);
        // Without hold the cursor's own transaction is open until the last row; with hold the
        // session is free between batches.
        QCOMPARE(c->transactionActive(), !hold);
        qint64 next = 1;
        QList<qint64> sizes;
        while (cursor->isOpen()) {
            // The third batch is short, which tells the cursor that it has reached the end, so it
            // closes itself there. The sizes are therefore 1000, 1000 and 500, with no empty
            // fourth batch.
            std::unique_ptr<DriverResult> batch = cursor->fetch(1000);
            QVERIFY(batch);
            QCOMPARE(batch->columnCount(), 2);
            sizes << batch->rowCount();
            for (qint64 row = 0; row < batch->rowCount(); ++row, ++next)
                QCOMPARE(batch->value(row, 0), QByteArray::number(next));
            // Only a held cursor allows this statement between batches, and only while there is
            // more to read does it test anything.
            if (hold && cursor->isOpen())
                QCOMPARE(scalar(*c, QStringLiteral("SELECT 7")), QByteArray("7"));
        }
        QCOMPARE(sizes, (QList<qint64>{1000, 1000, 500}));
        // After the end a fetch gives no result object at all, not an empty one.
        QVERIFY(!cursor->fetch(1000));
        QVERIFY(!c->transactionActive());
    }
    // In the user's transaction the cursor leaves it open.
    ConnectionParams p = params();
    p.autoCommit = false;
    auto c = connect(p);
    std::unique_ptr<DriverCursor> cursor = c->openCursor(query, false);
    // Asking for more rows than there are reaches the end in one fetch. The cursor closes, but the
    // transaction was opened for the user and remains theirs to end.
    QCOMPARE(cursor->fetch(5000)->rowCount(), 2500);
    QVERIFY(!cursor->isOpen());
    QVERIFY(c->transactionActive());
    c->rollback();
    // Other statements come whole, as one batch.
    cursor = c->openCursor(QStringLiteral("SHOW DateStyle"), false);
    // A count of 0 asks for as many rows as the driver likes to give at once; for a statement
    // without a server-side cursor that is the whole result.
    QCOMPARE(cursor->fetch(0)->value(0, 0), QByteArray("ISO, MDY"));
    QVERIFY(!cursor->fetch(0));
}

// The query returns the planner setting in force while it runs, so the cell itself reveals which
// way the driver chose to read it. A fraction of 1 means a plan for all rows; 0.1 is the server's
// default.
void TestPostgreSQLDriver::wholeReadPlansForAllRows()
{
    // A read of every row, whole or in batches that keep the session, is planned to finish
    // first (a catalogue listing otherwise walks an index row by row): outside a transaction
    // a whole read comes through COPY, planned as a plain query, else through a cursor told
    // so. A cursor that frees the session between batches keeps the server's setting, and
    // none leaves it changed.
    auto c = connect();
    const QString setting = QStringLiteral("SELECT current_setting('cursor_tuple_fraction')");
    // Through COPY the query is planned as an ordinary one and the driver has no reason to change
    // the setting, so the default shows.
    QCOMPARE(scalar(*c, setting), QByteArray("0.1"));
    ConnectionParams latin = params();
    latin.clientCodepage = QStringLiteral("LATIN1"); // COPY does not apply
    // In this encoding the same read goes through a cursor, for which the driver raises the
    // setting to 1. The temporary connection lives until the end of the statement, long enough for
    // scalar().
    QCOMPARE(scalar(*connect(latin), setting), QByteArray("1"));
    std::unique_ptr<DriverCursor> cursor = c->openCursor(setting, false);
    QCOMPARE(cursor->fetch(10)->value(0, 0), QByteArray("1"));
    cursor.reset();
    cursor = c->openCursor(setting, true);
    QCOMPARE(cursor->fetch(10)->value(0, 0), QByteArray("0.1"));
    cursor.reset();
    // SHOW is no cursor query, so this reads what is left in the session after the cursors are
    // gone.
    QCOMPARE(c->execute(QStringLiteral("SHOW cursor_tuple_fraction")).rows->value(0, 0),
             QByteArray("0.1"));
}

// The divisor becomes zero at g = 3000, well after the first batch of 1000, so the failure meets a
// cursor that has already given out rows.
void TestPostgreSQLDriver::cursorFailures()
{
    // A query failing after some batches, in auto-commit and in the user's transaction: the
    // error comes through, and the session is usable (and not in a transaction of its own).
    const QString failing = QStringLiteral("SELECT 1 / (3000 - g) FROM generate_series(1, 5000) g");
    for (const bool autoCommit : {true, false}) {
        ConnectionParams p = params();
        p.autoCommit = autoCommit;
        auto c = connect(p);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->execute(failing));
        // With auto-commit off the failed transaction belongs to the user. The server refuses
        // further statements in it, so it has to be rolled back before the session can be used.
        if (!autoCommit)
            c->rollback();
        QVERIFY(!c->transactionActive());
        QCOMPARE(scalar(*c, QStringLiteral("SELECT 2")), QByteArray("2"));
        std::unique_ptr<DriverCursor> cursor = c->openCursor(failing, false);
        QCOMPARE(cursor->fetch(1000)->rowCount(), 1000);
        // The count reaches past the failing row, so this one fetch must raise the error and close
        // the cursor.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, cursor->fetch(5000));
        QVERIFY(!cursor->isOpen());
        // The cursor is destroyed before the rollback, while its transaction is still there, so
        // that cleaning up after a failed cursor is tested as well.
        cursor.reset();
        if (!autoCommit)
            c->rollback();
        QVERIFY(!c->transactionActive());
        QCOMPARE(scalar(*c, QStringLiteral("SELECT 3")), QByteArray("3"));
    }
    // A syntax error in a query the cursor runs.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_conn->execute(QStringLiteral("SELECT FROM WHERE")));
    QVERIFY(!m_conn->transactionActive());
}

// Mixes other work into a read of 300000 rows. The counter next spans all batches, so a lost,
// repeated or misplaced row makes the following comparison fail.
void TestPostgreSQLDriver::holdCursorReadsAhead()
{
    // A read of everything sends each FETCH before the batch before it is used. Whatever runs
    // on the session meanwhile (statements, a transaction, another cursor) finds it idle, and
    // no row is lost or repeated.
    auto c = connect();
    std::unique_ptr<DriverCursor> cursor = c->openCursor(
        QStringLiteral("SELECT g, repeat('z', g % 50) FROM generate_series(1, 300000) g"), true);
    qint64 next = 1;
    // Returns the batch's row count, 0 when there is no batch and -1 at the first row out of
    // order. The callers can then check one number, since a check macro that returns cannot be
    // used inside this lambda.
    auto take = [&](int count) {
        std::unique_ptr<DriverResult> batch = cursor->fetch(count);
        if (!batch)
            return qint64(0);
        for (qint64 row = 0; row < batch->rowCount(); ++row, ++next)
            if (batch->value(row, 0) != QByteArray::number(next))
                return qint64(-1);
        return batch->rowCount();
    };
    // The first batch has a fixed count; from then on 0 asks for as many as fit, the form in which
    // the next FETCH is sent ahead.
    QCOMPARE(take(100), 100);
    int step = 0;
    while (cursor->isOpen()) {
        QVERIFY(take(0) >= 0);
        // Four situations take turns between batches: a plain statement, a transaction of the
        // user's, a second cursor, and nothing at all, so that two fetches also follow each other
        // directly.
        switch (step++ % 4) {
        case 0:
            QVERIFY(!c->transactionActive());
            QCOMPARE(scalar(*c, QStringLiteral("SELECT 7")), QByteArray("7"));
            break;
        case 1: {
            c->startTransaction();
            QCOMPARE(scalar(*c, QStringLiteral("SELECT 8")), QByteArray("8"));
            c->rollback();
            break;
        }
        case 2: {
            std::unique_ptr<DriverCursor> other =
                c->openCursor(QStringLiteral("SELECT g FROM generate_series(1, 5000) g"), false);
            qint64 rows = 0;
            // The other cursor is read to its end, so its transaction is over before the held
            // cursor continues.
            while (other->isOpen())
                if (std::unique_ptr<DriverResult> batch = other->fetch(0))
                    rows += batch->rowCount();
            QCOMPARE(rows, 5000);
            break;
        }
        default:
            break;
        }
    }
    QCOMPARE(next, 300001);
    // More than four steps mean that each of the four cases ran at least once; with larger batches
    // the loop could end earlier and test less.
    QVERIFY(step > 4);
    // Given up with a FETCH sent ahead: the session goes on.
    cursor = c->openCursor(QStringLiteral("SELECT g FROM generate_series(1, 300000) g"), true);
    // Two fetches are needed: the first has a fixed count, and the second is of the kind that
    // leaves another FETCH on its way when the cursor is dropped.
    QCOMPARE(cursor->fetch(100)->rowCount(), 100);
    QVERIFY(cursor->fetch(0)->rowCount() > 0);
    cursor.reset();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 9")), QByteArray("9"));
    QVERIFY(!c->transactionActive());
}

// Each row names what happens on the session right after the first batch, while the server has yet
// to compute the remaining rows.
void TestPostgreSQLDriver::heldCursorFirstRows_data()
{
    QTest::addColumn<QString>("next");
    for (const char *next : {"next fetch", "settle", "statement", "insert", "user transaction",
                             "transaction state", "another cursor"})
        QTest::newRow(next) << QString::fromLatin1(next);
}

// Watches from m_conn how far the query has got. A sequence suits this because its draws are not
// part of a transaction, so last_value shows another session's progress before any commit.
void TestPostgreSQLDriver::heldCursorFirstRows()
{
    // The first batch of a cursor that keeps its rows comes before the server computes the
    // rest: every row draws from a sequence that another session watches. Whatever uses the
    // session next runs outside the cursor's transaction, and every row still comes once, in
    // order, from what the server kept. The base table of a column is looked up meanwhile.
    QFETCH(QString, next);
    const int total = 20000;
    const QString sequence = table(TestSupport::uniqueName(QStringLiteral("drawn")));
    const QString marksName = TestSupport::uniqueName(QStringLiteral("marks"));
    const QString marks = table(marksName);
    m_conn->execute(QStringLiteral("CREATE SEQUENCE %1").arg(sequence));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (v int)").arg(marks));
    const QString drawn = QStringLiteral("SELECT last_value FROM %1").arg(sequence);
    const QString marked = QStringLiteral("SELECT count(*) FROM %1").arg(marks);
    auto c = connect();
    // The join adds a column that comes from a real table, so its description needs a catalogue
    // lookup. With the table empty that column is NULL throughout and no row is lost, because it
    // is a LEFT JOIN.
    std::unique_ptr<DriverCursor> cursor =
        c->openCursor(QStringLiteral("SELECT g, nextval('%1'), m.v FROM generate_series(1, %2) g "
                                     "LEFT JOIN %3 m ON m.v = g")
                          .arg(sequence)
                          .arg(total)
                          .arg(marks),
                      true);
    std::unique_ptr<DriverResult> first = cursor->fetch(1000);
    QCOMPARE(first->rowCount(), 1000);
    QCOMPARE(first->value(999, 0), QByteArray("1000"));
    QCOMPARE(first->value(999, 1), QByteArray("1000"));
    // Asked while the cursor's own transaction is still open, so the lookup must neither end that
    // transaction nor disturb the rows to come.
    QCOMPARE(first->column(2).tableName, marksName);
    // Fewer than half of the 20000 values may have been drawn, which shows that the first batch
    // did not wait for the whole query. The exact figure is left open, since the server may run
    // ahead a little.
    QVERIFY2(scalar(*m_conn, drawn).toInt() < total / 2, scalar(*m_conn, drawn).constData());

    std::unique_ptr<DriverCursor> other;
    if (next == QLatin1String("settle")) {
        c->settleDeferred();
        c->settleDeferred(); // nothing left to do
    } else if (next == QLatin1String("statement")) {
        QCOMPARE(scalar(*c, QStringLiteral("SELECT 7")), QByteArray("7"));
    } else if (next == QLatin1String("insert")) {
        c->execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(marks));
        // The second session sees the row at once, so the INSERT was committed by itself and not
        // held inside the cursor's transaction.
        QCOMPARE(scalar(*m_conn, marked), QByteArray("1"));
    } else if (next == QLatin1String("user transaction")) {
        c->startTransaction();
        c->execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(marks));
        QVERIFY(c->transactionActive());
        // Here the row must stay invisible, because the user's own transaction is open, and the
        // rollback below has to remove it without harming the cursor.
        QCOMPARE(scalar(*m_conn, marked), QByteArray("0"));
        c->rollback();
        QCOMPARE(scalar(*c, marked), QByteArray("0"));
    } else if (next == QLatin1String("transaction state")) {
        QVERIFY(!c->transactionActive());
    } else if (next == QLatin1String("another cursor")) {
        // The second held cursor also stops after its first batch, so each of the two has rows
        // still to come when the first one continues.
        other = c->openCursor(QStringLiteral("SELECT g FROM generate_series(1, 3000) g"), true);
        QCOMPARE(other->fetch(1000)->value(0, 0), QByteArray("1"));
    }
    // Whatever used the session had to finish the cursor's transaction first, and doing that makes
    // the server compute and store the remaining rows. Only a direct next fetch has not caused
    // this yet.
    if (next != QLatin1String("next fetch"))
        QCOMPARE(scalar(*m_conn, drawn), QByteArray::number(total));

    // The first 1000 rows were read above. The sequence value must equal g in the rest as well,
    // which would fail if the query were run a second time for the later rows.
    qint64 expected = 1001;
    while (cursor->isOpen()) {
        std::unique_ptr<DriverResult> batch = cursor->fetch(1000);
        QVERIFY(batch);
        for (qint64 row = 0; row < batch->rowCount(); ++row, ++expected) {
            QCOMPARE(batch->value(row, 0), QByteArray::number(expected));
            QCOMPARE(batch->value(row, 1), QByteArray::number(expected));
        }
    }
    QCOMPARE(expected, total + 1);
    QCOMPARE(scalar(*m_conn, drawn), QByteArray::number(total)); // computed once
    if (other) {
        // Starts at the 1000 rows taken from the second cursor when it was opened.
        qint64 rows = 1000;
        while (other->isOpen())
            if (std::unique_ptr<DriverResult> batch = other->fetch(0))
                rows += batch->rowCount();
        QCOMPARE(rows, 3000);
    }
    QVERIFY(!c->transactionActive());
}

// The mark is the last g the server computed in work that was kept. Stopping after one batch of
// 3000 leaves 1000, settling computes the rest and leaves 3000, and in the user's transaction
// settling adds nothing, so it stays 1000.
void TestPostgreSQLDriver::heldCursorEnds_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("userTransaction");
    QTest::addColumn<bool>("settle");
    QTest::addColumn<QByteArray>("mark");
    // The query sets a session setting per row: what it holds afterwards tells which rows the
    // server computed and whether their transaction was kept.
    QTest::newRow("last row in the first batch") << 10 << false << false << QByteArray("10");
    QTest::newRow("closed after the first batch") << 3000 << false << false << QByteArray("1000");
    QTest::newRow("closed after settling") << 3000 << false << true << QByteArray("3000");
    QTest::newRow("user's transaction") << 3000 << true << true << QByteArray("1000");
}

// Runs a query with a side effect, ends the cursor at different moments, and reads the side effect
// back.
void TestPostgreSQLDriver::heldCursorEnds()
{
    // A cursor ending in its own transaction closes there and commits, never rolls back: in
    // auto-commit what its query did stays done. The user's transaction is left open.
    QFETCH(int, rows);
    QFETCH(bool, userTransaction);
    QFETCH(bool, settle);
    QFETCH(QByteArray, mark);
    auto c = connect();
    const QString setting = QStringLiteral("SELECT current_setting('quornell.mark')");
    // The setting must exist before current_setting() can read it, and the word none tells an
    // undone change from a kept one.
    c->execute(QStringLiteral("SET quornell.mark = 'none'"));
    if (userTransaction)
        c->startTransaction();
    // The last argument of set_config is false, so the value outlives the transaction when it
    // commits. A rollback still undoes it, which is how the test tells the two endings apart.
    std::unique_ptr<DriverCursor> cursor = c->openCursor(
        QStringLiteral(
            "SELECT g, set_config('quornell.mark', g::text, false) FROM generate_series(1, %1) g")
            .arg(rows),
        true);
    // With 10 rows the first batch already reaches the end and the cursor closes by itself; with
    // 3000 it is still open after 1000.
    QCOMPARE(cursor->fetch(1000)->rowCount(), qMin(rows, 1000));
    QCOMPARE(cursor->isOpen(), rows > 1000);
    if (settle)
        c->settleDeferred();
    // Destroying the cursor is the step under test in most rows: it has to end the driver's own
    // transaction but leave one that the user started.
    cursor.reset();
    QCOMPARE(c->transactionActive(), userTransaction);
    QCOMPARE(scalar(*c, setting), mark);
    if (userTransaction) {
        // The user's rollback takes the query's effect with it, so nothing of it had been
        // committed by the cursor.
        c->rollback();
        QCOMPARE(scalar(*c, setting), QByteArray("none"));
    }
}

// The first row fails at g = 500, inside the first batch. The others fail at 3000, after 1000 good
// rows, and differ in what the session is asked to do next.
void TestPostgreSQLDriver::heldCursorLaterFailure_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QString>("next");
    QTest::newRow("in the first batch") << 500 << QString();
    for (const char *next : {"settle", "statement", "next fetch"})
        QTest::newRow(next) << 3000 << QString::fromLatin1(next);
}

// Tells apart who receives the error of rows computed later. A statement that has nothing to do
// with the cursor must run normally, while the cursor keeps the error for its own next fetch.
void TestPostgreSQLDriver::heldCursorLaterFailure()
{
    // The query fails after the rows handed out first: the error comes from the explicit
    // settle and from the cursor's next fetch, never from another statement, and the session
    // goes on outside any transaction.
    QFETCH(int, failAt);
    QFETCH(QString, next);
    auto c = connect();
    std::unique_ptr<DriverCursor> cursor = c->openCursor(
        QStringLiteral("SELECT 1 / (%1 - g) FROM generate_series(1, 5000) g").arg(failAt), true);
    // True only if the call throws a division by zero. Returning normally and failing with another
    // state both give false, so a missing error is noticed too.
    auto failsWithDivision = [](const auto &call) {
        try {
            call();
        } catch (const EDatabaseError &E) {
            return E.StatusCode == QLatin1String("22012");
        }
        return false;
    };
    if (failAt < 1000) {
        QVERIFY(failsWithDivision([&] { cursor->fetch(1000); }));
    } else {
        QCOMPARE(cursor->fetch(1000)->rowCount(), 1000);
        if (next == QLatin1String("settle")) {
            // settleDeferred() is the one call besides the fetch that may raise the error, since
            // its purpose is to finish the deferred work.
            QVERIFY(failsWithDivision([&] { c->settleDeferred(); }));
            c->settleDeferred(); // told once
        } else if (next == QLatin1String("statement")) {
            QCOMPARE(scalar(*c, QStringLiteral("SELECT 3")), QByteArray("3"));
        }
        // The cursor stays open on purpose. If it looked finished, a reader would take the 1000
        // rows for the complete result.
        QVERIFY(cursor->isOpen()); // the error is still to come
        QVERIFY(failsWithDivision([&] { cursor->fetch(1000); }));
    }
    QVERIFY(!cursor->isOpen());
    QVERIFY(!cursor->fetch(1000));
    QVERIFY(!c->transactionActive());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 4")), QByteArray("4"));
}

// The difficulty is timing: the cancel must arrive while the server is busy finishing the cursor's
// transaction, so a second thread with its own session watches for that moment.
void TestPostgreSQLDriver::heldCursorStopDuringCommit()
{
    // Stop while the server computes the rows after the first batch: the settle raises the
    // cancel, the cursor tells it too, and the session is free and usable.
    auto c = connect();
    const QByteArray pid = scalar(*c, QStringLiteral("SELECT pg_backend_pid()"));
    // Only row 2000 sleeps, so the first 1000 rows arrive without delay and the wait of a minute
    // falls into the part that is computed later.
    std::unique_ptr<DriverCursor> cursor =
        c->openCursor(QStringLiteral("SELECT g, CASE WHEN g = 2000 THEN pg_sleep(60)::text END "
                                     "FROM generate_series(1, 3000) g"),
                      true);
    QCOMPARE(cursor->fetch(1000)->rowCount(), 1000);
    // Written by the stopper thread and read by the test, and also the sign for the stopper to
    // leave its loop.
    std::atomic<bool> asked{false};
    // Matches the backend only while it is executing COMMIT, the statement during which the
    // remaining rows are computed. An earlier cancel would find nothing to stop.
    const QString committing =
        QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE pid = %1 "
                       "AND state = 'active' AND query = 'COMMIT'")
            .arg(QString::fromLatin1(pid));
    // The thread gives up after 3000 tries with pauses of 10 ms, so it cannot hang for ever. It
    // swallows database errors because an exception leaving the thread's function would end the
    // program; asked then stays false and the test fails in the ordinary way.
    std::unique_ptr<QThread> stopper(QThread::create([&] {
        try {
            auto watch = connect();
            for (int i = 0; i < 3000 && !asked; ++i) {
                // The watching runs on its own connection, since the session under test is
                // occupied. Only cancel() is called on that one from here.
                if (scalar(*watch, committing) == "1")
                    asked = c->cancel();
                else
                    QThread::msleep(10);
            }
        } catch (const EDatabaseError &) {
        }
    }));
    stopper->start();
    QString status;
    try {
        c->settleDeferred();
    } catch (const EDatabaseError &E) {
        status = E.StatusCode;
    }
    // Waits before the first check, because a failing check returns from the function and the
    // thread still uses variables that live in it.
    stopper->wait();
    QVERIFY(asked);
    // 57014 is the state for a statement cancelled on request.
    QCOMPARE(status, QStringLiteral("57014"));
    QVERIFY(!c->transactionActive());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 5")), QByteArray("5"));
    // The cursor has not told its reader yet, so it stays open until its own fetch has raised the
    // error as well.
    QVERIFY(cursor->isOpen());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, cursor->fetch(1000));
    QVERIFY(!cursor->isOpen());
    cursor.reset();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 6")), QByteArray("6"));
}

// Reads one table through the bulk reader, a cursor, and execute() in and out of a transaction.
// The cursor's cells serve as the reference, and a few cells are also compared with fixed bytes in
// case all ways were wrong together.
void TestPostgreSQLDriver::bulkReaderGivesCursorCells()
{
    // Every type and every byte COPY's text form escapes: the bulk reader hands out exactly
    // the cells and columns a cursor gives.
    const QString name = table(TestSupport::uniqueName(QStringLiteral("bulk")));
    // One column per kind of value that COPY or the driver treats differently, so that an error in
    // one decoder shows up in its own cell.
    m_conn->execute(
        QStringLiteral("CREATE TABLE %1 (i int, t text, b bytea, ts timestamptz, n numeric, "
                       "f float8, r real, ok boolean, m money, a text[], j jsonb, u uuid, "
                       "iv interval, d date)")
            .arg(name));
    // The texts pass through two levels of escapes, C++ first and then SQL's E strings. Row 3 is
    // nearly all NULL, and row 4 holds the two characters backslash and N, which COPY also uses as
    // its sign for NULL.
    m_conn->execute(
        QStringLiteral(
            "INSERT INTO %1 VALUES "
            "(1, E'tab\\there\\nline\\rcr \\\\ back \\\\N', "
            "E'\\\\x00095c0a0d22', '2024-02-29 23:59:59.123456+05:30', -12.50, 'NaN', "
            "'-Infinity', true, '-1234.56', '{1,NULL,3}', '{\"k\": \"\\\\t\"}', "
            "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '1 day -02:00:03', 'infinity'), "
            "(2, '', '', NULL, 1e-20, 1.5, 0.1, false, 0, '{}', 'null', NULL, '0', '2000-01-01'), "
            "(3, NULL, NULL, 'epoch', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
            "(4, '\\N', '\\x5c4e', '-infinity', 'NaN', 1e300, 3.4e38, NULL, 0.01, "
            "'{\"a\\tb\"}', '[\"\\\\\\\\\"]', NULL, '-1 year', '0044-03-15 BC'), "
            "(5, 'äöü € 𝄞 \"q\" ''s'' ,;|', NULL, NULL, 0, -0, -0, true, NULL, NULL, NULL, "
            "NULL, NULL, NULL)")
            .arg(name));
    // Fills up the table so that reading takes more than one batch of 1000. The repeat count runs
    // from 0 to 6, so empty strings and strings with several tabs are mixed.
    m_conn->execute(QStringLiteral("INSERT INTO %1 (i, t) SELECT g, repeat(E'x\\ty', g % 7) "
                                   "FROM generate_series(6, 3000) g")
                        .arg(name));
    // One backslash after other bytes, at the end, alone; escapes after an escaped backslash.
    m_conn->execute(QStringLiteral("INSERT INTO %1 (i, t, b) VALUES (3001, E'ab\\\\cd', '\\x41'), "
                                   "(3002, E'ab\\\\', '\\x5c'), (3003, E'\\\\', NULL), "
                                   "(3004, E'\\\\\\t\\\\n', '\\x5c5c')")
                        .arg(name));
    const QString query = QStringLiteral("SELECT * FROM %1 ORDER BY i").arg(name);
    auto c = connect();
    // A zone other than UTC, so that the timestamps with a zone depend on the session and the two
    // ways could really differ.
    c->execute(QStringLiteral("SET TIME ZONE 'Asia/Kolkata'"));
    // Copies the column descriptions from the first batch and the cells from all of them, since
    // neither a batch nor the memory behind its values outlives the loop. A NULL becomes a marker
    // text, so it stays distinct from an empty value.
    auto read = [](DriverCursor &cursor, QList<ColumnInfo> &columns) {
        QList<QList<QByteArray>> rows;
        while (cursor.isOpen()) {
            std::unique_ptr<DriverResult> batch = cursor.fetch(1000);
            if (!batch)
                break;
            if (columns.isEmpty())
                for (int i = 0; i < batch->columnCount(); ++i)
                    columns << batch->column(i);
            for (qint64 row = 0; row < batch->rowCount(); ++row) {
                QList<QByteArray> cells;
                for (int i = 0; i < batch->columnCount(); ++i) {
                    const QByteArray v = batch->value(row, i); // lives with the batch
                    cells << (batch->isNull(row, i) ? QByteArray("<null>")
                                                    : QByteArray(v.constData(), v.size()));
                }
                rows << cells;
            }
        }
        return rows;
    };
    QList<ColumnInfo> bulkColumns, cursorColumns;
    std::unique_ptr<DriverCursor> bulk = c->openBulkReader(query);
    QVERIFY(bulk);
    const QList<QList<QByteArray>> bulkRows = read(*bulk, bulkColumns);
    QVERIFY(!bulk->fetch(1000));
    QVERIFY(!c->transactionActive());
    std::unique_ptr<DriverCursor> cursor = c->openCursor(query, false);
    const QList<QList<QByteArray>> cursorRows = read(*cursor, cursorColumns);
    // Five rows written by hand, 2995 generated as 6 to 3000, and four more for the backslashes
    // make 3004.
    QCOMPARE(bulkRows.size(), 3004);
    QCOMPARE(cursorRows.size(), 3004);
    for (int row = 0; row < bulkRows.size(); ++row)
        QCOMPARE(bulkRows[row], cursorRows[row]);
    // A query read whole comes through COPY outside a transaction and through a cursor inside
    // one: the same cells either way.
    auto readWhole = [&] {
        const ExecResult whole = c->execute(query);
        QList<QList<QByteArray>> rows;
        for (qint64 row = 0; whole.rows && row < whole.rows->rowCount(); ++row) {
            QList<QByteArray> cells;
            for (int i = 0; i < whole.rows->columnCount(); ++i) {
                const QByteArray v = whole.rows->value(row, i); // lives with the result
                cells << (whole.rows->isNull(row, i) ? QByteArray("<null>")
                                                     : QByteArray(v.constData(), v.size()));
            }
            rows << cells;
        }
        return rows;
    };
    QCOMPARE(readWhole(), cursorRows);
    c->startTransaction();
    QCOMPARE(readWhole(), cursorRows);
    c->rollback();
    // The descriptions must match too: a bulk read learns its columns in another way than a cursor
    // does, but callers build the same fields from them.
    QCOMPARE(bulkColumns.size(), cursorColumns.size());
    for (int i = 0; i < bulkColumns.size(); ++i) {
        QCOMPARE(bulkColumns[i].name, cursorColumns[i].name);
        QCOMPARE(bulkColumns[i].type, cursorColumns[i].type);
        QCOMPARE(bulkColumns[i].nativeType, cursorColumns[i].nativeType);
        QCOMPARE(bulkColumns[i].tableName, cursorColumns[i].tableName);
        QCOMPARE(bulkColumns[i].nullable, cursorColumns[i].nullable);
    }
    // The escapes that matter, as cells.
    QCOMPARE(bulkRows[0][1], QByteArray("tab\there\nline\rcr \\ back \\N"));
    QCOMPARE(bulkRows[0][2], QByteArray("\x00\x09\x5c\x0a\x0d\x22", 6));
    // Empty, NULL and the literal characters backslash and N are three different cells, and these
    // three checks keep them apart.
    QCOMPARE(bulkRows[1][1], QByteArray(""));
    QCOMPARE(bulkRows[2][1], QByteArray("<null>"));
    QCOMPARE(bulkRows[3][1], QByteArray("\\N"));
    QCOMPARE(bulkRows[0][7], QByteArray("1"));
    QCOMPARE(bulkRows[0][8], QByteArray("-1234.56"));
    QCOMPARE(bulkRows[3000][1], QByteArray("ab\\cd"));
    QCOMPARE(bulkRows[3001][1], QByteArray("ab\\"));
    QCOMPARE(bulkRows[3002][1], QByteArray("\\"));
    // The stored text is a backslash, a tab, another backslash and the letter n. A decoder that
    // looked at an escape without counting the backslashes before it would turn the end into a
    // line break.
    QCOMPARE(bulkRows[3003][1], QByteArray("\\\t\\n"));
    QCOMPARE(bulkRows[3003][2], QByteArray("\\\\"));
}

// The literals sit at the limits and turning points of each type, where turning a binary value
// into text is most likely to go wrong. There is no expected text in the table: the server's own
// rendering through a cursor is the reference.
void TestPostgreSQLDriver::bulkReaderRendersValues_data()
{
    // Types whose values COPY may send in binary and the reader turns into the server's text.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("literals");
    QTest::addColumn<QString>("setup"); // a session setting the row needs
    auto row = [](const char *name, const char *type, const QStringList &literals,
                  const QString &setup = QString()) {
        QTest::newRow(name) << QString::fromLatin1(type) << literals << setup;
    };
    row("boolean", "boolean", {"true", "false"});
    row("smallint", "smallint", {"-32768", "32767", "0", "-1"});
    row("integer", "integer", {"-2147483648", "2147483647", "0", "10"});
    row("bigint", "bigint", {"-9223372036854775808", "9223372036854775807", "0", "-10"});
    // The binary form stores four decimal digits per group, so 9999.9999, 10000 and 100000000 lie
    // at group borders. Zeros after the point, as in 0.000 and 123.4500, come from the stored
    // scale and must not be dropped.
    row("numeric", "numeric",
        {"0", "-0", "0.000", "1e-20", "-0.0001", "0.1", "1", "9999.9999", "10000", "100000000",
         "-12345678901234567890.0123456789", "1.5e30", "1e1000", "123.4500", "'NaN'", "'Infinity'",
         "'-Infinity'"});
    row("numeric(12,2)", "numeric(12,2)", {"0", "-12.5", "1234567890.12", "0.01", "-0.10"});
    row("numeric(30,10)", "numeric(30,10)", {"0", "12345678901234567890.0123456789", "-1e-10"});
    // Days are counted from 2000-01-01, so dates around it, before it and before our era test the
    // sign. 1900 was no leap year, while the year 401 BC was, and the first and last dates are the
    // limits of the type.
    row("date", "date",
        {"'2024-02-29'", "'2000-01-01'", "'1999-12-31'", "'1970-01-01'", "'1900-03-01'",
         "'2100-02-28'", "'0001-01-01'", "'0001-12-31 BC'", "'0044-03-15 BC'", "'0401-02-29 BC'",
         "'4713-01-01 BC'", "'10000-01-01'", "'5874897-12-31'", "'infinity'", "'-infinity'"});
    // The server accepts 24:00:00 as a time of its own, and a fraction is printed without trailing
    // zeros, so .25 must not become .250000.
    row("time", "time",
        {"'00:00:00'", "'23:59:59.999999'", "'24:00:00'", "'13:14:15.25'", "'12:00:00.000001'",
         "'01:02:03.1'"});
    // 1999-12-31 23:59:59.999999 is one microsecond before the server's zero point. Dividing a
    // negative count must round down to the earlier day, or the date and the time would not fit
    // together.
    row("timestamp", "timestamp",
        {"'2024-02-29 13:14:15.123456'", "'2000-01-01 00:00:00'", "'1999-12-31 23:59:59.999999'",
         "'1969-12-31 23:59:59.5'", "'0001-01-01 00:00:00'", "'0001-12-31 23:59:59.9 BC'",
         "'0044-03-15 12:00:00 BC'", "'4713-01-01 00:00:00 BC'", "'10000-01-01 00:00:00.01'",
         "'294276-12-31 23:59:59.999999'", "'infinity'", "'-infinity'"});
    row("text", "text",
        {"'plain'", "''", "E'tab\\there\\nline\\rcr'", "E'back\\\\slash \\\\N'",
         QStringLiteral("'äöü € 𝄞'")});
    row("char", "char(5)", {"'ab'", "'abcde'", "''"});
    row("varchar", "varchar(10)", {"'x'", "''", "' lead'"});
    row("name", "name", {"'pg_name'"});
    row("bytea", "bytea", {"'\\x00ff0041'", "''", "'\\x5c4e0a09'"});
    // The server's text follows a DateStyle the user set; so must the cells.
    row("date, German DateStyle", "date", {"'2024-02-29'", "'0044-03-15 BC'"},
        "SET DateStyle = 'German'");
    row("timestamp, SQL DateStyle", "timestamp", {"'2024-02-29 13:14:15.5'"},
        "SET DateStyle = 'SQL, DMY'");
}

// Reads the same rows three ways and compares the bytes: whole outside a transaction, whole inside
// one, and through the bulk reader in very small batches.
void TestPostgreSQLDriver::bulkReaderRendersValues()
{
    QFETCH(QString, type);
    QFETCH(QStringList, literals);
    QFETCH(QString, setup);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("render")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (i integer, v %2)").arg(name, type));
    // A NULL row is put in front of the literals, so every type is also tested with a missing
    // value; the literals are numbered from 1 after it.
    QStringList rows{QStringLiteral("(0, NULL)")};
    for (int i = 0; i < literals.size(); ++i)
        rows << QStringLiteral("(%1, %2)").arg(i + 1).arg(literals[i]);
    m_conn->execute(QStringLiteral("INSERT INTO %1 VALUES %2").arg(name, rows.join(u',')));
    const QString query = QStringLiteral("SELECT v, i FROM %1 ORDER BY i").arg(name);
    // Appends the cells of a result to one flat list, two per row, so results read in several
    // batches compare directly with one read whole.
    auto cells = [](const DriverResult &r, QList<QByteArray> &out) {
        for (qint64 row = 0; row < r.rowCount(); ++row)
            for (int i = 0; i < r.columnCount(); ++i) {
                const QByteArray v = r.value(row, i); // lives with the result
                out << (r.isNull(row, i) ? QByteArray("<null>")
                                         : QByteArray(v.constData(), v.size()));
            }
    };
    auto c = connect();
    if (!setup.isEmpty())
        c->execute(setup);
    // Read whole outside a transaction through COPY, inside one through a cursor.
    QList<QByteArray> copied, fetched, bulk;
    const ExecResult whole = c->execute(query);
    QVERIFY(whole.rows);
    cells(*whole.rows, copied);
    c->startTransaction();
    const ExecResult cursor = c->execute(query);
    // The rollback comes before the cells are read, which works because the rows are already on
    // the client.
    c->rollback();
    cells(*cursor.rows, fetched);
    // Guards the comparison that follows: two empty lists would be equal as well. There are two
    // columns, and one row more than there are literals.
    QCOMPARE(copied.size(), 2 * (literals.size() + 1));
    // Only the agreement of the two ways is checked, which also holds for the rows that change the
    // DateStyle.
    QCOMPARE(copied, fetched);
    // In batches of two, so that the end of the rows falls after a full batch.
    std::unique_ptr<DriverCursor> reader = c->openBulkReader(query);
    QVERIFY(reader);
    // The loop accepts a missing batch, since the reader may learn only on another fetch that a
    // full batch was the last one.
    while (reader->isOpen())
        if (std::unique_ptr<DriverResult> batch = reader->fetch(2))
            cells(*batch, bulk);
    QCOMPARE(bulk, fetched);
    // A COPY that was not read to its end would leave the session unable to take this statement.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 9")), QByteArray("9"));
}

// The last column tells whether a bulk reader is offered at all. The rows with false must come
// back as a null pointer, not as an error, so that the caller can read another way.
void TestPostgreSQLDriver::bulkReaderApplies_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("autoCommit");
    QTest::addColumn<bool>("bulk");
    const QString values = QStringLiteral("SELECT g FROM generate_series(1, 3) g");
    QTest::newRow("query") << values << true << true;
    QTest::newRow("terminator and comment")
        << values + QStringLiteral(" -- last\n;\n ;") << true << true;
    QTest::newRow("values") << QStringLiteral("VALUES (1), (2), (3)") << true << true;
    // Auto-commit is off here, so the read belongs to a transaction of the user's, and the bulk
    // reader is not offered there.
    QTest::newRow("user's transaction") << values << false << false;
    QTest::newRow("not a query") << QStringLiteral("SHOW DateStyle") << true << false;
    QTest::newRow("changes data")
        << QStringLiteral("WITH x AS (DELETE FROM pg_class WHERE false RETURNING 1) SELECT 1")
        << true << false;
    // The text is a proper query that fails as soon as it runs. The opening call has to absorb
    // this and return null.
    QTest::newRow("refused by COPY") << QStringLiteral("SELECT 1 / 0") << true << false;
}

// Also reads the rows when a reader is given, since all of the accepted queries return 1 to 3.
void TestPostgreSQLDriver::bulkReaderApplies()
{
    QFETCH(QString, sql);
    QFETCH(bool, autoCommit);
    QFETCH(bool, bulk);
    ConnectionParams p = params();
    p.autoCommit = autoCommit;
    auto c = connect(p);
    std::unique_ptr<DriverCursor> reader = c->openBulkReader(sql);
    QCOMPARE(bool(reader), bulk);
    if (reader) {
        std::unique_ptr<DriverResult> rows = reader->fetch(0);
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(rows->value(2, 0), QByteArray("3"));
        // Reading ahead may meet the end only after handing the rows out: then one more
        // fetch gives nothing and closes.
        if (reader->isOpen()) {
            std::unique_ptr<DriverResult> rest = reader->fetch(0);
            QVERIFY(!rest || rest->rowCount() == 0);
        }
        QVERIFY(!reader->isOpen());
    }
    // Whatever it decided, the session goes on.
    if (!autoCommit)
        c->rollback();
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 5")), QByteArray("5"));
}

// The same checks run for both ways of reading, because stopping a reader is a different task when
// a thread of its own is waiting for data.
void TestPostgreSQLDriver::bulkReaderStopsAndFails_data()
{
    // Batches of a count are read on the caller's thread; "as many as fit" reads ahead on a
    // thread of the reader's.
    QTest::addColumn<int>("count");
    QTest::newRow("batches of a count") << 1000;
    QTest::newRow("reading ahead") << 0;
}

// Three readers follow each other on one session: one abandoned, one ending in an error and one
// read to its end. Each must leave the session ready for the next.
void TestPostgreSQLDriver::bulkReaderStopsAndFails()
{
    QFETCH(int, count);
    // Given up part way through ten million rows: the server stops sending at once and the
    // session is usable.
    auto c = connect();
    std::unique_ptr<DriverCursor> reader = c->openBulkReader(
        QStringLiteral("SELECT g, md5(g::text) FROM generate_series(1, 10000000) g"));
    QVERIFY(reader);
    QCOMPARE(reader->fetch(1000)->rowCount(), 1000);
    const std::unique_ptr<DriverResult> second = reader->fetch(count);
    QVERIFY(second->rowCount() > 0);
    // The first fetch took exactly 1000 rows, so the next batch has to begin at 1001 whatever its
    // size.
    QCOMPARE(second->value(0, 0), QByteArray("1001"));
    QElapsedTimer timer;
    timer.start();
    // Destroying the reader is what stops the server. Waiting for the ten million rows to pass by
    // instead is what the time limit below is meant to notice.
    reader.reset();
    // What Stop feels like; wide enough for a sanitizer build on a busy machine.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!c->transactionActive());
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 3")), QByteArray("3"));
    // An error after some rows comes through after the rows before it, and the session is
    // usable.
    reader = c->openBulkReader(
        QStringLiteral("SELECT 1 / (300000 - g) FROM generate_series(1, 500000) g"));
    QVERIFY(reader);
    qint64 rows = reader->fetch(1000)->rowCount();
    try {
        // The loop ends only by the exception or by the check: if the reader ended quietly without
        // an error, the missing batch fails the test instead of being read from.
        for (;;) {
            std::unique_ptr<DriverResult> batch = reader->fetch(count);
            QVERIFY(batch);
            rows += batch->rowCount();
        }
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().contains(QLatin1String("division by zero")), qPrintable(e.message()));
    }
    // The division fails at g = 300000, so at most 299999 rows come before it. The lower limit is
    // the first batch, which was already handed out.
    QVERIFY(rows >= 1000 && rows < 300000);
    QVERIFY(!reader->isOpen());
    QVERIFY(!reader->fetch(count));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 4")), QByteArray("4"));
    // Read to the end ahead: every row once, in order.
    reader = c->openBulkReader(QStringLiteral("SELECT g FROM generate_series(1, 200000) g"));
    qint64 next = 1;
    while (reader->isOpen()) {
        const std::unique_ptr<DriverResult> batch = reader->fetch(count);
        for (qint64 row = 0; batch && row < batch->rowCount(); ++row, ++next)
            QCOMPARE(batch->value(row, 0), QByteArray::number(next));
    }
    QCOMPARE(next, 200001);
    QVERIFY(!reader->fetch(count));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 5")), QByteArray("5"));
}

// Ends a session from outside and checks that the driver reports it as lost, closes itself and can
// be opened again.
void TestPostgreSQLDriver::lostConnection()
{
    auto victim = connect();
    const QByteArray pid = scalar(*victim, QStringLiteral("SELECT pg_backend_pid()"));
    // m_conn logs in as the same user, which is what allows it to end the other backend.
    QCOMPARE(
        scalar(*m_conn,
               QStringLiteral("SELECT pg_terminate_backend(%1)").arg(QString::fromLatin1(pid))),
        QByteArray("1"));
    // The first attempt finds out that the connection is gone. The second starts with the driver
    // already knowing it, and must report the same loss instead of some other error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            victim->execute(QStringLiteral("SELECT 1"));
            QFAIL("the statement ran on a terminated session");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.ConnectionLost, qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("connection to the server was lost")),
                     qPrintable(e.message()));
        }
    }
    QVERIFY(!victim->isOpen());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, victim->commit());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, victim->primaryKeyColumns({}, QStringLiteral("t")));
    victim->close();
    victim->open(params());
    QCOMPARE(scalar(*victim, QStringLiteral("SELECT 2")), QByteArray("2"));
}

// Each value is sent through the server and compared with itself, so the table needs no expected
// column.
void TestPostgreSQLDriver::escapingHelpers_data()
{
    QTest::addColumn<QString>("value");
    const QString bs = QStringLiteral("\\");
    QTest::newRow("single quotes") << QStringLiteral("O'Brien's ''x''");
    QTest::newRow("backslashes") << QStringLiteral("C:\\temp\\new\\x41");
    QTest::newRow("trailing backslash") << QStringLiteral("abc") + bs;
    QTest::newRow("backslash quote") << bs + QStringLiteral("'");
    // If the backslash were taken as an escape, the doubled quote after it would be misread, the
    // string would end early and the rest would run as SQL.
    QTest::newRow("backslash quote mid") << QStringLiteral("a") + bs +
                                                QStringLiteral("'; "
                                                               "DROP x; --");
    QTest::newRow("non-ascii") << QStringLiteral("Zoë’s «café» 日本 𝄞");
    QTest::newRow("empty") << QString();
}

// Opens a session of its own because it turns off a setting that changes the meaning of string
// literals.
void TestPostgreSQLDriver::escapingHelpers()
{
    QFETCH(QString, value);
    auto c = connect();
    const QString quoted = u'\'' + EscapeSQLString(value, DatabaseKind::PostgreSQL) + u'\'';
    QCOMPARE(QString::fromUtf8(scalar(*c, QStringLiteral("SELECT ") + quoted)), value);
    QCOMPARE(QString::fromUtf8(scalar(*c, QStringLiteral("SELECT ") + c->stringLiteral(value))),
             value);
    // The added bytes include a zero and one that is not valid UTF-8, so the binary literal cannot
    // get by with being treated as text.
    const QByteArray bytes = value.toUtf8() + QByteArray("\x00\x01\xff", 3);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT ") + c->binaryLiteral(bytes)), bytes);
    // The driver's literals hold also when backslashes are escapes.
    c->execute(QStringLiteral("SET standard_conforming_strings = off"));
    // With this setting off a plain literal treats backslashes as escapes. Only the literals the
    // connection builds are checked again, since the free function is not given a connection.
    QCOMPARE(QString::fromUtf8(scalar(*c, QStringLiteral("SELECT ") + c->stringLiteral(value))),
             value);
    QCOMPARE(scalar(*c, QStringLiteral("SELECT ") + c->binaryLiteral(bytes)), bytes);
}

// Uses names with capitals, blanks and quotes to check quoting, and a key whose order differs from
// that of the columns.
void TestPostgreSQLDriver::quotedIdentifierAndPrimaryKey()
{
    const QString tableName = QStringLiteral("Odd \"Tab\"le ") + TestSupport::uniqueName();
    const QString qualified = QuoteQualifiedName({m_schema, tableName}, DatabaseKind::PostgreSQL);
    // Two functions quote names, a general one and the connection's, and statements built with
    // either must name the same table.
    QCOMPARE(QuoteName(tableName, DatabaseKind::PostgreSQL), m_conn->quoteIdentifier(tableName));
    // The table lists a"1 before c, but the key is declared as c first. The order of the key must
    // come back, not that of the columns.
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (\"a\"\"1\" integer, b text, c integer, "
                                   "PRIMARY KEY (c, \"a\"\"1\"))")
                        .arg(qualified));
    m_conn->execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'x', 2)").arg(qualified));
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT b FROM %1").arg(qualified)), QByteArray("x"));
    QCOMPARE(scalar(*m_conn,
                    QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE "
                                   "schemaname = %1 AND tablename = %2")
                        .arg(m_conn->stringLiteral(m_schema), m_conn->stringLiteral(tableName))),
             QByteArray("1"));
    // The names are expected plain, with a single quote character inside, because the caller
    // quotes them again when building SQL.
    const QStringList key{QStringLiteral("c"), QStringLiteral("a\"1")};
    QCOMPARE(m_conn->primaryKeyColumns(m_schema, tableName), key);
    // An unknown table gives an empty list and not an error, the same answer as when the search
    // path does not reach the table, as checked below.
    QCOMPARE(m_conn->primaryKeyColumns(m_schema, QStringLiteral("no such table")), QStringList());

    // No schema: the search path decides.
    auto c = connect();
    QCOMPARE(c->primaryKeyColumns(QString(), tableName), QStringList());
    c->execute(QStringLiteral("SET search_path = %1, public").arg(m_schema));
    QCOMPARE(c->primaryKeyColumns(QString(), tableName), key);
}

// m_conn counts the rows as another session sees them. The count goes 0, then 1 after the first
// commit, 2 when auto-commit is switched on, 3 with an auto-committed row, and stays at 3 after
// the last rollback.
void TestPostgreSQLDriver::transactions()
{
    const QString name = table(TestSupport::uniqueName(QStringLiteral("tx")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (id integer)").arg(name));
    const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(name);
    ConnectionParams p = params();
    // With auto-commit off no explicit start is needed: the first statement opens the transaction.
    p.autoCommit = false;
    auto c = connect(p);
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(name));
    QCOMPARE(scalar(*m_conn, count), QByteArray("0")); // not yet committed
    c->rollback();
    QCOMPARE(scalar(*c, count), QByteArray("0"));
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (2)").arg(name));
    c->commit();
    QCOMPARE(scalar(*m_conn, count), QByteArray("1"));
    // A statement after commit opens the next transaction again.
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (3)").arg(name));
    QCOMPARE(scalar(*m_conn, count), QByteArray("1"));
    c->setAutoCommit(true); // commits the open transaction
    QCOMPARE(scalar(*m_conn, count), QByteArray("2"));
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (4)").arg(name));
    QCOMPARE(scalar(*m_conn, count), QByteArray("3"));
    // An explicit transaction also works while auto-commit is on, and holds back the next INSERT
    // until it ends.
    c->startTransaction();
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (5)").arg(name));
    QCOMPARE(scalar(*m_conn, count), QByteArray("3"));
    c->rollback();
    QCOMPARE(scalar(*m_conn, count), QByteArray("3"));
    c->commit(); // nothing open: nothing to do
}

// PostgreSQL answers a COMMIT in a failed transaction by rolling it back without raising an error.
// The driver has to turn that into an exception, or the caller would believe that the first row
// was stored.
void TestPostgreSQLDriver::failedTransactionIsNotCommitted()
{
    const QString name = table(TestSupport::uniqueName(QStringLiteral("ftx")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (id integer)").arg(name));
    ConnectionParams p = params();
    p.autoCommit = false;
    auto c = connect(p);
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(name));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->execute(QStringLiteral("SELECT 1 / 0")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->commit());
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT count(*) FROM %1").arg(name)), QByteArray("0"));
    // The session is usable again.
    c->execute(QStringLiteral("INSERT INTO %1 VALUES (2)").arg(name));
    c->commit();
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT count(*) FROM %1").arg(name)), QByteArray("1"));
}

// Asks the server which level is in force after each change. The level can come from the
// connection parameters, from a call on the open session, or apply to transactions opened
// implicitly.
void TestPostgreSQLDriver::isolationLevel()
{
    const QString show = QStringLiteral("SHOW transaction_isolation");
    ConnectionParams p = params();
    p.isolation = TransactIsolationLevel::RepeatableRead;
    auto c = connect(p);
    QCOMPARE(scalar(*c, show), QByteArray("repeatable read"));
    c->setIsolationLevel(TransactIsolationLevel::Serializable);
    QCOMPARE(scalar(*c, show), QByteArray("serializable"));
    c->startTransaction();
    QCOMPARE(scalar(*c, show), QByteArray("serializable"));
    c->rollback();
    // None stands for no wish of the program's, so the session goes back to the server's default.
    c->setIsolationLevel(TransactIsolationLevel::None);
    QCOMPARE(scalar(*c, show), QByteArray("read committed"));
    c->setAutoCommit(false);
    c->setIsolationLevel(TransactIsolationLevel::RepeatableRead);
    // The rollback ends any transaction still open from before, since a level applies from the
    // start of one. The query below then opens a new one implicitly, with the new level.
    c->rollback();
    QCOMPARE(scalar(*c, show), QByteArray("repeatable read")); // the implicit transaction's level
    c->rollback();
}

// The property changes only the field type under which an oid is reported. The cell is still the
// number as text, and 1259 is the fixed oid of pg_class.
void TestPostgreSQLDriver::oidAsBlob()
{
    const QString sql = QStringLiteral("SELECT 'pg_class'::regclass::oid");
    QCOMPARE(m_conn->execute(sql).rows->column(0).type, ftLargeint);
    ConnectionParams p = params();
    p.properties.insert(QStringLiteral("oidasblob"), QStringLiteral("-1"));
    auto c = connect(p);
    const ExecResult r = c->execute(sql);
    QCOMPARE(r.rows->column(0).type, ftBlob);
    QCOMPARE(r.rows->value(0, 0), QByteArray("1259"));
}

// The program works in UTF-8 whatever the session uses, so text has to be converted on the way out
// and back. Cells, column labels and error messages are checked, and a binary value must pass
// unchanged.
void TestPostgreSQLDriver::clientEncoding()
{
    ConnectionParams p = params();
    p.clientCodepage = QStringLiteral("LATIN1");
    auto c = connect(p);
    QCOMPARE(scalar(*c, QStringLiteral("SHOW client_encoding")), QByteArray("LATIN1"));
    const QString text = QStringLiteral("café Ünïcödé");
    // The byte e9 is é in LATIN1. In the bytea column it is data and must come back as it is,
    // together with the zero after it, while the é in the label is converted.
    const ExecResult r =
        c->execute(QStringLiteral("SELECT %1 AS \"é\", %2::bytea")
                       .arg(c->stringLiteral(text), c->binaryLiteral(QByteArray("\xe9\x00", 2))));
    QCOMPARE(r.rows->value(0, 0), text.toUtf8());
    QCOMPARE(r.rows->column(0).name, QStringLiteral("é"));
    QCOMPARE(r.rows->value(0, 1), QByteArray("\xe9\x00", 2));
    try {
        c->execute(QStringLiteral("SELECT 'ä' + 1"));
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("\"ä\"")), qPrintable(e.message()));
    }

    p.clientCodepage = QStringLiteral("NO_SUCH_ENCODING");
    // An unknown encoding makes the open fail; continuing in the server's default would give
    // wrongly decoded text.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, connect(p));
}

// Money arrives as the server's locale prints it. The second column is the number of decimals of
// the currency, which is what decides how separators are read.
void TestPostgreSQLDriver::moneyText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("dollars") << QByteArray("$1,234,567.89") << 2 << QByteArray("1234567.89");
    QTest::newRow("negative prefix") << QByteArray("-$0.05") << 2 << QByteArray("-0.05");
    QTest::newRow("parentheses") << QByteArray("($1,234.50)") << 2 << QByteArray("-1234.50");
    // The dot groups thousands here and the comma is the decimal sign. With two decimals the last
    // two digits, 56, form the fraction, whatever sign stands before them.
    QTest::newRow("euro suffix") << QString::fromUtf8("-1.234,56 €").toUtf8() << 2
                                 << QByteArray("-1234.56");
    QTest::newRow("yen") << QString::fromUtf8("￥1,234").toUtf8() << 0 << QByteArray("1234");
    // With three decimals the dot is the decimal sign, so this is one and not a thousand. With the
    // rows around it, the row shows that the separator alone cannot settle the question.
    QTest::newRow("three digits") << QByteArray("1.000 BD") << 3 << QByteArray("1.000");
    QTest::newRow("zero") << QByteArray("$0.00") << 2 << QByteArray("0.00");
    // A minus sign before zero is dropped, so equal amounts have equal texts.
    QTest::newRow("negative zero") << QByteArray("-$0.00") << 2 << QByteArray("0.00");
}

void TestPostgreSQLDriver::moneyText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, digits);
    QFETCH(QByteArray, expected);
    QCOMPARE(PostgreSQL::MoneyToDecimal(text.constData(), int(text.size()), digits), expected);
}

// Runs the same work on two threads over one connection. Each thread selects numbers of its own, 0
// to 199 and 100000 to 100199, so a result delivered to the wrong thread is recognised.
void TestPostgreSQLDriver::twoThreads()
{
    // One connection, two threads: the session lock keeps each statement and its result whole.
    auto c = connect();
    // The threads only count their failures; the check itself is made on the test's thread after
    // both have finished.
    std::atomic<int> failures{0};
    auto work = [&](int base) {
        for (int i = 0; i < 200; ++i) {
            try {
                const ExecResult r = c->execute(
                    QStringLiteral("SELECT g, %1 FROM generate_series(1, 50) g").arg(base + i));
                if (r.rows->rowCount() != 50 || r.rows->value(49, 0) != "50" ||
                    r.rows->value(0, 1) != QByteArray::number(base + i) ||
                    r.rows->column(0).name != QLatin1String("g"))
                    ++failures;
                // Column details ask the session while the other thread may be using it.
                const ExecResult t = c->execute(QStringLiteral(
                    "SELECT relname FROM pg_catalog.pg_class WHERE oid = 'pg_class'::regclass"));
                if (t.rows->column(0).tableName != QLatin1String("pg_class") ||
                    t.rows->value(0, 0) != "pg_class")
                    ++failures;
                // Four times per thread a statement of another kind goes between the queries, with
                // a table name per thread so that the two do not collide.
                if (i % 50 == 0)
                    c->execute(
                        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS tt%1 (x int)").arg(base));
            } catch (const EDatabaseError &) {
                ++failures;
            }
        }
    };
    std::unique_ptr<QThread> other(QThread::create(work, 100000));
    other->start();
    // The test's own thread does the second share, so both really compete for the session, and
    // wait() comes before the counter is read.
    work(0);
    other->wait();
    QCOMPARE(failures.load(), 0);
}

// The two style columns hold what SHOW must answer after the SET. A row that changes one style
// expects the other at its default.
void TestPostgreSQLDriver::userStylesKeepCanonicalCells_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QByteArray>("dateStyle");
    QTest::addColumn<QByteArray>("intervalStyle");
    QTest::addColumn<bool>("transaction");
    const QByteArray iso = "ISO, MDY", postgres = "postgres";
    QTest::newRow("SQL, DMY") << "SET DateStyle = 'SQL, DMY'" << QByteArray("SQL, DMY") << postgres
                              << false;
    QTest::newRow("German") << "SET DateStyle = 'German'" << QByteArray("German, DMY") << postgres
                            << false;
    QTest::newRow("Postgres, YMD, in a transaction")
        << "SET DateStyle = 'Postgres, YMD'" << QByteArray("Postgres, YMD") << postgres << true;
    QTest::newRow("sql_standard intervals")
        << "SET IntervalStyle = 'sql_standard'" << iso << QByteArray("sql_standard") << false;
    QTest::newRow("iso_8601 intervals, in a transaction")
        << "SET IntervalStyle = 'iso_8601'" << iso << QByteArray("iso_8601") << true;
}

// A DateStyle or IntervalStyle the user sets stays the session's, and never changes the cells:
// dates, times and intervals stay in the canonical form.
void TestPostgreSQLDriver::userStylesKeepCanonicalCells()
{
    QFETCH(QString, set);
    QFETCH(QByteArray, dateStyle);
    QFETCH(QByteArray, intervalStyle);
    QFETCH(bool, transaction);
    auto c = connect();
    // Created before any transaction begins, so that the transaction holds only the user's SET and
    // the statements under test.
    c->execute(QStringLiteral("CREATE TEMP TABLE styles (d date, ts timestamp, i interval)"));
    if (transaction)
        c->startTransaction();
    // In the rows with a transaction the SET falls inside it, which means that a driver setting
    // made for its own reading must not replace it.
    c->execute(set);
    QCOMPARE(scalar(*c, QStringLiteral("SHOW DateStyle")), dateStyle);
    QCOMPARE(scalar(*c, QStringLiteral("SHOW IntervalStyle")), intervalStyle);
    const QString values =
        QStringLiteral("SELECT date '2021-04-13', timestamp '0044-03-15 13:14:15.5 BC', "
                       "interval '-1 days +02:03:04'");
    // A query, and the rows a statement returns (a data page's posted row read back).
    for (const QString &sql :
         {values, QStringLiteral("INSERT INTO styles VALUES (date '2021-04-13', timestamp "
                                 "'0044-03-15 13:14:15.5 BC', interval '-1 days +02:03:04') "
                                 "RETURNING *")}) {
        const ExecResult r = c->execute(sql);
        QVERIFY(r.rows);
        QCOMPARE(r.rows->value(0, 0), QByteArray("2021-04-13"));
        QCOMPARE(r.rows->value(0, 1), QByteArray("0044-03-15 13:14:15.5 BC"));
        QCOMPARE(r.rows->value(0, 2), QByteArray("-1 days +02:03:04"));
        // Asked after each read, because the driver may need another style while it reads and has
        // to put the user's back before the next statement.
        QCOMPARE(scalar(*c, QStringLiteral("SHOW DateStyle")), dateStyle);
        QCOMPARE(scalar(*c, QStringLiteral("SHOW IntervalStyle")), intervalStyle);
    }
    // A plain SET survives the COMMIT. A leftover local setting of the driver's would have hidden
    // a wrong value until this point.
    if (transaction) {
        c->commit();
        QCOMPARE(scalar(*c, QStringLiteral("SHOW DateStyle")), dateStyle);
        QCOMPARE(scalar(*c, QStringLiteral("SHOW IntervalStyle")), intervalStyle);
    }
}

// An empty style means that the columns carry no note. That is expected where the output is in ISO
// form: for the program's own reads and for the user's styles that print the same as ISO.
void TestPostgreSQLDriver::userStatementsNoteTheirStyles_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("sameText");
    QTest::addColumn<QString>("dateStyle");
    QTest::addColumn<QString>("intervalStyle");
    const QString dmy = QStringLiteral("SET DateStyle = 'SQL, DMY'");
    QTest::newRow("as written") << dmy << "as written" << false << "SQL, DMY"
                                << "";
    // The server reports the SET at the end of the text, after the query's rows.
    QTest::newRow("as written, in the query's text") << dmy << "as written" << true << "SQL, DMY"
                                                     << "";
    QTest::newRow("cursor as written") << dmy << "cursor" << false << "SQL, DMY"
                                       << "";
    QTest::newRow("held cursor as written") << dmy << "held cursor" << false << "SQL, DMY"
                                            << "";
    // The BEGIN in the text leaves a transaction open, so the local style is still in force when
    // the query in the same text prints its rows.
    QTest::newRow("German, SET LOCAL in the query's text")
        << "BEGIN; SET LOCAL DateStyle = 'German'"
        << "as written" << true << "German, DMY"
        << "";
    QTest::newRow("Postgres and sql_standard")
        << "SET DateStyle = 'Postgres, MDY'; SET IntervalStyle = 'sql_standard'"
        << "as written" << false << "Postgres, MDY"
        << "sql_standard";
    // DMY changes how dates are read but not how ISO prints them, so there is nothing to note for
    // a script.
    QTest::newRow("ISO, DMY prints as ISO") << "SET DateStyle = 'ISO, DMY'"
                                            << "as written" << false << ""
                                            << "";
    QTest::newRow("program's read, printed in ISO") << dmy << "program" << false << ""
                                                    << "";
    QTest::newRow("program's cursor, printed in ISO") << "SET IntervalStyle = 'iso_8601'"
                                                      << "program cursor" << false << ""
                                                      << "";
}

// A user's statement is printed in the user's styles: its columns say which, so that a script of
// its values can set them; the program's own reads are in ISO and say none.
void TestPostgreSQLDriver::userStatementsNoteTheirStyles()
{
    QFETCH(QString, set);
    QFETCH(QString, way);
    QFETCH(bool, sameText);
    QFETCH(QString, dateStyle);
    QFETCH(QString, intervalStyle);
    auto c = connect();
    const QString query = QStringLiteral("SELECT date '2021-04-03' AS d, interval '-1 day' AS i");
    // When the SET shares a text with the query it must not run beforehand, or the row would no
    // longer test how the driver learns of the change.
    if (!sameText)
        c->executeAsWritten(set);
    const QString sql = sameText ? set + QStringLiteral("; ") + query : query;
    std::unique_ptr<DriverResult> rows;
    if (way == u"as written") {
        rows = c->executeAsWritten(sql).rows;
    } else if (way == u"program") {
        rows = c->execute(sql).rows;
    } else {
        // Two calls cover three rows: the program's cursor goes through openCursor(), and the
        // user's through openCursorAsWritten(), held or not depending on the row's name.
        std::unique_ptr<DriverCursor> cursor =
            way == u"program cursor" ? c->openCursor(sql, false)
                                     : c->openCursorAsWritten(sql, way == u"held cursor");
        QVERIFY(cursor);
        rows = cursor->fetch(0);
    }
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 1);
    // Both columns carry both styles, the date as well as the interval, since the note describes
    // the session and not the column's type.
    for (int i = 0; i < rows->columnCount(); ++i) {
        QCOMPARE(rows->column(i).dateStyle, dateStyle);
        QCOMPARE(rows->column(i).intervalStyle, intervalStyle);
    }
    // Where a style is noted, the date must really have been printed in it; the ISO text would
    // contradict the note.
    if (!dateStyle.isEmpty())
        QVERIFY(rows->value(0, 0) != "2021-04-03");
}

// Combines two lowered settings with eight ways of reading, 16 rows, and adds one with SET LOCAL.
// The words in the way are searched by the test, so a new name has to contain transaction,
// returning or bound where that applies.
void TestPostgreSQLDriver::floatsExactWhateverUserSet_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("how");
    const QStringList sets{QStringLiteral("SET extra_float_digits = 0"),
                           QStringLiteral("SET extra_float_digits = -15")};
    const QStringList ways{QStringLiteral("auto-commit"),
                           QStringLiteral("transaction"),
                           QStringLiteral("held cursor"),
                           QStringLiteral("cursor in transaction"),
                           QStringLiteral("bulk reader"),
                           QStringLiteral("returning"),
                           QStringLiteral("returning in transaction"),
                           QStringLiteral("bound returning")};
    for (const QString &set : sets)
        for (const QString &how : ways)
            QTest::addRow("%s, %s", qPrintable(set.section(u' ', -1)), qPrintable(how))
                << set << how;
    QTest::newRow("SET LOCAL 0, transaction")
        << "SET LOCAL extra_float_digits = 0" << QStringLiteral("transaction");
}

// Floats whose shortest text needs more digits than a lowered extra_float_digits prints: every
// way of reading gives their bits as the server holds them (float8send, read by another
// session), and the user's setting is still theirs afterwards.
void TestPostgreSQLDriver::floatsExactWhateverUserSet()
{
    QFETCH(QString, set);
    QFETCH(QString, how);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("floats")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (i integer, d float8, r real)").arg(name));
    // The doubles include the largest, the smallest and a value just above 0.3 that needs 17
    // digits; the singles also run from the largest to the smallest. Rounding any of them to 15
    // digits or fewer changes its bits or its range.
    m_conn->execute(
        QStringLiteral(
            "INSERT INTO %1 VALUES (1, '0.30000000000000004', '3.4028235e38'),"
            " (2, '1.7976931348623157e308', '1.17549435e-38'), (3, '4.9e-324', '16777216'),"
            " (4, '-2.2250738585072014e-308', '0.1'), (5, '0.1', '-1.4e-45')")
            .arg(name));
    const QString query = QStringLiteral("SELECT i, d, r FROM %1 ORDER BY i").arg(name);
    QList<QByteArray> expected;
    // The send functions give the stored bytes, which do not depend on how many digits the session
    // prints, so they can serve as the truth.
    const ExecResult bits = m_conn->execute(
        QStringLiteral("SELECT float8send(d), float4send(r) FROM %1 ORDER BY i").arg(name));
    for (qint64 row = 0; row < bits.rows->rowCount(); ++row)
        expected << QByteArray(bits.rows->value(row, 0)).toHex() + ' ' +
                        QByteArray(bits.rows->value(row, 1)).toHex();
    QCOMPARE(expected.size(), 5);

    auto c = connect();
    const bool inTransaction = how.contains(QStringLiteral("transaction"));
    if (inTransaction)
        c->execute(QStringLiteral("BEGIN"));
    c->execute(set);
    // In the order of i: the rows an UPDATE returns come in no set order.
    QList<QByteArray> got;
    // Turns the cell text back into a number and compares its bits, so the test accepts any text
    // that reads back exactly. Row i goes to place i - 1, and the list grows when a higher number
    // comes first.
    auto take = [&](const DriverResult &r) {
        for (qint64 row = 0; row < r.rowCount(); ++row) {
            const int i = r.value(row, 0).toInt();
            if (got.size() < i)
                got.resize(i);
            const QByteArray d = r.value(row, 1), f = r.value(row, 2);
            double dv = 0;
            float fv = 0;
            std::from_chars(d.constData(), d.constData() + d.size(), dv);
            std::from_chars(f.constData(), f.constData() + f.size(), fv);
            // The send functions write the highest byte first, so the bits are swapped into that
            // order before they are compared as hex.
            const quint64 db = qToBigEndian(std::bit_cast<quint64>(dv));
            const quint32 fb = qToBigEndian(std::bit_cast<quint32>(fv));
            got[i - 1] = QByteArray(reinterpret_cast<const char *>(&db), 8).toHex() + ' ' +
                         QByteArray(reinterpret_cast<const char *>(&fb), 4).toHex();
        }
    };
    if (how.contains(QStringLiteral("returning"))) {
        // The rows a statement of the data page's returns (a posted row read back).
        const QString update = QStringLiteral("UPDATE %1 SET i = i WHERE i > %2 RETURNING i, d, r");
        // A bound zero for the condition i > $1, which matches all five rows; the other way writes
        // the same 0 into the text.
        BoundValue zero;
        zero.type = ftInteger;
        zero.value = "0";
        const ExecResult r = how.startsWith(QStringLiteral("bound"))
                                 ? c->executeParams(update.arg(name, c->parameterMarker(1)), {zero})
                                 : c->execute(update.arg(name, QStringLiteral("0")));
        QVERIFY(r.rows);
        take(*r.rows);
    } else if (how == u"auto-commit" || how == u"transaction") {
        const ExecResult r = c->execute(query);
        QVERIFY(r.rows);
        take(*r.rows);
    } else {
        // Batches of two, so that some FETCH comes after the first.
        std::unique_ptr<DriverCursor> cursor =
            how == u"bulk reader" ? c->openBulkReader(query) : nullptr;
        // No bulk reader was asked for, or none was offered: the same rows are then read through a
        // cursor.
        if (!cursor)
            cursor = c->openCursor(query, how == u"held cursor");
        while (cursor->isOpen()) {
            const std::unique_ptr<DriverResult> batch = cursor->fetch(2);
            take(*batch);
            // A statement between batches sees the user's setting (a read in auto-commit
            // keeps the session to itself until its end).
            if (how != u"bulk reader")
                QCOMPARE(scalar(*c, QStringLiteral("SHOW extra_float_digits")),
                         set.section(u' ', -1).toUtf8());
        }
    }
    QCOMPARE(got, expected);
    // Checked before the COMMIT, because a value that the driver had set locally would vanish with
    // it.
    QCOMPARE(scalar(*c, QStringLiteral("SHOW extra_float_digits")), set.section(u' ', -1).toUtf8());
    if (inTransaction)
        c->execute(QStringLiteral("COMMIT"));
    // SET LOCAL ends with the transaction, so the session returns to the 3 it had before; a plain
    // SET stays.
    QCOMPARE(scalar(*c, QStringLiteral("SHOW extra_float_digits")),
             set.contains(QStringLiteral("LOCAL")) ? QByteArray("3")
                                                   : set.section(u' ', -1).toUtf8());
    m_conn->execute(QStringLiteral("DROP TABLE %1").arg(name));
}

// The first column is run statement by statement and the others hold what the session must show at
// the end. A session in which the user set nothing has 3 for extra_float_digits.
void TestPostgreSQLDriver::sessionSettingsStayTheUsers_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QByteArray>("dateStyle");
    QTest::addColumn<QByteArray>("intervalStyle");
    QTest::addColumn<QByteArray>("floatDigits");
    QTest::addColumn<QByteArray>("userDate"); // what '03/04/2021' reads as afterwards
    // The same text 03/04/2021 is the 4th of March when the month comes first and the 3rd of April
    // when the day does, so it shows how the session reads dates and not only how it prints them.
    const QByteArray mdy = "2021-03-04", dmy = "2021-04-03";
    QTest::newRow("SET LOCAL DateStyle, committed")
        << QStringList{"BEGIN", "SET LOCAL DateStyle = 'SQL, DMY'", "COMMIT"}
        << QByteArray("ISO, MDY") << QByteArray("postgres") << QByteArray("3") << mdy;
    QTest::newRow("SET LOCAL DateStyle, rolled back")
        << QStringList{"BEGIN", "SET LOCAL DateStyle = 'German'", "ROLLBACK"}
        << QByteArray("ISO, MDY") << QByteArray("postgres") << QByteArray("3") << mdy;
    QTest::newRow("SET LOCAL IntervalStyle, committed")
        << QStringList{"BEGIN", "SET LOCAL IntervalStyle = 'sql_standard'", "COMMIT"}
        << QByteArray("ISO, MDY") << QByteArray("postgres") << QByteArray("3") << mdy;
    QTest::newRow("SET DateStyle in a transaction, rolled back")
        << QStringList{"BEGIN", "SET DateStyle = 'SQL, DMY'", "ROLLBACK"} << QByteArray("ISO, MDY")
        << QByteArray("postgres") << QByteArray("3") << mdy;
    QTest::newRow("SET DateStyle in a transaction, committed")
        << QStringList{"BEGIN", "SET DateStyle = 'SQL, DMY'", "COMMIT"} << QByteArray("SQL, DMY")
        << QByteArray("postgres") << QByteArray("3") << dmy;
    QTest::newRow("plain SET DateStyle")
        << QStringList{"SET DateStyle = 'SQL, DMY'"} << QByteArray("SQL, DMY")
        << QByteArray("postgres") << QByteArray("3") << dmy;
    QTest::newRow("plain SET DateStyle and IntervalStyle")
        << QStringList{"SET DateStyle = 'German'", "SET IntervalStyle = 'iso_8601'"}
        << QByteArray("German, DMY") << QByteArray("iso_8601") << QByteArray("3") << dmy;
    QTest::newRow("plain SET extra_float_digits")
        << QStringList{"SET extra_float_digits = 0"} << QByteArray("ISO, MDY")
        << QByteArray("postgres") << QByteArray("0") << mdy;
    QTest::newRow("SET LOCAL extra_float_digits, committed")
        << QStringList{"BEGIN", "SET LOCAL extra_float_digits = 0", "COMMIT"}
        << QByteArray("ISO, MDY") << QByteArray("postgres") << QByteArray("3") << mdy;
    QTest::newRow("SET extra_float_digits in a transaction, committed")
        << QStringList{"BEGIN", "SET extra_float_digits = 1", "COMMIT"} << QByteArray("ISO, MDY")
        << QByteArray("postgres") << QByteArray("1") << mdy;
}

// Whatever the program sets for its own reading ends with its read or the user's transaction:
// the settings afterwards are the user's, and the user's own date text reads and prints as
// the user's settings say.
void TestPostgreSQLDriver::sessionSettingsStayTheUsers()
{
    QFETCH(QStringList, statements);
    QFETCH(QByteArray, dateStyle);
    QFETCH(QByteArray, intervalStyle);
    QFETCH(QByteArray, floatDigits);
    QFETCH(QByteArray, userDate);
    auto c = connect();
    const QString values = QStringLiteral(
        "SELECT date '2021-04-13', interval '-1 days +02:03:04', float8 '0.30000000000000004'");
    // The driver reads after each of the statements, also inside the open transaction, so its own
    // settings meet the user's in every state that the list passes through.
    for (const QString &statement : statements) {
        c->execute(statement);
        // The program's own reads between the user's statements.
        const ExecResult r = c->execute(values);
        QVERIFY(r.rows);
        QCOMPARE(r.rows->value(0, 0), QByteArray("2021-04-13"));
        QCOMPARE(r.rows->value(0, 1), QByteArray("-1 days +02:03:04"));
        QCOMPARE(r.rows->value(0, 2), QByteArray("0.30000000000000004"));
    }
    QVERIFY(!c->transactionActive());
    QCOMPARE(scalar(*c, QStringLiteral("SHOW DateStyle")), dateStyle);
    QCOMPARE(scalar(*c, QStringLiteral("SHOW IntervalStyle")), intervalStyle);
    QCOMPARE(scalar(*c, QStringLiteral("SHOW extra_float_digits")), floatDigits);
    // Here the conversion happens inside the server, so it follows the user's setting and not the
    // form the driver reads in.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT '03/04/2021'::date")), userDate);
    // The user's own statements print as the user's styles say.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT date '2021-04-13'::text")),
             dateStyle.startsWith("SQL")      ? QByteArray("13/04/2021")
             : dateStyle.startsWith("German") ? QByteArray("13.04.2021")
                                              : QByteArray("2021-04-13"));
    QCOMPARE(scalar(*c, QStringLiteral("SELECT interval '1 day'::text")),
             intervalStyle == "iso_8601" ? QByteArray("P1D") : QByteArray("1 day"));
}

// The first two results are expected while the user's settings are in force, the last two after
// the commit. SET LOCAL returns to 3 and ISO there, while a plain SET keeps its values.
void TestPostgreSQLDriver::programReadsPutBackUsersSettings_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QByteArray>("digits");    // SHOW extra_float_digits while the user's
    QTest::addColumn<QByteArray>("dateStyle"); // SHOW DateStyle while the user's
    QTest::addColumn<QByteArray>("endDigits"); // after COMMIT
    QTest::addColumn<QByteArray>("endDateStyle");
    const QByteArray iso = "ISO, MDY";
    QTest::newRow("SET LOCAL 1 and SQL, DMY")
        << QStringList{"BEGIN", "SET LOCAL extra_float_digits = 1",
                       "SET LOCAL DateStyle = 'SQL, DMY'"}
        << QByteArray("1") << QByteArray("SQL, DMY") << QByteArray("3") << iso;
    QTest::newRow("SET LOCAL 2 and German")
        << QStringList{"BEGIN", "SET LOCAL extra_float_digits = 2",
                       "SET LOCAL DateStyle = 'German'"}
        << QByteArray("2") << QByteArray("German, DMY") << QByteArray("3") << iso;
    QTest::newRow("SET LOCAL 0 and SQL, DMY")
        << QStringList{"BEGIN", "SET LOCAL extra_float_digits = 0",
                       "SET LOCAL DateStyle = 'SQL, DMY'"}
        << QByteArray("0") << QByteArray("SQL, DMY") << QByteArray("3") << iso;
    QTest::newRow("SET 1 and Postgres in a transaction")
        << QStringList{"BEGIN", "SET extra_float_digits = 1", "SET DateStyle = 'Postgres, YMD'"}
        << QByteArray("1") << QByteArray("Postgres, YMD") << QByteArray("1")
        << QByteArray("Postgres, YMD");
    QTest::newRow("SET LOCAL 1 only") << QStringList{"BEGIN", "SET LOCAL extra_float_digits = 1"}
                                      << QByteArray("1") << iso << QByteArray("3") << iso;
    QTest::newRow("SET 1 and SQL, DMY in auto-commit")
        << QStringList{"SET extra_float_digits = 1", "SET DateStyle = 'SQL, DMY'"}
        << QByteArray("1") << QByteArray("SQL, DMY") << QByteArray("1") << QByteArray("SQL, DMY");
}

// A data page's work (its read of the table, an edit, an insert and a delete, each reading
// back the written row) in and out of the user's transaction: the cells are exact and
// canonical, and after each statement the session's settings are exactly the user's.
void TestPostgreSQLDriver::programReadsPutBackUsersSettings()
{
    QFETCH(QStringList, statements);
    QFETCH(QByteArray, digits);
    QFETCH(QByteArray, dateStyle);
    QFETCH(QByteArray, endDigits);
    QFETCH(QByteArray, endDateStyle);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("put")));
    m_conn->execute(
        QStringLiteral("CREATE TABLE %1 (id int PRIMARY KEY, d float8, dt date, n text)")
            .arg(name));
    m_conn->execute(QStringLiteral("INSERT INTO %1 VALUES (1, '0.30000000000000004', "
                                   "'2021-04-03', 'a'), (2, '0.1', '2021-04-13', 'b')")
                        .arg(name));
    auto c = connect();
    for (const QString &statement : statements)
        c->execute(statement);
    // Joins both settings into one text, so a single comparison shows either of them being out of
    // place.
    const auto settings = [&] {
        return scalar(*c, QStringLiteral("SHOW extra_float_digits")) + " / " +
               scalar(*c, QStringLiteral("SHOW DateStyle"));
    };
    const QByteArray users = digits + " / " + dateStyle;
    QCOMPARE(settings(), users);

    // The page's read of the table, in batches.
    std::unique_ptr<DriverCursor> cursor =
        c->openCursor(QStringLiteral("SELECT id, d, dt FROM %1 ORDER BY id").arg(name), true);
    QByteArrayList read;
    while (cursor->isOpen()) {
        const std::unique_ptr<DriverResult> batch = cursor->fetch(1);
        for (qint64 row = 0; row < batch->rowCount(); ++row)
            read << QByteArray(batch->value(row, 1)) + ' ' + QByteArray(batch->value(row, 2));
        QCOMPARE(settings(), users);
    }
    QCOMPARE(read, (QByteArrayList{"0.30000000000000004 2021-04-03", "0.1 2021-04-13"}));
    cursor.reset();

    // Builds a value that is neither NULL nor a single, the same as Bound() does further down in
    // the file.
    const auto bound = [](TFieldType type, const QByteArray &value) {
        return BoundValue{type, value, false, false};
    };
    // Twice each, as a page posts its rows one after another.
    for (int round = 0; round < 2; ++round) {
        // Each round gets its own id and removes the row again, so the second round can insert
        // without meeting the first.
        const QByteArray id = QByteArray::number(10 + round);
        ExecResult r = c->executeParams(
            QStringLiteral("INSERT INTO %1 VALUES ($1, $2, $3, $4) RETURNING id, d, dt").arg(name),
            {bound(ftInteger, id), bound(ftFloat, "0.30000000000000004"),
             bound(ftDate, "2021-04-03"), bound(ftString, "x")});
        QVERIFY(r.rows);
        QCOMPARE(QByteArray(r.rows->value(0, 1)) + ' ' + QByteArray(r.rows->value(0, 2)),
                 QByteArray("0.30000000000000004 2021-04-03"));
        QCOMPARE(settings(), users);
        // 1.0000000000000002 is the next double after 1. With fewer than 17 digits it would be
        // printed as 1, so the row read back shows whether the digits were sufficient.
        r = c->executeParams(
            QStringLiteral("UPDATE %1 SET d = $1 WHERE id = $2 RETURNING id, d, dt").arg(name),
            {bound(ftFloat, "1.0000000000000002"), bound(ftInteger, id)});
        QVERIFY(r.rows);
        QCOMPARE(QByteArray(r.rows->value(0, 1)) + ' ' + QByteArray(r.rows->value(0, 2)),
                 QByteArray("1.0000000000000002 2021-04-03"));
        QCOMPARE(settings(), users);
        // A row without a float column read back.
        r = c->executeParams(
            QStringLiteral("UPDATE %1 SET n = $1 WHERE id = $2 RETURNING id, dt, n").arg(name),
            {bound(ftString, "y"), bound(ftInteger, id)});
        QVERIFY(r.rows);
        QCOMPARE(QByteArray(r.rows->value(0, 1)) + ' ' + QByteArray(r.rows->value(0, 2)),
                 QByteArray("2021-04-03 y"));
        QCOMPARE(settings(), users);
        r = c->executeParams(QStringLiteral("DELETE FROM %1 WHERE id = $1").arg(name),
                             {bound(ftInteger, id)});
        QCOMPARE(r.rowsAffected, 1);
        QCOMPARE(settings(), users);
    }
    // Only the rows that began a transaction have one to commit; the others keep the settings
    // already checked.
    if (statements.first() == u"BEGIN") {
        c->commit();
        QCOMPARE(settings(), endDigits + " / " + endDateStyle);
    }
    m_conn->execute(QStringLiteral("DROP TABLE %1").arg(name));
}

// The last column is about the second run of the same statements, when the driver has already seen
// which columns they return.
void TestPostgreSQLDriver::floatDigitsAskedOnlyForFloats_data()
{
    QTest::addColumn<QString>("columns"); // of the table, after "id int PRIMARY KEY"
    QTest::addColumn<bool>("transaction");
    QTest::addColumn<bool>("asked"); // after the first of each statement
    QTest::newRow("no float, auto-commit") << "n text, dt date, m numeric" << false << false;
    QTest::newRow("no float, transaction") << "n text, dt date, m numeric" << true << false;
    QTest::newRow("float8, auto-commit") << "n text, d float8" << false << true;
    // An array of reals prints floats too, so it must be recognised although its own type is not a
    // float type.
    QTest::newRow("float4 array, transaction") << "n text, a real[]" << true << true;
}

// The program's statements ask the session's extra_float_digits (or set it) only where the
// rows they print may hold floats: the first time a statement runs its rows are not known;
// from then on their description tells, and a table without float columns costs no round
// trip and no SET for it (the statements the session sent, as the server received them).
void TestPostgreSQLDriver::floatDigitsAskedOnlyForFloats()
{
    QFETCH(QString, columns);
    QFETCH(bool, transaction);
    QFETCH(bool, asked);
    // Stands between the driver and the real server: it is given the server's port and offers one
    // of its own, through which the session under test connects.
    TestSupport::PgStatementLog log(m_live.port);
    QVERIFY(log.Port() > 0);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("ask")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (id int PRIMARY KEY, %2)").arg(name, columns));
    m_conn->execute(QStringLiteral("INSERT INTO %1 (id, n) SELECT g, 'r' || g FROM "
                                   "generate_series(1, 5) g")
                        .arg(name));
    ConnectionParams p = params();
    p.host = QStringLiteral("127.0.0.1");
    p.port = log.Port();
    // Encryption has to be off, because the log reads the statements from the traffic that passes
    // through it.
    p.properties.insert(QStringLiteral("sslmode"), QStringLiteral("disable"));
    auto c = connect(p);
    if (transaction)
        c->startTransaction();
    const QString update =
        QStringLiteral("UPDATE %1 SET n = $1 WHERE id = $2 RETURNING *").arg(name);
    const QString query = QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(name);
    // One edit with the row read back and one read in batches, run twice with the same texts so
    // that the second run can use what the first one learned.
    const auto work = [&] {
        c->executeParams(update, {BoundValue{ftString, "u", false, false},
                                  BoundValue{ftInteger, "1", false, false}});
        // A page's read in batches.
        std::unique_ptr<DriverCursor> cursor = c->openCursor(query, true);
        while (cursor->isOpen())
            cursor->fetch(2);
    };
    work();
    // Only shows that the log records at all. Without it an empty list after the second run would
    // prove nothing.
    QVERIFY(!log.Statements().isEmpty());
    log.Clear();
    work();
    const QStringList sent = log.Statements();
    const QStringList askedFor = sent.filter(QStringLiteral("extra_float_digits"));
    // The filter finds both SHOW and SET of this name. An empty list is right exactly when the row
    // says that nothing should be asked.
    QVERIFY2(askedFor.isEmpty() != asked, qPrintable(sent.join(QStringLiteral("\n"))));
    if (transaction)
        c->commit();
    m_conn->execute(QStringLiteral("DROP TABLE %1").arg(name));
}

// With 1 the server prints floats in their shortest exact form, so nothing is lost; with 0 they
// are rounded and the values cannot be used.
void TestPostgreSQLDriver::floatColumnAppearingIsNoticed_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("refused");
    QTest::newRow("exact digits") << "1" << false;
    QTest::newRow("lowered digits") << "0" << true;
}

// A statement whose rows had no float column gets one (another session changed the column's
// type): the values it read are taken when the session printed them exactly, and refused
// with a message when the user's extra_float_digits shortened them; the next run reads them
// exactly.
void TestPostgreSQLDriver::floatColumnAppearingIsNoticed()
{
    QFETCH(QString, digits);
    QFETCH(bool, refused);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("turns")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (id int PRIMARY KEY, v numeric)").arg(name));
    m_conn->execute(QStringLiteral("INSERT INTO %1 VALUES (1, 0.5)").arg(name));
    auto c = connect();
    // The setting is local to a transaction, so it is lost at the commit and has to be made again
    // before the second part.
    c->startTransaction();
    c->execute(QStringLiteral("SET LOCAL extra_float_digits = ") + digits);
    const QString update =
        QStringLiteral("UPDATE %1 SET v = v WHERE id = $1 RETURNING v").arg(name);
    const QString query = QStringLiteral("SELECT v FROM %1 WHERE id = $1").arg(name);
    const std::vector<BoundValue> one{BoundValue{ftInteger, "1", false, false}};
    // These runs teach the driver that neither statement returns a float column, the knowledge
    // that is about to become outdated.
    QCOMPARE(QByteArray(c->executeParams(update, one).rows->value(0, 0)), QByteArray("0.5"));
    QCOMPARE(QByteArray(c->executeParams(query, one).rows->value(0, 0)), QByteArray("0.5"));
    // The transaction has updated the table and holds a lock on it. Without this commit the ALTER
    // TABLE of the other session would wait for ever.
    c->commit();
    m_conn->execute(
        QStringLiteral(
            "ALTER TABLE %1 ALTER v TYPE float8; UPDATE %1 SET v = '0.30000000000000004'")
            .arg(name));
    c->startTransaction();
    c->execute(QStringLiteral("SET LOCAL extra_float_digits = ") + digits);
    for (const QString &sql : {update, query}) {
        // The first run after the change either gives the exact value or is refused with a message
        // naming the setting. A rounded value handed out as if it were exact is what the test
        // excludes.
        try {
            const ExecResult r = c->executeParams(sql, one);
            QVERIFY2(!refused, qPrintable(sql));
            QCOMPARE(QByteArray(r.rows->value(0, 0)), QByteArray("0.30000000000000004"));
        } catch (const EDatabaseError &E) {
            QVERIFY2(refused, qPrintable(E.message()));
            QVERIFY2(E.message().contains(QLatin1String("extra_float_digits")),
                     qPrintable(E.message()));
        }
        // Runs in the same transaction, so the refusal must have come from the driver: after an
        // error of the server's this statement would be rejected.
        QCOMPARE(QByteArray(c->executeParams(sql, one).rows->value(0, 0)),
                 QByteArray("0.30000000000000004"));
        QCOMPARE(scalar(*c, QStringLiteral("SHOW extra_float_digits")), digits.toUtf8());
    }
    c->commit();
    m_conn->execute(QStringLiteral("DROP TABLE %1").arg(name));
}

// The row with a float column is there for the printed list of statements; the check on settings
// applies only to tables without one.
void TestPostgreSQLDriver::dataPagePostsSendNoSettings_data()
{
    QTest::addColumn<QString>("columns"); // after "id int PRIMARY KEY, v text"
    QTest::addColumn<bool>("transaction");
    QTest::newRow("no float, auto-commit") << "" << false;
    QTest::newRow("no float, transaction") << "" << true;
    QTest::newRow("float8, auto-commit") << ", d float8" << false;
}

// A data page's edit, insert and delete send no setting and ask none once each statement has
// run (a table without float columns), and with float columns ask only where the user may
// have lowered extra_float_digits: the statements the session sent, as the server received
// them, are printed.
void TestPostgreSQLDriver::dataPagePostsSendNoSettings()
{
    QFETCH(QString, columns);
    QFETCH(bool, transaction);
    TestSupport::PgStatementLog log(m_live.port);
    QVERIFY(log.Port() > 0);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("posts")));
    m_conn->execute(
        QStringLiteral("CREATE TABLE %1 (id int PRIMARY KEY, v text%2)").arg(name, columns));
    m_conn->execute(QStringLiteral("INSERT INTO %1 (id, v) VALUES (1, 'a'), (2, 'b')").arg(name));
    // Goes through the dataset classes as a data page does, so the statements in the log are those
    // that the posting code builds itself.
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("postgresql"));
    conn.SetHostName(QStringLiteral("127.0.0.1"));
    conn.SetPort(log.Port());
    conn.SetUser(m_live.user);
    conn.SetPassword(m_live.password);
    conn.SetDatabase(m_live.database);
    conn.SetProperty(QStringLiteral("sslmode"), QStringLiteral("disable"));
    conn.Connect();
    if (transaction)
        conn.StartTransaction();
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(name));
    q.Open();
    QStringList rounds;
    // Becomes true if a statement of the second round names the digits setting although the table
    // has no float column. The first round is left out, since the statements are still new to the
    // driver then.
    bool settings = false;
    for (int round = 0; round < 2; ++round) {
        QStringList sent;
        // Clears the log, makes one change and keeps the statements that it caused, under a
        // heading with its name.
        const auto step = [&](const char *what, const std::function<void()> &change) {
            log.Clear();
            change();
            sent << QStringLiteral("-- %1").arg(QLatin1String(what)) << log.Statements();
            settings = settings || (round > 0 && !columns.contains(QLatin1String("float")) &&
                                    !log.Statements().filter(QStringLiteral("_digits")).isEmpty());
        };
        step("edit", [&] {
            // Edits the first row, id 1, and gives it a different text in each round, so that
            // Post() has something to send both times.
            q.First();
            q.Edit();
            q.FieldByName(QStringLiteral("v"))->SetAsString(QStringLiteral("e%1").arg(round));
            q.Post();
        });
        step("insert", [&] {
            q.Append();
            q.FieldByName(QStringLiteral("id"))->SetAsInteger(10 + round);
            q.FieldByName(QStringLiteral("v"))->SetAsString(QStringLiteral("n"));
            q.Post();
        });
        step("delete", [&] {
            // The last row is the one that was just appended, so the table has its original two
            // rows again after each round.
            q.Last();
            q.Delete();
        });
        rounds << sent.join(u'\n');
    }
    qInfo().noquote() << "Statements of the second edit, insert and delete:\n" + rounds.last();
    QVERIFY2(!settings, qPrintable(rounds.last()));
    // What the server holds, as another session reads it.
    const QString stored =
        QStringLiteral("SELECT string_agg(id || ':' || v, ',' ORDER BY id) FROM %1").arg(name);
    // While the user's transaction is open the other session sees the old rows. After the commit
    // it sees e1, the text of the second round, and none of the appended rows.
    QCOMPARE(scalar(*m_conn, stored), transaction ? QByteArray("1:a,2:b") : "1:e1,2:b");
    if (transaction)
        conn.Commit();
    QCOMPARE(scalar(*m_conn, stored), QByteArray("1:e1,2:b"));
    m_conn->execute(QStringLiteral("DROP TABLE %1").arg(name));
}

namespace
{

// The eight bytes of a double with the highest first, as float8send gives them; 1.5 becomes 3f f8
// and six zero bytes. Comparing bytes also tells -0 from 0, which compare as equal numbers.
QByteArray DoubleBits(double value)
{
    const quint64 bits = qToBigEndian(std::bit_cast<quint64>(value));
    return QByteArray(reinterpret_cast<const char *>(&bits), 8);
}

// The same for a single, in the form of float4send: 1.5 becomes 3f c0 00 00.
QByteArray SingleBits(float value)
{
    const quint32 bits = qToBigEndian(std::bit_cast<quint32>(value));
    return QByteArray(reinterpret_cast<const char *>(&bits), 4);
}

// For the common parameter, neither NULL nor a single. Tests that need one of those flags write
// the four fields out themselves.
BoundValue Bound(TFieldType type, const QByteArray &value)
{
    return BoundValue{type, value, false, false};
}

// The cells and column descriptions of a result, for comparing two ways of running a statement.
QStringList Described(const ExecResult &r)
{
    // The order of the list is relied upon by position: first the count, then one entry per
    // column, then the cells row by row. Without rows the count is the only entry.
    QStringList out{QStringLiteral("affected %1").arg(r.rowsAffected)};
    if (!r.rows)
        return out;
    for (int col = 0; col < r.rows->columnCount(); ++col) {
        const ColumnInfo &c = r.rows->column(col);
        out << QStringLiteral("%1 %2 %3.%4.%5 %6 %7 %8,%9 null %10 ro %11 auto %12")
                   .arg(c.name, QString::fromLatin1(FieldTypeName(c.type)), c.schemaName,
                        c.tableName, c.baseColumn, c.nativeType)
                   .arg(c.size)
                   .arg(c.precision)
                   .arg(c.scale)
                   .arg(c.nullable)
                   .arg(c.readOnly)
                   .arg(c.autoIncrement);
    }
    // Cells are written in hex, so binary values and texts can be shown alike, and the marker for
    // NULL cannot be mistaken for a value.
    for (qint64 row = 0; row < r.rows->rowCount(); ++row)
        for (int col = 0; col < r.rows->columnCount(); ++col)
            out << (r.rows->isNull(row, col)
                        ? QStringLiteral("<null>")
                        : QString::fromLatin1(QByteArray(r.rows->value(row, col)).toHex()));
    return out;
}

} // namespace

// Each row gives a value as the program would bind it and an expression that shows what was stored
// without losing anything. For refused rows the expected column holds the SQLSTATE instead.
void TestPostgreSQLDriver::boundValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<TFieldType>("fieldType");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("null");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("exact");       // what shows the stored value whole, over v
    QTest::addColumn<QByteArray>("expected"); // that, "<null>" for NULL; the SQLSTATE if refused
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("comparable"); // the row is found by v = marker
    QTest::addColumn<bool>(
        "sameAsLiteral");               // valueLiteral's statement stores (or refuses) the same
    QTest::addColumn<QString>("setup"); // a session setting the row needs
    // Gathers the parts of a row so that the usual case can leave the last three out: it can be
    // found by its value, the literal behaves the same, and no setting is needed.
    struct Row {
        const char *type;
        TFieldType fieldType;
        QByteArray value;
        const char *exact;
        QByteArray expected;
        bool comparable = true;
        bool sameAsLiteral = true;
        QString setup = {};
    };
    auto add = [](const char *name, const Row &r, bool null = false, bool single = false,
                  bool refused = false) {
        QTest::newRow(name) << QString::fromLatin1(r.type) << r.fieldType << r.value << null
                            << single << QString::fromLatin1(r.exact) << r.expected << refused
                            << r.comparable << r.sameAsLiteral << r.setup;
    };
    auto row = [&](const char *name, const Row &r) { add(name, r); };
    auto single = [&](const char *name, const Row &r) { add(name, r, false, true); };
    auto refused = [&](const char *name, const Row &r, bool isSingle = false) {
        add(name, r, false, isSingle, true);
    };
    // A NULL is never equal to anything, so these rows are marked as not comparable and are found
    // by their id.
    auto null = [&](const char *name, const char *type, TFieldType fieldType) {
        add(name, {type, fieldType, QByteArray(), "v", "<null>", false}, true);
    };
    const double least = std::numeric_limits<double>::denorm_min();
    const QByteArray allBytes = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b += char(i);
        return b;
    }();
    // Builds 900 digits before the point and 100 after it, with a minus sign in front: far more
    // than any binary number type could carry.
    QByteArray longNumber;
    while (longNumber.size() < 1000)
        longNumber += "1234567890";
    longNumber = "-" + longNumber.left(900) + "." + longNumber.left(100);

    const char *f8 = "float8send(v)";
    const char *f4 = "float4send(v)";
    row("float8", {"double precision", ftFloat, "1.5", f8, DoubleBits(1.5)});
    row("float8 tenth", {"double precision", ftFloat, "0.1", f8, DoubleBits(0.1)});
    // The sum of 0.1 and 0.2 in doubles is the neighbour of 0.3 that needs 17 digits, so rounding
    // the parameter on its way would give different bits.
    row("float8 17 digits",
        {"double precision", ftFloat, "0.30000000000000004", f8, DoubleBits(0.1 + 0.2)});
    // The stored sign must be kept, yet the row is still found by value, since the server treats
    // -0 and 0 as equal.
    row("float8 -0", {"double precision", ftFloat, "-0", f8, DoubleBits(-0.0)});
    row("float8 largest", {"double precision", ftFloat, "1.7976931348623157e+308", f8,
                           DoubleBits(std::numeric_limits<double>::max())});
    row("float8 least", {"double precision", ftFloat, "5e-324", f8, DoubleBits(least)});
    row("float8 subnormal", {"double precision", ftFloat, "-2.225073858507201e-308", f8,
                             DoubleBits(-2.225073858507201e-308)});
    // PostgreSQL counts NaN as equal to itself, unlike C++, so even this row can be found by its
    // own value.
    row("float8 nan", {"double precision", ftFloat, "nan", f8,
                       DoubleBits(std::numeric_limits<double>::quiet_NaN())});
    row("float8 inf", {"double precision", ftFloat, "inf", f8,
                       DoubleBits(std::numeric_limits<double>::infinity())});
    row("float8 -Infinity", {"double precision", ftFloat, "-Infinity", f8,
                             DoubleBits(-std::numeric_limits<double>::infinity())});
    // 22003 means that the number is out of range, 22P02 that the text is no number at all. The
    // value 1,5 shows that a decimal comma is not accepted.
    refused("float8 past range", {"double precision", ftFloat, "1e400", f8, "22003"});
    refused("float8 not a number", {"double precision", ftFloat, "1,5", f8, "22P02"});
    single("float4", {"real", ftFloat, "1.5", f4, SingleBits(1.5f)});
    single("float4 tenth", {"real", ftFloat, "0.1", f4, SingleBits(0.1f)});
    // The text has more digits than a single can hold. It must be rounded once, straight to the
    // nearest single, and the condition must use the same rounding to find the row.
    single("float4 double's text", {"real", ftFloat, "0.30000000000000004", f4, SingleBits(0.3f)});
    single("float4 -0", {"real", ftFloat, "-0", f4, SingleBits(-0.0f)});
    single("float4 largest",
           {"real", ftFloat, "3.4028235e+38", f4, SingleBits(std::numeric_limits<float>::max())});
    single("float4 least",
           {"real", ftFloat, "1e-45", f4, SingleBits(std::numeric_limits<float>::denorm_min())});
    single("float4 nan",
           {"real", ftFloat, "nan", f4, SingleBits(std::numeric_limits<float>::quiet_NaN())});
    single("float4 -inf",
           {"real", ftFloat, "-inf", f4, SingleBits(-std::numeric_limits<float>::infinity())});
    refused("float4 past range", {"real", ftFloat, "3.5e+38", f4, "22003"}, true);

    const char *text = "v::text";
    row("int2 least", {"smallint", ftSmallint, "-32768", text, "-32768"});
    row("int4", {"integer", ftInteger, "42", text, "42"});
    row("int8 least", {"bigint", ftLargeint, "-9223372036854775808", text, "-9223372036854775808"});
    // 18446744073709551615 is the largest unsigned 64-bit number. It fits a wide numeric but not
    // int8, so the next row expects a refusal instead of a wrapped negative number.
    row("unsigned 64-bit in numeric",
        {"numeric(20)", ftLargeint, "18446744073709551615", text, "18446744073709551615"});
    refused("unsigned 64-bit in int8",
            {"bigint", ftLargeint, "18446744073709551615", text, "22003"});
    refused("nan in integer", {"integer", ftInteger, "nan", text, "22P02"});
    row("numeric", {"numeric(12,2)", ftBCD, "-12.50", text, "-12.50"});
    row("numeric nan", {"numeric", ftFMTBcd, "NaN", text, "NaN"});
    row("numeric infinity", {"numeric", ftFMTBcd, "Infinity", text, "Infinity"});
    row("numeric 1000 digits", {"numeric", ftFMTBcd, longNumber, text, longNumber});
    // Money has no equality with a number: the data page never finds a row by it.
    const char *money = "v::numeric::text";
    row("money", {"money", ftCurrency, "-1234567.89", money, "-1234567.89", false});
    // Money is a 64-bit count of cents, so this is the largest amount; one cent more is refused
    // further down.
    row("money largest",
        {"money", ftCurrency, "92233720368547758.07", money, "92233720368547758.07", false});
    row("money least",
        {"money", ftCurrency, "-92233720368547758.08", money, "-92233720368547758.08", false});
    // A number literal is a numeric to money, whatever lc_monetary reads.
    row("money with exponent", {"money", ftCurrency, "1.5e3", money, "1500.00", false});
    refused("money past range", {"money", ftCurrency, "92233720368547758.08", money, "22003"});
    row("bool", {"boolean", ftBoolean, "1", text, "true"});
    row("bool false", {"boolean", ftBoolean, "0", text, "false"});

    row("text", {"text", ftMemo, "hello", text, "hello"});
    row("text quotes and backslashes",
        {"text", ftMemo, "it's \\ a '' \\' \"q\" \\\\", text, "it's \\ a '' \\' \"q\" \\\\"});
    row("text E'' look-alike", {"text", ftMemo, "E'\\x41\\n' $1 $$", text, "E'\\x41\\n' $1 $$"});
    row("text CR and 4-byte characters",
        {"varchar(20)", ftString, QStringLiteral("a\r\nb\r𝄞😀").toUtf8(), text,
         QStringLiteral("a\r\nb\r𝄞😀").toUtf8()});
    row("text backslashes, standard strings off",
        {"text", ftMemo, "a\\b\\\\c\\'", text, "a\\b\\\\c\\'", true, true,
         QStringLiteral("SET standard_conforming_strings = off")});
    // Read as v and not through ::text, because the cast to text would drop the blanks that the
    // test wants to see.
    row("char", {"char(5)", ftFixedChar, "ab", "v", "ab   "});
    // Text cannot hold NUL: the server refuses it, where a text parameter would end before it.
    // The literal's statement text ends there instead.
    refused("text with NUL", {"text", ftMemo, QByteArray("a\0b", 3), text, "22021", true, false});

    row("bytea", {"bytea", ftBlob, "\x01\x02", "v", "\x01\x02"});
    row("bytea empty", {"bytea", ftBlob, "", "v", ""});
    // Zeros at the end must be sent too, so the length has to come from the byte array and not
    // from a search for its end.
    row("bytea trailing zeros",
        {"bytea", ftVarBytes, QByteArray("ab\0\0", 4), "v", QByteArray("ab\0\0", 4)});
    row("bytea every byte", {"bytea", ftBytes, allBytes, "v", allBytes});
    // Six plain characters that look like the server's hex notation. Taken for that notation, they
    // would be stored as the two letters AB.
    row("bytea \\x-looking", {"bytea", ftBlob, "\\x4142", "v", "\\x4142"});

    row("date", {"date", ftDate, "2024-02-29", text, "2024-02-29"});
    row("date infinity", {"date", ftDate, "infinity", text, "infinity"});
    row("date 4713 BC", {"date", ftDate, "4713-01-01 BC", text, "4713-01-01 BC"});
    // The session reads the month first, so 29 is out of range. The driver must not try to be
    // helpful and rearrange the date.
    refused("date not parsed", {"date", ftDate, "29.02.2024", text, "22008"});
    refused("date no date", {"date", ftDate, "soon", text, "22007"});
    row("timestamp", {"timestamp", ftDateTime, "2024-02-29 13:14:15.123456", text,
                      "2024-02-29 13:14:15.123456"});
    row("timestamp with T",
        {"timestamp", ftDateTime, "2024-02-29T13:14:15", text, "2024-02-29 13:14:15"});
    row("timestamp -infinity", {"timestamp", ftDateTime, "-infinity", text, "-infinity"});
    row("timestamp 4713 BC",
        {"timestamp", ftDateTime, "4713-01-01 00:00:00 BC", text, "4713-01-01 00:00:00 BC"});
    // The offset of five and a half hours is taken off, and the session runs in UTC, so 13:14 is
    // shown as 07:44.
    row("timestamptz",
        {"timestamptz", ftDateTime, "2024-02-29 13:14:15+05:30", text, "2024-02-29 07:44:15+00"});
    row("time", {"time", ftTime, "13:14:15.25", text, "13:14:15.25"});
    row("interval", {"interval", ftString, "-1 days +02:03:04", text, "-1 days +02:03:04"});
    row("interval ISO",
        {"interval", ftString, "P1Y2M3DT4H", text, "1 year 2 mons 3 days 04:00:00"});
    row("uuid", {"uuid", ftGuid, "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11", text,
                 "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"});
    row("bit", {"bit(8)", ftMemo, "10100101", text, "10100101"});
    row("varbit", {"varbit", ftMemo, "101", text, "101"});
    row("int array", {"integer[]", ftMemo, "{1,NULL,-3}", text, "{1,NULL,-3}"});
    row("text array",
        {"text[]", ftMemo, "{\"a,b\",\"c\\\"d\",NULL}", text, "{\"a,b\",\"c\\\"d\",NULL}"});
    row("jsonb", {"jsonb", ftMemo, "{\"a\": \"it's \\\\\"}", text, "{\"a\": \"it's \\\\\"}"});

    null("null text", "text", ftMemo);
    null("null float8", "double precision", ftFloat);
    null("null bytea", "bytea", ftBlob);
    null("null date", "date", ftDate);
}

// Each value bound into an INSERT, found by col = marker (a count, an UPDATE, a DELETE each
// reaching one row) and read back in a form that shows it whole; the literal the same
// statement would carry stores the same thing.
void TestPostgreSQLDriver::boundValues()
{
    // The row's columns drive one table through insert, count, update, a miss, delete and a last
    // insert with the literal, and the value is read back by the server's own expression in
    // between.
    QFETCH(QString, type);
    QFETCH(TFieldType, fieldType);
    QFETCH(QByteArray, value);
    QFETCH(bool, null);
    QFETCH(bool, single);
    QFETCH(QString, exact);
    QFETCH(QByteArray, expected);
    QFETCH(bool, refused);
    QFETCH(bool, comparable);
    QFETCH(bool, sameAsLiteral);
    QFETCH(QString, setup);
    auto c = connect();
    c->execute(QStringLiteral("SET TIME ZONE 'UTC'"));
    if (!setup.isEmpty())
        c->execute(setup);
    QCOMPARE(c->parameterMarker(2), QStringLiteral("$2"));
    const QString name = table(TestSupport::uniqueName(QStringLiteral("bind")));
    c->execute(QStringLiteral("CREATE TABLE %1 (id integer, v %2)").arg(name, type));
    const BoundValue bound{fieldType, value, null, single};
    // NULL has no literal function of its own here, a single needs the float form that is told so,
    // and anything else goes by its field type.
    const QString literal = null     ? QStringLiteral("NULL")
                            : single ? c->floatLiteral(value, true)
                                     : c->valueLiteral(fieldType, value);
    // The markers or literals are filled in later, so the bound statement and the literal one
    // differ in nothing else.
    const QString insert = QStringLiteral("INSERT INTO %1 (id, v) VALUES (%2, %3) RETURNING id");
    const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE id = %3").arg(exact, name);
    // Gives the SQLSTATE of a failing call and an empty text when it succeeds, so an unexpected
    // success fails the comparison as well.
    auto state = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const EDatabaseError &e) {
            return e.StatusCode;
        }
        return QString();
    };

    if (refused) {
        QCOMPARE(state([&] {
                     c->executeParams(insert.arg(name, QStringLiteral("$1"), QStringLiteral("$2")),
                                      {Bound(ftInteger, "1"), bound});
                 }),
                 QString::fromLatin1(expected));
        const QString literalState =
            state([&] { c->execute(insert.arg(name, QStringLiteral("1"), literal)); });
        // Compares the agreement itself with the flag. A row marked as different must really
        // differ, so the exception for NUL cannot go stale unnoticed.
        QCOMPARE(literalState == QString::fromLatin1(expected), sameAsLiteral);
        QCOMPARE(scalar(*c, QStringLiteral("SELECT count(*) FROM %1").arg(name)), QByteArray("0"));
        c->execute(QStringLiteral("DROP TABLE %1").arg(name));
        return;
    }

    // Any error is the row's failure, not the end of the table.
    try {
        const ExecResult inserted =
            c->executeParams(insert.arg(name, QStringLiteral("$1"), QStringLiteral("$2")),
                             {Bound(ftInteger, "1"), bound});
        QCOMPARE(inserted.rowsAffected, 1);
        QVERIFY(inserted.rows);
        QCOMPARE(inserted.rows->value(0, 0), QByteArray("1"));
        QCOMPARE(scalar(*c, read.arg(1)), expected);

        // Found by the value itself where it can be compared, else by the row's id.
        const QString where = comparable ? QStringLiteral("v = $1") : QStringLiteral("id = $1");
        // The key is the same value that was just stored, so finding the row proves that a
        // parameter in a condition is understood like one in an INSERT.
        const BoundValue key = comparable ? bound : Bound(ftInteger, "1");
        const ExecResult counted = c->executeParams(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(name, where), {key});
        QCOMPARE(counted.rows->value(0, 0), QByteArray("1"));
        const ExecResult updated = c->executeParams(
            QStringLiteral("UPDATE %1 SET id = 2 WHERE %2 RETURNING id").arg(name, where), {key});
        // One row exactly: the value was found, and the id becomes 2, which the later steps use.
        QCOMPARE(updated.rowsAffected, 1);
        QCOMPARE(updated.rows->value(0, 0), QByteArray("2"));
        // No row has the id -1, so nothing is changed. A statement without RETURNING has a count
        // of 0 and no rows object.
        const ExecResult missed =
            c->executeParams(QStringLiteral("UPDATE %1 SET v = $1 WHERE id = $2").arg(name),
                             {bound, Bound(ftInteger, "-1")});
        QCOMPARE(missed.rowsAffected, 0);
        QVERIFY(!missed.rows);
        QCOMPARE(scalar(*c, read.arg(2)), expected);
        const ExecResult deleted =
            c->executeParams(QStringLiteral("DELETE FROM %1 WHERE %2").arg(name, where),
                             {comparable ? bound : Bound(ftInteger, "2")});
        QCOMPARE(deleted.rowsAffected, 1);
        QCOMPARE(scalar(*c, QStringLiteral("SELECT count(*) FROM %1").arg(name)), QByteArray("0"));

        // Uses a new id in the now empty table, so the result can only come from the literal.
        c->execute(insert.arg(name, QStringLiteral("3"), literal));
        QCOMPARE(scalar(*c, read.arg(3)) == expected, sameAsLiteral);
    } catch (const EDatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
    c->execute(QStringLiteral("DROP TABLE %1").arg(name));
}

// A bound statement gives what execute() gives for the same statement with literals: rows,
// counts, column descriptions and errors, through each of the driver's ways of running it.
void TestPostgreSQLDriver::boundStatementForms()
{
    // Runs matching statements with markers and with literals and compares everything that a
    // result describes, position by position.
    const QString base = TestSupport::uniqueName(QStringLiteral("bforms"));
    const QString name = table(base);
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (k integer PRIMARY KEY, a text, f real, "
                                   "d double precision, b bytea, m money)")
                        .arg(name));
    auto c = connect();
    const QString insert = QStringLiteral("INSERT INTO %1 (k, a, f, d, b, m) VALUES "
                                          "(%2, %3, %4, %5, %6, %7) RETURNING k, a, f, d, b, m");
    const QByteArray bytes("\x00\x01", 2);
    // The third value is flagged as a single, because the column is a real and 0.1 must be rounded
    // as one.
    const std::vector<BoundValue> row1{Bound(ftInteger, "1"),         Bound(ftMemo, "one"),
                                       {ftFloat, "0.1", false, true}, Bound(ftFloat, "0.25"),
                                       Bound(ftBlob, bytes),          Bound(ftCurrency, "1.50")};
    const ExecResult bound =
        c->executeParams(insert.arg(name, "$1", "$2", "$3", "$4", "$5", "$6"), row1);
    const ExecResult literal =
        c->execute(insert.arg(name, "2", c->valueLiteral(ftMemo, "one"),
                              c->floatLiteral("0.1", true), c->valueLiteral(ftFloat, "0.25"),
                              c->valueLiteral(ftBlob, bytes), c->valueLiteral(ftCurrency, "1.50")));
    QStringList boundRows = Described(bound), literalRows = Described(literal);
    // One entry for the count, six for the columns and six for the cells. Entry 7 is the key,
    // which is 1 for one row and 2 for the other, so the comparison leaves it out.
    QCOMPARE(boundRows.size(), 1 + 6 + 6);
    QCOMPARE(boundRows.first(), QStringLiteral("affected 1"));
    QCOMPARE(boundRows.mid(0, 7), literalRows.mid(0, 7));
    QCOMPARE(boundRows.mid(8), literalRows.mid(8)); // all but the key's value

    // The data page's UPDATE, with a single's condition and a double's range.
    const QString update =
        QStringLiteral("UPDATE %1 SET a = %2 WHERE k = %3 AND f = CAST(%4 AS %5) AND d BETWEEN "
                       "%6 AND %7 RETURNING k, a, f, d");
    const ExecResult boundUpdate =
        c->executeParams(update.arg(name, "$1", "$2", "$3", c->singleTypeName(), "$4", "$5"),
                         {Bound(ftMemo, "changed"),
                          Bound(ftInteger, "1"),
                          {ftFloat, "0.1", false, true},
                          Bound(ftFloat, "0.25"),
                          Bound(ftFloat, "0.25")});
    const ExecResult literalUpdate = c->execute(update.arg(
        name, c->valueLiteral(ftMemo, "changed"), "2", c->floatLiteral("0.1", true),
        c->singleTypeName(), c->valueLiteral(ftFloat, "0.25"), c->valueLiteral(ftFloat, "0.25")));
    boundRows = Described(boundUpdate);
    literalRows = Described(literalUpdate);
    // With four columns the cells begin at entry 5, again the key; its value 1 is written in hex
    // like the other cells.
    QCOMPARE(boundRows.size(), 1 + 4 + 4);
    QCOMPARE(boundRows.first(), QStringLiteral("affected 1"));
    QCOMPARE(boundRows.mid(5, 1), QStringList{QString::fromLatin1(QByteArray("1").toHex())});
    QCOMPARE(boundRows.mid(6), literalRows.mid(6));
    QCOMPARE(boundRows.mid(0, 5), literalRows.mid(0, 5));

    // Queries: a cursor for the bound one, COPY for the literal one, the same cells.
    const QString select =
        QStringLiteral("SELECT k, a, f, d, b, m FROM %1 WHERE a = %2 ORDER BY k");
    const ExecResult boundSelect =
        c->executeParams(select.arg(name, "$1"), {Bound(ftMemo, "changed")});
    QCOMPARE(Described(boundSelect),
             Described(c->execute(select.arg(name, c->valueLiteral(ftMemo, "changed")))));
    // Both updates set the same text, so the two rows are found by it. Two equal but empty results
    // would have passed the comparison above.
    QCOMPARE(boundSelect.rows->rowCount(), 2);
    const ExecResult both = c->executeParams(
        QStringLiteral("SELECT 1 + 1, (SELECT COUNT(*) FROM %1 WHERE b = $1 AND k = $2)").arg(name),
        {Bound(ftBlob, bytes), Bound(ftInteger, "2")});
    QCOMPARE(both.rows->value(0, 0), QByteArray("2"));
    QCOMPARE(both.rows->value(0, 1), QByteArray("1"));

    // No values: the text runs as execute() runs it, several statements included.
    const ExecResult plain =
        c->executeParams(QStringLiteral("SELECT 1; SELECT count(*) FROM %1").arg(name), {});
    QCOMPARE(plain.rows->value(0, 0), QByteArray("2"));

    const ExecResult deleted = c->executeParams(
        QStringLiteral("DELETE FROM %1 WHERE k = $1").arg(name), {Bound(ftInteger, "2")});
    QCOMPARE(deleted.rowsAffected, 1);
    QVERIFY(!deleted.rows);
}

// %1 becomes either the marker or a literal, so both forms of a statement come from one text.
void TestPostgreSQLDriver::boundErrors_data()
{
    QTest::addColumn<QString>("sql"); // %1 a marker or a literal, %T the table
    QTest::addColumn<QString>("state");
    QTest::newRow("missing table") << "SELECT count(*) FROM %T_none WHERE k = %1"
                                   << "42P01";
    QTest::newRow("unique with detail") << "INSERT INTO %T (k) VALUES (%1)"
                                        << "23505";
    // The first rows are good and the error appears at g = 5000, so a bound read has to drop what
    // it already received.
    QTest::newRow("error after rows") << "SELECT 1 / (5000 - g) FROM generate_series(1, 10000) g "
                                         "WHERE g > %1"
                                      << "22012";
    QTest::newRow("error in a change") << "UPDATE %T SET k = k / (k - %1)"
                                       << "22012";
}

// The same error as the literal statement gets (state, message, position), and the session
// goes on.
void TestPostgreSQLDriver::boundErrors()
{
    // Fails the same statement twice on the shared session, once bound and once with a literal,
    // and compares the complete description of the two errors.
    QFETCH(QString, sql);
    QFETCH(QString, state);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("berr")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (k integer PRIMARY KEY)").arg(name));
    m_conn->execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(name));
    sql.replace(QStringLiteral("%T"), name);
    // Puts state, message, code, position and the lost flag into one text, so a difference in any
    // of them shows in the comparison.
    auto failure = [&](const std::function<void()> &run) {
        try {
            run();
        } catch (const EDatabaseError &e) {
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(e.StatusCode, e.message())
                .arg(e.ErrorCode)
                .arg(e.Position)
                .arg(e.ConnectionLost);
        }
        return QStringLiteral("no error");
    };
    const QString bound = failure(
        [&] { m_conn->executeParams(sql.arg(QStringLiteral("$1")), {Bound(ftInteger, "1")}); });
    QVERIFY2(bound.startsWith(state + u' '), qPrintable(bound));
    // The literal is written with a blank after it to be as long as the marker $1. Otherwise the
    // positions reported for errors behind it would differ by one.
    QCOMPARE(bound, failure([&] { m_conn->execute(sql.arg(QStringLiteral("1 "))); }));
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT 'ok'")), QByteArray("ok"));
}

// Two ways to have a transaction open: by SQL text that the driver has to notice, and by its own
// setting that opens one for the first statement.
void TestPostgreSQLDriver::boundInUserTransaction_data()
{
    QTest::addColumn<bool>("autoCommit");
    QTest::newRow("BEGIN in SQL") << true;
    QTest::newRow("auto-commit off") << false;
}

// A bound statement joins the transaction the user has open and leaves it open; what the
// driver sets around statements for its own reading stays local to it.
void TestPostgreSQLDriver::boundInUserTransaction()
{
    // Follows one transaction from a bound INSERT to the rollback and watches the table from a
    // second session.
    QFETCH(bool, autoCommit);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("btx")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (id integer, d date)").arg(name));
    ConnectionParams p = params();
    p.autoCommit = autoCommit;
    auto c = connect(p);
    if (autoCommit)
        c->execute(QStringLiteral("BEGIN"));
    const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(name);
    const ExecResult inserted =
        c->executeParams(QStringLiteral("INSERT INTO %1 VALUES ($1, $2)").arg(name),
                         {Bound(ftInteger, "1"), Bound(ftDate, "2024-02-29")});
    QCOMPARE(inserted.rowsAffected, 1);
    QVERIFY(c->transactionActive());
    // The other session must not see the row. Had the bound statement been committed by itself,
    // the count would be 1.
    QCOMPARE(scalar(*m_conn, count), QByteArray("0"));
    // A bound statement that changes the date style: the driver's reading stays canonical.
    c->executeParams(QStringLiteral("SELECT pg_catalog.set_config('DateStyle', $1, true)"),
                     {Bound(ftString, "German")});
    // The transaction's style is now German, yet the cell has to be in ISO form, because this is a
    // read of the program's.
    const ExecResult read = c->executeParams(
        QStringLiteral("SELECT d FROM %1 WHERE id = $1").arg(name), {Bound(ftInteger, "1")});
    QCOMPARE(read.rows->value(0, 0), QByteArray("2024-02-29"));
    QVERIFY(c->transactionActive());
    // Sent as plain text and not through rollback(), so the driver must learn from the server that
    // the transaction is over.
    c->execute(QStringLiteral("ROLLBACK"));
    QVERIFY(!c->transactionActive());
    QCOMPARE(scalar(*c, count), QByteArray("0"));
    QCOMPARE(scalar(*c, QStringLiteral("SHOW DateStyle")), QByteArray("ISO, MDY"));
    // With auto-commit off the two queries above have opened a new transaction that holds a lock
    // on the table. The session must go before the other one can drop it.
    c.reset();
    m_conn->execute(QStringLiteral("DROP TABLE %1").arg(name));
}

// The query and the change run on different paths in the driver, and both have to be stoppable.
void TestPostgreSQLDriver::boundStatementCancel_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("query") << "SELECT pg_catalog.pg_sleep($1)";
    QTest::newRow("change") << "INSERT INTO %T SELECT 1 FROM pg_catalog.pg_sleep($1)";
}

// Stop from another thread ends a bound statement as it ends execute()'s, and the session
// goes on.
void TestPostgreSQLDriver::boundStatementCancel()
{
    // Works like the stop during a commit: a second thread watches the backend and cancels once
    // the statement is really running.
    QFETCH(QString, sql);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("bstop")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (id integer)").arg(name));
    sql.replace(QStringLiteral("%T"), name);
    auto c = connect();
    const QByteArray pid = scalar(*c, QStringLiteral("SELECT pg_backend_pid()"));
    // The backend shows this wait event only while it is inside pg_sleep, so the cancel cannot
    // come too early and be lost.
    const QString sleeping =
        QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE pid = %1 "
                       "AND wait_event = 'PgSleep'")
            .arg(QString::fromLatin1(pid));
    std::atomic<bool> asked{false};
    std::unique_ptr<QThread> stopper(QThread::create([&] {
        try {
            auto watch = connect();
            // About half a minute of tries at most, shorter than the sleep of 60 seconds, so a
            // failure to cancel is seen as an unset flag or state.
            for (int i = 0; i < 3000 && !asked; ++i) {
                if (scalar(*watch, sleeping) == "1")
                    asked = c->cancel();
                else
                    QThread::msleep(10);
            }
        } catch (const EDatabaseError &) {
        }
    }));
    stopper->start();
    QString status;
    try {
        c->executeParams(sql, {Bound(ftFloat, "60")});
    } catch (const EDatabaseError &e) {
        status = e.StatusCode;
    }
    // The thread uses variables of this function, so it must have ended before a failing check can
    // leave it.
    stopper->wait();
    QVERIFY(asked);
    QCOMPARE(status, QStringLiteral("57014"));
    QVERIFY(!c->transactionActive());
    // A cancelled INSERT leaves no row, and the table can be read again at once on the same
    // session.
    QCOMPARE(scalar(*c, QStringLiteral("SELECT count(*) FROM %1").arg(name)), QByteArray("0"));
    m_conn->execute(QStringLiteral("DROP TABLE %1").arg(name));
}

// One statement that returns rows and one that only changes them, since each is sent in its own
// way.
void TestPostgreSQLDriver::boundLostConnection_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("query") << "SELECT $1::integer + 1";
    QTest::newRow("change") << "UPDATE %T SET id = id WHERE id = $1";
}

// A session the server ended is reported lost by a bound statement too, at once and after.
void TestPostgreSQLDriver::boundLostConnection()
{
    QFETCH(QString, sql);
    const QString name = table(TestSupport::uniqueName(QStringLiteral("blost")));
    m_conn->execute(QStringLiteral("CREATE TABLE %1 (id integer)").arg(name));
    sql.replace(QStringLiteral("%T"), name);
    auto victim = connect();
    const QByteArray pid = scalar(*victim, QStringLiteral("SELECT pg_backend_pid()"));
    QCOMPARE(
        scalar(*m_conn,
               QStringLiteral("SELECT pg_terminate_backend(%1)").arg(QString::fromLatin1(pid))),
        QByteArray("1"));
    // Twice, for the moment when the loss is discovered and for a session already known to be
    // lost. Both must carry the flag that lets the program offer to reconnect.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            victim->executeParams(sql, {Bound(ftInteger, "0")});
            QFAIL("the statement ran on a terminated session");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.ConnectionLost, qPrintable(e.message()));
        }
    }
    QVERIFY(!victim->isOpen());
    m_conn->execute(QStringLiteral("DROP TABLE %1").arg(name));
}

// Text values go in the session's client encoding; binaries as they are.
void TestPostgreSQLDriver::boundClientEncoding()
{
    ConnectionParams p = params();
    p.clientCodepage = QStringLiteral("LATIN1");
    auto c = connect(p);
    // Twelve characters, five of them outside ASCII, so 17 bytes in UTF-8. If the bytes were sent
    // unconverted, the server would count 17 characters in LATIN1 and not 12.
    const QByteArray text = QStringLiteral("café Ünïcödé").toUtf8();
    const QByteArray bytes("\xe9\x00", 2);
    const ExecResult r = c->executeParams(
        QStringLiteral("SELECT CAST($1 AS text), length(CAST($1 AS text)), CAST($2 AS bytea)"),
        {Bound(ftMemo, text), Bound(ftBlob, bytes)});
    QCOMPARE(r.rows->value(0, 0), text);
    // The length is worked out on the server, so it shows what really arrived; the returned text
    // alone could hide two errors that cancel each other.
    QCOMPARE(r.rows->value(0, 1), QByteArray("12"));
    QCOMPARE(r.rows->value(0, 2), bytes);
    // A character the encoding lacks is refused, not replaced.
    try {
        c->executeParams(QStringLiteral("SELECT CAST($1 AS text)"),
                         {Bound(ftMemo, QStringLiteral("5 €").toUtf8())});
        // LATIN1 has no euro sign. Reaching this line would mean that the text was altered or sent
        // in a wrong encoding.
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().contains(QLatin1String("LATIN1")), qPrintable(e.message()));
    }
    QCOMPARE(scalar(*c, QStringLiteral("SELECT 'ok'")), QByteArray("ok"));
}

// Starts the tests without an application object, which is enough because they need neither an
// event loop nor windows. The moc output is included below since the class with Q_OBJECT is
// defined in this source and not in a header.
QTEST_APPLESS_MAIN(TestPostgreSQLDriver)
#include "tst_postgresqldriver.moc"
