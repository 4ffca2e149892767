// Copying a whole MariaDB database through the copy thread into an empty one: two tables that
// refer to each other, a view over two tables, CHECK constraints (of a column and of the
// table), a trigger and a function stored under a sql_mode of their own. The copy equals its
// source in SHOW CREATE (but for the database's name), in every row, and takes a new row of
// defaults. A pasted table whose name is taken gets key names of its own; a table whose rows
// the target refuses is dropped again.

#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/copyobjectsthread.h"
#include "support/liveconnection.h"

#include <QtTest>

using namespace TestSupport;

namespace
{

QString Q(const QString &Database, const QString &Name)
{
    return QuoteQualifiedName({Database, Name}, DatabaseKind::MySQL);
}

struct Run {
    QStringList messages;
    QStringList errors;
    QStringList status;
};

// The objects in the order the tree would hand them, the trigger first: the run still makes it
// after every table holds its rows.
const std::pair<TItemType, const char *> Objects[] = {
    {ItemType::Trigger, "staff_hired"}, {ItemType::Table, "log"},
    {ItemType::Table, "staff"},         {ItemType::Table, "store"},
    {ItemType::View, "staff_stores"},   {ItemType::Function, "label"},
    {ItemType::Procedure, "hire"},
};

} // namespace

class TestMySQLCopyRunLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void wholeDatabaseCopiesEqual();
    void pastedTableRenamesItsKeys();
    void refusedRowsDropTheTable();

private:
    Run Copy(const std::vector<TCopySource> &Sources, const QString &Database,
             const QStringList &Taken = {});
    // SHOW CREATE of the object with both databases' names replaced by "D"; Skip leaves out a
    // column (the trigger's creation time).
    QString ShowCreate(const QString &What, const QString &Database, const QString &Name,
                       int Skip = -1);
    QString Scalar(const QString &SQL) { return queryRows(*m_conn, SQL).value(0); }

    LiveSetting m_live;
    std::unique_ptr<TMConnection> m_conn;
    QString m_src, m_dst, m_other;
};

void TestMySQLCopyRunLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(live, Server::MySQL);
    m_live = live;
    m_conn = std::make_unique<TMConnection>();
    configureLive(*m_conn, QStringLiteral("mysql"), live);
    m_conn->Connect();
    m_src = uniqueName(QStringLiteral("qrun_src"));
    m_dst = uniqueName(QStringLiteral("qrun_dst"));
    m_other = uniqueName(QStringLiteral("qrun_oth"));
    const QString s = m_src;
    const QStringList fixture{
        "CREATE DATABASE " + Q(s, {}),
        "CREATE DATABASE " + Q(m_dst, {}),
        "CREATE DATABASE " + Q(m_other, {}),
        "CREATE TABLE " + Q(s, "store") +
            " (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) NOT NULL DEFAULT 'main', "
            "manager_id INT NULL) ENGINE=InnoDB",
        "CREATE TABLE " + Q(s, "staff") +
            " (id INT AUTO_INCREMENT PRIMARY KEY, store_id INT NULL, "
            "salary DECIMAL(10,2) NOT NULL DEFAULT 1000, age INT DEFAULT 30 CHECK (age >= 18), "
            "CONSTRAINT staff_salary CHECK (salary > 0), "
            "CONSTRAINT staff_store FOREIGN KEY (store_id) REFERENCES store (id)) ENGINE=InnoDB",
        "ALTER TABLE " + Q(s, "store") +
            " ADD CONSTRAINT store_manager FOREIGN KEY (manager_id) REFERENCES staff (id)",
        "CREATE TABLE " + Q(s, "log") +
            " (id INT AUTO_INCREMENT PRIMARY KEY, note VARCHAR(100) NOT NULL DEFAULT 'x')",
        "INSERT INTO " + Q(s, "store") + " (name) VALUES ('north'), ('south'), ('east')",
        "INSERT INTO " + Q(s, "staff") +
            " (store_id, salary, age) VALUES (1, 1200.50, 40), (2, 900, 22), (3, 1500, 35), "
            "(1, 1100, 19)",
        "UPDATE " + Q(s, "store") + " SET manager_id = id",
        "INSERT INTO " + Q(s, "log") + " (note) VALUES ('opened'), ('it''s \\\\ done')",
        "CREATE VIEW " + Q(s, "staff_stores") + " AS SELECT f.id, f.salary, t.name FROM " +
            Q(s, "staff") + " f JOIN " + Q(s, "store") + " t ON t.id = f.store_id",
        // Stored under a mode of their own: "||" joins texts, and a zero date is refused.
        "SET SESSION sql_mode = 'PIPES_AS_CONCAT,ANSI_QUOTES,STRICT_ALL_TABLES,NO_ZERO_DATE'",
        "CREATE FUNCTION " + Q(s, "label") +
            "(a INT) RETURNS VARCHAR(20) DETERMINISTIC RETURN 'n' || a",
        "CREATE PROCEDURE " + Q(s, "hire") + "(IN s INT) INSERT INTO staff (store_id) VALUES (s)",
        // Laid out as the trigger designer writes it: SHOW CREATE TRIGGER keeps the text.
        "CREATE TRIGGER " + Q(s, "staff_hired") + " AFTER INSERT\nON " + Q(s, "staff") +
            " FOR EACH ROW\nINSERT INTO log (note) VALUES ('hired ' || NEW.id)",
        "SET SESSION sql_mode = DEFAULT",
    };
    for (const QString &sql : fixture)
        m_conn->ExecuteSQL(sql);
}

void TestMySQLCopyRunLive::cleanupTestCase()
{
    if (!m_conn)
        return;
    for (const QString &db : {m_src, m_dst, m_other})
        execQuietly(*m_conn, "DROP DATABASE IF EXISTS " + Q(db, {}));
}

Run TestMySQLCopyRunLive::Copy(const std::vector<TCopySource> &Sources, const QString &Database,
                               const QStringList &Taken)
{
    TCopyObjectsThread thread;
    thread.Sources = Sources;
    thread.Target = {m_conn.get(), Database, Taken, true};
    Run run;
    thread.OnMessage = [&run](const QString &Text, bool IsError) {
        (IsError ? run.errors : run.messages) << Text;
    };
    thread.OnStatus = [&run](const QString &Text) { run.status << Text; };
    thread.Execute();
    return run;
}

QString TestMySQLCopyRunLive::ShowCreate(const QString &What, const QString &Database,
                                         const QString &Name, int Skip)
{
    const Access::ExecResult result =
        m_conn->Execute(QStringLiteral("SHOW CREATE %1 %2").arg(What, Q(Database, Name)));
    if (!result.rows || result.rows->rowCount() == 0)
        return QStringLiteral("no ") + What;
    QStringList columns;
    for (int c = 1; c < result.rows->columnCount(); ++c)
        if (c != Skip)
            columns << QString::fromUtf8(result.rows->value(0, c));
    return columns.join(u'\n')
        .replace(QuoteName(m_src, DatabaseKind::MySQL), QStringLiteral("`D`"))
        .replace(QuoteName(m_dst, DatabaseKind::MySQL), QStringLiteral("`D`"));
}

void TestMySQLCopyRunLive::wholeDatabaseCopiesEqual()
{
    std::vector<TCopySource> sources;
    for (const auto &[kind, name] : Objects)
        sources.push_back({m_conn.get(), kind, m_src, QString::fromUtf8(name)});
    const Run run = Copy(sources, m_dst);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status.size(), int(std::size(Objects)));

    struct Shown {
        const char *what;
        const char *name;
        int skip;
    };
    // The trigger's fifth column is its creation time.
    const Shown shown[] = {{"TABLE", "store", -1},       {"TABLE", "staff", -1},
                           {"TABLE", "log", -1},         {"VIEW", "staff_stores", -1},
                           {"FUNCTION", "label", -1},    {"PROCEDURE", "hire", -1},
                           {"TRIGGER", "staff_hired", 6}};
    for (const Shown &object : shown) {
        const QString what = QString::fromLatin1(object.what);
        const QString name = QString::fromLatin1(object.name);
        const QString source = ShowCreate(what, m_src, name, object.skip);
        QVERIFY2(!source.startsWith(QLatin1String("no ")), qPrintable(name));
        QCOMPARE(ShowCreate(what, m_dst, name, object.skip), source);
    }
    // Nothing of the copy points back at the source database.
    QCOMPARE(
        Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS "
                              "WHERE CONSTRAINT_SCHEMA = '%1' AND UNIQUE_CONSTRAINT_SCHEMA "
                              "<> '%1'")
                   .arg(m_dst)),
        QStringLiteral("0"));
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.VIEWS WHERE "
                                   "TABLE_SCHEMA = '%1' AND VIEW_DEFINITION LIKE '%%%2%%'")
                        .arg(m_dst, m_src)),
             QStringLiteral("0"));

    // Every row, and the trigger did not fire on the copied ones.
    for (const char *table : {"store", "staff", "log"}) {
        const QString name = QString::fromLatin1(table);
        const Access::ExecResult source =
            m_conn->Execute(QStringLiteral("CHECKSUM TABLE ") + Q(m_src, name));
        const Access::ExecResult copy =
            m_conn->Execute(QStringLiteral("CHECKSUM TABLE ") + Q(m_dst, name));
        QCOMPARE(QString::fromUtf8(copy.rows->value(0, 1)),
                 QString::fromUtf8(source.rows->value(0, 1)));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM " + Q(m_dst, name)),
                 Scalar("SELECT COUNT(*) FROM " + Q(m_src, name)));
    }

    // A new row of defaults goes into every copied table, the trigger writes into the copy's
    // log, and the routines run under their own mode.
    for (const char *table : {"store", "staff", "log"})
        QVERIFY_THROWS_NO_EXCEPTION(m_conn->ExecuteSQL(
            "INSERT INTO " + Q(m_dst, QString::fromLatin1(table)) + " () VALUES ()"));
    QCOMPARE(Scalar("SELECT COUNT(*) FROM " + Q(m_dst, "log") + " WHERE note LIKE 'hired %'"),
             QStringLiteral("1"));
    QCOMPARE(Scalar("SELECT COUNT(*) FROM " + Q(m_src, "log")), QStringLiteral("2"));
    QCOMPARE(Scalar("SELECT " + Q(m_dst, "label") + "(7)"), QStringLiteral("n7"));
    // The checks hold in the copy, and its keys are its own.
    QVERIFY_THROWS_EXCEPTION(Exception, m_conn->ExecuteSQL("INSERT INTO " + Q(m_dst, "staff") +
                                                           " (salary) VALUES (-1)"));
    QVERIFY_THROWS_EXCEPTION(
        Exception, m_conn->ExecuteSQL("INSERT INTO " + Q(m_dst, "staff") + " (age) VALUES (12)"));
    QVERIFY_THROWS_EXCEPTION(Exception, m_conn->ExecuteSQL("INSERT INTO " + Q(m_dst, "staff") +
                                                           " (store_id) VALUES (99)"));
}

// The copy of "staff" into a database that has one already is "staff_copy1"; the name of its
// key to the stores, unique per database, is made from the new name.
void TestMySQLCopyRunLive::pastedTableRenamesItsKeys()
{
    const std::vector<TCopySource> tables{{m_conn.get(), ItemType::Table, m_src, "store"},
                                          {m_conn.get(), ItemType::Table, m_src, "staff"}};
    Run run = Copy(tables, m_other);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    run = Copy({tables.back()}, m_other, {QStringLiteral("store"), QStringLiteral("staff")});
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status, QStringList{QStringLiteral("staff_copy1")});
    const QString ddl = ShowCreate(QStringLiteral("TABLE"), m_other, QStringLiteral("staff_copy1"));
    QVERIFY2(ddl.contains(QLatin1String("CONSTRAINT `staff_copy1_store` FOREIGN KEY (`store_id`) "
                                        "REFERENCES `store` (`id`)")),
             qPrintable(ddl));
    QVERIFY2(ddl.contains(QLatin1String("CONSTRAINT `staff_copy1_salary` CHECK")), qPrintable(ddl));
    QCOMPARE(Scalar("SELECT COUNT(*) FROM " + Q(m_other, "staff_copy1")), QStringLiteral("4"));
}

// Rows stored while checks were off break a check of the table: the target refuses one, and
// the table the copy made is dropped again rather than left empty.
void TestMySQLCopyRunLive::refusedRowsDropTheTable()
{
    const QString table = QStringLiteral("legacy");
    m_conn->ExecuteSQL("CREATE TABLE " + Q(m_src, table) +
                       " (id INT PRIMARY KEY, qty INT, CONSTRAINT legacy_qty CHECK (qty > 0))");
    m_conn->ExecuteSQL(QStringLiteral("SET SESSION check_constraint_checks = 0"));
    m_conn->ExecuteSQL("INSERT INTO " + Q(m_src, table) + " VALUES (1, 5), (2, -3), (3, 7)");
    m_conn->ExecuteSQL(QStringLiteral("SET SESSION check_constraint_checks = 1"));
    const Run run = Copy({{m_conn.get(), ItemType::Table, m_src, table}}, m_other);
    QCOMPARE(run.errors.size(), 1);
    QVERIFY2(run.errors.first().contains(QLatin1String("stopped at row 2")),
             qPrintable(run.errors.first()));
    QVERIFY2(run.errors.first().contains(QLatin1String("was dropped")),
             qPrintable(run.errors.first()));
    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                   "TABLE_SCHEMA = '%1' AND TABLE_NAME = 'legacy'")
                        .arg(m_other)),
             QStringLiteral("0"));
}

QTEST_MAIN(TestMySQLCopyRunLive)
#include "tst_mysqlcopyrunlive.moc"
