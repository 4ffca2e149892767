// The window's own commands: folder history, the navigation box, the tool bar buttons, search,
// help, the dialogs of the Tools, Bookmarks and Help menus, and the objects list's selection,
// column clicks and keys.

#include "shell/mainfrm.h"

#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MNavigationBox.h"
#include "controls/MToolBar.h"
#include "controls/MTreeView.h"
#include "controls/imagelist.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "resources/uistrings.h"
#include "shell/commands/commandhandlers.h"
#include "shell/commands/connectioncommands.h"
#include "shell/dialogs/aboutdlg.h"
#include "shell/dialogs/bookmarkdlgs.h"
#include "shell/dialogs/dialoghelpers.h"
#include "shell/dialogs/externaltoolsdlg.h"
#include "shell/itemdata.h"
#include "shell/nodepath.h"
#include "shell/nodesqueue.h"
#include "shell/objectslistfrm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QToolButton>
#include <QUrl>

namespace
{
// The entry of the root menu that stands for the connection list.
constexpr int ConnectionsEntryKind = 1;

// Keys pressed anywhere in the window reach the objects-list frame first (pages act on their
// own keys there); a key a page took goes no further.
class TFormKeyFilter : public QObject
{
public:
    explicit TFormKeyFilter(TMainForm *Form) : QObject(Form), m_form(Form) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // A new key press starts with these; until then the same press is being passed on
        // to the parents of the widget that did not take it.
        if (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyRelease)
            m_handled = nullptr;
        if (Event->type() != QEvent::KeyPress)
            return false;
        auto *widget = qobject_cast<QWidget *>(Watched);
        // Dialogs above the window keep their keys.
        if (!widget || widget->window() != m_form)
            return false;
        // One key press, one command: its way up through the parents runs it no more.
        if (Event == m_handled && m_receiver && widget->isAncestorOf(m_receiver))
            return false;
        m_handled = Event;
        m_receiver = widget;
        return m_form->FormKeyDown(static_cast<QKeyEvent *>(Event));
    }

private:
    TMainForm *m_form;
    const QEvent *m_handled = nullptr;
    QPointer<QWidget> m_receiver;
};

// Enter in the search box searches and goes no further.
class TSearchKeyFilter : public QObject
{
public:
    explicit TSearchKeyFilter(TMainForm *Form) : QObject(Form), m_form(Form) {}

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_form->SearchBtnClick();
        return true;
    }

private:
    TMainForm *m_form;
};

std::unique_ptr<TNodePath> PathOfButton(TMainForm *Form, const TMNavigationButton *Button)
{
    if (!Button || !Button->Part())
        return nullptr;
    const std::unique_ptr<TMNavigationItem> item(Button->Part()->GetPath());
    return TNodePath::CreateFromItem(Form->ObjectsTree, item.get(), Form->NodeResolver());
}
} // namespace

void TMainForm::ConnectWindowCommands()
{
    connect(PriorFolderButton, &QToolButton::clicked, this, [this] { PriorFolderButtonClick(); });
    connect(NextFolderButton, &QToolButton::clicked, this, [this] { NextFolderButtonClick(); });
    connect(RefreshButton, &QToolButton::clicked, this, [this] { RefreshButtonClick(); });
    connect(CommitButton, &QToolButton::clicked, this, [this] { CommitButtonClick(); });
    connect(RollbackButton, &QToolButton::clicked, this, [this] { RollbackButtonClick(); });
    connect(NewConnectionButton, &QToolButton::clicked, this,
            [this] { NewConnectionButtonClick(); });
    connect(SearchBtn, &QToolButton::clicked, this, [this] { SearchBtnClick(); });
    SearchEdit->installEventFilter(new TSearchKeyFilter(this));
    connect(HelpContentMenu, &QAction::triggered, this, [this] { HelpContentMenuClick(); });
    connect(AboutMenu, &QAction::triggered, this, [this] { ShowAboutDialog(this); });
    connect(ExternalToolsConfigureMenu, &QAction::triggered, this,
            [this] { ShowExternalToolsDialog(this); });
    for (QAction *manage : {BookmarksManageMenu, BookmarksManageMenu2})
        connect(manage, &QAction::triggered, this, [] { ShowBookmarksManageDialog(); });

    NavigationBox->OnCheckHasChildNodes = [](QTreeWidgetItem *Node, bool &HasChildren) {
        HasChildren = NodeHasNavigationChildren(Node);
    };
    NavigationBox->OnBeforeDropdownMenu() = [this](TMNavigationButton *Button, bool &CanDropdown) {
        NavigationBoxBeforeDropdownMenu(Button, CanDropdown);
    };
    NavigationBox->OnDropdownMenuClick() = [this](QObject *Sender) {
        NavigationBoxDropdownMenuClick(qobject_cast<TMNavigationMenuItem *>(Sender));
    };
    NavigationBox->OnButtonClick() = [this](TMNavigationButton *Button) {
        NavigationBoxButtonClick(Button);
    };
    NavigationBox->OnSelectChanged = [this](QObject *, TMNavigationItem *Item) {
        NavigationBoxSelectChanged(Item);
    };

    TMListView *list = GetObjectsList();
    list->header()->setSectionsClickable(true);
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [this](int Column) { ObjectsListColumnClick(Column); });
    list->OnCompare = [list](QObject *, QTreeWidgetItem *Item1, QTreeWidgetItem *Item2, int,
                             int &Compare) { list->CompareItems(Item1, Item2, Compare); };
    // The current item once it is selected: a click sets it before it selects it.
    connect(list, &QTreeWidget::currentItemChanged, this, [this] { ObjectsListSelectItem(); });
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { ObjectsListSelectItem(); });
    qApp->installEventFilter(new TFormKeyFilter(this));
}

void TMainForm::FolderHistoryStep(bool Forward)
{
    TNodesQueue *history = GetHistory();
    QTreeWidgetItem *node = Forward ? history->Next() : history->Prior();
    history->Recording = false;
    SelectTreeNode(nullptr, false);
    if (node)
        SelectTreeNode(node, true);
    else
        ShowFolder(nullptr, false);
    history->Recording = true;
    RightPanelFrame->ShowListTab();
}

void TMainForm::PriorFolderButtonClick()
{
    RunCommand([this] { FolderHistoryStep(false); });
}

void TMainForm::NextFolderButtonClick()
{
    RunCommand([this] { FolderHistoryStep(true); });
}

void TMainForm::RefreshButtonClick()
{
    RunCommand([this] {
        QTreeWidgetItem *item = GetSelectedListItem(this);
        RefreshNode(GetListNode(), item ? item->text(0) : QString());
        RightPanelFrame->ShowListTab();
    });
}

void TMainForm::NewConnectionButtonClick()
{
    // Already on the connection list (the list tool bar's New comes here too), the button
    // would do nothing: it offers the new connection instead.
    const bool onConnectionList = !GetListNode() && ObjectsTree->selectedItems().isEmpty() &&
                                  GetObjectsPageControl()->currentWidget() == GetObjectsListTab();
    if (ObjectsTree->topLevelItemCount() > 0 && !onConnectionList) {
        SelectTreeNode(nullptr, false);
        ShowFolder(nullptr, false);
        RightPanelFrame->ShowListTab();
        return;
    }
    ConnectionsPopupMenu->popup(
        NewConnectionButton->mapToGlobal(QPoint(0, NewConnectionButton->height())));
}

void TMainForm::NavigationBoxBeforeDropdownMenu(TMNavigationButton *Button, bool &CanDropdown)
{
    if (!Button)
        return;
    QMenu *menu = NavigationBox->Bar()->DropdownMenu();
    auto addEntry = [this, menu, Button](QTreeWidgetItem *Node) {
        auto *entry = new TMNavigationMenuItem(menu);
        entry->setText(Node->text(0));
        entry->ImageIndex = TCTreeView::NodeImageIndex(Node);
        entry->setCheckable(true);
        entry->setChecked(Node == GetListNode());
        entry->OwnerButton = Button;
        entry->EntryKind = GetNodeItemType(Node);
        menu->addAction(entry);
    };
    if (!Button->IsRoot) {
        const std::unique_ptr<TNodePath> path = PathOfButton(this, Button);
        QTreeWidgetItem *node = path ? path->Locate() : nullptr;
        if (!node) {
            CanDropdown = !menu->actions().isEmpty();
            return;
        }
        for (int i = 0; i < node->childCount(); ++i)
            addEntry(node->child(i));
        CanDropdown = !menu->actions().isEmpty();
        return;
    }
    auto *connections = new TMNavigationMenuItem(menu);
    connections->setText(UIStrings::ConnectionsCaption());
    connections->ImageIndex = NavigationBox->DefaultBarImageIndex();
    connections->OwnerButton = Button;
    connections->EntryKind = ConnectionsEntryKind;
    menu->addAction(connections);
    if (ObjectsTree->topLevelItemCount() > 0) {
        menu->addSeparator();
        for (int i = 0; i < ObjectsTree->topLevelItemCount(); ++i)
            addEntry(ObjectsTree->topLevelItem(i));
    } else {
        auto *profiles = new QMenu(menu);
        CopyMenuTree(ConnectionsPopupMenu, profiles);
        connections->setMenu(profiles);
    }
}

void TMainForm::NavigationBoxDropdownMenuClick(TMNavigationMenuItem *Entry)
{
    if (!Entry)
        return;
    RunCommand([this, Entry] {
        const QString name = Entry->text();
        TNodeArray candidates;
        TMNavigationButton *owner = Entry->OwnerButton;
        if (owner && owner->Part()) {
            const std::unique_ptr<TNodePath> path = PathOfButton(this, owner);
            if (QTreeWidgetItem *node = path ? path->Locate() : nullptr)
                for (int i = 0; i < node->childCount(); ++i)
                    candidates.append(node->child(i));
        } else if (Entry->EntryKind == ConnectionsEntryKind) {
            SelectTreeNode(nullptr, true);
            ShowFolder(nullptr, false);
            RightPanelFrame->ShowListTab();
            return;
        } else {
            for (int i = 0; i < ObjectsTree->topLevelItemCount(); ++i)
                candidates.append(ObjectsTree->topLevelItem(i));
        }
        for (QTreeWidgetItem *node : candidates) {
            if (node->text(0) == name) {
                SelectTreeNode(node, true);
                ObjectsTreeDblClick();
                RightPanelFrame->ShowListTab();
                return;
            }
        }
    });
}

void TMainForm::NavigationBoxButtonClick(TMNavigationButton *Button)
{
    RunCommand([this, Button] {
        const std::unique_ptr<TNodePath> path = PathOfButton(this, Button);
        SelectTreeNode(path ? path->Locate() : nullptr, true);
        RightPanelFrame->ShowListTab();
    });
}

void TMainForm::NavigationBoxSelectChanged(TMNavigationItem *Item)
{
    if (!Item)
        return;
    RunCommand([this, Item] {
        NavigationBox->BeginUpdate();
        const auto ended = qScopeGuard([this] { NavigationBox->EndUpdate(); });
        const std::unique_ptr<TNodePath> path =
            TNodePath::CreateFromItem(ObjectsTree, Item, NodeResolver());
        QTreeWidgetItem *node = path ? path->Locate() : nullptr;
        if (node) {
            SelectTreeNode(node, true);
            if (!IsNodeLoaded(node))
                ObjectsTreeDblClick();
        } else {
            SelectTreeNode(nullptr, true);
        }
        RightPanelFrame->ShowListTab();
    });
}

void TMainForm::SearchBtnClick()
{
    const QString text = SearchEdit->text().trimmed();
    if (text.isEmpty())
        return;
    // The documentation of the server kind in use: that of the listed node's connection.
    const TMConnection *connection = GetNodeConnection(GetListNode());
    const TDatabaseKind kind = connection ? connection->DatabaseKind() : DatabaseKind::None;
    RunCommand([text, kind] { OpenWebSearch(kind, text); });
}

QString TMainForm::HelpFileName()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help.chm"));
}

void TMainForm::HelpContentMenuClick()
{
    const QString file = HelpFileName();
    // The desktop's viewer would fail quietly on a missing file.
    if (!QFileInfo::exists(file)) {
        ShowWarningBox(this, UIStrings::HelpFileMissing(QDir::toNativeSeparators(file)));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TMainForm::ObjectsListSelectItem()
{
    if (!MainWindowListSelectionHandling)
        return;
    QTreeWidgetItem *current = GetObjectsList()->currentItem();
    if (current && current->isSelected()) {
        if (QTreeWidgetItem *node = GetListItemNode(current))
            SelectTreeNode(node, false);
    } else if (!GetSelectedListItem(this)) {
        RightPanelFrame->PageChanged();
    }
}

void TMainForm::ObjectsListColumnClick(int Column)
{
    TMListView *list = GetObjectsList();
    if (Column != list->SortColumn()) {
        list->SortByColumn(Column, lvsmAsc);
        return;
    }
    switch (list->SortMethod()) {
    case lvsmNone:
        list->SortByColumn(Column, lvsmAsc);
        break;
    case lvsmAsc:
        list->SortByColumn(Column, lvsmDesc);
        break;
    default:
        list->SortByColumn(Column, lvsmNone);
        break;
    }
}

bool TMainForm::FormKeyDown(QKeyEvent *Event)
{
    int key = Event->key();
    RightPanelFrame->HandleKeyDown(key, Event->modifiers());
    return key == 0;
}
