#pragma once

// The main window's commands that act on database objects without removing them: compiling
// (Oracle), the table and database maintenance operations, emptying and truncating tables.
// Each runs one dialect object per run of nodes of one connection, stops at the first failure
// (the nodes before it stay done, the server's message is shown), and then reloads the folder
// the objects list shows with the processed objects selected again.

#include "core/sharedtypes.h"

#include <QString>
#include <optional>

class TMainForm;

enum class TTableMaintenance {
    Analyze,
    Check,
    Optimize,
    Repair,
    Vacuum,
    Reindex,
    DisableTableLock,
    EnableTableLock,
    DisableAllKeys,
    EnableAllKeys,
    DisableAllTriggers,
    EnableAllTriggers,
    DisableAllConstraints,
    EnableAllConstraints
};

enum class TDatabaseMaintenance { Analyze, Reindex, Vacuum };

struct TTableMaintenanceCommand {
    TTableMaintenance Operation = TTableMaintenance::Analyze;
    // The option words handed to check, repair, vacuum and reindex; empty for none.
    QString Option;
    bool operator==(const TTableMaintenanceCommand &) const = default;
};

// What a table maintenance entry runs, read from its component Name (any case): none for a
// Name that names no operation.
std::optional<TTableMaintenanceCommand> TableMaintenanceFromName(const QString &MenuName);
// "AnalyzeDatabase", "ReindexDatabase", "VacuumDatabase" (any case); none otherwise.
std::optional<TDatabaseMaintenance> DatabaseMaintenanceFromName(const QString &MenuName);
// The compile options a compile entry's Name carries: "DEBUG" anywhere asks for a debug
// compile; "SPECIFICATION", else "BODY", names the part of a package or type (empty: all).
void CompileOptionsFromName(const QString &MenuName, bool &Debug, QString &Part);

// Runs the operation once per node with the node's container and its name. True when the
// whole list was processed.
bool RunTableMaintenance(TMainForm *Form, const TNodeArray &Nodes, TTableMaintenance Operation,
                         const QString &Option);
// Database nodes (kind 4) only, with the node's name.
bool RunDatabaseMaintenance(TMainForm *Form, const TNodeArray &Nodes,
                            TDatabaseMaintenance Operation);
// Views, procedures, functions, packages, types, materialized views and Java objects; other
// kinds are skipped. True in every case (a failure is shown).
bool CompileObjects(TMainForm *Form, const TNodeArray &Nodes, bool Debug, const QString &Part);
// Tables only; an open data page of each emptied table shows its rows again.
bool EmptyTables(TMainForm *Form, const TNodeArray &Nodes);
bool TruncateTables(TMainForm *Form, const TNodeArray &Nodes);
