/*
 * Connects a table widget to the string grid: cell items that carry data objects, a delegate that
 * opens editors and paints cells, and headers that stand for the fixed row and column. View
 * indexes start at the first non-fixed cell, so the delegate and the headers add FixedCols or
 * FixedRows before they call the grid. Editor texts are read from and written to the grid, except
 * for editors the delegate does not recognise. On the vertical header a row drag runs from press
 * through move to release, which asks the grid to move the row.
 */
#include "controls/MStringGridView.h"

#include "controls/ChecksListEditor.h"
#include "controls/MStringGrid.h"
#include "controls/MStringGridEditors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>

namespace
{
// Marks the items made here; AsGridItem relies on it for its static_cast, so no other item class
// may use this type.
constexpr int GridCellItemType = QTableWidgetItem::UserType + 101;

class TMStringGridItem : public QTableWidgetItem
{
public:
    TMStringGridItem() : QTableWidgetItem(GridCellItemType) {}
    // Cells made by the table itself (a text typed into an empty cell) start empty.
    QTableWidgetItem *clone() const override
    {
        // Only the flags carry over, so the new cell is as editable as its source but has no text
        // and no cell object.
        auto *item = new TMStringGridItem;
        item->setFlags(flags());
        return item;
    }
    std::unique_ptr<TCellObject> CellObject;
};

TMStringGridItem *AsGridItem(QTableWidgetItem *Item)
{
    return Item && Item->type() == GridCellItemType ? static_cast<TMStringGridItem *>(Item)
                                                    : nullptr;
}
} // namespace

QTableWidgetItem *NewGridCellItem()
{
    return new TMStringGridItem;
}

// Returns null for an empty cell, an item of another type, or a cell that has no object yet; it
// does not create one.
TCellObject *GridCellObject(QTableWidgetItem *Item)
{
    TMStringGridItem *item = AsGridItem(Item);
    return item ? item->CellObject.get() : nullptr;
}

// Creates the object on first request and returns the same one afterwards. The item keeps
// ownership, so the pointer ends with the item.
TCellObject *EnsureGridCellObject(QTableWidgetItem *Item)
{
    TMStringGridItem *item = AsGridItem(Item);
    if (!item)
        return nullptr;
    if (!item->CellObject)
        item->CellObject = std::make_unique<TCellObject>();
    return item->CellObject.get();
}

// To is the row's final index in both directions, because the row is removed before it is inserted
// again. With rows A B C D, moving 0 to 2 gives B C D, then B C A D; moving 3 to 1 gives A D B C.
void MoveTableRow(QTableWidget *Table, int From, int To)
{
    if (From == To || From < 0 || To < 0 || From >= Table->rowCount() || To >= Table->rowCount())
        return;
    QList<QTableWidgetItem *> cells;
    // Taking the items out hands them to this function; removeRow would delete the ones still in
    // the table.
    for (int c = 0; c < Table->columnCount(); ++c)
        cells.append(Table->takeItem(From, c));
    Table->removeRow(From);
    Table->insertRow(To);
    for (int c = 0; c < Table->columnCount(); ++c) {
        if (cells.at(c))
            Table->setItem(To, c, cells.at(c));
    }
}

void DrawSmallNumber(QPainter &Painter, const QRect &Rect, int Number, const QFont &Font)
{
    QFont font = Font;
    // A font without its own size gets 8 points; otherwise the figures are a third of the size, at
    // least 1. So 12 points become 4, and 2 points become 1 instead of 0. A font sized in pixels
    // reports a point size of -1 and is scaled by pixels.
    if (!(Font.resolveMask() & QFont::SizeResolved))
        font.setPointSize(8);
    else if (Font.pointSize() > 0)
        font.setPointSize(qMax(1, Font.pointSize() / 3));
    else if (Font.pixelSize() > 0)
        font.setPixelSize(qMax(1, Font.pixelSize() / 3));
    const QString text = QString::number(Number);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.height();
    // The cell's right and bottom edges lie just outside Rect, as the toolkit counts them.
    const int x = Rect.left() + Rect.width() - 1 - width;
    // With top 0, height 20 and figures 9 high, y is 10.
    const int y = Rect.top() + Rect.height() - 1 - height;
    Painter.save();
    Painter.setFont(font);
    // Keeps the figures off the outermost pixel on each side, even when the number is wider than
    // the cell. The restore below removes this clip and the font again.
    Painter.setClipRect(Rect.adjusted(1, 1, -1, -1));
    Painter.drawText(QRect(x, y, width, height), Qt::AlignLeft | Qt::AlignTop, text);
    Painter.restore();
}

// --- Delegate --------------------------------------------------------------------------------

TMStringGridDelegate::TMStringGridDelegate(TMStringGrid *AGrid)
    : QStyledItemDelegate(AGrid), FGrid(AGrid)
{
}

QWidget *TMStringGridDelegate::createEditor(QWidget *Parent, const QStyleOptionViewItem &,
                                            const QModelIndex &Index) const
{
    // With one fixed column, view column 2 is grid column 3.
    const int col = Index.column() + FGrid->FixedCols();
    const int row = Index.row() + FGrid->FixedRows();
    QWidget *editor = FGrid->SelectEditor(Parent, col, row);
    // The view places editors in its own coordinates, so an editor made elsewhere must become a
    // child of Parent.
    if (editor && editor->parentWidget() != Parent)
        editor->setParent(Parent);
    FOpenEditor = editor;
    return editor;
}

// The grid's own editors are deleted later rather than at once, so an editor that closes from
// inside its own event handler stays valid until the handler returns.
void TMStringGridDelegate::destroyEditor(QWidget *Editor, const QModelIndex &) const
{
    // If a different editor has been recorded by now, it stays recorded.
    if (FOpenEditor == Editor)
        FOpenEditor = nullptr;
    // The checks-list editor belongs to the grid and editors given by the owner to the owner.
    if (Editor->property(GridOwnedEditor).toBool())
        Editor->deleteLater();
    else
        Editor->hide();
}

void TMStringGridDelegate::setEditorData(QWidget *Editor, const QModelIndex &Index) const
{
    const int col = Index.column() + FGrid->FixedCols();
    const int row = Index.row() + FGrid->FixedRows();
    const QString text = FGrid->Cells(col, row);
    // The grid stores each edit at once; an editor already showing the text keeps its caret.
    if (auto *edit = qobject_cast<TStringCellEditor *>(Editor)) {
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto *pickList = qobject_cast<TPickListCellEditor *>(Editor)) {
        if (pickList->currentText() != text)
            pickList->SetValue(text);
    } else if (auto *checksList = qobject_cast<TChecksListEditor *>(Editor)) {
        checksList->SetPosition(col, row);
        checksList->SetValue(text);
    } else {
        // Other editors are filled by Qt's standard way, through their user property.
        QStyledItemDelegate::setEditorData(Editor, Index);
    }
}

void TMStringGridDelegate::setModelData(QWidget *Editor, QAbstractItemModel *Model,
                                        const QModelIndex &Index) const
{
    const int col = Index.column() + FGrid->FixedCols();
    const int row = Index.row() + FGrid->FixedRows();
    QString text;
    if (auto *edit = qobject_cast<TStringCellEditor *>(Editor))
        text = edit->text();
    else if (auto *pickList = qobject_cast<TPickListCellEditor *>(Editor))
        text = pickList->currentText();
    else if (auto *checksList = qobject_cast<TChecksListEditor *>(Editor))
        text = checksList->GetValue();
    else
        return QStyledItemDelegate::setModelData(Editor, Model, Index);
    // Edits already reach the grid while the user types, so the text is often equal here; the
    // check avoids storing the same text again.
    if (FGrid->Cells(col, row) != text)
        FGrid->SetCells(col, row, text);
}

void TMStringGridDelegate::updateEditorGeometry(QWidget *Editor, const QStyleOptionViewItem &Option,
                                                const QModelIndex &Index) const
{
    if (auto *checksList = qobject_cast<TChecksListEditor *>(Editor)) {
        // An open list keeps the height it opened with.
        const QRect cell = Option.rect;
        checksList->setGeometry(cell.x(), cell.y(), cell.width(),
                                checksList->GetDropDown() ? checksList->height() : cell.height());
        return;
    }
    if (qobject_cast<TStringCellEditor *>(Editor) || qobject_cast<TPickListCellEditor *>(Editor)) {
        // Fills the whole cell, where the base class would let the style choose the rectangle.
        Editor->setGeometry(Option.rect);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(Editor, Option, Index);
}

void TMStringGridDelegate::initStyleOption(QStyleOptionViewItem *Option,
                                           const QModelIndex &Index) const
{
    QStyledItemDelegate::initStyleOption(Option, Index);
    const int col = Index.column() + FGrid->FixedCols();
    const int row = Index.row() + FGrid->FixedRows();
    // The stored value is shown as a check box, so its text must not be drawn as well.
    if (FGrid->IsCheckboxColumn(col))
        Option->text.clear();
    // Selected cells keep the selection colours. The two colours work independently: an invalid
    // one leaves the default in place.
    if (!(Option->state & QStyle::State_Selected) && FGrid->CellModified(col, row)) {
        if (FGrid->CellModifiedBKColor.isValid())
            Option->backgroundBrush = FGrid->CellModifiedBKColor;
        if (FGrid->CellModifiedFontColor.isValid())
            Option->palette.setColor(QPalette::Text, FGrid->CellModifiedFontColor);
    }
}

void TMStringGridDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                                 const QModelIndex &Index) const
{
    const int col = Index.column() + FGrid->FixedCols();
    const int row = Index.row() + FGrid->FixedRows();
    if (!FGrid->IsCheckboxColumn(col)) {
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    // A copy, because the option passed in is const and initStyleOption has to change it.
    QStyleOptionViewItem option = Option;
    initStyleOption(&option, Index);
    const QWidget *widget = Option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Draws the background, selection and focus first; the check box goes on top, so the order
    // matters.
    style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, widget);
    QStyleOptionButton check;
    // The indicator is square and centred in the cell: with size 13 and a centre at x 50 it starts
    // at 44 and covers 44 to 56.
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    check.rect =
        QRect(Option.rect.center().x() - size / 2, Option.rect.center().y() - size / 2, size, size);
    check.state = QStyle::State_Enabled;
    // Only the exact ValueChecked text shows as checked; every other text shows as unchecked, with
    // no third state.
    check.state |= FGrid->Cells(col, row) == FGrid->ColumnFromGridColumn(col)->ValueChecked
                       ? QStyle::State_On
                       : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, Painter, widget);
}

bool TMStringGridDelegate::editorEvent(QEvent *Event, QAbstractItemModel *Model,
                                       const QStyleOptionViewItem &Option, const QModelIndex &Index)
{
    const int col = Index.column() + FGrid->FixedCols();
    const int row = Index.row() + FGrid->FixedRows();
    if (!FGrid->IsCheckboxColumn(col))
        return QStyledItemDelegate::editorEvent(Event, Model, Option, Index);
    const TGridColumn *column = FGrid->ColumnFromGridColumn(col);
    // Returning false leaves the event unhandled and the value unchanged.
    if (!(FGrid->Options() & goEditing) || column->ReadOnly)
        return false;
    switch (Event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        // A release that ends outside the cell does not toggle it.
        if (mouse->button() != Qt::LeftButton || !Option.rect.contains(mouse->position().toPoint()))
            return false;
        FGrid->ToggleCheckbox(col, row);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Consumed without toggling, since the mouse toggles on release only.
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        FGrid->ToggleCheckbox(col, row);
        return true;
    }
    default:
        return false;
    }
}

bool TMStringGridDelegate::eventFilter(QObject *Watched, QEvent *Event)
{
    // Escape in an editor puts the snapshot text back and keeps the editor open.
    if (Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape) {
        FGrid->EditorEscape();
        // Consumed here, because the base delegate would close the editor on Escape.
        return true;
    }
    return QStyledItemDelegate::eventFilter(Watched, Event);
}

// --- Headers ---------------------------------------------------------------------------------

TMStringGridHeader::TMStringGridHeader(Qt::Orientation AOrientation, TMStringGrid *AGrid)
    : QHeaderView(AOrientation, AGrid), FGrid(AGrid)
{
    // A header made directly is not clickable by default and would not emit sectionClicked.
    setSectionsClickable(true);
    connect(this, &QHeaderView::sectionClicked, this, [this](int Section) {
        if (orientation() == Qt::Horizontal)
            FGrid->FixedCellClicked(Section + FGrid->FixedCols(), 0);
        else
            FGrid->FixedCellClicked(0, Section + FGrid->FixedRows());
    });
}

void TMStringGridHeader::paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const
{
    // The base draws the section first, so the image lands on top of it.
    QHeaderView::paintSection(Painter, Rect, LogicalIndex);
    if (orientation() == Qt::Vertical) {
        // The style may leave a clip behind; the fixed cell is the area to draw in.
        Painter->setClipRect(Rect);
        Painter->setPen(palette().color(QPalette::ButtonText));
        FGrid->DrawFixedColImage(*Painter, Rect, 0, LogicalIndex + FGrid->FixedRows());
    }
}

bool TMStringGridHeader::RowMovingAllowed() const
{
    return orientation() == Qt::Vertical && (FGrid->Options() & goRowMoving);
}

// When rows may be moved, a left press is only recorded and kept from the base class; the release
// decides whether it was a click or a drag. A press beside the sections records -1.
void TMStringGridHeader::mousePressEvent(QMouseEvent *Event)
{
    if (!RowMovingAllowed() || Event->button() != Qt::LeftButton) {
        QHeaderView::mousePressEvent(Event);
        return;
    }
    FPressPos = Event->position().toPoint();
    FMoveFrom = logicalIndexAt(FPressPos);
    FMoving = false;
    Event->accept();
}

void TMStringGridHeader::mouseMoveEvent(QMouseEvent *Event)
{
    // No row press is being tracked, so the base class handles the movement.
    if (FMoveFrom < 0 || !(Event->buttons() & Qt::LeftButton)) {
        QHeaderView::mouseMoveEvent(Event);
        return;
    }
    // Small movements still count as a click. With a start distance of 10, a move by (6, 3) adds
    // up to 9 and does nothing, while (6, 4) starts the drag. Once started, it stays a drag even
    // if the mouse returns.
    if (!FMoving && (Event->position().toPoint() - FPressPos).manhattanLength() >=
                        QApplication::startDragDistance()) {
        FMoving = true;
        setCursor(Qt::DragMoveCursor);
    }
    Event->accept();
}

void TMStringGridHeader::mouseReleaseEvent(QMouseEvent *Event)
{
    if (!RowMovingAllowed() || Event->button() != Qt::LeftButton) {
        QHeaderView::mouseReleaseEvent(Event);
        return;
    }
    const int from = FMoveFrom;
    const bool moved = FMoving;
    // Resets the state before the grid is called, so IsRowMoving is already false during MoveRow;
    // the values needed below were copied first.
    CancelRowMoving();
    Event->accept();
    // No row was pressed, or the drag was cancelled while the button was still down.
    if (from < 0)
        return;
    if (!moved) {
        // The base class never saw the press, so sectionClicked will not come and the click is
        // reported here.
        FGrid->FixedCellClicked(0, from + FGrid->FixedRows());
        return;
    }
    const int to = logicalIndexAt(Event->position().toPoint());
    // A drop beside the sections gives -1 and leaves the order as it was, as does a drop on the
    // starting row.
    if (to >= 0 && to != from)
        FGrid->MoveRow(from + FGrid->FixedRows(), to + FGrid->FixedRows());
}

// Can be called at any time; it forgets a recorded press too, but repaints only when a drag was
// running.
void TMStringGridHeader::CancelRowMoving()
{
    const bool wasMoving = FMoving;
    FMoving = false;
    FMoveFrom = -1;
    unsetCursor();
    if (wasMoving) {
        viewport()->update();
        FGrid->viewport()->update();
    }
}
