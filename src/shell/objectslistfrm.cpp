/*
 * Shows the children of one tree node as a list on the first tab of a notebook whose further tabs
 * are node pages, and passes closing, key presses, commits and node changes on to those pages.
 * ShowNode drives the list: it clears it, builds the columns from the node's dataset and lets
 * FillList turn each child into an item read from that child's dataset row. Filling may hand
 * control back to the event loop, so one counter raised by ClearList and another raised by
 * SetupColumns tell a waiting fill that it has been overtaken. Items and nodes refer to each
 * other, so ClearList cuts the nodes' side before the items go. Status texts leave through
 * DoStatusChange, which needs a handler in OnStatusChange.
 */
#include "shell/objectslistfrm.h"

#include "shell/backgroundwork.h"

#include "controls/MComboBox.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MToolBar.h"
#include "controls/MTreeView.h"
#include "controls/imagelist.h"
#include "core/appconfig.h"
#include "core/columndefs.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"
#include "shell/itemdata.h"
#include "shell/nodedataset.h"
#include "shell/nodeloading.h"
#include "shell/nodesqueue.h"
#include "shell/nodetabsheet.h"

#include <QCompleter>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// Folders whose list status names the tab's caption instead of "Items".
bool IsCountedFolder(TItemType Kind)
{
    // Built once, on the first call. A folder type that is not listed still works, but
    // UpdateListStatus then counts its items under the general word instead of the tab's caption.
    static const QVector<TItemType> kinds = {3,  5,  7,  9,  11, 13, 15, 17, 19, 21,
                                             23, 26, 28, 30, 32, 34, 36, 38, 40, 42,
                                             44, 55, 57, 61, 63, 65, 67, 69, 73};
    return kinds.contains(Kind);
}

// The fallback for a column whose definition names no sort kind. ftFloat goes with the integers,
// which also right-aligns it in ListColumns, while dates and times get the Float kind and keep the
// field's own alignment. Booleans and everything unlisted sort as text.
int SortKindOf(TFieldType Type)
{
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
        return ColumnSortKind::Integer;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return ColumnSortKind::Float;
    default:
        return ColumnSortKind::Text;
    }
}

// Used by SetupColumns for every column but the first, just before the column is switched to fit
// its contents.
int StartWidthOf(TFieldType Type)
{
    switch (Type) {
    case ftSmallint:
    case ftWord:
    case ftBoolean:
        return 10;
    case ftInteger:
    case ftFloat:
        return 64;
    default:
        return 130;
    }
}
} // namespace

// The widgets are built before any signal is connected, and the stored filters are loaded last.
// That loading cannot start a listing, because the filter box is wired to activated and
// returnPressed, which answer to the user and not to changes made by code.
TObjectsListFrame::TObjectsListFrame(QWidget *AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("TObjectsListFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ObjectsPageControl = new TMExtendedNotebook(this);
    ObjectsPageControl->setObjectName(QStringLiteral("ObjectsPageControl"));
    layout->addWidget(ObjectsPageControl);

    ObjectsListTab = new QWidget;
    ObjectsListTab->setObjectName(QStringLiteral("ObjectsListTab"));
    auto *tabLayout = new QVBoxLayout(ObjectsListTab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    ToolBarPanel = new QWidget(ObjectsListTab);
    ToolBarPanel->setObjectName(QStringLiteral("ToolBarPanel"));
    ToolBarPanel->setFixedHeight(22);
    auto *barLayout = new QHBoxLayout(ToolBarPanel);
    barLayout->setContentsMargins(0, 0, 0, 0);
    ObjectsListToolBar = new TMToolBar(ToolBarPanel);
    ObjectsListToolBar->setObjectName(QStringLiteral("ObjectsListToolBar"));
    ObjectsListToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barLayout->addWidget(ObjectsListToolBar, 1);
    ObjectsFilterComboBox = new TMComboBox(ToolBarPanel);
    ObjectsFilterComboBox->setObjectName(QStringLiteral("ObjectsFilterComboBox"));
    ObjectsFilterComboBox->setEditable(true);
    // Without this Qt would add the typed text to the box on Enter. The entries are kept by
    // PushFilterHistory instead, which puts the newest first and holds each text once.
    ObjectsFilterComboBox->setInsertPolicy(QComboBox::NoInsert);
    // The filter is case-sensitive; Enter would otherwise take an offered filter of another case.
    ObjectsFilterComboBox->completer()->setCaseSensitivity(Qt::CaseSensitive);
    ObjectsFilterComboBox->setFixedWidth(200);
    ObjectsFilterComboBox->setToolTip(UIStrings::ObjectsFilterHint());
    barLayout->addWidget(ObjectsFilterComboBox);
    tabLayout->addWidget(ToolBarPanel);
    ObjectsList = new TMListView(ObjectsListTab);
    ObjectsList->setObjectName(QStringLiteral("ObjectsList"));
    ObjectsList->setRootIsDecorated(false);
    ObjectsList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ObjectsList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ObjectsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ObjectsList->SortAscImageIndex = 82;
    ObjectsList->SortDescImageIndex = 83;
    // Columns sized to their contents measure the rows in sight, not every row of a folder of
    // many thousand objects at each change of the list.
    ObjectsList->header()->setResizeContentsPrecision(0);
    tabLayout->addWidget(ObjectsList, 1);
    ObjectsPageControl->addTab(ObjectsListTab, UIStrings::ObjectsTab());

    ObjectsPagePopupMenu = new QMenu(this);
    ObjectsPagePopupMenu->setObjectName(QStringLiteral("ObjectsPagePopupMenu"));
    QAction *closePage = ObjectsPagePopupMenu->addAction(UIStrings::ClosePage());
    closePage->setObjectName(QStringLiteral("ClosePageMenu"));
    closePage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    QAction *closeOthers = ObjectsPagePopupMenu->addAction(UIStrings::CloseAllOtherPages());
    closeOthers->setObjectName(QStringLiteral("CloseAllPagesExceptThisMenu"));
    QAction *closeAll = ObjectsPagePopupMenu->addAction(UIStrings::CloseAllPages());
    closeAll->setObjectName(QStringLiteral("CloseAllPageMenu"));
    closeAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4));
    connect(closePage, &QAction::triggered, this, [this] { ClosePageMenuClick(); });
    connect(closeOthers, &QAction::triggered, this, [this] { CloseAllPagesExceptThisMenuClick(); });
    connect(closeAll, &QAction::triggered, this, [this] { CloseAllPageMenuClick(); });
    QueuePopupMenu = new QMenu(this);
    QueuePopupMenu->setObjectName(QStringLiteral("QueuePopupMenu"));

    History = new TNodesQueue(AOwner ? static_cast<QObject *>(AOwner) : this);
    connect(ObjectsPageControl, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    // Enter on a text that is already among the entries may raise both this signal and
    // returnPressed. The comparison with LastFilter in ObjectsFilterComboBoxSelect turns the
    // second one into a no-op.
    connect(ObjectsFilterComboBox, &QComboBox::activated, this,
            [this] { ObjectsFilterComboBoxSelect(); });
    connect(ObjectsFilterComboBox->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ObjectsFilterComboBoxSelect(); });
    // The status counts the selected items.
    connect(ObjectsList, &QTreeWidget::itemSelectionChanged, this, [this] {
        // With a node page in front the status belongs to that page, and a selection changed by
        // code in the hidden list must not overwrite it.
        if (ObjectsPageControl->currentWidget() == ObjectsListTab)
            UpdateListStatus();
    });
    // Lets eventFilter see middle and right clicks on the tabs before the tab bar handles them.
    ObjectsPageControl->tabBar()->installEventFilter(this);
    // Pages may be dragged to any place but the first, which the objects tab keeps.
    ObjectsPageControl->tabBar()->setMovable(true);
    connect(ObjectsPageControl->tabBar(), &QTabBar::tabMoved, this, [this](int From, int To) {
        // The correction waits for the next event turn, so that the tab bar has finished the move
        // it is reporting. Moving the tab back raises tabMoved once more, but the check then finds
        // the objects tab at 0 and the chain ends.
        if (From == 0 || To == 0)
            QTimer::singleShot(0, this, [this] {
                const int at = ObjectsPageControl->indexOf(ObjectsListTab);
                if (at > 0)
                    ObjectsPageControl->tabBar()->moveTab(at, 0);
            });
    });

    if (AppConfig) {
        ObjectsFilterComboBox->addItems(AppConfig->GetObjectsFilters());
        // The stored filters are offered, not applied: the box would take the first one.
        ObjectsFilterComboBox->setCurrentIndex(-1);
    }
}

TObjectsListFrame::~TObjectsListFrame()
{
    // The list reports its clearing below; this frame is half gone by then.
    ObjectsList->disconnect(this);
    // The filter box is a child widget and still exists here: children are deleted by the QWidget
    // destructor, which runs after this body.
    SaveFilterHistory();
    DropOfferedItems();
}

// Keeps list items that were built before the folder is shown. An earlier offer is dropped first,
// so there is one offer at a time. ShowNode takes the items over when it shows the same node
// without a filter; in the other cases DropOfferedItems deletes them.
void TObjectsListFrame::OfferListItems(QTreeWidgetItem *Node, std::vector<TOfferedItem> Items)
{
    DropOfferedItems();
    if (!Node || Items.empty())
        return;
    m_offeredFor = Node;
    m_offered = std::move(Items);
    // Only for the showing that follows at once: later the nodes may have changed.
    QTimer::singleShot(0, this, [this] { DropOfferedItems(); });
}

void TObjectsListFrame::DropOfferedItems()
{
    // The member is emptied before the deleting starts, so a second call finds nothing left to
    // delete. Entries whose Item is already null are harmless here, as deleting null does nothing.
    m_offeredFor = nullptr;
    for (const TOfferedItem &offered : std::exchange(m_offered, {}))
        delete offered.Item;
}

void TObjectsListFrame::SaveFilterHistory()
{
    if (!AppConfig)
        return;
    // A filter that is still in the box has not been filed yet, since ShowNode files it only on a
    // change of node. It is pushed first so that the saved list starts with it.
    const QString filter = GetFilterText();
    if (!filter.isEmpty())
        PushFilterHistory(filter);
    QStringList filters;
    for (int i = 0; i < ObjectsFilterComboBox->count(); ++i)
        filters.append(ObjectsFilterComboBox->itemText(i));
    AppConfig->SetObjectsFilters(&filters);
}

// The cast gives null for a widget of another class, so a tab that holds neither the list nor a
// TNodeTabSheet does not count as a node page.
bool TObjectsListFrame::IsNodePage(QWidget *Page) const
{
    return Page && Page != ObjectsListTab && qobject_cast<TNodeTabSheet *>(Page);
}

bool TObjectsListFrame::IsNodePageIndex(int Index) const
{
    if (Index < 0 || Index >= ObjectsPageControl->count())
        return false;
    return IsNodePage(ObjectsPageControl->widget(Index));
}

// Returns null for the objects tab and for an index out of range, including the -1 that a notebook
// without a current tab reports. Callers can therefore pass currentIndex() or a stale index and
// test only the result.
TNodeTabSheet *TObjectsListFrame::NodePageAt(int Index) const
{
    return IsNodePageIndex(Index) ? qobject_cast<TNodeTabSheet *>(ObjectsPageControl->widget(Index))
                                  : nullptr;
}

bool TObjectsListFrame::ClosePageAt(QWidget *Page, bool Force)
{
    // The static_cast is covered by the check on its left, which has already confirmed the class.
    return IsNodePage(Page) && static_cast<TNodeTabSheet *>(Page)->ClosePage(Force);
}

bool TObjectsListFrame::ClosePageIndex(int Index, bool Force)
{
    TNodeTabSheet *page = NodePageAt(Index);
    return page && page->ClosePage(Force);
}

int TObjectsListFrame::FindNodePage(QTreeWidgetItem *Node, const std::type_info &PageClass) const
{
    // Pages are matched by the path of their node and not by a node pointer.
    const std::unique_ptr<TNodePath> path = TNodePath::CreateFromNode(Node);
    for (int i = 0; i < ObjectsPageControl->count(); ++i) {
        TNodeTabSheet *page = NodePageAt(i);
        // The class must be exactly PageClass; a page of a derived class does not match. Pages
        // that report GetIsNew are passed over even when their path is the same.
        if (!page || typeid(*page) != PageClass || page->GetIsNew())
            continue;
        const TNodePath *own = page->GetNodePath();
        if (own && own->Items == path->Items)
            return i;
    }
    return -1;
}

void TObjectsListFrame::ShowListTab()
{
    ObjectsPageControl->setCurrentWidget(ObjectsListTab);
}

namespace
{
// The node pages from the last tab back, but the one at Except.
QList<QPointer<TNodeTabSheet>> NodePagesBackwards(const TObjectsListFrame &Frame, int Except = -1)
{
    // The pointers are guarded: if closing one page deletes another, its entry turns null and
    // ClosePages skips it instead of touching freed memory.
    QList<QPointer<TNodeTabSheet>> pages;
    // Except is a tab index and not a position among the node pages. Its default of -1 matches no
    // tab, so nothing is left out.
    for (int i = Frame.ObjectsPageControl->count() - 1; i >= 0; --i)
        if (TNodeTabSheet *page = i == Except ? nullptr : Frame.NodePageAt(i))
            pages.append(page);
    return pages;
}

// Closes Pages in their order. Unless forced, every page agrees before any goes: an answer of
// No to one page and Cancel to the next must not have lost the first one's text. A refusal
// keeps them all, the refusing one in front; a page still working refuses with its own
// warning.
bool ClosePages(QTabWidget *Notebook, const QList<QPointer<TNodeTabSheet>> &Pages, bool Force)
{
    // A page without a CanCloseHook counts as agreeing. A page with running work is asked through
    // ClosePage instead of its hook, so it can already be closed in this first pass.
    if (!Force)
        for (const QPointer<TNodeTabSheet> &page : Pages)
            if (page && (WorkRunsIn(page) ? !page->ClosePage(false)
                                          : page->CanCloseHook && !page->CanCloseHook(page))) {
                // The page may have been deleted while it was being asked, so the guarded pointer
                // is tested again before it is brought to the front.
                if (page)
                    Notebook->setCurrentWidget(page);
                return false;
            }
    // Closing is forced here because the questions were already answered above; asking again could
    // bring up the same prompt twice. Entries that have turned null are pages already gone.
    for (const QPointer<TNodeTabSheet> &page : Pages)
        if (page && !page->ClosePage(true))
            return false;
    return true;
}
} // namespace

bool TObjectsListFrame::CloseAllPages(bool Force)
{
    return ClosePages(ObjectsPageControl, NodePagesBackwards(*this), Force);
}

// Closes the pages of Node and of everything beneath it, found by comparing the beginnings of
// their paths. Returns false when a page refused.
bool TObjectsListFrame::CloseNodePages(QTreeWidgetItem *Node, bool Force)
{
    const std::unique_ptr<TNodePath> path = TNodePath::CreateFromNode(Node);
    const int active = ObjectsPageControl->currentIndex();
    QList<QPointer<TNodeTabSheet>> pages = NodePagesBackwards(*this);
    // Pages without a path are taken off the list too, so they stay open.
    pages.removeIf([&path](const QPointer<TNodeTabSheet> &Page) {
        return !Page->GetNodePath() || !Page->GetNodePath()->StartsWith(path.get());
    });
    // Worked out before the closing, because the guarded pointers turn null afterwards. With the
    // objects tab in front the cast gives null, which matches no entry, as all of them are still
    // set here.
    const bool activeClosed =
        pages.contains(qobject_cast<TNodeTabSheet *>(ObjectsPageControl->widget(active)));
    if (!ClosePages(ObjectsPageControl, pages, Force))
        return false;
    // With five tabs, the last one (4) in front and tabs 3 and 4 closed, three remain; 4 is past
    // the end, so tab 2 comes to the front. If tab 2 of five was in front and was the only one
    // closed, index 2 is chosen again, which is now the page that stood to its right.
    if (active >= ObjectsPageControl->count())
        ObjectsPageControl->setCurrentIndex(ObjectsPageControl->count() - 1);
    else if (activeClosed)
        ObjectsPageControl->setCurrentIndex(active);
    return true;
}

void TObjectsListFrame::PageChanged()
{
    if (ObjectsPageControl->currentWidget() == ObjectsListTab)
        UpdateListStatus();
    else if (TNodeTabSheet *page = NodePageAt(ObjectsPageControl->currentIndex()))
        page->UpdateStatus();
}

// Key is passed by reference so that a page can change it for the caller. The list itself leaves
// it as it was.
void TObjectsListFrame::HandleKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (ObjectsPageControl->currentWidget() == ObjectsListTab) {
        // The modifiers are compared as a whole, so Ctrl+Shift+A does not select everything.
        if (Key == Qt::Key_A && Shift == Qt::ControlModifier &&
            ObjectsList->selectionMode() != QAbstractItemView::SingleSelection)
            ObjectsList->selectAll();
    } else if (TNodeTabSheet *page = NodePageAt(ObjectsPageControl->currentIndex())) {
        page->HandleKeyDown(Key, Shift);
    }
}

// With the list in front, the connection is that of the folder shown, not of the node selected in
// the tree. The result is null when a tab that is no node page is in front.
QTreeWidgetItem *TObjectsListFrame::GetActiveConnectionNode() const
{
    if (ObjectsPageControl->currentWidget() == ObjectsListTab)
        return GetConnectionNode(CurrentNode);
    TNodeTabSheet *page = NodePageAt(ObjectsPageControl->currentIndex());
    return page ? GetConnectionNode(page->GetParentNode()) : nullptr;
}

void TObjectsListFrame::Commit()
{
    CommitOrRollback(true);
}

void TObjectsListFrame::Rollback()
{
    CommitOrRollback(false);
}

// Gathers the sessions behind the active tab, gives up if one of them is busy, leaves out those in
// automatic commit and ends the transaction of the rest. Nothing happens without an open
// connection or when no session is in manual commit.
void TObjectsListFrame::CommitOrRollback(bool IsCommit)
{
    QTreeWidgetItem *node = GetActiveConnectionNode();
    TItemData *data = GetNodeData(node);
    TMConnection *connection = data ? data->Connection() : nullptr;
    if (!connection || !connection->Connected())
        return;
    // The connection of the node itself comes first; the loop below adds the open connections of
    // single databases, which hold transactions of their own.
    QList<TMConnection *> sessions{connection};
    const TDatabaseKind kind = connection->DatabaseKind();
    if (kind == DatabaseKind::MySQL || kind == DatabaseKind::PostgreSQL) {
        // The databases' own connections.
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem *folder = node->child(i);
            if (GetNodeItemType(folder) != ItemType::Databases)
                continue;
            for (int j = 0; j < folder->childCount(); ++j) {
                TItemData *db = GetNodeData(folder->child(j));
                TMConnection *own = db ? db->Connection() : nullptr;
                if (own && own->Connected())
                    sessions.append(own);
            }
        }
    }
    // All or none: a worker's session would hold the window until its statement ends.
    for (const TMConnection *session : sessions)
        if (!CheckConnectionFree(session))
            return;
    // The sessions in manual commit, as each has it (SET autocommit in a query page).
    sessions.removeIf([](const TMConnection *Session) { return Session->SessionAutoCommit(); });
    if (sessions.isEmpty())
        return;
    // The order is the page's Before step, then the sessions, then its After step. An exception
    // skips whatever is left: if the second of three sessions throws, the third is not reached and
    // the After step is not run.
    try {
        TNodeTabSheet *page = NodePageAt(ObjectsPageControl->currentIndex());
        if (page)
            IsCommit ? page->BeforeCommit() : page->BeforeRollback();
        for (TMConnection *session : sessions)
            IsCommit ? session->Commit() : session->Rollback();
        if (page)
            IsCommit ? page->AfterCommit() : page->AfterRollback();
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// "*" stands for any run of characters and "?" for one; everything else stands for itself.
// Each stretch between stars is taken at its first place after the one before, inside an
// atomic group: with fixed-length stretches that place is always right, and the engine never
// tries every way of spreading the stars over a name. Characters other than ASCII letters and
// digits are written as \x{...} by code point, so none forms pattern syntax, an octal escape
// (NUL then a digit) or half of a surrogate pair. "\A" and "\z" anchor at the very ends ("$"
// would also match before a final line break), and "." takes line breaks as well.
QString TObjectsListFrame::FilterToRegex(const QString &Filter)
{
    // An empty result is the sign for no filter: ShowNode then passes a null filter to FillList
    // and may use items made ahead.
    if (Filter.isEmpty())
        return QString();
    // There is at least one stretch from the start on. The first is tied to the beginning of the
    // name and the last to its end; those between may stand anywhere, in their order. A filter
    // without a star has a single stretch, tied at both ends.
    QStringList stretches{QString()};
    for (qsizetype i = 0; i < Filter.size(); ++i) {
        char32_t c = Filter.at(i).unicode();
        // Both halves of a pair are joined into one code point and the second half is skipped.
        // Escaped one by one they would not be valid characters in the pattern.
        if (QChar::isHighSurrogate(c) && i + 1 < Filter.size() &&
            Filter.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(Filter.at(i), Filter.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            // A half without its partner has no code point that could be escaped, so it is looked
            // for as the replacement character.
            c = QChar::ReplacementCharacter;
        }
        QString &stretch = stretches.last();
        if (c == u'*') {
            // Stars in a row count as one. For "**a" the first star leaves the opening stretch
            // empty and starts a second; the next star finds that one empty and adds nothing,
            // giving "" and "a". The append may move the strings in memory, so the reference
            // stretch must not be used after it.
            if (!stretch.isEmpty() || stretches.size() == 1)
                stretches.append(QString());
        } else if (c == u'?') {
            stretch += u'.';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                   (c >= u'0' && c <= u'9')) {
            stretch += QChar(c);
        } else {
            // An underscore, for example, becomes \x{5f}.
            stretch += QStringLiteral("\\x{%1}").arg(uint(c), 0, 16);
        }
    }
    // "a*b*c" splits into a, b and c and becomes (?s)\Aa(?>.*?b).*c\z, while plain "abc" becomes
    // (?s)\Aabc\z and matches only the whole name.
    QString result = QStringLiteral("(?s)\\A") + stretches.first();
    for (qsizetype i = 1; i + 1 < stretches.size(); ++i)
        result += QStringLiteral("(?>.*?") + stretches.at(i) + u')';
    // The last stretch stays outside the atomic groups, because it has to sit at the end of the
    // name and not at its first possible place.
    if (stretches.size() > 1)
        result += QStringLiteral(".*") + stretches.last();
    return result + QStringLiteral("\\z");
}

// Divides by 1024 at each step and stops at MB: 1536 gives "1.5 KB", 1048576 gives "1 MB" and
// 5368709120 gives "5120 MB".
QString TObjectsListFrame::SizeText(double Bytes)
{
    auto number = [](double Value) {
        QString text = QString::number(Value, 'f', 1);
        // QString::number writes a point whatever the system's locale is, so this test for a whole
        // number holds everywhere.
        if (text.endsWith(QStringLiteral(".0")))
            text.chop(2);
        return text;
    };
    if (Bytes < 1024)
        return number(Bytes) + QStringLiteral(" B");
    Bytes /= 1024;
    if (Bytes < 1024)
        return number(Bytes) + QStringLiteral(" KB");
    return number(Bytes / 1024) + QStringLiteral(" MB");
}

QString TObjectsListFrame::GetFilterText() const
{
    // Trimmed, so a box holding only blanks counts as having no filter.
    return ObjectsFilterComboBox->currentText().trimmed();
}

// Box and LastFilter are set together. Otherwise the next Enter would take a text set by code for
// a change made by the user and list the folder again.
void TObjectsListFrame::SetFilterText(const QString &Text)
{
    ObjectsFilterComboBox->setEditText(Text);
    LastFilter = Text;
}

void TObjectsListFrame::PushFilterHistory(const QString &Filter)
{
    // The old entry is removed first, so a repeated filter moves to the front instead of standing
    // in the list twice. The match is exact and respects case: "Ab" and "ab" are two entries.
    const int existing = ObjectsFilterComboBox->findText(Filter, Qt::MatchExactly);
    if (existing >= 0)
        ObjectsFilterComboBox->removeItem(existing);
    ObjectsFilterComboBox->insertItem(0, Filter);
}

// A null Node stands for the top of the tree. Returns false if the node has no dataset, in which
// case the old list stays although CurrentNode has already moved on, or if the dataset has no
// fields. An error while filling is shown here and does not change the result.
bool TObjectsListFrame::ShowNode(QTreeWidgetItem *Node)
{
    TItemData *data = Node ? GetNodeData(Node) : GetTreeRootData(TreeView);
    // A filter belongs to the folder it was typed for. Going to another node files it in the
    // history and empties the box; showing the same node again keeps it, which is how a newly
    // typed filter gets applied.
    if (Node != CurrentNode) {
        const QString filter = GetFilterText();
        SetFilterText(QString());
        if (!filter.isEmpty()) {
            PushFilterHistory(filter);
            // Cleared a second time because adding an entry can change the text: Qt selects the
            // first entry put into an empty box and shows it.
            ObjectsFilterComboBox->setEditText(QString());
        }
    }
    CurrentNode = Node;
    TNodeDataset *dataset = data ? data->NodeDataset() : nullptr;
    if (!dataset)
        return false;
    bool result = true;
    {
        // The block ends before the status update, so the wait cursor is gone by then.
        TWaitCursor wait;
        const QString pattern = FilterToRegex(GetFilterText());
        const QRegularExpression filter(pattern);
        // Repainting is off while the list is torn down and rebuilt. The catch below lets standard
        // exceptions reach the line that switches it on again.
        ObjectsList->setUpdatesEnabled(false);
        // Also raises the list counter, which stops an earlier fill that is waiting in its event
        // turn.
        ClearList();
        try {
            if (SetupColumns(dataset, dataset->ColumnDefs)) {
                History->Add(Node);
                const int tab = ObjectsPageControl->indexOf(ObjectsListTab);
                ObjectsPageControl->setTabText(tab, Node ? Node->text(0)
                                                         : UIStrings::ConnectionsCaption());
                if (TImageList *images = TreeView ? TreeView->Images() : nullptr)
                    ObjectsPageControl->setTabIcon(
                        tab, images->Icon(Node ? TCTreeView::NodeImageIndex(Node) : 0));
                if (dataset->FieldCount() == 0) {
                    result = false;
                } else {
                    // Items the folder's filling made ahead are taken as they are.
                    std::vector<TOfferedItem> offered;
                    // With a filter every row has to be tested, so items made ahead are not used
                    // then.
                    if (Node && Node == m_offeredFor && pattern.isEmpty())
                        offered = std::exchange(m_offered, {});
                    // Ends the offer in either case: it deletes the items that were not taken
                    // above and forgets the node they were meant for.
                    DropOfferedItems();
                    FillList(Node, dataset, pattern.isEmpty() ? nullptr : &filter,
                             std::move(offered));
                    const int sortColumn = ObjectsList->SortColumn();
                    if (sortColumn >= 0 && sortColumn < ObjectsList->columnCount())
                        ObjectsList->SortByColumn(sortColumn, ObjectsList->SortMethod());
                }
            }
        } catch (const std::exception &E) {
            ShowError(E);
        }
        ObjectsList->setUpdatesEnabled(true);
    }
    UpdateListStatus();
    return result;
}

// Lists the children of Node, or the top level of the tree when Node is null. A null Filter lets
// every row through. Offered is owned by this call: items that do not reach the list are deleted
// on every way out.
void TObjectsListFrame::FillList(QTreeWidgetItem *Node, const TDataSet *Dataset,
                                 const QRegularExpression *Filter,
                                 std::vector<TOfferedItem> Offered)
{
    const auto dropRest = qScopeGuard([&] {
        for (const TOfferedItem &rest : Offered)
            delete rest.Item;
    });
    // A large folder goes in chunk by chunk, each its own event turn: Qt's cost per item of
    // taking it into the list adds up. Meanwhile the folder stays (nothing deletes or reloads
    // it), and the items made so far are in the list, where a node deleted meanwhile takes its
    // item along.
    const bool large =
        (Node ? Node->childCount() : TreeView->topLevelItemCount()) >= LargeFolderChildren;
    const TNodeLoading hold({Node});
    // Not constant, because a restart further down clears the list itself and must take over the
    // new count, or it would mistake its own clearing for another showing.
    quint64 generation = m_listGeneration;
    // Columns fitted to their contents would be fitted again after every chunk: once, at the
    // end, unless the columns were set up anew meanwhile.
    const quint64 columnsSetUp = m_columnsGeneration;
    QHeaderView *header = ObjectsList->header();
    QList<int> fitted;
    if (large)
        for (int column = 0; column < header->count(); ++column)
            if (header->sectionResizeMode(column) == QHeaderView::ResizeToContents) {
                fitted.append(column);
                header->setSectionResizeMode(column, QHeaderView::Interactive);
            }
    const auto fitAgain = qScopeGuard([&] {
        if (m_columnsGeneration == columnsSetUp)
            for (int column : std::as_const(fitted))
                header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    });
    QList<QTreeWidgetItem *> items;
    // Guards run in the reverse order of their making. The items still waiting go into the list
    // first, then the columns are fitted to them, then the hold on the folder ends, and last the
    // unused offered items are deleted.
    const auto insert = qScopeGuard([&] { ObjectsList->addTopLevelItems(items); });
    // Taken in the children's order one after the other, else looked up.
    size_t next = 0;
    QHash<QTreeWidgetItem *, size_t> offeredAt;
    // With A, B, C offered and children A, X, B, C, the first matches in place. X does not, so the
    // index is built from B on and finds nothing. B still equals the next offered entry, because a
    // lookup in the index does not advance next.
    const auto take = [&](QTreeWidgetItem *Child) -> TOfferedItem * {
        if (next < Offered.size() && Offered[next].Node == Child)
            return &Offered[next++];
        if (offeredAt.isEmpty())
            for (size_t at = next; at < Offered.size(); ++at)
                offeredAt.insert(Offered[at].Node, at);
        const auto found = offeredAt.constFind(Child);
        return found == offeredAt.cend() ? nullptr : &Offered[found.value()];
    };
    // Read once for the whole fill, since CurrentColumns walks all the columns on each call.
    const TListColumns columns = CurrentColumns();
    QElapsedTimer slice;
    slice.start();
    int chunk = 0;
    // The count is read again on each pass, because children may be added during an event turn.
    for (int i = 0; i < (Node ? Node->childCount() : TreeView->topLevelItemCount()); ++i) {
        // A large folder yields after each full chunk, and a folder of any size once 30
        // milliseconds have passed since the last turn.
        if ((large && ++chunk > LargeFolderChildren) || slice.elapsed() >= 30) {
            // In the list before the turn: a node deleted meanwhile deletes its item.
            ObjectsList->addTopLevelItems(std::exchange(items, {}));
            const bool kept = YieldWatchingRemovals(TreeView ? TreeView->model() : nullptr);
            // Shown anew meanwhile: that showing holds.
            if (m_listGeneration != generation)
                return;
            if (!kept) {
                // Children went: their places moved, and an item made ahead could match a
                // node made where a deleted one was. Listed again from the first child.
                ClearList();
                generation = m_listGeneration;
                for (const TOfferedItem &rest : std::exchange(Offered, {}))
                    delete rest.Item;
                // The index holds positions in Offered, which has just been emptied. From here on
                // every item is built anew by AddListItem.
                offeredAt.clear();
                next = 0;
                // The loop's own increment brings this to 0, the first child.
                i = -1;
                chunk = 0;
                slice.start();
                continue;
            }
            // The child at i has not been added yet, so it is the first of the new chunk.
            chunk = 1;
            slice.start();
        }
        QTreeWidgetItem *child = Node ? Node->child(i) : TreeView->topLevelItem(i);
        // The test of Item matters because the index may lead to an entry that was already taken.
        // Such a child gets a newly built item instead.
        if (TOfferedItem *ahead = Offered.empty() ? nullptr : take(child); ahead && ahead->Item) {
            ahead->Data->ListItem = ahead->Item;
            // Leaving null behind hands the item over to the list; otherwise dropRest would delete
            // it as well.
            items.append(std::exchange(ahead->Item, nullptr));
            continue;
        }
        AddListItem(child, Dataset, Filter, &items, &columns);
    }
}

// Builds the item of one node from its dataset row and links the two. With Batch the item is only
// appended there and the caller must put it into the list; without it the item goes in at once.
// The dataset needs at least two fields, as field 1 is the name, and is left standing on the
// node's row.
void TObjectsListFrame::AddListItem(QTreeWidgetItem *Node, const TDataSet *Dataset,
                                    const QRegularExpression *Filter,
                                    QList<QTreeWidgetItem *> *Batch, const TListColumns *Columns)
{
    TItemData *data = GetNodeData(Node);
    if (!data)
        return;
    // Reset before the checks, so a node that gets no item, for example because the filter rejects
    // it, does not keep a pointer to an earlier one.
    data->ListItem = nullptr;
    auto *ds = const_cast<TDataSet *>(Dataset);
    // A node a refresh kept while it was held is no longer in its folder's listing.
    if (data->RowNo < 1 || data->RowNo > ds->RecordCount())
        return;
    // Rows count from 1. The fields read below, here and in MakeListItem, are those of the current
    // row, so this has to come first.
    ds->SetRecNo(data->RowNo);
    if (Filter && !Filter->match(Dataset->Fields()[1]->AsString()).hasMatch())
        return;
    QTreeWidgetItem *item = MakeListItem(Node, Dataset, Columns ? *Columns : CurrentColumns());
    if (Batch)
        Batch->append(item);
    else
        ObjectsList->addTopLevelItem(item);
    // The item learns its node and the node its item. SelectItems and ClearList go from item to
    // node by the first link.
    SetListItemNode(item, Node);
    data->ListItem = item;
}

// Takes the image from the tree's own choice for the node, so both views show the same one.
// Without an image list the item gets an empty icon.
QTreeWidgetItem *TObjectsListFrame::MakeListItem(QTreeWidgetItem *Node, const TDataSet *Dataset,
                                                 const TListColumns &Columns) const
{
    const int image = TCTreeView::NodeImageIndex(Node);
    const TImageList *images = ObjectsList->SmallImages();
    return MakeListItem(Dataset, Columns, image, images ? images->Icon(image) : QIcon());
}

// Works from the dataset's current row and its arguments alone, so the caller must have moved to
// the right row. The new item belongs to the caller until a list takes it.
QTreeWidgetItem *TObjectsListFrame::MakeListItem(const TDataSet *Dataset,
                                                 const TListColumns &Columns, int Image,
                                                 const QIcon &Icon)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, Dataset->Fields()[1]->AsString());
    TMListView::SetItemImageIndex(item, Image, Icon);
    // Field 0 is not shown and field 1 is already in column 0, so field i goes to column i - 1:
    // field 3, for example, to column 2.
    for (int i = 2; i < Dataset->FieldCount(); ++i) {
        const TField *field = Dataset->Fields()[i];
        const int column = i - 1;
        // Columns may describe fewer columns than there are fields. The rest are shown as plain
        // text with no alignment set.
        const int kind = column < Columns.Kinds.size() ? Columns.Kinds[column] : 0;
        QString text = field->AsString();
        // A null size keeps the field's own text, where converting it would show a number that is
        // not in the data.
        if (kind == ColumnSortKind::Size && !field->IsNull())
            text = SizeText(field->AsVariant().toDouble());
        item->setText(column, text);
        item->setTextAlignment(
            column,
            Qt::Alignment(column < Columns.Alignments.size() ? Columns.Alignments[column] : 0));
    }
    return item;
}

// Reads back what SetupColumns stored in the list and its header, so items added later match those
// of the first fill.
TObjectsListFrame::TListColumns TObjectsListFrame::CurrentColumns() const
{
    TListColumns columns;
    for (int column = 0; column < ObjectsList->columnCount(); ++column) {
        columns.Kinds.append(ObjectsList->GetColumnSortKind(column));
        columns.Alignments.append(ObjectsList->headerItem()->textAlignment(column));
    }
    return columns;
}

// Works out sort kinds and alignments from the dataset alone, without touching the list, in the
// same layout that CurrentColumns returns. A null dataset gives an empty result.
TObjectsListFrame::TListColumns
TObjectsListFrame::ListColumns(const TDataSet *Dataset, const QVector<TMColumnDef> &ColumnDefs)
{
    TListColumns columns;
    if (!Dataset)
        return columns;
    const int count = std::max(Dataset->FieldCount() - 1, 0);
    for (int i = 1; i < Dataset->FieldCount(); ++i) {
        const TField *field = Dataset->Fields()[i];
        const int column = i - 1;
        const TMColumnDef def = column < ColumnDefs.size() ? ColumnDefs[column] : TMColumnDef();
        // A kind of 0 in the definition means that none was given, and the field's data type
        // decides.
        const int kind = def.Kind != 0 ? def.Kind : SortKindOf(field->DataType());
        Qt::Alignment alignment;
        // The last column is left-aligned whatever it holds. With five fields there are four
        // columns, so column 3 is on the left even if it is a number.
        if (column == count - 1)
            alignment = Qt::AlignLeft;
        else if (kind == ColumnSortKind::Integer || kind == ColumnSortKind::Size ||
                 kind == ColumnSortKind::Percent)
            alignment = Qt::AlignRight;
        else
            alignment = field->Alignment();
        columns.Kinds.append(kind);
        columns.Alignments.append(int(alignment | Qt::AlignVCenter));
    }
    return columns;
}

// Rebuilds the header for Dataset. A null dataset leaves the list without columns and gives false.
// The list should be empty by now, as its columns are removed and made again.
bool TObjectsListFrame::SetupColumns(const TDataSet *Dataset,
                                     const QVector<TMColumnDef> &ColumnDefs)
{
    // Tells a fill still running on the old columns not to put its saved resize modes onto the new
    // ones.
    ++m_columnsGeneration;
    // Sorting is switched off while the old columns still exist, so that the sort column does not
    // point at one that is gone.
    ObjectsList->SortByColumn(-1, lvsmNone);
    ObjectsList->setColumnCount(0);
    if (!Dataset)
        return false;
    const int count = std::max(Dataset->FieldCount() - 1, 0);
    // At least one column is kept, even for a dataset with no field to show.
    ObjectsList->setColumnCount(std::max(count, 1));
    QStringList captions;
    for (int i = 1; i < Dataset->FieldCount(); ++i)
        captions.append(Dataset->Fields()[i]->DisplayName());
    ObjectsList->setHeaderLabels(captions);
    QHeaderView *header = ObjectsList->header();
    // Also caps the columns fitted to their contents, so one long text cannot push the others out
    // of sight.
    header->setMaximumSectionSize(255);
    const TListColumns columns = ListColumns(Dataset, ColumnDefs);
    for (int i = 1; i < Dataset->FieldCount(); ++i) {
        const TField *field = Dataset->Fields()[i];
        const int column = i - 1;
        const TMColumnDef def = column < ColumnDefs.size() ? ColumnDefs[column] : TMColumnDef();
        if (column == 0) {
            header->setSectionResizeMode(0, QHeaderView::Interactive);
            // The name column starts at the maximum width and is sized by the user, so it can only
            // be made narrower.
            ObjectsList->setColumnWidth(0, 255);
        } else {
            ObjectsList->setColumnWidth(column, StartWidthOf(field->DataType()));
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
        ObjectsList->SetColumnSortKind(column, columns.Kinds[column]);
        ObjectsList->headerItem()->setTextAlignment(column,
                                                    Qt::Alignment(columns.Alignments[column]));
        // Hidden columns are still created and filled, which keeps the rule that column number is
        // field number minus one.
        ObjectsList->setColumnHidden(column, !def.Visible);
    }
    return true;
}

// Adds items for nodes to the list as it stands, without clearing it. The filter is not applied,
// so a new node appears even if its name does not match the box.
void TObjectsListFrame::AddListItems(const TNodeArray &Nodes, bool Resort)
{
    TWaitCursor wait;
    try {
        int added = 0;
        for (QTreeWidgetItem *node : Nodes) {
            // Each node is read through the dataset of its own parent, or of the tree's root for a
            // node at the top level.
            TItemData *parent =
                node && node->parent() ? GetNodeData(node->parent()) : GetTreeRootData(TreeView);
            TNodeDataset *dataset = parent ? parent->NodeDataset() : nullptr;
            if (!dataset || dataset->FieldCount() < 2)
                continue;
            // AddListItem may add nothing, for example for a row outside the dataset, so the
            // growth of the list is counted. Without any growth the sorting below is skipped.
            const int before = ObjectsList->topLevelItemCount();
            AddListItem(node, dataset, nullptr);
            added += ObjectsList->topLevelItemCount() - before;
        }
        // The sorting chosen by the user is repeated so that new items fall into place; a list not
        // sorted so far is sorted by name.
        if (Resort && added > 0) {
            const int column = ObjectsList->SortColumn();
            if (column >= 0 && column < ObjectsList->columnCount())
                ObjectsList->SortByColumn(column, ObjectsList->SortMethod());
            else
                ObjectsList->SortByColumn(0, lvsmAsc);
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// Selects the items whose names are in Names and deselects all others, then scrolls to the one
// that matches the last name.
void TObjectsListFrame::SelectItems(const QStringList &Names)
{
    QTreeWidgetItem *last = nullptr;
    for (int i = 0; i < ObjectsList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ObjectsList->topLevelItem(i);
        const int at = Names.indexOf(item->text(0));
        item->setSelected(at >= 0);
        // Needed for more than speed: with Names empty, at is -1 and so is Names.size() - 1, and
        // the test below would otherwise pick an item to scroll to.
        if (at < 0)
            continue;
        // The tree mirrors the selection quietly: its handler would select the list anew.
        if (QTreeWidgetItem *node = GetListItemNode(item)) {
            const QSignalBlocker quiet(node->treeWidget());
            node->setSelected(true);
        }
        if (at == Names.size() - 1)
            last = item;
    }
    if (last)
        ObjectsList->scrollToItem(last);
}

void TObjectsListFrame::ClearList()
{
    ++m_listGeneration;
    // The nodes forget their list items.
    for (int i = 0; i < ObjectsList->topLevelItemCount(); ++i)
        if (TItemData *data = GetNodeData(GetListItemNode(ObjectsList->topLevelItem(i))))
            data->ListItem = nullptr;
    ObjectsList->clear();
}

void TObjectsListFrame::UpdateListStatus()
{
    // ShowNode set the tab's caption to the folder's own name, so the count reads with that name
    // for the top level and for counted folders.
    const QString word =
        !CurrentNode || IsCountedFolder(GetNodeItemType(CurrentNode))
            ? ObjectsPageControl->tabText(ObjectsPageControl->indexOf(ObjectsListTab))
            : UIStrings::ItemsWord();
    QString text;
    // The text stays empty for a folder that is not loaded yet, where a count of 0 would look like
    // an empty folder.
    if (!CurrentNode || IsNodeLoaded(CurrentNode))
        text = QStringLiteral("%1 %2;  %3 %4")
                   .arg(ObjectsList->topLevelItemCount())
                   .arg(word)
                   .arg(ObjectsList->selectedItems().size())
                   .arg(UIStrings::SelectedWord());
    DoStatusChange(2, text,
                   TStatusBarMessage::RefreshConnection | TStatusBarMessage::RefreshAutoCommit, -1,
                   true);
}

void TObjectsListFrame::DoStatusChange(int Panel, const QString &Text, int ActionBits,
                                       int ImageIndex, bool PanelFlag)
{
    if (!OnStatusChange)
        return;
    // The panels follow the tree's selected node: with nothing selected they stay empty (also
    // after a refresh of the shown folder). The shown node stands in only without a tree.
    QTreeWidgetItem *node = TreeView ? TreeView->currentItem() : CurrentNode;
    if (TreeView && node && !node->isSelected())
        node = nullptr;
    OnStatusChange(this, node, MakeStatusMessage(Panel, Text, ActionBits, ImageIndex, PanelFlag));
}

// Writes a new name into the parent's dataset, then tells every node page about the change. Closed
// is reset here and then passed by reference from page to page. If the writing fails, the error is
// shown and the pages are still told.
void TObjectsListFrame::NotifyNodeChanged(QObject *Sender, QTreeWidgetItem *Node,
                                          const QString &NewName, int Flags, bool &Closed)
{
    Closed = false;
    if ((Flags & NodeChangeFlags::Renamed) && Node) {
        TItemData *data = GetNodeData(Node);
        TItemData *parent =
            Node->parent() ? GetNodeData(Node->parent()) : GetTreeRootData(TreeView);
        TNodeDataset *dataset = parent ? parent->NodeDataset() : nullptr;
        // The name is field 1, the same one that MakeListItem shows, so the next showing of the
        // folder reads the new name. A node without a row number has no row to change.
        if (data && dataset && dataset->FieldCount() > 1 && data->RowNo > 0) {
            try {
                // The row has to be current before Edit, and the value is set between Edit and
                // Post.
                dataset->SetRecNo(data->RowNo);
                dataset->Edit();
                dataset->Fields()[1]->SetAsString(NewName);
                dataset->Post();
            } catch (const std::exception &E) {
                ShowError(E);
            }
        }
    }
    // Runs from the last tab to the first, because a page may close itself in answer and only the
    // tabs after it move. If several went at once, i may be past the end; such positions are
    // skipped.
    for (int i = ObjectsPageControl->count() - 1; i >= 0; --i) {
        if (i >= ObjectsPageControl->count())
            continue;
        if (TNodeTabSheet *page = NodePageAt(i))
            page->NodeChanged(Sender, Node, NewName, Flags, Closed);
    }
}

void TObjectsListFrame::ObjectsFilterComboBoxSelect()
{
    const QString filter = GetFilterText();
    if (filter == LastFilter)
        return;
    // Stored before the listing starts, because filling can process events: a second signal for
    // the same text then ends at the comparison above.
    LastFilter = filter;
    ShowNode(CurrentNode);
}

// With tab 3 in front, closing tab 1 moves that page to index 2, and choosing 2 keeps it in front.
// Closing tab 3 itself brings its left neighbour forward, and closing a tab further right changes
// nothing.
void TObjectsListFrame::CloseTabFromUser(int Index)
{
    const int active = ObjectsPageControl->currentIndex();
    if (ClosePageIndex(Index, false) && active >= Index && active > 0)
        ObjectsPageControl->setCurrentIndex(active - 1);
}

// Acts on the tab that was right-clicked, which need not be the one in front, and picks the next
// tab in the way CloseTabFromUser does.
void TObjectsListFrame::ClosePageMenuClick()
{
    const int active = ObjectsPageControl->currentIndex();
    if (ClosePageIndex(PopupTabIndex, false)) {
        if (active >= PopupTabIndex && active > 0)
            ObjectsPageControl->setCurrentIndex(active - 1);
        // The index would now point at another page. With -1 the lookup finds none, so a repeated
        // call does nothing; after a refusal the index is kept.
        PopupTabIndex = -1;
    }
}

void TObjectsListFrame::CloseAllPagesExceptThisMenuClick()
{
    // The objects tab stays as well, because only node pages are collected.
    ClosePages(ObjectsPageControl, NodePagesBackwards(*this, PopupTabIndex), false);
}

void TObjectsListFrame::CloseAllPageMenuClick()
{
    CloseAllPages(false);
}

// Handles middle and right presses on the tabs. Returning true keeps such a press from the tab
// bar, so it neither selects the tab nor starts a drag.
bool TObjectsListFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ObjectsPageControl->tabBar() && Event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        const int index = ObjectsPageControl->tabBar()->tabAt(mouse->position().toPoint());
        // Leaves out both the objects tab at 0 and the -1 that tabAt gives for a point beside the
        // tabs.
        if (index > 0) {
            if (mouse->button() == Qt::MiddleButton) {
                CloseTabFromUser(index);
                return true;
            }
            if (mouse->button() == Qt::RightButton) {
                // Set before the menu opens: popup returns at once, and the menu's actions read
                // this index later.
                PopupTabIndex = index;
                ObjectsPagePopupMenu->popup(mouse->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
