#pragma once

// The string grid's cells, item delegate and headers (used by the grid only).

#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>

class QTableWidget;
class QTableWidgetItem;
class TCellObject;
class TMStringGrid;

// A grid cell item (data cells and fixed cells alike) that can carry a cell object.
QTableWidgetItem *NewGridCellItem();
TCellObject *GridCellObject(QTableWidgetItem *Item);
TCellObject *EnsureGridCellObject(QTableWidgetItem *Item);

// Editors the grid made itself carry this property; the grid releases them when editing ends.
inline constexpr char GridOwnedEditor[] = "MStringGridOwned";

// Moves a row of cell items to another place (the table's headers stay as they are).
void MoveTableRow(QTableWidget *Table, int From, int To);

// Draws a number in small figures in the lower right corner of a fixed cell. A font whose
// size was never set counts as the toolkit's default size 0.
void DrawSmallNumber(QPainter &Painter, const QRect &Rect, int Number, const QFont &Font);

class TMStringGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TMStringGridDelegate(TMStringGrid *AGrid);

    QWidget *OpenEditor() const { return FOpenEditor; }

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option,
                          const QModelIndex &Index) const override;
    void destroyEditor(QWidget *Editor, const QModelIndex &Index) const override;
    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override;
    void setModelData(QWidget *Editor, QAbstractItemModel *Model,
                      const QModelIndex &Index) const override;
    void updateEditorGeometry(QWidget *Editor, const QStyleOptionViewItem &Option,
                              const QModelIndex &Index) const override;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override;
    bool editorEvent(QEvent *Event, QAbstractItemModel *Model, const QStyleOptionViewItem &Option,
                     const QModelIndex &Index) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TMStringGrid *FGrid = nullptr;
    mutable QPointer<QWidget> FOpenEditor;
    mutable QList<QPointer<QWidget>> FCreatedEditors;
};

// A header standing for the fixed row (horizontal) or the fixed column (vertical). The vertical
// one draws the fixed-column images and moves rows dragged by their fixed cell.
class TMStringGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    TMStringGridHeader(Qt::Orientation AOrientation, TMStringGrid *AGrid);

    bool IsRowMoving() const { return FMoving; }
    void CancelRowMoving();

protected:
    void paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    bool RowMovingAllowed() const;

    TMStringGrid *FGrid = nullptr;
    int FMoveFrom = -1;
    QPoint FPressPos;
    bool FMoving = false;
};
