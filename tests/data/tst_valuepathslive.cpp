// Values on the paths beside the grid's own, on the live servers, each read back with the
// server's own client or the file's bytes: Save To File of binary values, a filter ending in a
// comment, a MariaDB copy of the largest single, bytea typed into a cell, a result's INSERT
// script run by the mariadb client, and special values shown as the servers spell them.

#include "controls/MDBGrid.h"
#include "core/configfolder.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/copyobjectsthread.h"
#include "data/datasetfrm.h"
#include "data/export/exportdlg.h"
#include "data/export/exportfrm.h"
#include "data/export/sqlsettingfrm.h"
#include "platform/dataset/datasetmodel.h"
#include "support/datapage.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/serverclient.h"
#include "support/settingsfiles.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace TestSupport;

class TestValuePathsLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void saveBinaryToFile_data();
    void saveBinaryToFile();
    void filterEndingInComment_data();
    void filterEndingInComment();
    void mariaDbCopyKeepsSingles();
    void byteaTypedIntoCell_data();
    void byteaTypedIntoCell();
    void resultInsertScriptRunsInClient();
    void postgresResultScriptKeepsStyles_data();
    void postgresResultScriptKeepsStyles();
    void specialValuesShownAsServerSpells_data();
    void specialValuesShownAsServerSpells();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{

// The server's own client, its output; "<failed> ..." when it did not succeed. The statement,
// or else the script in InputFile.
QString RunClient(const QString &Kind, const QString &Sql, const QString &InputFile = {})
{
    QString script = Sql + u';';
    if (!InputFile.isEmpty()) {
        QFile file(InputFile);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<failed> cannot read ") + InputFile;
        script = QString::fromUtf8(file.readAll());
    }
    QString error;
    const QString out = RunServerClient(Kind, QString(), script, error);
    return error.isEmpty() ? out : QStringLiteral("<failed> ") + error;
}

// A result grid as the query page makes one, over the rows of a statement.
// UserStatement: run as the query page runs the user's statement, under the user's settings.
struct TResultGrid {
    TMReadOnlyQuery Query;
    TDataSetFrame Frame;
    TResultGrid(TMConnection &Conn, const QString &Sql, bool UserStatement = false) : Query(&Conn)
    {
        Query.UserStatement = UserStatement;
        Query.OpenSQL(Sql);
        Frame.resize(900, 600);
        Frame.BindDataForm(false);
        Frame.SetObjectType(ItemType::Query);
        Frame.AllowSort = false;
        Frame.SetObjectName(QStringLiteral("Result 1"));
        Frame.SetDataSet(&Query);
        Frame.show();
    }
};

// Saves the selected cell of the frame to the file, as the Save To File command does.
void SaveCell(TDataSetFrame &Frame, const QString &File)
{
    ModalAnswer<QFileDialog> save([&](QFileDialog *Dialog) {
        Dialog->selectFile(File);
        QMetaObject::invokeMethod(Dialog, "accept");
    });
    Frame.SaveDataBtnClick();
}

// Exports the result as INSERT statements into Table, into a file named after the result's own
// table; "<failed> ..." with the messages shown where it did not end quietly.
QString ExportResultScript(TResultGrid &Result, const TempFolder &Folder, const QString &Table,
                           const QString &FileBase)
{
    ModalAnswer<TExportDialog> answer([&](TExportDialog *Dialog) {
        TExportFrame *frame = Dialog->ExportCtrl;
        frame->SetOutputDirectory(Folder.path());
        frame->SetExportFormat(3);
        frame->SQLSettingCtrl->TableEdit->setText(Table);
        Dialog->OKBtn->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Dialog->IsRunning() && !frame->Thread(), 60000);
        Dialog->done(QDialog::Accepted);
    });
    MessageBoxes boxes;
    if (!Result.Frame.ExportTable(&Result.Query) || !boxes.Texts.isEmpty())
        return QStringLiteral("<failed> ") + boxes.Texts.join(u'\n');
    return Folder.file(FileBase + QStringLiteral(".sql"));
}

} // namespace

void TestValuePathsLive::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(!GetConfigFolder(true).isEmpty());
}

void TestValuePathsLive::saveBinaryToFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("literal");
    QTest::newRow("postgresql bytea") << "postgresql"
                                      << "bytea"
                                      << "'\\x00ff0d0a'::bytea";
    QTest::newRow("mysql varbinary") << "mysql"
                                     << "varbinary(16)"
                                     << "X'00FF0D0A'";
    QTest::newRow("mysql binary") << "mysql"
                                  << "binary(4)"
                                  << "X'00FF0D0A'";
    QTest::newRow("firebird octets") << "firebird"
                                     << "varchar(16) character set octets"
                                     << "x'00FF0D0A'";
    QTest::newRow("firebird char octets") << "firebird"
                                          << "char(4) character set octets"
                                          << "x'00FF0D0A'";
    QTest::newRow("sqlite blob in a text column") << "sqlite"
                                                  << "text"
                                                  << "X'00FF0D0A'";
}

// A binary value saved to a file, from a table's page and from a result grid, is its bytes,
// whatever its column's type.
void TestValuePathsLive::saveBinaryToFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(QString, literal);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("vsave"));
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, b %2)").arg(table, type));
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, b) VALUES (1, %2)").arg(table, literal));
    const QByteArray bytes("\x00\xff\x0d\x0a", 4);

    std::unique_ptr<TDataSetFrame> page = OpenTableFrame(*conn, kind, table);
    page->show();
    QVERIFY(page->OpenData(1));
    SelectPageColumn(*page, "b");
    const QString fromPage = folder.file(QStringLiteral("page.bin"));
    SaveCell(*page, fromPage);
    QCOMPARE(readFile(fromPage), bytes);

    TResultGrid result(*conn, QStringLiteral("SELECT id, b FROM ") + table);
    TField *field = result.Query.FieldByName(QStringLiteral("b"));
    result.Frame.DataGrid->SetCol(result.Frame.DataGrid->DataModel()->ColumnOf(field) +
                                  result.Frame.DataGrid->FixedCols());
    QCOMPARE(result.Frame.GetSelectedField(), field);
    const QString fromResult = folder.file(QStringLiteral("result.bin"));
    SaveCell(result.Frame, fromResult);
    QCOMPARE(readFile(fromResult), bytes);
}

void TestValuePathsLive::filterEndingInComment_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<qint64>("rows"); // -1: the server refuses the filter
    for (const char *kind : {"postgresql", "mysql", "sqlite", "firebird"}) {
        QTest::addRow("%s line comment", kind)
            << QString::fromLatin1(kind) << "id = 1 -- the first row" << qint64(1);
        QTest::addRow("%s line comment after a condition with OR", kind)
            << QString::fromLatin1(kind) << "id = 1 OR id = 3 -- two" << qint64(2);
        QTest::addRow("%s closed block comment", kind)
            << QString::fromLatin1(kind) << "id = 2 /* the second */" << qint64(1);
        QTest::addRow("%s unterminated block comment", kind)
            << QString::fromLatin1(kind) << "id = 1 /* unterminated" << qint64(-1);
    }
    QTest::newRow("mysql hash comment") << "mysql"
                                        << "id = 3 # the third" << qint64(1);
}

// The filter box's text is the condition as the user wrote it: a comment at its end ends there,
// on every page read and in the count, and an unclosed one is the server's error.
void TestValuePathsLive::filterEndingInComment()
{
    QFETCH(QString, kind);
    QFETCH(QString, filter);
    QFETCH(qint64, rows);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("vfilter"));
    CreateNamedTable(*conn, kind, table, 5);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    // A row a page: the pages after the first are read by their key under the filter too.
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table, 1);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QCOMPARE(frame->RecordCount, qint64(5));
    frame->FilterEdit->setText(filter);
    MessageBoxes boxes;
    frame->FilterGoBtnClick();
    if (rows < 0) {
        QCOMPARE(boxes.Texts.size(), 1);
        QCOMPARE(frame->RecordCount, qint64(5));
        QCOMPARE(frame->GetDataSet()->RecordCount(), 1);
        return;
    }
    QCOMPARE(boxes.Texts, QStringList());
    QCOMPARE(frame->RecordCount, rows);
    QStringList seen;
    for (int page = 1; page <= frame->GetPageCount(); ++page) {
        if (page > 1)
            frame->NextPageBtnClick();
        QCOMPARE(boxes.Texts, QStringList());
        TDataSet *data = frame->GetDataSet();
        for (data->First(); !data->Eof(); data->Next())
            seen << PageField(*frame, "id")->AsString();
    }
    const QString where = filter.section(QRegularExpression(QStringLiteral("--|#|/\\*")), 0, 0);
    QCOMPARE(seen,
             queryRows(*conn,
                       QStringLiteral("SELECT id FROM %1 WHERE %2 ORDER BY id").arg(table, where)));
}

// Copying a table within one MariaDB server keeps each FLOAT the single it is: the largest, its
// negative and the least subnormal, read back by the mariadb client bit for bit.
void TestValuePathsLive::mariaDbCopyKeepsSingles()
{
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("mysql"), folder);
    const QString table = uniqueName(QStringLiteral("vsingle"));
    const QString copy = table + QStringLiteral("_copy1");
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id int PRIMARY KEY, fl FLOAT, d DOUBLE)").arg(table));
    const TCleanUp drop{
        *conn, {QStringLiteral("DROP TABLE ") + table, QStringLiteral("DROP TABLE ") + copy}};
    conn->ExecuteSQL(
        QStringLiteral("INSERT INTO %1 VALUES (1, 3.4028234663852886e38, 1), "
                       "(2, -3.4028234663852886e38, 2), (3, 1.401298464324817e-45, 3), "
                       "(4, 0.1, 0.1), (5, NULL, NULL)")
            .arg(table));
    auto *thread = new TCopyObjectsThread();
    std::unique_ptr<TCopyObjectsThread> owned(thread);
    thread->Sources.push_back({conn.get(), ItemType::Table, conn->Database(), table});
    thread->Target.Connection = conn.get();
    thread->Target.Container = conn->Database();
    thread->Target.Names = {table};
    thread->Target.Valid = true;
    QStringList errors;
    thread->OnMessage = [&errors](const QString &Text, bool IsError) {
        if (IsError)
            errors << Text;
    };
    thread->Execute();
    QCOMPARE(errors, QStringList());
    const QString read = QStringLiteral("SELECT id, CAST(fl AS DOUBLE), d FROM %1 ORDER BY id");
    const QString copied = RunClient(QStringLiteral("mysql"), read.arg(copy));
    QCOMPARE(copied, RunClient(QStringLiteral("mysql"), read.arg(table)));
    QCOMPARE(copied, QStringLiteral("1\t3.4028234663852886e38\t1\n2\t-3.4028234663852886e38\t2\n"
                                    "3\t1.401298464324817e-45\t3\n4\t0.10000000149011612\t0.1\n"
                                    "5\tNULL\tNULL\n"));
}

void TestValuePathsLive::byteaTypedIntoCell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // the hex the server holds; empty: refused
    QTest::newRow("psql's hex form") << "\\x410000"
                                     << "410000";
    QTest::newRow("hex in capitals with spaces between pairs") << "\\x41 FF"
                                                               << "41ff";
    QTest::newRow("empty hex") << "\\x"
                               << "";
    QTest::newRow("escape form") << "a\\\\b\\101"
                                 << "615c6241";
    QTest::newRow("plain text is its bytes") << "é"
                                             << "c3a9";
    QTest::newRow("odd number of digits") << "\\x410"
                                          << "<refused>";
    QTest::newRow("not a hexadecimal digit") << "\\x4g"
                                             << "<refused>";
    QTest::newRow("lone backslash") << "a\\b"
                                    << "<refused>";
}

// Text typed into a bytea cell of the grid is read as the server reads it (psql's forms) and
// stored; text a bytea cannot take is refused with a message and the cell keeps its value.
void TestValuePathsLive::byteaTypedIntoCell()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TempFolder folder;
    const QString kind = QStringLiteral("postgresql");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString table = uniqueName(QStringLiteral("vbytea"));
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, d bytea)").arg(table));
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id) VALUES (1)").arg(table));
    const QString held =
        QStringLiteral("SELECT coalesce(encode(d, 'hex'), 'NULL') FROM %1").arg(table);

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    SelectPageColumn(*frame, "d");
    TMDBGrid *grid = frame->DataGrid;
    grid->setFocus();
    QStringList boxes;
    {
        MessageBoxes answers;
        grid->SetEditorMode(true);
        auto *editor = qobject_cast<QLineEdit *>(grid->Editor());
        QVERIFY2(editor, "the bytea cell opens no editor");
        editor->setText(typed);
        grid->SetEditorMode(false);
        boxes = answers.Texts;
    }
    QStringList posted = PostOrCancel(*frame);
    if (stored == u"<refused>") {
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(typed), qPrintable(boxes[0]));
        QCOMPARE(posted, QStringList());
        QCOMPARE(RunClient(kind, held), QStringLiteral("NULL\n"));
        return;
    }
    QCOMPARE(boxes, QStringList());
    QCOMPARE(posted, QStringList());
    QCOMPARE(RunClient(kind, held), stored + u'\n');
    // The cell is edited as psql shows it.
    grid->SetEditorMode(true);
    auto *editor = qobject_cast<QLineEdit *>(grid->Editor());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("\\x") + stored);
    grid->SetEditorMode(false);
    QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
}

// A MariaDB query result exported as INSERT statements from its result grid is run by the
// mariadb client into a fresh table: the same rows, TIMESTAMPs the same instants though the
// session showed them in its own zone, hostile texts exact.
void TestValuePathsLive::resultInsertScriptRunsInClient()
{
    TempFolder folder;
    const QString kind = QStringLiteral("mysql");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString source = uniqueName(QStringLiteral("vexsrc"));
    const QString target = uniqueName(QStringLiteral("vexdst"));
    const QString columns = QStringLiteral(
        "(id int PRIMARY KEY, t TIMESTAMP(6) NULL, note varchar(100) CHARACTER SET utf8mb4, "
        "b varbinary(8))");
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 %2").arg(source, columns));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 %2").arg(target, columns));
    const TCleanUp drop{
        *conn, {QStringLiteral("DROP TABLE ") + source, QStringLiteral("DROP TABLE ") + target}};
    conn->ExecuteSQL(QStringLiteral("SET time_zone = '+05:30'"));
    conn->ExecuteSQL(
        QStringLiteral("INSERT INTO %1 VALUES "
                       "(1, '2021-03-04 05:06:07.123456', 'it''s \\\\ \"q\" `x` \\r\\n\\t "
                       "\xf0\x9f\x98\x80 \xc2\xa0', X'00FF27'), "
                       "(2, NULL, NULL, NULL), (3, '1999-12-31 23:59:59', '', X'')")
            .arg(source));

    TResultGrid result(*conn,
                       QStringLiteral("SELECT id, t, note, b FROM %1 ORDER BY id").arg(source));
    // Named after the result's table, as the table's own export names its file.
    const QString script = ExportResultScript(result, folder, target, source);
    QVERIFY2(QFile::exists(script), qPrintable(script));
    QCOMPARE(RunClient(kind, QString(), script), QString());
    const QString read = QStringLiteral("SELECT id, UNIX_TIMESTAMP(t), HEX(note), HEX(b) FROM %1 "
                                        "ORDER BY id");
    const QString expected = RunClient(kind, read.arg(source));
    QVERIFY(!expected.startsWith(QLatin1String("<failed>")));
    QCOMPARE(RunClient(kind, read.arg(target)), expected);
}

void TestValuePathsLive::postgresResultScriptKeepsStyles_data()
{
    QTest::addColumn<QString>("styles");
    QTest::addColumn<QString>("shown"); // the first date as the grid holds it
    QTest::addColumn<QStringList>("header");
    const auto date = [](const char *Style) {
        return QStringLiteral("SET DateStyle = '%1';").arg(QLatin1String(Style));
    };
    QTest::newRow("SQL, DMY") << "SET DateStyle = 'SQL, DMY'"
                              << "03/04/2021" << QStringList{date("SQL, DMY")};
    QTest::newRow("SQL, MDY") << "SET DateStyle = 'SQL, MDY'"
                              << "04/03/2021" << QStringList{date("SQL, MDY")};
    QTest::newRow("German") << "SET DateStyle = 'German'"
                            << "03.04.2021" << QStringList{date("German, DMY")};
    QTest::newRow("Postgres, DMY") << "SET DateStyle = 'Postgres, DMY'"
                                   << "03-04-2021" << QStringList{date("Postgres, DMY")};
    QTest::newRow("Postgres, MDY") << "SET DateStyle = 'Postgres, MDY'"
                                   << "04-03-2021" << QStringList{date("Postgres, MDY")};
    QTest::newRow("ISO, DMY: nothing to set") << "SET DateStyle = 'ISO, DMY'"
                                              << "2021-04-03" << QStringList();
    QTest::newRow("SQL, DMY and sql_standard intervals")
        << "SET DateStyle = 'SQL, DMY'; SET IntervalStyle = 'sql_standard'"
        << "03/04/2021"
        << QStringList{date("SQL, DMY"), QStringLiteral("SET IntervalStyle = 'sql_standard';")};
    QTest::newRow("German and postgres_verbose intervals")
        << "SET DateStyle = 'German'; SET IntervalStyle = 'postgres_verbose'"
        << "03.04.2021"
        << QStringList{date("German, DMY"),
                       QStringLiteral("SET IntervalStyle = 'postgres_verbose';")};
    QTest::newRow("iso_8601 intervals") << "SET IntervalStyle = 'iso_8601'"
                                        << "2021-04-03"
                                        << QStringList{QStringLiteral("SET IntervalStyle = "
                                                                      "'iso_8601';")};
}

// A PostgreSQL query result read under the user's date and interval styles, exported as INSERT
// statements and run by psql with its defaults into a fresh table: the same dates, timestamps
// and intervals as the source, BC and infinite ones too.
void TestValuePathsLive::postgresResultScriptKeepsStyles()
{
    QFETCH(QString, styles);
    QFETCH(QString, shown);
    QFETCH(QStringList, header);
    TempFolder folder;
    const QString kind = QStringLiteral("postgresql");
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    const QString source = uniqueName(QStringLiteral("vstylesrc"));
    const QString target = uniqueName(QStringLiteral("vstyledst"));
    const QString columns =
        QStringLiteral("(id int PRIMARY KEY, d date, ts timestamp(6), tz timestamptz, "
                       "iv interval, dr daterange, da date[])");
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 %2").arg(source, columns));
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1 %2").arg(target, columns));
    const TCleanUp drop{
        *conn, {QStringLiteral("DROP TABLE ") + source, QStringLiteral("DROP TABLE ") + target}};
    conn->ExecuteSQL(
        QStringLiteral(
            "INSERT INTO %1 VALUES "
            "(1, '2021-04-03', '2021-04-03 10:11:12.5', '2021-07-03 10:11:12.5+02', "
            "'-1 year -2 months +3 days -04:05:06', '[2021-01-01,2021-02-01)', "
            "'{2021-04-03,0044-03-15 BC}'), "
            "(2, '0044-03-15 BC', '0001-12-31 23:59:59.999999 BC', '2021-01-13 23:59:59+00', "
            "'1 year -2 months 3 days', '[0044-03-15 BC,infinity)', '{infinity,NULL}'), "
            "(3, 'infinity', '-infinity', 'infinity', '-00:00:00.000001', 'empty', '{}'), "
            "(4, '-infinity', 'infinity', '-infinity', '178000000 years', NULL, NULL), "
            "(5, '4713-01-01 BC', '294276-12-31 23:59:59.999999', '1999-12-31 23:59:59.5-05', "
            "'0', '(,2021-04-03]', '{4713-01-01 BC}'), "
            "(6, '5874897-12-31', '10000-01-01 00:00:00.01', '2021-10-31 00:30:00+00', "
            "'-3 days 04:05:06.789', NULL, NULL), "
            "(7, NULL, NULL, NULL, NULL, NULL, NULL)")
            .arg(source));
    // The user's own settings, as typed into the query page.
    conn->ExecuteSQL(QStringLiteral("SET TimeZone = 'Europe/Berlin'"));
    for (const QString &set : styles.split(QStringLiteral("; ")))
        conn->ExecuteSQL(set);

    TResultGrid result(*conn, QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(source), true);
    QCOMPARE(result.Query.CurrentCell(1).value, shown.toLatin1());
    const QString script = ExportResultScript(result, folder, target, source);
    QVERIFY2(QFile::exists(script), qPrintable(script));
    const QString ran = RunClient(kind, QString(), script);
    QVERIFY2(!ran.startsWith(QLatin1String("<failed>")), qPrintable(ran));
    // Read by psql with its defaults: ISO dates, postgres intervals, the server's zone.
    const QString read = QStringLiteral("SELECT id, d, ts, tz, iv, dr, da FROM %1 ORDER BY id");
    const QString expected = RunClient(kind, read.arg(source));
    QVERIFY(!expected.startsWith(QLatin1String("<failed>")));
    QCOMPARE(expected.count(u'\n'), 7);
    QCOMPARE(RunClient(kind, read.arg(target)), expected);

    // The script says only the styles its values need.
    QFile file(script);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList sets;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("SET "))
            sets << QString::fromUtf8(line.trimmed());
    QCOMPARE(sets, header);
}

void TestValuePathsLive::specialValuesShownAsServerSpells_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("postgresql float8")
        << "postgresql"
        << "SELECT v FROM (VALUES (1, 'NaN'::float8), (2, 'Infinity'), (3, '-Infinity'), "
           "(4, 1.7976931348623157e308)) AS r(n, v) ORDER BY n"
        << QStringList{"NaN", "Infinity", "-Infinity", "1.7976931348623157e+308"};
    QTest::newRow("postgresql float4")
        << "postgresql"
        << "SELECT v FROM (SELECT 1 AS n, 'NaN'::float4 AS v UNION ALL SELECT 2, "
           "'-Infinity'::float4) r ORDER BY n"
        << QStringList{"NaN", "-Infinity"};
    QTest::newRow("postgresql numeric")
        << "postgresql"
        << "SELECT v FROM (VALUES (1, 'NaN'::numeric), (2, 'Infinity'::numeric)) AS r(n, v) "
           "ORDER BY n"
        << QStringList{"NaN", "Infinity"};
    QTest::newRow("sqlite") << "sqlite"
                            << "SELECT v FROM (SELECT 1 AS n, 9e999 AS v UNION ALL SELECT 2, "
                               "-9e999 UNION ALL SELECT 3, 'inf') ORDER BY n"
                            << QStringList{"Inf", "-Inf", "inf"};
}

// A result grid shows NaN and the infinities as the server's own client prints them, and a
// number of many digits whole.
void TestValuePathsLive::specialValuesShownAsServerSpells()
{
    QFETCH(QString, kind);
    QFETCH(QString, sql);
    QFETCH(QStringList, shown);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    TResultGrid result(*conn, sql);
    TMDBGrid *grid = result.Frame.DataGrid;
    QStringList texts;
    for (int row = 0; row < grid->DataModel()->rowCount(); ++row)
        texts << grid->DataModel()->index(row, 0).data(Qt::DisplayRole).toString();
    QCOMPARE(texts, shown);
    const QFontMetrics metrics(grid->font());
    for (const QString &text : shown)
        QVERIFY2(grid->columnWidth(0) > metrics.horizontalAdvance(text),
                 qPrintable(QStringLiteral("%1 in %2").arg(text).arg(grid->columnWidth(0))));
}

QTEST_MAIN(TestValuePathsLive)
#include "tst_valuepathslive.moc"
