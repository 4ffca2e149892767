// The data page's Export Data and Import Data commands: which dialog opens in which mode, with
// what listed and checked, and that a page whose connection a worker holds is told instead.

#include "controls/MStringGrid.h"
#include "controls/MTreeView.h"
#include "data/datasetfrm.h"
#include "data/export/exportdlg.h"
#include "data/export/exportfrm.h"
#include "data/import/importdlg.h"
#include "data/import/importfrm.h"
#include "platform/dataset/memdataset.h"
#include "resources/uistringsextra.h"
#include "shell/itemdata.h"
#include "shell/pages/datasetpage.h"
#include "shell/pages/pageframes.h"
#include "support/busyconnection.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"
#include "support/timing.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

using namespace TestSupport;

class TestDataSetTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void exportCommand_data();
    void exportCommand();
    void exportWithoutDataSet();
    void importCommand_data();
    void importCommand();
    void busyConnectionIsTold_data();
    void busyConnectionIsTold();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

namespace
{

// connection > Databases > main > Tables > t, u, and a SQLite data page on t (or on Object of
// the kind given), its rows open.
struct DataPage {
    TempFolder Folder;
    TMTreeView View;
    TMConnection *Connection = nullptr;
    QTreeWidgetItem *Tables = nullptr;
    std::unique_ptr<TDataSetFrame> Frame;

    bool Open(TItemType Kind = ItemType::Table, const QString &Object = QStringLiteral("t"))
    {
        std::unique_ptr<TMConnection> conn = openLiveConnection(QStringLiteral("sqlite"), Folder);
        Connection = conn.get();
        conn->ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
        conn->ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (1, 'one'), (2, 'two')"));
        conn->ExecuteSQL(QStringLiteral("CREATE TABLE u (x INTEGER)"));
        conn->ExecuteSQL(QStringLiteral("CREATE VIEW v AS SELECT id FROM t"));
        auto *top = new QTreeWidgetItem(&View, {QStringLiteral("local")});
        auto *data = new TItemData(ItemType::Connection);
        data->SetConnection(conn.release());
        SetNodeData(top, data);
        QTreeWidgetItem *main = Add(Add(top, ItemType::Databases, QStringLiteral("Databases")),
                                    ItemType::Database, QStringLiteral("main"));
        Tables = Add(main, ItemType::Tables, QStringLiteral("Tables"));
        Add(Tables, ItemType::Table, QStringLiteral("t"));
        Add(Tables, ItemType::Table, QStringLiteral("u"));
        QTreeWidgetItem *views = Add(main, ItemType::Views, QStringLiteral("Views"));
        Add(views, ItemType::View, QStringLiteral("v"));

        Frame.reset(static_cast<TDataSetFrame *>(
            PageFrames::Create(typeid(TDataSetPage), DatabaseKind::SQLite, nullptr)));
        Frame->SetTreeView(&View);
        Frame->SetNode(Kind == ItemType::View ? views->child(0) : child(Tables, Object));
        Frame->SetConnection(Connection);
        Frame->Database = QStringLiteral("main");
        Frame->ObjectName = Object;
        Frame->ObjectType = Kind;
        return Frame->OpenData(1);
    }
    static QTreeWidgetItem *Add(QTreeWidgetItem *Parent, TItemType Type, const QString &Text)
    {
        auto *node = new QTreeWidgetItem(Parent, {Text});
        SetNodeData(node, new TItemData(Type));
        SetNodeLoaded(Parent, true);
        return node;
    }
    static QTreeWidgetItem *child(QTreeWidgetItem *Parent, const QString &Text)
    {
        for (int i = 0; i < Parent->childCount(); ++i)
            if (Parent->child(i)->text(0) == Text)
                return Parent->child(i);
        return nullptr;
    }
};

QStringList Column(TMStringGrid *Grid, int Col)
{
    QStringList cells;
    for (int row = Grid->FixedRows(); row < Grid->RowCount(); ++row)
        cells << Grid->Cells(Col, row);
    return cells;
}

// What the export dialog showed when it opened; it is then closed with Close.
struct ExportSeen {
    int Shown = 0;
    bool Single = false;
    QStringList Objects;
    QStringList Checked;
    QStringList Fields;
    // What the dialog says of the rows it writes, where it says it.
    QString RowsNote;
};

ExportSeen WatchExport(const std::function<bool()> &Command, bool &Result)
{
    ExportSeen seen;
    ModalAnswer<TExportDialog> answer([&](TExportDialog *Dialog) {
        TExportFrame *f = Dialog->ExportCtrl;
        seen.Single = Dialog->GetSingleDataSet();
        seen.Objects = Column(f->DatasetGrid, 1);
        seen.Checked = f->GetCheckedObjectNames();
        seen.Fields = Column(f->ExportFieldsGrid, 1);
        if (!f->RowsNoteLabel->isHidden())
            seen.RowsNote = f->RowsNoteLabel->text();
        Dialog->CancelBtn->click();
    });
    Result = Command();
    seen.Shown = answer.Shown;
    return seen;
}
} // namespace

void TestDataSetTransfer::init()
{
    m_settings = std::make_unique<TestAppSettings>();
}

void TestDataSetTransfer::cleanup()
{
    m_settings.reset();
}

void TestDataSetTransfer::exportCommand_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("fields");
    // A data page lists its folder's tables and views and checks its own object.
    QTest::newRow("table page") << int(ItemType::Table) << "u" << false << QStringList{"u"}
                                << QStringList{"x"};
    QTest::newRow("view page") << int(ItemType::View) << "v" << false << QStringList{"v"}
                               << QStringList{"id"};
    // A result grid exports the rows it shows, with all their fields.
    QTest::newRow("result grid") << int(ItemType::Query) << "t" << true << QStringList()
                                 << QStringList{"id", "name"};
}

void TestDataSetTransfer::exportCommand()
{
    QFETCH(int, kind);
    QFETCH(QString, object);
    QFETCH(bool, single);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, fields);
    DataPage page;
    QVERIFY(page.Open(kind == ItemType::Query ? ItemType::Table : TItemType(kind),
                      kind == ItemType::Query ? QStringLiteral("t") : object));
    TDataSet *rows = page.Frame->GetDataSet();
    TMemDataset queryResult;
    if (kind == ItemType::Query) {
        // As the query page shows a result.
        queryResult.FieldDefs().Add(QStringLiteral("id"), ftInteger);
        queryResult.FieldDefs().Add(QStringLiteral("name"), ftString, 20);
        queryResult.CreateTable();
        queryResult.Open();
        queryResult.AppendRecord({1, QStringLiteral("one")});
        page.Frame->BindDataForm(false);
        page.Frame->SetObjectType(ItemType::Query);
        page.Frame->SetDataSet(&queryResult);
        rows = &queryResult;
    }
    bool result = true;
    const ExportSeen seen = WatchExport([&] { return page.Frame->ExportTable(rows); }, result);
    QVERIFY(!result); // closed with Close
    QCOMPARE(seen.Shown, 1);
    QCOMPARE(seen.Single, single);
    QCOMPARE(seen.Checked, checked);
    QCOMPARE(seen.Fields, fields);
    // A page's export writes its whole table, whatever the page's filter: the dialog says so.
    QCOMPARE(seen.RowsNote, single ? QString() : UIStrings::ExportWholeObjectsNote());
    if (!single)
        QCOMPARE(QSet<QString>(seen.Objects.begin(), seen.Objects.end()),
                 QSet<QString>({"t", "u", "v"}));
}

void TestDataSetTransfer::exportWithoutDataSet()
{
    DataPage page;
    QVERIFY(page.Open());
    bool result = true;
    const ExportSeen seen = WatchExport([&] { return page.Frame->ExportTable(nullptr); }, result);
    QVERIFY(!result);
    QCOMPARE(seen.Shown, 0);
}

void TestDataSetTransfer::importCommand_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("shown");
    QTest::newRow("table page") << int(ItemType::Table) << "u" << 1;
    QTest::newRow("view page") << int(ItemType::View) << "v" << 0;
}

void TestDataSetTransfer::importCommand()
{
    QFETCH(int, kind);
    QFETCH(QString, object);
    QFETCH(int, shown);
    DataPage page;
    QVERIFY(page.Open(TItemType(kind), object));
    QString target;
    ModalAnswer<TImportDialog> answer([&](TImportDialog *Dialog) {
        target = Dialog->ImportCtrl->GetTargetTableName();
        Dialog->CancelBtn->click();
    });
    QVERIFY(!page.Frame->ImportIntoTable());
    QCOMPARE(answer.Shown, shown);
    QCOMPARE(target, shown ? object : QString());
}

void TestDataSetTransfer::busyConnectionIsTold_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("export") << QStringLiteral("export");
    QTest::newRow("import") << QStringLiteral("import");
}

// Listing the folder's objects would wait for the worker: the user is told which page holds
// the connection, and no dialog opens.
void TestDataSetTransfer::busyConnectionIsTold()
{
    QFETCH(QString, command);
    DataPage page;
    QVERIFY(page.Open());
    TDataSet *rows = page.Frame->GetDataSet();
    BusyConnection busy(page.Connection, QStringLiteral("longquery (local)"));
    ModalAnswer<TExportDialog> exports([](TExportDialog *Dialog) { Dialog->reject(); });
    ModalAnswer<TImportDialog> imports([](TImportDialog *Dialog) { Dialog->reject(); });
    DialogAnswers answers;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(
        !(command == u"export" ? page.Frame->ExportTable(rows) : page.Frame->ImportIntoTable()));
    QVERIFY2(TestSupport::prompt(timer.elapsed()), qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(exports.Shown + imports.Shown, 0);
    QCOMPARE(answers.Boxes.size(), 1);
    QVERIFY2(answers.Boxes[0].Text.contains(QStringLiteral("\"longquery (local)\"")),
             qPrintable(answers.Boxes[0].Text));
}

QTEST_MAIN(TestDataSetTransfer)
#include "tst_datasettransfer.moc"
