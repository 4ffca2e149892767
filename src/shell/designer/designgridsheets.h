#pragma once

// What the MySQL and SQLite table designers' grids share: a tab with a tool bar above its
// grid, the grids themselves (Tab moves between cells, the pop-up menu is the designer's),
// tool buttons wired to their command, the row keys of a grid, the row menu's pop-up, and
// resetting and deleting a row.

#include "controls/MStringGrid.h"
#include "resources/uistrings.h"
#include "shell/mainimages.h"

#include <QAction>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

#include <functional>

class QEvent;
class QMenu;
class TDesignObjectFrame;
class TMToolBar;

// A tab named Name holding a tool bar named BarName, to which the caller adds its content.
QWidget *CreateGridSheet(const QString &Name, TMToolBar *&Bar, const QString &BarName);
// A grid named Name with one column per title, the first 160 pixels wide and the others
// ColumnWidth; Tab moves between its cells and its pop-up menu is the caller's.
TMStringGrid *CreateSheetGrid(QWidget *Parent, const QString &Name, const QStringList &Titles,
                              int ColumnWidth);
// A tool button that runs Click.
QToolButton *AddSheetButton(QToolBar *Bar, const QString &Name, const QString &Caption, int Image,
                            QObject *Receiver, std::function<void()> Click);
// Hands a grid's key presses to the frame's handler; a key the handler set to 0 is consumed.
class TGridKeyFilter : public QObject
{
public:
    using THandler = std::function<void(int &, Qt::KeyboardModifiers)>;
    TGridKeyFilter(QObject *Parent, THandler Handler);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    THandler FHandler;
};
// Ctrl+C, Ctrl+V and Delete on Grid, while no cell editor is open, run Copy, Paste and
// Delete; Key is then set to 0.
void RunGridRowKey(const TMStringGrid *Grid, int &Key, Qt::KeyboardModifiers Shift,
                   const std::function<void()> &Copy, const std::function<void()> &Paste,
                   const std::function<void()> &Delete);
// The row menu at Pos of the grid: Copy and Reset enabled for a data row, Paste when the
// clipboard holds rows of DataClass, the tool bar's entries as its buttons are.
void PopupSheetGridMenu(TDesignObjectFrame *Frame, TMStringGrid *Grid, QMenu *Menu, QToolBar *Bar,
                        QAction *Copy, QAction *Paste, QAction *Reset,
                        TMStringCellDataClass DataClass, const QPoint &Pos);
// Reset restores the selected cells of a row: the whole current row, its data included.
// False without a current data row.
bool ResetSelectedGridRow(TMStringGrid *Grid);
// Asks Question before a row is deleted (Yes is the default); true for Yes.
bool ConfirmGridRowDelete(QWidget *Parent, const QString &Question);
// Asks Question, then deletes the grid's current row; false when the user said No.
bool DeleteAskedGridRow(QWidget *Parent, TMStringGrid *Grid, const QString &Question);
// Moves the current data row By rows (-1 up, 1 down); false where it cannot move.
bool MoveSheetGridRow(TMStringGrid *Grid, int By);
// A cell of the fixed column in a data row (where a click toggles the key).
bool IsFixedColDataCell(const TMStringGrid *Grid, int ACol, int ARow);
// The names checked in the grid's check-list editor.
QStringList GridCheckedNames(const TMStringGrid *Grid);
// The trimmed texts of a column's data rows.
QStringList GridColumnTexts(const TMStringGrid *Grid, int Col);

// The fields tab's tool buttons of designer F (Add, Insert and Delete Field, Move Up and
// Down, and the checkable Primary Key with KeyIcon), each running F's command.
template <class F> void AddFieldSheetButtons(F *Frame, QToolBar *Bar, const QIcon &KeyIcon)
{
    Frame->AddFieldBtn =
        AddSheetButton(Bar, QStringLiteral("AddFieldBtn"), UIStrings::AddField(),
                       MainImages::NewObject, Frame, [Frame] { Frame->AddFieldBtnClick(); });
    Frame->InsertFieldBtn =
        AddSheetButton(Bar, QStringLiteral("InsertFieldBtn"), UIStrings::InsertField(),
                       MainImages::NewObject, Frame, [Frame] { Frame->InsertFieldBtnClick(); });
    Frame->DeleteFieldBtn =
        AddSheetButton(Bar, QStringLiteral("DeleteFieldBtn"), UIStrings::DeleteField(),
                       MainImages::Delete, Frame, [Frame] { Frame->DeleteFieldBtnClick(); });
    Bar->addSeparator();
    Frame->MoveUpBtn =
        AddSheetButton(Bar, QStringLiteral("MoveUpBtn"), UIStrings::MoveUpButton(),
                       MainImages::ExportData, Frame, [Frame] { Frame->MoveUpBtnClick(); });
    Frame->MoveDownBtn =
        AddSheetButton(Bar, QStringLiteral("MoveDownBtn"), UIStrings::MoveDownButton(),
                       MainImages::ImportData, Frame, [Frame] { Frame->MoveDownBtnClick(); });
    Bar->addSeparator();
    Frame->PrimaryKeyBtn =
        AddSheetButton(Bar, QStringLiteral("PrimaryKeyBtn"), UIStrings::PrimaryKey(), -1, Frame,
                       [Frame] { Frame->PrimaryKeyBtnClick(); });
    Frame->PrimaryKeyBtn->defaultAction()->setCheckable(true);
    Frame->PrimaryKeyBtn->defaultAction()->setIcon(KeyIcon);
}
