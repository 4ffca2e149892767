#pragma once

// The Configuration tab the PostgreSQL function and role designers share: the server settings
// the object sets, a row each, added and deleted from the tab's tool bar.

#include "core/sharedtypes.h"

#include <functional>

class QTabWidget;
class QToolButton;
class QWidget;
class TMStringGrid;
class TMToolBar;

struct TPgConfigurationTab {
    QWidget *Tab = nullptr;
    TMToolBar *ToolBar = nullptr;
    QToolButton *AddParameterBtn = nullptr;
    QToolButton *DeleteParameterBtn = nullptr;
    TMStringGrid *Grid = nullptr;
};

// The tab at the end of Tabs. Add and Delete run for the tool buttons, Changed for a typed cell.
TPgConfigurationTab AddPgConfigurationTab(QTabWidget *Tabs, const std::function<void()> &Add,
                                          const std::function<void()> &Delete,
                                          const std::function<void()> &Changed);
// The settings, a row each after the title row.
void ShowPgConfigParameters(TMStringGrid *Grid, const TPostgreSQLParameters &Parameters);
// An empty row at the end, selected.
void AddPgConfigRow(TMStringGrid *Grid);
// Deletes the selected row; false when no setting's row is selected.
bool DeletePgConfigRow(TMStringGrid *Grid);
