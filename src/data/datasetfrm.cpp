// The data grid frame: its controls, set-up, frame overrides (open, close, keys) and views.

#include "data/datasetfrm.h"

#include "controls/MDBGrid.h"
#include "controls/MDBImage.h"
#include "controls/MDBMemo.h"
#include "controls/MHexEditor.h"
#include "controls/MToolBar.h"
#include "controls/imagelist.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "data/dataformfrm.h"
#include "platform/dataset/datalink.h"
#include "platform/dataset/datasetmodel.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/closequestion.h"
#include "shell/connectionbusy.h"
#include "shell/mainfrm.h"
#include "shell/mainimages.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace
{
// The theme icons the frame's buttons show.
constexpr const char *FrameIcons[] = {
    "edit-find",     "view-sort-ascending", "go-next",         "document-open",
    "document-save", "edit-clear",          "go-top",          "go-up",
    "go-down",       "go-bottom",           "list-add",        "list-remove",
    "document-edit", "dialog-ok-apply",     "dialog-cancel",   "process-stop",
    "view-refresh",  "text-x-generic",      "image-x-generic", "application-octet-stream",
    "go-first",      "go-previous",         "go-last",
};

// One of FrameIcons (the main window looks them up ahead).
QIcon FrameIcon(const char *Name)
{
    // A name the theme lacks gives an empty icon, and the button then has only its caption or
    // hint.
    return QIcon::fromTheme(QLatin1String(Name));
}

QIcon CommandIcon(int Index)
{
    // Without a main window or its image list the icon is empty, so the frame can still be built.
    if (MainForm && MainForm->ChildToolBarImageList)
        return MainForm->ChildToolBarImageList->Icon(Index);
    return QIcon();
}

QToolButton *AddButton(QToolBar *Bar, const QString &Name, const QString &Caption,
                       const QIcon &Icon, const QString &Hint = QString())
{
    // The tool bar makes the button for the action, and the action becomes its default one. The
    // two need separate object names: "SortBtn" is the button and "SortBtnAction" its action.
    // Later changes of state go through the action, as in SetEnabled and SetVisible.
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

// The action's own flags are tested, not the widget's, so the answer does not depend on the frame
// being on screen. BeforeCommit relies on this to tell whether a row can be posted.
bool ButtonEnabled(const QToolButton *Button)
{
    return Button && Button->defaultAction() && Button->defaultAction()->isEnabled() &&
           Button->defaultAction()->isVisible();
}
} // namespace

// ---- Tool buttons ------------------------------------------------------------------------------

void TDataSetFrame::SetEnabled(QToolButton *Button, bool Value)
{
    // The button mirrors its default action, so the state is set there and the button follows. A
    // missing button or action is passed over.
    if (Button && Button->defaultAction())
        Button->defaultAction()->setEnabled(Value);
}

void TDataSetFrame::SetVisible(QToolButton *Button, bool Value)
{
    // A tool bar lays out its buttons by their actions, so hiding the action also closes the gap.
    // Hiding it also turns off its shortcut, which matters for the Stop button's Esc.
    if (Button && Button->defaultAction())
        Button->defaultAction()->setVisible(Value);
}

// ---- Construction ------------------------------------------------------------------------------

QStringList TDataSetFrame::ThemeIconNames()
{
    // Built from the same table the buttons use, so an icon added to FrameIcons is also among the
    // names looked up ahead.
    QStringList names;
    for (const char *name : FrameIcons)
        names.append(QLatin1String(name));
    return names;
}

// The components must exist before the source is attached and before the view is chosen, since
// those steps use them directly. The frame owns DataSource through a plain pointer and deletes it
// in the destructor.
TDataSetFrame::TDataSetFrame(QWidget *AOwner) : TConnectionFrame(AOwner)
{
    setObjectName(QStringLiteral("DataSetFrame"));
    DataSource = new TDataSource;
    CreateComponents();
    if (AppConfig)
        SetLOBRatio(AppConfig->GetDataPanelHeight());
    const int pageSize = AppConfig ? AppConfig->GetPageSize() : 0;
    // A page size of zero or less, or no configuration at all, gives 1000 rows.
    PageSizeEdit->setText(QString::number(pageSize > 0 ? pageSize : 1000));
    DataGrid->SetDataSource(DataSource);
    DataForm->SetDataSource(DataSource);
    // Set while the form has no controls yet: the form wires the menu to each control only as it
    // is added.
    DataForm->SetPopupMenu(DataGridPopupMenu);
    // Entering a control of the form moves the grid to the same field. A field without a column
    // gives a negative index and is ignored, and a column already selected is not set again.
    // SetCol counts the fixed columns, so with one of them, column 3 is set as 4.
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
    // No dataset is attached yet, so the commands that change or view a value start disabled.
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
    // Set before the teardown below, so that code it runs can tell the frame is going away.
    Closing = true;
    if (AppConfig) {
        // The settings are saved while the page size edit and the split still hold the user's
        // values.
        AppConfig->SetDataPanelHeight(LOBRatio);
        AppConfig->SetPageSize(GetPageSize());
    }
    // The order matters: first the callbacks are cut, so detaching does not call into this frame;
    // then the views let go of the source, the source lets go of the dataset, and the dataset is
    // destroyed. Only then is the source itself deleted, when nothing here refers to it.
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
    // The connection is told last, once this frame's dataset no longer exists.
    if (Connection)
        Connection->ReleaseKeptWritesLater();
}

// Builds the frame from top to bottom: tool bar, filter panel, grid or form with the viewers under
// it, then the record tool bar. The handlers are connected at the end, because they name buttons,
// menus and edits from the whole frame. A new command needs its item made in the matching section
// and its handler connected there.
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
                          FrameIcon("edit-find"));
    // A click toggles the check mark by itself, so code that shows or hides the panel otherwise
    // must set the mark too.
    FilterBtn->defaultAction()->setCheckable(true);
    SortBtn = AddButton(ToolBar, QStringLiteral("SortBtn"), UIStrings::SortCaption(),
                        FrameIcon("view-sort-ascending"));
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
    // Unlike the view items further down, these are in no action group, so checking one does not
    // uncheck the others.
    for (QAction *item : {SortASCMenu, SortDESCMenu, SortNoneMenu})
        item->setCheckable(true);
    SortBtn->setMenu(SortPopupMenu);
    // The button's face runs its own click handler; only the arrow beside it opens the menu.
    SortBtn->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar->addSeparator();
    ImportBtn = AddButton(ToolBar, QStringLiteral("ImportBtn"), UIStrings::ImportData(),
                          CommandIcon(MainImages::ImportData));
    ExportBtn = AddButton(ToolBar, QStringLiteral("ExportBtn"), UIStrings::ExportData(),
                          CommandIcon(MainImages::ExportData));
    ToolBar->addSeparator();
    // The button names the view a click leads to, not the one shown; SetViewMethod changes the
    // caption with each switch.
    ViewDataMethodBtn =
        AddButton(ToolBar, QStringLiteral("ViewDataMethodBtn"), UIStrings::FormView(), QIcon());
    ViewDataMethodPopupMenu = new QMenu(this);
    ViewDataMethodPopupMenu->setObjectName(QStringLiteral("ViewDataMethodPopupMenu"));
    GridMenu =
        AddMenuItem(ViewDataMethodPopupMenu, QStringLiteral("GridMenu"), UIStrings::GridView());
    FormMenu =
        AddMenuItem(ViewDataMethodPopupMenu, QStringLiteral("FormMenu"), UIStrings::FormView());
    // The group is exclusive, so checking one of the two views unchecks the other.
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
    FilterGoBtn->setIcon(FrameIcon("go-next"));
    filterLayout->addWidget(FilterGoBtn);
    FilterPanel->hide();
    // Enter in the edit is caught by eventFilter and applies the filter, as the button beside it
    // does.
    FilterEdit->installEventFilter(this);
    layout->addWidget(FilterPanel);

    // Data panel: grid or form above, the value viewers below.
    DataPanel = new QWidget(this);
    DataPanel->setObjectName(QStringLiteral("DataPanel"));
    auto *dataLayout = new QVBoxLayout(DataPanel);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    BottomSplitter = new QSplitter(Qt::Vertical, DataPanel);
    BottomSplitter->setObjectName(QStringLiteral("BottomSplitter"));
    // Neither part can be dragged down to nothing, so a viewer that is open stays reachable.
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
                  FrameIcon("document-open"), UIStrings::LoadFromFileHint());
    SaveDataBtn = AddButton(LOBToolBar, QStringLiteral("SaveDataBtn"), UIStrings::SaveToFileHint(),
                            FrameIcon("document-save"), UIStrings::SaveToFileHint());
    ClearDataBtn = AddButton(LOBToolBar, QStringLiteral("ClearDataBtn"), UIStrings::ClearDataHint(),
                             FrameIcon("edit-clear"), UIStrings::ClearDataHint());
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
        // The three viewers share one layout with equal stretch. A hidden widget takes no room
        // there, so when one viewer is shown it has the full width beside the tool bar.
        lobLayout->addWidget(viewer, 1);
        viewer->setContextMenuPolicy(Qt::CustomContextMenu);
        // The viewers cover the panel, so each needs its own connection. The position is relative
        // to the widget clicked and must be mapped from that widget.
        connect(viewer, &QWidget::customContextMenuRequested, this, [this, viewer](QPoint At) {
            // The preparing call decides whether the menu opens at all; false shows nothing.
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
    // Ctrl+O here and Ctrl+S below are only displayed by the menu; HandleKeyDown runs them while
    // the value panel is visible.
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

    // This menu serves the record form too: the constructor hands it to DataForm, whose controls
    // open it for the field clicked.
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
    // The submenu has its own three order items, apart from those of the sort button's menu. Both
    // sets run the same handlers, so the marks of each set have to be kept in step with the sort
    // order separately.
    SortMenu = new QMenu(UIStrings::SortCaption(), DataGridPopupMenu);
    SortMenu->setObjectName(QStringLiteral("SortMenu"));
    // This action stands for the submenu's entry in the grid menu; enabling or hiding the entry
    // goes through it.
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
    // The bar shows icons only, so the hint serves both as the caption and as the tool tip.
    auto recordButton = [this](const char *Name, const QString &Hint, const char *Icon) {
        return AddButton(RecordToolBar, QString::fromLatin1(Name), Hint, FrameIcon(Icon), Hint);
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
    // While it is hidden its Esc shortcut is inactive as well, which leaves Esc to cancel an edit
    // in HandleKeyDown.
    SetVisible(StopWriteBtn, false);
    ReloadRecordsBtn =
        recordButton("ReloadRecordsBtn", UIStrings::ReloadRecordsHint(), "view-refresh");
    RecordToolBar->addSeparator();
    ViewMemoBtn = recordButton("ViewMemoBtn", UIStrings::ViewMemoHint(), "text-x-generic");
    ViewImageBtn = recordButton("ViewImageBtn", UIStrings::ViewImageHint(), "image-x-generic");
    ViewHexBtn = recordButton("ViewHexBtn", UIStrings::ViewHexHint(), "application-octet-stream");
    // Checkable but not grouped, so a click changes the mark of the clicked button alone.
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
    // A tool bar holds a widget through an action of its own, which is what must be hidden to hide
    // the edit. SetObjectType finds that action again by its widget.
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
    // As with the page number, keys typed here pass through eventFilter, which hands them to
    // PageEditKeyPress before the edit sees them.
    PageSizeEdit->installEventFilter(this);
    RecordToolBar->addWidget(PageSizeEdit)->setObjectName(QStringLiteral("PageSizeEditAction"));
    layout->addWidget(RecordToolBar);

    // Handlers.
    auto onClick = [this](QToolButton *Button, void (TDataSetFrame::*Handler)()) {
        // Connected to the action, not to the button's click, so a shortcut of the action runs the
        // handler too; Stop's Esc depends on it. With the frame as context, the connection ends
        // when the frame does.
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
    // The grid menu's sort items lead to the handlers of the sort button's menu, so both act alike
    // on the selected column.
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

    // A scroll area reports the position relative to its viewport. Mapped from the grid itself,
    // the menu would be off by the size of the headers.
    connect(DataGrid, &QWidget::customContextMenuRequested, this, [this](QPoint At) {
        if (DataGridPopupMenuPopup())
            DataGridPopupMenu->popup(DataGrid->viewport()->mapToGlobal(At));
    });
    // The header reports the logical section, so the right column is found even after the user has
    // dragged columns into another order.
    connect(DataGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int Section) { DataGridTitleClick(DataGrid->Columns(Section)); });
    DataGrid->OnRowSelectChanged = [this](QObject *, int, int) { DataGridRowSelectChanged(); };
    DataGrid->OnColSelectChanged = [this](TColumn *Column) { DataGridColSelectChanged(Column); };
    if (DataGrid->DataModel())
        DataGrid->DataModel()->TitleDecoration = [this](const TField *Field) -> QVariant {
            // SortOrderOf gives 0 for ascending and 2 for not sorted; what remains is taken as
            // descending. For 2, or without the main window's images, the title gets no icon.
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
    // The page edit, the size label and the size edit were added as widgets, so their actions are
    // found by asking the bar which widget each action holds.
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
    // The button is captioned with the folder it leads back to. Without a folder the previous
    // caption stays.
    if (FolderNode)
        ParentBtn->defaultAction()->setText(FolderNode->text(0));
}

void TDataSetFrame::SetConnection(TMConnection *Value)
{
    TConnectionFrame::SetConnection(Value);
}

// Switches the grid, form and viewers to another dataset, or to none when Value is null. The old
// dataset's viewer and form controls are dropped before the source changes, so none of them is
// still bound to fields of a dataset that is being replaced. Counts, titles, buttons and menus are
// brought up to date after the change, since they are read from the new dataset.
void TDataSetFrame::SetDataSet(TDataSet *Value)
{
    SetLOBView(LOBViews::None);
    DataForm->ClearControls();
    // The scroll bars are off during the switch, so they do not come and go while the columns are
    // rebuilt. They must be turned back on at the end, so an early return must not be added
    // between.
    DataGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DataGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ResultDataSet = Value;
    DataSource->SetDataSet(Value);
    // The format is set on binary floating-point fields only; exact decimals keep the format they
    // have.
    if (Value && Value->Active())
        for (TField *field : Value->Fields())
            if (field->DataType() == ftFloat)
                field->SetDisplayFormat(QStringLiteral("0.######"));
    // A missing or closed dataset counts as having no rows.
    RecordCount = Value && Value->Active() ? Value->RecordCount() : 0;
    // Only the editing bit changes and the grid's other options are kept. A result that cannot be
    // modified opens no cell editor.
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
    // Unbound, the form removes its controls and stops following the dataset; bound again, its
    // link has it build them anew.
    DataForm->SetDataSource(Bind ? DataSource : nullptr);
}

TDataSet *TDataSetFrame::GetDataSet() const
{
    return DataSource->DataSet();
}

TDataSet *TDataSetFrame::ActiveDataSet() const
{
    // Null stands for both no dataset and a closed one, so callers need a single test before they
    // read rows.
    TDataSet *dataSet = DataSource->DataSet();
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

bool TDataSetFrame::CanModify() const
{
    TDataSet *dataSet = DataSource->DataSet();
    return dataSet && dataSet->CanModify();
}

// ---- Frame overrides ---------------------------------------------------------------------------

bool TDataSetFrame::GetModified() const
{
    // Opening a row for editing is not a change by itself: the dataset must also report something
    // modified. A row in edit with nothing typed does not bring up the question on closing.
    const bool editing = DataSet && (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
    return TConnectionFrame::GetModified() || (editing && DataSet->Modified());
}

// Decides whether the page may close, in an order that matters. A row being written blocks it,
// then text still held in editors is moved into the dataset, and only then is GetModified asked.
// Without the second step, text just typed would not be seen and would be dropped without a
// question.
bool TDataSetFrame::CanClose()
{
    if (WritingRecord())
        return false;
    try {
        // What the cell editor and the record form still hold counts as typed.
        if (DataSet && DataSet->Active()) {
            // Leaving editor mode hands over the grid's open cell. The event after it asks the
            // bound controls for theirs, and only makes sense while the row is in edit or insert.
            DataGrid->SetEditorMode(false);
            if (DataSet->State() == dsEdit || DataSet->State() == dsInsert)
                DataSet->DataEvent(TDataEvent::UpdateData);
        }
    } catch (const std::exception &E) {
        // A value the field refuses is reported and keeps the page open, so the user can correct
        // it.
        ShowError(E);
        return false;
    }
    if (!GetModified())
        return true;
    switch (AskSaveOnClose(window(), GetObjectType(), GetObjectName())) {
    case QMessageBox::Yes:
        // The page closes only if the connection is free and the row was posted. On a busy
        // connection the post is not tried, and a failed post keeps the page open with its row.
        return CheckConnectionFree(Connection) && PostPendingRecord();
    case QMessageBox::No:
        // Not cancelled here: a later page's Cancel keeps this one with the row as typed.
        // Closing the dataset with the page drops the row unsent.
        return true;
    // Cancel, or closing the question without an answer, keeps the page.
    default:
        return false;
    }
}

bool TDataSetFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The menu's actions are not in the window, so their keys are the grid's own (the cell
    // editor keeps its own copy and paste).
    if (Watched == DataGrid &&
        (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress)) {
        // Both event types are delivered as QKeyEvent, so the cast holds for either. Qt sends the
        // override first and the key press after it, and the command runs on the press only.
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
            // Keys that act as commands in the two edits are tried first, and one that is taken
            // does not reach the edit.
            if (PageEditKeyPress(Watched, key->key()))
                return true;
            // "7" passes and "a" is swallowed. Backspace gives a control character and the arrow
            // keys give no text, so neither is stopped by the test.
            const QString text = key->text();
            // Only digits, "." and editing keys reach the edit.
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit() && text != u".")
                return true;
        } else if (Watched == FilterEdit &&
                   (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter on the main block and on the keypad are different keys in Qt, so both are
            // tested.
            FilterGoBtnClick();
            return true;
        }
    }
    return TConnectionFrame::eventFilter(Watched, Event);
}

// The filter and the sort order are reset before the first page is requested, so a reopened object
// does not start with the conditions of its earlier use. When the base class cannot open, nothing
// here is touched.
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

// The first case that applies wins: no open dataset gives an empty text, then a row being written,
// then the edit states, and otherwise the position. The write is tested before the state because
// the row can still be in edit or insert while it is sent.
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
    // RecNo counts within the page, so the rows of the earlier pages are added: row 5 of page 3 at
    // 1000 rows a page is 5 + 2 * 1000 = 2005. The product is taken in 64 bits, so high page
    // numbers do not overflow.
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

// Setting Key to 0 marks it as handled. A key that does nothing here is left as it is for whoever
// handles it next.
void TDataSetFrame::HandleKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // The row is on its way to the server: no key of the page acts on it meanwhile.
    if (WritingRecord()) {
        Key = 0;
        return;
    }
    // The base class goes first. If it handles the key and sets it to 0, none of the tests below
    // matches.
    TConnectionFrame::HandleKeyDown(Key, Shift);
    // Keys of the numeric keypad carry an extra modifier; without it they count the same as those
    // of the main block.
    const Qt::KeyboardModifiers held = Shift & ~Qt::KeypadModifier;
    TDataSet *dataSet = DataSource->DataSet();
    if (held == Qt::NoModifier) {
        if (!dataSet)
            return;
        // Esc is taken only while there is an edit to cancel, and otherwise remains free for other
        // uses.
        if (Key == Qt::Key_Escape && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) {
            CancelRecordBtnClick();
            Key = 0;
        } else if (Key == Qt::Key_Delete && dataSet->Active() && dataSet->RecNo() >= 0 &&
                   DataGrid->hasFocus()) {
            // Reached only when the grid itself has the focus, so Delete in the filter, a page
            // edit or the record form still removes text and not the row.
            DeleteRecordBtnClick();
            Key = 0;
        } else if (Key == Qt::Key_F2) {
            // F2 moves editing one step on: a row being edited is posted, an empty dataset gets a
            // new row, and otherwise the current row goes into edit. The key counts as handled
            // even when the dataset cannot be modified.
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
        // In a memo (the record form's, the value viewer's) Ctrl+Home and Ctrl+End move the
        // caret, as in any text: showing another page there would post the row being typed.
        const QWidget *focus = QApplication::focusWidget();
        // The early return leaves Key unchanged, so the memo still gets it. The focus must lie
        // inside this frame for the exception to apply.
        if ((Key == Qt::Key_Home || Key == Qt::Key_End) && focus && isAncestorOf(focus) &&
            (qobject_cast<const QPlainTextEdit *>(focus) || qobject_cast<const QTextEdit *>(focus)))
            return;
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
            // Without a visible value panel there is nothing to load into, so the key passes on
            // unhandled. Ctrl+S below follows the same rule.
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
    // A row still being edited is posted first, so that it is sent before the commit. The Post
    // button's state tells whether there is such a row; when it is disabled nothing is sent.
    if (ButtonEnabled(PostRecordBtn))
        PostRecordBtnClick();
}

void TDataSetFrame::AfterCommit()
{
    // The page on show is requested again, so the grid does not go on showing rows read before the
    // commit.
    ShowPage(GetPageNumber());
}

void TDataSetFrame::AfterRollback()
{
    // Changes undone by the rollback may still be on screen, so the current page is requested
    // again.
    ShowPage(GetPageNumber());
}

// ---- Views -------------------------------------------------------------------------------------

void TDataSetFrame::SetViewMethod(int Method)
{
    // A value other than Form counts as Grid, so ViewMethod holds one of the two and the tests
    // elsewhere need no third case.
    ViewMethod = Method == ViewMethods::Form ? ViewMethods::Form : ViewMethods::Grid;
    ViewDataPanel->setCurrentWidget(ViewMethod == ViewMethods::Grid
                                        ? static_cast<QWidget *>(DataGrid)
                                        : static_cast<QWidget *>(DataForm));
    ViewDataMethodBtn->defaultAction()->setText(
        ViewMethod == ViewMethods::Grid ? UIStrings::FormView() : UIStrings::GridView());
    // The view just left is hidden now, so the focus is moved to the one that replaced it.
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
    // The marks are set each time the menu opens, because the view can also be switched by the
    // button, which does not touch them.
    GridMenu->setChecked(ViewMethod == ViewMethods::Grid);
    FormMenu->setChecked(ViewMethod == ViewMethods::Form);
}

void TDataSetFrame::FocusView()
{
    QWidget *view = ViewMethod == ViewMethods::Grid ? static_cast<QWidget *>(DataGrid)
                                                    : static_cast<QWidget *>(DataForm);
    // The constructor gets here before the frame is shown, and then the focus is left where it
    // was.
    if (view->isVisible() && view->isEnabled())
        view->setFocus();
}

// The ratio is the value panel's share of the whole frame's height, not of the splitter's. It is
// stored even when it cannot be applied yet, and resizeEvent applies it later.
void TDataSetFrame::SetLOBRatio(double Value)
{
    // A share that is not strictly between 0 and 1 falls back to one half, which also covers a
    // configuration with nothing usable stored.
    LOBRatio = Value > 0 && Value < 1 ? Value : 0.5;
    const int total = BottomSplitter->height();
    if (total > 0 && ViewLOBPanel->isVisible()) {
        // With a frame 800 high, a splitter 700 high and a ratio of 0.25, the viewers get 200 and
        // the grid 500. If the share exceeds the splitter, the upper part is held at 0 rather than
        // going negative.
        const int lower = int(height() * LOBRatio);
        BottomSplitter->setSizes({std::max(total - lower, 0), lower});
    }
}

void TDataSetFrame::resizeEvent(QResizeEvent *Event)
{
    TConnectionFrame::resizeEvent(Event);
    // Setting the unchanged ratio again recomputes the sizes, so the viewers keep their share as
    // the frame grows or shrinks.
    SetLOBRatio(LOBRatio);
}

void TDataSetFrame::BottomSplitterMoved()
{
    // This is the inverse of SetLOBRatio and must use the same base, the frame's height: 200 of
    // 800 gives 0.25. The cast avoids an integer division, which would give 0. The destructor
    // saves the result for the next frame.
    if (height() > 0)
        LOBRatio = double(ViewLOBPanel->height()) / height();
}

TField *TDataSetFrame::GetSelectedField() const
{
    // With no open dataset the answer is null, whatever column the grid still has selected.
    return ActiveDataSet() ? DataGrid->SelectedField() : nullptr;
}

// ---- Parent and Design -------------------------------------------------------------------------

void TDataSetFrame::ParentBtnClick()
{
    LocateInTree();
}

void TDataSetFrame::DesignBtnClick()
{
    DoOpenObject();
}
