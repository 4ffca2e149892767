/*
 * Adds time-stamped messages to a read-only tree and turns its nodes back into text for the
 * clipboard. AddMessage puts the first non-empty line on a top-level node and the remaining ones
 * beneath it, then selects the message and scrolls to it. Both copy methods build their text
 * through GetNodeText, which walks a node and its children.
 */
#include "controls/MLogTree.h"

#include "core/helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHeaderView>

namespace
{
const QString LineBreak = QStringLiteral("\r\n");

void SetMessageImages(QTreeWidgetItem *Node, int ImageIndex)
{
    TCTreeView::SetNodeImageIndex(Node, ImageIndex);
    Node->setData(0, TMLogTree::NodeStateIndexRole, ImageIndex);
}

void PutOnClipboard(const QString &Text)
{
    // Empty text leaves the clipboard's present content alone.
    if (!Text.isEmpty())
        QApplication::clipboard()->setText(Text);
}
} // namespace

TMLogTree::TMLogTree(QWidget *AParent) : TCTreeView(AParent)
{
    SetReadOnly(true);
    setSelectionMode(ExtendedSelection);
    // A long message is shown whole, with a scroll bar, never cut to the pane's width.
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void TMLogTree::AddMessage(const QString &Text, int ImageIndex)
{
    QString text = Text;
    // Without carriage returns, both CRLF and LF endings split at the line feed. "a\r\nb\n" gives
    // the pieces "a", "b" and "": a message "a" with the child "b".
    text.remove(u'\r');
    const QStringList pieces = text.split(u'\n');
    QTreeWidgetItem *message = nullptr;
    const auto newMessage = [&](const QString &Line) {
        auto *node = new QTreeWidgetItem(
            this,
            {QStringLiteral("[%1]  %2").arg(DateTimeToStr(QDateTime::currentDateTime()), Line)});
        SetMessageImages(node, ImageIndex);
        return node;
    };
    // Every piece but the last one ended in a line feed.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].isEmpty())
            continue;
        if (!message)
            message = newMessage(pieces[i]);
        else
            new QTreeWidgetItem(message, {pieces[i]});
    }
    // A single line without a line feed never sets message, so the node made below is selected and
    // nothing is expanded. Text made only of line breaks adds no node.
    QTreeWidgetItem *selected = message;
    if (!pieces.last().isEmpty()) {
        if (message)
            new QTreeWidgetItem(message, {pieces.last()});
        else
            selected = newMessage(pieces.last());
    }
    if (!selected)
        return;
    if (message)
        message->setExpanded(true);
    setCurrentItem(selected);
    scrollToItem(selected);
}

void TMLogTree::Clear()
{
    clear();
}

QString TMLogTree::GetNodeText(const QTreeWidgetItem *Node, bool WithChildren) const
{
    if (!Node)
        return QString();
    QString result = Node->text(0);
    if (!WithChildren)
        return result;
    for (int i = 0; i < Node->childCount(); ++i) {
        const QString child = GetNodeText(Node->child(i), true);
        // Skipping empty children avoids blank lines in the result.
        if (child.isEmpty())
            continue;
        if (!result.isEmpty())
            result += LineBreak;
        result += child;
    }
    return result;
}

QString TMLogTree::GetSelectedText() const
{
    QStringList texts;
    for (const QTreeWidgetItem *node : selectedItems()) {
        // The parent's text already contains this node, so adding it again would copy it twice.
        // Checking the direct parent is enough because AddMessage builds two levels at most.
        if (node->parent() && node->parent()->isSelected())
            continue;
        const QString text = GetNodeText(node, true);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(LineBreak);
}

QString TMLogTree::GetAllText() const
{
    QStringList texts;
    for (int i = 0; i < topLevelItemCount(); ++i)
        texts.append(GetNodeText(topLevelItem(i), true));
    return texts.join(LineBreak);
}

void TMLogTree::CopySelectedToClipboard() const
{
    PutOnClipboard(GetSelectedText());
}

void TMLogTree::CopyAllToClipboard() const
{
    if (topLevelItemCount() > 0)
        PutOnClipboard(GetAllText());
}
