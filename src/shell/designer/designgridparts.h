#pragma once

// What the table designers' grids share: the grid with its fixed row and column, the tab that
// holds a tool bar, a grid and the row's properties, the row menu (copy, paste, a separator,
// reset, then the tab's tool bar entries) and its keys, copying, pasting, resetting and adding
// rows, the row data of a row, and the numbering of the primary key columns (1 to N in the
// order they were marked).

#include "controls/MStringGrid.h"
#include "shell/designer/gridcelldata.h"

#include <QPoint>
#include <QStringList>

#include <functional>

class QAction;
class QEvent;
class QMenu;
class QToolBar;
class TDesignObjectFrame;
class TPrivilegesFrame;

// "1" or "0", as check-box cells hold them.
QString GridFlag(bool Value);

// The modified mark a table designer keeps beside its own: its grids' and its table and column
// privilege frames'.
void SetDesignPartsModified(const QList<TMStringGrid *> &Grids,
                            const QList<TPrivilegesFrame *> &Frames, bool Value);
bool DesignPartsModified(const QList<TMStringGrid *> &Grids,
                         const QList<TPrivilegesFrame *> &Frames);

// A grid named Name with one fixed row and column, one column per title, editable, selecting
// whole rows.
TMStringGrid *CreateDesignGrid(QWidget *Parent, const QString &Name, const QStringList &Titles);

// Tab holds ToolBar above Grid and, below a splitter, Properties (none: the grid alone).
void LayoutGridTab(QWidget *Tab, QToolBar *ToolBar, QWidget *Grid, QWidget *Properties);

struct TGridRowMenu {
    QMenu *Menu = nullptr;
    QAction *Copy = nullptr;
    QAction *Paste = nullptr;
    QAction *Reset = nullptr;
};

// The row menu of Grid, named after it: "Copy <Part>" (Ctrl+C), "Paste <Part>" (Ctrl+V), a
// separator, "Reset <Part>", then the entries of ToolBar. The grid takes the keys itself
// (GridRowKey); the menu only shows them.
TGridRowMenu CreateGridRowMenu(TDesignObjectFrame *Frame, TMStringGrid *Grid, QToolBar *ToolBar,
                               const QString &Part, std::function<void()> Copy,
                               std::function<void()> Paste, std::function<void()> Reset);
// Copy and Reset enabled for a data row, Paste when the clipboard holds rows the grid takes;
// the tool bar entries follow their buttons; the menu shows at Pos of the grid.
void PopupGridRowMenu(TDesignObjectFrame *Frame, QMenu *Menu, QToolBar *ToolBar, TMStringGrid *Grid,
                      bool CanPaste, const QPoint &Pos);

enum class TGridRowKey { None, Copy, Paste, Delete };
// Ctrl+C, Ctrl+V and Delete (no other modifier) while no cell editor is open.
TGridRowKey GridRowKey(const TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift);
// A key press on one of Grids goes to KeyDown; true when it took the key (the event is then
// accepted).
bool GridKeyEvent(QObject *Watched, QEvent *Event, const QList<TMStringGrid *> &Grids,
                  const std::function<bool(TMStringGrid *, int, Qt::KeyboardModifiers)> &KeyDown);

// The current row into the row clipboard; nothing outside the data rows.
void CopyGridRow(TMStringGrid *Grid, TMStringCellDataClass DataClass);
// The clipboard's rows of DataClass appended; false when it holds none.
bool PasteGridRows(TMStringGrid *Grid, TMStringCellDataClass DataClass);
// The current row back to its snapshot; false outside the data rows.
bool ResetGridRow(TMStringGrid *Grid);

// A new data row holding Data (in the "Name" column) and "0" in every check-box column,
// appended or, with At inside the data rows, inserted there; it becomes current. Its index.
int AppendGridRow(TMStringGrid *Grid, TMStringCellData *Data, int At = -1);
// After an Add command the user types the new row's name: the grid takes the focus on Row's
// first editable cell, so the next key opens its editor instead of reaching the button.
void FocusNewGridRow(TMStringGrid *Grid, int Row);
// The name a pasted row takes: Name while no row's "Name" cell holds it (in any case), else
// Name with Suffix and the first free number.
QString PastedRowName(const TMStringGrid *Grid, const QString &Name, const QString &Suffix);
// The name Row was loaded under, or its "Name" cell for a row added in the designer.
QString GridRowName(const TMStringGrid *Grid, int Row);
// The items checked in the grid's checks-list editor, in its order.
QStringList GridCheckedItems(const TMStringGrid *Grid);

// The row data of a data row; none for the fixed row or a row without data of that class.
template <class T> T *GridRowData(const TMStringGrid *Grid, int Row)
{
    if (Row < Grid->FixedRows() || Row >= Grid->RowCount())
        return nullptr;
    return dynamic_cast<T *>(Grid->GetCellData(1, Row));
}

// A new row data object of the row's class: the base fields through Assign, the own fields
// copied.
template <class T> T *CloneGridRow(const T &Row)
{
    auto *copy = new T(Row);
    copy->Assign(&Row);
    return copy;
}

// The key columns of a fields grid whose row data T has PrimaryKey and PrimaryKeyPosition.
template <class T> int GridKeyCount(const TMStringGrid *Grid)
{
    int count = 0;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
        if (const T *data = GridRowData<T>(Grid, r); data && data->PrimaryKey)
            ++count;
    return count;
}

// The key closes up behind the column at Position, which leaves it (row ExceptRow).
template <class T> void CloseUpGridKey(const TMStringGrid *Grid, int Position, int ExceptRow)
{
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r) {
        T *data = GridRowData<T>(Grid, r);
        if (r != ExceptRow && data && data->PrimaryKey && data->PrimaryKeyPosition >= Position)
            --data->PrimaryKeyPosition;
    }
}

// A pasted row is a new part: no loaded name and no loaded place; a pasted key column of the
// fields grid (row data T) comes last in the key.
template <class T>
void MarkGridRowPasted(const TMStringGrid *FieldsGrid, const TMStringGrid *Grid,
                       TMStringCellData *Data)
{
    auto *row = dynamic_cast<TGridCellData *>(Data);
    if (!row)
        return;
    row->Name.clear();
    row->OriginalIndex = -1;
    if (Grid == FieldsGrid)
        if (auto *field = dynamic_cast<T *>(row); field && field->PrimaryKey)
            field->PrimaryKeyPosition = GridKeyCount<T>(FieldsGrid) + 1;
}

// The key image and position of a key column's fixed cell.
template <class T>
void GridKeyImage(const TMStringGrid *Grid, int Row, int KeyImage, int &ImageIndex, int &Number)
{
    if (const T *data = GridRowData<T>(Grid, Row); data && data->PrimaryKey) {
        ImageIndex = KeyImage;
        Number = data->PrimaryKeyPosition;
    }
}

// Turns the key of Row on (last in the key) or off (the key closes up).
template <class T> void ToggleGridKey(const TMStringGrid *Grid, int Row, T &Data)
{
    Data.PrimaryKey = !Data.PrimaryKey;
    if (Data.PrimaryKey) {
        int highest = 0;
        for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
            if (const T *other = GridRowData<T>(Grid, r);
                other && other != &Data && other->PrimaryKey)
                highest = qMax(highest, other->PrimaryKeyPosition);
        Data.PrimaryKeyPosition = highest + 1;
    } else {
        CloseUpGridKey<T>(Grid, Data.PrimaryKeyPosition, Row);
        Data.PrimaryKeyPosition = -1;
    }
}
