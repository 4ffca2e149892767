// The query classes: reopening, the fill operations, SQL sent as written, and a refused post
// that keeps the row in edit mode with one error box.

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "platform/access/scripted/scripteddriver.h"
#include "platform/dataset/field.h"
#include "support/liveconnection.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace Access;
using TestSupport::Server;

namespace
{

// Closes every message box that opens while it lives and keeps their texts.
class BoxCloser
{
public:
    BoxCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

const QString Generic = QStringLiteral("scripted-generic");

ScriptedReply namesReply()
{
    return ScriptedReply::rows({QStringLiteral("NAME"), QStringLiteral("OTHER")})
        .row({"alpha", "1"})
        .row({nullptr, "2"})
        .row({"gamma", nullptr});
}

// A connection to a live server of the kind, or null after a skip.
std::unique_ptr<TMConnection> liveConnection(const QString &kind, TestSupport::TempFolder &folder)
{
    return TestSupport::openLiveConnection(kind, folder);
}

} // namespace

class TestMQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void reopenAndOpenSQL();
    void fills_data();
    void fills();
    void fillByMissingField();
    void sqlSentAsWritten();
    void connectionTyped();
    void refusedPost_data();
    void refusedPost();
    void refusedInsertKeepsValues();
    void silentStopShowsNothing();
};

void TestMQuery::init()
{
    ScriptedDriver::reset();
}

void TestMQuery::reopenAndOpenSQL()
{
    TMConnection conn;
    conn.SetProtocol(Generic);
    conn.Connect();
    ScriptedDriver::on(QStringLiteral("SELECT NAME FROM T"), namesReply());
    TMReadOnlyQuery query(&conn);
    query.OpenSQL(QStringLiteral("SELECT NAME FROM T"));
    QVERIFY(query.Active());
    QCOMPARE(query.RecordCount(), 3);
    query.Next();
    // An empty text leaves the open query as it was, on its row.
    query.OpenSQL(QString());
    QVERIFY(query.Active());
    QCOMPARE(query.RecNo(), 2);
    QCOMPARE(query.SQLText(), QStringLiteral("SELECT NAME FROM T"));
    QCOMPARE(ScriptedDriver::statements().size(), 1);
    // Reopen runs the statement again, also from closed.
    query.Reopen();
    QCOMPARE(query.RecNo(), 1);
    query.Close();
    query.Reopen();
    QVERIFY(query.Active());
    QCOMPARE(ScriptedDriver::statements().size(), 3);
    // A new text replaces the whole SQL.
    ScriptedDriver::on(QStringLiteral("SELECT 1"), ScriptedReply::rows({"X"}).row({1}));
    query.OpenSQL(QStringLiteral("SELECT 1"));
    QCOMPARE(query.SQL(), QStringList{"SELECT 1"});
    QCOMPARE(query.RecordCount(), 1);
    // An error of the server reaches the caller.
    ScriptedDriver::on(QStringLiteral("SELECT broken"),
                       ScriptedReply::error(QStringLiteral("syntax error")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, query.OpenSQL(QStringLiteral("SELECT broken")));
}

void TestMQuery::fills_data()
{
    QTest::addColumn<QString>("field"); // empty: the first column
    QTest::addColumn<bool>("addEmpty");
    QTest::addColumn<bool>("append");
    QTest::addColumn<int>("skip"); // rows moved past before the fill
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first column") << "" << false << false << 0 << QStringList{"alpha", "", "gamma"};
    QTest::newRow("empty item first")
        << "" << true << false << 0 << QStringList{"", "alpha", "", "gamma"};
    QTest::newRow("append keeps items")
        << "" << true << true << 0 << QStringList{"old", "alpha", "", "gamma"};
    QTest::newRow("from the current row") << "" << false << false << 2 << QStringList{"gamma"};
    QTest::newRow("at the end, empty item") << "" << true << false << 3 << QStringList{""};
    QTest::newRow("at the end, append") << "" << false << true << 3 << QStringList{"old"};
    QTest::newRow("by field") << "OTHER" << false << false << 0 << QStringList{"1", "2", ""};
    QTest::newRow("by field, lower case name")
        << "other" << true << true << 1 << QStringList{"old", "2", ""};
}

// Each kind of target, two of each, gets the same items.
void TestMQuery::fills()
{
    QFETCH(QString, field);
    QFETCH(bool, addEmpty);
    QFETCH(bool, append);
    QFETCH(int, skip);
    QFETCH(QStringList, expected);
    TMConnection conn;
    conn.SetProtocol(Generic);
    conn.Connect();
    ScriptedDriver::on(QStringLiteral("SELECT NAME, OTHER FROM T"), namesReply());
    TMReadOnlyQuery query(&conn);

    QStringList list1{"old"}, list2{"old"};
    QComboBox combo1, combo2;
    QListWidget box1, box2;
    for (QComboBox *c : {&combo1, &combo2})
        c->addItem(QStringLiteral("old"));
    for (QListWidget *b : {&box1, &box2})
        b->addItem(QStringLiteral("old"));
    combo2.setEditable(true);
    combo2.setEditText(QStringLiteral("typed"));

    auto run = [&](const std::function<void()> &fill) {
        query.OpenSQL(QStringLiteral("SELECT NAME, OTHER FROM T"));
        for (int i = 0; i < skip; ++i)
            query.Next();
        fill();
        QVERIFY(query.Active());
        QVERIFY(query.Eof());
    };
    if (field.isEmpty()) {
        run([&] { query.FillStringLists({&list1, &list2}, addEmpty, append); });
        run([&] { query.FillComboBoxes({&combo1, &combo2}, addEmpty, append); });
        run([&] { query.FillListBoxes({&box1, &box2}, addEmpty, append); });
    } else {
        run([&] { query.FillStringListsByField({&list1, &list2}, field, addEmpty, append); });
        run([&] { query.FillComboBoxesByField({&combo1, &combo2}, field, addEmpty, append); });
        run([&] { query.FillListBoxesByField({&box1, &box2}, field, addEmpty, append); });
    }
    auto items = [](const auto *widget) {
        QStringList texts;
        for (int i = 0; i < widget->count(); ++i) {
            if constexpr (std::is_same_v<std::decay_t<decltype(*widget)>, QComboBox>)
                texts.append(widget->itemText(i));
            else
                texts.append(widget->item(i)->text());
        }
        return texts;
    };
    QCOMPARE(list1, expected);
    QCOMPARE(list2, expected);
    QCOMPARE(items(&combo1), expected);
    QCOMPARE(items(&combo2), expected);
    QCOMPARE(items(&box1), expected);
    QCOMPARE(items(&box2), expected);
    if (!append)
        QCOMPARE(combo2.currentText(), expected.value(0));
}

void TestMQuery::fillByMissingField()
{
    TMConnection conn;
    conn.SetProtocol(Generic);
    conn.Connect();
    ScriptedDriver::on(QStringLiteral("SELECT NAME, OTHER FROM T"), namesReply());
    TMReadOnlyQuery query(&conn);
    query.OpenSQL(QStringLiteral("SELECT NAME, OTHER FROM T"));
    QStringList list;
    try {
        query.FillStringListsByField({&list}, QStringLiteral("MISSING"), false, true);
        QFAIL("no error");
    } catch (const Exception &e) {
        QCOMPARE(e.message(), QStringLiteral("Field not found : \"MISSING\""));
    }
}

// ":name" and "?" are never parameters: each class sends the text exactly.
void TestMQuery::sqlSentAsWritten()
{
    TMConnection conn;
    conn.SetProtocol(Generic);
    conn.Connect();
    const QString select = QStringLiteral("SELECT ':name', ? FROM T WHERE A = :a AND B = ?");
    ScriptedDriver::on(select, ScriptedReply::rows({"X", "Y"}).row({":name", "?"}));
    TMReadOnlyQuery readOnly(&conn);
    readOnly.OpenSQL(select);
    QCOMPARE(readOnly.Fields()[0]->AsString(), QStringLiteral(":name"));
    TMQuery editable(&conn);
    editable.SetSQL(select);
    editable.Open();
    editable.Close();
    editable.Reopen();
    TMSQLProcessor processor(&conn);
    processor.SetScript(QStringLiteral("UPDATE T SET A = ':x' WHERE B = :b;\nDELETE FROM T WHERE "
                                       "C = ?;"));
    processor.Execute();
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{select, select, select, "UPDATE T SET A = ':x' WHERE B = :b",
                          "DELETE FROM T WHERE C = ?"}));
}

void TestMQuery::connectionTyped()
{
    TMConnection conn;
    TMReadOnlyQuery readOnly;
    QCOMPARE(readOnly.Connection(), nullptr);
    readOnly.SetConnection(&conn);
    QCOMPARE(readOnly.Connection(), &conn);
    TMQuery editable(&conn);
    QCOMPARE(editable.Connection(), &conn);
    TMSQLProcessor processor(&conn);
    QCOMPARE(processor.Connection(), &conn);
    QCOMPARE(processor.DelimiterType, dtSetTerm);
}

void TestMQuery::refusedPost_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
    QTest::newRow("mariadb") << "mysql";
    QTest::newRow("firebird") << "firebird";
}

// The server refuses the edited row: one error box, the row stays in edit mode with the user's
// value, nothing is told it was written, and the stored row is unchanged.
void TestMQuery::refusedPost()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    std::unique_ptr<TMConnection> conn = liveConnection(kind, folder);
    if (!conn) {
        if (TestSupport::underCI())
            QFAIL("live server not set under CI");
        QSKIP("live server not set");
    }
    const QString table = TestSupport::uniqueName(QStringLiteral("post"));
    struct Drop {
        TMConnection &conn;
        QString table;
        ~Drop() { TestSupport::execQuietly(conn, "DROP TABLE " + table); }
    } drop{*conn, table};
    conn->ExecuteSQL("CREATE TABLE " + table +
                     " (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20) CHECK (V <> 'bad'))");
    conn->ExecuteSQL("INSERT INTO " + table + " (ID, V) VALUES (1, 'one')");
    conn->ExecuteSQL("INSERT INTO " + table + " (ID, V) VALUES (2, 'two')");

    TMQuery query(conn.get());
    query.SetSQL("SELECT ID, V FROM " + table + " ORDER BY ID");
    int afterPost = 0;
    query.AfterPost = [&](TDataSet *) { ++afterPost; };
    query.Open();
    TField *value = query.Fields()[1];

    BoxCloser boxes;
    query.Edit();
    value->SetAsString(QStringLiteral("bad"));
    QVERIFY_THROWS_EXCEPTION(EAbort, query.Post());
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(!boxes.texts[0].isEmpty());
    QCOMPARE(query.State(), dsEdit);
    QCOMPARE(value->AsString(), QStringLiteral("bad"));
    QCOMPARE(afterPost, 0);

    // Moving on posts again: one more box for that attempt, and the cursor stays.
    QVERIFY_THROWS_EXCEPTION(EAbort, query.Next());
    QCOMPARE(boxes.texts.size(), 2);
    QCOMPARE(query.State(), dsEdit);
    QCOMPARE(query.RecNo(), 1);

    TMConnection &c = *conn;
    TMReadOnlyQuery check(&c);
    check.OpenSQL("SELECT V FROM " + table + " WHERE ID = 1");
    QCOMPARE(check.Fields()[0]->AsString(), QStringLiteral("one"));

    // Corrected, the same row posts without a box.
    value->SetAsString(QStringLiteral("good"));
    query.Post();
    QCOMPARE(boxes.texts.size(), 2);
    QCOMPARE(query.State(), dsBrowse);
    QCOMPARE(afterPost, 1);
    check.Reopen();
    QCOMPARE(check.Fields()[0]->AsString(), QStringLiteral("good"));
}

void TestMQuery::refusedInsertKeepsValues()
{
    TestSupport::TempFolder folder;
    std::unique_ptr<TMConnection> conn = liveConnection(QStringLiteral("sqlite"), folder);
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, V TEXT)"));
    conn->ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (1, 'one')"));
    TMQuery query(conn.get());
    query.SetSQL(QStringLiteral("SELECT ID, V FROM t"));
    query.Open();
    BoxCloser boxes;
    query.Append();
    query.Fields()[0]->SetAsString(QStringLiteral("1"));
    query.Fields()[1]->SetAsString(QStringLiteral("duplicate"));
    QVERIFY_THROWS_EXCEPTION(EAbort, query.Post());
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive),
             qPrintable(boxes.texts[0]));
    QCOMPARE(query.State(), dsInsert);
    QCOMPARE(query.Fields()[1]->AsString(), QStringLiteral("duplicate"));
    QCOMPARE(query.RecordCount(), 2); // the row being inserted is still there
    query.Fields()[0]->SetAsString(QStringLiteral("2"));
    query.Post();
    QCOMPARE(query.State(), dsBrowse);
    QCOMPARE(boxes.texts.size(), 1);
    TMReadOnlyQuery check(conn.get());
    check.OpenSQL(QStringLiteral("SELECT count(*) FROM t"));
    QCOMPARE(check.Fields()[0]->AsString(), QStringLiteral("2"));
}

// The silent stop a refused post raises shows no second box when a caller passes it to the
// error display.
void TestMQuery::silentStopShowsNothing()
{
    BoxCloser boxes;
    ShowError(EAbort());
    QTest::qWait(50);
    QCOMPARE(boxes.texts, QStringList());
    ShowError(Exception(QStringLiteral("shown")));
    QCOMPARE(boxes.texts, QStringList{"shown"});
}

QTEST_MAIN(TestMQuery)
#include "tst_mquery.moc"
