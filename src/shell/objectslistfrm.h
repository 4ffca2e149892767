#pragma once

// The right-hand part of the main window: a notebook whose first tab lists the children of
// the node shown (one column per listing field, a filter box, a tool bar) and whose other
// tabs are node pages. It closes pages, routes keys, commit and rollback to the active page
// and tells every page when a node changed.

#include "shell/connectionfrm.h"

#include <QHash>
#include <QVector>
#include <QWidget>
#include <typeinfo>
#include <vector>

class QMenu;
class QRegularExpression;
class TDataSet;
class TItemData;
class TMComboBox;
class TMExtendedNotebook;
class TMListView;
class TMToolBar;
class TNodeTabSheet;
class TNodesQueue;
struct TMColumnDef;

class TObjectsListFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TObjectsListFrame(QWidget *AOwner = nullptr);
    // Saves the filter list while the settings still exist (SaveFilterHistory).
    ~TObjectsListFrame() override;

    TMExtendedNotebook *ObjectsPageControl = nullptr;
    QWidget *ObjectsListTab = nullptr;
    QWidget *ToolBarPanel = nullptr;
    TMToolBar *ObjectsListToolBar = nullptr;
    TMComboBox *ObjectsFilterComboBox = nullptr;
    TMListView *ObjectsList = nullptr;
    QMenu *ObjectsPagePopupMenu = nullptr;
    QMenu *QueuePopupMenu = nullptr;

    int PopupTabIndex = -1;
    // Not owned.
    TMTreeView *TreeView = nullptr;
    // None for the connection list.
    QTreeWidgetItem *CurrentNode = nullptr;
    QString LastFilter;
    TNodesQueue *History = nullptr;
    TStatusChangeEvent OnStatusChange;

    bool IsNodePage(QWidget *Page) const;
    bool IsNodePageIndex(int Index) const;
    TNodeTabSheet *NodePageAt(int Index) const;
    bool ClosePageAt(QWidget *Page, bool Force);
    bool ClosePageIndex(int Index, bool Force);
    // The first page of exactly that class on the node's path that does not edit a new
    // object; -1 when none.
    int FindNodePage(QTreeWidgetItem *Node, const std::type_info &PageClass) const;
    void ShowListTab();
    // From the last tab back. Unless forced, every page is asked before any closes: one that
    // refuses keeps them all and comes to the front.
    bool CloseAllPages(bool Force);
    // The same for the pages on or below the node.
    bool CloseNodePages(QTreeWidgetItem *Node, bool Force);
    void PageChanged();
    void HandleKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    QTreeWidgetItem *GetActiveConnectionNode() const;
    // Nothing on an unconnected or auto-commit connection; errors are shown.
    void Commit();
    void Rollback();

    // The children of Node (none: the connection list), filtered; false without a listing.
    bool ShowNode(QTreeWidgetItem *Node);
    bool SetupColumns(const TDataSet *Dataset, const QVector<TMColumnDef> &ColumnDefs);
    // How the list shows a listing's columns (SetupColumns): the sort kind and the alignment
    // of each column.
    struct TListColumns {
        QVector<int> Kinds;
        QVector<int> Alignments;
    };
    static TListColumns ListColumns(const TDataSet *Dataset,
                                    const QVector<TMColumnDef> &ColumnDefs);
    // The list's item for Node from Dataset's current row, in the list nowhere yet.
    QTreeWidgetItem *MakeListItem(QTreeWidgetItem *Node, const TDataSet *Dataset,
                                  const TListColumns &Columns) const;
    // The same with the node's image and the list's icon for it given: touches no widget, so
    // it may run on any thread.
    static QTreeWidgetItem *MakeListItem(const TDataSet *Dataset, const TListColumns &Columns,
                                         int Image, const QIcon &Icon);
    // An item made ahead for a child (Node, with its data), naming its node already.
    struct TOfferedItem {
        QTreeWidgetItem *Node;
        TItemData *Data;
        QTreeWidgetItem *Item;
    };
    // Items made ahead for children of Node, best in the children's order, taken by the next
    // ShowNode of Node while no filter is set instead of being made again. Dropped, with any
    // older offer, once the window's events run. Owned.
    void OfferListItems(QTreeWidgetItem *Node, std::vector<TOfferedItem> Items);
    // Drops them at once: a node changed or went.
    void DropOfferedItems();
    void AddListItems(const TNodeArray &Nodes, bool Resort);
    void SelectItems(const QStringList &Names);
    void ClearList();
    void UpdateListStatus();
    void DoStatusChange(int Panel, const QString &Text, int ActionBits, int ImageIndex,
                        bool PanelFlag);
    void NotifyNodeChanged(QObject *Sender, QTreeWidgetItem *Node, const QString &NewName,
                           int Flags, bool &Closed);

    QString GetFilterText() const;
    void SetFilterText(const QString &Text);
    // Puts the current filter first in the drop-down list and writes the list to the settings;
    // nothing without settings. The main window calls it when it closes, before the settings
    // are released.
    void SaveFilterHistory();
    // "*" any text, "?" one character; every other character stands for itself. Empty for an
    // empty filter, else anchored at both ends.
    static QString FilterToRegex(const QString &Filter);
    // A size in bytes as "n B", "n.n KB" or "n.n MB".
    static QString SizeText(double Bytes);

    void ObjectsFilterComboBoxSelect();
    void ClosePageMenuClick();
    void CloseAllPagesExceptThisMenuClick();
    void CloseAllPageMenuClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The list items of Node's children (the root's without Node) passing Filter, the ones
    // made ahead taken as they are.
    void FillList(QTreeWidgetItem *Node, const TDataSet *Dataset, const QRegularExpression *Filter,
                  std::vector<TOfferedItem> Offered);
    void AddListItem(QTreeWidgetItem *Node, const TDataSet *Dataset,
                     const QRegularExpression *Filter, QList<QTreeWidgetItem *> *Batch = nullptr,
                     const TListColumns *Columns = nullptr);
    // The columns as the list is set up now.
    TListColumns CurrentColumns() const;
    void PushFilterHistory(const QString &Filter);
    void CommitOrRollback(bool IsCommit);
    void CloseTabFromUser(int Index);

    QTreeWidgetItem *m_offeredFor = nullptr;
    std::vector<TOfferedItem> m_offered;
    // Counts the clearings of the list: a filling that yielded to the window learns that the
    // list was shown anew meanwhile.
    quint64 m_listGeneration = 0;
    // Counts the settings up of the columns.
    quint64 m_columnsGeneration = 0;
};
