#include "shell/folderfill.h"

#include "controls/MListView.h"
#include "controls/imagelist.h"
#include "core/commonfuncs.h"
#include "core/connectionclone.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "shell/backgroundwork.h"
#include "shell/connectionfrm.h"
#include "shell/itemdata.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <thread>

void TListedRows::Start(const TFieldDefs &Fields, const TMColumnDefs &Layout)
{
    {
        std::lock_guard lock(m_lock);
        m_fields = Fields;
        m_layout = Layout;
        m_started = true;
    }
    m_changed.notify_all();
}

void TListedRows::Put(std::vector<TVariantArray> &&Rows)
{
    auto batch = std::make_shared<const std::vector<TVariantArray>>(std::move(Rows));
    {
        std::lock_guard lock(m_lock);
        m_batches.push_back(std::move(batch));
    }
    m_changed.notify_all();
}

void TListedRows::End(bool GivenUp)
{
    {
        std::lock_guard lock(m_lock);
        m_ended = true;
        if (GivenUp) {
            m_givenUp = true;
            m_batches.clear();
        }
    }
    m_changed.notify_all();
}

bool TListedRows::Started(TFieldDefs &Fields, TMColumnDefs &Layout) const
{
    std::lock_guard lock(m_lock);
    if (m_started) {
        Fields = m_fields;
        Layout = m_layout;
    }
    return m_started;
}

bool TListedRows::WaitStarted(TFieldDefs &Fields, TMColumnDefs &Layout)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_started || m_ended; });
    if (!m_started || m_givenUp)
        return false;
    Fields = m_fields;
    Layout = m_layout;
    return true;
}

void TListedRows::SetReaders(int Count)
{
    std::lock_guard lock(m_lock);
    m_readers = Count;
}

bool TListedRows::Wait(size_t &Next, TBatch &Batch)
{
    Batch.reset();
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return Next < m_batches.size() || m_ended; });
    if (m_givenUp || Next >= m_batches.size())
        return false;
    Batch = m_batches[Next];
    // Freed by the last reader, off the main thread, as the listing goes on.
    if (m_taken.size() <= Next)
        m_taken.resize(Next + 1);
    if (++m_taken[Next] >= m_readers)
        m_batches[Next].reset();
    ++Next;
    return true;
}

TFolderFill::TFolderFill(TMainForm &Form, QTreeWidgetItem *Node, TItemType ChildKind)
    : m_form(Form), m_node(Node), m_childKind(ChildKind)
{
    const TMConnection *connection = GetNodeConnection(Node);
    m_ownConnections = connection && ChildKind == ItemType::Database &&
                       HasDatabaseConnections(connection->DatabaseKind());
    m_image = ItemTypeImageIndex(ChildKind);
    if (const TImageList *images = Form.ObjectsTree->Images())
        m_nodeIcon = images->Icon(m_image);
    if (const TImageList *images = Form.RightPanelFrame->ObjectsList->SmallImages())
        m_listIcon = images->Icon(m_image);
    m_sortType = Form.ObjectsTree->SortType();
    m_sorted = IsFolderNode(Node);
    // Only names: the children themselves are looked at again by Finish.
    m_previousNames.reserve(Node->childCount());
    for (int i = 0; i < Node->childCount(); ++i)
        m_previousNames.insert(Node->child(i)->text(0));
}

TFolderFill::~TFolderFill()
{
    // A fill given up keeps what it made: nodes not inserted and list items not offered.
    for (const TMade &made : m_made) {
        delete made.Node;
        delete made.Item;
    }
}

bool TFolderFill::TryBegin(const TFieldDefs &Fields, const TMColumnDefs &Layout)
{
    try {
        auto dataset = std::make_unique<TNodeDataset>();
        dataset->MakeColumnsFromFields(Fields, Layout);
        m_listColumns = TObjectsListFrame::ListColumns(dataset.get(), Layout);
        m_dataset = std::move(dataset);
        return true;
    } catch (...) {
        m_failure = std::current_exception();
        return false;
    }
}

bool TFolderFill::Begin(const TFieldDefs &Fields, const TMColumnDefs &Layout)
{
    if (TryBegin(Fields, Layout))
        return true;
    ShowFailure();
    return false;
}

void TFolderFill::ShowFailure() const
{
    if (!m_failure)
        return;
    try {
        std::rethrow_exception(m_failure);
    } catch (const std::exception &E) {
        ShowError(E);
    } catch (...) {
    }
}

namespace
{
// List items made on the rows' side, batch by batch, on their way to the nodes' side.
class TMadeItems
{
public:
    void Put(std::vector<QTreeWidgetItem *> &&Items)
    {
        {
            std::lock_guard lock(m_lock);
            m_batches.push_back(std::move(Items));
        }
        m_changed.notify_all();
    }
    void End()
    {
        {
            std::lock_guard lock(m_lock);
            m_ended = true;
        }
        m_changed.notify_all();
    }
    // The batches put since the last take; Wait: until there is one or the items ended.
    // False once nothing is left and the items ended.
    bool Take(std::vector<std::vector<QTreeWidgetItem *>> &Batches, bool Wait)
    {
        std::unique_lock lock(m_lock);
        if (Wait)
            m_changed.wait(lock, [this] { return !m_batches.empty() || m_ended; });
        Batches = std::exchange(m_batches, {});
        return !Batches.empty() || !m_ended;
    }
    ~TMadeItems()
    {
        for (const auto &batch : m_batches)
            qDeleteAll(batch);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_ended = false;
    std::vector<std::vector<QTreeWidgetItem *>> m_batches;
};
} // namespace

void TFolderFill::Build(TListedRows &Rows)
{
    TFieldDefs fields;
    TMColumnDefs layout;
    if (!Rows.WaitStarted(fields, layout))
        return;
    Rows.SetReaders(2);
    TMadeItems items;
    std::exception_ptr nodesError;
    // The nodes, and the list items linked to them as the rows' side hands them over.
    std::thread nodes([&] {
        try {
            std::vector<std::vector<QTreeWidgetItem *>> made;
            // Items of rows whose nodes are not made yet wait.
            std::vector<QTreeWidgetItem *> waiting;
            size_t first = 0;
            const auto dropWaiting = qScopeGuard([&] {
                for (size_t at = first; at < waiting.size(); ++at)
                    delete waiting[at];
            });
            const auto link = [&] {
                for (const auto &batch : made)
                    waiting.insert(waiting.end(), batch.cbegin(), batch.cend());
                made.clear();
                while (first < waiting.size() && m_linked < m_rowMade.size())
                    Link(waiting[first++]);
                if (first == waiting.size()) {
                    waiting.clear();
                    first = 0;
                }
            };
            size_t next = 0;
            TListedRows::TBatch batch;
            while (Rows.Wait(next, batch)) {
                for (const TVariantArray &row : *batch)
                    AddNode(row);
                items.Take(made, false);
                link();
            }
            while (items.Take(made, true))
                link();
        } catch (...) {
            nodesError = std::current_exception();
        }
    });
    auto joined = qScopeGuard([&] {
        items.End();
        nodes.join();
    });
    if (!TryBegin(fields, layout))
        return;
    size_t next = 0;
    TListedRows::TBatch batch;
    while (Rows.Wait(next, batch)) {
        std::vector<QTreeWidgetItem *> made;
        made.reserve(batch->size());
        for (const TVariantArray &row : *batch)
            made.push_back(AddValues(row));
        items.Put(std::move(made));
    }
    items.End();
    nodes.join();
    joined.dismiss();
    if (nodesError)
        std::rethrow_exception(nodesError);
    Renumber();
    if (m_sorted && !m_freshInOrder) {
        std::stable_sort(m_made.begin(), m_made.end(),
                         [this](const TMade &A, const TMade &B) { return Before(A.Node, B.Node); });
        m_freshInOrder = true;
    }
}

TFolderFill::TMade TFolderFill::MakeNode(const QString &Name) const
{
    auto *node = new QTreeWidgetItem;
    node->setText(0, Name);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    auto *data = new TItemData(m_childKind);
    SetNodeData(node, data);
    TCTreeView::SetNodeImageIndex(node, m_image, m_nodeIcon);
    return {node, data, 0, nullptr};
}

std::unique_ptr<TMConnection> TFolderFill::OwnConnection(const QString &Name) const
{
    if (!m_ownConnections)
        return nullptr;
    std::unique_ptr<TMConnection> copy = CloneConnection(GetNodeConnection(m_node));
    copy->OnConfirmClose = nullptr;
    copy->SetDatabase(Name);
    copy->SetCatalog(Name);
    return copy;
}

void TFolderFill::AddRow(const TVariantArray &Values)
{
    if (!m_dataset)
        return;
    AddNode(Values);
    Link(AddValues(Values));
}

void TFolderFill::AddNode(const TVariantArray &Values)
{
    const size_t at = m_rowMade.size();
    const QString name = Values.isEmpty() ? QString() : Values.first().toString();
    if (m_previousNames.contains(name)) {
        m_rowMade.push_back(-1);
        m_later.push_back({at, name, int(at) + 1});
        return;
    }
    // A name listed twice names one node, which shows the later row.
    const auto found = m_freshIndex.constFind(name);
    if (found != m_freshIndex.cend()) {
        m_rowMade.push_back(qsizetype(found.value()));
        TMade &made = m_made[found.value()];
        made.At = at;
        made.Data->RowNo = int(at) + 1;
        return;
    }
    const size_t index = m_made.size();
    m_rowMade.push_back(qsizetype(index));
    m_made.push_back(MakeNode(name));
    m_made.back().At = at;
    m_made.back().Data->RowNo = int(at) + 1;
    m_freshIndex.insert(name, index);
    // Whether they came in the tree's order, kept as they come.
    if (m_freshInOrder && index > 0 && Before(m_made[index].Node, m_made[index - 1].Node))
        m_freshInOrder = false;
}

QTreeWidgetItem *TFolderFill::AddValues(const TVariantArray &Values)
{
    const size_t at = m_valueRows++;
    const int rowNo = int(m_dataset->RecordCount()) + 1;
    try {
        m_dataset->AppendValues(m_childKind, Values);
    } catch (...) {
        if (!m_rowError)
            m_rowError = std::current_exception();
    }
    if (m_dataset->RecordCount() != rowNo) {
        m_lostRows.push_back(at);
        return nullptr;
    }
    // Made from the row just added, as the list would make it from the node's row.
    const QString name = Values.isEmpty() ? QString() : Values.first().toString();
    if (m_previousNames.contains(name))
        return nullptr;
    return TObjectsListFrame::MakeListItem(m_dataset.get(), m_listColumns, m_image, m_listIcon);
}

void TFolderFill::Link(QTreeWidgetItem *Item)
{
    const size_t at = m_linked++;
    const qsizetype index = at < m_rowMade.size() ? m_rowMade[at] : -1;
    if (index < 0) {
        delete Item;
        return;
    }
    // In the rows' order: a child named again takes the later row's item.
    TMade &made = m_made[size_t(index)];
    if (Item)
        SetListItemNode(Item, made.Node);
    delete std::exchange(made.Item, Item);
}

void TFolderFill::Renumber()
{
    if (m_lostRows.empty())
        return;
    // Rows not kept take no number; the child of one takes the number the next kept row has.
    const auto rowNo = [this](size_t At) {
        const auto lost = std::lower_bound(m_lostRows.cbegin(), m_lostRows.cend(), At);
        return int(At - size_t(lost - m_lostRows.cbegin())) + 1;
    };
    for (TMade &made : m_made)
        made.Data->RowNo = rowNo(made.At);
    for (TLater &later : m_later)
        later.RowNo = rowNo(later.At);
}

namespace
{
void DropItems(std::vector<TObjectsListFrame::TOfferedItem> &Items)
{
    for (const TObjectsListFrame::TOfferedItem &offered : std::exchange(Items, {}))
        delete offered.Item;
}
} // namespace

void TFolderFill::Finish(bool Expand)
{
    if (!m_dataset)
        return;
    Renumber();
    if (m_rowError) {
        try {
            std::rethrow_exception(std::exchange(m_rowError, nullptr));
        } catch (const std::exception &E) {
            ShowError(E);
        } catch (...) {
        }
    }
    GetNodeData(m_node)->SetNodeDataset(m_dataset.release());
    // Children by text, the first of equal texts, so a large folder is filled in linear time.
    TNodeArray previous;
    TMainForm::TNodeIndex index;
    for (int i = 0; i < m_node->childCount(); ++i)
        previous.append(m_node->child(i));
    index.reserve(previous.size());
    for (int i = int(previous.size()) - 1; i >= 0; --i)
        index.insert(previous[i]->text(0), previous[i]);
    const auto before = [this](auto *A, auto *B) { return Before(A, B); };
    if (m_sorted && !m_freshInOrder) {
        std::stable_sort(m_made.begin(), m_made.end(),
                         [&](const TMade &A, const TMade &B) { return before(A.Node, B.Node); });
        m_freshInOrder = true;
    }
    TNodeArray fresh;
    fresh.reserve(qsizetype(m_made.size()));
    for (const TMade &made : m_made)
        fresh.append(made.Node);
    // Whole names, as the nodes were matched: two names that share their first 255 characters
    // are two objects, and the one that vanished goes.
    QSet<QString> names;
    names.reserve(qsizetype(m_later.size()));
    // A large folder takes a while to change: the window goes on meanwhile.
    QElapsedTimer slice;
    slice.start();
    for (TLater &later : m_later) {
        YieldToEvents(slice);
        std::unique_ptr<TMConnection> copy = OwnConnection(later.Name);
        const bool owns = bool(copy);
        QTreeWidgetItem *child = m_form.PlaceNode(m_node, later.Name, m_childKind, copy.release(),
                                                  owns, owns, later.RowNo, &index, &fresh);
        names.insert(child->text(0));
    }
    m_later.clear();
    // A child deleted while the folder was listed was made again just now.
    if (m_sorted && fresh.size() != qsizetype(m_made.size()) &&
        !std::is_sorted(fresh.cbegin(), fresh.cend(), before))
        std::stable_sort(fresh.begin(), fresh.end(), before);
    if (m_ownConnections) {
        for (const TMade &made : m_made) {
            made.Data->SetConnection(OwnConnection(made.Node->text(0)).release());
            made.Data->SavePassword = true;
        }
    }
    const std::vector<TMade> made = std::exchange(m_made, {});
    QTreeWidgetItem *firstFresh = fresh.isEmpty() ? nullptr : fresh.first();
    // New nodes go in at once: one by one, each insertion costs the view a layout.
    m_node->addChildren(fresh);
    TNodeArray kept;
    for (int i = int(previous.size()) - 1; i >= 0; --i)
        if (names.contains(previous[i]->text(0)) || !m_form.DeleteNode(previous[i]))
            kept.append(previous[i]);
    std::reverse(kept.begin(), kept.end());
    // Offered in the children's order, the kept ones without an item, so that the list takes
    // them one after the other instead of looking each up.
    std::vector<TObjectsListFrame::TOfferedItem> items;
    items.reserve(size_t(kept.size()) + made.size());
    for (QTreeWidgetItem *node : std::as_const(kept))
        items.push_back({node, GetNodeData(node), nullptr});
    for (const TMade &one : made)
        if (one.Item)
            items.push_back({one.Node, one.Data, one.Item});
    // The kept children come first, then the new ones.
    m_inOrder = m_sorted && std::is_sorted(kept.cbegin(), kept.cend(), before) &&
                (kept.isEmpty() || !firstFresh || !before(firstFresh, kept.last()));
    m_node->setExpanded(Expand);
    // The tree lays its children out in a turn of its own, before the list takes them. An item
    // made ahead is offered only while no node left meanwhile: a new node could be made where a
    // deleted one was and take its item.
    if (made.size() >= size_t(LargeFolderChildren) &&
        !YieldWatchingRemovals(m_form.ObjectsTree->model()))
        DropItems(items);
    m_form.RightPanelFrame->OfferListItems(m_node, std::move(items));
}
