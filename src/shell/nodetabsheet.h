#pragma once

// A closable page of the main notebook bound to one tree node. It owns one frame and hands
// its operations on to it, so the main window drives any page without knowing its frame.
// The page classes only choose and create the frame for the server kind.

#include "shell/connectionfrm.h"

#include <QWidget>

namespace NodeChangeFlags
{
constexpr int Deleted = 1;
constexpr int Renamed = 2;
// The node's object was created or saved.
constexpr int Changed = 4;
// The node's data changed (emptied or truncated).
constexpr int DataChanged = 8;
// Close instead of turning into a new object (data pages).
constexpr int CloseOnDelete = 0x10;
} // namespace NodeChangeFlags

class TNodeTabSheet : public QWidget
{
    Q_OBJECT
public:
    // The base class creates no frame; page classes create theirs for Kind in their
    // constructor (SetFrame).
    explicit TNodeTabSheet(QWidget *AOwner = nullptr, TDatabaseKind Kind = DatabaseKind::None);
    ~TNodeTabSheet() override;

    TConnectionFrame *Frame() const { return FFrame; }
    TDatabaseKind DatabaseKind = DatabaseKind::None;
    // Asked before a close that is not forced; page classes set it to the frame's CanClose.
    TCanCloseMethod CanCloseHook;

    // Without a frame a setter does nothing and a getter gives none, empty, false or 0.
    virtual void SetNode(QTreeWidgetItem *ObjectNode);
    virtual QTreeWidgetItem *GetNode() const;
    virtual void SetParentNode(QTreeWidgetItem *FolderNode);
    virtual QTreeWidgetItem *GetParentNode() const;
    virtual void SetOnNewObject(const TNewObjectEvent &Event);
    virtual TNewObjectEvent GetOnNewObject() const;
    virtual void SetOnObjectChanged(const TObjectChangedEvent &Event);
    virtual TObjectChangedEvent GetOnObjectChanged() const;
    virtual void SetSpareEvent(const TNewObjectEvent &Event);
    virtual TNewObjectEvent GetSpareEvent() const;
    virtual void SetOnRefreshNode(const TRefreshNodeEvent &Event);
    virtual TRefreshNodeEvent GetOnRefreshNode() const;
    virtual TStatusChangeEvent GetOnStatusChange() const;
    virtual void SetOnStatusChange(const TStatusChangeEvent &Event);
    virtual void SetIsNew(bool Value);
    virtual bool GetIsNew() const;
    virtual void SetModified(bool Value);
    virtual bool GetModified() const;
    virtual void SetConnection(TMConnection *Value);
    virtual TMConnection *GetConnection() const;
    virtual void SetConnectionName(const QString &Name);
    virtual QString GetConnectionName() const;
    virtual void SetDatabase(const QString &Name);
    virtual QString GetDatabase() const;
    virtual void SetSchema(const QString &Name);
    virtual QString GetSchema() const;
    virtual void SetObjectName(const QString &Name);
    virtual QString GetObjectName() const;
    virtual void SetObjectType(TItemType Value);
    virtual TItemType GetObjectType() const;
    virtual void UpdateStatus();
    // False without a frame.
    virtual bool Open();
    virtual void BeforeCommit();
    virtual void AfterCommit();
    virtual void CommitSpareHook();
    virtual void BeforeRollback();
    virtual void AfterRollback();
    virtual void RollbackSpareHook();
    // Called on every open page when a node changed; reacts when the node lies on this page's
    // path. Closed tells whether the page closed itself (and is gone).
    virtual void NodeChanged(QObject *Sender, QTreeWidgetItem *Node, const QString &NewName,
                             int Flags, bool &Closed);

    QTabWidget *GetPageControl() const;
    TNodePath *GetNodePath() const;
    void SetOnOpenObject(const TOpenObjectEvent &Event);
    void SetNodeResolver(const TNodeResolver &Resolver);
    void SetTreeView(TMTreeView *Tree);
    void HandleKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    // Activates the first visible inner page at or after Index and focuses the frame.
    void SelectInnerPage(int Index);
    // Unless forced, the can-close hook may refuse. A closed page is removed from its
    // notebook and destroyed at once, so the caller must not use it afterwards.
    bool ClosePage(bool Force);

    // The notebook the page lies in; none when detached.
    QTabWidget *Notebook() const;

protected:
    // Takes the frame as the page's only child.
    void SetFrame(TConnectionFrame *AFrame);
    // Takes the frame (none: the page stays without one) and its close answer as the page's.
    void AdoptFrame(TConnectionFrame *AFrame);
    void changeEvent(QEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;

private:
    TConnectionFrame *FFrame = nullptr;
};
