// What a data page's post sends to a live server: a change of a keyed row in auto-commit is
// one statement, one round trip (Firebird's start and commit besides), and the row shows what
// the server stored. The round trips are counted on the sockets (support/roundtrips.h); SQLite
// counts the statements it ran.
#include "core/configfolder.h"
#include "platform/access/keyedwrite.h"
#include "support/datapage.h"
#include "support/modalanswers.h"
#include "support/roundtrips.h"
#include "support/settingsfiles.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace TestSupport;

class TestDataPageRoundTrips : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keyedPostInAutoCommit_data();
    void keyedPostInAutoCommit();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{
// Round trips, or on SQLite statements, the connection made so far.
long long Sent(TMConnection &Conn)
{
    const Access::DriverConnection *driver = Conn.Driver();
    const qint64 statements = driver ? Access::StatementsRun(*driver) : -1;
    return statements >= 0 ? statements : Bench::RoundTrips();
}

// Round trips (or statements) Action makes.
long long Counted(TMConnection &Conn, const std::function<void()> &Action)
{
    Bench::ResetRoundTrips();
    const long long before = Sent(Conn);
    Action();
    return Sent(Conn) - before;
}
} // namespace

void TestDataPageRoundTrips::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestDataPageRoundTrips::keyedPostInAutoCommit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("trips");
    QTest::addColumn<QStringList>("rows"); // the server's afterwards
    // At most; before, each took 3 to 6 more, opening and ending a transaction around it.
    const struct {
        const char *Kind;
        int Edit, Insert, Delete;
    } kinds[] = {
        // PostgreSQL: the statement alone; its RETURNING row (a ctid among its columns) prints
        // no float, so the session's extra_float_digits is not asked.
        {"postgresql", 1, 1, 1},
        // MariaDB: the UPDATE and the read of its row in one compound statement, each sent
        // with its prepare.
        {"mysql", 1, 1, 1},
        // SQLite (SQLCipher 3.4 is loaded first, SQLite 3.15, without RETURNING): the
        // statement and the read of the row it wrote.
        {"sqlite", 2, 2, 1},
        // SQLite 3.40 (the Library option naming libsqlite3): the statement with RETURNING.
        {"sqlite 3.40", 1, 1, 1},
        // Firebird: start, execute, commit; the statement stays prepared from the change
        // before (before: 5, prepared and asked its type at each). No ping first (before: 6):
        // a session the server ended shows at the start, before anything ran, and the post
        // goes again on a new one.
        {"firebird", 3, 3, 3},
    };
    for (const auto &k : kinds) {
        QTest::addRow("%s edit", k.Kind)
            << k.Kind << "edit" << k.Edit << QStringList{"1|stored", "2|warm", "3|row 3"};
        QTest::addRow("%s insert", k.Kind)
            << k.Kind << "insert" << k.Insert
            << QStringList{"1|row 1", "2|row 2", "3|row 3", "4|four", "5|warm"};
        QTest::addRow("%s delete", k.Kind)
            << k.Kind << "delete" << k.Delete << QStringList{"3|row 3"};
    }
}

void TestDataPageRoundTrips::keyedPostInAutoCommit()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(int, trips);
    QFETCH(QStringList, rows);
    TempFolder folder;
    const bool plainSQLite = kind == u"sqlite 3.40";
    if (plainSQLite)
        kind = QStringLiteral("sqlite");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    if (plainSQLite) {
        conn->Disconnect();
        conn->SetLibraryLocation(QStringLiteral("libsqlite3.so.0"));
        conn->Connect();
        QVERIFY(conn->ServerVersionNumber() >= 3035000);
    }
    const QString table = LiveTableName(kind, QStringLiteral("dprt"));
    CreateNamedTable(*conn, kind, table, 3);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TMConnection> second = OpenSecondSession(*conn, kind, folder);
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    TDataSet *data = frame->GetDataSet();
    DialogAnswers answers;
    // The same change of another row first: the page learns the table (its key, what the
    // server tells of it) at its first change, not at every one.
    const auto change = [&](int Id, const QString &Name) {
        if (action == u"insert") {
            frame->AddRecordBtnClick();
            PageField(*frame, "id")->SetAsInteger(Id);
            PageField(*frame, "name")->SetAsString(Name);
            frame->PostRecordBtnClick();
            return;
        }
        QVERIFY(LocateId(*frame, Id));
        if (action == u"edit") {
            frame->EditRecordBtnClick();
            PageField(*frame, "name")->SetAsString(Name);
            frame->PostRecordBtnClick();
        } else {
            answers.Buttons << QMessageBox::Ok;
            frame->DeleteRecordBtnClick();
        }
    };
    change(action == u"insert" ? 5 : 2, QStringLiteral("warm"));
    QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join(u'\n')));
    const int id = action == u"insert" ? 4 : 1;
    const long long counted = Counted(*conn, [&] {
        change(id, action == u"insert" ? QStringLiteral("four") : QStringLiteral("stored"));
    });
    QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join(u'\n')));
    QCOMPARE(data->State(), dsBrowse);
    QVERIFY2(counted <= trips, qPrintable(QString::number(counted)));
    QCOMPARE(queryRows(*second, QStringLiteral("SELECT id, name FROM %1 ORDER BY id").arg(table)),
             rows);
}

QTEST_MAIN(TestDataPageRoundTrips)
#include "tst_datapageroundtrips.moc"
