// The Firebird designer frames without a server: the procedure frame's two looks (body and
// Security tab, or the library settings), when Run and Save are offered, and the trigger
// frame's controls for table and database triggers.

#include "controls/MSynEdit.h"
#include "dbms/firebird/firebirddesignprocfrm.h"
#include "dbms/firebird/firebirddesigntriggerfrm.h"
#include "dbms/firebird/firebirddesignviewfrm.h"
#include "dbms/firebird/firebirdudfsettingfrm.h"
#include "shell/designer/syneditfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Each slot builds its frame on the stack with no connection and without showing it, sets inputs
// as a user would, and reads the outcome from the frame's widgets and EditedInfo. As the frames
// are never shown, visibility is asked relative to the frame with isVisibleTo. Button states are
// read from the default action, after a call of UpdateCommandStates that recomputes them. The
// slots share no state, so they can run alone or in another order.
class TestFirebirdDesignerFrames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void procedureAndFunctionLooks();
    void runOnlyForSavedUnmodifiedRoutines();
    void functionSaveNeedsLibraryAndEntryPoint();
    void triggerTypeSwitchesControls();
    void viewHasNoExplain();
};

void TestFirebirdDesignerFrames::procedureAndFunctionLooks()
{
    TFirebirdDesignProcedureFrame frame;
    // Both isTabVisible and the later checks work by index, so the test relies on the tab keeping
    // its place while it is hidden.
    const int security = frame.PageControl->indexOf(frame.SecurityTab);
    QCOMPARE(frame.GetObjectType(), ItemType::Procedure);
    QVERIFY(frame.DefinitionFrame->isVisibleTo(&frame));
    QVERIFY(!frame.UDFFrame->isVisibleTo(&frame));
    QVERIFY(frame.PageControl->isTabVisible(security));

    frame.SetObjectType(ItemType::Function);
    QVERIFY(frame.IsFunction());
    QVERIFY(!frame.DefinitionFrame->isVisibleTo(&frame));
    QVERIFY(frame.UDFFrame->isVisibleTo(&frame));
    QVERIFY(!frame.PageControl->isTabVisible(security));
    // The count is fixed here: a return mechanism added to the combo box or taken out of it has to
    // be matched in this line.
    QCOMPARE(frame.UDFFrame->ReturnMechanismComboBox->count(), 4);

    // Going back shows that the function look hides the tab and does not remove it.
    frame.SetObjectType(ItemType::Procedure);
    QVERIFY(frame.PageControl->isTabVisible(security));
}

// A new or modified routine runs only once it is saved.
void TestFirebirdDesignerFrames::runOnlyForSavedUnmodifiedRoutines()
{
    TFirebirdDesignProcedureFrame frame;
    frame.SetIsNew(true);
    // No event loop runs between the setters and the checks, so the states are recomputed by hand.
    frame.UpdateCommandStates();
    QVERIFY(!frame.RunBtn->defaultAction()->isEnabled());

    // The frame now stands for a stored, untouched routine: Save has nothing to write and Stop has
    // no run to end.
    frame.SetIsNew(false);
    frame.SetModified(false);
    frame.UpdateCommandStates();
    QVERIFY(frame.RunBtn->defaultAction()->isEnabled());
    QVERIFY(!frame.SaveBtn->defaultAction()->isEnabled());
    QVERIFY(!frame.StopBtn->defaultAction()->isEnabled());

    // QLineEdit::setText emits textChanged but not textEdited, so a change made by code has to
    // count as a modification just as typing does.
    frame.ParameterEdit->setText(QStringLiteral("A INTEGER"));
    frame.UpdateCommandStates();
    QVERIFY(frame.GetModified());
    QVERIFY(!frame.RunBtn->defaultAction()->isEnabled());
    QVERIFY(frame.SaveBtn->defaultAction()->isEnabled());

    // An empty body cannot be saved.
    frame.DefinitionFrame->SynEdit->setText(QStringLiteral("\n\n"));
    // The text is two line breaks and nothing else, so a test of its length alone would take it
    // for a body.
    frame.UpdateCommandStates();
    QVERIFY(!frame.SaveBtn->defaultAction()->isEnabled());
    QVERIFY(!frame.SaveAsBtn->defaultAction()->isEnabled());
}

void TestFirebirdDesignerFrames::functionSaveNeedsLibraryAndEntryPoint()
{
    TFirebirdDesignProcedureFrame frame;
    frame.SetObjectType(ItemType::Function);
    frame.SetIsNew(true);
    // The blanks around the name must not reach the declaration: "  ib_udf " is read back below as
    // "ib_udf".
    frame.UDFFrame->SetLibraryName(QStringLiteral("  ib_udf "));
    frame.UpdateCommandStates();
    QVERIFY(!frame.SaveBtn->defaultAction()->isEnabled());
    // The library alone left Save disabled; the entry point is the second half of the external
    // reference and enables it.
    frame.UDFFrame->SetEntryPoint(QStringLiteral("IB_UDF_abs"));
    frame.UpdateCommandStates();
    QVERIFY(frame.SaveBtn->defaultAction()->isEnabled());
    QCOMPARE(frame.EditedInfo(QStringLiteral("F")).LibraryName, QStringLiteral("ib_udf"));
    // A function has no body: the statement is its declaration.
    QCOMPARE(frame.GenerateSQL(QStringLiteral("F"), true, false).first(),
             QStringLiteral("DECLARE EXTERNAL FUNCTION \"F\""));
}

void TestFirebirdDesignerFrames::triggerTypeSwitchesControls()
{
    TFirebirdDesignTriggerFrame frame;
    // A fresh frame describes an active table trigger. TABLE is index 0 of the combo box and the
    // database kind is index 1; the switches below rely on that order.
    QCOMPARE(frame.TriggerTypeComboBox->currentText(), QStringLiteral("TABLE"));
    QVERIFY(!frame.DatabaseEventComboBox->isVisibleTo(&frame));
    QVERIFY(frame.OnTableComboBox->isVisibleTo(&frame));
    QVERIFY(frame.ActiveCheckBox->isChecked());

    frame.TriggerTypeComboBox->setCurrentIndex(1);
    QVERIFY(frame.IsDatabaseTrigger());
    QVERIFY(frame.DatabaseEventComboBox->isVisibleTo(&frame));
    // The widget's object name goes into the message, since a failure in the loop would not tell
    // which control was still visible.
    for (QWidget *w : std::initializer_list<QWidget *>{frame.TriggerTimeComboBox, frame.OnLabel,
                                                       frame.OnTableComboBox, frame.InsertCheckBox,
                                                       frame.UpdateCheckBox, frame.DeleteCheckBox})
        QVERIFY2(!w->isVisibleTo(&frame), qPrintable(w->objectName()));
    frame.DatabaseEventComboBox->setCurrentText(QStringLiteral("TRANSACTION COMMIT"));
    const TFirebirdTriggerInfo info = frame.EditedInfo(QStringLiteral("T"));
    QCOMPARE(info.TriggerType, DatabaseTrigger);
    QCOMPARE(info.TriggerEvent, QStringLiteral("TRANSACTION COMMIT"));
    QVERIFY(info.TableName.isEmpty());

    // A table trigger takes its checked events in the order INSERT, UPDATE, DELETE.
    frame.TriggerTypeComboBox->setCurrentIndex(0);
    // The boxes are checked in the opposite order to the expected "INSERT OR DELETE", so the
    // result shows a fixed order and not that of the clicks.
    frame.DeleteCheckBox->setChecked(true);
    frame.InsertCheckBox->setChecked(true);
    // Set as free text with blanks around it; EditedInfo has to trim it to T1.
    frame.OnTableComboBox->setEditText(QStringLiteral(" T1 "));
    const TFirebirdTriggerInfo table = frame.EditedInfo(QStringLiteral("T"));
    QCOMPARE(table.TriggerEvent, QStringLiteral("INSERT OR DELETE"));
    QCOMPARE(table.TableName, QStringLiteral("T1"));
}

void TestFirebirdDesignerFrames::viewHasNoExplain()
{
    TFirebirdDesignViewFrame frame;
    // An action's visible flag is its own property and does not depend on its button being on
    // screen, so a frame that was never shown can be asked.
    QVERIFY(!frame.ExplainBtn->defaultAction()->isVisible());
    QVERIFY(frame.PreviewBtn->defaultAction()->isVisible());
}

// QTEST_MAIN supplies the application object that the widgets need. The moc file is included below
// because a Q_OBJECT class declared in a .cpp has its meta code compiled there.
QTEST_MAIN(TestFirebirdDesignerFrames)
#include "tst_firebirddesignerframes.moc"
