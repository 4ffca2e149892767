/*
 * Builds the MySQL profile form on the shared connection dialog and turns its fields into a
 * connection object. The constructor lays out the login, database, SSL and SSH parts in turn, then
 * runs the timer handler once so that buttons and SSL fields match the form from the start.
 * BuildConnection reads the widgets at the moment it is called, and CreateDialect supplies the
 * MySQL query class for a connection.
 */
#include "shell/dialogs/mysqlconnectiondlg.h"

#include "controls/FileNameEdit.h"
#include "core/mconnection.h"
#include "dbms/mysql/mysql.h"
#include "resources/uistrings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

TMySQLConnectionDialog::TMySQLConnectionDialog(QWidget *AOwner) : TConnectionDialog(AOwner)
{
    setObjectName(QStringLiteral("TMySQLConnectionDialog"));
    setWindowTitle(UIStrings::MySQLConnectionCaption());
    CreateLoginFields(3306);
    CreateDatabaseFields();
    QGridLayout *ssl = CreateSSLTab();
    AddCACertField(ssl);
    // Has to exist before IdleTimerTimer runs below, which hands this pointer to EnableSSLFields.
    SpecCipherEdit = NewEdit("SpecCipherEdit");
    AddRow(ssl, UIStrings::SpecCipherLabel(), SpecCipherEdit);
    AddAuthenFields(ssl);
    CreateSSHTab();
    HideTab(AdvanceTab);
    StartIdleTimer();
    IdleTimerTimer();
    EnableKeyPreview();
    resize(420, 330);
}

QString TMySQLConnectionDialog::ConnectionName() const
{
    // A name of blanks only counts as empty after trimming.
    const QString name = ConnectionNameEdit->text().trimmed();
    return name.isEmpty() ? HostPortName(HostName(), Port()) : name;
}

QString TMySQLConnectionDialog::SpecCipher() const
{
    return SpecCipherEdit->text();
}

void TMySQLConnectionDialog::SetSpecCipher(const QString &Value)
{
    SpecCipherEdit->setText(Value);
}

std::unique_ptr<TMConnection> TMySQLConnectionDialog::BuildConnection() const
{
    std::unique_ptr<TMConnection> connection =
        NewServerConnection(QStringLiteral("mysql"), DatabaseKind::MySQL);
    if (UseSSL()) {
        connection->SetMySQLSSL(true);
        connection->SetMySQLSSLCA(CACert());
        connection->SetMySQLSSLCipher(SpecCipher());
        if (UseAuthen()) {
            connection->SetMySQLSSLKey(ClientKey());
            connection->SetMySQLSSLCert(ClientCert());
        }
    }
    return connection;
}

void TMySQLConnectionDialog::IdleTimerTimer()
{
    // Host, port and user name are all required; a port of 0 is enough to disable the buttons.
    EnableButtons(!HostName().isEmpty() && Port() > 0 && !UserName().isEmpty());
    EnableSSLFields({CACertEdit, SpecCipherEdit, UseAuthenCheckBox});
}

std::unique_ptr<TBaseQuery> TMySQLConnectionDialog::CreateDialect(TMConnection *Connection) const
{
    return std::make_unique<TMySQL>(Connection);
}
