// SQLite tables on real files, plain (SQLite 3.40) and encrypted (SQLCipher): the reader on the
// server's own statements, and an edit that forces a rebuild of a table with 10000 rows, two
// triggers, an index, a view on it, a child table with a cascading foreign key, AUTOINCREMENT,
// a generated column and CHECKs: afterwards every row, trigger, index and key is as before.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqlitetablesql.h"
#include "sqlite/sqlitefiles.h"
#include "support/liveconnection.h"
#include "support/testsupport.h"

#include <QtTest>

using TestSupport::queryRows;

class TestSQLiteTableLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init_data();
    void init();
    void cleanup();
    void rebuildKeepsEverything_data() { init_data(); }
    void rebuildKeepsEverything();
    void failedRebuildChangesNothing_data() { init_data(); }
    void failedRebuildChangesNothing();
    void createScriptGivesTheSameTable_data() { init_data(); }
    void createScriptGivesTheSameTable();
    void appendedColumnIsAdded_data() { init_data(); }
    void appendedColumnIsAdded();
    void rebuildInAttachedDatabase_data() { init_data(); }
    void rebuildInAttachedDatabase();
    void columnChangesKeepTriggersAndViews_data();
    void columnChangesKeepTriggersAndViews();

private:
    void Exec(const QString &SQL) { m_conn->ExecuteSQL(SQL); }
    void CreateRichTable();
    TSQLiteTableInfo Load(const QString &Name)
    {
        TSQLiteTableInfo info;
        [&] { QVERIFY(LoadSQLiteTableInfo(m_conn.get(), "main", Name, info)); }();
        return info;
    }
    // The catalogue less the table's own statement, which the edit changes.
    QStringList CatalogBesides(const QString &Table)
    {
        return queryRows(*m_conn, "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE "
                                  "NOT (type = 'table' AND name = '" +
                                      EscapeSQLString(Table, DatabaseKind::SQLite) +
                                      "') ORDER BY type, name");
    }
    void RunScript(const QStringList &Script) { ExecuteSQLiteTableScript(m_conn.get(), Script); }

    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
    bool m_modern = false;
};

void TestSQLiteTableLive::init_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("SQLite 3.40") << false;
    QTest::newRow("SQLCipher") << true;
}

void TestSQLiteTableLive::init()
{
    QFETCH(bool, encrypted);
    m_conn = OpenNewSQLiteFile(m_folder, encrypted, QStringLiteral("key 'two'"));
    // Generated columns came with 3.31.
    m_modern = m_conn->ServerVersionNumber() >= 3031000;
    if (!encrypted)
        QVERIFY(m_modern);
    Exec("PRAGMA foreign_keys=ON");
}

void TestSQLiteTableLive::cleanup()
{
    m_conn.reset();
}

void TestSQLiteTableLive::CreateRichTable()
{
    Exec(QStringLiteral("CREATE TABLE \"it's\" (\n"
                        "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                        "  name TEXT NOT NULL COLLATE NOCASE CHECK (length(trim(name)) > (0)),\n"
                        "  qty INT DEFAULT 1 CONSTRAINT qty_pos CHECK (qty >= 0),\n"
                        "  stamp TEXT DEFAULT CURRENT_TIMESTAMP,\n"
                        "  note TEXT,\n") +
         (m_modern ? "  twice INT GENERATED ALWAYS AS (qty * 2) STORED,\n" : "") +
         "  CONSTRAINT one_name UNIQUE (name DESC),\n"
         "  CHECK (qty < (10000 * (2)))\n)");
    Exec("CREATE INDEX ix_qty ON \"it's\" (qty DESC) WHERE qty > 0");
    Exec("CREATE INDEX ix_expr ON \"it's\" (lower(name))");
    Exec("CREATE TABLE log (what TEXT)");
    Exec("CREATE TRIGGER trg_ins AFTER INSERT ON \"it's\" BEGIN INSERT INTO log VALUES "
         "('ins ' || new.id); END");
    Exec("CREATE TRIGGER trg_upd AFTER UPDATE OF qty ON \"it's\" BEGIN INSERT INTO log VALUES "
         "('upd ' || new.id); END");
    Exec("CREATE VIEW v AS SELECT id, name FROM \"it's\" WHERE qty > 5");
    Exec("CREATE TABLE child (cid INTEGER PRIMARY KEY, pid INT REFERENCES \"it's\"(id) ON DELETE "
         "CASCADE DEFERRABLE INITIALLY DEFERRED)");
    m_conn->StartTransaction();
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
         "INSERT INTO \"it's\" (name, qty, note) SELECT 'name ' || i, i % 50, 'n' || i FROM n");
    Exec("INSERT INTO child (pid) SELECT id FROM \"it's\" WHERE id % 10 = 0");
    m_conn->Commit();
    // The counter stands beyond the highest row left.
    Exec("DELETE FROM \"it's\" WHERE id > 9990");
    Exec("DELETE FROM log");
}

void TestSQLiteTableLive::rebuildKeepsEverything()
{
    CreateRichTable();
    const QString t = "\"it's\"";
    const QString columns = QString("id, name, qty, stamp") + (m_modern ? ", twice" : "");
    const QStringList rows =
        queryRows(*m_conn, "SELECT " + columns + " FROM " + t + " ORDER BY id");
    QCOMPARE(rows.size(), 9990);
    const QStringList catalog = CatalogBesides("it's");
    const QStringList children = queryRows(*m_conn, "SELECT * FROM child ORDER BY cid");
    const QStringList sequence = queryRows(*m_conn, "SELECT seq FROM sqlite_sequence");
    QCOMPARE(sequence, QStringList{"10000"});

    const TSQLiteTableInfo loaded = Load("it's");
    QCOMPARE(loaded.ParseError, QString());
    QCOMPARE(loaded.Indexes.size(), 2);
    QCOMPARE(loaded.Triggers.size(), 2);
    // Deleting the note column forces the rebuild.
    TSQLiteTableInfo edited = loaded;
    edited.Fields.removeAt(4);
    const QStringList script = GenerateSQLiteTableSQL(edited, loaded, NewSQLiteTemporarySuffix());
    QVERIFY(script.first().startsWith("CREATE TABLE"));
    RunScript(script);

    QCOMPARE(queryRows(*m_conn, "SELECT " + columns + " FROM " + t + " ORDER BY id"), rows);
    QCOMPARE(CatalogBesides("it's"), catalog);
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM child ORDER BY cid"), children);
    QCOMPARE(queryRows(*m_conn, "SELECT seq FROM sqlite_sequence"), sequence);
    QCOMPARE(queryRows(*m_conn, "PRAGMA foreign_keys"), QStringList{"1"});
    QCOMPARE(queryRows(*m_conn, "PRAGMA legacy_alter_table"),
             m_modern ? QStringList{"0"} : QStringList());
    QCOMPARE(queryRows(*m_conn, "PRAGMA foreign_key_check"), QStringList());
    // The reread table is the edited one: nothing left to change.
    const TSQLiteTableInfo reread = Load("it's");
    QCOMPARE(reread.ParseError, QString());
    QCOMPARE(GenerateSQLiteTableSQL(edited, reread, "X"), QStringList());

    // Keys, checks, triggers, the counter and the cascade still act.
    Exec("INSERT INTO " + t + " (name, qty) VALUES ('new one', 7)");
    QCOMPARE(queryRows(*m_conn, "SELECT id FROM " + t + " WHERE name = 'NEW ONE'"),
             QStringList{"10001"});
    QCOMPARE(queryRows(*m_conn, "SELECT what FROM log"), QStringList{"ins 10001"});
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             Exec("INSERT INTO " + t + " (name) VALUES ('Name 1')"));
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             Exec("INSERT INTO " + t + " (name, qty) VALUES ('x', -1)"));
    QVERIFY_THROWS_EXCEPTION(std::exception, Exec("INSERT INTO " + t + " (name) VALUES ('  ')"));
    QVERIFY_THROWS_EXCEPTION(std::exception, Exec("INSERT INTO child (pid) VALUES (99999)"));
    Exec("DELETE FROM " + t + " WHERE id = 10");
    QCOMPARE(queryRows(*m_conn, "SELECT count(*) FROM child WHERE pid = 10"), QStringList{"0"});
    QVERIFY(!queryRows(*m_conn, "SELECT stamp FROM " + t + " WHERE id = 10001").first().isEmpty());
    QCOMPARE(queryRows(*m_conn, "SELECT count(*) FROM v"), QStringList{"8791"});
}

// A rebuild the server refuses halfway (a NOT NULL column the rows cannot fill) leaves the table,
// its rows and the foreign keys setting as they were; a second try with a fresh suffix runs.
void TestSQLiteTableLive::failedRebuildChangesNothing()
{
    CreateRichTable();
    const QStringList before = queryRows(*m_conn, "SELECT type, name, sql FROM sqlite_master");
    const TSQLiteTableInfo loaded = Load("it's");
    TSQLiteTableInfo edited = loaded;
    TSQLiteFieldInfo must;
    must.Name = "must";
    must.DataType = "TEXT";
    edited.Fields.insert(1, must);
    // The message names the user's table, not the rebuild's.
    QString error;
    try {
        ExecuteSQLiteTableScript(m_conn.get(), GenerateSQLiteTableSQL(edited, loaded, "leftover"),
                                 nullptr, "main", "it's", "leftover");
    } catch (const std::exception &E) {
        error = QString::fromUtf8(E.what());
    }
    QVERIFY2(error.contains("it's.must") && !error.contains("leftover"), qPrintable(error));
    QCOMPARE(queryRows(*m_conn, "SELECT type, name, sql FROM sqlite_master"), before);
    QCOMPARE(queryRows(*m_conn, "SELECT count(*) FROM \"it's\""), QStringList{"9990"});
    QCOMPARE(queryRows(*m_conn, "PRAGMA foreign_keys"), QStringList{"1"});
    QVERIFY(!m_conn->InTransaction());

    // A table left behind under an old suffix does not stand in the way.
    Exec("CREATE TABLE \"it's_leftover\" (x)");
    edited.Fields[1].DefaultValue = {true, "filled"};
    RunScript(GenerateSQLiteTableSQL(edited, loaded, NewSQLiteTemporarySuffix()));
    QCOMPARE(queryRows(*m_conn, "SELECT DISTINCT must FROM \"it's\""), QStringList{"filled"});
}

// The full create script of the loaded table, run under another name, gives a table the server
// describes as the original.
void TestSQLiteTableLive::createScriptGivesTheSameTable()
{
    CreateRichTable();
    TSQLiteTableInfo copy = Load("it's");
    copy.Name = "copy";
    for (TSQLiteIndexInfo &index : copy.Indexes)
        index.Name += "_copy";
    copy.Triggers.clear();
    RunScript(GenerateSQLiteTableCreateSQL(copy, 0));
    const QString pragma = m_modern ? "table_xinfo" : "table_info";
    for (const QString &what : {pragma, QString("foreign_key_list")})
        QCOMPARE(queryRows(*m_conn, "PRAGMA " + what + "(\"copy\")"),
                 queryRows(*m_conn, "PRAGMA " + what + "(\"it's\")"));
    auto indexes = [this](const QString &Table) {
        QStringList rows;
        for (const QString &row : queryRows(*m_conn, "PRAGMA index_list(" + Table + ")")) {
            QStringList parts = row.split('|');
            parts.removeAt(1); // the index name
            rows << parts.join('|');
        }
        rows.sort();
        return rows;
    };
    QCOMPARE(indexes("\"copy\""), indexes("\"it's\""));
    // Read back, the copy is what was written: nothing left to change.
    for (TSQLiteIndexInfo &index : copy.Indexes)
        index.LoadedName = index.Name;
    const TSQLiteTableInfo reread = Load("copy");
    QCOMPARE(GenerateSQLiteTableSQL(copy, reread, "X"), QStringList());
}

void TestSQLiteTableLive::appendedColumnIsAdded()
{
    CreateRichTable();
    const QStringList before = CatalogBesides("it's");
    const TSQLiteTableInfo loaded = Load("it's");
    TSQLiteTableInfo edited = loaded;
    TSQLiteFieldInfo extra;
    extra.Name = "extra";
    extra.DataType = "TEXT";
    extra.AllowNull = true;
    extra.DefaultValue = {true, "x'y"};
    edited.Fields << extra;
    const QStringList script = GenerateSQLiteTableSQL(edited, loaded, "S");
    QCOMPARE(script, QStringList{"ALTER TABLE \"main\".\"it's\" ADD COLUMN \"extra\" TEXT DEFAULT "
                                 "'x''y';"});
    RunScript(script);
    QCOMPARE(CatalogBesides("it's"), before);
    QCOMPARE(queryRows(*m_conn, "SELECT DISTINCT extra FROM \"it's\""), QStringList{"x'y"});
}

// A table of an attached database is rebuilt there, with its index and trigger, and "main"
// is left alone (a trigger or index created without its database would land in "main").
void TestSQLiteTableLive::rebuildInAttachedDatabase()
{
    QFETCH(bool, encrypted);
    const QString file = m_folder.newSQLiteFile();
    Exec("ATTACH DATABASE '" + EscapeSQLString(file, DatabaseKind::SQLite) + "' AS \"o'ther\"" +
         (encrypted ? " KEY 'k'" : ""));
    Exec("CREATE TABLE \"o'ther\".t (id INTEGER PRIMARY KEY, a TEXT, b TEXT)");
    Exec("CREATE TABLE \"o'ther\".log (id INT)");
    Exec("CREATE INDEX \"o'ther\".ix ON t (a)");
    Exec("CREATE TRIGGER \"o'ther\".trg AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.id); "
         "END");
    Exec("INSERT INTO \"o'ther\".t VALUES (1, 'x', 'y')");
    const QString catalog = "SELECT type, name, sql FROM \"o'ther\".sqlite_master WHERE "
                            "type <> 'table' ORDER BY name";
    const QStringList before = queryRows(*m_conn, catalog);
    const QStringList mainBefore = queryRows(*m_conn, "SELECT * FROM main.sqlite_master");

    TSQLiteTableInfo loaded;
    QVERIFY(LoadSQLiteTableInfo(m_conn.get(), "o'ther", "t", loaded));
    QCOMPARE(loaded.Fields.size(), 3);
    TSQLiteTableInfo edited = loaded;
    edited.Fields.removeLast();
    RunScript(GenerateSQLiteTableSQL(edited, loaded, NewSQLiteTemporarySuffix()));

    QCOMPARE(queryRows(*m_conn, catalog), before);
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM main.sqlite_master"), mainBefore);
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM \"o'ther\".t"), QStringList{"1|x"});
    Exec("INSERT INTO \"o'ther\".t (a) VALUES ('z')");
    QCOMPARE(queryRows(*m_conn, "SELECT id FROM \"o'ther\".log"), (QStringList{"1", "2"}));
}

// A column renamed, dropped or both, on a table whose trigger and view name it: SQLite 3.25 and
// later rename it in place, also in the trigger and the view; what would leave either naming a
// column that is gone (every rename on SQLCipher's 3.15, a drop) is refused, naming them, and
// changes nothing. Afterwards a row goes in through the trigger and the view shows it.
void TestSQLiteTableLive::columnChangesKeepTriggersAndViews_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("rename");
    QTest::addColumn<QString>("drop");
    // What the refusal names on each library; empty: the change is saved.
    QTest::addColumn<QStringList>("refusedModern");
    QTest::addColumn<QStringList>("refusedOld");
    const QStringList both{"trigger \"trg\"", "view \"v\""};
    for (const bool encrypted : {false, true}) {
        const char *library = encrypted ? "SQLCipher: " : "SQLite 3.40: ";
        QTest::addRow("%srename a used column", library)
            << encrypted << "c" << QString() << QStringList() << both;
        QTest::addRow("%sdrop an unused column", library)
            << encrypted << QString() << "note" << QStringList() << QStringList();
        QTest::addRow("%sdrop a used column", library)
            << encrypted << QString() << "a" << both << both;
        QTest::addRow("%srename and rebuild", library) << encrypted << "c"
                                                       << "note" << QStringList{"\"trg\""} << both;
    }
}

void TestSQLiteTableLive::columnChangesKeepTriggersAndViews()
{
    QFETCH(QString, rename);
    QFETCH(QString, drop);
    QFETCH(QStringList, refusedModern);
    QFETCH(QStringList, refusedOld);
    const bool renames = m_conn->ServerVersionNumber() >= SQLiteRenameColumnVersion;
    const QStringList refused = renames ? refusedModern : refusedOld;
    Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, note TEXT)");
    Exec("CREATE TABLE log (what TEXT)");
    Exec("CREATE TRIGGER trg AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.a); END");
    Exec("CREATE VIEW v AS SELECT id, a FROM t");
    Exec("INSERT INTO t (a, note) VALUES ('one', 'n')");
    const QStringList before = queryRows(*m_conn, "SELECT * FROM sqlite_master ORDER BY name");

    const TSQLiteTableInfo loaded = Load("t");
    TSQLiteTableInfo edited = loaded;
    if (!rename.isEmpty())
        edited.Fields[1].Name = rename;
    if (!drop.isEmpty())
        edited.Fields.removeAt(drop == "a" ? 1 : 2);
    const QString suffix = NewSQLiteTemporarySuffix();
    QString error;
    try {
        ExecuteSQLiteTableScript(
            m_conn.get(),
            GenerateSQLiteTableSQL(edited, loaded, suffix, m_conn->ServerVersionNumber()), nullptr,
            "main", "t", suffix);
    } catch (const std::exception &E) {
        error = QString::fromUtf8(E.what());
    }
    QVERIFY(!m_conn->InTransaction());
    if (!refused.isEmpty()) {
        for (const QString &name : refused)
            QVERIFY2(error.contains(name), qPrintable(error));
        QCOMPARE(queryRows(*m_conn, "SELECT * FROM sqlite_master ORDER BY name"), before);
        Exec("INSERT INTO t (a) VALUES ('two')");
        QCOMPARE(queryRows(*m_conn, "SELECT a FROM v ORDER BY id"), (QStringList{"one", "two"}));
        QCOMPARE(queryRows(*m_conn, "SELECT what FROM log"), (QStringList{"one", "two"}));
        return;
    }
    QCOMPARE(error, QString());
    const QString column = rename.isEmpty() ? "a" : rename;
    Exec("INSERT INTO t (" + column + ") VALUES ('two')");
    QCOMPARE(queryRows(*m_conn, "SELECT " + column + " FROM v ORDER BY id"),
             (QStringList{"one", "two"}));
    QCOMPARE(queryRows(*m_conn, "SELECT what FROM log"), (QStringList{"one", "two"}));
    // Read back, the table is the edited one.
    TSQLiteTableInfo saved = edited;
    for (TSQLiteFieldInfo &field : saved.Fields)
        field.LoadedName = field.Name;
    QCOMPARE(GenerateSQLiteTableSQL(saved, Load("t"), "X", m_conn->ServerVersionNumber()),
             QStringList());
}

QTEST_MAIN(TestSQLiteTableLive)
#include "tst_sqlitetablelive.moc"
