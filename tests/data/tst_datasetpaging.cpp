// The page arithmetic of the data grid frame and the page statement of every server kind, on
// the scripted driver: what each kind sends for page 3 of 100 rows, with and without a filter
// and a sort, and the stable order that keeps LIMIT/OFFSET pages from repeating rows.

#include "controls/MDBGrid.h"
#include "core/configfolder.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "data/datasetfrm.h"
#include "shell/pages/datasetpage.h"
#include "shell/pages/pageframes.h"
#include "support/errorboxes.h"
#include "support/scripteddialect.h"
#include "support/settingsfiles.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace Access;

// Each test builds its own frame and drives it through its public members, then reads back the
// frame's state, the SQL of its query and the log of the scripted driver. The driver is called
// through static functions, so replies, keys and log are shared by the tests, and the order
// matters: script the replies, clear the log, act, then compare.
class TestDataSetPaging : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    // QtTest pairs a slot ending in _data with the slot of the same name and runs that one once
    // per row. Renaming one of the two alone breaks the pair.
    void pageArithmetic_data();
    void pageArithmetic();
    void pageClauses_data();
    void pageClauses();
    void sortClause();
    void pageStatements_data();
    void pageStatements();
    void workTableResetOnFailure_data();
    void workTableResetOnFailure();
    void registeredForEveryKind();
    void titleClicksCycleSort();
    void filterRecountsAndClamps();
    void pageKeys();
    void pageKeysLeaveMemoCaret_data();
    void pageKeysLeaveMemoCaret();
    void longOracleName();
    void sqlServerOnePage();
    void commitHooks();
    void mysqlViewEditable_data();
    void mysqlViewEditable();

private:
    // Held by the test object rather than by initTestCase, so the settings folder outlives the
    // function that creates it and is still there for the tests that follow.
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{
// A frame of the kind's data page on a scripted connection, for table t of the container.
struct TScriptedPage {
    // Declared before Frame on purpose: members are destroyed in reverse order, so the frame goes
    // first and its pointer to the connection never outlives the connection.
    TMConnection Connection;
    std::unique_ptr<TDataSetFrame> Frame;

    // The connection is opened before the frame sees it. The names set here give the "db", "sch"
    // and "t" that the expected statements quote; a test that needs another object type, name or
    // page size changes the frame after construction.
    TScriptedPage(const QString &Protocol, TDatabaseKind Kind, int Version = 0)
    {
        ScriptedDialect::connect(Connection, Protocol, Version);
        // The cast is unchecked, so it relies on the data page being registered with a
        // TDataSetFrame descendant for the kind.
        Frame.reset(
            static_cast<TDataSetFrame *>(PageFrames::Create(typeid(TDataSetPage), Kind, nullptr)));
        Frame->SetConnection(&Connection);
        Frame->Database = QStringLiteral("db");
        Frame->Schema = QStringLiteral("sch");
        Frame->ObjectName = QStringLiteral("t");
        Frame->ObjectType = ItemType::Table;
        // 100 rows a page is what the expected clauses build on: page 3 covers rows 201 to 300,
        // and 250 rows make three pages. The size goes in as text, the way a user would enter it.
        Frame->PageSizeEdit->setText(QStringLiteral("100"));
    }
};

// Empty parts are kept by split, so a stray blank line in a statement shows up as an extra entry
// and fails the comparison.
QStringList Lines(const QString &Text)
{
    return Text.split(u'\n');
}
} // namespace

void TestDataSetPaging::initTestCase()
{
    // The folder has to exist before the configuration path is asked for on the next line, and
    // before a frame is built.
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestDataSetPaging::init()
{
    // QtTest calls init before each data row as well as before each plain test, so replies
    // scripted for one row do not answer the statements of the next.
    ScriptedDriver::reset();
}

// The row count and the two typed texts go in; the page size used, the page count and the page
// shown are expected back. A size that is no positive number falls back to 1000, and a page
// outside the range moves to the nearest valid one.
void TestDataSetPaging::pageArithmetic_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QString>("pageSize");
    QTest::addColumn<int>("pageSizeUsed");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("typedPage");
    QTest::addColumn<int>("shownPage");

    // 2500 / 1000 is 2.5 and rounds up to 3 pages, the last one holding 500 rows.
    QTest::newRow("2500 by 1000") << qint64(2500) << "1000" << 1000 << 3 << "2" << 2;
    // An exact multiple must not add an empty page: 2000 / 1000 stays 2.
    QTest::newRow("exactly 2000") << qint64(2000) << "1000" << 1000 << 2 << "2" << 2;
    QTest::newRow("one row") << qint64(1) << "1000" << 1000 << 1 << "1" << 1;
    // An empty table still has one page, so the page number keeps a valid value and the offset is
    // 0 instead of negative.
    QTest::newRow("no rows") << qint64(0) << "1000" << 1000 << 1 << "1" << 1;
    QTest::newRow("page 9 of 3") << qint64(2500) << "1000" << 1000 << 3 << "9" << 3;
    QTest::newRow("page 0") << qint64(2500) << "1000" << 1000 << 3 << "0" << 1;
    // Text that is no number counts as a page below the range and gives page 1.
    QTest::newRow("page text") << qint64(2500) << "1000" << 1000 << 3 << "abc" << 1;
    QTest::newRow("size 0") << qint64(2500) << "0" << 1000 << 3 << "3" << 3;
    QTest::newRow("size -5") << qint64(2500) << "-5" << 1000 << 3 << "3" << 3;
    QTest::newRow("size text") << qint64(2500) << "many" << 1000 << 3 << "1" << 1;
    // 50 / 7 leaves a remainder, so there are 8 pages; page 8 starts at offset 49 and holds a
    // single row.
    QTest::newRow("size 7") << qint64(50) << "7" << 7 << 8 << "8" << 8;
    QTest::newRow("5 million") << qint64(5000000) << "1000" << 1000 << 5000 << "2500" << 2500;
}

void TestDataSetPaging::pageArithmetic()
{
    QFETCH(qint64, rows);
    QFETCH(QString, pageSize);
    QFETCH(int, pageSizeUsed);
    QFETCH(int, pages);
    QFETCH(QString, typedPage);
    QFETCH(int, shownPage);

    // PostgreSQL fits this test because its page statement ends with the offset. No primary key is
    // scripted, and that matters: with a key, a page in the later half is read backwards and the
    // statement ends with an outer ORDER BY instead.
    TScriptedPage page(QStringLiteral("scripted-postgresql"), DatabaseKind::PostgreSQL);
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({rows}));
    // Replaces the 100 set by TScriptedPage and has to come before OpenData, so that the first
    // load already uses the size under test.
    page.Frame->PageSizeEdit->setText(pageSize);
    QVERIFY(page.Frame->OpenData(1));
    QCOMPARE(page.Frame->RecordCount, rows);
    QCOMPARE(page.Frame->GetPageSize(), pageSizeUsed);
    QCOMPARE(page.Frame->GetPageCount(), pages);
    // The page is typed only after opening, when the record count is known; ReloadPage then reads
    // the box, clamps the number and writes the clamped one back into the box.
    page.Frame->PageEdit->setText(typedPage);
    page.Frame->ReloadPage();
    QCOMPARE(page.Frame->GetPageNumber(), shownPage);
    QCOMPARE(page.Frame->PageEdit->text(), QString::number(shownPage));
    // The page statement asks for the clamped page.
    const QString offset = QStringLiteral(" OFFSET %1").arg(qint64(shownPage - 1) * pageSizeUsed);
    // Traced for "page 9 of 3": the page shown is 3, so (3 - 1) * 1000 gives " OFFSET 2000".
    // Without the clamp it would be 8000, past the last of the 2500 rows.
    QVERIFY2(page.Frame->GetQuery()->SQLText().endsWith(offset),
             qPrintable(page.Frame->GetQuery()->SQLText()));
}

// The clause is only the part that cuts out the page; where it goes in the statement differs by
// kind, as the rows of pageStatements_data show.
void TestDataSetPaging::pageClauses_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("page3");

    // MySQL and SQLite put the offset first: skip 200 rows, then take 100. PostgreSQL names the
    // two numbers the other way round.
    QTest::newRow("MySQL") << "scripted-mysql" << int(DatabaseKind::MySQL) << " LIMIT 200,100";
    QTest::newRow("PostgreSQL") << "scripted-postgresql" << int(DatabaseKind::PostgreSQL)
                                << " LIMIT 100 OFFSET 200";
    // Only the lower bound appears here. The upper one, ROWNUM <= 300, sits deeper in the Oracle
    // statement.
    QTest::newRow("Oracle") << "scripted-oracle" << int(DatabaseKind::Oracle) << "\"t_RN\">200";
    QTest::newRow("Firebird") << "scripted-firebird" << int(DatabaseKind::Firebird)
                              << "FIRST 100 SKIP 200";
    QTest::newRow("SQLite") << "scripted-sqlite" << int(DatabaseKind::SQLite) << " LIMIT 200,100";
    // Sybase and SQL Server select by a row number that starts at 1, so page 3 is above 200 and up
    // to and including 300.
    QTest::newRow("Sybase") << "scripted-sybase" << int(DatabaseKind::Sybase)
                            << "\"t_syid\">200 AND \"t_syid\"<=300";
    QTest::newRow("SQL Server") << "scripted-mssql" << int(DatabaseKind::SQLServer)
                                << "\"t_msid\">200 AND \"t_msid\"<=300";
}

void TestDataSetPaging::pageClauses()
{
    QFETCH(QString, protocol);
    QFETCH(int, kind);
    QFETCH(QString, page3);

    TScriptedPage page(protocol, kind);
    // Setting the count directly avoids a count statement. 250 rows at 100 a page give 3 pages,
    // which makes 4 the first page past the end.
    page.Frame->RecordCount = 250;
    QString clause;
    page.Frame->GetPageClause(3, clause);
    QCOMPARE(clause, page3);
    // Outside 1 .. page count there is no clause.
    page.Frame->GetPageClause(4, clause);
    // The string still held the clause of page 3 when page 4 was asked for, so an empty result
    // shows that the call clears it rather than leaving it untouched.
    QCOMPARE(clause, QString());
    page.Frame->GetPageClause(0, clause);
    QCOMPARE(clause, QString());
}

// SortList holds "column=DIRECTION" entries, and their order is the sort precedence. Setting a
// column removes its old entry and appends the new one, which is why a column sorted again loses
// its former rank.
void TestDataSetPaging::sortClause()
{
    TScriptedPage page(QStringLiteral("scripted-postgresql"), DatabaseKind::PostgreSQL);
    TDataSetFrame &frame = *page.Frame;
    // The lower case direction is deliberate: the clause below has to show it as ASC.
    frame.SetSortOrder(QStringLiteral("a"), QStringLiteral("asc"));
    frame.SetSortOrder(QStringLiteral("b"), QStringLiteral("DESC"));
    QCOMPARE(frame.GetSortClause(), QStringLiteral("\"a\" ASC,\"b\" DESC"));
    // Sorting a again moves it behind b.
    frame.SetSortOrder(QStringLiteral("a"), QStringLiteral("DESC"));
    QCOMPARE(frame.SortList, QStringList({QStringLiteral("b=DESC"), QStringLiteral("a=DESC")}));
    QCOMPARE(frame.GetSortClause(), QStringLiteral("\"b\" DESC,\"a\" DESC"));
    // An unknown direction only removes the column.
    frame.SetSortOrder(QStringLiteral("b"), QStringLiteral("sideways"));
    QCOMPARE(frame.SortList, QStringList{QStringLiteral("a=DESC")});
    frame.ClearSortOrder(QStringLiteral("a"));
    QCOMPARE(frame.GetSortClause(), QString());
    // The order line puts the row key behind the sort so ties keep one order.
    frame.RowKeyOrder = QStringLiteral("\"id\"");
    QCOMPARE(frame.GetOrderByLine(), QStringLiteral("ORDER BY \"id\""));
    frame.SetSortOrder(QStringLiteral("a"), QStringLiteral("ASC"));
    // The expected text has no space after ORDER BY once a sort is set; SQL accepts this because
    // the quote starts a new token. The comparison is exact, so a change of spacing in the frame
    // must be made here too.
    QCOMPARE(frame.GetOrderByLine(), QStringLiteral("ORDER BY\"a\" ASC,\"id\""));
    frame.RowKeyOrder.clear();
    // With neither a key nor a trailing column the comma has to go as well, or the statement would
    // end in a dangling separator.
    QCOMPARE(frame.GetOrderByLine(), QStringLiteral("ORDER BY\"a\" ASC"));
}

// Each row fixes the complete text of page 3 of 250 rows, line by line. What varies is how a kind
// finds a stable order: the primary key if there is one, else a row id of the server, else the
// columns that can be sorted.
void TestDataSetPaging::pageStatements_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("objectType");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<bool>("filterAndSort");
    // When filled, this is a consecutive run of logged statements in which "<page>" marks the
    // place of the page statement.
    QTest::addColumn<QStringList>("executed"); // statements run besides the page's own
    QTest::addColumn<QStringList>("lines");    // the page statement

    // An empty list makes pageStatements skip the log and compare only the page statement.
    const QStringList none;
    // QtTest checks the type of each streamed value against its column, so the object types are
    // held as int, and the kinds are cast to int for the same reason.
    const int table = ItemType::Table;
    const int view = ItemType::View;

    // Page 3 of 250 rows lies in the later half: read backwards by the key, shown in key order.
    QTest::newRow("MySQL key") << "scripted-mysql" << int(DatabaseKind::MySQL) << table << true
                               << false << none
                               << QStringList{"SELECT * FROM (",    "SELECT * FROM `db`.`t`",
                                              "ORDER BY `id` DESC", " LIMIT 0,50",
                                              ") AS `page`",        "ORDER BY `id`"};
    // Without a key every column but the long ones orders the rows.
    QTest::newRow("MySQL no key, filter, sort")
        << "scripted-mysql" << int(DatabaseKind::MySQL) << table << false << true << none
        << QStringList{"SELECT * FROM `db`.`t`", "WHERE (a > 1", ")", "ORDER BY`a` DESC,1,2",
                       " LIMIT 200,100"};
    // Page 3 of 250 rows lies in the later half: read backwards by the key, shown in key order.
    QTest::newRow("PostgreSQL table key")
        << "scripted-postgresql" << int(DatabaseKind::PostgreSQL) << table << true << false << none
        << QStringList{"SELECT * FROM (",
                       "SELECT *",
                       ",ctid::text as ctid,tableoid::int8 as tableoid",
                       "FROM \"sch\".\"t\"",
                       "ORDER BY \"id\" DESC",
                       " LIMIT 50 OFFSET 0",
                       ") AS \"page\"",
                       "ORDER BY \"id\""};
    // A ctid is unique only within one physical table, so tableoid goes with it to tell apart rows
    // of inherited or partition tables. The closing bracket of the filter stands on its own line,
    // so a filter that ends in a "--" comment cannot swallow it.
    QTest::newRow("PostgreSQL table no key, filter, sort")
        << "scripted-postgresql" << int(DatabaseKind::PostgreSQL) << table << false << true << none
        << QStringList{"SELECT *",
                       ",ctid::text as ctid,tableoid::int8 as tableoid",
                       "FROM \"sch\".\"t\"",
                       "WHERE (a > 1",
                       ")",
                       "ORDER BY\"a\" DESC,\"sch\".\"t\".tableoid,\"sch\".\"t\".ctid",
                       " LIMIT 100 OFFSET 200"};
    // A view has no ctid and no key here, so the text of the whole row orders it. Rows that tie
    // have the same text, so swapping them between pages makes no visible difference.
    QTest::newRow("PostgreSQL view")
        << "scripted-postgresql" << int(DatabaseKind::PostgreSQL) << view << false << false << none
        << QStringList{"SELECT *", "FROM \"sch\".\"t\"", "ORDER BY ROW(\"sch\".\"t\".*)::text",
                       " LIMIT 100 OFFSET 200"};
    // Page 3 holds rows 201 to 250. Read from the end these are the first 50, hence FIRST 50 SKIP
    // 0 in descending key order; the outer select turns them back into ascending order. This saves
    // the server from walking over the 200 rows before the page.
    QTest::newRow("Firebird key") << "scripted-firebird" << int(DatabaseKind::Firebird) << table
                                  << true << false << none
                                  << QStringList{"SELECT * FROM (",
                                                 "SELECT FIRST 50 SKIP 0 * FROM \"t\"",
                                                 "ORDER BY \"id\" DESC", ") AS \"page\"",
                                                 "ORDER BY \"id\""};
    // RDB$DB_KEY, Firebird's built-in row identifier, breaks ties when the table has no primary
    // key.
    QTest::newRow("Firebird no key, filter, sort")
        << "scripted-firebird" << int(DatabaseKind::Firebird) << table << false << true << none
        << QStringList{"SELECT FIRST 100 SKIP 200 * FROM \"t\"", "WHERE (a > 1", ")",
                       "ORDER BY\"a\" DESC,RDB$DB_KEY"};
    // SQLite's rowid does two jobs: it is selected with the row and it gives the order when there
    // is no key.
    QTest::newRow("SQLite no key")
        << "scripted-sqlite" << int(DatabaseKind::SQLite) << table << false << false << none
        << QStringList{"SELECT *", ",rowid AS rowid", "FROM \"db\".\"t\"", "ORDER BY rowid",
                       " LIMIT 200,100"};
    // The view is ordered by column position instead of by rowid. Positions 1 and 2 are a and b;
    // the long column x, the third, is left out.
    QTest::newRow("SQLite view, filter, sort")
        << "scripted-sqlite" << int(DatabaseKind::SQLite) << view << false << true << none
        << QStringList{"SELECT *", ",rowid AS rowid",        "FROM \"db\".\"t\"", "WHERE (a > 1",
                       ")",        "ORDER BY\"a\" DESC,1,2", " LIMIT 200,100"};
    // Rows are filtered and ordered inside, numbered outside, cut outermost.
    QTest::newRow("Oracle table, filter, sort")
        << "scripted-oracle" << int(DatabaseKind::Oracle) << table << false << true << none
        << QStringList{"SELECT ",
                       "\"a\",\"b\",\"x\"",
                       ",\"t_ROWID\" AS \"ROWID\"",
                       "FROM (",
                       "  SELECT \"t\".*,",
                       "  ROWNUM \"t_RN\"",
                       "  FROM (",
                       "    SELECT",
                       "\"t\".ROWID AS \"t_ROWID\",",
                       "\"t\".\"a\",\"t\".\"b\",\"t\".\"x\".getCLOBVal() AS \"x\"",
                       "    FROM \"sch\".\"t\" \"t\"",
                       "    WHERE (a > 1",
                       ")",
                       "    ORDER BY\"a\" DESC,\"t\".ROWID",
                       "  ) \"t\"",
                       "  WHERE ROWNUM <= 300",
                       ") \"t\"",
                       "WHERE \"t_RN\">200"};
    // The nesting is needed because Oracle numbers rows before it applies the ORDER BY of the same
    // query level, so the sort sits one level below ROWNUM. The lower bound has to be outside,
    // since ROWNUM > 200 on the numbering level would never let a first row through. Unlike the
    // table, the view gets no ROWID column and is ordered by positions 1 and 2.
    QTest::newRow("Oracle view") << "scripted-oracle" << int(DatabaseKind::Oracle) << view << false
                                 << false << none
                                 << QStringList{
                                        "SELECT ",
                                        "\"a\",\"b\",\"x\"",
                                        "FROM (",
                                        "  SELECT \"t\".*,",
                                        "  ROWNUM \"t_RN\"",
                                        "  FROM (",
                                        "    SELECT",
                                        "\"t\".\"a\",\"t\".\"b\",\"t\".\"x\".getCLOBVal() AS \"x\"",
                                        "    FROM \"sch\".\"t\" \"t\"",
                                        "    ORDER BY 1,2",
                                        "  ) \"t\"",
                                        "  WHERE ROWNUM <= 300",
                                        ") \"t\"",
                                        "WHERE \"t_RN\">200"};
    // The limit of 300 is page 3 times 100: the work table is filled only up to the end of the
    // wanted page. The cast on b drops its identity property, because a table can have just one
    // identity column and t_syid takes that place. The row limit holds for the session, so it is
    // set back to 0 after the page is read.
    QTest::newRow("Sybase, filter, sort")
        << "scripted-sybase" << int(DatabaseKind::Sybase) << table << false << true
        << QStringList{"SET ROWCOUNT 300",
                       "SELECT \"t_syid\"=identity(12), \"a\",CAST(\"b\" AS int) AS \"b\",\"x\" "
                       "INTO #template1 FROM \"sch\".\"t\" WHERE 1=1 AND (a > 1\n) "
                       "ORDER BY\"a\" DESC,\"a\",\"b\"",
                       "<page>", "SET ROWCOUNT 0",
                       "IF EXISTS (SELECT 1 FROM tempdb..sysobjects WHERE name LIKE "
                       "'#template1%') DROP TABLE #template1"}
        << QStringList{"SELECT TOP 300 \"a\",\"b\",\"x\"",
                       "FROM (",
                       "  SELECT",
                       "  \"t_syid\",\"a\",\"b\",\"x\"",
                       "  FROM #template1",
                       "  WHERE 1=1",
                       "AND (\"t_syid\">200 AND \"t_syid\"<=300)",
                       ") \"t\"",
                       "ORDER BY \"t_syid\""};
    // The same scheme with SQL Server's IDENTITY function. Here the key orders the fill, and the
    // page is cut from the numbered rows, so it is not read backwards even though it lies in the
    // later half. WHERE 1=1 stays without a filter, so that conditions can be added with AND.
    QTest::newRow("SQL Server work table, key")
        << "scripted-mssql" << int(DatabaseKind::SQLServer) << table << true << false
        << QStringList{"SET ROWCOUNT 300",
                       "SELECT IDENTITY(INT,1,1) AS \"t_msid\", \"a\",CAST(\"b\" AS int) AS "
                       "\"b\",\"x\" INTO #template1 FROM \"sch\".\"t\" WHERE 1=1 ORDER BY \"id\"",
                       "<page>", "SET ROWCOUNT 0",
                       "IF EXISTS (SELECT 1 FROM tempdb..sysobjects WHERE name LIKE "
                       "'#template1%') DROP TABLE #template1"}
        << QStringList{"SELECT TOP 300 \"a\",\"b\",\"x\"",
                       "FROM (",
                       "  SELECT",
                       "  \"t_msid\",\"a\",\"b\",\"x\"",
                       "  FROM #template1",
                       "  WHERE 1=1",
                       "AND (\"t_msid\">200 AND \"t_msid\"<=300)",
                       ") \"t\"",
                       "ORDER BY \"t_msid\""};
}

// The replies for the column queries of several kinds are scripted together; a kind uses those its
// own statements match, so one body serves the whole table of rows.
void TestDataSetPaging::pageStatements()
{
    QFETCH(QString, protocol);
    QFETCH(int, kind);
    QFETCH(int, objectType);
    QFETCH(bool, withKey);
    QFETCH(bool, filterAndSort);
    QFETCH(QStringList, executed);
    QFETCH(QStringList, lines);

    // Only SQL Server is given a version; the other kinds keep the default of 0.
    TScriptedPage page(protocol, kind, kind == DatabaseKind::SQLServer ? 9000000 : 0);
    TDataSetFrame &frame = *page.Frame;
    frame.ObjectType = objectType;
    // The key must be known to the driver before OpenData, which decides on the order and the
    // reading direction.
    if (withKey)
        ScriptedDriver::setPrimaryKey(QString(), QStringLiteral("t"), {QStringLiteral("id")});
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({250}));
    // The columns of t: a, b (an identity column on Sybase and SQL Server), x (long).
    ScriptedDriver::onMatch(QStringLiteral("WHERE 1=0$"),
                            ScriptedReply::rows()
                                .column(QStringLiteral("a"))
                                .column(QStringLiteral("b"), ftInteger)
                                .column(QStringLiteral("x"), ftBlob));
    // The XMLTYPE of x is what makes the Oracle statement read it through getCLOBVal() and leave
    // it out of the order.
    ScriptedDriver::onMatch(QStringLiteral("ALL_TAB_COLUMNS"),
                            ScriptedReply::rows({"COLUMN_NAME", "DATA_TYPE", "C"})
                                .row({"a", "VARCHAR2", 0})
                                .row({"b", "NUMBER", 0})
                                .row({"x", "XMLTYPE", 0}));
    // The 1 in the ident column marks b as an identity column, and this leads to the cast when the
    // work table is filled.
    ScriptedDriver::onMatch(QStringLiteral("FROM syscolumns c"),
                            ScriptedReply::rows({"name", "type", "ident"})
                                .row({"a", "varchar", 0})
                                .row({"b", "int", 1})
                                .row({"x", "text", 0}));
    if (filterAndSort) {
        // The blanks around the filter are there to be trimmed: the expected line is "WHERE (a >
        // 1" with nothing after it.
        frame.FilterEdit->setText(QStringLiteral(" a > 1 "));
        frame.SortList = QStringList{QStringLiteral("a=DESC")};
    }
    // Drops what connecting has logged, so the search below starts with the statements of this
    // page load.
    ScriptedDriver::clearLog();
    QVERIFY(frame.OpenData(3));
    QCOMPARE(frame.GetPageNumber(), 3);
    QCOMPARE(Lines(frame.GetQuery()->SQLText()), lines);
    // The fetch size stays the full page size, even for the rows above whose page statement asks
    // for just 50.
    QCOMPARE(frame.GetQuery()->FetchRow, 100);
    if (!executed.isEmpty()) {
        // The statements of the page load, the page statement in its place.
        QStringList log = ScriptedDriver::statements();
        // Statements before the first expected one, such as the count, are not compared. From
        // there on the run must match without gaps, so an extra statement in between fails the
        // test.
        const int start = log.indexOf(executed.first());
        QVERIFY2(start >= 0, qPrintable(log.join(QStringLiteral("\n---\n"))));
        log = log.mid(start, executed.size());
        const int pageIndex = executed.indexOf(QStringLiteral("<page>"));
        // The page statement is checked on its own and then replaced by the marker, so that the
        // last comparison covers the order of the whole run.
        QCOMPARE(log.at(pageIndex), lines.join(u'\n'));
        log[pageIndex] = QStringLiteral("<page>");
        QCOMPARE(log, executed);
    }
}

// The pattern picks the step that is refused: "INTO #template1" hits the fill, "^SELECT TOP" the
// read of the filled table. In the first case the work table was never made, and the cleanup has
// to cope with that through its IF EXISTS.
void TestDataSetPaging::workTableResetOnFailure_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("failing");

    QTest::newRow("Sybase fill") << "scripted-sybase" << int(DatabaseKind::Sybase)
                                 << "INTO #template1";
    QTest::newRow("Sybase page") << "scripted-sybase" << int(DatabaseKind::Sybase) << "^SELECT TOP";
    QTest::newRow("SQL Server fill")
        << "scripted-mssql" << int(DatabaseKind::SQLServer) << "INTO #template1";
    QTest::newRow("SQL Server page")
        << "scripted-mssql" << int(DatabaseKind::SQLServer) << "^SELECT TOP";
}

// A page that fails still leaves the session without a row limit and without the work
// table; the error is shown once and the dataset is closed.
void TestDataSetPaging::workTableResetOnFailure()
{
    QFETCH(QString, protocol);
    QFETCH(int, kind);
    QFETCH(QString, failing);

    TScriptedPage page(protocol, kind);
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({250}));
    ScriptedDriver::onMatch(failing, ScriptedReply::error(QStringLiteral("page refused")));
    // Must exist before OpenData so that it catches the message box raised there.
    ErrorBoxes boxes;
    ScriptedDriver::clearLog();
    page.Frame->OpenData(2);
    // Comparing the whole list, not just looking for the text, is what proves the error is shown
    // exactly once.
    QCOMPARE(boxes.Texts, QStringList{QStringLiteral("page refused")});
    QVERIFY(!page.Frame->GetQuery()->Active());
    const QStringList log = ScriptedDriver::statements();
    // Page 2 of 100 rows sets the limit to 200, and the last reset has to come after the last such
    // limit. If the reset is missing, its index is -1 and the check fails as well.
    const int reset = log.lastIndexOf(QStringLiteral("SET ROWCOUNT 0"));
    QVERIFY2(reset > log.lastIndexOf(QStringLiteral("SET ROWCOUNT 200")),
             qPrintable(log.join(u'\n')));
    // The conditional drop of the work table must be the final statement, after the row limit is
    // lifted.
    QVERIFY(log.last().startsWith(QStringLiteral("IF EXISTS")));
}

// Guards the registration the other tests lean on: a kind that gets the wrong frame class would
// otherwise show up only as odd SQL.
void TestDataSetPaging::registeredForEveryKind()
{
    const struct {
        TDatabaseKind Kind;
        const char *Class;
    } kinds[] = {{DatabaseKind::MySQL, "TMySQLDataSetFrame"},
                 {DatabaseKind::PostgreSQL, "TPostgreSQLDataSetFrame"},
                 {DatabaseKind::Oracle, "TOracleDataSetFrame"},
                 {DatabaseKind::Sybase, "TSybaseDataSetFrame"},
                 {DatabaseKind::Firebird, "TFirebirdDataSetFrame"},
                 {DatabaseKind::SQLServer, "TSQLServerDataSetFrame"},
                 {DatabaseKind::SQLite, "TSQLiteDataSetFrame"}};
    for (const auto &entry : kinds) {
        // Created without a parent, so the unique_ptr is the only owner of the frame.
        std::unique_ptr<TConnectionFrame> frame(
            PageFrames::Create(typeid(TDataSetPage), entry.Kind, nullptr));
        QVERIFY(frame);
        // The meta object reports the class's own name only if the class declares Q_OBJECT;
        // without it the name of the base class would come back.
        QCOMPARE(frame->metaObject()->className(), entry.Class);
        QVERIFY(FrameOperation<TDataReloadFrame>(frame.get()));
    }
    // The kind None must stay unregistered, which callers can tell through HasFrame before they
    // ask for a frame.
    QVERIFY(!PageFrames::HasFrame(typeid(TDataSetPage), DatabaseKind::None));
}

namespace
{
// Page statements of the scripted PostgreSQL table answer rows a (text), x (BLOB), ctid,
// tableoid.
void AnswerPages(int Rows)
{
    // The column order matters to the tests: a is grid column 0 and x is column 1, while ctid and
    // tableoid come last and are hidden by the frame.
    ScriptedReply page = ScriptedReply::rows()
                             .column(QStringLiteral("a"))
                             .column(QStringLiteral("x"), ftBlob)
                             .column(QStringLiteral("ctid"))
                             .column(QStringLiteral("tableoid"), ftLargeint);
    for (int i = 0; i < Rows; ++i)
        page.row({QStringLiteral("r%1").arg(i), QByteArray("b"), QStringLiteral("(0,%1)").arg(i),
                  16384});
    // The line break after the star limits the match to a PostgreSQL page read forwards. The
    // count, and a page read backwards, which starts with "SELECT * FROM (", do not match.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT \\*\n"), page);
}

// The scripted table counts Count rows; a page read answers two.
void AnswerCountAndPages(int Count)
{
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({Count}));
    // Two rows come back whatever page is asked for. That is enough for tests that look at page
    // numbers and SQL and not at the rows.
    AnswerPages(2);
}

// Counts the page reads since the log was last cleared, using the same opening text that
// AnswerPages matches. It therefore works only for PostgreSQL pages read forwards.
int PageStatements()
{
    int count = 0;
    for (const QString &sql : ScriptedDriver::statements())
        count += sql.startsWith(QStringLiteral("SELECT *\n")) ? 1 : 0;
    return count;
}
} // namespace

// Three clicks on a text column's title sort it ascending, descending, then not; a BLOB
// column's title does nothing. Each change reloads the page once.
void TestDataSetPaging::titleClicksCycleSort()
{
    TScriptedPage page(QStringLiteral("scripted-postgresql"), DatabaseKind::PostgreSQL);
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({3}));
    AnswerPages(3);
    TDataSetFrame &frame = *page.Frame;
    frame.resize(900, 600);
    frame.show();
    QVERIFY(frame.OpenData(1));
    QCOMPARE(frame.DataGrid->ColumnCount(), 2); // ctid and tableoid are hidden
    ScriptedDriver::clearLog();
    // The empty third entry stands for no sort: value(0) of an empty list gives an empty string
    // instead of failing.
    const QStringList expected{QStringLiteral("a=ASC"), QStringLiteral("a=DESC"), QString()};
    for (int click = 0; click < 3; ++click) {
        frame.DataGridTitleClick(frame.DataGrid->Columns(0));
        QCOMPARE(frame.SortList.value(0), expected.at(click));
        // The log is not cleared between clicks, so the total must be click + 1; a click that
        // reloads twice, or not at all, breaks it.
        QCOMPARE(PageStatements(), click + 1);
    }
    // After the third click only the row identifiers are left in the order line, which shows that
    // the sort is gone from the SQL as well as from the list.
    QVERIFY(frame.GetQuery()->SQLText().contains(
        QStringLiteral("ORDER BY \"sch\".\"t\".tableoid,\"sch\".\"t\".ctid")));
    // Column 1 is the BLOB. The count of page reads must stay at 3, so the ignored click does not
    // cause a reload either.
    frame.DataGridTitleClick(frame.DataGrid->Columns(1));
    QVERIFY(frame.SortList.isEmpty());
    QCOMPARE(PageStatements(), 3);
    // The sort menu of a BLOB column offers nothing.
    frame.DataGrid->SetCol(frame.DataGrid->FixedCols() + 1);
    // The popup handler sets the menu state for the current grid column, so it has to run again
    // after each change of column or sort. SetCol counts the fixed columns, while Columns(i) does
    // not, hence the FixedCols() offset.
    frame.SortPopupMenuPopup();
    QVERIFY(!frame.SortASCMenu->isEnabled());
    frame.DataGrid->SetCol(frame.DataGrid->FixedCols());
    frame.SortDESCMenuClick();
    QCOMPARE(frame.SortList, QStringList{QStringLiteral("a=DESC")});
    frame.SortPopupMenuPopup();
    QVERIFY(frame.SortDESCMenu->isChecked());
    QVERIFY(frame.SortClearAllMenu->isEnabled());
    frame.SortClearAllMenuClick();
    QVERIFY(frame.SortList.isEmpty());
}

void TestDataSetPaging::filterRecountsAndClamps()
{
    TScriptedPage page(QStringLiteral("scripted-postgresql"), DatabaseKind::PostgreSQL);
    AnswerCountAndPages(250);
    TDataSetFrame &frame = *page.Frame;
    QVERIFY(frame.OpenData(3));
    QCOMPARE(frame.GetPageNumber(), 3);
    frame.FilterBtnClick();
    QVERIFY(frame.FilterBtn->defaultAction()->isChecked());
    // Both this pattern and the general count pattern fit the filtered count; the 120 expected
    // below shows that the one scripted later wins.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT.*\\nWHERE \\(a > 1\\n\\)$"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({120}));
    frame.FilterEdit->setText(QStringLiteral("a > 1"));
    // Enter in the filter box applies the filter. 120 rows at 100 a page leave 2 pages, so the
    // page shown drops from 3 to 2.
    QTest::keyClick(frame.FilterEdit, Qt::Key_Return);
    QCOMPARE(frame.RecordCount, qint64(120));
    QCOMPARE(frame.GetPageNumber(), 2);
    QVERIFY(frame.GetQuery()->SQLText().contains(QStringLiteral("WHERE (a > 1\n)")));
    // A failed count is shown; the page keeps what the last filter the server took showed.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::error(QStringLiteral("bad filter")));
    // The same filter is applied again, but now the count is refused. The record count must stay
    // at 120 instead of falling to 0, which would throw the user back to page 1.
    ErrorBoxes boxes;
    frame.FilterGoBtnClick();
    QCOMPARE(frame.RecordCount, qint64(120));
    QCOMPARE(frame.GetPageNumber(), 2);
    // Looks for the text among the boxes rather than comparing the list, so a further message does
    // not fail the test.
    QVERIFY(boxes.Texts.contains(QStringLiteral("bad filter")));
}

void TestDataSetPaging::pageKeysLeaveMemoCaret_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("paged");
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << false;
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << false;
    // The counterpart of the two rows above: Ctrl+PgDown still pages while a memo has the focus.
    QTest::newRow("Ctrl+PgDown") << int(Qt::Key_PageDown) << true;
}

// In a memo of the page Ctrl+End and Ctrl+Home move the caret: showing another page would post
// the row being typed and drop what is typed next.
void TestDataSetPaging::pageKeysLeaveMemoCaret()
{
    QFETCH(int, key);
    QFETCH(bool, paged);
    TScriptedPage page(QStringLiteral("scripted-postgresql"), DatabaseKind::PostgreSQL);
    // 450 rows make 5 pages, so a Ctrl+End that was wrongly taken would jump from page 1 to page
    // 5.
    AnswerCountAndPages(450);
    TDataSetFrame &frame = *page.Frame;
    QVERIFY(frame.OpenData(1));
    // The frame is the parent and deletes the memo with itself.
    auto *memo = new QPlainTextEdit(&frame);
    frame.show();
    frame.activateWindow();
    // A widget gets the keyboard focus only in an active window, and activation arrives through
    // the event loop, so both are waited for before the key is sent.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    memo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), memo);
    // HandleKeyDown takes the key by reference and sets it to 0 when it has used it. For Ctrl+Home
    // this is the telling check, since the frame is on page 1 either way.
    int pressed = key;
    frame.HandleKeyDown(pressed, Qt::ControlModifier);
    QCOMPARE(pressed == 0, paged);
    QCOMPARE(frame.GetPageNumber(), paged ? 2 : 1);
}

void TestDataSetPaging::pageKeys()
{
    TScriptedPage page(QStringLiteral("scripted-postgresql"), DatabaseKind::PostgreSQL);
    AnswerCountAndPages(450);
    TDataSetFrame &frame = *page.Frame;
    QVERIFY(frame.OpenData(1));
    // The steps build on each other, starting from page 1: End goes to 5, PgUp to 4, Home to 1,
    // PgDown to 2. Reordering them changes the expected pages.
    const struct {
        int Key;
        int Page;
    } keys[] = {{Qt::Key_End, 5}, {Qt::Key_PageUp, 4}, {Qt::Key_Home, 1}, {Qt::Key_PageDown, 2}};
    for (const auto &entry : keys) {
        int key = entry.Key;
        frame.HandleKeyDown(key, Qt::ControlModifier);
        QCOMPARE(key, 0);
        QCOMPARE(frame.GetPageNumber(), entry.Page);
    }
    // The row is counted over the whole table: the first row of page 2 is (2 - 1) * 100 + 1 = 101.
    QCOMPARE(frame.StatusText(),
             QStringLiteral("Row 101 of 450 total rows;  Page 2 of 5 total pages"));
    // Typing in the page box: digits only; Enter shows the page.
    frame.PageEdit->clear();
    // The x must be refused by the box. It was cleared first, because typing would otherwise be
    // added to the 2 already shown.
    QTest::keyClicks(frame.PageEdit, QStringLiteral("4x"));
    QCOMPARE(frame.PageEdit->text(), QStringLiteral("4"));
    QTest::keyClick(frame.PageEdit, Qt::Key_Return);
    // The last line of the statement is enough here: page 4 starts after (4 - 1) * 100 = 300 rows.
    QCOMPARE(frame.GetQuery()->SQLText().section(u'\n', -1),
             QStringLiteral(" LIMIT 100 OFFSET 300"));
    // F2 edits, Esc cancels.
    int key = Qt::Key_F2;
    frame.HandleKeyDown(key, Qt::NoModifier);
    QCOMPARE(frame.GetDataSet()->State(), dsEdit);
    QCOMPARE(frame.StatusText(), QStringLiteral("Edit Record"));
    key = Qt::Key_Escape;
    frame.HandleKeyDown(key, Qt::NoModifier);
    // Cancelling has to bring the dataset back from edit to browse state, so nothing is left
    // pending.
    QCOMPARE(frame.GetDataSet()->State(), dsBrowse);
}

// A 30-character Oracle name gets row key and row number aliases of its first 24 and 27.
void TestDataSetPaging::longOracleName()
{
    TScriptedPage page(QStringLiteral("scripted-oracle"), DatabaseKind::Oracle);
    // 30 characters is the classic length limit of an Oracle identifier, so the name leaves no
    // room for a suffix. Cut to 27 it takes "_RN", cut to 24 it takes "_ROWID", and both aliases
    // come out at 30 again.
    const QString name = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    page.Frame->ObjectName = name;
    // Without a count the clause would have no valid range to check page 1 against; 10 rows make
    // it the only page.
    page.Frame->RecordCount = 10;
    QString clause;
    page.Frame->GetPageClause(1, clause);
    QCOMPARE(clause, QStringLiteral("\"abcdefghijklmnopqrstuvwxyz0_RN\">0"));
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({10}));
    QVERIFY(page.Frame->OpenData(1));
    QVERIFY(page.Frame->GetQuery()->SQLText().contains(
        QStringLiteral("\"abcdefghijklmnopqrstuvwx_ROWID\" AS \"ROWID\"")));
}

// A SQL Server table that fits one page is read with a plain select, without a work table,
// and the row limit is still reset.
void TestDataSetPaging::sqlServerOnePage()
{
    TScriptedPage page(QStringLiteral("scripted-mssql"), DatabaseKind::SQLServer);
    ScriptedDriver::setPrimaryKey(QString(), QStringLiteral("t"), {QStringLiteral("id")});
    // Exactly 100 rows at 100 a page is the edge case: the largest count that still fits one page.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({100}));
    page.Frame->FilterEdit->setText(QStringLiteral("a = 1"));
    ScriptedDriver::clearLog();
    QVERIFY(page.Frame->OpenData(1));
    // No row number is needed, so the statement selects straight from the table, with the filter
    // and the key order in place.
    const QString select =
        QStringLiteral("SELECT * FROM \"sch\".\"t\"\nWHERE (a = 1\n)\nORDER BY \"id\"");
    QCOMPARE(page.Frame->GetQuery()->SQLText(), select);
    const QStringList log = ScriptedDriver::statements();
    const int at = log.indexOf(QStringLiteral("SET ROWCOUNT 100"));
    QVERIFY2(at >= 0, qPrintable(log.join(u'\n')));
    // The run is compared to the end of the log, so no work table statement may follow the reset.
    QCOMPARE(log.mid(at), QStringList({QStringLiteral("SET ROWCOUNT 100"), select,
                                       QStringLiteral("SET ROWCOUNT 0")}));
}

// Commit posts a pending edit first; after a commit or a rollback the page is read again.
void TestDataSetPaging::commitHooks()
{
    TScriptedPage page(QStringLiteral("scripted-postgresql"), DatabaseKind::PostgreSQL);
    ScriptedDriver::setPrimaryKey(QString(), QStringLiteral("t"), {QStringLiteral("a")});
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({2}));
    // Scripted by hand instead of through AnswerPages because this reply also names sch.t as the
    // source table, and this test writes a row back with an UPDATE.
    ScriptedReply rows = ScriptedReply::rows()
                             .column(QStringLiteral("a"))
                             .column(QStringLiteral("x"), ftBlob)
                             .table(QStringLiteral("t"), QStringLiteral("sch"))
                             .column(QStringLiteral("ctid"))
                             .column(QStringLiteral("tableoid"), ftLargeint);
    rows.row({"r1", QByteArray("b"), "(0,1)", 16384});
    ScriptedDriver::onMatch(QStringLiteral("^SELECT \\*\\n"), rows);
    // The update answers with one changed row, as a server does when the edited row is still
    // there.
    ScriptedDriver::onMatch(QStringLiteral("^UPDATE"), ScriptedReply::affected(1));
    TDataSetFrame &frame = *page.Frame;
    QVERIFY(frame.OpenData(1));
    frame.EditRecordBtnClick();
    // The field has to change, or there would be nothing to write when the edit is posted.
    frame.GetDataSet()->FieldByName(QStringLiteral("a"))->SetAsString(QStringLiteral("r2"));
    ScriptedDriver::clearLog();
    frame.BeforeCommit();
    QCOMPARE(frame.GetDataSet()->State(), dsBrowse);
    // value(0) gives an empty string if nothing was logged, so a missing UPDATE ends in a failed
    // check that prints the log. The UPDATE must come first, since an edit posted after the commit
    // would miss it.
    QVERIFY2(ScriptedDriver::statements().value(0).startsWith(QStringLiteral("UPDATE")),
             qPrintable(ScriptedDriver::statements().join(u'\n')));
    ScriptedDriver::clearLog();
    frame.AfterCommit();
    QCOMPARE(PageStatements(), 1);
    frame.AfterRollback();
    // The log is not cleared after the commit, so the total of 2 means one page read for each
    // hook.
    QCOMPARE(PageStatements(), 2);
    // Nothing pending: the before-commit hook writes nothing.
    ScriptedDriver::clearLog();
    frame.BeforeCommit();
    QVERIFY(ScriptedDriver::statements().isEmpty());
}

void TestDataSetPaging::mysqlViewEditable_data()
{
    QTest::addColumn<QString>("updatable");
    QTest::addColumn<bool>("editable");
    QTest::newRow("YES") << "YES" << true;
    QTest::newRow("NO") << "NO" << false;
}

// A MySQL view the server reports as updatable is edited like a table.
void TestDataSetPaging::mysqlViewEditable()
{
    QFETCH(QString, updatable);
    QFETCH(bool, editable);
    TScriptedPage page(QStringLiteral("scripted-mysql"), DatabaseKind::MySQL);
    page.Frame->ObjectType = ItemType::View;
    // The quote in the name is there to test the lookup below, which must double it inside the
    // string literal.
    page.Frame->ObjectName = QStringLiteral("v'x");
    // The full statement is spelled out, with the name as 'v''x', so a lookup that is quoted or
    // worded differently does not get this answer.
    ScriptedDriver::on(QStringLiteral("SELECT t.IS_UPDATABLE\nFROM INFORMATION_SCHEMA.VIEWS t\n"
                                      "WHERE t.TABLE_SCHEMA='db'\nAND t.TABLE_NAME='v''x'"),
                       ScriptedReply::rows({QStringLiteral("IS_UPDATABLE")}).row({updatable}));
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("count")}).row({1}));
    QVERIFY(page.Frame->OpenData(1));
    // The query may be modified only when the server says YES; the view type alone does not settle
    // it.
    QCOMPARE(page.Frame->GetQuery()->CanModify(), editable);
}

// Supplies main() with the application object that widgets need. The include after it brings in
// the moc output, which is required because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_MAIN(TestDataSetPaging)
#include "tst_datasetpaging.moc"
