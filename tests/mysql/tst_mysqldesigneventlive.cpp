// The MySQL event designer on the live MariaDB server, under a German locale: a recurring event
// created, altered and reloaded with the same times; an end time removed; a one-time event with
// an added interval; a refused save that had dropped the event puts the old one back; another
// user's change keeps the definer, which can be set back to the current user. The server's event
// scheduler may be off.

#include "../shell/profiles.h"
#include "../shell/treetexts.h"
#include "controls/MDateTimeEdit.h"
#include "controls/MSynEdit.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqldesigndatabasefrm.h"
#include "dbms/mysql/mysqldesigneventfrm.h"
#include "resources/uistrings.h"
#include "shell/bookmarksconfig.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/pages/designdatabasepage.h"
#include "shell/pages/designeventpage.h"
#include "support/errorboxes.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using D = TMySQLDesignEventFrame;

namespace
{

// Keeps the digits of the text and stamps them as UTC. QDateTime compares instants, so "2031-01-02
// 03:04:05" equals a designer value with the same digits whatever the time zone of the machine.
// Text that does not parse gives an invalid QDateTime.
QDateTime T(const char *Text)
{
    return QDateTime(QDateTime::fromString(QLatin1String(Text), "yyyy-MM-dd HH:mm:ss").date(),
                     QDateTime::fromString(QLatin1String(Text), "yyyy-MM-dd HH:mm:ss").time(),
                     Qt::UTC);
}

} // namespace

// Runs the designer against a real server and judges a save by what the server then holds. init()
// connects and creates a database of its own for the test, OpenDesigner() shows a page on it, the
// test edits the controls, Save() presses the button, and OnServer() reads the event back past the
// designer. cleanup() drops the database and with it the events.
class TestMySQLDesignEventLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void recurringCreatedAlteredReloaded();
    void oneTimeWithInterval();
    void refusedSavesLeaveTheOldEvent();
    void definerBackToCurrentUser();
    void chosenTimeLeftEmpty_data();
    void chosenTimeLeftEmpty();
    void timeAlreadyPassed_data();
    void timeAlreadyPassed();
    void opensFromTheTree();

private:
    // An empty name opens a new event. Returns null when the window is not exposed or Open()
    // fails, so callers check the pointer before using it.
    std::unique_ptr<D> OpenDesigner(const QString &Name);
    // Body, interval, STARTS, ENDS, EXECUTE_AT, status, comment and definer of the event.
    QString OnServer(const QString &Name) const;
    // NewName answers the name prompt of a new event; leave it empty for an event that already has
    // a name.
    bool Save(D &Designer, const QString &NewName = {});

    // Declared before m_conn, so it is destroyed after the connection that was made with it.
    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
    QString m_db;
    // The test account as the server names definers.
    QString m_definer;
};

void TestMySQLDesignEventLive::initTestCase()
{
    // German writes dates and decimals differently from SQL, so a literal formatted through the
    // default locale would show up as a wrong or refused time.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestMySQLDesignEventLive::cleanupTestCase()
{
    // The default locale belongs to the whole process, so it is set back.
    QLocale::setDefault(QLocale::c());
}

void TestMySQLDesignEventLive::init()
{
    QUORNELL_REQUIRE_CONNECTION(conn, "mysql", m_folder);
    // The fixture owns the connection from here. If init() ends before this line, m_conn stays
    // null, which cleanup() allows for.
    m_conn = std::move(conn);
    m_db = TestSupport::uniqueName("qme");
    // CURRENT_USER() gives the matched account as user@host, the form the DEFINER column uses, so
    // the two can be compared as text.
    m_definer = TestSupport::queryRows(*m_conn, "SELECT CURRENT_USER()").value(0);
    m_conn->ExecuteSQL("CREATE DATABASE " + QuoteName(m_db, DatabaseKind::MySQL));
    // The table that the event bodies write to.
    m_conn->ExecuteSQL("CREATE TABLE " + QuoteName(m_db, DatabaseKind::MySQL) + ".t (n int)");
}

void TestMySQLDesignEventLive::cleanup()
{
    if (!m_conn)
        return;
    // Must run before the connection is released. Dropping the database also drops its events, so
    // none goes on firing after the test.
    TestSupport::execQuietly(*m_conn,
                             "DROP DATABASE IF EXISTS " + QuoteName(m_db, DatabaseKind::MySQL));
    m_conn.reset();
}

std::unique_ptr<D> TestMySQLDesignEventLive::OpenDesigner(const QString &Name)
{
    auto designer = std::make_unique<D>();
    designer->SetConnection(m_conn.get());
    designer->SetDatabase(m_db);
    designer->SetObjectType(ItemType::Event);
    // A new event still gets a placeholder name here; the real one is given at the first save.
    designer->SetObjectName(Name.isEmpty() ? QStringLiteral("newevent") : Name);
    designer->SetIsNew(Name.isEmpty());
    designer->resize(800, 600);
    designer->show();
    // Open() is tried only once the window is exposed. On either failure the unique_ptr destroys
    // the frame.
    if (!QTest::qWaitForWindowExposed(designer.get()) || !designer->Open())
        return nullptr;
    // Brings the button states up to date, so a test can check SaveBtn right after opening.
    designer->IdleTimerTimer();
    return designer;
}

// Joins the columns with '|' as queryRows() returns them, NULL showing as an empty field: a
// recurring event has nothing between ENDS and STATUS, where EXECUTE_AT stands. An event that does
// not exist gives an empty string.
QString TestMySQLDesignEventLive::OnServer(const QString &Name) const
{
    return TestSupport::queryRows(
               *m_conn,
               "SELECT EVENT_DEFINITION, INTERVAL_VALUE, INTERVAL_FIELD, STARTS, ENDS, "
               "EXECUTE_AT, STATUS, EVENT_COMMENT, DEFINER FROM INFORMATION_SCHEMA.EVENTS WHERE "
               "EVENT_SCHEMA='" +
                   m_db + "' AND EVENT_NAME='" + EscapeSQLString(Name, DatabaseKind::MySQL) + "'")
        .join(u'\n');
}

bool TestMySQLDesignEventLive::Save(D &Designer, const QString &NewName)
{
    Designer.IdleTimerTimer();
    // Must exist before the click: it answers the dialogs the save opens and collects their
    // errors.
    DialogAnswers answers;
    if (!NewName.isEmpty())
        answers.Names.enqueue(NewName);
    const bool saved = Designer.SaveBtnClick();
    // The caller's QVERIFY would report only that Save() was false, so the reason is logged here.
    if (!saved)
        qWarning() << answers.Errors();
    return saved;
}

void TestMySQLDesignEventLive::recurringCreatedAlteredReloaded()
{
    std::unique_ptr<D> opened = OpenDesigner(QString());
    QVERIFY(opened);
    D &d = *opened;
    // A new event starts at the current time; Save waits for a body.
    QVERIFY(!d.ATDateTimeCtrl->IsEmpty());
    QVERIFY(!d.SaveBtn->isEnabled());
    d.DefinitionFrame->SynEdit->setText("UPDATE t SET n = n + 1");
    d.EVERYRadioButton->setChecked(true);
    d.EVERYQuantityEdit->setValue(2);
    d.EVERYQuantityComboBox->setCurrentText("MINUTE");
    d.STARTSCheckBox->setChecked(true);
    d.STARTSDateTimeCtrl->SetValue(T("2031-01-02 03:04:05"));
    d.ENDSCheckBox->setChecked(true);
    d.ENDSDateTimeCtrl->SetValue(T("2031-12-24 18:30:00"));
    d.StatusComboBox->setCurrentText("DISABLE");
    d.CommentFrame->CommentEdit->setPlainText("it's counted");
    d.IdleTimerTimer();
    QVERIFY(d.SaveBtn->isEnabled());

    // Quotes, blanks and a non-ASCII letter test the name both as a quoted identifier and through
    // the character set of the connection.
    const QString name = QString::fromUtf8("tick 'n' \u00e9v");
    QVERIFY(Save(d, name));
    // The combo box says DISABLE where the server reports DISABLED. The empty field before it is
    // EXECUTE_AT, which a recurring event does not have.
    QCOMPARE(OnServer(name), "UPDATE t SET n = n + 1|2|MINUTE|2031-01-02 03:04:05|"
                             "2031-12-24 18:30:00||DISABLED|it's counted|" +
                                 m_definer);
    QVERIFY(!d.GetModified());
    // LoadedEvent holds the state that later edits are compared with, so it must carry the saved
    // times after a save.
    QCOMPARE(d.LoadedEvent.Starts, T("2031-01-02 03:04:05"));
    QCOMPARE(d.STARTSDateTimeCtrl->Value(), T("2031-01-02 03:04:05"));
    QCOMPARE(d.ENDSDateTimeCtrl->Value(), T("2031-12-24 18:30:00"));
    // No statements means that controls and loaded event agree. A time that changed on its way to
    // the server and back would show here as a needless ALTER.
    QCOMPARE(d.GenerateSQL(name, false, false), QStringList());

    // Alter the unit, the start and the status.
    d.EVERYQuantityComboBox->setCurrentText("HOUR");
    d.STARTSDateTimeCtrl->SetValue(T("2031-02-03 04:05:06"));
    d.StatusComboBox->setCurrentText("ENABLE");
    // The event is altered in place, and the statement names the definer: the server makes whoever
    // runs an ALTER EVENT the definer unless one is given.
    QVERIFY(d.GenerateSQL(name, false, false).first().startsWith("ALTER DEFINER="));
    QVERIFY(Save(d));
    // The end time and comment were not edited and must come through the ALTER unchanged.
    QCOMPARE(OnServer(name), "UPDATE t SET n = n + 1|2|HOUR|2031-02-03 04:05:06|"
                             "2031-12-24 18:30:00||ENABLED|it's counted|" +
                                 m_definer);

    // Without its end time; the comment cleared.
    d.ENDSCheckBox->setChecked(false);
    d.CommentFrame->CommentEdit->clear();
    QVERIFY(Save(d));
    // After STARTS come the empty ENDS and EXECUTE_AT, then the status, the empty comment and the
    // definer.
    QCOMPARE(OnServer(name),
             "UPDATE t SET n = n + 1|2|HOUR|2031-02-03 04:05:06|||ENABLED||" + m_definer);

    // A second page has nothing left over from earlier edits, so what it shows comes from the
    // server.
    std::unique_ptr<D> reopened = OpenDesigner(name);
    QVERIFY(reopened);
    D &r = *reopened;
    QVERIFY(r.EVERYRadioButton->isChecked() && !r.ATRadioButton->isChecked());
    QCOMPARE(r.EVERYQuantityEdit->value(), 2);
    QCOMPARE(r.EVERYQuantityComboBox->currentText(), "HOUR");
    QVERIFY(r.STARTSCheckBox->isChecked());
    QCOMPARE(r.STARTSDateTimeCtrl->Value(), T("2031-02-03 04:05:06"));
    QVERIFY(!r.ENDSCheckBox->isChecked() && !r.STARTSPlusCheckBox->isChecked());
    QCOMPARE(r.StatusComboBox->currentText(), "ENABLE");
    QCOMPARE(r.CommentFrame->CommentEdit->toPlainText(), QString());
    // Filling the controls while loading must not count as an edit.
    QVERIFY(!r.GetModified());
}

void TestMySQLDesignEventLive::oneTimeWithInterval()
{
    std::unique_ptr<D> opened = OpenDesigner(QString());
    QVERIFY(opened);
    D &d = *opened;
    // The semicolons inside BEGIN and END belong to the body: the CREATE EVENT has to reach the
    // server as one statement.
    d.DefinitionFrame->SynEdit->setText("BEGIN\n  INSERT INTO t VALUES (1);\n  INSERT INTO t "
                                        "VALUES (2);\nEND");
    // Midnight is a real time and must not be taken for an empty one.
    d.ATDateTimeCtrl->SetValue(T("2031-05-06 00:00:00"));
    d.ATPlusCheckBox->setChecked(true);
    d.ATQuantityEdit->setValue(3);
    d.AtQuantityComboBox->setCurrentText("DAY");
    d.OnCompletionComboBox->setCurrentText("PRESERVE");
    QVERIFY(Save(d, "once"));
    // 2031-05-06 plus 3 days is 2031-05-09. The four empty fields before it are interval value,
    // interval unit, STARTS and ENDS.
    QCOMPARE(OnServer("once"), "BEGIN\n  INSERT INTO t VALUES (1);\n  INSERT INTO t VALUES "
                               "(2);\nEND|||||2031-05-09 00:00:00|ENABLED||" +
                                   m_definer);
    // The server's time, the interval folded in and no longer shown.
    QVERIFY(d.ATRadioButton->isChecked());
    QCOMPARE(d.ATDateTimeCtrl->Value(), T("2031-05-09 00:00:00"));
    // Were the box still checked, the next save would add the three days again and move the event
    // to 2031-05-12.
    QVERIFY(!d.ATPlusCheckBox->isChecked());
    // OnServer() does not select the completion setting, so the reloaded control is checked
    // instead.
    QCOMPARE(d.OnCompletionComboBox->currentText(), "PRESERVE");
    QCOMPARE(d.GenerateSQL("once", false, false), QStringList());
}

void TestMySQLDesignEventLive::refusedSavesLeaveTheOldEvent()
{
    // The row as first created. It must read the same after both refused saves, definer and
    // comment included.
    const QString created = "UPDATE t SET n = 0|1|DAY|2031-01-01 00:00:00|2031-07-01 00:00:00||"
                            "ENABLED|kept|" +
                            m_definer;
    m_conn->ExecuteSQL("CREATE EVENT " + QuoteName(m_db, DatabaseKind::MySQL) +
                       ".ev ON SCHEDULE EVERY 1 DAY STARTS '2031-01-01 00:00:00' ENDS "
                       "'2031-07-01 00:00:00' COMMENT 'kept' DO UPDATE t SET n = 0");
    std::unique_ptr<D> opened = OpenDesigner("ev");
    QVERIFY(opened);
    D &d = *opened;
    // The doubled equals sign is a syntax error, so the server refuses whichever statement carries
    // this body.
    const QString broken = "UPDATE t SET n = = 1";

    struct Step {
        const char *What;
        bool RemoveEnds;
    };
    // An ALTER the server refuses, then a drop and create whose create it refuses.
    for (const Step step : {Step{"alter", false}, Step{"drop and create", true}}) {
        // Both rounds use the same page, so the second starts from the edits that the first
        // refused save left behind.
        d.DefinitionFrame->SynEdit->setText(broken);
        if (step.RemoveEnds)
            d.ENDSCheckBox->setChecked(false);
        // The old event is back by the time the user reads the error.
        QStringList whileShown;
        MessageBoxes errors;
        // Queries the server while the error box is open, which shows that the event was restored
        // before the message and not after it. whileShown is declared before errors, so it
        // outlives the callback that refers to it.
        errors.OnShown = [&] { whileShown << OnServer("ev"); };
        QVERIFY2(!d.SaveBtnClick(), step.What);
        QCOMPARE(errors.Texts.size(), 1);
        QCOMPARE(whileShown, QStringList{created});
        QCOMPARE(OnServer("ev"), created);
        QVERIFY(d.GetModified());
        QCOMPARE(d.DefinitionFrame->SynEdit->text(), broken);
        // The page keeps what the user chose: still checked after the refused ALTER, unchecked
        // after the refused drop and create.
        QCOMPARE(d.ENDSCheckBox->isChecked(), !step.RemoveEnds);
    }
    // Mended, the same edit goes through.
    d.DefinitionFrame->SynEdit->setText("UPDATE t SET n = 1");
    QVERIFY(Save(d));
    // ENDS is empty because its box is still unchecked from the second round.
    QCOMPARE(OnServer("ev"),
             "UPDATE t SET n = 1|1|DAY|2031-01-01 00:00:00|||ENABLED|kept|" + m_definer);
}

void TestMySQLDesignEventLive::definerBackToCurrentUser()
{
    // Naming another account as definer needs extra privileges, so the test account must have
    // them.
    m_conn->ExecuteSQL("CREATE DEFINER='root'@'localhost' EVENT " +
                       QuoteName(m_db, DatabaseKind::MySQL) +
                       ".ev ON SCHEDULE AT '2031-01-01 00:00:00' DO UPDATE t SET n = 0");
    std::unique_ptr<D> opened = OpenDesigner("ev");
    QVERIFY(opened);
    D &d = *opened;
    // The control shows user@host without the quotes of the statement.
    QCOMPARE(d.DefinerComboBox->currentText(), "root@localhost");
    // Another user's change keeps the definer.
    d.StatusComboBox->setCurrentText("DISABLE");
    QVERIFY(Save(d));
    // The empty field between status and definer is the comment.
    QVERIFY(OnServer("ev").endsWith("|DISABLED||root@localhost"));
    // The keyword is recognised in any mix of case. After the save the page shows the real account
    // in its place.
    d.DefinerComboBox->setEditText("Current_User");
    QVERIFY(Save(d));
    QVERIFY(OnServer("ev").endsWith("|" + m_definer));
    QCOMPARE(d.DefinerComboBox->currentText(), m_definer);
}

void TestMySQLDesignEventLive::chosenTimeLeftEmpty_data()
{
    QTest::addColumn<QString>("chosen");
    // The value both selects the branch in the test and is the name expected in the error message.
    QTest::newRow("AT") << "AT";
    QTest::newRow("STARTS") << "STARTS";
    QTest::newRow("ENDS") << "ENDS";
}

// A time the schedule names but leaves empty is refused by name, with the other edits of the
// page kept: never a save that drops it and reports success.
void TestMySQLDesignEventLive::chosenTimeLeftEmpty()
{
    QFETCH(QString, chosen);
    // Has a start but no end and no AT time, so each row finds a control it can leave empty.
    m_conn->ExecuteSQL("CREATE EVENT " + QuoteName(m_db, DatabaseKind::MySQL) +
                       ".ev ON SCHEDULE EVERY 1 DAY STARTS '2031-01-01 00:00:00' COMMENT 'kept' "
                       "DO UPDATE t SET n = 0");
    const QString before = OnServer("ev");
    std::unique_ptr<D> opened = OpenDesigner("ev");
    QVERIFY(opened);
    D &d = *opened;
    if (chosen == "AT") {
        // A recurring event has no AT time to show.
        QVERIFY(d.ATDateTimeCtrl->IsEmpty());
        d.ATRadioButton->setChecked(true);
    } else if (chosen == "STARTS") {
        // The box stays checked; only its time is removed.
        d.STARTSDateTimeCtrl->SetEmpty();
    } else {
        d.ENDSCheckBox->setChecked(true);
        QVERIFY(d.ENDSDateTimeCtrl->IsEmpty());
    }
    // An unrelated edit, to show that a refused save neither writes it nor loses it.
    d.CommentFrame->CommentEdit->setPlainText("changed");
    d.IdleTimerTimer();
    ErrorBoxes errors;
    QVERIFY(!d.SaveBtnClick());
    // Exactly one message, naming the time that is missing.
    QCOMPARE(errors.Texts, QStringList{UIStrings::EventTimeMissing(chosen)});
    QCOMPARE(OnServer("ev"), before);
    QVERIFY(d.GetModified());
    QCOMPARE(d.CommentFrame->CommentEdit->toPlainText(), "changed");
}

void TestMySQLDesignEventLive::timeAlreadyPassed_data()
{
    QTest::addColumn<bool>("recurring");
    // An offset from the server's clock. 0 leaves the time the page set itself and waits 1100 ms,
    // just over a second, because the times carry whole seconds.
    QTest::addColumn<int>("secondsFromNow");
    QTest::addColumn<QString>("completion");
    QTest::addColumn<bool>("saved");
    // A new page's AT is the time it opened: past by the time the user saves.
    QTest::newRow("AT as the page opened") << false << 0 << "NOT PRESERVE" << false;
    // With PRESERVE the server keeps an event whose time has passed, so this save is allowed.
    QTest::newRow("AT passed, preserved") << false << -60 << "PRESERVE" << true;
    QTest::newRow("AT to come") << false << 3600 << "NOT PRESERVE" << true;
    QTest::newRow("ENDS passed") << true << -60 << "NOT PRESERVE" << false;
    QTest::newRow("ENDS to come") << true << 3600 << "NOT PRESERVE" << true;
}

// An event the server would drop at once (its time passed, not preserved) is not saved: the
// page says why and keeps the edits, instead of reporting success over an event that is gone.
void TestMySQLDesignEventLive::timeAlreadyPassed()
{
    QFETCH(bool, recurring);
    QFETCH(int, secondsFromNow);
    QFETCH(QString, completion);
    QFETCH(bool, saved);
    std::unique_ptr<D> opened = OpenDesigner(QString());
    QVERIFY(opened);
    D &d = *opened;
    // The server decides what has passed, so its clock is used and not the local one. Held as UTC,
    // the offsets are plain arithmetic: 10:00:00 with -60 gives 09:59:00.
    const QDateTime now = T(qPrintable(TestSupport::queryRows(*m_conn, "SELECT NOW()").value(0)));
    QVERIFY(now.isValid());
    d.DefinitionFrame->SynEdit->setText("UPDATE t SET n = 1");
    if (recurring) {
        d.EVERYRadioButton->setChecked(true);
        d.STARTSCheckBox->setChecked(true);
        // Starts a day ago so that an end one minute ago still lies after the start; the server
        // refuses an end before it.
        d.STARTSDateTimeCtrl->SetValue(now.addDays(-1));
        d.ENDSCheckBox->setChecked(true);
        d.ENDSDateTimeCtrl->SetValue(now.addSecs(secondsFromNow));
    } else if (secondsFromNow != 0) {
        d.ATDateTimeCtrl->SetValue(now.addSecs(secondsFromNow));
    } else {
        // Wait past the page's own time.
        QTest::qWait(1100);
    }
    d.OnCompletionComboBox->setCurrentText(completion);
    d.IdleTimerTimer();
    DialogAnswers answers;
    // Queued for the refused rows too, so that an unused answer there means something: see the
    // check of Prompts below.
    answers.Names.enqueue("ev");
    QCOMPARE(d.SaveBtnClick(), saved);
    if (saved) {
        QVERIFY2(answers.Errors().isEmpty(), qPrintable(answers.Errors().join('\n')));
        // A reported success is not enough; the event must still be on the server.
        QVERIFY(!OnServer("ev").isEmpty());
        return;
    }
    QCOMPARE(answers.Errors(), QStringList{UIStrings::EventTimePassed()});
    // The refusal comes before the name is asked for.
    QVERIFY(answers.Prompts.isEmpty());
    QCOMPARE(OnServer("ev"), QString());
    // Still new and modified, so the user can correct the time and save again.
    QVERIFY(d.GetIsNew() && d.GetModified());
    QCOMPARE(d.DefinitionFrame->SynEdit->text(), "UPDATE t SET n = 1");
}

// The database and event pages of the tree open these designers on their objects.
void TestMySQLDesignEventLive::opensFromTheTree()
{
    m_conn->ExecuteSQL("CREATE EVENT " + QuoteName(m_db, DatabaseKind::MySQL) +
                       ".ev ON SCHEDULE AT '2031-01-01 00:00:00' DO UPDATE t SET n = 0");
    // Comes first, so that the configurations created next use the test's own folder.
    TestSettingsFolder settings;
    QVERIFY(CreateAppConfig().isEmpty());
    CreateBookmarksConfig();
    {
        // Written before the main form is built, so that the form finds the "maria" connection.
        writeProfiles({{"maria", "mysql", TestSupport::liveSetting(TestSupport::Server::MySQL)}});
        TMainForm form;
        QTreeWidgetItem *databases = FindConnectionNode("maria", form.ObjectsTree);
        QVERIFY(databases && form.ExpandNode(databases, true));
        databases = child(databases, "Databases");
        // Nodes get their children when expanded, so each level is expanded before the next is
        // looked up.
        QVERIFY(databases && form.ExpandNode(databases, false));
        QTreeWidgetItem *database = child(databases, m_db);
        QVERIFY(database);
        TNodeTabSheet *page = form.OpenObjectPage(databases, database, QString(), 0);
        QVERIFY(page);
        // typeid on the object compares its exact class; a page of a base or sibling class would
        // fail.
        QCOMPARE(typeid(*page), typeid(TDesignDatabasePage));
        // Gives null if the page holds a frame of another class.
        auto *databaseDesigner = qobject_cast<TMySQLDesignDatabaseFrame *>(page->Frame());
        QVERIFY(databaseDesigner);
        QCOMPARE(databaseDesigner->LoadedDatabase.Name, m_db);
        QVERIFY(!databaseDesigner->LoadedDatabase.CharacterSet.isEmpty());

        QVERIFY(form.ExpandNode(database, false));
        QTreeWidgetItem *events = child(database, "Events");
        // On failure the message lists the children that the database node does have.
        QVERIFY2(events && form.ExpandNode(events, false),
                 qPrintable(childTexts(database).join(',')));
        QTreeWidgetItem *event = child(events, "ev");
        QVERIFY(event);
        page = form.OpenObjectPage(events, event, QString(), 0);
        QVERIFY(page);
        QCOMPARE(typeid(*page), typeid(TDesignEventPage));
        auto *eventDesigner = qobject_cast<D *>(page->Frame());
        QVERIFY(eventDesigner);
        QCOMPARE(eventDesigner->LoadedEvent.Database, m_db);
        QCOMPARE(eventDesigner->LoadedEvent.Body, "UPDATE t SET n = 0");
        QVERIFY(!eventDesigner->GetModified());
    }
    // The block above has destroyed the form by now. The configurations are released after it, in
    // the reverse of the order they were created.
    ReleaseBookmarksConfig();
    ReleaseAppConfig();
}

QTEST_MAIN(TestMySQLDesignEventLive)
#include "tst_mysqldesigneventlive.moc"
