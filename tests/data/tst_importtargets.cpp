// The import's target listings: the column statements of each server kind, the field types
// their catalogue types give, and the tables and columns listed live on PostgreSQL, MariaDB,
// Firebird (Server::Firebird) and SQLite.

#include "controls/MStringGrid.h"
#include "data/import/importfrm.h"
#include "data/import/importtargets.h"
#include "importfixture.h"
#include "support/errorboxes.h"
#include "support/liveconnection.h"
#include "support/settingsfiles.h"

#include <QComboBox>
#include <QtTest>

namespace
{
// Every mapping row: "name|position|notnull|type|size".
QStringList GridRows(TImportFrame &Frame)
{
    // The list follows grid order, so comparing it with an expected list checks the order of the
    // columns as well as their mapping.
    QStringList rows;
    TMStringGrid *grid = Frame.ImportFieldsGrid;
    // Row 0 is the heading, so an empty listing has a RowCount of 1 and gives an empty list here.
    for (int row = 1; row < grid->RowCount(); ++row) {
        // The mapping object hangs on the check column's cell, while the name is plain text in the
        // target column. A cell with no object, or with one of another class, makes the cast null;
        // the placeholder then keeps the row in the list, so a failed comparison still shows which
        // row it was.
        auto *def = dynamic_cast<TImportFieldDef *>(grid->GetCellData(TImportFrame::CheckCol, row));
        if (!def) {
            rows << QStringLiteral("<no mapping object>");
            continue;
        }
        // The arguments are filled in one after another, so a column name holding something like
        // %2 would be taken for a later placeholder. The column names in these tests hold no
        // percent sign.
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(grid->Cells(TImportFrame::TargetCol, row))
                    .arg(def->Position)
                    .arg(def->NotNull ? 1 : 0)
                    .arg(QLatin1String(FieldTypeName(def->DataType)))
                    .arg(def->Size);
    }
    return rows;
}

QStringList ComboItems(const QComboBox *Combo)
{
    QStringList items;
    for (int i = 0; i < Combo->count(); ++i)
        items << Combo->itemText(i);
    return items;
}
} // namespace

// Qt Test calls the private slots in the order they are declared, with initTestCase before the
// others. A slot ending in _data isn't run as a test: it fills the table for the slot of the same
// name, which then runs once for each row.
class TestImportTargets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void columnTypes_data();
    void columnTypes();
    void postgresqlStatement();
    void oracleStatement();
    void otherStatements();
    void mysqlGeneratedExtra_data();
    void mysqlGeneratedExtra();
    void liveListings_data();
    void liveListings();
    void kindsWithoutListings_data();
    void kindsWithoutListings();

private:
    // A member rather than a local, so that the folder lasts through all the test functions.
    TestSettingsFolder m_settings;
};

void TestImportTargets::initTestCase()
{
    // Done once for the whole run, not before each test, so the tests share whatever settings are
    // written later.
    m_settings.clear();
}

void TestImportTargets::columnTypes_data()
{
    // The column names and types must match the QFETCH calls in columnTypes(), which looks them up
    // by name at run time.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("length"); // "<null>" for NULL; Oracle: "decl;data"
    // The field type travels as an int, so the enum needs no metatype declaration to be stored in
    // the test table.
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("size");
    const QString null = QStringLiteral("<null>");
    // MySQL gives the length inside the type text, so 40 must be parsed out of the brackets. The
    // length column isn't used for this kind.
    QTest::newRow("mysql varchar(40)") << "mysql"
                                       << "varchar(40)" << null << int(ftString) << 40;
    // A MySQL text column has size 0, whereas unsized strings of the other kinds below get 255.
    QTest::newRow("mysql text") << "mysql"
                                << "text" << null << int(ftString) << 0;
    // The brackets hold values here, not a length, so the size is the fixed 255.
    QTest::newRow("mysql enum") << "mysql"
                                << "enum('a','b')" << null << int(ftString) << 255;
    // The number in brackets is a display width: it must not end up as the size, which stays 0 for
    // types other than strings.
    QTest::newRow("mysql int unsigned") << "mysql"
                                        << "int(10) unsigned" << null << int(ftInteger) << 0;
    QTest::newRow("mysql year") << "mysql"
                                << "year(4)" << null << int(ftInteger) << 0;
    QTest::newRow("mysql decimal") << "mysql"
                                   << "decimal(12,2)" << null << int(ftFloat) << 0;
    QTest::newRow("mysql date") << "mysql"
                                << "date" << null << int(ftDate) << 0;
    QTest::newRow("mysql time") << "mysql"
                                << "time" << null << int(ftTime) << 0;
    QTest::newRow("mysql datetime") << "mysql"
                                    << "datetime(3)" << null << int(ftDateTime) << 0;
    // Upper-case type text is recognised as well, and timestamp keeps a field type of its own,
    // apart from datetime.
    QTest::newRow("mysql timestamp") << "mysql"
                                     << "TIMESTAMP" << null << int(ftTimeStamp) << 0;
    QTest::newRow("pg integer") << "postgresql"
                                << "integer" << null << int(ftInteger) << 0;
    QTest::newRow("pg serial") << "postgresql"
                               << "bigserial" << null << int(ftInteger) << 0;
    QTest::newRow("pg real") << "postgresql"
                             << "real" << null << int(ftFloat) << 0;
    QTest::newRow("pg double") << "postgresql"
                               << "double precision" << null << int(ftFloat) << 0;
    QTest::newRow("pg timestamp") << "postgresql"
                                  << "timestamp without time zone" << null << int(ftTimeStamp) << 0;
    // A PostgreSQL date gives ftTimeStamp, unlike the MySQL date above, which gives ftDate.
    QTest::newRow("pg date") << "postgresql"
                             << "date" << null << int(ftTimeStamp) << 0;
    // The type name carries no length here; it comes as a separate text argument.
    QTest::newRow("pg varchar") << "postgresql"
                                << "character varying"
                                << "40" << int(ftString) << 40;
    QTest::newRow("pg text") << "postgresql"
                             << "text" << null << int(ftString) << 255;
    // A length that isn't a number falls back to 255, the same size a null length gives for text.
    QTest::newRow("pg bad length") << "postgresql"
                                   << "bit"
                                   << "x" << int(ftString) << 255;
    QTest::newRow("oracle integer") << "oracle"
                                    << "INTEGER" << null << int(ftInteger) << 0;
    QTest::newRow("oracle number") << "oracle"
                                   << "NUMBER" << null << int(ftFloat) << 0;
    QTest::newRow("oracle date") << "oracle"
                                 << "DATE" << null << int(ftTimeStamp) << 0;
    QTest::newRow("oracle timestamp") << "oracle"
                                      << "TIMESTAMP(6)" << null << int(ftTimeStamp) << 0;
    // With both lengths present the declared one wins: "30;60" gives 30, not 60.
    QTest::newRow("oracle nvarchar2") << "oracle"
                                      << "NVARCHAR2"
                                      << "30;60" << int(ftWideString) << 30;
    // Without a declared length the data length is used, so "<null>;20" gives 20.
    QTest::newRow("oracle varchar2") << "oracle"
                                     << "VARCHAR2"
                                     << "<null>;20" << int(ftString) << 20;
    // With neither length known, the size falls back to 255.
    QTest::newRow("oracle raw") << "oracle"
                                << "RAW"
                                << "<null>;<null>" << int(ftString) << 255;
    QTest::newRow("firebird integer") << "firebird"
                                      << "INTEGER" << null << int(ftInteger) << 0;
    QTest::newRow("firebird smallint") << "firebird"
                                       << "SMALLINT" << null << int(ftInteger) << 0;
    // The 64-bit type is kept apart from INTEGER and SMALLINT; the BIG column in liveListings()
    // checks the same mapping against a real catalogue.
    QTest::newRow("firebird int64") << "firebird"
                                    << "INT64" << null << int(ftLargeint) << 0;
    QTest::newRow("firebird double") << "firebird"
                                     << "DOUBLE" << null << int(ftFloat) << 0;
    QTest::newRow("firebird timestamp") << "firebird"
                                        << "TIMESTAMP" << null << int(ftTimeStamp) << 0;
    QTest::newRow("firebird varchar") << "firebird"
                                      << "VARCHAR"
                                      << "25" << int(ftString) << 25;
    QTest::newRow("firebird blob") << "firebird"
                                   << "BLOB" << null << int(ftString) << 255;
    QTest::newRow("sqlite INTEGER") << "sqlite"
                                    << "INTEGER" << null << int(ftInteger) << 0;
    // The type is compared as stored: lower-case integer is no integer.
    QTest::newRow("sqlite integer") << "sqlite"
                                    << "integer" << null << int(ftString) << 255;
    QTest::newRow("sqlite DECIMAL") << "sqlite"
                                    << "DECIMAL(10,2)" << null << int(ftFloat) << 0;
    QTest::newRow("sqlite DATETIME") << "sqlite"
                                     << "DATETIME" << null << int(ftTimeStamp) << 0;
    QTest::newRow("sqlite VARCHAR(30)") << "sqlite"
                                        << "VARCHAR(30)" << null << int(ftString) << 30;
    // Only the first number counts as the length, so "10, 2" gives 10. DECIMAL(10,2) above is a
    // float, and its numbers are dropped.
    QTest::newRow("sqlite CHAR(10, 2)") << "sqlite"
                                        << "CHAR(10, 2)" << null << int(ftString) << 10;
    // SQLite lets a column be declared without any type; it is then treated as an unsized string.
    QTest::newRow("sqlite no type") << "sqlite"
                                    << "" << null << int(ftString) << 255;
}

void TestImportTargets::columnTypes()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, length);
    // Turns the table's text back into what a catalogue query would deliver, keeping null and
    // empty apart. For Oracle, "<null>;20" splits into a null declared length and the data length
    // "20". A plain "<null>" has no second section, so the data length is then empty but not null.
    auto value = [](const QString &Text) {
        return Text == u"<null>" ? QString() : Text.isEmpty() ? QStringLiteral("") : Text;
    };
    TImportColumnType result;
    // Any kind not named here falls through to the SQLite mapping, so a misspelt kind in the table
    // would test the wrong function instead of being reported.
    if (kind == u"mysql")
        result = MySQLImportColumnType(type);
    else if (kind == u"postgresql")
        result = PostgreSQLImportColumnType(type, value(length));
    else if (kind == u"oracle")
        result = OracleImportColumnType(type, value(length.section(u';', 0, 0)),
                                        value(length.section(u';', 1, 1)));
    else if (kind == u"firebird")
        result = FirebirdImportColumnType(type, value(length));
    else
        result = SQLiteImportColumnType(type);
    QFETCH(int, dataType);
    QFETCH(int, size);
    QCOMPARE(int(result.DataType), dataType);
    QCOMPARE(result.Size, size);
}

void TestImportTargets::postgresqlStatement()
{
    // The current servers read the default with pg_get_expr; before 12 from adsrc.
    const QString current =
        ImportPostgreSQLColumnsSQL(15000000, QStringLiteral("pub"), QStringLiteral("o'x"), true);
    // The line breaks on both sides are part of the match: they pin the whole line of the
    // statement, not just a fragment of it.
    QVERIFY(
        current.contains(QLatin1String("\npg_get_expr(def.adbin, def.adrelid) AS defvalue,\n")));
    QVERIFY(!current.contains(QLatin1String("adsrc")));
    // The last argument true means names are compared exactly. The quote in o'x must come out
    // doubled, or it would end the literal early.
    QVERIFY(current.endsWith(
        QLatin1String("\nAND c.relname='o''x' AND n.nspname='pub'\nORDER BY a.attnum")));
    // Server versions are numbers of the form major * 1000000 + minor * 1000, so 11005000 is 11.5.
    // That lies between the two limits tested below: too old for generated columns, new enough for
    // identity columns. The argument false makes both sides of each name comparison lower case.
    const QString old =
        ImportPostgreSQLColumnsSQL(11005000, QStringLiteral("pub"), QStringLiteral("T"), false);
    QVERIFY(old.contains(QLatin1String("\ndef.adsrc AS defvalue,\n")));
    QVERIFY(old.endsWith(QLatin1String(
        "\nAND lower(c.relname)=lower('T') AND lower(n.nspname)=lower('pub')\nORDER BY a.attnum")));
    QVERIFY(old.startsWith(QLatin1String("SELECT a.attnum AS ordpos, a.attname AS fieldname,\n")));
    // Generated columns from 12, identity columns from 10.
    QVERIFY(current.contains(QLatin1String("\na.attgenerated <> '' AS generated,\n")));
    QVERIFY(current.contains(QLatin1String("\na.attidentity AS identity,\n")));
    QVERIFY(old.contains(QLatin1String("\nfalse AS generated,\n")));
    QVERIFY(old.contains(QLatin1String("\na.attidentity AS identity,\n")));
    // Version 9.6 has neither catalogue column. Constants stand in under the same aliases, so the
    // result keeps the same columns for every server version.
    const QString older =
        ImportPostgreSQLColumnsSQL(9006000, QStringLiteral("pub"), QStringLiteral("T"), true);
    QVERIFY(older.contains(QLatin1String("\nfalse AS generated,\n'' AS identity,\n")));
}

void TestImportTargets::oracleStatement()
{
    // Exact comparison leaves the names as given, apart from doubling the quote in EMP'S.
    const QString sensitive =
        ImportOracleColumnsSQL(QStringLiteral("HR"), QStringLiteral("EMP'S"), true);
    QVERIFY(sensitive.startsWith(QLatin1String("SELECT c.COLUMN_ID, c.COLUMN_NAME,\n")));
    QVERIFY(sensitive.endsWith(
        QLatin1String("\nWHERE c.OWNER='HR' AND c.TABLE_NAME='EMP''S'\nORDER BY c.COLUMN_ID ASC")));
    // Without case sensitivity both sides go through UPPER, so hr also finds an owner stored as
    // HR.
    const QString insensitive =
        ImportOracleColumnsSQL(QStringLiteral("hr"), QStringLiteral("emp"), false);
    QVERIFY(insensitive.endsWith(
        QLatin1String("\nWHERE UPPER(c.OWNER)=UPPER('hr') AND UPPER(c.TABLE_NAME)=UPPER('emp')\n"
                      "ORDER BY c.COLUMN_ID ASC")));
}

void TestImportTargets::otherStatements()
{
    // Names used as identifiers are escaped by doubling their own quote character: the backtick
    // for MySQL, the double quote for SQLite.
    QCOMPARE(ImportMySQLColumnsSQL(QStringLiteral("shop"), QStringLiteral("or`ders")),
             QStringLiteral("SHOW COLUMNS FROM `shop`.`or``ders`"));
    // Called without a version, the function settles for table_info.
    QCOMPARE(ImportSQLiteColumnsSQL(QStringLiteral("main"), QStringLiteral("t\"1")),
             QStringLiteral("PRAGMA \"main\".table_info(\"t\"\"1\")"));
    // Only table_xinfo lists generated columns; SQLCipher's older library has none.
    QCOMPARE(ImportSQLiteColumnsSQL(QStringLiteral("main"), QStringLiteral("t"), 3026000),
             QStringLiteral("PRAGMA \"main\".table_xinfo(\"t\")"));
    // SQLite numbers its versions as major * 1000000 + minor * 1000 + patch: 3026000 above is
    // 3.26.0, the first release with table_xinfo, and 3015002 is 3.15.2.
    QCOMPARE(ImportSQLiteColumnsSQL(QStringLiteral("main"), QStringLiteral("t"), 3015002),
             QStringLiteral("PRAGMA \"main\".table_info(\"t\")"));
    // Here the table name is a value compared with a catalogue column, not an identifier, so it is
    // the single quote that gets doubled.
    QVERIFY(ImportFirebirdColumnsSQL(QStringLiteral("O'X"))
                .endsWith(QLatin1String("\nWHERE F.RDB$RELATION_NAME='O''X'\n"
                                        "ORDER BY F.RDB$FIELD_POSITION")));
}

void TestImportTargets::mysqlGeneratedExtra_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("generated");
    QTest::newRow("virtual") << "VIRTUAL GENERATED" << true;
    QTest::newRow("stored") << "STORED GENERATED" << true;
    QTest::newRow("persistent") << "PERSISTENT GENERATED" << true;
    QTest::newRow("lower case") << "virtual generated" << true;
    // MySQL marks an expression default this way, and the column can still be written to. The text
    // contains GENERATED, so a plain search for that word would wrongly report a generated column.
    QTest::newRow("expression default") << "DEFAULT_GENERATED" << false;
    QTest::newRow("expression default on update")
        << "DEFAULT_GENERATED on update CURRENT_TIMESTAMP" << false;
    QTest::newRow("auto increment") << "auto_increment" << false;
    QTest::newRow("none") << "" << false;
}

void TestImportTargets::mysqlGeneratedExtra()
{
    QFETCH(QString, extra);
    QFETCH(bool, generated);
    QCOMPARE(MySQLGeneratedExtra(extra), generated);
}

void TestImportTargets::liveListings_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"postgresql", "mysql", "firebird", "sqlite"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestImportTargets::liveListings()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    // The macro declares conn. The folder is declared before it, so it is removed only after the
    // connection is gone.
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const bool firebird = kind == u"firebird";
    // Firebird keeps unquoted names in upper case.
    const QString table = firebird ? TestSupport::uniqueName(QStringLiteral("IMPT")).toUpper()
                                   : TestSupport::uniqueName(QStringLiteral("impt"));
    // The SQLite table ends with a column called small whose type is lower-case integer; it
    // repeats against a live database the case that columnTypes() checks on bare text.
    QString ddl;
    if (kind == u"postgresql")
        ddl = QStringLiteral("CREATE TABLE %1 (id integer NOT NULL, name varchar(40), note text, "
                             "made timestamp DEFAULT now(), price double precision)");
    else if (kind == u"mysql")
        ddl = QStringLiteral("CREATE TABLE %1 (id int NOT NULL, name varchar(40), note text, "
                             "made datetime, price double, kind enum('a','b'))");
    else if (firebird)
        ddl = QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, NAME VARCHAR(40), "
                             "NOTE BLOB SUB_TYPE TEXT, MADE TIMESTAMP, PRICE DOUBLE PRECISION, "
                             "BIG BIGINT)");
    else
        ddl = QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL, name VARCHAR(40), note TEXT, "
                             "made DATETIME, price DOUBLE, small integer)");
    conn->ExecuteSQL(ddl.arg(table));
    // Drops the table even when a failed check returns from the test early. It is declared after
    // conn and before the frame, so the frame goes first and the connection is still there for the
    // DROP.
    struct Drop {
        TMConnection &Conn;
        QString Table;
        ~Drop() { TestSupport::execQuietly(Conn, QStringLiteral("DROP TABLE ") + Table); }
    } drop{*conn, table};

    TImportFrame frame;
    frame.SetConnection(conn.get());
    // Schema or database has to be set before LoadObjects() runs. Firebird is given neither.
    if (kind == u"postgresql")
        frame.SetSchema(QStringLiteral("public"));
    else if (kind == u"mysql")
        frame.SetDatabase(conn->Database());
    else if (kind == u"sqlite")
        frame.SetDatabase(QStringLiteral("main"));
    // Created before the listing starts, so that errors raised by LoadObjects() and everything
    // after it are collected in Texts.
    ErrorBoxes boxes;
    frame.SetObjectName(table);
    frame.LoadObjects();
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join(u'\n')));
    QVERIFY2(ComboItems(frame.TargetTableComboBox).contains(table),
             qPrintable(ComboItems(frame.TargetTableComboBox).join(u',')));
    // The preset table is selected and its columns listed at once.
    QCOMPARE(frame.GetTargetTableName(), table);
    // Positions are passed on as each server counts them: from 1 on PostgreSQL and MySQL, from 0
    // on Firebird and SQLite. The fourth column, made, is therefore 4 on the first two and 3 on
    // the others. The size of the note column differs too: 0 on MySQL, 255 elsewhere.
    QStringList expected;
    if (kind == u"postgresql")
        expected = {"id|1|1|Integer|0", "name|2|0|String|40", "note|3|0|String|255",
                    "made|4|0|TimeStamp|0", "price|5|0|Float|0"};
    else if (kind == u"mysql")
        expected = {"id|1|1|Integer|0",    "name|2|0|String|40", "note|3|0|String|0",
                    "made|4|0|DateTime|0", "price|5|0|Float|0",  "kind|6|0|String|255"};
    else if (firebird)
        expected = {"ID|0|1|Integer|0",     "NAME|1|0|String|40", "NOTE|2|0|String|255",
                    "MADE|3|0|TimeStamp|0", "PRICE|4|0|Float|0",  "BIG|5|0|Largeint|0"};
    else
        expected = {"id|0|1|Integer|0",     "name|1|0|String|40", "note|2|0|String|255",
                    "made|3|0|TimeStamp|0", "price|4|0|Float|0",  "small|5|0|String|255"};
    QCOMPARE(GridRows(frame), expected);
    // Every listed column starts out ticked for import.
    for (int row = 1; row < frame.ImportFieldsGrid->RowCount(); ++row)
        QCOMPARE(frame.ImportFieldsGrid->Cells(TImportFrame::CheckCol, row), QStringLiteral("1"));

    // A name the list does not hold selects nothing; with names compared exactly, another
    // case finds no columns.
    frame.TargetTableComboBox->setCurrentIndex(-1);
    // The selection was cleared first, so this shows that an unknown name selects nothing, not
    // that it clears an earlier choice.
    frame.SelectTargetTable(QStringLiteral("no_such_table"));
    QCOMPARE(frame.GetTargetTableName(), QString());
    if (kind == u"postgresql") {
        // The table was created under its lower-case name, so the upper-case one matches nothing
        // and just the heading row is left.
        frame.ListColumns(table.toUpper());
        QCOMPARE(frame.ImportFieldsGrid->RowCount(), 1);
    }
    // An empty name leaves the heading row alone and must not raise an error, which the last check
    // confirms for all the steps since LoadObjects().
    frame.ListColumns(QString());
    QCOMPARE(frame.ImportFieldsGrid->RowCount(), 1);
    QVERIFY(boxes.Texts.isEmpty());
}

void TestImportTargets::kindsWithoutListings_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("sybase") << "sybase";
    QTest::newRow("sql server") << "mssql";
}

void TestImportTargets::kindsWithoutListings()
{
    // No table list, no connection attempt, no error: OK then asks for the target table.
    QFETCH(QString, protocol);
    // Declared before the frame, which holds a pointer to it, so it outlives the frame.
    TMConnection conn;
    conn.SetProtocol(protocol);
    conn.SetHostName(QStringLiteral("127.0.0.1"));
    // Nothing normally listens on port 1 of the local machine, so a connection attempt would fail
    // and not reach a real server by chance.
    conn.SetPort(1);
    TImportFrame frame;
    frame.SetConnection(&conn);
    frame.SetObjectName(QStringLiteral("t"));
    // In place before LoadObjects(), so a message from either listing call would be caught.
    ErrorBoxes boxes;
    frame.LoadObjects();
    QCOMPARE(frame.TargetTableComboBox->count(), 0);
    // Listing columns for a named table must also stay quiet and leave just the heading row.
    frame.ListColumns(QStringLiteral("t"));
    QCOMPARE(frame.ImportFieldsGrid->RowCount(), 1);
    QVERIFY(boxes.Texts.isEmpty());
    QVERIFY(!conn.Connected());
}

// The generated main() creates the application object before the test object, as the frame's
// widgets need one. The moc file is included below because the class with Q_OBJECT is declared in
// a .cpp file.
QTEST_MAIN(TestImportTargets)
#include "tst_importtargets.moc"
