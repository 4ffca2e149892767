#pragma once

// Filling a listed folder while its listing still runs: the worker hands the rows over in
// batches (TListedRows), and a thread of their own makes the children from them outside the
// view (TFolderFill::Build), with their objects list items. At the end the main thread puts
// the new children into the tree at once. Children the folder already has are changed only
// then, so until the end the tree and the objects list show the folder as it was.

#include "controls/MTreeView.h"
#include "core/columndefs.h"
#include "shell/mainfrm.h"
#include "shell/nodedataset.h"
#include "shell/objectslistfrm.h"

#include <QHash>
#include <QIcon>
#include <QSet>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

class TMConnection;

// Rows of a listing on their way from the worker that reads them to the threads that make
// the nodes: each of them reads every batch.
class TListedRows
{
public:
    using TBatch = std::shared_ptr<const std::vector<TVariantArray>>;

    // The reader, once the listing is open, before any row.
    void Start(const TFieldDefs &Fields, const TMColumnDefs &Layout);
    // The reader: the next rows, in order.
    void Put(std::vector<TVariantArray> &&Rows);
    // The reader: no more rows. Given up: rows not taken yet are dropped and the maker stops.
    void End(bool GivenUp = false);
    // True once Start was called, with its fields and layout.
    bool Started(TFieldDefs &Fields, TMColumnDefs &Layout) const;
    // The maker: waits for Start; false when the rows ended first.
    bool WaitStarted(TFieldDefs &Fields, TMColumnDefs &Layout);
    // How many makers read each batch: a batch all of them had is let go.
    void SetReaders(int Count);
    // A maker: waits for the batch after the one it had last (Next counts them); false when
    // none is left and the rows ended.
    bool Wait(size_t &Next, TBatch &Batch);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_ended = false;
    bool m_givenUp = false;
    TFieldDefs m_fields;
    TMColumnDefs m_layout;
    std::vector<TBatch> m_batches;
    std::vector<int> m_taken;
    int m_readers = 1;
};

class TFolderFill
{
public:
    // Node: the listed folder; ChildKind: the item type of its children. On the main thread.
    TFolderFill(TMainForm &Form, QTreeWidgetItem *Node, TItemType ChildKind);
    // Children not put into the tree are freed with their list items.
    ~TFolderFill();
    TFolderFill(const TFolderFill &) = delete;
    TFolderFill &operator=(const TFolderFill &) = delete;

    // The listing's fields and the folder's layout, before any row. False (the error shown)
    // when the layout names a field the listing lacks.
    bool Begin(const TFieldDefs &Fields, const TMColumnDefs &Layout);
    bool Begun() const { return m_dataset != nullptr; }
    // One row: the layout's fields in order (GetRowValues). Touches no widget: between Begin
    // and Finish the fill may be used from any one thread at a time.
    void AddRow(const TVariantArray &Values);
    // Off the main thread: begins with the rows' fields and makes the nodes of every row,
    // in the tree's order, until the rows end. The nodes are made on a thread of their own,
    // the rows and the list items on this one. Shows nothing: a failure is kept for Failed.
    void Build(TListedRows &Rows);
    // True when Build could not begin; ShowFailure shows why (main thread).
    bool Failed() const { return bool(m_failure); }
    void ShowFailure() const;
    // The folder takes its rows; changed children are updated, new ones go in at once and the
    // ones no longer listed are deleted. Main thread.
    void Finish(bool Expand);
    // After Finish: the folder's children are in the tree's order already.
    bool InOrder() const { return m_inOrder; }

private:
    // A row naming a child the folder already has: applied by Finish. At: the row's place
    // in the listing, from 0.
    struct TLater {
        size_t At;
        QString Name;
        int RowNo = -1;
    };

    // A child made here, with its data, the place of the last row naming it and its objects
    // list item.
    struct TMade {
        QTreeWidgetItem *Node;
        TItemData *Data;
        size_t At;
        QTreeWidgetItem *Item;
    };

    bool TryBegin(const TFieldDefs &Fields, const TMColumnDefs &Layout);
    // The two halves of a row, which may be made on two threads at once: its node, and its
    // row with its list item (none for a child the folder has or a row not kept).
    void AddNode(const TVariantArray &Values);
    QTreeWidgetItem *AddValues(const TVariantArray &Values);
    // Joins them, on the nodes' side: the list item of the next row goes to its node.
    void Link(QTreeWidgetItem *Item);
    // Once all rows are in: rows not kept take no row number.
    void Renumber();
    TMade MakeNode(const QString &Name) const;
    // The database's own connection for a child named Name, on kinds that have them.
    std::unique_ptr<TMConnection> OwnConnection(const QString &Name) const;
    bool Before(const QTreeWidgetItem *A, const QTreeWidgetItem *B) const
    {
        return TMTreeView::CompareNodes(A, B, m_sortType) < 0;
    }

    TMainForm &m_form;
    QTreeWidgetItem *m_node;
    TItemType m_childKind;
    bool m_ownConnections = false;
    // Made on the main thread, so that the nodes and items may be made elsewhere.
    int m_image = -1;
    QIcon m_nodeIcon;
    QIcon m_listIcon;
    TSortType m_sortType = stNone;
    bool m_sorted = false;
    std::unique_ptr<TNodeDataset> m_dataset;
    QSet<QString> m_previousNames;
    // The children made here, not in the tree yet, with their objects list items, which are
    // offered to the list at the end; and where each is by text.
    std::vector<TMade> m_made;
    bool m_freshInOrder = true;
    QHash<QString, size_t> m_freshIndex;
    // Per row of the listing: the child made for it (its place in m_made), -1 for a child
    // the folder has; how many rows have their list item linked; and the rows not kept.
    std::vector<qsizetype> m_rowMade;
    size_t m_linked = 0;
    size_t m_valueRows = 0;
    std::vector<size_t> m_lostRows;
    TObjectsListFrame::TListColumns m_listColumns;
    std::vector<TLater> m_later;
    std::exception_ptr m_failure;
    // The first row that could not be kept, shown by Finish.
    std::exception_ptr m_rowError;
    bool m_inOrder = false;
};
