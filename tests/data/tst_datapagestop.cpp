// A data page's post that waits on a lock another session holds: Stop (its button, Esc)
// cancels it on the server and leaves the row in edit and the transaction as it was; Quit
// meanwhile asks; a page whose post ends while another page's post waits shows at once that
// it is done.

#include "controls/MDBGrid.h"
#include "core/mquery.h"
#include "data/datasetfrm.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/quitsignals.h"
#include "support/datapage.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <csignal>

using namespace TestSupport;

class TestDataPageStop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void stopWaitingPost_data();
    void stopWaitingPost();
    void stopDuringReadBeforeInsert_data();
    void stopDuringReadBeforeInsert();
    void closeQueryWhilePostWaits_data();
    void closeQueryWhilePostWaits();
    void quitWhilePostWaits_data();
    void quitWhilePostWaits();
    void writingEndsWithOwnPost();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{
QStringList TableRows(TMConnection &Conn, const QString &Table)
{
    return queryRows(Conn, QStringLiteral("SELECT id, name FROM %1 ORDER BY id").arg(Table));
}

// Whether a statement of Verb on Table waits for a lock on the server, as Watcher (a session
// of its own, not in a transaction) sees it.
bool WaitsOnLock(TMConnection &Watcher, const QString &Kind, const QString &Verb,
                 const QString &Table)
{
    QString sql;
    if (Kind == u"postgresql")
        sql = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = "
                             "'Lock' AND query ILIKE '%1%%%2%'");
    else if (Kind == u"mysql")
        // Only a statement that waits runs long enough to be seen.
        sql = QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST WHERE "
                             "ID <> CONNECTION_ID() AND INFO LIKE '%1%%%2%'");
    else
        sql = QStringLiteral("SELECT count(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                             "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT "
                             "CONTAINING '%1' AND MON$SQL_TEXT CONTAINING '%2'");
    // Asked from a timer: an error here must not cross the event loop.
    try {
        return queryRows(Watcher, sql.arg(Verb, Table)).value(0).toInt() > 0;
    } catch (const std::exception &E) {
        qWarning("%s", E.what());
        return false;
    }
}

// Runs Step every 20 ms until it returns true or Limit ms have passed; false then.
class TTicker
{
public:
    TTicker(std::function<bool()> Step, int Limit = 20000) : m_step(std::move(Step))
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this, Limit] {
            if (Done || m_clock.elapsed() > Limit) {
                m_timer.stop();
                return;
            }
            Done = m_step();
        });
        m_timer.start(20);
    }
    bool Done = false;

private:
    std::function<bool()> m_step;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

// Opens Post (Open's arguments), or skips the test without a server (fails under CI).
#define OPEN_WAITING_POST(Post, ...)                                                               \
    do {                                                                                           \
        if (!(Post).Open(__VA_ARGS__)) {                                                           \
            if (!(Post).Conn)                                                                      \
                QUORNELL_SKIP_WITHOUT_LIVE();                                                      \
            QFAIL("the page did not open");                                                        \
        }                                                                                          \
    } while (false)

// A table of Kind, a page on its row 2 with the name typed (or a new row 50), and a session
// holding that row locked.
struct TWaitingPost {
    TempFolder Folder;
    QString Kind;
    QString Table;
    std::unique_ptr<TMConnection> Conn, Locker, Watcher;
    std::unique_ptr<TDataSetFrame> Frame;
    bool Inserting = false;
    // PostgreSQL: the table has a row trigger (so an insert reads first, through a cursor),
    // and the locker holds the whole table, so that the read before the INSERT waits.
    bool Trigger = false;

    bool Open(const QString &K, bool Insert, bool WithTrigger = false)
    {
        Kind = K;
        Inserting = Insert;
        Trigger = WithTrigger;
        Conn = openLiveConnection(Kind, Folder);
        if (!Conn)
            return false;
        Locker = openLiveConnection(Kind, Folder, false);
        Watcher = openLiveConnection(Kind, Folder);
        Table = LiveTableName(Kind, QStringLiteral("dpstop"));
        CreateNamedTable(*Conn, Kind, Table, 4);
        if (Trigger) {
            Conn->ExecuteSQL(QStringLiteral("CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE "
                                            "plpgsql AS $$BEGIN RETURN NEW; END$$")
                                 .arg(Table));
            Conn->ExecuteSQL(QStringLiteral("CREATE TRIGGER %1_t BEFORE INSERT ON %1 FOR EACH "
                                            "ROW EXECUTE FUNCTION %1_f()")
                                 .arg(Table));
        }
        // Only a safety net: the tests stop the post long before.
        if (Kind == u"postgresql")
            Conn->ExecuteSQL(QStringLiteral("SET lock_timeout = '25s'"));
        else if (Kind == u"mysql")
            Conn->ExecuteSQL(QStringLiteral("SET innodb_lock_wait_timeout = 25"));
        Frame = OpenTableFrame(*Conn, Kind, Table);
        Frame->show();
        if (!Frame->OpenData(1) || !LocateId(*Frame, 2))
            return false;
        if (Inserting) {
            Frame->AddRecordBtnClick();
            PageField(*Frame, "id")->SetAsInteger(50);
        } else {
            Frame->EditRecordBtnClick();
        }
        PageField(*Frame, "name")->SetAsString(QStringLiteral("mine"));
        Lock();
        return true;
    }
    void Lock()
    {
        if (Trigger) {
            Locker->ExecuteSQL(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(Table));
            return;
        }
        Locker->ExecuteSQL(
            Inserting ? QStringLiteral("INSERT INTO %1 (id, name) VALUES (50, 'locker')").arg(Table)
                      : QStringLiteral("UPDATE %1 SET name = 'locker' WHERE id = 2").arg(Table));
    }
    void Unlock() { Locker->Rollback(); }
    bool Waits()
    {
        return WaitsOnLock(*Watcher, Kind,
                           Trigger     ? QStringLiteral("DECLARE")
                           : Inserting ? QStringLiteral("INSERT")
                                       : QStringLiteral("UPDATE"),
                           Table);
    }
    ~TWaitingPost()
    {
        if (!Conn)
            return;
        try {
            Unlock();
        } catch (...) {
        }
        // The page's session first: a transaction left open would hold the table.
        Frame.reset();
        Conn.reset();
        Locker.reset();
        execQuietly(*Watcher, QStringLiteral("DROP TABLE ") + Table);
        if (Trigger)
            execQuietly(*Watcher, QStringLiteral("DROP FUNCTION %1_f()").arg(Table));
    }
};
} // namespace

void TestDataPageStop::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    // As the program does at its start.
    QuitOnSignals();
}

void TestDataPageStop::stopWaitingPost_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("transaction");
    QTest::addColumn<bool>("insert");
    QTest::newRow("postgresql Stop") << "postgresql"
                                     << "button" << false << false;
    QTest::newRow("postgresql Esc") << "postgresql"
                                    << "esc" << false << false;
    QTest::newRow("postgresql user's transaction") << "postgresql"
                                                   << "button" << true << false;
    QTest::newRow("postgresql insert, user's transaction") << "postgresql"
                                                           << "button" << true << true;
    QTest::newRow("mysql Stop") << "mysql"
                                << "button" << false << false;
    QTest::newRow("mysql Esc") << "mysql"
                               << "esc" << false << false;
    QTest::newRow("mysql user's transaction") << "mysql"
                                              << "esc" << true << false;
    QTest::newRow("firebird Stop") << "firebird"
                                   << "button" << false << false;
    QTest::newRow("firebird Esc") << "firebird"
                                  << "esc" << false << false;
}

// Stop while the post waits: the server's statement is cancelled, nothing is stored, the row
// stays in edit with the server's message and the user's transaction goes on; the record
// commands and Import are off meanwhile (Import still in its place) and Ctrl+W / Ctrl+F4 say
// why the page stays. Stop shows only while the post waits. Once the lock is gone, a second
// Post stores the row once.
void TestDataPageStop::stopWaitingPost()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);
    QFETCH(bool, transaction);
    QFETCH(bool, insert);
    TWaitingPost post;
    bool opened = false;
    try {
        opened = post.Open(kind, insert);
    } catch (const std::exception &E) {
        QFAIL(E.what());
    }
    if (!opened) {
        if (!post.Conn)
            QUORNELL_SKIP_WITHOUT_LIVE();
        QFAIL("the page did not open");
    }
    TDataSetFrame &frame = *post.Frame;
    if (transaction) {
        // The user's own transaction, with a change of its own before the post.
        post.Conn->ExecuteSQL(kind == u"mysql" ? QStringLiteral("START TRANSACTION")
                                               : QStringLiteral("BEGIN"));
        post.Conn->ExecuteSQL(
            QStringLiteral("UPDATE %1 SET name = 'txn' WHERE id = 3").arg(post.Table));
    }
    struct {
        bool StopShown = false;
        QString StopState;
        bool EditOn = true;
        bool CancelOn = true;
        bool ImportShown = false;
        bool ImportOn = true;
        QString Status;
    } seen;
    const auto stopShown = [&frame] { return frame.StopWriteBtn->defaultAction()->isVisible(); };
    const auto importShown = [&frame] { return frame.ImportBtn->defaultAction()->isVisible(); };
    QVERIFY(!stopShown());
    QVERIFY(importShown());
    TTicker ticker([&] {
        if (!post.Waits())
            return false;
        seen.StopShown =
            frame.StopWriteBtn->defaultAction()->isVisible() && frame.StopWriteBtn->isEnabled();
        seen.StopState = QStringLiteral("action %1, button %2, enabled %3")
                             .arg(frame.StopWriteBtn->defaultAction()->isVisible())
                             .arg(frame.StopWriteBtn->isVisible())
                             .arg(frame.StopWriteBtn->isEnabled());
        seen.EditOn = frame.EditRecordBtn->isEnabled();
        seen.CancelOn = frame.CancelRecordBtn->isEnabled();
        seen.ImportShown = importShown();
        seen.ImportOn = frame.ImportBtn->defaultAction()->isEnabled();
        seen.Status = frame.StatusText();
        frame.DataGrid->setFocus();
        QTest::keyClick(frame.DataGrid, Qt::Key_W, Qt::ControlModifier);
        QTest::keyClick(frame.DataGrid, Qt::Key_F4, Qt::ControlModifier);
        if (way == u"esc")
            QTest::keyClick(frame.DataGrid, Qt::Key_Escape);
        else
            frame.StopWriteBtn->click();
        return true;
    });
    MessageBoxes boxes(QMessageBox::Ok);
    frame.PostRecordBtnClick();
    QVERIFY2(ticker.Done, qPrintable(QStringLiteral("the post did not wait on the lock: ") +
                                     boxes.Texts.join(u'\n')));
    QVERIFY2(seen.StopShown, qPrintable(seen.StopState));
    QVERIFY(!seen.EditOn);
    QVERIFY(!seen.CancelOn);
    QVERIFY(seen.ImportShown);
    QVERIFY(!seen.ImportOn);
    QCOMPARE(seen.Status, UIStrings::PostingRecordStatus());
    // Both keys explained, then the server's word on the cancelled statement.
    QTRY_COMPARE(boxes.Texts.size(), 3);
    QCOMPARE(boxes.Texts.mid(0, 2), QStringList(2, UIStrings::PageStillWorking(post.Table)));
    QVERIFY2(!boxes.Texts[2].isEmpty(), "no message from the server");

    QVERIFY(!frame.WritingRecord());
    QCOMPARE(frame.GetDataSet()->State(), insert ? dsInsert : dsEdit);
    QCOMPARE(PageField(frame, "name")->AsString(), QStringLiteral("mine"));
    QVERIFY(!frame.StopWriteBtn->isEnabled());
    QVERIFY(!stopShown());
    QVERIFY(frame.PostRecordBtn->isEnabled());
    QVERIFY(frame.CancelRecordBtn->isEnabled());
    QVERIFY(importShown());
    QVERIFY(frame.ImportBtn->defaultAction()->isEnabled());
    QCOMPARE(frame.cursor().shape(), Qt::ArrowCursor);
    // Nothing stored; the user's transaction goes on (on PostgreSQL: not aborted).
    QCOMPARE(TableRows(*post.Watcher, post.Table),
             (QStringList{"1|row 1", "2|row 2", "3|row 3", "4|row 4"}));
    if (transaction)
        QCOMPARE(queryRows(*post.Conn,
                           QStringLiteral("SELECT name FROM %1 WHERE id = 3").arg(post.Table)),
                 QStringList{"txn"});

    post.Unlock();
    frame.PostRecordBtnClick();
    QCOMPARE(boxes.Texts.size(), 3);
    QCOMPARE(frame.GetDataSet()->State(), dsBrowse);
    if (transaction)
        post.Conn->ExecuteSQL(QStringLiteral("COMMIT"));
    const QStringList expected =
        insert ? QStringList{"1|row 1", "2|row 2", transaction ? "3|txn" : "3|row 3", "4|row 4",
                             "50|mine"}
               : QStringList{"1|row 1", "2|mine", transaction ? "3|txn" : "3|row 3", "4|row 4"};
    QCOMPARE(TableRows(*post.Watcher, post.Table), expected);
}

void TestDataPageStop::stopDuringReadBeforeInsert_data()
{
    QTest::addColumn<bool>("transaction");
    QTest::newRow("auto commit") << false;
    QTest::newRow("user's transaction") << true;
}

// An insert into a table with a row trigger reads before its INSERT (what the session wrote so
// far). A Stop that meets that read ends the post: the INSERT is never sent, the row stays in
// insert, and a second Post once the lock is gone stores it once.
void TestDataPageStop::stopDuringReadBeforeInsert()
{
    QFETCH(bool, transaction);
    TWaitingPost post;
    OPEN_WAITING_POST(post, QStringLiteral("postgresql"), true, true);
    TDataSetFrame &frame = *post.Frame;
    if (transaction)
        post.Conn->ExecuteSQL(QStringLiteral("BEGIN"));
    bool stopped = false;
    TTicker ticker([&] {
        if (!post.Waits())
            return false;
        frame.StopWriteBtn->click();
        stopped = true;
        return true;
    });
    MessageBoxes boxes(QMessageBox::Ok);
    frame.PostRecordBtnClick();
    QVERIFY(stopped);
    // The server's word on the cancelled read (or the stop's own), not a later INSERT's
    // that waited until the lock timed out.
    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY2(boxes.Texts[0].contains(QStringLiteral("user request")) ||
                 boxes.Texts[0] == UIStrings::DataWriteStopped(),
             qPrintable(boxes.Texts[0]));
    QVERIFY(!frame.WritingRecord());
    QCOMPARE(frame.GetDataSet()->State(), dsInsert);
    post.Unlock();
    QCOMPARE(TableRows(*post.Watcher, post.Table),
             (QStringList{"1|row 1", "2|row 2", "3|row 3", "4|row 4"}));
    frame.PostRecordBtnClick();
    QCOMPARE(boxes.Texts.size(), 1);
    QCOMPARE(frame.GetDataSet()->State(), dsBrowse);
    if (transaction)
        post.Conn->ExecuteSQL(QStringLiteral("COMMIT"));
    QCOMPARE(TableRows(*post.Watcher, post.Table),
             (QStringList{"1|row 1", "2|row 2", "3|row 3", "4|row 4", "50|mine"}));
}

void TestDataPageStop::closeQueryWhilePostWaits_data()
{
    // A batch being read when the query closes: its read waits for the session too.
    QTest::addColumn<bool>("reading");
    QTest::newRow("result not read to its end") << false;
    QTest::newRow("batch being read") << true;
}

// A query page's result on the connection of a page whose post waits on a lock: closing it
// returns at once (the post still waits then); its cursor goes once the session is free, and
// the session works on.
void TestDataPageStop::closeQueryWhilePostWaits()
{
    QFETCH(bool, reading);
    TWaitingPost post;
    OPEN_WAITING_POST(post, QStringLiteral("postgresql"), false);
    TDataSetFrame &frame = *post.Frame;
    TMReadOnlyQuery query(post.Conn.get());
    query.BatchRows = 10;
    query.SQL() = QStringList{QStringLiteral("SELECT g FROM generate_series(1, 1000) g")};
    query.Open();
    QCOMPARE(query.RecordCount(), 10);
    QVERIFY(query.MoreRows());
    bool closedWhileWaiting = false;
    bool readStarted = false;
    TTicker ticker([&] {
        if (!post.Waits())
            return false;
        if (reading)
            readStarted = query.FetchMoreRowsInBackground(10, [](qint64, std::exception_ptr) {});
        query.Close();
        closedWhileWaiting = post.Waits();
        post.Unlock();
        return true;
    });
    MessageBoxes boxes(QMessageBox::Ok);
    frame.PostRecordBtnClick();
    QVERIFY(ticker.Done);
    QCOMPARE(readStarted, reading);
    QVERIFY(closedWhileWaiting);
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join(u'\n')));
    QCOMPARE(frame.GetDataSet()->State(), dsBrowse);
    // The closed result's cursor goes once its read has ended; meanwhile the window is told
    // the session is in use, never made to wait.
    QTRY_VERIFY_WITH_TIMEOUT(!post.Conn->SessionInUse(), 20000);
    // The session goes on, for the page's rows and for a new result.
    QCOMPARE(TableRows(*post.Conn, post.Table),
             (QStringList{"1|row 1", "2|mine", "3|row 3", "4|row 4"}));
    query.Open();
    QCOMPARE(query.RecordCount(), 10);
    query.Close();
}

void TestDataPageStop::quitWhilePostWaits_data()
{
    QTest::addColumn<bool>("stop");
    // How the quit comes: the window's close, or SIGTERM (whatever client library is loaded).
    QTest::addColumn<bool>("signal");
    QTest::newRow("Yes: stop and quit") << true << false;
    QTest::newRow("No: go on waiting") << false << false;
    QTest::newRow("SIGTERM, Yes") << true << true;
    QTest::newRow("SIGTERM, No") << false << true;
}

// Closing the main window while a post waits asks, naming the page. Yes cancels the post on
// the server and closes the window once the post has returned; No leaves the post waiting
// and the window open.
void TestDataPageStop::quitWhilePostWaits()
{
    QFETCH(bool, stop);
    QFETCH(bool, signal);
    TWaitingPost post;
    OPEN_WAITING_POST(post, QStringLiteral("postgresql"), false);
    TDataSetFrame &frame = *post.Frame;
    QMainWindow window;
    window.show();
    bool closedAtOnce = true;
    bool stillWaiting = false;
    int phase = 0;
    MessageAnswers boxes({stop ? QMessageBox::Yes : QMessageBox::No, QMessageBox::Ok});
    TTicker ticker([&] {
        if (phase == 0) {
            if (!post.Waits())
                return false;
            if (signal) {
                ::raise(SIGTERM);
                closedAtOnce = false;
            } else {
                closedAtOnce = window.close();
            }
            phase = 1;
            return false;
        }
        // Answered No: the post goes on waiting until the lock goes.
        if (!stop && !window.isVisible())
            return true;
        if (!stop && phase == 1 && !boxes.Texts.isEmpty()) {
            QTest::qWait(300);
            stillWaiting = frame.WritingRecord() && post.Waits();
            post.Unlock();
            return true;
        }
        return stop;
    });
    frame.PostRecordBtnClick();
    // The close was tried while the post waited. Answered Yes, the post may end before the
    // ticker's next step: only No needs that step (it lifts the lock).
    QCOMPARE(phase, 1);
    if (!stop)
        QVERIFY(ticker.Done);
    QVERIFY(!closedAtOnce);
    QVERIFY(!boxes.Texts.isEmpty());
    QCOMPARE(boxes.Texts[0], UIStrings::StopWaitingWorkAndQuit(post.Table));
    if (stop) {
        QTRY_VERIFY(!window.isVisible());
        // The question and the server's message on the cancelled statement.
        QCOMPARE(boxes.Texts.size(), 2);
        QCOMPARE(frame.GetDataSet()->State(), dsEdit);
        QCOMPARE(TableRows(*post.Watcher, post.Table),
                 (QStringList{"1|row 1", "2|row 2", "3|row 3", "4|row 4"}));
    } else {
        QVERIFY(stillWaiting);
        QTest::qWait(100);
        QVERIFY(window.isVisible());
        QVERIFY2(boxes.Texts.size() == 1, qPrintable(boxes.Texts.join(u'\n')));
        QCOMPARE(frame.GetDataSet()->State(), dsBrowse);
        QCOMPARE(TableRows(*post.Watcher, post.Table),
                 (QStringList{"1|row 1", "2|mine", "3|row 3", "4|row 4"}));
    }
}

// Page A's post waits; page B's post, started meanwhile, waits above it (its event loop runs
// inside A's). A's lock goes first: A shows at once that its row is stored (status, cursor,
// its connection free), not only once B's post has returned.
void TestDataPageStop::writingEndsWithOwnPost()
{
    const QString kind = QStringLiteral("postgresql");
    TWaitingPost a, b;
    OPEN_WAITING_POST(a, kind, false);
    QVERIFY(b.Open(kind, false));
    struct {
        bool Ended = false;
        QString Status;
        Qt::CursorShape Cursor = Qt::WaitCursor;
        QString Busy;
        TDataSetState State = dsEdit;
        QStringList Rows;
    } seenA;
    bool bStarted = false;
    int phaseB = 0;
    TTicker tickerB(
        [&] {
            if (!bStarted)
                return false;
            if (phaseB == 0) {
                if (!b.Waits())
                    return false;
                a.Unlock();
                phaseB = 1;
                return false;
            }
            // About two seconds for A's end to arrive.
            if (a.Frame->WritingRecord() && ++phaseB < 100)
                return false;
            seenA.Ended = !a.Frame->WritingRecord();
            seenA.Status = a.Frame->StatusText();
            seenA.Cursor = a.Frame->cursor().shape();
            seenA.Busy = a.Conn->BusyOwner();
            seenA.State = a.Frame->GetDataSet()->State();
            seenA.Rows = TableRows(*a.Watcher, a.Table);
            b.Unlock();
            return true;
        },
        30000);
    TTicker tickerA([&] {
        if (!a.Waits())
            return false;
        bStarted = true;
        b.Frame->PostRecordBtnClick();
        return true;
    });
    MessageBoxes boxes(QMessageBox::Ok);
    a.Frame->PostRecordBtnClick();
    QVERIFY(tickerA.Done);
    QVERIFY(tickerB.Done);
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join(u'\n')));
    QVERIFY(seenA.Ended);
    QVERIFY(seenA.Status != UIStrings::PostingRecordStatus());
    QCOMPARE(seenA.Cursor, Qt::ArrowCursor);
    QCOMPARE(seenA.Busy, QString());
    QCOMPARE(seenA.State, dsBrowse);
    QCOMPARE(seenA.Rows, (QStringList{"1|row 1", "2|mine", "3|row 3", "4|row 4"}));
    QCOMPARE(b.Frame->GetDataSet()->State(), dsBrowse);
    QCOMPARE(TableRows(*b.Watcher, b.Table),
             (QStringList{"1|row 1", "2|mine", "3|row 3", "4|row 4"}));
}

QTEST_MAIN(TestDataPageStop)
#include "tst_datapagestop.moc"
