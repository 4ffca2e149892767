// Connection export and import: round trips with every key, the file's mode, replacing an
// export file, the overwrite question's answers, whole-profile overwrites and the lists.

#include "../support/errorboxes.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/FileNameEdit.h"
#include "controls/MListView.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/connectionconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "shell/dialogs/exportconnectionsdlg.h"
#include "shell/dialogs/importconnectionsdlg.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace
{
// Every value a profile holds, as read back, but the driver path (a file of this machine).
QStringList profileValues(const TConnectionConfig &C, int I)
{
    // Entries have the form Key=value, so carried() can look them up by prefix and a failed list
    // comparison points at the key that differs. The order is fixed: two lists are comparable
    // entry by entry when both come from here.
    QStringList v;
    auto b = [](bool x) { return x ? QStringLiteral("1") : QStringLiteral("0"); };
    v << "Name=" + C.GetName(I) << "Protocol=" + C.GetProtocol(I) << "HostName=" + C.GetHostName(I)
      << "Port=" + QString::number(C.GetPort(I)) << "User=" + C.GetUser(I)
      << "Saved=" + b(C.GetSavePassword(I)) << "Password=" + C.GetPassword(I)
      << "Database=" + C.GetDatabase(I) << "AutoCommit=" + b(C.GetAutoCommit(I))
      << "Encrypted=" + b(C.GetEncrypted(I)) << "Comment=" + C.GetComment(I)
      << "connectas=" + C.GetConnectAs(I) << "connectmethod=" + C.GetConnectMethod(I)
      << "Charset=" + C.GetCharset(I) << "Dialect=" + C.GetDialect(I)
      << "RoleName=" + C.GetRoleName(I) << "NTAuth=" + QString::number(C.GetNTAuth(I))
      << "OIDAsBLOB=" + b(C.GetOIDAsBLOB(I)) << "UseSSL=" + b(C.GetUseSSL(I))
      << "Mode=" + C.GetSSLMode(I) << "CACert=" + C.GetSSLCACert(I)
      << "SpecCipher=" + C.GetSSLSpecCipher(I) << "RevocationList=" + C.GetSSLRevocationList(I)
      << "UseAuthen=" + b(C.GetSSLUseAuthen(I)) << "ClientKey=" + C.GetSSLClientKey(I)
      << "ClientCert=" + C.GetSSLClientCert(I) << "UseSSH=" + b(C.GetUseSSH(I))
      << "SSHHostName=" + C.GetSSHHostName(I) << "SSHPort=" + QString::number(C.GetSSHPort(I))
      << "SSHUser=" + C.GetSSHUser(I) << "SSHAuthen=" + C.GetSSHAuthen(I)
      << "SSHSaved=" + b(C.GetSSHSavePassword(I)) << "SSHPassword=" + C.GetSSHPassword(I)
      << "SSHPrivateKey=" + C.GetSSHPrivateKey(I);
    // The count goes in before the entries, so a lost or extra database shows up by itself. The
    // first database from writeFullProfile() reads back as "Attached0=/d/a.db|a|1|key a". The
    // index is filled in by its own arg() call and the four texts by one shared call, so a percent
    // sign followed by a digit inside a path or password is not taken for a placeholder.
    const int attached = C.GetAttachedDatabaseCount(I);
    v << "Attached=" + QString::number(attached);
    for (int n = 0; n < attached; ++n)
        v << QStringLiteral("Attached%1=%2|%3|%4|%5")
                 .arg(n)
                 .arg(C.GetAttachedDatabase(I, n), C.GetAttachedAlias(I, n),
                      b(C.GetAttachedEncrypted(I, n)), C.GetAttachedPassword(I, n));
    return v;
}

// A profile with a value in every key its options use.
void writeFullProfile(TConnectionConfig &C, int I, const QString &Name, const QString &Protocol,
                      bool SSL, bool Authen, bool SSH)
{
    // The count grows but does not shrink here: writing index 1 into a config of one profile sets
    // it to 2 and keeps profile 0. Callers can therefore add profiles one after another by rising
    // index.
    if (C.GetCount() <= I)
        C.SetCount(I + 1);
    C.SetName(I, Name);
    C.SetProtocol(I, Protocol);
    C.SetHostName(I, Name + QStringLiteral(".example"));
    C.SetPort(I, 4321);
    C.SetUser(I, QStringLiteral("user of ") + Name);
    C.SetSavePassword(I, true);
    // Both kinds of quote are in the password, so the round trip also covers characters that need
    // care inside an XML attribute.
    C.SetPassword(I, QStringLiteral("pw'of\"") + Name);
    C.SetDatabase(I, QStringLiteral("/data/") + Name);
    C.SetAutoCommit(I, false);
    C.SetComment(I, QStringLiteral("server of ") + Name);
    C.SetCharset(I, QStringLiteral("WIN1252"));
    C.SetDriverPath(I, QStringLiteral("/opt/lib.so"));
    // Settings that belong to one server kind. A protocol without a branch, such as mysql, gets
    // none of them, and profileValues() then reports whatever the getters return for unset keys.
    if (Protocol == QLatin1String("oracle")) {
        C.SetConnectAs(I, QStringLiteral("SYSDBA"));
        C.SetConnectMethod(I, QStringLiteral("SID"));
    } else if (Protocol.startsWith(QLatin1String("firebird"))) {
        // The prefix test above lets versioned names such as "firebird-1.5" in. The connection
        // method is set by index here, while the Oracle branch sets it by text.
        C.SetConnectMethodIndex(I, 1);
        C.SetRoleName(I, QStringLiteral("RDB$ADMIN"));
        C.SetDialect(I, QStringLiteral("1"));
    } else if (Protocol == QLatin1String("sqlite")) {
        // The first attached database is encrypted and has a password, the second has neither set,
        // so both forms pass through an export and import.
        C.SetEncrypted(I, true);
        C.SetAttachedDatabaseCount(I, 2);
        C.SetAttachedDatabase(I, 0, QStringLiteral("/d/a.db"));
        C.SetAttachedAlias(I, 0, QStringLiteral("a"));
        C.SetAttachedEncrypted(I, 0, true);
        C.SetAttachedPassword(I, 0, QStringLiteral("key a"));
        C.SetAttachedDatabase(I, 1, QStringLiteral("/d/b.db"));
        C.SetAttachedAlias(I, 1, QStringLiteral("b"));
    } else if (Protocol == QLatin1String("postgresql")) {
        C.SetOIDAsBLOB(I, true);
    }
    // The SSL and SSH details are written even when their flags are off. That gives the export
    // something to leave behind, which the tests then check through carried().
    C.SetUseSSL(I, SSL);
    C.SetSSLMode(I, QStringLiteral("verify-full"));
    C.SetSSLCACert(I, QStringLiteral("/ca.pem"));
    C.SetSSLSpecCipher(I, QStringLiteral("AES256-SHA"));
    C.SetSSLRevocationList(I, QStringLiteral("/crl.pem"));
    C.SetSSLUseAuthen(I, Authen);
    C.SetSSLClientKey(I, QStringLiteral("/key.pem"));
    C.SetSSLClientCert(I, QStringLiteral("/cert.pem"));
    C.SetUseSSH(I, SSH);
    C.SetSSHHostName(I, QStringLiteral("jump"));
    C.SetSSHPort(I, 2222);
    C.SetSSHUser(I, QStringLiteral("tunnel"));
    C.SetSSHAuthen(I, QStringLiteral("Public Key"));
    C.SetSSHSavePassword(I, true);
    C.SetSSHPassword(I, QStringLiteral("ssh pw"));
    C.SetSSHPrivateKey(I, QStringLiteral("/id_rsa"));
}

// What an export and import carry of a profile: the keys of unused choices stay behind.
QStringList carried(QStringList Values)
{
    // The equals sign is part of the prefix, so "Attached" matches "Attached=2" but not
    // "Attached0=...". For "Mode=verify-full" the result is the text from position 5 on. A key
    // that is not in the list gives an empty string, which counts as not "1" in the tests below.
    auto value = [&Values](const QString &Key) {
        for (const QString &v : Values)
            if (v.startsWith(Key + u'='))
                return v.mid(Key.size() + 1);
        return QString();
    };
    // Changes the entry in place and keeps the list's length and order, so the result can still be
    // compared directly with a list from profileValues(). A key that is not found changes nothing.
    auto reset = [&Values](const QString &Key, const QString &To) {
        for (QString &v : Values)
            if (v.startsWith(Key + u'='))
                v = Key + u'=' + To;
    };
    // Both flags are read before anything is reset. Client authentication counts only together
    // with SSL: UseSSL=0 with UseAuthen=1 gives authen false, so the key, the certificate and the
    // flag itself are cleared further down.
    const bool ssl = value(QStringLiteral("UseSSL")) == QLatin1String("1");
    const bool authen = ssl && value(QStringLiteral("UseAuthen")) == QLatin1String("1");
    if (!ssl)
        for (const char *key : {"Mode", "CACert", "SpecCipher", "RevocationList"})
            reset(QString::fromLatin1(key), QString());
    // This also covers SSL being off, because authen is then false. With SSL on and authentication
    // off, the mode, CA certificate, cipher and revocation list stay and just these three change.
    if (!authen) {
        reset(QStringLiteral("UseAuthen"), QStringLiteral("0"));
        reset(QStringLiteral("ClientKey"), QString());
        reset(QStringLiteral("ClientCert"), QString());
    }
    // Without SSH the text keys are expected back empty. The port and the saved flag are handled
    // separately below because profileValues() prints them as a number and a flag.
    if (value(QStringLiteral("UseSSH")) != QLatin1String("1"))
        for (const char *key :
             {"SSHHostName", "SSHUser", "SSHAuthen", "SSHPassword", "SSHPrivateKey"})
            reset(QString::fromLatin1(key), QString());
    if (value(QStringLiteral("UseSSH")) != QLatin1String("1")) {
        // An absent port reads back as 0, so "SSHPort=2222" becomes "SSHPort=0", not an empty
        // value.
        reset(QStringLiteral("SSHPort"), QStringLiteral("0"));
        reset(QStringLiteral("SSHSaved"), QStringLiteral("0"));
    }
    return Values;
}

// Exports all rows of the tree, since the rows start checked. The file must not exist yet, because
// replacing one brings up a question that nothing here answers. The QVERIFY and QCOMPARE macros
// return from this helper alone: a failure is recorded, but the calling test goes on.
void exportAll(QTreeWidget *Tree, const QString &File)
{
    TExportConnectionsDialog dialog;
    dialog.FillConnections(Tree);
    dialog.ExportToFileEdit->SetText(File);
    // The timer handler is called by hand because no event loop runs in between. It brings OK up
    // to date with the file and the checked rows, and a click on a disabled button would do
    // nothing.
    dialog.IdleTimerTimer();
    QVERIFY(dialog.OKBtn->isEnabled());
    dialog.OKBtn->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The names in display order, whether their rows are checked or not.
QStringList listRows(const TConnectionsFileDialog &Dialog)
{
    QStringList rows;
    for (int i = 0; i < Dialog.ConnectionsList->topLevelItemCount(); ++i)
        rows.append(Dialog.ConnectionsList->topLevelItem(i)->text(0));
    return rows;
}
} // namespace

// The tests write profiles through TConnectionConfig, which works on the program's own
// connections.xml when given no path and on the named file otherwise. Inner blocks end the
// writer's lifetime before the file is read back or the main window is built. The dialogs are then
// driven through their controls, and the result is read with a fresh config or as raw bytes.
class TestConnectionsFileDlg : public AppSettingsTest
{
    Q_OBJECT
private slots:
    // The three flags go straight to writeFullProfile(). The row "postgresql, no ssl" asks for
    // authentication without SSL on purpose: the flag must come back as 0, and the client key and
    // certificate empty.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<bool>("authen");
        QTest::addColumn<bool>("ssh");
        QTest::newRow("mysql, ssl with authentication, ssh") << "mysql" << true << true << true;
        QTest::newRow("mysql, ssl without authentication") << "mysql" << true << false << false;
        QTest::newRow("postgresql, ssl") << "postgresql" << true << false << true;
        QTest::newRow("postgresql, no ssl") << "postgresql" << false << true << false;
        QTest::newRow("oracle") << "oracle" << false << false << true;
        QTest::newRow("firebird") << "firebird-1.5" << false << false << false;
        QTest::newRow("sqlite, attached databases") << "sqlite" << false << false << false;
    }
    // Export, then import into an empty connections.xml: the profile comes back with every
    // key its choices use (the CA certificate, cipher and revocation list with SSL alone).
    void roundTrip()
    {
        QFETCH(QString, protocol);
        QFETCH(bool, ssl);
        QFETCH(bool, authen);
        QFETCH(bool, ssh);
        TempFolder temp;
        const QString file = temp.file(QStringLiteral("export.xml"));
        QStringList original;
        {
            TConnectionConfig config;
            writeFullProfile(config, 0, QStringLiteral("one"), protocol, ssl, authen, ssh);
            // Read back from the config that wrote the profile, so defaults of keys that were not
            // set are part of the expected values too.
            original = profileValues(config, 0);
        }
        {
            // The window is built after the profile is written, because its tree is filled from
            // connections.xml during construction and the export dialog takes its rows from that
            // tree.
            TMainForm form;
            exportAll(form.ObjectsTree, file);
        }
        // Mode 0600: the file holds passwords.
        const QFileDevice::Permissions modeBits =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The mask is needed because QFile::permissions() can also report the separate bits for
        // the current user, which would make a plain comparison fail. What remains must be exactly
        // read and write for the owner.
        QCOMPARE(QFile::permissions(file) & modeBits,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            // Checked before any import takes place, so a key that is lost or kept wrongly can be
            // put down to the export and not to the import.
            const TConnectionConfig exported(file);
            QCOMPARE(exported.GetCount(), 1);
            QCOMPARE(profileValues(exported, 0), carried(original));
            // Passwords travel in clear so that another machine can read them.
            QVERIFY(TestSettingsFolder::read(file).contains("key a") ||
                    protocol != QLatin1String("sqlite"));
            // writeFullProfile() did set a driver path, so an empty one here shows that the export
            // leaves it out.
            QCOMPARE(exported.GetDriverPath(0), QString());
        }
        // With the file gone, the next window starts without profiles. The import then meets no
        // existing "one" and asks nothing, and the profile found at the end can have come from the
        // import alone.
        QVERIFY(QFile::remove(m_settings->file(QStringLiteral("connections.xml"))));
        TMainForm form;
        int imported = 0;
        {
            TImportConnectionsDialog dialog;
            dialog.ConnectionsTree = form.ObjectsTree;
            // The callback reloads the window's tree from the written file, and the search for the
            // node "one" below depends on that. The counter shows that it runs exactly once for
            // one import.
            dialog.OnImported = [&] {
                ++imported;
                form.LoadConnections(false);
            };
            // Accepting a file name fills the list at once, so the rows can be checked before the
            // timer handler is called.
            dialog.ImportFromFileEdit->AcceptFileName(file);
            QCOMPARE(listRows(dialog), QStringList{"one"});
            dialog.IdleTimerTimer();
            dialog.OKBtn->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(imported, 1);
        QVERIFY(FindConnectionNode(QStringLiteral("one"), form.ObjectsTree));
        const TConnectionConfig config;
        QCOMPARE(config.GetCount(), 1);
        // The expected list is the same as for the exported file: the import neither adds nor
        // drops a value compared here.
        QCOMPARE(profileValues(config, 0), carried(original));
        // Sealed again in connections.xml.
        QVERIFY(!TestSettingsFolder::read(m_settings->file(QStringLiteral("connections.xml")))
                     .contains("pw'of"));
    }

    // An existing file is replaced by the checked profiles alone, after the question.
    void exportReplacesFile()
    {
        TempFolder temp;
        const QString file = temp.file(QStringLiteral("export.xml"));
        {
            // The old file has two profiles and the new export will have one, so a section left
            // over from the old file would be noticeable.
            TConnectionConfig old(file);
            writeFullProfile(old, 0, QStringLiteral("old1"), QStringLiteral("mysql"), true, true,
                             true);
            writeFullProfile(old, 1, QStringLiteral("old2"), QStringLiteral("mysql"), false, false,
                             false);
        }
        // Kept as raw bytes, so that answering No can be shown to leave the file untouched and not
        // merely equal in content.
        const QByteArray before = TestSettingsFolder::read(file);
        {
            TConnectionConfig config;
            writeFullProfile(config, 0, QStringLiteral("a"), QStringLiteral("postgresql"), false,
                             false, false);
            writeFullProfile(config, 1, QStringLiteral("b"), QStringLiteral("sqlite"), false, false,
                             false);
        }
        TMainForm form;
        TExportConnectionsDialog dialog;
        // The dialog is shown so that isVisible() can later tell whether it stayed open after the
        // refused question.
        dialog.show();
        dialog.FillConnections(form.ObjectsTree);
        QCOMPARE(listRows(dialog), (QStringList{"a", "b"}));
        // Unchecking "a" leaves "b", which is profile 1 in the source but has to become profile 0
        // in the exported file.
        dialog.ConnectionsList->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        dialog.ExportToFileEdit->SetText(file);
        dialog.IdleTimerTimer();
        {
            // The first click asks once and is answered with No. The answers live in their own
            // block, so that the second click gets a fresh set.
            MessageAnswers no({QMessageBox::No});
            dialog.OKBtn->click();
            QCOMPARE(no.Texts.size(), 1);
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(TestSettingsFolder::read(file), before);
        {
            MessageAnswers yes({QMessageBox::Yes});
            dialog.OKBtn->click();
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TConnectionConfig exported(file);
        QCOMPARE(exported.GetCount(), 1);
        QCOMPARE(exported.GetName(0), QStringLiteral("b"));
        const QByteArray xml = TestSettingsFolder::read(file);
        // Connection1 was the section of "old2". Its absence, together with the count of 1, shows
        // that the file was written anew and not merged into.
        QCOMPARE(TestSettingsFolder::rawAttributes(xml, {"Connection1"}), QStringList{"<missing>"});
        QVERIFY(!xml.contains("old1"));
    }

    // Saved passwords that cannot be opened (here their key is gone; a locked keyring is the
    // same): the main window still lists every profile, with its settings, and says why
    // once; an export stops with the reason and leaves the existing file as it was.
    void unreadablePasswords()
    {
        TempFolder temp;
        const QString file = temp.file(QStringLiteral("export.xml"));
        {
            TConnectionConfig old(file);
            writeFullProfile(old, 0, QStringLiteral("old1"), QStringLiteral("mysql"), true, true,
                             true);
        }
        // Read while the key still exists. The export later has to leave exactly these bytes in
        // place.
        const QByteArray before = TestSettingsFolder::read(file);
        {
            TConnectionConfig config;
            writeFullProfile(config, 0, QStringLiteral("a"), QStringLiteral("postgresql"), false,
                             false, false);
            writeFullProfile(config, 1, QStringLiteral("b"), QStringLiteral("mysql"), true, true,
                             true);
        }
        // The key may go only after the profiles are written, since their passwords were sealed
        // with it, and before the window is built, since that is when they are first read.
        QVERIFY(QFile::remove(m_settings->file(QStringLiteral("secret.key"))));
        // The answers are used in order: Ok for the window's message, Yes for the overwrite
        // question, Ok for the reason the export stops. They have to be in place before the window
        // exists, because the first message appears while it is being built.
        MessageAnswers boxes({QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok});
        TMainForm form;
        // Two profiles have unreadable passwords, yet there is a single message.
        QCOMPARE(boxes.Texts.size(), 1);
        QVERIFY2(boxes.Texts.at(0).contains(QStringLiteral("cannot be read")),
                 qPrintable(boxes.Texts.at(0)));
        for (const QString name : {"a", "b"}) {
            QTreeWidgetItem *node = FindConnectionNode(name, form.ObjectsTree);
            QVERIFY2(node, qPrintable(name));
            // The host name shows that the other settings were loaded, while the password stays
            // empty.
            const TMConnection *connection = GetNodeData(node)->Connection();
            QCOMPARE(connection->HostName(), name + QStringLiteral(".example"));
            QCOMPARE(connection->Password(), QString());
        }

        TExportConnectionsDialog dialog;
        dialog.show();
        dialog.FillConnections(form.ObjectsTree);
        dialog.ExportToFileEdit->SetText(file);
        dialog.IdleTimerTimer();
        dialog.OKBtn->click();
        // Text 0 came from the window and text 1 is the overwrite question, so text 2 is the
        // reason for stopping. The user has already agreed to overwrite by then, which makes the
        // unchanged file below the important check.
        QCOMPARE(boxes.Texts.size(), 3);
        QVERIFY2(boxes.Texts.at(2).contains(QStringLiteral("cannot be read")),
                 qPrintable(boxes.Texts.at(2)));
        QVERIFY(dialog.isVisible());
        QCOMPARE(TestSettingsFolder::read(file), before);
    }

    // Walks the buttons through their states: all rows checked without a file, a file without
    // checked rows, then one checked row with a file. The timer handler is called before the
    // states are compared, because that is what refreshes them.
    void exportDialogParts()
    {
        {
            TConnectionConfig config;
            writeFullProfile(config, 0, QStringLiteral("a"), QStringLiteral("mysql"), false, false,
                             false);
            writeFullProfile(config, 1, QStringLiteral("b"), QStringLiteral("sqlite"), false, false,
                             false);
        }
        TMainForm form;
        TExportConnectionsDialog dialog;
        dialog.FillConnections(form.ObjectsTree);
        QVERIFY(dialog.PasswordsNoteLabel->text().contains(QLatin1String("plain text")));
        // Row 1 is the sqlite profile "b", so the icon has to be the one for its database kind.
        QCOMPARE(TMListView::ItemImageIndex(dialog.ConnectionsList->topLevelItem(1)),
                 DatabaseKindImageIndex(DatabaseKind::SQLite));
        dialog.IdleTimerTimer();
        // Every row starts checked; without a file OK stays disabled.
        QVERIFY(!dialog.SelectAllBtn->isEnabled());
        QVERIFY(dialog.UnselectAllBtn->isEnabled());
        QVERIFY(!dialog.OKBtn->isEnabled());
        // The path is only entered here and nothing is exported, so the file need not exist.
        dialog.ExportToFileEdit->SetText(QStringLiteral("/tmp/x.xml"));
        dialog.UnselectAllBtn->click();
        dialog.IdleTimerTimer();
        QCOMPARE(dialog.CheckedCount(), 0);
        QVERIFY(dialog.SelectAllBtn->isEnabled());
        QVERIFY(!dialog.UnselectAllBtn->isEnabled());
        // A file by itself is not enough for OK: at least one row has to be checked as well.
        QVERIFY(!dialog.OKBtn->isEnabled());
        // The double-click handler works on the current row, so that row is set first. It was
        // unchecked by the button above and becomes checked.
        dialog.ConnectionsList->setCurrentItem(dialog.ConnectionsList->topLevelItem(1));
        dialog.ConnectionsListDblClick();
        dialog.IdleTimerTimer();
        QCOMPARE(dialog.CheckedNames(), QStringList{"b"});
        QVERIFY(dialog.OKBtn->isEnabled());
        // The button is enabled at this point because one of the two rows is still unchecked. The
        // count is read from the rows themselves and needs no timer call.
        dialog.SelectAllBtn->click();
        QCOMPARE(dialog.CheckedCount(), 2);
    }

    // The export file holds passwords in clear and only the chosen profiles: never the
    // program's own connections.xml.
    void exportIntoOwnFileRefused()
    {
        {
            TConnectionConfig config;
            writeFullProfile(config, 0, QStringLiteral("a"), QStringLiteral("mysql"), false, false,
                             false);
            writeFullProfile(config, 1, QStringLiteral("b"), QStringLiteral("mysql"), false, false,
                             false);
        }
        const QString own = m_settings->file(QStringLiteral("connections.xml"));
        const QByteArray before = TestSettingsFolder::read(own);
        TMainForm form;
        TExportConnectionsDialog dialog;
        dialog.show();
        dialog.FillConnections(form.ObjectsTree);
        // With "b" unchecked, an export written here would lose that profile, and the byte
        // comparison at the end would show it.
        dialog.ConnectionsList->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        dialog.ExportToFileEdit->SetText(own);
        dialog.IdleTimerTimer();
        // Yes answers the overwrite question and Ok closes the refusal that follows. Agreeing to
        // overwrite therefore does not get past the check for the program's own file.
        MessageAnswers boxes({QMessageBox::Yes, QMessageBox::Ok});
        dialog.OKBtn->click();
        QCOMPARE(boxes.Texts.size(), 2);
        QVERIFY(dialog.isVisible());
        QCOMPARE(TestSettingsFolder::read(own), before);
    }

    // Sybase and SQL Server profiles are not offered; a second file replaces the list.
    void importList()
    {
        TempFolder temp;
        const QString first = temp.file(QStringLiteral("first.xml"));
        const QString second = temp.file(QStringLiteral("second.xml"));
        {
            // The two kinds that are not offered stand between the others, so list rows and
            // profile indexes differ: "lite" is profile 3 in the file but row 1 in the list.
            TConnectionConfig f(first);
            writeFullProfile(f, 0, QStringLiteral("my"), QStringLiteral("mysql"), false, false,
                             false);
            writeFullProfile(f, 1, QStringLiteral("syb"), QStringLiteral("sybase"), false, false,
                             false);
            writeFullProfile(f, 2, QStringLiteral("mss"), QStringLiteral("mssql"), false, false,
                             false);
            writeFullProfile(f, 3, QStringLiteral("lite"), QStringLiteral("sqlite"), false, false,
                             false);
            TConnectionConfig s(second);
            writeFullProfile(s, 0, QStringLiteral("fb"), QStringLiteral("firebird-1.5"), false,
                             false, false);
        }
        TMainForm form;
        TImportConnectionsDialog dialog;
        // Before a file is chosen there is nothing to import or to check, so the three buttons are
        // disabled.
        QVERIFY(!dialog.OKBtn->isEnabled());
        QVERIFY(!dialog.SelectAllBtn->isEnabled());
        QVERIFY(!dialog.UnselectAllBtn->isEnabled());
        // The path cannot be typed in, so the test hands file names to AcceptFileName() instead.
        QVERIFY(dialog.ImportFromFileEdit->Edit()->isReadOnly());
        dialog.ConnectionsTree = form.ObjectsTree;
        dialog.ImportFromFileEdit->AcceptFileName(first);
        QCOMPARE(listRows(dialog), (QStringList{"my", "lite"}));
        QCOMPARE(TMListView::ItemImageIndex(dialog.ConnectionsList->topLevelItem(1)),
                 DatabaseKindImageIndex(DatabaseKind::SQLite));
        // The first file's rows must be gone, not followed by the new one.
        dialog.ImportFromFileEdit->AcceptFileName(second);
        QCOMPARE(listRows(dialog), QStringList{"fb"});
        // A file that is no profile file shows its error and lists nothing.
        const QString broken = temp.file(QStringLiteral("broken.xml"));
        // The inner element is not closed, so this is not well-formed XML and the reading itself
        // fails.
        TestSettingsFolder::write(broken, "<CONFIG><oops></CONFIG>");
        ErrorBoxes boxes;
        dialog.ImportFromFileEdit->AcceptFileName(broken);
        QCOMPARE(boxes.Texts.size(), 1);
        // The row "fb" of the file before is gone too, so a failed load leaves nothing behind that
        // could be imported by mistake.
        QCOMPARE(listRows(dialog), QStringList());
    }

    // The answers to the overwrite question: Yes and No per profile, Yes to All and No to All
    // for the rest; new names are added whatever the answers; Close stops and writes nothing.
    void importOverwriteAnswers_data()
    {
        // The imported file has two names that already exist, "a" and "b", so there are at most
        // two questions. An answer for all, or Close, at the first one leaves it at one.
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("aReplaced");
        QTest::addColumn<bool>("bReplaced");
        QTest::addColumn<bool>("written");
        using B = QMessageBox;
        QTest::newRow("yes to all")
            << QList<B::StandardButton>{B::YesToAll} << 1 << true << true << true;
        QTest::newRow("no to all")
            << QList<B::StandardButton>{B::NoToAll} << 1 << false << false << true;
        QTest::newRow("yes, no") << QList<B::StandardButton>{B::Yes, B::No} << 2 << true << false
                                 << true;
        QTest::newRow("no, yes") << QList<B::StandardButton>{B::No, B::Yes} << 2 << false << true
                                 << true;
        QTest::newRow("close") << QList<B::StandardButton>{B::Close} << 1 << false << false
                               << false;
        // Yes was given for "a", yet neither profile is replaced: Close at the second question
        // also drops what was agreed to before it.
        QTest::newRow("yes, close")
            << QList<B::StandardButton>{B::Yes, B::Close} << 2 << false << false << false;
    }
    void importOverwriteAnswers()
    {
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(int, questions);
        QFETCH(bool, aReplaced);
        QFETCH(bool, bReplaced);
        QFETCH(bool, written);
        TempFolder temp;
        const QString file = temp.file(QStringLiteral("in.xml"));
        {
            TConnectionConfig config;
            writeFullProfile(config, 0, QStringLiteral("a"), QStringLiteral("mysql"), false, false,
                             false);
            writeFullProfile(config, 1, QStringLiteral("b"), QStringLiteral("mysql"), false, false,
                             false);
            TConnectionConfig in(file);
            // New names stand between the existing ones, so the expected order a, b, new1, new2
            // shows that replaced profiles keep their place and new ones go to the end.
            for (const char *name : {"a", "new1", "b", "new2"}) {
                // The current count is the next free index, 0 to 3 over the four names, and
                // writeFullProfile() raises the count by one on each pass.
                const int i = in.GetCount();
                writeFullProfile(in, i, name, QStringLiteral("postgresql"), false, false, false);
                // Marks where a profile came from. The local ones keep "server of a" and "server
                // of b", so the comment tells whether an entry was replaced.
                in.SetComment(i, QStringLiteral("imported"));
            }
        }
        const QByteArray before =
            TestSettingsFolder::read(m_settings->file(QStringLiteral("connections.xml")));
        TMainForm form;
        int imported = 0;
        TImportConnectionsDialog dialog;
        dialog.show();
        dialog.ConnectionsTree = form.ObjectsTree;
        dialog.OnImported = [&] { ++imported; };
        dialog.ImportFromFileEdit->AcceptFileName(file);
        MessageAnswers boxes(answers);
        // Called directly and not through OK, so no timer call is needed and the return value can
        // be checked: true when the profiles were written, false after Close.
        QCOMPARE(dialog.ImportConnections(), written);
        // The number is compared first, because a mismatch ends the test before the texts are
        // indexed.
        QCOMPARE(boxes.Texts.size(), questions);
        QCOMPARE(boxes.Texts[0], QStringLiteral("\"a\" exists. Are you sure to overwrite it?"));
        QCOMPARE(boxes.Titles[0], QStringLiteral("Confirm"));
        // The callback must not run after Close, or the window would reload without a change.
        QCOMPARE(imported, written ? 1 : 0);
        const TConnectionConfig config;
        // After Close the file has to match byte for byte, which also rules out a rewrite with
        // equal content. The checks below apply to a completed import.
        if (!written) {
            QCOMPARE(TestSettingsFolder::read(m_settings->file(QStringLiteral("connections.xml"))),
                     before);
            return;
        }
        QCOMPARE(config.GetCount(), 4);
        QCOMPARE(config.GetName(0), QStringLiteral("a"));
        QCOMPARE(config.GetName(1), QStringLiteral("b"));
        QCOMPARE(config.GetName(2), QStringLiteral("new1"));
        QCOMPARE(config.GetName(3), QStringLiteral("new2"));
        // The comparison itself is the value tested: after No to All the comment is still "server
        // of a", which gives false and matches aReplaced.
        QCOMPARE(config.GetComment(0) == QLatin1String("imported"), aReplaced);
        QCOMPARE(config.GetComment(1) == QLatin1String("imported"), bReplaced);
        QCOMPARE(config.GetProtocol(2), QStringLiteral("postgresql"));
    }

    // Overwriting replaces the profile whole: no SSL, SSH or attached-database key of the
    // old one remains.
    void overwriteReplacesWholeProfile()
    {
        TempFolder temp;
        const QString file = temp.file(QStringLiteral("in.xml"));
        {
            TConnectionConfig config;
            // The old profile gets SSL, client authentication, SSH and two attached databases, so
            // each section looked for below exists before the import.
            writeFullProfile(config, 0, QStringLiteral("a"), QStringLiteral("sqlite"), true, true,
                             true);
            TConnectionConfig in(file);
            // The incoming profile sets just a name, a protocol and a database. Whatever else is
            // found afterwards would be left over from the old one.
            in.SetCount(1);
            in.SetName(0, QStringLiteral("a"));
            in.SetProtocol(0, QStringLiteral("sqlite"));
            in.SetDatabase(0, QStringLiteral("/new.db"));
        }
        TMainForm form;
        TImportConnectionsDialog dialog;
        dialog.ConnectionsTree = form.ObjectsTree;
        dialog.ImportFromFileEdit->AcceptFileName(file);
        MessageAnswers boxes({QMessageBox::Yes});
        QVERIFY(dialog.ImportConnections());
        const QByteArray xml =
            TestSettingsFolder::read(m_settings->file(QStringLiteral("connections.xml")));
        // The raw XML is searched because a getter may return the same default for an absent key
        // as for one stored with that value.
        for (const char *section : {"SSL", "SSH", "AttachedDatabases"})
            QCOMPARE(TestSettingsFolder::rawAttributes(xml, {"Connection0", section}),
                     QStringList{"<missing>"});
        const TConnectionConfig config;
        QCOMPARE(config.GetDatabase(0), QStringLiteral("/new.db"));
        // The old profile had WIN1252 and a password, so empty values show that keys outside those
        // sections are replaced as well.
        QCOMPARE(config.GetCharset(0), QString());
        QCOMPARE(config.GetPassword(0), QString());
    }
};

// QTEST_MAIN supplies main() with the application object that the widgets need. The moc file is
// included because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestConnectionsFileDlg)
#include "tst_connectionsfiledlg.moc"
