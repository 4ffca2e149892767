#include "shell/designer/designgridrows.h"

#include "controls/ChecksListEditor.h"
#include "resources/uistrings.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/gridcelldata.h"

#include <QMenu>
#include <QToolBar>

namespace GridRows
{

QMenu *CreateGridRowMenu(TDesignObjectFrame *Frame, TMStringGrid *Grid, QToolBar *ToolBar,
                         const QString &Part, const std::function<void()> &Copy,
                         const std::function<void()> &Paste, const std::function<void()> &Reset)
{
    auto *menu = new QMenu(Frame);
    menu->setObjectName(Grid->objectName().replace(QStringLiteral("Grid"), QString()) +
                        QStringLiteral("PopupMenu"));
    const QString word = QString(Part).remove(u' ');
    QAction *copy = menu->addAction(UIStrings::PgCopyPart(Part));
    copy->setObjectName(QStringLiteral("Copy%1Menu").arg(word));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction *paste = menu->addAction(UIStrings::PgPastePart(Part));
    paste->setObjectName(QStringLiteral("Paste%1Menu").arg(word));
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    menu->addSeparator();
    QAction *reset = menu->addAction(UIStrings::PgResetPart(Part));
    reset->setObjectName(QStringLiteral("Reset%1Menu").arg(word));
    // The grid takes these keys itself (GridRowKeyOf); the menu only shows them.
    for (QAction *action : {copy, paste})
        action->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, Frame, Copy);
    QObject::connect(paste, &QAction::triggered, Frame, Paste);
    QObject::connect(reset, &QAction::triggered, Frame, Reset);
    Frame->BuildToolBarMenu(menu, ToolBar, false);
    return menu;
}

void PopupGridRowMenu(TDesignObjectFrame *Frame, QMenu *Menu, QToolBar *ToolBar, TMStringGrid *Grid,
                      TMStringCellDataClass DataClass, const QPoint &Pos)
{
    const QList<QAction *> items = Menu->actions();
    // Copy, Paste, a separator and Reset come first.
    items.at(0)->setEnabled(Grid->IsDataRowSelected());
    items.at(1)->setEnabled(Grid->CanPasteRows(DataClass));
    items.at(3)->setEnabled(Grid->IsDataRowSelected());
    Frame->SyncToolBarMenu(Menu, ToolBar);
    Menu->popup(Grid->viewport()->mapToGlobal(Pos));
}

TGridRowKey GridRowKeyOf(const TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift)
{
    if (Grid->EditorMode())
        return TGridRowKey::None;
    const Qt::KeyboardModifiers held = Shift & ~Qt::KeypadModifier;
    if (held == Qt::ControlModifier && Key == Qt::Key_C)
        return TGridRowKey::Copy;
    if (held == Qt::ControlModifier && Key == Qt::Key_V)
        return TGridRowKey::Paste;
    if (held == Qt::NoModifier && Key == Qt::Key_Delete)
        return TGridRowKey::Delete;
    return TGridRowKey::None;
}

void CopyGridRow(TMStringGrid *Grid, TMStringCellDataClass DataClass)
{
    if (Grid->IsDataRowSelected())
        Grid->CopyRow(Grid->Row(), DataClass, false);
}

bool PasteGridRows(TMStringGrid *Grid, TMStringCellDataClass DataClass)
{
    if (!Grid->CanPasteRows(DataClass))
        return false;
    Grid->SetEditorMode(false);
    Grid->PasteRows(DataClass);
    return true;
}

bool ResetGridRow(TMStringGrid *Grid)
{
    if (!Grid->IsDataRowSelected())
        return false;
    Grid->SetEditorMode(false);
    Grid->ResetRow(Grid->Row());
    return true;
}

int AppendGridRow(TMStringGrid *Grid, TMStringCellData *Data, int At)
{
    Grid->SetEditorMode(false);
    int row = Grid->RowCount();
    if (At >= Grid->FixedRows() && At < Grid->RowCount()) {
        Grid->InsertRow(At);
        row = At;
    } else {
        Grid->SetRowCount(row + 1);
    }
    for (int c = Grid->FixedCols(); c < Grid->ColCount(); ++c)
        if (Grid->IsCheckboxColumn(c))
            Grid->SetCells(c, row, QStringLiteral("0"));
    Grid->SetCellData(1, row, Data);
    Grid->MoveTo(1, row);
    return row;
}

QString GridRowName(const TMStringGrid *Grid, int Row)
{
    const auto *data = GridRowData<const TGridCellData>(Grid, Row);
    return data && !data->Name.isEmpty() ? data->Name : Grid->Cells(1, Row);
}

QStringList GridCheckedItems(const TMStringGrid *Grid)
{
    QStringList items;
    Grid->ChecksListEditor()->GetCheckedItems(items);
    return items;
}

} // namespace GridRows
