/*
 * Drops, restores, purges and renames what the user picked in the tree, turning each node into a
 * call on a dialect query object chosen by the node's kind. The commands that send statements to a
 * server check that the session is free first, then run inside a try block whose handler shows the
 * error and makes the result false. DropObjects has the longest path: it hands profiles to
 * DeleteConnections, saved queries to the query store and other kinds to DropNodeObject, then
 * takes each finished node out of the window, with TDropState carried from node to node.
 * RenameNode prompts, calls RenameObject, and updates the tree only when that returns true.
 */
#include "shell/commands/objectcommands.h"

#include "controls/MNavigationBox.h"
#include "controls/MTreeView.h"
#include "core/basequery.h"
#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/queryconfig.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/commands/commandsupport.h"
#include "shell/commands/connectioncommands.h"
#include "shell/connectionbusy.h"
#include "shell/entertextdlg.h"
#include "shell/folderlisting.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodedataset.h"
#include "shell/nodesqueue.h"
#include "shell/nodetabsheet.h"
#include "shell/objectslistfrm.h"

#include <QSet>
#include <QTreeWidgetItem>

namespace
{
// Oracle lists public database links under the schema node PUBLIC.
bool IsPublicLink(QTreeWidgetItem *Node)
{
    return GetNodeSchemaName(Node) == QLatin1String("PUBLIC");
}

// The drop of the node's kind; false for kinds that are not dropped here.
bool DropNodeObject(TBaseQuery &Query, QTreeWidgetItem *Node)
{
    // Kinds that live in a schema get the three-part name, in the order database, schema, object.
    // Kinds such as databases, roles and tablespaces get the bare name.
    const QString name = GetNodeName(Node);
    const TStrArray names = {GetNodeDatabaseName(Node), GetNodeSchemaName(Node), name};
    switch (GetNodeItemType(Node)) {
    case ItemType::Database:
        Query.DropDatabase(name);
        break;
    case ItemType::Schema:
        Query.DropSchema(name);
        break;
    case ItemType::Table:
        Query.DropTable(names);
        break;
    case ItemType::View:
        Query.DropView(names);
        break;
    case ItemType::Function:
        Query.DropFunction(names);
        break;
    case ItemType::Procedure:
        Query.DropProcedure(names);
        break;
    case ItemType::Trigger:
        Query.DropTrigger(names);
        break;
    case ItemType::Package:
        Query.DropPackage(names);
        break;
    case ItemType::Tablespace:
        Query.DropTablespace(name);
        break;
    case ItemType::Sequence:
        Query.DropSequence(names);
        break;
    case ItemType::Event:
        Query.DropEvent(names);
        break;
    case ItemType::User:
        Query.DropUser(name);
        break;
    case ItemType::Role:
    case ItemType::Group:
        Query.DropRole(name);
        break;
    case ItemType::Type:
        Query.DropType(names);
        break;
    case ItemType::Language:
        Query.DropLanguage(name);
        break;
    case ItemType::DatabaseLink:
        // Oracle has a separate statement for public links (DROP PUBLIC DATABASE LINK), so the
        // flag has to travel with the bare name.
        Query.DropDatabaseLink(name, IsPublicLink(Node));
        break;
    case ItemType::Synonym:
        Query.DropSynonym(names);
        break;
    case ItemType::Directory:
        Query.DropDirectory(name);
        break;
    case ItemType::MaterializedView:
        Query.DropMaterializedView(names);
        break;
    case ItemType::MaterializedViewLog:
        Query.DropMaterializedViewLog(names);
        break;
    case ItemType::JavaSource:
        Query.DropJavaSource(names);
        break;
    case ItemType::JavaClass:
        Query.DropJavaClass(names);
        break;
    case ItemType::JavaResource:
        Query.DropJavaResource(names);
        break;
    case ItemType::Conversion:
        Query.DropConversion(names);
        break;
    case ItemType::Domain:
        Query.DropDomain(names);
        break;
    case ItemType::XMLSchema:
        Query.DropXMLSchema(name);
        break;
    case ItemType::Aggregate:
        Query.DropAggregate(names);
        break;
    case ItemType::Cast:
        Query.DropCast(name);
        break;
    case ItemType::Operator:
        Query.DropOperator(names);
        break;
    case ItemType::OperatorClass:
        Query.DropOperatorClass(names);
        break;
    case ItemType::ExceptionItem:
        Query.DropException(names);
        break;
    default:
        // Not an error: DropObjects passes over the node and leaves it in the tree.
        return false;
    }
    return true;
}

// The rename of the node's kind; false for kinds that are not renamed here.
bool RenameNodeObject(TBaseQuery &Query, TItemType Kind, const QString &Container,
                      const QString &OldName, const QString &NewName)
{
    using Rename = void (TBaseQuery::*)(const QString &, const QString &, const QString &);
    // Renames that share one signature: container, old name, new name. The table is built on the
    // first call and only read afterwards. A new kind that lives in a container needs just a row
    // here; one without a container belongs in the switch below.
    static const QHash<TItemType, Rename> contained = {
        {ItemType::Table, &TBaseQuery::RenameTable},
        {ItemType::View, &TBaseQuery::RenameView},
        {ItemType::Function, &TBaseQuery::RenameFunction},
        {ItemType::Procedure, &TBaseQuery::RenameProcedure},
        {ItemType::Trigger, &TBaseQuery::RenameTrigger},
        {ItemType::Package, &TBaseQuery::RenamePackage},
        {ItemType::Sequence, &TBaseQuery::RenameSequence},
        {ItemType::Event, &TBaseQuery::RenameEvent},
        {ItemType::Type, &TBaseQuery::RenameType},
        {ItemType::DatabaseLink, &TBaseQuery::RenameDatabaseLink},
        {ItemType::Synonym, &TBaseQuery::RenameSynonym},
        {ItemType::Conversion, &TBaseQuery::RenameConversion},
        {ItemType::Domain, &TBaseQuery::RenameDomain},
        {ItemType::XMLSchema, &TBaseQuery::RenameXMLSchema},
        {ItemType::Aggregate, &TBaseQuery::RenameAggregate},
        {ItemType::Operator, &TBaseQuery::RenameOperator},
        {ItemType::OperatorClass, &TBaseQuery::RenameOperatorClass},
        {ItemType::ExceptionItem, &TBaseQuery::RenameException},
    };
    // These kinds have no container, so Container is ignored for them.
    switch (Kind) {
    case ItemType::Database:
        Query.RenameDatabase(OldName, NewName);
        return true;
    case ItemType::Schema:
        Query.RenameSchema(OldName, NewName);
        return true;
    case ItemType::Tablespace:
        Query.RenameTablespace(OldName, NewName);
        return true;
    case ItemType::Language:
        Query.RenameLanguage(OldName, NewName);
        return true;
    case ItemType::Directory:
        Query.RenameDirectory(OldName, NewName);
        return true;
    case ItemType::User:
        Query.RenameUser(OldName, NewName);
        return true;
    case ItemType::Role:
    case ItemType::Group:
        Query.RenameRole(OldName, NewName);
        return true;
    default:
        break;
    }
    // A kind found neither in the switch nor in the table, such as a materialized view, ends here
    // before any statement is sent.
    const auto rename = contained.constFind(Kind);
    if (rename == contained.cend())
        return false;
    (Query.*rename.value())(Container, OldName, NewName);
    // True says only that the call did not throw. Whether the server really has the new name is
    // checked afterwards by ServerHasNewName.
    return true;
}

// After a rename that ran without an error: false when the node's folder still lists the old
// name and not the new one, which is what a dialect without that rename leaves. A folder that
// cannot be listed counts as renamed.
bool ServerHasNewName(TMConnection *Connection, QTreeWidgetItem *Node, const QString &OldText,
                      const QString &NewText)
{
    QTreeWidgetItem *folder = Node->parent();
    const std::unique_ptr<TBaseQuery> query = CreateCommandQuery(Connection);
    // The tests run from left to right: ListFolder is reached only with a folder and a query, and
    // the loop below reads column 0 only from an open result that has one.
    if (!folder || !query || !ListFolder(*query, folder) || !query->Active() ||
        query->FieldCount() < 1)
        return true;
    bool oldListed = false;
    bool newListed = false;
    for (query->First(); !query->Eof(); query->Next()) {
        const QString name = query->Fields()[0]->AsString();
        oldListed = oldListed || name == OldText;
        newListed = newListed || name == NewText;
    }
    query->Close();
    // False needs both signs: the old name still there and the new one absent. If "t1" is renamed
    // to "New" and the server lists it as "NEW", neither text matches exactly, and the missing old
    // name is enough for true.
    return newListed || !oldListed;
}

// Database nodes of the kinds with per-database sessions own a connection.
bool OwnsConnection(const QTreeWidgetItem *Node)
{
    // The parent is required because callers take the session for the drop from it. Connection
    // nodes are left out since they go through DeleteConnections instead.
    const TItemData *data = GetNodeData(Node);
    return data && data->Connection() && data->ItemType != ItemType::Connection && Node->parent();
}

// Closes the session a database node owns, its pages agreeing first; false when a page
// refused or the session stayed open.
bool CloseOwnConnection(TMainForm *Form, QTreeWidgetItem *Node)
{
    // Pages go before the session, so a refusal leaves the session open and untouched.
    if (!Form->RightPanelFrame->CloseNodePages(Node, false))
        return false;
    // Callers must have had true from OwnsConnection, which establishes that the node has data and
    // a connection; neither is tested again here.
    const TMConnection *connection = GetNodeData(Node)->Connection();
    // A session that is already closed counts as success. An open one must be reported closed by
    // CloseConnection and also be seen closed afterwards.
    return !connection->Connected() || (CloseConnection(Form, Node) && !connection->Connected());
}

// Must run while the nodes still exist, because it walks the children. The set may later hold
// pointers to deleted nodes, so its entries may be compared but never followed.
void AddSubtree(QTreeWidgetItem *Node, QSet<QTreeWidgetItem *> &Nodes)
{
    Nodes.insert(Node);
    for (int i = 0; i < Node->childCount(); ++i)
        AddSubtree(Node->child(i), Nodes);
}

// What DropObjects keeps between nodes.
struct TDropState {
    // Nodes removed so far, with everything below them: later entries may point there.
    QSet<QTreeWidgetItem *> Removed;
    // The objects list showed a removed node (or one below it): its parent is shown instead.
    bool ShownGone = false;
    // Has a meaning only while ShownGone is true. A later removal that takes away the shown folder
    // overwrites it, so the last one counts; null if the removed node was at the top level.
    QTreeWidgetItem *ShownParent = nullptr;
};

// Removes a dropped node everywhere. Listed: the list showed the node or one below it when
// the node's command began (closing its session may have shown another folder since).
void RemoveDroppedNode(TMainForm *Form, QTreeWidgetItem *Node, bool Listed, TDropState &State)
{
    if (Listed || IsNodeAtOrBelow(Form->GetListNode(), Node)) {
        // The list must not keep rows of nodes about to go.
        State.ShownGone = true;
        State.ShownParent = Node->parent();
        Form->ShowFolder(State.ShownParent, true);
    }
    // The navigation box and the history let go of the pointer while it is still valid, and the
    // subtree is recorded while it can still be walked. DeleteNode therefore has to stay last.
    Form->NavigationBox->RemoveNode(Node);
    Form->GetHistory()->Remove(Node);
    AddSubtree(Node, State.Removed);
    Form->DeleteNode(Node);
}

// Reads the recycle-bin row of a dropped object: the values of the named columns.
bool ReadRecycleBinRow(QTreeWidgetItem *Node, const QString &First, const QString &Second,
                       QString &FirstValue, QString &SecondValue)
{
    // On false the two output values are left as they were, and RunOnDroppedObjects skips the
    // node.
    if (GetNodeItemType(Node) != ItemType::DroppedObject || !Node->parent())
        return false;
    TItemData *data = GetNodeData(Node);
    // The rows belong to the folder: its dataset holds the values, while the node knows only its
    // row number.
    TItemData *parent = GetNodeData(Node->parent());
    TNodeDataset *dataset = parent ? parent->NodeDataset() : nullptr;
    if (!data || !dataset)
        return false;
    // Moves the folder's dataset to the node's row and leaves it there. The values go out as
    // strings, so the step that follows does not depend on the dataset's position.
    dataset->SetRecNo(data->RowNo);
    FirstValue = dataset->FieldByName(First)->AsString();
    SecondValue = dataset->FieldByName(Second)->AsString();
    return true;
}

using TRecycleBinStep =
    std::function<void(TBaseQuery &, QTreeWidgetItem *, const QString &, const QString &)>;

// The common path of FlashbackObjects and PurgeObjects. First and Second name two recycle-bin
// columns, whose values Step receives in that same order. Nodes that are not dropped objects are
// skipped and do not make the result false.
bool RunOnDroppedObjects(TMainForm *Form, const TNodeArray &Nodes, const QString &Question,
                         const QString &First, const QString &Second, const TRecycleBinStep &Step)
{
    // Every session is checked before the question, so the user does not confirm a command that
    // cannot start.
    for (QTreeWidgetItem *node : Nodes)
        if (node && !CheckConnectionFree(GetNodeConnection(node)))
            return false;
    if (!AskConfirmation(Form, Question))
        return false;
    TWaitCursor wait;
    // Declared outside the try block so that the handler can release it before the error is shown.
    TConnectionDialect dialect;
    try {
        for (QTreeWidgetItem *node : Nodes) {
            QString first, second;
            if (!node || !ReadRecycleBinRow(node, First, Second, first, second))
                continue;
            if (TBaseQuery *query = dialect.For(GetNodeConnection(node)))
                Step(*query, node, first, second);
        }
    } catch (const std::exception &E) {
        dialect.Release();
        ShowError(E);
        return false;
    }
    return true;
}

// The session each node's drop statement runs on is free; otherwise the user is told which
// page holds it and nothing is dropped. Profiles close their pages, which stop their workers,
// and saved queries need no session.
bool DropSessionsFree(const TNodeArray &Nodes)
{
    // Covers the whole list before the first drop; a busy session met at the third node must not
    // leave the first two already dropped.
    for (QTreeWidgetItem *node : Nodes) {
        if (!node || !GetNodeConnection(node))
            continue;
        const TItemType kind = GetNodeItemType(node);
        if (kind == ItemType::Connection || kind == ItemType::Query)
            continue;
        // A database with a session of its own is dropped from its parent's session, so that one
        // is tested. The choice must stay the same as the one DropObjects makes for its dialect
        // object.
        if (!CheckConnectionFree(OwnsConnection(node) ? GetNodeConnection(node->parent())
                                                      : GetNodeConnection(node)))
            return false;
    }
    return true;
}
} // namespace

bool DropObjects(TMainForm *Form, const TNodeArray &Nodes)
{
    // This check and the next cover the whole list before anything is dropped, so a failure in
    // either leaves every node in place.
    if (!DropSessionsFree(Nodes))
        return false;
    // A folder below a node is being listed: that node stays until the listing is done.
    for (QTreeWidgetItem *node : Nodes)
        if (!Form->CheckNodeCanGo(node))
            return false;
    TWaitCursor wait;
    bool result = false;
    TConnectionDialect dialect;
    TDropState state;
    try {
        for (QTreeWidgetItem *node : Nodes) {
            // The Removed test must come before anything that follows the pointer. With a database
            // and one of its tables both in the list, dropping the database deletes the table's
            // node too, and the later entry points to nothing.
            if (!node || state.Removed.contains(node) || !GetNodeConnection(node))
                continue;
            const TItemType kind = GetNodeItemType(node);
            const bool listed = IsNodeAtOrBelow(Form->GetListNode(), node);
            if (kind == ItemType::Connection) {
                // The dialect must not outlive the connection the node owns.
                dialect.Release();
                // Recorded before the session closes, so that any node the close takes away is
                // already known as gone to later entries.
                AddSubtree(node, state.Removed);
                // One node at a time: each profile is deleted and flushed before its node leaves
                // the tree. A refusal throws, which ends the loop with the later nodes untouched.
                if (!DeleteConnections(Form, {node}))
                    throw EAbort();
            } else {
                const bool ownsConnection = OwnsConnection(node);
                TBaseQuery *query = dialect.For(ownsConnection ? GetNodeConnection(node->parent())
                                                               : GetNodeConnection(node));
                if (!query)
                    continue;
                if (kind == ItemType::Query) {
                    // A query node without a text has no name to look up in the store, so only the
                    // node itself is removed.
                    if (!node->text(0).isEmpty()) {
                        TQueryConfig queries;
                        queries.DeleteQueryByName(GetNodeConnectionName(node),
                                                  GetNodeDatabaseName(node),
                                                  GetNodeSchemaName(node), node->text(0));
                    }
                } else {
                    // A database with a session of its own is dropped from the connection's
                    // session once its own is closed: a server does not drop a database that
                    // a session is using.
                    if (ownsConnection) {
                        AddSubtree(node, state.Removed);
                        if (!CloseOwnConnection(Form, node))
                            throw EAbort();
                    }
                    // False means only that the kind has no drop; skipping the removal keeps its
                    // node in the tree. An error from the statement arrives as an exception and
                    // ends the loop.
                    if (!DropNodeObject(*query, node))
                        continue;
                }
            }
            RemoveDroppedNode(Form, node, listed, state);
        }
        // Reached only when no node threw; skipped nodes count as processed.
        result = true;
    } catch (const std::exception &E) {
        ShowError(E);
    }
    dialect.Release();
    // Runs after a failure as well, because the nodes dropped before it are gone either way. One
    // selection at the end serves the whole list.
    if (state.ShownGone) {
        Form->NavigationBox->SetItem(nullptr);
        Form->SelectTreeNode(state.ShownParent, true);
    }
    return result;
}

bool DeleteConnections(TMainForm *Form, const TNodeArray &Nodes)
{
    TWaitCursor wait;
    try {
        TConnectionConfig config;
        for (QTreeWidgetItem *node : Nodes) {
            if (!node || GetNodeItemType(node) != ItemType::Connection)
                continue;
            // Every page of the connection agrees first; a refusal keeps everything.
            if (!Form->RightPanelFrame->CloseNodePages(node, false))
                return false;
            const TItemData *data = GetNodeData(node);
            const TMConnection *connection = data ? data->Connection() : nullptr;
            // A profile without a connection object, or with a closed one, passes straight
            // through. The pointer is read again after CloseConnection, so the close must leave
            // the object itself alive.
            if (connection && connection->Connected() &&
                (!CloseConnection(Form, node) || connection->Connected())) {
                ShowError(UIStrings::ProfileConnectedNotDeleted(node->text(0)));
                return false;
            }
            // A name that is not in the configuration is no error: there is nothing to delete, and
            // the node can go.
            const int index = config.IndexOfName(node->text(0));
            if (index >= 0)
                config.DeleteConnection(index);
        }
        config.Flush();
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
    // Moves the selection away from the connection nodes, which DropObjects removes after this
    // returns.
    Form->SelectTreeNode(Form->ObjectsTree->topLevelItem(0), false);
    return true;
}

bool FlashbackObjects(TMainForm *Form, const TNodeArray &Nodes)
{
    // The column order fixes the lambda's arguments. For a dropped table EMP, Name is EMP and
    // BinName is the name Oracle gave it in the recycle bin.
    return RunOnDroppedObjects(
        Form, Nodes, UIStrings::ConfirmFlashback(), QStringLiteral("ORIGINAL_NAME"),
        QStringLiteral("OBJECT_NAME"),
        // The recycle-bin name restores the very row picked, not the latest drop of the name.
        [](TBaseQuery &Query, QTreeWidgetItem *Node, const QString &Name, const QString &BinName) {
            Query.FlashbackTable(GetNodeSchemaName(Node), Name, BinName);
        });
}

bool PurgeObjects(TMainForm *Form, const TNodeArray &Nodes)
{
    // OBJECT_NAME picks a single row even when several dropped objects shared one original name.
    // TYPE goes along because Oracle's statement names the kind, as in PURGE TABLE or PURGE INDEX.
    return RunOnDroppedObjects(
        Form, Nodes, UIStrings::ConfirmPurgeObjects(), QStringLiteral("TYPE"),
        QStringLiteral("OBJECT_NAME"),
        [](TBaseQuery &Query, QTreeWidgetItem *, const QString &Type, const QString &Name) {
            Query.PurgeRecycleBinObject(Type, Name);
        });
}

bool PurgeRecycleBin(TMainForm *Form, QTreeWidgetItem *Node, bool AsDBA)
{
    // The kind is tested before the session, so a wrong node brings up no busy warning.
    if (GetNodeItemType(Node) != ItemType::RecycleBin ||
        !CheckConnectionFree(GetNodeConnection(Node)))
        return false;
    if (!AskConfirmation(Form, UIStrings::ConfirmPurgeRecycleBin()))
        return false;
    TWaitCursor wait;
    try {
        // Created only after the user has agreed. Being local to the try block, it is destroyed
        // before the handler shows an error.
        const std::unique_ptr<TBaseQuery> query = CreateCommandQuery(GetNodeConnection(Node));
        if (!query)
            return false;
        query->PurgeAllRecycleBin(AsDBA);
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
    return true;
}

void SplitRenameName(QTreeWidgetItem *Node, QString &Name, QString &Suffix)
{
    Name = GetNodeName(Node);
    Suffix.clear();
    const TItemType kind = GetNodeItemType(Node);
    const qsizetype open = Name.indexOf(u'(');
    // In every other case the whole name is proposed: a table called "a(b)" gives Name "a(b)" and
    // an empty Suffix.
    if (GetNodeDatabaseKind(Node) != DatabaseKind::PostgreSQL || open < 0 ||
        (kind != ItemType::Function && kind != ItemType::Aggregate && kind != ItemType::Operator))
        return;
    // Suffix has to be cut before Name is overwritten. For "f (integer)" open is 2, Suffix becomes
    // "(integer)" and trimming leaves Name as "f".
    Suffix = Name.mid(open).trimmed();
    Name = Name.left(open).trimmed();
}

void RenameNode(TMainForm *Form, QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    // Told before typing a name that cannot be applied now.
    if (GetNodeItemType(Node) != ItemType::Query && !CheckConnectionFree(GetNodeConnection(Node)))
        return;
    QString name, suffix;
    SplitRenameName(Node, name, suffix);
    // The name goes in as the proposal and comes back as typed; false ends the command with
    // nothing changed.
    if (!EnterText(UIStrings::RenameCaption(), UIStrings::PleaseEnterName(), name))
        return;
    // The tree shows the argument list, the prompt does not. Renaming "f(integer)" to "g" gives
    // newText "g(integer)", while RenameObject receives only "g". An unchanged text sends no
    // statement.
    const QString newText = name + suffix;
    if (newText == Node->text(0) || !RenameObject(Form, Node, name))
        return;
    Form->NodeRenamed(Node, newText);
}

bool RenameObject(TMainForm *Form, QTreeWidgetItem *Node, const QString &NewName)
{
    if (!Node)
        return false;
    const TItemType kind = GetNodeItemType(Node);
    // Saved queries branch off before the connection is looked at, since their rename needs no
    // session.
    if (kind == ItemType::Query)
        return RenameQuery(Form, Node, NewName);
    TMConnection *connection = GetNodeConnection(Node);
    QString container;
    // The session is tested last, so the busy warning appears only for a node that has a
    // connection and a container.
    if (!connection || !GetNodeContainer(Node, connection->DatabaseKind(), container) ||
        !CheckConnectionFree(connection))
        return false;
    TWaitCursor wait;
    try {
        const std::unique_ptr<TBaseQuery> query = CreateCommandQuery(connection);
        // The old name keeps its argument list, because PostgreSQL tells f(integer) and f(text)
        // apart only by it. The new name is passed bare.
        const QString oldText = Node->text(0);
        if (!query || !RenameNodeObject(*query, kind, container, oldText, NewName))
            return false;
        // Only suffix is used: the folder lists full names, so a function renamed to "g" must be
        // looked for as "g(integer)".
        QString name, suffix;
        SplitRenameName(Node, name, suffix);
        if (!ServerHasNewName(connection, Node, oldText, NewName + suffix)) {
            ShowError(UIStrings::CannotRenameOnServer(UIStrings::ConfirmKindCaption(kind).toLower(),
                                                      oldText));
            return false;
        }
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
    return true;
}

bool RenameQuery(TMainForm *, QTreeWidgetItem *Node, const QString &NewName)
{
    if (!Node)
        return false;
    TWaitCursor wait;
    try {
        const QString connection = GetNodeConnectionName(Node);
        const QString database = GetNodeDatabaseName(Node);
        const QString schema = GetNodeSchemaName(Node);
        // A query is identified by connection, database, schema and name, so the same name in
        // another schema is no clash. An unchanged name skips the test below, which would
        // otherwise find the query itself.
        TQueryConfig queries;
        // Two queries of one name could not be told apart afterwards.
        if (NewName != Node->text(0) &&
            queries.IndexOfQuery(connection, database, schema, NewName) >= 0) {
            ShowError(UIStrings::QueryNameTaken(NewName));
            return false;
        }
        // The node still has its old text here; RenameNode changes it only after this returns
        // true.
        queries.RenameQueryByName(connection, database, schema, Node->text(0), NewName);
        queries.Flush();
    } catch (const std::exception &E) {
        ShowError(E);
        return false;
    }
    return true;
}
