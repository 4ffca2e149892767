/*
 * Turns menu entries, shortcut keys and a status bar double click into operations on the nodes
 * selected in the object tree or the objects list. ConnectObjectCommands wires the fixed entries
 * and keys, and FindCommand gives menus a handler by name. A handler runs its body through
 * Guarded, reads the selection from the window at that moment, and hands the nodes to the window
 * or to a command function. Delete, empty and truncate ask for confirmation first. Tree and list
 * handlers mirror each other, but several list handlers fall back to the node whose contents are
 * listed when nothing is selected. No selection is stored between calls; the two command tables
 * are fixed once built.
 */
#include "shell/commands/commandhandlers.h"

#include "controls/MListView.h"
#include "controls/MStatusBar.h"
#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "resources/uistrings.h"
#include "shell/commands/commanddialogs.h"
#include "shell/commands/commandsupport.h"
#include "shell/commands/connectioncommands.h"
#include "shell/commands/consolecommand.h"
#include "shell/commands/copycommands.h"
#include "shell/commands/listcommands.h"
#include "shell/commands/maintenancecommands.h"
#include "shell/commands/objectcommands.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodeclipboard.h"
#include "shell/objectslistfrm.h"

#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QShortcut>
#include <QTreeWidgetItem>

namespace
{
// The tree's selected node; nil when none is selected.
QTreeWidgetItem *SelectedNode(TMainForm *Form)
{
    // Qt can keep an item current after it has been deselected, for example by a Ctrl+click, so
    // being current is not enough for a command to act on it.
    QTreeWidgetItem *node = Form->ObjectsTree->currentItem();
    return node && node->isSelected() ? node : nullptr;
}

// Goes from the list row to the tree node it stands for; the handlers work on nodes, not on rows.
QTreeWidgetItem *SelectedListNode(TMainForm *Form)
{
    return GetListItemNode(GetSelectedListItem(Form));
}

// The selected list item's node, else the node the list shows.
QTreeWidgetItem *SelectedListNodeOrListed(TMainForm *Form)
{
    // The fallback lets a command started on the empty area of the list act on the listed node.
    // The result can still be null, so callers that dereference it have to check.
    QTreeWidgetItem *node = SelectedListNode(Form);
    return node ? node : Form->GetListNode();
}

// The match ignores case but is otherwise exact: "AutoCommit_On" gives true, while every other
// name, the empty one included, means off.
bool IsAutoCommitOn(const QString &MenuName)
{
    return MenuName.toUpper() == QLatin1String("AUTOCOMMIT_ON");
}

// For each selected list item whose node is of one of the kinds, in list order.
void ForSelectedOfKinds(TMainForm *Form, const QVector<TItemType> &Kinds,
                        const std::function<void(QTreeWidgetItem *)> &Step)
{
    // The nodes are gathered before the first Step runs, so a Step that moves the selection does
    // not disturb the loop. The array holds plain pointers, so a Step must not delete a node that
    // is still to come.
    for (QTreeWidgetItem *node : GetSelectedListNodes(Form))
        if (Kinds.contains(GetNodeItemType(node)))
            Step(node);
}

// The first node's kind decides for the whole array: with a query first and a table second, both
// go to DuplicateObjects. An empty array gives a null first node through value(0) instead of an
// out-of-range access. Target is not used for connections.
void CopyOrDuplicate(TMainForm *Form, const TNodeArray &Nodes, QTreeWidgetItem *Target)
{
    switch (GetNodeItemType(Nodes.value(0))) {
    case ItemType::Connection:
        DuplicateConnection(Form, Nodes);
        break;
    case ItemType::Query:
        DuplicateObjects(Form, Nodes, Target);
        break;
    default:
        CopyObjects(Form, Nodes, Target);
    }
    // Runs after each of the three branches, so the right panel is told about duplicated
    // connections and queries as well as copied objects.
    Form->RightPanelFrame->PageChanged();
}

// The menu name carries both the operation and its option; a name that TableMaintenanceFromName
// does not map runs nothing.
void TableMaintenance(TMainForm *Form, const TNodeArray &Nodes, const QString &MenuName)
{
    if (const auto command = TableMaintenanceFromName(MenuName))
        RunTableMaintenance(Form, Nodes, command->Operation, command->Option);
}

// Reindex Database takes the focused node only; Analyze and Vacuum take the selection.
void DatabaseMaintenance(TMainForm *Form, const TNodeArray &Selection, QTreeWidgetItem *Focused,
                         const QString &MenuName)
{
    // The result is tested before it is dereferenced; an unmapped name ends here without touching
    // any database.
    const auto operation = DatabaseMaintenanceFromName(MenuName);
    if (!operation)
        return;
    // With databases A and B selected and B focused, Reindex receives {B}, and the other
    // operations receive {A, B}.
    RunDatabaseMaintenance(
        Form, *operation == TDatabaseMaintenance::Reindex ? TNodeArray{Focused} : Selection,
        *operation);
}

// Both options are decoded from the clicked entry's name into the two local variables, which start
// as no debug and an empty part; one pair of options then applies to the whole array.
void Compile(TMainForm *Form, const TNodeArray &Nodes, const QString &MenuName)
{
    bool debug = false;
    QString part;
    CompileOptionsFromName(MenuName, debug, part);
    CompileObjects(Form, Nodes, debug, part);
}

// The null test comes first, so without a node the user sees neither the dialog nor the message.
// The dialog is reached through an opener that may be unset; only then is the command reported as
// not available.
void AddBookmarkFor(TMainForm *Form, QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    if (const TAddBookmarkOpener &open = CommandDialogs::AddBookmark())
        open(Node);
    else
        ShowNotAvailable(Form, UIStrings::AddingBookmarks());
}

// The list's emptying and truncating: one question for the selected tables.
void ListTablesCommand(TMainForm *Form, const QString &Question,
                       bool (*Command)(TMainForm *, const TNodeArray &))
{
    // The selection test stands before the question, so nothing is asked when no row is selected.
    // Kinds are filtered only after Yes: with table A and view B selected, Command receives {A},
    // and with views alone it receives an empty array.
    if (!GetSelectedListItem(Form) || !AskConfirmation(Form, Question))
        return;
    TNodeArray tables;
    ForSelectedOfKinds(Form, {ItemType::Table}, [&tables](QTreeWidgetItem *N) { tables << N; });
    Command(Form, tables);
}

// Runs a handler's body, showing what it raises.
template <typename Body> void Guarded(Body &&Run)
{
    // std::function needs a copyable body, so a lambda that captures a move-only object will not
    // compile here. Handlers capture the menu name by value, which gives the body its own copy. A
    // return inside a body leaves the body only.
    RunCommand(std::function<void()>(std::forward<Body>(Run)));
}

// The double click on the status bar's auto-commit panel.
class TPanelDoubleClick : public QObject
{
public:
    // The window is the QObject parent and deletes the filter, so the raw m_form pointer does not
    // outlive its target.
    TPanelDoubleClick(TMainForm *Form) : QObject(Form), m_form(Form) {}

protected:
    // Returning true ends the event here, so the panel itself does not see the double click; other
    // events go on to the base class and are delivered as usual. MainStatusBarDblClick brings its
    // own Guarded, which is why none is needed around the call.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::MouseButtonDblClick) {
            MainStatusBarDblClick(m_form);
            return true;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TMainForm *m_form;
};

// The widget owns the shortcut, and Form as the connection's context ends the connection when the
// window goes. Keys carry no menu name, so handlers get an empty string.
void AddKey(QWidget *Widget, const QKeySequence &Key, TMainForm *Form, TCommandHandler Handler)
{
    auto *shortcut = new QShortcut(Key, Widget);
    // Limits the key to times when this widget or one of its children has the focus. The tree and
    // the list register the same keys; with Qt's default window-wide context these would be
    // ambiguous and activated would not be emitted.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, Form,
                     [Form, Handler] { Handler(Form, QString()); });
}
} // namespace

TNodeArray GetSelectedNodes(TMainForm *Form)
{
    return Form->ObjectsTree->selectedItems();
}

TNodeArray GetSelectedListNodes(TMainForm *Form)
{
    TNodeArray nodes;
    TMListView *list = Form->GetObjectsList();
    // Walking the rows makes the result follow the list's order however the user selected: rows 5
    // and then 2 come out as 2, 5. Only top-level rows are looked at.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->isSelected())
            if (QTreeWidgetItem *node = GetListItemNode(item))
                nodes.append(node);
    }
    return nodes;
}

QTreeWidgetItem *GetSelectedListItem(TMainForm *Form)
{
    TMListView *list = Form->GetObjectsList();
    if (QTreeWidgetItem *current = list->currentItem(); current && current->isSelected())
        return current;
    // The first in the list's order, from the selection's ranges: the window asks this every
    // idle tick, and a folder may list many thousand objects.
    int first = -1;
    // Only top-level ranges that cover column 0 count, and the smallest top row wins: ranges over
    // rows 7 to 9 and 2 to 3 set first to 7, then to 2. It stays -1 when no range qualifies, which
    // gives null below.
    if (const QItemSelectionModel *selection = list->selectionModel())
        for (const QItemSelectionRange &range : selection->selection())
            if (!range.parent().isValid() && range.left() <= 0 && range.right() >= 0 &&
                (first < 0 || range.top() < first))
                first = range.top();
    return first >= 0 ? list->topLevelItem(first) : nullptr;
}

QString ConfirmOperationText(QTreeWidgetItem *Node, const QString &Operation, bool WithNames)
{
    if (!Node)
        return QString();
    // An empty caption marks a kind that is not asked about. The empty text returned for it makes
    // both Confirm functions answer false, so the operation does not go ahead.
    const QString kind = UIStrings::ConfirmKindCaption(GetNodeItemType(Node)).toLower();
    if (kind.isEmpty())
        return QString();
    if (!WithNames)
        return UIStrings::ConfirmSelectedOperation(Operation.toLower(), kind);
    // The database and schema above the node: a database or schema node is named once.
    QTreeWidgetItem *parent = Node->parent();
    // For schema S in database D, starting at the node itself would name S twice. The parent may
    // be null for a top-level node, so the database kind that governs the quoting is taken from
    // Node, which is known to be non-null here.
    const QString name =
        QuoteQualifiedName({GetNodeDatabaseName(parent), GetNodeSchemaName(parent), Node->text(0)},
                           GetNodeDatabaseKind(Node));
    return UIStrings::ConfirmNamedOperation(Operation.toLower(), kind, name);
}

QString ConfirmListOperationText(QTreeWidgetItem *ListItem, const QString &Operation,
                                 bool WithNames)
{
    return ConfirmOperationText(GetListItemNode(ListItem), Operation, WithNames);
}

// The text is tested before the dialog opens, so no empty question is shown. Tree nodes of a kind
// without a caption therefore cannot be deleted, emptied or truncated through these handlers.
bool ConfirmTreeOperation(TMainForm *Form, const QString &Operation)
{
    const QString text = ConfirmOperationText(SelectedNode(Form), Operation, true);
    return !text.isEmpty() && AskConfirmation(Form, text);
}

// The kind in the question comes from one row only, the current or the first selected, even when
// rows of several kinds are selected.
bool ConfirmListOperation(TMainForm *Form, const QString &Operation)
{
    const QString text = ConfirmListOperationText(GetSelectedListItem(Form), Operation, false);
    return !text.isEmpty() && AskConfirmation(Form, text);
}

void MainStatusBarDblClick(TMainForm *Form)
{
    Guarded([Form] {
        QTreeWidgetItem *node = GetConnectionNode(SelectedNode(Form));
        const TItemData *data = GetNodeData(node);
        const TMConnection *connection = data ? data->Connection() : nullptr;
        // The null test must stay first, since the other tests dereference the connection. A
        // closed connection is left alone, as are the two database kinds excluded here.
        if (!connection || connection->DatabaseKind() == DatabaseKind::Sybase ||
            connection->DatabaseKind() == DatabaseKind::SQLServer || !connection->Connected())
            return;
        // Passes the opposite of the present setting, so a connection with auto-commit on is
        // switched off and the next double click switches it on again.
        SetConnectionsAutoCommit(Form, {node}, !connection->AutoCommit());
    });
}

// ---- tree ---------------------------------------------------------------------------------

void NewObjectCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        QTreeWidgetItem *node = SelectedNode(Form);
        // A new object belongs to a folder: with a folder selected that folder is used, with an
        // object selected the folder around it.
        if (node)
            Form->NewObjectPage(IsFolderNode(node) ? node : node->parent());
    });
}

void DesignObjectCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        if (QTreeWidgetItem *node = SelectedNode(Form))
            Form->OpenObjectPage(node->parent(), node, QString(), 0);
    });
}

void DeleteTreeCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        if (!ConfirmTreeOperation(Form, UIStrings::Delete()))
            return;
        // Reached only after Yes. The selection is read again here, after the dialog has closed,
        // and is not the single node the question was built from.
        DropObjects(Form, GetSelectedNodes(Form));
        // Comes after the drop so that the panel is updated to the new state; if DropObjects
        // raises, this step is skipped.
        Form->RightPanelFrame->PageChanged();
    });
}

void CopyTreeCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        // The parent of the current node is the target, so the copy is placed beside the original.
        if (QTreeWidgetItem *node = SelectedNode(Form))
            CopyOrDuplicate(Form, GetSelectedNodes(Form), node->parent());
    });
}

void RenameTreeCommand(TMainForm *Form, const QString &)
{
    // No null check here: without a selection the called function gets a null node and has to deal
    // with it. The other one-line handlers that pass SelectedNode straight on work the same way.
    Guarded([Form] { RenameNode(Form, SelectedNode(Form)); });
}

void CompileTreeCommand(TMainForm *Form, const QString &MenuName)
{
    Guarded([Form, MenuName] { Compile(Form, GetSelectedNodes(Form), MenuName); });
}

void TreePrivilegesCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        if (QTreeWidgetItem *node = SelectedNode(Form))
            Form->OpenObjectSecurityPage(node->parent(), node);
    });
}

void TreeTableMaintenanceCommand(TMainForm *Form, const QString &MenuName)
{
    Guarded([Form, MenuName] { TableMaintenance(Form, GetSelectedNodes(Form), MenuName); });
}

void TreeDatabaseMaintenanceCommand(TMainForm *Form, const QString &MenuName)
{
    // Both the selection and the focused node are passed because only the decoded operation tells
    // which of them is used.
    Guarded([Form, MenuName] {
        DatabaseMaintenance(Form, GetSelectedNodes(Form), SelectedNode(Form), MenuName);
    });
}

// Mind the names when pairing tree and list handlers: OpenDataCommand opens the view-data page and
// OpenTableCommand the data page, while in the list OpenDataListCommand opens the data page and
// OpenViewListCommand the view-data page.
void OpenDataCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { Form->OpenViewDataPage(SelectedNode(Form)); });
}

void OpenTableCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { Form->OpenDataPage(SelectedNode(Form)); });
}

void ConsoleCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { LaunchConsole(SelectedNode(Form)); });
}

void ImportTableCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { ImportTableData(Form, SelectedNode(Form)); });
}

void ExportCommand(TMainForm *Form, const QString &)
{
    // Exports the current node alone, even when several are selected; ExportListCommand takes the
    // whole selection.
    Guarded([Form] {
        if (QTreeWidgetItem *node = SelectedNode(Form))
            ExportNodesData(Form, {node});
    });
}

void ExecuteSQLFileCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { ExecuteSQLFile(Form, SelectedNode(Form)); });
}

void RunProcedureCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { Form->RunProcedure(SelectedNode(Form)); });
}

void RunFunctionCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { Form->RunFunction(SelectedNode(Form)); });
}

void RunPackageCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { Form->RunPackage(SelectedNode(Form)); });
}

void RunQueryCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { Form->RunQuery(SelectedNode(Form)); });
}

void CutCommand(TMainForm *Form, const QString &)
{
    // Cut and copy take the same path and differ only in the operation constant; the same holds
    // for the two list handlers.
    Guarded([Form] { StoreTreeNode(Form, TNodeClipboard::OperationCut); });
}

void CopyCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { StoreTreeNode(Form, TNodeClipboard::OperationCopy); });
}

void PasteCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { PasteIntoTree(Form); });
}

void FlashbackCommand(TMainForm *Form, const QString &)
{
    // The tree is refreshed only when FlashbackObjects returns true, so a refusal or failure
    // reported as false leaves it as it was.
    Guarded([Form] {
        QTreeWidgetItem *node = SelectedNode(Form);
        if (node && FlashbackObjects(Form, {node}))
            Form->RefreshNode(node, QString());
    });
}

void PurgeCommand(TMainForm *Form, const QString &)
{
    // Asks nothing itself, unlike the delete, empty and truncate handlers; the returned value
    // alone decides on the refresh.
    Guarded([Form] {
        QTreeWidgetItem *node = SelectedNode(Form);
        if (node && PurgeObjects(Form, {node}))
            Form->RefreshNode(node, QString());
    });
}

namespace
{
void PurgeTreeRecycleBin(TMainForm *Form, bool AsDBA)
{
    Guarded([Form, AsDBA] {
        QTreeWidgetItem *node = SelectedNode(Form);
        // With a dropped object selected, the purge is meant for the bin around it, so the step
        // goes up one level. Other kinds are passed on as they are.
        if (node && GetNodeItemType(node) == ItemType::DroppedObject)
            node = node->parent();
        if (node && PurgeRecycleBin(Form, node, AsDBA))
            Form->RefreshNode(node, QString());
    });
}

void PurgeListRecycleBin(TMainForm *Form, bool AsDBA)
{
    Guarded([Form, AsDBA] {
        QTreeWidgetItem *node = SelectedListNode(Form);
        // A selected recycle bin is purged itself. In any other case, such as a dropped object
        // selected while its bin is listed, the listed node is taken.
        if (GetNodeItemType(node) != ItemType::RecycleBin)
            node = Form->GetListNode();
        // The listed node is refreshed, not the purged one: the two differ when the bin is just a
        // row in the list of its parent.
        if (PurgeRecycleBin(Form, node, AsDBA))
            Form->RefreshNode(Form->GetListNode(), QString());
    });
}
} // namespace

// Needs no Guarded, since the helper has its own. The flag is the only difference from the DBA
// variant, here and in the list pair.
void PurgeRecycleBinCommand(TMainForm *Form, const QString &)
{
    PurgeTreeRecycleBin(Form, false);
}

void PurgeDBARecycleBinCommand(TMainForm *Form, const QString &)
{
    PurgeTreeRecycleBin(Form, true);
}

void AddBookmarkCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { AddBookmarkFor(Form, SelectedNode(Form)); });
}

void RefreshSelectedCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { Form->RefreshNode(SelectedNode(Form), QString()); });
}

void ConnectCommand(TMainForm *Form, const QString &)
{
    // Shares the tree's double-click path, so a change to the double click changes this entry as
    // well.
    Guarded([Form] { Form->ObjectsTreeDblClick(); });
}

void DisconnectCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { CloseConnection(Form, SelectedNode(Form)); });
}

void EmptyTreeCommand(TMainForm *Form, const QString &)
{
    // The selection goes on without a filter by kind, whereas ListTablesCommand keeps tables only.
    // TruncateTreeCommand works the same way.
    Guarded([Form] {
        if (ConfirmTreeOperation(Form, UIStrings::EmptyOperation()))
            EmptyTables(Form, GetSelectedNodes(Form));
    });
}

void TruncateTreeCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        if (ConfirmTreeOperation(Form, UIStrings::TruncateOperation()))
            TruncateTables(Form, GetSelectedNodes(Form));
    });
}

void AutoCommitTreeCommand(TMainForm *Form, const QString &MenuName)
{
    Guarded([Form, MenuName] {
        // Only the current node is switched; the list variant passes all selected nodes in one
        // call.
        if (QTreeWidgetItem *node = SelectedNode(Form))
            SetConnectionsAutoCommit(Form, {node}, IsAutoCommitOn(MenuName));
    });
}

// ---- objects list ---------------------------------------------------------------------------

void NewListObjectCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        QTreeWidgetItem *node = SelectedListNodeOrListed(Form);
        // A selected object is replaced by its parent, as in the tree. The second null test is
        // needed because both the fallback and parent() can give null.
        if (node && !IsFolderNode(node))
            node = node->parent();
        if (node)
            Form->NewObjectPage(node);
    });
}

void DesignListObjectsCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        // Opens one page for each selected node, in list order. The container passed is the listed
        // node, where the tree handler uses node->parent().
        for (QTreeWidgetItem *node : GetSelectedListNodes(Form))
            Form->OpenObjectPage(Form->GetListNode(), node, QString(), 0);
    });
}

void ListPrivilegesCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        for (QTreeWidgetItem *node : GetSelectedListNodes(Form))
            Form->OpenObjectSecurityPage(Form->GetListNode(), node);
    });
}

void DeleteListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        if (!ConfirmListOperation(Form, UIStrings::Delete()))
            return;
        DropObjects(Form, GetSelectedListNodes(Form));
        Form->RightPanelFrame->PageChanged();
    });
}

void CopyListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        // SelectedListNode serves only as a test that something is selected; the whole selection
        // is copied, into the listed node.
        if (SelectedListNode(Form))
            CopyOrDuplicate(Form, GetSelectedListNodes(Form), Form->GetListNode());
    });
}

void RenameListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { RenameNode(Form, SelectedListNode(Form)); });
}

void CompileListCommand(TMainForm *Form, const QString &MenuName)
{
    Guarded([Form, MenuName] { Compile(Form, GetSelectedListNodes(Form), MenuName); });
}

void ListTableMaintenanceCommand(TMainForm *Form, const QString &MenuName)
{
    Guarded([Form, MenuName] { TableMaintenance(Form, GetSelectedListNodes(Form), MenuName); });
}

void ListDatabaseMaintenanceCommand(TMainForm *Form, const QString &MenuName)
{
    Guarded([Form, MenuName] {
        DatabaseMaintenance(Form, GetSelectedListNodes(Form), SelectedListNode(Form), MenuName);
    });
}

void EditConnectionListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        QTreeWidgetItem *node = SelectedListNode(Form);
        // Only a connection has a profile to edit, so the command does nothing for a selected row
        // of another kind.
        if (GetNodeItemType(node) == ItemType::Connection)
            EditConnectionProfile(Form, node);
    });
}

void AutoCommitListCommand(TMainForm *Form, const QString &MenuName)
{
    Guarded([Form, MenuName] {
        SetConnectionsAutoCommit(Form, GetSelectedListNodes(Form), IsAutoCommitOn(MenuName));
    });
}

void OpenListItemCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { Form->ObjectsListDblClick(); });
}

void CloseConnectionListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        const TNodeArray nodes = GetSelectedListNodes(Form);
        // With no row selected, the listed node is closed only if it is itself a connection; a
        // listed folder below one does not close it.
        if (nodes.isEmpty()) {
            if (GetNodeItemType(Form->GetListNode()) == ItemType::Connection)
                CloseConnection(Form, Form->GetListNode());
            return;
        }
        // Works on the array taken at the start, so closing one connection does not change which
        // others are closed, even if the list's selection changes meanwhile.
        for (QTreeWidgetItem *node : nodes)
            CloseConnection(Form, node);
    });
}

void OpenDataListCommand(TMainForm *Form, const QString &)
{
    // Other kinds in a mixed selection are skipped without a message: table A and view B open a
    // page for A only. The view and execute handlers below filter in the same way.
    Guarded([Form] {
        ForSelectedOfKinds(Form, {ItemType::Table},
                           [Form](QTreeWidgetItem *N) { Form->OpenDataPage(N); });
    });
}

void FlashbackListCommand(TMainForm *Form, const QString &)
{
    // One call takes the whole selection, followed by at most one refresh of the listed node
    // instead of one for each object.
    Guarded([Form] {
        if (FlashbackObjects(Form, GetSelectedListNodes(Form)))
            Form->RefreshNode(Form->GetListNode(), QString());
    });
}

void PurgeListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        if (PurgeObjects(Form, GetSelectedListNodes(Form)))
            Form->RefreshNode(Form->GetListNode(), QString());
    });
}

void PurgeRecycleBinListCommand(TMainForm *Form, const QString &)
{
    PurgeListRecycleBin(Form, false);
}

void PurgeDBARecycleBinListCommand(TMainForm *Form, const QString &)
{
    PurgeListRecycleBin(Form, true);
}

void ListCopyCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { StoreListItems(Form, TNodeClipboard::OperationCopy); });
}

void ListCutCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { StoreListItems(Form, TNodeClipboard::OperationCut); });
}

void ListPasteCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { PasteIntoList(Form); });
}

void EmptyListCommand(TMainForm *Form, const QString &)
{
    // EmptyTables is passed as a plain function pointer, so its signature must match the parameter
    // of ListTablesCommand; an added parameter breaks this call even if it has a default. The
    // returned bool is not used.
    Guarded([Form] { ListTablesCommand(Form, UIStrings::ConfirmEmptyTables(), EmptyTables); });
}

void TruncateListCommand(TMainForm *Form, const QString &)
{
    Guarded(
        [Form] { ListTablesCommand(Form, UIStrings::ConfirmTruncateTables(), TruncateTables); });
}

void OpenViewListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        ForSelectedOfKinds(
            Form, {ItemType::View, ItemType::MaterializedView, ItemType::MaterializedViewLog},
            [Form](QTreeWidgetItem *N) { Form->OpenViewDataPage(N); });
    });
}

void ExecuteProcedureListCommand(TMainForm *Form, const QString &)
{
    // Runs each selected procedure in turn: procedures P1 and P2 with function F1 selected give
    // two RunProcedure calls and none for F1.
    Guarded([Form] {
        ForSelectedOfKinds(Form, {ItemType::Procedure},
                           [Form](QTreeWidgetItem *N) { Form->RunProcedure(N); });
    });
}

void ExecuteFunctionListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        ForSelectedOfKinds(Form, {ItemType::Function},
                           [Form](QTreeWidgetItem *N) { Form->RunFunction(N); });
    });
}

void ExecutePackageListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        ForSelectedOfKinds(Form, {ItemType::Package},
                           [Form](QTreeWidgetItem *N) { Form->RunPackage(N); });
    });
}

void ExecuteQueryListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        ForSelectedOfKinds(Form, {ItemType::Query},
                           [Form](QTreeWidgetItem *N) { Form->RunQuery(N); });
    });
}

void ConsoleListCommand(TMainForm *Form, const QString &)
{
    // Has no fallback to the listed node, unlike the SQL file, import, export and bookmark
    // handlers that follow.
    Guarded([Form] { LaunchConsole(SelectedListNode(Form)); });
}

void ExecuteSQLFileListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { ExecuteSQLFile(Form, SelectedListNodeOrListed(Form)); });
}

void ImportListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        if (QTreeWidgetItem *node = SelectedListNodeOrListed(Form))
            ImportTableData(Form, node);
    });
}

void ExportListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        TNodeArray nodes = GetSelectedListNodes(Form);
        // Also applies when the selected rows have no node, since GetSelectedListNodes leaves
        // those out. If no node is listed either, ExportNodesData gets an empty array.
        if (nodes.isEmpty() && Form->GetListNode())
            nodes.append(Form->GetListNode());
        ExportNodesData(Form, nodes);
    });
}

void BookmarkListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] { AddBookmarkFor(Form, SelectedListNodeOrListed(Form)); });
}

void RefreshListCommand(TMainForm *Form, const QString &)
{
    Guarded([Form] {
        Form->RefreshNode(Form->GetListNode(), QString());
        // Puts the focus on the list after the refresh; the list's copy, cut, paste and delete
        // keys work only while it or a child has the focus.
        Form->GetObjectsList()->setFocus();
    });
}

// ---- tables and wiring ------------------------------------------------------------------------

#define COMMAND(Name)                                                                              \
    {                                                                                              \
#Name, &Name                                                                               \
    }

// COMMAND turns the function's own name into the lookup key, so renaming a handler also changes
// the name that menus must ask for. A handler missing from both tables cannot be found by
// FindCommand. The table is built on the first call and lives until the program ends, so the
// reference stays valid.
const QVector<TCommandEntry> &TreeCommands()
{
    static const QVector<TCommandEntry> commands = {
        COMMAND(NewObjectCommand),
        COMMAND(DesignObjectCommand),
        COMMAND(DeleteTreeCommand),
        COMMAND(CopyTreeCommand),
        COMMAND(RenameTreeCommand),
        COMMAND(CompileTreeCommand),
        COMMAND(TreePrivilegesCommand),
        COMMAND(TreeTableMaintenanceCommand),
        COMMAND(TreeDatabaseMaintenanceCommand),
        COMMAND(OpenDataCommand),
        COMMAND(OpenTableCommand),
        COMMAND(ConsoleCommand),
        COMMAND(ImportTableCommand),
        COMMAND(ExportCommand),
        COMMAND(ExecuteSQLFileCommand),
        COMMAND(RunProcedureCommand),
        COMMAND(RunFunctionCommand),
        COMMAND(RunPackageCommand),
        COMMAND(RunQueryCommand),
        COMMAND(CutCommand),
        COMMAND(CopyCommand),
        COMMAND(PasteCommand),
        COMMAND(FlashbackCommand),
        COMMAND(PurgeCommand),
        COMMAND(PurgeRecycleBinCommand),
        COMMAND(PurgeDBARecycleBinCommand),
        COMMAND(AddBookmarkCommand),
        COMMAND(RefreshSelectedCommand),
        COMMAND(ConnectCommand),
        COMMAND(DisconnectCommand),
        COMMAND(EmptyTreeCommand),
        COMMAND(TruncateTreeCommand),
        COMMAND(AutoCommitTreeCommand),
    };
    return commands;
}

// Built like the tree's table. Names should not repeat across the two, because FindCommand would
// return the tree's entry and hide this one.
const QVector<TCommandEntry> &ListCommands()
{
    static const QVector<TCommandEntry> commands = {
        COMMAND(NewListObjectCommand),
        COMMAND(DesignListObjectsCommand),
        COMMAND(ListPrivilegesCommand),
        COMMAND(DeleteListCommand),
        COMMAND(CopyListCommand),
        COMMAND(RenameListCommand),
        COMMAND(CompileListCommand),
        COMMAND(ListTableMaintenanceCommand),
        COMMAND(ListDatabaseMaintenanceCommand),
        COMMAND(EditConnectionListCommand),
        COMMAND(AutoCommitListCommand),
        COMMAND(OpenListItemCommand),
        COMMAND(CloseConnectionListCommand),
        COMMAND(OpenDataListCommand),
        COMMAND(FlashbackListCommand),
        COMMAND(PurgeListCommand),
        COMMAND(PurgeRecycleBinListCommand),
        COMMAND(PurgeDBARecycleBinListCommand),
        COMMAND(ListCopyCommand),
        COMMAND(ListCutCommand),
        COMMAND(ListPasteCommand),
        COMMAND(EmptyListCommand),
        COMMAND(TruncateListCommand),
        COMMAND(OpenViewListCommand),
        COMMAND(ExecuteProcedureListCommand),
        COMMAND(ExecuteFunctionListCommand),
        COMMAND(ExecutePackageListCommand),
        COMMAND(ExecuteQueryListCommand),
        COMMAND(ConsoleListCommand),
        COMMAND(ExecuteSQLFileListCommand),
        COMMAND(ImportListCommand),
        COMMAND(ExportListCommand),
        COMMAND(BookmarkListCommand),
        COMMAND(RefreshListCommand),
    };
    return commands;
}

#undef COMMAND

// Compares names exactly, case included: "CopyCommand" finds the tree's copy handler,
// "COPYCOMMAND" finds nothing. Callers must test for null before calling the result.
TCommandHandler FindCommand(const QString &Name)
{
    for (const QVector<TCommandEntry> *table : {&TreeCommands(), &ListCommands()})
        for (const TCommandEntry &entry : *table)
            if (Name == QLatin1String(entry.Name))
                return entry.Handler;
    return nullptr;
}

// Call it once for a window, after its menus, tree, list and status bar exist. A second call would
// run each menu action twice and register each key twice, which makes the keys ambiguous for Qt.
void ConnectObjectCommands(TMainForm *Form)
{
    QObject::connect(Form->ConsoleMenu, &QAction::triggered, Form,
                     [Form] { ConsoleCommand(Form, QString()); });
    // Acts on the node selected in the tree, whereas the bookmark action below takes the list's
    // selected or listed node, whichever of the two widgets has the focus.
    QObject::connect(Form->RefreshMenu, &QAction::triggered, Form,
                     [Form] { RefreshSelectedCommand(Form, QString()); });
    QObject::connect(Form->AddBookmarkMenu, &QAction::triggered, Form,
                     [Form] { BookmarkListCommand(Form, QString()); });
    // Exactly Ctrl with C, X or V, and Delete without modifiers.
    const QKeySequence copy(Qt::CTRL | Qt::Key_C);
    const QKeySequence cut(Qt::CTRL | Qt::Key_X);
    const QKeySequence paste(Qt::CTRL | Qt::Key_V);
    const QKeySequence del(Qt::Key_Delete);
    // The tree and the list bind the same four keys to different handlers; the focus decides which
    // one runs.
    AddKey(Form->ObjectsTree, copy, Form, CopyCommand);
    AddKey(Form->ObjectsTree, cut, Form, CutCommand);
    AddKey(Form->ObjectsTree, paste, Form, PasteCommand);
    AddKey(Form->ObjectsTree, del, Form, DeleteTreeCommand);
    TMListView *list = Form->GetObjectsList();
    AddKey(list, copy, Form, ListCopyCommand);
    AddKey(list, cut, Form, ListCutCommand);
    AddKey(list, paste, Form, ListPasteCommand);
    AddKey(list, del, Form, DeleteListCommand);
    // Without such a panel the double click is simply not wired, and no filter object is created.
    if (QWidget *panel = Form->MainStatusBar->Panel(1))
        panel->installEventFilter(new TPanelDoubleClick(Form));
}
