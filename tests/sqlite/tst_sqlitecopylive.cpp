// Copies and renames of SQLite tables, views and triggers on real files, plain (SQLite 3.40)
// and encrypted (SQLCipher): a table with 10,000 hostile rows, keys, an index, a check, a
// unique constraint and a generated column arrives whole in an attached database and in
// another file, and reduced (no index names to collide) inside its own database; views and
// triggers copy and work; a definition the loader cannot read is never copied or dropped; a
// rename keeps the old object unless the new one was made.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/copyobjectsdlg.h"
#include "data/copyobjectsthread.h"
#include "dbms/sqlite/sqlite.h"
#include "platform/exception.h"
#include "shell/connectionfrm.h"
#include "shell/itemdata.h"
#include "sqlite/sqlitefiles.h"
#include "support/liveconnection.h"
#include "support/testsupport.h"

#include <QProgressBar>
#include <QTreeWidget>
#include <QtTest>

using TestSupport::queryRows;

namespace
{

const QString Key = QStringLiteral("key 'one'");
const QString Table = QStringLiteral("o\"dd t");

struct Run {
    QStringList messages;
    QStringList errors;
};

QString q(const QString &Database, const QString &Name)
{
    return QuoteQualifiedName({Database, Name}, DatabaseKind::SQLite);
}

} // namespace

class TestSQLiteCopyLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void renameTableSQL_data();
    void renameTableSQL();
    void init_data();
    void init();
    void cleanup();
    void tableCopies_data();
    void tableCopies();
    void viewAndTriggerCopies_data() { init_data(); }
    void viewAndTriggerCopies();
    void unreadableDefinitionsStay_data() { init_data(); }
    void unreadableDefinitionsStay();
    void renames_data() { init_data(); }
    void renames();
    void dialogCopiesFromTree_data() { init_data(); }
    void dialogCopiesFromTree();

private:
    void Exec(const QString &SQL) { m_conn->ExecuteSQL(SQL); }
    QStringList Catalog(TMConnection &Conn, const QString &Database = QStringLiteral("main"))
    {
        return queryRows(Conn, QStringLiteral("SELECT type, name, tbl_name, sql FROM %1 "
                                              "ORDER BY type, name")
                                   .arg(q(Database, QStringLiteral("sqlite_master"))));
    }
    // Copies one object with the copy thread, rows included.
    Run Copy(TItemType Kind, const QString &Name, TMConnection *Target, const QString &Container,
             const QString &NewName);

    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
    std::unique_ptr<TMConnection> m_other;
    QString m_auxFile;
    bool m_generated = false;
};

void TestSQLiteCopyLive::renameTableSQL_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("attached") << "aux" << "t" << "u" << R"(ALTER TABLE "aux"."t" RENAME TO "u")";
    QTest::newRow("quotes in names") << "ma\"in" << "a\"b" << "c'd\""
                                     << R"(ALTER TABLE "ma""in"."a""b" RENAME TO "c'd""")";
}

void TestSQLiteCopyLive::renameTableSQL()
{
    QFETCH(QString, container);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(QString, expected);
    QCOMPARE(SQLiteRenameTableSQL(container, oldName, newName), expected);
}

void TestSQLiteCopyLive::init_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("SQLite 3.40") << false;
    QTest::newRow("SQLCipher") << true;
}

void TestSQLiteCopyLive::init()
{
    if (QString(QTest::currentTestFunction()) == QLatin1String("renameTableSQL"))
        return;
    QFETCH(bool, encrypted);
    // The attached file is given to the connection before it opens, so the copy's own row
    // sessions attach it too.
    m_auxFile = m_folder.newSQLiteFile();
    {
        auto aux = std::make_unique<TMConnection>();
        aux->SetProtocol(QStringLiteral("sqlite"));
        aux->SetDatabase(m_auxFile);
        if (encrypted) {
            aux->SetEncrypted(true);
            aux->SetPassword(Key);
        } else {
            aux->SetLibraryLocation(QStringLiteral("libsqlite3.so.0"));
        }
        aux->Connect();
        aux->ExecuteSQL(QStringLiteral("CREATE TABLE seed (x)"));
    }
    m_conn = std::make_unique<TMConnection>();
    m_conn->SetProtocol(QStringLiteral("sqlite"));
    m_conn->SetDatabase(m_folder.newSQLiteFile());
    if (encrypted) {
        m_conn->SetEncrypted(true);
        m_conn->SetPassword(Key);
    } else {
        m_conn->SetLibraryLocation(QStringLiteral("libsqlite3.so.0"));
    }
    m_conn->SetAttachedDatabasesCount(1);
    m_conn->SetAttachedDatabase(0, m_auxFile);
    m_conn->SetAttachedAlias(0, QStringLiteral("aux"));
    m_conn->SetAttachedEncrypted(0, encrypted);
    m_conn->SetAttachedPassword(0, encrypted ? Key : QString());
    m_conn->Connect();
    m_other = OpenNewSQLiteFile(m_folder, encrypted, Key);

    Exec("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
    Exec("INSERT INTO parent VALUES (1), (2)");
    // SQLCipher's library (SQLite 3.15) has no generated columns.
    m_generated = !encrypted;
    Exec(QStringLiteral("CREATE TABLE %1 (id INTEGER CONSTRAINT pk_t PRIMARY KEY AUTOINCREMENT, "
                        "name TEXT NOT NULL DEFAULT 'it''s', qty INT CHECK (qty >= (0)), "
                        "p INT REFERENCES parent (id) ON DELETE CASCADE, %2 b BLOB, "
                        "CONSTRAINT u_name UNIQUE (name, qty))")
             .arg(QuoteName(Table, DatabaseKind::SQLite),
                  m_generated ? QStringLiteral("g INT GENERATED ALWAYS AS (qty * 2) VIRTUAL,")
                              : QString()));
    Exec(QStringLiteral("CREATE INDEX ix_name ON %1 (name DESC)")
             .arg(QuoteName(Table, DatabaseKind::SQLite)));
    Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < 10000) INSERT INTO %1 (name, qty, p, b) SELECT "
                        "CASE i % 4 WHEN 0 THEN 'it''s ' || i WHEN 1 THEN 'tab\t\\n ' || i "
                        "WHEN 2 THEN char(0x1F600) || i ELSE '' || i END, i % 50, "
                        "CASE WHEN i % 3 = 0 THEN NULL ELSE 1 + i % 2 END, "
                        "CASE WHEN i % 5 = 0 THEN NULL ELSE x'00ff27' END FROM n")
             .arg(QuoteName(Table, DatabaseKind::SQLite)));
    Exec("CREATE TABLE log (msg TEXT)");
    Exec(QStringLiteral("CREATE VIEW \"v 'x\" AS SELECT name, qty FROM %1 WHERE qty > 40")
             .arg(QuoteName(Table, DatabaseKind::SQLite)));
    Exec(QStringLiteral("CREATE TRIGGER \"trg;x\" AFTER INSERT ON parent FOR EACH ROW\n"
                        "BEGIN\n  INSERT INTO log VALUES ('in; ' || new.id);\nEND"));
}

void TestSQLiteCopyLive::cleanup()
{
    m_conn.reset();
    m_other.reset();
}

Run TestSQLiteCopyLive::Copy(TItemType Kind, const QString &Name, TMConnection *Target,
                             const QString &Container, const QString &NewName)
{
    Run run;
    TCopyObjectsThread thread;
    thread.Sources.push_back({m_conn.get(), Kind, QStringLiteral("main"), Name});
    thread.Target.Connection = Target;
    thread.Target.Container = Container;
    // The new name is taken as it comes when it is free.
    thread.Target.Names = {};
    thread.Target.Valid = true;
    thread.OnMessage = [&run](const QString &Text, bool IsError) {
        (IsError ? run.errors : run.messages) << Text;
    };
    if (Name != NewName) {
        // A copy inside the same container is named by the thread's suffix rule.
        thread.Target.Names = {Name};
    }
    thread.Execute();
    return run;
}

void TestSQLiteCopyLive::tableCopies_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("container");
    QTest::addColumn<bool>("whole");
    for (const bool encrypted : {false, true}) {
        const char *kind = encrypted ? "SQLCipher" : "SQLite 3.40";
        QTest::addRow("%s, own database", kind) << encrypted << "same" << "main" << false;
        QTest::addRow("%s, own database named in another case", kind)
            << encrypted << "same" << "Main" << false;
        QTest::addRow("%s, attached database", kind) << encrypted << "same" << "aux" << true;
        QTest::addRow("%s, another file", kind) << encrypted << "other" << "main" << true;
    }
}

void TestSQLiteCopyLive::tableCopies()
{
    QFETCH(QString, target);
    QFETCH(QString, container);
    QFETCH(bool, whole);
    TMConnection *to = target == QLatin1String("same") ? m_conn.get() : m_other.get();
    if (to == m_other.get())
        to->ExecuteSQL("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
    const bool sameDatabase = !whole;
    const QString newName =
        sameDatabase ? TCopyObjectsThread::UniqueName(
                           {Table}, ItemType::Table,
                           TCopyObjectsThread::NameSuffix(DatabaseKind::SQLite, DatabaseKind::SQLite),
                           Table)
                     : Table;

    const Run run = Copy(ItemType::Table, Table, to, container, newName);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));

    const QString columns = m_generated ? QStringLiteral("id, name, qty, p, g, hex(b)")
                                        : QStringLiteral("id, name, qty, p, hex(b)");
    const QStringList source =
        queryRows(*m_conn, QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                               .arg(columns, QuoteName(Table, DatabaseKind::SQLite)));
    QCOMPARE(source.size(), 10000);
    const QStringList copied = queryRows(
        *to, QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(columns, q(container, newName)));
    QCOMPARE(copied, source);

    const QString ddl =
        queryRows(*to, QStringLiteral("SELECT sql FROM %1 WHERE type='table' AND name='%2'")
                           .arg(q(container, QStringLiteral("sqlite_master")),
                                EscapeSQLString(newName, DatabaseKind::SQLite, u'\'')))
            .value(0);
    QVERIFY2(!ddl.isEmpty(), qPrintable(newName));
    QVERIFY2(ddl.contains(QLatin1String("AUTOINCREMENT")), qPrintable(ddl));
    QVERIFY2(ddl.contains(QLatin1String("GENERATED ALWAYS AS")) == m_generated, qPrintable(ddl));
    QVERIFY2(ddl.contains(QLatin1String("'it''s'")), qPrintable(ddl));
    const QStringList indexes = queryRows(
        *to, QStringLiteral("SELECT name FROM %1 WHERE type='index' AND tbl_name='%2' AND "
                            "sql IS NOT NULL")
                 .arg(q(container, QStringLiteral("sqlite_master")),
                      EscapeSQLString(newName, DatabaseKind::SQLite, u'\'')));
    // A column's own CHECK is part of the column; the table's constraints are not.
    QVERIFY2(ddl.contains(QLatin1String("CHECK (qty >= (0))")), qPrintable(ddl));
    for (const char *part : {"REFERENCES", "u_name", "pk_t"})
        QVERIFY2(ddl.contains(QLatin1String(part)) == whole, qPrintable(part + (": " + ddl)));
    QCOMPARE(indexes, whole ? QStringList{"ix_name"} : QStringList());
    QVERIFY(!m_conn->InTransaction());
}

void TestSQLiteCopyLive::viewAndTriggerCopies()
{
    // Into the attached database: the view reads the table copied there before.
    QVERIFY(Copy(ItemType::Table, Table, m_conn.get(), "aux", Table).errors.isEmpty());
    QVERIFY(Copy(ItemType::Table, "parent", m_conn.get(), "aux", "parent").errors.isEmpty());
    QVERIFY(Copy(ItemType::Table, "log", m_conn.get(), "aux", "log").errors.isEmpty());
    Run run = Copy(ItemType::View, "v 'x", m_conn.get(), "aux", "v 'x");
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(queryRows(*m_conn, "SELECT count(*) FROM aux.\"v 'x\""),
             queryRows(*m_conn, "SELECT count(*) FROM main.\"v 'x\""));
    run = Copy(ItemType::Trigger, "trg;x", m_conn.get(), "aux", "trg;x");
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    Exec("INSERT INTO aux.parent VALUES (7)");
    QCOMPARE(queryRows(*m_conn, "SELECT msg FROM aux.log"), QStringList{"in; 7"});

    // Into another file without the trigger's table: the copy fails and creates nothing.
    const QStringList before = Catalog(*m_other);
    run = Copy(ItemType::Trigger, "trg;x", m_other.get(), "main", "trg;x");
    QCOMPARE(run.errors.size(), 1);
    QVERIFY2(run.errors.first().contains(QLatin1String("parent")), qPrintable(run.errors.first()));
    QCOMPARE(Catalog(*m_other), before);
    // With it, the copy fires there.
    m_other->ExecuteSQL("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
    m_other->ExecuteSQL("CREATE TABLE log (msg TEXT)");
    run = Copy(ItemType::Trigger, "trg;x", m_other.get(), "main", "trg;x");
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    m_other->ExecuteSQL("INSERT INTO parent VALUES (3)");
    QCOMPARE(queryRows(*m_other, "SELECT msg FROM log"), QStringList{"in; 3"});
}

// A view and a trigger of a form the loaders do not take apart: a copy says so and creates
// nothing; a rename keeps the old object.
void TestSQLiteCopyLive::unreadableDefinitionsStay()
{
    Exec("CREATE VIEW w /* kept? */ AS SELECT id, name FROM parent");
    const QStringList before = Catalog(*m_conn, "aux");
    const Run run = Copy(ItemType::View, "w", m_conn.get(), "aux", "w");
    QCOMPARE(run.errors.size(), 1);
    QVERIFY2(run.errors.first().contains(QLatin1String("could not be read")),
             qPrintable(run.errors.first()));
    QCOMPARE(Catalog(*m_conn, "aux"), before);

    const QStringList main = Catalog(*m_conn);
    TSQLite dialect(m_conn.get());
    QVERIFY_THROWS_EXCEPTION(Exception, dialect.RenameView("main", "w", "w2"));
    QCOMPARE(Catalog(*m_conn), main);
    // A view that is not there is a failed copy, not a copy done.
    const Run missing = Copy(ItemType::View, "nope", m_conn.get(), "aux", "nope");
    QCOMPARE(missing.errors.size(), 1);
}

void TestSQLiteCopyLive::renames()
{
    TSQLite dialect(m_conn.get());
    // A table in the attached database is renamed in place, its rows with it.
    Exec("CREATE TABLE aux.t (x)");
    Exec("INSERT INTO aux.t VALUES (1), (2)");
    dialect.RenameTable("aux", "t", "u");
    QCOMPARE(queryRows(*m_conn, "SELECT x FROM aux.u"), (QStringList{"1", "2"}));

    // A view: re-created under the new name, then the old one dropped.
    dialect.RenameView("main", "v 'x", "v2");
    QCOMPARE(queryRows(*m_conn, "SELECT count(*) FROM v2").value(0).toInt(), 1800);
    QVERIFY(queryRows(*m_conn, "SELECT name FROM sqlite_master WHERE name='v ''x'").isEmpty());

    // A new name already taken keeps the old view and the other object as they were.
    Exec("CREATE VIEW taken AS SELECT 1");
    const QStringList before = Catalog(*m_conn);
    QVERIFY_THROWS_EXCEPTION(Exception, dialect.RenameView("main", "v2", "taken"));
    QCOMPARE(Catalog(*m_conn), before);

    // A trigger: the renamed one fires, once.
    dialect.RenameTrigger("main", "trg;x", "trg 2");
    QCOMPARE(queryRows(*m_conn, "SELECT name FROM sqlite_master WHERE type='trigger'"),
             QStringList{"trg 2"});
    Exec("INSERT INTO parent VALUES (9)");
    QCOMPARE(queryRows(*m_conn, "SELECT msg FROM log"), QStringList{"in; 9"});
    QVERIFY(!m_conn->InTransaction());
}

// The dialog copies a table node of "main" into the attached database's Tables folder, whose
// listed names decide the new name.
void TestSQLiteCopyLive::dialogCopiesFromTree()
{
    QTreeWidget tree;
    auto *connectionNode = new QTreeWidgetItem(&tree, {QStringLiteral("file")});
    auto *data = new TItemData(ItemType::Connection);
    data->SetConnection(CloneConnection(m_conn.get()).release());
    data->Connection()->Connect();
    SetNodeData(connectionNode, data);
    const auto child = [](QTreeWidgetItem *Parent, TItemType Kind, const QString &Text) {
        auto *node = new QTreeWidgetItem(Parent, {Text});
        SetNodeData(node, new TItemData(Kind));
        return node;
    };
    QTreeWidgetItem *tables =
        child(child(connectionNode, ItemType::Database, "main"), ItemType::Tables, "Tables");
    QTreeWidgetItem *table = child(tables, ItemType::Table, Table);
    QTreeWidgetItem *auxTables =
        child(child(connectionNode, ItemType::Database, "aux"), ItemType::Tables, "Tables");
    child(auxTables, ItemType::Table, Table);
    Exec(QStringLiteral("CREATE TABLE aux.%1 (x)").arg(QuoteName(Table, DatabaseKind::SQLite)));

    TCopyObjectsDialog dialog;
    dialog.Execute({table}, nullptr, auxTables);
    const QString newName = Table + QStringLiteral("_copy1");
    QCOMPARE(dialog.Messages, TStrArray{newName});
    QVERIFY(!dialog.Busy);
    QCOMPARE(dialog.CopyProgressBar->value(), 100);
    QCOMPARE(queryRows(*m_conn, QStringLiteral("SELECT count(*) FROM %1").arg(q("aux", newName))),
             QStringList{"10000"});
}

QTEST_MAIN(TestSQLiteCopyLive)
#include "tst_sqlitecopylive.moc"
