#pragma once

// The one top-level window: the object tree on the left, the objects list with its pages on
// the right. It restores and saves its layout through the application settings and closes
// only when every open page agrees.

#include "core/columndefs.h"
#include "shell/nodedataset.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class QSplitter;
class QTimer;
class QTreeWidgetItem;
class TBaseQuery;
class TConnectionConfig;
class TDataSet;
class TImageList;
class TItemData;
class TMConnection;
class QWidget;
class TMTreeView;
class TNodeClipboard;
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

    // --- Tree population (mainfrmtree.cpp) ---

    // Fills the root of the tree with one node per profile of connections.xml (Sybase and SQL
    // Server profiles are left out); Clear empties the root list first.
    void LoadConnections(bool Clear);
    void ApplyConnectionConfig(TMConnection *Connection, const TConnectionConfig *Config,
                               int Index);
    void ApplyConnectionConfigToNode(QTreeWidgetItem *Node, const TConnectionConfig *Config,
                                     int Index);
    QTreeWidgetItem *AddNode(QTreeWidgetItem *Parent, const TVariantArray &Values,
                             TItemType ItemType, TMConnection *Connection, bool Owns,
                             bool SavePassword);
    void DeleteNode(QTreeWidgetItem *Node);
    void SetNodeImages(QTreeWidgetItem *Node, int Image, int StateImage, int SelectedImage);
    void RefreshNode(QTreeWidgetItem *Node, const QString &Name);
    bool ShowFolder(QTreeWidgetItem *Node, bool Force);
    // Records Comment as the comment of the connection node's profile, found by the node's
    // name (skipped Sybase and SQL Server profiles shift the indexes), and in its root row.
    void StoreConnectionComment(QTreeWidgetItem *Node, const QString &Comment);
    bool GetNodeSavePassword(QTreeWidgetItem *Node) const;
    void SetNodeSavePassword(QTreeWidgetItem *Node, bool Value);
    void ShowNodesInList(const TNodeArray &Nodes, bool Resort);
    static QStringList GetNodeTexts(const TNodeArray &Nodes);

    // The node resolver: loads a node's children; Expand leaves it expanded in the tree.
    bool ExpandNode(QTreeWidgetItem *Node, bool Expand);
    bool ExpandConnectionNode(QTreeWidgetItem *Node, bool Expand);
    bool ExpandDatabaseNode(QTreeWidgetItem *Node, bool Expand);
    bool ExpandSchemaNode(QTreeWidgetItem *Node, bool Expand);
    bool ExpandSecurityNode(QTreeWidgetItem *Node, bool Expand);
    bool ExpandJavaNode(QTreeWidgetItem *Node, bool Expand);
    bool ExpandQueriesNode(QTreeWidgetItem *Node, bool Expand);
    bool ExpandVariablesNode(QTreeWidgetItem *Node, bool Expand);
    bool LoadFolder(QTreeWidgetItem *Node, bool Expand);
    bool FillFolder(QTreeWidgetItem *Node, TDataSet *Query, bool Expand,
                    const TMColumnDefs &Layout);
    // Asks the pages below the connection's node to close; the disconnect goes ahead only
    // when all of them did.
    // Adds fixed folders below Node, captioned for its server kind.
    void AddFolders(QTreeWidgetItem *Node, const QVector<TItemType> &Folders);
    void ConfirmConnectionClose(TMConnection *Sender, QTreeWidgetItem *Node, bool &Allow);
    // Opens the selected node: loads an unloaded one (connecting a connection node) and
    // shows its folder.
    void ObjectsTreeDblClick();
    // A selected folder is shown, and loaded first when it is not a connection node.
    void ObjectsTreeSelectionChanged();
    void ConnectTreeEvents();

    // --- Window chrome (mainfrm.cpp) ---

    // The tree's and the list's selection handlers work only while these are set.
    bool MainWindowSelectionHandling = true;
    bool MainWindowListSelectionHandling = true;
    // Copied or cut objects.
    std::unique_ptr<TNodeClipboard> NodeClipboard;

    // Images by index, over the desktop's icon theme.
    TImageList *ImageList = nullptr;
    // The node the objects list shows (nil for the connection list).
    QTreeWidgetItem *GetListNode() const;
    void SetListedItemKind(TItemType Kind);
    TItemType GetListedItemKind() const { return ListedItemKind; }
    void SetConnectionPanel(QTreeWidgetItem *Node);
    void SetAutoCommitPanel(QTreeWidgetItem *Node);
    void SelectTreeNode(QTreeWidgetItem *Node, bool Handling);
    bool ConnectionNameExists(const QString &Name) const;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    using TNodeIndex = QHash<QString, QTreeWidgetItem *>;
    // AddNode looking children up in Index (kept up to date) instead of walking them.
    QTreeWidgetItem *AddNode(QTreeWidgetItem *Parent, const TVariantArray &Values,
                             TItemType ItemType, TMConnection *Connection, bool Owns,
                             bool SavePassword, TNodeIndex *Index);
    void FormCreate();
    void FormChangeBounds();
    void IdleTimerTimer();

    TItemType ListedItemKind = ItemType::Connection;
    // Last bounds in the normal state, as left, top, right, bottom.
    QRect m_savedBounds;
    int m_iconStyle = 3;
    // The data of the root level; the tree only points at it.
    std::unique_ptr<TItemData> m_rootData;
};

// The main window of the run.
extern TMainForm *MainForm;
