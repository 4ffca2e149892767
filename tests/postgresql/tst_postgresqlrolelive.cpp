// The PostgreSQL role designer on the live server: users and groups opened from the tree on
// hostile names, a save without changes, an edit saved and loaded back (the typed password
// logs in), a save the server refuses (the edits kept, the password masked in the error), the
// password confirmation, and copies that never take the stored password over.

#include "../shell/profiles.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MStringGrid.h"
#include "controls/MTreeView.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqldesignrolefrm.h"
#include "pgdesignerfixture.h"
#include "pgpagefixture.h"
#include "shell/designer/commentfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;
using Frame = TPostgreSQLDesignRoleFrame;

namespace
{

// Quotes a name as an identifier. The role names in these tests hold both kinds of quote mark, so
// putting one into a statement bare would break the statement.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

// Writes a value as a string literal. Catalogue queries compare rolname as text, so a role name
// goes through here in a WHERE clause and through Q where it stands as an identifier.
QString L(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// A login role and a group whose names need quoting, dropped at the end with every role the
// test adds to Created.
struct RoleObjects {
    // Conn is kept by reference and used again in the destructor, so a fixture must be declared
    // after its connection. The two names hold the quote marks in opposite order, which tries each
    // mark both before and after the other.
    explicit RoleObjects(TMConnection &Conn)
        : Conn(Conn), User(uniqueName(QStringLiteral("pgrl_u'\""))),
          Group(uniqueName(QStringLiteral("pgrl_g\"'")))
    {
        // The group comes first because the GRANT below needs both roles.
        Conn.ExecuteSQL("CREATE ROLE " + Q(Group) + " NOLOGIN");
        // The tests count on these values: "pw1" proves that a save left the password alone, 4 is
        // the limit they change and restore, and the expiry is given in UTC so that it compares
        // the same in every time zone.
        Conn.ExecuteSQL("CREATE ROLE " + Q(User) +
                        " LOGIN PASSWORD 'pw1' CONNECTION LIMIT 4 VALID UNTIL "
                        "'2030-01-02 03:04:05+00'");
        // The admin option makes this membership read as "<group>:true" in the catalogue rows.
        Conn.ExecuteSQL("GRANT " + Q(Group) + " TO " + Q(User) + " WITH ADMIN OPTION");
        Conn.ExecuteSQL("ALTER ROLE " + Q(User) + " SET work_mem='8MB'");
        // With work_mem this makes two settings. The value is a list whose second entry needs
        // quotes, so it also tries how the page takes such a list apart.
        Conn.ExecuteSQL("ALTER ROLE " + Q(User) + " SET search_path = public, \"my s\"");
        Conn.ExecuteSQL("COMMENT ON ROLE " + Q(User) + " IS 'it''s'");
    }
    ~RoleObjects()
    {
        // IF EXISTS covers a role that a test has renamed: its old name is gone, and the new one
        // is found in Created.
        for (const QString &role : Created + QStringList{User, Group})
            execQuietly(Conn, "DROP ROLE IF EXISTS " + Q(role));
    }

    // What the server holds of a role, without its name.
    QStringList Catalogue(const QString &Name) const
    {
        // The fields come back joined by '|', and the tests pick them by position: 0 login, 1
        // connection limit, 2 inherit, 3 superuser, 4 create database, 5 create role, 6 expiry in
        // UTC, 7 settings, 8 comment, 9 memberships. An expiry of 'infinity' reads as an empty
        // field. Leaving the name out lets the row of a copy be compared with that of its
        // original. The memberships are in no fixed order here, so use Memberships for a role with
        // more than one.
        return queryRows(
            Conn, "SELECT r.rolcanlogin::text, r.rolconnlimit, r.rolinherit::text, "
                  "r.rolsuper::text, r.rolcreatedb::text, r.rolcreaterole::text, "
                  "to_char(r.rolvaliduntil AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'), "
                  "array_to_string(r.rolconfig, ';'), shobj_description(r.oid, 'pg_authid'), "
                  "(SELECT string_agg(g.rolname || ':' || m.admin_option::text, ',') FROM "
                  "pg_auth_members m JOIN pg_roles g ON g.oid=m.roleid WHERE m.member=r.oid) "
                  "FROM pg_roles r WHERE r.rolname=" +
                      L(Name));
    }

    // Whether the role logs in with the password.
    static bool LogsIn(const QString &Name, const QString &Password)
    {
        // Opens a connection of its own with the given name and password, taking only host, port
        // and database from the live settings. The connection of the fixture belongs to another
        // role and could prove nothing about this password.
        const LiveSetting live = liveSetting(Server::PostgreSQL);
        TMConnection conn;
        conn.SetProtocol(QStringLiteral("postgresql"));
        conn.SetHostName(live.host);
        conn.SetPort(live.port);
        conn.SetUser(Name);
        conn.SetPassword(Password);
        conn.SetDatabase(live.database);
        conn.SetConnectMethod(1);
        try {
            // A failed login arrives as an exception. Whatever else stops the connection counts as
            // false too, so a false result is worth most beside a true one for the same role.
            conn.Connect();
            conn.Disconnect();
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

    // The roles Name belongs to, "role:admin option", sorted.
    QStringList Memberships(const QString &Name) const
    {
        // Sorted so that lists read before and after a save can be compared whole. An entry looks
        // like "name:true" when the membership has the admin option and "name:false" when it does
        // not.
        return queryRows(Conn, "SELECT g.rolname || ':' || m.admin_option::text FROM "
                               "pg_auth_members m JOIN pg_roles g ON g.oid=m.roleid JOIN "
                               "pg_roles r ON r.oid=m.member WHERE r.rolname=" +
                                   L(Name) + " ORDER BY g.rolname");
    }

    // Not owned. It must outlive this object, whose destructor still runs statements on it.
    TMConnection &Conn;
    const QString User;
    const QString Group;
    // Add a name before the step that creates the role or renames one to it. Then the role is
    // dropped even when the test stops halfway.
    QStringList Created;
};

// An empty Name opens the page for a new role, and CanLogin then decides whether that page makes a
// user or a group.
std::unique_ptr<Frame> OpenDesigner(TMConnection &Conn, const QString &Name, bool CanLogin = true)
{
    // A new role is named in its name box before the save (no role of another test).
    return OpenPgDesigner<Frame>(Conn, QString(), Name, QString(),
                                 [CanLogin](Frame &F) { F.SetCanLogin(CanLogin); });
}

// Finds the first row whose cell in Col equals Text. Row 0 holds the headings, so the search
// starts at 1 and a found row is greater than 0; -1 means the text is not there.
int GridRow(TMStringGrid *Grid, int Col, const QString &Text)
{
    for (int r = 1; r < Grid->RowCount(); ++r)
        if (Grid->Cells(Col, r) == Text)
            return r;
    return -1;
}

} // namespace

class TestPostgreSQLRoleLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so none of them sees
    // settings left by the one before.
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    // Runs after a failed test as well, so the settings object does not outlive its test.
    void cleanup() { m_settings.reset(); }
    void opensFromTreeAndUnchangedSaveRunsNothing();
    void editSavedAndLoadedBack();
    void refusedSaveKeepsEditsAndMasksPassword();
    void copiesNeverTakeTheStoredPassword();
    void saveChangesOnlyTheMembershipsTheUserChanged_data();
    void saveChangesOnlyTheMembershipsTheUserChanged();

private:
    std::unique_ptr<TestAppSettings> m_settings;
    // Lives as long as the test object, unlike the settings, and is handed to each connection the
    // tests open.
    TempFolder m_folder;
};

// Goes through the main form rather than the page alone: the tree finds the roles, the page shows
// what the fixture stored, and saving an unchanged definition leaves the server as it was.
void TestPostgreSQLRoleLive::opensFromTreeAndUnchangedSaveRunsNothing()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    // The profile has to be written before the form is built, since its node is looked up in the
    // tree right afterwards.
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(node && form.ExpandNode(node, true));
    TMConnection *main = GetNodeData(node)->Connection();
    // The roles are created on the connection of the tree node and before the Users folder is
    // expanded, so that the folder lists them. Declared after the form, the fixture also goes
    // first, while that connection still exists.
    RoleObjects fx(*main);
    QTreeWidgetItem *users = ExpandPath(form, node, {"Security", "Users"});
    QVERIFY(users);
    QTreeWidgetItem *item = child(users, fx.User);
    QVERIFY(item);

    // Collects the message boxes from here on, so an error raised while the page opens shows up in
    // Errors().
    DialogAnswers answers;
    TNodeTabSheet *page = form.OpenObjectPage(users, item, QString(), 0);
    QVERIFY(page);
    auto *f = qobject_cast<Frame *>(page->Frame());
    QVERIFY(f);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(f->RoleNameEdit->text(), fx.User);
    QVERIFY2(page->windowTitle().startsWith(fx.User + " ("), qPrintable(page->windowTitle()));
    // The boxes hold a placeholder in place of the stored password. The save compares against it
    // to tell whether a password was typed.
    QCOMPARE(f->PasswordEdit->text(), "********");
    QCOMPARE(f->ConfirmPasswordEdit->text(), "********");
    // isHidden() reads the flag of the widget itself. isVisible() would also be false when just a
    // parent is not shown.
    QVERIFY(!f->PasswordEdit->isHidden());
    QCOMPARE(f->ConnectionLimitEdit->value(), 4);
    QVERIFY(f->ExpiryDateCheckBox->isChecked());
    // The control may hold local time, so both sides are compared in UTC.
    QCOMPARE(f->ExpiryDateCtrl->dateTime().toUTC(),
             QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
    const int group = GridRow(f->MemberOfGrid, Frame::mcName, fx.Group);
    QVERIFY(group > 0);
    QCOMPARE(f->MemberOfGrid->Cells(Frame::mcGrant, group), "1");
    QCOMPARE(f->MemberOfGrid->Cells(Frame::mcAdminOption, group), "1");
    // The heading row plus work_mem and search_path.
    QCOMPARE(f->ConfigParametersGrid->RowCount(), 3);
    QVERIFY(GridRow(f->ConfigParametersGrid, Frame::ccParameter, "search_path") > 0);
    QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), "it's");
    QVERIFY(!f->UpdateSystemCatalogCheckBox->isVisible());
    QVERIFY(!f->GetModified());

    // One row means that the role was found. An empty result would otherwise compare equal to
    // another empty one after the save and prove nothing.
    const QStringList before = fx.Catalogue(fx.User);
    QCOMPARE(before.size(), 1);
    QCOMPARE(f->GenerateSQL(fx.User, false, false), QStringList());
    // Going to 5 and back to 4 marks the page as modified though its content is what the server
    // holds. The save below therefore has no statement to run.
    f->ConnectionLimitEdit->setValue(5);
    f->ConnectionLimitEdit->setValue(4);
    QVERIFY(f->GetModified());
    f->SaveBtnClick();
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(fx.Catalogue(fx.User), before);
    // The placeholder must not have been written as the new password; the catalogue row holds no
    // password and could not show it.
    QVERIFY(RoleObjects::LogsIn(fx.User, "pw1"));

    // A group opens without the password rows.
    QTreeWidgetItem *groups = ExpandPath(form, node, {"Security", "Groups"});
    QVERIFY(groups);
    TNodeTabSheet *groupPage = form.OpenObjectPage(groups, child(groups, fx.Group), QString(), 0);
    QVERIFY(groupPage);
    auto *g = qobject_cast<Frame *>(groupPage->Frame());
    QVERIFY(g);
    QVERIFY(g->PasswordEdit->isHidden() && g->ConfirmPasswordEdit->isHidden());
    // A group is not offered as a member of itself.
    QCOMPARE(GridRow(g->MemberOfGrid, Frame::mcName, fx.Group), -1);
    QCOMPARE(g->GenerateSQL(fx.Group, false, false), QStringList());

    // A rename typed on the page keeps the page open on the renamed role.
    const QString renamed = fx.Group + "_r";
    fx.Created << renamed;
    // A QPointer turns null when its page is destroyed, so the check after the save shows that the
    // page was kept and not replaced by a new one.
    QPointer<TNodeTabSheet> kept = groupPage;
    g->RoleNameEdit->setText(renamed);
    QVERIFY(g->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(kept);
    QCOMPARE(g->GetObjectName(), renamed);
    QVERIFY2(groupPage->windowTitle().startsWith(renamed + " ("),
             qPrintable(groupPage->windowTitle()));
    // The node in the tree must carry the new name as well.
    QVERIFY(child(groups, renamed));
}

// Changes a field of each kind in one save, then checks the server row, the login and the page
// after it has loaded itself again.
void TestPostgreSQLRoleLive::editSavedAndLoadedBack()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    RoleObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.User);
    QVERIFY(f);
    // The quote mark tries the escaping: the login further down works only if the password arrived
    // exactly as typed.
    f->PasswordEdit->setText("n'ew pw");
    f->ConfirmPasswordEdit->setText("n'ew pw");
    // The page saves 0 as "no limit", which the server stores as -1. Below, the catalogue row and
    // the reloaded box both show -1.
    f->ConnectionLimitEdit->setValue(0);
    f->ExpiryDateCheckBox->setChecked(false);
    const int group = GridRow(f->MemberOfGrid, Frame::mcName, fx.Group);
    // Only the admin option is unticked. The membership itself has to stay, so the row ends in
    // ":false" and does not lose the group.
    f->MemberOfGridSetCheckboxState(Frame::mcAdminOption, group, false);
    const int workMem = GridRow(f->ConfigParametersGrid, Frame::ccParameter, "work_mem");
    // "default" resets the setting. Its row is gone after the reload, which leaves the heading and
    // search_path, hence 2 rows below.
    f->ConfigParametersGrid->SetCells(Frame::ccValue, workMem, "default");
    const int path = GridRow(f->ConfigParametersGrid, Frame::ccParameter, "search_path");
    // The same two schemas in the other order: order matters in a search path, so this counts as a
    // change.
    f->ConfigParametersGrid->SetCells(Frame::ccValue, path, "\"my s\", public");
    f->ComFrm->CommentEdit->setPlainText("new \"one\"");
    f->CreateRoleCheckBox->setChecked(true);
    // The preview never shows the typed password.
    QVERIFY(!f->GetPreviewSQL(false).join('\n').contains("n'ew"));
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetModified());
    // In field order: login, limit -1, inherit, no superuser, no create database, create role now
    // ticked, an empty expiry, the reordered path, the new comment, and the group without its
    // admin option.
    QCOMPARE(fx.Catalogue(fx.User),
             QStringList{"true|-1|true|false|false|true||search_path=\"my s\", public|new "
                         "\"one\"|" +
                         fx.Group + ":false"});
    QVERIFY(RoleObjects::LogsIn(fx.User, "n'ew pw"));
    // Along with the login above, this shows that the old password was replaced.
    QVERIFY(!RoleObjects::LogsIn(fx.User, "pw1"));
    // Loaded back: the page shows what it saved and has nothing more to save.
    QCOMPARE(f->PasswordEdit->text(), "********");
    QCOMPARE(f->ConnectionLimitEdit->value(), -1);
    QVERIFY(!f->ExpiryDateCheckBox->isChecked());
    QCOMPARE(f->ConfigParametersGrid->RowCount(), 2);
    QCOMPARE(f->GenerateSQL(fx.User, false, false), QStringList());

    // A rename is typed in the name box.
    const QString renamed = fx.User + "_r";
    fx.Created << renamed;
    // The rename and the new expiry go in one save, so the statement for the expiry must reach the
    // role whichever name it has by then.
    f->RoleNameEdit->setText(renamed);
    f->ExpiryDateCheckBox->setChecked(true);
    f->ExpiryDateCtrl->setDateTime(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC));
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(f->GetObjectName(), renamed);
    // Field 6 is the expiry, read back in UTC.
    QCOMPARE(fx.Catalogue(renamed).value(0).section('|', 6, 6), "2031-05-06 07:08:09");
}

void TestPostgreSQLRoleLive::refusedSaveKeepsEditsAndMasksPassword()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    RoleObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.User);
    QVERIFY(f);
    const QStringList before = fx.Catalogue(fx.User);

    // The confirmation must match.
    f->PasswordEdit->setText("Sekr3t!");
    // One character short of the password above.
    f->ConfirmPasswordEdit->setText("Sekr3t");
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList{"Confirm password does not match!"});
    QCOMPARE(fx.Catalogue(fx.User), before);

    // The password statement runs, the setting after it is refused: both are undone.
    answers.Boxes.clear();
    f->ConfirmPasswordEdit->setText("Sekr3t!");
    const int workMem = GridRow(f->ConfigParametersGrid, Frame::ccParameter, "work_mem");
    // The name of the setting is good and its value is not, so the refusal comes from the server
    // while the save is running.
    f->ConfigParametersGrid->SetCells(Frame::ccValue, workMem, "lots");
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY2(answers.Errors().value(0).contains("work_mem"), qPrintable(answers.Errors().value(0)));
    QVERIFY(!answers.Errors().value(0).contains("Sekr3t"));
    QVERIFY(f->GetModified());
    // The typed text stays in the box, so the user can correct the setting without typing the
    // password again.
    QCOMPARE(f->PasswordEdit->text(), "Sekr3t!");
    QCOMPARE(f->ConfigParametersGrid->Cells(Frame::ccValue, workMem), "lots");
    QCOMPARE(fx.Catalogue(fx.User), before);
    // The catalogue row says nothing about passwords, so a login has to show that the password
    // change was undone.
    QVERIFY(RoleObjects::LogsIn(fx.User, "pw1"));

    // A new role named like an existing one: the error quotes no password.
    answers.Boxes.clear();
    auto n = OpenDesigner(*conn, QString());
    QVERIFY(n);
    n->PasswordEdit->setText("An0ther!");
    n->ConfirmPasswordEdit->setText("An0ther!");
    n->RoleNameEdit->setText(fx.User);
    QVERIFY(!n->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(!answers.Errors().value(0).contains("An0ther"));
    // The page must still count as new. Otherwise its next save would try to alter the role that
    // already has this name.
    QVERIFY(n->GetIsNew());
    QVERIFY(RoleObjects::LogsIn(fx.User, "pw1"));

    // A setting the server does not have is refused before anything runs.
    answers.Boxes.clear();
    // Puts a valid value back, so that the unknown setting is the one thing wrong with this save.
    f->ConfigParametersGrid->SetCells(Frame::ccValue, workMem, "16MB");
    f->AddParameterBtnClick();
    // Row 3 is the added one, after the heading and the two settings of the fixture.
    f->ConfigParametersGrid->SetCells(Frame::ccParameter, 3, "no_such_setting");
    f->ConfigParametersGrid->SetCells(Frame::ccValue, 3, "1");
    QVERIFY(!f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList{"\"no_such_setting\" is not a setting of this server."});
    QCOMPARE(fx.Catalogue(fx.User), before);
}

// The server does not give the stored password out, so Save As needs one typed in the boxes. The
// original role must keep its own.
void TestPostgreSQLRoleLive::copiesNeverTakeTheStoredPassword()
{
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    RoleObjects fx(*conn);
    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.User);
    QVERIFY(f);
    // Untouched, the password box holds the placeholder: no copy is made with it.
    QVERIFY(!f->SaveAsBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    // The refusal comes before the name is asked for.
    QVERIFY(answers.Prompts.isEmpty());

    answers.Boxes.clear();
    const QString copy = fx.User + "_copy";
    fx.Created << copy;
    f->PasswordEdit->setText("c0py");
    f->ConfirmPasswordEdit->setText("c0py");
    // Queued as the answer to the name prompt.
    answers.Names << copy;
    QVERIFY(f->SaveAsBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.value(0).Caption, "Enter User Name");
    // The page itself proposes the old name with "_copy" added.
    QCOMPARE(answers.Prompts.value(0).Proposed, copy);
    // Compares attributes, settings, comment and the membership with its admin option in one go.
    QCOMPARE(fx.Catalogue(copy), fx.Catalogue(fx.User));
    QVERIFY(RoleObjects::LogsIn(copy, "c0py"));
    QVERIFY(RoleObjects::LogsIn(fx.User, "pw1"));

    // A new group from the page that makes groups.
    const QString group = fx.User + "_grp";
    fx.Created << group;
    auto g = OpenDesigner(*conn, QString(), false);
    QVERIFY(g);
    QVERIFY(g->PasswordEdit->isHidden());
    g->RoleNameEdit->setText(group);
    QVERIFY(g->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // Field 0 is the login right, so "false" makes this role a group.
    QCOMPARE(fx.Catalogue(group).value(0).section('|', 0, 0), "false");
    QVERIFY(!g->GetIsNew());
}

// The first column names the edit the test makes. Of the second only the length is used, as the
// number of memberships that must disappear.
void TestPostgreSQLRoleLive::saveChangesOnlyTheMembershipsTheUserChanged_data()
{
    // The role belongs to a login role and to a group (with the admin option).
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("removed");
    QTest::newRow("comment") << "comment" << QStringList();
    QTest::newRow("limit") << "limit" << QStringList();
    QTest::newRow("login role unticked") << "untick login" << QStringList{"login"};
    QTest::newRow("group unticked") << "untick group" << QStringList{"group"};
    QTest::newRow("edit changed back") << "none" << QStringList();
}

void TestPostgreSQLRoleLive::saveChangesOnlyTheMembershipsTheUserChanged()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, removed);
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("postgresql"), m_folder);
    RoleObjects fx(*conn);
    const QString boss = fx.User + "_boss";
    fx.Created << boss;
    conn->ExecuteSQL("CREATE ROLE " + Q(boss) + " LOGIN");
    // Granted without the admin option, so this membership reads ":false" and the one from the
    // fixture ":true". The save must leave such a difference alone.
    conn->ExecuteSQL("GRANT " + Q(boss) + " TO " + Q(fx.User));
    const QStringList before = fx.Memberships(fx.User);
    QCOMPARE(before.size(), 2);
    // The first 8 fields, from login to settings. The comment is one of the edits and the
    // memberships are compared on their own, so both are left out.
    const QStringList attributes = fx.Catalogue(fx.User).value(0).split('|').mid(0, 8);

    DialogAnswers answers;
    auto f = OpenDesigner(*conn, fx.User);
    QVERIFY(f);
    // Every role it belongs to is shown, ticked.
    const int bossRow = GridRow(f->MemberOfGrid, Frame::mcName, boss);
    const int groupRow = GridRow(f->MemberOfGrid, Frame::mcName, fx.Group);
    QVERIFY(bossRow > 0 && groupRow > 0);
    QCOMPARE(f->MemberOfGrid->Cells(Frame::mcGrant, bossRow), "1");
    QCOMPARE(f->MemberOfGrid->Cells(Frame::mcGrant, groupRow), "1");
    QCOMPARE(f->GenerateSQL(fx.User, false, false), QStringList());

    QStringList expected = before;
    if (edit == "comment") {
        f->ComFrm->CommentEdit->setPlainText("changed");
    } else if (edit == "limit") {
        f->ConnectionLimitEdit->setValue(7);
    } else if (edit == "untick login") {
        f->MemberOfGridSetCheckboxState(Frame::mcGrant, bossRow, false);
        // The entry must match the text of Memberships exactly, option included, or nothing is
        // removed.
        expected.removeAll(boss + ":false");
    } else if (edit == "untick group") {
        f->MemberOfGridSetCheckboxState(Frame::mcGrant, groupRow, false);
        expected.removeAll(fx.Group + ":true");
    } else {
        // 4 is the limit the fixture set. The page ends up modified without differing from the
        // server.
        f->ConnectionLimitEdit->setValue(7);
        f->ConnectionLimitEdit->setValue(4);
    }
    // Guards the test itself: had removeAll matched nothing, expected would still equal before.
    // Unticking one role gives 2 - 1 = 1.
    QCOMPARE(before.size() - expected.size(), removed.size());
    QVERIFY(f->GetModified());
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetModified());
    QCOMPARE(fx.Memberships(fx.User), expected);
    QStringList wantAttributes = attributes;
    // Field 1 is the connection limit, the one attribute that any of these edits changes.
    if (edit == "limit")
        wantAttributes[1] = "7";
    QCOMPARE(fx.Catalogue(fx.User).value(0).split('|').mid(0, 8), wantAttributes);
    // A save that had nothing to run says so.
    QStringList told;
    // Picks out the information boxes; errors have been checked above.
    for (const DialogAnswers::Box &box : answers.Boxes)
        if (box.Icon == QMessageBox::Information)
            told << box.Text;
    QCOMPARE(told, edit == "none"
                       ? QStringList{"Nothing needed saving: the server already holds this "
                                     "definition."}
                       : QStringList());
}

QTEST_MAIN(TestPostgreSQLRoleLive)
#include "tst_postgresqlrolelive.moc"
