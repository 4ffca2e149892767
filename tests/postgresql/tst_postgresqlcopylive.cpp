// The PostgreSQL copies and renames on the live server. A table with 10,000 rows, a view, a
// function, a trigger, a sequence, a domain and two types are copied by the copy thread into
// another schema and into another database; pg_dump -s shows each copy equal to its source
// but for the schema name. A copy into the table's own schema leaves out what would take a
// used name; an object that cannot be read is a failed copy; a role copies under a new name.
// Renames run the server's own statements, with argument lists, the trigger's table and the
// access method read from the catalogue.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/copyobjectsthread.h"
#include "dbms/postgresql/postgresql.h"
#include "platform/exception.h"
#include "postgresql/pgschemadump.h"
#include "support/copyerrors.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace TestSupport;

namespace
{

// Quotes an identifier for PostgreSQL. Fixture, checks and cleanup go through it, so they all
// address the same generated names.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

// What one copy reported. Messages are split by the thread's error flag; status receives the name
// of each finished copy, so its size tells how many objects arrived.
struct Run {
    QStringList messages;
    QStringList errors;
    QStringList status;
};


// Runs the copy on this thread and gives what it reported.
Run RunCopy(TCopyObjectsThread &Thread)
{
    // Execute() is called directly instead of starting the thread, so callbacks and connections
    // stay on the test's own thread and the result is complete on return. The callbacks refer to
    // this local, so the same thread object must not be executed again afterwards.
    Run run;
    Thread.OnMessage = [&run](const QString &Text, bool IsError) {
        (IsError ? run.errors : run.messages) << Text;
    };
    Thread.OnStatus = [&run](const QString &Text) { run.status << Text; };
    Thread.Execute();
    return run;
}

} // namespace

// The tests share one fixture and run in the order of their declaration, which matters. The
// comparison of dumps comes first because later tests leave t'1_copy1 and keyless in the source
// schema, and those would appear in its dump. A new test that adds objects there belongs after it.
class TestPostgreSQLCopyLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void copiesEqualTheirSources_data();
    void copiesEqualTheirSources();
    void copyInOwnSchemaLeavesOutNamedParts();
    void keylessTableArrivesWhole();
    void unreadableObjectIsFailedCopy();
    void roleCopiesUnderNewName();
    void renames_data();
    void renames();
    void operatorIsNotRenamed();

private:
    std::unique_ptr<TMConnection> Connect(const QString &Database);
    // Copies the source schema's objects (in the order a user would) to Schema on Target.
    Run CopyAll(TMConnection *Target, const QString &Schema);
    // The schema as pg_dump -s writes it, without comments, settings and blank lines, and with
    // the schema's name replaced by "S".
    QString Dump(const QString &Database, const QString &Schema);
    // Gives the first row only, with its columns joined by |, as in False|True|3. A query without
    // rows gives an empty string, so a check should expect a definite value.
    QString Scalar(TMConnection &Conn, const QString &SQL) { return queryRows(Conn, SQL).value(0); }

    LiveSetting m_live;
    std::unique_ptr<TMConnection> m_conn;
    // Connected to the second database. It has to be closed before that database can be dropped.
    std::unique_ptr<TMConnection> m_other;
    // Generated names for the source, target and trigger function schemas, the second database and
    // the role. The source and function schemas also exist under the same names in the second
    // database.
    QString m_src, m_dst, m_fn, m_db, m_role;
};

std::unique_ptr<TMConnection> TestPostgreSQLCopyLive::Connect(const QString &Database)
{
    auto conn = std::make_unique<TMConnection>();
    // A copy of the settings, so only the database differs and m_live keeps pointing at the
    // original one.
    LiveSetting live = m_live;
    live.database = Database;
    configureLive(*conn, QStringLiteral("postgresql"), live);
    conn->Connect();
    return conn;
}

void TestPostgreSQLCopyLive::initTestCase()
{
    // The macro brings in the local live. It is stored in m_live before the first Connect(), which
    // takes its settings from there.
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    m_live = live;
    m_conn = Connect(live.database);
    m_src = uniqueName(QStringLiteral("pgcp_src"));
    m_dst = uniqueName(QStringLiteral("pgcp_dst"));
    m_fn = uniqueName(QStringLiteral("pgcp_fn"));
    m_db = uniqueName(QStringLiteral("pgcp_db"));
    m_role = uniqueName(QStringLiteral("pgcp_r"));
    const QString s = Q(m_src), f = Q(m_fn);
    // The order matters: schemas come before their objects, the role before the grant to it, the
    // trigger's function before the trigger. The rows go in before the trigger exists, because it
    // turns a NULL amount into 0. Every seventh row has no amount, 1428 of 10000, and those NULLs
    // show later whether a copy ran its rows through the trigger.
    const QStringList fixture{
        "CREATE SCHEMA " + s,
        "CREATE SCHEMA " + Q(m_dst),
        "CREATE SCHEMA " + f,
        "CREATE ROLE " + Q(m_role) + " NOLOGIN CREATEDB CONNECTION LIMIT 3",
        "CREATE TABLE " + s +
            ".\"t'1\" (id integer NOT NULL, \"na\"\"me\" varchar(40) NOT NULL DEFAULT 'x', "
            "amount numeric(12,3), created date, CONSTRAINT \"t1 pk\" PRIMARY KEY (id), "
            "CONSTRAINT t1_amount CHECK (amount >= 0), CONSTRAINT t1_name UNIQUE (\"na\"\"me\"))",
        "CREATE INDEX t1_amount_ix ON " + s + ".\"t'1\" (amount DESC)",
        "COMMENT ON TABLE " + s + ".\"t'1\" IS 'it''s the table'",
        "COMMENT ON COLUMN " + s + ".\"t'1\".amount IS 'money'",
        "GRANT SELECT, UPDATE ON " + s + ".\"t'1\" TO " + Q(m_role),
        "INSERT INTO " + s +
            ".\"t'1\" SELECT g, 'n' || g, CASE WHEN g % 7 = 0 THEN NULL ELSE g / 3.0 END, "
            "DATE '2020-01-01' + g % 400 FROM generate_series(1, 10000) g",
        "CREATE VIEW " + s +
            ".v1 AS SELECT g AS n, 'v' || g AS label FROM generate_series(1, 3) g WHERE g > 0",
        "COMMENT ON VIEW " + s + ".v1 IS 'three'",
        "CREATE FUNCTION " + s +
            ".f1(a integer, b text DEFAULT 'z') RETURNS text LANGUAGE plpgsql STABLE AS $$\n"
            "BEGIN\n  IF a > 0 THEN RETURN b || a; END IF;\n  RETURN NULL;\nEND;\n$$",
        "CREATE FUNCTION " + f +
            ".trg() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.amount := "
            "coalesce(NEW.amount, 0); RETURN NEW; END; $$",
        "CREATE TRIGGER tr1 BEFORE INSERT OR UPDATE OF amount ON " + s +
            ".\"t'1\" FOR EACH ROW WHEN (NEW.id > 0) EXECUTE FUNCTION " + f + ".trg()",
        "CREATE SEQUENCE " + s +
            ".sq1 AS integer INCREMENT BY 3 MINVALUE 2 MAXVALUE 500 START WITH 7 CACHE 4 CYCLE",
        "CREATE DOMAIN " + s +
            ".d1 AS numeric(10,2) DEFAULT 0 NOT NULL CONSTRAINT d1_positive CHECK (VALUE >= 0)",
        "COMMENT ON DOMAIN " + s + ".d1 IS 'amounts'",
        "CREATE TYPE " + s + ".ty1 AS (a integer, b text, c numeric(8,2))",
        "CREATE TYPE " + s + ".ty2 AS ENUM ('x', 'y''s', 'z')",
        "CREATE AGGREGATE " + s +
            ".ag1(integer) (SFUNC = int4pl, STYPE = integer, INITCOND = '0')",
        "COMMENT ON AGGREGATE " + s + ".ag1(integer) IS 'sums'",
        "CREATE OPERATOR " + s +
            ".=== (LEFTARG = integer, RIGHTARG = integer, FUNCTION = int4eq, COMMUTATOR = ===)",
        "CREATE DATABASE " + Q(m_db),
    };
    // One call per statement, since CREATE DATABASE cannot run inside a transaction block with the
    // others.
    for (const QString &sql : fixture)
        m_conn->ExecuteSQL(sql);
    m_other = Connect(m_db);
    // The copy in the other database keeps the source schema's name, so that schema must be there
    // before anything is copied.
    m_other->ExecuteSQL("CREATE SCHEMA " + s);
    m_other->ExecuteSQL("CREATE SCHEMA " + f);
    // The trigger's function lives in a schema of its own in both databases.
    TPostgreSQL dialect(m_conn.get());
    // The copied trigger still calls trg() in this schema, so the function has to be in the second
    // database before the trigger is. The dialect's own CopyFunction puts it there, so a failure
    // of that method already shows in the setup.
    dialect.CopyFunction(m_fn, QStringLiteral("trg()"), m_other.get(), m_fn,
                         QStringLiteral("trg()"), 0);
}

void TestPostgreSQLCopyLive::cleanupTestCase()
{
    // PostgreSQL refuses to drop a database that still has sessions, so this connection goes
    // before the DROP DATABASE below. It is null when the setup stopped early.
    if (m_other)
        m_other->Disconnect();
    m_other.reset();
    // Without the main connection nothing was created and there is nothing to drop with.
    if (!m_conn)
        return;
    // Database and schemas go before the roles, because a role that still holds grants on an
    // object cannot be dropped. The _copy1 role is left by the role copy; _renamed remains only
    // when the rename test stops halfway. IF EXISTS covers a setup that got only part of the way.
    for (const QString &sql :
         {"DROP DATABASE IF EXISTS " + Q(m_db), "DROP SCHEMA IF EXISTS " + Q(m_src) + " CASCADE",
          "DROP SCHEMA IF EXISTS " + Q(m_dst) + " CASCADE",
          "DROP SCHEMA IF EXISTS " + Q(m_fn) + " CASCADE", "DROP ROLE IF EXISTS " + Q(m_role),
          "DROP ROLE IF EXISTS " + Q(m_role + "_copy1"),
          "DROP ROLE IF EXISTS " + Q(m_role + "_renamed")})
        execQuietly(*m_conn, sql);
}

Run TestPostgreSQLCopyLive::CopyAll(TMConnection *Target, const QString &Schema)
{
    TCopyObjectsThread thread;
    // The table stands before the trigger, which needs it, and its rows are loaded by then.
    // Routines, aggregates and operators are named with their argument types, because the name
    // alone does not tell overloads apart.
    const std::pair<TItemType, const char *> objects[] = {{ItemType::Table, "t'1"},
                                                          {ItemType::View, "v1"},
                                                          {ItemType::Function, "f1(integer,text)"},
                                                          {ItemType::Trigger, "tr1"},
                                                          {ItemType::Sequence, "sq1"},
                                                          {ItemType::Domain, "d1"},
                                                          {ItemType::Type, "ty1"},
                                                          {ItemType::Type, "ty2"},
                                                          {ItemType::Aggregate, "ag1(integer)"},
                                                          {ItemType::Operator,
                                                           "===(integer,integer)"}};
    for (const auto &[kind, name] : objects)
        thread.Sources.push_back({m_conn.get(), kind, m_src, QString::fromUtf8(name)});
    thread.Target.Connection = Target;
    // No taken names are given with this target, so the copies keep their source names. The tests
    // that copy into the source schema fill that list and get a _copy1 name.
    thread.Target.Container = Schema;
    thread.Target.Valid = true;
    return RunCopy(thread);
}

QString TestPostgreSQLCopyLive::Dump(const QString &Database, const QString &Schema)
{
    // The dump is normalised by the helper; without the replaced schema name two equal schemas
    // would differ on almost every line.
    return pgSchemaDump(m_live, Database, Schema);
}

void TestPostgreSQLCopyLive::copiesEqualTheirSources_data()
{
    QTest::addColumn<bool>("otherDatabase");
    // The first row changes the schema and stays on one connection, the second keeps the schema
    // name and crosses to another connection.
    QTest::newRow("another schema") << false;
    QTest::newRow("another database") << true;
}

void TestPostgreSQLCopyLive::copiesEqualTheirSources()
{
    QFETCH(bool, otherDatabase);
    // The comparison rests on pg_dump, so without it the test is skipped rather than failed.
    if (!QFileInfo(PgDump).isExecutable())
        QSKIP("pg_dump 15 is not installed");
    TMConnection *target = otherDatabase ? m_other.get() : m_conn.get();
    // Within one database the copy needs a schema of another name; in the other database it can
    // keep the source's.
    const QString schema = otherDatabase ? m_src : m_dst;
    const Run run = CopyAll(target, schema);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    // One status per entry in CopyAll(). An object added there changes this number.
    QCOMPARE(run.status.size(), 10);
    const QString source = Dump(m_live.database, m_src);
    const QString copy = Dump(otherDatabase ? m_db : m_live.database, schema);
    // Two empty dumps would be equal as well. Finding the trigger first makes sure the source dump
    // really holds the fixture.
    QVERIFY2(source.contains(QLatin1String("CREATE TRIGGER tr1")), qPrintable(source));
    // Compared as lists of lines, so a failure names the first line that differs instead of
    // printing two whole dumps.
    QCOMPARE(copy.split(u'\n'), source.split(u'\n'));
    // Every row arrived.
    const QString t = Q(schema) + ".\"t'1\"";
    QCOMPARE(Scalar(*target, "SELECT count(*) FROM " + t), QStringLiteral("10000"));
    // One query cannot read two databases, so EXCEPT is used only within the same one. EXCEPT
    // treats NULLs as equal, so a NULL amount turned into 0 shows as a difference. Together with
    // the row count and the unique id an empty result means equal contents. Across databases
    // totals are compared, where count(amount) reveals a lost NULL.
    if (!otherDatabase)
        QCOMPARE(Scalar(*m_conn, QStringLiteral("SELECT count(*) FROM (SELECT * FROM %1 EXCEPT "
                                                "SELECT * FROM %2.\"t'1\") d")
                                     .arg(t, Q(m_src))),
                 QStringLiteral("0"));
    else
        QCOMPARE(Scalar(*target, "SELECT sum(id), count(amount), max(\"na\"\"me\") FROM " + t),
                 Scalar(*m_conn, "SELECT sum(id), count(amount), max(\"na\"\"me\") FROM " +
                                     Q(m_src) + ".\"t'1\""));
    // The copied routine runs.
    QCOMPARE(Scalar(*target, "SELECT " + Q(schema) + ".f1(2)"), QStringLiteral("z2"));
}

// Into its own schema the table keeps its columns, rows, comments and grants but none of its
// indexes, checks and unique keys, whose names are taken; its primary key gets the server's
// name.
void TestPostgreSQLCopyLive::copyInOwnSchemaLeavesOutNamedParts()
{
    TCopyObjectsThread thread;
    thread.Sources.push_back({m_conn.get(), ItemType::Table, m_src, QStringLiteral("t'1")});
    // The list names t'1 as already present in the target, so the copy has to take another name,
    // t'1_copy1.
    thread.Target = {m_conn.get(), m_src, {QStringLiteral("t'1")}, true};
    QStringList errors, status;
    thread.OnMessage = [&errors](const QString &Text, bool IsError) {
        if (IsError)
            errors << Text;
    };
    thread.OnStatus = [&status](const QString &Text) { status << Text; };
    thread.Execute();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    QCOMPARE(status, QStringList{QStringLiteral("t'1_copy1")});
    // Two levels of quoting meet here: the apostrophe is doubled for the string literal, the
    // double quotes stay for the identifier inside it, and the cast to regclass looks up the
    // table's oid.
    const QString oid = QStringLiteral("'%1.\"t''1_copy1\"'::regclass").arg(Q(m_src));
    // The contype p stands for a primary key. The check t1_amount and the unique key t1_name must
    // be missing, and the key is named after the new table instead of "t1 pk".
    QCOMPARE(queryRows(*m_conn, "SELECT conname || ':' || contype::text FROM pg_constraint WHERE "
                                "conrelid=" +
                                    oid),
             QStringList{QStringLiteral("t'1_copy1_pkey:p")});
    // The one index left is the primary key's own. The amount index and the one behind the unique
    // name are not copied.
    QCOMPARE(Scalar(*m_conn, "SELECT count(*) FROM pg_index WHERE indrelid=" + oid),
             QStringLiteral("1"));
    QCOMPARE(Scalar(*m_conn, "SELECT obj_description(" + oid + ", 'pg_class')"),
             QStringLiteral("it's the table"));
    QCOMPARE(Scalar(*m_conn, "SELECT count(*) FROM " + Q(m_src) + ".\"t'1_copy1\""),
             QStringLiteral("10000"));
}

// A table without a key, larger than a quarter of the shared buffers so that the server's
// synchronized scans start a scan where the last one stopped, arrives row for row: no row
// twice, none missing (rows that are equal in the source stay as many).
void TestPostgreSQLCopyLive::keylessTableArrivesWhole()
{
    // The server gives this setting in pages, not bytes, so it can be compared with the table's
    // page count further down.
    const qint64 buffers =
        Scalar(*m_conn, "SELECT setting::bigint FROM pg_settings WHERE name = 'shared_buffers'")
            .toLongLong();
    // With the setting off each scan starts at the first page, and the test would pass without
    // proving anything.
    QCOMPARE(Scalar(*m_conn, "SHOW synchronize_seqscans"), QStringLiteral("on"));
    // About 60 rows fill a page; a third more pages than the threshold.
    const qint64 rows = std::max<qint64>(100000, buffers / 4 * 60 * 4 / 3);
    const QString source = Q(m_src) + ".keyless";
    m_conn->ExecuteSQL("CREATE TABLE " + source + " (id integer, pad text)");
    // Besides the numbered rows this adds ids 1 to 3 twice each with the pad 'twin', six rows in
    // three equal pairs. A copy that drops duplicates would lose three of them.
    m_conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 SELECT g, repeat(md5(g::text), 3) FROM "
                                      "generate_series(1, %2) g UNION ALL SELECT g, 'twin' FROM "
                                      "generate_series(1, 3) g, generate_series(1, 2)")
                           .arg(source)
                           .arg(rows));
    // The rows per page above are an estimate, so the real size is checked before the result is
    // relied on.
    QVERIFY(Scalar(*m_conn, "SELECT pg_relation_size('" + source + "') / 8192").toLongLong() >
            buffers / 4);

    TCopyObjectsThread thread;
    thread.Sources.push_back({m_conn.get(), ItemType::Table, m_src, QStringLiteral("keyless")});
    // The target schema has no table of this name, so no taken names are listed and the copy stays
    // keyless.
    thread.Target = {m_conn.get(), m_dst, {}, true};
    const Run run = RunCopy(thread);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status, QStringList{QStringLiteral("keyless")});
    // The count finds missing or extra rows, the distinct count finds a row that came twice in
    // place of another, and the hash covers the contents. Sorting inside the aggregate makes the
    // hash independent of the order in which the rows arrived.
    const QString sum = QStringLiteral("SELECT count(*), count(DISTINCT (id, pad)), "
                                       "md5(string_agg(id || pad, ',' ORDER BY id, pad)) FROM ");
    const QString copied = Scalar(*m_conn, sum + Q(m_dst) + ".keyless");
    QCOMPARE(copied, Scalar(*m_conn, sum + source));
    // An absolute number on top of the comparison: the generated rows plus the six twins.
    QCOMPARE(Scalar(*m_conn, "SELECT count(*) FROM " + Q(m_dst) + ".keyless"),
             QString::number(rows + 6));
}

void TestPostgreSQLCopyLive::unreadableObjectIsFailedCopy()
{
    TCopyObjectsThread thread;
    // The missing view comes first and a readable one second, so the test also shows what becomes
    // of the objects after a failure.
    for (const char *name : {"no_such_view", "v1"})
        thread.Sources.push_back({m_conn.get(), ItemType::View, m_src, QString::fromUtf8(name)});
    thread.Target = {m_conn.get(), m_src, {QStringLiteral("v1")}, true};
    QStringList errors, status;
    thread.OnMessage = [&errors](const QString &Text, bool IsError) {
        if (IsError)
            errors << Text;
    };
    thread.OnStatus = [&status](const QString &Text) { status << Text; };
    thread.Execute();
    // One error that names the view, and an empty status below: the run ends at the first failure
    // and v1, though readable, is not copied.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("no_such_view")), qPrintable(errors.first()));
    QVERIFY(thread.Failed());
    QVERIFY(status.isEmpty());
    // Without a target nothing happens; a function key that matches nothing raises.
    TPostgreSQL dialect(m_conn.get());
    // The view does not exist, so the absence of an exception shows that a null target ends the
    // call without an error for the source.
    QVERIFY_THROWS_NO_EXCEPTION(dialect.CopyView(m_src, QStringLiteral("no_such_view"), nullptr,
                                                 m_dst, QStringLiteral("x"), 0));
    // The function exists as f1(integer,text). A key with only part of its arguments must not be
    // taken for it.
    QVERIFY_THROWS_EXCEPTION(Exception, dialect.CopyFunction(m_src, QStringLiteral("f1(integer)"),
                                                             m_conn.get(), m_dst,
                                                             QStringLiteral("f1(integer)"), 0));
    // A source whose catalogue cannot be read is a failed copy that gives the reason, with no
    // error box on the way (the copy runs on a worker).
    {
        // Collects the message boxes that appear while it lives, so it is created before the copy
        // and checked at the end of the block.
        DialogAnswers answers;
        // A connection of its own is closed here, because the following tests still need m_conn.
        auto closed = Connect(m_live.database);
        closed->Disconnect();
        TPostgreSQL source(closed.get());
        // Only the handler sets this to false, so a copy that returns quietly without raising
        // fails the test too.
        bool copied = true;
        try {
            source.CopyView(m_src, QStringLiteral("v1"), m_conn.get(), m_dst,
                            QStringLiteral("v_never"), 0);
        } catch (const Exception &E) {
            copied = false;
            QVERIFY2(E.message().contains(QLatin1String("\"v1\" could not be read")),
                     qPrintable(E.message()));
        }
        QVERIFY(!copied);
        QVERIFY(answers.Boxes.isEmpty());
    }
    // A database copy is not offered; users and groups copy as roles.
    QVERIFY(!dialect.CanCopy(ItemType::Database));
    QVERIFY(dialect.CanCopy(ItemType::User));
    QVERIFY(dialect.CanCopy(ItemType::Group));
}

void TestPostgreSQLCopyLive::roleCopiesUnderNewName()
{
    TCopyObjectsThread thread;
    // Roles belong to the whole server and not to a schema, so the container is empty for source
    // and target. The role's own name is listed as taken, which leads to the _copy1 name.
    thread.Sources.push_back({m_conn.get(), ItemType::Role, QString(), m_role});
    thread.Target = {m_conn.get(), QString(), {m_role}, true};
    const QStringList errors = CopyErrors(thread);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    const QString attributes =
        QStringLiteral("SELECT rolcanlogin, rolcreatedb, rolconnlimit FROM pg_roles WHERE "
                       "rolname='%1'");
    QCOMPARE(Scalar(*m_conn, attributes.arg(m_role + "_copy1")),
             Scalar(*m_conn, attributes.arg(m_role)));
    // Checks the source against the values of the fixture: NOLOGIN, CREATEDB and a connection
    // limit of 3. Two equal but empty answers would otherwise satisfy the comparison above.
    QCOMPARE(Scalar(*m_conn, attributes.arg(m_role)), QStringLiteral("False|True|3"));
}

void TestPostgreSQLCopyLive::renames_data()
{
    // In the create statements S. stands for the schema, and in the listing %1 stands for its name
    // as a string literal; renames() fills in both, since the schema is generated anew for each
    // row.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("create");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    // What the catalogue lists in the schema afterwards.
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("expected");
    // Lists each routine with its identity arguments, which leave out defaults, so DEFAULT 'x'
    // does not show in the expected text. The prefix rn and the sort order keep the result stable.
    const QString procs =
        "SELECT string_agg(p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ')', "
        "',' ORDER BY p.proname) FROM pg_proc p JOIN pg_namespace n ON n.oid=p.pronamespace WHERE "
        "n.nspname=%1 AND p.proname LIKE 'rn%'";
    // Limited to domains and enums, the two kinds of type these rows create.
    const QString types =
        "SELECT string_agg(t.typname, ',' ORDER BY t.typname) FROM pg_type t JOIN "
        "pg_namespace n ON n.oid=t.typnamespace WHERE n.nspname=%1 AND "
        "t.typname LIKE 'rn%' AND t.typtype IN ('d', 'e')";
    // Two overloads share the name. The argument list in the old name must pick rnf(integer,text),
    // and rnf(a text) has to stay as it was.
    QTest::newRow("function with argument names")
        << int(ItemType::Function)
        << QStringList{"CREATE FUNCTION S.rnf(a integer, b text DEFAULT 'x') RETURNS text "
                       "LANGUAGE sql AS 'SELECT b'",
                       "CREATE FUNCTION S.rnf(a text) RETURNS text LANGUAGE sql AS 'SELECT a'"}
        << "rnf(integer,text)"
        << "rng(integer,text)" << procs << "rnf(a text),rng(a integer, b text)";
    // A procedure goes through RenameFunction() as well, although the server wants ALTER PROCEDURE
    // for it. The new name comes without an argument list here, so both forms have to be accepted.
    QTest::newRow("procedure") << int(ItemType::Function)
                               << QStringList{"CREATE PROCEDURE S.rnp(a integer) LANGUAGE sql AS "
                                              "'SELECT 1'"}
                               << "rnp(integer)"
                               << "rnq" << procs << "rnq(IN a integer)";
    QTest::newRow("aggregate") << int(ItemType::Aggregate)
                               << QStringList{"CREATE AGGREGATE S.rnagg(integer) (SFUNC = int4pl, "
                                              "STYPE = integer)"}
                               << "rnagg(integer)"
                               << "rnagg2(integer)" << procs << "rnagg2(integer)";
    QTest::newRow("domain") << int(ItemType::Domain)
                            << QStringList{"CREATE DOMAIN S.rnd AS integer"} << "rnd"
                            << "rne" << types << "rne";
    QTest::newRow("enum type") << int(ItemType::Type)
                               << QStringList{"CREATE TYPE S.rnt AS ENUM ('a')"} << "rnt"
                               << "rnu" << types << "rnu";
    // A trigger is renamed through its table, but the call gets only schema and trigger name, so
    // the table must be looked up. The blank in the table's name shows whether it is quoted.
    QTest::newRow("trigger")
        << int(ItemType::Trigger)
        << QStringList{"CREATE TABLE S.\"rn t\" (id integer)",
                       "CREATE TRIGGER rntr BEFORE INSERT ON S.\"rn t\" FOR EACH ROW EXECUTE "
                       "FUNCTION suppress_redundant_updates_trigger()"}
        << "rntr"
        << "rntr2"
        << "SELECT string_agg(t.tgname, ',') FROM pg_trigger t JOIN pg_class c ON "
           "c.oid=t.tgrelid JOIN pg_namespace n ON n.oid=c.relnamespace WHERE n.nspname=%1"
        << "rntr2";
    QTest::newRow("conversion")
        << int(ItemType::Conversion)
        << QStringList{"CREATE CONVERSION S.rnc FOR 'LATIN1' TO 'UTF8' FROM iso8859_1_to_utf8"}
        << "rnc"
        << "rnc2"
        << "SELECT string_agg(c.conname, ',') FROM pg_conversion c JOIN pg_namespace n ON "
           "n.oid=c.connamespace WHERE n.nspname=%1"
        << "rnc2";
    QTest::newRow("sequence") << int(ItemType::Sequence) << QStringList{"CREATE SEQUENCE S.rns"}
                              << "rns"
                              << "rns2"
                              << "SELECT string_agg(c.relname, ',') FROM pg_class c JOIN "
                                 "pg_namespace n ON n.oid=c.relnamespace WHERE n.nspname=%1"
                              << "rns2";
}

void TestPostgreSQLCopyLive::renames()
{
    QFETCH(int, kind);
    QFETCH(QStringList, create);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QString, listing);
    QFETCH(QString, expected);
    // The blank and the double quote in the name make any statement fail that does not quote the
    // schema properly.
    const QString schema = uniqueName(QStringLiteral("pg rn\""));
    m_conn->ExecuteSQL("CREATE SCHEMA " + Q(schema));
    // A failed QCOMPARE returns from the function at once, so the schema is dropped by a guard and
    // not by a last statement.
    auto drop = qScopeGuard([&] { execQuietly(*m_conn, "DROP SCHEMA " + Q(schema) + " CASCADE"); });
    // Every S. is replaced, wherever it stands, so a create statement must not contain these two
    // characters for another purpose.
    for (const QString &sql : create)
        m_conn->ExecuteSQL(QString(sql).replace(QLatin1String("S."), Q(schema) + u'.'));
    TPostgreSQL dialect(m_conn.get());
    // A kind without a case here renames nothing, and the final comparison then still finds the
    // old name. A new row with a new kind needs its case as well.
    switch (kind) {
    case ItemType::Function:
        dialect.RenameFunction(schema, oldName, newName);
        break;
    case ItemType::Aggregate:
        dialect.RenameAggregate(schema, oldName, newName);
        break;
    case ItemType::Domain:
        dialect.RenameDomain(schema, oldName, newName);
        break;
    case ItemType::Type:
        dialect.RenameType(schema, oldName, newName);
        break;
    case ItemType::Trigger:
        dialect.RenameTrigger(schema, oldName, newName);
        break;
    case ItemType::Conversion:
        dialect.RenameConversion(schema, oldName, newName);
        break;
    case ItemType::Sequence:
        dialect.RenameSequence(schema, oldName, newName);
        break;
    }
    // In the listing the schema is a value and not an identifier, so it is escaped as a string
    // instead of going through Q().
    const QString literal = u'\'' + EscapeSQLString(schema, DatabaseKind::PostgreSQL) + u'\'';
    // arg() fills only %1. The percent sign in LIKE 'rn%' has no digit after it and stays as it
    // is.
    QCOMPARE(Scalar(*m_conn, listing.arg(literal)), expected);
}

// PostgreSQL cannot rename an operator: the user is told, and the operator stays.
void TestPostgreSQLCopyLive::operatorIsNotRenamed()
{
    TPostgreSQL dialect(m_conn.get());
    QVERIFY_THROWS_EXCEPTION(
        Exception,
        dialect.RenameOperator(m_src, QStringLiteral("+(integer,integer)"), QStringLiteral("-")));
    // A role renames, also as a user.
    dialect.RenameUser(m_role, m_role + QStringLiteral("_renamed"));
    // Counts the role under its new name, since RenameUser() has to work for a role that cannot
    // log in too.
    QCOMPARE(Scalar(*m_conn, QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname='%1'")
                                 .arg(m_role + QStringLiteral("_renamed"))),
             QStringLiteral("1"));
    // The role gets its old name back, because the fixture knows it as m_role. If the check above
    // fails first, the cleanup drops the _renamed one.
    dialect.RenameRole(m_role + QStringLiteral("_renamed"), m_role);
}

QTEST_MAIN(TestPostgreSQLCopyLive)
#include "tst_postgresqlcopylive.moc"
