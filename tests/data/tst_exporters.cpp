// The three exporters over in-memory datasets: the value text of every column type in each
// format, the line layouts, the settings that change them, a cancelled run that still closes
// its file, and runs that cannot start leaving an existing file alone.

#include "data/export/mcsvexporter.h"
#include "data/export/msimplexmlexporter.h"
#include "data/export/msqlexporter.h"
#include "data/import/xmldatapacketreader.h"
#include "exporttestdata.h"
#include "support/testsupport.h"

#include <QXmlStreamReader>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace ExportTest;

// QTest keeps its data columns as variants, so the enum has to be a metatype for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(TFieldType)

namespace
{

// The delimited-text settings the export frame gives by default.
void DefaultCSV(TMCSVFormatSettings &s, bool Header)
{
    s.HeaderRow = Header;
    // With these flags every text is enclosed, and a bare value such as a number is enclosed too
    // once it holds the delimiter: 1234,5 under a comma.
    s.QuoteStrings = qsAlways | qsSpace | qsDelimiter;
    s.BooleanFalse = QStringLiteral("0");
    s.BooleanTrue = QStringLiteral("1");
}

// Each exporter stops itself after its second record, as Stop does from the dialog.
template <typename Base> class StoppingExporter : public Base
{
protected:
    // Cancels from inside the run, so the stop falls at the same record each time, without threads
    // or timing. The base goes first so that the second record is written out before the cancel.
    void EndRow() override
    {
        Base::EndRow();
        // The base class depends on the template parameter, so its members are found only through
        // this->.
        if (this->RecordNumber() == 2)
            this->Cancel();
    }
};

// One column holding 1 to Count. A count of 0 gives no rows, which is the empty dataset of the
// commit test.
QList<QVariantList> Numbers(int Count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= Count; ++i)
        rows << QVariantList{i};
    return rows;
}

} // namespace

class TestExporters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void csvValues_data();
    void csvValues();
    void csvLayout();
    void sqlValues_data();
    void sqlValues();
    void sqlStatements();
    void sqlComputedColumns_data();
    void sqlComputedColumns();
    void sqlCommitLines_data();
    void sqlCommitLines();
    void sqlUpdate();
    void toOracleFormat_data();
    void toOracleFormat();
    void xmlValues_data();
    void xmlValues();
    void xmlLayout();
    void xmlColumnNames_data();
    void xmlColumnNames();
    void stoppedRunsCloseTheirFiles();
    void refusedRunsKeepTheFile();
    void writeFailureNamesTheReason();
    void dateTimeFormats_data();
    void dateTimeFormats();

private:
    // One folder serves all tests of the class, so a file name used by several rows is written
    // over by each. The refused runs list names beginning with "keep", which no other test writes.
    TestSupport::TempFolder m_folder;
};

// ---- delimited text ---------------------------------------------------------------------------

void TestExporters::csvValues_data()
{
    QTest::addColumn<TFieldType>("type");
    // Values are given as text and Value() makes the field value of them. "<null>" stands for a
    // null, which keeps it apart from an empty text.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("thousand");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("expected");
    // Marks a separator that is not set.
    const QString none;
    QTest::newRow("string") << ftString << "abc" << none << none << ","
                            << "\"abc\"";
    // An empty text is an enclosed nothing and a null, in the next row, is a bare nothing, so the
    // two can be told apart in the file.
    QTest::newRow("empty string") << ftString << "" << none << none << ","
                                  << "\"\"";
    QTest::newRow("null string") << ftString << "<null>" << none << none << ","
                                 << "";
    // A qualifier inside the value is doubled, so a reader does not take it for the closing one.
    QTest::newRow("qualifier doubled") << ftString << "a\"b" << none << none << ","
                                       << "\"a\"\"b\"";
    // The line break goes into the file as it is; the enclosure is what keeps it from ending the
    // record.
    QTest::newRow("memo line break") << ftMemo << "a\r\nb" << none << none << ","
                                     << "\"a\r\nb\"";
    QTest::newRow("non-ASCII") << ftWideString << "\u00e9\u4e2d" << none << none << ","
                               << "\"\u00e9\u4e2d\"";
    QTest::newRow("integer") << ftInteger << "12" << none << none << ","
                             << "12";
    QTest::newRow("null integer") << ftInteger << "<null>" << none << none << ","
                                  << "";
    QTest::newRow("float") << ftFloat << "1234.5" << none << none << ","
                           << "1234.5";
    // The decimal comma is also the field delimiter here, so the number has to be enclosed. Two
    // rows further on the delimiter is a semicolon and the same number stays bare.
    QTest::newRow("float decimal comma") << ftFloat << "1234.5"
                                         << "," << none << ","
                                         << "\"1234,5\"";
    QTest::newRow("float both separators") << ftFloat << "1234.5"
                                           << ","
                                           << "."
                                           << ","
                                           << "\"1.234,5\"";
    QTest::newRow("float comma, semicolons") << ftFloat << "1234.5"
                                             << "," << none << ";"
                                             << "1234,5";
    // The number has 29 significant digits and a double keeps about 17, so any detour through
    // floating point would change it.
    QTest::newRow("large decimal")
        << ftFMTBcd << "12345678901234567890.123456789" << none << none << ","
        << "12345678901234567890.123456789";
    // Digits are grouped in threes leftwards from the decimal mark, and the sign stays outside the
    // groups: 1234567.5 becomes 1.234.567,5.
    QTest::newRow("decimal with separators") << ftFMTBcd << "-1234567.5"
                                             << ","
                                             << "."
                                             << ";"
                                             << "-1.234.567,5";
    QTest::newRow("boolean true") << ftBoolean << "1" << none << none << ","
                                  << "1";
    QTest::newRow("boolean false") << ftBoolean << "0" << none << none << ","
                                   << "0";
    QTest::newRow("null boolean") << ftBoolean << "<null>" << none << none << ","
                                  << "";
    QTest::newRow("date") << ftDate << "2020-01-31" << none << none << ","
                          << "\"2020-01-31\"";
    QTest::newRow("null date") << ftDate << "<null>" << none << none << ","
                               << "";
    QTest::newRow("timestamp") << ftDateTime << "2020-01-31 10:11:12.5" << none << none << ","
                               << "\"2020-01-31 10:11:12.5\"";
    // The bytes of "AB" are 41 and 42 in hexadecimal, written after 0x.
    QTest::newRow("blob") << ftBlob << "AB" << none << none << ","
                          << "\"0x4142\"";
    // The bare prefix tells an empty blob from a null, which writes nothing.
    QTest::newRow("empty blob") << ftBlob << "" << none << none << ","
                                << "\"0x\"";
    // Unlike a blob, a varbytes value is written without the qualifier as long as it does not hold
    // the delimiter.
    QTest::newRow("varbytes") << ftVarBytes << "\x01" << none << none << ","
                              << "0x01";
    // The delimiter is the letter A, which occurs among the hex digits of 0x0A, so this one is
    // enclosed.
    QTest::newRow("varbytes, hex delimiter") << ftVarBytes << "\x0A" << none << none << "A"
                                             << "\"0x0A\"";
    QTest::newRow("array text") << ftUnknown << "{1,2}" << none << none << ","
                                << "\"{1,2}\"";
    QTest::newRow("guid") << ftGuid << "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11" << none << none << ","
                          << "\"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11\"";
}

void TestExporters::csvValues()
{
    QFETCH(TFieldType, type);
    QFETCH(QString, value);
    QFETCH(QString, decimal);
    QFETCH(QString, thousand);
    QFETCH(QString, delimiter);
    QFETCH(QString, expected);
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("V"), type}}, {{Value(value)}});
    TMCSVExporter exporter;
    // Without a header line the file holds the one value and its row end, and can be compared
    // whole.
    DefaultCSV(exporter.FormatSettings(), false);
    exporter.FormatSettings().FieldDelimiter = delimiter;
    // A null character switches a separator off. The check for empty text comes first because the
    // index would be out of range on it.
    exporter.FormatSettings().DecimalSeparator = decimal.isEmpty() ? QChar() : decimal[0];
    exporter.FormatSettings().ThousandSeparator = thousand.isEmpty() ? QChar() : thousand[0];
    QCOMPARE(QString::fromUtf8(Run(exporter, ds, m_folder.file(QStringLiteral("v.txt")))),
             expected + QStringLiteral("\r\n"));
}

void TestExporters::csvLayout()
{
    TMemDataset ds;
    // The second name holds a qualifier, which shows how headers are escaped, and the second row
    // ends in a null.
    Fill(ds, {{QStringLiteral("ID"), ftInteger}, {QStringLiteral("NA\"ME"), ftString}},
         {{1, QStringLiteral("one two")}, {2, QVariant()}});
    const QString file = m_folder.file(QStringLiteral("layout.txt"));

    // The default settings of the export: header, every text enclosed, CR LF.
    TMCSVExporter exporter;
    DefaultCSV(exporter.FormatSettings(), true);
    // The null leaves nothing after its delimiter, but the delimiter itself stays, so each row has
    // the same number of fields.
    QCOMPARE(Run(exporter, ds, file), QByteArray("\"ID\",\"NA\"\"ME\"\r\n1,\"one two\"\r\n2,\r\n"));

    // The component's own defaults: names bare, texts enclosed for a blank or a delimiter.
    TMCSVExporter plain;
    // The qualifier inside the name is doubled even though the name is not enclosed.
    QCOMPARE(Run(plain, ds, file), QByteArray("ID,NA\"\"ME\r\n1,\"one two\"\r\n2,\r\n"));

    // Exported names replace the header only; values follow the export field order; an empty
    // qualifier writes values bare; a row delimiter of its own.
    TMCSVExporter renamed;
    DefaultCSV(renamed.FormatSettings(), true);
    // With no qualifier nothing is enclosed or doubled, so NA"ME would be read from the dataset
    // unchanged and "one two" goes out bare despite its blank.
    renamed.FormatSettings().StringQuoteChar.clear();
    renamed.FormatSettings().FieldDelimiter = QStringLiteral("|");
    renamed.FormatSettings().RowDelimiter = QStringLiteral("\n");
    // The first name finds the field in the dataset, the second is what the header shows. The
    // order of these calls turns the columns round.
    renamed.ExportFields.Add(QStringLiteral("NA\"ME"), QStringLiteral("Name"));
    renamed.ExportFields.Add(QStringLiteral("ID"));
    QCOMPARE(Run(renamed, ds, file), QByteArray("Name|ID\none two|1\n|2\n"));
    // The run must leave a list filled by the caller as it was.
    QCOMPARE(renamed.ExportFields.Count(), 2);

    // An empty dataset: the header only, or nothing.
    TMemDataset empty;
    Fill(empty, {{QStringLiteral("ID"), ftInteger}}, {});
    TMCSVExporter header;
    DefaultCSV(header.FormatSettings(), true);
    QCOMPARE(Run(header, empty, file), QByteArray("\"ID\"\r\n"));
    TMCSVExporter noHeader;
    DefaultCSV(noHeader.FormatSettings(), false);
    // No header and no rows give a file of zero bytes, without a stray row end.
    QCOMPARE(Run(noHeader, empty, file), QByteArray());

    // A field the dataset lacks fails the run.
    TMCSVExporter missing;
    missing.ExportFields.Add(QStringLiteral("NOPE"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, Run(missing, ds, file));
}

// ---- INSERT statements ------------------------------------------------------------------------

namespace
{
// What a MySQL script states before its rows: the character set and zone of its values.
QByteArray ScriptHeader(int Kind)
{
    // The lines hang on the target kind, not on the escape style: sqlStatements uses the MySQL
    // escapes with no target set and expects none of them.
    return Kind == DatabaseKind::MySQL ? "SET NAMES utf8mb4;\r\nSET time_zone = '+00:00';\r\n" : "";
}
} // namespace

void TestExporters::sqlValues_data()
{
    QTest::addColumn<TFieldType>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    const int my = DatabaseKind::MySQL, pg = DatabaseKind::PostgreSQL, fb = DatabaseKind::Firebird,
              lite = DatabaseKind::SQLite, ora = DatabaseKind::Oracle;
    // MySQL escapes the quote with a backslash; the rows for other servers double it instead.
    QTest::newRow("mysql quote") << ftString << "O'Neil" << my << "'O\\'Neil'";
    // A single backslash before the closing quote would escape that quote and leave the literal
    // open, so it is doubled.
    QTest::newRow("mysql backslash at end") << ftString << "a\\" << my << "'a\\\\'";
    // The server's own client refuses a NUL in a statement; \0 is the server's own form.
    QTest::newRow("nul mysql") << ftMemo << QString::fromLatin1("\0a\0\\0", 5) << my
                               << "'\\0a\\0\\\\0'";
    QTest::newRow("firebird quote") << ftString << "O'Neil" << fb << "'O''Neil'";
    // PostgreSQL takes a backslash in a plain literal as an ordinary character, so only the quote
    // is doubled.
    QTest::newRow("postgresql backslash") << ftString << "a\\'b" << pg << "'a\\''b'";
    QTest::newRow("line feed kept") << ftMemo << "a\nb" << lite << "'a\nb'";
    // Each CR is cut out and joined back as a function call, while LF stays in the literal. The
    // text a CR LF b CR falls into three pieces: 'a', then LF and b, then an empty one.
    QTest::newRow("cr sqlite") << ftMemo << "a\r\nb\r" << lite
                               << "'a' || char(13) || '\nb' || char(13) || ''";
    // The empty pieces on both sides are kept, so even a lone CR is joined between two text
    // literals.
    QTest::newRow("cr postgresql") << ftString << "\r" << pg << "'' || chr(13) || ''";
    QTest::newRow("cr firebird") << ftString << "x\ry" << fb << "'x' || ASCII_CHAR(13) || 'y'";
    // Same cut at the CR, but joined with +, the operator SQL Server uses for texts.
    QTest::newRow("cr sql server")
        << ftString << "x\ry" << int(DatabaseKind::SQLServer) << "'x' + CHAR(13) + 'y'";
    // MySQL has an escape for CR, so the literal stays whole; the LF after it is written as it is.
    QTest::newRow("cr mysql") << ftString << "x\r\ny" << my << "'x\\r\ny'";
    // SQLite gets 1 although the test sets "True" as the text for true, which the PostgreSQL row
    // further down does use.
    QTest::newRow("boolean sqlite") << ftBoolean << "1" << lite << "1";
    // SQLite reads statements as C strings: a NUL would cut the script there.
    QTest::newRow("nul sqlite") << ftMemo << QString::fromLatin1("a\0b", 3) << lite
                                << "CAST(X'610062' AS TEXT)";
    // isql ends the statement at a NUL: it goes as the server's character function, as a CR.
    QTest::newRow("nul firebird") << ftMemo << QString::fromLatin1("\0a\0\r", 4) << fb
                                  << "'' || ASCII_CHAR(0) || 'a' || ASCII_CHAR(0) || '' || "
                                     "ASCII_CHAR(13) || ''";
    QTest::newRow("nul oracle") << ftString << QString::fromLatin1("a\0b", 3) << ora
                                << "'a' || CHR(0) || 'b'";
    QTest::newRow("nul sql server") << ftString << QString::fromLatin1("a\0b", 3)
                                    << int(DatabaseKind::SQLServer) << "'a' + CHAR(0) + 'b'";
    // Zeros at the end of a fraction are dropped: .123400 becomes .1234.
    QTest::newRow("timestamp fraction")
        << ftDateTime << "2021-06-30 23:59:59.123400" << fb << "'2021-06-30 23:59:59.1234'";
    // A fraction of zeros goes together with its point, and the zone behind it has to survive the
    // cut.
    QTest::newRow("timestamp zero fraction")
        << ftDateTime << "2021-06-30 23:59:59.000000+02" << pg << "'2021-06-30 23:59:59+02'";
    QTest::newRow("timestamp zone fraction") << ftDateTime << "2021-06-30 23:59:59.500000+05:30"
                                             << pg << "'2021-06-30 23:59:59.5+05:30'";
    QTest::newRow("time fraction") << ftTime << "13:14:15.250000" << fb << "'13:14:15.25'";
    // A null is the bare word NULL for every type in these rows; with quotes it would be a text of
    // four letters.
    QTest::newRow("null string") << ftString << "<null>" << my << "NULL";
    QTest::newRow("null integer") << ftInteger << "<null>" << pg << "NULL";
    QTest::newRow("null boolean") << ftBoolean << "<null>" << pg << "NULL";
    QTest::newRow("null blob") << ftBlob << "<null>" << pg << "NULL";
    QTest::newRow("oracle null date") << ftDate << "<null>" << ora << "NULL";
    // The smallest 64-bit integer has no positive counterpart in its type and more digits than a
    // double holds, so it must not be negated or converted on the way.
    QTest::newRow("integer") << ftLargeint << "-9223372036854775808" << pg
                             << "-9223372036854775808";
    QTest::newRow("float") << ftFloat << "1234.5" << pg << "1234.5";
    QTest::newRow("float exponent") << ftFloat << "1e+300" << pg << "1e+300";
    // Not-a-number has no numeric literal in PostgreSQL and is read from a quoted text.
    QTest::newRow("float not a number") << ftFloat << "nan" << pg << "'nan'";
    // Doubles whose shortest text the server's parser reads as another value, or refuses,
    // go as m * 2^e from integer literals; the others as they are.
    const QString toTheLeft = QStringLiteral(" * 4611686018427387904");
    // Both factors are 2^62, the largest power of two a signed 64-bit literal can hold. Greater
    // exponents are reached by repeating the factor and adding one smaller power for the rest.
    const QString toTheRight = QStringLiteral(" / 4611686018427387904");
    QTest::newRow("float firebird") << ftFloat << "0.1" << fb << "0.1";
    // The largest double needs no such form, so the rewriting does not depend on size alone.
    QTest::newRow("float firebird largest")
        << ftFloat << "1.7976931348623157e+308" << fb << "1.7976931348623157e+308";
    // Sixteen divisions by 2^62 make 2^992 and the last divisor is 2^55, so the value is
    // -2262021451897665 * 2^-1047. The cast comes first so that the division is done in floating
    // point, not in integers.
    QTest::newRow("float firebird beyond its scale")
        << ftFloat << "-1.4999999999999998e-300" << fb
        << "CAST(-2262021451897665 AS DOUBLE PRECISION)" + toTheRight.repeated(16) +
               " / 36028797018963968";
    // The mantissa is 1 and the divisors make 2^992 * 2^30 = 2^1022, which gives 2^-1022, the
    // least normal double.
    QTest::newRow("float firebird least normal")
        << ftFloat << "2.2250738585072014e-308" << fb
        << "CAST(1 AS DOUBLE PRECISION)" + toTheRight.repeated(16) + " / 1073741824";
    QTest::newRow("float sqlite") << ftFloat << "0.1" << lite << "0.1";
    // Here the exponent is positive: four factors of 2^62 and one of 2^40 make 2^288.
    QTest::newRow("float sqlite misread")
        << ftFloat << "-2.978173732968071e+102" << lite
        << "CAST(-5988406563239893 AS REAL)" + toTheLeft.repeated(4) + " * 1099511627776";
    // SQLite has no word for infinity; a literal beyond the range of a double is read as one.
    QTest::newRow("float sqlite infinity") << ftFloat << "-inf" << lite << "-9e999";
    // Twenty-four digits, again too many for a double, go out unchanged and without quotes.
    QTest::newRow("decimal") << ftFMTBcd << "-12345678901234567890.0001" << my
                             << "-12345678901234567890.0001";
    QTest::newRow("currency") << ftCurrency << "12.50" << pg << "12.50";
    QTest::newRow("boolean") << ftBoolean << "1" << pg << "True";
    QTest::newRow("date") << ftDate << "2020-01-31" << pg << "'2020-01-31'";
    // Oracle would read a bare text by the session's date format, so the literal carries its own
    // pattern.
    QTest::newRow("oracle date") << ftDate << "2020-01-31" << ora
                                 << "TO_DATE('2020-01-31', 'YYYY-MM-DD')";
    QTest::newRow("oracle timestamp") << ftTimeStamp << "2020-01-31 10:11:12" << ora
                                      << "TO_TIMESTAMP('2020-01-31 10:11:12', "
                                         "'YYYY-MM-DD HH24:MI:SS')";
    QTest::newRow("guid quoted") << ftGuid << "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11" << pg
                                 << "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'";
    // A value of unknown type is quoted like a text, so whatever it holds remains part of the
    // literal and does not continue the statement.
    QTest::newRow("unknown type quoted")
        << ftUnknown << "1); DROP TABLE x; --" << pg << "'1); DROP TABLE x; --'";
    // The bytes are 41 and 01 in this and the following rows; only the wrapping around the digits
    // differs by server.
    QTest::newRow("blob mysql") << ftBlob << "A\x01" << my << "X'4101'";
    QTest::newRow("blob postgresql") << ftBlob << "A\x01" << pg << "decode('4101', 'hex')";
    QTest::newRow("blob firebird") << ftBlob << "A\x01" << fb << "x'4101'";
    QTest::newRow("blob sqlite") << ftBlob << "A\x01" << lite << "X'4101'";
    QTest::newRow("blob oracle") << ftBlob << "A\x01" << ora << "HEXTORAW('4101')";
    QTest::newRow("blob sql server")
        << ftVarBytes << "A\x01" << int(DatabaseKind::SQLServer) << "0x4101";
    // An empty blob keeps the form of a full one with no digits in it, and so differs from the
    // NULL of a null blob.
    QTest::newRow("empty blob") << ftBlob << "" << pg << "decode('', 'hex')";
}

void TestExporters::sqlValues()
{
    QFETCH(TFieldType, type);
    QFETCH(QString, value);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("V"), type}}, {{Value(value)}});
    TMSQLExporter exporter;
    TMSQLFOrmatSettings &s = exporter.FormatSettings();
    s.TableName = QStringLiteral("t");
    s.TargetKind = kind;
    // The escape style is set apart from the target kind, so the test has to pair them. All kinds
    // but MySQL use the style that doubles quotes.
    s.EscapeStyle = kind == DatabaseKind::MySQL ? sesMySQL : sesFirebird;
    s.Dialect = kind == DatabaseKind::Oracle ? 2 : 0;
    // With empty format texts the dates keep the year-month-day form they have in the dataset, and
    // the Oracle rows name that same pattern.
    s.SetDateFormatText(QString());
    s.SetDateTimeFormatText(QString());
    s.BooleanTrue = QStringLiteral("True");
    s.BooleanFalse = QStringLiteral("False");
    // Separators never reach a number literal.
    s.DecimalSeparator = u',';
    // Both separators are set to characters that would break a literal: with them 1234.5 would be
    // 1.234,5, which reads as two values.
    s.ThousandSeparator = u'.';
    // Only the MySQL rows begin with the lines of ScriptHeader; for the others it adds nothing.
    QCOMPARE(QString::fromUtf8(Run(exporter, ds, m_folder.file(QStringLiteral("v.sql")))),
             QString::fromLatin1(ScriptHeader(kind)) +
                 QStringLiteral("INSERT INTO t VALUES (%1);\r\n").arg(expected));
}

void TestExporters::sqlStatements()
{
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("id"), ftInteger}, {QStringLiteral("name"), ftString}},
         {{1, QStringLiteral("O'Neil")}});
    const QString file = m_folder.file(QStringLiteral("s.sql"));

    TMSQLExporter mysql;
    TMSQLFOrmatSettings &my = mysql.FormatSettings();
    my.TableName = QStringLiteral("t");
    my.QuoteChar = QStringLiteral("`");
    my.QuoteIdentifiers = true;
    my.EscapeStyle = sesMySQL;
    // The full form names the columns and puts the values on a second line. The name quoting
    // applies to the table and to each column.
    my.StatementKind = skFullInsert;
    QCOMPARE(Run(mysql, ds, file),
             QByteArray("INSERT INTO `t` (`id`, `name`)\r\n VALUES (1, 'O\\'Neil');\r\n"));

    // With nothing but a table name set, quotes in texts are doubled, names stay bare and no
    // column list is written.
    TMSQLExporter firebird;
    firebird.FormatSettings().TableName = QStringLiteral("t");
    QCOMPARE(Run(firebird, ds, file), QByteArray("INSERT INTO t VALUES (1, 'O''Neil');\r\n"));

    // Quote characters inside names are doubled; exported names name the columns.
    TMSQLExporter quoted;
    TMSQLFOrmatSettings &q = quoted.FormatSettings();
    // The quote inside the name is doubled like one in a text: a"b becomes "a""b".
    q.TableName = QStringLiteral("a\"b");
    q.QuoteChar = QStringLiteral("\"");
    q.QuoteIdentifiers = true;
    q.StatementKind = skFullInsert;
    // Only this field is listed, so id does not appear in the statement at all.
    quoted.ExportFields.Add(QStringLiteral("name"), QStringLiteral("full name"));
    QCOMPARE(Run(quoted, ds, file),
             QByteArray("INSERT INTO \"a\"\"b\" (\"full name\")\r\n VALUES ('O''Neil');\r\n"));
    QCOMPARE(quoted.QuoteIdentifier(QStringLiteral("x\"")), QStringLiteral("\"x\"\"\""));
    QCOMPARE(quoted.EscapeString(QStringLiteral("it's")), QStringLiteral("it''s"));
}

void TestExporters::sqlComputedColumns_data()
{
    // "kind" is the kind of statement in this table; the database kind is in "target".
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("computed");
    QTest::addColumn<bool>("overriding");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("expected");
    const int pg = DatabaseKind::PostgreSQL;
    // The short form has no column list as a rule. Once a column is left out the values no longer
    // match the table by position, so the list has to be written.
    QTest::newRow("insert names the columns it writes")
        << int(skInsert) << QStringList{"full"} << false << pg
        << QByteArray("INSERT INTO t (id, name)\r\n VALUES (1, 'x');\r\n");
    QTest::newRow("full insert") << int(skFullInsert) << QStringList{"full", "id"} << false << pg
                                 << QByteArray("INSERT INTO t (name)\r\n VALUES ('x');\r\n");
    QTest::newRow("update sets no computed column")
        << int(skUpdate) << QStringList{"full"} << false << pg
        << QByteArray("UPDATE t SET name='x'\r\n WHERE (id = 1);\r\n");
    // A computed name that matches no field leaves nothing out, so the short form stays.
    QTest::newRow("a name the dataset lacks")
        << int(skInsert) << QStringList{"other"} << false << pg
        << QByteArray("INSERT INTO t VALUES (1, 'F', 'x');\r\n");
    // The override goes before VALUES and does not by itself call for a column list.
    QTest::newRow("identity kept") << int(skInsert) << QStringList{} << true << pg
                                   << QByteArray("INSERT INTO t OVERRIDING SYSTEM VALUE VALUES "
                                                 "(1, 'F', 'x');\r\n");
    QTest::newRow("identity kept, computed left out")
        << int(skFullInsert) << QStringList{"full"} << true << pg
        << QByteArray("INSERT INTO t (id, name)\r\n OVERRIDING SYSTEM VALUE VALUES (1, "
                      "'x');\r\n");
    // The clause is left out for this target even when the flag is set.
    QTest::newRow("override only on PostgreSQL")
        << int(skInsert) << QStringList{} << true << int(DatabaseKind::MySQL)
        << QByteArray("INSERT INTO t VALUES (1, 'F', 'x');\r\n");
    // No column left to write: a row of defaults, in the form each server reads.
    const QStringList all{"id", "full", "name"};
    // The number goes into the row name, so the three rows can be told apart in the output.
    for (const int target : {pg, int(DatabaseKind::Firebird), int(DatabaseKind::SQLite)})
        QTest::addRow("all computed, kind %d", target)
            << int(skInsert) << all << false << target
            << QByteArray("INSERT INTO t DEFAULT VALUES;\r\n");
    // A row of defaults brings no identity value of its own, so the override is dropped.
    QTest::newRow("all computed, identity kept") << int(skFullInsert) << all << true << pg
                                                 << QByteArray("INSERT INTO t DEFAULT VALUES;\r\n");
    // MySQL does not know DEFAULT VALUES; an empty column list with an empty value list means the
    // same there.
    QTest::newRow("all computed, mysql")
        << int(skInsert) << all << false << int(DatabaseKind::MySQL)
        << QByteArray("INSERT INTO t ()\r\n VALUES ();\r\n");
}

// Columns the server computes are never written: the statements name the columns they write.
void TestExporters::sqlComputedColumns()
{
    QFETCH(int, kind);
    QFETCH(QStringList, computed);
    QFETCH(bool, overriding);
    QFETCH(int, target);
    QFETCH(QByteArray, expected);
    TMemDataset ds;
    Fill(ds,
         {{QStringLiteral("id"), ftInteger},
          {QStringLiteral("full"), ftString},
          {QStringLiteral("name"), ftString}},
         {{1, QStringLiteral("F"), QStringLiteral("x")}});
    TMSQLExporter exporter;
    exporter.FormatSettings().TableName = QStringLiteral("t");
    exporter.FormatSettings().StatementKind = TSQLStatementKind(kind);
    exporter.FormatSettings().TargetKind = target;
    exporter.ComputedColumns = computed;
    exporter.OverridingSystemValue = overriding;
    // An UPDATE needs a key for its WHERE, so the fields are listed by hand with id marked. The
    // computed field is listed too, which shows that ComputedColumns is what keeps it out of SET.
    if (kind == skUpdate) {
        exporter.ExportFields.Add(QStringLiteral("id")).KeyField = true;
        exporter.ExportFields.Add(QStringLiteral("full"));
        exporter.ExportFields.Add(QStringLiteral("name"));
    }
    // The MySQL rows carry the character set and zone lines before the statement.
    QCOMPARE(Run(exporter, ds, m_folder.file(QStringLiteral("g.sql"))),
             ScriptHeader(target) + expected);
}

void TestExporters::sqlCommitLines_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 3 << 0 << ""
                          << "1,2,3";
    // With an interval of 2 a commit follows row 2, and one more at the end covers row 3. In the
    // next row the count comes out even and no second commit is added.
    QTest::newRow("every two, odd count") << 3 << 2 << ""
                                          << "1,2,C,3,C";
    QTest::newRow("every two, even count") << 4 << 2 << ""
                                           << "1,2,C,3,4,C";
    QTest::newRow("every row") << 2 << 1 << ""
                               << "1,C,2,C";
    // Without rows there is nothing to commit, so the file is empty even with an interval set.
    QTest::newRow("empty dataset") << 0 << 2 << ""
                                   << "";
    // The interval of 5 is not reached, yet the single row gets its closing commit, here in the
    // given wording.
    QTest::newRow("own statement") << 1 << 5 << "COMMIT WORK"
                                   << "1,COMMIT WORK";
}

void TestExporters::sqlCommitLines()
{
    QFETCH(int, rows);
    QFETCH(int, interval);
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("N"), ftInteger}}, Numbers(rows));
    TMSQLExporter exporter;
    exporter.FormatSettings().TableName = QStringLiteral("t");
    exporter.FormatSettings().SetCommitInterval(interval);
    // An empty statement stands for the plain COMMIT that the loop below shortens to C.
    exporter.FormatSettings().CommitStatement = statement;
    QStringList lines;
    // Splitting leaves an empty part after the last row end, and an empty file gives just one such
    // part; skipping these keeps them out of the list.
    for (const QString &line :
         QString::fromUtf8(Run(exporter, ds, m_folder.file(QStringLiteral("c.sql"))))
             .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // The text before the value is 22 characters long, and the closing bracket and semicolon
        // are 2 more, so what remains is the number.
        if (line.startsWith(QLatin1String("INSERT INTO t VALUES (")))
            lines << line.mid(22).chopped(2);
        else if (line == QLatin1String("COMMIT;"))
            lines << QStringLiteral("C");
        else
            lines << line.chopped(1);
    }
    QCOMPARE(lines.join(u','), expected);
}

void TestExporters::sqlUpdate()
{
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("id"), ftInteger}, {QStringLiteral("name"), ftString}},
         {{7, QStringLiteral("x")}});
    const QString file = m_folder.file(QStringLiteral("u.sql"));
    TMSQLExporter exporter;
    exporter.FormatSettings().TableName = QStringLiteral("t");
    exporter.FormatSettings().StatementKind = skUpdate;
    // The key field moves to the WHERE and is not set; the remaining fields make up the SET list.
    exporter.ExportFields.Add(QStringLiteral("id")).KeyField = true;
    exporter.ExportFields.Add(QStringLiteral("name"));
    QCOMPARE(Run(exporter, ds, file), QByteArray("UPDATE t SET name='x'\r\n WHERE (id = 7);\r\n"));

    TMSQLExporter noKey;
    noKey.FormatSettings().TableName = QStringLiteral("t");
    noKey.FormatSettings().StatementKind = skUpdate;
    // Without a key the statement would have no WHERE and change every row of the table, so the
    // run refuses.
    QVERIFY_THROWS_EXCEPTION(Exception, Run(noKey, ds, file));
}

void TestExporters::toOracleFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << "yyyy-mm-dd"
                          << "YYYY-MM-DD";
    // Minutes are nn in the source pattern and MI in Oracle's, where MM is the month. Hours become
    // HH24 because the source has no am/pm mark.
    QTest::newRow("date time") << "dd.mm.yyyy hh:nn:ss"
                               << "DD.MM.YYYY HH24:MI:SS";
    // Single letters widen to two-digit parts, so the result is padded where the source pattern
    // was not.
    QTest::newRow("short letters") << "d/m/y"
                                   << "DD/MM/YY";
    QTest::newRow("names") << "dddd mmmm"
                           << "DAY MONTH";
    QTest::newRow("upper case source") << "YYYY-MM-DD"
                                       << "YYYY-MM-DD";
    // An empty pattern falls back to the second argument, which is translated in the same way.
    QTest::newRow("default") << ""
                             << "YYYY-MM-DD";
}

void TestExporters::toOracleFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(TMSQLFOrmatSettings::ToOracleFormat(format, QStringLiteral("yyyy-mm-dd")), expected);
}

// ---- XML --------------------------------------------------------------------------------------

void TestExporters::xmlValues_data()
{
    QTest::addColumn<TFieldType>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("attributes");
    QTest::addColumn<QString>("expected");
    // In element text a double quote is harmless and stays; in the attribute of the next row it
    // would end the value and is escaped, while > may stay there.
    QTest::newRow("text") << ftString << "a&b<c>\"" << false << "<V>a&amp;b&lt;c&gt;\"</V>";
    QTest::newRow("attribute text")
        << ftString << "a&b<c>\"" << true << "<ROW V=\"a&amp;b&lt;c>&quot;\"/>";
    // A parser turns raw line breaks and tabs in an attribute into blanks, so they are written as
    // character references.
    QTest::newRow("memo lines") << ftMemo << "a\r\n\tb" << true << "<ROW V=\"a&#xD;&#xA;&#x9;b\"/>";
    // In element text only the CR needs a reference, since a parser reads CR LF as a single LF.
    QTest::newRow("memo element") << ftMemo << "a\r\nb" << false << "<V>a&#xD;\nb</V>";
    // A null is an empty element, so the column still appears in its row.
    QTest::newRow("null") << ftString << "<null>" << false << "<V></V>";
    QTest::newRow("null attribute") << ftString << "<null>" << true << "<ROW V=\"\"/>";
    QTest::newRow("null boolean") << ftBoolean << "<null>" << false << "<V></V>";
    QTest::newRow("boolean") << ftBoolean << "1" << false << "<V>1</V>";
    // The separator set by the test does reach the numbers here, unlike in the INSERT statements.
    QTest::newRow("thousands") << ftInteger << "1234567" << false << "<V>1,234,567</V>";
    QTest::newRow("thousands attribute")
        << ftInteger << "-1234567" << true << "<ROW V=\"-1,234,567\"/>";
    // The element states its encoding in an attribute of its own. A value that is itself an
    // attribute has no place for that and carries a prefix instead.
    QTest::newRow("blob") << ftBlob << "AB" << false
                          << "<V xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" "
                             "dt:dt=\"bin.base64\">QUI=</V>";
    QTest::newRow("blob attribute") << ftBlob << "AB" << true << "<ROW V=\"bin.base64:QUI=\"/>";
    // The prefix without data is what sets an empty blob apart from the null in the next row.
    QTest::newRow("empty blob") << ftBlob << "" << true << "<ROW V=\"bin.base64:\"/>";
    QTest::newRow("null blob attribute") << ftBlob << "<null>" << true << "<ROW V=\"\"/>";
}

void TestExporters::xmlValues()
{
    QFETCH(TFieldType, type);
    QFETCH(QString, value);
    QFETCH(bool, attributes);
    QFETCH(QString, expected);
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("V"), type}}, {{Value(value)}});
    TMSimpleXMLExporter exporter;
    exporter.FormatSettings().FieldAsAttributes = attributes;
    exporter.FormatSettings().ThousandSeparator = u',';
    exporter.FormatSettings().BooleanTrue = QStringLiteral("1");
    exporter.FormatSettings().BooleanFalse = QStringLiteral("0");
    const QStringList lines =
        QString::fromUtf8(Run(exporter, ds, m_folder.file(QStringLiteral("v.xml"))))
            .split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(attributes ? 2 : 3), expected);
}

void TestExporters::xmlLayout()
{
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("ID"), ftInteger}, {QStringLiteral("NAME"), ftString}},
         {{1, QStringLiteral("abc")}});
    const QString file = m_folder.file(QStringLiteral("layout.xml"));
    const QByteArray declaration("<?xml version=\"1.0\" encoding = \"UTF-8\" ?>\r\n");

    TMSimpleXMLExporter elements;
    QCOMPARE(Run(elements, ds, file),
             declaration + "<ROWDATA>\r\n<ROW>\r\n<ID>1</ID>\r\n<NAME>abc</NAME>\r\n</ROW>\r\n"
                           "</ROWDATA>\r\n");

    TMSimpleXMLExporter attributes;
    attributes.FormatSettings().FieldAsAttributes = true;
    QCOMPARE(Run(attributes, ds, file),
             declaration + "<ROWDATA>\r\n<ROW ID=\"1\" NAME=\"abc\"/>\r\n</ROWDATA>\r\n");

    TMemDataset empty;
    Fill(empty, {{QStringLiteral("ID"), ftInteger}}, {});
    TMSimpleXMLExporter path;
    // Each part of the path is one element inside the other, and they are opened and closed even
    // when no row lies between them.
    path.FormatSettings().StartNodePath = QStringLiteral("a/b");
    path.FormatSettings().RowElementName = QStringLiteral("R");
    QCOMPARE(Run(path, empty, file), declaration + "<a>\r\n<b>\r\n</b>\r\n</a>\r\n");

    TMSimpleXMLExporter indented;
    // Two blanks for each level below the root: none for ROWDATA, two for ROW and four for its
    // fields.
    indented.FormatSettings().IndentSize = 2;
    QCOMPARE(Run(indented, ds, file),
             declaration + "<ROWDATA>\r\n  <ROW>\r\n    <ID>1</ID>\r\n    <NAME>abc</NAME>\r\n"
                           "  </ROW>\r\n</ROWDATA>\r\n");
}

void TestExporters::xmlColumnNames_data()
{
    QTest::addColumn<QString>("name");
    // A character that a name cannot hold is written as _x, four hex digits of its code and _, so
    // a blank, code 20, is _x0020_.
    QTest::addColumn<QString>("written"); // as the file holds it
    QTest::newRow("plain") << "NAME"
                           << "NAME";
    QTest::newRow("non-ascii") << "Grüße"
                               << "Grüße";
    QTest::newRow("blank") << "first name"
                           << "first_x0020_name";
    // A digit is allowed inside a name but not at its start, so only the first character is
    // replaced.
    QTest::newRow("leading digit") << "1st"
                                   << "_x0031_st";
    // A colon would split the name into a namespace prefix and a local part, so it is replaced
    // although XML itself permits it.
    QTest::newRow("colon and ampersand") << "a:b&c"
                                         << "a_x003A_b_x0026_c";
    // Left as it is, this name would be read back as "A". Replacing its first underscore makes the
    // import return the original text.
    QTest::newRow("escape lookalike") << "_x0041_"
                                      << "_x005F_x0041_";
}

// A column name that is no XML name is written so that the file stays well-formed, and the
// import reads the column's own name back, in both layouts.
void TestExporters::xmlColumnNames()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("ID"), ftInteger}, {name, ftString}}, {{1, QStringLiteral("v")}});
    for (const bool attributes : {false, true}) {
        TMSimpleXMLExporter exporter;
        exporter.FormatSettings().FieldAsAttributes = attributes;
        const QByteArray xml = Run(exporter, ds, m_folder.file(QStringLiteral("names.xml")));
        QXmlStreamReader check(xml);
        // hasError() knows only about what was read so far, so the document has to be read to its
        // end first.
        while (!check.atEnd())
            check.readNext();
        QVERIFY2(!check.hasError(), qPrintable(check.errorString() + u'\n' + xml));
        QVERIFY2(xml.contains(written.toUtf8()), xml.constData());
        TXMLDataPacketReader reader(xml);
        // The reader has to be told which layout the file has and which node is a row; only then
        // do the field names come from the right place.
        reader.SetFieldAsAttributes(attributes);
        reader.SetRowNode(reader.GetRowCandidates().value(0));
        QCOMPARE(reader.FieldNames(), (QStringList{QStringLiteral("ID"), name}));
        reader.First();
        // Field 0 is ID, so index 1 is the column whose name is under test, and its value has to
        // arrive along with the name.
        QCOMPARE(reader.GetAsString(1), QStringLiteral("v"));
    }
}

// ---- runs -------------------------------------------------------------------------------------

void TestExporters::stoppedRunsCloseTheirFiles()
{
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("N"), ftInteger}}, Numbers(5));

    StoppingExporter<TMCSVExporter> csv;
    QCOMPARE(Run(csv, ds, m_folder.file(QStringLiteral("stop.txt"))),
             QByteArray("N\r\n1\r\n2\r\n"));

    StoppingExporter<TMSQLExporter> sql;
    sql.FormatSettings().TableName = QStringLiteral("t");
    // The interval is far above the two rows written, so the COMMIT at the end comes from closing
    // the run, not from reaching the interval.
    sql.FormatSettings().SetCommitInterval(10);
    QCOMPARE(Run(sql, ds, m_folder.file(QStringLiteral("stop.sql"))),
             QByteArray("INSERT INTO t VALUES (1);\r\nINSERT INTO t VALUES (2);\r\nCOMMIT;\r\n"));

    StoppingExporter<TMSimpleXMLExporter> xml;
    const QByteArray text = Run(xml, ds, m_folder.file(QStringLiteral("stop.xml")));
    QXmlStreamReader reader(text);
    int rows = 0;
    // Reading to the end checks that all elements are closed and counts the rows on the way.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"ROW")
            ++rows;
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(rows, 2);
    QVERIFY(text.endsWith("</ROWDATA>\r\n"));
}

void TestExporters::refusedRunsKeepTheFile()
{
    const QString file = m_folder.file(QStringLiteral("keep.sql"));
    TestSupport::writeFile(file, "previous export");
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("N"), ftInteger}}, Numbers(2));

    TMSQLExporter noTable;
    // No table name is set, so the run has to fail before it touches the target.
    QVERIFY_THROWS_EXCEPTION(Exception, Run(noTable, ds, file));
    QCOMPARE(TestSupport::readFile(file), QByteArray("previous export"));

    // Puts the dataset into edit state, in which an export is refused.
    ds.Edit();
    TMCSVExporter editing;
    try {
        Run(editing, ds, file);
        // Reached only when the run did not throw. The try block stands here, and not the macro,
        // because the message is compared too.
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("Dataset not in browse mode"));
    }
    ds.Cancel();
    QCOMPARE(TestSupport::readFile(file), QByteArray("previous export"));

    // No dataset is given, so Execute is called directly; the helper used elsewhere is handed one.
    TMCSVExporter unassigned;
    unassigned.FileName = file;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, unassigned.Execute());
    QCOMPARE(TestSupport::readFile(file), QByteArray("previous export"));

    // No stray temporary files beside it.
    QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral("keep*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("keep.sql")});
}

void TestExporters::writeFailureNamesTheReason()
{
    // A file size limit fails the write as a full disk does: the message gives the system's
    // reason, not "Unknown error".
    TMemDataset ds;
    // These rows make about 1.5 MB of text, well above the 64 KB limit, so the write fails even if
    // output is buffered on the way.
    Fill(ds, {{QStringLiteral("N"), ftInteger}}, Numbers(200000));
    const QString file = m_folder.file(QStringLiteral("limited.csv"));
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    // The signal would end the program by default. Ignored, it lets the write return the error
    // EFBIG, so this has to come before the limit is lowered.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // Only the soft limit is lowered; the hard one stays, which is what allows raising the limit
    // again afterwards.
    limited.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString message;
    // The message is only stored here. A check that failed at this point would return from the
    // test and leave the limit on the whole process.
    try {
        TMCSVExporter exporter;
        Run(exporter, ds, file);
    } catch (const Exception &e) {
        message = e.message();
    }
    // Limit and signal handling belong to the process, so both are put back before the first check
    // that can leave the function.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previous);
    QVERIFY2(message.contains(QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(message));
    // A failed run must not leave a partial file under the target name.
    QVERIFY(!QFile::exists(file));
}

void TestExporters::dateTimeFormats_data()
{
    QTest::addColumn<TFieldType>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("us date") << ftDate << "2020-01-05"
                             << "mm/dd/yyyy"
                             << "01/05/2020";
    QTest::newRow("german date") << ftDate << "2020-01-05"
                                 << "dd.mm.yyyy"
                                 << "05.01.2020";
    // Single letters write the number without padding, and yy keeps the last two digits of the
    // year.
    QTest::newRow("short parts") << ftDate << "2020-01-05"
                                 << "d/m/yy"
                                 << "5/1/20";
    QTest::newRow("month name") << ftDate << "2020-01-05"
                                << "d mmm yyyy"
                                << "5 Jan 2020";
    QTest::newRow("time") << ftTime << "13:04:05"
                          << "hh:nn:ss"
                          << "13:04:05";
    // mm means minutes when it follows an hour and the month otherwise, as in the first row.
    QTest::newRow("minutes after hour") << ftTime << "13:04:05"
                                        << "h:mm"
                                        << "13:04";
    // The am/pm mark changes hh to the twelve-hour count, so 13 becomes 01.
    QTest::newRow("twelve hours") << ftTime << "13:04:05"
                                  << "hh:nn am/pm"
                                  << "01:04 pm";
    // The fraction .25 is 250 ms, and zzz always takes three digits.
    QTest::newRow("milliseconds") << ftTime << "13:04:05.25"
                                  << "ss.zzz"
                                  << "05.250";
    QTest::newRow("date time") << ftDateTime << "2020-12-31 23:59:58"
                               << "yyyy-mm-dd hh:nn:ss"
                               << "2020-12-31 23:59:58";
    // Letters between quotes are plain text; without the quotes the d and y of "day" would be read
    // as parts of the date.
    QTest::newRow("quoted text") << ftDate << "2020-01-05"
                                 << "'day' d"
                                 << "day 5";
    // There is no such day in the calendar to format, so the text passes through unchanged.
    QTest::newRow("zero date kept") << ftDate << "0000-00-00"
                                    << "dd.mm.yyyy"
                                    << "0000-00-00";
}

void TestExporters::dateTimeFormats()
{
    QFETCH(TFieldType, type);
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    TMemDataset ds;
    Fill(ds, {{QStringLiteral("V"), type}}, {{Value(value)}});
    TMCSVExporter exporter;
    TMCSVFormatSettings &s = exporter.FormatSettings();
    s.HeaderRow = false;
    // Without a qualifier results that contain blanks, such as "5 Jan 2020", are written bare and
    // compare directly.
    s.StringQuoteChar.clear();
    // All three get the same pattern; the type of the field decides which of them is used.
    s.DateFormat = s.TimeFormat = s.DateTimeFormat = format;
    QCOMPARE(QString::fromUtf8(Run(exporter, ds, m_folder.file(QStringLiteral("d.txt")))),
             expected + QStringLiteral("\r\n"));
}

// The exporters need no widgets, so this program runs with a plain core application and without a
// display.
QTEST_GUILESS_MAIN(TestExporters)
#include "tst_exporters.moc"
