// The import thread against PostgreSQL, MariaDB, Firebird (Server::Firebird) and SQLite: every
// row of a file arrives typed, or the run names the rows that did not and why.

#include "data/import/csvdatapacketreader.h"
#include "data/import/importstatements.h"
#include "data/import/importthread.h"
#include "data/import/importvalues.h"
#include "data/import/xmldatapacketreader.h"
#include "importfixture.h"
#include "resources/uistrings.h"
#include "support/errorboxes.h"
#include "support/liveconnection.h"

#include <QPointer>
#include <QtTest>

using namespace ImportFixture;

namespace
{

struct Run {
    TImportResult Result;
    QStringList Messages;
    QStringList Errors; // error boxes
    QList<qint64> Progress;
};

// Runs the import on a thread of its own, or on this thread when Threaded is false.
void RunImport(TMConnection &Conn, TMDataPacketReader &Reader, const QString &Table,
               bool StopOnError, Run &Out, bool Threaded = true, int BatchRows = 0,
               bool BulkInsert = true)
{
    ErrorBoxes boxes;
    auto *thread = new TImportThread;
    thread->BulkInsert = BulkInsert;
    thread->Connection = &Conn;
    thread->TableName = Table;
    thread->Reader = &Reader;
    thread->StopOnError = StopOnError;
    if (BatchRows > 0)
        thread->BatchRows = BatchRows;
    bool done = false;
    thread->OnMessage = [&](const QString &Text, bool) { Out.Messages << Text; };
    thread->OnProgress = [&](qint64 Rows) { Out.Progress << Rows; };
    thread->OnFinish = [&](const TImportResult &Result) {
        Out.Result = Result;
        done = true;
    };
    if (Threaded) {
        QPointer<TImportThread> guard(thread);
        thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(done, 300000);
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000); // it frees itself
    } else {
        thread->Execute();
        delete thread;
    }
    Out.Errors = boxes.Texts;
}

qint64 CountRows(TMConnection &Conn, const QString &Table)
{
    const QStringList rows = TestSupport::queryRows(
        Conn, QStringLiteral("SELECT COUNT(*) FROM ") + QuoteName(Table, Conn.DatabaseKind()));
    return rows.value(0).toLongLong();
}

void AddKinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"postgresql", "mysql", "firebird", "sqlite"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

struct TableGuard {
    TMConnection &Conn;
    QString Table;
    ~TableGuard()
    {
        TestSupport::execQuietly(Conn, QStringLiteral("DROP TABLE ") +
                                           QuoteName(Table, Conn.DatabaseKind()));
    }
};

} // namespace

class TestImportLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileForms_data();
    void fileForms();
    void badValueInRow117_data();
    void badValueInRow117();
    void serverRefusedRows_data();
    void serverRefusedRows();
    void copyReportsRowsAsInsertDoes_data();
    void copyReportsRowsAsInsertDoes();
    void copyIsOneBinaryCopy();
    void longCopyKeepsAWindow_data();
    void longCopyKeepsAWindow();
    void binaryCopyKeepsValues_data();
    void binaryCopyKeepsValues();
    void nullVersusNotNull_data();
    void nullVersusNotNull();
    void wrongTextsAreRowErrors_data();
    void wrongTextsAreRowErrors();
    void roundTrip_data();
    void roundTrip();
    void stopKeepsWhatWasWritten_data();
    void stopKeepsWhatWasWritten();
    void manualCommitLeavesTransactionToUser();
    void tableWithoutTransactions();
    void plainLiteralsAreValueLiterals_data();
    void plainLiteralsAreValueLiterals();
    void arrayNumbersAreNumbers();
    void bulkRowsAreInsertRows_data();
    void bulkRowsAreInsertRows();
    void firebirdBulkRowsAreInsertRows_data();
    void firebirdBulkRowsAreInsertRows();
};

void TestImportLive::fileForms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("form");
    for (const char *kind : {"postgresql", "mysql", "firebird", "sqlite"})
        for (const char *form : {"csv header", "csv no header", "xml elements", "xml attributes"})
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(form))))
                << QString::fromLatin1(kind) << QString::fromLatin1(form);
}

void TestImportLive::fileForms()
{
    QFETCH(QString, kind);
    QFETCH(QString, form);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const ScratchTable target(*conn, kind);
    const QString &table = target.Name;

    const QList<Row> rows = MakeRows(250);
    const QString path = folder.file(QStringLiteral("rows"));
    std::unique_ptr<TMDataPacketReader> reader;
    if (form.startsWith(u"csv")) {
        const bool header = form == u"csv header";
        TestSupport::writeFile(path, CsvFile(rows, header));
        auto csv = TCSVDataPacketReader::CreateFromFile(path, header, QStringLiteral(","),
                                                        QStringLiteral("\""), QString());
        reader = std::move(csv);
    } else {
        const bool attributes = form == u"xml attributes";
        TestSupport::writeFile(path, XmlFile(rows, attributes));
        auto xml = TXMLDataPacketReader::CreateFromFile(path);
        xml->SetFieldAsAttributes(attributes);
        const QList<TXMLRowCandidate> candidates = xml->GetRowCandidates();
        QCOMPARE(candidates.size(), 1);
        xml->SetRowNode(candidates[0]);
        reader = std::move(xml);
    }
    std::vector<std::unique_ptr<TImportFieldDef>> defs;
    Map(*reader, defs);
    if (form == u"csv no header") {
        // Without a header the fields are F0, F1 ...
        for (int i = 0; i < int(defs.size()); ++i)
            defs[size_t(i)]->SourceName = QStringLiteral("F%1").arg(i);
    }

    Run run;
    RunImport(*conn, *reader, table, false, run, true, 100);
    QVERIFY2(run.Errors.isEmpty(), qPrintable(run.Errors.join(u'\n')));
    QCOMPARE(run.Result.Rows, 250);
    QCOMPARE(run.Result.Imported, 250);
    QCOMPARE(run.Result.Failed, 0);
    QCOMPARE(run.Messages.first(), QStringLiteral("Importing ..."));
    QCOMPARE(run.Messages.last(), QStringLiteral("Finished. 250 rows imported."));
    QCOMPARE(run.Progress, (QList<qint64>{100, 200, 250}));
    Compare(*conn, table, rows);
}

void TestImportLive::badValueInRow117_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stop");
    for (const char *kind : {"postgresql", "mysql", "firebird", "sqlite"}) {
        QTest::newRow(qPrintable(QLatin1String(kind) + QStringLiteral(", go on")))
            << QString::fromLatin1(kind) << false;
        QTest::newRow(qPrintable(QLatin1String(kind) + QStringLiteral(", stop at errors")))
            << QString::fromLatin1(kind) << true;
    }
}

void TestImportLive::badValueInRow117()
{
    QFETCH(QString, kind);
    QFETCH(bool, stop);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const ScratchTable target(*conn, kind);
    const QString &table = target.Name;

    QList<Row> rows = MakeRows(250);
    QByteArray csv = CsvFile(rows, true);
    // Row 117's date becomes a time of day: the import itself refuses it (a text that reads as
    // no date goes to the server as it is). SQLite keeps any text in a date column, as the
    // file holds it: there the row's key becomes a text, which SQLite refuses.
    const bool sqlite = kind == u"sqlite";
    const QString good = rows[116].Born->toString(u"yyyy-MM-dd");
    const qsizetype at = csv.indexOf("\r\n117,");
    QVERIFY(at > 0);
    const qsizetype dateAt = csv.indexOf(good.toUtf8(), at);
    QVERIFY(dateAt > 0);
    if (sqlite)
        csv.insert(at + 2, 'x');
    else
        csv.replace(dateAt, good.size(), "10:30");
    const QString path = folder.file(QStringLiteral("bad.csv"));
    TestSupport::writeFile(path, csv);
    MappedCsv source(path);
    TCSVDataPacketReader *reader = source.Reader.get();

    Run run;
    RunImport(*conn, *reader, table, stop, run);
    QCOMPARE(run.Result.Failed, 1);
    QCOMPARE(run.Result.FailedRows, (QList<qint64>{117}));
    QCOMPARE(run.Errors.size(), 1);
    QVERIFY2(run.Errors[0].contains(sqlite ? QLatin1String("Row 117: Error 20: datatype mismatch")
                                           : QLatin1String("Row 117: '10:30' holds no date")),
             qPrintable(run.Errors[0]));
    // Never a bare "Finished." over a refused row.
    QVERIFY(run.Messages.last() != UIStrings::ImportFinished());
    if (stop) {
        QVERIFY(run.Result.RolledBack);
        QCOMPARE(run.Result.Imported, 0);
        QCOMPARE(CountRows(*conn, table), 0);
        QCOMPARE(run.Messages.last(),
                 QStringLiteral("Finished. Nothing was imported: row 117 was refused."));
    } else {
        QCOMPARE(run.Result.Imported, 249);
        QCOMPARE(run.Messages.last(),
                 QStringLiteral("Finished. 249 rows imported. 1 row was refused."));
        rows.removeAt(116);
        Compare(*conn, table, rows);
    }
}

void TestImportLive::serverRefusedRows_data()
{
    badValueInRow117_data();
}

void TestImportLive::serverRefusedRows()
{
    QFETCH(QString, kind);
    QFETCH(bool, stop);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const ScratchTable target(*conn, kind);
    const QString &table = target.Name;

    // Rows 50 and 180 repeat the key of the row before them: the server refuses them.
    QList<Row> rows = MakeRows(250);
    QList<Row> file = rows;
    file[49].Id = 49;
    file[179].Id = 179;
    const QString path = folder.file(QStringLiteral("dup.csv"));
    TestSupport::writeFile(path, CsvFile(file, true));
    MappedCsv source(path);
    TCSVDataPacketReader *reader = source.Reader.get();

    Run run;
    RunImport(*conn, *reader, table, stop, run, true, 64);
    QCOMPARE(run.Errors.size(), 1);
    QVERIFY2(run.Errors[0].contains(QLatin1String("Row 50: ")), qPrintable(run.Errors[0]));
    if (stop) {
        QCOMPARE(run.Result.FailedRows, (QList<qint64>{50}));
        QCOMPARE(CountRows(*conn, table), 0);
        QVERIFY(run.Result.RolledBack);
    } else {
        QCOMPARE(run.Result.FailedRows, (QList<qint64>{50, 180}));
        QVERIFY2(run.Errors[0].contains(QLatin1String("Refused rows: 50, 180")),
                 qPrintable(run.Errors[0]));
        QVERIFY2(run.Errors[0].contains(QLatin1String("Row 180: ")), qPrintable(run.Errors[0]));
        QCOMPARE(run.Result.Imported, 248);
        QCOMPARE(run.Messages.last(),
                 QStringLiteral("Finished. 248 rows imported. 2 rows were refused."));
        rows.removeAt(179);
        rows.removeAt(49);
        Compare(*conn, table, rows);
    }
}

void TestImportLive::copyReportsRowsAsInsertDoes_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("skip") << false;
    QTest::newRow("stop at errors") << true;
}

void TestImportLive::copyReportsRowsAsInsertDoes()
{
    // A plain PostgreSQL table takes its rows through COPY; one with a rule (which COPY would
    // skip) through INSERT. The same file refused in the same rows reads the same either way.
    QFETCH(bool, stop);
    const QString kind = QStringLiteral("postgresql");
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const ScratchTable plain(*conn, kind, QStringLiteral("cp"));
    const ScratchTable ruled(*conn, kind, QStringLiteral("ru"));
    const QString log = TestSupport::uniqueName(QStringLiteral("log"));
    const QString logged = TestSupport::uniqueName(QStringLiteral("logf"));
    const TableGuard logGuard{*conn, log};
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (tab text, statement text)").arg(log));
    conn->ExecuteSQL(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$BEGIN INSERT INTO %2 VALUES (TG_TABLE_NAME, "
                                    "current_query()); RETURN NULL; END$$")
                         .arg(logged, log));
    struct DropFunction {
        TMConnection &Conn;
        QString Name;
        ~DropFunction()
        {
            TestSupport::execQuietly(Conn, QStringLiteral("DROP FUNCTION %1() CASCADE").arg(Name));
        }
    } dropFunction{*conn, logged};
    for (const QString &table : {plain.Name, ruled.Name})
        conn->ExecuteSQL(QStringLiteral("CREATE TRIGGER %1_t AFTER INSERT ON %1 FOR EACH "
                                        "STATEMENT EXECUTE FUNCTION %2()")
                             .arg(table, logged));
    conn->ExecuteSQL(QStringLiteral("CREATE RULE %1_r AS ON INSERT TO %1 DO ALSO INSERT INTO %2 "
                                    "VALUES ('rule', NEW.id::text)")
                         .arg(ruled.Name, log));

    // Rows 50 and 180 repeat a key, row 120's name is too long for its column.
    QList<Row> rows = MakeRows(250);
    QList<Row> file = rows;
    file[49].Id = 49;
    file[179].Id = 179;
    file[119].Name = QString(101, u'n');
    const QString path = folder.file(QStringLiteral("refused.csv"));
    TestSupport::writeFile(path, CsvFile(file, true));
    Run copied, inserted;
    {
        MappedCsv source(path);
        RunImport(*conn, *source.Reader, plain.Name, stop, copied, true, 64);
    }
    {
        MappedCsv source(path);
        RunImport(*conn, *source.Reader, ruled.Name, stop, inserted, true, 64);
    }
    const QList<qint64> refused = stop ? QList<qint64>{50} : QList<qint64>{50, 120, 180};
    QCOMPARE(copied.Result.FailedRows, refused);
    QCOMPARE(inserted.Result.FailedRows, refused);
    // The messages name each table's own key.
    const auto named = [](QStringList Texts, const QString &Table) {
        return Texts.replaceInStrings(Table, QStringLiteral("<table>"));
    };
    QCOMPARE(named(copied.Result.Errors, plain.Name), named(inserted.Result.Errors, ruled.Name));
    QCOMPARE(named(copied.Errors, plain.Name), named(inserted.Errors, ruled.Name));
    QCOMPARE(copied.Messages, inserted.Messages);
    QVERIFY2(copied.Result.Errors.value(1).contains(QLatin1String("Row 120: ")) || stop,
             qPrintable(copied.Result.Errors.join(u'\n')));
    QCOMPARE(copied.Result.Imported, stop ? 0 : 247);
    QCOMPARE(CountRows(*conn, plain.Name), stop ? 0 : 247);
    if (!stop) {
        rows.removeAt(179);
        rows.removeAt(119);
        rows.removeAt(49);
        Compare(*conn, plain.Name, rows);
        Compare(*conn, ruled.Name, rows);
    }

    // Which way the rows went: the statements the trigger saw, and the rule's rows.
    const QStringList ways = TestSupport::queryRows(
        *conn, QStringLiteral("SELECT tab, CASE WHEN bool_and(statement LIKE 'COPY%') THEN "
                              "'copy' WHEN bool_or(statement LIKE 'COPY%') THEN 'some' ELSE "
                              "'insert' END FROM %1 WHERE tab <> 'rule' GROUP BY tab "
                              "ORDER BY tab <> '%2'")
                   .arg(log, plain.Name));
    if (!stop) {
        // The refused rows of the plain table were found by INSERT statements of one row.
        QCOMPARE(ways, (QStringList{plain.Name + QStringLiteral("|some"),
                                    ruled.Name + QStringLiteral("|insert")}));
        QCOMPARE(TestSupport::queryRows(*conn, QStringLiteral("SELECT count(*) FROM %1 WHERE "
                                                              "tab = 'rule'")
                                                   .arg(log)),
                 QStringList{QStringLiteral("247")});
    }
}

namespace
{

// A statement trigger that logs each statement writing to the tables into a table of its own;
// all dropped at the end.
struct StatementLog {
    StatementLog(TMConnection &Conn, const QStringList &Tables)
        : Conn(Conn), Log(TestSupport::uniqueName(QStringLiteral("log"))),
          Function(TestSupport::uniqueName(QStringLiteral("logf")))
    {
        Conn.ExecuteSQL(QStringLiteral("CREATE TABLE %1 (tab text, statement text)").arg(Log));
        Conn.ExecuteSQL(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                       "$$BEGIN INSERT INTO %2 VALUES (TG_TABLE_NAME, "
                                       "current_query()); RETURN NULL; END$$")
                            .arg(Function, Log));
        for (const QString &table : Tables)
            Conn.ExecuteSQL(QStringLiteral("CREATE TRIGGER %1_t AFTER INSERT ON %1 FOR EACH "
                                           "STATEMENT EXECUTE FUNCTION %2()")
                                .arg(table, Function));
    }
    ~StatementLog()
    {
        TestSupport::execQuietly(Conn, QStringLiteral("DROP FUNCTION %1() CASCADE").arg(Function));
        TestSupport::execQuietly(Conn, QStringLiteral("DROP TABLE %1").arg(Log));
    }
    // The statements that wrote to Table.
    QStringList Statements(const QString &Table) const
    {
        return TestSupport::queryRows(
            Conn,
            QStringLiteral("SELECT statement FROM %1 WHERE tab = '%2'").arg(Log, Table));
    }
    TMConnection &Conn;
    QString Log;
    QString Function;
};

} // namespace

void TestImportLive::copyIsOneBinaryCopy()
{
    // Batches of a plain PostgreSQL table go into one COPY in the binary form, not a COPY of
    // text per batch, and arrive exact.
    const QString kind = QStringLiteral("postgresql");
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const ScratchTable table(*conn, kind, QStringLiteral("bc"));
    const StatementLog log(*conn, {table.Name});
    const QList<Row> rows = MakeRows(3000);
    const QString path = folder.file(QStringLiteral("rows.csv"));
    TestSupport::writeFile(path, CsvFile(rows, true));
    MappedCsv source(path);
    Run run;
    RunImport(*conn, *source.Reader, table.Name, false, run, true, 500);
    QVERIFY2(run.Errors.isEmpty(), qPrintable(run.Errors.join(u'\n')));
    QCOMPARE(run.Result.Imported, 3000);
    const QStringList statements = log.Statements(table.Name);
    QCOMPARE(statements.size(), 1);
    QVERIFY2(statements[0].startsWith(QLatin1String("COPY ")) &&
                 statements[0].contains(QLatin1String("FORMAT binary")),
             qPrintable(statements[0]));
    Compare(*conn, table.Name, rows);
}

void TestImportLive::longCopyKeepsAWindow_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("all taken") << false;
    QTest::newRow("a refused row near the end") << true;
}

void TestImportLive::longCopyKeepsAWindow()
{
    // The rows of the open binary COPY are kept until it ends, to find a refused one: a long
    // import ends its COPY every few megabytes, so what is kept stays small, and a refused row
    // sends only the rows of its own COPY again. Its number and message are those of today.
    QFETCH(bool, refused);
    const QString kind = QStringLiteral("postgresql");
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const ScratchTable table(*conn, kind, QStringLiteral("lw"));
    const StatementLog log(*conn, {table.Name});
    QList<Row> rows = MakeRows(60000);
    QList<Row> file = rows;
    if (refused)
        file[59499].Id = 59000; // a key already taken
    const QString path = folder.file(QStringLiteral("rows.csv"));
    const QByteArray text = CsvFile(file, true);
    QVERIFY2(text.size() > 7 * 1024 * 1024 && text.size() < 15 * 1024 * 1024,
             qPrintable(QString::number(text.size())));
    TestSupport::writeFile(path, text);
    MappedCsv source(path);
    Run run;
    RunImport(*conn, *source.Reader, table.Name, false, run, true, 1000);
    if (refused) {
        QCOMPARE(run.Result.FailedRows, QList<qint64>{59500});
        QCOMPARE(run.Result.Errors.size(), 1);
        QVERIFY2(run.Result.Errors[0].startsWith(QLatin1String("Row 59500: ")) &&
                     run.Result.Errors[0].contains(QLatin1String("duplicate key")),
                 qPrintable(run.Result.Errors[0]));
        rows.removeAt(59499);
    } else {
        QVERIFY2(run.Errors.isEmpty(), qPrintable(run.Errors.join(u'\n')));
    }
    QCOMPARE(run.Result.Imported, qint64(rows.size()));
    Compare(*conn, table.Name, rows);
    // The binary COPYs the server kept: more than one, each of a few megabytes; with the
    // refused row, those before its own.
    const QStringList binary = log.Statements(table.Name).filter(QStringLiteral("FORMAT binary"));
    QVERIFY2(binary.size() >= (refused ? 1 : 2), qPrintable(QString::number(binary.size())));
}

void TestImportLive::binaryCopyKeepsValues_data()
{
    QTest::addColumn<bool>("nul");
    QTest::newRow("values at their limits") << false;
    QTest::newRow("and a text with a NUL") << true;
}

void TestImportLive::binaryCopyKeepsValues()
{
    // Values at the edges of their types reach a plain table through the binary COPY as they
    // reach one through INSERT statements (a table with a rule, which COPY would skip): every
    // column reads back the same from the server, and a refused row is reported the same.
    QFETCH(bool, nul);
    const QString kind = QStringLiteral("postgresql");
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const QString plain = TestSupport::uniqueName(QStringLiteral("bv"));
    const QString ruled = TestSupport::uniqueName(QStringLiteral("bvr"));
    const TableGuard plainGuard{*conn, plain};
    const TableGuard ruledGuard{*conn, ruled};
    const QStringList names{"id", "s",  "b",  "n", "f",  "d",  "t", "c",
                            "tm", "ts", "dt", "j", "by", "fl", "nm"};
    for (const QString &table : {plain, ruled})
        conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, s smallint, "
                                        "b bigint, n numeric, f real, d double precision, t text, "
                                        "c char(3), tm time, ts timestamp, dt date, j jsonb, "
                                        "by bytea, fl boolean, nm numeric(8,3))")
                             .arg(table));
    conn->ExecuteSQL(
        QStringLiteral("CREATE RULE %1_r AS ON INSERT TO %1 DO ALSO NOTHING").arg(ruled));
    const StatementLog log(*conn, {plain});
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString control =
        QString::fromUtf8("a\x01\x02\x1f\x7f b\tc\\d\r\ne\"f,g Zo\xc3\xab \xe6\x97\xa5 "
                          "\xf0\x9f\x98\x80 \\N \\.");
    const QStringList lines{
        names.join(u','),
        QStringLiteral("1,-32768,-9223372036854775808,123456789012345678901234567890."
                       "000000000012345,1.1754944e-38,5e-324,%1,ab,23:59:59.999999,"
                       "0001-01-01 00:00:00,9999-12-31,\"{\"\"k\"\": [1, 2.5, \"\"x\\\\ty\"\"]}\","
                       "0x%2,1,99999.999")
            .arg(Quoted(control), QString::fromLatin1(all.toHex().toUpper())),
        QStringLiteral("2,32767,9223372036854775807,-0.0001,-3.4028235e38,"
                       "1.7976931348623157e308,\"\",abc,00:00:00,1999-12-31 23:59:59.5,"
                       "2000-02-29,\"[]\",0x,0,-0.0005"),
        QStringLiteral("3,,,,,,,,,,,,,,"),
        QStringLiteral("4,0,0,0.000,0,-0,\"%1\",a,12:00:00,2262-04-11 23:47:16.854775,"
                       "1970-01-01,\"{}\",0x00FF,1,0")
            .arg(nul ? QStringLiteral("x") + QChar(0) + QStringLiteral("y") : QStringLiteral("xy")),
        QStringLiteral("5,7,7,100000,0.1,0.1,\"plain\",   ,01:02:03.4,2024-02-29 12:34:56.000001,"
                       "1900-03-01,\"null\",0xDEADBEEF,0,12.3456"),
    };
    const QString path = folder.file(QStringLiteral("values.csv"));
    TestSupport::writeFile(path,
                           (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    Run copied, inserted;
    {
        MappedCsv source(path, names);
        RunImport(*conn, *source.Reader, plain, false, copied, true, 2);
    }
    {
        MappedCsv source(path, names);
        RunImport(*conn, *source.Reader, ruled, false, inserted, true, 2);
    }
    QCOMPARE(copied.Result.FailedRows, inserted.Result.FailedRows);
    const auto named = [](QStringList Texts, const QString &Table) {
        return Texts.replaceInStrings(Table, QStringLiteral("<table>"));
    };
    QCOMPARE(named(copied.Result.Errors, plain), named(inserted.Result.Errors, ruled));
    QCOMPARE(copied.Result.Imported, inserted.Result.Imported);
    QCOMPARE(copied.Result.Imported, nul ? 4 : 5);
    QCOMPARE(copied.Result.FailedRows, nul ? QList<qint64>{4} : QList<qint64>{});
    if (!nul) {
        // All rows went in one binary COPY.
        const QStringList statements = log.Statements(plain);
        QCOMPARE(statements.size(), 1);
        QVERIFY2(statements[0].contains(QLatin1String("FORMAT binary")), qPrintable(statements[0]));
    }
    // Read in a session of its own, every column as the server prints it.
    std::unique_ptr<TMConnection> reader = ImportFixture::OpenConnection(kind, folder);
    QVERIFY(reader);
    const auto columns = [&](const QString &Table) {
        return TestSupport::queryRows(
            *reader, QStringLiteral("SELECT id, s, b, n, f, d, encode(convert_to(t, 'UTF8'), "
                                    "'hex'), c, tm, ts, dt, j, encode(by, 'hex'), fl, nm "
                                    "FROM %1 ORDER BY id")
                         .arg(Table));
    };
    const QStringList got = columns(plain);
    QCOMPARE(got, columns(ruled));
    QCOMPARE(got.size(), nul ? 4 : 5);
    QCOMPARE(got[0].section(u'|', 1, 5),
             QStringLiteral("-32768|-9223372036854775808|123456789012345678901234567890."
                            "000000000012345|1.1754944e-38|5e-324"));
    QCOMPARE(got[0].section(u'|', 6, 6), QString::fromLatin1(control.toUtf8().toHex()));
    QCOMPARE(got[0].section(u'|', 12, 12), QString::fromLatin1(all.toHex()));
    QCOMPARE(got[2], QStringLiteral("3") + QString(14, u'|'));
}

void TestImportLive::nullVersusNotNull_data()
{
    AddKinds();
}

void TestImportLive::nullVersusNotNull()
{
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const TDatabaseKind k = conn->DatabaseKind();
    const QString table = TestSupport::uniqueName(QStringLiteral("imp"));
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL, %3 VARCHAR(20) NOT NULL, "
                       "%4 VARCHAR(20), %5 INTEGER)")
            .arg(QuoteName(table, k), QuoteName(QStringLiteral("id"), k),
                 QuoteName(QStringLiteral("must"), k), QuoteName(QStringLiteral("may"), k),
                 QuoteName(QStringLiteral("num"), k)));
    TableGuard guard{*conn, table};
    const QString path = folder.file(QStringLiteral("n.csv"));
    // Row 2 leaves the NOT NULL text empty: it gets an empty text. Row 3 leaves the NOT NULL
    // number empty: an error for that row.
    TestSupport::writeFile(path, "id,must,may,num\n1,a,b,5\n2,,,\n,c,,\n");
    MappedCsv source(path, {"id", "must", "may", "num"}, {"id", "must"});
    TCSVDataPacketReader *reader = source.Reader.get();
    Run run;
    RunImport(*conn, *reader, table, false, run, false);
    QCOMPARE(run.Result.FailedRows, (QList<qint64>{3}));
    QVERIFY2(run.Errors.value(0).contains(QLatin1String("Row 3: '' is not a valid integer value")),
             qPrintable(run.Errors.value(0)));
    TMReadOnlyQuery q(conn.get());
    q.OpenSQL(QStringLiteral("SELECT * FROM ") + QuoteName(table, k) +
              QStringLiteral(" ORDER BY ") + QuoteName(QStringLiteral("id"), k));
    QCOMPARE(q.RecordCount(), 2);
    q.Next();
    QCOMPARE(q.FieldByName(QStringLiteral("id"))->AsInteger(), 2);
    QVERIFY(!q.FieldByName(QStringLiteral("must"))->IsNull());
    QCOMPARE(q.FieldByName(QStringLiteral("must"))->AsString(), QString());
    QVERIFY(q.FieldByName(QStringLiteral("may"))->IsNull());
    QVERIFY(q.FieldByName(QStringLiteral("num"))->IsNull());
}

void TestImportLive::wrongTextsAreRowErrors_data()
{
    AddKinds();
}

void TestImportLive::wrongTextsAreRowErrors()
{
    // A text that is no value of the column's kind in the chosen format refuses its row: it
    // never arrives as False, 0 or the zero date 1899-12-30. SQLite keeps a text that spells
    // no number as text in a number column and any text in a date column, as it does from its
    // own INSERT, and its row id refuses one.
    QFETCH(QString, kind);
    const bool sqlite = kind == u"sqlite";
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const ScratchTable target(*conn, kind);
    const QString path = folder.file(QStringLiteral("w.csv"));
    TestSupport::writeFile(path, "id,flag,born,stamp,amount,ratio\r\n"
                                 "1,1,2020-01-02,2020-01-02 03:04:05,1.5,2\r\n"
                                 "2,yes,2020-01-02,,,\r\n"
                                 "3,0,10:30,,,\r\n"
                                 "4,0,,10:30:00,,\r\n"
                                 "5,0,,,1,5,\r\n"
                                 "6,0,,,,2..5\r\n"
                                 "x7,0,,,,\r\n"
                                 "8,,,,,\r\n");
    MappedCsv source(path, {"id", "flag", "born", "stamp", "amount", "ratio"});
    Run run;
    RunImport(*conn, *source.Reader, target.Name, false, run, false);
    QCOMPARE(run.Result.FailedRows, (sqlite ? QList<qint64>{2, 7} : QList<qint64>{2, 3, 4, 6, 7}));
    QCOMPARE(run.Result.Imported, sqlite ? 6 : 3);
    const QString errors = run.Errors.value(0);
    QVERIFY2(errors.contains(QLatin1String("Row 2: 'yes' is not a valid ")), qPrintable(errors));
    QVERIFY2(sqlite || errors.contains(QLatin1String("Row 3: '10:30' holds no date")),
             qPrintable(errors));
    QVERIFY2(sqlite || errors.contains(QLatin1String("Row 4: '10:30:00' holds no date")),
             qPrintable(errors));
    QVERIFY2(sqlite || errors.contains(
                           QLatin1String("Row 6: '2..5' is not a valid floating point value")),
             qPrintable(errors));
    QVERIFY2(errors.contains(sqlite ? QLatin1String("Row 7: Error 20: datatype mismatch")
                                    : QLatin1String("Row 7: 'x7' is not a valid integer value")),
             qPrintable(errors));
    // Row 5 has one cell more than the header: the extra cell is reachable, not shifted in.
    const TDatabaseKind k = conn->DatabaseKind();
    const QStringList ids = TestSupport::queryRows(
        *conn, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                   .arg(QuoteName(QStringLiteral("id"), k), QuoteName(target.Name, k)));
    QCOMPARE(ids,
             (sqlite ? QStringList{"1", "3", "4", "5", "6", "8"} : QStringList{"1", "5", "8"}));
    if (sqlite) {
        TMConnection reading;
        reading.SetProtocol(QStringLiteral("sqlite"));
        reading.SetDatabase(conn->Database());
        reading.Connect();
        QCOMPARE(TestSupport::queryRows(reading,
                                        QStringLiteral("SELECT typeof(ratio) || quote(ratio) FROM "
                                                       "%1 WHERE id = 6")
                                            .arg(QuoteName(target.Name, k))),
                 QStringList{QStringLiteral("text'2..5'")});
        QCOMPARE(
            TestSupport::queryRows(reading, QStringLiteral("SELECT quote(born) || quote(stamp) "
                                                           "FROM %1 WHERE id IN (3, 4) "
                                                           "ORDER BY id")
                                                .arg(QuoteName(target.Name, k))),
            (QStringList{"'10:30'NULL", "NULL'10:30:00'"}));
    }
}

void TestImportLive::roundTrip_data()
{
    AddKinds();
}

void TestImportLive::roundTrip()
{
    // 10,000 rows read from a table, written as the export writes them (texts quoted, binary
    // as hexadecimal, NULL as an empty cell), and imported into a copy of the table.
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    const ScratchTable sourceTable(*conn, kind, QStringLiteral("src"));
    const ScratchTable targetTable(*conn, kind, QStringLiteral("dst"));
    const QString &source = sourceTable.Name;
    const QString &target = targetTable.Name;
    const QList<Row> rows = MakeRows(10000);
    const QString first = folder.file(QStringLiteral("first.csv"));
    TestSupport::writeFile(first, CsvFile(rows, true));
    {
        MappedCsv file(first);
        Run run;
        RunImport(*conn, *file.Reader, source, false, run);
        QCOMPARE(run.Result.Imported, 10000);
    }

    // The table's own texts, as its fields give them.
    const TDatabaseKind k = conn->DatabaseKind();
    TMReadOnlyQuery q(conn.get());
    q.OpenSQL(QStringLiteral("SELECT * FROM ") + QuoteName(source, k));
    QString text = ColumnNames().join(u',') + QStringLiteral("\r\n");
    for (; !q.Eof(); q.Next()) {
        QStringList cells;
        for (int i = 0; i < q.FieldCount(); ++i) {
            TField *f = q.Fields()[i];
            if (f->IsNull())
                cells << QString();
            else if (f->IsBinary())
                cells << QStringLiteral("0x") + QString::fromLatin1(f->AsBytes().toHex());
            else if (f->DataType() == ftBoolean)
                cells << (f->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0"));
            else if (IsTextFieldType(f->DataType()))
                cells << Quoted(f->AsString());
            else
                cells << f->AsString();
        }
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    q.Close();
    const QString second = folder.file(QStringLiteral("second.csv"));
    TestSupport::writeFile(second, text.toUtf8());
    MappedCsv copy(second);
    Run run;
    RunImport(*conn, *copy.Reader, target, false, run);
    QVERIFY2(run.Errors.isEmpty(), qPrintable(run.Errors.join(u'\n')));
    QCOMPARE(run.Result.Imported, 10000);
    Compare(*conn, target, rows);
}

void TestImportLive::stopKeepsWhatWasWritten_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QString>("kind");
    QTest::newRow("delimited text") << false << "postgresql";
    QTest::newRow("XML") << true << "postgresql";
    // Through MariaDB's bulk execute.
    QTest::newRow("delimited text, mysql") << false << "mysql";
}

void TestImportLive::stopKeepsWhatWasWritten()
{
    QFETCH(bool, xml);
    QFETCH(QString, kind);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const ScratchTable target(*conn, kind);
    const QString &table = target.Name;
    const QString path = folder.file(QStringLiteral("many"));
    std::unique_ptr<TMDataPacketReader> source;
    if (xml) {
        TestSupport::writeFile(path, XmlFile(MakeRows(20000), false));
        auto x = TXMLDataPacketReader::CreateFromFile(path);
        x->SetRowNode(x->GetRowCandidates().value(0));
        source = std::move(x);
    } else {
        TestSupport::writeFile(path, CsvFile(MakeRows(20000), true));
        source = TCSVDataPacketReader::CreateFromFile(path, true, QString(), QString(), QString());
    }
    std::vector<std::unique_ptr<TImportFieldDef>> defs;
    Map(*source, defs);
    TMDataPacketReader *reader = source.get();

    auto *thread = new TImportThread;
    thread->Connection = conn.get();
    thread->TableName = table;
    thread->Reader = reader;
    thread->BatchRows = 500;
    TImportResult result;
    bool done = false;
    // Stop after the second batch.
    thread->OnProgress = [&](qint64 Rows) {
        if (Rows >= 1000)
            thread->Terminate();
    };
    thread->OnFinish = [&](const TImportResult &R) {
        result = R;
        done = true;
    };
    QStringList messages;
    thread->OnMessage = [&](const QString &Text, bool) { messages << Text; };
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
    // Every row read before the stop is written; the rest of the file is not read.
    QVERIFY(result.Stopped);
    QVERIFY2(result.Imported >= 1000 && result.Imported < 20000,
             qPrintable(QString::number(result.Imported)));
    QCOMPARE(result.Rows, result.Imported);
    QCOMPARE(CountRows(*conn, table), result.Imported);
    QCOMPARE(messages.last(), QStringLiteral("Stopped. %1 rows imported.").arg(result.Imported));
}

void TestImportLive::manualCommitLeavesTransactionToUser()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), folder, false);
    const ScratchTable target(*conn, QStringLiteral("postgresql"));
    const QString &table = target.Name;
    conn->Commit();
    QList<Row> file = MakeRows(30);
    file[9].Id = 9; // row 10 refused
    const QString path = folder.file(QStringLiteral("m.csv"));
    TestSupport::writeFile(path, CsvFile(file, true));
    MappedCsv source(path);
    TCSVDataPacketReader *reader = source.Reader.get();
    Run run;
    RunImport(*conn, *reader, table, false, run, true, 8);
    QCOMPARE(run.Result.FailedRows, (QList<qint64>{10}));
    QCOMPARE(run.Result.Imported, 29);
    // The user's transaction is still usable and holds the rows; nothing was committed.
    QCOMPARE(CountRows(*conn, table), 29);
    conn->Rollback();
    QCOMPARE(CountRows(*conn, table), 0);
    conn->Commit();
}

void TestImportLive::tableWithoutTransactions()
{
    // A MyISAM table keeps the rows of a multi-row statement before a refused one: its rows go
    // one by one, so none is written twice and the refused one is named.
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("mysql"), folder);
    const QString table = TestSupport::uniqueName(QStringLiteral("imp"));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE `%1` (id INT NOT NULL PRIMARY KEY, v "
                                    "VARCHAR(10)) ENGINE=MyISAM")
                         .arg(table));
    TableGuard guard{*conn, table};
    const QString path = folder.file(QStringLiteral("my.csv"));
    TestSupport::writeFile(path, "id,v\n1,a\n2,b\n2,c\n3,d\n");
    MappedCsv source(path, {"id", "v"}, {});
    TCSVDataPacketReader *reader = source.Reader.get();
    Run run;
    RunImport(*conn, *reader, table, false, run, false);
    QCOMPARE(run.Result.FailedRows, (QList<qint64>{3}));
    QCOMPARE(TestSupport::queryRows(
                 *conn, QStringLiteral("SELECT id, v FROM `%1` ORDER BY id").arg(table)),
             (QStringList{"1|a", "2|b", "3|d"}));

    // Stop at errors could not undo the rows before a refused one: it is refused before any
    // row is written, and the run says so.
    conn->ExecuteSQL(QStringLiteral("DELETE FROM `%1`").arg(table));
    Run stopping;
    RunImport(*conn, *reader, table, true, stopping, false);
    QCOMPARE(stopping.Result.FatalError, UIStrings::ImportStopNeedsTransactions("MyISAM"));
    QCOMPARE(stopping.Result.Imported, 0);
    QCOMPARE(CountRows(*conn, table), 0);
}

void TestImportLive::plainLiteralsAreValueLiterals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("noBackslashEscapes");
    QTest::newRow("mysql") << "mysql" << false;
    QTest::newRow("mysql, no backslash escapes") << "mysql" << true;
    QTest::newRow("sqlite") << "sqlite" << false;
    QTest::newRow("postgresql") << "postgresql" << false;
}

// Multi-row statements are built from the file's bytes where a cell plainly is a value: each
// literal must be the one the value gives under the session's own quoting.
void TestImportLive::plainLiteralsAreValueLiterals()
{
    QFETCH(QString, kind);
    QFETCH(bool, noBackslashEscapes);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    if (noBackslashEscapes)
        conn->ExecuteSQL(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, "
                                        "',NO_BACKSLASH_ESCAPES')"));
    const struct {
        QByteArray cell;
        TFieldType type;
    } cells[] = {
        {"plain", ftString},
        {"it's", ftString},
        {"back\\slash \\' end", ftMemo},
        {"\"quoted \"\"x\"\", a\r\nb\"", ftWideString},
        {"Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac", ftWideMemo},
        {QByteArray("nul\0inside", 10), ftString},
        {"123", ftInteger},
        {"-45.60", ftFMTBcd},
        {"2000-01-02", ftDate},
        {"2000-01-02", ftDateTime},
        {"2000-01-02 03:04:05", ftTimeStamp},
        {"0xABcd00", ftBlob},
        {"0x", ftVarBytes},
    };
    std::vector<TFieldType> types;
    for (const auto &c : cells)
        types.push_back(c.type);
    const TImportStatements statements(*conn, QStringLiteral("t"), {QStringLiteral("a")}, types,
                                       {});
    int plainCount = 0;
    for (size_t i = 0; i < std::size(cells); ++i) {
        TCSVDataPacketReader reader(cells[i].cell + "\r\n");
        auto settings = std::make_unique<TImportFormatSettings>();
        settings->DecimalSeparator = u'.';
        settings->DateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
        reader.SetFormatSettings(std::move(settings));
        reader.First();
        const TImportValue value =
            ImportValues::ColumnValue(reader, 0, cells[i].type, false, conn->DatabaseKind());
        QByteArray expected;
        statements.AppendLiteral(expected, value, int(i));
        // SQLite takes dates only through their values, as the file holds them.
        if (!ImportValues::TPlainValues::Handles(cells[i].type, conn->DatabaseKind())) {
            QCOMPARE(value.Type, TImportValue::TextValue);
            QCOMPARE(value.Text.toUtf8(), cells[i].cell);
            continue;
        }
        QByteArray scratch;
        QByteArrayView text;
        TImportPlainValue plain;
        QVERIFY(reader.GetAsUtf8(0, scratch, text));
        QVERIFY(ImportValues::TPlainValues(reader).Read(cells[i].type, text, plain));
        // MariaDB's bulk cells, of the value and of the file's bytes, give back the literal
        // a refused row is written again with.
        if (statements.Bulk()) {
            Access::BulkRows fromValue, fromBytes;
            fromValue.columns = fromBytes.columns = 1;
            QVERIFY(statements.AppendBulk(fromValue, int(i), value));
            QVERIFY(statements.AppendBulk(fromBytes, int(i), plain));
            QCOMPARE(fromBytes.data, fromValue.data);
            QByteArray tuple;
            statements.AppendBulkTuple(tuple, fromBytes, 0);
            QCOMPARE(tuple, '(' + expected + ')');
        }
        QByteArray written;
        if (!statements.AppendLiteral(written, plain)) {
            QVERIFY(written.isEmpty());
            continue;
        }
        ++plainCount;
        QCOMPARE(written, expected);
    }
    // SQLite writes a text holding NUL and its three dates through their values; every other
    // cell goes plain.
    QCOMPARE(plainCount, int(std::size(cells)) - (kind == u"sqlite" ? 4 : 0));
}

// A number read from a source is written bare into PostgreSQL's array literal only when it
// plainly is one: any other text stays inside its element.
void TestImportLive::arrayNumbersAreNumbers()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, QStringLiteral("postgresql"), folder);
    const QString table = TestSupport::uniqueName(QStringLiteral("arr"));
    const QString injected = TestSupport::uniqueName(QStringLiteral("injected"));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (a int4, b text)").arg(table));
    const TableGuard guard{*conn, table};
    const TableGuard injectedGuard{*conn, injected};
    const TImportStatements statements(*conn, table,
                                       {QStringLiteral("a"), QStringLiteral("b")},
                                       {ftInteger, ftString},
                                       {QStringLiteral("int4"), QStringLiteral("text")});
    QVERIFY(statements.Arrays());
    const auto value = [](TImportValue::Kind Type, const QString &Text) {
        TImportValue v;
        v.Type = Type;
        v.Text = Text;
        return v;
    };
    std::vector<TImportRow> rows(2);
    rows[0].Values = {value(TImportValue::NumberValue, QStringLiteral("1")),
                      value(TImportValue::TextValue, QStringLiteral("one"))};
    rows[1].Values = {
        value(TImportValue::NumberValue,
              QStringLiteral("2}'::int4[], '{x}'::text[]); CREATE TABLE %1 (); --").arg(injected)),
        value(TImportValue::TextValue, QStringLiteral("two"))};
    QString error;
    try {
        conn->ExecuteSQL(statements.BatchStatement(rows));
    } catch (const EDatabaseError &E) {
        error = E.message();
    }
    QVERIFY2(error.contains(QLatin1String("invalid input syntax for type integer")),
             qPrintable(error));
    QCOMPARE(TestSupport::queryRows(*conn, QStringLiteral("SELECT CASE WHEN to_regclass('%1') IS NULL THEN 'none' "
                             "ELSE 'made' END, (SELECT COUNT(*) FROM %2)")
                                 .arg(injected, table)),
             QStringList{QStringLiteral("none|0")});
    // A plain number still goes bare and is stored.
    rows.pop_back();
    conn->ExecuteSQL(statements.BatchStatement(rows));
    QCOMPARE(CountRows(*conn, table), qint64(1));
}

void TestImportLive::bulkRowsAreInsertRows_data()
{
    QTest::addColumn<QString>("sqlMode");
    QTest::addColumn<bool>("stop");
    QTest::newRow("strict") << "STRICT_TRANS_TABLES" << false;
    QTest::newRow("strict, stop at errors") << "STRICT_TRANS_TABLES" << true;
    QTest::newRow("not strict") << "" << false;
    QTest::newRow("strict, no backslash escapes")
        << "STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES" << false;
    QTest::newRow("not strict, no backslash escapes") << "NO_BACKSLASH_ESCAPES" << false;
}

// MariaDB takes an InnoDB table's rows through the bulk execute of a prepared INSERT. Hostile
// values, and values the server truncates, warns about or refuses, must end as the multi-row
// INSERT statements leave them, with the same refused rows and messages. Batches of four rows
// hold the refused ones, and rows whose values go only as literals.
void TestImportLive::bulkRowsAreInsertRows()
{
    QFETCH(QString, sqlMode);
    QFETCH(bool, stop);
    const QString kind = QStringLiteral("mysql");
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    conn->ExecuteSQL(QStringLiteral("SET SESSION sql_mode = '%1'").arg(sqlMode));
    if (!conn->CanInsertBulk())
        QSKIP("this server has no bulk execute");
    const QStringList names{"id",  "short", "body",  "amount", "ratio", "small",
                            "big", "born",  "stamp", "pick",   "data"};
    const QString columns = QStringLiteral(
        "(id int NOT NULL PRIMARY KEY, short varchar(5), body mediumtext, amount decimal(6,2), "
        "ratio double, small tinyint, big bigint unsigned, born date, stamp datetime(3), "
        "pick enum('a','b'), data varbinary(8)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    const QString bulkTable = TestSupport::uniqueName(QStringLiteral("bulk"));
    const QString insertTable = TestSupport::uniqueName(QStringLiteral("ins"));
    const TableGuard bulkGuard{*conn, bulkTable};
    const TableGuard insertGuard{*conn, insertTable};
    for (const QString &table : {bulkTable, insertTable})
        conn->ExecuteSQL(QStringLiteral("CREATE TABLE ") + table + u' ' + columns);

    const QString longText = QString(100000, u'x') + QStringLiteral("\\' end");
    // One cell changed from a plain row: {column, cell as the file writes it}.
    const QList<QPair<int, QString>> changes{
        {1, QStringLiteral("\"a'b\\\"")}, // quote and backslashes
        {2, Quoted(QStringLiteral("it's \\' \\\\ \\n 日本 😀\r\nZoë"))},
        {2, Quoted(longText)},
        {1, QStringLiteral("\"\"")},      // an empty text, not NULL
        {1, QString()},                   // NULL
        {1, QStringLiteral("abcdefg")},   // too long: refused, or cut with a warning
        {3, QStringLiteral("12345.678")}, // out of range
        {3, QStringLiteral("1.005")},     // rounded
        {3, QStringLiteral("+5")},        // a literal only
        {4, QStringLiteral("1e300")},     // a literal only
        {4, QStringLiteral("0.1")},
        {4, QStringLiteral("-0")},  // a literal only
        {5, QStringLiteral("300")}, // out of range
        {6, QStringLiteral("-1")},  // out of range
        {6, QStringLiteral("18446744073709551615")},
        {7, QStringLiteral("2021-02-29")},            // no such day
        {8, QStringLiteral("2000-01-02")},            // midnight
        {9, QStringLiteral("c")},                     // not a member
        {10, QStringLiteral("0x")},                   // empty bytes
        {10, QStringLiteral("0x000102030405060708")}, // too long
        {0, QStringLiteral("3")},                     // a key already there
    };
    // Every row's texts hold a quote and a backslash, so the rows written again one at a
    // time need their escaping.
    const QStringList plain{QString(),
                            QStringLiteral("\"a'\\\""),
                            QStringLiteral("\"x\ny \\' 日本\""),
                            QStringLiteral("12.50"),
                            QStringLiteral("-19.75"),
                            QStringLiteral("7"),
                            QStringLiteral("42"),
                            QStringLiteral("2000-01-02"),
                            QStringLiteral("2000-01-02 03:04:05.678"),
                            QStringLiteral("b"),
                            QStringLiteral("0x00FF")};
    QByteArray csv = names.join(u',').toUtf8() + "\r\n";
    for (int i = 0; i < 2 * int(changes.size()); ++i) {
        QStringList cells = plain;
        cells[0] = QString::number(i + 1);
        if (i % 2 == 1)
            cells[changes[i / 2].first] = changes[i / 2].second;
        csv += cells.join(u',').toUtf8() + "\r\n";
    }
    csv.append("99,\"nul").append('\0').append("\",,,,,,,,,\r\n");
    const QString path = folder.file(QStringLiteral("hostile.csv"));
    TestSupport::writeFile(path, csv);

    const auto prepared = [&] {
        return TestSupport::queryRows(*conn, QStringLiteral("SHOW SESSION STATUS LIKE "
                                                            "'Com_stmt_prepare'"))
            .value(0)
            .section(u'|', 1)
            .toInt();
    };
    // The reads of a run prepare their SELECTs alike (FLOAT is read whole that way); only the
    // bulk run prepares its INSERT too.
    Run bulk, insert;
    int bulkPrepared = 0;
    {
        MappedCsv source(path, names);
        const int before = prepared();
        RunImport(*conn, *source.Reader, bulkTable, stop, bulk, true, 4, true);
        bulkPrepared = prepared() - before;
    }
    {
        MappedCsv source(path, names);
        const int before = prepared();
        RunImport(*conn, *source.Reader, insertTable, stop, insert, true, 4, false);
        QVERIFY2(prepared() - before < bulkPrepared,
                 qPrintable(QStringLiteral("%1 prepared, the bulk run %2")
                                .arg(prepared() - before)
                                .arg(bulkPrepared)));
    }
    QVERIFY(!insert.Result.FailedRows.isEmpty());
    QCOMPARE(bulk.Result.FailedRows, insert.Result.FailedRows);
    QCOMPARE(bulk.Result.Failed, insert.Result.Failed);
    QCOMPARE(bulk.Result.Imported, insert.Result.Imported);
    QCOMPARE(bulk.Result.RolledBack, insert.Result.RolledBack);
    const auto named = [](QStringList Texts, const QString &Table) {
        return Texts.replaceInStrings(Table, QStringLiteral("<table>"));
    };
    QCOMPARE(named(bulk.Result.Errors, bulkTable), named(insert.Result.Errors, insertTable));
    QCOMPARE(named(bulk.Errors, bulkTable), named(insert.Errors, insertTable));
    QCOMPARE(bulk.Messages, insert.Messages);
    // Every value as its bytes, NULL apart from an empty text.
    QStringList shown;
    for (const QString &name : names)
        shown << QStringLiteral("IFNULL(HEX(CAST(%1 AS BINARY)), 'NULL')").arg(name);
    const QString select = QStringLiteral("SELECT ") + shown.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM %1 ORDER BY id");
    const QStringList bulkRows = TestSupport::queryRows(*conn, select.arg(bulkTable));
    QCOMPARE(bulkRows, TestSupport::queryRows(*conn, select.arg(insertTable)));
    QCOMPARE(bulkRows.size(), stop ? 0 : int(insert.Result.Imported));
}

void TestImportLive::firebirdBulkRowsAreInsertRows_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("go on") << false;
    QTest::newRow("stop at errors") << true;
}

// Firebird takes the rows through one prepared INSERT, each value bound. Hostile texts,
// fractions of numbers and times, NULLs and values the server refuses end as the INSERT
// statements of each row leave them, with the same refused rows and messages, and the SQL held
// in the texts runs nowhere. Batches of four rows hold the refused ones, and rows whose values
// go only as literals.
void TestImportLive::firebirdBulkRowsAreInsertRows()
{
    QFETCH(bool, stop);
    const QString kind = QStringLiteral("firebird");
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_IMPORT_CONNECTION(conn, kind, folder);
    if (!conn->CanInsertBulk())
        QSKIP("this client has no prepared bulk insert");
    const QStringList names{"id",  "short", "body",  "amount", "ratio",
                            "big", "born",  "stamp", "tm",     "data"};
    const QStringList types{"INTEGER NOT NULL PRIMARY KEY",
                            "VARCHAR(5)",
                            "BLOB SUB_TYPE TEXT",
                            "NUMERIC(6,2)",
                            "DOUBLE PRECISION",
                            "BIGINT",
                            "DATE",
                            "TIMESTAMP",
                            "TIME",
                            "BLOB SUB_TYPE 0"};
    QStringList columns;
    for (qsizetype i = 0; i < names.size(); ++i)
        columns << QuoteName(names[i], DatabaseKind::Firebird) + u' ' + types[i];
    const QString bulkTable = TestSupport::uniqueName(QStringLiteral("bulk"));
    const QString insertTable = TestSupport::uniqueName(QStringLiteral("ins"));
    for (const QString &table : {bulkTable, insertTable})
        conn->ExecuteSQL(
            QStringLiteral("CREATE TABLE %1 (%2)")
                .arg(QuoteName(table, DatabaseKind::Firebird), columns.join(QStringLiteral(", "))));
    // The texts' SQL names this table unquoted.
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE victim (v VARCHAR(20))"));
    conn->ExecuteSQL(QStringLiteral("INSERT INTO victim VALUES ('keep')"));
    {
        // The prepared path is the one taken (the precondition of this test).
        TImportStatements statements(*conn, QuoteName(bulkTable, DatabaseKind::Firebird), names,
                                     {ftInteger, ftString, ftMemo, ftBCD, ftFloat, ftLargeint,
                                      ftDate, ftDateTime, ftTime, ftBlob},
                                     {});
        QVERIFY(statements.Bulk());
    }

    const QString longText = QString(100000, u'x') + QStringLiteral("' end");
    // One cell changed from a plain row: {column, cell as the file writes it}.
    const QList<QPair<int, QString>> changes{
        {2, Quoted(QStringLiteral("0); DELETE FROM victim; --"))},
        {2, Quoted(QStringLiteral("x'); INSERT INTO victim VALUES ('planted'); --"))},
        {1, QStringLiteral("\"a'b\\\"")}, // quote and backslashes
        {2, Quoted(QStringLiteral("it's \\' \n 日本 😀\r\nZoë"))},
        {2, Quoted(longText)},
        {1, QStringLiteral("\"\"")},      // an empty text, not NULL
        {1, QString()},                   // NULL
        {1, QStringLiteral("abcdefg")},   // too long: refused
        {3, QStringLiteral("12345.678")}, // out of range
        {3, QStringLiteral("1.005")},     // rounded
        {3, QStringLiteral("-0.01")},
        {3, QStringLiteral("+5")},    // a literal only
        {3, QString()},               // NULL
        {4, QStringLiteral("1e300")}, // a literal only
        {4, QStringLiteral("0.1")},
        {4, QStringLiteral("-0")},
        {4, QStringLiteral("2.2250738585072014e-308")},
        {5, QStringLiteral("-9223372036854775808")},
        {5, QStringLiteral("9223372036854775808")}, // out of range
        {6, QStringLiteral("2021-02-29")},          // no such day
        {7, QStringLiteral("2000-01-02")},          // midnight
        {7, QStringLiteral("2000-01-02 03:04:05.123456")},
        {7, QString()}, // NULL
        {8, QStringLiteral("23:59:59.9999")},
        {9, QStringLiteral("0x")}, // empty bytes
        {0, QStringLiteral("3")},  // a key already there
    };
    const QStringList plain{QString(),
                            QStringLiteral("\"a'\\\""),
                            QStringLiteral("\"x\ny \\' 日本\""),
                            QStringLiteral("12.50"),
                            QStringLiteral("-19.75"),
                            QStringLiteral("42"),
                            QStringLiteral("2000-01-02"),
                            QStringLiteral("2000-01-02 03:04:05.678"),
                            QStringLiteral("12:34:56.5"),
                            QStringLiteral("0x00FF27")};
    QByteArray csv = names.join(u',').toUtf8() + "\r\n";
    for (int i = 0; i < 2 * int(changes.size()); ++i) {
        QStringList cells = plain;
        cells[0] = QString::number(i + 1);
        if (i % 2 == 1)
            cells[changes[i / 2].first] = changes[i / 2].second;
        csv += cells.join(u',').toUtf8() + "\r\n";
    }
    const QString path = folder.file(QStringLiteral("hostile.csv"));
    TestSupport::writeFile(path, csv);

    Run bulk, insert;
    {
        MappedCsv source(path, names);
        RunImport(*conn, *source.Reader, bulkTable, stop, bulk, true, 4, true);
    }
    {
        MappedCsv source(path, names);
        RunImport(*conn, *source.Reader, insertTable, stop, insert, true, 4, false);
    }
    QVERIFY(!insert.Result.FailedRows.isEmpty());
    QCOMPARE(bulk.Result.FailedRows, insert.Result.FailedRows);
    QCOMPARE(bulk.Result.Failed, insert.Result.Failed);
    QCOMPARE(bulk.Result.Imported, insert.Result.Imported);
    QCOMPARE(bulk.Result.RolledBack, insert.Result.RolledBack);
    // The tables' keys have names of their own.
    const auto named = [](QStringList Texts, const QString &Table) {
        static const QRegularExpression key(QStringLiteral("INTEG_[0-9]+"));
        return Texts.replaceInStrings(Table, QStringLiteral("<table>"))
            .replaceInStrings(key, QStringLiteral("<key>"));
    };
    QCOMPARE(named(bulk.Result.Errors, bulkTable), named(insert.Result.Errors, insertTable));
    QCOMPARE(named(bulk.Errors, bulkTable), named(insert.Errors, insertTable));
    QCOMPARE(bulk.Messages, insert.Messages);
    // Every value: a text between brackets (NULL apart from an empty text), long texts and
    // bytes by length and hash, the rest as the server's text.
    QStringList shown;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString c = QuoteName(names[i], DatabaseKind::Firebird);
        const QString form = i == 1   ? QStringLiteral("'[' || %1 || ']'")
                             : i == 2 ? QStringLiteral("CHAR_LENGTH(%1) || ':' || HASH(%1)")
                             : i == 9 ? QStringLiteral("OCTET_LENGTH(%1) || ':' || HASH(%1)")
                                      : QStringLiteral("CAST(%1 AS VARCHAR(60))");
        shown << QStringLiteral("COALESCE(%1, 'NULL')").arg(form.arg(c));
    }
    const QString select = QStringLiteral("SELECT ") + shown.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM %1 ORDER BY 1");
    const QStringList bulkRows =
        TestSupport::queryRows(*conn, select.arg(QuoteName(bulkTable, DatabaseKind::Firebird)));
    QCOMPARE(bulkRows, TestSupport::queryRows(
                           *conn, select.arg(QuoteName(insertTable, DatabaseKind::Firebird))));
    QCOMPARE(bulkRows.size(), stop ? 0 : int(insert.Result.Imported));
    if (!stop) {
        const auto cell = [&](int Id, const QString &Column) {
            return TestSupport::queryRows(
                       *conn, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                  .arg(QuoteName(Column, DatabaseKind::Firebird),
                                       QuoteName(bulkTable, DatabaseKind::Firebird),
                                       QuoteName(QStringLiteral("id"), DatabaseKind::Firebird))
                                  .arg(Id))
                .value(0);
        };
        QCOMPARE(cell(2, QStringLiteral("body")), QStringLiteral("0); DELETE FROM victim; --"));
        QCOMPARE(cell(4, QStringLiteral("body")),
                 QStringLiteral("x'); INSERT INTO victim VALUES ('planted'); --"));
        QCOMPARE(cell(10, QStringLiteral("body")), longText);
        QCOMPARE(cell(20, QStringLiteral("amount")), QStringLiteral("1.01"));
        QCOMPARE(cell(22, QStringLiteral("amount")), QStringLiteral("-0.01"));
    }
    QCOMPARE(TestSupport::queryRows(*conn, QStringLiteral("SELECT v FROM victim")),
             QStringList{"keep"});
}

QTEST_MAIN(TestImportLive)
#include "tst_importlive.moc"
