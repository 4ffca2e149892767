// A post the data page reports as done is committed, or sits in the user's own transaction:
// checked on the live servers through a second session after every step.

#include "core/configfolder.h"
#include "platform/dataset/field.h"
#include "support/datapage.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QProcess>
#include <QtTest>

using namespace TestSupport;

class TestDataPageCommit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void refusedCommit_data();
    void refusedCommit();
    void autocommitOffInSQL_data();
    void autocommitOffInSQL();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{

TField *Field(TDataSetFrame &Frame, const QString &Name)
{
    return Frame.GetDataSet()->FieldByName(Name);
}

// Edits the current row's name and posts it; the texts of the message boxes it showed. A
// refused post leaves the row in edit, which is then cancelled.
QStringList EditName(TDataSetFrame &Frame, int Id, const QString &Name, bool *KeptInEdit = nullptr)
{
    if (!Frame.GetDataSet()->Locate(QStringLiteral("id"), Id))
        return {QStringLiteral("row %1 not found").arg(Id)};
    Frame.EditRecordBtnClick();
    Field(Frame, QStringLiteral("name"))->SetAsString(Name);
    MessageAnswers boxes;
    Frame.PostRecordBtnClick();
    if (KeptInEdit)
        *KeptInEdit = Frame.GetDataSet()->State() == dsEdit &&
                      Field(Frame, QStringLiteral("name"))->AsString() == Name;
    if (Frame.GetDataSet()->State() != dsBrowse)
        Frame.CancelRecordBtnClick();
    return boxes.Texts;
}

// Another process reads the SQLite file in a transaction of its own, holding its lock until
// End(): a COMMIT here waits out the busy timeout and is refused.
class TSQLiteReader
{
public:
    bool Start(const QString &File, const QString &Table)
    {
        m_process.start(QStringLiteral("sqlite3"), {File});
        if (!m_process.waitForStarted())
            return false;
        m_process.write(QStringLiteral("BEGIN; SELECT count(*) FROM %1;\n").arg(Table).toUtf8());
        // The count is printed once the read lock is held.
        return m_process.waitForReadyRead(10000);
    }
    void End()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("COMMIT;\n.quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    ~TSQLiteReader() { End(); }

private:
    QProcess m_process;
};

// A session of its own on another Firebird database of the live server.
std::unique_ptr<TMConnection> OpenFirebirdSession(const QString &File)
{
    auto conn = std::make_unique<TMConnection>();
    configureLive(*conn, QStringLiteral("firebird-1.5"), liveSetting(Server::Firebird));
    conn->SetConnectMethod(1);
    conn->SetDialect(QStringLiteral("3"));
    conn->SetDatabase(File);
    conn->Connect();
    return conn;
}

} // namespace

void TestDataPageCommit::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestDataPageCommit::refusedCommit_data()
{
    QTest::addColumn<QString>("kind");
    // Run after the table t (id integer primary key, name) is made with rows 1 'a' and 2 'b'.
    QTest::addColumn<QStringList>("setup");
    // Row 1's name that the server refuses at COMMIT, a new row's name it refuses, and what
    // its message says.
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("refusedNew");
    QTest::addColumn<QString>("message");
    QTest::newRow("sqlite, another process reads the file")
        << "sqlite" << QStringList{} << "x"
        << "x"
        << "locked";
    QTest::newRow("firebird, a commit trigger")
        << "firebird"
        << QStringList{"CREATE EXCEPTION BAD_ROW 'a row holds bad'",
                       "CREATE TRIGGER T_COMMIT ON TRANSACTION COMMIT AS BEGIN "
                       "IF (EXISTS (SELECT 1 FROM T WHERE NAME = 'bad')) THEN EXCEPTION BAD_ROW; "
                       "END"}
        << "bad"
        << "bad"
        << "a row holds bad";
    QTest::newRow("postgresql, a deferred unique constraint")
        << "postgresql"
        << QStringList{"ALTER TABLE %1 ADD CONSTRAINT %1_u UNIQUE (name) "
                       "DEFERRABLE INITIALLY DEFERRED"}
        << "b"
        << "a"
        << "duplicate key";
}

// A COMMIT of the page's own transaction that the server refuses rolls that transaction back:
// the post is refused with the server's message and the row stays in edit; no transaction is
// left open, and the next post is stored.
void TestDataPageCommit::refusedCommit()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, setup);
    QFETCH(QString, refused);
    QFETCH(QString, refusedNew);
    QFETCH(QString, message);
    TempFolder folder;
    std::unique_ptr<TMConnection> conn;
    QString table = QStringLiteral("T");
    QString fbFile;
    if (kind == u"firebird") {
        // A database trigger reaches every transaction of its database: a database of its own.
        const LiveSetting live = liveSetting(Server::Firebird);
        if (!live.valid()) {
            if (underCI())
                QFAIL("no live setting for firebird under CI");
            QSKIP("no live setting for firebird");
        }
        conn = std::make_unique<TMConnection>();
        fbFile = connectNewFirebirdDatabase(*conn, live, uniqueName(QStringLiteral("qdpcommit")));
    } else {
        QUORNELL_REQUIRE_CONNECTION(live, kind, folder);
        conn = std::move(live);
        table = uniqueName(QStringLiteral("dpcommit"));
    }
    const TCleanUp drop{*conn,
                        {kind == u"firebird" ? QStringLiteral("DROP DATABASE")
                                             : QStringLiteral("DROP TABLE ") + table}};
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, name varchar(20))")
            .arg(table));
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (1, 'a')").arg(table));
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (2, 'b')").arg(table));
    for (const QString &statement : std::as_const(setup))
        conn->ExecuteSQL(QString(statement).replace(QStringLiteral("%1"), table));
    std::unique_ptr<TMConnection> other =
        kind == u"firebird" ? OpenFirebirdSession(fbFile) : OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto stored = [&] {
        return queryRows(*other, QStringLiteral("SELECT id, name FROM %1 ORDER BY id").arg(table));
    };

    {
        std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
        frame->show();
        QVERIFY(frame->OpenData(1));
        TSQLiteReader reader;
        if (kind == u"sqlite")
            QVERIFY(reader.Start(conn->Database(), table));

        bool keptInEdit = false;
        const QStringList texts = EditName(*frame, 1, refused, &keptInEdit);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains(message, Qt::CaseInsensitive), qPrintable(texts.first()));
        QVERIFY(keptInEdit);
        QVERIFY(!conn->InTransaction());
        reader.End();
        QCOMPARE(stored(), QStringList({"1|a", "2|b"}));

        QCOMPARE(EditName(*frame, 2, QStringLiteral("ok")), QStringList());
        QVERIFY(!conn->InTransaction());
        QCOMPARE(stored(), QStringList({"1|a", "2|ok"}));

        // An INSERT the COMMIT refuses is not kept either.
        frame->AddRecordBtnClick();
        Field(*frame, QStringLiteral("id"))->SetAsString(QStringLiteral("3"));
        Field(*frame, QStringLiteral("name"))->SetAsString(refusedNew);
        if (kind == u"sqlite")
            QVERIFY(reader.Start(conn->Database(), table));
        {
            MessageAnswers boxes;
            frame->PostRecordBtnClick();
            QCOMPARE(boxes.Texts.size(), 1);
            QVERIFY2(boxes.Texts.first().contains(message, Qt::CaseInsensitive),
                     qPrintable(boxes.Texts.first()));
        }
        QCOMPARE(frame->GetDataSet()->State(), dsInsert);
        frame->CancelRecordBtnClick();
        QVERIFY(!conn->InTransaction());
        reader.End();
        QCOMPARE(stored(), QStringList({"1|a", "2|ok"}));
    }
    other->Disconnect();
}

void TestDataPageCommit::autocommitOffInSQL_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("afterEnd");
    QTest::newRow("rolled back") << "ROLLBACK" << QStringList{"1|a", "2|b"};
    QTest::newRow("committed") << "COMMIT" << QStringList{"1|mine", "2|b"};
}

// MariaDB: SET autocommit=0 run on the page's connection (as a query page runs it) opens the
// user's transaction: a post joins it, and only the user's COMMIT or ROLLBACK ends it.
void TestDataPageCommit::autocommitOffInSQL()
{
    QFETCH(QString, end);
    QFETCH(QStringList, afterEnd);
    TempFolder folder;
    const QString kind = QStringLiteral("mysql");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dpautocommit"));
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, name varchar(20)) ENGINE=InnoDB")
            .arg(table));
    const TCleanUp drop{*conn,
                        {QStringLiteral("ROLLBACK"), QStringLiteral("SET autocommit=1"),
                         QStringLiteral("DROP TABLE ") + table}};
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (1, 'a'), (2, 'b')").arg(table));
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto stored = [&] {
        return queryRows(*other, QStringLiteral("SELECT id, name FROM %1 ORDER BY id").arg(table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    conn->ExecuteSQL(QStringLiteral("SET autocommit=0"));
    QCOMPARE(EditName(*frame, 1, QStringLiteral("mine")), QStringList());
    QCOMPARE(stored(), QStringList({"1|a", "2|b"}));
    conn->ExecuteSQL(end);
    QCOMPARE(stored(), afterEnd);
}

QTEST_MAIN(TestDataPageCommit)
#include "tst_datapagecommit.moc"
