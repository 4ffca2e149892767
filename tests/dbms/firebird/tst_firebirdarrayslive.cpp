// Firebird array columns on the live server, in database files of the test's own: a table
// with VARCHAR (of character set NONE, as in the server's example database, and UTF8),
// INTEGER, two-dimensional, NUMERIC, DATE, TIMESTAMP and CHAR arrays opens in the data page's
// query with each array in its text form; the delimited-text and XML exports write that form
// and the import reads it back equal; the INSERT export writes it as text; a copy into a
// second database carries the arrays exactly. What the server holds is checked element by
// element through SQL, apart from the program's own reading.

#include "../../support/copyerrors.h"
#include "../../support/exportrun.h"
#include "../../support/liveconnection.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "data/copyobjectsthread.h"
#include "data/export/csvsettingfrm.h"
#include "data/export/exportthread.h"
#include "data/export/mcsvexporter.h"
#include "data/export/msimplexmlexporter.h"
#include "data/export/msqlexporter.h"
#include "data/export/sqlsettingfrm.h"
#include "data/export/xmlsettingfrm.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/importthread.h"
#include "data/import/xmldatapacketreader.h"
#include "platform/dataset/field.h"
#include "support/errorboxes.h"

#include <QPointer>
#include <QtTest>

using namespace TestSupport;

namespace
{

// The order here is the order of the values in Rows, and Fill inserts by position, so a new column
// must go into both at the same place. A single bound counts from 1, so Q INTEGER[4] has elements
// 1 to 4, while M has 2 x 3 elements, from [0,1] to [1,3]. The text forms of M and TS, which start
// at 0, carry their bounds in front of the elements.
const QString Columns = QStringLiteral(
    "ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10), L VARCHAR(15)[5] CHARACTER SET NONE, "
    "U VARCHAR(20)[3], Q INTEGER[4], M INTEGER[0:1, 1:3], N NUMERIC(9,2)[2], D DATE[2], "
    "TS TIMESTAMP[0:1], C CHAR(3)[2]");
// The columns of Columns without ID and NAME. dataPageShowsTextForm checks each of them for its
// field type and for being read-only.
const QStringList ArrayColumns{"L", "U", "Q", "M", "N", "D", "TS", "C"};

// Each row's values in the text form, NULL as an empty QByteArray.
const QList<QList<QByteArray>> Rows{
    {"1", "one", R"({"English","Japanese","","French","x"})",
     QStringLiteral("{\"a,\\\"b\\\"{c}\\\\d\",\"Gr\u00fc\u00dfe \u2013 \u4e2d\u6587 \U0001F600\","
                    "\" two \"}")
         .toUtf8(),
     "{1,-2,2147483647,-2147483648}", "[0:1][1:3]={{1,2,3},{4,5,6}}", "{12.50,-0.01}",
     "{2020-02-29,0001-01-01}", "[0:1]={2021-06-30 23:59:59.123400,1899-12-30 00:00:00}",
     R"({"ab","x"})"},
    {"2", "", {}, {}, {}, {}, {}, {}, {}, {}},
    {"3", "three", "{\"NULL\",\"\\\\\",\"'\",\";\",\"tab\tx\"}", R"({"","",""})", "{0,0,0,0}",
     "[0:1][1:3]={{0,0,0},{0,0,0}}", "{0.00,0.00}", "{9999-12-31,1858-11-17}",
     "[0:1]={2000-01-01 00:00:00,2000-01-01 00:00:00.000100}", R"({"","ab"})"}};

// What the server holds, element by element through SQL (arrays read as "|"-joined elements).
// The server pads a CHAR element of a multi-byte character set to its byte length, more
// characters than the column's: such elements are compared trimmed.
const QString Elements = QStringLiteral(
    "SELECT ID, L[1] || '|' || L[2] || '|' || L[3] || '|' || L[4] || '|' || L[5], "
    "U[1] || '|' || U[2] || '|' || U[3], Q[1] || '|' || Q[2] || '|' || Q[3] || '|' || Q[4], "
    "M[0,1] || '|' || M[0,3] || '|' || M[1,1] || '|' || M[1,3], N[1] || '|' || N[2], "
    "D[1] || '|' || D[2], TS[0] || '|' || TS[1], TRIM(C[1]) || '|' || TRIM(C[2]) FROM %1 ORDER BY "
    "ID");

// The result goes straight into SQL text. Names such as "ARR src" hold a space and small letters,
// which Firebird takes only in quotes.
QString Quoted(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::Firebird);
}

// Keeps NULL, the empty string and the word NULL apart: they become NULL, <> and <NULL>.
QString Show(const QByteArray &Value, bool Null)
{
    return Null ? QStringLiteral("NULL") : u'<' + QString::fromUtf8(Value) + u'>';
}

// The rows as the data page's query reads them, a line each.
QStringList ReadTexts(TMConnection &Conn, const QString &Table)
{
    TMReadOnlyQuery query(&Conn);
    // The order by ID matters: the lines are compared by position with those of Expected and of
    // other tables.
    query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(Quoted(Table)));
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        QStringList row;
        for (int i = 0; i < query.FieldCount(); ++i) {
            // The null flag is taken from the cell and not judged from the bytes, since an empty
            // string has no bytes either. Row 2 has both: an empty NAME and NULL arrays.
            const TCell cell = query.CurrentCell(i);
            row << Show(QByteArray(cell.value.constData(), cell.value.size()), cell.null);
        }
        rows << row.join(u'|');
    }
    return rows;
}

// Builds from Rows the same lines that ReadTexts builds from a table. A "" in Rows is empty but
// not null, while {} is null, so row 2 becomes <2>|<>| followed by eight times NULL.
QStringList Expected()
{
    QStringList rows;
    for (const QList<QByteArray> &row : Rows) {
        QStringList values;
        for (const QByteArray &value : row)
            values << Show(value, value.isNull());
        rows << values.join(u'|');
    }
    return rows;
}

// Reads single elements by subscript, so the server and not the program takes the arrays apart. Of
// M it reads the four corner elements. A NULL array makes its whole concatenation NULL.
QStringList HeldElements(TMConnection &Conn, const QString &Table)
{
    return queryRows(Conn, Elements.arg(Quoted(Table)));
}

} // namespace

// The tests share the table m_source, which initTestCase fills once, and they compare against it,
// so none may change its rows. A test that writes successfully does so into a table of its own or
// into the second database. Qt Test runs a _data slot just before its test and after initTestCase,
// which is why refusedTextNamesColumn_data can already use the table names set there.
class TestFirebirdArraysLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void dataPageShowsTextForm();
    void insertExportWritesTextForm();
    void insertExportRefusesArrays_data();
    void insertExportRefusesArrays();
    void exportImportRoundTrip_data();
    void exportImportRoundTrip();
    void copyCarriesArrays();
    void refusedTextNamesColumn_data();
    void refusedTextNamesColumn();

private:
    void CreateTable(TMConnection &Conn, const QString &Table);
    void Fill(const QString &Table);
    void CompareToSource(TMConnection &Conn, const QString &Table);

    TMConnection m_conn;
    // The target of copyCarriesArrays; the other tests work in m_conn.
    TMConnection m_second;
    // Holds a space and small letters, so a statement that leaves the name unquoted fails.
    QString m_source;
    // An empty table of the same columns whose name holds "%1".
    QString m_percentName;
    TempFolder m_folder;
};

// Both texts go into one call of arg, which replaces the markers in a single pass. With two
// chained calls the "%1" inside m_percentName would be taken for a marker and replaced.
void TestFirebirdArraysLive::CreateTable(TMConnection &Conn, const QString &Table)
{
    Conn.ExecuteSQL(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(Table), Columns));
}

// The rows go in through one prepared INSERT, each array bound as its text form.
void TestFirebirdArraysLive::Fill(const QString &Table)
{
    // The values lie one after another without row breaks, and columns tells where a row ends: 3
    // rows of 10 values make 30 entries. The row is always written through m_conn, so the table
    // must be there.
    Access::BulkRows rows;
    rows.columns = int(Rows.first().size());
    // isNull decides between the two kinds, so the empty NAME of row 2 goes in as an empty string
    // and its {} arrays as NULL. Numbers and dates are bound as text too, and the server converts
    // them.
    for (const QList<QByteArray> &row : Rows)
        for (const QByteArray &value : row)
            rows.append(value.isNull() ? Access::BulkRows::Null : Access::BulkRows::Text, value);
    QStringList markers;
    for (int i = 0; i < rows.columns; ++i)
        markers << QStringLiteral("?");
    // The statement names no columns, so the ten markers fill them in the order of Columns.
    m_conn.InsertBulk(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                          .arg(Quoted(Table), markers.join(QStringLiteral(", "))),
                      rows);
}

// Compares twice: the text forms as the program reads them, and the elements as the server gives
// them. The second would show a wrong value that the program writes and reads back with the same
// mistake. A failing QCOMPARE leaves only this helper, and the calling test runs on.
void TestFirebirdArraysLive::CompareToSource(TMConnection &Conn, const QString &Table)
{
    QCOMPARE(ReadTexts(Conn, Table), ReadTexts(m_conn, m_source));
    QCOMPARE(HeldElements(Conn, Table), HeldElements(m_conn, m_source));
}

void TestFirebirdArraysLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(fb, Server::Firebird);
    connectNewFirebirdDatabase(m_conn, fb, uniqueName(QStringLiteral("fbarr")));
    connectNewFirebirdDatabase(m_second, fb, uniqueName(QStringLiteral("fbarr2")));
    m_source = QStringLiteral("ARR src");
    CreateTable(m_conn, m_source);
    Fill(m_source);
    m_percentName = QStringLiteral("ARR %1");
    CreateTable(m_conn, m_percentName);
    // The server holds the elements the text forms name.
    const QStringList held = HeldElements(m_conn, m_source);
    // Guards the three subscripts below. A failure in initTestCase also keeps Qt Test from running
    // the tests, which would have no sound source to compare with.
    QCOMPARE(held.size(), 3);
    // The empty third element of L leaves nothing between the two bars after Japanese. M shows its
    // corners 1, 3, 4 and 6 out of {{1,2,3},{4,5,6}}. The server writes four digits of a second's
    // fraction, so .123400 comes back as .1234.
    QCOMPARE(held[0],
             QStringLiteral("1|English|Japanese||French|x|a,\"b\"{c}\\d|Gr\u00fc\u00dfe \u2013 "
                            "\u4e2d\u6587 \U0001F600| two |1|-2|2147483647|-2147483648|1|3|4|6|"
                            "12.50|-0.01|2020-02-29|0001-01-01|2021-06-30 23:59:59.1234|"
                            "1899-12-30 00:00:00.0000|ab|x"));
    // Eight NULL concatenations after the ID leave eight bars with nothing between them.
    QCOMPARE(held[1], QStringLiteral("2||||||||"));
    // The quoted "NULL" in L is a word and not a missing element. The four bars after "tab\tx" are
    // the two inside U's three empty elements and one on each side of them.
    QCOMPARE(held[2], QStringLiteral("3|NULL|\\|'|;|tab\tx||||0|0|0|0|0|0|0|0|0.00|0.00|"
                                     "9999-12-31|1858-11-17|2000-01-01 00:00:00.0000|"
                                     "2000-01-01 00:00:00.0001||ab"));
}

// Qt Test calls this even when initTestCase failed or was skipped, so each connection is checked
// first. DROP DATABASE removes the database that the connection is attached to.
void TestFirebirdArraysLive::cleanupTestCase()
{
    if (m_conn.Connected())
        execQuietly(m_conn, QStringLiteral("DROP DATABASE"));
    if (m_second.Connected())
        execQuietly(m_second, QStringLiteral("DROP DATABASE"));
}

// The data page's editable query shows each array as its text form and leaves it out of what
// it writes: editing another column of the row keeps the arrays.
void TestFirebirdArraysLive::dataPageShowsTextForm()
{
    QCOMPARE(ReadTexts(m_conn, m_source), Expected());
    // The name is in capitals because CreateTable and Fill quote it while the statements below do
    // not. Firebird turns unquoted names into capitals, so both spellings mean the same table.
    const QString table = uniqueName(QStringLiteral("ARRPAGE")).toUpper();
    CreateTable(m_conn, table);
    Fill(table);
    // Taken before the edit, because the arrays are compared with this state and not with the text
    // forms.
    const QStringList before = HeldElements(m_conn, table);
    TMQuery query(&m_conn);
    query.SetSQL(QStringLiteral("SELECT FIRST 2 SKIP 0 * FROM %1 ORDER BY ID").arg(table));
    query.Open();
    for (const QString &name : ArrayColumns) {
        TField *field = query.FieldByName(name);
        QCOMPARE(field->DataType(), ftMemo);
        QVERIFY2(!field->CanModify(), qPrintable(name));
    }
    QCOMPARE(query.FieldByName(QStringLiteral("L"))->AsString(), QString::fromUtf8(Rows[0][2]));
    // The query stands on its first row after Open, so this edits the row with ID 1: its NAME
    // changes from "one" to "edited", and the other two rows keep theirs.
    query.Edit();
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("edited"));
    query.Post();
    query.Close();
    QCOMPARE(queryRows(m_conn, QStringLiteral("SELECT NAME FROM %1 ORDER BY ID").arg(table)),
             (QStringList{"edited", "", "three"}));
    QCOMPARE(HeldElements(m_conn, table), before);
    m_conn.ExecuteSQL(QStringLiteral("DROP TABLE ") + table);
}

// The exporter runs by itself here, not under a TExportThread as in insertExportRefusesArrays, and
// writes the arrays as quoted literals.
void TestFirebirdArraysLive::insertExportWritesTextForm()
{
    TMReadOnlyQuery query(&m_conn);
    query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(Quoted(m_source)));
    const QString script = m_folder.file(QStringLiteral("arrays.sql"));
    TSQLSettingFrame settings;
    TMSQLExporter exporter;
    settings.ApplyTo(exporter, DatabaseKind::Firebird);
    exporter.FormatSettings().TableName = QStringLiteral("COPY");
    exporter.Dataset = &query;
    exporter.FileName = script;
    QCOMPARE(exporter.Execute(), qint64(Rows.size()));
    const QString text = QString::fromUtf8(readFile(script));
    // mid(2) skips ID and NAME. Each value is escaped before the search, as the script holds it
    // escaped: L of row 3 contains an apostrophe.
    for (const QList<QByteArray> &row : Rows)
        for (const QByteArray &value : row.mid(2))
            if (!value.isNull())
                QVERIFY2(text.contains(u'\'' +
                                       EscapeSQLString(QString::fromUtf8(value),
                                                       DatabaseKind::Firebird, u'\'') +
                                       u'\''),
                         qPrintable(QString::fromUtf8(value) + u'\n' + text));
}

void TestFirebirdArraysLive::insertExportRefusesArrays_data()
{
    QTest::addColumn<bool>("queryResult");
    QTest::newRow("table") << false;
    QTest::newRow("query result") << true;
}

// The INSERT export for Firebird, of the table or of a query's result over it, would write
// literals the server cannot take: it is refused, naming an array column, and the file that
// was there stays as it was.
void TestFirebirdArraysLive::insertExportRefusesArrays()
{
    QFETCH(bool, queryResult);
    // Each data row gets a folder of its own, so the file kept by one is not met by the other.
    const QString folder =
        m_folder.file(queryResult ? QStringLiteral("refused result") : QStringLiteral("refused")) +
        u'/';
    QVERIFY(QDir().mkpath(folder));
    // This must be the name under which the export would write, or the check that the file is
    // unchanged would prove nothing.
    const QString file = folder + m_source + QStringLiteral(".sql");
    {
        // The inner block closes the file, so its content is on disk and no handle is open when
        // the export starts.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    TMReadOnlyQuery query(&m_conn);
    auto *thread = new TExportThread;
    thread->Connection = &m_conn;
    thread->Format = 3;
    thread->OutputDirectory = folder;
    // The two ways into the export: the open query with the names given by hand, or just the
    // table's name, from which the thread reads for itself.
    if (queryResult) {
        query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(Quoted(m_source)));
        thread->DataSet = &query;
        thread->FileBaseName = m_source;
        thread->TableName = m_source;
    } else {
        thread->SetObjectNames({m_source});
    }
    auto sql = std::make_unique<TMSQLExporter>();
    TSQLSettingFrame().ApplyTo(*sql, DatabaseKind::Firebird);
    thread->SetExporter(std::move(sql));
    ExportRun run;
    RunExportThread(thread, run);
    // A failed check inside RunExportThread returns from that function only, so the test has to
    // stop here by itself.
    if (QTest::currentTestFailed())
        return;
    // The refusal counts whether it was reported as a message or in an error box, so both are
    // searched as one text.
    const QString said = (run.Messages + run.Boxes).join(u'\n');
    QVERIFY2(said.contains(QLatin1String("is an array")), qPrintable(said));
    QVERIFY2(!run.Messages.contains(QStringLiteral("Finished.")), qPrintable(said));
    QCOMPARE(readFile(file), QByteArray("kept"));
}

void TestFirebirdArraysLive::exportImportRoundTrip_data()
{
    // The numbers mean something in exportImportRoundTrip only: 0 takes the text branch, 1 and 2
    // take the XML branch, where 2 writes the fields as attributes.
    QTest::addColumn<int>("format");
    QTest::newRow("delimited text") << 0;
    QTest::newRow("XML elements") << 1;
    QTest::newRow("XML attributes") << 2;
}

// The rows go from the query through an exporter into a file, and from there through the matching
// reader and the import thread into a new table, which must then equal the source.
void TestFirebirdArraysLive::exportImportRoundTrip()
{
    QFETCH(int, format);
    TMReadOnlyQuery query(&m_conn);
    query.OpenSQL(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(Quoted(m_source)));
    const QString file = m_folder.file(uniqueName(QStringLiteral("arrays")));
    auto formats = std::make_unique<TImportFormatSettings>();
    std::unique_ptr<TMDataPacketReader> reader;
    if (format == 0) {
        TCSVSettingFrame settings;
        TMCSVExporter exporter;
        settings.ApplyTo(exporter);
        exporter.Dataset = &query;
        exporter.FileName = file;
        exporter.Execute();
        // The delimiters come from the same settings frame that the exporter used, so writer and
        // reader agree on them.
        reader = TCSVDataPacketReader::CreateFromFile(file, true, settings.GetFieldDelimiter(),
                                                      settings.GetTextQualifier(),
                                                      settings.GetRowDelimiter());
    } else {
        TXMLSettingFrame settings;
        settings.SetFieldAsAttributes(format == 2);
        TMSimpleXMLExporter exporter;
        settings.ApplyTo(exporter);
        exporter.Dataset = &query;
        exporter.FileName = file;
        exporter.Execute();
        auto xml = TXMLDataPacketReader::CreateFromFile(file);
        // Must be the same choice as for the exporter above, or the reader would look for the
        // fields in the wrong place. The row node is then the first candidate that the reader
        // finds in the file.
        xml->SetFieldAsAttributes(format == 2);
        xml->SetRowNode(xml->GetRowCandidates().value(0));
        reader = std::move(xml);
    }
    const QByteArray written = readFile(file);
    // Makes sure that array elements reached the file at all, so that a failing export is not
    // mistaken for a failing import.
    QVERIFY2(written.contains("English") && written.contains("2147483647"), written.constData());

    const QString into = uniqueName(QStringLiteral("ARRIN")).toUpper();
    CreateTable(m_conn, into);
    auto mapping = std::make_unique<TImportFieldDefs>();
    std::vector<std::unique_ptr<TImportFieldDef>> defs;
    // Maps each column to the one of the same name. The mapping gets bare pointers while defs owns
    // the definitions, so defs has to live until the import is over.
    for (int i = 0; i < query.FieldCount(); ++i) {
        auto def = std::make_unique<TImportFieldDef>();
        def->SourceName = def->TargetName = query.Fields()[i]->FieldName();
        mapping->append(def.get());
        defs.push_back(std::move(def));
    }
    reader->SetFieldDefs(std::move(mapping));
    reader->SetFormatSettings(std::move(formats));
    TImportThread thread;
    thread.Connection = &m_conn;
    thread.TableName = into;
    thread.Reader = reader.get();
    ErrorBoxes boxes;
    // Called directly, not started as a thread, so the import is finished when the call returns
    // and its result can be read. The error boxes are collected from before this call.
    thread.Execute();
    const TImportResult result = thread.Result();
    QVERIFY2(result.Failed == 0 && boxes.Texts.isEmpty(),
             qPrintable(result.Errors.join(u'\n') + boxes.Texts.join(u'\n') + u'\n' +
                        QString::fromUtf8(written)));
    CompareToSource(m_conn, into);
    m_conn.ExecuteSQL(QStringLiteral("DROP TABLE ") + into);
}

void TestFirebirdArraysLive::copyCarriesArrays()
{
    TCopyObjectsThread thread;
    thread.Sources.push_back({&m_conn, ItemType::Table, QString(), m_source});
    thread.Target.Connection = &m_second;
    thread.Target.Valid = true;
    const QStringList errors = CopyErrors(thread);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    // The target was given no taken names, so the copy is looked up under its source's name.
    CompareToSource(m_second, m_source);
}

void TestFirebirdArraysLive::refusedTextNamesColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("why");
    QTest::newRow("too few elements") << m_source << "Q" << QByteArray("{1,2,3}") << "fewer than 4";
    QTest::newRow("NULL element") << m_source << "Q" << QByteArray("{1,2,NULL,4}") << "no NULL";
    // M is declared with [0:1, 1:3]. The text has the right number of elements, but its first
    // bound runs from 1 to 2.
    QTest::newRow("other bounds") << m_source << "M" << QByteArray("[1:2][1:3]={{1,2,3},{4,5,6}}")
                                  << "bounds differ";
    QTest::newRow("not a number") << m_source << "Q" << QByteArray("{1,2,x,4}")
                                  << "conversion error";
    // "sixteen letters!" has 16 characters, one more than VARCHAR(15) holds.
    QTest::newRow("element too long")
        << m_source << "L" << QByteArray(R"({"a","sixteen letters!","","",""})")
        << "longer than its 15";
    // The same value as above, for a table whose name must come out unchanged in the error message
    // although it looks like a marker of arg.
    QTest::newRow("element too long, %1 in the table's name")
        << m_percentName << "L" << QByteArray(R"({"a","sixteen letters!","","",""})")
        << "longer than its 15";
    // 21 characters of two bytes each make 42 bytes. A VARCHAR(20) in UTF8 has room for 80, so
    // only a count of characters finds this one too long.
    QTest::newRow("element too long in UTF8")
        << m_source << "U"
        << QStringLiteral("{\"\",\"\",\"%1\"}").arg(QString(21, QChar(0x00fc))).toUtf8()
        << "longer than its 20";
    // The length 13 is given because the constructor would otherwise stop at the NUL, after {"a.
    QTest::newRow("NUL in text") << m_source << "U" << QByteArray("{\"a\0b\",\"\",\"\"}", 13)
                                 << "NUL";
}

// A value that is not an array of the column's shape and types is refused with the column's
// name (or the server's reason), and nothing is written.
void TestFirebirdArraysLive::refusedTextNamesColumn()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QByteArray, value);
    QFETCH(QString, why);
    Access::BulkRows rows;
    rows.columns = 2;
    // No row of Rows has the ID 99, so the count at the end finds just what this insert left
    // behind.
    rows.append(Access::BulkRows::Integer, "99");
    rows.append(Access::BulkRows::Text, value);
    try {
        m_conn.InsertBulk(
            QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (?, ?)").arg(Quoted(table), column),
            rows);
        // QFAIL returns from the test and throws nothing, so the catch below does not swallow it.
        QFAIL("accepted");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.message().contains(table + u'.' + column) && e.message().contains(why),
                 qPrintable(e.message()));
    }
    QCOMPARE(queryRows(m_conn,
                       QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = 99").arg(Quoted(table))),
             QStringList{"0"});
}

QTEST_MAIN(TestFirebirdArraysLive)
#include "tst_firebirdarrayslive.moc"
