#include "shell/designer/designgridsheets.h"

#include "controls/MToolBar.h"
#include "shell/designer/designgridparts.h"
#include "shell/designer/designobjectfrm.h"

#include <QAction>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

TGridKeyFilter::TGridKeyFilter(QObject *Parent, THandler Handler)
    : QObject(Parent), FHandler(std::move(Handler))
{
}

bool TGridKeyFilter::eventFilter(QObject *Watched, QEvent *Event)
{
    Q_UNUSED(Watched);
    if (Event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(Event);
    int code = key->key();
    FHandler(code, key->modifiers());
    return code == 0;
}

void RunGridRowKey(const TMStringGrid *Grid, int &Key, Qt::KeyboardModifiers Shift,
                   const std::function<void()> &Copy, const std::function<void()> &Paste,
                   const std::function<void()> &Delete)
{
    switch (GridRowKey(Grid, Key, Shift)) {
    case TGridRowKey::Copy:
        Copy();
        break;
    case TGridRowKey::Paste:
        Paste();
        break;
    case TGridRowKey::Delete:
        Delete();
        break;
    case TGridRowKey::None:
        return;
    }
    Key = 0;
}

QWidget *CreateGridSheet(const QString &Name, TMToolBar *&Bar, const QString &BarName)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(Name);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Bar = CreateDesignToolBar(sheet, BarName);
    layout->addWidget(Bar);
    return sheet;
}

TMStringGrid *CreateSheetGrid(QWidget *Parent, const QString &Name, const QStringList &Titles,
                              int ColumnWidth)
{
    auto *grid = new TMStringGrid(Parent);
    grid->setObjectName(Name);
    grid->SetColCount(int(Titles.size()) + 1);
    grid->SetRowCount(1);
    grid->SetOptions(
        TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing | goTabs | goSmoothScroll));
    grid->SetColWidths(0, 24);
    for (int i = 0; i < Titles.size(); ++i) {
        grid->Columns(i)->SetTitle(Titles.at(i));
        grid->Columns(i)->SetWidth(i == 0 ? 160 : ColumnWidth);
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

QToolButton *AddSheetButton(QToolBar *Bar, const QString &Name, const QString &Caption, int Image,
                            QObject *Receiver, std::function<void()> Click)
{
    QToolButton *button = AddDesignToolButton(Bar, Name, Caption, Image);
    QObject::connect(button->defaultAction(), &QAction::triggered, Receiver,
                     [Click = std::move(Click)] { Click(); });
    return button;
}

void PopupSheetGridMenu(TDesignObjectFrame *Frame, TMStringGrid *Grid, QMenu *Menu, QToolBar *Bar,
                        QAction *Copy, QAction *Paste, QAction *Reset,
                        TMStringCellDataClass DataClass, const QPoint &Pos)
{
    Frame->UpdateCommandStates();
    Copy->setEnabled(Grid->IsDataRowSelected());
    Paste->setEnabled(Grid->CanPasteRows(DataClass));
    Reset->setEnabled(Grid->IsDataRowSelected());
    Frame->SyncToolBarMenu(Menu, Bar);
    Menu->popup(Grid->viewport()->mapToGlobal(Pos));
}

bool ResetSelectedGridRow(TMStringGrid *Grid)
{
    if (!Grid->IsDataRowSelected())
        return false;
    const int row = Grid->Row() - Grid->FixedRows();
    Grid->selectionModel()->select(
        QItemSelection(Grid->model()->index(row, 0),
                       Grid->model()->index(row, Grid->columnCount() - 1)),
        QItemSelectionModel::Select);
    Grid->ResetRow(Grid->Row());
    return true;
}

bool ConfirmGridRowDelete(QWidget *Parent, const QString &Question)
{
    return QMessageBox::question(Parent->window(), UIStrings::Confirm(), Question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) != QMessageBox::No;
}

bool DeleteAskedGridRow(QWidget *Parent, TMStringGrid *Grid, const QString &Question)
{
    if (!ConfirmGridRowDelete(Parent, Question))
        return false;
    Grid->DeleteRow(Grid->Row());
    return true;
}

bool MoveSheetGridRow(TMStringGrid *Grid, int By)
{
    const int row = Grid->Row();
    const int to = row + By;
    if (!Grid->IsDataRowSelected() || to < Grid->FixedRows() || to >= Grid->RowCount())
        return false;
    Grid->ExchangeRows(row, to);
    Grid->SetRow(to);
    return true;
}

bool IsFixedColDataCell(const TMStringGrid *Grid, int ACol, int ARow)
{
    return ACol < Grid->FixedCols() && ARow >= Grid->FixedRows() && ARow < Grid->RowCount();
}

QStringList GridColumnTexts(const TMStringGrid *Grid, int Col)
{
    QStringList texts;
    for (int row = Grid->FixedRows(); row < Grid->RowCount(); ++row)
        texts << Grid->Cells(Col, row).trimmed();
    return texts;
}

QStringList GridCheckedNames(const TMStringGrid *Grid)
{
    TStrArray items;
    Grid->GetCheckedItems(items);
    return items;
}
