/*
 * Builds the form for a Firebird connection and turns its fields into a TMConnection. The setting
 * frame makes the file, login, character set and dialect widgets; the dialog places that frame
 * under its server rows and points its inherited login pointers at the frame's widgets. Two
 * signals drive the form: the server type shows or hides host and port, and the database name
 * switches the buttons. The setters write to the same widgets that the getters and BuildConnection
 * read, so the widgets themselves hold the values being edited.
 */
#include "shell/dialogs/firebirdconnectiondlg.h"

#include "controls/FileNameEdit.h"
#include "core/mconnection.h"
#include "resources/uistrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

QString FirebirdDefaultPassword()
{
    return QString();
}

// A name that already has its own extension is kept: "orders" becomes "orders.fdb", while
// "orders.gdb" stays as it is.
QString FirebirdDatabaseFileName(const QString &FileName)
{
    return FileName.contains(QLatin1Char('.')) ? FileName : FileName + QStringLiteral(".fdb");
}

// The search is exact and case-sensitive, which is findText's default, so "utf8" does not match an
// entry "UTF8" and becomes an entry of its own.
void SelectListValue(QComboBox *Combo, const QString &Value)
{
    int index = Combo->findText(Value);
    if (index < 0) {
        // The new entry goes to the end: in a list of three the count becomes 4, and index 3
        // selects it.
        Combo->addItem(Value);
        index = Combo->count() - 1;
    }
    Combo->setCurrentIndex(index);
}

TFirebirdConnectionSettingFrame::TFirebirdConnectionSettingFrame(QWidget *AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("ConnectionSettingFrame"));
    DatabaseFileNameEdit = Named(new TFileNameEdit(this), "DatabaseFileNameEdit");
    DatabaseFileNameEdit->Filter = UIStrings::FirebirdDatabaseFilter();
    // The name comes by reference, so the extension added by the handler reaches the code that
    // called it.
    DatabaseFileNameEdit->OnAcceptFileName = [this](QString &FileName) {
        DatabaseFileNameEditAcceptFileName(FileName);
    };
    UserNameEdit = Named(new QLineEdit(this), "UserNameEdit");
    PasswordEdit = Named(new QLineEdit(this), "PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    SavePasswordCheckBox =
        Named(new QCheckBox(UIStrings::SavePassword(), this), "SavePasswordCheckBox");
    SavePasswordCheckBox->setChecked(true);
    CharsetComboBox = Named(new QComboBox(this), "CharsetComboBox");
    CharsetComboBox->addItems({QString(), QStringLiteral("UNICODE_FSS"), QStringLiteral("UTF8")});
    // Filling an empty combo box selects its first entry; -1 clears that, so the form starts with
    // no character set chosen.
    CharsetComboBox->setCurrentIndex(-1);
    RoleNameEdit = Named(new QLineEdit(this), "RoleNameEdit");
    DialectComboBox = Named(new QComboBox(this), "DialectComboBox");
    DialectComboBox->addItems({QStringLiteral("1"), QStringLiteral("3")});
    // Index 1 is dialect "3", the same default that SetDialect falls back to.
    DialectComboBox->setCurrentIndex(1);
    AutoCommitCheckBox = Named(new QCheckBox(UIStrings::AutoCommit(), this), "AutoCommitCheckBox");
    AutoCommitCheckBox->setChecked(true);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    TConnectionDialog::AddRow(grid, UIStrings::DatabaseLabel(), DatabaseFileNameEdit);
    TConnectionDialog::AddRow(grid, UIStrings::UserNameLabel(), UserNameEdit);
    TConnectionDialog::AddRow(grid, UIStrings::PasswordLabel(), PasswordEdit);
    TConnectionDialog::AddWidget(grid, SavePasswordCheckBox);
    TConnectionDialog::AddRow(grid, UIStrings::CharsetLabel(), CharsetComboBox);
    TConnectionDialog::AddRow(grid, UIStrings::RoleNameLabel(), RoleNameEdit);
    TConnectionDialog::AddRow(grid, UIStrings::DialectLabel(), DialectComboBox);
    TConnectionDialog::AddWidget(grid, AutoCommitCheckBox);
}

void TFirebirdConnectionSettingFrame::DatabaseFileNameEditAcceptFileName(QString &FileName)
{
    FileName = FirebirdDatabaseFileName(FileName);
}

TFirebirdConnectionDialog::TFirebirdConnectionDialog(QWidget *AOwner) : TConnectionDialog(AOwner)
{
    setObjectName(QStringLiteral("TFirebirdConnectionDialog"));
    setWindowTitle(UIStrings::FirebirdConnectionCaption());
    ConnectionMethodComboBox = NewListComboBox(
        "ConnectionMethodComboBox", {UIStrings::LocalServer(), UIStrings::RemoteServer()}, 0);
    AddGeneralRow(UIStrings::ServerTypeLabel(), ConnectionMethodComboBox);
    HostNameEdit = NewEdit("HostNameEdit");
    HostNameLabel = AddGeneralRow(UIStrings::HostLabel(), HostNameEdit);
    PortEdit = NewPortEdit("PortEdit", 3050);
    PortLabel = AddGeneralRow(UIStrings::PortLabel(), PortEdit);
    ConnectionSettingFrame = new TFirebirdConnectionSettingFrame(GeneralTab);
    // Adding at rowCount() puts the frame below the host and port rows. It spans both columns
    // because its own grid has a label column.
    GeneralLayout->addWidget(ConnectionSettingFrame, GeneralLayout->rowCount(), 0, 1, 2);
    // These are second pointers to the frame's widgets, not copies: the frame stays their Qt
    // parent and deletes them.
    UserNameEdit = ConnectionSettingFrame->UserNameEdit;
    PasswordEdit = ConnectionSettingFrame->PasswordEdit;
    SavePasswordCheckBox = ConnectionSettingFrame->SavePasswordCheckBox;
    AutoCommitCheckBox = ConnectionSettingFrame->AutoCommitCheckBox;
    Protocol = QStringLiteral("firebird-1.5");
    HideTab(AdvanceTab);
    // No database is entered yet; DatabaseFileNameEditChange enables the buttons once there is
    // one.
    EnableButtons(false);
    connect(ConnectionMethodComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ConnectionMethodComboBoxChange(); });
    connect(ConnectionSettingFrame->DatabaseFileNameEdit, &TFileNameEdit::Changed, this,
            [this] { DatabaseFileNameEditChange(); });
    // The signal was connected after the list got its entries, so the handler has not run yet;
    // this call brings the host and port rows in line with the current choice.
    ConnectionMethodComboBoxChange();
    resize(420, 380);
}

// The typed name wins. Since it is trimmed first, a name made of blanks counts as empty and one is
// derived from the server choice; the edit itself is not changed.
QString TFirebirdConnectionDialog::ConnectionName() const
{
    const QString name = ConnectionNameEdit->text().trimmed();
    if (!name.isEmpty())
        return name;
    return RemoteServer() ? HostPortName(HostName(), Port()) : UIStrings::FirebirdEmbeddedName();
}

// Entry 0 is the local server and entry 1 the remote one. No selection, index -1, counts as local
// too.
bool TFirebirdConnectionDialog::RemoteServer() const
{
    return ConnectionMethodComboBox->currentIndex() > 0;
}

void TFirebirdConnectionDialog::SetRemoteServer(bool Value)
{
    ConnectionMethodComboBox->setCurrentIndex(Value ? 1 : 0);
    // setCurrentIndex signals only a real change, so this call covers an index that was already
    // right. After a change the handler runs twice, with the same result.
    ConnectionMethodComboBoxChange();
}

QString TFirebirdConnectionDialog::Database() const
{
    return ConnectionSettingFrame->DatabaseFileNameEdit->FileName().trimmed();
}

void TFirebirdConnectionDialog::SetDatabase(const QString &Value)
{
    ConnectionSettingFrame->DatabaseFileNameEdit->SetFileName(Value);
}

QString TFirebirdConnectionDialog::Charset() const
{
    return ConnectionSettingFrame->CharsetComboBox->currentText().trimmed();
}

void TFirebirdConnectionDialog::SetCharset(const QString &Value)
{
    SelectListValue(ConnectionSettingFrame->CharsetComboBox, Value.trimmed());
}

QString TFirebirdConnectionDialog::RoleName() const
{
    return ConnectionSettingFrame->RoleNameEdit->text().trimmed();
}

void TFirebirdConnectionDialog::SetRoleName(const QString &Value)
{
    ConnectionSettingFrame->RoleNameEdit->setText(Value);
}

QString TFirebirdConnectionDialog::Dialect() const
{
    return ConnectionSettingFrame->DialectComboBox->currentText().trimmed();
}

// A dialect outside the list, such as "2", is added and selected by SelectListValue rather than
// replaced by the default.
void TFirebirdConnectionDialog::SetDialect(const QString &Value)
{
    const QString dialect = Value.trimmed();
    SelectListValue(ConnectionSettingFrame->DialectComboBox,
                    dialect.isEmpty() ? QStringLiteral("3") : dialect);
}

void TFirebirdConnectionDialog::ConnectionMethodComboBoxChange()
{
    const bool remote = RemoteServer();
    // The casts give the list a single element type, since the widgets are of different classes.
    // Hiding does not clear them, so a typed host is back when the user returns to the remote
    // server.
    for (QWidget *w : {static_cast<QWidget *>(HostNameLabel), static_cast<QWidget *>(HostNameEdit),
                       static_cast<QWidget *>(PortLabel), static_cast<QWidget *>(PortEdit)})
        w->setVisible(remote);
}

void TFirebirdConnectionDialog::DatabaseFileNameEditChange()
{
    EnableButtons(!Database().isEmpty());
}

// Each call makes a new connection object that the caller owns; it is set up here but not opened.
// Host and port are passed only for a remote server, so text left in the hidden fields does not
// get into a local connection.
std::unique_ptr<TMConnection> TFirebirdConnectionDialog::BuildConnection() const
{
    auto connection = std::make_unique<TMConnection>();
    connection->SetProtocol(Protocol);
    if (RemoteServer()) {
        connection->SetHostName(HostName());
        connection->SetPort(Port());
    }
    // Without the remote mark the connection opens the file locally, whatever the host.
    connection->SetConnectMethod(RemoteServer() ? 1 : 0);
    connection->SetUser(UserName());
    connection->SetPassword(Password());
    connection->SetAutoCommit(AutoCommit());
    connection->SetDatabase(Database());
    connection->SetRoleName(RoleName());
    connection->SetDialect(Dialect());
    connection->SetLibraryLocation(ClientLibrary(DatabaseKind::Firebird));
    return connection;
}
