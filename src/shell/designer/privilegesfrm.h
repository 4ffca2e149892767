#pragma once

// The Security tab of designers: the grantees (users, roles, groups) with check boxes on the
// left and, for the selected grantee, the privileges the object kind offers with a "Grant" and
// a "Grant Option" check column. A designer loads each grantee's privileges, reads them back
// on save and turns the difference into statements with GeneratePrivilegesSQL.

#include "controls/MListView.h"
#include "controls/MStringGrid.h"
#include "controls/MToolBar.h"
#include "shell/designer/privilegessql.h"

#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QSplitter;
class QTimer;
class QToolButton;
class QTreeWidgetItem;
class TPrivilegesFrame;

// The row data of the privilege grid: the privilege's keyword.
class TPrivilegeItemData : public TMStringCellData
{
public:
    explicit TPrivilegeItemData(const QString &AName = QString()) : Name(AName) {}
    QString Name;
    TPrivilegeItemData *Clone() const override { return new TPrivilegeItemData(Name); }
};

using TPrivilegesChangeEvent = std::function<void(TPrivilegesFrame *Sender)>;

class TPrivilegesFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TPrivilegesFrame(QWidget *AParent = nullptr);

    // Grid columns.
    static constexpr int PrivilegeCol = 0;
    static constexpr int GrantCol = 1;
    static constexpr int GrantOptionCol = 2;

    TMToolBar *PrivilegesToolBar = nullptr;
    // Click: Grant All; its drop-down (while the option column shows) holds
    // WithGrantOptionMenuItem.
    QToolButton *GrantAllBtn = nullptr;
    QMenu *GrantAllPopupMenu = nullptr;
    QAction *WithGrantOptionMenuItem = nullptr;
    QToolButton *RevokeAllBtn = nullptr;
    // Each item holds its grantee's privilege set (GranteePrivileges).
    TMListView *UsersListView = nullptr;
    QSplitter *PrivilegesFrameSplitter = nullptr;
    // Check cells hold "1" or "0".
    TMStringGrid *PrivilegesGrid = nullptr;
    QMenu *PrivilegesPopupMenu = nullptr;
    QAction *GrantAllMenuItem = nullptr;
    QAction *GrantAllWithGrantOptionMenuItem = nullptr;
    QAction *RevokeAllMenuItem = nullptr;
    QTimer *PrivilegesIdleTimer = nullptr;

    // The privileges offered: the grid's rows.
    TPrivilegeItems PrivilegeItems;
    // The user changed a privilege.
    bool Modified = false;
    // Fired after the user changed privileges.
    TPrivilegesChangeEvent OnPrivilegesChange;

    // The privilege set of a grantee's item; none for an item without one.
    static TPrivilegesInfo *GranteePrivileges(QTreeWidgetItem *Item);

    // One grid row per item, both check cells "0".
    void SetPrivilegeItems(const TPrivilegeItems &Items);
    // An unchecked item whose set has one ungranted entry per offered privilege.
    QTreeWidgetItem *AddGrantee(const QString &Name, int ImageIndex);
    void AddGrantees(const QStringList &Names, bool Clear, int ImageIndex);
    void AddRoles(const QStringList &Names, bool Clear);
    void AddGroups(const QStringList &Names, bool Clear);
    // Clears every grantee, then takes the flags of the listed grantees (by exact caption) for
    // the offered privileges (by name, ignoring case); a grantee holding a granted privilege is
    // checked. Unknown grantees and privileges are ignored.
    void SetUsersPrivileges(const TUsersPrivilegesInfo &Users);
    // Every grantee holding a granted privilege, in list order, with its granted entries.
    TUsersPrivilegesInfo GetUsersPrivileges() const;
    // The same, followed by every grantee of Loaded that the list does not show: the tab
    // cannot show what those hold, so a save must not take it away.
    TUsersPrivilegesInfo GetUsersPrivileges(const TUsersPrivilegesInfo &Loaded) const;
    TPrivilegesInfo GetGridPrivileges() const;
    void SetGridPrivileges(const TPrivilegesInfo &Privileges);
    // The frame's or the grid's modified flag.
    bool GetModified() const;
    void SetModified(bool Value);
    void SetUseCellModified(bool Value);
    void SetToolBarVisible(bool Value);
    // The list and the splitter.
    void SetUsersListVisible(bool Value);
    void SetShowGrantOption(bool Value);
    // Title of the option column; the pop-up entry reads "Grant All With " + Text.
    void SetGrantOptionCaption(const QString &Text);

    // The grid is enabled only while a grantee is selected and shows its privileges.
    void UsersListViewSelectItem();
    // Grant Option implies Grant; the selected grantee takes the row's flags.
    void PrivilegesGridSetCheckboxState(int ACol, int ARow, TCheckBoxState Value);
    void GrantAllMenuItemClick();
    void GrantAllWithGrantOptionMenuItemClick();
    void RevokeAllMenuItemClick();
    // The item becomes the selected one, then Grant All or Revoke All by its check.
    void UsersListViewItemChecked(QTreeWidgetItem *Item);
    void UsersListViewDblClick();
    void UsersListViewContextPopup(const QPoint &Pos);
    void PrivilegesGridContextPopup(const QPoint &Pos);
    void PrivilegesIdleTimerTimer();

protected:
    void focusInEvent(QFocusEvent *Event) override;

private:
    QTreeWidgetItem *SelectedGrantee() const;
    // Sets an item's check without running UsersListViewItemChecked.
    void SetItemChecked(QTreeWidgetItem *Item, bool Checked);
    void SetAllCells(bool Grant, bool GrantOption, bool ItemChecked);
    // Copies the grid's flags of every row into the grantee's set.
    void CopyGridToGrantee(QTreeWidgetItem *Item);
    void ListItemChanged(QTreeWidgetItem *Item, int Column);
    void ShowPopup(QWidget *Source, const QPoint &Pos);
    void FirePrivilegesChange();

    bool FSettingChecks = false;
};
