#pragma once

// The data grid of data pages and query results: a table view over a data source's dataset
// (through TDataSetModel, which hands rows over in chunks), whose current cell follows the
// dataset's current record and the other way round. NULL shows as "(Null)" in silver
// italics, long binary values as "(BLOB)", long text by its first line.

#include "controls/gridtypes.h"

#include <QColor>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TDataLink;
class TDataSet;
class TDataSetModel;
class TDataSource;
class TField;
class TMDBGrid;

enum TDBGridOption {
    dgEditing = 0x1,
    dgTitles = 0x2,
    dgIndicator = 0x4,
    dgColLines = 0x8,
    dgRowLines = 0x10,
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)

// A column of the grid: one visible field of the dataset.
class TColumn
{
public:
    TColumn(TMDBGrid *AGrid, TField *AField, int AIndex);
    TField *Field() const { return FField; }
    // Kept apart from the field: a closed dataset frees its fields before the grid rebuilds.
    const QString &FieldName() const { return FFieldName; }
    // Among the grid's columns, from 0.
    int Index() const { return FIndex; }
    QString Title() const;
    int Width() const;
    void SetWidth(int Value);
    TColumnButtonStyle ButtonStyle = cbsAuto;
    // An automatic column of a Boolean field shows a check box.
    TColumnButtonStyle EffectiveButtonStyle() const;

private:
    TMDBGrid *FGrid = nullptr;
    TField *FField = nullptr;
    QString FFieldName;
    int FIndex;
};

class TMDBGrid : public QTableView
{
    Q_OBJECT
public:
    using TDBGridClickEvent = std::function<void(TColumn *Column)>;
    using TOnSelectChangedEvent = std::function<void(QObject *Sender, int aOld, int aNew)>;
    using TDrawColumnCellEvent =
        std::function<void(QObject *Sender, QPainter &Painter, const QRect &Rect, int DataCol,
                           TColumn *Column, bool Selected)>;

    explicit TMDBGrid(QWidget *AParent = nullptr);
    ~TMDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *Value);
    TDataSetModel *DataModel() const { return FModel; }
    // The source's dataset when it is open.
    TDataSet *DataSet() const;

    // Grid coordinates count the title row and the indicator column as fixed cells.
    int FixedCols() const { return 1; }
    int FixedRows() const { return 1; }
    // The current cell; Row is FixedRows - 1 while there is no data row.
    int Col() const;
    int Row() const;
    // Makes the column of the current record current.
    void SetCol(int Value);

    int ColumnCount() const { return int(FColumns.size()); }
    TColumn *Columns(int Index) const;
    // The column object of grid column ACol; none for the indicator or a missing column.
    TColumn *ColumnFromGridColumn(int ACol) const;
    TColumn *SelectedColumn() const { return ColumnFromGridColumn(Col()); }
    TField *SelectedField() const;
    // The current column among the data columns, from 0; -1 without one.
    int SelectedIndex() const;

    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions Value);
    bool EditorMode() const;
    // Hiding the editor writes its text into the field first.
    void SetEditorMode(bool Value);
    QWidget *Editor() const;
    using QTableView::edit;

    bool RightClickToSelect = true;
    bool AllowOutboundEvents = true;
    QColor GridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(const QColor &Value);
    Qt::PenStyle GridLineStyle() const { return gridStyle(); }
    void SetGridLineStyle(Qt::PenStyle Value) { setGridStyle(Value); }

    TDBGridClickEvent OnColSelectChanged;
    TOnSelectChangedEvent OnRowSelectChanged;
    TDrawColumnCellEvent OnDrawColumnCell;

    // Reports a changed current column (or ForceCol) and then a changed current row (or
    // ForceRow) to the events.
    void DoCellChanged(int ACol, int ARow, bool ForceCol, bool ForceRow);

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void currentChanged(const QModelIndex &Current, const QModelIndex &Previous) override;
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    bool edit(const QModelIndex &Index, EditTrigger Trigger, QEvent *Event) override;

private:
    class TDelegate;
    class TIndicator;
    friend class TDelegate;
    friend class TIndicator;
    friend class TColumn;

    void RebuildColumns();
    void FitLongTextColumns();
    void GridDataSetScrolled();
    // Puts the current cell on the dataset's current record without moving the dataset.
    void SyncCurrentRow();
    void SyncAndReport();
    void SyncAfterRowChange();
    // Moves the dataset to display row ARow; false (and back on the dataset's row) when the
    // dataset refused to leave its record.
    bool MoveToRow(int ARow);
    void OutboundPress();

    std::unique_ptr<TDataLink> FDataLink;
    std::function<void(int)> FSavedDataSetScrolled;
    TDataSetModel *FModel = nullptr;
    TDelegate *FDelegate = nullptr;
    TIndicator *FIndicator = nullptr;
    std::vector<std::unique_ptr<TColumn>> FColumns;
    TDBGridOptions FOptions =
        TDBGridOptions(dgEditing | dgTitles | dgIndicator | dgColLines | dgRowLines);
    QColor FGridLineColor = QColor(0xC0, 0xC0, 0xC0);
    int FLastCol = -1;
    int FLastRow = -1;
    // Above zero while the grid moves its own current cell to follow the dataset.
    int FSyncing = 0;
};
