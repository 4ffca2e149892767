// The MySQL procedure and function designer and definition on MariaDB, each test in two fresh
// databases of its own with a grantee: load and create elsewhere give an equal routine; Run
// shows an OUT value and a function's result; a cancelled parameters dialog runs nothing; a
// save whose CREATE fails leaves the old routine and its grant working; a new routine is
// created without a DROP; a comment change is an ALTER.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "controls/MLogTree.h"
#include "controls/MSynEdit.h"
#include "core/appconfig.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/parametersdlg.h"
#include "dbms/mysql/mysqldesignprocedurefrm.h"
#include "dbms/mysql/mysqlprocedure.h"
#include "platform/dataset/field.h"
#include "shell/bookmarksconfig.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/syneditfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/pages/designprocpage.h"
#include "support/errorboxes.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using TestSupport::execQuietly;
using TestSupport::queryRows;
using TestSupport::uniqueName;

namespace
{

// Quotes one identifier for MySQL. A routine name that needs its database in front goes through
// RoutineFixture::Qualified instead.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::MySQL);
}

// Owns the connection together with the names of everything created through it, so the destructor
// can remove it again. Routines vanish with their databases, but an account belongs to the whole
// server and has to be dropped by itself.
struct RoutineFixture {
    std::unique_ptr<TMConnection> Conn;
    QString Db;
    QString OtherDb;
    QString User;
    QString Grantee;

    // The body of a destructor runs before the members are destroyed, so Conn is still open for
    // the DROP statements. Without a connection nothing was created and there is nothing to drop.
    ~RoutineFixture()
    {
        if (!Conn)
            return;
        // IF EXISTS lets the cleanup pass over objects that Create did not get round to making.
        for (const QString &db : {Db, OtherDb})
            execQuietly(*Conn, "DROP DATABASE IF EXISTS " + Q(db));
        execQuietly(*Conn, "DROP USER IF EXISTS '" + User + "'@'localhost'");
    }

    void Create(std::unique_ptr<TMConnection> Connection)
    {
        // The connection and the three names are stored before the first statement runs. If a
        // statement below fails half way, the destructor still knows what to drop.
        Conn = std::move(Connection);
        Db = uniqueName(QStringLiteral("qrt"));
        OtherDb = uniqueName(QStringLiteral("qro"));
        User = uniqueName(QStringLiteral("qru"));
        Grantee = User + QStringLiteral("@localhost");
        Conn->ExecuteSQL("CREATE DATABASE " + Q(Db));
        Conn->ExecuteSQL("CREATE DATABASE " + Q(OtherDb));
        Conn->ExecuteSQL("CREATE USER '" + User + "'@'localhost'");
        // The procedure turns a = 5 into b = 'v5'. It departs from the server's defaults (not
        // deterministic, SQL SECURITY DEFINER, no comment), so a load or a script that loses one
        // of these shows up as a difference. The doubled quote in the comment is stored as a
        // single one.
        Conn->ExecuteSQL("CREATE PROCEDURE " + Qualified("p") +
                         "(IN a INT, OUT b VARCHAR(20))\n"
                         "DETERMINISTIC\nSQL SECURITY INVOKER\nCOMMENT 'it''s p'\n"
                         "BEGIN\n  SET b = concat('v', a);\nEND");
        // The function doubles its number and puts the text in front: a = 21 with s = 'x' gives
        // 'x42'. It has a return type with a character set and a data access clause, which the
        // procedure lacks.
        Conn->ExecuteSQL("CREATE FUNCTION " + Qualified("f") +
                         "(a INT, s VARCHAR(5)) RETURNS varchar(20) CHARSET utf8mb4\n"
                         "READS SQL DATA\nRETURN concat(s, a * 2)");
        // One grantee for each routine, with different privileges, so the tests can count one
        // entry and see whether it survives a save.
        Conn->ExecuteSQL("GRANT EXECUTE ON PROCEDURE " + Qualified("p") + " TO '" + User +
                         "'@'localhost'");
        Conn->ExecuteSQL("GRANT EXECUTE, ALTER ROUTINE ON FUNCTION " + Qualified("f") + " TO '" +
                         User + "'@'localhost'");
    }

    // An empty Database means the fixture's main one; pass OtherDb to address the copy.
    QString Qualified(const QString &Name, const QString &Database = QString()) const
    {
        return QuoteQualifiedName({Database.isEmpty() ? Db : Database, Name}, DatabaseKind::MySQL);
    }

    // qFail records the failure but does not leave the calling test, which goes on with the info
    // returned here. A routine that does not exist is no failure: loadAndCreateElsewhere expects
    // an info with an empty name for it.
    TMySQLProcedureInfo Load(const QString &Name, bool IsFunction, const QString &Database = {})
    {
        TMySQLProcedureInfo info;
        if (!LoadMySQLProcedureInfo(Conn.get(), Database.isEmpty() ? Db : Database, Name, info,
                                    IsFunction))
            QTest::qFail("load failed", __FILE__, __LINE__);
        return info;
    }

    // Reads the server's own privilege table rather than what the designer loaded, so it is an
    // independent check. The result has one entry for each grant row, in a fixed order, and two
    // calls can be compared as lists.
    QStringList Grants(const QString &Name) const
    {
        return queryRows(*Conn, "SELECT User, Routine_type, Proc_priv FROM mysql.procs_priv "
                                "WHERE Db='" +
                                    Db + "' AND Routine_name='" + Name + "' ORDER BY User");
    }
};

// Returns null when the window does not come up or Open fails, so callers check the result before
// using it. The designer only borrows the fixture's connection; it is a local in the tests and is
// gone before cleanup closes that connection.
std::unique_ptr<TMySQLDesignProcedureFrame> OpenDesigner(RoutineFixture &F, const QString &Name,
                                                         bool IsFunction, bool IsNew = false)
{
    auto designer = std::make_unique<TMySQLDesignProcedureFrame>();
    // Connection, database, type, name and the new flag are what Open works from, so they are set
    // before it is called.
    designer->SetConnection(F.Conn.get());
    designer->SetDatabase(F.Db);
    designer->SetObjectType(IsFunction ? ItemType::Function : ItemType::Procedure);
    designer->SetObjectName(Name);
    designer->SetIsNew(IsNew);
    designer->resize(900, 700);
    designer->show();
    if (!QTest::qWaitForWindowExposed(designer.get()) || !designer->Open())
        return nullptr;
    return designer;
}

// Runs the routine, answering the parameters dialog with Values (none: Cancel), and waits.
bool RunWith(TMySQLDesignProcedureFrame &D, const QStringList &Values, bool Cancel = false)
{
    // The answer is registered before the click so that it is in place when the dialog appears.
    // The lambda captures copies, which keeps it independent of the lifetime of the arguments.
    WhenShown<TParametersDialog>([Values, Cancel](TParametersDialog *Dialog) {
        if (Cancel) {
            Dialog->CancelBtn->click();
            return;
        }
        // The shorter of the two lists ends the loop: surplus values are ignored and surplus
        // editors keep their contents.
        for (int i = 0; i < Values.size() && i < Dialog->Editors.size(); ++i)
            static_cast<QComboBox *>(Dialog->Editors[i])->setEditText(Values[i]);
        Dialog->OKBtn->click();
    });
    D.RunBtnClick();
    // The run goes on after RunBtnClick has returned and needs the event loop to finish, hence
    // processEvents instead of a plain wait. After 30 seconds the result is false, which fails the
    // caller's QVERIFY. A cancelled run is not running, so the loop is not entered.
    QElapsedTimer timer;
    timer.start();
    while (D.IsRunning()) {
        if (timer.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QStringList TabCaptions(const TMySQLDesignProcedureFrame &D)
{
    QStringList captions;
    for (int i = 0; i < D.ResultPageControl->count(); ++i)
        captions << D.ResultPageControl->tabText(i);
    return captions;
}

// Leaves the database out of the comparison, so that a routine and its copy in another database
// count as equal. The fields are listed by hand: one added to TMySQLProcedureInfo goes unchecked
// until it is added here too.
bool SameRoutine(TMySQLProcedureInfo A, TMySQLProcedureInfo B)
{
    A.Database.clear();
    B.Database.clear();
    return A.Name == B.Name && A.Parameters == B.Parameters && A.ReturnType == B.ReturnType &&
           A.Body == B.Body && A.SecurityType == B.SecurityType && A.Definer == B.Definer &&
           A.DataAccess == B.DataAccess && A.Deterministic == B.Deterministic &&
           A.Comment == B.Comment && A.Privileges == B.Privileges;
}

} // namespace

// Qt Test calls init and cleanup around every test function and every data row, so no test sees
// routines or grants left by another.
class TestMySQLDesignProcedureFrameLive : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadAndCreateElsewhere_data();
    void loadAndCreateElsewhere();
    void runShowsOutValueAndResults();
    void runFunction();
    void cancelledParametersRunNothing();
    void failedCreateKeepsOldRoutine();
    void newProcedure();
    void commentOnlyIsAlter();
    void opensAndRunsFromTheTree();

private:
    TestSupport::TempFolder m_folder;
    std::unique_ptr<TestAppSettings> m_settings;
    std::unique_ptr<RoutineFixture> m_fixture;
};

// The macro declares conn, whose ownership then passes to the fixture. The fixture is held by the
// member before Create runs, so cleanup also removes a half-made one.
void TestMySQLDesignProcedureFrameLive::init()
{
    m_settings = std::make_unique<TestAppSettings>();
    QUORNELL_REQUIRE_CONNECTION(conn, "mysql", m_folder);
    m_fixture = std::make_unique<RoutineFixture>();
    m_fixture->Create(std::move(conn));
}

// The reverse of init: the fixture drops its databases and user while the settings still exist.
// Resetting an empty pointer does nothing, so this also holds when init stopped early or a test
// has reset a member itself.
void TestMySQLDesignProcedureFrameLive::cleanup()
{
    m_fixture.reset();
    m_settings.reset();
}

void TestMySQLDesignProcedureFrameLive::loadAndCreateElsewhere_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isFunction");
    QTest::newRow("procedure") << "p" << false;
    QTest::newRow("function") << "f" << true;
}

void TestMySQLDesignProcedureFrameLive::loadAndCreateElsewhere()
{
    QFETCH(QString, name);
    QFETCH(bool, isFunction);
    RoutineFixture &f = *m_fixture;
    const TMySQLProcedureInfo loaded = f.Load(name, isFunction);
    QCOMPARE(loaded.Name, name);
    QVERIFY(!loaded.Body.isEmpty());
    // The fixture granted each routine to one user, and that grant has to be part of the loaded
    // info.
    QCOMPARE(loaded.Privileges.size(), 1);
    if (isFunction) {
        QCOMPARE(loaded.Parameters, QStringLiteral("a INT, s VARCHAR(5)"));
        // Only the start is compared, which leaves room for a collation the server may report
        // after the character set.
        QVERIFY2(loaded.ReturnType.startsWith("varchar(20) CHARSET utf8mb4"),
                 qPrintable(loaded.ReturnType));
        QCOMPARE(loaded.DataAccess, QStringLiteral("READS SQL DATA"));
    } else {
        QCOMPARE(loaded.Parameters, QStringLiteral("IN a INT, OUT b VARCHAR(20)"));
        QCOMPARE(loaded.Comment, QStringLiteral("it's p"));
        QCOMPARE(loaded.SecurityType, QStringLiteral("INVOKER"));
        QVERIFY(loaded.Deterministic);
    }

    // Only the database differs, so the script has to rebuild every other property, the grant
    // included, for SameRoutine to hold below.
    TMySQLProcedureInfo copy = loaded;
    copy.Database = f.OtherDb;
    // The procedure's body contains semicolons, so the script is split at "!!" instead; a
    // semicolon would cut the CREATE in two.
    f.Conn->ExecuteScript(GenerateMySQLProcedureCreateSQL(copy, isFunction).join(u'\n'),
                          QStringLiteral("!!"));
    const TMySQLProcedureInfo again = f.Load(name, isFunction, f.OtherDb);
    QVERIFY(SameRoutine(again, loaded));
    // A procedure and a function of one name are told apart.
    QCOMPARE(f.Load(name, !isFunction).Name, QString());
}

void TestMySQLDesignProcedureFrameLive::runShowsOutValueAndResults()
{
    std::unique_ptr<TMySQLDesignProcedureFrame> d = OpenDesigner(*m_fixture, "p", false);
    QVERIFY(d);
    // Buttons are enabled and disabled by the idle timer's handler. Calling it directly brings
    // them up to date now instead of waiting for the timer.
    d->IdleTimerTimer();
    QVERIFY(d->RunBtn->defaultAction()->isEnabled());
    QVERIFY(d->ResultPane->isHidden());
    // The "x" given for the OUT parameter b must not matter: the procedure sets b to concat('v',
    // 5), so 'v5' comes back as the single result.
    QVERIFY(RunWith(*d, {"5", "x"}));
    QVERIFY(!d->ResultPane->isHidden());
    QCOMPARE(TabCaptions(*d), QStringList({"Messages", "Result 1"}));
    QCOMPARE(d->ResultPane->ResultDataSets.at(0)->Fields()[0]->AsString(), QStringLiteral("v5"));
    // Once the run is over the definition can be edited again.
    QVERIFY(!d->DefinitionFrame->SynEdit->isReadOnly());
    // A second run numbers its results from 1 again.
    QVERIFY(RunWith(*d, {"7", "NULL"}));
    QCOMPARE(TabCaptions(*d), QStringList({"Messages", "Result 1"}));
    QCOMPARE(d->ResultPane->ResultDataSets.at(0)->Fields()[0]->AsString(), QStringLiteral("v7"));
    // An empty owner means the run has given the connection back; otherwise later statements on it
    // would find it busy.
    QVERIFY(m_fixture->Conn->BusyOwner().isEmpty());
}

void TestMySQLDesignProcedureFrameLive::runFunction()
{
    std::unique_ptr<TMySQLDesignProcedureFrame> d = OpenDesigner(*m_fixture, "f", true);
    QVERIFY(d);
    QVERIFY(!d->ReturnTypeComboBox->isHidden());
    // 21 * 2 is 42, and the text with its quote and trailing space fills the five characters of s
    // exactly, giving "it's 42". An unescaped quote would break the statement, and a trimmed value
    // would lose the space.
    QVERIFY(RunWith(*d, {"21", "it's "}));
    QCOMPARE(TabCaptions(*d), QStringList({"Messages", "Result 1"}));
    QCOMPARE(d->ResultPane->ResultDataSets.at(0)->Fields()[0]->AsString(),
             QStringLiteral("it's 42"));
}

void TestMySQLDesignProcedureFrameLive::cancelledParametersRunNothing()
{
    std::unique_ptr<TMySQLDesignProcedureFrame> d = OpenDesigner(*m_fixture, "p", false);
    QVERIFY(d);
    // RunWith returns true here because nothing is running after the cancel, so the proof that
    // nothing ran lies in the missing result tab and the empty message tree.
    QVERIFY(RunWith(*d, {}, true));
    QVERIFY(!d->IsRunning());
    QCOMPARE(TabCaptions(*d), QStringList({"Messages"}));
    QCOMPARE(d->ResultPane->GetMsgTree()->topLevelItemCount(), 0);
}

void TestMySQLDesignProcedureFrameLive::failedCreateKeepsOldRoutine()
{
    RoutineFixture &f = *m_fixture;
    const QStringList grants = f.Grants("p");
    QCOMPARE(grants.size(), 1);
    std::unique_ptr<TMySQLDesignProcedureFrame> d = OpenDesigner(f, "p", false);
    QVERIFY(d);
    // A copy taken before the edit. The server's routine and the designer's own record are both
    // compared with it after the failed save.
    const TMySQLProcedureInfo loaded = d->LoadedProcedure;
    // The missing expression after "b =" is a syntax error, so the server refuses the CREATE.
    const QString broken = QStringLiteral("BEGIN\n  SET b = ;\nEND");
    d->DefinitionFrame->SynEdit->setText(broken);
    QVERIFY(d->GetModified());
    {
        // Collects the error boxes shown during this one save. The scope ends before the later
        // save.
        ErrorBoxes errors;
        QVERIFY(!d->SaveBtnClick());
        QCOMPARE(errors.Texts.size(), 1);
        QVERIFY2(errors.Texts[0].contains("SQL syntax"), qPrintable(errors.Texts[0]));
    }
    // The server holds the old routine with its grant, and it works.
    QVERIFY(SameRoutine(f.Load("p", false), loaded));
    QCOMPARE(f.Grants("p"), grants);
    // User variables belong to the session, so the CALL and the SELECT must go through the same
    // connection. With the old body a = 3 gives 'v3'.
    f.Conn->ExecuteSQL("CALL " + f.Qualified("p") + "(3, @qr_out)");
    QCOMPARE(queryRows(*f.Conn, "SELECT @qr_out"), QStringList{"v3"});
    // The page keeps the edit and compares with the routine as loaded.
    QVERIFY(d->GetModified());
    QCOMPARE(d->DefinitionFrame->SynEdit->text(), broken);
    QVERIFY(SameRoutine(d->LoadedProcedure, loaded));

    // Mended, the next save re-creates it with its grant.
    d->DefinitionFrame->SynEdit->setText("BEGIN\n  SET b = concat('w', a);\nEND");
    QVERIFY(d->SaveBtnClick());
    QVERIFY(!d->GetModified());
    // Compared with the list read before the first save: the grant has come through both the
    // failed save and the successful one.
    QCOMPARE(f.Grants("p"), grants);
    // The new prefix proves that the edited body is now on the server: a = 4 gives 'w4'.
    f.Conn->ExecuteSQL("CALL " + f.Qualified("p") + "(4, @qr_out)");
    QCOMPARE(queryRows(*f.Conn, "SELECT @qr_out"), QStringList{"w4"});
}

void TestMySQLDesignProcedureFrameLive::newProcedure()
{
    RoutineFixture &f = *m_fixture;
    std::unique_ptr<TMySQLDesignProcedureFrame> d = OpenDesigner(f, "newproc", false, true);
    QVERIFY(d);
    // A new routine starts from a template body instead of a load from the server.
    QCOMPARE(d->DefinitionFrame->SynEdit->text(),
             QStringLiteral("BEGIN\n  -- Routine body goes here...\n\nEND"));
    QVERIFY(d->ReturnTypeComboBox->isHidden());
    d->IdleTimerTimer();
    // There is nothing on the server to call until the routine has been saved.
    QVERIFY(!d->RunBtn->defaultAction()->isEnabled());

    // current_user in any case writes no DEFINER clause.
    d->DefinerComboBox->setEditText("Current_User");
    d->ParameterEdit->setText("OUT n INT");
    d->DefinitionFrame->SynEdit->setText("BEGIN\n  SET n = 7;\nEND");
    // The second argument asks for a script that creates the routine; commentOnlyIsAlter passes
    // false to get the changes to an existing one. A DEFINER clause would stand between CREATE and
    // PROCEDURE, so the prefix checked next also proves that none was written.
    const QStringList script = d->GenerateSQL("np", true, false);
    QVERIFY2(script.first().startsWith("CREATE PROCEDURE "), qPrintable(script.join('\n')));
    QVERIFY(!script.join('\n').contains("DROP"));

    // Without a body nothing is generated and Save stays disabled.
    d->DefinitionFrame->SynEdit->setText("\n  \n");
    QVERIFY(d->GenerateSQL("np", true, false).isEmpty());
    d->IdleTimerTimer();
    QVERIFY(!d->SaveBtn->defaultAction()->isEnabled());
    QVERIFY(!d->RunBtn->defaultAction()->isEnabled());

    d->DefinitionFrame->SynEdit->setText("BEGIN\n  SET n = 7;\nEND");
    // Supplies the name that the save of a new routine asks for. The count below shows that it
    // asks once.
    DialogAnswers answers;
    answers.Names.enqueue("np");
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts[0].Caption, QStringLiteral("Enter Procedure Name"));
    // After the save the designer has turned into one for an existing routine: it has taken the
    // entered name and holds the routine as its loaded state, so the next save compares against
    // that.
    QVERIFY(!d->GetIsNew());
    QCOMPARE(d->GetObjectName(), QStringLiteral("np"));
    QCOMPARE(d->LoadedProcedure.Parameters, QStringLiteral("OUT n INT"));
    f.Conn->ExecuteSQL("CALL " + f.Qualified("np") + "(@qr_n)");
    QCOMPARE(queryRows(*f.Conn, "SELECT @qr_n"), QStringList{"7"});
    d->IdleTimerTimer();
    QVERIFY(d->RunBtn->defaultAction()->isEnabled());
}

void TestMySQLDesignProcedureFrameLive::commentOnlyIsAlter()
{
    RoutineFixture &f = *m_fixture;
    std::unique_ptr<TMySQLDesignProcedureFrame> d = OpenDesigner(f, "f", true);
    QVERIFY(d);
    // The quotes in the text check that the comment is escaped on its way to the server and comes
    // back unchanged.
    d->CommentFrame->CommentEdit->setPlainText("new 'note'");
    const QStringList script = d->GenerateSQL("f", false, false);
    // Changing a characteristic by ALTER leaves the routine in place, so its body and grant need
    // not be written again.
    QCOMPARE(script.first(), "ALTER FUNCTION " + f.Qualified("f"));
    QVERIFY(d->SaveBtnClick());
    const TMySQLProcedureInfo after = f.Load("f", true);
    QCOMPARE(after.Comment, QStringLiteral("new 'note'"));
    QCOMPARE(after.Privileges, d->LoadedProcedure.Privileges);
    QCOMPARE(f.Grants("f").size(), 1);
}

// The tree's function node opens this designer as a function; the run command calls it.
void TestMySQLDesignProcedureFrameLive::opensAndRunsFromTheTree()
{
    RoutineFixture &f = *m_fixture;
    // This test sets up its own settings folder and application configuration, so it lets go of
    // the ones from init first. The reset in cleanup then finds an empty pointer.
    m_settings.reset();
    TestSettingsFolder settings;
    QVERIFY(CreateAppConfig().isEmpty());
    CreateBookmarksConfig();
    {
        // The inner scope makes sure that the form and its pages are destroyed before the
        // configurations they work with are released at the end.
        TestSupport::LiveSetting live = TestSupport::liveSetting(TestSupport::Server::MySQL);
        // The profile has to be on disk before the form is built, since the form's tree is
        // searched for it right afterwards.
        writeProfiles({{"maria", "mysql", live}});
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode("maria", form.ObjectsTree);
        QVERIFY(node && form.ExpandNode(node, true));
        // Walks down one level at a time. Each node is expanded before its children are looked up,
        // and a missing level fails with its own name in the message.
        for (const QString &name :
             {QStringLiteral("Databases"), f.Db, QStringLiteral("Functions")}) {
            node = child(node, name);
            QVERIFY2(node && form.ExpandNode(node, false), qPrintable(name));
        }
        QTreeWidgetItem *function = child(node, QStringLiteral("f"));
        QVERIFY(function);
        TNodeTabSheet *page = form.OpenObjectPage(node, function, QString(), 0);
        QVERIFY(page);
        QCOMPARE(typeid(*page), typeid(TDesignProcedurePage));
        auto *designer = qobject_cast<TMySQLDesignProcedureFrame *>(page->Frame());
        QVERIFY(designer);
        QCOMPARE(designer->GetObjectType(), ItemType::Function);
        QCOMPARE(designer->LoadedProcedure.Parameters, QStringLiteral("a INT, s VARCHAR(5)"));
        QVERIFY(!designer->GetModified());

        // Registered before the command, as in RunWith. a = 2 and s = "n" give "n4".
        WhenShown<TParametersDialog>([](TParametersDialog *Dialog) {
            static_cast<QComboBox *>(Dialog->Editors[0])->setEditText(QStringLiteral("2"));
            static_cast<QComboBox *>(Dialog->Editors[1])->setEditText(QStringLiteral("n"));
            Dialog->OKBtn->click();
        });
        form.RunFunction(function);
        // RunFunction can return before the call has finished, so the test waits for the designer
        // to stop running before it reads the results.
        QTRY_VERIFY_WITH_TIMEOUT(!designer->IsRunning(), 30000);
        QCOMPARE(designer->ResultPane->ResultDataSets.size(), size_t(1));
        QCOMPARE(designer->ResultPane->ResultDataSets.at(0)->Fields()[0]->AsString(),
                 QStringLiteral("n4"));
    }
    // Released in the opposite order to their creation.
    ReleaseBookmarksConfig();
    ReleaseAppConfig();
}

QTEST_MAIN(TestMySQLDesignProcedureFrameLive)
#include "tst_mysqldesignprocedurefrmlive.moc"
