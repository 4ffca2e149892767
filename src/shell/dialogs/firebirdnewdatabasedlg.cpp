/*
 * Collects the settings of a new Firebird database, turns them into a CREATE DATABASE statement
 * and has a TMConnection carry it out. The setting frame holds the file, client library, login and
 * creation options, and the dialog adds the server choice, host and port around it. On OK the
 * dialog checks the file name, builds the statement, hands it to a temporary connection as a
 * property, then connects and disconnects. The statement has to be set before Connect(). A failure
 * is shown and leaves the dialog open with its entries, so the user can correct them and try
 * again.
 */
#include "shell/dialogs/firebirdnewdatabasedlg.h"

#include "controls/FileNameEdit.h"
#include "core/appconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/dialogs/connectiondlg.h"
#include "shell/dialogs/firebirdconnectiondlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

// The optional parts are appended in a fixed order, each with its own leading space. For file
// orders.fdb, user SYSDBA, no password, page size 8192 and character set UTF8 the result is:
// CREATE DATABASE 'orders.fdb' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8.
QString FirebirdCreateDatabaseSQL(const QString &FileName, const QString &UserName,
                                  const QString &Password, const QString &PageSize,
                                  const QString &Charset)
{
    // Adds the surrounding quotes as well as the escaping, so callers pass the raw text and must
    // not quote it themselves.
    auto literal = [](const QString &Text) {
        return QLatin1Char('\'') + EscapeSQLString(Text, DatabaseKind::Firebird) +
               QLatin1Char('\'');
    };
    // Page size and character set go into the statement without quotes, so escaping cannot help
    // there and their form is checked instead. The patterns are static and are built only once.
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // This checks the form, not the size of the number: "8192" passes, "8K" is refused. An empty
    // value is accepted and leaves the clause out.
    if (!PageSize.isEmpty() && !number.match(PageSize).hasMatch())
        throw EConvertError(QStringLiteral("\"%1\" is not a valid page size").arg(PageSize));
    if (!Charset.isEmpty() && !name.match(Charset).hasMatch())
        throw EConvertError(QStringLiteral("\"%1\" is not a valid character set").arg(Charset));
    QString sql = QStringLiteral("CREATE DATABASE ") + literal(FileName);
    if (!UserName.isEmpty()) {
        sql += QStringLiteral(" USER ") + literal(UserName);
        // Nested under the user name on purpose: a password without a user adds nothing to the
        // statement.
        if (!Password.isEmpty())
            sql += QStringLiteral(" PASSWORD ") + literal(Password);
    }
    if (!PageSize.isEmpty())
        sql += QStringLiteral(" PAGE_SIZE ") + PageSize;
    if (!Charset.isEmpty())
        sql += QStringLiteral(" DEFAULT CHARACTER SET ") + Charset;
    return sql;
}

namespace
{

// The combo box offers these names in this order. A name added here must fit the character set
// pattern in FirebirdCreateDatabaseSQL, as ISO8859_1 does, or choosing it makes OK fail.
const char *const Charsets[] = {"",          "ASCII",       "BIG_5",     "CYRL",    "DOS437",
                                "DOS850",    "DOS852",      "DOS857",    "DOS860",  "DOS861",
                                "DOS863",    "DOS865",      "EUCJ_0208", "GB_2312", "ISO8859_1",
                                "ISO8859_2", "KSC_5601",    "NEXT",      "NONE",    "OCTETS",
                                "SJIS_0208", "UNICODE_FSS", "UTF8",      "WIN1250", "WIN1251",
                                "WIN1252",   "WIN1253",     "WIN1254"};
} // namespace

TFirebirdNewDatabaseSettingFrame::TFirebirdNewDatabaseSettingFrame(QWidget *AOwner)
    : QWidget(AOwner)
{
    setObjectName(QStringLiteral("SettingFrame"));
    DatabaseFileNameEdit = Named(new TFileNameEdit(this), "DatabaseFileNameEdit");
    DatabaseFileNameEdit->Filter = UIStrings::FirebirdDatabaseFilter();
    DatabaseFileNameEdit->OnAcceptFileName = [this](QString &FileName) {
        DatabaseFileNameEditAcceptFileName(FileName);
    };
    ClientLibraryFileEdit = Named(new TFileNameEdit(this), "ClientLibraryFileEdit");
    ClientLibraryFileEdit->Filter = UIStrings::LibraryFilter();
    ClientLibraryFileEdit->FileMustExist = true;
    // Without a configuration object the library field keeps its initial state and the user can
    // still choose a file.
    if (AppConfig)
        ClientLibraryFileEdit->SetFileName(AppConfig->GetClientLibrary(DatabaseKind::Firebird));
    UserNameEdit = Named(new QLineEdit(QStringLiteral("SYSDBA"), this), "UserNameEdit");
    PasswordEdit = Named(new QLineEdit(FirebirdDefaultPassword(), this), "PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    DialectComboBox = Named(new QComboBox(this), "DialectComboBox");
    DialectComboBox->addItems({QStringLiteral("1"), QStringLiteral("3")});
    // Index 1 selects dialect "3".
    DialectComboBox->setCurrentIndex(1);
    PageSizeComboBox = Named(new QComboBox(this), "PageSizeComboBox");
    PageSizeComboBox->setEditable(true);
    // The user may type a page size of their own. NoInsert keeps typed text out of the list, but
    // currentText() still returns it, which is why the statement builder has to check it.
    PageSizeComboBox->setInsertPolicy(QComboBox::NoInsert);
    PageSizeComboBox->addItems({QStringLiteral("1024"), QStringLiteral("2048"),
                                QStringLiteral("4096"), QStringLiteral("8192"),
                                QStringLiteral("16384")});
    // Index 3 is "8192"; inserting a size before it would change the default.
    PageSizeComboBox->setCurrentIndex(3);
    CharsetComboBox = Named(new QComboBox(this), "CharsetComboBox");
    for (const char *charset : Charsets)
        CharsetComboBox->addItem(QString::fromLatin1(charset));
    // Chosen by text, so reordering Charsets does not matter. The list is not editable, so if this
    // name were removed the call would change nothing and the first entry would stay selected.
    CharsetComboBox->setCurrentText(QStringLiteral("UTF8"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    TConnectionDialog::AddRow(grid, UIStrings::DatabaseLabel(), DatabaseFileNameEdit);
    TConnectionDialog::AddRow(grid, UIStrings::ClientLibraryLabel(), ClientLibraryFileEdit);
    TConnectionDialog::AddRow(grid, UIStrings::UserNameLabel(), UserNameEdit);
    TConnectionDialog::AddRow(grid, UIStrings::PasswordLabel(), PasswordEdit);
    TConnectionDialog::AddRow(grid, UIStrings::DialectLabel(), DialectComboBox);
    // Read before AddRow, while it is still the number of the row the page size is about to take,
    // so that the unit label can go in column 2 of that same row.
    const int row = grid->rowCount();
    TConnectionDialog::AddRow(grid, UIStrings::PageSizeLabel(), PageSizeComboBox);
    grid->addWidget(new QLabel(UIStrings::PageSizeUnit(), this), row, 2);
    TConnectionDialog::AddRow(grid, UIStrings::CharsetLabel(), CharsetComboBox);
}

void TFirebirdNewDatabaseSettingFrame::DatabaseFileNameEditAcceptFileName(QString &FileName)
{
    FileName = FirebirdDatabaseFileName(FileName);
}

TFirebirdNewDatabaseDialog::TFirebirdNewDatabaseDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("TFirebirdNewDatabaseDialog"));
    setWindowTitle(UIStrings::NewFirebirdDatabaseCaption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ConnectionMethodComboBox = Named(new QComboBox(this), "ConnectionMethodComboBox");
    ConnectionMethodComboBox->addItems({UIStrings::LocalServer(), UIStrings::RemoteServer()});
    ConnectionGroupBox =
        Named(new QGroupBox(UIStrings::ConnectionGroup(), this), "ConnectionGroupBox");
    HostNameEdit = Named(new QLineEdit(ConnectionGroupBox), "HostNameEdit");
    PortEdit = Named(new QSpinBox(ConnectionGroupBox), "PortEdit");
    // The range must come before the value: a spin box starts with a maximum of 99 and would cut
    // 3050 down to that.
    PortEdit->setRange(1, 65535);
    PortEdit->setValue(3050);
    SettingFrame = new TFirebirdNewDatabaseSettingFrame(ConnectionGroupBox);
    ConnAfterCreatedCheckBox =
        Named(new QCheckBox(UIStrings::ConnectAfterCreated(), this), "ConnAfterCreatedCheckBox");
    ConnAfterCreatedCheckBox->setChecked(true);
    // Fills in both button pointers, so it has to run before OKButton is used on the next line.
    QHBoxLayout *buttons = NewOKCancelRow(this, OKButton, CancelButton, "OKButton", "CancelButton");
    OKButton->setEnabled(false);

    auto *top = new QGridLayout;
    top->setColumnStretch(1, 1);
    TConnectionDialog::AddRow(top, UIStrings::ServerTypeLabel(), ConnectionMethodComboBox);
    auto *group = new QGridLayout(ConnectionGroupBox);
    group->setColumnStretch(1, 1);
    HostNameLabel = TConnectionDialog::AddRow(group, UIStrings::HostLabel(), HostNameEdit);
    PortLabel = TConnectionDialog::AddRow(group, UIStrings::PortLabel(), PortEdit);
    // The frame goes under host and port and spans both columns, as it lays out its own labels.
    group->addWidget(SettingFrame, group->rowCount(), 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ConnectionGroupBox);
    layout->addWidget(ConnAfterCreatedCheckBox);
    layout->addLayout(buttons);

    connect(ConnectionMethodComboBox, &QComboBox::currentIndexChanged, this,
            [this] { ConnectionMethodComboBoxChange(); });
    connect(SettingFrame->DatabaseFileNameEdit, &TFileNameEdit::Changed, this,
            [this] { DatabaseFileNameEditChange(); });
    // The click runs the creation first; accept() is left to OKButtonClick, which calls it at its
    // end.
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    // The list already stands at entry 0, so no change signal comes; SetRemoteServer calls the
    // handler itself, and that hides host and port at the start.
    SetRemoteServer(false);
    resize(420, 360);
}

// An index of 0 or -1 counts as local; only the second entry means a remote server.
bool TFirebirdNewDatabaseDialog::RemoteServer() const
{
    return ConnectionMethodComboBox->currentIndex() > 0;
}

void TFirebirdNewDatabaseDialog::SetRemoteServer(bool Value)
{
    ConnectionMethodComboBox->setCurrentIndex(Value ? 1 : 0);
    // Needed when the index does not change, because setCurrentIndex then sends no signal.
    ConnectionMethodComboBoxChange();
}

QString TFirebirdNewDatabaseDialog::HostName() const
{
    return HostNameEdit->text().trimmed();
}

int TFirebirdNewDatabaseDialog::Port() const
{
    return PortEdit->value();
}

QString TFirebirdNewDatabaseDialog::Database() const
{
    return SettingFrame->DatabaseFileNameEdit->Text().trimmed();
}

QString TFirebirdNewDatabaseDialog::ClientLibrary() const
{
    return SettingFrame->ClientLibraryFileEdit->FileName().trimmed();
}

QString TFirebirdNewDatabaseDialog::UserName() const
{
    return SettingFrame->UserNameEdit->text().trimmed();
}

// Not trimmed, unlike the user name, because blanks at either end can belong to a password.
QString TFirebirdNewDatabaseDialog::Password() const
{
    return SettingFrame->PasswordEdit->text();
}

QString TFirebirdNewDatabaseDialog::Dialect() const
{
    return SettingFrame->DialectComboBox->currentText().trimmed();
}

// For this editable list currentText() is what stands in the edit field, whether picked or typed.
QString TFirebirdNewDatabaseDialog::PageSize() const
{
    return SettingFrame->PageSizeComboBox->currentText().trimmed();
}

QString TFirebirdNewDatabaseDialog::Charset() const
{
    return SettingFrame->CharsetComboBox->currentText().trimmed();
}

// OKButtonClick does not act on this choice; it is there for the caller to read after the dialog
// has closed.
bool TFirebirdNewDatabaseDialog::ConnAfterCreated() const
{
    return ConnAfterCreatedCheckBox->isChecked();
}

// Only visibility changes, so host and port keep their values while hidden; OKButtonClick
// therefore asks RemoteServer() before it uses them.
void TFirebirdNewDatabaseDialog::ConnectionMethodComboBoxChange()
{
    const bool remote = RemoteServer();
    for (QWidget *w : {static_cast<QWidget *>(HostNameLabel), static_cast<QWidget *>(HostNameEdit),
                       static_cast<QWidget *>(PortLabel), static_cast<QWidget *>(PortEdit)})
        w->setVisible(remote);
}

// Database() is trimmed, so a name of blanks alone leaves OK disabled.
void TFirebirdNewDatabaseDialog::DatabaseFileNameEditChange()
{
    OKButton->setEnabled(!Database().isEmpty());
}

void TFirebirdNewDatabaseDialog::OKButtonClick()
{
    // OK is disabled without a name, but this method is public and can be called without the
    // button, so the check is repeated.
    if (Database().isEmpty()) {
        ShowWarningBox(this, UIStrings::DatabaseNameEmpty(), UIStrings::WarningCaption());
        SettingFrame->DatabaseFileNameEdit->setFocus();
        return;
    }
    try {
        // Built before the connection exists, so a bad page size or character set ends the attempt
        // before any connection is set up.
        const QString sql =
            FirebirdCreateDatabaseSQL(Database(), UserName(), Password(), PageSize(), Charset());
        // The connection lives only inside the try block and is destroyed on success and on
        // failure alike; nothing of it is handed to the caller.
        TMConnection connection;
        connection.SetProtocol(QStringLiteral("firebird-1.5"));
        if (RemoteServer()) {
            connection.SetHostName(HostName());
            connection.SetPort(Port());
        }
        // Method 1 goes with the host and port set above. For a local database both are left unset
        // and the method is 0.
        connection.SetConnectMethod(RemoteServer() ? 1 : 0);
        connection.SetUser(UserName());
        connection.SetPassword(Password());
        connection.SetLibraryLocation(ClientLibrary());
        connection.SetDatabase(Database());
        connection.SetClientCodepage(Charset());
        connection.SetDialect(Dialect());
        // The statement already holds the file, user, password, page size and character set. The
        // connection gets the login, file and character set separately as well, so both must come
        // from the same getters.
        connection.SetProperty(QStringLiteral("createNewDatabase"), sql);
        connection.Connect();
        // The connection was needed only to create the database, so it is closed at once.
        connection.Disconnect();
    } catch (const std::exception &E) {
        ShowError(E);
        // Returning here skips accept(), so the dialog stays open after an error.
        return;
    }
    accept();
}
