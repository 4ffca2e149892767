#include "shell/mainfrm.h"

#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "shell/itemdata.h"
#include "shell/nodedataset.h"
#include "shell/nodeclipboard.h"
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
    ConnectTreeEvents();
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


QTreeWidgetItem *TMainForm::GetListNode() const
{
    return RightPanelFrame->CurrentNode;
}

void TMainForm::SetListedItemKind(TItemType Kind)
{
    ListedItemKind = Kind;
}

void TMainForm::SetConnectionPanel(QTreeWidgetItem *) {}

void TMainForm::SetAutoCommitPanel(QTreeWidgetItem *) {}

void TMainForm::SelectTreeNode(QTreeWidgetItem *Node, bool)
{
    ObjectsTree->setCurrentItem(Node);
}

bool TMainForm::ConnectionNameExists(const QString &Name) const
{
    for (int i = 0; i < ObjectsTree->topLevelItemCount(); ++i)
        if (ObjectsTree->topLevelItem(i)->text(0) == Name)
            return true;
    return false;
}
