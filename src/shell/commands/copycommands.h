#pragma once

// Copying objects to another place through the copy dialog, duplicating saved queries, and
// the node clipboard's cut, copy and paste from the tree and the objects list. Cutting copies:
// a cut object is pasted once and its source is never dropped.

#include "core/sharedtypes.h"

class QTreeWidgetItem;
class TMainForm;

// The copy dialog for the nodes and the target node; afterwards the target is reloaded with
// the copied objects selected. False when nothing was copied: the dialog is not available (the
// user is told) or every copy failed (the dialog said why).
bool CopyObjects(TMainForm *Form, const TNodeArray &Nodes, QTreeWidgetItem *TargetNode);
// Copies saved queries (kind 74) into the queries folder TargetNode under names free there
// ("_copy" and a number; "_COPY" for Oracle); the folder is reloaded with them selected.
void DuplicateObjects(TMainForm *Form, const TNodeArray &Nodes, QTreeWidgetItem *TargetNode);

// The tree's selected node into the node clipboard, with operation 1 (cut) or 2 (copy).
void StoreTreeNode(TMainForm *Form, int Operation);
// The selected objects-list items that are not containers, in list order.
void StoreListItems(TMainForm *Form, int Operation);
// Pastes the node clipboard into Target: nothing unless Target is the folder of the stored
// kind and something is stored. A paste that ran empties a cut clipboard.
void PasteNodes(TMainForm *Form, QTreeWidgetItem *Target);
// Paste from the tree: into the nearest container at or above the selected node.
void PasteIntoTree(TMainForm *Form);
// Paste from the list: into the selected item's node when it is a container, else into the
// node the list shows.
void PasteIntoList(TMainForm *Form);
