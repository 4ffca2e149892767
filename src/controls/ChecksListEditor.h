#pragma once

#include "core/sharedtypes.h"

#include <QFrame>
#include <QPointer>

class QLineEdit;
class QTableWidget;
class QToolButton;
class TMStringGrid;

// The in-cell editor of a checks-list column: a read-only edit with the value (the checked
// choices joined with ",") and a button that opens a list of the choices with check boxes, the
// checked ones first, which can be reordered. Every change rewrites the cell text at once.
class TChecksListEditor : public QFrame
{
    Q_OBJECT
public:
    explicit TChecksListEditor(QWidget *AParent = nullptr);

    QWidget *ChecksEditPanel = nullptr;
    QToolButton *BrowserBtn = nullptr;
    QLineEdit *ChecksEdit = nullptr;
    QTableWidget *ChecksListView = nullptr;

    void SetCheckedItems(const QStringList &Items);
    void SetCheckedItemsFromList(const QStringList &Items) { SetCheckedItems(Items); }
    void GetCheckedItems(TStrArray &Items) const;
    void LoadItems(const QStringList &Choices);
    void UpdateText();
    bool GetDropDown() const { return FDropDown; }
    void SetDropDown(bool Value);

    // The grid-editor protocol.
    void SetGrid(TMStringGrid *AGrid);
    void SetPosition(int ACol, int ARow);
    void SetValue(const QString &Text);
    QString GetValue() const;
    int EditedCol() const { return FCol; }
    int EditedRow() const { return FRow; }
    int CollapsedHeight() const { return FCollapsedHeight; }

    // The key handling of the list; Key becomes 0 when the key was consumed.
    void ChecksListViewKeyDown(int &Key, Qt::KeyboardModifiers Shift);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    bool IsChecked(int Row) const;
    void SetChecked(int Row, bool Checked);
    void FlipCurrentRow();
    void MoveListRow(int From, int To);
    int ListRowHeight() const;
    // The width the open list needs to show every name whole.
    int ContentWidth() const;
    bool HandleListMouse(QEvent *Event);

    QPointer<TMStringGrid> FGrid;
    int FCol = -1;
    int FRow = -1;
    int FCollapsedHeight = 20;
    // The width the closed editor had (its cell's); the open list may be wider.
    int FCollapsedWidth = 0;
    bool FDropDown = false;
    QStringList FCheckedItems;
    bool FLoading = false;
    int FDragRow = -1;
    QPoint FDragStart;
};
