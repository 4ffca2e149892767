// The MySQL event designer without a server: its named controls and starting values, the
// schedule controls each choice enables, and the record it reads from its controls (an empty
// time sets nothing, the current user is no definer).

#include "controls/MDateTimeEdit.h"
#include "controls/MSynEdit.h"
#include "dbms/mysql/mysqldesigneventfrm.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/syneditfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using D = TMySQLDesignEventFrame;

// Drives the event designer frame with no connection, so the checks cover only what the controls
// hold and the SQL built from them. A test sets controls and then calls IdleTimerTimer() directly
// instead of waiting for the timer, because that call recomputes which controls are enabled. Qt
// Test runs scheduleControls() once for each row of scheduleControls_data().
class TestMySQLDesignEventFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout();
    void scheduleControls_data();
    void scheduleControls();
    void readsControls();
    void saveNeedsBodyAndChange();
};

void TestMySQLDesignEventFrame::layout()
{
    D d;
    // findChild() matches the Qt object name, not the C++ member, and it is case-sensitive:
    // "ATDateTimeCtrl" and "AtQuantityComboBox" must keep their different spellings.
    for (const char *name : {"ATDateTimeCtrl", "AtQuantityComboBox", "DefinitionFrame",
                             "CommentFrame", "PreviewFrame", "IdleTimer"})
        QVERIFY2(d.findChild<QObject *>(QLatin1String(name)), name);
    QStringList tabs;
    for (int i = 0; i < d.PageControl->count(); ++i)
        tabs << d.PageControl->tabText(i);
    // Compared as a list, so the order of the tabs counts as well as their texts.
    QCOMPARE(tabs, (QStringList{"Definition", "Schedule", "Advance", "Comment", "SQL Preview"}));
    QVERIFY(d.ATRadioButton->isChecked());
    QCOMPARE(d.EVERYQuantityEdit->value(), 1);
    QCOMPARE(d.EVERYQuantityEdit->maximum(), 65535);
    QCOMPARE(d.AtQuantityComboBox->count(), 15);
    QCOMPARE(d.ENDSQuantityComboBox->currentText(), "HOUR");
    QCOMPARE(d.StatusComboBox->currentText(), "ENABLE");
    QCOMPARE(d.OnCompletionComboBox->currentText(), "NOT PRESERVE");
    QCOMPARE(d.ATDateTimeCtrl->displayFormat(), "yyyy/MM/dd HH:mm:ss");
}

void TestMySQLDesignEventFrame::scheduleControls_data()
{
    // Checks: EVERY, STARTS, STARTS +INTERVAL, ENDS. Enabled: EVERY number, STARTS box, STARTS
    // time, STARTS number, ENDS box, ENDS time.
    QTest::addColumn<bool>("every");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("startsPlus");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("enabled");
    // With AT chosen the checked boxes count for nothing: the whole recurring side is disabled.
    QTest::newRow("AT") << false << true << true << true << "000000";
    // ENDS is checked here, yet its box is disabled because STARTS is not: an end time can be
    // chosen only together with a start.
    QTest::newRow("EVERY alone") << true << false << false << true << "110000";
    // Digit by digit: number, STARTS box and STARTS time on, STARTS number off without its
    // interval box, ENDS box on, ENDS time off while unchecked.
    QTest::newRow("EVERY with STARTS") << true << true << false << false << "111010";
    QTest::newRow("STARTS + INTERVAL and ENDS") << true << true << true << true << "111111";
}

void TestMySQLDesignEventFrame::scheduleControls()
{
    QFETCH(bool, every);
    QFETCH(bool, starts);
    QFETCH(bool, startsPlus);
    QFETCH(bool, ends);
    QFETCH(QString, enabled);
    D d;
    (every ? d.EVERYRadioButton : d.ATRadioButton)->setChecked(true);
    d.STARTSCheckBox->setChecked(starts);
    d.STARTSPlusCheckBox->setChecked(startsPlus);
    d.ENDSCheckBox->setChecked(ends);
    d.IdleTimerTimer();
    QString shown;
    // The order of this list gives the digits of the "enabled" column their meaning; change both
    // together.
    for (QWidget *w : std::initializer_list<QWidget *>{d.EVERYQuantityEdit, d.STARTSCheckBox,
                                                       d.STARTSDateTimeCtrl, d.STARTSQuantityEdit,
                                                       d.ENDSCheckBox, d.ENDSDateTimeCtrl})
        shown += w->isEnabled() ? u'1' : u'0';
    QCOMPARE(shown, enabled);
    QCOMPARE(d.ATDateTimeCtrl->isEnabled(), !every);
    QCOMPARE(d.EVERYQuantityComboBox->isEnabled(), every);
    // No row sets the interval box of ENDS, so its unit is compared with its number instead of a
    // fixed value.
    QCOMPARE(d.ENDSQuantityComboBox->isEnabled(), d.ENDSQuantityEdit->isEnabled());
}

void TestMySQLDesignEventFrame::readsControls()
{
    D d;
    d.SetDatabase("db");
    d.DefinitionFrame->SynEdit->setText("\n\nSELECT 1");
    d.EVERYRadioButton->setChecked(true);
    d.EVERYQuantityEdit->setValue(3);
    d.EVERYQuantityComboBox->setCurrentText("WEEK");
    // Checked, but empty: no start.
    d.STARTSCheckBox->setChecked(true);
    d.ENDSCheckBox->setChecked(true);
    // UTC has no daylight saving gaps, so the date and time stay exactly as written.
    d.ENDSDateTimeCtrl->SetValue(QDateTime(QDate(2031, 1, 1), QTime(0, 0), Qt::UTC));
    d.DefinerComboBox->setEditText("  current_user ");
    // Only the line break in front is dropped: the expected comment " note" keeps its space, so
    // this is not a plain trim.
    d.CommentFrame->CommentEdit->setPlainText("\n note");
    TMySQLEventInfo info = d.BuildEventInfo("ev");
    QCOMPARE(info.Database, "db");
    QCOMPARE(info.Name, "ev");
    QCOMPARE(info.Body, "SELECT 1");
    QVERIFY(!info.AtSet && info.Recurring);
    QCOMPARE(info.IntervalValue, 3);
    QCOMPARE(info.IntervalUnit, "WEEK");
    QVERIFY(!info.StartsSet);
    QVERIFY(info.EndsSet);
    QCOMPARE(info.Definer, QString());
    QCOMPARE(info.Comment, " note");

    // AT with an empty time is no schedule: a new event is not created.
    d.ATRadioButton->setChecked(true);
    // The EVERY values set above are still in their controls; the radio button alone decides that
    // they are not read.
    d.ATDateTimeCtrl->SetEmpty();
    d.DefinerComboBox->setEditText("bob@%");
    info = d.BuildEventInfo("ev");
    QVERIFY(!info.AtSet && !info.Recurring);
    QCOMPARE(info.Definer, "bob@%");
    QCOMPARE(d.GenerateSQL("ev", true, false), QStringList());
}

// Changes one condition at a time: modified without a body, then modified with one, then a body
// without a change.
void TestMySQLDesignEventFrame::saveNeedsBodyAndChange()
{
    D d;
    d.SetIsNew(false);
    d.SetModified(true);
    d.IdleTimerTimer();
    QVERIFY(!d.SaveBtn->isEnabled());
    QVERIFY(!d.SaveAsBtn->isEnabled());
    d.DefinitionFrame->SynEdit->setText("SELECT 1");
    d.IdleTimerTimer();
    QVERIFY(d.SaveBtn->isEnabled());
    QVERIFY(d.SaveAsBtn->isEnabled());
    d.SetModified(false);
    d.IdleTimerTimer();
    QVERIFY(!d.SaveBtn->isEnabled());
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMySQLDesignEventFrame)
#include "tst_mysqldesigneventfrm.moc"
