// The Oracle dialect's operations on existing objects, on the scripted driver: maintenance,
// recycle bin and compile statements, the tree's maintenance commands stopping at the first
// refusal, copies between two scripted connections, renames, and the copy helpers (closing END
// of a routine, table copy flags).

#include "../shell/treetexts.h"
#include "../support/modalanswers.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "data/copyobjectsdlg.h"
#include "dbms/oracle/oracle.h"
#include "dbms/oracle/oraclecopysupport.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/commands/maintenancecommands.h"
#include "shell/commands/objectcommands.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Access;

namespace
{
// Two protocol names keep the two ends of a copy apart: a reply can be scripted for one of them,
// and statements(TargetProtocol) returns the target's log without the reads made on the source.
const QString Protocol = QStringLiteral("scripted-oracle");
const QString TargetProtocol = QStringLiteral("scripted-oracle-target");

using TCall = std::function<void(TOracle &)>;

// Builds the PL/SQL block expected from the constraint commands. The arguments are pasted in as
// they are, so a caller passes names with their apostrophes already doubled: SC'OTT comes in as
// SC''OTT. Status is the state to look for and Action the change to make, so the two are
// opposites: ENABLED goes with DISABLE.
const QStringList ConstraintBlock(const QString &Status, const QString &Owner, const QString &Table,
                                  const QString &Action)
{
    // The whole block is one list element because the dialect sends it as one statement, and the
    // comparison is exact: a changed blank or line break in the dialect's text has to be changed
    // here too.
    return {"BEGIN\n"
            "  FOR c IN\n"
            "    (SELECT c.OWNER, c.TABLE_NAME, c.CONSTRAINT_NAME\n"
            "    FROM SYS.ALL_CONSTRAINTS c, SYS.ALL_TABLES t\n"
            "    WHERE c.OWNER = t.OWNER\n"
            "    AND c.TABLE_NAME = t.TABLE_NAME\n"
            "    AND c.STATUS = '" +
            Status + "'\n    AND c.OWNER = '" + Owner + "' AND c.TABLE_NAME = '" + Table +
            "'\n"
            "    ORDER BY c.CONSTRAINT_TYPE DESC)\n"
            "  LOOP\n"
            "    DBMS_UTILITY.EXEC_DDL_STATEMENT('ALTER TABLE \"' || c.OWNER || '\".\"' || "
            "c.TABLE_NAME || '\" " +
            Action +
            " CONSTRAINT \"' || c.CONSTRAINT_NAME || '\"');\n"
            "  END LOOP;\n"
            "END;"};
}

// Tables A, B and C and view V of SCOTT in the tree.
void answerTree()
{
    // The first argument is a regular expression, hence the escaped dots. HR is the one user in
    // the reply; noRenameKeepsName finds it under Security, Users.
    ScriptedDriver::onMatch(
        QStringLiteral("SYS\\.ALL_USERS"),
        ScriptedReply::rows({QStringLiteral("USERNAME"), QStringLiteral("CREATED")})
            .row({"HR", "2024-01-02"}));
    // The tests pick these tables by index, so the order of the rows matters: 0 is A, 1 is B and 2
    // is C.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_TABLES T"),
        ScriptedReply::rows({"TABLE_NAME", "VALID", "NUM_ROWS", "TABLESPACE_NAME", "CREATED",
                             "LAST_DDL_TIME", "LAST_ANALYZED", "BYTES", "COMMENTS"})
            .row({"A", "Yes", "1", "USERS", nullptr, nullptr, nullptr, nullptr, nullptr})
            .row({"B", "Yes", "1", "USERS", nullptr, nullptr, nullptr, nullptr, nullptr})
            .row({"C", "Yes", "1", "USERS", nullptr, nullptr, nullptr, nullptr, nullptr}));
    // Two views, V and then W. The compile, menu and copy dialog tests rely on both and on this
    // order.
    ScriptedDriver::onMatch(
        QStringLiteral("T\\.OBJECT_TYPE='VIEW'"),
        ScriptedReply::rows({"OBJECT_NAME", "VALID", "CREATED", "LAST_DDL_TIME", "COMMENTS"})
            .row({"V", "Yes", nullptr, nullptr, nullptr})
            .row({"W", "Yes", nullptr, nullptr, nullptr}));
}

// The children of SCOTT's folder, the tree expanded down to it.
QList<QTreeWidgetItem *> folderItems(TMainForm &Form, const QStringList &Path)
{
    // The connection is handed to AddNode together with the node and is not deleted here.
    auto *connection = new TMConnection;
    connection->SetProtocol(Protocol);
    // The session's answers have to be scripted before the first ExpandNode, where the node starts
    // to be read. SCOTT is the schema folder the tests then walk into.
    ScriptedDialect::answerSession(QStringLiteral("SCOTT"));
    QTreeWidgetItem *node = Form.AddNode(nullptr, {QStringLiteral("ora"), QString()},
                                         ItemType::Connection, connection, true, true);
    // A failed expansion gives an empty list, as does a missing step below, so callers check the
    // size or emptiness before they index into the result.
    if (!Form.ExpandNode(node, true))
        return {};
    // Each step is looked up by its caption among the children of the node before it, then
    // expanded, which makes the next level available. The last step is expanded as well, since its
    // children are the result.
    for (const QString &step : Path) {
        node = child(node, step);
        if (!node || !Form.ExpandNode(node, false))
            return {};
    }
    // These are the tree's own nodes, not copies: they can be used only while the form lives and
    // the folder is not loaded again.
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < node->childCount(); ++i)
        items << node->child(i);
    return items;
}

// The grant, quota and privilege lists the loaders read besides: empty.
void answerEmptyLists()
{
    // The replies carry column names but no rows, so each of these reads succeeds and finds
    // nothing, instead of failing for want of a scripted answer.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.USER_TAB_PRIVS p"),
        ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.DBA_TS_QUOTAS"),
                            ScriptedReply::rows({"TABLESPACE_NAME", "MAX_BYTES"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.DBA_SYS_PRIVS"),
                            ScriptedReply::rows({"GRANTEE", "PRIVILEGE", "ADMIN_OPTION"}));
}

// Scripts the source text of one view for a single protocol. The pattern does not look at the
// view's name, so any view read through ALL_VIEWS on that protocol comes back as SCOTT.EMP.
void answerView(const QString &OnProtocol)
{
    answerEmptyLists();
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_VIEWS V"),
        ScriptedReply::rows(
            {"OWNER", "VIEW_NAME", "CONSTRAINT_NAME", "RESTRICTION", "TEXT", "COMMENTS"})
            .row({"SCOTT", "EMP", nullptr, nullptr, "select 1 a from dual", nullptr}),
        OnProtocol);
}

// User HR: a password (its stored verifier) or EXTERNAL.
void answerUser(const char *Password)
{
    // The privilege and quota reads are answered first, so that a copy of HR consists of the
    // CREATE USER statement alone, with no grants or quotas after it.
    answerEmptyLists();
    // The tablespaces and the profile return as clauses of the expected CREATE USER. The expiry
    // date is filled in on purpose: copyUserCarriesNoPassword checks that no EXPIRE comes out of
    // it.
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.DBA_USERS"),
        ScriptedReply::rows({"USERNAME", "PASSWORD", "EXPIRY_DATE", "DEFAULT_TABLESPACE",
                             "TEMPORARY_TABLESPACE", "PROFILE", "LOCK_DATE", "EXTERNAL_NAME"})
            .row({"HR", Password, "2030-01-01", "USERS", "TEMP", "DEFAULT", nullptr, nullptr}),
        Protocol);
}
} // namespace

// The tests share the static state of ScriptedDriver, its replies and its statement log. QtTest
// calls init and cleanup around each test function and each data row, so every row starts with no
// replies and an empty log. Most tests script replies, clear the log once the setup queries are
// done, run one operation and compare what was logged.
class TestOracleOperations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Needed before each row because statements() and renames() compare the complete log
        // without clearing it themselves.
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    void cleanup()
    {
        // Torn down in the reverse order of init.
        m_settings.reset();
        ScriptedDriver::reset();
    }

    void statements_data();
    void statements();
    void flashbackRestoresPickedDrop();
    void treeMaintenanceStopsAtFirstFailure();
    void treeCompileRunsEach();
    void treeMenusReachTheDialect();
    void routineEndRewrite_data();
    void routineEndRewrite();
    void tableCopyFlags_data();
    void tableCopyFlags();
    void copies();
    void copyFailures();
    void copyDialogReportsEachObject();
    void copyUserCarriesNoPassword_data();
    void copyUserCarriesNoPassword();
    void copyRole_data();
    void copyRole();
    void renames_data();
    void renames();
    void noRenameKeepsName();

private:
    // Made anew in init for each row, so settings changed by one test do not reach the next.
    std::unique_ptr<TestAppSettings> m_settings;
};

// Each row pairs a call on the dialect with the complete list of statements it must send, in
// order. An empty list means that the call must send nothing.
void TestOracleOperations::statements_data()
{
    // The lambdas in the rows are wrapped in TCall because QtTest checks the type of each value
    // against its column; a bare lambda has a type of its own and would be rejected.
    QTest::addColumn<TCall>("call");
    QTest::addColumn<QStringList>("expected");
    // The apostrophes tell the two kinds of quoting apart. Inside a string literal T'1 has to
    // become 'T''1'; inside a double-quoted identifier it stays "T'1". The rows below show both
    // for the same names.
    const TStrArray two{QStringLiteral("T'1"), QStringLiteral("T2")};
    const QString o = QStringLiteral("SC'OTT");
    QTest::newRow("statistics per table")
        << TCall([=](TOracle &Q) { Q.AnalyzeTable(o, two); })
        << QStringList{"BEGIN DBMS_STATS.GATHER_TABLE_STATS(\nownname=>'SC''OTT',\n"
                       "tabname=>'T''1'\n); END;",
                       "BEGIN DBMS_STATS.GATHER_TABLE_STATS(\nownname=>'SC''OTT',\n"
                       "tabname=>'T2'\n); END;"};
    // An empty list of tables must not turn into a statement without a table name.
    QTest::newRow("no tables: nothing")
        << TCall([=](TOracle &Q) { Q.AnalyzeTable(o, {}); }) << QStringList();
    QTest::newRow("table lock off")
        << TCall([=](TOracle &Q) { Q.DisableTableLock(o, two); })
        << QStringList{"ALTER TABLE \"SC'OTT\".\"T'1\" DISABLE TABLE LOCK",
                       "ALTER TABLE \"SC'OTT\".\"T2\" DISABLE TABLE LOCK"};
    QTest::newRow("table lock on")
        << TCall([=](TOracle &Q) { Q.EnableTableLock(o, {"T2"}); })
        << QStringList{"ALTER TABLE \"SC'OTT\".\"T2\" ENABLE TABLE LOCK"};
    QTest::newRow("triggers off") << TCall([=](TOracle &Q) {
        Q.DisableAllTriggers(o, {"T2"});
    }) << QStringList{"ALTER TABLE \"SC'OTT\".\"T2\" DISABLE ALL TRIGGERS"};
    QTest::newRow("triggers on") << TCall([=](TOracle &Q) {
        Q.EnableAllTriggers(o, {"T2"});
    }) << QStringList{"ALTER TABLE \"SC'OTT\".\"T2\" ENABLE ALL TRIGGERS"};
    // The loop quotes the names it builds its DDL from.
    QTest::newRow("constraints off: enabled ones, quoted names")
        << TCall([=](TOracle &Q) { Q.DisableAllConstraints(o, {"T'1"}); })
        << ConstraintBlock("ENABLED", "SC''OTT", "T''1", "DISABLE");
    // The status in the filter is the reverse of the action: enabling goes through the DISABLED
    // constraints, so those already enabled are left alone.
    QTest::newRow("constraints on: disabled ones")
        << TCall([=](TOracle &Q) { Q.EnableAllConstraints(o, {"T2"}); })
        << ConstraintBlock("DISABLED", "SC''OTT", "T2", "ENABLE");
    // Recycle-bin names hold characters such as = and $, so the name has to be in double quotes to
    // be accepted as an identifier.
    QTest::newRow("purge a dropped index")
        << TCall([](TOracle &Q) { Q.PurgeRecycleBinObject("INDEX", "BIN$x==$0"); })
        << QStringList{"PURGE INDEX \"BIN$x==$0\""};
    QTest::newRow("purge own bin") << TCall([](TOracle &Q) { Q.PurgeAllRecycleBin(false); })
                                   << QStringList{"PURGE RECYCLEBIN"};
    QTest::newRow("purge DBA bin") << TCall([](TOracle &Q) { Q.PurgeAllRecycleBin(true); })
                                   << QStringList{"PURGE DBA_RECYCLEBIN"};
    // A double quote within an identifier is doubled: V"1 is written "V""1".
    QTest::newRow("compile view") << TCall([](TOracle &Q) { Q.CompileView("S", "V\"1"); })
                                  << QStringList{"ALTER VIEW \"S\".\"V\"\"1\" COMPILE"};
    QTest::newRow("compile procedure debug")
        << TCall([](TOracle &Q) { Q.CompileProcedure("S", "P", true); })
        << QStringList{"ALTER PROCEDURE \"S\".\"P\" COMPILE DEBUG"};
    QTest::newRow("compile function")
        << TCall([](TOracle &Q) { Q.CompileFunction("S", "F", false); })
        << QStringList{"ALTER FUNCTION \"S\".\"F\" COMPILE"};
    // The order of the words counts in Oracle's syntax: DEBUG comes before the part to compile,
    // BODY here.
    QTest::newRow("compile package body with debug")
        << TCall([](TOracle &Q) { Q.CompilePackage("S", "K", true, "BODY"); })
        << QStringList{"ALTER PACKAGE \"S\".\"K\" COMPILE DEBUG BODY"};
    // With an empty part no keyword follows COMPILE, and Oracle then compiles both the
    // specification and the body.
    QTest::newRow("compile package whole")
        << TCall([](TOracle &Q) { Q.CompilePackage("S", "K", false, QString()); })
        << QStringList{"ALTER PACKAGE \"S\".\"K\" COMPILE"};
    QTest::newRow("compile type specification")
        << TCall([](TOracle &Q) { Q.CompileType("S", "TY", false, "SPECIFICATION"); })
        << QStringList{"ALTER TYPE \"S\".\"TY\" COMPILE SPECIFICATION"};
    QTest::newRow("compile materialized view")
        << TCall([](TOracle &Q) { Q.CompileMaterializedView("S", "MV"); })
        << QStringList{"ALTER MATERIALIZED VIEW \"S\".\"MV\" COMPILE"};
    // The item type selects the keyword, CLASS here and SOURCE in the next row. The quotes keep
    // the slash and the mixed case of the Java name.
    QTest::newRow("compile java class")
        << TCall([](TOracle &Q) { Q.CompileJava("S", "a/B", ItemType::JavaClass, QString()); })
        << QStringList{"ALTER JAVA CLASS \"S\".\"a/B\" COMPILE"};
    // A resolver that is not empty goes between the name and COMPILE, in the parentheses it was
    // passed with.
    QTest::newRow("compile java source with resolver") << TCall([](TOracle &Q) {
        Q.CompileJava("S", "Src", ItemType::JavaSource, "((* PUBLIC))");
    }) << QStringList{"ALTER JAVA SOURCE \"S\".\"Src\" RESOLVER ((* PUBLIC)) COMPILE"};
    // A Java resource has nothing to compile, so the call returns without sending anything.
    QTest::newRow("java resource: nothing")
        << TCall([](TOracle &Q) { Q.CompileJava("S", "R", ItemType::JavaResource, QString()); })
        << QStringList();
}

// Runs one row on a fresh connection. The log is not cleared after connecting, so the comparison
// also relies on ScriptedDialect::connect leaving no statements in it.
void TestOracleOperations::statements()
{
    QFETCH(TCall, call);
    QFETCH(QStringList, expected);
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    TOracle q(&conn);
    call(q);
    QCOMPARE(ScriptedDriver::statements(), expected);
}

// The statement names the recycle-bin row the user picked, and gives it a fresh name.
void TestOracleOperations::flashbackRestoresPickedDrop()
{
    // The new name ends in digits that differ from run to run, so the statement is matched against
    // a pattern; OracleFlashbackName is then checked with fixed numbers.
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    TOracle q(&conn);
    q.FlashbackTable("SCOTT", "EMP", "BIN$kq1==$0");
    const QStringList ran = ScriptedDriver::statements();
    // QCOMPARE leaves the function when it fails, so ran[0] below is not reached with an empty
    // log.
    QCOMPARE(ran.size(), 1);
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^FLASHBACK TABLE \"SCOTT\"\\.\"BIN\\$kq1==\\$0\"\\nTO BEFORE DROP "
                                "RENAME TO \"EMP\\$BIN[0-9]+\"$"))
                 .match(ran[0])
                 .hasMatch(),
             qPrintable(ran[0]));
    // The three results agree with name, $BIN and number cut to 30 characters. 30 X's leave no
    // room for a suffix; EMP gives 3 + 4 + 4 = 11 characters and stays whole; 26 T's with $BIN1234
    // would be 34, so the digits fall away and $BIN just fits.
    QCOMPARE(OracleFlashbackName(QString(30, u'X'), 42), QString(30, u'X'));
    QCOMPARE(OracleFlashbackName(QStringLiteral("EMP"), 1234), "EMP$BIN1234");
    QCOMPARE(OracleFlashbackName(QString(26, u'T'), 1234), QString(26, u'T') + "$BIN");
}

// Three tables: the second is refused; the third is not touched and the refusal is shown.
void TestOracleOperations::treeMaintenanceStopsAtFirstFailure()
{
    answerTree();
    TMainForm form;
    const QList<QTreeWidgetItem *> tables = folderItems(form, {"SCOTT", "Tables"});
    QCOMPARE(tables.size(), 3);
    // Unlike onMatch, this takes the text of the statement itself, without escapes. Only this one
    // statement is refused; the same command on A or C goes through.
    ScriptedDriver::on(QStringLiteral("ALTER TABLE \"SCOTT\".\"B\" DISABLE TABLE LOCK"),
                       ScriptedReply::error(QStringLiteral("ORA-00054: resource busy"), 54));
    // Loading the tree has logged its own queries. They are dropped here, so what follows in the
    // log comes from the maintenance run.
    ScriptedDriver::clearLog();
    // Has to exist before the run: the refusal is shown in a dialog, and its text is read back
    // through Errors().
    DialogAnswers answers;
    // The false result reports the refusal on B, although the statement for A has already run and
    // is not undone.
    QVERIFY(!RunTableMaintenance(&form, {tables[0], tables[1], tables[2]},
                                 TTableMaintenance::DisableTableLock, QString()));
    const QStringList ran = ScriptedDriver::statements();
    QVERIFY(ran.contains("ALTER TABLE \"SCOTT\".\"A\" DISABLE TABLE LOCK"));
    QVERIFY(ran.contains("ALTER TABLE \"SCOTT\".\"B\" DISABLE TABLE LOCK"));
    // The table name together with the action is searched for, so another statement that merely
    // mentions C would not fail the test.
    QVERIFY(!ran.join('\n').contains("\"C\" DISABLE"));
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(answers.Errors().first().contains("ORA-00054"));

    // The constraint loop runs from the tree too, one block per table.
    ScriptedDriver::clearLog();
    QVERIFY(RunTableMaintenance(&form, {tables[0], tables[2]},
                                TTableMaintenance::EnableAllConstraints, QString()));
    // Only the loop blocks hold DBMS_UTILITY, so other statements of the run do not disturb the
    // count.
    const QStringList blocks = ScriptedDriver::statements().filter("DBMS_UTILITY");
    QCOMPARE(blocks.size(), 2);
    // The blocks come in the order of the nodes passed in: A first, then C.
    QVERIFY(blocks[1].contains("c.TABLE_NAME = 'C'"));
}

// Compiles two selected views in one call and expects one ALTER VIEW for each, in the order of
// selection, with no error shown.
void TestOracleOperations::treeCompileRunsEach()
{
    answerTree();
    TMainForm form;
    const QList<QTreeWidgetItem *> views = folderItems(form, {"SCOTT", "Views"});
    QCOMPARE(views.size(), 2);
    ScriptedDriver::clearLog();
    DialogAnswers answers;
    QVERIFY(CompileObjects(&form, {views[0], views[1]}, false, QString()));
    // The log is filtered because the run may also send queries of its own; only the compile
    // statements are compared.
    QCOMPARE(
        ScriptedDriver::statements().filter("COMPILE"),
        (QStringList{"ALTER VIEW \"SCOTT\".\"V\" COMPILE", "ALTER VIEW \"SCOTT\".\"W\" COMPILE"}));
    QCOMPARE(answers.Errors(), QStringList());
}

// The tree's pop-up menu entries of Oracle tables and views run the dialect's statements on the
// selected nodes.
void TestOracleOperations::treeMenusReachTheDialect()
{
    answerTree();
    TMainForm form;
    const QList<QTreeWidgetItem *> tables = folderItems(form, {"SCOTT", "Tables"});
    QCOMPARE(tables.size(), 3);
    // Makes Node the single selected and current node, builds the pop-up menu for it and returns
    // the entry with the given object name or caption, or null if there is none. The next call
    // builds the menu again, so the action is used before that.
    const auto entry = [&form](QTreeWidgetItem *Node, const QString &Name) -> QAction * {
        form.ObjectsTree->clearSelection();
        form.ObjectsTree->setCurrentItem(Node);
        Node->setSelected(true);
        form.BuildTreePopupMenu(Node);
        // findChildren goes down through all levels, so entries in submenus are found too.
        for (QAction *action : form.ObjectsPopupMenu->findChildren<QAction *>())
            if (action->objectName() == Name || action->text() == Name)
                return action;
        return nullptr;
    };
    DialogAnswers answers;
    // The table is B, the middle one, so a command that took the first or last node of the folder
    // instead of the selected one would be noticed.
    for (const QString &name :
         {QStringLiteral("DisableAllConstraints"), QStringLiteral("EnableTableLock"),
          QStringLiteral("DisableAllTriggers")}) {
        QAction *action = entry(tables[1], name);
        QVERIFY2(action, qPrintable(name));
        // Cleared after the menu has been built, so that only statements set off by the action
        // count.
        ScriptedDriver::clearLog();
        action->trigger();
        const QString ran = ScriptedDriver::statements().join('\n');
        // B shows up in two forms: as the identifier "B" in the ALTER TABLE statements, and as the
        // literal 'B' in the filter of the constraint block.
        QVERIFY2(ran.contains("\"B\"") || ran.contains("'B'"), qPrintable(ran));
    }
    // folderItems expanded only the Tables folder, so the Views folder is looked up from the
    // connection node and expanded here.
    QTreeWidgetItem *views = child(child(form.ObjectsTree->topLevelItem(0), "SCOTT"), "Views");
    QVERIFY(views && form.ExpandNode(views, false));
    // This entry is found by its caption. Child 1 is W, which makes the expected statement differ
    // from one for the first view.
    QAction *compile = entry(views->child(1), QStringLiteral("Compile View"));
    QVERIFY(compile);
    ScriptedDriver::clearLog();
    compile->trigger();
    QCOMPARE(ScriptedDriver::statements().filter("COMPILE"),
             QStringList{"ALTER VIEW \"SCOTT\".\"W\" COMPILE"});
    QCOMPARE(answers.Errors(), QStringList());
}

// Where the closing END carries the old name, the rewrite puts END and the new name in double
// quotes on a line of their own and drops the semicolons and blanks after it. In the other cases
// the source must come back unchanged, down to its last semicolon.
void TestOracleOperations::routineEndRewrite_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("END name;") << "BEGIN\n  NULL;\nEND P;"
                               << "P"
                               << "P_COPY"
                               << "BEGIN\n  NULL;\nEND \"P_COPY\"";
    // The keyword and an unquoted name are matched in any case: "end   p ;; " and a line break
    // become END "Q", with nothing after it.
    QTest::newRow("any case, blanks, several semicolons") << "begin null;\nend   p ;; \n"
                                                          << "P"
                                                          << "Q"
                                                          << "begin null;\nEND \"Q\"";
    // The blank before END is replaced by a line break, so a routine written on one line ends up
    // on two.
    QTest::newRow("quoted old name") << "BEGIN NULL; END \"Mixed\";"
                                     << "Mixed"
                                     << "M2"
                                     << "BEGIN NULL;\nEND \"M2\"";
    // The old name is passed as stored, A"B$1, while the source spells it with the inner quote
    // doubled, "A""B$1"; the rewrite has to match the second form from the first.
    QTest::newRow("quoted old name with inner quotes") << "BEGIN NULL; END \"A\"\"B$1\";"
                                                       << "A\"B$1"
                                                       << "C"
                                                       << "BEGIN NULL;\nEND \"C\"";
    QTest::newRow("bare END unchanged") << "BEGIN NULL; END;"
                                        << "P"
                                        << "Q"
                                        << "BEGIN NULL; END;";
    // A closing name other than the old one is not the routine's own name as far as the rewrite
    // can tell, so it is left alone.
    QTest::newRow("another name unchanged") << "BEGIN NULL; END R;"
                                            << "P"
                                            << "Q"
                                            << "BEGIN NULL; END R;";
    // "$" in either name is literal: no group is substituted.
    QTest::newRow("dollar names") << "BEGIN NULL; END P$1;"
                                  << "P$1"
                                  << "N$1$0"
                                  << "BEGIN NULL;\nEND \"N$1$0\"";
    // As a regular expression A.B would match AXB. The old name has to be escaped before it goes
    // into a pattern.
    QTest::newRow("old name is not a pattern") << "BEGIN NULL; END AXB;"
                                               << "A.B"
                                               << "Q"
                                               << "BEGIN NULL; END AXB;";
    // In a QString replacement by regular expression \1 stands for the first captured group, so
    // the backslash of the new name must come through as plain text.
    QTest::newRow("backslash in the new name") << "BEGIN NULL; END P;"
                                               << "P"
                                               << "N\\1"
                                               << "BEGIN NULL;\nEND \"N\\1\"";
    // The new name is quoted like any identifier, with its inner quote doubled: N"Q becomes
    // "N""Q".
    QTest::newRow("double quote in the new name") << "BEGIN NULL; END P;"
                                                  << "P"
                                                  << "N\"Q"
                                                  << "BEGIN NULL;\nEND \"N\"\"Q\"";
}

void TestOracleOperations::routineEndRewrite()
{
    QFETCH(QString, source);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QString, expected);
    QCOMPARE(RewriteOracleRoutineEnd(source, oldName, newName), expected);
}

// Flags other than 0 are expected only if the database is the same and the target schema equals
// the source schema SCOTT exactly. The comparison respects case, since "scott" and "SCOTT" in
// double quotes are two different schemas.
void TestOracleOperations::tableCopyFlags_data()
{
    QTest::addColumn<bool>("sameDatabase");
    QTest::addColumn<QString>("targetSchema");
    QTest::addColumn<int>("flags");
    QTest::newRow("same schema of the same database") << true << "SCOTT" << 31;
    QTest::newRow("other schema") << true << "HR" << 0;
    QTest::newRow("schema differing in case") << true << "scott" << 0;
    QTest::newRow("other database") << false << "SCOTT" << 0;
}

void TestOracleOperations::tableCopyFlags()
{
    QFETCH(bool, sameDatabase);
    QFETCH(QString, targetSchema);
    QFETCH(int, flags);
    QCOMPARE(OracleCopyTableFlags(sameDatabase, QStringLiteral("SCOTT"), targetSchema), flags);
}

// View and sequence copied from one scripted connection to another: read on the source,
// created on the target under the target schema and new name.
void TestOracleOperations::copies()
{
    TMConnection source;
    ScriptedDialect::connect(source, Protocol);
    TOracle q(&source);
    for (TItemType k : {ItemType::Table, ItemType::View, ItemType::Procedure, ItemType::Function,
                        ItemType::Package, ItemType::Trigger, ItemType::Sequence, ItemType::Type,
                        ItemType::Operator, ItemType::Tablespace, ItemType::User, ItemType::Role,
                        ItemType::DatabaseLink, ItemType::Synonym, ItemType::MaterializedView,
                        ItemType::MaterializedViewLog, ItemType::XMLSchema, ItemType::Directory})
        QVERIFY(q.CanCopy(k));
    // The reverse check: a Java source is not offered for copying. The message gives the number of
    // the item type, as the loop variable would not show in a failure.
    for (TItemType k : {ItemType::JavaSource})
        QVERIFY2(!q.CanCopy(k), qPrintable(QString::number(k)));

    // The target gets no scripted rows: a read sent to it by mistake would appear in its log and
    // break the count of two below.
    TMConnection target;
    target.SetProtocol(TargetProtocol);
    target.Connect();
    answerView(Protocol);
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_SEQUENCES"),
        ScriptedReply::rows({"SEQUENCE_OWNER", "SEQUENCE_NAME", "INCREMENT_BY", "LAST_NUMBER",
                             "MIN_VALUE", "MAX_VALUE", "CACHE_SIZE", "CYCLE_FLAG", "ORDER_FLAG"})
            .row({"SCOTT", "S", "1", "10", "1", "999", "0", "N", "N"}),
        Protocol);
    // Cleared after both connections are open, so that the target's log holds just the statements
    // that create the copies.
    ScriptedDriver::clearLog();
    q.CopyView("SCOTT", "EMP", &target, "HR", "EMP_COPY", 0);
    q.CopySequence("SCOTT", "S", &target, "HR", "S_COPY", 0);
    const QStringList created = ScriptedDriver::statements(TargetProtocol);
    // One statement for each copy, in the order of the calls, which the indexes below rely on.
    QCOMPARE(created.size(), 2);
    QVERIFY2(created[0].startsWith("CREATE OR REPLACE VIEW \"HR\".\"EMP_COPY\""),
             qPrintable(created[0]));
    QVERIFY2(created[1].startsWith("CREATE SEQUENCE \"HR\".\"S_COPY\""), qPrintable(created[1]));
    // Reads ran on the source only.
    QVERIFY(ScriptedDriver::statements(Protocol).filter("CREATE").isEmpty());

    // No target: nothing runs.
    ScriptedDriver::clearLog();
    q.CopyView("SCOTT", "EMP", nullptr, "HR", "EMP_COPY", 0);
    QCOMPARE(ScriptedDriver::statements(), QStringList());
}

// A copy whose object cannot be read or is not there raises, so the copy dialog reports it
// failed; nothing reaches the target.
void TestOracleOperations::copyFailures()
{
    TMConnection source;
    ScriptedDialect::connect(source, Protocol);
    TMConnection target;
    target.SetProtocol(TargetProtocol);
    target.Connect();
    TOracle q(&source);
    // First case: the query for the view's text fails on the source.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_VIEWS V"),
                            ScriptedReply::error(QStringLiteral("ORA-00942: missing view"), 942),
                            Protocol);
    ScriptedDriver::clearLog();
    DialogAnswers answers;
    // Written out by hand because the message is checked as well as the exception: the server's
    // own error text must reach the caller.
    try {
        q.CopyView("SCOTT", "EMP", &target, "HR", "EMP_COPY", 0);
        QFAIL("a failed load was taken as copied");
    } catch (const Exception &E) {
        QVERIFY2(E.message().contains("ORA-00942"), qPrintable(E.message()));
    }
    // Second case: the same pattern is scripted again, now with columns and no rows. The query
    // succeeds but the view does not exist, and the test relies on this later reply taking the
    // place of the error.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.ALL_VIEWS V"),
                            ScriptedReply::rows({"OWNER", "VIEW_NAME", "CONSTRAINT_NAME",
                                                 "RESTRICTION", "TEXT", "COMMENTS"}),
                            Protocol);
    QVERIFY_THROWS_EXCEPTION(Exception, q.CopyView("SCOTT", "GONE", &target, "HR", "G", 0));
    // The log was last cleared before the first attempt, so this covers both failures.
    QCOMPARE(ScriptedDriver::statements(TargetProtocol), QStringList());
    // The dialect raises the error and shows no dialog itself; reporting is left to the caller.
    QCOMPARE(answers.Errors(), QStringList());
}

// From the tree through the copy dialog: a view is copied, and a view that cannot be read ends
// the run as a failed copy. (A run copies tables before views, so the views go alone.)
void TestOracleOperations::copyDialogReportsEachObject()
{
    answerTree();
    answerEmptyLists();
    TMainForm form;
    // Called for its effect: it opens the connection and expands the tree as far as SCOTT, so that
    // the Views folder can be found below.
    QVERIFY(!folderItems(form, {"SCOTT", "Tables"}).isEmpty());
    QTreeWidgetItem *views = child(child(form.ObjectsTree->topLevelItem(0), "SCOTT"), "Views");
    QVERIFY(views && form.ExpandNode(views, false));
    QCOMPARE(childTexts(views), (QStringList{"V", "W"}));
    // The patterns name the view, so V and W get different answers within the same run: V can be
    // read and W is refused.
    ScriptedDriver::onMatch(
        QStringLiteral("V\\.VIEW_NAME='V'"),
        ScriptedReply::rows(
            {"OWNER", "VIEW_NAME", "CONSTRAINT_NAME", "RESTRICTION", "TEXT", "COMMENTS"})
            .row({"SCOTT", "V", nullptr, nullptr, "select 1 a from dual", nullptr}));
    ScriptedDriver::onMatch(QStringLiteral("V\\.VIEW_NAME='W'"),
                            ScriptedReply::error(QStringLiteral("ORA-01031: insufficient "
                                                                "privileges"),
                                                 1031));
    ScriptedDriver::clearLog();
    DialogAnswers answers;
    // Execute returns only after the dialog has been closed, so whatever closes it has to be set
    // up before that call.
    TCopyObjectsDialog dialog;
    // The dialog stays open to show its errors: closed once the run has ended.
    QTimer closer;
    // Runs every 20 ms inside the dialog's own event loop. It closes the dialog only when that is
    // visible, no longer busy, and its button has lost the Stop caption; a click while the caption
    // is still there would stop the run instead. The timer is declared after the dialog and so
    // destroyed before it.
    QObject::connect(&closer, &QTimer::timeout, &dialog, [&dialog] {
        if (dialog.isVisible() && !dialog.Busy && dialog.StopBtn->text() != UIStrings::CopyStop())
            dialog.StopBtnClick();
    });
    closer.start(20);
    // Both views go in one call with V first, so the list of errors has to tell the one that
    // failed from the one that was copied.
    dialog.Execute({views->child(0), views->child(1)}, nullptr, views);
    QStringList listed;
    for (int i = 0; i < dialog.ErrorsList->count(); ++i)
        listed << dialog.ErrorsList->item(i)->text();
    QCOMPARE(listed.size(), 1);
    QVERIFY2(listed[0].contains("ORA-01031"), qPrintable(listed[0]));
    // The copy goes into the schema it came from, where V is taken, so it is named V_COPY1. W adds
    // no entry, because it was not copied.
    QCOMPARE(dialog.Messages, TStrArray{QStringLiteral("V_COPY1")});
    QCOMPARE(ScriptedDriver::statements().filter("CREATE"),
             QStringList{"CREATE OR REPLACE VIEW \"SCOTT\".\"V_COPY1\" AS\nselect 1 a from dual"});
    QCOMPARE(answers.Errors(), QStringList());
}

// An empty refused column means that the copy has to succeed; otherwise it holds the beginning of
// the message the exception must carry. The version is that of the target server, with the major
// release in millions: 19000000 is 19c.
void TestOracleOperations::copyUserCarriesNoPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("password user, 19c: no authentication")
        << "8F2A61C1A9B8" << 19000000 << QString()
        << QStringList{"CREATE USER \"HR_COPY\"\nNO AUTHENTICATION\nDEFAULT TABLESPACE "
                       "\"USERS\"\nTEMPORARY TABLESPACE \"TEMP\"\nPROFILE \"DEFAULT\""};
    // NO AUTHENTICATION is not available in 12c. A user created there would need a password, and
    // the source gives only a stored verifier, so the copy is refused and nothing is sent.
    QTest::newRow("password user, 12c: refused")
        << "8F2A61C1A9B8" << 12000000 << "\"HR\" is not copied" << QStringList();
    // An external user has no password to lose, so it is copied to the older server too.
    QTest::newRow("external user") << "EXTERNAL" << 12000000 << QString()
                                   << QStringList{"CREATE USER \"HR_COPY\"\nIDENTIFIED EXTERNALLY\n"
                                                  "DEFAULT TABLESPACE \"USERS\"\nTEMPORARY "
                                                  "TABLESPACE \"TEMP\"\nPROFILE \"DEFAULT\""};
}

void TestOracleOperations::copyUserCarriesNoPassword()
{
    QFETCH(QString, password);
    QFETCH(int, version);
    QFETCH(QString, refused);
    QFETCH(QStringList, expected);
    TMConnection source;
    ScriptedDialect::connect(source, Protocol);
    // Set before the target connects, and for its protocol only, because the clauses must fit the
    // server that runs the CREATE USER.
    ScriptedDriver::setServerVersion(version, QString(), TargetProtocol);
    TMConnection target;
    target.SetProtocol(TargetProtocol);
    target.Connect();
    // Kept in a local variable because constData() points into this array and is valid only as
    // long as the array lives.
    const QByteArray text = password.toLatin1();
    answerUser(text.constData());
    ScriptedDriver::clearLog();
    TOracle q(&source);
    try {
        q.CopyUser("HR", &target, "HR_COPY", 0);
        // Reached only if the copy did not throw: a row that expects a refusal fails here.
        QVERIFY(refused.isEmpty());
    } catch (const Exception &E) {
        QVERIFY2(!refused.isEmpty() && E.message().startsWith(refused), qPrintable(E.message()));
    }
    const QStringList created = ScriptedDriver::statements(TargetProtocol);
    QCOMPARE(created, expected);
    const QString all = created.join('\n');
    // The word EXTERNAL is exempt, since it is part of the expected IDENTIFIED EXTERNALLY and is
    // no secret.
    QVERIFY(!all.contains(password) || password == "EXTERNAL");
    QVERIFY(!all.contains("IDENTIFIED BY"));
    QVERIFY(!all.contains("EXPIRE"));
}

// The expected column has two uses: the statement sent to the target when the copy succeeds, or
// the full message of the exception when it is refused.
void TestOracleOperations::copyRole_data()
{
    QTest::addColumn<QString>("passwordRequired");
    QTest::addColumn<QString>("expected");
    QTest::newRow("password role refused")
        << "YES"
        << "\"R\" is not copied: the role is identified by a password, which cannot be read "
           "back; create the copy in the role designer.";
    QTest::newRow("role without identification") << "NO"
                                                 << "CREATE ROLE \"R_COPY\"\nNOT IDENTIFIED";
    QTest::newRow("external role") << "EXTERNAL"
                                   << "CREATE ROLE \"R_COPY\"\nIDENTIFIED EXTERNALLY";
}

// A role is copied with its identification, never with a password.
void TestOracleOperations::copyRole()
{
    QFETCH(QString, passwordRequired);
    QFETCH(QString, expected);
    TMConnection source;
    ScriptedDialect::connect(source, Protocol);
    TMConnection target;
    target.SetProtocol(TargetProtocol);
    target.Connect();
    answerEmptyLists();
    const QByteArray required = passwordRequired.toLatin1();
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.DBA_ROLES WHERE"),
        ScriptedReply::rows({"ROLE", "PASSWORD_REQUIRED"}).row({"R", required.constData()}),
        Protocol);
    ScriptedDriver::clearLog();
    TOracle q(&source);
    // The outcome decides what expected is compared with. A wrong outcome still fails, because a
    // statement does not equal a message. After a refusal the target's log must also be empty.
    try {
        q.CopyRole("R", &target, "R_COPY", 0);
        QCOMPARE(ScriptedDriver::statements(TargetProtocol), QStringList{expected});
    } catch (const Exception &E) {
        QCOMPARE(E.message(), expected);
        QCOMPARE(ScriptedDriver::statements(TargetProtocol), QStringList());
    }
}

// As in copyRole_data, expected is either the one statement sent or the message of the refusal.
// The owner decides between them for views, sequences and synonyms.
void TestOracleOperations::renames_data()
{
    QTest::addColumn<TCall>("call");
    QTest::addColumn<QString>("expected");
    // The old name is quoted with its inner quote doubled, T"1 as "T""1", and the new name follows
    // without a schema, since a rename does not move the table.
    QTest::newRow("table") << TCall([](TOracle &Q) { Q.RenameTable("S", "T\"1", "T2"); })
                           << "ALTER TABLE \"S\".\"T\"\"1\" RENAME TO \"T2\"";
    QTest::newRow("trigger") << TCall([](TOracle &Q) { Q.RenameTrigger("S", "TR", "TR2"); })
                             << "ALTER TRIGGER \"S\".\"TR\" RENAME TO \"TR2\"";
    // RENAME takes no owner: the session's own schema (SCOTT) only.
    QTest::newRow("own view") << TCall([](TOracle &Q) { Q.RenameView("SCOTT", "V\"1", "V2"); })
                              << "RENAME \"V\"\"1\" TO \"V2\"";
    QTest::newRow("own sequence") << TCall([](TOracle &Q) { Q.RenameSequence("SCOTT", "Q", "Q2"); })
                                  << "RENAME \"Q\" TO \"Q2\"";
    QTest::newRow("own synonym") << TCall([](TOracle &Q) { Q.RenameSynonym("SCOTT", "SY", "SY2"); })
                                 << "RENAME \"SY\" TO \"SY2\"";
    // S is not the session's schema SCOTT. Sent without an owner, the statement would look for V
    // in SCOTT, so the call has to refuse instead of running it.
    QTest::newRow("view of another schema")
        << TCall([](TOracle &Q) { Q.RenameView("S", "V", "V2"); })
        << "Oracle renames a view only in your own schema: \"V\" of S keeps its name. Connect "
           "as S to rename it.";
    QTest::newRow("sequence of another schema")
        << TCall([](TOracle &Q) { Q.RenameSequence("S", "Q", "Q2"); })
        << "Oracle renames a sequence only in your own schema: \"Q\" of S keeps its name. "
           "Connect as S to rename it.";
    QTest::newRow("synonym of another schema")
        << TCall([](TOracle &Q) { Q.RenameSynonym("S", "SY", "SY2"); })
        << "Oracle renames a synonym only in your own schema: \"SY\" of S keeps its name. "
           "Connect as S to rename it.";
    // An empty owner and the owner PUBLIC, in the next row, both denote a public synonym and get
    // the same message, which differs from the one for another user's synonym.
    QTest::newRow("public synonym")
        << TCall([](TOracle &Q) { Q.RenameSynonym("", "SY", "SY2"); })
        << "Oracle cannot rename the public synonym \"SY\": it keeps its name. Create one under "
           "the new name and drop this one instead.";
    QTest::newRow("public synonym by owner")
        << TCall([](TOracle &Q) { Q.RenameSynonym("PUBLIC", "SY", "SY2"); })
        << "Oracle cannot rename the public synonym \"SY\": it keeps its name. Create one under "
           "the new name and drop this one instead.";
    QTest::newRow("tablespace") << TCall([](TOracle &Q) { Q.RenameTablespace("TS", "TS2"); })
                                << "ALTER TABLESPACE \"TS\" RENAME TO \"TS2\"";
    // Oracle has no rename for procedures, packages and roles, so these calls raise a message even
    // where the owner would be allowed to make changes.
    QTest::newRow("procedure: not supported")
        << TCall([](TOracle &Q) { Q.RenameProcedure("S", "P", "P2"); })
        << "Oracle cannot rename the procedure \"P\": it keeps its name.";
    QTest::newRow("package: not supported")
        << TCall([](TOracle &Q) { Q.RenamePackage("S", "K", "K2"); })
        << "Oracle cannot rename the package \"K\": it keeps its name.";
    QTest::newRow("role: not supported")
        << TCall([](TOracle &Q) { Q.RenameRole("R", "R2"); })
        << "Oracle cannot rename the role \"R\": it keeps its name.";
}

void TestOracleOperations::renames()
{
    QFETCH(TCall, call);
    QFETCH(QString, expected);
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    TOracle q(&conn);
    // Each row must end in one of two ways: exactly one statement in the whole log, or an
    // exception with the expected text and no statement at all.
    try {
        call(q);
        QCOMPARE(ScriptedDriver::statements(), QStringList{expected});
    } catch (const Exception &E) {
        QCOMPARE(E.message(), expected);
        QCOMPARE(ScriptedDriver::statements(), QStringList());
    }
}

// Renaming a user from the tree: the server has no rename, the user is told so and the node
// keeps its name.
void TestOracleOperations::noRenameKeepsName()
{
    answerTree();
    TMainForm form;
    const QList<QTreeWidgetItem *> users = folderItems(form, {"Security", "Users"});
    QVERIFY(!users.isEmpty());
    QTreeWidgetItem *hr = users.first();
    QCOMPARE(hr->text(0), "HR");
    ScriptedDriver::clearLog();
    DialogAnswers answers;
    // Queues the answer for the dialog that asks for the new name; it has to be there before
    // RenameNode opens it.
    answers.Names << QStringLiteral("HR2");
    RenameNode(&form, hr);
    // The caption is read again after the refusal: a tree that took over HR2 before the server
    // agreed would fail here.
    QCOMPARE(hr->text(0), "HR");
    QCOMPARE(answers.Errors(),
             QStringList{"Oracle cannot rename the user \"HR\": it keeps its name."});
    // Only statements with the new name are looked for, so queries the command may send for other
    // reasons do not matter.
    QCOMPARE(ScriptedDriver::statements().filter("HR2"), QStringList());
}

// Supplies main with the application object that the forms and dialogs above need. The moc output
// is included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestOracleOperations)
#include "tst_oracleoperations.moc"
