// The MySQL view and trigger designers on the live MariaDB server: an edited view keeps its
// grants and options; Preview and Explain run on a worker while the window goes on, show their
// rows or the error, and a closing page stops its run; a trigger save the server refuses leaves
// the old trigger in place and firing.

#include "controls/MSynEdit.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/mysql/mysqldesigntriggerfrm.h"
#include "dbms/mysql/mysqldesignviewfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "support/errorboxes.h"
#include "support/grants.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/timing.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QtTest>

using TestSupport::queryRows;

namespace
{

template <class Frame>
std::unique_ptr<Frame> OpenDesigner(TMConnection *Conn, const QString &Db, const QString &Name)
{
    auto designer = std::make_unique<Frame>();
    designer->SetConnection(Conn);
    designer->SetDatabase(Db);
    designer->SetObjectName(Name);
    designer->SetIsNew(false);
    if (!designer->Open())
        return nullptr;
    return designer;
}

} // namespace

class TestMySQLViewTriggerLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void editedViewKeepsGrantsAndOptions();
    void clearedOptionsTakeTheDefault();
    void definitionEndingInAComment_data();
    void definitionEndingInAComment();
    void previewRunsBesideTheWindow_data();
    void previewRunsBesideTheWindow();
    void stoppingTheRun_data();
    void stoppingTheRun();
    void failingRunIsReported();
    void refusedTriggerKeepsTheOldOneFiring();
    void triggerSaveReplacesIt_data();
    void triggerSaveReplacesIt();

private:
    QString Q(const QString &Name) const
    {
        return QuoteQualifiedName({m_db, Name}, DatabaseKind::MySQL);
    }
    void Exec(const QString &SQL) { m_conn->ExecuteSQL(SQL); }

    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
    QString m_db;
    QString m_user;
};

void TestMySQLViewTriggerLive::init()
{
    QUORNELL_REQUIRE_CONNECTION(conn, "mysql", m_folder);
    m_conn = std::move(conn);
    m_db = TestSupport::uniqueName(QStringLiteral("qmv"));
    m_user = TestSupport::uniqueName(QStringLiteral("qmvu"));
    Exec("CREATE DATABASE " + QuoteName(m_db, DatabaseKind::MySQL));
    Exec("CREATE TABLE " + Q("t") + " (id int)");
    Exec("CREATE USER '" + m_user + "'@'localhost'");
}

void TestMySQLViewTriggerLive::cleanup()
{
    if (!m_conn)
        return;
    TestSupport::execQuietly(*m_conn,
                             "DROP DATABASE IF EXISTS " + QuoteName(m_db, DatabaseKind::MySQL));
    TestSupport::execQuietly(*m_conn, "DROP USER IF EXISTS '" + m_user + "'@'localhost'");
    m_conn.reset();
}

// A new SELECT text is saved with ALTER VIEW: the grant on the view, its SQL SECURITY and the
// check option the catalogue calls NONE all stay as they were.
void TestMySQLViewTriggerLive::editedViewKeepsGrantsAndOptions()
{
    Exec("CREATE SQL SECURITY INVOKER VIEW " + Q("v") + " AS SELECT id FROM " + Q("t"));
    Exec("GRANT SELECT, SHOW VIEW ON " + Q("v") + " TO '" + m_user + "'@'localhost'");
    auto d = OpenDesigner<TMySQLDesignViewFrame>(m_conn.get(), m_db, "v");
    QVERIFY(d);
    QCOMPARE(d->LoadedView.CheckOption, QString());
    QCOMPARE(d->SecurityComboBox->currentText(), "INVOKER");
    QCOMPARE(d->LoadedView.Privileges.size(), 1);
    QVERIFY(!d->GetModified());

    d->DefinitionFrame->SynEdit->setText("SELECT id * 2 AS id FROM " + Q("t") + ";");
    QVERIFY(d->GetModified());
    ErrorBoxes errors;
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(errors.Texts, QStringList());
    QVERIFY(!d->GetModified());

    const QString where = "WHERE TABLE_SCHEMA='" + m_db + "' AND TABLE_NAME='v'";
    QCOMPARE(queryRows(*m_conn, "SELECT SECURITY_TYPE, CHECK_OPTION FROM "
                                "INFORMATION_SCHEMA.VIEWS " +
                                    where),
             QStringList{"INVOKER|NONE"});
    QVERIFY(queryRows(*m_conn, "SELECT VIEW_DEFINITION FROM INFORMATION_SCHEMA.VIEWS " + where)
                .first()
                .contains("* 2"));
    QCOMPARE(queryRows(*m_conn, "SELECT Table_priv FROM mysql.tables_priv WHERE Db='" + m_db +
                                    "' AND Table_name='v' AND User='" + m_user + "'"),
             QStringList{"Select,Show view"});
    // The page compares with the saved view now: nothing is left to save.
    QCOMPARE(d->GenerateSQL("v", false, false), QStringList());
}

// Clearing Algorithm, Definer and SQL Security of a view that has other values saves the
// server's defaults, and the reload shows them, not the old values.
void TestMySQLViewTriggerLive::clearedOptionsTakeTheDefault()
{
    Exec("CREATE ALGORITHM=MERGE DEFINER='" + m_user + "'@'localhost' SQL SECURITY INVOKER VIEW " +
         Q("v") + " AS SELECT id FROM " + Q("t"));
    auto d = OpenDesigner<TMySQLDesignViewFrame>(m_conn.get(), m_db, "v");
    QVERIFY(d);
    QCOMPARE(d->AlgorithmComboBox->currentText(), "MERGE");
    QCOMPARE(d->SecurityComboBox->currentText(), "INVOKER");
    QCOMPARE(d->DefinerComboBox->currentText(), m_user + "@localhost");

    d->AlgorithmComboBox->setCurrentIndex(d->AlgorithmComboBox->findText(QString()));
    d->SecurityComboBox->setCurrentIndex(d->SecurityComboBox->findText(QString()));
    d->DefinerComboBox->setEditText(QString());
    QVERIFY(d->GetModified());
    ErrorBoxes errors;
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(errors.Texts, QStringList());
    QVERIFY(!d->GetModified());

    const QString currentUser = queryRows(*m_conn, "SELECT CURRENT_USER()").value(0);
    QCOMPARE(queryRows(*m_conn, "SELECT DEFINER, SECURITY_TYPE FROM INFORMATION_SCHEMA.VIEWS "
                                "WHERE TABLE_SCHEMA='" +
                                    m_db + "' AND TABLE_NAME='v'"),
             QStringList{currentUser + "|DEFINER"});
    QCOMPARE(d->AlgorithmComboBox->currentText(), "UNDEFINED");
    QCOMPARE(d->SecurityComboBox->currentText(), "DEFINER");
    QCOMPARE(d->DefinerComboBox->currentText(), currentUser);
    QCOMPARE(d->GenerateSQL("v", false, false), QStringList());
}

void TestMySQLViewTriggerLive::definitionEndingInAComment_data()
{
    QTest::addColumn<QString>("comment");
    QTest::newRow("-- comment") << "-- the ids";
    QTest::newRow("# comment") << "# the ids";
}

// A new view whose text ends in a line comment is created with its grant: the statement's end
// is not taken into the comment.
void TestMySQLViewTriggerLive::definitionEndingInAComment()
{
    QFETCH(QString, comment);
    auto d = std::make_unique<TMySQLDesignViewFrame>();
    d->SetConnection(m_conn.get());
    d->SetDatabase(m_db);
    d->SetObjectName("newview");
    d->SetIsNew(true);
    QVERIFY(d->Open());
    d->DefinitionFrame->SynEdit->setText("SELECT id FROM " + Q("t") + " " + comment);
    d->ViewPrivilegesFrame->SetUsersPrivileges(
        TestSupport::Grants(m_user + "@localhost", {"SELECT"}));
    DialogAnswers answers;
    answers.Names.enqueue("v");
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(queryRows(*m_conn, "SELECT Table_priv FROM mysql.tables_priv WHERE Db='" + m_db +
                                    "' AND Table_name='v' AND User='" + m_user + "'"),
             QStringList{"Select"});
}

void TestMySQLViewTriggerLive::previewRunsBesideTheWindow_data()
{
    QTest::addColumn<bool>("explain");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("minimumWaitMs");
    QTest::newRow("preview of a slow view") << false << "SELECT SLEEP(2) AS s"
                                            << "Preview" << 1500;
    QTest::newRow("explain") << true << "SELECT id FROM t"
                             << "Explain" << 0;
}

// The run is still going when the click returns; the event loop keeps running meanwhile, the
// connection names the page as busy, and the rows arrive on the Data tab.
void TestMySQLViewTriggerLive::previewRunsBesideTheWindow()
{
    QFETCH(bool, explain);
    QFETCH(QString, sql);
    QFETCH(QString, caption);
    QFETCH(int, minimumWaitMs);
    Exec("INSERT INTO " + Q("t") + " VALUES (1)");
    Exec("CREATE VIEW " + Q("v") + " AS SELECT id FROM " + Q("t"));
    auto d = OpenDesigner<TMySQLDesignViewFrame>(m_conn.get(), m_db, "v");
    QVERIFY(d);
    QVERIFY(!d->DataPane->DataVisible());
    d->DefinitionFrame->SynEdit->setText(sql);

    QElapsedTimer clock;
    clock.start();
    explain ? d->ExplainBtnClick() : d->PreviewBtnClick();
    QVERIFY(d->DataPane->Running());
    QVERIFY(!m_conn->BusyOwner().isEmpty());
    QVERIFY(d->StopBtn->defaultAction()->isEnabled());
    QVERIFY(!d->PreviewBtn->defaultAction()->isEnabled());

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    ErrorBoxes errors;
    QTRY_VERIFY_WITH_TIMEOUT(!d->DataPane->Running(), 15000);
    QCOMPARE(errors.Texts, QStringList());
    QVERIFY(clock.elapsed() >= minimumWaitMs);
    if (minimumWaitMs > 0)
        QVERIFY2(ticks > 20, qPrintable(QString::number(ticks)));
    QVERIFY(m_conn->BusyOwner().isEmpty());
    QVERIFY(d->DataPane->DataVisible());
    QCOMPARE(d->DataPane->DataPageControl->tabText(0), caption);
    QVERIFY(d->DataPane->DataSet);
    QVERIFY(d->DataPane->DataSet->RecordCount() >= 1);
    QVERIFY(d->PreviewBtn->defaultAction()->isEnabled());
}

// A run stopped by the user, or by its page closing, cancels the statement: neither waits for
// the statement's end, nothing is reported, and the connection is free and usable afterwards.
void TestMySQLViewTriggerLive::stoppingTheRun_data()
{
    QTest::addColumn<bool>("closePage");
    QTest::newRow("Stop") << false;
    QTest::newRow("page closed") << true;
}

void TestMySQLViewTriggerLive::stoppingTheRun()
{
    QFETCH(bool, closePage);
    Exec("CREATE VIEW " + Q("v") + " AS SELECT id FROM " + Q("t"));
    auto d = OpenDesigner<TMySQLDesignViewFrame>(m_conn.get(), m_db, "v");
    QVERIFY(d);
    d->DefinitionFrame->SynEdit->setText("SELECT SLEEP(30) AS s");
    ErrorBoxes errors;
    d->PreviewBtnClick();
    QVERIFY(d->DataPane->Running());
    QTest::qWait(300);
    QElapsedTimer clock;
    clock.start();
    if (closePage) {
        d.reset();
    } else {
        d->StopBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(!d->DataPane->Running(), 10000);
        QVERIFY(!d->StopBtn->defaultAction()->isEnabled());
    }
    QVERIFY2(TestSupport::prompt(clock.elapsed()), qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(100);
    QCOMPARE(errors.Texts, QStringList());
    QVERIFY(m_conn->BusyOwner().isEmpty());
    QCOMPARE(queryRows(*m_conn, "SELECT 1"), QStringList{"1"});
}

// A statement the server refuses is reported once and leaves no result on the Data tab.
void TestMySQLViewTriggerLive::failingRunIsReported()
{
    Exec("CREATE VIEW " + Q("v") + " AS SELECT id FROM " + Q("t"));
    auto d = OpenDesigner<TMySQLDesignViewFrame>(m_conn.get(), m_db, "v");
    QVERIFY(d);
    d->PreviewBtnClick();
    QTRY_VERIFY_WITH_TIMEOUT(!d->DataPane->Running(), 15000);
    QVERIFY(d->DataPane->DataSet);
    d->DefinitionFrame->SynEdit->setText("SELECT nope FROM " + Q("t"));
    ErrorBoxes errors;
    d->PreviewBtnClick();
    QTRY_VERIFY_WITH_TIMEOUT(!d->DataPane->Running(), 15000);
    QTRY_COMPARE(errors.Texts.size(), 1);
    QVERIFY(errors.Texts.first().contains("nope"));
    QVERIFY(!d->DataPane->DataSet);
}

// The save drops the trigger and creates it anew; the server refuses the new body, so the old
// trigger is created again before the error shows: it still fires, and the page keeps the
// edits and stays modified.
void TestMySQLViewTriggerLive::refusedTriggerKeepsTheOldOneFiring()
{
    Exec("CREATE TRIGGER " + Q("tr") + " BEFORE INSERT ON " + Q("t") +
         " FOR EACH ROW SET NEW.id = NEW.id + 100");
    auto d = OpenDesigner<TMySQLDesignTriggerFrame>(m_conn.get(), m_db, "tr");
    QVERIFY(d);
    QCOMPARE(d->OnTableComboBox->currentText(), "t");
    const QString broken = "BEGIN\n  SET NEW.id = ;\nEND";
    d->DefinitionFrame->SynEdit->setText(broken);
    ErrorBoxes errors;
    QVERIFY(!d->SaveBtnClick());
    QCOMPARE(errors.Texts.size(), 1);
    QVERIFY(d->GetModified());
    QCOMPARE(d->DefinitionFrame->SynEdit->text(), broken);

    Exec("INSERT INTO " + Q("t") + " VALUES (1)");
    QCOMPARE(queryRows(*m_conn, "SELECT id FROM " + Q("t")), QStringList{"101"});
    QCOMPARE(d->LoadedTrigger.Name, "tr");
}

void TestMySQLViewTriggerLive::triggerSaveReplacesIt_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("block") << "BEGIN\n  SET NEW.id = NEW.id + 7;\nEND";
    // The statement's end must not fall into the comment: the body comes back as written.
    QTest::newRow("ending in a line comment") << "SET NEW.id = NEW.id + 7 -- seven";
}

void TestMySQLViewTriggerLive::triggerSaveReplacesIt()
{
    QFETCH(QString, body);
    Exec("CREATE TRIGGER " + Q("tr") + " BEFORE INSERT ON " + Q("t") +
         " FOR EACH ROW SET NEW.id = NEW.id + 100");
    auto d = OpenDesigner<TMySQLDesignTriggerFrame>(m_conn.get(), m_db, "tr");
    QVERIFY(d);
    d->DefinitionFrame->SynEdit->setText(body);
    ErrorBoxes errors;
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(errors.Texts, QStringList());
    QVERIFY(!d->GetModified());
    QCOMPARE(d->DefinitionFrame->SynEdit->text().replace("\r\n", "\n").trimmed(), body);
    Exec("INSERT INTO " + Q("t") + " VALUES (1)");
    QCOMPARE(queryRows(*m_conn, "SELECT id FROM " + Q("t")), QStringList{"8"});
    QCOMPARE(queryRows(*m_conn, "SELECT COUNT(*) FROM INFORMATION_SCHEMA.TRIGGERS WHERE "
                                "TRIGGER_SCHEMA='" +
                                    m_db + "'"),
             QStringList{"1"});
}

QTEST_MAIN(TestMySQLViewTriggerLive)
#include "tst_mysqlviewtriggerlive.moc"
