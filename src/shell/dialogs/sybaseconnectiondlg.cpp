#include "shell/dialogs/sybaseconnectiondlg.h"

#include "core/mconnection.h"
#include "dbms/sybase/sybase.h"
#include "resources/uistrings.h"

#include <QCheckBox>
#include <QLineEdit>

TSybaseConnectionDialog::TSybaseConnectionDialog(QWidget *AOwner) : TConnectionDialog(AOwner)
{
    setObjectName(QStringLiteral("TSybaseConnectionDialog"));
    setWindowTitle(UIStrings::SybaseConnectionCaption());
    CreateLoginFields(5000);
    CreateDatabaseFields();
    AutoCommitCheckBox->setVisible(false);
    CreateSSLTab();
    CreateSSHTab();
    HideTab(AdvanceTab);
    StartIdleTimer();
    IdleTimerTimer();
    resize(420, 300);
}

QString TSybaseConnectionDialog::ConnectionName() const
{
    const QString name = ConnectionNameEdit->text().trimmed();
    return name.isEmpty() ? HostPortName(HostName(), Port()) : name;
}

bool TSybaseConnectionDialog::AutoCommit() const
{
    return true;
}

std::unique_ptr<TMConnection> TSybaseConnectionDialog::BuildConnection() const
{
    std::unique_ptr<TMConnection> connection =
        NewServerConnection(QStringLiteral("sybase"), DatabaseKind::Sybase);
    return connection;
}

void TSybaseConnectionDialog::IdleTimerTimer()
{
    EnableButtons(!HostName().isEmpty() && Port() > 0 && !UserName().isEmpty());
}

std::unique_ptr<TBaseQuery> TSybaseConnectionDialog::CreateDialect(TMConnection *Connection) const
{
    return std::make_unique<TSybase>(Connection);
}
