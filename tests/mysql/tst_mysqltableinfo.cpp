// Loading a MySQL table definition on the scripted driver: the statements of each server
// version (foreign keys from CREATE TABLE before 5.0, the catalogue from 5.0, quoted catalogue
// defaults on MariaDB 10.2.7, expression defaults marked by MySQL 8), what the rows give, and a
// failing statement shown once.

#include "core/mconnection.h"
#include "dbms/mysql/mysqltableinfo.h"
#include "platform/access/scripted/scripteddriver.h"
#include "support/errorboxes.h"

#include <QtTest>

using namespace Access;

namespace
{

// connect() hands this name to SetProtocol before it connects, so the load under test talks to the
// scripted replies and needs no server.
const QString Protocol = QStringLiteral("scripted-mysql");

// Two tables whose names differ only in case, with different engine, collation and comment, so a
// load that took T_1 fails in several option checks at once. The t_1 row also contradicts itself
// on purpose: its own columns say Fixed and 99, its Create_options say DYNAMIC and 12.
ScriptedReply StatusRow()
{
    return ScriptedReply::rows({"Name", "Engine", "Collation", "Auto_increment", "Row_format",
                                "Avg_row_length", "Create_options", "Comment"})
        .row({"t_1", "InnoDB", "latin1_swedish_ci", nullptr, "Fixed", "99",
              "max_rows=100 min_rows=2 row_format=DYNAMIC avg_row_length=12 KEY_BLOCK_SIZE=8",
              "\n\n  note"})
        .row({"T_1", "MyISAM", "utf8_bin", "7", "Fixed", nullptr, "", ""});
}

// Column b's default and extra text are the cells that vary between server versions, so they come
// in as parameters: "x" for 4.1, uuid() with DEFAULT_GENERATED for MySQL 8, f(x) for MariaDB.
ScriptedReply ColumnRows(const char *DefaultOfB, const char *ExtraOfB)
{
    // The tests reach these columns by place: Fields[0] is id, then a, b and k. The defaults cover
    // a null cell, the text NULL and an empty text, which must not be mixed up.
    return ScriptedReply::rows({"Field", "Type", "Collation", "Null", "Key", "Default", "Extra",
                                "Privileges", "Comment"})
        .row({"id", "int(11) unsigned", nullptr, "NO", "PRI", nullptr, "auto_increment", "", ""})
        .row({"a", "varchar(20)", "utf8mb4_bin", "YES", "", "NULL", "", "", "c'mt"})
        .row({"b", "varchar(36)", "utf8mb4_bin", "YES", "", DefaultOfB, ExtraOfB, "", ""})
        .row({"k", "char(2)", "latin1_swedish_ci", "NO", "PRI", "", "", "", ""});
}

// The primary key runs k, id although the table runs id to k, so key order and column order can be
// told apart. Column b of ab has a prefix of 10 and descending order, and ft has neither collation
// nor prefix.
ScriptedReply IndexRows()
{
    return ScriptedReply::rows({"Key_name", "Seq_in_index", "Non_unique", "Index_type",
                                "Column_name", "Sub_part", "Collation"})
        .row({"PRIMARY", "1", "0", "BTREE", "k", nullptr, "A"})
        .row({"PRIMARY", "2", "0", "BTREE", "id", nullptr, "A"})
        .row({"ab", "1", "0", "BTREE", "a", nullptr, "A"})
        .row({"ab", "2", "0", "BTREE", "b", "10", "D"})
        .row({"ft", "1", "1", "FULLTEXT", "a", nullptr, nullptr});
}

// The privileges come as one comma-separated text, which the load splits into single entries.
ScriptedReply TablePrivilegeRows()
{
    return ScriptedReply::rows({"User", "Host", "Table_priv"})
        .row({"bob", "%", "Select,Insert,Grant"});
}

// The second row names a column that the table does not have; the load must still succeed and give
// column a its own grant.
ScriptedReply ColumnPrivilegeRows()
{
    return ScriptedReply::rows({"User", "Host", "Column_name", "Column_priv"})
        .row({"ann", "localhost", "a", "Update"})
        .row({"ann", "localhost", "gone", "Update"});
}

// Statements are matched by their text, so this has to be the quoted name just as the loader
// writes it.
QString Table()
{
    return QStringLiteral("`d`.`t_1`");
}

} // namespace

// Each test follows the same order: init() clears the driver, connect() sets the server version,
// the replies are registered, then LoadMySQLTableInfo runs and its result is compared. Replies
// have to be registered before the load, because after connect() a statement without one counts as
// an error.
class TestMySQLTableInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void beforeVersion50();
    void mysql8();
    void mariaDBQuotedDefaults();
    void failingStatementShownOnce();
    void noConnection();

private:
    void connect(int version, const QString &text, bool caseSensitive = true);
    void scriptCommon();
    // Made anew for each test, so nothing a connection learned about one server version reaches
    // the next test.
    std::unique_ptr<TMConnection> m_conn;
};

// The driver's version, replies and log are static and outlive a test, so they are cleared before
// the new connection exists.
void TestMySQLTableInfo::init()
{
    ScriptedDriver::reset();
    m_conn = std::make_unique<TMConnection>();
}

// The connection goes first, while the driver still has its script; the shared state is cleared
// after it.
void TestMySQLTableInfo::cleanup()
{
    m_conn.reset();
    ScriptedDriver::reset();
}

// caseSensitive decides the scripted lower_case_table_names: true gives 0, where names are
// compared as they stand, and false gives 1, where the catalogue statements fold both sides with
// lower().
void TestMySQLTableInfo::connect(int version, const QString &text, bool caseSensitive)
{
    // The version and the variable's reply must be in place before Connect(), or the connection
    // would be made without them.
    ScriptedDriver::setServerVersion(version, text);
    ScriptedDriver::on("SHOW VARIABLES LIKE 'lower_case_table_names'",
                       ScriptedReply::rows({"Variable_name", "Value"})
                           .row({"lower_case_table_names", caseSensitive ? "0" : "1"}));
    m_conn->SetProtocol(Protocol);
    m_conn->Connect();
    // Drops what connecting itself sent, so that statements() later holds the load's statements
    // alone.
    ScriptedDriver::clearLog();
    // Switched on only after connecting, so statements sent by Connect() need no script. From here
    // an unexpected statement makes the load fail instead of passing unseen.
    ScriptedDriver::setUnmatchedIsError(true);
}

// Registers the replies that do not depend on the version. The two privilege statements are in
// their case-sensitive form, so a test that connects with caseSensitive false has to add the
// lower() forms itself.
void TestMySQLTableInfo::scriptCommon()
{
    // An underscore is a wildcard in LIKE, so it is escaped twice over: the four backslashes here
    // are two in the SQL text, which the server reads as the pattern t\_1.
    ScriptedDriver::on("SHOW TABLE STATUS FROM `d`\nLIKE 't\\\\_1'", StatusRow());
    ScriptedDriver::on("SHOW INDEX FROM " + Table(), IndexRows());
    ScriptedDriver::on("SELECT User,Host,Table_priv FROM mysql.tables_priv\nWHERE Db='d' AND "
                       "Table_name='t_1'\nAND Table_priv<>''",
                       TablePrivilegeRows());
    ScriptedDriver::on("SELECT User,Host,Column_name,Column_priv FROM mysql.columns_priv\nWHERE "
                       "Db='d' AND Table_name='t_1'",
                       ColumnPrivilegeRows());
}

void TestMySQLTableInfo::beforeVersion50()
{
    // The number is major * 1000000 + minor * 1000 + patch, so 4.1.22 becomes 4001022.
    connect(4001022, "4.1.22-log");
    scriptCommon();
    ScriptedDriver::on("SHOW FULL COLUMNS FROM " + Table(), ColumnRows("x", ""));
    // This text is the source of both the foreign key and the index method. It names BTREE for ab,
    // does not mention ft, and gives the key no ON UPDATE clause; the checks below rely on all
    // three.
    ScriptedDriver::on("SHOW CREATE TABLE " + Table(),
                       ScriptedReply::rows({"Table", "Create Table"})
                           .row({"t_1", "CREATE TABLE `t_1` (\n `a` varchar(20),\n UNIQUE KEY "
                                        "`ab` (`a`,`b`(10) DESC) USING BTREE,\n CONSTRAINT "
                                        "`fk` FOREIGN KEY (`a`) REFERENCES `db2`.`p` (`x`) ON "
                                        "DELETE CASCADE\n) TYPE=InnoDB"}));
    TMySQLTableInfo info;
    QVERIFY(LoadMySQLTableInfo(m_conn.get(), "d", "t_1", info));
    // The whole list is compared, so a statement that is added, left out, repeated or moved fails
    // here even when the loaded values are right.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"SHOW TABLE STATUS FROM `d`\nLIKE 't\\\\_1'",
                          "SHOW FULL COLUMNS FROM " + Table(), "SHOW CREATE TABLE " + Table(),
                          "SHOW INDEX FROM " + Table(),
                          "SELECT User,Host,Table_priv FROM mysql.tables_priv\nWHERE Db='d' AND "
                          "Table_name='t_1'\nAND Table_priv<>''",
                          "SELECT User,Host,Column_name,Column_priv FROM mysql.columns_priv\n"
                          "WHERE Db='d' AND Table_name='t_1'"}));

    // The status row named exactly, not the first one LIKE gave.
    QCOMPARE(info.Database, "d");
    QCOMPARE(info.Name, "t_1");
    QCOMPARE(info.Options.Engine, "InnoDB");
    QCOMPARE(info.Options.CharacterSet, "latin1");
    QCOMPARE(info.Options.Collation, "latin1_swedish_ci");
    // A null Auto_increment becomes 0; the T_1 row would have given 7.
    QCOMPARE(info.Options.AutoIncrement, 0);
    // From the options the table was created with, not from what the engine measured.
    QCOMPARE(info.Options.RowFormat, "DYNAMIC");
    QCOMPARE(info.Options.AvgRowLength, 12);
    QCOMPARE(info.Options.MaxRows, 100);
    QCOMPARE(info.Options.MinRows, 2);
    QCOMPARE(info.Options.KeyBlockSize, 8);
    // The leading line breaks go but the two spaces after them stay.
    QCOMPARE(info.Comment, "  note");

    QCOMPARE(info.Fields.size(), 4);
    const TMySQLFieldInfo &id = info.Fields[0];
    QCOMPARE(id.Position, 0);
    QCOMPARE(id.LoadedName, "id");
    // The one text "int(11) unsigned" is taken apart into type, length and sign.
    QCOMPARE(id.DataType, "int");
    QCOMPARE(id.Length, 11);
    QVERIFY(id.Unsigned);
    QVERIFY(!id.AllowNull);
    QVERIFY(id.AutoIncrement);
    QVERIFY(!id.Default.HasDefault);
    // A column without a collation gets an empty character set, not the table's latin1.
    QCOMPARE(id.CharacterSet, "");
    // Key order, not table order.
    QCOMPARE(id.PrimaryKeyPosition, 2);
    QCOMPARE(info.Fields[3].PrimaryKeyPosition, 1);
    QVERIFY(info.Fields[3].InPrimaryKey);
    QVERIFY(!info.Fields[1].InPrimaryKey);
    QCOMPARE(info.Fields[1].PrimaryKeyPosition, -1);
    // The text NULL is no default; an empty text is the empty string.
    QVERIFY(!info.Fields[1].Default.HasDefault);
    QCOMPARE(info.Fields[1].Comment, "c'mt");
    // The row carries a collation and no character set; utf8mb4_bin yields utf8mb4, the part
    // before the underscore.
    QCOMPARE(info.Fields[1].CharacterSet, "utf8mb4");
    QCOMPARE(info.Fields[3].Default, (TDefaultValue{true, ""}));
    QCOMPARE(info.Fields[2].Default, (TDefaultValue{true, "x"}));

    // The rows hold three key names, but PRIMARY is not listed as an index: it lives in the
    // fields' InPrimaryKey and PrimaryKeyPosition.
    QCOMPARE(info.Indexes.size(), 2);
    QCOMPARE(info.Indexes[0].Name, "ab");
    QCOMPARE(info.Indexes[0].Kind, "UNIQUE");
    QCOMPARE(info.Indexes[0].Method, "BTREE");
    QCOMPARE(info.Indexes[0].Columns.size(), 2);
    QCOMPARE(info.Indexes[0].Columns[1].Name, "b");
    QCOMPARE(info.Indexes[0].Columns[0].Suffix, "");
    // Sub_part 10 and Collation D are joined into one suffix; a whole column in ascending order
    // has an empty one.
    QCOMPARE(info.Indexes[0].Columns[1].Suffix, "(10) DESC");
    QCOMPARE(info.Indexes[1].Kind, "FULLTEXT");
    // Empty because the create text names no method for ft, whatever Index_type says.
    QCOMPARE(info.Indexes[1].Method, "");

    QCOMPARE(info.ForeignKeys.size(), 1);
    QCOMPARE(info.ForeignKeys[0].Name, "fk");
    QCOMPARE(info.ForeignKeys[0].ReferencedDatabase, "db2");
    QCOMPARE(info.ForeignKeys[0].OnDelete, "CASCADE");
    // A key without the clause gets the action the server applies by default.
    QCOMPARE(info.ForeignKeys[0].OnUpdate, "NO ACTION");

    QCOMPARE(info.Privileges.size(), 1);
    QCOMPARE(info.Privileges[0].Name, "bob@%");
    QCOMPARE(info.Privileges[0].Privileges.size(), 3);
    QCOMPARE(info.Fields[1].Privileges.size(), 1);
    QCOMPARE(info.Fields[1].Privileges[0].Name, "ann@localhost");
    // The row says "Update"; privilege names are loaded in upper case.
    QCOMPARE(info.Fields[1].Privileges[0].Privileges[0].Name, "UPDATE");
}

void TestMySQLTableInfo::mysql8()
{
    // Connecting with caseSensitive false is why this test scripts the lower() statements and
    // passes false to the functions that build the catalogue SQL.
    connect(8000020, "8.0.20", false);
    scriptCommon();
    ScriptedDriver::on("SHOW CREATE TABLE " + Table(),
                       ScriptedReply::rows({"Table", "Create Table"}).row({"t_1", "CREATE TABLE"}));
    // Names compared ignoring case: the catalogue statements go through lower().
    ScriptedDriver::on("SELECT User,Host,Table_priv FROM mysql.tables_priv\nWHERE "
                       "lower(Db)=lower('d') AND lower(Table_name)=lower('t_1')\nAND "
                       "Table_priv<>''",
                       TablePrivilegeRows());
    ScriptedDriver::on("SELECT User,Host,Column_name,Column_priv FROM mysql.columns_priv\nWHERE "
                       "lower(Db)=lower('d') AND lower(Table_name)=lower('t_1')",
                       ColumnPrivilegeRows());
    ScriptedDriver::on("SHOW FULL COLUMNS FROM " + Table(),
                       ColumnRows("uuid()", "DEFAULT_GENERATED"));
    const QString keys = MySQLTableForeignKeysSQL("d", "t_1", false);
    // MySQL 8 names the catalogue's columns in upper case; two keys, the composite one's
    // columns in order.
    ScriptedDriver::on(
        keys,
        ScriptedReply::rows({"CONSTRAINT_NAME", "ORDINAL_POSITION", "TABLE_NAME", "COLUMN_NAME",
                             "REFERENCED_TABLE_SCHEMA", "REFERENCED_TABLE_NAME",
                             "REFERENCED_COLUMN_NAME", "UPDATE_RULE", "DELETE_RULE"})
            .row({"k1", "1", "t_1", "a", "d", "p", "x", "CASCADE", "RESTRICT"})
            .row({"k1", "2", "t_1", "b", "d", "p", "y", "CASCADE", "RESTRICT"})
            .row({"k2", "1", "t_1", "k", "other", "q", "z", "NO ACTION", "SET NULL"}));
    // MySQL gives a check's table and enforcement in TABLE_CONSTRAINTS.
    const QString checks = MySQLTableChecksSQL("d", "t_1", false, 8000020, "8.0.20");
    QVERIFY2(checks.contains("TABLE_CONSTRAINTS"), qPrintable(checks));
    // The third place holds the level and the fourth the enforcement, as in the MariaDB reply
    // further down, although the headings differ.
    ScriptedDriver::on(checks,
                       ScriptedReply::rows({"CONSTRAINT_NAME", "CHECK_CLAUSE", "Table", "ENFORCED"})
                           .row({"t_1_chk_1", "(`a` > 0)", "Table", "NO"}));
    TMySQLTableInfo info;
    QVERIFY(LoadMySQLTableInfo(m_conn.get(), "d", "t_1", info));
    QVERIFY(ScriptedDriver::statements().contains(keys));
    QCOMPARE(info.Checks.size(), 1);
    QCOMPARE(info.Checks[0].Name, "t_1_chk_1");
    QCOMPARE(info.Checks[0].Clause, "(`a` > 0)");
    QVERIFY(info.Checks[0].NotEnforced);
    QVERIFY(!info.Checks[0].ColumnLevel);
    // Servers before checks were kept have no statement for them.
    QVERIFY(MySQLTableChecksSQL("d", "t_1", true, 8000015, "8.0.15").isEmpty());
    // As a number 10002021 is above 8000020, which does have a statement, so the version text has
    // to tell MariaDB from MySQL.
    QVERIFY(MySQLTableChecksSQL("d", "t_1", true, 10002021, "10.2.21-MariaDB").isEmpty());
    // The create text is read once, for the index methods only.
    QCOMPARE(ScriptedDriver::statements().count("SHOW CREATE TABLE " + Table()), 1);
    // SHOW INDEX says BTREE for ab, but this create text names no method, so none is loaded.
    QCOMPARE(info.Indexes[0].Method, "");
    QCOMPARE(info.Fields[2].Default, (TDefaultValue{true, "uuid()"}));
    // DEFAULT_GENERATED in the Extra column is what marks uuid() as an expression and not a text.
    QVERIFY(info.Fields[2].DefaultIsExpression);
    QCOMPARE(info.ForeignKeys.size(), 2);
    // The two k1 rows become one key, and their columns stay paired by place: a with x, b with y.
    QCOMPARE(info.ForeignKeys[0].Columns, (QStringList{"a", "b"}));
    QCOMPARE(info.ForeignKeys[0].ReferencedColumns, (QStringList{"x", "y"}));
    QCOMPARE(info.ForeignKeys[0].OnUpdate, "CASCADE");
    QCOMPARE(info.ForeignKeys[0].OnDelete, "RESTRICT");
    QCOMPARE(info.ForeignKeys[1].ReferencedDatabase, "other");
    QCOMPARE(info.ForeignKeys[1].ReferencedTable, "q");
}

void TestMySQLTableInfo::mariaDBQuotedDefaults()
{
    connect(10011006, "10.11.6-MariaDB");
    scriptCommon();
    ScriptedDriver::on("SHOW CREATE TABLE " + Table(),
                       ScriptedReply::rows({"Table", "Create Table"}).row({"t_1", "CREATE TABLE"}));
    // SHOW FULL COLUMNS gives b the bare default f(x), which could be a text or a call; the quotes
    // in the catalogue's reply decide which.
    ScriptedDriver::on("SHOW FULL COLUMNS FROM " + Table(), ColumnRows("f(x)", ""));
    ScriptedDriver::on(MySQLColumnDefaultsSQL("d", "t_1", true),
                       ScriptedReply::rows({"COLUMN_NAME", "COLUMN_DEFAULT"})
                           .row({"id", nullptr})
                           .row({"a", "NULL"})
                           .row({"b", "'f(x)'"})
                           .row({"k", "''"}));
    // Headings without rows stand for a table with no foreign keys, which is a successful answer
    // and not a failure.
    ScriptedDriver::on(MySQLTableForeignKeysSQL("d", "t_1", true),
                       ScriptedReply::rows({"constraint_name"}));
    ScriptedDriver::on(MySQLTableChecksSQL("d", "t_1", true, 10011006, "10.11.6-MariaDB"),
                       ScriptedReply::rows({"CONSTRAINT_NAME", "CHECK_CLAUSE", "LEVEL", "YES"})
                           .row({"a", "`a` > 0", "Column", "YES"})
                           .row({"ab", "`b` > `a`", "Table", "YES"}));
    TMySQLTableInfo info;
    QVERIFY(LoadMySQLTableInfo(m_conn.get(), "d", "t_1", info));
    QCOMPARE(info.Checks.size(), 2);
    QVERIFY(info.Checks[0].ColumnLevel);
    QCOMPARE(info.Checks[1].Name, "ab");
    QVERIFY(!info.Checks[1].ColumnLevel);
    QVERIFY(!info.Checks[1].NotEnforced);
    QCOMPARE(info.Fields[2].Default, (TDefaultValue{true, "f(x)"}));
    QVERIFY(!info.Fields[2].DefaultIsExpression);
    // The two quotes alone are a real default, the empty string, while the unquoted NULL of column
    // a is none.
    QCOMPARE(info.Fields[3].Default, (TDefaultValue{true, ""}));
    QVERIFY(!info.Fields[1].Default.HasDefault);
    QVERIFY(info.ForeignKeys.isEmpty());
}

void TestMySQLTableInfo::failingStatementShownOnce()
{
    connect(10011006, "10.11.6-MariaDB");
    // The status statement has to succeed, so that the load gets as far as the column defaults and
    // fails there.
    ScriptedDriver::on("SHOW TABLE STATUS FROM `d`\nLIKE 't\\\\_1'", StatusRow());
    ScriptedDriver::on(MySQLColumnDefaultsSQL("d", "t_1", true),
                       ScriptedReply::error("Table 'd.t_1' doesn't exist", 1146));
    ErrorBoxes boxes;
    TMySQLTableInfo info;
    QVERIFY(!LoadMySQLTableInfo(m_conn.get(), "d", "t_1", info));
    // Nothing after the failing statement is scripted, so a load that carried on could run into
    // further errors; one box shows that it stopped.
    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY2(boxes.Texts[0].contains("doesn't exist"), qPrintable(boxes.Texts[0]));
}

void TestMySQLTableInfo::noConnection()
{
    ErrorBoxes boxes;
    TMySQLTableInfo info;
    // A leftover value, to show that a load that fails at once still empties the structure it was
    // given.
    info.Name = "stale";
    QVERIFY(!LoadMySQLTableInfo(nullptr, "d", "t_1", info));
    QCOMPARE(info, TMySQLTableInfo());
    // A missing connection is reported by the return value alone, without a box.
    QVERIFY(boxes.Texts.isEmpty());
}

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included here, after the
// class.
QTEST_MAIN(TestMySQLTableInfo)
#include "tst_mysqltableinfo.moc"
