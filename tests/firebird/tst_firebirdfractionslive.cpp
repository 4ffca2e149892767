// The Firebird data page on times with a fraction of a second: a key or a keyless row that
// holds one is found again (the server takes four digits), checked through a second query.

#include "core/configfolder.h"
#include "data/datasetfrm.h"
#include "support/datapage.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QtTest>

using namespace TestSupport;

// Opens a one-row table in the data page, changes its text column, then deletes the row, and asks
// the server after each step what is left. Each data row supplies the table, the row and a
// condition on its original times, with %1 standing for the table name in the first two. The
// settings folder is made once, before the tests, and held by m_settings for as long as the test
// object lives.
class TestFirebirdFractionsLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fractionFindsRow_data();
    void fractionFindsRow();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

void TestFirebirdFractionsLive::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestFirebirdFractionsLive::fractionFindsRow_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("insert");
    // Counts the row by its times as inserted.
    QTest::addColumn<QString>("same");
    QTest::newRow("timestamp key set by its default")
        << "CREATE TABLE %1 (ts timestamp DEFAULT CURRENT_TIMESTAMP NOT NULL PRIMARY KEY, "
           "v varchar(20))"
        << "INSERT INTO %1 (ts, v) VALUES ('2024-01-02 03:04:05.1234', 'a')"
        << "ts = '2024-01-02 03:04:05.1234'";
    // At millisecond precision .0001 would become .000, and a search for that key would miss the
    // row.
    QTest::newRow("time key") << "CREATE TABLE %1 (t time NOT NULL PRIMARY KEY, v varchar(20))"
                              << "INSERT INTO %1 (t, v) VALUES ('03:04:05.0001', 'a')"
                              << "t = '03:04:05.0001'";
    // No key is declared here, and both times carry four digits. Rounded to milliseconds, 05.9999
    // would even move to the next second.
    QTest::newRow("keyless row")
        << "CREATE TABLE %1 (ts timestamp, t time, v varchar(20))"
        << "INSERT INTO %1 (ts, t, v) VALUES ('2024-01-02 03:04:05.9999', '23:59:59.5678', 'a')"
        << "ts = '2024-01-02 03:04:05.9999' AND t = '23:59:59.5678'";
}

// Another column of the row is edited, then the row is deleted.
void TestFirebirdFractionsLive::fractionFindsRow()
{
    QFETCH(QString, create);
    QFETCH(QString, insert);
    QFETCH(QString, same);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("firebird"), folder);
    // Firebird folds unquoted names to upper case, so the frame must be given the name in that
    // form; the field V below follows the same rule.
    const QString table = uniqueName(QStringLiteral("fbfrac")).toUpper();
    conn->ExecuteSQL(create.arg(table));
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    conn->ExecuteSQL(insert.arg(table));
    // The inner count finds rows whose times are still those inserted. "b|1" therefore means that
    // the text changed and the fractions did not; an empty list means that the row is gone.
    const auto server = [&] {
        return queryRows(*conn, QStringLiteral("SELECT v, (SELECT COUNT(*) FROM %1 WHERE %2) "
                                               "FROM %1")
                                    .arg(table, same));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, QStringLiteral("firebird"), table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    TDataSet *data = frame->GetDataSet();
    QCOMPARE(data->RecordCount(), qint64(1));
    frame->EditRecordBtnClick();
    data->FieldByName(QStringLiteral("V"))->SetAsString(QStringLiteral("b"));
    {
        // No answers are supplied and no texts are expected, so any message box while posting
        // fails the test.
        MessageAnswers boxes;
        frame->PostRecordBtnClick();
        QCOMPARE(boxes.Texts, QStringList());
    }
    QCOMPARE(data->State(), dsBrowse);
    QCOMPARE(server(), QStringList{QStringLiteral("b|1")});

    {
        // The one answer is for the first box, whose text mid(1) skips; any further box fails the
        // test.
        MessageAnswers boxes({QMessageBox::Ok});
        frame->DeleteRecordBtnClick();
        QCOMPARE(boxes.Texts.mid(1), QStringList());
    }
    QCOMPARE(server(), QStringList());
}

QTEST_MAIN(TestFirebirdFractionsLive)
#include "tst_firebirdfractionslive.moc"
