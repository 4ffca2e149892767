#include "shell/mainfrm.h"

#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/columndefs.h"
#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "shell/itemdata.h"
#include "shell/nodedataset.h"
#include "shell/objectslistfrm.h"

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
} // namespace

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
            ApplyConnectionConfig(connection, &config, i);
            if (node) {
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
    ShowFolder(nullptr, true);
}

void TMainForm::ApplyConnectionConfig(TMConnection *Connection, const TConnectionConfig *Config,
                                      int Index)
{
    if (!Connection || !Config || Index < 0)
        return;
    ApplyConnectionProfile(Connection, Config, Index);
}

QTreeWidgetItem *TMainForm::AddNode(QTreeWidgetItem *Parent, const TVariantArray &Values,
                                    TItemType ItemType, TMConnection *Connection, bool Owns,
                                    bool SavePassword)
{
    TItemData *parentData = Parent ? GetNodeData(Parent) : m_rootData.get();
    TNodeDataset *dataset = parentData ? parentData->NodeDataset() : nullptr;
    const int rowNo = dataset ? int(dataset->RecordCount()) + 1 : 0;
    if (dataset)
        dataset->AppendRow(ItemType, Values);
    const QString name = Values.isEmpty() ? QString() : Values.first().toString();
    QTreeWidgetItem *node = nullptr;
    const int count = Parent ? Parent->childCount() : ObjectsTree->topLevelItemCount();
    for (int i = 0; i < count && !node; ++i) {
        QTreeWidgetItem *child = Parent ? Parent->child(i) : ObjectsTree->topLevelItem(i);
        if (child->text(0) == name)
            node = child;
    }
    if (!node) {
        node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(ObjectsTree);
        node->setText(0, name);
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    TItemData *data = GetNodeData(node);
    if (!data) {
        data = new TItemData(ItemType);
        SetNodeData(node, data);
    }
    data->ItemType = ItemType;
    if (Owns)
        data->SetConnection(Connection);
    else
        data->ListItem = nullptr;
    data->SavePassword = SavePassword;
    data->RowNo = rowNo;
    return node;
}

bool TMainForm::ShowFolder(QTreeWidgetItem *Node, bool Force)
{
    if (Node && !IsContainerNode(Node))
        Node = Node->parent();
    if (!Force && Node == RightPanelFrame->CurrentNode && IsNodeLoaded(Node))
        return false;
    if (!Node || IsNodeLoaded(Node))
        return RightPanelFrame->ShowNode(Node);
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

// Filled in below as the tree population grows.
void TMainForm::ApplyConnectionConfigToNode(QTreeWidgetItem *, const TConnectionConfig *, int) {}
void TMainForm::DeleteNode(QTreeWidgetItem *Node)
{
    delete Node;
}
void TMainForm::SetNodeImages(QTreeWidgetItem *, int, int, int) {}
void TMainForm::RefreshNode(QTreeWidgetItem *, const QString &) {}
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
bool TMainForm::ExpandNode(QTreeWidgetItem *, bool)
{
    return false;
}
bool TMainForm::ExpandConnectionNode(QTreeWidgetItem *, bool)
{
    return false;
}
bool TMainForm::ExpandDatabaseNode(QTreeWidgetItem *, bool)
{
    return false;
}
bool TMainForm::ExpandSchemaNode(QTreeWidgetItem *, bool)
{
    return false;
}
bool TMainForm::ExpandSecurityNode(QTreeWidgetItem *, bool)
{
    return false;
}
bool TMainForm::ExpandJavaNode(QTreeWidgetItem *, bool)
{
    return false;
}
bool TMainForm::ExpandQueriesNode(QTreeWidgetItem *, bool)
{
    return false;
}
bool TMainForm::ExpandVariablesNode(QTreeWidgetItem *, bool)
{
    return false;
}
bool TMainForm::LoadFolder(QTreeWidgetItem *, bool)
{
    return false;
}
bool TMainForm::FillFolder(QTreeWidgetItem *, TDataSet *, bool, const QVector<TMColumnDef> &)
{
    return false;
}
void TMainForm::ConfirmConnectionClose(TMConnection *, QTreeWidgetItem *, bool &) {}
