#pragma once

// The back and forward history of the objects list: the folders it has shown, as node paths,
// in the order they were first shown (not a browser-style stack). Entry 0 holds no path and
// stands for the connection list.

#include "shell/nodepath.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QWidget;

class TNodesQueue : public QObject
{
    Q_OBJECT
public:
    explicit TNodesQueue(QObject *AOwner = nullptr);
    ~TNodesQueue() override;

    // Index of the current entry; -1 before anything was shown.
    int Position() const { return FPosition; }
    void SetPosition(int Index);
    // Add and Remove take effect only while set; stepping clears it so it never reorders.
    bool Recording = true;
    // Handed to each path before it is located.
    TNodeResolver Resolver;

    // Enabled exactly while a prior (next) entry exists; not owned.
    QWidget *PriorControl() const { return FPriorControl; }
    void SetPriorControl(QWidget *Control);
    QWidget *NextControl() const { return FNextControl; }
    void SetNextControl(QWidget *Control);
    void UpdateControls();

    // Entries, the empty one included.
    int Count() const { return int(FPaths.size()); }
    bool IsAtStart() const { return FPosition <= 0; }
    bool IsAtEnd() const { return FPosition < 0 || FPosition >= Count() - 1; }
    // Nil out of range and for the empty entry.
    TNodePath *PathAt(int Index) const;
    // The entry's path located (levels loaded on the way); nil for the connection list or a
    // node that no longer exists.
    QTreeWidgetItem *NodeAt(int Index) const;
    // Step and return the node there (nil for the connection list); nil without a step at the
    // start (end).
    QTreeWidgetItem *Prior();
    QTreeWidgetItem *Next();

    // Records a shown node: moves to its entry, or appends one.
    void Add(QTreeWidgetItem *Node);
    // Drops the node's entries, keeping the current entry current.
    void Remove(QTreeWidgetItem *Node);

private:
    std::vector<std::unique_ptr<TNodePath>> FPaths;
    int FPosition = -1;
    QPointer<QWidget> FPriorControl;
    QPointer<QWidget> FNextControl;
};
