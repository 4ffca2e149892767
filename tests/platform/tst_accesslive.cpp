// The access components over the real drivers: editable queries, scripts, markers and threads
// on PostgreSQL, MariaDB and SQLite (Firebird for the editable query and SET TERM).

#include "platform/access/dbquery.h"
#include "platform/access/scriptprocessor.h"
#include "platform/access/sessioncheck.h"
#include "support/liveconnection.h"
#include "support/testsupport.h"

#include <QtTest>
#include <atomic>
#include <thread>

namespace
{

// Runs clean-up statements when a test ends, whatever happened.
struct Dropper {
    TDBConnection &conn;
    QStringList statements;
    ~Dropper()
    {
        for (const QString &sql : std::as_const(statements)) {
            try {
                conn.ExecuteDirect(sql);
            } catch (const Exception &) {
            }
        }
    }
};

QString scalar(TDBConnection &conn, const QString &sql)
{
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(sql);
    q.Open();
    return q.Fields()[0]->AsString();
}

void useLive(TDBConnection &conn, const QString &protocol, const TestSupport::LiveSetting &live)
{
    TestSupport::configureLive(conn, protocol, live);
    if (protocol != QLatin1String("firebird"))
        conn.SetClientCodepage(QStringLiteral("UTF8"));
    conn.Connect();
}

} // namespace

// Connects `conn` to the row's server, or skips the row.
#define LIVE_CONNECTION(conn, server)                                                              \
    TDBConnection conn;                                                                            \
    if (server == QLatin1String("postgresql")) {                                                   \
        QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::PostgreSQL);                              \
        useLive(conn, server, live);                                                               \
    } else if (server == QLatin1String("mysql")) {                                                 \
        QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::MySQL);                                   \
        useLive(conn, server, live);                                                               \
    } else if (server == QLatin1String("firebird")) {                                              \
        QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::Firebird);                                \
        conn.SetProperty(QStringLiteral("connectmethod"), QStringLiteral("1"));                    \
        useLive(conn, server, live);                                                               \
    } else {                                                                                       \
        conn.SetProtocol(QStringLiteral("sqlite"));                                                \
        conn.SetDatabase(m_temp.newSQLiteFile());                                                  \
        conn.Connect();                                                                            \
    }

class TestAccessLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editableQuery_data()
    {
        servers();
        QTest::newRow("firebird") << QStringLiteral("firebird");
    }
    void editableQuery();
    void zeroRowsRefused_data();
    void zeroRowsRefused();
    void tableWithoutKey_data() { servers(); }
    void tableWithoutKey();
    void scriptStopsAtFirstError_data() { servers(); }
    void scriptStopsAtFirstError();
    void proceduralScript_data();
    void proceduralScript();
    void parameterMarkersUntouched_data() { servers(); }
    void parameterMarkersUntouched();
    void twoThreadsOneConnection_data() { servers(); }
    void twoThreadsOneConnection();
    void lostConnection_data();
    void lostConnection();

private:
    void servers();
    TestSupport::TempFolder m_temp;
};

void TestAccessLive::servers()
{
    QTest::addColumn<QString>("server");
    for (const char *s : {"postgresql", "mysql", "sqlite"})
        QTest::newRow(s) << QString::fromLatin1(s);
}

void TestAccessLive::editableQuery()
{
    QFETCH(QString, server);
    LIVE_CONNECTION(conn, server);
    const QString table = TestSupport::uniqueName(QStringLiteral("dsq"));
    const QString blob = server == QLatin1String("postgresql") ? QStringLiteral("BYTEA")
                         : server == QLatin1String("mysql")    ? QStringLiteral("LONGBLOB")
                         : server == QLatin1String("firebird")
                             ? QStringLiteral("BLOB SUB_TYPE BINARY")
                             : QStringLiteral("BLOB");
    const QString stamp =
        server == QLatin1String("mysql") ? QStringLiteral("DATETIME") : QStringLiteral("TIMESTAMP");
    conn.ExecuteDirect(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(40), "
                                      "price NUMERIC(10,2), data %2, ok BOOLEAN, created %3)")
                           .arg(table, blob, stamp));
    Dropper drop{conn, {QStringLiteral("DROP TABLE ") + table}};

    const QString text = QStringLiteral("Zoë ✓ 'q' \\ :name ?");
    const QByteArray bytes("\x00\x01\xff\x00", 4);
    const QDateTime created(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    TDBQuery q(&conn);
    q.SetSQL(
        QStringLiteral("SELECT id, name, price, data, ok, created FROM %1 ORDER BY id").arg(table));
    q.Open();
    QVERIFY(q.IsEmpty());
    QVERIFY(q.FieldByName("id")->IsNumeric());
    QCOMPARE(q.FieldByName("name")->DataType(), ftString);
    q.Append();
    q.FieldByName("id")->SetAsInteger(1);
    q.FieldByName("name")->SetAsString(text);
    q.FieldByName("price")->SetAsString(QStringLiteral("12.50"));
    q.FieldByName("data")->SetAsBytes(bytes);
    q.FieldByName("ok")->SetAsBoolean(true);
    q.FieldByName("created")->SetAsDateTime(created);
    q.Append(); // posts the first row
    q.FieldByName("id")->SetAsInteger(2);
    q.FieldByName("name")->SetAsString(QString());
    q.FieldByName("ok")->SetAsBoolean(false);
    q.Post();

    auto reopen = [&] {
        q.Close();
        q.Open();
    };
    reopen();
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(q.FieldByName("name")->AsString(), text);
    QCOMPARE(q.FieldByName("price")->AsFloat(), 12.5);
    QCOMPARE(q.FieldByName("data")->AsBytes(), bytes);
    QVERIFY(q.FieldByName("ok")->AsBoolean());
    QCOMPARE(q.FieldByName("created")->AsDateTime(), created);
    q.Next();
    QVERIFY(!q.FieldByName("name")->IsNull()); // empty, not NULL
    QCOMPARE(q.FieldByName("name")->AsString(), QString());
    QVERIFY(q.FieldByName("price")->IsNull());
    QVERIFY(q.FieldByName("data")->IsNull());
    QVERIFY(q.FieldByName("created")->IsNull());
    QVERIFY(!q.FieldByName("ok")->AsBoolean());

    // Edit: a 10 MB value with zero bytes, a NULL.
    QByteArray large(10 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < large.size(); i += 7)
        large[i] = char(i % 251);
    q.First();
    q.Edit();
    q.FieldByName("data")->SetAsBytes(large);
    q.FieldByName("price")->Clear();
    q.Post();
    reopen();
    QCOMPARE(q.FieldByName("data")->AsBytes().size(), large.size());
    QVERIFY(q.FieldByName("data")->AsBytes() == large);
    QVERIFY(q.FieldByName("price")->IsNull());
    QCOMPARE(q.FieldByName("name")->AsString(), text);

    // Delete.
    q.Last();
    q.Delete();
    reopen();
    QCOMPARE(q.RecordCount(), 1);

    // A refused row keeps its values and its insert state.
    q.Append();
    q.FieldByName("id")->SetAsInteger(1);
    q.FieldByName("name")->SetAsString(QStringLiteral("duplicate"));
    try {
        q.Post();
        QFAIL("the server took a duplicate key");
    } catch (const EDatabaseError &e) {
        QVERIFY(!e.message().isEmpty());
        QVERIFY(e.ErrorCode != 0 || !e.StatusCode.isEmpty());
    }
    QCOMPARE(q.State(), dsInsert);
    QCOMPARE(q.FieldByName("name")->AsString(), QStringLiteral("duplicate"));
    q.FieldByName("id")->SetAsInteger(3);
    q.Post();
    QCOMPARE(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringLiteral("2"));
}

void TestAccessLive::zeroRowsRefused_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("setup"); // %1: the table
    QTest::newRow("postgresql BEFORE trigger returning NULL")
        << "postgresql"
        << QStringList{"CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF OLD.id = 1 THEN RETURN NULL; END IF; "
                       "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$",
                       "CREATE TRIGGER %1_t BEFORE UPDATE OR DELETE ON %1 FOR EACH ROW "
                       "EXECUTE FUNCTION %1_f()"};
    QTest::newRow("postgresql row security policy")
        << "postgresql"
        << QStringList{"ALTER TABLE %1 ENABLE ROW LEVEL SECURITY",
                       "ALTER TABLE %1 FORCE ROW LEVEL SECURITY",
                       "CREATE POLICY %1_s ON %1 FOR SELECT USING (true)",
                       "CREATE POLICY %1_u ON %1 FOR UPDATE USING (id <> 1)",
                       "CREATE POLICY %1_d ON %1 FOR DELETE USING (id <> 1)"};
    QTest::newRow("postgresql DO INSTEAD NOTHING rule")
        << "postgresql"
        << QStringList{"CREATE RULE %1_u AS ON UPDATE TO %1 WHERE OLD.id = 1 DO INSTEAD NOTHING",
                       "CREATE RULE %1_d AS ON DELETE TO %1 WHERE OLD.id = 1 DO INSTEAD NOTHING"};
    QTest::newRow("sqlite trigger raising IGNORE")
        << "sqlite"
        << QStringList{"CREATE TRIGGER %1_u BEFORE UPDATE ON %1 WHEN OLD.id = 1 "
                       "BEGIN SELECT RAISE(IGNORE); END",
                       "CREATE TRIGGER %1_d BEFORE DELETE ON %1 WHEN OLD.id = 1 "
                       "BEGIN SELECT RAISE(IGNORE); END"};
}

// The server says 0 rows for row 1 and leaves it as it was: the post and the delete are
// refused, and the edit keeps the user's values. Row 2 changes as usual. Before, the edit of
// row 1 was reported as saved.
void TestAccessLive::zeroRowsRefused()
{
    QFETCH(QString, server);
    QFETCH(QStringList, setup);
    LIVE_CONNECTION(conn, server);
    const QString table = TestSupport::uniqueName(QStringLiteral("dsz"));
    conn.ExecuteDirect(
        QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(20))").arg(table));
    Dropper drop{conn, {QStringLiteral("DROP TABLE ") + table}};
    if (server == QLatin1String("postgresql"))
        drop.statements.append(QStringLiteral("DROP FUNCTION IF EXISTS %1_f()").arg(table));
    conn.ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (1, 'old')").arg(table));
    conn.ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (2, 'two')").arg(table));
    for (const QString &sql : std::as_const(setup))
        conn.ExecuteDirect(sql.arg(table));
    auto nameOf = [&](int id) {
        return scalar(conn, QStringLiteral("SELECT name FROM %1 WHERE id = %2").arg(table).arg(id));
    };

    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT id, name FROM %1 ORDER BY id").arg(table));
    q.Open();
    q.Edit();
    q.FieldByName("name")->SetAsString(QStringLiteral("new"));
    try {
        q.Post();
        QFAIL("the refused update was reported as saved");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().startsWith(QLatin1String("The server refused to update the row")),
                 qPrintable(e.message()));
    }
    QCOMPARE(q.State(), dsEdit);
    QCOMPARE(q.FieldByName("name")->AsString(), QStringLiteral("new"));
    QCOMPARE(nameOf(1), QStringLiteral("old"));
    q.Cancel();
    try {
        q.Delete();
        QFAIL("the refused delete was reported as done");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().startsWith(QLatin1String("The server refused to delete the row")),
                 qPrintable(e.message()));
    }
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringLiteral("2"));

    q.Next();
    q.Edit();
    q.FieldByName("name")->SetAsString(QStringLiteral("changed"));
    q.Post();
    QCOMPARE(nameOf(2), QStringLiteral("changed"));
    q.Delete();
    QCOMPARE(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringLiteral("1"));
}

void TestAccessLive::tableWithoutKey()
{
    QFETCH(QString, server);
    LIVE_CONNECTION(conn, server);
    const QString table = TestSupport::uniqueName(QStringLiteral("dsk"));
    conn.ExecuteDirect(QStringLiteral("CREATE TABLE %1 (a INTEGER, b VARCHAR(10))").arg(table));
    Dropper drop{conn, {QStringLiteral("DROP TABLE ") + table}};
    conn.ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (1, 'x')").arg(table));
    conn.ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (2, NULL)").arg(table));
    conn.ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (3, 'd')").arg(table));
    conn.ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (3, 'd')").arg(table));
    auto count = [&](const QString &where) {
        return scalar(conn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where))
            .toInt();
    };

    // Every column identifies the row, NULL included.
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT a, b FROM %1 ORDER BY a").arg(table));
    q.Open();
    QVERIFY(q.Locate(QStringLiteral("a"), 2));
    q.Edit();
    q.FieldByName("b")->SetAsString(QStringLiteral("z"));
    q.Post();
    QCOMPARE(count(QStringLiteral("b = 'z'")), 1);
    // Two equal rows cannot be told apart: nothing happens to either.
    QVERIFY(q.Locate(QStringLiteral("a"), 3));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.Delete());
    QCOMPARE(count(QStringLiteral("a = 3")), 2);
    q.Close();

    // Single-precision floats hold more digits than their text shows: the row the page shows
    // is still found, and a delete that finds nothing is never reported as done.
    const QString floats = TestSupport::uniqueName(QStringLiteral("dsf"));
    conn.ExecuteDirect(QStringLiteral("CREATE TABLE %1 (a INTEGER, f %2, d DOUBLE PRECISION)")
                           .arg(floats, server == QLatin1String("mysql") ? QStringLiteral("FLOAT")
                                                                         : QStringLiteral("REAL")));
    Dropper dropFloats{conn, {QStringLiteral("DROP TABLE ") + floats}};
    conn.ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (1, 1.1, 0.1), (2, 2.2, 1e-300), "
                                      "(3, 3.3, 3)")
                           .arg(floats));
    TDBQuery fq(&conn);
    fq.SetSQL(QStringLiteral("SELECT a, f, d FROM %1 ORDER BY a").arg(floats));
    fq.Open();
    QVERIFY(fq.Locate(QStringLiteral("a"), 1));
    fq.Edit();
    fq.FieldByName("a")->SetAsInteger(10);
    fq.Post();
    QCOMPARE(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE a = 10").arg(floats)),
             QStringLiteral("1"));
    QVERIFY(fq.Locate(QStringLiteral("a"), 2));
    fq.Delete();
    QCOMPARE(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(floats)),
             QStringLiteral("2"));
    conn.ExecuteDirect(QStringLiteral("DELETE FROM %1 WHERE a = 3").arg(floats));
    QVERIFY(fq.Locate(QStringLiteral("a"), 3));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, fq.Delete());
    fq.Close();

    // A row key the caller names tells them apart.
    if (server == QLatin1String("mysql"))
        return;
    TDBQuery keyed(&conn);
    if (server == QLatin1String("postgresql")) {
        keyed.SetSQL(
            QStringLiteral("SELECT a, b, ctid::text AS ctid FROM %1 ORDER BY a").arg(table));
        keyed.KeyFields = QStringLiteral("ctid");
    } else {
        keyed.SetSQL(QStringLiteral("SELECT a, b, ROWID FROM %1 ORDER BY a").arg(table));
        keyed.KeyFields = QStringLiteral("ROWID");
    }
    keyed.UpdateTable = table;
    keyed.Open();
    keyed.Fields()[2]->SetVisible(false);
    QVERIFY(keyed.Locate(QStringLiteral("a"), 3));
    keyed.Delete();
    QCOMPARE(count(QStringLiteral("a = 3")), 1);
    keyed.First();
    keyed.Edit();
    keyed.FieldByName("b")->SetAsString(QStringLiteral("w"));
    keyed.Post();
    QCOMPARE(count(QStringLiteral("a = 1 AND b = 'w'")), 1);
}

void TestAccessLive::scriptStopsAtFirstError()
{
    QFETCH(QString, server);
    LIVE_CONNECTION(conn, server);
    const QString table = TestSupport::uniqueName(QStringLiteral("dss"));
    Dropper drop{conn, {QStringLiteral("DROP TABLE ") + table}};
    TDBScriptProcessor processor(&conn);
    processor.SetDelimiter(QStringLiteral(";"));
    processor.SetScript(QStringLiteral("CREATE TABLE %1 (a VARCHAR(10));\n"
                                       "INSERT INTO %1 VALUES ('1'); -- one; two\n"
                                       "INSERT INTO %1 VALUES (';');\n"
                                       "INSERT INTO no_such_table_%1 VALUES (2);\n"
                                       "INSERT INTO %1 VALUES ('3');\n")
                            .arg(table));
    QCOMPARE(processor.StatementCount(), 5);
    try {
        processor.Execute();
        QFAIL("the script ran through");
    } catch (const EDatabaseError &e) {
        QVERIFY(!e.message().isEmpty());
    }
    QCOMPARE(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringLiteral("2"));
}

void TestAccessLive::proceduralScript_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("script"); // %1: a fresh name
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("cleanup");

    QTest::newRow("postgresql function")
        << "postgresql"
        << "!!"
        << "CREATE FUNCTION %1() RETURNS integer AS $$\nDECLARE x integer;\nBEGIN\n  x := 41;\n"
           "  RETURN x + 1; -- done; really\nEND;\n$$ LANGUAGE plpgsql\n!!\n"
        << "SELECT %1()"
        << "42"
        << "DROP FUNCTION %1()";
    QTest::newRow("mysql procedure")
        << "mysql"
        << "!!"
        << "CREATE TABLE %1 (a INT)\n!!\nCREATE PROCEDURE %1_p()\nBEGIN\n  INSERT INTO %1 "
           "VALUES (1);\n  INSERT INTO %1 VALUES (2);\nEND\n!!\nCALL %1_p()\n!!\n"
        << "SELECT COUNT(*) FROM %1"
        << "2"
        << "DROP PROCEDURE IF EXISTS %1_p;DROP TABLE %1";
    QTest::newRow("sqlite trigger")
        << "sqlite"
        << "!!"
        << "CREATE TABLE %1 (a INTEGER)\n!!\nCREATE TABLE %1_log (a INTEGER)\n!!\n"
           "CREATE TRIGGER %1_t AFTER INSERT ON %1 BEGIN\n  INSERT INTO %1_log VALUES (NEW.a);\n"
           "  INSERT INTO %1_log VALUES (NEW.a + 1);\nEND\n!!\nINSERT INTO %1 VALUES (1)\n!!"
        << "SELECT SUM(a) FROM %1_log"
        << "3"
        << "DROP TABLE %1;DROP TABLE %1_log";
    QTest::newRow("firebird set term")
        << "firebird"
        << ";"
        << "SET TERM ^ ;\nCREATE PROCEDURE %1 RETURNS (R INTEGER) AS\nDECLARE X INTEGER;\n"
           "BEGIN\n  X = 41;\n  R = X + 1;\n  SUSPEND;\nEND^\nSET TERM ; ^\n"
        << "SELECT R FROM %1"
        << "42"
        << "DROP PROCEDURE %1";
}

void TestAccessLive::proceduralScript()
{
    QFETCH(QString, server);
    QFETCH(QString, delimiter);
    QFETCH(QString, script);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    QFETCH(QString, cleanup);
    LIVE_CONNECTION(conn, server);
    QString name = TestSupport::uniqueName(QStringLiteral("dsp"));
    if (server == QLatin1String("firebird"))
        name = name.toUpper();
    Dropper drop{conn, cleanup.arg(name).split(u';')};
    TDBScriptProcessor processor(&conn);
    processor.SetDelimiter(delimiter);
    processor.SetScript(script.arg(name));
    processor.Execute();
    QCOMPARE(scalar(conn, check.arg(name)), expected);
}

void TestAccessLive::parameterMarkersUntouched()
{
    QFETCH(QString, server);
    LIVE_CONNECTION(conn, server);
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT ':name' AS a, '?' AS b, ':1' AS c"));
    q.Open();
    QCOMPARE(q.Fields()[0]->AsString(), QStringLiteral(":name"));
    QCOMPARE(q.Fields()[1]->AsString(), QStringLiteral("?"));
    QCOMPARE(q.Fields()[2]->AsString(), QStringLiteral(":1"));
    if (server == QLatin1String("postgresql")) {
        // "?" as an operator, "::" as a cast.
        QCOMPARE(scalar(conn, QStringLiteral("SELECT ('{\"a\":1}'::jsonb ? 'a')::int")),
                 QStringLiteral("1"));
    }
}

void TestAccessLive::twoThreadsOneConnection()
{
    QFETCH(QString, server);
    LIVE_CONNECTION(conn, server);
    std::atomic<int> wrong{0};
    auto work = [&](int base) {
        for (int i = 0; i < 100; ++i) {
            try {
                TDBReadOnlyQuery q(&conn);
                q.SetSQL(QStringLiteral("SELECT %1 AS v, '%2' AS t").arg(base + i).arg(base));
                q.Open();
                if (q.Fields()[0]->AsInteger() != base + i ||
                    q.Fields()[1]->AsString() != QString::number(base))
                    ++wrong;
            } catch (const Exception &) {
                ++wrong;
            }
        }
    };
    std::thread worker(work, 100000);
    work(200000);
    worker.join();
    QCOMPARE(wrong.load(), 0);
    QVERIFY(conn.Connected());
}

void TestAccessLive::lostConnection_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("sessionId");
    QTest::addColumn<QString>("endSession");
    // The session's port on the client, where the server tells it.
    QTest::addColumn<QString>("clientPort");
    // Looked at before any statement runs, or after one found the session gone.
    QTest::addColumn<bool>("statementFirst");
    const struct {
        const char *server, *id, *end, *port;
    } kinds[] = {
        {"postgresql", "SELECT pg_backend_pid()", "SELECT pg_terminate_backend(%1)",
         "SELECT client_port FROM pg_stat_activity WHERE pid = %1"},
        {"mysql", "SELECT CONNECTION_ID()", "KILL CONNECTION %1",
         "SELECT SUBSTRING_INDEX(HOST, ':', -1) FROM information_schema.PROCESSLIST "
         "WHERE ID = %1"},
        // A look asks the server: nothing to wait for.
        {"firebird", "SELECT CURRENT_CONNECTION FROM RDB$DATABASE",
         "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1", ""},
    };
    for (const auto &k : kinds) {
        for (const bool statementFirst : {false, true})
            QTest::addRow("%s %s", k.server, statementFirst ? "statement" : "look")
                << QString::fromLatin1(k.server) << QString::fromLatin1(k.id)
                << QString::fromLatin1(k.end) << QString::fromLatin1(k.port) << statementFirst;
    }
}

// The server ends a session (an administrator, a restart): statements say it was lost, and one
// look, once the server's close has arrived, tells it from a session closed here, so that the
// next action can open it again.
void TestAccessLive::lostConnection()
{
    QFETCH(QString, server);
    QFETCH(QString, sessionId);
    QFETCH(QString, endSession);
    QFETCH(QString, clientPort);
    QFETCH(bool, statementFirst);
    LIVE_CONNECTION(victim, server);
    LIVE_CONNECTION(killer, server);
    const auto state = [&victim] {
        std::lock_guard lock(victim.SessionLock());
        return Access::CheckSession(*victim.Driver());
    };
    QCOMPARE(state(), Access::SessionState::Open);
    const QString id = scalar(victim, sessionId);
    const int port = clientPort.isEmpty() ? 0 : scalar(killer, clientPort.arg(id)).toInt();
    killer.ExecuteDirect(endSession.arg(id));
    if (port > 0)
        QTRY_VERIFY(TestSupport::peerClosedSocket(port));
    if (!statementFirst)
        QCOMPARE(state(), Access::SessionState::Lost);
    for (int i = 0; i < 2; ++i) {
        try {
            scalar(victim, sessionId);
            QFAIL("an ended session answered");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.ConnectionLost, qPrintable(e.message()));
            // Firebird says it in its own words ("connection shutdown").
            if (server != u"firebird")
                QVERIFY2(e.message().contains(QLatin1String("lost")), qPrintable(e.message()));
        }
        QCOMPARE(state(), Access::SessionState::Lost);
    }
    QVERIFY(!victim.Connected());
    victim.Disconnect();
    QCOMPARE(state(), Access::SessionState::Closed);
    victim.Connect();
    QCOMPARE(state(), Access::SessionState::Open);
    QVERIFY(scalar(victim, sessionId) != id);
}

QTEST_GUILESS_MAIN(TestAccessLive)
#include "tst_accesslive.moc"
