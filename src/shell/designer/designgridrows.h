#pragma once

// What the table designers' grids share about their rows: the popup menu of Copy, Paste and
// Reset followed by the grid's tool bar buttons, the keys a grid takes while no cell editor is
// open, copying, pasting and resetting the current row through the grids' row clipboard, and
// the primary-key positions that a field row carries.

#include "controls/MStringGrid.h"
#include "controls/MStringGridData.h"

#include <QPoint>
#include <QString>
#include <functional>

class QMenu;
class QToolBar;
class TDesignObjectFrame;

namespace GridRows
{

// Copy (Ctrl+C), Paste (Ctrl+V) and Reset for Part, then the buttons of ToolBar. The menu is
// named after the grid ("FieldsGrid" gives "FieldsPopupMenu", "CopyFieldMenu" ...).
QMenu *CreateGridRowMenu(TDesignObjectFrame *Frame, TMStringGrid *Grid, QToolBar *ToolBar,
                         const QString &Part, const std::function<void()> &Copy,
                         const std::function<void()> &Paste, const std::function<void()> &Reset);
// Shows Menu at Pos with Copy and Reset enabled on a data row, Paste while the clipboard holds
// rows of DataClass, and the tool bar items as the buttons stand.
void PopupGridRowMenu(TDesignObjectFrame *Frame, QMenu *Menu, QToolBar *ToolBar, TMStringGrid *Grid,
                      TMStringCellDataClass DataClass, const QPoint &Pos);

enum class TGridRowKey { None, Copy, Paste, Delete };
// Ctrl+C, Ctrl+V and Delete without modifiers while no cell editor is open.
TGridRowKey GridRowKeyOf(const TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift);

// The current row into the row clipboard; nothing outside the data rows.
void CopyGridRow(TMStringGrid *Grid, TMStringCellDataClass DataClass);
// The clipboard's rows of DataClass appended; false when it holds none.
bool PasteGridRows(TMStringGrid *Grid, TMStringCellDataClass DataClass);
// The current row back to its snapshot; false outside the data rows.
bool ResetGridRow(TMStringGrid *Grid);

// A new data row holding Data (in the "Name" column) and "0" in every check-box column,
// appended or, with At inside the data rows, inserted there; it becomes current. Its index.
int AppendGridRow(TMStringGrid *Grid, TMStringCellData *Data, int At = -1);
// The name Row was loaded under, or its "Name" cell for a row added in the designer.
QString GridRowName(const TMStringGrid *Grid, int Row);
// The items checked in the grid's checks-list editor, in its order.
QStringList GridCheckedItems(const TMStringGrid *Grid);

// The row data of Row when it is of class T; none outside the data rows. The data object
// is kept in the "Name" column.
template <class T> T *GridRowData(const TMStringGrid *Grid, int Row)
{
    if (Row < Grid->FixedRows() || Row >= Grid->RowCount())
        return nullptr;
    return dynamic_cast<T *>(Grid->GetCellData(1, Row));
}

// Primary-key positions of the field rows of class T, whose members InKey and Position say
// whether a row is in the key and where (1-based).
template <class T> struct TGridKeyPositions {
    bool T::*InKey;
    int T::*Position;

    int Count(const TMStringGrid *Grid) const
    {
        int count = 0;
        for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
            if (const T *data = GridRowData<T>(Grid, r); data && data->*InKey)
                ++count;
        return count;
    }
    // Every key row but ExceptRow at or after Position moves one place forward.
    void CloseUpFrom(const TMStringGrid *Grid, int From, int ExceptRow) const
    {
        for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r) {
            T *data = GridRowData<T>(Grid, r);
            if (r != ExceptRow && data && data->*InKey && data->*Position >= From)
                --(data->*Position);
        }
    }
    // Row joins the key behind the others or leaves it; the new membership.
    bool Toggle(const TMStringGrid *Grid, int Row) const
    {
        T *data = GridRowData<T>(Grid, Row);
        if (!data)
            return false;
        data->*InKey = !(data->*InKey);
        if (data->*InKey) {
            int highest = 0;
            for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
                if (const T *other = GridRowData<T>(Grid, r);
                    other && other != data && other->*InKey)
                    highest = qMax(highest, other->*Position);
            data->*Position = highest + 1;
        } else {
            CloseUpFrom(Grid, data->*Position, Row);
            data->*Position = -1;
        }
        return data->*InKey;
    }
};

} // namespace GridRows
