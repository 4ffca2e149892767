/*
 * Builds the grids, tabs and row menus of the table designers and carries out their row commands.
 * Menu items and keys are two ways in: CreateGridRowMenu connects the actions to callbacks, while
 * GridKeyEvent passes key presses to a handler that can sort them with GridRowKey. Row data hangs
 * on the cell in column 1, the "Name" column, which is where the header's templates look for it.
 * Paste, reset and append close an open cell editor before they touch the rows.
 */
#include "shell/designer/designgridparts.h"

#include "controls/ChecksListEditor.h"
#include "resources/uistrings.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/itemdata.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

QString GridFlag(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

void SetDesignPartsModified(const QList<TMStringGrid *> &Grids,
                            const QList<TPrivilegesFrame *> &Frames, bool Value)
{
    for (TMStringGrid *grid : Grids)
        grid->SetModified(Value);
    for (TPrivilegesFrame *frame : Frames)
        frame->SetModified(Value);
}

bool DesignPartsModified(const QList<TMStringGrid *> &Grids,
                         const QList<TPrivilegesFrame *> &Frames)
{
    for (const TPrivilegesFrame *frame : Frames)
        if (frame->GetModified())
            return true;
    for (const TMStringGrid *grid : Grids)
        if (grid->GetModified())
            return true;
    return false;
}

TMStringGrid *CreateDesignGrid(QWidget *Parent, const QString &Name, const QStringList &Titles)
{
    auto *grid = new TMStringGrid(Parent);
    grid->setObjectName(Name);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    // One more than the titles, for the fixed column: three titles give four grid columns. The
    // single row set next is the fixed title row, so the grid starts with no data rows.
    grid->SetColCount(Titles.size() + 1);
    grid->SetRowCount(1);
    // Columns counts without the fixed column, so title 0 belongs to grid column 1.
    for (int i = 0; i < Titles.size(); ++i)
        grid->Columns(i)->SetTitle(Titles.at(i));
    grid->SetOptions(TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing | goRowSelect |
                                  goSmoothScroll));
    grid->SetColWidths(0, 32);
    return grid;
}

void LayoutGridTab(QWidget *Tab, QToolBar *ToolBar, QWidget *Grid, QWidget *Properties)
{
    auto *layout = new QVBoxLayout(Tab);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ToolBar);
    if (!Properties) {
        layout->addWidget(Grid, 1);
        return;
    }
    auto *splitter = new QSplitter(Qt::Vertical, Tab);
    splitter->addWidget(Grid);
    splitter->addWidget(Properties);
    // Extra height is shared three to one in favour of the grid.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
}

TGridRowMenu CreateGridRowMenu(TDesignObjectFrame *Frame, TMStringGrid *Grid, QToolBar *ToolBar,
                               const QString &Part, std::function<void()> Copy,
                               std::function<void()> Paste, std::function<void()> Reset)
{
    TGridRowMenu result;
    result.Menu = new QMenu(Frame);
    // A grid named "FieldsGrid" gets a menu named "FieldsPopupMenu".
    result.Menu->setObjectName(Grid->objectName().replace(QStringLiteral("Grid"), QString()) +
                               QStringLiteral("PopupMenu"));
    // Spaces are dropped for the object names only: the part "Foreign Key" gives
    // "CopyForeignKeyMenu", while the visible text keeps the space.
    const QString word = QString(Part).remove(u' ');
    result.Copy = result.Menu->addAction(UIStrings::CopyRowItem(Part));
    result.Copy->setObjectName(QStringLiteral("Copy%1Menu").arg(word));
    result.Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    result.Paste = result.Menu->addAction(UIStrings::PasteRowItem(Part));
    result.Paste->setObjectName(QStringLiteral("Paste%1Menu").arg(word));
    result.Paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    result.Menu->addSeparator();
    result.Reset = result.Menu->addAction(UIStrings::ResetRowItem(Part));
    result.Reset->setObjectName(QStringLiteral("Reset%1Menu").arg(word));
    // The narrow context keeps these shortcuts from acting across the window, where they would
    // compete with the grid's own handling of Ctrl+C and Ctrl+V.
    for (QAction *action : {result.Copy, result.Paste})
        action->setShortcutContext(Qt::WidgetShortcut);
    // Frame is the context object, so the connections end with it and the callbacks can't run on a
    // destroyed frame.
    QObject::connect(result.Copy, &QAction::triggered, Frame, std::move(Copy));
    QObject::connect(result.Paste, &QAction::triggered, Frame, std::move(Paste));
    QObject::connect(result.Reset, &QAction::triggered, Frame, std::move(Reset));
    // Added last, because PopupGridRowMenu reaches Copy, Paste and Reset by their positions 0, 1
    // and 3.
    Frame->BuildToolBarMenu(result.Menu, ToolBar, false);
    return result;
}

void PopupGridRowMenu(TDesignObjectFrame *Frame, QMenu *Menu, QToolBar *ToolBar, TMStringGrid *Grid,
                      bool CanPaste, const QPoint &Pos)
{
    const QList<QAction *> items = Menu->actions();
    // Copy, Paste, a separator and Reset come first.
    items.at(0)->setEnabled(Grid->IsDataRowSelected());
    items.at(1)->setEnabled(CanPaste);
    items.at(3)->setEnabled(Grid->IsDataRowSelected());
    // Done before the menu shows, so its tool bar entries match the buttons at that moment.
    Frame->SyncToolBarMenu(Menu, ToolBar);
    Menu->popup(Grid->viewport()->mapToGlobal(Pos));
}

TGridRowKey GridRowKey(const TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift)
{
    // While a cell is being edited these keys belong to the text in the editor, not to the row.
    if (Grid->EditorMode())
        return TGridRowKey::None;
    // Qt marks keys from the numeric pad with this modifier; removing it lets Delete there work
    // like the main one.
    const Qt::KeyboardModifiers held = Shift & ~Qt::KeypadModifier;
    if (held == Qt::ControlModifier && Key == Qt::Key_C)
        return TGridRowKey::Copy;
    if (held == Qt::ControlModifier && Key == Qt::Key_V)
        return TGridRowKey::Paste;
    if (held == Qt::NoModifier && Key == Qt::Key_Delete)
        return TGridRowKey::Delete;
    return TGridRowKey::None;
}

bool GridKeyEvent(QObject *Watched, QEvent *Event, const QList<TMStringGrid *> &Grids,
                  const std::function<bool(TMStringGrid *, int, Qt::KeyboardModifiers)> &KeyDown)
{
    if (Event->type() != QEvent::KeyPress)
        return false;
    auto *grid = qobject_cast<TMStringGrid *>(Watched);
    if (!grid || !Grids.contains(grid))
        return false;
    auto *key = static_cast<QKeyEvent *>(Event);
    // A key the handler declines returns false, so an event filter using this result lets the grid
    // process it as usual.
    if (!KeyDown(grid, key->key(), key->modifiers()))
        return false;
    key->accept();
    return true;
}

void CopyGridRow(TMStringGrid *Grid, TMStringCellDataClass DataClass)
{
    if (Grid->IsDataRowSelected())
        Grid->CopyRow(Grid->Row(), DataClass, false);
}

bool PasteGridRows(TMStringGrid *Grid, TMStringCellDataClass DataClass)
{
    // Checked before the editor is closed, so a paste that can't happen leaves an edit in progress
    // alone.
    if (!Grid->CanPasteRows(DataClass))
        return false;
    Grid->SetEditorMode(false);
    Grid->PasteRows(DataClass);
    return true;
}

bool ResetGridRow(TMStringGrid *Grid)
{
    if (!Grid->IsDataRowSelected())
        return false;
    Grid->SetEditorMode(false);
    Grid->ResetRow(Grid->Row());
    return true;
}

// With one fixed row and a RowCount of 5, the data rows are 1 to 4. At 2 inserts there and moves
// the later rows down; At 5, 0 or the default -1 appends, and the new row gets index 5.
int AppendGridRow(TMStringGrid *Grid, TMStringCellData *Data, int At)
{
    Grid->SetEditorMode(false);
    int row = Grid->RowCount();
    if (At >= Grid->FixedRows() && At < Grid->RowCount()) {
        Grid->InsertRow(At);
        row = At;
    } else {
        Grid->SetRowCount(row + 1);
    }
    // Check-box cells need an explicit "0", as a new row's cells would otherwise not hold a flag.
    for (int c = Grid->FixedCols(); c < Grid->ColCount(); ++c)
        if (Grid->IsCheckboxColumn(c))
            Grid->SetCells(c, row, GridFlag(false));
    Grid->SetCellData(1, row, Data);
    Grid->MoveTo(1, row);
    return row;
}

// Read-only and check-box columns are passed over because typing a name can't start there. If no
// column qualifies, the current cell stays where it is and the grid still takes the focus.
void FocusNewGridRow(TMStringGrid *Grid, int Row)
{
    for (int c = Grid->FixedCols(); c < Grid->ColCount(); ++c) {
        const TGridColumn *column = Grid->ColumnFromGridColumn(c);
        if (column && !column->ReadOnly && !Grid->IsCheckboxColumn(c)) {
            Grid->MoveTo(c, Row);
            break;
        }
    }
    Grid->setFocus(Qt::OtherFocusReason);
}

QString PastedRowName(const TMStringGrid *Grid, const QString &Name, const QString &Suffix)
{
    // A blank name is returned unchanged, so no numbered name is made out of a suffix alone.
    if (Name.trimmed().isEmpty())
        return Name;
    // Spaces at the ends and letter case are ignored, so a row holding " ID " makes "id" taken.
    const auto taken = [Grid](const QString &Candidate) {
        for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
            if (Grid->Cells(1, r).trimmed().compare(Candidate.trimmed(), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // A column's name takes the suffix at its end, as a table's does.
    return MakeUniqueName(taken, ItemType::Table, Name, Suffix);
}

QString GridRowName(const TMStringGrid *Grid, int Row)
{
    const auto *data = GridRowData<const TGridCellData>(Grid, Row);
    // A row loaded as "id" and retyped as "code" still gives "id", the name it was loaded under.
    // Pasted rows have their loaded name cleared by MarkGridRowPasted, so they give the cell text.
    return data && !data->Name.isEmpty() ? data->Name : Grid->Cells(1, Row);
}

QStringList GridCheckedItems(const TMStringGrid *Grid)
{
    QStringList items;
    Grid->ChecksListEditor()->GetCheckedItems(items);
    return items;
}
