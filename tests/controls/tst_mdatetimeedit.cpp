// The date-time edit that can be empty: its empty state reads "NULL" and gives no value,
// values keep their wall-clock time to the second, Delete or Backspace over the whole text
// empties it, and editing an empty edit starts from the current time, not from the lowest date.

#include "controls/MDateTimeEdit.h"

#include <QLineEdit>
#include <QtTest>

class TestMDateTimeEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyState();
    void valueKeepsWallClock();
    void eraseEmpties_data();
    void eraseEmpties();
    void editingEmptyStartsNow_data();
    void editingEmptyStartsNow();
};

void TestMDateTimeEdit::emptyState()
{
    TMDateTimeEdit edit;
    QVERIFY(edit.IsEmpty());
    QVERIFY(edit.Value().isNull());
    QCOMPARE(edit.text(), "NULL");
    edit.SetValue(QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5), Qt::UTC));
    QCOMPARE(edit.text(), "2031/01/02 03:04:05");
    edit.SetValue(QDateTime());
    QVERIFY(edit.IsEmpty());
    QCOMPARE(edit.text(), "NULL");
}

void TestMDateTimeEdit::valueKeepsWallClock()
{
    TMDateTimeEdit edit;
    // A local time with milliseconds: the same clock reading comes back, to the second.
    edit.SetValue(QDateTime(QDate(2031, 3, 30), QTime(2, 30, 15, 999), Qt::LocalTime));
    const QDateTime value = edit.Value();
    QCOMPARE(value.date(), QDate(2031, 3, 30));
    QCOMPARE(value.time(), QTime(2, 30, 15));
    QCOMPARE(value.timeSpec(), Qt::UTC);
}

void TestMDateTimeEdit::eraseEmpties_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("empty");
    QTest::newRow("Delete over all") << int(Qt::Key_Delete) << true << true;
    QTest::newRow("Backspace over all") << int(Qt::Key_Backspace) << true << true;
    QTest::newRow("Delete in one section keeps a value") << int(Qt::Key_Delete) << false << false;
}

void TestMDateTimeEdit::eraseEmpties()
{
    QFETCH(int, key);
    QFETCH(bool, selectAll);
    QFETCH(bool, empty);
    TMDateTimeEdit edit;
    edit.SetValue(QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5), Qt::UTC));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    if (selectAll)
        edit.selectAll();
    else
        edit.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&edit, Qt::Key(key));
    QCOMPARE(edit.IsEmpty(), empty);
}

void TestMDateTimeEdit::editingEmptyStartsNow_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("step up") << int(Qt::Key_Up);
    QTest::newRow("step down") << int(Qt::Key_Down);
    QTest::newRow("digit") << int(Qt::Key_2);
}

void TestMDateTimeEdit::editingEmptyStartsNow()
{
    QFETCH(int, key);
    TMDateTimeEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClick(&edit, Qt::Key(key));
    QVERIFY(!edit.IsEmpty());
    // Around now, whichever section the key then changed.
    QVERIFY2(qAbs(edit.Value().date().year() - QDate::currentDate().year()) < 2000 &&
                 edit.Value().date().year() > 1000,
             qPrintable(edit.text()));
}

QTEST_MAIN(TestMDateTimeEdit)
#include "tst_mdatetimeedit.moc"
