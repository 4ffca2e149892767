// The export frame's listings and the thread's SELECT for the server kinds without a test server
// here, or with versions we cannot run (MySQL before 5.0, Oracle), on the scripted driver: the
// statements run and the names and types the object grid gets.

#include "controls/MStringGrid.h"
#include "core/mconnection.h"
#include "data/export/csvsettingfrm.h"
#include "data/export/exportfrm.h"
#include "data/export/exportthread.h"
#include "data/export/mcsvexporter.h"
#include "data/export/msqlexporter.h"
#include "data/export/sqlsettingfrm.h"
#include "exporttestdata.h"
#include "support/errorboxes.h"
#include "support/scripteddialect.h"
#include "support/settingsfiles.h"
#include "support/testsupport.h"

#include <QPointer>
#include <QtTest>

using namespace Access;

using ExportTest::CellsOf;

// Runs the export frame and the export thread over the scripted driver, which answers statements
// with canned replies and logs them. Each test registers its replies, connects a TMConnection
// under a scripted protocol name and then drives the frame or the thread. The results are checked
// in the driver's log, in the frame's grid and column map, or in the file the thread wrote.
// Replies and log are static state of the driver, shared by every test, so init() resets them. The
// tests that start a thread wait for a flag set by its OnTerminate before they look at the output.
class TestExportScripted : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void listings_data();
    void listings();
    void columns_data();
    void columns();
    void oracleStatements();
    void readsInBatches_data();
    void readsInBatches();

private:
    TestSettingsFolder m_settings;
    // One folder for the whole run, so tests that write files must not clash on names;
    // readsInBatches makes a subfolder for each data row.
    TestSupport::TempFolder m_folder;
};

// Qt Test calls this before every data row as well as every test function, so no row sees the
// replies or statements of the row before it.
void TestExportScripted::init()
{
    ScriptedDriver::reset();
}

void TestExportScripted::listings_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("notRun");
    const QString table = QStringLiteral("TABLE"), view = QStringLiteral("VIEW");
    // Versions are packed numbers: 5000000 is 5.0 and 4001000 is 4.1.
    QTest::newRow("mysql 5.0") << "scripted-mysql" << 5000000 << QStringList{"t1", "v1"}
                               << QStringList{table, view} << "";
    // The view reply is registered for this row too, so a view listing run by mistake would put v1
    // in the grid as well as the forbidden text in the log.
    QTest::newRow("mysql 4.1 lists no views") << "scripted-mysql" << 4001000 << QStringList{"t1"}
                                              << QStringList{table} << "INFORMATION_SCHEMA.VIEWS";
    QTest::newRow("postgresql") << "scripted-postgresql" << 15000000 << QStringList{"t1", "v1"}
                                << QStringList{table, view} << "";
    QTest::newRow("oracle") << "scripted-oracle" << 19000000 << QStringList{"T1", "V1", "M1"}
                            << QStringList{table, view, QStringLiteral("MVIEW")} << "";
    QTest::newRow("firebird") << "scripted-firebird" << 12000000 << QStringList{"T1", "V1"}
                              << QStringList{table, view} << "";
}

void TestExportScripted::listings()
{
    QFETCH(QString, protocol);
    QFETCH(int, version);
    QFETCH(QStringList, names);
    QFETCH(QStringList, types);
    QFETCH(QString, notRun);
    // One reply per listing, with the name column each dialect reads.
    ScriptedDriver::onMatch(QStringLiteral("^SHOW TABLE STATUS"),
                            ScriptedReply::rows({QStringLiteral("Name")}).row({"t1"}));
    ScriptedDriver::onMatch(QStringLiteral("INFORMATION_SCHEMA.VIEWS"),
                            ScriptedReply::rows({QStringLiteral("TABLE_NAME")}).row({"v1"}));
    ScriptedDriver::onMatch(QStringLiteral("reltuples"),
                            ScriptedReply::rows({QStringLiteral("relname")}).row({"t1"}));
    ScriptedDriver::onMatch(QStringLiteral("^select t.relname, u.rolname"),
                            ScriptedReply::rows({QStringLiteral("relname")}).row({"v1"}));
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS.ALL_TABLES"),
                            ScriptedReply::rows({QStringLiteral("TABLE_NAME")}).row({"T1"}));
    ScriptedDriver::onMatch(QStringLiteral("^SELECT T.OBJECT_NAME"),
                            ScriptedReply::rows({QStringLiteral("OBJECT_NAME")}).row({"V1"}));
    ScriptedDriver::onMatch(QStringLiteral("ALL_MVIEWS"),
                            ScriptedReply::rows({QStringLiteral("MVIEW_NAME")}).row({"M1"}));
    // The patterns are regular expressions, so the dollar sign is escaped. "IS NULL" does not
    // occur in "IS NOT NULL", which keeps the table and view replies apart.
    ScriptedDriver::onMatch(QStringLiteral("RDB\\$VIEW_BLR IS NULL"),
                            ScriptedReply::rows({QStringLiteral("RDB$RELATION_NAME")}).row({"T1"}));
    ScriptedDriver::onMatch(QStringLiteral("RDB\\$VIEW_BLR IS NOT NULL"),
                            ScriptedReply::rows({QStringLiteral("RDB$RELATION_NAME")}).row({"V1"}));
    // Declared before the frame so that it is destroyed after it; the frame is given its address.
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol, version);
    TExportFrame frame;
    frame.SetDatabase(QStringLiteral("db"));
    frame.SetSchema(QStringLiteral("sch"));
    frame.SetConnection(&conn);
    frame.LoadObjects();
    // Whole lists are compared, so order counts: tables first, then views, then Oracle's
    // materialized views.
    QCOMPARE(CellsOf(frame.DatasetGrid, 1), names);
    QCOMPARE(CellsOf(frame.DatasetGrid, 2), types);
    // The guard is needed because every string contains an empty one, so the check would fail on
    // the first statement.
    if (!notRun.isEmpty())
        for (const QString &sql : ScriptedDriver::statements())
            QVERIFY2(!sql.contains(notRun), qPrintable(sql));
}

void TestExportScripted::columns_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("statement");
    // The object name o'x shows how each dialect quotes. Here it is an identifier in backticks, so
    // the apostrophe stays single.
    QTest::newRow("mysql") << "scripted-mysql"
                           << "Field"
                           << "SHOW COLUMNS FROM `db`.`o'x`";
    // The catalog queries compare the name with a string literal, so o'x becomes 'o''x'. The text
    // must match to the character, including the space before the first line break.
    QTest::newRow("postgresql")
        << "scripted-postgresql"
        << "fieldname"
        << "SELECT a.attname AS fieldname\nFROM pg_class c\nLEFT JOIN pg_attribute a ON "
           "a.attrelid=c.oid \nLEFT JOIN pg_class ac ON ac.oid=a.attrelid\nLEFT JOIN "
           "pg_namespace n ON n.oid=c.relnamespace\nWHERE a.attnum > 0 AND NOT "
           "a.attisdropped\nAND c.relname='o''x'\nAND n.nspname='sch'\nORDER BY a.attnum";
    QTest::newRow("oracle") << "scripted-oracle"
                            << "COLUMN_NAME"
                            << "SELECT C.COLUMN_NAME\nFROM SYS.ALL_TAB_COLUMNS C\nWHERE "
                               "C.OWNER='sch'\nAND C.TABLE_NAME='o''x'\nORDER BY c.COLUMN_ID ASC";
    QTest::newRow("firebird") << "scripted-firebird"
                              << "RDB$FIELD_NAME"
                              << "SELECT RDB$FIELD_NAME\nFROM RDB$RELATION_FIELDS\nWHERE "
                                 "RDB$RELATION_NAME='o''x'\nORDER BY RDB$FIELD_POSITION";
    QTest::newRow("sqlite") << "scripted-sqlite"
                            << "name"
                            << "PRAGMA \"db\".table_info(\"o'x\")";
}

void TestExportScripted::columns()
{
    QFETCH(QString, protocol);
    QFETCH(QString, column);
    QFETCH(QString, statement);
    ScriptedDriver::on(statement, ScriptedReply::rows({column}).row({"a"}).row({"b"}));
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol, 15000000);
    TExportFrame frame;
    frame.SetDatabase(QStringLiteral("db"));
    frame.SetSchema(QStringLiteral("sch"));
    frame.SetConnection(&conn);
    // Drops what was logged so far, so that entry 0 below is the first statement ListColumns runs.
    ScriptedDriver::clearLog();
    TMExportFields map;
    frame.ListColumns(&map, QStringLiteral("o'x"));
    // value(0) gives an empty string when nothing was run, so the comparison fails instead of
    // reading out of range.
    QCOMPARE(ScriptedDriver::statements().value(0), statement);
    QCOMPARE(map.Count(), 2);
    QCOMPARE(map.Items(1)->SourceField, QStringLiteral("b"));
    // Listing the columns alone must not mark any of them for export.
    QCOMPARE(map.ExportedCount(), 0);
}

void TestExportScripted::oracleStatements()
{
    const QString protocol = QStringLiteral("scripted-oracle");
    // The types decide the literals in the file: ID is written bare, HIRED goes into TO_DATE and
    // NAME is quoted with its apostrophe doubled. The second row has nulls for the last two, which
    // must come out as NULL without quotes or TO_DATE.
    ScriptedDriver::on(QStringLiteral("SELECT * FROM \"SCOTT\".\"EMP\""),
                       ScriptedReply::rows()
                           .column(QStringLiteral("ID"), ftInteger)
                           .column(QStringLiteral("HIRED"), ftDateTime)
                           .column(QStringLiteral("NAME"), ftString)
                           .row({1, "2020-01-31 10:11:12", "O'Neil"})
                           .row({2, nullptr, nullptr}));
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol, 19000000);
    const QString folder = m_folder.path() + u'/';
    TSQLSettingFrame settings;
    auto exporter = std::make_unique<TMSQLExporter>();
    // Settings go in before the exporter is moved to the thread, as the local pointer is null
    // afterwards.
    settings.ApplyTo(*exporter, DatabaseKind::Oracle);
    bool done = false;
    QPointer<TExportThread> thread = new TExportThread;
    thread->Connection = &conn;
    thread->Format = 3;
    thread->OutputDirectory = folder;
    thread->Schema = QStringLiteral("SCOTT");
    thread->SetObjectNames({QStringLiteral("EMP")});
    thread->SetExporter(std::move(exporter));
    // Set before start(), like the other fields, so the thread finds them complete. QTRY_VERIFY
    // keeps processing events while it polls the flag.
    thread->OnTerminate = [&done](TExportThread *) { done = true; };
    thread->start();
    QTRY_VERIFY(done);
    // The file is named after the object, and the INSERT names the table without its schema
    // although the SELECT had it.
    QCOMPARE(TestSupport::readFile(folder + QStringLiteral("EMP.sql")),
             QByteArray("INSERT INTO \"EMP\" (\"ID\", \"HIRED\", \"NAME\")\r\n VALUES (1, "
                        "TO_DATE('2020-01-31 10:11:12', 'YYYY-MM-DD HH24:MI:SS'), "
                        "'O''Neil');\r\nINSERT INTO \"EMP\" (\"ID\", \"HIRED\", \"NAME\")\r\n"
                        " VALUES (2, NULL, NULL);\r\n"));
    QCOMPARE(ScriptedDriver::concurrentUseCount(), 0);
}

void TestExportScripted::readsInBatches_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<qint64>("failAfter"); // -1: no failure
    QTest::newRow("oracle") << "scripted-oracle" << qint64(-1);
    QTest::newRow("sql server") << "scripted-mssql" << qint64(-1);
    // The failure comes after 2500 of 4500 rows, when part of the table has already been
    // delivered.
    QTest::newRow("oracle, fails part way") << "scripted-oracle" << qint64(2500);
    QTest::newRow("sybase, fails part way") << "scripted-sybase" << qint64(2500);
}

// A table of these kinds is exported a batch at a time, every row once and in order; a read
// that fails part way is reported and the export is not called finished.
void TestExportScripted::readsInBatches()
{
    QFETCH(QString, protocol);
    QFETCH(qint64, failAfter);
    constexpr qint64 Rows = 4500;
    // Row numbers start at 0 and values at 1, so the IDs run from 1 to 4500 and each value tells
    // its position.
    ScriptedReply rows =
        ScriptedReply::rows({QStringLiteral("ID")}).generate(Rows, [](qint64 row, int) {
            return std::optional(QByteArray::number(row + 1));
        });
    if (failAfter >= 0)
        rows.failAfter(failAfter, QStringLiteral("ORA-01722: invalid number"), 1722);
    // The loose middle of the pattern lets one reply serve every dialect's way of quoting schema
    // and table.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT \\* FROM .*BIG"), rows);
    TMConnection conn;
    ScriptedDialect::connect(conn, protocol, 19000000);
    // A folder per data row, named after its tag, so BIG.txt from one row cannot pass for the
    // output of another.
    const QString folder = m_folder.file(QString::fromLatin1(QTest::currentDataTag())) + u'/';
    QVERIFY(QDir().mkpath(folder));
    auto exporter = std::make_unique<TMCSVExporter>();
    TCSVSettingFrame().ApplyTo(*exporter);
    bool done = false;
    QStringList messages;
    ErrorBoxes errors;
    QPointer<TExportThread> thread = new TExportThread;
    thread->Connection = &conn;
    thread->Format = 1;
    thread->OutputDirectory = folder;
    thread->Schema = QStringLiteral("SCOTT");
    thread->SetObjectNames({QStringLiteral("BIG")});
    thread->SetExporter(std::move(exporter));
    thread->OnMessage = [&messages](const QString &Text, bool) { messages << Text; };
    thread->OnTerminate = [&done](TExportThread *) { done = true; };
    thread->start();
    QTRY_VERIFY(done);
    // The batches must come from a single SELECT, not from a new query per batch. The log is not
    // cleared after connecting, so a statement sent by the connect would count too.
    QCOMPARE(ScriptedDriver::statements().size(), 1);
    if (failAfter >= 0) {
        // Polled, because the error text may arrive later than OnTerminate.
        QTRY_COMPARE(errors.Texts, QStringList{QStringLiteral("ORA-01722: invalid number")});
        QCOMPARE(messages.last(), QStringLiteral("Stopped."));
        return;
    }
    QCOMPARE(messages.last(), QStringLiteral("Finished."));
    // Trimming removes the final line end, which would otherwise give split() an extra empty
    // entry.
    const QList<QByteArray> lines =
        TestSupport::readFile(folder + QStringLiteral("BIG.txt")).trimmed().split('\n');
    // 4500 rows and the header line make 4501.
    QCOMPARE(lines.size(), qsizetype(Rows + 1));
    for (qint64 row : {qint64(0), qint64(999), qint64(1000), qint64(Rows - 1)})
        QCOMPARE(lines[row + 1].trimmed(), '"' + QByteArray::number(row + 1) + '"');
    QVERIFY(errors.Texts.isEmpty());
}

// Creates the application object that the frames need as widgets. The moc include has to follow
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestExportScripted)
#include "tst_exportscripted.moc"
