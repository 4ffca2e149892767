/*
 * Ties a page to one connection, one object and one place in the object tree, and passes what
 * happens on the page to callbacks the main window sets. NodePath stores item types and texts
 * instead of node pointers, so each lookup finds the current node again. IsNew decides how that
 * path is read: for an existing object it ends at the object, for a new one at the folder. The
 * setters keep the page caption in step, and a session switch is skipped while the connection is
 * in use. After a save that renames, DoNodeRenamed has to run before DoObjectChanged, which
 * rewrites the path and reloads the folder.
 */
#include "shell/connectionfrm.h"

#include "shell/backgroundwork.h"
#include "shell/connectionbusy.h"
#include "shell/sessionrestore.h"

#include "controls/MTreeView.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "shell/itemdata.h"

#include <QTabWidget>

TConnectionFrame::TConnectionFrame(QWidget *AOwner)
    : QWidget(AOwner), NodePath(std::make_unique<TNodePath>())
{
    // Qt's own widget name; SetObjectName with a capital S stores the database object's name
    // instead.
    setObjectName(QStringLiteral("TConnectionFrame"));
    SetModified(false);
}

// Defaulted here because the header only forward-declares TBaseQuery, and the unique_ptr needs the
// complete type to delete it.
TConnectionFrame::~TConnectionFrame() = default;

// The name and caption change even when the session can't be switched. Only MySQL switches here,
// since a database and a schema are the same thing there; other kinds switch through SetSchema.
void TConnectionFrame::SetDatabase(const QString &Name)
{
    if (Name == Database)
        return;
    Database = Name;
    UpdateCaption();
    // Never behind another thread's use of the session: Open refuses a busy connection.
    if (Connection && Connection->DatabaseKind() == DatabaseKind::MySQL &&
        !Connection->SessionInUse())
        Connection->SetCurrentSchema(Name);
}

void TConnectionFrame::SetSchema(const QString &Name)
{
    if (Name == Schema)
        return;
    Schema = Name;
    UpdateCaption();
    if (Connection && Connection->HasSchemas() && !Connection->SessionInUse())
        Connection->SetCurrentSchema(Name);
}

void TConnectionFrame::SetConnection(TMConnection *Value)
{
    if (!Value)
        return;
    Connection = Value;
    // A query object made for the old connection must not serve the new one; GetBaseQuery makes a
    // fresh one when next asked.
    if (BaseQuery && BaseQuery->Connection() != Value)
        BaseQuery.reset();
}

void TConnectionFrame::SetBaseQuery(std::unique_ptr<TBaseQuery> Query)
{
    BaseQuery = std::move(Query);
}

void TConnectionFrame::SetIsNew(bool Value)
{
    IsNew = Value;
}

void TConnectionFrame::SetModified(bool Value)
{
    if (Ready)
        Modified = Value;
}

bool TConnectionFrame::GetModified() const
{
    return Modified;
}

void TConnectionFrame::SetParentNode(QTreeWidgetItem *FolderNode)
{
    // A path that is already filled wins, so calling this for an existing object doesn't shorten
    // its path to the folder.
    if (NodePath->Count() == 0)
        SetNodePath(FolderNode);
}

QString TConnectionFrame::GetObjectName() const
{
    return ObjectName;
}

void TConnectionFrame::SetObjectName(const QString &Name)
{
    ObjectName = Name;
    UpdateCaption();
}

void TConnectionFrame::SetObjectType(TItemType Value)
{
    ObjectType = Value;
}

TItemType TConnectionFrame::GetObjectType() const
{
    return ObjectType;
}

QTabWidget *TConnectionFrame::GetPageControl() const
{
    return nullptr;
}

void TConnectionFrame::UpdateCaption()
{
    const QString name = GetObjectName();
    QWidget *page = parentWidget();
    if (name.isEmpty() || !page)
        return;
    QString location = Database;
    if (!Schema.isEmpty()) {
        if (!location.isEmpty())
            location += u'.';
        location += Schema;
    }
    QString caption = location.isEmpty() ? name : name + u'@' + location;
    if (!ConnectionName.isEmpty())
        caption += QStringLiteral(" (") + ConnectionName + u')';
    // The page shows its window title on its tab.
    page->setWindowTitle(caption);
}

bool TConnectionFrame::CanClose()
{
    return true;
}

void TConnectionFrame::UpdateStatus()
{
    DoStatusChange(2, QString(),
                   TStatusBarMessage::RefreshConnection | TStatusBarMessage::RefreshAutoCommit, -1,
                   true);
}

bool TConnectionFrame::Open()
{
    // Set before the checks, so the tab has its caption even when the connection is busy or fails.
    UpdateCaption();
    // Opening loads from the server: never behind another page's running worker.
    if (!CheckConnectionFree(Connection))
        return false;
    return EnsureConnected();
}

void TConnectionFrame::HandleKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Key);
    Q_UNUSED(Shift);
}

TDatabaseKind TConnectionFrame::GetDatabaseKind() const
{
    return Connection ? Connection->DatabaseKind() : DatabaseKind::None;
}

// The frame keeps ownership. The pointer dies when SetBaseQuery replaces the object or
// SetConnection brings another connection, so callers shouldn't store it.
TBaseQuery *TConnectionFrame::GetBaseQuery()
{
    if (!Connection)
        return nullptr;
    if (!BaseQuery)
        BaseQuery = CreateQuery(Connection);
    return BaseQuery.get();
}

void TConnectionFrame::SetConnectionName(const QString &Name)
{
    if (Name == ConnectionName)
        return;
    ConnectionName = Name;
    UpdateCaption();
}

void TConnectionFrame::SetNodeResolver(const TNodeResolver &Resolver)
{
    NodeResolver = Resolver;
    NodePath->Resolver = Resolver;
}

TCanCloseMethod TConnectionFrame::GetCanCloseMethod()
{
    // The lambda holds a bare this pointer and must not be called after the frame is gone.
    // CanClose is virtual, so a subclass's answer is used.
    return [this](QObject *) { return CanClose(); };
}

void TConnectionFrame::SetNodePath(QTreeWidgetItem *Node)
{
    if (!NodePath)
        NodePath = std::make_unique<TNodePath>();
    // This comes first because it decides whether the path has a tree of its own; the frame's tree
    // only fills the gap below.
    NodePath->SetFromNode(Node);
    // An empty path keeps the tree it will be located in.
    if (!NodePath->TreeView)
        NodePath->TreeView = TreeView;
    NodePath->Resolver = NodeResolver;
}

void TConnectionFrame::SetTreeView(TMTreeView *Tree)
{
    if (Tree == TreeView)
        return;
    TreeView = Tree;
    NodePath->TreeView = Tree;
}

void TConnectionFrame::SetNode(QTreeWidgetItem *ObjectNode)
{
    IsNew = !ObjectNode;
    SetNodePath(ObjectNode);
}

QTreeWidgetItem *TConnectionFrame::GetNode() const
{
    // A new object has no node yet, and its path would lead to the folder, which must not be
    // mistaken for the object.
    return IsNew ? nullptr : LocateNode(false);
}

QTreeWidgetItem *TConnectionFrame::GetParentNode() const
{
    // For an existing object the last path item is dropped to reach the folder; for a new one the
    // whole path already is the folder.
    return LocateNode(!IsNew);
}

QTreeWidgetItem *TConnectionFrame::LocateNode(bool ParentOnly) const
{
    return NodePath->Locate(ParentOnly);
}

void TConnectionFrame::LocateInTree()
{
    // A new object has no node to show, so its folder is selected instead.
    QTreeWidgetItem *node = IsNew ? GetParentNode() : GetNode();
    if (node && TreeView)
        TreeView->setCurrentItem(node);
    // The main notebook is the first tab widget above the page.
    for (QWidget *w = parentWidget() ? parentWidget()->parentWidget() : nullptr; w;
         w = w->parentWidget()) {
        if (auto *notebook = qobject_cast<QTabWidget *>(w)) {
            notebook->setCurrentIndex(0);
            break;
        }
    }
}

// The order matters: a lost session is restored before Connected is asked, and only a connection
// that is still closed goes on to the background connect. An exception from that connect is shown
// and becomes false.
bool TConnectionFrame::EnsureConnected()
{
    // A session the server ended is opened again first.
    if (!Connection || !RestoreFrameSession(this))
        return false;
    if (Connection->Connected())
        return true;
    try {
        return ConnectInBackground(Connection, ConnectionName, this);
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
}

void TConnectionFrame::ExecuteScript(const QStringList &Script, const QString &Delimiter)
{
    if (Connection)
        Connection->ExecuteScriptLines(&Script, Delimiter);
}

void TConnectionFrame::DoStatusChange(int Panel, const QString &Text, int ActionBits,
                                      int ImageIndex, bool PanelFlag)
{
    if (OnStatusChange)
        OnStatusChange(this, GetParentNode(),
                       MakeStatusMessage(Panel, Text, ActionBits, ImageIndex, PanelFlag));
}

void TConnectionFrame::DoNewObject()
{
    if (OnNewObject)
        OnNewObject(GetParentNode());
}

// Fires only when both nodes are found, so nothing happens for a new object.
void TConnectionFrame::DoOpenObject()
{
    if (!OnOpenObject)
        return;
    QTreeWidgetItem *folder = GetParentNode();
    QTreeWidgetItem *object = GetNode();
    if (folder && object)
        OnOpenObject(folder, object, 0);
}

void TConnectionFrame::DoRefreshNode(QTreeWidgetItem *Node, const QString &NameToSelect)
{
    if (OnRefreshNode)
        OnRefreshNode(Node, NameToSelect);
}

// The node is looked up under the old name, which the path still holds at this point; the path
// itself is left for DoObjectChanged to update. A node that already shows NewName causes no event.
void TConnectionFrame::DoNodeRenamed(const QString &NewName)
{
    if (!OnNodeRenamed || !NodePath || NodePath->Count() == 0)
        return;
    QTreeWidgetItem *node = LocateNode(false);
    if (node && node->text(0) != NewName)
        OnNodeRenamed(node, NewName);
}

void TConnectionFrame::DoObjectChanged(bool IsNewObject, const QString &Name, TItemType ItemType)
{
    if (!OnObjectChanged)
        return;
    const TNodePathItem item{ItemType, Name};
    // A new object "orders" turns a path ending in "Tables" into one ending in "Tables", "orders";
    // a saved existing object replaces the last item, so the depth stays the same.
    if (IsNewObject)
        NodePath->Add(item);
    else
        NodePath->SetItem(NodePath->Count() - 1, item);
    // The path now ends at the object in both cases, so its parent is the folder whatever IsNew
    // says. GetParentNode would go by IsNew.
    QTreeWidgetItem *folder = LocateNode(true);
    if (!folder)
        return;
    DoRefreshNode(folder, Name);
    // The reload made new nodes: look the object up again.
    const TNodePathItem last = NodePath->GetItem(NodePath->Count() - 1);
    QTreeWidgetItem *object = nullptr;
    for (int i = 0; i < folder->childCount() && !object; ++i) {
        QTreeWidgetItem *child = folder->child(i);
        // Type and text must both match, as a folder could hold different kinds of items under one
        // name. When no child matches, object stays null and the event is still sent.
        if (GetNodeItemType(child) == last.ItemType && child->text(0) == last.Text)
            object = child;
    }
    OnObjectChanged(folder, object, IsNewObject, Name, ItemType);
}

TStatusBarMessage MakeStatusMessage(int Panel, const QString &Text, int ActionBits, int ImageIndex,
                                    bool PanelFlag)
{
    TStatusBarMessage message;
    // The set-panel bit is added here so that callers pass only their extra actions, such as the
    // two refresh bits from UpdateStatus.
    message.Flags = ActionBits | TStatusBarMessage::SetPanel;
    message.PanelIndex = Panel;
    message.ImageIndex = ImageIndex;
    message.Text = Text;
    message.ImageEnabled = PanelFlag;
    return message;
}
