// MySQL routine definitions without a server: the statements that turn a loaded routine into
// an edited one (ALTER for characteristics and comment, DROP and CREATE otherwise, grants),
// the catalogue statements of the old and the current load, and reading the parameter list and
// return type out of SHOW CREATE.

#include "core/mconnection.h"
#include "dbms/mysql/mysqlprocedure.h"
#include "platform/access/scripted/scripteddriver.h"

#include <QtTest>
#include <functional>

// Covers four areas without a real database: the statements written for an edited routine, the
// catalogue queries, the reading of a SHOW CREATE header, and a full load through TMConnection.
// For the first, a row holds an edit function that generate() applies to a copy of
// LoadedRoutine(), so the row states only its difference. The load test scripts the replies in
// ScriptedDriver, whose state is static: it has to be reset around each row, and its log cleared
// after connecting. The metatype declaration lets the edit functions travel in a QtTest column.
Q_DECLARE_METATYPE(std::function<void(TMySQLProcedureInfo &)>)

namespace
{

using TEdit = std::function<void(TMySQLProcedureInfo &)>;

TMySQLProcedureInfo LoadedRoutine(bool IsFunction)
{
    // Definer, Deterministic and Privileges are left at their defaults, so the expected CREATE has
    // no DEFINER or DETERMINISTIC line, and a privilege set by a row counts as new.
    TMySQLProcedureInfo info;
    info.Database = QStringLiteral("d");
    info.Name = IsFunction ? QStringLiteral("f") : QStringLiteral("p");
    info.Parameters = QStringLiteral("IN a INT");
    if (IsFunction)
        info.ReturnType = QStringLiteral("int(11)");
    // The CRLF breaks are deliberate: the expected statements contain plain "\n", so the generator
    // has to convert them.
    info.Body = QStringLiteral("BEGIN\r\n  RETURN a;\r\nEND");
    info.SecurityType = QStringLiteral("DEFINER");
    info.DataAccess = QStringLiteral("CONTAINS SQL");
    info.Comment = QStringLiteral("c");
    return info;
}

TUserPrivilegesInfo Grantee(const QString &Name, const QStringList &Privileges)
{
    TUserPrivilegesInfo user;
    user.Name = Name;
    // An empty list leaves a user with no privileges. createScript() uses this for a user who
    // stays listed after losing the grant.
    for (const QString &privilege : Privileges)
        user.Privileges.append({privilege, true, false, false});
    return user;
}

// The head of the CREATE for LoadedRoutine(false). It ends with a line break, so a row can append
// the body directly.
const QString ProcCreate = QStringLiteral("CREATE PROCEDURE `d`.`p`(IN a INT)\n"
                                          "CONTAINS SQL\n"
                                          "SQL SECURITY DEFINER\n"
                                          "COMMENT 'c'\n");
// The "!!" line and the empty line after it separate the DROP from what follows, just as they
// separate a grant from the statement before it.
const QString ProcDrop = QStringLiteral("DROP PROCEDURE IF EXISTS `d`.`p`;\n!!\n\n");

} // namespace

class TestMySQLProcedure : public QObject
{
    Q_OBJECT
private slots:
    void generate_data();
    void generate();
    void createScript();
    void loadStatements_data();
    void loadStatements();
    void routineHeader_data();
    void routineHeader();
    void loadByVersion_data();
    void loadByVersion();
};

void TestMySQLProcedure::generate_data()
{
    QTest::addColumn<bool>("isFunction");
    // The lambdas are wrapped in TEdit because a streamed value must have exactly the type of its
    // column, and a bare lambda has a type of its own.
    QTest::addColumn<TEdit>("edit");
    QTest::addColumn<QString>("expected");

    // The generator returns a list, and joining an empty one gives "", which is how "no statement"
    // looks in this column.
    QTest::newRow("nothing changed") << false << TEdit([](TMySQLProcedureInfo &) {}) << "";
    QTest::newRow("comment only: ALTER")
        << false << TEdit([](TMySQLProcedureInfo &I) { I.Comment = "it's new"; })
        << "ALTER PROCEDURE `d`.`p`\nCOMMENT 'it''s new';";
    // The clause is written with '' because an ALTER without it would leave the old comment in
    // place.
    QTest::newRow("comment removed: ALTER with an empty comment")
        << false << TEdit([](TMySQLProcedureInfo &I) { I.Comment.clear(); })
        << "ALTER PROCEDURE `d`.`p`\nCOMMENT '';";
    QTest::newRow("security only")
        << false << TEdit([](TMySQLProcedureInfo &I) { I.SecurityType = "INVOKER"; })
        << "ALTER PROCEDURE `d`.`p`\nSQL SECURITY INVOKER;";
    QTest::newRow("data access and comment of a function, in clause order")
        << true << TEdit([](TMySQLProcedureInfo &I) {
               // Set in the opposite order to the expected clauses, to show that the output order
               // is fixed: data access before comment.
               I.Comment = "x";
               I.DataAccess = "READS SQL DATA";
           })
        << "ALTER FUNCTION `d`.`f`\nREADS SQL DATA\nCOMMENT 'x';";
    // An emptied security type is treated as "no change", unlike the emptied comment above, which
    // is written.
    QTest::newRow("security emptied: no clause, no statement")
        << false << TEdit([](TMySQLProcedureInfo &I) { I.SecurityType.clear(); }) << "";
    // MySQL's ALTER PROCEDURE cannot change a body, so the routine is dropped and created again.
    // The blanks after END are trimmed before the ";" is added.
    QTest::newRow("body changed: DROP and CREATE, last line gets ;")
        << false << TEdit([](TMySQLProcedureInfo &I) { I.Body = "BEGIN\r\n  SELECT 1;\r\nEND  "; })
        << ProcDrop + ProcCreate + "BEGIN\n  SELECT 1;\nEND;";
    // After "-- done" the ";" would belong to the comment and the statement would have no end.
    QTest::newRow("body ending in a line comment: ; on its own line")
        << false
        << TEdit([](TMySQLProcedureInfo &I) { I.Body = "BEGIN\n  SELECT 1;\nEND -- done"; })
        << ProcDrop + ProcCreate + "BEGIN\n  SELECT 1;\nEND -- done\n;";
    QTest::newRow("body already ending with ;")
        << false << TEdit([](TMySQLProcedureInfo &I) { I.Body = "SELECT 1;"; })
        << ProcDrop + ProcCreate + "SELECT 1;";
    // QString::replace() works in place and ProcCreate is const, so the row patches a copy.
    QTest::newRow("parameters changed")
        << false << TEdit([](TMySQLProcedureInfo &I) { I.Parameters = "IN a INT, OUT b INT"; })
        << ProcDrop + QString(ProcCreate).replace("(IN a INT)", "(IN a INT, OUT b INT)") +
               "BEGIN\n  RETURN a;\nEND;";
    // The clause goes between CREATE and PROCEDURE, with user and host quoted separately: o'k@%
    // becomes 'o''k'@'%'.
    QTest::newRow("definer changed")
        << false << TEdit([](TMySQLProcedureInfo &I) { I.Definer = "o'k@%"; })
        << ProcDrop +
               QString(ProcCreate)
                   .replace("CREATE PROCEDURE", "CREATE DEFINER='o''k'@'%' PROCEDURE") +
               "BEGIN\n  RETURN a;\nEND;";
    // The pattern "INT)\n" matches the end of the parameter list, which puts DETERMINISTIC ahead
    // of CONTAINS SQL.
    QTest::newRow("deterministic changed")
        << false << TEdit([](TMySQLProcedureInfo &I) { I.Deterministic = true; })
        << ProcDrop + QString(ProcCreate).replace("INT)\n", "INT)\nDETERMINISTIC\n") +
               "BEGIN\n  RETURN a;\nEND;";
    QTest::newRow("return type changed")
        << true << TEdit([](TMySQLProcedureInfo &I) { I.ReturnType = "bigint"; })
        << "DROP FUNCTION IF EXISTS `d`.`f`;\n!!\n\nCREATE FUNCTION `d`.`f`(IN a INT)\n"
           "RETURNS bigint\nCONTAINS SQL\nSQL SECURITY DEFINER\nCOMMENT 'c'\n"
           "BEGIN\n  RETURN a;\nEND;";
    QTest::newRow("empty body: nothing, also no grant")
        << false << TEdit([](TMySQLProcedureInfo &I) {
               // The empty body stops everything: the grant set on the next line is a real
               // difference, but it is not written either.
               I.Body.clear();
               I.Privileges = {Grantee("u@h", {"EXECUTE"})};
           })
        << "";
    QTest::newRow("grant on a function") << true << TEdit([](TMySQLProcedureInfo &I) {
        // The loaded routine has no privileges, so this one is new. The name u@h is quoted as
        // 'u'@'h', the routine kind is named before the routine, and the GRANT ends without a ";".
        I.Privileges = {Grantee("u@h", {"EXECUTE"})};
    }) << "GRANT EXECUTE ON FUNCTION `d`.`f` TO 'u'@'h'";
    QTest::newRow("comment and a grant: separated by !!")
        << false << TEdit([](TMySQLProcedureInfo &I) {
               // The comment gives an ALTER and the privilege a GRANT. Between them come "!!" and
               // an empty line, the same separator as after a DROP.
               I.Comment = "n";
               I.Privileges = {Grantee("u@h", {"ALTER ROUTINE"})};
           })
        << "ALTER PROCEDURE `d`.`p`\nCOMMENT 'n';\n!!\n\n"
           "GRANT ALTER ROUTINE ON PROCEDURE `d`.`p` TO 'u'@'h'";
}

void TestMySQLProcedure::generate()
{
    QFETCH(bool, isFunction);
    QFETCH(TEdit, edit);
    QFETCH(QString, expected);
    const TMySQLProcedureInfo old = LoadedRoutine(isFunction);
    // Starting from a copy of old keeps all fields equal except those the edit touches.
    TMySQLProcedureInfo edited = old;
    edit(edited);
    // Joining the lines makes empty entries visible in the comparison, such as the one after "!!".
    QCOMPARE(GenerateMySQLProcedureSQL(edited, old, isFunction).join(u'\n'), expected);
}

// A re-created routine has lost its grants with the DROP: the grants it keeps are written
// again, and one the user removed is simply not granted (a REVOKE would fail).
void TestMySQLProcedure::createScript()
{
    TMySQLProcedureInfo old = LoadedRoutine(false);
    old.Privileges = {Grantee("u@h", {"EXECUTE"}), Grantee("gone@h", {"EXECUTE"})};
    TMySQLProcedureInfo edited = old;
    // The new body is what forces DROP and CREATE here; the privileges alone would not, as the
    // last check shows.
    edited.Body = QStringLiteral("SELECT 2");
    // gone@h stays in the list without privileges. In a script with a DROP it must leave no trace,
    // while on an unchanged routine it needs a REVOKE.
    edited.Privileges = {Grantee("u@h", {"EXECUTE"}), Grantee("gone@h", {})};
    const QString script = GenerateMySQLProcedureSQL(edited, old, false).join(u'\n');
    QVERIFY2(script.startsWith(ProcDrop), qPrintable(script));
    QVERIFY2(script.endsWith("SELECT 2;\n!!\n\nGRANT EXECUTE ON PROCEDURE `d`.`p` TO 'u'@'h'"),
             qPrintable(script));
    QVERIFY(!script.contains("REVOKE"));

    // The create script of a new routine: no DROP, its grants.
    const QString create = GenerateMySQLProcedureCreateSQL(edited, false).join(u'\n');
    // The create script has no old state to compare with: u@h gets its grant although it already
    // had it in old, and gone@h with its empty list gets nothing.
    QCOMPARE(create, ProcCreate + "SELECT 2;\n!!\n\nGRANT EXECUTE ON PROCEDURE `d`.`p` TO 'u'@'h'");

    // Privileges only, on an unchanged routine: REVOKE for the removed one.
    TMySQLProcedureInfo revoked = old;
    // EXECUTE of u@h is the same on both sides, so it is neither granted again nor revoked.
    revoked.Privileges = {Grantee("u@h", {"EXECUTE"}), Grantee("gone@h", {})};
    QCOMPARE(GenerateMySQLProcedureSQL(revoked, old, false).join(u'\n'),
             "REVOKE EXECUTE ON PROCEDURE `d`.`p` FROM 'gone'@'h'");
}

void TestMySQLProcedure::loadStatements_data()
{
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("isFunction");
    QTest::addColumn<QString>("procTable");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("privileges");

    // The name d'b is written as 'd''b' in all three queries. The mysql.proc query selects
    // param_list and returns, which the catalogue query lacks; on that path they have to come from
    // SHOW CREATE.
    QTest::newRow("case-sensitive procedure")
        << true << false
        << "SELECT db,name,sql_data_access,is_deterministic,security_type,definer,param_list,"
           "returns,comment,body\nFROM mysql.proc\nWHERE db='d''b' AND name='n'\n"
           "AND type='PROCEDURE'"
        << "SELECT ROUTINE_SCHEMA,ROUTINE_NAME,SQL_DATA_ACCESS,IS_DETERMINISTIC,SECURITY_TYPE,"
           "DEFINER,ROUTINE_COMMENT,ROUTINE_DEFINITION\nFROM INFORMATION_SCHEMA.ROUTINES\n"
           "WHERE ROUTINE_SCHEMA='d''b' AND ROUTINE_NAME='n'\nAND ROUTINE_TYPE='PROCEDURE'"
        << "SELECT User,Host,Proc_priv\nFROM mysql.procs_priv\nWHERE Db='d''b' AND "
           "Routine_name='n'\nAND Routine_type='PROCEDURE'";
    // Both the columns and the names go through lower(), while the routine type is still compared
    // directly because it is a fixed keyword. This row also switches that type to FUNCTION.
    QTest::newRow("names without case: lower() on both sides")
        << false << true
        << "SELECT db,name,sql_data_access,is_deterministic,security_type,definer,param_list,"
           "returns,comment,body\nFROM mysql.proc\nWHERE lower(db)=lower('d''b') AND "
           "lower(name)=lower('n')\nAND type='FUNCTION'"
        << "SELECT ROUTINE_SCHEMA,ROUTINE_NAME,SQL_DATA_ACCESS,IS_DETERMINISTIC,SECURITY_TYPE,"
           "DEFINER,ROUTINE_COMMENT,ROUTINE_DEFINITION\nFROM INFORMATION_SCHEMA.ROUTINES\n"
           "WHERE lower(ROUTINE_SCHEMA)=lower('d''b') AND lower(ROUTINE_NAME)=lower('n')\n"
           "AND ROUTINE_TYPE='FUNCTION'"
        << "SELECT User,Host,Proc_priv\nFROM mysql.procs_priv\nWHERE lower(Db)=lower('d''b') "
           "AND lower(Routine_name)=lower('n')\nAND Routine_type='FUNCTION'";
}

void TestMySQLProcedure::loadStatements()
{
    QFETCH(bool, caseSensitive);
    QFETCH(bool, isFunction);
    QFETCH(QString, procTable);
    QFETCH(QString, catalogue);
    QFETCH(QString, privileges);
    const QString db = QStringLiteral("d'b");
    const QString name = QStringLiteral("n");
    QCOMPARE(MySQLProcTableSQL(db, name, isFunction, caseSensitive), procTable);
    QCOMPARE(MySQLRoutineCatalogueSQL(db, name, isFunction, caseSensitive), catalogue);
    QCOMPARE(MySQLRoutinePrivilegesSQL(db, name, isFunction, caseSensitive), privileges);
    // Identifiers follow other rules than strings: the backtick is doubled and the single quote
    // stays as it is, so d'b and a`b give `d'b`.`a``b`.
    QCOMPARE(MySQLShowCreateRoutineSQL(db, "a`b", isFunction),
             QStringLiteral("SHOW CREATE ") + (isFunction ? "FUNCTION" : "PROCEDURE") +
                 " `d'b`.`a``b`");
    // Old servers are read through mysql.proc, current ones through the catalogue.
    QVERIFY(!MySQLReadsRoutinesFromCatalogue(5001000));
    // The numbers pack major, minor and patch with three digits for each of the last two, so
    // 10011006 is 10.11.6. The two lowest values lie on either side of the switch without fixing
    // its exact place.
    QVERIFY(MySQLReadsRoutinesFromCatalogue(5005000));
    QVERIFY(MySQLReadsRoutinesFromCatalogue(8000030));
    QVERIFY(MySQLReadsRoutinesFromCatalogue(10011006));
}

void TestMySQLProcedure::routineHeader_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("returnType");

    // The inner parentheses of VARCHAR(20) must not close the list, so the parser has to track
    // nesting.
    QTest::newRow("procedure")
        << "CREATE DEFINER=`root`@`%` PROCEDURE `p`(IN a INT, OUT b VARCHAR(20))\nBEGIN\nEND"
        << true << "IN a INT, OUT b VARCHAR(20)"
        << "";
    // Character set and collation belong to the return type; DETERMINISTIC and COMMENT do not. The
    // type therefore has to end just before the characteristics.
    QTest::newRow("function with charset and characteristics")
        << "CREATE DEFINER=`q`@`%` FUNCTION `f`(a varchar(5)) RETURNS varchar(10) CHARSET "
           "utf8mb4 COLLATE utf8mb4_general_ci\n    DETERMINISTIC\n    COMMENT 'c'\nreturn 1"
        << true << "a varchar(5)"
        << "varchar(10) CHARSET utf8mb4 COLLATE utf8mb4_general_ci";
    // Parentheses count only outside quotes. The ones in `a(b`, in `x(y``z` with its doubled
    // backtick, in 'a)' and in 'b''(' are all text; the list opens after the routine name and
    // closes after DECIMAL(10,2).
    QTest::newRow("parentheses and quotes in the name and the list")
        << "CREATE DEFINER=`a(b`@`%` PROCEDURE `x(y``z`(e ENUM('a)', 'b''('), d DECIMAL(10,2))"
           "\nSELECT 1"
        << true << "e ENUM('a)', 'b''('), d DECIMAL(10,2)"
        << "";
    // An empty list still counts as found. Only the return value tells it apart from the failures
    // below, where the outputs are empty too.
    QTest::newRow("no parameters") << "CREATE PROCEDURE `p`()\nSELECT 1" << true << ""
                                   << "";
    QTest::newRow("unclosed list") << "CREATE PROCEDURE `p`(a INT" << false << ""
                                   << "";
    QTest::newRow("no text") << "" << false << ""
                             << "";
}

void TestMySQLProcedure::routineHeader()
{
    QFETCH(QString, create);
    QFETCH(bool, found);
    QFETCH(QString, parameters);
    QFETCH(QString, returnType);
    // Filled beforehand to prove that both outputs are overwritten, including when parsing fails
    // or a procedure has no return type.
    QString params = QStringLiteral("stale");
    QString type = QStringLiteral("stale");
    QCOMPARE(ParseMySQLRoutineHeader(create, params, type), found);
    QCOMPARE(params, parameters);
    QCOMPARE(type, returnType);
}

void TestMySQLProcedure::loadByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("catalogue");
    // Both rows must fill the same fields with the same values; only the statements that fetch
    // them differ.
    QTest::newRow("MySQL 5.1: mysql.proc") << 5001073 << false;
    QTest::newRow("MariaDB 10.11: catalogue and SHOW CREATE") << 10011006 << true;
}

// The load on a scripted server of each version: which statements run, and that every field
// is read from the right column of their rows.
void TestMySQLProcedure::loadByVersion()
{
    using namespace Access;
    QFETCH(int, version);
    QFETCH(bool, catalogue);
    ScriptedDriver::reset();
    // A failing QCOMPARE or QVERIFY returns from the slot at once, so the cleanup sits in a scope
    // guard and not at the end.
    const auto reset = qScopeGuard([] { ScriptedDriver::reset(); });
    // A query that is not scripted below then counts as an error and is not quietly answered.
    ScriptedDriver::setUnmatchedIsError(true);
    ScriptedDriver::setServerVersion(version);
    // With lower_case_table_names at 0, MySQL compares database names with case. The queries below
    // take their case mode from conn.CaseSensitive(), the same connection the load uses.
    ScriptedDriver::onMatch(
        QStringLiteral("^SHOW VARIABLES LIKE 'lower_case_table_names'"),
        ScriptedReply::rows({"Variable_name", "Value"}).row({"lower_case_table_names", "0"}));
    TMConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-mysql"));
    conn.Connect();
    // Drops what was sent while connecting, so the log compared below holds only the statements of
    // the load.
    ScriptedDriver::clearLog();

    // Built with the same functions as the load, so the scripted texts match exactly. Their
    // wording is checked separately in loadStatements().
    const QString routine = MySQLRoutineCatalogueSQL("d", "f", true, conn.CaseSensitive());
    const QString proc = MySQLProcTableSQL("d", "f", true, conn.CaseSensitive());
    const QString show = MySQLShowCreateRoutineSQL("d", "f", true);
    const QString grants = MySQLRoutinePrivilegesSQL("d", "f", true, conn.CaseSensitive());
    // The column names carry no meaning, so values must be read by position, in the order of the
    // SELECT. Comment and body begin with line breaks that the loaded fields must not keep.
    ScriptedDriver::on(routine, ScriptedReply::rows({"A", "B", "C", "D", "E", "F", "G", "H"})
                                    .row({"d", "f", "READS SQL DATA", "YES", "INVOKER", "u@%",
                                          "\n\ncmt", "\r\nRETURN a;"}));
    // The catalogue row has no parameters or return type; they are parsed from the third column
    // here, giving "a INT" and "int(11)".
    ScriptedDriver::on(show, ScriptedReply::rows({"Function", "sql_mode", "Create Function"})
                                 .row({"f", "",
                                       "CREATE FUNCTION `f`(a INT) RETURNS int(11)\n"
                                       "    DETERMINISTIC\nRETURN a;"}));
    // Here the parameters and the return type are columns 7 and 8, which moves comment and body to
    // 9 and 10. The data access is spelled with underscores and has to become "READS SQL DATA".
    ScriptedDriver::on(proc, ScriptedReply::rows({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"})
                                 .row({"d", "f", "READS_SQL_DATA", "YES", "INVOKER", "u@%", "a INT",
                                       "int(11)", "\n\ncmt", "\r\nRETURN a;"}));
    // One row lists several privileges separated by a comma, so "Execute,Grant" must load as two
    // entries for a single user.
    ScriptedDriver::on(
        grants,
        ScriptedReply::rows({"User", "Host", "Proc_priv"}).row({"v", "h", "Execute,Grant"}));

    TMySQLProcedureInfo info;
    QVERIFY(LoadMySQLProcedureInfo(&conn, "d", "f", info, true));
    // All four replies are scripted for both versions, so only the log shows which path was taken.
    // The comparison covers the order too: SHOW CREATE after the catalogue query, grants last.
    const QStringList expected =
        catalogue ? QStringList{routine, show, grants} : QStringList{proc, grants};
    QCOMPARE(ScriptedDriver::statements(), expected);
    QCOMPARE(info.Database, QStringLiteral("d"));
    QCOMPARE(info.Name, QStringLiteral("f"));
    // Comes from SHOW CREATE on one path and from mysql.proc on the other, as does the return
    // type.
    QCOMPARE(info.Parameters, QStringLiteral("a INT"));
    QCOMPARE(info.ReturnType, QStringLiteral("int(11)"));
    QCOMPARE(info.DataAccess, QStringLiteral("READS SQL DATA"));
    QVERIFY(info.Deterministic);
    QCOMPARE(info.SecurityType, QStringLiteral("INVOKER"));
    QCOMPARE(info.Definer, QStringLiteral("u@%"));
    QCOMPARE(info.Comment, QStringLiteral("cmt"));
    QCOMPARE(info.Body, QStringLiteral("RETURN a;"));
    QCOMPARE(info.Privileges.size(), 1);
    // User and Host arrive in separate columns and are joined to v@h, the form that the GRANT rows
    // in generate_data() take as input.
    QCOMPARE(info.Privileges[0].Name, QStringLiteral("v@h"));
    QCOMPARE(info.Privileges[0].Privileges.size(), 2);
}

QTEST_MAIN(TestMySQLProcedure)
#include "tst_mysqlprocedure.moc"
