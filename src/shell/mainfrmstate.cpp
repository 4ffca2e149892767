/*
 * Keeps the main window's menus, buttons, status panels and selections in step with the tree and
 * the list. IdleTimerTimer reads the widgets afresh at each run and rewrites enabled and checked
 * states from them. StatusChange passes a message on to the panel setters, which go from a node to
 * its connection and blank their panel when there is none. Selections made by code set a flag
 * first that tells the selection handler whether to act. The getters at the end hand out members
 * of RightPanelFrame, which must exist before they are called.
 */
#include "shell/mainfrm.h"

#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MSplitter.h"
#include "controls/MStatusBar.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "resources/uistrings.h"
#include "shell/commands/commandhandlers.h"
#include "shell/itemdata.h"
#include "shell/mainimages.h"
#include "shell/objectslistfrm.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

namespace
{
// Positions in MainStatusBar. The tree's selection handler writes its busy text to panel 2, so a
// new panel here must not take that number.
enum : int { ConnectionPanel = 0, AutoCommitPanel = 1 };

// A tool bar button follows its action.
void SetButtonEnabled(QToolButton *Button, bool Enabled)
{
    // QToolButton copies its default action's state, so a state set on the button alone would be
    // lost at the action's next change.
    if (QAction *action = Button->defaultAction())
        action->setEnabled(Enabled);
    else
        Button->setEnabled(Enabled);
}

TMConnection *NodeConnection(QTreeWidgetItem *ConnectionNode)
{
    const TItemData *data = GetNodeData(ConnectionNode);
    return data ? data->Connection() : nullptr;
}
} // namespace

void TMainForm::IdleTimerTimer()
{
    UpdateListToolBar();
    ExportConnectionsMenu->setEnabled(ObjectsTree->topLevelItemCount() > 0);
    SearchBtn->setEnabled(!SearchEdit->text().trimmed().isEmpty());
    // The tree counts as shown only when wider than its minimum: with a minimum of 30, a width of
    // 30 leaves the entry unchecked and 31 checks it.
    ObjectsTreeMenu->setChecked(ConnectionsTreeSplitter->sizes().value(0) >
                                ConnectionsTreePanel->minimumWidth());
    TMExtendedNotebook *pages = GetObjectsPageControl();
    const bool severalPages = pages->count() > 1;
    PriorPageMenu->setEnabled(severalPages);
    NextPageMenu->setEnabled(severalPages);
    CloseAllPagesMenu->setEnabled(severalPages);
    ClosePageMenu->setEnabled(RightPanelFrame->IsNodePageIndex(pages->currentIndex()));
    const int style = GetIconStyle();
    ViewDetailMenu->setChecked(style == ListViewStyle::Report);
    ViewListMenu->setChecked(style == ListViewStyle::List);
    ViewIconMenu->setChecked(style == ListViewStyle::Icon);
    const bool treeSelection = !ObjectsTree->selectedItems().isEmpty();
    ConsoleMenu->setEnabled(treeSelection);
    // The connection list has no folder to reload.
    RefreshMenu->setEnabled(treeSelection);
    // The button follows the listed folder, the menu entry above the tree's selection, so the two
    // can differ.
    SetButtonEnabled(RefreshButton, GetListNode() != nullptr);
    // A bookmark needs a node: the list's selected item's, else the listed folder's.
    const QTreeWidgetItem *listItem = GetSelectedListItem(this);
    AddBookmarkMenu->setEnabled(GetListNode() || (listItem && GetListItemNode(listItem)));
    SetButtonEnabled(NewQueryBtn, GetQueriesNode(GetListNode()) != nullptr);
}

QTreeWidgetItem *TMainForm::GetListNode() const
{
    // Null stands for the list of connections. DeleteNode moves CurrentNode to the deleted node's
    // parent, so it does not point into a destroyed branch.
    return RightPanelFrame->CurrentNode;
}

void TMainForm::SetListedItemKind(TItemType Kind)
{
    ListedItemKind = Kind;
    // Kind is the listed folder's, not that of its items: the contents of one Database are picked
    // singly, while Databases is not among the exceptions.
    const bool multi = IsContainerKind(Kind) && Kind != ItemType::Connection &&
                       Kind != ItemType::Database && Kind != ItemType::Schemas &&
                       Kind != ItemType::Schema && Kind != ItemType::Security;
    GetObjectsList()->SetMultiSelect(multi);
}

void TMainForm::SetConnectionPanel(QTreeWidgetItem *Node)
{
    QTreeWidgetItem *connectionNode = GetConnectionNode(Node);
    const TMConnection *connection = NodeConnection(connectionNode);
    if (!connectionNode || !connection) {
        MainStatusBar->SetPanel(ConnectionPanel, QString(), -1, true);
        return;
    }
    // The first name that is not empty wins: user "app" on node "prod" gives "app@prod"; without a
    // user, a node in database "shop" gives "shop@prod".
    QString user = connection->User();
    if (user.isEmpty())
        user = GetNodeDatabaseName(Node);
    if (user.isEmpty())
        user = connection->Database();
    MainStatusBar->SetPanel(ConnectionPanel, user + QLatin1Char('@') + connectionNode->text(0),
                            TCTreeView::NodeImageIndex(connectionNode), connection->Connected());
}

void TMainForm::SetAutoCommitPanel(QTreeWidgetItem *Node)
{
    const TMConnection *connection = NodeConnection(GetConnectionNode(Node));
    if (!connection) {
        MainStatusBar->SetPanel(AutoCommitPanel, QString(), -1, true);
        SetButtonEnabled(CommitButton, false);
        SetButtonEnabled(RollbackButton, false);
        return;
    }
    const bool open = connection->Connected();
    // As the sessions have it: SET autocommit in a query page changes it behind the setting,
    // also on the own session of the node's database.
    const TMConnection *own = GetNodeConnection(Node);
    // On only if both sessions are. The node's own session counts only when it is a different,
    // open one: shared on and own off gives off, which enables Commit and Rollback.
    const bool autoCommit =
        connection->SessionAutoCommit() &&
        (!own || own == connection || !own->Connected() || own->SessionAutoCommit());
    const bool pending = open && !autoCommit;
    QString text = UIStrings::Autocommit();
    if (open)
        text += QLatin1Char(' ') + UIStrings::IsWord() + QLatin1Char(' ') +
                (autoCommit ? UIStrings::OnWord() : UIStrings::OffWord());
    // A closed connection shows the "on" image disabled, whatever its setting, and the text leaves
    // out the on/off word.
    MainStatusBar->SetPanel(AutoCommitPanel, text,
                            pending ? MainImages::AutoCommitOff : MainImages::AutoCommitOn, open);
    SetButtonEnabled(CommitButton, pending);
    SetButtonEnabled(RollbackButton, pending);
}

void TMainForm::StatusChange(QObject *, QTreeWidgetItem *Node, const TStatusBarMessage &Message)
{
    // The flags are independent bits. The explicit panel text comes last, so it wins over a
    // refresh of the same panel.
    if (Message.Flags & TStatusBarMessage::RefreshConnection)
        SetConnectionPanel(Node);
    if (Message.Flags & TStatusBarMessage::RefreshAutoCommit)
        SetAutoCommitPanel(Node);
    if (Message.Flags & TStatusBarMessage::SetPanel)
        MainStatusBar->SetPanel(Message.PanelIndex, Message.Text, Message.ImageIndex,
                                Message.ImageEnabled);
}

void TMainForm::SelectTreeNode(QTreeWidgetItem *Node, bool Handling)
{
    // Restored rather than reset, so a nested call leaves the outer caller's setting intact.
    const bool saved = MainWindowSelectionHandling;
    MainWindowSelectionHandling = Handling;
    // Qt emits no selection change for a node already current and selected, so the handler is
    // called directly. A null Node takes the other branch and clears the current item.
    if (Node && ObjectsTree->currentItem() == Node && Node->isSelected()) {
        if (Handling)
            ObjectsTreeSelectionChanged();
    } else {
        ObjectsTree->setCurrentItem(Node);
    }
    MainWindowSelectionHandling = saved;
}

void TMainForm::SelectListItem(QTreeWidgetItem *Node, bool Handling)
{
    QTreeWidgetItem *item = GetNodeListItem(Node);
    // Without a list item the old selection stays, which is why the tree's handler calls
    // DeselectAllListItems first.
    if (!item)
        return;
    const bool saved = MainWindowListSelectionHandling;
    MainWindowListSelectionHandling = Handling;
    TMListView *list = GetObjectsList();
    list->setCurrentItem(item);
    list->scrollToItem(item);
    MainWindowListSelectionHandling = saved;
}

void TMainForm::DeselectAllListItems()
{
    const bool saved = MainWindowListSelectionHandling;
    // Off before clearing, so that the emptied selection is not handled as the user's.
    MainWindowListSelectionHandling = false;
    GetObjectsList()->clearSelection();
    MainWindowListSelectionHandling = saved;
}

TMListView *TMainForm::GetObjectsList() const
{
    return RightPanelFrame->ObjectsList;
}

QWidget *TMainForm::GetObjectsListTab() const
{
    return RightPanelFrame->ObjectsListTab;
}

TMToolBar *TMainForm::GetObjectsListToolBar() const
{
    return RightPanelFrame->ObjectsListToolBar;
}

TMExtendedNotebook *TMainForm::GetObjectsPageControl() const
{
    // IdleTimerTimer uses the result without a null check, so the notebook must be there before
    // the timer runs.
    return RightPanelFrame->ObjectsPageControl;
}

TNodesQueue *TMainForm::GetHistory() const
{
    return RightPanelFrame->History;
}
