/*
 * Carries objects and saved queries from one tree node to another, directly or by way of the main
 * form's node clipboard. The Store functions fill that clipboard from the tree or the list; the
 * Paste functions find a target node and meet in PasteNodes, which sends saved queries to
 * DuplicateObjects and other kinds to CopyObjects. Queries are copied here through the query
 * store, while other objects go through a dialog opener that has to be registered. Both routes
 * reload the target before selecting the new names, since the selection needs the reloaded items.
 */
#include "shell/commands/copycommands.h"

#include "controls/MListView.h"
#include "controls/MTreeView.h"
#include "core/helpers.h"
#include "core/queryconfig.h"
#include "resources/uistrings.h"
#include "shell/commands/commanddialogs.h"
#include "shell/commands/commandsupport.h"
#include "shell/connectionbusy.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"

#include "shell/nodeclipboard.h"
#include "shell/objectslistfrm.h"
#include <QTreeWidgetItem>

namespace
{
// A name free among the target folder's nodes, the store's queries of the target and the
// names given in this run.
QString FreeQueryName(TMainForm *Form, QTreeWidgetItem *Target, TQueryConfig &Queries,
                      const TStrArray &Given, const QString &Base, const QString &Suffix)
{
    // The name must be free where the copy will live, so connection, database and schema come from
    // the target and not from the source.
    const QString connection = GetNodeConnectionName(Target);
    const QString database = GetNodeDatabaseName(Target);
    const QString schema = GetNodeSchemaName(Target);
    auto taken = [&](const QString &Name) {
        return Given.contains(Name) ||
               Queries.IndexOfQuery(connection, database, schema, Name) >= 0 ||
               ChildNameExists(Form->ObjectsTree, Target, Name);
    };
    // MakeUniqueName's proposal is tried first. If one of the three sources holds it, numbers are
    // tried from 1: base sales with suffix _copy goes on to sales_copy1, then sales_copy2, until
    // one is free.
    QString name = MakeUniqueName(Form->ObjectsTree, Target, ItemType::Query, Base, Suffix);
    for (int n = 1; taken(name); ++n)
        name = Base + Suffix + QString::number(n);
    return name;
}
} // namespace

bool CopyObjects(TMainForm *Form, const TNodeArray &Nodes, QTreeWidgetItem *TargetNode)
{
    const TCopyObjectsOpener &open = CommandDialogs::CopyObjects();
    if (!open) {
        ShowNotAvailable(Form, UIStrings::CopyingObjects());
        return false;
    }
    // The copy reads the sources and writes the target: neither may be held elsewhere.
    if (!CheckNodesConnectionsFree(TNodeArray(Nodes) << TargetNode))
        return false;
    const TStrArray names = open(Nodes, Form->ObjectsTree, TargetNode);
    // An empty list means nothing was copied, so the target is not reloaded and the current
    // selection stays.
    if (names.isEmpty())
        return false;
    Form->RefreshNode(TargetNode, QString());
    Form->RightPanelFrame->SelectItems(names);
    return true;
}

void DuplicateObjects(TMainForm *Form, const TNodeArray &Nodes, QTreeWidgetItem *TargetNode)
{
    QString suffix = QStringLiteral("_copy");
    // The first node's server kind decides the suffix for the whole run.
    if (!Nodes.isEmpty() && GetNodeDatabaseKind(Nodes.first()) == DatabaseKind::Oracle)
        suffix = suffix.toUpper();
    TWaitCursor wait;
    TStrArray names;
    try {
        TQueryConfig queries;
        for (QTreeWidgetItem *node : Nodes) {
            if (!node || GetNodeItemType(node) != ItemType::Query)
                continue;
            // The names given so far are passed along because the tree is reloaded only after the
            // loop; two sources with the same text would otherwise not see each other's copies
            // there.
            const QString name =
                FreeQueryName(Form, TargetNode, queries, names, node->text(0), suffix);
            const QString sql =
                queries.GetQuerySQLByName(GetNodeConnectionName(node), GetNodeDatabaseName(node),
                                          GetNodeSchemaName(node), node->text(0));
            queries.AddQuery(GetNodeConnectionName(TargetNode), GetNodeDatabaseName(TargetNode),
                             GetNodeSchemaName(TargetNode), name, sql);
            names.append(name);
        }
        // Reached only when every query in the list went through; an exception jumps past it to
        // the handler.
        queries.Flush();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    Form->RefreshNode(TargetNode, QString());
    Form->RightPanelFrame->SelectItems(names);
}

void StoreTreeNode(TMainForm *Form, int Operation)
{
    QTreeWidgetItem *node = Form->ObjectsTree->currentItem();
    // In Qt the current item need not be selected, so both are checked. Without a selected node
    // the clipboard keeps its earlier content, unlike StoreListItems, which clears it first.
    if (node && node->isSelected())
        Form->GetNodeClipboard()->SetNodes(GetNodeDatabaseKind(node), node, Operation);
}

void StoreListItems(TMainForm *Form, int Operation)
{
    TNodeClipboard *clipboard = Form->GetNodeClipboard();
    clipboard->Clear();
    bool first = true;
    TMListView *list = Form->GetObjectsList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (!item->isSelected() || !GetListItemNode(item) || IsContainerListItem(item))
            continue;
        // The first accepted item sets the server kind and the operation for the whole clipboard;
        // later ones are only added. The flag is used instead of the index because leading items
        // may be skipped.
        if (first)
            clipboard->SetListItems(GetListItemDatabaseKind(item), item, Operation);
        else
            clipboard->AddListItems({item});
        first = false;
    }
}

void PasteNodes(TMainForm *Form, QTreeWidgetItem *Target)
{
    TNodeClipboard *clipboard = Form->GetNodeClipboard();
    if (!Target || clipboard->Count() < 1 || !IsFolderOfKind(clipboard->ItemType, Target))
        return;
    const TNodeArray nodes = clipboard->GetNodes();
    bool pasted = true;
    if (clipboard->ItemType == ItemType::Query)
        DuplicateObjects(Form, nodes, Target);
    else
        pasted = CopyObjects(Form, nodes, Target);
    // A cut is pasted once; the clipboard stays when nothing was pasted (every copy failed).
    if (pasted && clipboard->Operation == TNodeClipboard::OperationCut)
        clipboard->Clear();
    Form->RightPanelFrame->PageChanged();
}

void PasteIntoTree(TMainForm *Form)
{
    QTreeWidgetItem *node = Form->ObjectsTree->currentItem();
    // The container is looked up from the selected node, so pasting on an object lands in the
    // folder that holds it.
    if (node && node->isSelected())
        PasteNodes(Form, GetContainerNode(node));
}

void PasteIntoList(TMainForm *Form)
{
    QTreeWidgetItem *item = Form->GetObjectsList()->currentItem();
    QTreeWidgetItem *node = item && item->isSelected() ? GetListItemNode(item) : nullptr;
    // A selected item that is not a container, or no selected item, falls back to the node whose
    // content the list shows.
    PasteNodes(Form, node && IsContainerNode(node) ? node : Form->GetListNode());
}
