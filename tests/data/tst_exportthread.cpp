// The export thread on an SQLite file: two tables in three formats give the right files, plain
// and zipped; the overwrite question and the save dialog decide where data goes (archives
// included); Stop ends the run with closed files; object names never leave the output folder;
// a failing object ends the run with one error box and keeps the files written before it.

#include "core/mconnection.h"
#include "core/mquery.h"
#include "data/export/csvsettingfrm.h"
#include "data/export/exportthread.h"
#include "data/export/mcsvexporter.h"
#include "data/export/msimplexmlexporter.h"
#include "data/export/msqlexporter.h"
#include "data/export/sqlsettingfrm.h"
#include "data/export/xmlsettingfrm.h"
#include "exporttestdata.h"
#include "support/errorboxes.h"
#include "support/testsupport.h"
#include "support/zipentry.h"

#include <QPointer>
#include <QXmlStreamReader>
#include <QtTest>

using TestSupport::readFile;
using TestSupport::writeFile;
using TestSupport::ZipEntry;

namespace
{

// Filled by the callbacks that Export installs. They hold a reference to it, so a Run has to
// outlive its thread; Export ensures this by waiting until the thread is gone.
struct Run {
    QStringList Messages;
    QStringList Asked;
    bool Started = false;
    bool Terminated = false;
};

} // namespace

// The tests share one connection and the tables made in initTestCase, and read those tables
// without changing them. Output goes to a folder of its own for each run, so file lists can be
// compared exactly.
class TestExportThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void formats_data();
    void formats();
    void overwriteNoGoesToSaveAs_data();
    void overwriteNoGoesToSaveAs();
    void stopClosesTheFile_data();
    void stopClosesTheFile();
    void namesStayInTheFolder();
    void failingObjectEndsTheRun();
    void singleDataset();

private:
    std::unique_ptr<TCustomFileExporter> MakeExporter(int Format);
    // Runs an object-list export into Folder and waits for its end.
    void Export(Run &Result, int Format, bool Zip, const QStringList &Objects,
                const QString &Folder, const std::function<void(TExportThread *)> &Setup = {});
    QString NewFolder();

    // Declared before the connection so that it is destroyed after it: the database file lies in
    // this folder.
    TestSupport::TempFolder m_folder;
    TMConnection m_conn;
    int m_folders = 0;
};

// Qt Test runs this once, before the first test. The expected texts in formats_data are written by
// hand from these rows, so a change here has to be repeated there.
void TestExportThread::initTestCase()
{
    m_conn.SetProtocol(QStringLiteral("sqlite"));
    m_conn.SetDatabase(m_folder.newSQLiteFile());
    m_conn.Connect();
    m_conn.ExecuteSQL(QStringLiteral("CREATE TABLE t1 (id INTEGER, name TEXT)"));
    // The NULL in the second row shows how each format writes a missing value.
    m_conn.ExecuteSQL(QStringLiteral("INSERT INTO t1 VALUES (1, 'one'), (2, NULL)"));
    m_conn.ExecuteSQL(QStringLiteral("CREATE TABLE t2 (code TEXT, data BLOB)"));
    // The blob is the two bytes 41 and 42 (hex). They come out as 0x4142 in text, QUI= in XML
    // (base64) and X'4142' in SQL.
    m_conn.ExecuteSQL(QStringLiteral("INSERT INTO t2 VALUES ('a', X'4142')"));
    // A legal table name that would lead out of the output folder if it were used as a file name
    // unchanged.
    m_conn.ExecuteSQL(QStringLiteral("CREATE TABLE \"../escape\" (x INTEGER)"));
    m_conn.ExecuteSQL(QStringLiteral("INSERT INTO \"../escape\" VALUES (7)"));
    m_conn.ExecuteSQL(QStringLiteral("CREATE TABLE big (n INTEGER)"));
    // The recursion starts at 1 and adds 1 while n is below 5000, so the table gets the rows 1 to
    // 5000: enough to tell a stopped export from a complete one.
    m_conn.ExecuteSQL(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                     "FROM c WHERE n < 5000) INSERT INTO big SELECT n FROM c"));
}

QString TestExportThread::NewFolder()
{
    // The counter is raised before use, giving out1, out2 and so on, so no two runs share a
    // folder.
    const QString path = m_folder.file(QStringLiteral("out%1").arg(++m_folders));
    QDir().mkpath(path);
    // The slash at the end lets callers append a file name directly.
    return path + u'/';
}

// Formats 1 and 2 are delimited text and XML, any other number is SQL. The exporter gets the
// settings of a newly built setting frame, a temporary that is gone after the statement, so the
// expected texts also depend on what such a frame holds at the start.
std::unique_ptr<TCustomFileExporter> TestExportThread::MakeExporter(int Format)
{
    switch (Format) {
    case 1: {
        auto e = std::make_unique<TMCSVExporter>();
        TCSVSettingFrame().ApplyTo(*e);
        return e;
    }
    case 2: {
        auto e = std::make_unique<TMSimpleXMLExporter>();
        TXMLSettingFrame().ApplyTo(*e);
        return e;
    }
    default: {
        auto e = std::make_unique<TMSQLExporter>();
        TSQLSettingFrame().ApplyTo(*e, DatabaseKind::SQLite);
        return e;
    }
    }
}

void TestExportThread::Export(Run &run, int Format, bool Zip, const QStringList &Objects,
                              const QString &Folder,
                              const std::function<void(TExportThread *)> &Setup)
{
    // The thread deletes itself, and a QPointer turns null when that happens. A plain pointer
    // would dangle and could not be waited on.
    QPointer<TExportThread> thread = new TExportThread;
    thread->Connection = &m_conn;
    thread->Format = Format;
    thread->OutputDirectory = Folder;
    thread->CompressInZip = Zip;
    thread->Database = QStringLiteral("main");
    thread->SetObjectNames(Objects);
    thread->SetExporter(MakeExporter(Format));
    // These callbacks capture the caller's Run by reference, which holds only because this method
    // does not return before the thread has ended.
    thread->OnStart = [&run](TExportThread *) { run.Started = true; };
    thread->OnMessage = [&run](const QString &Text, bool) { run.Messages << Text; };
    thread->OnTerminate = [&run](TExportThread *) { run.Terminated = true; };
    thread->OnConfirmOverwrite = [&run](const QString &Name) {
        run.Asked << QFileInfo(Name).fileName();
        // Overwriting is allowed unless the test's Setup puts in another answer.
        return true;
    };
    // Setup comes after the defaults and before start, so a test can replace a callback or add a
    // dataset. Replacing OnMessage means that run.Messages stays empty.
    if (Setup)
        Setup(thread);
    thread->start();
    // The QTRY macros process events while they wait, so calls queued to this thread are still
    // delivered.
    QTRY_VERIFY_WITH_TIMEOUT(run.Terminated, 20000);
    QTRY_VERIFY(thread.isNull()); // it frees itself
}

// Three formats, each plain and zipped, give six rows. Both variants share the expected text,
// since zipping must not change the content.
void TestExportThread::formats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QString>("t1");
    QTest::addColumn<QString>("t2");
    // Text is quoted and numbers are not. A NULL leaves nothing after the delimiter, so the second
    // row is just "2,".
    const QString t1csv = QStringLiteral("\"id\",\"name\"\r\n1,\"one\"\r\n2,\r\n");
    const QString t2csv = QStringLiteral("\"code\",\"data\"\r\n\"a\",\"0x4142\"\r\n");
    const QString head =
        QStringLiteral("<?xml version=\"1.0\" encoding = \"UTF-8\" ?>\r\n<ROWDATA>\r\n");
    // In XML a NULL becomes an element without content, the same as an empty text would.
    const QString t1xml =
        head + QStringLiteral("<ROW>\r\n<id>1</id>\r\n<name>one</name>\r\n</ROW>\r\n"
                              "<ROW>\r\n<id>2</id>\r\n<name></name>\r\n</ROW>\r\n"
                              "</ROWDATA>\r\n");
    const QString t2xml = head + QStringLiteral("<ROW>\r\n<code>a</code>\r\n<data xmlns:dt=\"urn:"
                                                "schemas-microsoft-com:datatypes\" dt:dt=\"bin."
                                                "base64\">QUI=</data>\r\n</ROW>\r\n</ROWDATA>\r\n");
    // One statement per row, with NULL written as the keyword and not as a quoted text.
    const QString t1sql = QStringLiteral("INSERT INTO \"t1\" (\"id\", \"name\")\r\n VALUES (1, "
                                         "'one');\r\nINSERT INTO \"t1\" (\"id\", \"name\")\r\n"
                                         " VALUES (2, NULL);\r\n");
    const QString t2sql = QStringLiteral("INSERT INTO \"t2\" (\"code\", \"data\")\r\n VALUES ('a', "
                                         "X'4142');\r\n");
    for (const bool zip : {false, true}) {
        const char *suffix = zip ? " zipped" : "";
        QTest::addRow("text%s", suffix) << 1 << zip << t1csv << t2csv;
        QTest::addRow("xml%s", suffix) << 2 << zip << t1xml << t2xml;
        QTest::addRow("sql%s", suffix) << 3 << zip << t1sql << t2sql;
    }
}

void TestExportThread::formats()
{
    QFETCH(int, format);
    QFETCH(bool, zip);
    QFETCH(QString, t1);
    QFETCH(QString, t2);
    const QString folder = NewFolder();
    Run run;
    Export(run, format, zip, {QStringLiteral("t1"), QStringLiteral("t2")}, folder);
    QVERIFY(run.Started);
    // The whole list is compared, so an extra message or another order fails too.
    QCOMPARE(run.Messages,
             (QStringList{QStringLiteral("Exporting t1..."), QStringLiteral("Exporting t2..."),
                          QStringLiteral("Finished.")}));
    const QString ext = format == 1   ? QStringLiteral("txt")
                        : format == 2 ? QStringLiteral("xml")
                                      : QStringLiteral("sql");
    const QStringList expected = {t1, t2};
    const QStringList bases = {QStringLiteral("t1"), QStringLiteral("t2")};
    // Hidden files are listed as well, so that a leftover whose name begins with a dot would be
    // noticed.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (!zip) {
        QCOMPARE(files, (QStringList{QStringLiteral("t1.") + ext, QStringLiteral("t2.") + ext}));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(QString::fromUtf8(readFile(folder + bases[i] + u'.' + ext)), expected[i]);
        return;
    }
    // One archive per object, one entry each, and the plain files gone.
    QCOMPARE(files, (QStringList{QStringLiteral("t1.zip"), QStringLiteral("t2.zip")}));
    for (int i = 0; i < 2; ++i) {
        int count = 0;
        const auto entry = ZipEntry(folder + bases[i] + QStringLiteral(".zip"), &count);
        QCOMPARE(count, 1);
        QCOMPARE(entry.first, bases[i] + u'.' + ext);
        QCOMPARE(QString::fromUtf8(entry.second), expected[i]);
    }
}

void TestExportThread::overwriteNoGoesToSaveAs_data()
{
    QTest::addColumn<bool>("zip");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("plain") << false << false;
    QTest::newRow("plain, save dialog cancelled") << false << true;
    QTest::newRow("zip") << true << false;
    QTest::newRow("zip, save dialog cancelled") << true << true;
}

// Only t1 has a file in the way. The question is answered with no, the save dialog then gives
// another name or is cancelled, and t2 has to be exported in both cases.
void TestExportThread::overwriteNoGoesToSaveAs()
{
    QFETCH(bool, zip);
    QFETCH(bool, cancel);
    const QString folder = NewFolder();
    // The file the question is about: the plain file, or the archive that replaces it.
    const QString existing = folder + (zip ? QStringLiteral("t1.zip") : QStringLiteral("t1.txt"));
    const QString other =
        folder + (zip ? QStringLiteral("other.zip") : QStringLiteral("other.txt"));
    writeFile(existing, "keep me");
    QStringList saveAs;
    Run run;
    Export(run, 1, zip, {QStringLiteral("t1"), QStringLiteral("t2")}, folder,
           [&](TExportThread *thread) {
               thread->OnConfirmOverwrite = [](const QString &) { return false; };
               thread->OnSaveAs = [&](QString &Name, const QString &Suffix, const QString &Filter,
                                      const QString &Directory) {
                   saveAs << QFileInfo(Name).fileName() << Suffix << Filter << Directory;
                   // The name is changed even when the dialog counts as cancelled. The file list
                   // below then shows that the returned false decides and the new name is ignored.
                   Name = other;
                   return !cancel;
               };
           });
    // Four entries mean that the dialog came up exactly once, for t1. The directory is expected
    // without its closing slash, hence chopped(1).
    QCOMPARE(saveAs, (QStringList{QFileInfo(existing).fileName(),
                                  zip ? QStringLiteral("zip") : QStringLiteral("txt"),
                                  zip ? QStringLiteral("Zip Archives (*.zip)")
                                      : QStringLiteral("Text Files (*.txt)"),
                                  folder.chopped(1)}));
    QCOMPARE(readFile(existing), QByteArray("keep me"));
    // Declining skips only that object.
    QCOMPARE(run.Messages.contains(QStringLiteral("Exporting t1...")), !cancel);
    QVERIFY(run.Messages.contains(QStringLiteral("Exporting t2...")));
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    if (cancel) {
        QCOMPARE(files, (QStringList{QFileInfo(existing).fileName(),
                                     zip ? QStringLiteral("t2.zip") : QStringLiteral("t2.txt")}));
        return;
    }
    if (zip) {
        int count = 0;
        // The archive has the name chosen in the dialog, but the entry inside keeps the object's
        // own name.
        QCOMPARE(ZipEntry(other, &count).first, QStringLiteral("t1.txt"));
        QCOMPARE(files, (QStringList{QStringLiteral("other.zip"), QStringLiteral("t1.zip"),
                                     QStringLiteral("t2.zip")}));
    } else {
        QVERIFY(readFile(other).startsWith("\"id\",\"name\""));
        QCOMPARE(files, (QStringList{QStringLiteral("other.txt"), QStringLiteral("t1.txt"),
                                     QStringLiteral("t2.txt")}));
    }
}

void TestExportThread::stopClosesTheFile_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("text") << 1;
    QTest::newRow("xml") << 2;
    QTest::newRow("sql") << 3;
}

void TestExportThread::stopClosesTheFile()
{
    QFETCH(int, format);
    const QString folder = NewFolder();
    const QString ext = format == 1   ? QStringLiteral(".txt")
                        : format == 2 ? QStringLiteral(".xml")
                                      : QStringLiteral(".sql");
    // Stop while the first object is exported: its file is closed, the second never starts,
    // and the run is not called finished.
    Run run;
    QString last;
    Export(run, format, false, {QStringLiteral("big"), QStringLiteral("t1")}, folder,
           [&](TExportThread *thread) {
               // Replaces the callback from Export, so the texts are kept in last. Stop is called
               // from within the message that announces the object, before any of its rows are
               // written.
               thread->OnMessage = [thread, &last](const QString &Text, bool) {
                   last = Text;
                   if (Text.startsWith(QLatin1String("Exporting")))
                       thread->Stop();
               };
           });
    QCOMPARE(last, QStringLiteral("Stopped."));
    QVERIFY(!QFile::exists(folder + QStringLiteral("t1") + ext));
    const QByteArray text = readFile(folder + QStringLiteral("big") + ext);
    switch (format) {
    case 1:
        // The header is there, but none of the 5000 rows.
        QCOMPARE(text, QByteArray("\"n\"\r\n"));
        break;
    case 2: {
        // A document cut off before its closing tags makes the reader report an error, so this
        // shows that the end of the document is written after a stop too. The loop also ends on an
        // error, as atEnd is then true.
        QXmlStreamReader reader(text);
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        break;
    }
    default:
        // An SQL file has no head or tail: it may be empty, but must not break off inside a
        // statement.
        QVERIFY(text.isEmpty() || text.endsWith(";\r\n"));
    }
}

void TestExportThread::namesStayInTheFolder()
{
    for (const bool zip : {false, true}) {
        const QString parent = NewFolder();
        // The output folder lies inside a parent of its own, so a file written to "../escape"
        // would turn up in the parent's list below.
        const QString folder = parent + QStringLiteral("inner/");
        QDir().mkpath(folder);
        Run run;
        Export(run, 1, zip, {QStringLiteral("../escape")}, folder);
        QVERIFY(run.Messages.contains(QStringLiteral("Exporting ../escape...")));
        // The slash becomes an underscore: "../escape" turns into ".._escape". The leading dot
        // makes the file hidden on Unix, which is why the lists ask for hidden files.
        const QString file =
            zip ? QStringLiteral(".._escape.zip") : QStringLiteral(".._escape.txt");
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{file});
        QCOMPARE(QDir(parent).entryList(QDir::Files | QDir::Hidden), QStringList());
        if (!zip)
            QCOMPARE(readFile(folder + file), QByteArray("\"x\"\r\n7\r\n"));
    }
}

void TestExportThread::failingObjectEndsTheRun()
{
    const QString folder = NewFolder();
    ErrorBoxes boxes;
    Run run;
    // The missing table stands between two good ones, so the files show both what is kept before
    // the failure and what is left out after it.
    Export(run, 1, false, {QStringLiteral("t1"), QStringLiteral("gone"), QStringLiteral("t2")},
           folder);
    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY2(boxes.Texts[0].contains(QLatin1String("gone")), qPrintable(boxes.Texts[0]));
    // The objects after the failing one were left out: the run is not called finished.
    QCOMPARE(run.Messages.last(), QStringLiteral("Stopped."));
    QVERIFY(!run.Messages.contains(QStringLiteral("Exporting t2...")));
    // No file is left for the missing table either.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("t1.txt")});
}

void TestExportThread::singleDataset()
{
    TMReadOnlyQuery query(&m_conn);
    query.OpenSQL(QStringLiteral("SELECT id, name FROM t1 ORDER BY id"));
    // Starts from the last row, so the test sees both that the export takes the rows from the
    // first one on and that it restores the position.
    query.Last();
    const QString folder = NewFolder();
    TMExportFields map;
    // Takes name into the export under the name label, while id is switched off: the statements
    // have one column, label.
    map.Add(QStringLiteral("name"), true)->TargetField = QStringLiteral("label");
    map.Add(QStringLiteral("id"), false);
    Run run;
    // With no object names the thread works on DataSet instead. The query and the map live on this
    // stack and are lent to the thread, which Export outlasts.
    Export(run, 3, false, {}, folder, [&](TExportThread *thread) {
        thread->DataSet = &query;
        thread->FileBaseName = QStringLiteral("dataset");
        thread->TableName = QStringLiteral("target");
        thread->SetFieldMaps({&map});
    });
    // The message and the statements use TableName, the file uses FileBaseName.
    QCOMPARE(run.Messages.first(), QStringLiteral("Exporting target..."));
    QCOMPARE(readFile(folder + QStringLiteral("dataset.sql")),
             QByteArray("INSERT INTO \"target\" (\"label\")\r\n VALUES ('one');\r\n"
                        "INSERT INTO \"target\" (\"label\")\r\n VALUES (NULL);\r\n"));
    // The page's dataset is where it was.
    QCOMPARE(query.RecNo(), 2);
}

QTEST_MAIN(TestExportThread)
#include "tst_exportthread.moc"
