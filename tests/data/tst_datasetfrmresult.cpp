// The data grid frame as a result grid: a dataset its caller owns, without paging or sorting.

#include "controls/MDBGrid.h"
#include "controls/MToolBar.h"
#include "core/sharedtypes.h"
#include "data/dataformfrm.h"
#include "data/datasetfrm.h"
#include "platform/dataset/datalink.h"
#include "platform/dataset/memdataset.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// Binds a data grid frame to an in-memory dataset that the test itself creates, and checks what
// the frame then hides, shows and declines to do. Each test fills a TMemDataset, hands it over
// through MakeResultGrid and reads the outcome off the frame's buttons, fields and grid model. The
// datasets are locals declared before the frame, so the frame is destroyed first and does not
// outlive the rows it points to.
class TestDataSetFrameResult : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hidesPagingAndToolBar();
    void bindsCallersDataSet();
    void sortingIsOff();
    void unbindAndRebind();
};

namespace
{
// Appends rows 1 to Rows; for i = 1 the record is 1, "row 1" and 0.333. The fields are defined
// before CreateTable builds the table from them, and Rows = 0 leaves it open but empty.
void FillResult(TMemDataset &DataSet, int Rows)
{
    DataSet.FieldDefs().Add(QStringLiteral("id"), ftInteger);
    DataSet.FieldDefs().Add(QStringLiteral("name"), ftString, 20);
    DataSet.FieldDefs().Add(QStringLiteral("ratio"), ftFloat);
    DataSet.CreateTable();
    DataSet.Open();
    for (int i = 1; i <= Rows; ++i)
        DataSet.AppendRecord({i, QStringLiteral("row %1").arg(i), i / 3.0});
    // The record button checks expect to start on the first row, so the cursor goes back there
    // after appending.
    DataSet.First();
}

// Switches the frame to a result grid the way the query page does.
void MakeResultGrid(TDataSetFrame &Frame, TDataSet *DataSet)
{
    // The dataset is bound last, so the object type and the sort setting are already in place when
    // the frame receives the rows.
    Frame.BindDataForm(false);
    Frame.SetObjectType(ItemType::Query);
    Frame.AllowSort = false;
    Frame.SetObjectName(QStringLiteral("Result 1"));
    Frame.SetDataSet(DataSet);
}

// Asks the button's action, which carries its own visible flag; a widget's isVisible also depends
// on its parents being shown.
bool ActionVisible(QToolButton *Button)
{
    return Button->defaultAction()->isVisible();
}
} // namespace

void TestDataSetFrameResult::hidesPagingAndToolBar()
{
    TMemDataset result;
    FillResult(result, 3);
    TDataSetFrame frame;
    frame.resize(1200, 600);
    frame.show();
    MakeResultGrid(frame, &result);
    QVERIFY(!frame.ToolBar->isVisible());
    for (QToolButton *button :
         {frame.FirstPageBtn, frame.PriorPageBtn, frame.NextPageBtn, frame.LastPageBtn})
        QVERIFY2(!ActionVisible(button), qPrintable(button->objectName()));
    QVERIFY(!frame.PageEdit->isVisible());
    QVERIFY(!frame.PageSizeEdit->isVisible());
    QVERIFY(!frame.PageSeparator->isVisible());
    QVERIFY(!frame.PageSizeSeparator->isVisible());
    // The record buttons stay.
    QVERIFY(frame.RecordToolBar->isVisible());
    QVERIFY(ActionVisible(frame.NextRecordBtn));

    // Back to a data page kind: shown again.
    frame.SetObjectType(ItemType::Table);
    QVERIFY(frame.ToolBar->isVisible());
    QVERIFY(frame.PageEdit->isVisible());
    QVERIFY(ActionVisible(frame.LastPageBtn));
}

void TestDataSetFrameResult::bindsCallersDataSet()
{
    TMemDataset result;
    FillResult(result, 5);
    TDataSetFrame frame;
    frame.resize(1200, 600);
    frame.show();
    MakeResultGrid(frame, &result);
    QCOMPARE(frame.GetDataSet(), static_cast<TDataSet *>(&result));
    QVERIFY(!frame.GetQuery());
    QCOMPARE(frame.RecordCount, qint64(5));
    QCOMPARE(frame.LOBView, LOBViews::None);
    QCOMPARE(frame.DataGrid->model()->rowCount(), 5);
    // Floats show without trailing zeros.
    QCOMPARE(result.FieldByName(QStringLiteral("ratio"))->DisplayFormat(),
             QStringLiteral("0.######"));
    // The form view is detached: no controls for the result.
    QCOMPARE(frame.DataForm->GetDataSource(), nullptr);
    QVERIFY(frame.DataForm->GetControls().empty());
    // Record controls follow the bound dataset.
    QVERIFY(frame.NextRecordBtn->defaultAction()->isEnabled());
    QVERIFY(!frame.PriorRecordBtn->defaultAction()->isEnabled());
    // Moving to record 5 of 5 has to reach the caller's dataset, and the next button then has
    // nowhere to go.
    frame.LastRecordBtnClick();
    QCOMPARE(result.RecNo(), qint64(5));
    QVERIFY(!frame.NextRecordBtn->defaultAction()->isEnabled());
    // The frame never frees the caller's dataset.
}

void TestDataSetFrameResult::sortingIsOff()
{
    TMemDataset result;
    FillResult(result, 3);
    TDataSetFrame frame;
    frame.resize(1200, 600);
    frame.show();
    MakeResultGrid(frame, &result);
    // A column is selected first, so the empty SortList below comes from AllowSort being false and
    // not from having no column to sort.
    frame.DataGrid->SetCol(frame.DataGrid->FixedCols() + 1);
    frame.DataGridTitleClick(frame.DataGrid->Columns(1));
    frame.SortBtnClick();
    frame.SortASCMenuClick();
    QVERIFY(frame.SortList.isEmpty());
    QCOMPARE(frame.GetSortClause(), QString());
}

void TestDataSetFrameResult::unbindAndRebind()
{
    TMemDataset first;
    FillResult(first, 2);
    TMemDataset second;
    FillResult(second, 7);
    TDataSetFrame frame;
    MakeResultGrid(frame, &first);
    // Null unbinds the frame: the count drops to 0, and the same frame then has to take a second
    // dataset with its 7 rows.
    frame.SetDataSet(nullptr);
    QCOMPARE(frame.RecordCount, qint64(0));
    QVERIFY(!frame.NextRecordBtn->defaultAction()->isEnabled());
    frame.SetDataSet(&second);
    QCOMPARE(frame.RecordCount, qint64(7));
    QCOMPARE(frame.DataGrid->model()->rowCount(), 7);
}

QTEST_MAIN(TestDataSetFrameResult)
#include "tst_datasetfrmresult.moc"
