/*
 * Tests the SQLite driver end to end through the DriverConnection interface, working on real
 * database files in one temporary folder. A typical test opens a session on a fresh file with
 * connectTo(), runs SQL through execute(), executeParams() or openCursor(), and compares the
 * returned cells as bytes. What reached the disk is checked by reopening the file, asking a second
 * session, or reading the raw bytes. Expected failures pass through expectError() and are then
 * judged by code and message. A slot ending in _data fills a table, and Qt Test runs the slot of
 * the same name once for each of its rows, so the folder is what the tests share.
 */
#include "core/sqltext.h"
#include "platform/access/driver.h"
#include "support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>
#include <functional>
#include <thread>

using namespace Access;

namespace
{

// The defaults describe a plain session: no key, no encryption, no library named, auto-commit on.
// Tests change only the fields they are about.
struct Options {
    QString key;
    bool encrypted = false;
    QString library;
    bool autoCommit = true;
};

// Builds the connection first and opens it second. A failed open() leaves this function as an
// EDatabaseError and the half-made connection is destroyed on the way out, so tests that expect a
// refusal wrap the call in expectError().
std::unique_ptr<DriverConnection> connectTo(const QString &file, const Options &options = {})
{
    ConnectionParams params;
    params.protocol = QStringLiteral("sqlite");
    params.database = file;
    params.password = options.key;
    params.libraryLocation = options.library;
    params.autoCommit = options.autoCommit;
    // The flag travels as text in the property map, "-1" for on and "0" for off, while the key
    // goes in the password field. encryptedFile() builds the same pair by hand, so a change to
    // this form has to be made there too.
    params.properties.insert(QStringLiteral("encrypted"),
                             options.encrypted ? QStringLiteral("-1") : QStringLiteral("0"));
    auto connection = CreateDriverConnection(params.protocol);
    connection->open(params);
    return connection;
}

Options encryptedWith(const QString &key)
{
    // Filled by position: key, encrypted, library, autoCommit. A field added to Options anywhere
    // but at its end would shift these values.
    return Options{key, true, {}, true};
}

// Three outcomes stay apart: "<no row>" when the statement gave no result set or an empty one, a
// null array for an SQL NULL, and the bytes of the cell otherwise. QCOMPARE counts a null array
// and an empty one as equal, so a test that must tell NULL from empty text has to check isNull()
// as well.
QByteArray firstValue(DriverConnection &connection, const QString &sql)
{
    const ExecResult result = connection.execute(sql);
    if (!result.rows || result.rows->rowCount() == 0)
        return "<no row>";
    const QByteArray cell = result.rows->value(0, 0); // shares memory with the result
    // The result is destroyed when this function returns, so the bytes are copied with constructor
    // and length. Returning the cell itself would hand out a pointer into freed memory, and
    // leaving out the length would cut a blob at its first zero byte.
    return cell.isNull() ? QByteArray() : QByteArray(cell.constData(), cell.size());
}

// Runs `call` and gives the database error it raised; fails the test when none was raised.
template <typename F> EDatabaseError expectError(F call)
{
    try {
        // Only EDatabaseError is caught. Any other exception passes through to Qt Test and is not
        // mistaken for the expected failure.
        call();
    } catch (const EDatabaseError &e) {
        return e;
    }
    return EDatabaseError(QStringLiteral("<no error raised>"), -12345);
}

} // namespace

// Qt Test finds the tests through the meta-object and runs the private slots in the order they are
// declared. A test function that is not declared among these slots compiles but is not run.
class TestSQLiteDriver : public QObject
{
    Q_OBJECT

private slots:
    void openCreatesFile();
    void missingLibrary();
    void serverVersion();
    void newerPlainFile();
    void roundTrip_data();
    void roundTrip();
    void largeValues();
    void expressionColumns();
    void columnOrigin();
    void errors_data();
    void errors();
    void rowsAffected_data();
    void rowsAffected();
    void markersRunAsWritten();
    void severalStatements();
    void transactions();
    void primaryKeyColumns();
    void encryptedFile_data();
    void encryptedFile();
    void plainLibraryRefusesEncryption();
    void rekey_data();
    void rekey();
    void rekeyKeepsAttachments();
    void rekeyRefusesPendingChanges();
    void failedRekeyKeepsOriginal();
    void attachEncrypted();
    void escapeHelpers_data();
    void escapeHelpers();
    void quotedIdentifier();
    void driverLiterals();
    void twoThreads();
    void cursorBatches();
    void cursorFailures();
    void boundValues_data();
    void boundValues();
    void boundStatements_data();
    void boundStatements();
    void boundMarkersMatchValues();
    void boundInUserTransaction_data();
    void boundInUserTransaction();
    void boundCancel();

private:
    // Lives as long as the test object, so files made by earlier tests are still in the folder
    // when later ones run. The re-key tests search the whole folder for "*.rekey" and therefore
    // also depend on no earlier test having left such a file.
    TestSupport::TempFolder m_temp;
};

// Follows one file through its life: the path is free, opening creates the file, closing makes
// further statements fail, and a second session finds the table the first one made.
void TestSQLiteDriver::openCreatesFile()
{
    const QString file = m_temp.newSQLiteFile();
    QVERIFY(!QFile::exists(file));
    auto db = connectTo(file);
    QVERIFY(db->isOpen());
    QVERIFY(QFile::exists(file));
    db->execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    db->close();
    QVERIFY(!db->isOpen());
    // A closed session has to raise a readable error of its own for a statement, naming the state
    // it is in.
    const EDatabaseError closed = expectError([&] { db->execute(QStringLiteral("SELECT 1")); });
    QVERIFY2(closed.message().contains(QLatin1String("not open")), qPrintable(closed.message()));

    auto again = connectTo(file);
    // sqlite_master has one row per table, index, view or trigger. The single CREATE TABLE without
    // a key index makes that exactly 1, which shows the table was written to the file.
    QCOMPARE(firstValue(*again, QStringLiteral("SELECT count(*) FROM sqlite_master")), "1");

    // SQLite creates a missing file but not a missing folder, so this open has to fail. The path
    // must appear in the message, because the bare SQLite text would not tell the user which file
    // was meant.
    const EDatabaseError noFolder =
        expectError([&] { connectTo(m_temp.file(QStringLiteral("missing/folder/x.db"))); });
    QVERIFY2(noFolder.message().contains(QLatin1String("missing/folder/x.db")),
             qPrintable(noFolder.message()));
    QVERIFY(noFolder.ErrorCode != 0);
}

void TestSQLiteDriver::missingLibrary()
{
    Options options;
    options.library = m_temp.file(QStringLiteral("no-such-libsqlite.so"));
    const EDatabaseError e = expectError([&] { connectTo(m_temp.newSQLiteFile(), options); });
    QVERIFY2(e.message().contains(options.library), qPrintable(e.message()));
}

void TestSQLiteDriver::serverVersion()
{
    // Runs once with no library named, leaving the choice to the driver, and once with plain
    // SQLite, so the version has to come from the library that is really loaded.
    for (const QString &library : {QString(), QStringLiteral("libsqlite3.so.0")}) {
        Options options;
        options.library = library;
        auto db = connectTo(m_temp.newSQLiteFile(), options);
        const QStringList parts =
            QString::fromUtf8(firstValue(*db, QStringLiteral("SELECT sqlite_version()")))
                .split(u'.');
        QCOMPARE(parts.size(), 3);
        // The number packs the three parts as major * 1000000 + minor * 1000 + patch, so a library
        // reporting "3.45.1" has to give 3045001. Later tests compare against numbers of this
        // form.
        QCOMPARE(db->serverVersion(),
                 parts[0].toInt() * 1000000 + parts[1].toInt() * 1000 + parts[2].toInt());
        QVERIFY(db->serverVersionText().startsWith(QLatin1String("SQLite 3.")));
    }
}

// A plain file using features newer than the SQLite inside SQLCipher is read by plain SQLite.
void TestSQLiteDriver::newerPlainFile()
{
    const QString file = m_temp.newSQLiteFile();
    Options plain;
    plain.library = QStringLiteral("libsqlite3.so.0");
    {
        auto db = connectTo(file, plain);
        // 3037000 is version 3.37.0, the first with STRICT tables. An older plain library cannot
        // create the file this test needs, so the test is skipped and not failed.
        if (db->serverVersion() < 3037000)
            QSKIP("the plain SQLite library has no STRICT tables");
        db->execute(QStringLiteral("CREATE TABLE t (a INT) STRICT; INSERT INTO t VALUES (1)"));
    }
    // This session names no library. The inner block has already closed the first session, so the
    // file is complete and unlocked when the driver decides how to read it. The version check at
    // the end shows that the session ended up on a library new enough for STRICT.
    auto db = connectTo(file);
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT a FROM t")), "1");
    QVERIFY(db->serverVersion() >= 3037000);
}

void TestSQLiteDriver::roundTrip_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("null");
    QTest::addColumn<QByteArray>("value");

    // Each row gives the declared column type, the SQL literal to insert, and what the driver must
    // report for it: field type, size, bytes and whether the cell is NULL. The field type is
    // stored as an int and turned back into TFieldType in roundTrip().
    auto row = [](const char *name, const char *declared, const QString &literal, TFieldType type,
                  int size, const QByteArray &value, bool null = false) {
        QTest::newRow(name) << QString::fromLatin1(declared) << literal << int(type) << size << null
                            << value;
    };
    const QString nonAscii = QStringLiteral("Grüße, Ελληνικά, 日本語, 😀");
    // The two ends of the signed 64-bit range. A driver that passed integers through a double
    // would change the last digits of both.
    row("integer", "INTEGER", "-9223372036854775808", ftLargeint, 0, "-9223372036854775808");
    row("bigint", "BIGINT", "9223372036854775807", ftLargeint, 0, "9223372036854775807");
    row("int", "INT", "42", ftInteger, 0, "42");
    row("smallint", "SMALLINT", "-7", ftSmallint, 0, "-7");
    row("boolean true", "BOOLEAN", "1", ftBoolean, 0, "1");
    row("boolean false", "BOOLEAN", "0", ftBoolean, 0, "0");
    // A declared length makes a sized string field, so VARCHAR(40) gives ftString with size 40.
    // TEXT and CLOB carry no length and come back as ftMemo with size 0.
    row("varchar", "VARCHAR(40)", "'abc'", ftString, 40, "abc");
    row("char", "CHARACTER(10)", "'x'", ftString, 10, "x");
    row("text", "TEXT", "'line 1\nline 2'", ftMemo, 0, "line 1\nline 2");
    row("text empty", "TEXT", "''", ftMemo, 0, "");
    row("text null", "TEXT", "NULL", ftMemo, 0, QByteArray(), true);
    row("text non-ascii", "TEXT", u'\'' + nonAscii + u'\'', ftMemo, 0, nonAscii.toUtf8());
    row("clob", "CLOB", "'long'", ftMemo, 0, "long");
    // The length 5 is given because the data holds zero bytes. Without it QByteArray would stop at
    // the first one and expect an empty blob.
    row("blob with zero bytes", "BLOB", "X'00FF000041'", ftBlob, 0,
        QByteArray("\x00\xff\x00\x00\x41", 5));
    row("blob empty", "BLOB", "X''", ftBlob, 0, "");
    row("blob null", "BLOB", "NULL", ftBlob, 0, QByteArray(), true);
    // Reals are expected as the shortest text that reads back to the same double: 1e300 becomes
    // "1e+300", 2 becomes "2" without a decimal part, and 0.30000000000000004 keeps all its digits
    // because fewer would name a different double.
    row("real", "REAL", "1.5", ftFloat, 0, "1.5");
    row("real tenth", "DOUBLE PRECISION", "0.1", ftFloat, 0, "0.1");
    row("real huge", "FLOAT", "1e300", ftFloat, 0, "1e+300");
    row("real round-trip", "REAL", "0.30000000000000004", ftFloat, 0, "0.30000000000000004");
    row("real whole", "REAL", "2", ftFloat, 0, "2");
    // Decimals are padded to the declared scale but not rounded to it. With scale 2, -12.5 becomes
    // "-12.50"; with scale 3, 5 becomes "5.000"; 1.125 under scale 2 stays "1.125", since cutting
    // it would lose a digit that is in the file.
    row("numeric fraction", "NUMERIC(12,2)", "-12.5", ftFMTBcd, 0, "-12.50");
    row("numeric whole", "DECIMAL(10,3)", "5", ftFMTBcd, 0, "5.000");
    row("numeric exact decimals kept", "NUMERIC(12,2)", "1.125", ftFMTBcd, 0, "1.125");
    // 1e20 is above 9223372036854775807, so SQLite holds it as a real. A decimal field still has
    // to show it as plain digits and not with an exponent.
    row("numeric beyond int64", "NUMERIC(30,0)", "1e20", ftFMTBcd, 0, "100000000000000000000");
    row("date", "DATE", "'2024-02-29'", ftDate, 0, "2024-02-29");
    row("datetime", "DATETIME", "'2024-02-29 13:14:15'", ftDateTime, 0, "2024-02-29 13:14:15");
    row("timestamp", "TIMESTAMP", "'2024-02-29 13:14:15.123456'", ftTimeStamp, 0,
        "2024-02-29 13:14:15.123456");
    row("time", "TIME", "'13:14:15'", ftTime, 0, "13:14:15");
    // Without a declared type each value keeps its class; a column of blobs is one of blobs.
    row("no declared type", "", "'anything'", ftUnknown, 0, "anything");
    row("no declared type, integer", "", "5", ftUnknown, 0, "5");
    row("no declared type, blob", "", "X'0102'", ftBlob, 0, "\x01\x02");
    row("other type name", "JSON", "'{\"a\": 1}'", ftMemo, 0, "{\"a\": 1}");
    // A value that does not fit the declared type comes back as it was stored.
    row("text in integer", "INTEGER", "'abc'", ftLargeint, 0, "abc");
    // INTEGER affinity converts a value only when nothing is lost, so SQLite keeps 1.5 as a real
    // in this column. The field type still follows the declaration, here ftLargeint, while the
    // cell shows what is stored.
    row("real in integer", "INTEGER", "1.5", ftLargeint, 0, "1.5");
    row("blob in real", "REAL", "X'0001'", ftFloat, 0, QByteArray("\x00\x01", 2));
    row("text in boolean", "BOOLEAN", "'yes'", ftBoolean, 0, "yes");
}

void TestSQLiteDriver::roundTrip()
{
    QFETCH(QString, declared);
    QFETCH(QString, literal);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(bool, null);
    QFETCH(QByteArray, value);

    auto db = connectTo(m_temp.newSQLiteFile());
    // For the rows without a declared type this becomes "CREATE TABLE t (v )", which SQLite
    // accepts as a column with no type. nativeType must then come back empty as well.
    db->execute(QStringLiteral("CREATE TABLE t (v %1)").arg(declared));
    const ExecResult inserted =
        db->execute(QStringLiteral("INSERT INTO t VALUES (%1)").arg(literal));
    QCOMPARE(inserted.rowsAffected, 1);
    const ExecResult result = db->execute(QStringLiteral("SELECT v FROM t"));
    QVERIFY(result.rows);
    QCOMPARE(result.rows->rowCount(), 1);
    const ColumnInfo &column = result.rows->column(0);
    // Comparing the names instead of the enum values makes a failure print the two type names.
    QCOMPARE(FieldTypeName(column.type), FieldTypeName(TFieldType(type)));
    QCOMPARE(column.size, size);
    QCOMPARE(column.nativeType, declared);
    QCOMPARE(result.rows->isNull(0, 0), null);
    QCOMPARE(result.rows->value(0, 0), value);
    // The line above cannot tell NULL from empty, because QCOMPARE treats a null and an empty
    // QByteArray as equal. This check separates "text empty" from "text null" and "blob empty"
    // from "blob null".
    QCOMPARE(result.rows->value(0, 0).isNull(), null);
}

void TestSQLiteDriver::largeValues()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT, bin BLOB)"));
    QString text;
    text.reserve(10 * 1024 * 1024);
    // Each pass adds 19 characters, so the loop ends at 10485777, the first multiple of 19 that is
    // not below 10485760. Every piece has a quote that the literal must double and an "ä" that
    // takes two bytes in UTF-8, so the text grows on its way into the statement and again in the
    // file.
    while (text.size() < 10 * 1024 * 1024)
        text += QStringLiteral("0123456789abcdef-ä'");
    QByteArray binary(10 * 1024 * 1024, '\0');
    // 7 and 256 have no common factor, so every run of 256 bytes contains each byte value once,
    // zero included. A blob cut at a zero byte or shifted by one would not compare equal.
    for (qsizetype i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7 % 256);
    db->execute(QStringLiteral("INSERT INTO t (txt, bin) VALUES (%1, %2)")
                    .arg(db->stringLiteral(text), db->binaryLiteral(binary)));
    const ExecResult result = db->execute(QStringLiteral("SELECT txt, bin, id FROM t"));
    QCOMPARE(result.rows->rowCount(), 1);
    QVERIFY(result.rows->value(0, 0) == text.toUtf8());
    QVERIFY(result.rows->value(0, 1) == binary);
    QCOMPARE(result.rows->value(0, 2), "1");
}

// A column computed by an expression has no declared type and no table. Its field type then
// follows the storage class of the value: integer, real, text and blob give ftLargeint, ftFloat,
// ftMemo and ftBlob, and a column holding nothing but NULL falls back to ftMemo.
void TestSQLiteDriver::expressionColumns()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    ExecResult result =
        db->execute(QStringLiteral("SELECT 1 AS i, 1.5 AS r, 'a' AS s, X'00' AS b, NULL AS n"));
    QCOMPARE(result.rows->columnCount(), 5);
    const TFieldType expected[] = {ftLargeint, ftFloat, ftMemo, ftBlob, ftMemo};
    const char *names[] = {"i", "r", "s", "b", "n"};
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(result.rows->column(c).name, QLatin1String(names[c]));
        QCOMPARE(FieldTypeName(result.rows->column(c).type), FieldTypeName(expected[c]));
        QVERIFY(result.rows->column(c).tableName.isEmpty());
    }
    QVERIFY(result.rows->isNull(0, 4));

    // The first value that is not NULL decides.
    result = db->execute(QStringLiteral("SELECT NULL AS v UNION ALL SELECT 7"));
    QCOMPARE(FieldTypeName(result.rows->column(0).type), FieldTypeName(ftLargeint));
    QCOMPARE(result.rows->rowCount(), 2);
    QVERIFY(result.rows->isNull(0, 0));
    QCOMPARE(result.rows->value(1, 0), "7");

    // No rows: still described.
    result = db->execute(QStringLiteral("SELECT 1 AS a, 'x' AS b WHERE 0"));
    // WHERE 0 removes the only row, so there is no value to take a type from. The result object
    // and both columns must exist all the same, because a grid needs its headings even when it has
    // no rows.
    QVERIFY(result.rows);
    QCOMPARE(result.rows->rowCount(), 0);
    QCOMPARE(result.rows->columnCount(), 2);
}

void TestSQLiteDriver::columnOrigin()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    db->execute(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "name VARCHAR(20) NOT NULL, note TEXT)"));
    // The alias must show up in the name alone: column 1 is called "label", while its base column
    // stays "name" in table "items". Column 3 is computed by length() and so has no table, which
    // tells a caller that it cannot be written back. "main" is the name SQLite gives the database
    // a session was opened on.
    const ExecResult result = db->execute(
        QStringLiteral("SELECT id, name AS label, note, length(note) AS len FROM items"));
    const auto &rows = *result.rows;
    QCOMPARE(rows.column(1).name, QStringLiteral("label"));
    QCOMPARE(rows.column(1).baseColumn, QStringLiteral("name"));
    QCOMPARE(rows.column(1).tableName, QStringLiteral("items"));
    QCOMPARE(rows.column(1).schemaName, QStringLiteral("main"));
    QVERIFY(!rows.column(1).nullable);
    QVERIFY(rows.column(2).nullable);
    QVERIFY(rows.column(0).autoIncrement);
    QVERIFY(!rows.column(1).autoIncrement);
    QVERIFY(rows.column(3).tableName.isEmpty());
}

void TestSQLiteDriver::errors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // The codes are SQLite's extended result codes, with the primary code in the low byte. 2067 is
    // 8 * 256 + 19 and 1299 is 5 * 256 + 19: both are constraint failures (19), and the upper part
    // tells a UNIQUE from a NOT NULL violation. A driver that reported primary codes alone would
    // give 19 for both.
    QTest::newRow("syntax") << "SELEC 1" << 1 << "syntax error";
    QTest::newRow("missing table") << "SELECT * FROM nowhere" << 1 << "no such table: nowhere";
    QTest::newRow("unique") << "INSERT INTO t VALUES (1)" << 2067
                            << "UNIQUE constraint failed: t.id";
    QTest::newRow("not null") << "INSERT INTO t VALUES (NULL)" << 1299
                              << "NOT NULL constraint failed: t.id";
}

void TestSQLiteDriver::errors()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QFETCH(QString, message);
    auto db = connectTo(m_temp.newSQLiteFile());
    db->execute(
        QStringLiteral("CREATE TABLE t (id INT NOT NULL UNIQUE); INSERT INTO t VALUES (1)"));
    const EDatabaseError e = expectError([&] { db->execute(sql); });
    QCOMPARE(e.ErrorCode, code);
    QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    // A failed statement must not cost the user the session or change the table: the connection is
    // still open and the one row from the setup is still the only one.
    QVERIFY(db->isOpen());
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM t")), "1");
}

void TestSQLiteDriver::rowsAffected_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("affected");
    // The counts assume the rows 1, 2 and 3 that rowsAffected() inserts first. "a >= 2" thus
    // reaches two rows, and the WITH clause holds only the value 1, so its DELETE reaches one. 0
    // means a statement that changes rows found none; -1 means the statement has no count to give.
    QTest::newRow("insert") << "INSERT INTO t VALUES (4, 'd'), (5, 'e')" << qint64(2);
    QTest::newRow("update") << "UPDATE t SET b = 'x' WHERE a >= 2" << qint64(2);
    QTest::newRow("update none") << "UPDATE t SET b = 'x' WHERE a > 100" << qint64(0);
    QTest::newRow("delete") << "DELETE FROM t" << qint64(3);
    // Row 1 already exists, so SQLite removes the old row and inserts the new one. The count
    // covers the inserted row alone, hence 1 and not 2.
    QTest::newRow("replace") << "REPLACE INTO t VALUES (1, 'z')" << qint64(1);
    QTest::newRow("with delete") << "WITH k AS (SELECT 1) DELETE FROM t WHERE a IN k" << qint64(1);
    // SQLite keeps the change count of the last INSERT, UPDATE or DELETE, and CREATE TABLE does
    // not reset it. Passing that count on would report the 3 rows of the setup for a statement
    // that touched none.
    QTest::newRow("create after insert") << "CREATE TABLE u (x)" << qint64(-1);
    QTest::newRow("select") << "SELECT * FROM t" << qint64(-1);
}

void TestSQLiteDriver::rowsAffected()
{
    QFETCH(QString, sql);
    QFETCH(qint64, affected);
    auto db = connectTo(m_temp.newSQLiteFile());
    db->execute(QStringLiteral("CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT)"));
    QCOMPARE(db->execute(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')"))
                 .rowsAffected,
             qint64(3));
    QCOMPARE(db->execute(sql).rowsAffected, affected);
}

void TestSQLiteDriver::markersRunAsWritten()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    db->execute(QStringLiteral("CREATE TABLE t (a TEXT, b TEXT)"));
    // Question marks, colons, at signs and dollar signs introduce parameters in SQLite, but not
    // inside quotes. execute() has to hand such text over untouched; a driver that searched the
    // statement for markers would change these values.
    db->execute(QStringLiteral("INSERT INTO t VALUES (':name', '?'), ('?1', '@x $y')"));
    const ExecResult result =
        db->execute(QStringLiteral("SELECT a, b FROM t WHERE a IN (':name', '?1') ORDER BY a"));
    QCOMPARE(result.rows->rowCount(), 2);
    // The order is by byte value: ":" (3A) sorts before "?" (3F), so the row ":name" comes first.
    QCOMPARE(result.rows->value(0, 0), ":name");
    QCOMPARE(result.rows->value(0, 1), "?");
    QCOMPARE(result.rows->value(1, 1), "@x $y");
}

void TestSQLiteDriver::severalStatements()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    ExecResult result = db->execute(QStringLiteral(
        "-- set up\nCREATE TABLE t (a INT);\n INSERT INTO t VALUES (1);\n"
        "SELECT a FROM t; /* between */ SELECT a + 10 AS b FROM t;\n  -- trailing\n"));
    // Of several queries in one text, the last result is the one returned: column "b" with 1 + 10
    // = 11, not column "a". The comment after the final semicolon must not count as another
    // statement, or it would replace that result with an empty one.
    QVERIFY(result.rows);
    QCOMPARE(result.rows->column(0).name, QStringLiteral("b"));
    QCOMPARE(result.rows->value(0, 0), "11");

    // The first failing statement stops the run; the ones before it stay applied.
    const EDatabaseError e = expectError([&] {
        db->execute(QStringLiteral(
            "INSERT INTO t VALUES (2); INSERT INTO nowhere VALUES (3); INSERT INTO t VALUES (4)"));
    });
    QVERIFY2(e.message().contains(QLatin1String("nowhere")), qPrintable(e.message()));
    // The 2 is there because each statement is committed by itself with auto-commit on. The 4 is
    // missing because the run stopped before its statement.
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT group_concat(a) FROM t")), "1,2");

    result = db->execute(QStringLiteral("  -- only a comment\n"));
    // Text without any statement is not an error. It gives no rows and the same -1 as a statement
    // that has no count.
    QVERIFY(!result.rows);
    QCOMPARE(result.rowsAffected, qint64(-1));
}

// Two sessions share one file. "db" starts with auto-commit off and makes the changes, while
// "reader" has it on and sees only what has been committed, so its counts tell at each step
// whether a commit took place.
void TestSQLiteDriver::transactions()
{
    const QString file = m_temp.newSQLiteFile();
    const QString other = m_temp.newSQLiteFile();
    Options manual;
    manual.autoCommit = false;
    auto db = connectTo(file, manual);
    auto reader = connectTo(file);
    db->execute(QStringLiteral("CREATE TABLE t (a INT)"));
    // CREATE TABLE is part of the transaction in SQLite too. Without this commit the reader would
    // not find the table, and the rollback further down would remove it together with the row.
    db->commit();
    db->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    QCOMPARE(firstValue(*reader, QStringLiteral("SELECT count(*) FROM t")), "0");
    // The reader saw 0 rows because the insert was pending. After the rollback the writing session
    // must see 0 as well, which shows that the row was dropped and not just hidden from others.
    db->rollback();
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM t")), "0");
    db->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
    db->commit();
    QCOMPARE(firstValue(*reader, QStringLiteral("SELECT a FROM t")), "2");

    // ATTACH cannot run inside a transaction: it is not preceded by one.
    db->execute(QStringLiteral("ATTACH DATABASE %1 AS second").arg(db->stringLiteral(other)));
    // A change to the attached database starts a transaction again, just as one to the main
    // database does. The commit after it ends that transaction, so the next part starts with none
    // open.
    db->execute(QStringLiteral("CREATE TABLE second.u (b INT)"));
    db->commit();

    // Switching auto-commit on commits the open transaction.
    db->execute(QStringLiteral("INSERT INTO t VALUES (3)"));
    db->setAutoCommit(true);
    // Rows 2 and 3 make 2. With row 4, which commits by itself, the reader then counts 3, and the
    // two rollbacks that follow have to leave that number as it is.
    QCOMPARE(firstValue(*reader, QStringLiteral("SELECT count(*) FROM t")), "2");
    db->execute(QStringLiteral("INSERT INTO t VALUES (4)"));
    QCOMPARE(firstValue(*reader, QStringLiteral("SELECT count(*) FROM t")), "3");

    // An explicit transaction while auto-commit is on.
    db->startTransaction();
    db->execute(QStringLiteral("INSERT INTO t VALUES (5)"));
    db->rollback();
    QCOMPARE(firstValue(*reader, QStringLiteral("SELECT count(*) FROM t")), "3");

    // Closing without commit loses nothing committed and keeps nothing uncommitted.
    db->setAutoCommit(false);
    db->execute(QStringLiteral("INSERT INTO t VALUES (6)"));
    // Row 6 is pending when the session closes and has to disappear: the reader still counts the
    // committed rows 2, 3 and 4.
    db->close();
    QCOMPARE(firstValue(*reader, QStringLiteral("SELECT count(*) FROM t")), "3");
}

void TestSQLiteDriver::primaryKeyColumns()
{
    const QString second = m_temp.newSQLiteFile();
    auto db = connectTo(m_temp.newSQLiteFile());
    // The key is declared as (c, a) while the table lists a first. The result must follow the key,
    // so "c" comes before "a"; reading the columns in table order would give them the wrong way
    // round.
    db->execute(QStringLiteral("CREATE TABLE t (a INT, b TEXT, c INT, PRIMARY KEY (c, a))"));
    db->execute(QStringLiteral("CREATE TABLE plain (x INT)"));
    db->execute(QStringLiteral("ATTACH DATABASE %1 AS other").arg(db->stringLiteral(second)));
    db->execute(QStringLiteral("CREATE TABLE other.t (k TEXT PRIMARY KEY)"));
    QCOMPARE(db->primaryKeyColumns(QString(), QStringLiteral("t")),
             QStringList({QStringLiteral("c"), QStringLiteral("a")}));
    // Both databases have a table called "t". An empty schema name finds the one in the main
    // database, and "other" finds the attached one with its key "k".
    QCOMPARE(db->primaryKeyColumns(QStringLiteral("other"), QStringLiteral("t")),
             QStringList{QStringLiteral("k")});
    // A table without a primary key and a table that does not exist both give an empty list and no
    // error, so a caller cannot tell the two apart from this result.
    QVERIFY(db->primaryKeyColumns(QString(), QStringLiteral("plain")).isEmpty());
    QVERIFY(db->primaryKeyColumns(QString(), QStringLiteral("nothing")).isEmpty());
}

void TestSQLiteDriver::encryptedFile_data()
{
    QTest::addColumn<bool>("byCommandLine");
    // A file that the driver both writes and reads could pass even if the driver used the key in a
    // way of its own. The second row starts from a file written by the sqlcipher program, so the
    // driver also has to agree with that program about the key.
    QTest::newRow("made by the driver") << false;
    QTest::newRow("made by the sqlcipher program") << true;
}

void TestSQLiteDriver::encryptedFile()
{
    QFETCH(bool, byCommandLine);
    const QString file = m_temp.newSQLiteFile();
    // The quotes have to be escaped wherever the key ends up in an SQL text, and the "ä" shows
    // whether both sides turn the key into the same bytes.
    const QString key = QStringLiteral("s3cret 'key' ä");
    if (byCommandLine) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        if (program.isEmpty())
            QSKIP("the sqlcipher program is not installed");
        QProcess process;
        process.start(program, {file});
        process.write(QStringLiteral("PRAGMA key = %1;\nCREATE TABLE t (v TEXT);\n"
                                     "INSERT INTO t VALUES ('hidden');\n")
                          .arg(EscapeSQLString(key, DatabaseKind::SQLite).prepend(u'\'') + u'\'')
                          .toUtf8());
        // Closing the channel is the end of input for the program. Without it the program would
        // wait for more statements and waitForFinished() would run into its 30 seconds.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
    } else {
        auto db = connectTo(file, encryptedWith(key));
        db->execute(QStringLiteral("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('hidden')"));
    }
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The inserted word must not occur anywhere in the raw bytes. Reading it back through the
    // driver would succeed for an unencrypted file too, so this is the check that shows the
    // encryption.
    QVERIFY(!raw.readAll().contains("hidden"));

    auto db = connectTo(file, encryptedWith(key));
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT v FROM t")), "hidden");
    db->close();

    // Tries the file with no key and then with a wrong one. The connection is made outside
    // expectError() and not by connectTo(), because it has to survive the failed open() for the
    // isOpen() check at the end.
    for (const Options &options : {Options{}, encryptedWith(QStringLiteral("wrong"))}) {
        auto refused = CreateDriverConnection(QStringLiteral("sqlite"));
        const EDatabaseError e = expectError([&] {
            ConnectionParams params;
            params.database = file;
            params.password = options.key;
            params.properties.insert(QStringLiteral("encrypted"), options.encrypted
                                                                      ? QStringLiteral("-1")
                                                                      : QStringLiteral("0"));
            refused->open(params);
        });
        QVERIFY2(e.message().contains(QLatin1String("not a database")), qPrintable(e.message()));
        // The mask keeps the primary result code and drops any extended part; 26 is SQLITE_NOTADB.
        // Without the right key the first page is noise, so SQLite reports a missing key and a
        // wrong key alike, as a file that is not a database.
        QCOMPARE(e.ErrorCode & 0xff, 26);
        QVERIFY(!refused->isOpen());
    }
}

void TestSQLiteDriver::plainLibraryRefusesEncryption()
{
    const QString file = m_temp.newSQLiteFile();
    // The connection is a temporary that is destroyed at the end of this statement, so the
    // encrypted file is closed before the next session opens it.
    connectTo(file, encryptedWith(QStringLiteral("k")))
        ->execute(QStringLiteral("CREATE TABLE t (v)"));
    Options plain;
    plain.library = QStringLiteral("libsqlite3.so.0");
    // Opened without a key, the file gives the same error as any damaged file. The message
    // therefore has to carry both SQLite's own words and the hint that this library cannot open
    // encrypted files.
    EDatabaseError e = expectError([&] { connectTo(file, plain); });
    QVERIFY2(e.message().contains(QLatin1String("not a database")) &&
                 e.message().contains(QLatin1String("cannot open encrypted files")),
             qPrintable(e.message()));

    // Now encryption is asked for, with the key the file really has. The refusal must come from
    // the library lacking encryption, and its wording differs from the hint above: "encrypted
    // databases" here, "encrypted files" there.
    plain.encrypted = true;
    plain.key = QStringLiteral("k");
    e = expectError([&] { connectTo(file, plain); });
    QVERIFY2(e.message().contains(QLatin1String("cannot open encrypted databases")),
             qPrintable(e.message()));

    Options plainFile;
    plainFile.library = QStringLiteral("libsqlite3.so.0");
    auto db = connectTo(m_temp.newSQLiteFile(), plainFile);
    // The session itself is a good one on a plain file. Only the re-key is refused, because plain
    // SQLite has nothing to encrypt the file with.
    e = expectError([&] { db->rekey(QStringLiteral("k")); });
    QVERIFY2(e.message().contains(QLatin1String("cannot encrypt")), qPrintable(e.message()));
}

void TestSQLiteDriver::rekey_data()
{
    QTest::addColumn<QString>("oldKey");
    QTest::addColumn<QString>("newKey");
    // The rows cover both changes of state and the change of key. An empty key stands for a plain
    // file on either side.
    QTest::newRow("encrypted to encrypted") << "first"
                                            << "second 'ü'";
    QTest::newRow("plain to encrypted") << ""
                                        << "new key";
    QTest::newRow("encrypted to plain") << "old key"
                                        << "";
}

void TestSQLiteDriver::rekey()
{
    QFETCH(QString, oldKey);
    QFETCH(QString, newKey);
    const QString file = m_temp.newSQLiteFile();
    // Turns a key from the table into connection options. An empty key must give encrypted = false
    // and not an encrypted session with an empty key.
    auto options = [](const QString &key) {
        return key.isEmpty() ? Options{} : encryptedWith(key);
    };
    {
        auto db = connectTo(file, options(oldKey));
        // The journal mode and user_version are kept in the file's header and not in any table. A
        // re-key that copied just tables, indexes and views would lose both, so they are set here
        // and read again after the file has been reopened.
        QCOMPARE(firstValue(*db, QStringLiteral("PRAGMA journal_mode = WAL")), "wal");
        db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"
                                   "CREATE INDEX t_v ON t (v);"
                                   "CREATE VIEW w AS SELECT v FROM t;"
                                   "INSERT INTO t (v) VALUES ('kept'), ('also kept');"
                                   "PRAGMA user_version = 7"));
        db->rekey(newKey);
        // The session goes on with the new key.
        QCOMPARE(firstValue(*db, QStringLiteral("SELECT group_concat(v) FROM w")),
                 "kept,also kept");
        // Written through the session that did the re-key. If that session still held the old
        // file, this row would be missing after the reopen, where 2 + 1 = 3 rows are expected.
        db->execute(QStringLiteral("INSERT INTO t (v) VALUES ('after')"));
    }
    // A successful re-key must leave no working file with the ending "rekey" behind.
    QCOMPARE(QDir(m_temp.path()).entryList({QStringLiteral("*.rekey")}, QDir::Files),
             QStringList());
    auto db = connectTo(file, options(newKey));
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM t")), "3");
    QCOMPARE(firstValue(*db, QStringLiteral("PRAGMA user_version")), "7");
    QCOMPARE(firstValue(*db, QStringLiteral("PRAGMA journal_mode")), "wal");
    // Three objects: table t, index t_v and view w. An INTEGER PRIMARY KEY is the row id itself
    // and adds no index of its own.
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM sqlite_master")), "3");
    db->close();
    // The old way of opening must fail in all three rows. That includes the file that became
    // plain, since opening it with a key makes SQLCipher decrypt readable pages into noise.
    const EDatabaseError e = expectError([&] { connectTo(file, options(oldKey)); });
    QVERIFY2(e.message().contains(QLatin1String("not a database")), qPrintable(e.message()));
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The text may be found in the raw file exactly when the new key is empty. The session was
    // closed before, and closing the last session on a WAL file moves the logged pages into the
    // main file, so the bytes read here are complete.
    QCOMPARE(raw.readAll().contains("also kept"), newKey.isEmpty());
}

void TestSQLiteDriver::rekeyKeepsAttachments()
{
    const QString file = m_temp.newSQLiteFile();
    const QString second = m_temp.newSQLiteFile();
    auto db = connectTo(file);
    // The attached file has a key of its own, which differs from every key the main file gets
    // below. Reading extra.e after a re-key works only if that attachment is still there with its
    // own key.
    db->execute(
        QStringLiteral("ATTACH DATABASE %1 AS extra KEY 'xk'").arg(db->stringLiteral(second)));
    db->execute(QStringLiteral("CREATE TABLE extra.e (v TEXT); INSERT INTO extra.e VALUES ('e')"));
    db->rekey(QStringLiteral("main key"));
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT v FROM extra.e")), "e");
    // Goes back to a plain main file, so the attachment has to survive the change in both
    // directions.
    db->rekey(QString());
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT v FROM extra.e")), "e");
    db->execute(QStringLiteral("DETACH DATABASE extra"));
    // A detached database must stay detached. If the re-key restored attachments from an outdated
    // list, the SELECT below would find extra.e again and raise no error.
    db->rekey(QStringLiteral("again"));
    const EDatabaseError e =
        expectError([&] { db->execute(QStringLiteral("SELECT * FROM extra.e")); });
    QVERIFY2(e.message().contains(QLatin1String("no such table")), qPrintable(e.message()));
}

void TestSQLiteDriver::rekeyRefusesPendingChanges()
{
    const QString file = m_temp.newSQLiteFile();
    Options manual;
    manual.autoCommit = false;
    auto db = connectTo(file, manual);
    db->execute(QStringLiteral("CREATE TABLE t (v)"));
    db->commit();
    db->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    // An insert is pending. The driver may neither commit nor drop it on its own, so it refuses
    // and tells the user what to do first.
    const EDatabaseError e = expectError([&] { db->rekey(QStringLiteral("k")); });
    QVERIFY2(e.message().contains(QLatin1String("Commit or roll back")), qPrintable(e.message()));
    // The commit has to work after the refusal, and the count of 1 below shows that the refused
    // re-key left the pending row in its transaction.
    db->commit();
    // A transaction that only read is ended for the re-key.
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM t")), "1");
    db->rekey(QStringLiteral("k"));
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM t")), "1");
    db->close();
    QCOMPARE(firstValue(*connectTo(file, encryptedWith(QStringLiteral("k"))),
                        QStringLiteral("SELECT count(*) FROM t")),
             "1");
}

void TestSQLiteDriver::failedRekeyKeepsOriginal()
{
    const QString file = m_temp.newSQLiteFile();
    auto db = connectTo(file);
    db->execute(QStringLiteral("CREATE TABLE t (v); INSERT INTO t VALUES ('original')"));
    // The alias the export attaches its new file under is taken, so the export cannot start.
    db->execute(QStringLiteral("ATTACH DATABASE %1 AS quornell_rekey")
                    .arg(db->stringLiteral(m_temp.newSQLiteFile())));
    // The error must name the alias in the way. The checks after it show that nothing changed: no
    // working file is left in the folder, the session can still read its row, and after closing
    // the file still opens without a key.
    const EDatabaseError e = expectError([&] { db->rekey(QStringLiteral("k")); });
    QVERIFY2(e.message().contains(QLatin1String("quornell_rekey")), qPrintable(e.message()));
    QCOMPARE(QDir(m_temp.path()).entryList({QStringLiteral("*.rekey")}, QDir::Files),
             QStringList());
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT v FROM t")), "original");
    db->close();
    QCOMPARE(firstValue(*connectTo(file), QStringLiteral("SELECT v FROM t")), "original");
}

void TestSQLiteDriver::attachEncrypted()
{
    const QString second = m_temp.newSQLiteFile();
    {
        auto db = connectTo(second, encryptedWith(QStringLiteral("second key")));
        db->execute(
            QStringLiteral("CREATE TABLE s (v TEXT); INSERT INTO s VALUES ('from second')"));
    }
    // Tries a plain and an encrypted main database. The key given in KEY belongs to the attached
    // file alone and must work whatever the main database uses.
    for (const QString &mainKey : {QString(), QStringLiteral("main key")}) {
        auto db = connectTo(m_temp.newSQLiteFile(),
                            mainKey.isEmpty() ? Options{} : encryptedWith(mainKey));
        // The alias is written as a string literal here. SQLite accepts that in ATTACH and DETACH,
        // and the schema name reported for the column must be the bare sec without quotes.
        db->execute(QStringLiteral("ATTACH DATABASE %1 AS %2 KEY %3")
                        .arg(db->stringLiteral(second), db->stringLiteral(QStringLiteral("sec")),
                             db->stringLiteral(QStringLiteral("second key"))));
        QCOMPARE(firstValue(*db, QStringLiteral("SELECT v FROM sec.s")), "from second");
        const ExecResult result = db->execute(QStringLiteral("SELECT v FROM sec.s"));
        QCOMPARE(result.rows->column(0).schemaName, QStringLiteral("sec"));
        // Detaching frees the name "sec". Without this step the next ATTACH would fail because the
        // name is in use, and not because of the wrong key it is meant to test.
        db->execute(QStringLiteral("DETACH DATABASE 'sec'"));
        const EDatabaseError e = expectError([&] {
            db->execute(QStringLiteral("ATTACH DATABASE %1 AS sec KEY 'wrong'")
                            .arg(db->stringLiteral(second)));
        });
        QVERIFY2(e.message().contains(QLatin1String("not a database")), qPrintable(e.message()));
    }
}

void TestSQLiteDriver::escapeHelpers_data()
{
    QTest::addColumn<QString>("value");
    // In an SQLite string the quote is the one character that needs care, and it is doubled:
    // O'Brien becomes O''Brien. A backslash is an ordinary character, so escaping it as some other
    // databases require would store two. "Backslash quote" puts both together and has to become a
    // backslash and two quotes.
    QTest::newRow("single quote") << "O'Brien";
    QTest::newRow("quotes only") << "'''";
    QTest::newRow("backslash") << "C:\\path\\file";
    QTest::newRow("trailing backslash") << "ends with \\";
    QTest::newRow("backslash quote") << "\\'";
    QTest::newRow("double quote") << "say \"hi\"";
    QTest::newRow("non-ascii") << QStringLiteral("Grüße 'ä' – 日本 😀");
    QTest::newRow("empty") << "";
}

void TestSQLiteDriver::escapeHelpers()
{
    QFETCH(QString, value);
    auto db = connectTo(m_temp.newSQLiteFile());
    const QString literal = u'\'' + EscapeSQLString(value, DatabaseKind::SQLite) + u'\'';
    // The first check lets SQLite parse the literal and hand the value back. The INSERT and the
    // WHERE further down then show that the literal also stores and finds the value.
    QCOMPARE(QString::fromUtf8(firstValue(*db, QStringLiteral("SELECT ") + literal)), value);
    db->execute(QStringLiteral("CREATE TABLE t (v TEXT)"));
    db->execute(QStringLiteral("INSERT INTO t VALUES (%1)").arg(literal));
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM t WHERE v = %1").arg(literal)),
             "1");
    // The connection's stringLiteral() must give the very text built from EscapeSQLString(), so
    // code may use either one and get the same statement.
    QCOMPARE(db->stringLiteral(value), literal);
}

void TestSQLiteDriver::quotedIdentifier()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    const QString table = QStringLiteral("we\"ird 'table' ä");
    const QString column = QStringLiteral("col \"1\"");
    // Double quotes inside a name are doubled and the whole is put in double quotes, so the column
    // becomes "col ""1""". The single quotes, the space and the "ä" in the table name need nothing
    // more than the outer quotes.
    const QString quotedTable = QuoteName(table, DatabaseKind::SQLite);
    const QString quotedColumn = QuoteName(column, DatabaseKind::SQLite);
    QCOMPARE(db->quoteIdentifier(table), quotedTable);
    db->execute(
        QStringLiteral("CREATE TABLE %1 (%2 INT PRIMARY KEY)").arg(quotedTable, quotedColumn));
    db->execute(QStringLiteral("INSERT INTO %1 VALUES (5)").arg(quotedTable));
    const ExecResult result =
        db->execute(QStringLiteral("SELECT %1 FROM %2").arg(quotedColumn, quotedTable));
    QCOMPARE(result.rows->value(0, 0), "5");
    // Quoting belongs to the SQL text only. The names reported for a result, the name in
    // sqlite_master and the table name passed to primaryKeyColumns() are all the bare ones.
    QCOMPARE(result.rows->column(0).name, column);
    QCOMPARE(result.rows->column(0).tableName, table);
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")),
             table.toUtf8());
    QCOMPARE(db->primaryKeyColumns(QString(), table), QStringList{column});
}

void TestSQLiteDriver::driverLiterals()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    const QByteArray bytes("\x00\x01\x7f\x80\xff'", 6);
    // Two upper-case digits per byte inside X'...'. The last byte is a quote (27), which needs no
    // escaping in this form, and the length 6 keeps the data from ending at its leading zero byte.
    QCOMPARE(db->binaryLiteral(bytes), QStringLiteral("X'00017F80FF27'"));
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT ") + db->binaryLiteral(bytes)), bytes);
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT ") + db->binaryLiteral(QByteArray())), "");
}

void TestSQLiteDriver::twoThreads()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    db->execute(QStringLiteral("CREATE TABLE t (a INT)"));
    // Counted and not asserted inside the threads: a failing QCOMPARE would merely return from the
    // lambda it stands in. The counter is atomic because both threads raise it.
    std::atomic<int> failures = 0;
    // Each thread inserts numbers of its own, 0 to 199 and 100000 to 100199, so every SELECT must
    // find exactly one row. The second column repeats the number as a constant; if the two
    // threads' statements were mixed up on the shared connection, one of the values would belong
    // to the other thread.
    auto work = [&](int base) {
        for (int i = 0; i < 200; ++i) {
            try {
                const int v = base + i;
                db->execute(QStringLiteral("INSERT INTO t VALUES (%1)").arg(v));
                const ExecResult r =
                    db->execute(QStringLiteral("SELECT a, %1 FROM t WHERE a = %1").arg(v));
                if (r.rows->rowCount() != 1 || r.rows->value(0, 0).toInt() != v ||
                    r.rows->value(0, 1).toInt() != v)
                    ++failures;
            } catch (const EDatabaseError &) {
                // An exception that left the worker's function would end the whole program, so a
                // database error counts as a failure here.
                ++failures;
            }
        }
    };
    QThread *worker = QThread::create(work, 100000);
    worker->start();
    work(0);
    // The lambda refers to local variables of this function and a QThread must not be destroyed
    // while it runs, so the wait comes before the delete and before the checks.
    worker->wait();
    delete worker;
    QCOMPARE(failures.load(), 0);
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM t")), "400");
}

namespace
{
// The rows of every batch in order, checking that each row's first cell counts up from 1.
qint64 readAll(DriverCursor &cursor, int count, QList<qint64> *sizes = nullptr,
               const std::function<void()> &between = {})
{
    // Holds the number the next row must start with. The first wrong row ends the reading with
    // that number negated, so a mismatch at row 1501 returns -1501, which no caller can take for a
    // row count. After a clean run next - 1 is the number of rows read.
    qint64 next = 1;
    while (cursor.isOpen()) {
        // A null batch means there was nothing more to hand out. It ends the loop without an entry
        // in "sizes".
        const std::unique_ptr<DriverResult> batch = cursor.fetch(count);
        if (!batch)
            break;
        if (sizes)
            *sizes << batch->rowCount();
        for (qint64 row = 0; row < batch->rowCount(); ++row, ++next)
            if (batch->value(row, 0) != QByteArray::number(next))
                return -next;
        // Called only while the cursor is still open, so it runs between two batches and not after
        // the last one.
        if (between && cursor.isOpen())
            between();
    }
    return next - 1;
}
} // namespace

void TestSQLiteDriver::cursorBatches()
{
    const QString file = m_temp.newSQLiteFile();
    auto db = connectTo(file);
    db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
    db->execute(QStringLiteral("CREATE TABLE w (id INTEGER)"));
    // The recursive query counts from 1 and adds one while x is below 2500, so t gets the ids 1 to
    // 2500 without a gap. readAll() relies on that.
    db->execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                               "WHERE x < 2500) INSERT INTO t SELECT x, 'v' || x FROM c"));
    const QString query = QStringLiteral("SELECT id, v, id * 2 AS e FROM t ORDER BY id");

    // Read as asked, with other reading statements between the batches.
    std::unique_ptr<DriverCursor> cursor = db->openCursor(query, true);
    QList<qint64> sizes;
    QCOMPARE(readAll(*cursor, 1000, &sizes,
                     [&] { QCOMPARE(firstValue(*db, QStringLiteral("SELECT 7")), "7"); }),
             2500);
    // The third batch is short and ends the cursor, so there is no fourth, empty one. A fetch
    // after the end returns null and raises no error.
    QCOMPARE(sizes, (QList<qint64>{1000, 1000, 500}));
    QVERIFY(!cursor->fetch(1000));

    // An expression column is typed by its first batch, for every batch.
    cursor = db->openCursor(query, true);
    std::unique_ptr<DriverResult> first = cursor->fetch(10);
    QCOMPARE(FieldTypeName(first->column(2).type), FieldTypeName(ftLargeint));

    // A write between batches is committed at once, seen by another session, and the cursor
    // still hands out every row.
    auto other = connectTo(file);
    db->execute(QStringLiteral("INSERT INTO w VALUES (1)"));
    QCOMPARE(firstValue(*other, QStringLiteral("SELECT count(*) FROM w")), "1");
    QList<qint64> rest;
    // Ten rows were taken by the first fetch, so the next one must be 11. A cursor that ran its
    // query again after the write would start over at 1.
    qint64 next = 11;
    while (cursor->isOpen()) {
        const std::unique_ptr<DriverResult> batch = cursor->fetch(100);
        QVERIFY(batch);
        QCOMPARE(FieldTypeName(batch->column(2).type), FieldTypeName(ftLargeint));
        for (qint64 row = 0; row < batch->rowCount(); ++row, ++next)
            QCOMPARE(batch->value(row, 0), QByteArray::number(next));
    }
    // One past the last id: all 2500 rows came, each of them once.
    QCOMPARE(next, 2501);

    // Statements that are not one query come whole.
    cursor = db->openCursor(QStringLiteral("SELECT 1; SELECT 2"), true);
    // As with execute(), the last result is the one that counts, so the value is 2. It was already
    // read in full, and the cursor is closed after one fetch even though exactly the one row asked
    // for was returned.
    QCOMPARE(cursor->fetch(1)->value(0, 0), "2");
    QVERIFY(!cursor->isOpen());
    cursor = db->openCursor(QStringLiteral("UPDATE w SET id = 2"), true);
    // An UPDATE has no rows, so fetch() gives null, and its count is found on the cursor instead:
    // table w holds one row.
    QVERIFY(!cursor->fetch(0));
    QCOMPARE(cursor->rowsAffected(), 1);

    // Closing the session ends an open cursor; its next fetch says so.
    cursor = db->openCursor(query, true);
    // Only 5 of the 2500 rows are read, so the query is certainly unfinished when the session
    // closes.
    QCOMPARE(cursor->fetch(5)->rowCount(), 5);
    db->close();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, cursor->fetch(5));
    QVERIFY(!cursor->isOpen());
}

void TestSQLiteDriver::cursorFailures()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    // A failure after some batches comes through, and the session stays usable.
    std::unique_ptr<DriverCursor> cursor = db->openCursor(
        QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE "
                       "x < 5000) SELECT CASE WHEN x = 3000 THEN abs(-9223372036854775807 - 1) "
                       "ELSE x END FROM c"),
        true);
    // Row 3000 asks for abs() of the least 64-bit integer, which has no positive counterpart, and
    // SQLite raises an overflow error. The first 1000 rows do not reach it, so this fetch succeeds
    // and the next one, asking for 5000, must fail.
    QCOMPARE(cursor->fetch(1000)->rowCount(), 1000);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, cursor->fetch(5000));
    QVERIFY(!cursor->isOpen());
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT 3")), "3");

    // Stop: a fetch waiting on a slow query ends when cancelled.
    cursor = db->openCursor(
        QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                       "SELECT x FROM c WHERE x < 10 OR x > 1000000000000"),
        true);
    // The query hands over 9 rows and then counts on towards 1000000000000 without a match, so a
    // fetch of 100 rows keeps waiting. The 300 ms give that fetch time to begin, since a cancel
    // with nothing running has no effect.
    std::thread stopper([&] {
        QThread::msleep(300);
        db->cancel();
    });
    QElapsedTimer timer;
    timer.start();
    const EDatabaseError error = expectError([&] { cursor->fetch(100); });
    // Joined before the checks, because a failing check returns from the function and destroying a
    // thread that was not joined ends the program.
    stopper.join();
    // The code -12345 comes from expectError() and means that fetch() returned normally. The time
    // limit is wide so that a slow machine does not fail the test, yet far below what the query
    // would need.
    QVERIFY2(error.ErrorCode != -12345, "the fetch was not stopped");
    QVERIFY(timer.elapsed() < 20000);
    QVERIFY(!cursor->isOpen());
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT 4")), "4");
}

namespace
{

// Leaves "null" and "single" as BoundValue sets them. Tests that need either one change it
// afterwards.
BoundValue bound(TFieldType type, const QByteArray &value)
{
    BoundValue v;
    v.type = type;
    v.value = value;
    return v;
}

// Both libraries the driver loads: SQLCipher (an older SQLite) and plain SQLite.
const QList<QString> &libraries()
{
    static const QList<QString> names{QString(), QStringLiteral("libsqlite3.so.0")};
    return names;
}

// A value's storage class and, in a form that shows it exactly, what it holds: an integer as
// its digits, a real as its shortest round-trip text ("-0" for a negative zero), text and blobs
// as the hex of their bytes.
QByteArray storedValue(DriverConnection &db, const QString &table, int id)
{
    // hex() makes zero bytes and encodings visible: the text abc gives "text 616263". For empty
    // text and for NULL it returns nothing, so these give "text " and "null " with a trailing
    // space, and typeof() is what tells them apart. The expected values in boundValues_data() are
    // written in this form.
    const ExecResult r = db.execute(
        QStringLiteral("SELECT typeof(c), CASE WHEN typeof(c) IN ('integer', 'real') THEN c "
                       "ELSE hex(c) END FROM %1 WHERE id = %2")
            .arg(table)
            .arg(id));
    if (!r.rows || r.rows->rowCount() != 1)
        return "<no row>";
    return r.rows->value(0, 0) + ' ' + r.rows->value(0, 1);
}

// The statement with each marker "?N" replaced by the literal of its value.
QString withLiterals(const DriverConnection &db, QString sql, const std::vector<BoundValue> &params)
{
    // Goes from the highest number down. Replacing ?1 first would also hit the beginning of ?10.
    for (size_t i = params.size(); i > 0; --i) {
        const BoundValue &v = params[i - 1];
        // NULL is checked first, because then neither the type nor the bytes matter. Single
        // precision has its own literal; everything else is written according to its type.
        const QString literal = v.null     ? QStringLiteral("NULL")
                                : v.single ? db.floatLiteral(v.value, true)
                                           : db.valueLiteral(v.type, v.value);
        sql.replace(QStringLiteral("?%1").arg(i), literal);
    }
    return sql;
}

// Every column's description and every cell with its storage class, one line per row.
QStringList describe(const ExecResult &result)
{
    // The count always comes first. boundStatements() relies on it: a list that starts with
    // "error" can only come from a statement that failed.
    QStringList lines{QStringLiteral("affected %1").arg(result.rowsAffected)};
    if (!result.rows)
        return lines;
    const DriverResult &rows = *result.rows;
    for (int c = 0; c < rows.columnCount(); ++c) {
        const ColumnInfo &col = rows.column(c);
        lines << QStringLiteral("column %1 %2 %3 %4 %5 %6")
                     .arg(col.name, FieldTypeName(col.type), col.nativeType, col.tableName,
                          col.baseColumn)
                     .arg(col.nullable);
    }
    for (qint64 r = 0; r < rows.rowCount(); ++r) {
        QString line;
        // The storage class keeps the integer 1 and the text '1' apart, and the hex form keeps
        // empty values, zero bytes and odd characters exact. NULL has a word of its own, so it
        // cannot be taken for empty text.
        for (int c = 0; c < rows.columnCount(); ++c)
            line += rows.isNull(r, c) ? QStringLiteral("NULL | ")
                                      : QStringLiteral("%1:%2 | ")
                                            .arg(rows.storageClass(r, c))
                                            .arg(QString::fromLatin1(rows.value(r, c).toHex()));
        lines << line;
    }
    return lines;
}

} // namespace

// Lets a list of bound values be a column of a test table, as boundStatements_data() uses it. The
// macro has to stand outside any namespace and before the first such use.
Q_DECLARE_METATYPE(std::vector<Access::BoundValue>)

void TestSQLiteDriver::boundValues_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("null");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("decoy");
    QTest::addColumn<bool>("literalAlike");

    // `decoy`, when not null, is a value a faulty binding could confuse with `value` (cut at a
    // NUL, one unit off, without its trailing zeros); it is stored too and must not be found.
    // `literalAlike`: valueLiteral's statement stores the same.
    auto row = [](const char *name, const char *declared, TFieldType type, const QByteArray &value,
                  const QByteArray &stored, const QByteArray &decoy = {}, bool literalAlike = true,
                  bool single = false) {
        QTest::newRow(name) << QString::fromLatin1(declared) << int(type) << value << false
                            << single << stored << decoy << literalAlike;
    };
    // The decoy "x" puts a row that is not NULL next to the NULL one, so the condition "c IS ?1"
    // has something it must not find.
    auto nullRow = [](const char *name, const char *declared, TFieldType type) {
        QTest::newRow(name) << QString::fromLatin1(declared) << int(type) << QByteArray() << true
                            << false << QByteArray("null ") << QByteArray("x") << true;
    };
    auto hex = [](const QByteArray &bytes) { return bytes.toHex().toUpper(); };
    // The length 3 keeps the zero byte and the "b" after it. The matching decoy is "a", which is
    // what remains when a binding cuts the text at the zero byte.
    const QByteArray nul("a\0b", 3);
    const QByteArray quotes("it's \"q\" \\ \\' ;-- /*");
    const QByteArray wide = QStringLiteral("Grüße 😀 𝄞").toUtf8();
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    // SQLite's parser reads this shortest text one unit off; the value is the text's double.
    const QByteArray misread("4126930.560727434");

    row("text", "TEXT", ftMemo, "abc", "text " + hex("abc"), "abd");
    row("text quotes and backslashes", "TEXT", ftMemo, quotes, "text " + hex(quotes), "it");
    row("text NUL inside", "TEXT", ftMemo, nul, "text " + hex(nul), "a");
    row("text CR LF", "TEXT", ftMemo, "\r\n\r", "text 0D0A0D", "\n");
    row("text 4-byte characters", "TEXT", ftMemo, wide, "text " + hex(wide), "Grüße");
    row("text empty", "TEXT", ftMemo, "", "text ", " ");
    // Digits in a TEXT column are still text. Binding this value as a number would lose the
    // leading zeros and make it equal to the decoy "12".
    row("text of digits", "TEXT", ftMemo, "0012", "text 30303132", "12");
    row("text with markers", "VARCHAR(20)", ftString, "?1 :a @b $c", "text " + hex("?1 :a @b $c"));
    nullRow("text null", "TEXT", ftMemo);
    row("guid", "GUID", ftGuid, "{0f8fad5b-d9cb-469f-a165-70867728950e}",
        "text " + hex("{0f8fad5b-d9cb-469f-a165-70867728950e}"));

    row("integer", "INTEGER", ftLargeint, "42", "integer 42", "43");
    row("integer largest", "INTEGER", ftLargeint, "9223372036854775807",
        "integer 9223372036854775807", "9223372036854775806");
    row("integer least", "BIGINT", ftLargeint, "-9223372036854775808",
        "integer -9223372036854775808", "-9223372036854775807");
    // 18446744073709551615 is above the signed 64-bit range, so it is bound as a real, and the
    // nearest double is one higher. The decoy is the largest signed value, which is what the
    // number would become if it were clamped.
    row("integer unsigned 64-bit", "INTEGER", ftLargeint, "18446744073709551615",
        "real 18446744073709551616", "9223372036854775807");
    row("integer as text", "INTEGER", ftInteger, "abc", "text " + hex("abc"));
    row("smallint", "SMALLINT", ftSmallint, "-32768", "integer -32768");
    row("word", "INTEGER", ftWord, "65535", "integer 65535");
    nullRow("integer null", "INTEGER", ftLargeint);

    row("decimal", "NUMERIC(12,2)", ftFMTBcd, "-12.50", "real -12.5", "-12.5000001");
    // NUMERIC affinity stores a real as an integer when nothing is lost, so 5.000 ends up as the
    // integer 5, while -12.50 in the row above has to stay a real.
    row("decimal whole", "DECIMAL(10,3)", ftFMTBcd, "5.000", "integer 5", "5.001");
    row("decimal beyond int64", "NUMERIC(30,0)", ftFMTBcd, "100000000000000000000", "real 1e+20");
    // literalAlike is false because the decimal literal is read by SQLite's parser and may land on
    // the neighbouring double, here the decoy. The bound value has to be exact. The REAL row with
    // the same number further down keeps literalAlike true, so there valueLiteral() has to store
    // the exact double as well.
    row("decimal misread", "NUMERIC", ftBCD, misread, "real " + misread, "4126930.5607274342",
        false);
    row("currency", "DECIMAL(10,4)", ftCurrency, "-0.0001", "real -1e-04");

    row("real", "REAL", ftFloat, "0.1", "real 0.1", "0.10000000000000002");
    row("real largest", "REAL", ftFloat, "1.7976931348623157e+308", "real 1.7976931348623157e+308",
        "1.7976931348623155e+308");
    row("real least", "DOUBLE", ftFloat, "-1.7976931348623157e+308",
        "real -1.7976931348623157e+308");
    // 5e-324 is the smallest positive double and the decoy 1e-323 is the next one up. A conversion
    // that rounded such small numbers to zero would fail here.
    row("real subnormal", "REAL", ftFloat, "5e-324", "real 5e-324", "1e-323");
    row("real least normal", "FLOAT", ftFloat, "2.2250738585072014e-308",
        "real 2.2250738585072014e-308", "2.225073858507201e-308");
    row("real misread by the parser", "REAL", ftFloat, misread, "real " + misread,
        "4126930.5607274342");
    row("real whole", "REAL", ftFloat, "3", "real 3", "4");
    row("real infinity", "REAL", ftFloat, "inf", "real inf", "-inf");
    row("real negative infinity", "REAL", ftFloat, "-inf", "real -inf", "inf");
    row("real infinity spelled out", "REAL", ftFloat, "Infinity", "real inf");
    // Text beyond the range of a double becomes infinity, the same value that "inf" and "Infinity"
    // give.
    row("real past the range", "REAL", ftFloat, "1e999", "real inf");
    // SQLite turns a NaN bound as a real into NULL. Keeping the text "nan" leaves a value that can
    // be seen and found again.
    row("real nan", "REAL", ftFloat, "nan", "text " + hex("nan"), "0");
    // A single-precision 0.1 is kept as the number its text names. Widening the float itself would
    // give 0.10000000149011612, which is the decoy. The next row lies beyond the range of a float
    // and must not become infinity on the way.
    row("real single", "REAL", ftFloat, "0.1", "real 0.1", "0.10000000149011612", true, true);
    row("real single beyond its range", "REAL", ftFloat, "1e39", "real 1e+39", {}, true, true);
    nullRow("real null", "REAL", ftFloat);

    // Without a type the text decides, but only a number in its shortest usual form counts as one:
    // "5" is bound as an integer and "1.5" as a real. The decoys "5.0" and "1.50" must not be
    // found as equal, and "0012" and 9223372036854775808 stay text, because turning them into
    // numbers would change what the user sees.
    row("no type, integer", "", ftUnknown, "5", "integer 5", "5.0");
    row("no type, real", "", ftUnknown, "1.5", "real 1.5", "1.50");
    row("no type, misread real", "", ftUnknown, misread, "real " + misread, "4126930.5607274342",
        false);
    row("no type, leading zeros", "", ftUnknown, "0012", "text 30303132", "12");
    row("no type, beyond int64", "", ftUnknown, "9223372036854775808",
        "text " + hex("9223372036854775808"));
    row("no type, text", "", ftUnknown, quotes, "text " + hex(quotes));
    // A known float type decides by itself: "-0" keeps its sign and the "2" in the next row stays
    // a real, where ftUnknown would have made it an integer.
    row("no type, float negative zero", "", ftFloat, "-0", "real -0");
    row("no type, float whole", "", ftFloat, "2", "real 2", "2.0000000000000004");
    row("no type, blob", "", ftBlob, QByteArray("\0\1", 2), "blob 0001", QByteArray("\0", 1));
    // In a REAL column SQLite writes a whole number in integer form to save space and turns it
    // back on reading. Integers have no negative zero, so the sign is lost in the file, unlike in
    // the column without a type above.
    row("real column, negative zero", "REAL", ftFloat, "-0", "real 0");

    row("blob empty", "BLOB", ftBlob, "", "blob ", QByteArray("\0", 1));
    // The decoy "ab" is what remains if trailing zero bytes are dropped. Blobs of different length
    // are different values, so it must not be found.
    row("blob trailing zeros", "BLOB", ftBlob, QByteArray("ab\0\0", 4), "blob 61620000", "ab");
    row("blob every byte", "BLOB", ftBlob, everyByte, "blob " + hex(everyByte));
    row("varbinary", "VARBINARY(8)", ftVarBytes, QByteArray("\0\xff", 2), "blob 00FF");
    row("binary", "BINARY(2)", ftBytes, QByteArray("\xff\0", 2), "blob FF00", "\xff");
    nullRow("blob null", "BLOB", ftBlob);

    row("boolean true", "BOOLEAN", ftBoolean, "1", "integer 1", "0");
    row("boolean false", "BOOLEAN", ftBoolean, "0", "integer 0", "1");
    row("boolean t", "BOOLEAN", ftBoolean, "t", "integer 1", "0");

    row("date", "DATE", ftDate, "2024-02-29", "text " + hex("2024-02-29"), "2024-02-28");
    // The text is stored as given, with its "T". If the binding rewrote it with a space it would
    // equal the decoy.
    row("date with T", "DATETIME", ftDateTime, "2024-02-29T13:14:15",
        "text " + hex("2024-02-29T13:14:15"), "2024-02-29 13:14:15");
    row("timestamp", "TIMESTAMP", ftTimeStamp, "2024-02-29 13:14:15.123456",
        "text " + hex("2024-02-29 13:14:15.123456"));
    row("time", "TIME", ftTime, "13:14:15.5", "text " + hex("13:14:15.5"));
    row("date not understood", "DATE", ftDate, "not a date", "text " + hex("not a date"));
    // A column declared DATE has NUMERIC affinity in SQLite. "2024" looks like a number and is
    // stored as an integer, whereas "2024-02-29" does not and stays text.
    row("date of digits", "DATE", ftDate, "2024", "integer 2024", "2025");
}

// Each value is bound into an INSERT, found by a condition on it (COUNT, UPDATE, DELETE each
// reach its row alone) and read back as the file holds it, bit for bit.
void TestSQLiteDriver::boundValues()
{
    QFETCH(QString, declared);
    QFETCH(int, type);
    QFETCH(QByteArray, value);
    QFETCH(bool, null);
    QFETCH(bool, single);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, decoy);
    QFETCH(bool, literalAlike);

    BoundValue v = bound(TFieldType(type), value);
    v.null = null;
    v.single = single;
    // "c = NULL" is never true in SQL, so a NULL can only be found with IS.
    const QString condition = null ? QStringLiteral("c IS ?1") : QStringLiteral("c = ?1");
    for (const QString &library : libraries()) {
        Options options;
        options.library = library;
        auto db = connectTo(m_temp.newSQLiteFile(), options);
        db->execute(QStringLiteral("PRAGMA synchronous = OFF")); // a file of this test only
        QCOMPARE(db->parameterMarker(2), QStringLiteral("?2"));
        // The same steps run on an ordinary table and on one WITHOUT ROWID, where SQLite keeps the
        // whole row in the primary key's tree. Values must be stored and found alike in both.
        for (const QString &form : {QString(), QStringLiteral(" WITHOUT ROWID")}) {
            const QString context = library + form;
            const QString t = form.isEmpty() ? QStringLiteral("t") : QStringLiteral("w");
            db->execute(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, c %2, n INT NOT "
                                       "NULL DEFAULT 0)%3")
                            .arg(t, declared, form));
            // Row 1 is the decoy, row 2 the value under test, and row 3 comes later with the
            // literal of the same value.
            const QString insert = QStringLiteral("INSERT INTO %1 (id, c) VALUES (?1, ?2)").arg(t);
            if (!decoy.isNull())
                db->executeParams(insert, {bound(ftInteger, "1"), bound(TFieldType(type), decoy)});
            QCOMPARE(db->executeParams(insert, {bound(ftInteger, "2"), v}).rowsAffected, 1);
            QCOMPARE(storedValue(*db, t, 2), stored);

            const ExecResult count = db->executeParams(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t, condition), {v});
            QVERIFY2(count.rows && count.rows->value(0, 0) == "1", qPrintable(context));
            // The UPDATE marks what the condition reaches, and the query after it lists the marked
            // ids. A count of 1 alone could also mean that the decoy was hit in place of row 2.
            QCOMPARE(
                db->executeParams(
                      QStringLiteral("UPDATE %1 SET n = n + 1 WHERE %2").arg(t, condition), {v})
                    .rowsAffected,
                1);
            QCOMPARE(firstValue(
                         *db, QStringLiteral("SELECT group_concat(id) FROM %1 WHERE n = 1").arg(t)),
                     "2");
            QCOMPARE(
                db->executeParams(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, condition), {v})
                    .rowsAffected,
                1);
            // The same UPDATE must now reach nothing, since row 2 is gone and the decoy still does
            // not match. The count after it is 1 with a decoy and 0 without one.
            QCOMPARE(
                db->executeParams(
                      QStringLiteral("UPDATE %1 SET n = n + 1 WHERE %2").arg(t, condition), {v})
                    .rowsAffected,
                0);
            QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM %1").arg(t)),
                     decoy.isNull() ? "0" : "1");

            // The literal of an ordinary value stores the same.
            if (literalAlike) {
                // Runs after the DELETE and with a new id, so storedValue() reads the row written
                // by the literal and not the bound one.
                db->execute(withLiterals(
                    *db, QStringLiteral("INSERT INTO %1 (id, c) VALUES (3, ?1)").arg(t), {v}));
                QCOMPARE(storedValue(*db, t, 3), stored);
            }
        }
    }
}

void TestSQLiteDriver::boundStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<std::vector<BoundValue>>("params");
    QTest::addColumn<bool>("returning");
    QTest::addColumn<bool>("refused");

    const BoundValue key = bound(ftInteger, "2");
    // Four bytes with a quote and a zero byte inside, the two characters that are hardest to write
    // in a literal.
    const BoundValue text = bound(ftMemo, QByteArray("x'\0y", 4));
    const BoundValue real = bound(ftFloat, "1.5");
    const BoundValue from = bound(ftDate, "2024-01-01");
    const BoundValue to = bound(ftDate, "2024-12-31");
    QTest::newRow("insert") << "INSERT INTO t (k, a, f, d) VALUES (?1, ?2, ?3, ?4)"
                            << std::vector<BoundValue>{bound(ftInteger, "9"), text, real, from}
                            << false << false;
    QTest::newRow("insert returning")
        << "INSERT INTO t (k, a, f, d) VALUES (?1, ?2, ?3, ?4) RETURNING k, a, f, d, k * 2 AS e"
        << std::vector<BoundValue>{bound(ftInteger, "9"), text, real, from} << true << false;
    // Together the values pick row 2 of the table that boundStatements() creates: k is 2, f is 1.5
    // and its date, 2024-06-01, lies between the two limits.
    QTest::newRow("update")
        << "UPDATE t SET a = ?1 WHERE k = ?2 AND f = CAST(?3 AS REAL) AND d BETWEEN ?4 AND ?5"
        << std::vector<BoundValue>{text, key, real, from, to} << false << false;
    QTest::newRow("update returning")
        << "UPDATE t SET a = ?1 WHERE k = ?2 AND f = CAST(?3 AS REAL) AND d BETWEEN ?4 AND ?5 "
           "RETURNING *"
        << std::vector<BoundValue>{text, key, real, from, to} << true << false;
    QTest::newRow("update reaching no row")
        << "UPDATE t SET a = ?1 WHERE k = ?2"
        << std::vector<BoundValue>{text, bound(ftInteger, "7")} << false << false;
    QTest::newRow("delete") << "DELETE FROM t WHERE k = ?1 AND a IS ?2"
                            << std::vector<BoundValue>{key, bound(ftMemo, "b")} << false << false;
    QTest::newRow("count") << "SELECT COUNT(*) FROM t WHERE d BETWEEN ?1 AND ?2"
                           << std::vector<BoundValue>{from, to} << false << false;
    QTest::newRow("columns") << "SELECT k, a, f, d, b FROM t WHERE f > ?1 ORDER BY k"
                             << std::vector<BoundValue>{bound(ftFloat, "0")} << false << false;
    QTest::newRow("expression and count")
        << "SELECT ?1 AS e, ?2 AS s, (SELECT COUNT(*) FROM t WHERE k = ?3) AS n"
        << std::vector<BoundValue>{bound(ftUnknown, "7"), text, key} << false << false;
    QTest::newRow("no values") << "SELECT k FROM t ORDER BY k" << std::vector<BoundValue>{} << false
                               << false;
    QTest::newRow("unique violation")
        << "INSERT INTO t (k) VALUES (?1)" << std::vector<BoundValue>{key} << false << true;
    // k is the row id of the table and accepts integers only. The text 'x' cannot be converted, so
    // SQLite refuses it, whether it is bound or written as a literal.
    QTest::newRow("text for the row id")
        << "UPDATE t SET k = ?1 WHERE k = ?2" << std::vector<BoundValue>{bound(ftInteger, "x"), key}
        << false << true;
    BoundValue none = bound(ftMemo, {});
    none.null = true;
    // Table n takes any value except NULL. An empty text or blob that was bound as NULL by mistake
    // would be refused here, while the last row sends a real NULL and must be refused.
    QTest::newRow("empty text is no NULL")
        << "INSERT INTO n (v) VALUES (?1)" << std::vector<BoundValue>{bound(ftMemo, "")} << false
        << false;
    QTest::newRow("empty blob is no NULL")
        << "INSERT INTO n (v) VALUES (?1)" << std::vector<BoundValue>{bound(ftBlob, "")} << false
        << false;
    QTest::newRow("not null violation")
        << "INSERT INTO n (v) VALUES (?1)" << std::vector<BoundValue>{none} << false << true;
}

// A bound statement gives what the same statement with literals gives: rows, columns, counts,
// errors, and the table it leaves.
void TestSQLiteDriver::boundStatements()
{
    QFETCH(QString, sql);
    QFETCH(std::vector<BoundValue>, params);
    QFETCH(bool, returning);
    QFETCH(bool, refused);

    for (const QString &library : libraries()) {
        Options options;
        options.library = library;
        // Two files with the same content, one for the bound statement and one for its literal
        // form, so neither run sees what the other one changed.
        auto boundDb = connectTo(m_temp.newSQLiteFile(), options);
        auto literalDb = connectTo(m_temp.newSQLiteFile(), options);
        if (returning && boundDb->serverVersion() < 3035000)
            continue; // no RETURNING before 3.35
        for (DriverConnection *db : {boundDb.get(), literalDb.get()})
            db->execute(QStringLiteral(
                "CREATE TABLE t (k INTEGER PRIMARY KEY, a TEXT, f REAL, d DATE, b BLOB, "
                "CHECK (typeof(k) = 'integer')); "
                "INSERT INTO t VALUES (1, 'a', 0.5, '2023-06-01', X''), "
                "(2, 'b', 1.5, '2024-06-01', X'00'), (3, NULL, 2.5, '2024-07-01', NULL); "
                "CREATE TABLE n (v NOT NULL)"));
        auto run = [&](DriverConnection &db, bool bind) {
            QStringList out;
            try {
                out = describe(bind ? db.executeParams(sql, params)
                                    : db.execute(withLiterals(db, sql, params)));
            } catch (const EDatabaseError &e) {
                // An error becomes a line of its own with code and message, so both runs must also
                // fail in the same way.
                out << QStringLiteral("error %1 %2").arg(e.ErrorCode).arg(e.message());
            }
            // Both tables are read after an error as well, which would show a refused statement
            // that left something behind.
            out << describe(db.execute(QStringLiteral("SELECT * FROM t ORDER BY k")))
                << describe(db.execute(QStringLiteral("SELECT v, typeof(v) FROM n")));
            return out;
        };
        const QStringList bound = run(*boundDb, true);
        QCOMPARE(bound, run(*literalDb, false));
        // Equal lists are not enough, as both runs could fail alike. This line makes sure that the
        // statement was refused only where the table says so.
        QCOMPARE(bound.first().startsWith(QLatin1String("error")), refused);
    }
}

// The values and the markers must match: an unbound marker would silently be NULL.
void TestSQLiteDriver::boundMarkersMatchValues()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    db->execute(QStringLiteral("CREATE TABLE t (a TEXT)"));
    const QString insert = QStringLiteral("INSERT INTO t VALUES (?1)");
    // One marker and no value, then one marker and two values. Both must be refused before the
    // statement runs, so the table stays empty: no row with a silent NULL and none with the "a" of
    // the second call.
    EDatabaseError e = expectError([&] { db->executeParams(insert, {}); });
    QCOMPARE(e.ErrorCode, 25); // SQLITE_RANGE
    e = expectError([&] { db->executeParams(insert, {bound(ftMemo, "a"), bound(ftMemo, "b")}); });
    QCOMPARE(e.ErrorCode, 25);
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM t")), "0");
    QCOMPARE(db->executeParams(insert, {bound(ftMemo, "a")}).rowsAffected, 1);
}

void TestSQLiteDriver::boundInUserTransaction_data()
{
    QTest::addColumn<bool>("autoCommit");
    // In the first row the transaction is begun by a BEGIN in the SQL text while auto-commit stays
    // on; in the second the driver opens it itself. The driver has to notice both.
    QTest::newRow("begun in SQL") << true;
    QTest::newRow("auto-commit off") << false;
}

// A bound statement joins the transaction the session has open; rolling it back undoes it.
void TestSQLiteDriver::boundInUserTransaction()
{
    QFETCH(bool, autoCommit);
    const QString file = m_temp.newSQLiteFile();
    Options options;
    options.autoCommit = autoCommit;
    auto db = connectTo(file, options);
    auto reader = connectTo(file);
    db->execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    // With auto-commit off this makes the table visible to the reader. With it on there is nothing
    // to commit, and the call must pass without an error.
    db->commit();
    if (autoCommit)
        db->execute(QStringLiteral("BEGIN"));
    db->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    QCOMPARE(db->executeParams(QStringLiteral("INSERT INTO t VALUES (?1)"), {bound(ftInteger, "2")})
                 .rowsAffected,
             1);
    // If the bound INSERT had committed by itself, the transaction would be over and the reader
    // would count 2 rows instead of 0.
    QVERIFY(db->transactionActive());
    QCOMPARE(firstValue(*reader, QStringLiteral("SELECT count(*) FROM t")), "0");
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT group_concat(a) FROM t")), "1,2");
    // The transaction is ended in the way it was begun: by SQL text in the first case and by the
    // driver's own call in the second.
    if (autoCommit)
        db->execute(QStringLiteral("ROLLBACK"));
    else
        db->rollback();
    QCOMPARE(firstValue(*db, QStringLiteral("SELECT count(*) FROM t")), "0");

    // Without an open transaction the bound statement commits at once, as execute() does, also
    // while a query of the session is still being read.
    if (!autoCommit)
        db->setAutoCommit(true);
    std::unique_ptr<DriverCursor> cursor =
        db->openCursor(QStringLiteral("SELECT 1 UNION ALL SELECT 2"), true);
    // One of the two rows is read, so the query is still open while the next INSERT runs.
    QCOMPARE(cursor->fetch(1)->rowCount(), 1);
    db->executeParams(QStringLiteral("INSERT INTO t VALUES (?1)"), {bound(ftInteger, "3")});
    QVERIFY(!db->transactionActive());
    // Only the 3 is there. Rows 1 and 2 were rolled back, and the reader sees the new row because
    // it was committed at once.
    QCOMPARE(firstValue(*reader, QStringLiteral("SELECT group_concat(a) FROM t")), "3");
}

// Stop ends a bound statement as it ends execute()'s, and the session stays usable.
void TestSQLiteDriver::boundCancel()
{
    auto db = connectTo(m_temp.newSQLiteFile());
    std::atomic<bool> done = false;
    EDatabaseError error(QStringLiteral("<no error raised>"), -12345);
    // x starts at 1 and only grows, so "x < 0" finds nothing and the statement goes on until it is
    // stopped. It runs in a thread of its own because executeParams() does not return before that.
    std::thread worker([&] {
        error = expectError([&] {
            db->executeParams(
                QStringLiteral("WITH RECURSIVE c(x) AS (SELECT ?1 UNION ALL SELECT x + 1 FROM c) "
                               "SELECT x FROM c WHERE x < 0"),
                {bound(ftInteger, "1")});
        });
        // Set last, after the error has been stored, and it also ends the loop below if the
        // statement ends for some other reason.
        done = true;
    });
    // Cancelling before the statement runs does nothing: ask until it has stopped.
    while (!done) {
        db->cancel();
        QThread::msleep(20);
    }
    worker.join();
    QCOMPARE(error.ErrorCode, 9); // SQLITE_INTERRUPT
    // A bound query right after the cancel shows that the interruption ended that one statement
    // and does not carry over to the next.
    QCOMPARE(
        db->executeParams(QStringLiteral("SELECT ?1"), {bound(ftInteger, "4")}).rows->value(0, 0),
        "4");
}

// Provides a main() that runs the slots without creating an application object. The include after
// it is needed because a class with Q_OBJECT in a .cpp file has its meta-object code generated
// into that .moc file.
QTEST_APPLESS_MAIN(TestSQLiteDriver)
#include "tst_sqlitedriver.moc"
