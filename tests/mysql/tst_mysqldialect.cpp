// The MySQL dialect's statements on the scripted driver: every version form on both sides of
// its gate, maintenance, renames, the MySQL 8 routine rename and the privilege-row parser.

#include "core/mconnection.h"
#include "dbms/mysql/mysql.h"
#include "dbms/mysql/mysqlprivileges.h"
#include "platform/access/scripted/scripteddriver.h"
#include "platform/exception.h"

#include <QtTest>
#include <functional>
#include <map>

// Runs TMySQL's calls against ScriptedDriver, which answers from prepared replies and logs each
// statement, so the SQL is checked as exact text with no server behind it. A test sets a server
// version through connect(), which also empties the log, then adds replies where the result
// matters, makes a call and compares ScriptedDriver::statements() with the expected list. The
// driver's script and log are static state shared by the tests, so init() and cleanup() both reset
// them. Version numbers are written as major * 1000000 + minor * 1000 + patch, so 10011019 stands
// for 10.11.19. The privilege parser tests at the end call a free function and need no connection.
Q_DECLARE_METATYPE(TMColumnDefs)

using namespace Access;

namespace
{

// connect() sets this on the connection before opening it; with it the statements land in
// ScriptedDriver's log, which the tests read back.
const QString Protocol = QStringLiteral("scripted-mysql");
// A database name that needs both quoting and escaping.
const QString OddDatabase = QStringLiteral("we`ird'db");

using Operation = std::function<void(TMySQL &, const QString &)>;

// Maps the "listing" column of listingForms_data to the call it stands for. The keys must match
// that column exactly, because at() throws std::out_of_range for a name that is not here. The
// second argument is the database, except for ListUsers, which takes a condition, and
// ListDatabases, which ignores it.
const std::map<QString, Operation> &listings()
{
    // ListProcedures and ListFunctions also get "x=1" as a further argument. The SQL expected from
    // them does not contain it, so the exact comparison would fail if it began to reach the
    // statement.
    static const std::map<QString, Operation> ops = {
        {"ListDatabases", [](TMySQL &q, const QString &) { q.ListDatabases(); }},
        {"ListTables", [](TMySQL &q, const QString &c) { q.ListTables(c); }},
        {"ListViews", [](TMySQL &q, const QString &c) { q.ListViews(c); }},
        {"ListProcedures", [](TMySQL &q, const QString &c) { q.ListProcedures(c, "x=1"); }},
        {"ListFunctions", [](TMySQL &q, const QString &c) { q.ListFunctions(c, "x=1"); }},
        {"ListTriggers", [](TMySQL &q, const QString &c) { q.ListTriggers(c); }},
        {"ListEvents", [](TMySQL &q, const QString &c) { q.ListEvents(c); }},
        {"ListUsers", [](TMySQL &q, const QString &c) { q.ListUsers(c); }},
    };
    return ops;
}

// Reduces a layout to its field names, so that listingForms can report a missing or misplaced
// column by name before it compares the complete definitions.
QStringList fieldNames(const TMColumnDefs &defs)
{
    QStringList names;
    for (const TMColumnDef &def : defs)
        names << def.FieldName;
    return names;
}

// Joins the parts with a newline between them and none at the end, the form in which the dialect
// sends its SQL. Adjacent literals without a comma are one part: the five literals of
// DefinitionSQL make four lines. A leading "" puts a newline in front, which lets a result be
// appended to an earlier block.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList list;
    for (const char *part : parts)
        list << QString::fromUtf8(part);
    return list.join(u'\n');
}

// The routine read that a MySQL 8 rename of procedure p1 in database d must send, character for
// character. It is also the key for its scripted reply, so a change in the dialect's text breaks
// both the lookup and the comparison.
const QString DefinitionSQL = lines({
    "SELECT r.DEFINER, r.SECURITY_TYPE, r.SQL_DATA_ACCESS, r.IS_DETERMINISTIC, "
    "r.ROUTINE_COMMENT,",
    "r.DTD_IDENTIFIER, r.CHARACTER_SET_NAME, r.SQL_MODE, r.ROUTINE_DEFINITION",
    "FROM INFORMATION_SCHEMA.ROUTINES r",
    "WHERE r.ROUTINE_SCHEMA='d' AND r.ROUTINE_NAME='p1' AND r.ROUTINE_TYPE='PROCEDURE'",
});
// Position 0 in INFORMATION_SCHEMA.PARAMETERS is a function's return value, so ORDINAL_POSITION>0
// leaves just the real parameters, and the ordering keeps them in their declared sequence.
const QString ParametersSQL = lines({
    "SELECT p.PARAMETER_MODE, p.PARAMETER_NAME, p.DTD_IDENTIFIER, p.CHARACTER_SET_NAME",
    "FROM INFORMATION_SCHEMA.PARAMETERS p",
    "WHERE p.SPECIFIC_SCHEMA='d' AND p.SPECIFIC_NAME='p1' AND p.ROUTINE_TYPE='PROCEDURE' AND "
    "p.ORDINAL_POSITION>0",
    "ORDER BY p.ORDINAL_POSITION",
});
// Looks for the new name p2, not the old one. The rename sends it twice: first to see that the
// name is free, and again after the CREATE to see that the copy is there.
const QString NewExistsSQL = lines({
    "SELECT r.ROUTINE_NAME",
    "FROM INFORMATION_SCHEMA.ROUTINES r",
    "WHERE r.ROUTINE_SCHEMA='d' AND r.ROUTINE_NAME='p2' AND r.ROUTINE_TYPE='PROCEDURE'",
});

// One routine row whose values each test a translation: bob@% must become 'bob'@'%', YES must
// become DETERMINISTIC, and the quote in it's must be doubled. The two nulls are the return type
// and its character set, which a procedure does not have. The body is a parameter so that a test
// can pass a null one.
ScriptedReply definitionRow(const ScriptedValue &body)
{
    return ScriptedReply::rows({"DEFINER", "SECURITY_TYPE", "SQL_DATA_ACCESS", "IS_DETERMINISTIC",
                                "ROUTINE_COMMENT", "DTD_IDENTIFIER", "CHARACTER_SET_NAME",
                                "SQL_MODE", "ROUTINE_DEFINITION"})
        .row({"bob@%", "INVOKER", "READS SQL DATA", "YES", "it's", nullptr, nullptr,
              "ANSI_QUOTES,STRICT_TRANS_TABLES", body});
}

// Two parameters that differ in mode and character set: the null character set must give plain `a`
// int, the other one `b` varchar(10) CHARSET utf8mb4.
ScriptedReply parameterRows()
{
    return ScriptedReply::rows(
               {"PARAMETER_MODE", "PARAMETER_NAME", "DTD_IDENTIFIER", "CHARACTER_SET_NAME"})
        .row({"IN", "a", "int", nullptr})
        .row({"OUT", "b", "varchar(10)", "utf8mb4"});
}

// Matches case-sensitively at the start of a statement, so "UPDATE" does not match a SELECT that
// merely mentions the word further on. An empty list gives false.
bool anyStartsWith(const QStringList &statements, const QString &prefix)
{
    for (const QString &s : statements)
        if (s.startsWith(prefix))
            return true;
    return false;
}

} // namespace

// Each case gets its own connection from init(), but the driver behind it is shared. Most cases
// are table driven, with the expected SQL in the data slot and the call in the slot of the same
// name.
class TestMySQLDialect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row, not just once per slot, so a reply
    // scripted for one row cannot answer the next.
    void init();
    void cleanup();
    // A slot named with the _data suffix supplies the rows for the slot without it. Qt Test pairs
    // them by name, so the two must be renamed together.
    void listingForms_data();
    void listingForms();
    void listUsersCondition_data();
    void listUsersCondition();
    void noStatement_data();
    void noStatement();
    void maintenance_data();
    void maintenance();
    void keys_data();
    void keys();
    void renames_data();
    void renames();
    void routineRenameOnProcTable_data();
    void routineRenameOnProcTable();
    void routineRenameOnMySQL8();
    void routineRenameOnMySQL8Function();
    void routineRenameOnMySQL8KeepsOld_data();
    void routineRenameOnMySQL8KeepsOld();
    void parsePrivileges_data();
    void parsePrivileges();
    void parsePrivilegesWithoutInfo();

private:
    // The text matters where MariaDB and MySQL differ, since the number alone cannot tell them
    // apart; other tests leave it empty. Inside this class the name hides QObject::connect.
    void connect(int version, const QString &text = {});
    // The TMySQL objects in the tests are given this raw pointer. They are locals of the slot and
    // so are gone before cleanup() releases the connection.
    std::unique_ptr<TMConnection> m_conn;
};

void TestMySQLDialect::init()
{
    // Clears the static driver before the connection exists, so the test does not depend on what
    // ran earlier in the process.
    ScriptedDriver::reset();
    m_conn = std::make_unique<TMConnection>();
}

void TestMySQLDialect::cleanup()
{
    // The connection goes first, so that anything its teardown leaves in the driver is wiped by
    // the reset that follows.
    m_conn.reset();
    ScriptedDriver::reset();
}

// Connects with the given server version and clears the log of the connect steps.
void TestMySQLDialect::connect(int version, const QString &text)
{
    // The version has to be in place before Connect(), so that the connection opens on the server
    // the test wants.
    ScriptedDriver::setServerVersion(version, text);
    m_conn->SetProtocol(Protocol);
    m_conn->Connect();
    // The tests compare the complete statement list, so anything logged while connecting would
    // show up as an extra leading entry.
    ScriptedDriver::clearLog();
}

// The gate for listings is 5.0.0: rows at exactly 5000000 expect the newer form, rows at 4001022
// the older one. The 10.11 row checks that a two-digit major version still counts as newer.
void TestMySQLDialect::listingForms_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("sql");
    // QTest stores a column's values by metatype, which is why TMColumnDefs is declared as one
    // ahead of the tests.
    QTest::addColumn<TMColumnDefs>("layout");

    const QString databases50 = lines(
        {"SELECT d.SCHEMA_NAME, d.DEFAULT_CHARACTER_SET_NAME,",
         "SUM(t.DATA_LENGTH + t.INDEX_LENGTH ) AS DBSIZE", "FROM INFORMATION_SCHEMA.SCHEMATA d",
         "LEFT JOIN INFORMATION_SCHEMA.TABLES t ON t.TABLE_SCHEMA=d.SCHEMA_NAME",
         "GROUP BY d.SCHEMA_NAME", "ORDER BY d.SCHEMA_NAME"});
    QTest::newRow("databases 5.0.0")
        << 5000000 << "ListDatabases" << databases50 << MySQLDatabaseColumnDefs();
    QTest::newRow("databases 10.11")
        << 10011019 << "ListDatabases" << databases50 << MySQLDatabaseColumnDefs();
    QTest::newRow("databases 4.1") << 4001022 << "ListDatabases"
                                   << "SHOW DATABASES" << MySQLDatabaseColumnDefsLegacy();

    // OddDatabase is used here as an identifier: its backtick is doubled and its single quote left
    // alone, giving `we``ird'db`. As a string literal, in the views row, it is the other way
    // round: 'we`ird''db'.
    QTest::newRow("tables 5.0.0") << 5000000 << "ListTables"
                                  << "SHOW TABLE STATUS FROM\n`we``ird'db`\nWHERE Engine IS NOT "
                                     "NULL"
                                  << MySQLTableColumnDefs();
    // Only the WHERE line goes at 4.1; the column layout is the same on both sides of the gate.
    QTest::newRow("tables 4.1") << 4001022 << "ListTables"
                                << "SHOW TABLE STATUS FROM\n`we``ird'db`" << MySQLTableColumnDefs();

    // The part common to both versions ends without a newline or comma. The rows below append
    // lines({"", ...}), whose leading empty part supplies the newline.
    const QString users =
        lines({"SELECT CONCAT_WS('',user,'@',host) AS username,",
               "u.ssl_type, u.max_questions, u.max_updates,", "u.max_connections"});
    // max_user_connections comes in with its own leading comma, so the shared column list stays
    // valid SQL when the 4.1 form leaves it out.
    QTest::newRow("users 5.0.0") << 5000000 << "ListUsers"
                                 << users + lines({"", ", u.max_user_connections",
                                                   "FROM `mysql`.`user` u",
                                                   "ORDER BY u.user, u.host ASC"})
                                 << MySQLUserColumnDefs();
    QTest::newRow("users 4.1") << 4001022 << "ListUsers"
                               << users + lines({"", "FROM `mysql`.`user` u",
                                                 "ORDER BY u.user, u.host ASC"})
                               << MySQLUserColumnDefsLegacy();

    // The forms without a version gate.
    QTest::newRow("views") << 10011019 << "ListViews"
                           << lines({"SELECT t.TABLE_NAME, t.IS_UPDATABLE, t.DEFINER, "
                                     "t.COLLATION_CONNECTION",
                                     "FROM INFORMATION_SCHEMA.VIEWS t",
                                     "WHERE t.TABLE_SCHEMA='we`ird''db'"})
                           << MySQLViewColumnDefs();
    // Name first: the tree names each node after the row's first column.
    const auto routines = [](const char *type) {
        // The two listings differ only in the ROUTINE_TYPE literal, which replaces %1. The
        // database appears as a string literal, so its single quote is the character doubled.
        return lines({"SELECT r.ROUTINE_NAME AS Name, r.DEFINER AS Definer, r.CREATED AS Created,",
                      "r.LAST_ALTERED AS Modified, r.ROUTINE_COMMENT AS Comment",
                      "FROM INFORMATION_SCHEMA.ROUTINES r"}) +
               QStringLiteral("\nWHERE r.ROUTINE_SCHEMA='we`ird''db' AND r.ROUTINE_TYPE='%1'\n"
                              "ORDER BY r.ROUTINE_NAME")
                   .arg(QLatin1String(type));
    };
    QTest::newRow("procedures") << 10011019 << "ListProcedures" << routines("PROCEDURE")
                                << MySQLProcedureColumnDefs();
    QTest::newRow("functions") << 10011019 << "ListFunctions" << routines("FUNCTION")
                               << MySQLFunctionColumnDefs();
    // SHOW TRIGGERS takes the database as an identifier, unlike the INFORMATION_SCHEMA listings
    // around it, so here the backtick is doubled.
    QTest::newRow("triggers") << 10011019 << "ListTriggers"
                              << "SHOW TRIGGERS FROM `we``ird'db`" << MySQLTriggerColumnDefs();
    QTest::newRow("events") << 10011019 << "ListEvents"
                            << lines({"SELECT e.EVENT_NAME AS Name, e.DEFINER AS Definer, "
                                      "e.EVENT_TYPE AS Type, e.STATUS AS Status,",
                                      "e.EXECUTE_AT AS `Execute at`, e.STARTS AS Starts, e.ENDS "
                                      "AS Ends",
                                      "FROM INFORMATION_SCHEMA.EVENTS e",
                                      "WHERE e.EVENT_SCHEMA='we`ird''db'",
                                      "ORDER BY e.EVENT_NAME"})
                            << MySQLEventColumnDefs();
}

void TestMySQLDialect::listingForms()
{
    QFETCH(int, version);
    QFETCH(QString, listing);
    QFETCH(QString, sql);
    QFETCH(TMColumnDefs, layout);
    connect(version);
    TMySQL query(m_conn.get());
    // ListUsers reads its argument as a WHERE condition, so the odd database name would end up as
    // broken SQL there; it gets an empty string instead.
    listings().at(listing)(query, listing == u"ListUsers" ? QString() : OddDatabase);
    // Comparing the whole list, not just one entry, also proves that the listing took a single
    // statement.
    QCOMPARE(ScriptedDriver::statements(), QStringList{sql});
    QVERIFY(query.Active());
    // The names are compared first because a difference in them is easier to read than one in the
    // full definitions, which the next check covers.
    QCOMPARE(fieldNames(query.ColumnDefs), fieldNames(layout));
    QCOMPARE(query.ColumnDefs, layout);
}

// The rows hold just the end of the statement, since the columns before it are already pinned by
// listingForms.
void TestMySQLDialect::listUsersCondition_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("tail");
    QTest::newRow("none") << QString()
                          << QStringList{"FROM `mysql`.`user` u", "ORDER BY u.user, u.host ASC"};
    QTest::newRow("given") << "u.user LIKE 'a%'"
                           << QStringList{"FROM `mysql`.`user` u", "WHERE u.user LIKE 'a%'",
                                          "ORDER BY u.user, u.host ASC"};
}

void TestMySQLDialect::listUsersCondition()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, tail);
    connect(10011019);
    TMySQL query(m_conn.get());
    query.ListUsers(condition);
    // value(0) gives an empty string when nothing was sent, so that case ends in a failed
    // comparison and not in an out-of-range access.
    const QStringList sent = ScriptedDriver::statements().value(0).split(u'\n');
    // Takes as many lines from the end as the row lists: two without a condition, three with one.
    QCOMPARE(sent.mid(sent.size() - tail.size()), tail);
    // Counts the lines containing WHERE, so an empty condition must not leave a bare WHERE
    // anywhere in the statement.
    QCOMPARE(sent.filter(QStringLiteral("WHERE")).size(), condition.isEmpty() ? 0 : 1);
}

// What MySQL cannot do runs nothing and leaves the object as it was.
void TestMySQLDialect::noStatement_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("ListSequences") << "ListSequences";
    QTest::newRow("RenameDatabase") << "RenameDatabase";
    QTest::newRow("RenameTrigger") << "RenameTrigger";
}

void TestMySQLDialect::noStatement()
{
    QFETCH(QString, operation);
    connect(10011019);
    TMySQL query(m_conn.get());
    // Opens a listing first so there is an active result and a layout to lose; on a fresh object
    // the checks at the end would prove little. Its own statement is then cleared from the log.
    query.ListTables(QStringLiteral("d"));
    ScriptedDriver::clearLog();
    // The last branch takes whatever is not named above it, so a new data row needs its own branch
    // or it will run RenameTrigger.
    if (operation == u"ListSequences")
        query.ListSequences(QStringLiteral("d"));
    else if (operation == u"RenameDatabase")
        query.RenameDatabase(QStringLiteral("d"), QStringLiteral("e"));
    else
        query.RenameTrigger(QStringLiteral("d"), QStringLiteral("t1"), QStringLiteral("t2"));
    QVERIFY(ScriptedDriver::statements().isEmpty());
    QVERIFY(query.Active());
    QCOMPARE(query.ColumnDefs, MySQLTableColumnDefs());
}

// Several tables share one statement, joined by commas without blanks. An empty option must leave
// no trailing space, as the exact comparison would show.
void TestMySQLDialect::maintenance_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("sql");
    const QStringList ab{"a", "b"};
    QTest::newRow("analyze two") << "Analyze" << ab << QString() << "ANALYZE TABLE `d`.`a`,`d`.`b`";
    QTest::newRow("check, no option")
        << "Check" << QStringList{"a"} << QString() << "CHECK TABLE `d`.`a`";
    QTest::newRow("check for upgrade") << "Check" << ab << "FOR UPGRADE"
                                       << "CHECK TABLE `d`.`a`,`d`.`b` FOR UPGRADE";
    QTest::newRow("repair quick") << "Repair" << QStringList{"a"} << "QUICK"
                                  << "REPAIR TABLE `d`.`a` QUICK";
    QTest::newRow("repair, no option")
        << "Repair" << QStringList{"a"} << QString() << "REPAIR TABLE `d`.`a`";
    // The backtick inside the table name is doubled within the quotes, so x`y is sent as `x``y`.
    QTest::newRow("optimize odd name")
        << "Optimize" << QStringList{"x`y"} << QString() << "OPTIMIZE TABLE `d`.`x``y`";
}

// The server's report stays open as the result; the listing layout is kept.
void TestMySQLDialect::maintenance()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, tables);
    QFETCH(QString, option);
    QFETCH(QString, sql);
    connect(10011019);
    // One scripted report serves the four operations; its columns deliberately differ from the
    // table listing, so a layout rebuilt from the result would be noticed.
    ScriptedDriver::onMatch(QStringLiteral("^(ANALYZE|CHECK|REPAIR|OPTIMIZE) TABLE"),
                            ScriptedReply::rows({"Table", "Op", "Msg_type", "Msg_text"})
                                .row({"d.a", "check", "status", "OK"}));
    TMySQL query(m_conn.get());
    // Sets the table layout that must still be there after the maintenance call has replaced the
    // open result.
    query.ListTables(QStringLiteral("d"));
    ScriptedDriver::clearLog();
    const QString d = QStringLiteral("d");
    // Only Check and Repair are given the option. A value in an Analyze or Optimize row would be
    // ignored by this test.
    if (operation == u"Analyze")
        query.AnalyzeTable(d, tables);
    else if (operation == u"Check")
        query.CheckTable(d, tables, option);
    else if (operation == u"Repair")
        query.RepairTable(d, tables, option);
    else
        query.OptimizeTable(d, tables);
    QCOMPARE(ScriptedDriver::statements(), QStringList{sql});
    QVERIFY(query.Active());
    // Reads the field straight away, so the report must already stand on its first row when the
    // call returns.
    QCOMPARE(query.FieldByName(QStringLiteral("Msg_text"))->AsString(), QStringLiteral("OK"));
    QCOMPARE(query.ColumnDefs, MySQLTableColumnDefs());
}

// Unlike maintenance, keys are switched with a separate ALTER TABLE for each table, in the order
// of the list: tables a and b give two statements.
void TestMySQLDialect::keys_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("disable") << false
                             << QStringList{"ALTER TABLE `d`.`a` DISABLE KEYS",
                                            "ALTER TABLE `d`.`b` DISABLE KEYS"};
    QTest::newRow("enable") << true
                            << QStringList{"ALTER TABLE `d`.`a` ENABLE KEYS",
                                           "ALTER TABLE `d`.`b` ENABLE KEYS"};
}

void TestMySQLDialect::keys()
{
    QFETCH(bool, enable);
    QFETCH(QStringList, statements);
    connect(10011019);
    TMySQL query(m_conn.get());
    if (enable)
        query.EnableAllKeys(QStringLiteral("d"), {"a", "b"});
    else
        query.DisableAllKeys(QStringLiteral("d"), {"a", "b"});
    QCOMPARE(ScriptedDriver::statements(), statements);
}

// Each row expects a single statement. The version text is passed along because the view rows
// depend on the server being MariaDB or MySQL as well as on the number.
void TestMySQLDialect::renames_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("sql");
    const QString maria = QStringLiteral("10.11.19-MariaDB-0+deb12u1");
    // The new name keeps the database: unqualified, the server would move the object into
    // the session's current database.
    QTest::newRow("table") << "Table" << 10011019 << maria << "t1"
                           << "t2"
                           << "ALTER TABLE `d`.`t1` RENAME TO `d`.`t2`";
    QTest::newRow("table odd names") << "Table" << 10011019 << maria << "a`b"
                                     << "c d"
                                     << "ALTER TABLE `d`.`a``b` RENAME TO `d`.`c d`";
    // ALTER TABLE renames views only on MySQL before 8.0.
    QTest::newRow("view MySQL 5.7") << "View" << 5007044 << "5.7.44"
                                    << "v1"
                                    << "v2"
                                    << "ALTER TABLE `d`.`v1` RENAME TO `d`.`v2`";
    // The last number below the gate, 7999999, still uses ALTER TABLE; the next one, 8000000,
    // switches to RENAME TABLE.
    QTest::newRow("view MySQL 7.99") << "View" << 7999999 << "7.99.999"
                                     << "v1"
                                     << "v2"
                                     << "ALTER TABLE `d`.`v1` RENAME TO `d`.`v2`";
    QTest::newRow("view MySQL 8.0.0") << "View" << 8000000 << "8.0.0-dmr"
                                      << "v1"
                                      << "v2"
                                      << "RENAME TABLE `d`.`v1` TO `d`.`v2`";
    QTest::newRow("view MariaDB 10.11") << "View" << 10011019 << maria << "v1"
                                        << "v2"
                                        << "RENAME TABLE `d`.`v1` TO `d`.`v2`";
    // 5005068 is below the 8.0 gate, yet RENAME TABLE is expected, so the choice has to look at
    // the MariaDB mark in the version text and not at the number alone.
    QTest::newRow("view MariaDB 5.5") << "View" << 5005068 << "5.5.68-MariaDB"
                                      << "v1"
                                      << "v2"
                                      << "RENAME TABLE `d`.`v1` TO `d`.`v2`";
    QTest::newRow("event") << "Event" << 10011019 << maria << "e1"
                           << "e2"
                           << "ALTER EVENT `d`.`e1` RENAME TO `d`.`e2`";
    // Accounts are split into user and host, and each part is quoted by itself; '%' must not end
    // up inside the user's literal.
    QTest::newRow("user") << "User" << 10011019 << maria << "bob@%"
                          << "rob@localhost"
                          << "RENAME USER 'bob'@'%' TO 'rob'@'localhost'";
    QTest::newRow("user odd names") << "User" << 10011019 << maria << "o'neil@%"
                                    << "a@b@10.0.0.1"
                                    << "RENAME USER 'o''neil'@'%' TO 'a@b'@'10.0.0.1'";
}

void TestMySQLDialect::renames()
{
    QFETCH(QString, operation);
    QFETCH(int, version);
    QFETCH(QString, versionText);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QString, sql);
    connect(version, versionText);
    TMySQL query(m_conn.get());
    const QString d = QStringLiteral("d");
    // RenameUser takes no database, since accounts belong to the server; it is also the branch for
    // operation names not listed above it.
    if (operation == u"Table")
        query.RenameTable(d, oldName, newName);
    else if (operation == u"View")
        query.RenameView(d, oldName, newName);
    else if (operation == u"Event")
        query.RenameEvent(d, oldName, newName);
    else
        query.RenameUser(oldName, newName);
    QCOMPARE(ScriptedDriver::statements(), QStringList{sql});
}

// Covers servers that keep routines in mysql.proc: MySQL below 8.0, and MariaDB even though
// 10011019 is numerically above that gate.
void TestMySQLDialect::routineRenameOnProcTable_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<bool>("isFunction");
    QTest::addColumn<QStringList>("statements");

    // Only the routine of the renamed kind: a function of the same name stays.
    const auto script = [](const char *type) {
        const QString t = QString::fromLatin1(type);
        // Both name columns of mysql.proc change together, then the grants follow to the new name.
        // FLUSH PRIVILEGES comes last because the server does not notice direct edits of its grant
        // tables until told to reload them. The new name n'2 appears as 'n''2' throughout.
        return QStringList{lines({"UPDATE `mysql`.`proc`", "SET `name`='n''2',",
                                  "`specific_name`='n''2'", "WHERE `db`='d'", "AND `name`='p1'"}) +
                               QStringLiteral("\nAND `type`='") + t + u'\'',
                           lines({"UPDATE `mysql`.`procs_priv`", "SET `Routine_name`='n''2'",
                                  "WHERE `Db`='d'", "AND `Routine_name`='p1'"}) +
                               QStringLiteral("\nAND `Routine_type`='") + t + u'\'',
                           QStringLiteral("FLUSH PRIVILEGES")};
    };
    QTest::newRow("MariaDB 10.11 procedure")
        << 10011019 << "10.11.19-MariaDB-0+deb12u1" << false << script("PROCEDURE");
    QTest::newRow("MariaDB 10.11 function")
        << 10011019 << "10.11.19-MariaDB-0+deb12u1" << true << script("FUNCTION");
    QTest::newRow("MySQL 5.7 procedure") << 5007044 << "5.7.44" << false << script("PROCEDURE");
    QTest::newRow("MySQL 7.99 function") << 7999999 << "7.99.999" << true << script("FUNCTION");
}

void TestMySQLDialect::routineRenameOnProcTable()
{
    QFETCH(int, version);
    QFETCH(QString, versionText);
    QFETCH(bool, isFunction);
    QFETCH(QStringList, statements);
    connect(version, versionText);
    TMySQL query(m_conn.get());
    if (isFunction)
        query.RenameFunction(QStringLiteral("d"), QStringLiteral("p1"), QStringLiteral("n'2"));
    else
        query.RenameProcedure(QStringLiteral("d"), QStringLiteral("p1"), QStringLiteral("n'2"));
    QCOMPARE(ScriptedDriver::statements(), statements);
}

// MySQL 8.0 (no mysql.proc): the routine is read from INFORMATION_SCHEMA, made under the new
// name in its sql_mode, its grants moved, and the old one dropped last.
void TestMySQLDialect::routineRenameOnMySQL8()
{
    // 8000000 is the first version on this side of the gate, next to the 7999999 row of the
    // mysql.proc test.
    connect(8000000, QStringLiteral("8.0.0-dmr"));
    // With this set, each statement the rename sends needs a reply: the SELECTs get theirs by
    // exact text, the rest through the pattern below.
    ScriptedDriver::setUnmatchedIsError(true);
    // The same query must give two answers. The reply added last and marked once() is used for the
    // first lookup, so p2 is free; after that this one answers, so the copy is found.
    ScriptedDriver::on(NewExistsSQL, ScriptedReply::rows({"ROUTINE_NAME"}).row({"p2"}));
    ScriptedDriver::on(NewExistsSQL, ScriptedReply::rows({"ROUTINE_NAME"}).once());
    ScriptedDriver::on(DefinitionSQL, definitionRow("BEGIN\n  SELECT a;\nEND"));
    ScriptedDriver::on(ParametersSQL, parameterRows());
    ScriptedDriver::onMatch(QStringLiteral("^(SET|CREATE|DELETE|UPDATE|FLUSH|DROP) "),
                            ScriptedReply::none());
    TMySQL query(m_conn.get());
    query.RenameProcedure(QStringLiteral("d"), QStringLiteral("p1"), QStringLiteral("p2"));
    // The order is the point of this list. The routine's sql_mode applies only around the CREATE,
    // and the copy is confirmed before a grant is touched. The DELETE clears rows already stored
    // under p2, which could clash with the moved ones on the table's key. The DROP must follow the
    // UPDATE, because dropping a routine also removes the grants under its name.
    const QStringList expected{
        NewExistsSQL,
        DefinitionSQL,
        ParametersSQL,
        "SET @QUORNELL_SQL_MODE=@@SESSION.sql_mode",
        "SET SESSION sql_mode='ANSI_QUOTES,STRICT_TRANS_TABLES'",
        lines({"CREATE DEFINER='bob'@'%' PROCEDURE `d`.`p2`(IN `a` int, OUT `b` varchar(10) "
               "CHARSET utf8mb4)",
               "DETERMINISTIC", "READS SQL DATA", "SQL SECURITY INVOKER", "COMMENT 'it''s'",
               "BEGIN", "  SELECT a;", "END"}),
        "SET SESSION sql_mode=@QUORNELL_SQL_MODE",
        NewExistsSQL,
        "DELETE FROM `mysql`.`procs_priv` WHERE `Db`='d' AND `Routine_type`='PROCEDURE' AND "
        "`Routine_name`='p2'",
        "UPDATE `mysql`.`procs_priv` SET `Routine_name`='p2' WHERE `Db`='d' AND "
        "`Routine_type`='PROCEDURE' AND `Routine_name`='p1'",
        "FLUSH PRIVILEGES",
        "DROP PROCEDURE `d`.`p1`",
    };
    QCOMPARE(ScriptedDriver::statements(), expected);
}

// Checks what differs for a function: the RETURNS clause, parameters without a mode, and FUNCTION
// in the lookups and in the DROP.
void TestMySQLDialect::routineRenameOnMySQL8Function()
{
    connect(8000036, QStringLiteral("8.0.36"));
    // Takes the text by value, so replace() changes a copy and the shared constants keep their
    // PROCEDURE form for the other tests.
    const auto fn = [](QString sql) {
        return sql.replace(QStringLiteral("'PROCEDURE'"), QStringLiteral("'FUNCTION'"));
    };
    ScriptedDriver::on(fn(NewExistsSQL), ScriptedReply::rows({"ROUTINE_NAME"}).row({"p2"}));
    ScriptedDriver::on(fn(NewExistsSQL), ScriptedReply::rows({"ROUTINE_NAME"}).once());
    ScriptedDriver::on(fn(DefinitionSQL),
                       ScriptedReply::rows({"DEFINER", "SECURITY_TYPE", "SQL_DATA_ACCESS",
                                            "IS_DETERMINISTIC", "ROUTINE_COMMENT", "DTD_IDENTIFIER",
                                            "CHARACTER_SET_NAME", "SQL_MODE", "ROUTINE_DEFINITION"})
                           .row({"root@localhost", "DEFINER", "CONTAINS SQL", "NO", "",
                                 "varchar(5)", "latin1", "", "RETURN 'x'"}));
    // The mode is null, so the parameter must be written as `n` bigint unsigned with no IN or OUT
    // in front; MySQL does not accept a mode on function parameters.
    ScriptedDriver::on(fn(ParametersSQL),
                       ScriptedReply::rows({"PARAMETER_MODE", "PARAMETER_NAME", "DTD_IDENTIFIER",
                                            "CHARACTER_SET_NAME"})
                           .row({nullptr, "n", "bigint unsigned", nullptr}));
    TMySQL query(m_conn.get());
    query.RenameFunction(QStringLiteral("d"), QStringLiteral("p1"), QStringLiteral("p2"));
    const QStringList sent = ScriptedDriver::statements();
    // Index 5 is the CREATE: three lookups, the saving of sql_mode and its change come before it.
    // An IS_DETERMINISTIC of NO adds no line, while the return type carries its character set.
    QCOMPARE(sent.value(5), lines({"CREATE DEFINER='root'@'localhost' FUNCTION `d`.`p2`(`n` "
                                   "bigint unsigned)",
                                   "RETURNS varchar(5) CHARSET latin1", "CONTAINS SQL",
                                   "SQL SECURITY DEFINER", "RETURN 'x'"}));
    QCOMPARE(sent.last(), QStringLiteral("DROP FUNCTION `d`.`p1`"));
}

// Whatever goes wrong before the copy is there, the old routine is not dropped.
void TestMySQLDialect::routineRenameOnMySQL8KeepsOld_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("routine not found") << "missing";
    QTest::newRow("body hidden from the user") << "hidden";
    QTest::newRow("new name taken") << "taken";
    QTest::newRow("create refused") << "refused";
    QTest::newRow("copy not found after create") << "vanished";
}

// Scripts one fault per row and expects an exception from the rename, with the old routine and its
// grants untouched.
void TestMySQLDialect::routineRenameOnMySQL8KeepsOld()
{
    QFETCH(QString, fault);
    connect(8000036, QStringLiteral("8.0.36"));
    const auto exists = ScriptedReply::rows({"ROUTINE_NAME"}).row({"p2"});
    const auto absent = ScriptedReply::rows({"ROUTINE_NAME"});
    // "taken" finds p2 on the first lookup, and "vanished" does not find it even after the CREATE.
    // The other faults see the normal sequence, absent and then present, so their failure must
    // come from elsewhere.
    if (fault == u"taken") {
        ScriptedDriver::on(NewExistsSQL, exists);
    } else if (fault == u"vanished") {
        ScriptedDriver::on(NewExistsSQL, absent);
    } else {
        ScriptedDriver::on(NewExistsSQL, exists);
        // once() is called on a copy, which leaves the shared reply as it was.
        ScriptedDriver::on(NewExistsSQL, ScriptedReply(absent).once());
    }
    // "missing" returns no row at all, while "hidden" returns a row whose body is null. Both arms
    // are wrapped in ScriptedValue because a bare nullptr beside a string literal would turn into
    // a null char pointer and lose its meaning as a null value.
    if (fault == u"missing")
        ScriptedDriver::on(DefinitionSQL, ScriptedReply::rows({"ROUTINE_DEFINITION"}));
    else
        ScriptedDriver::on(DefinitionSQL, definitionRow(fault == u"hidden" ? ScriptedValue(nullptr)
                                                                           : ScriptedValue("x")));
    ScriptedDriver::on(ParametersSQL, parameterRows());
    // Only the CREATE fails here, by which time sql_mode has already been switched; this is the
    // row that proves the mode is restored on an error.
    if (fault == u"refused")
        ScriptedDriver::onMatch(QStringLiteral("^CREATE "),
                                ScriptedReply::error("Access denied; you need the SET_USER_ID "
                                                     "privilege",
                                                     1227, "42000"));
    TMySQL query(m_conn.get());
    QVERIFY_THROWS_EXCEPTION(
        Exception,
        query.RenameProcedure(QStringLiteral("d"), QStringLiteral("p1"), QStringLiteral("p2")));
    // Read after the exception, so the log shows how far the rename got before it stopped.
    const QStringList sent = ScriptedDriver::statements();
    QVERIFY2(!anyStartsWith(sent, QStringLiteral("DROP")), qPrintable(sent.join(u'|')));
    QVERIFY(!anyStartsWith(sent, QStringLiteral("UPDATE")));
    QVERIFY(!anyStartsWith(sent, QStringLiteral("DELETE")));
    // Shows where each fault stops the rename: missing, hidden and taken before the CREATE,
    // refused and vanished at or after it.
    QCOMPARE(anyStartsWith(sent, QStringLiteral("CREATE")),
             fault == u"refused" || fault == u"vanished");
    // The session's sql_mode is given back also when the CREATE fails.
    if (anyStartsWith(sent, QStringLiteral("SET @QUORNELL_SQL_MODE")))
        QVERIFY(sent.contains(QStringLiteral("SET SESSION sql_mode=@QUORNELL_SQL_MODE")));
}

// Entries are split at commas, trimmed and put in upper case, and Grant is spelled out as GRANT
// OPTION. The expected names keep the order of the list.
void TestMySQLDialect::parsePrivileges_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("names");
    const QStringList routine{"EXECUTE", "ALTER ROUTINE", "GRANT OPTION"};
    QTest::newRow("routine row") << "Execute,Alter Routine,Grant" << routine;
    QTest::newRow("blanks after commas") << "Execute, Alter Routine,  Grant" << routine;
    QTest::newRow("table row") << "Select,Insert,Update,Delete,Create,Drop,Grant,References,"
                                  "Index,Alter,Create View,Show view,Trigger"
                               << QStringList{"SELECT", "INSERT", "UPDATE",       "DELETE",
                                              "CREATE", "DROP",   "GRANT OPTION", "REFERENCES",
                                              "INDEX",  "ALTER",  "CREATE VIEW",  "SHOW VIEW",
                                              "TRIGGER"};
    QTest::newRow("grant in lower case") << " grant " << QStringList{"GRANT OPTION"};
    QTest::newRow("empty") << "" << QStringList{};
    // Entries with nothing left after trimming are dropped, so stray commas do not produce
    // privileges without a name.
    QTest::newRow("blanks and commas only") << " , ,, " << QStringList{};
}

void TestMySQLDialect::parsePrivileges()
{
    QFETCH(QString, list);
    QFETCH(QStringList, names);
    // A filled record is replaced, not added to.
    TUserPrivilegesInfo info{QStringLiteral("old@host"),
                             {TPrivilegeInfo{QStringLiteral("DROP"), true, true, true}}};
    ParseMySQLPrivileges(QStringLiteral("bob@%"), list, &info);
    QCOMPARE(info.Name, QStringLiteral("bob@%"));
    QStringList parsed;
    // Every parsed entry must be granted with both other flags off. The record started with an
    // entry whose flags were all true, so a value carried over from it would show here.
    for (const TPrivilegeInfo &p : std::as_const(info.Privileges)) {
        parsed << p.Name;
        QVERIFY(p.Granted);
        QVERIFY(!p.WithHierarchyOption);
        QVERIFY(!p.WithGrantOption);
    }
    // Also covers the rows that expect no names, for which the loop above checks nothing.
    QCOMPARE(parsed, names);
}

// A null record must be accepted. There is nothing to compare, so the test passes if the call
// simply returns.
void TestMySQLDialect::parsePrivilegesWithoutInfo()
{
    ParseMySQLPrivileges(QStringLiteral("bob@%"), QStringLiteral("Execute"), nullptr);
}

// Runs the tests without creating an application object, so nothing added here may depend on one,
// such as code that needs an event loop.
QTEST_APPLESS_MAIN(TestMySQLDialect)
#include "tst_mysqldialect.moc"
