#include "shell/nodeloading.h"

#include <QTreeWidgetItem>

namespace
{
// The held nodes in the order they were taken, a node once for each of its holders.
TNodeArray &HeldNodes()
{
    static TNodeArray nodes;
    return nodes;
}
} // namespace

TNodeLoading::TNodeLoading(const TNodeArray &Nodes)
{
    for (QTreeWidgetItem *node : Nodes)
        if (node)
            m_nodes.append(node);
    HeldNodes().append(m_nodes);
}

TNodeLoading::~TNodeLoading()
{
    for (QTreeWidgetItem *node : std::as_const(m_nodes))
        HeldNodes().removeOne(node);
}

bool TNodeLoading::Holds(const QTreeWidgetItem *Node)
{
    return Node && HeldNodes().contains(const_cast<QTreeWidgetItem *>(Node));
}

QTreeWidgetItem *TNodeLoading::AtOrBelow(const QTreeWidgetItem *Node)
{
    if (!Node)
        return nullptr;
    for (QTreeWidgetItem *held : std::as_const(HeldNodes()))
        for (const QTreeWidgetItem *n = held; n; n = n->parent())
            if (n == Node)
                return held;
    return nullptr;
}
