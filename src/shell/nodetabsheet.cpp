/*
 * A notebook page that passes its calls on to one owned frame and answers with neutral values
 * while it has none. Beyond forwarding, it follows changes in the tree: NodeChanged compares the
 * changed node's path with the frame's path and then closes the page, turns it into a new object
 * or takes over the new name. Closing goes through ClosePage, which destroys the page itself, so
 * callers have to look at its result before using the page again. Title changes and focus are
 * handed to the tab and to the frame.
 */
#include "shell/nodetabsheet.h"

#include "resources/uistrings.h"
#include "shell/backgroundwork.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

TNodeTabSheet::TNodeTabSheet(QWidget *AOwner, TDatabaseKind Kind)
    : QWidget(AOwner), DatabaseKind(Kind)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Lets the page take focus by click and by Tab, which focusInEvent then passes on to the
    // frame.
    setFocusPolicy(Qt::StrongFocus);
}

TNodeTabSheet::~TNodeTabSheet() = default;

void TNodeTabSheet::SetFrame(TConnectionFrame *AFrame)
{
    // The former frame is destroyed first, so AFrame must not be the frame already held. The page
    // takes ownership of the new one by becoming its parent.
    delete FFrame;
    FFrame = AFrame;
    if (FFrame) {
        FFrame->setParent(this);
        layout()->addWidget(FFrame);
    }
}

void TNodeTabSheet::AdoptFrame(TConnectionFrame *AFrame)
{
    SetFrame(AFrame);
    // Without a frame the hook becomes empty, and ClosePage then closes without asking.
    CanCloseHook = AFrame ? AFrame->GetCanCloseMethod() : TCanCloseMethod();
}

// clang-format off
void TNodeTabSheet::SetNode(QTreeWidgetItem *ObjectNode) { if (FFrame) FFrame->SetNode(ObjectNode); }
QTreeWidgetItem *TNodeTabSheet::GetNode() const { return FFrame ? FFrame->GetNode() : nullptr; }
void TNodeTabSheet::SetParentNode(QTreeWidgetItem *FolderNode) { if (FFrame) FFrame->SetParentNode(FolderNode); }
QTreeWidgetItem *TNodeTabSheet::GetParentNode() const { return FFrame ? FFrame->GetParentNode() : nullptr; }
void TNodeTabSheet::SetOnNewObject(const TNewObjectEvent &Event) { if (FFrame) FFrame->OnNewObject = Event; }
TNewObjectEvent TNodeTabSheet::GetOnNewObject() const { return FFrame ? FFrame->OnNewObject : nullptr; }
void TNodeTabSheet::SetOnObjectChanged(const TObjectChangedEvent &Event) { if (FFrame) FFrame->OnObjectChanged = Event; }
TObjectChangedEvent TNodeTabSheet::GetOnObjectChanged() const { return FFrame ? FFrame->OnObjectChanged : nullptr; }
void TNodeTabSheet::SetSpareEvent(const TNewObjectEvent &Event) { if (FFrame) FFrame->SpareEvent = Event; }
TNewObjectEvent TNodeTabSheet::GetSpareEvent() const { return FFrame ? FFrame->SpareEvent : nullptr; }
void TNodeTabSheet::SetOnRefreshNode(const TRefreshNodeEvent &Event) { if (FFrame) FFrame->OnRefreshNode = Event; }
TRefreshNodeEvent TNodeTabSheet::GetOnRefreshNode() const { return FFrame ? FFrame->OnRefreshNode : nullptr; }
TStatusChangeEvent TNodeTabSheet::GetOnStatusChange() const { return FFrame ? FFrame->OnStatusChange : nullptr; }
void TNodeTabSheet::SetOnStatusChange(const TStatusChangeEvent &Event) { if (FFrame) FFrame->OnStatusChange = Event; }
void TNodeTabSheet::SetIsNew(bool Value) { if (FFrame) FFrame->SetIsNew(Value); }
bool TNodeTabSheet::GetIsNew() const { return FFrame && FFrame->GetIsNew(); }
void TNodeTabSheet::SetModified(bool Value) { if (FFrame) FFrame->SetModified(Value); }
bool TNodeTabSheet::GetModified() const { return FFrame && FFrame->GetModified(); }
void TNodeTabSheet::SetConnection(TMConnection *Value) { if (FFrame) FFrame->SetConnection(Value); }
TMConnection *TNodeTabSheet::GetConnection() const { return FFrame ? FFrame->GetConnection() : nullptr; }
void TNodeTabSheet::SetConnectionName(const QString &Name) { if (FFrame) FFrame->SetConnectionName(Name); }
QString TNodeTabSheet::GetConnectionName() const { return FFrame ? FFrame->ConnectionName : QString(); }
void TNodeTabSheet::SetDatabase(const QString &Name) { if (FFrame) FFrame->SetDatabase(Name); }
QString TNodeTabSheet::GetDatabase() const { return FFrame ? FFrame->Database : QString(); }
void TNodeTabSheet::SetSchema(const QString &Name) { if (FFrame) FFrame->SetSchema(Name); }
QString TNodeTabSheet::GetSchema() const { return FFrame ? FFrame->Schema : QString(); }
void TNodeTabSheet::SetObjectName(const QString &Name) { if (FFrame) FFrame->SetObjectName(Name); }
QString TNodeTabSheet::GetObjectName() const { return FFrame ? FFrame->GetObjectName() : QString(); }
void TNodeTabSheet::SetObjectType(TItemType Value) { if (FFrame) FFrame->SetObjectType(Value); }
TItemType TNodeTabSheet::GetObjectType() const { return FFrame ? FFrame->GetObjectType() : 0; }
void TNodeTabSheet::UpdateStatus() { if (FFrame) FFrame->UpdateStatus(); }
bool TNodeTabSheet::Open() { return FFrame && FFrame->Open(); }
void TNodeTabSheet::BeforeCommit() { if (FFrame) FFrame->BeforeCommit(); }
void TNodeTabSheet::AfterCommit() { if (FFrame) FFrame->AfterCommit(); }
void TNodeTabSheet::CommitSpareHook() { if (FFrame) FFrame->CommitSpareHook(); }
void TNodeTabSheet::BeforeRollback() { if (FFrame) FFrame->BeforeRollback(); }
void TNodeTabSheet::AfterRollback() { if (FFrame) FFrame->AfterRollback(); }
void TNodeTabSheet::RollbackSpareHook() { if (FFrame) FFrame->RollbackSpareHook(); }
QTabWidget *TNodeTabSheet::GetPageControl() const { return FFrame ? FFrame->GetPageControl() : nullptr; }
// Gives the frame's path by pointer; NodeChanged edits the path through it.
TNodePath *TNodeTabSheet::GetNodePath() const { return FFrame ? FFrame->GetNodePath() : nullptr; }
void TNodeTabSheet::SetOnOpenObject(const TOpenObjectEvent &Event) { if (FFrame) FFrame->OnOpenObject = Event; }
void TNodeTabSheet::SetNodeResolver(const TNodeResolver &Resolver) { if (FFrame) FFrame->SetNodeResolver(Resolver); }
void TNodeTabSheet::SetTreeView(TMTreeView *Tree) { if (FFrame) FFrame->SetTreeView(Tree); }
// Key goes by reference, so a change the frame makes to it reaches the caller.
void TNodeTabSheet::HandleKeyDown(int &Key, Qt::KeyboardModifiers Shift) { if (FFrame) FFrame->HandleKeyDown(Key, Shift); }
// clang-format on

void TNodeTabSheet::NodeChanged(QObject *Sender, QTreeWidgetItem *Node, const QString &NewName,
                                int Flags, bool &Closed)
{
    using namespace NodeChangeFlags;
    // Set first, so that every early return reports the page as still open.
    Closed = false;
    // The page ignores changes it sent itself. DataChanged alone (8) shares no bit with the mask
    // (1 | 2 | 4 = 7) and is ignored too.
    if (Sender == this || !(Flags & (Deleted | Renamed | Changed)))
        return;
    TNodePath *own = GetNodePath();
    if (!own || !Node)
        return;
    // The path is built from the node as it stands, so the node must still be in the tree and, on
    // a rename, still carry its old text. With the new text already set, the comparison with the
    // page's path would fail.
    const std::unique_ptr<TNodePath> changed = TNodePath::CreateFromNode(Node);
    if (!own->StartsWith(changed.get()))
        return;
    if (Flags & Deleted) {
        // A new object's path ends at its folder, so the folder itself is an ancestor too.
        const bool ancestor = changed->Count() < own->Count() || GetIsNew();
        // If the page's path has 5 levels and the deleted node's has 3, the page closes. With 5
        // and 5 it closes only for a new object or with CloseOnDelete; otherwise it stays open as
        // an unsaved new object.
        if (ancestor || (Flags & CloseOnDelete)) {
            // Closed is the caller's variable, so it can be written after the page is gone. It
            // stays false when ClosePage refuses because work is still running.
            Closed = ClosePage(true);
            return;
        }
        SetIsNew(true);
        SetModified(true);
        // A new object's path ends at its folder, so the deleted object's own level is dropped.
        own->DeleteLast();
    } else if (Flags & Renamed) {
        // The renamed node may lie above the page's object, so its item type decides which name
        // the frame gets. A level of another type, such as a folder, changes only the path below.
        const TItemType kind = changed->GetItem(changed->Count() - 1).ItemType;
        if (kind == ItemType::Connection)
            SetConnectionName(NewName);
        else if (kind == ItemType::Database)
            SetDatabase(NewName);
        else if (kind == ItemType::Schema)
            SetSchema(NewName);
        else if (kind == GetObjectType())
            SetObjectName(NewName);
        // A renamed node of 2 levels rewrites level 1 and keeps its item type, so later changes
        // under the new name still match this page.
        const int level = changed->Count() - 1;
        own->SetItem(level, {own->GetItem(level).ItemType, NewName});
    }
}

void TNodeTabSheet::SelectInnerPage(int Index)
{
    QTabWidget *pages = GetPageControl();
    if (!pages || Index < 0)
        return;
    // The search does not wrap round: when no page from Index on is visible, neither the current
    // page nor the focus changes.
    for (int i = Index; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i))
            continue;
        pages->setCurrentIndex(i);
        // FFrame cannot be null here, because GetPageControl gives a tab widget only through it.
        if (FFrame->isEnabled() && FFrame->isVisible() && FFrame->focusPolicy() != Qt::NoFocus)
            FFrame->setFocus();
        return;
    }
}

QTabWidget *TNodeTabSheet::Notebook() const
{
    // A tab widget keeps its pages in its own stacked widget.
    auto *stack = qobject_cast<QStackedWidget *>(parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

bool TNodeTabSheet::ClosePage(bool Force)
{
    // Its frame waits for the server further down the stack: it must outlive that wait.
    if (WorkRunsIn(this)) {
        QMessageBox::warning(QApplication::activeWindow(), UIStrings::WarningCaption(),
                             UIStrings::PageStillWorking(windowTitle()));
        return false;
    }
    if (!Force && CanCloseHook && !CanCloseHook(this))
        return false;
    if (QTabWidget *notebook = Notebook()) {
        // The notebook is found through the page's parents, so the tab has to go before the page
        // is detached. removeTab takes the page out without deleting it.
        const int index = notebook->indexOf(this);
        notebook->setTabVisible(index, false);
        notebook->removeTab(index);
    }
    setParent(nullptr);
    // The page must have been created with new, and nothing after this line may touch a member.
    delete this;
    return true;
}

void TNodeTabSheet::changeEvent(QEvent *Event)
{
    // The frame's caption goes to the page's tab.
    if (Event->type() == QEvent::WindowTitleChange) {
        // A detached page has no notebook, and its title then changes without any tab to update.
        if (QTabWidget *notebook = Notebook())
            notebook->setTabText(notebook->indexOf(this), windowTitle());
    }
    QWidget::changeEvent(Event);
}

void TNodeTabSheet::focusInEvent(QFocusEvent *Event)
{
    QWidget::focusInEvent(Event);
    // Without a frame that accepts focus, the page keeps it.
    if (FFrame && FFrame->focusPolicy() != Qt::NoFocus)
        FFrame->setFocus();
}
