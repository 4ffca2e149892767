// What the MySQL view and trigger designers read from their controls, without a server: a
// definer typed as current_user writes no DEFINER clause, and Save is offered only for a
// modified object whose statement can be built.

#include "controls/MSynEdit.h"
#include "dbms/mysql/mysqldesigntriggerfrm.h"
#include "dbms/mysql/mysqldesignviewfrm.h"
#include "shell/designer/syneditfrm.h"

#include <QComboBox>
#include <QtTest>

// Fills the controls of the view and trigger designers directly, with no connection, and checks
// what they generate. The definer test looks at the first line of the first statement. The save
// test calls the idle handler by hand and then compares the Save button with the generated list,
// so the two must agree on when an object is complete.
class TestMySQLViewTriggerFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void definerTyped_data();
    void definerTyped();
    void triggerSaveOffered_data();
    void triggerSaveOffered();
};

void TestMySQLViewTriggerFrame::definerTyped_data()
{
    QTest::addColumn<bool>("trigger");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("firstLine");
    // A view's first line runs on to AS, while a trigger's ends after the definer, so only the
    // view rows add this tail.
    const QString view = " VIEW `db`.`v` AS";
    QTest::newRow("view, CURRENT_USER") << false << "CURRENT_USER"
                                        << "CREATE" + view;
    QTest::newRow("view, current_user with blanks") << false << " current_user "
                                                    << "CREATE" + view;
    // The blanks around the account are dropped, then bob and % are quoted separately.
    QTest::newRow("view, an account") << false << " bob@% "
                                      << "CREATE DEFINER='bob'@'%'" + view;
    QTest::newRow("trigger, Current_User") << true << "Current_User"
                                           << "CREATE";
    QTest::newRow("trigger, an account") << true << "bob@localhost"
                                         << "CREATE DEFINER='bob'@'localhost'";
}

void TestMySQLViewTriggerFrame::definerTyped()
{
    QFETCH(bool, trigger);
    QFETCH(QString, typed);
    QFETCH(QString, firstLine);
    std::unique_ptr<TDesignObjectFrame> frame;
    if (trigger) {
        // The typed pointer is needed to reach the controls; the frame then takes ownership
        // through the base class.
        auto *d = new TMySQLDesignTriggerFrame;
        d->OnTableComboBox->setEditText("t");
        d->DefinerComboBox->setEditText(typed);
        frame.reset(d);
    } else {
        auto *d = new TMySQLDesignViewFrame;
        d->DefinitionFrame->SynEdit->setText("SELECT 1");
        d->DefinerComboBox->setEditText(typed);
        frame.reset(d);
    }
    frame->SetDatabase("db");
    const QStringList sql = frame->GenerateSQL(trigger ? "tr" : "v", true, false);
    QVERIFY(!sql.isEmpty());
    QCOMPARE(sql.first(), firstLine);
}

void TestMySQLViewTriggerFrame::triggerSaveOffered_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("offered");
    QTest::newRow("table and body") << "t"
                                    << "SET NEW.id = 1" << true;
    // Blanks or line breaks alone count as no input, for the table here and for the body in the
    // next row.
    QTest::newRow("blank table") << "  "
                                 << "SET NEW.id = 1" << false;
    QTest::newRow("blank body") << "t"
                                << "\n\n"
                                << false;
}

void TestMySQLViewTriggerFrame::triggerSaveOffered()
{
    QFETCH(QString, table);
    QFETCH(QString, body);
    QFETCH(bool, offered);
    TMySQLDesignTriggerFrame d;
    d.SetDatabase("db");
    d.SetIsNew(true);
    d.OnTableComboBox->setEditText(table);
    d.DefinitionFrame->SynEdit->setText(body);
    // Must hold in all rows, so that a disabled Save can only come from the incomplete statement.
    QVERIFY(d.GetModified());
    // No event loop runs here, so the handler is called directly to bring the Save action up to
    // date.
    d.IdleTimerTimer();
    QCOMPARE(d.SaveBtn->defaultAction()->isEnabled(), offered);
    QCOMPARE(d.GenerateSQL("tr", true, false).isEmpty(), !offered);
}

QTEST_MAIN(TestMySQLViewTriggerFrame)
#include "tst_mysqlviewtriggerfrm.moc"
