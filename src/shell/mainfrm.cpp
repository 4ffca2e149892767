#include "shell/mainfrm.h"

#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "shell/itemdata.h"
#include "shell/nodedataset.h"
#include "shell/objectslistfrm.h"

#include <QCloseEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

TMainForm *MainForm = nullptr;

namespace
{
constexpr int DesignWidth = 803;
constexpr int DesignHeight = 443;
} // namespace

TMainForm::TMainForm(QWidget *AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quornell"));
    setMinimumSize(384, 158);
    resize(DesignWidth, DesignHeight);

    ConnectionsTreeSplitter = new QSplitter(Qt::Horizontal, this);
    ConnectionsTreeSplitter->setObjectName(QStringLiteral("ConnectionsTreeSplitter"));
    ConnectionsTreeSplitter->setChildrenCollapsible(true);
    ConnectionsTreePanel = new QWidget(ConnectionsTreeSplitter);
    ConnectionsTreePanel->setObjectName(QStringLiteral("ConnectionsTreePanel"));
    auto *treeLayout = new QVBoxLayout(ConnectionsTreePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    ObjectsTree = new TMTreeView(ConnectionsTreePanel);
    ObjectsTree->setObjectName(QStringLiteral("ObjectsTree"));
    treeLayout->addWidget(ObjectsTree);
    RightPanelFrame = new TObjectsListFrame(ConnectionsTreeSplitter);
    RightPanelFrame->setObjectName(QStringLiteral("RightPanelFrame"));
    ConnectionsTreeSplitter->addWidget(ConnectionsTreePanel);
    ConnectionsTreeSplitter->addWidget(RightPanelFrame);
    ConnectionsTreeSplitter->setStretchFactor(1, 1);
    setCentralWidget(ConnectionsTreeSplitter);

    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setInterval(100);
    connect(IdleTimer, &QTimer::timeout, this, &TMainForm::IdleTimerTimer);

    FormCreate();
    IdleTimer->start();
}

TMainForm::~TMainForm()
{
    // Nodes free their connections before the root data goes.
    ObjectsTree->clear();
    ObjectsTree->RootData = nullptr;
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::FormCreate()
{
    RightPanelFrame->TreeView = ObjectsTree;
    m_savedBounds = QRect();
    LoadConnections(true);
    RestoreLayout();
    RightPanelFrame->ShowListTab();
}

int TMainForm::TreeWidth() const
{
    int w = AppConfig ? AppConfig->GetConnectionTreeWidth() : 245;
    const int clientWidth = width();
    if (clientWidth <= w)
        w = int(clientWidth * 0.382);
    return w;
}

void TMainForm::ShowConnectionTree(bool Show)
{
    const int w = Show ? TreeWidth() : 0;
    ConnectionsTreeSplitter->setSizes({w, qMax(0, width() - w)});
}

bool TMainForm::IsConnectionTreeShown() const
{
    return ConnectionsTreeSplitter->sizes().value(0) > 0;
}

void TMainForm::SetIconStyle(int Style)
{
    m_iconStyle = Style;
}

void TMainForm::RestoreLayout()
{
    if (!AppConfig)
        return;
    SetIconStyle(AppConfig->GetViewIconStyle());
    const TBoundsRect b = AppConfig->GetMainWindowBounds();
    if (b.Left > 0 && b.Top > 0 && b.Right > 0 && b.Bottom > 0) {
        move(b.Left, b.Top);
        resize(b.Right - b.Left, b.Bottom - b.Top);
    }
    if (AppConfig->GetMainWindowMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
    ShowConnectionTree(AppConfig->GetShowConnectionTree());
}

void TMainForm::SaveLayout()
{
    if (!AppConfig)
        return;
    if (IsConnectionTreeShown())
        AppConfig->SetConnectionTreeWidth(ConnectionsTreeSplitter->sizes().value(0));
    AppConfig->SetShowConnectionTree(IsConnectionTreeShown());
    AppConfig->SetViewIconStyle(m_iconStyle);
    TBoundsRect b;
    if (m_savedBounds.isValid()) {
        b.Left = m_savedBounds.left();
        b.Top = m_savedBounds.top();
        b.Right = m_savedBounds.left() + m_savedBounds.width();
        b.Bottom = m_savedBounds.top() + m_savedBounds.height();
    }
    AppConfig->SetMainWindowBounds(b);
    AppConfig->SetMainWindowMaximized(isMaximized());
}

void TMainForm::FormChangeBounds()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const QRect g = geometry();
    if (g.left() > 0 && g.top() > 0)
        m_savedBounds = g;
}

void TMainForm::moveEvent(QMoveEvent *Event)
{
    QMainWindow::moveEvent(Event);
    FormChangeBounds();
}

void TMainForm::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    FormChangeBounds();
}

void TMainForm::IdleTimerTimer() {}

void TMainForm::closeEvent(QCloseEvent *Event)
{
    // Pages close from the last to the first; one that refuses keeps the window open and the
    // layout as it was.
    if (!RightPanelFrame->CloseAllPages(false)) {
        Event->ignore();
        return;
    }
    SaveLayout();
    Event->accept();
}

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
