// Values typed, pasted and posted back on the data page arrive exactly: checked on the live
// servers through a second session after every step, in the server's own terms (storage
// class, bytes, bits), not through the grid.

#include "core/configfolder.h"
#include "platform/access/dbquery.h"
#include "platform/dataset/field.h"
#include "support/datapage.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

using namespace TestSupport;

class TestDataPageTyped : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void textWithNul_data();
    void textWithNul();
    void sqliteValuesOfAnyClass_data();
    void sqliteValuesOfAnyClass();
    void emptyBinaryCopied_data();
    void emptyBinaryCopied();
    void negativeZero_data();
    void negativeZero();
    void sqliteBatchesKeepClasses();
    void sqliteClassesPasted_data();
    void sqliteClassesPasted();
    void serverSpellings_data();
    void serverSpellings();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{

// Sets the field's text on the current record (in edit mode) and posts it.
QStringList Edit(TDataSetFrame &Frame, const QString &Name, const QString &Text)
{
    Frame.EditRecordBtnClick();
    try {
        Frame.GetDataSet()->FieldByName(Name)->SetAsString(Text);
    } catch (const std::exception &e) {
        Frame.CancelRecordBtnClick();
        return {QString::fromUtf8(e.what())};
    }
    return PostOrCancel(Frame);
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

QString WithNul(const char *Before, const char *After)
{
    return QString::fromLatin1(Before) + QChar(0) + QString::fromLatin1(After);
}

} // namespace

void TestDataPageTyped::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestDataPageTyped::textWithNul_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("withNul"); // SQL giving 'a' NUL 'b'
    // The stored text of v, as hex of its bytes, and of w, per row in id order.
    QTest::addColumn<QString>("stored");
    QTest::newRow("sqlite") << "sqlite"
                            << "CREATE TABLE %1 (id integer, v varchar(20), w varchar(20))"
                            << "'a' || x'00' || 'b'"
                            << "SELECT id, typeof(v) || ':' || hex(v), w FROM %1 ORDER BY id";
    QTest::newRow("firebird") << "firebird"
                              << "CREATE TABLE %1 (id integer, v varchar(20) character set utf8, "
                                 "w varchar(20) character set utf8)"
                              << "'a' || ASCII_CHAR(0) || 'b'"
                              << "SELECT id, CAST(v AS VARCHAR(80) CHARACTER SET OCTETS), w "
                                 "FROM %1 ORDER BY id";
    QTest::newRow("mysql") << "mysql"
                           << "CREATE TABLE %1 (id integer, v varchar(20), w varchar(20))"
                           << "CONCAT('a', CHAR(0), 'b')"
                           << "SELECT id, hex(v), w FROM %1 ORDER BY id";
}

// A text holding a NUL, in a table without a key: the row is found by it and edited, and such
// a text typed into a row or a new one is stored as typed.
void TestDataPageTyped::textWithNul()
{
    QFETCH(QString, kind);
    QFETCH(QString, create);
    QFETCH(QString, withNul);
    QFETCH(QString, stored);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpnul"));
    Run(*conn, {create}, table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    Run(*conn, {QStringLiteral("INSERT INTO %1 VALUES (1, ") + withNul + QStringLiteral(", 'w1')")},
        table);
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto rows = [&] {
        QStringList out;
        for (const QString &row : queryRows(*other, Replaced(stored, table))) {
            // Octets read back as their bytes: shown as hex, as the others are.
            const QStringList parts = row.split(u'|');
            const QString v = kind == u"firebird"
                                  ? QString::fromLatin1(parts.value(1).toUtf8().toHex().toUpper())
                                  : parts.value(1);
            out << parts.value(0) + u'|' + v + u'|' + parts.value(2);
        }
        return out;
    };
    const QString hexAB = kind == u"sqlite" ? QStringLiteral("text:610062") : "610062";
    const QString hexXY = kind == u"sqlite" ? QStringLiteral("text:780079") : "780079";
    const QString hexPQ = kind == u"sqlite" ? QStringLiteral("text:700071") : "700071";
    QCOMPARE(rows(), QStringList{"1|" + hexAB + "|w1"});

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QVERIFY(LocateId(*frame, 1));
    QCOMPARE(PageField(*frame, "v")->AsString(), WithNul("a", "b"));
    QCOMPARE(Edit(*frame, QStringLiteral("w"), QStringLiteral("changed")), QStringList());
    QCOMPARE(rows(), QStringList{"1|" + hexAB + "|changed"});
    QCOMPARE(Edit(*frame, QStringLiteral("v"), WithNul("x", "y")), QStringList());
    QCOMPARE(rows(), QStringList{"1|" + hexXY + "|changed"});
    frame->AddRecordBtnClick();
    PageField(*frame, "id")->SetAsInteger(2);
    PageField(*frame, "v")->SetAsString(WithNul("p", "q"));
    QCOMPARE(PostOrCancel(*frame), QStringList());
    QCOMPARE(rows(), QStringList({"1|" + hexXY + "|changed", "2|" + hexPQ + "|"}));
    // The new row is found by its text again.
    QCOMPARE(Edit(*frame, QStringLiteral("w"), QStringLiteral("w2")), QStringList());
    QCOMPARE(rows(), QStringList({"1|" + hexXY + "|changed", "2|" + hexPQ + "|w2"}));
}

void TestDataPageTyped::sqliteValuesOfAnyClass_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("value"); // SQL of the value stored
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("quoted"); // typeof and quote of the value as SQLite holds it
    QTest::newRow("boolean 5") << "BOOLEAN"
                               << "5"
                               << "5"
                               << "integer|5";
    QTest::newRow("boolean -1") << "BOOLEAN"
                                << "-1"
                                << "-1"
                                << "integer|-1";
    QTest::newRow("boolean text") << "BOOLEAN"
                                  << "'maybe'"
                                  << "maybe"
                                  << "text|'maybe'";
    QTest::newRow("boolean real") << "BOOLEAN"
                                  << "0.5"
                                  << "0.5"
                                  << "real|0.5";
    QTest::newRow("integer text") << "INTEGER"
                                  << "'abc'"
                                  << "abc"
                                  << "text|'abc'";
    QTest::newRow("date integer") << "DATE"
                                  << "5"
                                  << "5"
                                  << "integer|5";
}

// SQLite keeps whatever a column is given: the page opens such a row, shows the value as it
// is, and an edit of another column (the row found by every column) leaves it as it was.
void TestDataPageTyped::sqliteValuesOfAnyClass()
{
    QFETCH(QString, declared);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, quoted);
    TempFolder folder;
    const QString kind = QStringLiteral("sqlite");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dpclass"));
    Run(*conn,
        {QStringLiteral("CREATE TABLE %1 (v ") + declared + QStringLiteral(", w text)"),
         QStringLiteral("INSERT INTO %1 VALUES (") + value + QStringLiteral(", 'w1')"),
         QStringLiteral("INSERT INTO %1 VALUES (1, 'w2')")},
        table);
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto rows = [&] {
        return queryRows(*other, QStringLiteral("SELECT typeof(v), quote(v), w FROM %1 "
                                                "ORDER BY rowid")
                                     .arg(table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    {
        MessageAnswers boxes;
        QVERIFY(frame->OpenData(1));
        QCOMPARE(boxes.Texts, QStringList());
    }
    QCOMPARE(frame->GetDataSet()->RecordCount(), 2);
    QVERIFY(frame->GetDataSet()->Locate(QStringLiteral("w"), QStringLiteral("w1")));
    QCOMPARE(PageField(*frame, "v")->DisplayText(), shown);
    QCOMPARE(Edit(*frame, QStringLiteral("w"), QStringLiteral("changed")), QStringList());
    QCOMPARE(rows().value(0), quoted + QStringLiteral("|changed"));
}

void TestDataPageTyped::emptyBinaryCopied_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("empty"); // SQL of an empty binary value
    QTest::addColumn<QString>("abc");   // SQL of the bytes "ABC"
    QTest::addColumn<QString>("check"); // per row: NULL or the value's bytes as hex
    QTest::newRow("postgresql bytea")
        << "postgresql"
        << "bytea"
        << "''::bytea"
        << "decode('414243', 'hex')"
        << "SELECT id, COALESCE('x' || encode(b, 'hex'), 'null') FROM %1 ORDER BY id";
    QTest::newRow("mysql varbinary")
        << "mysql"
        << "varbinary(20)"
        << "x''"
        << "x'414243'"
        << "SELECT id, COALESCE(CONCAT('x', hex(b)), 'null') FROM %1 ORDER BY id";
    QTest::newRow("sqlite blob") << "sqlite"
                                 << "BLOB"
                                 << "x''"
                                 << "x'414243'"
                                 << "SELECT id, typeof(b) || 'x' || hex(b) FROM %1 ORDER BY id";
}

// The grid's copy of an empty binary value, pasted into another row, stores an empty value:
// not the clipboard's older text, not NULL.
void TestDataPageTyped::emptyBinaryCopied()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, empty);
    QFETCH(QString, abc);
    QFETCH(QString, check);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpbin"));
    Run(*conn,
        {QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, b ") + type +
             QStringLiteral(")"),
         QStringLiteral("INSERT INTO %1 VALUES (1, ") + empty + QStringLiteral(")"),
         QStringLiteral("INSERT INTO %1 VALUES (2, ") + abc + QStringLiteral(")")},
        table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const QString emptyShown = kind == u"sqlite" ? QStringLiteral("blobx") : QStringLiteral("x");
    const auto rows = [&] { return queryRows(*other, Replaced(check, table)); };
    QCOMPARE(rows(),
             QStringList({"1|" + emptyShown,
                          QStringLiteral("2|") + (kind == u"sqlite" ? "blob" : "") + "x414243"}));

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    SelectPageColumn(*frame, "b");
    QApplication::clipboard()->setText(QStringLiteral("older"));
    QVERIFY(LocateId(*frame, 1));
    frame->CopyMenuClick();
    QVERIFY(LocateId(*frame, 2));
    frame->PasteMenuClick();
    QCOMPARE(frame->GetDataSet()->State(), dsEdit);
    QCOMPARE(PostOrCancel(*frame), QStringList());
    QCOMPARE(rows(), QStringList({"1|" + emptyShown, "2|" + emptyShown}));
}

void TestDataPageTyped::negativeZero_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("bits"); // SQL of the stored bits, as hex
    QTest::newRow("float8") << "float8"
                            << "encode(float8send(d), 'hex')";
    QTest::newRow("float4") << "float4"
                            << "encode(float4send(d), 'hex')";
}

// PostgreSQL keeps the sign of a zero: -0 typed into a row and a new one, and the grid's copy
// of a -0 pasted into another row, are stored as negative zero. (MariaDB's DOUBLE and FLOAT
// store every zero as +0, whatever the statement gives them.)
void TestDataPageTyped::negativeZero()
{
    QFETCH(QString, type);
    QFETCH(QString, bits);
    TempFolder folder;
    const QString kind = QStringLiteral("postgresql");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dpzero"));
    Run(*conn,
        {QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, d ") + type + QStringLiteral(")"),
         QStringLiteral("INSERT INTO %1 VALUES (1, -(0::") + type +
             QStringLiteral(")), (2, 1), "
                            "(3, 1)")},
        table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const QString negative =
        type == u"float8" ? QStringLiteral("8000000000000000") : QStringLiteral("80000000");
    const QString one =
        type == u"float8" ? QStringLiteral("3ff0000000000000") : QStringLiteral("3f800000");
    const auto rows = [&] {
        return queryRows(*other,
                         QStringLiteral("SELECT id, %1 FROM %2 ORDER BY id").arg(bits, table));
    };
    QCOMPARE(rows(), QStringList({"1|" + negative, "2|" + one, "3|" + one}));

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QVERIFY(LocateId(*frame, 2));
    QCOMPARE(Edit(*frame, QStringLiteral("d"), QStringLiteral("-0")), QStringList());
    QCOMPARE(rows(), QStringList({"1|" + negative, "2|" + negative, "3|" + one}));
    SelectPageColumn(*frame, "d");
    QVERIFY(LocateId(*frame, 1));
    frame->CopyMenuClick();
    QVERIFY(LocateId(*frame, 3));
    frame->PasteMenuClick();
    QCOMPARE(PostOrCancel(*frame), QStringList());
    QCOMPARE(rows(), QStringList({"1|" + negative, "2|" + negative, "3|" + negative}));
    frame->AddRecordBtnClick();
    PageField(*frame, "id")->SetAsInteger(4);
    PageField(*frame, "d")->SetAsString(QStringLiteral("-0.0"));
    QCOMPARE(PostOrCancel(*frame), QStringList());
    QCOMPARE(rows().value(3), "4|" + negative);
}

// A result read in batches keeps each value's storage class as one read whole does: a row of
// a later batch, found by every column in a table without a key, is edited by its blob.
void TestDataPageTyped::sqliteBatchesKeepClasses()
{
    TempFolder folder;
    const QString kind = QStringLiteral("sqlite");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dpbatch"));
    Run(*conn,
        {"CREATE TABLE %1 (k INTEGER, w text)",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
         "INSERT INTO %1 SELECT CASE WHEN i IN (1, 2400) THEN CAST(i AS BLOB) ELSE i END, "
         "'r' || i FROM n"},
        table);
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    const auto rows = [&] {
        return queryRows(*other, QStringLiteral("SELECT typeof(k), hex(k), w FROM %1 "
                                                "WHERE w LIKE 'e%' ORDER BY rowid")
                                     .arg(table));
    };

    TDBQuery query(conn.get());
    query.BatchRows = 1000;
    query.SetSQL(QStringLiteral("SELECT k, w FROM %1").arg(table));
    query.Open();
    query.FetchAllRows();
    QCOMPARE(query.RecordCount(), 2500);
    for (const int row : {1, 2400}) {
        QVERIFY(query.Locate(QStringLiteral("w"), QStringLiteral("r%1").arg(row)));
        query.Edit();
        query.FieldByName(QStringLiteral("w"))->SetAsString(QStringLiteral("e%1").arg(row));
        QVERIFY_THROWS_NO_EXCEPTION(query.Post());
    }
    QCOMPARE(rows(), QStringList({"blob|31|e1", "blob|32343030|e2400"}));
}

void TestDataPageTyped::sqliteClassesPasted_data()
{
    QTest::addColumn<QString>("value"); // SQL of the value copied
    QTest::newRow("real negative zero") << "-0.0";
    QTest::newRow("real infinity") << "9e999";
    QTest::newRow("whole real") << "2.0";
    QTest::newRow("blob") << "x'41'";
    QTest::newRow("empty blob") << "x''";
    QTest::newRow("text of a number") << "'5'";
    QTest::newRow("integer") << "5";
    QTest::newRow("text") << "'abc'";
}

// In a column without a type SQLite keeps each value's class: the grid's copy of a value,
// pasted into another row of a table without a key, is stored as the same value of the same
// class, and the row is then found by it.
void TestDataPageTyped::sqliteClassesPasted()
{
    QFETCH(QString, value);
    TempFolder folder;
    const QString kind = QStringLiteral("sqlite");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("dppaste"));
    Run(*conn,
        {"CREATE TABLE %1 (id integer, v, w text)", "INSERT INTO %1 VALUES (1, 'older', 'w1')",
         QStringLiteral("INSERT INTO %1 VALUES (2, ") + value + QStringLiteral(", 'w2')")},
        table);
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    // The value as read through the library (a real's sign), its class and SQLite's quote.
    const auto row = [&](int Id) {
        return queryRows(*other, QStringLiteral("SELECT typeof(v), quote(v), v FROM %1 "
                                                "WHERE id = %2")
                                     .arg(table)
                                     .arg(Id));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    // The column's type comes from its first value, a text: the copied value is of another
    // class.
    SelectPageColumn(*frame, "v");
    QVERIFY(LocateId(*frame, 2));
    frame->CopyMenuClick();
    QVERIFY(LocateId(*frame, 1));
    frame->PasteMenuClick();
    QCOMPARE(PostOrCancel(*frame), QStringList());
    QCOMPARE(row(1), row(2));
    QCOMPARE(Edit(*frame, QStringLiteral("w"), QStringLiteral("again")), QStringList());
    QCOMPARE(queryRows(*other, QStringLiteral("SELECT w FROM %1 ORDER BY id").arg(table)),
             QStringList({"again", "w2"}));
    QCOMPARE(row(1), row(2));
}

void TestDataPageTyped::serverSpellings_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    // The text typed; a SELECT gives it as the server prints it (money in its locale).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // SQL of the stored value in the server's terms
    QTest::addColumn<QString>("expected");
    const QString pgText = QStringLiteral("d::text");
    for (const char *type : {"float8", "float4", "numeric"})
        for (const char *typed : {"NaN", "Infinity", "-Infinity"})
            QTest::newRow(qPrintable(QStringLiteral("postgresql %1 %2").arg(type, typed)))
                << "postgresql" << type << typed << pgText << typed;
    QTest::newRow("postgresql float8 lower case") << "postgresql"
                                                  << "float8"
                                                  << "-inf" << pgText << "-Infinity";
    for (const char *amount : {"92233720368547758.07", "0.01", "-1000.50", "-92233720368547758.08"})
        QTest::newRow(qPrintable(QStringLiteral("postgresql money %1").arg(amount)))
            << "postgresql"
            << "money" << QStringLiteral("SELECT (%1)::numeric::money::text").arg(amount)
            << "d::numeric::text" << amount;
    QTest::newRow("postgresql bytea hex") << "postgresql"
                                          << "bytea"
                                          << "\\x410000"
                                          << "encode(d, 'hex')"
                                          << "410000";
    QTest::newRow("postgresql bytea empty hex") << "postgresql"
                                                << "bytea"
                                                << "\\x"
                                                << "'x' || encode(d, 'hex')"
                                                << "x";
    for (const char *type : {"bit(64)", "bigint unsigned"})
        for (const char *number : {"9223372036854775808", "18446744073709551615"})
            QTest::newRow(qPrintable(QStringLiteral("mysql %1 %2").arg(type, number)))
                << "mysql" << type << number << "CAST(d AS UNSIGNED)" << number;
    QTest::newRow("mysql float, largest single") << "mysql"
                                                 << "float"
                                                 << "3.4028235e+38"
                                                 << "d = 3.4028234663852886e+38"
                                                 << "1";
    QTest::newRow("sqlite integer column, text") << "sqlite"
                                                 << "INTEGER"
                                                 << "abc"
                                                 << "typeof(d) || ':' || quote(d)"
                                                 << "text:'abc'";
    QTest::newRow("sqlite real column, text") << "sqlite"
                                              << "REAL"
                                              << "n/a"
                                              << "typeof(d) || ':' || quote(d)"
                                              << "text:'n/a'";
    QTest::newRow("sqlite boolean column, text") << "sqlite"
                                                 << "BOOLEAN"
                                                 << "maybe"
                                                 << "typeof(d) || ':' || quote(d)"
                                                 << "text:'maybe'";
}

// The servers' own spellings of their values, typed into a row and pasted from the grid's
// copy into another, are stored as the value they spell.
void TestDataPageTyped::serverSpellings()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpspell"));
    Run(*conn,
        {QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, d ") + type +
             QStringLiteral(")"),
         "INSERT INTO %1 (id) VALUES (1)", "INSERT INTO %1 (id) VALUES (2)"},
        table);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TMConnection> other = OpenSecondSession(*conn, kind, folder);
    QVERIFY(other);
    if (typed.startsWith(QLatin1String("SELECT")))
        typed = queryRows(*other, typed).value(0);
    const auto rows = [&] {
        return queryRows(*other,
                         QStringLiteral("SELECT id, %1 FROM %2 WHERE d IS NOT NULL ORDER BY id")
                             .arg(stored, table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QVERIFY(LocateId(*frame, 1));
    QCOMPARE(Edit(*frame, QStringLiteral("d"), typed), QStringList());
    QCOMPARE(rows(), QStringList{"1|" + expected});
    SelectPageColumn(*frame, "d");
    QVERIFY(LocateId(*frame, 1));
    frame->CopyMenuClick();
    QVERIFY(LocateId(*frame, 2));
    frame->PasteMenuClick();
    QCOMPARE(PostOrCancel(*frame), QStringList());
    QCOMPARE(rows(), QStringList({"1|" + expected, "2|" + expected}));
}

QTEST_MAIN(TestDataPageTyped)
#include "tst_datapagetyped.moc"
