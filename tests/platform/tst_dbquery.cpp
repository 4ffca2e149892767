/*
 * Checks connections, read-only queries and updating queries against the scripted driver, which
 * answers SQL text from rules a test registers and logs what reaches it. A typical test registers
 * its replies, opens a connection and a query, clears the log, changes a row, and then compares
 * the dataset's state with the exact statements sent. That order matters: the log must be cleared
 * after the open, and a rule added later is asked before older ones. Rules and log are global, so
 * init() resets them. The memory test alone uses a driver result defined here.
 */
#include "platform/access/dbquery.h"
#include "platform/access/scripted/scripteddriver.h"
#include "platform/sanitizers.h"
#include "support/scripteddialect.h"
#include "support/timing.h"

#include <QFile>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

using namespace Access;

namespace
{

const QString Generic = QStringLiteral("scripted-generic");

// Settings the session must open with, such as SetAutoCommit(), have to be made on conn before
// this call, since it connects at once.
void openConnection(TDBConnection &conn, const QString &protocol = Generic)
{
    conn.SetProtocol(protocol);
    conn.Connect();
}

// Deletes the current row, or sets one field and posts; the refusal's text, empty when none.
QString changeRow(TDBQuery &q, bool isDelete, const QString &field, const QString &value)
{
    // Only EDatabaseError becomes a text; another exception type leaves the helper and fails the
    // test. Nothing is cancelled after a refusal, so the caller can still check that the query
    // kept its edit state.
    try {
        if (isDelete) {
            q.Delete();
        } else {
            q.Edit();
            q.FieldByName(field)->SetAsString(value);
            q.Post();
        }
    } catch (const EDatabaseError &e) {
        return e.message();
    }
    return QString();
}

// APP.ITEMS: ID, NAME, PRICE, PIC, OK, and optionally a row id "RID" the server names no table for.
ScriptedReply itemsReply(bool withRowId)
{
    // Row 1 has a value in each column and row 2 has only an ID, so one fixture serves both
    // comparisons by value and those with NULL. PIC begins with a zero byte and is therefore given
    // with its length.
    ScriptedReply r = ScriptedReply::rows()
                          .column(QStringLiteral("ID"), ftInteger)
                          .column(QStringLiteral("NAME"), ftString, 20)
                          .column(QStringLiteral("PRICE"), ftFMTBcd)
                          .column(QStringLiteral("PIC"), ftBlob)
                          .column(QStringLiteral("OK"), ftBoolean)
                          .table(QStringLiteral("ITEMS"), QStringLiteral("APP"));
    // RID is added after the table() call, which leaves it without a table name, unlike the
    // columns before it.
    if (withRowId) {
        r.column(QStringLiteral("RID"), ftString);
        r.row({1, "a", "1.50", QByteArray("\x00\xff", 2), true, "AAAA"});
        r.row({2, nullptr, nullptr, nullptr, nullptr, "AAAB"});
    } else {
        r.row({1, "a", "1.50", QByteArray("\x00\xff", 2), true});
        r.row({2, nullptr, nullptr, nullptr, nullptr});
    }
    return r;
}

// Peak and current resident memory of this process, in kB.
qint64 statusKb(const char *key)
{
    // Takes the first number on the line that starts with key: "VmRSS:   12345 kB" gives 12345.
    // The answer is -1 where the file cannot be opened or has no such line, so callers must test
    // for it before they subtract.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A driver result of fixed-width cells in one buffer, as client libraries hold them.
class BufferResult : public DriverResult
{
public:
    // The cell at (row, column) starts at byte (row * columns + column) * width; with 6 columns of
    // width 16, row 2 starts at byte 192. The size is computed in 64 bits because rows comes first
    // in the product. Cells outside column 0 keep the fill character.
    BufferResult(qint64 rows, int columns, int width)
        : m_rows(rows), m_width(width), m_buffer(rows * columns * width, 'x')
    {
        for (int c = 0; c < columns; ++c) {
            ColumnInfo info;
            info.name = QStringLiteral("C%1").arg(c);
            info.type = c == 0 ? ftInteger : ftString;
            m_columns.append(info);
        }
        // Only column 0 is written: the row number, padded with spaces to the full width so that
        // the copy of width bytes stays inside n. This needs a width no smaller than the longest
        // row number.
        for (qint64 r = 0; r < rows; ++r) {
            const QByteArray n = QByteArray::number(r).leftJustified(width, ' ');
            memcpy(m_buffer.data() + r * columns * width, n.constData(), size_t(width));
        }
    }
    int columnCount() const override { return int(m_columns.size()); }
    const ColumnInfo &column(int index) const override { return m_columns[index]; }
    qint64 rowCount() const override { return m_rows; }
    bool isNull(qint64, int) const override { return false; }
    QByteArray value(qint64 row, int column) const override
    {
        // fromRawData() makes a view into the buffer without copying, so a text cell is valid only
        // while this result lives. That keeps the stand-alone driver result from adding memory of
        // its own to what the test measures. Column 0 is trimmed to get rid of its padding, or it
        // would not read as a number.
        const char *p = m_buffer.constData() + (row * m_columns.size() + column) * m_width;
        return column == 0 ? QByteArray::fromRawData(p, m_width).trimmed()
                           : QByteArray::fromRawData(p, m_width);
    }
    qint64 bytes() const { return m_buffer.size(); }

private:
    qint64 m_rows;
    int m_width;
    QByteArray m_buffer;
    QList<ColumnInfo> m_columns;
};

// A dataset over one BufferResult, which the caller puts into result before Open(). Opening hands
// the result over, so the dataset can be opened once for each result set here.
class BufferDataSet : public TDataSet
{
public:
    std::unique_ptr<BufferResult> result;

protected:
    void InternalOpen() override
    {
        // The field definitions are taken first, while result still owns the object. The next line
        // moves it away and leaves the pointer empty.
        FieldDefsFromResult(*result);
        SetBaseResult(std::move(result));
    }
};

} // namespace

class TestDBQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void lineEndsSentAsWritten();
    void decoding_data();
    void decoding();
    void readOnlyQuery();
    void scriptedKindsReadInBatches_data();
    void scriptedKindsReadInBatches();
    void batchResultSets_data();
    void batchResultSets();
    void rowsEndedTellsNextSet_data();
    void rowsEndedTellsNextSet();
    void statementWithoutRows();
    void refresh();
    void openReadsNoCell();
    void millionRowsMemory();
    void generatedStatements_data();
    void generatedStatements();
    void valuesBound_data();
    void valuesBound();
    void hostileNames();
    void repeatedColumnNames_data();
    void repeatedColumnNames();
    void literalsPerKind_data();
    void literalsPerKind();
    void refusedPostKeepsEditState();
    void zeroRowsAffected_data();
    void zeroRowsAffected();
    void postedRowReadBack_data();
    void postedRowReadBack();
    void duplicateRowsRefused();
    void changeReachingManyRowsUndone_data();
    void changeReachingManyRowsUndone();
    void keyedChangeAlone_data();
    void keyedChangeAlone();
    void keyedChangeAloneChecked();
    void lostSessionWriteGoesAgain_data();
    void lostSessionWriteGoesAgain();
    void tableMustBeKnown();
    void connectionSettings();
    void connectDisconnect();
    void openFailure();
    void lostConnection();
    void transactions();
    void scriptedRules();
    void twoThreadsOneConnection();
};

// QtTest calls init() before each test function and again before each row of its data, so no rule
// or log entry of one case reaches the next.
void TestDBQuery::init()
{
    ScriptedDriver::reset();
}

void TestDBQuery::decoding_data()
{
    // What each getter makes of a canonical cell from a driver ("!" : raises EConvertError).
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("cell"); // invalid: NULL
    QTest::addColumn<QString>("asString");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("asLargeInt");
    QTest::addColumn<QVariant>("asFloat");
    QTest::addColumn<QVariant>("asBoolean");
    QTest::addColumn<QVariant>("asDateTime");
    // The refusal mark is a string, so decoding() can tell it by type from an expected number,
    // boolean or date. noDate stands for getters that answer with an invalid date-time and do not
    // throw.
    const QVariant err = QStringLiteral("!");
    const QVariant noDate = QDateTime();

    QTest::newRow("integer") << int(ftInteger) << QVariant("42") << "42" << QVariant(42)
                             << QVariant(42) << QVariant(42.0) << QVariant(true) << err;
    QTest::newRow("negative smallint") << int(ftSmallint) << QVariant("-7") << "-7" << QVariant(-7)
                                       << QVariant(-7) << QVariant(-7.0) << QVariant(true) << err;
    QTest::newRow("zero is false") << int(ftInteger) << QVariant("0") << "0" << QVariant(0)
                                   << QVariant(0) << QVariant(0.0) << QVariant(false) << err;
    // As a double the number rounds up to 2^63. AsLargeInt() has to give the exact 2^63 - 1, so it
    // must not take the way through a double.
    QTest::newRow("largeint max") << int(ftLargeint) << QVariant("9223372036854775807")
                                  << "9223372036854775807"
                                  << QVariant(qint64(9223372036854775807LL))
                                  << QVariant(qint64(9223372036854775807LL))
                                  << QVariant(9223372036854775807.0) << QVariant(true) << err;
    QTest::newRow("float") << int(ftFloat) << QVariant("1.5") << "1.5" << QVariant(1.5)
                           << QVariant(2) << QVariant(1.5) << QVariant(true) << err;
    // 1e300 is a valid float but far outside 64 bits, so the integer getter must raise and not cut
    // the value.
    QTest::newRow("float exponent")
        << int(ftFloat) << QVariant("1e+300") << "1e+300" << QVariant(1e300) << err
        << QVariant(1e300) << QVariant(true) << err;
    // Halves round away from zero: 1.5 gave 2 above and -12.5 gives -13 here, where rounding to
    // even would give -12. The variant holds text, not a double, which is how the trailing zero
    // survives.
    QTest::newRow("numeric keeps digits")
        << int(ftFMTBcd) << QVariant("-12.50") << "-12.50" << QVariant("-12.50") << QVariant(-13)
        << QVariant(-12.5) << QVariant(true) << err;
    QTest::newRow("currency") << int(ftCurrency) << QVariant("3.25") << "3.25" << QVariant(3.25)
                              << QVariant(3) << QVariant(3.25) << QVariant(true) << err;
    QTest::newRow("boolean 1") << int(ftBoolean) << QVariant("1") << "True" << QVariant(true)
                               << QVariant(1) << QVariant(1.0) << QVariant(true) << err;
    QTest::newRow("boolean t") << int(ftBoolean) << QVariant("t") << "True" << QVariant(true)
                               << QVariant(1) << QVariant(1.0) << QVariant(true) << err;
    QTest::newRow("boolean f") << int(ftBoolean) << QVariant("f") << "False" << QVariant(false)
                               << QVariant(0) << QVariant(0.0) << QVariant(false) << err;
    QTest::newRow("date") << int(ftDate) << QVariant("2024-02-29") << "2024-02-29"
                          << QVariant(QDate(2024, 2, 29)) << err << err << err
                          << QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC));
    // A date of zeros is kept as text, while the date made from it is invalid. AsDateTime()
    // answers with an invalid value here and does not raise, unlike for a number or a word.
    QTest::newRow("zero date") << int(ftDate) << QVariant("0000-00-00") << "0000-00-00"
                               << QVariant(QDate()) << err << err << err << noDate;
    // A time without a date is placed on 1899-12-30, day zero of Delphi's TDateTime. The fraction
    // .500000 becomes 500 ms.
    QTest::newRow("time with fraction")
        << int(ftTime) << QVariant("13:45:01.500000") << "13:45:01.500000"
        << QVariant(QTime(13, 45, 1, 500)) << err << err << err
        << QVariant(QDateTime(QDate(1899, 12, 30), QTime(13, 45, 1, 500), Qt::UTC));
    QTest::newRow("timestamp naive")
        << int(ftTimeStamp) << QVariant("2024-01-02 03:04:05") << "2024-01-02 03:04:05"
        << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC)) << err << err << err
        << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // QDateTime holds milliseconds, so the value is cut to .123 while AsString() keeps all six
    // digits. The zone +02 becomes an offset of 7200 s.
    const QDateTime zoned(QDate(2024, 1, 2), QTime(3, 4, 5, 123), Qt::OffsetFromUTC, 7200);
    QTest::newRow("timestamp with zone hours")
        << int(ftTimeStamp) << QVariant("2024-01-02 03:04:05.123456+02")
        << "2024-01-02 03:04:05.123456+02" << QVariant(zoned) << err << err << err
        << QVariant(zoned);
    const QDateTime india(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 19800);
    QTest::newRow("timestamp with zone minutes")
        << int(ftDateTime) << QVariant("2024-01-02 03:04:05+05:30") << "2024-01-02 03:04:05+05:30"
        << QVariant(india) << err << err << err << QVariant(india);
    const QDateTime west(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, -3 * 3600);
    QTest::newRow("timestamp negative zone")
        << int(ftTimeStamp) << QVariant("2024-01-02 03:04:05-03") << "2024-01-02 03:04:05-03"
        << QVariant(west) << err << err << err << QVariant(west);
    // A text made of digits converts to the numeric types but not to a boolean or a date; the row
    // after it, a word, converts to nothing but text.
    QTest::newRow("text number") << int(ftString) << QVariant("12") << "12" << QVariant("12")
                                 << QVariant(12) << QVariant(12.0) << err << err;
    QTest::newRow("text word") << int(ftString) << QVariant("abc") << "abc" << QVariant("abc")
                               << err << err << err << err;
    QTest::newRow("empty text") << int(ftString) << QVariant("") << "" << QVariant("") << err << err
                                << err << err;
    QTest::newRow("non-ascii text")
        << int(ftWideString) << QVariant(QStringLiteral("Zoë ✓")) << QStringLiteral("Zoë ✓")
        << QVariant(QStringLiteral("Zoë ✓")) << err << err << err << err;
    QTest::newRow("blob with zero byte")
        << int(ftBlob) << QVariant(QByteArray("\x00\xff", 2)) << QString::fromUtf8("\x00\xff", 2)
        << QVariant(QByteArray("\x00\xff", 2)) << err << err << err << err;
    // NULL never raises here: the getters answer 0, 0.0, false and an invalid date. The empty text
    // above does raise, so the two stay apart, and IsNull() tells a NULL from a stored zero.
    QTest::newRow("null integer") << int(ftInteger) << QVariant() << "" << QVariant() << QVariant(0)
                                  << QVariant(0.0) << QVariant(false) << noDate;
    QTest::newRow("null text") << int(ftString) << QVariant() << "" << QVariant() << QVariant(0)
                               << QVariant(0.0) << QVariant(false) << noDate;
}

// One cell goes the whole way: scripted reply, driver result, dataset, field. Each getter is then
// called once and must either give the expected value or throw EConvertError where the data row
// has the refusal mark.
void TestDBQuery::decoding()
{
    QFETCH(int, type);
    QFETCH(QVariant, cell);
    QFETCH(QString, asString);
    QFETCH(QVariant, value);
    QFETCH(QVariant, asLargeInt);
    QFETCH(QVariant, asFloat);
    QFETCH(QVariant, asBoolean);
    QFETCH(QVariant, asDateTime);
    auto refused = [](const QVariant &v) {
        return v.typeId() == QMetaType::QString && v.toString() == QLatin1String("!");
    };

    // A byte array goes in as raw bytes, another valid variant as text, and an invalid one as
    // NULL. The split is needed because bytes such as 0xFF are no valid UTF-8 and would not
    // survive a QString.
    ScriptedValue scripted =
        cell.isValid() ? (cell.typeId() == QMetaType::QByteArray ? ScriptedValue(cell.toByteArray())
                                                                 : ScriptedValue(cell.toString()))
                       : ScriptedValue(nullptr);
    ScriptedDriver::on(
        QStringLiteral("SELECT V"),
        ScriptedReply::rows().column(QStringLiteral("V"), TFieldType(type)).row({scripted}));
    TDBConnection conn;
    openConnection(conn);
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT V"));
    q.Open();
    TField *f = q.Fields()[0];
    QCOMPARE(f->DataType(), TFieldType(type));
    QCOMPARE(f->IsNull(), !cell.isValid());
    QCOMPARE(f->AsString(), asString);
    QCOMPARE(f->AsVariant(), value);
    if (cell.typeId() == QMetaType::QByteArray)
        QCOMPARE(f->AsBytes(), cell.toByteArray());
    if (refused(asLargeInt))
        QVERIFY_THROWS_EXCEPTION(EConvertError, f->AsLargeInt());
    else
        QCOMPARE(f->AsLargeInt(), asLargeInt.toLongLong());
    if (refused(asFloat))
        QVERIFY_THROWS_EXCEPTION(EConvertError, f->AsFloat());
    else
        QCOMPARE(f->AsFloat(), asFloat.toDouble());
    if (refused(asBoolean))
        QVERIFY_THROWS_EXCEPTION(EConvertError, f->AsBoolean());
    else
        QCOMPARE(f->AsBoolean(), asBoolean.toBool());
    if (refused(asDateTime)) {
        QVERIFY_THROWS_EXCEPTION(EConvertError, f->AsDateTime());
    } else {
        const QDateTime got = f->AsDateTime();
        const QDateTime want = asDateTime.toDateTime();
        QCOMPARE(got, want);
        // QDateTime compares instants, so 03:04 at +02 equals 01:04 UTC. The offset is compared on
        // its own to prove that the zone was kept and not converted.
        QCOMPARE(got.offsetFromUtc(), want.offsetFromUtc());
    }
}

void TestDBQuery::scriptedKindsReadInBatches_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("oracle") << "scripted-oracle";
    QTest::newRow("sybase") << "scripted-sybase";
    QTest::newRow("sql server") << "scripted-mssql";
}

// A query on these kinds opens with its first batch and reads on as asked, with the session
// free between batches; a result that fails part way keeps the rows before the failure and
// reports it on the fetch that reaches it (a whole read fails at once).
void TestDBQuery::scriptedKindsReadInBatches()
{
    QFETCH(QString, protocol);
    const QString sql = QStringLiteral("SELECT n FROM numbers");
    const auto number = [](qint64 row, int) { return std::optional(QByteArray::number(row)); };
    // With batches of 1000 the 2500 rows arrive in three parts: Open() reads rows 0 to 999,
    // FetchMoreRows() the next 1000, FetchAllRows() the last 500. Each row holds its own number,
    // so a gap or a repeated row at a batch border would show in the cells checked below.
    ScriptedDriver::on(sql, ScriptedReply::rows({QStringLiteral("N")}).generate(2500, number));
    TDBConnection conn;
    openConnection(conn, protocol);
    TDBReadOnlyQuery q(&conn);
    q.BatchRows = 1000;
    q.SetSQL(sql);
    q.Open();
    QCOMPARE(q.RecordCount(), 1000);
    QVERIFY(q.MoreRows());
    // Runs between two batches of q, on the same connection. It could not succeed if the half-read
    // result still held the session.
    QCOMPARE(conn.ExecuteDirect(QStringLiteral("UPDATE t SET x = 1")), 0);
    QCOMPARE(q.FetchMoreRows(1000), 1000);
    q.FetchAllRows();
    QVERIFY(!q.MoreRows());
    QCOMPARE(q.RecordCount(), 2500);
    QCOMPARE(q.DisplayCell(1999, 0).value, QByteArray("1999"));
    QCOMPARE(q.DisplayCell(2499, 0).value, QByteArray("2499"));
    q.Close();

    // The newer rule now fails after 1500 rows. Open() reads 1000; the next fetch returns the 500
    // good rows without throwing, and MoreRows() stays true so that the caller asks again. That
    // call throws, and afterwards the rows are at their end with 1500 kept.
    ScriptedDriver::on(sql,
                       ScriptedReply::rows({QStringLiteral("N")})
                           .generate(2500, number)
                           .failAfter(1500, QStringLiteral("ORA-01722: invalid number"), 1722));
    q.Open();
    QCOMPARE(q.RecordCount(), 1000);
    QCOMPARE(q.FetchMoreRows(1000), 500);
    QVERIFY(q.MoreRows());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.FetchMoreRows(1000));
    QVERIFY(!q.MoreRows());
    QCOMPARE(q.RecordCount(), 1500);
    QCOMPARE(q.DisplayCell(1499, 0).value, QByteArray("1499"));
    q.Close();
    // With no batch size the whole result is read at open, so the failure after row 1500 is raised
    // by Open() itself.
    q.BatchRows = 0;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.Open());
}

void TestDBQuery::batchResultSets_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("sybase") << "scripted-sybase";
    QTest::newRow("sql server") << "scripted-mssql";
}

// Each result set of a batch opens a query of its own and reads in batches; taking the next
// set leaves the query before it still reading its rest. A set read whole at open still leads
// on to the next one, and a failure on the way to a set is raised there, after the sets
// before it. The batch runs once.
void TestDBQuery::batchResultSets()
{
    QFETCH(QString, protocol);
    const QString sql = QStringLiteral("EXEC report");
    const auto number = [](qint64 row, int) { return std::optional(QByteArray::number(row)); };
    const QString missing = QStringLiteral("Invalid object name 'missing'");
    // The batch answers in five steps: 2500 rows, a count without rows, one row with columns A and
    // B, 1500 rows and an error. The count is no result set and is stepped over, which is why the
    // second query gets A and B.
    ScriptedDriver::on(
        sql,
        ScriptedReply::rows({QStringLiteral("N")})
            .generate(2500, number)
            .then(ScriptedReply::affected(3))
            .then(
                ScriptedReply::rows({QStringLiteral("A"), QStringLiteral("B")}).row({"x", nullptr}))
            .then(ScriptedReply::rows({QStringLiteral("N")}).generate(1500, number))
            .then(ScriptedReply::error(missing, 208)));
    TDBConnection conn;
    openConnection(conn, protocol);
    TDBReadOnlyQuery first(&conn), second(&conn), third(&conn);
    for (TDBReadOnlyQuery *q : {&first, &second, &third})
        q->BatchRows = 1000;
    first.SetSQL(sql);
    first.Open();
    QCOMPARE(first.RecordCount(), 1000);
    // The rest of the batch passes from query to query: first hands it to second, second to third.
    // A query that has handed it on has nothing left to give, as the empty TakeNextResult() of
    // first shows at the end.
    second.OpenResultCursor(first.TakeNextResult());
    QVERIFY(first.MoreRows());
    QCOMPARE(second.FieldCount(), 2);
    QCOMPARE(second.Fields()[0]->FieldName(), QStringLiteral("A"));
    QCOMPARE(second.RecordCount(), 1);
    QVERIFY(second.DisplayCell(0, 1).null);
    QVERIFY(!second.MoreRows());
    third.OpenResultCursor(second.TakeNextResult());
    QCOMPARE(third.RecordCount(), 1000);
    // The error lies behind the third set, so it is raised when the next set is asked for. The
    // rows of third are still unread at this point and must stay readable, which the loop below
    // proves.
    try {
        third.TakeNextResult();
        QFAIL("the failure was not raised");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), missing);
        QCOMPARE(e.ErrorCode, 208);
    }
    // Both queries still have rows to read after the failure, and they read them in turn on one
    // session. The last cell must hold the last row number, which is the record count less one.
    for (TDBReadOnlyQuery *q : {&first, &third}) {
        q->FetchAllRows();
        QVERIFY(!q->MoreRows());
        QCOMPARE(q->DisplayCell(q->RecordCount() - 1, 0).value,
                 QByteArray::number(q->RecordCount() - 1));
    }
    QCOMPARE(first.RecordCount(), 2500);
    QCOMPARE(third.RecordCount(), 1500);
    QVERIFY(!first.TakeNextResult());
    QCOMPARE(ScriptedDriver::statements(), QStringList{sql});
}

// The third case has a later set and a failure in the first one. A set may follow when the query
// opens, but the failure ends the batch, so none follows in the end.
void TestDBQuery::rowsEndedTellsNextSet_data()
{
    QTest::addColumn<bool>("later");
    QTest::addColumn<bool>("fails");
    QTest::newRow("lone set") << false << false;
    QTest::newRow("set before another") << true << false;
    QTest::newRow("reading fails") << true << true;
}

// Whether a set may follow is known before a round trip; the end of the rows read in batches is
// told once, with the failure that ended them, and then the next set is at hand.
void TestDBQuery::rowsEndedTellsNextSet()
{
    QFETCH(bool, later);
    QFETCH(bool, fails);
    const QString sql = QStringLiteral("EXEC report");
    const auto number = [](qint64 row, int) { return std::optional(QByteArray::number(row)); };
    // The reply is built up in steps; failAfter() and then() change it in place, so their return
    // values are not needed.
    ScriptedReply reply = ScriptedReply::rows({QStringLiteral("N")}).generate(2500, number);
    if (fails)
        reply.failAfter(1500, QStringLiteral("Arithmetic overflow"), 8115);
    if (later)
        reply.then(ScriptedReply::rows({QStringLiteral("B")}).row({"b"}));
    ScriptedDriver::on(sql, reply);
    TDBConnection conn;
    openConnection(conn, QStringLiteral("scripted-sybase"));
    TDBReadOnlyQuery q(&conn);
    q.BatchRows = 1000;
    q.SetSQL(sql);
    q.Open();
    QCOMPARE(q.NextResultMayFollow(), later);
    int told = 0;
    std::exception_ptr error;
    q.OnRowsEnded = [&](std::exception_ptr e) {
        ++told;
        error = e;
    };
    // A failure in the rows takes two ways: it is handed to OnRowsEnded and thrown to whoever was
    // fetching. The check behind FetchAllRows() makes the test fail if an expected error does not
    // come.
    try {
        q.FetchAllRows();
        QVERIFY(!fails);
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.ErrorCode, 8115);
    }
    QCOMPARE(told, 1);
    // The pointer is null when the rows ended normally, so its truth value alone tells the two
    // endings apart.
    QCOMPARE(bool(error), fails);
    QCOMPARE(q.RecordCount(), fails ? 1500 : 2500);
    QCOMPARE(q.NextResultMayFollow(), later && !fails);
    std::unique_ptr<DriverCursor> next = q.TakeNextResult();
    QCOMPARE(bool(next), later && !fails);
    // A next set can be opened in a second query while q still stands at its end; it needs the
    // connection but no SQL text of its own.
    if (next) {
        TDBReadOnlyQuery second(&conn);
        second.OpenResultCursor(std::move(next));
        QCOMPARE(second.DisplayCell(0, 0).value, QByteArray("b"));
    }
}

void TestDBQuery::readOnlyQuery()
{
    ColumnInfo code;
    code.name = QStringLiteral("CODE");
    code.type = ftFixedChar;
    code.size = 3;
    code.nullable = false;
    ColumnInfo amount;
    amount.name = QStringLiteral("AMOUNT");
    amount.type = ftBCD;
    amount.precision = 12;
    amount.scale = 2;
    ColumnInfo again = code;
    // A second column of the same name; one that differs only in case would keep its own.
    again.name = QStringLiteral("CODE");
    // The text holds both kinds of parameter marks. The read-only query must not treat them as
    // parameters, replace them or refuse the statement.
    const QString sql =
        QStringLiteral("SELECT code, amount, code FROM t WHERE a = :name AND b = ?");
    ScriptedDriver::on(sql, ScriptedReply::rows()
                                .column(code)
                                .column(amount)
                                .column(again)
                                .row({"abc", "10.00", "abc"})
                                .row({"def", nullptr, "def"}));
    TDBConnection conn;
    openConnection(conn);
    TDBReadOnlyQuery q(&conn);
    // The lines put into SQL() are replaced by SetSQL(), not added to. Joined by a line break they
    // would differ from sql, and the log check would show it.
    q.SQL() << QStringLiteral("SELECT code, amount, code FROM t")
            << QStringLiteral("WHERE a = :name AND b = ?");
    q.SetSQL(sql);
    q.Open();
    QCOMPARE(ScriptedDriver::statements(), QStringList{sql}); // sent exactly as written
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(q.RowsAffected(), 2);
    QCOMPARE(q.FieldCount(), 3);
    // The third column repeats the name CODE and so becomes CODE_1, which keeps FieldByName()
    // unambiguous.
    QCOMPARE(q.Fields()[2]->FieldName(), QStringLiteral("CODE_1"));
    const TFieldDef &def = q.FieldDefs()[0];
    QCOMPARE(def.DataType, ftFixedChar);
    QCOMPARE(def.Size, 3);
    QVERIFY(def.Required);
    QCOMPARE(q.FieldDefs()[1].Precision, 12);
    QCOMPARE(q.FieldDefs()[1].Scale, 2);
    // The lower-case name finds AMOUNT, since the lookup falls back to ignoring case. The column
    // was not marked as refusing NULL, so the field is not required.
    QVERIFY(!q.FieldByName("amount")->Required());
    QCOMPARE(q.ColumnInfo(1)->name, QStringLiteral("AMOUNT"));

    q.Last();
    QVERIFY(q.FieldByName("AMOUNT")->IsNull());
    q.Prior();
    QCOMPARE(q.FieldByName("AMOUNT")->AsString(), QStringLiteral("10.00"));
    QVERIFY(!q.CanModify());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.Edit());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.Append());

    // A query without a connection can be made and given a text, but it must fail at Open() and
    // stay inactive.
    TDBReadOnlyQuery orphan;
    orphan.SetSQL(QStringLiteral("SELECT 1"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, orphan.Open());
    QVERIFY(!orphan.Active());
}

// A statement that returns no rows can go through Open() as well as ExecSQL(). Opened, it gives an
// active dataset with no fields and no records; executed, it leaves the dataset closed. The count
// of affected rows is there both ways.
void TestDBQuery::statementWithoutRows()
{
    ScriptedDriver::on(QStringLiteral("UPDATE t SET a = 1"), ScriptedReply::affected(3));
    TDBConnection conn;
    openConnection(conn);
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(QStringLiteral("UPDATE t SET a = 1"));
    q.Open(); // the worker opens every statement: one without rows opens with no fields
    QVERIFY(q.Active());
    QCOMPARE(q.FieldCount(), 0);
    QVERIFY(q.IsEmpty());
    QCOMPARE(q.RowsAffected(), 3);
    q.Close();
    q.ExecSQL();
    QCOMPARE(q.RowsAffected(), 3);
    QVERIFY(!q.Active());

    // Message, native code and SQL state are three separate parts of the driver's error, and each
    // must reach the caller unchanged. The failed open must also leave the query closed.
    ScriptedDriver::on(QStringLiteral("BAD"), ScriptedReply::error(QStringLiteral("syntax error"),
                                                                   7, QStringLiteral("42601")));
    q.SetSQL(QStringLiteral("BAD"));
    try {
        q.Open();
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("syntax error"));
        QCOMPARE(e.ErrorCode, 7);
        QCOMPARE(e.StatusCode, QStringLiteral("42601"));
    }
    QVERIFY(!q.Active());
}

void TestDBQuery::refresh()
{
    ScriptedDriver::on(QStringLiteral("SELECT * FROM t"),
                       ScriptedReply::rows({QStringLiteral("A")}).row({"1"}).row({"2"}).row({"3"}));
    TDBConnection conn;
    openConnection(conn);
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM t"));
    q.Open();
    q.Last();
    // The newer rule changes what the same statement returns. The cursor stood on record 3 and
    // only two records come back, so it ends on record 2, which holds "8".
    ScriptedDriver::on(QStringLiteral("SELECT * FROM t"),
                       ScriptedReply::rows({QStringLiteral("A")}).row({"9"}).row({"8"}));
    // The field object must be the same one after the refresh, because callers hold TField
    // pointers over it. Building the fields anew would leave those pointers dangling.
    TField *before = q.Fields()[0];
    q.Refresh();
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(q.RecNo(), 2); // kept, within the new count
    QCOMPARE(q.Fields()[0], before);
    QCOMPARE(q.Fields()[0]->AsString(), QStringLiteral("8"));
    QCOMPARE(ScriptedDriver::statements().size(), 2);
}

void TestDBQuery::openReadsNoCell()
{
    // Opening a result reads no cell: values are read from the driver's result when asked for,
    // so opening a million rows costs what opening a thousand does.
    std::atomic<qint64> reads{0};
    // The generator counts each cell that is asked for, so the counter shows exactly what the
    // dataset reads. It is captured by reference and therefore has to outlive the rules.
    const auto bigReply = [&reads](qint64 rows) {
        ScriptedReply reply = ScriptedReply::rows();
        for (int c = 0; c < 6; ++c)
            reply.column(QStringLiteral("C%1").arg(c), c == 0 ? ftInteger : ftString);
        reply.generate(rows, [&reads](qint64 row, int column) -> std::optional<QByteArray> {
            ++reads;
            return column == 0 ? QByteArray::number(row) : QByteArray("value");
        });
        return reply;
    };
    const auto sql = [](qint64 rows) { return QStringLiteral("SELECT BIG %1").arg(rows); };
    for (qint64 rows : {1000, 1000000})
        ScriptedDriver::on(sql(rows), bigReply(rows));
    TDBConnection conn;
    openConnection(conn);
    const auto open = [&](qint64 rows) {
        TDBReadOnlyQuery q(&conn);
        q.SetSQL(sql(rows));
        q.Open();
        QCOMPARE(q.RecordCount(), rows);
    };
    // The helper compares opening a thousand rows with opening a million and returns a text when
    // the cost grows with the size. The counter check after it holds for all the opens done there.
    const QString failure = TestSupport::sizeIndependenceFailure(open, 1000, 1000000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(reads.load(), 0);

    const qint64 rows = 1000000;
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(sql(rows));
    q.Open();
    QCOMPARE(reads.load(), 0);
    q.Last();
    QCOMPARE(q.FieldByName("C0")->AsLargeInt(), rows - 1);
    // Going to the last record and reading one field may cost two cell reads. More would mean that
    // rows on the way there had been read.
    QVERIFY(reads.load() <= 2);
}

void TestDBQuery::millionRowsMemory()
{
    // 1,000,000 rows x 6 columns held by the "driver"; opening and reading every field as text
    // must add next to nothing to the process.
    const qint64 rows = 1000000;
    BufferDataSet ds;
    ds.result = std::make_unique<BufferResult>(rows, 6, 16);
    // Taken before Open(), which moves the result out of ds.result. The buffer is 1000000 * 6 * 16
    // bytes, or 93750 kB, and the limit at the end is a tenth of that, 9375 kB.
    const qint64 resultKb = ds.result->bytes() / 1024;
    const qint64 before = statusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    ds.Open();
    const qint64 openUs = timer.nsecsElapsed() / 1000;
    timer.restart();
    qint64 chars = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        for (int c = 0; c < 6; ++c)
            chars += ds.Fields()[c]->AsString().size();
    const qint64 readMs = timer.elapsed();
    const qint64 after = statusKb("VmRSS:");
    QCOMPARE(ds.RecordCount(), rows);
    // Five text columns of 16 characters give 80 million characters, and the digits of column 0
    // come on top, so the sum must be larger. This proves that the loop read whole cells and that
    // the memory figure is for real work.
    QVERIFY(chars > rows * 5 * 16);
    qInfo("1M x 6: result %lld kB, open %lld us, read all as text %lld ms, RSS +%lld kB", resultKb,
          openUs, readMs, after - before);
#ifdef QUORNELL_SANITIZED
    // Redzones, shadow memory and the quarantine of freed blocks make RSS say nothing here.
    return;
#endif
    // Where either reading failed it is -1 and the difference means nothing, so the limit is not
    // checked.
    if (before > 0 && after > 0)
        QVERIFY2(after - before < resultKb / 10,
                 qPrintable(QStringLiteral("the dataset added %1 kB").arg(after - before)));
}

// The change a row of the statements' tests makes on the ITEMS fixture.
static void postItems(TDBQuery &q, const QString &action, const QString &name)
{
    if (action == QLatin1String("update")) {
        q.Edit();
        q.FieldByName("NAME")->SetAsString(name);
        q.Post();
    } else if (action == QLatin1String("null")) {
        q.Edit();
        q.FieldByName("PRICE")->Clear();
        q.Post();
    } else if (action == QLatin1String("same")) {
        // Writes the value row 1 already has, so the edit is posted without a change.
        q.Edit();
        q.FieldByName("NAME")->SetAsString(QStringLiteral("a"));
        q.Post();
    } else if (action == QLatin1String("delete")) {
        q.Delete();
    } else if (action == QLatin1String("delete2")) {
        // The last record is the one with NULL in each column but ID.
        q.Last();
        q.Delete();
    } else if (action == QLatin1String("insert")) {
        q.Append();
        q.FieldByName("ID")->SetAsInteger(3);
        // For O'Brien the insert writes a plain x, since the update rows already cover the doubled
        // quote. The text that valuesBound() passes goes in as it is.
        q.FieldByName("NAME")->SetAsString(name == QLatin1String("O'Brien") ? QStringLiteral("x")
                                                                            : name);
        q.FieldByName("PIC")->SetAsBytes(QByteArray("\x00\xff", 2));
        q.FieldByName("OK")->SetAsBoolean(true);
        q.Post();
    } else if (action == QLatin1String("empty")) {
        q.Append();
        q.Post();
    }
}

// Each case names the protocol, the way a row is found, the change, and the exact statements
// expected in their order. The three ways are the table's primary key, a row id column named by
// the query, and, with neither, the values of the columns.
void TestDBQuery::generatedStatements_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("keys"); // pk, rowid, all
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected");
    const QString t = QStringLiteral("\"APP\".\"ITEMS\"");
    const QString insertValues =
        QStringLiteral("INSERT INTO %1 (\"ID\", \"NAME\", \"PIC\", \"OK\") VALUES ").arg(t);
    // Without a key a row is found by the values it showed. PIC takes no part in the comparison.
    // The text stops before the boolean because its literal depends on the protocol: TRUE for the
    // generic one, 1 for Oracle.
    const QString allKey1 =
        QStringLiteral("\"ID\" = 1 AND \"NAME\" = 'a' AND \"PRICE\" = 1.50 AND \"OK\" = ");
    // A NULL has to be tested with IS NULL; an equals sign would match no row, and the delete
    // would find nothing.
    const QString allKey2 =
        QStringLiteral("\"ID\" = 2 AND \"NAME\" IS NULL AND \"PRICE\" IS NULL AND \"OK\" IS NULL");
    // A posted row is read back as the server stored it.
    const QString readBack =
        QStringLiteral("SELECT \"ID\", \"NAME\", \"PRICE\", \"PIC\", \"OK\" FROM %1 WHERE ").arg(t);
    // An inserted row is taken by its key only while it holds the values written.
    const QString insertedKey = QStringLiteral("\"ID\" = 3 AND \"NAME\" = 'x' AND \"OK\" = ");
    const QString byKey3 = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"ID\" = 3").arg(t);
    // A row found by its row id must still hold the values the page shows.
    const QString rowId =
        QStringLiteral("\"RID\" = 'AAAA' AND ") + allKey1 + QStringLiteral("TRUE");

    QTest::newRow("pk update")
        << Generic << "pk"
        << "update"
        << QStringList{
               QStringLiteral("UPDATE %1 SET \"NAME\" = 'O''Brien' WHERE \"ID\" = 1").arg(t),
               readBack + QStringLiteral("\"ID\" = 1")};
    QTest::newRow("pk update to null")
        << Generic << "pk"
        << "null"
        << QStringList{QStringLiteral("UPDATE %1 SET \"PRICE\" = NULL WHERE \"ID\" = 1").arg(t),
                       readBack + QStringLiteral("\"ID\" = 1")};
    // An edit that leaves all values as they were must not reach the server at all, neither as an
    // UPDATE nor as a read-back.
    QTest::newRow("pk unchanged value sends nothing") << Generic << "pk"
                                                      << "same" << QStringList{};
    QTest::newRow("pk delete") << Generic << "pk"
                               << "delete"
                               << QStringList{
                                      QStringLiteral("DELETE FROM %1 WHERE \"ID\" = 1").arg(t)};
    // A typed key is looked up first: a row it found before the INSERT is never taken for the
    // new one.
    QTest::newRow("pk insert") << Generic << "pk"
                               << "insert"
                               << QStringList{byKey3,
                                              insertValues +
                                                  QStringLiteral("(3, 'x', X'00FF', TRUE)"),
                                              readBack + insertedKey + QStringLiteral("TRUE")};
    // Three statements in order: the count by the typed key, the INSERT with the columns that were
    // set, and the read-back. PRICE was not set, so it is missing from the INSERT and the server's
    // default can apply.
    QTest::newRow("oracle insert")
        << "scripted-oracle"
        << "pk"
        << "insert"
        << QStringList{byKey3, insertValues + QStringLiteral("(3, 'x', HEXTORAW('00FF'), 1)"),
                       readBack + insertedKey + u'1'};
    QTest::newRow("mssql insert") << "scripted-mssql"
                                  << "pk"
                                  << "insert"
                                  << QStringList{byKey3,
                                                 insertValues +
                                                     QStringLiteral("(3, 'x', 0x00FF, 1)"),
                                                 readBack + insertedKey + u'1'};
    QTest::newRow("sybase insert")
        << "scripted-sybase"
        << "pk"
        << "insert"
        << QStringList{byKey3, insertValues + QStringLiteral("(3, 'x', 0x00FF, 1)"),
                       readBack + insertedKey + u'1'};
    // No value was typed, so there is nothing by which the new row could be found again, and no
    // read-back follows the INSERT.
    QTest::newRow("insert of nothing")
        << Generic << "pk"
        << "empty" << QStringList{QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t)};
    // After the UPDATE the row no longer holds the old name, so the read-back looks for it with
    // 'O''Brien' in the place of 'a'. Looking with the old values would find nothing.
    QTest::newRow("row id update")
        << Generic << "rowid"
        << "update"
        << QStringList{
               QStringLiteral("UPDATE %1 SET \"NAME\" = 'O''Brien' WHERE %2").arg(t, rowId),
               QStringLiteral("SELECT \"ID\", \"NAME\", \"PRICE\", \"PIC\", \"OK\", \"RID\" "
                              "FROM %1 WHERE %2")
                   .arg(t, QString(rowId).replace(QStringLiteral("'a'"),
                                                  QStringLiteral("'O''Brien'")))};
    QTest::newRow("row id delete")
        << Generic << "rowid"
        << "delete" << QStringList{QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, rowId)};
    // The row id is the server's: the row is found again by the values written, only where no
    // row held them before (here one did: the row keeps what was typed).
    QTest::newRow("row id never inserted")
        << Generic << "rowid"
        << "insert"
        << QStringList{QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2TRUE").arg(t, insertedKey),
                       insertValues + QStringLiteral("(3, 'x', X'00FF', TRUE)")};
    QTest::newRow("all columns update")
        << Generic << "all"
        << "update"
        << QStringList{
               QStringLiteral("UPDATE %1 SET \"NAME\" = 'O''Brien' WHERE %2TRUE").arg(t, allKey1),
               readBack +
                   QString(allKey1).replace(QStringLiteral("'a'"), QStringLiteral("'O''Brien'")) +
                   QStringLiteral("TRUE")};
    // Same case as the one before for another protocol; only the boolean at the end of the WHERE
    // differs, 1 in place of TRUE.
    QTest::newRow("all columns oracle")
        << "scripted-oracle"
        << "all"
        << "update"
        << QStringList{
               QStringLiteral("UPDATE %1 SET \"NAME\" = 'O''Brien' WHERE %2")
                   .arg(t, allKey1 + u'1'),
               readBack +
                   QString(allKey1).replace(QStringLiteral("'a'"), QStringLiteral("'O''Brien'")) +
                   u'1'};
    QTest::newRow("all columns delete with nulls")
        << Generic << "all"
        << "delete2" << QStringList{QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, allKey2)};
}

void TestDBQuery::generatedStatements()
{
    QFETCH(QString, protocol);
    QFETCH(QString, keys);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    ScriptedDriver::on(QStringLiteral("SELECT * FROM ITEMS"),
                       itemsReply(keys == QLatin1String("rowid")));
    ScriptedDriver::onMatch(QStringLiteral("^(INSERT|UPDATE|DELETE) "), ScriptedReply::affected(1));
    // Counts answer 1 unless a newer rule says otherwise. The row id insert thus finds a row with
    // the same values and leaves out its read-back, while the exact rule below answers 0 for the
    // typed key ID = 3.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("N")}).row({1}));
    // The typed key of an insert held no row before it.
    ScriptedDriver::on(QStringLiteral("SELECT COUNT(*) FROM \"APP\".\"ITEMS\" WHERE \"ID\" = 3"),
                       ScriptedReply::rows({QStringLiteral("N")}).row({0}));
    if (keys == QLatin1String("pk"))
        ScriptedDriver::setPrimaryKey(QStringLiteral("APP"), QStringLiteral("ITEMS"),
                                      {QStringLiteral("ID")});
    TDBConnection conn;
    openConnection(conn, protocol);
    TDBQuery q(&conn);
    // The server names no key here, so the query is told which column identifies a row.
    if (keys == QLatin1String("rowid"))
        q.KeyFields = QStringLiteral("RID");
    q.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
    q.Open();
    // Drops the SELECT that opened the query, so that the comparison below sees what the change
    // sent and nothing else.
    ScriptedDriver::clearLog();

    postItems(q, action, QStringLiteral("O'Brien"));
    // No rule answers the read-back, so it gets the driver's default reply without rows. The
    // change was accepted all the same, and the query must return to browsing.
    QCOMPARE(q.State(), dsBrowse);
    QCOMPARE(ScriptedDriver::statements(), expected);
}

// Where the driver binds, no value's text reaches a statement: each statement holds markers
// and its values go beside it, with the type they are read as.
void TestDBQuery::valuesBound_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("expected"); // statement, then its values
    const QString t = QStringLiteral("\"APP\".\"ITEMS\"");
    const QString readBack =
        QStringLiteral("SELECT \"ID\", \"NAME\", \"PRICE\", \"PIC\", \"OK\" FROM %1 WHERE ").arg(t);
    const QString allKey = QStringLiteral("\"ID\" = ? AND \"NAME\" = ? AND \"PRICE\" = ? AND "
                                          "\"OK\" = ?");
    // The expected list goes in pairs: a statement, then its values in the order of the markers,
    // written as type=value. In the first pair the new NAME belongs to the first marker and the
    // key to the second. The \\0 in the text is a backslash and a digit, not a zero byte.
    QTest::newRow("pk update")
        << "pk"
        << "update"
        << QStringList{QStringLiteral("UPDATE %1 SET \"NAME\" = ? WHERE \"ID\" = ?").arg(t),
                       QStringLiteral("String=x'; DROP TABLE t; --\\0 Integer=1"),
                       readBack + QStringLiteral("\"ID\" = ?"), QStringLiteral("Integer=1")};
    QTest::newRow("pk insert")
        << "pk"
        << "insert"
        << QStringList{QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"ID\" = ?").arg(t),
                       QStringLiteral("Integer=3"),
                       QStringLiteral("INSERT INTO %1 (\"ID\", \"NAME\", \"PIC\", \"OK\") "
                                      "VALUES (?, ?, ?, ?)")
                           .arg(t),
                       QStringLiteral("Integer=3 String=x'; DROP TABLE t; --\\0 Blob=00ff "
                                      "Boolean=1"),
                       readBack + QStringLiteral("\"ID\" = ? AND \"NAME\" = ? AND \"OK\" = ?"),
                       QStringLiteral("Integer=3 String=x'; DROP TABLE t; --\\0 Boolean=1")};
    // NAME is bound twice with different values: the UPDATE sets the new text and looks for the
    // old "a", while the read-back looks for the new text.
    QTest::newRow("all columns update")
        << "all"
        << "update"
        << QStringList{QStringLiteral("UPDATE %1 SET \"NAME\" = ? WHERE %2").arg(t, allKey),
                       QStringLiteral("String=x'; DROP TABLE t; --\\0 Integer=1 String=a "
                                      "FMTBcd=1.50 Boolean=1"),
                       readBack + allKey,
                       QStringLiteral("Integer=1 String=x'; DROP TABLE t; --\\0 FMTBcd=1.50 "
                                      "Boolean=1")};
    // A NULL column takes no marker, since IS NULL is part of the statement. That leaves ID as the
    // one value to bind.
    QTest::newRow("all columns delete with nulls")
        << "all"
        << "delete2"
        << QStringList{QStringLiteral("DELETE FROM %1 WHERE \"ID\" = ? AND \"NAME\" IS NULL AND "
                                      "\"PRICE\" IS NULL AND \"OK\" IS NULL")
                           .arg(t),
                       QStringLiteral("Integer=2")};
}

void TestDBQuery::valuesBound()
{
    QFETCH(QString, keys);
    QFETCH(QString, action);
    QFETCH(QStringList, expected);
    ScriptedDriver::setBindsValues(true);
    ScriptedDriver::on(QStringLiteral("SELECT * FROM ITEMS"), itemsReply(false));
    ScriptedDriver::onMatch(QStringLiteral("^(INSERT|UPDATE|DELETE) "), ScriptedReply::affected(1));
    // The count of 0 says that the typed key held no row before the insert, which is what allows
    // the read-back after it.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("N")}).row({0}));
    if (keys == QLatin1String("pk"))
        ScriptedDriver::setPrimaryKey(QStringLiteral("APP"), QStringLiteral("ITEMS"),
                                      {QStringLiteral("ID")});
    TDBConnection conn;
    openConnection(conn);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
    q.Open();
    ScriptedDriver::clearLog();

    postItems(q, action, QStringLiteral("x'; DROP TABLE t; --\\0"));
    QCOMPARE(q.State(), dsBrowse);
    QStringList run;
    // The log also has entries that are no statements, such as the start of a transaction; they
    // carry no values and are skipped. Binary values are listed as hex because their bytes need
    // not be valid text.
    for (const ScriptedStatement &entry : ScriptedDriver::log()) {
        if (!entry.isStatement)
            continue;
        run << entry.sql;
        QStringList values;
        for (const BoundValue &value : entry.values)
            values << QString::fromLatin1(FieldTypeName(value.type)) + u'=' +
                          (IsBinaryFieldType(value.type) ? QString::fromLatin1(value.value.toHex())
                                                         : QString::fromUtf8(value.value));
        run << values.join(u' ');
    }
    QCOMPARE(run, expected);
}

// A column whose name is taken gets "_1", "_2" ... after the name it has, whatever it holds.
void TestDBQuery::repeatedColumnNames_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("fields");
    // CODE and code differ in case and count as different names, so the third column keeps its
    // own.
    QTest::newRow("plain") << QStringList{"CODE", "CODE", "code"}
                           << QStringList{"CODE", "CODE_1", "code"};
    // The name looks like a place marker of QString::arg(). If the new name were built by filling
    // markers in it, the suffix would land inside the name and not after it.
    QTest::newRow("name with %1") << QStringList{"A%1", "A%1", "A%1"}
                                  << QStringList{"A%1", "A%1_1", "A%1_2"};
    // The second column takes the name %2%L1_1, which the third one already has. The third must
    // then be renamed in its turn and becomes %2%L1_1_1.
    QTest::newRow("name with %2 and %L1")
        << QStringList{"%2%L1", "%2%L1", "%2%L1_1"} << QStringList{"%2%L1", "%2%L1_1", "%2%L1_1_1"};
}

void TestDBQuery::repeatedColumnNames()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, fields);
    const QString sql = QStringLiteral("SELECT * FROM repeated");
    ScriptedDriver::on(sql, ScriptedReply::rows(columns).row({"a", "b", "c"}));
    TDBConnection conn;
    openConnection(conn);
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(sql);
    q.Open();
    QStringList names;
    for (int i = 0; i < q.FieldCount(); ++i)
        names << q.Fields()[i]->FieldName();
    QCOMPARE(names, fields);
    // In the first case the name is "code", and the lookup must return the third column although
    // CODE comes earlier. An exact match therefore has to win over one that ignores case.
    QCOMPARE(q.FieldByName(fields.last())->AsString(), QStringLiteral("c"));
}

// Table, schema and column names come from the server's metadata and may hold quotes, spaces and
// semicolons. They must end up inside one quoted identifier each, with the quotes in them doubled.
void TestDBQuery::hostileNames()
{
    ColumnInfo key;
    key.name = QStringLiteral("a\"b");
    key.type = ftInteger;
    key.tableName = QStringLiteral("we\"ird; DROP TABLE x");
    key.schemaName = QStringLiteral("s p");
    ColumnInfo value = key;
    value.name = QStringLiteral("x;y");
    value.type = ftString;
    ScriptedDriver::on(QStringLiteral("SELECT 1"),
                       ScriptedReply::rows().column(key).column(value).row({1, "v"}));
    ScriptedDriver::onMatch(QStringLiteral("^UPDATE"), ScriptedReply::affected(1));
    ScriptedDriver::setPrimaryKey(key.schemaName, key.tableName, {key.name});
    TDBConnection conn;
    openConnection(conn);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT 1"));
    q.Open();
    ScriptedDriver::clearLog();
    q.Edit();
    q.Fields()[1]->SetAsString(QStringLiteral("--';\"?:p"));
    q.Post();
    // The new value has its single quote doubled, while its double quote, question mark and colon
    // stay as they are: inside a literal they are neither an identifier nor a parameter.
    QCOMPARE(
        ScriptedDriver::statements(),
        QStringList({QStringLiteral("UPDATE \"s p\".\"we\"\"ird; DROP TABLE x\" SET \"x;y\" = "
                                    "'--'';\"?:p' WHERE \"a\"\"b\" = 1"),
                     QStringLiteral("SELECT \"a\"\"b\", \"x;y\" FROM \"s p\".\"we\"\"ird; DROP "
                                    "TABLE x\" WHERE \"a\"\"b\" = 1")}));
}

// The cell's canonical text goes in and the literal the server should see comes out. The field
// type decides whether it is quoted, and the protocol decides the form, as with booleans, which
// are TRUE, FALSE, 1 or 0.
void TestDBQuery::literalsPerKind_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("literal");
    QTest::newRow("number as is") << Generic << int(ftFMTBcd) << QByteArray("-12.50") << "-12.50";
    QTest::newRow("float exponent") << Generic << int(ftFloat) << QByteArray("1e+300") << "1e+300";
    // Without quotes the word would be read as a column name. Other float texts, exponents
    // included, go bare.
    QTest::newRow("float nan quoted") << Generic << int(ftFloat) << QByteArray("nan") << "'nan'";
    QTest::newRow("text quote doubled")
        << Generic << int(ftString) << QByteArray("it's") << "'it''s'";
    QTest::newRow("boolean default") << Generic << int(ftBoolean) << QByteArray("0") << "FALSE";
    QTest::newRow("boolean mssql") << "scripted-mssql" << int(ftBoolean) << QByteArray("1") << "1";
    QTest::newRow("date default") << Generic << int(ftDate) << QByteArray("2024-01-02")
                                  << "'2024-01-02'";
    QTest::newRow("date oracle") << "scripted-oracle" << int(ftDate) << QByteArray("2024-01-02")
                                 << "DATE '2024-01-02'";
    QTest::newRow("timestamp oracle")
        << "scripted-oracle" << int(ftTimeStamp) << QByteArray("2024-01-02 03:04:05.500000")
        << "TIMESTAMP '2024-01-02 03:04:05.500000'";
    // An empty value is still a value: it becomes a bare 0x and not NULL.
    QTest::newRow("binary empty mssql") << "scripted-mssql" << int(ftBlob) << QByteArray() << "0x";
    // The real drivers' own forms (no session needed).
    QTest::newRow("sqlite boolean") << "sqlite" << int(ftBoolean) << QByteArray("1") << "1";
    QTest::newRow("postgresql boolean")
        << "postgresql" << int(ftBoolean) << QByteArray("1") << "TRUE";
    QTest::newRow("mssql boolean") << "mssql" << int(ftBoolean) << QByteArray("0") << "0";
    // SQL Server's DATETIME takes at most three digits of a second's fraction, so .123456 is cut
    // to .123; the full text would be refused.
    QTest::newRow("mssql datetime fraction")
        << "mssql" << int(ftDateTime) << QByteArray("2024-01-02 03:04:05.123456")
        << "N'2024-01-02 03:04:05.123'";
    QTest::newRow("sybase datetime")
        << "sybase" << int(ftDateTime) << QByteArray("2024-01-02 03:04:05")
        << "'2024-01-02 03:04:05'";
    QTest::newRow("oracle date") << "oracle" << int(ftDate) << QByteArray("2024-01-02")
                                 << "DATE '2024-01-02'";
    // Oracle wants the zone apart from the time and with its minutes, so "+02" becomes " +02:00".
    QTest::newRow("oracle timestamp with zone")
        << "oracle" << int(ftTimeStamp) << QByteArray("2024-01-02 03:04:05+02")
        << "TIMESTAMP '2024-01-02 03:04:05 +02:00'";
    QTest::newRow("oracle boolean") << "oracle" << int(ftBoolean) << QByteArray("1") << "1";
    QTest::newRow("binary default")
        << Generic << int(ftVarBytes) << QByteArray("\x01\xab", 2) << "X'01AB'";
    // A date typed with the ISO 'T' reaches Firebird and Oracle, which refuse it, with a space;
    // SQLite stores the text as typed; what is no date-time goes as it is.
    QTest::newRow("firebird timestamp typed with T")
        << "firebird" << int(ftTimeStamp) << QByteArray("2025-06-07T08:09:10")
        << "'2025-06-07 08:09:10'";
    QTest::newRow("oracle timestamp typed with T")
        << "oracle" << int(ftTimeStamp) << QByteArray("2025-06-07T08:09:10")
        << "TIMESTAMP '2025-06-07 08:09:10'";
    QTest::newRow("sqlite datetime keeps T")
        << "sqlite" << int(ftDateTime) << QByteArray("2025-06-07T08:09:10Z")
        << "'2025-06-07T08:09:10Z'";
    QTest::newRow("postgresql infinity")
        << "postgresql" << int(ftDateTime) << QByteArray("infinity") << "'infinity'";
    // MySQL's TIME is also a duration and reaches beyond a day in both directions. It must pass as
    // typed and not be checked as a time of day.
    QTest::newRow("mysql time duration")
        << "mysql" << int(ftTime) << QByteArray("-838:59:59") << "'-838:59:59'";
    QTest::newRow("T of no date-time kept")
        << "postgresql" << int(ftDateTime) << QByteArray("2025-06-07Tnoon") << "'2025-06-07Tnoon'";
}

void TestDBQuery::literalsPerKind()
{
    QFETCH(QString, protocol);
    QFETCH(int, type);
    QFETCH(QByteArray, value);
    QFETCH(QString, literal);
    // The protocol is set but nothing is opened: the literal depends on the kind of server alone.
    // That is why the real protocols can stand in the table without a server.
    TDBConnection conn;
    conn.SetProtocol(protocol);
    QCOMPARE(conn.ValueLiteral(TFieldType(type), value), literal);
}

// A refused Post() must not cost the user the typed text. The query stays in edit state with the
// value in the field, and the same edit can be posted again.
void TestDBQuery::refusedPostKeepsEditState()
{
    ScriptedDriver::on(QStringLiteral("SELECT * FROM ITEMS"), itemsReply(false));
    ScriptedDriver::setPrimaryKey(QString(), QStringLiteral("ITEMS"), {QStringLiteral("ID")});
    ScriptedDriver::onMatch(QStringLiteral("^UPDATE"), ScriptedReply::affected(1));
    TDBConnection conn;
    openConnection(conn);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
    q.Open();
    // The newest matching rule answers: the refusal, once.
    ScriptedDriver::onMatch(
        QStringLiteral("^UPDATE"),
        ScriptedReply::error(QStringLiteral("value too long"), 1406, QStringLiteral("22001"))
            .once());
    // Two rules match the UPDATE by now. The refusal is newer and answers the first Post(); it is
    // used up after that, and the older rule accepts the second one.
    q.Edit();
    q.FieldByName("NAME")->SetAsString(QStringLiteral("much too long"));
    try {
        q.Post();
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.ErrorCode, 1406);
        QCOMPARE(e.StatusCode, QStringLiteral("22001"));
        QCOMPARE(e.message(), QStringLiteral("value too long"));
    }
    QCOMPARE(q.State(), dsEdit);
    QCOMPARE(q.FieldByName("NAME")->AsString(), QStringLiteral("much too long"));
    q.Post(); // the second attempt is accepted
    QCOMPARE(q.State(), dsBrowse);
    QCOMPARE(q.FieldByName("NAME")->AsString(), QStringLiteral("much too long"));
}

void TestDBQuery::postedRowReadBack_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("action");
    // What the row read back by its key answers: "row", "two rows" or "error".
    QTest::addColumn<QString>("reply");
    // The price expected on screen afterwards. 9.99 is what the server stored; where the read-back
    // fails, an insert shows an empty price because none was typed, and an update keeps the 1.50
    // the row had.
    QTest::addColumn<QString>("price");
    for (const char *protocol : {"scripted-generic", "scripted-oracle", "scripted-mssql"}) {
        const QString p = QString::fromLatin1(protocol);
        for (const char *action : {"insert", "update"})
            QTest::newRow(qPrintable(p + u' ' + QString::fromLatin1(action)))
                << p << action << "row"
                << "9.99";
    }
    // The row was written either way: what cannot be read back keeps what the user typed.
    QTest::newRow("insert, key not unique") << Generic << "insert"
                                            << "two rows"
                                            << "";
    QTest::newRow("insert, read refused") << Generic << "insert"
                                          << "error"
                                          << "";
    QTest::newRow("update, read refused") << Generic << "update"
                                          << "error"
                                          << "1.50";
}

// A posted row is read back by its key and shows what the server stored (here a price the
// server set), where the server has no RETURNING.
void TestDBQuery::postedRowReadBack()
{
    QFETCH(QString, protocol);
    QFETCH(QString, action);
    QFETCH(QString, reply);
    QFETCH(QString, price);
    ScriptedDriver::on(QStringLiteral("SELECT * FROM ITEMS"), itemsReply(false));
    ScriptedDriver::onMatch(QStringLiteral("^(INSERT|UPDATE) "), ScriptedReply::affected(1));
    ScriptedDriver::setPrimaryKey(QStringLiteral("APP"), QStringLiteral("ITEMS"),
                                  {QStringLiteral("ID")});
    const int id = action == QLatin1String("insert") ? 3 : 1;
    // What the read-back gets: one row with the price 9.99, an error, or two such rows. With two
    // rows it is open which one was just written, so neither may be shown.
    ScriptedReply stored = ScriptedReply::rows({"ID", "NAME", "PRICE", "PIC", "OK"});
    if (reply == QLatin1String("error"))
        stored = ScriptedReply::error(QStringLiteral("permission denied"));
    else
        for (int i = reply == QLatin1String("row") ? 1 : 2; i > 0; --i)
            stored.row({id, "x", "9.99", nullptr, true});
    // An inserted row is found by its key together with the values written.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT \"ID\", \"NAME\", \"PRICE\", \"PIC\", \"OK\" "
                                           "FROM \"APP\"\\.\"ITEMS\" WHERE \"ID\" = %1( AND |$)")
                                .arg(id),
                            stored);
    TDBConnection conn;
    openConnection(conn, protocol);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
    q.Open();
    // Both ways set NAME to x, and the insert also types a key. No PRICE is set in either, so a
    // 9.99 in the field can only come from the row read back.
    if (action == QLatin1String("insert")) {
        q.Append();
        q.FieldByName("ID")->SetAsInteger(3);
    } else {
        q.Edit();
    }
    q.FieldByName("NAME")->SetAsString(QStringLiteral("x"));
    q.Post();
    QCOMPARE(q.State(), dsBrowse);
    QCOMPARE(q.FieldByName("NAME")->AsString(), QStringLiteral("x"));
    QCOMPARE(q.FieldByName("PRICE")->AsString(), price);
}

// An UPDATE that reports 0 rows is looked into with counts. The first asks for the key together
// with the new values: 1 means that the row holds them and the change stands. With 0, a second
// count by the key alone decides between a refused change and a missing row. If the first count
// fails, the change is refused without a second one. A DELETE needs the count by key alone.
void TestDBQuery::zeroRowsAffected_data()
{
    QTest::addColumn<bool>("isDelete");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("holdsNew"); // count of the row with the new values; "error"
    QTest::addColumn<int>("exists");       // count of the row by its key
    QTest::addColumn<QString>("refusal");  // start of the error; empty: the post stands
    QTest::addColumn<QStringList>("sent");
    const QString update =
        QStringLiteral("UPDATE \"APP\".\"ITEMS\" SET \"NAME\" = 'b' WHERE \"ID\" = 1");
    const QString withNew = QStringLiteral(
        "SELECT COUNT(*) FROM \"APP\".\"ITEMS\" WHERE \"ID\" = 1 AND \"NAME\" = 'b'");
    const QString byKey = QStringLiteral("SELECT COUNT(*) FROM \"APP\".\"ITEMS\" WHERE \"ID\" = 1");
    const QString remove = QStringLiteral("DELETE FROM \"APP\".\"ITEMS\" WHERE \"ID\" = 1");
    // An update that stands reads the row back as stored.
    const QString readBack = QStringLiteral("SELECT \"ID\", \"NAME\", \"PRICE\", \"PIC\", \"OK\" "
                                            "FROM \"APP\".\"ITEMS\" WHERE \"ID\" = 1");
    // A trigger returning NULL, a row security policy or a DO INSTEAD NOTHING rule: the server
    // says 0 rows and the row keeps its old values. This was reported as saved.
    QTest::newRow("update, row keeps old values: refused")
        << false << "NAME"
        << "b"
        << "0" << 1 << "The server refused to update the row"
        << QStringList{update, withNew, byKey};
    QTest::newRow("update, row gone: not found")
        << false << "NAME"
        << "b"
        << "0" << 0 << "The row to update was not found" << QStringList{update, withNew, byKey};
    // A view's INSTEAD OF trigger, or a server counting only changed rows.
    QTest::newRow("update, row holds new values: stands")
        << false << "NAME"
        << "b"
        << "1" << 1 << "" << QStringList{update, withNew, readBack};
    // The row shows 1.50 and 1.5 is typed: the texts differ, so an UPDATE goes out, though the
    // number is the same. A server that counts changed rows answers 0, and the count with the
    // number literal still finds the row.
    QTest::newRow("update of a number the row already holds: stands")
        << false << "PRICE"
        << "1.5"
        << "1" << 1 << ""
        << QStringList{
               "UPDATE \"APP\".\"ITEMS\" SET \"PRICE\" = 1.5 WHERE \"ID\" = 1",
               "SELECT COUNT(*) FROM \"APP\".\"ITEMS\" WHERE \"ID\" = 1 AND \"PRICE\" = 1.5",
               readBack};
    QTest::newRow("update, read-back fails: refused")
        << false << "NAME"
        << "b"
        << "error" << 1 << "The server changed no row" << QStringList{update, withNew};
    QTest::newRow("delete, row still there: refused")
        << true << ""
        << ""
        << "" << 1 << "The server refused to delete the row" << QStringList{remove, byKey};
    // A delete that deleted nothing is never reported as done.
    QTest::newRow("delete, row gone: refused")
        << true << ""
        << ""
        << "" << 0 << "The row to delete was not found" << QStringList{remove, byKey};
}

void TestDBQuery::zeroRowsAffected()
{
    QFETCH(bool, isDelete);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, holdsNew);
    QFETCH(int, exists);
    QFETCH(QString, refusal);
    QFETCH(QStringList, sent);
    ScriptedDriver::on(QStringLiteral("SELECT * FROM ITEMS"), itemsReply(false));
    ScriptedDriver::setPrimaryKey(QString(), QStringLiteral("ITEMS"), {QStringLiteral("ID")});
    ScriptedDriver::onMatch(QStringLiteral("^(UPDATE|DELETE)"), ScriptedReply::affected(0));
    // This pattern takes the count that asks for the new values, told by the AND in it. The
    // pattern after it must end with a single comparison to a whole number, so it matches the
    // count by key and cannot take this one.
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT COUNT.* AND "),
        holdsNew == QLatin1String("error")
            ? ScriptedReply::error(QStringLiteral("no equality operator"))
            : ScriptedReply::rows({QStringLiteral("N")}).row({holdsNew.toInt()}));
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT\\(\\*\\) FROM \\S+ WHERE \\S+ = \\d+$"),
                            ScriptedReply::rows({QStringLiteral("N")}).row({exists}));
    TDBConnection conn;
    openConnection(conn);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
    q.Open();
    ScriptedDriver::clearLog();
    const QString error = changeRow(q, isDelete, field, value);
    QCOMPARE(ScriptedDriver::statements(), sent);
    if (refusal.isEmpty()) {
        QCOMPARE(error, QString());
        QCOMPARE(q.State(), dsBrowse);
        QCOMPARE(q.RecordCount(), isDelete ? 1 : 2);
        return;
    }
    QVERIFY2(error.startsWith(refusal), qPrintable(error));
    QCOMPARE(q.RecordCount(), 2);
    if (!isDelete) {
        // The user's values stay in the edited record.
        QCOMPARE(q.State(), dsEdit);
        // The typed value has to be readable as it was typed, so that the user can correct it or
        // try again.
        QCOMPARE(q.FieldByName(field)->AsString(), value);
    }
}

// Without a key, equal rows cannot be told apart: a change that reaches both is undone (no
// count before it: the rows it reached tell), and the refusal says why.
void TestDBQuery::duplicateRowsRefused()
{
    ScriptedDriver::on(QStringLiteral("SELECT * FROM ITEMS"), itemsReply(false));
    // No primary key is registered, so the WHERE holds the column values, and the server reports
    // that the DELETE reached two rows.
    ScriptedDriver::onMatch(QStringLiteral("^DELETE"), ScriptedReply::affected(2));
    TDBConnection conn;
    openConnection(conn);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
    q.Open();
    ScriptedDriver::clearLog();
    QString error;
    try {
        q.Delete();
    } catch (const EDatabaseError &e) {
        error = e.message();
    }
    QVERIFY2(error.contains(QStringLiteral("2 rows hold the same values")), qPrintable(error));
    QCOMPARE(q.RecordCount(), 2);
    // Unlike statements(), the session log also shows where transactions begin and end. The
    // SELECTs are taken out because the order of the change and its undo is what matters.
    QStringList log = ScriptedDialect::sessionLog();
    log.removeIf([](const QString &Line) { return Line.startsWith(QLatin1String("SELECT")); });
    // Checked before the entries are read by index: a shorter log makes the test return here and
    // not read past the end.
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[0], QStringLiteral("<start transaction>"));
    QVERIFY(log[1].startsWith(QLatin1String("DELETE FROM")));
    QCOMPARE(log[2], QStringLiteral("<rollback>"));
}

// How the change is undone depends on auto-commit. With it on, the query starts a transaction of
// its own and rolls it back; with it off, a savepoint inside the user's transaction is rolled
// back, so earlier work in that transaction is kept.
void TestDBQuery::changeReachingManyRowsUndone_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("autoCommit");
    QTest::addColumn<bool>("isDelete");
    QTest::addColumn<QStringList>("session"); // what reached the session around the change
    const QString update =
        QStringLiteral("UPDATE \"APP\".\"ITEMS\" SET \"NAME\" = 'b' WHERE \"ID\" = 1");
    const QString remove = QStringLiteral("DELETE FROM \"APP\".\"ITEMS\" WHERE \"ID\" = 1");
    QTest::newRow("update, own transaction")
        << Generic << true << false << QStringList{"<start transaction>", update, "<rollback>"};
    QTest::newRow("delete, own transaction")
        << Generic << true << true << QStringList{"<start transaction>", remove, "<rollback>"};
    // The user's open transaction keeps everything else it holds.
    QTest::newRow("update, the user's transaction")
        << Generic << false << false
        << QStringList{"SAVEPOINT quornell_row", update, "ROLLBACK TO SAVEPOINT quornell_row",
                       "RELEASE SAVEPOINT quornell_row"};
    // Oracle has no statement to release a savepoint, so nothing follows the rollback to it.
    QTest::newRow("delete, oracle, the user's transaction")
        << "scripted-oracle" << false << true
        << QStringList{"SAVEPOINT quornell_row", remove, "ROLLBACK TO SAVEPOINT quornell_row"};
    // SQL Server names its savepoints with SAVE TRANSACTION and goes back with ROLLBACK
    // TRANSACTION and the name. It has no release either.
    QTest::newRow("delete, sql server, the user's transaction")
        << "scripted-mssql" << false << true
        << QStringList{"SAVE TRANSACTION quornell_row", remove,
                       "ROLLBACK TRANSACTION quornell_row"};
}

// A key that finds more than one row (the server counts them) never changes them: the change
// is undone and the message says how many it would have reached.
void TestDBQuery::changeReachingManyRowsUndone()
{
    QFETCH(QString, protocol);
    QFETCH(bool, autoCommit);
    QFETCH(bool, isDelete);
    QFETCH(QStringList, session);
    ScriptedDriver::on(QStringLiteral("SELECT * FROM ITEMS"), itemsReply(false));
    ScriptedDriver::setPrimaryKey(QString(), QStringLiteral("ITEMS"), {QStringLiteral("ID")});
    ScriptedDriver::onMatch(QStringLiteral("^(UPDATE|DELETE)"), ScriptedReply::affected(3));
    TDBConnection conn;
    // Set before the connection opens, so that the session starts in the mode the case asks for.
    conn.SetAutoCommit(autoCommit);
    openConnection(conn, protocol);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
    q.Open();
    ScriptedDriver::clearLog();
    const QString error = changeRow(q, isDelete, QStringLiteral("NAME"), QStringLiteral("b"));
    QVERIFY2(error.contains(QStringLiteral("would have reached 3 rows")), qPrintable(error));
    QStringList log = ScriptedDialect::sessionLog();
    log.removeIf([](const QString &Line) { return Line.startsWith(QLatin1String("SELECT")); });
    QCOMPARE(log, session);
    QCOMPARE(q.RecordCount(), 2);
    // A refused delete had no edit to keep and leaves the query browsing, while a refused update
    // keeps the edit open. Both records are still there in each case.
    QCOMPARE(q.State(), isDelete ? dsBrowse : dsEdit);
}

// The case lists all that reaches the session, transaction marks included. A change goes out alone
// when three things hold: auto-commit is on, the WHERE has the whole primary key, and the driver
// vouches that this key finds one row. If one is missing, a transaction or savepoint surrounds the
// change.
void TestDBQuery::keyedChangeAlone_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("keys"); // pk, all
    QTest::addColumn<bool>("autoCommit");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("keyHolds");       // the key finds one row whatever the table holds
    QTest::addColumn<QStringList>("session"); // everything that reached the session
    const QString t = QStringLiteral("\"APP\".\"ITEMS\"");
    const QString columns = QStringLiteral("\"ID\", \"NAME\", \"PRICE\", \"PIC\", \"OK\"");
    const QString update = QStringLiteral("UPDATE %1 SET \"NAME\" = 'b' WHERE ").arg(t);
    const QString byKey = QStringLiteral("\"ID\" = 1");
    const QString allKey =
        QStringLiteral("\"ID\" = 1 AND \"NAME\" = 'a' AND \"PRICE\" = 1.50 AND \"OK\" = TRUE");
    const QString returning = QStringLiteral(" RETURNING ") + columns;
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE ").arg(t);
    const QString readBack = QStringLiteral("SELECT %1 FROM %2 WHERE \"ID\" = 1").arg(columns, t);
    // The key reaches one row at most: the statement's own transaction is its undo point.
    QTest::newRow("update, auto-commit")
        << Generic << "pk" << true << "update" << true << QStringList{update + byKey + returning};
    QTest::newRow("delete, auto-commit")
        << Generic << "pk" << true << "delete" << true << QStringList{remove + byKey};
    // One compound statement does the work of three: it updates, returns the number of rows
    // changed and reads the row back, so there is a single round trip without RETURNING.
    QTest::newRow("mariadb update, auto-commit")
        << "scripted-mysql"
        << "pk" << true << "update" << true
        << QStringList{QStringLiteral("BEGIN NOT ATOMIC ") + update + byKey +
                       QStringLiteral("; SELECT ROW_COUNT(); ") + readBack +
                       QStringLiteral("; END")};
    // Inside the user's transaction the change stays behind its savepoint.
    QTest::newRow("update, the user's transaction")
        << Generic << "pk" << false << "update" << true
        << QStringList{"SAVEPOINT quornell_row", update + byKey + returning,
                       "RELEASE SAVEPOINT quornell_row"};
    QTest::newRow("delete, the user's transaction")
        << Generic << "pk" << false << "delete" << true
        << QStringList{"SAVEPOINT quornell_row", remove + byKey, "RELEASE SAVEPOINT quornell_row"};
    // Inside the user's transaction the same change goes out in parts, with the savepoint set
    // before the UPDATE and released after the read-back.
    QTest::newRow("mariadb update, the user's transaction")
        << "scripted-mysql"
        << "pk" << false << "update" << true
        << QStringList{"SAVEPOINT quornell_row", update + byKey, readBack,
                       "RELEASE SAVEPOINT quornell_row"};
    // A key the table's rows need not keep (a PostgreSQL inheritance child, a rule) and rows
    // without a key: the rows the change reached are counted where it can be undone.
    QTest::newRow("update, key not proved")
        << Generic << "pk" << true << "update" << false
        << QStringList{"<start transaction>", update + byKey + returning, "<commit>"};
    QTest::newRow("delete, key not proved")
        << Generic << "pk" << true << "delete" << false
        << QStringList{"<start transaction>", remove + byKey, "<commit>"};
    // The driver vouches for its keys here, but the table has none. The WHERE is made of column
    // values, which may fit several rows, so the change needs an undo point.
    QTest::newRow("update, no key")
        << Generic << "all" << true << "update" << true
        << QStringList{"<start transaction>", update + allKey + returning, "<commit>"};
    QTest::newRow("delete, no key")
        << Generic << "all" << true << "delete" << true
        << QStringList{"<start transaction>", remove + allKey, "<commit>"};
}

// A change whose WHERE holds the whole primary key, in auto-commit, is one statement that
// brings the stored row back; the row shows what the server stored.
void TestDBQuery::keyedChangeAlone()
{
    QFETCH(QString, protocol);
    QFETCH(QString, keys);
    QFETCH(bool, autoCommit);
    QFETCH(QString, action);
    QFETCH(bool, keyHolds);
    QFETCH(QStringList, session);
    ScriptedDriver::setReturnsWrittenRow(true);
    // The driver's promise that a primary key finds one row at most. Without it the query has to
    // count what the change reached and be able to undo it.
    ScriptedDriver::setKeyFindsOneRow(keyHolds);
    ScriptedDriver::on(QStringLiteral("SELECT * FROM ITEMS"), itemsReply(false));
    if (keys == QLatin1String("pk"))
        ScriptedDriver::setPrimaryKey(QString(), QStringLiteral("ITEMS"), {QStringLiteral("ID")});
    // A trigger stored another name than the one written.
    const auto stored = [] {
        return ScriptedReply::rows()
            .column(QStringLiteral("ID"), ftInteger)
            .column(QStringLiteral("NAME"), ftString, 20)
            .column(QStringLiteral("PRICE"), ftFMTBcd)
            .column(QStringLiteral("PIC"), ftBlob)
            .column(QStringLiteral("OK"), ftBoolean)
            .row({1, "B!", "1.50", QByteArray("\x00\xff", 2), true});
    };
    // The general rule is added first. The rules after it are newer and more exact, so they are
    // asked before it: an UPDATE with RETURNING gets the stored row, and a plain one gets the
    // count.
    ScriptedDriver::onMatch(QStringLiteral("^(UPDATE|DELETE)"), ScriptedReply::affected(1));
    // A reply with rows must carry the affected count as well, since the query judges the change
    // by that number.
    ScriptedDriver::onMatch(QStringLiteral("^UPDATE .* RETURNING"), stored().withRowsAffected(1));
    ScriptedDriver::onMatch(QStringLiteral("^SELECT \"ID\""), stored());
    // The compound statement answers with two result sets in this order: the row count, then the
    // stored row.
    ScriptedDriver::onMatch(
        QStringLiteral("^BEGIN NOT ATOMIC"),
        ScriptedReply::rows({QStringLiteral("ROW_COUNT()")}).row({1}).then(stored()));
    TDBConnection conn;
    conn.SetAutoCommit(autoCommit);
    openConnection(conn, protocol);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
    q.Open();
    ScriptedDriver::clearLog();
    const QString error =
        changeRow(q, action == QLatin1String("delete"), QStringLiteral("NAME"), "b");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(ScriptedDialect::sessionLog(), session);
    QCOMPARE(q.State(), dsBrowse);
    // The text written was b. Reading B! proves that the field shows the server's row and not what
    // was typed.
    if (action == QLatin1String("update"))
        QCOMPARE(q.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("B!"));
    else
        QCOMPARE(q.RecordCount(), 1);
}

// Alone, a change the server counts no row for is still never taken on trust, and a key
// that holds a NULL (SQLite allows one) keeps the undo point.
void TestDBQuery::keyedChangeAloneChecked()
{
    ScriptedDriver::setReturnsWrittenRow(true);
    ScriptedDriver::setKeyFindsOneRow(true);
    ScriptedReply items = itemsReply(false);
    ScriptedDriver::on(QStringLiteral("SELECT * FROM ITEMS"), items);
    // The key has two columns. Row 1 has both, so its change can go alone; row 2 has a NULL in
    // NAME, and a key with a NULL need not be unique.
    ScriptedDriver::setPrimaryKey(QString(), QStringLiteral("ITEMS"),
                                  {QStringLiteral("ID"), QStringLiteral("NAME")});
    ScriptedDriver::onMatch(QStringLiteral("^(UPDATE|DELETE)"), ScriptedReply::affected(0));
    ScriptedDriver::onMatch(QStringLiteral("^SELECT COUNT"),
                            ScriptedReply::rows({QStringLiteral("N")}).row({0}));
    TDBConnection conn;
    openConnection(conn);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
    q.Open();
    ScriptedDriver::clearLog();
    QString error = changeRow(q, false, QStringLiteral("PRICE"), QStringLiteral("2"));
    QVERIFY2(error.contains(QStringLiteral("not found")), qPrintable(error));
    QStringList log = ScriptedDialect::sessionLog();
    QVERIFY2(!log.contains(QStringLiteral("<start transaction>")), qPrintable(log.join(u'\n')));
    // Entry 0 is the UPDATE, so the count must come straight after it. value() gives an empty text
    // for a missing entry, which makes a short log fail the check and not crash.
    QVERIFY2(log.value(1).startsWith(QStringLiteral("SELECT COUNT")), qPrintable(log.join(u'\n')));
    QCOMPARE(q.State(), dsEdit);
    // The refused edit is still open and has to be dropped before the cursor moves to the next
    // case.
    q.Cancel();
    q.Last(); // NAME is NULL
    ScriptedDriver::clearLog();
    error = changeRow(q, true, QString(), QString());
    QVERIFY2(error.contains(QStringLiteral("not found")), qPrintable(error));
    log = ScriptedDialect::sessionLog();
    QCOMPARE(log.value(0), QStringLiteral("<start transaction>"));
    // The NULL part of the key is tested with IS NULL. The DELETE follows the start of a
    // transaction, and as it reaches no row the last entry must be a rollback.
    QCOMPARE(log.value(1), QStringLiteral("DELETE FROM \"APP\".\"ITEMS\" WHERE \"ID\" = 2 AND "
                                          "\"NAME\" IS NULL"));
    QCOMPARE(log.last(), QStringLiteral("<rollback>"));
}

void TestDBQuery::lostSessionWriteGoesAgain_data()
{
    QTest::addColumn<QString>("action"); // update, insert, delete
    // What finds the session gone: the write "before" it went out (as Firebird tells it), the
    // write "as sent" (it may have run), the write before it went out "twice", or the "read
    // back" after the write, before that read went out; "cancelled": the write before it went
    // out, and the user cancels the record (delete: moves to another) while the session opens.
    QTest::addColumn<QString>("lost");
    QTest::addColumn<bool>("reopens"); // SessionLost opens the session again
    // asked is 0 whenever the write may have reached the server: the query must then not even
    // offer to open the session again. writes counts the attempts, including the one that found
    // the session gone.
    QTest::addColumn<int>("asked");    // SessionLost's calls
    QTest::addColumn<int>("writes");   // the write statement's sends
    QTest::addColumn<bool>("stored");
    for (const char *action : {"update", "insert", "delete"}) {
        QTest::addRow("%s, gone before the write went out", action)
            << action << "before" << true << 1 << 2 << true;
        QTest::addRow("%s, gone as the write went out", action)
            << action << "as sent" << true << 0 << 1 << false;
    }
    QTest::newRow("update, the session not opened again") << "update"
                                                          << "before" << false << 1 << 1 << false;
    // The second attempt loses the session as well. It is reported at once, so one change leads to
    // one reopening and at most two sends.
    QTest::newRow("update, gone again once opened") << "update"
                                                    << "twice" << true << 1 << 2 << false;
    // The UPDATE went out and only the read after it failed. Sending it again could apply the
    // change twice, so the loss is reported although the row may be stored.
    QTest::newRow("update, the read after the write finds it gone")
        << "update"
        << "read back" << true << 0 << 1 << false;
    QTest::newRow("update, cancelled while the session opened")
        << "update"
        << "cancelled" << true << 1 << 1 << false;
    QTest::newRow("delete, another row while the session opened")
        << "delete"
        << "cancelled" << true << 1 << 1 << false;
}

// A post or delete whose write finds that the server ended the session before the write
// went out opens the session again and sends it once more; a write that may have run is never
// sent again, nor one of a post whose write went out before a later call found the session gone.
void TestDBQuery::lostSessionWriteGoesAgain()
{
    QFETCH(QString, action);
    QFETCH(QString, lost);
    QFETCH(bool, reopens);
    QFETCH(int, asked);
    QFETCH(int, writes);
    QFETCH(bool, stored);
    // The row read back by a statement of its own, where the test needs a read after the write.
    ScriptedDriver::setReturnsWrittenRow(lost != u"read back");
    ScriptedDriver::setKeyFindsOneRow(true);
    ScriptedDriver::on(QStringLiteral("SELECT * FROM ITEMS"), itemsReply(false));
    ScriptedDriver::setPrimaryKey(QString(), QStringLiteral("ITEMS"), {QStringLiteral("ID")});
    // The row the server gives back, with its count. NAME is the b that the test types, so a
    // successful post ends with the same text.
    const ScriptedReply row = ScriptedReply::rows()
                                  .column(QStringLiteral("ID"), ftInteger)
                                  .column(QStringLiteral("NAME"), ftString, 20)
                                  .column(QStringLiteral("PRICE"), ftFMTBcd)
                                  .column(QStringLiteral("PIC"), ftBlob)
                                  .column(QStringLiteral("OK"), ftBoolean)
                                  .row({7, "b", "1.50", nullptr, true})
                                  .withRowsAffected(1);
    const QString write = action == u"update"   ? QStringLiteral("^UPDATE")
                          : action == u"insert" ? QStringLiteral("^INSERT")
                                                : QStringLiteral("^DELETE");
    ScriptedDriver::onMatch(write, action == u"delete" ? ScriptedReply::affected(1) : row);
    ScriptedDriver::onMatch(QStringLiteral("^SELECT \"ID\""), row);
    // The reply loses the connection. With beforeRun() it says that the statement never ran, which
    // is what allows a second send; without it the outcome is unknown, and that is the "as sent"
    // case.
    ScriptedReply gone = ScriptedReply::connectionLost();
    if (lost != u"as sent")
        gone.beforeRun();
    // Rules added later are asked first.
    if (lost == u"read back") {
        ScriptedDriver::onMatch(QStringLiteral("^SELECT \"ID\""), gone.once());
    } else {
        // Each copy answers one call and is then used up, so the second send falls through to the
        // older rule that accepts it. A second copy makes the retry fail as well. Copies are used
        // because once() changes the reply it is called on.
        ScriptedDriver::onMatch(write, ScriptedReply(gone).once());
        if (lost == u"twice")
            ScriptedDriver::onMatch(write, ScriptedReply(gone).once());
    }
    TDBConnection conn;
    openConnection(conn);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT * FROM ITEMS"));
    q.Open();
    int calls = 0;
    // Called by the query when the session is found gone. The result true means that the session
    // is open again and the write may be repeated; false means that the user gave it up.
    q.SessionLost = [&](TDataSet *) {
        ++calls;
        if (reopens)
            conn.Connect();
        // Stands for a user who acts while the session is being opened. The record to be written
        // is no longer the current one afterwards, so the query has to look again before it sends
        // anything.
        if (lost == u"cancelled") {
            if (action == u"delete")
                q.Last();
            else
                q.Cancel();
        }
        return reopens;
    };
    ScriptedDriver::clearLog();
    bool aborted = false;
    QString error;
    // Two endings are told apart: EDatabaseError carries a message for the user, EAbort stops the
    // action without one.
    try {
        if (action == u"delete") {
            q.Delete();
        } else {
            if (action == u"insert") {
                q.Append();
                q.FieldByName(QStringLiteral("ID"))->SetAsInteger(7);
            } else {
                q.Edit();
            }
            q.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("b"));
            q.Post();
        }
    } catch (const EDatabaseError &e) {
        error = e.message();
    } catch (const EAbort &) {
        aborted = true;
    }
    const QStringList log = ScriptedDriver::statements();
    // The pattern that picked the rule also counts the sends, so reads and other statements in the
    // log are left out.
    const QRegularExpression writeStatement(write);
    QCOMPARE(
        int(std::count_if(log.begin(), log.end(),
                          [&](const QString &s) { return writeStatement.match(s).hasMatch(); })),
        writes);
    QCOMPARE(calls, asked);
    if (lost == u"cancelled") {
        // What the user did meanwhile holds; nothing more is written and nothing is told.
        QVERIFY(aborted);
        QCOMPARE(error, QString());
        QCOMPARE(q.State(), dsBrowse);
        QCOMPARE(q.RecordCount(), 2);
        return;
    }
    if (stored) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(q.State(), dsBrowse);
        // A stored delete leaves one of the two records, a stored insert makes three, and an
        // update keeps two.
        QCOMPARE(q.RecordCount(), action == u"delete" ? 1 : action == u"insert" ? 3 : 2);
        return;
    }
    // Refused with the lost session's message, or without one where the user gave up the
    // session; the record keeps the user's values.
    QCOMPARE(aborted, !reopens);
    QCOMPARE(error.isEmpty(), !reopens);
    // A refused insert keeps its new record in the dataset, which makes three. It stays in insert
    // state, as a refused update stays in edit state, so that the user can post again.
    QCOMPARE(q.RecordCount(), action == u"insert" ? 3 : 2);
    if (action != u"delete") {
        QCOMPARE(q.State(), action == u"insert" ? dsInsert : dsEdit);
        QCOMPARE(q.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("b"));
    }
}

void TestDBQuery::tableMustBeKnown()
{
    // The column comes without a table name, as for a computed value, so an UPDATE has no target
    // until the caller names one.
    ScriptedDriver::on(QStringLiteral("SELECT 1 AS A"),
                       ScriptedReply::rows().column(QStringLiteral("A"), ftInteger).row({1}));
    ScriptedDriver::onMatch(QStringLiteral("^UPDATE"), ScriptedReply::affected(1));
    TDBConnection conn;
    openConnection(conn);
    TDBQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT 1 AS A"));
    q.Open();
    q.Edit();
    q.Fields()[0]->SetAsInteger(2);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.Post());
    QCOMPARE(q.State(), dsEdit);
    // The edit refused above is still pending, and naming the table is enough to post it. The
    // WHERE uses the old value 1, not the 2 that is being written.
    q.UpdateTable = QStringLiteral("T");
    q.UpdateSchema = QStringLiteral("S");
    ScriptedDriver::clearLog();
    q.Post();
    // No count first: the rows the UPDATE reached tell.
    QCOMPARE(ScriptedDriver::statements().value(0),
             QStringLiteral("UPDATE \"S\".\"T\" SET \"A\" = 2 WHERE \"A\" = 1"));
    // Takes effect on the open query at once, without closing it.
    q.ReadOnly = true;
    QVERIFY(!q.CanModify());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.Edit());
}

void TestDBQuery::connectionSettings()
{
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-oracle"));
    conn.SetHostName(QStringLiteral("db.example"));
    conn.SetPort(1521);
    conn.SetDatabase(QStringLiteral("ORCL"));
    conn.SetUser(QStringLiteral("scott"));
    conn.SetPassword(QStringLiteral("tiger"));
    conn.SetLibraryLocation(QStringLiteral("/opt/oracle/libclntsh.so"));
    // The code page is kept among the properties: it appears below as the line codepage=UTF8,
    // ahead of those set after it.
    conn.SetClientCodepage(QStringLiteral("UTF8"));
    conn.SetProperty(QStringLiteral("ORACLE_CONNECT_AS"), QStringLiteral("SYSDBA"));
    conn.SetProperty(QStringLiteral("compress"), QStringLiteral("-1"));
    QCOMPARE(conn.Property(QStringLiteral("oracle_connect_as")), QStringLiteral("SYSDBA"));
    // Property names are compared without case. Setting an existing one replaces its line in place
    // and takes over the new spelling, so compress=-1 becomes Compress=0 and no second line
    // appears.
    conn.SetProperty(QStringLiteral("Compress"), QStringLiteral("0"));
    QCOMPARE(conn.Properties(),
             (QStringList{"codepage=UTF8", "ORACLE_CONNECT_AS=SYSDBA", "Compress=0"}));
    conn.SetProperty(QStringLiteral("compress"), QString()); // an empty value removes the line
    QCOMPARE(conn.Properties().size(), 2);
    QCOMPARE(conn.Property(QStringLiteral("missing")), QString());
    QCOMPARE(conn.ClientCodepage(), QStringLiteral("UTF8"));
    conn.SetAutoCommit(false);
    conn.SetTransactIsolationLevel(TransactIsolationLevel::ReadCommitted);
    conn.Connect();
    // The checks below read what the driver was given at open, not what the connection remembers,
    // and so cover the way from the setters to the driver.
    const ConnectionParams p = ScriptedDriver::lastOpenParams();
    QCOMPARE(p.protocol, QStringLiteral("scripted-oracle"));
    QCOMPARE(p.host, QStringLiteral("db.example"));
    QCOMPARE(p.port, 1521);
    QCOMPARE(p.database, QStringLiteral("ORCL"));
    QCOMPARE(p.user, QStringLiteral("scott"));
    QCOMPARE(p.password, QStringLiteral("tiger"));
    QCOMPARE(p.libraryLocation, QStringLiteral("/opt/oracle/libclntsh.so"));
    QCOMPARE(p.clientCodepage, QStringLiteral("UTF8"));
    QCOMPARE(p.property(QStringLiteral("ORACLE_CONNECT_AS")), QStringLiteral("SYSDBA"));
    QVERIFY(!p.autoCommit);
    QCOMPARE(p.isolation, TransactIsolationLevel::ReadCommitted);
}

void TestDBQuery::connectDisconnect()
{
    // This version belongs to the Oracle protocol alone. The next line names no protocol and
    // serves the others, without replacing this one.
    ScriptedDriver::setServerVersion(19003000, QStringLiteral("Oracle 19c"),
                                     QStringLiteral("scripted-oracle"));
    ScriptedDriver::setServerVersion(15000000, QStringLiteral("SQL Server 2019"));
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-oracle"));
    QVERIFY(!conn.Connected());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, conn.ServerVersion());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, conn.ExecuteDirect(QStringLiteral("SELECT 1")));
    conn.Connect();
    QVERIFY(conn.Connected());
    // Connecting while connected does nothing: the driver still counts one open.
    conn.Connect();
    QCOMPARE(ScriptedDriver::openCount(), 1);
    QCOMPARE(conn.ServerVersion(), 19003000);
    QCOMPARE(conn.ServerVersionText(), QStringLiteral("Oracle 19c"));
    conn.Disconnect();
    QVERIFY(!conn.Connected());
    // A session the user ended is not a lost one. The error must not have the ConnectionLost mark,
    // which callers take as a reason to open the session again.
    try {
        conn.ExecuteDirect(QStringLiteral("SELECT 1"));
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QVERIFY(!e.ConnectionLost);
    }
    // The same connection object can change its protocol between two sessions; the next Connect()
    // opens the other kind of driver.
    conn.SetProtocol(QStringLiteral("scripted-mssql"));
    conn.Connect();
    QCOMPARE(conn.ServerVersion(), 15000000);
    QCOMPARE(ScriptedDriver::openCount(), 2);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, conn.ReKey(QStringLiteral("k")));

    // A protocol that no driver knows is accepted as a setting and fails at Connect(), with the
    // connection left closed.
    TDBConnection unknown;
    unknown.SetProtocol(QStringLiteral("no-such-server"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, unknown.Connect());
    QVERIFY(!unknown.Connected());
}

// A failed login must pass on the server's code and text and leave the connection closed but
// usable, so that a second Connect() can succeed on the same object.
void TestDBQuery::openFailure()
{
    ScriptedDriver::failOpen(QStringLiteral("ORA-01017: invalid username/password"), 1017,
                             QString(), 1);
    TDBConnection conn;
    conn.SetProtocol(QStringLiteral("scripted-oracle"));
    try {
        conn.Connect();
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.ErrorCode, 1017);
        QVERIFY(e.message().contains(QLatin1String("ORA-01017")));
    }
    QVERIFY(!conn.Connected());
    conn.Connect(); // the failure was for one attempt
    QVERIFY(conn.Connected());
}

void TestDBQuery::lostConnection()
{
    // The first SELECT 1 loses the session. The rule is then used up, and the same text gets the
    // default reply when the query is opened again at the end.
    ScriptedDriver::on(QStringLiteral("SELECT 1"), ScriptedReply::connectionLost().once());
    TDBConnection conn;
    openConnection(conn);
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT 1"));
    try {
        q.Open();
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QVERIFY(e.ConnectionLost);
    }
    QVERIFY(!q.Active());
    QVERIFY(!conn.Connected()); // asked of the session, not remembered
    // Tried twice because the state has to last: each later call reports the lost session again,
    // until Connect() opens a new one.
    for (int i = 0; i < 2; ++i) {
        try {
            conn.ExecuteDirect(QStringLiteral("SELECT 2"));
            QFAIL("no error");
        } catch (const EDatabaseError &e) {
            QVERIFY(e.ConnectionLost);
            QVERIFY(e.message().contains(QLatin1String("lost")));
        }
    }
    // A commit on a lost session must fail as well. Passing quietly would tell the caller that
    // work was stored when the server has dropped it.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, conn.Commit());
    conn.Connect();
    QVERIFY(conn.Connected());
    q.Open();
    QVERIFY(q.Active());
}

void TestDBQuery::transactions()
{
    TDBConnection conn;
    openConnection(conn, QStringLiteral("scripted-sybase"));
    conn.StartTransaction();
    conn.ExecuteDirect(QStringLiteral("INSERT INTO t VALUES (1)"));
    conn.Commit();
    // Sent although the commit just ended the transaction: the connection passes the call on and
    // does not keep its own account of open transactions.
    conn.Rollback();
    QCOMPARE(ScriptedDialect::sessionLog(),
             (QStringList{"<open>", "<start transaction>", "INSERT INTO t VALUES (1)", "<commit>",
                          "<rollback>"}));
    // statements() lists SQL text alone, while the session log above also has the marks for
    // opening and for transactions.
    QCOMPARE(ScriptedDriver::statements(), QStringList{"INSERT INTO t VALUES (1)"});
    // The marks can be matched like statements, which lets a test make the commit itself fail.
    ScriptedDriver::on(QStringLiteral("<commit>"),
                       ScriptedReply::error(QStringLiteral("deadlock"), 1205));
    try {
        conn.Commit();
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.ErrorCode, 1205);
    }
}

// Tests the scripted driver itself, since the other tests rest on its rules: which rule answers,
// how often, and what happens when none does.
void TestDBQuery::scriptedRules()
{
    ScriptedDriver::onMatch(QStringLiteral("^select"),
                            ScriptedReply::rows({QStringLiteral("A")}).row({"any"}));
    // The spaces around the text are ignored in the comparison. The rule is bound to one protocol,
    // so the same statement on the SQL Server connection falls back to the pattern above, which
    // matches in either case of letters.
    ScriptedDriver::on(QStringLiteral("  SELECT 2  "),
                       ScriptedReply::rows({QStringLiteral("A")}).row({"two"}),
                       QStringLiteral("scripted-oracle"));
    TDBConnection oracle, mssql;
    openConnection(oracle, QStringLiteral("scripted-oracle"));
    openConnection(mssql, QStringLiteral("scripted-mssql"));
    auto first = [](TDBConnection &c, const QString &sql) {
        TDBReadOnlyQuery q(&c);
        q.SetSQL(sql);
        q.Open();
        return q.Fields()[0]->AsString();
    };
    QCOMPARE(first(oracle, QStringLiteral("SELECT 2")), QStringLiteral("two"));
    QCOMPARE(first(mssql, QStringLiteral("SELECT 2")), QStringLiteral("any"));
    QCOMPARE(first(oracle, QStringLiteral("select 3")), QStringLiteral("any"));
    QCOMPARE(ScriptedDriver::statements(QStringLiteral("scripted-oracle")),
             (QStringList{"SELECT 2", "select 3"}));
    QCOMPARE(mssql.ExecuteDirect(QStringLiteral("DELETE FROM t")), 0); // default: no rows
    // Makes a statement without a rule an error. It is turned off again below, after which the
    // default reply of 5 rows answers.
    ScriptedDriver::setUnmatchedIsError(true);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, mssql.ExecuteDirect(QStringLiteral("DELETE FROM t")));
    ScriptedDriver::setDefaultReply(ScriptedReply::affected(5));
    ScriptedDriver::setUnmatchedIsError(false);
    QCOMPARE(mssql.ExecuteDirect(QStringLiteral("DELETE FROM t")), 5);
    // The rule answers two calls. The third finds it used up and gets the default reply, 5.
    ScriptedDriver::on(QStringLiteral("X"), ScriptedReply::affected(1).times(2));
    QCOMPARE(mssql.ExecuteDirect(QStringLiteral("X")), 1);
    QCOMPARE(mssql.ExecuteDirect(QStringLiteral("X")), 1);
    QCOMPARE(mssql.ExecuteDirect(QStringLiteral("X")), 5);
}

void TestDBQuery::twoThreadsOneConnection()
{
    // The main thread and a worker run queries on one connection at once; the connection's
    // lock keeps them from meeting inside the session, and each gets its own rows.
    for (const char *name : {"A", "B"}) {
        ScriptedDriver::on(QStringLiteral("SELECT %1").arg(QLatin1String(name)),
                           ScriptedReply::rows({QStringLiteral("V")})
                               .row({QString::fromLatin1(name)})
                               .row({QString::fromLatin1(name) + QStringLiteral("2")})
                               .delay(1));
    }
    // The delays keep each call inside the driver for a while, so that two threads would meet
    // there if nothing held them apart.
    ScriptedDriver::onMatch(QStringLiteral("^UPDATE"), ScriptedReply::affected(1).delay(1));
    TDBConnection conn;
    openConnection(conn, QStringLiteral("scripted-mssql"));
    const int loops = 150;
    // The threads count their mismatches here and the main thread checks the sum after the join. A
    // QCOMPARE inside the lambda would merely return from the lambda.
    std::atomic<int> wrong{0};
    auto work = [&](const QString &name) {
        for (int i = 0; i < loops; ++i) {
            // An exception that left the function of a std::thread would end the process, so it is
            // caught and counted as a mismatch.
            try {
                TDBReadOnlyQuery q(&conn);
                q.SetSQL(QStringLiteral("SELECT ") + name);
                q.Open();
                if (q.RecordCount() != 2 || q.Fields()[0]->AsString() != name)
                    ++wrong;
                q.Next();
                if (q.Fields()[0]->AsString() != name + QStringLiteral("2"))
                    ++wrong;
                if (conn.ExecuteDirect(QStringLiteral("UPDATE t SET v = '%1'").arg(name)) != 1)
                    ++wrong;
                (void)conn.Connected();
            } catch (...) {
                ++wrong;
            }
        }
    };
    // The lambda works on conn and wrong by reference, so the worker must be joined before this
    // function goes on to read the results.
    std::thread worker(work, QStringLiteral("B"));
    work(QStringLiteral("A"));
    worker.join();
    QCOMPARE(wrong.load(), 0);
    QCOMPARE(ScriptedDriver::concurrentUseCount(), 0);
    // Each pass sends a SELECT and an UPDATE, and two threads make 150 passes each: 2 * 2 * 150 =
    // 600 statements, none lost and none repeated.
    QCOMPARE(ScriptedDriver::statements().size(), 4 * loops);

    // Without the lock the driver sees the overlap: the check above can fail.
    if (qEnvironmentVariableIsSet("QUORNELL_SKIP_UNLOCKED_CONTROL"))
        return;
    ScriptedDriver::on(QStringLiteral("SLOW"), ScriptedReply::affected(1).delay(3));
    // Goes straight to the driver and so past the connection's lock. The delay of each call makes
    // an overlap of the two threads all but certain within 20 passes.
    auto unlocked = [&] {
        for (int i = 0; i < 20; ++i)
            conn.Driver()->execute(QStringLiteral("SLOW"));
    };
    std::thread other(unlocked);
    unlocked();
    other.join();
    QVERIFY(ScriptedDriver::concurrentUseCount() > 0);
}

// A statement reaches the server with its line ends as written: CR LF inside a literal is a
// value's own. Before, every CR LF became LF.
void TestDBQuery::lineEndsSentAsWritten()
{
    // The text has each kind of line end: CR LF, a lone CR and a lone LF inside the literal, CR LF
    // between the clauses and a CR at the very end. Both the query's own copy and the text in the
    // driver's log must match it exactly.
    const QString sql = QStringLiteral("SELECT 'a\r\nb\rc\nd'\r\nFROM t\r");
    ScriptedDriver::on(sql, ScriptedReply::affected(0));
    TDBConnection conn;
    openConnection(conn);
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(sql);
    QCOMPARE(q.SQLText(), sql);
    q.ExecSQL();
    QCOMPARE(ScriptedDriver::statements(), QStringList{sql});
}

QTEST_APPLESS_MAIN(TestDBQuery)
#include "tst_dbquery.moc"
