// The schema (or MySQL database) a data page is given reaches the session from the page's
// worker, ahead of its first statement: the window never waits on the server for it, the
// page's statements and the user's later ones on the connection find the page's schema, and a
// refused switch is shown and runs nothing after it.

#include "core/configfolder.h"
#include "core/mquery.h"
#include "platform/access/scripted/scripteddriver.h"
#include "support/datapage.h"
#include "support/errorboxes.h"
#include "support/pgstatementlog.h"
#include "support/scripteddialect.h"
#include "support/settingsfiles.h"
#include "support/tcprelay.h"

#include <QLineEdit>
#include <QtTest>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace TestSupport;

class TestDataPageSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void switchHeldLeavesWindowFree();
    void pageAndQueriesFindTheSchema();
    void refusedSwitchIsShown_data();
    void refusedSwitchIsShown();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{
// The data page frame of Kind for table Table, given its names as the main window gives them.
std::unique_ptr<TDataSetFrame> NamedPage(TMConnection &Conn, TDatabaseKind Kind,
                                         const QString &Database, const QString &Schema,
                                         const QString &Table)
{
    std::unique_ptr<TDataSetFrame> frame(
        static_cast<TDataSetFrame *>(PageFrames::Create(typeid(TDataSetPage), Kind, nullptr)));
    frame->SetConnection(&Conn);
    frame->SetDatabase(Database);
    frame->SetSchema(Schema);
    frame->SetObjectName(Table);
    frame->SetObjectType(ItemType::Table);
    return frame;
}

// A connection to the live PostgreSQL server through a relay listening at Port.
void ConnectThrough(TMConnection &Conn, const LiveSetting &Live, int Port)
{
    configureLive(Conn, QStringLiteral("postgresql"), Live);
    Conn.SetHostName(QStringLiteral("127.0.0.1"));
    Conn.SetPort(Port);
    Conn.SetSSLMode(QStringLiteral("disable"));
    Conn.Connect();
}

// A schema of its own holding table t (ids 1..3) and a function pick() giving 2.
struct TSchemaFixture {
    TMConnection &Admin;
    QString Schema = uniqueName(QStringLiteral("pageschema"));
    explicit TSchemaFixture(TMConnection &Conn) : Admin(Conn)
    {
        const QString s = QuoteName(Schema, DatabaseKind::PostgreSQL);
        Admin.ExecuteSQL(QStringLiteral("CREATE SCHEMA %1").arg(s));
        Admin.ExecuteSQL(
            QStringLiteral("CREATE TABLE %1.t (id integer PRIMARY KEY, v text)").arg(s));
        Admin.ExecuteSQL(
            QStringLiteral("INSERT INTO %1.t VALUES (1, 'a'), (2, 'b'), (3, 'c')").arg(s));
        Admin.ExecuteSQL(QStringLiteral("CREATE FUNCTION %1.pick() RETURNS integer "
                                        "LANGUAGE sql AS 'SELECT 2'")
                             .arg(s));
    }
    ~TSchemaFixture()
    {
        execQuietly(Admin, QStringLiteral("DROP SCHEMA %1 CASCADE")
                               .arg(QuoteName(Schema, DatabaseKind::PostgreSQL)));
    }
};

QString FirstValue(TMConnection &Conn, const QString &Sql)
{
    TMReadOnlyQuery q(&Conn);
    q.SQL() = QStringList{Sql};
    q.Open();
    return q.Fields()[0]->AsString();
}
} // namespace

void TestDataPageSchema::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestDataPageSchema::init()
{
    Access::ScriptedDriver::reset();
}

// The server holds back the schema switch until the window has taken an event meanwhile: a
// switch sent from the window's thread would hold the window until the relay gives up.
void TestDataPageSchema::switchHeldLeavesWindowFree()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    TempFolder folder;
    auto admin = openLiveConnection(QStringLiteral("postgresql"), folder);
    QVERIFY(admin);
    TSchemaFixture fixture(*admin);

    struct THold {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Holding = false;
        bool Released = false;
        bool ReleasedByWindow = false;
    };
    auto hold = std::make_shared<THold>();
    QObject window;
    TcpRelay relay(live.port, [hold, &window] {
        return [hold, &window](const char *Data, size_t Size) {
            if (!QByteArray::fromRawData(Data, qsizetype(Size)).contains("SET SEARCH_PATH"))
                return;
            std::unique_lock<std::mutex> lock(hold->Lock);
            hold->Holding = true;
            // The window releases the switch once it runs an event; the relay's own limit only
            // ends a test that failed.
            QMetaObject::invokeMethod(
                &window,
                [hold] {
                    std::lock_guard<std::mutex> guard(hold->Lock);
                    if (hold->Holding && !hold->Released) {
                        hold->ReleasedByWindow = true;
                        hold->Released = true;
                        hold->Changed.notify_all();
                    }
                },
                Qt::QueuedConnection);
            hold->Changed.wait_for(lock, std::chrono::seconds(10), [&] { return hold->Released; });
            hold->Released = true;
            hold->Holding = false;
        };
    });
    QVERIFY(relay.Port() > 0);
    TMConnection conn;
    ConnectThrough(conn, live, relay.Port());

    auto frame = NamedPage(conn, DatabaseKind::PostgreSQL, live.database, fixture.Schema,
                           QStringLiteral("t"));
    QVERIFY(frame->Open());
    {
        std::lock_guard<std::mutex> guard(hold->Lock);
        QVERIFY2(hold->Released, "the schema switch was never sent");
        QVERIFY2(hold->ReleasedByWindow, "the window waited on the schema switch");
    }
    QCOMPARE(frame->RecordCount, qint64(3));
    QCOMPARE(frame->GetDataSet()->RecordCount(), 3);
    QCOMPARE(FirstValue(conn, QStringLiteral("SELECT current_schema()")), fixture.Schema);
}

// The switch goes once, ahead of the open's first statement; a filter's unqualified names and
// the user's statements after the open find the page's schema, and a second page's schema
// takes over the session.
void TestDataPageSchema::pageAndQueriesFindTheSchema()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    TempFolder folder;
    auto admin = openLiveConnection(QStringLiteral("postgresql"), folder);
    QVERIFY(admin);
    TSchemaFixture first(*admin);
    TSchemaFixture second(*admin);
    PgStatementLog log(live.port);
    QVERIFY(log.Port() > 0);
    TMConnection conn;
    ConnectThrough(conn, live, log.Port());
    log.Clear();

    auto page =
        NamedPage(conn, DatabaseKind::PostgreSQL, live.database, first.Schema, QStringLiteral("t"));
    QVERIFY(log.Statements().isEmpty());
    QVERIFY(page->Open());
    const QStringList sent = log.Statements();
    QVERIFY2(!sent.isEmpty() &&
                 sent.first() == QStringLiteral("SET SEARCH_PATH TO \"%1\"").arg(first.Schema),
             qPrintable(sent.join(u'\n')));
    QCOMPARE(sent.filter(QStringLiteral("SEARCH_PATH")).size(), 1);
    QCOMPARE(page->RecordCount, qint64(3));

    page->FilterEdit->setText(QStringLiteral("id = pick()"));
    log.Clear();
    page->FilterGoBtnClick();
    QCOMPARE(page->RecordCount, qint64(1));
    QCOMPARE(page->GetDataSet()->FieldByName(QStringLiteral("v"))->AsString(), QStringLiteral("b"));
    QVERIFY(log.Statements().filter(QStringLiteral("SEARCH_PATH")).isEmpty());
    QCOMPARE(FirstValue(conn, QStringLiteral("SELECT current_schema()")), first.Schema);

    auto other = NamedPage(conn, DatabaseKind::PostgreSQL, live.database, second.Schema,
                           QStringLiteral("t"));
    QVERIFY(other->Open());
    QCOMPARE(FirstValue(conn, QStringLiteral("SELECT current_schema()")), second.Schema);
}

void TestDataPageSchema::refusedSwitchIsShown_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("switchStatement");
    QTest::newRow("postgresql") << "scripted-postgresql" << int(DatabaseKind::PostgreSQL)
                                << "SET SEARCH_PATH TO \"sch\"";
    QTest::newRow("mysql") << "scripted-mysql" << int(DatabaseKind::MySQL) << "USE `db`";
    QTest::newRow("oracle") << "scripted-oracle" << int(DatabaseKind::Oracle)
                            << "ALTER SESSION SET CURRENT_SCHEMA=\"sch\"";
}

// A refused switch is shown, the page reads nothing under the wrong schema, and the next open
// switches before it reads.
void TestDataPageSchema::refusedSwitchIsShown()
{
    using namespace Access;
    QFETCH(QString, protocol);
    QFETCH(int, kind);
    QFETCH(QString, switchStatement);
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol);
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({0}));
    ScriptedDriver::on(switchStatement,
                       ScriptedReply::error(QStringLiteral("no such schema"), 3).once());
    auto page = NamedPage(conn, TDatabaseKind(kind), QStringLiteral("db"), QStringLiteral("sch"),
                          QStringLiteral("t"));
    QVERIFY(ScriptedDriver::statements().isEmpty());
    {
        ErrorBoxes boxes;
        QVERIFY(!page->Open());
        QVERIFY2(boxes.Texts.join(u'\n').contains(QStringLiteral("no such schema")),
                 qPrintable(boxes.Texts.join(u'\n')));
    }
    QCOMPARE(ScriptedDriver::statements(), QStringList{switchStatement});
    ScriptedDriver::clearLog();
    QVERIFY(page->Open());
    const QStringList sent = ScriptedDriver::statements();
    QVERIFY2(sent.size() > 1 && sent.first() == switchStatement &&
                 sent.at(1).startsWith(QStringLiteral("SELECT COUNT")),
             qPrintable(sent.join(u'\n')));
}

QTEST_MAIN(TestDataPageSchema)
#include "tst_datapageschema.moc"
