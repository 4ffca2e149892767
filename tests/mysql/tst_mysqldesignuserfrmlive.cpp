// The MySQL user designer on the live MariaDB server: an account created through it logs in
// with its password and only with it; a mistyped confirmation creates nothing; a loaded
// account keeps its password when the password edits are left alone; a rename with a new
// password moves the login; neither the preview nor an error box shows a typed password.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "core/appconfig.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqldesignuserfrm.h"
#include "mysqllimitedaccount.h"
#include "shell/bookmarksconfig.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/pages/designuserpage.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include "controls/MStringGrid.h"
#include "controls/MSynEdit.h"
#include "controls/MTreeView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using D = TMySQLDesignUserFrame;

namespace
{

// Whether the account can open a session with that password.
bool CanLogIn(const QString &User, const QString &Password)
{
    const TestSupport::LiveSetting live = TestSupport::liveSetting(TestSupport::Server::MySQL);
    TMConnection conn;
    conn.SetProtocol(QStringLiteral("mysql"));
    conn.SetHostName(live.host);
    conn.SetPort(live.port);
    conn.SetUser(User);
    conn.SetPassword(Password);
    try {
        conn.Connect();
    } catch (const std::exception &) {
        return false;
    }
    const bool connected = conn.Connected();
    conn.Disconnect();
    return connected;
}

// The grid row of a privilege keyword; -1 when none.
int PrivilegeRow(const D &Designer, const QString &Keyword)
{
    TMStringGrid *grid = Designer.UserPrivilegesFrame->PrivilegesGrid;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
        const auto *data = dynamic_cast<const TPrivilegeItemData *>(
            grid->GetCellData(TPrivilegesFrame::PrivilegeCol, row));
        if (data && data->Name == Keyword)
            return row;
    }
    return -1;
}

void TypePassword(D &Designer, const QString &Password, const QString &Confirmation)
{
    Designer.PasswordEdit->setText(Password);
    Designer.ConfirmPasswordEdit->setText(Confirmation);
}

} // namespace

class TestMySQLDesignUserFrameLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void createdAccountLogsIn();
    void wrongConfirmationIsRefused_data();
    void wrongConfirmationIsRefused();
    void untouchedPasswordIsKept();
    void renameWithNewPassword();
    void quotedPasswordWithoutBackslashEscapes();
    void saveAsNeedsATypedPassword();
    void accountWithoutHost_data();
    void accountWithoutHost();
    void halfRunCreateFollowsTheAccount();
    void opensFromTheTree();

private:
    // An account name of the test's own, dropped afterwards.
    QString NewUser();
    // The designer on Account (user@host), or on a new account when Account is empty; on the
    // test's connection unless another is given.
    std::unique_ptr<D> OpenDesigner(const QString &Account, TMConnection *Conn = nullptr);
    // The designer on a new account with the user (host "%") and the passwords typed.
    std::unique_ptr<D> OpenNewAccount(const QString &User, const QString &Password,
                                      const QString &Confirmation, TMConnection *Conn = nullptr);
    int AccountCount(const QString &User);

    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
    QStringList m_users;
};

void TestMySQLDesignUserFrameLive::init()
{
    QUORNELL_REQUIRE_CONNECTION(conn, "mysql", m_folder);
    m_conn = std::move(conn);
}

void TestMySQLDesignUserFrameLive::cleanup()
{
    if (m_conn)
        for (const QString &user : std::as_const(m_users))
            TestSupport::execQuietly(*m_conn, "DROP USER IF EXISTS '" + user + "'@'%'");
    m_users.clear();
    m_conn.reset();
}

QString TestMySQLDesignUserFrameLive::NewUser()
{
    m_users << TestSupport::uniqueName(QStringLiteral("qmusr"));
    return m_users.last();
}

std::unique_ptr<D> TestMySQLDesignUserFrameLive::OpenDesigner(const QString &Account,
                                                              TMConnection *Conn)
{
    auto designer = std::make_unique<D>();
    designer->SetConnection(Conn ? Conn : m_conn.get());
    designer->SetObjectType(ItemType::User);
    designer->SetObjectName(Account);
    designer->SetIsNew(Account.isEmpty());
    designer->resize(800, 600);
    designer->show();
    if (!QTest::qWaitForWindowExposed(designer.get()) || !designer->Open())
        return nullptr;
    return designer;
}

std::unique_ptr<D> TestMySQLDesignUserFrameLive::OpenNewAccount(const QString &User,
                                                                const QString &Password,
                                                                const QString &Confirmation,
                                                                TMConnection *Conn)
{
    std::unique_ptr<D> designer = OpenDesigner(QString(), Conn);
    if (designer) {
        designer->UserNameEdit->setText(User);
        designer->HostEdit->setText("%");
        TypePassword(*designer, Password, Confirmation);
    }
    return designer;
}

int TestMySQLDesignUserFrameLive::AccountCount(const QString &User)
{
    return TestSupport::queryRows(*m_conn, "SELECT COUNT(*) FROM mysql.user WHERE User='" +
                                               EscapeSQLString(User, DatabaseKind::MySQL) + "'")
        .value(0)
        .toInt();
}

// Typed user, host, password and a global privilege: the account logs in with that password
// (one that quotes, escapes and splits statements) and not without it; the preview shows the
// placeholder in its place.
void TestMySQLDesignUserFrameLive::createdAccountLogsIn()
{
    const QString user = NewUser();
    const QString password = "p;a'ss\\wd\"1";
    std::unique_ptr<D> opened = OpenNewAccount(user, password, password);
    QVERIFY(opened);
    D &d = *opened;
    const int select = PrivilegeRow(d, "PROCESS");
    QVERIFY(select >= 0);
    d.UserPrivilegesFrame->PrivilegesGridSetCheckboxState(TPrivilegesFrame::GrantCol, select,
                                                          cbChecked);
    QVERIFY(d.SaveBtn->isEnabled());

    d.PageControl->setCurrentWidget(d.PreviewTab);
    const QString preview = d.PreviewFrame->SynEdit->text();
    QVERIFY2(preview.contains("IDENTIFIED BY '********'"), qPrintable(preview));
    QVERIFY(!preview.contains("ss\\\\wd"));
    QVERIFY(!preview.contains("p;a"));
    d.PageControl->setCurrentWidget(d.GeneralTab);

    MessageBoxes boxes;
    QVERIFY(d.SaveBtnClick());
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('\n')));
    QVERIFY(!d.GetIsNew());
    QVERIFY(!d.GetModified());
    QCOMPARE(d.GetObjectName(), user + "@%");
    QCOMPARE(d.PasswordEdit->text(), MySQLPasswordPlaceholder);
    QCOMPARE(TestSupport::queryRows(*m_conn, "SELECT Process_priv, Select_priv FROM mysql.user "
                                             "WHERE User='" +
                                                 user + "' AND Host='%'"),
             QStringList{"Y|N"});
    QVERIFY(CanLogIn(user, password));
    QVERIFY(!CanLogIn(user, QString()));
    QVERIFY(!CanLogIn(user, MySQLPasswordPlaceholder));
}

void TestMySQLDesignUserFrameLive::wrongConfirmationIsRefused_data()
{
    QTest::addColumn<bool>("bySave");
    QTest::newRow("save") << true;
    QTest::newRow("leaving the tab") << false;
}

// The confirmation is checked when saving and when leaving the tab: the error box, the focus
// on the confirmation, and no account on the server.
void TestMySQLDesignUserFrameLive::wrongConfirmationIsRefused()
{
    QFETCH(bool, bySave);
    const QString user = NewUser();
    std::unique_ptr<D> opened = OpenNewAccount(user, "right-one", "wrong-one");
    QVERIFY(opened);
    D &d = *opened;

    MessageBoxes boxes(QMessageBox::Ok);
    if (bySave) {
        QVERIFY(!d.SaveBtnClick());
        QVERIFY(d.GetModified());
        QVERIFY(d.GetIsNew());
    } else {
        d.PageControl->setCurrentWidget(d.AdvanceTab);
        QCOMPARE(d.PageControl->currentWidget(), d.GeneralTab);
    }
    QCOMPARE(boxes.Texts, QStringList{"Confirm password does not match!"});
    QCOMPARE(d.focusWidget(), d.ConfirmPasswordEdit);
    QCOMPARE(AccountCount(user), 0);

    // Once they agree the tab may change.
    d.ConfirmPasswordEdit->setText("right-one");
    d.PageControl->setCurrentWidget(d.AdvanceTab);
    QCOMPARE(d.PageControl->currentWidget(), d.AdvanceTab);
    QCOMPARE(boxes.Texts.size(), 1);
}

// A loaded account: the stored hash stays on the server, the edits show what it holds, and a
// save that leaves the password edits alone (the old-hashing box checked) keeps the password
// while it changes a limit and revokes a privilege.
void TestMySQLDesignUserFrameLive::untouchedPasswordIsKept()
{
    const QString user = NewUser();
    const QString account = "'" + user + "'@'%'";
    m_conn->ExecuteSQL("CREATE USER " + account + " IDENTIFIED BY 'orig-pw'");
    m_conn->ExecuteSQL("GRANT SELECT, RELOAD ON *.* TO " + account +
                       " REQUIRE SSL WITH MAX_QUERIES_PER_HOUR 7 MAX_USER_CONNECTIONS 3");
    const QString hash =
        TestSupport::queryRows(*m_conn, "SELECT authentication_string FROM mysql.user WHERE "
                                        "User='" +
                                            user + "'")
            .value(0);
    QVERIFY(!hash.isEmpty());

    std::unique_ptr<D> opened = OpenDesigner(user + "@%");
    QVERIFY(opened);
    D &d = *opened;
    QCOMPARE(d.LoadedUser.Password, MySQLPasswordPlaceholder);
    QVERIFY(!d.LoadedUser.PasswordHashed);
    QCOMPARE(d.PasswordEdit->text(), MySQLPasswordPlaceholder);
    QCOMPARE(d.ConfirmPasswordEdit->text(), MySQLPasswordPlaceholder);
    QCOMPARE(d.MaxQueriesEdit->text(), "7");
    QCOMPARE(d.MaxUserConnectionsEdit->text(), "3");
    QCOMPARE(d.SSLTypeComboBox->currentText(), "ANY");
    QVERIFY(!d.IssuerEdit->isEnabled());
    TMStringGrid *grid = d.UserPrivilegesFrame->PrivilegesGrid;
    QCOMPARE(grid->Cells(TPrivilegesFrame::GrantCol, PrivilegeRow(d, "SELECT")), "1");
    QCOMPARE(grid->Cells(TPrivilegesFrame::GrantCol, PrivilegeRow(d, "RELOAD")), "1");
    QCOMPARE(grid->Cells(TPrivilegesFrame::GrantCol, PrivilegeRow(d, "INSERT")), "0");
    QVERIFY(!d.GetModified());

    d.UseOldPasswordCheckBox->setChecked(true);
    d.MaxQueriesEdit->setText("10");
    d.UserPrivilegesFrame->PrivilegesGridSetCheckboxState(TPrivilegesFrame::GrantCol,
                                                          PrivilegeRow(d, "RELOAD"), cbUnchecked);
    const QStringList script = d.GenerateSQL(d.EditedName(), false, false);
    QCOMPARE(script,
             (QStringList{"GRANT USAGE ON *.* TO '" + user + "'@'%' WITH MAX_QUERIES_PER_HOUR 10;",
                          "", "REVOKE RELOAD ON *.* FROM '" + user + "'@'%';"}));
    MessageBoxes boxes;
    QVERIFY(d.SaveBtnClick());
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('\n')));
    QCOMPARE(
        TestSupport::queryRows(*m_conn, "SELECT authentication_string, max_questions, Select_priv, "
                                        "Reload_priv FROM mysql.user WHERE User='" +
                                            user + "'"),
        QStringList{hash + "|10|Y|N"});
}

// New user name and password on the page of an existing account: the old name is gone, the
// new one logs in with the new password.
void TestMySQLDesignUserFrameLive::renameWithNewPassword()
{
    const QString user = NewUser();
    const QString renamed = NewUser();
    m_conn->ExecuteSQL("CREATE USER '" + user + "'@'%' IDENTIFIED BY 'first-pw'");
    std::unique_ptr<D> opened = OpenDesigner(user + "@%");
    QVERIFY(opened);
    D &d = *opened;
    d.UserNameEdit->setText(renamed);
    TypePassword(d, "second-pw", "second-pw");
    MessageBoxes boxes;
    QVERIFY(d.SaveBtnClick());
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('\n')));
    QCOMPARE(d.GetObjectName(), renamed + "@%");
    QCOMPARE(AccountCount(user), 0);
    QVERIFY(CanLogIn(renamed, "second-pw"));
    QVERIFY(!CanLogIn(renamed, "first-pw"));
}

// A session that takes backslashes literally: a quote in the password still stays inside its
// literal, so the account is created and logs in with exactly that password.
void TestMySQLDesignUserFrameLive::quotedPasswordWithoutBackslashEscapes()
{
    const QString user = NewUser();
    m_conn->ExecuteSQL("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");
    std::unique_ptr<D> opened = OpenNewAccount(user, "se'cret42", "se'cret42");
    QVERIFY(opened);
    D &d = *opened;
    MessageBoxes boxes;
    QVERIFY(d.SaveBtnClick());
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('\n')));
    QVERIFY(!d.GetIsNew());
    QVERIFY(CanLogIn(user, "se'cret42"));
    QVERIFY(!CanLogIn(user, "se"));
}

// Save As cannot take over the stored password: with the placeholder still in the edits it is
// refused; with a typed one the copy is created under the name given in the prompt and logs
// in with it, while the original keeps its own.
void TestMySQLDesignUserFrameLive::saveAsNeedsATypedPassword()
{
    const QString user = NewUser();
    const QString copy = NewUser();
    m_conn->ExecuteSQL("CREATE USER '" + user + "'@'%' IDENTIFIED BY 'orig-pw'");
    std::unique_ptr<D> opened = OpenDesigner(user + "@%");
    QVERIFY(opened);
    D &d = *opened;
    {
        DialogAnswers answers;
        QVERIFY(!d.SaveAsBtnClick());
        QCOMPARE(answers.Errors().size(), 1);
        QVERIFY(answers.Prompts.isEmpty());
    }
    QCOMPARE(AccountCount(copy), 0);

    TypePassword(d, "copy-pw", "copy-pw");
    DialogAnswers answers;
    answers.Names.enqueue(copy + "@%");
    QVERIFY(d.SaveAsBtnClick());
    QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join('\n')));
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts.first().Caption, "Enter User Name");
    QCOMPARE(answers.Prompts.first().Proposed, user + "_copy@%");
    QCOMPARE(d.GetObjectName(), copy + "@%");
    QCOMPARE(d.UserNameEdit->text(), copy);
    QVERIFY(CanLogIn(copy, "copy-pw"));
    QVERIFY(CanLogIn(user, "orig-pw"));
}

void TestMySQLDesignUserFrameLive::accountWithoutHost_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("new account") << false;
    QTest::newRow("copy named without host") << true;
}

// An account created without a host is held by the server under "%": the page names it so,
// and its next save changes that account instead of creating it again.
void TestMySQLDesignUserFrameLive::accountWithoutHost()
{
    QFETCH(bool, saveAs);
    const QString user = NewUser();
    std::unique_ptr<D> opened;
    DialogAnswers answers;
    if (saveAs) {
        const QString original = NewUser();
        m_conn->ExecuteSQL("CREATE USER '" + original + "'@'%' IDENTIFIED BY 'orig-pw'");
        opened = OpenDesigner(original + "@%");
        QVERIFY(opened);
        TypePassword(*opened, "pw", "pw");
        answers.Names.enqueue(user + "@");
        QVERIFY(opened->SaveAsBtnClick());
    } else {
        opened = OpenNewAccount(user, "pw", "pw");
        QVERIFY(opened);
        opened->HostEdit->clear();
        QCOMPARE(opened->EditedName(), user + "@%");
        QVERIFY(opened->SaveBtnClick());
    }
    QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join('\n')));
    D &d = *opened;
    QCOMPARE(d.GetObjectName(), user + "@%");
    QCOMPARE(d.HostEdit->text(), "%");
    QCOMPARE(d.LoadedUser.Host, "%");
    QVERIFY(!d.GetModified());

    d.MaxQueriesEdit->setText("7");
    QVERIFY(d.SaveBtnClick());
    QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join('\n')));
    QCOMPARE(TestSupport::queryRows(*m_conn, "SELECT max_questions FROM mysql.user WHERE User='" +
                                                 user + "' AND Host='%'"),
             QStringList{"7"});
    QVERIFY(CanLogIn(user, "pw"));
}

// A new account whose CREATE ran but whose next statement failed (the saving account may
// create accounts but not grant): the page edits the account the server now holds, so the
// next save changes it instead of creating it again.
void TestMySQLDesignUserFrameLive::halfRunCreateFollowsTheAccount()
{
    MySQLLimitedAccount admin(*m_conn, {"CREATE USER ON *.*", "SELECT ON mysql.*"});
    QVERIFY(admin.Conn);

    const QString user = NewUser();
    std::unique_ptr<D> opened = OpenNewAccount(user, "half-pw", "half-pw", admin.Conn.get());
    QVERIFY(opened);
    D &d = *opened;
    d.SSLTypeComboBox->setCurrentText("SPECIFIED");
    d.SubjectEdit->setText("CN=it's");
    {
        MessageBoxes boxes;
        QVERIFY(!d.SaveBtnClick());
        QCOMPARE(boxes.Texts.size(), 1);
    }
    QCOMPARE(AccountCount(user), 1);
    QVERIFY(CanLogIn(user, "half-pw"));
    QVERIFY(!d.GetIsNew());
    QVERIFY(d.GetModified());
    QCOMPARE(d.LoadedUser.User, user);
    QCOMPARE(d.PasswordEdit->text(), "half-pw");
    const QStringList next = d.GenerateSQL(d.GetObjectName(), d.GetIsNew(), false);
    QVERIFY(!next.isEmpty());
    QVERIFY2(!next.join('\n').contains("CREATE USER"), qPrintable(next.join('\n')));
    QVERIFY2(next.join('\n').contains("SUBJECT 'CN=it''s'"), qPrintable(next.join('\n')));
}

// The account's node under the connection's Users folder opens this designer, loaded.
void TestMySQLDesignUserFrameLive::opensFromTheTree()
{
    const QString user = NewUser();
    m_conn->ExecuteSQL("CREATE USER '" + user + "'@'%' WITH MAX_UPDATES_PER_HOUR 4");
    TestSettingsFolder settings;
    QVERIFY(CreateAppConfig().isEmpty());
    CreateBookmarksConfig();
    {
        TestSupport::LiveSetting live = TestSupport::liveSetting(TestSupport::Server::MySQL);
        writeProfiles({{"maria", "mysql", live}});
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode("maria", form.ObjectsTree);
        QVERIFY(node && form.ExpandNode(node, true));
        for (const QString &name : {QStringLiteral("Security"), QStringLiteral("Users")}) {
            node = child(node, name);
            QVERIFY2(node && form.ExpandNode(node, false), qPrintable(name));
        }
        QTreeWidgetItem *account = child(node, user + "@%");
        QVERIFY(account);
        TNodeTabSheet *page = form.OpenObjectPage(node, account, QString(), 0);
        QVERIFY(page);
        QCOMPARE(typeid(*page), typeid(TDesignUserPage));
        auto *designer = qobject_cast<D *>(page->Frame());
        QVERIFY(designer);
        QCOMPARE(designer->UserNameEdit->text(), user);
        QCOMPARE(designer->HostEdit->text(), "%");
        QCOMPARE(designer->MaxUpdatesEdit->text(), "4");
        QCOMPARE(page->windowTitle(), user + "@% (maria)");
        QVERIFY(!designer->GetModified());
    }
    ReleaseBookmarksConfig();
    ReleaseAppConfig();
}

QTEST_MAIN(TestMySQLDesignUserFrameLive)
#include "tst_mysqldesignuserfrmlive.moc"
