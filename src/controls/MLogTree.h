#pragma once

#include "controls/MTreeView.h"

// The message list of the log frame: each message is a top-level node stamped with its arrival
// time and carrying the image of its kind; the further lines of a message are its children.
class TMLogTree : public TCTreeView
{
    Q_OBJECT
public:
    // The state index of a node (kept beside its image index).
    static constexpr int NodeStateIndexRole = Qt::UserRole + 2;

    explicit TMLogTree(QWidget *AParent = nullptr);

    void AddMessage(const QString &Text, int ImageIndex);
    void Clear();
    // The node's text, with the texts of its children (recursively) each on a line of its own.
    QString GetNodeText(const QTreeWidgetItem *Node, bool WithChildren) const;
    // The selected nodes in selection order; a node whose parent is selected comes with it.
    QString GetSelectedText() const;
    // The texts of all messages with their lines.
    QString GetAllText() const;
    void CopySelectedToClipboard() const;
    void CopyAllToClipboard() const;
};
