#pragma once

// The handlers that the tree's and the objects list's pop-up menus, the list's tool bar and the
// keys bind to: how they collect the selected nodes and ask for confirmation, and how the
// maintenance, compile and auto-commit entries are dispatched by the component Name of the
// clicked entry (upper-cased). Every handler takes the window and that Name (empty for keys
// and fixed menu entries), catches what it raises and shows it.

#include "core/sharedtypes.h"

#include <QString>
#include <QVector>

class QTreeWidgetItem;
class TMainForm;

// The tree's selected nodes in selection order.
TNodeArray GetSelectedNodes(TMainForm *Form);
// The nodes of the selected objects-list items in list order; items without a node are left
// out.
TNodeArray GetSelectedListNodes(TMainForm *Form);
// The selected objects-list item: the current one when it is selected, else the first
// selected; nil for none.
QTreeWidgetItem *GetSelectedListItem(TMainForm *Form);

// The question of an operation ("Delete", "empty" ...) on the node: with names it names the
// node's qualified, quoted name, without names the selected objects of the kind. Empty for no
// node and for kinds that are not asked about (folders, dropped objects).
QString ConfirmOperationText(QTreeWidgetItem *Node, const QString &Operation, bool WithNames);
QString ConfirmListOperationText(QTreeWidgetItem *ListItem, const QString &Operation,
                                 bool WithNames);
// Asks about the tree's selected node (with names) or the list's selected item (without);
// false without one, for an empty text, and for any answer but Yes.
bool ConfirmTreeOperation(TMainForm *Form, const QString &Operation);
bool ConfirmListOperation(TMainForm *Form, const QString &Operation);

using TCommandHandler = void (*)(TMainForm *Form, const QString &MenuName);
struct TCommandEntry {
    const char *Name = nullptr;
    TCommandHandler Handler;
};
// The handlers by name, for the menus that attach them.
const QVector<TCommandEntry> &TreeCommands();
const QVector<TCommandEntry> &ListCommands();
// The handler of that name in either table; nil for none.
TCommandHandler FindCommand(const QString &Name);

// Wires the commands to what the window already has: Tools > Console, View > Refresh, the
// bookmark button's Add Bookmark, Delete and Ctrl+C, Ctrl+X, Ctrl+V in the tree and in the
// objects list, and a double click on the status bar's auto-commit panel.
void ConnectObjectCommands(TMainForm *Form);
// The status bar's auto-commit panel was double-clicked: auto-commit of the selected node's
// connection is switched over (nothing while it is closed, nor for Sybase or SQL Server).
void MainStatusBarDblClick(TMainForm *Form);

// Tree handlers.
void NewObjectCommand(TMainForm *Form, const QString &MenuName);
void DesignObjectCommand(TMainForm *Form, const QString &MenuName);
void DeleteTreeCommand(TMainForm *Form, const QString &MenuName);
void CopyTreeCommand(TMainForm *Form, const QString &MenuName);
void RenameTreeCommand(TMainForm *Form, const QString &MenuName);
void CompileTreeCommand(TMainForm *Form, const QString &MenuName);
void TreePrivilegesCommand(TMainForm *Form, const QString &MenuName);
void TreeTableMaintenanceCommand(TMainForm *Form, const QString &MenuName);
void TreeDatabaseMaintenanceCommand(TMainForm *Form, const QString &MenuName);
void OpenDataCommand(TMainForm *Form, const QString &MenuName);
void OpenTableCommand(TMainForm *Form, const QString &MenuName);
void ConsoleCommand(TMainForm *Form, const QString &MenuName);
void ImportTableCommand(TMainForm *Form, const QString &MenuName);
void ExportCommand(TMainForm *Form, const QString &MenuName);
void ExecuteSQLFileCommand(TMainForm *Form, const QString &MenuName);
void RunProcedureCommand(TMainForm *Form, const QString &MenuName);
void RunFunctionCommand(TMainForm *Form, const QString &MenuName);
void RunPackageCommand(TMainForm *Form, const QString &MenuName);
void RunQueryCommand(TMainForm *Form, const QString &MenuName);
void CutCommand(TMainForm *Form, const QString &MenuName);
void CopyCommand(TMainForm *Form, const QString &MenuName);
void PasteCommand(TMainForm *Form, const QString &MenuName);
void FlashbackCommand(TMainForm *Form, const QString &MenuName);
void PurgeCommand(TMainForm *Form, const QString &MenuName);
void PurgeRecycleBinCommand(TMainForm *Form, const QString &MenuName);
void PurgeDBARecycleBinCommand(TMainForm *Form, const QString &MenuName);
void AddBookmarkCommand(TMainForm *Form, const QString &MenuName);
void RefreshSelectedCommand(TMainForm *Form, const QString &MenuName);
void ConnectCommand(TMainForm *Form, const QString &MenuName);
void DisconnectCommand(TMainForm *Form, const QString &MenuName);
void EmptyTreeCommand(TMainForm *Form, const QString &MenuName);
void TruncateTreeCommand(TMainForm *Form, const QString &MenuName);
void AutoCommitTreeCommand(TMainForm *Form, const QString &MenuName);

// Objects-list handlers.
void NewListObjectCommand(TMainForm *Form, const QString &MenuName);
void DesignListObjectsCommand(TMainForm *Form, const QString &MenuName);
void ListPrivilegesCommand(TMainForm *Form, const QString &MenuName);
void DeleteListCommand(TMainForm *Form, const QString &MenuName);
void CopyListCommand(TMainForm *Form, const QString &MenuName);
void RenameListCommand(TMainForm *Form, const QString &MenuName);
void CompileListCommand(TMainForm *Form, const QString &MenuName);
void ListTableMaintenanceCommand(TMainForm *Form, const QString &MenuName);
void ListDatabaseMaintenanceCommand(TMainForm *Form, const QString &MenuName);
void EditConnectionListCommand(TMainForm *Form, const QString &MenuName);
void AutoCommitListCommand(TMainForm *Form, const QString &MenuName);
void OpenListItemCommand(TMainForm *Form, const QString &MenuName);
void CloseConnectionListCommand(TMainForm *Form, const QString &MenuName);
void OpenDataListCommand(TMainForm *Form, const QString &MenuName);
void FlashbackListCommand(TMainForm *Form, const QString &MenuName);
void PurgeListCommand(TMainForm *Form, const QString &MenuName);
void PurgeRecycleBinListCommand(TMainForm *Form, const QString &MenuName);
void PurgeDBARecycleBinListCommand(TMainForm *Form, const QString &MenuName);
void ListCopyCommand(TMainForm *Form, const QString &MenuName);
void ListCutCommand(TMainForm *Form, const QString &MenuName);
void ListPasteCommand(TMainForm *Form, const QString &MenuName);
void EmptyListCommand(TMainForm *Form, const QString &MenuName);
void TruncateListCommand(TMainForm *Form, const QString &MenuName);
void OpenViewListCommand(TMainForm *Form, const QString &MenuName);
void ExecuteProcedureListCommand(TMainForm *Form, const QString &MenuName);
void ExecuteFunctionListCommand(TMainForm *Form, const QString &MenuName);
void ExecutePackageListCommand(TMainForm *Form, const QString &MenuName);
void ExecuteQueryListCommand(TMainForm *Form, const QString &MenuName);
void ConsoleListCommand(TMainForm *Form, const QString &MenuName);
void ExecuteSQLFileListCommand(TMainForm *Form, const QString &MenuName);
void ImportListCommand(TMainForm *Form, const QString &MenuName);
void ExportListCommand(TMainForm *Form, const QString &MenuName);
void BookmarkListCommand(TMainForm *Form, const QString &MenuName);
void RefreshListCommand(TMainForm *Form, const QString &MenuName);
