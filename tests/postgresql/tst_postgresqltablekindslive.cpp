// PostgreSQL tables beyond the plain kind on the live server: serial, identity and shared
// sequences, a generated column, a partitioned table with two partitions, an inherited child
// with rows of its own, and two triggers of one name on different tables. The listings show
// each of them; the table designer's full CREATE, run under another name, gives what the
// catalogue shows of the original; a copy of the whole schema by the copy thread equals its
// source in pg_dump -s and row by row, and takes an INSERT that uses every default.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/copyobjectsthread.h"
#include "dbms/postgresql/postgresql.h"
#include "dbms/postgresql/postgresqldesigntablefrm.h"
#include "dbms/postgresql/postgresqldesigntriggerfrm.h"
#include "dbms/postgresql/postgresqllistings.h"
#include "dbms/postgresql/postgresqltableinfo.h"
#include "dbms/postgresql/postgresqltablerowdata.h"
#include "dbms/postgresql/postgresqltablesql.h"
#include "pgschemadump.h"
#include "support/copyerrors.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"

#include "controls/MStringGrid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QtTest>

using namespace TestSupport;

namespace
{

QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

// The objects of the source schema, in the order the copy takes them.
const std::pair<TItemType, const char *> Objects[] = {
    {ItemType::Function, "touch()"},
    {ItemType::Sequence, "shared_seq"},
    {ItemType::Sequence, "items_id_seq"},
    {ItemType::Sequence, "payments_id_seq"},
    {ItemType::Table, "items"},
    {ItemType::Table, "tickets"},
    {ItemType::Table, "payments"},
    {ItemType::Table, "payments_2020"},
    {ItemType::Table, "payments_2021"},
    // A child listed before its parent: the run makes the parent first.
    {ItemType::Table, "dogs"},
    {ItemType::Table, "animals"},
    {ItemType::Trigger, "last_updated (items)"},
    {ItemType::Trigger, "last_updated (tickets)"},
};

} // namespace

class TestPostgreSQLTableKindsLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void listings();
    void designerCreateEqualsOriginal_data();
    void designerCreateEqualsOriginal();
    void partitionCreateKeepsItsBound();
    void sharedTriggerNamesAreTheirOwnObjects();
    void schemaCopyEqualsSource();

private:
    std::unique_ptr<TMConnection> Connect();
    // What the catalogue shows of a table: its kind, partition key and bound, parents,
    // columns with type, nullability, identity, generation, whether declared there and
    // default, and its constraints and indexes; the schema's name reads "S", the table's "T".
    QStringList Describe(const QString &Schema, const QString &Table);
    QString Dump(const QString &Schema);
    QString Scalar(const QString &SQL) { return queryRows(*m_conn, SQL).value(0); }

    LiveSetting m_live;
    std::unique_ptr<TMConnection> m_conn;
    QString m_src, m_other, m_dst;
};

std::unique_ptr<TMConnection> TestPostgreSQLTableKindsLive::Connect()
{
    auto conn = std::make_unique<TMConnection>();
    configureLive(*conn, QStringLiteral("postgresql"), m_live);
    conn->Connect();
    return conn;
}

void TestPostgreSQLTableKindsLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    m_live = live;
    m_conn = Connect();
    m_src = uniqueName(QStringLiteral("pgtk_src"));
    m_other = uniqueName(QStringLiteral("pgtk_other"));
    m_dst = uniqueName(QStringLiteral("pgtk_dst"));
    const QString s = Q(m_src) + u'.';
    const QStringList fixture{
        "CREATE SCHEMA " + Q(m_src),
        "CREATE SCHEMA " + Q(m_other),
        "CREATE SCHEMA " + Q(m_dst),
        "CREATE FUNCTION " + s +
            "touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END; $$",
        "CREATE SEQUENCE " + s + "shared_seq START WITH 1000",
        // Used: the copy starts where the source starts and goes on from its value.
        "SELECT nextval('" + s + "shared_seq'), nextval('" + s + "shared_seq')",
        // A serial, a default of a sequence the column does not own, a generated column.
        "CREATE TABLE " + s +
            "items (id serial PRIMARY KEY, code integer NOT NULL DEFAULT nextval('" + m_src +
            ".shared_seq'), qty integer, price numeric(8,2) DEFAULT 1.5, total numeric "
            "GENERATED ALWAYS AS (qty * price) STORED, note text DEFAULT 'it''s')",
        "INSERT INTO " + s +
            "items (code, qty, price) SELECT g, g % 7, g / 4.0 FROM generate_series(1, 200) g",
        "CREATE TABLE " + s +
            "tickets (id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, label text NOT "
            "NULL DEFAULT 'new')",
        "INSERT INTO " + s + "tickets (label) SELECT 't' || g FROM generate_series(1, 5) g",
        "CREATE TABLE " + s +
            "payments (id serial, paid date NOT NULL, amount numeric(10,2) CHECK (amount >= 0), "
            "PRIMARY KEY (id, paid)) PARTITION BY RANGE (paid)",
        "CREATE INDEX payments_amount ON " + s + "payments (amount)",
        "CREATE TABLE " + s + "payments_2020 PARTITION OF " + s +
            "payments FOR VALUES FROM ('2020-01-01') TO ('2021-01-01')",
        "CREATE TABLE " + s + "payments_2021 PARTITION OF " + s +
            "payments FOR VALUES FROM ('2021-01-01') TO ('2022-01-01')",
        "INSERT INTO " + s +
            "payments (paid, amount) SELECT DATE '2020-06-01' + g * 3, g FROM "
            "generate_series(1, 150) g",
        // Keys, indexes and their comments, which a copy builds after the rows, and foreign
        // keys to them from the table itself and from one made before it.
        "CREATE TABLE " + s +
            "animals (id integer CONSTRAINT animals_key PRIMARY KEY, name text NOT NULL, tag "
            "text CONSTRAINT animals_tag UNIQUE, mother integer REFERENCES " +
            s + "animals (id))",
        "COMMENT ON CONSTRAINT animals_key ON " + s + "animals IS 'the key'",
        "COMMENT ON CONSTRAINT animals_tag ON " + s + "animals IS 'one each'",
        "CREATE INDEX animals_name ON " + s + "animals (name)",
        "COMMENT ON INDEX " + s + "animals_name IS 'by name'",
        "ALTER TABLE " + s + "animals CLUSTER ON animals_name",
        "CREATE INDEX animals_lower_tag ON " + s + "animals (lower(tag)) WHERE tag <> ''",
        "ALTER TABLE " + s + "tickets ADD owner integer REFERENCES " + s + "animals (id)",
        "CREATE TABLE " + s + "dogs (breed text DEFAULT 'mixed', CHECK (breed <> '')) INHERITS (" +
            s + "animals)",
        "INSERT INTO " + s + "animals VALUES (1, 'cat', 'c1', NULL), (2, 'cow', NULL, 1)",
        "UPDATE " + s + "tickets SET owner = 2 WHERE id = 3",
        "INSERT INTO " + s +
            "dogs (id, name, breed) VALUES (3, 'rex', 'collie'), (4, 'max', DEFAULT), (5, 'ace', "
            "'pug')",
        "CREATE TRIGGER last_updated BEFORE UPDATE ON " + s +
            "items FOR EACH ROW EXECUTE FUNCTION " + s + "touch()",
        "CREATE TRIGGER last_updated AFTER INSERT ON " + s +
            "tickets FOR EACH ROW EXECUTE FUNCTION " + s + "touch()",
    };
    for (const QString &sql : fixture)
        m_conn->ExecuteSQL(sql);
}

void TestPostgreSQLTableKindsLive::cleanupTestCase()
{
    if (!m_conn)
        return;
    for (const QString &schema : {m_src, m_other, m_dst})
        execQuietly(*m_conn, "DROP SCHEMA IF EXISTS " + Q(schema) + " CASCADE");
}

QStringList TestPostgreSQLTableKindsLive::Describe(const QString &Schema, const QString &Table)
{
    const QString table =
        u'\'' +
        EscapeSQLString(QuoteQualifiedName({Schema, Table}, DatabaseKind::PostgreSQL),
                        DatabaseKind::PostgreSQL) +
        u'\'';
    const QString sql =
        QStringLiteral(
            "SELECT 'kind ' || c.relkind::text || ' ' || COALESCE(pg_get_partkeydef(c.oid), '') || "
            "' ' "
            "|| COALESCE(pg_get_expr(c.relpartbound, c.oid), '') FROM pg_class c WHERE c.oid = "
            "%1::regclass "
            "UNION ALL (SELECT 'parent ' || i.inhparent::regclass::text FROM pg_inherits i WHERE "
            "i.inhrelid = %1::regclass ORDER BY i.inhseqno) "
            "UNION ALL (SELECT 'column ' || a.attname || ' ' || format_type(a.atttypid, "
            "a.atttypmod) || ' notnull=' || a.attnotnull || ' identity=' || a.attidentity::text || "
            "' "
            "generated=' || a.attgenerated::text || ' local=' || a.attislocal || ' default=' || "
            "COALESCE(pg_get_expr(d.adbin, d.adrelid), '') FROM pg_attribute a LEFT JOIN "
            "pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE a.attrelid = "
            "%1::regclass AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum) "
            "UNION ALL (SELECT 'constraint ' || c.contype::text || ' ' || c.conislocal || ' ' || "
            "pg_get_constraintdef(c.oid) FROM pg_constraint c WHERE c.conrelid = %1::regclass "
            "ORDER BY 1) "
            "UNION ALL (SELECT 'index ' || pg_get_indexdef(i.indexrelid) FROM pg_index i WHERE "
            "i.indrelid = %1::regclass AND NOT i.indisprimary ORDER BY 1)")
            .arg(table);
    QStringList lines;
    for (QString line : queryRows(*m_conn, sql)) {
        line.replace(Q(Schema), QStringLiteral("S")).replace(Schema, QStringLiteral("S"));
        line.replace(Table, QStringLiteral("T"));
        lines << line;
    }
    return lines;
}

QString TestPostgreSQLTableKindsLive::Dump(const QString &Schema)
{
    return TestSupport::pgSchemaDump(m_live, m_live.database, Schema);
}

// The Tables folder holds the partitioned table; each of two triggers of one name is a row of
// its own, named with its table, that the trigger's loader and the dialect find again.
void TestPostgreSQLTableKindsLive::listings()
{
    const int version = m_conn->ServerVersionNumber();
    QStringList tables = queryRows(*m_conn, PostgreSQLListings::TablesSQL(version, m_src));
    for (QString &row : tables)
        row = row.section(u'|', 0, 0);
    QCOMPARE(tables, (QStringList{"animals", "dogs", "items", "payments", "payments_2020",
                                  "payments_2021", "tickets"}));
    QStringList triggers = queryRows(*m_conn, PostgreSQLListings::TriggersSQL(version, m_src));
    for (QString &row : triggers)
        row = row.section(u'|', 0, 0);
    QCOMPARE(triggers, (QStringList{"last_updated (items)", "last_updated (tickets)"}));
    // An older server keeps the plain names.
    QVERIFY(!PostgreSQLListings::TriggersSQL(8003000, m_src).contains(QLatin1String("OVER")));
    QVERIFY(PostgreSQLListings::TablesSQL(9006000, m_src).contains(QLatin1String("relkind='r'")));
}

void TestPostgreSQLTableKindsLive::designerCreateEqualsOriginal_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("serial, shared sequence, generated column") << "items";
    QTest::newRow("identity, always") << "tickets";
    QTest::newRow("partitioned") << "payments";
    QTest::newRow("inherited child") << "dogs";
}

// The designer's full CREATE run in another schema under another name: the catalogue shows the
// same table.
void TestPostgreSQLTableKindsLive::designerCreateEqualsOriginal()
{
    QFETCH(QString, table);
    DialogAnswers answers;
    auto frame = std::make_unique<TPostgreSQLDesignTableFrame>();
    frame->resize(1000, 700);
    frame->show();
    frame->SetConnection(m_conn.get());
    frame->Schema = m_src;
    frame->SetObjectName(table);
    frame->SetIsNew(false);
    QVERIFY(frame->Open());
    const QString copy = table + QStringLiteral("_again");
    QStringList script = frame->GenerateSQL(copy, true, false);
    QVERIFY(!script.isEmpty());
    // The page's schema is the source's: the copy goes into another one, where its key's
    // name is free.
    const QString joined =
        script.join(u'\n').replace(QuoteQualifiedName({m_src, copy}, DatabaseKind::PostgreSQL),
                                   QuoteQualifiedName({m_other, copy}, DatabaseKind::PostgreSQL));
    m_conn->StartTransaction();
    try {
        for (const QString &statement :
             SplitSQLScript(joined, QStringLiteral(";"), TScriptDialect::PostgreSQL, false))
            m_conn->ExecuteSQL(statement);
        m_conn->Commit();
    } catch (const std::exception &E) {
        m_conn->Rollback();
        QFAIL(qPrintable(QString::fromUtf8(E.what()) + u'\n' + joined));
    }
    QCOMPARE(answers.Errors(), QStringList());
    QStringList again = Describe(m_other, copy);
    // Both name their own schema "S" (a shared sequence stays the source's); the copy's name
    // reads as the original's.
    for (QString &line : again)
        line.replace(QStringLiteral("T_again"), QStringLiteral("T"))
            .replace(m_src, "S")
            .replace(table, "T");
    QCOMPARE(again, Describe(m_src, table));
    // The page shows the generated column as such.
    if (table == QLatin1String("items")) {
        const TMStringGrid *fields = frame->FieldsGrid;
        QString shown;
        for (int r = fields->FixedRows(); r < fields->RowCount(); ++r)
            if (fields->Cells(TPostgreSQLDesignTableFrame::fcName, r) == QLatin1String("total"))
                if (const auto *data = dynamic_cast<const TPostgreSQLFieldData *>(
                        fields->GetCellData(TPostgreSQLDesignTableFrame::fcName, r)))
                    shown = data->DefaultText;
        QCOMPARE(shown, QStringLiteral("GENERATED ALWAYS AS (((qty)::numeric * price)) STORED"));
    }
}

// A partition's CREATE keeps PARTITION OF and its bound.
void TestPostgreSQLTableKindsLive::partitionCreateKeepsItsBound()
{
    const QString parent = QStringLiteral("payments_p");
    TPostgreSQLTableInfo info;
    QVERIFY(LoadPostgreSQLTableInfo(m_conn.get(), m_src, QStringLiteral("payments"), info));
    QCOMPARE(info.PartitionBy, QStringLiteral("RANGE (paid)"));
    info.Schema = m_other;
    info.Name = parent;
    info.PrimaryKeyName.clear();
    for (TPostgreSQLIndexInfo &index : info.Indexes)
        index.Name = parent + QStringLiteral("_amount");
    const int version = m_conn->ServerVersionNumber();
    for (const QString &sql :
         SplitSQLScript(GeneratePostgreSQLTableCreateSQL(info, 0, version).join(u'\n'),
                        QStringLiteral(";"), TScriptDialect::PostgreSQL, false))
        m_conn->ExecuteSQL(sql);
    TPostgreSQLTableInfo partition;
    QVERIFY(
        LoadPostgreSQLTableInfo(m_conn.get(), m_src, QStringLiteral("payments_2021"), partition));
    QCOMPARE(partition.Parents, QStringList{QStringLiteral("payments")});
    QVERIFY(partition.PrimaryKeyInherited);
    partition.Schema = m_other;
    partition.Name = QStringLiteral("payments_p_2021");
    partition.ParentSchemas = QStringList{m_other};
    partition.Parents = QStringList{parent};
    const QStringList script = GeneratePostgreSQLTableCreateSQL(partition, 0, version);
    const QString partitionOf = QStringLiteral("PARTITION OF ") +
                                QuoteQualifiedName({m_other, parent}, DatabaseKind::PostgreSQL) +
                                QStringLiteral(" FOR VALUES FROM ('2021-01-01') TO ('2022-01-01')");
    QVERIFY2(script.join(u' ').contains(partitionOf), qPrintable(script.join(u'\n')));
    for (const QString &sql :
         SplitSQLScript(script.join(u'\n'), QStringLiteral(";"), TScriptDialect::PostgreSQL, false))
        m_conn->ExecuteSQL(sql);
    QStringList again = Describe(m_other, partition.Name);
    for (QString &line : again)
        line.replace(QStringLiteral("payments_p"), QStringLiteral("payments"));
    QCOMPARE(again, Describe(m_src, QStringLiteral("payments_2021")));
}

// Each trigger of the shared name opens its own designer, which saves nothing unchanged, and
// is dropped alone.
void TestPostgreSQLTableKindsLive::sharedTriggerNamesAreTheirOwnObjects()
{
    m_conn->ExecuteSQL("CREATE TRIGGER last_updated BEFORE UPDATE ON " + Q(m_src) +
                       ".animals FOR EACH ROW EXECUTE FUNCTION " + Q(m_src) + ".touch()");
    for (const QString &table : {QStringLiteral("items"), QStringLiteral("animals")}) {
        auto frame = std::make_unique<TPostgreSQLDesignTriggerFrame>();
        frame->resize(900, 700);
        frame->show();
        frame->SetConnection(m_conn.get());
        frame->Schema = m_src;
        const QString node = QStringLiteral("last_updated (%1)").arg(table);
        frame->SetObjectName(node);
        frame->SetIsNew(false);
        QVERIFY(frame->Open());
        QCOMPARE(frame->OnTableComboBox->currentText(), table);
        QCOMPARE(frame->GenerateSQL(node, false, false), QStringList());
    }
    TPostgreSQL dialect(m_conn.get());
    dialect.DropTrigger({m_src, QStringLiteral("last_updated (animals)")});
    QCOMPARE(queryRows(*m_conn, "SELECT c.relname FROM pg_trigger t JOIN pg_class c ON "
                                "c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = "
                                "c.relnamespace WHERE t.tgname = 'last_updated' AND n.nspname = '" +
                                    m_src + "' ORDER BY 1"),
             (QStringList{"items", "tickets"}));
}

// The whole schema copied into another: pg_dump -s shows the same schema, no sequence is made
// twice, every table holds its own rows (a parent not its children's), the sequences go on
// from the source's values, and an INSERT using every default works in each table.
void TestPostgreSQLTableKindsLive::schemaCopyEqualsSource()
{
    if (!QFileInfo(TestSupport::PgDump).isExecutable())
        QSKIP("pg_dump 15 is not installed");
    TCopyObjectsThread thread;
    for (const auto &[kind, name] : Objects)
        thread.Sources.push_back({m_conn.get(), kind, m_src, QString::fromUtf8(name)});
    thread.Target.Connection = m_conn.get();
    thread.Target.Container = m_dst;
    thread.Target.Valid = true;
    const QStringList errors = CopyErrors(thread);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    QCOMPARE(Dump(m_dst).split(u'\n'), Dump(m_src).split(u'\n'));

    const QString count = QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON "
                                         "n.oid = c.relnamespace WHERE c.relkind = 'S' AND "
                                         "n.nspname = '%1'");
    QCOMPARE(Scalar(count.arg(m_dst)), QStringLiteral("4"));
    for (const QString &table :
         {"items", "tickets", "payments_2020", "payments_2021", "animals", "dogs"}) {
        const QString rows =
            QStringLiteral("SELECT count(*) || ' ' || md5(COALESCE(string_agg(t::text, ',' ORDER "
                           "BY t::text), '')) FROM ONLY %1.%2 t");
        QCOMPARE(Scalar(rows.arg(Q(m_dst), table)), Scalar(rows.arg(Q(m_src), table)));
    }
    const QString d = Q(m_dst) + u'.';
    m_conn->ExecuteSQL("INSERT INTO " + d + "items DEFAULT VALUES");
    m_conn->ExecuteSQL("INSERT INTO " + d + "tickets DEFAULT VALUES");
    m_conn->ExecuteSQL("INSERT INTO " + d + "payments (paid) VALUES ('2021-03-01')");
    m_conn->ExecuteSQL("INSERT INTO " + d + "animals (id, name) VALUES (10, 'ant')");
    m_conn->ExecuteSQL("INSERT INTO " + d + "dogs (id, name) VALUES (11, 'bo')");
    // The serial and identity go on from the source's; the shared sequence is the target's.
    QCOMPARE(Scalar("SELECT id || ' ' || code FROM " + d +
                    "items WHERE note IS NOT NULL AND "
                    "qty IS NULL"),
             QStringLiteral("201 1002"));
    QCOMPARE(Scalar("SELECT max(id) FROM " + d + "tickets"), QStringLiteral("6"));
    QCOMPARE(Scalar("SELECT id FROM " + d + "payments_2021 WHERE amount IS NULL"),
             QStringLiteral("151"));
    QCOMPARE(Scalar("SELECT last_value FROM " + Q(m_src) + ".shared_seq"), QStringLiteral("1001"));
    QCOMPARE(Scalar("SELECT count(*) FROM ONLY " + d + "animals"), QStringLiteral("3"));
}

QTEST_MAIN(TestPostgreSQLTableKindsLive)
#include "tst_postgresqltablekindslive.moc"
