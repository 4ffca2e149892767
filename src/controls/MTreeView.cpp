/*
 * Builds on QTreeWidget a tree whose nodes carry a number and an image index in item data, and a
 * subclass that can sort and search them. The static node methods read and write those roles; the
 * icon can be derived again from the index, so RefreshIcons renews all of them when the image list
 * changes or is replaced. The subclass compares nodes by text, number or both, and SortChildren
 * applies this to one parent while keeping expansion, current node and selection.
 */
#include "controls/MTreeView.h"

#include "controls/imagelist.h"
#include "controls/sortcompare.h"

#include <QMouseEvent>
#include <QSet>

#include <algorithm>

TCTreeView::TCTreeView(QWidget *AParent) : QTreeWidget(AParent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

void TCTreeView::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    // Editing starts with the edit key or a click on a selected node, not with a double click; the
    // node must be editable by its flags as well.
    setEditTriggers(Value ? NoEditTriggers : (EditKeyPressed | SelectedClicked));
}

void TCTreeView::SetImages(TImageList *Value)
{
    if (FImages == Value)
        return;
    // Without this the old list would go on refreshing the icons, and its end would set FImages to
    // null while it already points to the new list.
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = Value;
    if (FImages) {
        setIconSize(FImages->Size());
        connect(FImages, &TImageList::Changed, this, [this] { RefreshIcons(invisibleRootItem()); });
        connect(FImages, &QObject::destroyed, this, [this] { FImages = nullptr; });
    }
    RefreshIcons(invisibleRootItem());
}

void TCTreeView::RefreshIcons(QTreeWidgetItem *Node)
{
    for (int i = 0; i < Node->childCount(); ++i) {
        QTreeWidgetItem *child = Node->child(i);
        child->setIcon(0, FImages ? FImages->Icon(NodeImageIndex(child)) : QIcon());
        RefreshIcons(child);
    }
}

quintptr TCTreeView::NodeData(const QTreeWidgetItem *Node)
{
    return Node ? static_cast<quintptr>(Node->data(0, NodeDataRole).toULongLong()) : 0;
}

void TCTreeView::SetNodeData(QTreeWidgetItem *Node, quintptr Data)
{
    if (Node)
        Node->setData(0, NodeDataRole, QVariant::fromValue<qulonglong>(Data));
}

int TCTreeView::NodeImageIndex(const QTreeWidgetItem *Node)
{
    if (!Node)
        return -1;
    const QVariant value = Node->data(0, NodeImageIndexRole);
    // A node never given an index answers -1; toInt on the invalid value would give 0, the same as
    // for a node that was given index 0.
    return value.isValid() ? value.toInt() : -1;
}

void TCTreeView::SetNodeImageIndex(QTreeWidgetItem *Node, int Index)
{
    if (!Node)
        return;
    // A node outside such a tree has no list to ask, so only the index is stored; the icon comes
    // with a later RefreshIcons or a call that has the list.
    auto *tree = qobject_cast<TCTreeView *>(Node->treeWidget());
    SetNodeImageIndex(Node, Index, tree ? tree->Images() : nullptr);
}

void TCTreeView::SetNodeImageIndex(QTreeWidgetItem *Node, int Index, const TImageList *Images)
{
    if (!Node)
        return;
    // An unchanged image is not set again: each set costs the view a repaint of the node.
    if (Node->data(0, NodeImageIndexRole) == QVariant(Index) && !Node->icon(0).isNull())
        return;
    Node->setData(0, NodeImageIndexRole, Index);
    if (Images)
        Node->setIcon(0, Images->Icon(Index));
}

void TCTreeView::SetNodeImageIndex(QTreeWidgetItem *Node, int Index, const QIcon &Icon)
{
    if (!Node)
        return;
    Node->setData(0, NodeImageIndexRole, Index);
    Node->setIcon(0, Icon);
}

void TCTreeView::mousePressEvent(QMouseEvent *Event)
{
    // Without RightClickSelect a right press opens the context menu on the node under the
    // mouse but leaves the selection where it is.
    if (Event->button() == Qt::RightButton && !FRightClickSelect)
        return;
    QTreeWidget::mousePressEvent(Event);
}

TMTreeView::TMTreeView(QWidget *AParent) : TCTreeView(AParent) {}

int TMTreeView::CompareNodes(const QTreeWidgetItem *A, const QTreeWidgetItem *B) const
{
    return CompareNodes(A, B, SortType());
}

int TMTreeView::CompareNodes(const QTreeWidgetItem *A, const QTreeWidgetItem *B, TSortType Type)
{
    if (!A || !B)
        return 0;
    switch (Type) {
    case stData:
        return CompareValues(NodeData(A), NodeData(B));
    case stText:
        return CompareTextBytes(A->text(0), B->text(0));
    case stBoth: {
        const int result = CompareTextBytes(A->text(0), B->text(0));
        return result != 0 ? result : CompareValues(NodeData(A), NodeData(B));
    }
    // Other sort types make all nodes equal, so SortChildren finds the order right and moves
    // nothing.
    default:
        return 0;
    }
}

namespace
{
void CollectExpanded(QTreeWidgetItem *Node, QSet<QTreeWidgetItem *> &Expanded)
{
    for (int i = 0; i < Node->childCount(); ++i) {
        QTreeWidgetItem *child = Node->child(i);
        if (child->isExpanded())
            Expanded.insert(child);
        CollectExpanded(child, Expanded);
    }
}

void RestoreExpanded(QTreeWidgetItem *Node, const QSet<QTreeWidgetItem *> &Expanded)
{
    for (int i = 0; i < Node->childCount(); ++i) {
        QTreeWidgetItem *child = Node->child(i);
        if (Expanded.contains(child))
            child->setExpanded(true);
        RestoreExpanded(child, Expanded);
    }
}
} // namespace

// Sorts the direct children of Node, or the top level for null; deeper levels keep their order.
bool TMTreeView::SortChildren(QTreeWidgetItem *Node)
{
    QTreeWidgetItem *parent = Node ? Node : invisibleRootItem();
    QList<QTreeWidgetItem *> children;
    children.reserve(parent->childCount());
    for (int i = 0; i < parent->childCount(); ++i)
        children.append(parent->child(i));
    const auto before = [this](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        return CompareNodes(a, b) < 0;
    };
    // A folder filled in order (the usual case) costs one pass.
    if (std::is_sorted(children.cbegin(), children.cend(), before))
        return true;
    QList<QTreeWidgetItem *> sorted = children;
    // Stable, so nodes that compare equal keep the order they had.
    std::stable_sort(sorted.begin(), sorted.end(), before);
    if (sorted == children)
        return true;

    // Taking the children out of the view forgets their expansion and the selection.
    QSet<QTreeWidgetItem *> expanded;
    CollectExpanded(parent, expanded);
    QTreeWidgetItem *current = currentItem();
    const QList<QTreeWidgetItem *> selected = selectedItems();
    const QSignalBlocker blocker(this);
    const QSignalBlocker modelBlocker(selectionModel());
    // The nodes are detached, not deleted, so the pointers collected above stay valid; and they
    // have to be detached first, as addChildren leaves out nodes that still have a parent.
    parent->takeChildren();
    parent->addChildren(sorted);
    RestoreExpanded(parent, expanded);
    // NoUpdate moves only the current node; the selection is put back by the loop after it.
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem *item : selected)
        item->setSelected(true);
    // The blocked selection model did not tell the view either, so the repaint has to be asked
    // for.
    viewport()->update();
    return true;
}

QTreeWidgetItem *TMTreeView::FindChildByText(QTreeWidgetItem *Node, const QString &Text) const
{
    const QTreeWidgetItem *parent = Node ? Node : invisibleRootItem();
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == Text)
            return parent->child(i);
    }
    return nullptr;
}

void TMTreeView::SelectChildByText(QTreeWidgetItem *Node, const QString &Text)
{
    // Unlike in FindChildByText, null does not mean the top level here: nothing is selected.
    if (!Node)
        return;
    QTreeWidgetItem *child = FindChildByText(Node, Text);
    if (child && currentItem() != child)
        setCurrentItem(child);
}
