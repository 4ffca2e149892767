// The generic drops, EmptyTable and TruncateTable run on the servers against objects the test
// made; each case checks its object is there before and gone after.

#include "basequeryoperations.h"
#include "core/basequery.h"
#include "core/mconnection.h"
#include "support/liveconnection.h"

#include <QtTest>
#include <map>
#include <memory>

namespace
{

// Runs a counting query through its own read-only query and returns the first column. It reads the
// field without checking for a row, so callers pass SELECT COUNT(*) statements, which give one row
// even when nothing matches.
int countOf(TMConnection &conn, const QString &sql)
{
    TMReadOnlyQuery q(&conn);
    q.OpenSQL(sql);
    return q.Fields()[0]->AsInteger();
}

} // namespace

// One session per server is opened in initTestCase and shared by the rows of drops, which create
// an object, count it, run one operation and count again. Objects a row leaves behind stay until
// cleanupTestCase, so a new row needs names that earlier rows on that server have not left in
// place, such as tt or e.
class TestBaseQueryLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void drops_data();
    void drops();
    void truncateWithoutTruncateKeepsRows();

private:
    // The returned pointer refers to a member of this class, so the caller must not delete it.
    TMConnection *connectionFor(const QString &name);
    QString expand(const QString &text) const;
    void runIgnoringErrors(TMConnection &conn, const QStringList &statements);

    // Each server's own container: a PostgreSQL schema, a MariaDB database, a Firebird
    // database file, an SQLite file; {u} makes names outside them unique to this run.
    QString m_unique;
    TMConnection m_pg, m_my, m_fb, m_lite;
    QString m_pgDatabase;
    QString m_fbDatabase;
    TestSupport::TempFolder m_folder;
    // Statements for cleanupTestCase, keyed by the same text as the server column of drops_data. A
    // key spelled differently would collect statements that are not run.
    std::map<QString, QStringList> m_cleanup;
};

void TestBaseQueryLive::initTestCase()
{
    // Must come first: the container names below and the placeholders in expand are built from
    // this value.
    m_unique = TestSupport::uniqueName(QStringLiteral("qbq"));

    const TestSupport::LiveSetting pg = TestSupport::liveSetting(TestSupport::Server::PostgreSQL);
    // A server without valid settings is left unconnected and gets no container. The other servers
    // are still set up.
    if (pg.valid()) {
        TestSupport::configureLive(m_pg, QStringLiteral("postgresql"), pg);
        m_pg.Connect();
        m_pgDatabase = pg.database;
        m_pg.ExecuteSQL(QStringLiteral("CREATE SCHEMA ") + m_unique);
        // CASCADE lets the schema go together with whatever the rows left inside it, such as the
        // table and function behind the trigger row.
        m_cleanup["pg"] << QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(m_unique);
    }
    const TestSupport::LiveSetting my = TestSupport::liveSetting(TestSupport::Server::MySQL);
    if (my.valid()) {
        TestSupport::configureLive(m_my, QStringLiteral("mysql"), my);
        m_my.Connect();
        m_my.ExecuteSQL(QStringLiteral("CREATE DATABASE ") + m_unique);
        m_cleanup["mysql"] << QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_unique);
    }
    const TestSupport::LiveSetting fb = TestSupport::liveSetting(TestSupport::Server::Firebird);
    if (fb.valid()) {
        m_fbDatabase = TestSupport::connectNewFirebirdDatabase(m_fb, fb, m_unique);
        // Managing users takes the admin role, granted in the database the session uses.
        m_fb.ExecuteSQL(QStringLiteral("GRANT RDB$ADMIN TO ") + fb.user);
        // The role is part of the connection settings, so the session is closed, given the role
        // and opened again. The grant has to come first, while the session still runs without the
        // role.
        m_fb.Disconnect();
        m_fb.SetRoleName(QStringLiteral("RDB$ADMIN"));
        m_fb.Connect();
    }
    m_lite.SetProtocol(QStringLiteral("sqlite"));
    m_lite.SetDatabase(m_folder.newSQLiteFile());
    m_lite.Connect();
}

// Each statement has its own try block, so one failure does not stop those after it. Failures are
// expected here: an object that its test already dropped makes a plain DROP raise an error.
void TestBaseQueryLive::runIgnoringErrors(TMConnection &conn, const QStringList &statements)
{
    for (const QString &sql : statements) {
        try {
            conn.ExecuteSQL(sql);
        } catch (const Exception &) {
        }
    }
}

void TestBaseQueryLive::cleanupTestCase()
{
    // The container is the first entry of this list, followed by the objects that rows created
    // outside it.
    if (m_pg.Connected())
        runIgnoringErrors(m_pg, m_cleanup["pg"]);
    if (m_my.Connected())
        runIgnoringErrors(m_my, m_cleanup["mysql"]);
    if (m_fb.Connected()) {
        // The recorded statements need the open session, so they run before DROP DATABASE, which
        // removes the database that session is attached to.
        runIgnoringErrors(m_fb, m_cleanup["firebird"]);
        runIgnoringErrors(m_fb, {QStringLiteral("DROP DATABASE")});
        m_fb.Disconnect();
    }
}

TMConnection *TestBaseQueryLive::connectionFor(const QString &name)
{
    if (name == QLatin1String("pg"))
        return &m_pg;
    if (name == QLatin1String("mysql"))
        return &m_my;
    if (name == QLatin1String("firebird"))
        return &m_fb;
    // Every other name ends up here, so a misspelt server in a row would run on SQLite instead of
    // failing at this point.
    return &m_lite;
}

// {c} the container of the server, {db} the PostgreSQL database, {u} a name unique to the run.
QString TestBaseQueryLive::expand(const QString &text) const
{
    // The replacements are case-sensitive, which keeps {u} and {U} apart. If m_unique were qbq7,
    // "{u}_User" would become "qbq7_User" and "{U}_USR" would become "QBQ7_USR". Text without
    // placeholders, including the empty schema part, comes back unchanged.
    QString t = text;
    t.replace(QLatin1String("{c}"), m_unique);
    t.replace(QLatin1String("{db}"), m_pgDatabase);
    t.replace(QLatin1String("{u}"), m_unique);
    t.replace(QLatin1String("{U}"), m_unique.toUpper());
    return t;
}

void TestBaseQueryLive::drops_data()
{
    // The order of these columns must match the order in which row streams its values, and drops
    // fetches them by these names and types.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("count");   // counts the object (or the table's rows)
    QTest::addColumn<QString>("cleanup"); // for objects outside the run's container

    // The char pointers are copied into QString before the call returns, so callers may pass
    // constData() of a temporary QByteArray. An empty cleanup means the object goes away with its
    // container.
    auto row = [](const char *name, const char *server, const QStringList &setup, const char *op,
                  const QStringList &names, const char *count, const char *cleanup = "") {
        QTest::newRow(name) << QString::fromLatin1(server) << setup << QString::fromLatin1(op)
                            << names << QString::fromUtf8(count) << QString::fromUtf8(cleanup);
    };

    // PostgreSQL: the tree passes (database, schema, name).
    const char *pgRel = "SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                        "c.relnamespace WHERE n.nspname = '{c}' AND c.relname = ";
    // The setup quotes the name but the names column holds it bare. PostgreSQL would fold an
    // unquoted name to lower case and stop at the space, so the row passes only if the operation
    // quotes it.
    row("pg table", "pg", {R"(CREATE TABLE {c}."Order Items" (id integer))"}, "DropTable",
        {"{db}", "{c}", "Order Items"}, (QByteArray(pgRel) + "'Order Items'").constData());
    row("pg view", "pg", {"CREATE VIEW {c}.v AS SELECT 1 AS one"}, "DropView", {"{db}", "{c}", "v"},
        (QByteArray(pgRel) + "'v'").constData());
    // The last part carries the argument types, because PostgreSQL tells overloaded functions
    // apart by them. The catalog column proname holds just My F, so the counting query leaves the
    // types out.
    row("pg function", "pg",
        {R"(CREATE FUNCTION {c}."My F"(integer, text) RETURNS integer LANGUAGE sql AS 'SELECT 1')"},
        "DropFunction", {"{db}", "{c}", "My F(integer, text)"},
        "SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
        "n.nspname = '{c}' AND p.proname = 'My F'");
    row("pg procedure", "pg", {"CREATE PROCEDURE {c}.p(integer) LANGUAGE sql AS 'SELECT 1'"},
        "DropProcedure", {"{db}", "{c}", "p(integer)"},
        "SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
        "n.nspname = '{c}' AND p.proname = 'p'");
    // PostgreSQL's DROP TRIGGER needs the table, yet the parts give only database, schema and
    // trigger. The catalog has no schema on the trigger itself either, so the count reaches it
    // through the table.
    row("pg trigger", "pg",
        {"CREATE TABLE {c}.tt (id integer)",
         "CREATE FUNCTION {c}.tf() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END'",
         "CREATE TRIGGER trg BEFORE INSERT ON {c}.tt FOR EACH ROW EXECUTE FUNCTION {c}.tf()"},
        "DropTrigger", {"{db}", "{c}", "trg"},
        "SELECT COUNT(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN "
        "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = '{c}' AND t.tgname = 'trg'");
    row("pg sequence", "pg", {"CREATE SEQUENCE {c}.seq"}, "DropSequence", {"{db}", "{c}", "seq"},
        (QByteArray(pgRel) + "'seq'").constData());
    // PostgreSQL also adds an array type for pair under another name. The exact comparison leaves
    // that one out.
    row("pg type", "pg", {"CREATE TYPE {c}.pair AS (a integer, b text)"}, "DropType",
        {"{db}", "{c}", "pair"},
        "SELECT COUNT(*) FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE "
        "n.nspname = '{c}' AND t.typname = 'pair'");
    // Domains are listed in pg_type beside the other types, so the count has the same form as for
    // a type.
    row("pg domain", "pg", {"CREATE DOMAIN {c}.d_pos AS integer CHECK (VALUE > 0)"}, "DropDomain",
        {"{db}", "{c}", "d_pos"},
        "SELECT COUNT(*) FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE "
        "n.nspname = '{c}' AND t.typname = 'd_pos'");
    row("pg aggregate", "pg",
        {"CREATE AGGREGATE {c}.total(integer) (SFUNC = int4pl, STYPE = integer)"}, "DropAggregate",
        {"{db}", "{c}", "total(integer)"},
        "SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
        "n.nspname = '{c}' AND p.proname = 'total'");
    // Roles belong to the whole server rather than to a schema, so the name carries {u}, the parts
    // hold a single entry and the row brings its own cleanup.
    row("pg user", "pg", {R"(CREATE USER "{u}_User")"}, "DropUser", {"{u}_User"},
        "SELECT COUNT(*) FROM pg_roles WHERE rolname = '{u}_User'",
        R"(DROP ROLE IF EXISTS "{u}_User")");
    // The name is unquoted here, so PostgreSQL folds it to lower case, while the count compares
    // the literal text. The two agree only as long as m_unique has no upper-case letters.
    row("pg role", "pg", {"CREATE ROLE {u}_role"}, "DropRole", {"{u}_role"},
        "SELECT COUNT(*) FROM pg_roles WHERE rolname = '{u}_role'", "DROP ROLE IF EXISTS {u}_role");
    row("pg schema", "pg", {"CREATE SCHEMA {u}_s"}, "DropSchema", {"{u}_s"},
        "SELECT COUNT(*) FROM pg_namespace WHERE nspname = '{u}_s'",
        "DROP SCHEMA IF EXISTS {u}_s CASCADE");
    // The count covers rows: 2 before and 0 after. It also shows that the table survives, since
    // selecting from a dropped table would raise an error and fail the row.
    row("pg empty table", "pg",
        {"CREATE TABLE {c}.e (id integer)", "INSERT INTO {c}.e VALUES (1), (2)"}, "EmptyTable",
        {"{db}", "{c}", "e"}, "SELECT COUNT(*) FROM {c}.e");
    row("pg truncate table", "pg",
        {"CREATE TABLE {c}.tr (id integer)", "INSERT INTO {c}.tr VALUES (1), (2)"}, "TruncateTable",
        {"{db}", "{c}", "tr"}, "SELECT COUNT(*) FROM {c}.tr");

    // MariaDB: (database, empty schema, name).
    const char *myTable = "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                          "'{c}' AND TABLE_NAME = ";
    // ROUTINES lists procedures and functions alike, so both rows share this query.
    const char *myRoutine = "SELECT COUNT(*) FROM information_schema.ROUTINES WHERE "
                            "ROUTINE_SCHEMA = '{c}' AND ROUTINE_NAME = ";
    row("mysql table", "mysql", {"CREATE TABLE {c}.`Order Items` (id int)"}, "DropTable",
        {"{c}", "", "Order Items"}, (QByteArray(myTable) + "'Order Items'").constData());
    row("mysql view", "mysql", {"CREATE VIEW {c}.v AS SELECT 1 AS one"}, "DropView",
        {"{c}", "", "v"}, (QByteArray(myTable) + "'v'").constData());
    row("mysql procedure", "mysql", {"CREATE PROCEDURE {c}.p() BEGIN END"}, "DropProcedure",
        {"{c}", "", "p"}, (QByteArray(myRoutine) + "'p'").constData());
    row("mysql function", "mysql", {"CREATE FUNCTION {c}.f() RETURNS INT DETERMINISTIC RETURN 1"},
        "DropFunction", {"{c}", "", "f"}, (QByteArray(myRoutine) + "'f'").constData());
    row("mysql trigger", "mysql",
        {"CREATE TABLE {c}.tt (id int)",
         "CREATE TRIGGER {c}.trg BEFORE INSERT ON {c}.tt FOR EACH ROW SET NEW.id = NEW.id"},
        "DropTrigger", {"{c}", "", "trg"},
        "SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '{c}' AND "
        "TRIGGER_NAME = 'trg'");
    // MariaDB lists sequences in information_schema.TABLES along with tables and views, so the
    // table query serves here too.
    row("mysql sequence", "mysql", {"CREATE SEQUENCE {c}.seq"}, "DropSequence", {"{c}", "", "seq"},
        (QByteArray(myTable) + "'seq'").constData());
    row("mysql event", "mysql", {"CREATE EVENT {c}.ev ON SCHEDULE EVERY 1 DAY DO SELECT 1"},
        "DropEvent", {"{c}", "", "ev"},
        "SELECT COUNT(*) FROM information_schema.EVENTS WHERE EVENT_SCHEMA = '{c}' AND "
        "EVENT_NAME = 'ev'");
    // User and host travel as one part, "{u}@%", while the server stores them in two columns, so
    // the count checks each. Accounts lie outside the run's database and need their own cleanup.
    row("mysql user", "mysql", {"CREATE USER '{u}'@'%'"}, "DropUser", {"{u}@%"},
        "SELECT COUNT(*) FROM mysql.user WHERE User = '{u}' AND Host = '%'",
        "DROP USER IF EXISTS '{u}'@'%'");
    row("mysql database", "mysql", {"CREATE DATABASE {u}_db"}, "DropDatabase", {"{u}_db"},
        "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '{u}_db'",
        "DROP DATABASE IF EXISTS {u}_db");
    row("mysql empty table", "mysql",
        {"CREATE TABLE {c}.e (id int)", "INSERT INTO {c}.e VALUES (1), (2)"}, "EmptyTable",
        {"{c}", "", "e"}, "SELECT COUNT(*) FROM {c}.e");
    row("mysql truncate table", "mysql",
        {"CREATE TABLE {c}.tr (id int)", "INSERT INTO {c}.tr VALUES (1), (2)"}, "TruncateTable",
        {"{c}", "", "tr"}, "SELECT COUNT(*) FROM {c}.tr");

    // Firebird: no database or schema part.
    row("firebird table", "firebird", {R"(CREATE TABLE "Order Items" (ID INTEGER))"}, "DropTable",
        {"", "", "Order Items"},
        "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'Order Items'");
    // The FROM clause is there because Firebird's SELECT requires one, and RDB$DATABASE holds a
    // single row. Views share RDB$RELATIONS with tables.
    row("firebird view", "firebird", {"CREATE VIEW V AS SELECT 1 AS ONE FROM RDB$DATABASE"},
        "DropView", {"", "", "V"},
        "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'V'");
    row("firebird procedure", "firebird",
        {"CREATE PROCEDURE P_ADD (A INTEGER) RETURNS (R INTEGER) AS BEGIN R = A + 1; SUSPEND; "
         "END"},
        "DropProcedure", {"", "", "P_ADD"},
        "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'P_ADD'");
    row("firebird trigger", "firebird",
        {"CREATE TABLE TT (ID INTEGER)",
         "CREATE TRIGGER TRG FOR TT BEFORE INSERT AS BEGIN NEW.ID = NEW.ID; END"},
        "DropTrigger", {"", "", "TRG"},
        "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TRG'");
    // Generator and sequence are two names for the same Firebird object, so DropSequence covers
    // it.
    row("firebird generator", "firebird", {"CREATE GENERATOR GEN_ID"}, "DropSequence",
        {"", "", "GEN_ID"},
        "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_ID'");
    // Firebird keeps domains in RDB$FIELDS, under their own name.
    row("firebird domain", "firebird", {"CREATE DOMAIN D_POS AS INTEGER CHECK (VALUE > 0)"},
        "DropDomain", {"", "", "D_POS"},
        "SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'D_POS'");
    row("firebird exception", "firebird", {"CREATE EXCEPTION E_FAIL 'failed'"}, "DropException",
        {"", "", "E_FAIL"},
        "SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'E_FAIL'");
    // A role is stored inside the database, so it needs neither a unique name nor a cleanup
    // statement: DROP DATABASE takes it along.
    row("firebird role", "firebird", {"CREATE ROLE R_READ"}, "DropRole", {"R_READ"},
        "SELECT COUNT(*) FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'R_READ'");
    // Users outlive the run's database, hence the unique name and the cleanup. {U} is used because
    // Firebird stores unquoted names in upper case and the count compares literal text. After a
    // successful test the cleanup finds no user, and runIgnoringErrors swallows that error.
    row("firebird user", "firebird", {"CREATE USER {U}_USR PASSWORD 'x1'"}, "DropUser", {"{U}_USR"},
        "SELECT COUNT(*) FROM SEC$USERS WHERE SEC$USER_NAME = '{U}_USR'", "DROP USER {U}_USR");
    // Two INSERT statements are used because Firebird's VALUES takes one row at a time.
    row("firebird empty table", "firebird",
        {"CREATE TABLE E (ID INTEGER)", "INSERT INTO E VALUES (1)", "INSERT INTO E VALUES (2)"},
        "EmptyTable", {"", "", "E"}, "SELECT COUNT(*) FROM E");

    // SQLite: (database, empty schema, name).
    const char *liteObject = "SELECT COUNT(*) FROM main.sqlite_master WHERE name = ";
    // sqlite_master lists tables, views and triggers by name, so one query serves the three kinds.
    row("sqlite table", "sqlite", {R"(CREATE TABLE "Order Items" (id integer))"}, "DropTable",
        {"main", "", "Order Items"}, (QByteArray(liteObject) + "'Order Items'").constData());
    row("sqlite view", "sqlite", {"CREATE VIEW v AS SELECT 1 AS one"}, "DropView",
        {"main", "", "v"}, (QByteArray(liteObject) + "'v'").constData());
    row("sqlite trigger", "sqlite",
        {"CREATE TABLE tt (id integer)",
         "CREATE TRIGGER trg AFTER INSERT ON tt BEGIN SELECT 1; END"},
        "DropTrigger", {"main", "", "trg"}, (QByteArray(liteObject) + "'trg'").constData());
    // There is no truncate row for SQLite; truncateWithoutTruncateKeepsRows covers that operation
    // instead.
    row("sqlite empty table", "sqlite",
        {"CREATE TABLE e (id integer)", "INSERT INTO e VALUES (1), (2)"}, "EmptyTable",
        {"main", "", "e"}, "SELECT COUNT(*) FROM e");
}

void TestBaseQueryLive::drops()
{
    QFETCH(QString, server);
    QFETCH(QStringList, setup);
    QFETCH(QString, operation);
    QFETCH(QStringList, names);
    QFETCH(QString, count);
    QFETCH(QString, cleanup);
    // SQLite has no branch because its file is opened on every run. For the others this check
    // precedes the Connected test below, as initTestCase leaves a server without settings
    // unconnected.
    if (server == QLatin1String("pg")) {
        QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::PostgreSQL);
    } else if (server == QLatin1String("mysql")) {
        QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::MySQL);
    } else if (server == QLatin1String("firebird")) {
        QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);
    }
    TMConnection &conn = *connectionFor(server);
    QVERIFY(conn.Connected());
    // Recorded before the setup runs, so the object is still removed if a later setup statement or
    // a check fails.
    if (!cleanup.isEmpty())
        m_cleanup[server] << expand(cleanup);
    const QString counting = expand(count);
    QStringList parts;
    for (const QString &name : names)
        parts << expand(name);
    try {
        for (const QString &sql : setup)
            conn.ExecuteSQL(expand(sql));
        // Without this check a counting query that matches nothing, for instance through a
        // misspelt name, would give 0 afterwards and let the row pass without proving anything.
        QVERIFY(countOf(conn, counting) > 0);
        const std::unique_ptr<TBaseQuery> q = CreateQuery(&conn);
        QVERIFY(q);
        // The operation column is the key into the shared table of operations, so its text must
        // match an entry there. The parts are passed already expanded.
        BaseQueryTest::operations().at(operation)(*q, parts);
        QCOMPARE(countOf(conn, counting), 0);
    } catch (const Exception &e) {
        // Turns an error from setup, counting or the operation into a failure of this row that
        // shows its message.
        QFAIL(qPrintable(e.message()));
    }
}

void TestBaseQueryLive::truncateWithoutTruncateKeepsRows()
{
    // SQLite has no TRUNCATE: the server's error reaches the caller and the rows stay.
    m_lite.ExecuteSQL(QStringLiteral("CREATE TABLE keep (id integer)"));
    // Three rows make the final count telling: a fallback that deleted the rows would leave 0, and
    // a dropped table would make the count itself raise an error.
    m_lite.ExecuteSQL(QStringLiteral("INSERT INTO keep VALUES (1), (2), (3)"));
    const std::unique_ptr<TBaseQuery> q = CreateQuery(&m_lite);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->TruncateTable({"main", "", "keep"}));
    QCOMPARE(countOf(m_lite, QStringLiteral("SELECT COUNT(*) FROM keep")), 3);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestBaseQueryLive)
#include "tst_basequerylive.moc"
