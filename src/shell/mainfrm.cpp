/*
 * Builds the main window, with the connections tree on the left and the objects list and pages on
 * the right, and keeps its layout between sessions. The constructor creates images, widgets, menus
 * and bars first, then FormCreate connects them and loads the connections and the saved layout.
 * Moves and resizes record the normal window bounds in m_savedBounds, which SaveLayout stores when
 * the window closes. Closing asks the pages first; the destructor then takes down pages, nodes and
 * root data in that order, because each uses the next.
 */
#include "shell/mainfrm.h"

#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MNavigationBox.h"
#include "controls/MSplitter.h"
#include "controls/MStatusBar.h"
#include "controls/MToolBar.h"
#include "controls/MTreeView.h"
#include "controls/imagelist.h"
#include "core/appconfig.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "data/datasetfrm.h"
#include "resources/uistrings.h"
#include "shell/bookmarksconfig.h"
#include "shell/commands/commandhandlers.h"
#include "shell/commands/connectioncommands.h"
#include "shell/dialogs/exportconnectionsdlg.h"
#include "shell/dialogs/importconnectionsdlg.h"
#include "shell/dialogs/optionsdlg.h"
#include "shell/itemdata.h"
#include "shell/mainimages.h"
#include "shell/nodeclipboard.h"
#include "shell/nodedataset.h"
#include "shell/nodesqueue.h"
#include "shell/objectslistfrm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The window does not set this itself, but clears it when destroyed. Code that may run without a
// main window has to test it for nil.
TMainForm *MainForm = nullptr;

namespace
{
constexpr int DesignWidth = 803;
constexpr int DesignHeight = 443;
constexpr int DesignTreeWidth = 240;
// Below this the tree counts as folded away.
constexpr int TreeMinSize = 30;
} // namespace

TMainForm::TMainForm(QWidget *AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(UIStrings::MainWindowCaption());
    setMinimumSize(384, 158);
    resize(DesignWidth, DesignHeight);
    if (const QScreen *desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());

    // Comes first because the tree, the objects list and the status bar are given these image
    // lists below.
    CreateImages();

    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    ToolBarPanela = new QWidget(central);
    ToolBarPanela->setObjectName(QStringLiteral("ToolBarPanela"));
    centralLayout->addWidget(ToolBarPanela);

    ConnectionsTreeSplitter = new TMSplitter(Qt::Horizontal, central);
    ConnectionsTreeSplitter->setObjectName(QStringLiteral("ConnectionsTreeSplitter"));
    // Lets a panel shrink to width 0 in spite of its minimum width; folding the tree away depends
    // on it.
    ConnectionsTreeSplitter->setChildrenCollapsible(true);
    ConnectionsTreePanel = new QWidget(ConnectionsTreeSplitter);
    ConnectionsTreePanel->setObjectName(QStringLiteral("ConnectionsTreePanel"));
    ConnectionsTreePanel->setMinimumWidth(TreeMinSize);
    auto *treeLayout = new QVBoxLayout(ConnectionsTreePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    ObjectsTree = new TMTreeView(ConnectionsTreePanel);
    ObjectsTree->setObjectName(QStringLiteral("ObjectsTree"));
    ObjectsTree->SetImages(ImageList);
    ObjectsTree->SetReadOnly(true);
    ObjectsTree->SetRightClickSelect(true);
    ObjectsTree->SetSortType(stText);
    treeLayout->addWidget(ObjectsTree);
    RightPanel = new QWidget(ConnectionsTreeSplitter);
    RightPanel->setObjectName(QStringLiteral("RightPanel"));
    auto *rightLayout = new QVBoxLayout(RightPanel);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    RightPanelFrame = new TObjectsListFrame(RightPanel);
    RightPanelFrame->setObjectName(QStringLiteral("RightPanelFrame"));
    rightLayout->addWidget(RightPanelFrame);
    // The order matters: the tree panel must be index 0, since the width code reads
    // sizes().value(0), and the right panel index 1.
    ConnectionsTreeSplitter->addWidget(ConnectionsTreePanel);
    ConnectionsTreeSplitter->addWidget(RightPanel);
    // Only the right panel grows with the window; the tree keeps its width.
    ConnectionsTreeSplitter->setStretchFactor(1, 1);
    ConnectionsTreeSplitter->setSizes({DesignTreeWidth, DesignWidth - DesignTreeWidth});
    centralLayout->addWidget(ConnectionsTreeSplitter, 1);
    setCentralWidget(central);

    TMListView *list = GetObjectsList();
    list->SetSmallImages(ImageList);
    list->SetLargeImages(LargeImageList);

    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    // No connection is selected yet: no transaction to end.
    SetAutoCommitPanel(nullptr);
    connect(ObjectsTree, &QTreeWidget::itemSelectionChanged, this,
            [this] { ObjectsTreeSelectionChanged(); });

    // Set up here but started at the end of the constructor, so that no tick comes before the
    // window is wired.
    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setInterval(100);
    connect(IdleTimer, &QTimer::timeout, this, &TMainForm::IdleTimerTimer);

    // Uses the menus, the folder buttons and the image lists, so it has to follow the Create calls
    // above.
    FormCreate();
    ConnectTreeEvents();
    ConnectPageEvents();
    ConnectObjectCommands(this);
    ConnectWindowCommands();
    IdleTimer->start();
}

TMainForm::~TMainForm()
{
    // No idle work may start while the window is being taken apart.
    IdleTimer->stop();
    // The tree reports its clearing below; the panels need not follow it.
    ObjectsTree->disconnect(this);
    // The callback captures this window; without it, closing the pages below cannot report back
    // into the half-destroyed form.
    RightPanelFrame->OnStatusChange = nullptr;
    // The clipboard works on the tree and its nodes, so it goes before they do.
    m_nodeClipboard.reset();
    // Pages still open use the connections the nodes free below: they go first, unasked (the
    // window's close has already asked them).
    RightPanelFrame->CloseAllPages(true);
    // Nodes free their connections before the root data goes.
    ObjectsTree->clear();
    ObjectsTree->RootData = nullptr;
    // Another window may have taken over the global by now; only a pointer to this one is cleared.
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::CreateImages()
{
    // The 16 and the 32 pixel list are filled by the same routine, so that the small and large
    // views of the objects list show the same set of pictures. All three lists belong to the
    // window and are freed with it.
    ImageList = new TImageList(16, 16, this);
    ImageList->setObjectName(QStringLiteral("ImageList"));
    FillTreeImages(ImageList);
    LargeImageList = new TImageList(32, 32, this);
    LargeImageList->setObjectName(QStringLiteral("LargeImageList"));
    FillTreeImages(LargeImageList);
    ChildToolBarImageList = new TImageList(16, 16, this);
    ChildToolBarImageList->setObjectName(QStringLiteral("ChildToolBarImageList"));
    FillCommandImages(ChildToolBarImageList);
    // A data page is built in the turn the user opens it: its theme icons are looked up now.
    WarmThemeIcons(TDataSetFrame::ThemeIconNames(), ChildToolBarImageList->Size());
}

void TMainForm::CreateStatusBar()
{
    MainStatusBar = new TMStatusBar(this);
    MainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
    MainStatusBar->SetImageList(ImageList);
    // The two fixed panels take 245 + 135 = 380 of the width, which leaves some 420 for the
    // message panel at the design width of 803.
    MainStatusBar->AddPanel(245);
    MainStatusBar->AddPanel(135);
    // The message panel takes the rest of the bar, so a page's status is not cut.
    MainStatusBar->AddPanel(245, true);
    setStatusBar(MainStatusBar);
}

// Connects what the constructor has built: history, status callback, pop-up menus, connection
// commands, clipboard and bookmarks. The connections are loaded and the layout is restored near
// the end, when the history and the panel already know the tree.
void TMainForm::FormCreate()
{
    MainWindowSelectionHandling = true;
    MainWindowListSelectionHandling = true;
    TNodesQueue *history = GetHistory();
    history->SetPriorControl(PriorFolderButton);
    history->SetNextControl(NextFolderButton);
    // History, clipboard and bookmarks all find nodes through this callback and so share the
    // window's way of expanding them.
    history->Resolver = NodeResolver();
    SetListedItemKind(ItemType::Root);
    RightPanelFrame->TreeView = ObjectsTree;
    RightPanelFrame->OnStatusChange = [this](QObject *Sender, QTreeWidgetItem *Node,
                                             const TStatusBarMessage &Message) {
        StatusChange(Sender, Node, Message);
    };
    ObjectsPopupMenu->clear();
    ConnectionsPopupMenu->clear();
    // The tree and the list share ObjectsPopupMenu, built for what was clicked.
    ObjectsTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ObjectsTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        // value(0) gives nil for an empty selection, so a click with nothing selected still gets a
        // menu, built for no node. The menu is rebuilt before each opening because the list uses
        // the same one.
        BuildTreePopupMenu(ObjectsTree->selectedItems().value(0));
        ObjectsPopupMenu->popup(ObjectsTree->viewport()->mapToGlobal(Pos));
    });
    TMListView *objectsList = GetObjectsList();
    objectsList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(objectsList, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        BuildListPopupMenu(GetSelectedListItem(this));
        ObjectsPopupMenu->popup(GetObjectsList()->viewport()->mapToGlobal(Pos));
    });
    // The profile commands (shell/commands/connectioncommands.cpp).
    auto command = [this](void (*Command)(TMainForm *, QTreeWidgetItem *)) {
        // Makes a menu handler from a profile command: it runs through RunCommand and passes no
        // node. The command pointer is captured by value, because the handler lives on after this
        // local lambda is gone.
        return [this, Command] { RunCommand([this, Command] { Command(this, nullptr); }); };
    };
    AddMenuItem(ConnectionsPopupMenu, UIStrings::OracleKind(), -1, command(&EditOracleConnection));
    AddMenuItem(ConnectionsPopupMenu, UIStrings::MySQLKind(), -1, command(&EditMySQLConnection));
    AddMenuItem(ConnectionsPopupMenu, UIStrings::PostgreSQLKind(), -1,
                command(&EditPostgreSQLConnection));
    // Has no handler of its own, as it only carries the submenu with the two Firebird entries.
    QAction *firebird = AddMenuItem(ConnectionsPopupMenu, UIStrings::FirebirdKind(), -1, {});
    AddSubMenuItem(firebird, UIStrings::NewConnection(), -1, [this] {
        RunCommand([this] { EditFirebirdConnection(this, nullptr, nullptr); });
    });
    AddSubMenuItem(firebird, QStringLiteral("-"), -1, {});
    AddSubMenuItem(firebird, UIStrings::NewDatabase(), -1, [this] { NewFirebirdDatabase(this); });
    AddMenuItem(ConnectionsPopupMenu, UIStrings::SQLiteKind(), -1, command(&EditSQLiteConnection));
    NewConnectionMenu->clear();
    // Copied after the last entry is added, so that both menus offer the same server kinds.
    CopyMenuTree(ConnectionsPopupMenu, NewConnectionMenu);
    connect(ExportConnectionsMenu, &QAction::triggered, this,
            [this] { ShowExportConnectionsDialog(ObjectsTree); });
    // The dialog receives a callback that loads the connections again, so that imported profiles
    // can appear in the tree.
    connect(ImportConnectionsMenu, &QAction::triggered, this, [this] {
        ShowImportConnectionsDialog(ObjectsTree, [this] { LoadConnections(false); });
    });
    connect(OptionsMenu, &QAction::triggered, this, [this] { ShowOptionsDialog(this); });
    m_nodeClipboard = std::make_unique<TNodeClipboard>();
    m_nodeClipboard->SetTreeView(ObjectsTree);
    m_nodeClipboard->SetResolver(NodeResolver());
    // Clears the record of the window's normal bounds; RestoreLayout and later moves and resizes
    // fill it through FormChangeBounds.
    m_savedBounds = TBoundsRect();
    LoadConnections(true);
    RestoreLayout();
    // The bookmarks settings are optional; without them the window works with no bookmarks set up
    // here.
    if (BookmarksConfig) {
        BookmarksConfig->SetTreeView(ObjectsTree);
        BookmarksConfig->SetNodeResolver(NodeResolver());
    }
    RightPanelFrame->ShowListTab();
}

TNodeResolver TMainForm::NodeResolver()
{
    return [this](QTreeWidgetItem *Node, bool Expand) { return ExpandNode(Node, Expand); };
}

// Gives the saved tree width, or 245 without settings. If the window is no wider than that, the
// tree gets 38.2 percent of it, so that the right panel keeps some room: a saved 500 in a window
// of 400 gives 152.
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
    // In a window of 803 a tree width of 245 gives {245, 558}, and hiding gives {0, 803}. The
    // splitter scales the two sizes to the space it really has, and qMax keeps the second from
    // going negative.
    ConnectionsTreeSplitter->setSizes({w, qMax(0, width() - w)});
}

bool TMainForm::IsConnectionTreeShown() const
{
    return ConnectionsTreeSplitter->sizes().value(0) > 0;
}

// Toggles the tree. A width up to the panel's minimum of 30 counts as folded and brings the tree
// back at its normal width; from 31 on the click folds it.
void TMainForm::ObjectsTreeMenuClick()
{
    ShowConnectionTree(ConnectionsTreeSplitter->sizes().value(0) <=
                       ConnectionsTreePanel->minimumWidth());
}

int TMainForm::GetIconStyle() const
{
    return GetObjectsList()->ViewStyle();
}

// Does nothing if the style is already set, which also leaves a column width chosen by the user
// alone. Painting is held back during the switch, so that no state in between is seen.
void TMainForm::SetIconStyle(int Style)
{
    TMListView *list = GetObjectsList();
    if (list->ViewStyle() == Style)
        return;
    list->setUpdatesEnabled(false);
    list->SetViewStyle(Style);
    // The header calls need a column 0 to exist, hence the count. Interactive mode makes the set
    // width hold and lets the user drag it.
    if ((Style == ListViewStyle::List || Style == ListViewStyle::Report) &&
        list->columnCount() > 0) {
        list->header()->setSectionResizeMode(0, QHeaderView::Interactive);
        list->setColumnWidth(0, 255);
    }
    list->setUpdatesEnabled(true);
}

// Without settings the window keeps the size and tree width the constructor gave it.
void TMainForm::RestoreLayout()
{
    if (!AppConfig)
        return;
    SetIconStyle(AppConfig->GetViewIconStyle());
    const TBoundsRect b = AppConfig->GetMainWindowBounds();
    // A window at the screen's left or top edge sits at 0; only an empty rectangle (nothing
    // saved) or one on no screen is left alone.
    const QRect bounds(b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The virtual geometry spans all screens of the desktop, so a window saved on a second screen
    // is accepted while that screen is present. The bounds are set before the maximized state,
    // which gives the window a normal size to return to.
    if (bounds.width() > 0 && bounds.height() > 0 &&
        (!screen || screen->virtualGeometry().intersects(bounds)))
        setGeometry(bounds);
    // Only the maximized flag is changed; other state flags stay as they are.
    if (AppConfig->GetMainWindowMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
    // Last, so that the tree width rule sees the restored window width.
    ShowConnectionTree(AppConfig->GetShowConnectionTree());
}

void TMainForm::SaveLayout()
{
    if (!AppConfig)
        return;
    // A folded tree keeps the width it had, so that showing it again brings it back.
    if (IsConnectionTreeShown())
        AppConfig->SetConnectionTreeWidth(ConnectionsTreeSplitter->sizes().value(0));
    AppConfig->SetShowConnectionTree(IsConnectionTreeShown());
    AppConfig->SetViewIconStyle(GetIconStyle());
    // Takes the recorded normal bounds and not the present geometry, which for a maximized window
    // would be the size of the screen.
    AppConfig->SetMainWindowBounds(m_savedBounds);
    AppConfig->SetMainWindowMaximized(isMaximized());
}

void TMainForm::FormChangeBounds()
{
    // Maximized, minimized and full-screen sizes are not the user's normal bounds and must not
    // overwrite them.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const QRect g = geometry();
    // QRect::right() is left plus width minus 1, so the edges are added up here instead.
    // RestoreLayout subtracts them again; using right() in one place only would shrink the window
    // by one at each start.
    if (g.width() > 0 && g.height() > 0)
        m_savedBounds = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// Like resizeEvent, lets the base class handle the event first and then records the bounds.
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

// Layout and filter history are saved here only, not in the destructor, so a window deleted
// without being closed stores neither.
void TMainForm::closeEvent(QCloseEvent *Event)
{
    // Every page is asked before any closes; one that refuses keeps them all, the window open
    // and the layout as it was.
    if (!RightPanelFrame->CloseAllPages(false)) {
        Event->ignore();
        // Leaves before SaveLayout, so a refused close writes nothing to the settings.
        return;
    }
    SaveLayout();
    // The settings are released before the window is destroyed.
    RightPanelFrame->SaveFilterHistory();
    Event->accept();
}

// The comparison is exact and case-sensitive, so "Prod" and "prod" are two different names. Only
// top-level nodes are compared, as those are the connections.
bool TMainForm::ConnectionNameExists(const QString &Name) const
{
    for (int i = 0; i < ObjectsTree->topLevelItemCount(); ++i)
        if (ObjectsTree->topLevelItem(i)->text(0) == Name)
            return true;
    return false;
}
