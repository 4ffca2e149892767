/*
 * Keeps visited nodes as paths in a list with a current position, and steps back and forth through
 * it. Paths are stored rather than node pointers, so each step searches the tree again and may
 * load levels through the resolver. A change of the position or of the list ends in
 * UpdateControls, which keeps the two widgets in step.
 */
#include "shell/nodesqueue.h"

#include <QWidget>

TNodesQueue::TNodesQueue(QObject *AOwner) : QObject(AOwner)
{
    // This null pointer keeps the list from ever being empty. The loops in Add and Remove stop
    // above index 0 because they dereference each entry.
    FPaths.emplace_back(); // the connection list
}

TNodesQueue::~TNodesQueue() = default;

void TNodesQueue::SetPosition(int Index)
{
    if (FPosition == Index)
        return;
    FPosition = Index;
    UpdateControls();
}

void TNodesQueue::SetPriorControl(QWidget *Control)
{
    if (FPriorControl == Control)
        return;
    FPriorControl = Control;
    UpdateControls();
}

void TNodesQueue::SetNextControl(QWidget *Control)
{
    if (FNextControl == Control)
        return;
    FNextControl = Control;
    UpdateControls();
}

void TNodesQueue::UpdateControls()
{
    if (FPriorControl)
        FPriorControl->setEnabled(!IsAtStart());
    if (FNextControl)
        FNextControl->setEnabled(!IsAtEnd());
}

TNodePath *TNodesQueue::PathAt(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FPaths[size_t(Index)].get();
}

QTreeWidgetItem *TNodesQueue::NodeAt(int Index) const
{
    TNodePath *path = PathAt(Index);
    if (!path)
        return nullptr;
    // Paths made from a node carry no resolver, so the queue's current one is set before each
    // search.
    path->Resolver = Resolver;
    return path->Locate(false);
}

QTreeWidgetItem *TNodesQueue::Prior()
{
    if (IsAtStart())
        return nullptr;
    // The position moves before the node is searched for, so the step stands even when null comes
    // back.
    SetPosition(FPosition - 1);
    return NodeAt(FPosition);
}

QTreeWidgetItem *TNodesQueue::Next()
{
    if (IsAtEnd())
        return nullptr;
    SetPosition(FPosition + 1);
    return NodeAt(FPosition);
}

void TNodesQueue::Add(QTreeWidgetItem *Node)
{
    if (!Recording || !Node)
        return;
    std::unique_ptr<TNodePath> path = TNodePath::CreateFromNode(Node);
    const QString text = path->GetText();
    for (int i = Count() - 1; i > 0; --i) {
        if (FPaths[size_t(i)]->GetText() == text) {
            SetPosition(i);
            return;
        }
    }
    FPaths.push_back(std::move(path));
    SetPosition(Count() - 1);
}

void TNodesQueue::Remove(QTreeWidgetItem *Node)
{
    if (!Recording || !Node)
        return;
    const QString text = TNodePath::CreateFromNode(Node)->GetText();
    for (int i = Count() - 1; i > 0; --i) {
        if (FPaths[size_t(i)]->GetText() == text) {
            FPaths.erase(FPaths.begin() + i);
            // With position 3, removing entry 2 gives position 2, which is the same entry;
            // removing entry 3 itself makes the one before it current.
            if (i <= FPosition)
                --FPosition;
        }
    }
    UpdateControls();
}
