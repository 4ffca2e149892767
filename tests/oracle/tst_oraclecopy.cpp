// Copies of Oracle tables, procedures, functions, packages, triggers, types and operators on the
// scripted driver: what reaches the target for an object whose names hold quotes and "$", a
// copy beside its source, loads that fail or find nothing, wrapped sources, and a table's rows
// carried through the copy dialog.

#include "../shell/treetexts.h"
#include "../support/modalanswers.h"
#include "../support/oraclepages.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "core/mconnection.h"
#include "data/copyobjectsdlg.h"
#include "dbms/oracle/oracle.h"
#include "dbms/oracle/oraclecopysupport.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/mainfrm.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Access;

namespace
{
// The driver keeps a statement log per protocol name, so giving source and target different names
// lets a test ask what reached the target alone. When a copy stays on the source's connection,
// reads and writes share the first log and have to be told apart by their text.
const QString Protocol = QStringLiteral("scripted-oracle");
const QString TargetProtocol = QStringLiteral("scripted-oracle-target");
// The object copied: an apostrophe for the catalogue literals, "$1" for the END rewrite.
const QString Hostile = QStringLiteral("O'K$1");

using TAnswer = std::function<void()>;

// SCOTT's table: a named key, an index, a check, a unique key, a foreign key, a comment and
// grants.
void answerTable(const QString &Table = Hostile)
{
    // The comment "it's" is chosen for its apostrophe: the copy has to write it as 'it''s' in
    // COMMENT ON TABLE. The remaining values reappear in the storage clause, so USERS, LOGGING,
    // NOCOMPRESS and NOCACHE must agree with the table lambda in copies_data().
    ScriptedDriver::onMatch(QStringLiteral("^SELECT t\\.OWNER, t\\.TABLE_NAME,"),
                            ScriptedReply::rows({"OWNER", "TABLE_NAME", "TABLESPACE_NAME",
                                                 "TTEMPORARY", "TLOGGING", "TCOMPRESS", "TCACHE",
                                                 "TPARALLEL", "DEGREE", "ROW_MOVEMENT", "COMMENTS"})
                                .row({"SCOTT", Table, "USERS", "NO", "LOGGING", "NOCOMPRESS",
                                      "NOCACHE", "NO", "1", "NO", "it's"}));
    // ID$ has precision 10 and scale 0 and must come out as NUMBER(10,0), its length 22 left
    // unused. NAME has a length of 80 but a declared length of 20 with unit CHAR, so the expected
    // column is VARCHAR2(20 CHAR), not VARCHAR2(80).
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_TAB_COLUMNS c\\n"),
        ScriptedReply::rows({"COLUMN_ID", "COLUMN_NAME", "PRIKEYNAME", "IS_PRIMARYKEY", "PRIKEYPOS",
                             "IS_OBJECTTYPE", "DATA_TYPE_OWNER", "DATA_TYPE", "DATA_LENGTH",
                             "CHAR_COL_DECL_LENGTH", "DATA_PRECISION", "DATA_SCALE", "NULLABLE",
                             "CHARUNIT", "DATA_DEFAULT", "COMMENTS"})
            .row({"1", "ID$", "PK$1", "YES", "1", "NO", nullptr, "NUMBER", "22", nullptr, "10", "0",
                  "NO", nullptr, nullptr, nullptr})
            .row({"2", "NAME", nullptr, "NO", nullptr, "NO", nullptr, "VARCHAR2", "80", "20",
                  nullptr, nullptr, "YES", "CHAR", nullptr, nullptr}));
    // UNIQUENESS is NO, so a plain CREATE INDEX is expected. The index is created in the schema of
    // the copy, which makes it "HR$"."IX$1" on the other connection.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_INDEXES i"),
        ScriptedReply::rows({"INDEX_NAME", "COLUMN_POSITION", "COLUMN_NAME", "DESCEND",
                             "INDEX_TYPE", "UNIQUENESS", "TABLESPACE_NAME", "TPARALLEL", "DEGREE"})
            .row({"IX$1", "1", "NAME", "ASC", "NORMAL", "NO", "USERS", "NO", "1"}));
    // The condition already carries its quoted column and is expected word for word inside
    // CHECK(...).
    ScriptedDriver::onMatch(
        QStringLiteral("CONSTRAINT_TYPE='C'"),
        ScriptedReply::rows({"OWNER", "CONSTRAINT_NAME", "SEARCH_CONDITION", "ENABLED"})
            .row({"SCOTT", "CK$1", "\"ID$\" > 0", "YES"}));
    ScriptedDriver::onMatch(
        QStringLiteral("CONSTRAINT_TYPE='U'"),
        ScriptedReply::rows({"OWNER", "CONSTRAINT_NAME", "POSITION", "COLUMN_NAME", "ENABLED"})
            .row({"SCOTT", "UQ$1", "1", "NAME", "YES"}));
    // The key refers to a table in HR, a schema that is neither the source nor the target one, so
    // the expected REFERENCES clause still names "HR"."P". NO ACTION adds no ON DELETE clause.
    ScriptedDriver::onMatch(QStringLiteral("CONSTRAINT_TYPE='R'"),
                            ScriptedReply::rows({"POSITION", "CONSTRAINT_NAME", "PFIELD", "ROWNER",
                                                 "RTABLE", "RFIELD", "DELETE_RULE", "ENABLED"})
                                .row({"1", "FK$1", "ID$", "HR", "P", "ID", "NO ACTION", "YES"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"HR", "SELECT", "NO", "NO"}));
    // Columns without a row: the query succeeds and finds no column grants, so the single GRANT
    // expected for a table comes from the table privileges above.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_COL_PRIVS p"),
        ScriptedReply::rows({"PUSER", "COLUMN_NAME", "PRIVILEGE", "GRANTOPTION"}));
}

// Routines, packages and types read their grants from USER_TAB_PRIVS, while answerTable() scripts
// ALL_TAB_PRIVS. Triggers and operators do not call this, and their expected statements hold no
// GRANT.
void answerGrants()
{
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.USER_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"HR", "EXECUTE", "NO", "NO"}));
}

// A routine of SCOTT whose source closes with END and its quoted name.
void answerRoutine(const char *Type, const QStringList &Source)
{
    answerGrants();
    // DEFINER is expected as an AUTHID clause in the created text, though the source lines do not
    // contain one. The four NO values must add no clause at all.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_PROCEDURES P\\nWHERE"),
                            ScriptedReply::rows({"OWNER", "OBJECT_NAME", "AUTHID", "DETERMINISTIC",
                                                 "PARALLEL", "AGGREGATE", "PIPELINED"})
                                .row({"SCOTT", Hostile, "DEFINER", "NO", "NO", "NO", "NO"}));
    // The source comes back as one row per line, each with its own line break, so the copy has to
    // join the rows before it can rewrite the header and the closing END.
    ScriptedReply text = ScriptedReply::rows({QStringLiteral("TEXT")});
    for (const QString &line : Source)
        text.row({line});
    ScriptedDriver::onMatch(QStringLiteral("AND TYPE='%1'").arg(QLatin1String(Type)), text);
}

void answerProcedure()
{
    // The name stands quoted both in the header and after END. Both places have to change, or the
    // unit created would close with a name other than its own.
    answerRoutine("PROCEDURE", {"PROCEDURE \"O'K$1\"(p IN NUMBER) IS\n", "BEGIN\n", "  NULL;\n",
                                "END \"O'K$1\";\n"});
}

void answerFunction()
{
    // Written entirely in lower case on purpose: the expected text has the added keywords, such as
    // "create or replace" and "authid definer", in lower case too. Only the rewritten END line is
    // in capitals, and its two semicolons shrink to one.
    answerRoutine("FUNCTION", {"function \"O'K$1\" return number is\n", "begin\n", "  return 1;\n",
                               "end o'k$1 ;;\n"});
}

void answerPackage()
{
    answerGrants();
    // The closing quote right after PACKAGE keeps this reply away from the query for the body,
    // whose type literal is 'PACKAGE BODY'.
    ScriptedDriver::onMatch(QStringLiteral("AND TYPE='PACKAGE'\\n"),
                            ScriptedReply::rows({QStringLiteral("TEXT")})
                                .row({"PACKAGE \"O'K$1\" AS\n"})
                                .row({"  PROCEDURE run;\n"})
                                .row({"END \"O'K$1\";\n"}));
    // The body holds an inner END; that belongs to run and must survive unchanged. Only the last
    // END, the one followed by the package name, is rewritten.
    ScriptedDriver::onMatch(QStringLiteral("AND TYPE='PACKAGE BODY'"),
                            ScriptedReply::rows({QStringLiteral("TEXT")})
                                .row({"PACKAGE BODY \"O'K$1\" AS\n"})
                                .row({"  PROCEDURE run IS BEGIN NULL; END;\n"})
                                .row({"END \"O'K$1\";\n"}));
}

// A row trigger on SCOTT.EMP, disabled.
void answerTrigger()
{
    // TRIGGER_TYPE is padded with blanks, which the copy has to tolerate. "BEFORE EACH ROW" is
    // split in the expected text into BEFORE ahead of the events and FOR EACH ROW after the table.
    // The null condition yields no WHEN, the default NEW and OLD names yield no REFERENCING
    // clause, and ENABLED = NO yields the separate ALTER TRIGGER ... DISABLE.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_TRIGGERS t\\nWHERE"),
        ScriptedReply::rows({"OWNER", "TRIGGER_NAME", "TRIGGER_TYPE", "FIRE", "NESTED_FIELD",
                             "TRIGGER_EVENTS", "TARGET_SCHEMA", "TARGET_NAME", "CONDITION",
                             "ENABLED", "DEFINITION", "REFERENCING_NAMES"})
            .row({"SCOTT", Hostile, "TABLE     ", "BEFORE EACH ROW", nullptr, "INSERT OR UPDATE",
                  "SCOTT", "EMP", nullptr, "NO", "BEGIN\n  :NEW.ID := 1;\nEND;",
                  "REFERENCING NEW AS NEW OLD AS OLD"}));
    // No column rows, so the event reads plain UPDATE without an OF list.
    ScriptedDriver::onMatch(QStringLiteral("sys\\.triggercol\\$"),
                            ScriptedReply::rows({QStringLiteral("COLUMN_NAME")}));
}

// An object type with a body.
void answerType()
{
    answerGrants();
    // A null COLL_TYPE together with null element columns describes an object type, not a
    // collection. With no supertype, and both FINAL and INSTANTIABLE set to YES, the expected
    // header is just AS OBJECT.
    ScriptedDriver::onMatch(
        QStringLiteral("t\\.SUPERTYPE_OWNER, "),
        ScriptedReply::rows({"OWNER", "TYPE_NAME", "SUPERTYPE_OWNER", "SUPERTYPE_NAME", "COLL_TYPE",
                             "UPPER_BOUND", "ELEM_TYPE_OWNER", "ELEM_TYPE_NAME", "LENGTH",
                             "PRECISION", "SCALE", "CHARACTER_SET_NAME", "EXTERNAL_NAME", "USING",
                             "FINAL", "INSTANTIABLE", "ELEM_TYPE_MOD"})
            .row({"SCOTT", Hostile, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, "YES", "YES", nullptr}));
    // The stored text ends in ")" with no semicolon, and the statement expected on the target ends
    // in ");". One row here spans two lines, so row boundaries cannot be taken for line
    // boundaries.
    ScriptedDriver::onMatch(QStringLiteral("AND TYPE='TYPE'\\n"),
                            ScriptedReply::rows({"TEXT"})
                                .row({"TYPE \"O'K$1\" AS OBJECT\n"})
                                .row({"(\n  n NUMBER,\n"})
                                .row({"  MEMBER FUNCTION get RETURN NUMBER\n"})
                                .row({")\n"}));
    // The last END carries no name, unlike those of the routines and packages, so it stays a bare
    // END; in the copy. The final row also lacks a line break.
    ScriptedDriver::onMatch(QStringLiteral("AND TYPE='TYPE BODY'"),
                            ScriptedReply::rows({"TEXT"})
                                .row({"TYPE BODY \"O'K$1\" AS\n"})
                                .row({"  MEMBER FUNCTION get RETURN NUMBER IS\n"})
                                .row({"  BEGIN RETURN n; END;\nEND;"}));
}

void answerOperator()
{
    // The apostrophe in the comment has to be doubled in COMMENT ON OPERATOR, just as for the
    // table.
    ScriptedDriver::onMatch(QStringLiteral("o\\.OPERATOR_NAME, d\\.COMMENTS"),
                            ScriptedReply::rows({"OWNER", "OPERATOR_NAME", "COMMENTS"})
                                .row({"SCOTT", Hostile, "equal, it's"}));
    // Both rows belong to binding 1 and differ only in argument position, so they must merge into
    // one binding, (NUMBER,NUMBER), and not give two bindings of one argument. The function name
    // arrives already quoted and must not be quoted again.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_OPBINDINGS b"),
        ScriptedReply::rows({"BINDING#", "RETURN_TYPE", "FUNCTION_NAME",
                             "IMPLEMENTATION_TYPE_SCHEMA", "IMPLEMENTATION_TYPE", "PROPERTY",
                             "POSITION", "ARGUMENT_TYPE"})
            .row({"1", "NUMBER", "\"SCOTT\".\"EQ$1\"", nullptr, nullptr, nullptr, "1", "NUMBER"})
            .row({"1", "NUMBER", "\"SCOTT\".\"EQ$1\"", nullptr, nullptr, nullptr, "2", "NUMBER"}));
}

// The first catalogue query of each kind, which the failure cases refuse or answer empty.
struct TKind {
    TItemType Kind;
    // Scripts a load that succeeds in full. The failure tests call it first and then replace a
    // single reply, so that the copy can fail for that one reason only.
    TAnswer Answer;
    // A regular expression for ScriptedDriver::onMatch(), not the text of a statement. For
    // procedures, functions and packages it is the broad ALL_SOURCE pattern, which catches the
    // reads of a specification and of a body alike.
    QString FirstQuery;
    // Column names for a reply without rows: the query then succeeds and finds nothing, which is a
    // different case from a query that is refused.
    QStringList FirstColumns;
};

// A name that matches none of the comparisons falls through to the operator, so a misspelt kind in
// a data row would test operators without complaint. A new kind needs a branch here, a case in
// copy() and an entry in KindNames.
TKind kindOf(const QString &Name)
{
    // The lambda is needed because answerTable() takes a parameter. Its default value is lost when
    // the function is stored as a pointer, so it would not fit a TAnswer, which takes no
    // arguments.
    if (Name == u"table")
        return {ItemType::Table,
                [] { answerTable(); },
                "^SELECT t\\.OWNER, t\\.TABLE_NAME,",
                {"OWNER"}};
    if (Name == u"procedure")
        return {ItemType::Procedure, answerProcedure, "FROM SYS\\.ALL_SOURCE", {"TEXT"}};
    if (Name == u"function")
        return {ItemType::Function, answerFunction, "FROM SYS\\.ALL_SOURCE", {"TEXT"}};
    if (Name == u"package")
        return {ItemType::Package, answerPackage, "FROM SYS\\.ALL_SOURCE", {"TEXT"}};
    if (Name == u"trigger")
        return {ItemType::Trigger, answerTrigger, "FROM SYS\\.ALL_TRIGGERS t\\nWHERE", {"OWNER"}};
    if (Name == u"type")
        return {ItemType::Type, answerType, "t\\.SUPERTYPE_OWNER, ", {"OWNER"}};
    return {ItemType::Operator, answerOperator, "o\\.OPERATOR_NAME, d\\.COMMENTS", {"OWNER"}};
}

// Runs the copy method that belongs to the kind, always for the hostile name in SCOTT. The methods
// return nothing, so a copy that fails can be seen only through the exception it throws.
void copy(TOracle &Q, TItemType Kind, TMConnection *Target, const QString &Schema,
          const QString &NewName)
{
    const QString s = QStringLiteral("SCOTT");
    switch (Kind) {
    case ItemType::Table:
        return Q.CopyTable(s, Hostile, Target, Schema, NewName, 0);
    case ItemType::Procedure:
        return Q.CopyProcedure(s, Hostile, Target, Schema, NewName, 0);
    case ItemType::Function:
        return Q.CopyFunction(s, Hostile, Target, Schema, NewName, 0);
    case ItemType::Package:
        return Q.CopyPackage(s, Hostile, Target, Schema, NewName, 0);
    case ItemType::Trigger:
        return Q.CopyTrigger(s, Hostile, Target, Schema, NewName, 0);
    case ItemType::Type:
        return Q.CopyType(s, Hostile, Target, Schema, NewName, 0);
    // Operators take the default branch, as they do at the end of kindOf().
    default:
        return Q.CopyOperator(s, Hostile, Target, Schema, NewName, 0);
    }
}

// What a session ran besides its catalogue reads.
QStringList created(const QString &OnProtocol)
{
    // Keeps the statements in the order they ran, since the tests compare whole lists. The filter
    // matters most for a copy beside its source, where the catalogue reads are in the same log as
    // the DDL.
    QStringList ran;
    for (const QString &sql : ScriptedDriver::statements(OnProtocol))
        if (!sql.startsWith(u"SELECT", Qt::CaseInsensitive) &&
            !sql.startsWith(u"select", Qt::CaseInsensitive))
            ran << sql;
    return ran;
}

// Feeds the failure cases. Each entry has to be spelled exactly as kindOf() compares it.
const QStringList KindNames{"table",   "procedure", "function", "package",
                            "trigger", "type",      "operator"};
} // namespace

// Each test is paired with a _data() function whose rows Qt Test runs one at a time. A test
// scripts the catalogue replies, clears the log, runs the copy and then compares the logged
// statements. Replies and logs are static in ScriptedDriver and thus shared by all rows, which is
// why they are reset around each one.
class TestOracleCopy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every data row, not once per test function, so no row sees the
    // replies or the log of the row before it.
    void init()
    {
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    // Runs after a failed row too, because a failing QVERIFY or QCOMPARE merely returns from the
    // test function.
    void cleanup()
    {
        m_settings.reset();
        ScriptedDriver::reset();
    }

    void copies_data();
    void copies();
    void loadFailures_data();
    void loadFailures();
    void wrappedRefused_data();
    void wrappedRefused();
    void tableRowsThroughDialog_data();
    void tableRowsThroughDialog();
    void rowPagesByVersion_data();
    void rowPagesByVersion();

private:
    // Lives for one data row: created in init() and destroyed in cleanup().
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestOracleCopy::copies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("sameSchema");
    // The complete list of statements in order, so a missing, additional or reordered one fails
    // the row.
    QTest::addColumn<QStringList>("expected");
    // The new name N"W$1 contains a double quote, which is doubled inside the quoted identifier.
    // The schema ends in "$" as well, so both halves of the name are put to the test.
    const QString other = QStringLiteral("\"HR$\".\"N\"\"W$1\"");
    const QString beside = QStringLiteral("\"SCOTT\".\"O'K$1_COPY\"");
    // Key is the text in front of PRIMARY KEY: either a CONSTRAINT clause with its name or
    // nothing. Beside the source it must be empty, because constraint names are unique within an
    // Oracle schema and PK$1 is already taken there.
    const auto table = [](const QString &T, const QString &Key) {
        return "CREATE TABLE " + T +
               "(\n\"ID$\" NUMBER(10,0) NOT NULL,\n\"NAME\" VARCHAR2(20 CHAR) NULL,\n" + Key +
               "PRIMARY KEY(\"ID$\")\n)\nTABLESPACE \"USERS\"\nLOGGING NOCOMPRESS NOCACHE";
    };
    // Elsewhere the table keeps its key name, index and constraints; beside its source it
    // keeps none of them.
    QTest::newRow("table to another connection")
        << "table" << false
        << QStringList{table(other, "CONSTRAINT \"PK$1\" "),
                       "COMMENT ON TABLE " + other + " IS 'it''s'",
                       "CREATE INDEX \"HR$\".\"IX$1\" ON " + other +
                           " (\"NAME\" ASC) TABLESPACE \"USERS\"",
                       "ALTER TABLE " + other +
                           " ADD CONSTRAINT \"FK$1\" FOREIGN KEY(\"ID$\") REFERENCES "
                           "\"HR\".\"P\"(\"ID\")",
                       "ALTER TABLE " + other + " ADD CONSTRAINT \"CK$1\" CHECK(\"ID$\" > 0)",
                       "ALTER TABLE " + other + " ADD CONSTRAINT \"UQ$1\" UNIQUE(\"NAME\")",
                       "GRANT SELECT ON " + other + " TO \"HR\""};
    // The three statements left are the table, its comment and its grant. The primary key stays,
    // but without a name, so Oracle picks one.
    QTest::newRow("table beside its source")
        << "table" << true
        << QStringList{table(beside, QString()), "COMMENT ON TABLE " + beside + " IS 'it''s'",
                       "GRANT SELECT ON " + beside + " TO \"HR\""};
    // The closing END names the copy, "$1" written as it stands.
    const auto procedure = [](const QString &P) {
        // The name after END is cut from the qualified name at the separator "." between the
        // quotes. In "SCOTT"."O'K$1_COPY" that separator is found at index 6, and index 8 starts
        // the quoted object name "O'K$1_COPY". A doubled quote, as in "N""W$1", is not mistaken
        // for it.
        return QStringList{"CREATE OR REPLACE PROCEDURE " + P +
                               "(p IN NUMBER)\nAUTHID DEFINER\nAS\nBEGIN\n  NULL;\nEND " +
                               P.mid(P.indexOf("\".\"") + 2) + ";",
                           "GRANT EXECUTE ON " + P + " TO \"HR\""};
    };
    QTest::newRow("procedure to another connection") << "procedure" << false << procedure(other);
    QTest::newRow("procedure beside its source") << "procedure" << true << procedure(beside);
    // A bare, lower-case END name with blanks and two semicolons.
    const auto function = [](const QString &F) {
        // All but the END line follows the lower case of the source. The GRANT is a statement of
        // its own and stays in capitals.
        return QStringList{"create or replace function " + F +
                               "\nreturn number\nauthid definer\nas\nbegin\n  return 1;\nEND " +
                               F.mid(F.indexOf("\".\"") + 2) + ";",
                           "GRANT EXECUTE ON " + F + " TO \"HR\""};
    };
    QTest::newRow("function to another connection") << "function" << false << function(other);
    QTest::newRow("function beside its source") << "function" << true << function(beside);
    // Specification and body both close with the new name.
    const auto package = [](const QString &K) {
        // Specification and body share one closing line. The order of the list matters as well:
        // specification first, then the body that depends on it, then the grant.
        const QString end = "END " + K.mid(K.indexOf("\".\"") + 2) + ";";
        return QStringList{"CREATE OR REPLACE PACKAGE " + K + "\nAS\n  PROCEDURE run;\n" + end,
                           "CREATE OR REPLACE PACKAGE BODY " + K +
                               "\nAS\n  PROCEDURE run IS BEGIN NULL; END;\n" + end,
                           "GRANT EXECUTE ON " + K + " TO \"HR\""};
    };
    QTest::newRow("package to another connection") << "package" << false << package(other);
    QTest::newRow("package beside its source") << "package" << true << package(beside);
    // The copy fires on the source's table and stays disabled.
    const auto trigger = [](const QString &T) {
        // The body goes through untouched, as its END carries no name. Disabling takes a second
        // statement, which can run only once the trigger exists.
        return QStringList{"CREATE OR REPLACE TRIGGER " + T +
                               "\nBEFORE INSERT OR UPDATE\nON \"SCOTT\".\"EMP\"\nFOR EACH "
                               "ROW\nBEGIN\n  :NEW.ID := 1;\nEND;",
                           "ALTER TRIGGER " + T + " DISABLE"};
    };
    QTest::newRow("trigger to another connection") << "trigger" << false << trigger(other);
    QTest::newRow("trigger beside its source") << "trigger" << true << trigger(beside);
    const auto type = [](const QString &T) {
        // The expected body starts its first member without the two leading blanks of the source,
        // while the lines after it keep their indentation.
        return QStringList{
            "CREATE OR REPLACE TYPE " + T +
                "\nAS OBJECT\n(\n  n NUMBER,\n  MEMBER FUNCTION get RETURN NUMBER\n);",
            "CREATE OR REPLACE TYPE BODY " + T +
                "\nAS\nMEMBER FUNCTION get RETURN NUMBER IS\n  BEGIN RETURN n; "
                "END;\nEND;",
            "GRANT EXECUTE ON " + T + " TO \"HR\""};
    };
    QTest::newRow("type to another connection") << "type" << false << type(other);
    QTest::newRow("type beside its source") << "type" << true << type(beside);
    const auto op = [](const QString &O) {
        // The bound function stays "SCOTT"."EQ$1" even when the operator moves to HR$: the
        // operator is copied, not the function behind it.
        return QStringList{"CREATE OR REPLACE OPERATOR " + O +
                               " BINDING\n(NUMBER,NUMBER) RETURN NUMBER USING \"SCOTT\".\"EQ$1\"",
                           "COMMENT ON OPERATOR " + O + " IS 'equal, it''s'"};
    };
    QTest::newRow("operator to another connection") << "operator" << false << op(other);
    QTest::newRow("operator beside its source") << "operator" << true << op(beside);
}

// Another connection gets the object under schema HR$ and the name N"W$1; a copy beside its
// source (same connection and schema) gets the name O'K$1_COPY.
void TestOracleCopy::copies()
{
    QFETCH(QString, kind);
    QFETCH(bool, sameSchema);
    QFETCH(QStringList, expected);
    TMConnection source;
    ScriptedDialect::connect(source, Protocol);
    TMConnection other;
    // The target gets its own protocol name before it connects, so that its statements are logged
    // apart from those of the source.
    other.SetProtocol(TargetProtocol);
    other.Connect();
    const TKind k = kindOf(kind);
    k.Answer();
    TOracle q(&source);
    QVERIFY(q.CanCopy(k.Kind));
    // Cleared after connecting, so the lists compared below hold only what the copy itself ran.
    ScriptedDriver::clearLog();
    // Created before the copy, so that an error box shown while it runs ends up in Errors(), which
    // has to be empty at the end.
    DialogAnswers answers;
    if (sameSchema)
        copy(q, k.Kind, &source, QStringLiteral("SCOTT"), Hostile + QStringLiteral("_COPY"));
    else
        copy(q, k.Kind, &other, QStringLiteral("HR$"), QStringLiteral("N\"W$1"));
    // A copy beside its source writes through the source connection, so its statements are found
    // in that log and not in the target's.
    const QStringList ran = created(sameSchema ? Protocol : TargetProtocol);
    QCOMPARE(ran, expected);
    // The catalogue was read on the source with the name as a literal.
    for (const QString &sql : ScriptedDriver::statements(Protocol))
        QVERIFY2(!sql.contains("'O'K") && !sql.contains("=O'K"), qPrintable(sql));
    QCOMPARE(answers.Errors(), QStringList());
}

void TestOracleCopy::loadFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused");
    // Two rows for each of the seven kinds, 14 in all: one where the first catalogue query raises
    // an error and one where it returns no rows.
    for (const QString &kind : KindNames) {
        QTest::addRow("%s: catalogue refused", qPrintable(kind)) << kind << true;
        QTest::addRow("%s: not there", qPrintable(kind)) << kind << false;
    }
}

// A load that fails, or finds no object, fails the copy with the reason and shows no box of
// its own (the copy dialog lists it); nothing reaches the target.
void TestOracleCopy::loadFailures()
{
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    TMConnection source;
    ScriptedDialect::connect(source, Protocol);
    TMConnection target;
    target.SetProtocol(TargetProtocol);
    target.Connect();
    const TKind k = kindOf(kind);
    k.Answer();
    // Has to follow k.Answer(): the same query now has two replies, and the case depends on the
    // later one being used.
    if (refused)
        ScriptedDriver::onMatch(k.FirstQuery,
                                ScriptedReply::error(QStringLiteral("ORA-01031: insufficient "
                                                                    "privileges"),
                                                     1031));
    else
        ScriptedDriver::onMatch(k.FirstQuery, ScriptedReply::rows(k.FirstColumns));
    ScriptedDriver::clearLog();
    DialogAnswers answers;
    TOracle q(&source);
    try {
        // The target schema and name are ordinary here, because no statement should get far enough
        // to contain them.
        copy(q, k.Kind, &target, QStringLiteral("HR"), QStringLiteral("C"));
        QFAIL("a copy that read nothing was taken as done");
    } catch (const Exception &E) {
        // For a refused query the message only has to contain the Oracle error code, which leaves
        // room for other text around it. For a missing object the whole message is compared,
        // including the name as the user knows it, without quoting.
        if (refused)
            QVERIFY2(E.message().contains("ORA-01031"), qPrintable(E.message()));
        else
            QCOMPARE(E.message(), UIStrings::CopyObjectNotFound(Hostile));
    }
    // Looks at the raw log instead of created(), so even a SELECT on the target would fail the
    // case.
    QCOMPARE(ScriptedDriver::statements(TargetProtocol), QStringList());
    QCOMPARE(answers.Errors(), QStringList());
}

void TestOracleCopy::wrappedRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sourceType");
    QTest::newRow("procedure") << "procedure"
                               << "PROCEDURE";
    // Only the body is wrapped while the specification stays readable. The refusal must therefore
    // come before anything is created, or the target would be left with a specification and no
    // body.
    QTest::newRow("package body") << "package"
                                  << "PACKAGE BODY";
}

// A wrapped unit cannot be created under another name: refused, and not even its grants are
// run on the target.
void TestOracleCopy::wrappedRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, sourceType);
    TMConnection source;
    ScriptedDialect::connect(source, Protocol);
    TMConnection target;
    target.SetProtocol(TargetProtocol);
    target.Connect();
    const TKind k = kindOf(kind);
    k.Answer();
    // Replaces the readable source that k.Answer() scripted. The type literal is matched with its
    // closing quote, so for PACKAGE BODY the reply for the specification remains in force.
    ScriptedDriver::onMatch(QStringLiteral("AND TYPE='%1'\\n").arg(sourceType),
                            ScriptedReply::rows({QStringLiteral("TEXT")})
                                .row({sourceType + " \"O'K$1\" wrapped\n"})
                                .row({"a000000\n"}));
    ScriptedDriver::clearLog();
    TOracle q(&source);
    try {
        copy(q, k.Kind, &target, QStringLiteral("HR"), QStringLiteral("C"));
        QFAIL("a wrapped unit was taken as copied");
    } catch (const Exception &E) {
        // The message names the object being copied, not the name C intended for the copy.
        QCOMPARE(E.message(), UIStrings::OraCopyWrapped(Hostile));
    }
    QCOMPARE(ScriptedDriver::statements(TargetProtocol), QStringList());
}

// From the tree through the copy dialog, a table beside its source: created without its
// constraints and with its rows.
void TestOracleCopy::tableRowsThroughDialog_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("table");
    // The first page of the row transfer, exactly as it must be sent.
    QTest::addColumn<QString>("page");
    // A name holding "%1" is read from its own table, never from one the page size names.
    for (const QString &table :
         {Hostile, QStringLiteral("T%1"), QStringLiteral("%2"), QStringLiteral("A%L1")}) {
        // The ordered select is put together by concatenation here, so the expected text cannot
        // suffer from the placeholder substitution that this test is meant to catch.
        const QString select = "SELECT * FROM \"SCOTT\".\"" + table + "\" ORDER BY \"ID$\"";
        QTest::addRow("19c %s", qPrintable(table))
            << 19000000 << table << select + " OFFSET 0 ROWS FETCH NEXT 5000 ROWS ONLY";
        QTest::addRow("11g %s", qPrintable(table))
            << 11002000 << table << "SELECT * FROM (" + select + ") WHERE ROWNUM <= 5000";
    }
}

void TestOracleCopy::tableRowsThroughDialog()
{
    QFETCH(int, version);
    QFETCH(QString, table);
    QFETCH(QString, page);
    // The version decides between the two page forms, so it is set before the connection is opened
    // through the tree.
    ScriptedDriver::setServerVersion(version, QString(), Protocol);
    OraclePages::answerSchemas();
    // This reply fills the Tables folder of the tree with one table, the child later handed to the
    // dialog. It is separate from answerTable(), which serves the copy itself.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_TABLES T"),
        ScriptedReply::rows({"TABLE_NAME", "VALID", "NUM_ROWS", "TABLESPACE_NAME", "CREATED",
                             "LAST_DDL_TIME", "LAST_ANALYZED", "BYTES", "COMMENTS"})
            .row({table, "Yes", "2", "USERS", nullptr, nullptr, nullptr, nullptr, nullptr}));
    answerTable(table);
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT\\(\\*\\) FROM"),
                            ScriptedReply::rows({QStringLiteral("COUNT")}).row({"2"}));
    // The name is escaped because "$" would otherwise act as an end anchor in the pattern. With no
    // "^" in front, the pattern also matches when the select is nested inside the ROWNUM form. The
    // rows bring an apostrophe and a null, the two values that need special care in an INSERT.
    ScriptedDriver::onMatch(QRegularExpression::escape("FROM \"SCOTT\".\"" + table + "\" ORDER BY"),
                            ScriptedReply::rows({QStringLiteral("ID$"), QStringLiteral("NAME")})
                                .row({"1", "it's"})
                                .row({"2", nullptr}));
    // The rows are expected in the order of this key: it is the source of ORDER BY "ID$" in the
    // page.
    ScriptedDriver::setPrimaryKey(QStringLiteral("SCOTT"), table, {QStringLiteral("ID$")});
    OpenedPage opened =
        OraclePages::openFromNode({QStringLiteral("SCOTT"), QStringLiteral("Tables")}, QString());
    QTreeWidgetItem *tables = opened.Folder;
    QVERIFY(tables);
    QCOMPARE(OraclePages::childTexts(tables), QStringList{table});
    // Drops the statements that loading the tree has run, leaving only those of the copy.
    ScriptedDriver::clearLog();
    DialogAnswers answers;
    TCopyObjectsDialog dialog;
    // The dialog stays open to show its messages: closed once the run has ended.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &dialog, [&dialog] {
        // The stop button still shows its stop caption before and during the run, so waiting for
        // another caption as well as for Busy to clear avoids closing the dialog too early.
        if (dialog.isVisible() && !dialog.Busy && dialog.StopBtn->text() != UIStrings::CopyStop())
            dialog.StopBtnClick();
    });
    // Started before Execute(), which does not return until the dialog closes. The timer fires
    // from the dialog's own event loop.
    closer.start(20);
    dialog.Execute({tables->child(0)}, nullptr, tables);
    QStringList listed;
    for (int i = 0; i < dialog.ErrorsList->count(); ++i)
        listed << dialog.ErrorsList->item(i)->text();
    // Checked first, and with the dialog's own messages as the failure text, so a failed copy
    // reports its reason and not just a wrong statement count.
    QVERIFY2(listed.isEmpty(), qPrintable(listed.join(u'\n')));
    // The dialog picks the free name itself by adding _COPY1, since the table is copied into the
    // schema it already lives in.
    QCOMPARE(dialog.Messages, TStrArray{table + "_COPY1"});
    const QString copyName = "\"SCOTT\".\"" + table + "_COPY1\"";
    const QStringList ran = created(Protocol);
    // Five statements: the table, its comment, its grant and one INSERT for each of the two rows.
    // The check also guards the index below, because a failed QCOMPARE leaves the function.
    QCOMPARE(ran.size(), 5);
    // The line break directly before PRIMARY KEY shows that no CONSTRAINT name precedes it.
    QVERIFY2(ran[0].startsWith("CREATE TABLE " + copyName + "(") &&
                 ran[0].contains("\nPRIMARY KEY(\"ID$\")\n"),
             qPrintable(ran[0]));
    // One row a statement, no savepoints (Oracle has no multi-row VALUES, nor RELEASE
    // SAVEPOINT).
    QCOMPARE(ran.mid(3),
             (QStringList{"INSERT INTO " + copyName + " (\"ID$\", \"NAME\") VALUES ('1', 'it''s')",
                          "INSERT INTO " + copyName + " (\"ID$\", \"NAME\") VALUES ('2', NULL)"}));
    QVERIFY(ScriptedDriver::statements().contains(page));
    // The inserts must be committed, or the copied rows would be lost when the session ends.
    QVERIFY(ScriptedDialect::sessionLog().contains("<commit>"));
    QCOMPARE(answers.Errors(), QStringList());
}

// A page of rows by server version: servers before 12c have no OFFSET ... FETCH NEXT and are
// paged with ROWNUM around the ordered select.
void TestOracleCopy::rowPagesByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("select");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("expected");
    const QString s = "SELECT * FROM \"S\".\"T\" ORDER BY \"ID\"";
    // Names holding "%1", "%2" or "%L1" stay as written: the page numbers never land in them.
    for (const char *name : {"T%1", "%2", "%L1%4"}) {
        // The test passes a finished select to the function, so a table name with a placeholder in
        // it reaches the place where the page numbers are filled in.
        const QString h = "SELECT * FROM \"S\".\"" + QLatin1String(name) + "\" ORDER BY \"ID\"";
        QTest::addRow("11g, first page of %s", name)
            << 11002000 << h << qint64(0) << "SELECT * FROM (" + h + ") WHERE ROWNUM <= 100";
        // With an offset of 300 and a page of 100, the inner query stops at ROWNUM 400 and the
        // outer one drops the first 300, leaving rows 301 to 400. ROWNUM needs an alias for this:
        // Oracle counts only rows that pass the filter, so a direct ROWNUM > 300 would match
        // nothing. The ordering sits in the innermost select because ROWNUM is assigned before an
        // ORDER BY at its own level.
        QTest::addRow("11g, later page of %s", name)
            << 11002000 << h << qint64(300)
            << "SELECT * FROM (SELECT Q_.*, ROWNUM AS \"QUORNELL_RN$\" FROM (" + h +
                   ") Q_ WHERE ROWNUM <= 400) WHERE \"QUORNELL_RN$\" > 300";
        QTest::addRow("19c, later page of %s", name)
            << 19000000 << h << qint64(300) << h + " OFFSET 300 ROWS FETCH NEXT 100 ROWS ONLY";
    }
    // The lowest version here that uses OFFSET. An offset of 0 is still written out, so all pages
    // have the same form.
    QTest::newRow("12c, first page")
        << 12001000 << s << qint64(0) << s + " OFFSET 0 ROWS FETCH NEXT 100 ROWS ONLY";
    QTest::newRow("19c, later page")
        << 19000000 << s << qint64(300) << s + " OFFSET 300 ROWS FETCH NEXT 100 ROWS ONLY";
    // The first page needs no lower bound, so the numbering column is left out and the result has
    // just the table's own columns.
    QTest::newRow("11g, first page")
        << 11002000 << s << qint64(0) << "SELECT * FROM (" + s + ") WHERE ROWNUM <= 100";
    QTest::newRow("11g, later page")
        << 11002000 << s << qint64(300)
        << "SELECT * FROM (SELECT Q_.*, ROWNUM AS \"QUORNELL_RN$\" FROM (" + s +
               ") Q_ WHERE ROWNUM <= 400) WHERE \"QUORNELL_RN$\" > 300";
    // Here the offset equals the page size: the upper bound is 100 + 100 = 200 and the lower one
    // 100, giving rows 101 to 200.
    QTest::newRow("10g, later page")
        << 10002000 << s << qint64(100)
        << "SELECT * FROM (SELECT Q_.*, ROWNUM AS \"QUORNELL_RN$\" FROM (" + s +
               ") Q_ WHERE ROWNUM <= 200) WHERE \"QUORNELL_RN$\" > 100";
}

void TestOracleCopy::rowPagesByVersion()
{
    QFETCH(int, version);
    QFETCH(QString, select);
    QFETCH(qint64, offset);
    QFETCH(QString, expected);
    // The page size is fixed at 100 for all rows. The function only builds text, so this test
    // needs neither a connection nor scripted replies.
    QCOMPARE(OracleRowPageSQL(version, select, 100, offset), expected);
}

// The .moc file has to be included because the Q_OBJECT class is defined in this source file and
// not in a header; without it the test would not link.
QTEST_MAIN(TestOracleCopy)
#include "tst_oraclecopy.moc"
