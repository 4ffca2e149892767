/*
 * Carries out the row, key and cell commands of the table designers on whatever grids a designer
 * describes. A command asks TableGrids() for the set, finds the part by grid or role with PartOf,
 * changes rows through the shared grid helpers, then reports through RowSelectChanged and the
 * frame's modified flag. The frame is reached by a cast from this class, and its Ready flag holds
 * back deletes, pastes and key toggles. Key positions live in the field row data, so a key change
 * is followed by a repaint of the fixed column. The free functions serve foreign key cells, the
 * property tab and combo boxes.
 */
#include "shell/designer/designtablegrids.h"

#include "controls/ChecksListEditor.h"
#include "controls/MStringGridEditors.h"
#include "core/helpers.h"
#include "resources/uistrings.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>

namespace
{

// The result points into Set.Parts, so it is valid only while that set lives. Null when the
// designer has no such grid.
const TTableGridPart *PartOf(const TTableGridSet &Set, const TMStringGrid *Grid)
{
    for (const TTableGridPart &part : Set.Parts)
        if (part.Grid == Grid)
            return &part;
    return nullptr;
}

const TTableGridPart *PartOf(const TTableGridSet &Set, TTableGridRole Role)
{
    for (const TTableGridPart &part : Set.Parts)
        if (part.Role == Role)
            return &part;
    return nullptr;
}

// The key numbers in the fixed column change with the key.
void RepaintKeys(TMStringGrid *FieldsGrid)
{
    FieldsGrid->verticalHeader()->viewport()->update();
}

} // namespace

void SetPickListStyle(QWidget *Editor, TComboBoxStyle Style)
{
    if (auto *pickList = qobject_cast<TPickListCellEditor *>(Editor))
        pickList->SetStyle(Style);
}

void RememberRefCells(const TMStringGrid *Grid, int Row, const TRefCells &Cells, int &EditRow,
                      QString &EditSchema, QString &EditTable)
{
    // EditSchema keeps its old value when the references name no schema (SchemaCol -1). The names
    // are stored trimmed, and ForeignKeyCellEdited compares the new text with them to tell a real
    // change from an edit that left the cell as it was.
    EditRow = Row;
    if (Cells.SchemaCol >= 0)
        EditSchema = Grid->Cells(Cells.SchemaCol, Row).trimmed();
    EditTable = Grid->Cells(Cells.TableCol, Row).trimmed();
}

void ForeignKeyCellEdited(TMStringGrid *Grid, int ACol, int ARow, const QString &Text,
                          const TRefCells &Cells, QString &EditSchema, QString &EditTable,
                          TStrArray &Columns, TStrArray &RefColumns)
{
    if (Cells.SchemaCol >= 0 && ACol == Cells.SchemaCol && Text != EditSchema) {
        // Another schema: the table and its columns no longer stand.
        EditSchema = Text;
        // With the remembered table emptied, picking a table of the same name in the new schema
        // still counts as a change: "t" differs from "".
        EditTable.clear();
        Grid->SetCells(Cells.TableCol, ARow, QString());
        Grid->SetCells(Cells.RefFieldsCol, ARow, QString());
        // The cell text and the stored names are separate, so both are emptied; otherwise the row
        // data would still reference columns the cell no longer shows.
        RefColumns.clear();
    } else if (ACol == Cells.TableCol && Text != EditTable) {
        // Another table: its columns are not the old table's.
        EditTable = Text;
        Grid->SetCells(Cells.RefFieldsCol, ARow, QString());
        RefColumns.clear();
    } else if (ACol == Cells.FieldsCol) {
        Columns = GridCheckedItems(Grid);
    } else if (ACol == Cells.RefFieldsCol) {
        RefColumns = GridCheckedItems(Grid);
    }
}

void EnableFieldPropertiesTab(QTabWidget *Pages, QWidget *Tab, bool Enabled)
{
    const int tab = Pages->indexOf(Tab);
    // Read before the state changes, because only the step from disabled to enabled brings the tab
    // forward. Moving from one field row to another leaves the user on the page they chose.
    const bool wasEnabled = Pages->isTabEnabled(tab);
    Pages->setTabEnabled(tab, Enabled);
    if (Enabled && !wasEnabled)
        Pages->setCurrentIndex(tab);
}

bool RefillKeepingText(TDesignObjectFrame &Frame, QComboBox *Box,
                       const std::function<QStringList()> &List)
{
    // Refilling the box must not reach the row's data.
    const bool ready = Frame.Ready;
    Frame.Ready = false;
    const QString typed = Box->currentText();
    bool listed = true;
    try {
        // The names are fetched before the box is cleared, so a failed listing leaves the old
        // items in place.
        const QStringList names = List();
        Box->clear();
        Box->addItems(names);
    } catch (const std::exception &E) {
        ShowError(E);
        listed = false;
    }
    // Clearing and filling the box change its text, so the typed text goes back in while Ready is
    // still off. Ready then returns to its former value rather than to true, which keeps a
    // caller's own not-ready state intact.
    Box->setEditText(typed);
    Frame.Ready = ready;
    return listed;
}

TDesignObjectFrame *TDesignTableGrids::TableFrame()
{
    // A cross cast: this class and the frame are sibling bases of the designer, so a static cast
    // between them is not possible. It gives null for an object that is not also a
    // TDesignObjectFrame, and the callers use the result unchecked, so a designer must derive from
    // both.
    return dynamic_cast<TDesignObjectFrame *>(this);
}

const TDesignObjectFrame *TDesignTableGrids::TableFrame() const
{
    return dynamic_cast<const TDesignObjectFrame *>(this);
}

TMStringGrid *TDesignTableGrids::TableFieldsGrid()
{
    const TTableGridPart *part = PartOf(TableGrids(), TTableGridRole::Fields);
    return part ? part->Grid : nullptr;
}

// Changes made while the frame is not ready do not count as the user's edits.
void TDesignTableGrids::TableChanged()
{
    if (TableFrame()->Ready)
        TableFrame()->SetModified(true);
}

// --- Rows --------------------------------------------------------------------------------------

void TDesignTableGrids::AddRow(TMStringGrid *Grid, TGridCellData *Data, int At)
{
    // The panels are told about the row before the focus moves to it, and the row index comes from
    // AppendGridRow because At may place the row between others.
    const int row = AppendGridRow(Grid, Data, At);
    if (const TTableGridSet set = TableGrids(); set.RowSelectChanged)
        set.RowSelectChanged(Grid);
    TableChanged();
    FocusNewGridRow(Grid, row);
}

QString TDesignTableGrids::RowName(TMStringGrid *Grid, int Row) const
{
    return GridRowName(Grid, Row);
}

void TDesignTableGrids::DeleteRow(TMStringGrid *Grid, const QString &Question)
{
    if (QMessageBox::question(TableFrame(), UIStrings::Confirm(), Question,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    const TTableGridSet set = TableGrids();
    // Closes the cell editor while its row still exists.
    Grid->SetEditorMode(false);
    if (const TTableGridPart *fields = PartOf(set, TTableGridRole::Fields);
        fields && Grid == fields->Grid) {
        // The row must leave the key before it is deleted, since its key position is read from its
        // data. With key columns numbered 1, 2 and 3, deleting the second makes the third number
        // 2.
        set.Keys.Leave(Grid, Grid->Row());
        RepaintKeys(Grid);
    }
    Grid->DeleteRow(Grid->Row());
    set.RowSelectChanged(Grid);
    TableChanged();
}

void TDesignTableGrids::DeleteRowOf(TTableGridRole Role)
{
    // The set is held in a local for the whole call because part points into its list.
    const TTableGridSet set = TableGrids();
    const TTableGridPart *part = PartOf(set, Role);
    // Nothing is asked when the designer lacks this grid, the frame is not ready or no data row is
    // selected. The question is built from the row's name before DeleteRow runs.
    if (!part || !TableFrame()->Ready || !part->Grid->IsDataRowSelected())
        return;
    DeleteRow(part->Grid, part->DeleteQuestion(RowName(part->Grid, part->Grid->Row())));
}

void TDesignTableGrids::DeleteFieldBtnClick()
{
    DeleteRowOf(TTableGridRole::Fields);
}

void TDesignTableGrids::DeleteIndexBtnClick()
{
    DeleteRowOf(TTableGridRole::Indexes);
}

void TDesignTableGrids::DeleteForeignKeyBtnClick()
{
    DeleteRowOf(TTableGridRole::ForeignKeys);
}

void TDesignTableGrids::DeleteUniqueBtnClick()
{
    DeleteRowOf(TTableGridRole::Uniques);
}

void TDesignTableGrids::DeleteCheckBtnClick()
{
    DeleteRowOf(TTableGridRole::Checks);
}

void TDesignTableGrids::DeleteRuleBtnClick()
{
    DeleteRowOf(TTableGridRole::Rules);
}

// --- The primary key ---------------------------------------------------------------------------

void TDesignTableGrids::PrimaryKeyBtnClick()
{
    const TTableGridSet set = TableGrids();
    // The fields grid must be the first part of the set; this and the other key methods rely on
    // that order.
    TMStringGrid *fields = set.Parts.first().Grid;
    bool on = false;
    if (!TableFrame()->Ready || !fields->IsDataRowSelected() ||
        !set.Keys.Toggle(fields, fields->Row(), on)) {
        // A click may already have switched a checkable action, so the button is put back to
        // unchecked when no key was toggled.
        set.PrimaryKeyBtn->defaultAction()->setChecked(false);
        return;
    }
    // A key column cannot hold NULL.
    if (on)
        fields->SetCells(FieldAllowNullCol, fields->Row(), GridFlag(false));
    RepaintKeys(fields);
    // The button follows the state that Toggle reported, not the state the click gave it, so a
    // call from the fixed column leaves it right as well.
    set.PrimaryKeyBtn->defaultAction()->setChecked(on);
    TableFrame()->SetModified(true);
}

void TDesignTableGrids::FieldsGridFixedCellClick(int ACol, int ARow)
{
    Q_UNUSED(ACol);
    TMStringGrid *fields = TableFieldsGrid();
    // Clicks on the header rows or below the last row do not touch the key.
    if (ARow < fields->FixedRows() || ARow >= fields->RowCount())
        return;
    // PrimaryKeyBtnClick works on the current row, so the clicked row has to become current first.
    // The column is kept but never falls into the fixed one: column 0 becomes 1, column 3 stays 3.
    fields->MoveTo(qMax(fields->Col(), int(FieldNameCol)), ARow);
    PrimaryKeyBtnClick();
}

void TDesignTableGrids::FieldsGridGetFixedColImage(int ACol, int ARow, int &ImageIndex, int &Number)
{
    Q_UNUSED(ACol);
    const TTableGridSet set = TableGrids();
    set.Keys.Image(set.Parts.first().Grid, ARow, KeyImage, ImageIndex, Number);
}

void TDesignTableGrids::FieldsGridColRowExchanged()
{
    TableChanged();
}

void TDesignTableGrids::FieldsGridColRowMoved()
{
    TableChanged();
}

// --- Cell editors and check lists --------------------------------------------------------------

void TDesignTableGrids::NumberEditKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    // Codes 8 and 13 are Backspace and Enter. Another key is replaced by a null character: "7" and
    // "." pass, "-" does not.
    if (!Key.isDigit() && Key != u'.' && Key != QChar(8) && Key != QChar(13))
        Key = QChar();
}

void TDesignTableGrids::FieldsGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    // Columns other than length and decimals get an empty handler, which removes a number filter
    // set on the same editor earlier.
    Q_UNUSED(ARow);
    if (ACol == FieldTypeCol)
        SetPickListStyle(Editor, csDropDown);
    else if (auto *edit = qobject_cast<TStringCellEditor *>(Editor))
        edit->OnKeyPress = ACol == FieldLengthCol || ACol == FieldDecimalsCol
                               ? TKeyPressEvent(NumberEditKeyPress)
                               : TKeyPressEvent();
}

void TDesignTableGrids::LoadFieldChecks(TMStringGrid *Grid, int ACol, const TStrArray &Checked,
                                        const TStrArray &Extra)
{
    // Names come from the fields grid as it stands now, in row order, so unsaved fields can be
    // checked too. Extra names follow without repeats: fields a and b with Extra b and c give a,
    // b, c.
    const TMStringGrid *fields = TableFieldsGrid();
    QStringList names;
    for (int r = fields->FixedRows(); r < fields->RowCount(); ++r)
        names << fields->Cells(FieldNameCol, r).trimmed();
    for (const QString &item : Extra)
        if (!names.contains(item))
            names << item;
    // The list of choices is set before the checks, which refer to its items.
    Grid->ColumnFromGridColumn(ACol)->PickList = names;
    Grid->ChecksListEditor()->SetCheckedItems(Checked);
}

TStrArray TDesignTableGrids::CheckedItems(TMStringGrid *Grid) const
{
    return GridCheckedItems(Grid);
}

// --- Row menu and keys -------------------------------------------------------------------------

void TDesignTableGrids::GridCopyMenuClick(TMStringGrid *Grid)
{
    if (const TTableGridPart *part = PartOf(TableGrids(), Grid))
        CopyGridRow(Grid, part->DataClass);
}

void TDesignTableGrids::GridPasteMenuClick(TMStringGrid *Grid)
{
    const TTableGridSet set = TableGrids();
    const TTableGridPart *part = PartOf(set, Grid);
    // The order of the tests matters: PasteGridRows changes the grid, so it runs only once the
    // part is known and the frame is ready. The part's data class says which copied rows this grid
    // accepts.
    if (!part || !TableFrame()->Ready || !PasteGridRows(Grid, part->DataClass))
        return;
    if (part->Role == TTableGridRole::Fields)
        RepaintKeys(Grid);
    set.RowSelectChanged(Grid);
    TableFrame()->SetModified(true);
}

void TDesignTableGrids::GridGridBeforePaste(TMStringGrid *Grid, TMStringCellData *Data)
{
    const TTableGridSet set = TableGrids();
    set.Keys.MarkPasted(set.Parts.first().Grid, Grid, Data);
}

void TDesignTableGrids::GridResetMenuClick(TMStringGrid *Grid)
{
    if (!ResetGridRow(Grid))
        return;
    const TTableGridSet set = TableGrids();
    // Resetting a field row can change its key state, so the key images are drawn again.
    if (Grid == set.Parts.first().Grid)
        RepaintKeys(Grid);
    set.RowSelectChanged(Grid);
}

void TDesignTableGrids::GridContextPopup(TMStringGrid *Grid, const QPoint &Pos)
{
    const TTableGridSet set = TableGrids();
    const TTableGridPart *part = PartOf(set, Grid);
    if (!part)
        return;
    // Runs before the popup so that the menu shows the command states of this moment.
    set.UpdateCommands();
    PopupGridRowMenu(TableFrame(), part->Menu, part->ToolBar, Grid,
                     Grid->CanPasteRows(part->DataClass), Pos);
}

bool TDesignTableGrids::GridKeyDown(TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift)
{
    // A recognised key counts as taken even when its command did nothing, for example Delete with
    // no data row selected, so it does not go on to the grid.
    switch (GridRowKey(Grid, Key, Shift)) {
    case TGridRowKey::Copy:
        GridCopyMenuClick(Grid);
        return true;
    case TGridRowKey::Paste:
        GridPasteMenuClick(Grid);
        return true;
    case TGridRowKey::Delete:
        if (const TTableGridPart *part = PartOf(TableGrids(), Grid))
            DeleteRowOf(part->Role);
        return true;
    case TGridRowKey::None:
        break;
    }
    return false;
}

bool TDesignTableGrids::GridEventFilter(QObject *Watched, QEvent *Event)
{
    // Other events leave early, before the designer has to build its grid set.
    if (Event->type() != QEvent::KeyPress)
        return false;
    QList<TMStringGrid *> grids;
    // The loop's range is a member of the returned set, which keeps that temporary alive until the
    // loop ends.
    for (const TTableGridPart &part : TableGrids().Parts)
        grids << part.Grid;
    return GridKeyEvent(Watched, Event, grids,
                        [this](TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift) {
                            return GridKeyDown(Grid, Key, Shift);
                        });
}
