#pragma once

// The one top-level window: the object tree on the left, the objects list with its pages on
// the right. It restores and saves its layout through the application settings and closes
// only when every open page agrees.

#include "shell/nodedataset.h"

#include <QMainWindow>
#include <memory>

class QSplitter;
class QTimer;
class QTreeWidgetItem;
class TConnectionConfig;
class TItemData;
class TMConnection;
class QWidget;
class TMTreeView;
class TObjectsListFrame;

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *AParent = nullptr);
    ~TMainForm() override;

    QWidget *ConnectionsTreePanel = nullptr;
    TMTreeView *ObjectsTree = nullptr;
    QSplitter *ConnectionsTreeSplitter = nullptr;
    TObjectsListFrame *RightPanelFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    void RestoreLayout();
    void SaveLayout();
    void ShowConnectionTree(bool Show);
    bool IsConnectionTreeShown() const;
    // 0 icon, 2 list, 3 report.
    void SetIconStyle(int Style);
    int GetIconStyle() const { return m_iconStyle; }
    int TreeWidth() const;

    // Fills the root of the tree with one node per profile of connections.xml (Sybase and SQL
    // Server profiles are left out); Clear empties the root list first.
    void LoadConnections(bool Clear);
    void ApplyConnectionConfig(TMConnection *Connection, const TConnectionConfig *Config,
                               int Index);
    QTreeWidgetItem *AddNode(QTreeWidgetItem *Parent, const TVariantArray &Values,
                             TItemType ItemType, TMConnection *Connection, bool Owns,
                             bool SavePassword);
    bool ShowFolder(QTreeWidgetItem *Node, bool Force);
    // Records Comment as the comment of the connection node's profile, found by the node's
    // name (skipped Sybase and SQL Server profiles shift the indexes), and in its root row.
    void StoreConnectionComment(QTreeWidgetItem *Node, const QString &Comment);

protected:
    void closeEvent(QCloseEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void FormCreate();
    void FormChangeBounds();
    void IdleTimerTimer();

    // Last bounds in the normal state, as left, top, right, bottom.
    QRect m_savedBounds;
    int m_iconStyle = 3;
    // The data of the root level; the tree only points at it.
    std::unique_ptr<TItemData> m_rootData;
};

// The main window of the run.
extern TMainForm *MainForm;
