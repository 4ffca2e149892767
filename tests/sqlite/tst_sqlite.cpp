// The SQLite dialect: its statements as text on the scripted driver, then attach, detach, the
// listings and the maintenance statements on real files (plain and SQLCipher-encrypted) whose
// paths and aliases hold quotes.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqlite.h"
#include "platform/access/scripted/scripteddriver.h"
#include "platform/dataset/field.h"
#include "support/testsupport.h"

#include <QDir>
#include <QtTest>
#include <functional>
#include <map>

using namespace Access;

namespace
{

using Operation = std::function<void(TSQLite &)>;
using Rows = QMap<QString, QStringList>;

// Every row of the open listing by its first column, with the value of every field the
// layout names, in layout order (a field the result lacks raises).
Rows readListing(TSQLite &q)
{
    // Rows are keyed by the first layout column, so two rows with the same first value would
    // collapse into the later one, and keys() comes back sorted rather than in result order. The
    // layout must name at least one column, since values.first() needs an element.
    Rows rows;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList values;
        for (const TMColumnDef &def : q.ColumnDefs)
            values << q.FieldByName(def.FieldName)->AsString();
        rows.insert(values.first(), values);
    }
    return rows;
}

// An empty key means a plain file: the encrypted flag is derived from the key. Anything else the
// connection needs, such as the library location, has to be set by the caller beforehand, because
// the last step here connects.
void connectTo(TMConnection &conn, const QString &protocol, const QString &file = QString(),
               const QString &key = QString())
{
    conn.SetProtocol(protocol);
    conn.SetDatabase(file);
    conn.SetEncrypted(!key.isEmpty());
    conn.SetPassword(key);
    conn.Connect();
}

// Statements run in list order, so a table must come before the views, triggers and indexes that
// use it.
void execAll(TMConnection &conn, const QStringList &statements)
{
    for (const QString &sql : statements)
        conn.ExecuteSQL(sql);
}

// Reads the first column of the first row as text, so the query must return a row; callers that
// need a number convert the text themselves.
QString firstValue(TMConnection &conn, const QString &sql)
{
    TMReadOnlyQuery q(&conn);
    q.OpenSQL(sql);
    return q.Fields()[0]->AsString();
}

} // namespace

// Lets Qt Test store an Operation in a data column and hand it back through QFETCH. The macro has
// to stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(Operation)

class TestSQLite : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void statements_data();
    void statements();
    void listingLayouts_data();
    void listingLayouts();
    void tempCatalogue_data();
    void tempCatalogue();
    void failedListingKeepsLayout();
    void tableMaintenanceStopsAtFailure();

    void attachedFileListings_data();
    void attachedFileListings();
    void encryptedFile();
    void mainAndTempListings_data();
    void mainAndTempListings();
    void maintenance();

private:
    // One folder serves every test of the run, so files made by one data row are still there for
    // the next. Tests take a new file or use a name of their own.
    TestSupport::TempFolder m_temp;
};

// Qt Test calls this before each data row too, so replies and versions scripted by one row do not
// reach the next.
void TestSQLite::init()
{
    ScriptedDriver::reset();
}

// Each row pairs one call with the exact statements it must send, in order. An empty expected list
// means that the call sends nothing at all.
void TestSQLite::statements_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("expected");

    // The Operation parameter turns each lambda into the column's type; a bare lambda streamed
    // into newRow would have a type of its own and not match the column.
    auto row = [](const char *name, Operation op, const QStringList &expected) {
        QTest::newRow(name) << op << expected;
    };
    // With the encrypted flag off, the given key must not appear in the statement.
    row("attach plain",
        [](TSQLite &q) { q.AttachDatabase("/data/b.db", "aux", false, "typed but unused"); },
        {"ATTACH DATABASE '/data/b.db' AS 'aux'"});
    row("attach encrypted",
        [](TSQLite &q) { q.AttachDatabase("/data/b.db", "aux", true, "s3cret"); },
        {"ATTACH DATABASE '/data/b.db' AS 'aux' KEY 's3cret'"});
    // The flag alone decides on the KEY clause: an empty key still gives KEY ''.
    row("attach encrypted, empty key",
        [](TSQLite &q) { q.AttachDatabase("/data/b.db", "aux", true, ""); },
        {"ATTACH DATABASE '/data/b.db' AS 'aux' KEY ''"});
    // Path, alias and key each stay one literal. The key k'; DETACH main becomes 'k''; DETACH
    // main', so its semicolon starts no second statement.
    row("attach, quotes doubled",
        [](TSQLite &q) { q.AttachDatabase("/o'dir/it's.db", "a'b", true, "k'; DETACH main"); },
        {"ATTACH DATABASE '/o''dir/it''s.db' AS 'a''b' KEY 'k''; DETACH main'"});
    row("detach", [](TSQLite &q) { q.DetachDatabase("a'b"); }, {"DETACH DATABASE 'a''b'"});
    row("databases", [](TSQLite &q) { q.ListDatabases(); }, {"PRAGMA database_list"});
    row("tables of main", [](TSQLite &q) { q.ListTables("main"); },
        {"SELECT name,rootpage FROM \n\"main\".\"sqlite_master\"\nWHERE type='table'"});
    // An empty container drops the whole prefix, dot included, rather than giving an empty quoted
    // name.
    row("tables, no container", [](TSQLite &q) { q.ListTables(""); },
        {"SELECT name,rootpage FROM \n\"sqlite_master\"\nWHERE type='table'"});
    // Here the alias is an identifier, so its double quote is doubled: a"b becomes "a""b". ATTACH
    // and DETACH write it as a string literal and double single quotes instead.
    row("views of an alias with a quote", [](TSQLite &q) { q.ListViews("a\"b"); },
        {"SELECT name,rootpage FROM \n\"a\"\"b\".\"sqlite_master\"\nWHERE type='view'"});
    row("triggers of aux", [](TSQLite &q) { q.ListTriggers("aux"); },
        {"SELECT name,tbl_name FROM \n\"aux\".\"sqlite_master\"\nWHERE type='trigger'"});
    row("analyze tables in order",
        [](TSQLite &q) {
            q.AnalyzeTable("main", {"a", "b"});
        },
        {R"(ANALYZE "main"."a")", R"(ANALYZE "main"."b")"});
    row("analyze no tables", [](TSQLite &q) { q.AnalyzeTable("main", {}); }, {});
    row("reindex tables", [](TSQLite &q) { q.ReindexTable("aux", {"t\"1"}, ""); },
        {R"(REINDEX "aux"."t""1")"});
    // The option goes unquoted on a line of its own after every table's statement; the row above
    // shows that an empty option adds no line.
    row("reindex with option",
        [](TSQLite &q) {
            q.ReindexTable("main", {"a", "b"}, "opt");
        },
        {"REINDEX \"main\".\"a\"\n opt", "REINDEX \"main\".\"b\"\n opt"});
    row("analyze database", [](TSQLite &q) { q.AnalyzeDatabase("aux"); }, {R"(ANALYZE "aux")"});
    // The database name is not used: a bare REINDEX is sent whatever is passed.
    row("reindex database names none", [](TSQLite &q) { q.ReindexDatabase("aux"); }, {"REINDEX"});
    row("vacuum main", [](TSQLite &q) { q.VacuumDatabase("main"); }, {"VACUUM"});
    // The name is compared with case, so only the exact text main leads to a VACUUM.
    row("vacuum Main does nothing", [](TSQLite &q) { q.VacuumDatabase("Main"); }, {});
    row("vacuum aux does nothing", [](TSQLite &q) { q.VacuumDatabase("aux"); }, {});
}

void TestSQLite::statements()
{
    QFETCH(Operation, operation);
    QFETCH(QStringList, expected);
    // Versions are coded as major * 1000000 + minor * 1000 + patch, so 3040001 is 3.40.1. It is
    // set before connecting.
    ScriptedDriver::setServerVersion(3040001);
    TMConnection conn;
    connectTo(conn, QStringLiteral("scripted-sqlite"));
    // Clears whatever connecting logged, so that the comparison sees only the operation's own
    // statements.
    ScriptedDriver::clearLog();
    TSQLite q(&conn);
    operation(q);
    QCOMPARE(ScriptedDriver::statements(), expected);
}

// resultColumns is what the scripted server returns and layout is what the listing should show.
// They differ where a column is read but not shown, such as seq for databases.
void TestSQLite::listingLayouts_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("resultColumns");
    QTest::addColumn<QStringList>("layout");
    QTest::newRow("databases") << Operation([](TSQLite &q) { q.ListDatabases(); })
                               << QStringList{"seq", "name", "file"} << QStringList{"name", "file"};
    QTest::newRow("tables") << Operation([](TSQLite &q) { q.ListTables("main"); })
                            << QStringList{"name", "rootpage"} << QStringList{"name", "rootpage"};
    // The view listing reads rootpage too, but shows the name alone.
    QTest::newRow("views") << Operation([](TSQLite &q) { q.ListViews("main"); })
                           << QStringList{"name", "rootpage"} << QStringList{"name"};
    QTest::newRow("triggers") << Operation([](TSQLite &q) { q.ListTriggers("main"); })
                              << QStringList{"name", "tbl_name"} << QStringList{"name", "tbl_name"};
}

void TestSQLite::listingLayouts()
{
    QFETCH(Operation, operation);
    QFETCH(QStringList, resultColumns);
    QFETCH(QStringList, layout);
    TMConnection conn;
    connectTo(conn, QStringLiteral("scripted-sqlite"));
    ScriptedReply reply = ScriptedReply::rows(resultColumns);
    QList<ScriptedValue> cells;
    // One cell per result column keeps the row as wide as its header.
    for (qsizetype i = 0; i < resultColumns.size(); ++i)
        cells << ScriptedValue("x");
    // The default reply answers whichever statement the operation sends. It is set after
    // connecting, so the session start does not receive this row.
    ScriptedDriver::setDefaultReply(reply.row(cells));
    TSQLite q(&conn);
    operation(q);
    QVERIFY(q.Active());
    QCOMPARE(GetColumnDefFieldNames(q.ColumnDefs), layout);
    // Reading the row also proves that every field named by the layout exists in the result, as a
    // missing one raises.
    QCOMPARE(readListing(q).size(), 1);
}

// The rows sit on both sides of the switch: 3.33.0 uses sqlite_master for temp, 3.32.3 still
// sqlite_temp_master. Any case of temp counts and is kept as written, while temporary is treated
// like an ordinary alias.
void TestSQLite::tempCatalogue_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("3.40, temp") << 3040001 << "temp"
                                << R"("temp"."sqlite_master")";
    QTest::newRow("3.33, temp") << 3033000 << "temp"
                                << R"("temp"."sqlite_master")";
    QTest::newRow("3.32, temp") << 3032003 << "temp"
                                << R"("temp"."sqlite_temp_master")";
    QTest::newRow("3.15, TEMP") << 3015002 << "TEMP"
                                << R"("TEMP"."sqlite_temp_master")";
    QTest::newRow("3.15, main") << 3015002 << "main"
                                << R"("main"."sqlite_master")";
    QTest::newRow("3.15, temporary") << 3015002 << "temporary"
                                     << R"("temporary"."sqlite_master")";
}

void TestSQLite::tempCatalogue()
{
    QFETCH(int, version);
    QFETCH(QString, container);
    QFETCH(QString, catalogue);
    ScriptedDriver::setServerVersion(version);
    TMConnection conn;
    connectTo(conn, QStringLiteral("scripted-sqlite"));
    ScriptedDriver::clearLog();
    TSQLite q(&conn);
    q.ListTables(container);
    q.ListViews(container);
    q.ListTriggers(container);
    const QStringList sql = ScriptedDriver::statements();
    QCOMPARE(sql.size(), 3);
    // The listings put the catalogue alone on their second line, so index 1 after splitting is its
    // quoted name. value() gives an empty string if that line is absent, which fails the
    // comparison instead of going out of range.
    for (const QString &statement : sql)
        QCOMPARE(statement.split(u'\n').value(1), catalogue);
}

// The trigger listing sets a two-column layout first. When the table listing then fails, that
// layout must still be in place although the dataset is closed, so a listing may replace
// ColumnDefs only once its query has opened.
void TestSQLite::failedListingKeepsLayout()
{
    TMConnection conn;
    connectTo(conn, QStringLiteral("scripted-sqlite"));
    ScriptedDriver::onMatch(QStringLiteral("type='trigger'"),
                            ScriptedReply::rows({"name", "tbl_name"}).row({"tr", "t"}));
    ScriptedDriver::onMatch(QStringLiteral("nosuch"),
                            ScriptedReply::error(QStringLiteral("unknown database nosuch"), 1));
    TSQLite q(&conn);
    q.ListTriggers(QStringLiteral("main"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.ListTables(QStringLiteral("nosuch")));
    QCOMPARE(GetColumnDefFieldNames(q.ColumnDefs), (QStringList{"name", "tbl_name"}));
    QVERIFY(!q.Active());
}

void TestSQLite::tableMaintenanceStopsAtFailure()
{
    TMConnection conn;
    connectTo(conn, QStringLiteral("scripted-sqlite"));
    ScriptedDriver::clearLog();
    // The pattern is anchored at the end, so it hits only the statement for table b, not those for
    // a or c.
    ScriptedDriver::onMatch(QStringLiteral("\"b\"$"),
                            ScriptedReply::error(QStringLiteral("no such table: main.b"), 1));
    TSQLite q(&conn);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             q.AnalyzeTable(QStringLiteral("main"), {"a", "b", "c"}));
    // The failing statement is logged as well, but the one for c is never sent: the loop over
    // tables ends at the first error.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{R"(ANALYZE "main"."a")", R"(ANALYZE "main"."b")"}));
}

void TestSQLite::attachedFileListings_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("alias");
    QTest::newRow("plain names") << "plain"
                                 << "other.db"
                                 << "aux";
    QTest::newRow("quotes in path and alias") << "o'dir"
                                              << "it's \"x\".db"
                                              << "a'b \"c\"";
}

void TestSQLite::attachedFileListings()
{
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QFETCH(QString, alias);
    // SQLite creates a missing database file but not a missing folder, so the folder has to exist
    // before the attach.
    QVERIFY(QDir(m_temp.path()).mkpath(folder));
    const QString file = QDir(m_temp.file(folder)).filePath(fileName);
    TMConnection conn;
    connectTo(conn, QStringLiteral("sqlite"), m_temp.newSQLiteFile());
    TSQLite q(&conn);

    q.AttachDatabase(file, alias, false, QStringLiteral("ignored"));
    // The alias as a quoted prefix, for example "a'b ""c""". with its dot. Without it the objects
    // would be created in the main file.
    const QString in = QuoteName(alias, DatabaseKind::SQLite) + u'.';
    // Only the created name takes the prefix; the unqualified t_one inside the view and trigger
    // resolves to the database that holds them.
    execAll(conn, {"CREATE TABLE " + in + "t_one (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT)",
                   "CREATE VIEW " + in + "v_one AS SELECT v FROM t_one",
                   "CREATE TRIGGER " + in + "tr_one AFTER INSERT ON t_one BEGIN SELECT 1; END"});

    q.ListDatabases();
    const Rows databases = readListing(q);
    QCOMPARE(databases.value(alias), (QStringList{alias, file}));
    QVERIFY(databases.contains(QStringLiteral("main")));

    q.ListTables(alias);
    Rows tables = readListing(q);
    // Nothing hides the internal sqlite_sequence of AUTOINCREMENT.
    QCOMPARE(tables.keys(), (QStringList{"sqlite_sequence", "t_one"}));
    // A real table has a root page above zero, so this shows that the second column carries actual
    // data.
    QVERIFY(tables.value(QStringLiteral("t_one")).at(1).toInt() > 0);
    q.ListViews(alias);
    QCOMPARE(readListing(q), (Rows{{"v_one", {"v_one"}}}));
    q.ListTriggers(alias);
    QCOMPARE(readListing(q), (Rows{{"tr_one", {"tr_one", "t_one"}}}));
    // The main file's catalogue is its own.
    q.ListTables(QStringLiteral("main"));
    QCOMPARE(readListing(q), Rows());

    q.DetachDatabase(alias);
    q.ListDatabases();
    QVERIFY(!readListing(q).contains(alias));
    // Once detached, the alias is unknown to SQLite, so listing it raises instead of giving an
    // empty result.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.ListTables(alias));
}

void TestSQLite::encryptedFile()
{
    const QString key = QStringLiteral("pass 'phrase'");
    const QString file = m_temp.file(QStringLiteral("secret's.db"));
    {
        // The owner disconnects and goes out of scope before the file is read raw and attached
        // elsewhere.
        TMConnection owner;
        connectTo(owner, QStringLiteral("sqlite"), file, key);
        execAll(owner, {"CREATE TABLE s_one (v TEXT)", "INSERT INTO s_one VALUES ('hidden')"});
        owner.Disconnect();
    }
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with this text, so its absence shows that the key really was
    // applied when the file was written.
    QVERIFY(!raw.readAll().startsWith("SQLite format 3"));

    TMConnection conn;
    connectTo(conn, QStringLiteral("sqlite"), m_temp.newSQLiteFile());
    TSQLite q(&conn);
    // A wrong key attaches nothing readable.
    try {
        // The error may come from the attach or only from the first read of the catalogue, so both
        // calls stand in the try and either may raise.
        q.AttachDatabase(file, QStringLiteral("wrong"), true, QStringLiteral("not it"));
        q.ListTables(QStringLiteral("wrong"));
        QFAIL("the wrong key was taken");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().contains(QLatin1String("not a database")), qPrintable(e.message()));
    }

    // Uses a different alias from the failed attempt, so it does not matter whether that one was
    // left attached.
    q.AttachDatabase(file, QStringLiteral("sec"), true, key);
    q.ListTables(QStringLiteral("sec"));
    QCOMPARE(readListing(q).keys(), QStringList{QStringLiteral("s_one")});
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT v FROM sec.s_one")), QStringLiteral("hidden"));
    q.DetachDatabase(QStringLiteral("sec"));
    q.ListDatabases();
    QVERIFY(!readListing(q).contains(QStringLiteral("sec")));
}

void TestSQLite::mainAndTempListings_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("currentCatalogueName");
    // An empty library path leaves the choice of library to the connection; the flag says whether
    // that library is at least 3.33.
    QTest::newRow("SQLCipher 3.4 (SQLite 3.15)") << "" << false;
    QTest::newRow("SQLite 3.40") << "libsqlite3.so.0" << true;
}

// The temp database is listed through the catalogue name its library knows.
void TestSQLite::mainAndTempListings()
{
    QFETCH(QString, library);
    QFETCH(bool, currentCatalogueName);
    const QString file = m_temp.newSQLiteFile();
    TMConnection conn;
    // Must come before connectTo, which opens the connection.
    conn.SetLibraryLocation(library);
    connectTo(conn, QStringLiteral("sqlite"), file);
    // Checks that the library actually loaded is on the expected side of 3.33; otherwise both rows
    // could pass while testing the same catalogue name.
    QCOMPARE(conn.ServerVersionNumber() >= 3033000, currentCatalogueName);
    execAll(conn, {"CREATE TABLE m_one (id INTEGER)", "CREATE TEMP TABLE t_tmp (id INTEGER)",
                   "CREATE TEMP VIEW v_tmp AS SELECT id FROM t_tmp"});
    TSQLite q(&conn);
    q.ListDatabases();
    const Rows databases = readListing(q);
    QCOMPARE(databases.value(QStringLiteral("main")), (QStringList{"main", file}));
    // Only the name is compared here; the file column of temp is left unchecked.
    QCOMPARE(databases.value(QStringLiteral("temp")).value(0), QStringLiteral("temp"));
    q.ListTables(QStringLiteral("temp"));
    QCOMPARE(readListing(q).keys(), QStringList{QStringLiteral("t_tmp")});
    q.ListViews(QStringLiteral("temp"));
    QCOMPARE(readListing(q).keys(), QStringList{QStringLiteral("v_tmp")});
    q.ListTables(QStringLiteral("main"));
    QCOMPARE(readListing(q).keys(), QStringList{QStringLiteral("m_one")});
}

void TestSQLite::maintenance()
{
    TMConnection conn;
    connectTo(conn, QStringLiteral("sqlite"), m_temp.newSQLiteFile());
    // Each table gets one index and keeps at least one row, so ANALYZE writes one statistics row
    // per table. The name with a space checks the quoting on a real file.
    execAll(conn, {"CREATE TABLE a (id INTEGER, v TEXT)", "CREATE INDEX a_v ON a (v)",
                   "CREATE TABLE \"b c\" (w TEXT)", "CREATE INDEX b_w ON \"b c\" (w)",
                   "INSERT INTO a VALUES (1, 'x'), (2, 'y')", "INSERT INTO \"b c\" VALUES ('z')",
                   "DELETE FROM a WHERE id = 2"});
    TSQLite q(&conn);
    q.AnalyzeTable(QStringLiteral("main"), {"a", "b c"});
    // The inner query sorts the names first, so the joined text does not depend on the order in
    // which they were stored.
    QCOMPARE(firstValue(conn, QStringLiteral("SELECT group_concat(tbl, ',') FROM "
                                             "(SELECT tbl FROM sqlite_stat1 ORDER BY tbl)")),
             QStringLiteral("a,b c"));
    // These three calls have no result to compare; they pass if the real library accepts the
    // statements without raising.
    q.ReindexTable(QStringLiteral("main"), {"a", "b c"}, QString());
    q.AnalyzeDatabase(QStringLiteral("main"));
    q.ReindexDatabase(QStringLiteral("main"));
    // Dropping the table moves its pages and those of its index to the free list, which gives
    // VACUUM something visible to remove.
    const int pagesBefore = firstValue(conn, QStringLiteral("PRAGMA freelist_count")).toInt();
    execAll(conn, {"DROP TABLE \"b c\""});
    QVERIFY(firstValue(conn, QStringLiteral("PRAGMA freelist_count")).toInt() > pagesBefore);
    // Main with a capital sends nothing, so the free pages must still be there; the exact name
    // then rebuilds the file and brings the count to 0.
    q.VacuumDatabase(QStringLiteral("Main"));
    QVERIFY(firstValue(conn, QStringLiteral("PRAGMA freelist_count")).toInt() > 0);
    q.VacuumDatabase(QStringLiteral("main"));
    QCOMPARE(firstValue(conn, QStringLiteral("PRAGMA freelist_count")), QStringLiteral("0"));
}

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestSQLite)
#include "tst_sqlite.moc"
