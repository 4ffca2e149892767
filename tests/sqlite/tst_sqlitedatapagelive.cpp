// The SQLite data page on real files: values keep their storage class, rows are told apart by
// a row id read under a name the table leaves free, and WITHOUT ROWID tables are paged and
// edited by their primary key. The file is read through a second query after every step.

#include "core/configfolder.h"
#include "data/datasetfrm.h"
#include "shell/pages/datasetpage.h"
#include "shell/pages/pageframes.h"
#include "support/datapage.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QtTest>

using namespace TestSupport;

// Drives a data page through its own button handlers and compares what it shows with what the
// SQLite file then holds. A test makes a table in a fresh temporary folder, opens it in a frame
// through OpenFrame, moves to a row, edits, and calls Post or Delete, which hand back the texts of
// the message boxes. An empty list therefore means the step went through without a complaint. Edit
// and delete act on the current row, so many steps rely on a posted row staying current and would
// hit another row if it did not. The settings folder is shared by all tests and has to be in place
// before the first of them.
class TestSQLiteDataPageLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void typedValueKeepsStorageClass_data();
    void typedValueKeepsStorageClass();
    void typelessKeyFindsStoredValue_data();
    void typelessKeyFindsStoredValue();
    void keyedTableWithRowIdColumn();
    void keylessTableWithRowIdColumn();
    void tableWithoutRowId_data();
    void tableWithoutRowId();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{
// The default of 1000 rows keeps the small test tables on one page, so Locate can reach any of
// their rows. The paging test passes 3 instead.
std::unique_ptr<TDataSetFrame> OpenFrame(TMConnection &Conn, const QString &Table,
                                         int PageSize = 1000)
{
    return OpenTableFrame(Conn, QStringLiteral("sqlite"), Table, PageSize);
}

// The field is looked up anew at each call, so no test holds a TField pointer across a post or a
// page reload.
TField *Field(TDataSetFrame &Frame, const char *Name)
{
    return Frame.GetDataSet()->FieldByName(QString::fromLatin1(Name));
}

// Posts the row; the texts of the message boxes it showed (a refusal).
QStringList Post(TDataSetFrame &Frame)
{
    // The collector has to exist before the click, because the boxes are modal and open inside the
    // handler. It is given no answers here, as a post that succeeds is expected to ask nothing.
    MessageAnswers boxes;
    Frame.PostRecordBtnClick();
    return boxes.Texts;
}

// Deletes the current row, answering the question; the texts of the boxes after it.
QStringList Delete(TDataSetFrame &Frame)
{
    // The confirmation is the first text collected, and mid(1) drops it, so a delete that went
    // through returns an empty list. An empty list also stays empty under mid(1), which is why
    // callers compare the table's rows after it as well.
    MessageAnswers boxes({QMessageBox::Ok});
    Frame.DeleteRecordBtnClick();
    return boxes.Texts.mid(1);
}

// The page's rows, the named fields joined by "|".
QStringList PageRows(TDataSetFrame &Frame, const QStringList &Names)
{
    QStringList rows;
    TDataSet *data = Frame.GetDataSet();
    // The walk moves the page's own cursor and leaves it behind the last row. A caller that wants
    // to edit a row afterwards must first go to it with Locate or show a page again.
    for (data->First(); !data->Eof(); data->Next()) {
        QStringList fields;
        for (const QString &name : Names)
            fields << data->FieldByName(name)->AsString();
        rows << fields.join(u'|');
    }
    return rows;
}
} // namespace

void TestSQLiteDataPageLive::initTestCase()
{
    // The folder is set up before the configuration folder is asked for. If the check below fails,
    // QtTest runs none of the test functions.
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestSQLiteDataPageLive::typedValueKeepsStorageClass_data()
{
    QTest::addColumn<QString>("typed");
    // quote() makes the storage class visible in the value: the integer prints as 5, the text as
    // '5' and a blob as X'..'.
    QTest::addColumn<QString>("stored"); // typeof(x)|quote(x)
    QTest::newRow("integer") << "5"
                             << "integer|5";
    QTest::newRow("negative integer") << "-3"
                                      << "integer|-3";
    QTest::newRow("real") << "1.5"
                          << "real|1.5";
    // As an integer this would come back as 12 and lose its zeros, so it does not spell a number
    // exactly.
    QTest::newRow("leading zeros") << "0012"
                                   << "text|'0012'";
    QTest::newRow("word") << "hello"
                          << "text|'hello'";
    // The real 1.5 would print without the last zero, so the typed text is what has to be kept.
    // The same holds for 1e5, which would come back as 100000.0.
    QTest::newRow("real with a trailing zero") << "1.50"
                                               << "text|'1.50'";
    QTest::newRow("exponent") << "1e5"
                              << "text|'1e5'";
    // The value is above 9223372036854775807, the largest signed 64-bit integer, and a real would
    // round it.
    QTest::newRow("beyond 64 bits") << "99999999999999999999"
                                    << "text|'99999999999999999999'";
}

// A value typed into a column declared without a type is stored as the number it spells
// exactly, else as text, in an existing row and in a new one; a blob and a text of digits the
// file holds stay as they are while another column of their row changes.
void TestSQLiteDataPageLive::typedValueKeepsStorageClass()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const QString table = uniqueName(QStringLiteral("pq_x"));
    // Without a declared type x has no affinity: SQLite stores the class it is sent and converts
    // nothing. With TEXT or INTEGER the file would hide which class the page chose.
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, x, v TEXT)").arg(table));
    // Row 1 is the one overwritten. Rows 2 and 3 hold a blob and a text of digits that a later
    // edit of v must leave alone.
    conn->ExecuteSQL(
        QStringLiteral("INSERT INTO %1 VALUES (1, 7, 'a'), (2, X'00FF', 'b'), (3, '5', 'c')")
            .arg(table));
    // Reads one row by its id past the page. A missing row gives an empty string through value(0),
    // which matches none of the expected values.
    const auto server = [&](int Id) {
        return queryRows(*conn, QStringLiteral("SELECT typeof(x), quote(x) FROM %1 WHERE id = %2")
                                    .arg(table)
                                    .arg(Id))
            .value(0);
    };

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    TDataSet *data = frame->GetDataSet();

    QVERIFY(data->Locate(QStringLiteral("id"), 1));
    frame->EditRecordBtnClick();
    Field(*frame, "x")->SetAsString(typed);
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(data->State(), dsBrowse);
    QCOMPARE(server(1), stored);

    // The new row gets the free id 4 explicitly, so that the query can find it. The same text must
    // be classed alike by the insert and by the update above.
    frame->AddRecordBtnClick();
    Field(*frame, "id")->SetAsInteger(4);
    Field(*frame, "x")->SetAsString(typed);
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(server(4), stored);
    // The page must show the text as typed, whichever class the file stores it in.
    QCOMPARE(Field(*frame, "x")->AsString(), typed);

    // Just v is assigned here. If x were sent again as typed text, the '5' of row 3 would turn
    // into the integer 5 and the blob of row 2 into text.
    for (const int id : {2, 3}) {
        QVERIFY(data->Locate(QStringLiteral("id"), id));
        frame->EditRecordBtnClick();
        Field(*frame, "v")->SetAsString(QStringLiteral("changed"));
        QCOMPARE(Post(*frame), QStringList());
    }
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT id, typeof(x), quote(x), v FROM %1 WHERE "
                                             "id IN (2, 3) ORDER BY id")
                                  .arg(table)),
             QStringList(
                 {QStringLiteral("2|blob|X'00FF'|changed"), QStringLiteral("3|text|'5'|changed")}));
}

void TestSQLiteDataPageLive::typelessKeyFindsStoredValue_data()
{
    // The literals are spelled the way quote() prints them, since the same string goes into the
    // expected rows. A blob in lower case hex would not match.
    QTest::addColumn<QString>("key");  // the key's literal
    QTest::addColumn<QString>("mark"); // its row's v
    QTest::newRow("text") << "'abc'"
                          << "t";
    QTest::newRow("integer") << "7"
                             << "i";
    // Text '7' and integer 7 are different values in a column without affinity, so both fit under
    // one primary key. A key bound with the wrong class would reach the other row or none.
    QTest::newRow("text of digits beside that integer") << "'7'"
                                                        << "d";
    QTest::newRow("real") << "2.5"
                          << "r";
    QTest::newRow("blob") << "X'01FF'"
                          << "b";
}

// A primary key declared without a type finds its row by the value as stored: an edit and a
// delete reach that row alone.
void TestSQLiteDataPageLive::typelessKeyFindsStoredValue()
{
    QFETCH(QString, key);
    QFETCH(QString, mark);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const QString table = uniqueName(QStringLiteral("pq_k"));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (k PRIMARY KEY, v TEXT)").arg(table));
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES ('abc', 't'), (7, 'i'), ('7', 'd'), "
                                    "(2.5, 'r'), (X'01FF', 'b')")
                         .arg(table));
    // SQLite sorts numbers before text and text before blobs, so the order is fixed: 2.5, 7, '7',
    // 'abc', X'01FF'.
    const auto server = [&] {
        return queryRows(*conn, QStringLiteral("SELECT quote(k), v FROM %1 ORDER BY k").arg(table));
    };
    QStringList expected = server();
    // Five rows prove that 7 and '7' were stored as separate keys before the page is tried.
    QCOMPARE(expected.size(), 5);

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    TDataSet *data = frame->GetDataSet();
    // The row is found by v, which is unique here, because 7 and '7' look the same once read as
    // text.
    QVERIFY(data->Locate(QStringLiteral("v"), mark));
    frame->EditRecordBtnClick();
    Field(*frame, "v")->SetAsString(mark + QStringLiteral("2"));
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(data->State(), dsBrowse);
    // The expected list is edited the way the file should be. For key 7 the pattern turns "7|i"
    // into "7|i2" and passes over "'7'|d", which starts with a quote. The key is escaped because
    // the dot in 2.5 would otherwise match any character.
    expected.replaceInStrings(
        QRegularExpression(u'^' + QRegularExpression::escape(key) + QStringLiteral("\\|.*$")),
        key + u'|' + mark + QStringLiteral("2"));
    QCOMPARE(server(), expected);

    // There is no Locate before this, so the delete must hit the row just posted, found again by
    // the same typed key.
    QCOMPARE(Delete(*frame), QStringList());
    expected.removeAll(key + u'|' + mark + QStringLiteral("2"));
    // One entry fewer shows that the edited text really was in the list. Had the replacement
    // missed, removeAll would have removed nothing.
    QCOMPARE(expected.size(), 4);
    QCOMPARE(server(), expected);
}

// A table's own column named rowid: the posted row shows itself (not the row whose column
// holds the new row id), and its edit and delete reach it alone.
void TestSQLiteDataPageLive::keyedTableWithRowIdColumn()
{
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const QString table = uniqueName(QStringLiteral("pq_r"));
    // A text primary key is no alias of the row id, so the table still has a hidden one. The
    // declared column takes the name rowid, and the hidden id has to be read as oid or _rowid_.
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id text PRIMARY KEY, rowid integer, name text)")
            .arg(table));
    // The two rows get the hidden ids 1 and 2, so the next insert gets 3, the very number that row
    // 'a' holds in its rowid column. Looking up the posted row with "rowid = 3" would show
    // "a|3|first".
    conn->ExecuteSQL(
        QStringLiteral("INSERT INTO %1 VALUES ('a', 3, 'first'), ('b', 7, 'second')").arg(table));
    const auto server = [&] {
        return queryRows(*conn,
                         QStringLiteral("SELECT id, rowid, name FROM %1 ORDER BY id").arg(table));
    };
    const QStringList names{QStringLiteral("id"), QStringLiteral("rowid"), QStringLiteral("name")};

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QCOMPARE(PageRows(*frame, names),
             QStringList({QStringLiteral("a|3|first"), QStringLiteral("b|7|second")}));

    frame->AddRecordBtnClick();
    Field(*frame, "id")->SetAsString(QStringLiteral("c"));
    Field(*frame, "rowid")->SetAsInteger(1);
    Field(*frame, "name")->SetAsString(QStringLiteral("new"));
    QCOMPARE(Post(*frame), QStringList());
    // The current row is read before anything moves the cursor, so this checks which row the page
    // took for the one it inserted.
    QCOMPARE(Field(*frame, "id")->AsString() + u'|' + Field(*frame, "rowid")->AsString() + u'|' +
                 Field(*frame, "name")->AsString(),
             QStringLiteral("c|1|new"));
    QCOMPARE(server(), QStringList({QStringLiteral("a|3|first"), QStringLiteral("b|7|second"),
                                    QStringLiteral("c|1|new")}));

    // The edit starts from the freshly inserted row without a reload, so the key the page holds
    // for it must already be right.
    frame->EditRecordBtnClick();
    Field(*frame, "name")->SetAsString(QStringLiteral("newer"));
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(server(), QStringList({QStringLiteral("a|3|first"), QStringLiteral("b|7|second"),
                                    QStringLiteral("c|1|newer")}));

    QCOMPARE(Delete(*frame), QStringList());
    QCOMPARE(server(), QStringList({QStringLiteral("a|3|first"), QStringLiteral("b|7|second")}));
}

// A keyless table whose own column rowid holds equal texts: each row is told apart by its real
// row id, for an edit, a delete and a posted row.
void TestSQLiteDataPageLive::keylessTableWithRowIdColumn()
{
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const QString table = uniqueName(QStringLiteral("pq_shadow"));
    // Both rows hold 'a' in the declared column and differ in v and in their hidden ids 1 and 2.
    // There is no key the page could use instead.
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (rowid text, v int)").arg(table));
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES ('a', 1), ('a', 2)").arg(table));
    const auto server = [&] {
        return queryRows(*conn, QStringLiteral("SELECT rowid, v FROM %1 ORDER BY v").arg(table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    TDataSet *data = frame->GetDataSet();
    QCOMPARE(PageRows(*frame, {QStringLiteral("rowid"), QStringLiteral("v")}),
             QStringList({QStringLiteral("a|1"), QStringLiteral("a|2")}));

    QVERIFY(data->Locate(QStringLiteral("v"), 2));
    frame->EditRecordBtnClick();
    // A condition on the declared rowid would match both rows, and "a|1" would become "a|5" too.
    Field(*frame, "v")->SetAsInteger(5);
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(server(), QStringList({QStringLiteral("a|1"), QStringLiteral("a|5")}));

    QCOMPARE(Delete(*frame), QStringList());
    QCOMPARE(server(), QStringList{QStringLiteral("a|1")});

    // The new row again shares its text with the row left in the table. It is edited right after
    // the post, so the page must have learned its hidden id from the insert.
    frame->AddRecordBtnClick();
    Field(*frame, "rowid")->SetAsString(QStringLiteral("a"));
    Field(*frame, "v")->SetAsInteger(3);
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(server(), QStringList({QStringLiteral("a|1"), QStringLiteral("a|3")}));
    frame->EditRecordBtnClick();
    Field(*frame, "v")->SetAsInteger(4);
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(server(), QStringList({QStringLiteral("a|1"), QStringLiteral("a|4")}));
}

void TestSQLiteDataPageLive::tableWithoutRowId_data()
{
    QTest::addColumn<QString>("create");
    // This table has no row id at all, and reading one is an SQL error.
    QTest::newRow("WITHOUT ROWID")
        << "CREATE TABLE %1 (k text PRIMARY KEY, n integer) WITHOUT ROWID";
    // A hidden row id exists here, but its three names are all taken by columns, so no query can
    // reach it. The page has to fall back on the key as above.
    QTest::newRow("every row id name declared")
        << "CREATE TABLE %1 (k text PRIMARY KEY, n integer, rowid integer, oid integer, "
           "_rowid_ integer)";
}

// A table without a row id to read opens, pages (3 rows a page), sorts and is edited by its
// primary key.
void TestSQLiteDataPageLive::tableWithoutRowId()
{
    QFETCH(QString, create);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const QString table = uniqueName(QStringLiteral("pq_w"));
    conn->ExecuteSQL(create.arg(table));
    // The keys run k00 to k09 while n runs from 9 down to 0, so sorting by n gives the reverse of
    // the key order and cannot pass by accident. The columns are named because one of the two
    // tables has five of them.
    for (int i = 0; i < 10; ++i)
        conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (k, n) VALUES ('k%2', %3)")
                             .arg(table)
                             .arg(i, 2, 10, QLatin1Char('0'))
                             .arg(9 - i));
    const auto server = [&](const QString &Order) {
        return queryRows(*conn,
                         QStringLiteral("SELECT k, n FROM %1 ORDER BY %2").arg(table, Order));
    };
    const QStringList names{QStringLiteral("k"), QStringLiteral("n")};

    std::unique_ptr<TDataSetFrame> frame = OpenFrame(*conn, table, 3);
    frame->show();
    {
        // The block ends the collector before Post and Delete set up their own. Opening the page
        // must show no message, such as one about a missing row id.
        MessageAnswers boxes;
        QVERIFY(frame->OpenData(1));
        QCOMPARE(boxes.Texts, QStringList());
    }
    QCOMPARE(frame->RecordCount, qint64(10));
    // Ten rows at three a page make three full pages and a fourth with one row.
    QCOMPARE(frame->GetPageCount(), 4);
    QStringList walked;
    for (int page = 1; page <= 4; ++page) {
        frame->ShowPage(page);
        walked << PageRows(*frame, names);
    }
    // The pages laid end to end must equal the table in key order, which shows that no row is
    // skipped or repeated where one page ends and the next begins.
    QCOMPARE(walked, server(QStringLiteral("k")));

    frame->ShowPage(1);
    // The sort is set first and the reload fetches by it. Page 1 then holds k09|0, k08|1 and
    // k07|2, and page 4 just k00|9.
    frame->SetSortOrder(Field(*frame, "n")->FieldName(), QStringLiteral("ASC"));
    frame->ReloadPage();
    QCOMPARE(PageRows(*frame, names), server(QStringLiteral("n")).mid(0, 3));
    frame->ShowPage(4);
    QCOMPARE(PageRows(*frame, names), server(QStringLiteral("n")).mid(9));

    frame->AddRecordBtnClick();
    Field(*frame, "k")->SetAsString(QStringLiteral("zz"));
    Field(*frame, "n")->SetAsInteger(99);
    QCOMPARE(Post(*frame), QStringList());
    QCOMPARE(Field(*frame, "k")->AsString(), QStringLiteral("zz"));
    // "zz" sorts behind k09, so in key order the new row is the eleventh, at index 10.
    QCOMPARE(server(QStringLiteral("k")).value(10), QStringLiteral("zz|99"));

    frame->EditRecordBtnClick();
    Field(*frame, "n")->SetAsInteger(100);
    QCOMPARE(Post(*frame), QStringList());
    // The neighbour k09|0 is compared along with the edited row, to show that the update went no
    // further.
    QCOMPARE(server(QStringLiteral("k")).mid(9),
             QStringList({QStringLiteral("k09|0"), QStringLiteral("zz|100")}));

    QCOMPARE(Delete(*frame), QStringList());
    QCOMPARE(server(QStringLiteral("k")).size(), 10);
    QVERIFY(!server(QStringLiteral("k")).join(u',').contains(QStringLiteral("zz")));

    // A row the sorted page read is edited and deleted by its key alone.
    frame->ShowPage(1);
    // k08 is on page 1 because the sort by n is still in force after the post and the delete. In
    // key order that page would hold k00 to k02 and Locate would fail.
    QVERIFY(frame->GetDataSet()->Locate(QStringLiteral("k"), QStringLiteral("k08")));
    frame->EditRecordBtnClick();
    Field(*frame, "n")->SetAsInteger(50);
    QCOMPARE(Post(*frame), QStringList());
    // No other row has n = 50, so the query names exactly the rows the update reached.
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT k FROM %1 WHERE n = 50").arg(table)),
             QStringList{QStringLiteral("k08")});
    // The new n of 50 would put the row at the end of the sort order, yet the delete must still
    // find it by its key.
    QCOMPARE(Delete(*frame), QStringList());
    QCOMPARE(queryRows(*conn, QStringLiteral("SELECT count(*) FROM %1 WHERE k = 'k08'").arg(table)),
             QStringList{QStringLiteral("0")});
    QCOMPARE(server(QStringLiteral("k")).size(), 9);
}

QTEST_MAIN(TestSQLiteDataPageLive)
#include "tst_sqlitedatapagelive.moc"
