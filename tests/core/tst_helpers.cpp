/*
 * Exercises the shared helpers for text, PostgreSQL settings, the wait cursor, error boxes, combo
 * boxes, focus and dates. The text helpers run from data tables that also pin down odd and empty
 * input. The wait tests share process-wide state, a flag and the application's override cursor,
 * which is reset before each run. Tests that open a modal box arrange beforehand for a timer to
 * close it, since the call that shows the box does not return until then.
 */
#include "core/helpers.h"
#include "platform/dataset/field.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <stdexcept>
#include <QVBoxLayout>
#include <QtTest>

class TestHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each data row as well, so a wait left open by a failed check
    // cannot reach the next run.
    void init() { ResetWait(); }
    void splitText_data();
    void splitText();
    void lastPos_data();
    void lastPos();
    void textToInt_data();
    void textToInt();
    void trimLeadingBlankLines_data();
    void trimLeadingBlankLines();
    void postgresParameters_data();
    void postgresParameters();
    void findPostgresParameter();
    void waitIsAFlag();
    void waitGuards_data();
    void waitGuards();
    void endWaitWithoutWait();
    void showErrorSuspendsWait();
    void loadErrorsFromWorkers();
    void imageIndex_data();
    void imageIndex();
    void comboAndFocus();
    void dateTimeToStr_data();
    void dateTimeToStr();
};

void TestHelpers::splitText_data()
{
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QStringList>("parts");
    // Commas inside quotes or brackets do not split, and the protecting characters stay in the
    // part.
    QTest::newRow("quotes and brackets protect")
        << "," << "a,'b,c',(d,e)" << true << QStringList{"a", "'b,c'", "(d,e)"};
    // A delimiter at the end adds no empty last part, while one at the start or in the middle does
    // give an empty part.
    QTest::newRow("trailing delimiter") << "," << "a," << true << QStringList{"a"};
    QTest::newRow("leading delimiter") << "," << ",a" << true << QStringList{"", "a"};
    QTest::newRow("two-char delimiter") << ";;" << "x;;y" << true << QStringList{"x", "y"};
    // With no delimiter the text is a single part, still subject to trimming.
    QTest::newRow("empty delimiter") << "" << " whole text " << true << QStringList{"whole text"};
    QTest::newRow("empty delimiter no trim") << "" << " w " << false << QStringList{" w "};
    QTest::newRow("empty text") << "," << "" << true << QStringList{};
    QTest::newRow("empty middle kept") << "," << "a,,b," << true << QStringList{"a", "", "b"};
    // Even with trimming off the last part is expected as `b`, without its blanks, while `a `
    // keeps the one before the comma.
    QTest::newRow("no trim keeps blanks") << "," << "a , b " << false << QStringList{"a ", "b"};
    // Depth is not counted: the first `)` ends the protection, so the comma after `((a,b)` splits.
    QTest::newRow("brackets do not nest") << "," << "((a,b),c)" << true
                                          << QStringList{"((a,b)", "c)"};
    QTest::newRow("backquote and square") << "," << "`a,b`,[c,d]" << true
                                          << QStringList{"`a,b`", "[c,d]"};
    QTest::newRow("unclosed quote swallows rest") << "," << "a,'b,c" << true
                                                  << QStringList{"a", "'b,c"};
    // Only one character is left where two are needed, so the `;` is ordinary text.
    QTest::newRow("delimiter longer than rest") << ";;" << "x;" << true << QStringList{"x;"};
}

void TestHelpers::splitText()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, text);
    QFETCH(bool, trim);
    QFETCH(QStringList, parts);
    // The old entry shows that SplitText replaces the list's contents; if it only appended,
    // `stale` would lead each result.
    TStrArray result{QStringLiteral("stale")};
    SplitText(delimiter, text, result, trim);
    QCOMPARE(result, parts);
}

void TestHelpers::lastPos_data()
{
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    // Positions count from 1: the last `b` of `abcb` has index 3 and gives 4. No match gives -1,
    // not 0.
    QTest::newRow("last of two") << "b" << "abcb" << 4;
    QTest::newRow("first char") << "a" << "abc" << 1;
    QTest::newRow("absent") << "x" << "abc" << -1;
    QTest::newRow("empty sub") << "" << "abc" << -1;
    QTest::newRow("empty both") << "" << "" << -1;
    QTest::newRow("multi-char") << "ab" << "abab" << 3;
    // Gave one past the end: the search matched the text's terminator.
    QTest::newRow("NUL needle, no NUL in text") << QString(QChar(0)) << "abc" << -1;
    // A NUL is an ordinary character in a QString, so one at index 1 is found at position 2.
    QTest::newRow("NUL needle, NUL inside")
        << QString(QChar(0)) << QString("a") + QChar(0) + "b" << 2;
    QTest::newRow("NUL needle, empty text") << QString(QChar(0)) << "" << -1;
    QTest::newRow("needle longer than text") << "abcd"
                                             << "abc" << -1;
}

void TestHelpers::lastPos()
{
    QFETCH(QString, sub);
    QFETCH(QString, text);
    QFETCH(int, pos);
    QCOMPARE(LastPos(sub, text), pos);
}

void TestHelpers::textToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("empty") << "" << 0;
    // The whole text must be a number; the leading digits are not used on their own.
    QTest::newRow("letters") << "12a" << 0;
    QTest::newRow("float") << "1.5" << 0;
    // Too large for an int, so it gives 0 rather than a wrapped or clamped value. Callers cannot
    // tell bad input from a real zero.
    QTest::newRow("overflow") << "99999999999" << 0;
}

void TestHelpers::textToInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(TextToInt(text), value);
}

void TestHelpers::trimLeadingBlankLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // Three effects at once: the two blank lines at the start go, the blanks after `SELECT 1` are
    // cut, and the bare `\n` becomes `\r\n`.
    QTest::newRow("blank lines then select")
        << "\r\n  \r\nSELECT 1  \nFROM t" << "SELECT 1\r\nFROM t";
    // A CR alone ends a line, so the text starts with two empty lines, and the one between `x` and
    // `y` comes out as `\r\n`.
    QTest::newRow("lone CR breaks") << "\r\rx\ry  " << "x\r\ny";
    QTest::newRow("all blank") << "\n \n\t" << "";
    QTest::newRow("nothing to trim") << "a\r\nb" << "a\r\nb";
    // Found by fuzzing: a broken surrogate made the whole text one line.
    QTest::newRow("lone surrogate")
        << QString::fromUtf16(u"\n x\xd801") << QString::fromUtf16(u" x\xd801");
}

void TestHelpers::trimLeadingBlankLines()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(TrimLeadingBlankLines(text), result);
}

void TestHelpers::postgresParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("two entries") << "{search_path=public,work_mem=64MB}"
                                 << QStringList{"search_path", "work_mem"}
                                 << QStringList{"public", "64MB"};
    // A DEFAULT entry still takes its place in the list, but with empty name and value, so the
    // number of entries matches the text.
    QTest::newRow("default leaves empty entry") << "{search_path=public,work_mem=DEFAULT}"
                                                << QStringList{"search_path", ""}
                                                << QStringList{"public", ""};
    // The quotes keep the comma inside the value and are then dropped.
    QTest::newRow("quoted entry") << "{\"search_path=a, b\",x=1}" << QStringList{"search_path", "x"}
                                  << QStringList{"a, b", "1"};
    // PostgreSQL 15's setconfig::text for four settings: five entries, one filled, before.
    QTest::newRow("server's quoting and escapes")
        << "{\"search_path=\\\"my,schema\\\", public\",work_mem=64MB,"
           "\"application_name=a,b=c\",\"DateStyle=ISO, DMY\"}"
        << QStringList{"search_path", "work_mem", "application_name", "DateStyle"}
        << QStringList{"\"my,schema\", public", "64MB", "a,b=c", "ISO, DMY"};
    // After C++ unescaping the text holds two backslashes, which stand for one in the value.
    QTest::newRow("escaped backslash")
        << "{\"x=a\\\\b\"}" << QStringList{"x"} << QStringList{"a\\b"};
    // An entry without `=` gives one blank parameter, whereas `{}` in the next row gives none.
    QTest::newRow("no equals") << "{junk}" << QStringList{""} << QStringList{""};
    QTest::newRow("empty") << "{}" << QStringList{} << QStringList{};
}

void TestHelpers::postgresParameters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    TPostgreSQLParameters params;
    ParsePostgreSQLParameters(text, params, QStringLiteral("r"));
    // A size mismatch ends the test here, which keeps the indexing in the loop within range.
    QCOMPARE(params.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(params[i].Name, names[i]);
        QCOMPARE(params[i].Value, values[i]);
        // The role passed in is set only on entries that have a name; blank ones keep an empty
        // role.
        QCOMPARE(params[i].Role, names[i].isEmpty() ? QString() : QStringLiteral("r"));
    }
}

void TestHelpers::findPostgresParameter()
{
    TPostgreSQLParameters params;
    ParsePostgreSQLParameters(QStringLiteral("{a=1,b=2}"), params, QStringLiteral("r1"));
    const TPostgreSQLParameter *p = FindPostgreSQLParameter(&params, QStringLiteral("b"), QStringLiteral("r1"));
    QVERIFY(p);
    QCOMPARE(p->Value, QStringLiteral("2"));
    // Name and role must both match, and case counts. A null list is accepted and finds nothing.
    QVERIFY(!FindPostgreSQLParameter(&params, QStringLiteral("b"), QString()));
    QVERIFY(!FindPostgreSQLParameter(&params, QStringLiteral("B"), QStringLiteral("r1")));
    QVERIFY(!FindPostgreSQLParameter(nullptr, QStringLiteral("a"), QStringLiteral("r1")));
}

void TestHelpers::waitIsAFlag()
{
    BeginWait();
    QVERIFY(IsWaiting());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Waits are not counted: one EndWait() ends both. Qt stacks override cursors, so a leftover
    // second one would show up in the last check.
    BeginWait();
    EndWait();
    QVERIFY(!IsWaiting());
    QVERIFY(!QApplication::overrideCursor());
}

void TestHelpers::waitGuards_data()
{
    QTest::addColumn<bool>("waiting");
    QTest::newRow("in a wait") << true;
    QTest::newRow("no wait") << false;
}

// A modal window lifts the wait and gives it back as it was; a command that throws still ends
// its wait.
void TestHelpers::waitGuards()
{
    QFETCH(bool, waiting);
    if (waiting)
        BeginWait();
    {
        // Its destructor restores the earlier state, which in the "no wait" row means that no wait
        // may be started.
        const TWaitSuspended suspended;
        QVERIFY(!IsWaiting());
        QVERIFY(!QApplication::overrideCursor());
    }
    QCOMPARE(IsWaiting(), waiting);
    QCOMPARE(QApplication::overrideCursor() != nullptr, waiting);
    EndWait();
    try {
        // Unwinding destroys the guard before the handler runs, so the wait must be over by the
        // checks after the catch.
        const TWaitCursor wait;
        QVERIFY(IsWaiting());
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(!IsWaiting());
    QVERIFY(!QApplication::overrideCursor());
}

void TestHelpers::endWaitWithoutWait()
{
    // This cursor was not set by BeginWait(), yet EndWait() is expected to remove it as well.
    QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    EndWait();
    QVERIFY(!IsWaiting());
    QVERIFY(!QApplication::overrideCursor());
    // An extra EndWait() must leave no debt behind, or the BeginWait() that follows would not take
    // effect.
    EndWait();
    BeginWait();
    QVERIFY(IsWaiting());
    EndWait();
}

void TestHelpers::showErrorSuspendsWait()
{
    BeginWait();
    bool boxSeen = false;
    // Starts as true so that the check below fails unless the callback really looked at the state.
    bool waitingWhileShown = true;
    // Has to be queued before ShowError() blocks. It then fires inside the box's own event loop,
    // where it can inspect the box and close it.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box) {
            boxSeen = true;
            waitingWhileShown = IsWaiting() || QApplication::overrideCursor();
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->text(), QStringLiteral("boom"));
            box->accept();
        }
    });
    ShowError(std::runtime_error("boom"));
    QVERIFY(boxSeen);
    QVERIFY(!waitingWhileShown);
    QVERIFY(IsWaiting());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndWait();
    // An abort shows nothing: the box would block this test.
    ShowError(EAbort());
}

// A loader's error raised on a worker is shown by the main thread while the worker waits; under
// a capture on the worker's own thread it is kept for the caller and nothing is shown.
void TestHelpers::loadErrorsFromWorkers()
{
    QStringList boxes;
    QTimer poll;
    // Runs on the main thread, including while a box has its own event loop going, and records
    // each text before closing the box.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->accept();
        }
    });
    poll.start(5);
    QString captured;
    bool shownOnMain = false;
    std::atomic<bool> done{false};
    QThread *worker = QThread::create([&] {
        {
            TLoadErrorCapture capture;
            ShowLoadError(std::runtime_error("kept"));
            // The capture keeps the first message, so `second` must not replace `kept`.
            ShowLoadError(std::runtime_error("second"));
            // Read inside the block, because the capture ends at the closing brace and later
            // errors are shown again.
            captured = capture.Message();
        }
        ShowLoadError(std::runtime_error("shown"));
        // Reached only once ShowLoadError() has returned, that is, after the main thread has
        // closed the box.
        shownOnMain = true;
        // Set last: the main thread reads the plain variables only after seeing this atomic flag,
        // so the writes before it are visible there.
        done = true;
    });
    worker->start();
    // Keeps the main event loop running while it waits. Blocking in wait() at this point would
    // deadlock, since the worker needs this thread to show the box.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
    // The flag is set just before the thread ends, and a QThread must not be deleted while it is
    // still running.
    worker->wait();
    delete worker;
    QCOMPARE(captured, QStringLiteral("kept"));
    QVERIFY(shownOnMain);
    QCOMPARE(boxes, QStringList{QStringLiteral("shown")});
}

void TestHelpers::imageIndex_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("image");
    QTest::newRow("none") << 0 << -1;
    QTest::newRow("mysql") << 1 << 1;
    // Kinds 4 and 5 trade places in the image list, so the kind cannot serve as the index
    // directly; kinds without an image give -1.
    QTest::newRow("sybase swaps") << 4 << 5;
    QTest::newRow("firebird swaps") << 5 << 4;
    QTest::newRow("sqlite") << 7 << 7;
    QTest::newRow("db2 section") << 9 << -1;
}

void TestHelpers::imageIndex()
{
    QFETCH(int, kind);
    QFETCH(int, image);
    QCOMPARE(DatabaseKindImageIndex(kind), image);
}

void TestHelpers::comboAndFocus()
{
    QComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b")});
    // The match is case-sensitive: `B` at index 1 is passed over for `b` at index 2.
    QCOMPARE(IndexOfComboItem(&combo, QStringLiteral("b")), 2);
    QCOMPARE(IndexOfComboItem(&combo, QStringLiteral("c")), -1);
    QCOMPARE(IndexOfComboItem(nullptr, QStringLiteral("a")), -1);

    QWidget frame;
    auto *layout = new QVBoxLayout(&frame);
    // First in the layout but disabled, so it must be skipped. The target sits one level deeper,
    // which forces the search to go into child widgets.
    auto *disabled = new QLineEdit(&frame);
    disabled->setEnabled(false);
    auto *inner = new QWidget(&frame);
    auto *target = new QLineEdit(inner);
    (new QVBoxLayout(inner))->addWidget(target);
    layout->addWidget(disabled);
    layout->addWidget(inner);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(FocusFirstControl(&frame));
    // The window system may activate the window a little later, so the focus is polled rather than
    // read once.
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QVERIFY(!FocusFirstControl(nullptr));
}

void TestHelpers::dateTimeToStr_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    const QDate day(2024, 3, 7);
    // A time of exactly 00:00 is left out; one second later, in the last row, the full time
    // appears.
    QTest::newRow("midnight: date only") << QDateTime(day, QTime(0, 0)) << "3/7/24";
    QTest::newRow("afternoon, no zone") << QDateTime(day, QTime(15, 4, 5)) << "3/7/24 3:04:05 PM";
    QTest::newRow("one second past midnight") << QDateTime(day, QTime(0, 0, 1))
                                              << "3/7/24 12:00:01 AM";
}

void TestHelpers::dateTimeToStr()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    // A default-constructed QLocale copies the current default. It is restored before the
    // comparison, because a failing QCOMPARE returns at once and would leave the US locale set for
    // later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString text = DateTimeToStr(value);
    QLocale::setDefault(saved);
    QCOMPARE(text, expected);
}

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
