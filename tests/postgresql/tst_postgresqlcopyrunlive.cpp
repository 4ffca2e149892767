// Copying a whole PostgreSQL schema through the copy thread: two tables that refer to each
// other, a view over two tables and a SQL function calling one copied after it arrive in an
// empty database equal to their source (pg_dump -s), with every row, and take a new row of
// defaults. Copied into another schema, foreign keys and the view name the copies or the
// target's tables, not the source's. A pasted table whose name is taken gets key and index
// names of its own; a table whose create is refused half-way leaves nothing behind.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/copyobjectsthread.h"
#include "postgresql/pgschemadump.h"
#include "support/liveconnection.h"

#include <QProcess>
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

private:
    std::unique_ptr<TMConnection> Connect(const QString &Database);
    Run Copy(TMConnection *Target, const QString &Schema,
             const std::vector<std::pair<TItemType, QString>> &Items,
             const QStringList &Taken = {});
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

QTEST_MAIN(TestPostgreSQLCopyRunLive)
#include "tst_postgresqlcopyrunlive.moc"
