/*
 * Checks the DB-Library driver behind the "sybase" and "mssql" protocols without a server. The
 * connection tests point a driver connection at a loopback port that refuses and examine the
 * EDatabaseError that comes back. The decoding tests build the raw bytes of a server type by hand
 * and compare the text made from them, by DBLibFixedText or by the library's own convert function.
 * Version numbers and SQL literals are worked out without a session. The client library has to be
 * installed, since several tests load it by its default name.
 */
#include "openfailure.h"
#include "platform/access/dblibapi.h"
#include "platform/access/dblibtypes.h"
#include "platform/access/driver.h"

#include <QDate>
#include <QtTest>
#include <cstring>
#include <limits>

using namespace Access;

// No Sybase or SQL Server runs here: these tests cover loading, the failure paths and the
// value decoding, which need no server.
class TestDBLibDriver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadsFromSoname();
    void missingLibrary();
    void closedPort_data();
    void closedPort();
    void windowsAuthentication();
    void encryptionNotSilentlyDropped();
    void fixedText_data();
    void fixedText();
    void numericText();
    void versionNumber_data();
    void versionNumber();
    void literals();
};

namespace
{
// Copies the memory of v as it lies, in the byte order of the host, which is how the decoder gets
// its data. T has to be a plain struct or number.
template <typename T> QByteArray bytes(const T &v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
}

// Signed count of days from 1900-01-01, the day zero of the server's date types. Earlier dates
// come out negative: 1753-01-01 gives -53690.
qint64 days1900(int y, int m, int d)
{
    return QDate(y, m, d).toJulianDay() - QDate(1900, 1, 1).toJulianDay();
}

// Fills the struct shared by the newer date and time types. units counts steps of 100 ns since
// midnight, so one second is 10000000, and offset is in minutes. The memset comes first so that
// padding and members not set here are zero, as bytes() copies them too.
DBDATETIMEALL dateTimeAll(qint64 days, quint64 units, int offset = 0)
{
    DBDATETIMEALL v;
    std::memset(&v, 0, sizeof v);
    v.date = DBINT(days);
    v.time = units;
    v.offset = DBSMALLINT(offset);
    v.time_prec = 7;
    v.has_date = 1;
    v.has_time = 1;
    v.has_offset = offset != 0;
    return v;
}

ConnectionParams closedPortParams(const QString &protocol)
{
    ConnectionParams p;
    p.protocol = protocol;
    p.host = QStringLiteral("127.0.0.1");
    p.port = 1; // nothing listens on port 1 of the loopback: refused at once
    p.user = QStringLiteral("sa");
    p.password = QStringLiteral("x");
    p.database = QStringLiteral("master");
    return p;
}
} // namespace

void TestDBLibDriver::loadsFromSoname()
{
    const DBLibApi &api = DBLibApi::load(QString());
    QCOMPARE(api.fileName, QStringLiteral("libsybdb.so.5"));
    QVERIFY(api.open && api.convert && api.errhandle);
    // Loading again gives the same bindings.
    QCOMPARE(&DBLibApi::load(QString()), &api);
}

void TestDBLibDriver::missingLibrary()
{
    ConnectionParams p = closedPortParams(QStringLiteral("mssql"));
    p.libraryLocation = QStringLiteral("/nowhere/libsybdb-missing.so.5");
    auto c = CreateDriverConnection(p.protocol);
    VerifyMissingLibrary(*c, p, p.libraryLocation);
}

void TestDBLibDriver::closedPort_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::newRow("sybase") << "sybase";
    QTest::newRow("sql server") << "mssql";
}

// A refused connection is a failed open, not a lost session, so ConnectionLost stays false. The
// object must stay usable afterwards: execute() and serverVersion() throw EDatabaseError, and
// close() on a connection that never opened must pass quietly.
void TestDBLibDriver::closedPort()
{
    QFETCH(QString, protocol);
    auto c = CreateDriverConnection(protocol);
    const EDatabaseError e = OpenError(*c, closedPortParams(protocol));
    // FreeTDS's own words, with the system's reason.
    QVERIFY2(e.message().contains(QLatin1String("Unable to connect")), qPrintable(e.message()));
    QVERIFY2(e.message().contains(QLatin1String("Connection refused")), qPrintable(e.message()));
    QCOMPARE(e.ErrorCode, SYBECONN);
    QVERIFY(!e.ConnectionLost);
    QVERIFY(!c->isOpen());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->execute(QStringLiteral("SELECT 1")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, c->serverVersion());
    c->close();
}

// With NTAuth set to "1" the driver must refuse by name what it was asked for, not go on with the
// user and password. The second attempt uses the same connection object, so a refused open may
// leave nothing behind that blocks the next one.
void TestDBLibDriver::windowsAuthentication()
{
    ConnectionParams p = closedPortParams(QStringLiteral("mssql"));
    p.properties[QStringLiteral("NTAuth")] = QStringLiteral("1");
    auto c = CreateDriverConnection(p.protocol);
    const EDatabaseError refused = OpenError(*c, p);
    QVERIFY2(refused.message().contains(QLatin1String("Windows authentication")),
             qPrintable(refused.message()));
    // "0" is a server login: the attempt goes on to the (closed) port.
    p.properties[QStringLiteral("NTAuth")] = QStringLiteral("0");
    QCOMPARE(OpenError(*c, p).ErrorCode, SYBECONN);
}

void TestDBLibDriver::encryptionNotSilentlyDropped()
{
    ConnectionParams p = closedPortParams(QStringLiteral("sybase"));
    p.properties[QStringLiteral("encrypted")] = QStringLiteral("-1");
    auto c = CreateDriverConnection(p.protocol);
    const EDatabaseError e = OpenError(*c, p);
    // Either the library encrypts (and then fails on the closed port) or it says it cannot.
    QVERIFY2(e.ErrorCode == SYBECONN || e.message().contains(QLatin1String("encrypt")),
             qPrintable(e.message()));
}

// Each row gives a type token, the raw bytes and the text expected. For SYBINTN, SYBFLTN and
// SYBDATETIMN the token does not tell the width; the length of the data does, so two bytes of
// SYBINTN are a smallint.
void TestDBLibDriver::fixedText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("tinyint is unsigned") << int(SYBINT1) << bytes(quint8(255)) << QByteArray("255");
    QTest::newRow("smallint") << int(SYBINT2) << bytes(qint16(-32768)) << QByteArray("-32768");
    QTest::newRow("int") << int(SYBINT4) << bytes(qint32(-2147483647 - 1))
                         << QByteArray("-2147483648");
    QTest::newRow("bigint") << int(SYBINT8) << bytes(std::numeric_limits<qint64>::min())
                            << QByteArray("-9223372036854775808");
    QTest::newRow("intn of 2") << int(SYBINTN) << bytes(qint16(7)) << QByteArray("7");
    // The text is the shortest that reads back as the same float. Widened to double first, the
    // value would print as 0.10000000149.
    QTest::newRow("real") << int(SYBREAL) << bytes(0.1f) << QByteArray("0.1");
    QTest::newRow("float") << int(SYBFLT8) << bytes(1e300) << QByteArray("1e+300");
    QTest::newRow("fltn of 8") << int(SYBFLTN) << bytes(-2.5) << QByteArray("-2.5");
    QTest::newRow("bit") << int(SYBBIT) << bytes(quint8(1)) << QByteArray("1");
    QTest::newRow("bitn false") << int(SYBBITN) << bytes(quint8(0)) << QByteArray("0");
    // Money is a 64-bit count of ten-thousandths, stored as a signed high half and an unsigned low
    // half. High -1 and low 2^32 - 125000 add up to -125000, which is -12.5000.
    QTest::newRow("money") << int(SYBMONEY) << bytes(DBMONEY{-1, DBUINT(-125000)})
                           << QByteArray("-12.5000");
    // The largest value, 2^63 - 1 ten-thousandths. A double cannot hold all 19 digits, so the text
    // has to come from integer arithmetic.
    QTest::newRow("money max") << int(SYBMONEY) << bytes(DBMONEY{0x7fffffff, 0xffffffffu})
                               << QByteArray("922337203685477.5807");
    // The smallest 32-bit value has no positive counterpart in 32 bits, so the sign has to be
    // taken off in a wider type.
    QTest::newRow("smallmoney") << int(SYBMONEY4) << bytes(DBMONEY4{-2147483647 - 1})
                                << QByteArray("-214748.3648");
    // Datetime counts 300 ticks a second. The last tick of a day is 299/300 s past 23:59:59, which
    // rounds to .997; in the next row two ticks are 6.67 ms and round to .007.
    QTest::newRow("datetime last tick")
        << int(SYBDATETIME) << bytes(DBDATETIME{DBINT(days1900(2024, 2, 29)), 86399 * 300 + 299})
        << QByteArray("2024-02-29 23:59:59.997000");
    QTest::newRow("datetime third tick")
        << int(SYBDATETIME) << bytes(DBDATETIME{0, 2}) << QByteArray("1900-01-01 00:00:00.007000");
    QTest::newRow("datetime first day")
        << int(SYBDATETIME) << bytes(DBDATETIME{DBINT(days1900(1753, 1, 1)), 0})
        << QByteArray("1753-01-01 00:00:00");
    // Smalldatetime has unsigned days and minutes: 65535 read as signed would fall before 1900.
    // Minute 1439 is 23:59.
    QTest::newRow("smalldatetime last") << int(SYBDATETIME4) << bytes(DBDATETIME4{65535, 1439})
                                        << QByteArray("2079-06-06 23:59:00");
    QTest::newRow("datetimn of 4")
        << int(SYBDATETIMN) << bytes(DBDATETIME4{0, 61}) << QByteArray("1900-01-01 01:01:00");
    QTest::newRow("date first") << int(SYBMSDATE) << bytes(dateTimeAll(days1900(1, 1, 1), 0))
                                << QByteArray("0001-01-01");
    QTest::newRow("time seven digits")
        << int(SYBMSTIME) << bytes(dateTimeAll(0, 1234567)) << QByteArray("00:00:00.1234567");
    // 13:45:07 is 49507 s, and 1234560 units of 100 ns add .1234560. The seventh digit is zero and
    // is dropped, where the time above keeps its seven.
    QTest::newRow("datetime2 microseconds")
        << int(SYBMSDATETIME2)
        << bytes(dateTimeAll(days1900(2024, 2, 29),
                             (13 * 3600ull + 45 * 60 + 7) * 10000000 + 1234560))
        << QByteArray("2024-02-29 13:45:07.123456");
    // The stored time is UTC and the text is local: 20:00 plus 330 minutes is 01:30 on the next
    // day, which after 29 February is 1 March.
    QTest::newRow("datetimeoffset east")
        << int(SYBMSDATETIMEOFFSET)
        << bytes(dateTimeAll(days1900(2024, 2, 29), 20 * 3600ull * 10000000, 330))
        << QByteArray("2024-03-01 01:30:00+05:30");
    // 01:00 UTC less 120 minutes falls on the day before. An offset of whole hours is written
    // without minutes.
    QTest::newRow("datetimeoffset west")
        << int(SYBMSDATETIMEOFFSET)
        << bytes(dateTimeAll(days1900(2024, 3, 1), 3600ull * 10000000, -120))
        << QByteArray("2024-02-29 23:00:00-02");
    // With bytes 0 to 15 the text shows the byte order: the first three groups are stored low byte
    // first and come out reversed, the last eight bytes keep their order.
    QByteArray guid;
    for (int i = 0; i < 16; ++i)
        guid += char(i);
    QTest::newRow("uniqueidentifier")
        << DBLibType::Unique << guid << QByteArray("03020100-0504-0706-0809-0A0B0C0D0E0F");
}

void TestDBLibDriver::fixedText()
{
    QFETCH(int, type);
    QFETCH(QByteArray, data);
    QCOMPARE(DBLibKindOf(type), DBLibValueKind::Fixed);
    QByteArray out;
    QVERIFY(DBLibFixedText(type, reinterpret_cast<const BYTE *>(data.constData()),
                           DBINT(data.size()), out));
    QTEST(out, "text");
    if (type == DBLibType::Unique) {
        // Agrees with the library's own conversion.
        const DBLibApi &api = DBLibApi::load(QString());
        QCOMPARE(DBLibConvertedText(api.convert, type,
                                    reinterpret_cast<const BYTE *>(data.constData()),
                                    DBINT(data.size())),
                 out);
    }
}

void TestDBLibDriver::numericText()
{
    // NUMERIC(18,4) -12345.6700: sign byte (1 = negative), then the magnitude big-endian.
    const DBLibApi &api = DBLibApi::load(QString());
    DBNUMERIC n;
    std::memset(&n, 0, sizeof n);
    n.precision = 18;
    n.scale = 4;
    n.array[0] = 1;
    const quint64 magnitude = 123456700;
    // Byte i counted from the low end goes to array[8 - i]. 123456700 is 0x075BCCBC, so array[5]
    // to array[8] hold 07, 5B, CC, BC and array[1] to array[4] are zero.
    for (int i = 0; i < 8; ++i)
        n.array[8 - i] = (magnitude >> (8 * i)) & 0xff;
    QCOMPARE(DBLibKindOf(SYBNUMERIC), DBLibValueKind::Converted);
    QCOMPARE(
        DBLibConvertedText(api.convert, SYBNUMERIC, reinterpret_cast<const BYTE *>(&n), sizeof n),
        QByteArray("-12345.6700"));
    QCOMPARE(DBLibFieldType(SYBNUMERIC, 0), ftFMTBcd);
}

// The number is major * 1000000 + minor * 1000 + a third part. For SQL Server the third part is
// the build, capped at 999 so that it cannot spill into the minor version: 10.50.1600 gives
// 10050999, 9.00.42 gives 9000042. For Sybase the version follows the product name, 12.5.4 gives
// 12005004 and a service pack does not count. A text without a version gives 0.
void TestDBLibDriver::versionNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sqlServer");
    QTest::addColumn<int>("number");
    QTest::newRow("sql server 2022") << "16.0.4085.2" << true << 16000999;
    QTest::newRow("sql server 2008 r2") << "10.50.1600.1" << true << 10050999;
    QTest::newRow("sql server small build") << "9.00.42.0" << true << 9000042;
    QTest::newRow("sybase 16") << "Adaptive Server Enterprise/16.0 SP03 PL08/EBF 29704 SMP/P/"
                                  "x86_64/SLES 12.4/ase160sp03pl08x/3452/64-bit/FBO/Tue Jan 28 "
                                  "2020"
                               << false << 16000000;
    QTest::newRow("sybase 12.5.4")
        << "Adaptive Server Enterprise/12.5.4/EBF 15432 ESD#8/P/Sun_svr4" << false << 12005004;
    QTest::newRow("unknown") << "no version here" << false << 0;
}

void TestDBLibDriver::versionNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, sqlServer);
    QTEST(DBLibVersionNumber(text, sqlServer), "number");
}

// Quoting depends on the protocol alone, so no connection is opened. SQL Server strings get the N
// prefix, without which characters outside the server's code page would be lost.
void TestDBLibDriver::literals()
{
    auto sybase = CreateDriverConnection(QStringLiteral("sybase"));
    auto mssql = CreateDriverConnection(QStringLiteral("mssql"));
    QCOMPARE(sybase->stringLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    QCOMPARE(mssql->stringLiteral(QStringLiteral("Zoë's")), QStringLiteral("N'Zoë''s'"));
    // The length is given because a zero byte comes first and would end a plain C string.
    QCOMPARE(mssql->binaryLiteral(QByteArray("\x00\xab", 2)), QStringLiteral("0x00AB"));
    QCOMPARE(sybase->quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

QTEST_APPLESS_MAIN(TestDBLibDriver)
#include "tst_dblibdriver.moc"
