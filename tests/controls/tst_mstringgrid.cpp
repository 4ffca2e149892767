/*
 * Qt Test cases for a string grid whose cells hold a text, an optional data object and a snapshot
 * of both. The tests edit, reset, move, delete, copy and paste cells, then type into the editors
 * and read painted pixels, mostly on one small fixture. A counter of live data objects ties them
 * together, because it must be back at zero after each test. Rows travel between grids through one
 * shared clipboard buffer, which is created before the first test and freed after the last.
 */
#include "controls/ChecksListEditor.h"
#include "controls/MStringGrid.h"
#include "controls/MStringGridEditors.h"
#include "controls/imagelist.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>

namespace
{
// Cell data that counts its live objects, so a leak or a double delete shows up as a wrong number.
class TFieldData : public TMStringCellData
{
public:
    explicit TFieldData(const QString &AName = QString()) : Name(AName) { ++Alive; }
    // A copy has to count too, since its destructor will subtract one. Without this each clone
    // would pull the count down.
    TFieldData(const TFieldData &Other) : TMStringCellData(Other), Name(Other.Name) { ++Alive; }
    ~TFieldData() override { --Alive; }
    TMStringCellData *Clone() const override { return new TFieldData(*this); }
    QString Name;
    // One counter for this class and its subclass, as objects of the subclass run through the same
    // constructors and destructor.
    static int Alive;
};
int TFieldData::Alive = 0;

// Its own Clone keeps copies in this class. The inherited one would produce a plain TFieldData,
// and the tests for an exact class would lose their meaning.
class TKeyFieldData : public TFieldData
{
public:
    using TFieldData::TFieldData;
    TMStringCellData *Clone() const override { return new TKeyFieldData(*this); }
};

// A class outside the TFieldData branch. Its objects are not counted in Alive.
class TIndexData : public TMStringCellData
{
public:
    TMStringCellData *Clone() const override { return new TIndexData(*this); }
};

QString NameOf(const TMStringCellData *Data)
{
    auto *field = dynamic_cast<const TFieldData *>(Data);
    return field ? field->Name : QStringLiteral("<none>");
}

// A row and a column event with the same numbers must differ, hence IsRow. The defaulted
// comparison is what QCOMPARE and contains use.
struct TSelectEvent {
    bool IsRow;
    int Old;
    int New;
    bool operator==(const TSelectEvent &) const = default;
};

// A designer-like grid: one fixed column, column titles in the fixed row, data rows 1 and 2.
struct TGridFixture {
    TMStringGrid Grid;
    QList<TSelectEvent> Events;

    explicit TGridFixture(int Rows = 3)
    {
        // Four columns are one fixed and three data columns. Columns(0) counts data columns, so it
        // is column 1 of the grid.
        Grid.SetColCount(4);
        Grid.SetRowCount(Rows);
        Grid.Columns(0)->SetTitle(QStringLiteral("Name"));
        Grid.Columns(1)->SetTitle(QStringLiteral("Type"));
        Grid.Columns(2)->SetTitle(QStringLiteral("Fields"));
        for (int r = 1; r < Rows; ++r) {
            Grid.SetCells(1, r, QStringLiteral("name%1").arg(r));
            Grid.SetCells(2, r, QStringLiteral("type%1").arg(r));
            Grid.SetCells(3, r, QStringLiteral("f%1").arg(r));
            // Only column 1 gets data objects, so the usual three rows start with two live objects
            // and four rows with three.
            Grid.SetCellData(1, r, new TFieldData(QStringLiteral("field%1").arg(r)));
        }
        // Set after the cells are filled, so Events starts out empty. The handlers hold this, so a
        // fixture must stay where it was built.
        Grid.OnColSelectChanged = [this](QObject *, int Old, int New) {
            Events.append({false, Old, New});
        };
        Grid.OnRowSelectChanged = [this](QObject *, int Old, int New) {
            Events.append({true, Old, New});
        };
    }
    // Includes row 0, so the title of the column comes first in the result.
    QStringList Column(int ACol) const
    {
        QStringList texts;
        for (int r = 0; r < Grid.RowCount(); ++r)
            texts.append(Grid.Cells(ACol, r));
        return texts;
    }
};
} // namespace

class TestMStringGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { CreateGridClipboard(); }
    void cleanupTestCase() { FreeGridClipboard(); }
    // Runs before each test and each data row, so no rows are left over from the one before.
    void init() { GridClipboard->Clear(); }
    // Runs when the locals of the test are gone. Copies in the clipboard count as well and init
    // empties it too late for this check, which is why tests that copy data clear the buffer
    // themselves.
    void cleanup() { QCOMPARE(TFieldData::Alive, 0); }

    void snapshotEditResetCycle();
    void resetOnlySelectedCells();
    void modifiedBeforeFirstSnapshot();
    void cellModifiedSwitchedOff();
    void deleteRowOrColumn_data();
    void deleteRowOrColumn();
    void rowOperationsCarryCellData();
    void setCellDataTakesOwnership();
    void clearRows();
    void firstMoveReportsMinusOne();
    void selectCellVeto();
    void copyRowAppendOrReplace();
    void copyFixedRowClearsBuffer();
    void pasteNeedsExactClass_data();
    void pasteNeedsExactClass();
    void copyKeepsOtherClassTextOnly();
    void pasteRowsBetweenGrids();
    void checksListColumns();
    void typingStoresTextAtOnce();
    void escapeRestoresSnapshotText();
    void escapeWithoutCellObject();
    void checkboxColumnWithKeys();
    void keyFilterDropsCharacters();
    void dropDownListEditorStaysOpen();
    void arrowKeysMoveUnlessRefused();
    void modifiedCellHighlight();
    void fixedColumnImageAndNumber();
    void fixedCellClick();
    void rowMovingByFixedCell();
};

void TestMStringGrid::snapshotEditResetCycle()
{
    TGridFixture f;
    // With whole rows selected, ResetRow reaches every data cell of the row instead of just the
    // current one.
    f.Grid.SetOptions(f.Grid.Options() | goRowSelect);
    // Takes the snapshot: each cell keeps its present text and a copy of its data to compare with
    // and go back to.
    f.Grid.SetModified(false);
    QVERIFY(!f.Grid.GetModified());
    QVERIFY(!f.Grid.IsCellModified(1, 1));
    QVERIFY(!f.Grid.IsCellModified(3, 2));

    f.Grid.SetCells(1, 1, QStringLiteral("renamed"));
    f.Grid.SetCellData(1, 1, new TFieldData(QStringLiteral("changed")));
    // Differs from type1 in case alone, and that counts as modified.
    f.Grid.SetCells(2, 1, QStringLiteral("Type1"));
    QVERIFY(f.Grid.IsCellModified(1, 1));
    QVERIFY(f.Grid.IsCellModified(2, 1));
    QVERIFY(!f.Grid.IsCellModified(1, 2));
    // Editing does not set the owner's flag.
    QVERIFY(!f.Grid.GetModified());
    // Typing the snapshot text back takes the highlight away; data takes no part.
    f.Grid.SetCells(1, 1, QStringLiteral("name1"));
    QVERIFY(!f.Grid.IsCellModified(1, 1));
    f.Grid.SetCells(1, 1, QStringLiteral("renamed"));

    // ResetRow works on selected cells, so the row is made current first.
    f.Grid.SetRow(1);
    f.Grid.ResetRow(1);
    QCOMPARE(f.Grid.Cells(1, 1), QStringLiteral("name1"));
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("type1"));
    QCOMPARE(NameOf(f.Grid.GetCellData(1, 1)), QStringLiteral("field1"));
    // The restored object is a copy: resetting again must not hand out the snapshot itself.
    TCellObject *object = f.Grid.GetCellObject(1, 1);
    QVERIFY(object->Data.get() != object->SnapshotData.get());
    QVERIFY(!f.Grid.IsCellModified(1, 1));
    f.Grid.ResetRow(1);
    QCOMPARE(NameOf(f.Grid.GetCellData(1, 1)), QStringLiteral("field1"));
    // Two rows with one object each, plus one snapshot copy of each, make four. A second reset
    // must not add to that.
    QCOMPARE(TFieldData::Alive, 4);
}

void TestMStringGrid::resetOnlySelectedCells()
{
    TGridFixture f;
    f.Grid.SetModified(false);
    f.Grid.SetCells(1, 1, QStringLiteral("x"));
    f.Grid.SetCells(2, 1, QStringLiteral("y"));
    // Without goRowSelect the selection is this one cell, so the reset brings back type1 while x
    // in column 1 stays.
    f.Grid.MoveTo(2, 1);
    f.Grid.ResetRow(1);
    QCOMPARE(f.Grid.Cells(1, 1), QStringLiteral("x"));
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("type1"));

    // A row none of whose cells is selected, fixed rows and rows outside the grid stay.
    f.Grid.SetCells(2, 2, QStringLiteral("z"));
    f.Grid.ResetRow(2);
    // The grid has rows 0 to 2, so this covers the fixed row and one index beyond each end.
    f.Grid.ResetRow(0);
    f.Grid.ResetRow(-1);
    f.Grid.ResetRow(3);
    QCOMPARE(f.Grid.Cells(2, 2), QStringLiteral("z"));
    QCOMPARE(f.Grid.Cells(2, 0), QStringLiteral("Type"));
}

void TestMStringGrid::modifiedBeforeFirstSnapshot()
{
    TGridFixture f;
    // With no snapshot taken, a cell is compared with an empty text. So name1 counts as modified,
    // and a cell that has been emptied does not.
    QVERIFY(f.Grid.IsCellModified(1, 1));
    f.Grid.SetCells(2, 2, QString());
    QVERIFY(!f.Grid.IsCellModified(2, 2));
    // A cell with no storage yet gets an empty cell object when tested.
    f.Grid.SetColCount(5);
    // The new column has no cell objects, and reading one does not create it. IsCellModified does.
    QCOMPARE(f.Grid.GetCellObject(4, 1), nullptr);
    QVERIFY(!f.Grid.IsCellModified(4, 1));
    QVERIFY(f.Grid.GetCellObject(4, 1));
    QCOMPARE(f.Grid.GetCellObject(4, 1)->SnapshotText, QString());
}

void TestMStringGrid::cellModifiedSwitchedOff()
{
    TGridFixture f;
    // Switched off before SetModified, so that no snapshots are made. Column 2 has no data objects
    // either, which leaves its cell without a cell object.
    f.Grid.UseCellModified = false;
    f.Grid.SetModified(false);
    QCOMPARE(f.Grid.GetCellObject(2, 1), nullptr);
    QVERIFY(!f.Grid.IsCellModified(2, 1));
    f.Grid.SetCells(2, 1, QStringLiteral("changed"));
    QVERIFY(!f.Grid.IsCellModified(2, 1));
}

// Only data rows and columns can be deleted. With three rows and four columns, 3 and 4 are the
// first indexes past the end.
void TestMStringGrid::deleteRowOrColumn_data()
{
    QTest::addColumn<bool>("column");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("fixed row") << false << 0 << false;
    QTest::newRow("row past the end") << false << 3 << false;
    QTest::newRow("negative row") << false << -1 << false;
    QTest::newRow("data row") << false << 1 << true;
    QTest::newRow("fixed column") << true << 0 << false;
    QTest::newRow("column past the end") << true << 4 << false;
    QTest::newRow("data column") << true << 1 << true;
}

// The snapshot raises the number of live objects from two to four. Deleting row 1 frees its object
// and the copy, leaving two. Deleting column 1 frees the objects of both rows with their copies,
// leaving none. A refused index leaves all four.
void TestMStringGrid::deleteRowOrColumn()
{
    QFETCH(bool, column);
    QFETCH(int, index);
    QFETCH(bool, deleted);
    TGridFixture f;
    f.Grid.SetModified(false);
    // Moving away and back uses up the special first report with -1, so the events that follow
    // show real row numbers.
    f.Grid.SetRow(2);
    f.Grid.SetRow(1);
    f.Events.clear();
    if (column)
        f.Grid.DeleteCol(index);
    else
        f.Grid.DeleteRow(index);
    // Deleting sets the modified flag by itself, while a refused index leaves it as it was.
    QCOMPARE(f.Grid.GetModified(), deleted);
    QCOMPARE(f.Grid.RowCount(), column || !deleted ? 3 : 2);
    QCOMPARE(f.Grid.ColCount(), !column || !deleted ? 4 : 3);
    // The deleted cells' data objects go with them.
    // The snapshot keeps a copy of each data object.
    QCOMPARE(TFieldData::Alive, !deleted ? 4 : (column ? 0 : 2));
    if (deleted && !column) {
        // Row 2 has moved up into the place of the deleted row.
        QCOMPARE(f.Grid.Cells(1, 1), QStringLiteral("name2"));
        // Deleting a row always reports the row.
        QVERIFY(f.Events.contains(TSelectEvent{true, 1, 1}));
    }
    // The former column 2 is now column 1, title included.
    if (deleted && column)
        QCOMPARE(f.Column(1), (QStringList{"Type", "type1", "type2"}));
    if (!deleted)
        QVERIFY(f.Events.isEmpty());
}

// A row must move as a unit: text, data object and snapshot. The fixture has three data rows here,
// so a shift and a swap give different results.
void TestMStringGrid::rowOperationsCarryCellData()
{
    TGridFixture f(4);
    f.Grid.SetModified(false);
    QList<std::tuple<bool, int, int>> moved;
    QList<std::tuple<bool, int, int>> exchanged;
    f.Grid.OnColRowMoved = [&](QObject *, bool IsColumn, int From, int To) {
        moved.append({IsColumn, From, To});
    };
    f.Grid.OnColRowExchanged = [&](QObject *, bool IsColumn, int From, int To) {
        exchanged.append({IsColumn, From, To});
    };

    // The new row is empty and pushes the others down by one. Unlike deleting, inserting does not
    // set the modified flag.
    f.Grid.InsertRow(1);
    QCOMPARE(f.Grid.RowCount(), 5);
    QCOMPARE(f.Column(1), (QStringList{"Name", "", "name1", "name2", "name3"}));
    QCOMPARE(f.Grid.GetCellData(1, 1), nullptr);
    QCOMPARE(NameOf(f.Grid.GetCellData(1, 2)), QStringLiteral("field1"));
    QVERIFY(!f.Grid.GetModified());

    // The row is taken out at 2 and put in at 4, so name2 and name3 each move up by one.
    f.Grid.MoveRow(2, 4);
    QCOMPARE(f.Column(1), (QStringList{"Name", "", "name2", "name3", "name1"}));
    QCOMPARE(NameOf(f.Grid.GetCellData(1, 4)), QStringLiteral("field1"));
    QCOMPARE(NameOf(f.Grid.GetCellData(1, 2)), QStringLiteral("field2"));
    // The snapshot travels with the row: nothing looks modified.
    QVERIFY(!f.Grid.IsCellModified(1, 4));
    QVERIFY(!f.Grid.IsCellModified(3, 2));
    QCOMPARE(moved, (QList<std::tuple<bool, int, int>>{{false, 2, 4}}));

    // A swap touches only the two rows named; name3 in row 3 stays.
    f.Grid.ExchangeRows(2, 4);
    QCOMPARE(f.Column(1), (QStringList{"Name", "", "name1", "name3", "name2"}));
    QCOMPARE(NameOf(f.Grid.GetCellData(1, 2)), QStringLiteral("field1"));
    QCOMPARE(NameOf(f.Grid.GetCellData(1, 4)), QStringLiteral("field2"));
    QCOMPARE(exchanged, (QList<std::tuple<bool, int, int>>{{false, 2, 4}}));

    // Fixed rows and rows outside the grid are not moved.
    f.Grid.MoveRow(0, 2);
    // The grid has five rows by now, so 5 is one past the end.
    f.Grid.MoveRow(2, 5);
    f.Grid.ExchangeRows(0, 1);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(exchanged.size(), 1);
    // Three live objects and three snapshot copies, as before: the operations neither lose nor
    // duplicate data.
    QCOMPARE(TFieldData::Alive, 3 + 3);
}

void TestMStringGrid::setCellDataTakesOwnership()
{
    {
        TGridFixture f;
        // The object stored before is deleted when the new one takes its place, so the total stays
        // two.
        f.Grid.SetCellData(1, 1, new TFieldData);
        // Handing a cell the object it already holds must not delete it.
        f.Grid.SetCellData(1, 1, f.Grid.GetCellData(1, 1));
        QCOMPARE(TFieldData::Alive, 2);
        f.Grid.SetCellData(1, 1, nullptr);
        QCOMPARE(TFieldData::Alive, 1);
        // A cell outside the grid cannot keep it.
        f.Grid.SetCellData(9, 9, new TFieldData);
        QCOMPARE(TFieldData::Alive, 1);
    }
    // The block above ends the life of the grid, which must free the last object.
    QCOMPARE(TFieldData::Alive, 0);
}

void TestMStringGrid::clearRows()
{
    TGridFixture f;
    f.Grid.SetRow(2);
    f.Events.clear();
    // The fixed row with the titles stays, so one row is left and no data row can be selected.
    f.Grid.ClearRows();
    QCOMPARE(f.Grid.RowCount(), 1);
    QCOMPARE(TFieldData::Alive, 0);
    QVERIFY(!f.Grid.IsDataRowSelected());
    // The current row falls from 2 to the fixed row 0, and this is reported once.
    QCOMPARE(f.Events, (QList<TSelectEvent>{{true, 2, 0}}));
    QCOMPARE(f.Grid.Cells(1, 0), QStringLiteral("Name"));
}

// The grid starts at cell (1, 1) without having reported it. The first move therefore reports both
// directions with -1 as the old value, the column too, although it stays at 1.
void TestMStringGrid::firstMoveReportsMinusOne()
{
    TGridFixture f;
    QVERIFY(f.Grid.IsDataRowSelected());
    QCOMPARE(f.Grid.Row(), 1);
    QCOMPARE(f.Grid.Col(), 1);
    f.Grid.SetRow(2);
    QCOMPARE(f.Events, (QList<TSelectEvent>{{false, -1, 1}, {true, -1, 2}}));
    f.Events.clear();
    f.Grid.SetCol(3);
    // From the second move on, only the direction that changed is reported, with its real old
    // value.
    QCOMPARE(f.Events, (QList<TSelectEvent>{{false, 1, 3}}));
}

void TestMStringGrid::selectCellVeto()
{
    TGridFixture f;
    QList<QPoint> asked;
    // The handler is asked before the move and sees the target cell, not the current one.
    f.Grid.OnSelectCell = [&](QObject *, int ACol, int ARow, bool &CanSelect) {
        asked.append({ACol, ARow});
        CanSelect = ARow != 2;
    };
    f.Grid.SetRow(2);
    QCOMPARE(f.Grid.Row(), 1);
    f.Grid.SetCol(2);
    QCOMPARE(f.Grid.Col(), 2);
    // The refused move left the row at 1, so the second question is about (2, 1) and is allowed.
    QCOMPARE(asked, (QList<QPoint>{{1, 2}, {2, 1}}));
}

void TestMStringGrid::copyRowAppendOrReplace()
{
    TGridFixture f;
    // The last argument chooses between replacing the buffer (false) and adding to it (true).
    f.Grid.CopyRow(1, CellDataClass<TFieldData>(), false);
    f.Grid.CopyRow(2, CellDataClass<TFieldData>(), true);
    QCOMPARE(GridClipboard->GetCount(), 2);
    // The fixed column is not copied, so index 0 in the buffer is column 1 of the grid.
    QCOMPARE(GridClipboard->Rows.at(0).Texts, (QStringList{"name1", "type1", "f1"}));
    QCOMPARE(NameOf(GridClipboard->Rows.at(1).Datas.at(0).get()), QStringLiteral("field2"));
    // A cell without data leaves a null entry, which keeps texts and data objects at matching
    // indexes.
    QCOMPARE(GridClipboard->Rows.at(1).Datas.at(1).get(), nullptr);
    // The buffer holds copies, not the grid's objects.
    QVERIFY(GridClipboard->Rows.at(0).Datas.at(0).get() != f.Grid.GetCellData(1, 1));

    f.Grid.CopyRow(2, CellDataClass<TFieldData>(), false);
    QCOMPARE(GridClipboard->GetCount(), 1);
    // A buffer holds rows of one class. Adding a row for another class therefore replaces the
    // two-way choice: the old row goes and one row remains.
    f.Grid.CopyRow(1, CellDataClass<TIndexData>(), true);
    QCOMPARE(GridClipboard->GetCount(), 1);
    QVERIFY(GridClipboard->HasRowsOf(CellDataClass<TIndexData>()));
    GridClipboard->Clear();
    // With the buffer empty only the grid's own two objects are left.
    QCOMPARE(TFieldData::Alive, 2);
}

// A row that cannot be copied adds nothing when appending, but still empties the buffer when
// replacing. The fixed row 0 shows both, and row 3 past the end shows the first.
void TestMStringGrid::copyFixedRowClearsBuffer()
{
    TGridFixture f;
    f.Grid.CopyRow(1, CellDataClass<TFieldData>(), false);
    f.Grid.CopyRow(0, CellDataClass<TFieldData>(), true);
    QCOMPARE(GridClipboard->GetCount(), 1);
    f.Grid.CopyRow(0, CellDataClass<TFieldData>(), false);
    QCOMPARE(GridClipboard->GetCount(), 0);
    QVERIFY(!f.Grid.CanPasteRows(CellDataClass<TFieldData>()));
    f.Grid.CopyRow(1, CellDataClass<TFieldData>(), false);
    f.Grid.CopyRow(3, CellDataClass<TFieldData>(), true);
    QCOMPARE(GridClipboard->GetCount(), 1);
    // A negative count is ignored.
    GridClipboard->SetCount(-1);
    QCOMPARE(GridClipboard->GetCount(), 1);
    // Frees the copied data before cleanup counts the live objects.
    GridClipboard->SetCount(0);
}

// The buffer remembers the class it was copied for, and pasting must ask for that same class. A
// subclass or a superclass does not do.
void TestMStringGrid::pasteNeedsExactClass_data()
{
    QTest::addColumn<int>("copied");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("canPaste");
    // 0 TFieldData, 1 its subclass TKeyFieldData, 2 the unrelated TIndexData
    QTest::newRow("same class") << 0 << 0 << true;
    QTest::newRow("subclass asked") << 0 << 1 << false;
    QTest::newRow("superclass asked") << 1 << 0 << false;
    QTest::newRow("other class") << 0 << 2 << false;
}

void TestMStringGrid::pasteNeedsExactClass()
{
    QFETCH(int, copied);
    QFETCH(int, asked);
    QFETCH(bool, canPaste);
    // The numbers in the data rows are indexes into this array, so its order must match theirs.
    const TMStringCellDataClass classes[] = {
        CellDataClass<TFieldData>(), CellDataClass<TKeyFieldData>(), CellDataClass<TIndexData>()};
    TGridFixture source;
    TGridFixture target;
    source.Grid.CopyRow(1, classes[copied], false);
    QCOMPARE(target.Grid.CanPasteRows(classes[asked]), canPaste);
    // When the class does not match, PasteRows does nothing and the grid keeps its three rows.
    // Otherwise one row is added.
    target.Grid.PasteRows(classes[asked]);
    QCOMPARE(target.Grid.RowCount(), canPaste ? 4 : 3);
    GridClipboard->Clear();
}

void TestMStringGrid::copyKeepsOtherClassTextOnly()
{
    TGridFixture f;
    // A subclass object is not of the copied class: its text goes, its data does not.
    f.Grid.SetCellData(1, 1, new TKeyFieldData(QStringLiteral("key")));
    // This object has exactly the class asked for below, so it is copied while its neighbour in
    // column 1 is not.
    f.Grid.SetCellData(2, 1, new TFieldData(QStringLiteral("plain")));
    f.Grid.CopyRow(1, CellDataClass<TFieldData>(), false);
    // A reference into the buffer, so it may not be used after the Clear at the end.
    const TMStringGridRowBuffer &row = GridClipboard->Rows.at(0);
    QCOMPARE(row.Texts.at(0), QStringLiteral("name1"));
    QCOMPARE(row.Datas.at(0).get(), nullptr);
    QCOMPARE(NameOf(row.Datas.at(1).get()), QStringLiteral("plain"));
    GridClipboard->Clear();
}

// Follows two rows from one grid through the buffer into another, with a handler changing them on
// the way.
void TestMStringGrid::pasteRowsBetweenGrids()
{
    TGridFixture source;
    source.Grid.CopyRow(1, CellDataClass<TFieldData>(), false);
    source.Grid.CopyRow(2, CellDataClass<TFieldData>(), true);

    TGridFixture target;
    target.Grid.SetModified(false);
    // Uses up the first report with -1, so the events below start from row 1.
    target.Grid.SetRow(2);
    target.Grid.SetRow(1);
    target.Events.clear();
    QStringList seen;
    // Called for each pasted data cell, row by row and from left to right. Data is null for cells
    // without an object, which the dynamic_cast also covers.
    target.Grid.OnGridBeforePaste = [&](QObject *, QString &Text, TMStringCellData *Data) {
        seen.append(Text);
        if (Text.startsWith(QLatin1String("name")))
            Text += QLatin1String("_copy");
        if (auto *field = dynamic_cast<TFieldData *>(Data))
            field->Name += QLatin1String("+");
    };
    target.Grid.PasteRows(CellDataClass<TFieldData>());
    // Two rows are added behind the existing three, and the last of them becomes the current row.
    QCOMPARE(target.Grid.RowCount(), 5);
    QCOMPARE(target.Grid.Row(), 4);
    QCOMPARE(seen, (QStringList{"name1", "type1", "f1", "name2", "type2", "f2"}));
    QCOMPARE(target.Column(1), (QStringList{"Name", "name1", "name2", "name1_copy", "name2_copy"}));
    QCOMPARE(NameOf(target.Grid.GetCellData(1, 3)), QStringLiteral("field1+"));
    QCOMPARE(target.Grid.GetCellData(2, 3), nullptr);
    // The last event reports row 4 although the move there reported it already.
    QVERIFY(!target.Events.isEmpty());
    QCOMPARE(target.Events.last(), (TSelectEvent{true, 4, 4}));
    // The rows come in one at a time and each becomes current, hence a step from 3 to 4.
    QVERIFY(target.Events.contains(TSelectEvent{true, 3, 4}));
    // Pasted rows differ from the snapshot; the grid's flag stays the owner's.
    QVERIFY(target.Grid.IsCellModified(1, 3));
    QVERIFY(!target.Grid.GetModified());

    // The buffer stays (with the handler's change) and can be pasted again.
    QCOMPARE(GridClipboard->GetCount(), 2);
    // The handler worked on the data object in the buffer, so the plus sign stays there and would
    // be pasted again.
    QCOMPARE(NameOf(GridClipboard->Rows.at(0).Datas.at(0).get()), QStringLiteral("field1+"));
    target.Grid.OnGridBeforePaste = nullptr;
    target.Grid.PasteRows(CellDataClass<TFieldData>());
    QCOMPARE(target.Grid.RowCount(), 7);
    // The second paste gives name2 without _copy: the text the handler changed went into the grid,
    // not back into the buffer. Row 6 is the last of now seven rows.
    QCOMPARE(target.Grid.Cells(1, 6), QStringLiteral("name2"));
    GridClipboard->Clear();
}

void TestMStringGrid::checksListColumns()
{
    TGridFixture f;
    f.Grid.SetChecksListColumn(3, true);
    f.Grid.SetChecksListColumn(2, true);
    // Marking a column a second time must leave it marked.
    f.Grid.SetChecksListColumn(3, true);
    QVERIFY(f.Grid.IsChecksListColumn(3));
    f.Grid.SetChecksListColumn(2, false);
    QVERIFY(!f.Grid.IsChecksListColumn(2));

    // Only a current checks-list column reaches the editor.
    f.Grid.MoveTo(1, 1);
    // Column 1 is current and has no checks list, so this has no effect and the array passed below
    // keeps its old content.
    f.Grid.SetCheckedItems({"a"});
    TStrArray items{"untouched"};
    f.Grid.GetCheckedItems(items);
    QCOMPARE(items, TStrArray{"untouched"});

    f.Grid.MoveTo(3, 1);
    f.Grid.SetCheckedItems({"b", "a"});
    // The checked names are given before the items exist and must survive the loading.
    f.Grid.ChecksListEditor()->LoadItems({"a", "b", "c"});
    f.Grid.GetCheckedItems(items);
    // The result follows the order in which the names were checked, b before a, not the order of
    // the items.
    QCOMPARE(items, (TStrArray{"b", "a"}));
    f.Grid.ClearCheckedItems();
    f.Grid.ChecksListEditor()->LoadItems({"a", "b", "c"});
    f.Grid.GetCheckedItems(items);
    QVERIFY(items.isEmpty());
    QCOMPARE(f.Grid.ChecksListEditor()->objectName(), QStringLiteral("ChecksListEditor"));
}

namespace
{
// Shows the grid and gives it the keyboard focus for the simulated keys. A failing QVERIFY in here
// returns only from this function, and the calling test goes on.
void ShowGrid(TMStringGrid &Grid)
{
    Grid.resize(500, 300);
    Grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Grid));
    Grid.setFocus();
    // A widget gets the focus only in the active window, and the editors depend on it.
    QApplication::setActiveWindow(&Grid);
}
} // namespace

void TestMStringGrid::typingStoresTextAtOnce()
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() | goEditing);
    ShowGrid(f.Grid);
    QList<std::tuple<int, int, QString>> changes;
    f.Grid.OnEditorTextChanged = [&](QObject *, int ACol, int ARow, const QString &Value) {
        changes.append({ACol, ARow, Value});
    };
    f.Grid.MoveTo(2, 2);
    QTest::keyClick(&f.Grid, Qt::Key_F2);
    QVERIFY(f.Grid.EditorMode());
    auto *editor = qobject_cast<TStringCellEditor *>(f.Grid.Editor());
    QVERIFY(editor);
    // Selected text is replaced by the first key, so the result is int and not type2int.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("int"));
    // The text is in the cell while the editor is still open, before Return is pressed.
    QCOMPARE(f.Grid.Cells(2, 2), QStringLiteral("int"));
    // One report per key, each with the whole text so far, so the last one says int.
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes.last(), (std::tuple<int, int, QString>{2, 2, "int"}));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!f.Grid.EditorMode());
    QCOMPARE(f.Grid.Cells(2, 2), QStringLiteral("int"));
}

void TestMStringGrid::escapeRestoresSnapshotText()
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() | goEditing);
    // Escape goes back to the snapshot, so one has to exist before typing starts.
    f.Grid.SetModified(false);
    ShowGrid(f.Grid);
    f.Grid.MoveTo(2, 1);
    f.Grid.SetEditorMode(true);
    auto *editor = qobject_cast<QLineEdit *>(f.Grid.Editor());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("varchar"));
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("varchar"));
    QVERIFY(f.Grid.IsCellModified(2, 1));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(f.Grid.Cells(2, 1), QStringLiteral("type1"));
    // The editor must follow the cell, or its old text would be stored again with the next key.
    QCOMPARE(editor->text(), QStringLiteral("type1"));
    // The key went no further: the editor is still open.
    QVERIFY(f.Grid.EditorMode());
    QVERIFY(!f.Grid.IsCellModified(2, 1));
}

// No snapshot is taken here and column 3 carries no data, so the cell has no object and Escape has
// nothing to restore. The typed text stays.
void TestMStringGrid::escapeWithoutCellObject()
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() | goEditing);
    ShowGrid(f.Grid);
    f.Grid.MoveTo(3, 1);
    QCOMPARE(f.Grid.GetCellObject(3, 1), nullptr);
    f.Grid.SetEditorMode(true);
    auto *editor = qobject_cast<QLineEdit *>(f.Grid.Editor());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("x"));
    // Read back from the cell, so the case does not depend on whether x replaced f1 or was added
    // to it.
    const QString typed = f.Grid.Cells(3, 1);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(f.Grid.Cells(3, 1), typed);
    // The key is held back even when there is nothing to restore, so the editor stays open.
    QVERIFY(f.Grid.EditorMode());
}

void TestMStringGrid::checkboxColumnWithKeys()
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() | goEditing);
    // Columns counts data columns, so index 2 is column 3 of the grid, the one used below.
    f.Grid.Columns(2)->ButtonStyle = cbsCheckboxColumn;
    f.Grid.SetCells(3, 1, QStringLiteral("0"));
    ShowGrid(f.Grid);
    f.Grid.MoveTo(3, 1);
    // Space turns 0 into 1 and back again without opening an editor.
    QTest::keyClick(&f.Grid, Qt::Key_Space);
    QCOMPARE(f.Grid.Cells(3, 1), QStringLiteral("1"));
    QTest::keyClick(&f.Grid, Qt::Key_Space);
    QCOMPARE(f.Grid.Cells(3, 1), QStringLiteral("0"));
    QVERIFY(!f.Grid.EditorMode());

    // A handler stores the state itself.
    QList<TCheckBoxState> states;
    // With a handler set, the grid passes on the new state and does not store it. The cell
    // therefore still says 0 after the key.
    f.Grid.OnSetCheckboxState = [&](QObject *, int, int, TCheckBoxState State) {
        states.append(State);
    };
    QTest::keyClick(&f.Grid, Qt::Key_Space);
    QCOMPARE(states, QList<TCheckBoxState>{cbChecked});
    QCOMPARE(f.Grid.Cells(3, 1), QStringLiteral("0"));

    // A click on the cell toggles it as well.
    f.Grid.OnSetCheckboxState = nullptr;
    const QRect cell = f.Grid.CellRect(3, 2);
    QTest::mouseClick(f.Grid.viewport(), Qt::LeftButton, {}, cell.center());
    // The cell held f2 before, which counts as not checked, so the first click gives 1.
    QCOMPARE(f.Grid.Cells(3, 2), QStringLiteral("1"));
}

// A pick list the owner turns into a drop-down list stays open once the events queued while it
// opened have run, and a name typed into it is the cell's.
void TestMStringGrid::dropDownListEditorStaysOpen()
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() | goEditing | goAlwaysShowEditor);
    // This call takes a grid column, whereas Columns counts from the first data column. Here 2
    // really means column 2.
    f.Grid.ColumnFromGridColumn(2)->ButtonStyle = cbsPickList;
    f.Grid.ColumnFromGridColumn(2)->PickList = {QString(), "public", "sales"};
    // The editor arrives by reference before it is used, which is the moment to change its style.
    f.Grid.OnSelectEditor = [](QObject *, int ACol, int, QWidget *&Editor) {
        if (auto *pick = qobject_cast<TPickListCellEditor *>(Editor))
            pick->SetStyle(ACol == 2 ? csDropDownList : csDropDown);
    };
    ShowGrid(f.Grid);
    f.Grid.MoveTo(1, 1);
    // The model has neither the fixed row nor the fixed column. Grid cell (2, 2) is row 1 and
    // column 2 - 1 = 1 there.
    const QModelIndex cell = f.Grid.model()->index(1, 2 - f.Grid.FixedCols());
    QTest::mouseClick(f.Grid.viewport(), Qt::LeftButton, {}, f.Grid.visualRect(cell).center());
    // Objects waiting through deleteLater are deleted now. An editor that was replaced while
    // opening would be gone after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *pick = qobject_cast<TPickListCellEditor *>(f.Grid.Editor());
    QVERIFY(pick);
    QVERIFY(!pick->isEditable());
    QVERIFY(pick->hasFocus());
    // The list cannot be edited, so the keys search its entries and the match becomes the text of
    // the cell.
    QTest::keyClicks(pick, QStringLiteral("sales"));
    QCOMPARE(f.Grid.Cells(2, 2), QStringLiteral("sales"));
}

void TestMStringGrid::keyFilterDropsCharacters()
{
    TGridFixture f;
    f.Grid.SetOptions(f.Grid.Options() | goEditing);
    // The filter is attached when the grid picks an editor, and only for column 3; editors of
    // other columns are left as they are.
    f.Grid.OnSelectEditor = [](QObject *, int ACol, int, QWidget *&Editor) {
        if (auto *edit = qobject_cast<TStringCellEditor *>(Editor); edit && ACol == 3) {
            edit->OnKeyPress = [](QObject *, QChar &Key) {
                // Lets digits, the point, backspace (8) and return (13) through. Setting the key
                // to a null character drops it.
                if (!Key.isDigit() && Key != QLatin1Char('.') && Key != QChar(8) &&
                    Key != QChar(13))
                    Key = QChar();
            };
        }
    };
    ShowGrid(f.Grid);
    f.Grid.MoveTo(3, 1);
    f.Grid.SetEditorMode(true);
    auto *editor = qobject_cast<QLineEdit *>(f.Grid.Editor());
    QVERIFY(editor);
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("1a2.5x"));
    // From 1a2.5x the letters a and x are dropped, in the editor and so in the cell.
    QCOMPARE(editor->text(), QStringLiteral("12.5"));
    QCOMPARE(f.Grid.Cells(3, 1), QStringLiteral("12.5"));
}

void TestMStringGrid::arrowKeysMoveUnlessRefused()
{
    TGridFixture f(4);
    ShowGrid(f.Grid);
    f.Grid.MoveTo(1, 1);
    // Moving to the cell that is already current does not count as the first move. The key press
    // below still reports -1 for both directions.
    f.Events.clear();
    QTest::keyClick(&f.Grid, Qt::Key_Down);
    QCOMPARE(f.Grid.Row(), 2);
    QCOMPARE(f.Events, (QList<TSelectEvent>{{false, -1, 1}, {true, -1, 2}}));
    // Refuses row 3 only. The second key down therefore stays in row 2, and moving right within
    // that row is allowed.
    f.Grid.OnSelectCell = [](QObject *, int, int ARow, bool &CanSelect) { CanSelect = ARow != 3; };
    QTest::keyClick(&f.Grid, Qt::Key_Down);
    QCOMPARE(f.Grid.Row(), 2);
    QTest::keyClick(&f.Grid, Qt::Key_Right);
    QCOMPARE(f.Grid.Col(), 2);
}

void TestMStringGrid::modifiedCellHighlight()
{
    TGridFixture f;
    f.Grid.SetModified(false);
    // Both changed cells differ from their snapshot, but one of them is then made the current
    // cell. This separates the highlight from the selection.
    f.Grid.SetCells(2, 1, QStringLiteral("changed"));
    f.Grid.SetCells(2, 2, QStringLiteral("changed"));
    f.Grid.MoveTo(2, 2);
    ShowGrid(f.Grid);
    const QImage image = f.Grid.viewport()->grab().toImage();
    // Three pixels in from the lower right corner, to sample the background rather than the text
    // or the grid line.
    const auto corner = [&](int ACol, int ARow) {
        const QRect cell = f.Grid.CellRect(ACol, ARow);
        return image.pixelColor(cell.right() - 3, cell.bottom() - 3);
    };
    // The background of a modified cell. Its neighbour in column 3 was not changed and must not
    // have it.
    QCOMPARE(corner(2, 1), QColor(255, 225, 225));
    QVERIFY(corner(3, 1) != QColor(255, 225, 225));
    // The selected cell keeps the selection colours.
    QVERIFY(corner(2, 2) != QColor(255, 225, 225));
}

void TestMStringGrid::fixedColumnImageAndNumber()
{
    TGridFixture f;
    TImageList images(8, 8);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    images.Add(QIcon(red));
    QList<QPoint> asked;
    // The list holds a single image, so index 0 for row 1 is valid and index 5 for row 2 is not.
    f.Grid.OnGetFixedColImage = [&](QObject *, int ACol, int ARow, int &Image, int &Number) {
        asked.append({ACol, ARow});
        Image = ARow == 1 ? 0 : 5;
        Number = 7;
    };
    f.Grid.SetColWidths(0, 40);
    f.Grid.SetFixedColsImageList(&images);
    ShowGrid(f.Grid);
    // The fixed column is painted by the vertical header, so the picture is taken from there and
    // not from the grid's viewport.
    const QImage image = f.Grid.verticalHeader()->viewport()->grab().toImage();
    QVERIFY(asked.contains(QPoint(0, 1)));
    QVERIFY(asked.contains(QPoint(0, 2)));
    // Header sections leave out the fixed row: section 0 is grid row 1 and section 1 is grid row
    // 2.
    const int top1 = f.Grid.verticalHeader()->sectionViewportPosition(0);
    const int top2 = f.Grid.verticalHeader()->sectionViewportPosition(1);
    // The image starts one pixel inside the cell, and three more lead safely into its 8 pixels.
    QCOMPARE(image.pixelColor(1 + 3, top1 + 1 + 3), QColor(Qt::red));
    // An index outside the list draws nothing.
    QVERIFY(image.pixelColor(1 + 3, top2 + 1 + 3) != QColor(Qt::red));
}

void TestMStringGrid::fixedCellClick()
{
    TGridFixture f;
    QList<QPoint> clicks;
    f.Grid.OnFixedCellClick = [&](QObject *, int ACol, int ARow) { clicks.append({ACol, ARow}); };
    ShowGrid(f.Grid);
    f.Grid.MoveTo(1, 1);
    QHeaderView *rows = f.Grid.verticalHeader();
    QHeaderView *cols = f.Grid.horizontalHeader();
    // Section 1 of the row header is grid row 2, reported as (0, 2). Section 1 of the column
    // header is grid column 2, reported as (2, 0).
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(5, rows->sectionViewportPosition(1) + rows->sectionSize(1) / 2));
    QTest::mouseClick(cols->viewport(), Qt::LeftButton, {},
                      QPoint(cols->sectionViewportPosition(1) + cols->sectionSize(1) / 2, 5));
    QCOMPARE(clicks, (QList<QPoint>{{0, 2}, {2, 0}}));
    // A fixed cell is no data cell: the current cell stays.
    QCOMPARE(f.Grid.Row(), 1);
    QCOMPARE(f.Grid.Col(), 1);
}

void TestMStringGrid::rowMovingByFixedCell()
{
    TGridFixture f(4);
    f.Grid.SetOptions(f.Grid.Options() | goRowMoving);
    QList<std::tuple<bool, int, int>> moved;
    f.Grid.OnColRowMoved = [&](QObject *, bool IsColumn, int From, int To) {
        moved.append({IsColumn, From, To});
    };
    ShowGrid(f.Grid);
    QHeaderView *rows = f.Grid.verticalHeader();
    QWidget *viewport = rows->viewport();
    // The middle of a row in the header, with the row given as a section, that is one less than
    // the grid row.
    const auto rowPoint = [&](int Section) {
        return QPoint(5, rows->sectionViewportPosition(Section) + rows->sectionSize(Section) / 2);
    };
    // Sends the mouse events directly, so that a move can carry a held button. Qt describes a move
    // by NoButton as its cause and the held ones in Buttons.
    const auto send = [&](QEvent::Type Type, QPoint Pos, Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, Pos, viewport->mapToGlobal(Pos),
                          Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };

    // Drags section 0 to section 2, which is grid row 1 to grid row 3. The row is moved on
    // release, with its data object.
    send(QEvent::MouseButtonPress, rowPoint(0), Qt::LeftButton);
    send(QEvent::MouseMove, rowPoint(1), Qt::LeftButton);
    send(QEvent::MouseMove, rowPoint(2), Qt::LeftButton);
    QVERIFY(f.Grid.IsRowMoving());
    send(QEvent::MouseButtonRelease, rowPoint(2), Qt::NoButton);
    QVERIFY(!f.Grid.IsRowMoving());
    QCOMPARE(moved, (QList<std::tuple<bool, int, int>>{{false, 1, 3}}));
    QCOMPARE(f.Column(1), (QStringList{"Name", "name2", "name3", "name1"}));
    QCOMPARE(NameOf(f.Grid.GetCellData(1, 3)), QStringLiteral("field1"));

    // Escape while dragging cancels the move.
    send(QEvent::MouseButtonPress, rowPoint(0), Qt::LeftButton);
    send(QEvent::MouseMove, rowPoint(2), Qt::LeftButton);
    QVERIFY(f.Grid.IsRowMoving());
    QTest::keyClick(&f.Grid, Qt::Key_Escape);
    QVERIFY(!f.Grid.IsRowMoving());
    // After Escape the release must not move anything, so the report from the first drag stays the
    // only one.
    send(QEvent::MouseButtonRelease, rowPoint(2), Qt::NoButton);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(f.Column(1), (QStringList{"Name", "name2", "name3", "name1"}));
}

// Supplies main with an application object, and initTestCase then runs before the first test.
QTEST_MAIN(TestMStringGrid)
#include "tst_mstringgrid.moc"
