/*
 * Checks the Firebird driver in two layers: its text helpers (SQL tokens, value formatting, array
 * text) without a server, then the driver itself against a live one. initTestCase creates a
 * scratch database and leaves its path in m_database; params builds the connection settings from
 * it, and cleanupTestCase drops it. The live tests open their own connections, and tables they
 * create get unique names, so a table left by a failed check disturbs no later test. Where a test
 * opens a second connection, that one shows what has really been committed, or it watches or kills
 * the first. Slots run in the order of declaration, and a slot with a _data partner runs once for
 * each row.
 */
#include "platform/access/clientlibrary.h"
#include "platform/access/driver.h"
#include "platform/access/firebird/firebirdarray.h"
#include "platform/access/firebird/firebirdconnection.h"
#include "platform/access/firebird/firebirdsqltext.h"
#include "platform/access/firebird/firebirdtypes.h"
#include "support/openfailure.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>
#include <functional>
#include <optional>
#include <thread>

using namespace Access;

// Live tests work in a database file of their own, created next to the test database over
// the network and dropped at the end.
class TestFirebirdDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest finds these two by name and runs them before the first and after the last test. If
    // initTestCase fails, QtTest runs none of the tests.
    void initTestCase();
    void cleanupTestCase();

    // The tests of this group run without a server, apart from the rows of openErrors that ask for
    // one.
    void missingLibrary();
    void openErrors_data();
    void openErrors();
    void tokens_data();
    void tokens();
    void retargetCreateDatabase_data();
    void retargetCreateDatabase();
    void scalarText_data();
    void scalarText();
    void charPadding();
    void arrayText_data();
    void arrayText();
    void arrayTextRefused_data();
    void arrayTextRefused();

    // From here on each test needs the live server, while the _data functions only fill tables and
    // run without it.
    void connectRemote();
    void connectLocal();
    void roundTrip_data();
    void roundTrip();
    void arrayColumn();
    void largeLiterals_data();
    void largeLiterals();
    void textBlobInOtherCharset();
    void statementErrors_data();
    void statementErrors();
    void rowsAffected();
    void catalogNamesUnpadded();
    void roleOption();
    void dialectOption();
    void markersInsideTexts();
    void transactions();
    void transactionStatements();
    void primaryKeyColumns();
    void connectionLost();
    void clientCharset();
    void cursorBatches();
    void boundValues_data();
    void boundValues();
    void boundValuesRefused_data();
    void boundValuesRefused();
    void boundResults();
    void boundInTransactions();
    void keptWrites();
    void keptWritesFromTwoThreads();
    void boundCancel();
    void boundConnectionLost();
    void boundInClientCharset();

private:
    ConnectionParams params(const TestSupport::LiveSetting &live) const;
    std::unique_ptr<DriverConnection> connect(const ConnectionParams &p) const;
    void exec(DriverConnection &c, const QString &sql);
    static QByteArray firstValue(DriverConnection &c, const QString &sql);

    QString m_database; // our own database file, empty when no server is set
};

// Takes host, port and login from the live setting but puts m_database in place of the configured
// database, so the tests write to their own file. It relies on initTestCase having set m_database.
// Callers get a copy and change single fields of it, such as autoCommit, isolation or
// clientCodepage, before they connect.
ConnectionParams TestFirebirdDriver::params(const TestSupport::LiveSetting &live) const
{
    ConnectionParams p;
    p.protocol = QStringLiteral("firebird-1.5");
    p.host = live.host;
    p.port = live.port;
    p.user = live.user;
    p.password = live.password;
    p.database = m_database;
    return p;
}

// Inside this class the name hides QObject::connect. The connection handed back has been opened
// and belongs to the caller; when open throws, the unique_ptr frees the connection and the
// EDatabaseError goes on to the caller, which dialectOption and clientCharset rely on.
std::unique_ptr<DriverConnection> TestFirebirdDriver::connect(const ConnectionParams &p) const
{
    auto c = CreateDriverConnection(p.protocol);
    c->open(p);
    return c;
}

// For set-up and clean-up statements whose result does not matter. QFAIL records the failure and
// returns from this helper alone, so the calling test goes on with its next line. Tests that want
// the result or the exception call execute themselves.
void TestFirebirdDriver::exec(DriverConnection &c, const QString &sql)
{
    try {
        c.execute(sql);
    } catch (const EDatabaseError &e) {
        // The statement is cut to 200 characters because some are huge: the INSERT in
        // textBlobInOtherCharset carries a value of 70,000 characters.
        QFAIL(qPrintable(sql.left(200) + QStringLiteral(": ") + e.message()));
    }
}

// A value may point into its result, which the statement's ExecResult owns: copy it out before
// the result goes.
QByteArray TestFirebirdDriver::firstValue(DriverConnection &c, const QString &sql)
{
    // The statement has to give at least one row: r.rows is used unchecked, and statements without
    // a result set leave it null.
    const ExecResult r = c.execute(sql);
    QByteArray v = r.rows->value(0, 0);
    v.detach();
    return v;
}

// Creates the scratch database by opening a connection whose properties ask for a new one. Without
// a valid live setting it returns early and m_database stays empty, which is how cleanupTestCase
// knows that there is nothing to drop.
void TestFirebirdDriver::initTestCase()
{
    const TestSupport::LiveSetting live = TestSupport::liveSetting(TestSupport::Server::Firebird);
    if (!live.valid())
        return;
    // QFileInfo only takes the path apart here, so the file need not exist on this machine:
    // /data/test.fdb gives /data, and the new file becomes /data/<unique name>.fdb. The setting
    // has to be an absolute path, since a relative one would be completed with the working
    // directory of the test.
    const QString folder = QFileInfo(live.database).absolutePath();
    m_database = folder + QLatin1Char('/') + TestSupport::uniqueName(QStringLiteral("fbdrv")) +
                 QStringLiteral(".fdb");
    ConnectionParams p = params(live);
    // The property holds the whole CREATE DATABASE statement. Path, user and password pass through
    // FirebirdQuoteText because they may contain quotes, and the arg call with three values fills
    // the markers in one pass, so a %2 inside a password is left alone. The default character set
    // UTF8 applies to the columns that later tests declare without one, and their expected lengths
    // and padding build on it.
    p.properties[QStringLiteral("createNewDatabase")] =
        QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 "
                       "DEFAULT CHARACTER SET UTF8")
            .arg(FirebirdQuoteText(m_database), FirebirdQuoteText(live.user),
                 FirebirdQuoteText(live.password));
    try {
        auto c = connect(p);
        QVERIFY(c->isOpen());
    } catch (const EDatabaseError &e) {
        // Cleared so that cleanupTestCase returns at once instead of connecting to a database that
        // was not created.
        m_database.clear();
        QFAIL(qPrintable(e.message()));
    }
}

// Drops the scratch database through a connection of its own. The server refuses the drop while
// other sessions are attached; the tests keep their connections in local unique_ptrs, so these are
// closed by now.
void TestFirebirdDriver::cleanupTestCase()
{
    if (m_database.isEmpty())
        return;
    const TestSupport::LiveSetting live = TestSupport::liveSetting(TestSupport::Server::Firebird);
    auto c = connect(params(live));
    exec(*c, QStringLiteral("DROP DATABASE"));
    // DROP DATABASE takes away the database under the connection, so the driver has to report
    // itself closed afterwards without a call to close.
    QVERIFY(!c->isOpen());
}

// Opens with a library path that does not exist, so the attempt ends before any server is
// involved. After the failed open, execute has to answer with an EDatabaseError as well, as no
// client library was loaded to run anything.
void TestFirebirdDriver::missingLibrary()
{
    ConnectionParams p;
    p.protocol = QStringLiteral("firebird-1.5");
    p.database = QStringLiteral("/nowhere/x.fdb");
    p.libraryLocation = QStringLiteral("/nowhere/libfbclient-missing.so.9");
    auto c = CreateDriverConnection(p.protocol);
    VerifyMissingLibrary(*c, p, p.libraryLocation);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             c->execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE")));
}

void TestFirebirdDriver::openErrors_data()
{
    // Rows marked true need the live server. The closed-port row is marked false and takes nothing
    // from the live setting, so it also runs where none is configured.
    QTest::addColumn<bool>("needsServer");
    // An empty host, password or database tells openErrors to keep what params gave. The port
    // counts only together with a host, so the 0 in the rows without one is never used.
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database"); // empty: the test database
    QTest::addColumn<int>("gds");
    QTest::addColumn<QString>("text");
    // Port 1 on the loopback has no listener: refused at once.
    QTest::newRow("closed port") << false << "127.0.0.1" << 1 << "x"
                                 << "/x.fdb" << int(isc_network_error)
                                 << "Unable to complete network request";
    QTest::newRow("wrong password") << true << "" << 0 << "wrong-password"
                                    << "" << int(isc_login) << "Your user name and password";
    // The expected text is the path itself: the message has to name the file that could not be
    // opened, not just report an I/O error.
    QTest::newRow("missing file") << true << "" << 0 << ""
                                  << "/nowhere/missing.fdb" << int(isc_io_error)
                                  << "/nowhere/missing.fdb";
}

// Starts from empty settings or from the live ones, overlays the columns of the row that are not
// empty, and checks the error that the open raises. OpenError hands the caught EDatabaseError
// back, so its codes can be compared outside a catch block.
void TestFirebirdDriver::openErrors()
{
    QFETCH(bool, needsServer);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, password);
    QFETCH(QString, database);
    ConnectionParams p;
    if (needsServer) {
        // The macro declares live inside this block, so p has to be filled here as well.
        QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
        p = params(live);
    }
    p.protocol = QStringLiteral("firebird-1.5");
    if (!host.isEmpty()) {
        p.host = host;
        p.port = port;
    }
    if (!password.isEmpty())
        p.password = password;
    if (!database.isEmpty())
        p.database = database;
    auto c = CreateDriverConnection(p.protocol);
    QFETCH(QString, text);
    const EDatabaseError e = OpenError(*c, p);
    QTEST(e.SecondaryCode, "gds");
    QVERIFY2(e.message().contains(text), qPrintable(e.message()));
    QVERIFY(e.ErrorCode < 0);
    // A connection that never came up does not count as lost, even when the cause is a network
    // error as in the closed-port row. ConnectionLost is for sessions that had been open, as in
    // the test connectionLost.
    QVERIFY(!e.ConnectionLost);
    QVERIFY(!c->isOpen());
}

void TestFirebirdDriver::tokens_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QStringList>("texts"); // contents of the text tokens, in order
    QTest::addColumn<bool>("dropDatabase");
    QTest::addColumn<bool>("retains");
    // Three texts are expected: the two markers inside quotes are plain contents, the doubled
    // quote in 'it''s' comes back as one, giving it's, and the bare ? at the end is no text at
    // all.
    QTest::newRow("markers in texts") << "select ':name', '?', 'it''s' from t where a = ?" << 3
                                      << QStringList{":name", "?", "it's"} << false << false;
    // Three quoted words stand in the statement, but two of them are in comments, one of each
    // comment style. A quote in a comment must not open a text, so only yes is found.
    QTest::newRow("comments hide quotes")
        << "select /* 'no' */ 'yes' -- 'no'\nfrom t" << 3 << QStringList{"yes"} << false << false;
    // This row and the next use one statement under both dialects. In dialect 3 "a'b" is a name,
    // and the apostrophe in it must not open a text, which leaves c alone. In dialect 1 the same
    // characters are a text with the contents a'b, so two are found.
    QTest::newRow("double quotes are names in dialect 3")
        << "select \"a'b\", 'c' from t" << 3 << QStringList{"c"} << false << false;
    QTest::newRow("double quotes are texts in dialect 1")
        << "select \"a'b\", 'c' from t" << 1 << QStringList{"a'b", "c"} << false << false;
    // The hex literal gives its digits as written, 00FF, not the two bytes they stand for. In
    // q'{it's}' the text ends at the closing brace followed by a quote, so the apostrophe needs no
    // doubling; in Q'!a!' the opening character also closes the text.
    QTest::newRow("hex and alternative quoting")
        << "select x'00FF', q'{it's}', Q'!a!' from t" << 3 << QStringList{"00FF", "it's", "a"}
        << false << false;
    // Letter case, extra blanks and a closing semicolon make no difference to the recognition.
    QTest::newRow("drop database") << "  drop   Database ;" << 3 << QStringList{} << true << false;
    // DATABASE appears as a table name here. The word has to follow DROP directly to count,
    // otherwise a plain DROP TABLE would be handled as the end of the connection.
    QTest::newRow("drop database of a table name")
        << "drop table database" << 3 << QStringList{} << false << false;
    QTest::newRow("commit retaining")
        << "COMMIT WORK RETAIN" << 3 << QStringList{} << false << true;
    // RETAIN stands in a comment here, so this is an ordinary COMMIT that ends the transaction.
    // With the next-to-last row it shows that the word counts as a token and not as a piece of the
    // text.
    QTest::newRow("commit") << "commit /* retain */" << 3 << QStringList{} << false << false;
}

// Runs the three readers of a statement on one input: the token list, the test for DROP DATABASE
// and the test for a retaining COMMIT or ROLLBACK. A token is turned into contents together with
// the statement it came from, so FirebirdTokenText has to be given the same sql that was split.
void TestFirebirdDriver::tokens()
{
    QFETCH(QString, sql);
    QFETCH(int, dialect);
    QFETCH(QStringList, texts);
    QStringList found;
    for (const FirebirdToken &t : FirebirdTokens(sql, dialect))
        if (t.isText())
            found << FirebirdTokenText(sql, t);
    QCOMPARE(found, texts);
    QTEST(FirebirdIsDropDatabase(sql, dialect), "dropDatabase");
    QTEST(FirebirdRetains(sql, dialect), "retains");
}

// Rows for putting a server address in front of the file name in a CREATE DATABASE statement. The
// SQL writes the file as o''k while the arguments carry it as o'k, so the name has to be compared
// by its contents and quoted again when it is replaced.
void TestFirebirdDriver::retargetCreateDatabase_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    const QString target = QStringLiteral("db1/3050:/data/o'k.fdb");
    QTest::newRow("file named") << "CREATE DATABASE '/data/o''k.fdb' USER 'SYSDBA' PAGE_SIZE 8192"
                                << "CREATE DATABASE 'db1/3050:/data/o''k.fdb' USER 'SYSDBA' "
                                   "PAGE_SIZE 8192";
    QTest::newRow("schema synonym") << "create schema '/data/o''k.fdb'"
                                    << "create schema 'db1/3050:/data/o''k.fdb'";
    // The name already has an address in front and so differs from the file the caller asked
    // about; the statement comes back unchanged.
    QTest::newRow("other file kept") << "CREATE DATABASE 'srv:/data/o''k.fdb'"
                                     << "CREATE DATABASE 'srv:/data/o''k.fdb'";
    // The text equals the file name, but the statement creates nothing, so it must not be touched.
    QTest::newRow("not a create") << "SELECT '/data/o''k.fdb' FROM RDB$DATABASE"
                                  << "SELECT '/data/o''k.fdb' FROM RDB$DATABASE";
}

void TestFirebirdDriver::retargetCreateDatabase()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(FirebirdRetargetCreateDatabase(sql, QStringLiteral("/data/o'k.fdb"),
                                            QStringLiteral("db1/3050:/data/o'k.fdb"), 3),
             expected);
}

void TestFirebirdDriver::scalarText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("text");
    // Copies the memory of a value, in the byte order of this machine, as FirebirdScalarText reads
    // it from a buffer. The width follows from the argument's type, so that type has to fit the
    // column type of the row: qint16 for SQL_SHORT, qint32 for SQL_LONG, qint64 for SQL_INT64.
    const auto bytes = [](auto v) {
        return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
    };
    // The stored integer is -9223372036854775808, and scale -4 puts the point before its last four
    // digits. Its positive counterpart does not fit into 64 signed bits, so code that dropped the
    // sign by negating the number would overflow on this row.
    QTest::newRow("int64 min scale 4")
        << SQL_INT64 << -4 << bytes(std::numeric_limits<qint64>::min())
        << QByteArray("-922337203685477.5808");
    // -5 with two decimals is -0.05. Dividing -5 by 100 as integers gives 0 and loses the sign,
    // and the fraction needs a leading zero; both have to be put back.
    QTest::newRow("small fraction") << SQL_LONG << -2 << bytes(qint32(-5)) << QByteArray("-0.05");
    QTest::newRow("smallint") << SQL_SHORT << 0 << bytes(qint16(-32768)) << QByteArray("-32768");
    // A single has to be written with the shortest digits that identify it as a single. Formatted
    // as a double, 0.1f would read 0.10000000149011612.
    QTest::newRow("float") << SQL_FLOAT << 0 << bytes(0.1f) << QByteArray("0.1");
    QTest::newRow("double big") << SQL_DOUBLE << 0 << bytes(1e300) << QByteArray("1e+300");
    // Dates are day counts from 1858-11-17, which is day 0; earlier dates are negative, down to
    // -678575 for the first day of year 1 in the next row.
    QTest::newRow("date epoch") << SQL_TYPE_DATE << 0 << bytes(ISC_DATE(0))
                                << QByteArray("1858-11-17");
    QTest::newRow("date first") << SQL_TYPE_DATE << 0 << bytes(ISC_DATE(-678575))
                                << QByteArray("0001-01-01");
    // Times count ten-thousandths of a second. 13:45:07 is 49,507 seconds, so the value is
    // 495,070,000 + 1234, and the remainder 1234 is written as six digits, 123400.
    QTest::newRow("time fraction")
        << SQL_TYPE_TIME << 0 << bytes(ISC_TIME((13 * 3600 + 45 * 60 + 7) * 10000 + 1234))
        << QByteArray("13:45:07.123400");
    // Day 60369 is 2024-02-29, a leap day, and the time is the last unit before midnight: 86,399
    // seconds and 9,999 ten-thousandths. An error of one in either part would show as another
    // date.
    QTest::newRow("timestamp") << SQL_TIMESTAMP << 0
                               << bytes(ISC_TIMESTAMP{60369, 86399 * 10000 + 9999})
                               << QByteArray("2024-02-29 23:59:59.999900");
    QTest::newRow("boolean") << SQL_BOOLEAN << 0 << QByteArray(1, '\1') << QByteArray("1");
}

void TestFirebirdDriver::scalarText()
{
    QFETCH(int, type);
    QFETCH(int, scale);
    QFETCH(QByteArray, data);
    QByteArray out;
    QVERIFY(FirebirdScalarText(type, scale, data.constData(), out));
    QTEST(out, "text");
}

void TestFirebirdDriver::charPadding()
{
    QByteArray v = QByteArrayLiteral("\xc3\xa9          "); // "é" in a CHAR(3) UTF8 buffer
    // The buffer of a CHAR(3) in UTF8 has room for 3 * 4 = 12 bytes, here two for the letter and
    // ten blanks. The trim counts characters, not bytes: the letter and two blanks make three
    // characters, so 4 bytes stay. Cutting at 3 bytes would lose a blank, and removing all blanks
    // would lose the padding that belongs to a CHAR.
    FirebirdTrimCharPadding(v, 3);
    QCOMPARE(v, QByteArrayLiteral("\xc3\xa9  "));
    QByteArray full = QByteArrayLiteral("abc");
    FirebirdTrimCharPadding(full, 3);
    QCOMPARE(full, QByteArrayLiteral("abc"));
}

using Bounds = QList<QPair<int, int>>;

namespace
{
// Turns readable pairs of lower and upper bound into the client library's structure. The bounds
// are narrowed to short, so a row has to keep them within 16 bits.
QList<ISC_ARRAY_BOUND> ArrayBounds(const Bounds &bounds)
{
    QList<ISC_ARRAY_BOUND> out;
    for (const auto &[lower, upper] : bounds)
        out << ISC_ARRAY_BOUND{short(lower), short(upper)};
    return out;
}
} // namespace

// Rows for the text form of an array. The elements are listed flat, the bounds say how they are
// grouped, and the text column tells whether elements are quoted. arrayText uses the rows in both
// directions, so a form listed here has to be readable back to exactly the same elements.
void TestFirebirdDriver::arrayText_data()
{
    QTest::addColumn<Bounds>("bounds");
    QTest::addColumn<QList<QByteArray>>("elements");
    QTest::addColumn<bool>("text");
    QTest::addColumn<QByteArray>("form");
    QTest::newRow("integers") << Bounds{{1, 4}} << QList<QByteArray>{"8", "9", "10", "-11"} << false
                              << QByteArray("{8,9,10,-11}");
    // Text elements get quotes throughout. Without them the empty element would look like a
    // missing one, and the blanks around the a would have no clear owner.
    QTest::newRow("texts") << Bounds{{1, 3}} << QList<QByteArray>{"English", "", " a "} << true
                           << QByteArray(R"({"English",""," a "})");
    // Within quotes only the quote and the backslash get a backslash in front. Comma, braces and
    // the word NULL are protected by the quotes alone; a bare null is refused, as
    // arrayTextRefused_data shows.
    QTest::newRow("hostile texts")
        << Bounds{{1, 5}} << QList<QByteArray>{"a,b", R"(say "hi")", R"(back\slash)", "{}", "NULL"}
        << true << QByteArray(R"({"a,b","say \"hi\"","back\\slash","{}","NULL"})");
    QTest::newRow("non-ASCII and line breaks")
        << Bounds{{1, 2}}
        << QList<QByteArray>{QStringLiteral("Gr\u00fc\u00dfe \U0001F600").toUtf8(), "a\r\nb"}
        << true << (QStringLiteral("{\"Gr\u00fc\u00dfe \U0001F600\",\"a\r\nb\"}").toUtf8());
    // The last dimension runs fastest: elements 1 to 3 belong to the first index 1 and elements 4
    // to 6 to the first index 2.
    QTest::newRow("two dimensions")
        << Bounds{{1, 2}, {1, 3}} << QList<QByteArray>{"1", "2", "3", "4", "5", "6"} << false
        << QByteArray("{{1,2,3},{4,5,6}}");
    // Lower bounds of 1, as in the rows above, are left unsaid. Here the first dimension starts at
    // 0 and the second at -1, so the bounds of both are written in front, or the text alone could
    // not tell which element is which.
    QTest::newRow("lower bounds other than 1")
        << Bounds{{0, 1}, {-1, 0}} << QList<QByteArray>{"1.50", "-2.00", "0.00", "3.25"} << false
        << QByteArray("[0:1][-1:0]={{1.50,-2.00},{0.00,3.25}}");
    QTest::newRow("date-times") << Bounds{{1, 2}}
                                << QList<QByteArray>{"2020-02-29 23:59:59.123400", "0001-01-01"}
                                << false << QByteArray("{2020-02-29 23:59:59.123400,0001-01-01}");
}

// Writes the elements as text and reads the expected text back to the elements, so the two
// functions are held to one form. T.A is the column name the reader puts into its error messages.
void TestFirebirdDriver::arrayText()
{
    QFETCH(Bounds, bounds);
    QFETCH(QList<QByteArray>, elements);
    QFETCH(bool, text);
    QFETCH(QByteArray, form);
    const QList<ISC_ARRAY_BOUND> b = ArrayBounds(bounds);
    QCOMPARE(FirebirdArrayText(elements, b.constData(), int(b.size()), text), form);
    QCOMPARE(FirebirdArrayElements(form, b.constData(), int(b.size()), QStringLiteral("T.A")),
             elements);
}

// Rows with array text that does not fit the column, each with a piece of the message that tells
// this reason from the others.
void TestFirebirdDriver::arrayTextRefused_data()
{
    QTest::addColumn<Bounds>("bounds");
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QString>("why");
    QTest::newRow("too few") << Bounds{{1, 3}} << QByteArray("{1,2}") << "fewer than 3";
    QTest::newRow("too many") << Bounds{{1, 2}} << QByteArray("{1,2,3}") << "more than 2";
    QTest::newRow("NULL element") << Bounds{{1, 2}} << QByteArray("{1,null}") << "no NULL";
    QTest::newRow("empty element") << Bounds{{1, 2}} << QByteArray("{1,}") << "missing";
    QTest::newRow("not an array") << Bounds{{1, 1}} << QByteArray("1") << "\"{\" expected";
    // Four elements are the right number for a 2 by 2 array, but the grouping is absent: after the
    // outer brace the reader expects another one and not the number 1.
    QTest::newRow("flat for two dimensions")
        << Bounds{{1, 2}, {1, 2}} << QByteArray("{1,2,3,4}") << "\"{\" expected";
    // The bounds written in front have to be those of the column. [1:2] also has two elements, but
    // it names other positions than 0 and 1.
    QTest::newRow("other bounds") << Bounds{{0, 1}} << QByteArray("[1:2]={1,2}") << "bounds differ";
    // The backslash escapes the second quote, which makes it part of the contents. The text
    // therefore never ends and takes the closing brace in as well.
    QTest::newRow("open quote") << Bounds{{1, 1}} << QByteArray(R"({"a\"})") << "not closed";
    QTest::newRow("text after") << Bounds{{1, 1}} << QByteArray("{1} 2") << "follows";
}

void TestFirebirdDriver::arrayTextRefused()
{
    QFETCH(Bounds, bounds);
    QFETCH(QByteArray, form);
    QFETCH(QString, why);
    const QList<ISC_ARRAY_BOUND> b = ArrayBounds(bounds);
    try {
        FirebirdArrayElements(form, b.constData(), int(b.size()), QStringLiteral("T.A"));
        QFAIL("accepted");
    } catch (const EDatabaseError &e) {
        // The message has to name the column as well as the reason, because the person who typed
        // the array sees only this text.
        QVERIFY2(e.message().contains(QLatin1String("T.A")) && e.message().contains(why),
                 qPrintable(e.message()));
    }
}

void TestFirebirdDriver::connectRemote()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto c = connect(params(live));
    QVERIFY(c->isOpen());
    // Firebird 3 writes ODS 12.0.
    QCOMPARE(c->serverVersion(), 12000000);
    QVERIFY2(c->serverVersionText().contains(QLatin1String("Firebird")),
             qPrintable(c->serverVersionText()));
    // Asks the server how this very attachment came in. TCPv4 proves that the host setting was
    // used; the same query gives NULL for the embedded engine in connectLocal.
    const ExecResult r = c->execute(
        QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                       "CURRENT_CONNECTION"));
    QVERIFY(r.rows);
    QCOMPARE(r.rows->value(0, 0).trimmed(), QByteArray("TCPv4"));
    c->close();
    QVERIFY(!c->isOpen());
    // After close the version has to raise an error; a value remembered from the closed session
    // would hide that there is no server to speak of.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->serverVersion());
    // Opening again after a close works on the same object.
    c->open(params(live));
    QVERIFY(c->isOpen());
}

// Creates, uses and drops a database file without a server process. The live setting only decides
// whether the test runs; none of its values go into the connection.
void TestFirebirdDriver::connectLocal()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    // A file of our own opened by the embedded engine: no host name.
    TestSupport::TempFolder folder;
    // Built from scratch and not by params, since any host would send the library to the network.
    // The embedded engine takes the user name without checking a password, so none is set.
    ConnectionParams p;
    p.protocol = QStringLiteral("firebird-1.5");
    p.database = folder.file(QStringLiteral("local.fdb"));
    p.user = QStringLiteral("SYSDBA");
    p.properties[QStringLiteral("createNewDatabase")] =
        QStringLiteral("CREATE DATABASE %1 DEFAULT CHARACTER SET UTF8")
            .arg(FirebirdQuoteText(p.database));
    auto c = connect(p);
    QVERIFY(QFileInfo::exists(p.database));
    const ExecResult r = c->execute(
        QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                       "CURRENT_CONNECTION"));
    QVERIFY(r.rows->isNull(0, 0)); // no network layer
    QCOMPARE(c->serverVersion(), 12000000);
    exec(*c, QStringLiteral("DROP DATABASE"));
    QVERIFY(!c->isOpen());
    // The drop has to remove the file from disk as well as close the connection.
    QVERIFY(!QFileInfo::exists(p.database));
}

void TestFirebirdDriver::roundTrip_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("null");
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<int>("storage"); // sqltype the server describes, 0 = not checked
    // The scale as the column reports it: the number of decimals, counted positive, whereas
    // FirebirdScalarText is given it as a negative power of ten. -1 means not checked.
    QTest::addColumn<int>("scale");

    // The defaults differ in meaning: storage 0 switches the check of the native type off, but
    // scale 0 is a real expectation. A row for a column with decimals therefore has to give its
    // scale.
    const auto row = [](const char *name, const char *type, const QString &literal,
                        const QByteArray &expected, TFieldType ft, int storage = 0, int scale = 0) {
        QTest::newRow(name) << QString::fromUtf8(type) << literal << expected << false << int(ft)
                            << storage << scale;
    };
    row("smallint min", "SMALLINT", "-32768", "-32768", ftSmallint, SQL_SHORT);
    row("integer max", "INTEGER", "2147483647", "2147483647", ftInteger, SQL_LONG);
    // The literal is written as a subtraction because the digits 9223372036854775808 without their
    // sign do not fit a BIGINT. The lowest NUMERIC(18,4) further down is formed the same way.
    row("bigint min", "BIGINT", "-9223372036854775807 - 1", "-9223372036854775808", ftLargeint,
        SQL_INT64);
    // The storage type follows the declared digits: up to 4 go into a SMALLINT, up to 9 into an
    // INTEGER, more into a BIGINT. -3276.8 is stored as -32768, the least a SMALLINT can hold.
    row("numeric(4,1) on smallint", "NUMERIC(4,1)", "-3276.8", "-3276.8", ftFMTBcd, SQL_SHORT, 1);
    row("numeric(9,2) on integer", "NUMERIC(9,2)", "-12.5", "-12.50", ftFMTBcd, SQL_LONG, 2);
    row("decimal(9,2) zero", "DECIMAL(9,2)", "0", "0.00", ftFMTBcd, SQL_LONG, 2);
    row("numeric(18,4) max", "NUMERIC(18,4)", "922337203685477.5807", "922337203685477.5807",
        ftFMTBcd, SQL_INT64, 4);
    row("numeric(18,4) min", "NUMERIC(18,4)", "-922337203685477.5807 - 0.0001",
        "-922337203685477.5808", ftFMTBcd, SQL_INT64, 4);
    row("numeric(18,4) small", "NUMERIC(18,4)", "-0.0001", "-0.0001", ftFMTBcd, SQL_INT64, 4);
    row("float", "FLOAT", "1.5", "1.5", ftFloat, SQL_FLOAT);
    row("float tenth", "FLOAT", "0.1", "0.1", ftFloat, SQL_FLOAT);
    row("double", "DOUBLE PRECISION", "1e300", "1e+300", ftFloat, SQL_DOUBLE);
    row("double negative", "DOUBLE PRECISION", "-0.1", "-0.1", ftFloat, SQL_DOUBLE);
    row("char padded", "CHAR(5)", "'ab'", "ab   ", ftFixedChar, SQL_TEXT);
    // Padding of a CHAR counts characters: two letters of two bytes each and one blank make
    // CHAR(3), 5 bytes in all.
    row("char non-ascii", "CHAR(3)", QStringLiteral("'äö'"), QStringLiteral("äö ").toUtf8(),
        ftFixedChar, SQL_TEXT);
    row("varchar empty", "VARCHAR(10)", "''", "", ftString, SQL_VARYING);
    row("varchar non-ascii", "VARCHAR(20)", QStringLiteral("'Grüße € 日本'"),
        QStringLiteral("Grüße € 日本").toUtf8(), ftString, SQL_VARYING);
    row("varchar win1252", "VARCHAR(20) CHARACTER SET WIN1252", QStringLiteral("'Grüße €'"),
        QStringLiteral("Grüße €").toUtf8(), ftString, SQL_VARYING);
    // The length is given because the data starts with a zero byte; a QByteArray made from the
    // bare literal would end there and be empty.
    row("varchar octets", "VARCHAR(8) CHARACTER SET OCTETS", "x'00FF10'",
        QByteArray("\x00\xff\x10", 3), ftVarBytes, SQL_VARYING);
    // A CHAR of character set OCTETS is filled up with zero bytes, not with blanks, so two bytes
    // become four with two zeros at the end.
    row("char octets", "CHAR(4) CHARACTER SET OCTETS", "x'0102'", QByteArray("\x01\x02\0\0", 4),
        ftBytes, SQL_TEXT);
    row("text blob", "BLOB SUB_TYPE TEXT", QStringLiteral("'Zoë’s «café»'"),
        QStringLiteral("Zoë’s «café»").toUtf8(), ftMemo, SQL_BLOB);
    row("text blob empty", "BLOB SUB_TYPE TEXT", "''", "", ftMemo, SQL_BLOB);
    row("binary blob zero bytes", "BLOB SUB_TYPE BINARY", "x'00010200FF00'",
        QByteArray("\x00\x01\x02\x00\xff\x00", 6), ftBlob, SQL_BLOB);
    row("date", "DATE", "'2024-02-29'", "2024-02-29", ftDate, SQL_TYPE_DATE);
    row("date first", "DATE", "'0001-01-01'", "0001-01-01", ftDate, SQL_TYPE_DATE);
    row("date last", "DATE", "'9999-12-31'", "9999-12-31", ftDate, SQL_TYPE_DATE);
    // The server keeps four digits of a second's fraction, and the driver writes six, so .1234
    // reads back as .123400. A whole second is written without a fraction, as the next row shows.
    row("time fraction", "TIME", "'13:45:07.1234'", "13:45:07.123400", ftTime, SQL_TYPE_TIME);
    row("time whole", "TIME", "'00:00:00'", "00:00:00", ftTime, SQL_TYPE_TIME);
    row("timestamp", "TIMESTAMP", "'2024-02-29 23:59:59.9999'", "2024-02-29 23:59:59.999900",
        ftDateTime, SQL_TIMESTAMP);
    row("boolean true", "BOOLEAN", "TRUE", "1", ftBoolean, SQL_BOOLEAN);
    row("boolean false", "BOOLEAN", "FALSE", "0", ftBoolean, SQL_BOOLEAN);
    // For NULL the point is the flag and the empty value, so field type, storage and scale are
    // switched off. The array type belongs here because its NULL must not lead to a lookup of
    // elements that do not exist.
    for (const char *type :
         {"VARCHAR(10)", "CHAR(3)", "INTEGER", "NUMERIC(18,4)", "BOOLEAN", "BLOB SUB_TYPE TEXT",
          "BLOB SUB_TYPE BINARY", "TIMESTAMP", "INTEGER[1:3]"})
        QTest::addRow("null %s", type) << QString::fromUtf8(type) << QStringLiteral("NULL")
                                       << QByteArray() << true << -1 << 0 << -1;
}

// Takes one literal through a table column and back, then checks the value along with what the
// driver says about the column. The literal is part of the SQL text; values sent apart from the
// text are the subject of boundValues.
void TestFirebirdDriver::roundTrip()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    QFETCH(QString, type);
    QFETCH(QString, literal);
    QFETCH(QByteArray, expected);
    QFETCH(bool, null);
    QFETCH(int, fieldType);
    QFETCH(int, storage);
    QFETCH(int, scale);
    auto c = connect(params(live));
    // The server stores unquoted names in capitals, so the name is raised here to equal the
    // tableName that the result reports.
    const QString table = TestSupport::uniqueName(QStringLiteral("rt")).toUpper();
    exec(*c, QStringLiteral("CREATE TABLE %1 (ID INTEGER, V %2)").arg(table, type));
    exec(*c, QStringLiteral("INSERT INTO %1 (ID, V) VALUES (1, %2)").arg(table, literal));
    const ExecResult r = c->execute(QStringLiteral("SELECT V FROM %1").arg(table));
    // The result has been fetched whole, so the table can go before the checks; a failing row then
    // leaves no table behind.
    exec(*c, QStringLiteral("DROP TABLE %1").arg(table));
    QVERIFY(r.rows);
    QCOMPARE(r.rows->rowCount(), 1);
    QCOMPARE(r.rows->isNull(0, 0), null);
    QCOMPARE(r.rows->value(0, 0), expected);
    const ColumnInfo &col = r.rows->column(0);
    QCOMPARE(col.name, QStringLiteral("V"));
    QCOMPARE(col.tableName, table);
    // The names of the types are compared and not their numbers, so that a failure can be read.
    if (fieldType >= 0)
        QCOMPARE(FieldTypeName(col.type), FieldTypeName(TFieldType(fieldType)));
    if (storage)
        QCOMPARE(col.nativeTypeId, storage);
    if (scale >= 0)
        QCOMPARE(col.scale, scale);
}

// Writes two arrays through a raw attachment of its own and reads them back through the driver.
// The two attachments share nothing but the table, so the driver sees the elements only once the
// raw transaction is committed.
void TestFirebirdDriver::arrayColumn()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    // SQL cannot write array elements: the test writes slices through the client library's
    // own array calls, then reads them back through the driver. The VARCHAR array is of
    // character set NONE, as in the server's example database, read on a UTF8 connection.
    auto c = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("arr")).toUpper();
    exec(*c, QStringLiteral("CREATE TABLE %1 (ID INTEGER, A INTEGER[1:3], "
                            "L VARCHAR(15)[2] CHARACTER SET NONE)")
                 .arg(t));
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (1, NULL, NULL)").arg(t));

    // Resolves the functions at run time through the same loader the driver has, with types taken
    // from the declarations in the header, so the test need not be linked against the client
    // library.
    const ClientLibrary *lib = ClientLibrary::load(QString(), {QStringLiteral("libfbclient.so.2")});
    decltype(&isc_attach_database) attach;
    decltype(&isc_detach_database) detach;
    decltype(&isc_start_transaction) start;
    decltype(&isc_commit_transaction) commitTr;
    decltype(&isc_array_lookup_bounds) lookup;
    decltype(&isc_array_put_slice) putSlice;
    decltype(&isc_dsql_execute_immediate) immediate;
    lib->bind(attach, "isc_attach_database");
    lib->bind(detach, "isc_detach_database");
    lib->bind(start, "isc_start_transaction");
    lib->bind(commitTr, "isc_commit_transaction");
    lib->bind(lookup, "isc_array_lookup_bounds");
    lib->bind(putSlice, "isc_array_put_slice");
    lib->bind(immediate, "isc_dsql_execute_immediate");
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // The parameter block is a version byte followed by items, each made of a code, one length
    // byte and the value. A user name abc becomes its code, 3 and the three letters. With a single
    // length byte, a value may have at most 255 bytes.
    QByteArray dpb(1, char(isc_dpb_version1));
    for (const auto &[item, value] : {std::pair{char(isc_dpb_user_name), live.user.toUtf8()},
                                      std::pair{char(isc_dpb_password), live.password.toUtf8()}})
        dpb += item + QByteArray(1, char(value.size())) + value;
    const QByteArray path =
        QStringLiteral("%1/%2:%3").arg(live.host).arg(live.port).arg(m_database).toUtf8();
    // These functions return 0 on success and an error code otherwise, hence the negations. The
    // handles have to be 0 before the call that fills them.
    QVERIFY(!attach(status, 0, path.constData(), &db, short(dpb.size()), dpb.constData()));
    QVERIFY(!start(status, &tr, 1, &db, 0, nullptr));
    // Stores one array in two steps: the slice call writes the elements and hands back an id, then
    // the UPDATE puts this id into the column. Both have to run in the same transaction, since a
    // fresh id means nothing outside it until a row refers to it. A failed QVERIFY leaves only the
    // lambda.
    const auto put = [&](const char *column, ISC_ARRAY_DESC &desc, void *slice, ISC_LONG length) {
        ISC_QUAD id{};
        QVERIFY(!putSlice(status, &db, &tr, &id, &desc, slice, &length));
        XSQLDA in;
        std::memset(&in, 0, sizeof in);
        in.version = SQLDA_VERSION1;
        // The structure has room for one variable by itself, so one parameter needs no extra
        // memory; both the room and the number in use are set to 1.
        in.sqln = in.sqld = 1;
        short notNull = 0;
        // The added 1 marks the parameter as nullable, which makes the library read the indicator;
        // the indicator is 0, so the value counts as not NULL.
        in.sqlvar[0].sqltype = SQL_ARRAY + 1;
        in.sqlvar[0].sqllen = sizeof id;
        in.sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR *>(&id);
        in.sqlvar[0].sqlind = &notNull;
        const QByteArray update =
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = 1").arg(t, column).toLatin1();
        QVERIFY(!immediate(status, &db, &tr, 0, update.constData(), 3, &in));
    };
    ISC_ARRAY_DESC desc;
    QVERIFY(!lookup(status, &db, &tr, t.toLatin1().constData(), "A", &desc));
    qint32 elements[3] = {10, -20, 30};
    put("A", desc, elements, sizeof elements);
    QVERIFY(!lookup(status, &db, &tr, t.toLatin1().constData(), "L", &desc));
    // NUL-ended elements of the column's byte length.
    desc.array_desc_dtype = blr_cstring;
    // Each text occupies 15 bytes, the declared length of the column, with the rest zeroed by the
    // initialiser. The slice is read as one block, so the second element has to start at byte 15.
    char texts[2][15] = {"English", "Japanese"};
    put("L", desc, texts, sizeof texts);
    // The commit makes the arrays visible to the driver's connection, and the detach releases the
    // table; an open raw session could block the DROP TABLE below.
    QVERIFY(!commitTr(status, &tr));
    QVERIFY(!detach(status, &db));

    // A is selected a second time under the alias B. No column B exists in the table, so the
    // array's bounds have to be found by the column's own name and not by the name in the result.
    const ExecResult r = c->execute(QStringLiteral("SELECT A, A AS B, L FROM %1").arg(t));
    exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
    QCOMPARE(r.rows->value(0, 0), QByteArray("{10,-20,30}"));
    QCOMPARE(r.rows->value(0, 1), QByteArray("{10,-20,30}"));
    QCOMPARE(r.rows->value(0, 2), QByteArray(R"({"English","Japanese"})"));
    QCOMPARE(r.rows->column(0).type, ftMemo);
    QCOMPARE(r.rows->column(0).nativeType, QStringLiteral("ARRAY"));
    // SQL cannot write the text back: the data page leaves the column alone.
    QVERIFY(r.rows->column(0).readOnly);
}

void TestFirebirdDriver::largeLiterals_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("text");
    QByteArray binary(10 * 1024 * 1024, '\0');
    // The bytes repeat every 251 places and run through all values from 0 to 250, zero included.
    // 251 shares no factor with the usual block sizes: 64 KB is 261 * 251 + 25, so a block lost or
    // swapped on the way shifts the pattern and shows.
    for (qsizetype i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919) % 251);
    QTest::newRow("10 MB binary blob") << "BLOB SUB_TYPE BINARY" << binary << false;
    // Grows by 18 bytes a turn until 200,000 are reached, so it ends at 11,112 * 18 = 200,016
    // bytes. The letters of two and three bytes make it likely that a block ends inside a
    // character, and the apostrophe has to survive quoting.
    QByteArray text;
    while (text.size() < 200000)
        text += QStringLiteral("Grüße, it's € ").toUtf8();
    QTest::newRow("200 KB text blob") << "BLOB SUB_TYPE TEXT" << text << true;
    // 65,536 bytes is one more than a 16-bit length can state.
    QTest::newRow("64 KB + 1 binary")
        << "BLOB SUB_TYPE BINARY" << QByteArray(65536, '\x7f') << false;
}

// Sends a large value as a literal made by the driver and reads it back whole. The insert has to
// count as one row whatever way the driver takes for a value of this size. The times are only
// reported; no limit is set on them.
void TestFirebirdDriver::largeLiterals()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    QFETCH(QString, type);
    QFETCH(QByteArray, value);
    QFETCH(bool, text);
    auto c = connect(params(live));
    const QString table = TestSupport::uniqueName(QStringLiteral("big")).toUpper();
    exec(*c, QStringLiteral("CREATE TABLE %1 (ID INTEGER, V %2)").arg(table, type));
    const QString literal =
        text ? c->stringLiteral(QString::fromUtf8(value)) : c->binaryLiteral(value);
    QElapsedTimer timer;
    timer.start();
    const ExecResult ins =
        c->execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (1, %2)").arg(table, literal));
    const qint64 insertMs = timer.restart();
    QCOMPARE(ins.rowsAffected, 1);
    // The server's own count of the stored bytes tells the two directions apart: if it is wrong
    // the insert was at fault, and if it is right but the value differs, the fetch was.
    const ExecResult r =
        c->execute(QStringLiteral("SELECT V, OCTET_LENGTH(V) FROM %1 WHERE ID = 1").arg(table));
    const qint64 selectMs = timer.elapsed();
    exec(*c, QStringLiteral("DROP TABLE %1").arg(table));
    QCOMPARE(r.rows->value(0, 1), QByteArray::number(value.size()));
    // Checked for equality alone, as a printed difference of megabytes would help nobody.
    QVERIFY(r.rows->value(0, 0) == value);
    qInfo("%lld bytes: insert %lld ms, select %lld ms", qint64(value.size()), insertMs, selectMs);
}

void TestFirebirdDriver::textBlobInOtherCharset()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    // A long text written through a blob parameter reaches a WIN1252 column as text, converted.
    auto c = connect(params(live));
    const QString table = TestSupport::uniqueName(QStringLiteral("cs")).toUpper();
    exec(*c,
         QStringLiteral("CREATE TABLE %1 (V BLOB SUB_TYPE TEXT CHARACTER SET WIN1252)").arg(table));
    // Seven characters repeated 10,000 times. In WIN1252 they take 70,000 bytes, in UTF-8 11 bytes
    // a turn, or 110,000, so the OCTET_LENGTH below proves that the server converted the text and
    // did not store the bytes as they came.
    const QString value = QStringLiteral("Grüße €").repeated(10000);
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, c->stringLiteral(value)));
    const ExecResult r =
        c->execute(QStringLiteral("SELECT V, OCTET_LENGTH(V), CHAR_LENGTH(V) FROM %1").arg(table));
    exec(*c, QStringLiteral("DROP TABLE %1").arg(table));
    QCOMPARE(r.rows->value(0, 2), QByteArray::number(value.size()));
    QCOMPARE(r.rows->value(0, 1), QByteArray::number(value.size())); // one byte a character
    QVERIFY(r.rows->value(0, 0) == value.toUtf8());
}

void TestFirebirdDriver::statementErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("sqlcode");
    // The first code of the server's answer, which is coarse: an unknown table and a syntax error
    // both give isc_dsql_error. The SQL code and the state tell them apart.
    QTest::addColumn<int>("gds");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("lines"); // expected lines of the message, in order
    QTest::newRow("unknown table")
        << "SELECT * FROM NO_SUCH_TABLE" << -204 << int(isc_dsql_error) << "42S02"
        << QStringList{"Dynamic SQL Error", "SQL error code = -204", "Table unknown",
                       "NO_SUCH_TABLE", "At line 1, column 15"};
    QTest::newRow("syntax") << "SELEC 1 FROM RDB$DATABASE" << -104 << int(isc_dsql_error) << "42000"
                            << QStringList{"Dynamic SQL Error", "SQL error code = -104",
                                           "Token unknown - line 1, column 1", "SELEC"};
    QTest::newRow("division by zero")
        << "SELECT 1 / 0 FROM RDB$DATABASE" << -802 << int(isc_arith_except) << "22012"
        << QStringList{"arithmetic exception, numeric overflow, or string truncation",
                       "Integer divide by zero.  The code attempted to divide an integer value "
                       "by an integer divisor of zero."};
}

// Each row is one statement that the server refuses. The three codes land in ErrorCode,
// SecondaryCode and StatusCode, and the message is split at its line breaks and compared as a
// whole, so an extra or repeated line fails too.
void TestFirebirdDriver::statementErrors()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    QFETCH(QString, sql);
    QFETCH(QStringList, lines);
    auto c = connect(params(live));
    try {
        c->execute(sql);
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QTEST(e.ErrorCode, "sqlcode");
        QTEST(e.SecondaryCode, "gds");
        QTEST(e.StatusCode, "state");
        QCOMPARE(e.message().split(QLatin1Char('\n')), lines);
        QVERIFY(!e.ConnectionLost);
    }
    // The session stays usable.
    QCOMPARE(c->execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).rows->value(0, 0),
             QByteArray("1"));
}

void TestFirebirdDriver::catalogNamesUnpadded()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto c = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("cn")).toUpper();
    c->execute(QStringLiteral("CREATE TABLE %1 (C CHAR(6))").arg(t));
    c->execute(QStringLiteral("INSERT INTO %1 VALUES ('ab')").arg(t));
    // The catalog's name columns are CHAR columns that the server fills up with blanks. The driver
    // has to trim these, as the names are used for lookups and comparisons.
    const ExecResult names =
        c->execute(QStringLiteral("SELECT RDB$RELATION_NAME, RDB$OWNER_NAME FROM RDB$RELATIONS "
                                  "WHERE RDB$RELATION_NAME = '%1'")
                       .arg(t));
    QCOMPARE(names.rows->rowCount(), 1);
    QCOMPARE(names.rows->value(0, 0), t.toUtf8());
    // The owner is stored in capitals, like other names given without quotes.
    QCOMPARE(names.rows->value(0, 1), live.user.toUpper().toUtf8());
    // A user's CHAR column keeps the padding the server gives it.
    const ExecResult data = c->execute(QStringLiteral("SELECT C FROM %1").arg(t));
    QCOMPARE(data.rows->value(0, 0), QByteArray("ab    "));
    c->execute(QStringLiteral("DROP TABLE %1").arg(t));
}

// Follows the count through each kind of statement. DDL has none and gives -1, which is kept apart
// from 0, a write that met no row.
void TestFirebirdDriver::rowsAffected()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto c = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("ra")).toUpper();
    QCOMPARE(c->execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, "
                                       "V VARCHAR(5))")
                            .arg(t))
                 .rowsAffected,
             -1);
    // The catalog's relation numbers start at 0, so the rows are 0, 1 and 2. The updates that
    // follow then meet two rows (above 0) and none (above 99).
    QCOMPARE(c->execute(QStringLiteral("INSERT INTO %1 SELECT RDB$RELATION_ID, 'a' FROM "
                                       "RDB$RELATIONS WHERE RDB$RELATION_ID < 3")
                            .arg(t))
                 .rowsAffected,
             3);
    QCOMPARE(c->execute(QStringLiteral("UPDATE %1 SET V = 'b' WHERE ID > 0").arg(t)).rowsAffected,
             2);
    QCOMPARE(c->execute(QStringLiteral("UPDATE %1 SET V = 'c' WHERE ID > 99").arg(t)).rowsAffected,
             0);
    // RETURNING gives a result set and a count at once, and neither may push the other out.
    const ExecResult ret = c->execute(
        QStringLiteral("INSERT INTO %1 (ID, V) VALUES (10, 'r') RETURNING ID, V").arg(t));
    QCOMPARE(ret.rowsAffected, 1);
    QVERIFY(ret.rows);
    QCOMPARE(ret.rows->rowCount(), 1);
    QCOMPARE(ret.rows->value(0, 0), QByteArray("10"));
    QCOMPARE(ret.rows->value(0, 1), QByteArray("r"));
    const ExecResult sel = c->execute(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(t));
    // The rows are 0, 1, 2 and 10, so the inserted 10 comes last, at index 3.
    QCOMPARE(sel.rows->rowCount(), 4);
    QCOMPARE(sel.rows->value(3, 0), QByteArray("10"));
    QCOMPARE(c->execute(QStringLiteral("DELETE FROM %1").arg(t)).rowsAffected, 4);
    exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
}

// A role takes effect when a session is attached, so it is created and granted through one
// connection and then asked for in the settings of a second one. CURRENT_ROLE shows that the
// property reached the server.
void TestFirebirdDriver::roleOption()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    const QString role = TestSupport::uniqueName(QStringLiteral("r")).toUpper();
    auto admin = connect(params(live));
    exec(*admin, QStringLiteral("CREATE ROLE %1").arg(role));
    exec(*admin, QStringLiteral("GRANT %1 TO USER %2").arg(role, live.user));
    ConnectionParams p = params(live);
    p.properties[QStringLiteral("rolename")] = role;
    auto c = connect(p);
    const ExecResult r = c->execute(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE"));
    QCOMPARE(QString::fromUtf8(r.rows->value(0, 0)).trimmed(), role);
    c->close();
    exec(*admin, QStringLiteral("DROP ROLE %1").arg(role));
}

void TestFirebirdDriver::dialectOption()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    ConnectionParams p = params(live);
    // Dialect 1 reads double quotes as text; dialect 3 as names.
    p.properties[QStringLiteral("dialect")] = QStringLiteral("1");
    auto one = connect(p);
    QCOMPARE(one->execute(QStringLiteral("SELECT \"ab\" FROM RDB$DATABASE")).rows->value(0, 0),
             QByteArray("ab"));
    // An empty property means the default, dialect 3. "ab" is then the name of a column that does
    // not exist, and the statement fails.
    p.properties[QStringLiteral("dialect")] = QString();
    auto three = connect(p);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             three->execute(QStringLiteral("SELECT \"ab\" FROM RDB$DATABASE")));
    // An unknown dialect has to be refused when the connection opens, not quietly replaced by the
    // default.
    p.properties[QStringLiteral("dialect")] = QStringLiteral("7");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, connect(p));
}

void TestFirebirdDriver::markersInsideTexts()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto c = connect(params(live));
    // Sent by execute, which takes no values: what looks like a marker within texts and the
    // comment has to reach the server unchanged and ask for no parameter.
    const ExecResult r =
        c->execute(QStringLiteral("SELECT ':name', '?', 'a :b ? c' FROM RDB$DATABASE /* :x ? */"));
    QCOMPARE(r.rows->value(0, 0), QByteArray(":name"));
    QCOMPARE(r.rows->value(0, 1), QByteArray("?"));
    QCOMPARE(r.rows->value(0, 2), QByteArray("a :b ? c"));
}

// Walks through auto-commit off, an explicit transaction, the end by close, and snapshot
// isolation. other stays in auto-commit throughout, so its count is what the rest of the world can
// see, while c also sees its own open work.
void TestFirebirdDriver::transactions()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto c = connect(params(live));
    auto other = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("tx")).toUpper();
    exec(*c, QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(t));
    const auto count = [&](DriverConnection &on) {
        return firstValue(on, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
    };

    c->setAutoCommit(false);
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
    QCOMPARE(count(*c), QByteArray("1"));
    QCOMPARE(count(*other), QByteArray("0"));
    c->rollback();
    QCOMPARE(count(*c), QByteArray("0"));
    // No transaction is started by hand: with auto-commit off, the next statement after a rollback
    // opens one.
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (2)").arg(t));
    c->commit();
    QCOMPARE(count(*other), QByteArray("1"));

    // An explicit transaction while auto-commit is on lasts until commit or rollback.
    c->setAutoCommit(true);
    c->startTransaction();
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (3)").arg(t));
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (4)").arg(t));
    QCOMPARE(count(*other), QByteArray("1"));
    c->rollback();
    QCOMPARE(count(*c), QByteArray("1"));
    // After the rollback the connection is back in auto-commit, so this row is committed at once:
    // with row 2 from before, other counts two.
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (5)").arg(t));
    QCOMPARE(count(*other), QByteArray("2"));

    // Uncommitted work is rolled back at close.
    c->setAutoCommit(false);
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (6)").arg(t));
    c->close();
    QCOMPARE(count(*other), QByteArray("2"));

    // Snapshot isolation does not see rows committed after it started.
    ConnectionParams p = params(live);
    p.autoCommit = false;
    // The level has to reach the server as its snapshot isolation. The first count fixes what the
    // transaction sees, so row 7 stays hidden until the commit ends it, and the next statement
    // then counts three.
    p.isolation = TransactIsolationLevel::RepeatableRead;
    c = connect(p);
    QCOMPARE(count(*c), QByteArray("2"));
    exec(*other, QStringLiteral("INSERT INTO %1 VALUES (7)").arg(t));
    QCOMPARE(count(*c), QByteArray("2"));
    c->commit();
    QCOMPARE(count(*c), QByteArray("3"));
    c->close();
    exec(*other, QStringLiteral("DROP TABLE %1").arg(t));
}

// Here the transaction is ended by statements in the SQL text and not by the driver's methods. The
// driver has to notice them, or it would go on with a transaction that no longer exists.
void TestFirebirdDriver::transactionStatements()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    // Scripts carry their own COMMIT, ROLLBACK and SET TRANSACTION.
    ConnectionParams p = params(live);
    p.autoCommit = false;
    auto c = connect(p);
    auto other = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("ts")).toUpper();
    exec(*other, QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(t));
    const auto count = [&](DriverConnection &on) {
        return firstValue(on, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
    };
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
    exec(*c, QStringLiteral("COMMIT"));
    QCOMPARE(count(*other), QByteArray("1"));
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (2)").arg(t));
    exec(*c, QStringLiteral("ROLLBACK WORK"));
    QCOMPARE(count(*c), QByteArray("1"));
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (3)").arg(t));
    // RETAIN makes the work visible to others but keeps the transaction going, so a plain COMMIT
    // follows to end it before auto-commit is switched on.
    exec(*c, QStringLiteral("COMMIT RETAIN"));
    QCOMPARE(count(*other), QByteArray("2"));
    exec(*c, QStringLiteral("COMMIT"));

    // SET TRANSACTION in auto-commit mode: the transaction lasts until COMMIT.
    c->setAutoCommit(true);
    exec(*c, QStringLiteral("SET TRANSACTION READ WRITE NO WAIT SNAPSHOT"));
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (4)").arg(t));
    // Row 4 is still waiting, although auto-commit is on: the SET TRANSACTION statement has
    // suspended it. Rows 1 and 3 are what other sees, and the COMMIT brings the third.
    QCOMPARE(count(*other), QByteArray("2"));
    exec(*c, QStringLiteral("COMMIT"));
    QCOMPARE(count(*other), QByteArray("3"));
    c->close();
    exec(*other, QStringLiteral("DROP TABLE %1").arg(t));
}

void TestFirebirdDriver::primaryKeyColumns()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto c = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("pk")).toUpper();
    exec(*c, QStringLiteral("CREATE TABLE %1 (A INTEGER NOT NULL, \"b c\" INTEGER NOT NULL, "
                            "D INTEGER, PRIMARY KEY (\"b c\", A))")
                 .arg(t));
    // The columns come in the order of the key and not of the table, where A stands first, and the
    // name with a blank comes back without its quotes. A table that does not exist, checked next,
    // gives an empty list and no error.
    QCOMPARE(c->primaryKeyColumns(QString(), t), (QStringList{"b c", "A"}));
    QCOMPARE(c->primaryKeyColumns(QString(), QStringLiteral("NO_SUCH_TABLE")), QStringList());
    exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
    QCOMPARE(c->quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    QCOMPARE(c->stringLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    QCOMPARE(c->binaryLiteral(QByteArray("\x00\xab", 2)), QStringLiteral("x'00AB'"));
}

// Has one session ended by another and checks that the driver finds out at its next statement,
// reports the loss in the error, and can be opened again.
void TestFirebirdDriver::connectionLost()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto victim = connect(params(live));
    auto killer = connect(params(live));
    const QByteArray id =
        firstValue(*victim, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    // Deleting a row from this monitoring table makes the server end the session it describes. The
    // victim is not told; it meets the loss when it next talks to the server.
    exec(*killer, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1")
                      .arg(QString::fromLatin1(id)));
    try {
        victim->execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        QFAIL("the killed session still ran a statement");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.ConnectionLost, qPrintable(e.message()));
    }
    // The driver closes itself when it sees the loss. The later calls show what holds from then
    // on: execute throws, close does no harm, and open starts a new session on the same object.
    QVERIFY(!victim->isOpen());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             victim->execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE")));
    victim->close();
    victim->open(params(live));
    QVERIFY(victim->isOpen());
}

void TestFirebirdDriver::clientCharset()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    // With a WIN1252 client character set, text still arrives as UTF-8.
    ConnectionParams p = params(live);
    p.clientCodepage = QStringLiteral("WIN1252");
    auto c = connect(p);
    const QString text = QStringLiteral("Grüße €");
    // One literal fills all three places, because arg replaces each %1. The text has seven
    // characters, so CHAR(8) adds one blank: the length is counted in characters, although the
    // euro sign takes three bytes in UTF-8.
    const ExecResult r =
        c->execute(QStringLiteral("SELECT %1, CAST(%1 AS CHAR(8)), CAST(%1 AS BLOB SUB_TYPE TEXT) "
                                  "FROM RDB$DATABASE")
                       .arg(c->stringLiteral(text)));
    QCOMPARE(QString::fromUtf8(r.rows->value(0, 0)), text);
    QCOMPARE(QString::fromUtf8(r.rows->value(0, 1)), text + QLatin1Char(' '));
    QCOMPARE(QString::fromUtf8(r.rows->value(0, 2)), text);
    // A character set the server does not know has to make the open fail and not fall back to
    // another.
    p.clientCodepage = QStringLiteral("NO_SUCH_CHARSET");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, connect(p));
}

// Reads one query in batches and mixes writes in between, to show whose transaction the cursor
// uses, when it closes and what a failure or an early end leaves behind. t holds the rows that are
// read, w counts the writes.
void TestFirebirdDriver::cursorBatches()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto c = connect(params(live));
    auto other = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("cur")).toUpper();
    const QString w = t + QStringLiteral("W");
    exec(*c,
         QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))").arg(t));
    exec(*c, QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(w));
    // Fills the table within one statement on the server, which saves 5,000 round trips.
    exec(*c, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO "
                            "BEGIN INSERT INTO %1 VALUES (:I, 'v' || :I); I = I + 1; END END")
                 .arg(t));
    const QString query =
        QStringLiteral("SELECT ID, V FROM %1 WHERE ID <= 2500 ORDER BY ID").arg(t);
    const auto count = [&](DriverConnection &on) {
        return firstValue(on, QStringLiteral("SELECT COUNT(*) FROM %1").arg(w));
    };

    // In auto-commit the cursor reads in a transaction of its own: statements between batches
    // commit at once.
    std::unique_ptr<DriverCursor> cursor = c->openCursor(query, true);
    // The cursor is open, yet the connection counts as idle, since the cursor's transaction is
    // kept apart from the user's.
    QVERIFY(!c->transactionActive());
    QList<qint64> sizes;
    qint64 next = 1;
    // The cursor closes itself with the batch that reaches the end: 2,500 rows come as 1000, 1000
    // and 500, and no empty fourth batch follows. A write is made after the first and the second
    // batch, so w ends with two rows.
    while (cursor->isOpen()) {
        std::unique_ptr<DriverResult> batch = cursor->fetch(1000);
        QVERIFY(batch);
        sizes << batch->rowCount();
        for (qint64 row = 0; row < batch->rowCount(); ++row, ++next)
            QCOMPARE(batch->value(row, 0), QByteArray::number(next));
        if (cursor->isOpen()) {
            exec(*c, QStringLiteral("INSERT INTO %1 VALUES (1)").arg(w));
            // After batch n exactly n writes have been made, and other has to see each of them
            // already.
            QCOMPARE(count(*other), QByteArray::number(sizes.size()));
        }
    }
    QCOMPARE(sizes, (QList<qint64>{1000, 1000, 500}));
    QVERIFY(!cursor->fetch(1000));

    // In the user's transaction the cursor reads in it; ending it keeps the cursor's rows.
    c->setAutoCommit(false);
    cursor = c->openCursor(query, true);
    QCOMPARE(cursor->fetch(1000)->rowCount(), 1000);
    exec(*c, QStringLiteral("INSERT INTO %1 VALUES (2)").arg(w));
    c->commit();
    QCOMPARE(count(*other), QByteArray("3"));
    std::unique_ptr<DriverResult> rest = cursor->fetch(1000);
    // The commit had to bring in the rows still waiting on the server, and they now come in one
    // piece: 2,500 - 1,000 = 1,500, more than the 1,000 asked for.
    QCOMPARE(rest->rowCount(), 1500);
    QCOMPARE(rest->value(1499, 0), QByteArray("2500"));
    QVERIFY(!cursor->isOpen());
    c->setAutoCommit(true);

    // A failure after some batches comes through; the session stays usable.
    cursor = c->openCursor(QStringLiteral("SELECT ID, 1 / (3000 - ID) FROM %1").arg(t), true);
    // The division fails at the row with ID 3000, so the first batch arrives and a later fetch
    // raises the error. The failure also has to close the cursor, or the loop below could not be
    // relied on to end.
    QCOMPARE(cursor->fetch(1000)->rowCount(), 1000);
    bool failed = false;
    try {
        while (cursor->isOpen())
            cursor->fetch(1000);
    } catch (const EDatabaseError &) {
        failed = true;
    }
    QVERIFY(failed);
    QVERIFY(!cursor->isOpen());
    QCOMPARE(firstValue(*c, QStringLiteral("SELECT 3 FROM RDB$DATABASE")), QByteArray("3"));

    // Other statements come whole; a cursor given up part way ends its transaction.
    cursor = c->openCursor(QStringLiteral("UPDATE %1 SET ID = 3").arg(w), true);
    // A statement without a result set gives no batch at all, while its count is there: the three
    // rows that w has gained above.
    QVERIFY(!cursor->fetch(0));
    QCOMPARE(cursor->rowsAffected(), 3);
    cursor = c->openCursor(query, true);
    QCOMPARE(cursor->fetch(10)->rowCount(), 10);
    // Destroying a cursor after 10 of 2,500 rows has to end its transaction; the DROP TABLE on the
    // table it was reading would otherwise find it in use.
    cursor.reset();
    exec(*c, QStringLiteral("DROP TABLE %1").arg(w));
    exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
}

namespace
{
// The marker's condition that finds a row holding the value: a single-precision column by the
// single, as the data page writes it; NULL by IS NOT DISTINCT FROM.
QString boundCondition(bool null, bool single)
{
    // NULL goes first because V = NULL is never true and would find no row. The cast matters for a
    // value such as 0.1: the column holds the single 0.10000000149011612, which is not equal to
    // the double 0.1.
    return null     ? QStringLiteral("V IS NOT DISTINCT FROM ?")
           : single ? QStringLiteral("V = CAST(? AS FLOAT)")
                    : QStringLiteral("V = ?");
}

// A bound value carries its data as text together with a field type, so the number is written in
// decimal digits. The flags for NULL and single precision keep their defaults.
BoundValue boundInteger(int value)
{
    return BoundValue{ftInteger, QByteArray::number(value)};
}
} // namespace

// Rows for values sent apart from the SQL text, picked at the edges of each type: limits, signs,
// zero bytes, quotes, empty values and NULL. Value and expected differ where the column changes
// what it stores, as with padding, scale or cut fractions.
void TestFirebirdDriver::boundValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("null");
    QTest::addColumn<bool>("single");
    // An expression of V that shows what the column holds exactly (bytes, a float's double).
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<QByteArray>("expected");
    // The literal the driver writes for the value stores the same.
    QTest::addColumn<bool>("literalSame");

    const auto row = [](const char *name, const char *type, TFieldType ft, const QByteArray &value,
                        const QByteArray &expected, const char *readBack = "V",
                        bool literal = true) {
        QTest::newRow(name) << QString::fromUtf8(type) << int(ft) << value << false << false
                            << QString::fromUtf8(readBack) << expected << literal;
    };
    const auto single = [](const char *name, const QByteArray &value, const QByteArray &expected) {
        // The single read as a double: every bit of it, whatever the float formatting does.
        QTest::newRow(name) << QStringLiteral("FLOAT") << int(ftFloat) << value << false << true
                            << QStringLiteral("CAST(V AS DOUBLE PRECISION)") << expected << true;
    };
    // Reads the stored bytes without any conversion of character sets. 200 is enough for
    // VARCHAR(50), as a UTF-8 character takes at most 4 bytes.
    const char *octets = "CAST(V AS VARCHAR(200) CHARACTER SET OCTETS)";

    row("smallint", "SMALLINT", ftSmallint, "12", "12");
    row("smallint min", "SMALLINT", ftSmallint, "-32768", "-32768");
    row("smallint max", "SMALLINT", ftSmallint, "32767", "32767");
    row("integer", "INTEGER", ftInteger, "-7", "-7");
    row("integer min", "INTEGER", ftInteger, "-2147483648", "-2147483648");
    row("integer max", "INTEGER", ftInteger, "2147483647", "2147483647");
    row("bigint", "BIGINT", ftLargeint, "42", "42");
    row("bigint min", "BIGINT", ftLargeint, "-9223372036854775808", "-9223372036854775808");
    row("bigint max", "BIGINT", ftLargeint, "9223372036854775807", "9223372036854775807");
    row("numeric", "NUMERIC(18,4)", ftFMTBcd, "-12.5", "-12.5000");
    row("numeric min", "NUMERIC(18,4)", ftFMTBcd, "-922337203685477.5808", "-922337203685477.5808");
    row("numeric max", "NUMERIC(18,4)", ftFMTBcd, "922337203685477.5807", "922337203685477.5807");
    row("numeric least", "NUMERIC(18,4)", ftFMTBcd, "0.0001", "0.0001");
    // The stored integer is -2147483648, the least that 32 bits hold. The column takes it although
    // it has ten digits and nine are declared.
    row("numeric(9,2)", "NUMERIC(9,2)", ftBCD, "-21474836.48", "-21474836.48");
    row("double", "DOUBLE PRECISION", ftFloat, "1.5", "1.5");
    row("double tenth", "DOUBLE PRECISION", ftFloat, "0.1", "0.1");
    row("double digits", "DOUBLE PRECISION", ftFloat, "123456789.12345679", "123456789.12345679");
    row("double largest", "DOUBLE PRECISION", ftFloat, "1.7976931348623157e+308",
        "1.7976931348623157e+308");
    row("double least normal", "DOUBLE PRECISION", ftFloat, "2.2250738585072014e-308",
        "2.2250738585072014e-308");
    row("double largest subnormal", "DOUBLE PRECISION", ftFloat, "2.225073858507201e-308",
        "2.225073858507201e-308");
    row("double least subnormal", "DOUBLE PRECISION", ftFloat, "5e-324", "5e-324");
    // The sign of a negative zero has to survive, although it compares equal to zero; only the
    // text read back can show it.
    row("double negative zero", "DOUBLE PRECISION", ftFloat, "-0", "-0");
    single("float", "1.5", "1.5");
    single("float tenth", "0.1", "0.10000000149011612");
    // 16777217 is 2 to the 24th plus 1 and lies halfway between two singles; the tie goes to the
    // even one, 16777216. The value is read back as a double, so no float formatting can blur the
    // result.
    single("float rounded once", "16777217", "16777216");
    single("float largest", "3.4028235e+38", "3.4028234663852886e+38");
    single("float least normal", "1.1754944e-38", "1.1754943508222875e-38");
    single("float least subnormal", "1e-45", "1.401298464324817e-45");
    single("float negative zero", "-0", "-0");
    row("char", "CHAR(5)", ftFixedChar, "ab", "ab   ");
    row("char quotes", "CHAR(5)", ftFixedChar, "'\"\\'", "'\"\\' ");
    // The length is given, so the zero byte counts as a character: three characters and two blanks
    // fill the CHAR(5).
    row("char nul", "CHAR(5)", ftFixedChar, QByteArray("a\0b", 3), QByteArray("a\0b  ", 5));
    row("char 4-byte", "CHAR(3)", ftFixedChar, "\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80x ");
    row("varchar", "VARCHAR(50)", ftString, "plain text", "plain text", octets);
    row("varchar quotes", "VARCHAR(50)", ftString, "it's \"q\" '' \\' \\\\ end",
        "it's \"q\" '' \\' \\\\ end", octets);
    row("varchar nul", "VARCHAR(50)", ftString, QByteArray("\0a\0\0b\0", 6),
        QByteArray("\0a\0\0b\0", 6), octets);
    row("varchar cr", "VARCHAR(50)", ftString, "one\rtwo\r\nthree\n", "one\rtwo\r\nthree\n",
        octets);
    row("varchar 4-byte", "VARCHAR(50)", ftString, "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E",
        "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E", octets);
    row("varchar trailing blanks", "VARCHAR(50)", ftString, "ab  ", "ab  ", octets);
    row("varchar empty", "VARCHAR(50)", ftString, "", "", octets);
    row("text blob", "BLOB SUB_TYPE TEXT", ftMemo, "Zo\xC3\xAB", "Zo\xC3\xAB");
    row("text blob hostile", "BLOB SUB_TYPE TEXT", ftMemo,
        QByteArray("'\0\\\r\n\xF0\x9F\x98\x80", 9), QByteArray("'\0\\\r\n\xF0\x9F\x98\x80", 9));
    // Seven bytes (a letter, a quote, a zero byte and one character of four bytes) repeated 12,000
    // times, 84,000 bytes in all.
    const QByteArray longText = QByteArray("x'\0\xF0\x9F\x98\x80", 7).repeated(12000);
    // Its literal, thousands of ASCII_CHAR(0) joined, is more than the server can take.
    row("text blob long", "BLOB SUB_TYPE TEXT", ftMemo, longText, longText, "V", false);
    row("text blob empty", "BLOB SUB_TYPE TEXT", ftMemo, "", "");
    row("binary blob", "BLOB SUB_TYPE BINARY", ftBlob, "\x01\x02", "\x01\x02");
    row("binary blob trailing nul", "BLOB SUB_TYPE BINARY", ftBlob, QByteArray("\x01\0\0", 3),
        QByteArray("\x01\0\0", 3));
    QByteArray allBytes;
    // Each byte value once, so that no value gets special treatment on its way; repeated 200 times
    // it gives the long row of 51,200 bytes.
    for (int b = 0; b < 256; ++b)
        allBytes += char(b);
    row("binary blob every byte", "BLOB SUB_TYPE BINARY", ftBlob, allBytes, allBytes);
    const QByteArray longBytes = allBytes.repeated(200);
    row("binary blob long", "BLOB SUB_TYPE BINARY", ftBlob, longBytes, longBytes);
    row("binary blob empty", "BLOB SUB_TYPE BINARY", ftBlob, "", "");
    row("char octets", "CHAR(4) CHARACTER SET OCTETS", ftBytes, QByteArray("\x01\0", 2),
        QByteArray("\x01\0\0\0", 4));
    row("varchar octets", "VARCHAR(8) CHARACTER SET OCTETS", ftVarBytes, QByteArray("\0\xff\0", 3),
        QByteArray("\0\xff\0", 3));
    row("varchar octets empty", "VARCHAR(8) CHARACTER SET OCTETS", ftVarBytes, "", "");
    row("date", "DATE", ftDate, "2024-02-29", "2024-02-29");
    row("date first", "DATE", ftDate, "0001-01-01", "0001-01-01");
    row("date last", "DATE", ftDate, "9999-12-31", "9999-12-31");
    row("time", "TIME", ftTime, "00:00:00", "00:00:00");
    row("time fraction", "TIME", ftTime, "13:45:07.123400", "13:45:07.123400");
    // The digits beyond the fourth are cut off, not rounded: rounding 23:59:59.999999 up would
    // pass midnight, which a TIME cannot hold.
    row("time fraction trimmed", "TIME", ftTime, "23:59:59.999999", "23:59:59.999900");
    row("timestamp", "TIMESTAMP", ftDateTime, "2024-02-29 23:59:59.999900",
        "2024-02-29 23:59:59.999900");
    row("timestamp first", "TIMESTAMP", ftDateTime, "0001-01-01 00:00:00", "0001-01-01 00:00:00");
    row("timestamp last", "TIMESTAMP", ftDateTime, "9999-12-31 23:59:59.9999",
        "9999-12-31 23:59:59.999900");
    row("timestamp iso", "TIMESTAMP", ftDateTime, "2024-02-29T10:11:12", "2024-02-29 10:11:12");
    row("boolean true", "BOOLEAN", ftBoolean, "1", "1");
    row("boolean false", "BOOLEAN", ftBoolean, "0", "0");
    for (const auto &[type, ft] : std::initializer_list<std::pair<const char *, TFieldType>>{
             {"INTEGER", ftInteger},
             {"NUMERIC(18,4)", ftFMTBcd},
             {"DOUBLE PRECISION", ftFloat},
             {"VARCHAR(10)", ftString},
             {"BLOB SUB_TYPE TEXT", ftMemo},
             {"BLOB SUB_TYPE BINARY", ftBlob},
             {"TIMESTAMP", ftDateTime},
             {"BOOLEAN", ftBoolean}})
        QTest::addRow("null %s", type) << QString::fromUtf8(type) << int(ft) << QByteArray() << true
                                       << false << QStringLiteral("V") << QByteArray() << true;
}

// Takes one value through INSERT, SELECT, UPDATE and DELETE as a bound parameter, both as data and
// in the condition, then stores the driver's literal for it and expects the same bytes. The
// condition has to find the row each time, which shows that the value compares equal to what was
// stored.
void TestFirebirdDriver::boundValues()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    QFETCH(QString, type);
    QFETCH(int, fieldType);
    QFETCH(QByteArray, value);
    QFETCH(bool, null);
    QFETCH(bool, single);
    QFETCH(QString, readBack);
    QFETCH(QByteArray, expected);
    QFETCH(bool, literalSame);
    auto c = connect(params(live));
    // The marker is the same at any position, so values are matched to markers purely by their
    // order.
    QCOMPARE(c->parameterMarker(1), QStringLiteral("?"));
    const QString t = TestSupport::uniqueName(QStringLiteral("bv")).toUpper();
    exec(*c,
         QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V %2)").arg(t, type));
    const BoundValue v{TFieldType(fieldType), value, null, single};
    const QString where = boundCondition(null, single);
    // Returns the NULL flag beside the bytes, since NULL and an empty value both read as no bytes.
    // The bytes are detached because r ends with the lambda.
    const auto stored = [&](int id) {
        const ExecResult r =
            c->execute(QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(readBack, t).arg(id));
        QByteArray bytes = r.rows->value(0, 0);
        bytes.detach();
        return std::make_pair(r.rows->isNull(0, 0), bytes);
    };
    try {
        QCOMPARE(c->executeParams(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (?, ?)").arg(t),
                                  {boundInteger(1), v})
                     .rowsAffected,
                 1);
        const ExecResult count =
            c->executeParams(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t, where), {v});
        QCOMPARE(count.rows->value(0, 0), QByteArray("1"));
        // The value is bound twice, as the new data and in the condition, with the ID between
        // them. A mix-up of the order would meet no row, and the count would not be 1.
        QCOMPARE(c->executeParams(
                      QStringLiteral("UPDATE %1 SET V = ? WHERE ID = ? AND %2").arg(t, where),
                      {v, boundInteger(1), v})
                     .rowsAffected,
                 1);
        const auto [isNull, bytes] = stored(1);
        QCOMPARE(isNull, null);
        // Compared as hex, so that zero bytes, blanks and padding can be seen when the check
        // fails.
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
        QCOMPARE(c->executeParams(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, where), {v})
                     .rowsAffected,
                 1);
        // The row is gone, so the same condition meets nothing: the count has to be 0, not the -1
        // of a statement without a count.
        QCOMPARE(
            c->executeParams(QStringLiteral("UPDATE %1 SET V = ? WHERE %2").arg(t, where), {v, v})
                .rowsAffected,
            0);
    } catch (const EDatabaseError &e) {
        // A database error would skip the drop at the end, so the table goes here before the
        // failure is recorded.
        exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
        QFAIL(qPrintable(e.message()));
    }
    if (literalSame) {
        const QString literal = null     ? QStringLiteral("NULL")
                                : single ? c->floatLiteral(value, true)
                                         : c->valueLiteral(TFieldType(fieldType), value);
        exec(*c, QStringLiteral("INSERT INTO %1 (ID, V) VALUES (2, %2)").arg(t, literal));
        const auto [isNull, bytes] = stored(2);
        QCOMPARE(isNull, null);
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
    }
    exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
}

// Values outside their column's type: no finite number, no such date or time, beyond the range, or
// no number at all. boundValuesRefused expects an error both for the literal and for the bound
// value.
void TestFirebirdDriver::boundValuesRefused_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("fieldType");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("single");
    QTest::newRow("double nan") << "DOUBLE PRECISION" << int(ftFloat) << QByteArray("nan") << false;
    QTest::newRow("double inf") << "DOUBLE PRECISION" << int(ftFloat) << QByteArray("inf") << false;
    QTest::newRow("double -inf") << "DOUBLE PRECISION" << int(ftFloat) << QByteArray("-inf")
                                 << false;
    QTest::newRow("double beyond")
        << "DOUBLE PRECISION" << int(ftFloat) << QByteArray("1e999") << false;
    QTest::newRow("float inf") << "FLOAT" << int(ftFloat) << QByteArray("inf") << true;
    QTest::newRow("float nan") << "FLOAT" << int(ftFloat) << QByteArray("nan") << true;
    QTest::newRow("date no such day") << "DATE" << int(ftDate) << QByteArray("2024-02-30") << false;
    QTest::newRow("time no such hour") << "TIME" << int(ftTime) << QByteArray("25:00:00") << false;
    QTest::newRow("timestamp no such month")
        << "TIMESTAMP" << int(ftDateTime) << QByteArray("2024-13-01 00:00:00") << false;
    QTest::newRow("smallint over") << "SMALLINT" << int(ftSmallint) << QByteArray("32768") << false;
    // This is 2 to the 64th minus 1. Read as an unsigned number and stored as a signed one, it
    // would turn up as -1, which is why it has to be refused.
    QTest::newRow("bigint unsigned")
        << "BIGINT" << int(ftLargeint) << QByteArray("18446744073709551615") << false;
    QTest::newRow("integer not a number")
        << "INTEGER" << int(ftInteger) << QByteArray("12x") << false;
    // With four decimals this is the integer 9223372036854775808, one above the largest that 64
    // signed bits hold; one unit less is stored in boundValues.
    QTest::newRow("numeric over") << "NUMERIC(18,4)" << int(ftFMTBcd)
                                  << QByteArray("922337203685477.5808") << false;
}

void TestFirebirdDriver::boundValuesRefused()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    QFETCH(QString, type);
    QFETCH(int, fieldType);
    QFETCH(QByteArray, value);
    QFETCH(bool, single);
    // What the literal leaves to the server to judge, the server judges bound too: it refuses
    // the value rather than store something else.
    auto c = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("br")).toUpper();
    exec(*c,
         QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V %2)").arg(t, type));
    const QString literal =
        single ? c->floatLiteral(value, true) : c->valueLiteral(TFieldType(fieldType), value);
    QVERIFY_THROWS_EXCEPTION(
        EDatabaseError,
        c->execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (1, %2)").arg(t, literal)));
    try {
        c->executeParams(
            QStringLiteral("INSERT INTO %1 (ID, V) VALUES (?, ?)").arg(t),
            {boundInteger(2), BoundValue{TFieldType(fieldType), value, false, single}});
        QFAIL("the bound value was stored");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.ErrorCode != 0, qPrintable(e.message())); // the server's refusal
        QVERIFY(!e.ConnectionLost);
    }
    // Covers both attempts, the literal with ID 1 and the bound one with ID 2: neither may have
    // left a row, not even one with a changed value.
    QCOMPARE(firstValue(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), QByteArray("0"));
    // In auto-commit a refused statement has to roll back the transaction it started, or the
    // connection would stay in one the user never opened.
    QVERIFY(!c->transactionActive());
    exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
}

void TestFirebirdDriver::boundResults()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    // A bound statement gives what the same statement with literals gives: rows, their
    // columns, the rows affected and the server's errors.
    auto c = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("bres")).toUpper();
    exec(*c, QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10), "
                            "N NUMERIC(18,4), F DOUBLE PRECISION)")
                 .arg(t));
    // Compares two results field by field. Whether there are rows at all comes first, because
    // statements without a result set have none to look into. The bound result sets the first
    // argument, so a failure shows it as the actual value.
    const auto same = [](const ExecResult &bound, const ExecResult &literal) {
        QCOMPARE(bound.rowsAffected, literal.rowsAffected);
        QCOMPARE(bool(bound.rows), bool(literal.rows));
        if (!literal.rows)
            return;
        QCOMPARE(bound.rows->columnCount(), literal.rows->columnCount());
        QCOMPARE(bound.rows->rowCount(), literal.rows->rowCount());
        for (int col = 0; col < literal.rows->columnCount(); ++col) {
            const ColumnInfo &b = bound.rows->column(col);
            const ColumnInfo &l = literal.rows->column(col);
            QCOMPARE(b.name, l.name);
            QCOMPARE(b.tableName, l.tableName);
            QCOMPARE(FieldTypeName(b.type), FieldTypeName(l.type));
            QCOMPARE(b.nativeType, l.nativeType);
            QCOMPARE(b.size, l.size);
            QCOMPARE(b.scale, l.scale);
            for (qint64 row = 0; row < literal.rows->rowCount(); ++row) {
                QCOMPARE(bound.rows->isNull(row, col), literal.rows->isNull(row, col));
                QCOMPARE(bound.rows->value(row, col), literal.rows->value(row, col));
            }
        }
    };
    // Runs the bound form first and the literal form right after it on the same data. The pair
    // therefore has to be repeatable: setting N to 7 twice gives the same answer, whereas
    // inserting a key twice would not, which is why the INSERT is compared by hand below.
    const auto both = [&](const QString &boundSql, const std::vector<BoundValue> &values,
                          const QString &literalSql) {
        const ExecResult bound = c->executeParams(boundSql.arg(t), values);
        const ExecResult literal = c->execute(literalSql.arg(t));
        same(bound, literal);
    };
    const BoundValue text{ftString, "a"};
    const BoundValue number{ftFMTBcd, "-1.25"};
    const BoundValue real{ftFloat, "0.1"};
    const ExecResult inserted = c->executeParams(
        QStringLiteral("INSERT INTO %1 (ID, V, N, F) VALUES (?, ?, ?, ?) RETURNING ID, V, N, F")
            .arg(t),
        {boundInteger(1), text, number, real});
    // Takes the bound row away so that the literal INSERT can use the same key. The first result
    // stays valid, since its rows are held on this side.
    exec(*c, QStringLiteral("DELETE FROM %1").arg(t));
    same(inserted, c->execute(QStringLiteral("INSERT INTO %1 (ID, V, N, F) VALUES "
                                             "(1, 'a', -1.25, 0.1) RETURNING ID, V, N, F")
                                  .arg(t)));
    both(QStringLiteral("UPDATE %1 SET N = ? WHERE ID = ? RETURNING V, N"),
         {BoundValue{ftFMTBcd, "7"}, boundInteger(1)},
         QStringLiteral("UPDATE %1 SET N = 7 WHERE ID = 1 RETURNING V, N"));
    both(QStringLiteral("SELECT ID, V, N, F FROM %1 WHERE V = ? AND F = ? ORDER BY ID"),
         {text, real},
         QStringLiteral("SELECT ID, V, N, F FROM %1 WHERE V = 'a' AND F = 0.1 ORDER BY ID"));
    // The UPDATE above has set N to 7, and the limits lie one ten-thousandth to either side, the
    // smallest step of the column. A bound limit that lost its decimals would become 6 or 7 and no
    // longer be the same condition.
    both(QStringLiteral("SELECT 1, (SELECT COUNT(*) FROM %1 WHERE N BETWEEN ? AND ?) "
                        "FROM RDB$DATABASE"),
         {BoundValue{ftFMTBcd, "6.9999"}, BoundValue{ftFMTBcd, "7.0001"}},
         QStringLiteral("SELECT 1, (SELECT COUNT(*) FROM %1 WHERE N BETWEEN 6.9999 AND 7.0001) "
                        "FROM RDB$DATABASE"));
    both(QStringLiteral("SELECT COUNT(*) FROM %1"), {}, QStringLiteral("SELECT COUNT(*) FROM %1"));
    both(QStringLiteral("UPDATE %1 SET V = ? WHERE ID < ?"), {text, boundInteger(0)},
         QStringLiteral("UPDATE %1 SET V = 'a' WHERE ID < 0"));
    both(QStringLiteral("DELETE FROM %1 WHERE ID = ?"), {boundInteger(5)},
         QStringLiteral("DELETE FROM %1 WHERE ID = 5"));

    // The same error, codes and all; an UPDATE ... RETURNING over two rows is told apart.
    const auto error = [&](const std::function<void()> &run) {
        // Hands the error out as a value so that two of them can be compared. A call that succeeds
        // gives an error with a text of its own, which the checks below have to tell from a real
        // one.
        try {
            run();
        } catch (const EDatabaseError &e) {
            return e;
        }
        return EDatabaseError(QStringLiteral("no error"));
    };
    // A second row with V = 'a', next to row 1. The UPDATE with RETURNING further down then meets
    // two rows, where the server allows one.
    exec(*c, QStringLiteral("INSERT INTO %1 (ID, V) VALUES (2, 'a')").arg(t));
    const EDatabaseError boundKey = error([&] {
        c->executeParams(QStringLiteral("INSERT INTO %1 (ID) VALUES (?)").arg(t),
                         {boundInteger(1)});
    });
    const EDatabaseError literalKey =
        error([&] { c->execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(t)); });
    QCOMPARE(boundKey.message(), literalKey.message());
    QCOMPARE(boundKey.ErrorCode, literalKey.ErrorCode);
    QCOMPARE(boundKey.SecondaryCode, literalKey.SecondaryCode);
    QCOMPARE(boundKey.StatusCode, literalKey.StatusCode);
    // Without this check, two calls that both succeeded would compare as equal errors.
    QVERIFY(boundKey.ErrorCode != 0);
    const EDatabaseError many = error([&] {
        c->executeParams(QStringLiteral("UPDATE %1 SET N = ? WHERE V = ? RETURNING ID").arg(t),
                         {number, text});
    });
    QVERIFY2(c->reachedManyRows(many), qPrintable(many.message()));
    // A marker without its value, or a value without its marker, runs nothing.
    QVERIFY_THROWS_EXCEPTION(
        EDatabaseError,
        c->executeParams(QStringLiteral("DELETE FROM %1 WHERE ID = ? OR ID = ?").arg(t),
                         {boundInteger(1)}));
    QVERIFY_THROWS_EXCEPTION(
        EDatabaseError,
        c->executeParams(QStringLiteral("DELETE FROM %1").arg(t), {boundInteger(1)}));
    // Still rows 1 and 2: the refused statements, the two with a wrong number of values among
    // them, have changed nothing.
    QCOMPARE(firstValue(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), QByteArray("2"));
    QVERIFY(!c->transactionActive());
    exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
}

// Runs one bound INSERT under the three ways a transaction can be handled: started by SQL,
// auto-commit, and auto-commit off. After each step transactionActive and the count on the second
// connection have to agree about what is still open.
void TestFirebirdDriver::boundInTransactions()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto c = connect(params(live));
    auto other = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("btx")).toUpper();
    exec(*c, QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY)").arg(t));
    const QString insert = QStringLiteral("INSERT INTO %1 (ID) VALUES (?)").arg(t);
    const auto count = [&](DriverConnection &on) {
        return firstValue(on, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
    };

    // The user's transaction, started in SQL: the bound statement joins it and is undone with it.
    exec(*c, QStringLiteral("SET TRANSACTION"));
    c->executeParams(insert, {boundInteger(1)});
    QVERIFY(c->transactionActive());
    QCOMPARE(count(*c), QByteArray("1"));
    QCOMPARE(count(*other), QByteArray("0"));
    exec(*c, QStringLiteral("ROLLBACK"));
    QVERIFY(!c->transactionActive());
    QCOMPARE(count(*c), QByteArray("0"));

    // Auto-commit: committed at once; a refused one leaves no transaction behind.
    c->executeParams(insert, {boundInteger(2)});
    QVERIFY(!c->transactionActive());
    QCOMPARE(count(*other), QByteArray("1"));
    // The key 2 exists already. The failed write has to end its own transaction, as the next line
    // checks.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->executeParams(insert, {boundInteger(2)}));
    QVERIFY(!c->transactionActive());

    // Auto-commit off: the statement waits in the open transaction.
    c->setAutoCommit(false);
    c->executeParams(insert, {boundInteger(3)});
    QVERIFY(c->transactionActive());
    QCOMPARE(count(*other), QByteArray("1"));
    c->rollback();
    QCOMPARE(count(*c), QByteArray("1"));
    // The rollback ended the transaction, so this statement opens a new one by itself; after the
    // commit, rows 2 and 4 are there.
    c->executeParams(insert, {boundInteger(4)});
    c->commit();
    QCOMPARE(count(*other), QByteArray("2"));
    c->setAutoCommit(true);
    exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
}

// Writes with bound values in auto-commit stay prepared on the server for the next of their
// text, a bounded number of them, and go before the connection's own DDL: another session can
// then drop the table they named.
void TestFirebirdDriver::keptWrites()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto c = connect(params(live));
    auto other = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("kept")).toUpper();
    exec(*c, QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)").arg(t));
    exec(*c, QStringLiteral("INSERT INTO %1 (ID, V) VALUES (1, 0)").arg(t));
    const QByteArray attachment =
        firstValue(*c, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    // Counts on the server, through the second connection, how many UPDATE statements the first
    // one holds prepared. The monitoring tables keep one picture for the length of a transaction,
    // so this relies on other being in auto-commit, where each call looks afresh.
    const auto prepared = [&] {
        return firstValue(*other, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE "
                                                 "MON$ATTACHMENT_ID = %1 AND MON$SQL_TEXT "
                                                 "STARTING WITH 'UPDATE'")
                                      .arg(QString::fromLatin1(attachment)))
            .toInt();
    };
    // Each shape adds its own to V: every write ran once, on whichever statement.
    constexpr int Shapes = int(FirebirdConnection::MaxKeptStatements) + 4;
    // The increment is part of the SQL text, so each shape is a statement of its own. There are
    // four more shapes than may be kept, which forces some out, and the second round meets texts
    // that are still kept or have to be prepared again.
    for (int round = 0; round < 2; ++round)
        for (int shape = 1; shape <= Shapes; ++shape) {
            const ExecResult r =
                c->executeParams(QStringLiteral("UPDATE %1 SET V = V + %2 WHERE ID = ? RETURNING V")
                                     .arg(t)
                                     .arg(shape),
                                 {boundInteger(1)});
            QCOMPARE(r.rowsAffected, 1);
        }
    QVERIFY(!c->transactionActive());
    // One round adds 1 + 2 + ... + Shapes, which is Shapes * (Shapes + 1) / 2, and two rounds give
    // twice that. A write lost or run twice would change the sum.
    QCOMPARE(firstValue(*other, QStringLiteral("SELECT V FROM %1").arg(t)),
             QByteArray::number(Shapes * (Shapes + 1)));
    const int kept = prepared();
    // At least one shows that statements are kept at all, the upper limit that their number is
    // bounded.
    QVERIFY2(kept >= 1 && kept <= int(FirebirdConnection::MaxKeptStatements),
             qPrintable(QString::number(kept)));

    // The connection's own DDL has to release the kept statements first. With none left, the other
    // session can drop the table, which it does while c is still open.
    exec(*c, QStringLiteral("ALTER TABLE %1 ADD W INTEGER").arg(t));
    QCOMPARE(prepared(), 0);
    exec(*other, QStringLiteral("DROP TABLE %1").arg(t));
}

// Posts run off the window's thread while page reads and other posts go on: the writes kept
// prepared on one connection serve both threads, one at a time, each write run once.
void TestFirebirdDriver::keptWritesFromTwoThreads()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto c = connect(params(live));
    const QString t = TestSupport::uniqueName(QStringLiteral("kept2")).toUpper();
    exec(*c, QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER, "
                            "W INTEGER)")
                 .arg(t));
    exec(*c, QStringLiteral("INSERT INTO %1 (ID, V, W) VALUES (1, 0, 0)").arg(t));
    constexpr int Writes = 100;
    // Each thread raises a column of its own in the same row. The text differs by the column, so
    // two kept statements are used in turn on one connection.
    const auto write = [&](const char *column) {
        c->executeParams(
            QStringLiteral("UPDATE %1 SET %2 = %2 + 1 WHERE ID = ? RETURNING %2").arg(t, column),
            {boundInteger(1)});
    };
    // An exception must not leave a thread's function, as that ends the program. It is kept here
    // and looked at only after the join, so no lock is needed.
    std::optional<EDatabaseError> failure;
    std::thread poster([&] {
        try {
            for (int i = 0; i < Writes; ++i)
                write("V");
        } catch (const EDatabaseError &e) {
            failure.emplace(e);
        }
    });
    qint64 rowsRead = 0;
    try {
        for (int i = 0; i < Writes; ++i) {
            write("W");
            // A read between the writes, through a cursor on the same connection. fetch(0) sets no
            // batch size and brings the one row, so 100 turns give 100 rows read.
            std::unique_ptr<DriverCursor> cursor =
                c->openCursor(QStringLiteral("SELECT V, W FROM %1").arg(t), false);
            rowsRead += cursor->fetch(0)->rowCount();
        }
    } catch (const EDatabaseError &e) {
        // The thread has to be joined before QFAIL returns: destroying a std::thread that is still
        // joinable ends the program.
        poster.join();
        QFAIL(qPrintable(e.message()));
    }
    poster.join();
    QCOMPARE(rowsRead, qint64(Writes));
    QVERIFY2(!failure, failure ? qPrintable(failure->message()) : "");
    // Both columns in one text, 100|100. A lower number means a lost write, a higher one a write
    // that ran twice.
    QCOMPARE(firstValue(*c, QStringLiteral("SELECT V || '|' || W FROM %1").arg(t)),
             QByteArray::number(Writes) + '|' + QByteArray::number(Writes));
    exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
}

void TestFirebirdDriver::boundCancel()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    // A bound query that would run for hours ends when cancelled from another thread.
    auto c = connect(params(live));
    // c is busy with the long query, so another connection has to ask the server whether it is
    // running. The attachment id is read before the thread starts, while c is still free.
    auto watcher = connect(params(live));
    const QByteArray attachment =
        firstValue(*c, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    std::optional<EDatabaseError> failure;
    std::thread runner([&] {
        try {
            // Joins a catalog table with itself five times over without a condition between them,
            // so the number of combinations is its row count to the fifth power. The bound value
            // takes the query through the path for parameters.
            c->executeParams(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, "
                                            "RDB$FIELDS C, RDB$FIELDS D, RDB$FIELDS E "
                                            "WHERE A.RDB$FIELD_NAME <> ?"),
                             {BoundValue{ftString, "x"}});
        } catch (const EDatabaseError &e) {
            failure.emplace(e);
        }
    });
    // Joined however the test ends, after a cancel that ends the query.
    const auto joined = qScopeGuard([&] {
        // After the regular join below there is nothing left to do here. When a check fails before
        // it, the cancel ends the query and the join can return. The guard is declared after the
        // thread and so acts before the thread object is destroyed.
        if (runner.joinable()) {
            c->cancel();
            runner.join();
        }
    });
    // Waits until the server shows the statement running.
    const QString running = QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE "
                                           "MON$ATTACHMENT_ID = %1 AND MON$STATE = 1 AND "
                                           "MON$SQL_TEXT STARTING WITH 'SELECT COUNT(*)'")
                                .arg(QString::fromLatin1(attachment));
    QTRY_VERIFY_WITH_TIMEOUT(firstValue(*watcher, running) == "1", 120000);
    QVERIFY(c->cancel());
    // The cancel only asks the server to stop; the error arrives in the other thread. failure may
    // be read once that thread has ended.
    runner.join();
    QVERIFY(failure.has_value());
    // The error has to carry the server's code for a cancelled statement, so that it can be told
    // from a failure or a lost connection. The session has to be free of a transaction and usable
    // afterwards.
    QCOMPARE(failure->SecondaryCode, int(isc_cancelled));
    QVERIFY(!failure->ConnectionLost);
    QVERIFY(!c->transactionActive());
    QCOMPARE(firstValue(*c, QStringLiteral("SELECT 1 FROM RDB$DATABASE")), QByteArray("1"));
}

// The counterpart of connectionLost for statements with bound values, which take another way
// through the driver: the loss has to be recognised there too, and the connection closed.
void TestFirebirdDriver::boundConnectionLost()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    auto victim = connect(params(live));
    auto killer = connect(params(live));
    const QByteArray id =
        firstValue(*victim, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    exec(*killer, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1")
                      .arg(QString::fromLatin1(id)));
    try {
        victim->executeParams(QStringLiteral("SELECT ? FROM RDB$DATABASE WHERE 1 = ?"),
                              {BoundValue{ftString, "a"}, boundInteger(1)});
        QFAIL("the killed session still ran a statement");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.ConnectionLost, qPrintable(e.message()));
    }
    QVERIFY(!victim->isOpen());
}

void TestFirebirdDriver::boundInClientCharset()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    // A client character set other than UTF-8: bound text goes in it, into columns of another.
    ConnectionParams p = params(live);
    p.clientCodepage = QStringLiteral("WIN1252");
    auto c = connect(p);
    const QString t = TestSupport::uniqueName(QStringLiteral("bcs")).toUpper();
    exec(*c, QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20), "
                            "B BLOB SUB_TYPE TEXT)")
                 .arg(t));
    // Bound text is handed over in UTF-8 whatever the client character set is; the driver converts
    // it to WIN1252 on the way out and back again in the result. All characters used here exist in
    // WIN1252, so nothing can be lost.
    const BoundValue text{ftString, QStringLiteral("Grüße € 'x'").toUtf8()};
    const BoundValue memo{ftMemo, QStringLiteral("Zoë’s «café»").toUtf8()};
    c->executeParams(QStringLiteral("INSERT INTO %1 (ID, V, B) VALUES (?, ?, ?)").arg(t),
                     {boundInteger(1), text, memo});
    // Both values are also used as conditions, so the row is found only if text for a VARCHAR and
    // for a blob is converted in the same way when it is stored and when it is compared.
    const ExecResult r = c->executeParams(
        QStringLiteral("SELECT V, B FROM %1 WHERE V = ? AND B = ?").arg(t), {text, memo});
    QCOMPARE(r.rows->rowCount(), 1);
    QCOMPARE(r.rows->value(0, 0), text.value);
    QCOMPARE(r.rows->value(0, 1), memo.value);
    exec(*c, QStringLiteral("DROP TABLE %1").arg(t));
}

// Supplies a main with a QCoreApplication, so the tests need no display. The class is declared in
// a source file, which is why the generated moc code is included after it.
QTEST_GUILESS_MAIN(TestFirebirdDriver)
#include "tst_firebirddriver.moc"
