// The Firebird generator, domain, exception and role designers opened from the main window's
// tree on the live Firebird 3 server, each on an object with a hostile name, in a database file
// of the test's own: the page shows the object, a save without changes runs nothing and leaves
// the catalogue as it was, an edit saved reloads equal to what the page shows, and a new object
// made from the folder is saved. Also the generator value check, the exception's Save rule, the
// role's Save As and rename, and the create scripts run under another name.

#include "../../shell/profiles.h"
#include "../../shell/treetexts.h"
#include "../../support/liveconnection.h"
#include "../../support/modalanswers.h"
#include "../../support/settingsfiles.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/mconnection.h"
#include "dbms/firebird/firebirddesigndomainfrm.h"
#include "dbms/firebird/firebirddesignexceptionfrm.h"
#include "dbms/firebird/firebirddesignrolefrm.h"
#include "dbms/firebird/firebirddesignsequencefrm.h"
#include "dbms/firebird/firebirdexceptioninfo.h"
#include "dbms/firebird/firebirdroleinfo.h"
#include "dbms/firebird/firebirdsequenceinfo.h"
#include "resources/uistrings.h"
#include "shell/bookmarksconfig.h"
#include "shell/designer/commentfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

using namespace TestSupport;

namespace
{

// Drives four designer frames through the main window against a live server. cases() gives each
// object kind a tree folder, a name, a catalogue query and callbacks that check and edit its
// frame, and opensFromTheTree() takes each through the same sequence of open, save, edit, save and
// create. The slots share m_conn and the objects made by initTestCase(), while init() and
// cleanup() renew the settings around each run. The edits stay in the database, so
// createScriptsLoadEqual(), which runs last, compares copies with what it loads, not with fixed
// values.
const QString GenName = QStringLiteral("gen \"q\" 'x'; z");
// Like the other three names, this one holds a double quote, an apostrophe, a semicolon and
// spaces, so an escape forgotten in an identifier, a literal or a script shows up as a failed
// statement.
const QString DomName = QStringLiteral("dom \"q\" 'x'; z");
const QString ExcName = QStringLiteral("exc \"q\" 'x'; z");
const QString RolName = QStringLiteral("rol \"q\" 'x'; z");

// The identifier form, for statements such as CREATE GENERATOR. Comparisons with RDB$ name columns
// need L() instead, because the catalogue holds the bare name.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::Firebird);
}

// EscapeSQLString treats only the inside of the text, so the enclosing apostrophes are added here.
// Queries that take the result must not put their own around it.
QString L(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::Firebird) + u'\'';
}

// One kind of object in the shared scenario. Both callbacks take the base frame and cast it
// themselves, which keeps opensFromTheTree() free of code for the single kinds, apart from the
// message a new exception needs.
struct Case {
    // Path below the connection node, its levels parted by a slash: "Security/Roles" is walked as
    // Security, then Roles.
    QString folder;
    QString name;
    // The object's definition as the catalogue holds it, one text.
    QString snapshotSQL;
    // What the page shows once opened.
    std::function<void(TFirebirdNamedDesignFrame *)> checkShown;
    // Runs only after checkShown has passed, and relies on that: the cast is not tested again
    // here.
    std::function<void(TFirebirdNamedDesignFrame *)> edit;
    // The snapshot after the edit was saved.
    QString edited;
    // Counts the objects named %1 (a literal).
    QString countSQL;
};

// The table is built on the first call and lives until the program ends, so references into it
// stay valid throughout a test.
const std::map<QString, Case> &cases()
{
    static const std::map<QString, Case> all = {
        {"generator",
         {"Generators", GenName,
          "SELECT GEN_ID(" + Q(GenName) +
              ", 0), RDB$DESCRIPTION FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME=" + L(GenName),
          [](TFirebirdNamedDesignFrame *F) {
              auto *f = dynamic_cast<TFirebirdDesignSequenceFrame *>(F);
              QVERIFY(f);
              QCOMPARE(f->LoadedInfo.Name, GenName);
              QCOMPARE(f->ValueEdit->text(), QStringLiteral("7"));
              QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), QStringLiteral("gen's note"));
          },
          [](TFirebirdNamedDesignFrame *F) {
              auto *f = dynamic_cast<TFirebirdDesignSequenceFrame *>(F);
              // A value outside the 32-bit range, so a narrowing anywhere between the page and the
              // server would change the snapshot.
              f->ValueEdit->setText(QStringLiteral("-9000000000"));
              f->ComFrm->CommentEdit->setPlainText(QStringLiteral("new 'note'"));
          },
          "-9000000000|new 'note'",
          "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME=%1"}},
        {"domain",
         {"Domains", DomName,
          "SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, F.RDB$DEFAULT_SOURCE, "
          "F.RDB$VALIDATION_SOURCE, F.RDB$NULL_FLAG, F.RDB$COLLATION_ID, F.RDB$DESCRIPTION, "
          "(SELECT LIST(T.LABEL) FROM T_DOM T) FROM RDB$FIELDS F WHERE F.RDB$FIELD_NAME=" +
              L(DomName),
          [](TFirebirdNamedDesignFrame *F) {
              auto *f = dynamic_cast<TFirebirdDesignDomainFrame *>(F);
              QVERIFY(f);
              QCOMPARE(f->LoadedInfo.Name, DomName);
              QCOMPARE(f->TypeComboBox->currentText(), QStringLiteral("VARCHAR"));
              QCOMPARE(f->SizeEdit->value(), 20);
              QCOMPARE(f->CharsetComboBox->currentText(), QStringLiteral("UTF8"));
              QCOMPARE(f->CollationComboBox->currentText(), QStringLiteral("UNICODE_CI"));
              // The page shows the value, not its SQL source: the domain was created with DEFAULT
              // 'it''s'.
              QCOMPARE(f->DefaultValueEdit->text(), QStringLiteral("it's"));
              // Likewise the condition appears without the CHECK keyword and its parentheses,
              // which the catalogue text does carry.
              QCOMPARE(f->CheckEdit->text(), QStringLiteral("VALUE <> ''"));
              QVERIFY(!f->NotNullCheckBox->isChecked());
              QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), QStringLiteral("dom note"));
          },
          [](TFirebirdNamedDesignFrame *F) {
              // Changes the default, the check and the null flag only. The length 20, the
              // collation id 3, the comment and the row stored in T_DOM must come through the save
              // untouched, and the expected snapshot names them for that reason. The stored 'row
              // one' satisfies both new constraints.
              auto *f = dynamic_cast<TFirebirdDesignDomainFrame *>(F);
              f->DefaultValueEdit->setText(QStringLiteral("a'b"));
              f->CheckEdit->setText(QStringLiteral("VALUE <> 'z'"));
              f->NotNullCheckBox->setChecked(true);
          },
          "37|20|DEFAULT 'a''b'|CHECK (VALUE <> 'z')|1|3|dom note|row one",
          "SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME=%1"}},
        {"exception",
         {"Exceptions", ExcName,
          "SELECT RDB$EXCEPTION_NUMBER, RDB$MESSAGE, RDB$DESCRIPTION FROM RDB$EXCEPTIONS WHERE "
          "RDB$EXCEPTION_NAME=" +
              L(ExcName),
          [](TFirebirdNamedDesignFrame *F) {
              auto *f = dynamic_cast<TFirebirdDesignExceptionFrame *>(F);
              QVERIFY(f);
              QCOMPARE(f->LoadedInfo.Name, ExcName);
              QCOMPARE(f->ExceptionTextEdit->text(), QStringLiteral("It's wrong"));
          },
          [](TFirebirdNamedDesignFrame *F) {
              auto *f = dynamic_cast<TFirebirdDesignExceptionFrame *>(F);
              f->ExceptionTextEdit->setText(QStringLiteral("Now it's \"different\""));
              // Emptying the comment must reach the server too: the expected snapshot ends right
              // after its last separator.
              f->ComFrm->CommentEdit->setPlainText(QString());
          },
          "{NUMBER}|Now it's \"different\"|",
          "SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME=%1"}},
        {"role",
         {"Security/Roles", RolName,
          "SELECT R.RDB$DESCRIPTION, (SELECT LIST(TRIM(P.RDB$USER)) FROM RDB$USER_PRIVILEGES P "
          "WHERE P.RDB$RELATION_NAME=R.RDB$ROLE_NAME AND P.RDB$PRIVILEGE='M') FROM RDB$ROLES R "
          "WHERE R.RDB$ROLE_NAME=" +
              L(RolName),
          [](TFirebirdNamedDesignFrame *F) {
              auto *f = dynamic_cast<TFirebirdDesignRoleFrame *>(F);
              QVERIFY(f);
              QCOMPARE(f->LoadedInfo.Name, RolName);
              QCOMPARE(f->RoleNameEdit->text(), RolName);
              // An existing role has its name locked on the page.
              QVERIFY(!f->RoleNameEdit->isEnabled());
              QCOMPARE(f->LoadedInfo.Members,
                       (QList<TFirebirdRoleMember>{{QStringLiteral("BOB"), false}}));
          },
          [](TFirebirdNamedDesignFrame *F) {
              auto *f = dynamic_cast<TFirebirdDesignRoleFrame *>(F);
              // The line break must survive the trip to the server and back. BOB in the expected
              // snapshot shows that a comment edit leaves the membership alone.
              f->ComFrm->CommentEdit->setPlainText(QStringLiteral("line 1\nline 'two'"));
          },
          "line 1\nline 'two'|BOB", "SELECT COUNT(*) FROM RDB$ROLES WHERE RDB$ROLE_NAME=%1"}},
    };
    return all;
}

} // namespace

class TestFirebirdNamedDesignersLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void opensFromTheTree_data();
    void opensFromTheTree();
    void generatorValue();
    void exceptionNeedsAMessage();
    void roleSaveAsCopiesTheComment();
    void roleRenameKeepsMembersAndPrivileges();
    void createScriptsLoadEqual();

private:
    // The designer opened on its own on the test's database.
    template <class Frame> std::unique_ptr<Frame> open(const QString &Name, bool IsNew = false)
    {
        // Connection, name and new flag are set before Open(), which does the loading. A failed
        // Open() gives null, so callers verify the pointer before they use it.
        auto frame = std::make_unique<Frame>();
        frame->resize(800, 600);
        frame->show();
        frame->SetConnection(&m_conn);
        frame->SetObjectName(Name);
        frame->SetIsNew(IsNew);
        if (!frame->Open())
            return nullptr;
        return frame;
    }

    // Frames made by open() keep a pointer to this connection. They are locals of the test
    // functions, so they are gone before it is.
    TMConnection m_conn;
    // The live server's settings with the database replaced by the test's own, which lets the main
    // window's profile reach the same data as m_conn.
    LiveSetting m_live;
    std::unique_ptr<TestSettingsFolder> m_settings;
};

void TestFirebirdNamedDesignersLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(fb, Server::Firebird);
    m_live = fb;
    m_live.database = connectNewFirebirdDatabase(m_conn, fb, uniqueName(QStringLiteral("fbnamed")));
    // The order matters: an object must exist before its comment, value or grant, and the domain
    // before the table that uses it. T_DOM holds a row so that the domain is altered while data
    // depends on it.
    const QStringList setup{
        "CREATE GENERATOR " + Q(GenName),
        "SET GENERATOR " + Q(GenName) + " TO 7",
        "COMMENT ON GENERATOR " + Q(GenName) + " IS 'gen''s note'",
        "CREATE DOMAIN " + Q(DomName) +
            " AS VARCHAR(20) CHARACTER SET UTF8 DEFAULT 'it''s' CHECK (VALUE <> '') "
            "COLLATE UNICODE_CI",
        "COMMENT ON DOMAIN " + Q(DomName) + " IS 'dom note'",
        "CREATE TABLE T_DOM (LABEL " + Q(DomName) + ")",
        "INSERT INTO T_DOM VALUES ('row one')",
        "CREATE EXCEPTION " + Q(ExcName) + " 'It''s wrong'",
        "COMMENT ON EXCEPTION " + Q(ExcName) + " IS 'exc note'",
        "CREATE ROLE " + Q(RolName),
        "COMMENT ON ROLE " + Q(RolName) + " IS 'rol note'",
        "GRANT " + Q(RolName) + " TO USER BOB",
    };
    for (const QString &sql : setup) {
        try {
            m_conn.ExecuteSQL(sql);
        } catch (const std::exception &e) {
            // Names the statement that failed. A failure in initTestCase() also keeps QTest from
            // running the test functions, which could not work without these objects.
            QFAIL(qPrintable(sql + QStringLiteral(": ") + QString::fromUtf8(e.what())));
        }
    }
}

void TestFirebirdNamedDesignersLive::cleanupTestCase()
{
    // If no connection was made there is no database to remove. DROP DATABASE acts on the one the
    // connection is attached to.
    if (m_conn.Connected())
        execQuietly(m_conn, QStringLiteral("DROP DATABASE"));
}

// Runs before each test function and each data row. The folder comes first, since the
// configurations are created on top of it; CreateAppConfig() reports a problem as text, so empty
// means success.
void TestFirebirdNamedDesignersLive::init()
{
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(CreateAppConfig().isEmpty());
    CreateBookmarksConfig();
}

// Undoes init() in reverse order, so that the configurations are released while their folder still
// exists.
void TestFirebirdNamedDesignersLive::cleanup()
{
    ReleaseBookmarksConfig();
    ReleaseAppConfig();
    m_settings.reset();
}

void TestFirebirdNamedDesignersLive::opensFromTheTree_data()
{
    QTest::addColumn<QString>("kind");
    for (const auto &entry : cases())
        QTest::newRow(qPrintable(entry.first)) << entry.first;
}

void TestFirebirdNamedDesignersLive::opensFromTheTree()
{
    QFETCH(QString, kind);
    const Case &c = cases().at(kind);
    // Gives the first row of the case's query, or an empty string when the object is not there.
    const auto snapshot = [&] {
        const QStringList rows = queryRows(m_conn, c.snapshotSQL);
        return rows.isEmpty() ? QString() : rows.first();
    };
    const QString before = snapshot();
    // Without this check a missing object would give two equal empty snapshots, and the comparison
    // after the unchanged save would pass for nothing.
    QVERIFY(!before.isEmpty());

    // Must precede the main window: the connection node is looked up right after construction, so
    // the profile has to be on disk by then.
    writeProfiles({{QStringLiteral("fb"), QStringLiteral("firebird-1.5"), m_live}});
    auto form = std::make_unique<TMainForm>();
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("fb"), form->ObjectsTree);
    QVERIFY(node && form->ExpandNode(node, true));
    QTreeWidgetItem *folder = node;
    // Each level is expanded before the next is searched, because child() can find only nodes
    // already in the tree.
    for (const QString &text : c.folder.split(u'/')) {
        folder = child(folder, text);
        QVERIFY2(folder && form->ExpandNode(folder, false), qPrintable(text));
    }
    QTreeWidgetItem *object = child(folder, c.name);
    QVERIFY2(object, qPrintable(childTexts(folder).join(u',')));

    DialogAnswers answers;
    TNodeTabSheet *page = form->OpenObjectPage(folder, object, QString(), 0);
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(page);
    auto *frame = dynamic_cast<TFirebirdNamedDesignFrame *>(page->Frame());
    QVERIFY(frame);
    c.checkShown(frame);
    // A failed check inside the callback returns from the callback alone. Without this test the
    // sequence would go on, and the edit would use a cast that may have given null.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!frame->GetModified());

    // Saving what was loaded runs nothing.
    QCOMPARE(frame->GenerateSQL(frame->GetObjectName(), false, false), QStringList());
    // Having nothing to run still counts as a successful save.
    QVERIFY(frame->SaveObject(false, false));
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(snapshot(), before);

    // An edit reaches the server and reloads equal to what the page shows.
    c.edit(frame);
    QVERIFY(frame->GetModified());
    QVERIFY(!frame->GenerateSQL(frame->GetObjectName(), false, false).isEmpty());
    QVERIFY(frame->SaveObject(false, false));
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!frame->GetModified());
    // No difference may remain after the save: the frame's loaded state has to follow what was
    // written, or the next save would send the same edit again.
    QCOMPARE(frame->GenerateSQL(frame->GetObjectName(), false, false), QStringList());
    // Only the exception's text holds {NUMBER}. From a snapshot such as 5|It's wrong|exc note,
    // field 0 gives 5, and the expected text becomes 5|Now it's "different"|. For the other kinds
    // the replacement finds nothing.
    QString edited = c.edited;
    // The exception keeps its number: it was altered, not made anew.
    edited.replace(QStringLiteral("{NUMBER}"), before.section(u'|', 0, 0));
    QCOMPARE(snapshot(), edited);

    page->ClosePage(true);

    // A new object from the same folder, saved under a hostile name.
    form->NewObjectPage(folder);
    // The new page is picked up as the current tab; page and frame still refer to the closed one
    // until they are set again here.
    page = qobject_cast<TNodeTabSheet *>(form->GetObjectsPageControl()->currentWidget());
    QVERIFY(page && page->GetIsNew());
    frame = dynamic_cast<TFirebirdNamedDesignFrame *>(page->Frame());
    QVERIFY(frame);
    // A new exception without a message produces no statements, so this kind alone needs a field
    // filled in before it can be saved.
    if (auto *exception = dynamic_cast<TFirebirdDesignExceptionFrame *>(frame))
        exception->ExceptionTextEdit->setText(QStringLiteral("new one"));
    const QString newName = c.name + QStringLiteral(" 2");
    // Queued before the click, as the save of a new object asks for its name while SaveBtnClick()
    // is running.
    answers.Names.enqueue(newName);
    QVERIFY(frame->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(queryRows(m_conn, c.countSQL.arg(L(newName))), QStringList{"1"});
    QVERIFY(!page->GetIsNew());
    QCOMPARE(frame->GenerateSQL(newName, false, false), QStringList());
    page->ClosePage(true);
    // Locals are destroyed in reverse order, so answers would go before the form. Resetting the
    // form here lets it close while answers is still alive.
    form.reset();
}

// The value reaches SET GENERATOR only as a 64-bit integer; an emptied value says that the
// generator keeps its value, and keeps it.
void TestFirebirdNamedDesignersLive::generatorValue()
{
    const QString name = QStringLiteral("G_VALUE");
    m_conn.ExecuteSQL("CREATE GENERATOR " + Q(name));
    m_conn.ExecuteSQL("SET GENERATOR " + Q(name) + " TO 12");
    // A step of 0 makes GEN_ID return the current value without advancing it, so reading it
    // repeatedly does not disturb the test.
    const QString value = "SELECT GEN_ID(" + Q(name) + ", 0) FROM RDB$DATABASE";
    auto frame = open<TFirebirdDesignSequenceFrame>(name);
    QVERIFY(frame);
    QCOMPARE(frame->ValueEdit->placeholderText(), UIStrings::FbValueKeptHint());

    // The key filter drops letters but lets "-" and "." through.
    frame->ValueEdit->clear();
    // Sent as key events because setText() would not pass through the key filter. The letters a
    // and x are dropped, which leaves 1.5: possible to type, but not an integer.
    QTest::keyClicks(frame->ValueEdit, QStringLiteral("1a.5x"));
    QCOMPARE(frame->ValueEdit->text(), QStringLiteral("1.5"));
    DialogAnswers answers;
    QVERIFY(!frame->SaveObject(false, false));
    QCOMPARE(answers.Errors(), QStringList{UIStrings::FbGeneratorValueInvalid("1.5")});
    // After the refusal the page stays modified, so the input can still be corrected, and the
    // server keeps 12.
    QVERIFY(frame->GetModified());
    QCOMPARE(queryRows(m_conn, value), QStringList{"12"});

    frame->ValueEdit->clear();
    QCOMPARE(frame->GenerateSQL(name, false, false), QStringList());
    QVERIFY(frame->SaveObject(false, false));
    // The one error is the earlier refusal of 1.5; saving the emptied value adds none.
    QCOMPARE(answers.Errors().size(), 1);
    QCOMPARE(queryRows(m_conn, value), QStringList{"12"});
    QVERIFY(!frame->GetModified());

    auto fresh = open<TFirebirdDesignSequenceFrame>(QStringLiteral("G_NEW"), true);
    QVERIFY(fresh);
    QCOMPARE(fresh->ValueEdit->placeholderText(), UIStrings::FbValueStartHint());
}

void TestFirebirdNamedDesignersLive::exceptionNeedsAMessage()
{
    const QString name = QStringLiteral("E_MESSAGE");
    m_conn.ExecuteSQL("CREATE EXCEPTION " + Q(name) + " 'text'");
    auto frame = open<TFirebirdDesignExceptionFrame>(name);
    QVERIFY(frame);
    // Two spaces: a blank message counts as missing, just like an empty one.
    frame->ExceptionTextEdit->setText(QStringLiteral("  "));
    // This edit alone would make the page worth saving, so the disabled buttons can only come from
    // the message rule.
    frame->ComFrm->CommentEdit->setPlainText(QStringLiteral("changed"));
    // Called directly instead of waiting for the timer; the state of the save actions is brought
    // up to date here.
    frame->IdleTimerTimer();
    QVERIFY(frame->GetModified());
    QVERIFY(!frame->SaveBtn->defaultAction()->isEnabled());
    QVERIFY(!frame->SaveAsBtn->defaultAction()->isEnabled());
    QCOMPARE(frame->GenerateSQL(name, false, false), QStringList());
    frame->ExceptionTextEdit->setText(QStringLiteral("other"));
    frame->IdleTimerTimer();
    QVERIFY(frame->SaveBtn->defaultAction()->isEnabled());
}

void TestFirebirdNamedDesignersLive::roleSaveAsCopiesTheComment()
{
    const QString name = QStringLiteral("R_ORIGINAL");
    m_conn.ExecuteSQL("CREATE ROLE " + Q(name));
    m_conn.ExecuteSQL("COMMENT ON ROLE " + Q(name) + " IS 'shared ''note'''");
    auto frame = open<TFirebirdDesignRoleFrame>(name);
    QVERIFY(frame);
    DialogAnswers answers;
    answers.Names.enqueue(QStringLiteral("R_ORIGINAL_COPY"));
    // The second argument asks for Save As, which prompts for a name even though the role exists.
    QVERIFY(frame->SaveObject(false, true));
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts.first().Caption, QStringLiteral("Enter Role Name"));
    QCOMPARE(answers.Prompts.first().Proposed, QStringLiteral("R_ORIGINAL_COPY"));
    // The comment was not edited, so a mere difference from the loaded role would leave it out.
    // Its presence shows that the copy is written as a new object.
    QCOMPARE(queryRows(m_conn, QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$ROLES WHERE "
                                              "RDB$ROLE_NAME='R_ORIGINAL_COPY'")),
             QStringList{"shared 'note'"});
    // The page follows the copy, whose name is fixed now.
    QCOMPARE(frame->RoleNameEdit->text(), QStringLiteral("R_ORIGINAL_COPY"));
    QVERIFY(!frame->RoleNameEdit->isEnabled());
}

// A role is renamed by making a new one: its users and privileges go with it, in one
// transaction with the drop of the old role.
void TestFirebirdNamedDesignersLive::roleRenameKeepsMembersAndPrivileges()
{
    const QString oldName = QStringLiteral("R_OLD \"x\"");
    const QString newName = QStringLiteral("R_NEW 'y'");
    const QStringList setup{
        "CREATE ROLE " + Q(oldName),
        "COMMENT ON ROLE " + Q(oldName) + " IS 'moved'",
        "GRANT " + Q(oldName) + " TO USER BOB WITH ADMIN OPTION",
        "GRANT " + Q(oldName) + " TO USER CAROL",
        "CREATE TABLE T_RN (ID INTEGER, LABEL VARCHAR(5))",
        "GRANT SELECT ON T_RN TO ROLE " + Q(oldName),
        "GRANT UPDATE (LABEL) ON T_RN TO ROLE " + Q(oldName) + " WITH GRANT OPTION",
        "CREATE PROCEDURE P_RN AS BEGIN END",
        "GRANT EXECUTE ON PROCEDURE P_RN TO ROLE " + Q(oldName),
        "CREATE GENERATOR G_RN",
        "GRANT USAGE ON GENERATOR G_RN TO ROLE " + Q(oldName),
    };
    for (const QString &sql : setup)
        m_conn.ExecuteSQL(sql);
    // Read before the rename, since the drop takes the old role's grants with it.
    TFirebirdRoleInfo before;
    QVERIFY(LoadFirebirdRoleInfo(&m_conn, oldName, before));
    // The counts make sure there is something to carry over; two empty lists would also compare
    // equal.
    QCOMPARE(before.Members.size(), 2);
    // SELECT, UPDATE of one column, EXECUTE and USAGE. The two memberships are kept apart in
    // Members.
    QCOMPARE(before.Privileges.size(), 4);

    m_conn.ExecuteScriptAsUnit(GenerateFirebirdRoleRenameSQL(before, newName).join(u'\n'),
                               QStringLiteral(";"));
    TFirebirdRoleInfo after;
    QVERIFY(LoadFirebirdRoleInfo(&m_conn, newName, after));
    QCOMPARE(after.Name, newName);
    QCOMPARE(after.Comment, before.Comment);
    QCOMPARE(after.Members, before.Members);
    QCOMPARE(after.Privileges, before.Privileges);
    TFirebirdRoleInfo gone;
    // Loading a role that does not exist still returns true. The empty name, not the result, tells
    // that it is gone.
    QVERIFY(LoadFirebirdRoleInfo(&m_conn, oldName, gone));
    QVERIFY(gone.Name.isEmpty());
}

// Each create script, run under another name, gives an object that loads equal to the original.
void TestFirebirdNamedDesignersLive::createScriptsLoadEqual()
{
    const auto run = [&](const QStringList &Script) {
        // The names contain a semicolon, so splitting at the delimiter has to leave quoted
        // identifiers whole.
        m_conn.ExecuteScriptAsUnit(Script.join(u'\n'), QStringLiteral(";"));
    };
    TFirebirdSequenceInfo generator, generatorCopy;
    QVERIFY(LoadFirebirdSequenceInfo(&m_conn, GenName, generator));
    // The generators take the name from the info, so changing it there is enough to redirect the
    // whole script to a copy.
    generator.Name = GenName + QStringLiteral(" c");
    run(GenerateFirebirdSequenceCreateSQL(generator));
    QVERIFY(LoadFirebirdSequenceInfo(&m_conn, generator.Name, generatorCopy));
    QCOMPARE(generatorCopy.Name, generator.Name);
    QCOMPARE(generatorCopy.Value, generator.Value);
    QCOMPARE(generatorCopy.Comment, generator.Comment);

    TFirebirdExceptionInfo exception, exceptionCopy;
    QVERIFY(LoadFirebirdExceptionInfo(&m_conn, ExcName, exception));
    exception.Name = ExcName + QStringLiteral(" c");
    run(GenerateFirebirdExceptionCreateSQL(exception));
    QVERIFY(LoadFirebirdExceptionInfo(&m_conn, exception.Name, exceptionCopy));
    QCOMPARE(exceptionCopy.Name, exception.Name);
    QCOMPARE(exceptionCopy.Message, exception.Message);
    QCOMPARE(exceptionCopy.Comment, exception.Comment);

    TFirebirdRoleInfo role, roleCopy;
    QVERIFY(LoadFirebirdRoleInfo(&m_conn, RolName, role));
    role.Name = RolName + QStringLiteral(" c");
    run(GenerateFirebirdRoleCreateSQL(role));
    QVERIFY(LoadFirebirdRoleInfo(&m_conn, role.Name, roleCopy));
    QCOMPARE(roleCopy.Name, role.Name);
    // Members are not compared: the create script is checked for name and comment, the rename test
    // for users and privileges.
    QCOMPARE(roleCopy.Comment, role.Comment);
}

QTEST_MAIN(TestFirebirdNamedDesignersLive)
#include "tst_firebirdnameddesignerslive.moc"
