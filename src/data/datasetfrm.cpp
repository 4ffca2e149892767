#include "data/datasetfrm.h"

#include "controls/MDBGrid.h"
#include "controls/MDBImage.h"
#include "controls/MDBMemo.h"
#include "controls/MHexEditor.h"
#include "controls/MToolBar.h"
#include "controls/imagelist.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/filtercondition.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/dataformfrm.h"
#include "platform/dataset/datalink.h"
#include "platform/dataset/datasetmodel.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/backgroundwork.h"
#include "shell/closequestion.h"
#include "shell/connectionbusy.h"
#include "shell/mainfrm.h"
#include "shell/mainimages.h"
#include "shell/sessionrestore.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace
{
QIcon CommandIcon(int Index)
{
    if (MainForm && MainForm->ChildToolBarImageList)
        return MainForm->ChildToolBarImageList->Icon(Index);
    return QIcon();
}

QToolButton *AddButton(QToolBar *Bar, const QString &Name, const QString &Caption,
                       const QIcon &Icon, const QString &Hint = QString())
{
    QAction *action = Bar->addAction(Icon, Caption);
    action->setObjectName(Name + QStringLiteral("Action"));
    if (!Hint.isEmpty())
        action->setToolTip(Hint);
    auto *button = qobject_cast<QToolButton *>(Bar->widgetForAction(action));
    button->setObjectName(Name);
    return button;
}

TMToolBar *NewToolBar(QWidget *Parent, const QString &Name, Qt::ToolButtonStyle Style)
{
    auto *bar = new TMToolBar(Parent);
    bar->setObjectName(Name);
    bar->setToolButtonStyle(Style);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    return bar;
}

QAction *AddMenuItem(QMenu *Menu, const QString &Name, const QString &Caption,
                     const QKeySequence &Shortcut = QKeySequence())
{
    QAction *action = Menu->addAction(Caption);
    action->setObjectName(Name);
    if (!Shortcut.isEmpty()) {
        action->setShortcut(Shortcut);
        // The frame's key handling runs the command; the shortcut is only shown.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    return action;
}

QAction *AddSeparator(QMenu *Menu, const QString &Name = QString())
{
    QAction *action = Menu->addSeparator();
    if (!Name.isEmpty())
        action->setObjectName(Name);
    return action;
}

bool ButtonEnabled(const QToolButton *Button)
{
    return Button && Button->defaultAction() && Button->defaultAction()->isEnabled() &&
           Button->defaultAction()->isVisible();
}

void SetEnabled(QToolButton *Button, bool Value)
{
    if (Button && Button->defaultAction())
        Button->defaultAction()->setEnabled(Value);
}

void SetVisible(QToolButton *Button, bool Value)
{
    if (Button && Button->defaultAction())
        Button->defaultAction()->setVisible(Value);
}

// Ends the wait cursor on every way out.
struct TWaitGuard {
    TWaitGuard() { BeginWait(); }
    ~TWaitGuard() { EndWait(); }
};

// Whether the server orders long text of Column by its value. SQLite and MySQL compare any
// text. PostgreSQL compares text and jsonb, but has no order for json and xml. Oracle CLOB,
// SQL Server and Sybase text and ntext are refused in ORDER BY, and Firebird orders a text
// blob by where it is stored, not by what it holds.
bool LongTextSorts(TDatabaseKind Kind, const Access::ColumnInfo *Column)
{
    switch (Kind) {
    case DatabaseKind::SQLite:
    case DatabaseKind::MySQL:
        return true;
    case DatabaseKind::PostgreSQL:
        return Column && (Column->nativeType == QStringLiteral("text") ||
                          Column->nativeType == QStringLiteral("jsonb"));
    default:
        return false;
    }
}
} // namespace

// ---- Construction ------------------------------------------------------------------------------

TDataSetFrame::TDataSetFrame(QWidget *AOwner) : TConnectionFrame(AOwner)
{
    setObjectName(QStringLiteral("DataSetFrame"));
    DataSource = new TDataSource;
    CreateComponents();
    if (AppConfig)
        SetLOBRatio(AppConfig->GetDataPanelHeight());
    const int pageSize = AppConfig ? AppConfig->GetPageSize() : 0;
    PageSizeEdit->setText(QString::number(pageSize > 0 ? pageSize : 1000));
    DataGrid->SetDataSource(DataSource);
    DataForm->SetDataSource(DataSource);
    DataForm->SetPopupMenu(DataGridPopupMenu);
    DataForm->OnFieldChange = [this](TField *Field) {
        if (!Field || !DataGrid->DataModel())
            return;
        const int column = DataGrid->DataModel()->ColumnOf(Field);
        if (column >= 0 && DataGrid->SelectedIndex() != column)
            DataGrid->SetCol(column + DataGrid->FixedCols());
    };
    DataSource->OnStateChange = [this](TDataSource *) { DataSourceStateChange(); };
    SetViewMethod(ViewMethods::Grid);
    SetLOBView(LOBViews::None);
    for (QToolButton *button :
         {AddRecordBtn, DeleteRecordBtn, EditRecordBtn, PostRecordBtn, CancelRecordBtn, ViewMemoBtn,
          ViewImageBtn, ViewHexBtn, LoadDataBtn, ClearDataBtn})
        SetEnabled(button, false);
    DataMemo->SetReadOnly(true);
    DataHexEdit->SetReadOnly(true);
    UpdateRecordControls();
}

TDataSetFrame::~TDataSetFrame()
{
    Closing = true;
    if (AppConfig) {
        AppConfig->SetDataPanelHeight(LOBRatio);
        AppConfig->SetPageSize(GetPageSize());
    }
    DataSource->OnStateChange = nullptr;
    DataForm->OnFieldChange = nullptr;
    DataForm->SetDataSource(nullptr);
    DataGrid->SetDataSource(nullptr);
    DataMemo->SetDataSource(nullptr);
    DataImage->SetDataSource(nullptr);
    DataHexEdit->SetDataSource(nullptr);
    DataSource->SetDataSet(nullptr);
    DataSet.reset();
    delete DataSource;
}

void TDataSetFrame::CreateComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Tool bar.
    ToolBar = NewToolBar(this, QStringLiteral("ToolBar"), Qt::ToolButtonTextBesideIcon);
    ParentBtn = AddButton(ToolBar, QStringLiteral("ParentBtn"), UIStrings::ParentFolder(),
                          CommandIcon(MainImages::ParentFolder));
    DesignBtn = AddButton(ToolBar, QStringLiteral("DesignBtn"), UIStrings::DesignCaption(),
                          CommandIcon(MainImages::Design));
    ToolBar->addSeparator();
    FilterBtn = AddButton(ToolBar, QStringLiteral("FilterBtn"), UIStrings::FilterCaption(),
                          QIcon::fromTheme(QStringLiteral("edit-find")));
    FilterBtn->defaultAction()->setCheckable(true);
    SortBtn = AddButton(ToolBar, QStringLiteral("SortBtn"), UIStrings::SortCaption(),
                        QIcon::fromTheme(QStringLiteral("view-sort-ascending")));
    SortPopupMenu = new QMenu(this);
    SortPopupMenu->setObjectName(QStringLiteral("SortPopupMenu"));
    SortASCMenu =
        AddMenuItem(SortPopupMenu, QStringLiteral("SortASCMenu"), UIStrings::SortAscending());
    SortDESCMenu =
        AddMenuItem(SortPopupMenu, QStringLiteral("SortDESCMenu"), UIStrings::SortDescending());
    SortNoneMenu =
        AddMenuItem(SortPopupMenu, QStringLiteral("SortNoneMenu"), UIStrings::SortNone());
    AddSeparator(SortPopupMenu);
    SortClearAllMenu =
        AddMenuItem(SortPopupMenu, QStringLiteral("SortClearAllMenu"), UIStrings::SortClearAll());
    for (QAction *item : {SortASCMenu, SortDESCMenu, SortNoneMenu})
        item->setCheckable(true);
    SortBtn->setMenu(SortPopupMenu);
    SortBtn->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar->addSeparator();
    ImportBtn = AddButton(ToolBar, QStringLiteral("ImportBtn"), UIStrings::ImportData(),
                          CommandIcon(MainImages::ImportData));
    ExportBtn = AddButton(ToolBar, QStringLiteral("ExportBtn"), UIStrings::ExportData(),
                          CommandIcon(MainImages::ExportData));
    ToolBar->addSeparator();
    ViewDataMethodBtn =
        AddButton(ToolBar, QStringLiteral("ViewDataMethodBtn"), UIStrings::FormView(), QIcon());
    ViewDataMethodPopupMenu = new QMenu(this);
    ViewDataMethodPopupMenu->setObjectName(QStringLiteral("ViewDataMethodPopupMenu"));
    GridMenu =
        AddMenuItem(ViewDataMethodPopupMenu, QStringLiteral("GridMenu"), UIStrings::GridView());
    FormMenu =
        AddMenuItem(ViewDataMethodPopupMenu, QStringLiteral("FormMenu"), UIStrings::FormView());
    auto *viewGroup = new QActionGroup(this);
    for (QAction *item : {GridMenu, FormMenu}) {
        item->setCheckable(true);
        viewGroup->addAction(item);
    }
    ViewDataMethodBtn->setMenu(ViewDataMethodPopupMenu);
    ViewDataMethodBtn->setPopupMode(QToolButton::MenuButtonPopup);
    layout->addWidget(ToolBar);

    // Filter panel.
    FilterPanel = new QWidget(this);
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    auto *filterLayout = new QHBoxLayout(FilterPanel);
    filterLayout->setContentsMargins(4, 2, 4, 2);
    filterLayout->addWidget(new QLabel(UIStrings::FilterLabel(), FilterPanel));
    FilterEdit = new QLineEdit(FilterPanel);
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    filterLayout->addWidget(FilterEdit, 1);
    FilterGoBtn = new QToolButton(FilterPanel);
    FilterGoBtn->setObjectName(QStringLiteral("FilterGoBtn"));
    FilterGoBtn->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
    filterLayout->addWidget(FilterGoBtn);
    FilterPanel->hide();
    FilterEdit->installEventFilter(this);
    layout->addWidget(FilterPanel);

    // Data panel: grid or form above, the value viewers below.
    DataPanel = new QWidget(this);
    DataPanel->setObjectName(QStringLiteral("DataPanel"));
    auto *dataLayout = new QVBoxLayout(DataPanel);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    BottomSplitter = new QSplitter(Qt::Vertical, DataPanel);
    BottomSplitter->setObjectName(QStringLiteral("BottomSplitter"));
    BottomSplitter->setChildrenCollapsible(false);
    ViewDataPanel = new QStackedWidget(BottomSplitter);
    ViewDataPanel->setObjectName(QStringLiteral("ViewDataPanel"));
    DataGrid = new TMDBGrid(ViewDataPanel);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    // Ctrl+C and Ctrl+V on the grid are its menu's Copy and Paste.
    DataGrid->installEventFilter(this);
    DataGrid->horizontalHeader()->setSectionsMovable(true);
    DataGrid->horizontalHeader()->setSectionsClickable(true);
    DataGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    ViewDataPanel->addWidget(DataGrid);
    DataForm = new TDataFormFrame(ViewDataPanel);
    ViewDataPanel->addWidget(DataForm);
    BottomSplitter->addWidget(ViewDataPanel);

    ViewLOBPanel = new QWidget(BottomSplitter);
    ViewLOBPanel->setObjectName(QStringLiteral("ViewLOBPanel"));
    ViewLOBPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *lobLayout = new QHBoxLayout(ViewLOBPanel);
    lobLayout->setContentsMargins(0, 0, 0, 0);
    lobLayout->setSpacing(0);
    LOBToolBar = NewToolBar(ViewLOBPanel, QStringLiteral("LOBToolBar"), Qt::ToolButtonIconOnly);
    LOBToolBar->setOrientation(Qt::Vertical);
    LoadDataBtn =
        AddButton(LOBToolBar, QStringLiteral("LoadDataBtn"), UIStrings::LoadFromFileHint(),
                  QIcon::fromTheme(QStringLiteral("document-open")), UIStrings::LoadFromFileHint());
    SaveDataBtn =
        AddButton(LOBToolBar, QStringLiteral("SaveDataBtn"), UIStrings::SaveToFileHint(),
                  QIcon::fromTheme(QStringLiteral("document-save")), UIStrings::SaveToFileHint());
    ClearDataBtn =
        AddButton(LOBToolBar, QStringLiteral("ClearDataBtn"), UIStrings::ClearDataHint(),
                  QIcon::fromTheme(QStringLiteral("edit-clear")), UIStrings::ClearDataHint());
    lobLayout->addWidget(LOBToolBar);
    DataMemo = new TMDBMemo(ViewLOBPanel);
    DataMemo->setObjectName(QStringLiteral("DataMemo"));
    DataMemo->SetWordWrap(true);
    DataImage = new TMDBImage(ViewLOBPanel);
    DataImage->setObjectName(QStringLiteral("DataImage"));
    DataImage->Center = true;
    DataImage->Proportional = true;
    DataImage->BackgroundColor = QColor(0x22, 0x22, 0x22);
    DataHexEdit = new TMDBHexEditor(ViewLOBPanel);
    DataHexEdit->setObjectName(QStringLiteral("DataHexEdit"));
    DataHexEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (QWidget *viewer : {static_cast<QWidget *>(DataMemo), static_cast<QWidget *>(DataImage),
                            static_cast<QWidget *>(DataHexEdit)}) {
        lobLayout->addWidget(viewer, 1);
        viewer->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(viewer, &QWidget::customContextMenuRequested, this, [this, viewer](QPoint At) {
            if (ViewLOBPanelContextPopup())
                LOBPopupMenu->popup(viewer->mapToGlobal(At));
        });
    }
    BottomSplitter->addWidget(ViewLOBPanel);
    BottomSplitter->setStretchFactor(0, 1);
    dataLayout->addWidget(BottomSplitter);
    layout->addWidget(DataPanel, 1);

    LOBPopupMenu = new QMenu(this);
    LOBPopupMenu->setObjectName(QStringLiteral("LOBPopupMenu"));
    LoadDataMenu =
        AddMenuItem(LOBPopupMenu, QStringLiteral("LoadDataMenu"), UIStrings::LoadFromFileMenu(),
                    QKeySequence(QStringLiteral("Ctrl+O")));
    SaveDataMenu = AddMenuItem(LOBPopupMenu, QStringLiteral("SaveDataMenu"),
                               UIStrings::SaveToFileMenu(), QKeySequence(QStringLiteral("Ctrl+S")));
    AddSeparator(LOBPopupMenu);
    LOBCopyMenu = AddMenuItem(LOBPopupMenu, QStringLiteral("LOBCopyMenu"), UIStrings::CopyCaption(),
                              QKeySequence(QStringLiteral("Ctrl+C")));
    LOBPasteMenu = AddMenuItem(LOBPopupMenu, QStringLiteral("LOBPasteMenu"), UIStrings::Paste(),
                               QKeySequence(QStringLiteral("Ctrl+V")));
    LOBPopupMenuSep2 = AddSeparator(LOBPopupMenu, QStringLiteral("LOBPopupMenuSep2"));
    ClearDataMenu =
        AddMenuItem(LOBPopupMenu, QStringLiteral("ClearDataMenu"), UIStrings::ClearCaption());
    connect(ViewLOBPanel, &QWidget::customContextMenuRequested, this, [this](QPoint At) {
        if (ViewLOBPanelContextPopup())
            LOBPopupMenu->popup(ViewLOBPanel->mapToGlobal(At));
    });

    DataGridPopupMenu = new QMenu(this);
    DataGridPopupMenu->setObjectName(QStringLiteral("DataGridPopupMenu"));
    SaveToFileMenu =
        AddMenuItem(DataGridPopupMenu, QStringLiteral("SaveToFileMenu"),
                    UIStrings::SaveToFileMenu(), QKeySequence(QStringLiteral("Ctrl+S")));
    AddSeparator(DataGridPopupMenu);
    SetToEmptyMenu =
        AddMenuItem(DataGridPopupMenu, QStringLiteral("SetToEmptyMenu"), UIStrings::SetToEmpty());
    SetToNullMenu =
        AddMenuItem(DataGridPopupMenu, QStringLiteral("SetToNullMenu"), UIStrings::SetToNull());
    EmptyNullMenuSep = AddSeparator(DataGridPopupMenu, QStringLiteral("EmptyNullMenuSep"));
    ImportMenu =
        AddMenuItem(DataGridPopupMenu, QStringLiteral("ImportMenu"), UIStrings::ImportData());
    ExportMenu =
        AddMenuItem(DataGridPopupMenu, QStringLiteral("ExportMenu"), UIStrings::ExportData());
    ImportExportMenuSep = AddSeparator(DataGridPopupMenu, QStringLiteral("ImportExportMenuSep"));
    CopyMenu = AddMenuItem(DataGridPopupMenu, QStringLiteral("CopyMenu"), UIStrings::CopyCaption(),
                           QKeySequence(QStringLiteral("Ctrl+C")));
    PasteMenu = AddMenuItem(DataGridPopupMenu, QStringLiteral("PasteMenu"), UIStrings::Paste(),
                            QKeySequence(QStringLiteral("Ctrl+V")));
    CopyPasteMenuSep = AddSeparator(DataGridPopupMenu, QStringLiteral("CopyPasteMenuSep"));
    SortMenu = new QMenu(UIStrings::SortCaption(), DataGridPopupMenu);
    SortMenu->setObjectName(QStringLiteral("SortMenu"));
    SortMenuAction = DataGridPopupMenu->addMenu(SortMenu);
    GridSortASCMenu =
        AddMenuItem(SortMenu, QStringLiteral("GridSortASCMenu"), UIStrings::SortAscending());
    GridSortDESCMenu =
        AddMenuItem(SortMenu, QStringLiteral("GridSortDESCMenu"), UIStrings::SortDescending());
    GridSortNoneMenu =
        AddMenuItem(SortMenu, QStringLiteral("GridSortNoneMenu"), UIStrings::SortNone());
    AddSeparator(SortMenu);
    GridSortClearAllMenu =
        AddMenuItem(SortMenu, QStringLiteral("GridSortClearAllMenu"), UIStrings::SortClearAll());
    for (QAction *item : {GridSortASCMenu, GridSortDESCMenu, GridSortNoneMenu})
        item->setCheckable(true);
    FilterMenu =
        AddMenuItem(DataGridPopupMenu, QStringLiteral("FilterMenu"), UIStrings::FilterCaption());
    AddSeparator(DataGridPopupMenu);
    ReloadDataMenu = AddMenuItem(DataGridPopupMenu, QStringLiteral("ReloadDataMenu"),
                                 UIStrings::ReloadDataMenu(), QKeySequence(Qt::Key_F5));

    // Record tool bar.
    RecordToolBar = NewToolBar(this, QStringLiteral("RecordToolBar"), Qt::ToolButtonIconOnly);
    auto recordButton = [this](const char *Name, const QString &Hint, const char *Icon) {
        return AddButton(RecordToolBar, QString::fromLatin1(Name), Hint,
                         QIcon::fromTheme(QString::fromLatin1(Icon)), Hint);
    };
    FirstRecordBtn = recordButton("FirstRecordBtn", UIStrings::FirstRecordHint(), "go-top");
    PriorRecordBtn = recordButton("PriorRecordBtn", UIStrings::PriorRecordHint(), "go-up");
    NextRecordBtn = recordButton("NextRecordBtn", UIStrings::NextRecordHint(), "go-down");
    LastRecordBtn = recordButton("LastRecordBtn", UIStrings::LastRecordHint(), "go-bottom");
    RecordToolBar->addSeparator();
    AddRecordBtn = recordButton("AddRecordBtn", UIStrings::AddRecordHint(), "list-add");
    DeleteRecordBtn = recordButton("DeleteRecordBtn", UIStrings::DeleteRecordHint(), "list-remove");
    EditRecordBtn = recordButton("EditRecordBtn", UIStrings::EditRecordHint(), "document-edit");
    PostRecordBtn = recordButton("PostRecordBtn", UIStrings::PostRecordHint(), "dialog-ok-apply");
    CancelRecordBtn =
        recordButton("CancelRecordBtn", UIStrings::CancelRecordHint(), "dialog-cancel");
    // Beside the record commands; shown only while a row is written: it stops nothing else.
    StopWriteBtn = recordButton("StopWriteBtn", UIStrings::StopWriteHint(), "process-stop");
    // Esc stops the write while Stop shows, wherever the focus is in the window (inside the
    // page, the page's input block takes the key first).
    StopWriteBtn->defaultAction()->setShortcut(QKeySequence(Qt::Key_Escape));
    StopWriteBtn->defaultAction()->setShortcutContext(Qt::WindowShortcut);
    SetVisible(StopWriteBtn, false);
    ReloadRecordsBtn =
        recordButton("ReloadRecordsBtn", UIStrings::ReloadRecordsHint(), "view-refresh");
    RecordToolBar->addSeparator();
    ViewMemoBtn = recordButton("ViewMemoBtn", UIStrings::ViewMemoHint(), "text-x-generic");
    ViewImageBtn = recordButton("ViewImageBtn", UIStrings::ViewImageHint(), "image-x-generic");
    ViewHexBtn = recordButton("ViewHexBtn", UIStrings::ViewHexHint(), "application-octet-stream");
    for (QToolButton *button : {ViewMemoBtn, ViewImageBtn, ViewHexBtn})
        button->defaultAction()->setCheckable(true);
    PageSeparator = RecordToolBar->addSeparator();
    FirstPageBtn = recordButton("FirstPageBtn", UIStrings::FirstPageHint(), "go-first");
    PriorPageBtn = recordButton("PriorPageBtn", UIStrings::PriorPageHint(), "go-previous");
    PageEdit = new QLineEdit(RecordToolBar);
    PageEdit->setObjectName(QStringLiteral("PageEdit"));
    PageEdit->setToolTip(UIStrings::PageNoHint());
    PageEdit->setMaximumWidth(60);
    PageEdit->setText(QStringLiteral("1"));
    PageEdit->installEventFilter(this);
    RecordToolBar->addWidget(PageEdit)->setObjectName(QStringLiteral("PageEditAction"));
    NextPageBtn = recordButton("NextPageBtn", UIStrings::NextPageHint(), "go-next");
    LastPageBtn = recordButton("LastPageBtn", UIStrings::LastPageHint(), "go-last");
    PageSizeSeparator = RecordToolBar->addSeparator();
    PageSizeLabel = new QLabel(UIStrings::PageSizeLabel(), RecordToolBar);
    PageSizeLabel->setObjectName(QStringLiteral("PageSizeLabel"));
    RecordToolBar->addWidget(PageSizeLabel)->setObjectName(QStringLiteral("PageSizeLabelAction"));
    PageSizeEdit = new QLineEdit(RecordToolBar);
    PageSizeEdit->setObjectName(QStringLiteral("PageSizeEdit"));
    PageSizeEdit->setToolTip(UIStrings::PageSizeHint());
    PageSizeEdit->setMaximumWidth(60);
    PageSizeEdit->installEventFilter(this);
    RecordToolBar->addWidget(PageSizeEdit)->setObjectName(QStringLiteral("PageSizeEditAction"));
    layout->addWidget(RecordToolBar);

    // Handlers.
    auto onClick = [this](QToolButton *Button, void (TDataSetFrame::*Handler)()) {
        connect(Button->defaultAction(), &QAction::triggered, this,
                [this, Handler] { (this->*Handler)(); });
    };
    auto onMenu = [this](QAction *Item, void (TDataSetFrame::*Handler)()) {
        connect(Item, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    };
    onClick(ParentBtn, &TDataSetFrame::ParentBtnClick);
    onClick(DesignBtn, &TDataSetFrame::DesignBtnClick);
    onClick(FilterBtn, &TDataSetFrame::FilterBtnClick);
    onClick(SortBtn, &TDataSetFrame::SortBtnClick);
    onClick(ImportBtn, &TDataSetFrame::ImportBtnClick);
    onClick(ExportBtn, &TDataSetFrame::ExportBtnClick);
    onClick(ViewDataMethodBtn, &TDataSetFrame::ViewDataMethodBtnClick);
    onMenu(SortASCMenu, &TDataSetFrame::SortASCMenuClick);
    onMenu(SortDESCMenu, &TDataSetFrame::SortDESCMenuClick);
    onMenu(SortNoneMenu, &TDataSetFrame::SortNoneMenuClick);
    onMenu(SortClearAllMenu, &TDataSetFrame::SortClearAllMenuClick);
    onMenu(GridSortASCMenu, &TDataSetFrame::SortASCMenuClick);
    onMenu(GridSortDESCMenu, &TDataSetFrame::SortDESCMenuClick);
    onMenu(GridSortNoneMenu, &TDataSetFrame::SortNoneMenuClick);
    onMenu(GridSortClearAllMenu, &TDataSetFrame::SortClearAllMenuClick);
    onMenu(GridMenu, &TDataSetFrame::GridMenuClick);
    onMenu(FormMenu, &TDataSetFrame::FormMenuClick);
    connect(SortPopupMenu, &QMenu::aboutToShow, this, [this] { SortPopupMenuPopup(); });
    connect(ViewDataMethodPopupMenu, &QMenu::aboutToShow, this,
            [this] { ViewDataMethodPopupMenuPopup(); });
    connect(FilterGoBtn, &QToolButton::clicked, this, [this] { FilterGoBtnClick(); });

    onClick(FirstRecordBtn, &TDataSetFrame::FirstRecordBtnClick);
    onClick(PriorRecordBtn, &TDataSetFrame::PriorRecordBtnClick);
    onClick(NextRecordBtn, &TDataSetFrame::NextRecordBtnClick);
    onClick(LastRecordBtn, &TDataSetFrame::LastRecordBtnClick);
    onClick(AddRecordBtn, &TDataSetFrame::AddRecordBtnClick);
    onClick(DeleteRecordBtn, &TDataSetFrame::DeleteRecordBtnClick);
    onClick(EditRecordBtn, &TDataSetFrame::EditRecordBtnClick);
    onClick(PostRecordBtn, &TDataSetFrame::PostRecordBtnClick);
    onClick(CancelRecordBtn, &TDataSetFrame::CancelRecordBtnClick);
    onClick(ReloadRecordsBtn, &TDataSetFrame::ReloadRecordsBtnClick);
    onClick(StopWriteBtn, &TDataSetFrame::StopWriteBtnClick);
    onClick(ViewMemoBtn, &TDataSetFrame::ViewMemoBtnClick);
    onClick(ViewImageBtn, &TDataSetFrame::ViewImageBtnClick);
    onClick(ViewHexBtn, &TDataSetFrame::ViewHexBtnClick);
    onClick(FirstPageBtn, &TDataSetFrame::FirstPageBtnClick);
    onClick(PriorPageBtn, &TDataSetFrame::PriorPageBtnClick);
    onClick(NextPageBtn, &TDataSetFrame::NextPageBtnClick);
    onClick(LastPageBtn, &TDataSetFrame::LastPageBtnClick);
    onClick(LoadDataBtn, &TDataSetFrame::LoadDataBtnClick);
    onClick(SaveDataBtn, &TDataSetFrame::SaveDataBtnClick);
    onClick(ClearDataBtn, &TDataSetFrame::ClearDataBtnClick);

    onMenu(LoadDataMenu, &TDataSetFrame::LoadDataBtnClick);
    onMenu(SaveDataMenu, &TDataSetFrame::SaveDataBtnClick);
    onMenu(LOBCopyMenu, &TDataSetFrame::LOBCopyMenuClick);
    onMenu(LOBPasteMenu, &TDataSetFrame::LOBPasteMenuClick);
    onMenu(ClearDataMenu, &TDataSetFrame::ClearDataBtnClick);
    onMenu(SaveToFileMenu, &TDataSetFrame::SaveDataBtnClick);
    onMenu(SetToEmptyMenu, &TDataSetFrame::SetToEmptyMenuClick);
    onMenu(SetToNullMenu, &TDataSetFrame::SetToNullMenuClick);
    onMenu(ImportMenu, &TDataSetFrame::ImportBtnClick);
    onMenu(ExportMenu, &TDataSetFrame::ExportBtnClick);
    onMenu(CopyMenu, &TDataSetFrame::CopyMenuClick);
    onMenu(PasteMenu, &TDataSetFrame::PasteMenuClick);
    onMenu(FilterMenu, &TDataSetFrame::FilterBtnClick);
    onMenu(ReloadDataMenu, &TDataSetFrame::ReloadRecordsBtnClick);

    connect(DataGrid, &QWidget::customContextMenuRequested, this, [this](QPoint At) {
        if (DataGridPopupMenuPopup())
            DataGridPopupMenu->popup(DataGrid->viewport()->mapToGlobal(At));
    });
    connect(DataGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int Section) { DataGridTitleClick(DataGrid->Columns(Section)); });
    DataGrid->OnRowSelectChanged = [this](QObject *, int, int) { DataGridRowSelectChanged(); };
    DataGrid->OnColSelectChanged = [this](TColumn *Column) { DataGridColSelectChanged(Column); };
    if (DataGrid->DataModel())
        DataGrid->DataModel()->TitleDecoration = [this](const TField *Field) -> QVariant {
            const int order = Field ? SortOrderOf(Field->FieldName()) : 2;
            if (order == 2 || !MainForm || !MainForm->ImageList)
                return QVariant();
            return MainForm->ImageList->Icon(order == 0 ? MainImages::SortAscending
                                                        : MainImages::SortDescending);
        };
    connect(BottomSplitter, &QSplitter::splitterMoved, this, [this] { BottomSplitterMoved(); });
}

// ---- Set-up ------------------------------------------------------------------------------------

void TDataSetFrame::SetObjectType(TItemType Value)
{
    TConnectionFrame::SetObjectType(Value);
    const bool show = Value != ItemType::Query;
    ToolBar->setVisible(show);
    PageSeparator->setVisible(show);
    for (QToolButton *button : {FirstPageBtn, PriorPageBtn, NextPageBtn, LastPageBtn})
        SetVisible(button, show);
    for (QAction *action : RecordToolBar->actions()) {
        QWidget *widget = RecordToolBar->widgetForAction(action);
        if (widget == PageEdit || widget == PageSizeLabel || widget == PageSizeEdit) {
            action->setVisible(show);
            // The tool bar does not show a widget again whose action it hid.
            widget->setVisible(show);
        }
    }
    PageSizeSeparator->setVisible(show);
}

void TDataSetFrame::SetParentNode(QTreeWidgetItem *FolderNode)
{
    TConnectionFrame::SetParentNode(FolderNode);
    if (FolderNode)
        ParentBtn->defaultAction()->setText(FolderNode->text(0));
}

void TDataSetFrame::SetConnection(TMConnection *Value)
{
    TConnectionFrame::SetConnection(Value);
}

void TDataSetFrame::SetDataSet(TDataSet *Value)
{
    SetLOBView(LOBViews::None);
    DataForm->ClearControls();
    DataGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DataGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ResultDataSet = Value;
    DataSource->SetDataSet(Value);
    if (Value && Value->Active())
        for (TField *field : Value->Fields())
            if (field->DataType() == ftFloat)
                field->SetDisplayFormat(QStringLiteral("0.######"));
    RecordCount = Value && Value->Active() ? Value->RecordCount() : 0;
    const bool editing = Value && Value->CanModify();
    DataGrid->SetOptions(editing ? DataGrid->Options() | dgEditing
                                 : DataGrid->Options() & ~TDBGridOptions(dgEditing));
    SetTitleImages();
    UpdateRecordControls();
    UpdateMenus();
    DataGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DataGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TDataSetFrame::BindDataForm(bool Bind)
{
    DataForm->SetDataSource(Bind ? DataSource : nullptr);
}

TDataSet *TDataSetFrame::GetDataSet() const
{
    return DataSource->DataSet();
}

TDataSet *TDataSetFrame::ActiveDataSet() const
{
    TDataSet *dataSet = DataSource->DataSet();
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

bool TDataSetFrame::CanModify() const
{
    TDataSet *dataSet = DataSource->DataSet();
    return dataSet && dataSet->CanModify();
}

// ---- Paging ------------------------------------------------------------------------------------

void TDataSetFrame::RunStatementOffMainThread(const std::function<void()> &Statement,
                                              const std::function<void()> &Finished)
{
    // The window paints while the statement runs: the grid and the form must not read rows
    // that a page change has closed. Held-back changes reach them now (the page shows empty
    // while it loads) and are held back again afterwards.
    int held = 0;
    while (DataSet && DataSet->ControlsDisabled()) {
        DataSet->EnableControls();
        ++held;
    }
    const auto holdAgain = qScopeGuard([&] {
        for (; held > 0; --held)
            DataSet->DisableControls();
    });
    // Other pages and the tree stay usable; what would need this connection is told who has it.
    TOffMainThreadRun run;
    run.Owner = this;
    run.Connection = Connection;
    run.BusyCaption = ObjectName;
    run.Caption = parentWidget() && !parentWidget()->windowTitle().isEmpty()
                      ? parentWidget()->windowTitle()
                      : ObjectName;
    run.Stop = [this] {
        if (Connection)
            Connection->RequestStop();
    };
    run.Finished = Finished;
    // A Stop holds for this run only.
    TMConnection *const connection = Connection;
    if (connection)
        connection->ClearStop();
    const auto stopEnds = qScopeGuard([connection] {
        if (connection)
            connection->ClearStop();
    });
    RunOffMainThread(Statement, run);
}

void TDataSetFrame::GetPageClause(int, QString &Clause)
{
    Clause.clear();
}

void TDataSetFrame::OpenPage(int)
{
    DataSet->Close();
    DataSet->FetchRow = GetPageSize();
    DataSet->SQL().clear();
    DataSet->SQL().append(QStringLiteral("SELECT * FROM ") +
                          QuoteQualifiedName({GetContainer(), ObjectName}, GetDatabaseKind()));
    DataSet->Open();
}

bool TDataSetFrame::SessionReady()
{
    // A session the server ended is opened again first.
    return CheckConnectionFree(Connection) && RestoreFrameSession(this);
}

bool TDataSetFrame::OpenData(int Page)
{
    // A reload (an import into the table, a save in its designer) would drop the user's
    // typing unasked: it is posted first, as leaving the row does.
    if (WritingRecord() || !SessionReady() || !PostPendingRecord())
        return false;
    TWaitGuard wait;
    bool result = true;
    try {
        RecordCount = 0;
        DataForm->ClearControls();
        if (!Connection)
            throw Exception(UIStrings::DataPageNoConnection());
        bool editable = ObjectType == ItemType::Table;
        if (GetDatabaseKind() == DatabaseKind::MySQL && ObjectType != ItemType::Table) {
            QStringList sql{QStringLiteral("SELECT t.IS_UPDATABLE"),
                            QStringLiteral("FROM INFORMATION_SCHEMA.VIEWS t"),
                            QStringLiteral("WHERE t.TABLE_SCHEMA='") +
                                EscapeSQLString(Database, DatabaseKind::MySQL) + u'\'',
                            QStringLiteral("AND t.TABLE_NAME='") +
                                EscapeSQLString(ObjectName, DatabaseKind::MySQL) + u'\''};
            TMReadOnlyQuery *q = GetBaseQuery();
            q->Close();
            q->SQL() = sql;
            q->Open();
            if (!q->Eof() && q->FieldCount() > 0)
                editable = q->Fields()[0]->AsString().trimmed() == QStringLiteral("YES");
            q->Close();
        }
        if (!DataSet) {
            if (editable)
                DataSet = std::make_unique<TMQuery>(Connection);
            else
                DataSet = std::make_unique<TMReadOnlyQuery>(Connection);
            CountPostedRows(DataSet.get());
        } else {
            DataSet->Close();
        }
        DataSet->SetConnection(Connection);
        DataSet->BusyCaption = ObjectName;
        // Counting and reading a page of a large table wait on the server: not the window.
        DataSet->StatementRunner = [this](const std::function<void()> &Statement) {
            RunStatementOffMainThread(Statement);
        };
        // Posts and deletes wait on the server as page reads do: not the window.
        DataSet->WriteRunner = [this](const std::function<void()> &Write,
                                      const std::function<void()> &Done) {
            RunWriteOffMainThread(Write, Done);
        };
        ResultDataSet = nullptr;
        if (DataSource->DataSet() != DataSet.get())
            DataSource->SetDataSet(DataSet.get());
        RecordCount = CountRecords();
        LoadColumnInfos();
        LoadRowKeyOrder();
        FilterBtn->defaultAction()->setChecked(!FilterPanel->isHidden());
        ShowPage(Page);
    } catch (const std::exception &E) {
        if (DataSet)
            DataSet->Close();
        ShowError(E);
        result = false;
    }
    UpdateRecordControls();
    return result;
}

void TDataSetFrame::CountPostedRows(TDataSet *Value)
{
    // A session the server ended is opened again before a row goes to it; the row keeps the
    // user's values when that fails.
    const auto restore = [this] {
        if (!RestoreFrameSession(this))
            throw EAbort();
    };
    // The total was counted when the page opened: rows added or deleted here since count too.
    Value->BeforePost = [this, restore](TDataSet *D) {
        restore();
        PostingInsert = D->State() == dsInsert;
    };
    Value->BeforeDelete = [restore](TDataSet *) { restore(); };
    // A row posted or deleted here may have moved the page's first or last key.
    Value->AfterPost = [this](TDataSet *) {
        PageKeys.Page = 0;
        if (std::exchange(PostingInsert, false))
            ++RecordCount;
        UpdateStatus();
    };
    Value->AfterDelete = [this](TDataSet *) {
        PageKeys.Page = 0;
        RecordCount = std::max<qint64>(0, RecordCount - 1);
        UpdateStatus();
    };
}

QString TDataSetFrame::GetContainer() const
{
    const TDatabaseKind kind = GetDatabaseKind();
    // Firebird names no container in a statement: its database is the connection's file.
    if (kind == DatabaseKind::Firebird)
        return QString();
    return kind == DatabaseKind::MySQL || kind == DatabaseKind::SQLite ? Database : Schema;
}

QString TDataSetFrame::GetOrderByLine() const
{
    const QString sort = GetSortClause();
    if (sort.isEmpty())
        return RowKeyOrder.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + RowKeyOrder;
    // The sort clause begins with a quote character.
    return QStringLiteral("ORDER BY") + sort +
           (RowKeyOrder.isEmpty() ? QString() : u',' + RowKeyOrder);
}

QString TDataSetFrame::PrimaryKeyOrder()
{
    return PrimaryKeyItems().join(u',');
}

QStringList TDataSetFrame::PrimaryKeyItems()
{
    KeyItems.clear();
    KeyColumns.clear();
    PageKeys.Page = 0;
    if (!Connection)
        return {};
    try {
        KeyColumns = Connection->PrimaryKeyColumns(GetContainer(), ObjectName);
    } catch (const EDatabaseError &E) {
        if (E.ConnectionLost)
            throw;
        // A catalogue the user may not read: the row key of the kind orders the rows.
        KeyColumns.clear();
    }
    for (const QString &column : std::as_const(KeyColumns))
        KeyItems.append(QuoteName(column, GetDatabaseKind()));
    return KeyItems;
}

TDataSetFrame::TPagePlan TDataSetFrame::PlanPage(int Page) const
{
    TPagePlan plan;
    const qint64 size = GetPageSize();
    const qint64 before = qint64(Page - 1) * size;
    const qint64 on = std::clamp<qint64>(RecordCount - before, 0, size);
    plan.Rows = size;
    plan.Skip = before;
    // Without a sort the page follows the key alone: a neighbour of the page shown starts at
    // its key, and a page in the later half is counted from the end.
    if (KeyItems.isEmpty() || !GetSortClause().isEmpty() || Page < 1)
        return plan;
    const bool keys = PageKeys.Page > 0 && PageKeys.Filter == GetFilterText();
    if (keys && Page == PageKeys.Page + 1 && !PageKeys.Last.isEmpty()) {
        plan.Skip = 0;
        plan.KeyCondition = KeyCondition(PageKeys.Last, true);
    } else if (keys && Page == PageKeys.Page - 1 && !PageKeys.First.isEmpty()) {
        plan.Backward = true;
        plan.Skip = 0;
        plan.KeyCondition = KeyCondition(PageKeys.First, false);
    } else if (Page > 1 && Page <= GetPageCount() && before > RecordCount / 2 && on > 0) {
        plan.Backward = true;
        plan.Rows = on;
        plan.Skip = RecordCount - before - on;
    }
    return plan;
}

QString TDataSetFrame::PageWhereLine(const QString &Condition) const
{
    const QString filter = GetFilterText();
    if (filter.isEmpty())
        return Condition.isEmpty() ? QString() : QStringLiteral("WHERE ") + Condition;
    return QStringLiteral("WHERE ") + BracketedCondition(filter) +
           (Condition.isEmpty() ? QString() : QStringLiteral(" AND ") + Condition);
}

QString TDataSetFrame::KeyOrderList(bool Descending) const
{
    if (!Descending)
        return KeyItems.join(u',');
    QStringList items;
    for (const QString &item : KeyItems)
        items.append(item + QStringLiteral(" DESC"));
    return items.join(u',');
}

void TDataSetFrame::AppendPagePlan(QStringList &Lines, const TPagePlan &Plan, const QString &Limit,
                                   const QString &Alias) const
{
    const QString where = PageWhereLine(Plan.KeyCondition);
    if (!where.isEmpty())
        Lines.append(where);
    if (Plan.Backward) {
        // The page's rows, read backwards by the key's index, shown in key order.
        Lines.append(QStringLiteral("ORDER BY ") + KeyOrderList(true));
        if (!Limit.isEmpty())
            Lines.append(Limit);
        Lines.prepend(QStringLiteral("SELECT * FROM ("));
        Lines.append(QStringLiteral(") AS ") + Alias);
        Lines.append(QStringLiteral("ORDER BY ") + KeyOrderList(false));
        return;
    }
    const QString order = GetOrderByLine();
    if (!order.isEmpty())
        Lines.append(order);
    if (!Limit.isEmpty())
        Lines.append(Limit);
}

QString TDataSetFrame::KeyCondition(const QStringList &Values, bool After) const
{
    const TDatabaseKind kind = GetDatabaseKind();
    const QString beyond = After ? QStringLiteral(" > ") : QStringLiteral(" < ");
    // SQLite lets a key column hold NULL, which sorts first: rows before a key include them.
    const auto less = [&](const QString &Item, const QString &Operator, const QString &Value) {
        const QString compare = Item + Operator + Value;
        return !After && kind == DatabaseKind::SQLite
                   ? u'(' + Item + QStringLiteral(" IS NULL OR ") + compare + u')'
                   : compare;
    };
    if (KeyItems.size() == 1)
        return less(KeyItems[0], beyond, Values[0]);
    // A row value compares as the key orders; PostgreSQL reads it from the key's index.
    if (kind == DatabaseKind::PostgreSQL)
        return u'(' + KeyItems.join(u',') + u')' + beyond + u'(' + Values.join(u',') + u')';
    // Elsewhere spelled out, led by a range on the first column that an index can use.
    QStringList alternatives;
    for (int i = 0; i < KeyItems.size(); ++i) {
        QStringList terms;
        for (int j = 0; j < i; ++j)
            terms.append(KeyItems[j] + QStringLiteral(" = ") + Values[j]);
        terms.append(less(KeyItems[i], beyond, Values[i]));
        alternatives.append(u'(' + terms.join(QStringLiteral(" AND ")) + u')');
    }
    return u'(' +
           less(KeyItems[0], After ? QStringLiteral(" >= ") : QStringLiteral(" <= "), Values[0]) +
           QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) +
           QStringLiteral("))");
}

QStringList TDataSetFrame::CurrentKeyLiterals() const
{
    QStringList values;
    for (const QString &column : KeyColumns) {
        const TField *field = DataSet ? DataSet->FindField(column) : nullptr;
        if (!field || field->IsNull())
            return {};
        const QString text = field->AsString();
        switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
        case ftAutoInc:
            values.append(text);
            break;
        case ftString:
        case ftWideString:
        case ftFixedChar:
        case ftFixedWideChar:
            // A backslash, a NUL or a CR (written \0, \r) reads differently under MySQL's
            // NO_BACKSLASH_ESCAPES: the page is counted by offset instead.
            if (text.contains(u'\\') || text.contains(QChar(u'\0')) || text.contains(u'\r'))
                return {};
            values.append(u'\'' + EscapeSQLString(text, GetDatabaseKind()) + u'\'');
            break;
        default:
            return {};
        }
    }
    return values;
}

void TDataSetFrame::NotePageKeys(int Page)
{
    PageKeys.Page = 0;
    if (KeyColumns.isEmpty() || !GetSortClause().isEmpty() || !DataSet || !DataSet->Active() ||
        DataSet->Eof())
        return;
    DataSet->First();
    PageKeys.First = CurrentKeyLiterals();
    DataSet->Last();
    PageKeys.Last = CurrentKeyLiterals();
    DataSet->First();
    PageKeys.Filter = GetFilterText();
    PageKeys.Page = Page;
}

QString TDataSetFrame::ColumnPositionsOrder(int First)
{
    TMReadOnlyQuery *q = GetBaseQuery();
    q->Close();
    q->SQL() = QStringList{QStringLiteral("SELECT * FROM ") +
                               QuoteQualifiedName({GetContainer(), ObjectName}, GetDatabaseKind()),
                           QStringLiteral("WHERE 1=0")};
    q->Open();
    QStringList items;
    for (int i = 0; i < q->FieldCount(); ++i)
        if (!q->Fields()[i]->IsBlob())
            items.append(QString::number(First + i));
    q->Close();
    return items.join(u',');
}

void TDataSetFrame::LoadRowKeyOrder()
{
    RowKeyOrder = PrimaryKeyOrder();
    if (RowKeyOrder.isEmpty())
        RowKeyOrder = ColumnPositionsOrder();
}

void TDataSetFrame::HideLastField(int Count)
{
    if (!DataSet || !DataSet->Active())
        return;
    for (int i = std::max(0, DataSet->FieldCount() - Count); i < DataSet->FieldCount(); ++i)
        DataSet->Fields()[i]->SetVisible(false);
}

void TDataSetFrame::AppendFilterAndOrder(QStringList &Lines) const
{
    const QString filter = GetFilterText();
    if (!filter.isEmpty())
        Lines.append(QStringLiteral("WHERE ") + BracketedCondition(filter));
    const QString order = GetOrderByLine();
    if (!order.isEmpty())
        Lines.append(order);
}

qint64 TDataSetFrame::CountRecords()
{
    TWaitGuard wait;
    const TDatabaseKind kind = GetDatabaseKind();
    QStringList sql{QStringLiteral("SELECT COUNT(*) FROM"),
                    QuoteQualifiedName({GetContainer(), ObjectName}, kind)};
    const QString filter = GetFilterText();
    if (!filter.isEmpty())
        sql.append(QStringLiteral("WHERE ") + BracketedCondition(filter));
    TMReadOnlyQuery *q = GetBaseQuery();
    q->Close();
    q->SQL() = sql;
    q->StatementRunner = [this](const std::function<void()> &Statement) {
        RunStatementOffMainThread(Statement);
    };
    const auto direct = qScopeGuard([q] { q->StatementRunner = nullptr; });
    q->Open();
    const qint64 count = !q->Eof() && q->FieldCount() > 0 ? q->Fields()[0]->AsLargeInt() : 0;
    q->Close();
    ShownFilter = filter;
    return count;
}

void TDataSetFrame::LoadColumnInfos()
{
    ColumnInfos.clear();
    const TDatabaseKind kind = GetDatabaseKind();
    QStringList sql;
    const QString schema = EscapeSQLString(Schema, kind);
    const QString name = EscapeSQLString(ObjectName, kind);
    if (kind == DatabaseKind::Oracle) {
        sql = QStringList{QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, 0"),
                          QStringLiteral("FROM SYS.ALL_TAB_COLUMNS"),
                          QStringLiteral("WHERE OWNER='") + schema + u'\'',
                          QStringLiteral("AND TABLE_NAME='") + name + u'\'',
                          QStringLiteral("ORDER BY COLUMN_ID")};
    } else if (kind == DatabaseKind::Sybase || kind == DatabaseKind::SQLServer) {
        const bool newOwners = kind == DatabaseKind::SQLServer && Connection &&
                               Connection->ServerVersionNumber() >= 9000000;
        sql = QStringList{
            QStringLiteral("SELECT c.name, t.name, case c.status&0x80 when 0x80 then 1 else 0 end"),
            QStringLiteral("FROM syscolumns c"),
            QStringLiteral("JOIN sysobjects o ON o.id=c.id"),
            newOwners ? QStringLiteral("JOIN sys.schemas u ON u.schema_id=o.uid")
                      : QStringLiteral("JOIN sysusers u ON u.uid=o.uid"),
            kind == DatabaseKind::SQLServer
                ? QStringLiteral("JOIN systypes t ON t.xtype=c.xtype AND t.usertype=c.usertype")
                : QStringLiteral("JOIN systypes t ON t.usertype=c.usertype AND t.type=c.type"),
            QStringLiteral("WHERE u.name='") + schema + u'\'',
            QStringLiteral("AND o.name='") + name + u'\'',
            QStringLiteral("ORDER BY c.colid")};
    } else {
        return;
    }
    TMReadOnlyQuery *q = GetBaseQuery();
    q->Close();
    q->SQL() = sql;
    q->Open();
    while (!q->Eof()) {
        TColumnInfo info;
        info.Name = q->Fields()[0]->AsString();
        info.TypeName = q->Fields()[1]->AsString();
        info.Cast = q->Fields()[2]->AsInteger() == 1;
        ColumnInfos.append(info);
        q->Next();
    }
    q->Close();
}

int TDataSetFrame::GetPageSize() const
{
    const int size = TextToInt(PageSizeEdit->text());
    return size > 0 ? size : 1000;
}

int TDataSetFrame::GetPageNumber() const
{
    return TextToInt(PageEdit->text());
}

int TDataSetFrame::GetPageCount() const
{
    const int size = GetPageSize();
    if (size < 1)
        return 1;
    const qint64 count = RecordCount / size + (RecordCount % size > 0 ? 1 : 0);
    return int(std::max<qint64>(count, 1));
}

QString TDataSetFrame::GetFilterText() const
{
    const QString typed = FilterEdit->text().trimmed();
    // Refused text stays for the user to mend; the rows shown keep the filter they were read
    // with, so paging and reloading do not meet the same error again.
    return !RefusedFilter.isNull() && typed == RefusedFilter ? ShownFilter : typed;
}

QString TDataSetFrame::GetSortClause() const
{
    QStringList items;
    for (const QString &line : SortList) {
        const QString name = line.section(u'=', 0, 0);
        const QString value = line.section(u'=', 1).trimmed().toUpper();
        if (!name.isEmpty() && !value.isEmpty())
            items.append(QuoteName(name, GetDatabaseKind()) + u' ' + value);
    }
    return items.join(u',');
}

void TDataSetFrame::BuildSelectList(const QString &Prefix, bool WithXML, QString &List,
                                    bool WithGeometry, bool WithCast) const
{
    const TDatabaseKind kind = GetDatabaseKind();
    QStringList items;
    for (const TColumnInfo &info : ColumnInfos) {
        const QString quoted = QuoteName(info.Name, kind);
        if (WithCast && info.Cast) {
            items.append(QStringLiteral("CAST(") + quoted + QStringLiteral(" AS ") + info.TypeName +
                         QStringLiteral(") AS ") + quoted);
            continue;
        }
        QString item = Prefix.isEmpty() ? quoted : QuoteQualifiedName({Prefix, info.Name}, kind);
        if (WithXML && info.TypeName == QStringLiteral("XMLTYPE"))
            item += QStringLiteral(".getCLOBVal() AS ") + quoted;
        else if (WithGeometry && info.TypeName == QStringLiteral("SDO_GEOMETRY"))
            item += QStringLiteral(".get_WKB() AS ") + quoted;
        items.append(item);
    }
    List = items.join(u',');
}

void TDataSetFrame::PlainSelectList(QString &List) const
{
    BuildSelectList(QString(), false, List, false, false);
}

// ---- Pages -------------------------------------------------------------------------------------

void TDataSetFrame::GoToPage(int Page)
{
    if (!DataSet || WritingRecord())
        return;
    // The page shown stays, and so does its number.
    if (!SessionReady()) {
        if (ShownPage > 0)
            PageEdit->setText(QString::number(ShownPage));
        return;
    }
    if (!PostPendingRecord()) {
        PageEdit->setText(QString::number(ShownPage));
        return;
    }
    TWaitGuard wait;
    const int count = GetPageCount();
    if (Page > count)
        Page = count;
    if (Page < 1)
        Page = 1;
    PageEdit->setText(QString::number(Page));
    ShownPage = Page;
    try {
        DataGrid->SetEditorMode(false);
        // Controls hear of the new page once, when it is read; not from a destructor, where
        // an error would end the program.
        DataSet->DisableControls();
        try {
            OpenPage(Page);
            NotePageKeys(Page);
        } catch (...) {
            DataSet->EnableControls();
            throw;
        }
        DataSet->EnableControls();
    } catch (const std::exception &E) {
        PageKeys.Page = 0;
        DataSet->Close();
        ShowError(E);
    }
    const bool editing = DataSet->Active() && DataSet->CanModify();
    DataGrid->SetOptions(editing ? DataGrid->Options() | dgEditing
                                 : DataGrid->Options() & ~TDBGridOptions(dgEditing));
    SetTitleImages();
    UpdateRecordControls();
    UpdateMenus();
}

bool TDataSetFrame::PostPendingRecord()
{
    // Reading the rows again would drop the user's typing unasked: it is posted, as moving to
    // another row does.
    if (!DataSet || !DataSet->Active())
        return true;
    if (WritingRecord())
        return false;
    try {
        // The cell editor's pending text goes into the record first.
        DataGrid->SetEditorMode(false);
        if (DataSet->State() == dsEdit || DataSet->State() == dsInsert)
            DataSet->Post();
        return true;
    } catch (const std::exception &E) {
        // A refused post was shown by the query already (EAbort is skipped here).
        ShowError(E);
        UpdateRecordControls();
        return false;
    }
}

bool TDataSetFrame::GetModified() const
{
    const bool editing = DataSet && (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
    return TConnectionFrame::GetModified() || (editing && DataSet->Modified());
}

bool TDataSetFrame::CanClose()
{
    if (WritingRecord())
        return false;
    try {
        // What the cell editor and the record form still hold counts as typed.
        if (DataSet && DataSet->Active()) {
            DataGrid->SetEditorMode(false);
            if (DataSet->State() == dsEdit || DataSet->State() == dsInsert)
                DataSet->DataEvent(TDataEvent::UpdateData);
        }
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
    if (!GetModified())
        return true;
    switch (AskSaveOnClose(window(), GetObjectType(), GetObjectName())) {
    case QMessageBox::Yes:
        return CheckConnectionFree(Connection) && PostPendingRecord();
    case QMessageBox::No:
        // Not cancelled here: a later page's Cancel keeps this one with the row as typed.
        // Closing the dataset with the page drops the row unsent.
        return true;
    default:
        return false;
    }
}

void TDataSetFrame::ShowPage(int Page)
{
    GoToPage(Page);
    UpdateStatus();
}

void TDataSetFrame::ReloadPage()
{
    ShowPage(GetPageNumber());
}

void TDataSetFrame::FirstPageBtnClick()
{
    ShowPage(1);
    UpdateRecordControls();
}

void TDataSetFrame::PriorPageBtnClick()
{
    ShowPage(GetPageNumber() - 1);
    UpdateRecordControls();
}

void TDataSetFrame::NextPageBtnClick()
{
    ShowPage(GetPageNumber() + 1);
    UpdateRecordControls();
}

void TDataSetFrame::LastPageBtnClick()
{
    ShowPage(GetPageCount());
    UpdateRecordControls();
}

bool TDataSetFrame::PageEditKeyPress(QObject *, int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        ShowPage(GetPageNumber());
        return true;
    }
    return false;
}

bool TDataSetFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The menu's actions are not in the window, so their keys are the grid's own (the cell
    // editor keeps its own copy and paste).
    if (Watched == DataGrid &&
        (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(Event);
        const bool copy = key->matches(QKeySequence::Copy);
        if (copy || key->matches(QKeySequence::Paste)) {
            // Accepted, the override keeps the window's shortcuts from taking the key.
            if (Event->type() == QEvent::ShortcutOverride)
                Event->accept();
            else if (copy)
                CopyMenuClick();
            else
                PasteMenuClick();
            return true;
        }
    }
    if (Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (Watched == PageEdit || Watched == PageSizeEdit) {
            if (PageEditKeyPress(Watched, key->key()))
                return true;
            const QString text = key->text();
            // Only digits, "." and editing keys reach the edit.
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit() && text != u".")
                return true;
        } else if (Watched == FilterEdit &&
                   (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            FilterGoBtnClick();
            return true;
        }
    }
    return TConnectionFrame::eventFilter(Watched, Event);
}

// ---- Frame overrides ---------------------------------------------------------------------------

bool TDataSetFrame::Open()
{
    if (!TConnectionFrame::Open())
        return false;
    FilterEdit->clear();
    ShownFilter.clear();
    RefusedFilter = QString();
    SortList.clear();
    return OpenData(1);
}

QString TDataSetFrame::StatusText() const
{
    TDataSet *dataSet = ActiveDataSet();
    if (!dataSet)
        return QString();
    if (WritingRecord())
        return UIStrings::PostingRecordStatus();
    switch (dataSet->State()) {
    case dsEdit:
        return UIStrings::EditRecordStatus();
    case dsInsert:
        return UIStrings::InsertRecordStatus();
    case dsNewValue:
        return UIStrings::NewRecordStatus();
    default:
        break;
    }
    const int page = std::max(GetPageNumber(), 1);
    const qint64 row = dataSet->RecNo() + qint64(page - 1) * GetPageSize();
    return UIStrings::RowStatus(row, RecordCount) + QStringLiteral(";  ") +
           UIStrings::PageStatus(page, GetPageCount());
}

void TDataSetFrame::UpdateStatus()
{
    DoStatusChange(2, StatusText(),
                   TStatusBarMessage::RefreshConnection | TStatusBarMessage::RefreshAutoCommit, -1,
                   true);
}

void TDataSetFrame::HandleKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // The row is on its way to the server: no key of the page acts on it meanwhile.
    if (WritingRecord()) {
        Key = 0;
        return;
    }
    TConnectionFrame::HandleKeyDown(Key, Shift);
    const Qt::KeyboardModifiers held = Shift & ~Qt::KeypadModifier;
    TDataSet *dataSet = DataSource->DataSet();
    if (held == Qt::NoModifier) {
        if (!dataSet)
            return;
        if (Key == Qt::Key_Escape && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) {
            CancelRecordBtnClick();
            Key = 0;
        } else if (Key == Qt::Key_Delete && dataSet->Active() && dataSet->RecNo() >= 0 &&
                   DataGrid->hasFocus()) {
            DeleteRecordBtnClick();
            Key = 0;
        } else if (Key == Qt::Key_F2) {
            if (dataSet->State() == dsEdit || dataSet->State() == dsInsert)
                PostRecordBtnClick();
            else if (dataSet->Active() && dataSet->CanModify()) {
                if (dataSet->IsEmpty())
                    AddRecordBtnClick();
                else
                    EditRecordBtnClick();
            }
            Key = 0;
        } else if (Key == Qt::Key_F5) {
            ReloadRecordsBtnClick();
            Key = 0;
        }
    } else if (held == Qt::ControlModifier) {
        switch (Key) {
        case Qt::Key_Home:
            ShowPage(1);
            Key = 0;
            break;
        case Qt::Key_End:
            ShowPage(GetPageCount());
            Key = 0;
            break;
        case Qt::Key_PageDown:
            ShowPage(GetPageNumber() + 1);
            Key = 0;
            break;
        case Qt::Key_PageUp:
            ShowPage(GetPageNumber() - 1);
            Key = 0;
            break;
        case Qt::Key_O:
            if (ViewLOBPanel->isVisible()) {
                LoadDataBtnClick();
                Key = 0;
            }
            break;
        case Qt::Key_S:
            if (ViewLOBPanel->isVisible()) {
                SaveDataBtnClick();
                Key = 0;
            }
            break;
        default:
            break;
        }
    }
}

void TDataSetFrame::BeforeCommit()
{
    if (ButtonEnabled(PostRecordBtn))
        PostRecordBtnClick();
}

void TDataSetFrame::AfterCommit()
{
    ShowPage(GetPageNumber());
}

void TDataSetFrame::AfterRollback()
{
    ShowPage(GetPageNumber());
}

// ---- Filter and sort ---------------------------------------------------------------------------

void TDataSetFrame::FilterBtnClick()
{
    // Hidden, not visible: a frame not shown yet keeps its own state.
    FilterPanel->setVisible(FilterPanel->isHidden());
    FilterBtn->defaultAction()->setChecked(!FilterPanel->isHidden());
    if (FilterPanel->isVisible() && FilterEdit->isEnabled())
        FilterEdit->setFocus();
}

void TDataSetFrame::FilterGoBtnClick()
{
    if (WritingRecord() || !SessionReady() || !PostPendingRecord())
        return;
    // Go tries the text again, also text refused before.
    RefusedFilter = QString();
    const QString typed = GetFilterText();
    qint64 count = 0;
    try {
        count = CountRecords();
    } catch (const std::exception &E) {
        // A filter the server refuses: one error; the page keeps its rows, their count and its
        // commands, and the text stays in the edit to be mended.
        if (!typed.isEmpty())
            RefusedFilter = typed;
        ShowError(E);
        UpdateStatus();
        return;
    }
    RecordCount = count;
    ShowPage(GetPageNumber());
}

bool TDataSetFrame::CanSortField(const TField *Field) const
{
    if (!Field || Field->DataType() == ftBlob)
        return false;
    const TFieldType type = Field->DataType();
    if (type != ftMemo && type != ftFmtMemo && type != ftWideMemo)
        return true;
    const auto *query = dynamic_cast<const TDBReadOnlyQuery *>(Field->DataSet());
    return LongTextSorts(GetDatabaseKind(), query ? query->ColumnInfo(Field->Index()) : nullptr);
}

void TDataSetFrame::SetSortOrder(const QString &Name, const QString &Direction)
{
    ClearSortOrder(Name);
    const QString direction = Direction.toUpper();
    if (direction == QStringLiteral("ASC") || direction == QStringLiteral("DESC"))
        SortList.append(Name + u'=' + direction);
}

void TDataSetFrame::DropMissingSortColumns()
{
    SortList.removeIf([this](const QString &Line) {
        return !DataSet || !DataSet->FindField(Line.section(u'=', 0, 0));
    });
}

void TDataSetFrame::ClearSortOrder(const QString &Name)
{
    for (int i = SortList.size() - 1; i >= 0; --i)
        if (SortList.at(i).section(u'=', 0, 0) == Name)
            SortList.removeAt(i);
}

int TDataSetFrame::GetSortOrder(TColumn *Column) const
{
    if (!Column || !Column->Field())
        return 2;
    return SortOrderOf(Column->Field()->FieldName());
}

int TDataSetFrame::SortOrderOf(const QString &Name) const
{
    for (const QString &line : SortList)
        if (line.section(u'=', 0, 0) == Name) {
            const QString value = line.section(u'=', 1).trimmed().toUpper();
            return value == QStringLiteral("ASC") ? 0 : value == QStringLiteral("DESC") ? 1 : 2;
        }
    return 2;
}

void TDataSetFrame::SortSelected(const QString &Direction)
{
    if (!AllowSort)
        return;
    TColumn *column = DataGrid->SelectedColumn();
    if (!column || !CanSortField(column->Field()))
        return;
    const QStringList previous = SortList;
    const QString before = GetSortClause();
    SetSortOrder(column->Field()->FieldName(), Direction);
    ReloadSorted(previous, before);
}

void TDataSetFrame::ReloadSorted(const QStringList &Previous, const QString &PreviousClause)
{
    if (GetSortClause() == PreviousClause)
        return;
    // The rows shown keep the order they came in.
    if (WritingRecord() || !SessionReady()) {
        SortList = Previous;
        return;
    }
    ReloadPage();
}

void TDataSetFrame::DataGridTitleClick(TColumn *Column)
{
    if (!AllowSort || !Column || !CanSortField(Column->Field()))
        return;
    if (DataGrid->SelectedColumn() != Column && ActiveDataSet())
        DataGrid->SetCol(Column->Index() + DataGrid->FixedCols());
    const int order = GetSortOrder(Column);
    const QStringList previous = SortList;
    const QString before = GetSortClause();
    SetSortOrder(Column->Field()->FieldName(), order == 2   ? QStringLiteral("ASC")
                                               : order == 0 ? QStringLiteral("DESC")
                                                            : QString());
    ReloadSorted(previous, before);
}

void TDataSetFrame::SortBtnClick()
{
    if (!AllowSort)
        return;
    TColumn *column = DataGrid->SelectedColumn();
    const int order = GetSortOrder(column);
    SortSelected(order == 2   ? QStringLiteral("ASC")
                 : order == 0 ? QStringLiteral("DESC")
                              : QString());
}

void TDataSetFrame::SortASCMenuClick()
{
    SortSelected(QStringLiteral("ASC"));
}

void TDataSetFrame::SortDESCMenuClick()
{
    SortSelected(QStringLiteral("DESC"));
}

void TDataSetFrame::SortNoneMenuClick()
{
    SortSelected(QString());
}

void TDataSetFrame::SortClearAllMenuClick()
{
    if (!AllowSort || SortList.isEmpty())
        return;
    const QStringList previous = SortList;
    const QString before = GetSortClause();
    SortList.clear();
    ReloadSorted(previous, before);
}

void TDataSetFrame::SortPopupMenuPopup()
{
    const int order = GetSortOrder(DataGrid->SelectedColumn());
    const bool sortable = AllowSort && DataGrid->SelectedColumn() &&
                          CanSortField(DataGrid->SelectedColumn()->Field());
    const QList<QAction *> items[] = {{SortASCMenu, GridSortASCMenu},
                                      {SortDESCMenu, GridSortDESCMenu},
                                      {SortNoneMenu, GridSortNoneMenu}};
    for (int i = 0; i < 3; ++i)
        for (QAction *item : items[i]) {
            item->setChecked(order == i);
            item->setEnabled(sortable);
        }
    SortClearAllMenu->setEnabled(AllowSort && !SortList.isEmpty());
    GridSortClearAllMenu->setEnabled(AllowSort && !SortList.isEmpty());
}

void TDataSetFrame::SetTitleImages()
{
    if (DataGrid->DataModel())
        DataGrid->DataModel()->RefreshTitles();
}

// ---- Views -------------------------------------------------------------------------------------

void TDataSetFrame::SetViewMethod(int Method)
{
    ViewMethod = Method == ViewMethods::Form ? ViewMethods::Form : ViewMethods::Grid;
    ViewDataPanel->setCurrentWidget(ViewMethod == ViewMethods::Grid
                                        ? static_cast<QWidget *>(DataGrid)
                                        : static_cast<QWidget *>(DataForm));
    ViewDataMethodBtn->defaultAction()->setText(
        ViewMethod == ViewMethods::Grid ? UIStrings::FormView() : UIStrings::GridView());
    FocusView();
}

void TDataSetFrame::ViewDataMethodBtnClick()
{
    SetViewMethod(ViewMethod == ViewMethods::Grid ? ViewMethods::Form : ViewMethods::Grid);
}

void TDataSetFrame::GridMenuClick()
{
    SetViewMethod(ViewMethods::Grid);
}

void TDataSetFrame::FormMenuClick()
{
    SetViewMethod(ViewMethods::Form);
}

void TDataSetFrame::ViewDataMethodPopupMenuPopup()
{
    GridMenu->setChecked(ViewMethod == ViewMethods::Grid);
    FormMenu->setChecked(ViewMethod == ViewMethods::Form);
}

void TDataSetFrame::FocusView()
{
    QWidget *view = ViewMethod == ViewMethods::Grid ? static_cast<QWidget *>(DataGrid)
                                                    : static_cast<QWidget *>(DataForm);
    if (view->isVisible() && view->isEnabled())
        view->setFocus();
}

void TDataSetFrame::SetLOBRatio(double Value)
{
    LOBRatio = Value > 0 && Value < 1 ? Value : 0.5;
    const int total = BottomSplitter->height();
    if (total > 0 && ViewLOBPanel->isVisible()) {
        const int lower = int(height() * LOBRatio);
        BottomSplitter->setSizes({std::max(total - lower, 0), lower});
    }
}

void TDataSetFrame::resizeEvent(QResizeEvent *Event)
{
    TConnectionFrame::resizeEvent(Event);
    SetLOBRatio(LOBRatio);
}

void TDataSetFrame::BottomSplitterMoved()
{
    if (height() > 0)
        LOBRatio = double(ViewLOBPanel->height()) / height();
}

TField *TDataSetFrame::GetSelectedField() const
{
    return ActiveDataSet() ? DataGrid->SelectedField() : nullptr;
}

// ---- Record controls ---------------------------------------------------------------------------

void TDataSetFrame::DataSourceStateChange()
{
    if (Closing)
        return;
    UpdateStatus();
    TDataSet *dataSet = ActiveDataSet();
    if (dataSet) {
        // A row on its way to the server takes no record command (Stop only); the commands
        // stay in their places meanwhile.
        const bool writing = WritingRecord();
        const bool modify = dataSet->CanModify() && !writing;
        const TDataSetState state = dataSet->State();
        SetEnabled(FilterBtn, true);
        SetEnabled(SortBtn, true);
        SetVisible(ImportBtn, dataSet->CanModify());
        SetEnabled(ImportBtn, modify);
        ImportMenu->setVisible(dataSet->CanModify());
        ImportMenu->setEnabled(modify);
        SetVisible(ExportBtn, true);
        ExportMenu->setVisible(true);
        ImportExportMenuSep->setVisible(true);
        SetEnabled(AddRecordBtn, modify && state != dsInsert);
        SetEnabled(DeleteRecordBtn, modify && dataSet->RecNo() >= 1);
        SetEnabled(EditRecordBtn, modify && state != dsEdit);
        SetEnabled(PostRecordBtn, modify && (state == dsEdit || state == dsInsert));
        SetEnabled(CancelRecordBtn, modify && (state == dsEdit || state == dsInsert));
        for (QToolButton *button : {ViewMemoBtn, ViewImageBtn, ViewHexBtn})
            SetEnabled(button, true);
        DataMemo->SetReadOnly(!modify);
        DataHexEdit->SetReadOnly(!modify);
        SetEnabled(LoadDataBtn, modify);
        SetEnabled(ClearDataBtn, modify);
    } else {
        SetVisible(ImportBtn, false);
        SetVisible(ExportBtn, false);
        ImportMenu->setVisible(false);
        ExportMenu->setVisible(false);
        ImportExportMenuSep->setVisible(false);
        for (QToolButton *button :
             {FilterBtn, SortBtn, AddRecordBtn, DeleteRecordBtn, EditRecordBtn, PostRecordBtn,
              CancelRecordBtn, ViewMemoBtn, ViewImageBtn, ViewHexBtn, LoadDataBtn, ClearDataBtn})
            SetEnabled(button, false);
        DataMemo->SetReadOnly(true);
        DataHexEdit->SetReadOnly(true);
    }
}

void TDataSetFrame::ShowWriting(bool Writing)
{
    SetVisible(StopWriteBtn, Writing);
    SetEnabled(StopWriteBtn, Writing);
    UpdateRecordControls();
    DataSourceStateChange();
}

void TDataSetFrame::UpdateRecordControls()
{
    TDataSet *dataSet = ActiveDataSet();
    QList<QToolButton *> all{FirstRecordBtn,  PriorRecordBtn,  NextRecordBtn, LastRecordBtn,
                             AddRecordBtn,    DeleteRecordBtn, EditRecordBtn, PostRecordBtn,
                             CancelRecordBtn, ViewMemoBtn,     ViewImageBtn,  ViewHexBtn,
                             FirstPageBtn,    PriorPageBtn,    NextPageBtn,   LastPageBtn,
                             ReloadRecordsBtn};
    if (!dataSet) {
        for (QToolButton *button : all)
            SetEnabled(button, false);
        PageEdit->setEnabled(false);
        PageSizeEdit->setEnabled(false);
        PageSizeLabel->setEnabled(false);
    } else {
        const qint64 row = dataSet->RecNo();
        const bool modify = dataSet->CanModify() && !WritingRecord();
        const TDataSetState state = dataSet->State();
        const bool editing = state == dsEdit || state == dsInsert || state == dsNewValue;
        SetEnabled(FirstRecordBtn, row > 1);
        SetEnabled(PriorRecordBtn, row > 1);
        SetEnabled(NextRecordBtn, row < dataSet->RecordCount());
        SetEnabled(LastRecordBtn, row < dataSet->RecordCount());
        SetEnabled(AddRecordBtn, modify && state != dsInsert && state != dsNewValue);
        SetEnabled(DeleteRecordBtn, modify && row >= 1);
        SetEnabled(EditRecordBtn, modify && !editing);
        SetEnabled(PostRecordBtn, modify && editing);
        SetEnabled(CancelRecordBtn, modify && editing);
        for (QToolButton *button : {ViewMemoBtn, ViewImageBtn, ViewHexBtn})
            SetEnabled(button, true);
        PageEdit->setEnabled(true);
        PageSizeEdit->setEnabled(true);
        PageSizeLabel->setEnabled(true);
        const int page = GetPageNumber();
        SetEnabled(FirstPageBtn, page > 1);
        SetEnabled(PriorPageBtn, page > 1);
        SetEnabled(NextPageBtn, page < GetPageCount());
        SetEnabled(LastPageBtn, page < GetPageCount());
        SetEnabled(ReloadRecordsBtn, true);
    }
    FocusView();
}

void TDataSetFrame::DataGridRowSelectChanged()
{
    UpdateRecordControls();
    UpdateStatus();
}

// ---- Record commands ---------------------------------------------------------------------------

void TDataSetFrame::FirstRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->First();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::PriorRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Prior();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::NextRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Next();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::LastRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Last();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::ReadAllRows(TDataSet *DataSet)
{
    if (FReadingAll || !DataSet || !DataSet->MoreRows())
        return;
    FReadingAll = DataSet;
    FStopReading = false;
    FReadProgress = new QProgressDialog(UIStrings::ReadingRows(DataSet->RecordCount()),
                                        UIStrings::Stop(), 0, 0, this);
    FReadProgress->setObjectName(QStringLiteral("ReadRowsProgress"));
    FReadProgress->setWindowModality(Qt::WindowModal);
    FReadProgress->setMinimumDuration(300);
    FReadProgress->setAutoClose(false);
    FReadProgress->setAutoReset(false);
    connect(FReadProgress, &QProgressDialog::canceled, this, [this] { FStopReading = true; });
    ReadNextBatch();
}

void TDataSetFrame::ReadNextBatch()
{
    QPointer<TDataSetFrame> self(this);
    TDataSet *dataSet = FReadingAll;
    const auto joined = [self, dataSet](qint64, std::exception_ptr Error) {
        if (!self || self->FReadingAll != dataSet)
            return;
        const bool stop =
            self->FStopReading || (self->FReadProgress && self->FReadProgress->wasCanceled());
        if (Error || stop || !dataSet->MoreRows()) {
            self->AllRowsRead(Error, !Error && !dataSet->MoreRows());
            return;
        }
        if (self->FReadProgress)
            self->FReadProgress->setLabelText(UIStrings::ReadingRows(dataSet->RecordCount()));
        self->ReadNextBatch();
    };
    try {
        // Where the dataset cannot read in the background it reads here, batch by batch.
        if (!dataSet->FetchMoreRowsInBackground(0, joined)) {
            if (!dataSet->FetchingRows())
                dataSet->FetchMoreRows(0);
            QMetaObject::invokeMethod(
                this, [joined] { joined(0, nullptr); }, Qt::QueuedConnection);
        }
    } catch (...) {
        AllRowsRead(std::current_exception(), false);
    }
}

void TDataSetFrame::AllRowsRead(std::exception_ptr Error, bool Complete)
{
    TDataSet *dataSet = std::exchange(FReadingAll, nullptr);
    if (FReadProgress)
        FReadProgress->deleteLater();
    FReadProgress = nullptr;
    try {
        if (Error)
            std::rethrow_exception(Error);
        if (Complete && dataSet->Active())
            dataSet->Last();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::AddRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Append();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    FocusView();
}

void TDataSetFrame::EditRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Edit();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    FocusView();
}

void TDataSetFrame::PostRecordBtnClick()
{
    // A second Post while the first waits on the server does nothing.
    if (WritingRecord() || !CheckConnectionFree(Connection))
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet()) {
            // The cell editor's pending text goes into the record first.
            DataGrid->SetEditorMode(false);
            dataSet->Post();
        }
    } catch (const std::exception &E) {
        // A refused post was shown by the query already (EAbort is skipped here).
        ShowError(E);
    }
    UpdateRecordControls();
    FocusView();
}

void TDataSetFrame::CancelRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Cancel();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    FocusView();
}

void TDataSetFrame::DeleteRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        TDataSet *dataSet = ActiveDataSet();
        if (!dataSet || dataSet->IsEmpty() || !CheckConnectionFree(Connection))
            return;
        if (QMessageBox::question(this, UIStrings::Confirm(), UIStrings::ConfirmDeleteRecords(),
                                  QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
            return;
        dataSet->Delete();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::ReloadRecordsBtnClick()
{
    if (WritingRecord() || !SessionReady())
        return;
    TWaitGuard wait;
    try {
        TDataSet *dataSet = ActiveDataSet();
        // Rows added or removed since the page opened change the pages: without a new count
        // the added rows could never be paged to.
        const bool tablePage = DataSet && dataSet == DataSet.get();
        if (tablePage) {
            if (!PostPendingRecord())
                return;
            RecordCount = CountRecords();
        }
        const TDatabaseKind kind = GetDatabaseKind();
        if (kind == DatabaseKind::Sybase || kind == DatabaseKind::SQLServer ||
            (tablePage && GetPageNumber() > GetPageCount()))
            GoToPage(GetPageNumber());
        else if (dataSet) {
            const quint64 layout = dataSet->LayoutGeneration();
            bool failed = false;
            try {
                dataSet->Refresh();
            } catch (const EDatabaseError &E) {
                // An order by column positions names a column the table no longer has.
                if (!tablePage || E.ConnectionLost)
                    throw;
                failed = true;
            }
            // The table's columns changed meanwhile: the page is set up again as when it
            // opened (row key, key order, computed columns, hidden fields, sort).
            if (tablePage && (failed || dataSet->LayoutGeneration() != layout)) {
                DropMissingSortColumns();
                OpenData(GetPageNumber());
            }
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateStatus();
    UpdateRecordControls();
    FocusView();
}

void TDataSetFrame::ParentBtnClick()
{
    LocateInTree();
}

void TDataSetFrame::DesignBtnClick()
{
    DoOpenObject();
}

void TDataSetFrame::ImportBtnClick()
{
    ImportIntoTable();
}

void TDataSetFrame::ExportBtnClick()
{
    ExportTable(DataSource->DataSet());
}
