// The MySQL dialect on a live MariaDB server: every listing finds the test's own object with
// every field of its layout; maintenance runs; renamed objects are found under the new name
// only. The session's current database is never the test database, so a rename that forgot
// the database would show.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysql.h"
#include "platform/exception.h"
#include "support/testsupport.h"

#include <QtTest>

namespace
{

// Runs clean-up statements when a test ends, whatever happened.
struct Dropper {
    // Held by reference, so the connection must outlive this object.
    TMConnection &conn;
    // Run in list order by the destructor. The list may still grow after construction, as
    // renames() does for its accounts.
    QStringList statements;
    // Runs on any way out of the scope, including the early return of a failed QVERIFY.
    ~Dropper()
    {
        // as_const keeps the range loop from detaching the implicitly shared list.
        for (const QString &sql : std::as_const(statements)) {
            // The try sits inside the loop, so one failing statement does not keep the later ones
            // from running. An exception leaving a destructor would end the program.
            try {
                conn.ExecuteSQL(sql);
            } catch (const Exception &) {
            }
        }
    }
};

// The first column of every row: the names the tree would show.
QStringList names(TMReadOnlyQuery &query)
{
    // First() rewinds before reading, so this works on a query whose cursor has already moved. It
    // leaves the cursor at the end.
    QStringList result;
    for (query.First(); !query.Eof(); query.Next())
        result << query.Fields()[0]->AsString();
    return result;
}

// Reads the first column of the first row over a query of its own, leaving the caller's open query
// untouched. No row gives a null QString, which compares equal to an empty one, so a caller cannot
// tell a missing row from an empty value.
QString scalar(TMConnection &conn, const QString &sql)
{
    TMReadOnlyQuery query(&conn);
    query.OpenSQL(sql);
    return query.IsEmpty() ? QString() : query.Fields()[0]->AsString();
}

} // namespace

// The tests share one connection and one fixture database, both set up in initTestCase(). Objects
// a test adds to that database may stay there, because dropping it at the end removes them; what
// lives outside it, such as accounts and extra databases, needs its own clean-up.
class TestMySQLDialectLive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in declaration order, with initTestCase() first and
    // cleanupTestCase() last. A slot ending in _data is not a test: it supplies the rows for the
    // slot of the same name.
    void initTestCase();
    void cleanupTestCase();
    void listings_data();
    void listings();
    void emptyDatabasesListed();
    void maintenance_data();
    void maintenance();
    void keys();
    void renames_data();
    void renames();
    void routineRenameKeepsOtherKindAndGrants();
    void escapedTextStaysText_data();
    void escapedTextStaysText();

private:
    // Declared outside the slots so that Qt Test does not run it as a test.
    void list(TMySQL &query, const QString &listing);
    // Quotes a name together with the test database: t1 becomes `db`.`t1`, where db is the value
    // of m_db. The current database is a different one, so fixture SQL needs this prefix.
    // Backticks inside the name are not doubled, so it must not contain one.
    QString q(const QString &name) const
    {
        return u'`' + m_db + QStringLiteral("`.`") + name + u'`';
    }

    // Stays null until initTestCase() gets past its live-server check; cleanupTestCase() relies on
    // that.
    std::unique_ptr<TMConnection> m_conn;
    QString m_db;
    QString m_user; // user@host of the test's account
    // Statements for cleanupTestCase(), filled before the objects they drop are created.
    QStringList m_cleanup;
};

void TestMySQLDialectLive::initTestCase()
{
    // Comes before the connection is made, so leaving here keeps m_conn null and m_cleanup empty.
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::MySQL);
    m_conn = std::make_unique<TMConnection>();
    m_conn->SetProtocol(QStringLiteral("mysql"));
    m_conn->SetHostName(live.host);
    m_conn->SetPort(live.port);
    m_conn->SetUser(live.user);
    m_conn->SetPassword(live.password);
    m_conn->SetDatabase(live.database);
    QVERIFY_THROWS_NO_EXCEPTION(m_conn->Connect());
    // A failure in initTestCase() keeps the test slots from running, so another server kind stops
    // the run here.
    QVERIFY(m_conn->ServerVersionText().contains(QLatin1String("MariaDB")));

    m_db = TestSupport::uniqueName(QStringLiteral("qmydialect"));
    const QString userName = TestSupport::uniqueName(QStringLiteral("qmyuser"));
    // The plain user@host form that ListUsers is expected to show and RenameUser takes; SQL
    // statements need the quoted form instead.
    m_user = userName + QStringLiteral("@localhost");
    // Registered before the fixture runs, so a fixture that fails halfway is still removed; IF
    // EXISTS covers what was never created. The account needs its own statement because it does
    // not belong to the database.
    m_cleanup << QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_db)
              << QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(userName);
    // Order matters: the database comes first, then t1, which the view and the trigger need. The
    // row is inserted before tr1 exists, so its name stays 'one' and is not upper-cased. The event
    // is created disabled, and its WHERE 1 = 0 would match no row anyway.
    const QStringList fixture{
        QStringLiteral("CREATE DATABASE `%1`").arg(m_db),
        QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, name VARCHAR(20)) COMMENT "
                       "'the table'")
            .arg(q("t1")),
        QStringLiteral("INSERT INTO %1 VALUES (1, 'one')").arg(q("t1")),
        QStringLiteral("CREATE VIEW %1 AS SELECT id FROM %2").arg(q("v1"), q("t1")),
        QStringLiteral("CREATE PROCEDURE %1(IN a INT) BEGIN SELECT a; END").arg(q("p1")),
        QStringLiteral("CREATE FUNCTION %1(a INT) RETURNS INT DETERMINISTIC RETURN a + 1")
            .arg(q("f1")),
        QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SET NEW.name = "
                       "UPPER(NEW.name)")
            .arg(q("tr1"), q("t1")),
        QStringLiteral("CREATE EVENT %1 ON SCHEDULE EVERY 1 DAY DISABLE DO DELETE FROM %2 "
                       "WHERE 1 = 0")
            .arg(q("e1"), q("t1")),
        QStringLiteral("CREATE USER '%1'@'localhost'").arg(userName),
    };
    for (const QString &sql : fixture)
        QVERIFY_THROWS_NO_EXCEPTION(m_conn->ExecuteSQL(sql));
}

void TestMySQLDialectLive::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase() skipped or failed, so the connection may not
    // exist.
    if (!m_conn)
        return;
    // The destructor does the work at the closing brace, while m_conn is still alive.
    Dropper dropper{*m_conn, m_cleanup};
}

// Turns the listing name of a data row into the matching call, shared by listings() and renames().
// An unknown name records a failure but does not leave the calling test.
void TestMySQLDialectLive::list(TMySQL &query, const QString &listing)
{
    if (listing == u"ListDatabases")
        query.ListDatabases();
    else if (listing == u"ListTables")
        query.ListTables(m_db);
    else if (listing == u"ListViews")
        query.ListViews(m_db);
    else if (listing == u"ListProcedures")
        query.ListProcedures(m_db, {});
    else if (listing == u"ListFunctions")
        query.ListFunctions(m_db, {});
    else if (listing == u"ListTriggers")
        query.ListTriggers(m_db);
    else if (listing == u"ListEvents")
        query.ListEvents(m_db);
    else if (listing == u"ListUsers")
        query.ListUsers({});
    else
        QTest::qFail("unknown listing", __FILE__, __LINE__);
}

// An empty notName means there is nothing to check for absence. Tables and views are tested
// against each other, as are procedures and functions, because the server keeps each pair in one
// catalogue table, where a missing filter would mix them.
void TestMySQLDialectLive::listings_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("name");    // "@db" and "@user" stand for the test's own
    QTest::addColumn<QString>("notName"); // what the listing must leave out
    QTest::newRow("databases") << "ListDatabases"
                               << "@db" << QString();
    QTest::newRow("tables, views left out") << "ListTables"
                                            << "t1"
                                            << "v1";
    QTest::newRow("views") << "ListViews"
                           << "v1"
                           << "t1";
    QTest::newRow("procedures") << "ListProcedures"
                                << "p1"
                                << "f1";
    QTest::newRow("functions") << "ListFunctions"
                               << "f1"
                               << "p1";
    QTest::newRow("triggers") << "ListTriggers"
                              << "tr1" << QString();
    QTest::newRow("events") << "ListEvents"
                            << "e1" << QString();
    QTest::newRow("users as user@host") << "ListUsers"
                                        << "@user" << QString();
}

void TestMySQLDialectLive::listings()
{
    QFETCH(QString, listing);
    QFETCH(QString, name);
    QFETCH(QString, notName);
    // Replaces the placeholders with the names made for this run.
    if (name == u"@db")
        name = m_db;
    else if (name == u"@user")
        name = m_user;
    TMySQL query(m_conn.get());
    list(query, listing);
    QVERIFY(query.Active());
    QVERIFY(!query.ColumnDefs.isEmpty());
    // Each column the layout declares must exist in the result under the same field name; the
    // failure message names the one that is missing.
    for (const TMColumnDef &def : std::as_const(query.ColumnDefs))
        QVERIFY2(query.FindField(def.FieldName), qPrintable(def.FieldName));
    // names() reads column 0, so this also requires the object's name to be the first column.
    const QStringList listed = names(query);
    // Tests for membership, not equality, since the server has databases and accounts of its own.
    QVERIFY2(listed.contains(name), qPrintable(listed.join(u',')));
    if (!notName.isEmpty())
        QVERIFY(!listed.contains(notName));
}

// Databases without tables are listed too, with an empty size; one with tables has a size.
void TestMySQLDialectLive::emptyDatabasesListed()
{
    // Both calls pass the same prefix, so the test relies on uniqueName() giving a different name
    // each time.
    const QString a = TestSupport::uniqueName(QStringLiteral("qmyempty"));
    const QString b = TestSupport::uniqueName(QStringLiteral("qmyempty"));
    // Set up before the first CREATE, so a failure between the two still drops the first database.
    Dropper dropper{*m_conn,
                    {QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(a),
                     QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(b)}};
    m_conn->ExecuteSQL(QStringLiteral("CREATE DATABASE `%1`").arg(a));
    m_conn->ExecuteSQL(QStringLiteral("CREATE DATABASE `%1`").arg(b));
    TMySQL query(m_conn.get());
    query.ListDatabases();
    for (const QString &db : {a, b}) {
        // Locate() moves the cursor to the matching row, and the DBSIZE check after it reads that
        // row, so the order must stay.
        QVERIFY(query.Locate(QStringLiteral("SCHEMA_NAME"), db));
        QVERIFY(query.FieldByName(QStringLiteral("DBSIZE"))->IsNull());
    }
    // The fixture database holds t1, so its size must not be null.
    QVERIFY(query.Locate(QStringLiteral("SCHEMA_NAME"), m_db));
    QVERIFY(!query.FieldByName(QStringLiteral("DBSIZE"))->IsNull());
}

void TestMySQLDialectLive::maintenance_data()
{
    // Rows for Analyze and Optimize leave the option empty, and maintenance() does not pass it on
    // for them.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("option");
    QTest::newRow("analyze") << "Analyze" << QString();
    QTest::newRow("check") << "Check" << QString();
    // addRow() formats the row name, giving for example "check FOR UPGRADE".
    for (const char *option : {"FOR UPGRADE", "QUICK", "FAST", "MEDIUM", "EXTENDED", "CHANGED"})
        QTest::addRow("check %s", option) << "Check" << QString::fromLatin1(option);
    QTest::newRow("repair") << "Repair" << QString();
    QTest::newRow("repair quick") << "Repair"
                                  << "QUICK";
    QTest::newRow("repair extended") << "Repair"
                                     << "EXTENDED";
    QTest::newRow("optimize") << "Optimize" << QString();
}

// The server's report on each table stays open.
void TestMySQLDialectLive::maintenance()
{
    QFETCH(QString, operation);
    QFETCH(QString, option);
    TMySQL query(m_conn.get());
    const TStrArray tables{QStringLiteral("t1")};
    if (operation == u"Analyze")
        query.AnalyzeTable(m_db, tables);
    else if (operation == u"Check")
        query.CheckTable(m_db, tables, option);
    else if (operation == u"Repair")
        query.RepairTable(m_db, tables, option);
    else
        query.OptimizeTable(m_db, tables);
    QVERIFY(query.Active());
    QVERIFY(!query.IsEmpty());
    // The server reports the table as database.table, so this also shows that the call reached the
    // test database and not the session's current one.
    QCOMPARE(query.FieldByName(QStringLiteral("Table"))->AsString(), m_db + QStringLiteral(".t1"));
    // Only the column's presence is checked: its text depends on the storage engine, and t1 uses
    // the server's default.
    QVERIFY(query.FindField(QStringLiteral("Msg_text")));
}

// On a MyISAM table the non-unique indexes are switched off and on again.
void TestMySQLDialectLive::keys()
{
    // The engine is named because the default may not support switching keys off, and kb is
    // non-unique because unique indexes stay on.
    m_conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (a INT, b INT, KEY kb (b)) ENGINE=MyISAM").arg(q("tkeys")));
    Dropper dropper{*m_conn, {QStringLiteral("DROP TABLE IF EXISTS %1").arg(q("tkeys"))}};
    // The server shows a switched-off index as "disabled" in this column. kb covers one column, so
    // it has one row here.
    const QString comment =
        QStringLiteral("SELECT COMMENT FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA='%1' "
                       "AND TABLE_NAME='tkeys' AND INDEX_NAME='kb'")
            .arg(m_db);
    TMySQL query(m_conn.get());
    query.DisableAllKeys(m_db, {QStringLiteral("tkeys")});
    QCOMPARE(scalar(*m_conn, comment), QStringLiteral("disabled"));
    query.EnableAllKeys(m_db, {QStringLiteral("tkeys")});
    // An enabled index has an empty comment. The check above has already found the row, so an
    // empty result here does not mean a missing index.
    QCOMPARE(scalar(*m_conn, comment), QString());
}

void TestMySQLDialectLive::renames_data()
{
    // In the create column %1 is the quoted old name and "; " separates statements, so that
    // sequence must not occur inside one. The value 7 lets renames() recognise the object's
    // content afterwards; for the table it shows that the row moved too.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("create");
    QTest::newRow("table") << "Table"
                           << "ListTables"
                           << "CREATE TABLE %1 (a INT); INSERT INTO %1 VALUES (7)";
    QTest::newRow("view") << "View"
                          << "ListViews"
                          << "CREATE VIEW %1 AS SELECT 7 AS a";
    QTest::newRow("procedure") << "Procedure"
                               << "ListProcedures"
                               << "CREATE PROCEDURE %1() SELECT 7 AS a";
    QTest::newRow("function") << "Function"
                              << "ListFunctions"
                              << "CREATE FUNCTION %1() RETURNS INT DETERMINISTIC RETURN 7";
    QTest::newRow("event") << "Event"
                           << "ListEvents"
                           << "CREATE EVENT %1 ON SCHEDULE EVERY 1 DAY DISABLE DO SELECT 7";
    QTest::newRow("user") << "User"
                          << "ListUsers"
                          << "CREATE USER %1";
}

void TestMySQLDialectLive::renames()
{
    QFETCH(QString, kind);
    QFETCH(QString, listing);
    QFETCH(QString, create);
    const bool isUser = kind == u"User";
    const QString oldName = TestSupport::uniqueName(QStringLiteral("qold"));
    const QString newName = TestSupport::uniqueName(QStringLiteral("qnew"));
    // Gives 'name'@'localhost' for an account and `db`.`name` for the other kinds, which live in
    // the test database.
    const auto sqlName = [&](const QString &name) {
        return isUser ? u'\'' + name + QStringLiteral("'@'localhost'") : q(name);
    };
    // The form in which a listing shows the object: user@localhost for an account, the bare name
    // otherwise.
    const auto shown = [&](const QString &name) {
        return isUser ? name + QStringLiteral("@localhost") : name;
    };
    // Starts empty because the other kinds go away with the test database. For an account both
    // names are registered, since the rename may fail before or after it takes effect.
    Dropper dropper{*m_conn, {}};
    if (isUser)
        dropper.statements << QStringLiteral("DROP USER IF EXISTS %1").arg(sqlName(oldName))
                           << QStringLiteral("DROP USER IF EXISTS %1").arg(sqlName(newName));
    // The table row splits into a CREATE and an INSERT, and arg() puts the old name into each; the
    // other rows give a single statement.
    for (const QString &sql : create.split(QStringLiteral("; ")))
        m_conn->ExecuteSQL(sql.arg(sqlName(oldName)));

    TMySQL query(m_conn.get());
    if (kind == u"Table")
        QVERIFY_THROWS_NO_EXCEPTION(query.RenameTable(m_db, oldName, newName));
    else if (kind == u"View")
        QVERIFY_THROWS_NO_EXCEPTION(query.RenameView(m_db, oldName, newName));
    else if (kind == u"Procedure")
        QVERIFY_THROWS_NO_EXCEPTION(query.RenameProcedure(m_db, oldName, newName));
    else if (kind == u"Function")
        QVERIFY_THROWS_NO_EXCEPTION(query.RenameFunction(m_db, oldName, newName));
    else if (kind == u"Event")
        QVERIFY_THROWS_NO_EXCEPTION(query.RenameEvent(m_db, oldName, newName));
    else
        QVERIFY_THROWS_NO_EXCEPTION(query.RenameUser(shown(oldName), shown(newName)));

    list(query, listing);
    const QStringList listed = names(query);
    QVERIFY2(listed.contains(shown(newName)), qPrintable(listed.join(u',')));
    // Catches a rename that creates the new object but leaves the old one behind.
    QVERIFY(!listed.contains(shown(oldName)));

    // The object still works under its new name, in its own database.
    if (kind == u"Table" || kind == u"View")
        QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT a FROM %1").arg(q(newName))),
                 QStringLiteral("7"));
    else if (kind == u"Procedure")
        QCOMPARE(scalar(*m_conn, QStringLiteral("CALL %1()").arg(q(newName))), QStringLiteral("7"));
    else if (kind == u"Function")
        QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT %1()").arg(q(newName))),
                 QStringLiteral("7"));
}

// A function sharing the procedure's name is left alone, and the procedure's grants follow it.
void TestMySQLDialectLive::routineRenameKeepsOtherKindAndGrants()
{
    // No Dropper is needed: both routines vanish with the test database, and the account is
    // dropped in cleanupTestCase().
    const QString oldName = TestSupport::uniqueName(QStringLiteral("qold"));
    const QString newName = TestSupport::uniqueName(QStringLiteral("qnew"));
    QString user, host;
    SplitUserHost(m_user, user, host);
    // The server lets a procedure and a function share a name. The grant comes last because the
    // procedure must exist by then.
    for (const QString &sql :
         {QStringLiteral("CREATE PROCEDURE %1() SELECT 1").arg(q(oldName)),
          QStringLiteral("CREATE FUNCTION %1() RETURNS INT DETERMINISTIC RETURN 2").arg(q(oldName)),
          QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO %2")
              .arg(q(oldName), QuoteUserHost(m_user))})
        QVERIFY_THROWS_NO_EXCEPTION(m_conn->ExecuteSQL(sql));

    TMySQL query(m_conn.get());
    QVERIFY_THROWS_NO_EXCEPTION(query.RenameProcedure(m_db, oldName, newName));

    query.ListFunctions(m_db, {});
    QVERIFY(names(query).contains(oldName));
    // Calling the function shows that it kept its body, not just its name.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT %1()").arg(q(oldName))), QStringLiteral("2"));
    // This arg() call fills %1 and %2 and leaves %3, which the later arg(newName) and arg(oldName)
    // fill, so one text serves both checks.
    const QString grants =
        QStringLiteral("SELECT Proc_priv FROM mysql.procs_priv WHERE Db='%1' AND User='%2' AND "
                       "Routine_name='%3' AND Routine_type='PROCEDURE'")
            .arg(m_db, user);
    QCOMPARE(scalar(*m_conn, grants.arg(newName)), QStringLiteral("Execute"));
    // No row may remain for the old name; scalar() then returns a null string.
    QCOMPARE(scalar(*m_conn, grants.arg(oldName)), QString());
}

// An escaped value reads back as itself, also when the session takes backslashes literally;
// there a quote behind a backslash would end the string and run the rest as SQL.
void TestMySQLDialectLive::escapedTextStaysText_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("value");
    // The empty mode clears the session's SQL modes, so a backslash escapes the next character; in
    // the other mode it is an ordinary character.
    for (const char *mode : {"", "NO_BACKSLASH_ESCAPES"}) {
        QTest::addRow("%s apostrophe", mode) << mode << "it's";
        // Unescaped, this would give SELECT 'x' UNION SELECT 'y', which is valid SQL, and the
        // first cell would read x instead of the whole value.
        QTest::addRow("%s injection", mode) << mode << "x' UNION SELECT 'y";
        // Unescaped, the four quotes in a row would read back as a single one.
        QTest::addRow("%s doubled", mode) << mode << "''";
    }
    QTest::newRow("backslash quote") << ""
                                     << "a\\'b\\";
}

void TestMySQLDialectLive::escapedTextStaysText()
{
    QFETCH(QString, mode);
    QFETCH(QString, value);
    // Read before the change so the shared session gets its own mode back, whatever it was.
    const QString before = scalar(*m_conn, QStringLiteral("SELECT @@SESSION.sql_mode"));
    // Dropper serves here to restore a setting. Without it the later statements on this
    // connection, clean-up included, would run in the test's mode.
    Dropper restore{*m_conn, {QStringLiteral("SET SESSION sql_mode = '%1'").arg(before)}};
    m_conn->ExecuteSQL(QStringLiteral("SET SESSION sql_mode = '%1'").arg(mode));
    TMReadOnlyQuery query(m_conn.get());
    query.OpenSQL(QStringLiteral("SELECT '%1'").arg(EscapeSQLString(value, DatabaseKind::MySQL)));
    QVERIFY(!query.IsEmpty());
    QCOMPARE(query.Fields()[0]->AsString(), value);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestMySQLDialectLive)
#include "tst_mysqldialectlive.moc"
