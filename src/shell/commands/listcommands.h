#pragma once

// The main window's remaining node commands: auto-commit on the connections of nodes, and
// handing a node to the script-file runner and to the data import and export dialogs (which
// other modules provide; see commanddialogs.h).

#include "core/sharedtypes.h"

class QTreeWidgetItem;
class TMainForm;

// Sets auto-commit on every node's own connection (connection nodes, and database nodes with a
// session of their own); a connection node of a kind whose databases have their own sessions
// passes it on to the databases listed below it. Nothing is written to the profile. The status
// bar follows the first node. False when it failed (shown).
bool SetConnectionsAutoCommit(TMainForm *Form, const TNodeArray &Nodes, bool Value);
// The script-file dialog for the node's connection; nothing without one.
void ExecuteSQLFile(TMainForm *Form, QTreeWidgetItem *Node);
// The import dialog for a tables folder or a table; false for other kinds and when cancelled.
bool ImportTableData(TMainForm *Form, QTreeWidgetItem *Node);
// The export dialog on the first node's container with the nodes checked; false for no nodes
// and when cancelled.
bool ExportNodesData(TMainForm *Form, const TNodeArray &Nodes);
