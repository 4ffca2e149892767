#pragma once

// The dialogs that the object commands open but other modules build: copying objects, running
// a SQL script file, importing and exporting table data, adding a bookmark. A module registers
// its opener once (from a static object, as frames register for pages); while an opener is not
// registered, the command tells the user that it is not available yet.

#include "core/sharedtypes.h"
#include "shell/connectionfrm.h"
#include "shell/nodepath.h"

#include <QString>
#include <functional>

class QTreeWidgetItem;
class TMConnection;
class TMTreeView;

// Shows the copy dialog modally for the nodes and the target node (the folder or container
// that receives them) until the copy has ended and the user closed it; the names the objects
// got at the target (empty when nothing was copied).
using TCopyObjectsOpener =
    std::function<TStrArray(const TNodeArray &Nodes, TMTreeView *Tree, QTreeWidgetItem *Target)>;

// Shows the script-file dialog modally for the connection, with the names of where it runs.
using TExecuteSQLFileOpener =
    std::function<void(TMConnection *Connection, const QString &ConnectionName,
                       const QString &Database, const QString &Schema)>;

// What the import dialog is handed, in the order it gets it.
struct TImportRequest {
    TNodeResolver Resolver;
    // The tables folder the data goes to.
    QTreeWidgetItem *Folder = nullptr;
    // The table chosen; empty when a folder was chosen.
    QString ObjectName;
    TItemType ObjectType = ItemType::Table;
    TMTreeView *Tree = nullptr;
    // The main window's handler, so that tables the import creates appear in the tree.
    TObjectChangedEvent OnObjectChanged;
};
// Shows the import dialog modally; false when it was cancelled.
using TImportOpener = std::function<bool(const TImportRequest &Request)>;

// What the export dialog is handed.
struct TExportRequest {
    // The container whose objects the dialog lists.
    QTreeWidgetItem *Node = nullptr;
    // The object chosen when the first node is not a container.
    QString ObjectName;
    bool SingleDataSet = false;
    // The rows named like these nodes are checked.
    TNodeArray Nodes;
};
// Shows the export dialog modally; false when it was cancelled.
using TExportOpener = std::function<bool(const TExportRequest &Request)>;

// Shows the add-bookmark dialog for the node.
using TAddBookmarkOpener = std::function<void(QTreeWidgetItem *Node)>;

namespace CommandDialogs
{
// Each setter gives the previous opener back (tests restore it).
TCopyObjectsOpener SetCopyObjects(TCopyObjectsOpener Opener);
TExecuteSQLFileOpener SetExecuteSQLFile(TExecuteSQLFileOpener Opener);
TImportOpener SetImport(TImportOpener Opener);
TExportOpener SetExport(TExportOpener Opener);
TAddBookmarkOpener SetAddBookmark(TAddBookmarkOpener Opener);

const TCopyObjectsOpener &CopyObjects();
const TExecuteSQLFileOpener &ExecuteSQLFile();
const TImportOpener &Import();
const TExportOpener &Export();
const TAddBookmarkOpener &AddBookmark();
} // namespace CommandDialogs
