#include "shell/mainfrm.h"

#include "controls/MStatusBar.h"
#include "shell/backgroundwork.h"
#include "shell/connectionbusy.h"

#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MNavigationBox.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/columndefs.h"
#include "core/commonfuncs.h"
#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/queryconfig.h"
#include "resources/uistrings.h"
#include "shell/connectionfrm.h"
#include "shell/entertextdlg.h"
#include "shell/folderfill.h"
#include "shell/folderlisting.h"
#include "shell/folderset.h"
#include "shell/itemdata.h"
#include "shell/nodeclipboard.h"
#include "shell/nodedataset.h"
#include "shell/nodeloading.h"
#include "shell/nodetabsheet.h"
#include "shell/objectslistfrm.h"
#include "shell/sessionrestore.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <thread>

namespace
{
// The columns of a node whose children are fixed: name and comment.
TNodeDataset *NewNameCommentDataset()
{
    auto *dataset = new TNodeDataset;
    dataset->SetColumns({QStringLiteral("Name"), QStringLiteral("Comment")}, {ftString, ftString},
                        {255, 255}, {0, 0}, {true, true});
    return dataset;
}

// The tree's current node while it is selected; the status panels follow it.
QTreeWidgetItem *SelectedNode(const QTreeWidget *Tree)
{
    QTreeWidgetItem *node = Tree->currentItem();
    return node && node->isSelected() ? node : nullptr;
}

// Applies the profile with the window's close question; returns why a saved password could
// not be opened.
QString ApplyProfile(TMainForm *Form, TMConnection *Connection, const TConnectionConfig *Config,
                     int Index)
{
    Connection->OnConfirmClose = [Form](TMConnection *Sender, QTreeWidgetItem *Node, bool &Allow) {
        Form->ConfirmConnectionClose(Sender, Node, Allow);
    };
    return ApplyConnectionProfile(Connection, Config, Index);
}

// Why the password that profile Name saves cannot be opened in this session; empty when it
// can (or the profiles cannot be read: connecting then goes on as before).
QString UnreadablePassword(const QString &Name)
{
    try {
        const TConnectionConfig config;
        return config.UnreadablePassword(config.IndexOfName(Name));
    } catch (const std::exception &) {
        return QString();
    }
}

// What the connection-in-use warning would say; empty while Connection is free.
QString BusyText(const TMConnection *Connection)
{
    if (!Connection || !Connection->SessionInUse())
        return QString();
    const QString busy = Connection->BusyMessage();
    return busy.isEmpty() ? UIStrings::ConnectionBusyElsewhere() : busy;
}
} // namespace

TNodeResolver TMainForm::PageNodeResolver()
{
    return [this](QTreeWidgetItem *Node, bool Expand) {
        if (GetNodeItemType(Node) != ItemType::Queries &&
            !BusyText(GetNodeConnection(Node)).isEmpty())
            return false;
        return ExpandNode(Node, Expand);
    };
}

void TMainForm::LoadConnections(bool Clear)
{
    if (m_rootData) {
        if (Clear && m_rootData->NodeDataset())
            m_rootData->NodeDataset()->Clear(false);
    } else {
        m_rootData = std::make_unique<TItemData>(ItemType::Root);
        m_rootData->SetNodeDataset(NewNameCommentDataset());
        ObjectsTree->RootData = m_rootData.get();
    }
    // Profiles whose saved password cannot be opened (a locked keyring) are listed without
    // it, and connecting asks for it; the reason is shown once.
    QString passwordError;
    const auto apply = [this, &passwordError](TMConnection *Connection,
                                              const TConnectionConfig &Config, int Index) {
        const QString why = ApplyProfile(this, Connection, &Config, Index);
        if (passwordError.isEmpty())
            passwordError = why;
    };
    try {
        TConnectionConfig config;
        for (int i = 0; i < config.GetCount(); ++i) {
            const TDatabaseKind kind = ProtocolToDatabaseKind(config.GetProtocol(i));
            if (kind == DatabaseKind::Sybase || kind == DatabaseKind::SQLServer)
                continue;
            const QString name = config.GetName(i);
            QTreeWidgetItem *node = FindConnectionNode(name, ObjectsTree);
            TItemData *data = node ? GetNodeData(node) : nullptr;
            TMConnection *connection = data ? data->Connection() : nullptr;
            const bool owns = !connection;
            if (owns)
                connection = new TMConnection;
            apply(connection, config, i);
            if (node) {
                if (HasDatabaseConnections(kind)) {
                    for (int c = 0; c < node->childCount(); ++c) {
                        QTreeWidgetItem *folder = node->child(c);
                        if (GetNodeItemType(folder) != ItemType::Databases)
                            continue;
                        for (int d = 0; d < folder->childCount(); ++d)
                            if (TItemData *db = GetNodeData(folder->child(d));
                                db && db->Connection())
                                apply(db->Connection(), config, i);
                        break;
                    }
                }
                const int image = DatabaseKindImageIndex(kind);
                SetNodeImages(node, image, image, image);
                if (data)
                    data->SavePassword = config.GetSavePassword(i);
            } else {
                AddNode(nullptr, {name, config.GetComment(i)}, ItemType::Connection, connection,
                        owns, config.GetSavePassword(i));
            }
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
    if (!passwordError.isEmpty())
        ShowError(passwordError);
    // Also after a connections file that cannot be read: the (empty) connection list as on a
    // first start.
    SetConnectionPanel(SelectedNode(ObjectsTree));
    ShowFolder(nullptr, true);
}

void TMainForm::ApplyConnectionConfig(TMConnection *Connection, const TConnectionConfig *Config,
                                      int Index)
{
    if (Connection && Config && Index >= 0)
        ApplyProfile(this, Connection, Config, Index);
}

QTreeWidgetItem *TMainForm::AddNode(QTreeWidgetItem *Parent, const TVariantArray &Values,
                                    TItemType ItemType, TMConnection *Connection, bool Owns,
                                    bool SavePassword)
{
    return AddNode(Parent, Values, ItemType, Connection, Owns, SavePassword, nullptr);
}

QTreeWidgetItem *TMainForm::AddNode(QTreeWidgetItem *Parent, const TVariantArray &Values,
                                    TItemType ItemType, TMConnection *Connection, bool Owns,
                                    bool SavePassword, TNodeIndex *Index, TNodeArray *Batch)
{
    TItemData *parentData = Parent ? GetNodeData(Parent) : m_rootData.get();
    TNodeDataset *dataset = parentData ? parentData->NodeDataset() : nullptr;
    const int rowNo = dataset ? int(dataset->RecordCount()) + 1 : 0;
    if (dataset)
        dataset->AppendRow(ItemType, Values);
    return PlaceNode(Parent, Values.isEmpty() ? QString() : Values.first().toString(), ItemType,
                     Connection, Owns, SavePassword, rowNo, Index, Batch);
}

QTreeWidgetItem *TMainForm::PlaceNode(QTreeWidgetItem *Parent, const QString &Name,
                                      TItemType ItemType, TMConnection *Connection, bool Owns,
                                      bool SavePassword, int RowNo, TNodeIndex *Index,
                                      TNodeArray *Batch)
{
    const QString &name = Name;
    QTreeWidgetItem *node = nullptr;
    if (Index) {
        node = Index->value(name);
    } else {
        const int count = Parent ? Parent->childCount() : ObjectsTree->topLevelItemCount();
        for (int i = 0; i < count && !node; ++i) {
            QTreeWidgetItem *child = Parent ? Parent->child(i) : ObjectsTree->topLevelItem(i);
            if (child->text(0) == name)
                node = child;
        }
    }
    if (!node) {
        if (Batch) {
            node = new QTreeWidgetItem;
            Batch->append(node);
        } else {
            node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(ObjectsTree);
        }
        node->setText(0, name);
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        if (Index)
            Index->insert(name, node);
    }
    TItemData *data = GetNodeData(node);
    if (!data) {
        data = new TItemData(ItemType);
        SetNodeData(node, data);
    }
    data->ItemType = ItemType;
    if (Owns) {
        // A reloaded database keeps the connection its pages may be using.
        TMConnection *present = data->Connection();
        if (present && present != Connection && present->IsSameDatabase(Connection))
            delete Connection;
        else
            data->SetConnection(Connection);
    } else
        data->ListItem = nullptr;
    data->SavePassword = SavePassword;
    data->RowNo = RowNo;
    const int image = ItemType == ItemType::Connection && Connection
                          ? DatabaseKindImageIndex(Connection->DatabaseKind())
                          : ItemTypeImageIndex(ItemType);
    SetNodeImages(node, image, image, image);
    return node;
}

bool TMainForm::ShowFolder(QTreeWidgetItem *Node, bool Force)
{
    if (Node && !IsContainerNode(Node))
        Node = Node->parent();
    if (!Force && Node == GetListNode() && IsNodeLoaded(Node))
        return false;
    SetConnectionPanel(SelectedNode(ObjectsTree));
    SetAutoCommitPanel(SelectedNode(ObjectsTree));
    SetListedItemKind(Node ? GetNodeItemType(Node) : ItemType::Root);
    if (!Node || IsNodeLoaded(Node)) {
        NavigationBox->SetNode(Node);
        return RightPanelFrame->ShowNode(Node);
    }
    // The list shows the folder, empty: kept on the folder listed before, a later refresh of
    // it would fill the list with another folder's (another connection's) objects.
    RightPanelFrame->CurrentNode = Node;
    NavigationBox->SetNode(Node);
    RightPanelFrame->ClearList();
    return false;
}

void TMainForm::StoreConnectionComment(QTreeWidgetItem *Node, const QString &Comment)
{
    TItemData *data = GetNodeData(Node);
    if (!data)
        return;
    TConnectionConfig config;
    const int index = config.IndexOfName(Node->text(0));
    if (index < 0)
        return;
    config.SetComment(index, Comment);
    const QString stored = config.GetComment(index);
    TNodeDataset *root = m_rootData ? m_rootData->NodeDataset() : nullptr;
    if (root && data->RowNo > 0 && data->RowNo <= root->RecordCount()) {
        root->SetRecNo(data->RowNo);
        root->Edit();
        root->FieldByName(QStringLiteral("Comment"))->SetAsString(stored);
        root->Post();
    }
}

namespace
{
// Suspends the tree's painting while nodes are added, restoring the previous state (the
// loaders nest).
class TTreeUpdate
{
public:
    explicit TTreeUpdate(QWidget *Tree) : m_tree(Tree), m_was(Tree->updatesEnabled())
    {
        m_tree->setUpdatesEnabled(false);
    }
    ~TTreeUpdate() { m_tree->setUpdatesEnabled(m_was); }

private:
    QWidget *m_tree;
    bool m_was;
};

bool HasChildrenKind(TItemType Kind)
{
    if ((Kind >= 2 && Kind <= 7) || Kind == 9 || Kind == 26 || Kind == 46 || Kind == 47 ||
        Kind == 49 || Kind == 51 || Kind == 76 || Kind == 77)
        return true;
    if (Kind >= 11 && Kind <= 25 && Kind % 2 == 1)
        return true;
    if (Kind >= 28 && Kind <= 44 && Kind % 2 == 0)
        return true;
    return Kind >= 55 && Kind <= 73 && Kind % 2 == 1;
}

// The folders filled from a listing; each holds objects of the next item type.
bool IsListedFolderKind(TItemType Kind)
{
    if (Kind >= 7 && Kind <= 23)
        return Kind % 2 == 1;
    if (Kind >= 26 && Kind <= 44)
        return Kind == 26 || Kind % 2 == 0;
    return Kind == 47 || Kind == 49 || Kind == 51 || (Kind >= 55 && Kind <= 71 && Kind % 2 == 1);
}
} // namespace

void TMainForm::AddFolders(QTreeWidgetItem *Node, const TItemTypeList &Folders)
{
    const TDatabaseKind kind = GetNodeDatabaseKind(Node);
    for (const TItemType folder : Folders)
        AddNode(Node,
                {UIStrings::FolderCaption(folder, kind), UIStrings::FolderComment(folder, kind)},
                folder, nullptr, false, false);
}

void TMainForm::ApplyConnectionConfigToNode(QTreeWidgetItem *Node, const TConnectionConfig *Config,
                                            int Index)
{
    if (!Node)
        return;
    if (TItemData *data = GetNodeData(Node); data && data->Connection())
        ApplyConnectionConfig(data->Connection(), Config, Index);
    for (int i = 0; i < Node->childCount(); ++i)
        ApplyConnectionConfigToNode(Node->child(i), Config, Index);
}

QTreeWidgetItem *TMainForm::LoadingNodeAtOrBelow(QTreeWidgetItem *Node) const
{
    return TNodeLoading::AtOrBelow(Node);
}

bool TMainForm::CheckNodeCanGo(QTreeWidgetItem *Node) const
{
    const QTreeWidgetItem *loading = Node ? LoadingNodeAtOrBelow(Node) : nullptr;
    if (!loading)
        return true;
    QMessageBox::warning(const_cast<TMainForm *>(this), UIStrings::WarningCaption(),
                         UIStrings::NodeStillLoading(loading->text(0)));
    return false;
}

bool TMainForm::DeleteNode(QTreeWidgetItem *Node)
{
    if (!Node)
        return true;
    // Its loading goes on further down the stack and comes back to it.
    if (LoadingNodeAtOrBelow(Node))
        return false;
    // The tree would move its selection while the node is being destroyed, and the selection
    // handler could list the dying node again: the parent is selected quietly first.
    for (const QTreeWidgetItem *n = ObjectsTree->currentItem(); n; n = n->parent()) {
        if (n == Node) {
            SelectTreeNode(Node->parent(), false);
            break;
        }
    }
    // The list may show a folder deep inside the node: no list item and no current folder of
    // the list may outlive the node they stand for.
    const std::function<void(QTreeWidgetItem *)> forgetListItems = [&](QTreeWidgetItem *N) {
        for (int i = 0; i < N->childCount(); ++i)
            forgetListItems(N->child(i));
        if (RightPanelFrame->CurrentNode == N)
            RightPanelFrame->CurrentNode = Node->parent();
        if (QTreeWidgetItem *listItem = GetNodeListItem(N)) {
            SetNodeListItem(N, nullptr);
            delete listItem;
        }
    };
    forgetListItems(Node);
    RightPanelFrame->DropOfferedItems();
    if (m_nodeClipboard)
        m_nodeClipboard->RemoveNodes({Node});
    bool closed = true;
    RightPanelFrame->NotifyNodeChanged(this, Node, Node->text(0), 1, closed);
    delete Node;
    return true;
}

void TMainForm::SetNodeImages(QTreeWidgetItem *Node, int Image, int, int)
{
    // One image serves the normal, selected and state pictures. The tree's own images, also
    // for a node not inserted yet.
    TCTreeView::SetNodeImageIndex(Node, Image, ObjectsTree->Images());
}

namespace
{
// A renamed node's list item goes where the list's order puts it: the sort column's order, or
// without one the order of the node's folder, which the tree keeps sorted.
void PlaceRenamedListItem(TMListView *List, QTreeWidgetItem *Item, QTreeWidgetItem *Node)
{
    if (List->SortColumn() >= 0 && List->SortMethod() != lvsmNone) {
        List->AlphaSort();
        return;
    }
    QTreeWidgetItem *folder = Node->parent();
    const int from = List->indexOfTopLevelItem(Item);
    if (!folder || from < 0)
        return;
    QHash<const QTreeWidgetItem *, int> place;
    place.reserve(folder->childCount());
    for (int i = 0; i < folder->childCount(); ++i)
        place.insert(folder->child(i), i);
    const int own = place.value(Node, -1);
    int to = 0;
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        QTreeWidgetItem *other = List->topLevelItem(i);
        if (other != Item && place.value(GetListItemNode(other), -1) < own)
            ++to;
    }
    if (to == from)
        return;
    // Taking the item out forgets whether it was current and selected.
    const bool current = List->currentItem() == Item;
    const bool selected = Item->isSelected();
    const QSignalBlocker blocker(List);
    const QSignalBlocker modelBlocker(List->selectionModel());
    List->takeTopLevelItem(from);
    List->insertTopLevelItem(to, Item);
    if (current)
        List->setCurrentItem(Item, 0, QItemSelectionModel::NoUpdate);
    Item->setSelected(selected);
}
} // namespace

void TMainForm::NodeRenamed(QTreeWidgetItem *Node, const QString &NewText)
{
    RightPanelFrame->DropOfferedItems();
    NavigationBox->RenameNode(Node, NewText);
    bool closed = false;
    RightPanelFrame->NotifyNodeChanged(this, Node, NewText, NodeChangeFlags::Renamed, closed);
    Node->setText(0, NewText);
    QTreeWidgetItem *item = GetNodeListItem(Node);
    if (item)
        item->setText(0, NewText);
    // The new name has its own place among its neighbours, in the tree and in the list.
    if (Node->parent() && IsFolderNode(Node->parent()))
        ObjectsTree->SortChildren(Node->parent());
    if (item)
        PlaceRenamedListItem(GetObjectsList(), item, Node);
}

void TMainForm::RefreshNode(QTreeWidgetItem *Node, const QString &Name)
{
    QTreeWidgetItem *container = GetContainerNode(Node);
    if (!container)
        return;
    TTreeUpdate update(ObjectsTree);
    QString select = Name;
    if (select.isEmpty() && SelectedNode(ObjectsTree))
        select = SelectedNode(ObjectsTree)->text(0);
    // Selecting the node again is no pick of the user's: the page in front (a designer that
    // saved) stays there.
    // Refused, the folder stays as it was: marked not loaded, every later lookup of it (a
    // page's status) would ask for the connection again.
    if (GetNodeItemType(container) != ItemType::Queries &&
        !CheckConnectionFree(GetNodeConnection(container)))
        return;
    TMExtendedNotebook *pages = GetObjectsPageControl();
    const QPointer<QWidget> front = pages->currentWidget();
    SetNodeLoaded(container, false);
    ExpandNode(container, true);
    ShowFolder(container, true);
    if (!select.isEmpty())
        ObjectsTree->SelectChildByText(container, select);
    if (front && pages->indexOf(front) >= 0)
        pages->setCurrentWidget(front);
}

bool TMainForm::GetNodeSavePassword(QTreeWidgetItem *Node) const
{
    const TItemData *data = GetNodeData(Node);
    return data && data->ItemType == ItemType::Connection && data->SavePassword;
}

void TMainForm::SetNodeSavePassword(QTreeWidgetItem *Node, bool Value)
{
    TItemData *data = GetNodeData(Node);
    if (data && data->ItemType == ItemType::Connection)
        data->SavePassword = Value;
}

void TMainForm::ShowNodesInList(const TNodeArray &Nodes, bool Resort)
{
    RightPanelFrame->AddListItems(Nodes, Resort);
    RightPanelFrame->SelectItems(GetNodeTexts(Nodes));
}

QStringList TMainForm::GetNodeTexts(const TNodeArray &Nodes)
{
    QStringList result;
    for (const QTreeWidgetItem *node : Nodes)
        if (node)
            result.append(node->text(0));
    return result;
}

bool TMainForm::ExpandNode(QTreeWidgetItem *Node, bool Expand)
{
    TItemData *data = GetNodeData(Node);
    // A node being loaded is not loaded again from inside its own loading: a page closed by
    // the reload reports its status, which looks for its folder through this resolver, and the
    // user may click it again while it is listed.
    if (!data || TNodeLoading::Holds(Node))
        return false;
    // Held already while its session is opened again: the user may close the connection or
    // delete the profile during that wait.
    const TNodeLoading loading({Node});
    // Saved queries come from the settings; everything else asks the server, which must not
    // wait for another page's running worker.
    if (data->ItemType != ItemType::Queries && (!CheckConnectionFree(GetNodeConnection(Node)) ||
                                                !RestoreNodeSession(Node, this, MainStatusBar)))
        return false;
    TWaitCursor wait;
    try {
        const TItemType kind = data->ItemType;
        bool handled = true;
        bool ok = false;
        switch (kind) {
        case ItemType::Connection:
            ok = ExpandConnectionNode(Node, Expand);
            break;
        case ItemType::Database:
            ok = ExpandDatabaseNode(Node, Expand);
            break;
        case ItemType::Schema:
            ok = ExpandSchemaNode(Node, Expand);
            break;
        case ItemType::Security:
            ok = ExpandSecurityNode(Node, Expand);
            break;
        case ItemType::Java:
            ok = ExpandJavaNode(Node, Expand);
            break;
        case ItemType::Queries:
            ok = ExpandQueriesNode(Node, Expand);
            break;
        case ItemType::GlobalVariables:
        case ItemType::SessionVariables:
            handled = GetNodeDatabaseKind(Node) == DatabaseKind::MySQL;
            if (handled)
                ok = ExpandVariablesNode(Node, Expand);
            break;
        default:
            handled = false;
        }
        if (handled && !ok)
            return false;
        if (!HasChildrenKind(kind))
            return true;
        if (!handled && !LoadFolder(Node, Expand))
            return false;
        data->Loaded = true;
        // A listed folder is put in order by its filling.
        if (handled && IsFolderNode(Node))
            ObjectsTree->SortChildren(Node);
        return true;
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
}

bool TMainForm::ExpandConnectionNode(QTreeWidgetItem *Node, bool Expand)
{
    TItemData *data = GetNodeData(Node);
    if (!data || data->ItemType != ItemType::Connection || !data->Connection())
        return false;
    TMConnection *connection = data->Connection();
    try {
        if (!connection->Connected()) {
            // A saved password that cannot be opened in this session is asked for like one
            // that is not saved (why was shown when the profiles were read).
            if (!data->SavePassword || (connection->Password().isEmpty() &&
                                        !UnreadablePassword(Node->text(0)).isEmpty())) {
                TEnterTextDlg dialog(this);
                dialog.setWindowTitle(UIStrings::EnterPasswordCaption());
                dialog.SetPrompt(UIStrings::EnterPasswordPrompt());
                dialog.SetPasswordMode();
                dialog.SetText(connection->Password());
                if (dialog.ShowModal() != QDialog::Accepted)
                    return false;
                connection->SetPassword(dialog.GetText());
            }
            if (!ConnectInBackground(connection, Node->text(0), this))
                return false;
            StoreConnectionComment(Node, connection->GetServerInfo());
        }
        const TDatabaseKind kind = connection->DatabaseKind();
        const bool listsItself = kind == DatabaseKind::Firebird || kind == DatabaseKind::SQLite;
        if (!listsItself)
            data->SetNodeDataset(NewNameCommentDataset());
        TTreeUpdate update(ObjectsTree);
        bool result = true;
        if (kind == DatabaseKind::SQLite) {
            result = LoadFolder(Node, Expand);
            if (!result && connection->Connected())
                connection->TryDisconnect(Node);
        } else if (kind == DatabaseKind::Firebird) {
            result = ExpandSchemaNode(Node, Expand);
        } else {
            for (const TItemType folder : ConnectionFolders(kind)) {
                if (folder == ItemType::Schema)
                    AddNode(Node, {connection->CurrentSchema(), UIStrings::CurrentLoggingSchema()},
                            folder, nullptr, false, false);
                else
                    AddFolders(Node, {folder});
            }
        }
        Node->setExpanded(Expand && result);
        return result;
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
}

bool TMainForm::ExpandDatabaseNode(QTreeWidgetItem *Node, bool Expand)
{
    TItemData *data = GetNodeData(Node);
    if (!data)
        return false;
    const TDatabaseKind kind = GetNodeDatabaseKind(Node);
    if (kind == DatabaseKind::PostgreSQL) {
        TTreeUpdate update(ObjectsTree);
        data->SetNodeDataset(NewNameCommentDataset());
        AddFolders(Node, DatabaseFolders(kind));
        Node->setExpanded(Expand);
        return true;
    }
    if (kind == DatabaseKind::Sybase || kind == DatabaseKind::SQLServer) {
        LoadFolder(Node, Expand);
        return true;
    }
    return ExpandSchemaNode(Node, Expand);
}

bool TMainForm::ExpandSchemaNode(QTreeWidgetItem *Node, bool Expand)
{
    TItemData *data = GetNodeData(Node);
    TMConnection *connection = GetNodeConnection(Node);
    if (!data || !connection)
        return false;
    if (!ConnectInBackground(connection, GetNodeConnectionName(Node), this))
        return false;
    TTreeUpdate update(ObjectsTree);
    const TDatabaseKind kind = connection->DatabaseKind();
    const bool oracleSchema = kind == DatabaseKind::Oracle && data->ItemType == ItemType::Schema;
    const bool isPublic = oracleSchema && Node->text(0) == QLatin1String("PUBLIC");
    // The connection's own schema is the first child of the connection node.
    const bool isCurrent =
        oracleSchema && Node->parent() && GetNodeItemType(Node->parent()) == ItemType::Connection;
    const int version = kind == DatabaseKind::MySQL ? connection->ServerVersionNumber() : 0;
    data->SetNodeDataset(NewNameCommentDataset());
    AddFolders(Node, SchemaFolders(kind, version, isPublic, isCurrent));
    Node->setExpanded(Expand);
    return true;
}

bool TMainForm::ExpandSecurityNode(QTreeWidgetItem *Node, bool Expand)
{
    TItemData *data = GetNodeData(Node);
    if (!data || data->ItemType != ItemType::Security)
        return false;
    TTreeUpdate update(ObjectsTree);
    data->SetNodeDataset(NewNameCommentDataset());
    AddFolders(Node, SecurityFolders(GetNodeDatabaseKind(Node)));
    Node->setExpanded(Expand);
    return true;
}

bool TMainForm::ExpandJavaNode(QTreeWidgetItem *Node, bool Expand)
{
    TItemData *data = GetNodeData(Node);
    if (!data || data->ItemType != ItemType::Java)
        return false;
    TTreeUpdate update(ObjectsTree);
    data->SetNodeDataset(NewNameCommentDataset());
    AddFolders(Node, {ItemType::JavaSources, ItemType::JavaClasses, ItemType::JavaResources});
    Node->setExpanded(Expand);
    return true;
}

bool TMainForm::ExpandQueriesNode(QTreeWidgetItem *Node, bool Expand)
{
    TItemData *data = GetNodeData(Node);
    if (!data || data->ItemType != ItemType::Queries)
        return false;
    try {
        TTreeUpdate update(ObjectsTree);
        TQueryConfig config;
        auto *dataset = new TNodeDataset;
        dataset->SetColumns(
            {QStringLiteral("Name"), QStringLiteral("Modified"), QStringLiteral("Size")},
            {ftString, ftString, ftString}, {255, 255, 255}, {0, 0, 0}, {true, true, true});
        data->SetNodeDataset(dataset);
        const QString connectionName = GetNodeConnectionName(Node);
        const QString database = GetNodeDatabaseName(Node);
        const QString schema = GetNodeSchemaName(Node);
        const int count = config.GetCount(connectionName, database, schema);
        for (int i = 0; i < count; ++i)
            AddNode(Node,
                    {config.GetQueryName(connectionName, database, schema, i),
                     config.GetQueryDate(connectionName, database, schema, i),
                     config.GetQuerySize(connectionName, database, schema, i)},
                    ItemType::Query, nullptr, false, false);
        Node->setExpanded(Expand);
        ObjectsTree->SortChildren(Node);
        return true;
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
}

bool TMainForm::ExpandVariablesNode(QTreeWidgetItem *Node, bool Expand)
{
    TItemData *data = GetNodeData(Node);
    if (!data || (data->ItemType != ItemType::GlobalVariables &&
                  data->ItemType != ItemType::SessionVariables))
        return false;
    TTreeUpdate update(ObjectsTree);
    data->SetNodeDataset(NewNameCommentDataset());
    AddFolders(Node, {ItemType::Variables});
    Node->setExpanded(Expand);
    return true;
}

namespace
{
// Rows a listing hands over at a time: their nodes are made while the server reads the next.
constexpr int FolderBatchRows = 1000;

// The item type of a listed folder's children; false for a node that is not one.
bool ListedChildKind(QTreeWidgetItem *Node, const TMConnection *Connection, TItemType &ChildKind)
{
    const TItemType kind = GetNodeItemType(Node);
    if (kind == ItemType::Connection) {
        if (Connection->DatabaseKind() != DatabaseKind::SQLite)
            return false;
        ChildKind = ItemType::Database;
    } else if (kind == ItemType::Databases) {
        ChildKind = ItemType::Database;
    } else if (kind == ItemType::Database || kind == ItemType::Schemas) {
        ChildKind = ItemType::Schema;
    } else if (IsListedFolderKind(kind)) {
        ChildKind = kind + 1;
    } else {
        return false;
    }
    return true;
}

// On the worker: the open listing's rows go to Rows batch by batch, each batch read while the
// nodes of the one before are made.
void HandOverRows(TBaseQuery &Query, TListedRows &Rows)
{
    Rows.Start(Query.FieldDefs(), Query.ColumnDefs);
    QList<TField *> fields;
    for (const QString &name : GetColumnDefFieldNames(Query.ColumnDefs))
        fields.append(Query.FieldByName(name));
    for (;;) {
        std::vector<TVariantArray> batch;
        while (!Query.Eof()) {
            TVariantArray values;
            values.reserve(fields.size());
            for (const TField *field : std::as_const(fields))
                values.append(field->AsVariant());
            batch.push_back(std::move(values));
            Query.Next();
        }
        if (!batch.empty())
            Rows.Put(std::move(batch));
        if (!Query.MoreRows() || Query.FetchMoreRows(FolderBatchRows) <= 0)
            return;
        Query.Next();
    }
}
} // namespace

bool TMainForm::LoadFolder(QTreeWidgetItem *Node, bool Expand)
{
    TMConnection *connection = GetNodeConnection(Node);
    if (!connection)
        return false;
    TWaitCursor wait;
    try {
        if (!ConnectInBackground(connection, GetNodeConnectionName(Node), this))
            return false;
        std::unique_ptr<TBaseQuery> query = CreateQuery(connection);
        QString container;
        TItemType childKind;
        if (!GetNodeContainer(Node, query->DatabaseKind, container) ||
            !ListedChildKind(Node, connection, childKind))
            return false;
        // The listing waits on the server, which may take long for a large folder; its rows
        // come over in batches and a thread of their own makes the nodes meanwhile, so the
        // main thread only puts them into the tree at the end.
        TFolderFill fill(*this, Node, childKind);
        TListedRows rows;
        const TItemType kind = GetNodeItemType(Node);
        // A folder that has many children already is read whole: its rows change them only at
        // the end, so nothing is gained meanwhile.
        const bool batched = Node->childCount() < FolderBatchRows;
        bool listed = false;
        RunOffMainThread(
            [&] {
                std::exception_ptr buildError;
                std::thread maker([&] {
                    try {
                        fill.Build(rows);
                    } catch (...) {
                        buildError = std::current_exception();
                    }
                });
                // Read once, in batches: this thread holds the session until it closes the
                // query.
                if (batched) {
                    query->BatchRows = FolderBatchRows;
                    query->Unidirectional = true;
                    // Where the session allows it (PostgreSQL, no transaction open), the
                    // rows stream as a plain query's would, without a cursor's round trips.
                    query->BulkRead = true;
                }
                try {
                    listed = ListFolder(*query, kind, container);
                    if (listed && query->Active())
                        HandOverRows(*query, rows);
                    query->Close();
                } catch (...) {
                    rows.End(true);
                    maker.join();
                    try {
                        query->Close();
                    } catch (...) {
                    }
                    throw;
                }
                rows.End();
                maker.join();
                if (buildError)
                    std::rethrow_exception(buildError);
            },
            this, connection, UIStrings::FolderListing(Node->text(0)));
        if (!listed)
            return false;
        // A listing that opened nothing: filled from the query as it is.
        TFieldDefs fields;
        TMColumnDefs layout;
        if (!rows.Started(fields, layout))
            return FillFolder(Node, query.get(), Expand, query->ColumnDefs);
        if (fill.Failed()) {
            fill.ShowFailure();
            return false;
        }
        {
            TTreeUpdate update(ObjectsTree);
            fill.Finish(Expand);
        }
        if (IsFolderNode(Node) && !fill.InOrder())
            ObjectsTree->SortChildren(Node);
        return true;
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
}

bool TMainForm::FillFolder(QTreeWidgetItem *Node, TDataSet *Query, bool Expand,
                           const TMColumnDefs &Layout)
{
    TMConnection *connection = GetNodeConnection(Node);
    TItemData *data = GetNodeData(Node);
    TItemType childKind;
    if (!connection || !data || !Query || !ListedChildKind(Node, connection, childKind))
        return false;
    TWaitCursor wait;
    try {
        if (!ConnectInBackground(connection, GetNodeConnectionName(Node), this))
            return false;
        TFolderFill fill(*this, Node, childKind);
        if (!fill.Begin(Query->FieldDefs(), Layout))
            return false;
        const TStrArray fieldNames = GetColumnDefFieldNames(Layout);
        // A large folder takes a while to build: the window goes on meanwhile.
        QElapsedTimer slice;
        slice.start();
        Query->First();
        while (!Query->Eof()) {
            YieldToEvents(slice);
            fill.AddRow(GetRowValues(Query, fieldNames));
            Query->Next();
        }
        {
            TTreeUpdate update(ObjectsTree);
            fill.Finish(Expand);
        }
        if (IsFolderNode(Node) && !fill.InOrder())
            ObjectsTree->SortChildren(Node);
        return true;
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
}

void TMainForm::ConfirmConnectionClose(TMConnection *, QTreeWidgetItem *Node, bool &Allow)
{
    Allow = RightPanelFrame->CloseNodePages(Node, false);
}

void TMainForm::ConnectTreeEvents()
{
    // Queued: the tree toggles the item's expansion after the signal, which would fold a node
    // just loaded and expanded.
    connect(ObjectsTree, &QTreeWidget::itemDoubleClicked, this, &TMainForm::ObjectsTreeDblClick,
            Qt::QueuedConnection);
    connect(GetObjectsPageControl(), &QTabWidget::tabBarClicked, this, &TMainForm::PageTabClicked);
}

void TMainForm::ObjectsTreeDblClick()
{
    QTreeWidgetItem *node = ObjectsTree->currentItem();
    if (!node || OpenObjectNode(node) || IsNodeLoaded(node))
        return;
    if (ExpandNode(node, GetNodeItemType(node) == ItemType::Connection))
        ShowFolder(node, false);
}

void TMainForm::ObjectsTreeSelectionChanged()
{
    QTreeWidgetItem *node = SelectedNode(ObjectsTree);
    SetConnectionPanel(node);
    SetAutoCommitPanel(node);
    QString busy;
    if (MainWindowSelectionHandling && node) {
        QTreeWidgetItem *folder = IsContainerNode(node) ? node : node->parent();
        if (folder != GetListNode()) {
            // A selection is no command: a folder that would wait for a busy connection is
            // not listed (that would ask), and the status bar says why.
            if (!IsNodeLoaded(folder) && GetNodeItemType(folder) != ItemType::Queries)
                busy = BusyText(GetNodeConnection(folder));
            if (IsNodeLoaded(folder)) {
                ShowFolder(node, false);
            } else if (!busy.isEmpty()) {
                // Listed once the user asks again; meanwhile the list shows the folder's parent,
                // never what another connection's folder held.
                ShowFolder(folder->parent(), false);
            } else if (GetNodeItemType(folder) != ItemType::Connection) {
                if (ExpandNode(folder, false))
                    ShowFolder(node, false);
                else if (folder->parent())
                    ShowFolder(folder->parent(), false);
            } else if (GetListNode()) {
                ShowFolder(nullptr, false);
            }
        }
        DeselectAllListItems();
        SelectListItem(node, false);
        // The user picked a node: the list that now shows it comes before the open pages.
        RightPanelFrame->ShowListTab();
    }
    RightPanelFrame->PageChanged();
    if (!busy.isEmpty())
        MainStatusBar->SetPanel(2, busy, -1, false);
}
