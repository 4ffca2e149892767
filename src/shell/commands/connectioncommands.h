#pragma once

// The main window's commands on connection profiles and on the connections behind connection
// nodes: new and edit through the dialog of the server kind, a new Firebird database,
// duplicate, close, and the SQLite attach, detach, encrypt and decrypt commands. Each takes
// the main window; a null node makes a new profile, a connection node edits its own.

#include "core/sharedtypes.h"

#include <QString>
#include <functional>

class QTreeWidgetItem;
class TConnectionConfig;
class TFirebirdNewDatabaseDialog;
class TMainForm;
class TMConnection;

// A profile of that name exists: a top-level node, or a profile of connections.xml (the
// Sybase and SQL Server profiles the tree leaves out included).
bool ProfileNameExists(TMainForm *Form, const QString &Name);

void EditMySQLConnection(TMainForm *Form, QTreeWidgetItem *Node);
void EditPostgreSQLConnection(TMainForm *Form, QTreeWidgetItem *Node);
void EditOracleConnection(TMainForm *Form, QTreeWidgetItem *Node);
void EditSybaseConnection(TMainForm *Form, QTreeWidgetItem *Node);
void EditSQLServerConnection(TMainForm *Form, QTreeWidgetItem *Node);
// A new profile is filled from NewDatabase when one is given.
void EditFirebirdConnection(TMainForm *Form, QTreeWidgetItem *Node,
                            TFirebirdNewDatabaseDialog *NewDatabase);
void EditSQLiteConnection(TMainForm *Form, QTreeWidgetItem *Node);
// The command of the node's server kind; failures are shown; the status panels follow.
void EditConnectionProfile(TMainForm *Form, QTreeWidgetItem *Node);
// The new-database dialog, then (when asked) a new profile for the database.
void NewFirebirdDatabase(TMainForm *Form);
// A copy of each profile under the first free name + "_dup" + number, with every key.
void DuplicateConnection(TMainForm *Form, const TNodeArray &Nodes);
// Closes the node's connection (its databases' first); true when it is closed or there is
// none, false when a page refused or the disconnect failed (the tree stays as it was).
bool CloseConnection(TMainForm *Form, QTreeWidgetItem *Node);

void AttachSQLiteDatabase(TMainForm *Form, QTreeWidgetItem *Node);
void DetachSQLiteDatabase(TMainForm *Form, QTreeWidgetItem *Node);
// Re-keys the open database; only a re-key that worked marks the connection encrypted.
void EncryptSQLiteDatabase(TMainForm *Form, QTreeWidgetItem *Node);
void DecryptSQLiteDatabase(TMainForm *Form, QTreeWidgetItem *Node);

// Applies profile Index to the node's connection and to the connections below it; a
// database node's own connection keeps its database.
void ApplyProfileToNode(TMainForm *Form, QTreeWidgetItem *Node, const TConnectionConfig &Config,
                        int Index);
// Points the bookmarks that start at connection OldName at NewName.
void RenameBookmarksConnection(const QString &OldName, const QString &NewName);
// Runs a menu command, showing what it raises.
void RunCommand(const std::function<void()> &Command);
