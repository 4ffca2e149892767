// The object commands on live servers (PostgreSQL, MariaDB, Firebird, SQLite), each test in
// objects of its own (a new schema, database or file, or unique names on Firebird): drops from
// the tree and from the list remove exactly the objects chosen and stop at the first failure;
// empty and truncate; maintenance reaches the server; renames leave the tree showing what the
// server has; databases with sessions of their own are dropped; profiles are deleted only when
// their pages agree and their connection closes.

#include "../shell/objecttree.h"
#include "../shell/pagefixture.h"
#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "../support/busyconnection.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MStatusBar.h"
#include "controls/MTreeView.h"
#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresql.h"
#include "shell/commands/commandhandlers.h"
#include "shell/commands/commandsupport.h"
#include "shell/commands/objectcommands.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/objectslistfrm.h"
#include "support/timing.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace
{
// Marks the rows that need no live server. OPEN_LIVE_TREE tests for it before casting to Server,
// and the switch in Open reaches it through its default case, so it must not equal an enumerator
// that has a case there.
constexpr int SQLiteServer = -1;

// A window whose one profile is the row's server, the test's objects in a container of their
// own: a new SQLite file, a new PostgreSQL schema, a new MariaDB database, or (Firebird, one
// database) unique names.
struct LiveTree {
    // Declared before the window, so it is destroyed after it: the folder with the SQLite file
    // outlives the session that has the file open.
    TempFolder temp;
    std::unique_ptr<TMainForm> form;
    int server = SQLiteServer;
    TDatabaseKind kind = DatabaseKind::None;
    QString profile = QStringLiteral("srv");
    QString database;
    QString schema;
    // The connection node's session.
    TMConnection *main = nullptr;
    QTreeWidgetItem *connectionNode = nullptr;
    // The node whose folders hold the test's objects.
    QTreeWidgetItem *container = nullptr;
    // Firebird: what the test made, dropped afterwards.
    QStringList made;

    // Cleans up through the main session, so the drops come before form.reset(), which takes the
    // tree and its sessions away. A test that has deleted the profile sets main to null first, and
    // then nothing is run here. SQLite needs no statement, as its file lies in the temporary
    // folder.
    ~LiveTree()
    {
        if (main && main->Connected()) {
            if (kind == DatabaseKind::PostgreSQL && !schema.isEmpty())
                execQuietly(*main, QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(schema));
            if (kind == DatabaseKind::MySQL && !database.isEmpty())
                execQuietly(*main, QStringLiteral("DROP DATABASE `%1`").arg(database));
            // The newest object comes first, because Made puts each statement in front. After
            // tables a, b, c, view v and sequence x the order is x, v, c, b, a, so an object goes
            // before those it may depend on.
            for (const QString &statement : made)
                execQuietly(*main, statement);
        }
        form.reset();
    }

    // Stores the profile, builds the window, connects, creates the container on the server and
    // then walks the tree down to it. False means that a node on the way is missing or could not
    // be expanded, and container then stays null, so a test must stop there.
    bool Open(int Server, const LiveSetting &Live)
    {
        server = Server;
        // A copy, because the SQLite case fills in the database file that the profile is to open.
        LiveSetting live = Live;
        QString protocol;
        switch (Server) {
        case int(Server::PostgreSQL):
            protocol = QStringLiteral("postgresql");
            break;
        case int(Server::MySQL):
            protocol = QStringLiteral("mysql");
            break;
        case int(Server::Firebird):
            protocol = QStringLiteral("firebird-1.5");
            break;
        default:
            protocol = QStringLiteral("sqlite-3");
            live.database = temp.newSQLiteFile();
        }
        // The profile has to be stored before the window is built: the connection node is looked
        // up straight after construction, and nothing here reloads the tree.
        writeProfiles({{profile, protocol, live}});
        form = std::make_unique<TMainForm>();
        connectionNode = FindConnectionNode(profile, form->ObjectsTree);
        if (!connectionNode || !form->ExpandNode(connectionNode, true))
            return false;
        main = GetNodeData(connectionNode)->Connection();
        kind = main->DatabaseKind();
        // The node texts from the connection node down to the container. PostgreSQL takes four
        // steps (Databases, the database, Schemas, the new schema), MariaDB two and SQLite one.
        // For Firebird the list stays empty and the connection node itself is the container.
        QStringList path;
        if (kind == DatabaseKind::PostgreSQL) {
            schema = uniqueName(QStringLiteral("oc"));
            main->ExecuteSQL(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema));
            path = {QStringLiteral("Databases"), live.database, QStringLiteral("Schemas"), schema};
        } else if (kind == DatabaseKind::MySQL) {
            database = uniqueName(QStringLiteral("oc"));
            main->ExecuteSQL(QStringLiteral("CREATE DATABASE `%1`").arg(database));
            path = {QStringLiteral("Databases"), database};
        } else if (kind == DatabaseKind::SQLite) {
            path = {QStringLiteral("main")};
        }
        // The schema or database already exists on the server at this point, so the folder that
        // should list it finds it when the walk expands it.
        QTreeWidgetItem *node = connectionNode;
        for (const QString &name : path)
            if (!(node = child(node, name)) || !form->ExpandNode(node, false))
                return false;
        container = node;
        return true;
    }

    // A name as the server keeps an unquoted one.
    QString Name(const QString &Base) const
    {
        // Firebird folds unquoted identifiers to upper case. The tests write these names unquoted
        // in SQL and compare the same text with the tree and the catalogue, so it has to be upper
        // case from the start.
        const QString name = uniqueName(Base);
        return kind == DatabaseKind::Firebird ? name.toUpper() : name;
    }
    // Qualifies a name with its container, since the session's current schema or database need not
    // be the test's. The container is quoted here but the name is not: a name with a space or a
    // quote in it must go through QuoteName first, as in maintenanceOnPostgreSQL.
    QString Q(const QString &Name) const
    {
        if (kind == DatabaseKind::PostgreSQL)
            return QStringLiteral("\"%1\".%2").arg(schema, Name);
        if (kind == DatabaseKind::MySQL)
            return QStringLiteral("`%1`.%2").arg(database, Name);
        return Name;
    }
    // The session that serves the container's node. It can differ from main, because a PostgreSQL
    // database node may have a session of its own, so code that changes session state such as
    // auto-commit has to consider both.
    TMConnection *Session() const { return GetNodeConnection(container); }
    void Exec(const QString &SQL) { Session()->ExecuteSQL(SQL); }
    // Records a clean-up statement on Firebird and ignores it elsewhere, where dropping the schema
    // or database, or removing the file, takes the objects along. Call it after the object is
    // created, in order of creation, because prepending is what gives the reverse order.
    void Made(const QString &DropStatement)
    {
        if (kind == DatabaseKind::Firebird)
            made.prepend(DropStatement);
    }

    // Fills the table with ids 1 to Rows; with the default of 0 the loop does not run and the
    // table stays empty. The recorded drop can use the bare name because it is kept on Firebird
    // alone, where names are not qualified.
    void CreateTable(const QString &Name, int Rows = 0)
    {
        Exec(QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL PRIMARY KEY)").arg(Q(Name)));
        Made(QStringLiteral("DROP TABLE ") + Name);
        for (int i = 1; i <= Rows; ++i)
            Exec(QStringLiteral("INSERT INTO %1 (id) VALUES (%2)").arg(Q(Name)).arg(i));
    }
    // Takes the first row of the result as a number. A result without rows would read as 0 too.
    int RowCount(const QString &Name)
    {
        return queryRows(*Session(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(Q(Name)))
            .value(0)
            .toInt();
    }

    // Every object of the test's container the server has: relations, sequences, routines and
    // triggers.
    QStringList ServerObjects()
    {
        QString sql;
        switch (kind) {
        case DatabaseKind::PostgreSQL:
            // The schema's name stands twice in the statement, and one arg() fills both places.
            // The relkind filter keeps tables, views and sequences and leaves out indexes, such as
            // the one behind each primary key.
            sql = QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON "
                                 "n.oid = c.relnamespace WHERE n.nspname = '%1' AND c.relkind IN "
                                 "('r', 'v', 'S') UNION ALL SELECT p.proname FROM pg_proc p JOIN "
                                 "pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = '%1'")
                      .arg(schema);
            break;
        case DatabaseKind::MySQL:
            sql = QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                 "table_schema = '%1' UNION ALL SELECT routine_name FROM "
                                 "information_schema.routines WHERE routine_schema = '%1' UNION "
                                 "ALL SELECT trigger_name FROM information_schema.triggers WHERE "
                                 "trigger_schema = '%1'")
                      .arg(database);
            break;
        // Firebird has no container to filter by, so this lists the user objects of the whole
        // database, including some the test did not make. Callers therefore look for their own
        // names and do not compare the whole list. TRIM removes the blanks that pad names in the
        // system tables.
        case DatabaseKind::Firebird:
            sql = QStringLiteral(
                "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                "UNION ALL SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                "RDB$SYSTEM_FLAG = 0 UNION ALL SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS "
                "WHERE RDB$SYSTEM_FLAG = 0");
            break;
        default:
            // SQLite reserves names that begin with sqlite_ for its internal tables and indexes,
            // sqlite_stat1 for example, and the pattern leaves those out.
            sql = QStringLiteral("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite%'");
        }
        return queryRows(*Session(), sql);
    }

    // The container's folder, listed again so it shows what the test made.
    QTreeWidgetItem *Folder(const QString &Name)
    {
        QTreeWidgetItem *folder = child(container, Name);
        if (!folder)
            return nullptr;
        // Objects are made through Exec, which goes past the tree. Without clearing the loaded
        // mark, expanding the folder could go on showing the earlier listing. Null comes back when
        // the folder is missing or cannot be listed.
        SetNodeLoaded(folder, false);
        return form->ExpandNode(folder, false) ? folder : nullptr;
    }

    void SelectInList(QTreeWidgetItem *Folder, const QStringList &Names)
    {
        SelectListItems(*form, Folder, Names);
    }
    // Sorted, because selectedItems() promises no order. The expected list has to be in sorted
    // order as well.
    QStringList SelectedListTexts() const
    {
        QStringList texts;
        for (QTreeWidgetItem *item : form->GetObjectsList()->selectedItems())
            texts << item->text(0);
        texts.sort();
        return texts;
    }
};

// The column must be called "server": OPEN_LIVE_TREE fetches it under that name. The live rows
// hold the enumerator as an int, which the macro casts back.
void AddServers()
{
    QTest::addColumn<int>("server");
    QTest::newRow("postgresql") << int(Server::PostgreSQL);
    QTest::newRow("mariadb") << int(Server::MySQL);
    QTest::newRow("firebird") << int(Server::Firebird);
    QTest::newRow("sqlite") << SQLiteServer;
}

} // namespace

// Gives `t` an open tree on the row's server, or skips.
#define OPEN_LIVE_TREE(t)                                                                          \
    QFETCH(int, server);                                                                           \
    LiveTree t;                                                                                    \
    if (server != SQLiteServer) {                                                                  \
        QUORNELL_REQUIRE_LIVE(live, Server(server));                                               \
        QVERIFY(t.Open(server, live));                                                             \
    } else {                                                                                       \
        QVERIFY(t.Open(server, LiveSetting()));                                                    \
    }

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, if there is one, to build its rows. Tests without such a slot run once, on a server they
// name themselves. The class has no fields: each test makes its own LiveTree, whose destructor
// cleans up even when a failed check returns early.
class TestObjectCommandsLive : public AppSettingsTest
{
    Q_OBJECT
private Q_SLOTS:
    void dropFromTreeAndList_data() { AddServers(); }
    void dropFromTreeAndList();
    void dropStopsAtFirstFailure_data() { AddServers(); }
    void dropStopsAtFirstFailure();
    void emptyAndTruncate_data() { AddServers(); }
    void emptyAndTruncate();
    void maintenanceOnMariaDB();
    void maintenanceOnSQLite();
    void maintenanceOnPostgreSQL();
    void renameShowsWhatTheServerHas_data();
    void renameShowsWhatTheServerHas();
    void renamePostgreSQLFunctionKeepsArguments();
    void dropDatabaseWithItsOwnSession_data();
    void dropDatabaseWithItsOwnSession();
    void deleteProfileAsksItsPagesFirst();
    void deleteProfileWhoseConnectionStaysOpen();
    void statusBarSwitchesAutoCommit();
    void busySessionIsToldNotAwaited_data();
    void busySessionIsToldNotAwaited();
};

// Objects of three kinds dropped one by one from the tree, and two of three tables dropped
// together from the list: exactly those leave the server and the tree.
void TestObjectCommandsLive::dropFromTreeAndList()
{
    OPEN_LIVE_TREE(t);
    const QString a = t.Name(QStringLiteral("a")), b = t.Name(QStringLiteral("b")),
                  c = t.Name(QStringLiteral("c")), v = t.Name(QStringLiteral("v")),
                  x = t.Name(QStringLiteral("x"));
    for (const QString &table : {a, b, c})
        t.CreateTable(table);
    // A Firebird SELECT needs a FROM clause, and RDB$DATABASE has exactly one row. The column is
    // named in the view's header because the bare constant has no name of its own.
    if (t.kind == DatabaseKind::Firebird)
        t.Exec(QStringLiteral("CREATE VIEW %1 (X) AS SELECT 1 FROM RDB$DATABASE").arg(v));
    else
        t.Exec(QStringLiteral("CREATE VIEW %1 AS SELECT 1 AS x").arg(t.Q(v)));
    t.Made(QStringLiteral("DROP VIEW ") + v);
    QString folder;
    // The third kind differs by server, and so does the folder that lists it. Only Firebird
    // records a drop for it; on the other servers it goes with its schema, database or file.
    switch (t.kind) {
    case DatabaseKind::PostgreSQL:
        t.Exec(QStringLiteral("CREATE SEQUENCE %1").arg(t.Q(x)));
        folder = QStringLiteral("Sequences");
        break;
    case DatabaseKind::MySQL:
        t.Exec(QStringLiteral("CREATE PROCEDURE %1() BEGIN END").arg(t.Q(x)));
        folder = QStringLiteral("Procedures");
        break;
    case DatabaseKind::Firebird:
        t.Exec(QStringLiteral("CREATE SEQUENCE %1").arg(x));
        t.Made(QStringLiteral("DROP SEQUENCE ") + x);
        folder = QStringLiteral("Generators");
        break;
    default:
        // The trigger sits on b, the table that is kept. On a or c it would vanish with its table,
        // and its absence at the end would say less about the drop from the tree.
        t.Exec(
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN SELECT 1; END").arg(x, b));
        folder = QStringLiteral("Triggers");
    }
    DialogAnswers answers;
    TMainForm &form = *t.form;
    // Each pass lists the folder afresh, selects the one node and queues a Yes for the question
    // that the command asks.
    for (const auto &[folderName, name] :
         {std::pair{QStringLiteral("Views"), v}, std::pair{folder, x}}) {
        QTreeWidgetItem *node = child(t.Folder(folderName), name);
        QVERIFY2(node, qPrintable(folderName + u'/' + name));
        form.SelectTreeNode(node, true);
        answers.Buttons << QMessageBox::Yes;
        DeleteTreeCommand(&form, QString());
        // Looked up with child() and not through Folder(), which would list the folder again: the
        // command itself must have removed the node from the tree.
        QVERIFY(!child(child(t.container, folderName), name));
    }
    QTreeWidgetItem *tables = t.Folder(QStringLiteral("Tables"));
    t.SelectInList(tables, {a, c});
    answers.Buttons << QMessageBox::Yes;
    DeleteListCommand(&form, QString());
    QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join(u'|')));
    // The last question, because the two drops from the tree have already added theirs to the
    // list.
    QCOMPARE(answers.Questions().last(), QStringLiteral("Are you sure to delete selected table?"));
    QStringList objects = t.ServerObjects();
    for (const QString &gone : {a, c, v, x})
        QVERIFY2(!objects.contains(gone), qPrintable(gone));
    QVERIFY(objects.contains(b));
    QStringList left = childTexts(tables);
    // On Firebird the folder also shows tables this test did not make. Reducing the list to a, b
    // and c lets one comparison show that b stayed and the other two went.
    left.removeIf([&](const QString &N) { return N != a && N != b && N != c; });
    QCOMPARE(left, QStringList{b});
    // The list shows this same folder, so its row count must match the folder's children once the
    // dropped tables have gone from both.
    QCOMPARE(form.GetObjectsList()->topLevelItemCount(), tables->childCount());
}

// A table the server no longer has, second of three: the first is dropped, the error is shown
// once, and the third is left on the server and in the tree.
void TestObjectCommandsLive::dropStopsAtFirstFailure()
{
    OPEN_LIVE_TREE(t);
    const QString t1 = t.Name(QStringLiteral("t1")), t2 = t.Name(QStringLiteral("t2")),
                  t3 = t.Name(QStringLiteral("t3"));
    for (const QString &table : {t1, t2, t3})
        t.CreateTable(table);
    QTreeWidgetItem *tables = t.Folder(QStringLiteral("Tables"));
    QVERIFY(tables);
    // Dropped behind the tree's back, after the folder was listed: the node for t2 is still there
    // to be selected, and its drop then fails on the server. Done before the listing, t2 could not
    // be selected at all.
    t.Exec(QStringLiteral("DROP TABLE %1").arg(t.Q(t2)));
    DialogAnswers answers;
    answers.Buttons << QMessageBox::Yes;
    t.SelectInList(tables, {t1, t2, t3});
    DeleteListCommand(t.form.get(), QString());
    QCOMPARE(answers.Errors().size(), 1);
    const QStringList objects = t.ServerObjects();
    QVERIFY(!objects.contains(t1));
    QVERIFY(objects.contains(t3));
    QVERIFY(!child(tables, t1));
    // The node for t2 stays although the server no longer has the table, because a node is removed
    // only when its own drop has succeeded.
    QVERIFY(child(tables, t2));
    QVERIFY(child(tables, t3));
}

// Two tables emptied together after one question, then truncated; the list selects them again.
// A server without TRUNCATE refuses at the first table and both keep their rows.
void TestObjectCommandsLive::emptyAndTruncate()
{
    OPEN_LIVE_TREE(t);
    const QString e1 = t.Name(QStringLiteral("e1")), e2 = t.Name(QStringLiteral("e2"));
    t.CreateTable(e1, 3);
    t.CreateTable(e2, 2);
    QTreeWidgetItem *tables = t.Folder(QStringLiteral("Tables"));
    DialogAnswers answers;
    // One Yes for the empty command and one for the truncate command; neither asks once per table.
    answers.Buttons << QMessageBox::Yes << QMessageBox::Yes;
    t.SelectInList(tables, {e1, e2});
    EmptyListCommand(t.form.get(), QString());
    // Comparing the whole list of questions, and not just its last entry, shows that two tables
    // brought up a single question.
    QCOMPARE(answers.Questions(),
             QStringList{QStringLiteral("Are you sure to empty selected tables?")});
    QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join(u'|')));
    QCOMPARE(t.RowCount(e1), 0);
    QCOMPARE(t.RowCount(e2), 0);
    QStringList both{e1, e2};
    both.sort();
    QCOMPARE(t.SelectedListTexts(), both);

    // Gives both tables two rows again, so that truncating has something to remove and a refusal
    // something to keep. Ids 1 and 2 are free again because the tables were emptied.
    for (int i = 1; i <= 2; ++i) {
        t.Exec(QStringLiteral("INSERT INTO %1 (id) VALUES (%2)").arg(t.Q(e1)).arg(i));
        t.Exec(QStringLiteral("INSERT INTO %1 (id) VALUES (%2)").arg(t.Q(e2)).arg(i));
    }
    t.SelectInList(t.Folder(QStringLiteral("Tables")), {e1, e2});
    TruncateListCommand(t.form.get(), QString());
    QCOMPARE(answers.Questions().last(),
             QStringLiteral("Are you sure to truncate selected tables?"));
    // Where TRUNCATE exists there are no errors and both counts are 0. Elsewhere there is one
    // error for two tables, which shows that the command stopped at the first, and each table
    // still has its 2 rows.
    const bool truncates = t.kind == DatabaseKind::PostgreSQL || t.kind == DatabaseKind::MySQL;
    QCOMPARE(answers.Errors().size(), truncates ? 0 : 1);
    QCOMPARE(t.RowCount(e1), truncates ? 0 : 2);
    QCOMPARE(t.RowCount(e2), truncates ? 0 : 2);
}

// Analyze, check, optimize, repair and the key switches reach MariaDB once per selected table,
// as its session's statement counters show.
void TestObjectCommandsLive::maintenanceOnMariaDB()
{
    QUORNELL_REQUIRE_LIVE(live, Server::MySQL);
    LiveTree t;
    QVERIFY(t.Open(int(Server::MySQL), live));
    const QString m1 = t.Name(QStringLiteral("m1")), m2 = t.Name(QStringLiteral("m2"));
    t.CreateTable(m1, 2);
    t.CreateTable(m2, 2);
    QTreeWidgetItem *tables = t.Folder(QStringLiteral("Tables"));
    // Each status row arrives as name and value joined by a bar, so "Com_check|2" gives 2. The
    // counters belong to the session, so they have to be read on the one the command uses, and the
    // work of other clients does not disturb them.
    auto counter = [&t](const char *Name) {
        const QStringList rows = queryRows(
            *t.Session(), QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(Name)));
        return rows.value(0).section(u'|', 1).toInt();
    };
    DialogAnswers answers;
    // The first text is the argument of the maintenance command, the second the counter it should
    // move. Switching keys off and on are both ALTER TABLE statements and share a counter.
    const std::pair<const char *, const char *> entries[] = {
        {"AnalyzeTable", "Com_analyze"},       {"CheckTableQuick", "Com_check"},
        {"OptimizeTable", "Com_optimize"},     {"RepairTableExtended", "Com_repair"},
        {"DisableAllKeys", "Com_alter_table"}, {"EnableAllKeys", "Com_alter_table"}};
    for (const auto &[entry, status] : entries) {
        // The counters add up over the whole session, so only the difference counts.
        // EnableAllKeys, for instance, starts from a value that DisableAllKeys has already raised
        // by 2.
        const int before = counter(status);
        t.SelectInList(tables, {m1, m2});
        ListTableMaintenanceCommand(t.form.get(), QLatin1String(entry));
        // Two tables must raise the counter by 2. One statement naming both tables would raise it
        // by 1 and fail here.
        QCOMPARE(counter(status) - before, 2);
        QCOMPARE(t.SelectedListTexts(), QStringList({m1, m2}));
    }
    // No message of any sort may have appeared in the whole run. value(0) is used because the
    // failure text may be built even when the check passes, and indexing an empty list would then
    // be out of range.
    QVERIFY2(answers.Boxes.isEmpty(), qPrintable(answers.Boxes.value(0).Text));
}

// SQLite: Analyze Table writes the table's statistics, Analyze Database the others', and
// Vacuum Database gives the free pages back.
void TestObjectCommandsLive::maintenanceOnSQLite()
{
    LiveTree t;
    QVERIFY(t.Open(SQLiteServer, LiveSetting()));
    // Each value is 64 random bytes written as 128 hex digits, so 500 rows hold about 64,000
    // characters, and the index holds them again. That spreads each table over many pages, which
    // the vacuum step below needs.
    for (const char *name : {"s1", "s2"}) {
        t.Exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, v TEXT)").arg(name));
        t.Exec(QStringLiteral("CREATE INDEX %1_v ON %1 (v)").arg(name));
        t.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < 500) INSERT INTO %1 (v) SELECT hex(randomblob(64)) FROM n")
                   .arg(name));
    }
    QTreeWidgetItem *tables = t.Folder(QStringLiteral("Tables"));
    DialogAnswers answers;
    // The table sqlite_stat1 does not exist until the first ANALYZE has run, and selecting from it
    // then fails. The failure is read as nothing analysed yet.
    auto analysed = [&t] {
        try {
            return queryRows(*t.Session(),
                             QStringLiteral("SELECT DISTINCT tbl FROM sqlite_stat1 ORDER BY tbl"));
        } catch (const std::exception &) {
            return QStringList();
        }
    };
    t.SelectInList(tables, {QStringLiteral("s1")});
    ListTableMaintenanceCommand(t.form.get(), QStringLiteral("AnalyzeTable"));
    QCOMPARE(analysed(), QStringList{QStringLiteral("s1")});
    // Reindexing leaves nothing here to measure; it is judged by the check at the end that no
    // message box appeared.
    ListTableMaintenanceCommand(t.form.get(), QStringLiteral("ReindexTable"));

    // The database is a row in the list of the connection node, so the list has to show that node
    // and no longer the Tables folder.
    t.SelectInList(t.connectionNode, {QStringLiteral("main")});
    ListDatabaseMaintenanceCommand(t.form.get(), QStringLiteral("AnalyzeDatabase"));
    QCOMPARE(analysed(), QStringList({QStringLiteral("s1"), QStringLiteral("s2")}));
    // Deleting all rows puts the table's pages on the free list without shrinking the file. The
    // count is checked to be above 0 first, otherwise the 0 after the vacuum would prove nothing.
    t.Exec(QStringLiteral("DELETE FROM s2"));
    QVERIFY(queryRows(*t.Session(), QStringLiteral("PRAGMA freelist_count")).value(0).toInt() > 0);
    t.SelectInList(t.connectionNode, {QStringLiteral("main")});
    ListDatabaseMaintenanceCommand(t.form.get(), QStringLiteral("VacuumDatabase"));
    QCOMPARE(queryRows(*t.Session(), QStringLiteral("PRAGMA freelist_count")).value(0).toInt(), 0);
    QVERIFY2(answers.Boxes.isEmpty(), qPrintable(answers.Boxes.value(0).Text));
}

// Analyze, vacuum, reindex and the trigger switches on several tables selected in the list, and
// on one selected in the tree: the catalogue shows each table analysed, rewritten, reindexed and
// its triggers off and on again.
void TestObjectCommandsLive::maintenanceOnPostgreSQL()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    LiveTree t;
    QVERIFY(t.Open(int(Server::PostgreSQL), live));
    // A plain name, one with a space and one with a double quote: the last two work only if the
    // commands quote names properly. They need not be unique, as the schema is.
    const QStringList names{QStringLiteral("m1"), QStringLiteral("m 2"), QStringLiteral("m\"3")};
    QStringList oids;
    for (const QString &name : names) {
        const QString table = t.Q(QuoteName(name, DatabaseKind::PostgreSQL));
        t.Exec(QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, v text)").arg(table));
        t.Exec(QStringLiteral("INSERT INTO %1 SELECT g, 'v' || g FROM generate_series(1, 300) g")
                   .arg(table));
        // The trigger function is built into PostgreSQL, so the test needs none of its own. The
        // trigger is there to be switched off and on and never has to fire.
        t.Exec(QStringLiteral("CREATE TRIGGER tr BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE "
                              "FUNCTION suppress_redundant_updates_trigger()")
                   .arg(table));
        // The quoted, qualified name becomes a string literal that the server resolves to the
        // table's oid, so it is escaped once as an identifier and once more as a string. The oid
        // stays the same when a vacuum or reindex gives the table or its index a new file.
        oids << QStringLiteral("'%1'::regclass")
                    .arg(EscapeSQLString(table, DatabaseKind::PostgreSQL));
    }
    // Runs the query once for each table and returns the answers in the order of names, so entry i
    // belongs to names[i]. A query without a row gives an empty text.
    auto values = [&](const QString &Expression) {
        QStringList result;
        for (const QString &oid : oids)
            result << queryRows(*t.Session(), Expression.arg(oid)).value(0);
        return result;
    };
    const QString tuples = QStringLiteral("SELECT reltuples::integer FROM pg_class WHERE oid=%1");
    // PostgreSQL gives a table or index a new relfilenode when it writes it anew, so a changed
    // number shows a rewrite that leaves the contents looking the same.
    const QString file = QStringLiteral("SELECT relfilenode FROM pg_class WHERE oid=%1");
    // The primary key's index is the only one each table has, so the join gives one row per table.
    const QString indexFile = QStringLiteral("SELECT c.relfilenode FROM pg_index i JOIN pg_class c "
                                             "ON c.oid=i.indexrelid WHERE i.indrelid=%1");
    const QString enabled =
        QStringLiteral("SELECT tgenabled FROM pg_trigger WHERE tgrelid=%1 AND tgname='tr'");
    QTreeWidgetItem *tables = t.Folder(QStringLiteral("Tables"));
    DialogAnswers answers;

    // The server keeps -1 for a table that has never been vacuumed or analysed. Checking this
    // first shows that the 300 afterwards, the number of rows inserted, comes from the command.
    QCOMPARE(values(tuples), QStringList(3, QStringLiteral("-1")));
    t.SelectInList(tables, names);
    ListTableMaintenanceCommand(t.form.get(), QStringLiteral("AnalyzeTable"));
    QCOMPARE(values(tuples), QStringList(3, QStringLiteral("300")));

    // The comparison in the loop works both ways: the file must change for the full vacuum and
    // must stay the same for the other two entries.
    for (const char *entry : {"VacuumTableFull", "VacuumTableFreezeAnalyze", "VacuumTableNormal"}) {
        const QStringList before = values(file);
        t.SelectInList(tables, names);
        ListTableMaintenanceCommand(t.form.get(), QLatin1String(entry));
        QVERIFY2(answers.Boxes.isEmpty(), qPrintable(answers.Boxes.value(0).Text));
        const QStringList after = values(file);
        // Only a full vacuum writes the tables anew.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(after[i] != before[i], QByteArray(entry) == "VacuumTableFull");
    }

    QStringList before = values(indexFile);
    t.SelectInList(tables, names);
    ListTableMaintenanceCommand(t.form.get(), QStringLiteral("ReindexTable"));
    QStringList after = values(indexFile);
    for (int i = 0; i < 3; ++i)
        QVERIFY(after[i] != before[i]);

    t.SelectInList(tables, names);
    ListTableMaintenanceCommand(t.form.get(), QStringLiteral("DisableAllTriggers"));
    // D marks a trigger as disabled; O, expected after the next command, is the ordinary enabled
    // state.
    QCOMPARE(values(enabled), QStringList(3, QStringLiteral("D")));
    t.SelectInList(tables, names);
    ListTableMaintenanceCommand(t.form.get(), QStringLiteral("EnableAllTriggers"));
    QCOMPARE(values(enabled), QStringList(3, QStringLiteral("O")));
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(t.SelectedListTexts(), sorted);

    // From the tree: the two tables selected there, and only those.
    t.form->ObjectsTree->clearSelection();
    // The nodes are added one by one to a cleared selection, and the first table is left out on
    // purpose: its index file must be the same afterwards, while those of the other two change.
    for (const QString &name : {names[1], names[2]}) {
        QTreeWidgetItem *node = child(tables, name);
        QVERIFY(node);
        node->setSelected(true);
    }
    before = values(indexFile);
    TreeTableMaintenanceCommand(t.form.get(), QStringLiteral("ReindexTable"));
    after = values(indexFile);
    QCOMPARE(after[0], before[0]);
    QVERIFY(after[1] != before[1]);
    QVERIFY(after[2] != before[2]);
    QVERIFY2(answers.Boxes.isEmpty(), qPrintable(answers.Boxes.value(0).Text));
}

// MariaDB has no statement that renames a trigger, while SQLite tables and PostgreSQL functions
// can be renamed. The test does not fix the outcome per row; it asks that tree and server agree.
void TestObjectCommandsLive::renameShowsWhatTheServerHas_data()
{
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("folder");
    QTest::newRow("mariadb trigger") << int(Server::MySQL) << "Triggers";
    QTest::newRow("sqlite table") << SQLiteServer << "Tables";
    QTest::newRow("postgresql function") << int(Server::PostgreSQL) << "Functions";
}

// After a rename the tree shows the name the server has: where the dialect cannot rename that
// kind the user is told and the node keeps its name.
void TestObjectCommandsLive::renameShowsWhatTheServerHas()
{
    OPEN_LIVE_TREE(t);
    QFETCH(QString, folder);
    const QString table = t.Name(QStringLiteral("rt"));
    const QString object = t.Name(QStringLiteral("ro"));
    const QString renamed = t.Name(QStringLiteral("rn"));
    t.CreateTable(table);
    // What the tree shows and what the server calls the object are kept apart, because a
    // function's node also carries its argument types, as in "(integer)".
    QString oldText = object, newText = renamed;
    if (folder == QLatin1String("Triggers")) {
        // The body assigns the column to itself, which changes nothing but makes a valid trigger.
        t.Exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SET NEW.id = "
                              "NEW.id")
                   .arg(t.Q(object), t.Q(table)));
    } else if (folder == QLatin1String("Functions")) {
        t.Exec(QStringLiteral("CREATE FUNCTION %1(integer) RETURNS integer AS 'SELECT $1' "
                              "LANGUAGE sql")
                   .arg(t.Q(object)));
        oldText = object + QStringLiteral("(integer)");
        newText = renamed + QStringLiteral("(integer)");
    } else {
        t.CreateTable(object);
    }
    QTreeWidgetItem *node = child(t.Folder(folder), oldText);
    QVERIFY(node);
    DialogAnswers answers;
    // The answer to the rename prompt is the bare name, for a function as well; the argument types
    // are not typed in.
    answers.Names << renamed;
    RenameNode(t.form.get(), node);
    const QStringList objects = t.ServerObjects();
    // Exactly one of the two names may be on the server. Both would mean a copy was left behind,
    // neither that the object was lost.
    QVERIFY(objects.contains(object) != objects.contains(renamed));
    if (objects.contains(object)) {
        QCOMPARE(node->text(0), oldText);
        QCOMPARE(answers.Errors().size(), 1);
        QVERIFY2(answers.Errors()[0].contains(QStringLiteral("cannot rename")),
                 qPrintable(answers.Errors()[0]));
    } else {
        QCOMPARE(node->text(0), newText);
        QVERIFY(answers.Errors().isEmpty());
    }
    // A reload lists the node under the same name.
    const QString shown = node->text(0);
    QVERIFY(child(t.Folder(folder), shown));
}

// Renaming the PostgreSQL function f(integer) proposes f; entering g renames it on the server
// and the node reads g(integer).
void TestObjectCommandsLive::renamePostgreSQLFunctionKeepsArguments()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    LiveTree t;
    QVERIFY(t.Open(int(Server::PostgreSQL), live));
    t.Exec(QStringLiteral("CREATE FUNCTION %1(integer) RETURNS integer AS 'SELECT $1' LANGUAGE sql")
               .arg(t.Q(QStringLiteral("f"))));
    QTreeWidgetItem *node =
        child(t.Folder(QStringLiteral("Functions")), QStringLiteral("f(integer)"));
    QVERIFY(node);
    DialogAnswers answers;
    answers.Names << QStringLiteral("g");
    RenameNode(t.form.get(), node);
    QCOMPARE(answers.Prompts.value(0).Proposed, QStringLiteral("f"));
    QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join(u'|')));
    QCOMPARE(node->text(0), QStringLiteral("g(integer)"));
    // Builds each function's text in the form the tree shows. The whole result is compared, so it
    // also shows that f is gone and that no second function was left in the schema.
    QCOMPARE(queryRows(*t.Session(),
                       QStringLiteral("SELECT p.proname || '(' || "
                                      "pg_get_function_identity_arguments(p.oid) || ')' FROM "
                                      "pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                      "WHERE n.nspname = '%1'")
                           .arg(t.schema)),
             QStringList{QStringLiteral("g(integer)")});
}

// These two are the servers whose tree has a Databases folder, as the paths in Open show.
void TestObjectCommandsLive::dropDatabaseWithItsOwnSession_data()
{
    QTest::addColumn<int>("server");
    QTest::newRow("postgresql") << int(Server::PostgreSQL);
    QTest::newRow("mariadb") << int(Server::MySQL);
}

// A database whose node has an open session of its own is dropped: its session is closed first
// and the drop runs on the connection's session.
void TestObjectCommandsLive::dropDatabaseWithItsOwnSession()
{
    QFETCH(int, server);
    QUORNELL_REQUIRE_LIVE(live, Server(server));
    LiveTree t;
    QVERIFY(t.Open(server, live));
    const QString name = uniqueName(QStringLiteral("ocdb"));
    const QString quoted = QuoteName(name, t.kind);
    t.main->ExecuteSQL(QStringLiteral("CREATE DATABASE ") + quoted);
    // LiveTree knows nothing of this extra database, so the test removes it itself. The guard is
    // declared after t and thus runs before t's destructor, while main is still there. IF EXISTS
    // covers the usual case in which the command has already dropped it.
    auto dropAfterwards = qScopeGuard(
        [&] { execQuietly(*t.main, QStringLiteral("DROP DATABASE IF EXISTS ") + quoted); });
    QTreeWidgetItem *databases = child(t.connectionNode, QStringLiteral("Databases"));
    // Open listed this folder before the new database existed, so it has to be listed again.
    SetNodeLoaded(databases, false);
    QVERIFY(t.form->ExpandNode(databases, false));
    QTreeWidgetItem *node = child(databases, name);
    QVERIFY(node);
    QVERIFY(t.form->ExpandNode(node, false));
    TMConnection *own = GetNodeData(node)->Connection();
    QVERIFY(own);
    // A PostgreSQL database connects when a folder below it is listed.
    if (!own->Connected())
        QVERIFY(t.form->ExpandNode(child(node, QStringLiteral("Schemas")), false));
    // The point of the test depends on this open session. PostgreSQL refuses to drop a database
    // while a session is connected to it, so the drop succeeds only if this one is closed first
    // and the statement runs on another.
    QVERIFY(own->Connected());
    DialogAnswers answers;
    answers.Buttons << QMessageBox::Yes;
    t.form->SelectTreeNode(node, true);
    DeleteTreeCommand(t.form.get(), QString());
    QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join(u'|')));
    QVERIFY(!child(databases, name));
    // The list showed the database: it shows the folder it was in.
    QCOMPARE(t.form->GetListNode(), databases);
    QCOMPARE(t.form->ObjectsTree->currentItem(), databases);
    const QString exists =
        t.kind == DatabaseKind::PostgreSQL
            ? QStringLiteral("SELECT datname FROM pg_database WHERE datname = '%1'")
            : QStringLiteral("SELECT schema_name FROM information_schema.schemata "
                             "WHERE schema_name = '%1'");
    QVERIFY(queryRows(*t.main, exists.arg(name)).isEmpty());
}

// Deleting a connected profile with an open page that refuses to close: the page is asked
// before anything changes, and its refusal keeps the profile, the node, the session and the
// page. Once the page agrees, the connection is closed and the profile deleted.
void TestObjectCommandsLive::deleteProfileAsksItsPagesFirst()
{
    LiveTree t;
    QVERIFY(t.Open(SQLiteServer, LiveSetting()));
    t.CreateTable(QStringLiteral("p1"));
    QTreeWidgetItem *table = child(t.Folder(QStringLiteral("Tables")), QStringLiteral("p1"));
    QVERIFY(table);
    TMainForm &form = *t.form;
    // A QPointer turns null when its object is destroyed, which is how the end of the test sees
    // that the page has gone.
    QPointer<TestPage> page = new TestPage(form.GetObjectsPageControl());
    form.GetObjectsPageControl()->addTab(page, QStringLiteral("p1"));
    // Ties the page to a table below the connection node, so that deleting the profile concerns
    // this page.
    page->SetNode(table);
    page->SetParentNode(table->parent());
    page->SetObjectType(ItemType::Table);
    page->SetModified(true);
    // Builds a new TConnectionConfig at each call, so the answer comes from the stored profiles
    // and not from what the tree shows.
    auto profileStored = [&t] { return TConnectionConfig().IndexOfName(t.profile) >= 0; };
    QStringList seen;
    // Notes the state at the moment the page is asked. One entry reading "connected=1 stored=1"
    // shows that it was asked once, before the session was closed and before the profile was
    // removed.
    page->CanCloseHook = [&](QObject *) {
        seen << QStringLiteral("connected=%1 stored=%2")
                    .arg(t.main->Connected())
                    .arg(profileStored());
        return page->Test()->AllowClose;
    };
    page->Test()->AllowClose = false;
    DialogAnswers answers;
    // One Yes for each of the two attempts; the first passes the question and is then stopped by
    // the page.
    answers.Buttons << QMessageBox::Yes << QMessageBox::Yes;
    form.SelectTreeNode(t.connectionNode, false);
    DeleteTreeCommand(&form, QString());
    QCOMPARE(answers.Questions(),
             QStringList{QStringLiteral("Are you sure to delete connection \"srv\"?")});
    QCOMPARE(seen, QStringList{QStringLiteral("connected=1 stored=1")});
    QVERIFY(page);
    QVERIFY(profileStored());
    QVERIFY(FindConnectionNode(t.profile, form.ObjectsTree));
    QVERIFY(t.main->Connected());
    QVERIFY(answers.Errors().isEmpty());

    page->Test()->AllowClose = true;
    // The connection node is still selected, since the refused attempt changed nothing, so the
    // command can simply be run again.
    DeleteTreeCommand(&form, QString());
    // The connection goes with its profile. The pointer is cleared before the checks because a
    // failed check returns at once, and ~LiveTree would then use a connection that no longer
    // exists.
    t.main = nullptr;
    QVERIFY(page.isNull());
    QVERIFY(!profileStored());
    QVERIFY(!FindConnectionNode(t.profile, form.ObjectsTree));
    QVERIFY(answers.Errors().isEmpty());
}

// A profile whose connection stays open is not deleted: the user is told, the node and the
// profile stay. A closed connection's profile goes at once.
void TestObjectCommandsLive::deleteProfileWhoseConnectionStaysOpen()
{
    LiveTree t;
    QVERIFY(t.Open(SQLiteServer, LiveSetting()));
    TMainForm &form = *t.form;
    // Makes the connection refuse to close, as when the user declines; DropObjects must then leave
    // the profile alone.
    t.main->OnConfirmClose = [](TMConnection *, QTreeWidgetItem *, bool &Allow) { Allow = false; };
    DialogAnswers answers;
    QVERIFY(!DropObjects(&form, {t.connectionNode}));
    QCOMPARE(answers.Errors(),
             QStringList{QStringLiteral("The profile \"srv\" was not deleted because its "
                                        "connection is open. Close the connection first.")});
    QVERIFY(FindConnectionNode(t.profile, form.ObjectsTree));
    QVERIFY(TConnectionConfig().IndexOfName(t.profile) >= 0);

    // The handler has to go first, or it would refuse this Disconnect as well.
    t.main->OnConfirmClose = nullptr;
    t.main->Disconnect();
    // The result is kept so that main can be cleared before it is checked: a failing QVERIFY would
    // return with the pointer still set.
    const bool dropped = DropObjects(&form, {t.connectionNode});
    t.main = nullptr;
    QVERIFY(dropped);
    QVERIFY(!FindConnectionNode(t.profile, form.ObjectsTree));
    QVERIFY(TConnectionConfig().IndexOfName(t.profile) < 0);
}

// A double click on the status bar's auto-commit panel switches the selected node's connection
// over; a closed connection is left as it is.
void TestObjectCommandsLive::statusBarSwitchesAutoCommit()
{
    LiveTree t;
    QVERIFY(t.Open(SQLiteServer, LiveSetting()));
    TMainForm &form = *t.form;
    QWidget *panel = form.MainStatusBar->Panel(1);
    QVERIFY(panel);
    // Selects the database node and not the connection node, so the panel has to find the
    // connection from a node below it.
    form.SelectTreeNode(t.container, false);
    QVERIFY(t.main->AutoCommit());
    QTest::mouseDClick(panel, Qt::LeftButton);
    QVERIFY(!t.main->AutoCommit());
    QCOMPARE(form.MainStatusBar->PanelText(1), QStringLiteral("Autocommit is OFF"));
    QTest::mouseDClick(panel, Qt::LeftButton);
    QVERIFY(t.main->AutoCommit());
    // Auto-commit is on when the connection closes, so a double click that still switched it would
    // turn it off and be noticed.
    t.main->Disconnect();
    QTest::mouseDClick(panel, Qt::LeftButton);
    QVERIFY(t.main->AutoCommit());
}

void TestObjectCommandsLive::busySessionIsToldNotAwaited_data()
{
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("command");
    // The field Server hides the enumeration of that name only inside the struct; the initialisers
    // after the closing brace still refer to the enumeration.
    const struct {
        const char *Name;
        int Server;
    } servers[] = {{"sqlite", SQLiteServer}, {"postgresql", int(Server::PostgreSQL)}};
    // Gives eight rows, two servers by four commands, with names such as "sqlite drop".
    for (const auto &server : servers)
        for (const char *command : {"drop", "rename", "commit", "rollback"})
            QTest::addRow("%s %s", server.Name, command)
                << server.Server << QString::fromLatin1(command);
}

// While a query page's worker runs a long statement on the session the command needs, the
// command says which page holds it, within moments, and changes nothing. Commit and rollback
// also refuse when only a database's own session is held (PostgreSQL), not half-done.
void TestObjectCommandsLive::busySessionIsToldNotAwaited()
{
    OPEN_LIVE_TREE(t);
    QFETCH(QString, command);
    const QString table = t.Name(QStringLiteral("busy"));
    t.CreateTable(table);
    QTreeWidgetItem *node = child(t.Folder(QStringLiteral("Tables")), table);
    QVERIFY(node);
    TMConnection *session = t.Session();
    TMainForm *form = t.form.get();
    const bool transaction = command == u"commit" || command == u"rollback";
    if (transaction) {
        // Both sessions leave auto-commit before the insert, so that the row stays pending on the
        // session that made it. The table was created earlier, with auto-commit on, and is not
        // part of this transaction.
        t.main->SetAutoCommit(false);
        session->SetAutoCommit(false);
        t.Exec(QStringLiteral("INSERT INTO %1 (id) VALUES (1)").arg(t.Q(table)));
        form->ShowFolder(t.container, true);
        form->SelectTreeNode(t.container, false);
        // A click on a disabled button does nothing, so without this check the refusal further
        // down would not really be tried.
        QVERIFY(form->CommitButton->isEnabled());
    }
    {
        // The session is held until the end of this block. The rollback after it needs the session
        // free, so it has to stay outside.
        BusyConnection busy(session, QStringLiteral("longquery (srv)"));
        DialogAnswers answers;
        // A name is ready although none may be asked for: the rename has to refuse before it
        // prompts, which the check for 0 prompts shows.
        answers.Names << t.Name(QStringLiteral("renamed"));
        QElapsedTimer timer;
        timer.start();
        if (command == u"drop")
            QVERIFY(!DropObjects(form, {node}));
        else if (command == u"rename")
            RenameNode(form, node);
        else if (command == u"commit")
            form->CommitButton->click();
        else
            form->RollbackButton->click();
        QVERIFY2(TestSupport::prompt(timer.elapsed()),
                 qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(answers.Prompts.size(), 0);
        QCOMPARE(answers.Boxes.size(), 1);
        QVERIFY2(answers.Boxes[0].Text.contains(QStringLiteral("\"longquery (srv)\"")),
                 qPrintable(answers.Boxes[0].Text));
    }
    if (transaction) {
        // The insert is still pending: a rollback now takes it back (and ends the transaction
        // the cancelled statement left aborted).
        form->RollbackButton->click();
        // The row is gone because the refused command left it pending. Had a commit got through,
        // the count would be 1.
        QCOMPARE(t.RowCount(table), 0);
        // Restored before the last checks and the clean-up, so that the statements ~LiveTree runs
        // on main are not left in an uncommitted transaction.
        session->SetAutoCommit(true);
        t.main->SetAutoCommit(true);
    }
    QCOMPARE(node->text(0), table);
    QVERIFY(t.ServerObjects().contains(table));
}

QTEST_MAIN(TestObjectCommandsLive)
#include "tst_objectcommandslive.moc"
