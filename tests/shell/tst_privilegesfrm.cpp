// The Security tab: grantees, the privilege grid and its handlers.

#include "controls/MListView.h"
#include "core/commonfuncs.h"
#include "shell/designer/privilegesfrm.h"

#include <QMenu>
#include <QToolButton>
#include <QtTest>

namespace
{

// Row 0 of the grid holds the titles, so the three privileges of the fixture lie on rows 1 to 3,
// with DELETE on the last one.
const int Row1 = 1; // first data row: SELECT
const int Row2 = 2; // INSERT

// Gives each test a fresh frame with three offered privileges and two grantees, alice at index 0
// and bob at index 1. The change handler captures this, so a fixture must stay where it was
// constructed and not be copied.
struct FrameFixture {
    FrameFixture()
    {
        Frame.SetPrivilegeItems({{QStringLiteral("Read"), QStringLiteral("SELECT")},
                                 {QString(), QStringLiteral("INSERT")},
                                 {QString(), QStringLiteral("DELETE")}});
        Frame.AddGrantees({QStringLiteral("alice"), QStringLiteral("bob")}, true, 28);
        // Attached after the set-up, so Changes counts only what the test itself causes.
        Frame.OnPrivilegesChange = [this](TPrivilegesFrame *) { ++Changes; };
    }
    QTreeWidgetItem *Item(int Index) const { return Frame.UsersListView->topLevelItem(Index); }
    void Select(int Index) { Frame.UsersListView->setCurrentItem(Item(Index)); }
    QString Cells(int Row) const
    {
        // Joins the two check cells of a row, Grant first: "00" is no grant, "10" a plain grant
        // and "11" a grant with its option.
        return Frame.PrivilegesGrid->Cells(TPrivilegesFrame::GrantCol, Row) +
               Frame.PrivilegesGrid->Cells(TPrivilegesFrame::GrantOptionCol, Row);
    }
    // "SELECT+,INSERT" for the granted entries of a grantee's set.
    QString Held(int Index) const
    {
        // Reads the set stored with the grantee and not the grid. Comparing Held with Cells thus
        // shows whether an edit in the grid reached the data behind it, and it also works for a
        // grantee who is not selected.
        QStringList names;
        for (const TPrivilegeInfo &p : *TPrivilegesFrame::GranteePrivileges(Item(Index)))
            if (p.Granted)
                names << p.Name + (p.WithGrantOption ? QStringLiteral("+") : QString());
        return names.join(u',');
    }
    TPrivilegesFrame Frame;
    int Changes = 0;
};

} // namespace

class TestPrivilegesFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout();
    void grantOptionColumn();
    void grantOptionImpliesGrant();
    void allAtOnce_data();
    void allAtOnce();
    void checkingAGrantee();
    void selectionDrivesTheGrid();
    void usersPrivilegesRoundTrip();
};

void TestPrivilegesFrame::layout()
{
    FrameFixture f;
    TPrivilegesFrame &frame = f.Frame;
    // Looks the children up by object name, so renaming one of them in the frame fails here with
    // that name as the message.
    for (const char *name :
         {"PrivilegesToolBar", "GrantAllBtn", "RevokeAllBtn", "UsersListView",
          "PrivilegesFrameSplitter", "PrivilegesGrid", "PrivilegesPopupMenu", "GrantAllMenuItem",
          "GrantAllWithGrantOptionMenuItem", "RevokeAllMenuItem", "GrantAllPopupMenu",
          "WithGrantOptionMenuItem", "PrivilegesIdleTimer"})
        QVERIFY2(frame.findChild<QObject *>(QLatin1String(name)), name);
    QCOMPARE(frame.GrantAllBtn->text(), QStringLiteral("Grant All"));
    QCOMPARE(frame.RevokeAllBtn->text(), QStringLiteral("Revoke All"));
    QCOMPARE(frame.PrivilegesGrid->Columns(0)->Title(), QStringLiteral("Privilege"));
    QCOMPARE(frame.PrivilegesGrid->Columns(1)->Title(), QStringLiteral("Grant"));
    QCOMPARE(frame.PrivilegesGrid->Columns(2)->Title(), QStringLiteral("Grant Option"));
    // Rows show the caption, or the name without one, and carry the keyword; checks start off.
    QCOMPARE(frame.PrivilegesGrid->RowCount(), 4);
    QCOMPARE(frame.PrivilegesGrid->Cells(0, Row1), QStringLiteral("Read"));
    QCOMPARE(frame.PrivilegesGrid->Cells(0, Row2), QStringLiteral("INSERT"));
    // The cell shows "Read", while the data object behind it carries SELECT. The grantees' sets
    // use the keyword, so the caption can be any text.
    QCOMPARE(dynamic_cast<TPrivilegeItemData *>(frame.PrivilegesGrid->GetCellData(0, Row1))->Name,
             QStringLiteral("SELECT"));
    QCOMPARE(f.Cells(Row1), QStringLiteral("00"));
    // A grantee: unchecked, its image, one ungranted entry per offered privilege.
    QCOMPARE(f.Item(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(TMListView::ItemImageIndex(f.Item(0)), 28);
    QCOMPARE(TPrivilegesFrame::GranteePrivileges(f.Item(0))->size(), 3);
    // With false as the last argument the new entries are appended: two users, one role and one
    // group make four. With true, further down, the whole list is replaced, users and groups
    // included, which leaves one.
    frame.AddRoles({QStringLiteral("admins")}, false);
    frame.AddGroups({QStringLiteral("staff")}, false);
    QCOMPARE(frame.UsersListView->topLevelItemCount(), 4);
    QCOMPARE(TMListView::ItemImageIndex(f.Item(2)), ItemTypeImageIndex(ItemType::Role));
    QCOMPARE(TMListView::ItemImageIndex(f.Item(3)), ItemTypeImageIndex(ItemType::Group));
    frame.AddRoles({QStringLiteral("only")}, true);
    QCOMPARE(frame.UsersListView->topLevelItemCount(), 1);
}

void TestPrivilegesFrame::grantOptionColumn()
{
    FrameFixture f;
    TPrivilegesFrame &frame = f.Frame;
    QCOMPARE(frame.GrantAllBtn->menu(), frame.GrantAllPopupMenu);
    QVERIFY(frame.GrantAllWithGrantOptionMenuItem->isVisible());
    // One setting governs three places: the grid column, the drop-down of the Grant All button and
    // the entry in the popup menu. The frame is never shown here, so the column is checked through
    // its hidden flag.
    frame.SetShowGrantOption(false);
    QVERIFY(frame.PrivilegesGrid->isColumnHidden(TPrivilegesFrame::GrantOptionCol));
    QVERIFY(!frame.GrantAllBtn->menu());
    QVERIFY(!frame.GrantAllWithGrantOptionMenuItem->isVisible());
    frame.SetShowGrantOption(true);
    // The caption serves as the column title and is also built into the menu text after "Grant All
    // With".
    frame.SetGrantOptionCaption(QStringLiteral("Admin Option"));
    QCOMPARE(frame.PrivilegesGrid->Columns(2)->Title(), QStringLiteral("Admin Option"));
    QCOMPARE(frame.GrantAllWithGrantOptionMenuItem->text(),
             QStringLiteral("Grant All With Admin Option"));
}

void TestPrivilegesFrame::grantOptionImpliesGrant()
{
    FrameFixture f;
    // Grid edits go to the selected grantee, so one has to be selected first.
    f.Select(0);
    // Through the grid's own toggle, as a click or the space key does.
    f.Frame.PrivilegesGrid->ToggleCheckbox(TPrivilegesFrame::GrantOptionCol, Row1);
    QCOMPARE(f.Cells(Row1), QStringLiteral("11"));
    QCOMPARE(f.Held(0), QStringLiteral("SELECT+"));
    QCOMPARE(f.Item(0)->checkState(0), Qt::Checked);
    QVERIFY(f.Frame.GetModified());
    // The single toggle set two cells, updated the stored set and checked the grantee, yet it is
    // reported as one change.
    QCOMPARE(f.Changes, 1);

    f.Frame.PrivilegesGridSetCheckboxState(TPrivilegesFrame::GrantCol, Row2, cbChecked);
    QCOMPARE(f.Held(0), QStringLiteral("SELECT+,INSERT"));
    // Unchecking Grant clears the option; the grantee stays checked while a grant is left.
    f.Frame.PrivilegesGridSetCheckboxState(TPrivilegesFrame::GrantCol, Row1, cbUnchecked);
    QCOMPARE(f.Cells(Row1), QStringLiteral("00"));
    QCOMPARE(f.Held(0), QStringLiteral("INSERT"));
    QCOMPARE(f.Item(0)->checkState(0), Qt::Checked);
    f.Frame.PrivilegesGridSetCheckboxState(TPrivilegesFrame::GrantCol, Row2, cbUnchecked);
    QCOMPARE(f.Item(0)->checkState(0), Qt::Unchecked);
    // The four are the toggle, the grant of INSERT and the two unchecks. Neither the second cell
    // cleared along with Grant nor the grantee's own check, which the frame sets itself, adds
    // another.
    QCOMPARE(f.Changes, 4);
    // The other grantee was not touched.
    QCOMPARE(f.Held(1), QString());
}

void TestPrivilegesFrame::allAtOnce_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("checked");
    QTest::newRow("grant all") << "grant"
                               << "10"
                               << "SELECT,INSERT,DELETE" << true;
    QTest::newRow("grant all with grant option") << "option"
                                                 << "11"
                                                 << "SELECT+,INSERT+,DELETE+" << true;
    QTest::newRow("revoke all") << "revoke"
                                << "00"
                                << "" << false;
}

void TestPrivilegesFrame::allAtOnce()
{
    QFETCH(QString, command);
    QFETCH(QString, cells);
    QFETCH(QString, held);
    QFETCH(bool, checked);
    FrameFixture f;
    f.Select(1);
    // Start from a mixed state, marked as loaded.
    f.Frame.PrivilegesGridSetCheckboxState(TPrivilegesFrame::GrantOptionCol, Row2, cbChecked);
    // At this point bob holds just INSERT with the option. Each command therefore has something to
    // do: granting must add two privileges and take the option from INSERT, and revoking must
    // clear it.
    f.Frame.SetModified(false);
    f.Changes = 0;
    auto run = [&] {
        if (command == u"grant")
            f.Frame.GrantAllMenuItemClick();
        else if (command == u"option")
            f.Frame.GrantAllWithGrantOptionMenuItemClick();
        else
            f.Frame.RevokeAllMenuItemClick();
    };
    run();
    // Each of the three rows must show the same cells, whatever it showed before.
    for (int row = Row1; row <= 3; ++row)
        QCOMPARE(f.Cells(row), cells);
    QCOMPARE(f.Held(1), held);
    QCOMPARE(f.Item(1)->checkState(0), checked ? Qt::Checked : Qt::Unchecked);
    QVERIFY(f.Frame.GetModified());
    // Several rows changed, but the command reports once and not once per row.
    QCOMPARE(f.Changes, 1);
    // Again: no cell changes, so no change is reported.
    f.Frame.SetModified(false);
    run();
    QVERIFY(!f.Frame.GetModified());
    QCOMPARE(f.Changes, 1);
    // The tool bar buttons and the drop-down entry run the same.
    f.Frame.RevokeAllBtn->defaultAction()->trigger();
    QCOMPARE(f.Held(1), QString());
    // The revoke just before leaves bob without grants, so the entry has something to change also
    // in the data row where all options were already set.
    f.Frame.WithGrantOptionMenuItem->trigger();
    QCOMPARE(f.Held(1), QStringLiteral("SELECT+,INSERT+,DELETE+"));

    // Without privilege rows nothing happens.
    TPrivilegesFrame empty;
    // This frame was never given privilege items, so the grantee has nothing that could be
    // granted. He must stay unchecked and the frame unmodified even though he is selected.
    empty.AddGrantee(QStringLiteral("carol"), 28);
    empty.UsersListView->setCurrentItem(empty.UsersListView->topLevelItem(0));
    empty.GrantAllMenuItemClick();
    QCOMPARE(empty.UsersListView->topLevelItem(0)->checkState(0), Qt::Unchecked);
    QVERIFY(!empty.GetModified());
}

void TestPrivilegesFrame::checkingAGrantee()
{
    FrameFixture f;
    // Selecting alice first makes the move of the selection to bob visible, and the check on her
    // set shows that the grants did not go to the grantee selected before.
    f.Select(0);
    // The user checks bob: he becomes the selected grantee and gets everything.
    f.Item(1)->setCheckState(0, Qt::Checked);
    QCOMPARE(f.Frame.UsersListView->currentItem(), f.Item(1));
    QCOMPARE(f.Held(1), QStringLiteral("SELECT,INSERT,DELETE"));
    QCOMPARE(f.Held(0), QString());
    f.Item(1)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(f.Held(1), QString());
    // A double click toggles the selected grantee's check.
    f.Frame.UsersListViewDblClick();
    QCOMPARE(f.Item(1)->checkState(0), Qt::Checked);
    QCOMPARE(f.Held(1), QStringLiteral("SELECT,INSERT,DELETE"));
    // Check, uncheck and double click give one change each. The move of the selection from alice
    // to bob is not counted.
    QCOMPARE(f.Changes, 3);
}

void TestPrivilegesFrame::selectionDrivesTheGrid()
{
    FrameFixture f;
    TPrivilegesFrame &frame = f.Frame;
    f.Select(0);
    frame.PrivilegesGridSetCheckboxState(TPrivilegesFrame::GrantCol, Row2, cbChecked);
    // Selecting another grantee rewrites the check cells of the grid. The flag is remembered here
    // because that loading must not pass for an edit by the user.
    const bool modified = frame.PrivilegesGrid->GetModified();
    f.Select(1);
    QVERIFY(frame.PrivilegesGrid->isEnabled());
    QCOMPARE(f.Cells(Row2), QStringLiteral("00"));
    QCOMPARE(frame.PrivilegesGrid->GetModified(), modified);
    f.Select(0);
    // The check comes back from alice's stored set, since the grid was overwritten with bob's
    // empty one in between.
    QCOMPARE(f.Cells(Row2), QStringLiteral("10"));

    // No grantee selected: the grid and its buttons are off, every check cleared.
    frame.UsersListView->clearSelection();
    // In Qt, clearSelection leaves the current item in place, so the handler has to go by the
    // selection. It is called directly here, so the checks below do not depend on when it would
    // run otherwise.
    frame.UsersListViewSelectItem();
    QVERIFY(!frame.PrivilegesGrid->isEnabled());
    QVERIFY(!frame.GrantAllBtn->isEnabled());
    QVERIFY(!frame.RevokeAllBtn->isEnabled());
    QCOMPARE(f.Cells(Row2), QStringLiteral("00"));
    QCOMPARE(frame.PrivilegesGrid->palette().color(QPalette::Disabled, QPalette::Text),
             QColor(0x808080));
    // alice is still the current item, so this call changes the selection alone, and that must be
    // enough to switch the buttons on again.
    f.Select(0);
    QVERIFY(frame.GrantAllBtn->isEnabled());
}

void TestPrivilegesFrame::usersPrivilegesRoundTrip()
{
    FrameFixture f;
    TPrivilegesFrame &frame = f.Frame;
    // Gives bob all three privileges first, so that the load below has something to clear, and
    // keeps him selected while the new sets come in.
    f.Select(1);
    frame.GrantAllMenuItemClick();

    TUsersPrivilegesInfo loaded(3);
    loaded[0].Name = QStringLiteral("alice");
    // The flags are granted, grant option and hierarchy option, in that order. The lower-case name
    // must still find SELECT. Of the three entries only this one survives: DELETE is not granted
    // and UPDATE is not among the offered privileges.
    AddPrivilege(loaded[0].Privileges, QStringLiteral("select"), true, true, true);
    AddPrivilege(loaded[0].Privileges, QStringLiteral("DELETE"), false, false, false);
    AddPrivilege(loaded[0].Privileges, QStringLiteral("UPDATE"), true, false, false);
    // Not listed, and not the same name.
    loaded[1].Name = QStringLiteral("carol");
    AddPrivilege(loaded[1].Privileges, QStringLiteral("SELECT"), true, false, false);
    // Grantee names are compared with regard to case, unlike privilege names, so this entry must
    // not give bob anything.
    loaded[2].Name = QStringLiteral("BOB");
    AddPrivilege(loaded[2].Privileges, QStringLiteral("SELECT"), true, false, false);
    frame.SetUsersPrivileges(loaded);

    // bob's earlier grants are cleared; alice holds what was loaded and offered.
    QCOMPARE(f.Item(1)->checkState(0), Qt::Unchecked);
    QCOMPARE(f.Item(0)->checkState(0), Qt::Checked);
    QCOMPARE(f.Held(1), QString());
    QCOMPARE(f.Held(0), QStringLiteral("SELECT+"));
    // The grid follows the selected grantee.
    QCOMPARE(f.Cells(Row1), QStringLiteral("00"));
    f.Select(0);
    QCOMPARE(f.Cells(Row1), QStringLiteral("11"));

    // Only grantees holding a grant, only granted entries, flags as loaded.
    const TUsersPrivilegesInfo users = frame.GetUsersPrivileges();
    // Neither carol nor BOB was added to the list by the load, and bob is left out because he
    // holds no grant.
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0].Name, QStringLiteral("alice"));
    QCOMPARE(users[0].Privileges.size(), 1);
    QCOMPARE(users[0].Privileges[0].Name, QStringLiteral("SELECT"));
    // The grid has no column for this flag. It is kept in the grantee's set, so it comes through
    // loading and reading back unchanged.
    QVERIFY(users[0].Privileges[0].WithHierarchyOption);

    // The grid as a set and back.
    TPrivilegesInfo grid = frame.GetGridPrivileges();
    QCOMPARE(grid.size(), 3);
    QCOMPARE(grid[0].Name, QStringLiteral("SELECT"));
    // Read from the cells alone, the same privilege lacks the hierarchy flag. The result also has
    // an entry for each row, granted or not, where GetUsersPrivileges gave just the granted one.
    QVERIFY(grid[0].Granted && grid[0].WithGrantOption && !grid[0].WithHierarchyOption);
    QVERIFY(!grid[1].Granted);
    TPrivilegesInfo set;
    AddPrivilege(set, QStringLiteral("delete"), true, false, false);
    // The set replaces what the grid showed: SELECT is not in it and falls from "11" to "00",
    // while "delete" finds the DELETE row regardless of case.
    frame.SetGridPrivileges(set);
    QCOMPARE(f.Cells(Row1), QStringLiteral("00"));
    QCOMPARE(f.Cells(3), QStringLiteral("10"));
}

QTEST_MAIN(TestPrivilegesFrame)
#include "tst_privilegesfrm.moc"
