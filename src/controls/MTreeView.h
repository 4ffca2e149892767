#pragma once

#include <QTreeWidget>

class TImageList;
class TItemData;

enum TSortType { stNone = 0, stData = 1, stText = 2, stBoth = 3 };

// The tree view with the toolkit's properties: a sort type, an image list and per-node data
// and image index. Nodes are plain QTreeWidgetItems; their text is column 0.
class TCTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    // Item data roles of a node: its unsigned pointer-sized data value and its image index.
    static constexpr int NodeDataRole = Qt::UserRole;
    static constexpr int NodeImageIndexRole = Qt::UserRole + 1;

    explicit TCTreeView(QWidget *AParent = nullptr);

    TSortType SortType() const { return FSortType; }
    void SetSortType(TSortType Value) { FSortType = Value; }
    bool RightClickSelect() const { return FRightClickSelect; }
    void SetRightClickSelect(bool Value) { FRightClickSelect = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TImageList *Images() const { return FImages; }
    // Node icons follow the list: every node's image index is looked up again.
    void SetImages(TImageList *Value);

    static quintptr NodeData(const QTreeWidgetItem *Node);
    static void SetNodeData(QTreeWidgetItem *Node, quintptr Data);
    // -1 when the node has none.
    static int NodeImageIndex(const QTreeWidgetItem *Node);
    // Also shows the image of the node's tree's image list.
    static void SetNodeImageIndex(QTreeWidgetItem *Node, int Index);
    // The same with the images of Images, also for a node not yet in a tree.
    static void SetNodeImageIndex(QTreeWidgetItem *Node, int Index, const TImageList *Images);
    // The same with the icon given: a node not in a tree may be made on any thread.
    static void SetNodeImageIndex(QTreeWidgetItem *Node, int Index, const QIcon &Icon);

protected:
    void mousePressEvent(QMouseEvent *Event) override;

private:
    void RefreshIcons(QTreeWidgetItem *Node);

    TSortType FSortType = stNone;
    bool FRightClickSelect = false;
    bool FReadOnly = false;
    TImageList *FImages = nullptr;
};

class TMTreeView : public TCTreeView
{
    Q_OBJECT
public:
    explicit TMTreeView(QWidget *AParent = nullptr);

    // Sorts the children of Node (the top-level nodes for none) by the sort type.
    bool SortChildren(QTreeWidgetItem *Node);
    QTreeWidgetItem *FindChildByText(QTreeWidgetItem *Node, const QString &Text) const;
    void SelectChildByText(QTreeWidgetItem *Node, const QString &Text);
    // The order SortChildren uses; negative puts A before B.
    int CompareNodes(const QTreeWidgetItem *A, const QTreeWidgetItem *B) const;
    // The same for a sort type given: nodes not in a tree may be ordered on any thread.
    static int CompareNodes(const QTreeWidgetItem *A, const QTreeWidgetItem *B, TSortType Type);

    // The data of the root level, which has no node; kept for the owner, never used or freed.
    TItemData *RootData = nullptr;
};
