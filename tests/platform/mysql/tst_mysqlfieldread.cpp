// Every kind of MariaDB value read through a query's fields, row after row: the text, the typed
// value and the field's kind, whichever way the driver keeps the cell (as text, or packed).

#include "platform/access/dbquery.h"
#include "support/testsupport.h"

#include <QtTest>

namespace
{

// Drops the test's table when the scope ends, which also covers the early returns that QCOMPARE
// and QVERIFY make on a failure. It holds a reference to the connection, so it must be declared
// after it and is then destroyed before it.
struct Dropper {
    TDBConnection &conn;
    QString table;
    ~Dropper()
    {
        // An exception leaving a destructor would end the whole test run, so a failed DROP is
        // swallowed here.
        try {
            conn.ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        } catch (const Exception &) {
        }
    }
};

} // namespace

class TestMySQLFieldRead : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesReadThroughFields_data();
    void valuesReadThroughFields();
};

void TestMySQLFieldRead::valuesReadThroughFields_data()
{
    // The column names must match the QFETCH names in the test, and the types must match as well,
    // because Qt Test looks the data up by name and checks the type.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("fieldType");
    // The session's character set; the texts reach the fields as UTF-8 whatever it is.
    QTest::addColumn<QString>("codepage");

    // The literal is pasted into the INSERT as SQL, so string values carry their own quotes. The
    // field type goes in as an int because that is how its column was declared.
    auto row = [](const char *name, const char *type, const QString &literal, const QString &text,
                  const QVariant &value, TFieldType fieldType,
                  const QString &codepage = QStringLiteral("UTF8")) {
        QTest::newRow(name) << QString::fromUtf8(type) << literal << text << value << int(fieldType)
                            << codepage;
    };
    // Builds the expected value in UTC, which matches the session time zone the test sets.
    const auto dt = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QVariant(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC));
    };
    row("tinyint", "TINYINT", "-128", "-128", -128, ftSmallint);
    row("tinyint unsigned", "TINYINT UNSIGNED", "255", "255", 255, ftSmallint);
    row("smallint unsigned", "SMALLINT UNSIGNED", "65535", "65535", 65535, ftWord);
    row("mediumint", "MEDIUMINT", "-8388608", "-8388608", -8388608, ftInteger);
    row("int", "INT", "-2147483648", "-2147483648", int(-2147483647 - 1), ftInteger);
    // ZEROFILL makes the column unsigned.
    row("int zerofill", "INT(8) ZEROFILL", "42", "00000042", qint64(42), ftLargeint);
    // The display width is 255, so the two digits of 42 are preceded by 253 zeros.
    row("int zerofill widest", "INT(255) ZEROFILL", "42", QString(253, u'0') + QStringLiteral("42"),
        qint64(42), ftLargeint);
    row("int unsigned", "INT UNSIGNED", "4294967295", "4294967295", qint64(4294967295), ftLargeint);
    row("bigint", "BIGINT", "-9223372036854775808", "-9223372036854775808",
        std::numeric_limits<qint64>::min(), ftLargeint);
    row("bigint small", "BIGINT", "-1", "-1", qint64(-1), ftLargeint);
    row("bigint zerofill", "BIGINT(12) ZEROFILL", "1000003", "000001000003", qint64(1000003),
        ftFMTBcd);
    // Past qint64: an exact numeric, kept as its digits.
    row("bigint unsigned", "BIGINT UNSIGNED", "18446744073709551615", "18446744073709551615",
        QStringLiteral("18446744073709551615"), ftFMTBcd);
    // The bits are 512 + 1, so the text is the number 513 and not the bit pattern.
    row("bit", "BIT(10)", "b'1000000001'", "513", qint64(513), ftLargeint);
    // 2^64 - 1 does not fit a qint64, so the value is expected as its digits although the field's
    // kind stays ftLargeint.
    row("bit(64)", "BIT(64)", "18446744073709551615", "18446744073709551615",
        QStringLiteral("18446744073709551615"), ftLargeint);
    row("year", "YEAR", "2155", "2155", 2155, ftSmallint);
    // The column's scale of 2 pads -12.5 to -12.50, and the typed value keeps that zero too.
    row("decimal", "DECIMAL(12,2)", "-12.5", "-12.50", QStringLiteral("-12.50"), ftFMTBcd);
    row("decimal wide", "DECIMAL(40,10)", "123456789012345678901234567890.0123456789",
        "123456789012345678901234567890.0123456789",
        QStringLiteral("123456789012345678901234567890.0123456789"), ftFMTBcd);
    // A FLOAT reads as the single it holds, not as the six digits the text protocol writes.
    row("float", "FLOAT", "0.30000001192092896", "0.3", 0.3, ftFloat);
    row("float large", "FLOAT", "3.4028234663852886e38", "3.4028235e38", 3.4028235e38, ftFloat);
    // This double is the neighbour of the one written 0.3; a reader that rounds to 15 digits would
    // give 0.3 and fail here.
    row("double", "DOUBLE", "0.30000000000000004", "0.30000000000000004", 0.30000000000000004,
        ftFloat);
    row("double exponent", "DOUBLE", "-2.25e300", "-2.25e300", -2.25e300, ftFloat);
    row("double fixed", "DOUBLE(12,2)", "0.5", "0.50", 0.5, ftFloat);
    row("date", "DATE", "'2024-02-29'", "2024-02-29", QDate(2024, 2, 29), ftDate);
    // A zero date is not NULL: the text keeps its zeros and the value is a QVariant holding an
    // invalid QDate, which still counts as a valid variant.
    row("zero date", "DATE", "'0000-00-00'", "0000-00-00", QDate(), ftDate);
    // A QTime only covers the hours of one day, so a negative or longer time is expected back as
    // text.
    row("time negative", "TIME", "'-838:59:59'", "-838:59:59", QStringLiteral("-838:59:59"),
        ftTime);
    // QTime counts milliseconds, so .123456 is cut to .123 in the value while the text keeps all
    // six digits.
    row("time fraction", "TIME(6)", "'12:34:56.123456'", "12:34:56.123456",
        QTime::fromString(QStringLiteral("12:34:56.123"), Qt::ISODateWithMs), ftTime);
    row("datetime", "DATETIME", "'2020-01-01 00:00:07'", "2020-01-01 00:00:07",
        dt(2020, 1, 1, 0, 0, 7), ftDateTime);
    // The column keeps three decimals, so .5 comes back as .500 in the text and as 500
    // milliseconds in the value.
    row("datetime fraction", "DATETIME(3)", "'2024-06-30 12:00:00.5'", "2024-06-30 12:00:00.500",
        dt(2024, 6, 30, 12, 0, 0, 500), ftDateTime);
    row("zero datetime", "DATETIME", "'0000-00-00 00:00:00'", "0000-00-00 00:00:00", QDateTime(),
        ftDateTime);
    // The fraction .999999 must be cut to 999 ms; rounding would move the value into the next
    // second. The type says NULL because a plain TIMESTAMP column may be made NOT NULL, and the
    // test stores NULLs in it.
    row("timestamp", "TIMESTAMP(6) NULL", "'2038-01-19 03:14:07.999999'",
        "2038-01-19 03:14:07.999999", dt(2038, 1, 19, 3, 14, 7, 999), ftTimeStamp);
    row("varchar", "VARCHAR(40)", "'abcdefgh'", "abcdefgh", QStringLiteral("abcdefgh"), ftString);
    row("varchar empty", "VARCHAR(40)", "''", "", QString(""), ftString);
    row("char latin1", "CHAR(8) CHARACTER SET latin1", QStringLiteral("'Grüße'"),
        QStringLiteral("Grüße"), QStringLiteral("Grüße"), ftFixedChar);
    row("varchar sjis", "VARCHAR(8) CHARACTER SET sjis", QStringLiteral("'日本語'"),
        QStringLiteral("日本語"), QStringLiteral("日本語"), ftString);
    // The doubled backslash leaves \n inside the SQL literal, where the server turns it into the
    // line feed that the expected text holds.
    row("text utf8mb4", "TEXT CHARACTER SET utf8mb4", QStringLiteral("'é 😀\\n'"),
        QStringLiteral("é 😀\n"), QStringLiteral("é 😀\n"), ftMemo);
    // Line ends, a lone CR, U+2028, a no-break space, a control character and a 4-byte
    // character filling the column's last place.
    row("varchar line ends at its length", "VARCHAR(12) CHARACTER SET utf8mb4",
        QStringLiteral("X'610D0A620D63E280A864C2A065F09F988001'"),
        QStringLiteral("a\r\nb\rc\u2028d\u00A0e\U0001F600\x01"),
        QStringLiteral("a\r\nb\rc\u2028d\u00A0e\U0001F600\x01"), ftString);
    // A leading U+FEFF is the value's own character.
    row("text byte-order mark", "TEXT", QStringLiteral("X'EFBBBF41'"), QStringLiteral("\uFEFFA"),
        QStringLiteral("\uFEFFA"), ftMemo);
    // Column and session are both latin1 here, so the text still has to be turned into UTF-8 on
    // its way to the field.
    row("latin1 session", "VARCHAR(8) CHARACTER SET latin1", QStringLiteral("'Grüße'"),
        QStringLiteral("Grüße"), QStringLiteral("Grüße"), ftString, QStringLiteral("latin1"));
    row("enum", "ENUM('red','green')", "'green'", "green", QStringLiteral("green"), ftString);
    row("json", "JSON", "'{\"a\": [1, \"é\"]}'", QStringLiteral("{\"a\": [1, \"é\"]}"),
        QStringLiteral("{\"a\": [1, \"é\"]}"), ftMemo);
    // Bytes that are not UTF-8 read as one U+FFFD each.
    row("varbinary", "VARBINARY(10)", "X'00FF41'", QStringLiteral("%1\uFFFDA").arg(QChar(0)),
        QByteArray("\0\xff"
                   "A",
                   3),
        ftVarBytes);
    // C0 and FE can never occur in UTF-8, so the text has two replacement characters and then the
    // NUL. The length of 3 is given because a C string would end at that NUL.
    row("blob", "BLOB", "X'C0FE00'", QStringLiteral("\uFFFD\uFFFD%1").arg(QChar(0)),
        QByteArray("\xc0\xfe\0", 3), ftBlob);
}

// Each value sits between NULLs, so a reader that keeps a row's place across Next shows it.
void TestMySQLFieldRead::valuesReadThroughFields()
{
    QFETCH(QString, type);
    QFETCH(QString, literal);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(int, fieldType);
    QFETCH(QString, codepage);
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::MySQL);
    TDBConnection conn;
    TestSupport::configureLive(conn, QStringLiteral("mysql"), live);
    conn.SetClientCodepage(codepage);
    conn.Connect();
    // The server converts TIMESTAMP values through the session's time zone, so it is fixed to the
    // UTC that the expected values use.
    conn.ExecuteDirect(QStringLiteral("SET SESSION time_zone = '+00:00'"));
    // The session's SQL mode decides whether zero dates are accepted, so it is set before the
    // table is filled.
    conn.ExecuteDirect(QStringLiteral("SET SESSION sql_mode = ''"));
    const QString table = TestSupport::uniqueName(QStringLiteral("fr"));
    conn.ExecuteDirect(
        QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, a %2, b %2)").arg(table, type));
    // Declared before the INSERT, so the table is dropped even when a literal is refused.
    Dropper drop{conn, table};
    conn.ExecuteDirect(QStringLiteral("INSERT INTO %1 VALUES (1, NULL, %2), (2, %2, NULL), "
                                      "(3, %2, %2), (4, NULL, NULL)")
                           .arg(table, literal));

    // Declared after the dropper, so the query is destroyed before its table is dropped.
    TDBReadOnlyQuery q(&conn);
    q.SetSQL(QStringLiteral("SELECT a, b FROM %1 ORDER BY id").arg(table));
    q.Open();
    QCOMPARE(q.FieldCount(), 2);
    // Mirrors the INSERT above, row by row: true where the cell holds the literal, false where it
    // is NULL.
    const bool held[4][2] = {{false, true}, {true, false}, {true, true}, {false, false}};
    int row = 0;
    for (q.First(); !q.Eof(); q.Next(), ++row) {
        // Keeps a surplus row from reading past the end of held.
        QVERIFY(row < 4);
        for (int i = 0; i < 2; ++i) {
            const TField *f = q.Fields().Fields(i);
            // The kind belongs to the column, so it is checked on NULL cells too.
            QCOMPARE(int(f->DataType()), fieldType);
            const QString where = QStringLiteral("row %1 field %2").arg(row).arg(i);
            // A NULL must show in all three ways of reading it: the flag, a null string and an
            // invalid variant.
            if (!held[row][i]) {
                QVERIFY2(f->IsNull(), qPrintable(where));
                QVERIFY2(f->AsString().isNull(), qPrintable(where));
                QVERIFY2(!f->AsVariant().isValid(), qPrintable(where));
                continue;
            }
            QVERIFY2(!f->IsNull(), qPrintable(where));
            QCOMPARE(f->AsString(), text);
            QCOMPARE(f->AsVariant(), value);
        }
    }
    // Without this count, a query that returned no rows would skip the loop and pass.
    QCOMPARE(row, 4);
}

// Runs with a QCoreApplication and without a GUI.
QTEST_GUILESS_MAIN(TestMySQLFieldRead)
#include "tst_mysqlfieldread.moc"
