#include "shell/dialogs/sqlserverconnectiondlg.h"

#include "core/mconnection.h"
#include "dbms/sqlserver/sqlserver.h"
#include "resources/uistrings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

TSQLServerConnectionDialog::TSQLServerConnectionDialog(QWidget *AOwner) : TConnectionDialog(AOwner)
{
    setObjectName(QStringLiteral("TSQLServerConnectionDialog"));
    setWindowTitle(UIStrings::SQLServerConnectionCaption());
    AuthenComboBox = NewListComboBox(
        "AuthenComboBox",
        {UIStrings::WindowsAuthentication(), UIStrings::SQLServerAuthentication()}, 0);
    CreateLoginFields(0, UIStrings::ServerNameLabel(), AuthenComboBox,
                      UIStrings::AuthenticationLabel());
    CreateDatabaseFields();
    AutoCommitCheckBox->setVisible(false);
    CreateSSLTab();
    CreateSSHTab();
    HideTab(AdvanceTab);
    connect(AuthenComboBox, &QComboBox::currentIndexChanged, this,
            [this] { AuthenComboBoxChange(); });
    StartIdleTimer();
    IdleTimerTimer();
    resize(420, 300);
}

QString TSQLServerConnectionDialog::ConnectionName() const
{
    const QString name = ConnectionNameEdit->text().trimmed();
    return name.isEmpty() ? HostName() : name;
}

bool TSQLServerConnectionDialog::NTAuth() const
{
    return AuthenComboBox->currentIndex() == 0;
}

void TSQLServerConnectionDialog::SetNTAuth(int Value)
{
    const QSignalBlocker blocker(AuthenComboBox);
    AuthenComboBox->setCurrentIndex(Value == 1 ? 0 : 1);
    AuthenComboBoxChange();
}

bool TSQLServerConnectionDialog::AutoCommit() const
{
    return true;
}

void TSQLServerConnectionDialog::AuthenComboBoxChange()
{
    const bool sqlLogin = !NTAuth();
    for (QWidget *w : {static_cast<QWidget *>(UserNameLabel), static_cast<QWidget *>(UserNameEdit),
                       static_cast<QWidget *>(PasswordLabel), static_cast<QWidget *>(PasswordEdit),
                       static_cast<QWidget *>(SavePasswordCheckBox)})
        w->setVisible(sqlLogin);
}

std::unique_ptr<TMConnection> TSQLServerConnectionDialog::BuildConnection() const
{
    std::unique_ptr<TMConnection> connection =
        NewServerConnection(QStringLiteral("mssql"), DatabaseKind::SQLServer);
    connection->SetNTAuth(NTAuth() ? 1 : 0);
    return connection;
}

void TSQLServerConnectionDialog::IdleTimerTimer()
{
    EnableButtons(!HostName().isEmpty() && !UserName().isEmpty());
}

std::unique_ptr<TBaseQuery>
TSQLServerConnectionDialog::CreateDialect(TMConnection *Connection) const
{
    return std::make_unique<TSQLServer>(Connection);
}
