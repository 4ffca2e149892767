/*
 * Builds the tab with a tool bar and a three-column grid, and moves settings into that grid. The
 * caller keeps the returned struct and passes its Grid to the other functions; what happens on a
 * button press or a changed cell is left to the three callbacks. Row 0 holds the titles, so
 * setting i sits in row i + 1 throughout.
 */
#include "dbms/postgresql/postgresqlconfigtab.h"

#include "controls/MStringGrid.h"
#include "controls/MToolBar.h"
#include "resources/uistrings.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/mainimages.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Grid column 0 is the fixed margin, so the data columns start at 1.
constexpr int ParameterCol = 1;
constexpr int ValueCol = 2;
} // namespace

TPgConfigurationTab AddPgConfigurationTab(QTabWidget *Tabs, const std::function<void()> &Add,
                                          const std::function<void()> &Delete,
                                          const std::function<void()> &Changed)
{
    TPgConfigurationTab tab;
    tab.Tab = new QWidget;
    tab.Tab->setObjectName(QStringLiteral("ConfigurationTab"));
    Tabs->addTab(tab.Tab, UIStrings::PgConfigurationTab());
    auto *layout = new QVBoxLayout(tab.Tab);
    layout->setContentsMargins(2, 2, 2, 2);
    tab.ToolBar = CreateDesignToolBar(tab.Tab, QStringLiteral("ConfigToolBar"));
    tab.AddParameterBtn = AddDesignToolButton(tab.ToolBar, QStringLiteral("AddParameterBtn"),
                                              UIStrings::PgAddParameter(), MainImages::NewObject);
    tab.DeleteParameterBtn =
        AddDesignToolButton(tab.ToolBar, QStringLiteral("DeleteParameterBtn"),
                            UIStrings::PgDeleteParameter(), MainImages::Delete);
    // Tabs is the context object of the connections: they end when it is destroyed, so what the
    // callbacks capture must live as long as Tabs.
    QObject::connect(tab.AddParameterBtn->defaultAction(), &QAction::triggered, Tabs, Add);
    QObject::connect(tab.DeleteParameterBtn->defaultAction(), &QAction::triggered, Tabs, Delete);
    TMStringGrid *grid = tab.Grid = new TMStringGrid(tab.Tab);
    grid->setObjectName(QStringLiteral("ConfigParametersGrid"));
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetColCount(3);
    grid->SetRowCount(1);
    // Columns() counts without the fixed column, so 0 is ParameterCol here; ColumnFromGridColumn()
    // takes the grid's own index.
    grid->Columns(0)->SetTitle(UIStrings::PgParameterColumn());
    grid->Columns(1)->SetTitle(UIStrings::PgValueColumn());
    grid->ColumnFromGridColumn(ParameterCol)->ButtonStyle = cbsPickList;
    grid->SetOptions(
        TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing | goSmoothScroll));
    grid->SetColWidths(0, 24);
    grid->SetColWidths(ParameterCol, 200);
    grid->SetColWidths(ValueCol, 240);
    // Qt emits itemChanged for data set by code as well as by typing, so filling the grid may run
    // Changed too.
    QObject::connect(grid, &QTableWidget::itemChanged, Tabs, Changed);
    layout->addWidget(tab.ToolBar);
    layout->addWidget(grid, 1);
    return tab;
}

void ShowPgConfigParameters(TMStringGrid *Grid, const TPostgreSQLParameters &Parameters)
{
    // Two settings give three rows; an empty list leaves just the title row.
    Grid->SetRowCount(1 + int(Parameters.size()));
    for (int i = 0; i < Parameters.size(); ++i) {
        Grid->SetCells(ParameterCol, i + 1, Parameters.at(i).Name);
        Grid->SetCells(ValueCol, i + 1, Parameters.at(i).Value);
    }
}

void AddPgConfigRow(TMStringGrid *Grid)
{
    Grid->SetRowCount(Grid->RowCount() + 1);
    Grid->SetRow(Grid->RowCount() - 1);
}

bool DeletePgConfigRow(TMStringGrid *Grid)
{
    const int row = Grid->Row();
    // Row 0 is the title row and must stay; a negative row means that nothing is selected.
    if (row < 1 || row >= Grid->RowCount())
        return false;
    Grid->DeleteRow(row);
    return true;
}
