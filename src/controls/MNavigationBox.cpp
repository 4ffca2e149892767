/*
 * Keeps the current tree path in step with a drop-down list of remembered paths. SetNode turns a
 * tree node into an item and SetItem shows it in the bar; choosing a list row goes through
 * EntryChosen and ItemIndexChanged to the same SetItem. Rows own the items whose addresses they
 * store, while the current path is normally a separate object owned through FItem. Code that drops
 * or replaces an item therefore has to know whether a row still holds it.
 */
#include "controls/MNavigationBox.h"

#include "controls/MTreeView.h"
#include "controls/imagelist.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

namespace
{
constexpr int DropDownButtonWidth = 20;
constexpr int Margin = 2;

// Draws a remembered path with the image of its last part.
class TMNavigationEntryDelegate : public QStyledItemDelegate
{
public:
    explicit TMNavigationEntryDelegate(TMNavigationBox *ABox)
        : QStyledItemDelegate(ABox), FBox(ABox)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        // The base call comes first because it fills the option from the model; the icon set below
        // would otherwise be overwritten.
        QStyledItemDelegate::initStyleOption(Option, Index);
        const TImageList *images = FBox->Images();
        const TMNavigationItem *item = FBox->GetItem(Index.row());
        if (!images || !item)
            return;
        Option->icon = images->Icon(item->GetLastData());
        Option->decorationSize = images->Size();
        // The rows carry no decoration data of their own, so without this flag the style would not
        // draw the icon.
        Option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    TMNavigationBox *FBox;
};

TMNavigationItem *EntryItem(const QVariant &Value)
{
    // A row without data yields 0 and so a null pointer, which callers have to check.
    return reinterpret_cast<TMNavigationItem *>(Value.value<quintptr>());
}
} // namespace

TMNavigationBox::TMNavigationBox(QWidget *AParent) : QComboBox(AParent)
{
    setEditable(false);
    setItemDelegate(new TMNavigationEntryDelegate(this));
    FBar = new TMNavigationBar(this);
    // A box of 200 by 24 gives a bar of 176 by 20. The clamp keeps the size from going negative in
    // a very small box.
    FBar->setGeometry(Margin, Margin, qMax(0, width() - DropDownButtonWidth - 2 * Margin),
                      qMax(0, height() - 2 * Margin));
    FBar->show();
    // Qt emits activated for user choices only, so setCurrentIndex calls from code do not reach
    // EntryChosen.
    connect(this, &QComboBox::activated, this, &TMNavigationBox::EntryChosen);
}

TMNavigationBox::~TMNavigationBox()
{
    // The bar is a child widget and is destroyed after this body has run, so it must let go of the
    // item before the item is deleted.
    FBar->SetItem(nullptr);
    ClearItems();
}

void TMNavigationBox::SetImages(TImageList *Value)
{
    FImages = Value;
    if (Value)
        setIconSize(Value->Size());
    FBar->SetImages(Value);
    FBar->DropdownMenu()->update();
}

void TMNavigationBox::SetDefaultBarImageIndex(int Value)
{
    FBar->DefaultImageIndex = Value;
    FBar->update();
}

TMNavigationItem *TMNavigationBox::GetItem(int Index) const
{
    if (Index < 0 || Index >= count())
        return nullptr;
    return EntryItem(itemData(Index));
}

// Compares by path, so a different object with the same parts is found. IndexOfObject compares
// addresses and answers whether a row owns that very object.
int TMNavigationBox::IndexOfItem(const TMNavigationItem *AItem) const
{
    if (!AItem)
        return -1;
    for (int i = 0; i < count(); ++i) {
        const TMNavigationItem *entry = GetItem(i);
        if (entry && entry->SamePath(AItem, true))
            return i;
    }
    return -1;
}

int TMNavigationBox::IndexOfObject(const TMNavigationItem *AItem) const
{
    for (int i = 0; i < count(); ++i) {
        if (GetItem(i) == AItem)
            return i;
    }
    return -1;
}

int TMNavigationBox::AddItem(TMNavigationItem *AItem)
{
    if (!AItem || AItem->GetText().isEmpty())
        return -1;
    // A first entry must not become the selection by itself.
    const int selected = currentIndex();
    // The row stores the bare address and a copy of the text. The text does not follow later
    // changes to the item; RenameNode and SetNode refresh it with setItemText.
    addItem(AItem->GetText(), QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(AItem)));
    if (currentIndex() != selected)
        setCurrentIndex(selected);
    return count() - 1;
}

void TMNavigationBox::SelectEntryOf(const TMNavigationItem *AItem)
{
    // Restoring the earlier value instead of true keeps events off when the caller, such as
    // SetNode, had already turned them off.
    const bool enabled = FEventsEnabled;
    FEventsEnabled = false;
    setCurrentIndex(IndexOfItem(AItem));
    FEventsEnabled = enabled;
}

// Deletes an item only when no row owns it, and clears FItem if that was the one deleted.
void TMNavigationBox::ReleaseIfUnremembered(TMNavigationItem *AItem)
{
    if (!AItem || IndexOfObject(AItem) >= 0)
        return;
    if (AItem == FItem)
        FItem = nullptr;
    delete AItem;
}

void TMNavigationBox::SetItem(TMNavigationItem *AItem)
{
    if (AItem && IndexOfObject(AItem) >= 0)
        AItem = AItem->Copy();
    // Setting the current item again, as SetNode does after rebuilding it in place, must not
    // delete it.
    if (AItem != FItem)
        ReleaseIfUnremembered(FItem);
    FItem = AItem;
    SelectEntryOf(AItem);
    FBar->SetItem(AItem);
}

void TMNavigationBox::BuildItem(TMNavigationItem *AItem, QTreeWidgetItem *Node)
{
    if (!AItem)
        return;
    AItem->Clear();
    // Walks from the node up to the root and inserts each part at the front, so the parts end up
    // root first.
    for (QTreeWidgetItem *node = Node; node; node = node->parent()) {
        TMNavigationPart *part =
            AItem->InsertPart(0, node->text(0), TCTreeView::NodeImageIndex(node));
        bool hasChildren = false;
        if (OnCheckHasChildNodes) {
            // While the handler runs, a nested SetNode call returns at once and cannot replace the
            // item being built.
            BeginUpdate();
            OnCheckHasChildNodes(node, hasChildren);
            EndUpdate();
        }
        part->HasChildren = hasChildren;
    }
}

TMNavigationItem *TMNavigationBox::NewItemForNode(QTreeWidgetItem *Node)
{
    auto *item = new TMNavigationItem;
    BuildItem(item, Node);
    return item;
}

void TMNavigationBox::SetNode(QTreeWidgetItem *Node)
{
    if (IsUpdating())
        return;
    const bool enabled = FEventsEnabled;
    FEventsEnabled = false;
    // Without a node, the old path is remembered, or its existing row gets fresh text, and an
    // empty item becomes current further down.
    if (!Node && FItem) {
        if (FItem->GetCount() > 0) {
            const int index = IndexOfItem(FItem);
            if (index < 0)
                AddItem(FItem);
            else
                setItemText(index, FItem->GetText());
        }
        ReleaseIfUnremembered(FItem);
        FItem = nullptr;
    }
    TMNavigationItem *item = nullptr;
    if (FItem) {
        if (FItem->StartsWithNode(Node, false)) {
            // The node lies on the current path's branch.
            item = FItem;
        } else if (IndexOfItem(FItem) < 0) {
            // Leaving A\B for C\D hands A\B to the list and starts a new item. A path that AddItem
            // refuses because it has no text is not kept, so its object is reused.
            if (FItem->GetCount() > 0 && AddItem(FItem) >= 0)
                item = new TMNavigationItem;
            else
                item = FItem;
        } else {
            // A row already holds an equal path, so SetItem can delete the old current item.
            item = new TMNavigationItem;
        }
        BuildItem(item, Node);
    } else {
        item = NewItemForNode(Node);
    }
    SetItem(item);
    FEventsEnabled = enabled;
}

void TMNavigationBox::RemoveNode(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    // The path is read from the node and its ancestors, so the node must still be in the tree with
    // its old text.
    const QStringList texts = NodePathTexts(Node);
    // Going backwards keeps the rows still to be visited at their indexes when one is removed.
    for (int i = count() - 1; i >= 0; --i) {
        TMNavigationItem *item = GetItem(i);
        if (!item || !item->StartsWithTexts(&texts, false))
            continue;
        removeItem(i);
        if (item == FItem)
            FItem = nullptr;
        delete item;
    }
}

void TMNavigationBox::RenameNode(QTreeWidgetItem *Node, const QString &NewText)
{
    if (!Node)
        return;
    // Call this before the tree node takes its new text, since stored paths are matched by the old
    // one. Renaming B in A\B gives n = 2 and changes part 1, so a remembered A\B\C becomes
    // A\New\C.
    const QStringList texts = NodePathTexts(Node);
    const int n = static_cast<int>(texts.size());
    if (FItem && FItem->StartsWithTexts(&texts, true))
        FItem->GetPart(n - 1)->SetText(NewText);
    for (int i = 0; i < count(); ++i) {
        TMNavigationItem *item = GetItem(i);
        if (!item || item == FItem || item->GetCount() < n || !item->StartsWithTexts(&texts, false))
            continue;
        item->GetPart(n - 1)->SetText(NewText);
        setItemText(i, item->GetText());
    }
}

void TMNavigationBox::EntryChosen(int Index)
{
    Q_UNUSED(Index)
    if (!IsUpdating() && FItem) {
        // The path being left is remembered unless an equal one is listed. AddItem appends at the
        // end, so the chosen row keeps its index.
        if (IndexOfItem(FItem) < 0)
            AddItem(FItem);
        ReleaseIfUnremembered(FItem);
    }
    // The handler receives the item owned by the list, before a copy of it becomes the current
    // path.
    if (OnSelectChanged)
        OnSelectChanged(this, GetItem(currentIndex()));
    ItemIndexChanged();
}

void TMNavigationBox::SetItemIndex(int Index)
{
    setCurrentIndex(Index);
    ItemIndexChanged();
}

void TMNavigationBox::ItemIndexChanged()
{
    if (FEventsEnabled)
        SetItem(GetItem(currentIndex()));
}

void TMNavigationBox::ClearItems()
{
    FBar->SetItem(nullptr);
    TMNavigationItem *current = FItem;
    FItem = nullptr;
    // The rows hold the only pointers to their items, so these are collected before clear() drops
    // the rows.
    QList<TMNavigationItem *> items;
    for (int i = 0; i < count(); ++i)
        items.append(GetItem(i));
    clear();
    for (TMNavigationItem *item : std::as_const(items)) {
        // The current item may also be a row's item; forgetting it here prevents a second delete
        // after the loop.
        if (item == current)
            current = nullptr;
        delete item;
    }
    delete current;
}

void TMNavigationBox::paintEvent(QPaintEvent *)
{
    // The bar covers the text area: only the frame and the arrow are drawn.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
}

void TMNavigationBox::resizeEvent(QResizeEvent *Event)
{
    QComboBox::resizeEvent(Event);
    if (width() > DropDownButtonWidth)
        FBar->setGeometry(Margin, Margin, width() - DropDownButtonWidth - 2 * Margin,
                          height() - 2 * Margin);
}
