/*
 * Creates, edits, duplicates and closes connection profiles, and attaches, detaches, encrypts and
 * decrypts SQLite databases. Each Edit function describes its server kind in a TProfileSteps and
 * hands it to RunProfileCommand, which fills the dialog, stores the profile while the dialog is
 * open and then brings the tree into line. The profile store and the tree are separate, so the
 * store is written first and the nodes follow. Names tie the two together, along with saved
 * queries and bookmarks, so a rename has to reach all of them. Commands that remove nodes first
 * move the objects list off them.
 */
#include "shell/commands/connectioncommands.h"

#include "controls/MListView.h"
#include "controls/MNavigationBox.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/connectionclone.h"
#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/queryconfig.h"
#include "dbms/sqlite/sqlite.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "platform/passwordprotection.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/bookmarksconfig.h"
#include "shell/commands/commandsupport.h"
#include "shell/connectionbusy.h"
#include "shell/connectionfrm.h"
#include "shell/dialogs/enterpassworddlg.h"
#include "shell/dialogs/firebirdconnectiondlg.h"
#include "shell/dialogs/firebirdnewdatabasedlg.h"
#include "shell/dialogs/mysqlconnectiondlg.h"
#include "shell/dialogs/oracleconnectiondlg.h"
#include "shell/dialogs/postgresqlconnectiondlg.h"
#include "shell/dialogs/sqliteattachdatabasedlg.h"
#include "shell/dialogs/sqliteconnectiondlg.h"
#include "shell/dialogs/sqlserverconnectiondlg.h"
#include "shell/dialogs/sybaseconnectiondlg.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"
#include "shell/objectslistfrm.h"

#include <QScopeGuard>

namespace
{
// What a profile command does for its server kind.
struct TProfileSteps {
    // Editing: the dialog's fields from the node's connection.
    std::function<void(TMConnection *)> Fill;
    // New: the kind's defaults.
    std::function<void()> Defaults;
    // Stored with the profile, and also decides through ProtocolToDatabaseKind which client
    // library path StoreProfile writes.
    QString Protocol;
    // The kind's keys, after the common ones.
    std::function<void(TConnectionConfig &, int)> Store;
};

// False, after the warning, while a connection of Node or of a node below is in use elsewhere.
bool ConnectionsFree(QTreeWidgetItem *Node)
{
    // A node without data or connection does not end the check, as its children may still hold
    // sessions. The walk stops at the first busy connection, so the user gets one warning rather
    // than one per node.
    const TItemData *data = GetNodeData(Node);
    if (data && !CheckConnectionFree(data->Connection()))
        return false;
    for (int i = 0; i < Node->childCount(); ++i)
        if (!ConnectionsFree(Node->child(i)))
            return false;
    return true;
}

void FocusNavigation(TMainForm *Form)
{
    // With the tree panel hidden, the objects list is the navigation control the user can see, so
    // the focus goes there.
    if (Form->ConnectionsTreePanel->isVisible())
        Form->ObjectsTree->setFocus();
    else
        Form->GetObjectsList()->setFocus();
}

void RenameProfile(TMainForm *Form, QTreeWidgetItem *Node, const QString &NewName)
{
    // The node still carries the old name here. Saved queries and bookmarks are found by that
    // name, so it has to be read before setText replaces it at the end.
    const QString oldName = Node->text(0);
    {
        TQueryConfig queries;
        queries.RenameConnection(oldName, NewName);
        queries.Flush();
    }
    RenameBookmarksConnection(oldName, NewName);
    bool closed = false;
    // The open pages are told while the node still has its old text, which is why the new name
    // travels as an argument.
    Form->RightPanelFrame->NotifyNodeChanged(Form, Node, NewName, NodeChangeFlags::Renamed, closed);
    Form->NavigationBox->RenameNode(Node, NewName);
    Node->setText(0, NewName);
}

// Writes the dialog's profile (the node's, or a new one) into Config and flushes it; returns
// its index. Raises, saying what to do, when it cannot be stored; nothing is written then.
int StoreProfile(TConnectionConfig &Config, QTreeWidgetItem *Node, const TConnectionDialog &Dialog,
                 const TProfileSteps &Steps)
{
    // Nothing of a refused save is written, also not when the store goes.
    auto discard = qScopeGuard([&Config] { Config.Discard(); });
    const QString name = Dialog.ConnectionName();
    // -1 stands for a new profile and also for a node whose name the store does not hold. Both are
    // appended further down.
    int index = Node ? Config.IndexOfName(Node->text(0)) : -1;
    // Two profiles of one name could not be told apart: the dialog refuses a taken name, and
    // so does the store, which also holds the profiles the tree leaves out.
    const int taken = Config.IndexOfName(name);
    // Keeping one's own name is allowed: for a node stored at 2, an unchanged name gives taken 2
    // and index 2 and passes. For a new profile index is -1, so a name found at any position is
    // refused.
    if (taken >= 0 && taken != index)
        throw Exception(UIStrings::ProfileNameTaken(name));
    try {
        // Appends a slot: with three profiles, index becomes 3 and the count 4. The slot is
        // cleared before the common keys and the kind's own keys are set.
        if (index < 0) {
            index = Config.GetCount();
            Config.SetCount(index + 1);
            Config.ClearConnection(index);
        }
        Config.SetName(index, name);
        Config.SetProtocol(index, Steps.Protocol);
        Config.SetSavePassword(index, Dialog.SavePassword());
        // An empty field keeps a saved password this session cannot open; unticking drops it.
        if (Dialog.SavePassword())
            Config.SetPassword(index, Dialog.Password());
        else
            Config.ClearPassword(index);
        // The library path comes from the application's settings for this server kind, not from
        // the dialog. Without AppConfig it is stored empty.
        Config.SetDriverPath(
            index, AppConfig ? AppConfig->GetClientLibrary(ProtocolToDatabaseKind(Steps.Protocol))
                             : QString());
        Steps.Store(Config, index);
        // The flush belongs inside the try block, so that a failed write reaches the user with the
        // same explanation as a failed setter.
        Config.Flush();
    } catch (const EPasswordProtectionError &E) {
        // This handler stands before the general one so that a password that could not be
        // protected gets its own message.
        throw Exception(UIStrings::ProfileNotSavedPassword(E.message()));
    } catch (const Exception &E) {
        throw Exception(UIStrings::ProfileNotSaved(E.message()));
    }
    // Reached only after a successful flush. Each throw above leaves the guard armed, and it then
    // discards the pending changes.
    discard.dismiss();
    return index;
}

// Runs one profile dialog from start to finish. A null Node means a new profile; otherwise Node
// must be a connection node that has a connection, or the call returns without showing anything.
// Steps holds callbacks that work on the same Dialog object, so both must stay alive until this
// returns.
void RunProfileCommand(TMainForm *Form, QTreeWidgetItem *Node, TConnectionDialog &Dialog,
                       const TProfileSteps &Steps)
{
    if (Node && GetNodeItemType(Node) != ItemType::Connection)
        return;
    TItemData *data = Node ? GetNodeData(Node) : nullptr;
    if (Node && (!data || !data->Connection()))
        return;
    // The dialog asks this while the user is still typing or confirming; StoreProfile repeats the
    // test against the store before it writes.
    Dialog.OnConnectionNameExists = [Form](const QString &Name) {
        return ProfileNameExists(Form, Name);
    };
    Dialog.IsNew = !Node;
    if (Node) {
        Dialog.OriginalName = Node->text(0);
        // The fields come from the node's live connection, while the name and the save-password
        // choice come from the node itself, so they are set separately.
        Steps.Fill(data->Connection());
        Dialog.SetConnectionName(Node->text(0));
        Dialog.SetSavePassword(data->SavePassword);
        // Read afresh from the store, because the live connection cannot tell whether the saved
        // password could be opened in this session.
        const TConnectionConfig profiles;
        Dialog.SetSavedPasswordUnreadable(
            profiles.UnreadablePassword(profiles.IndexOfName(Node->text(0))));
        Dialog.SetUseSSH(false);
    } else {
        Steps.Defaults();
    }
    // The profile is stored while the dialog is still open, so that a store that fails (a
    // password that cannot be sealed, a file that cannot be written) leaves it open with
    // everything typed. The tree follows only a stored profile.
    std::unique_ptr<TConnectionConfig> stored;
    // Counts within the stored config object, so the two are set together in OnSave and used
    // together after the dialog closes.
    int storedIndex = -1;
    Dialog.OnSave = [&] {
        // The profile reaches the node's sessions at once: one a worker holds (a post waiting on
        // a lock) would hold the window until it ends. The dialog stays open meanwhile.
        if (Node && !ConnectionsFree(Node))
            throw EAbort();
        // A local config is used until StoreProfile has returned. If that throws, stored keeps its
        // former value, which is null on the first attempt, and the next attempt starts from a
        // freshly read config.
        auto config = std::make_unique<TConnectionConfig>();
        storedIndex = StoreProfile(*config, Node, Dialog, Steps);
        stored = std::move(config);
    };
    // Both conditions matter: acceptance alone does not prove that OnSave ran to its end, and the
    // tree may follow only a profile that was written.
    if (Dialog.ShowModal() != QDialog::Accepted || !stored)
        return;

    const QString name = Dialog.ConnectionName();
    if (Node) {
        // The rename comes before the settings are applied and is skipped for an unchanged name,
        // which spares the rewriting of queries and bookmarks.
        if (name != Node->text(0))
            RenameProfile(Form, Node, name);
        Form->SetNodeSavePassword(Node, Dialog.SavePassword());
        // Reaches the sessions of the node and of the nodes below it, which is why OnSave first
        // checked that none of them is busy.
        ApplyProfileToNode(Form, Node, *stored, storedIndex);
    } else {
        // The unique_ptr frees the connection if applying the profile throws. From release() on,
        // the pointer is in AddNode's hands.
        auto connection = std::make_unique<TMConnection>();
        Form->ApplyConnectionConfig(connection.get(), stored.get(), storedIndex);
        QTreeWidgetItem *added = Form->AddNode(nullptr, {name, QString()}, ItemType::Connection,
                                               connection.release(), true, Dialog.SavePassword());
        Form->ObjectsTree->setCurrentItem(added);
    }
    // Without a list node the objects list shows the top level, where the connections themselves
    // are the rows, so it has to be filled again.
    if (!Form->GetListNode())
        Form->ShowFolder(nullptr, true);
    FocusNavigation(Form);
}

// The SSL keys of MySQL and PostgreSQL: each one only when its choice is on, else empty.
void StoreSSL(TConnectionConfig &Config, int Index, const TConnectionDialog &Dialog)
{
    const bool ssl = Dialog.UseSSL();
    // Client authentication counts only together with SSL. With SSL off and the authentication box
    // still ticked, authen is false, and the CA, key and certificate are all written empty, so no
    // earlier paths stay behind in the profile.
    const bool authen = ssl && Dialog.UseAuthen();
    Config.SetUseSSL(Index, ssl);
    Config.SetSSLCACert(Index, ssl ? Dialog.CACert() : QString());
    Config.SetSSLUseAuthen(Index, authen);
    Config.SetSSLClientKey(Index, authen ? Dialog.ClientKey() : QString());
    Config.SetSSLClientCert(Index, authen ? Dialog.ClientCert() : QString());
}

// Covers the keys shared by most server kinds. The name, protocol and password are missing on
// purpose: StoreProfile has set them by the time a Store step runs.
void StoreServer(TConnectionConfig &Config, int Index, const TConnectionDialog &Dialog)
{
    Config.SetHostName(Index, Dialog.HostName());
    Config.SetPort(Index, Dialog.Port());
    Config.SetUser(Index, Dialog.UserName());
    Config.SetDatabase(Index, Dialog.Database());
    Config.SetAutoCommit(Index, Dialog.AutoCommit());
}

// Counterpart of StoreServer for editing. It also sets the password, which StoreServer leaves to
// StoreProfile.
void FillServer(TConnectionDialog &Dialog, const TMConnection *Connection)
{
    Dialog.SetHostName(Connection->HostName());
    Dialog.SetPort(Connection->Port());
    Dialog.SetUserName(Connection->User());
    Dialog.SetPassword(Connection->Password());
    Dialog.SetDatabase(Connection->Database());
    Dialog.SetAutoCommit(Connection->AutoCommit());
}

// Starting values for a new profile. The database and password fields are not touched, so a kind
// that wants something there sets it after this call.
void ServerDefaults(TConnectionDialog &Dialog, int Port, const QString &User)
{
    Dialog.SetHostName(QStringLiteral("localhost"));
    Dialog.SetPort(Port);
    Dialog.SetUserName(User);
    Dialog.SetSavePassword(true);
    Dialog.SetAutoCommit(true);
    Dialog.SetUseSSL(false);
}

// The SQLite connection of a node; null for other kinds.
TMConnection *SQLiteConnection(QTreeWidgetItem *Node)
{
    // Any node below the connection will do, such as a database node, since the lookup goes
    // through GetNodeConnection. Callers that need a certain node type check it themselves.
    TMConnection *connection = GetNodeConnection(Node);
    return connection && connection->DatabaseKind() == DatabaseKind::SQLite ? connection : nullptr;
}

// Lists the databases of the SQLite connection node again, then shows Show in the objects
// list (the list's own node when null).
void ReloadSQLiteDatabases(TMainForm *Form, QTreeWidgetItem *ConnectionNode, QTreeWidgetItem *Show)
{
    // The node is marked as loaded only when the listing succeeded. Its expansion state is passed
    // along so that the reload keeps it.
    if (Form->LoadFolder(ConnectionNode, ConnectionNode->isExpanded()))
        SetNodeLoaded(ConnectionNode, true);
    // The list node is asked for after the reload, not before, because loading the folder may have
    // replaced nodes.
    Form->ShowFolder(Show ? Show : Form->GetListNode(), true);
}
} // namespace

bool ProfileNameExists(TMainForm *Form, const QString &Name)
{
    // The open tree is asked first, as it is cheaper than reading the store. The store comes
    // second because it can hold profiles that the tree does not show.
    if (Form->ConnectionNameExists(Name))
        return true;
    const TConnectionConfig config;
    return config.IndexOfName(Name) >= 0;
}

// Boundary for commands started from the user interface: Qt does not support exceptions passing
// through its event loop, so they end here as a message.
void RunCommand(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void RenameBookmarksConnection(const QString &OldName, const QString &NewName)
{
    if (!BookmarksConfig)
        return;
    bool changed = false;
    for (int i = 0; i < BookmarksConfig->GetCount(); ++i) {
        // Part 0 of a bookmark is compared as the connection name. When "shop" becomes "store",
        // the parts shop, orders turn into store, orders, while a bookmark with "shop" in a later
        // part stays as it is. The count test guards bookmarks without parts.
        if (BookmarksConfig->GetPartCount(i) > 0 && BookmarksConfig->GetPart(i, 0) == OldName) {
            BookmarksConfig->SetPart(i, 0, NewName);
            changed = true;
        }
    }
    // One write for all changed bookmarks, and none when nothing matched.
    if (changed)
        BookmarksConfig->Flush();
}

// Walks the node and everything below it, applying the same profile to each connection found.
// Nodes without one are passed over, but their children are still visited, since the database
// nodes lie below a folder.
void ApplyProfileToNode(TMainForm *Form, QTreeWidgetItem *Node, const TConnectionConfig &Config,
                        int Index)
{
    if (!Node)
        return;
    TItemData *data = GetNodeData(Node);
    if (TMConnection *connection = data ? data->Connection() : nullptr) {
        if (data->ItemType != ItemType::Database) {
            Form->ApplyConnectionConfig(connection, &Config, Index);
        } else {
            // The profile's settings, but this node's database: a connected session is never
            // switched to the profile's initial database.
            TMConnection profile;
            // The profile is first applied to a temporary connection, and all settings except the
            // database are then copied over. A node for database "orders" thus keeps "orders" even
            // when the profile names "template1".
            Form->ApplyConnectionConfig(&profile, &Config, Index);
            connection->SetProtocol(profile.Protocol());
            connection->SetHostName(profile.HostName());
            connection->SetPort(profile.Port());
            connection->SetUser(profile.User());
            connection->SetPassword(profile.Password());
            connection->SetProperties(profile.Properties());
            connection->SetAutoCommit(profile.AutoCommit());
            connection->SetLibraryLocation(profile.LibraryLocation());
        }
    }
    for (int i = 0; i < Node->childCount(); ++i)
        ApplyProfileToNode(Form, Node->child(i), Config, Index);
}

void EditMySQLConnection(TMainForm *Form, QTreeWidgetItem *Node)
{
    TMySQLConnectionDialog dialog(Form);
    TProfileSteps steps;
    steps.Protocol = QStringLiteral("mysql");
    // The steps capture the dialog by reference. That holds because RunProfileCommand is modal and
    // returns before the dialog goes out of scope.
    steps.Fill = [&dialog](TMConnection *C) {
        FillServer(dialog, C);
        dialog.SetUseSSL(C->GetMySQLSSL());
        dialog.SetCACert(C->GetMySQLSSLCA());
        dialog.SetSpecCipher(C->GetMySQLSSLCipher());
        dialog.SetClientKey(C->GetMySQLSSLKey());
        dialog.SetClientCert(C->GetMySQLSSLCert());
        // Either file is enough to tick the box: a key without a certificate gives true, both
        // empty give false. The values are read back from the dialog, so this has to follow the
        // two setters above.
        dialog.SetUseAuthen(!dialog.ClientKey().isEmpty() || !dialog.ClientCert().isEmpty());
    };
    steps.Defaults = [&dialog] { ServerDefaults(dialog, 3306, QStringLiteral("root")); };
    steps.Store = [&dialog](TConnectionConfig &Config, int Index) {
        StoreServer(Config, Index, dialog);
        StoreSSL(Config, Index, dialog);
        // StoreSSL covers what MySQL and PostgreSQL share; the cipher is MySQL's own key and
        // follows the same rule of being empty without SSL.
        Config.SetSSLSpecCipher(Index, dialog.UseSSL() ? dialog.SpecCipher() : QString());
    };
    RunProfileCommand(Form, Node, dialog, steps);
}

void EditPostgreSQLConnection(TMainForm *Form, QTreeWidgetItem *Node)
{
    TPostgreSQLConnectionDialog dialog(Form);
    TProfileSteps steps;
    steps.Protocol = QStringLiteral("postgresql");
    steps.Fill = [&dialog](TMConnection *C) {
        FillServer(dialog, C);
        dialog.SetOIDAsBLOB(C->GetOIDAsBLOB());
        dialog.SetSSLMode(C->GetSSLMode());
        // The connection has no separate SSL switch for this kind, so the mode serves as one:
        // "require" ticks the box, an empty mode clears it.
        dialog.SetUseSSL(!C->GetSSLMode().isEmpty());
        dialog.SetCACert(C->GetSSLRootCert());
        dialog.SetRevocationList(C->GetSSLCRL());
        dialog.SetClientCert(C->GetSSLCert());
        dialog.SetClientKey(C->GetSSLKey());
        dialog.SetUseAuthen(!dialog.ClientCert().isEmpty() || !dialog.ClientKey().isEmpty());
    };
    steps.Defaults = [&dialog] {
        ServerDefaults(dialog, 5432, QStringLiteral("postgres"));
        // template1 exists in a standard PostgreSQL installation, so the default gives a new
        // profile a database to connect to.
        dialog.SetDatabase(QStringLiteral("template1"));
        dialog.SetOIDAsBLOB(false);
    };
    steps.Store = [&dialog](TConnectionConfig &Config, int Index) {
        StoreServer(Config, Index, dialog);
        Config.SetOIDAsBLOB(Index, dialog.OIDAsBLOB());
        StoreSSL(Config, Index, dialog);
        // Mirrors the Fill step: SSL off is written as an empty mode, which brings the dialog up
        // with SSL off the next time.
        Config.SetSSLMode(Index, dialog.UseSSL() ? dialog.SSLMode() : QString());
        Config.SetSSLRevocationList(Index, dialog.UseSSL() ? dialog.RevocationList() : QString());
    };
    RunProfileCommand(Form, Node, dialog, steps);
}

void EditOracleConnection(TMainForm *Form, QTreeWidgetItem *Node)
{
    TOracleConnectionDialog dialog(Form);
    TProfileSteps steps;
    steps.Protocol = QStringLiteral("oracle");
    steps.Fill = [&dialog](TMConnection *C) {
        FillServer(dialog, C);
        dialog.SetConnectAs(C->GetOracleConnectAs());
        dialog.SetConnectMethod(C->GetOracleConnectMethod());
    };
    steps.Defaults = [&dialog] {
        // The Oracle settings come after the shared defaults, which know nothing of the connect
        // role, the connect method or the database.
        ServerDefaults(dialog, 1521, QStringLiteral("SYSTEM"));
        dialog.SetConnectAs(QStringLiteral("Normal"));
        dialog.SetConnectMethod(UIStrings::ServiceName());
        dialog.SetDatabase(QString());
    };
    steps.Store = [&dialog](TConnectionConfig &Config, int Index) {
        StoreServer(Config, Index, dialog);
        Config.SetConnectAs(Index, dialog.ConnectAs());
        Config.SetConnectMethod(Index, dialog.ConnectMethod());
    };
    RunProfileCommand(Form, Node, dialog, steps);
}

void EditSybaseConnection(TMainForm *Form, QTreeWidgetItem *Node)
{
    TSybaseConnectionDialog dialog(Form);
    TProfileSteps steps;
    steps.Protocol = QStringLiteral("sybase");
    steps.Fill = [&dialog](TMConnection *C) {
        FillServer(dialog, C);
        // For this kind the connection's encryption flag is the whole SSL setting, so Store writes
        // the switch alone and does not go through StoreSSL.
        dialog.SetUseSSL(C->GetEncrypted());
    };
    steps.Defaults = [&dialog] { ServerDefaults(dialog, 5000, QStringLiteral("sa")); };
    steps.Store = [&dialog](TConnectionConfig &Config, int Index) {
        StoreServer(Config, Index, dialog);
        Config.SetUseSSL(Index, dialog.UseSSL());
    };
    RunProfileCommand(Form, Node, dialog, steps);
}

void EditSQLServerConnection(TMainForm *Form, QTreeWidgetItem *Node)
{
    TSQLServerConnectionDialog dialog(Form);
    TProfileSteps steps;
    steps.Protocol = QStringLiteral("mssql");
    steps.Fill = [&dialog](TMConnection *C) {
        FillServer(dialog, C);
        dialog.SetNTAuth(C->GetNTAuth());
        dialog.SetUseSSL(C->GetEncrypted());
    };
    steps.Defaults = [&dialog] {
        ServerDefaults(dialog, 0, QStringLiteral("sa"));
        dialog.SetNTAuth(0);
    };
    steps.Store = [&dialog](TConnectionConfig &Config, int Index) {
        // Written key by key instead of through StoreServer, because no port is stored for this
        // kind. The 0 in the defaults therefore does not end up in the profile.
        Config.SetHostName(Index, dialog.HostName());
        // The connection's NTAuth option: 1 for Windows authentication.
        Config.SetNTAuth(Index, dialog.NTAuth() ? 1 : 0);
        Config.SetUser(Index, dialog.UserName());
        Config.SetDatabase(Index, dialog.Database());
        Config.SetAutoCommit(Index, dialog.AutoCommit());
        Config.SetUseSSL(Index, dialog.UseSSL());
    };
    RunProfileCommand(Form, Node, dialog, steps);
}

// NewDatabase, when given, supplies the starting values for a new profile from the database just
// created. It is read in the Defaults step alone, so it has no effect when Node is set.
void EditFirebirdConnection(TMainForm *Form, QTreeWidgetItem *Node,
                            TFirebirdNewDatabaseDialog *NewDatabase)
{
    TFirebirdConnectionDialog dialog(Form);
    TProfileSteps steps;
    steps.Protocol = dialog.Protocol;
    steps.Fill = [&dialog](TMConnection *C) {
        // Connect method 1 means a remote server. Store writes the same pair back, 1 for remote
        // and 0 otherwise, so the two places have to change together.
        dialog.SetRemoteServer(C->GetConnectMethod() == 1);
        dialog.SetHostName(C->HostName());
        dialog.SetPort(C->Port());
        dialog.SetUserName(C->User());
        dialog.SetPassword(C->Password());
        dialog.SetCharset(C->ClientCodepage());
        dialog.SetRoleName(C->GetRoleName());
        dialog.SetDialect(C->GetDialect());
        dialog.SetDatabase(C->Database());
        dialog.SetAutoCommit(C->AutoCommit());
    };
    // The pointer is copied, not the dialog behind it, so the caller's dialog must outlive this
    // call.
    steps.Defaults = [&dialog, NewDatabase] {
        if (NewDatabase) {
            dialog.SetRemoteServer(NewDatabase->RemoteServer());
            dialog.SetHostName(NewDatabase->HostName());
            dialog.SetPort(NewDatabase->Port());
            dialog.SetDatabase(NewDatabase->Database());
            dialog.SetUserName(NewDatabase->UserName());
            dialog.SetPassword(NewDatabase->Password());
            dialog.SetDialect(NewDatabase->Dialect());
            dialog.SetCharset(NewDatabase->Charset());
        } else {
            dialog.SetHostName(QStringLiteral("localhost"));
            dialog.SetPort(3050);
            dialog.SetUserName(QStringLiteral("SYSDBA"));
            dialog.SetPassword(FirebirdDefaultPassword());
            dialog.SetDatabase(QString());
            dialog.SetSavePassword(true);
        }
        dialog.SetAutoCommit(true);
    };
    steps.Store = [&dialog](TConnectionConfig &Config, int Index) {
        Config.SetHostName(Index, dialog.HostName());
        Config.SetPort(Index, dialog.Port());
        Config.SetUser(Index, dialog.UserName());
        Config.SetDatabase(Index, dialog.Database());
        Config.SetConnectMethodIndex(Index, dialog.RemoteServer() ? 1 : 0);
        Config.SetCharset(Index, dialog.Charset());
        Config.SetRoleName(Index, dialog.RoleName());
        Config.SetDialect(Index, dialog.Dialect());
        Config.SetAutoCommit(Index, dialog.AutoCommit());
    };
    RunProfileCommand(Form, Node, dialog, steps);
}

void EditSQLiteConnection(TMainForm *Form, QTreeWidgetItem *Node)
{
    TSQLiteConnectionDialog dialog(Form);
    TProfileSteps steps;
    steps.Protocol = dialog.Protocol;
    steps.Fill = [&dialog](TMConnection *C) {
        dialog.SetEncrypted(C->GetEncrypted());
        dialog.SetPassword(C->Password());
        dialog.SetDatabase(C->Database());
        dialog.SetAutoCommit(C->AutoCommit());
        // The position n goes in as the entry's saved index. When the user removes the first of
        // three entries, the others still carry 1 and 2, which tells the store where each one came
        // from.
        for (int n = 0; n < C->GetAttachedDatabasesCount(); ++n)
            dialog.AddAttachedDatabase(C->GetAttachedDatabase(n), C->GetAttachedAlias(n),
                                       C->GetAttachedEncrypted(n), C->GetAttachedPassword(n), n);
    };
    steps.Defaults = [&dialog] {
        dialog.SetEncrypted(false);
        dialog.SetPassword(QString());
        dialog.SetDatabase(QString());
        dialog.SetSavePassword(true);
        dialog.SetAutoCommit(true);
    };
    steps.Store = [&dialog](TConnectionConfig &Config, int Index) {
        Config.SetEncrypted(Index, dialog.Encrypted());
        Config.SetDatabase(Index, dialog.Database());
        Config.SetAutoCommit(Index, dialog.AutoCommit());
        // The list is built anew from the dialog and replaces the profile's list as a whole, so
        // entries removed in the dialog vanish from the profile.
        QList<TAttachedDatabase> attached;
        for (int n = 0; n < dialog.AttachedDatabaseCount(); ++n) {
            const TSQLiteAttachedDatabaseData *a = dialog.AttachedDatabases(n);
            attached.append({a->Database, a->AliasName, a->Encrypted, a->Password, a->SavedIndex});
        }
        Config.SetAttachedDatabases(Index, attached);
    };
    RunProfileCommand(Form, Node, dialog, steps);
}

void EditConnectionProfile(TMainForm *Form, QTreeWidgetItem *Node)
{
    try {
        // The node type is tested before the kind, since folders and databases below a connection
        // also have a database kind but no profile of their own.
        if (GetNodeItemType(Node) == ItemType::Connection) {
            switch (GetNodeDatabaseKind(Node)) {
            case DatabaseKind::MySQL:
                EditMySQLConnection(Form, Node);
                break;
            case DatabaseKind::PostgreSQL:
                EditPostgreSQLConnection(Form, Node);
                break;
            case DatabaseKind::Oracle:
                EditOracleConnection(Form, Node);
                break;
            case DatabaseKind::Sybase:
                EditSybaseConnection(Form, Node);
                break;
            case DatabaseKind::SQLServer:
                EditSQLServerConnection(Form, Node);
                break;
            case DatabaseKind::Firebird:
                EditFirebirdConnection(Form, Node, nullptr);
                break;
            case DatabaseKind::SQLite:
                EditSQLiteConnection(Form, Node);
                break;
            // A kind without a dialog is left alone, and the panels below are still refreshed.
            default:
                break;
            }
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
    // Runs after a save, a cancel and an error alike, as the edit may have changed the current
    // node's name, server or auto-commit setting.
    Form->SetConnectionPanel(Form->ObjectsTree->currentItem());
    Form->SetAutoCommitPanel(Form->ObjectsTree->currentItem());
}

void NewFirebirdDatabase(TMainForm *Form)
{
    TFirebirdNewDatabaseDialog dialog(Form);
    // A cancelled dialog and an unticked wish for a connection both end here; in the second case
    // the database exists, but no profile is made.
    if (dialog.exec() != QDialog::Accepted || !dialog.ConnAfterCreated())
        return;
    // The null node asks for a new profile, prefilled from this dialog, which is still alive for
    // the length of the call. Unlike EditConnectionProfile, the Edit function does not catch
    // errors itself, hence RunCommand.
    RunCommand([&] { EditFirebirdConnection(Form, nullptr, &dialog); });
}

void DuplicateConnection(TMainForm *Form, const TNodeArray &Nodes)
{
    TWaitCursor wait;
    // Declared outside the try block so that copies made before an error can still be shown in the
    // list.
    TNodeArray added;
    try {
        TConnectionConfig config;
        for (QTreeWidgetItem *node : Nodes) {
            if (!node || GetNodeItemType(node) != ItemType::Connection)
                continue;
            TItemData *data = GetNodeData(node);
            if (!data || !data->Connection())
                continue;
            QString name;
            // The empty name forces the first round. "shop" becomes "shop_dup1", or "shop_dup2"
            // when the first is taken. Copies from earlier rounds are not flushed yet, so the
            // check finds them in the tree and not in the store.
            for (int n = 1; name.isEmpty() || ProfileNameExists(Form, name); ++n)
                name = node->text(0) + QStringLiteral("_dup") + QString::number(n);
            const int source = config.IndexOfName(node->text(0));
            const int index = config.GetCount();
            config.SetCount(index + 1);
            std::unique_ptr<TMConnection> copy;
            if (source >= 0) {
                // The whole profile: database, SSL, the kind's options, attached databases.
                config.CopyConnection(source, index);
                // Must follow CopyConnection, which would otherwise leave the copy with the name
                // of its source.
                config.SetName(index, name);
                copy = std::make_unique<TMConnection>();
                Form->ApplyConnectionConfig(copy.get(), &config, index);
            } else {
                // The tree can show a connection that the store does not hold. Its live settings
                // are cloned instead, and the basic keys are written one by one into a cleared
                // slot.
                copy = CloneConnection(data->Connection());
                config.ClearConnection(index);
                config.SetName(index, name);
                config.SetProtocol(index, copy->Protocol());
                config.SetHostName(index, copy->HostName());
                config.SetPort(index, copy->Port());
                config.SetUser(index, copy->User());
                config.SetSavePassword(index, data->SavePassword);
                // A password the user chose not to save stays out of the new profile, although the
                // cloned connection may hold it for this session.
                config.SetPassword(index, data->SavePassword ? copy->Password() : QString());
                config.SetDriverPath(index, copy->LibraryLocation());
            }
            // Read ahead of the AddNode call, because release() empties copy and the order in
            // which arguments are evaluated is not fixed. The second column becomes, for example,
            // "root@shop_dup1".
            const QString user = copy->User();
            QTreeWidgetItem *dup =
                Form->AddNode(nullptr, {name, user + u'@' + name}, ItemType::Connection,
                              copy.release(), true, data->SavePassword);
            if (dup)
                added.append(dup);
        }
        // All copies share one config and are written together after the loop.
        config.Flush();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    // Only a list showing the top level has the copies among its rows; a list inside some folder
    // is left as it is.
    if (!Form->GetListNode() && !added.isEmpty())
        Form->ShowNodesInList(added, true);
}

// Gives true when the node ends up closed or has no connection, and false when something refused
// or the session is still up. Everything that can refuse comes first, and the nodes below are
// removed only after the session has ended, so a refusal leaves them in place.
bool CloseConnection(TMainForm *Form, QTreeWidgetItem *Node)
{
    TMConnection *connection = GetNodeConnection(Node);
    if (!connection)
        return true;
    // A folder below is being listed: its nodes stay until the listing is done.
    if (!Form->CheckNodeCanGo(Node))
        return false;
    // Every page of the connection, the databases' pages included, agrees first: a refusal
    // then leaves each session open and the tree as it was. Also when the server has ended
    // the session, which asks nothing on disconnecting.
    if (!Form->RightPanelFrame->CloseNodePages(Node, false))
        return false;
    // For kinds whose databases have sessions of their own, those are closed first by calling this
    // function for each database node. One refusal stops the whole command, though databases
    // already closed stay closed.
    if (GetNodeItemType(Node) == ItemType::Connection &&
        HasDatabaseConnections(connection->DatabaseKind())) {
        for (int i = 0; i < Node->childCount(); ++i) {
            QTreeWidgetItem *folder = Node->child(i);
            if (GetNodeItemType(folder) != ItemType::Databases)
                continue;
            for (int d = 0; d < folder->childCount(); ++d)
                if (GetNodeItemType(folder->child(d)) == ItemType::Database &&
                    !CloseConnection(Form, folder->child(d)))
                    return false;
            // The databases sit in one folder, so the search ends once it has been handled.
            break;
        }
    }
    if (connection->Connected()) {
        try {
            connection->TryDisconnect(Node);
        } catch (const std::exception &E) {
            ShowError(E);
        }
        // The state of the session decides, not the exception: an error reported while the
        // connection did go down still lets the close continue, and a disconnect that was declined
        // without an error stops it.
        if (connection->Connected())
            return false;
    }
    // The list must not keep rows of the nodes about to go.
    const bool listedBelow = IsNodeAtOrBelow(Form->GetListNode(), Node);
    if (listedBelow)
        Form->ShowFolder(nullptr, true);
    {
        // Painting is held back while the children go. The former state is put back rather than
        // true, in case a caller had switched it off already.
        const bool updates = Form->ObjectsTree->updatesEnabled();
        Form->ObjectsTree->setUpdatesEnabled(false);
        // Deletes from the last child to the first. A refused deletion must end the loop, because
        // the child count would no longer fall and the loop would not finish.
        while (Node->childCount() > 0)
            if (!Form->DeleteNode(Node->child(Node->childCount() - 1)))
                break;
        // Marks the node as not listed, so that its children can be loaded again after the next
        // connect.
        SetNodeLoaded(Node, false);
        Form->ObjectsTree->setUpdatesEnabled(updates);
    }
    if (Form->ObjectsTree->currentItem() == Node)
        Form->SetAutoCommitPanel(Node);
    // The list was moved to the top level above, so the closed node is selected there and the
    // right panel is told about the change.
    if (listedBelow) {
        Form->SelectListItem(Node, false);
        Form->RightPanelFrame->PageChanged();
    }
    return true;
}

void AttachSQLiteDatabase(TMainForm *Form, QTreeWidgetItem *Node)
{
    TMConnection *connection = SQLiteConnection(Node);
    if (!connection)
        return;
    TSQLiteAttachDatabaseDialog dialog(Form);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // Attaching needs an open session, so a closed connection is opened here. A failure to
        // connect is reported like a failed attach and leaves the tree unchanged.
        if (!connection->Connected())
            connection->Connect();
        TSQLite query(connection);
        query.AttachDatabase(dialog.Database(), dialog.AliasName(), dialog.Encrypted(),
                             dialog.Password());
    } catch (const std::exception &E) {
        ShowError(E);
        return;
    }
    QTreeWidgetItem *connectionNode = GetConnectionNode(Node);
    // Started from the connection node, the command shows that node's databases, the new one
    // included. Started from a node below, it passes null and the list stays on the node it was
    // showing.
    ReloadSQLiteDatabases(Form, connectionNode, Node == connectionNode ? Node : nullptr);
}

void DetachSQLiteDatabase(TMainForm *Form, QTreeWidgetItem *Node)
{
    TMConnection *connection = SQLiteConnection(Node);
    if (!connection || GetNodeItemType(Node) != ItemType::Database)
        return;
    // Fetched before the detach, because Node itself disappears when the databases are listed
    // again.
    QTreeWidgetItem *connectionNode = GetConnectionNode(Node);
    try {
        TSQLite query(connection);
        // The node's text serves as the name under which the database was attached.
        query.DetachDatabase(Node->text(0));
    } catch (const std::exception &E) {
        ShowError(E);
        return;
    }
    // The detached database's node goes with the listing; a list showing it or a folder of it
    // shows the connection instead.
    const bool listedBelow = IsNodeAtOrBelow(Form->GetListNode(), Node);
    // The list leaves the doomed node before the reload deletes it. Node must not be used after
    // ReloadSQLiteDatabases, which is why listedBelow was worked out beforehand.
    if (listedBelow)
        Form->ShowFolder(connectionNode, true);
    ReloadSQLiteDatabases(Form, connectionNode, listedBelow ? connectionNode : nullptr);
}

void EncryptSQLiteDatabase(TMainForm *Form, QTreeWidgetItem *Node)
{
    TMConnection *connection = SQLiteConnection(Node);
    if (!connection || !connection->Connected())
        return;
    TEnterPasswordDialog dialog(Form);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        connection->ReKey(dialog.Password());
    } catch (const std::exception &E) {
        ShowError(E);
        return;
    }
    // The connection takes over the new password only after the database accepted it. Set earlier,
    // a failed ReKey would leave it with a password that does not open the file.
    connection->SetPassword(dialog.Password());
    connection->SetEncrypted(true);
}

void DecryptSQLiteDatabase(TMainForm *, QTreeWidgetItem *Node)
{
    TMConnection *connection = SQLiteConnection(Node);
    if (!connection || !connection->Connected() || !connection->GetEncrypted())
        return;
    try {
        connection->ReKey(QString());
    } catch (const std::exception &E) {
        ShowError(E);
        return;
    }
    // Cleared only after ReKey succeeded; on an error the connection still counts as encrypted,
    // which matches the file.
    connection->SetEncrypted(false);
}
