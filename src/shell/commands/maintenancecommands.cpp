/*
 * Runs server-side maintenance and compilation on a list of tree nodes, and translates menu item
 * names into the operation and option to run. The public commands differ only in the two callbacks
 * they give RunOnNodes: one finds the container of a node, the other performs the step through the
 * dialect's query object. RunOnNodes owns what they have in common: the check for busy sessions,
 * the dialect, the error message, the reload of the list and the reselection. The name parsers
 * touch no connection; their results are meant as arguments for the Run and Compile functions.
 */
#include "shell/commands/maintenancecommands.h"

#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "shell/commands/commandsupport.h"
#include "shell/connectionbusy.h"
#include "shell/folderlisting.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"
#include "shell/objectslistfrm.h"

#include <QTreeWidgetItem>
#include <functional>

namespace
{
// The step of one node: the dialect, the node and its container; false skips the node (its
// name is not reselected).
using TNodeStep =
    std::function<bool(TBaseQuery &Query, QTreeWidgetItem *Node, const QString &Container)>;
// The container of a node for its server kind; false skips the node.
using TContainerOf = std::function<bool(QTreeWidgetItem *Node, TDatabaseKind Kind, QString &)>;

// The loop all these commands share. True when the whole list was processed.
bool RunOnNodes(TMainForm *Form, const TNodeArray &Nodes, const TContainerOf &ContainerOf,
                const TNodeStep &Step)
{
    // All or none: a session a worker holds would keep the window waiting until its run ends.
    if (!CheckNodesConnectionsFree(Nodes))
        return false;
    // Nodes are handled in order and the first exception ends the loop. With three nodes of which
    // the second throws, the first is done and reselected, the third is never tried, and the
    // result is false. Skipped nodes do not make the result false.
    TWaitCursor wait;
    TStrArray names;
    bool result = false;
    TConnectionDialect dialect;
    try {
        for (QTreeWidgetItem *node : Nodes) {
            TMConnection *connection = node ? GetNodeConnection(node) : nullptr;
            // The null test on query must come before the connection is used: a node without a
            // connection is passed on as null, and the code relies on For giving no query for it.
            TBaseQuery *query = dialect.For(connection);
            QString container;
            if (!query || !ContainerOf(node, connection->DatabaseKind(), container))
                continue;
            // The name is taken now, before the reload below may replace the list's items, and
            // only for nodes whose step reports that it did something.
            if (Step(*query, node, container))
                names.append(GetNodeName(node));
        }
        result = true;
    } catch (const std::exception &E) {
        // Released before the message is shown, so the dialect is not held while the user reads
        // it. The call after the handler then runs a second time on this path and serves the
        // normal one.
        dialect.Release();
        ShowError(E);
    }
    dialect.Release();
    // Reload comes first and selection second, on failure too, so the list shows what was changed
    // before the error.
    Form->RefreshNode(Form->GetListNode(), QString());
    Form->RightPanelFrame->SelectItems(names);
    return result;
}

// For steps that take their names from the node itself: accepts every node and leaves the
// container empty.
bool AnyContainer(QTreeWidgetItem *, TDatabaseKind, QString &)
{
    return true;
}

// Compiling takes the schema for SQLite too; only Oracle compiles.
bool CompileContainer(QTreeWidgetItem *Node, TDatabaseKind Kind, QString &Container)
{
    if (Kind == DatabaseKind::SQLite) {
        Container = GetNodeSchemaName(Node);
        return true;
    }
    return GetNodeContainer(Node, Kind, Container);
}

// Option reaches only the check, repair, vacuum and reindex calls; the others ignore it. There is
// no default branch, so a compiler that checks enum switches can point out an operation added
// without a case here.
void RunTableOperation(TBaseQuery &Q, TTableMaintenance Operation, const QString &Container,
                       const TStrArray &Tables, const QString &Option)
{
    switch (Operation) {
    case TTableMaintenance::Analyze:
        Q.AnalyzeTable(Container, Tables);
        break;
    case TTableMaintenance::Check:
        Q.CheckTable(Container, Tables, Option);
        break;
    case TTableMaintenance::Optimize:
        Q.OptimizeTable(Container, Tables);
        break;
    case TTableMaintenance::Repair:
        Q.RepairTable(Container, Tables, Option);
        break;
    case TTableMaintenance::Vacuum:
        Q.VacuumTable(Container, Tables, Option);
        break;
    case TTableMaintenance::Reindex:
        Q.ReindexTable(Container, Tables, Option);
        break;
    case TTableMaintenance::DisableTableLock:
        Q.DisableTableLock(Container, Tables);
        break;
    case TTableMaintenance::EnableTableLock:
        Q.EnableTableLock(Container, Tables);
        break;
    case TTableMaintenance::DisableAllKeys:
        Q.DisableAllKeys(Container, Tables);
        break;
    case TTableMaintenance::EnableAllKeys:
        Q.EnableAllKeys(Container, Tables);
        break;
    case TTableMaintenance::DisableAllTriggers:
        Q.DisableAllTriggers(Container, Tables);
        break;
    case TTableMaintenance::EnableAllTriggers:
        Q.EnableAllTriggers(Container, Tables);
        break;
    case TTableMaintenance::DisableAllConstraints:
        Q.DisableAllConstraints(Container, Tables);
        break;
    case TTableMaintenance::EnableAllConstraints:
        Q.EnableAllConstraints(Container, Tables);
        break;
    }
}

// The first of the words the Name contains gives its option; none of them: empty.
QString OptionOf(const QString &Name, const QList<std::pair<const char *, const char *>> &Words)
{
    // The order of Words is part of the meaning: a longer word has to stand before one it
    // contains. VACUUMTABLEFULLANALYZE gives FULL ANALYZE because FULLANALYZE is listed ahead of
    // FULL.
    for (const auto &[word, option] : Words)
        if (Name.contains(QLatin1String(word)))
            return QString::fromLatin1(option);
    return QString();
}

// Emptying and truncating: tables only, and the table's data page shows its rows again.
bool RunOnTables(TMainForm *Form, const TNodeArray &Nodes,
                 void (TBaseQuery::*Operation)(const TStrArray &))
{
    // The member pointer picks the operation, which gets database, schema and table name as one
    // three-part list. If it throws, the notification below is skipped and the loop in RunOnNodes
    // ends.
    return RunOnNodes(
        Form, Nodes, AnyContainer,
        [Form, Operation](TBaseQuery &Q, QTreeWidgetItem *Node, const QString &) {
            if (GetNodeItemType(Node) != ItemType::Table)
                return false;
            (Q.*Operation)({GetNodeDatabaseName(Node), GetNodeSchemaName(Node), Node->text(0)});
            // NotifyNodeChanged requires this output argument; its value is not used here.
            bool closed = false;
            Form->RightPanelFrame->NotifyNodeChanged(Form, Node, Node->text(0),
                                                     NodeChangeFlags::DataChanged, closed);
            return true;
        });
}
} // namespace

std::optional<TTableMaintenanceCommand> TableMaintenanceFromName(const QString &MenuName)
{
    using Op = TTableMaintenance;
    // Upper-casing makes the comparisons below independent of case, which is why the words in the
    // tables are written in capitals.
    const QString name = MenuName.toUpper();
    // These four must match the entire name; the tests further down accept the word anywhere in
    // it, so a menu name there may carry a prefix or an option.
    const std::pair<const char *, Op> whole[] = {{"ANALYZETABLE", Op::Analyze},
                                                 {"OPTIMIZETABLE", Op::Optimize},
                                                 {"DISABLEALLKEYS", Op::DisableAllKeys},
                                                 {"ENABLEALLKEYS", Op::EnableAllKeys}};
    for (const auto &[word, operation] : whole)
        if (name == QLatin1String(word))
            return TTableMaintenanceCommand{operation, QString()};
    // The option is read from the same name: CheckTableForUpgrade gives Check with FOR UPGRADE,
    // and plain CheckTable gives Check with an empty option.
    if (name.contains(QLatin1String("CHECKTABLE")))
        return TTableMaintenanceCommand{Op::Check, OptionOf(name, {{"FORUPGRADE", "FOR UPGRADE"},
                                                                   {"QUICK", "QUICK"},
                                                                   {"FAST", "FAST"},
                                                                   {"MEDIUM", "MEDIUM"},
                                                                   {"EXTENDED", "EXTENDED"},
                                                                   {"CHANGED", "CHANGED"}})};
    if (name.contains(QLatin1String("REPAIRTABLE")))
        return TTableMaintenanceCommand{
            Op::Repair, OptionOf(name, {{"QUICK", "QUICK"}, {"EXTENDED", "EXTENDED"}})};
    if (name.contains(QLatin1String("VACUUMTABLE")))
        return TTableMaintenanceCommand{Op::Vacuum,
                                        OptionOf(name, {{"FULLANALYZE", "FULL ANALYZE"},
                                                        {"FREEZEANALYZE", "FREEZE ANALYZE"},
                                                        {"FULL", "FULL"},
                                                        {"FREEZE", "FREEZE"}})};
    // This is a substring test, so ReindexDatabase matches here as well as in
    // DatabaseMaintenanceFromName. A caller that tries both parsers has to ask the database one
    // first for such a name.
    if (name.contains(QLatin1String("REINDEX")))
        return TTableMaintenanceCommand{Op::Reindex, QString()};
    // The enable words are not contained in their disable counterparts (DISABLE holds no ENABLE),
    // so the order of these entries does not affect the result.
    const std::pair<const char *, Op> contained[] = {
        {"DISABLETABLELOCK", Op::DisableTableLock},
        {"ENABLETABLELOCK", Op::EnableTableLock},
        {"DISABLEALLTRIGGERS", Op::DisableAllTriggers},
        {"ENABLEALLTRIGGERS", Op::EnableAllTriggers},
        {"DISABLEALLCONSTRAINTS", Op::DisableAllConstraints},
        {"ENABLEALLCONSTRAINTS", Op::EnableAllConstraints}};
    for (const auto &[word, operation] : contained)
        if (name.contains(QLatin1String(word)))
            return TTableMaintenanceCommand{operation, QString()};
    // No value means the name is not a table maintenance command, which differs from a command
    // with an empty option.
    return std::nullopt;
}

// Compares the whole name, ignoring case, so a prefix or a trailing option yields no value.
std::optional<TDatabaseMaintenance> DatabaseMaintenanceFromName(const QString &MenuName)
{
    const QString name = MenuName.toUpper();
    if (name == QLatin1String("ANALYZEDATABASE"))
        return TDatabaseMaintenance::Analyze;
    if (name == QLatin1String("REINDEXDATABASE"))
        return TDatabaseMaintenance::Reindex;
    if (name == QLatin1String("VACUUMDATABASE"))
        return TDatabaseMaintenance::Vacuum;
    return std::nullopt;
}

// Debug and Part are found independently, so CompileDebugBody sets Debug and gives BODY. A name
// with both part words gives SPECIFICATION, as that is tested first. Part is cleared when neither
// occurs, so no earlier value of the caller survives.
void CompileOptionsFromName(const QString &MenuName, bool &Debug, QString &Part)
{
    const QString name = MenuName.toUpper();
    Debug = name.contains(QLatin1String("DEBUG"));
    if (name.contains(QLatin1String("SPECIFICATION")))
        Part = QStringLiteral("SPECIFICATION");
    else if (name.contains(QLatin1String("BODY")))
        Part = QStringLiteral("BODY");
    else
        Part.clear();
}

bool RunTableMaintenance(TMainForm *Form, const TNodeArray &Nodes, TTableMaintenance Operation,
                         const QString &Option)
{
    // Each table goes to the server in a call of its own, as a list of one, so an error leaves the
    // tables before it done. Capturing Option by reference is fine because RunOnNodes calls the
    // step before it returns and does not keep it.
    return RunOnNodes(
        Form, Nodes, GetNodeContainer,
        [Operation, &Option](TBaseQuery &Q, QTreeWidgetItem *Node, const QString &Container) {
            RunTableOperation(Q, Operation, Container, {Node->text(0)}, Option);
            return true;
        });
}

bool RunDatabaseMaintenance(TMainForm *Form, const TNodeArray &Nodes,
                            TDatabaseMaintenance Operation)
{
    return RunOnNodes(Form, Nodes, AnyContainer,
                      [Operation](TBaseQuery &Q, QTreeWidgetItem *Node, const QString &) {
                          // Other kinds in a mixed selection are skipped and not reselected; the
                          // database's name comes from the node's text, so no container is needed.
                          if (GetNodeItemType(Node) != ItemType::Database)
                              return false;
                          const QString name = Node->text(0);
                          switch (Operation) {
                          case TDatabaseMaintenance::Analyze:
                              Q.AnalyzeDatabase(name);
                              break;
                          case TDatabaseMaintenance::Reindex:
                              Q.ReindexDatabase(name);
                              break;
                          case TDatabaseMaintenance::Vacuum:
                              Q.VacuumDatabase(name);
                              break;
                          }
                          return true;
                      });
}

bool CompileObjects(TMainForm *Form, const TNodeArray &Nodes, bool Debug, const QString &Part)
{
    // Debug applies to procedures, functions, packages and types, and Part to packages and types
    // only; views, materialized views and Java objects get neither.
    RunOnNodes(Form, Nodes, CompileContainer,
               [Debug, &Part](TBaseQuery &Q, QTreeWidgetItem *Node, const QString &Container) {
                   const QString name = Node->text(0);
                   switch (const TItemType kind = GetNodeItemType(Node)) {
                   case ItemType::View:
                       Q.CompileView(Container, name);
                       break;
                   case ItemType::Procedure:
                       Q.CompileProcedure(Container, name, Debug);
                       break;
                   case ItemType::Function:
                       Q.CompileFunction(Container, name, Debug);
                       break;
                   case ItemType::Package:
                       Q.CompilePackage(Container, name, Debug, Part);
                       break;
                   case ItemType::Type:
                       Q.CompileType(Container, name, Debug, Part);
                       break;
                   case ItemType::MaterializedView:
                       Q.CompileMaterializedView(Container, name);
                       break;
                   // Both Java kinds share one call and are told apart by the kind passed along.
                   case ItemType::JavaSource:
                   case ItemType::JavaClass:
                       Q.CompileJava(Container, name, kind, QString());
                       break;
                   default:
                       // A kind that cannot be compiled is skipped without a message, and its name
                       // is left out of the reselection.
                       return false;
                   }
                   return true;
               });
    return true;
}

// False when a connection is busy or a table fails; in the second case the tables earlier in the
// list have already been emptied.
bool EmptyTables(TMainForm *Form, const TNodeArray &Nodes)
{
    return RunOnTables(Form, Nodes, &TBaseQuery::EmptyTable);
}

// Shares its loop, table filter and page notification with EmptyTables; only the query method
// differs.
bool TruncateTables(TMainForm *Form, const TNodeArray &Nodes)
{
    return RunOnTables(Form, Nodes, &TBaseQuery::TruncateTable);
}
