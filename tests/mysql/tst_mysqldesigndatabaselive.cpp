// The MySQL database designer on the live MariaDB server: a new database created with its
// defaults and a grant and reloaded as created; an existing one whose collation and grants
// change; an unchanged one saves nothing.

#include "controls/MStringGrid.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqldesigndatabasefrm.h"
#include "mysqllimitedaccount.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "support/errorboxes.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"

#include <QComboBox>
#include <QToolButton>
#include <QtTest>

using D = TMySQLDesignDatabaseFrame;

namespace
{

// For names used as identifiers. The test database's name contains backticks, so putting it into a
// statement unquoted would break the SQL; as a string literal it needs EscapeSQLString instead.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::MySQL);
}

// Selects the grantee and sets the Grant check of one privilege, as a click does.
void SetGrant(TPrivilegesFrame *Frame, const QString &Grantee, const QString &Privilege, bool On)
{
    QTreeWidgetItem *item = nullptr;
    for (int i = 0; i < Frame->UsersListView->topLevelItemCount() && !item; ++i)
        if (Frame->UsersListView->topLevelItem(i)->text(0) == Grantee)
            item = Frame->UsersListView->topLevelItem(i);
    // A failed check in this helper returns from the helper alone. The test is marked as failed,
    // but its caller runs on to its next statement.
    QVERIFY2(item, qPrintable(Grantee));
    Frame->UsersListView->setCurrentItem(item);
    // The selection handler is called directly, before the grid is searched, so that the grid
    // stands for the grantee just selected.
    Frame->UsersListViewSelectItem();
    TMStringGrid *grid = Frame->PrivilegesGrid;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
        // The cast gives null for a row whose first cell carries no privilege data, and such a row
        // is passed over.
        const auto *data = dynamic_cast<TPrivilegeItemData *>(grid->GetCellData(0, row));
        if (data && data->Name == Privilege) {
            Frame->PrivilegesGridSetCheckboxState(TPrivilegesFrame::GrantCol, row,
                                                  On ? cbChecked : cbUnchecked);
            return;
        }
    }
    // Reached when no row carries the privilege, since a match returns from inside the loop.
    QFAIL(qPrintable(Privilege));
}

// Chooses a character set as the user does: the list entry, then its collations.
void ChooseCharacterSet(D &Designer, const QString &Name)
{
    QComboBox *combo = Designer.CharacterSetComboBox;
    // The name is matched together with the " -- " that follows it in the entry, so asking for
    // utf16 cannot pick utf16le.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(Name + " -- ")) {
            combo->setCurrentIndex(i);
            // Setting the index in code does not send the combo box's activated signal, which
            // belongs to a user's choice, so the handler is called here. The collation list
            // depends on it.
            Designer.CharacterSetComboBoxSelect();
            return;
        }
    QFAIL(qPrintable(Name));
}

} // namespace

// Every test function gets a fresh connection, database name and account from init(), and
// cleanup() removes them, so the tests do not depend on each other's order. The database itself is
// not made by init(): a test creates it through the designer or by SQL, or does without.
class TestMySQLDesignDatabaseLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void createWithGrantAndReload();
    void alterCollationAndGrants();
    void halfRunCreateFollowsTheDatabase();

    void collationsOfTheChosenSet_data();
    void collationsOfTheChosenSet();

private:
    // On the test's connection unless another is given.
    std::unique_ptr<D> OpenDesigner(const QString &Name, TMConnection *Conn = nullptr);
    QString Db(const QString &Name) const;

    // Declared before the connection that is opened with it, so it is destroyed after it.
    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
    QString m_db;
    QString m_user;
    // The account as the privileges frame lists it, user@host without quotes. SQL statements build
    // the quoted form from m_user instead.
    QString m_grantee;
};

void TestMySQLDesignDatabaseLive::init()
{
    QUORNELL_REQUIRE_CONNECTION(conn, "mysql", m_folder);
    m_conn = std::move(conn);
    // A name that needs quoting and escaping.
    m_db = TestSupport::uniqueName("qmd") + QString::fromUtf8(" it's `\u00e4`");
    m_user = TestSupport::uniqueName("qmdu");
    m_grantee = m_user + "@localhost";
    // The account has to exist before a designer opens, because SetGrant looks for it among the
    // listed grantees.
    m_conn->ExecuteSQL("CREATE USER '" + m_user + "'@'localhost'");
}

void TestMySQLDesignDatabaseLive::cleanup()
{
    // The connection is still null if init() ended before handing it over, and then there is
    // nothing to drop.
    if (!m_conn)
        return;
    // IF EXISTS matters because the collation tests never create the database.
    TestSupport::execQuietly(*m_conn, "DROP DATABASE IF EXISTS " + Q(m_db));
    TestSupport::execQuietly(*m_conn, "DROP USER IF EXISTS '" + m_user + "'@'localhost'");
    // Last, since both drops run over this connection. The designers that borrowed it were locals
    // of the test and are gone by now.
    m_conn.reset();
}

// An empty name opens a new, unsaved database under a placeholder name; any other name opens an
// existing one. The result is null if the window never shows or Open() fails, so callers check it
// first. The connection is borrowed and must outlive the designer.
std::unique_ptr<D> TestMySQLDesignDatabaseLive::OpenDesigner(const QString &Name,
                                                             TMConnection *Conn)
{
    auto designer = std::make_unique<D>();
    designer->SetConnection(Conn ? Conn : m_conn.get());
    designer->SetObjectType(ItemType::Database);
    designer->SetObjectName(Name.isEmpty() ? QStringLiteral("newdatabase") : Name);
    designer->SetIsNew(Name.isEmpty());
    designer->resize(800, 600);
    designer->show();
    if (!QTest::qWaitForWindowExposed(designer.get()) || !designer->Open())
        return nullptr;
    return designer;
}

// Character set, collation and the user's privileges as the server holds them.
QString TestMySQLDesignDatabaseLive::Db(const QString &Name) const
{
    const QString escaped = EscapeSQLString(Name, DatabaseKind::MySQL);
    QStringList state = TestSupport::queryRows(
        *m_conn, "SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM "
                 "INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME='" +
                     escaped + "'");
    // A user without privileges on this database has no row here and adds nothing, so the result
    // ends after the collation.
    state << TestSupport::queryRows(*m_conn, "SELECT Select_priv, Insert_priv, Event_priv FROM "
                                             "mysql.db WHERE Db='" +
                                                 escaped + "' AND User='" + m_user + "'");
    // Columns are joined by "|" and the two rows by a space. "utf8mb4|utf8mb4_bin Y|N|Y" thus
    // means that SELECT and EVENT are granted and INSERT is not.
    return state.join(u' ');
}

void TestMySQLDesignDatabaseLive::createWithGrantAndReload()
{
    std::unique_ptr<D> opened = OpenDesigner(QString());
    QVERIFY(opened);
    D &d = *opened;
    // The first entry is blank and stands for no chosen character set.
    QCOMPARE(d.CharacterSetComboBox->itemText(0), QString());
    ChooseCharacterSet(d, "utf8mb4");
    // The collations offered are the character set's.
    QVERIFY(d.CollationComboBox->findText("utf8mb4_bin") > 0);
    // findText gives -1 for a missing entry, so no latin1 collation may be left in the list.
    QCOMPARE(d.CollationComboBox->findText("latin1_bin"), -1);
    d.CollationComboBox->setCurrentText("utf8mb4_bin");
    SetGrant(d.DBPrivilegesFrame, m_grantee, "SELECT", true);
    SetGrant(d.DBPrivilegesFrame, m_grantee, "EVENT", true);
    QVERIFY(d.GetModified());

    // Must exist, with the name queued, before the save, because saving a new database asks for
    // its name.
    DialogAnswers answers;
    answers.Names.enqueue(m_db);
    QVERIFY2(d.SaveBtnClick(), qPrintable(answers.Errors().join('\n')));
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(answers.Prompts[0].Caption, "Enter Database Name");
    QCOMPARE(Db(m_db), "utf8mb4|utf8mb4_bin Y|N|Y");
    QVERIFY(!d.GetIsNew());
    QVERIFY(!d.GetModified());
    QCOMPARE(d.GetObjectName(), m_db);
    QCOMPARE(d.LoadedDatabase.CharacterSet, "utf8mb4");
    QCOMPARE(d.LoadedDatabase.Collation, "utf8mb4_bin");
    // After the save the loaded state equals the page, so comparing them yields no statement. A
    // stale loaded state would send the same changes again.
    QCOMPARE(d.GenerateSQL(m_db, false, false), QStringList());

    // A page opened on it shows what was created.
    std::unique_ptr<D> reopened = OpenDesigner(m_db);
    QVERIFY(reopened);
    QVERIFY(reopened->CharacterSetComboBox->currentText().startsWith("utf8mb4 -- "));
    QCOMPARE(reopened->CollationComboBox->currentText(), "utf8mb4_bin");
    const TUsersPrivilegesInfo shown = reopened->DBPrivilegesFrame->GetUsersPrivileges();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].Name, m_grantee);
    QStringList held;
    for (const TPrivilegeInfo &p : shown[0].Privileges)
        held << p.Name;
    // Just the privileges that are held come back, SELECT before EVENT; the comparison depends on
    // that order.
    QCOMPARE(held, (QStringList{"SELECT", "EVENT"}));
    QVERIFY(!reopened->GetModified());
    QVERIFY(!reopened->SaveBtn->isEnabled());
}

void TestMySQLDesignDatabaseLive::alterCollationAndGrants()
{
    m_conn->ExecuteSQL("CREATE DATABASE " + Q(m_db) +
                       " CHARACTER SET latin1 COLLATE "
                       "latin1_swedish_ci");
    m_conn->ExecuteSQL("GRANT SELECT, INSERT ON " + Q(m_db) + ".* TO '" + m_user + "'@'localhost'");
    std::unique_ptr<D> opened = OpenDesigner(m_db);
    QVERIFY(opened);
    D &d = *opened;
    QCOMPARE(d.CollationComboBox->currentText(), "latin1_swedish_ci");
    // Opening alone must not count as a change, otherwise an untouched page would offer to save.
    QCOMPARE(d.GenerateSQL(m_db, false, false), QStringList());
    QVERIFY(!d.SaveBtn->isEnabled());

    d.CollationComboBox->setCurrentText("latin1_bin");
    // SELECT was granted as well and stays checked, so the statements below revoke INSERT alone.
    SetGrant(d.DBPrivilegesFrame, m_grantee, "INSERT", false);
    QVERIFY(d.GetModified());
    const QString quoted = QuoteQualifiedName({m_db, "*"}, DatabaseKind::MySQL);
    // The character set is still latin1 and is left out of the ALTER. The blank entry separates
    // the two statements.
    QCOMPARE(d.GetPreviewSQL(false),
             (QStringList{"ALTER DATABASE " + Q(m_db) + " DEFAULT COLLATE='latin1_bin';", "",
                          "REVOKE INSERT ON " + quoted + " FROM '" + m_user + "'@'localhost';"}));
    ErrorBoxes errors;
    QVERIFY2(d.SaveBtnClick(), qPrintable(errors.Texts.join('\n')));
    QCOMPARE(Db(m_db), "latin1|latin1_bin Y|N|N");
    QVERIFY(!d.GetModified());
    QCOMPARE(d.GenerateSQL(m_db, false, false), QStringList());
}

// Saved by an account that may create databases but not grant: the CREATE DATABASE stays and
// the grant is refused. The page follows the database, keeps the grant the user gave, and the
// next save sends only that grant.
void TestMySQLDesignDatabaseLive::halfRunCreateFollowsTheDatabase()
{
    // Declared before the designer that borrows its connection, so that the designer is destroyed
    // first.
    MySQLLimitedAccount creator(*m_conn, {"CREATE, SELECT ON *.*"});
    QVERIFY(creator.Conn);
    std::unique_ptr<D> opened = OpenDesigner(QString(), creator.Conn.get());
    QVERIFY(opened);
    D &d = *opened;
    ChooseCharacterSet(d, "utf8mb4");
    d.CollationComboBox->setCurrentText("utf8mb4_bin");
    SetGrant(d.DBPrivilegesFrame, m_grantee, "SELECT", true);
    DialogAnswers answers;
    answers.Names.enqueue(m_db);
    // The save reports failure although its first statement took effect: CREATE DATABASE cannot be
    // rolled back.
    QVERIFY(!d.SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    // No privilege part follows the collation, which shows that the grant was refused.
    QCOMPARE(Db(m_db), "utf8mb4|utf8mb4_bin");

    QCOMPARE(d.GetObjectName(), m_db);
    QVERIFY(!d.GetIsNew());
    // The page is no longer new but still modified, because the grant is not on the server yet.
    QVERIFY(d.GetModified());
    QVERIFY(d.SaveBtn->isEnabled());
    // The loaded state has taken over the created defaults, which is why the SQL compared below
    // holds neither a CREATE nor an ALTER.
    QCOMPARE(d.LoadedDatabase.Collation, "utf8mb4_bin");
    QCOMPARE(d.CollationComboBox->currentText(), "utf8mb4_bin");
    const TUsersPrivilegesInfo edited = d.DBPrivilegesFrame->GetUsersPrivileges();
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited[0].Name, m_grantee);
    const QString quoted = QuoteQualifiedName({m_db, "*"}, DatabaseKind::MySQL);
    QCOMPARE(d.GenerateSQL(m_db, d.GetIsNew(), false),
             (QStringList{"GRANT SELECT ON " + quoted + " TO '" + m_user + "'@'localhost';"}));

    // Once the account may grant on the database, the next save completes it.
    m_conn->ExecuteSQL("GRANT SELECT ON " + quoted + " TO " + creator.Account() +
                       " WITH GRANT OPTION");
    QVERIFY2(d.SaveBtnClick(), qPrintable(answers.Errors().join('\n')));
    // Still the one prompt of the first save: the page has its name now, so the second save does
    // not ask again.
    QCOMPARE(answers.Prompts.size(), 1);
    QCOMPARE(Db(m_db), "utf8mb4|utf8mb4_bin Y|N|N");
    QVERIFY(!d.GetModified());
}

void TestMySQLDesignDatabaseLive::collationsOfTheChosenSet_data()
{
    QTest::addColumn<QString>("characterSet");
    // utf16's name starts utf16le's collations, which the server refuses for it.
    QTest::newRow("utf16") << "utf16";
    QTest::newRow("latin1") << "latin1";
    QTest::newRow("binary, whose collation has its name") << "binary";
}

// The collation list offers exactly the server's collations of the chosen character set.
void TestMySQLDesignDatabaseLive::collationsOfTheChosenSet()
{
    QFETCH(QString, characterSet);
    std::unique_ptr<D> opened = OpenDesigner(QString());
    QVERIFY(opened);
    D &d = *opened;
    ChooseCharacterSet(d, characterSet);
    // The blank first entry is collected too and is matched by the empty string put before the
    // expected names.
    QStringList offered;
    for (int i = 0; i < d.CollationComboBox->count(); ++i)
        offered << d.CollationComboBox->itemText(i);
    QStringList expected = TestSupport::queryRows(
        *m_conn, "SELECT COLLATION_NAME FROM INFORMATION_SCHEMA.COLLATIONS WHERE "
                 "CHARACTER_SET_NAME='" +
                     characterSet + "'");
    // Guards against a character set the server does not know, for which an empty list on both
    // sides would pass unnoticed.
    QVERIFY(!expected.isEmpty());
    // The query has no ORDER BY, so the server's order is not fixed. Sorting without regard to
    // case gives the order in which the designer must list them.
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(offered, QStringList{QString()} + expected);
}

QTEST_MAIN(TestMySQLDesignDatabaseLive)
#include "tst_mysqldesigndatabaselive.moc"
