/*
 * Checks the nodes it is given, then either switches auto-commit on their sessions or packs them
 * into a request for a dialog. The dialog commands share one pattern: fetch the opener from
 * CommandDialogs, tell the user when none is registered, and otherwise call it with what the node
 * supplies. Import, export and the auto-commit switch first make sure the sessions involved are
 * free, because a session held by a worker would make the window wait.
 */
#include "shell/commands/listcommands.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "resources/uistrings.h"
#include "shell/commands/commanddialogs.h"
#include "shell/commands/commandsupport.h"
#include "shell/connectionbusy.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"

#include <QTreeWidgetItem>

namespace
{
// Reads only what the node's own data holds, so a database node without a session of its own gives
// null and is passed over by the caller.
TMConnection *OwnConnection(const QTreeWidgetItem *Node)
{
    const TItemData *data = GetNodeData(Node);
    return data ? data->Connection() : nullptr;
}
} // namespace

// Works in two passes over one list: collect and check, then switch. A database selected together
// with its connection can be listed twice, which merely sets the same value again. An empty Nodes
// gives true and leaves the status panel alone.
bool SetConnectionsAutoCommit(TMainForm *Form, const TNodeArray &Nodes, bool Value)
{
    // Every session first, so a session a worker holds refuses the whole change before any
    // of them is switched (switching waits for the session).
    QList<TMConnection *> sessions;
    for (QTreeWidgetItem *node : Nodes) {
        TMConnection *connection = OwnConnection(node);
        if (!connection)
            continue;
        sessions.append(connection);
        if (GetNodeItemType(node) != ItemType::Connection ||
            !HasDatabaseConnections(connection->DatabaseKind()))
            continue;
        // Only databases already present as tree nodes are reached; the search ends at the first
        // databases folder.
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem *folder = node->child(i);
            if (GetNodeItemType(folder) != ItemType::Databases)
                continue;
            for (int d = 0; d < folder->childCount(); ++d)
                if (TMConnection *own = OwnConnection(folder->child(d)))
                    sessions.append(own);
            break;
        }
    }
    for (const TMConnection *session : std::as_const(sessions))
        if (!CheckConnectionFree(session))
            return false;
    try {
        for (TMConnection *session : std::as_const(sessions))
            session->SetAutoCommit(Value);
        if (!Nodes.isEmpty())
            Form->SetAutoCommitPanel(Nodes.first());
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
    return true;
}

void ExecuteSQLFile(TMainForm *Form, QTreeWidgetItem *Node)
{
    TMConnection *connection = GetNodeConnection(Node);
    if (!connection)
        return;
    const TExecuteSQLFileOpener &open = CommandDialogs::ExecuteSQLFile();
    if (!open) {
        ShowNotAvailable(Form, UIStrings::RunningSQLFiles());
        return;
    }
    open(connection, GetNodeConnectionName(Node), GetNodeDatabaseName(Node),
         GetNodeSchemaName(Node));
}

bool ImportTableData(TMainForm *Form, QTreeWidgetItem *Node)
{
    const TItemType kind = GetNodeItemType(Node);
    if (kind != ItemType::Tables && kind != ItemType::Table)
        return false;
    const TImportOpener &open = CommandDialogs::Import();
    if (!open) {
        ShowNotAvailable(Form, UIStrings::ImportingData());
        return false;
    }
    // The dialog reads the table from the server, and its run writes to it.
    if (!CheckNodesConnectionsFree({Node}))
        return false;
    TImportRequest request;
    request.Resolver = Form->NodeResolver();
    // The request names a folder and, for a single table, the object in it. Table orders gives its
    // parent folder and ObjectName orders; a tables folder gives itself and leaves ObjectName
    // unset.
    request.Folder = kind == ItemType::Table ? Node->parent() : Node;
    if (kind == ItemType::Table)
        request.ObjectName = GetNodeName(Node);
    request.ObjectType = ItemType::Table;
    request.Tree = Form->ObjectsTree;
    // Hands over the designer pages' own change handler, so an import reports a changed object by
    // the same route as they do.
    request.OnObjectChanged = Form->DesignerPageEvents().OnObjectChanged;
    return open(request);
}

bool ExportNodesData(TMainForm *Form, const TNodeArray &Nodes)
{
    if (Nodes.isEmpty() || !Nodes.first())
        return false;
    const TExportOpener &open = CommandDialogs::Export();
    if (!open) {
        ShowNotAvailable(Form, UIStrings::ExportingData());
        return false;
    }
    if (!CheckNodesConnectionsFree(Nodes))
        return false;
    QTreeWidgetItem *first = Nodes.first();
    TExportRequest request;
    // The first node alone fixes container and object name. If it is a table, its parent becomes
    // the container and its name the object; the remaining nodes matter only through the Nodes
    // list.
    if (IsContainerNode(first)) {
        request.Node = first;
    } else {
        request.Node = first->parent();
        request.ObjectName = GetNodeName(first);
    }
    request.SingleDataSet = false;
    request.Nodes = Nodes;
    return open(request);
}
