#include "core/helpers.h"

#include <QApplication>
#include <QtTest>

#include <stdexcept>

// The helpers in a program that runs a QCoreApplication only: the wait state and error boxes
// must leave the widget application alone (there is none) and never block.
class TestHelpersConsole : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitAndErrorsWithoutWidgets();
};

void TestHelpersConsole::waitAndErrorsWithoutWidgets()
{
    QVERIFY(!qobject_cast<QApplication *>(QCoreApplication::instance()));
    BeginWait();
    QVERIFY(IsWaiting());
    ShowError(QStringLiteral("boom"));
    ShowError(std::runtime_error("boom"));
    QVERIFY(IsWaiting());
    EndWait();
    QVERIFY(!IsWaiting());
    BeginWait();
    ResetWait();
    QVERIFY(!IsWaiting());
}

QTEST_GUILESS_MAIN(TestHelpersConsole)
#include "tst_helpersconsole.moc"
