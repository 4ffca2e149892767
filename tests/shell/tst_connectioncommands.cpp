// The profile commands on the main window over a temporary settings folder: new profiles
// with their defaults and stored keys per server kind, the name checks, edit with rename,
// duplicate, close, and the same against the test servers (the profiles then connect), with
// a new Firebird database and the SQLite attach, encrypt and decrypt commands.

#include "../shell/pagefixture.h"
#include "../shell/treetexts.h"
#include "../support/errorboxes.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/FileNameEdit.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/queryconfig.h"
#include "platform/dataset/field.h"
#include "platform/passwordprotection.h"
#include "platform/xmlconfig.h"
#include "shell/bookmarksconfig.h"
#include "shell/commands/connectioncommands.h"
#include "shell/designer/designviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/dialogs/enterpassworddlg.h"
#include "shell/dialogs/firebirdconnectiondlg.h"
#include "shell/dialogs/firebirdnewdatabasedlg.h"
#include "shell/dialogs/mysqlconnectiondlg.h"
#include "shell/dialogs/oracleconnectiondlg.h"
#include "shell/dialogs/postgresqlconnectiondlg.h"
#include "shell/dialogs/sqliteattachdatabasedlg.h"
#include "shell/dialogs/sqliteconnectiondlg.h"
#include "shell/dialogs/sqlserverconnectiondlg.h"
#include "shell/dialogs/sybaseconnectiondlg.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodedataset.h"
#include "shell/objectslistfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QUuid>
#include <QtTest>
#include <memory>

using namespace TestSupport;

// Drives the profile commands through their real dialogs on a TMainForm and compares what must
// agree afterwards: the tree and its list, the node's live TMConnection, and connections.xml. A
// test first writes its profiles or key files, because the window reads them while it is built. It
// then sets up a ModalAnswer that fills the dialog while the command blocks, and finally reads the
// store back through a new TConnectionConfig. The settings folder is made anew for each run, so
// stored indexes start at 0. The metatype lets Server values stand in data tables.
Q_DECLARE_METATYPE(TestSupport::Server)

namespace
{
// Presses OK once the dialog's buttons follow its fields.
void pressOK(TConnectionDialog *Dialog)
{
    // Runs the timer's handler by hand instead of waiting for it. A click on a disabled button
    // does nothing, so pressing OK straight after filling the fields could otherwise be lost
    // without a trace.
    Dialog->IdleTimerTimer();
    Dialog->OKBtn->click();
}

// The attributes of a profile's section in connections.xml, as stored.
QStringList storedSection(const TestSettingsFolder &Settings, int Index, const QString &Section)
{
    // Reads the file itself and not through TConnectionConfig, so callers see sealed passwords as
    // written and can tell an empty attribute from an absent one. Index 2 with section SSL looks
    // under Connection2, then SSL.
    return TestSettingsFolder::rawAttributes(
        TestSettingsFolder::read(Settings.file(QStringLiteral("connections.xml"))),
        {QStringLiteral("Connection%1").arg(Index), Section});
}

// The Name column of the root list's rows.
QStringList rootRowNames(TMainForm &Form)
{
    // Walks the dataset's own cursor from the first row to the end, so the current row of the root
    // list is moved by this call. The names come in row order, which editRenames uses to show that
    // a renamed profile keeps its place.
    QStringList names;
    TNodeDataset *root = GetTreeRootDataset(Form.ObjectsTree);
    root->First();
    while (!root->Eof()) {
        names.append(root->FieldByName(QStringLiteral("Name"))->AsString());
        root->Next();
    }
    return names;
}

// Gives the Comment column of the first row with this name. An absent row gives the text "<no
// row>" and not an empty string, so that a test expecting an empty comment fails when the row
// itself is not there.
QString rootRowComment(TMainForm &Form, const QString &Name)
{
    TNodeDataset *root = GetTreeRootDataset(Form.ObjectsTree);
    root->First();
    while (!root->Eof()) {
        if (root->FieldByName(QStringLiteral("Name"))->AsString() == Name)
            return root->FieldByName(QStringLiteral("Comment"))->AsString();
        root->Next();
    }
    return QStringLiteral("<no row>");
}

// One attribute of a stored section; "<none>" when it is not there.
QString storedValue(const TestSettingsFolder &Settings, const QString &Section, const QString &Name)
{
    for (const QString &attribute : storedSection(Settings, 0, Section))
        if (attribute.startsWith(Name + u'='))
            return attribute.mid(Name.size() + 1);
    return QStringLiteral("<none>");
}

// Profile "p" of connections.xml with saved passwords sealed under a key this session cannot
// use: the desktop's Secret Service holds it (secret.id names it, and no session bus reaches
// it) or another key file took its place. An SQLite profile also gets two encrypted attached
// databases. Returns the sealed texts: the profile's, then those of a.db and b.db.
QStringList writeUnreadableProfile(const TestSettingsFolder &Settings, const QString &Protocol,
                                   const TestSupport::LiveSetting &Live, bool KeyOutOfReach)
{
    // The key file lies in a folder that QTemporaryDir removes when this function returns. After
    // that nothing in the test can open the three sealed texts, whatever key the session itself
    // has.
    QTemporaryDir lost;
    const QString lostKey = lost.filePath(QStringLiteral("secret.key"));
    const QStringList sealed = {PasswordProtection::Protect(QStringLiteral("saved pw"), lostKey),
                                PasswordProtection::Protect(QStringLiteral("key a"), lostKey),
                                PasswordProtection::Protect(QStringLiteral("key b"), lostKey)};
    {
        // Given the file by name, the store writes the sealed texts as they are.
        TConnectionConfig raw(Settings.file(QStringLiteral("connections.xml")));
        // The store lives just inside this block, so it is gone before the key file below is
        // written and before a window reads the profile. The count is raised first, since the
        // setters after it address profile 0.
        raw.SetCount(1);
        raw.SetName(0, QStringLiteral("p"));
        raw.SetProtocol(0, Protocol);
        raw.SetHostName(0, Live.host.isEmpty() ? QStringLiteral("h") : Live.host);
        raw.SetPort(0, Live.port);
        raw.SetUser(0, Live.user.isEmpty() ? QStringLiteral("u") : Live.user);
        raw.SetDatabase(0, Live.database.isEmpty() ? QStringLiteral("/d/x.db") : Live.database);
        raw.SetSavePassword(0, true);
        raw.SetPassword(0, sealed[0]);
        if (Protocol == QLatin1String("firebird-1.5"))
            raw.SetConnectMethodIndex(0, 1);
        if (Protocol == QLatin1String("sqlite")) {
            raw.SetEncrypted(0, true);
            raw.SetAttachedDatabaseCount(0, 2);
            // The sealed list is shifted by one against the databases, since entry 0 belongs to
            // the profile: database 0 is /d/a.db, alias a, with sealed[1], and database 1 is
            // /d/b.db, alias b, with sealed[2]. Tests that move or edit rows rely on this pairing.
            for (int n = 0; n < 2; ++n) {
                const QString alias = n == 0 ? QStringLiteral("a") : QStringLiteral("b");
                raw.SetAttachedDatabase(0, n, QStringLiteral("/d/%1.db").arg(alias));
                raw.SetAttachedAlias(0, n, alias);
                raw.SetAttachedEncrypted(0, n, true);
                raw.SetAttachedPassword(0, n, sealed[n + 1]);
            }
        }
    }
    // The two cases differ in what the session can still do. With secret.id naming a key out of
    // reach, a newly typed password cannot be sealed either. With a secret.key of its own the
    // session seals new passwords normally, and just the old texts stay closed. Tests that store a
    // typed password therefore pass false.
    if (KeyOutOfReach)
        TestSettingsFolder::write(Settings.file(QStringLiteral("secret.id")),
                                  QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    else
        TestSettingsFolder::write(Settings.file(QStringLiteral("secret.key")), QByteArray(32, 'k'));
    return sealed;
}

// Appends after the profiles already stored: the old count is the new index, and the count must
// grow before the setters use it. Two calls on an empty store fill indexes 0 and 1, in call order.
void writeSQLiteProfile(const QString &Name, const QString &File)
{
    TConnectionConfig config;
    const int i = config.GetCount();
    config.SetCount(i + 1);
    config.SetName(i, Name);
    config.SetProtocol(i, QStringLiteral("sqlite"));
    config.SetDatabase(i, File);
    config.SetSavePassword(i, true);
}

// The node of the "lite" profile, connected, its main database listed; null when that fails.
QTreeWidgetItem *connectedLiteProfile(TMainForm &Form)
{
    // Expanding the connection node is what connects it, and main is expanded as well so that its
    // folders can be found by child(). The result is the connection node and not main; callers
    // look main up again.
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("lite"), Form.ObjectsTree);
    if (!node || !Form.ExpandNode(node, true))
        return nullptr;
    QTreeWidgetItem *main = child(node, QStringLiteral("main"));
    return main && Form.ExpandNode(main, true) ? node : nullptr;
}

// What every field of a dialog holds, in the order of its children.
QStringList fieldValues(const QWidget *Dialog)
{
    // Each value is prefixed with the widget's object name, so a failed comparison names the
    // field. findChildren goes down recursively, so the line edit inside a spin box may be listed
    // besides the box itself; that does no harm, because two lists taken from the same dialog are
    // compared.
    QStringList values;
    for (const QWidget *w : Dialog->findChildren<QWidget *>()) {
        const QString name = w->objectName() + u'=';
        if (auto *edit = qobject_cast<const QLineEdit *>(w))
            values << name + edit->text();
        else if (auto *box = qobject_cast<const QCheckBox *>(w))
            values << name + (box->isChecked() ? u'1' : u'0');
        else if (auto *spin = qobject_cast<const QSpinBox *>(w))
            values << name + QString::number(spin->value());
        else if (auto *combo = qobject_cast<const QComboBox *>(w))
            values << name + combo->currentText();
    }
    return values;
}

// The connection nodes of the tree.
QStringList connectionNames(TMainForm &Form)
{
    // Taken before a refused OK and again after it, to show that no node was added, removed or
    // renamed.
    QStringList names;
    for (int i = 0; i < Form.ObjectsTree->topLevelItemCount(); ++i)
        names << Form.ObjectsTree->topLevelItem(i)->text(0);
    return names;
}
} // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per row
// and reads its values with QFETCH. Checks made inside a dialog callback leave just that lambda
// when they fail, so several tests carry a result out in a local variable and check it after the
// command.
class TestConnectionCommands : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each row of a table too, so no row sees profiles stored by the one
    // before. The bookmarks store is created after the application settings it belongs to.
    void init()
    {
        m_settings = std::make_unique<TestAppSettings>();
        QVERIFY(m_settings->LoadError.isEmpty());
        CreateBookmarksConfig();
    }
    void cleanup()
    {
        // Taken down in the reverse order of init: the bookmarks store goes while the settings
        // still exist.
        ReleaseBookmarksConfig();
        m_settings.reset();
    }

    // A new profile offers the kind's defaults; after OK the list has its row (empty
    // comment), the node is selected and the profile is stored under the kind's protocol.
    void newProfileDefaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        // The kind selects the command in run(); the protocol is what must reach the store. They
        // differ in two rows: firebird is stored as "firebird-1.5" and sqlserver as "mssql".
        QTest::addColumn<QString>("protocol");
        QTest::newRow("mysql") << "mysql"
                               << "localhost" << 3306 << "root"
                               << ""
                               << "mysql";
        QTest::newRow("postgresql") << "postgresql"
                                    << "localhost" << 5432 << "postgres"
                                    << "template1"
                                    << "postgresql";
        QTest::newRow("oracle") << "oracle"
                                << "localhost" << 1521 << "SYSTEM"
                                << ""
                                << "oracle";
        QTest::newRow("firebird") << "firebird"
                                  << "localhost" << 3050 << "SYSDBA"
                                  << ""
                                  << "firebird-1.5";
        // SQLite works on a file without a server, so host and user are expected empty and the
        // port 0.
        QTest::newRow("sqlite") << "sqlite"
                                << "" << 0 << ""
                                << ""
                                << "sqlite";
        QTest::newRow("sybase") << "sybase"
                                << "localhost" << 5000 << "sa"
                                << ""
                                << "sybase";
        QTest::newRow("sql server") << "sqlserver"
                                    << "localhost" << 0 << "sa"
                                    << ""
                                    << "mssql";
    }
    void newProfileDefaults()
    {
        QFETCH(QString, kind);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, database);
        QFETCH(QString, protocol);
        TMainForm form;
        // Set halfway through the callback, after the checks on the defaults. If a check there
        // fails, or no dialog appears at all, it stays false and the test stops after the command
        // instead of going on with a profile that was not filled.
        bool checked = false;
        ModalAnswer<TConnectionDialog> answer([&](TConnectionDialog *d) {
            QCOMPARE(d->IsNew, true);
            QCOMPARE(d->HostName(), host);
            QCOMPARE(d->Port(), port);
            QCOMPARE(d->UserName(), user);
            QCOMPARE(d->Database(), database);
            // No built-in administrator password, for Firebird neither.
            QCOMPARE(d->Password(), QString());
            QVERIFY(d->SavePassword());
            QVERIFY(d->AutoCommit());
            QVERIFY(!d->UseSSL());
            checked = true;
            d->SetConnectionName(QStringLiteral("fresh"));
            // Kinds that offer no database get a path here, so one callback serves all rows.
            // PostgreSQL keeps its offered "template1".
            if (d->Database().isEmpty())
                d->SetDatabase(QStringLiteral("/tmp/x.db"));
            pressOK(d);
        });
        // A null node asks for a new profile. The call returns once the callback has closed the
        // modal dialog, so the checks below see the finished state.
        run(form, kind, nullptr);
        QVERIFY(checked);
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("fresh"), form.ObjectsTree);
        QVERIFY(node);
        QCOMPARE(form.ObjectsTree->currentItem(), node);
        // Expects an empty comment on an existing row; an absent row would give "<no row>" and
        // fail.
        QCOMPARE(rootRowComment(form, QStringLiteral("fresh")), QString());
        QVERIFY(GetNodeData(node)->SavePassword);
        TConnectionConfig config;
        QCOMPARE(config.GetCount(), 1);
        QCOMPARE(config.GetName(0), QStringLiteral("fresh"));
        QCOMPARE(config.GetProtocol(0), protocol);
        QVERIFY(config.GetSavePassword(0));
        // The node's connection is set up from the dialog as well, so its protocol must agree with
        // the stored one, for instance "mssql" in both places for the sqlserver row.
        QCOMPARE(GetNodeData(node)->Connection()->Protocol(), protocol);
    }

    // The keys each kind stores; SSL keys only with the choices that use them.
    void mysqlStoredKeys_data()
    {
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<bool>("authen");
        QTest::addColumn<QStringList>("sslKeys");
        // Authentication is ticked and the test types all SSL fields, yet False and empty values
        // are expected: without SSL the choices that depend on it are written as unused, though
        // their attributes are still there.
        QTest::newRow("no ssl") << false << true
                                << QStringList{"UseSSL=False", "CACert=",     "UseAuthen=False",
                                               "ClientKey=",   "ClientCert=", "SpecCipher="};
        // SSL without authentication keeps the CA file and the cipher, while the typed client key
        // and certificate are stored empty.
        QTest::newRow("ssl") << true << false
                             << QStringList{"UseSSL=True", "CACert=/ca.pem", "UseAuthen=False",
                                            "ClientKey=",  "ClientCert=",    "SpecCipher=AES"};
        QTest::newRow("ssl and authentication")
            << true << true
            << QStringList{"UseSSL=True",        "CACert=/ca.pem",       "UseAuthen=True",
                           "ClientKey=/key.pem", "ClientCert=/cert.pem", "SpecCipher=AES"};
    }
    void mysqlStoredKeys()
    {
        QFETCH(bool, ssl);
        QFETCH(bool, authen);
        QFETCH(QStringList, sslKeys);
        // Must be set before the dialog runs, because the new profile takes the client library
        // configured for its kind as its driver path. The test types no path and finds this one in
        // the profile below.
        AppConfig->SetClientLibrary(DatabaseKind::MySQL, QStringLiteral("/opt/libmariadb.so.3"));
        TMainForm form;
        ModalAnswer<TMySQLConnectionDialog> answer([&](TMySQLConnectionDialog *d) {
            d->SetHostName(QStringLiteral("db"));
            d->SetPort(3307);
            d->SetUserName(QStringLiteral("app"));
            d->SetPassword(QStringLiteral("pw"));
            d->SetDatabase(QStringLiteral("shop"));
            d->SetAutoCommit(false);
            d->SetUseSSL(ssl);
            d->SetCACert(QStringLiteral("/ca.pem"));
            d->SetSpecCipher(QStringLiteral("AES"));
            d->SetUseAuthen(authen);
            d->SetClientKey(QStringLiteral("/key.pem"));
            d->SetClientCert(QStringLiteral("/cert.pem"));
            pressOK(d);
        });
        EditMySQLConnection(&form, nullptr);
        TConnectionConfig config;
        // No name was typed, so the profile is named after host and port: "db" and 3307 give
        // "db_3307".
        QCOMPARE(config.GetName(0), QStringLiteral("db_3307"));
        QCOMPARE(config.GetHostName(0), QStringLiteral("db"));
        QCOMPARE(config.GetPort(0), 3307);
        QCOMPARE(config.GetUser(0), QStringLiteral("app"));
        QCOMPARE(config.GetPassword(0), QStringLiteral("pw"));
        QCOMPARE(config.GetDatabase(0), QStringLiteral("shop"));
        QVERIFY(!config.GetAutoCommit(0));
        QCOMPARE(config.GetDriverPath(0), QStringLiteral("/opt/libmariadb.so.3"));
        QStringList stored = storedSection(*m_settings, 0, QStringLiteral("SSL"));
        // Both lists are sorted because the order of the attributes is not part of the check. The
        // comparison is exact, so an additional SSL key would fail it as well as an absent one.
        stored.sort();
        sslKeys.sort();
        QCOMPARE(stored, sslKeys);
        // The new node's connection carries what the profile says.
        TMConnection *c =
            GetNodeData(FindConnectionNode(QStringLiteral("db_3307"), form.ObjectsTree))
                ->Connection();
        QCOMPARE(c->GetMySQLSSL(), ssl);
        // The client key reaches the connection just when both boxes are ticked. In the row "ssl"
        // the dialog held "/key.pem", but authentication was off, so the connection must have an
        // empty key.
        QCOMPARE(c->GetMySQLSSLKey(), ssl && authen ? QStringLiteral("/key.pem") : QString());
    }

    void postgresqlStoredKeys_data()
    {
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<bool>("authen");
        QTest::addColumn<QStringList>("sslKeys");
        // PostgreSQL has a mode and a revocation list in place of MySQL's cipher. They follow the
        // same rule: typed in the dialog, but stored empty while SSL is off.
        QTest::newRow("no ssl") << false << true
                                << QStringList{"UseSSL=False",   "CACert=",     "UseAuthen=False",
                                               "ClientKey=",     "ClientCert=", "Mode=",
                                               "RevocationList="};
        QTest::newRow("ssl and authentication")
            << true << true << QStringList{"UseSSL=True",
                                           "CACert=/ca.pem",
                                           "UseAuthen=True",
                                           "ClientKey=/key.pem",
                                           "ClientCert=/cert.pem",
                                           "Mode=verify-full",
                                           "RevocationList=/crl.pem"};
    }
    void postgresqlStoredKeys()
    {
        QFETCH(bool, ssl);
        QFETCH(bool, authen);
        QFETCH(QStringList, sslKeys);
        TMainForm form;
        ModalAnswer<TPostgreSQLConnectionDialog> answer([&](TPostgreSQLConnectionDialog *d) {
            d->SetConnectionName(QStringLiteral("pg"));
            d->SetOIDAsBLOB(true);
            d->SetUseSSL(ssl);
            d->SetSSLMode(QStringLiteral("verify-full"));
            d->SetCACert(QStringLiteral("/ca.pem"));
            d->SetRevocationList(QStringLiteral("/crl.pem"));
            d->SetUseAuthen(authen);
            d->SetClientKey(QStringLiteral("/key.pem"));
            d->SetClientCert(QStringLiteral("/cert.pem"));
            // Without a kept password the profile stores none.
            d->SetPassword(QStringLiteral("secret"));
            // Unticked after the password was typed, so the check below shows that a password
            // present in the dialog is dropped on saving, not merely that none was entered.
            d->SetSavePassword(false);
            pressOK(d);
        });
        EditPostgreSQLConnection(&form, nullptr);
        TConnectionConfig config;
        // The database was left alone, so the value offered for a new PostgreSQL profile must have
        // been stored.
        QCOMPARE(config.GetDatabase(0), QStringLiteral("template1"));
        QVERIFY(config.GetOIDAsBLOB(0));
        QVERIFY(!config.GetSavePassword(0));
        QCOMPARE(config.GetPassword(0), QString());
        QStringList stored = storedSection(*m_settings, 0, QStringLiteral("SSL"));
        stored.sort();
        sslKeys.sort();
        QCOMPARE(stored, sslKeys);
        QVERIFY(
            !GetNodeData(FindConnectionNode(QStringLiteral("pg"), form.ObjectsTree))->SavePassword);
    }

    // Makes four profiles in one window, one after the other, so their stored indexes follow the
    // order of the blocks: Oracle 0, Firebird 1, SQLite 2, SQL Server 3. Each answer lives in its
    // own block and is gone before the next dialog opens.
    void otherKindsStoredKeys()
    {
        TMainForm form;
        {
            ModalAnswer<TOracleConnectionDialog> answer([](TOracleConnectionDialog *d) {
                d->SetConnectionName(QStringLiteral("ora"));
                d->SetConnectMethod(QStringLiteral("TNS"));
                d->SetConnectAs(QStringLiteral("SYSDBA"));
                d->SetDatabase(QStringLiteral("ORCL"));
                pressOK(d);
            });
            EditOracleConnection(&form, nullptr);
        }
        {
            ModalAnswer<TFirebirdConnectionDialog> answer([](TFirebirdConnectionDialog *d) {
                // Choosing a remote server is what gives connect method index 1, checked in the
                // store and on the connection below. The port is not set, so the offered 3050 goes
                // into the name.
                d->SetRemoteServer(true);
                d->SetHostName(QStringLiteral("fb"));
                d->SetDatabase(QStringLiteral("/data/x.fdb"));
                d->SetCharset(QStringLiteral("UTF8"));
                d->SetRoleName(QStringLiteral("R"));
                d->SetDialect(QStringLiteral("1"));
                pressOK(d);
            });
            EditFirebirdConnection(&form, nullptr, nullptr);
        }
        {
            ModalAnswer<TSQLiteConnectionDialog> answer([](TSQLiteConnectionDialog *d) {
                // The file name has two dots on purpose. The profile name proposed from it is
                // "shop", the part before the first dot, and not "shop.old".
                d->SetDatabase(QStringLiteral("/d/shop.old.db"));
                d->SetEncrypted(true);
                d->SetPassword(QStringLiteral("k"));
                d->AddAttachedDatabase(QStringLiteral("/d/a.db"), QStringLiteral("a"), true,
                                       QStringLiteral("ka"));
                // A key is given for a database that is not marked encrypted. It must not be
                // stored, which the empty password expected for attached database 1 below
                // confirms, while "ka" of the encrypted database 0 is kept.
                d->AddAttachedDatabase(QStringLiteral("/d/b.db"), QStringLiteral("b"), false,
                                       QStringLiteral("kb"));
                pressOK(d);
            });
            EditSQLiteConnection(&form, nullptr);
        }
        {
            ModalAnswer<TSQLServerConnectionDialog> answer([](TSQLServerConnectionDialog *d) {
                d->SetHostName(QStringLiteral("mss"));
                d->SetUseSSL(true);
                pressOK(d);
            });
            EditSQLServerConnection(&form, nullptr);
        }
        TConnectionConfig config;
        QCOMPARE(config.GetCount(), 4);
        QCOMPARE(config.GetConnectMethod(0), QStringLiteral("TNS"));
        QCOMPARE(config.GetConnectAs(0), QStringLiteral("SYSDBA"));
        QCOMPARE(config.GetDatabase(0), QStringLiteral("ORCL"));
        // Host "fb" and the default port 3050 make the name, by the same rule as "db_3307" for
        // MySQL.
        QCOMPARE(config.GetName(1), QStringLiteral("fb_3050"));
        QCOMPARE(config.GetConnectMethodIndex(1), 1);
        QCOMPARE(config.GetCharset(1), QStringLiteral("UTF8"));
        QCOMPARE(config.GetRoleName(1), QStringLiteral("R"));
        QCOMPARE(config.GetDialect(1), QStringLiteral("1"));
        QCOMPARE(config.GetName(2), QStringLiteral("shop"));
        QVERIFY(config.GetEncrypted(2));
        QCOMPARE(config.GetPassword(2), QStringLiteral("k"));
        QCOMPARE(config.GetAttachedDatabaseCount(2), 2);
        QCOMPARE(config.GetAttachedAlias(2, 1), QStringLiteral("b"));
        QCOMPARE(config.GetAttachedPassword(2, 0), QStringLiteral("ka"));
        QCOMPARE(config.GetAttachedPassword(2, 1), QString());
        // SQL Server authentication is stored as the connection's NTAuth option reads it.
        QCOMPARE(config.GetName(3), QStringLiteral("mss"));
        QCOMPARE(config.GetNTAuth(3), 0);
        QVERIFY(config.GetUseSSL(3));
        QCOMPARE(config.GetPort(3), 0);
        // A Firebird remote profile's connection reaches the server by host.
        TMConnection *fb =
            GetNodeData(FindConnectionNode(QStringLiteral("fb_3050"), form.ObjectsTree))
                ->Connection();
        QCOMPARE(fb->GetConnectMethod(), 1);
    }

    // A saved password this session cannot open is not shown, the dialog says why, and OK
    // with nothing typed keeps it exactly as stored (an attached database's key moves with
    // its database); unticking Save Password drops it. Why is shown once, at start.
    void unreadablePasswordKeptOnOK_data()
    {
        // The out-of-reach flag goes to writeUnreadableProfile and decides which reason the user
        // is told, held in the last column. The untick flag chooses between keeping the sealed
        // text and dropping it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("keyOutOfReach");
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QString>("why");
        const QString unreachable = QStringLiteral("which cannot be reached in this session");
        for (const char *kind : {"mysql", "postgresql", "oracle", "firebird", "sqlite"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << true << false << unreachable;
        QTest::newRow("saved with another key") << QStringLiteral("postgresql") << false << false
                                                << QStringLiteral("it was saved with another key");
        QTest::newRow("Save Password unticked")
            << QStringLiteral("mysql") << true << true << unreachable;
    }
    void unreadablePasswordKeptOnOK()
    {
        QFETCH(QString, kind);
        QFETCH(bool, keyOutOfReach);
        QFETCH(bool, untick);
        QFETCH(QString, why);
        // The profile is written with the store's protocol name, while run() further down still
        // needs the kind. Of the kinds in this table just firebird has two different names.
        const QString protocol =
            kind == QLatin1String("firebird") ? QStringLiteral("firebird-1.5") : kind;
        const QStringList sealed = writeUnreadableProfile(
            *m_settings, protocol, TestSupport::LiveSetting(), keyOutOfReach);
        // Has to exist before the window: the box about the unreadable password comes up while the
        // form is being built, and it would wait for a user if nothing answered it. The count of 1
        // is checked again after the dialog, to show that editing adds no second box.
        MessageAnswers boxes;
        TMainForm form;
        QCOMPARE(boxes.Texts.size(), 1);
        QVERIFY2(boxes.Texts[0].contains(why), qPrintable(boxes.Texts[0]));
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("p"), form.ObjectsTree);
        QVERIFY(node);
        QString note;
        {
            ModalAnswer<TConnectionDialog> answer([&](TConnectionDialog *d) {
                QCOMPARE(d->Password(), QString());
                QVERIFY(d->SavePassword());
                // isHidden() tells whether the label itself was hidden, even when the dialog is
                // not on screen yet. The callback may run that early, which is why the next check
                // waits for the dialog to become visible.
                if (!d->SavedPasswordNoteLabel->isHidden())
                    note = d->SavedPasswordNoteLabel->text();
                // The note does not crush the fields above it.
                QTRY_VERIFY(d->isVisible());
                // The height is meaningful once the dialog is laid out, hence the wait before it.
                // The pointer is tested first, so a dialog without this field passes.
                QVERIFY2(!d->PasswordEdit ||
                             d->PasswordEdit->height() >= d->PasswordEdit->sizeHint().height(),
                         qPrintable(QString::number(d->PasswordEdit->height())));
                if (untick)
                    d->SetSavePassword(false);
                // Moves a.db below b.db in the SQLite dialog, so the saved keys have to travel
                // with their rows. Moving needs a row that is both current and selected.
                if (auto *lite = qobject_cast<TSQLiteConnectionDialog *>(d)) {
                    QTreeWidgetItem *first = lite->AttachedDatabasesListView->topLevelItem(0);
                    lite->AttachedDatabasesListView->setCurrentItem(first);
                    first->setSelected(true);
                    lite->MoveDownBtnClick();
                }
                pressOK(d);
            });
            run(form, kind, node);
            QCOMPARE(answer.Shown, 1);
        }
        QVERIFY2(note.contains(QStringLiteral("cannot be read in this session")) &&
                     note.contains(why),
                 qPrintable(note));
        QCOMPARE(boxes.Texts.size(), 1);
        QCOMPARE(storedValue(*m_settings, QStringLiteral("General"), QStringLiteral("Password")),
                 untick ? QString() : sealed[0]);
        if (kind == QLatin1String("sqlite")) {
            const QString attached = QStringLiteral("AttachedDatabases");
            QCOMPARE(storedValue(*m_settings, attached, QStringLiteral("Database0")),
                     QStringLiteral("/d/b.db"));
            // After the move b.db stands first and brings sealed[2], and a.db stands second with
            // sealed[1]. Keys bound to the position instead of the row would come out swapped
            // here.
            QCOMPARE(storedValue(*m_settings, attached, QStringLiteral("Password0")), sealed[2]);
            QCOMPARE(storedValue(*m_settings, attached, QStringLiteral("Password1")), sealed[1]);
        }
    }

    // An error at OK (a password that cannot be sealed: its key is kept in the desktop's
    // Secret Service, which this session cannot reach; a full disk) is shown with what to do,
    // and the dialog stays open with everything typed: nothing is stored and the tree is as
    // it was. Doing what the message says then saves.
    void errorOnOKKeepsDialog_data()
    {
        // Three things vary: the dialog, whether a profile is created or edited, and which error
        // OK meets. With the disk-full flag false, the password cannot be sealed.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("diskFull");
        const char *kinds[] = {"mysql",  "postgresql", "oracle",   "firebird",
                               "sqlite", "sybase",     "sqlserver"};
        for (const char *kind : kinds)
            QTest::addRow("new %s, password not sealed", kind)
                << QString::fromLatin1(kind) << false << false;
        // The tree lists no Sybase or SQL Server profile to edit.
        for (const char *kind : {"mysql", "postgresql", "oracle", "firebird", "sqlite"})
            QTest::addRow("edited %s, password not sealed", kind)
                << QString::fromLatin1(kind) << true << false;
        // For the disk-full rows one new and one edited profile are tried, with a usable key in
        // the settings, so that writing the file is the step that fails.
        QTest::newRow("new postgresql, disk full") << "postgresql" << false << true;
        QTest::newRow("edited sqlite, disk full") << "sqlite" << true << true;
    }
    void errorOnOKKeepsDialog()
    {
        QFETCH(QString, kind);
        QFETCH(bool, edit);
        QFETCH(bool, diskFull);
        // The space limit is a static setting of the XML store and would outlive this test. The
        // guard lifts it even when a failed check returns early, so the tests that follow can
        // write their files.
        const auto noLimit = qScopeGuard([] { TMXMLConfig::SetSpaceLimit(-1); });
        const QString protocol = kind == QLatin1String("firebird") ? QStringLiteral("firebird-1.5")
                                 : kind == QLatin1String("sqlserver") ? QStringLiteral("mssql")
                                                                      : kind;
        if (edit) {
            // The profile to edit gets an unreachable key when sealing is to fail, and a usable
            // key file when the disk is to be full. With an unreachable key in the second case,
            // sealing would fail before the disk limit was met.
            writeUnreadableProfile(*m_settings, protocol, TestSupport::LiveSetting(), !diskFull);
        } else {
            // A profile that is already there gives the tree and the file something to lose, and
            // makes the count after saving 2. The secret.id alone is enough to make the sealing of
            // a typed password fail.
            writeSQLiteProfile(QStringLiteral("other"), QStringLiteral("/d/other.db"));
            if (!diskFull)
                TestSettingsFolder::write(m_settings->file(QStringLiteral("secret.id")),
                                          QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
        }
        const QString file = m_settings->file(QStringLiteral("connections.xml"));
        // Kept as raw bytes so that a refused OK can be shown to have left the file exactly as it
        // was, formatting included.
        const QByteArray before = TestSettingsFolder::read(file);
        MessageAnswers boxes;
        TMainForm form;
        // An edited profile may already have brought up a box about its unreadable password at
        // start, so the later counts are taken relative to this one.
        const qsizetype startBoxes = boxes.Texts.size();
        const QStringList tree = connectionNames(form);
        QTreeWidgetItem *node =
            edit ? FindConnectionNode(QStringLiteral("p"), form.ObjectsTree) : nullptr;
        QVERIFY(node || !edit);
        bool saved = false;
        {
            ModalAnswer<TConnectionDialog> answer([&](TConnectionDialog *d) {
                // A failed check returns from the callback with the dialog still open, and the
                // command would then wait in it for good. The guard cancels a dialog that is still
                // visible on any way out; after a successful OK it does nothing.
                const auto close = qScopeGuard([d] {
                    if (d->isVisible())
                        d->CancelBtn->click();
                });
                d->SetConnectionName(QStringLiteral("typed name"));
                d->SetHostName(QStringLiteral("typed.host"));
                d->SetUserName(QStringLiteral("typed user"));
                d->SetDatabase(QStringLiteral("/typed/t.db"));
                // For SQLite the password is the key of the file, so the profile is marked
                // encrypted before the password is typed.
                if (auto *lite = qobject_cast<TSQLiteConnectionDialog *>(d))
                    lite->SetEncrypted(true);
                d->SetPassword(QStringLiteral("typed pw"));
                // Remembers each field after typing, so that the refused OK can be shown to have
                // cleared or changed nothing, the password included.
                const QStringList typed = fieldValues(d);
                // The limit is set at the last moment: the window has read its settings by now,
                // and the write made by OK is the one that meets the full disk. A limit of -1
                // lifts it again.
                if (diskFull)
                    TMXMLConfig::SetSpaceLimit(1);
                pressOK(d);
                QVERIFY(d->isVisible());
                QCOMPARE(fieldValues(d), typed);
                QCOMPARE(TestSettingsFolder::read(file), before);
                QCOMPARE(connectionNames(form), tree);
                QCOMPARE(boxes.Texts.size(), startBoxes + 1);
                const QString advice = diskFull
                                           ? QStringLiteral("press OK again once this is put right")
                                           : QStringLiteral("Untick Save Password");
                QVERIFY2(boxes.Texts.last().contains(advice), qPrintable(boxes.Texts.last()));
                // Follows the advice just checked: either there is room on the disk again, or the
                // password is no longer to be saved and needs no sealing. The same dialog is then
                // used for the second OK, with nothing typed again.
                if (diskFull)
                    TMXMLConfig::SetSpaceLimit(-1);
                else
                    d->SetSavePassword(false);
                pressOK(d);
                // Both conditions are needed, since a cancelled dialog is closed too. The result
                // is checked after the command, where a failure ends the test itself and not just
                // the callback.
                saved = !d->isVisible() && d->result() == QDialog::Accepted;
            });
            run(form, kind, node);
            QCOMPARE(answer.Shown, 1);
        }
        QVERIFY(saved);
        QCOMPARE(boxes.Texts.size(), startBoxes + 1);
        TConnectionConfig config;
        const int index = config.IndexOfName(QStringLiteral("typed name"));
        QVERIFY(index >= 0);
        // An edited "p" is renamed in place and stays the one profile; a new one is added beside
        // "other", which makes 2.
        QCOMPARE(config.GetCount(), edit ? 1 : 2);
        QCOMPARE(config.GetProtocol(index), protocol);
        QCOMPARE(config.GetDatabase(index), QStringLiteral("/typed/t.db"));
        if (kind != QLatin1String("sqlite"))
            QCOMPARE(config.GetHostName(index), QStringLiteral("typed.host"));
        // The flag doubles as the expected value: the box stayed ticked when the disk was full,
        // and was unticked to get past the sealing error. That is why the password is looked at in
        // the first case alone.
        QCOMPARE(config.GetSavePassword(index), diskFull);
        if (diskFull)
            QCOMPARE(config.GetPassword(index), QStringLiteral("typed pw"));
        QVERIFY(FindConnectionNode(QStringLiteral("typed name"), form.ObjectsTree));
    }

    // An attached database's saved key that this session cannot open stays with its row
    // through Modify, whatever its file or alias becomes, until a key is typed or the row is
    // no longer encrypted.
    void attachedKeyFollowsItsRow_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("database");
        // One entry per pass through the Modify dialog. {false, true} opens it twice: encryption
        // is switched off in the first pass and on again in the second.
        QTest::addColumn<QList<bool>>("encrypted"); // in turn, one Modify each
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // "saved": the saved key; else what opens
        QTest::newRow("alias edited") << "a2"
                                      << "/d/a.db" << QList<bool>{true} << ""
                                      << "saved";
        QTest::newRow("file edited") << "a"
                                     << "/e/moved.db" << QList<bool>{true} << ""
                                     << "saved";
        QTest::newRow("file and alias edited") << "moved"
                                               << "/e/moved.db" << QList<bool>{true} << ""
                                               << "saved";
        QTest::newRow("no longer encrypted") << "a2"
                                             << "/d/a.db" << QList<bool>{false} << ""
                                             << "";
        // Switching encryption off drops the saved key for good. Switching it on again within the
        // same dialog does not bring the key back, so an empty password is stored.
        QTest::newRow("encrypted again, no key typed")
            << "a"
            << "/d/a.db" << QList<bool>{false, true} << ""
            << "";
        // A typed key takes the place of the saved one. It can be sealed because this test gives
        // the session a key file of its own.
        QTest::newRow("key typed") << "a2"
                                   << "/d/a.db" << QList<bool>{true} << "new key"
                                   << "new key";
    }
    void attachedKeyFollowsItsRow()
    {
        QFETCH(QString, alias);
        QFETCH(QString, database);
        QFETCH(QList<bool>, encrypted);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        // Saved under another key file: a key typed now is sealed under this one.
        const QStringList sealed = writeUnreadableProfile(*m_settings, QStringLiteral("sqlite"),
                                                          TestSupport::LiveSetting(), false);
        MessageAnswers boxes;
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("p"), form.ObjectsTree);
        QVERIFY(node);
        {
            ModalAnswer<TSQLiteConnectionDialog> answer([&](TSQLiteConnectionDialog *d) {
                // Row 0 is a.db with sealed[1]. It is made current and selected because Modify
                // works on the chosen row; b.db is left alone as the control.
                QTreeWidgetItem *first = d->AttachedDatabasesListView->topLevelItem(0);
                d->AttachedDatabasesListView->setCurrentItem(first);
                first->setSelected(true);
                // Opens the Modify dialog anew for each entry, from inside the callback of the
                // outer dialog, so two answers are active at the same time. The inner one is tied
                // to the attach dialog's type and is gone at the end of each pass.
                for (const bool on : encrypted) {
                    ModalAnswer<TSQLiteAttachDatabaseDialog> modify(
                        [&](TSQLiteAttachDatabaseDialog *a) {
                            // Checked in each pass: the key that cannot be opened must not show up
                            // as text, and after a pass that dropped it the field is empty as
                            // well.
                            QCOMPARE(a->Password(), QString());
                            a->SetAliasName(alias);
                            a->SetDatabase(database);
                            a->SetEncrypted(on);
                            a->SetPassword(key);
                            a->OKBtn->click();
                        });
                    d->ModifyBtnClick();
                    QCOMPARE(modify.Shown, 1);
                }
                pressOK(d);
            });
            run(form, QStringLiteral("sqlite"), node);
            QCOMPARE(answer.Shown, 1);
        }
        const QString attached = QStringLiteral("AttachedDatabases");
        QCOMPARE(storedValue(*m_settings, attached, QStringLiteral("AliasName0")), alias);
        QCOMPARE(storedValue(*m_settings, attached, QStringLiteral("Database0")), database);
        // The other row keeps its own key.
        QCOMPARE(storedValue(*m_settings, attached, QStringLiteral("Password1")), sealed[2]);
        const QString password0 = storedValue(*m_settings, attached, QStringLiteral("Password0"));
        // "saved" stands for the old sealed text, which can just be compared as it is, because
        // nothing here can open it. Any other value is compared after the store has opened it,
        // since the sealed form of a typed key is not known beforehand.
        if (stored == QLatin1String("saved"))
            QCOMPARE(password0, sealed[1]);
        else
            QCOMPARE(TConnectionConfig().GetAttachedPassword(0, 0), stored);
        // When the key was dropped or replaced, its old sealed text must be gone from the whole
        // file, not just from the attribute of this row.
        if (stored != QLatin1String("saved"))
            QVERIFY(!TestSettingsFolder::read(m_settings->file(QStringLiteral("connections.xml")))
                         .contains(sealed[1].toLatin1()));
    }

    // Against the servers: a saved password this session cannot open is asked for at
    // connect, as for a profile that keeps none.
    void unreadablePasswordAskedAtConnect_data()
    {
        QTest::addColumn<Server>("server");
        QTest::addColumn<QString>("protocol");
        QTest::newRow("mysql") << Server::MySQL << "mysql";
        QTest::newRow("postgresql") << Server::PostgreSQL << "postgresql";
    }
    void unreadablePasswordAskedAtConnect()
    {
        QFETCH(Server, server);
        QFETCH(QString, protocol);
        QUORNELL_REQUIRE_LIVE(live, server);
        // The profile points at the real server with valid host, port and user; just the saved
        // password is unusable. Connecting can therefore succeed once the right password is typed.
        writeUnreadableProfile(*m_settings, protocol, live, true);
        MessageAnswers boxes;
        TMainForm form;
        QCOMPARE(boxes.Texts.size(), 1);
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("p"), form.ObjectsTree);
        QVERIFY(node);
        // Stands in for the user at the password prompt. It has to be set up before the node is
        // expanded, because the prompt is modal and opens during that call.
        ModalAnswer<TEnterTextDlg> asked([&](TEnterTextDlg *d) {
            QVERIFY(d->IsPasswordMode());
            d->SetText(live.password);
            d->OKBtn->click();
        });
        QVERIFY(form.ExpandNode(node, true));
        QCOMPARE(asked.Shown, 1);
        // Still the one box from the start: asking for the password replaces a second message
        // about the unreadable one.
        QCOMPARE(boxes.Texts.size(), 1);
        QVERIFY(GetNodeData(node)->Connection()->Connected());
    }

    // A taken name (also one the tree leaves out) keeps the dialog open; Cancel stores
    // nothing.
    void newProfileNameTaken_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::newRow("listed profile") << "sqlite";
        // This profile has no node, so looking through the tree would not find the clash. The
        // check has to go by the names in the store.
        QTest::newRow("sybase profile the tree leaves out") << "sybase";
    }
    void newProfileNameTaken()
    {
        QFETCH(QString, protocol);
        {
            // The block ends this store before the window is built, so the form starts from a
            // finished file.
            TConnectionConfig config;
            config.SetCount(1);
            config.SetName(0, QStringLiteral("dev"));
            config.SetProtocol(0, protocol);
        }
        TMainForm form;
        MessageAnswers boxes;
        bool stayed = false;
        ModalAnswer<TSQLiteConnectionDialog> answer([&](TSQLiteConnectionDialog *d) {
            // No name is typed; the file name proposes "dev", which is the name already taken.
            d->SetDatabase(QStringLiteral("/d/dev.db"));
            pressOK(d);
            // Noted before Cancel closes the dialog, and checked after the command has returned.
            stayed = d->isVisible();
            d->CancelBtn->click();
        });
        EditSQLiteConnection(&form, nullptr);
        QVERIFY(stayed);
        QCOMPARE(boxes.Texts, QStringList{"Connection name \"dev\" already exists, please "
                                          "specify another name."});
        QCOMPARE(TConnectionConfig().GetCount(), 1);
    }

    // Renaming moves the saved queries and bookmarks, the row, the node and open pages'
    // connection name; the profile keeps its place. Renaming onto a taken name is refused.
    void editRenames()
    {
        // The files behind both profiles lie in this folder, which must outlive the window. "dev"
        // gets index 0 and "other" index 1.
        TempFolder temp;
        writeSQLiteProfile(QStringLiteral("dev"), temp.newSQLiteFile());
        writeSQLiteProfile(QStringLiteral("other"), temp.newSQLiteFile());
        {
            // Saved queries are filed under the connection's name, here with empty database and
            // schema, so a rename has to carry them along. The block lets go of this store before
            // the rename works on the same data.
            TQueryConfig queries;
            queries.SetCount(QStringLiteral("dev"), QString(), QString(), 1);
            queries.SetQueryName(QStringLiteral("dev"), QString(), QString(), 0,
                                 QStringLiteral("q1"));
            queries.SetQuerySQL(QStringLiteral("dev"), QString(), QString(), 0,
                                QStringLiteral("SELECT 1"));
        }
        // The first part of a bookmark's path is the connection's name. The second bookmark
        // belongs to "other" and must come through the rename unchanged.
        BookmarksConfig->SetCount(2);
        BookmarksConfig->WriteItem(0, {QStringLiteral("b0"), 0, {"dev", "main"}, 4});
        BookmarksConfig->WriteItem(1, {QStringLiteral("b1"), 0, {"other"}, 2});
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("dev"), form.ObjectsTree);
        auto *page = new TestPage(form.GetObjectsPageControl());
        form.GetObjectsPageControl()->addTab(page, QStringLiteral("page"));
        page->SetNode(node);

        MessageAnswers boxes;
        {
            ModalAnswer<TSQLiteConnectionDialog> answer([&](TSQLiteConnectionDialog *d) {
                QVERIFY(!d->IsNew);
                QCOMPARE(d->ConnectionName(), QStringLiteral("dev"));
                // Tries the taken name first and then a free one in the same dialog, so the
                // refusal is shown to leave the dialog usable.
                d->SetConnectionName(QStringLiteral("other"));
                pressOK(d);
                QVERIFY(d->isVisible());
                d->SetConnectionName(QStringLiteral("prod"));
                pressOK(d);
            });
            EditConnectionProfile(&form, node);
        }
        QCOMPARE(boxes.Texts, QStringList{"Connection name \"other\" already exists, please "
                                          "specify another name."});
        QCOMPARE(node->text(0), QStringLiteral("prod"));
        // "prod" stands first in the list and at index 0 of the store, where "dev" was. Removing
        // the profile and adding it anew would have put it behind "other".
        QCOMPARE(rootRowNames(form), (QStringList{"prod", "other"}));
        TConnectionConfig config;
        QCOMPARE(config.GetCount(), 2);
        QCOMPARE(config.GetName(0), QStringLiteral("prod"));
        TQueryConfig queries;
        QCOMPARE(queries.GetCount(QStringLiteral("prod"), QString(), QString()), 1);
        QCOMPARE(queries.GetQuerySQL(QStringLiteral("prod"), QString(), QString(), 0),
                 QStringLiteral("SELECT 1"));
        // -1 means the old name has no entry left: the queries were moved and not copied.
        QCOMPARE(queries.IndexOfConnection(QStringLiteral("dev")), -1);
        QCOMPARE(BookmarksConfig->GetPart(0, 0), QStringLiteral("prod"));
        QCOMPARE(BookmarksConfig->GetPart(1, 0), QStringLiteral("other"));
        QCOMPARE(page->GetNodePath()->GetItem(0).Text, QStringLiteral("prod"));

        // Keeping the name is not checked.
        ModalAnswer<TSQLiteConnectionDialog> keep([](TSQLiteConnectionDialog *d) { pressOK(d); });
        // The name "prod" is in the store by now, but as this profile's own entry, so pressing OK
        // without a change must not count as a clash. The box count stays at the 1 from the first
        // edit.
        EditConnectionProfile(&form, node);
        QCOMPARE(keep.Shown, 1);
        QCOMPARE(boxes.Texts.size(), 1);
    }

    // The dialog is filled from the node's connection: a client key ticks Use
    // Authentication; editing starts with Use SSH off.
    void editFillsFromConnection()
    {
        {
            // SSH is stored as on, while the dialog is expected to start with it off. No password
            // saving is set, so that box must be clear as well.
            TConnectionConfig config;
            config.SetCount(1);
            config.SetName(0, QStringLiteral("my"));
            config.SetProtocol(0, QStringLiteral("mysql"));
            config.SetHostName(0, QStringLiteral("h"));
            config.SetPort(0, 3310);
            config.SetUser(0, QStringLiteral("u"));
            config.SetUseSSL(0, true);
            config.SetSSLUseAuthen(0, true);
            config.SetSSLClientKey(0, QStringLiteral("/key.pem"));
            config.SetSSLCACert(0, QStringLiteral("/ca.pem"));
            config.SetUseSSH(0, true);
        }
        TMainForm form;
        ModalAnswer<TMySQLConnectionDialog> answer([](TMySQLConnectionDialog *d) {
            QCOMPARE(d->HostName(), QStringLiteral("h"));
            QCOMPARE(d->Port(), 3310);
            QVERIFY(d->UseSSL());
            QCOMPARE(d->CACert(), QStringLiteral("/ca.pem"));
            QVERIFY(d->UseAuthen());
            QVERIFY(!d->UseSSH());
            QVERIFY(!d->SavePassword());
            // Closes without saving: the test is about what the dialog was filled with.
            d->CancelBtn->click();
        });
        EditConnectionProfile(&form, FindConnectionNode(QStringLiteral("my"), form.ObjectsTree));
        QCOMPARE(answer.Shown, 1);
    }

    // Editing applies the profile to the connections below, but a database node's own
    // connection keeps its database.
    void editKeepsDatabaseNodes()
    {
        {
            TConnectionConfig config;
            config.SetCount(1);
            config.SetName(0, QStringLiteral("my"));
            config.SetProtocol(0, QStringLiteral("mysql"));
            config.SetHostName(0, QStringLiteral("old"));
            config.SetUser(0, QStringLiteral("u"));
            config.SetDatabase(0, QStringLiteral("initial"));
        }
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("my"), form.ObjectsTree);
        // The branch is built by hand, so the test needs no server. The database node gets a
        // connection of its own, separate from the one on the profile's node, as
        // closeMySQLConnection finds with a live server.
        QTreeWidgetItem *databases =
            form.AddNode(node, {"Databases", ""}, ItemType::Databases, nullptr, false, false);
        auto *own = new TMConnection;
        own->SetProtocol(QStringLiteral("mysql"));
        own->SetDatabase(QStringLiteral("shopdb"));
        form.AddNode(databases, {"shopdb", ""}, ItemType::Database, own, true, true);
        ModalAnswer<TMySQLConnectionDialog> answer([](TMySQLConnectionDialog *d) {
            d->SetHostName(QStringLiteral("new"));
            pressOK(d);
        });
        EditConnectionProfile(&form, node);
        QCOMPARE(GetNodeData(node)->Connection()->HostName(), QStringLiteral("new"));
        // The new host must reach the lower connection too, while its database stays "shopdb".
        // Copying the whole profile down would have turned it into "initial".
        QCOMPARE(own->HostName(), QStringLiteral("new"));
        QCOMPARE(own->Database(), QStringLiteral("shopdb"));
        QCOMPARE(GetNodeData(node)->Connection()->Database(), QStringLiteral("initial"));
    }

    // Each duplicate keeps every key of the profile under the next free "_dup" name.
    void duplicateKeepsEveryKey()
    {
        {
            // Fills values in several sections of the profile, because the copy is compared
            // section by section. A key lost in copying would show up as a difference there.
            TConnectionConfig config;
            config.SetCount(1);
            config.SetName(0, QStringLiteral("dev"));
            config.SetProtocol(0, QStringLiteral("postgresql"));
            config.SetHostName(0, QStringLiteral("pg"));
            config.SetPort(0, 5433);
            config.SetUser(0, QStringLiteral("u"));
            config.SetSavePassword(0, true);
            config.SetPassword(0, QStringLiteral("pw"));
            config.SetDatabase(0, QStringLiteral("shop"));
            config.SetCharset(0, QStringLiteral("LATIN1"));
            config.SetComment(0, QStringLiteral("PostgreSQL 15"));
            config.SetOIDAsBLOB(0, true);
            config.SetUseSSL(0, true);
            config.SetSSLMode(0, QStringLiteral("verify-ca"));
            config.SetSSLCACert(0, QStringLiteral("/ca.pem"));
            config.SetSSLRevocationList(0, QStringLiteral("/crl.pem"));
            config.SetUseSSH(0, true);
            config.SetSSHHostName(0, QStringLiteral("jump"));
        }
        TMainForm form;
        QTreeWidgetItem *dev = FindConnectionNode(QStringLiteral("dev"), form.ObjectsTree);
        // The null entry must be passed over without harm. The second call meets "dev_dup1" as
        // taken and moves on to "dev_dup2".
        DuplicateConnection(&form, {dev, nullptr});
        DuplicateConnection(&form, {dev});
        QVERIFY(FindConnectionNode(QStringLiteral("dev_dup1"), form.ObjectsTree));
        QTreeWidgetItem *dup2 = FindConnectionNode(QStringLiteral("dev_dup2"), form.ObjectsTree);
        QVERIFY(dup2);
        // The row's comment is made from the user and the new name and is not the stored
        // "PostgreSQL 15" of the original.
        QCOMPARE(rootRowComment(form, QStringLiteral("dev_dup2")), QStringLiteral("u@dev_dup2"));
        QVERIFY(GetNodeData(dup2)->SavePassword);
        // The list shows the new rows.
        QVERIFY(GetNodeListItem(dup2));
        TConnectionConfig config;
        QCOMPARE(config.GetCount(), 3);
        QCOMPARE(config.GetName(2), QStringLiteral("dev_dup2"));
        // The copy under test is index 2, behind "dev" at 0 and "dev_dup1" at 1. The name is the
        // one attribute that may differ, so it is taken out of both lists before they are compared
        // in stored order.
        for (const char *section : {"General", "Advance", "SSL", "SSH"}) {
            QStringList original = storedSection(*m_settings, 0, section);
            QStringList copy = storedSection(*m_settings, 2, section);
            original.removeAll(QStringLiteral("Name=dev"));
            copy.removeAll(QStringLiteral("Name=dev_dup2"));
            QCOMPARE(copy, original);
        }
        // The comparison above worked on raw text; this reads the password through the store and
        // shows that the copy can also be opened.
        QCOMPARE(config.GetPassword(2), QStringLiteral("pw"));
        TMConnection *c = GetNodeData(dup2)->Connection();
        QCOMPARE(c->Database(), QStringLiteral("shop"));
        QCOMPARE(c->GetSSLCRL(), QStringLiteral("/crl.pem"));
    }

    void closeConnection()
    {
        TempFolder temp;
        writeSQLiteProfile(QStringLiteral("lite"), temp.newSQLiteFile());
        TMainForm form;
        QTreeWidgetItem *node = connectedLiteProfile(form);
        QVERIFY(node);
        QTreeWidgetItem *main = child(node, QStringLiteral("main"));
        // Puts a folder of this connection on the list, so that closing has to take the list back
        // to something that still exists.
        form.ShowFolder(main, true);
        TMConnection *connection = GetNodeData(node)->Connection();
        QVERIFY(connection->Connected());

        // A page below that refuses keeps the connection open and the tree as it was.
        auto *page = new TestPage(form.GetObjectsPageControl());
        form.GetObjectsPageControl()->addTab(page, QStringLiteral("page"));
        // The page sits on the Tables folder, two levels below the connection. The close must
        // therefore look for pages in the whole branch and not just on the connection's own node.
        page->SetNode(child(main, QStringLiteral("Tables")));
        page->Test()->AllowClose = false;
        QVERIFY(!CloseConnection(&form, node));
        QVERIFY(connection->Connected());
        // The same item as before, not just one with the same text: a refused close must not drop
        // and reload the branch.
        QCOMPARE(child(node, QStringLiteral("main")), main);

        page->Test()->AllowClose = true;
        QVERIFY(CloseConnection(&form, node));
        QVERIFY(!connection->Connected());
        QCOMPARE(node->childCount(), 0);
        // The node must count as not loaded, so that the next expansion connects and reads its
        // children again instead of showing an empty branch.
        QVERIFY(!IsNodeLoaded(node));
        // The list showed a folder below: it shows the connection list now.
        QCOMPARE(form.GetListNode(), nullptr);
        // Nothing to close: true.
        QVERIFY(CloseConnection(&form, node));
    }

    void closeConnectionAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("viewSQL");
        const QString before = QStringLiteral("CREATE VIEW v AS SELECT id FROM t");
        QTest::newRow("cancel keeps every page") << int(QMessageBox::Cancel) << false << before;
        // Yes stores the view as the designer writes it, with the name quoted and a line break
        // after AS. Seeing this text proves that the statement came from the designer; the other
        // two rows keep the text the test itself executed.
        QTest::newRow("yes saves and closes")
            << int(QMessageBox::Yes) << true
            << QStringLiteral("CREATE VIEW \"v\" AS\nSELECT id, name FROM t");
        QTest::newRow("no closes unsaved") << int(QMessageBox::No) << true << before;
    }

    // A modified designer in front of unchanged pages: Close Connection asks about it before
    // any page goes, so Cancel keeps them all and the connection open.
    void closeConnectionAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QString, viewSQL);
        TempFolder temp;
        writeSQLiteProfile(QStringLiteral("lite"), temp.newSQLiteFile());
        TMainForm form;
        QTreeWidgetItem *node = connectedLiteProfile(form);
        QVERIFY(node);
        QTreeWidgetItem *main = child(node, QStringLiteral("main"));
        TMConnection *connection = GetNodeConnection(main);
        connection->ExecuteSQL(
            QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"));
        connection->ExecuteSQL(QStringLiteral("CREATE VIEW v AS SELECT id FROM t"));
        // Loads a folder under main and gives the named child, or null when the folder or the
        // child is not found. The objects were created after main was expanded, so the folders are
        // expanded here, when the tables exist.
        const auto listed = [&](const QString &Folder, const QString &Name) {
            QTreeWidgetItem *folder = child(main, Folder);
            return folder && form.ExpandNode(folder, false) ? child(folder, Name) : nullptr;
        };
        QTreeWidgetItem *view = listed(QStringLiteral("Views"), QStringLiteral("v"));
        QTreeWidgetItem *table = listed(QStringLiteral("Tables"), QStringLiteral("t"));
        QVERIFY(view && table);
        // The modified page has the first tab: the close goes from the last tab back.
        TNodeTabSheet *designer = form.OpenObjectPage(view->parent(), view, QString(), 0);
        QVERIFY(designer);
        QVERIFY(form.OpenDataPage(table));
        QVERIFY(form.OpenObjectPage(table->parent(), table, QString(), 0));
        QTabWidget *pages = form.GetObjectsPageControl();
        // The designer, the data page and the table page, besides the one page the window has from
        // the start. That one is what remains when the close goes through.
        QCOMPARE(pages->count(), 4);
        auto *frame = qobject_cast<TDesignViewFrame *>(designer->Frame());
        QVERIFY(frame);
        frame->DefinitionFrame->SynEdit->setText(QStringLiteral("SELECT id, name FROM t"));
        QVERIFY(frame->GetModified());

        DialogAnswers answers;
        // One answer is queued for one expected question. The unchanged pages must close without
        // asking, which the count of questions below confirms.
        answers.Buttons.enqueue(QMessageBox::StandardButton(answer));
        QCOMPARE(CloseConnection(&form, node), closed);
        QCOMPARE(answers.Questions().size(), 1);
        QCOMPARE(answers.Errors(), QStringList());
        QCOMPARE(pages->count(), closed ? 1 : 4);
        QCOMPARE(connection->Connected(), !closed);
        // Closing removed the nodes below the connection, so main and the old connection pointer
        // are not used again. The node is expanded afresh and the connection is fetched from the
        // new main.
        if (closed) {
            QVERIFY(form.ExpandNode(node, true));
            connection = GetNodeConnection(child(node, QStringLiteral("main")));
        }
        // Asks the database itself which statement the view has, so the result does not depend on
        // what the designer believes it saved.
        QCOMPARE(queryRows(*connection,
                           QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'v'")),
                 QStringList{viewSQL});
    }

    // A MySQL connection closes the connections of its opened databases first; a page below a
    // database that refuses keeps everything open.
    void closeMySQLConnection()
    {
        QUORNELL_REQUIRE_LIVE(live, Server::MySQL);
        {
            TConnectionConfig config;
            config.SetCount(1);
            config.SetName(0, QStringLiteral("my"));
            config.SetProtocol(0, QStringLiteral("mysql"));
            config.SetHostName(0, live.host);
            config.SetPort(0, live.port);
            config.SetUser(0, live.user);
            config.SetSavePassword(0, true);
            config.SetPassword(0, live.password);
        }
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("my"), form.ObjectsTree);
        QVERIFY(form.ExpandNode(node, true));
        QTreeWidgetItem *databases = child(node, QStringLiteral("Databases"));
        QVERIFY(databases && form.ExpandNode(databases, true));
        QTreeWidgetItem *database = child(databases, live.database);
        QVERIFY(database && form.ExpandNode(database, true));
        // The database node has a connection separate from the profile's, which is what this test
        // is about: closing the profile has to deal with both.
        TMConnection *own = GetNodeData(database)->Connection();
        TMConnection *main = GetNodeData(node)->Connection();
        QVERIFY(own && own != main);
        // Opened explicitly, so that both connections are certainly open before the close is
        // tried.
        own->Connect();
        QVERIFY(own->Connected() && main->Connected());

        auto *page = new TestPage(form.GetObjectsPageControl());
        form.GetObjectsPageControl()->addTab(page, QStringLiteral("page"));
        page->SetNode(child(database, QStringLiteral("Tables")));
        // With a refusing page below the database, neither connection may be closed. The pages
        // thus have to be asked before the first disconnect, or the database's connection would
        // already be gone when the refusal comes.
        page->Test()->AllowClose = false;
        QVERIFY(!CloseConnection(&form, node));
        QVERIFY(own->Connected());
        QVERIFY(main->Connected());
        QCOMPARE(child(databases, live.database), database);

        page->Test()->AllowClose = true;
        // After this the child nodes are gone, so the checks look at the profile's connection and
        // the child count and leave the database's connection pointer alone.
        QVERIFY(CloseConnection(&form, node));
        QVERIFY(!main->Connected());
        QCOMPARE(node->childCount(), 0);
    }

    // Against the servers: profiles made through the dialogs connect from the main window.
    void newProfilesConnect_data()
    {
        QTest::addColumn<Server>("server");
        QTest::newRow("mysql") << Server::MySQL;
        QTest::newRow("postgresql") << Server::PostgreSQL;
        QTest::newRow("firebird") << Server::Firebird;
    }
    void newProfilesConnect()
    {
        QFETCH(Server, server);
        QUORNELL_REQUIRE_LIVE(live, server);
        TMainForm form;
        {
            ModalAnswer<TConnectionDialog> answer([&](TConnectionDialog *d) {
                // A Firebird profile must be set to a remote server to be reached by host and
                // port; the other kinds have no such choice here.
                if (auto *fb = qobject_cast<TFirebirdConnectionDialog *>(d))
                    fb->SetRemoteServer(true);
                d->SetHostName(live.host);
                d->SetPort(live.port);
                d->SetUserName(live.user);
                d->SetPassword(live.password);
                d->SetDatabase(live.database);
                d->SetConnectionName(QStringLiteral("live"));
                pressOK(d);
            });
            // Covers the three servers that the table names; a new row needs its command added
            // here.
            switch (server) {
            case Server::MySQL:
                EditMySQLConnection(&form, nullptr);
                break;
            case Server::PostgreSQL:
                EditPostgreSQLConnection(&form, nullptr);
                break;
            case Server::Firebird:
                EditFirebirdConnection(&form, nullptr, nullptr);
                break;
            }
        }
        // A fresh window reads the profile back and connects it.
        TMainForm again;
        // Uses the second window, so the profile has to come from the stored file. A value that
        // just the first window's node knew would be lacking here.
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("live"), again.ObjectsTree);
        QVERIFY(node);
        ErrorBoxes boxes;
        QVERIFY(again.ExpandNode(node, true));
        QCOMPARE(boxes.Texts, QStringList());
        QVERIFY(GetNodeData(node)->Connection()->Connected());
        QVERIFY(node->childCount() > 0);
        // Renamed and duplicated, the profiles still connect.
        ModalAnswer<TConnectionDialog> rename([](TConnectionDialog *d) {
            d->SetConnectionName(QStringLiteral("renamed"));
            pressOK(d);
        });
        EditConnectionProfile(&again, node);
        // Runs after the rename, so the copy is named after the new name: "renamed_dup1" and not
        // "live_dup1".
        DuplicateConnection(&again, {node});
        // Each name gets a window of its own that reads the store again. The error list is shared
        // with the first connect, so an error at any point makes the comparison fail.
        for (const QString &name : {QStringLiteral("renamed"), QStringLiteral("renamed_dup1")}) {
            TMainForm third;
            QTreeWidgetItem *n = FindConnectionNode(name, third.ObjectsTree);
            QVERIFY2(n, qPrintable(name));
            QVERIFY(third.ExpandNode(n, true));
            QCOMPARE(boxes.Texts, QStringList());
        }
    }

    void sqliteProfileConnects()
    {
        TempFolder temp;
        const QString file = temp.newSQLiteFile();
        TMainForm form;
        ModalAnswer<TSQLiteConnectionDialog> answer([&](TSQLiteConnectionDialog *d) {
            // Just the file is given. The test file's base name is expected as the profile's name,
            // by which the node is looked up below.
            d->SetDatabase(file);
            pressOK(d);
        });
        RunCommand([&] { EditSQLiteConnection(&form, nullptr); });
        QTreeWidgetItem *node =
            FindConnectionNode(QFileInfo(file).completeBaseName(), form.ObjectsTree);
        QVERIFY(node);
        QVERIFY(form.ExpandNode(node, true));
        QCOMPARE(childTexts(node), QStringList{"main"});
    }

    // A new Firebird database made through the dialog gets a profile filled from it, which
    // connects.
    void newFirebirdDatabaseConnects()
    {
        QUORNELL_REQUIRE_LIVE(live, Server::Firebird);
        // The file is placed beside the live database, in a folder where the server already keeps
        // one, since the server creates it and not this test. The unique name keeps repeated or
        // parallel runs apart.
        const QString file = QFileInfo(live.database).absolutePath() + u'/' +
                             uniqueName(QStringLiteral("cmdnew")) + QStringLiteral(".fdb");
        TMainForm form;
        // One command opens two dialogs in turn: first the one for the new database, then the
        // profile dialog. Both answers are set up beforehand and are told apart by the dialog
        // type.
        ModalAnswer<TFirebirdNewDatabaseDialog> create([&](TFirebirdNewDatabaseDialog *d) {
            d->SetRemoteServer(true);
            d->HostNameEdit->setText(live.host);
            d->PortEdit->setValue(live.port);
            d->SettingFrame->DatabaseFileNameEdit->SetText(file);
            d->SettingFrame->UserNameEdit->setText(live.user);
            d->SettingFrame->PasswordEdit->setText(live.password);
            d->SettingFrame->DialectComboBox->setCurrentText(QStringLiteral("3"));
            d->OKButton->click();
        });
        ModalAnswer<TFirebirdConnectionDialog> profile([&](TFirebirdConnectionDialog *d) {
            // Checks that the second dialog was filled from the first. Charset, auto commit and
            // saving the password were not set by the test, so these are the values the command
            // itself brings.
            QVERIFY(d->RemoteServer());
            QCOMPARE(d->HostName(), live.host);
            QCOMPARE(d->Port(), live.port);
            QCOMPARE(d->Database(), file);
            QCOMPARE(d->UserName(), live.user);
            QCOMPARE(d->Password(), live.password);
            QCOMPARE(d->Charset(), QStringLiteral("UTF8"));
            QVERIFY(d->AutoCommit());
            QVERIFY(d->SavePassword());
            d->SetConnectionName(QStringLiteral("newfb"));
            pressOK(d);
        });
        ErrorBoxes boxes;
        NewFirebirdDatabase(&form);
        QCOMPARE(boxes.Texts, QStringList());
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("newfb"), form.ObjectsTree);
        QVERIFY(node);
        QVERIFY(form.ExpandNode(node, true));
        TMConnection *c = GetNodeData(node)->Connection();
        QVERIFY(c->Connected());
        // Removes the database through the server that created it, so that no file is left beside
        // the live one.
        c->ExecuteSQL(QStringLiteral("DROP DATABASE"));
    }

    // Attach a second file, encrypt the main one (reopened with its key, refused without),
    // decrypt it again, detach.
    void sqliteAttachEncryptDecrypt()
    {
        TempFolder temp;
        const QString file = temp.newSQLiteFile();
        const QString other = temp.newSQLiteFile();
        {
            // Puts a table into the second file through a connection that ends with the block, so
            // the file is a real database and is closed before it is attached.
            TMConnection c;
            c.SetProtocol(QStringLiteral("sqlite"));
            c.SetDatabase(other);
            c.Connect();
            c.ExecuteSQL(QStringLiteral("CREATE TABLE archived (id INTEGER)"));
        }
        writeSQLiteProfile(QStringLiteral("lite"), file);
        TMainForm form;
        QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("lite"), form.ObjectsTree);
        QVERIFY(form.ExpandNode(node, true));
        TMConnection *c = GetNodeData(node)->Connection();
        c->ExecuteSQL(QStringLiteral("CREATE TABLE t (a INTEGER)"));
        // A row to recognise: reading 42 back later shows that the contents came through
        // encryption and decryption.
        c->ExecuteSQL(QStringLiteral("INSERT INTO t VALUES (42)"));

        {
            ModalAnswer<TSQLiteAttachDatabaseDialog> attach([&](TSQLiteAttachDatabaseDialog *d) {
                // Just the file is chosen; the alias is expected to be filled in from its base
                // name, which the tree shows below.
                d->DatabaseFileNameEdit->AcceptFileName(other);
                d->OKBtn->click();
            });
            ErrorBoxes boxes;
            AttachSQLiteDatabase(&form, node);
            QCOMPARE(boxes.Texts, QStringList());
        }
        const QString alias = QFileInfo(other).completeBaseName();
        QCOMPARE(childTexts(node), (QStringList{"main", alias}));
        QCOMPARE(form.GetListNode(), node);

        {
            ModalAnswer<TEnterPasswordDialog> key([](TEnterPasswordDialog *d) {
                d->PasswordEdit->setText(QStringLiteral("Secret 1"));
                d->ConfirmPasswordEdit->setText(QStringLiteral("Secret 1"));
                d->OKBtn->click();
            });
            ErrorBoxes boxes;
            EncryptSQLiteDatabase(&form, node);
            QCOMPARE(boxes.Texts, QStringList());
        }
        QVERIFY(c->GetEncrypted());
        QCOMPARE(c->Password(), QStringLiteral("Secret 1"));
        // The open connection already has its access to the file. Closing it makes the later
        // Connect prove that the key kept by the connection really opens the encrypted file.
        c->Disconnect();
        {
            TMConnection without;
            without.SetProtocol(QStringLiteral("sqlite"));
            without.SetDatabase(file);
            // Connecting and reading stand together because SQLite may open a file without
            // complaint and notice the lack of a key just when it first reads a page. An error
            // from either statement counts.
            QVERIFY_THROWS_EXCEPTION(std::exception, {
                without.Connect();
                without.ExecuteSQL(QStringLiteral("SELECT count(*) FROM t"));
            });
        }
        c->Connect();
        {
            TMReadOnlyQuery q(c);
            q.OpenSQL(QStringLiteral("SELECT a FROM t"));
            QCOMPARE(q.Fields()[0]->AsString(), QStringLiteral("42"));
        }
        DecryptSQLiteDatabase(&form, node);
        QVERIFY(!c->GetEncrypted());
        {
            // A second connection, without any key, must read the same row, so the file itself is
            // plain again and not merely marked so on the first connection.
            TMConnection plain;
            plain.SetProtocol(QStringLiteral("sqlite"));
            plain.SetDatabase(file);
            plain.Connect();
            TMReadOnlyQuery q(&plain);
            q.OpenSQL(QStringLiteral("SELECT a FROM t"));
            QCOMPARE(q.Fields()[0]->AsString(), QStringLiteral("42"));
        }

        ErrorBoxes boxes;
        // Makes sure the node's children are listed, so that the attached database can be found by
        // its alias for the detach.
        QVERIFY(form.ExpandNode(node, true));
        DetachSQLiteDatabase(&form, child(node, alias));
        QCOMPARE(boxes.Texts, QStringList());
        QCOMPARE(childTexts(node), QStringList{"main"});
        // A failing detach shows the server's error and changes nothing.
        DetachSQLiteDatabase(&form, child(node, QStringLiteral("main")));
        // SQLite does not allow its main database to be detached, which makes it a dependable
        // failure. The list has held nothing until now, so 1 means exactly this error.
        QCOMPARE(boxes.Texts.size(), 1);
        QCOMPARE(childTexts(node), QStringList{"main"});
    }

    // A re-key that fails shows its error and marks nothing encrypted.
    void failedEncryptChangesNothing()
    {
        TMainForm form;
        auto *connection = new TMConnection;
        connection->SetProtocol(QStringLiteral("sqlite"));
        // A database in memory, used here because re-keying it is expected to fail. The node is
        // added by hand, so no profile is stored for it.
        connection->SetDatabase(QStringLiteral(":memory:"));
        connection->Connect();
        QTreeWidgetItem *node =
            form.AddNode(nullptr, {"mem", ""}, ItemType::Connection, connection, true, true);
        ModalAnswer<TEnterPasswordDialog> key([](TEnterPasswordDialog *d) {
            d->PasswordEdit->setText(QStringLiteral("k"));
            d->ConfirmPasswordEdit->setText(QStringLiteral("k"));
            d->OKBtn->click();
        });
        ErrorBoxes boxes;
        EncryptSQLiteDatabase(&form, node);
        QCOMPARE(boxes.Texts.size(), 1);
        // The connection may take over the new key just after the re-key has succeeded. Otherwise
        // it would go on with a password that the database does not have.
        QVERIFY(!connection->GetEncrypted());
        QCOMPARE(connection->Password(), QString());
    }

    // The window's entries open the dialogs: File > New Connection (and the tool bar's copy),
    // Export and Import Connections, Options.
    void menuEntriesOpenDialogs_data()
    {
        // A path holds menu captions from the outside in. Texts in angle brackets are not captions
        // but marks for the three entries that are reached through the form's own members.
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("dialogClass");
        QTest::newRow("mysql") << QStringList{"MySQL"} << "TMySQLConnectionDialog";
        QTest::newRow("postgresql") << QStringList{"PostgreSQL"} << "TPostgreSQLConnectionDialog";
        QTest::newRow("oracle") << QStringList{"Oracle"} << "TOracleConnectionDialog";
        QTest::newRow("firebird connection")
            << QStringList{"Firebird", "New Connection"} << "TFirebirdConnectionDialog";
        QTest::newRow("firebird database")
            << QStringList{"Firebird", "New Database"} << "TFirebirdNewDatabaseDialog";
        QTest::newRow("sqlite") << QStringList{"SQLite"} << "TSQLiteConnectionDialog";
        QTest::newRow("export") << QStringList{"<export>"} << "TExportConnectionsDialog";
        QTest::newRow("import") << QStringList{"<import>"} << "TImportConnectionsDialog";
        QTest::newRow("options") << QStringList{"<options>"} << "TOptionsDialog";
    }
    void menuEntriesOpenDialogs()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, dialogClass);
        TMainForm form;
        // Both menus must lead to the same dialog. The marked entries do not depend on the menu
        // and are simply triggered twice.
        for (QMenu *menu : {form.NewConnectionMenu, form.ConnectionsPopupMenu}) {
            QAction *entry = nullptr;
            if (path[0] == QLatin1String("<export>"))
                entry = form.ExportConnectionsMenu;
            else if (path[0] == QLatin1String("<import>"))
                entry = form.ImportConnectionsMenu;
            else if (path[0] == QLatin1String("<options>"))
                entry = form.OptionsMenu;
            // Looks for the first caption in the menu itself and stops as soon as an entry is
            // known, so the second part of a path is not searched for here. Marked entries skip
            // the search altogether.
            for (const QString &caption : path) {
                if (entry)
                    break;
                for (QAction *a : menu->actions())
                    if (a->text() == caption)
                        entry = a;
            }
            if (path.size() > 1) {
                QMenu *sub = entry->menu();
                // Cleared before the submenu is searched. If the inner caption is not found, the
                // check below then fails instead of triggering the submenu's own entry.
                entry = nullptr;
                for (QAction *a : sub->actions())
                    if (a->text() == path[1])
                        entry = a;
            }
            QVERIFY(entry);
            QString shown;
            // Accepts a dialog of any class and notes its class name, so a wrong dialog fails the
            // comparison with a readable name. When nothing opens, the noted name stays empty and
            // fails too.
            ModalAnswer<QDialog> answer([&shown](QDialog *d) {
                shown = QString::fromLatin1(d->metaObject()->className());
                d->reject();
            });
            entry->trigger();
            QCOMPARE(shown, dialogClass);
        }
        // Cancelled: no profile.
        QCOMPARE(TConnectionConfig().GetCount(), 0);
    }

private:
    // Runs the new-profile command of a kind named as in the tables.
    static void run(TMainForm &Form, const QString &Kind, QTreeWidgetItem *Node)
    {
        // A null node makes a new profile, any other node edits that one. Whatever is not named
        // before the last branch is taken for SQL Server, so a new kind in a table needs its own
        // branch here.
        if (Kind == QLatin1String("mysql"))
            EditMySQLConnection(&Form, Node);
        else if (Kind == QLatin1String("postgresql"))
            EditPostgreSQLConnection(&Form, Node);
        else if (Kind == QLatin1String("oracle"))
            EditOracleConnection(&Form, Node);
        else if (Kind == QLatin1String("firebird"))
            EditFirebirdConnection(&Form, Node, nullptr);
        else if (Kind == QLatin1String("sqlite"))
            EditSQLiteConnection(&Form, Node);
        else if (Kind == QLatin1String("sybase"))
            EditSybaseConnection(&Form, Node);
        else
            EditSQLServerConnection(&Form, Node);
    }

    // The settings folder and application settings of the running test: made in init, dropped in
    // cleanup. Helpers take it by reference to reach connections.xml and the key files.
    std::unique_ptr<TestAppSettings> m_settings;
};

// Supplies main() with an application object, which the windows and dialogs need. The generated
// moc file is included after it because the test class is declared in this source file and not in
// a header.
QTEST_MAIN(TestConnectionCommands)
#include "tst_connectioncommands.moc"
