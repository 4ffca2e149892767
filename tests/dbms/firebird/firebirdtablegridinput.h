#pragma once

// Input into the Firebird table designer's grids as the user gives it: a cell typed into, the
// names of a checks-list cell checked in its open editor.

#include "controls/ChecksListEditor.h"
#include "controls/MStringGrid.h"
#include "shell/designer/privilegesfrm.h"

#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>

namespace FirebirdTableInput
{

// The grid row whose Name cell holds Name; -1 for none.
inline int RowOf(const TMStringGrid *Grid, const QString &Name)
{
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
        if (Grid->Cells(1, r) == Name)
            return r;
    return -1;
}

inline void TypeInto(TMStringGrid *Grid, int Col, int Row, const QString &Text)
{
    Grid->MoveTo(Col, Row);
    Grid->EditorTextChanged(Col, Row, Text);
}

// Brings the grid's tab pages to the front and shows its window: an editor reports its text
// only while it shows.
inline void ShowGrid(TMStringGrid *Grid)
{
    for (QWidget *page = Grid; page; page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(page);
    }
    Grid->window()->show();
}

// Opens the cell's checks list, checks exactly Names and closes it; the list's names.
inline QStringList CheckIn(TMStringGrid *Grid, int Col, int Row, const QStringList &Names)
{
    ShowGrid(Grid);
    Grid->MoveTo(Col, Row);
    Grid->SetEditorMode(true);
    QTableWidget *list = Grid->ChecksListEditor()->ChecksListView;
    QStringList shown;
    for (int r = 0; r < list->rowCount(); ++r) {
        shown << list->item(r, 1)->text();
        list->item(r, 0)->setCheckState(Names.contains(list->item(r, 1)->text()) ? Qt::Checked
                                                                                 : Qt::Unchecked);
    }
    Grid->SetEditorMode(false);
    return shown;
}

// Selects Grantee in the frame and sets its grant of Privilege; false when either is missing.
inline bool SetGrant(TPrivilegesFrame *Frame, const QString &Grantee, const QString &Privilege,
                     bool On)
{
    QTreeWidgetItem *item = nullptr;
    for (int i = 0; i < Frame->UsersListView->topLevelItemCount() && !item; ++i)
        if (Frame->UsersListView->topLevelItem(i)->text(0) == Grantee)
            item = Frame->UsersListView->topLevelItem(i);
    if (!item)
        return false;
    Frame->UsersListView->setCurrentItem(item);
    Frame->UsersListViewSelectItem();
    TMStringGrid *grid = Frame->PrivilegesGrid;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
        const auto *data = dynamic_cast<TPrivilegeItemData *>(grid->GetCellData(0, row));
        if (data && data->Name == Privilege) {
            Frame->PrivilegesGridSetCheckboxState(TPrivilegesFrame::GrantCol, row,
                                                  On ? cbChecked : cbUnchecked);
            return true;
        }
    }
    return false;
}

} // namespace FirebirdTableInput
