// The data page's posts on the live servers: a post that waits on the server leaves the window
// running and the page closed to input until it is stored; whatever reloads the page posts
// the row being edited first; a refresh shows every row it read; long text sorts where the
// server compares it; Ctrl+C and Ctrl+V on the grid are the menu's Copy and Paste.

#include "controls/MDBGrid.h"
#include "core/sqltext.h"
#include "data/datasetfrm.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/importdlg.h"
#include "data/import/importthread.h"
#include "importfixture.h"
#include "platform/dataset/datasetmodel.h"
#include "resources/uistrings.h"
#include "support/datapage.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;

class TestDataPagePost : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void postWaitsOffMainThread_data();
    void postWaitsOffMainThread();
    void reloadPostsPendingRow_data();
    void reloadPostsPendingRow();
    void refreshShowsNewRows_data();
    void refreshShowsNewRows();
    void refusedPostTellsStatus_data();
    void refusedPostTellsStatus();
    void longTextSorts_data();
    void longTextSorts();
    void copyPasteKeys_data();
    void copyPasteKeys();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{
QString NameOf(TMConnection &Conn, const QString &Table, int Id)
{
    return queryRows(Conn, QStringLiteral("SELECT name FROM %1 WHERE id = %2").arg(Table).arg(Id))
        .value(0);
}
} // namespace

void TestDataPagePost::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
}

void TestDataPagePost::postWaitsOffMainThread_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : {"edit", "insert", "delete"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// A post that waits on a table another session holds locked: the window's timers go on, the
// page says it is writing and takes no second post, key, row move, page change, refresh or
// close meanwhile; once the lock is gone the row is stored, the page on the row it was on.
void TestDataPagePost::postWaitsOffMainThread()
{
    QFETCH(QString, change);
    const QString kind = QStringLiteral("postgresql");
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    QUORNELL_REQUIRE_CONNECTION(locker, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dppostwait"));
    CreateNamedTable(*conn, kind, table, 4);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    // Without the worker the post would wait here for the lock: it gives up instead.
    conn->ExecuteSQL(QStringLiteral("SET lock_timeout = '8s'"));
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table, 2);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QVERIFY(LocateId(*frame, 2));
    if (change == u"edit") {
        frame->EditRecordBtnClick();
        PageField(*frame, "name")->SetAsString(QStringLiteral("mine"));
    } else if (change == u"insert") {
        frame->AddRecordBtnClick();
        PageField(*frame, "id")->SetAsInteger(50);
        PageField(*frame, "name")->SetAsString(QStringLiteral("new"));
    }
    const qint64 row = frame->GetDataSet()->RecNo();

    locker->ExecuteSQL(QStringLiteral("BEGIN"));
    locker->ExecuteSQL(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
    struct {
        int Ticks = 0;
        bool Tried = false;
        bool Writing = false;
        QString Status;
        Qt::CursorShape Cursor = Qt::ArrowCursor;
        bool Closed = true;
        qint64 RowMeanwhile = 0;
        QString PageMeanwhile;
    } seen;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        frame->repaint();
        // Counted once the worker waits on the server with the page's session.
        if (seen.Tried || !conn->SessionInUse() || ++seen.Ticks < 5)
            return;
        seen.Tried = true;
        seen.Writing = frame->WritingRecord();
        seen.Status = frame->StatusText();
        seen.Cursor = frame->cursor().shape();
        // What the user could reach meanwhile: nothing of it acts on the row.
        frame->DataGrid->setFocus();
        QTest::keyClick(frame->DataGrid, Qt::Key_Down);
        QTest::keyClick(frame->DataGrid, Qt::Key_F2);
        frame->PostRecordBtnClick();
        frame->NextRecordBtnClick();
        frame->DeleteRecordBtnClick();
        frame->CancelRecordBtnClick();
        frame->NextPageBtnClick();
        frame->ReloadRecordsBtnClick();
        int key = Qt::Key_F5;
        frame->HandleKeyDown(key, Qt::NoModifier);
        seen.Closed = frame->CanClose();
        seen.RowMeanwhile = frame->GetDataSet()->RecNo();
        seen.PageMeanwhile = frame->PageEdit->text();
        locker->ExecuteSQL(QStringLiteral("COMMIT"));
    });
    ticker.start(20);
    {
        // Only the delete asks, before it starts; any other box would be a refusal.
        MessageBoxes boxes(QMessageBox::Ok);
        QElapsedTimer timer;
        timer.start();
        if (change == u"delete")
            frame->DeleteRecordBtnClick();
        else
            frame->PostRecordBtnClick();
        ticker.stop();
        if (!seen.Tried)
            execQuietly(*locker, QStringLiteral("ROLLBACK"));
        QVERIFY2(boxes.Texts.size() == (change == u"delete" ? 1 : 0),
                 qPrintable(boxes.Texts.join(u'\n')));
        QVERIFY2(
            seen.Tried,
            qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(seen.Ticks).arg(timer.elapsed())));
    }
    QVERIFY(seen.Writing);
    QCOMPARE(seen.Status, UIStrings::PostingRecordStatus());
    QCOMPARE(seen.Cursor, Qt::WaitCursor);
    QCOMPARE(frame->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!seen.Closed);
    QCOMPARE(seen.RowMeanwhile, row);
    QCOMPARE(seen.PageMeanwhile, QStringLiteral("1"));
    QVERIFY(!frame->WritingRecord());
    QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
    QCOMPARE(frame->PageEdit->text(), QStringLiteral("1"));

    // The server's rows, read by another session.
    const QStringList rows =
        queryRows(*locker, QStringLiteral("SELECT id, name FROM %1 ORDER BY id").arg(table));
    if (change == u"edit") {
        QCOMPARE(rows, (QStringList{"1|row 1", "2|mine", "3|row 3", "4|row 4"}));
        QCOMPARE(frame->GetDataSet()->RecNo(), row);
        QCOMPARE(PageField(*frame, "name")->AsString(), QStringLiteral("mine"));
    } else if (change == u"insert") {
        QCOMPARE(rows, (QStringList{"1|row 1", "2|row 2", "3|row 3", "4|row 4", "50|new"}));
        QCOMPARE(PageField(*frame, "id")->AsInteger(), 50);
        QCOMPARE(frame->RecordCount, qint64(5));
    } else {
        QCOMPARE(rows, (QStringList{"1|row 1", "3|row 3", "4|row 4"}));
        QCOMPARE(frame->GetDataSet()->RecordCount(), 1);
        QCOMPARE(frame->RecordCount, qint64(3));
    }
}

void TestDataPagePost::reloadPostsPendingRow_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("import into the table") << QStringLiteral("import");
    QTest::newRow("import command of the page") << QStringLiteral("command");
}

// A row typed and not posted when the page is read again (the rows an import wrote, a save in
// the table's designer) or the page's import starts is posted first, as leaving it does.
void TestDataPagePost::reloadPostsPendingRow()
{
    QFETCH(QString, way);
    const QString kind = QStringLiteral("mysql");
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    std::unique_ptr<TMConnection> second = OpenSecondSession(*conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpimport"));
    CreateNamedTable(*conn, kind, table, 3);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QVERIFY(LocateId(*frame, 3));
    frame->EditRecordBtnClick();
    PageField(*frame, "name")->SetAsString(QStringLiteral("Pending"));
    QVERIFY(frame->PostRecordBtn->isEnabled());

    MessageBoxes boxes;
    if (way == u"import") {
        const QString path = folder.file(QStringLiteral("rows.csv"));
        writeFile(path, "id,name\n10,ten\n11,eleven\n");
        ImportFixture::MappedCsv mapped(path, {QStringLiteral("id"), QStringLiteral("name")});
        auto *thread = new TImportThread;
        thread->Connection = conn.get();
        thread->TableName = table;
        thread->Reader = mapped.Reader.get();
        bool done = false;
        TImportResult result;
        thread->OnFinish = [&](const TImportResult &Result) {
            result = Result;
            done = true;
        };
        QPointer<TImportThread> guard(thread);
        thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000);
        QCOMPARE(result.Failed, 0);
        QCOMPARE(result.Imported, 2);
        QCOMPARE(NameOf(*second, table, 11), QStringLiteral("eleven"));
        // What the data page does when the import tells it that its table changed.
        QVERIFY(frame->OpenData(frame->GetPageNumber()));
    } else {
        QString seenMeanwhile;
        ModalAnswer<TImportDialog> answer([&](TImportDialog *Dialog) {
            seenMeanwhile = NameOf(*second, table, 3);
            Dialog->reject();
        });
        frame->ImportIntoTable();
        QCOMPARE(answer.Shown, 1);
        QCOMPARE(seenMeanwhile, QStringLiteral("Pending"));
    }
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join(u'\n')));
    QCOMPARE(NameOf(*second, table, 3), QStringLiteral("Pending"));
    QCOMPARE(frame->GetDataSet()->State(), dsBrowse);
    QVERIFY(LocateId(*frame, 3));
    QCOMPARE(PageField(*frame, "name")->AsString(), QStringLiteral("Pending"));
}

void TestDataPagePost::refreshShowsNewRows_data()
{
    AddLiveKinds();
}

// Rows another session added show after a Refresh, not only once the cursor reaches them.
void TestDataPagePost::refreshShowsNewRows()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    std::unique_ptr<TMConnection> second = OpenSecondSession(*conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpdraw"));
    CreateNamedTable(*conn, kind, table, 2);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QCOMPARE(frame->DataGrid->model()->rowCount(), 2);
    second->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, name) VALUES (3, 'three')").arg(table));
    frame->ReloadRecordsBtnClick();
    QCOMPARE(frame->RecordCount, qint64(3));
    QCOMPARE(frame->GetDataSet()->RecNo(), 1);
    QCOMPARE(frame->DataGrid->model()->rowCount(), 3);
    QCOMPARE(frame->DataGrid->model()->index(2, 1).data().toString(), QStringLiteral("three"));
}

void TestDataPagePost::refusedPostTellsStatus_data()
{
    AddLiveKinds();
}

// A refused post leaves the row in edit, and the status bar says so, not that it is writing.
void TestDataPagePost::refusedPostTellsStatus()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    std::unique_ptr<TMConnection> second = OpenSecondSession(*conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpstatus"));
    CreateNamedTable(*conn, kind, table, 2);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QStringList shown;
    frame->OnStatusChange = [&](QObject *, QTreeWidgetItem *, const TStatusBarMessage &Message) {
        shown.append(Message.Text);
    };
    frame->AddRecordBtnClick();
    PageField(*frame, "id")->SetAsInteger(1); // the key of a row the table holds
    PageField(*frame, "name")->SetAsString(QStringLiteral("twin"));
    {
        MessageBoxes boxes(QMessageBox::Ok);
        frame->PostRecordBtnClick();
        QCOMPARE(boxes.Texts.size(), 1);
    }
    QCOMPARE(frame->GetDataSet()->State(), dsInsert);
    QTRY_COMPARE(shown.value(shown.size() - 1), UIStrings::InsertRecordStatus());
    QCOMPARE(NameOf(*second, table, 1), QStringLiteral("row 1"));
}

void TestDataPagePost::longTextSorts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("sorts");
    QTest::newRow("sqlite TEXT") << "sqlite"
                                 << "TEXT" << true;
    QTest::newRow("sqlite CLOB") << "sqlite"
                                 << "CLOB" << true;
    QTest::newRow("sqlite BLOB") << "sqlite"
                                 << "BLOB" << false;
    QTest::newRow("postgresql text") << "postgresql"
                                     << "text" << true;
    QTest::newRow("postgresql jsonb") << "postgresql"
                                      << "jsonb" << true;
    // The server has no order for these.
    QTest::newRow("postgresql json") << "postgresql"
                                     << "json" << false;
    QTest::newRow("postgresql xml") << "postgresql"
                                    << "xml" << false;
    QTest::newRow("mysql text") << "mysql"
                                << "text" << true;
    QTest::newRow("mysql longtext") << "mysql"
                                    << "longtext" << true;
    // Ordered by where the blob is stored, not by its text.
    QTest::newRow("firebird text blob") << "firebird"
                                        << "blob sub_type text" << false;
}

// A long-text column sorts from the menu and its header where the server compares its values,
// in the order the server gives; elsewhere sorting it is not offered.
void TestDataPagePost::longTextSorts()
{
    QFETCH(QString, kind);
    QFETCH(QString, type);
    QFETCH(bool, sorts);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    std::unique_ptr<TMConnection> second = OpenSecondSession(*conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dptextsort"));
    conn->ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, v %2)").arg(table, type));
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    const bool json = type.startsWith(u"json");
    const QStringList values = json             ? QStringList{"\"b\"", "\"c\"", "\"a\""}
                               : type == u"xml" ? QStringList{"<b/>", "<c/>", "<a/>"}
                                                : QStringList{"b", "c", "a"};
    for (int i = 0; i < values.size(); ++i)
        conn->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, v) VALUES (%2, '%3')")
                             .arg(table)
                             .arg(i + 1)
                             .arg(values[i]));
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    SelectPageColumn(*frame, "v");
    frame->SortPopupMenuPopup();
    QCOMPARE(frame->GridSortASCMenu->isEnabled(), sorts);
    QCOMPARE(frame->GridSortDESCMenu->isEnabled(), sorts);
    const auto shownIds = [&] {
        QStringList ids;
        TDataSet *rows = frame->GetDataSet();
        for (rows->First(); !rows->Eof(); rows->Next())
            ids << rows->Fields()[0]->AsString();
        return ids;
    };
    frame->SortASCMenuClick();
    if (!sorts) {
        QVERIFY(frame->SortList.isEmpty());
        QCOMPARE(shownIds(), (QStringList{"1", "2", "3"}));
        return;
    }
    const QString order = QStringLiteral("SELECT id FROM %1 ORDER BY v").arg(table);
    QCOMPARE(shownIds(), queryRows(*second, order));
    QCOMPARE(shownIds(), (QStringList{"3", "1", "2"}));
    // The header's click turns the order round.
    SelectPageColumn(*frame, "v");
    frame->DataGridTitleClick(frame->DataGrid->SelectedColumn());
    QCOMPARE(shownIds(), queryRows(*second, order + QStringLiteral(" DESC")));
    QCOMPARE(shownIds(), (QStringList{"2", "1", "3"}));
    QCOMPARE(frame->SortOrderOf(PageField(*frame, "v")->FieldName()), 1);
}

void TestDataPagePost::copyPasteKeys_data()
{
    AddLiveKinds();
}

// Ctrl+C on the grid copies the cell as the menu's Copy does, and Ctrl+V on another row puts
// it there as the menu's Paste does; the posted row holds it on the server.
void TestDataPagePost::copyPasteKeys()
{
    QFETCH(QString, kind);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    std::unique_ptr<TMConnection> second = OpenSecondSession(*conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpclip"));
    CreateNamedTable(*conn, kind, table, 3);
    const TCleanUp drop{*conn, {QStringLiteral("DROP TABLE ") + table}};
    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    SelectPageColumn(*frame, "name");
    frame->DataGrid->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(frame->DataGrid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("row 1"));
    QTest::keyClick(frame->DataGrid, Qt::Key_Down);
    QCOMPARE(PageField(*frame, "id")->AsInteger(), 2);
    QTest::keyClick(frame->DataGrid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(frame->GetDataSet()->State(), dsEdit);
    QCOMPARE(frame->GetSelectedField()->AsString(), QStringLiteral("row 1"));
    MessageBoxes boxes;
    frame->PostRecordBtnClick();
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join(u'\n')));
    QCOMPARE(NameOf(*second, table, 2), QStringLiteral("row 1"));
    QCOMPARE(NameOf(*second, table, 1), QStringLiteral("row 1"));
    QCOMPARE(NameOf(*second, table, 3), QStringLiteral("row 3"));
}

QTEST_MAIN(TestDataPagePost)
#include "tst_datapagepost.moc"
