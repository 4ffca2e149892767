/*
 * Tests the worker thread that runs a SQL script: which events it raises, in what order and on
 * which thread, and what the database holds afterwards. A typical test makes a connection, has a
 * Recorder attached to a new worker, sets the script, spins the event loop until the worker has
 * freed itself, then compares the recorded texts with an expected list. PostgreSQL, MariaDB and
 * SQLite tests run on real databases, while SQL Server, Sybase and Oracle behaviour is checked on
 * a scripted driver that logs the statements sent. The worker waits while a handler runs on the
 * main thread, so hooks in the handlers can act at an exact point of the run. The last tests call
 * static helpers for the summary text and for error positions without starting a worker.
 */
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/querythread.h"
#include "platform/access/scripted/scripteddriver.h"
#include "support/testsupport.h"
#include "support/timing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Access;
using TestSupport::Server;

namespace
{

// The scripted driver is given this text as the key of a reply and it is also compared with the
// statements sent, so it has to match the worker's plan query character for character, line breaks
// included.
const QString OraclePlanQuery = QStringLiteral(
    "SELECT LPAD(' ', LEVEL-1) || OPERATION || ' (' || OPTIONS || ')' \"Operation\",\n"
    "OBJECT_NAME \"Object\", OPTIMIZER \"Optimizer\", COST \"Cost\",\n"
    "CARDINALITY \"Cardinality\", BYTES \"Bytes\", PARTITION_START \"Partition Start\",\n"
    "PARTITION_ID \"Partition ID\" , ACCESS_PREDICATES \"Access Predicates\",\n"
    "FILTER_PREDICATES \"Filter Predicates\" FROM PLAN_TABLE\n"
    "START WITH ID = 0 CONNECT BY PRIOR ID=PARENT_ID");

// Field names, then the rows: "a,b=1,x|2,y".
QString describe(TDataSet &data)
{
    QStringList names;
    for (int i = 0; i < data.FieldCount(); ++i)
        names << data.Fields()[i]->FieldName();
    QStringList rows;
    // Walks the dataset from its first row to its end, so the cursor is moved and stays at the
    // end. A null cell adds an empty text: a row of "SELECT STATEMENT ()" and null becomes "SELECT
    // STATEMENT (),".
    for (data.First(); !data.Eof(); data.Next()) {
        QStringList cells;
        for (int i = 0; i < data.FieldCount(); ++i)
            cells << data.Fields()[i]->AsString();
        rows << cells.join(u',');
    }
    return names.join(u',') + u'=' + rows.join(u'|');
}

// The events of one run as texts, with the elapsed time of the summary left out.
struct Recorder {
    QStringList events;
    // Takes over the datasets from the worker, so they outlive it. The tests declare the recorder
    // after the connection, which means the datasets are destroyed while their connection still
    // exists.
    std::vector<std::unique_ptr<TMReadOnlyQuery>> results;
    // Handlers only count calls on a wrong thread; the test compares the count with 0 once the run
    // is over.
    int offMainThread = 0;
    bool workerOnOwnThread = false;
    bool finished = false;
    // Both hooks are looked up at the time of the event and run after it has been recorded, so a
    // test may set them after attaching, and an event is in the list even if its hook stops the
    // run.
    std::function<void(int Count, int Index)> progressHook;
    std::function<void()> deferHook;

    void check()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offMainThread;
    }

    void attach(TQueryThread *thread)
    {
        // The worker object must be running and must not be the thread this handler runs on;
        // together with check() this shows that the work and the events are on different threads.
        thread->OnStart = [this](TQueryThread *sender) {
            check();
            workerOnOwnThread = sender->isRunning() && sender != QThread::currentThread();
            events << QStringLiteral("start");
        };
        // A null dataset is a valid event and gets a text of its own: frame() expects one at the
        // start of a run, before any statement.
        thread->OnResult = [this](std::unique_ptr<TMReadOnlyQuery> data) {
            check();
            events << (data ? QStringLiteral("result") : QStringLiteral("result:none"));
            if (data)
                results.push_back(std::move(data));
        };
        thread->OnMessage = [this](const QString &text, bool isError) {
            check();
            // Matches only a time at the end of the text, with a point or a comma as decimal sign,
            // so "2 rows affected (0.012 sec)." is recorded as "2 rows affected (T sec)." and can
            // be compared exactly.
            static const QRegularExpression elapsed(
                QStringLiteral("\\(\\d+([.,]\\d+)? sec\\)\\.$"));
            QString t = text;
            t.replace(elapsed, QStringLiteral("(T sec)."));
            events << (isError ? QStringLiteral("error:") : QStringLiteral("message:")) + t;
        };
        thread->OnProgress = [this](int count, int index) {
            check();
            events << QStringLiteral("progress:%1,%2").arg(count).arg(index);
            if (progressHook)
                progressHook(count, index);
        };
        thread->OnDefer = [this] {
            check();
            events << QStringLiteral("defer");
            if (deferHook)
                deferHook();
        };
        thread->OnFinish = [this](qint64 ms) {
            check();
            events << QStringLiteral("finish");
            // Stays false both when the event never comes and when it comes with a negative time.
            finished = ms >= 0;
        };
    }

    QStringList resultTexts()
    {
        QStringList texts;
        for (auto &r : results)
            texts << describe(*r);
        return texts;
    }
};

// Starts the worker and waits until it has ended and freed itself.
void runToEnd(TQueryThread *thread)
{
    // The guarded pointer turns null when the worker object is destroyed. The wait keeps the main
    // event loop running, which the worker needs for its handlers to be called. After this
    // returns, the plain pointer a test holds must not be used again.
    QPointer<TQueryThread> alive(thread);
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 60000);
}

// A worker on the connection whose events go to the recorder.
TQueryThread *newThread(Recorder &rec, TMConnection *conn)
{
    // No owner is set, because the worker deletes itself when it has ended. The handlers are
    // attached before the start, so not even the first event is missed.
    auto *thread = new TQueryThread;
    rec.attach(thread);
    thread->SetConnection(conn);
    return thread;
}

// Surrounds the expected events with those that open and close a run: start, an empty result and
// progress 0,0 before, progress 1,1 and finish after. Runs that fail or are stopped by Terminate()
// close the same way; only TerminateAndWait() cuts the closing events off.
QStringList frame(const QStringList &middle)
{
    return QStringList{QStringLiteral("start"), QStringLiteral("result:none"),
                       QStringLiteral("progress:0,0")} +
           middle + QStringList{QStringLiteral("progress:1,1"), QStringLiteral("finish")};
}

// A fresh schema (PostgreSQL), database (MariaDB) or file (SQLite) holding "t (a INT)"; the
// connection is left outside it, so a run finds t only when it switches.
class LiveDb
{
public:
    ~LiveDb()
    {
        // A destructor must not throw, so a failing drop is ignored. The drop statement is empty
        // for SQLite, and also when creating the schema or database failed, since then there is
        // nothing to remove.
        try {
            if (!m_drop.isEmpty())
                conn.ExecuteSQL(m_drop);
        } catch (...) {
        }
    }

    static std::unique_ptr<LiveDb> sqlite()
    {
        // The schema and database names stay empty here, so a worker has nothing to switch to and
        // count() reads plain "t".
        auto db = std::make_unique<LiveDb>();
        db->kind = QStringLiteral("sqlite");
        db->conn.SetProtocol(QStringLiteral("sqlite"));
        db->conn.SetDatabase(db->folder.newSQLiteFile());
        db->conn.Connect();
        db->conn.ExecuteSQL(QStringLiteral("CREATE TABLE t (a INT)"));
        return db;
    }

    static std::unique_ptr<LiveDb> server(const QString &kind, const TestSupport::LiveSetting &s)
    {
        auto db = std::make_unique<LiveDb>();
        db->kind = kind;
        TMConnection &c = db->conn;
        TestSupport::configureLive(c, kind, s);
        c.Connect();
        const QString name = TestSupport::uniqueName(QStringLiteral("qthr"));
        // PostgreSQL separates the tests by schema and MariaDB by database, so exactly one of the
        // two names is filled. The table is created by its qualified name, which avoids switching
        // the connection itself.
        if (kind == QLatin1String("postgresql")) {
            c.ExecuteSQL(QStringLiteral("CREATE SCHEMA ") + name);
            // Set before the table is created: if that next statement throws, the destructor still
            // drops the new schema. CASCADE also removes whatever a test adds to the schema later,
            // such as a sequence or another table.
            db->m_drop = QStringLiteral("DROP SCHEMA %1 CASCADE").arg(name);
            c.ExecuteSQL(QStringLiteral("CREATE TABLE %1.t (a INT)").arg(name));
            db->schema = name;
        } else {
            c.ExecuteSQL(QStringLiteral("CREATE DATABASE ") + name);
            db->m_drop = QStringLiteral("DROP DATABASE ") + name;
            c.ExecuteSQL(QStringLiteral("CREATE TABLE %1.t (a INT)").arg(name));
            db->database = name;
        }
        return db;
    }

    // A worker that has to switch to the test's schema or database to find t.
    TQueryThread *newThread(Recorder &rec)
    {
        // The leading colons are needed because this member hides the free function of the same
        // name.
        TQueryThread *thread = ::newThread(rec, &conn);
        thread->Schema = schema;
        thread->Database = database;
        return thread;
    }

    qint64 count()
    {
        // Reads the table by its qualified name, for example "name.t", so the count doesn't depend
        // on which schema or database the run left the session in.
        const QString table = schema.isEmpty() && database.isEmpty()
                                  ? QStringLiteral("t")
                                  : (schema.isEmpty() ? database : schema) + QStringLiteral(".t");
        TMReadOnlyQuery q(&conn);
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        q.Open();
        // -1 can't be mistaken for a row count, so a result without fields fails the caller's
        // comparison.
        return q.FieldCount() > 0 ? q.Fields()[0]->AsString().toLongLong() : -1;
    }

    QString kind;
    QString schema;
    QString database;
    TMConnection conn;
    TestSupport::TempFolder folder;

private:
    QString m_drop;
};

} // namespace

// Gives `db` a fresh live database of the row's kind, or skips.
#define REQUIRE_DB(db, kind)                                                                       \
    std::unique_ptr<LiveDb> db;                                                                    \
    if ((kind) == QLatin1String("sqlite")) {                                                       \
        db = LiveDb::sqlite();                                                                     \
    } else {                                                                                       \
        QUORNELL_REQUIRE_LIVE(live_, (kind) == QLatin1String("postgresql") ? Server::PostgreSQL    \
                                                                           : Server::MySQL);       \
        db = LiveDb::server(kind, live_);                                                          \
    }

// Qt Test pairs each test with the slot of the same name ending in _data: that slot fills a table,
// and the test runs once for each of its rows, with init() before each run.
class TestQueryThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void emptyText_data();
    void emptyText();
    void twoInserts_data();
    void twoInserts();
    void failingStatementEndsRun_data();
    void failingStatementEndsRun();
    void selectsGiveOneResultEach_data();
    void selectsGiveOneResultEach();
    void firstRowsBeforeTheRest();
    void laterRowsFailAfterTheFirst();
    void stopWhileTheRestIsComputed();
    void stopBetweenStatements_data();
    void stopBetweenStatements();
    void fetchOffExecutesSelect_data();
    void fetchOffExecutesSelect();
    void progressByPercent();
    void explainPrefix_data();
    void explainPrefix();
    void runFile_data();
    void runFile();
    void userStatementsRunAsPsqlRunsThem_data();
    void userStatementsRunAsPsqlRunsThem();

    void explainSwitchedOff_data();
    void explainSwitchedOff();
    void oracleOpenOrExecute_data();
    void oracleOpenOrExecute();
    void oracleExplain_data();
    void oracleExplain();
    void oracleErrorIsRaw();
    void laterSetsWaitWhenAsked_data();
    void laterSetsWaitWhenAsked();

    void terminateAndWaitWhileWorkerWaits();
    void terminateAndWaitFromHandler();
    void affectedSummary_data();
    void affectedSummary();
    void errorOffset_data();
    void errorOffset();
    void scriptOffset_data();
    void scriptOffset();
};

namespace
{
// The row name is also the value handed to REQUIRE_DB, which takes SQLite for "sqlite", PostgreSQL
// for "postgresql" and the MySQL setting for anything else.
void liveKinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"postgresql", "mysql", "sqlite"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}
} // namespace

void TestQueryThread::init()
{
    // The scripted driver is used through static functions, so its replies and log are shared by
    // all tests in the process. The reset keeps one test's replies from answering the next test's
    // statements.
    ScriptedDriver::reset();
}

// ---- live servers -----------------------------------------------------------------------------

void TestQueryThread::emptyText_data()
{
    liveKinds();
}

void TestQueryThread::emptyText()
{
    QFETCH(QString, kind);
    REQUIRE_DB(db, kind);
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    thread->SetSQL(QString());
    runToEnd(thread);
    // With no statement in the script there is no progress report between the opening and the
    // summary, and the summary still comes. Zero takes the singular "row".
    QCOMPARE(rec.events, frame({QStringLiteral("message:0 row affected (T sec).")}));
    QCOMPARE(rec.offMainThread, 0);
    QVERIFY(rec.workerOnOwnThread);
    QVERIFY(rec.finished);
}

void TestQueryThread::twoInserts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fetch");
    for (const char *kind : {"postgresql", "mysql", "sqlite"}) {
        // Both settings expect the same events: an INSERT has no result set, so turning fetching
        // on must not produce a result event.
        QTest::addRow("%s fetch off", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s fetch on", kind) << QString::fromLatin1(kind) << true;
    }
}

void TestQueryThread::twoInserts()
{
    QFETCH(QString, kind);
    QFETCH(bool, fetch);
    REQUIRE_DB(db, kind);
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    thread->Fetch = fetch;
    thread->SetSQL(QStringLiteral("INSERT INTO t VALUES (1);\nINSERT INTO t VALUES (2);"));
    runToEnd(thread);
    // The progress index counts from 0 and is reported before the statement runs: 2,0 before the
    // first INSERT and 2,1 before the second. The summary adds up both statements.
    QCOMPARE(rec.events,
             frame({"progress:2,0", "progress:2,1", "message:2 rows affected (T sec)."}));
    QCOMPARE(rec.offMainThread, 0);
    QCOMPARE(db->count(), 2);
}

void TestQueryThread::failingStatementEndsRun_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    // The number in the text is the server's own code: an SQLSTATE for PostgreSQL, a numeric code
    // for the others.
    QTest::newRow("postgresql") << "postgresql"
                                << "Error 42P01: relation \"missing\" does not exist";
    QTest::newRow("mysql") << "mysql"
                           << "Error 1146: Table '%db.missing' doesn't exist";
    QTest::newRow("sqlite") << "sqlite"
                            << "Error 1: no such table: missing";
}

void TestQueryThread::failingStatementEndsRun()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    REQUIRE_DB(db, kind);
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    thread->SetSQL(QStringLiteral("INSERT INTO t VALUES (1); INSERT INTO missing VALUES (2); "
                                  "INSERT INTO t VALUES (3)"));
    runToEnd(thread);
    // The database name is generated for each run, so the expected text holds a placeholder.
    // PostgreSQL and SQLite texts have none and stay as they are.
    error.replace(QLatin1String("%db"), db->database);
    // The second statement is announced as 3,1 and then fails, so neither 3,2 nor a summary
    // follows.
    QCOMPARE(rec.events, frame({"progress:3,0", "progress:3,1", "error:" + error}));
    // The row of the first statement stays, so the failure doesn't undo earlier statements, and
    // the third one was not run.
    QCOMPARE(db->count(), 1);
}

void TestQueryThread::selectsGiveOneResultEach_data()
{
    liveKinds();
}

void TestQueryThread::selectsGiveOneResultEach()
{
    QFETCH(QString, kind);
    REQUIRE_DB(db, kind);
    // At most one of the two names is filled, so joining them gives whichever there is, followed
    // by a point. SQLite gets no prefix at all.
    db->conn.ExecuteSQL(QStringLiteral("INSERT INTO %1t VALUES (7)")
                            .arg(db->schema.isEmpty() && db->database.isEmpty()
                                     ? QString()
                                     : db->schema + db->database + u'.'));
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    // The last SELECT names t without a qualifier, so it works on the servers only if the worker
    // has switched to the test's schema or database.
    thread->SetSQL(QStringLiteral("SELECT 1 AS a;\nSELECT 'x' AS b, 2 AS c;\nSELECT a FROM t"));
    runToEnd(thread);
    // Each result follows the progress of its own statement, and the summary counts 1 + 1 + 1
    // rows.
    QCOMPARE(rec.events, frame({"progress:3,0", "result", "progress:3,1", "result", "progress:3,2",
                                "result", "message:3 rows fetched (T sec)."}));
    // The datasets stay readable after the worker has gone.
    QCOMPARE(rec.resultTexts(), (QStringList{"a=1", "b,c=x,2", "a=7"}));
}

void TestQueryThread::firstRowsBeforeTheRest()
{
    // PostgreSQL: the page has the first rows before the server computes the rest (each row
    // draws from a sequence another session watches); the run ends with the rest kept and the
    // session outside any transaction.
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    std::unique_ptr<LiveDb> db = LiveDb::server(QStringLiteral("postgresql"), live);
    const QString sequence = db->schema + QStringLiteral(".drawn");
    db->conn.ExecuteSQL(QStringLiteral("CREATE SEQUENCE ") + sequence);
    // A second session is needed, because the tested one is busy during the run. Sequence values
    // aren't transactional, so this session sees each draw at once, even before the run commits.
    TMConnection watch;
    TestSupport::configureLive(watch, QStringLiteral("postgresql"), live);
    watch.Connect();
    const auto drawn = [&] {
        TMReadOnlyQuery q(&watch);
        q.SetSQL(QStringLiteral("SELECT last_value FROM ") + sequence);
        q.Open();
        return q.Fields()[0]->AsString().toLongLong();
    };
    const qint64 total = 20000;
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    thread->BatchRows = 1000; // read in batches, as the page does
    // Each row computed by the server draws one value, so the sequence tells how many of the 20000
    // rows exist at a given moment.
    thread->SetSQL(QStringLiteral("SELECT g, nextval('%1') FROM generate_series(1, %2) g")
                       .arg(sequence)
                       .arg(total));
    qint64 drawnAtResult = -1;
    // Keeps the recorder's handler so that the replacement can pass every dataset on to it;
    // without that call the events and results would be missing below.
    const auto record = thread->OnResult;
    thread->OnResult = [&](std::unique_ptr<TMReadOnlyQuery> data) {
        // The worker waits while this handler runs, so the reading shows the state at delivery.
        // The empty result at the start of the run is passed over, as it would give a reading
        // before the query.
        if (data)
            drawnAtResult = drawn();
        record(std::move(data));
    };
    runToEnd(thread);
    QCOMPARE(rec.events.count(QStringLiteral("result")), 1);
    // With batches of 1000, far fewer than 10000 rows should be drawn when the page gets its
    // result. A reading of -1 means that no dataset arrived.
    QVERIFY2(drawnAtResult > 0 && drawnAtResult < total / 2,
             qPrintable(QString::number(drawnAtResult)));
    // By the end of the run the server has computed the remaining rows, although the page has not
    // asked for them yet.
    QCOMPARE(drawn(), total);
    QVERIFY(!db->conn.InTransaction());
    TMReadOnlyQuery &data = *rec.results.front();
    // Moving to the last row makes the dataset read everything that was left. The second field of
    // that row holds the last value drawn, 20000.
    data.Last();
    QCOMPARE(data.RecordCount(), total);
    QCOMPARE(data.Fields()[1]->AsString(), QString::number(total));
    QCOMPARE(drawn(), total); // computed once
}

void TestQueryThread::laterRowsFailAfterTheFirst()
{
    // PostgreSQL: a query failing after the rows the page has shows them, then its error ends
    // the run; the session is free and outside any transaction.
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    std::unique_ptr<LiveDb> db = LiveDb::server(QStringLiteral("postgresql"), live);
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    thread->BatchRows = 1000;
    // The divisor becomes zero at g = 3000, which is in the third batch of 1000. The first batch
    // is therefore delivered without trouble, and the error comes while the rest is computed.
    thread->SetSQL(QStringLiteral(
        "SELECT 1 / (3000 - g) AS v FROM generate_series(1, 5000) g;\nINSERT INTO t VALUES (1)"));
    runToEnd(thread);
    QCOMPARE(rec.events, frame({"progress:2,0", "result", "error:Error 22012: division by zero"}));
    // The INSERT after the failing SELECT was not run.
    QCOMPARE(db->count(), 0);
    QVERIFY(!db->conn.InTransaction());
    // The dataset keeps the rows it was delivered with; those computed between row 1001 and the
    // failure are not added.
    QCOMPARE(rec.results.front()->RecordCount(), 1000);
}

void TestQueryThread::stopWhileTheRestIsComputed()
{
    // PostgreSQL: Stop while the server computes the rows after those the page has ends the
    // run with the cancel; the session is free and outside any transaction.
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    std::unique_ptr<LiveDb> db = LiveDb::server(QStringLiteral("postgresql"), live);
    TMConnection watch;
    TestSupport::configureLive(watch, QStringLiteral("postgresql"), live);
    watch.Connect();
    const auto value = [](TMConnection &c, const QString &sql) {
        TMReadOnlyQuery q(&c);
        q.SetSQL(sql);
        q.Open();
        return q.Fields()[0]->AsString();
    };
    // Asked on the tested connection itself and before the run, since the id belongs to that
    // session and the session is busy afterwards.
    const QString pid = value(db->conn, QStringLiteral("SELECT pg_backend_pid()"));
    Recorder rec;
    QPointer<TQueryThread> thread = db->newThread(rec);
    thread->BatchRows = 1000;
    // The first batch ends at row 1000, so the page gets its rows, and row 2000 then holds the
    // server for 600 seconds. That is far longer than the 60 seconds runToEnd allows, so only a
    // cancel lets the test pass.
    thread->SetSQL(QStringLiteral("SELECT g, CASE WHEN g = 2000 THEN pg_sleep(600)::text END "
                                  "FROM generate_series(1, 3000) g"));
    bool stopped = false;
    // The timer fires on the main thread, in the event loop that runToEnd keeps going, and polls
    // every 10 ms.
    QTimer stopper;
    stopper.setInterval(10);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        // The moment to stop is when the tested backend is active in its COMMIT: the first rows
        // are out by then and the remaining ones are being computed.
        const QString committing =
            QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE pid = %1 "
                           "AND state = 'active' AND query = 'COMMIT'")
                .arg(pid);
        // The guarded pointer may already be null if the run ended early, and the flag makes sure
        // the stop is sent once. Both are tested first, so no further query is sent to the
        // watching session after that.
        if (stopped || !thread || value(watch, committing) != QLatin1String("1"))
            return;
        stopped = true;
        // Terminate asks the run to end, and CancelRunning breaks off the statement the server is
        // working on. The server answers the cancel with error 57014, which is the last thing the
        // run reports.
        thread->Terminate();
        db->conn.CancelRunning();
    });
    stopper.start();
    runToEnd(thread);
    stopper.stop();
    // Without this check, a run that ended before the timer ever saw the COMMIT would be harder to
    // tell from a wrong event list.
    QVERIFY(stopped);
    QCOMPARE(rec.events, frame({"progress:1,0", "result",
                                "error:Error 57014: canceling statement due to user request"}));
    QVERIFY(!db->conn.InTransaction());
    QCOMPARE(db->count(), 0);
}

void TestQueryThread::stopBetweenStatements_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fromHandler");
    for (const char *kind : {"postgresql", "mysql", "sqlite"}) {
        QTest::addRow("%s in progress handler", kind) << QString::fromLatin1(kind) << true;
        QTest::addRow("%s while running", kind) << QString::fromLatin1(kind) << false;
    }
}

void TestQueryThread::stopBetweenStatements()
{
    QFETCH(QString, kind);
    QFETCH(bool, fromHandler);
    REQUIRE_DB(db, kind);
    // Enough statements that a request sent during statement 3 should take effect before the
    // script is through.
    const int total = 200;
    QStringList script;
    for (int i = 0; i < total; ++i)
        script << QStringLiteral("INSERT INTO t VALUES (%1);").arg(i);
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    thread->Fetch = false;
    thread->SetSQL(script.join(u'\n'));
    rec.progressHook = [&](int count, int index) {
        // Progress 200,3 comes after statements 0, 1 and 2 have run and before statement 3 does.
        if (count != total || index != 3)
            return;
        // Called here, the request is set while the worker still waits for this handler, so
        // statement 3 is not run. The timer variant posts the call to the main event loop, so it
        // comes after the handler has returned and the worker is going again; with the worker as
        // its context, the call is dropped if the worker has been deleted.
        if (fromHandler)
            thread->Terminate();
        else // from the main thread while the worker runs statement 3
            QTimer::singleShot(0, thread, [thread] { thread->Terminate(); });
    };
    runToEnd(thread);
    const qint64 inserted = db->count();
    // Guards the indexing below, which reaches back four entries from the end.
    QVERIFY(rec.events.size() >= 5);
    // A stop between statements isn't an error: the run closes with the usual summary, counting
    // only the statements that were executed.
    QCOMPARE(rec.events.mid(rec.events.size() - 3),
             (QStringList{QStringLiteral("message:%1 rows affected (T sec).").arg(inserted),
                          "progress:1,1", "finish"}));
    if (fromHandler) {
        // The outcome is exact in this case, with rows 0, 1 and 2 inserted.
        QCOMPARE(inserted, 3);
        QCOMPARE(rec.events, frame({"progress:200,0", "progress:200,1", "progress:200,2",
                                    "progress:200,3", "message:3 rows affected (T sec)."}));
    } else {
        // The request may reach the worker before or after it looks at statement 3.
        QVERIFY2(inserted >= 3 && inserted < total, qPrintable(QString::number(inserted)));
        // The last progress names the statement that was not run.
        QCOMPARE(rec.events[rec.events.size() - 4],
                 QStringLiteral("progress:200,%1").arg(inserted));
    }
}

void TestQueryThread::fetchOffExecutesSelect_data()
{
    liveKinds();
}

void TestQueryThread::fetchOffExecutesSelect()
{
    QFETCH(QString, kind);
    REQUIRE_DB(db, kind);
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    // With fetching off, a SELECT is executed like any other statement and its dataset isn't
    // delivered.
    thread->Fetch = false;
    thread->SetSQL(QStringLiteral(
        "INSERT INTO t VALUES (1); INSERT INTO t VALUES (2); SELECT a FROM t ORDER BY a"));
    runToEnd(thread);
    // No result set; the SELECT's two rows join the count.
    QCOMPARE(rec.events, frame({"progress:3,0", "progress:3,1", "progress:3,2",
                                "message:4 rows affected (T sec)."}));
    QVERIFY(rec.results.empty());
}

void TestQueryThread::progressByPercent()
{
    REQUIRE_DB(db, QStringLiteral("sqlite"));
    // Each statement is 0.4 percent of the script, which makes the rounding visible: index 2 is
    // 0.8 percent and still counts as 0, index 3 is 1.2 percent and is the first to reach 1.
    const int total = 250;
    QStringList script;
    for (int i = 0; i < total; ++i)
        script << QStringLiteral("INSERT INTO t VALUES (%1);").arg(i);
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    thread->Fetch = false;
    thread->ProgressByPercent = true;
    thread->SetSQL(script.join(u'\n'));
    runToEnd(thread);
    QCOMPARE(db->count(), qint64(total));
    // One report per whole percent, each at the first statement that reaches it.
    QStringList progress;
    // The count of 250 in the prefix leaves out the progress reports 0,0 and 1,1 that open and
    // close the run.
    for (const QString &event : rec.events)
        if (event.startsWith(QStringLiteral("progress:250,")))
            progress << event;
    // Percentages 0 to 99 give 100 reports. 2 percent is reached exactly at index 5, and 99
    // percent first at index 248, which is 99.2 percent; index 247 is still 98.8.
    QCOMPARE(progress.size(), 100);
    QCOMPARE(progress[0], QStringLiteral("progress:250,0"));
    QCOMPARE(progress[1], QStringLiteral("progress:250,3"));
    QCOMPARE(progress[2], QStringLiteral("progress:250,5"));
    QCOMPARE(progress.last(), QStringLiteral("progress:250,248"));
}

void TestQueryThread::explainPrefix_data()
{
    liveKinds();
}

void TestQueryThread::explainPrefix()
{
    QFETCH(QString, kind);
    REQUIRE_DB(db, kind);
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    thread->Explain = true;
    thread->SetSQL(QStringLiteral("INSERT INTO t VALUES (1)"));
    runToEnd(thread);
    // Each server's plan has its own number of rows.
    QStringList events = rec.events;
    // Replaces only the row count at the start of the summary, singular or plural, so that one
    // expected list fits the three plans.
    events.replaceInStrings(QRegularExpression(QStringLiteral("^message:\\d+ rows? fetched")),
                            QStringLiteral("message:plan fetched"));
    QCOMPARE(events, frame({"progress:1,0", "result", "message:plan fetched (T sec)."}));
    QVERIFY(rec.results.size() == 1 && rec.results[0]->FieldCount() > 0);
    QCOMPARE(db->count(), 0); // planned, not run
}

void TestQueryThread::runFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QStringList>("middle");
    // The encoder writes no byte order mark by default, so the two bytes FF FE are put in front by
    // hand. The script also has CR LF line ends, a letter outside ASCII and a comment after the
    // last semicolon, which must not count as a third statement.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QByteArray script =
        "\xFF\xFE" + QByteArray(utf16(QStringLiteral("INSERT INTO t VALUES (1);\r\n"
                                                     "INSERT INTO t VALUES (2); -- café\r\n")));
    QTest::newRow("utf-16 with mark")
        << script
        << QStringList{"progress:2,0", "progress:2,1", "message:2 rows affected (T sec)."};
    // The error text depends on the system, so "error:" stands only for its beginning and this
    // list isn't compared as a whole.
    QTest::newRow("missing file") << QByteArray() << QStringList{"error:"};
}

void TestQueryThread::runFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, middle);
    auto db = LiveDb::sqlite();
    const QString name = db->folder.file(QStringLiteral("script.sql"));
    // For the row without content nothing is written, and the name then points to a file that
    // doesn't exist. In the other case the file object goes out of scope here, which closes the
    // file before the worker reads it.
    if (!content.isEmpty()) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    thread->Fetch = false;
    // The text is set first and the file name after it. The file must win: had "SELECT 1" been
    // run, the events would show one statement instead of the two from the file.
    thread->SetSQL(QStringLiteral("SELECT 1"));
    thread->SetFileName(name);
    QVERIFY(thread->FileMode);
    runToEnd(thread);
    if (content.isEmpty()) {
        // Three opening events, the error and two closing ones make six, so the error is at index
        // 3. It has to name the file.
        QCOMPARE(rec.events.size(), 6);
        QVERIFY2(rec.events[3].startsWith(QLatin1String("error:")) && rec.events[3].contains(name),
                 qPrintable(rec.events[3]));
        return;
    }
    QCOMPARE(rec.events, frame(middle));
    QCOMPARE(db->count(), 2);
}

namespace
{

// psql's output of a script (fields parted by "|", no headers or command tags), or an empty
// text with Error set.
QString RunPsql(const TestSupport::LiveSetting &Live, const QString &Script, QString &Error)
{
    const QString path = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (path.isEmpty()) {
        // The caller compares this exact text to skip the test instead of failing it.
        Error = QStringLiteral("no psql");
        return QString();
    }
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passing the password in the environment keeps psql from asking for it.
    env.insert(QStringLiteral("PGPASSWORD"), Live.password);
    psql.setProcessEnvironment(env);
    // The user's start-up file is left out, as it could change settings and output. ON_ERROR_STOP
    // makes a failing statement end psql with a non-zero exit code, which the check below relies
    // on.
    psql.start(path, {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                      QStringLiteral("-t"), QStringLiteral("-F"), QStringLiteral("|"),
                      QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                      Live.host, QStringLiteral("-p"), QString::number(Live.port),
                      QStringLiteral("-U"), Live.user, QStringLiteral("-d"), Live.database});
    psql.write(Script.toUtf8());
    // psql reads the script from its standard input and ends when that is closed; without this it
    // would wait for more until the timeout.
    psql.closeWriteChannel();
    if (!psql.waitForFinished(120000) || psql.exitCode() != 0) {
        Error = QString::fromUtf8(psql.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(psql.readAllStandardOutput());
}

} // namespace

void TestQueryThread::userStatementsRunAsPsqlRunsThem_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("statement"); // %1: the test's schema
    QTest::addColumn<int>("batchRows");
    const QString session =
        QStringLiteral("SET extra_float_digits = 0;\nSET DateStyle = 'SQL, DMY';\n");
    // The script opens a transaction and doesn't end it, because SET LOCAL lasts only until the
    // transaction does. The test commits by itself, after looking at the settings.
    const QString local = QStringLiteral("BEGIN;\nSET LOCAL extra_float_digits = 0;\n"
                                         "SET LOCAL DateStyle = 'SQL, DMY';\n");
    // The first field turns the number and the date into text inside an expression, the next two
    // are returned in their own types. With extra_float_digits at 0 the sum is 0.3 instead of
    // 0.30000000000000004, and DMY reads 03/04/2021 as 3 April.
    const QString select = QStringLiteral(
        "SELECT (0.1::float8 + 0.2)::text || ' ' || '03/04/2021'::date::text AS t, "
        "0.1::float8 + 0.2 AS f, '03/04/2021'::date AS d, "
        "current_setting('extra_float_digits') AS e, current_setting('DateStyle') AS s;\n");
    const QString insert = QStringLiteral(
        "INSERT INTO %1.v (v) VALUES ((0.1::float8 + 0.2)::text || ' ' || "
        "'03/04/2021'::date::text) RETURNING v, current_setting('extra_float_digits'), "
        "current_setting('DateStyle');\n");
    // A query page reads its results in batches; a SQL file and a view's data read them whole.
    for (const int batch : {1000, 0}) {
        // A batch size of 0 stands for reading the result whole. Two sizes times four scripts give
        // eight rows.
        const char *how = batch ? "in batches" : "whole";
        QTest::addRow("SELECT after SET, %s", how) << session << select << batch;
        QTest::addRow("SELECT after SET LOCAL, %s", how) << local << select << batch;
        QTest::addRow("INSERT RETURNING after SET, %s", how) << session << insert << batch;
        QTest::addRow("INSERT RETURNING after SET LOCAL, %s", how) << local << insert << batch;
    }
}

// PostgreSQL: a user's own statements run under the user's settings exactly as psql runs them,
// with nothing of the program's set around them. After the user's SET extra_float_digits = 0
// and DateStyle 'SQL, DMY' (for the session or inside a transaction), a SELECT and an
// INSERT ... RETURNING give what psql gives (15 digits, dates in the user's style), the table
// holds what psql stores (read with psql), and the session's settings are the user's.
void TestQueryThread::userStatementsRunAsPsqlRunsThem()
{
    QFETCH(QString, settings);
    QFETCH(QString, statement);
    QFETCH(int, batchRows);
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    std::unique_ptr<LiveDb> db = LiveDb::server(QStringLiteral("postgresql"), live);
    db->conn.ExecuteSQL(QStringLiteral("CREATE TABLE %1.v (v text)").arg(db->schema));
    const bool transaction = settings.startsWith(QLatin1String("BEGIN"));
    // Only a statement with a placeholder goes through arg, which prints a warning when it finds
    // nothing to replace.
    const QString script =
        settings +
        (statement.contains(QLatin1String("%1")) ? statement.arg(db->schema) : statement);

    QString error;
    // psql runs the same script first, in a session of its own, with a COMMIT added where the
    // script opens a transaction. Its INSERT is therefore stored and visible to others before the
    // worker starts.
    const QString expected =
        RunPsql(live, script + (transaction ? QStringLiteral("COMMIT;\n") : QString()), error);
    if (expected.isEmpty() && error == u"no psql")
        QSKIP("psql is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));

    Recorder rec;
    TQueryThread *thread = db->newThread(rec);
    thread->BatchRows = batchRows;
    thread->SetSQL(script);
    runToEnd(thread);
    QVERIFY2(rec.events.filter(QStringLiteral("error:")).isEmpty(),
             qPrintable(rec.events.join(u'\n')));
    // Setting values and opening a transaction give no result sets, so the one dataset belongs to
    // the last statement.
    QCOMPARE(rec.results.size(), size_t(1));
    TMReadOnlyQuery &result = *rec.results.front();
    QStringList cells;
    result.First();
    for (int i = 0; i < result.FieldCount(); ++i)
        cells << result.Fields()[i]->AsString();
    // The cells are joined with the separator psql was told to use; trimming takes off the line
    // end psql writes.
    QCOMPARE(cells.join(u'|'), expected.trimmed());

    // The session's settings are the user's after the run.
    const auto show = [&](const char *name) {
        // Settings belong to a session, so they are asked on the connection that ran the script.
        TMReadOnlyQuery q(&db->conn);
        q.SetSQL(QStringLiteral("SHOW ") + QLatin1String(name));
        q.Open();
        return q.Fields()[0]->AsString();
    };
    // Has to come before the COMMIT, since values given by SET LOCAL end with the transaction.
    QCOMPARE(show("extra_float_digits"), QStringLiteral("0"));
    QCOMPARE(show("DateStyle"), QStringLiteral("SQL, DMY"));
    if (transaction) {
        db->conn.ExecuteSQL(QStringLiteral("COMMIT"));
        // After the COMMIT the session's earlier value is back, which shows that the run kept SET
        // LOCAL local to the transaction.
        QCOMPARE(show("extra_float_digits"), QStringLiteral("3"));
    }
    // What the server stored, as psql reads it: psql's row and the page's alike.
    if (statement.startsWith(QLatin1String("INSERT"))) {
        // psql is another session, so it sees the worker's row only after the COMMIT above. The
        // table then holds two rows, one from psql's run and one from the worker's, and both must
        // have the same text.
        const QString stored = RunPsql(
            live, QStringLiteral("SELECT v FROM %1.v ORDER BY v;\n").arg(db->schema), error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(stored.split(u'\n', Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("0.3 03/04/2021"), QStringLiteral("0.3 03/04/2021")}));
    }
}

// ---- SQL Server, Sybase and Oracle on the scripted driver ---------------------------------

namespace
{

std::unique_ptr<TMConnection> scriptedConnection(const QString &protocol)
{
    auto c = std::make_unique<TMConnection>();
    // These replies have to be in place before Connect(), which asks an Oracle server for the
    // current schema and the user's roles.
    if (protocol.contains(QLatin1String("oracle"))) {
        ScriptedDriver::onMatch(QStringLiteral("CURSCHEMA"),
                                ScriptedReply::rows({QStringLiteral("CURSCHEMA")}).row({"SCOTT"}));
        ScriptedDriver::onMatch(QStringLiteral("USER_ROLE_PRIVS"),
                                ScriptedReply::rows({QStringLiteral("USERNAME")}));
    }
    c->SetProtocol(protocol);
    c->Connect();
    // Drops the statements sent while connecting, so the log holds only what the run sends.
    ScriptedDriver::clearLog();
    return c;
}

} // namespace

void TestQueryThread::explainSwitchedOff_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("explain");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("middle");
    const QStringList ok{"progress:2,0", "result", "progress:2,1", "result",
                         "message:2 rows fetched (T sec)."};
    const QString failure = "error:Error 208: Invalid object name 'u'.";
    QTest::newRow("sql server explain") << "scripted-mssql" << true << false
                                        << QStringList{"SET SHOWPLAN_ALL ON", "SELECT * FROM t",
                                                       "SELECT * FROM u", "SET SHOWPLAN_ALL OFF"}
                                        << ok;
    // The plan mode is a session setting, so it has to be switched off after a failure as well;
    // otherwise later statements on the connection would be planned and not run.
    QTest::newRow("sql server explain, second fails")
        << "scripted-mssql" << true << true
        << QStringList{"SET SHOWPLAN_ALL ON", "SELECT * FROM t", "SELECT * FROM u",
                       "SET SHOWPLAN_ALL OFF"}
        << QStringList{"progress:2,0", "result", "progress:2,1", failure};
    // Without explain, no SET is sent around the statements, even when one fails.
    QTest::newRow("sql server without explain")
        << "scripted-mssql" << false << true << QStringList{"SELECT * FROM t", "SELECT * FROM u"}
        << QStringList{"progress:2,0", "result", "progress:2,1", failure};
    // Sybase plans come as server messages; the statements give no result sets and, under
    // noexec, are compiled but never run.
    const QStringList sybase{"set showplan on", "set noexec on",  "SELECT * FROM t",
                             "SELECT * FROM u", "set noexec off", "set showplan off"};
    // Each plan text arrives as a message after the progress of its statement. No rows are
    // fetched, so the summary counts 0. The two settings are switched off in the reverse order,
    // noexec first.
    QTest::newRow("sybase explain")
        << "scripted-sybase" << true << false << sybase
        << QStringList{"progress:2,0", "message:PLAN t", "progress:2,1", "message:PLAN u",
                       "message:0 row affected (T sec)."};
    QTest::newRow("sybase explain, second fails")
        << "scripted-sybase" << true << true << sybase
        << QStringList{"progress:2,0", "message:PLAN t", "progress:2,1", failure};
}

void TestQueryThread::explainSwitchedOff()
{
    QFETCH(QString, protocol);
    QFETCH(bool, explain);
    QFETCH(bool, fail);
    QFETCH(QStringList, statements);
    QFETCH(QStringList, middle);
    auto conn = scriptedConnection(protocol);
    // One reply serves both kinds of server: the SQL Server rows expect its dataset as a result
    // event, the Sybase rows expect only its message.
    ScriptedDriver::on(QStringLiteral("SELECT * FROM t"),
                       ScriptedReply::rows({QStringLiteral("StmtText")})
                           .row({"t"})
                           .messages(QStringLiteral("PLAN t")));
    ScriptedDriver::on(QStringLiteral("SELECT * FROM u"),
                       fail ? ScriptedReply::error(QStringLiteral("Invalid object name 'u'."), 208,
                                                   QStringLiteral("42S02"))
                            : ScriptedReply::rows({QStringLiteral("StmtText")})
                                  .row({"u"})
                                  .messages(QStringLiteral("PLAN u")));
    Recorder rec;
    TQueryThread *thread = newThread(rec, conn.get());
    thread->Schema = QStringLiteral("dbo"); // switches nothing on these kinds
    thread->Explain = explain;
    thread->SetSQL(QStringLiteral("SELECT * FROM t;\nSELECT * FROM u"));
    runToEnd(thread);
    // Compares the complete log, so a missing, extra or misplaced SET fails the test.
    QCOMPARE(ScriptedDriver::statements(), statements);
    QCOMPARE(rec.events, frame(middle));
}

void TestQueryThread::oracleOpenOrExecute_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("opened");
    QTest::newRow("select in lower case") << "select * from dual" << true;
    QTest::newRow("select and a line break") << "SELECT\n* FROM dual" << true;
    QTest::newRow("with") << "WITH a AS (SELECT 1 x FROM dual) SELECT x FROM a" << true;
    QTest::newRow("comment first") << "-- rows\nSELECT * FROM dual" << true;
    QTest::newRow("parenthesis") << "(SELECT * FROM dual)" << true;
    // The keyword has to match as a whole word; a text that merely begins with the letters SELECT
    // is executed.
    QTest::newRow("selected is no select") << "SELECTED_ROWS" << false;
    QTest::newRow("insert") << "INSERT INTO t VALUES (1)" << false;
}

void TestQueryThread::oracleOpenOrExecute()
{
    QFETCH(QString, statement);
    QFETCH(bool, opened);
    // All replies in this test have rows, so the reply doesn't tell a query from another
    // statement: the worker must decide by the statement's text, past case, comments and
    // parentheses.
    auto conn = scriptedConnection(QStringLiteral("scripted-oracle"));
    // Every statement answers rows: an executed one drops them and reports their count.
    ScriptedDriver::setDefaultReply(
        ScriptedReply::rows({QStringLiteral("X")}).row({1}).withRowsAffected(1));
    Recorder rec;
    TQueryThread *thread = newThread(rec, conn.get());
    thread->SetSQL(statement);
    runToEnd(thread);
    QCOMPARE(ScriptedDriver::statements(), QStringList{statement});
    // The summary shows which way was taken: an opened statement counts its row as fetched, an
    // executed one as affected and without a result event.
    QCOMPARE(rec.events,
             frame(opened ? QStringList{"progress:1,0", "result", "message:1 row fetched (T sec)."}
                          : QStringList{"progress:1,0", "message:1 row affected (T sec)."}));
}

void TestQueryThread::oracleExplain_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("fetch");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("middle");
    // The plan table is emptied once, each statement is then explained into it, and a single query
    // reads all plans at the end. That is why the result comes after the summary here.
    QTest::newRow("two statements")
        << "SELECT * FROM t;\nUPDATE t SET a = 1" << true
        << QStringList{"DELETE PLAN_TABLE", "EXPLAIN PLAN FOR SELECT * FROM t",
                       "EXPLAIN PLAN FOR UPDATE t SET a = 1", OraclePlanQuery}
        << QStringList{"progress:2,0", "progress:2,1", "message:0 row affected (T sec).", "result"};
    // Even without a statement the table is emptied and read.
    QTest::newRow("empty text") << "" << true << QStringList{"DELETE PLAN_TABLE", OraclePlanQuery}
                                << QStringList{"message:0 row affected (T sec).", "result"};
    // With fetching off the plans are written but not read, so neither the plan query nor a result
    // event appears.
    QTest::newRow("fetch off") << "SELECT * FROM t" << false
                               << QStringList{"DELETE PLAN_TABLE",
                                              "EXPLAIN PLAN FOR SELECT * FROM t"}
                               << QStringList{"progress:1,0", "message:0 row affected (T sec)."};
}

void TestQueryThread::oracleExplain()
{
    QFETCH(QString, sql);
    QFETCH(bool, fetch);
    QFETCH(QStringList, statements);
    QFETCH(QStringList, middle);
    auto conn = scriptedConnection(QStringLiteral("scripted-oracle"));
    // The null in the first row must come out as an empty text, which gives "SELECT STATEMENT (),"
    // in the comparison below.
    ScriptedDriver::on(OraclePlanQuery, ScriptedReply::rows({"Operation", "Object"})
                                            .row({"SELECT STATEMENT ()", nullptr})
                                            .row({" TABLE ACCESS (FULL)", "T"}));
    Recorder rec;
    TQueryThread *thread = newThread(rec, conn.get());
    thread->Explain = true;
    thread->Fetch = fetch;
    thread->SetSQL(sql);
    runToEnd(thread);
    QCOMPARE(ScriptedDriver::statements(), statements);
    QCOMPARE(rec.events, frame(middle));
    if (fetch)
        QCOMPARE(rec.resultTexts(),
                 QStringList{"Operation,Object=SELECT STATEMENT (),| TABLE ACCESS (FULL),T"});
}

void TestQueryThread::oracleErrorIsRaw()
{
    auto conn = scriptedConnection(QStringLiteral("scripted-oracle"));
    ScriptedDriver::on(
        QStringLiteral("DROP TABLE x"),
        ScriptedReply::error(QStringLiteral("ORA-00942: table or view does not exist"), 942,
                             QStringLiteral("42000")));
    Recorder rec;
    TQueryThread *thread = newThread(rec, conn.get());
    // The scripted session reports SCOTT as its current schema, so the worker has to switch before
    // the first statement. The name is sent in quotes.
    thread->Schema = QStringLiteral("HR");
    thread->SetSQL(QStringLiteral("DROP TABLE x; DROP TABLE y"));
    runToEnd(thread);
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"ALTER SESSION SET CURRENT_SCHEMA=\"HR\"", "DROP TABLE x"}));
    // The driver's error carries the number 942, yet the text has no "Error 942:" in front, unlike
    // the other kinds of server. The second DROP isn't sent.
    QCOMPARE(rec.events, frame({"progress:2,0", "error:ORA-00942: table or view does not exist"}));
}

void TestQueryThread::laterSetsWaitWhenAsked_data()
{
    QTest::addColumn<bool>("defer");
    QTest::addColumn<int>("firstRows");
    QTest::addColumn<QString>("then"); // after the wait: "resume", "stop" or "fail"
    QTest::addColumn<QStringList>("events");
    const QStringList all{"progress:2,0", "result", "result", "progress:2,1", "result"};
    // The count of 1002 is 1000 rows from the first batch plus one each from the second set and
    // the second statement; rows of the first set beyond its first batch are not counted.
    QTest::newRow("not asked") << false << 5000 << QString()
                               << frame(all + QStringList{"message:1002 rows fetched (T sec)."});
    // Five rows fit in one batch, so nothing is left on the session and no defer event comes even
    // though it was asked for. The count is 5 + 1 + 1.
    QTest::newRow("first set read at once")
        << true << 5 << QString() << frame(all + QStringList{"message:7 rows fetched (T sec)."});
    QTest::newRow("read to its end")
        << true << 5000 << "resume"
        << frame({"progress:2,0", "result", "defer", "result", "progress:2,1", "result",
                  "message:1002 rows fetched (T sec)."});
    // A stop during the wait ends the run without a summary and without the later sets.
    QTest::newRow("given up") << true << 5000 << "stop"
                              << frame({"progress:2,0", "result", "defer"});
    // Here the stop arrives one step earlier, with the delivery of the first set, so the run
    // doesn't get as far as asking for the wait.
    QTest::newRow("stopped before the wait")
        << true << 5000 << "stopped" << frame({"progress:2,0", "result"});
    QTest::newRow("reading failed")
        << true << 5000 << "fail"
        << frame({"progress:2,0", "result", "defer", "error:Error 7: gone"});
}

// Asked to, a run hands over a set that still has rows on the session and waits, before its
// later sets and statements, until told what the set's reader found after its last row. Not
// asked, or with the whole set read at once, it goes straight on.
void TestQueryThread::laterSetsWaitWhenAsked()
{
    QFETCH(bool, defer);
    QFETCH(int, firstRows);
    QFETCH(QString, then);
    QFETCH(QStringList, events);
    auto conn = scriptedConnection(QStringLiteral("scripted-sybase"));
    // One statement answers with two result sets: firstRows numbered rows, then a set with the
    // single row "b".
    ScriptedDriver::on(
        QStringLiteral("EXEC report"),
        ScriptedReply::rows({QStringLiteral("N")})
            .generate(firstRows, [](qint64 row, int) { return QByteArray::number(row); })
            .then(ScriptedReply::rows({QStringLiteral("B")}).row({"b"})));
    ScriptedDriver::on(QStringLiteral("SELECT 2"),
                       ScriptedReply::rows({QStringLiteral("C")}).row({2}));
    Recorder rec;
    TQueryThread *thread = newThread(rec, conn.get());
    // Decides whether the first set is read at once: 5 rows fit in the batch, 5000 leave 4000 on
    // the session.
    thread->BatchRows = 1000;
    thread->DeferLaterSets = defer;
    thread->SetSQL(QStringLiteral("EXEC report;\nSELECT 2"));
    if (then == QLatin1String("stopped")) {
        // Stop reaches the run as it hands the first set over.
        const TQueryThread::TResultEvent deliver = thread->OnResult;
        // Wraps the recorder's handler. The null dataset at the start of the run must not trigger
        // the stop, or the run would end before its first statement.
        thread->OnResult = [thread, deliver](std::unique_ptr<TMReadOnlyQuery> data) {
            if (data)
                thread->Terminate();
            deliver(std::move(data));
        };
    }
    rec.deferHook = [&] {
        // The statement after waits too.
        QCOMPARE(ScriptedDriver::statements().size(), 1);
        // At this point the set just handed over is the newest in the list.
        TMReadOnlyQuery &first = *rec.results.back();
        if (then == QLatin1String("stop")) {
            thread->Terminate();
        } else if (then == QLatin1String("fail")) {
            // Reports a failed read in place of a next set. The run ends with this error, and its
            // text and code 7 give "Error 7: gone".
            thread->ResumeLaterSets(
                nullptr, std::make_exception_ptr(EDatabaseError(QStringLiteral("gone"), 7)));
        } else {
            // The order matters: the next set follows the last row of this one on the session, so
            // all rows have to be read before it can be taken. Ownership of the next set passes
            // back to the worker.
            first.FetchAllRows();
            thread->ResumeLaterSets(first.TakeNextResult(), nullptr);
        }
    };
    runToEnd(thread);
    QCOMPARE(rec.events, events);
    if (then == QLatin1String("resume") || then.isEmpty()) {
        // Leaves out the first set, whose text would have up to 5000 rows.
        QCOMPARE(rec.resultTexts().mid(1), (QStringList{"B=b", "C=2"}));
        // When the hook ran, it read the whole set, so all 5000 rows are there. Otherwise the
        // dataset holds its first batch, which is 5 or 1000 rows.
        QCOMPARE(rec.results.front()->RecordCount(), then.isEmpty() ? qMin(firstRows, 1000) : 5000);
    }
}

// ---- threads ----------------------------------------------------------------------------------

void TestQueryThread::terminateAndWaitWhileWorkerWaits()
{
    auto conn = scriptedConnection(QStringLiteral("scripted-mssql"));
    ScriptedDriver::setDefaultReply(ScriptedReply::rows({QStringLiteral("A")}).row({1}));
    Recorder rec;
    TQueryThread *thread = newThread(rec, conn.get());
    QPointer<TQueryThread> alive(thread);
    thread->SetSQL(QStringLiteral("SELECT 1; SELECT 2"));
    thread->start();
    // Without running the event loop: the worker now waits for OnStart to run.
    QThread::msleep(200);
    QElapsedTimer timer;
    timer.start();
    // The main thread now waits for a worker that itself waits for the main thread, so the call
    // has to release the worker from its pending event; otherwise neither would go on.
    thread->TerminateAndWait();
    QVERIFY(TestSupport::prompt(timer.elapsed()));
    // The object can still be asked here, because it is freed only once the event loop runs, in
    // the wait that follows.
    QVERIFY(thread->isFinished());
    QTRY_VERIFY(alive.isNull());
    // The pending start event must be dropped, not delivered late, and the run must not have
    // reached a statement.
    QVERIFY(rec.events.isEmpty());
    QVERIFY(ScriptedDriver::statements().isEmpty());
}

void TestQueryThread::terminateAndWaitFromHandler()
{
    auto conn = scriptedConnection(QStringLiteral("scripted-mssql"));
    Recorder rec;
    TQueryThread *thread = newThread(rec, conn.get());
    // A page closing from within an event waits for the worker that waits for that event.
    rec.progressHook = [&](int count, int index) {
        // Only the progress report before the first statement triggers this, not the 0,0 that
        // opens the run.
        if (count == 3 && index == 0)
            thread->TerminateAndWait();
    };
    thread->SetSQL(QStringLiteral("SELECT 1; SELECT 2; SELECT 3"));
    runToEnd(thread);
    // The list ends with the event being handled. Unlike a run stopped by Terminate(), this one
    // sends no summary and no closing events, so frame() isn't used.
    QCOMPARE(rec.events, (QStringList{"start", "result:none", "progress:0,0", "progress:3,0"}));
    QVERIFY(ScriptedDriver::statements().isEmpty());
}

void TestQueryThread::affectedSummary_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("ms");
    // -1 means that there was no result set at all, while 0 stands for an empty one and is
    // reported as "0 row fetched". With a result set, the affected part appears only if rows were
    // affected.
    QTest::addColumn<qint64>("fetched");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << "C" << qint64(0) << qint64(0) << qint64(-1)
                          << "0 row affected (0 sec).";
    // Milliseconds are shown as seconds without trailing zeros: 1500 becomes 1.5.
    QTest::newRow("one") << "C" << qint64(1) << qint64(1500) << qint64(-1)
                         << "1 row affected (1.5 sec).";
    QTest::newRow("two") << "C" << qint64(2) << qint64(12) << qint64(-1)
                         << "2 rows affected (0.012 sec).";
    // Neither number gets a thousands separator, although the locale has one.
    QTest::newRow("long run") << "en_US" << qint64(12345) << qint64(1234000) << qint64(-1)
                              << "12345 rows affected (1234 sec).";
    QTest::newRow("decimal comma")
        << "de_DE" << qint64(3) << qint64(250) << qint64(-1) << "3 rows affected (0,25 sec).";
    QTest::newRow("one row fetched")
        << "C" << qint64(0) << qint64(5) << qint64(1) << "1 row fetched (0.005 sec).";
    QTest::newRow("empty result") << "C" << qint64(0) << qint64(5) << qint64(0)
                                  << "0 row fetched (0.005 sec).";
    QTest::newRow("fetched and affected") << "C" << qint64(2) << qint64(5) << qint64(3)
                                          << "3 rows fetched, 2 rows affected (0.005 sec).";
}

void TestQueryThread::affectedSummary()
{
    QFETCH(QString, locale);
    QFETCH(qint64, rows);
    QFETCH(qint64, ms);
    QFETCH(qint64, fetched);
    QFETCH(QString, text);
    // A default-constructed locale is a copy of the current default. It is put back before the
    // comparison, because a failing QCOMPARE leaves the function at once and later tests would
    // keep the changed locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    const QString summary = TQueryThread::AffectedSummary(rows, ms, fetched);
    QLocale::setDefault(saved);
    QCOMPARE(summary, text);
}

void TestQueryThread::errorOffset_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("offset");
    // The offsets below count from here: the first line has 13 characters, the second starts at
    // 14, its second WHERE is at 20, and the whole text is 27 long.
    const QString twoLines = QStringLiteral("SELECT 2 AS b\nWHERE WHERE x");
    // A server position counts from 1 and the offset from 0, so 21 becomes 20. Position 0 stands
    // for none, and the place is then taken from the message.
    QTest::newRow("position") << "syntax error at or near \"WHERE\"" << 21 << twoLines << 20;
    // A position beyond the text is limited to its length, 27.
    QTest::newRow("position past the end") << "x" << 99 << twoLines << int(twoLines.size());
    // The quoted text is the rest of the statement, so it is found at the second WHERE, not the
    // first.
    QTest::newRow("near, the rest of the statement")
        << "You have an error in your SQL syntax; check the manual for the right syntax to use "
           "near 'WHERE x' at line 2"
        << 0 << twoLines << 20;
    // A quotation that stops before the end of the statement is searched for within it; "WHERE WH"
    // occurs at 14.
    QTest::newRow("near, cut short")
        << "... to use near 'WHERE WH' at line 2" << 0 << twoLines << 14;
    // An empty quotation means the server had reached the end of the statement.
    QTest::newRow("near, the end")
        << "... to use near '' at line 1" << 0 << twoLines << int(twoLines.size());
    QTest::newRow("line and column")
        << "Dynamic SQL Error\n-SQL error code = -104\n-Token unknown - line 2, column 7\n-WHERE"
        << 0 << twoLines << 20;
    // A column beyond its line is held at the line's end, offset 13, and doesn't run on into the
    // next line.
    QTest::newRow("column past the line")
        << "Token unknown - line 1, column 80" << 0 << twoLines << 13;
    // A line that doesn't exist gives -1, as does a message without any place; there is nothing to
    // limit it to.
    QTest::newRow("line past the statement") << "at line 9, column 1" << 0 << twoLines << -1;
    QTest::newRow("no place") << "relation \"t\" does not exist" << 0 << twoLines << -1;
}

void TestQueryThread::errorOffset()
{
    QFETCH(QString, message);
    QFETCH(int, position);
    QFETCH(QString, statement);
    QFETCH(int, offset);
    EDatabaseError e(message);
    e.Position = position;
    QCOMPARE(TQueryThread::ErrorOffset(e, statement), offset);
}

void TestQueryThread::scriptOffset_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("statement");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");
    // Turns an offset within one statement into an offset within the script; statements are
    // numbered from 0.
    QTest::newRow("first") << "SELECT 1;\nSELECT 2" << 0 << 7 << 7;
    // The blanks before a statement aren't part of it: the second SELECT starts at 13, after nine
    // characters, two line ends and two spaces, and 13 + 7 is 20.
    QTest::newRow("second after blanks") << "SELECT 1;\n\n  SELECT 2" << 1 << 7 << 20;
    // The statement has to be found by its number, as searching for its text would give 0 instead
    // of 10.
    QTest::newRow("same text twice") << "SELECT 1; SELECT 1" << 1 << 0 << 10;
    // The statement goes to the server with its CRs: the server counts them too.
    QTest::newRow("CR LF line ends") << "SELECT 1;\r\nSELECT\r\n 2" << 1 << 9 << 20;
    // A number past the last statement gives -1 instead of an offset.
    QTest::newRow("no such statement") << "SELECT 1" << 1 << 0 << -1;
}

void TestQueryThread::scriptOffset()
{
    QFETCH(QString, script);
    QFETCH(int, statement);
    QFETCH(int, offset);
    QFETCH(int, expected);
    QCOMPARE(TQueryThread::ScriptOffset(script, QStringLiteral(";"), QStringLiteral("postgresql"),
                                        statement, offset),
             expected);
}

// Creates the application object before the tests run; the recorder compares threads with it, and
// the workers' events need its event loop.
QTEST_MAIN(TestQueryThread)
#include "tst_querythread.moc"
