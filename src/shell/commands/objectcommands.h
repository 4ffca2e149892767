#pragma once

// The main window's commands that remove and rename what the tree and the objects list show:
// Delete for every droppable object kind, connection profiles and saved queries; the Oracle
// recycle-bin commands; Rename for objects and saved queries. Each runs on the main thread with
// one dialect object per run of nodes of one connection, stops at the first failure (the nodes
// before it stay done) and shows that failure once.

#include "core/sharedtypes.h"

#include <QString>

class QTreeWidgetItem;
class TMainForm;

// Drops or deletes each node by its kind and removes it from the tree, the objects list, the
// navigation box, the history, the node clipboard and the pages; kinds that are not dropped
// (folders, dropped objects) are skipped and stay. True when the whole list was processed.
bool DropObjects(TMainForm *Form, const TNodeArray &Nodes);
// Deletes the profiles of the connection nodes from connections.xml (the nodes themselves are
// removed by DropObjects). The pages of each connection are asked first and a refusal stops
// the command with everything kept; an open connection is closed first, and one that stays
// open keeps its profile and stops the command, with the user told why.
bool DeleteConnections(TMainForm *Form, const TNodeArray &Nodes);

// Restore or purge the dropped objects (kind 60) among the nodes, after a question. The tree is
// not changed; the callers reload the folder.
bool FlashbackObjects(TMainForm *Form, const TNodeArray &Nodes);
bool PurgeObjects(TMainForm *Form, const TNodeArray &Nodes);
// Empties the recycle bin a recycle-bin folder node (kind 59) shows, after a question.
bool PurgeRecycleBin(TMainForm *Form, QTreeWidgetItem *Node, bool AsDBA);

// Asks for the new name and renames the object; the tree, the list, the navigation box and
// the pages then show the name the server has.
void RenameNode(TMainForm *Form, QTreeWidgetItem *Node);
// The rename without the prompt and without the tree update. False when the kind cannot be
// renamed here, or when the server still has the object under its old name and none under
// the new one (the user is told).
bool RenameObject(TMainForm *Form, QTreeWidgetItem *Node, const QString &NewName);
bool RenameQuery(TMainForm *Form, QTreeWidgetItem *Node, const QString &NewName);
// The name a rename proposes and the part it keeps: a PostgreSQL function, aggregate or
// operator keeps its argument list ("f(integer)" proposes "f" and keeps "(integer)").
void SplitRenameName(QTreeWidgetItem *Node, QString &Name, QString &Suffix);
