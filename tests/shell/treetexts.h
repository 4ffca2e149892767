#pragma once

// Looking at a tree node's children by text.

#include <QStringList>
#include <QTreeWidgetItem>

inline QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts.append(node->child(i)->text(0));
    return texts;
}

// The first child with exactly that text; nil for none.
inline QTreeWidgetItem *child(QTreeWidgetItem *node, const QString &text)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}
