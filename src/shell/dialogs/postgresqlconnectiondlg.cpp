/*
 * Builds the PostgreSQL profile form on the shared connection dialog and turns it into a
 * connection object. The SSL mode starts unselected and gets a default only when Use SSL is
 * ticked, while the timer handler keeps the buttons and SSL fields in step with the form.
 * BuildConnection reads the widgets when called and passes the SSL settings only as far as the
 * check boxes allow.
 */
#include "shell/dialogs/postgresqlconnectiondlg.h"

#include "controls/FileNameEdit.h"
#include "core/mconnection.h"
#include "dbms/postgresql/postgresql.h"
#include "resources/uistrings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TPostgreSQLConnectionDialog::TPostgreSQLConnectionDialog(QWidget *AOwner)
    : TConnectionDialog(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLConnectionDialog"));
    setWindowTitle(UIStrings::PostgreSQLConnectionCaption());
    CreateLoginFields(5432);
    CreateDatabaseFields();

    OIDAsBLOBCheckBox = NewCheckBox("OIDAsBLOBCheckBox", UIStrings::OIDAsBLOB(), false);
    // A Qt widget takes only one layout, so AdvanceTab must not have been given one before this
    // point.
    auto *advance = new QVBoxLayout(AdvanceTab);
    advance->addWidget(OIDAsBLOBCheckBox);
    advance->addStretch();

    QGridLayout *ssl = CreateSSLTab();
    // The -1 leaves no mode selected, so SSLMode() is empty. UseSSLCheckBoxChange relies on that
    // to tell an unset mode from a chosen one.
    SSLModeComboBox = NewListComboBox("SSLModeComboBox",
                                      {QStringLiteral("disable"), QStringLiteral("allow"),
                                       QStringLiteral("prefer"), QStringLiteral("require"),
                                       QStringLiteral("verify-ca"), QStringLiteral("verify-full")},
                                      -1);
    AddRow(ssl, UIStrings::SSLModeLabel(), SSLModeComboBox);
    AddCACertField(ssl);
    RevocationListEdit = NewFileEdit("RevocationListEdit", QString());
    AddRow(ssl, UIStrings::RevocationListLabel(), RevocationListEdit);
    AddAuthenFields(ssl);
    CreateSSHTab();
    connect(UseSSLCheckBox, &QCheckBox::toggled, this, [this] { UseSSLCheckBoxChange(); });
    StartIdleTimer();
    // Runs after all SSL widgets exist, since the handler passes their pointers to
    // EnableSSLFields.
    IdleTimerTimer();
    EnableKeyPreview();
    resize(420, 330);
}

QString TPostgreSQLConnectionDialog::ConnectionName() const
{
    const QString name = ConnectionNameEdit->text().trimmed();
    return name.isEmpty() ? HostPortName(HostName(), Port()) : name;
}

bool TPostgreSQLConnectionDialog::OIDAsBLOB() const
{
    return OIDAsBLOBCheckBox->isChecked();
}

void TPostgreSQLConnectionDialog::SetOIDAsBLOB(bool Value)
{
    OIDAsBLOBCheckBox->setChecked(Value);
}

QString TPostgreSQLConnectionDialog::SSLMode() const
{
    return SSLModeComboBox->currentText().trimmed();
}

void TPostgreSQLConnectionDialog::SetSSLMode(const QString &Value)
{
    // Blanks around the value are ignored but letter case is not: " require " selects the entry,
    // while "Require" gives -1 and clears the selection.
    SSLModeComboBox->setCurrentIndex(SSLModeComboBox->findText(Value.trimmed()));
}

QString TPostgreSQLConnectionDialog::RevocationList() const
{
    return RevocationListEdit->FileName().trimmed();
}

void TPostgreSQLConnectionDialog::SetRevocationList(const QString &Value)
{
    RevocationListEdit->SetFileName(Value);
}

void TPostgreSQLConnectionDialog::UseSSLCheckBoxChange()
{
    // Only an empty mode is filled in, so "verify-full" survives unticking and ticking the box
    // again.
    if (UseSSL() && SSLMode().isEmpty())
        SetSSLMode(QStringLiteral("require"));
}

std::unique_ptr<TMConnection> TPostgreSQLConnectionDialog::BuildConnection() const
{
    std::unique_ptr<TMConnection> connection =
        NewServerConnection(QStringLiteral("postgresql"), DatabaseKind::PostgreSQL);
    connection->SetDatabase(Database());
    // With Use SSL off, the mode and certificate fields keep their contents in the form but are
    // not passed on. The client certificate and key need the authentication box as well.
    if (UseSSL()) {
        connection->SetSSLMode(SSLMode());
        connection->SetSSLRootCert(CACert());
        connection->SetSSLCRL(RevocationList());
        if (UseAuthen()) {
            connection->SetSSLCert(ClientCert());
            connection->SetSSLKey(ClientKey());
        }
    }
    return connection;
}

void TPostgreSQLConnectionDialog::IdleTimerTimer()
{
    // A blank host, a blank user name or a port of 0 each disable the buttons.
    EnableButtons(!HostName().isEmpty() && Port() > 0 && !UserName().isEmpty());
    EnableSSLFields({SSLModeComboBox, CACertEdit, RevocationListEdit, UseAuthenCheckBox});
}

std::unique_ptr<TBaseQuery>
TPostgreSQLConnectionDialog::CreateDialect(TMConnection *Connection) const
{
    return std::make_unique<TPostgreSQL>(Connection);
}
