#pragma once

// The base of every frame a notebook page hosts: what ties the page to the database (the
// connection, database, schema and object), to the object tree (the node path, which
// outlives tree rebuilds) and to the main window (the events). Subclasses add their controls.

#include "core/sharedtypes.h"
#include "shell/nodepath.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QTabWidget;
class QTreeWidgetItem;
class TBaseQuery;
class TMConnection;
class TMTreeView;

// A new object of the folder's kind is wanted.
using TNewObjectEvent = std::function<void(QTreeWidgetItem *FolderNode)>;
// The node's children must be reloaded and NameToSelect selected.
using TRefreshNodeEvent = std::function<void(QTreeWidgetItem *Node, const QString &NameToSelect)>;
using TOpenObjectEvent = std::function<void(QTreeWidgetItem *FolderNode,
                                            QTreeWidgetItem *ObjectNode, int InnerPageIndex)>;
// An object was created or saved.
using TObjectChangedEvent =
    std::function<void(QTreeWidgetItem *FolderNode, QTreeWidgetItem *ObjectNode, bool IsNew,
                       const QString &Name, TItemType ItemType)>;
using TStatusChangeEvent = std::function<void(QObject *Sender, QTreeWidgetItem *FolderNode,
                                              const TStatusBarMessage &Message)>;
// The object's node is about to take NewName: the tree and the pages follow it.
using TNodeRenamedEvent = std::function<void(QTreeWidgetItem *Node, const QString &NewName)>;
// Asked before a close that is not forced; false keeps the page.
using TCanCloseMethod = std::function<bool(QObject *Sender)>;

class TConnectionFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TConnectionFrame(QWidget *AOwner = nullptr);
    ~TConnectionFrame() override;

    QString ConnectionName;
    QString Database;
    QString Schema;
    // For a new object the proposed name.
    QString ObjectName;
    TItemType ObjectType = 0;
    // Not owned.
    TMTreeView *TreeView = nullptr;
    // Not owned; belongs to the tree.
    TMConnection *Connection = nullptr;
    bool IsNew = false;
    // While false, SetModified is ignored (designers clear it while they fill their controls).
    bool Ready = true;
    bool Modified = false;

    TNewObjectEvent OnNewObject;
    TRefreshNodeEvent OnRefreshNode;
    // Set through the page; nothing fires it.
    TNewObjectEvent SpareEvent;
    TOpenObjectEvent OnOpenObject;
    TObjectChangedEvent OnObjectChanged;
    TNodeRenamedEvent OnNodeRenamed;
    TNodeResolver NodeResolver;
    TStatusChangeEvent OnStatusChange;

    virtual void SetDatabase(const QString &Name);
    virtual void SetSchema(const QString &Name);
    // A null connection is ignored; another connection drops the dialect object.
    virtual void SetConnection(TMConnection *Value);
    // Frees the current dialect object.
    virtual void SetBaseQuery(std::unique_ptr<TBaseQuery> Query);
    virtual void SetIsNew(bool Value);
    virtual void SetModified(bool Value);
    virtual bool GetModified() const;
    // Builds the node path from the folder when the path is still empty (a new object).
    virtual void SetParentNode(QTreeWidgetItem *FolderNode);
    virtual QString GetObjectName() const;
    virtual void SetObjectName(const QString &Name);
    virtual void SetObjectType(TItemType Value);
    virtual TItemType GetObjectType() const;
    // The frame's inner page control; none in the base.
    virtual QTabWidget *GetPageControl() const;
    virtual void UpdateCaption();
    virtual bool CanClose();
    virtual void UpdateStatus();
    // Shows the caption and connects when needed; false when the connect failed (shown).
    virtual bool Open();
    virtual void BeforeCommit() {}
    virtual void AfterCommit() {}
    virtual void CommitSpareHook() {}
    virtual void BeforeRollback() {}
    virtual void AfterRollback() {}
    virtual void RollbackSpareHook() {}
    virtual void HandleKeyDown(int &Key, Qt::KeyboardModifiers Shift);

    TDatabaseKind GetDatabaseKind() const;
    TMConnection *GetConnection() const { return Connection; }
    // Made for the connection on first use; none without a connection.
    TBaseQuery *GetBaseQuery();
    bool GetIsNew() const { return IsNew; }
    void SetConnectionName(const QString &Name);
    void SetNodeResolver(const TNodeResolver &Resolver);
    TNodePath *GetNodePath() const { return NodePath.get(); }
    TCanCloseMethod GetCanCloseMethod();
    void SetNodePath(QTreeWidgetItem *Node);
    void SetTreeView(TMTreeView *Tree);
    // None makes the frame edit a new object.
    void SetNode(QTreeWidgetItem *ObjectNode);
    QTreeWidgetItem *GetNode() const;
    QTreeWidgetItem *GetParentNode() const;
    // Levels are loaded on the way; none when one is missing.
    QTreeWidgetItem *LocateNode(bool ParentOnly) const;
    void LocateInTree();
    // Connects without asking for a password; a failure is shown and gives false.
    bool EnsureConnected();
    // Runs the statements as one script; errors reach the caller.
    void ExecuteScript(const QStringList &Script, const QString &Delimiter);
    void DoStatusChange(int Panel, const QString &Text, int ActionBits, int ImageIndex,
                        bool PanelFlag);
    void DoNewObject();
    void DoOpenObject();
    void DoRefreshNode(QTreeWidgetItem *Node, const QString &NameToSelect);
    // After a save: the path follows the object (appended when new, renamed otherwise), the
    // folder is reloaded and the main window told.
    void DoObjectChanged(bool IsNewObject, const QString &Name, TItemType ItemType);
    // After a save renamed the object, before DoObjectChanged: the node and the pages of the
    // objects inside it take the new name, so the folder's reload keeps them.
    void DoNodeRenamed(const QString &NewName);

protected:
    std::unique_ptr<TNodePath> NodePath;
    std::unique_ptr<TBaseQuery> BaseQuery;
};

// The status-bar message of a frame: ActionBits plus the set-panel bit.
TStatusBarMessage MakeStatusMessage(int Panel, const QString &Text, int ActionBits, int ImageIndex,
                                    bool PanelFlag);
