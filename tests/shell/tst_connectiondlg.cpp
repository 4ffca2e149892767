// The connection dialogs without a server: default names, the option mappings of every
// dialog's connection, button enabling, the name check on OK, the Enter key, the kinds' own
// fields, the SQLite attached-database list and the password and new-database dialogs.

#include "../support/errorboxes.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "../support/testsupport.h"
#include "controls/FileNameEdit.h"
#include "controls/MListView.h"
#include "core/appconfig.h"
#include "core/mconnection.h"
#include "platform/dataset/field.h"
#include "resources/resstrings.h"
#include "resources/uistrings.h"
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

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// A dialog of a kind named as in the tables.
std::unique_ptr<TConnectionDialog> newDialog(const QString &Kind)
{
    // The match is exact and case-sensitive, and the last return takes whatever is left over. The
    // tables' "sqlserver" reaches its dialog that way, but so would a misspelt kind, which would
    // then test the SQL Server dialog without a word. A new kind needs its own branch above the
    // final return.
    if (Kind == QLatin1String("mysql"))
        return std::make_unique<TMySQLConnectionDialog>();
    if (Kind == QLatin1String("postgresql"))
        return std::make_unique<TPostgreSQLConnectionDialog>();
    if (Kind == QLatin1String("oracle"))
        return std::make_unique<TOracleConnectionDialog>();
    if (Kind == QLatin1String("firebird"))
        return std::make_unique<TFirebirdConnectionDialog>();
    if (Kind == QLatin1String("sqlite"))
        return std::make_unique<TSQLiteConnectionDialog>();
    if (Kind == QLatin1String("sybase"))
        return std::make_unique<TSybaseConnectionDialog>();
    return std::make_unique<TSQLServerConnectionDialog>();
}

// The driver options of a connection as "name=value", sorted, the code page left out.
QStringList options(const TMConnection &Connection)
{
    // Sorting frees the tests from the order in which the connection lists its properties, but
    // every expected list then has to be written in sorted order. For example "MYSQL_SSL=-1" comes
    // before "MYSQL_SSL_CA=/ca.pem", because '=' sorts before '_'.
    QStringList result;
    // The code page entry is dropped by its prefix, so the expected lists hold nothing but what
    // the dialogs' own fields lead to.
    for (const QString &line : Connection.Properties())
        if (!line.startsWith(QLatin1String("codepage=")))
            result.append(line);
    result.sort();
    return result;
}

// A null tab counts as not shown. A widget that is not a page of the control gives index -1, for
// which Qt reports false, so the tests can ask about a tab that a dialog lacks.
bool tabShown(const TConnectionDialog &Dialog, QWidget *Tab)
{
    return Tab &&
           Dialog.ConnectionPageControl->isTabVisible(Dialog.ConnectionPageControl->indexOf(Tab));
}
} // namespace

// Qt Test runs the private slots as tests, and a slot with the suffix _data builds the rows for
// the slot of the same name; QFETCH reads a row by column name and type. Most tests fill a dialog
// through its setters and then read its widgets or the connection from BuildConnection. No dialog
// is run with exec here, so buttons refreshed by the idle timer need a direct call of
// IdleTimerTimer before they are checked. Client library paths go through the global AppConfig,
// and tests that depend on one set it themselves.
class TestConnectionDlg : public AppSettingsTest
{
    Q_OBJECT
private slots:
    // Each row fills the name, host, port, remote flag and file of one kind and gives the name the
    // profile should get. With a blank name the server kinds expect host and port joined by an
    // underscore, and the file-based ones a name that needs no server.
    void defaultNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mysql") << "mysql"
                               << ""
                               << "localhost" << 3306 << false << ""
                               << "localhost_3306";
        // The typed name is one blank, which has to count as no name at all, so the default
        // "localhost_5432" is still used.
        QTest::newRow("postgresql") << "postgresql"
                                    << " "
                                    << "localhost" << 5432 << false << ""
                                    << "localhost_5432";
        // An empty host does not suppress the default: the underscore and port remain, giving
        // "_1521". The same name turns up in oracleOKWithEmptyFields.
        QTest::newRow("oracle without host") << "oracle"
                                             << ""
                                             << "" << 1521 << false << ""
                                             << "_1521";
        QTest::newRow("sybase") << "sybase"
                                << ""
                                << "localhost" << 5000 << false << ""
                                << "localhost_5000";
        // With port 0 the host stands alone, without a trailing "_0".
        QTest::newRow("sql server") << "sqlserver"
                                    << ""
                                    << "db1" << 0 << false << ""
                                    << "db1";
        // Host and port are filled in although the server is local, to show that they are ignored:
        // the name is the fixed "Firebird_Embedded". The next row differs just in the remote flag
        // and yields "srv_3050".
        QTest::newRow("firebird local") << "firebird"
                                        << ""
                                        << "srv" << 3050 << false << "/d/x.fdb"
                                        << "Firebird_Embedded";
        QTest::newRow("firebird remote") << "firebird"
                                         << ""
                                         << "srv" << 3050 << true << "/d/x.fdb"
                                         << "srv_3050";
        // The backslash has to work as a folder separator on every platform, and the name ends at
        // the first dot: "C:\data\shop.old.db" gives "shop", not "shop.old".
        QTest::newRow("sqlite windows path") << "sqlite"
                                             << ""
                                             << "" << 0 << false << "C:\\data\\shop.old.db"
                                             << "shop";
        // The dot in the folder "a.b" must not cut the name, so the folder part has to go before
        // the extension is looked for.
        QTest::newRow("sqlite unix path") << "sqlite"
                                          << ""
                                          << "" << 0 << false << "/var/a.b/notes"
                                          << "notes";
        // A typed name wins over the default, but loses the blanks around it.
        QTest::newRow("typed name trimmed") << "mysql"
                                            << "  prod "
                                            << "h" << 1 << false << ""
                                            << "prod";
    }
    // Fills the dialog of the row's kind through the common base class and compares the resulting
    // name. ConnectionName() is read without OK being clicked, so the default is worked out on
    // reading.
    void defaultNames()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, remote);
        QFETCH(QString, database);
        QFETCH(QString, expected);
        std::unique_ptr<TConnectionDialog> dialog = newDialog(kind);
        dialog->ConnectionNameEdit->setText(name);
        dialog->SetHostName(host);
        dialog->SetPort(port);
        // The remote switch is reached through the Firebird class, not the base, hence the cast.
        // For the other kinds the cast gives null and the remote column has no effect.
        if (auto *fb = qobject_cast<TFirebirdConnectionDialog *>(dialog.get()))
            fb->SetRemoteServer(remote);
        dialog->SetDatabase(database);
        QCOMPARE(dialog->ConnectionName(), expected);
    }

    // A chosen name without an extension gets the one of its database kind, ".fdb" or ".db"; a
    // name that has one is left as it is. The alias is the file name without folder and extension.
    void chosenFileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("firebird");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("alias");
        QTest::newRow("no dot") << "/d/data"
                                << "/d/data.fdb"
                                << "/d/data.db"
                                << "data";
        // Only the last extension goes: "shop.old.db" gives the alias "shop.old", while the
        // default connection name in defaultNames stops at the first dot. The Firebird dialogs
        // also leave ".db" alone and do not force ".fdb".
        QTest::newRow("two dots") << "/d/shop.old.db"
                                  << "/d/shop.old.db"
                                  << "/d/shop.old.db"
                                  << "shop.old";
        QTest::newRow("windows path") << "C:\\x\\notes"
                                      << "C:\\x\\notes.fdb"
                                      << "C:\\x\\notes.db"
                                      << "notes";
    }
    // Gives the same chosen name to four dialogs: both Firebird ones must agree on one result, and
    // both SQLite ones on the other. The attach dialog also derives an alias from the file.
    void chosenFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, firebird);
        QFETCH(QString, sqlite);
        QFETCH(QString, alias);
        TFirebirdConnectionDialog fb;
        fb.ConnectionSettingFrame->DatabaseFileNameEdit->AcceptFileName(chosen);
        QCOMPARE(fb.Database(), firebird);
        TFirebirdNewDatabaseDialog newDb;
        newDb.SettingFrame->DatabaseFileNameEdit->AcceptFileName(chosen);
        QCOMPARE(newDb.Database(), firebird);
        TSQLiteConnectionDialog lite;
        lite.DatabaseFileNameEdit->AcceptFileName(chosen);
        QCOMPARE(lite.Database(), sqlite);
        TSQLiteAttachDatabaseDialog attach;
        attach.DatabaseFileNameEdit->AcceptFileName(chosen);
        QCOMPARE(attach.Database(), sqlite);
        QCOMPARE(attach.AliasName(), alias);
        // An alias typed before stays.
        TSQLiteAttachDatabaseDialog typed;
        // The alias has to be set before the file is accepted, since the point is that a non-empty
        // alias survives the choice.
        typed.SetAliasName(QStringLiteral("mine"));
        typed.DatabaseFileNameEdit->AcceptFileName(chosen);
        QCOMPARE(typed.AliasName(), QStringLiteral("mine"));
    }

    // Use SSL off passes nothing of the SSL tab; with SSL, authentication adds the client key
    // and certificate; the CA certificate never takes the client certificate's place.
    void mysqlConnection_data()
    {
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<bool>("authen");
        QTest::addColumn<QStringList>("expected");
        // Authentication is on while SSL is off, which proves that the authentication check alone
        // adds nothing.
        QTest::newRow("no ssl") << false << true << QStringList();
        // A check that is on is written as -1. The blank at the end of the cipher value is
        // deliberate: the text is passed on as typed, not trimmed like the host name.
        QTest::newRow("ssl") << true << false
                             << QStringList{"MYSQL_SSL=-1", "MYSQL_SSL_CA=/ca.pem",
                                            "MYSQL_SSL_CIPHER=AES128-SHA "};
        QTest::newRow("ssl and authentication")
            << true << true
            << QStringList{"MYSQL_SSL=-1", "MYSQL_SSL_CA=/ca.pem", "MYSQL_SSL_CERT=/cert.pem",
                           "MYSQL_SSL_CIPHER=AES128-SHA ", "MYSQL_SSL_KEY=/key.pem"};
    }
    // All the SSL fields are filled in every row, so an option missing from the result is missing
    // because of the two checks and not because its field was empty.
    void mysqlConnection()
    {
        QFETCH(bool, ssl);
        QFETCH(bool, authen);
        QFETCH(QStringList, expected);
        // The library path comes from the application settings and not from a field of this
        // dialog; it comes back below as the connection's LibraryLocation.
        AppConfig->SetClientLibrary(DatabaseKind::MySQL, QStringLiteral("/opt/libmariadb.so.3"));
        TMySQLConnectionDialog dialog;
        // Blanks around the host are expected to be trimmed, but those around the password below
        // must stay, since they can be part of it.
        dialog.SetHostName(QStringLiteral(" db.example "));
        dialog.SetPort(3307);
        dialog.SetUserName(QStringLiteral("app"));
        dialog.SetPassword(QStringLiteral(" pw "));
        dialog.SetDatabase(QStringLiteral("shop"));
        dialog.SetAutoCommit(false);
        dialog.SetUseSSL(ssl);
        dialog.SetCACert(QStringLiteral("/ca.pem"));
        dialog.SetSpecCipher(QStringLiteral("AES128-SHA "));
        dialog.SetUseAuthen(authen);
        dialog.SetClientKey(QStringLiteral("/key.pem"));
        dialog.SetClientCert(QStringLiteral("/cert.pem"));
        const std::unique_ptr<TMConnection> c = dialog.BuildConnection();
        QCOMPARE(c->Protocol(), QStringLiteral("mysql"));
        QCOMPARE(c->HostName(), QStringLiteral("db.example"));
        QCOMPARE(c->Port(), 3307);
        QCOMPARE(c->User(), QStringLiteral("app"));
        QCOMPARE(c->Password(), QStringLiteral(" pw "));
        // The test and the listing reach the server without a default database.
        QCOMPARE(c->Database(), QString());
        QVERIFY(!c->AutoCommit());
        QCOMPARE(c->LibraryLocation(), QStringLiteral("/opt/libmariadb.so.3"));
        QCOMPARE(options(*c), expected);
    }

    // The mode, CA certificate and revocation list depend on SSL alone; client key and certificate
    // need the authentication check as well. As in the MySQL table, the first row has
    // authentication on without SSL and expects no options.
    void postgresqlConnection_data()
    {
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<bool>("authen");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no ssl") << false << true << QStringList();
        QTest::newRow("ssl without authentication")
            << true << false
            << QStringList{"sslcrl=/crl.pem", "sslmode=verify-ca", "sslrootcert=/ca.pem"};
        QTest::newRow("ssl and authentication")
            << true << true
            << QStringList{"sslcert=/cert.pem", "sslcrl=/crl.pem", "sslkey=/key.pem",
                           "sslmode=verify-ca", "sslrootcert=/ca.pem"};
    }
    // The port is never set here, so the check for 5432 covers the dialog's default. Unlike the
    // MySQL dialog, this one passes the database on, trimmed from " shop " to "shop".
    void postgresqlConnection()
    {
        QFETCH(bool, ssl);
        QFETCH(bool, authen);
        QFETCH(QStringList, expected);
        AppConfig->SetClientLibrary(DatabaseKind::PostgreSQL, QStringLiteral("/opt/libpq.so.5"));
        TPostgreSQLConnectionDialog dialog;
        dialog.SetHostName(QStringLiteral("pg"));
        dialog.SetUserName(QStringLiteral("app"));
        dialog.SetDatabase(QStringLiteral(" shop "));
        // Switched on so that its absence from the options compared at the end means something.
        dialog.SetOIDAsBLOB(true);
        // The mode is set before SSL is switched on. Switching SSL on fills in "require" only
        // where no mode is chosen, as sslFieldsFollowChecks shows, so "verify-ca" has to come
        // through unchanged.
        dialog.SetSSLMode(QStringLiteral("verify-ca"));
        dialog.SetUseSSL(ssl);
        dialog.SetCACert(QStringLiteral("/ca.pem"));
        dialog.SetRevocationList(QStringLiteral("/crl.pem"));
        dialog.SetUseAuthen(authen);
        dialog.SetClientKey(QStringLiteral("/key.pem"));
        dialog.SetClientCert(QStringLiteral("/cert.pem"));
        const std::unique_ptr<TMConnection> c = dialog.BuildConnection();
        QCOMPARE(c->Protocol(), QStringLiteral("postgresql"));
        QCOMPARE(c->Port(), 5432);
        QCOMPARE(c->Database(), QStringLiteral("shop"));
        QCOMPARE(c->LibraryLocation(), QStringLiteral("/opt/libpq.so.5"));
        // OID As BLOB is a profile value only.
        QCOMPARE(options(*c), expected);
    }

    // The connect method is passed as its text and also forms the caption of the database field.
    // "normal" leaves ORACLE_CONNECT_AS out altogether, and a role typed in small letters is
    // passed in capitals: "sysoper" becomes SYSOPER.
    void oracleConnection_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("connectAs");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("hostEnabled");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("service name, normal")
            << "Service Name"
            << "normal"
            << "Service Name:" << true << QStringList{"ORACLE_CONNECT_METHOD=Service Name"};
        QTest::newRow("sid, sysdba")
            << "SID"
            << "SYSDBA"
            << "SID:" << true
            << QStringList{"ORACLE_CONNECT_AS=SYSDBA", "ORACLE_CONNECT_METHOD=SID"};
        QTest::newRow("tns, sysoper")
            << "TNS"
            << "sysoper"
            << "TNS:" << false
            << QStringList{"ORACLE_CONNECT_AS=SYSOPER", "ORACLE_CONNECT_METHOD=TNS"};
    }
    // The captions and enabled states are checked without an idle timer call, so choosing the
    // method has to update them at once. Under TNS the host and port fields are disabled, but
    // their values are kept.
    void oracleConnection()
    {
        QFETCH(QString, method);
        QFETCH(QString, connectAs);
        QFETCH(QString, label);
        QFETCH(bool, hostEnabled);
        QFETCH(QStringList, expected);
        TOracleConnectionDialog dialog;
        dialog.SetConnectMethod(method);
        dialog.SetConnectAs(connectAs);
        dialog.SetHostName(QStringLiteral("ora"));
        dialog.SetDatabase(QStringLiteral("ORCL"));
        QCOMPARE(dialog.DatabaseLabel->text(), label);
        QCOMPARE(dialog.HostNameEdit->isEnabled(), hostEnabled);
        QCOMPARE(dialog.PortEdit->isEnabled(), hostEnabled);
        QCOMPARE(dialog.HostNameLabel->isEnabled(), hostEnabled);
        const std::unique_ptr<TMConnection> c = dialog.BuildConnection();
        QCOMPARE(c->Protocol(), QStringLiteral("oracle"));
        // Host and port go along in TNS mode too.
        QCOMPARE(c->HostName(), QStringLiteral("ora"));
        QCOMPARE(c->Port(), 1521);
        QCOMPARE(c->Database(), QStringLiteral("ORCL"));
        QCOMPARE(options(*c), expected);
    }

    // The written value, the value read back and the text shown can differ: the normal role reads
    // back as an empty string while the box shows "Normal". A role the list does not offer has to
    // survive, or opening and saving a profile would change it.
    void oracleConnectAs_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << ""
                               << "Normal";
        QTest::newRow("normal any case") << "nOrMaL"
                                         << ""
                                         << "Normal";
        QTest::newRow("sysdba") << "SYSDBA"
                                << "SYSDBA"
                                << "SYSDBA";
        QTest::newRow("outside the list kept") << "MIGRATE"
                                               << "MIGRATE"
                                               << "MIGRATE";
    }
    // Checks the getter and the box separately, because for the normal role they are expected to
    // disagree.
    void oracleConnectAs()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        QFETCH(QString, shown);
        TOracleConnectionDialog dialog;
        dialog.SetConnectAs(written);
        QCOMPARE(dialog.ConnectAs(), read);
        QCOMPARE(dialog.ConnectAsComboBox->currentText(), shown);
    }

    // The buttons are never disabled; OK with every field empty tests "_" + port.
    void oracleOKWithEmptyFields()
    {
        // With host, user and database empty, the name falls back to the underscore and the
        // default port, as in the "oracle without host" row of defaultNames. No idle timer call is
        // needed, because this dialog's buttons do not depend on the fields.
        TOracleConnectionDialog dialog;
        dialog.SetHostName(QString());
        QVERIFY(dialog.OKBtn->isEnabled());
        QVERIFY(dialog.TestConnectionBtn->isEnabled());
        QString tested;
        // Records the name it is asked about and answers false, meaning not taken, so that OK can
        // go on to accept the dialog.
        dialog.OnConnectionNameExists = [&tested](const QString &Name) {
            tested = Name;
            return false;
        };
        dialog.OKBtn->click();
        QCOMPARE(tested, QStringLiteral("_1521"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The method column is what GetConnectMethod should return: 1 for a remote server, 0 for a
    // local file. The local row expects an empty host even though the test sets one.
    void firebirdConnection_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("method");
        QTest::newRow("remote") << true << "fb.example" << 1;
        QTest::newRow("local") << false << "" << 0;
    }
    // Host and port are set in both rows, so the local row proves that the host is dropped when
    // the connection is built and was not merely left blank.
    void firebirdConnection()
    {
        QFETCH(bool, remote);
        QFETCH(QString, host);
        QFETCH(int, method);
        AppConfig->SetClientLibrary(DatabaseKind::Firebird,
                                    QStringLiteral("/opt/libfbclient.so.2"));
        TFirebirdConnectionDialog dialog;
        dialog.SetRemoteServer(remote);
        dialog.SetHostName(QStringLiteral("fb.example"));
        dialog.SetPort(3051);
        dialog.SetDatabase(QStringLiteral(" /data/shop.fdb "));
        dialog.SetUserName(QStringLiteral("SYSDBA"));
        dialog.SetPassword(QStringLiteral("pw"));
        dialog.SetRoleName(QStringLiteral("ADMIN"));
        dialog.SetDialect(QStringLiteral("1"));
        dialog.SetCharset(QStringLiteral("UTF8"));
        // The dialog is never shown, so isVisible would be false for both rows. isVisibleTo tells
        // whether the field would appear if the dialog did.
        QCOMPARE(dialog.HostNameEdit->isVisibleTo(&dialog), remote);
        QCOMPARE(dialog.PortEdit->isVisibleTo(&dialog), remote);
        const std::unique_ptr<TMConnection> c = dialog.BuildConnection();
        QCOMPARE(c->Protocol(), QStringLiteral("firebird-1.5"));
        QCOMPARE(c->HostName(), host);
        QCOMPARE(c->GetConnectMethod(), method);
        QCOMPARE(c->Database(), QStringLiteral("/data/shop.fdb"));
        QCOMPARE(c->GetRoleName(), QStringLiteral("ADMIN"));
        QCOMPARE(c->GetDialect(), QStringLiteral("1"));
        // The character set stays a profile value.
        QCOMPARE(c->ClientCodepage(), QString());
        QCOMPARE(c->LibraryLocation(), QStringLiteral("/opt/libfbclient.so.2"));
    }

    // Covers values that the lists do not simply hand back: an empty dialect means "3", and a
    // character set may be empty or unknown to the list.
    void firebirdListValues()
    {
        TFirebirdConnectionDialog dialog;
        QCOMPARE(dialog.Dialect(), QStringLiteral("3"));
        QCOMPARE(dialog.Charset(), QString());
        // Moving to "1" first matters: otherwise the "3" read after the empty value could just be
        // the starting value left untouched.
        dialog.SetDialect(QStringLiteral("1"));
        dialog.SetDialect(QString());
        QCOMPARE(dialog.Dialect(), QStringLiteral("3"));
        // A stored character set outside the short list reads back unchanged.
        dialog.SetCharset(QStringLiteral("WIN1252"));
        QCOMPARE(dialog.Charset(), QStringLiteral("WIN1252"));
        // Going back to empty after WIN1252 shows that a foreign entry does not stick in the box.
        dialog.SetCharset(QString());
        QCOMPARE(dialog.Charset(), QString());
    }

    // The password column is the one expected in the connection. The test types "k3y" in both
    // rows, so the plain row shows that a key is dropped while the encryption check is off.
    void sqliteConnection_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain") << false << "" << QStringList();
        QTest::newRow("encrypted") << true << "k3y" << QStringList{"encrypted=-1"};
    }
    // The password field and its save check follow the encryption check straight from the setter,
    // without an idle timer call.
    void sqliteConnection()
    {
        QFETCH(bool, encrypted);
        QFETCH(QString, password);
        QFETCH(QStringList, expected);
        TSQLiteConnectionDialog dialog;
        dialog.SetDatabase(QStringLiteral("/d/main.db"));
        dialog.SetEncrypted(encrypted);
        dialog.SetPassword(QStringLiteral("k3y"));
        // One attached database is added so that the count of 0 in the built connection shows it
        // was left out, and not that there was none.
        dialog.AddAttachedDatabase(QStringLiteral("/d/other.db"), QStringLiteral("other"), false,
                                   QString());
        QCOMPARE(dialog.PasswordEdit->isEnabled(), encrypted);
        QCOMPARE(dialog.SavePasswordCheckBox->isEnabled(), encrypted);
        const std::unique_ptr<TMConnection> c = dialog.BuildConnection();
        QCOMPARE(c->Protocol(), QStringLiteral("sqlite"));
        QCOMPARE(c->Database(), QStringLiteral("/d/main.db"));
        QCOMPARE(c->Password(), password);
        // The test opens the main file alone.
        QCOMPARE(c->GetAttachedDatabasesCount(), 0);
        QCOMPARE(options(*c), expected);
    }

    // Covers what the Sybase and SQL Server dialogs do differently from the others: settings
    // accepted by a setter but not passed on, and the NTAuth option with the fields it hides.
    void dblibConnections()
    {
        TSybaseConnectionDialog sybase;
        sybase.SetHostName(QStringLiteral("syb"));
        sybase.SetUserName(QStringLiteral("sa"));
        sybase.SetDatabase(QStringLiteral("pubs"));
        sybase.SetUseSSL(true);
        // The request to switch auto-commit off has no effect: the getter still answers true, the
        // check box is hidden and the connection commits automatically.
        sybase.SetAutoCommit(false);
        QVERIFY(sybase.AutoCommit());
        QVERIFY(!sybase.AutoCommitCheckBox->isVisibleTo(&sybase));
        std::unique_ptr<TMConnection> c = sybase.BuildConnection();
        QCOMPARE(c->Protocol(), QStringLiteral("sybase"));
        QCOMPARE(c->Port(), 5000);
        QVERIFY(c->AutoCommit());
        // Neither the database nor the SSL choice is passed.
        QCOMPARE(c->Database(), QString());
        QCOMPARE(options(*c), QStringList());

        TSQLServerConnectionDialog server;
        server.SetHostName(QStringLiteral("mss"));
        // The setter takes an integer, and of the values tried here just 1 switches the option on.
        // While it is on, the user name field is hidden.
        server.SetNTAuth(1);
        QVERIFY(server.NTAuth());
        QVERIFY(!server.UserNameEdit->isVisibleTo(&server));
        c = server.BuildConnection();
        QCOMPARE(c->Protocol(), QStringLiteral("mssql"));
        QCOMPARE(options(*c), QStringList{"NTAuth=1"});
        // Both 0 and 2 have to read as off, so a non-zero value is not enough. The hidden fields
        // must also come back.
        for (const int value : {0, 2}) {
            server.SetNTAuth(value);
            QVERIFY(!server.NTAuth());
            QVERIFY(server.UserNameEdit->isVisibleTo(&server));
            QVERIFY(server.SavePasswordCheckBox->isVisibleTo(&server));
        }
        // The loop ended with the value 2, so this also shows that the connection receives a clean
        // 0 and not the raw number.
        c = server.BuildConnection();
        QCOMPARE(options(*c), QStringList{"NTAuth=0"});
    }

    // The rule each dialog's buttons follow.
    void buttonEnabling_data()
    {
        // The server kinds in this table need a host and a user, while Firebird and SQLite need
        // just the file. Oracle has no row because its buttons stay enabled, which
        // oracleOKWithEmptyFields checks.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("mysql all") << "mysql"
                                   << "h"
                                   << "u"
                                   << "" << true;
        // The user is a single blank, which has to count as empty.
        QTest::newRow("mysql no user") << "mysql"
                                       << "h"
                                       << " "
                                       << "" << false;
        QTest::newRow("mysql no host") << "mysql"
                                       << ""
                                       << "u"
                                       << "" << false;
        QTest::newRow("postgresql no user") << "postgresql"
                                            << "h"
                                            << ""
                                            << "" << false;
        QTest::newRow("sybase all") << "sybase"
                                    << "h"
                                    << "u"
                                    << "" << true;
        QTest::newRow("sql server no user") << "sqlserver"
                                            << "h"
                                            << ""
                                            << "" << false;
        QTest::newRow("sql server all") << "sqlserver"
                                        << "h"
                                        << "u"
                                        << "" << true;
        // A host and a user do not make up for the missing file; the next row shows the reverse, a
        // file being enough without them.
        QTest::newRow("firebird no file") << "firebird"
                                          << "h"
                                          << "u"
                                          << "" << false;
        QTest::newRow("firebird file") << "firebird"
                                       << ""
                                       << ""
                                       << "/x.fdb" << true;
        QTest::newRow("sqlite no file") << "sqlite"
                                        << ""
                                        << ""
                                        << " " << false;
        QTest::newRow("sqlite file") << "sqlite"
                                     << ""
                                     << ""
                                     << "/x.db" << true;
    }
    // OK and Test follow the same rule, so both are compared with the one expected value.
    void buttonEnabling()
    {
        QFETCH(QString, kind);
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(QString, database);
        QFETCH(bool, enabled);
        std::unique_ptr<TConnectionDialog> dialog = newDialog(kind);
        dialog->SetHostName(host);
        dialog->SetUserName(user);
        dialog->SetDatabase(database);
        // The buttons are refreshed by the dialog's idle timer. Calling its handler directly
        // avoids waiting for the event loop.
        dialog->IdleTimerTimer();
        QCOMPARE(dialog->OKBtn->isEnabled(), enabled);
        QCOMPARE(dialog->TestConnectionBtn->isEnabled(), enabled);
    }

    // The MySQL fields open in two steps: SSL enables the CA certificate and the authentication
    // check, and only that check enables the client key and certificate. For PostgreSQL the test
    // follows how the mode text reacts to the SSL check.
    void sslFieldsFollowChecks()
    {
        TMySQLConnectionDialog my;
        my.IdleTimerTimer();
        QVERIFY(!my.CACertEdit->isEnabled());
        QVERIFY(!my.SpecCipherEdit->isEnabled());
        QVERIFY(!my.UseAuthenCheckBox->isEnabled());
        QVERIFY(!my.ClientKeyEdit->isEnabled());
        my.SetUseSSL(true);
        my.IdleTimerTimer();
        QVERIFY(my.CACertEdit->isEnabled());
        QVERIFY(my.UseAuthenCheckBox->isEnabled());
        // SSL alone is not enough for the client files; they wait for the authentication check set
        // next.
        QVERIFY(!my.ClientCertEdit->isEnabled());
        my.SetUseAuthen(true);
        my.IdleTimerTimer();
        QVERIFY(my.ClientKeyEdit->isEnabled());
        QVERIFY(my.ClientCertEdit->isEnabled());

        TPostgreSQLConnectionDialog pg;
        QCOMPARE(pg.SSLMode(), QString());
        // Switching SSL on with no mode chosen fills in "require" at once, without the idle timer.
        pg.SetUseSSL(true);
        QCOMPARE(pg.SSLMode(), QStringLiteral("require"));
        pg.SetSSLMode(QStringLiteral("verify-full"));
        // Off and on again must keep "verify-full": the default fills an empty mode and does not
        // replace a chosen one.
        pg.SetUseSSL(false);
        pg.SetUseSSL(true);
        QCOMPARE(pg.SSLMode(), QStringLiteral("verify-full"));
    }

    // Tabs each dialog shows.
    void tabs_data()
    {
        // Of the seven kinds, PostgreSQL alone shows the advanced tab, and the SSL tab appears for
        // the four kinds that connect to a server other than Oracle and Firebird.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("advance");
        QTest::addColumn<bool>("ssl");
        QTest::newRow("mysql") << "mysql" << false << true;
        QTest::newRow("postgresql") << "postgresql" << true << true;
        QTest::newRow("oracle") << "oracle" << false << false;
        QTest::newRow("firebird") << "firebird" << false << false;
        QTest::newRow("sqlite") << "sqlite" << false << false;
        QTest::newRow("sybase") << "sybase" << false << true;
        QTest::newRow("sql server") << "sqlserver" << false << true;
    }
    // Besides the tabs from the table, checks what holds for every kind: the general tab is shown,
    // the SSH tab is not, and a fresh dialog counts as a new profile with no database list loaded
    // and no name check attached.
    void tabs()
    {
        QFETCH(QString, kind);
        QFETCH(bool, advance);
        QFETCH(bool, ssl);
        std::unique_ptr<TConnectionDialog> dialog = newDialog(kind);
        QVERIFY(tabShown(*dialog, dialog->GeneralTab));
        QCOMPARE(tabShown(*dialog, dialog->AdvanceTab), advance);
        QCOMPARE(tabShown(*dialog, dialog->SSLTab), ssl);
        QVERIFY(!tabShown(*dialog, dialog->SSHTab));
        QVERIFY(dialog->IsNew);
        QVERIFY(!dialog->DatabasesLoaded);
        QVERIFY(!dialog->OnConnectionNameExists);
    }

    // Follows the captions of the SSH page through its two settings. The key mode is chosen first,
    // while SSH is still off, to show that the captions wait for both.
    void sshHandlers()
    {
        TMySQLConnectionDialog dialog;
        QVERIFY(!dialog.UseSSHGroupBox->isEnabled());
        dialog.SSHAuthComboBox->setCurrentText(QStringLiteral("Public Key"));
        // Public-key mode needs Use SSH as well.
        QCOMPARE(dialog.SSHPasswordLabel->text(), QStringLiteral("Password:"));
        // Switching SSH on has to apply the mode chosen earlier, so the captions change here
        // although the mode box is not touched again.
        dialog.SetUseSSH(true);
        QVERIFY(dialog.UseSSHGroupBox->isEnabled());
        QCOMPARE(dialog.SSHPasswordLabel->text(), QStringLiteral("Passphrase:"));
        QCOMPARE(dialog.SSHSavePasswordCheckBox->text(), QStringLiteral("Save Passphrase"));
        // isHidden looks at the field's own flag. isVisible would be false in any case, because
        // the dialog has not been shown.
        QVERIFY(!dialog.SSHPrivateKeyEdit->isHidden());
        dialog.SSHAuthComboBox->setCurrentIndex(0);
        QCOMPARE(dialog.SSHSavePasswordCheckBox->text(), QStringLiteral("Save Password"));
        QVERIFY(dialog.SSHPrivateKeyEdit->isHidden());
    }

    // A new profile's name is tested (the defaulted one); an edited profile only when it is
    // renamed; a taken name keeps the dialog open with the name selected.
    void nameCheckOnOK_data()
    {
        // The tested column is the name the check should be asked about; an empty one means that
        // it must not be asked at all.
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tested");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("new, taken default name") << true << ""
                                                 << ""
                                                 << "localhost_3306" << false;
        QTest::newRow("new, free") << true << ""
                                   << "fresh"
                                   << "fresh" << true;
        // The check would call this name taken, since it belongs to the profile itself. Not asking
        // is what lets an edited profile be saved under its own name.
        QTest::newRow("edited, name kept") << false << "taken"
                                           << "taken"
                                           << "" << true;
        QTest::newRow("edited, renamed onto a taken name") << false << "mine"
                                                           << "taken"
                                                           << "taken" << false;
    }
    // Clicks OK on a filled MySQL dialog and records which name was asked about, how the dialog
    // ended and which error appeared.
    void nameCheckOnOK()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, original);
        QFETCH(QString, typed);
        QFETCH(QString, tested);
        QFETCH(bool, accepted);
        TMySQLConnectionDialog dialog;
        // The dialog has to be on screen, or the later check that it stays open after a refusal
        // would mean nothing.
        dialog.show();
        dialog.SetHostName(QStringLiteral("localhost"));
        dialog.SetUserName(QStringLiteral("root"));
        dialog.ConnectionNameEdit->setText(typed);
        // OK has to be enabled first, because a click on a disabled button does nothing.
        dialog.IdleTimerTimer();
        dialog.IsNew = isNew;
        dialog.OriginalName = original;
        QString asked;
        // Every name but "fresh" counts as taken, which is why the defaulted "localhost_3306" is
        // refused as well.
        dialog.OnConnectionNameExists = [&asked](const QString &Name) {
            asked = Name;
            return Name != QLatin1String("fresh");
        };
        ErrorBoxes boxes;
        dialog.OKBtn->click();
        QCOMPARE(asked, tested);
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        if (!accepted) {
            QCOMPARE(boxes.Texts,
                     QStringList{QStringLiteral("Connection name \"%1\" already exists, please "
                                                "specify another name.")
                                     .arg(tested)});
            QVERIFY(dialog.isVisible());
            // In the default-name row this compares two empty texts: the message names
            // "localhost_3306", but the default is not written into the field.
            QCOMPARE(dialog.ConnectionNameEdit->selectedText(), typed);
        }
    }

    // Enter in any field is OK (with the name test), Escape is Cancel; a disabled OK lets
    // Enter pass.
    void enterAndEscape()
    {
        // The key goes to an edit field and not to the OK button, so the test covers how the
        // dialog itself handles Enter and Escape.
        TPostgreSQLConnectionDialog dialog;
        dialog.show();
        dialog.SetHostName(QStringLiteral("h"));
        dialog.SetUserName(QStringLiteral("u"));
        dialog.IdleTimerTimer();
        int asked = 0;
        dialog.OnConnectionNameExists = [&asked](const QString &) {
            ++asked;
            return false;
        };
        QTest::keyClick(dialog.HostNameEdit, Qt::Key_Return);
        // One key press must lead to exactly one name check; a second would mean that Enter was
        // handled twice.
        QCOMPARE(asked, 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // With no user name OK is disabled, so Enter must neither accept nor close the dialog,
        // while Escape still has to work from another field.
        TMySQLConnectionDialog empty;
        empty.show();
        empty.IdleTimerTimer();
        QVERIFY(!empty.OKBtn->isEnabled());
        QTest::keyClick(empty.PortEdit, Qt::Key_Return);
        QVERIFY(empty.isVisible());
        QTest::keyClick(empty.UserNameEdit, Qt::Key_Escape);
        QCOMPARE(empty.result(), int(QDialog::Rejected));
        QVERIFY(!empty.isVisible());
    }

    // A failed listing shows the error, leaves the list alone and tries again next time.
    void databaseListFailureRetries()
    {
        // Opening the list is what starts the listing. A library path that does not exist makes it
        // fail before a server is needed, so the test runs anywhere.
        TMySQLConnectionDialog dialog;
        // The path is set after the dialog was created, so it has to be read when the listing
        // starts and not when the dialog is built.
        AppConfig->SetClientLibrary(DatabaseKind::MySQL, QStringLiteral("/nowhere/libmysql.so"));
        dialog.SetHostName(QStringLiteral("127.0.0.1"));
        dialog.SetUserName(QStringLiteral("u"));
        dialog.SetDatabase(QStringLiteral("typed"));
        ErrorBoxes boxes;
        dialog.DatabaseComboBox->showPopup();
        dialog.DatabaseComboBox->hidePopup();
        QCOMPARE(boxes.Texts.size(), 1);
        // The missing path in the message shows that the listing failed on the library and not on
        // the network.
        QVERIFY(boxes.Texts[0].contains(QLatin1String("/nowhere/libmysql.so")));
        QVERIFY(!dialog.DatabasesLoaded);
        QCOMPARE(dialog.Database(), QStringLiteral("typed"));
        dialog.DatabaseComboBox->showPopup();
        dialog.DatabaseComboBox->hidePopup();
        // DatabasesLoaded stayed false, so the second opening tries again and adds a second error;
        // a flag set too early would leave the count at 1.
        QCOMPARE(boxes.Texts.size(), 2);
    }

    // Uses the same trick of a missing library to make the connection test fail without a server.
    // The error must appear once and leave the fields as they were.
    void testButtonShowsError()
    {
        TPostgreSQLConnectionDialog dialog;
        AppConfig->SetClientLibrary(DatabaseKind::PostgreSQL, QStringLiteral("/nowhere/libpq.so"));
        dialog.SetHostName(QStringLiteral("127.0.0.1"));
        dialog.SetUserName(QStringLiteral("u"));
        dialog.IdleTimerTimer();
        ErrorBoxes boxes;
        dialog.TestConnectionBtn->click();
        QCOMPARE(boxes.Texts.size(), 1);
        QVERIFY(boxes.Texts[0].contains(QLatin1String("/nowhere/libpq.so")));
        QCOMPARE(dialog.HostName(), QStringLiteral("127.0.0.1"));
    }

    // While a test waits for the server, Test cannot start a second one, and OK stops the test
    // and closes the dialog once it has returned: no box comes after the dialog is gone.
    void testRunsOnce()
    {
        // A server that takes connections into its backlog and never answers.
        const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
        // The kernel completes connections for a listening socket even though nobody accepts them,
        // so the client connects and then waits for a reply that does not come. That keeps the
        // test running long enough for the timers below.
        QVERIFY(silent >= 0);
        // Closes the socket on every way out, including a failed QVERIFY, which returns from the
        // function.
        auto closed = qScopeGuard([&] { ::close(silent); });
        // The port stays 0, so the system picks a free one at bind and getsockname reads it back.
        // A fixed port could clash with something already running.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(silent, reinterpret_cast<sockaddr *>(&address), length) == 0);
        QVERIFY(::listen(silent, 8) == 0);
        QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length) == 0);

        TPostgreSQLConnectionDialog dialog;
        dialog.SetHostName(QStringLiteral("127.0.0.1"));
        dialog.SetPort(ntohs(address.sin_port));
        dialog.SetUserName(QStringLiteral("u"));
        dialog.IdleTimerTimer();
        QVERIFY(dialog.TestConnectionBtn->isEnabled());
        // Both are written inside the timer and read after the click has returned; they start as
        // false so that a timer that never ran makes the test fail.
        bool running = false, disabled = false;
        // The click on Test below returns only when the test is over, so everything in between
        // happens through timers: at 300 ms the state is sampled, at 400 ms a second start is
        // tried and at 600 ms OK is clicked. The dialog is their context object, so timers still
        // pending when it is destroyed do not fire.
        QTimer::singleShot(300, &dialog, [&] {
            running = dialog.TestRunning();
            dialog.IdleTimerTimer();
            disabled = !dialog.TestConnectionBtn->isEnabled();
        });
        // Also called past the disabled button (Alt+T, a queued click): still one test.
        QTimer::singleShot(400, &dialog, [&] { dialog.TestConnectionBtnClick(); });
        QTimer::singleShot(600, &dialog, [&] { dialog.OKBtn->click(); });
        // Before the mend a second test waited here: the server's end lets it fail.
        QTimer::singleShot(3000, &dialog, [&] {
            // The guard is dismissed before the socket is closed here; otherwise it would close
            // the same descriptor number again, which might belong to something else by then.
            closed.dismiss();
            ::close(silent);
        });
        // Both collectors are in place before the click, so that any error or message box would be
        // recorded. The test expects neither to hold a text.
        ErrorBoxes errors;
        MessageBoxes boxes(QMessageBox::Ok);
        dialog.TestConnectionBtn->click();
        QVERIFY(running);
        QVERIFY(disabled);
        // OK was clicked while the test was running, so the dialog has to be accepted by the time
        // the click on Test returns.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.TestRunning());
        QCOMPARE(errors.Texts, QStringList());
        QCOMPARE(boxes.Texts, QStringList());
    }

    // Testing a profile whose file is not there yet makes no file: it says that connecting will,
    // and a folder that is not there is an error.
    void sqliteTestMakesNoFile()
    {
        // Runs the Test button on three paths in turn: a missing file in an existing folder, a
        // file in a missing folder, and a file that exists. The first two must leave the disk
        // untouched.
        TestSupport::TempFolder folder;
        const QString missing = folder.file(QStringLiteral("new.db"));
        TSQLiteConnectionDialog dialog;
        dialog.SetDatabase(missing);
        dialog.IdleTimerTimer();
        {
            // The inner block ends this collector before the next one is created, so each list
            // holds the boxes of one click.
            MessageBoxes boxes(QMessageBox::Ok);
            dialog.TestConnectionBtn->click();
            QCOMPARE(boxes.Texts, QStringList{UIStrings::SQLiteFileNotYet(missing)});
            QCOMPARE(boxes.Icons, QList<QMessageBox::Icon>{QMessageBox::Information});
        }
        QVERIFY(!QFileInfo::exists(missing));
        // Connecting would fail there: the missing folder is named, not a file promised.
        const QString noFolder = folder.file(QStringLiteral("gone/new.db"));
        dialog.SetDatabase(noFolder);
        {
            MessageBoxes boxes(QMessageBox::Ok);
            dialog.TestConnectionBtn->click();
            // The message is expected to name the folder and not the file, in the platform's own
            // separators. asprintf takes a C string for %s and reads it as UTF-8, hence the
            // conversion.
            const QString gone = QDir::toNativeSeparators(folder.file(QStringLiteral("gone")));
            QCOMPARE(boxes.Texts, QStringList{QString::asprintf(ressqlitefoldermissing,
                                                                gone.toUtf8().constData())});
            // An error, told as one.
            QCOMPARE(boxes.Icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
        }
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("gone"))));

        // An empty file is enough: SQLite opens one of zero length as an empty database, so this
        // test can succeed.
        const QString existing = folder.write(QStringLiteral("old.db"), QByteArray());
        dialog.SetDatabase(existing);
        MessageBoxes boxes(QMessageBox::Ok);
        dialog.TestConnectionBtn->click();
        QCOMPARE(boxes.Texts, QStringList{UIStrings::ConnectionSucceeded()});
    }

    // Takes one attached-database list through adding, modifying, moving and deleting. The steps
    // build on each other: row 0 is "a" and row 1 is the entry added through the attach dialog,
    // until the move swaps them.
    void attachedDatabasesList()
    {
        TSQLiteConnectionDialog dialog;
        TMListView *list = dialog.AttachedDatabasesListView;
        dialog.AddAttachedDatabase(QStringLiteral("/d/a.db"), QStringLiteral("a"), false,
                                   QStringLiteral("typed"));
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("No"));
        // The key was given with the encryption flag off, so it is dropped instead of being stored
        // unused.
        QCOMPARE(dialog.AttachedDatabases(0)->Password, QString());
        // An index outside the list, past the end or negative, gives null, so callers can test the
        // result.
        QCOMPARE(dialog.AttachedDatabases(1), nullptr);
        QCOMPARE(dialog.AttachedDatabases(-1), nullptr);
        // With one row neither move is possible.
        list->setCurrentItem(list->topLevelItem(0));
        dialog.IdleTimerTimer();
        QVERIFY(!dialog.MoveUpBtn->isEnabled());
        QVERIFY(!dialog.MoveDownBtn->isEnabled());
        QVERIFY(dialog.ModifyBtn->isEnabled());

        // Add through the attach dialog.
        {
            // The answer has to be set up before the action is triggered, because the trigger does
            // not return until the modal dialog is closed. The callback fills the dialog and
            // clicks OK from inside that wait.
            ModalAnswer<TSQLiteAttachDatabaseDialog> answer([](TSQLiteAttachDatabaseDialog *d) {
                d->DatabaseFileNameEdit->AcceptFileName(QStringLiteral("/d/b.old.db"));
                d->SetEncrypted(true);
                d->SetPassword(QStringLiteral("s3cret"));
                d->OKBtn->click();
            });
            dialog.AddBtn->trigger();
            QCOMPARE(answer.Shown, 1);
        }
        QCOMPARE(dialog.AttachedDatabaseCount(), 2);
        // The pointer is used just until the list changes again; the later checks fetch the entry
        // anew by its index.
        TSQLiteAttachedDatabaseData *b = dialog.AttachedDatabases(1);
        // No alias was typed, so it comes from the file name with the last extension removed.
        QCOMPARE(b->AliasName, QStringLiteral("b.old"));
        QCOMPARE(b->Database, QStringLiteral("/d/b.old.db"));
        QVERIFY(b->Encrypted);
        QCOMPARE(b->Password, QStringLiteral("s3cret"));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("Yes"));

        // Modify with Cancel changes nothing; with OK, switching the flag off drops the key.
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(1));
        list->topLevelItem(1)->setSelected(true);
        {
            ModalAnswer<TSQLiteAttachDatabaseDialog> answer([](TSQLiteAttachDatabaseDialog *d) {
                // Before anything is changed, the dialog must come up with the stored values, the
                // key included.
                QCOMPARE(d->AliasName(), QStringLiteral("b.old"));
                QCOMPARE(d->Password(), QStringLiteral("s3cret"));
                d->SetAliasName(QStringLiteral("changed"));
                d->CancelBtn->click();
            });
            dialog.ModifyBtn->trigger();
        }
        QCOMPARE(dialog.AttachedDatabases(1)->AliasName, QStringLiteral("b.old"));
        {
            ModalAnswer<TSQLiteAttachDatabaseDialog> answer([](TSQLiteAttachDatabaseDialog *d) {
                d->SetAliasName(QStringLiteral("bee"));
                d->SetEncrypted(false);
                d->OKBtn->click();
            });
            // A double-click has to open the same dialog as Modify, so this step covers both the
            // second way in and the OK path.
            dialog.AttachedDatabasesListViewDblClick();
        }
        QCOMPARE(dialog.AttachedDatabases(1)->AliasName, QStringLiteral("bee"));
        QVERIFY(!dialog.AttachedDatabases(1)->Encrypted);
        QCOMPARE(dialog.AttachedDatabases(1)->Password, QString());
        // The visible row has to follow the stored entry: alias in column 0, encryption flag in
        // column 2.
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("bee"));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("No"));

        // Move the selected row up: it stays selected.
        dialog.IdleTimerTimer();
        // The selected entry is the last of two, so it can go up but not down; after the move the
        // states are reversed.
        QVERIFY(dialog.MoveUpBtn->isEnabled());
        QVERIFY(!dialog.MoveDownBtn->isEnabled());
        dialog.MoveUpBtn->trigger();
        QCOMPARE(dialog.AttachedDatabases(0)->AliasName, QStringLiteral("bee"));
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        dialog.IdleTimerTimer();
        QVERIFY(!dialog.MoveUpBtn->isEnabled());
        QVERIFY(dialog.MoveDownBtn->isEnabled());
        // The moved row is still the selected one, so "bee" goes and "a" remains. Had the
        // selection stayed at the old position, "a" would have been deleted.
        dialog.DeleteBtn->trigger();
        QCOMPARE(dialog.AttachedDatabaseCount(), 1);
        QCOMPARE(dialog.AttachedDatabases(0)->AliasName, QStringLiteral("a"));
    }

    // This dialog updates its button straight from the setters, with no idle timer call, and needs
    // both a file and an alias before OK is enabled.
    void attachDialogEnabling()
    {
        TSQLiteAttachDatabaseDialog dialog;
        QVERIFY(!dialog.OKBtn->isEnabled());
        QVERIFY(!dialog.PasswordEdit->isEnabled());
        // Setting the file through the setter does not derive an alias, unlike AcceptFileName in
        // chosenFileNames, so OK stays disabled here.
        dialog.SetDatabase(QStringLiteral("/d/x.db"));
        QVERIFY(!dialog.OKBtn->isEnabled());
        dialog.SetAliasName(QStringLiteral(" x "));
        QVERIFY(dialog.OKBtn->isEnabled());
        QCOMPARE(dialog.AliasName(), QStringLiteral("x"));
        dialog.SetEncrypted(true);
        QVERIFY(dialog.PasswordEdit->isEnabled());
    }

    // OK needs a password that is not empty and a confirmation that matches it exactly. Letter
    // case and trailing blanks count, since a key mistyped in either way would not open the
    // database later.
    void passwordDialogEnabling_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << ""
                                    << "" << false;
        QTest::newRow("equal") << "Key 1"
                               << "Key 1" << true;
        QTest::newRow("letter case differs") << "key"
                                             << "KEY" << false;
        QTest::newRow("trailing blank") << "key"
                                        << "key " << false;
    }
    // The password is read back even where OK is disabled and has to be exactly what was typed,
    // including the blank inside "Key 1".
    void passwordDialogEnabling()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(bool, enabled);
        TEnterPasswordDialog dialog;
        QVERIFY(!dialog.OKBtn->isEnabled());
        dialog.PasswordEdit->setText(password);
        dialog.ConfirmPasswordEdit->setText(confirm);
        QCOMPARE(dialog.OKBtn->isEnabled(), enabled);
        QCOMPARE(dialog.Password(), password);
        QCOMPARE(dialog.PasswordEdit->echoMode(), QLineEdit::Password);
    }

    // Each row gives the five inputs and the whole statement. The clauses follow a fixed order,
    // USER, PASSWORD, PAGE_SIZE, character set, and an empty input leaves its clause out.
    void createDatabaseStatement_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("expected");
        QTest::newRow("example") << "C:\\data\\new.fdb"
                                 << "SYSDBA"
                                 << ""
                                 << "8192"
                                 << "UTF8"
                                 << "CREATE DATABASE 'C:\\data\\new.fdb' USER 'SYSDBA' PAGE_SIZE "
                                    "8192 DEFAULT CHARACTER SET UTF8";
        // A quote inside a value is doubled, so "p'w" becomes 'p''w' and cannot end the SQL string
        // early.
        QTest::newRow("password") << "/d/n.fdb"
                                  << "ME"
                                  << "p'w"
                                  << ""
                                  << ""
                                  << "CREATE DATABASE '/d/n.fdb' USER 'ME' PASSWORD 'p''w'";
        // Without a user the password "secret" must not appear in the statement. The file name has
        // its quote doubled like the other quoted values.
        QTest::newRow("password without user left out")
            << "/d/o'k.fdb"
            << ""
            << "secret"
            << "4096"
            << ""
            << "CREATE DATABASE '/d/o''k.fdb' PAGE_SIZE 4096";
        QTest::newRow("empty charset item") << "/d/n.fdb"
                                            << ""
                                            << ""
                                            << ""
                                            << ""
                                            << "CREATE DATABASE '/d/n.fdb'";
    }
    // The statement is built by a free function from plain strings, so it can be tested without a
    // dialog or a server.
    void createDatabaseStatement()
    {
        QFETCH(QString, file);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, pageSize);
        QFETCH(QString, charset);
        QFETCH(QString, expected);
        QCOMPARE(FirebirdCreateDatabaseSQL(file, user, password, pageSize, charset), expected);
    }

    // Typed page sizes and character sets never reach the statement unless they are a number
    // and a plain name.
    void createDatabaseRefusesInjectedClauses_data()
    {
        // Page size and character set stand in the statement without quotes, so doubling quotes
        // cannot protect them; a bad value has to be refused instead.
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<QString>("charset");
        // The text begins with a valid number, so converting just the leading digits would let the
        // rest through. The whole text has to be a number, and the next row shows that a negative
        // one is refused too.
        QTest::newRow("page size") << "8192 USER 'X'"
                                   << "";
        QTest::newRow("negative page size") << "-1"
                                            << "";
        QTest::newRow("charset") << ""
                                 << "UTF8; DROP";
    }
    // Each row leaves the other value empty, which createDatabaseStatement shows to be accepted,
    // so the exception can come only from the bad one.
    void createDatabaseRefusesInjectedClauses()
    {
        QFETCH(QString, pageSize);
        QFETCH(QString, charset);
        QVERIFY_THROWS_EXCEPTION(EConvertError,
                                 FirebirdCreateDatabaseSQL(QStringLiteral("/d/n.fdb"), QString(),
                                                           QString(), pageSize, charset));
    }

    // No built-in administrator password: new databases and profiles start with none.
    void newDatabaseDialogDefaults()
    {
        // Set before the dialog is created, because the dialog is expected to start with this path
        // in its own client library value.
        AppConfig->SetClientLibrary(DatabaseKind::Firebird,
                                    QStringLiteral("/opt/libfbclient.so.2"));
        TFirebirdNewDatabaseDialog dialog;
        QCOMPARE(dialog.UserName(), QStringLiteral("SYSDBA"));
        QCOMPARE(dialog.Password(), QString());
        QCOMPARE(FirebirdDefaultPassword(), QString());
        QCOMPARE(dialog.Dialect(), QStringLiteral("3"));
        QCOMPARE(dialog.PageSize(), QStringLiteral("8192"));
        QCOMPARE(dialog.Charset(), QStringLiteral("UTF8"));
        // The number of entries is fixed here, so adding or removing a character set means
        // changing this line as well.
        QCOMPARE(dialog.SettingFrame->CharsetComboBox->count(), 28);
        QCOMPARE(dialog.ClientLibrary(), QStringLiteral("/opt/libfbclient.so.2"));
        QVERIFY(!dialog.RemoteServer());
        QVERIFY(!dialog.HostNameEdit->isVisibleTo(&dialog));
        QVERIFY(dialog.ConnAfterCreated());
        // A new database needs a file name before OK is enabled, and the button reacts to the text
        // at once, without an idle timer call.
        QVERIFY(!dialog.OKButton->isEnabled());
        dialog.SettingFrame->DatabaseFileNameEdit->SetText(QStringLiteral("/d/n.fdb"));
        QVERIFY(dialog.OKButton->isEnabled());
        dialog.SetRemoteServer(true);
        QVERIFY(dialog.HostNameEdit->isVisibleTo(&dialog));
    }

    // A server error keeps the dialog open for another try.
    void newDatabaseErrorKeepsDialogOpen()
    {
        // Two failures are provoked in one open dialog: first a client library that cannot be
        // loaded, then a page size that is no number. Neither needs a server.
        TFirebirdNewDatabaseDialog dialog;
        dialog.show();
        // This dialog has a client library field of its own, so the bad path is set there and not
        // in AppConfig.
        dialog.SettingFrame->ClientLibraryFileEdit->SetFileName(
            QStringLiteral("/nowhere/libfbclient.so"));
        dialog.SettingFrame->DatabaseFileNameEdit->SetText(QStringLiteral("/d/n.fdb"));
        ErrorBoxes boxes;
        dialog.OKButton->click();
        QCOMPARE(boxes.Texts.size(), 1);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.result() != QDialog::Accepted);
        // A page size that is no number is refused before anything is sent.
        dialog.SettingFrame->PageSizeComboBox->setEditText(QStringLiteral("big"));
        // The library path is still the missing one, yet the second message is about the page
        // size. That shows the value is checked before the library is loaded.
        dialog.OKButton->click();
        QCOMPARE(boxes.Texts.size(), 2);
        QVERIFY(boxes.Texts[1].contains(QLatin1String("page size")));
    }
};

// Generates the main function with the application object that the widgets need. The .moc file is
// included below because a class with Q_OBJECT defined in a source file needs its generated code
// in the same file.
QTEST_MAIN(TestConnectionDlg)
#include "tst_connectiondlg.moc"
