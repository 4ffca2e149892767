#pragma once

#include "controls/MStringGridData.h"
#include "controls/gridtypes.h"
#include "core/sharedtypes.h"

#include <QColor>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <vector>

class TChecksListEditor;
class TImageList;
class TMStringGrid;
class TMStringGridDelegate;
class TMStringGridHeader;

enum TGridOption {
    goVertLine = 0x1,
    goHorzLine = 0x2,
    goRangeSelect = 0x4,
    goRowSizing = 0x8,
    goColSizing = 0x10,
    goRowMoving = 0x20,
    goEditing = 0x40,
    goTabs = 0x80,
    goRowSelect = 0x100,
    goAlwaysShowEditor = 0x200,
    goSmoothScroll = 0x400,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

// The column object of a non-fixed grid column. Its title is the column's cell in the fixed row.
class TGridColumn
{
public:
    explicit TGridColumn(TMStringGrid *AGrid) : FGrid(AGrid) {}

    QString Title() const;
    void SetTitle(const QString &Value);
    int Width() const;
    void SetWidth(int Value);
    // The items of the column's drop-down editor (and the choices of a checks-list column).
    QStringList PickList;
    TColumnButtonStyle ButtonStyle = cbsAuto;
    // Rows the drop-down list shows at once.
    int DropDownRows = 7;
    bool ReadOnly = false;
    // Texts of a check-box column's two states.
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    int Index() const;

private:
    TMStringGrid *FGrid = nullptr;
};

// The string grid of the designers: cells addressed by absolute column and row (fixed ones
// included; at most one fixed row, shown as the column header, and one fixed column, shown as
// the row header), a data object per cell owned by the grid, change tracking against a snapshot,
// checks-list columns and the program-wide row clipboard.
//
// Ownership: SetCellData hands the object to the grid, which releases the one it replaces and
// every object of a row or column it deletes. Never delete a data object the grid holds.
class TMStringGrid : public QTableWidget
{
    Q_OBJECT
public:
    using TOnGetFixedColImage =
        std::function<void(QObject *Sender, int aCol, int aRow, int &aImgIndex, int &aNum)>;
    using TOnGridBeforePaste =
        std::function<void(QObject *Sender, QString &aText, TMStringCellData *aData)>;
    using TOnSelectChangedEvent = std::function<void(QObject *Sender, int aOld, int aNew)>;
    using TOnFixedCellClick = std::function<void(QObject *Sender, int aCol, int aRow)>;
    using TSetEditEvent =
        std::function<void(QObject *Sender, int ACol, int ARow, const QString &Value)>;
    using TOnSelectCellEvent =
        std::function<void(QObject *Sender, int aCol, int aRow, bool &CanSelect)>;
    using TSelectEditorEvent =
        std::function<void(QObject *Sender, int aCol, int aRow, QWidget *&Editor)>;
    using TSetCheckboxStateEvent =
        std::function<void(QObject *Sender, int ACol, int ARow, TCheckBoxState Value)>;
    using TGridOperationEvent =
        std::function<void(QObject *Sender, bool IsColumn, int sIndex, int tIndex)>;

    explicit TMStringGrid(QWidget *AParent = nullptr);
    ~TMStringGrid() override;

    // --- The grid ---------------------------------------------------------------------------
    int ColCount() const { return columnCount() + FFixedCols; }
    void SetColCount(int Value);
    int RowCount() const { return rowCount() + FFixedRows; }
    void SetRowCount(int Value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);
    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString &Value);
    // The current cell; Row is FixedRows - 1 while the grid has no data row.
    int Col() const;
    int Row() const;
    void SetCol(int Value);
    void SetRow(int Value);
    // Makes the cell current unless OnSelectCell refuses it.
    void MoveTo(int ACol, int ARow);
    bool IsCellSelected(int ACol, int ARow) const;
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int Value);
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int Value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    bool EditorMode() const;
    void SetEditorMode(bool Value);
    // The open in-cell editor, or none.
    QWidget *Editor() const;
    TGridColumn *Columns(int Index) const;
    int ColumnsCount() const { return static_cast<int>(FColumns.size()); }
    // The column object of absolute column ACol, or none for a fixed or missing column.
    TGridColumn *ColumnFromGridColumn(int ACol) const;
    void InsertRow(int Index);
    void DeleteRow(int Index);
    void DeleteCol(int Index);
    void MoveRow(int FromIndex, int ToIndex);
    void ExchangeRows(int Index, int WithIndex);
    QRect CellRect(int ACol, int ARow) const;
    // The in-cell editor's text path: stores the text and fires OnSetEditText.
    void SetEditText(int ACol, int ARow, const QString &Value);
    // An in-cell editor reports a changed text.
    void EditorTextChanged(int ACol, int ARow, const QString &Value);
    // Keys an in-cell editor hands to the grid (arrow keys leave the cell).
    void EditorKeyDown(QKeyEvent *Event);
    void ToggleCheckbox(int ACol, int ARow);
    bool IsCheckboxColumn(int ACol) const;

    // --- Cell data and change tracking ------------------------------------------------------
    TMStringCellData *GetCellData(int ACol, int ARow) const;
    void SetCellData(int ACol, int ARow, TMStringCellData *AData);
    TCellObject *GetCellObject(int ACol, int ARow) const;
    bool IsCellModified(int ACol, int ARow);
    bool GetModified() const { return FModified; }
    void SetModified(bool Value);
    void TakeSnapshot();
    void ResetRow(int ARow);
    void FreeCellDatas();
    void ClearRows();
    bool IsDataRowSelected() const;

    // --- Row clipboard ----------------------------------------------------------------------
    void CopyRow(int ARow, TMStringCellDataClass ADataClass, bool AAppend);
    bool CanPasteRows(TMStringCellDataClass ADataClass) const;
    void PasteRows(TMStringCellDataClass ADataClass);

    // --- Checks-list columns ----------------------------------------------------------------
    bool IsChecksListColumn(int ACol) const;
    void SetChecksListColumn(int ACol, bool AValue);
    void SetCheckedItems(const QStringList &Items);
    void SetCheckedItemsFromList(const QStringList &Items);
    void ClearCheckedItems();
    void GetCheckedItems(TStrArray &Items) const;
    TChecksListEditor *ChecksListEditor() const { return FChecksListEditor; }

    void DoCellChanged(int ACol, int ARow, bool ForceCol, bool ForceRow);

    // --- Properties -------------------------------------------------------------------------
    bool RightClickToSelect = true;
    bool UseCellModified = true;
    QColor CellModifiedBKColor = QColor(255, 225, 225);
    // An invalid colour leaves the font colour unchanged.
    QColor CellModifiedFontColor;
    bool AllowOutboundEvents = true;
    TImageList *FixedColsImageList() const { return FFixedColsImageList; }
    void SetFixedColsImageList(TImageList *Value);
    QColor GridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(const QColor &Value);
    Qt::PenStyle GridLineStyle() const { return gridStyle(); }
    void SetGridLineStyle(Qt::PenStyle Value) { setGridStyle(Value); }

    TOnGetFixedColImage OnGetFixedColImage;
    TOnGridBeforePaste OnGridBeforePaste;
    TOnSelectChangedEvent OnColSelectChanged;
    TOnSelectChangedEvent OnRowSelectChanged;
    TOnFixedCellClick OnFixedCellClick;
    TSetEditEvent OnEditorTextChanged;
    // The toolkit grid's events.
    TOnSelectCellEvent OnSelectCell;
    TSelectEditorEvent OnSelectEditor;
    TSetEditEvent OnSetEditText;
    // When set, the handler stores the new state into the cell itself.
    TSetCheckboxStateEvent OnSetCheckboxState;
    TGridOperationEvent OnColRowMoved;
    TGridOperationEvent OnColRowExchanged;

    // Whether a row is being dragged to a new place by its fixed cell.
    bool IsRowMoving() const;

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;

private:
    friend class TMStringGridDelegate;
    friend class TMStringGridHeader;
    friend class TGridColumn;

    class TCellGuard;
    QTableWidgetItem *CellItem(int ACol, int ARow) const;
    QTableWidgetItem *EnsureCellItem(int ACol, int ARow);
    TCellObject *EnsureCellObject(int ACol, int ARow);
    bool IsDataCell(int ACol, int ARow) const;
    void FreeCellDatasOfColumn(int ACol);
    bool CellModified(int ACol, int ARow) const;
    bool CanSelectCell(int ACol, int ARow);
    void EnsureCurrentCell();
    void CurrentCellMoved();
    QWidget *SelectEditor(QWidget *Parent, int ACol, int ARow);
    void EditorEscape();
    void FixedCellClicked(int ACol, int ARow);
    void DrawFixedColImage(QPainter &Painter, const QRect &Rect, int ACol, int ARow) const;
    void HeaderItemsInserted(Qt::Orientation Orientation, int First, int Last);
    void UpdateEditTriggers();

    int FFixedCols = 1;
    int FFixedRows = 1;
    TChecksListEditor *FChecksListEditor = nullptr;
    int FLastCol = -1;
    int FLastRow = -1;
    int FKeptCol = 1;
    QVector<int> FChecksListColumns;
    bool FModified = false;
    TImageList *FFixedColsImageList = nullptr;
    QColor FGridLineColor = QColor(0xC0, 0xC0, 0xC0);
    TGridOptions FOptions;
    std::vector<std::unique_ptr<TGridColumn>> FColumns;
    std::unique_ptr<QTableWidgetItem> FCornerItem;
    TMStringGridDelegate *FDelegate = nullptr;
    TMStringGridHeader *FRowHeader = nullptr;
    // Above zero while the grid moves its own current cell; selection events wait for the end.
    int FQuietMoves = 0;
};
