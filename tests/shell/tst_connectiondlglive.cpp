// The connection dialogs against the test servers: the Test Connection button with the right
// and a wrong password, the database drop-down, and a new Firebird database.

#include "../support/errorboxes.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/FileNameEdit.h"
#include "core/appconfig.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "platform/dataset/field.h"
#include "shell/dialogs/firebirdconnectiondlg.h"
#include "shell/dialogs/firebirdnewdatabasedlg.h"
#include "shell/dialogs/mysqlconnectiondlg.h"
#include "shell/dialogs/postgresqlconnectiondlg.h"
#include "shell/dialogs/sqliteconnectiondlg.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <memory>

using namespace TestSupport;

// Lets the enum travel through QVariant, which QTest::addColumn<Server> and QFETCH rely on in
// testButton.
Q_DECLARE_METATYPE(TestSupport::Server)

namespace
{
// A dialog of the server's kind filled with the live settings and Password.
std::unique_ptr<TConnectionDialog> liveDialog(Server Kind, const LiveSetting &Live,
                                              const QString &Password)
{
    // The pointer is null until a case fills it. A new Server value needs its own case, because
    // the setters after the switch dereference it.
    std::unique_ptr<TConnectionDialog> dialog;
    switch (Kind) {
    case Server::MySQL:
        dialog = std::make_unique<TMySQLConnectionDialog>();
        break;
    case Server::PostgreSQL:
        dialog = std::make_unique<TPostgreSQLConnectionDialog>();
        break;
    case Server::Firebird: {
        // SetRemoteServer is called through the concrete type, before ownership moves to the base
        // pointer.
        auto fb = std::make_unique<TFirebirdConnectionDialog>();
        fb->SetRemoteServer(true);
        dialog = std::move(fb);
        break;
    }
    }
    dialog->SetHostName(Live.host);
    dialog->SetPort(Live.port);
    dialog->SetUserName(Live.user);
    dialog->SetPassword(Password);
    dialog->SetDatabase(Live.database);
    // Runs the idle handler by hand in place of waiting for a timer in an event loop. testButton
    // checks right afterwards that the test button is enabled.
    dialog->IdleTimerTimer();
    return dialog;
}
} // namespace

// QUORNELL_REQUIRE_LIVE declares the variable live, so it has to come before the first use of it
// in a test. sqliteTestButton does without the macro because it works on temporary files alone.
class TestConnectionDlgLive : public AppSettingsTest
{
    Q_OBJECT
private slots:
    void testButton_data()
    {
        QTest::addColumn<Server>("server");
        QTest::addColumn<bool>("rightPassword");
        // Three servers with two passwords each give six rows, such as "mysql, wrong password".
        // The name goes to a printf-style format, so it must stay a plain char pointer, which
        // std::pair makes of the literal.
        for (const auto &[name, server] :
             {std::pair{"mysql", Server::MySQL}, std::pair{"postgresql", Server::PostgreSQL},
              std::pair{"firebird", Server::Firebird}}) {
            QTest::addRow("%s, right password", name) << server << true;
            QTest::addRow("%s, wrong password", name) << server << false;
        }
    }
    void testButton()
    {
        QFETCH(Server, server);
        QFETCH(bool, rightPassword);
        QUORNELL_REQUIRE_LIVE(live, server);
        // The suffix makes the wrong password differ from the right one whatever that is, even if
        // it is empty.
        std::unique_ptr<TConnectionDialog> dialog =
            liveDialog(server, live, rightPassword ? live.password : live.password + "-wrong");
        dialog->show();
        QVERIFY(dialog->TestConnectionBtn->isEnabled());
        // The collector must exist before the click, since click() runs the connected slots before
        // it returns.
        MessageAnswers boxes;
        dialog->TestConnectionBtn->click();
        QCOMPARE(boxes.Texts.size(), 1);
        // Success has one fixed text. The failure text depends on the server, so that branch only
        // demands that it is not the success text, and prints it if the check fails.
        if (rightPassword)
            QCOMPARE(boxes.Texts[0], QStringLiteral("Succeeded."));
        else
            QVERIFY2(boxes.Texts[0] != QLatin1String("Succeeded."), qPrintable(boxes.Texts[0]));
        // The dialog stays open with its values.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->HostName(), live.host);
    }

    void sqliteTestButton()
    {
        TempFolder temp;
        // SQLite accepts a file of zero bytes as an empty database, which is why the first case
        // expects success.
        const QString plain = temp.write(QStringLiteral("plain.db"), QByteArray());
        const QString locked = temp.newSQLiteFile();
        const QString missing = temp.file(QStringLiteral("missing.db"));
        {
            // The table gives the file some content before ReKey sets the key. The block ends the
            // connection before a dialog opens the same file.
            TMConnection c;
            c.SetProtocol(QStringLiteral("sqlite"));
            c.SetDatabase(locked);
            c.Connect();
            c.ExecuteSQL(QStringLiteral("CREATE TABLE t (a INTEGER)"));
            c.ReKey(QStringLiteral("right key"));
        }
        // The same keyed file is tried with the right key, with a wrong one and as unencrypted;
        // only the first may work. The missing file has to fail and not be created on the way.
        const struct {
            QString file;
            bool encrypted;
            QString key;
            bool works;
        } cases[] = {{plain, false, QString(), true},
                     {locked, true, QStringLiteral("right key"), true},
                     {locked, true, QStringLiteral("wrong key"), false},
                     {locked, false, QString(), false},
                     {missing, false, QString(), false}};
        for (const auto &c : cases) {
            TSQLiteConnectionDialog dialog;
            dialog.SetDatabase(c.file);
            dialog.SetEncrypted(c.encrypted);
            dialog.SetPassword(c.key);
            QVERIFY(dialog.TestConnectionBtn->isEnabled());
            MessageAnswers boxes;
            dialog.TestConnectionBtn->click();
            QCOMPARE(boxes.Texts.size(), 1);
            // Comparing two bools covers both outcomes: for the wrong key the text is not
            // "Succeeded.", so false meets the expected false.
            QCOMPARE(boxes.Texts[0] == QLatin1String("Succeeded."), c.works);
        }
        // The test of a file not made yet leaves none behind.
        QVERIFY(!QFileInfo::exists(missing));
    }

    // The list is filled once, starting with an empty item; a typed name is cleared by the
    // filling; later drop-downs do not contact the server.
    void mysqlDatabaseList()
    {
        QUORNELL_REQUIRE_LIVE(live, Server::MySQL);
        std::unique_ptr<TConnectionDialog> dialog = liveDialog(Server::MySQL, live, live.password);
        dialog->SetDatabase(QStringLiteral("typed"));
        ErrorBoxes boxes;
        // Opening the popup is what triggers the listing, and it is closed at once because only
        // the filled list matters.
        dialog->DatabaseComboBox->showPopup();
        dialog->DatabaseComboBox->hidePopup();
        QCOMPARE(boxes.Texts, QStringList());
        QVERIFY(dialog->DatabasesLoaded);
        QCOMPARE(dialog->Database(), QString());
        QCOMPARE(dialog->DatabaseComboBox->itemText(0), QString());
        QStringList items;
        // The whole list is collected so that a failing check can print what the server returned.
        for (int i = 0; i < dialog->DatabaseComboBox->count(); ++i)
            items.append(dialog->DatabaseComboBox->itemText(i));
        QVERIFY2(items.contains(live.database), qPrintable(items.join(u',')));
        const int count = dialog->DatabaseComboBox->count();
        // Names under the reserved .invalid domain do not resolve, so another attempt to list
        // would fail and show up as an error box or a changed count.
        dialog->SetHostName(QStringLiteral("nowhere.invalid"));
        dialog->DatabaseComboBox->showPopup();
        dialog->DatabaseComboBox->hidePopup();
        QCOMPARE(boxes.Texts, QStringList());
        QCOMPARE(dialog->DatabaseComboBox->count(), count);
    }

    // The PostgreSQL listing connects to the typed initial database: a missing one fails.
    void postgresqlDatabaseList()
    {
        QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
        std::unique_ptr<TConnectionDialog> dialog =
            liveDialog(Server::PostgreSQL, live, live.password);
        // The unique name stands for a database that does not exist. The failed listing must leave
        // DatabasesLoaded false, so that the next drop-down tries again.
        dialog->SetDatabase(uniqueName(QStringLiteral("missing")));
        ErrorBoxes boxes;
        dialog->DatabaseComboBox->showPopup();
        dialog->DatabaseComboBox->hidePopup();
        QCOMPARE(boxes.Texts.size(), 1);
        QVERIFY(!dialog->DatabasesLoaded);
        dialog->SetDatabase(live.database);
        dialog->DatabaseComboBox->showPopup();
        dialog->DatabaseComboBox->hidePopup();
        // The one text is still the error of the first attempt, so a size of 1 means that the
        // second drop-down added none.
        QCOMPARE(boxes.Texts.size(), 1);
        QVERIFY(dialog->DatabasesLoaded);
        // findText gives -1 for a missing text and 0 for the first item, so the name has to stand
        // further down the list.
        QVERIFY(dialog->DatabaseComboBox->findText(live.database) > 0);
    }

    void newFirebirdDatabase()
    {
        QUORNELL_REQUIRE_LIVE(live, Server::Firebird);
        // Puts the new file beside the live database: for /data/test.fdb the folder is /data. The
        // unique name keeps repeated runs from meeting each other's files.
        const QString file = QFileInfo(live.database).absolutePath() + u'/' +
                             uniqueName(QStringLiteral("newdb")) + QStringLiteral(".fdb");
        TFirebirdNewDatabaseDialog dialog;
        dialog.show();
        dialog.SetRemoteServer(true);
        dialog.HostNameEdit->setText(live.host);
        dialog.PortEdit->setValue(live.port);
        dialog.SettingFrame->DatabaseFileNameEdit->SetText(file);
        dialog.SettingFrame->UserNameEdit->setText(live.user);
        dialog.SettingFrame->PasswordEdit->setText(live.password);
        dialog.SettingFrame->PageSizeComboBox->setEditText(QStringLiteral("4096"));
        dialog.SettingFrame->CharsetComboBox->setCurrentText(QStringLiteral("WIN1252"));
        ErrorBoxes boxes;
        dialog.OKButton->click();
        QCOMPARE(boxes.Texts, QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // The same file again is refused by the server; the dialog stays open.
        dialog.show();
        // Clears the Accepted left by the first click; otherwise the check below would see the old
        // result.
        dialog.setResult(0);
        dialog.OKButton->click();
        QCOMPARE(boxes.Texts.size(), 1);
        QVERIFY(dialog.result() != QDialog::Accepted);

        // A separate connection to the new file asks the server itself whether page size and
        // character set arrived, independent of the dialog.
        TMConnection c;
        TestSupport::configureLive(c, QStringLiteral("firebird-1.5"), live);
        c.SetConnectMethod(1);
        c.SetDatabase(file);
        c.Connect();
        {
            TMReadOnlyQuery q(&c);
            // RDB$CHARACTER_SET_NAME is padded with blanks, so without TRIM the comparison with
            // "WIN1252" would fail. Both tables hold a single row, so joining them without a
            // condition still gives one row.
            q.OpenSQL(QStringLiteral("SELECT MON$PAGE_SIZE, TRIM(RDB$CHARACTER_SET_NAME) FROM "
                                     "MON$DATABASE, RDB$DATABASE"));
            QCOMPARE(q.Fields()[0]->AsString(), QStringLiteral("4096"));
            QCOMPARE(q.Fields()[1]->AsString(), QStringLiteral("WIN1252"));
            q.Close();
        }
        // Firebird drops the database the connection is attached to, which removes the test's file
        // from the server. The query is closed and destroyed before this.
        c.ExecuteSQL(QStringLiteral("DROP DATABASE"));
    }
};

QTEST_MAIN(TestConnectionDlgLive)
#include "tst_connectiondlglive.moc"
