#include "shell/folderfill.h"

#include "controls/MTreeView.h"
#include "core/mconnection.h"
#include "shell/backgroundwork.h"
#include "shell/connectionfrm.h"
#include "shell/itemdata.h"

#include <QElapsedTimer>
#include <QSet>
#include <algorithm>

void TListedRows::Start(const TFieldDefs &Fields, const TMColumnDefs &Layout)
{
    std::lock_guard lock(m_lock);
    m_fields = Fields;
    m_layout = Layout;
    m_started = true;
}

bool TListedRows::Put(std::vector<TVariantArray> &&Rows)
{
    std::lock_guard lock(m_lock);
    if (m_rows.empty())
        m_rows = std::move(Rows);
    else
        std::move(Rows.begin(), Rows.end(), std::back_inserter(m_rows));
    return !std::exchange(m_told, true);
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

std::vector<TVariantArray> TListedRows::Take()
{
    std::lock_guard lock(m_lock);
    m_told = false;
    return std::exchange(m_rows, {});
}

TFolderFill::TFolderFill(TMainForm &Form, QTreeWidgetItem *Node, TItemType ChildKind)
    : m_form(Form), m_node(Node), m_childKind(ChildKind)
{
    const TMConnection *connection = GetNodeConnection(Node);
    m_ownConnections = connection && ChildKind == ItemType::Database &&
                       HasDatabaseConnections(connection->DatabaseKind());
    // Only names: the children themselves are looked at again by Finish.
    m_previousNames.reserve(Node->childCount());
    for (int i = 0; i < Node->childCount(); ++i)
        m_previousNames.insert(Node->child(i)->text(0));
}

TFolderFill::~TFolderFill()
{
    // A fill given up keeps what it made: nodes not inserted and list items not offered.
    qDeleteAll(m_fresh);
    qDeleteAll(m_listItems);
}

bool TFolderFill::Begin(const TFieldDefs &Fields, const TMColumnDefs &Layout)
{
    auto dataset = std::make_unique<TNodeDataset>();
    if (!dataset->SetColumnsFromFields(Fields, Layout))
        return false;
    m_listColumns = TObjectsListFrame::ListColumns(dataset.get(), Layout);
    m_dataset = std::move(dataset);
    return true;
}

void TFolderFill::AddRow(const TVariantArray &Values)
{
    if (!m_dataset)
        return;
    const QString name = Values.isEmpty() ? QString() : Values.first().toString();
    std::unique_ptr<TMConnection> copy;
    if (m_ownConnections) {
        copy = CloneConnection(GetNodeConnection(m_node));
        copy->OnConfirmClose = nullptr;
        copy->SetDatabase(name);
        copy->SetCatalog(name);
    }
    const int rowNo = int(m_dataset->RecordCount()) + 1;
    m_dataset->AppendRow(m_childKind, Values);
    if (m_previousNames.contains(name)) {
        m_later.push_back({rowNo, name, std::move(copy)});
        return;
    }
    const bool owns = bool(copy);
    QTreeWidgetItem *node = m_form.PlaceNode(m_node, name, m_childKind, copy.release(), owns, owns,
                                             rowNo, &m_freshIndex, &m_fresh);
    // Made from the row just added, as the list would make it from the node's row.
    if (m_dataset->RecordCount() == rowNo) {
        QTreeWidgetItem *item =
            m_form.RightPanelFrame->MakeListItem(node, m_dataset.get(), m_listColumns);
        delete std::exchange(m_listItems[node], item);
    }
}

void TFolderFill::Finish(bool Expand)
{
    if (!m_dataset)
        return;
    GetNodeData(m_node)->SetNodeDataset(m_dataset.release());
    // Children by text, the first of equal texts, so a large folder is filled in linear time.
    TNodeArray previous;
    TMainForm::TNodeIndex index;
    for (int i = 0; i < m_node->childCount(); ++i)
        previous.append(m_node->child(i));
    index.reserve(previous.size());
    for (int i = int(previous.size()) - 1; i >= 0; --i)
        index.insert(previous[i]->text(0), previous[i]);
    // Whole names, as the nodes were matched: two names that share their first 255 characters
    // are two objects, and the one that vanished goes.
    QSet<QString> names;
    names.reserve(qsizetype(m_later.size()));
    // A large folder takes a while to change: the window goes on meanwhile.
    QElapsedTimer slice;
    slice.start();
    for (TLater &later : m_later) {
        YieldToEvents(slice);
        const bool owns = bool(later.Connection);
        QTreeWidgetItem *child =
            m_form.PlaceNode(m_node, later.Name, m_childKind, later.Connection.release(), owns,
                             owns, later.RowNo, &index, &m_fresh);
        names.insert(child->text(0));
    }
    m_later.clear();
    // In the tree's order already, so that sorting the folder afterwards moves nothing.
    const TMTreeView *tree = m_form.ObjectsTree;
    const auto before = [tree](const QTreeWidgetItem *A, const QTreeWidgetItem *B) {
        return tree->CompareNodes(A, B) < 0;
    };
    if (previous.isEmpty() && IsFolderNode(m_node) &&
        !std::is_sorted(m_fresh.cbegin(), m_fresh.cend(), before))
        std::stable_sort(m_fresh.begin(), m_fresh.end(), before);
    // New nodes go in at once: one by one, each insertion costs the view a layout.
    m_node->addChildren(std::exchange(m_fresh, {}));
    for (int i = int(previous.size()) - 1; i >= 0; --i)
        if (!names.contains(previous[i]->text(0)))
            m_form.DeleteNode(previous[i]);
    m_node->setExpanded(Expand);
    m_form.RightPanelFrame->OfferListItems(m_node, std::exchange(m_listItems, {}));
}
