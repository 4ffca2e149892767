#pragma once

// The grid editing that the Firebird, Oracle and PostgreSQL table designers share: the row
// commands of every grid (add, delete, copy, paste, reset, the row menu and its keys), the
// primary key of the fields grid (toggled from the tool bar or the fixed column, numbered 1
// to N), the cell editors of the fields grid, the check lists of field names, the reference
// cells of the foreign keys grid and the write-back of a property control to its row. A
// designer derives from TDesignTableGrids beside its frame class and describes its grids in
// TableGrids(); what stays in the designer is its own: its columns, its row defaults, its
// property panels and its statements.

#include "controls/MStringGridEditors.h"
#include "shell/designer/designgridparts.h"
#include "shell/designer/designobjectfrm.h"

#include <QList>

#include <functional>

class QComboBox;
class QEvent;
class QMenu;
class QObject;
class QTabWidget;
class QToolBar;
class QToolButton;

// What each grid is for; a designer names the ones it has.
enum class TTableGridRole { Fields, Indexes, ForeignKeys, Uniques, Checks, Rules };

// One grid of a table designer: its tool bar and row menu, the row data class that the row
// clipboard matches, and the question asked before a row (named) is deleted.
struct TTableGridPart {
    TTableGridRole Role = TTableGridRole::Fields;
    TMStringGrid *Grid = nullptr;
    QToolBar *ToolBar = nullptr;
    QMenu *Menu = nullptr;
    TMStringCellDataClass DataClass = CellDataClass<TGridCellData>();
    QString (*DeleteQuestion)(const QString &Name) = nullptr;
};

// The primary key of the fields grid, over the designer's field row data (PrimaryKey and
// PrimaryKeyPosition).
struct TTableFieldKeys {
    // The key closes up behind Row, which leaves it.
    void (*Leave)(const TMStringGrid *Grid, int Row) = nullptr;
    // Turns the key of Row on (last in the key) or off; false for no field row. On: the
    // row's key as it is now.
    bool (*Toggle)(const TMStringGrid *Grid, int Row, bool &On) = nullptr;
    void (*Image)(const TMStringGrid *Grid, int Row, int KeyImage, int &ImageIndex,
                  int &Number) = nullptr;
    void (*MarkPasted)(const TMStringGrid *FieldsGrid, const TMStringGrid *Grid,
                       TMStringCellData *Data) = nullptr;
};

// The key of field row data T.
template <class T> TTableFieldKeys TableFieldKeys()
{
    TTableFieldKeys keys;
    keys.Leave = [](const TMStringGrid *Grid, int Row) {
        if (const T *data = GridRowData<T>(Grid, Row); data && data->PrimaryKey)
            CloseUpGridKey<T>(Grid, data->PrimaryKeyPosition, Row);
    };
    keys.Toggle = [](const TMStringGrid *Grid, int Row, bool &On) {
        T *data = GridRowData<T>(Grid, Row);
        if (!data)
            return false;
        ToggleGridKey(Grid, Row, *data);
        On = data->PrimaryKey;
        return true;
    };
    keys.Image = &GridKeyImage<T>;
    keys.MarkPasted = &MarkGridRowPasted<T>;
    return keys;
}

// A designer's grids, the fields grid first, and what the shared commands call back.
struct TTableGridSet {
    QList<TTableGridPart> Parts;
    TTableFieldKeys Keys;
    QToolButton *PrimaryKeyBtn = nullptr;
    // The property panels follow the grid's current row.
    std::function<void(TMStringGrid *)> RowSelectChanged;
    // The command states, brought up to date before a row menu shows.
    std::function<void()> UpdateCommands;
};

// The row data of the grid's current data row; none otherwise.
template <class T> T *CurrentGridRow(const TMStringGrid *Grid)
{
    return Grid->IsDataRowSelected() ? GridRowData<T>(Grid, Grid->Row()) : nullptr;
}

// Stores a control's value in the current row's data and marks the frame, while it is ready.
template <class T, class Store>
void WriteBackGridRow(TDesignObjectFrame &Frame, const TMStringGrid *Grid, Store Apply)
{
    if (!Frame.Ready)
        return;
    if (T *data = CurrentGridRow<T>(Grid)) {
        Apply(*data);
        Frame.SetModified(true);
    }
}

// The style of a pick-list cell editor; other editors are left alone.
void SetPickListStyle(QWidget *Editor, TComboBoxStyle Style);

// The reference cells of a foreign keys grid; SchemaCol -1 where a reference names no schema.
struct TRefCells {
    int SchemaCol = -1;
    int TableCol = -1;
    int FieldsCol = -1;
    int RefFieldsCol = -1;
};

// Remembers the referenced schema and table of Row as they stand before an edit.
void RememberRefCells(const TMStringGrid *Grid, int Row, const TRefCells &Cells, int &EditRow,
                      QString &EditSchema, QString &EditTable);
// An edit of a foreign key row's cell ACol: a check list stores its names in Columns or
// RefColumns; another referenced schema or table empties what the row referenced there (the
// table after a schema, and the referenced columns). EditSchema and EditTable follow the edit.
void ForeignKeyCellEdited(TMStringGrid *Grid, int ACol, int ARow, const QString &Text,
                          const TRefCells &Cells, QString &EditSchema, QString &EditTable,
                          TStrArray &Columns, TStrArray &RefColumns);
// The property tab of a fields grid follows Enabled; a field row brings it back to the front,
// which the tab control left while it was disabled.
void EnableFieldPropertiesTab(QTabWidget *Pages, QWidget *Tab, bool Enabled);
// Refills an editable box from List with the ready state off, keeping the text typed in it;
// false when listing failed (shown).
bool RefillKeepingText(TDesignObjectFrame &Frame, QComboBox *Box,
                       const std::function<QStringList()> &List);

class TDesignTableGrids
{
public:
    // The fields grid's columns, the same in every designer that uses these commands.
    enum TFieldsGridCol {
        FieldNameCol = 1,
        FieldTypeCol,
        FieldLengthCol,
        FieldDecimalsCol,
        FieldAllowNullCol
    };
    // The fixed column's image of a key column.
    static constexpr int KeyImage = 21;
    // True when designer F lays out its fields grid so.
    template <class F> static constexpr bool FitsFieldsGrid()
    {
        return int(F::fcName) == FieldNameCol && int(F::fcType) == FieldTypeCol &&
               int(F::fcLength) == FieldLengthCol && int(F::fcDecimals) == FieldDecimalsCol &&
               int(F::fcAllowNull) == FieldAllowNullCol;
    }

    virtual ~TDesignTableGrids() = default;

    // The delete buttons: each asks, then deletes the current row of its grid.
    void DeleteFieldBtnClick();
    void DeleteIndexBtnClick();
    void DeleteForeignKeyBtnClick();
    void DeleteUniqueBtnClick();
    void DeleteCheckBtnClick();
    void DeleteRuleBtnClick();
    void PrimaryKeyBtnClick();

    // Copy, paste and reset of the grid's current row (any of the designer's grids).
    void GridCopyMenuClick(TMStringGrid *Grid);
    void GridPasteMenuClick(TMStringGrid *Grid);
    void GridResetMenuClick(TMStringGrid *Grid);
    void GridContextPopup(TMStringGrid *Grid, const QPoint &Pos);
    // Ctrl+C, Ctrl+V and Delete while no cell editor is open; true when the key was taken.
    bool GridKeyDown(TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift);
    void GridGridBeforePaste(TMStringGrid *Grid, TMStringCellData *Data);

    // The type cell drops down its list; length and decimals take only digits.
    void FieldsGridSelectEditor(int ACol, int ARow, QWidget *&Editor);
    void FieldsGridFixedCellClick(int ACol, int ARow);
    void FieldsGridGetFixedColImage(int ACol, int ARow, int &ImageIndex, int &Number);
    void FieldsGridColRowExchanged();
    void FieldsGridColRowMoved();
    // Lets only digits, ".", Backspace and Enter into a length or decimals cell.
    static void NumberEditKeyPress(QObject *Sender, QChar &Key);

protected:
    virtual TTableGridSet TableGrids() = 0;

    // A new row holding Data, appended or, with At inside the data rows, inserted there.
    void AddRow(TMStringGrid *Grid, TGridCellData *Data, int At = -1);
    // Asks Question, then deletes the grid's current row; a key column leaves the key.
    void DeleteRow(TMStringGrid *Grid, const QString &Question);
    QString RowName(TMStringGrid *Grid, int Row) const;
    // The check list of a column of field names and then Extra, with the row's checked ones.
    void LoadFieldChecks(TMStringGrid *Grid, int ACol, const TStrArray &Checked,
                         const TStrArray &Extra = {});
    TStrArray CheckedItems(TMStringGrid *Grid) const;
    // A check-list column Col of field names, kept in the row data's Names: selecting its
    // cell loads the list, editing it stores the checked names.
    template <class T>
    void SelectFieldChecksCell(TMStringGrid *Grid, int ACol, int ARow, int Col, TStrArray T::*Names)
    {
        if (!TableFrame()->Ready || ACol != Col)
            return;
        const T *data = GridRowData<T>(Grid, ARow);
        LoadFieldChecks(Grid, ACol, data ? data->*Names : TStrArray());
    }
    template <class T>
    void StoreFieldChecks(TMStringGrid *Grid, int ACol, int ARow, int Col, TStrArray T::*Names)
    {
        if (!TableFrame()->Ready || ACol != Col)
            return;
        if (T *data = GridRowData<T>(Grid, ARow))
            data->*Names = CheckedItems(Grid);
    }
    // A key press on one of the grids goes to GridKeyDown; true when it took the key.
    bool GridEventFilter(QObject *Watched, QEvent *Event);

private:
    TDesignObjectFrame *TableFrame();
    const TDesignObjectFrame *TableFrame() const;
    TMStringGrid *TableFieldsGrid();
    void DeleteRowOf(TTableGridRole Role);
    void TableChanged();
};
