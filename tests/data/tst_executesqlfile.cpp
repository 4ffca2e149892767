// The script-file runner: progress per statement, the elapsed time, a failing statement that
// ends the run, files in UTF-16 and UTF-8 with a byte-order mark, the status text, Stop and
// the dialog that does not close while a script runs.

#include "controls/FileNameEdit.h"
#include "controls/MStatusBar.h"
#include "data/executesqlfiledlg.h"
#include "data/executesqlfilefrm.h"
#include "shell/commands/commanddialogs.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"
#include "support/timing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QtTest>

using TestSupport::queryRows;
using TestSupport::uniqueName;

namespace
{

// Drives the dialog through its own edit and button, so a test passes the same path as a user.
// Progress holds the bar values of the latest Execute call only.
struct Runner {
    explicit Runner(TMConnection *Conn)
    {
        Dialog.ExecuteSQLFileCtrl->SetConnection(Conn);
        Dialog.ConnectionName = QStringLiteral("conn");
        // The lambda keeps the address of the Runner, so a Runner has to stay where it was built.
        QObject::connect(Frame()->ExecuteProgressBar, &QProgressBar::valueChanged,
                         [this](int Value) { Progress << Value; });
    }
    TExecuteSQLFileFrame *Frame() { return Dialog.ExecuteSQLFileCtrl; }
    // The result says only that the run ended within the limit. A script that fails still gives
    // true; its error has to be looked for in the message boxes.
    bool Execute(const QString &FileName, int TimeoutMs = 30000)
    {
        // reset() puts the bar below its minimum without a signal. The 0 that opens the run is
        // then a change of value and lands in Progress.
        Frame()->ExecuteProgressBar->reset();
        Progress.clear();
        Frame()->SQLFileEdit->Edit()->setText(FileName);
        if (!Frame()->ExecuteBtn->isEnabled())
            return false;
        Frame()->ExecuteBtn->click();
        return WaitIdle(TimeoutMs);
    }
    bool WaitIdle(int TimeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        // Signals queued to this thread arrive only while its events are processed, so the wait
        // pumps events instead of sleeping. Both conditions must clear: the thread gone and the
        // running state ended.
        while (Frame()->Thread || Frame()->Running) {
            if (timer.elapsed() > TimeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    TExecuteSQLFileDialog Dialog;
    QList<int> Progress;
};

} // namespace

class TestExecuteSQLFile : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every data row, so each row starts with settings of its own and
    // leaves none to the next.
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }

    void progressAndTime_data();
    void progressAndTime();
    void failingStatementEndsRun();
    void encodings_data();
    void encodings();
    void elapsedText_data();
    void elapsedText();
    void statusText_data();
    void statusText();
    void stopAndClose();
    void commandOpensDialog();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestExecuteSQLFile::progressAndTime_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
    QTest::newRow("mysql") << QStringLiteral("mysql");
}

void TestExecuteSQLFile::progressAndTime()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("sf"));
    // A failed QVERIFY or QCOMPARE returns from the function at once, so the drop sits in a guard.
    // It is declared after conn and therefore runs while the connection still exists.
    const auto drop = qScopeGuard(
        [&] { TestSupport::execQuietly(*conn, QStringLiteral("DROP TABLE ") + table); });
    const QString file = folder.file(QStringLiteral("four.sql"));
    TestSupport::writeFile(file, QStringLiteral("CREATE TABLE %1 (a INTEGER);\n"
                                                "INSERT INTO %1 VALUES (1);\n"
                                                "INSERT INTO %1 VALUES (2);\n"
                                                "SELECT * FROM %1;\n")
                                     .arg(table)
                                     .toUtf8());
    Runner runner(conn.get());
    DialogAnswers answers;
    // Blanks around a typed name are dropped.
    QVERIFY(runner.Execute(QStringLiteral("  ") + file + QStringLiteral(" ")));
    // Four statements make steps of 100 / 4 = 25, after the 0 at the start.
    QCOMPARE(runner.Progress, QList<int>({0, 25, 50, 75, 100}));
    QVERIFY(answers.Boxes.isEmpty());
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT count(*) FROM ") + table), QStringList{"2"});
    // A run measured as 0 ms shows no time, as the "zero" row of elapsedText has it, so an empty
    // panel passes as well.
    QVERIFY(runner.Dialog.ExecStatusBar->PanelText(1).startsWith(QStringLiteral("Time: ")) ||
            runner.Dialog.ExecStatusBar->PanelText(1).isEmpty());
    QCOMPARE(runner.Frame()->ExecuteBtn->text(), QStringLiteral("Execute"));
    QVERIFY(runner.Frame()->CloseBtn->isEnabled());
    // The run must also give the connection back, or later work on it would find it taken.
    QVERIFY(conn->BusyOwner().isEmpty());
}

void TestExecuteSQLFile::failingStatementEndsRun()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const QString file = folder.file(QStringLiteral("fails.sql"));
    TestSupport::writeFile(file, QByteArrayLiteral("CREATE TABLE first_t (a INTEGER);\n"
                                                   "INSERT INTO missing_t VALUES (1);\n"
                                                   "CREATE TABLE third_t (a INTEGER);\n"));
    Runner runner(conn.get());
    DialogAnswers answers;
    // True here means the run came to its end, although its second statement fails.
    QVERIFY(runner.Execute(file));
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY2(answers.Errors().first().contains(QStringLiteral("no such table: missing_t")),
             qPrintable(answers.Errors().first()));
    // The table made before the error stays and the statement after it never ran: the run neither
    // undoes its earlier work nor skips over the failure.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")),
             QStringList{"first_t"});
    // The bar goes to 100 even though the run broke off at the second of three statements.
    QCOMPARE(runner.Progress.last(), 100);
    // A missing file is an error too, and the same dialog runs again afterwards.
    QVERIFY(runner.Execute(folder.file(QStringLiteral("nothere.sql"))));
    QCOMPARE(answers.Errors().size(), 2);
}

void TestExecuteSQLFile::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The umlaut, the sharp s and the euro sign have different bytes in each encoding, so a file
    // decoded wrongly cannot give the expected value.
    const QString text = QStringLiteral("CREATE TABLE enc (v TEXT);\n"
                                        "INSERT INTO enc VALUES ('Grüße €');\n");
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // The encoder writes no byte-order mark by default, so each UTF-16 row puts its two bytes in
    // front by hand.
    QStringEncoder le(QStringEncoder::Utf16LE);
    QTest::newRow("utf-16 le bom") << QByteArray("\xFF\xFE") + QByteArray(le(text));
    QStringEncoder be(QStringEncoder::Utf16BE);
    QTest::newRow("utf-16 be bom") << QByteArray("\xFE\xFF") + QByteArray(be(text));
    // Windows line ends.
    QTest::newRow("utf-8 crlf")
        << QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8();
}

void TestExecuteSQLFile::encodings()
{
    QFETCH(QByteArray, bytes);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const QString file = folder.file(QStringLiteral("enc.sql"));
    TestSupport::writeFile(file, bytes);
    Runner runner(conn.get());
    DialogAnswers answers;
    QVERIFY(runner.Execute(file));
    QVERIFY(answers.Boxes.isEmpty());
    // Each encoding has to yield the same text. A mark left in the script would stand before
    // CREATE and spoil the first statement.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT v FROM enc")),
             QStringList{QStringLiteral("Grüße €")});
}

void TestExecuteSQLFile::elapsedText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // No time at all is shown as empty text, not as "Time: 0.000s".
    QTest::newRow("zero") << qint64(0) << QString();
    // Milliseconds are padded to three digits: 1005 is 1 second and 5 ms, hence 1.005. The last
    // row shows that seconds run past 60 without turning into minutes.
    QTest::newRow("1005") << qint64(1005) << QStringLiteral("Time: 1.005s");
    QTest::newRow("42") << qint64(42) << QStringLiteral("Time: 0.042s");
    QTest::newRow("61200") << qint64(61200) << QStringLiteral("Time: 61.200s");
}

void TestExecuteSQLFile::elapsedText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    TExecuteSQLFileDialog dialog;
    dialog.ShowFrameMessage(QStringLiteral("before"), false);
    // Called directly with a fixed number, so the text is checked without a script or a real
    // clock.
    dialog.ExecuteSQLFileCtrl->ThreadFinished(ms);
    QCOMPARE(dialog.ExecStatusBar->PanelText(1), text);
}

void TestExecuteSQLFile::statusText_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("text");
    // The dot appears only between two names that are both present, while the @ stays even when
    // nothing precedes it.
    QTest::newRow("none") << QString() << QString() << QStringLiteral("@conn");
    QTest::newRow("database") << QStringLiteral("db") << QString() << QStringLiteral("db@conn");
    QTest::newRow("schema") << QString() << QStringLiteral("s") << QStringLiteral("s@conn");
    QTest::newRow("both") << QStringLiteral("db") << QStringLiteral("s")
                          << QStringLiteral("db.s@conn");
}

void TestExecuteSQLFile::statusText()
{
    QFETCH(QString, database);
    QFETCH(QString, schema);
    QFETCH(QString, text);
    TExecuteSQLFileDialog dialog;
    dialog.ExecuteSQLFileCtrl->Database = database;
    dialog.ExecuteSQLFileCtrl->Schema = schema;
    dialog.ConnectionName = QStringLiteral("conn");
    dialog.UpdateStatusText();
    QCOMPARE(dialog.ExecStatusBar->PanelText(0), text);
}

void TestExecuteSQLFile::stopAndClose()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const QString file = folder.file(QStringLiteral("long.sql"));
    // The middle statement counts four billion generated rows, so it is still busy when Stop
    // arrives. The tables on either side show how far the script came.
    TestSupport::writeFile(
        file, QByteArrayLiteral(
                  "CREATE TABLE before_t (a INTEGER);\n"
                  "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
                  "4000000000) SELECT count(*) FROM c;\n"
                  "CREATE TABLE after_t (a INTEGER);\n"));
    Runner runner(conn.get());
    DialogAnswers answers;
    // Runner::Execute would wait for the end of the script, so the text and the click are given
    // here and the test goes on while it runs.
    runner.Frame()->SQLFileEdit->Edit()->setText(file);
    runner.Frame()->ExecuteBtn->click();
    QTRY_VERIFY(runner.Frame()->Running);
    QCOMPARE(runner.Frame()->ExecuteBtn->text(), QStringLiteral("Stop"));
    QVERIFY(!runner.Frame()->CloseBtn->isEnabled());
    // Escape does not close the dialog while the script runs.
    runner.Dialog.show();
    // QDialog turns the Escape key into reject(), so this call stands for the key press.
    runner.Dialog.reject();
    QVERIFY(runner.Dialog.isVisible());
    // Gives the script time to get past its first statement. A Stop that came earlier could leave
    // before_t unmade and fail the comparison below.
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    runner.Frame()->ExecuteBtn->click(); // Stop
    QVERIFY(runner.WaitIdle(30000));
    // The time counts from the click, so this shows that Stop interrupts the long query instead of
    // waiting for its result.
    QVERIFY(TestSupport::prompt(timer.elapsed()));
    // Work finished before Stop is kept, and the statement after the interrupted one is not
    // started.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")),
             QStringList{"before_t"});
    QCOMPARE(runner.Frame()->ExecuteBtn->text(), QStringLiteral("Execute"));
    // The same call that was refused during the run closes the dialog now that it is idle.
    runner.Dialog.reject();
    QVERIFY(!runner.Dialog.isVisible());
}

// The "Execute SQL File ..." command's opener is this dialog, told where the script runs.
void TestExecuteSQLFile::commandOpensDialog()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const TExecuteSQLFileOpener &open = CommandDialogs::ExecuteSQLFile();
    // The opener is a callable that has to be registered first; an empty one would fail here
    // rather than at the call.
    QVERIFY(open);
    QString connectionName;
    // Has to exist before the opener is called: it reads the name while the dialog is alive and
    // then rejects it, so the call can return.
    ModalAnswer<TExecuteSQLFileDialog> answer([&](TExecuteSQLFileDialog *Dialog) {
        connectionName = Dialog->ConnectionName;
        Dialog->reject();
    });
    open(conn.get(), QStringLiteral("lite"), QString(), QString());
    QCOMPARE(answer.Shown, 1);
    QCOMPARE(connectionName, QStringLiteral("lite"));
}

// The dialog is made of widgets, so the program needs the application object this macro creates.
QTEST_MAIN(TestExecuteSQLFile)
#include "tst_executesqlfile.moc"
