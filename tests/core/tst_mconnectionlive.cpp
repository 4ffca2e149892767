// The connection class against real servers: PostgreSQL, MariaDB, Firebird and SQLite files.

#include "core/mconnection.h"
#include "core/mquery.h"
#include "support/liveconnection.h"

#include <QFile>
#include <QtTest>
#include <memory>

using TestSupport::LiveSetting;
using TestSupport::Server;

namespace
{

// Returns the first field of the first row as text. The "<no row>" marker keeps an empty result
// apart from a row whose value is an empty string, so a comparison against either one fails
// clearly.
QString firstValue(TMConnection &conn, const QString &sql)
{
    TMReadOnlyQuery query(&conn);
    query.OpenSQL(sql);
    return query.IsEmpty() ? QStringLiteral("<no row>") : query.Fields()[0]->AsString();
}

// One list is handed over, so one value per row is gathered. Comparing the result with a
// QStringList then checks the values, their number and their order in a single step.
QStringList column(TMConnection &conn, const QString &sql)
{
    TMReadOnlyQuery query(&conn);
    query.OpenSQL(sql);
    QStringList values;
    query.FillStringLists({&values}, false, false);
    return values;
}

// Runs the cleanup when the test ends, also when it fails half-way.
struct Cleanup {
    // The lambdas stored here capture locals by reference. Declare a Cleanup after everything its
    // lambda uses: locals are destroyed in reverse order, so the connection and the names are then
    // still alive when it runs.
    std::function<void()> run;
    // QVERIFY and QCOMPARE leave a test with a plain return, which still runs this destructor.
    // Destructors are noexcept by default, so an exception escaping from run() would end the whole
    // test program.
    ~Cleanup() { run(); }
};

} // namespace

// QtTest finds the private slots and runs each one as a test. The class has no data members, so
// each test builds its own connections and tables and depends on no other test having run.
class TestMConnectionLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void postgresql();
    void postgresqlScript();
    void mariadb();
    void mariadbUnchangedDatabaseSendsNothing();
    void mariadbCommitAndRollback();
    void firebird();
    void sqliteAttachedDatabases();
    void sqliteWrongKeyLeavesClosed();
};

void TestMConnectionLive::postgresql()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    TMConnection conn;
    TestSupport::configureLive(conn, QStringLiteral("postgresql"), live);
    conn.Connect();
    QVERIFY(conn.Connected());
    QCOMPARE(conn.DatabaseKind(), DatabaseKind::PostgreSQL);
    QCOMPARE(conn.CaseSensitive(), true);
    QCOMPARE(conn.GetCodepage(), QStringLiteral("UTF8"));

    // The expected version is the server's own text up to the first comma. For example,
    // "PostgreSQL 15.4 on x86_64-pc-linux-gnu, compiled by gcc, 64-bit" becomes "PostgreSQL 15.4
    // on x86_64-pc-linux-gnu".
    const QString raw = firstValue(conn, QStringLiteral("SELECT VERSION()"));
    const QString version = conn.GetServerVersion();
    QVERIFY2(version.startsWith(QLatin1String("PostgreSQL 15")), qPrintable(version));
    QVERIFY(!version.contains(u','));
    QCOMPARE(version, raw.left(raw.indexOf(u',')).trimmed());
    QCOMPARE(conn.GetServerInfo(),
             QStringLiteral("%1 (%2@%3:%4)").arg(version, live.user, live.host).arg(live.port));

    // PostgreSQL folds unquoted identifiers to lower case. The capital in "Sch" therefore makes
    // the check below fail if SetCurrentSchema passes the name on unquoted.
    const QString schema = TestSupport::uniqueName(QStringLiteral("Sch"));
    // Registered before the schema is created, so a failure in any later check still drops it.
    // CASCADE takes the table inside along.
    Cleanup cleanup{
        [&] { TestSupport::execQuietly(conn, "DROP SCHEMA \"" + schema + "\" CASCADE"); }};
    conn.ExecuteSQL("CREATE SCHEMA \"" + schema + "\"");
    conn.SetCurrentSchema(schema);
    // The server is asked instead of the connection object, so this proves that the session moved
    // and not just that a name was stored.
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT current_schema()")), schema);
    conn.SetCurrentSchema(QStringLiteral("public"));
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT current_schema()")), QStringLiteral("public"));

    // A literal ":name" and "?" reach the server as written, in statements and in queries.
    conn.ExecuteSQL("CREATE TABLE \"" + schema + "\".t (v text)");
    // The value mixes the placeholder forms ":name", "?", ":1" and "$1". If any layer took one of
    // them for a parameter, the statement would fail or store a different text.
    conn.ExecuteSQL("INSERT INTO \"" + schema + "\".t VALUES (':name ? :1 $1')");
    QCOMPARE(firstValue(conn, "SELECT v FROM \"" + schema + "\".t WHERE v LIKE ':name%'"),
             QStringLiteral(":name ? :1 $1"));
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT ':x' || '?' AS v")), QStringLiteral(":x?"));

    // Not connected any more: switching the schema sends nothing and raises nothing.
    conn.Disconnect();
    // The last schema set was "public", so this call asks for a real change. That it passes
    // quietly is due to the closed connection and not to an unchanged name.
    conn.SetCurrentSchema(schema);
    QVERIFY(!conn.Connected());
    // The cleanup drops the schema through this same connection when the function returns, so it
    // has to be open again by then.
    conn.Connect();
}

// A failing statement stops the script; the statements before it stay applied.
void TestMConnectionLive::postgresqlScript()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    TMConnection conn;
    TestSupport::configureLive(conn, QStringLiteral("postgresql"), live);
    conn.Connect();
    // The name is used without quotes in each statement, so PostgreSQL folds it the same way
    // everywhere and no spelling has to match by case.
    const QString table = TestSupport::uniqueName(QStringLiteral("t"));
    Cleanup cleanup{[&] {
        TestSupport::execQuietly(conn, "DROP TABLE IF EXISTS " + table);
        TestSupport::execQuietly(conn, "DROP FUNCTION IF EXISTS " + table + "_f()");
    }};
    // A try block is used instead of QVERIFY_THROWS_EXCEPTION because the caught error is examined
    // too. The second VALUES (1) collides with the primary key, and 23505 is the SQLSTATE for a
    // unique violation.
    try {
        conn.ExecuteScript("CREATE TABLE " + table +
                               " (id int PRIMARY KEY);\n"
                               "INSERT INTO " +
                               table +
                               " VALUES (1);\n"
                               "INSERT INTO " +
                               table +
                               " VALUES (1);\n"
                               "INSERT INTO " +
                               table + " VALUES (3);",
                           QStringLiteral(";"));
        QFAIL("the script did not raise");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.StatusCode, QStringLiteral("23505"));
    }
    // Row 1 shows that the work before the failure was kept, and the missing row 3 shows that
    // nothing after it ran.
    QCOMPARE(column(conn, "SELECT id FROM " + table + " ORDER BY id"), QStringList{"1"});

    // "!!" keeps a body with inner ";" in one statement.
    conn.ExecuteScript("CREATE FUNCTION " + table +
                           "_f() RETURNS int LANGUAGE plpgsql AS $$\nBEGIN\n  RETURN 41 + 1;\n"
                           "END;\n$$\n!!\nSELECT " +
                           table + "_f()\n!!",
                       QStringLiteral("!!"));
    // Calling the function outside the script proves that its body arrived whole, since 41 + 1
    // gives 42. The script itself ends with a SELECT, so it also covers a statement that returns
    // rows.
    QCOMPARE(firstValue(conn, "SELECT " + table + "_f()"), QStringLiteral("42"));
}

void TestMConnectionLive::mariadb()
{
    QUORNELL_REQUIRE_LIVE(live, Server::MySQL);
    TMConnection conn;
    TestSupport::configureLive(conn, QStringLiteral("mysql"), live);
    // Compression and multi-statement support are agreed on while a MySQL session is being opened,
    // so both are set before Connect.
    conn.SetCompress(true);
    conn.SetMultiStatements(true);
    conn.Connect();
    QCOMPARE(conn.DatabaseKind(), DatabaseKind::MySQL);
    // With 0 the server compares table names by case, with 1 or 2 it does not. The expectation is
    // read from the server because the setting differs between platforms.
    const QString lower = firstValue(conn, QStringLiteral("SELECT @@lower_case_table_names"));
    QCOMPARE(conn.CaseSensitive(), lower == u"0");

    // The raw text names MariaDB, yet the connection puts "MySQL " in front of it unchanged.
    // Unlike on PostgreSQL, nothing is cut off.
    const QString raw = firstValue(conn, QStringLiteral("SELECT VERSION()"));
    QVERIFY(raw.contains(QLatin1String("MariaDB")));
    QCOMPARE(conn.GetServerVersion(), "MySQL " + raw);
    QCOMPARE(conn.GetServerInfo(),
             QStringLiteral("MySQL %1 (%2@%3:%4)").arg(raw, live.user, live.host).arg(live.port));

    const QString db = TestSupport::uniqueName(QStringLiteral("db"));
    Cleanup cleanup{
        [&] { TestSupport::execQuietly(conn, "DROP DATABASE IF EXISTS `" + db + "`"); }};
    conn.ExecuteSQL("CREATE DATABASE `" + db + "`");
    conn.SetDatabase(db);
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT DATABASE()")), db);
    // In MySQL a schema is a database, so SetCurrentSchema must move the session just as
    // SetDatabase did above. From here on the session is back in the configured database, which is
    // why the statements below qualify the table with its database.
    conn.SetCurrentSchema(live.database);
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT DATABASE()")), live.database);

    // Script: the first failing statement stops it, the ones before stay applied.
    conn.ExecuteSQL("CREATE TABLE `" + db + "`.t (id int PRIMARY KEY, v varchar(40))");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, conn.ExecuteScript("INSERT INTO `" + db +
                                                                    "`.t VALUES (1, 'a');\n"
                                                                    "INSERT INTO `" +
                                                                    db +
                                                                    "`.t VALUES (1, 'b');\n"
                                                                    "INSERT INTO `" +
                                                                    db + "`.t VALUES (3, 'c');",
                                                                QStringLiteral(";")));
    // The second insert repeats key 1 and fails, so row 1 stays and row 3 is never inserted.
    QCOMPARE(column(conn, "SELECT id FROM `" + db + "`.t ORDER BY id"), QStringList{"1"});

    conn.ExecuteSQL("INSERT INTO `" + db + "`.t VALUES (5, ':name ?')");
    QCOMPARE(firstValue(conn, "SELECT v FROM `" + db + "`.t WHERE id = 5"),
             QStringLiteral(":name ?"));
}

// The session's database is changed behind the connection's back; a SetDatabase with the
// unchanged name must not send USE, so the session stays where it was put.
void TestMConnectionLive::mariadbUnchangedDatabaseSendsNothing()
{
    QUORNELL_REQUIRE_LIVE(live, Server::MySQL);
    TMConnection conn;
    TestSupport::configureLive(conn, QStringLiteral("mysql"), live);
    conn.Connect();
    const QString db = TestSupport::uniqueName(QStringLiteral("db"));
    Cleanup cleanup{
        [&] { TestSupport::execQuietly(conn, "DROP DATABASE IF EXISTS `" + db + "`"); }};
    conn.ExecuteSQL("CREATE DATABASE `" + db + "`");
    // This makes db the name the connection remembers. The USE below then moves the session by
    // plain SQL, which leaves that remembered name as it is.
    conn.SetDatabase(db);
    conn.ExecuteSQL("USE `" + live.database + "`");
    conn.SetDatabase(db);
    // Had the repeated SetDatabase sent USE, the server would answer with db here instead of
    // live.database.
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT DATABASE()")), live.database);
    // A refused USE keeps the name: switching to it later still sends USE.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, conn.SetDatabase(db + "_missing"));
    // The name must still be db and not the missing one. Otherwise a later SetDatabase with the
    // missing name would count as unchanged and send nothing.
    QCOMPARE(conn.Database(), db);
}

void TestMConnectionLive::mariadbCommitAndRollback()
{
    QUORNELL_REQUIRE_LIVE(live, Server::MySQL);
    TMConnection conn;
    TestSupport::configureLive(conn, QStringLiteral("mysql"), live);
    conn.Connect();
    const QString table = TestSupport::uniqueName(QStringLiteral("t"));
    // Automatic commit is switched back on before the drop, since the test may end at any point
    // after it was turned off. The second connection is declared later, so it is destroyed before
    // this cleanup runs.
    Cleanup cleanup{[&] {
        conn.SetAutoCommit(true);
        TestSupport::execQuietly(conn, "DROP TABLE IF EXISTS " + table);
    }};
    // InnoDB is named explicitly because a server default without transactions, such as MyISAM,
    // would keep row 1 despite the rollback. The table is created while automatic commit is still
    // on.
    conn.ExecuteSQL("CREATE TABLE " + table + " (id int) ENGINE=InnoDB");
    conn.SetAutoCommit(false);
    conn.ExecuteSQL("INSERT INTO " + table + " VALUES (1)");
    conn.Rollback();
    conn.ExecuteSQL("INSERT INTO " + table + " VALUES (2)");
    conn.Commit();
    // A second session sees committed rows alone, while the first would see its own row 2 even
    // without a commit. The expected "2" thus proves both halves: row 1 was undone and row 2 was
    // made permanent.
    TMConnection other;
    TestSupport::configureLive(other, QStringLiteral("mysql"), live);
    other.Connect();
    QCOMPARE(column(other, "SELECT id FROM " + table), QStringList{"2"});
}

void TestMConnectionLive::firebird()
{
    QUORNELL_REQUIRE_LIVE(live, Server::Firebird);
    TMConnection conn;
    TestSupport::configureLive(conn, QStringLiteral("firebird-1.5"), live);
    conn.SetConnectMethod(1);
    // The dialect set here comes back in the version text checked below, which is "Firebird
    // Dialect 3" and carries no server release.
    conn.SetDialect(QStringLiteral("3"));
    conn.Connect();
    QCOMPARE(conn.DatabaseKind(), DatabaseKind::Firebird);
    QCOMPARE(conn.HostName(), live.host);
    QCOMPARE(conn.CaseSensitive(), true);
    QCOMPARE(conn.GetServerVersion(), QStringLiteral("Firebird Dialect 3"));
    QCOMPARE(conn.GetServerInfo(), "Firebird Dialect 3 (" + live.database + ")");
    QVERIFY(!conn.HasSchemas());

    // Firebird folds unquoted identifiers to upper case, so an upper-case name matches what the
    // server stores.
    const QString table = TestSupport::uniqueName(QStringLiteral("T")).toUpper();
    Cleanup cleanup{[&] {
        TestSupport::execQuietly(conn, "DROP PROCEDURE " + table + "_P");
        TestSupport::execQuietly(conn, "DROP TABLE " + table);
    }};
    // The failure comes from NULL in a NOT NULL column this time. Firebird lets a new table be
    // used once its creation is committed, so the script also has to commit between CREATE TABLE
    // and the first insert.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             conn.ExecuteScript("CREATE TABLE " + table +
                                                    " (ID INTEGER NOT NULL PRIMARY KEY);\n"
                                                    "INSERT INTO " +
                                                    table +
                                                    " VALUES (1);\n"
                                                    "INSERT INTO " +
                                                    table +
                                                    " VALUES (NULL);\n"
                                                    "INSERT INTO " +
                                                    table + " VALUES (3);",
                                                QStringLiteral(";")));
    QCOMPARE(column(conn, "SELECT ID FROM " + table), QStringList{"1"});
    // SET TERM is a command for the script runner and not SQL for the server. It changes the
    // terminator from ";" to "^", so the semicolons inside the procedure body do not split it, and
    // the last line changes it back.
    conn.ExecuteScript("SET TERM ^ ;\nCREATE PROCEDURE " + table +
                           "_P RETURNS (N INTEGER) AS BEGIN N = 7; SUSPEND; END^\nSET TERM ; ^",
                       QStringLiteral(";"));
    // SUSPEND hands out a row, which is what allows the procedure to be read with SELECT. It
    // yields the single row N = 7.
    QCOMPARE(firstValue(conn, "SELECT N FROM " + table + "_P"), QStringLiteral("7"));
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT ':name' FROM RDB$DATABASE")),
             QStringLiteral(":name"));
}

// Two attached databases: the first in a file whose name holds a quote, the second encrypted.
void TestMConnectionLive::sqliteAttachedDatabases()
{
    // Declared first and therefore destroyed last, after the connections that hold files in it
    // have been closed.
    TestSupport::TempFolder folder;
    const QString mainFile = folder.newSQLiteFile();
    // Put unescaped into an ATTACH statement, this name would end the SQL literal right after the
    // "o". The key "k'ey" sets the same trap for the KEY part.
    const QString quoted = folder.file(QStringLiteral("o'brien's.db"));
    const QString secret = folder.file(QStringLiteral("secret.db"));
    {
        TMConnection maker;
        maker.SetProtocol(QStringLiteral("sqlite"));
        maker.SetDatabase(quoted);
        maker.Connect();
        maker.ExecuteSQL(QStringLiteral("CREATE TABLE t (v TEXT)"));
        maker.ExecuteSQL(QStringLiteral("INSERT INTO t VALUES ('plain')"));
        // The same object goes on to make the second file, so it is closed before the database
        // name, encryption and key change. Those settings take effect with the next Connect.
        maker.Disconnect();
        maker.SetDatabase(secret);
        maker.SetEncrypted(true);
        maker.SetPassword(QStringLiteral("k'ey"));
        maker.Connect();
        maker.ExecuteSQL(QStringLiteral("CREATE TABLE s (v TEXT)"));
        maker.ExecuteSQL(QStringLiteral("INSERT INTO s VALUES ('hidden')"));
    }
    // An ordinary SQLite file stores short text as readable bytes. Not finding "hidden" shows that
    // the encryption was really applied and that the key was not silently ignored.
    QFile raw(secret);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(!raw.readAll().contains("hidden"));

    TMConnection conn;
    conn.SetProtocol(QStringLiteral("sqlite"));
    conn.SetDatabase(mainFile);
    // The count is set before the entries at index 0 and 1 are filled in. Each entry has its own
    // alias, encryption flag and password, so a plain and an encrypted file can be attached side
    // by side.
    conn.SetAttachedDatabasesCount(2);
    conn.SetAttachedDatabase(0, quoted);
    conn.SetAttachedAlias(0, QStringLiteral("first"));
    conn.SetAttachedEncrypted(0, false);
    conn.SetAttachedDatabase(1, secret);
    conn.SetAttachedAlias(1, QStringLiteral("second"));
    conn.SetAttachedEncrypted(1, true);
    conn.SetAttachedPassword(1, QStringLiteral("k'ey"));
    conn.Connect();
    QCOMPARE(conn.CaseSensitive(), true);
    TMReadOnlyQuery list(&conn);
    list.OpenSQL(QStringLiteral("PRAGMA database_list"));
    QStringList names;
    QStringList files;
    list.FillStringListsByField({&names}, QStringLiteral("name"), false, false);
    // Goes back to the first row so that the second fill covers the same rows. Both lists then
    // line up by index: names[1] is "first" and files[1] is its path.
    list.First();
    list.FillStringListsByField({&files}, QStringLiteral("file"), false, false);
    QCOMPARE(names, (QStringList{"main", "first", "second"}));
    QCOMPARE(files.value(1), quoted);
    // A listed alias does not yet prove a usable database. Reading a row through each alias does,
    // and for the second one it needs the right key.
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT v FROM first.t")), QStringLiteral("plain"));
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT v FROM second.s")), QStringLiteral("hidden"));
    QCOMPARE(conn.GetServerVersion(), QStringLiteral("SQLite"));
    QCOMPARE(conn.GetServerInfo(), "SQLite (" + mainFile + ")");
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT ':name ?'")), QStringLiteral(":name ?"));
}

// A wrong key for an attached database fails the connect and leaves it closed, so the next
// connect attaches again instead of finding a session without its attached databases.
void TestMConnectionLive::sqliteWrongKeyLeavesClosed()
{
    TestSupport::TempFolder folder;
    const QString secret = folder.file(QStringLiteral("secret.db"));
    {
        TMConnection maker;
        maker.SetProtocol(QStringLiteral("sqlite"));
        maker.SetDatabase(secret);
        maker.SetEncrypted(true);
        maker.SetPassword(QStringLiteral("right"));
        maker.Connect();
        maker.ExecuteSQL(QStringLiteral("CREATE TABLE s (v TEXT)"));
    }
    TMConnection conn;
    conn.SetProtocol(QStringLiteral("sqlite"));
    conn.SetDatabase(folder.newSQLiteFile());
    conn.SetAttachedDatabasesCount(1);
    conn.SetAttachedDatabase(0, secret);
    conn.SetAttachedAlias(0, QStringLiteral("second"));
    conn.SetAttachedEncrypted(0, true);
    conn.SetAttachedPassword(0, QStringLiteral("wrong"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, conn.Connect());
    // The main file opens without trouble and just the attaching fails. Without closing again on
    // that error, the connection would report itself as connected here.
    QVERIFY(!conn.Connected());
    conn.SetAttachedPassword(0, QStringLiteral("right"));
    // Only the password has changed, so success depends on Connect going through opening and
    // attaching once more on the same object.
    conn.Connect();
    // Reading the schema table of the attached file needs both the alias and the correct key. It
    // lists just "s", because the table has no index that would add an entry.
    QCOMPARE(column(conn, QStringLiteral("SELECT name FROM second.sqlite_master")),
             QStringList{"s"});
}

QTEST_GUILESS_MAIN(TestMConnectionLive)
#include "tst_mconnectionlive.moc"
