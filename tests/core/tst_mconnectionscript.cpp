// Scripts on a connection: how many statements ran, and scripts run as one unit where the
// server undoes DDL (PostgreSQL, Firebird, SQLite), in auto-commit mode, in manual-commit mode
// and inside a transaction the user opened. Live rows take turns on the shared Firebird server
// (Server::Firebird) like every test that uses it.

#include "core/mconnection.h"
#include "platform/access/scripted/scripteddriver.h"
#include "support/liveconnection.h"
#include "support/scripteddialect.h"

#include <QtTest>

using namespace Access;
using TestSupport::queryRows;
using TestSupport::uniqueName;

namespace
{

// Whether a table of that name exists, as the connection sees it.
bool tableExists(TMConnection &Conn, const QString &Kind, const QString &Name)
{
    QString sql;
    if (Kind == u"sqlite")
        sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = '%1'");
    else if (Kind == u"postgresql")
        sql = QStringLiteral("SELECT relname FROM pg_class WHERE relname = '%1'");
    else
        sql = QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                             "RDB$RELATION_NAME = '%1'");
    return !queryRows(Conn, sql.arg(Kind == u"firebird" ? Name.toUpper() : Name)).isEmpty();
}

QString createTable(const QString &Kind, const QString &Name)
{
    Q_UNUSED(Kind);
    return QStringLiteral("CREATE TABLE %1 (x INTEGER)").arg(Name);
}

} // namespace

class TestMConnectionScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void executedCount_data();
    void executedCount();
    void unitOnScripted_data();
    void unitOnScripted();
    void unitLive_data();
    void unitLive();

private:
    TestSupport::TempFolder m_folder;
};

void TestMConnectionScript::init()
{
    ScriptedDriver::reset();
}

void TestMConnectionScript::executedCount_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("executed");
    QTest::newRow("all run") << "" << 3;
    QTest::newRow("first fails") << "A" << 0;
    QTest::newRow("third fails") << "C" << 2;
}

void TestMConnectionScript::executedCount()
{
    QFETCH(QString, failing);
    QFETCH(int, executed);
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-mysql"));
    if (!failing.isEmpty())
        ScriptedDriver::on("UPDATE " + failing, ScriptedReply::error("refused"));
    int count = -1;
    try {
        conn.ExecuteScript(QStringLiteral("UPDATE A;\nUPDATE B;\nUPDATE C;"), ";", &count);
        QVERIFY(failing.isEmpty());
    } catch (const EDatabaseError &E) {
        QCOMPARE(E.message(), QStringLiteral("refused"));
    }
    QCOMPARE(count, executed);
}

void TestMConnectionScript::unitOnScripted_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("autoCommit");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("kept");
    const QString a = QStringLiteral("DROP VIEW V"), b = QStringLiteral("CREATE VIEW V AS X");
    QTest::newRow("mysql runs plainly")
        << "scripted-mysql" << true << false << QStringList{a, b} << 2;
    QTest::newRow("mysql keeps what ran")
        << "scripted-mysql" << true << true << QStringList{a, b} << 1;
    QTest::newRow("postgresql commits its own transaction")
        << "scripted-postgresql" << true << false
        << QStringList{"<start transaction>", a, b, "<commit>"} << 2;
    QTest::newRow("postgresql rolls back")
        << "scripted-postgresql" << true << true
        << QStringList{"<start transaction>", a, b, "<rollback>"} << 0;
    QTest::newRow("sqlite manual commit joins with a savepoint")
        << "scripted-sqlite" << false << false
        << QStringList{"SAVEPOINT quornell_script", a, b, "RELEASE SAVEPOINT quornell_script"} << 2;
    QTest::newRow("firebird manual commit undoes to the savepoint")
        << "scripted-firebird" << false << true
        << QStringList{"SAVEPOINT quornell_script", a, b, "ROLLBACK TO SAVEPOINT quornell_script",
                       "RELEASE SAVEPOINT quornell_script"}
        << 0;
}

void TestMConnectionScript::unitOnScripted()
{
    QFETCH(QString, protocol);
    QFETCH(bool, autoCommit);
    QFETCH(bool, fails);
    QFETCH(QStringList, log);
    QFETCH(int, kept);
    TMConnection conn;
    conn.SetAutoCommit(autoCommit);
    ScriptedDialect::connect(conn, protocol);
    if (fails)
        ScriptedDriver::on(QStringLiteral("CREATE VIEW V AS X"), ScriptedReply::error("bad"));
    int count = -1;
    bool raised = false;
    try {
        conn.ExecuteScriptAsUnit(QStringLiteral("DROP VIEW V;\nCREATE VIEW V AS X;"), ";", &count);
    } catch (const EDatabaseError &) {
        raised = true;
    }
    QCOMPARE(raised, fails);
    QCOMPARE(ScriptedDialect::sessionLog(), log);
    QCOMPARE(count, kept);
}

void TestMConnectionScript::unitLive_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("mode");
    for (const char *kind : {"sqlite", "postgresql", "firebird"})
        for (const char *mode : {"auto-commit", "manual commit", "open transaction"})
            QTest::addRow("%s, %s", kind, mode) << kind << mode;
}

// A failing script leaves nothing behind and a user's pending work as it was; a succeeding
// one is committed only when the script had the transaction to itself.
void TestMConnectionScript::unitLive()
{
    QFETCH(QString, kind);
    QFETCH(QString, mode);
    QUORNELL_REQUIRE_CONNECTION(conn, kind, m_folder, mode != u"manual commit");
    const QString kept = uniqueName(QStringLiteral("qk"));
    const QString created = uniqueName(QStringLiteral("qc"));
    conn->SetAutoCommit(true);
    conn->ExecuteSQL(createTable(kind, kept));
    conn->SetAutoCommit(mode != u"manual commit");
    // A second session, as another user sees the database.
    std::unique_ptr<TMConnection> other;
    if (kind == u"sqlite") {
        other = std::make_unique<TMConnection>();
        other->SetProtocol(QStringLiteral("sqlite"));
        other->SetDatabase(conn->Database());
        other->Connect();
    } else {
        other = TestSupport::openLiveConnection(kind, m_folder);
    }
    auto cleanup = qScopeGuard([&] {
        TestSupport::execQuietly(*conn, QStringLiteral("ROLLBACK"));
        conn->SetAutoCommit(true);
        other->Disconnect();
        for (const QString &table : {created, kept})
            TestSupport::execQuietly(*conn, QStringLiteral("DROP TABLE ") + table);
    });

    const bool userTransaction = mode != u"auto-commit";
    if (mode == u"open transaction")
        conn->ExecuteSQL(kind == u"firebird" ? QStringLiteral("SET TRANSACTION")
                                             : QStringLiteral("BEGIN"));
    if (userTransaction)
        conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (x) VALUES (7)").arg(kept));

    // The second statement fails after the first ran.
    int count = -1;
    QVERIFY_THROWS_EXCEPTION(
        EDatabaseError,
        conn->ExecuteScriptAsUnit(createTable(kind, created) + QStringLiteral(";\nCREATE TABLE ("),
                                  ";", &count));
    QCOMPARE(count, 0);
    QVERIFY(!tableExists(*conn, kind, created));
    QCOMPARE(conn->InTransaction(), userTransaction);
    if (userTransaction)
        QCOMPARE(queryRows(*conn, QStringLiteral("SELECT x FROM ") + kept), QStringList{"7"});

    conn->ExecuteScriptAsUnit(createTable(kind, created) + u';', ";", &count);
    QCOMPARE(count, 1);
    QVERIFY(tableExists(*conn, kind, created));
    // Committed only when the script had the transaction to itself.
    QCOMPARE(conn->InTransaction(), userTransaction);
    if (kind == u"firebird")
        other->Commit(); // a new snapshot
    QCOMPARE(tableExists(*other, kind, created), !userTransaction);
    if (userTransaction) {
        // The user's transaction keeps both, and its rollback takes both back.
        QCOMPARE(queryRows(*conn, QStringLiteral("SELECT x FROM ") + kept), QStringList{"7"});
        conn->Rollback();
        QVERIFY(!tableExists(*conn, kind, created));
        QVERIFY(queryRows(*conn, QStringLiteral("SELECT x FROM ") + kept).isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestMConnectionScript)
#include "tst_mconnectionscript.moc"
