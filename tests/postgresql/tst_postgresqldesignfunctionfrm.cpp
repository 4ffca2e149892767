// The PostgreSQL function designer on the live server, driven offscreen: a new function saved
// under the key the catalogue uses whatever type spelling was typed, the new page's starting
// state, Save As, a save whose body does not compile, and Run of a function and a procedure.

#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MStringGrid.h"
#include "controls/MSynEdit.h"
#include "data/parametersdlg.h"
#include "dbms/postgresql/postgresqldesignfunctionfrm.h"
#include "pgfunctionfixture.h"
#include "platform/dataset/field.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/syneditfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using Frame = TPostgreSQLDesignFunctionFrame;

namespace
{

// Builds a visible page and loads the function stored under Key. An empty Key opens a new page
// with the placeholder name function1. The result is null when Open fails, so a caller checks it
// before use.
std::unique_ptr<Frame> OpenDesigner(TMConnection &Conn, const QString &Schema, const QString &Key,
                                    TItemType Kind = ItemType::Function)
{
    auto frame = std::make_unique<Frame>();
    frame->resize(900, 700);
    frame->show();
    // Connection, schema, kind, name and the new flag are all in place before Open, which is the
    // call that loads.
    frame->SetConnection(&Conn);
    frame->Schema = Schema;
    // No caller passes another Kind, so the procedure row of runShowsResults is opened through
    // this default too.
    frame->SetObjectType(Kind);
    frame->SetObjectName(Key.isEmpty() ? QStringLiteral("function1") : Key);
    frame->SetIsNew(Key.isEmpty());
    if (!frame->Open())
        return nullptr;
    return frame;
}

// Waits until a run has ended. After 30 seconds it gives up and returns false, so a hanging
// statement fails the test instead of blocking it.
bool WaitIdle(const Frame &F)
{
    QElapsedTimer timer;
    timer.start();
    while (F.IsRunning()) {
        if (timer.elapsed() > 30000)
            return false;
        // The page lives on this thread, so whatever is queued for it arrives only while events
        // are processed here. Each pass lasts at most about 20 ms before the time is checked
        // again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

// Each test opens its own connection, fixture and page. The settings are renewed around every test
// function and data row, while the folder is shared by the whole class.
class TestPostgreSQLDesignFunctionFrame : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void newFunctionStartsEmpty();
    void newFunctionSavedUnderCatalogueKey_data();
    void newFunctionSavedUnderCatalogueKey();
    void settingsGridSaved();
    void saveAsMakesACopy();
    void failingSaveKeepsOldFunction();
    void runShowsResults_data();
    void runShowsResults();

private:
    std::unique_ptr<TestAppSettings> m_settings;
    TestSupport::TempFolder m_folder;
};

void TestPostgreSQLDesignFunctionFrame::newFunctionStartsEmpty()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    // Locals are destroyed in reverse order, so the page goes first, then the dialog answers, then
    // the fixture it worked on.
    PgFunctionFixture fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Source, QString());
    QVERIFY(f);
    QCOMPARE(f->ReturnTypeComboBox->currentText(), QStringLiteral("void"));
    QCOMPARE(f->LanguageComboBox->currentText(), QStringLiteral("plpgsql"));
    QVERIFY(!f->ReturnsSetCheckBox->isChecked());
    // A row estimate applies to set-returning functions only, and the set box is still unchecked.
    QVERIFY(!f->ResultRowsEdit->isEnabled());
    QVERIFY(!f->GetModified());
    // Called directly, so that the button states checked next do not depend on waiting for the
    // timer.
    f->IdleTimerTimer();
    QVERIFY(!f->RunBtn->defaultAction()->isEnabled());
    QVERIFY(!f->SaveBtn->defaultAction()->isEnabled());
    // Only what a number needs reaches the cost and rows edits.
    QTest::keyClicks(f->ExecutionCostEdit, QStringLiteral("1x.5; -"));
    // Of "1x.5; -" the x, the semicolon, the blank and the minus are dropped as they are typed,
    // which leaves 1.5.
    QCOMPARE(f->ExecutionCostEdit->text(), QStringLiteral("1.5"));
    // A C function shows its object file and symbol instead of a body.
    QVERIFY(f->ObjectFileEdit->isHidden() && !f->DefinitionFrame->isHidden());
    f->LanguageComboBox->setCurrentText(QStringLiteral("c"));
    // isHidden() reads the widget's own flag, so the answer does not depend on whether a parent or
    // tab page is showing.
    QVERIFY(!f->ObjectFileEdit->isHidden() && !f->LinkSymbolEdit->isHidden());
    QVERIFY(f->DefinitionFrame->isHidden());
    QCOMPARE(answers.Errors(), QStringList());
}

// The key column holds the expected catalogue name: the function name and its input types in the
// server's spelling, without parameter names or blanks after commas.
void TestPostgreSQLDesignFunctionFrame::newFunctionSavedUnderCatalogueKey_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("returnType");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("key");

    QTest::newRow("no parameters") << ""
                                   << "integer"
                                   << "BEGIN RETURN 1; END;"
                                   << "nf()";
    // varchar(10) becomes character varying, because a length is no part of a signature, and
    // float8 becomes double precision. The doubled blank vanishes too.
    QTest::newRow("multi-word types by alias") << "v varchar(10),  d float8"
                                               << "text"
                                               << "BEGIN RETURN v || d; END;"
                                               << "nf(character varying,double precision)";
    // OUT parameters do not identify a function, so only a's int counts and the key is
    // nf(integer). With two of them the return type has to be record.
    QTest::newRow("two OUT parameters and a default")
        << "IN a int DEFAULT 2, OUT b double precision, OUT c text"
        << "record"
        << "BEGIN b := a * 1.5; c := a::text; END;"
        << "nf(integer)";
}

void TestPostgreSQLDesignFunctionFrame::newFunctionSavedUnderCatalogueKey()
{
    QFETCH(QString, parameters);
    QFETCH(QString, returnType);
    QFETCH(QString, body);
    QFETCH(QString, key);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgFunctionFixture fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Source, QString());
    QVERIFY(f);
    f->ParameterEdit->setText(parameters);
    f->ReturnTypeComboBox->setEditText(returnType);
    f->DefinitionFrame->SynEdit->setText(body);
    // A settings row added and left empty is no setting.
    f->AddParameterBtnClick();
    // Queued before the save, because the prompt is answered while SaveBtnClick is still running.
    // It is the bare name; the page has to add the parameter types itself.
    answers.Names << QStringLiteral("nf");
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // value(0) yields a default object when no prompt came, so the comparison fails without
    // reading past the end of the list.
    QCOMPARE(answers.Prompts.value(0).Caption, QStringLiteral("Enter Function Name"));
    QCOMPARE(f->GetObjectName(), key);
    QVERIFY(!f->GetIsNew());
    QVERIFY(!f->GetModified());
    // Reloaded from the server: the body and the server's own parameter list.
    QCOMPARE(f->LoadedInfo.Name, key);
    QCOMPARE(f->DefinitionFrame->SynEdit->text(), body);
    // Compared with the loaded text and not with the typed one, since the server may spell the
    // same types differently.
    QCOMPARE(f->ParameterEdit->text(), f->LoadedInfo.Arguments);
    // An empty script means that the page, as filled after the reload, equals what the server
    // holds.
    QCOMPARE(f->GenerateSQL(key, false, false), QStringList());
}

void TestPostgreSQLDesignFunctionFrame::settingsGridSaved()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgFunctionFixture fx(*conn);
    // %1 takes the fixture's schema. The function starts with two SET clauses, one of them a list
    // with a comma in it.
    fx.Run(QStringLiteral("CREATE FUNCTION %1.s() RETURNS integer LANGUAGE sql SET work_mem = "
                          "'8MB' SET search_path = public, pg_temp AS $$SELECT 1$$"));
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Source, QStringLiteral("s()"));
    QVERIFY(f);
    TMStringGrid *grid = f->ConfigParametersGrid;
    // Row 0 is the header, so two settings give three rows.
    QCOMPARE(grid->RowCount(), 3);
    QCOMPARE(grid->Cells(Frame::ccParameter, 1), QStringLiteral("work_mem"));
    QCOMPARE(grid->Cells(Frame::ccValue, 1), QStringLiteral("8MB"));
    grid->SetCells(Frame::ccValue, 1, QStringLiteral("16MB"));
    f->AddParameterBtnClick();
    // The grid had rows 0 to 2, so the added setting is row 3.
    grid->SetCells(Frame::ccParameter, 3, QStringLiteral("statement_timeout"));
    grid->SetCells(Frame::ccValue, 3, QStringLiteral("5s"));
    QVERIFY(f->GetModified());
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // Joined with a semicolon because the search_path value contains a comma itself. The changed
    // setting keeps its place and the new one comes last.
    QCOMPARE(fx.Rows(QStringLiteral("SELECT array_to_string(proconfig, ';') FROM pg_proc WHERE "
                                    "oid = '%1.s()'::regprocedure")),
             QStringList{"work_mem=16MB;search_path=public, pg_temp;statement_timeout=5s"});
    QCOMPARE(grid->RowCount(), 4);
}

void TestPostgreSQLDesignFunctionFrame::saveAsMakesACopy()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgFunctionFixture fx(*conn);
    fx.Run(QStringLiteral("CREATE FUNCTION %1.f(a integer) RETURNS integer LANGUAGE sql AS "
                          "$$SELECT a + 1$$"));
    fx.Run(QStringLiteral("COMMENT ON FUNCTION %1.f(integer) IS 'one more'"));
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Source, QStringLiteral("f(integer)"));
    QVERIFY(f);
    f->IdleTimerTimer();
    QVERIFY(f->SaveAsBtn->defaultAction()->isEnabled());
    answers.Names << QStringLiteral("f_copy");
    QVERIFY(f->SaveAsBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // The proposal is the old name without its parameter list plus _copy; the list comes back only
    // in the object name after the save.
    QCOMPARE(answers.Prompts.value(0).Proposed, QStringLiteral("f_copy"));
    QCOMPARE(f->GetObjectName(), QStringLiteral("f_copy(integer)"));
    // A comment is not part of CREATE FUNCTION, so it reaches the copy only through a statement of
    // its own.
    QCOMPARE(f->LoadedInfo.Comment, QStringLiteral("one more"));
    // The original stays.
    QCOMPARE(fx.Rows(QStringLiteral("SELECT %1.f(1), %1.f_copy(2)")), QStringList{"2|3"});
}

void TestPostgreSQLDesignFunctionFrame::failingSaveKeepsOldFunction()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgFunctionFixture fx(*conn);
    fx.Run(QStringLiteral("CREATE FUNCTION %1.g(a integer) RETURNS integer LANGUAGE plpgsql AS "
                          "$$BEGIN RETURN a + 1; END$$"));
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Source, QStringLiteral("g(integer)"));
    QVERIFY(f);
    // The operand after the plus is missing. PostgreSQL checks a plpgsql body when the function is
    // created, so the save itself is refused.
    f->DefinitionFrame->SynEdit->setText(QStringLiteral("BEGIN RETURN a +; END"));
    QVERIFY(f->GetModified());
    QVERIFY(!f->SaveBtnClick());
    // One message for one failure. The page then keeps the typed body and stays modified, so
    // nothing the user wrote is lost.
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(f->GetModified());
    QCOMPARE(f->DefinitionFrame->SynEdit->text(), QStringLiteral("BEGIN RETURN a +; END"));
    // g(1) still gives 1 + 1 = 2, so the old body is in force.
    QCOMPARE(fx.Rows(QStringLiteral("SELECT %1.g(1)")), QStringList{"2"});
}

// The inputs go to the parameter dialog by position, and result is the row's fields joined with a
// bar.
void TestPostgreSQLDesignFunctionFrame::runShowsResults_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("result");

    // The quote in it's must arrive as data: "it's" || 5 gives it's5.
    QTest::newRow("function result")
        << "CREATE FUNCTION %1.r(a integer, t text) RETURNS text LANGUAGE sql AS $$SELECT t || "
           "a$$"
        << "r(integer,text)" << QStringList{"5", "it's"} << "it's5";
    QTest::newRow("function without parameters")
        << "CREATE FUNCTION %1.r() RETURNS integer LANGUAGE sql AS $$SELECT 42$$"
        << "r()" << QStringList{} << "42";
    QTest::newRow("function OUT values as columns")
        << "CREATE FUNCTION %1.o(a integer, OUT b double precision, OUT c text) LANGUAGE sql AS "
           "$$SELECT a * 1.5, a::text$$"
        << "o(integer)" << QStringList{"4"} << "6|4";
    // The third input, left empty, stands at the position of the OUT parameter c, which the key
    // does not list. b becomes "x" || 3 = x3 and c becomes 3 * 2 = 6.
    QTest::newRow("procedure OUT values")
        << "CREATE PROCEDURE %1.p(IN a integer, INOUT b text, OUT c integer) LANGUAGE plpgsql "
           "AS $$BEGIN b := b || a; c := a * 2; END$$"
        << "p(integer,text)" << QStringList{"3", "x", ""} << "x3|6";
}

void TestPostgreSQLDesignFunctionFrame::runShowsResults()
{
    QFETCH(QString, create);
    QFETCH(QString, key);
    QFETCH(QStringList, inputs);
    QFETCH(QString, result);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    PgFunctionFixture fx(*conn);
    fx.Run(create);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.Source, key);
    QVERIFY(f);
    f->IdleTimerTimer();
    QVERIFY(f->RunBtn->defaultAction()->isEnabled());
    // Set up before Run, because the dialog blocks inside that call. Both bounds of the loop
    // matter: the dialog may have another number of editors than the row has inputs.
    ModalAnswer<TParametersDialog> parameters([&](TParametersDialog *Dialog) {
        for (int i = 0; i < Dialog->Editors.size() && i < inputs.size(); ++i)
            if (auto *edit = qobject_cast<QLineEdit *>(Dialog->Editors[i]))
                edit->setText(inputs[i]);
            else if (auto *combo = qobject_cast<QComboBox *>(Dialog->Editors[i]))
                combo->setEditText(inputs[i]);
        Dialog->OKBtn->click();
    });
    f->Run();
    // Without parameters there is nothing to ask, so the dialog must not appear.
    QCOMPARE(parameters.Shown, inputs.isEmpty() ? 0 : 1);
    // Run may return while the statement is still going, so the results are read only after the
    // page is idle.
    QVERIFY(WaitIdle(*f));
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->ResultPane->isHidden());
    // Page 0 is there besides the results, so one result makes two pages and sits at index 1.
    QCOMPARE(f->ResultPane->ResultPageControl->count(), 2);
    QCOMPARE(f->ResultPane->ResultPageControl->tabText(1), QStringLiteral("Result 1"));
    TMReadOnlyQuery *data = f->ResultPane->ResultDataSets.at(0).get();
    QStringList fields;
    for (int i = 0; i < data->FieldCount(); ++i)
        fields << data->Fields()[i]->AsString();
    QCOMPARE(fields.join(u'|'), result);
    QVERIFY(!f->DefinitionFrame->SynEdit->isReadOnly());
}

// Creates the application object that widgets need, then runs the private slots.
QTEST_MAIN(TestPostgreSQLDesignFunctionFrame)
#include "tst_postgresqldesignfunctionfrm.moc"
