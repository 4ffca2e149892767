#pragma once

// The main thread goes on with a tree node once a wait on the network ends: a folder being
// listed, a node whose session is being opened again first. The window takes the user's input
// meanwhile, but such a node, and every node above it, stays: the tree refuses to delete it
// (TMainForm::DeleteNode), the commands that would remove it say so
// (TMainForm::CheckNodeCanGo), and the node is not loaded a second time.

#include "core/sharedtypes.h"

class QTreeWidgetItem;

// Holds its nodes while it lives; the same node may be held by several at once.
class TNodeLoading
{
public:
    explicit TNodeLoading(const TNodeArray &Nodes);
    ~TNodeLoading();
    TNodeLoading(const TNodeLoading &) = delete;
    TNodeLoading &operator=(const TNodeLoading &) = delete;

    static bool Holds(const QTreeWidgetItem *Node);
    // The first node taken of those held at or below Node; none when there is none.
    static QTreeWidgetItem *AtOrBelow(const QTreeWidgetItem *Node);

private:
    TNodeArray m_nodes;
};
