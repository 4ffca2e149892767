// The data page changes exactly the row it shows, or nothing: checked on the live servers
// through a second session after every step, not through the grid.

#include "core/configfolder.h"
#include "platform/dataset/field.h"
#include "support/datapage.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QtTest>

#include <future>
#include <thread>

using namespace TestSupport;

class TestDataPageRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void refreshWithOtherColumns_data();
    void refreshWithOtherColumns();
    void writeAfterTableChanged_data();
    void writeAfterTableChanged();
    void closedPageLeavesTableFree();
    void pageOpensWhileClosedPageReleases();
    void partitionsAndChildren_data();
    void partitionsAndChildren();
    void rowMovedByVacuum_data();
    void rowMovedByVacuum();
    void keyTheServerChanged_data();
    void keyTheServerChanged();
    void typedKeyHeldBefore();
    void insertMovedByTrigger_data();
    void insertMovedByTrigger();
    void singlePrecisionKey_data();
    void singlePrecisionKey();
    void doubleRowsFound_data();
    void doubleRowsFound();
    void doubleTyped_data();
    void doubleTyped();
    void rowSecurityInsert();
    void readBackKeepsTransaction();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{

TField *Field(TDataSetFrame &Frame, const QString &Name)
{
    return Frame.GetDataSet()->FieldByName(Name);
}

bool Locate(TDataSetFrame &Frame, const QString &Name, const QVariant &Value)
{
    return Frame.GetDataSet()->Locate(Name, Value);
}

// Sets "name=value" pairs (an empty value sets NULL) on the current record.
void SetValues(TDataSetFrame &Frame, const QStringList &Pairs)
{
    for (const QString &pair : Pairs)
        Field(Frame, pair.section(u'=', 0, 0))->SetAsString(pair.section(u'=', 1));
}

// Posts what the record holds; the texts of the message boxes it showed.
QStringList Post(TDataSetFrame &Frame)
{
    MessageAnswers boxes;
    Frame.PostRecordBtnClick();
    return boxes.Texts;
}

QStringList Edit(TDataSetFrame &Frame, const QStringList &Pairs)
{
    Frame.EditRecordBtnClick();
    SetValues(Frame, Pairs);
    const QStringList texts = Post(Frame);
    if (Frame.GetDataSet()->State() != dsBrowse)
        Frame.CancelRecordBtnClick();
    return texts;
}

QStringList Delete(TDataSetFrame &Frame)
{
    MessageAnswers answers({QMessageBox::Ok, QMessageBox::Ok});
    Frame.DeleteRecordBtnClick();
    return answers.Texts.mid(1); // after the question
}

QString Replaced(QString Statement, const QString &Table)
{
    return Statement.replace(QStringLiteral("%1"), Table);
}

void Run(TMConnection &Conn, const QStringList &Statements, const QString &Table)
{
    for (const QString &statement : Statements)
        Conn.ExecuteSQL(Replaced(statement, Table));
}

// Firebird folds unquoted names to upper case.
QString TableName(const QString &Kind, const QString &Prefix)
{
    const QString name = uniqueName(Prefix);
    return Kind == u"firebird" ? name.toUpper() : name;
}

// SQL that gives exactly m * 2^e (e < 0) in the kind's double type, from integers only: what
// the fixtures store does not go through the literals under test.
QString Exactly(const QString &Type, qint64 M, int E)
{
    QString sql = QStringLiteral("CAST(%1 AS %2)").arg(M).arg(Type);
    for (; E < 0; E += std::min(-E, 62))
        sql += QStringLiteral(" / %1").arg(qint64(1) << std::min(-E, 62));
    for (; E > 0; E -= std::min(E, 62))
        sql += QStringLiteral(" * %1").arg(qint64(1) << std::min(E, 62));
    return sql;
}

} // namespace

void TestDataPageRows::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestDataPageRows::refreshWithOtherColumns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("addColumn");
    QTest::addColumn<QString>("dropColumn");
    QTest::newRow("postgresql keyless") << "postgresql"
                                        << "CREATE TABLE %1 (id integer, name varchar(20))"
                                        << "ALTER TABLE %1 ADD COLUMN c varchar(20)"
                                        << "ALTER TABLE %1 DROP COLUMN c";
    QTest::newRow("sqlite keyless") << "sqlite"
                                    << "CREATE TABLE %1 (id integer, name varchar(20))"
                                    << "ALTER TABLE %1 ADD COLUMN c varchar(20)"
                                    << "ALTER TABLE %1 DROP COLUMN c";
    QTest::newRow("mysql key, column first")
        << "mysql"
        << "CREATE TABLE %1 (id integer PRIMARY KEY, name varchar(20))"
        << "ALTER TABLE %1 ADD COLUMN c varchar(20) FIRST"
        << "ALTER TABLE %1 DROP COLUMN c";
    QTest::newRow("mysql keyless") << "mysql"
                                   << "CREATE TABLE %1 (id integer, name varchar(20))"
                                   << "ALTER TABLE %1 ADD COLUMN c varchar(20) FIRST"
                                   << "ALTER TABLE %1 DROP COLUMN c";
    QTest::newRow("firebird keyless")
        << "firebird"
        << "CREATE TABLE %1 (id integer, name varchar(20) character set utf8)"
        << "ALTER TABLE %1 ADD c varchar(20) character set utf8"
        << "ALTER TABLE %1 DROP c";
}

// A Refresh after the table's columns changed sets the page up as a first open: an edit and
// a delete reach the one row shown, an added column's value is stored, an insert after a
// dropped column names the columns there are, and the row key stays hidden.
void TestDataPageRows::refreshWithOtherColumns()
{
    QFETCH(QString, kind);
    QFETCH(QString, create);
    QFETCH(QString, addColumn);
    QFETCH(QString, dropColumn);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    if (kind == u"sqlite") {
        // DROP COLUMN needs SQLite 3.35: the system's library, not SQLCipher's older one.
        conn->Disconnect();
        conn->SetLibraryLocation(QStringLiteral("libsqlite3.so.0"));
        conn->Connect();
    }
    const QString table = TableName(kind, QStringLiteral("dprefresh"));
    Run(*conn, {create}, table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    for (int i = 1; i <= 4; ++i)
        conn->ExecuteSQL(
            QStringLiteral("INSERT INTO %1 (id, name) VALUES (%2, 'r%2')").arg(table).arg(i));
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto stored = [&](const QString &Columns) {
        return queryRows(*other,
                         QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(Columns, table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    const QStringList visibleBefore = [&] {
        QStringList names;
        for (TField *field : frame->GetDataSet()->Fields())
            if (field->Visible())
                names << field->FieldName().toLower();
        return names;
    }();
    QVERIFY(Locate(*frame, QStringLiteral("id"), 1));
    QCOMPARE(Edit(*frame, {QStringLiteral("name=r1x")}), QStringList());

    // The program's own query page changes the table; the page is refreshed.
    Run(*conn, {addColumn}, table);
    frame->ReloadRecordsBtnClick();
    QStringList visible;
    for (TField *field : frame->GetDataSet()->Fields())
        if (field->Visible())
            visible << field->FieldName().toLower();
    QStringList expected = visibleBefore;
    if (kind == u"mysql")
        expected.prepend(QStringLiteral("c"));
    else
        expected.append(QStringLiteral("c"));
    QCOMPARE(visible, expected);

    QVERIFY(Locate(*frame, QStringLiteral("id"), 2));
    QCOMPARE(Edit(*frame, {QStringLiteral("name=changed"), QStringLiteral("c=cc")}), QStringList());
    QCOMPARE(stored(QStringLiteral("id, name, c")),
             QStringList({"1|r1x|", "2|changed|cc", "3|r3|", "4|r4|"}));
    QVERIFY(Locate(*frame, QStringLiteral("id"), 3));
    QCOMPARE(Delete(*frame), QStringList());
    QCOMPARE(stored(QStringLiteral("id, name, c")),
             QStringList({"1|r1x|", "2|changed|cc", "4|r4|"}));

    Run(*conn, {dropColumn}, table);
    frame->ReloadRecordsBtnClick();
    QVERIFY(!frame->GetDataSet()->FindField(QStringLiteral("c")));
    frame->AddRecordBtnClick();
    SetValues(*frame, {QStringLiteral("id=5"), QStringLiteral("name=new")});
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(stored(QStringLiteral("id, name")),
             QStringList({"1|r1x", "2|changed", "4|r4", "5|new"}));
    QVERIFY(Locate(*frame, QStringLiteral("id"), 4));
    QCOMPARE(Edit(*frame, {QStringLiteral("name=last")}), QStringList());
    QCOMPARE(stored(QStringLiteral("id, name")),
             QStringList({"1|r1x", "2|changed", "4|last", "5|new"}));
}

void TestDataPageRows::writeAfterTableChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("elsewhere"); // run on a second session, not the page's
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("stored");
    const QString wide = QString(30, u'w');
    QTest::newRow("type widened here")
        << "ALTER TABLE %1 ALTER name TYPE varchar(40) character set utf8" << false << false
        << QStringList{"name=" + wide} << "id, name" << QStringList{"1|warm", "2|" + wide};
    QTest::newRow("type widened in a block here")
        << "EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'ALTER TABLE %1 ALTER name TYPE varchar(40) "
           "character set utf8'; END"
        << false << false << QStringList{"name=" + wide} << "id, name"
        << QStringList{"1|warm", "2|" + wide};
    QTest::newRow("type widened elsewhere, refreshed")
        << "ALTER TABLE %1 ALTER name TYPE varchar(40) character set utf8" << true << true
        << QStringList{"name=" + wide} << "id, name" << QStringList{"1|warm", "2|" + wide};
    QTest::newRow("type widened elsewhere, not refreshed")
        << "ALTER TABLE %1 ALTER name TYPE varchar(40) character set utf8" << true << false
        << QStringList{"name=" + wide} << "id, name" << QStringList{"1|warm", "2|" + wide};
    QTest::newRow("integer widened elsewhere, not refreshed")
        << "ALTER TABLE %1 ALTER n TYPE bigint" << true << false << QStringList{"n=5000000000"}
        << "id, n" << QStringList{"1|1", "2|5000000000"};
    QTest::newRow("integer widened here, refreshed")
        << "ALTER TABLE %1 ALTER n TYPE bigint" << false << true << QStringList{"n=5000000000"}
        << "id, n" << QStringList{"1|1", "2|5000000000"};
    QTest::newRow("column added here, refreshed")
        << "ALTER TABLE %1 ADD d varchar(20) character set utf8" << false << true
        << QStringList{"name=two", "d=dd"} << "id, name, d" << QStringList{"1|warm|", "2|two|dd"};
    QTest::newRow("column dropped here")
        << "ALTER TABLE %1 DROP c" << false << true << QStringList{"name=two"} << "id, name"
        << QStringList{"1|warm", "2|two"};
    QTest::newRow("column dropped elsewhere")
        << "ALTER TABLE %1 DROP c" << true << true << QStringList{"name=two"} << "id, name"
        << QStringList{"1|warm", "2|two"};
}

// Firebird keeps a keyed post's statement prepared for the next of its shape: after the
// table's columns change (through the page's session, or another one, refreshed or not), the
// next post writes what was typed into the table as it now is.
void TestDataPageRows::writeAfterTableChanged()
{
    QFETCH(QString, change);
    QFETCH(bool, elsewhere);
    QFETCH(bool, refresh);
    QFETCH(QStringList, typed);
    QFETCH(QString, columns);
    QFETCH(QStringList, stored);
    TempFolder folder;
    const QString kind = QStringLiteral("firebird");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = TableName(kind, QStringLiteral("dpkept"));
    Run(*conn,
        {"CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, name varchar(20) character set utf8, "
         "c varchar(20) character set utf8, n integer)",
         "INSERT INTO %1 (id, name, n) VALUES (1, 'r1', 1)",
         "INSERT INTO %1 (id, name, n) VALUES (2, 'r2', 2)"},
        table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    // The statement of the later post, prepared by this one.
    QVERIFY(Locate(*frame, QStringLiteral("id"), 1));
    QCOMPARE(Edit(*frame, {QStringLiteral("name=warm")}), QStringList());
    QVERIFY(Locate(*frame, QStringLiteral("id"), 2));
    QCOMPARE(Edit(*frame, {QStringLiteral("n=3")}), QStringList());

    Run(elsewhere ? *other : *conn, {change}, table);
    if (refresh)
        frame->ReloadRecordsBtnClick();
    QVERIFY(Locate(*frame, QStringLiteral("id"), 2));
    QCOMPARE(Edit(*frame, typed), QStringList());
    QCOMPARE(queryRows(*other, QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(columns, table)),
             stored);
}

// A write kept prepared holds its table against another session's DROP: closing the page
// frees it on the server, also while the page's connection then stays idle.
void TestDataPageRows::closedPageLeavesTableFree()
{
    TempFolder folder;
    const QString kind = QStringLiteral("firebird");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = TableName(kind, QStringLiteral("dpfree"));
    Run(*conn,
        {"CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, name varchar(20) character set utf8)",
         "INSERT INTO %1 (id, name) VALUES (1, 'r1')",
         "INSERT INTO %1 (id, name) VALUES (2, 'r2')"},
        table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    {
        std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
        frame->show();
        QVERIFY(frame->OpenData(1));
        for (int id : {1, 2}) {
            QVERIFY(Locate(*frame, QStringLiteral("id"), id));
            QCOMPARE(Edit(*frame, {QStringLiteral("name=kept")}), QStringList());
        }
    }
    // The other session waits for the table as long as its lock wait allows, then fails.
    Run(*other, {"DROP TABLE %1"}, table);
    QCOMPARE(queryRows(*other, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                              "RDB$RELATION_NAME = '%1'")
                                   .arg(table)),
             QStringList{QStringLiteral("0")});
}

// The release of a closed page's kept writes holds the session a moment without marking it: a
// page opened meanwhile is not told the connection is busy, and reads once the release is done.
void TestDataPageRows::pageOpensWhileClosedPageReleases()
{
    TempFolder folder;
    const QString kind = QStringLiteral("firebird");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = TableName(kind, QStringLiteral("dprel"));
    Run(*conn,
        {"CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, name varchar(20) character set utf8)",
         "INSERT INTO %1 (id, name) VALUES (1, 'r1')"},
        table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    std::unique_ptr<TDataSetFrame> first = OpenTableFrame(*conn, kind, table);
    first->show();
    QVERIFY(first->OpenData(1));
    QVERIFY(Locate(*first, QStringLiteral("id"), 1));
    QCOMPARE(Edit(*first, {QStringLiteral("name=first")}), QStringList());

    // The session held elsewhere until the release has started: the release then waits for
    // it, as a release that has begun its round trip holds it, however late its thread runs.
    std::promise<void> held;
    std::promise<void> letGo;
    std::shared_future<void> go = letGo.get_future().share();
    std::thread holder([&conn, &held, go] {
        std::lock_guard<std::recursive_mutex> lock(conn->SessionLock());
        held.set_value();
        go.wait();
    });
    bool released = false;
    const auto join = qScopeGuard([&] {
        if (!released)
            letGo.set_value();
        holder.join();
    });
    held.get_future().wait();
    first.reset();
    QVERIFY(!conn->SessionInUse());
    std::unique_ptr<TDataSetFrame> second = OpenTableFrame(*conn, kind, table);
    second->show();
    letGo.set_value();
    released = true;
    {
        MessageBoxes boxes;
        QVERIFY(second->OpenData(1));
        QCOMPARE(boxes.Texts, QStringList());
    }
    QVERIFY(Locate(*second, QStringLiteral("id"), 1));
    QCOMPARE(Edit(*second, {QStringLiteral("name=second")}), QStringList());
    QCOMPARE(queryRows(*other, QStringLiteral("SELECT id, name FROM %1").arg(table)),
             QStringList{QStringLiteral("1|second")});
}

void TestDataPageRows::partitionsAndChildren_data()
{
    QTest::addColumn<QStringList>("setup");
    // The row edited and deleted, found by its v; the rows of each table after each step as
    // "table|k|v", the table named by the suffix of its name.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("afterEdit");
    QTest::addColumn<QStringList>("afterDelete");
    QTest::newRow("partitioned, no key")
        << QStringList{"CREATE TABLE %1 (k integer, v text) PARTITION BY LIST (k)",
                       "CREATE TABLE %1_p1 PARTITION OF %1 FOR VALUES IN (1)",
                       "CREATE TABLE %1_p2 PARTITION OF %1 FOR VALUES IN (2)",
                       "INSERT INTO %1 VALUES (1, 'r1'), (2, 'r2')"}
        << "r1" << QStringList{"p1|1|edited", "p2|2|r2"} << QStringList{"p2|2|r2"};
    QTest::newRow("inherited, no key")
        << QStringList{"CREATE TABLE %1 (k integer, v text)", "CREATE TABLE %1_c () INHERITS (%1)",
                       "INSERT INTO %1 VALUES (1, 'r1')", "INSERT INTO %1_c VALUES (2, 'r2')"}
        << "r1" << QStringList{"|1|edited", "c|2|r2"} << QStringList{"c|2|r2"};
    QTest::newRow("inherited key in both tables")
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v text)",
                       "CREATE TABLE %1_c () INHERITS (%1)", "INSERT INTO %1 VALUES (2, 'parent')",
                       "INSERT INTO %1_c VALUES (2, 'child')"}
        << "parent" << QStringList{"|2|edited", "c|2|child"} << QStringList{"c|2|child"};
    QTest::newRow("inherited key, child's row edited")
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v text)",
                       "CREATE TABLE %1_c () INHERITS (%1)", "INSERT INTO %1 VALUES (2, 'parent')",
                       "INSERT INTO %1_c VALUES (2, 'child')"}
        << "child" << QStringList{"|2|parent", "c|2|edited"} << QStringList{"|2|parent"};
}

// A key, or a ctid, is unique only within one table of a partitioned or inherited tree: an
// edit or delete of one row of the parent's page reaches that row alone.
void TestDataPageRows::partitionsAndChildren()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, target);
    QFETCH(QStringList, afterEdit);
    QFETCH(QStringList, afterDelete);
    TempFolder folder;
    const QString kind = QStringLiteral("postgresql");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dppart"));
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE %1 CASCADE").arg(table)}};
    Run(*conn, setup, table);
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto stored = [&] {
        return queryRows(*other, QStringLiteral("SELECT substr(tableoid::regclass::text, %1), k, v "
                                                "FROM %2 ORDER BY 1, 2, 3")
                                     .arg(table.size() + 2)
                                     .arg(table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QVERIFY(Locate(*frame, QStringLiteral("v"), target));
    QCOMPARE(Edit(*frame, {QStringLiteral("v=edited")}), QStringList());
    QCOMPARE(stored(), afterEdit);
    // The edited row again: it was read back with its new place.
    QVERIFY(Locate(*frame, QStringLiteral("v"), QStringLiteral("edited")));
    QCOMPARE(Delete(*frame), QStringList());
    QCOMPARE(stored(), afterDelete);
}

void TestDataPageRows::rowMovedByVacuum_data()
{
    QTest::addColumn<QString>("kind");
    // What another session does while the page shows r1 .. r3; run again until the place of
    // the shown row holds another row (a snapshot of a concurrent session keeps deleted rows
    // in their place), so every statement can be repeated.
    QTest::addColumn<QStringList>("meanwhile");
    // Gives a row once the shown row's place holds another row.
    QTest::addColumn<QString>("placeTaken");
    // The row the user then edits and deletes, and the rows the table holds throughout.
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("postgresql vacuum full")
        << "postgresql" << QStringList{"DELETE FROM %1 WHERE k = 1", "VACUUM FULL %1"}
        << "SELECT k FROM %1 WHERE ctid = '(0,2)' AND k = 3" << 2 << QStringList{"2|r2", "3|r3"};
    QTest::newRow("postgresql vacuum, then an insert")
        << "postgresql"
        << QStringList{"DELETE FROM %1 WHERE k IN (1, 9)", "VACUUM %1",
                       "INSERT INTO %1 VALUES (9, 'theirs')"}
        << "SELECT k FROM %1 WHERE ctid = '(0,1)' AND k = 9" << 1
        << QStringList{"2|r2", "3|r3", "9|theirs"};
    QTest::newRow("sqlite vacuum")
        << "sqlite" << QStringList{"DELETE FROM %1 WHERE k = 1", "VACUUM"}
        << "SELECT k FROM %1 WHERE rowid = 2 AND k = 3" << 2 << QStringList{"2|r2", "3|r3"};
}

// A row found by its ctid or row id must still hold what the page shows: after another
// session's VACUUM the place holds another row, and the change is refused.
void TestDataPageRows::rowMovedByVacuum()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, meanwhile);
    QFETCH(QString, placeTaken);
    QFETCH(int, shown);
    QFETCH(QStringList, rows);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dpvacuum"));
    Run(*conn,
        {"CREATE TABLE %1 (k integer, v varchar(20))", "INSERT INTO %1 VALUES (1, 'r1')",
         "INSERT INTO %1 VALUES (2, 'r2')", "INSERT INTO %1 VALUES (3, 'r3')"},
        table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));

    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    // Tests running beside this one hold snapshots for a moment; the deleted row keeps its
    // place until none of them can see it.
    QDeadlineTimer deadline(60000);
    for (;;) {
        Run(*other, meanwhile, table);
        if (!queryRows(*other, placeTaken.arg(table)).isEmpty())
            break;
        if (deadline.hasExpired())
            QSKIP("Another session kept the deleted row in its place for a minute");
        QTest::qWait(250);
    }
    const auto stored = [&] {
        return queryRows(*other, QStringLiteral("SELECT k, v FROM %1 ORDER BY k").arg(table));
    };
    QCOMPARE(stored(), rows);

    QVERIFY(Locate(*frame, QStringLiteral("k"), shown));
    QStringList texts = Edit(*frame, {QStringLiteral("v=mine")});
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().contains(QStringLiteral("not found")), qPrintable(texts.first()));
    QCOMPARE(stored(), rows);
    QVERIFY(Locate(*frame, QStringLiteral("k"), shown));
    texts = Delete(*frame);
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().contains(QStringLiteral("not found")), qPrintable(texts.first()));
    QCOMPARE(stored(), rows);
}

void TestDataPageRows::keyTheServerChanged_data()
{
    QTest::addColumn<QStringList>("setup");
    // Run on the page's own session before the insert.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("typed");
    // The id the page shows after the post.
    QTest::addColumn<QString>("shownId");
    // What the refusal of the edit and the delete says; empty: both are done.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("afterEdit");
    QTest::addColumn<QStringList>("afterDelete");
    QTest::newRow("trigger numbers the key, after another table's insert")
        << QStringList{"CREATE TABLE %1_o (id integer AUTO_INCREMENT PRIMARY KEY, v varchar(20))",
                       "CREATE TABLE %1 (id integer AUTO_INCREMENT PRIMARY KEY, v varchar(20))",
                       "INSERT INTO %1 (id, v) VALUES (1, 'old')",
                       "CREATE TRIGGER %1_t BEFORE INSERT ON %1 FOR EACH ROW SET NEW.id = 101"}
        << QStringList{"INSERT INTO %1_o (v) VALUES ('other')"} << QStringList{"v=new"} << "101"
        << "" << QStringList{"1|old", "101|edited"} << QStringList{"1|old"};
    QTest::newRow("trigger moves a typed key")
        << QStringList{"CREATE TABLE %1 (id integer PRIMARY KEY, v varchar(20))",
                       "INSERT INTO %1 VALUES (5, 'old')",
                       "CREATE TRIGGER %1_t BEFORE INSERT ON %1 FOR EACH ROW "
                       "SET NEW.id = NEW.id + 100"}
        << QStringList{} << QStringList{"id=5", "v=new"} << "105"
        << "" << QStringList{"5|old", "105|edited"} << QStringList{"5|old"};
    // The older row holds every value written: it is never taken for the new one.
    QTest::newRow("trigger moves a typed key onto an equal row")
        << QStringList{"CREATE TABLE %1 (id integer PRIMARY KEY, v varchar(20))",
                       "INSERT INTO %1 VALUES (5, 'x')",
                       "CREATE TRIGGER %1_t BEFORE INSERT ON %1 FOR EACH ROW "
                       "SET NEW.id = NEW.id + 100"}
        << QStringList{} << QStringList{"id=5", "v=x"} << "105"
        << "" << QStringList{"5|x", "105|edited"} << QStringList{"5|x"};
    QTest::newRow("trigger moves a typed auto_increment key")
        << QStringList{"CREATE TABLE %1 (id integer AUTO_INCREMENT PRIMARY KEY, v varchar(20))",
                       "INSERT INTO %1 VALUES (5, 'old')",
                       "CREATE TRIGGER %1_t BEFORE INSERT ON %1 FOR EACH ROW "
                       "SET NEW.id = NEW.id + 100"}
        << QStringList{} << QStringList{"id=5", "v=new"} << "105"
        << "" << QStringList{"5|old", "105|edited"} << QStringList{"5|old"};
    QTest::newRow("keyless, trigger, an older equal row")
        << QStringList{"CREATE TABLE %1 (id integer, v varchar(20) COLLATE utf8mb4_bin) "
                       "CHARACTER SET utf8mb4",
                       "INSERT INTO %1 VALUES (1, 'NEW')",
                       "CREATE TRIGGER %1_t BEFORE INSERT ON %1 FOR EACH ROW "
                       "SET NEW.v = UPPER(NEW.v)"}
        << QStringList{} << QStringList{"id=1", "v=new"} << "1"
        << "hold the same values" << QStringList{"1|NEW", "1|NEW"} << QStringList{"1|NEW", "1|NEW"};
    // The refusal says that the rows cannot be told apart, not that the new one is unknown.
    QTest::newRow("keyless, two equal rows")
        << QStringList{"CREATE TABLE %1 (id integer, v varchar(20))",
                       "INSERT INTO %1 VALUES (1, 'a')"}
        << QStringList{} << QStringList{"id=1", "v=a"} << "1"
        << "hold the same values" << QStringList{"1|a", "1|a"} << QStringList{"1|a", "1|a"};
    QTest::newRow("zero typed into auto_increment")
        << QStringList{"CREATE TABLE %1 (id integer AUTO_INCREMENT PRIMARY KEY, v varchar(20))",
                       "INSERT INTO %1 VALUES (1, 'old')"}
        << QStringList{} << QStringList{"id=0", "v=new"} << "2"
        << "" << QStringList{"1|old", "2|edited"} << QStringList{"1|old"};
}

// MariaDB: a row is taken for the inserted one only as the server tells it (RETURNING, the key
// it numbered); a change of a row that others equal is refused and says so.
void TestDataPageRows::keyTheServerChanged()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, before);
    QFETCH(QStringList, typed);
    QFETCH(QString, shownId);
    QFETCH(QString, refusal);
    QFETCH(QStringList, afterEdit);
    QFETCH(QStringList, afterDelete);
    TempFolder folder;
    const QString kind = QStringLiteral("mysql");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dpkey"));
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE IF EXISTS %1, %1_o").arg(table)}};
    Run(*conn, setup, table);
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto stored = [&] {
        return queryRows(*other, QStringLiteral("SELECT id, v FROM %1 ORDER BY id").arg(table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    Run(*conn, before, table);
    frame->AddRecordBtnClick();
    SetValues(*frame, typed);
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
    QCOMPARE(Field(*frame, QStringLiteral("id"))->AsString(), shownId);
    const QStringList edited = Edit(*frame, {QStringLiteral("v=edited")});
    if (refusal.isEmpty()) {
        QCOMPARE(edited, QStringList());
    } else {
        QCOMPARE(edited.size(), 1);
        QVERIFY2(edited.first().contains(refusal), qPrintable(edited.first()));
    }
    QCOMPARE(stored(), afterEdit);
    const QStringList deleted = Delete(*frame);
    if (refusal.isEmpty()) {
        QCOMPARE(deleted, QStringList());
    } else {
        QCOMPARE(deleted.size(), 1);
        QVERIFY2(deleted.first().contains(refusal), qPrintable(deleted.first()));
    }
    QCOMPARE(stored(), afterDelete);
}

// PostgreSQL, no RETURNING through a rule: a rule stores the row under another key, and the
// typed key finds an older row holding every value written. That row is not taken for the new
// one (the key held it before the INSERT): a change asks for a Refresh and sends nothing.
void TestDataPageRows::typedKeyHeldBefore()
{
    TempFolder folder;
    const QString kind = QStringLiteral("postgresql");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dpmoved"));
    Run(*conn,
        {"CREATE TABLE %1 (id integer PRIMARY KEY, v varchar(20))",
         "CREATE TABLE %1_c () INHERITS (%1)", "INSERT INTO %1 VALUES (5, 'x')",
         "CREATE RULE %1_r AS ON INSERT TO %1 DO INSTEAD "
         "INSERT INTO %1_c VALUES (NEW.id + 100, NEW.v)"},
        table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE %1 CASCADE").arg(table)}};
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto stored = [&] {
        return queryRows(*other, QStringLiteral("SELECT id, v FROM %1 ORDER BY id").arg(table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    frame->AddRecordBtnClick();
    SetValues(*frame, {QStringLiteral("id=5"), QStringLiteral("v=x")});
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(stored(), QStringList({"5|x", "105|x"}));
    const QStringList edited = Edit(*frame, {QStringLiteral("v=mine")});
    QCOMPARE(edited.size(), 1);
    QVERIFY2(edited.first().contains(QStringLiteral("Refresh")), qPrintable(edited.first()));
    QCOMPARE(stored(), QStringList({"5|x", "105|x"}));
    QCOMPARE(Delete(*frame).size(), 1);
    QCOMPARE(stored(), QStringList({"5|x", "105|x"}));
}

void TestDataPageRows::insertMovedByTrigger_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("typed");
    // What the post's message says (empty: none), whether the row left insert state, and
    // whether the page still shows it (not where the table holds nothing of it).
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<bool>("shown");
    // The server's rows after the post, the edit and the delete: "table|k|v|d", the table named
    // by the suffix of its name; what the refusal of the edit and delete says (empty: done).
    QTest::addColumn<QStringList>("afterPost");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("afterEdit");
    QTest::addColumn<QStringList>("afterDelete");
    const QString pgMove = "CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$BEGIN INSERT INTO %1_c VALUES (NEW.*); RETURN NULL; END$$";
    const QString pgTrigger =
        "CREATE TRIGGER %1_t BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION %1_f()";
    QTest::newRow("postgresql child, key")
        << "postgresql"
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v text, d text DEFAULT 'dflt')",
                       "CREATE TABLE %1_c () INHERITS (%1)", pgMove, pgTrigger}
        << QStringList{"k=1", "v=one"} << "" << true << true << QStringList{"c|1|one|dflt"} << ""
        << QStringList{"c|1|edited|dflt"} << QStringList{};
    QTest::newRow("postgresql child, no key")
        << "postgresql"
        << QStringList{"CREATE TABLE %1 (k integer, v text, d text DEFAULT 'dflt')",
                       "CREATE TABLE %1_c () INHERITS (%1)",
                       "INSERT INTO %1 VALUES (2, 'p', 'p')",
                       pgMove,
                       pgTrigger,
                       "INSERT INTO %1_c VALUES (2, 'c', 'c')"}
        << QStringList{"k=1", "v=one"} << "" << true << true
        << QStringList{"|2|p|p", "c|1|one|dflt", "c|2|c|c"} << ""
        << QStringList{"|2|p|p", "c|1|edited|dflt", "c|2|c|c"} << QStringList{"|2|p|p", "c|2|c|c"};
    // No key typed: the one row holding the values written (a text column's are not compared).
    QTest::newRow("postgresql child, serial key not typed")
        << "postgresql"
        << QStringList{"CREATE TABLE %1 (k serial PRIMARY KEY, v varchar(20), "
                       "d text DEFAULT 'dflt')",
                       "CREATE TABLE %1_c () INHERITS (%1)", pgMove, pgTrigger}
        << QStringList{"v=one"} << "" << true << true << QStringList{"c|1|one|dflt"} << ""
        << QStringList{"c|1|edited|dflt"} << QStringList{};
    // The child held the typed key before: that row is never taken for the new one, and the
    // new one leaves the page.
    QTest::newRow("postgresql child held the key")
        << "postgresql"
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v text, d text DEFAULT 'dflt')",
                       "CREATE TABLE %1_c () INHERITS (%1)", "INSERT INTO %1_c VALUES (1, 'one')",
                       pgMove, pgTrigger}
        << QStringList{"k=1", "v=one"} << "cannot tell it" << true << false
        << QStringList{"c|1|one|dflt", "c|1|one|dflt"} << "" << QStringList{} << QStringList{};
    // The trigger stores the row changed: never shown with the values typed (a varchar is
    // compared, so the key and the value typed find nothing).
    QTest::newRow("postgresql child, trigger changes the row")
        << "postgresql"
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v varchar(20), d text DEFAULT "
                       "'dflt')",
                       "CREATE TABLE %1_c () INHERITS (%1)",
                       "CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                       "INSERT INTO %1_c VALUES (NEW.k, upper(NEW.v), NEW.d); RETURN NULL; END$$",
                       pgTrigger}
        << QStringList{"k=7", "v=seven"} << "cannot tell it" << true << false
        << QStringList{"c|7|SEVEN|dflt"} << "" << QStringList{} << QStringList{};
    QTest::newRow("postgresql another table")
        << "postgresql"
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v text, d text DEFAULT 'dflt')",
                       "CREATE TABLE %1_c (k integer, v text, d text)", pgMove, pgTrigger}
        << QStringList{"k=1", "v=one"} << "stored no row in the table" << true << false
        << QStringList{"c|1|one|dflt"} << "" << QStringList{} << QStringList{};
    QTest::newRow("postgresql trigger drops the row")
        << "postgresql"
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v text, d text DEFAULT 'dflt')",
                       "CREATE TABLE %1_c () INHERITS (%1)",
                       "CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN RETURN NULL; END$$",
                       pgTrigger}
        << QStringList{"k=1", "v=one"} << "inserted no row" << false << true << QStringList{} << ""
        << QStringList{} << QStringList{};
    QTest::newRow("sqlite raise(ignore)")
        << "sqlite"
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v text, d text DEFAULT 'dflt')",
                       "CREATE TABLE %1_c (k integer, v text, d text)",
                       "CREATE TRIGGER %1_t BEFORE INSERT ON %1 BEGIN SELECT RAISE(IGNORE); END"}
        << QStringList{"k=1", "v=one"} << "inserted no row" << false << true << QStringList{} << ""
        << QStringList{} << QStringList{};
    QTest::newRow("sqlite stored elsewhere, raise(ignore)")
        << "sqlite"
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v text, d text DEFAULT 'dflt')",
                       "CREATE TABLE %1_c (k integer, v text, d text)",
                       "CREATE TRIGGER %1_t BEFORE INSERT ON %1 BEGIN "
                       "INSERT INTO %1_c VALUES (NEW.k, NEW.v, NEW.d); SELECT RAISE(IGNORE); END"}
        << QStringList{"k=1", "v=one"} << "stored no row in the table" << true << false
        << QStringList{"c|1|one|dflt"} << "" << QStringList{} << QStringList{};
    // An audit trigger: a row of its own elsewhere, and the insert's row thrown away.
    QTest::newRow("postgresql audit, then drop")
        << "postgresql"
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v text, d text DEFAULT 'dflt')",
                       "CREATE TABLE %1_c (k integer, v text, d text)",
                       "CREATE FUNCTION %1_f() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN INSERT INTO %1_c VALUES (0, 'audit', NEW.v); RETURN NULL; END$$",
                       pgTrigger}
        << QStringList{"k=1", "v=one"} << "stored no row in the table" << true << false
        << QStringList{"c|0|audit|one"} << "" << QStringList{} << QStringList{};
    QTest::newRow("sqlite audit, then raise(ignore)")
        << "sqlite"
        << QStringList{"CREATE TABLE %1 (k integer PRIMARY KEY, v text, d text DEFAULT 'dflt')",
                       "CREATE TABLE %1_c (k integer, v text, d text)",
                       "CREATE TRIGGER %1_t BEFORE INSERT ON %1 BEGIN "
                       "INSERT INTO %1_c VALUES (0, 'audit', NEW.v); SELECT RAISE(IGNORE); END"}
        << QStringList{"k=1", "v=one"} << "stored no row in the table" << true << false
        << QStringList{"c|0|audit|one"} << "" << QStringList{} << QStringList{};
}

// An INSERT a row trigger counts no row for (PostgreSQL's RETURN NULL after moving the row to a
// child table, SQLite's RAISE(IGNORE)) is refused only when nothing was stored. A row stored
// under the table is found by a key that held no row before and shown as the server holds it,
// to be edited and deleted; one stored elsewhere, changed, or alike to an older row is told and
// leaves the page (never shown as typed), and a second Post stores nothing.
void TestDataPageRows::insertMovedByTrigger()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, setup);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(bool, posted);
    QFETCH(bool, shown);
    QFETCH(QStringList, afterPost);
    QFETCH(QString, refusal);
    QFETCH(QStringList, afterEdit);
    QFETCH(QStringList, afterDelete);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dptrig"));
    const bool pg = kind == u"postgresql";
    const TCleanUp drop{*conn,
                        pg ? QStringList{QStringLiteral("DROP TABLE %1 CASCADE").arg(table),
                                         QStringLiteral("DROP TABLE IF EXISTS %1_c").arg(table),
                                         QStringLiteral("DROP FUNCTION %1_f()").arg(table)}
                           : QStringList{QStringLiteral("DROP TABLE %1").arg(table),
                                         QStringLiteral("DROP TABLE %1_c").arg(table)}};
    Run(*conn, setup, table);
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    // The rows of the table and of the other one, "|" and "c|" before each, sorted.
    const QString each = QStringLiteral("COALESCE(k, 0) || '|' || COALESCE(v, '') || '|' || "
                                        "COALESCE(d, '')");
    const QString only = pg ? QStringLiteral("ONLY ") : QString();
    const QString read = QStringLiteral("SELECT '|' || %1 FROM %2%3 UNION ALL "
                                        "SELECT 'c|' || %1 FROM %2%3_c")
                             .arg(each, only, table);
    const auto sorted = [](QStringList List) {
        List.sort();
        return List;
    };
    const auto stored = [&] { return sorted(queryRows(*other, read)); };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    const qint64 pageRows = frame->GetDataSet()->RecordCount();
    const auto checkMessage = [&](const QStringList &Texts) {
        if (message.isEmpty())
            return Texts.isEmpty();
        return Texts.size() == 1 && Texts.first().contains(message);
    };
    const QStringList before = stored();
    frame->AddRecordBtnClick();
    SetValues(*frame, typed);
    QStringList texts = Post(*frame);
    QVERIFY2(checkMessage(texts), qPrintable(texts.join(u'\n')));
    QCOMPARE(frame->GetDataSet()->State(), posted ? dsBrowse : dsInsert);
    const QStringList expected = posted ? sorted(afterPost) : before;
    QCOMPARE(stored(), expected);
    // A second Post stores nothing more.
    texts = Post(*frame);
    QVERIFY2(posted ? texts.isEmpty() : checkMessage(texts), qPrintable(texts.join(u'\n')));
    QCOMPARE(stored(), expected);
    if (!posted) {
        frame->CancelRecordBtnClick();
        return;
    }
    if (!shown) {
        // Nothing of the insert that the page can show: it shows only the rows it held.
        QCOMPARE(frame->GetDataSet()->RecordCount(), pageRows);
        return;
    }
    if (message.isEmpty()) {
        // Shown as the server holds it: the default it filled in.
        QCOMPARE(Field(*frame, QStringLiteral("v"))->AsString(), QStringLiteral("one"));
        QCOMPARE(Field(*frame, QStringLiteral("d"))->AsString(), QStringLiteral("dflt"));
    }
    const auto checkRefusal = [&](const QStringList &Texts) {
        if (refusal.isEmpty())
            return Texts.isEmpty();
        return Texts.size() == 1 && Texts.first().contains(refusal);
    };
    texts = Edit(*frame, {QStringLiteral("v=edited")});
    QVERIFY2(checkRefusal(texts), qPrintable(texts.join(u'\n')));
    QCOMPARE(stored(), sorted(afterEdit));
    texts = Delete(*frame);
    QVERIFY2(checkRefusal(texts), qPrintable(texts.join(u'\n')));
    QCOMPARE(stored(), sorted(afterDelete));
}

void TestDataPageRows::singlePrecisionKey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("keys");
    // What the refusal of every edit says; empty: every row is edited and deleted.
    QTest::addColumn<QString>("refusal");
    const QStringList spread{"1.1", "123456.789", "-0.3", "0", "3.4e+30"};
    QTest::newRow("postgresql real") << "postgresql"
                                     << "real" << spread << "";
    QTest::newRow("mysql float") << "mysql"
                                 << "float" << spread << "";
    QTest::newRow("firebird float") << "firebird"
                                    << "float" << spread << "";
    // Keys close to each other: each column's own precision tells them apart.
    const QStringList closeDoubles{"0.3", "0.2999999999999999", "1000000", "1000000.5"};
    QTest::newRow("sqlite real, close keys") << "sqlite"
                                             << "real" << closeDoubles << "";
    QTest::newRow("postgresql double, close keys") << "postgresql"
                                                   << "double precision" << closeDoubles << "";
    QTest::newRow("mysql double, close keys") << "mysql"
                                              << "double" << closeDoubles << "";
    QTest::newRow("firebird double, close keys") << "firebird"
                                                 << "double precision" << closeDoubles << "";
    const QStringList closeSingles{"1000000", "1000000.5", "1.1", "1.1000001"};
    QTest::newRow("postgresql real, close keys") << "postgresql"
                                                 << "real" << closeSingles << "";
    QTest::newRow("firebird float, close keys") << "firebird"
                                                << "float" << closeSingles << "";
    QTest::newRow("mysql float, close keys") << "mysql"
                                             << "float" << QStringList{"1.1", "1.100005"} << "";
    // The text protocol shows both as 1000000; the page reads the singles they are.
    QTest::newRow("mysql float, keys shown alike as text")
        << "mysql"
        << "float" << QStringList{"1000000", "1000000.5"} << "";
}

// An approximate key is matched at its own column's precision (a double exactly, a single-
// precision value as the server's single-precision value of its text), so its rows are edited
// and deleted, one at a time; keys whose text the server shows alike are refused, saying so.
void TestDataPageRows::singlePrecisionKey()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QStringList, keys);
    QFETCH(QString, refusal);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = TableName(kind, QStringLiteral("dpreal"));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (k %2 NOT NULL PRIMARY KEY, v varchar(20))")
                         .arg(table, type));
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    for (int i = 0; i < keys.size(); ++i)
        conn->ExecuteSQL(
            QStringLiteral("INSERT INTO %1 VALUES (%2, 'v%3')").arg(table, keys[i]).arg(i));
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto values = [&] {
        return queryRows(*other, QStringLiteral("SELECT v FROM %1 ORDER BY v").arg(table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    // The values column after each step: e<i> for a row edited, v<i> for one not.
    QStringList shown;
    for (int i = 0; i < keys.size(); ++i)
        shown << QStringLiteral("v%1").arg(i);
    const auto sorted = [](QStringList List) {
        List.sort();
        return List;
    };
    for (int i = 0; i < keys.size(); ++i) {
        QVERIFY(Locate(*frame, QStringLiteral("v"), shown[i]));
        const QStringList edited = Edit(*frame, {QStringLiteral("v=e%1").arg(i)});
        if (refusal.isEmpty()) {
            QCOMPARE(edited, QStringList());
            shown[i] = QStringLiteral("e%1").arg(i);
        } else {
            QCOMPARE(edited.size(), 1);
            QVERIFY2(edited.first().contains(refusal), qPrintable(edited.first()));
        }
        QCOMPARE(values(), sorted(shown));
    }
    while (!shown.isEmpty()) {
        QVERIFY(Locate(*frame, QStringLiteral("v"), shown.first()));
        const QStringList deleted = Delete(*frame);
        if (refusal.isEmpty()) {
            QCOMPARE(deleted, QStringList());
            shown.removeFirst();
        } else {
            QCOMPARE(deleted.size(), 1);
            QVERIFY2(deleted.first().contains(refusal), qPrintable(deleted.first()));
            QCOMPARE(values(), sorted(shown));
            break;
        }
        QCOMPARE(values(), sorted(shown));
    }
}

// Rows holding doubles that a server's parser misreads or refuses as their shortest text
// (SQLite one unit off, Firebird's scale past 10^308, the largest single on Firebird), or whose
// keyless range would pass the largest double (MariaDB): each row is edited and deleted, keyed
// by the double or without a key, and the second session sees exactly that row change.
void TestDataPageRows::doubleRowsFound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<QStringList>("values"); // SQL giving each value exactly
    const QString real = QStringLiteral("REAL");
    const QString fbDouble = QStringLiteral("DOUBLE PRECISION");
    const QStringList sqlite{Exactly(real, 5438130920124079, -51), // 2.415015263379096
                             Exactly(real, 7632219365712303, -48), // 27.11509014017218
                             QStringLiteral("1.5")};
    const QStringList firebird{
        Exactly(fbDouble, -2262021451897665, -1047), // -1.4999999999999998e-300
        Exactly(fbDouble, 1, -1022),                 // 2.2250738585072014e-308
        QStringLiteral("1.5")};
    for (const bool keyed : {true, false}) {
        const QString suffix = keyed ? QStringLiteral(" key") : QStringLiteral(" without key");
        QTest::newRow(qPrintable(QStringLiteral("sqlite real") + suffix))
            << "sqlite" << real << keyed << sqlite;
        QTest::newRow(qPrintable(QStringLiteral("firebird double") + suffix))
            << "firebird" << fbDouble << keyed << firebird;
        QTest::newRow(qPrintable(QStringLiteral("firebird float") + suffix))
            << "firebird"
            << "FLOAT" << keyed
            << QStringList{Exactly(fbDouble, 16777215, 104), QStringLiteral("1.5")};
        QTest::newRow(qPrintable(QStringLiteral("mysql double") + suffix))
            << "mysql"
            << "double" << keyed
            << QStringList{"1.7976931348623157e308", "-1.7976931348623157e308", "1.5"};
    }
}

void TestDataPageRows::doubleRowsFound()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(bool, keyed);
    QFETCH(QStringList, values);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = TableName(kind, QStringLiteral("dpdbl"));
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (k %2%3, v varchar(20))")
            .arg(table, type, keyed ? QStringLiteral(" NOT NULL PRIMARY KEY") : QString()));
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    for (int i = 0; i < values.size(); ++i)
        conn->ExecuteSQL(
            QStringLiteral("INSERT INTO %1 VALUES (%2, 'v%3')").arg(table, values[i]).arg(i));
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    // The value column of the rows still holding their own key, exactly.
    const auto stored = [&] {
        QStringList rows;
        for (int i = 0; i < values.size(); ++i)
            rows << queryRows(
                *other, QStringLiteral("SELECT v FROM %1 WHERE k = %2").arg(table, values[i]));
        return rows;
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QStringList shown;
    for (int i = 0; i < values.size(); ++i)
        shown << QStringLiteral("v%1").arg(i);
    for (int i = 0; i < values.size(); ++i) {
        QVERIFY(Locate(*frame, QStringLiteral("v"), shown[i]));
        QCOMPARE(Edit(*frame, {QStringLiteral("v=e%1").arg(i)}), QStringList());
        shown[i] = QStringLiteral("e%1").arg(i);
        QCOMPARE(stored(), shown);
    }
    for (int i = 0; i < values.size(); ++i) {
        QVERIFY(Locate(*frame, QStringLiteral("v"), shown[i]));
        QCOMPARE(Delete(*frame), QStringList());
        shown[i].clear();
        QStringList left;
        for (const QString &v : std::as_const(shown))
            if (!v.isEmpty())
                left << v;
        QCOMPARE(stored(), left);
    }
}

// A double typed on the page is stored as the value its text spells, bit for bit, also where
// the server's parser misreads or refuses that text.
void TestDataPageRows::doubleTyped_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("exact");
    const QString fbDouble = QStringLiteral("DOUBLE PRECISION");
    QTest::newRow("sqlite") << "sqlite"
                            << "REAL"
                            << "2.415015263379096" << Exactly("REAL", 5438130920124079, -51);
    QTest::newRow("sqlite ordinary")
        << "sqlite"
        << "REAL"
        << "27.11509014017218" << Exactly("REAL", 7632219365712303, -48);
    QTest::newRow("firebird scale past 10^308")
        << "firebird" << fbDouble << "-1.4999999999999998e-300"
        << Exactly(fbDouble, -2262021451897665, -1047);
    QTest::newRow("firebird least normal")
        << "firebird" << fbDouble << "2.2250738585072014e-308" << Exactly(fbDouble, 1, -1022);
    QTest::newRow("firebird largest single") << "firebird"
                                             << "FLOAT"
                                             << "3.4028235e+38" << Exactly(fbDouble, 16777215, 104);
}

void TestDataPageRows::doubleTyped()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QString, exact);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = TableName(kind, QStringLiteral("dptyp"));
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, d %2)").arg(table, type));
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (1, NULL)").arg(table));
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto holding = [&] {
        return queryRows(
            *other, QStringLiteral("SELECT id FROM %1 WHERE d = %2 ORDER BY id").arg(table, exact));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    // Typed into a row, and into a new one.
    QVERIFY(Locate(*frame, QStringLiteral("id"), 1));
    QCOMPARE(Edit(*frame, {QStringLiteral("d=") + typed}), QStringList());
    QCOMPARE(holding(), QStringList{"1"});
    frame->AddRecordBtnClick();
    SetValues(*frame, {QStringLiteral("id=2"), QStringLiteral("d=") + typed});
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(holding(), QStringList({"1", "2"}));
    // The row just posted is found by the value it holds.
    QCOMPARE(Edit(*frame, {QStringLiteral("d=1.5")}), QStringList());
    QCOMPARE(holding(), QStringList{"1"});
}

// Row security may let a role write rows it may not read back: the insert the server allows
// succeeds, and the row it does not show asks for a Refresh before a change.
void TestDataPageRows::rowSecurityInsert()
{
    TempFolder folder;
    const QString kind = QStringLiteral("postgresql");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dprls"));
    Run(*conn,
        {"CREATE TABLE %1 (id serial PRIMARY KEY, v varchar(20), secret boolean DEFAULT false)",
         "ALTER TABLE %1 ENABLE ROW LEVEL SECURITY", "ALTER TABLE %1 FORCE ROW LEVEL SECURITY",
         "CREATE POLICY %1_i ON %1 FOR INSERT WITH CHECK (true)",
         "CREATE POLICY %1_s ON %1 FOR SELECT USING (NOT secret)",
         "CREATE POLICY %1_u ON %1 FOR UPDATE USING (NOT secret)"},
        table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto stored = [&] {
        // The owner reads past the policies once they are no longer forced on it.
        other->ExecuteSQL(QStringLiteral("ALTER TABLE %1 NO FORCE ROW LEVEL SECURITY").arg(table));
        const QStringList rows = queryRows(
            *other, QStringLiteral("SELECT id, v, secret FROM %1 ORDER BY id").arg(table));
        other->ExecuteSQL(QStringLiteral("ALTER TABLE %1 FORCE ROW LEVEL SECURITY").arg(table));
        return rows;
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    for (const QStringList &typed :
         {QStringList{QStringLiteral("v=open")},
          QStringList{QStringLiteral("v=hidden"), QStringLiteral("secret=True")}}) {
        frame->AddRecordBtnClick();
        SetValues(*frame, typed);
        QCOMPARE(Post(*frame), QStringList());
        QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
    }
    QCOMPARE(stored(), QStringList({"1|open|False", "2|hidden|True"}));
    // Written without RETURNING, the serial key is not told: a change waits for a Refresh.
    const QStringList edited = Edit(*frame, {QStringLiteral("v=changed")});
    QCOMPARE(edited.size(), 1);
    QVERIFY2(edited.first().contains(QStringLiteral("Refresh")), qPrintable(edited.first()));
    QCOMPARE(stored(), QStringList({"1|open|False", "2|hidden|True"}));
    frame->ReloadRecordsBtnClick();
    QVERIFY(Locate(*frame, QStringLiteral("v"), QStringLiteral("open")));
    QCOMPARE(Edit(*frame, {QStringLiteral("v=opened")}), QStringList());
    QCOMPARE(stored(), QStringList({"1|opened|False", "2|hidden|True"}));
}

// Auto-commit off: a read-back the server refuses (money compared with a number) runs behind
// a savepoint, so the transaction stays usable and the commit keeps the row.
void TestDataPageRows::readBackKeepsTransaction()
{
    TempFolder folder;
    const QString kind = QStringLiteral("postgresql");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder, false);
    const QString table = uniqueName(QStringLiteral("dpmoney"));
    Run(*conn,
        {"CREATE TABLE %1 (price money PRIMARY KEY, v varchar(20))",
         "CREATE TABLE %1_c () INHERITS (%1)",
         "CREATE RULE %1_i AS ON INSERT TO %1 DO INSTEAD INSERT INTO %1_c VALUES (NEW.*)"},
        table);
    conn->Commit();
    const TCleanUp drop{*conn,
                        {QStringLiteral("ROLLBACK"),
                         QStringLiteral("DROP TABLE %1 CASCADE").arg(table),
                         QStringLiteral("COMMIT")}};
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    frame->AddRecordBtnClick();
    SetValues(*frame, {QStringLiteral("price=12.50"), QStringLiteral("v=bought")});
    QCOMPARE(Post(*frame), QStringList());
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1_c VALUES (1, 'also')").arg(table));
    conn->Commit();
    QCOMPARE(queryRows(*other, QStringLiteral("SELECT v FROM %1 ORDER BY v").arg(table)),
             QStringList({"also", "bought"}));
}

QTEST_MAIN(TestDataPageRows)
#include "tst_datapagerows.moc"
