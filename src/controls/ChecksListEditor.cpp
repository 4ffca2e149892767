/*
 * Edits a grid cell holding a comma-separated value by ticking and ordering the rows of a
 * drop-down list. SetCheckedItems must come before LoadItems, which builds the rows and lifts the
 * stored names to the top. After a tick or a move UpdateText rebuilds the value from the ticked
 * rows, top to bottom, and reports it to the grid while the editor is visible; FLoading holds this
 * back during bulk changes. Keys and mouse events of the child widgets pass through eventFilter,
 * which swallows those it has used up.
 */
#include "controls/ChecksListEditor.h"

#include "controls/MStringGrid.h"
#include "controls/MStringGridView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The row count applies when no grid column supplies one. The heights are pixels and work as a
// pair: a list that would exceed the first gets the second and scrolls.
constexpr int DefaultDropDownRows = 7;
constexpr int MaxDropDownHeight = 200;
constexpr int ShortDropDownHeight = 160;
} // namespace

TChecksListEditor::TChecksListEditor(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("ChecksListEditor"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    resize(220, 214);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ChecksEditPanel = new QWidget(this);
    ChecksEditPanel->setObjectName(QStringLiteral("ChecksEditPanel"));
    ChecksEditPanel->setFixedHeight(21);
    auto *panelLayout = new QHBoxLayout(ChecksEditPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    ChecksEdit = new QLineEdit(ChecksEditPanel);
    ChecksEdit->setObjectName(QStringLiteral("ChecksEdit"));
    // The text changes only through ticks, row moves and SetValue, not by typing.
    ChecksEdit->setReadOnly(true);
    ChecksEdit->setFrame(false);
    BrowserBtn = new QToolButton(ChecksEditPanel);
    BrowserBtn->setObjectName(QStringLiteral("BrowserBtn"));
    BrowserBtn->setArrowType(Qt::DownArrow);
    BrowserBtn->setFixedWidth(20);
    // A click on the arrow must leave the focus where it is: SetDropDown checks whether the list
    // had it before moving it to the edit.
    BrowserBtn->setFocusPolicy(Qt::NoFocus);
    panelLayout->addWidget(ChecksEdit);
    panelLayout->addWidget(BrowserBtn);

    ChecksListView = new QTableWidget(0, 2, this);
    ChecksListView->setObjectName(QStringLiteral("ChecksListView"));
    ChecksListView->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("Name")});
    ChecksListView->horizontalHeader()->hide();
    ChecksListView->verticalHeader()->hide();
    ChecksListView->setColumnWidth(0, 20);
    ChecksListView->setColumnWidth(1, 160);
    ChecksListView->horizontalHeader()->setStretchLastSection(true);
    // Lowers the style's own minimum, so that SetGrid can apply a small row height.
    ChecksListView->verticalHeader()->setMinimumSectionSize(1);
    ChecksListView->verticalHeader()->setDefaultSectionSize(20);
    ChecksListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ChecksListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ChecksListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ChecksListView->setShowGrid(false);
    ChecksListView->setTabKeyNavigation(false);
    ChecksListView->hide();

    layout->addWidget(ChecksEditPanel);
    layout->addWidget(ChecksListView, 1);
    // Focus given to the frame lands in the edit, whose keys eventFilter sees.
    setFocusProxy(ChecksEdit);

    connect(BrowserBtn, &QToolButton::clicked, this, [this] { SetDropDown(!FDropDown); });
    // Column 0 holds the check boxes, and ticks set by code arrive here too. While FLoading is
    // set, the code that set it has UpdateText run once afterwards.
    connect(ChecksListView, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *Item) {
        if (!FLoading && Item->column() == 0)
            UpdateText();
    });
    // Keeps the current cell on the check box, so that Space ticks the row even after a click on
    // its name. The inner call raises the signal again with column 0 and stops there.
    connect(ChecksListView, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) {
                if (Row >= 0 && Column != 0)
                    ChecksListView->setCurrentCell(Row, 0);
            });
    connect(ChecksListView, &QTableWidget::doubleClicked, this, [this] {
        if (FDropDown && ChecksListView->currentRow() >= 0)
            FlipCurrentRow();
    });
    ChecksEdit->installEventFilter(this);
    ChecksListView->installEventFilter(this);
    // An item view gets its mouse events at the viewport and its keys at the view itself, so both
    // are watched.
    ChecksListView->viewport()->installEventFilter(this);
}

// A row without an item, or a row number out of range, counts as unticked.
bool TChecksListEditor::IsChecked(int Row) const
{
    const QTableWidgetItem *item = ChecksListView->item(Row, 0);
    return item && item->checkState() == Qt::Checked;
}

void TChecksListEditor::SetChecked(int Row, bool Checked)
{
    if (QTableWidgetItem *item = ChecksListView->item(Row, 0))
        item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

void TChecksListEditor::FlipCurrentRow()
{
    const int row = ChecksListView->currentRow();
    if (row < 0)
        return;
    // The check change rebuilds the value.
    SetChecked(row, !IsChecked(row));
}

// Only stores the names; the rows stay as they are until LoadItems runs.
void TChecksListEditor::SetCheckedItems(const QStringList &Items)
{
    FCheckedItems = Items;
}

// Replaces Items with the ticked names in row order. They are trimmed here, while UpdateText joins
// them as they stand.
void TChecksListEditor::GetCheckedItems(TStrArray &Items) const
{
    Items.clear();
    for (int r = 0; r < ChecksListView->rowCount(); ++r) {
        if (IsChecked(r))
            Items.append(ChecksListView->item(r, 1)->text().trimmed());
    }
}

// Restores the old flag instead of clearing it: LoadItems moves rows in the middle of loading, and
// a cleared flag would let its next tick rebuild the value too early. Other callers run UpdateText
// themselves.
void TChecksListEditor::MoveListRow(int From, int To)
{
    const bool loading = FLoading;
    FLoading = true;
    MoveTableRow(ChecksListView, From, To);
    FLoading = loading;
}

// Builds all rows unticked, then ticks the stored names. A stored name that is not among Choices
// matches no row and so drops out of the value.
void TChecksListEditor::LoadItems(const QStringList &Choices)
{
    FLoading = true;
    ChecksListView->clearContents();
    ChecksListView->setRowCount(static_cast<int>(Choices.size()));
    for (int i = 0; i < Choices.size(); ++i) {
        auto *check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Unchecked);
        auto *name = new QTableWidgetItem(Choices.at(i));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        ChecksListView->setItem(i, 0, check);
        ChecksListView->setItem(i, 1, name);
    }
    // Checked choices come first, in the stored order.
    for (qsizetype k = FCheckedItems.size() - 1; k >= 0; --k) {
        // Walking the stored names backwards and lifting each to row 0 leaves them in stored
        // order. With choices A, B, C, D and stored C, A, first A goes to the top, then C, giving
        // C, A, B, D and the text "C,A".
        for (int r = 0; r < ChecksListView->rowCount(); ++r) {
            if (ChecksListView->item(r, 1)->text().trimmed() == FCheckedItems.at(k)) {
                SetChecked(r, true);
                MoveListRow(r, 0);
                // Only the first match is ticked, and the search must stop because the move has
                // shifted the rows.
                break;
            }
        }
    }
    FLoading = false;
    if (ChecksListView->rowCount() > 0)
        ChecksListView->setCurrentCell(0, 0);
    UpdateText();
}

void TChecksListEditor::UpdateText()
{
    QStringList names;
    for (int r = 0; r < ChecksListView->rowCount(); ++r) {
        if (IsChecked(r))
            names.append(ChecksListView->item(r, 1)->text());
    }
    const QString value = names.join(QLatin1Char(','));
    ChecksEdit->setText(value);
    // Filling the editor before it is shown changes only its own text; the grid hears nothing.
    if (FGrid && isVisible())
        FGrid->EditorTextChanged(FCol, FRow, value);
}

// Adds up the check column, the longest name, 12 pixels of slack, a scroll bar (counted whether
// shown or not) and both frame edges. For example 20 + 150 + 12 + 16 + 2 = 200.
int TChecksListEditor::ContentWidth() const
{
    const QFontMetrics metrics(ChecksListView->font());
    int names = 0;
    for (int row = 0; row < ChecksListView->rowCount(); ++row)
        if (const QTableWidgetItem *item = ChecksListView->item(row, 1))
            names = std::max(names, metrics.horizontalAdvance(item->text()));
    const int scrollBar = ChecksListView->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return ChecksListView->columnWidth(0) + names + 12 + scrollBar +
           2 * ChecksListView->frameWidth();
}

int TChecksListEditor::ListRowHeight() const
{
    return ChecksListView->verticalHeader()->defaultSectionSize();
}

void TChecksListEditor::SetDropDown(bool Value)
{
    if (Value == FDropDown)
        return;
    FDropDown = Value;
    if (Value) {
        // Kept because opening may widen the editor; closing goes back to this width.
        FCollapsedWidth = width();
        int rows = DefaultDropDownRows;
        if (FGrid) {
            if (const TGridColumn *column = FGrid->ColumnFromGridColumn(FCol))
                rows = column->DropDownRows;
        }
        rows = qMin(rows, ChecksListView->rowCount());
        // One spare row, the edit line and 2 pixels are added. With heights of 21, 7 rows give 8 *
        // 21 + 21 + 2 = 191; 8 rows would give 212, above 200, so the height becomes 160.
        int height = (rows + 1) * ListRowHeight() + FCollapsedHeight + 2;
        if (height > MaxDropDownHeight)
            height = ShortDropDownHeight;
        // Wide enough for the longest name beside its check box, whatever the cell's width.
        resize(std::max(width(), ContentWidth()), height);
        ChecksListView->show();
        // Inside a hidden editor show() does not make the list visible, and the focus then stays
        // put.
        if (ChecksListView->isVisible())
            ChecksListView->setFocus();
    } else {
        // Has to be asked before hide(), which takes the focus away from the list.
        const bool listHadFocus = ChecksListView->hasFocus();
        ChecksListView->hide();
        resize(FCollapsedWidth > 0 ? FCollapsedWidth : width(), FCollapsedHeight);
        if (listHadFocus && isVisible())
            ChecksEdit->setFocus();
    }
}

// The grid's row height becomes that of the edit line and of each list row, so the closed editor
// fits a grid row. Null only drops the grid and leaves the sizes alone.
void TChecksListEditor::SetGrid(TMStringGrid *AGrid)
{
    FGrid = AGrid;
    if (!AGrid)
        return;
    FCollapsedHeight = AGrid->DefaultRowHeight();
    ChecksEditPanel->setFixedHeight(FCollapsedHeight);
    ChecksListView->verticalHeader()->setDefaultSectionSize(FCollapsedHeight);
}

void TChecksListEditor::SetPosition(int ACol, int ARow)
{
    FCol = ACol;
    FRow = ARow;
}

// Changes the shown text only. The ticks stay, and the next tick or move overwrites this text from
// the rows.
void TChecksListEditor::SetValue(const QString &Text)
{
    ChecksEdit->setText(Text);
}

QString TChecksListEditor::GetValue() const
{
    return ChecksEdit->text();
}

// Serves the edit, the list and the frame alike. Key set to 0 tells the caller that the key is
// used up; otherwise the widget goes on to process it.
void TChecksListEditor::ChecksListViewKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    const int row = ChecksListView->currentRow();
    const int last = ChecksListView->rowCount() - 1;
    const bool shift = Shift & Qt::ShiftModifier;
    const bool alt = Shift & Qt::AltModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter closes the list as it stands: Space ticks.
        if (!FDropDown)
            return;
        SetDropDown(false);
        Key = 0;
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Shift with an arrow carries the current row along. With C, A ticked above B, Shift+Down
        // on C gives A, C, B and the value "A,C". At either end nothing moves and the key is left
        // to the list.
        if (FDropDown && shift && !alt) {
            const int target = Key == Qt::Key_Up ? row - 1 : row + 1;
            if (row < 0 || target < 0 || target > last)
                return;
            MoveListRow(row, target);
            ChecksListView->setCurrentCell(target, 0);
            UpdateText();
            Key = 0;
            return;
        }
        if (alt && Key == Qt::Key_Down && !FDropDown) {
            SetDropDown(true);
            Key = 0;
            return;
        }
        if (alt && Key == Qt::Key_Up && FDropDown) {
            SetDropDown(false);
            Key = 0;
            return;
        }
        // While closed, the arrows go to the grid as a fresh press without modifiers. While open,
        // they are left to the list, which moves its current row.
        if (!FDropDown && !(alt && Key == Qt::Key_Down) && FGrid) {
            QKeyEvent event(QEvent::KeyPress, Key, Qt::NoModifier);
            FGrid->EditorKeyDown(&event);
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and Right go to the grid even while the list is open.
        if (FGrid) {
            QKeyEvent event(QEvent::KeyPress, Key, Qt::NoModifier);
            FGrid->EditorKeyDown(&event);
        }
        return;
    default:
        return;
    }
}

// Drags a row to a new place: the press notes row and point, moves beyond the drag distance are
// swallowed, and the release does the move. True keeps the event from the list.
bool TChecksListEditor::HandleListMouse(QEvent *Event)
{
    auto *mouse = static_cast<QMouseEvent *>(Event);
    const QPoint pos = mouse->position().toPoint();
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            // rowAt gives -1 below the last row, and then no drag starts. The press still reaches
            // the list, which makes the row current.
            FDragRow = ChecksListView->rowAt(pos.y());
            FDragStart = pos;
        }
        return false;
    case QEvent::MouseMove:
        // While a row is dragged the current row stays the dragged one.
        return FDragRow >= 0 && (mouse->buttons() & Qt::LeftButton) &&
               (pos - FDragStart).manhattanLength() >= QApplication::startDragDistance();
    case QEvent::MouseButtonRelease: {
        if (mouse->button() != Qt::LeftButton || FDragRow < 0)
            return false;
        const bool dragged =
            (pos - FDragStart).manhattanLength() >= QApplication::startDragDistance();
        // Cleared before the distance test, so that a plain click ends the gesture as well.
        FDragRow = -1;
        if (!dragged)
            return false;
        const int current = ChecksListView->currentRow();
        const int target = ChecksListView->rowAt(pos.y());
        // A drop below the last row or on the row itself leaves the order unchanged.
        if (current >= 0 && target >= 0 && target != current) {
            MoveListRow(current, target);
            ChecksListView->setCurrentCell(target, 0);
            UpdateText();
        }
        // Swallowed even if no row moved, so that the end of a drag cannot tick the check box
        // under the pointer.
        return true;
    }
    default:
        return false;
    }
}

bool TChecksListEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress && (Watched == ChecksEdit || Watched == ChecksListView)) {
        auto *keyEvent = static_cast<QKeyEvent *>(Event);
        // Space has nothing to tick while the list is closed, so it is swallowed.
        if (Watched == ChecksEdit && !FDropDown && keyEvent->key() == Qt::Key_Space)
            return true;
        int key = keyEvent->key();
        ChecksListViewKeyDown(key, keyEvent->modifiers());
        return key == 0;
    }
    if (Watched == ChecksListView->viewport() &&
        (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseMove ||
         Event->type() == QEvent::MouseButtonRelease))
        return HandleListMouse(Event);
    return QFrame::eventFilter(Watched, Event);
}

// A key that the edit or the list ignores travels up to this frame. Without the focus test it
// would be handled a second time, and one Left would be sent to the grid twice.
void TChecksListEditor::keyPressEvent(QKeyEvent *Event)
{
    QFrame::keyPressEvent(Event);
    // Keys of the edit and the list were handled on their way in.
    if (QApplication::focusWidget() != this)
        return;
    if (!FDropDown && Event->key() == Qt::Key_Space) {
        Event->accept();
        return;
    }
    int key = Event->key();
    ChecksListViewKeyDown(key, Event->modifiers());
    if (key == 0)
        Event->accept();
}

void TChecksListEditor::showEvent(QShowEvent *Event)
{
    QFrame::showEvent(Event);
    ChecksEdit->setFocus();
}

// Closing the list first makes the next show start collapsed at the cell's width. The grid takes
// the focus only when it is visible and accepts it.
void TChecksListEditor::hideEvent(QHideEvent *Event)
{
    QFrame::hideEvent(Event);
    SetDropDown(false);
    if (FGrid && FGrid->isVisible() && FGrid->focusPolicy() != Qt::NoFocus)
        FGrid->setFocus();
}
