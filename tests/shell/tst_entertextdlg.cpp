/*
 * Exercises the text prompt in two ways: as a dialog that is only built, with its widgets read
 * directly, and as a running modal through EnterText or ShowModal. The modal calls block, so those
 * tests register a WhenShown callback first; it types and closes the dialog while it is up, and
 * the result is checked once the call returns. Names and passwords follow different rules here: an
 * empty password can be accepted, and blanks around a password survive.
 */
#include "shell/entertextdlg.h"

#include "core/helpers.h"

#include "support/modalanswers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

class TestEnterTextDlg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layoutAndTexts();
    void okStateFollowsTheText_data();
    void okStateFollowsTheText();
    void enterText_data();
    void enterText();
    void passwordKeptAsTyped();
    void waitCursorSuspended();
};

namespace
{
// Clears first because keyClicks inserts at the cursor, so the typed keys would otherwise join the
// text already there. An empty Text just leaves the edit cleared.
void Type(TEnterTextDlg *Dlg, const QString &Text)
{
    Dlg->TextEdit->clear();
    QTest::keyClicks(Dlg->TextEdit, Text);
}
} // namespace

void TestEnterTextDlg::layoutAndTexts()
{
    TEnterTextDlg dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("TEnterTextDlg"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Enter Name"));
    QCOMPARE(dlg.MessageLabel->text(), QStringLiteral("Enter Name:"));
    QCOMPARE(dlg.MessageLabel->buddy(), dlg.TextEdit);
    QCOMPARE(dlg.OKBtn->text(), QStringLiteral("OK"));
    QCOMPARE(dlg.CancelBtn->text(), QStringLiteral("Cancel"));
    QVERIFY(dlg.OKBtn->isDefault());
    QVERIFY(!dlg.OKBtn->isEnabled());
    // The lookup goes by object name, so renaming a widget's object fails here even if the member
    // keeps its name.
    for (const char *name : {"MessageLabel", "TextEdit", "OKBtn", "CancelBtn"})
        QVERIFY(dlg.findChild<QWidget *>(QString::fromLatin1(name)));
    dlg.SetPrompt("New name:");
    QCOMPARE(dlg.MessageLabel->text(), QStringLiteral("New name:"));
    QVERIFY(!dlg.IsPasswordMode());
    dlg.SetPasswordMode();
    QVERIFY(dlg.IsPasswordMode());
    QCOMPARE(dlg.TextEdit->echoMode(), QLineEdit::Password);
}

void TestEnterTextDlg::okStateFollowsTheText_data()
{
    QTest::addColumn<bool>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("name empty") << false << "" << false;
    QTest::newRow("name") << false << "t1" << true;
    // Blanks count as text for the button; trimming plays no part until the dialog is accepted.
    QTest::newRow("name of blanks") << false << "  " << true;
    QTest::newRow("password empty") << true << "" << true;
    QTest::newRow("password") << true << "secret" << true;
}

void TestEnterTextDlg::okStateFollowsTheText()
{
    QFETCH(bool, password);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    TEnterTextDlg dlg;
    if (password)
        dlg.SetPasswordMode();
    // QLineEdit reports a change only when the text differs, so starting from "x" makes the empty
    // rows a real change, not "" over "".
    dlg.SetText("x");
    dlg.SetText(text);
    QCOMPARE(dlg.OKBtn->isEnabled(), enabled);
    Type(&dlg, "typed");
    QVERIFY(dlg.OKBtn->isEnabled());
    dlg.TextEdit->clear();
    QCOMPARE(dlg.OKBtn->isEnabled(), password);
}

void TestEnterTextDlg::enterText_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("trimmed") << "old"
                             << "  new name \t" << int(Qt::Key_Return) << true << "new name";
    QTest::newRow("keypad enter") << "old"
                                  << "n" << int(Qt::Key_Enter) << true << "n";
    // Three blanks enable OK, Enter accepts them, and trimming leaves "": a caller can get true
    // together with an empty name.
    QTest::newRow("blanks give an empty name") << "old"
                                               << "   " << int(Qt::Key_Return) << true << "";
    QTest::newRow("escape keeps the text") << "old"
                                           << "new" << int(Qt::Key_Escape) << false << "old";
}

void TestEnterTextDlg::enterText()
{
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, result);
    QFETCH(QString, text);
    bool seen = false;
    WhenShown<TEnterTextDlg>([&](TEnterTextDlg *dlg) {
        seen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Rename"));
        QCOMPARE(dlg->MessageLabel->text(), QStringLiteral("New name:"));
        // A literal is enough, as each data row starts from "old".
        QCOMPARE(dlg->GetText(), QStringLiteral("old"));
        // Enter on an empty name does nothing.
        dlg->TextEdit->clear();
        QTest::keyClick(dlg->TextEdit, Qt::Key_Return);
        QVERIFY(dlg->isVisible());
        Type(dlg, typed);
        QTest::keyClick(dlg->TextEdit, Qt::Key(key));
    });
    QString value = initial;
    QCOMPARE(EnterText("Rename", "New name:", value), result);
    QVERIFY(seen);
    QCOMPARE(value, text);
}

void TestEnterTextDlg::passwordKeptAsTyped()
{
    // The blanks at both ends must come back, and the empty password must replace "current" and
    // still be accepted.
    for (const QString &password : {QStringLiteral(" p w "), QString()}) {
        TEnterTextDlg dlg;
        dlg.setWindowTitle("Enter Password");
        dlg.SetPrompt("Please enter password:");
        dlg.SetPasswordMode();
        dlg.SetText("current");
        WhenShown<TEnterTextDlg>([&](TEnterTextDlg *shown) {
            Type(shown, password);
            QTest::keyClick(shown->TextEdit, Qt::Key_Return);
        });
        QCOMPARE(dlg.ShowModal(), int(QDialog::Accepted));
        QCOMPARE(dlg.GetText(), password);
    }
}

void TestEnterTextDlg::waitCursorSuspended()
{
    BeginWait();
    // Starts as true so that a callback that never ran fails the test too.
    bool waitingWhileShown = true;
    WhenShown<TEnterTextDlg>([&](TEnterTextDlg *dlg) {
        waitingWhileShown = IsWaiting() || QApplication::overrideCursor();
        dlg->CancelBtn->click();
    });
    QString value = "x";
    QVERIFY(!EnterText("Enter Name", "Enter Name:", value));
    QVERIFY(!waitingWhileShown);
    // The wait begun before the prompt must be back once it closes, even after Cancel.
    QVERIFY(IsWaiting());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Balances BeginWait, so the wait state does not outlast this test.
    EndWait();
}

QTEST_MAIN(TestEnterTextDlg)
#include "tst_entertextdlg.moc"
