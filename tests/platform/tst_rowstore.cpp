/*
 * Fills small row stores cell by cell and reads them back, then checks the text made from doubles,
 * scaled integers and day numbers. A row is opened with beginRow, filled in column order, and
 * either closed with endRow or dropped with abandonRow. The formatting tests run once per row of
 * the _data function that shares their name. Each test builds its own store or values, so none
 * depends on another having run.
 */
#include "platform/access/cellformat.h"
#include "platform/access/rowstore.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace Access;

class TestRowStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cells();
    void cellWrittenInParts();
    void abandonedRow();
    void doubles_data();
    void doubles();
    void scaled_data();
    void scaled();
    void modifiedJulianDay_data();
    void modifiedJulianDay();
};

void TestRowStore::cells()
{
    RowStore store(3);
    store.beginRow();
    store.addCell(QByteArray("abc"));
    store.addNull();
    store.addCell(QByteArray()); // empty, not NULL
    store.endRow();
    store.beginRow();
    store.addNull();
    // The length is given because a constructor reading up to the first NUL would yield an empty
    // array. Cells may hold NUL bytes, so their end cannot be found by searching for one.
    store.addCell(QByteArray("\0x\0", 3));
    store.addNull();
    store.endRow();
    QCOMPARE(store.rowCount(), 2);
    QCOMPARE(store.value(0, 0), QByteArray("abc"));
    QVERIFY(store.isNull(0, 1));
    // A NULL cell also reads as empty, so value() alone cannot tell it from the empty cell in
    // column 2; isNull() must be asked.
    QVERIFY(store.value(0, 1).isEmpty());
    QVERIFY(!store.isNull(0, 2));
    QCOMPARE(store.value(0, 2), QByteArray());
    QVERIFY(store.isNull(1, 0));
    QCOMPARE(store.value(1, 1), QByteArray("\0x\0", 3));
    QVERIFY(store.isNull(1, 2));
    // Two rows of three cells: twelve header bytes each plus the cell bytes.
    QCOMPARE(store.byteSize(), qsizetype(2 * 12 + 3 + 3));

    // The store is moved into the result, so its own checks have to come before this line.
    StoredResult result({ColumnInfo{}, ColumnInfo{}, ColumnInfo{}}, std::move(store));
    QCOMPARE(result.rowCount(), 2);
    QCOMPARE(result.value(1, 1), QByteArray("\0x\0", 3));
}

void TestRowStore::cellWrittenInParts()
{
    RowStore store(2);
    store.beginRow();
    // Ten bytes are requested but only five filled; shrinkCell(5) leaves "hello", and appendPart
    // then continues the same cell. Nothing counts as a finished cell until endCell.
    char *room = store.extendCell(10);
    std::memcpy(room, "hello", 5);
    store.shrinkCell(5);
    store.appendPart(" world", 6);
    store.endCell();
    store.addCell(QByteArray("z"));
    store.endRow();
    QCOMPARE(store.value(0, 0), QByteArray("hello world"));
    QCOMPARE(store.value(0, 1), QByteArray("z"));
}

void TestRowStore::abandonedRow()
{
    RowStore store(1);
    store.beginRow();
    store.addCell(QByteArray("kept"));
    store.endRow();
    store.beginRow();
    store.appendPart("partial", 7);
    store.abandonRow();
    QCOMPARE(store.rowCount(), 1);
    QCOMPARE(store.value(0, 0), QByteArray("kept"));
    // One cell header of four bytes plus the four of "kept": the seven bytes of the dropped row no
    // longer count.
    QCOMPARE(store.byteSize(), qsizetype(4 + 4));
}

void TestRowStore::doubles_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("half") << 1.5 << QByteArray("1.5");
    QTest::newRow("tenth") << 0.1 << QByteArray("0.1");
    QTest::newRow("big") << 1e300 << QByteArray("1e+300");
    QTest::newRow("small") << 0.0001 << QByteArray("0.0001");
    QTest::newRow("tiny") << 1e-7 << QByteArray("1e-07");
    // Since -0.0 == 0.0, only the text comparison can show that the sign survived.
    QTest::newRow("negative zero") << -0.0 << QByteArray("-0");
    QTest::newRow("integral") << 1234567.0 << QByteArray("1234567");
    QTest::newRow("nan") << std::nan("") << QByteArray("nan");
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << QByteArray("-inf");
}

void TestRowStore::doubles()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(CellFormat::formatDouble(value), text);
    // NaN is unequal to itself, so it is not read back. QCOMPARE on doubles is approximate; the
    // exact digits are pinned by the text comparison above.
    if (!std::isnan(value))
        QCOMPARE(text.toDouble(), value);
}

void TestRowStore::scaled_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << qint64(-42) << 0 << QByteArray("-42");
    QTest::newRow("cents") << qint64(-1250) << 2 << QByteArray("-12.50");
    QTest::newRow("below one") << qint64(5) << 4 << QByteArray("0.0005");
    QTest::newRow("zero") << qint64(0) << 2 << QByteArray("0.00");
    QTest::newRow("max") << std::numeric_limits<qint64>::max() << 4
                         << QByteArray("922337203685477.5807");
    // The magnitude is one more than the largest qint64, so negating the value first would
    // overflow. Scale 18 leaves one of the 19 digits before the point.
    QTest::newRow("min") << std::numeric_limits<qint64>::min() << 18
                         << QByteArray("-9.223372036854775808");
}

void TestRowStore::scaled()
{
    QFETCH(qint64, value);
    QFETCH(int, scale);
    QTEST(CellFormat::formatScaled(value, scale), "text");
}

void TestRowStore::modifiedJulianDay_data()
{
    QTest::addColumn<qint64>("mjd");
    QTest::addColumn<QByteArray>("date");
    QTest::newRow("epoch") << qint64(0) << QByteArray("1858-11-17");
    QTest::newRow("unix epoch") << qint64(40587) << QByteArray("1970-01-01");
    QTest::newRow("leap day") << qint64(60369) << QByteArray("2024-02-29");
    QTest::newRow("year 1") << qint64(-678575) << QByteArray("0001-01-01");
    QTest::newRow("year 9999") << qint64(2973483) << QByteArray("9999-12-31");
}

// The two day counts differ by 2400001: day 40587 is Julian day 2440588, which is 1970-01-01.
void TestRowStore::modifiedJulianDay()
{
    QFETCH(qint64, mjd);
    int y, m, d;
    CellFormat::dateFromModifiedJulianDay(mjd, y, m, d);
    QTEST(CellFormat::formatDate(y, m, d), "date");
    // Agrees with Qt's calendar.
    QCOMPARE(QDate::fromJulianDay(mjd + 2400001), QDate(y, m, d));
}

QTEST_APPLESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
