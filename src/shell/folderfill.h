#pragma once

// Filling a listed folder while its listing still runs: the worker hands the rows over in
// batches (TListedRows), and the main thread makes the children from them outside the view
// (TFolderFill), with their objects list items. At the end the new children go into the tree
// at once. Children the folder
// already has are changed only then, so until the end the tree and the objects list show the
// folder as it was.

#include "core/columndefs.h"
#include "shell/mainfrm.h"
#include "shell/nodedataset.h"
#include "shell/objectslistfrm.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <mutex>
#include <vector>

class TMConnection;

// Rows of a listing on their way from the worker to the main thread.
class TListedRows
{
public:
    // The worker, once the listing is open, before any row.
    void Start(const TFieldDefs &Fields, const TMColumnDefs &Layout);
    // The worker: the next rows, in order. True when the main thread must be told (nothing
    // was waiting for it yet).
    bool Put(std::vector<TVariantArray> &&Rows);
    // The main thread: true once Start was called, with its fields and layout.
    bool Started(TFieldDefs &Fields, TMColumnDefs &Layout) const;
    // The main thread: the rows handed over since the last take, in order.
    std::vector<TVariantArray> Take();

private:
    mutable std::mutex m_lock;
    bool m_started = false;
    bool m_told = false;
    TFieldDefs m_fields;
    TMColumnDefs m_layout;
    std::vector<TVariantArray> m_rows;
};

class TFolderFill
{
public:
    // Node: the listed folder; ChildKind: the item type of its children.
    TFolderFill(TMainForm &Form, QTreeWidgetItem *Node, TItemType ChildKind);
    // Children not put into the tree are freed with their connections.
    ~TFolderFill();
    TFolderFill(const TFolderFill &) = delete;
    TFolderFill &operator=(const TFolderFill &) = delete;

    // The listing's fields and the folder's layout, before any row. False (the error shown)
    // when the layout names a field the listing lacks.
    bool Begin(const TFieldDefs &Fields, const TMColumnDefs &Layout);
    bool Begun() const { return m_dataset != nullptr; }
    // One row: the layout's fields in order (GetRowValues).
    void AddRow(const TVariantArray &Values);
    // The folder takes its rows; changed children are updated, new ones go in at once and the
    // ones no longer listed are deleted.
    void Finish(bool Expand);

private:
    // A row naming a child the folder already has: applied by Finish.
    struct TLater {
        int RowNo;
        QString Name;
        std::unique_ptr<TMConnection> Connection;
    };

    TMainForm &m_form;
    QTreeWidgetItem *m_node;
    TItemType m_childKind;
    bool m_ownConnections = false;
    std::unique_ptr<TNodeDataset> m_dataset;
    QSet<QString> m_previousNames;
    // The children made here, not in the tree yet, and by text.
    TNodeArray m_fresh;
    TMainForm::TNodeIndex m_freshIndex;
    // Their objects list items, made with them and offered to the list at the end.
    TObjectsListFrame::TListColumns m_listColumns;
    QHash<QTreeWidgetItem *, QTreeWidgetItem *> m_listItems;
    std::vector<TLater> m_later;
};
