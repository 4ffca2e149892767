// The Oracle procedure, function, package and trigger designers and the routine run block on
// the scripted driver: the run script and the values that go into it, the source split and
// the statements of each generator (golden tables), and each page opened from its tree node,
// run, stopped and closed while it runs.

#include "../shell/treetexts.h"
#include "../support/modalanswers.h"
#include "../support/oraclepages.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "controls/MLogTree.h"
#include "controls/MSynEdit.h"
#include "core/appconfig.h"
#include "core/mconnection.h"
#include "core/querythread.h"
#include "data/parametersdlg.h"
#include "dbms/oracle/oracledesignpackagefrm.h"
#include "dbms/oracle/oracledesignprocedurefrm.h"
#include "dbms/oracle/oracledesigntriggerfrm.h"
#include "dbms/oracle/oraclepackageinfo.h"
#include "dbms/oracle/oracleplsqltext.h"
#include "dbms/oracle/oracleprocedureinfo.h"
#include "dbms/oracle/oracleroutinerun.h"
#include "dbms/oracle/oracletriggerinfo.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/syneditfrm.h"
#include "shell/itemdata.h"
#include "shell/logfrm.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Access;

// Exercises the Oracle routine, package and trigger designers, and the script that runs a routine,
// on scripted replies. Table tests compare parsers and generators with literal results; page tests
// open a frame, queue answers for its dialogs, start a run, wait for the worker and read the
// driver's log. A run has four statements: create a work table, call the routine and copy its
// DBMS_OUTPUT lines there, select them, drop the table. Replies and dialog answers must be in
// place before the action that uses them. The driver is reset before each test, while the settings
// folder serves them all.
Q_DECLARE_METATYPE(TOracleProcedureInfo)
Q_DECLARE_METATYPE(TOraclePackageInfo)
Q_DECLARE_METATYPE(TOracleTriggerInfo)

namespace
{

using OraclePages::grant;
using OraclePages::Protocol;
using OraclePages::tabCaptions;

// Used where the script is built directly. The page tests ask the runner for its table name
// instead, because that name is made during the run.
const QString Table = QStringLiteral("QRN_DBMSOUT_7_1");

// The statements of a run script.
QStringList statementsOf(const QString &Script)
{
    // A line holding only !! ends each statement, including the last. Splitting "a\n!!\nb\n!!\n"
    // therefore gives a, b and an empty tail, which is removed so that the count is the number of
    // statements.
    QStringList parts = Script.split(QStringLiteral("\n!!\n"));
    if (!parts.isEmpty() && parts.last().trimmed().isEmpty())
        parts.removeLast();
    return parts;
}

// Fields not set here keep their defaults, so two infos from this helper differ only where a test
// changes them. Source is the text behind the AS or IS keyword, without the header.
TOracleProcedureInfo routine(const QString &Parameters, const QString &Source,
                             const QString &ReturnType = QString())
{
    TOracleProcedureInfo info;
    info.Owner = QStringLiteral("SCOTT");
    info.Name = QStringLiteral("P");
    info.Parameters = Parameters;
    info.ReturnType = ReturnType;
    info.Source = Source;
    return info;
}

// The body is passed as it would be stored, so an empty Body means a package without one. An empty
// AuthID leaves the AUTHID clause out.
TOraclePackageInfo package(const QString &Specification, const QString &Body,
                           const QString &AuthID = QString())
{
    TOraclePackageInfo info;
    info.Owner = QStringLiteral("SCOTT");
    info.Name = QStringLiteral("PKG");
    info.Specification = Specification;
    info.Body = Body;
    info.AuthID = AuthID;
    return info;
}

// Supplies a trigger that is complete except for what the row is about: BEFORE, statement level,
// in SCOTT.
TOracleTriggerInfo trigger(const QString &Kind, const QStringList &Events,
                           const QString &Target = QStringLiteral("EMP"))
{
    TOracleTriggerInfo info;
    info.Owner = QStringLiteral("SCOTT");
    info.Name = QStringLiteral("T");
    info.TriggerType = Kind;
    info.TargetSchema = QStringLiteral("SCOTT");
    // Only table and view triggers have a target object; for SCHEMA and DATABASE the name is left
    // empty even though Target has a default.
    info.TargetName = Kind == u"TABLE" || Kind == u"VIEW" ? Target : QString();
    info.Fire = QStringLiteral("BEFORE");
    info.Events = Events;
    info.ForEach = QStringLiteral("STATEMENT");
    // The last END has no semicolon here. The expected scripts end in "END;", so these rows also
    // check that the generator adds it.
    info.Body = QStringLiteral("BEGIN\n  NULL;\nEND");
    return info;
}

// What the tree of the session's schema lists, and what the routine loaders read.
void answerTree()
{
    OraclePages::answerSchemas();
    const QStringList routineColumns{"OBJECT_NAME", "VALID", "AUTHID", "CREATED", "LAST_DDL_TIME"};
    ScriptedDriver::onMatch(
        QStringLiteral("P\\.OBJECT_TYPE='PROCEDURE'"),
        ScriptedReply::rows(routineColumns).row({"RAISE_PAY", "Yes", "DEFINER", nullptr, nullptr}));
    ScriptedDriver::onMatch(
        QStringLiteral("P\\.OBJECT_TYPE='FUNCTION'"),
        ScriptedReply::rows(routineColumns).row({"IS_OK", "Yes", "DEFINER", nullptr, nullptr}));
    ScriptedDriver::onMatch(QStringLiteral("S\\.OBJECT_TYPE='PACKAGE'"),
                            ScriptedReply::rows({"OBJECT_NAME", "VALID", "SCREATED", "SLASTDDL",
                                                 "BCREATED", "BLASTDDL"})
                                .row({"PAY_PKG", "Yes", nullptr, nullptr, nullptr, nullptr}));
    // The listing of the tree uses the alias T and the page's own query the alias t followed by
    // WHERE, so the two patterns in this file address different queries.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_TRIGGERS T\\n"),
                            ScriptedReply::rows({"TRIGGER_NAME", "TABLE_NAME", "TABLE_OWNER",
                                                 "BASE_OBJECT_TYPE", "CREATED", "LAST_DDL_TIME"})
                                .row({"EMP_BIU", "EMP", "SCOTT", "TABLE", nullptr, nullptr}));
    // This reply is tied to the full statement text. The session number 7 becomes part of the work
    // table's name, which is why the page tests can look for QRN_DBMSOUT_7_.
    ScriptedDriver::on(QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'SID') AS SID FROM DUAL"),
                       ScriptedReply::rows({QStringLiteral("SID")}).row({"7"}));
}

void answerProcedure()
{
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_PROCEDURES P\\nWHERE"),
                            ScriptedReply::rows({"OWNER", "OBJECT_NAME", "AUTHID", "DETERMINISTIC",
                                                 "PARALLEL", "AGGREGATE", "PIPELINED"})
                                .row({"SCOTT", "RAISE_PAY", "DEFINER", "NO", "NO", "NO", "NO"}));
    // The source comes as one row per line, each with its line break, and has to be joined again.
    // The default f(1, 2) holds a comma inside parentheses, so a parameter list split at every
    // comma would come out wrong.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_SOURCE\\nWHERE OWNER='SCOTT' AND NAME='RAISE_PAY'"),
        ScriptedReply::rows({QStringLiteral("TEXT")})
            .row({"PROCEDURE raise_pay(p_id IN NUMBER, p_note IN VARCHAR2 DEFAULT f(1, 2))\n"})
            .row({"IS\n"})
            .row({"BEGIN\n"})
            .row({"  DBMS_OUTPUT.PUT_LINE('paid ' || p_id);\n"})
            .row({"END;\n"}));
}

// The worker's run of the frame's script ends (events of the worker delivered meanwhile).
bool waitIdle(TOracleRoutineDesignFrame *Frame)
{
    // The worker reports back through the event loop of this thread, so the loop has to be turned
    // while waiting; merely sleeping would keep the frame from learning that the run has ended.
    // After 30 seconds the result is false, and the caller's check fails instead of the test
    // hanging.
    QElapsedTimer timer;
    timer.start();
    while (Frame->IsRunning()) {
        if (timer.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The procedure page of RAISE_PAY, its run started and held in the call block for a while.
void startSlowRun(OpenedPage &Page, TOracleDesignProcedureFrame *&Frame)
{
    answerTree();
    answerProcedure();
    // The delay keeps the driver busy inside the call block for 700 ms, which gives the test time
    // to stop the run or close the page while a statement is under way.
    ScriptedDriver::onMatch(QStringLiteral("DBMS_OUTPUT\\.ENABLE"),
                            ScriptedReply::none().delay(700));
    Page = openFromNode(QStringLiteral("Procedures"), QStringLiteral("RAISE_PAY"));
    Frame = qobject_cast<TOracleDesignProcedureFrame *>(Page.Frame);
    // The caller checks the frame pointer itself, so a wrong page type ends there as a failure.
    if (!Frame)
        return;
    ScriptedDriver::clearLog();
    // The dialog is answered by a callback set up beforehand, because RunBtnClick does not get
    // past the dialog until somebody closes it.
    WhenShown<TParametersDialog>([](TParametersDialog *Dialog) { Dialog->OKBtn->click(); });
    Frame->RunBtnClick();
    // Returns once the call block is in the log, that is, while its delay is still running. If the
    // wait times out, the macro leaves only this helper, and the calling test goes on with a
    // failure already recorded.
    QTRY_VERIFY(
        ScriptedDriver::statements().join(u'\n').contains(QStringLiteral("DBMS_OUTPUT.ENABLE")));
}

QString runScriptOf(const QStringList &Statements)
{
    // The call block is recognised by its DBMS_OUTPUT.ENABLE line, the only statement of the
    // script that has one. With no match the result is an empty string, on which the callers'
    // contains checks fail.
    for (const QString &s : Statements)
        if (s.contains(QStringLiteral("DBMS_OUTPUT.ENABLE")))
            return s;
    return QString();
}

} // namespace

// The slots run in the order in which they are declared. Most pages are opened through the tree;
// newTriggerDefaults, newPackageWritesOnlyTheSpecification and resultPaneRatioIsStored create
// their frames directly.
class TestOracleRoutines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs before each data row too, so a reply scripted for one row is gone in the next.
    void init() { ScriptedDriver::reset(); }

    void runScriptProcedure();
    void runScriptCallBlock_data();
    void runScriptCallBlock();
    void returnTypeSizing_data();
    void returnTypeSizing();
    void argumentLiterals_data();
    void argumentLiterals();
    void outDeclarations_data();
    void outDeclarations();
    void dialogKeepsValuesOutOfTheCall();

    void routineSource_data();
    void routineSource();
    void routineLoadAndSaveKeepsParameters();
    void procedureSQL_data();
    void procedureSQL();

    void packageSQL_data();
    void packageSQL();
    void packageBodyTemplate_data();
    void packageBodyTemplate();
    void packageSource();
    void packageRoutines();

    void triggerSQL_data();
    void triggerSQL();
    void triggerCatalogueTexts();

    void procedurePageRuns();
    void runRefusedByServerIsReported();
    void stopDuringRun();
    void closingPageStopsTheRun();
    void functionPageHidesNothingItNeeds();
    void packagePageRunsChosenRoutine();
    void triggerPageRefusesSaveWithoutEvent();
    void newTriggerDefaults();
    void newPackageWritesOnlyTheSpecification();
    void wrappedRoutineIsNeverWritten();
    void saveAsProposesACopy();
    void resultPaneRatioIsStored();

private:
    // Created once in initTestCase and kept until the test object is destroyed, so all tests work
    // in the same settings folder.
    std::unique_ptr<TestSettingsFolder> m_settings;
};

void TestOracleRoutines::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
}

// ---- run block ---------------------------------------------------------------------------------

void TestOracleRoutines::runScriptProcedure()
{
    // The arguments are the finished call, the return type, the declarations of output variables,
    // whether it is a function, and the work table. A procedure without output parameters leaves
    // the two middle texts empty.
    const QString script = BuildOracleRoutineRunScript(QStringLiteral("\"SCOTT\".\"P\"()"),
                                                       QString(), QString(), false, Table);
    // The first block checks for an open transaction before anything else, because CREATE TABLE
    // commits implicitly and would make the user's pending changes permanent. In the second block,
    // GET_LINE sets L_DONE to 1 when no line is left, which ends the loop; L_ID numbers the lines
    // so that the SELECT can return them in the order in which they were printed.
    const QString expected =
        "BEGIN\n"
        "  IF DBMS_TRANSACTION.LOCAL_TRANSACTION_ID IS NOT NULL THEN\n"
        "    RAISE_APPLICATION_ERROR(-20000, 'Run creates and drops a work table, which would "
        "commit the open transaction: commit or roll back first.');\n"
        "  END IF;\n"
        "  EXECUTE IMMEDIATE 'CREATE TABLE QRN_DBMSOUT_7_1(ID NUMBER, DBMS_OUTPUT "
        "VARCHAR2(255))';\n"
        "END;\n"
        "!!\n"
        "DECLARE\n"
        "  L_S VARCHAR2(255);\n"
        "  L_DONE NUMBER;\n"
        "  L_ID NUMBER;\n"
        "BEGIN\n"
        "  DBMS_OUTPUT.ENABLE(1000000);\n"
        "  \"SCOTT\".\"P\"();\n"
        "  L_ID := 0;\n"
        "  LOOP\n"
        "   DBMS_OUTPUT.GET_LINE(L_S, L_DONE);\n"
        "   EXIT WHEN L_DONE = 1;\n"
        "   L_ID := L_ID + 1;\n"
        "   INSERT INTO QRN_DBMSOUT_7_1 VALUES(L_ID, L_S);\n"
        "  END LOOP;\n"
        "END;\n"
        "!!\n"
        "SELECT * FROM QRN_DBMSOUT_7_1 ORDER BY ID\n"
        "!!\n"
        "DROP TABLE QRN_DBMSOUT_7_1 PURGE\n"
        "!!\n";
    QCOMPARE(script, expected);
    // Neither the CREATE nor the DROP swallows its error.
    QVERIFY(!script.contains(QStringLiteral("WHEN OTHERS")));
}

void TestOracleRoutines::runScriptCallBlock_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("returnType");
    QTest::addColumn<QString>("declarations");
    QTest::addColumn<bool>("isFunction");
    QTest::addColumn<QStringList>("lines");

    // Head and tail are the same for each row, so a row spells out only what depends on the
    // routine: its declarations, the call and the printing of the result.
    const QStringList head{"DECLARE", "  L_S VARCHAR2(255);", "  L_DONE NUMBER;", "  L_ID NUMBER;"};
    const QStringList tail{"  L_ID := 0;",
                           "  LOOP",
                           "   DBMS_OUTPUT.GET_LINE(L_S, L_DONE);",
                           "   EXIT WHEN L_DONE = 1;",
                           "   L_ID := L_ID + 1;",
                           "   INSERT INTO QRN_DBMSOUT_7_1 VALUES(L_ID, L_S);",
                           "  END LOOP;",
                           "END;"};
    // PUT does not end the line and NEW_LINE does, so the label and the value come out as one line
    // of output, such as "Result: 5".
    QTest::newRow("function") << "\"SCOTT\".\"F\"(1)"
                              << "VARCHAR2(32767)"
                              << "" << true
                              << head + QStringList{"  R_V VARCHAR2(32767);",
                                                    "BEGIN",
                                                    "  DBMS_OUTPUT.ENABLE(1000000);",
                                                    "  R_V := \"SCOTT\".\"F\"(1);",
                                                    "  DBMS_OUTPUT.PUT('Result: ');",
                                                    "  DBMS_OUTPUT.PUT(R_V);",
                                                    "  DBMS_OUTPUT.NEW_LINE();"} +
                                     tail;
    // DBMS_OUTPUT.PUT takes no BOOLEAN, so the value is turned into a word by a CASE. The NULL
    // branch is needed: for a null value neither R_V nor NOT R_V is true, and a PL/SQL CASE
    // statement without a matching branch raises an error.
    QTest::newRow("boolean return")
        << "\"SCOTT\".\"B\"()"
        << "BOOLEAN"
        << "" << true
        << head +
               QStringList{"  R_V BOOLEAN;",
                           "BEGIN",
                           "  DBMS_OUTPUT.ENABLE(1000000);",
                           "  R_V := \"SCOTT\".\"B\"();",
                           "  DBMS_OUTPUT.PUT('Result: ');",
                           "  CASE",
                           "    WHEN R_V IS NULL THEN DBMS_OUTPUT.PUT('NULL');",
                           "    WHEN R_V THEN DBMS_OUTPUT.PUT('Yes');",
                           "    WHEN NOT R_V THEN DBMS_OUTPUT.PUT('No');",
                           "  END CASE;",
                           "  DBMS_OUTPUT.NEW_LINE();"} +
               tail;
    // The declarations must stand before BEGIN, and they go in unchanged. They are parted by a
    // carriage return, not a line feed, so splitting the block at line feeds leaves them as one
    // entry.
    QTest::newRow("out parameters declared before the call")
        << "\"SCOTT\".\"P\"(5,P_OUT,P_N)"
        << ""
        << "P_OUT VARCHAR2(32767):='x';\rP_N NUMBER;" << false
        << head +
               QStringList{"P_OUT VARCHAR2(32767):='x';\rP_N NUMBER;", "BEGIN",
                           "  DBMS_OUTPUT.ENABLE(1000000);", "  \"SCOTT\".\"P\"(5,P_OUT,P_N);"} +
               tail;
}

void TestOracleRoutines::runScriptCallBlock()
{
    QFETCH(QString, call);
    QFETCH(QString, returnType);
    QFETCH(QString, declarations);
    QFETCH(bool, isFunction);
    QFETCH(QStringList, lines);
    const QStringList statements = statementsOf(
        BuildOracleRoutineRunScript(call, returnType, declarations, isFunction, Table));
    // Index 1 is the call block; the work table is created before it, and the SELECT and the DROP
    // follow it.
    QCOMPARE(statements.size(), 4);
    QCOMPARE(statements[1].split(u'\n'), lines);
}

void TestOracleRoutines::returnTypeSizing_data()
{
    // PL/SQL wants a length for a VARCHAR2 variable, while the type of a return value or parameter
    // has none. The length added is 32767, the largest that PL/SQL allows for a variable.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("sized");
    QTest::newRow("varchar2") << "VARCHAR2"
                              << "VARCHAR2(32767)";
    // Blanks around the type are trimmed, but its letters keep their case.
    QTest::newRow("lower case, blanks") << "  varchar2 "
                                        << "varchar2(32767)";
    QTest::newRow("nvarchar2") << "NVARCHAR2"
                               << "NVARCHAR2(32767)";
    QTest::newRow("char") << "CHAR"
                          << "CHAR(32767)";
    QTest::newRow("nchar") << "nchar"
                           << "nchar(32767)";
    // A type that already carries a length is left alone; adding a second pair of parentheses
    // would not compile.
    QTest::newRow("sized kept") << "varchar2(100)"
                                << "varchar2(100)";
    QTest::newRow("number kept") << "NUMBER"
                                 << "NUMBER";
    QTest::newRow("clob kept") << "CLOB"
                               << "CLOB";
    // An empty type stays empty, so a procedure's missing return type does not turn into
    // "(32767)".
    QTest::newRow("empty") << ""
                           << "";
}

void TestOracleRoutines::returnTypeSizing()
{
    QFETCH(QString, type);
    QFETCH(QString, sized);
    QCOMPARE(SizeOracleRoutineType(type), sized);
}

void TestOracleRoutines::argumentLiterals_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    // An empty expected literal cannot be mistaken for a result, because an empty value gives ''
    // for a string type and NULL for a number.
    QTest::addColumn<QString>("literal"); // empty: refused
    QTest::newRow("quote doubled") << "VARCHAR2"
                                   << "it's"
                                   << "'it''s'";
    // A string type accepts any text. The doubled quote keeps the value from ending early, so the
    // rest of it remains text within one literal.
    QTest::newRow("string that ends the call stays a string") << "VARCHAR2"
                                                              << "x'); DROP TABLE EMP; --"
                                                              << "'x''); DROP TABLE EMP; --'";
    // A user may type the value with or without quotes: a pair around the whole value is taken as
    // the literal's own and not doubled.
    QTest::newRow("own enclosing quotes") << "CHAR(3)"
                                          << "'ab'"
                                          << "'ab'";
    // The same empty input gives different results by type: an empty literal here, NULL for the
    // number type below.
    QTest::newRow("empty string") << "VARCHAR2"
                                  << ""
                                  << "''";
    QTest::newRow("number") << "NUMBER"
                            << "-1.5e3"
                            << "-1.5e3";
    // The length in the type name must not hide that it is a number. The value is trimmed but not
    // reformatted, so " 12.50 " becomes 12.50 and keeps its last zero.
    QTest::newRow("sized number") << "NUMBER(10,2)"
                                  << " 12.50 "
                                  << "12.50";
    // Numbers are written without quotes, so quoting cannot contain bad text; a value that is no
    // number has to be refused altogether.
    QTest::newRow("number that ends the call refused") << "NUMBER"
                                                       << "1); DROP TABLE EMP; --"
                                                       << "";
    // Even a valid SQL expression is refused for a numeric type, since only a number, an empty
    // value or the known words are accepted.
    QTest::newRow("pls_integer word refused") << "PLS_INTEGER"
                                              << "SYSDATE"
                                              << "";
    QTest::newRow("empty number is null") << "INTEGER"
                                          << ""
                                          << "NULL";
    // The words for no value are recognised in lower case too and written in capitals.
    QTest::newRow("null") << "NUMBER"
                          << "null"
                          << "NULL";
    QTest::newRow("default") << "VARCHAR2"
                             << "DEFAULT"
                             << "DEFAULT";
    QTest::newRow("boolean") << "BOOLEAN"
                             << "true"
                             << "TRUE";
    // For BOOLEAN an expression that merely evaluates to a truth value is refused.
    QTest::newRow("boolean word refused") << "BOOLEAN"
                                          << "1=1"
                                          << "";
    // A date goes out as a string, so the server converts it by the date format of the session.
    QTest::newRow("date as a string") << "DATE"
                                      << "2024-01-02"
                                      << "'2024-01-02'";
    // SYSDATE is not treated as a function here: the whole input becomes one string literal.
    QTest::newRow("date that ends the call stays a string") << "DATE"
                                                            << "SYSDATE); X("
                                                            << "'SYSDATE); X('";
}

void TestOracleRoutines::argumentLiterals()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, literal);
    if (literal.isEmpty()) {
        // The parameter name P is passed as well, although none of the expected literals contains
        // it.
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 OracleArgumentLiteral(QStringLiteral("P"), type, value));
        return;
    }
    QCOMPARE(OracleArgumentLiteral(QStringLiteral("P"), type, value), literal);
}

void TestOracleRoutines::outDeclarations_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    // Each case joins a name, a type and a value into one PL/SQL declaration, and each of the
    // three parts has at least one row in which it is refused or changed.
    QTest::addColumn<QString>("declaration"); // empty: refused
    // The length is added as for return types, and the value is written as a literal of that type.
    QTest::newRow("unsized varchar2 sized") << "P_OUT"
                                            << "VARCHAR2"
                                            << "a"
                                            << "P_OUT VARCHAR2(32767):='a';";
    QTest::newRow("number without value") << "N"
                                          << "NUMBER"
                                          << ""
                                          << "N NUMBER;";
    // A declaration has no use for the word DEFAULT, so the variable is declared without an
    // initial value and starts as NULL.
    QTest::newRow("default gives no value") << "N"
                                            << "NUMBER"
                                            << "DEFAULT"
                                            << "N NUMBER;";
    // The real type behind %TYPE is not known to the client, so the value is written as a string
    // and left for the server to convert. The anchor itself passes the check on type names.
    QTest::newRow("anchored type") << "R"
                                   << "EMP.SAL%TYPE"
                                   << "5"
                                   << "R EMP.SAL%TYPE:='5';";
    // ISSUE_T begins with the letters of the keyword IS, so keywords have to be matched as whole
    // words.
    QTest::newRow("type named like a keyword") << "R"
                                               << "ISSUE_T"
                                               << ""
                                               << "R ISSUE_T;";
    // The type is written into the declaration as it is, so text behind a semicolon would become a
    // statement of its own. Such a type throws instead of being shortened.
    QTest::newRow("type that ends the declaration refused")
        << "R"
        << "NUMBER; EXECUTE IMMEDIATE 'DROP TABLE EMP'"
        << ""
        << "";
    QTest::newRow("name that is no identifier refused") << "R := 1; X"
                                                        << "NUMBER"
                                                        << ""
                                                        << "";
    // The value passes through the same check by type as an argument does.
    QTest::newRow("number value checked") << "N"
                                          << "NUMBER"
                                          << "1; X"
                                          << "";
}

void TestOracleRoutines::outDeclarations()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, declaration);
    if (declaration.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(Exception, OracleOutDeclaration(name, type, value));
        return;
    }
    QCOMPARE(OracleOutDeclaration(name, type, value), declaration);
}

// The dialog's Oracle rows: a default with a call stays one row, and values reach the call as
// literals.
void TestOracleRoutines::dialogKeepsValuesOutOfTheCall()
{
    TParametersDialog dialog;
    dialog.DatabaseKind = DatabaseKind::Oracle;
    // Four parameters are expected although the text holds commas inside f(1, 2) and inside the
    // string 'a,b'. Neither of them may end a parameter.
    dialog.SetParameterList(QStringLiteral(
        "P_ID IN NUMBER, P_NOTE IN VARCHAR2 DEFAULT f(1, 2), P_T IN ISSUE_T := g('a,b'), "
        "P_OUT OUT NOCOPY VARCHAR2"));
    QCOMPARE(dialog.Variables.size(), 4);
    QCOMPARE(dialog.Variables[1].DataType, QStringLiteral("VARCHAR2"));
    QCOMPARE(dialog.Variables[2].DataType, QStringLiteral("ISSUE_T"));
    // The mode is kept in lower case and includes NOCOPY, so code that tests for an output
    // parameter cannot compare with "out" alone.
    QCOMPARE(dialog.Variables[3].Mode, QStringLiteral("out nocopy"));
    const QStringList values{"42", "it's", "DEFAULT", "x"};
    // The cast takes for granted that the editor of each of these rows is a combo box.
    for (int i = 0; i < values.size(); ++i)
        static_cast<QComboBox *>(dialog.Editors[i])->setEditText(values[i]);
    // Input values go into the call as literals, but the output parameter is passed by its name,
    // P_OUT, because the call needs a variable there to write to.
    QCOMPARE(dialog.GetArguments(), QStringLiteral("42,'it''s',DEFAULT,P_OUT"));
    // The value typed for the output parameter ends up here as the variable's starting value, so
    // the declaration and the call have to be used together.
    QCOMPARE(dialog.GetOutParamDeclarations(), QStringLiteral("P_OUT VARCHAR2(32767):='x';"));
    // Changing one editor is enough for the whole argument list to be refused, rather than leaving
    // out the bad value.
    static_cast<QComboBox *>(dialog.Editors[0])->setEditText(QStringLiteral("1); X(2"));
    QVERIFY_THROWS_EXCEPTION(Exception, dialog.GetArguments());
}

// ---- procedures and functions ------------------------------------------------------------------

void TestOracleRoutines::routineSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("isFunction");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("returnType");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("body");

    // The return type ends at DETERMINISTIC and does not take in the clause behind it. The body
    // starts on the line after IS and keeps its Windows line breaks.
    QTest::newRow("function over lines")
        << "FUNCTION F(A IN NUMBER)\r\nRETURN NUMBER DETERMINISTIC\r\nIS\r\nBEGIN\r\n  RETURN "
           "A;\r\nEND;"
        << true << "A IN NUMBER"
        << "NUMBER"
        << "IS"
        << "BEGIN\r\n  RETURN A;\r\nEND;";
    // The parenthesis inside the string ')' must not close the parameter list, so the parser has
    // to follow quotes as well as nesting.
    QTest::newRow("default with a call and a string holding a parenthesis")
        << "PROCEDURE P(A IN NUMBER DEFAULT f(1, 2), B VARCHAR2 := ')') AS\nBEGIN NULL; END;"
        << false << "A IN NUMBER DEFAULT f(1, 2), B VARCHAR2 := ')'"
        << ""
        << "AS"
        << "BEGIN NULL; END;";
    // Both the parameter type and the return type contain IS as part of a name; only the separate
    // word on the second line starts the body.
    QTest::newRow("type named ISSUE_T")
        << "FUNCTION F(X ISSUE_T) RETURN ISSUE_T\nIS\nBEGIN RETURN X; END;" << true << "X ISSUE_T"
        << "ISSUE_T"
        << "IS"
        << "BEGIN RETURN X; END;";
    // The keyword is reported in capitals whatever its case in the source, while the parameters
    // and the body keep theirs. The two blanks in front of "isok" belong to the body and stay.
    QTest::newRow("words starting with AS and IS are no keywords")
        << "procedure p(assets number, issued date) is\n  isok boolean;\nbegin null; end;" << false
        << "assets number, issued date"
        << ""
        << "IS"
        << "  isok boolean;\nbegin null; end;";
    // Line breaks with their indentation shrink to one blank and the ends are trimmed, as the
    // designer shows the parameters in a one-line edit.
    QTest::newRow("parameter list over lines joined")
        << "PROCEDURE P(\n  A NUMBER,\n  B NUMBER\n)\nAS\nBEGIN NULL; END;" << false
        << "A NUMBER, B NUMBER"
        << ""
        << "AS"
        << "BEGIN NULL; END;";
    QTest::newRow("no parentheses") << "PROCEDURE P AS\nBEGIN NULL; END;" << false << ""
                                    << ""
                                    << "AS"
                                    << "BEGIN NULL; END;";
    // Both comments hold a word that would otherwise end the header too early: "is" in the block
    // comment and "as" in the line comment.
    QTest::newRow("keyword in a comment is skipped")
        << "PROCEDURE P /* is */ AUTHID CURRENT_USER -- as\nIS\nBEGIN NULL; END;" << false << ""
        << ""
        << "IS"
        << "BEGIN NULL; END;";
    // With an implementation type there is no block; USING takes the place of AS, and the body is
    // the type's name with its semicolon.
    QTest::newRow("aggregate using a type")
        << "FUNCTION AGG(X NUMBER) RETURN NUMBER AGGREGATE USING AGG_IMPL;" << true << "X NUMBER"
        << "NUMBER"
        << "USING"
        << "AGG_IMPL;";
    // WRAPPED counts as the keyword, so all that follows is kept as it is.
    QTest::newRow("wrapped") << "PROCEDURE P wrapped\na000000\nabcd" << false << ""
                             << ""
                             << "WRAPPED"
                             << "a000000\nabcd";
    // The name holds a blank, so the parser has to read the quoted name as one piece before it
    // looks for the parameters.
    QTest::newRow("quoted name") << "PROCEDURE \"My Proc\"(A NUMBER) IS\nBEGIN NULL; END;" << false
                                 << "A NUMBER"
                                 << ""
                                 << "IS"
                                 << "BEGIN NULL; END;";
}

void TestOracleRoutines::routineSource()
{
    QFETCH(QString, source);
    QFETCH(bool, isFunction);
    QFETCH(QString, parameters);
    QFETCH(QString, returnType);
    QFETCH(QString, keyword);
    QFETCH(QString, body);
    const TOracleRoutineSource parsed = ParseOracleRoutineSource(source, isFunction);
    // Checked first, because the other fields mean nothing when the header was not recognised.
    QVERIFY(parsed.Matched);
    QCOMPARE(parsed.Parameters, parameters);
    QCOMPARE(parsed.ReturnType, returnType);
    QCOMPARE(parsed.Keyword, keyword);
    QCOMPARE(parsed.Body, body);
}

// Loaded from the catalogue and written back, the header keeps every parameter, the default's
// call and the type named like a keyword.
void TestOracleRoutines::routineLoadAndSaveKeepsParameters()
{
    TMConnection connection;
    ScriptedDialect::connect(connection, Protocol);
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_PROCEDURES P"),
                            ScriptedReply::rows({"OWNER", "OBJECT_NAME", "AUTHID", "DETERMINISTIC",
                                                 "PARALLEL", "AGGREGATE", "PIPELINED"})
                                .row({"SCOTT", "ISSUE", "CURRENT_USER", "YES", "NO", "NO", "NO"}));
    // The first row is an empty line, so the header is expected not to start at the first
    // character. The default holds a call with a comma and a nested pair of parentheses, and the
    // name ISSUE itself begins with IS.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_SOURCE"),
                            ScriptedReply::rows({QStringLiteral("TEXT")})
                                .row({"\n"})
                                .row({"FUNCTION issue(p_id IN ISSUE_T, p_at IN DATE DEFAULT "
                                      "add_months(SYSDATE, -1))\n"})
                                .row({"RETURN ISSUE_T AUTHID CURRENT_USER DETERMINISTIC IS\n"})
                                .row({"BEGIN\n"})
                                .row({"  RETURN p_id;\n"})
                                .row({"END;\n"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.USER_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"HR", "EXECUTE", "NO", "NO"}));
    TOracleProcedureInfo info;
    QVERIFY(LoadOracleProcedureInfo(&connection, QStringLiteral("SCOTT"), QStringLiteral("ISSUE"),
                                    info, ItemType::Function));
    // Index 0 is the query for the routine's properties. The source has to be ordered by line,
    // since the server promises no order otherwise and the joined text would be scrambled.
    QCOMPARE(ScriptedDriver::statements()[1],
             QStringLiteral("SELECT TEXT FROM SYS.ALL_SOURCE\nWHERE OWNER='SCOTT' AND "
                            "NAME='ISSUE'\nAND TYPE='FUNCTION'\nORDER BY LINE ASC"));
    QCOMPARE(info.Parameters,
             QStringLiteral("p_id IN ISSUE_T, p_at IN DATE DEFAULT add_months(SYSDATE, -1)"));
    QCOMPARE(info.ReturnType, QStringLiteral("ISSUE_T"));
    QCOMPARE(info.AuthID, QStringLiteral("CURRENT_USER"));
    QVERIFY(info.Deterministic);
    // The loaded lines end in a line feed, but the info holds them with Windows line breaks.
    QCOMPARE(info.Source, QStringLiteral("BEGIN\r\n  RETURN p_id;\r\nEND;\r\n"));
    QCOMPARE(info.Privileges.size(), 1);

    // The flag says that a function is written; without it the RETURN and DETERMINISTIC parts
    // would be left out.
    const QStringList script = GenerateOracleProcedureCreateSQL(info, true);
    // The source was written with IS, yet the generated header uses AS; the two words mean the
    // same here. Only the four header entries are compared.
    QCOMPARE(script.mid(0, 4),
             (QStringList{"CREATE OR REPLACE FUNCTION \"SCOTT\".\"ISSUE\"(p_id IN ISSUE_T, p_at "
                          "IN DATE DEFAULT add_months(SYSDATE, -1))",
                          "RETURN ISSUE_T", "AUTHID CURRENT_USER DETERMINISTIC", "AS"}));
    QVERIFY(script.contains(QStringLiteral("GRANT EXECUTE ON \"SCOTT\".\"ISSUE\" TO \"HR\"")));
}

void TestOracleRoutines::procedureSQL_data()
{
    QTest::addColumn<TOracleProcedureInfo>("edited");
    QTest::addColumn<TOracleProcedureInfo>("loaded");
    QTest::addColumn<bool>("isFunction");
    QTest::addColumn<QStringList>("script");

    // An empty info stands for a routine that is not on the server yet, so everything in the
    // edited one counts as new.
    const TOracleProcedureInfo cleared;
    // The case of the body decides the case of the generated keywords. The quoted name and the
    // parameters are not changed by it, and the missing semicolon is added behind the last "end".
    TOracleProcedureInfo lower = routine("a number", "begin\n  null;\nend");
    QTest::newRow("lower-case body, END gets its semicolon")
        << lower << cleared << false
        << QStringList{"create or replace procedure \"SCOTT\".\"P\"(a number)", "as", "begin",
                       "  null;", "end;"};
    // Blanks behind the semicolon are cut off before its presence is checked, so no second one is
    // added.
    TOracleProcedureInfo semicolon = routine("", "BEGIN\n  NULL;\nEND;   ");
    QTest::newRow("no parameters, semicolon before blanks kept")
        << semicolon << cleared << false
        << QStringList{"CREATE OR REPLACE PROCEDURE \"SCOTT\".\"P\"", "AS", "BEGIN", "  NULL;",
                       "END;"};
    // The trailing line breaks are dropped first; otherwise the added semicolon would stand alone
    // on an empty line below END.
    QTest::newRow("source ending in a line break ends on its last text line")
        << routine("", "BEGIN\r\n  NULL;\r\nEND\r\n\r\n") << cleared << false
        << QStringList{"CREATE OR REPLACE PROCEDURE \"SCOTT\".\"P\"", "AS", "BEGIN", "  NULL;",
                       "END;"};
    // When the definition is unchanged the script starts with the grant, since a !! in front of it
    // would mark off an empty statement.
    TOracleProcedureInfo grants = semicolon;
    grants.Privileges = grant("HR", "EXECUTE");
    QTest::newRow("only grants changed: no leading delimiter")
        << grants << semicolon << false
        << QStringList{"GRANT EXECUTE ON \"SCOTT\".\"P\" TO \"HR\""};
    // The definition is rewritten because AUTHID and source differ, and !! then parts it from the
    // grant. The empty entry after the !! is part of the expected text.
    TOracleProcedureInfo both = grants;
    both.Source = QStringLiteral("BEGIN NULL; END;");
    both.AuthID = QStringLiteral("CURRENT_USER");
    QTest::newRow("definition and grants separated by !!")
        << both << semicolon << false
        << QStringList{"CREATE OR REPLACE PROCEDURE \"SCOTT\".\"P\"",
                       "AUTHID CURRENT_USER",
                       "AS",
                       "BEGIN NULL; END;",
                       "!!",
                       "",
                       "GRANT EXECUTE ON \"SCOTT\".\"P\" TO \"HR\""};
    // Here even a changed grant is held back. Packages behave differently: a wrapped package still
    // writes its grants.
    TOracleProcedureInfo wrapped = grants;
    wrapped.Wrapped = true;
    QTest::newRow("wrapped: nothing, grants included")
        << wrapped << semicolon << false << QStringList();
    // With ImplementationType set, Source holds the name of a type instead of a block, and USING
    // is written where AS would stand.
    TOracleProcedureInfo aggregate = routine("X NUMBER", "AGG_IMPL", "NUMBER");
    aggregate.FunctionType = QStringLiteral("AGGREGATE");
    aggregate.ImplementationType = true;
    QTest::newRow("aggregate using a type")
        << aggregate << cleared << true
        << QStringList{"CREATE OR REPLACE FUNCTION \"SCOTT\".\"P\"(X NUMBER)", "RETURN NUMBER",
                       "AGGREGATE", "USING", "AGG_IMPL;"};
    // DETERMINISTIC, PARALLEL_ENABLE and PIPELINED share one line in this fixed order. PIPELINED
    // without an implementation type still has a block, so AS is used.
    TOracleProcedureInfo pipelined = routine("", "BEGIN NULL; END;", "T_TAB");
    pipelined.FunctionType = QStringLiteral("PIPELINED");
    pipelined.Deterministic = true;
    pipelined.Parallel = true;
    QTest::newRow("pipelined without implementation type")
        << pipelined << cleared << true
        << QStringList{"CREATE OR REPLACE FUNCTION \"SCOTT\".\"P\"", "RETURN T_TAB",
                       "DETERMINISTIC PARALLEL_ENABLE PIPELINED", "AS", "BEGIN NULL; END;"};
    // The info can hold a return type and function flags although the routine is a procedure; the
    // isFunction argument decides, and they are ignored.
    TOracleProcedureInfo procedureFlags = semicolon;
    procedureFlags.Deterministic = true;
    procedureFlags.ReturnType = QStringLiteral("NUMBER");
    QTest::newRow("function clauses of a procedure are not written")
        << procedureFlags << cleared << false
        << QStringList{"CREATE OR REPLACE PROCEDURE \"SCOTT\".\"P\"", "AS", "BEGIN", "  NULL;",
                       "END;"};
    QTest::newRow("unchanged: nothing") << semicolon << semicolon << false << QStringList();
}

void TestOracleRoutines::procedureSQL()
{
    QFETCH(TOracleProcedureInfo, edited);
    QFETCH(TOracleProcedureInfo, loaded);
    QFETCH(bool, isFunction);
    QFETCH(QStringList, script);
    QCOMPARE(GenerateOracleProcedureSQL(edited, loaded, isFunction), script);
}

// ---- packages ----------------------------------------------------------------------------------

void TestOracleRoutines::packageSQL_data()
{
    QTest::addColumn<TOraclePackageInfo>("edited");
    QTest::addColumn<TOraclePackageInfo>("loaded");
    QTest::addColumn<QStringList>("script");

    const TOraclePackageInfo cleared;
    // The existing package has both parts, so each of the following rows can change one of them
    // and show that the other is left alone.
    const TOraclePackageInfo existing =
        package("PROCEDURE RUN;\nEND;", "PROCEDURE RUN IS BEGIN NULL; END;\nEND;");
    // The untouched body template is turned into an empty string before the comparison. Both sides
    // then have no body, so neither a CREATE nor a DROP is written for it.
    QTest::newRow("new package with the template body: no body statement")
        << package("/* x */\n\nEND;",
                   OraclePackageBodyFromEditor("/* Enter package implement here */\n\nEND;"))
        << cleared
        << QStringList{"CREATE OR REPLACE PACKAGE \"SCOTT\".\"PKG\"", "AS", "/* x */", "", "END;"};
    // An empty body means "drop it" only because the loaded package had one.
    QTest::newRow("cleared body alone: DROP PACKAGE BODY")
        << package(existing.Specification, QString()) << existing
        << QStringList{"DROP PACKAGE BODY \"SCOTT\".\"PKG\""};
    // The specification comes first and the DROP second, parted by !! and an empty entry as with
    // routines. The specification also gets the semicolon that its END lacks.
    QTest::newRow("cleared body after a changed specification")
        << package("PROCEDURE RUN2;\nEND", QString()) << existing
        << QStringList{"CREATE OR REPLACE PACKAGE \"SCOTT\".\"PKG\"",
                       "AS",
                       "PROCEDURE RUN2;",
                       "END;",
                       "!!",
                       "",
                       "DROP PACKAGE BODY \"SCOTT\".\"PKG\""};
    // AUTHID belongs to the specification, so changing it does not cause the body to be written
    // again.
    QTest::newRow("AUTHID change rewrites the specification only")
        << package(existing.Specification, existing.Body, "CURRENT_USER") << existing
        << QStringList{"CREATE OR REPLACE PACKAGE \"SCOTT\".\"PKG\"", "AUTHID CURRENT_USER", "AS",
                       "PROCEDURE RUN;", "END;"};
    // The lower case follows from the specification text and covers the AUTHID value too; only the
    // quoted name keeps its capitals.
    QTest::newRow("lower-case specification, name keeps its case")
        << package("procedure run;\nend;", existing.Body, "DEFINER") << existing
        << QStringList{"create or replace package \"SCOTT\".\"PKG\"", "authid definer", "as",
                       "procedure run;", "end;"};
    // The body's statement takes its case from the body's own text, whatever the specification
    // uses.
    QTest::newRow("changed body only")
        << package(existing.Specification, "procedure run is begin null; end;\nend") << existing
        << QStringList{"create or replace package body \"SCOTT\".\"PKG\"", "as",
                       "procedure run is begin null; end;", "end;"};
    // The loaded package has a body and the edited one has none, which would normally give DROP
    // PACKAGE BODY. With the specification wrapped, no definition statement is written at all,
    // only the grant.
    TOraclePackageInfo wrapped = package("a000000", QString());
    wrapped.SpecificationWrapped = true;
    wrapped.Privileges = grant("HR", "EXECUTE");
    TOraclePackageInfo wrappedLoaded = wrapped;
    wrappedLoaded.Privileges.clear();
    wrappedLoaded.Body = QStringLiteral("b000000");
    QTest::newRow("wrapped: only grants")
        << wrapped << wrappedLoaded << QStringList{"GRANT EXECUTE ON \"SCOTT\".\"PKG\" TO \"HR\""};
}

void TestOracleRoutines::packageSQL()
{
    QFETCH(TOraclePackageInfo, edited);
    QFETCH(TOraclePackageInfo, loaded);
    QFETCH(QStringList, script);
    QCOMPARE(GenerateOraclePackageSQL(edited, loaded), script);
}

void TestOracleRoutines::packageBodyTemplate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");
    QTest::newRow("template") << "/* Enter package implement here */\n\nEND;"
                              << "";
    // The comparison with the template ignores case, blanks and line breaks, so reformatting it
    // does not make it count as a body.
    QTest::newRow("template in other case and spacing")
        << "\n\n/*enter PACKAGE implement here*/ end;\r\n"
        << "";
    // One added statement is enough for the whole text to be taken as a body, including the
    // template's comment. Line feeds are turned into Windows line breaks on the way.
    QTest::newRow("text added") << "/* Enter package implement here */\nNULL;\nEND;"
                                << "/* Enter package implement here */\r\nNULL;\r\nEND;";
}

void TestOracleRoutines::packageBodyTemplate()
{
    QFETCH(QString, text);
    QFETCH(QString, body);
    QCOMPARE(OraclePackageBodyFromEditor(text), body);
}

void TestOracleRoutines::packageSource()
{
    // The package name starts with IS, and AUTHID stands between the name and the keyword, so the
    // parser has to read both before it may look for IS. The indentation of the first declaration
    // is kept.
    TOraclePackageSource spec = ParseOraclePackageSource(
        QStringLiteral("PACKAGE ISSUE_PKG AUTHID CURRENT_USER IS\n  PROCEDURE RUN;\nEND;"));
    QCOMPARE(spec.Keyword, QStringLiteral("IS"));
    QCOMPARE(spec.AuthID, QStringLiteral("CURRENT_USER"));
    QCOMPARE(spec.Text, QStringLiteral("  PROCEDURE RUN;\nEND;"));
    // The same parser reads a package body, with a quoted name and a wrapped source in place of AS
    // or IS.
    TOraclePackageSource body =
        ParseOraclePackageSource(QStringLiteral("package body \"Pkg\" wrapped\na000000"));
    QCOMPARE(body.Keyword, QStringLiteral("WRAPPED"));
    QCOMPARE(body.Text, QStringLiteral("a000000"));
}

void TestOracleRoutines::packageRoutines()
{
    TMConnection connection;
    ScriptedDialect::connect(connection, Protocol);
    // The row at position 0 is the return value, so it sets ReturnType and not a parameter. A row
    // without name and type stands for a routine that has no parameters. The two PUT_IT entries
    // differ only in SUBPROGRAM_ID, which has to take part in the grouping.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_ARGUMENTS A"),
        ScriptedReply::rows({"OBJECT_NAME", "SUBPROGRAM_ID", "POSITION", "IN_OUT", "ARGUMENT_NAME",
                             "ARGUMENT_TYPE", "DEFAULT_VALUE"})
            .row({"GET_PAY", "1", "0", "OUT", nullptr, "NUMBER", nullptr})
            .row({"GET_PAY", "1", "1", "IN", "P_ID", "NUMBER", nullptr})
            .row({"NOTHING", "2", "1", "IN", nullptr, nullptr, nullptr})
            .row({"PUT_IT", "3", "1", "IN", "P_NAME", "VARCHAR2", nullptr})
            .row({"PUT_IT", "3", "2", "IN OUT", "P_OUT", "NUMBER", nullptr})
            .row({"PUT_IT", "4", "1", "IN", "P_X", "DATE", nullptr}));
    const TPKProcedureInfos routines =
        LoadOraclePackageRoutines(&connection, QStringLiteral("SCOTT"), QStringLiteral("PAY'S"));
    // One query reads the whole package, however many routines it has.
    QCOMPARE(ScriptedDriver::statements().size(), 1);
    QVERIFY(ScriptedDriver::statements()[0].contains(
        QStringLiteral("WHERE A.OWNER='SCOTT'\nAND A.PACKAGE_NAME='PAY''S'")));
    QCOMPARE(routines.size(), 4);
    QCOMPARE(routines[0].Name, QStringLiteral("GET_PAY"));
    QCOMPARE(routines[0].Parameters, QStringLiteral("P_ID IN NUMBER"));
    QCOMPARE(routines[0].ReturnType, QStringLiteral("NUMBER"));
    // A routine without arguments must still be listed, with an empty parameter text and no return
    // type, or it could not be chosen for a run.
    QCOMPARE(routines[1].Name, QStringLiteral("NOTHING"));
    QCOMPARE(routines[1].Parameters, QString());
    QCOMPARE(routines[1].ReturnType, QString());
    // Each parameter is written as name, mode and type, and a comma without a blank joins them.
    QCOMPARE(routines[2].Parameters, QStringLiteral("P_NAME IN VARCHAR2,P_OUT IN OUT NUMBER"));
    // An overload is a routine of its own.
    QCOMPARE(routines[3].Name, QStringLiteral("PUT_IT"));
    // Had the rows been grouped by name only, P_X would have been added to the parameters of the
    // first PUT_IT.
    QCOMPARE(routines[3].Parameters, QStringLiteral("P_X IN DATE"));
}

// ---- triggers ----------------------------------------------------------------------------------

void TestOracleRoutines::triggerSQL_data()
{
    QTest::addColumn<TOracleTriggerInfo>("edited");
    QTest::addColumn<TOracleTriggerInfo>("loaded");
    QTest::addColumn<QStringList>("script");

    const TOracleTriggerInfo cleared;
    // The body from the trigger helper with the added semicolon, appended to the header in several
    // rows.
    const QStringList body{"BEGIN", "  NULL;", "END;"};
    // The column list belongs to UPDATE alone, so it follows that event directly instead of
    // closing the event list. The condition gets its parentheses from the generator, and only the
    // NEW alias that is set appears in REFERENCING.
    TOracleTriggerInfo table = trigger("TABLE", {"INSERT", "UPDATE"});
    table.UpdateOfColumns = QStringList{"A", "B"};
    table.ForEach = QStringLiteral("ROW");
    table.Condition = QStringLiteral("NEW.A > 0");
    table.ReferencingNew = QStringLiteral("N");
    QTest::newRow("table with UPDATE OF columns")
        << table << cleared
        << QStringList{"CREATE OR REPLACE TRIGGER \"SCOTT\".\"T\"",
                       "BEFORE INSERT OR UPDATE OF \"A\",\"B\"",
                       "ON \"SCOTT\".\"EMP\"",
                       "REFERENCING NEW AS \"N\"",
                       "FOR EACH ROW",
                       "WHEN (NEW.A > 0)"} +
               body;
    // Fire is set to AFTER so that the row can show it being ignored: Oracle allows only INSTEAD
    // OF for triggers on a view.
    TOracleTriggerInfo view = trigger("VIEW", {"INSERT"}, "V");
    view.Fire = QStringLiteral("AFTER");
    view.ForEach = QStringLiteral("ROW");
    QTest::newRow("view is INSTEAD OF whatever the fire")
        << view << cleared
        << QStringList{"CREATE OR REPLACE TRIGGER \"SCOTT\".\"T\"", "INSTEAD OF INSERT",
                       "ON \"SCOTT\".\"V\"", "FOR EACH ROW"} +
               body;
    // The target is the owner's schema, written as "SCOTT".SCHEMA. Statement level has no clause
    // of its own, so no FOR EACH line appears.
    TOracleTriggerInfo schema = trigger("SCHEMA", {"LOGON", "DDL"});
    schema.Fire = QStringLiteral("AFTER");
    QTest::newRow("schema") << schema << cleared
                            << QStringList{"CREATE OR REPLACE TRIGGER \"SCOTT\".\"T\"",
                                           "AFTER LOGON OR DDL", "ON \"SCOTT\".SCHEMA"} +
                                   body;
    // The disabled state is set by a separate ALTER TRIGGER, which has to come after the CREATE,
    // as the trigger must exist first.
    TOracleTriggerInfo database = trigger("DATABASE", {"STARTUP"});
    database.Fire = QStringLiteral("AFTER");
    database.Enabled = false;
    QTest::newRow("disabled database trigger created, then disabled")
        << database << cleared
        << QStringList{"CREATE OR REPLACE TRIGGER \"SCOTT\".\"T\"", "AFTER STARTUP",
                       "ON DATABASE"} +
               body + QStringList{"!!", "ALTER TRIGGER \"SCOTT\".\"T\" DISABLE"};
    // The loaded trigger is the base for the next rows, which copy it and change one thing each.
    TOracleTriggerInfo loaded = trigger("TABLE", {"DELETE"});
    loaded.ReferencingNew.clear();
    // Changing the enabled state alone must not recreate the trigger, so a single ALTER is
    // expected with no !! in front.
    TOracleTriggerInfo disabled = loaded;
    disabled.Enabled = false;
    QTest::newRow("enable state only")
        << disabled << loaded << QStringList{"ALTER TRIGGER \"SCOTT\".\"T\" DISABLE"};
    // The body is changed on top of the disabled state, so both statements appear, the definition
    // first.
    TOracleTriggerInfo both = disabled;
    both.Body = QStringLiteral("BEGIN NULL; END");
    QTest::newRow("definition and enable state")
        << both << loaded
        << QStringList{"CREATE OR REPLACE TRIGGER \"SCOTT\".\"T\"",
                       "BEFORE DELETE",
                       "ON \"SCOTT\".\"EMP\"",
                       "BEGIN NULL; END;",
                       "!!",
                       "ALTER TRIGGER \"SCOTT\".\"T\" DISABLE"};
    // A trigger without an event cannot be written. The pending DISABLE is held back as well, so
    // an edit that is not complete is not saved in part.
    TOracleTriggerInfo noEvent = disabled;
    noEvent.Events.clear();
    QTest::newRow("no event: nothing, also with the enabled state changed")
        << noEvent << loaded << QStringList();
    QTest::newRow("unchanged: nothing") << loaded << loaded << QStringList();
}

void TestOracleRoutines::triggerSQL()
{
    QFETCH(TOracleTriggerInfo, edited);
    QFETCH(TOracleTriggerInfo, loaded);
    QFETCH(QStringList, script);
    QCOMPARE(GenerateOracleTriggerSQL(edited, loaded), script);
}

void TestOracleRoutines::triggerCatalogueTexts()
{
    QString fire, forEach;
    // One catalogue text holds both the timing and the level; "EACH ROW" is reduced to ROW, the
    // word the level box uses.
    ParseOracleTriggerFire(QStringLiteral("AFTER EACH ROW"), fire, forEach);
    QCOMPARE(fire + u'/' + forEach, QStringLiteral("AFTER/ROW"));
    ParseOracleTriggerFire(QStringLiteral("AFTER STATEMENT"), fire, forEach);
    QCOMPARE(fire + u'/' + forEach, QStringLiteral("AFTER/STATEMENT"));
    // The two strings still hold AFTER and STATEMENT from the call before, so this also checks
    // that the parser clears them when the text fits no known form.
    ParseOracleTriggerFire(QStringLiteral("COMPOUND"), fire, forEach);
    QCOMPARE(fire + u'/' + forEach, QStringLiteral("/"));
    QCOMPARE(ParseOracleTriggerEvents(QStringLiteral("INSERT OR UPDATE OR DELETE")),
             (QStringList{"INSERT", "UPDATE", "DELETE"}));
    TOracleTriggerInfo info;
    // NEW AS NEW and OLD AS OLD are the default names. They are taken as no alias, so saving the
    // trigger writes no REFERENCING clause for them.
    ParseOracleTriggerReferencing(QStringLiteral("REFERENCING NEW AS NEW OLD AS OLD"), info);
    QCOMPARE(info.ReferencingNew + info.ReferencingOld, QString());
    ParseOracleTriggerReferencing(QStringLiteral("REFERENCING NEW AS N OLD AS O PARENT AS P"),
                                  info);
    QCOMPARE(QStringList({info.ReferencingNew, info.ReferencingOld, info.ReferencingParent}),
             (QStringList{"N", "O", "P"}));
}

// ---- pages -------------------------------------------------------------------------------------

// Opened from its node, the procedure page shows the loaded routine; Run asks for the values,
// shows the work table's rows and the messages; a second run clears the result tabs and
// keeps the messages.
void TestOracleRoutines::procedurePageRuns()
{
    answerTree();
    answerProcedure();
    // The number at the end of the table name is left open, since it is only known once the run
    // has started. The anchors make sure that the work table's SELECT is matched and nothing else.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT \\* FROM QRN_DBMSOUT_7_\\d+ ORDER BY ID$"),
                            ScriptedReply::rows({"ID", "DBMS_OUTPUT"}).row({"1", "paid 5"}));
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Procedures"), QStringLiteral("RAISE_PAY"));
    auto *frame = qobject_cast<TOracleDesignProcedureFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(tabCaptions(frame->PageControl),
             (QStringList{"Definition", "Advance", "Security", "SQL Preview"}));
    QCOMPARE(frame->ParameterEdit->text(),
             QStringLiteral("p_id IN NUMBER, p_note IN VARCHAR2 DEFAULT f(1, 2)"));
    QVERIFY(!frame->ReturnTypeComboBox->isVisible());
    QVERIFY(!frame->GetModified());
    // Button states are brought up to date by this call, so it has to come before the test reads
    // them.
    frame->UpdateCommandStates();
    QVERIFY(frame->RunBtn->defaultAction()->isEnabled());
    QVERIFY(!frame->ResultPane->isVisibleTo(frame));

    // The second pass is needed to tell what a new run clears from what it keeps.
    for (int run = 1; run <= 2; ++run) {
        ScriptedDriver::clearLog();
        // Set up again in each pass, because each run opens a dialog of its own.
        WhenShown<TParametersDialog>([](TParametersDialog *Dialog) {
            static_cast<QComboBox *>(Dialog->Editors[0])->setEditText(QStringLiteral("5"));
            static_cast<QComboBox *>(Dialog->Editors[1])->setEditText(QStringLiteral("o'k"));
            Dialog->OKBtn->click();
        });
        frame->Run();
        QVERIFY(waitIdle(frame));
        QCOMPARE(answers.Errors(), QStringList());
        QVERIFY(frame->ResultPane->isVisibleTo(frame));
        // After the second run there is still one result tab, so the old tab was removed and not
        // joined by another.
        QCOMPARE(tabCaptions(frame->ResultPageControl), (QStringList{"Messages", "Result 1"}));
        const QStringList ran = ScriptedDriver::statements();
        // Read after each run, so the check on the DROP uses the name which that run worked with.
        const QString table = frame->Runner->WorkTable();
        QVERIFY2(ran.contains(QStringLiteral("DROP TABLE ") + table + QStringLiteral(" PURGE")),
                 qPrintable(ran.join("\n--\n")));
        // The values appear as literals of their parameters' types: 5 stays bare and the quote in
        // o'k is doubled.
        QVERIFY(runScriptOf(ran).contains(QStringLiteral("  \"SCOTT\".\"RAISE_PAY\"(5,'o''k');")));
        // The editor is locked while a routine runs, so it must be open for typing again
        // afterwards.
        QVERIFY(!frame->DefinitionFrame->SynEdit->isReadOnly());
        // One summary per run: the first run's stays.
        QCOMPARE(frame->ResultPane->GetMsgTree()->topLevelItemCount(), run);
    }
    QCOMPARE(frame->Runner->WorkTable().left(14), QStringLiteral("QRN_DBMSOUT_7_"));
}

// A work table the server refuses to create ends the run with the server's error; nothing
// after it runs, and the check for a table to drop runs no DDL of its own.
void TestOracleRoutines::runRefusedByServerIsReported()
{
    answerTree();
    answerProcedure();
    // This text occurs in the first block of the script, so the run fails before a work table
    // exists.
    ScriptedDriver::onMatch(QStringLiteral("LOCAL_TRANSACTION_ID"),
                            ScriptedReply::error(QStringLiteral("ORA-20000: Run creates and drops "
                                                                "a work table"),
                                                 20000));
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Procedures"), QStringLiteral("RAISE_PAY"));
    auto *frame = qobject_cast<TOracleDesignProcedureFrame *>(page.Frame);
    QVERIFY(frame);
    ScriptedDriver::clearLog();
    WhenShown<TParametersDialog>([](TParametersDialog *Dialog) {
        // Only the first value is set; the second parameter keeps what the dialog proposes.
        static_cast<QComboBox *>(Dialog->Editors[0])->setEditText(QStringLiteral("5"));
        Dialog->OKBtn->click();
    });
    frame->RunBtnClick();
    QVERIFY(waitIdle(frame));
    const QStringList ran = ScriptedDriver::statements();
    QVERIFY2(!ran.join(u'\n').contains(QStringLiteral("DBMS_OUTPUT.ENABLE")),
             qPrintable(ran.join("\n--\n")));
    // A server error during the run is shown among the messages of the result pane. It opens no
    // error dialog, which the count of one further down confirms.
    QVERIFY(frame->ResultPane->GetMsgTree()->GetAllText().contains(QStringLiteral("ORA-20000")));
    QCOMPARE(tabCaptions(frame->ResultPageControl), QStringList{"Messages"});
    // The cleanup still runs after a failed CREATE. It first counts tables of that name, so it
    // does not stumble over a table that was never made.
    QVERIFY(ran.last().contains(QStringLiteral("SELECT COUNT(*) INTO N FROM SYS.ALL_TABLES")));
    QVERIFY(ran.last().contains(QStringLiteral("TABLE_NAME='") + frame->Runner->WorkTable()));

    // A value that would end the call is refused before anything runs.
    ScriptedDriver::clearLog();
    WhenShown<TParametersDialog>([](TParametersDialog *Dialog) {
        static_cast<QComboBox *>(Dialog->Editors[0])->setEditText(QStringLiteral("1); NULL; --"));
        Dialog->OKBtn->click();
    });
    frame->RunBtnClick();
    QVERIFY(waitIdle(frame));
    // This is the first dialog error of the test, and the log is empty: a refused argument stops
    // the run before a script is sent, the cleanup included.
    QCOMPARE(answers.Errors().size(), 1);
    QCOMPARE(ScriptedDriver::statements(), QStringList());
}

// Stop while the call block runs: the block completes, the SELECT and DROP do not run, and the
// table it left is dropped afterwards.
void TestOracleRoutines::stopDuringRun()
{
    DialogAnswers answers;
    OpenedPage page;
    TOracleDesignProcedureFrame *frame = nullptr;
    startSlowRun(page, frame);
    QVERIFY(frame);
    QVERIFY(frame->IsRunning());
    // While the worker is busy, Stop has to be available and the source locked against editing.
    frame->UpdateCommandStates();
    QVERIFY(frame->StopBtn->defaultAction()->isEnabled());
    QVERIFY(frame->DefinitionFrame->SynEdit->isReadOnly());
    frame->StopBtn->defaultAction()->trigger();
    QVERIFY(waitIdle(frame));
    const QStringList ran = ScriptedDriver::statements();
    const QString table = frame->Runner->WorkTable();
    // Both statements that follow the call block are checked as whole log entries, so the
    // cleanup's own DROP, which sits inside a larger block, does not count as a match.
    QVERIFY2(
        !ran.contains(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ID")),
        qPrintable(ran.join("\n--\n")));
    QVERIFY(!ran.contains(QStringLiteral("DROP TABLE ") + table + QStringLiteral(" PURGE")));
    // The table is dropped by the cleanup block instead, as the last statement of all.
    QVERIFY(ran.last().contains(QStringLiteral("EXECUTE IMMEDIATE 'DROP TABLE ") + table));
    QVERIFY(!frame->DefinitionFrame->SynEdit->isReadOnly());
    QCOMPARE(answers.Errors(), QStringList());
}

// Closing the page while a statement of the run is in the server stops the worker and waits
// for it before the page goes.
void TestOracleRoutines::closingPageStopsTheRun()
{
    DialogAnswers answers;
    OpenedPage page;
    TOracleDesignProcedureFrame *frame = nullptr;
    startSlowRun(page, frame);
    QVERIFY(frame);
    // A guarded pointer, because the thread object may be deleted together with the page; it then
    // reads as null, and the check below accepts that.
    QPointer<TQueryThread> thread = frame->ResultPane->RunningThread();
    QVERIFY(thread);
    // Copied before the page is deleted, since the runner that knows the name goes with it.
    const QString table = frame->Runner->WorkTable();
    // Deletes the page directly, with no closing dialog in between, so stopping the worker has to
    // happen within the destruction.
    delete page.Page;
    // The worker ended before the page went; nothing of the run follows the cleanup.
    QVERIFY(!thread || thread->isFinished());
    const QStringList ran = ScriptedDriver::statements();
    // The cleanup must have run before the delete returned, as the log is read right after it.
    QVERIFY2(ran.last().contains(QStringLiteral("EXECUTE IMMEDIATE 'DROP TABLE ") + table),
             qPrintable(ran.join("\n--\n")));
    // A short wait gives a worker that was left behind the chance to send something; the log must
    // be the same afterwards.
    QTest::qWait(50);
    QCOMPARE(ScriptedDriver::statements(), ran);
    QCOMPARE(answers.Errors(), QStringList());
}

void TestOracleRoutines::functionPageHidesNothingItNeeds()
{
    answerTree();
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_PROCEDURES P\\nWHERE"),
                            ScriptedReply::rows({"OWNER", "OBJECT_NAME", "AUTHID", "DETERMINISTIC",
                                                 "PARALLEL", "AGGREGATE", "PIPELINED"})
                                .row({"SCOTT", "IS_OK", "DEFINER", "YES", "NO", "NO", "NO"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_SOURCE"),
                            ScriptedReply::rows({QStringLiteral("TEXT")})
                                .row({"FUNCTION is_ok RETURN BOOLEAN IS\n"})
                                .row({"BEGIN RETURN FALSE; END;\n"}));
    // The two rows are the types offered in the combo box. BOOLEAN is one of them, so the loaded
    // return type selects an entry and the count stays at 2.
    ScriptedDriver::onMatch(
        QStringLiteral("PREDEFINED='YES'"),
        ScriptedReply::rows({QStringLiteral("TYPE_NAME")}).row({"BOOLEAN"}).row({"NUMBER"}));
    ScriptedDriver::onMatch(QStringLiteral("^SELECT \\* FROM QRN_DBMSOUT"),
                            ScriptedReply::rows({"ID", "DBMS_OUTPUT"}).row({"1", "Result: No"}));
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Functions"), QStringLiteral("IS_OK"));
    auto *frame = qobject_cast<TOracleDesignProcedureFrame *>(page.Frame);
    QVERIFY(frame);
    QVERIFY(frame->ReturnTypeComboBox->isVisibleTo(frame));
    QCOMPARE(frame->ReturnTypeComboBox->currentText(), QStringLiteral("BOOLEAN"));
    QCOMPARE(frame->ReturnTypeComboBox->count(), 2);
    QVERIFY(frame->DeterministicCheckBox->isChecked());
    ScriptedDriver::clearLog();
    frame->RunBtnClick(); // no parameters: no dialog
    QVERIFY(waitIdle(frame));
    const QString call = runScriptOf(ScriptedDriver::statements());
    // The function's own return type declares the result variable. BOOLEAN takes no length, so it
    // is used unchanged.
    QVERIFY2(call.contains(QStringLiteral("  R_V BOOLEAN;\n")), qPrintable(call));
    // The empty parentheses are written although the function has no parameters.
    QVERIFY(call.contains(QStringLiteral("  R_V := \"SCOTT\".\"IS_OK\"();")));
    QCOMPARE(tabCaptions(frame->ResultPageControl), (QStringList{"Messages", "Result 1"}));
    QCOMPARE(answers.Errors(), QStringList());
}

void TestOracleRoutines::packagePageRunsChosenRoutine()
{
    answerTree();
    ScriptedDriver::onMatch(QStringLiteral("AND TYPE='PACKAGE'\\n"),
                            ScriptedReply::rows({QStringLiteral("TEXT")})
                                .row({"PACKAGE pay_pkg AS\n"})
                                .row({"  FUNCTION get_pay(p_id NUMBER) RETURN VARCHAR2;\n"})
                                .row({"END;\n"}));
    // The query succeeds without rows, which is how a package without a body looks.
    ScriptedDriver::onMatch(QStringLiteral("AND TYPE='PACKAGE BODY'"),
                            ScriptedReply::rows({QStringLiteral("TEXT")}));
    // Position 0 gives GET_PAY its return type, VARCHAR2, and position 1 its only parameter. This
    // list, not the package text, tells the page which routines it can run.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_ARGUMENTS A"),
        ScriptedReply::rows({"OBJECT_NAME", "SUBPROGRAM_ID", "POSITION", "IN_OUT", "ARGUMENT_NAME",
                             "ARGUMENT_TYPE", "DEFAULT_VALUE"})
            .row({"GET_PAY", "1", "0", "OUT", nullptr, "VARCHAR2", nullptr})
            .row({"GET_PAY", "1", "1", "IN", "P_ID", "NUMBER", nullptr}));
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Packages"), QStringLiteral("PAY_PKG"));
    auto *frame = qobject_cast<TOracleDesignPackageFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(tabCaptions(frame->PageControl),
             (QStringList{"Definition", "Body", "Advance", "Security", "SQL Preview"}));
    QCOMPARE(frame->PackageRoutines.size(), 1);
    // Run is enabled here because the package has a routine to offer; the new package further down
    // has none and its button stays off.
    frame->UpdateCommandStates();
    QVERIFY(frame->RunBtn->defaultAction()->isEnabled());
    // A body editor left empty writes no body.
    QCOMPARE(frame->GenerateSQL(frame->GetObjectName(), false, false), QStringList());

    ScriptedDriver::clearLog();
    WhenShown<TParametersDialog>([](TParametersDialog *Dialog) {
        // GET_PAY has one parameter, yet its value goes into the second editor, whereas the
        // procedure page uses the first one for its first parameter.
        static_cast<QComboBox *>(Dialog->Editors[1])->setEditText(QStringLiteral("3"));
        Dialog->OKBtn->click();
    });
    frame->Run();
    QVERIFY(waitIdle(frame));
    const QString call = runScriptOf(ScriptedDriver::statements());
    // The catalogue gives VARCHAR2 without a length, so the length is added for the variable.
    QVERIFY2(call.contains(QStringLiteral("  R_V VARCHAR2(32767);\n")), qPrintable(call));
    // A packaged routine is called by schema, package and name, each quoted on its own.
    QVERIFY(call.contains(QStringLiteral("  R_V := \"SCOTT\".\"PAY_PKG\".\"GET_PAY\"(3);")));
    QCOMPARE(answers.Errors(), QStringList());
}

// A trigger page from its node; a save with no event ticked is refused with a message and
// runs nothing, the page stays modified.
void TestOracleRoutines::triggerPageRefusesSaveWithoutEvent()
{
    answerTree();
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_TRIGGERS t\\nWHERE"),
        ScriptedReply::rows({"OWNER", "TRIGGER_NAME", "TRIGGER_TYPE", "FIRE", "NESTED_FIELD",
                             "TRIGGER_EVENTS", "TARGET_SCHEMA", "TARGET_NAME", "CONDITION",
                             "ENABLED", "DEFINITION", "REFERENCING_NAMES"})
            .row({"SCOTT", "EMP_BIU", "TABLE", "BEFORE EACH ROW", nullptr, "INSERT OR UPDATE",
                  "SCOTT", "EMP", nullptr, "YES", "BEGIN\n  NULL;\nEND;",
                  "REFERENCING NEW AS NEW OLD AS OLD"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_OBJECTS o\\nWHERE o\\.OWNER"),
                            ScriptedReply::rows({QStringLiteral("OBJECT_NAME")}).row({"EMP"}));
    // The table has the columns A and B, and the query below returns B as the one named in UPDATE
    // OF. The second entry of the column list is therefore the one that must be ticked.
    ScriptedDriver::onMatch(
        QStringLiteral("SYS\\.ALL_TAB_COLUMNS c"),
        ScriptedReply::rows({QStringLiteral("COLUMN_NAME")}).row({"A"}).row({"B"}));
    ScriptedDriver::onMatch(QStringLiteral("sys\\.triggercol\\$"),
                            ScriptedReply::rows({QStringLiteral("COLUMN_NAME")}).row({"B"}));
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Triggers"), QStringLiteral("EMP_BIU"));
    auto *frame = qobject_cast<TOracleDesignTriggerFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(frame->TriggerTypeComboBox->currentText(), QStringLiteral("TABLE"));
    QCOMPARE(frame->TargetComboBox->currentText(), QStringLiteral("EMP"));
    QCOMPARE(frame->ForEachComboBox->currentText(), QStringLiteral("ROW"));
    QCOMPARE(frame->EventsListBox->count(), 3);
    // The trigger's events are INSERT OR UPDATE, which are the first and the third of the three
    // entries.
    QCOMPARE(frame->EventsListBox->item(0)->checkState(), Qt::Checked);
    QCOMPARE(frame->EventsListBox->item(2)->checkState(), Qt::Checked);
    QVERIFY(frame->UpdateOfFieldsListBox->isEnabled());
    QCOMPARE(frame->UpdateOfFieldsListBox->item(1)->checkState(), Qt::Checked);
    // Filling the page also sets ticks and combo boxes; none of that may count as an edit by the
    // user.
    QVERIFY(!frame->GetModified());

    for (int i = 0; i < frame->EventsListBox->count(); ++i)
        frame->EventsListBox->item(i)->setCheckState(Qt::Unchecked);
    // The enabled state is changed too, so there would be something to write. The save must still
    // be refused as a whole because of the missing events.
    frame->EnableCheckBox->setChecked(false);
    QVERIFY(frame->GetModified());
    // The column list only makes sense for UPDATE, so it is disabled as soon as that event is no
    // longer ticked.
    QVERIFY(!frame->UpdateOfFieldsListBox->isEnabled());
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    // The message is taken from the program's own text function, so rewording it does not break
    // the test.
    QCOMPARE(answers.Errors(), QStringList{UIStrings::OraTriggerNoEvent()});
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QVERIFY(frame->GetModified());

    // Only the enabled state changed: the single ALTER TRIGGER.
    frame->EventsListBox->item(0)->setCheckState(Qt::Checked);
    frame->EventsListBox->item(2)->setCheckState(Qt::Checked);
    // With the two events ticked again the definition equals the loaded one, column B included,
    // and only the enabled state differs.
    QCOMPARE(frame->GenerateSQL(frame->GetObjectName(), false, false),
             QStringList{"ALTER TRIGGER \"SCOTT\".\"EMP_BIU\" DISABLE"});
}

// A new trigger: a TABLE trigger in the designer's schema, enabled, BEFORE, STATEMENT, the
// three table events offered and none ticked.
void TestOracleRoutines::newTriggerDefaults()
{
    answerTree();
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_OBJECTS o\\nWHERE o\\.OWNER"),
                            ScriptedReply::rows({QStringLiteral("OBJECT_NAME")}).row({"EMP"}));
    TMConnection connection;
    ScriptedDialect::connect(connection, Protocol);
    DialogAnswers answers;
    TOracleDesignTriggerFrame frame;
    // The frame is built without the tree, so the test supplies what the tree would: connection,
    // schema, object type and the new flag, all before Open reads them.
    frame.SetConnection(&connection);
    frame.SetSchema(QStringLiteral("SCOTT"));
    frame.SetObjectType(ItemType::Trigger);
    frame.SetIsNew(true);
    QVERIFY(frame.Open());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(frame.TriggerTypeComboBox->currentText(), QStringLiteral("TABLE"));
    QCOMPARE(frame.SchemaComboBox->currentText(), QStringLiteral("SCOTT"));
    QCOMPARE(frame.SchemaComboBox->itemText(1), QStringLiteral("PUBLIC"));
    // The first table stands at index 1, so another entry comes before it in the target list.
    QCOMPARE(frame.TargetComboBox->itemText(1), QStringLiteral("EMP"));
    QCOMPARE(frame.FireComboBox->currentText(), QStringLiteral("BEFORE"));
    QCOMPARE(frame.ForEachComboBox->currentText(), QStringLiteral("STATEMENT"));
    QVERIFY(frame.EnableCheckBox->isChecked());
    QCOMPARE(frame.EventsListBox->count(), 3);
    // With no event ticked this page could not be saved yet; the user has to choose at least one.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(frame.EventsListBox->item(i)->checkState(), Qt::Unchecked);
    // The defaults are the starting point of a new trigger and do not count as a change.
    QVERIFY(!frame.GetModified());
    QVERIFY(!frame.NestedFieldComboBox->isVisibleTo(&frame));
    // The view rows: no timing, no level, the nested-table column instead of UPDATE OF.
    frame.TriggerTypeComboBox->setCurrentText(QStringLiteral("VIEW"));
    // The generator ignores the timing of a view trigger and writes INSTEAD OF, so a choice shown
    // here would have no effect.
    QVERIFY(!frame.FireComboBox->isVisibleTo(&frame));
    QVERIFY(!frame.ForEachComboBox->isVisibleTo(&frame));
    QVERIFY(frame.NestedFieldComboBox->isVisibleTo(&frame));
    QVERIFY(!frame.UpdateOfFieldsListBox->isVisibleTo(&frame));
    frame.TriggerTypeComboBox->setCurrentText(QStringLiteral("DATABASE"));
    QVERIFY(!frame.SchemaComboBox->isVisibleTo(&frame));
    // The event list is filled anew for the type: 13 database events in place of the three for
    // tables.
    QCOMPARE(frame.EventsListBox->count(), 13);
    // Changing the type is an edit, so the page that opened unmodified now counts as changed.
    QVERIFY(frame.GetModified());
}

void TestOracleRoutines::newPackageWritesOnlyTheSpecification()
{
    answerTree();
    TMConnection connection;
    ScriptedDialect::connect(connection, Protocol);
    TOracleDesignPackageFrame frame;
    frame.SetConnection(&connection);
    frame.SetSchema(QStringLiteral("SCOTT"));
    frame.SetObjectType(ItemType::Package);
    frame.SetIsNew(true);
    QVERIFY(frame.Open());
    // The specification's template is written as it stands, while the body's template counts as
    // empty, so no second statement follows.
    QCOMPARE(frame.GenerateSQL(QStringLiteral("NEW_PKG"), true, false),
             (QStringList{"CREATE OR REPLACE PACKAGE \"SCOTT\".\"NEW_PKG\"", "AS",
                          "/* Enter package declarations (types, exceptions, methods etc) here */",
                          "", "END;"}));
    frame.UpdateCommandStates();
    QVERIFY(!frame.RunBtn->defaultAction()->isEnabled());
}

// A wrapped routine is shown read-only, and no save writes it, also after a grant change.
void TestOracleRoutines::wrappedRoutineIsNeverWritten()
{
    answerTree();
    answerProcedure();
    // Uses the same pattern as answerProcedure and is registered after it, so that the page gets
    // the wrapped source instead of the readable one.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_SOURCE\\nWHERE OWNER='SCOTT' AND NAME='RAISE_PAY'"),
        ScriptedReply::rows({QStringLiteral("TEXT")})
            .row({"PROCEDURE raise_pay wrapped\n"})
            .row({"a000000\n"}));
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Procedures"), QStringLiteral("RAISE_PAY"));
    auto *frame = qobject_cast<TOracleDesignProcedureFrame *>(page.Frame);
    QVERIFY(frame);
    QVERIFY(frame->ProcedureInfo.Wrapped);
    QVERIFY(frame->ParameterEdit->isReadOnly());
    QVERIFY(frame->DefinitionFrame->SynEdit->isReadOnly());
    // A grant is added because it is the one change that a read-only definition would still allow;
    // the script must stay empty all the same.
    TUsersPrivilegesInfo grants = grant("HR", "EXECUTE");
    frame->ProcPrivilegesFrame->SetUsersPrivileges(grants);
    QCOMPARE(frame->GenerateSQL(frame->GetObjectName(), false, false), QStringList());
}

void TestOracleRoutines::saveAsProposesACopy()
{
    answerTree();
    answerProcedure();
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringLiteral("Procedures"), QStringLiteral("RAISE_PAY"));
    auto *frame = qobject_cast<TOracleDesignProcedureFrame *>(page.Frame);
    QVERIFY(frame);
    // Queued before the call, since Save As asks for the new name while it runs.
    answers.Names.enqueue(QStringLiteral("PAY2"));
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveAsBtnClick());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts[0].Caption, QStringLiteral("Enter Procedure Name"));
    // The proposal is the current name with _COPY added; the test answers with another name, so
    // what follows depends on the answer and not on the proposal.
    QCOMPARE(answers.Prompts[0].Proposed, QStringLiteral("RAISE_PAY_COPY"));
    const QStringList ran = ScriptedDriver::statements();
    QVERIFY(!ran.isEmpty());
    // The copy takes over the complete header, with only the name changed.
    QCOMPARE(ran[0].split(u'\n').first(),
             QStringLiteral("CREATE OR REPLACE PROCEDURE \"SCOTT\".\"PAY2\"(p_id IN NUMBER, "
                            "p_note IN VARCHAR2 DEFAULT f(1, 2))"));
    // The semicolon after END has to reach the server, because a PL/SQL unit does not compile
    // without it.
    QVERIFY(ran[0].endsWith(QStringLiteral("END;")));
    // After Save As the page belongs to the new object, so later saves go to the copy.
    QCOMPARE(frame->GetObjectName(), QStringLiteral("PAY2"));
    QCOMPARE(answers.Errors(), QStringList());
}

// Procedure and package pages share the stored share of the result pane.
void TestOracleRoutines::resultPaneRatioIsStored()
{
    // Own settings for this test, so that the stored share starts from the value set here and not
    // from what another test left.
    TestAppSettings settings;
    AppConfig->SetHeightPercent(QStringLiteral("ProcResultPage"), 0.3);
    {
        TOracleDesignPackageFrame frame;
        frame.resize(800, 600);
        frame.show();
        // Heights are only reliable once the window is really laid out on the screen, hence the
        // wait before the pane is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.ResultPane->isHidden());
        frame.SetResultsVisible(true);
        QCoreApplication::processEvents();
        // The stored share is turned into pixels of the frame's height: 600 times 0.3 gives 180.
        QCOMPARE(frame.ResultPane->height(), int(600 * 0.3));
        const QList<int> sizes = frame.DefinitionFrameSplitter->sizes();
        // The sum of the two sizes is kept, so the splitter takes the 300 for the pane as given.
        // That is half of the 600 pixels, hence the ratio of 0.5.
        frame.DefinitionFrameSplitter->setSizes({sizes[0] + sizes[1] - 300, 300});
        // Setting sizes from code does not emit the splitter's moved signal, so the handler is
        // called by hand.
        frame.DefinitionFrameSplitterMoved();
        QCOMPARE(frame.ResultPaneRatio, 0.5);
    }
    // Read after the frame has gone out of scope, so the new share must have been stored by then
    // at the latest.
    QCOMPARE(AppConfig->GetHeightPercent(QStringLiteral("ProcResultPage")), 0.5);
    TOracleDesignProcedureFrame procedure;
    // Another kind of frame picks up the share when it is constructed, without being shown, which
    // proves that both use the same key.
    QCOMPARE(procedure.ResultPaneRatio, 0.5);
}

QTEST_MAIN(TestOracleRoutines)
#include "tst_oracleroutines.moc"
