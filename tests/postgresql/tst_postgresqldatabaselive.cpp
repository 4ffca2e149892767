// The PostgreSQL database and schema designers on the live server, driven as a role that is no
// superuser: a database with settings for all roles and for one role created, loaded again and
// altered (renamed, new owner, settings changed and reset); a schema created, renamed and given
// a new owner; saves the server refuses.

#include "../support/modalanswers.h"
#include "controls/MListView.h"
#include "dbms/postgresql/postgresqldesigndatabasefrm.h"
#include "dbms/postgresql/postgresqldesignschemafrm.h"
#include "pgrolefixture.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QtTest>

using TestSupport::queryRows;
using DB = TPostgreSQLDesignDatabaseFrame;

namespace
{

// Opens the designer on Name, new or existing; none when Open failed.
template <class Frame>
std::unique_ptr<Frame> OpenFrame(TMConnection *Conn, TItemType Type, const QString &Name,
                                 bool IsNew)
{
    // Type, name and the new flag are set before Open, which takes no arguments and so has to find
    // them on the frame. A window that is never exposed gives nullptr as well, without Open being
    // called, so callers check the pointer before they use the page.
    auto frame = std::make_unique<Frame>();
    frame->SetConnection(Conn);
    frame->SetObjectType(Type);
    frame->SetObjectName(Name);
    frame->SetIsNew(IsNew);
    frame->resize(800, 600);
    frame->show();
    if (!QTest::qWaitForWindowExposed(frame.get()) || !frame->Open())
        return nullptr;
    return frame;
}

// Grants the frame's every privilege to the grantee, as the grantee's check box does.
bool GrantAll(TPrivilegesFrame *Frame, const QString &Grantee)
{
    const QList<QTreeWidgetItem *> items =
        Frame->UsersListView->findItems(Grantee, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    // The two handlers below take no grantee, so the grantee has to be the current item before
    // they run.
    Frame->UsersListView->setCurrentItem(items.first());
    Frame->UsersListViewSelectItem();
    Frame->GrantAllMenuItemClick();
    return true;
}

// Fills the row the Add button appends, which is taken to be the grid's last. An empty Role stands
// for a setting that holds for all roles, the same form ServerSettings and SettingRow use.
void AddSetting(DB &Frame, const QString &Role, const QString &Name, const QString &Value)
{
    Frame.AddParameterBtnClick();
    const int row = Frame.ConfigParametersGrid->RowCount() - 1;
    Frame.ConfigParametersGrid->SetCells(DB::ccUser, row, Role);
    Frame.ConfigParametersGrid->SetCells(DB::ccParameter, row, Name);
    Frame.ConfigParametersGrid->SetCells(DB::ccValue, row, Value);
}

// Finds a setting by role and name together, since one parameter can stand in several rows:
// work_mem is set both for all roles and for the login role. The search starts below the heading
// rows and gives -1 when no row matches both cells.
int SettingRow(const DB &Frame, const QString &Role, const QString &Name)
{
    const TMStringGrid *grid = Frame.ConfigParametersGrid;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        if (grid->Cells(DB::ccUser, row) == Role && grid->Cells(DB::ccParameter, row) == Name)
            return row;
    return -1;
}

// "role|name=value" per setting the server holds for the database, sorted.
QStringList ServerSettings(TMConnection &Conn, const QString &Database)
{
    // The LEFT JOIN keeps settings that belong to no role, and coalesce turns their missing role
    // name into an empty string, so such a row reads "|work_mem=8MB". unnest splits the setconfig
    // array, which holds all settings of one role and database, into one row each.
    QStringList settings;
    const QStringList rows = queryRows(
        Conn,
        QStringLiteral("SELECT coalesce(r.rolname, ''), u.setting FROM pg_db_role_setting s "
                       "JOIN pg_database d ON d.oid=s.setdatabase LEFT JOIN pg_roles r ON "
                       "r.oid=s.setrole, unnest(s.setconfig) AS u(setting) WHERE d.datname='%1'")
            .arg(EscapeSQLString(Database, DatabaseKind::PostgreSQL)));
    for (const QString &row : rows)
        settings << row;
    // The query has no ORDER BY. Sorting here gives the order Described and the expected lists get
    // from the same QStringList sort, whatever the server's collation.
    settings.sort();
    return settings;
}

// Writes loaded settings in the text form of ServerSettings, so that one expected list can check
// both what the server stores and what the page read back.
QStringList Described(const TPostgreSQLParameters &Settings)
{
    QStringList texts;
    for (const TPostgreSQLParameter &s : Settings)
        texts << s.Role + u'|' + s.Name + u'=' + s.Value;
    texts.sort();
    return texts;
}

// The grantee's privilege keywords as loaded, sorted.
QStringList PrivilegesOf(const TUsersPrivilegesInfo &Users, const QString &Grantee)
{
    // A grantee without an entry gives an empty list; the names of several entries for one grantee
    // are put together.
    QStringList names;
    for (const TUserPrivilegesInfo &user : Users)
        if (user.Name == Grantee)
            for (const TPrivilegeInfo &p : user.Privileges)
                names << p.Name;
    names.sort();
    return names;
}

} // namespace

// Each test builds its own role fixture and works on names taken from it. The designer pages run
// on the fixture's connection, as the plain role, while the admin connection reads the system
// catalogs to check what the server really holds.
class TestPostgreSQLDatabaseLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void databaseCreatedReloadedAltered();
    void databaseCreateRefused();
    void databaseCreateRefusedAfterCreate();
    void schemaRenamedAndNewOwner();

private:
    TestSupport::TempFolder m_folder;
};

// Follows one database through two pages: the first creates it, the second loads it and alters it.
// The steps build on each other, so the settings and grants made at the start are what the later
// comparisons expect.
void TestPostgreSQLDatabaseLive::databaseCreatedReloadedAltered()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::PostgreSQL);
    QUORNELL_REQUIRE_CONNECTION(admin, QStringLiteral("postgresql"), m_folder);
    // Declared before the pages, so it is destroyed after them: they are given its connection as a
    // raw pointer.
    PgRoleFixture fx(*admin, live);
    const QString name = fx.NewDatabaseName(QStringLiteral("db"));
    const QString renamed = fx.NewDatabaseName(QStringLiteral("db2"));
    DialogAnswers answers;

    // Created: CREATE DATABASE runs outside a transaction, the rest after it.
    auto created = OpenFrame<DB>(fx.Conn.get(), ItemType::Database, name, true);
    QVERIFY(created);
    QVERIFY(created->CharacterSetComboBox->isEnabled());
    QVERIFY(!created->ConfigParametersGrid->isColumnHidden(DB::ccUser - 1));
    created->CharacterSetComboBox->setCurrentText(QStringLiteral("UTF8"));
    // PostgreSQL accepts an encoding that differs from the template's only when copying template0,
    // so UTF8 works here whatever encoding the server's other templates have.
    created->TemplateComboBox->setCurrentText(QStringLiteral("template0"));
    created->ConnectionLimitEdit->setValue(7);
    // The apostrophe checks that the comment is quoted properly in the generated SQL.
    created->ComFrm->CommentEdit->setPlainText(QStringLiteral("it's new"));
    AddSetting(*created, QString(), QStringLiteral("work_mem"), QStringLiteral("8MB"));
    // Same parameter as the row above but for one role: the two must stay separate settings and
    // not overwrite each other.
    AddSetting(*created, fx.Login, QStringLiteral("work_mem"), QStringLiteral("16MB"));
    AddSetting(*created, fx.Login, QStringLiteral("statement_timeout"), QStringLiteral("5s"));
    QVERIFY(GrantAll(created->DBPrivilegesFrame, fx.Member));
    // The answer has to be queued before the click, because saving a new page asks for the name
    // even though the page was opened with one.
    answers.Names.enqueue(name);
    QVERIFY(created->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts.first().Caption, QStringLiteral("Enter Database Name"));
    QVERIFY(!created->GetIsNew());
    QVERIFY(!created->GetModified());
    const QString literal = EscapeSQLString(name, DatabaseKind::PostgreSQL);
    // queryRows joins the columns of a row with '|', so the expected text is encoding, limit,
    // owner and comment. The owner is the login role, as no other was chosen. Databases are shared
    // objects, hence shobj_description.
    QCOMPARE(queryRows(*admin, QStringLiteral("SELECT pg_encoding_to_char(encoding), datconnlimit, "
                                              "pg_get_userbyid(datdba), shobj_description(oid, "
                                              "'pg_database') FROM pg_database WHERE datname='%1'")
                                   .arg(literal)),
             QStringList{QStringLiteral("UTF8|7|%1|it's new").arg(fx.Login)});
    QStringList settings{QStringLiteral("|work_mem=8MB"),
                         fx.Login + QStringLiteral("|statement_timeout=5s"),
                         fx.Login + QStringLiteral("|work_mem=16MB")};
    // Whether the entry with the empty role comes before or after the others depends on the login
    // role's name, so the list is sorted instead of being written in a fixed order.
    settings.sort();
    QCOMPARE(ServerSettings(*admin, name), settings);

    // Loaded again by a page of its own, as the role.
    auto loaded = OpenFrame<DB>(fx.Conn.get(), ItemType::Database, name, false);
    QVERIFY(loaded);
    QCOMPARE(answers.Errors(), QStringList());
    // A reference to the page's own data, not a copy: after the save further down it would show
    // the altered values.
    const TPostgreSQLDatabaseInfo &info = loaded->LoadedInfo;
    QCOMPARE(info.Name, name);
    QCOMPARE(info.Owner, fx.Login);
    QCOMPARE(info.Encoding, QStringLiteral("UTF8"));
    QCOMPARE(info.ConnectionLimit, 7);
    QCOMPARE(info.Comment, QStringLiteral("it's new"));
    QCOMPARE(Described(info.ConfigParameters), settings);
    // These are the three privileges PostgreSQL has for a database, so the grant made on the first
    // page has come back complete.
    QCOMPARE(PrivilegesOf(info.Privileges, fx.Member),
             (QStringList{"CONNECT", "CREATE", "TEMPORARY"}));
    // Three settings and the heading row.
    QCOMPARE(loaded->ConfigParametersGrid->RowCount(), 4);
    QCOMPARE(loaded->ConnectionLimitEdit->value(), 7);
    // Encoding and template count only while a database is being created, so an existing one shows
    // them locked.
    QVERIFY(!loaded->CharacterSetComboBox->isEnabled());
    QVERIFY(!loaded->TemplateComboBox->isEnabled());
    QVERIFY(!loaded->GetModified());
    // What was loaded is what the page shows: nothing to save.
    QCOMPARE(loaded->GenerateSQL(name, false, false), QStringList());

    // Reset Parameter gives the row back its loaded cells.
    const int roleRow = SettingRow(*loaded, fx.Login, QStringLiteral("work_mem"));
    loaded->ConfigParametersGrid->SetCells(DB::ccValue, roleRow, QStringLiteral("1MB"));
    // Reset works on the grid's current row, so the cursor is moved there first. The typed 1MB
    // then gives way to the loaded 16MB.
    loaded->ConfigParametersGrid->MoveTo(DB::ccValue, roleRow);
    loaded->ResetParameterMenuClick();
    QCOMPARE(loaded->ConfigParametersGrid->Cells(DB::ccValue, roleRow), QStringLiteral("16MB"));

    // Altered: renamed, a new owner, no limit, the role's value changed, the setting for all
    // roles removed, a new comment.
    loaded->NameEdit->setText(renamed);
    // PostgreSQL lets a role that is no superuser hand a database only to a role it is a member
    // of, which fx.Member is.
    loaded->OwnerComboBox->setCurrentText(fx.Member);
    loaded->ConnectionLimitEdit->setValue(-1);
    loaded->ConfigParametersGrid->SetCells(
        DB::ccValue, SettingRow(*loaded, fx.Login, QStringLiteral("work_mem")),
        QStringLiteral("32MB"));
    // The empty role picks the setting for all roles; the login role's work_mem, changed just
    // above, must survive the deletion.
    loaded->ConfigParametersGrid->MoveTo(
        DB::ccParameter, SettingRow(*loaded, QString(), QStringLiteral("work_mem")));
    loaded->DeleteParameterBtnClick();
    loaded->ComFrm->CommentEdit->setPlainText(QStringLiteral("changed"));
    QVERIFY(loaded->GetModified());
    QVERIFY(loaded->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // Still the one prompt from the creation: saving an existing database takes the new name from
    // the name field and does not ask.
    QCOMPARE(answers.Prompts.size(), 1);
    // No row under the old name shows that the database was renamed, not created a second time.
    QCOMPARE(queryRows(
                 *admin,
                 QStringLiteral("SELECT datname FROM pg_database WHERE datname='%1'").arg(literal)),
             QStringList());
    QCOMPARE(queryRows(*admin, QStringLiteral("SELECT datconnlimit, pg_get_userbyid(datdba), "
                                              "shobj_description(oid, 'pg_database') FROM "
                                              "pg_database WHERE datname='%1'")
                                   .arg(EscapeSQLString(renamed, DatabaseKind::PostgreSQL))),
             QStringList{QStringLiteral("-1|%1|changed").arg(fx.Member)});
    // The untouched statement_timeout has to be there too: the save may change only the edited
    // settings, and they must follow the rename.
    QCOMPARE(ServerSettings(*admin, renamed),
             (QStringList{fx.Login + QStringLiteral("|statement_timeout=5s"),
                          fx.Login + QStringLiteral("|work_mem=32MB")}));
    // The page follows the database under its new name.
    QCOMPARE(loaded->LoadedInfo.Name, renamed);
    QCOMPARE(loaded->LoadedInfo.Owner, fx.Member);
    QVERIFY(!loaded->GetModified());
    // An empty script means the save refreshed the loaded state; compared with the old state, the
    // page would produce the same changes again.
    QCOMPARE(loaded->GenerateSQL(renamed, false, false), QStringList());
}

void TestPostgreSQLDatabaseLive::databaseCreateRefused()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::PostgreSQL);
    QUORNELL_REQUIRE_CONNECTION(admin, QStringLiteral("postgresql"), m_folder);
    PgRoleFixture fx(*admin, live);
    const QString name = fx.NewDatabaseName(QStringLiteral("taken"));
    // Takes the name in advance, outside the designer and without a comment, so that the create is
    // refused and a comment of "second" could only come from the page.
    fx.Conn->ExecuteSQL(QStringLiteral("CREATE DATABASE ") + PgRoleFixture::Q(name));
    DialogAnswers answers;

    auto frame = OpenFrame<DB>(fx.Conn.get(), ItemType::Database, name, true);
    QVERIFY(frame);
    frame->ComFrm->CommentEdit->setPlainText(QStringLiteral("second"));
    // Cancelling the name prompt saves nothing.
    answers.Names.enqueue(QString());
    // A cancelled prompt makes the save return false but shows no error, unlike a refusal by the
    // server.
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // A name the server already holds: the error is shown, the page stays new and modified.
    answers.Names.enqueue(name);
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY2(answers.Errors().first().contains(QStringLiteral("already exists")),
             qPrintable(answers.Errors().first()));
    QVERIFY(frame->GetIsNew());
    QVERIFY(frame->GetModified());
    // One row with an empty text: the existing database is still there and the refused save did
    // not put its comment on it.
    QCOMPARE(queryRows(*admin, QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM "
                                              "pg_database WHERE datname='%1'")
                                   .arg(EscapeSQLString(name, DatabaseKind::PostgreSQL))),
             QStringList{QString()});
}

// CREATE DATABASE cannot join the script's transaction: when a later statement is refused, the
// new database goes again, so that the page stays new and the corrected save can create it.
void TestPostgreSQLDatabaseLive::databaseCreateRefusedAfterCreate()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::PostgreSQL);
    QUORNELL_REQUIRE_CONNECTION(admin, QStringLiteral("postgresql"), m_folder);
    PgRoleFixture fx(*admin, live);
    const QString name = fx.NewDatabaseName(QStringLiteral("half"));
    DialogAnswers answers;

    // Opened under a placeholder name; the database gets the name answered at the prompt.
    auto frame =
        OpenFrame<DB>(fx.Conn.get(), ItemType::Database, QStringLiteral("database1"), true);
    QVERIFY(frame);
    // "lots" is no memory size, so the server refuses this setting, but only after the database
    // has been created.
    AddSetting(*frame, QString(), QStringLiteral("work_mem"), QStringLiteral("lots"));
    const QString exists = QStringLiteral("SELECT count(*) FROM pg_database WHERE datname='%1'")
                               .arg(EscapeSQLString(name, DatabaseKind::PostgreSQL));
    answers.Names.enqueue(name);
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(frame->GetIsNew());
    QVERIFY(frame->GetModified());
    // count(*) gives a row even when nothing matches, so absence reads as "0" and not as an empty
    // list.
    QCOMPARE(queryRows(*admin, exists), QStringList{QStringLiteral("0")});

    const int row = SettingRow(*frame, QString(), QStringLiteral("work_mem"));
    // Rules out both -1 and the heading row: the refused setting must still be in the grid to be
    // corrected.
    QVERIFY(row > 0);
    frame->ConfigParametersGrid->SetCells(DB::ccValue, row, QStringLiteral("8MB"));
    // The page is still new, so the second save asks for the name again and needs another answer.
    answers.Names.enqueue(name);
    QVERIFY(frame->SaveBtnClick());
    // Errors add up over the whole test, so a count that stays at 1 means the second save raised
    // none.
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(!frame->GetIsNew());
    QCOMPARE(ServerSettings(*admin, name), QStringList{QStringLiteral("|work_mem=8MB")});
}

void TestPostgreSQLDatabaseLive::schemaRenamedAndNewOwner()
{
    QUORNELL_REQUIRE_LIVE(live, TestSupport::Server::PostgreSQL);
    QUORNELL_REQUIRE_CONNECTION(admin, QStringLiteral("postgresql"), m_folder);
    PgRoleFixture fx(*admin, live);
    // The first name is for creating, the second for a rename that succeeds, the third for one
    // that is undone.
    const QString first = fx.NewSchemaName(QStringLiteral("s1"));
    const QString second = fx.NewSchemaName(QStringLiteral("s2"));
    const QString third = fx.NewSchemaName(QStringLiteral("s3"));
    // Gives "owner|comment" for a schema and an empty list when none has that name, so one call
    // checks both content and absence. Schemas belong to one database, hence obj_description and
    // not the shared variant.
    auto ownerAndComment = [&](const QString &Schema) {
        return queryRows(*admin, QStringLiteral("SELECT pg_get_userbyid(nspowner), "
                                                "obj_description(oid, 'pg_namespace') FROM "
                                                "pg_namespace WHERE nspname='%1'")
                                     .arg(EscapeSQLString(Schema, DatabaseKind::PostgreSQL)));
    };
    DialogAnswers answers;

    auto created =
        OpenFrame<TPostgreSQLDesignSchemaFrame>(fx.Conn.get(), ItemType::Schema, first, true);
    QVERIFY(created);
    // The blank lines in front are not stored: the server is expected to hold just "it's mine".
    created->ComFrm->CommentEdit->setPlainText(QStringLiteral("\n\nit's mine"));
    QVERIFY(GrantAll(created->SchemaPrivilegesFrame, fx.Member));
    answers.Names.enqueue(first);
    QVERIFY(created->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.first().Caption, QStringLiteral("Enter Schema Name"));
    QCOMPARE(ownerAndComment(first), QStringList{fx.Login + QStringLiteral("|it's mine")});

    auto loaded =
        OpenFrame<TPostgreSQLDesignSchemaFrame>(fx.Conn.get(), ItemType::Schema, first, false);
    QVERIFY(loaded);
    QCOMPARE(loaded->OwnerComboBox->currentText(), fx.Login);
    // The two privileges PostgreSQL has for a schema.
    QCOMPARE(PrivilegesOf(loaded->LoadedInfo.Privileges, fx.Member),
             (QStringList{"CREATE", "USAGE"}));
    QCOMPARE(loaded->GenerateSQL(first, false, false), QStringList());
    QVERIFY(!loaded->GetModified());
    // Editing only the comment marks the page and enables Save.
    loaded->ComFrm->CommentEdit->setPlainText(QStringLiteral("renamed"));
    QVERIFY(loaded->GetModified());
    QVERIFY(loaded->SaveBtn->defaultAction()->isEnabled());
    // Without a name neither Save nor Save As.
    loaded->NameEdit->clear();
    // Runs the idle timer's handler directly, so the buttons' state is brought up to date without
    // waiting for the timer.
    loaded->IdleTimerTimer();
    QVERIFY(!loaded->SaveBtn->defaultAction()->isEnabled());
    QVERIFY(!loaded->SaveAsBtn->defaultAction()->isEnabled());

    // Renamed and given to the role the login role is a member of.
    loaded->NameEdit->setText(second);
    loaded->OwnerComboBox->setCurrentText(fx.Member);
    QVERIFY(loaded->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // The empty result for the old name, with the next check, shows that rename and owner change
    // both took effect in one save.
    QCOMPARE(ownerAndComment(first), QStringList());
    QCOMPARE(ownerAndComment(second), QStringList{fx.Member + QStringLiteral("|renamed")});
    QCOMPARE(loaded->LoadedInfo.Name, second);
    QCOMPARE(loaded->GenerateSQL(second, false, false), QStringList());

    // A new owner the server refuses undoes the rename before it: the schema stays as it was
    // and the page keeps the edits.
    loaded->NameEdit->setText(third);
    // The third name is free, so the refusal comes from the owner and not from the rename. The
    // schema now belongs to fx.Member, and the login role can alter it through its membership.
    loaded->OwnerComboBox->setCurrentText(fx.Stranger);
    QVERIFY(!loaded->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QCOMPARE(ownerAndComment(third), QStringList());
    QCOMPARE(ownerAndComment(second), QStringList{fx.Member + QStringLiteral("|renamed")});
    QVERIFY(loaded->GetModified());
    // The object name is the edited one, although the server still has the schema under the second
    // name.
    QCOMPARE(loaded->GetObjectName(), third);
}

// Creates the QApplication the designer widgets need, then runs the test slots in the order they
// are declared.
QTEST_MAIN(TestPostgreSQLDatabaseLive)
#include "tst_postgresqldatabaselive.moc"
