// Copying objects between two databases of the live MariaDB server: a table with hostile
// names, keys, indexes, a foreign key and 100,000 rows arrives with every value equal; views,
// routines, triggers and events copy and run; a second copy takes the "_copy1" name; a refused
// row names its row and leaves the table empty; a stop ends the copy quickly and says how many
// rows stay; a copied account gets no password. The dialog runs the copy from tree nodes.

#include "core/connectionclone.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/copyobjectsdlg.h"
#include "data/copyobjectsthread.h"
#include "dbms/mysql/mysql.h"
#include "platform/exception.h"
#include "shell/connectionfrm.h"
#include "shell/itemdata.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace
{

// Reads the first column of the first row as UTF-8. No result set, no rows and an empty value all
// come back as an empty text, so a caller that expects an empty text must know by other means that
// the row exists.
QString scalar(TMConnection &conn, const QString &sql)
{
    const Access::ExecResult r = conn.Execute(sql);
    return r.rows && r.rows->rowCount() > 0 ? QString::fromUtf8(r.rows->value(0, 0)) : QString();
}

// What a run reported.
struct Run {
    QStringList messages;
    QStringList errors;
    // The names the objects got in the target, in the order they were made. An object that was
    // copied under a free name appears with that name, such as "parent_copy1".
    QStringList status;
};

// The handlers hold R by reference, so R has to outlive the run. Assigning OnMessage again
// afterwards replaces the one set here, and the new handler must then do the recording itself.
void Wire(TCopyObjectsThread &Thread, Run &R)
{
    Thread.OnMessage = [&R](const QString &Text, bool IsError) {
        (IsError ? R.errors : R.messages) << Text;
    };
    Thread.OnStatus = [&R](const QString &Text) { R.status << Text; };
}

// Holds a backtick, a double quote, a space and a single quote, so any statement that joins the
// name in without quoting it breaks. Quoted for MySQL the backtick is doubled: `or``d"ers 'x`.
const QString Hostile = QStringLiteral("or`d\"ers 'x");

} // namespace

// Qt Test runs the slots in the order they are declared, and later tests build on earlier ones.
// tableRowsEqual puts "parent" into the target database, secondCopyTakesCopy1 adds "parent_copy1"
// beside it, and dialogCopiesFromTree then expects "parent_copy2". Moving or removing a slot can
// therefore break another.
class TestCopyObjectsLive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void uniqueNames_data();
    void uniqueNames();
    void tableRowsEqual();
    void secondCopyTakesCopy1();
    void duplicateInOwnDatabase();
    void programObjectsCopyAndRun();
    void refusedRowIsNamed_data();
    void refusedRowIsNamed();
    void stopKeepsCopiedRows();
    void stopDuringCreateReportsWhatWasMade();
    void invalidTargetIsSaid_data();
    void invalidTargetIsSaid();
    void missingObjectIsFailedCopy();
    void generatedColumnsComputedAgain();
    void userCopyHasNoPassword();
    void dialogCopiesFromTree();
    void dialogStaysOpenOnFailure();

private:
    // Each part is quoted on its own, so a name with special characters can go straight into a
    // statement. Naming the database each time keeps the statements independent of the
    // connection's current one.
    QString q(const QString &db, const QString &name) const
    {
        return QuoteQualifiedName({db, name}, DatabaseKind::MySQL);
    }
    TCopyObjectsThread *NewThread(const QString &FromDb, TItemType Kind, const QStringList &Names,
                                  const QString &ToDb, const QStringList &Existing = {});
    // Rows of the two tables that match on every column, NULL matching NULL.
    qint64 MatchingRows(const QString &A, const QString &B);

    // One connection serves as source, as target and for the checks. It stays null if initTestCase
    // ends before making it, which cleanupTestCase tests for.
    std::unique_ptr<TMConnection> m_conn;
    // The two databases and the account get their names in initTestCase. Some tests derive further
    // names from them, such as m_src + "_stop", and cleanupTestCase has to drop those as well.
    QString m_src;
    QString m_dst;
    QString m_user;
    // Threads made by NewThread, which are run with Execute and freed in cleanupTestCase. The one
    // that stopKeepsCopiedRows starts must not be added, because it deletes itself when it ends.
    QList<TCopyObjectsThread *> m_threads;
};

void TestCopyObjectsLive::initTestCase()
{
    // Stands before the connection is made, so leaving the function here keeps m_conn null and
    // there is nothing to clean up.
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::MySQL);
    m_conn = std::make_unique<TMConnection>();
    m_conn->SetProtocol(QStringLiteral("mysql"));
    m_conn->SetHostName(live.host);
    m_conn->SetPort(live.port);
    m_conn->SetUser(live.user);
    m_conn->SetPassword(live.password);
    m_conn->SetDatabase(live.database);
    QVERIFY_THROWS_NO_EXCEPTION(m_conn->Connect());
    m_src = TestSupport::uniqueName(QStringLiteral("qcopysrc"));
    m_dst = TestSupport::uniqueName(QStringLiteral("qcopydst"));
    m_user = TestSupport::uniqueName(QStringLiteral("qcopyusr"));
    const QString t = q(m_src, Hostile);
    // The order matters: databases first, "parent" before the table whose foreign key names it,
    // "log" before its trigger and event. The rows come from MariaDB's sequence table, one per
    // number. Row 7 gets `k 2` = 'k0', amount 1.000, d 2000-01-08, p 2 and flag 1, while f is
    // about 10000000000.007, which shows digits lost on the way. p runs over 1 to 3, so each row
    // finds its parent. Names mix NULL, quotes, backslashes, tabs, line breaks and characters of
    // two to four UTF-8 bytes.
    const QStringList fixture{
        QStringLiteral("CREATE DATABASE `%1`").arg(m_src),
        QStringLiteral("CREATE DATABASE `%1`").arg(m_dst),
        QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY) ENGINE=InnoDB")
            .arg(q(m_src, "parent")),
        QStringLiteral("INSERT INTO %1 VALUES (1), (2), (3)").arg(q(m_src, "parent")),
        QStringLiteral("CREATE TABLE %1 (`i``d` INT NOT NULL, `k 2` VARCHAR(10) NOT NULL, "
                       "`na\"me` VARCHAR(200), amount DECIMAL(12,3), f DOUBLE, d DATE, "
                       "ts DATETIME(6), b BLOB, p INT, flag TINYINT(1), "
                       "PRIMARY KEY (`i``d`, `k 2`), KEY `ix ``name` (`na\"me`(20), amount), "
                       "CONSTRAINT `fk``p` FOREIGN KEY (p) REFERENCES %2 (id)) ENGINE=InnoDB")
            .arg(t, q(m_src, "parent")),
        QStringLiteral(
            "INSERT INTO %1 SELECT seq, CONCAT('k', seq % 7), "
            "CASE WHEN seq % 11 = 0 THEN NULL WHEN seq % 5 = 0 THEN CONCAT('it''s \\\\ ', seq, "
            "' \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80') ELSE CONCAT('row\\t', seq, '\\n\"') END, "
            "seq / 7, CASE WHEN seq % 13 = 0 THEN NULL ELSE seq * 1.0e-3 + 1e300 / (seq + 1e290) "
            "END, "
            "DATE '2000-01-01' + INTERVAL seq DAY, "
            "TIMESTAMP '2001-02-03 04:05:06.123456' + INTERVAL seq SECOND, "
            "CASE WHEN seq % 3 = 0 THEN NULL ELSE UNHEX(CONCAT('00FF27', HEX(seq), '5C')) END, "
            "1 + seq % 3, seq % 2 FROM seq_1_to_100000")
            .arg(t),
        QStringLiteral("CREATE VIEW %1 AS SELECT `i``d` AS id, amount FROM %2 WHERE `i``d` < 10")
            .arg(q(m_src, "v1"), t),
        QStringLiteral("CREATE TABLE %1 (n INT)").arg(q(m_src, "log")),
        QStringLiteral("CREATE PROCEDURE %1(IN a INT) BEGIN SELECT a * 2 AS doubled; END")
            .arg(q(m_src, "p1")),
        QStringLiteral("CREATE FUNCTION %1(a INT) RETURNS INT DETERMINISTIC RETURN a + 1")
            .arg(q(m_src, "f1")),
        QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SET NEW.n = NEW.n * 10")
            .arg(q(m_src, "tr1"), q(m_src, "log")),
        QStringLiteral("CREATE EVENT %1 ON SCHEDULE EVERY 1 DAY DISABLE DO DELETE FROM %2 "
                       "WHERE 1 = 0")
            .arg(q(m_src, "ev1"), q(m_src, "log")),
        QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'Secret-42'").arg(m_user),
    };
    // A failing statement ends the set-up at once, so the fixture may be half made. The drops in
    // cleanupTestCase use IF EXISTS for that reason.
    for (const QString &sql : fixture)
        QVERIFY_THROWS_NO_EXCEPTION(m_conn->ExecuteSQL(sql));
}

void TestCopyObjectsLive::cleanupTestCase()
{
    // The threads keep plain pointers to m_conn in their sources and target, so they go while the
    // connection still exists.
    qDeleteAll(m_threads);
    if (!m_conn)
        return;
    // Covers what single tests create too: the "_stop" and "_stopview" databases and the "_copy1"
    // account. A test that makes another database or account has to add it here.
    for (const QString &sql :
         {QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_src),
          QStringLiteral("DROP DATABASE IF EXISTS `%1_stop`").arg(m_src),
          QStringLiteral("DROP DATABASE IF EXISTS `%1_stopview`").arg(m_src),
          QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_dst),
          QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(m_user),
          QStringLiteral("DROP USER IF EXISTS '%1_copy1'@'localhost'").arg(m_user)}) {
        // Each drop has its own try, so one that fails does not keep the rest from running, and a
        // clean-up error does not hide the test's result.
        try {
            m_conn->ExecuteSQL(sql);
        } catch (const Exception &) {
        }
    }
}

// Prepares a run without starting it. Names are copied in the order given. Existing stands for
// what the target folder already shows, and the copy chooses free names against that list; left
// empty, the objects keep their own names.
TCopyObjectsThread *TestCopyObjectsLive::NewThread(const QString &FromDb, TItemType Kind,
                                                   const QStringList &Names, const QString &ToDb,
                                                   const QStringList &Existing)
{
    auto *thread = new TCopyObjectsThread();
    // Run on this thread by Execute(): freed by the test.
    m_threads << thread;
    for (const QString &name : Names)
        thread->Sources.push_back({m_conn.get(), Kind, FromDb, name});
    thread->Target.Connection = m_conn.get();
    thread->Target.Container = ToDb;
    thread->Target.Names = Existing;
    // Must be set, because a target that is not valid is refused before anything is copied, as
    // invalidTargetIsSaid checks.
    thread->Target.Valid = true;
    return thread;
}

// Joins the tables on every column at once and counts the pairs. The key makes each source row
// unique, so a lost or changed row lowers the count below the number of source rows.
qint64 TestCopyObjectsLive::MatchingRows(const QString &A, const QString &B)
{
    // Has to name every column of the fixture's table, already quoted. A column left out here
    // would no longer be compared, and no test would notice.
    const QStringList columns{"`i``d`", "`k 2`", "`na\"me`", "amount", "f",
                              "d",      "ts",    "b",        "p",      "flag"};
    QStringList on;
    // The <=> operator gives true for two NULLs, where = gives NULL and would drop the pair. Row
    // 11 has a NULL name, so with = it would count as missing.
    for (const QString &c : columns)
        on << QStringLiteral("a.%1 <=> b.%1").arg(c);
    // The three texts go in with a single arg call, which replaces all markers in one pass, so a
    // percent sign inside a name is not taken for a marker.
    return scalar(*m_conn, QStringLiteral("SELECT COUNT(*) FROM %1 a JOIN %2 b ON %3")
                               .arg(A, B, on.join(QStringLiteral(" AND "))))
        .toLongLong();
}

void TestCopyObjectsLive::uniqueNames_data()
{
    QTest::addColumn<QStringList>("taken");
    // The rows stream the item kind and QFETCH reads it back as int, so the column has to be
    // declared with that same type. Qt Test stores the plain literals as QString, which fits the
    // other columns.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // A name nobody has taken comes back unchanged, without a suffix.
    QTest::newRow("free") << QStringList{"a"} << ItemType::Table << "_copy"
                          << "orders"
                          << "orders";
    // Both "orders" and "orders_copy1" are taken, so counting goes on to 2.
    QTest::newRow("next free number")
        << QStringList{"orders", "orders_copy1"} << ItemType::Table << "_copy"
        << "orders"
        << "orders_copy2";
    QTest::newRow("upper suffix") << QStringList{"orders"} << ItemType::Table << "_COPY"
                                  << "orders"
                                  << "orders_COPY1";
    // The suffix goes before the argument list. Put at the end it would give "f(a int)_copy1",
    // which is no routine name.
    QTest::newRow("routine arguments") << QStringList{"f(a int)"} << ItemType::Function << "_copy"
                                       << "f(a int)"
                                       << "f_copy1(a int)";
    // For accounts the suffix belongs to the user part, before the @, so the host stays the same.
    QTest::newRow("user host") << QStringList{"u@localhost"} << ItemType::User << "_copy"
                               << "u@localhost"
                               << "u_copy1@localhost";
}

void TestCopyObjectsLive::uniqueNames()
{
    QFETCH(QStringList, taken);
    QFETCH(int, kind);
    QFETCH(QString, suffix);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(TCopyObjectsThread::UniqueName(taken, kind, suffix, name), expected);
    // These checks do not use the row's data. The suffix is in capitals when Firebird is the
    // target or Oracle the source, and in small letters from MySQL to PostgreSQL.
    QCOMPARE(TCopyObjectsThread::NameSuffix(DatabaseKind::MySQL, DatabaseKind::Firebird),
             QStringLiteral("_COPY"));
    QCOMPARE(TCopyObjectsThread::NameSuffix(DatabaseKind::Oracle, DatabaseKind::MySQL),
             QStringLiteral("_COPY"));
    QCOMPARE(TCopyObjectsThread::NameSuffix(DatabaseKind::MySQL, DatabaseKind::PostgreSQL),
             QStringLiteral("_copy"));
}

void TestCopyObjectsLive::tableRowsEqual()
{
    // "parent" comes first because the foreign key of the second table refers to it.
    TCopyObjectsThread *thread =
        NewThread(m_src, ItemType::Table, {QStringLiteral("parent"), Hostile}, m_dst);
    Run run;
    Wire(*thread, run);
    thread->Execute();
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status, (QStringList{QStringLiteral("parent"), Hostile}));
    QVERIFY(run.messages.contains(QStringLiteral("Copying data to \"%1\" ...").arg(Hostile)));
    // The plain count goes with the comparison below: the count rules out extra rows, the
    // comparison rules out missing or changed ones.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(m_dst, Hostile))),
             QStringLiteral("100000"));
    QCOMPARE(MatchingRows(q(m_src, Hostile), q(m_dst, Hostile)), qint64(100000));
    // Another database of the same server keeps the keys, indexes and the foreign key.
    const QString created =
        scalar(*m_conn, QStringLiteral("SHOW CREATE TABLE %1").arg(q(m_dst, Hostile)));
    // SHOW CREATE TABLE returns the table's name in the first column and the statement in the
    // second. scalar reads only the first, so the statement needs a query of its own.
    const Access::ExecResult show =
        m_conn->Execute(QStringLiteral("SHOW CREATE TABLE %1").arg(q(m_dst, Hostile)));
    const QString ddl = QString::fromUtf8(show.rows->value(0, 1));
    QVERIFY2(ddl.contains(QLatin1String("PRIMARY KEY (`i``d`,`k 2`)")), qPrintable(ddl));
    QVERIFY2(ddl.contains(QLatin1String("KEY `ix ``name`")), qPrintable(ddl));
    QVERIFY2(ddl.contains(QLatin1String("FOREIGN KEY (`p`)")), qPrintable(ddl));
    // This is the name column of SHOW CREATE TABLE, so the hostile name arrived character for
    // character.
    QCOMPARE(created, Hostile);
}

void TestCopyObjectsLive::secondCopyTakesCopy1()
{
    // The folder now shows the table copied before.
    TCopyObjectsThread *thread = NewThread(m_src, ItemType::Table, {QStringLiteral("parent")},
                                           m_dst, {QStringLiteral("parent"), Hostile});
    // "parent" is in the list of existing names and "parent_copy1" is not, so the first number is
    // free. The table itself is there only because tableRowsEqual ran before.
    Run run;
    Wire(*thread, run);
    thread->Execute();
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status, QStringList{QStringLiteral("parent_copy1")});
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM %1")
                                 .arg(q(m_dst, "parent_copy1"))),
             QStringLiteral("1,2,3"));
}

// Duplicating in the table's own database leaves out its indexes and foreign keys (their names
// are the original's), and copies every row.
void TestCopyObjectsLive::duplicateInOwnDatabase()
{
    // Source and target are the same database, so the original's own name is among those taken and
    // the copy has to get a new one.
    TCopyObjectsThread *thread =
        NewThread(m_src, ItemType::Table, {Hostile}, m_src, {QStringLiteral("parent"), Hostile});
    Run run;
    Wire(*thread, run);
    thread->Execute();
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    const QString copy = Hostile + QStringLiteral("_copy1");
    QCOMPARE(run.status, QStringList{copy});
    QCOMPARE(MatchingRows(q(m_src, Hostile), q(m_src, copy)), qint64(100000));
    const Access::ExecResult show =
        m_conn->Execute(QStringLiteral("SHOW CREATE TABLE %1").arg(q(m_src, copy)));
    const QString ddl = QString::fromUtf8(show.rows->value(0, 1));
    // The two checks look for the very texts that tableRowsEqual requires in a copy to another
    // database, so the pair shows that the choice depends on the target.
    QVERIFY2(!ddl.contains(QLatin1String("FOREIGN KEY")), qPrintable(ddl));
    QVERIFY2(!ddl.contains(QLatin1String("KEY `ix ``name`")), qPrintable(ddl));
}

void TestCopyObjectsLive::programObjectsCopyAndRun()
{
    // The trigger's table comes first, as the user would copy it.
    struct Item {
        TItemType kind;
        QString name;
    };
    // CREATE TRIGGER needs its table to exist in the target database, so "log" has to stay before
    // "tr1".
    const QList<Item> items{{ItemType::Table, "log"},    {ItemType::View, "v1"},
                            {ItemType::Procedure, "p1"}, {ItemType::Function, "f1"},
                            {ItemType::Trigger, "tr1"},  {ItemType::Event, "ev1"}};
    for (const Item &item : items) {
        // NewThread takes one kind for all its names, so each object gets a run of its own. No
        // existing names are passed, and each object must arrive under its own name.
        TCopyObjectsThread *thread = NewThread(m_src, item.kind, {item.name}, m_dst);
        Run run;
        Wire(*thread, run);
        thread->Execute();
        QVERIFY2(run.errors.isEmpty(), qPrintable(item.name + u' ' + run.errors.join(u'\n')));
        QCOMPARE(run.status, QStringList{item.name});
    }
    // The view keeps ids below 10 and the ids start at 1, which leaves 9 rows.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(m_dst, "v1"))),
             QStringLiteral("9"));
    // Calling the copies shows that their bodies work in the new place: the procedure doubles 21,
    // the function adds 1 to 41, and both give 42.
    QCOMPARE(scalar(*m_conn, QStringLiteral("CALL %1(21)").arg(q(m_dst, "p1"))),
             QStringLiteral("42"));
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT %1(41)").arg(q(m_dst, "f1"))),
             QStringLiteral("42"));
    // "log" had no rows when it was copied, so this is the only one. The trigger multiplies it by
    // 10 and 4 becomes 40; a trigger that did not fire on the copied table would leave 4.
    m_conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (4)").arg(q(m_dst, "log")));
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT n FROM %1").arg(q(m_dst, "log"))),
             QStringLiteral("40"));
    // The event is created disabled, so it never fires, and only its entry under the target
    // database can be checked.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT COUNT(*) FROM information_schema.EVENTS "
                                            "WHERE EVENT_SCHEMA = '%1' AND EVENT_NAME = 'ev1'")
                                 .arg(m_dst)),
             QStringLiteral("1"));
}

void TestCopyObjectsLive::refusedRowIsNamed_data()
{
    QTest::addColumn<QString>("engine");
    // The rows the table must hold after the refusal, kept as text because scalar returns text.
    // Row 50000 is refused, so an engine that cannot roll back is left with rows 1 to 49999.
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("says");
    QTest::newRow("InnoDB") << "InnoDB"
                            << "0"
                            << "No row was kept: the table is empty.";
    // An engine without rollback keeps the rows before the refused one, each once.
    QTest::newRow("MyISAM") << "MyISAM"
                            << "49999"
                            << "The table keeps the first 49999 rows";
    QTest::newRow("Aria") << "Aria"
                          << "49999"
                          << "The table keeps the first 49999 rows";
}

void TestCopyObjectsLive::refusedRowIsNamed()
{
    // The target refuses row 50,000: the error names the row and says what the table holds.
    QFETCH(QString, engine);
    QFETCH(QString, held);
    QFETCH(QString, says);
    // Each engine gets its own table, so what one case leaves behind does not disturb the next.
    const QString name = QStringLiteral("refusing_") + engine;
    const QString target = q(m_dst, name);
    // The table is made by hand with the columns of the source, and its CHECK refuses exactly one
    // of the ids 1 to 100000. Its columns have to follow the fixture if that changes.
    m_conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (`i``d` INT NOT NULL, `k 2` VARCHAR(10) NOT NULL, "
                       "`na\"me` VARCHAR(200), amount DECIMAL(12,3), f DOUBLE, d DATE, "
                       "ts DATETIME(6), b BLOB, p INT, flag TINYINT(1), "
                       "PRIMARY KEY (`i``d`, `k 2`), CHECK (`i``d` <> 50000)) ENGINE=%2")
            .arg(target, engine));
    // No sources are given, as Execute is not called. CopyTableData fills the table that already
    // exists, so the copy does not make one without the CHECK.
    TCopyObjectsThread *thread = NewThread(m_src, ItemType::Table, {}, m_dst);
    Run run;
    Wire(*thread, run);
    QString error;
    // Only the error meant for refused rows is caught; any other exception fails the test. If
    // nothing is thrown, error stays empty and the next check fails.
    try {
        thread->CopyTableData(m_conn.get(), m_src, Hostile, m_conn.get(), m_dst, name);
    } catch (const ECopyRowsError &E) {
        error = E.Message();
    }
    QVERIFY2(error.contains(QLatin1String("stopped at row 50000")), qPrintable(error));
    // The server's own reason has to be part of the text, not just the row number.
    QVERIFY2(error.contains(QLatin1String("CONSTRAINT")), qPrintable(error));
    QVERIFY2(error.contains(says), qPrintable(error));
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(target)), held);
    // The total and the number of different ids below 50000 must be the same, which shows that no
    // row after the refused one got in and none is there twice.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT COUNT(DISTINCT `i``d`) FROM %1 WHERE `i``d` "
                                            "< 50000")
                                 .arg(target)),
             held);
}

void TestCopyObjectsLive::stopKeepsCopiedRows()
{
    // A stop asked while rows are written ends the copy within the time the user waits; the
    // message tells how many rows the table keeps, and they are there, with the table's foreign
    // key. The table is reported made, so the folder selects it, but not counted as copied.
    auto *thread = new TCopyObjectsThread();
    // Built by hand and not with NewThread: this thread is started and deletes itself at its end,
    // so cleanupTestCase must not delete it a second time.
    thread->Sources.push_back({m_conn.get(), ItemType::Table, m_src, Hostile});
    // A database of its own: a second copy beside the first would repeat the name of the
    // foreign key, which the server refuses.
    const QString into = m_src + QStringLiteral("_stop");
    m_conn->ExecuteSQL(QStringLiteral("CREATE DATABASE `%1`").arg(into));
    // The database is new, but the name is given as taken, so the copy has to call itself "_copy1"
    // here too.
    thread->Target = {m_conn.get(), into, {Hostile}, true};
    thread->BatchRows = 500;
    // Turns null when the thread object is deleted, which is how the test learns that it is gone.
    QPointer<TCopyObjectsThread> guard(thread);
    Run run;
    Wire(*thread, run);
    QElapsedTimer sinceStop;
    qint64 lastPosition = 0;
    thread->OnProgress = [&](qint64, qint64 Position) {
        lastPosition = Position;
        // The running clock also serves as a flag: once it is valid, later progress reports do not
        // ask for a second stop.
        if (Position >= 20000 && !sinceStop.isValid()) {
            sinceStop.start();
            // Posted to the event loop, so Terminate runs after the progress handler has returned.
            // With the thread as context, the call is dropped if the thread is deleted first.
            QTimer::singleShot(0, thread, [thread] { thread->Terminate(); });
        }
    };
    bool ended = false;
    qint64 stopTook = -1;
    thread->OnEnd = [&] {
        ended = true;
        // Stays at -1 when the copy ends before the stop was asked, so the check below fails
        // instead of accepting a stop that never happened.
        stopTook = sinceStop.isValid() ? sinceStop.elapsed() : -1;
    };
    thread->start();
    // The waiting macros keep the event loop going, which the posted Terminate needs in order to
    // run.
    QTRY_VERIFY_WITH_TIMEOUT(ended, 120000);
    // The handlers refer to locals of this function, so the test waits until the thread object is
    // gone before it goes on.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000);
    qInfo("stop took %lld ms", stopTook);
    QVERIFY2(stopTook >= 0 && stopTook < 8000, qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status, QStringList{Hostile + QStringLiteral("_copy1")});
    QCOMPARE(run.errors.size(), 1);
    const QRegularExpression kept(QStringLiteral("keeps the first (\\d+) of 100000 rows"));
    const QRegularExpressionMatch match = kept.match(run.errors.first());
    QVERIFY2(match.hasMatch(), qPrintable(run.errors.first()));
    const QString rows = match.captured(1);
    // The stop was asked at 20000 rows or later, so fewer cannot be right, and all 100000 would
    // mean that the copy finished without stopping.
    QVERIFY(rows.toLongLong() >= 20000 && rows.toLongLong() < 100000);
    QCOMPARE(
        scalar(*m_conn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(into, Hostile + "_copy1"))),
        rows);
    QVERIFY(run.messages.last().startsWith(QLatin1String("Stopped: 0 of 1")));
    QVERIFY(lastPosition >= 20000);
    // The copied table is the only one in this database, so the single foreign key must be its
    // own.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT COUNT(*) FROM "
                                            "information_schema.REFERENTIAL_CONSTRAINTS WHERE "
                                            "CONSTRAINT_SCHEMA = '%1'")
                                 .arg(into)),
             QStringLiteral("1"));
}

// A stop asked while a view is created: the view is made whole, so it is reported (and
// selected by the caller) and counted; the next object is not copied.
void TestCopyObjectsLive::stopDuringCreateReportsWhatWasMade()
{
    const QString into = m_src + QStringLiteral("_stopview");
    m_conn->ExecuteSQL(QStringLiteral("CREATE DATABASE `%1`").arg(into));
    // The same view is listed twice only to have a second object in the queue that the stop can
    // leave out.
    TCopyObjectsThread *thread =
        NewThread(m_src, ItemType::View, {QStringLiteral("v1"), QStringLiteral("v1")}, into);
    Run run;
    Wire(*thread, run);
    // Delivered on this thread just before the view's create runs.
    thread->OnMessage = [&](const QString &Text, bool IsError) {
        (IsError ? run.errors : run.messages) << Text;
        // Terminate is called from inside Execute, when the first view has been announced. That
        // view is still created, and the stop takes effect before the second.
        if (Text.startsWith(QLatin1String("Copying \"v1\"")))
            thread->Terminate();
    };
    thread->Execute();
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status, QStringList{QStringLiteral("v1")});
    QCOMPARE(thread->Copied(), 1);
    QVERIFY2(run.messages.last().startsWith(QLatin1String("Stopped: 1 of 2")),
             qPrintable(run.messages.last()));
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT COUNT(*) FROM information_schema.VIEWS "
                                            "WHERE TABLE_SCHEMA = '%1'")
                                 .arg(into)),
             QStringLiteral("1"));
}

void TestCopyObjectsLive::invalidTargetIsSaid_data()
{
    QTest::addColumn<bool>("connection");
    QTest::newRow("a folder of a kind that takes no copies") << true;
    QTest::newRow("no connection") << false;
}

// A target the copy cannot use is said, and the run counts as failed: the dialog stays open.
void TestCopyObjectsLive::invalidTargetIsSaid()
{
    QFETCH(bool, connection);
    TCopyObjectsThread *thread = NewThread(m_src, ItemType::View, {QStringLiteral("v1")}, m_dst);
    // The first case keeps the connection and clears only this flag; the second replaces the whole
    // target with an empty one. Both must end in the same message.
    thread->Target.Valid = false;
    if (!connection)
        thread->Target = {};
    Run run;
    Wire(*thread, run);
    bool started = false, ended = false;
    thread->OnStart = [&] { started = true; };
    thread->OnEnd = [&] { ended = true; };
    thread->Execute();
    // Start and end are reported even when nothing is copied, so a caller that waits for the end
    // is not left waiting.
    QVERIFY(started && ended);
    QCOMPARE(run.errors, QStringList{QStringLiteral(
                             "Nothing was copied: objects cannot be copied into this folder.")});
    QVERIFY(run.status.isEmpty());
    QVERIFY(thread->Failed());
}

void TestCopyObjectsLive::missingObjectIsFailedCopy()
{
    // The missing view stands first and a good one second. The empty status below shows that the
    // run ended at the first error and did not go on to "v1".
    TCopyObjectsThread *thread =
        NewThread(m_src, ItemType::View, {QStringLiteral("no_such_view"), QStringLiteral("v1")},
                  m_dst, {QStringLiteral("v1")});
    Run run;
    Wire(*thread, run);
    thread->Execute();
    QVERIFY(run.status.isEmpty());
    QCOMPARE(run.errors.size(), 1);
    QVERIFY2(run.errors.first().contains(QLatin1String("no_such_view")),
             qPrintable(run.errors.first()));
    QVERIFY(thread->Failed());
    QVERIFY(run.messages.last().startsWith(QLatin1String("The copy ended at an error")));
    // Without a target the copy does nothing; with one, an object it cannot read raises.
    TMySQL dialect(m_conn.get());
    QVERIFY_THROWS_NO_EXCEPTION(dialect.CopyView(m_src, QStringLiteral("no_such_view"), nullptr,
                                                 m_dst, QStringLiteral("x"), 0));
    QVERIFY_THROWS_EXCEPTION(Exception,
                             dialect.CopyView(m_src, QStringLiteral("no_such_view"), m_conn.get(),
                                              m_dst, QStringLiteral("x"), 0));
}

// The server refuses values for generated columns: the rows go without them and the copy
// computes them again.
void TestCopyObjectsLive::generatedColumnsComputedAgain()
{
    // v is worked out when it is read and s is stored in the table, so both sorts of generated
    // column are covered.
    m_conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, a INT, "
                                      "v INT AS (a * 2) VIRTUAL, s VARCHAR(20) AS "
                                      "(CONCAT('n', a)) PERSISTENT) ENGINE=InnoDB")
                           .arg(q(m_src, "gen")));
    m_conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, a) VALUES (1, 5), (2, NULL), (3, -1)")
                           .arg(q(m_src, "gen")));
    TCopyObjectsThread *thread = NewThread(m_src, ItemType::Table, {QStringLiteral("gen")}, m_dst);
    Run run;
    Wire(*thread, run);
    thread->Execute();
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    // CONCAT_WS leaves out NULL values. In row 2 a is NULL, and so are v and s, which leaves just
    // "2".
    const auto rows = [this](const QString &Db) {
        const Access::ExecResult r = m_conn->Execute(
            QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(',', id, a, v, s) ORDER BY id "
                           "SEPARATOR ';') FROM %1")
                .arg(q(Db, "gen")));
        return QString::fromUtf8(r.rows->value(0, 0));
    };
    QCOMPARE(rows(m_dst), rows(m_src));
    // Checked against fixed values as well, since two equally wrong results would pass the line
    // above. Row 3 has a = -1, which gives v = -2 and s = "n-1".
    QCOMPARE(rows(m_dst), QStringLiteral("1,5,10,n5;2;3,-1,-2,n-1"));
}

void TestCopyObjectsLive::userCopyHasNoPassword()
{
    const QString account = m_user + QStringLiteral("@localhost");
    // Accounts belong to the server and not to a database, so both database names are empty. The
    // account's own name is given as taken, which forces the "_copy1" name.
    TCopyObjectsThread *thread =
        NewThread(QString(), ItemType::User, {account}, QString(), {account});
    Run run;
    Wire(*thread, run);
    thread->Execute();
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));
    QCOMPARE(run.status, QStringList{m_user + QStringLiteral("_copy1@localhost")});
    const QString created =
        scalar(*m_conn, QStringLiteral("SHOW CREATE USER '%1_copy1'@'localhost'").arg(m_user));
    // The copied account must be locked, so nobody can log in to it although it has no password.
    QVERIFY2(created.contains(QLatin1String("ACCOUNT LOCK")), qPrintable(created));
    QVERIFY2(!created.contains(QLatin1String("IDENTIFIED")), qPrintable(created));
    // An empty text would also be the answer for an account that does not exist; the statement
    // read above has already shown that it does.
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT authentication_string FROM mysql.user WHERE "
                                            "User = '%1_copy1' AND Host = 'localhost'")
                                 .arg(m_user)),
             QString());
}

void TestCopyObjectsLive::dialogCopiesFromTree()
{
    // connection > database > Tables > table, and the target database's Tables folder.
    QTreeWidget tree;
    auto *connectionNode = new QTreeWidgetItem(&tree, {QStringLiteral("live")});
    auto *data = new TItemData(ItemType::Connection);
    // The node gets a connection of its own, cloned from the test's. release() gives up the
    // clone's pointer, so from here on the item data is responsible for it.
    data->SetConnection(CloneConnection(m_conn.get()).release());
    data->Connection()->Connect();
    SetNodeData(connectionNode, data);
    // Only the connection node carries a connection, and the database is known only by its node's
    // text. The tree therefore needs these levels for the copy to find where an item belongs.
    const auto child = [](QTreeWidgetItem *Parent, TItemType Kind, const QString &Text) {
        auto *node = new QTreeWidgetItem(Parent, {Text});
        SetNodeData(node, new TItemData(Kind));
        return node;
    };
    QTreeWidgetItem *srcTables =
        child(child(connectionNode, ItemType::Database, m_src), ItemType::Tables, "Tables");
    QTreeWidgetItem *table = child(srcTables, ItemType::Table, QStringLiteral("parent"));
    QTreeWidgetItem *dstTables =
        child(child(connectionNode, ItemType::Database, m_dst), ItemType::Tables, "Tables");
    // The target folder's nodes are what the dialog can see as taken names. They match the tables
    // that earlier tests left in the database, so the next free name is "parent_copy2".
    child(dstTables, ItemType::Table, QStringLiteral("parent"));
    child(dstTables, ItemType::Table, QStringLiteral("parent_copy1"));

    TCopyObjectsDialog dialog;
    // Returns only when the dialog has closed. After a copy without errors it closes by itself, so
    // nothing here has to press a button.
    dialog.Execute({table}, nullptr, dstTables);
    QCOMPARE(dialog.Messages, TStrArray{QStringLiteral("parent_copy2")});
    QVERIFY(!dialog.Busy);
    QCOMPARE(dialog.CopyProgressBar->value(), 100);
    QCOMPARE(scalar(*m_conn, QStringLiteral("SELECT COUNT(*) FROM %1")
                                 .arg(q(m_dst, QStringLiteral("parent_copy2")))),
             QStringLiteral("3"));
}

// A failed copy is shown in the dialog, which waits for the user; nothing lands in Messages.
void TestCopyObjectsLive::dialogStaysOpenOnFailure()
{
    QTreeWidget tree;
    auto *connectionNode = new QTreeWidgetItem(&tree, {QStringLiteral("live")});
    auto *data = new TItemData(ItemType::Connection);
    data->SetConnection(CloneConnection(m_conn.get()).release());
    data->Connection()->Connect();
    SetNodeData(connectionNode, data);
    const auto child = [](QTreeWidgetItem *Parent, TItemType Kind, const QString &Text) {
        auto *node = new QTreeWidgetItem(Parent, {Text});
        SetNodeData(node, new TItemData(Kind));
        return node;
    };
    QTreeWidgetItem *views = child(child(connectionNode, ItemType::Database, m_src),
                                   ItemType::Views, QStringLiteral("Views"));
    QTreeWidgetItem *missing = child(views, ItemType::View, QStringLiteral("gone_view"));
    // This folder has no child nodes, so no name is taken and the only thing that can go wrong is
    // the missing source view.
    QTreeWidgetItem *target = child(child(connectionNode, ItemType::Database, m_dst),
                                    ItemType::Views, QStringLiteral("Views"));

    TCopyObjectsDialog dialog;
    QStringList shown;
    QString button;
    // Declared after the dialog and the lists that its handler uses, so it is destroyed before
    // them.
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        // Execute does not return while the dialog is open, so the timer looks from inside the
        // dialog's event loop. It acts only when the run is over and an error is listed.
        if (dialog.isVisible() && !dialog.Busy && dialog.ErrorsList->count() > 0) {
            for (int i = 0; i < dialog.ErrorsList->count(); ++i)
                shown << dialog.ErrorsList->item(i)->text();
            button = dialog.StopBtn->text();
            // Stopped before the click, so no further tick can add the same errors a second time.
            close.stop();
            dialog.StopBtn->click();
        }
    });
    close.start(10);
    dialog.Execute({missing}, nullptr, target);
    QVERIFY(dialog.Messages.isEmpty());
    // The button that stops a running copy must have changed its text once the run has ended,
    // because it now closes the dialog.
    QCOMPARE(button, QStringLiteral("Close"));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QLatin1String("gone_view")), qPrintable(shown.first()));
    QVERIFY(dialog.MessageLabel->text().startsWith(QLatin1String("The copy ended at an error")));
}

// Creates the application object that the tree and the dialogs need. The class is declared in this
// source file, so its moc output has to be included below.
QTEST_MAIN(TestCopyObjectsLive)
#include "tst_copyobjectslive.moc"
