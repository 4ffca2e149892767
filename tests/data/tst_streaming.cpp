// Work over every row of a large PostgreSQL table keeps memory flat: the export thread writes a
// table far larger than the memory it may grow by, the import thread loads a file far larger, a query read in batches holds only the rows
// it was asked for until told to read them all, and the query page's result grid reads only
// what it shows until the last row is asked for.

#include "controls/MDBGrid.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "data/datasetfrm.h"
#include "data/export/csvsettingfrm.h"
#include "data/export/exportthread.h"
#include "data/export/mcsvexporter.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/importthread.h"
#include "data/import/xmldatapacketreader.h"
#include "importfixture.h"
#include "platform/dataset/datasetmodel.h"
#include "platform/sanitizers.h"
#include "shell/designer/routineresultpane.h"
#include "support/liveconnection.h"
#include "support/settingsfiles.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QtEndian>
#include <QtTest>
#include <malloc.h>

namespace
{

// The process's resident memory now, in bytes.
qint64 ResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

// Runs the event loop until Done (ten minutes at most), keeping the highest resident memory
// seen in Peak.
void WaitMeasuring(const bool &Done, qint64 &Peak)
{
    QElapsedTimer waited;
    waited.start();
    while (!Done && waited.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
        Peak = std::max(Peak, ResidentBytes());
    }
}

// Runs the event loop until Ready says so (ten minutes at most), keeping the highest resident
// memory seen in Peak.
void WaitMeasuringUntil(const std::function<bool()> &Ready, qint64 &Peak)
{
    QElapsedTimer waited;
    waited.start();
    while (!Ready() && waited.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
        Peak = std::max(Peak, ResidentBytes());
    }
}

// Empty when the memory grew by less than 64 MB, else what it grew by. Under a sanitizer the
// quarantine of freed blocks makes RSS say nothing: always empty there.
QString GrowthFault(qint64 Grown)
{
#ifndef QUORNELL_SANITIZED
    if (Grown >= 64 * 1024 * 1024)
        return QStringLiteral("grew by %1 MB").arg(Grown / (1024 * 1024));
#else
    Q_UNUSED(Grown);
#endif
    return QString();
}

constexpr int BigRows = 1000000;
constexpr int RowBytes = 200;

} // namespace

class TestExportStreaming : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void exportKeepsMemoryFlat();
    void stopEndsTableExport();
    void importKeepsMemoryFlat_data();
    void importKeepsMemoryFlat();
    void queryReadsWhatIsAskedFor_data();
    void queryReadsWhatIsAskedFor();
    void resultGridReadsWhatItShows();
    void resultGridKeepsAWindow();

private:
    // The export of the big table as delimited text into Folder, with the frame's defaults.
    TExportThread *NewTableExport(const QString &Folder);

    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
    QString m_schema;
};

void TestExportStreaming::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::PostgreSQL);
    m_conn = TestSupport::openLiveConnection(QStringLiteral("postgresql"), m_folder);
    QVERIFY(m_conn);
    m_schema = TestSupport::uniqueName(QStringLiteral("stream"));
    m_conn->ExecuteSQL(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
    m_conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1.big AS SELECT g AS id, repeat('x', %2) "
                                      "AS filler FROM generate_series(1, %3) g")
                           .arg(m_schema)
                           .arg(RowBytes)
                           .arg(BigRows));
}

void TestExportStreaming::cleanupTestCase()
{
    if (m_conn && !m_schema.isEmpty())
        m_conn->ExecuteSQL(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema));
}

TExportThread *TestExportStreaming::NewTableExport(const QString &Folder)
{
    auto *thread = new TExportThread;
    thread->Connection = m_conn.get();
    thread->Format = 1;
    thread->OutputDirectory = Folder;
    thread->Schema = m_schema;
    thread->SetObjectNames({QStringLiteral("big")});
    auto exporter = std::make_unique<TMCSVExporter>();
    TCSVSettingFrame().ApplyTo(*exporter);
    thread->SetExporter(std::move(exporter));
    return thread;
}

void TestExportStreaming::exportKeepsMemoryFlat()
{
    const QString folder = m_folder.file(QStringLiteral("out")) + u'/';
    QDir().mkpath(folder);
    bool ended = false;
    QStringList messages;
    QPointer<TExportThread> thread = NewTableExport(folder);
    thread->OnMessage = [&](const QString &Text, bool) { messages << Text; };
    thread->OnTerminate = [&](TExportThread *) { ended = true; };

    const qint64 before = ResidentBytes();
    qint64 peak = before;
    thread->start();
    WaitMeasuring(ended, peak);
    QVERIFY(ended);
    QTRY_VERIFY(thread.isNull());
    QCOMPARE(messages.last(), QStringLiteral("Finished."));

    // Holding the table would take more than 200 MB; a batch at a time takes a few.
    const QString grown = GrowthFault(peak - before);
    QVERIFY2(grown.isEmpty(), qPrintable(grown));

    QFile file(folder + QStringLiteral("big.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    qint64 lines = 0;
    QByteArray last;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (lines == 1)
            QVERIFY2(line.startsWith("1,"), line.left(20).constData());
        last = line;
        ++lines;
    }
    QCOMPARE(lines, qint64(BigRows) + 1); // with the header
    QVERIFY2(last.startsWith(QByteArray::number(BigRows) + ','), last.left(20).constData());
    QVERIFY(!m_conn->InTransaction());
}

void TestExportStreaming::stopEndsTableExport()
{
    // The table streams from the server when Stop comes: the run ends at once, says so, and
    // the connection goes on.
    const QString folder = m_folder.file(QStringLiteral("stopped")) + u'/';
    QDir().mkpath(folder);
    bool ended = false;
    QStringList messages;
    QElapsedTimer sinceStop;
    QPointer<TExportThread> thread = NewTableExport(folder);
    TExportThread *running = thread.data();
    thread->OnMessage = [&, running](const QString &Text, bool) {
        messages << Text;
        if (Text.startsWith(QLatin1String("Exporting"))) {
            sinceStop.start();
            running->Stop();
        }
    };
    thread->OnTerminate = [&](TExportThread *) { ended = true; };
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
    const qint64 took = sinceStop.elapsed();
    QTRY_VERIFY(thread.isNull());
    QCOMPARE(messages.last(), QStringLiteral("Stopped."));
    QVERIFY2(took < 10000, qPrintable(QString::number(took)));
    QVERIFY(QFile::exists(folder + QStringLiteral("big.txt")));
    const Access::ExecResult count =
        m_conn->Execute(QStringLiteral("SELECT count(*) FROM %1.big").arg(m_schema));
    QCOMPARE(count.rows->value(0, 0), QByteArray::number(BigRows));
    QVERIFY(!m_conn->InTransaction());
}

void TestExportStreaming::importKeepsMemoryFlat_data()
{
    QTest::addColumn<bool>("xml");
    QTest::newRow("delimited text") << false;
    QTest::newRow("XML") << true;
}

void TestExportStreaming::importKeepsMemoryFlat()
{
    // About 90 MB of delimited text, or 120 MB of XML: reading it whole, with an index of its
    // cells or as a document, took more than its own size.
    QFETCH(bool, xml);
    const QString path = m_folder.file(xml ? QStringLiteral("big.xml") : QStringLiteral("big.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray chunk =
            xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROWDATA>\n" : "id,name,note\r\n";
        const QByteArray filler(60, 'n');
        for (int i = 1; i <= BigRows; ++i) {
            const QByteArray id = QByteArray::number(i);
            // A typed element in every record, as the export writes binary columns: in attribute
            // mode each of them looks like a row.
            chunk += xml ? "<ROW><id>" + id + "</id><name>name " + id +
                               "</name><note dt:dt=\"string\">" + filler + "</note></ROW>\n"
                         : id + ",\"name " + id + "\"," + filler + "\r\n";
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk + (xml ? "</ROWDATA>\n" : ""));
    }
    const QString table = xml ? QStringLiteral("loaded_xml") : QStringLiteral("loaded");
    m_conn->ExecuteSQL(QStringLiteral("CREATE TABLE %1.%2 (id integer, name text, note text)")
                           .arg(m_schema, table));

    const qint64 before = ResidentBytes();
    qint64 peak = before;
    std::unique_ptr<TMDataPacketReader> reader = ImportFixture::OpenReader(path, xml);
    peak = std::max(peak, ResidentBytes());
    std::vector<std::unique_ptr<TImportFieldDef>> defs;
    ImportFixture::Map(*reader, defs, {QStringLiteral("id"), QStringLiteral("name"),
                                       QStringLiteral("note")},
                       {});
    bool done = false;
    TImportResult result;
    QPointer<TImportThread> thread = new TImportThread;
    thread->Connection = m_conn.get();
    thread->Schema = m_schema;
    thread->TableName = table;
    thread->Reader = reader.get();
    thread->OnFinish = [&](const TImportResult &Result) {
        result = Result;
        done = true;
    };
    thread->start();
    WaitMeasuring(done, peak);
    QVERIFY(done);
    QTRY_VERIFY(thread.isNull());
    QVERIFY2(result.FatalError.isEmpty(), qPrintable(result.FatalError));
    QCOMPARE(result.Failed, 0);
    QCOMPARE(result.Imported, qint64(BigRows));

    const QString grown = GrowthFault(peak - before);
    QVERIFY2(grown.isEmpty(), qPrintable(grown));
    const QStringList last = TestSupport::queryRows(
        *m_conn, QStringLiteral("SELECT count(*), max(name) FILTER (WHERE id = %2) FROM %1.%3")
                     .arg(m_schema)
                     .arg(BigRows)
                     .arg(table));
    QCOMPARE(last, QStringList{QStringLiteral("%1|name %1").arg(BigRows)});
}

void TestExportStreaming::queryReadsWhatIsAskedFor_data()
{
    QTest::addColumn<bool>("unidirectional");
    QTest::newRow("kept") << false;
    QTest::newRow("one pass") << true;
}

void TestExportStreaming::queryReadsWhatIsAskedFor()
{
    QFETCH(bool, unidirectional);
    TMReadOnlyQuery query(m_conn.get());
    query.BatchRows = 100;
    query.Unidirectional = unidirectional;
    query.OpenSQL(
        QStringLiteral("SELECT id FROM %1.big WHERE id <= 250 ORDER BY id").arg(m_schema));
    QCOMPARE(query.RecordCount(), 100);
    QVERIFY(query.MoreRows());
    QCOMPARE(query.FetchMoreRows(100), 100);
    QCOMPARE(query.RecordCount(), 200);
    QCOMPARE(query.DisplayCell(150, 0).value, QByteArray("151"));
    QCOMPARE(query.DisplayCell(50, 0).value, QByteArray("51"));
    if (!unidirectional) {
        // The session is free between batches.
        QCOMPARE(m_conn->Execute(QStringLiteral("SELECT 5")).rows->value(0, 0), QByteArray("5"));
    }
    query.FetchAllRows();
    // Rows read before stay readable unless the query reads once (the first batch stays).
    QVERIFY(!query.MoreRows());
    QCOMPARE(query.RecordCount(), 250);
    QCOMPARE(query.DisplayCell(249, 0).value, QByteArray("250"));
    QCOMPARE(query.DisplayCell(150, 0).value, unidirectional ? QByteArray() : QByteArray("151"));
    query.Close();
    QVERIFY(!m_conn->InTransaction());

    // A statement without rows tells the rows it changed, as when read whole.
    query.SetSQL(QStringLiteral("UPDATE %1.big SET filler = filler WHERE id <= 3").arg(m_schema));
    query.Open();
    QCOMPARE(query.RowsAffected(), 3);
    QCOMPARE(query.FieldCount(), 0);
    QVERIFY(!query.MoreRows());
    query.Close();
}

void TestExportStreaming::resultGridReadsWhatItShows()
{
    TestAppSettings settings;
    TRoutineResultPane pane;
    pane.resize(800, 600);
    pane.show();
    QVERIFY(
        pane.Run(m_conn.get(), QStringLiteral("SELECT * FROM %1.big ORDER BY id").arg(m_schema)));
    QTRY_VERIFY_WITH_TIMEOUT(!pane.IsRunning(), 120000);
    QCOMPARE(pane.ResultDataSets.size(), size_t(1));
    TMReadOnlyQuery *result = pane.ResultDataSets[0].get();
    QVERIFY(result->RecordCount() < 10000);
    QVERIFY(result->MoreRows());
    // The session is free while the rest waits on the server.
    QVERIFY(!m_conn->InTransaction());
    QCOMPARE(m_conn->Execute(QStringLiteral("SELECT 1")).rows->value(0, 0), QByteArray("1"));

    // Scrolling to the end of what is shown reads the next rows, a batch at a time, on a
    // worker: the window goes on meanwhile, and the rows join when they are there.
    auto *grid = pane.ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
    QVERIFY(grid);
    QTableView *view = grid->DataGrid;
    qint64 before = result->RecordCount();
    for (int i = 0; i < 5; ++i) {
        view->scrollToBottom();
        QTRY_VERIFY(!result->FetchingRows());
    }
    QVERIFY2(result->RecordCount() > before, qPrintable(QString::number(result->RecordCount())));
    QVERIFY(result->RecordCount() < 100000);
    QCOMPARE(result->DisplayCell(result->RecordCount() - 1, 0).value,
             QByteArray::number(result->RecordCount()));
    QCOMPARE(view->model()->rowCount(), int(result->RecordCount()));

    // Ctrl+End reads the rest in the background with a progress window; Stop ends it after
    // the batch being read, keeping what was read.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(grid->ReadingAllRows());
    const qint64 shown = result->RecordCount();
    auto *progress = grid->findChild<QProgressDialog *>(QStringLiteral("ReadRowsProgress"));
    QVERIFY(progress);
    progress->cancel();
    QTRY_VERIFY(!grid->ReadingAllRows());
    QVERIFY(result->MoreRows());
    const qint64 stoppedAt = result->RecordCount();
    QVERIFY(stoppedAt > shown);
    QVERIFY(stoppedAt < BigRows);
    QCOMPARE(result->DisplayCell(stoppedAt - 1, 0).value, QByteArray::number(stoppedAt));

    // Asked again, it reads to the end and moves to the last row.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!grid->ReadingAllRows(), 120000);
    QCOMPARE(result->RecordCount(), BigRows);
    QVERIFY(!result->MoreRows());
    QCOMPARE(result->Fields()[0]->AsString(), QString::number(BigRows));
    QCOMPARE(view->currentIndex().row(), int(BigRows - 1));
}

// Scrolling through a long result and Ctrl+End keep in memory what is shown plus a window: the
// rows left behind move to a temporary file and read back exactly as fetched (NULL apart from
// empty, binary, long text); closing the result frees the file.
void TestExportStreaming::resultGridKeepsAWindow()
{
    TestAppSettings settings;
    const int spillFilesBefore = TestSupport::openRowSpillFiles();
    TRoutineResultPane pane;
    pane.resize(800, 600);
    pane.show();
    QCoreApplication::processEvents();
    // Memory freed by the tests before goes back first, so that it is not taken for room.
    malloc_trim(0);
    const qint64 before = ResidentBytes();
    qint64 peak = before;
    QVERIFY(pane.Run(m_conn.get(),
                     QStringLiteral("SELECT g AS id, CASE g % 3 WHEN 0 THEN NULL WHEN 1 THEN '' "
                                    "ELSE md5(g::text) END AS t, "
                                    "decode(lpad(to_hex(g), 8, '0') || '00ff', 'hex') AS b, "
                                    "CASE WHEN g % 100003 = 0 THEN repeat('L', 100000) || g END "
                                    "AS long, repeat(chr(65 + g % 26), 150) AS filler "
                                    "FROM generate_series(1, %1) g")
                         .arg(BigRows)));
    WaitMeasuringUntil([&] { return !pane.IsRunning(); }, peak);
    QVERIFY(!pane.IsRunning());
    QCOMPARE(pane.ResultDataSets.size(), size_t(1));
    TMReadOnlyQuery *result = pane.ResultDataSets[0].get();
    auto *grid = pane.ResultPageControl->widget(1)->findChild<TDataSetFrame *>();
    QVERIFY(grid);
    QTableView *view = grid->DataGrid;

    // Scrolling down reads a batch at a time.
    while (result->RecordCount() < 60000) {
        view->scrollToBottom();
        WaitMeasuringUntil([&] { return !result->FetchingRows(); }, peak);
    }
    // Ctrl+End reads all.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    WaitMeasuringUntil([&] { return !grid->ReadingAllRows(); }, peak);
    QCOMPARE(result->RecordCount(), BigRows);
    QVERIFY(!result->MoreRows());
    QVERIFY2(result->SpilledRows() > BigRows / 2, qPrintable(QString::number(result->SpilledRows())));
    QCOMPARE(TestSupport::openRowSpillFiles(), spillFilesBefore + 1);
#ifndef QUORNELL_SANITIZED
    // Held whole, the rows took about 250 MB.
    QVERIFY2(peak - before < qint64(150) << 20,
             qPrintable(QStringLiteral("grew by %1 MB").arg((peak - before) >> 20)));
#endif

    // Every row, read back, is what the server sent.
    for (qint64 row = 0; row < BigRows; ++row) {
        const qint64 g = row + 1;
        const TCell id = result->DisplayCell(row, 0), t = result->DisplayCell(row, 1),
                    b = result->DisplayCell(row, 2), longText = result->DisplayCell(row, 3),
                    filler = result->DisplayCell(row, 4);
        QByteArray bin(4, '\0');
        qToBigEndian(quint32(g), bin.data());
        bin += QByteArray("\0\xff", 2);
        const bool ok =
            !id.null && id.value == QByteArray::number(g) &&
            (g % 3 == 0 ? t.null
             : g % 3 == 1
                 ? (!t.null && t.value.isEmpty())
                 : (!t.null && t.value == QCryptographicHash::hash(QByteArray::number(g),
                                                                   QCryptographicHash::Md5)
                                              .toHex())) &&
            !b.null && b.value == bin &&
            (g % 100003 == 0 ? (!longText.null &&
                                longText.value == QByteArray(100000, 'L') + QByteArray::number(g))
                             : longText.null) &&
            !filler.null && filler.value == QByteArray(150, char(65 + g % 26));
        if (!ok)
            QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(g)));
    }
    // Scrolled back to the top, the grid shows the first rows.
    view->scrollToTop();
    QCOMPARE(view->model()->index(2, 0).data().toString(), QStringLiteral("3"));
    QCOMPARE(view->model()->index(1, 1).data(TDataSetModel::IsNullRole).toBool(), false);
    QCOMPARE(view->model()->index(2, 1).data(TDataSetModel::IsNullRole).toBool(), true);

    // Closing the result frees its file.
    pane.ClearResults();
    QCOMPARE(TestSupport::openRowSpillFiles(), spillFilesBefore);
}

QTEST_MAIN(TestExportStreaming)
#include "tst_streaming.moc"
