/*
 * Edits which users, roles and groups hold which privileges: a checkable list of grantees beside a
 * grid with one row per privilege. Every grantee item stores its own privilege set, and the grid
 * shows the set of the selected one. Edits in the grid are written back to that set at once, and
 * GetUsersPrivileges reads the sets, not the grid. Callers offer the privileges first, then add
 * the grantees, then load the grants, because loading fills only entries that already exist.
 * FSettingChecks keeps check marks set by code from being handled as clicks.
 */
#include "shell/designer/privilegesfrm.h"

#include "controls/MListView.h"
#include "controls/MToolBar.h"
#include "controls/imagelist.h"
#include "core/commonfuncs.h"
#include "resources/uistrings.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/mainfrm.h"
#include "shell/mainimages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace
{

// The two texts of a checkbox cell, also given to the columns as ValueChecked and ValueUnchecked.
// The code below compares cells as text, so both sides must keep using the same strings.
const QString Checked = QStringLiteral("1");
const QString Unchecked = QStringLiteral("0");

// A grantee of the list: owns its privilege set, released with the item.
class TGranteeItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    std::unique_ptr<TPrivilegesInfo> Privileges;
    // The check state the handlers last saw, so a change of another kind is not taken for one.
    bool WasChecked = false;
};

QColor DisabledGridText()
{
    return QColor(0x80, 0x80, 0x80);
}

} // namespace

TPrivilegesFrame::TPrivilegesFrame(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("TPrivilegesFrame"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PrivilegesToolBar = CreateDesignToolBar(this, QStringLiteral("PrivilegesToolBar"));
    GrantAllBtn = AddDesignToolButton(PrivilegesToolBar, QStringLiteral("GrantAllBtn"),
                                      UIStrings::GrantAll(), MainImages::GrantAll);
    RevokeAllBtn = AddDesignToolButton(PrivilegesToolBar, QStringLiteral("RevokeAllBtn"),
                                       UIStrings::RevokeAll(), MainImages::RevokeAll);
    GrantAllPopupMenu = new QMenu(this);
    GrantAllPopupMenu->setObjectName(QStringLiteral("GrantAllPopupMenu"));
    WithGrantOptionMenuItem = GrantAllPopupMenu->addAction(UIStrings::WithGrantOption());
    WithGrantOptionMenuItem->setObjectName(QStringLiteral("WithGrantOptionMenuItem"));
    connect(GrantAllBtn->defaultAction(), &QAction::triggered, this,
            [this] { GrantAllMenuItemClick(); });
    connect(RevokeAllBtn->defaultAction(), &QAction::triggered, this,
            [this] { RevokeAllMenuItemClick(); });
    connect(WithGrantOptionMenuItem, &QAction::triggered, this,
            [this] { GrantAllWithGrantOptionMenuItemClick(); });
    layout->addWidget(PrivilegesToolBar);

    PrivilegesFrameSplitter = new QSplitter(Qt::Horizontal, this);
    PrivilegesFrameSplitter->setObjectName(QStringLiteral("PrivilegesFrameSplitter"));
    PrivilegesFrameSplitter->setHandleWidth(5);
    PrivilegesFrameSplitter->setChildrenCollapsible(false);
    layout->addWidget(PrivilegesFrameSplitter, 1);

    UsersListView = new TMListView(PrivilegesFrameSplitter);
    UsersListView->setObjectName(QStringLiteral("UsersListView"));
    UsersListView->setColumnCount(1);
    UsersListView->setHeaderLabels({UIStrings::UserRoleColumn()});
    UsersListView->setColumnWidth(0, 200);
    UsersListView->setHeaderHidden(true);
    UsersListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UsersListView->setSelectionMode(QAbstractItemView::SingleSelection);
    UsersListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without a main form there is no image list, and the grantees are shown without images.
    UsersListView->SetSmallImages(MainForm ? MainForm->ImageList : nullptr);
    UsersListView->resize(252, UsersListView->height());
    connect(UsersListView, &QTreeWidget::itemSelectionChanged, this,
            [this] { UsersListViewSelectItem(); });
    connect(UsersListView, &QTreeWidget::itemChanged, this, &TPrivilegesFrame::ListItemChanged);
    connect(UsersListView, &QTreeWidget::itemDoubleClicked, this,
            [this] { UsersListViewDblClick(); });
    connect(UsersListView, &QWidget::customContextMenuRequested, this,
            &TPrivilegesFrame::UsersListViewContextPopup);

    PrivilegesGrid = new TMStringGrid(PrivilegesFrameSplitter);
    PrivilegesGrid->setObjectName(QStringLiteral("PrivilegesGrid"));
    PrivilegesGrid->SetFixedCols(0);
    PrivilegesGrid->SetFixedRows(1);
    PrivilegesGrid->SetColCount(3);
    PrivilegesGrid->SetRowCount(1);
    PrivilegesGrid->SetDefaultRowHeight(20);
    PrivilegesGrid->SetOptions(PrivilegesGrid->Options() | goRowSelect | goEditing);
    PrivilegesGrid->Columns(PrivilegeCol)->SetTitle(UIStrings::PrivilegeColumn());
    PrivilegesGrid->Columns(PrivilegeCol)->SetWidth(180);
    PrivilegesGrid->Columns(PrivilegeCol)->ReadOnly = true;
    PrivilegesGrid->Columns(GrantCol)->SetTitle(UIStrings::GrantColumn());
    PrivilegesGrid->Columns(GrantOptionCol)->SetTitle(UIStrings::GrantOption());
    for (const int col : {GrantCol, GrantOptionCol}) {
        TGridColumn *column = PrivilegesGrid->Columns(col);
        column->ButtonStyle = cbsCheckboxColumn;
        column->ValueChecked = Checked;
        column->ValueUnchecked = Unchecked;
        column->SetWidth(75);
    }
    PrivilegesGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid leaves a click on a checkbox to this handler, which writes the cell itself, because
    // one click can change the other checkbox of the row too.
    PrivilegesGrid->OnSetCheckboxState = [this](QObject *, int ACol, int ARow,
                                                TCheckBoxState Value) {
        PrivilegesGridSetCheckboxState(ACol, ARow, Value);
    };
    connect(PrivilegesGrid, &QWidget::customContextMenuRequested, this,
            &TPrivilegesFrame::PrivilegesGridContextPopup);
    // Only the grid has a stretch factor, so it takes the extra width when the frame grows and the
    // list keeps its own.
    PrivilegesFrameSplitter->setStretchFactor(1, 1);
    PrivilegesFrameSplitter->setSizes({252, 400});

    PrivilegesPopupMenu = new QMenu(this);
    PrivilegesPopupMenu->setObjectName(QStringLiteral("PrivilegesPopupMenu"));
    GrantAllMenuItem = PrivilegesPopupMenu->addAction(UIStrings::GrantAll());
    GrantAllMenuItem->setObjectName(QStringLiteral("GrantAllMenuItem"));
    GrantAllWithGrantOptionMenuItem =
        PrivilegesPopupMenu->addAction(UIStrings::GrantAllWith(UIStrings::GrantOption()));
    GrantAllWithGrantOptionMenuItem->setObjectName(
        QStringLiteral("GrantAllWithGrantOptionMenuItem"));
    RevokeAllMenuItem = PrivilegesPopupMenu->addAction(UIStrings::RevokeAll());
    RevokeAllMenuItem->setObjectName(QStringLiteral("RevokeAllMenuItem"));
    connect(GrantAllMenuItem, &QAction::triggered, this, [this] { GrantAllMenuItemClick(); });
    connect(GrantAllWithGrantOptionMenuItem, &QAction::triggered, this,
            [this] { GrantAllWithGrantOptionMenuItemClick(); });
    connect(RevokeAllMenuItem, &QAction::triggered, this, [this] { RevokeAllMenuItemClick(); });

    PrivilegesIdleTimer = new QTimer(this);
    PrivilegesIdleTimer->setObjectName(QStringLiteral("PrivilegesIdleTimer"));
    // The tool buttons are brought in line with the grid's enabled state ten times a second, so
    // code that enables or disables the grid need not update them.
    PrivilegesIdleTimer->setInterval(100);
    connect(PrivilegesIdleTimer, &QTimer::timeout, this, [this] { PrivilegesIdleTimerTimer(); });
    PrivilegesIdleTimer->start();

    // This comes last because it touches the grid's column, the tool button and the popup menu's
    // action, all of which must exist by now.
    SetShowGrantOption(true);
}

// Gives the set stored in the item, or null for no item and for an item that is not a
// TGranteeItem, so callers can pass a failed lookup straight in. The item keeps ownership: the
// pointer is dead once the list is cleared.
TPrivilegesInfo *TPrivilegesFrame::GranteePrivileges(QTreeWidgetItem *Item)
{
    auto *grantee = dynamic_cast<TGranteeItem *>(Item);
    return grantee ? grantee->Privileges.get() : nullptr;
}

// Makes one grid row per offered privilege. Grantees that are already listed keep the sets they
// were created with, so this belongs before AddGrantee.
void TPrivilegesFrame::SetPrivilegeItems(const TPrivilegeItems &Items)
{
    PrivilegeItems = Items;
    PrivilegesGrid->FreeCellDatas();
    // The header row counts too: with one fixed row and four privileges the grid gets five rows,
    // and the privileges sit in rows 1 to 4.
    PrivilegesGrid->SetRowCount(PrivilegesGrid->FixedRows() + int(Items.size()));
    for (int i = 0; i < Items.size(); ++i) {
        const TPrivilegeItem &item = Items.at(i);
        const int row = PrivilegesGrid->FixedRows() + i;
        PrivilegesGrid->SetCells(PrivilegeCol, row,
                                 item.Caption.isEmpty() ? item.Name : item.Caption);
        // The cell may show a caption, so the real name is kept in the cell data. Every match
        // between a row and a privilege goes by that name, never by the visible text.
        PrivilegesGrid->SetCellData(PrivilegeCol, row, new TPrivilegeItemData(item.Name));
        PrivilegesGrid->SetCells(GrantCol, row, Unchecked);
        PrivilegesGrid->SetCells(GrantOptionCol, row, Unchecked);
    }
}

QTreeWidgetItem *TPrivilegesFrame::AddGrantee(const QString &Name, int ImageIndex)
{
    auto *item = new TGranteeItem;
    item->setText(0, Name);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->Privileges = std::make_unique<TPrivilegesInfo>();
    // The set starts with an ungranted entry for each offered privilege. SetUsersPrivileges relies
    // on this, as it skips a loaded privilege that has no entry here.
    for (const TPrivilegeItem &offered : PrivilegeItems)
        AddPrivilege(*item->Privileges, offered.Name, false, false, false);
    // Setting up the item can raise itemChanged, which must not count as a click. The former value
    // is put back afterwards instead of false, so that a caller that had already set the flag
    // keeps it set.
    const bool wasSetting = std::exchange(FSettingChecks, true);
    item->setCheckState(0, Qt::Unchecked);
    UsersListView->addTopLevelItem(item);
    UsersListView->SetItemImageIndex(item, ImageIndex);
    FSettingChecks = wasSetting;
    return item;
}

void TPrivilegesFrame::AddGrantees(const QStringList &Names, bool Clear, int ImageIndex)
{
    if (Clear)
        UsersListView->clear();
    for (const QString &name : Names)
        AddGrantee(name, ImageIndex);
}

void TPrivilegesFrame::AddRoles(const QStringList &Names, bool Clear)
{
    AddGrantees(Names, Clear, ItemTypeImageIndex(ItemType::Role));
}

void TPrivilegesFrame::AddGroups(const QStringList &Names, bool Clear)
{
    AddGrantees(Names, Clear, ItemTypeImageIndex(ItemType::Group));
}

// Replaces all grants in two passes: first every listed grantee is emptied and unchecked, then the
// loaded users are filled in. Without the first pass, a grantee missing from Users would keep the
// grants of an earlier load.
void TPrivilegesFrame::SetUsersPrivileges(const TUsersPrivilegesInfo &Users)
{
    for (int i = 0; i < UsersListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = UsersListView->topLevelItem(i);
        if (TPrivilegesInfo *privileges = GranteePrivileges(item)) {
            for (TPrivilegeInfo &entry : *privileges)
                entry.Granted = entry.WithGrantOption = entry.WithHierarchyOption = false;
        }
        SetItemChecked(item, false);
    }
    for (const TUserPrivilegesInfo &user : Users) {
        QTreeWidgetItem *item = nullptr;
        // Names are compared exactly, including case, and the first match wins. A user who is not
        // in the list is passed over here; the GetUsersPrivileges overload that takes the loaded
        // grants brings such users back.
        for (int i = 0; i < UsersListView->topLevelItemCount() && !item; ++i)
            if (UsersListView->topLevelItem(i)->text(0) == user.Name)
                item = UsersListView->topLevelItem(i);
        TPrivilegesInfo *privileges = GranteePrivileges(item);
        if (!privileges)
            continue;
        bool granted = false;
        for (const TPrivilegeInfo &loaded : user.Privileges) {
            const int i = FindPrivilege(loaded.Name, *privileges);
            if (i < 0)
                continue;
            TPrivilegeInfo &entry = (*privileges)[i];
            entry.Granted = loaded.Granted;
            entry.WithGrantOption = loaded.WithGrantOption;
            entry.WithHierarchyOption = loaded.WithHierarchyOption;
            // The check mark means at least one granted privilege. A user loaded with entries that
            // are all ungranted therefore stays unchecked.
            granted = granted || loaded.Granted;
        }
        SetItemChecked(item, granted);
    }
    // The sets have changed behind the grid, so the selected grantee is shown again.
    UsersListViewSelectItem();
}

// Collects the granted entries of each grantee. Someone who holds nothing is left out altogether,
// so a missing name means no grants, not an unknown user.
TUsersPrivilegesInfo TPrivilegesFrame::GetUsersPrivileges() const
{
    TUsersPrivilegesInfo users;
    for (int i = 0; i < UsersListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = UsersListView->topLevelItem(i);
        const TPrivilegesInfo *privileges = GranteePrivileges(item);
        if (!privileges)
            continue;
        TUserPrivilegesInfo user;
        user.Name = item->text(0);
        for (const TPrivilegeInfo &entry : *privileges)
            if (entry.Granted)
                user.Privileges.append(entry);
        if (!user.Privileges.isEmpty())
            users.append(user);
    }
    return users;
}

// Adds the loaded users that the list does not show, with their grants unchanged. If A and B were
// loaded and only A is listed, the result holds A's present grants and B's as loaded. If A has
// lost everything, A stays out: being listed is what counts, not having grants.
TUsersPrivilegesInfo TPrivilegesFrame::GetUsersPrivileges(const TUsersPrivilegesInfo &Loaded) const
{
    TUsersPrivilegesInfo users = GetUsersPrivileges();
    QStringList listed;
    for (int i = 0; i < UsersListView->topLevelItemCount(); ++i)
        listed << UsersListView->topLevelItem(i)->text(0);
    for (const TUserPrivilegesInfo &user : Loaded)
        if (!listed.contains(user.Name))
            users.append(user);
    return users;
}

// Gives one entry for every row, including those with nothing checked, so that CopyGridToGrantee
// can also take grants away. A row without cell data gives an entry with an empty name.
TPrivilegesInfo TPrivilegesFrame::GetGridPrivileges() const
{
    TPrivilegesInfo privileges;
    for (int row = PrivilegesGrid->FixedRows(); row < PrivilegesGrid->RowCount(); ++row) {
        const auto *data = dynamic_cast<const TPrivilegeItemData *>(
            PrivilegesGrid->GetCellData(PrivilegeCol, row));
        TPrivilegeInfo entry;
        entry.Name = data ? data->Name : QString();
        entry.Granted = PrivilegesGrid->Cells(GrantCol, row) == Checked;
        entry.WithGrantOption = PrivilegesGrid->Cells(GrantOptionCol, row) == Checked;
        privileges.append(entry);
    }
    return privileges;
}

void TPrivilegesFrame::SetGridPrivileges(const TPrivilegesInfo &Privileges)
{
    const int first = PrivilegesGrid->FixedRows();
    // Every row is unchecked first, since the loop below only ever sets marks; otherwise those of
    // the grantee shown before would remain.
    for (int row = first; row < PrivilegesGrid->RowCount(); ++row) {
        PrivilegesGrid->SetCells(GrantCol, row, Unchecked);
        PrivilegesGrid->SetCells(GrantOptionCol, row, Unchecked);
    }
    for (const TPrivilegeInfo &entry : Privileges) {
        if (!entry.Granted && !entry.WithGrantOption)
            continue;
        for (int row = first; row < PrivilegesGrid->RowCount(); ++row) {
            const auto *data = dynamic_cast<const TPrivilegeItemData *>(
                PrivilegesGrid->GetCellData(PrivilegeCol, row));
            // Privilege names match regardless of case, so "select" finds the row "SELECT". An
            // entry without a row in the grid has no effect.
            if (!data || data->Name.compare(entry.Name, Qt::CaseInsensitive) != 0)
                continue;
            if (entry.Granted)
                PrivilegesGrid->SetCells(GrantCol, row, Checked);
            if (entry.WithGrantOption)
                PrivilegesGrid->SetCells(GrantOptionCol, row, Checked);
            break;
        }
    }
}

bool TPrivilegesFrame::GetModified() const
{
    // Changes are recorded in two places, the frame's own flag and the grid's, and either one
    // counts. SetModified writes both, so that clearing really clears.
    return Modified || PrivilegesGrid->GetModified();
}

void TPrivilegesFrame::SetModified(bool Value)
{
    Modified = Value;
    PrivilegesGrid->SetModified(Value);
}

void TPrivilegesFrame::SetUseCellModified(bool Value)
{
    PrivilegesGrid->UseCellModified = Value;
    PrivilegesGrid->viewport()->update();
}

void TPrivilegesFrame::SetToolBarVisible(bool Value)
{
    PrivilegesToolBar->setVisible(Value);
}

void TPrivilegesFrame::SetUsersListVisible(bool Value)
{
    // Hiding the list also hides the splitter's handle.
    UsersListView->setVisible(Value);
}

// Switches the grant option in all the places that offer it: the grid's column, the drop-down of
// the tool button, which becomes a plain button without its menu, and the entry of the popup menu.
void TPrivilegesFrame::SetShowGrantOption(bool Value)
{
    PrivilegesGrid->setColumnHidden(GrantOptionCol, !Value);
    GrantAllBtn->setMenu(Value ? GrantAllPopupMenu : nullptr);
    GrantAllBtn->setPopupMode(Value ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    GrantAllWithGrantOptionMenuItem->setVisible(Value);
}

void TPrivilegesFrame::SetGrantOptionCaption(const QString &Text)
{
    PrivilegesGrid->Columns(GrantOptionCol)->SetTitle(Text);
    GrantAllWithGrantOptionMenuItem->setText(UIStrings::GrantAllWith(Text));
}

QTreeWidgetItem *TPrivilegesFrame::SelectedGrantee() const
{
    return UsersListView->selectedItems().value(0);
}

// Sets the mark from code without starting a grant or revoke. WasChecked is updated as well, so
// that a later itemChanged for another reason finds no difference. Inside this method, the
// parameter Checked hides the constant of the same name.
void TPrivilegesFrame::SetItemChecked(QTreeWidgetItem *Item, bool Checked)
{
    if (!Item)
        return;
    const bool wasSetting = std::exchange(FSettingChecks, true);
    Item->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
    if (auto *grantee = dynamic_cast<TGranteeItem *>(Item))
        grantee->WasChecked = Checked;
    FSettingChecks = wasSetting;
}

// Shows the selected grantee's set in the grid. With no grantee selected the grid is emptied and
// disabled, which in turn disables the tool buttons and the popup menu.
void TPrivilegesFrame::UsersListViewSelectItem()
{
    QTreeWidgetItem *item = SelectedGrantee();
    const TPrivilegesInfo *privileges = GranteePrivileges(item);
    const bool enabled = privileges != nullptr;
    PrivilegesGrid->setEnabled(enabled);
    QPalette palette = PrivilegesGrid->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, DisabledGridText());
    PrivilegesGrid->setPalette(palette);
    // Filling the cells is not an edit by the user, so the grid's modified state is remembered
    // here and put back after the snapshot. Merely moving from one grantee to another then leaves
    // it as it was.
    const bool wasModified = PrivilegesGrid->GetModified();
    if (privileges)
        SetGridPrivileges(*privileges);
    else
        SetGridPrivileges({});
    // The cells now show this grantee: changes are marked against what it holds.
    PrivilegesGrid->TakeSnapshot();
    PrivilegesGrid->SetModified(wasModified);
    // Called directly so that the buttons follow the selection at once and not at the next tick of
    // the timer.
    PrivilegesIdleTimerTimer();
}

// Handles a click on one checkbox: the cell is written, the other one of the row adjusted, the
// result stored with the selected grantee and the grantee's own mark brought up to date.
void TPrivilegesFrame::PrivilegesGridSetCheckboxState(int ACol, int ARow, TCheckBoxState Value)
{
    if (ARow < PrivilegesGrid->FixedRows() || ARow >= PrivilegesGrid->RowCount())
        return;
    const bool checked = Value == cbChecked;
    PrivilegesGrid->SetCells(ACol, ARow, checked ? Checked : Unchecked);
    // A grant option cannot stand without its grant. Checking the option in an empty row checks
    // both cells, and unchecking the grant in a row with both clears both; the other two clicks
    // change one cell only.
    if (ACol == GrantOptionCol && checked)
        PrivilegesGrid->SetCells(GrantCol, ARow, Checked);
    else if (ACol == GrantCol && !checked)
        PrivilegesGrid->SetCells(GrantOptionCol, ARow, Unchecked);
    if (QTreeWidgetItem *item = SelectedGrantee()) {
        if (TPrivilegesInfo *privileges = GranteePrivileges(item)) {
            const auto *data = dynamic_cast<const TPrivilegeItemData *>(
                PrivilegesGrid->GetCellData(PrivilegeCol, ARow));
            const QString name = data ? data->Name : QString();
            int i = FindPrivilege(name, *privileges);
            // A grantee added before this privilege was offered has no entry for it yet, so one is
            // appended, and its index is the last in the set.
            if (i < 0 && !name.isEmpty()) {
                AddPrivilege(*privileges, name, false, false, false);
                i = int(privileges->size()) - 1;
            }
            if (i >= 0) {
                (*privileges)[i].Granted = PrivilegesGrid->Cells(GrantCol, ARow) == Checked;
                (*privileges)[i].WithGrantOption =
                    PrivilegesGrid->Cells(GrantOptionCol, ARow) == Checked;
            }
        }
        // A cell that was just checked always leaves the row granted, so the rows need searching
        // only after an uncheck. If the last grant is removed, the search finds none and the
        // grantee is unchecked.
        bool anyGranted = checked;
        for (int row = PrivilegesGrid->FixedRows(); row < PrivilegesGrid->RowCount() && !anyGranted;
             ++row)
            anyGranted = PrivilegesGrid->Cells(GrantCol, row) == Checked;
        SetItemChecked(item, anyGranted);
    }
    SetModified(true);
    FirePrivilegesChange();
}

// Gives every row the same two states and passes them on to the selected grantee. Cells are
// compared before they are written, so granting all to someone who already has exactly that
// neither marks the frame modified nor calls the change handler.
void TPrivilegesFrame::SetAllCells(bool Grant, bool GrantOption, bool ItemChecked)
{
    const int first = PrivilegesGrid->FixedRows();
    if (PrivilegesGrid->RowCount() <= first)
        return;
    bool changed = false;
    for (int row = first; row < PrivilegesGrid->RowCount(); ++row) {
        const std::pair<int, bool> cells[] = {{GrantCol, Grant}, {GrantOptionCol, GrantOption}};
        for (const auto &[col, on] : cells) {
            const QString value = on ? Checked : Unchecked;
            if (PrivilegesGrid->Cells(col, row) != value) {
                PrivilegesGrid->SetCells(col, row, value);
                changed = true;
            }
        }
    }
    if (changed)
        SetModified(true);
    // This happens even when no cell changed, so that the grantee's mark and stored set agree with
    // the grid in any case.
    if (QTreeWidgetItem *item = SelectedGrantee()) {
        SetItemChecked(item, ItemChecked);
        CopyGridToGrantee(item);
    }
    // The handler is called last, when the grantee's set is already up to date, so it can read the
    // new state through GetUsersPrivileges.
    if (changed)
        FirePrivilegesChange();
}

void TPrivilegesFrame::CopyGridToGrantee(QTreeWidgetItem *Item)
{
    TPrivilegesInfo *privileges = GranteePrivileges(Item);
    if (!privileges)
        return;
    // Updates the entries in place and does not replace the set, because the grid knows nothing of
    // WithHierarchyOption, which keeps its loaded value.
    for (const TPrivilegeInfo &row : GetGridPrivileges()) {
        int i = FindPrivilege(row.Name, *privileges);
        if (i < 0) {
            if (row.Name.isEmpty())
                continue;
            AddPrivilege(*privileges, row.Name, false, false, false);
            i = int(privileges->size()) - 1;
        }
        (*privileges)[i].Granted = row.Granted;
        (*privileges)[i].WithGrantOption = row.WithGrantOption;
    }
}

void TPrivilegesFrame::GrantAllMenuItemClick()
{
    // The second argument is false, so a plain grant of everything also takes away grant options
    // that were set before: a row with both cells checked keeps only the first.
    SetAllCells(true, false, true);
}

void TPrivilegesFrame::GrantAllWithGrantOptionMenuItemClick()
{
    SetAllCells(true, true, true);
}

void TPrivilegesFrame::RevokeAllMenuItemClick()
{
    SetAllCells(false, false, false);
}

// Qt raises itemChanged for any change of an item, such as its text or image, so this passes on
// only a real switch of the check mark made by the user. Comparing with WasChecked filters out the
// rest.
void TPrivilegesFrame::ListItemChanged(QTreeWidgetItem *Item, int Column)
{
    auto *grantee = dynamic_cast<TGranteeItem *>(Item);
    if (FSettingChecks || Column != 0 || !grantee)
        return;
    const bool checked = Item->checkState(0) == Qt::Checked;
    if (checked == grantee->WasChecked)
        return;
    grantee->WasChecked = checked;
    UsersListViewItemChecked(Item);
}

void TPrivilegesFrame::UsersListViewItemChecked(QTreeWidgetItem *Item)
{
    if (!Item)
        return;
    // The item must be selected before anything is granted or revoked, because SetAllCells works
    // on the selected grantee. Selecting it also loads its set into the grid, so the comparison
    // there is made against the right person.
    UsersListView->setCurrentItem(Item);
    Item->setSelected(true);
    if (Item->checkState(0) == Qt::Checked)
        GrantAllMenuItemClick();
    else
        RevokeAllMenuItemClick();
}

void TPrivilegesFrame::UsersListViewDblClick()
{
    QTreeWidgetItem *item = SelectedGrantee();
    if (!item)
        return;
    // SetItemChecked keeps ListItemChanged quiet, so the grant or revoke is started by the
    // explicit call that follows and runs just once.
    SetItemChecked(item, item->checkState(0) != Qt::Checked);
    UsersListViewItemChecked(item);
}

void TPrivilegesFrame::ShowPopup(QWidget *Source, const QPoint &Pos)
{
    if (PrivilegesGrid->isEnabled())
        PrivilegesPopupMenu->popup(Source->mapToGlobal(Pos));
}

void TPrivilegesFrame::UsersListViewContextPopup(const QPoint &Pos)
{
    // For a scrolling view Qt reports the menu position relative to the viewport, so the viewport,
    // not the view itself, is the base for the screen position.
    ShowPopup(UsersListView->viewport(), Pos);
}

void TPrivilegesFrame::PrivilegesGridContextPopup(const QPoint &Pos)
{
    ShowPopup(PrivilegesGrid->viewport(), Pos);
}

void TPrivilegesFrame::PrivilegesIdleTimerTimer()
{
    const bool enabled = PrivilegesGrid->isEnabled();
    GrantAllBtn->defaultAction()->setEnabled(enabled);
    RevokeAllBtn->defaultAction()->setEnabled(enabled);
}

void TPrivilegesFrame::FirePrivilegesChange()
{
    if (OnPrivilegesChange)
        OnPrivilegesChange(this);
}

// The frame itself has nothing to type into, so it hands the focus on: to the list of grantees
// when that can be used, else to the grid, as when SetUsersListVisible has hidden the list.
void TPrivilegesFrame::focusInEvent(QFocusEvent *Event)
{
    QWidget::focusInEvent(Event);
    if (UsersListView->isVisible() && UsersListView->isEnabled())
        UsersListView->setFocus();
    else
        PrivilegesGrid->setFocus();
}
