// The Oracle operator designer on the scripted driver: the statements its generator makes from
// a loaded and an edited operator (golden table), what it refuses to write, its catalogue
// statements, and the page opened from its node with its binding grid, saved, and kept with
// its edits when the server refuses a statement.

#include "../support/modalanswers.h"
#include "../support/oraclepages.h"
#include "../support/settingsfiles.h"
#include "controls/MStringGrid.h"
#include "dbms/oracle/oracledesignoperatorfrm.h"
#include "dbms/oracle/oracleoperatorinfo.h"
#include "platform/exception.h"
#include "shell/designer/commentfrm.h"

#include <QPlainTextEdit>
#include <QtTest>

using namespace Access;
using namespace OraclePages;

// Runs the Oracle operator generator, loader and designer page against a driver that replays
// scripted replies and logs each statement it is sent. The table tests hand built operators
// straight to the generator, the load test fills one from scripted catalogue rows, and the page
// tests open a frame and work its grid. The scripted driver is shared through static calls, so it
// is reset around each test and replies must be registered before the call that needs them. A
// reply registered later is expected to take the place of an earlier one for the same pattern.
Q_DECLARE_METATYPE(TOracleOperatorInfo)

namespace
{

// The braces pass the values by position, so their order must stay the one in which
// TOracleBindingInfo takes them. Types is a single comma-separated string such as "NUMBER,NUMBER",
// not a list.
TOracleBindingInfo binding(const QString &Schema, const QString &Function, const QString &Types,
                           const QString &Return)
{
    return {Schema, Function, Types, Return};
}

// The operator is SCOTT.EQ in each case, so the expected statements can spell the name out.
// Leaving Comment out gives an empty comment, which the "emptied comment" row relies on.
TOracleOperatorInfo eq(const TOracleBindingsInfo &Bindings, const QString &Comment = QString())
{
    TOracleOperatorInfo info;
    info.Owner = QStringLiteral("SCOTT");
    info.Name = QStringLiteral("EQ");
    info.Bindings = Bindings;
    info.Comment = Comment;
    return info;
}

const TOracleBindingInfo Numbers = binding("SCOTT", "EQ_NUM", "NUMBER,NUMBER", "NUMBER");
// With no schema the function is written unqualified: this binding ends in USING "EQ_STR", while
// Numbers ends in USING "SCOTT"."EQ_NUM".
const TOracleBindingInfo Strings = binding("", "EQ_STR", "VARCHAR2,VARCHAR2", "NUMBER");

// Compared with the log character for character, so blanks and line breaks count. The name asked
// for is E'Q, which has to arrive as 'E''Q'. The left join keeps an operator that has no comment
// row.
const QString OperatorLoad =
    QStringLiteral("SELECT o.OWNER, o.OPERATOR_NAME, d.COMMENTS\n"
                   "FROM SYS.ALL_OPERATORS o\n"
                   "LEFT JOIN SYS.ALL_OPERATOR_COMMENTS d ON d.OWNER=o.OWNER AND "
                   "d.OPERATOR_NAME=o.OPERATOR_NAME\n"
                   "WHERE o.OWNER='SCOTT' AND o.OPERATOR_NAME='E''Q'");
// This query gives one row per argument. The left join on the arguments keeps a binding without
// parameters as one row with a null position, and the ordering puts the rows of a binding side by
// side with its arguments in call order. A return type with a schema comes back as one text, such
// as HR.ADDR_T.
const QString BindingsLoad = QStringLiteral(
    "SELECT b.BINDING#,\n"
    "CASE\n"
    "  WHEN b.RETURN_SCHEMA IS NULL THEN b.RETURN_TYPE\n"
    "  ELSE b.RETURN_SCHEMA || '.' || b.RETURN_TYPE\n"
    "END AS RETURN_TYPE,\n"
    "b.FUNCTION_NAME,\n"
    "b.IMPLEMENTATION_TYPE_SCHEMA, b.IMPLEMENTATION_TYPE,\n"
    "b.PROPERTY,\n"
    "a.POSITION, a.ARGUMENT_TYPE\n"
    "FROM SYS.ALL_OPBINDINGS b\n"
    "LEFT JOIN SYS.ALL_OPERATORS o ON o.OWNER=b.OWNER AND o.OPERATOR_NAME=b.OPERATOR_NAME\n"
    "LEFT JOIN SYS.ALL_OPARGUMENTS a ON a.OWNER=b.OWNER AND a.OPERATOR_NAME=b.OPERATOR_NAME AND "
    "a.BINDING#=b.BINDING#\n"
    "WHERE o.OWNER='SCOTT' AND o.OPERATOR_NAME='E''Q'\n"
    "ORDER BY b.BINDING# ASC, a.POSITION ASC");

// SCOTT.<Name> with a binding to a quoted qualified function and one to an unqualified one.
void answerOperator(const QString &Name)
{
    // The scripted comment starts with two line breaks; the tests expect "equal, it's", so loading
    // has to strip them.
    ScriptedDriver::onMatch(QStringLiteral("o\\.OPERATOR_NAME, d\\.COMMENTS"),
                            ScriptedReply::rows({"OWNER", "OPERATOR_NAME", "COMMENTS"})
                                .row({"SCOTT", Name, "\n\nequal, it's"}));
    // Four rows make two bindings: rows sharing a BINDING# are folded into one, and their argument
    // types are joined to "NUMBER,NUMBER" and "VARCHAR2,VARCHAR2". Function names arrive quoted,
    // with or without a schema, and have to be taken apart.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_OPBINDINGS b"),
        ScriptedReply::rows({"BINDING#", "RETURN_TYPE", "FUNCTION_NAME",
                             "IMPLEMENTATION_TYPE_SCHEMA", "IMPLEMENTATION_TYPE", "PROPERTY",
                             "POSITION", "ARGUMENT_TYPE"})
            .row({"1", "NUMBER", "\"SCOTT\".\"EQ_NUM\"", nullptr, nullptr, nullptr, "1", "NUMBER"})
            .row({"1", "NUMBER", "\"SCOTT\".\"EQ_NUM\"", nullptr, nullptr, nullptr, "2", "NUMBER"})
            .row({"2", "NUMBER", "\"EQ_STR\"", nullptr, nullptr, nullptr, "1", "VARCHAR2"})
            .row({"2", "NUMBER", "\"EQ_STR\"", nullptr, nullptr, nullptr, "2", "VARCHAR2"}));
}

// A binding without parameters, then one whose function name holds a dot inside its quotes.
void answerOddBindings()
{
    // The pattern is the one answerOperator uses, and operatorLoads registers this reply
    // afterwards without a reset, so its second load depends on the newer reply winning. The first
    // row has the shape that the left join gives a binding without arguments.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_OPBINDINGS b"),
        ScriptedReply::rows({"BINDING#", "RETURN_TYPE", "FUNCTION_NAME",
                             "IMPLEMENTATION_TYPE_SCHEMA", "IMPLEMENTATION_TYPE", "PROPERTY",
                             "POSITION", "ARGUMENT_TYPE"})
            .row({"1", "NUMBER", "\"HR\".\"NOW\"", nullptr, nullptr, nullptr, nullptr, nullptr})
            .row({"2", "HR.ADDR_T", "\"A.B\"", nullptr, nullptr, nullptr, "1", "DATE"}));
}

void answerOperatorTree()
{
    answerSchemas();
    ScriptedDriver::onMatch(QStringLiteral("SELECT O\\.OPERATOR_NAME"),
                            ScriptedReply::rows({"OPERATOR_NAME", "VALID", "NUMBER_OF_BINDS",
                                                 "CREATED", "LAST_DDL_TIME"})
                                .row({"EQ", "Yes", "2", nullptr, nullptr}));
    ScriptedDriver::onMatch(
        QStringLiteral("P\\.OBJECT_TYPE='FUNCTION'"),
        ScriptedReply::rows({"OBJECT_NAME", "VALID", "AUTHID", "CREATED", "LAST_DDL_TIME"})
            .row({"EQ_NUM", "Yes", "DEFINER", nullptr, nullptr})
            .row({"EQ_NUM2", "Yes", "DEFINER", nullptr, nullptr}));
    // The OUT row supplies the return type and the IN rows the parameter types. The lower-case
    // "in" checks that the mode is compared without regard to case. The pattern names no function,
    // so whichever function is chosen gets these rows.
    ScriptedDriver::onMatch(QStringLiteral("FROM ALL_ARGUMENTS"),
                            ScriptedReply::rows({"IN_OUT", "ARGUMENT_TYPE"})
                                .row({"OUT", "NUMBER"})
                                .row({"IN", "NUMBER"})
                                .row({"in", "BINARY_INTEGER"}));
}

} // namespace

// Qt Test finds the tests through the private slots, and a slot ending in _data supplies the rows
// for the slot of the same name without that ending.
class TestOracleOperatorInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so replies and
    // logged statements from one row cannot reach the next.
    void init()
    {
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    void cleanup()
    {
        m_settings.reset();
        ScriptedDriver::reset();
    }

    void operatorSQL_data();
    void operatorSQL();
    void operatorRefuses_data();
    void operatorRefuses();
    void operatorLoads();
    void operatorPage();
    void newOperatorPage();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestOracleOperatorInfo::operatorSQL_data()
{
    QTest::addColumn<TOracleOperatorInfo>("edited");
    QTest::addColumn<TOracleOperatorInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    const TOracleOperatorInfo none;
    const QString alter = QStringLiteral("ALTER OPERATOR \"SCOTT\".\"EQ\" ");

    // The generator returns one list entry per line. Bindings are parted by a comma at the end of
    // the line and the last one takes the semicolon; the quote in the comment is doubled.
    QTest::newRow("new operator with two bindings")
        << eq({Numbers, Strings}, "it's equal") << none
        << QStringList{"CREATE OR REPLACE OPERATOR \"SCOTT\".\"EQ\" BINDING",
                       "(NUMBER,NUMBER) RETURN NUMBER USING \"SCOTT\".\"EQ_NUM\",",
                       "(VARCHAR2,VARCHAR2) RETURN NUMBER USING \"EQ_STR\";",
                       "COMMENT ON OPERATOR \"SCOTT\".\"EQ\" IS 'it''s equal';"};
    // The comment is left out as well, since COMMENT ON would name an operator that no statement
    // has created.
    QTest::newRow("new operator without bindings writes nothing")
        << eq({}, "a comment") << none << QStringList();
    // The blank row is skipped, and the binding before it ends in a semicolon rather than a comma,
    // so the separators must follow the bindings written and not the rows in the grid.
    QTest::newRow("an empty grid row is no binding")
        << eq({Numbers, TOracleBindingInfo()}) << none
        << QStringList{"CREATE OR REPLACE OPERATOR \"SCOTT\".\"EQ\" BINDING",
                       "(NUMBER,NUMBER) RETURN NUMBER USING \"SCOTT\".\"EQ_NUM\";"};

    const TOracleOperatorInfo loaded = eq({Numbers, Strings}, "c");
    QTest::newRow("unchanged") << loaded << loaded << QStringList();
    // Only the function differs, while the parameter types stay NUMBER,NUMBER. The old binding is
    // dropped first because the added one has the same parameter types. The untouched second
    // binding gets no statement.
    TOracleBindingInfo changed = Numbers;
    changed.FunctionName = QStringLiteral("EQ_NUM2");
    QTest::newRow("function change drops and adds the binding")
        << eq({changed, Strings}, "c") << loaded
        << QStringList{alter + "DROP BINDING (NUMBER,NUMBER) FORCE;",
                       alter + "ADD BINDING (NUMBER,NUMBER) RETURN NUMBER USING "
                               "\"SCOTT\".\"EQ_NUM2\";"};
    // A type with a schema is split and quoted part by part, so HR.ADDR_T becomes "HR"."ADDR_T".
    // TIMESTAMP WITH TIME ZONE holds blanks but is a built-in type and stays unquoted.
    const TOracleBindingInfo typed =
        binding("HR", "EQ ADDR", "HR.ADDR_T,TIMESTAMP WITH TIME ZONE", "HR.ADDR_T");
    QTest::newRow("dropped binding and added one of user types")
        << eq({Numbers, typed}, "c") << loaded
        << QStringList{alter + "DROP BINDING (VARCHAR2,VARCHAR2) FORCE;",
                       alter + "ADD BINDING (\"HR\".\"ADDR_T\",TIMESTAMP WITH TIME ZONE) RETURN "
                               "\"HR\".\"ADDR_T\" USING \"HR\".\"EQ ADDR\";"};
    // Clearing a stored comment has to be written as an empty string; leaving the statement out
    // would keep the old text on the server.
    QTest::newRow("emptied comment") << eq({Numbers, Strings}) << loaded
                                     << QStringList{"COMMENT ON OPERATOR \"SCOTT\".\"EQ\" IS '';"};
}

void TestOracleOperatorInfo::operatorSQL()
{
    QFETCH(TOracleOperatorInfo, edited);
    QFETCH(TOracleOperatorInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleOperatorSQL(edited, loaded), expected);
    // An empty loaded name marks a new operator. For those rows the general generator and the
    // create generator must give the same lines.
    if (loaded.Name.isEmpty())
        QCOMPARE(GenerateOracleOperatorCreateSQL(edited), expected);
}

void TestOracleOperatorInfo::operatorRefuses_data()
{
    QTest::addColumn<TOracleBindingInfo>("binding");
    // This is no blank grid row: with types given but no function, the binding must be refused,
    // not skipped.
    QTest::newRow("types without a function") << binding("SCOTT", "", "NUMBER", "NUMBER");
    // Types are written without quotes around the whole list, so a closing parenthesis inside one
    // would end the list early and turn the rest into SQL.
    QTest::newRow("parameter types that close the list")
        << binding("", "F", "NUMBER) RETURN NUMBER USING f; DROP TABLE x; --", "NUMBER");
    QTest::newRow("return type with a statement")
        << binding("", "F", "NUMBER", "NUMBER; DROP TABLE x");
    // A type name may have a schema and a name, as HR.ADDR_T has, but no third part.
    QTest::newRow("three-part type") << binding("", "F", "A.B.C", "NUMBER");
    QTest::newRow("quote in a type") << binding("", "F", "A.\"B", "NUMBER");
}

// A binding that cannot be written safely throws before any statement, in a new operator and
// in a changed one.
void TestOracleOperatorInfo::operatorRefuses()
{
    QFETCH(TOracleBindingInfo, binding);
    // The bad binding stands behind a good one, so the throw has to come even though the first
    // could be written. The fetched variable hides the helper function of the same name inside
    // this test.
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateOracleOperatorCreateSQL(eq({Numbers, binding})));
    QVERIFY_THROWS_EXCEPTION(Exception,
                             GenerateOracleOperatorSQL(eq({Numbers, binding}), eq({Numbers})));
}

void TestOracleOperatorInfo::operatorLoads()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerOperator(QStringLiteral("E'Q"));
    TOracleOperatorInfo info;
    QVERIFY(LoadOracleOperatorInfo(&conn, "SCOTT", "E'Q", info));
    // The whole log is compared, so a load sends exactly these two queries, in this order.
    QCOMPARE(ScriptedDriver::statements(), (QStringList{OperatorLoad, BindingsLoad}));
    QCOMPARE(info.Name, "E'Q");
    QCOMPARE(info.Comment, "equal, it's");
    QCOMPARE(info.Bindings.size(), 2);
    QCOMPARE(info.Bindings[0].FunctionSchema, "SCOTT");
    QCOMPARE(info.Bindings[0].FunctionName, "EQ_NUM");
    QCOMPARE(info.Bindings[0].ArgumentTypes, "NUMBER,NUMBER");
    QCOMPARE(info.Bindings[0].ReturnType, "NUMBER");
    QCOMPARE(info.Bindings[1].FunctionSchema, QString());
    QCOMPARE(info.Bindings[1].FunctionName, "EQ_STR");
    QCOMPARE(info.Bindings[1].ArgumentTypes, "VARCHAR2,VARCHAR2");
    // Loaded and saved unchanged, it writes nothing.
    QCOMPARE(GenerateOracleOperatorSQL(info, info), QStringList());

    // The same info is filled a second time. Its size must be 2 again, so a load replaces the old
    // bindings and does not append to them.
    answerOddBindings();
    QVERIFY(LoadOracleOperatorInfo(&conn, "SCOTT", "E'Q", info));
    QCOMPARE(info.Bindings.size(), 2);
    QCOMPARE(info.Bindings[0].FunctionSchema, "HR");
    QCOMPARE(info.Bindings[0].FunctionName, "NOW");
    QCOMPARE(info.Bindings[0].ArgumentTypes, QString());
    QCOMPARE(info.Bindings[1].FunctionSchema, QString());
    // The dot lies inside the quotes, so it belongs to the name: the schema stays empty and "A.B"
    // is not split into A and B.
    QCOMPARE(info.Bindings[1].FunctionName, "A.B");
    QCOMPARE(info.Bindings[1].ReturnType, "HR.ADDR_T");
    QCOMPARE(BindingText(info.Bindings[1]), "(DATE) RETURN \"HR\".\"ADDR_T\" USING \"A.B\"");

    ScriptedDriver::reset();
    ScriptedDialect::connect(conn, Protocol);
    // An operator that is not found counts as a successful load. The result is true with an empty
    // name and no bindings, left over from nothing, so a caller has to look at the name and not
    // only at the return value.
    QVERIFY(LoadOracleOperatorInfo(&conn, "SCOTT", "NONE", info));
    QCOMPARE(info.Name, QString());
    QVERIFY(info.Bindings.isEmpty());

    // No operator row is scripted here, yet the load must fail, so the bindings query has to run
    // even when the first query finds nothing.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_OPBINDINGS b"),
                            ScriptedReply::error(QStringLiteral("ORA-00942: no such view"), 942));
    DialogAnswers answers;
    QVERIFY(!LoadOracleOperatorInfo(&conn, "SCOTT", "EQ", info));
    QCOMPARE(answers.Errors().size(), 1);
}

// Opened from its node, the grid shows the bindings without quotes; choosing a function fills
// its types, a changed function is dropped and added, a refused statement keeps the edits, and
// another schema empties the row.
void TestOracleOperatorInfo::operatorPage()
{
    answerOperatorTree();
    answerOperator(QStringLiteral("EQ"));
    // Held by pointer so that it can be released before MessageBoxes takes over answering the
    // delete question further down.
    auto answers = std::make_unique<DialogAnswers>();
    OpenedPage page = openFromNode({"SCOTT", "Operators"}, "EQ");
    auto *frame = qobject_cast<TOracleDesignOperatorFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers->Errors(), QStringList());
    QCOMPARE(visibleTabCaptions(frame->PageControl), (QStringList{"Binding", "Comment", "SQL Preview"}));
    TMStringGrid *grid = frame->BindingsGrid;
    // Row 0 is the heading, so two bindings make three rows and the first binding is row 1.
    QCOMPARE(grid->RowCount(), 3);
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcSchema, 1), "SCOTT");
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcFunction, 1), "EQ_NUM");
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcParameterTypes, 1), "NUMBER,NUMBER");
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcSchema, 2), QString());
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcFunction, 2), "EQ_STR");
    QCOMPARE(frame->ComFrm->CommentEdit->toPlainText(), "equal, it's");
    QCOMPARE(grid->ColumnFromGridColumn(TOracleDesignOperatorFrame::bcSchema)->PickList,
             (QStringList{"", "HR"}));
    QCOMPARE(grid->ColumnFromGridColumn(TOracleDesignOperatorFrame::bcFunction)->PickList,
             (QStringList{"", "EQ_NUM", "EQ_NUM2"}));
    QVERIFY(!frame->GetModified());

    // Clearing the log drops the statements of the opening but keeps the scripted replies, unlike
    // a reset.
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveObject(false, false));
    QCOMPARE(ScriptedDriver::statements(), QStringList());

    grid->SetCells(TOracleDesignOperatorFrame::bcFunction, 1, QStringLiteral("EQ_NUM2"));
    // The types are emptied first, so whatever stands there after the handler call can only have
    // come from the handler.
    grid->SetCells(TOracleDesignOperatorFrame::bcParameterTypes, 1, QString());
    ScriptedDriver::clearLog();
    frame->BindingsGridEditorTextChanged(TOracleDesignOperatorFrame::bcFunction, 1, "EQ_NUM2");
    QCOMPARE(ScriptedDriver::statements(),
             QStringList{"SELECT IN_OUT,\nDECODE(PLS_TYPE, NULL, DATA_TYPE, PLS_TYPE) AS "
                         "ARGUMENT_TYPE\nFROM ALL_ARGUMENTS\nWHERE OWNER='SCOTT' AND "
                         "OBJECT_NAME='EQ_NUM2'\nORDER BY POSITION ASC"});
    // Of the three scripted argument rows, the OUT row becomes the return type and the two IN rows
    // are joined in order.
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcParameterTypes, 1), "NUMBER,BINARY_INTEGER");
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcReturnTypes, 1), "NUMBER");
    grid->SetCells(TOracleDesignOperatorFrame::bcParameterTypes, 1,
                   QStringLiteral("NUMBER,NUMBER"));
    QVERIFY(frame->GetModified());

    const QString alter = QStringLiteral("ALTER OPERATOR \"SCOTT\".\"EQ\" ");
    // Only ADD BINDING is refused. The error must be shown, and the page must stay modified with
    // EQ_NUM2 in the grid so that the save can be repeated.
    ScriptedDriver::onMatch(QStringLiteral("ADD BINDING"),
                            ScriptedReply::error(QStringLiteral("ORA-29933: refused"), 29933));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers->Errors().size(), 1);
    QVERIFY(answers->Errors()[0].contains("ORA-29933"));
    QVERIFY(frame->GetModified());
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcFunction, 1), "EQ_NUM2");

    ScriptedDriver::onMatch(QStringLiteral("ADD BINDING"), ScriptedReply::none());
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    const QStringList ran = ScriptedDriver::statements();
    // The driver receives the statements without the semicolon that ends the generated lines. Only
    // the first two are compared, as the save may send more after them.
    QCOMPARE(ran.mid(0, 2), (QStringList{alter + "DROP BINDING (NUMBER,NUMBER) FORCE",
                                         alter + "ADD BINDING (NUMBER,NUMBER) RETURN NUMBER USING "
                                                 "\"SCOTT\".\"EQ_NUM2\""}));
    QCOMPARE(answers->Errors().size(), 1);
    QVERIFY(!frame->GetModified());

    // Another schema's functions: the row's function and types are emptied.
    frame->BindingsGridSelectCell(TOracleDesignOperatorFrame::bcFunction, 1);
    grid->SetCells(TOracleDesignOperatorFrame::bcSchema, 1, QStringLiteral("HR"));
    frame->BindingsGridEditorTextChanged(TOracleDesignOperatorFrame::bcSchema, 1, "HR");
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcFunction, 1), QString());
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcParameterTypes, 1), QString());
    ScriptedDriver::clearLog();
    frame->BindingsGridSelectCell(TOracleDesignOperatorFrame::bcFunction, 1);
    // Entering the function cell after a schema change loads that schema's functions with a single
    // query.
    QCOMPARE(ScriptedDriver::statements().size(), 1);
    QVERIFY(ScriptedDriver::statements()[0].contains("P.OWNER='HR'"));
    QCOMPARE(frame->LastFunctionSchemaIndex, 1);

    answers.reset();

    // Reset Binding returns the row to what was saved; Delete Binding asks first.
    grid->SetRow(1);
    frame->ResetBindingMenuClick();
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcSchema, 1), "SCOTT");
    // EQ_NUM is expected although EQ_NUM2 was saved, because the scripted catalogue goes on
    // answering EQ_NUM.
    QCOMPARE(grid->Cells(TOracleDesignOperatorFrame::bcFunction, 1), "EQ_NUM");
    {
        MessageBoxes refused(QMessageBox::No);
        frame->DeleteBindingBtnClick();
        QCOMPARE(refused.Texts, QStringList{"Are you sure to delete binding 'EQ_NUM'?"});
        QCOMPARE(grid->RowCount(), 3);
    }
    MessageBoxes agreed(QMessageBox::Yes);
    frame->DeleteBindingBtnClick();
    QCOMPARE(grid->RowCount(), 2);
    // With the first row gone, the comparison with the loaded operator leaves one DROP, found by
    // the loaded parameter types.
    QCOMPARE(frame->GenerateSQL("EQ", false, false),
             QStringList{alter + "DROP BINDING (NUMBER,NUMBER) FORCE;"});
}

// A new operator: bindings added in the grid are created together, with the comment.
void TestOracleOperatorInfo::newOperatorPage()
{
    answerOperatorTree();
    DialogAnswers answers;
    OpenedPage page = openNew({"SCOTT", "Operators"});
    auto *frame = qobject_cast<TOracleDesignOperatorFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    TMStringGrid *grid = frame->BindingsGrid;
    QCOMPARE(grid->RowCount(), 1);
    for (const TOracleBindingInfo &b : {Numbers, Strings}) {
        frame->AddBindingBtnClick();
        // A new row is appended at the end and the cursor is put on its schema cell, ready for
        // typing.
        const int row = grid->RowCount() - 1;
        QCOMPARE(grid->Row(), row);
        QCOMPARE(grid->Col(), int(TOracleDesignOperatorFrame::bcSchema));
        QVERIFY(grid->GetCellData(TOracleDesignOperatorFrame::bcFunction, row));
        grid->SetCells(TOracleDesignOperatorFrame::bcSchema, row, b.FunctionSchema);
        grid->SetCells(TOracleDesignOperatorFrame::bcFunction, row, b.FunctionName);
        grid->SetCells(TOracleDesignOperatorFrame::bcParameterTypes, row, b.ArgumentTypes);
        grid->SetCells(TOracleDesignOperatorFrame::bcReturnTypes, row, b.ReturnType);
    }
    frame->ComFrm->CommentEdit->setPlainText(QStringLiteral("equal"));
    // The name must be queued before the save, because a new operator asks for it in a dialog
    // during that call.
    answers.Names.enqueue(QStringLiteral("EQ2"));
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // Here each statement is one string with line breaks, whereas the generator returns its lines
    // as separate entries.
    QCOMPARE(ScriptedDriver::statements().mid(0, 2),
             (QStringList{"CREATE OR REPLACE OPERATOR \"SCOTT\".\"EQ2\" BINDING\n"
                          "(NUMBER,NUMBER) RETURN NUMBER USING \"SCOTT\".\"EQ_NUM\",\n"
                          "(VARCHAR2,VARCHAR2) RETURN NUMBER USING \"EQ_STR\"",
                          "COMMENT ON OPERATOR \"SCOTT\".\"EQ2\" IS 'equal'"}));
}

QTEST_MAIN(TestOracleOperatorInfo)
#include "tst_oracleoperatorinfo.moc"
