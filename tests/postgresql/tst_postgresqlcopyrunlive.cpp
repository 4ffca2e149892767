// Copying a whole PostgreSQL schema through the copy thread: two tables that refer to each
// other, a view over two tables and a SQL function calling one copied after it arrive in an
// empty database equal to their source (pg_dump -s), with every row, and take a new row of
// defaults. Copied into another schema, foreign keys and the view name the copies or the
// target's tables, not the source's. A pasted table whose name is taken gets key and index
// names of its own; a table whose create is refused half-way leaves nothing behind. A stopped
// run adds the foreign keys among the tables it made and names the others. A parent whose rules
// insert into its inheriting children copies with them; a rule that cannot be made is named and
// its table keeps its rows. The dialog opens again a session the server ended, once.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/copyobjectsdlg.h"
#include "data/copyobjectsthread.h"
#include "postgresql/pgschemadump.h"
#include "shell/itemdata.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"

#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

namespace
{

QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

struct Run {
    QStringList messages;
    QStringList errors;
    QStringList status;
};

using Items = std::vector<std::pair<TItemType, QString>>;

// A child of Parent in the tree, of Kind.
QTreeWidgetItem *TreeNode(QTreeWidgetItem *Parent, TItemType Kind, const QString &Text)
{
    auto *node = new QTreeWidgetItem(Parent, {Text});
    SetNodeData(node, new TItemData(Kind));
    return node;
}

// In the order the tree shows them: the function that calls the other comes first.
const std::pair<TItemType, const char *> Objects[] = {
    {ItemType::Table, "big"},
    {ItemType::Table, "staff"},
    {ItemType::Table, "store"},
    {ItemType::View, "staff_stores"},
    {ItemType::Function, "f_a(integer)"},
    {ItemType::Function, "f_b(integer)"},
};

} // namespace

class TestPostgreSQLCopyRunLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void wholeSchemaCopiesEqual();
    void pastedTableRenamesItsKeys();
    void referencesNameTheTarget();
    void refusedCreateLeavesNothing();
    void stoppedRunKeepsForeignKeys_data();
    void stoppedRunKeepsForeignKeys();
    void rulesMadeAfterEveryTable_data();
    void rulesMadeAfterEveryTable();
    void refusedRuleIsNamed();
    void dialogOpensEndedSessionsAgain_data();
    void dialogOpensEndedSessionsAgain();
    void lostSessionEndsTheRunWithAnError();

private:
    std::unique_ptr<TMConnection> Connect(const QString &Database);
    Run Copy(TMConnection *Target, const QString &Schema,
             const std::vector<std::pair<TItemType, QString>> &Items,
             const QStringList &Taken = {});
    // Items of schema From into Schema of Target; StopAt, when given, hears each message and
    // answers whether the run stops there.
    Run CopyFrom(const QString &From, TMConnection *Target, const QString &Schema,
                 const Items &Objects, const std::function<bool(const QString &)> &StopAt = {});
    // A new empty schema of the connection, dropped at the end.
    QString NewSchema(TMConnection &Conn, const QString &Name);
    QString Dump(const QString &Database, const QString &Schema);
    QString Scalar(TMConnection &Conn, const QString &SQL) { return queryRows(Conn, SQL).value(0); }
    // Every row of the table as one digest.
    QString Digest(TMConnection &Conn, const QString &Table)
    {
        return Scalar(Conn, QStringLiteral("SELECT md5(string_agg(t::text, '|' ORDER BY "
                                           "t::text)) FROM %1 t")
                                .arg(Table));
    }

    LiveSetting m_live;
    std::unique_ptr<TMConnection> m_conn;
    std::unique_ptr<TMConnection> m_other;
    QString m_src, m_dst, m_db;
    // Schemas the tests made on the main database.
    QStringList m_schemas;
};

std::unique_ptr<TMConnection> TestPostgreSQLCopyRunLive::Connect(const QString &Database)
{
    auto conn = std::make_unique<TMConnection>();
    LiveSetting live = m_live;
    live.database = Database;
    configureLive(*conn, QStringLiteral("postgresql"), live);
    conn->Connect();
    return conn;
}

void TestPostgreSQLCopyRunLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    m_live = live;
    m_conn = Connect(live.database);
    m_src = uniqueName(QStringLiteral("pgrun_src"));
    m_dst = uniqueName(QStringLiteral("pgrun_dst"));
    m_db = uniqueName(QStringLiteral("pgrun_db"));
    const QString s = Q(m_src);
    const QStringList fixture{
        "CREATE SCHEMA " + s,
        "CREATE SCHEMA " + Q(m_dst),
        "CREATE TABLE " + s +
            ".store (id uuid PRIMARY KEY DEFAULT gen_random_uuid(), name text NOT NULL "
            "DEFAULT 'main', manager_id uuid)",
        "CREATE TABLE " + s +
            ".staff (id uuid PRIMARY KEY DEFAULT gen_random_uuid(), store_id uuid CONSTRAINT "
            "staff_store REFERENCES " +
            s +
            ".store (id), salary numeric(10,2) NOT NULL DEFAULT 1000 CONSTRAINT staff_salary "
            "CHECK (salary > 0))",
        "ALTER TABLE " + s +
            ".store ADD CONSTRAINT store_manager FOREIGN KEY (manager_id) "
            "REFERENCES " +
            s + ".staff (id)",
        "CREATE TABLE " + s +
            ".big (id uuid DEFAULT gen_random_uuid(), v text DEFAULT 'v', "
            "CONSTRAINT big_pkey PRIMARY KEY (id))",
        "CREATE INDEX big_v_idx ON " + s + ".big (v)",
        "INSERT INTO " + s +
            ".store (id, name) SELECT ('00000000-0000-0000-0000-00000000000' || g)::uuid, "
            "'store ' || g FROM generate_series(1, 3) g",
        "INSERT INTO " + s +
            ".staff (id, store_id, salary) SELECT ('10000000-0000-0000-0000-00000000000' || "
            "g)::uuid, ('00000000-0000-0000-0000-00000000000' || (g % 3 + 1))::uuid, 900 + g "
            "FROM generate_series(1, 5) g",
        "UPDATE " + s +
            ".store SET manager_id = ('10000000-0000-0000-0000-00000000000' || "
            "right(id::text, 1))::uuid",
        "INSERT INTO " + s + ".big (v) SELECT 'row ' || g FROM generate_series(1, 2000) g",
        "CREATE VIEW " + s + ".staff_stores AS SELECT f.id, f.salary, t.name FROM " + s +
            ".staff f JOIN " + s + ".store t ON t.id = f.store_id",
        "CREATE FUNCTION " + s +
            ".f_b(x integer) RETURNS integer LANGUAGE sql AS "
            "'SELECT x * 2'",
        "CREATE FUNCTION " + s + ".f_a(x integer) RETURNS integer LANGUAGE sql AS 'SELECT " + s +
            ".f_b(x) + 1'",
        "CREATE DATABASE " + Q(m_db),
    };
    for (const QString &sql : fixture)
        m_conn->ExecuteSQL(sql);
    m_other = Connect(m_db);
    // An empty database with an empty schema of the source's name.
    m_other->ExecuteSQL("CREATE SCHEMA " + s);
}

void TestPostgreSQLCopyRunLive::cleanupTestCase()
{
    if (m_other)
        m_other->Disconnect();
    m_other.reset();
    if (!m_conn)
        return;
    for (const QString &sql :
         {"DROP DATABASE IF EXISTS " + Q(m_db), "DROP SCHEMA IF EXISTS " + Q(m_src) + " CASCADE",
          "DROP SCHEMA IF EXISTS " + Q(m_dst) + " CASCADE"})
        execQuietly(*m_conn, sql);
    for (const QString &schema : m_schemas)
        execQuietly(*m_conn, "DROP SCHEMA IF EXISTS " + Q(schema) + " CASCADE");
}

QString TestPostgreSQLCopyRunLive::NewSchema(TMConnection &Conn, const QString &Name)
{
    const QString schema = uniqueName(Name);
    Conn.ExecuteSQL("CREATE SCHEMA " + Q(schema));
    if (&Conn == m_conn.get())
        m_schemas << schema;
    return schema;
}

Run TestPostgreSQLCopyRunLive::CopyFrom(const QString &From, TMConnection *Target,
                                        const QString &Schema, const Items &Objects,
                                        const std::function<bool(const QString &)> &StopAt)
{
    TCopyObjectsThread thread;
    for (const auto &[kind, name] : Objects)
        thread.Sources.push_back({m_conn.get(), kind, From, name});
    thread.Target = {Target, Schema, {}, true};
    Run run;
    thread.OnMessage = [&](const QString &Text, bool IsError) {
        (IsError ? run.errors : run.messages) << Text;
        if (StopAt && StopAt(Text))
            thread.Terminate();
    };
    thread.OnStatus = [&run](const QString &Text) { run.status << Text; };
    thread.Execute();
    return run;
}

Run TestPostgreSQLCopyRunLive::Copy(TMConnection *Target, const QString &Schema,
                                    const std::vector<std::pair<TItemType, QString>> &Items,
                                    const QStringList &Taken)
{
    TCopyObjectsThread thread;
    for (const auto &[kind, name] : Items)
        thread.Sources.push_back({m_conn.get(), kind, m_src, name});
    thread.Target = {Target, Schema, Taken, true};
    Run run;
    thread.OnMessage = [&run](const QString &Text, bool IsError) {
        (IsError ? run.errors : run.messages) << Text;
    };
    thread.OnStatus = [&run](const QString &Text) { run.status << Text; };
    thread.Execute();
    return run;
}

QString TestPostgreSQLCopyRunLive::Dump(const QString &Database, const QString &Schema)
{
    return pgSchemaDump(m_live, Database, Schema);
}

void TestPostgreSQLCopyRunLive::wholeSchemaCopiesEqual()
{
    if (!QFileInfo(PgDump).isExecutable())
        QSKIP("pg_dump 15 is not installed");
    std::vector<std::pair<TItemType, QString>> items;
    for (const auto &[kind, name] : Objects)
        items.emplace_back(kind, QString::fromUtf8(name));
    const Run run = Copy(m_other.get(), m_src, items);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status.size(), int(std::size(Objects)));
    const QString source = Dump(m_live.database, m_src);
    QVERIFY2(source.contains(QLatin1String("FOREIGN KEY (manager_id)")), qPrintable(source));
    QCOMPARE(Dump(m_db, m_src).split(u'\n'), source.split(u'\n'));
    for (const char *table : {"store", "staff", "big"}) {
        const QString name = Q(m_src) + u'.' + QString::fromLatin1(table);
        QCOMPARE(Digest(*m_other, name), Digest(*m_conn, name));
        QVERIFY_THROWS_NO_EXCEPTION(m_other->ExecuteSQL("INSERT INTO " + name + " DEFAULT VALUES"));
    }
    QCOMPARE(Scalar(*m_other, "SELECT " + Q(m_src) + ".f_a(4)"), QStringLiteral("9"));
    QCOMPARE(Scalar(*m_other, "SELECT count(*) FROM " + Q(m_src) + ".staff_stores"),
             QStringLiteral("5"));
    // The run left the session's checks of function bodies as they were.
    QCOMPARE(Scalar(*m_other, QStringLiteral("SHOW check_function_bodies")), QStringLiteral("on"));
}

// Pasted where "big" is taken, the copy is "big_copy1", and so are the names of its key and
// index, which are unique per schema.
void TestPostgreSQLCopyRunLive::pastedTableRenamesItsKeys()
{
    const Run run = Copy(m_other.get(), m_src, {{ItemType::Table, QStringLiteral("big")}},
                         {QStringLiteral("big"), QStringLiteral("staff")});
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status, QStringList{QStringLiteral("big_copy1")});
    QCOMPARE(Scalar(*m_other, QStringLiteral("SELECT string_agg(indexname, ',' ORDER BY "
                                             "indexname) FROM pg_indexes WHERE schemaname = "
                                             "'%1' AND tablename = 'big_copy1'")
                                  .arg(m_src)),
             QStringLiteral("big_copy1_pkey,big_copy1_v_idx"));
    QCOMPARE(Digest(*m_other, Q(m_src) + ".big_copy1"), Digest(*m_conn, Q(m_src) + ".big"));
}

// Into another schema of the same database: the foreign keys of tables copied together name
// each other's copies, and a view copied alone reads the target schema's tables.
void TestPostgreSQLCopyRunLive::referencesNameTheTarget()
{
    Run run = Copy(
        m_conn.get(), m_dst,
        {{ItemType::Table, QStringLiteral("staff")}, {ItemType::Table, QStringLiteral("store")}});
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    run = Copy(m_conn.get(), m_dst, {{ItemType::View, QStringLiteral("staff_stores")}},
               {QStringLiteral("staff"), QStringLiteral("store")});
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    const auto definitions = [this](const QString &Schema) {
        return Scalar(*m_conn,
                      QStringLiteral("SELECT string_agg(c.conname || ' ' || "
                                     "pg_get_constraintdef(c.oid), E'\\n' ORDER BY c.conname) "
                                     "FROM pg_constraint c JOIN pg_namespace n ON n.oid = "
                                     "c.connamespace WHERE n.nspname = '%1' AND c.contype = 'f'")
                          .arg(Schema))
                   .replace(Schema, QStringLiteral("S")) +
               u'\n' +
               Scalar(*m_conn, QStringLiteral("SELECT pg_get_viewdef('%1.staff_stores'::regclass)")
                                   .arg(Q(Schema)))
                   .replace(Schema, QStringLiteral("S"));
    };
    const QString source = definitions(m_src);
    QVERIFY2(source.contains(QLatin1String("REFERENCES S.staff(id)")), qPrintable(source));
    QCOMPARE(definitions(m_dst), source);
    // The copy reads its own rows.
    m_conn->ExecuteSQL("UPDATE " + Q(m_dst) + ".store SET manager_id = NULL");
    m_conn->ExecuteSQL("DELETE FROM " + Q(m_dst) + ".staff");
    QCOMPARE(Scalar(*m_conn, "SELECT count(*) FROM " + Q(m_dst) + ".staff_stores"),
             QStringLiteral("0"));
    QCOMPARE(Scalar(*m_conn, "SELECT count(*) FROM " + Q(m_src) + ".staff_stores"),
             QStringLiteral("5"));
}

// The index's name is taken in the target schema: the table's create is refused after the
// table was made, and nothing of it stays.
void TestPostgreSQLCopyRunLive::refusedCreateLeavesNothing()
{
    m_conn->ExecuteSQL("CREATE TABLE " + Q(m_src) + ".clash (id integer PRIMARY KEY, v text)");
    m_conn->ExecuteSQL("CREATE INDEX clash_shared ON " + Q(m_src) + ".clash (v)");
    m_conn->ExecuteSQL("CREATE TABLE " + Q(m_dst) + ".clash_shared (n integer)");
    const Run run = Copy(m_conn.get(), m_dst, {{ItemType::Table, QStringLiteral("clash")}});
    QCOMPARE(run.errors.size(), 1);
    QVERIFY2(run.errors.first().contains(QLatin1String("clash_shared")),
             qPrintable(run.errors.first()));
    QCOMPARE(Scalar(*m_conn, QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = "
                                            "'%1' AND tablename = 'clash'")
                                 .arg(m_dst)),
             QStringLiteral("0"));
}

void TestPostgreSQLCopyRunLive::stoppedRunKeepsForeignKeys_data()
{
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("leftOut");
    QTest::newRow("stopped after the tables")
        << "v" << QStringList{"orders_customer", "orders_store", "staff_store", "store_manager"}
        << QStringList();
    // The stop comes before the rows of "orders": it is made, empty, and "customer" is not.
    QTest::newRow("stopped in a table's rows")
        << "orders" << QStringList{"orders_store", "staff_store", "store_manager"}
        << QStringList{"orders_customer"};
    // "staff" is made empty: the key to it from "store", which holds rows, is refused.
    QTest::newRow("a key refused after the stop")
        << "staff" << QStringList{"staff_store"} << QStringList{"store_manager"};
}

// A stop ends the run, but the tables made keep the foreign keys among them; each one left out
// (naming a table not made, or refused) is named in the log and in the final message.
void TestPostgreSQLCopyRunLive::stoppedRunKeepsForeignKeys()
{
    QFETCH(QString, stopAt);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, leftOut);
    const QString from = NewSchema(*m_conn, QStringLiteral("pgrun_fk"));
    const QString s = Q(from) + u'.';
    // %1 is the schema.
    for (const char *sql : {
             "CREATE TABLE %1.store (id integer PRIMARY KEY, manager integer)",
             "CREATE TABLE %1.staff (id integer PRIMARY KEY, store integer CONSTRAINT staff_store "
             "REFERENCES %1.store)",
             "ALTER TABLE %1.store ADD CONSTRAINT store_manager FOREIGN KEY (manager) REFERENCES "
             "%1.staff",
             "CREATE TABLE %1.customer (id integer PRIMARY KEY)",
             "CREATE TABLE %1.orders (id integer PRIMARY KEY, customer integer CONSTRAINT "
             "orders_customer REFERENCES %1.customer, store integer CONSTRAINT orders_store "
             "REFERENCES %1.store)",
             "INSERT INTO %1.store VALUES (1, NULL), (2, NULL)",
             "INSERT INTO %1.staff VALUES (1, 1), (2, 2)",
             "UPDATE %1.store SET manager = id",
             "INSERT INTO %1.customer VALUES (1)",
             "INSERT INTO %1.orders VALUES (1, 1, 1)",
             "CREATE VIEW %1.v AS SELECT id FROM %1.store",
         })
        m_conn->ExecuteSQL(QString::fromUtf8(sql).arg(Q(from)));
    const QString into = NewSchema(*m_conn, QStringLiteral("pgrun_fkdst"));
    const Run run = CopyFrom(
        from, m_conn.get(), into,
        {{ItemType::Table, "store"},
         {ItemType::Table, "staff"},
         {ItemType::Table, "orders"},
         {ItemType::Table, "customer"},
         {ItemType::View, "v"}},
        [&](const QString &Text) { return Text.startsWith("Copying \"" + stopAt + "\" to"); });
    const QString keys = Scalar(*m_conn, QStringLiteral("SELECT string_agg(conname, ',' ORDER BY "
                                                        "conname) FROM pg_constraint c JOIN "
                                                        "pg_namespace n ON n.oid = c.connamespace "
                                                        "WHERE n.nspname = '%1' AND contype = 'f'")
                                             .arg(into));
    QCOMPARE(keys, kept.join(u','));
    const QString end = run.messages.value(run.messages.size() - 1);
    QVERIFY2(end.startsWith(QLatin1String("Stopped:")), qPrintable(end));
    QCOMPARE(end.contains(QLatin1String("Left out")), !leftOut.isEmpty());
    for (const QString &key : leftOut) {
        const QString named = QStringLiteral("foreign key \"%1\"").arg(key);
        QVERIFY2(end.contains(named), qPrintable(end));
        QCOMPARE(run.errors.filter(named).size(), 1);
    }
    // What was copied whole keeps its rows.
    if (stopAt == u"v")
        QCOMPARE(Digest(*m_conn, Q(into) + ".orders"), Digest(*m_conn, s + "orders"));
}

void TestPostgreSQLCopyRunLive::rulesMadeAfterEveryTable_data()
{
    QTest::addColumn<bool>("otherDatabase");
    QTest::addColumn<bool>("parentFirst");
    QTest::newRow("into another database, parent first") << true << true;
    QTest::newRow("into another database, children first") << true << false;
    QTest::newRow("into another schema, parent first") << false << true;
}

// A parent whose rules send each new row to one of its inheriting children: the rules are made
// once the children are there, naming the copies, and pg_dump -s shows the same schema.
void TestPostgreSQLCopyRunLive::rulesMadeAfterEveryTable()
{
    if (!QFileInfo(PgDump).isExecutable())
        QSKIP("pg_dump 15 is not installed");
    QFETCH(bool, otherDatabase);
    QFETCH(bool, parentFirst);
    const QString from = NewSchema(*m_conn, QStringLiteral("pgrun_rules"));
    const QString s = Q(from) + u'.';
    QStringList fixture{"CREATE TABLE " + s +
                        "payment (payment_id serial PRIMARY KEY, customer_id smallint NOT NULL, "
                        "amount numeric(5,2) NOT NULL, payment_date timestamp NOT NULL)"};
    for (const QString &month : QStringList{"01", "02"}) {
        const QString child = "payment_p2007_" + month;
        const QString range = QStringLiteral("payment_date >= '2007-%1-01' AND payment_date < "
                                             "'2007-%1-01'::date + interval '1 month'")
                                  .arg(month);
        fixture << "CREATE TABLE " + s + child + " (CHECK (" + range + ")) INHERITS (" + s +
                       "payment)"
                << "CREATE RULE payment_insert_p2007_" + month + " AS ON INSERT TO " + s +
                       "payment WHERE (" +
                       QString(range).replace("payment_date", "new.payment_date") +
                       ") DO INSTEAD INSERT INTO " + s + child +
                       " VALUES (new.payment_id, new.customer_id, new.amount, new.payment_date)";
    }
    fixture << "INSERT INTO " + s +
                   "payment SELECT g, g % 5, g / 4.0, TIMESTAMP '2007-01-01' + g * interval '9 "
                   "hours' FROM generate_series(1, 150) g"
            << "INSERT INTO " + s + "payment VALUES (1000, 1, 9.99, '2006-12-31 10:00')";
    for (const QString &sql : fixture)
        m_conn->ExecuteSQL(sql);
    TMConnection &target = otherDatabase ? *m_other : *m_conn;
    QString into = from;
    if (otherDatabase)
        m_other->ExecuteSQL("CREATE SCHEMA " + Q(from));
    else
        into = NewSchema(*m_conn, QStringLiteral("pgrun_rulesdst"));
    Items objects{{ItemType::Table, "payment_p2007_01"}, {ItemType::Table, "payment_p2007_02"}};
    objects.insert(parentFirst ? objects.begin() : objects.end(), {ItemType::Table, "payment"});
    const Run run = CopyFrom(from, &target, into, objects);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status.size(), 3);
    const QString source = Dump(m_live.database, from);
    QVERIFY2(source.contains(QLatin1String("CREATE RULE payment_insert_p2007_02")),
             qPrintable(source));
    QCOMPARE(Dump(otherDatabase ? m_db : m_live.database, into).split(u'\n'), source.split(u'\n'));
    for (const QString &table : QStringList{"payment", "payment_p2007_01", "payment_p2007_02"})
        QCOMPARE(Digest(target, "ONLY " + Q(into) + u'.' + table),
                 Digest(*m_conn, "ONLY " + s + table));
    // A new row goes to the copy's child, not the source's.
    target.ExecuteSQL("INSERT INTO " + Q(into) + ".payment VALUES (2000, 1, 1, '2007-02-10')");
    QCOMPARE(Scalar(target, "SELECT count(*) FROM " + Q(into) +
                                ".payment_p2007_02 WHERE "
                                "payment_id = 2000"),
             QStringLiteral("1"));
    QCOMPARE(Scalar(*m_conn, "SELECT count(*) FROM " + s +
                                 "payment_p2007_02 WHERE "
                                 "payment_id = 2000"),
             QStringLiteral("0"));
    if (otherDatabase)
        m_other->ExecuteSQL("DROP SCHEMA " + Q(from) + " CASCADE");
}

// A rule naming a table the target lacks is refused: the log names it with its table, which
// keeps its rows.
void TestPostgreSQLCopyRunLive::refusedRuleIsNamed()
{
    const QString s = Q(m_src) + u'.';
    m_conn->ExecuteSQL("CREATE TABLE " + s + "audit_log (id integer)");
    m_conn->ExecuteSQL("CREATE TABLE " + s + "audited (id integer PRIMARY KEY, v text)");
    m_conn->ExecuteSQL("CREATE RULE audited_log AS ON DELETE TO " + s +
                       "audited DO ALSO INSERT "
                       "INTO " +
                       s + "audit_log VALUES (old.id)");
    m_conn->ExecuteSQL("INSERT INTO " + s +
                       "audited SELECT g, 'v' || g FROM "
                       "generate_series(1, 40) g");
    const Run run = CopyFrom(m_src, m_other.get(), m_src, {{ItemType::Table, "audited"}});
    QCOMPARE(run.errors.size(), 1);
    QVERIFY2(run.errors.first().contains(QLatin1String("rule \"audited_log\"")) &&
                 run.errors.first().contains(QLatin1String("table \"audited\"")) &&
                 run.errors.first().contains(QLatin1String("audit_log")),
             qPrintable(run.errors.first()));
    QCOMPARE(run.status, QStringList{QStringLiteral("audited")});
    QCOMPARE(Digest(*m_other, s + "audited"), Digest(*m_conn, s + "audited"));
    QCOMPARE(Scalar(*m_other, "SELECT count(*) FROM pg_rules WHERE schemaname = '" + m_src +
                                  "' AND tablename = 'audited'"),
             QStringLiteral("0"));
}

void TestPostgreSQLCopyRunLive::dialogOpensEndedSessionsAgain_data()
{
    QTest::addColumn<bool>("endSource");
    QTest::addColumn<bool>("endTarget");
    QTest::addColumn<bool>("oneConnection");
    QTest::newRow("the source's session") << true << false << false;
    QTest::newRow("the target's session") << false << true << false;
    QTest::newRow("both sessions") << true << true << false;
    QTest::newRow("one connection for both") << true << true << true;
}

// The server ended the session of the source's or the target's connection: the copy opens
// each again once, says so in its list, and copies.
void TestPostgreSQLCopyRunLive::dialogOpensEndedSessionsAgain()
{
    QFETCH(bool, endSource);
    QFETCH(bool, endTarget);
    QFETCH(bool, oneConnection);
    QTreeWidget tree;
    const auto connectionNode = [&](const QString &Name, const QString &Database) {
        auto *node = new QTreeWidgetItem(&tree, {Name});
        auto *data = new TItemData(ItemType::Connection);
        data->SetConnection(Connect(Database).release());
        SetNodeData(node, data);
        return node;
    };
    QTreeWidgetItem *source = connectionNode(QStringLiteral("source"), m_live.database);
    QTreeWidgetItem *target =
        oneConnection ? source : connectionNode(QStringLiteral("target"), m_db);
    TMConnection *targetConnection = GetNodeConnection(target);
    const QString into =
        NewSchema(oneConnection ? *m_conn : *targetConnection, QStringLiteral("pgrun_again"));
    const auto tables = [](QTreeWidgetItem *Connection, const QString &Database,
                           const QString &Schema) {
        return TreeNode(
            TreeNode(TreeNode(Connection, ItemType::Database, Database), ItemType::Schema, Schema),
            ItemType::Tables, QStringLiteral("Tables"));
    };
    QTreeWidgetItem *table =
        TreeNode(tables(source, m_live.database, m_src), ItemType::Table, QStringLiteral("big"));
    QTreeWidgetItem *targetTables = tables(target, oneConnection ? m_live.database : m_db, into);

    QMap<QString, QString> ids;
    for (QTreeWidgetItem *node : {source, target})
        ids[node->text(0)] = sessionId(*GetNodeConnection(node));
    {
        std::unique_ptr<TMConnection> admin = Connect(m_live.database);
        if (endSource)
            QVERIFY(endSessionFromServer(*admin, ids["source"]));
        if (endTarget && !oneConnection)
            QVERIFY(endSessionFromServer(*admin, ids["target"]));
    }

    DialogAnswers answers;
    TCopyObjectsDialog dialog;
    QStringList shown;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        // The dialog stays open on its notes once the copy has ended.
        if (dialog.isVisible() && dialog.StopBtn->text() == u"Close") {
            for (int i = 0; i < dialog.ErrorsList->count(); ++i)
                shown << dialog.ErrorsList->item(i)->text();
            close.stop();
            dialog.StopBtn->click();
        }
    });
    close.start(10);
    dialog.Execute({table}, nullptr, targetTables);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(dialog.Messages, TStrArray{QStringLiteral("big")});
    for (QTreeWidgetItem *node : {source, target}) {
        const QString name = node->text(0);
        const bool ended = name == u"source" ? endSource : endTarget;
        QCOMPARE(shown.filter(u'"' + name + u'"').size(), ended ? 2 : 0);
        QCOMPARE(sessionId(*GetNodeConnection(node)) != ids[name], ended);
    }
    QCOMPARE(Digest(*targetConnection, Q(into) + ".big"), Digest(*m_conn, Q(m_src) + ".big"));
    if (!oneConnection)
        targetConnection->ExecuteSQL("DROP SCHEMA " + Q(into) + " CASCADE");
}

// Without the dialog, a run over a session the server ended says so and ends; the error does not
// leave the worker.
void TestPostgreSQLCopyRunLive::lostSessionEndsTheRunWithAnError()
{
    std::unique_ptr<TMConnection> source = Connect(m_live.database);
    QVERIFY(endSessionFromServer(*m_conn, sessionId(*source)));
    const QString into = NewSchema(*m_conn, QStringLiteral("pgrun_lost"));
    TCopyObjectsThread thread;
    thread.Sources.push_back({source.get(), ItemType::Table, m_src, QStringLiteral("big")});
    thread.Target = {m_conn.get(), into, {}, true};
    Run run;
    thread.OnMessage = [&run](const QString &Text, bool IsError) {
        (IsError ? run.errors : run.messages) << Text;
    };
    QVERIFY_THROWS_NO_EXCEPTION(thread.Execute());
    QVERIFY(thread.Failed());
    QCOMPARE(run.errors.size(), 1);
    QVERIFY2(run.errors.first().contains(QLatin1String("\"big\"")), qPrintable(run.errors.first()));
}

QTEST_MAIN(TestPostgreSQLCopyRunLive)
#include "tst_postgresqlcopyrunlive.moc"
