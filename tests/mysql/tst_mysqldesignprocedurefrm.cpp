// The MySQL routine designer without a server: the call text a run sends, the controls read
// into a definition (definer current_user, the Return Type row of functions only), the command
// states of a new routine and of an empty body, and the result pane's height fraction.

#include "controls/MSynEdit.h"
#include "core/appconfig.h"
#include "dbms/mysql/mysqldesignprocedurefrm.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/syneditfrm.h"
#include "support/settingsfiles.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QtTest>

// Checks the routine designer through the text it builds and the states of its controls, with no
// connection. The two data-driven tests fill a frame and compare the call text or the definition
// read back; commandStates() walks one frame from new to saved to edited. resultHeightFraction()
// alone shows a window, since it measures real heights. The settings are created before each test
// and dropped after it, so a height stored by one test does not reach the next.
class TestMySQLDesignProcedureFrame : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void callText_data();
    void callText();
    void definitionFromControls_data();
    void definitionFromControls();
    void commandStates();
    void resultHeightFraction();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestMySQLDesignProcedureFrame::callText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("declarations");
    QTest::addColumn<QStringList>("outNames");
    QTest::addColumn<QString>("expected");

    const int proc = ItemType::Procedure;
    const int func = ItemType::Function;
    // The backtick in the database name is doubled inside its quotes, while the apostrophe in p'1
    // needs nothing there. The parentheses stay even without arguments.
    QTest::newRow("procedure without parameters") << proc << ""
                                                  << "" << QStringList{} << "CALL `d``b`.`p'1`()";
    // A function returns a value, so it is selected, not called.
    QTest::newRow("function with arguments") << func << "1,'x'"
                                             << "" << QStringList{} << "SELECT `d``b`.`p'1`(1,'x')";
    // The variable is set, passed and then selected, in that order. The parts are joined with a
    // semicolon and a carriage return; a call that stands alone has no semicolon.
    QTest::newRow("out parameters set first and read back")
        << proc << "5,@b"
        << "SET @b='x';" << QStringList{"@b"} << "SET @b='x';\rCALL `d``b`.`p'1`(5,@b);\rSELECT @b";
}

void TestMySQLDesignProcedureFrame::callText()
{
    QFETCH(int, kind);
    QFETCH(QString, arguments);
    QFETCH(QString, declarations);
    QFETCH(QStringList, outNames);
    QFETCH(QString, expected);
    TMySQLDesignProcedureFrame d;
    d.SetDatabase(QStringLiteral("d`b"));
    d.SetObjectType(kind);
    d.SetObjectName(QStringLiteral("p'1"));
    QCOMPARE(d.BuildCallSQL(arguments, declarations, outNames), expected);
}

void TestMySQLDesignProcedureFrame::definitionFromControls_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("definer");
    QTest::addColumn<QString>("expectedDefiner");
    QTest::addColumn<bool>("returnTypeShown");
    // Blanks around the keyword and its case are ignored.
    QTest::newRow("current_user in any case is no definer")
        << int(ItemType::Procedure) << " Current_User "
        << "" << false;
    QTest::newRow("a definer is kept, trimmed") << int(ItemType::Function) << " bob@% "
                                                << "bob@%" << true;
}

void TestMySQLDesignProcedureFrame::definitionFromControls()
{
    QFETCH(int, kind);
    QFETCH(QString, definer);
    QFETCH(QString, expectedDefiner);
    QFETCH(bool, returnTypeShown);
    TMySQLDesignProcedureFrame d;
    d.SetDatabase(QStringLiteral("db"));
    d.SetObjectType(kind);
    // isHidden() rather than isVisible(): the frame is never shown, so isVisible() would be false
    // for both kinds.
    QCOMPARE(!d.ReturnTypeComboBox->isHidden(), returnTypeShown);
    QCOMPARE(!d.ReturnTypeLabel->isHidden(), returnTypeShown);
    d.DefinerComboBox->setEditText(definer);
    d.ParameterEdit->setText(QStringLiteral("  IN a INT  "));
    d.ReturnTypeComboBox->setEditText(QStringLiteral(" int "));
    // The blank lines in front go, including the one that holds spaces, and the line break left
    // inside becomes CR LF.
    d.DefinitionFrame->SynEdit->setText(QStringLiteral("\n  \nBEGIN\nEND"));
    const TMySQLProcedureInfo info = d.BuildProcedureInfo(QStringLiteral("r"));
    QCOMPARE(info.Database, QStringLiteral("db"));
    QCOMPARE(info.Name, QStringLiteral("r"));
    QCOMPARE(info.Definer, expectedDefiner);
    QCOMPARE(info.Parameters, QStringLiteral("IN a INT"));
    // Expected for the procedure row too: the text is read from the control even while its row is
    // hidden.
    QCOMPARE(info.ReturnType, QStringLiteral("int"));
    QCOMPARE(info.Body, QStringLiteral("BEGIN\r\nEND"));
    // This and the next value come from controls the test has not touched, so they are the
    // defaults.
    QCOMPARE(info.SecurityType, QStringLiteral("DEFINER"));
    QCOMPARE(info.DataAccess, QStringLiteral("CONTAINS SQL"));
    const QString create = d.GenerateSQL(QStringLiteral("r"), true, false).join(u'\n');
    // The equals sign matters: it tells the definer clause from the DEFINER of the security type.
    QCOMPARE(create.contains(QStringLiteral("DEFINER=")), !expectedDefiner.isEmpty());
}

void TestMySQLDesignProcedureFrame::commandStates()
{
    TMySQLDesignProcedureFrame d;
    d.SetObjectType(ItemType::Procedure);
    d.SetObjectName(QStringLiteral("p"));
    d.SetIsNew(true);
    // A new routine starts with this template. It counts as a body, so Save is enabled below
    // without any typing.
    QCOMPARE(d.DefinitionFrame->SynEdit->text(),
             QStringLiteral("BEGIN\n  -- Routine body goes here...\n\nEND"));
    d.SetModified(true);
    d.IdleTimerTimer();
    QVERIFY(d.SaveBtn->defaultAction()->isEnabled());
    // There is no saved routine yet to copy or to run, so Save As and Run stay off.
    QVERIFY(!d.SaveAsBtn->defaultAction()->isEnabled());
    QVERIFY(!d.RunBtn->defaultAction()->isEnabled());
    QVERIFY(!d.StopBtn->defaultAction()->isEnabled());

    // No body: nothing to save or run.
    d.DefinitionFrame->SynEdit->setText(QStringLiteral("\n \n"));
    d.IdleTimerTimer();
    QVERIFY(!d.SaveBtn->defaultAction()->isEnabled());
    QVERIFY(d.GenerateSQL(QStringLiteral("p"), true, false).isEmpty());

    // Saved and unchanged: Run and Save As, not Save.
    d.DefinitionFrame->SynEdit->setText(QStringLiteral("SELECT 1"));
    d.SetIsNew(false);
    // Cleared after the text is set, so that the new body does not count as an edit.
    d.SetModified(false);
    d.IdleTimerTimer();
    QVERIFY(d.RunBtn->defaultAction()->isEnabled());
    QVERIFY(d.SaveAsBtn->defaultAction()->isEnabled());
    QVERIFY(!d.SaveBtn->defaultAction()->isEnabled());
    // An edit disables Run until it is saved.
    d.ParameterEdit->setText(QStringLiteral("a INT"));
    d.IdleTimerTimer();
    QVERIFY(d.GetModified());
    QVERIFY(!d.RunBtn->defaultAction()->isEnabled());
}

void TestMySQLDesignProcedureFrame::resultHeightFraction()
{
    // Stored before the frame exists, so that the frame starts from this fraction.
    AppConfig->SetHeightPercent(QStringLiteral("ProcResultPage"), 0.3);
    {
        TMySQLDesignProcedureFrame d;
        d.resize(800, 600);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Hidden until the first run.
        QVERIFY(d.ResultPane->isHidden());
        d.SetResultsVisible(true);
        // Lets the splitter finish its layout; the height is not reliable before that.
        QCoreApplication::processEvents();
        // The fraction is taken of the frame's 600 pixels: 600 * 0.3 is 180.
        QCOMPARE(d.ResultPane->height(), int(600 * 0.3));
        const QList<int> sizes = d.DefinitionFrameSplitter->sizes();
        // The sum of the sizes stays the same, so the splitter has no reason to scale them and the
        // pane gets its 300 pixels.
        d.DefinitionFrameSplitter->setSizes({sizes[0] + sizes[1] - 300, 300});
        // setSizes() does not emit splitterMoved, which belongs to moving the handle, so the
        // handler is called by hand. It works out 300 / 600 = 0.5.
        d.DefinitionFrameSplitterMoved();
        QCOMPARE(d.ResultRatio, 0.5);
    }
    // Read after the block has destroyed the frame: by then the new fraction must have replaced
    // the stored 0.3.
    QCOMPARE(AppConfig->GetHeightPercent(QStringLiteral("ProcResultPage")), 0.5);
}

QTEST_MAIN(TestMySQLDesignProcedureFrame)
#include "tst_mysqldesignprocedurefrm.moc"
