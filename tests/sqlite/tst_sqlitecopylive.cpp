// Copies and renames of SQLite tables, views and triggers on real files, plain (SQLite 3.40)
// and encrypted (SQLCipher): a table with 10,000 hostile rows, keys, an index, a check, a
// unique constraint and a generated column arrives whole in an attached database and in
// another file, and reduced (no index names to collide) inside its own database; views and
// triggers copy and work; a definition the loader cannot read is never copied or dropped; a
// rename keeps the old object unless the new one was made.

#include "core/connectionclone.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/copyobjectsdlg.h"
#include "data/copyobjectsthread.h"
#include "dbms/sqlite/sqlite.h"
#include "platform/exception.h"
#include "resources/uistringsextra.h"
#include "shell/connectionfrm.h"
#include "shell/itemdata.h"
#include "sqlite/sqlitefiles.h"
#include "support/liveconnection.h"
#include "support/testsupport.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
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
    QStringList notes;
    // The new names of the objects made.
    QStringList made;
    bool failed = false;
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
    void dialogShowsWhatItLeftOut_data() { init_data(); }
    void dialogShowsWhatItLeftOut();
    void wholeDatabaseCopies_data();
    void wholeDatabaseCopies();
    void ownTablesNotMadeOnOtherServers_data();
    void ownTablesNotMadeOnOtherServers();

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
    // A connection node of the tree on a session of its own, and a node under Parent.
    QTreeWidgetItem *ConnectionNode(QTreeWidget &Tree);
    static QTreeWidgetItem *child(QTreeWidgetItem *Parent, TItemType Kind, const QString &Text);
    // Copies the objects of "main" in one run, as a paste of a whole folder into a folder
    // already holding Taken does.
    Run CopyFolder(TItemType Kind, const QStringList &Names, TMConnection *Target,
                   const QString &Container, const QStringList &Taken);
    // The objects of a catalogue type in Conn's "main", by name, as its folder lists them.
    QStringList Listed(TMConnection &Conn, const QString &Type)
    {
        return queryRows(Conn, QStringLiteral("SELECT name FROM sqlite_master WHERE type='%1' "
                                              "ORDER BY name")
                                   .arg(Type));
    }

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
    QTest::newRow("attached") << "aux"
                              << "t"
                              << "u"
                              << R"(ALTER TABLE "aux"."t" RENAME TO "u")";
    QTest::newRow("quotes in names") << "ma\"in"
                                     << "a\"b"
                                     << "c'd\""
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

Run TestSQLiteCopyLive::CopyFolder(TItemType Kind, const QStringList &Names, TMConnection *Target,
                                   const QString &Container, const QStringList &Taken)
{
    Run run;
    TCopyObjectsThread thread;
    for (const QString &name : Names)
        thread.Sources.push_back({m_conn.get(), Kind, QStringLiteral("main"), name});
    thread.Target = {Target, Container, Taken, true};
    thread.OnMessage = [&run](const QString &Text, bool IsError) {
        (IsError ? run.errors : run.messages) << Text;
    };
    thread.OnNote = [&run](const QString &Text) { run.notes << Text; };
    thread.OnStatus = [&run](const QString &Text) { run.made << Text; };
    thread.Execute();
    run.failed = thread.Failed();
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
        QTest::addRow("%s, own database", kind) << encrypted << "same"
                                                << "main" << false;
        QTest::addRow("%s, own database named in another case", kind) << encrypted << "same"
                                                                      << "Main" << false;
        QTest::addRow("%s, attached database", kind) << encrypted << "same"
                                                     << "aux" << true;
        QTest::addRow("%s, another file", kind) << encrypted << "other"
                                                << "main" << true;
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
        sameDatabase
            ? TCopyObjectsThread::UniqueName(
                  {Table}, ItemType::Table,
                  TCopyObjectsThread::NameSuffix(DatabaseKind::SQLite, DatabaseKind::SQLite), Table)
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

QTreeWidgetItem *TestSQLiteCopyLive::ConnectionNode(QTreeWidget &Tree)
{
    auto *connectionNode = new QTreeWidgetItem(&Tree, {QStringLiteral("file")});
    auto *data = new TItemData(ItemType::Connection);
    data->SetConnection(CloneConnection(m_conn.get()).release());
    data->Connection()->Connect();
    SetNodeData(connectionNode, data);
    return connectionNode;
}

QTreeWidgetItem *TestSQLiteCopyLive::child(QTreeWidgetItem *Parent, TItemType Kind,
                                           const QString &Text)
{
    auto *node = new QTreeWidgetItem(Parent, {Text});
    SetNodeData(node, new TItemData(Kind));
    return node;
}

// The dialog copies a table node of "main" into the attached database's Tables folder, whose
// listed names decide the new name.
void TestSQLiteCopyLive::dialogCopiesFromTree()
{
    QTreeWidget tree;
    QTreeWidgetItem *connectionNode = ConnectionNode(tree);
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

// What the copy left out on purpose stays in the dialog for the user to read, with the count of
// what it made, and is no error.
void TestSQLiteCopyLive::dialogShowsWhatItLeftOut()
{
    // The counter is above the highest id left.
    Exec(QStringLiteral("DELETE FROM %1 WHERE id > 9990")
             .arg(QuoteName(Table, DatabaseKind::SQLite)));
    QTreeWidget tree;
    QTreeWidgetItem *connectionNode = ConnectionNode(tree);
    QTreeWidgetItem *tables =
        child(child(connectionNode, ItemType::Database, "main"), ItemType::Tables, "Tables");
    const TNodeArray nodes{child(tables, ItemType::Table, "sqlite_sequence"),
                           child(tables, ItemType::Table, Table)};
    QTreeWidgetItem *auxTables =
        child(child(connectionNode, ItemType::Database, "aux"), ItemType::Tables, "Tables");

    TCopyObjectsDialog dialog;
    QStringList shown;
    QString label, button;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (dialog.isVisible() && !dialog.Busy &&
            dialog.StopBtn->text() == UIStrings::CopyClose()) {
            for (int i = 0; i < dialog.ErrorsList->count(); ++i)
                shown << dialog.ErrorsList->item(i)->text();
            label = dialog.MessageLabel->text();
            button = dialog.StopBtn->text();
            close.stop();
            dialog.StopBtn->click();
        }
    });
    close.start(10);
    dialog.Execute(nodes, nullptr, auxTables);
    QCOMPARE(dialog.Messages, TStrArray{Table});
    QCOMPARE(button, UIStrings::CopyClose());
    QCOMPARE(shown, QStringList{UIStrings::CopySQLiteSequenceNote("sqlite_sequence")});
    QCOMPARE(label, UIStrings::CopyDoneOwnLeftOut(1, 2));
    QCOMPARE(queryRows(*m_conn, "SELECT seq FROM aux.sqlite_sequence"), QStringList{"10000"});
}

void TestSQLiteCopyLive::wholeDatabaseCopies_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<bool>("sameDatabase");
    for (const bool encrypted : {false, true}) {
        const char *kind = encrypted ? "SQLCipher" : "SQLite 3.40";
        QTest::addRow("%s, into an empty file", kind) << encrypted << false;
        QTest::addRow("%s, into its own database, renamed", kind) << encrypted << true;
    }
}

// Every table the Tables folder lists, SQLite's own among them, then every view and trigger,
// pasted folder by folder: the run makes every object but SQLite's own tables, says why it
// leaves those out, and each AUTOINCREMENT copy goes on counting where its source is, under its
// new name, never below the ids it holds.
void TestSQLiteCopyLive::wholeDatabaseCopies()
{
    QFETCH(bool, sameDatabase);
    const QString t = QuoteName(Table, DatabaseKind::SQLite);
    // Counters above the highest id left (rows deleted), one with no rows left, one set below
    // its highest id; values of every storage class in one untyped column, binary defaults.
    for (const QString &sql : {
             QStringLiteral("DELETE FROM %1 WHERE id > 9990").arg(t),
             QStringLiteral("CREATE TABLE vals (id INTEGER PRIMARY KEY AUTOINCREMENT, v, "
                            "b BLOB DEFAULT x'00ff27', n REAL DEFAULT -0.5, "
                            "s TEXT DEFAULT 'it''s; x')"),
             QStringLiteral("INSERT INTO vals (v, b) VALUES (NULL, NULL), (42, x''), (4.5, x'00'), "
                            "('t''x', x'ff'), (x'0001ff', NULL), (9223372036854775807, x'01')"),
             QStringLiteral("DELETE FROM vals WHERE id >= 5"),
             QStringLiteral("CREATE TABLE \"emp;tied\" (k INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "x DEFAULT (x'cafe'))"),
             QStringLiteral("INSERT INTO \"emp;tied\" (x) VALUES (1), (2), (3)"),
             QStringLiteral("DELETE FROM \"emp;tied\""),
             QStringLiteral("CREATE TABLE stale (id INTEGER PRIMARY KEY AUTOINCREMENT, x)"),
             QStringLiteral("INSERT INTO stale (x) VALUES (1), (2), (3), (4), (5)"),
             QStringLiteral("UPDATE sqlite_sequence SET seq = 2 WHERE name = 'stale'"),
             QStringLiteral("CREATE TABLE keyless (a, b)"),
             QStringLiteral("INSERT INTO keyless VALUES (1, 'x'), (1, 'x'), (NULL, x'00')"),
             QStringLiteral("CREATE INDEX ix_keyless ON keyless (b)"),
             QStringLiteral("CREATE VIEW vals_view AS SELECT id, typeof(v) AS kind FROM vals"),
             QStringLiteral("CREATE TRIGGER vals_log AFTER INSERT ON vals BEGIN INSERT INTO log "
                            "VALUES ('vals ' || new.id); END"),
             QStringLiteral("ANALYZE"),
         })
        Exec(sql);
    const QStringList tables = Listed(*m_conn, "table");
    QStringList own;
    for (const QString &name : tables)
        if (name.startsWith(QLatin1String("sqlite_")))
            own << name;
    QVERIFY2(own.contains("sqlite_sequence") && own.contains("sqlite_stat1"),
             qPrintable(tables.join(u',')));
    // Each counter and the highest id of its table before the copy.
    QHash<QString, QPair<qint64, qint64>> counters;
    for (const QString &row : queryRows(*m_conn, "SELECT name, seq FROM sqlite_sequence")) {
        const QString name = row.section(u'|', 0, 0);
        const qint64 highest =
            queryRows(*m_conn, QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1")
                                   .arg(QuoteName(name, DatabaseKind::SQLite)))
                .value(0)
                .toLongLong();
        counters.insert(name, {row.section(u'|', 1).toLongLong(), highest});
    }
    QCOMPARE(counters.size(), 4);

    TMConnection *target = sameDatabase ? m_conn.get() : m_other.get();
    const QString suffix =
        TCopyObjectsThread::NameSuffix(DatabaseKind::SQLite, DatabaseKind::SQLite);
    const auto newNames = [&](const QStringList &Names, const QStringList &Taken) {
        QStringList names;
        for (const QString &name : Names)
            if (!own.contains(name))
                names << (Taken.contains(name) ? name + suffix + u'1' : name);
        return names;
    };

    // The Tables folder.
    const QStringList taken = sameDatabase ? tables : QStringList();
    Run run = CopyFolder(ItemType::Table, tables, target, "main", taken);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QVERIFY(!run.failed);
    QCOMPARE(run.made, newNames(tables, taken));
    QCOMPARE(run.notes.size(), own.size());
    for (qsizetype i = 0; i < own.size(); ++i)
        QVERIFY2(run.notes[i].contains(u'"' + own[i] + u'"'), qPrintable(run.notes[i]));
    QVERIFY2(run.notes[own.indexOf("sqlite_sequence")].contains(QLatin1String("counter")),
             qPrintable(run.notes.join(u'\n')));
    QCOMPARE(run.messages.last(),
             UIStrings::CopyDoneOwnLeftOut(int(tables.size() - own.size()), int(tables.size())));
    for (const QString &name : tables) {
        if (own.contains(name))
            continue;
        const QString copy = sameDatabase ? name + suffix + u'1' : name;
        QStringList columns;
        for (const QString &column :
             queryRows(*m_conn, QStringLiteral("PRAGMA table_info(%1)")
                                    .arg(QuoteName(name, DatabaseKind::SQLite))))
            columns << QStringLiteral("typeof(%1), quote(%1)")
                           .arg(QuoteName(column.section(u'|', 1, 1), DatabaseKind::SQLite));
        const QString dump = QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                 .arg(columns.join(QStringLiteral(", ")));
        QCOMPARE(queryRows(*target, dump.arg(QuoteName(copy, DatabaseKind::SQLite))),
                 queryRows(*m_conn, dump.arg(QuoteName(name, DatabaseKind::SQLite))));
    }
    // Only the engine's own sqlite_sequence, made by the AUTOINCREMENT tables.
    if (!sameDatabase)
        QCOMPARE(queryRows(*target, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                    "name LIKE 'sqlite%'"),
                 QStringList{"sqlite_sequence"});

    run = CopyFolder(ItemType::View, Listed(*m_conn, "view"), target, "main",
                     sameDatabase ? Listed(*m_conn, "view") : QStringList());
    QVERIFY2(run.errors.isEmpty() && run.notes.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.made.size(), 2);
    run = CopyFolder(ItemType::Trigger, Listed(*m_conn, "trigger"), target, "main",
                     sameDatabase ? Listed(*m_conn, "trigger") : QStringList());
    QVERIFY2(run.errors.isEmpty() && run.notes.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.made.size(), 2);

    // A row that takes every default gets the id after the source's counter, or after the
    // highest id where the counter was below it.
    for (auto it = counters.cbegin(); it != counters.cend(); ++it) {
        const QString copy = sameDatabase ? it.key() + suffix + u'1' : it.key();
        const qint64 expected = std::max(it->first, it->second);
        QCOMPARE(queryRows(*target, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE "
                                                   "name = '%1'")
                                        .arg(EscapeSQLString(copy, DatabaseKind::SQLite, u'\''))),
                 QStringList{QString::number(expected)});
        target->ExecuteSQL(QStringLiteral("INSERT INTO %1 DEFAULT VALUES")
                               .arg(QuoteName(copy, DatabaseKind::SQLite)));
        QCOMPARE(queryRows(*target, "SELECT last_insert_rowid()"),
                 QStringList{QString::number(expected + 1)});
    }
    // The source's counters are as they were.
    for (auto it = counters.cbegin(); it != counters.cend(); ++it)
        QCOMPARE(
            queryRows(*m_conn, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE "
                                              "name = '%1'")
                                   .arg(EscapeSQLString(it.key(), DatabaseKind::SQLite, u'\''))),
            QStringList{QString::number(it->first)});
}

void TestSQLiteCopyLive::ownTablesNotMadeOnOtherServers_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("kind");
    QTest::newRow("PostgreSQL") << false << "postgresql";
    QTest::newRow("MariaDB") << false << "mysql";
}

// SQLite's own tables pasted into a folder of another server kind are left out there too,
// without an error.
void TestSQLiteCopyLive::ownTablesNotMadeOnOtherServers()
{
    QFETCH(QString, kind);
    QUORNELL_REQUIRE_CONNECTION(server, kind, m_folder);
    const TDatabaseKind serverKind = server->DatabaseKind();
    const QString container = TestSupport::uniqueName(QStringLiteral("qsqliteown"));
    const QString create = serverKind == DatabaseKind::PostgreSQL ? QStringLiteral("SCHEMA")
                                                                  : QStringLiteral("DATABASE");
    server->ExecuteSQL(
        QStringLiteral("CREATE %1 %2").arg(create, QuoteName(container, serverKind)));
    const auto drop = qScopeGuard([&] {
        TestSupport::execQuietly(*server, QStringLiteral("DROP %1 %2%3")
                                              .arg(create, QuoteName(container, serverKind),
                                                   serverKind == DatabaseKind::PostgreSQL
                                                       ? QStringLiteral(" CASCADE")
                                                       : QString()));
    });
    Exec("ANALYZE");
    const QStringList own{"sqlite_sequence", "sqlite_stat1"};

    const Run run = CopyFolder(ItemType::Table, own, server.get(), container, {});
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QVERIFY(!run.failed);
    QCOMPARE(run.notes.size(), 2);
    QVERIFY(run.made.isEmpty());
    QCOMPARE(run.messages.last(), UIStrings::CopyDoneOwnLeftOut(0, 2));
    QCOMPARE(queryRows(*server, QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                               "WHERE table_schema = '%1'")
                                    .arg(container)),
             QStringList{"0"});
}

QTEST_MAIN(TestSQLiteCopyLive)
#include "tst_sqlitecopylive.moc"
