#include "shell/mainfrm.h"

#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MNavigationBox.h"
#include "controls/MToolBar.h"
#include "controls/imagelist.h"
#include "core/commonfuncs.h"
#include "resources/uistrings.h"
#include "shell/bookmarksconfig.h"
#include "shell/itemdata.h"
#include "shell/mainimages.h"
#include "shell/objectslistfrm.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace
{
// The image index an entry or a button was given.
const char *const ImageIndexProperty = "ImageIndex";
// The image list whose indexes a menu's entries use.
const char *const MenuImagesProperty = "MenuImages";

TImageList *MenuImages(const QMenu *Menu)
{
    return Menu ? Menu->property(MenuImagesProperty).value<TImageList *>() : nullptr;
}

void SetMenuImages(QMenu *Menu, TImageList *Images)
{
    Menu->setProperty(MenuImagesProperty, QVariant::fromValue(Images));
}

QAction *AddAction(QMenu *Menu, const char *Name, const QString &Caption,
                   const QKeySequence &Shortcut = {})
{
    QAction *action = Menu->addAction(Caption);
    action->setObjectName(QString::fromLatin1(Name));
    action->setShortcut(Shortcut);
    return action;
}

QMenu *AddMenu(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *menu = new QMenu(Caption, Parent);
    menu->setObjectName(QString::fromLatin1(Name));
    return menu;
}
} // namespace

void TMainForm::CreateMenus()
{
    QMenuBar *mainMenu = menuBar();
    mainMenu->setObjectName(QStringLiteral("MainMenu"));

    FileMenu = mainMenu->addMenu(UIStrings::FileMenu());
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    NewConnectionMenu = AddMenu(FileMenu, "NewConnectionMenu", UIStrings::NewConnection());
    FileMenu->addMenu(NewConnectionMenu);
    ExportConnectionsMenu =
        AddAction(FileMenu, "ExportConnectionsMenu", UIStrings::ExportConnections());
    ImportConnectionsMenu =
        AddAction(FileMenu, "ImportConnectionsMenu", UIStrings::ImportConnections());
    FileMenu->addSeparator();
    ExitMenu = AddAction(FileMenu, "ExitMenu", UIStrings::Quit());
    connect(ExitMenu, &QAction::triggered, this, &QWidget::close);

    ViewMenu = mainMenu->addMenu(UIStrings::ViewMenu());
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    ViewDetailMenu = AddAction(ViewMenu, "ViewDetailMenu", UIStrings::ViewDetail());
    ViewListMenu = AddAction(ViewMenu, "ViewListMenu", UIStrings::ViewList());
    ViewIconMenu = AddAction(ViewMenu, "ViewIconMenu", UIStrings::ViewIcon());
    auto *styles = new QActionGroup(this);
    const std::pair<QAction *, int> styleItems[] = {{ViewDetailMenu, ListViewStyle::Report},
                                                    {ViewListMenu, ListViewStyle::List},
                                                    {ViewIconMenu, ListViewStyle::Icon}};
    for (const auto &[item, style] : styleItems) {
        item->setCheckable(true);
        styles->addAction(item);
        connect(item, &QAction::triggered, this, [this, style = style] { SetIconStyle(style); });
    }
    ViewMenu->addSeparator();
    ObjectsTreeMenu = AddAction(ViewMenu, "ObjectsTreeMenu", UIStrings::ObjectsTree(),
                                QKeySequence(Qt::CTRL | Qt::Key_T));
    ObjectsTreeMenu->setCheckable(true);
    connect(ObjectsTreeMenu, &QAction::triggered, this, [this] { ObjectsTreeMenuClick(); });
    ViewMenu->addSeparator();
    OptionsMenu = AddAction(ViewMenu, "OptionsMenu", UIStrings::Options());
    ViewMenu->addSeparator();
    RefreshMenu =
        AddAction(ViewMenu, "RefreshMenu", UIStrings::Refresh(), QKeySequence(Qt::Key_F5));

    ToolsMenu = mainMenu->addMenu(UIStrings::ToolsMenu());
    ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    ConsoleMenu =
        AddAction(ToolsMenu, "ConsoleMenu", UIStrings::Console(), QKeySequence(Qt::Key_F6));
    ExternalToolsMenu = AddMenu(ToolsMenu, "ExternalToolsMenu", UIStrings::ExternalTools());
    ToolsMenu->addMenu(ExternalToolsMenu);
    ExternalToolsMenu->menuAction()->setVisible(false);
    ExternalToolsConfigureMenu =
        AddAction(ExternalToolsMenu, "ExternalToolsConfigureMenu", UIStrings::Configure());

    BookmarksMenu = mainMenu->addMenu(UIStrings::BookmarksMenu());
    BookmarksMenu->setObjectName(QStringLiteral("BookmarksMenu"));
    SetMenuImages(BookmarksMenu, ImageList);
    BookmarksManageMenu =
        AddAction(BookmarksMenu, "BookmarksManageMenu", UIStrings::ManageBookmarks());
    connect(BookmarksMenu, &QMenu::aboutToShow, this,
            [this] { BuildBookmarksMenu(BookmarksMenu); });

    WindowMenu = mainMenu->addMenu(UIStrings::WindowMenu());
    WindowMenu->setObjectName(QStringLiteral("WindowMenu"));
    PriorPageMenu = AddAction(WindowMenu, "PriorPageMenu", UIStrings::PriorPage(),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    NextPageMenu = AddAction(WindowMenu, "NextPageMenu", UIStrings::NextPage(),
                             QKeySequence(Qt::CTRL | Qt::Key_Tab));
    WindowMenu->addSeparator();
    ClosePageMenu = AddAction(WindowMenu, "ClosePageMenu", UIStrings::ClosePage(),
                              QKeySequence(Qt::CTRL | Qt::Key_F4));
    CloseAllPagesMenu = AddAction(WindowMenu, "CloseAllPagesMenu", UIStrings::CloseAllPages(),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4));
    connect(PriorPageMenu, &QAction::triggered, this, [this] { PriorPageMenuClick(); });
    connect(NextPageMenu, &QAction::triggered, this, [this] { NextPageMenuClick(); });
    connect(ClosePageMenu, &QAction::triggered, this, [this] { ClosePageMenuClick(); });
    connect(CloseAllPagesMenu, &QAction::triggered, this,
            [this] { RightPanelFrame->CloseAllPages(false); });

    HelpMenu = mainMenu->addMenu(UIStrings::HelpMenu());
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpContentMenu = AddAction(HelpMenu, "HelpContentMenu", UIStrings::HelpContent());
    HelpMenu->addSeparator();
    AboutMenu = AddAction(HelpMenu, "AboutMenu", UIStrings::About());

    BookmarksPopupMenu = AddMenu(this, "BookmarksPopupMenu", QString());
    SetMenuImages(BookmarksPopupMenu, ImageList);
    BookmarksManageMenu2 =
        AddAction(BookmarksPopupMenu, "BookmarksManageMenu2", UIStrings::ManageBookmarks());
    AddBookmarkMenu = AddAction(BookmarksPopupMenu, "AddBookmarkMenu", UIStrings::AddBookmark());
    connect(BookmarksPopupMenu, &QMenu::aboutToShow, this,
            [this] { BuildBookmarksMenu(BookmarksPopupMenu); });
    ConnectionsPopupMenu = AddMenu(this, "ConnectionsPopupMenu", QString());
    SetMenuImages(ConnectionsPopupMenu, ChildToolBarImageList);
    ObjectsPopupMenu = AddMenu(this, "ObjectsPopupMenu", QString());
    SetMenuImages(ObjectsPopupMenu, ChildToolBarImageList);
}

void TMainForm::CreateToolBars()
{
    auto *layout = new QHBoxLayout(ToolBarPanela);
    layout->setContentsMargins(0, 0, 0, 0);
    auto newBar = [this](const char *Name, Qt::ToolButtonStyle Style) {
        auto *bar = new TMToolBar(ToolBarPanela);
        bar->setObjectName(QString::fromLatin1(Name));
        bar->setToolButtonStyle(Style);
        bar->setIconSize(ChildToolBarImageList->Size());
        return bar;
    };
    MainToolBar = newBar("MainToolBar", Qt::ToolButtonTextBesideIcon);
    MiscToolBar = newBar("MiscToolBar", Qt::ToolButtonIconOnly);
    const struct {
        QToolButton *&Button;
        TMToolBar *Bar;
        const char *Name;
        QString Caption;
        QMenu *Menu;
        int Image;
    } buttons[] = {
        {NewConnectionButton, MainToolBar, "NewConnectionButton", UIStrings::NewConnection(),
         ConnectionsPopupMenu, MainImages::NewConnection},
        {PriorFolderButton, MainToolBar, "PriorFolderButton", UIStrings::PreviousFolder(), nullptr,
         MainImages::PriorFolder},
        {NextFolderButton, MainToolBar, "NextFolderButton", UIStrings::NextFolder(), nullptr,
         MainImages::NextFolder},
        {RefreshButton, MainToolBar, "RefreshButton", UIStrings::Refresh(), nullptr,
         MainImages::Refresh},
        {CommitButton, MiscToolBar, "CommitButton", QString(), nullptr, MainImages::Commit},
        {RollbackButton, MiscToolBar, "RollbackButton", QString(), nullptr, MainImages::Rollback},
        {NewQueryBtn, MiscToolBar, "NewQueryBtn", UIStrings::NewQueryHint(), nullptr,
         MainImages::NewQuery},
        {BookmarksBtn, MiscToolBar, "BookmarksBtn", QString(), BookmarksPopupMenu,
         MainImages::Bookmarks},
    };
    for (const auto &entry : buttons) {
        QAction *item = AddToolButton(entry.Bar, entry.Caption, entry.Menu, entry.Image, -1, {});
        entry.Button = qobject_cast<QToolButton *>(entry.Bar->widgetForAction(item));
        entry.Button->setObjectName(QString::fromLatin1(entry.Name));
    }
    connect(NewQueryBtn, &QToolButton::clicked, this, &TMainForm::NewQueryBtnClick);
    // The button has no command of its own: any click opens its menu.
    BookmarksBtn->setPopupMode(QToolButton::InstantPopup);

    NavigationBox = new TMNavigationBox(ToolBarPanela);
    NavigationBox->setObjectName(QStringLiteral("NavigationBox"));
    NavigationBox->SetImages(ImageList);
    NavigationBox->SetDefaultBarImageIndex(MainImages::Connections);

    SearchEdit = new QLineEdit(ToolBarPanela);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setToolTip(UIStrings::SearchHint());
    SearchEdit->setPlaceholderText(UIStrings::SearchHint());
    SearchEdit->setFixedWidth(160);
    SearchBtn = new QToolButton(ToolBarPanela);
    SearchBtn->setObjectName(QStringLiteral("SearchBtn"));
    SearchBtn->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    SearchBtn->setAutoRaise(true);

    layout->addWidget(MainToolBar);
    layout->addWidget(NavigationBox, 1);
    layout->addWidget(MiscToolBar);
    layout->addWidget(SearchEdit);
    layout->addWidget(SearchBtn);
}

void TMainForm::NewQueryBtnClick()
{
    if (QTreeWidgetItem *queries = GetQueriesNode(GetListNode()))
        NewObjectPage(queries);
}

void TMainForm::CommitButtonClick()
{
    RightPanelFrame->Commit();
}

void TMainForm::RollbackButtonClick()
{
    RightPanelFrame->Rollback();
}

QAction *TMainForm::AddMenuItem(QMenu *Menu, const QString &Caption, int ImageIndex,
                                const TClickHandler &OnClick)
{
    return Menu ? AddSubMenuItem(Menu->menuAction(), Caption, ImageIndex, OnClick) : nullptr;
}

QAction *TMainForm::AddSubMenuItem(QAction *ParentItem, const QString &Caption, int ImageIndex,
                                   const TClickHandler &OnClick)
{
    if (!ParentItem)
        return nullptr;
    QMenu *menu = ParentItem->menu<QMenu *>();
    if (!menu) {
        auto *owner = qobject_cast<QMenu *>(ParentItem->parent());
        menu = new QMenu(ParentItem->text(), owner ? static_cast<QWidget *>(owner) : this);
        SetMenuImages(menu, MenuImages(owner));
        ParentItem->setMenu(menu);
    }
    auto *item = new QAction(Caption, menu);
    if (Caption == QLatin1String("-")) {
        item->setSeparator(true);
        item->setText(QString());
    }
    item->setProperty(ImageIndexProperty, ImageIndex);
    TImageList *images = MenuImages(menu);
    if (ImageIndex >= 0)
        item->setIcon(images ? images->Icon(ImageIndex) : ChildToolBarImageList->Icon(ImageIndex));
    if (OnClick)
        connect(item, &QAction::triggered, this, OnClick);
    menu->addAction(item);
    return item;
}

QAction *TMainForm::AddToolButton(TMToolBar *ToolBar, const QString &Caption, QMenu *DropdownMenu,
                                  int ImageIndex, int Position, const TClickHandler &OnClick)
{
    if (!ToolBar)
        return nullptr;
    auto *item = new QAction(ToolBar);
    if (Caption == QLatin1String("-")) {
        item->setSeparator(true);
    } else {
        item->setText(Caption);
        item->setToolTip(Caption);
        if (DropdownMenu)
            item->setMenu(DropdownMenu);
    }
    item->setProperty(ImageIndexProperty, ImageIndex);
    item->setIcon(ChildToolBarImageList->Icon(ImageIndex));
    if (OnClick)
        connect(item, &QAction::triggered, this, OnClick);
    const QList<QAction *> items = ToolBar->actions();
    QAction *before =
        Position >= 0 && Position < items.size() ? items.value(Position + 1) : nullptr;
    ToolBar->insertAction(before, item);
    if (auto *button = qobject_cast<QToolButton *>(ToolBar->widgetForAction(item)))
        button->setPopupMode(DropdownMenu ? QToolButton::MenuButtonPopup
                                          : QToolButton::DelayedPopup);
    return item;
}

void TMainForm::BuildBookmarksMenu(QMenu *Menu)
{
    if (!Menu)
        return;
    const int fixed = Menu == BookmarksPopupMenu ? 2 : 1;
    const QList<QAction *> items = Menu->actions();
    for (int i = fixed; i < items.size(); ++i) {
        Menu->removeAction(items[i]);
        if (items[i]->parent() == Menu)
            delete items[i];
    }
    if (!BookmarksConfig || BookmarksConfig->GetCount() < 1)
        return;
    AddMenuItem(Menu, QStringLiteral("-"), -1, {});
    for (int i = 0; i < BookmarksConfig->GetCount(); ++i) {
        const QString caption = QString::number(i + 1) + QStringLiteral(". ") +
                                BookmarksConfig->GetName(i) + QStringLiteral(" [") +
                                OperateLetter(BookmarksConfig->GetOperate(i)) + QStringLiteral("]");
        // A "&" in a name is shown, not taken as the entry's accelerator.
        QString text = caption;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *item =
            AddMenuItem(Menu, text, ItemTypeImageIndex(BookmarksConfig->GetItemType(i)), {});
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, item] { OpenBookmark(item); });
    }
}

void TMainForm::PriorPageMenuClick()
{
    TMExtendedNotebook *pages = GetObjectsPageControl();
    const int count = pages->count();
    if (count < 2)
        return;
    const int active = pages->currentIndex();
    pages->setCurrentIndex(active <= 0 ? count - 1 : active - 1);
}

void TMainForm::NextPageMenuClick()
{
    TMExtendedNotebook *pages = GetObjectsPageControl();
    const int count = pages->count();
    if (count < 1)
        return;
    const int active = pages->currentIndex();
    pages->setCurrentIndex(active >= count - 1 ? 0 : active + 1);
}

void TMainForm::ClosePageMenuClick()
{
    TMExtendedNotebook *pages = GetObjectsPageControl();
    const int active = pages->currentIndex();
    if (!RightPanelFrame->ClosePageIndex(active, false))
        return;
    pages->setCurrentIndex(active >= pages->count() - 1 ? active - 1 : active);
}
