/*
 * Shows a multi-column list made of a tree widget's top-level items, with image indexes for rows
 * and headers, sorting by column kind, and icon styles laid over the report. Image indexes are
 * stored next to the icons, so a new image list can be applied to what is already there.
 * SortByColumn records the column, direction and comparer, then AlphaSort reorders the rows,
 * asking OnCompare or else CompareItems about each pair. The icon styles use one list view,
 * created on first need, that shares this widget's model and selection model.
 */
#include "controls/MListView.h"

#include "controls/imagelist.h"
#include "controls/sortcompare.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListView>

#include <algorithm>

namespace
{
// The index is kept as item data beside the icon, because an icon alone cannot be traced back to
// its place in an image list.
constexpr int ItemImageIndexRole = Qt::UserRole + 1;
}

TMListView::TMListView(QWidget *AParent) : QTreeWidget(AParent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // With Qt's built-in sorting on, the view would reorder rows by itself and bypass the
    // comparers that AlphaSort uses.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
}

void TMListView::SetSmallImages(TImageList *Value)
{
    FSmallImages = Value;
    if (FSmallImages)
        setIconSize(FSmallImages->Size());
    // Rows look their icon up again from the stored index. This also replaces icons that were
    // handed directly to the static SetItemImageIndex, and a null list clears column 0.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        item->setIcon(0, FSmallImages ? FSmallImages->Icon(ItemImageIndex(item)) : QIcon());
    }
    // Storing the same index again refreshes the header icon. Columns that no longer exist are
    // skipped by the range check in SetColumnImageIndex.
    for (int c = 0; c < FColumnImages.size(); ++c)
        SetColumnImageIndex(c, FColumnImages.at(c));
}

int TMListView::GetColumnSortKind(int Index) const
{
    if (Index < 0 || Index >= FColumnSortKinds.size())
        return ColumnSortKind::Text;
    return FColumnSortKinds.at(Index);
}

void TMListView::SetColumnSortKind(int Index, int Kind)
{
    if (Index < 0 || Index >= columnCount())
        return;
    // The vector grows only as far as the highest column set. Setting column 3 first leaves 0 in
    // columns 0 to 2, and SortByColumn compares that kind as text.
    if (FColumnSortKinds.size() < Index + 1)
        FColumnSortKinds.resize(Index + 1, 0);
    FColumnSortKinds[Index] = Kind;
}

int TMListView::ColumnImageIndex(int Column) const
{
    return Column >= 0 && Column < FColumnImages.size() ? FColumnImages.at(Column) : -1;
}

void TMListView::SetColumnImageIndex(int Column, int Index)
{
    if (Column < 0 || Column >= columnCount())
        return;
    // Skipped columns are filled with -1, not 0, since 0 is a usable image index.
    if (FColumnImages.size() < Column + 1)
        FColumnImages.resize(Column + 1, -1);
    FColumnImages[Column] = Index;
    headerItem()->setIcon(Column, FSmallImages ? FSmallImages->Icon(Index) : QIcon());
}

int TMListView::ItemImageIndex(const QTreeWidgetItem *Item)
{
    // An item that never got an index yields an invalid variant, which keeps "no image" (-1) apart
    // from a stored 0.
    const QVariant value = Item ? Item->data(0, ItemImageIndexRole) : QVariant();
    return value.isValid() ? value.toInt() : -1;
}

void TMListView::SetItemImageIndex(QTreeWidgetItem *Item, int Index)
{
    SetItemImageIndex(Item, Index, FSmallImages ? FSmallImages->Icon(Index) : QIcon());
}

void TMListView::SetItemImageIndex(QTreeWidgetItem *Item, int Index, const QIcon &Icon)
{
    if (!Item)
        return;
    Item->setData(0, ItemImageIndexRole, Index);
    Item->setIcon(0, Icon);
}

void TMListView::SortByColumn(int Column, TListViewSortMethod Direction)
{
    if (Column < 0 || Column >= columnCount())
        return;
    // The arrow must leave the previous sort column. That column may have been removed since,
    // hence the range check.
    if (Column != FSortColumn) {
        if (FSortColumn >= 0 && FSortColumn < columnCount())
            SetColumnImageIndex(FSortColumn, -1);
        FSortColumn = Column;
    }
    FSortMethod = Direction;
    // Without a direction only the arrow goes: the rows keep their present order and the column
    // stays recorded as the sort column.
    if (Direction == lvsmNone) {
        SetColumnImageIndex(Column, -1);
        return;
    }
    // The comparer is picked here and kept, so a sort kind changed later takes effect at the next
    // SortByColumn with a direction. Sizes and percentages share one comparer.
    switch (GetColumnSortKind(Column)) {
    case ColumnSortKind::Integer:
        FComparer = CompareIntegerText;
        break;
    case ColumnSortKind::Float:
        FComparer = CompareFloatText;
        break;
    case ColumnSortKind::Size:
    case ColumnSortKind::Percent:
        FComparer = CompareSizeText;
        break;
    default:
        FComparer = CompareTextBytes;
        break;
    }
    // Column, direction and comparer must all be set by now, because AlphaSort and CompareItems
    // read them from the fields.
    AlphaSort();
    SetColumnImageIndex(Column, Direction == lvsmAsc ? SortAscImageIndex : SortDescImageIndex);
}

void TMListView::SortByColumnIndex(int Index, TListViewSortMethod Direction)
{
    SortByColumn(Index, Direction);
}

void TMListView::CompareItems(QTreeWidgetItem *Item1, QTreeWidgetItem *Item2, int &Compare) const
{
    Compare = 0;
    if (FSortColumn < 0 || !Item1 || !Item2)
        return;
    // Column 0 is the caption, which every item has.
    if (FSortColumn > 0 &&
        (Item1->columnCount() <= FSortColumn || Item2->columnCount() <= FSortColumn))
        return;
    const TComparer comparer = FComparer ? FComparer : CompareTextBytes;
    Compare = comparer(Item1->text(FSortColumn), Item2->text(FSortColumn));
    // Negating turns the order round but leaves 0 as 0, so equal rows keep their relative order
    // when descending too.
    if (FSortMethod == lvsmDesc)
        Compare = -Compare;
}

void TMListView::AlphaSort()
{
    if (FSortColumn < 0 || FSortMethod == lvsmNone)
        return;
    QList<QTreeWidgetItem *> items;
    items.reserve(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i)
        items.append(topLevelItem(i));
    // A copy is sorted so that the tree stays untouched until the order is known to differ. The
    // stable sort keeps rows with equal values in their previous order.
    QList<QTreeWidgetItem *> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [this](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        int compare = 0;
        // OnCompare replaces CompareItems completely, including the direction: a handler that does
        // not call CompareItems must apply SortMethod itself.
        if (OnCompare)
            OnCompare(const_cast<TMListView *>(this), a, b, 0, compare);
        else
            CompareItems(a, b, compare);
        return compare < 0;
    });
    if (sorted == items)
        return;
    // Taking the items out of the view forgets the selection; the items stay the same objects.
    QTreeWidgetItem *current = currentItem();
    const QList<QTreeWidgetItem *> selected = selectedItems();
    // Handlers must not see the selection vanish and return while the rows are out. The view
    // misses the selection model's signals as well, hence the explicit repaint at the end.
    const QSignalBlocker blocker(this);
    const QSignalBlocker modelBlocker(selectionModel());
    invisibleRootItem()->takeChildren();
    addTopLevelItems(sorted);
    // NoUpdate moves the current item without selecting it; the selection is put back separately
    // from the saved list.
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem *item : selected)
        item->setSelected(true);
    viewport()->update();
}

void TMListView::ExchangeItems(int Index1, int Index2)
{
    const int count = topLevelItemCount();
    if (Index1 < 0 || Index2 < 0 || Index1 >= count || Index2 >= count)
        return;
    QTreeWidgetItem *item1 = topLevelItem(Index1);
    QTreeWidgetItem *item2 = topLevelItem(Index2);
    {
        // The contents are swapped, not the rows: a pointer to item1 still means row Index1, but
        // now shows what item2 held.
        const QSignalBlocker blocker(this);
        const QTreeWidgetItem temp(*item1);
        *item1 = *item2;
        *item2 = temp;
    }
    viewport()->update();
    // The current row follows the content that moved from Index1 to Index2.
    setCurrentItem(item2);
    item2->setSelected(true);
}

void TMListView::SetLargeImages(TImageList *Value)
{
    FLargeImages = Value;
    UpdateIconView();
}

bool TMListView::MultiSelect() const
{
    return selectionMode() != QAbstractItemView::SingleSelection;
}

void TMListView::SetMultiSelect(bool Value)
{
    const auto mode =
        Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    setSelectionMode(mode);
    if (FIconView)
        FIconView->setSelectionMode(mode);
}

void TMListView::SetViewStyle(int Value)
{
    if (Value < ListViewStyle::Icon || Value > ListViewStyle::Report)
        Value = ListViewStyle::Report;
    FViewStyle = Value;
    if (FViewStyle != ListViewStyle::Report && !FIconView)
        CreateIconView();
    UpdateIconView();
}

void TMListView::CreateIconView()
{
    FIconView = new QListView(this);
    FIconView->setObjectName(QStringLiteral("IconView"));
    FIconView->setModel(model());
    // Both views share one selection, so handlers that read this view's selection still work.
    QItemSelectionModel *own = FIconView->selectionModel();
    FIconView->setSelectionModel(selectionModel());
    delete own;
    FIconView->setSelectionMode(selectionMode());
    FIconView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FIconView->setResizeMode(QListView::Adjust);
    FIconView->setUniformItemSizes(true);
    FIconView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree widget turns these into its item signals.
    connect(FIconView, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(FIconView, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(FIconView, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
    connect(FIconView, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        // The point passes through global coordinates into this view's viewport, the coordinates
        // in which this widget's own context menu signal reports.
        const QPoint global = FIconView->viewport()->mapToGlobal(Pos);
        const QPoint local = viewport()->mapFromGlobal(global);
        if (contextMenuPolicy() == Qt::CustomContextMenu) {
            emit customContextMenuRequested(local);
        } else if (contextMenuPolicy() == Qt::DefaultContextMenu) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, local, global);
            contextMenuEvent(&event);
        }
    });
    FIconView->setGeometry(rect());
}

void TMListView::UpdateIconView()
{
    if (!FIconView)
        return;
    if (FViewStyle == ListViewStyle::Report) {
        // The focus proxy is dropped before hiding, so that keyboard focus goes to the tree again
        // and not to a hidden view.
        if (focusProxy() == FIconView)
            setFocusProxy(nullptr);
        FIconView->hide();
        return;
    }
    const bool large = FViewStyle == ListViewStyle::Icon;
    const QSize small = FSmallImages ? FSmallImages->Size() : QSize(16, 16);
    FIconView->setIconSize(large ? (FLargeImages ? FLargeImages->Size() : QSize(32, 32)) : small);
    // Icons above their captions in rows; small icons beside them in rows; the list in columns.
    FIconView->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    // Icon mode by itself lets the user drag icons around, so fixed positions are set after the
    // mode.
    FIconView->setMovement(QListView::Static);
    FIconView->setFlow(FViewStyle == ListViewStyle::List ? QListView::TopToBottom
                                                         : QListView::LeftToRight);
    FIconView->setWrapping(true);
    // Without image lists the icon style puts 32x32 icons in 96x64 cells and the small icon style
    // 16x16 icons in 150x22 cells. The empty size for the list style turns the grid off.
    FIconView->setGridSize(large                                    ? QSize(96, 64)
                           : FViewStyle == ListViewStyle::SmallIcon ? QSize(150, 22)
                                                                    : QSize());
    FIconView->setGeometry(rect());
    FIconView->show();
    FIconView->raise();
    setFocusProxy(FIconView);
}

void TMListView::resizeEvent(QResizeEvent *Event)
{
    QTreeWidget::resizeEvent(Event);
    // No layout manages the overlay, so it has to be resized by hand to keep covering the tree.
    if (FIconView)
        FIconView->setGeometry(rect());
}
