/*
 * Builds the Oracle profile form on the shared connection dialog and turns it into a connection
 * object. The connection method drives the form: its handler relabels the database field and
 * switches the host and port fields, both when the user picks an entry and when SetConnectMethod
 * is called. The one database field therefore holds a service name, SID or TNS alias, and
 * BuildConnection passes it along with the method that says how to read it.
 */
#include "shell/dialogs/oracleconnectiondlg.h"

#include "core/mconnection.h"
#include "resources/uistrings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TOracleConnectionDialog::TOracleConnectionDialog(QWidget *AOwner) : TConnectionDialog(AOwner)
{
    setObjectName(QStringLiteral("TOracleConnectionDialog"));
    setWindowTitle(UIStrings::OracleConnectionCaption());
    CreateLoginFields(1521);
    ConnectionMethodComboBox = NewListComboBox(
        "ConnectionMethodComboBox",
        {UIStrings::ServiceName(), QStringLiteral("SID"), QStringLiteral("TNS")}, 0);
    AddGeneralRow(UIStrings::MethodLabel(), ConnectionMethodComboBox);
    DatabaseEdit = NewEdit("DatabaseEdit");
    // The label is set by hand to match entry 0, because the method handler is connected only
    // further down and does not run during construction.
    DatabaseLabel = AddGeneralRow(UIStrings::ServiceName() + QLatin1Char(':'), DatabaseEdit);
    DatabaseLabel->setObjectName(QStringLiteral("DatabaseLabel"));
    ConnectAsComboBox = NewListComboBox(
        "ConnectAsComboBox",
        {QStringLiteral("Normal"), QStringLiteral("SYSDBA"), QStringLiteral("SYSOPER")}, 0);
    AddGeneralRow(UIStrings::ConnectAsLabel(), ConnectAsComboBox);
    AutoCommitCheckBox = NewCheckBox("AutoCommitCheckBox", UIStrings::AutoCommit(), true);
    AddGeneralWidget(AutoCommitCheckBox);
    CreateSSHTab();
    HideTab(AdvanceTab);
    connect(ConnectionMethodComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ConnectionMethodComboBoxChange(); });
    EnableKeyPreview();
    resize(420, 330);
}

QString TOracleConnectionDialog::ConnectionName() const
{
    const QString name = ConnectionNameEdit->text().trimmed();
    return name.isEmpty() ? HostPortName(HostName(), Port()) : name;
}

QString TOracleConnectionDialog::ConnectMethod() const
{
    return ConnectionMethodComboBox->currentText().trimmed();
}

void TOracleConnectionDialog::SetConnectMethod(const QString &Value)
{
    // findText() is exact and case-sensitive here; an unknown value gives -1, which clears the
    // selection.
    ConnectionMethodComboBox->setCurrentIndex(ConnectionMethodComboBox->findText(Value));
    // The combo box signals only a changed index, so selecting the current entry again would not
    // run the handler. After a real change it runs twice, setting the same state.
    ConnectionMethodComboBoxChange();
}

QString TOracleConnectionDialog::Database() const
{
    return DatabaseEdit->text().trimmed();
}

void TOracleConnectionDialog::SetDatabase(const QString &Value)
{
    DatabaseEdit->setText(Value);
}

QString TOracleConnectionDialog::ConnectAs() const
{
    return ConnectAsComboBox->currentIndex() == 0 ? QString()
                                                  : ConnectAsComboBox->currentText().trimmed();
}

void TOracleConnectionDialog::SetConnectAs(const QString &Value)
{
    const QString mode = Value.trimmed();
    if (mode.isEmpty() || mode.toUpper() == QLatin1String("NORMAL")) {
        ConnectAsComboBox->setCurrentIndex(0);
        return;
    }
    // MatchFixedString ignores letter case, so "sysdba" finds SYSDBA. "migrate" is not found in
    // the initial list: MIGRATE is appended as the fourth entry and index becomes 3.
    int index = ConnectAsComboBox->findText(mode, Qt::MatchFixedString);
    if (index < 0) {
        ConnectAsComboBox->addItem(mode.toUpper());
        index = ConnectAsComboBox->count() - 1;
    }
    ConnectAsComboBox->setCurrentIndex(index);
}

void TOracleConnectionDialog::ConnectionMethodComboBoxChange()
{
    const QString method = ConnectionMethodComboBox->currentText();
    DatabaseLabel->setText(method + QLatin1Char(':'));
    // Anything but TNS, including an empty selection, keeps host and port enabled.
    const bool byHost = method != QLatin1String("TNS");
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget *w : {static_cast<QWidget *>(HostNameLabel), static_cast<QWidget *>(HostNameEdit),
                       static_cast<QWidget *>(PortLabel), static_cast<QWidget *>(PortEdit)})
        w->setEnabled(byHost);
}

std::unique_ptr<TMConnection> TOracleConnectionDialog::BuildConnection() const
{
    std::unique_ptr<TMConnection> connection =
        NewServerConnection(QStringLiteral("oracle"), DatabaseKind::Oracle);
    connection->SetDatabase(Database());
    // ConnectAs() turns the first entry into an empty string, so the word "Normal" is never passed
    // on.
    connection->SetOracleConnectAs(ConnectAs());
    connection->SetOracleConnectMethod(ConnectMethod());
    return connection;
}
