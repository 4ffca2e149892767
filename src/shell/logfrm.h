#pragma once

// The message pane of query pages and routine runs: a log tree with a pop-up menu to clear,
// copy and save the messages and to search the web for the selected one.

#include "core/sharedtypes.h"

#include <QWidget>

class QAction;
class QMenu;
class QTreeWidgetItem;
class TMConnection;
class TMLogTree;

class TLogFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TLogFrame(QWidget *AOwner = nullptr);

    TMLogTree *MsgTree = nullptr;
    QMenu *LogPopupMenu = nullptr;
    QAction *ClearMenu = nullptr;
    QAction *CopySelectedToClipboardMenu = nullptr;
    QAction *CopyAllMessagesToClipboardMenu = nullptr;
    QAction *HelpMenu = nullptr;
    QAction *SaveAllMessagesToFileMenu = nullptr;

    // Set by the owning page with its connection; the frame only keeps them.
    TMConnection *Connection = nullptr;
    TDatabaseKind DatabaseKind = 0;

    // Sets the menu's enabled states for the tree's content and selection.
    void MsgTreeContextPopup();
    void ClearMenuClick();
    void CopySelectedToClipboardMenuClick();
    void CopyAllMessagesToClipboardMenuClick();
    void HelpMenuClick();
    void SaveAllMessagesToFileMenuClick();
    // The web help for the selected message (F1 in the owning page).
    void ShowMessageHelp();

    // What the web help searches for: a further line whole, a message's text after its time
    // stamp; quoted parts removed. Empty when there is nothing to search for.
    QString MessageHelpText(const QTreeWidgetItem *Node) const;
    // Writes every node in tree order, one Tab per level below the top, lines ending CR LF.
    void SaveMessagesToFile(const QString &FileName) const;
};
