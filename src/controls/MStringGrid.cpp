/*
 * Maps absolute cell addresses, fixed cells included, onto a table widget whose headers play the
 * fixed row and column, so cell access subtracts FFixedCols and FFixedRows on the way in. FColumns
 * runs parallel to the table's own columns, and code that inserts or removes a column has to
 * change both. Changes of structure run under TCellGuard: CurrentCellMoved then just remembers the
 * column in FKeptCol, and EnsureCurrentCell gives a grid with data cells a current cell again.
 * DoCellChanged compares the position with FLastCol and FLastRow and fires the selection events;
 * operations that worked under the guard call it themselves when a change must be reported.
 */
#include "controls/MStringGrid.h"

#include "controls/ChecksListEditor.h"
#include "controls/MStringGridEditors.h"
#include "controls/MStringGridView.h"
#include "controls/imagelist.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

// Holds the selection events back while the grid moves its own current cell.
class TMStringGrid::TCellGuard
{
public:
    // A counter instead of a flag lets guards nest: EnsureCurrentCell takes its own inside
    // SetRowCount's, and events stay held back until the outer one ends. Releasing the last guard
    // fires nothing by itself.
    explicit TCellGuard(TMStringGrid *AGrid) : FGrid(AGrid) { ++FGrid->FQuietMoves; }
    ~TCellGuard() { --FGrid->FQuietMoves; }
    TCellGuard(const TCellGuard &) = delete;
    TCellGuard &operator=(const TCellGuard &) = delete;

private:
    TMStringGrid *FGrid;
};

QString TGridColumn::Title() const
{
    // Index() is -1 for a column the grid no longer lists; there is no header item for that, so
    // the title comes back empty.
    const QTableWidgetItem *item = FGrid->horizontalHeaderItem(Index());
    return item ? item->text() : QString();
}

void TGridColumn::SetTitle(const QString &Value)
{
    const int index = Index();
    if (index < 0)
        return;
    if (!FGrid->horizontalHeaderItem(index))
        FGrid->setHorizontalHeaderItem(index, NewGridCellItem());
    FGrid->horizontalHeaderItem(index)->setText(Value);
}

int TGridColumn::Width() const
{
    return FGrid->columnWidth(Index());
}

void TGridColumn::SetWidth(int Value)
{
    FGrid->setColumnWidth(Index(), Value);
}

int TGridColumn::Index() const
{
    // The position is searched for instead of stored, so inserting or erasing in FColumns needs no
    // renumbering. It does not count the fixed column: with one fixed column, absolute column 3
    // has index 2.
    for (int i = 0; i < FGrid->ColumnsCount(); ++i) {
        if (FGrid->FColumns.at(static_cast<size_t>(i)).get() == this)
            return i;
    }
    return -1;
}

TMStringGrid::TMStringGrid(QWidget *AParent) : QTableWidget(AParent)
{
    // The table builds items of its own from this prototype, for example when an edit is committed
    // into an empty cell, so they are of the same kind as those EnsureCellItem makes.
    setItemPrototype(NewGridCellItem());
    FDelegate = new TMStringGridDelegate(this);
    setItemDelegate(FDelegate);
    FRowHeader = new TMStringGridHeader(Qt::Vertical, this);
    setVerticalHeader(FRowHeader);
    setHorizontalHeader(new TMStringGridHeader(Qt::Horizontal, this));
    // A fixed cell is a header: pressing it neither selects the row or column nor moves.
    disconnect(verticalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    // A null method drops every connection from the signal to this grid. Installing a header is
    // what makes these connections, so the disconnects have to follow setVerticalHeader and
    // setHorizontalHeader.
    disconnect(verticalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    setCornerButtonEnabled(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The toolkit's default column width; owners narrow the fixed column for their images.
    verticalHeader()->setFixedWidth(64);

    // These connections must exist before the first SetColCount and SetRowCount below, or the
    // initial rows and columns would get no header items.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int First, int Last) {
                HeaderItemsInserted(Qt::Vertical, First, Last);
            });
    connect(model(), &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex &, int First, int Last) {
                HeaderItemsInserted(Qt::Horizontal, First, Last);
            });
    connect(this, &QTableWidget::currentCellChanged, this, &TMStringGrid::CurrentCellMoved);

    // One editor serves all checks-list columns of the grid; SelectEditor hands it out again for
    // each cell instead of creating a new one.
    FChecksListEditor = new TChecksListEditor(viewport());
    FChecksListEditor->setObjectName(QStringLiteral("ChecksListEditor"));
    FChecksListEditor->hide();

    SetOptions(TGridOptions(goVertLine | goHorzLine | goRangeSelect | goSmoothScroll));
    SetGridLineColor(FGridLineColor);
    FKeptCol = FFixedCols;
    // The counts include the fixed cells, so the table itself starts with 4 columns and 4 rows.
    // The current cell set on the way is a guarded move that leaves FLastCol and FLastRow at -1,
    // which the first reported change then passes as the old position.
    SetColCount(5);
    SetRowCount(5);
}

TMStringGrid::~TMStringGrid()
{
    // The table's items still exist at this point because the base destructor has not run yet, so
    // FreeCellDatas can walk the cells.
    delete FChecksListEditor;
    FChecksListEditor = nullptr;
    FreeCellDatas();
}

void TMStringGrid::HeaderItemsInserted(Qt::Orientation Orientation, int First, int Last)
{
    // Without header items the headers would show section numbers instead of the fixed cells.
    for (int i = First; i <= Last; ++i) {
        if (Orientation == Qt::Vertical && !verticalHeaderItem(i))
            setVerticalHeaderItem(i, NewGridCellItem());
        if (Orientation == Qt::Horizontal && !horizontalHeaderItem(i))
            setHorizontalHeaderItem(i, NewGridCellItem());
    }
}

void TMStringGrid::SetColCount(int Value)
{
    // A count below the number of fixed columns is raised to it: with one fixed column, both 0 and
    // 1 leave no data column, and 5 gives 4.
    const int count = qMax(Value, FFixedCols) - FFixedCols;
    const TCellGuard guard(this);
    setColumnCount(count);
    // New column objects are pushed first because growing the vector with resize would add null
    // pointers. The resize after it can then only cut, and it destroys the objects of dropped
    // columns, so pointers obtained from Columns for them become invalid.
    while (static_cast<int>(FColumns.size()) < count)
        FColumns.push_back(std::make_unique<TGridColumn>(this));
    FColumns.resize(static_cast<size_t>(count));
    EnsureCurrentCell();
}

void TMStringGrid::SetRowCount(int Value)
{
    const int count = qMax(Value, FFixedRows) - FFixedRows;
    const TCellGuard guard(this);
    setRowCount(count);
    EnsureCurrentCell();
}

void TMStringGrid::SetFixedCols(int Value)
{
    // The fixed column is the single vertical header, hence the limit of one.
    Value = qBound(0, Value, 1);
    if (Value == FFixedCols)
        return;
    // The absolute count is read before FFixedCols changes and restored at the end. With 5 columns
    // and one fixed, going to 0 inserts a column, so 4 data columns become 5 and ColCount stays 5.
    const int cols = ColCount();
    const TCellGuard guard(this);
    // The column that changes role starts empty.
    if (Value == 0) {
        insertColumn(0);
        FColumns.insert(FColumns.begin(), std::make_unique<TGridColumn>(this));
    } else if (columnCount() > 0) {
        // The first data column gives way to the header, and its column object goes with it so
        // that the remaining objects keep matching their columns.
        removeColumn(0);
        FColumns.erase(FColumns.begin());
    }
    FFixedCols = Value;
    verticalHeader()->setVisible(FFixedCols > 0);
    SetColCount(cols);
    FKeptCol = qMax(FKeptCol, FFixedCols);
}

void TMStringGrid::SetFixedRows(int Value)
{
    Value = qBound(0, Value, 1);
    if (Value == FFixedRows)
        return;
    // As with columns, the absolute count has to be taken before FFixedRows changes: 5 rows with
    // one fixed become 5 data rows with none.
    const int rows = RowCount();
    const TCellGuard guard(this);
    if (Value == 0)
        insertRow(0);
    else if (rowCount() > 0)
        removeRow(0);
    FFixedRows = Value;
    horizontalHeader()->setVisible(FFixedRows > 0);
    SetRowCount(rows);
}

bool TMStringGrid::IsDataCell(int ACol, int ARow) const
{
    return ACol >= FFixedCols && ACol < ColCount() && ARow >= FFixedRows && ARow < RowCount();
}

QTableWidgetItem *TMStringGrid::CellItem(int ACol, int ARow) const
{
    // Null means either an address outside the grid or a cell that has no item yet. With one fixed
    // row and column, (0, 0) is the corner, (3, 0) is horizontal header 2, (0, 2) is vertical
    // header 1 and (3, 2) is item(1, 2); the table takes the row first. The corner has to be
    // tested first, since it also meets both header conditions.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return nullptr;
    if (ARow < FFixedRows && ACol < FFixedCols)
        return FCornerItem.get();
    if (ARow < FFixedRows)
        return horizontalHeaderItem(ACol - FFixedCols);
    if (ACol < FFixedCols)
        return verticalHeaderItem(ARow - FFixedRows);
    return item(ARow - FFixedRows, ACol - FFixedCols);
}

QTableWidgetItem *TMStringGrid::EnsureCellItem(int ACol, int ARow)
{
    // The range is checked again here because a null from CellItem does not tell a missing cell
    // from an empty one. The table takes ownership of the new item, except for the corner, which
    // has no place in the table and lives in FCornerItem.
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return nullptr;
    if (QTableWidgetItem *existing = CellItem(ACol, ARow))
        return existing;
    QTableWidgetItem *created = NewGridCellItem();
    if (ARow < FFixedRows && ACol < FFixedCols)
        FCornerItem.reset(created);
    else if (ARow < FFixedRows)
        setHorizontalHeaderItem(ACol - FFixedCols, created);
    else if (ACol < FFixedCols)
        setVerticalHeaderItem(ARow - FFixedRows, created);
    else
        setItem(ARow - FFixedRows, ACol - FFixedCols, created);
    return created;
}

QString TMStringGrid::Cells(int ACol, int ARow) const
{
    const QTableWidgetItem *cell = CellItem(ACol, ARow);
    return cell ? cell->text() : QString();
}

void TMStringGrid::SetCells(int ACol, int ARow, const QString &Value)
{
    if (QTableWidgetItem *cell = EnsureCellItem(ACol, ARow)) {
        // Equal text is not written again, which spares a change notification. A cell with unset
        // display data also reads as empty text, so the second test makes sure an empty Value is
        // still stored there.
        if (cell->text() != Value || cell->data(Qt::DisplayRole).isNull())
            cell->setText(Value);
    }
}

int TMStringGrid::Col() const
{
    const QModelIndex current = currentIndex();
    // Without a current cell the last known column is reported, so the column survives a time
    // without rows.
    return current.isValid() ? current.column() + FFixedCols : FKeptCol;
}

int TMStringGrid::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + FFixedRows : FFixedRows - 1;
}

void TMStringGrid::SetCol(int Value)
{
    // While the grid has no data row, Row() lies above the first data row, MoveTo refuses the
    // target and the call has no effect.
    MoveTo(Value, Row());
}

void TMStringGrid::SetRow(int Value)
{
    MoveTo(Col(), Value);
}

bool TMStringGrid::CanSelectCell(int ACol, int ARow)
{
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

void TMStringGrid::MoveTo(int ACol, int ARow)
{
    // Fixed and missing cells are ignored, and OnSelectCell is not asked about a cell that is
    // already current. An accepted move reaches DoCellChanged through the table's
    // currentCellChanged signal.
    if (!IsDataCell(ACol, ARow))
        return;
    if (ACol == Col() && ARow == Row() && currentIndex().isValid())
        return;
    if (CanSelectCell(ACol, ARow))
        setCurrentCell(ARow - FFixedRows, ACol - FFixedCols);
}

void TMStringGrid::EnsureCurrentCell()
{
    // Like the toolkit grid, a grid with data cells always has a current cell.
    if (currentIndex().isValid() || rowCount() == 0 || columnCount() == 0)
        return;
    const TCellGuard guard(this);
    // The new current cell is in the first data row, in the remembered column as far as it still
    // exists: with FKeptCol 4, one fixed column and 3 data columns, 3 is cut to 2. OnSelectCell is
    // not asked.
    const int col = qBound(0, FKeptCol - FFixedCols, columnCount() - 1);
    setCurrentCell(0, col);
}

void TMStringGrid::CurrentCellMoved()
{
    // The column is remembered during guarded moves too. An invalid current cell leaves it alone,
    // so EnsureCurrentCell can return to it when rows come back.
    if (currentIndex().isValid())
        FKeptCol = currentIndex().column() + FFixedCols;
    if (FQuietMoves == 0)
        DoCellChanged(Col(), Row(), false, false);
}

void TMStringGrid::DoCellChanged(int ACol, int ARow, bool ForceCol, bool ForceRow)
{
    // The new position is stored before the handler runs, so a handler that moves the current cell
    // again compares against up-to-date values. The column event comes before the row event, and
    // the force flags fire an event even when the number is unchanged.
    if (ACol != FLastCol || ForceCol) {
        const int old = FLastCol;
        FLastCol = ACol;
        if (OnColSelectChanged)
            OnColSelectChanged(this, old, ACol);
    }
    if (ARow != FLastRow || ForceRow) {
        const int old = FLastRow;
        FLastRow = ARow;
        if (OnRowSelectChanged)
            OnRowSelectChanged(this, old, ARow);
    }
}

bool TMStringGrid::IsCellSelected(int ACol, int ARow) const
{
    if (!IsDataCell(ACol, ARow))
        return false;
    return selectionModel()->isSelected(model()->index(ARow - FFixedRows, ACol - FFixedCols));
}

int TMStringGrid::DefaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TMStringGrid::SetDefaultRowHeight(int Value)
{
    // The minimum is lowered to make room for a small height but not raised: with a minimum of 20,
    // Value 16 makes it 16 and Value 30 leaves it at 20.
    verticalHeader()->setMinimumSectionSize(qMin(Value, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(Value);
    // Rows that were resized one by one lose their own height here.
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, Value);
}

int TMStringGrid::ColWidths(int ACol) const
{
    if (ACol >= 0 && ACol < FFixedCols)
        return verticalHeader()->width();
    return columnWidth(ACol - FFixedCols);
}

void TMStringGrid::SetColWidths(int ACol, int Value)
{
    if (ACol >= 0 && ACol < FFixedCols)
        verticalHeader()->setFixedWidth(Value);
    else if (ACol >= FFixedCols && ACol < ColCount())
        setColumnWidth(ACol - FFixedCols, Value);
}

void TMStringGrid::SetOptions(TGridOptions Value)
{
    FOptions = Value;
    setShowGrid(Value & (goVertLine | goHorzLine));
    setSelectionMode((Value & goRangeSelect) ? ExtendedSelection : SingleSelection);
    setSelectionBehavior((Value & goRowSelect) ? SelectRows : SelectItems);
    // A new selection behavior affects later selections, so the present one is rebuilt around the
    // current cell, as a whole row with goRowSelect. NoUpdate is zero and adds nothing to the
    // flags.
    if (currentIndex().isValid())
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::ClearAndSelect |
                                     ((Value & goRowSelect) ? QItemSelectionModel::Rows
                                                            : QItemSelectionModel::NoUpdate));
    horizontalHeader()->setSectionResizeMode((Value & goColSizing) ? QHeaderView::Interactive
                                                                   : QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode((Value & goRowSizing) ? QHeaderView::Interactive
                                                                 : QHeaderView::Fixed);
    setTabKeyNavigation(Value & goTabs);
    const ScrollMode scroll = (Value & goSmoothScroll) ? ScrollPerPixel : ScrollPerItem;
    setVerticalScrollMode(scroll);
    setHorizontalScrollMode(scroll);
    UpdateEditTriggers();
}

void TMStringGrid::UpdateEditTriggers()
{
    if (!(FOptions & goEditing)) {
        setEditTriggers(NoEditTriggers);
        return;
    }
    EditTriggers triggers = DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed;
    // This opens the editor as soon as the current cell changes. Without goEditing the method has
    // already returned, so goAlwaysShowEditor has no effect alone.
    if (FOptions & goAlwaysShowEditor)
        triggers |= CurrentChanged;
    setEditTriggers(triggers);
}

bool TMStringGrid::EditorMode() const
{
    return Editor() != nullptr;
}

QWidget *TMStringGrid::Editor() const
{
    return FDelegate->OpenEditor();
}

void TMStringGrid::SetEditorMode(bool Value)
{
    if (Value) {
        if (!EditorMode() && currentIndex().isValid())
            edit(currentIndex());
        return;
    }
    if (QWidget *editor = Editor()) {
        // Closing with NoHint does not store the text, so the commit has to come first.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

TGridColumn *TMStringGrid::Columns(int Index) const
{
    if (Index < 0 || Index >= ColumnsCount())
        return nullptr;
    return FColumns.at(static_cast<size_t>(Index)).get();
}

TGridColumn *TMStringGrid::ColumnFromGridColumn(int ACol) const
{
    // A fixed column gives a negative index here, which Columns answers with null.
    return Columns(ACol - FFixedCols);
}

bool TMStringGrid::IsCheckboxColumn(int ACol) const
{
    const TGridColumn *column = ColumnFromGridColumn(ACol);
    return column && column->ButtonStyle == cbsCheckboxColumn;
}

QRect TMStringGrid::CellRect(int ACol, int ARow) const
{
    if (!IsDataCell(ACol, ARow))
        return {};
    return visualRect(model()->index(ARow - FFixedRows, ACol - FFixedCols));
}

void TMStringGrid::InsertRow(int Index)
{
    // An index out of range is moved to the nearest valid place: with 5 rows and one fixed, 0
    // inserts at 1 and 9 appends at 5.
    Index = qBound(FFixedRows, Index, RowCount());
    const TCellGuard guard(this);
    insertRow(Index - FFixedRows);
    EnsureCurrentCell();
}

void TMStringGrid::DeleteRow(int Index)
{
    if (Index < FFixedRows || Index >= RowCount())
        return;
    FModified = true;
    {
        // The inner block ends the guard before DoCellChanged, so a move made by one of its
        // handlers is reported normally.
        const TCellGuard guard(this);
        removeRow(Index - FFixedRows);
        EnsureCurrentCell();
    }
    // The row event is forced because the current row often keeps its number while another row has
    // moved up into it.
    DoCellChanged(Col(), Row(), false, true);
}

void TMStringGrid::FreeCellDatasOfColumn(int ACol)
{
    // Only the current data objects are released; the cell objects stay, with their snapshots.
    for (int r = FFixedRows; r < RowCount(); ++r) {
        if (TCellObject *object = GetCellObject(ACol, r))
            object->Data.reset();
    }
}

void TMStringGrid::DeleteCol(int Index)
{
    if (Index < FFixedCols || Index >= ColCount())
        return;
    FModified = true;
    {
        const TCellGuard guard(this);
        removeColumn(Index - FFixedCols);
        FColumns.erase(FColumns.begin() + (Index - FFixedCols));
        EnsureCurrentCell();
    }
    DoCellChanged(Col(), Row(), false, false);
}

void TMStringGrid::MoveRow(int FromIndex, int ToIndex)
{
    if (FromIndex == ToIndex || FromIndex < FFixedRows || ToIndex < FFixedRows ||
        FromIndex >= RowCount() || ToIndex >= RowCount())
        return;
    const int from = FromIndex - FFixedRows;
    const int to = ToIndex - FFixedRows;
    // These are the table's own indices, without the fixed cells, unlike FromIndex and ToIndex.
    const int keptRow = currentRow();
    const int keptColumn = currentColumn();
    {
        const TCellGuard guard(this);
        // The fixed cell's item is taken out before the move and put in at the target after it, so
        // its text travels with the row.
        QTableWidgetItem *header = takeVerticalHeaderItem(from);
        MoveTableRow(this, from, to);
        if (header)
            setVerticalHeaderItem(to, header);
        // The current cell stays where it was; the owner follows the row if it wants to.
        if (keptRow >= 0)
            setCurrentCell(keptRow, keptColumn);
    }
    if (OnColRowMoved)
        OnColRowMoved(this, false, FromIndex, ToIndex);
}

void TMStringGrid::ExchangeRows(int Index, int WithIndex)
{
    if (Index == WithIndex || Index < FFixedRows || WithIndex < FFixedRows || Index >= RowCount() ||
        WithIndex >= RowCount())
        return;
    const int a = Index - FFixedRows;
    const int b = WithIndex - FFixedRows;
    for (int c = 0; c < columnCount(); ++c) {
        // Both items are taken out before either is put back, because setItem deletes an item it
        // finds in the place. A null is skipped, so an empty cell swaps too: a text facing an
        // empty cell changes rows and leaves its old place empty.
        QTableWidgetItem *first = takeItem(a, c);
        QTableWidgetItem *second = takeItem(b, c);
        if (second)
            setItem(a, c, second);
        if (first)
            setItem(b, c, first);
    }
    QTableWidgetItem *first = takeVerticalHeaderItem(a);
    QTableWidgetItem *second = takeVerticalHeaderItem(b);
    // A header position must not stay without an item, or it would show its section number, so a
    // missing one is replaced with a blank item.
    setVerticalHeaderItem(a, second ? second : NewGridCellItem());
    setVerticalHeaderItem(b, first ? first : NewGridCellItem());
    if (OnColRowExchanged)
        OnColRowExchanged(this, false, Index, WithIndex);
}

void TMStringGrid::SetEditText(int ACol, int ARow, const QString &Value)
{
    // The text is stored first, so the handler already reads the new value through Cells.
    SetCells(ACol, ARow, Value);
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

void TMStringGrid::EditorTextChanged(int ACol, int ARow, const QString &Value)
{
    SetEditText(ACol, ARow, Value);
    if (OnEditorTextChanged)
        OnEditorTextChanged(this, ACol, ARow, Value);
}

void TMStringGrid::EditorKeyDown(QKeyEvent *Event)
{
    // Calling the base class skips this class's own keyPressEvent, so its Escape handling does not
    // apply to keys handed over by an editor.
    QTableWidget::keyPressEvent(Event);
}

void TMStringGrid::ToggleCheckbox(int ACol, int ARow)
{
    const TGridColumn *column = ColumnFromGridColumn(ACol);
    if (!column || !IsDataCell(ACol, ARow))
        return;
    // A text other than ValueChecked counts as unchecked, so an empty cell becomes checked on the
    // first toggle. If a handler is set, nothing is written to the cell here.
    const TCheckBoxState state =
        Cells(ACol, ARow) == column->ValueChecked ? cbUnchecked : cbChecked;
    if (OnSetCheckboxState)
        OnSetCheckboxState(this, ACol, ARow, state);
    else
        SetCells(ACol, ARow, state == cbChecked ? column->ValueChecked : column->ValueUnchecked);
}

// --- Cell data and change tracking -----------------------------------------------------------

TCellObject *TMStringGrid::GetCellObject(int ACol, int ARow) const
{
    return GridCellObject(CellItem(ACol, ARow));
}

TCellObject *TMStringGrid::EnsureCellObject(int ACol, int ARow)
{
    return EnsureGridCellObject(EnsureCellItem(ACol, ARow));
}

TMStringCellData *TMStringGrid::GetCellData(int ACol, int ARow) const
{
    const TCellObject *object = GetCellObject(ACol, ARow);
    return object ? object->Data.get() : nullptr;
}

void TMStringGrid::SetCellData(int ACol, int ARow, TMStringCellData *AData)
{
    TCellObject *object = EnsureCellObject(ACol, ARow);
    if (!object) {
        // No such cell: the grid still owns what it was given.
        delete AData;
        return;
    }
    // Passing the object the cell already holds must not reset it, since that would delete the
    // object and keep a dangling pointer.
    if (object->Data.get() != AData)
        object->Data.reset(AData);
}

bool TMStringGrid::IsCellModified(int ACol, int ARow)
{
    if (!UseCellModified)
        return false;
    // Unlike CellModified, this creates the cell object when it is missing. Only the text is
    // compared with the snapshot, not the data object.
    const TCellObject *object = EnsureCellObject(ACol, ARow);
    return object && Cells(ACol, ARow) != object->SnapshotText;
}

bool TMStringGrid::CellModified(int ACol, int ARow) const
{
    // Painting creates no cell objects: a missing one stands for an empty snapshot text.
    if (!UseCellModified)
        return false;
    const TCellObject *object = GetCellObject(ACol, ARow);
    return Cells(ACol, ARow) != (object ? object->SnapshotText : QString());
}

void TMStringGrid::SetModified(bool Value)
{
    // Clearing the flag makes the present contents the new baseline; setting it leaves the
    // snapshot alone.
    FModified = Value;
    if (!Value)
        TakeSnapshot();
}

void TMStringGrid::TakeSnapshot()
{
    if (!UseCellModified)
        return;
    for (int c = FFixedCols; c < ColCount(); ++c) {
        for (int r = FFixedRows; r < RowCount(); ++r) {
            // A cell without an item needs no snapshot: its empty text equals the empty snapshot
            // that CellModified assumes.
            if (!CellItem(c, r))
                continue;
            TCellObject *object = EnsureCellObject(c, r);
            object->SnapshotText = Cells(c, r);
            object->SetSnapshotData(object->Data.get());
        }
    }
    // Cells painted as modified before the snapshot have to be drawn again.
    viewport()->update();
}

void TMStringGrid::ResetRow(int ARow)
{
    if (ARow < 0 || ARow >= RowCount())
        return;
    for (int c = FFixedCols; c < ColCount(); ++c) {
        TCellObject *object = GetCellObject(c, ARow);
        // Within the row only selected cells are restored, and cells without an object are left as
        // they are.
        if (!object || !IsCellSelected(c, ARow))
            continue;
        SetCells(c, ARow, object->SnapshotText);
        // The present data goes even when the snapshot holds none. Otherwise a clone is installed,
        // so later changes to the cell's data do not reach the snapshot.
        object->Data.reset();
        if (object->SnapshotData)
            object->Data.reset(object->SnapshotData->Clone());
    }
}

void TMStringGrid::FreeCellDatas()
{
    for (int c = FFixedCols; c < ColCount(); ++c)
        FreeCellDatasOfColumn(c);
}

void TMStringGrid::ClearRows()
{
    FreeCellDatas();
    SetRowCount(FFixedRows);
    // With no data row left, Row() is FFixedRows - 1, and that is what the row event reports: 0
    // with a fixed row, -1 without.
    DoCellChanged(Col(), Row(), false, false);
}

bool TMStringGrid::IsDataRowSelected() const
{
    return FFixedRows <= Row() && Row() < RowCount();
}

// --- Row clipboard ---------------------------------------------------------------------------

void TMStringGrid::CopyRow(int ARow, TMStringCellDataClass ADataClass, bool AAppend)
{
    if (!GridClipboard)
        return;
    // Rows of different data classes are not mixed: another class empties the clipboard even when
    // appending. This happens before the row is checked, so a call with an invalid row and no
    // append just clears it.
    if (GridClipboard->DataClass != ADataClass || !AAppend)
        GridClipboard->Clear();
    if (ARow < FFixedRows || ARow >= RowCount())
        return;
    GridClipboard->DataClass = ADataClass;
    TMStringGridRowBuffer row;
    for (int c = FFixedCols; c < ColCount(); ++c) {
        row.Texts.append(Cells(c, ARow));
        const TMStringCellData *data = GetCellData(c, ARow);
        // Data of another class leaves a null entry, which keeps Datas in step with Texts;
        // PasteRows reads both with the same index. The clones make the clipboard independent of
        // this grid's cells.
        row.Datas.emplace_back(data && CellDataClassOf(*data) == ADataClass ? data->Clone()
                                                                            : nullptr);
    }
    GridClipboard->Rows.push_back(std::move(row));
}

bool TMStringGrid::CanPasteRows(TMStringCellDataClass ADataClass) const
{
    return GridClipboard && GridClipboard->HasRowsOf(ADataClass);
}

void TMStringGrid::PasteRows(TMStringCellDataClass ADataClass)
{
    if (!CanPasteRows(ADataClass))
        return;
    for (TMStringGridRowBuffer &buffered : GridClipboard->Rows) {
        // Each buffered row is appended at the end: with 5 rows, the count becomes 6 and the row
        // is written at index 5. The writing uses that index, so it does not depend on
        // OnSelectCell accepting SetRow.
        SetRowCount(RowCount() + 1);
        const int row = RowCount() - 1;
        SetRow(row);
        for (int k = 0; k < buffered.Texts.size(); ++k) {
            QString text = buffered.Texts.at(k);
            TMStringCellData *copy = buffered.Datas.at(static_cast<size_t>(k)).get();
            // The handler may change the text, which is a local copy, and the data object before
            // it is cloned into the cell. It is also called for cells that turn out to have no
            // column here.
            if (OnGridBeforePaste)
                OnGridBeforePaste(this, text, copy);
            // A row copied from a wider grid loses the cells this grid has no column for.
            const int col = FFixedCols + k;
            if (col >= ColCount())
                continue;
            SetCells(col, row, text);
            if (copy)
                SetCellData(col, row, copy->Clone());
        }
    }
    // The event is forced because the current row may already have been made current under the
    // guard, or have been reported before its cells were filled.
    DoCellChanged(Col(), Row(), false, true);
}

// --- Checks-list columns ---------------------------------------------------------------------

bool TMStringGrid::IsChecksListColumn(int ACol) const
{
    return FChecksListColumns.contains(ACol);
}

void TMStringGrid::SetChecksListColumn(int ACol, bool AValue)
{
    // A column number is entered once at most, so removing one occurrence is enough.
    if (AValue && !FChecksListColumns.contains(ACol))
        FChecksListColumns.append(ACol);
    else if (!AValue)
        FChecksListColumns.removeOne(ACol);
}

void TMStringGrid::SetCheckedItems(const QStringList &Items)
{
    // The shared editor works for the current column, so this call and its companions do nothing
    // while another kind of column is current.
    if (IsChecksListColumn(Col()))
        FChecksListEditor->SetCheckedItems(Items);
}

void TMStringGrid::SetCheckedItemsFromList(const QStringList &Items)
{
    if (IsChecksListColumn(Col()))
        FChecksListEditor->SetCheckedItemsFromList(Items);
}

void TMStringGrid::ClearCheckedItems()
{
    SetCheckedItems({});
}

void TMStringGrid::GetCheckedItems(TStrArray &Items) const
{
    // In another kind of column Items is left exactly as the caller passed it.
    if (IsChecksListColumn(Col()))
        FChecksListEditor->GetCheckedItems(Items);
}

// --- Editors, keys and mouse -----------------------------------------------------------------

QWidget *TMStringGrid::SelectEditor(QWidget *Parent, int ACol, int ARow)
{
    TGridColumn *column = ColumnFromGridColumn(ACol);
    const bool editable = (FOptions & goEditing) && !(column && column->ReadOnly);
    QWidget *editor = nullptr;
    // A checks-list column gets its editor even when it cannot be edited; OnSelectEditor is then
    // not asked.
    if (IsChecksListColumn(ACol)) {
        FChecksListEditor->SetGrid(this);
        editor = FChecksListEditor;
        if (editable && OnSelectEditor) {
            if (!CanSelectCell(ACol, ARow))
                editor = nullptr;
            OnSelectEditor(this, ACol, ARow, editor);
        }
        // The choices are loaded after the handler, so a PickList it has just filled is used.
        if (column)
            FChecksListEditor->LoadItems(column->PickList);
        return editor;
    }
    if (!editable)
        return nullptr;
    const TColumnButtonStyle style = column ? column->ButtonStyle : cbsAuto;
    QWidget *proposed = nullptr;
    // A check-box column proposes no editor, though OnSelectEditor may still supply one.
    if (style == cbsCheckboxColumn) {
        proposed = nullptr;
    } else if (style == cbsPickList ||
               (style == cbsAuto && column && !column->PickList.isEmpty())) {
        auto *pickList = new TPickListCellEditor(this, ACol, ARow, Parent);
        if (column) {
            pickList->addItems(column->PickList);
            pickList->setMaxVisibleItems(qMax(1, column->DropDownRows));
        }
        proposed = pickList;
    } else {
        proposed = new TStringCellEditor(this, ACol, ARow, Parent);
    }
    if (proposed)
        proposed->setProperty(GridOwnedEditor, true);
    editor = proposed;
    if (OnSelectEditor)
        OnSelectEditor(this, ACol, ARow, editor);
    // The handler may keep, replace or clear the proposed editor. One it did not keep is deleted
    // here, so the handler must not delete it itself.
    if (proposed && proposed != editor)
        delete proposed;
    return editor;
}

void TMStringGrid::EditorEscape()
{
    // The text returns to the last snapshot, not to what the cell held when the editor opened.
    // SetCells is used directly, so no edit event is fired.
    if (const TCellObject *object = GetCellObject(Col(), Row()))
        SetCells(Col(), Row(), object->SnapshotText);
}

bool TMStringGrid::IsRowMoving() const
{
    return FRowHeader->IsRowMoving();
}

void TMStringGrid::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape) {
        // A row being dragged takes precedence: the first Escape ends the drag and leaves an open
        // editor alone.
        if (IsRowMoving()) {
            FRowHeader->CancelRowMoving();
            Event->accept();
            return;
        }
        if (EditorMode()) {
            EditorEscape();
            Event->accept();
            return;
        }
    }
    QTableWidget::keyPressEvent(Event);
}

QModelIndex TMStringGrid::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers)
{
    const QModelIndex target = QTableWidget::moveCursor(Action, Modifiers);
    // Returning the current index tells the view not to move, which is how OnSelectCell can refuse
    // keyboard moves.
    if (target.isValid() && target != currentIndex() &&
        !CanSelectCell(target.column() + FFixedCols, target.row() + FFixedRows))
        return currentIndex();
    return target;
}

void TMStringGrid::mousePressEvent(QMouseEvent *Event)
{
    const QModelIndex index = indexAt(Event->position().toPoint());
    if (!index.isValid()) {
        if (!AllowOutboundEvents) {
            SetEditorMode(false);
            return;
        }
        QTableWidget::mousePressEvent(Event);
        return;
    }
    const int col = index.column() + FFixedCols;
    const int row = index.row() + FFixedRows;
    if (Event->button() == Qt::RightButton) {
        // The view's own handling would select on a right press whatever the setting is.
        if (RightClickToSelect) {
            // OnSelectCell may refuse the move; the open editor is committed and closed either
            // way.
            MoveTo(col, row);
            SetEditorMode(false);
        }
        return;
    }
    // A refused press does not reach the base class, so the selection stays unchanged as well.
    // Pressing the current cell again asks nothing.
    if (index != currentIndex() && !CanSelectCell(col, row))
        return;
    QTableWidget::mousePressEvent(Event);
}

void TMStringGrid::FixedCellClicked(int ACol, int ARow)
{
    if (OnFixedCellClick)
        OnFixedCellClick(this, ACol, ARow);
    // The click handler may have changed what OnGetFixedColImage will answer, so the images are
    // drawn again.
    if (ACol < FFixedCols && FFixedColsImageList)
        FRowHeader->viewport()->update();
}

void TMStringGrid::SetFixedColsImageList(TImageList *Value)
{
    if (FFixedColsImageList == Value)
        return;
    // Only the pointer is kept and the grid does not delete the list, so it must stay alive while
    // set here.
    FFixedColsImageList = Value;
    FRowHeader->viewport()->update();
}

void TMStringGrid::SetGridLineColor(const QColor &Value)
{
    FGridLineColor = Value;
    // The sheet replaces one set on the grid earlier. The color is written as hexadecimal red,
    // green and blue, so the default gives #c0c0c0 and transparency is lost.
    setStyleSheet(QStringLiteral("TMStringGrid { gridline-color: %1; }").arg(Value.name()));
}

void TMStringGrid::DrawFixedColImage(QPainter &Painter, const QRect &Rect, int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= FFixedCols || ARow < 0 || !FFixedColsImageList)
        return;
    // With no handler, or one that leaves the index at -1, nothing is drawn. The number appears
    // only together with a valid image, and -1 means none.
    int imageIndex = -1;
    int number = -1;
    if (OnGetFixedColImage)
        OnGetFixedColImage(const_cast<TMStringGrid *>(this), ACol, ARow, imageIndex, number);
    if (imageIndex < 0 || imageIndex >= FFixedColsImageList->Count())
        return;
    FFixedColsImageList->Draw(Painter, Rect.left() + 1, Rect.top() + 1, imageIndex, true);
    if (number != -1)
        DrawSmallNumber(Painter, Rect, number, font());
}
