// The import thread's statement and texts, without a server.

#include "core/mconnection.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/importthread.h"
#include "resources/uistrings.h"
#include "support/errorboxes.h"

#include <QtTest>

// Checks the text an import thread builds, with no server behind it: the SELECT over the mapped
// columns, the closing summary, the list of refused rows, and the error of a run that has no
// mapping. The SELECT and summary tests are driven by rows from their _data slots, which Qt Test
// runs first. The summary and refusal texts come from static calls on a hand-filled TImportResult;
// only the last test executes a thread, and it does so by a direct call.
class TestImportThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buildSelectSQL_data();
    void buildSelectSQL();
    void summary_data();
    void summary();
    void failureDetails();
    void nothingToImportIsAnError();
};

void TestImportThread::buildSelectSQL_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("sql");
    // The table name holds a backtick, which is MySQL's own quote and so must be doubled: ta`ble
    // becomes `ta``ble`. The rows quoted with " keep it single. The prefix varies too: Database
    // here, Schema for PostgreSQL and Oracle, none for Firebird and SQLite.
    QTest::newRow("mysql") << "mysql"
                           << "SELECT `id`,`na``me` FROM `db`.`ta``ble`";
    QTest::newRow("postgresql") << "postgresql"
                                << "SELECT \"id\",\"na`me\" FROM \"sch\".\"ta`ble\"";
    QTest::newRow("oracle") << "oracle"
                            << "SELECT \"id\",\"na`me\" FROM \"sch\".\"ta`ble\"";
    QTest::newRow("firebird") << "firebird"
                              << "SELECT \"id\",\"na`me\" FROM \"ta`ble\"";
    QTest::newRow("sqlite") << "sqlite"
                            << "SELECT \"id\",\"na`me\" FROM \"ta`ble\"";
}

void TestImportThread::buildSelectSQL()
{
    QFETCH(QString, protocol);
    TMConnection conn;
    conn.SetProtocol(protocol);
    TCSVDataPacketReader reader;
    TImportThread thread;
    // Database and Schema are both set for every protocol, so a statement that picks the wrong one
    // shows up as db in place of sch, or as a prefix where none belongs.
    thread.Connection = &conn;
    thread.Database = QStringLiteral("db");
    thread.Schema = QStringLiteral("sch");
    thread.TableName = QStringLiteral("ta`ble");
    thread.Reader = &reader;
    // No mapping: no statement.
    QCOMPARE(thread.BuildSelectSQL(), QString());
    TImportFieldDef id, name;
    id.TargetName = QStringLiteral("id");
    name.TargetName = QStringLiteral("na`me");
    reader.SetFieldDefs(std::make_unique<TImportFieldDefs>(TImportFieldDefs{&id, &name}));
    QTEST(thread.BuildSelectSQL(), "sql");
}

void TestImportThread::summary_data()
{
    QTest::addColumn<qint64>("imported");
    QTest::addColumn<qint64>("failed");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("rolledBack");
    QTest::addColumn<QString>("fatal");
    QTest::addColumn<QString>("text");
    // The qint64 casts are needed because the streamed type must match the column's type exactly.
    QTest::newRow("all") << qint64(250) << qint64(0) << false << false << ""
                         << "Finished. 250 rows imported.";
    QTest::newRow("one") << qint64(1) << qint64(0) << false << false << ""
                         << "Finished. 1 row imported.";
    QTest::newRow("refused") << qint64(249) << qint64(1) << false << false << ""
                             << "Finished. 249 rows imported. 1 row was refused.";
    QTest::newRow("stopped") << qint64(1000) << qint64(3) << true << false << ""
                             << "Stopped. 1000 rows imported. 3 rows were refused.";
    // Here a single refusal undoes the whole run, so the text names the row, 117, which summary()
    // puts in FailedRows.
    QTest::newRow("rolled back") << qint64(0) << qint64(1) << false << true << ""
                                 << "Finished. Nothing was imported: row 117 was refused.";
    QTest::newRow("error") << qint64(4000) << qint64(0) << false << false << "lost"
                           << "Finished. 4000 rows imported. An error ended the run.";
    // Rolled back with no refused row: the sentence ends after "imported" and names no row.
    QTest::newRow("error, rolled back")
        << qint64(0) << qint64(0) << false << true << "lost"
        << "Finished. Nothing was imported. An error ended the run.";
}

void TestImportThread::summary()
{
    QFETCH(qint64, imported);
    QFETCH(qint64, failed);
    QFETCH(bool, stopped);
    QFETCH(bool, rolledBack);
    QFETCH(QString, fatal);
    TImportResult r;
    r.Imported = imported;
    r.Failed = failed;
    if (failed > 0)
        r.FailedRows << 117;
    r.Stopped = stopped;
    r.RolledBack = rolledBack;
    r.FatalError = fatal;
    QTEST(TImportThread::Summary(r), "text");
}

void TestImportThread::failureDetails()
{
    TImportResult r;
    QCOMPARE(TImportThread::FailureDetails(r), QString());
    // Failed counts 7 more than FailedRows will list, and that difference must appear as "and 7
    // more".
    r.Failed = TImportThread::MaxListedRows + 7;
    // Even numbers tell row numbers apart from list positions; the expected last entry, 200, is
    // the 100th.
    for (int i = 1; i <= TImportThread::MaxListedRows; ++i)
        r.FailedRows << i * 2;
    r.Errors << UIStrings::ImportRowError(2, QStringLiteral("bad"));
    const QString text = TImportThread::FailureDetails(r);
    QVERIFY(text.startsWith(QStringLiteral("Refused rows: 2, 4, 6, ")));
    QVERIFY(text.contains(QStringLiteral(", 200 and 7 more\nRow 2: bad")));
}

void TestImportThread::nothingToImportIsAnError()
{
    // A run without a mapping says so; it never finishes as if it had imported.
    TMConnection conn;
    conn.SetProtocol(QStringLiteral("sqlite"));
    TCSVDataPacketReader reader(QByteArray("a\n1\n"));
    auto *thread = new TImportThread;
    thread->Connection = &conn;
    thread->TableName = QStringLiteral("t");
    thread->Reader = &reader;
    QStringList messages;
    TImportResult result;
    thread->OnMessage = [&](const QString &Text, bool) { messages << Text; };
    thread->OnFinish = [&](const TImportResult &R) { result = R; };
    // Must exist before Execute, so that the error box's text is collected in Texts.
    ErrorBoxes boxes;
    thread->Execute();
    // Deleted ahead of the comparisons, since a failing QCOMPARE returns from the function at once
    // and would leak the thread.
    delete thread;
    QCOMPARE(boxes.Texts, QStringList{UIStrings::ImportNothingToDo()});
    QCOMPARE(result.FatalError, UIStrings::ImportNothingToDo());
    QCOMPARE(messages.last(), QStringLiteral("Finished. 0 rows imported. An error ended the run."));
}

QTEST_MAIN(TestImportThread)
#include "tst_importthread.moc"
