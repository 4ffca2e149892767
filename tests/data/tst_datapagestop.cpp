// A data page's post that waits on a lock another session holds: Stop (its button, Esc)
// cancels it on the server and leaves the row in edit and the transaction as it was; Quit
// meanwhile asks; a page whose post ends while another page's post waits shows at once that
// it is done.

#include "controls/MDBGrid.h"
#include "core/mquery.h"
#include "data/datasetfrm.h"
#include "platform/access/clientlibrary.h"
#include "platform/access/sqlite/sqliteapi.h"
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
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <future>
#include <sys/types.h>
#include <thread>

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
    void signalFromOutsideWhilePostWaits_data();
    void signalFromOutsideWhilePostWaits();
    void stopAfterWrite_data();
    void stopAfterWrite();
    void writingEndsWithOwnPost();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};


// The child process of signalFromOutsideWhilePostWaits: the program's own start (its signal
// handlers before any client library), a main window holding a data page whose post waits,
// and the quit question answered No. What it saw goes to files in QUORNELL_STOP_CHILD_DIR:
// "asked" once the question is answered, "posted" once the post has returned.
class TestDataPageStopChild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void postAnsweredNo();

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

// SQLite has no statement that waits on an event: the page's read after its write is made to
// wait on another session's exclusive lock, taken as that read starts. The library's statement
// trace of the sessions opened while the gate lives tells it, on the thread that runs the post:
// the first statement reading Table after one writing it, on the session that wrote.
class TSQLiteReadGate
{
public:
    TSQLiteReadGate()
    {
        m_api = Access::LoadSQLiteApi(QString(), false);
        const auto resolve = [this](const char *Name) { return m_api->library->tryResolve(Name); };
        m_autoExtension =
            reinterpret_cast<decltype(m_autoExtension)>(resolve("sqlite3_auto_extension"));
        m_cancelExtension =
            reinterpret_cast<decltype(m_cancelExtension)>(resolve("sqlite3_cancel_auto_extension"));
        m_traceV2 = reinterpret_cast<decltype(m_traceV2)>(resolve("sqlite3_trace_v2"));
        m_exec = reinterpret_cast<decltype(m_exec)>(resolve("sqlite3_exec"));
        if (!m_autoExtension || !m_cancelExtension || !m_traceV2 || !m_exec)
            return;
        Current = this;
        m_autoExtension(reinterpret_cast<void (*)()>(&TSQLiteReadGate::Traced));
    }
    ~TSQLiteReadGate()
    {
        if (m_cancelExtension)
            m_cancelExtension(reinterpret_cast<void (*)()>(&TSQLiteReadGate::Traced));
        Unlock();
        if (m_locker)
            m_api->close(m_locker);
        Current = nullptr;
    }
    bool Usable() const { return Current == this; }
    // The file's locking session, opened now; the gate waits for Table's write, then its read.
    void Arm(const QString &File, const QString &Table)
    {
        m_api->open_v2(File.toUtf8().constData(), &m_locker, SQLITE_OPEN_READWRITE, nullptr);
        m_table = Table.toUtf8();
        m_armed = true;
    }
    bool Locked() const { return m_locked; }
    void Unlock()
    {
        if (m_locked.exchange(false))
            m_exec(m_locker, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    static int Traced(sqlite3 *Db, char **, const void *)
    {
        if (Current)
            Current->m_traceV2(Db, SQLITE_TRACE_STMT, &TSQLiteReadGate::Statement, Db);
        return SQLITE_OK;
    }
    static int Statement(unsigned, void *Db, void *, void *Text)
    {
        TSQLiteReadGate *gate = Current;
        if (!gate || !gate->m_armed)
            return 0;
        const QByteArray sql = QByteArray(static_cast<const char *>(Text)).trimmed().toUpper();
        if (!sql.contains(gate->m_table.toUpper()))
            return 0;
        if (!gate->m_writer) {
            if (sql.startsWith("INSERT") || sql.startsWith("UPDATE"))
                gate->m_writer = Db;
        } else if (Db == gate->m_writer && sql.startsWith("SELECT")) {
            gate->m_armed = false;
            gate->m_locked = gate->m_exec(gate->m_locker, "BEGIN EXCLUSIVE", nullptr, nullptr,
                                          nullptr) == SQLITE_OK;
        }
        return 0;
    }

    static inline TSQLiteReadGate *Current = nullptr;
    const Access::SQLiteApi *m_api = nullptr;
    int (*m_autoExtension)(void (*)()) = nullptr;
    int (*m_cancelExtension)(void (*)()) = nullptr;
    int (*m_traceV2)(sqlite3 *, unsigned, int (*)(unsigned, void *, void *, void *),
                     void *) = nullptr;
    int (*m_exec)(sqlite3 *, const char *, int (*)(void *, int, char **, char **), void *,
                  char **) = nullptr;
    sqlite3 *m_locker = nullptr;
    QByteArray m_table;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_locked{false};
    void *m_writer = nullptr;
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
    // The focus elsewhere in the window (after a menu, in the tree): Esc still stops.
    QTest::newRow("postgresql Esc outside the page") << "postgresql"
                                                     << "esc outside" << false << false;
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
    // The page in a main window beside another widget that can hold the focus.
    QMainWindow window;
    QLineEdit *elsewhere = nullptr;
    const auto unparent = qScopeGuard([&] { post.Frame->setParent(nullptr); });
    if (way == u"esc outside") {
        auto *central = new QWidget(&window);
        // As the page's sheet, which names it.
        central->setWindowTitle(post.Table);
        auto *layout = new QVBoxLayout(central);
        elsewhere = new QLineEdit(central);
        layout->addWidget(elsewhere);
        layout->addWidget(&frame);
        window.setCentralWidget(central);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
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
        if (way == u"esc") {
            QTest::keyClick(frame.DataGrid, Qt::Key_Escape);
        } else if (elsewhere) {
            elsewhere->setFocus();
            QTest::keyClick(elsewhere, Qt::Key_Escape);
        } else {
            frame.StopWriteBtn->click();
        }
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
    // Stopped by the key, not ended by the lock's time-out.
    if (elsewhere)
        QVERIFY2(boxes.Texts[2].contains(QStringLiteral("user request")),
                 qPrintable(boxes.Texts[2]));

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
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stop");
    // How the quit comes: the window's close (0), or a signal, whatever client library is
    // loaded (Firebird's catches both signals).
    QTest::addColumn<int>("signal");
    QTest::newRow("postgresql Yes: stop and quit") << "postgresql" << true << 0;
    QTest::newRow("postgresql No: go on waiting") << "postgresql" << false << 0;
    QTest::newRow("postgresql SIGTERM, Yes") << "postgresql" << true << int(SIGTERM);
    QTest::newRow("postgresql SIGTERM, No") << "postgresql" << false << int(SIGTERM);
    QTest::newRow("postgresql SIGINT, No") << "postgresql" << false << int(SIGINT);
    QTest::newRow("firebird No: go on waiting") << "firebird" << false << 0;
    QTest::newRow("firebird SIGTERM, No") << "firebird" << false << int(SIGTERM);
    QTest::newRow("firebird SIGINT, No") << "firebird" << false << int(SIGINT);
    QTest::newRow("firebird SIGTERM, Yes") << "firebird" << true << int(SIGTERM);
}

// Closing the main window while a post waits asks, naming the page. Yes cancels the post on
// the server and closes the window once the post has returned; No leaves the post waiting
// and the window open, and the row is stored once the lock goes. SIGTERM and SIGINT do just
// what the close does.
void TestDataPageStop::quitWhilePostWaits()
{
    QFETCH(QString, kind);
    QFETCH(bool, stop);
    QFETCH(int, signal);
    TWaitingPost post;
    OPEN_WAITING_POST(post, kind, false);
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
                ::raise(signal);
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

void TestDataPageStop::signalFromOutsideWhilePostWaits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("signal");
    QTest::newRow("firebird SIGTERM") << "firebird" << int(SIGTERM);
    QTest::newRow("firebird SIGINT") << "firebird" << int(SIGINT);
    QTest::newRow("postgresql SIGTERM") << "postgresql" << int(SIGTERM);
}

// As a user quits a program whose post waits: the signal comes from another process, to
// whichever thread the system picks, and the client library's own handlers are there too.
// Answered No, the post goes on waiting as long as the other session holds the row (longer
// than any limit of the program's own), asked once, and stores the row once the lock goes.
void TestDataPageStop::signalFromOutsideWhilePostWaits()
{
    QFETCH(QString, kind);
    QFETCH(int, signal);
    TempFolder folder;
    std::unique_ptr<TMConnection> watcher = openLiveConnection(kind, folder);
    if (!watcher)
        QUORNELL_SKIP_WITHOUT_LIVE();
    std::unique_ptr<TMConnection> locker = openLiveConnection(kind, folder, false);
    const QString table = LiveTableName(kind, QStringLiteral("dpsig"));
    CreateNamedTable(*watcher, kind, table, 4);
    const TCleanUp drop{*watcher, {QStringLiteral("DROP TABLE ") + table}};
    locker->ExecuteSQL(QStringLiteral("UPDATE %1 SET name = 'locker' WHERE id = 2").arg(table));
    const auto unlock = qScopeGuard([&] {
        try {
            locker->Rollback();
        } catch (...) {
        }
    });

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORNELL_STOP_CHILD_KIND"), kind);
    env.insert(QStringLiteral("QUORNELL_STOP_CHILD_TABLE"), table);
    env.insert(QStringLiteral("QUORNELL_STOP_CHILD_DIR"), folder.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    const auto end = qScopeGuard([&] {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
    });
    const auto output = [&] { return QString::fromLocal8Bit(child.readAll()); };
    const auto waits = [&] {
        return WaitsOnLock(*watcher, kind, QStringLiteral("UPDATE"), table);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(waits() || child.state() == QProcess::NotRunning,
                              qPrintable(output()), 30000);
    QVERIFY2(waits(), qPrintable(output()));

    QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
    const QString asked = folder.file(QStringLiteral("asked"));
    QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(asked) || child.state() == QProcess::NotRunning,
                              qPrintable(output()), 30000);
    QVERIFY2(QFile::exists(asked), qPrintable(output()));
    QCOMPARE(QString::fromUtf8(readFile(asked)), UIStrings::StopWaitingWorkAndQuit(table));
    // Still waiting once answered, and on Firebird for longer than the limit the program once
    // set on every lock wait, by the server's clock.
    QVERIFY2(waits(), qPrintable(output()));
    if (kind == u"firebird") {
        const QString age = QStringLiteral(
            "SELECT DATEDIFF(SECOND FROM MON$TIMESTAMP TO CURRENT_TIMESTAMP) FROM "
            "MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
            "AND MON$SQL_TEXT CONTAINING 'UPDATE' AND MON$SQL_TEXT CONTAINING '%1'")
                                .arg(table);
        for (;;) {
            const QStringList seconds = queryRows(*watcher, age);
            QVERIFY2(!seconds.isEmpty(), qPrintable(QStringLiteral("the post stopped waiting "
                                                                   "while the row was held\n") +
                                                    output()));
            if (seconds.first().toInt() > 12)
                break;
            QTest::qWait(200);
        }
    }
    locker->Rollback();
    QVERIFY2(child.waitForFinished(30000), qPrintable(output()));
    const QString log = output();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(log));
    // The question alone: no message about the post.
    QCOMPARE(QString::fromUtf8(readFile(folder.file(QStringLiteral("posted")))),
             QStringLiteral("browse|") + UIStrings::StopWaitingWorkAndQuit(table));
    QCOMPARE(TableRows(*watcher, table),
             (QStringList{"1|row 1", "2|mine", "3|row 3", "4|row 4"}));
}

void TestDataPageStop::stopAfterWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("insert");
    // Read back by its row id, in a table without a key: a second Post would store it twice.
    QTest::newRow("sqlite insert") << "sqlite" << true;
    // A table that does not roll back: the UPDATE holds for good once sent. Without a key, so
    // the read-back is a statement of its own (a keyed update reads its row in the same round
    // trip).
    QTest::newRow("mysql MyISAM update") << "mysql" << false;
}

// Stop pressed while the page reads back a row whose write the server already holds for good
// (committed, or in a table that does not roll back): the read ends, but the post is told as
// stored, the row shown as typed with a notice, and a second Post writes nothing more.
void TestDataPageStop::stopAfterWrite()
{
    QFETCH(QString, kind);
    QFETCH(bool, insert);
    const bool sqlite = kind == u"sqlite";
    TempFolder folder;
    // Before the page's session opens: the gate traces the sessions opened after it.
    std::unique_ptr<TSQLiteReadGate> gate;
    if (sqlite) {
        gate = std::make_unique<TSQLiteReadGate>();
        QVERIFY2(gate->Usable(), "the SQLite library has no statement trace");
    }
    std::unique_ptr<TMConnection> conn = openLiveConnection(kind, folder);
    if (!conn)
        QUORNELL_SKIP_WITHOUT_LIVE();
    std::unique_ptr<TMConnection> watcher = OpenSecondSession(*conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpstopw"));
    const QString lockName = table + QStringLiteral("_gate");
    if (sqlite) {
        conn->ExecuteSQL(
            QStringLiteral("CREATE TABLE %1 (id integer, name varchar(40))").arg(table));
    } else {
        conn->ExecuteSQL(
            QStringLiteral("CREATE TABLE %1 (id integer, name varchar(40)) ENGINE=MyISAM")
                .arg(table));
        // The UPDATE waits inside its trigger until the test lets it go: meanwhile another
        // session's table lock is queued, to be granted between the write and its read.
        conn->ExecuteSQL(QStringLiteral("CREATE TRIGGER %1_t BEFORE UPDATE ON %1 FOR EACH ROW "
                                        "SET @quornell_gate = GET_LOCK('%2', 60), "
                                        "@quornell_gate = RELEASE_LOCK('%2')")
                             .arg(table, lockName));
    }
    const TCleanUp drop{*watcher, {QStringLiteral("DROP TABLE ") + table}};
    for (int id = 1; id <= 2; ++id)
        conn->ExecuteSQL(
            QStringLiteral("INSERT INTO %1 (id, name) VALUES (%2, 'row %2')").arg(table).arg(id));
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QVERIFY(LocateId(*frame, 2));
    if (insert) {
        frame->AddRecordBtnClick();
        PageField(*frame, "id")->SetAsInteger(50);
    } else {
        frame->EditRecordBtnClick();
    }
    PageField(*frame, "name")->SetAsString(QStringLiteral("mine"));

    // MySQL: the locker's LOCK TABLES waits on a thread of its own until the UPDATE ends, and
    // holds the table until the post has returned.
    std::unique_ptr<TMConnection> locker;
    QString pageSession, lockerSession;
    std::thread lockerThread;
    std::promise<void> release;
    const auto joinLocker = qScopeGuard([&] {
        if (!lockerThread.joinable())
            return;
        try {
            release.set_value();
        } catch (const std::future_error &) {
        }
        lockerThread.join();
    });
    if (sqlite) {
        gate->Arm(conn->Database(), table);
    } else {
        locker = openLiveConnection(kind, folder);
        pageSession = queryRows(*conn, QStringLiteral("SELECT CONNECTION_ID()")).value(0);
        lockerSession = queryRows(*locker, QStringLiteral("SELECT CONNECTION_ID()")).value(0);
        QCOMPARE(queryRows(*watcher, QStringLiteral("SELECT GET_LOCK('%1', 0)").arg(lockName)),
                 QStringList{"1"});
    }
    const auto waitsIn = [&](const QString &Session, const QString &Statement,
                             const QString &State) {
        try {
            return queryRows(*watcher,
                             QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST "
                                            "WHERE ID = %1 AND INFO LIKE '%2%' AND STATE LIKE "
                                            "'%3'")
                                 .arg(Session, Statement, State))
                       .value(0)
                       .toInt() > 0;
        } catch (const std::exception &E) {
            qWarning("%s", E.what());
            return false;
        }
    };
    int phase = 0;
    TTicker ticker([&] {
        if (sqlite) {
            if (!gate->Locked())
                return false;
            frame->StopWriteBtn->click();
            return true;
        }
        if (phase == 0) {
            // The UPDATE waits in its trigger (the server shows the trigger's statement): the
            // locker's request queues behind it.
            if (!waitsIn(pageSession, QStringLiteral("SET @quornell_gate"),
                         QStringLiteral("User lock")))
                return false;
            lockerThread = std::thread([&locker, &table, done = release.get_future()] {
                try {
                    locker->ExecuteSQL(QStringLiteral("LOCK TABLES %1 WRITE").arg(table));
                    done.wait();
                    locker->ExecuteSQL(QStringLiteral("UNLOCK TABLES"));
                } catch (const std::exception &E) {
                    qWarning("%s", E.what());
                }
            });
            phase = 1;
            return false;
        }
        if (phase == 1) {
            if (!waitsIn(lockerSession, QStringLiteral("LOCK TABLES"),
                         QStringLiteral("Waiting for table%lock")))
                return false;
            // The UPDATE goes on and ends; the locker takes the table before the read-back.
            queryRows(*watcher, QStringLiteral("SELECT RELEASE_LOCK('%1')").arg(lockName));
            phase = 2;
            return false;
        }
        if (!waitsIn(pageSession, QStringLiteral("SELECT"), QStringLiteral("Waiting for table%")))
            return false;
        frame->StopWriteBtn->click();
        return true;
    });
    MessageBoxes boxes(QMessageBox::Ok);
    frame->PostRecordBtnClick();
    QVERIFY2(ticker.Done, qPrintable(boxes.Texts.join(u'\n')));
    if (sqlite)
        gate->Unlock();
    else
        release.set_value();
    // Told as stored, shown as typed.
    QCOMPARE(boxes.Texts, QStringList{UIStrings::DataRowReadBackStopped()});
    QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
    QCOMPARE(PageField(*frame, "name")->AsString(), QStringLiteral("mine"));
    const QStringList expected =
        insert ? QStringList{"1|row 1", "2|row 2", "50|mine"} : QStringList{"1|row 1", "2|mine"};
    QCOMPARE(TableRows(*watcher, table), expected);
    // Nothing is written again.
    frame->PostRecordBtnClick();
    QCOMPARE(boxes.Texts.size(), 1);
    QCOMPARE(TableRows(*watcher, table), expected);
    frame.reset();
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

void TestDataPageStopChild::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    // As the program does at its start, before any client library is loaded.
    QuitOnSignals();
}

void TestDataPageStopChild::postAnsweredNo()
{
    const QString kind = qEnvironmentVariable("QUORNELL_STOP_CHILD_KIND");
    const QString table = qEnvironmentVariable("QUORNELL_STOP_CHILD_TABLE");
    const QString dir = qEnvironmentVariable("QUORNELL_STOP_CHILD_DIR");
    TempFolder folder;
    std::unique_ptr<TMConnection> conn = openLiveConnection(kind, folder);
    QVERIFY(conn);
    QMainWindow window;
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    window.setCentralWidget(frame.get());
    const auto unparent = qScopeGuard([&] { frame->setParent(nullptr); });
    window.show();
    QVERIFY(frame->OpenData(1));
    QVERIFY(LocateId(*frame, 2));
    frame->EditRecordBtnClick();
    PageField(*frame, "name")->SetAsString(QStringLiteral("mine"));
    MessageAnswers boxes({QMessageBox::No, QMessageBox::Ok});
    QTimer tell;
    connect(&tell, &QTimer::timeout, [&] {
        if (boxes.Texts.isEmpty())
            return;
        tell.stop();
        // Whole once it has its name: the parent reads it as soon as it is there.
        writeFile(dir + QStringLiteral("/asked.part"), boxes.Texts.first().toUtf8());
        QFile::rename(dir + QStringLiteral("/asked.part"), dir + QStringLiteral("/asked"));
    });
    tell.start(5);
    frame->PostRecordBtnClick();
    const QString state = frame->GetDataSet()->State() == dsBrowse ? QStringLiteral("browse")
                                                                   : QStringLiteral("not posted");
    writeFile(dir + QStringLiteral("/posted"),
              (QStringList{state} + boxes.Texts).join(u'|').toUtf8());
    QVERIFY(window.isVisible());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (qEnvironmentVariableIsSet("QUORNELL_STOP_CHILD_DIR")) {
        TestDataPageStopChild child;
        return QTest::qExec(&child, argc, argv);
    }
    TestDataPageStop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datapagestop.moc"
