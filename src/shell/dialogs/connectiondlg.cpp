/*
 * Builds and runs the common part of the connection dialogs. The constructor makes the tab pages
 * and buttons; a derived dialog then calls the builder methods for the fields it needs, and rows
 * appear in the order of those calls. A builder that was not called leaves its pointers null,
 * which the value getters and setters allow for. Testing and listing databases both go from
 * BuildConnection to ConnectInBackground and show exceptions in a box. While a test runs,
 * m_testing makes OK and Cancel record a wish and stop the connect, and the test's scope guard
 * carries that wish out at the end.
 */
#include "shell/dialogs/connectiondlg.h"

#include "controls/FileNameEdit.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/backgroundwork.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

// The callback runs before the base class opens the list, so items it adds are already there when
// the popup appears. The popup opens whether or not the callback filled anything.
void TDropDownComboBox::showPopup()
{
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}

TConnectionDialog::TConnectionDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ConnectionPageControl = new QTabWidget(this);
    ConnectionPageControl->setObjectName(QStringLiteral("ConnectionPageControl"));
    GeneralTab = new QWidget(ConnectionPageControl);
    GeneralTab->setObjectName(QStringLiteral("GeneralTab"));
    ConnectionPageControl->addTab(GeneralTab, UIStrings::GeneralTab());
    // GeneralLayout has to exist before the first AddGeneralRow. The profile name is added right
    // below, so it stays the top row above whatever a derived dialog adds later.
    GeneralLayout = NewGrid(GeneralTab);
    AdvanceTab = new QWidget(ConnectionPageControl);
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    ConnectionPageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    ConnectionNameEdit = NewEdit("ConnectionNameEdit");
    AddGeneralRow(UIStrings::ConnectionLabel(), ConnectionNameEdit);

    TestConnectionBtn = new QPushButton(UIStrings::TestConnection(), this);
    TestConnectionBtn->setObjectName(QStringLiteral("TestConnectionBtn"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then start
    // a test instead of pressing OK.
    TestConnectionBtn->setAutoDefault(false);
    QHBoxLayout *buttons = NewOKCancelRow(this, OKBtn, CancelBtn);
    buttons->insertWidget(0, TestConnectionBtn);
    // The note sits between the tabs and the buttons, outside the pages, so it can be read
    // whichever tab is open.
    SavedPasswordNoteLabel = new QLabel(this);
    SavedPasswordNoteLabel->setObjectName(QStringLiteral("SavedPasswordNoteLabel"));
    SavedPasswordNoteLabel->setWordWrap(true);
    SavedPasswordNoteLabel->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ConnectionPageControl, 1);
    layout->addWidget(SavedPasswordNoteLabel);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(TestConnectionBtn, &QPushButton::clicked, this, [this] { TestConnectionBtnClick(); });
}

TConnectionDialog::~TConnectionDialog() = default;

// Wraps the grid in a vertical layout whose trailing stretch takes the spare height, so the rows
// stay together at the top. Only column 1 stretches: fields grow with the dialog while labels keep
// their width.
QGridLayout *TConnectionDialog::NewGrid(QWidget *Page)
{
    auto *outer = new QVBoxLayout(Page);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    outer->addStretch();
    return grid;
}

QLabel *TConnectionDialog::AddRow(QGridLayout *Grid, const QString &Caption, QWidget *Field)
{
    // An empty QGridLayout already reports one row, so the first field of a new grid goes into row
    // 1 and row 0 stays empty, taking no height. Each later call gets the next free row, which is
    // why call order is screen order.
    const int row = Grid->rowCount();
    auto *label = new QLabel(Caption, Field->parentWidget());
    // The buddy lets a shortcut letter in the caption move the focus to the field.
    label->setBuddy(Field);
    Grid->addWidget(label, row, 0);
    // Adding a widget to the grid also moves it to the page the grid lies on. The New... helpers
    // create their widgets on GeneralTab, and this is how the ones for the SSL tab end up on their
    // own page.
    Grid->addWidget(Field, row, 1);
    return label;
}

void TConnectionDialog::AddWidget(QGridLayout *Grid, QWidget *Field)
{
    Grid->addWidget(Field, Grid->rowCount(), 1);
}

QLabel *TConnectionDialog::AddGeneralRow(const QString &Caption, QWidget *Field)
{
    return AddRow(GeneralLayout, Caption, Field);
}

void TConnectionDialog::AddGeneralWidget(QWidget *Field)
{
    AddWidget(GeneralLayout, Field);
}

QSpinBox *TConnectionDialog::NewPortEdit(const char *Name, int Value)
{
    auto *edit = new QSpinBox(GeneralTab);
    edit->setObjectName(QString::fromLatin1(Name));
    // The range must come before the value: a new spin box only goes up to 99, so a default such
    // as 3306 would be cut to 99.
    edit->setRange(1, 65535);
    edit->setValue(Value);
    return edit;
}

QLineEdit *TConnectionDialog::NewEdit(const char *Name)
{
    auto *edit = new QLineEdit(GeneralTab);
    edit->setObjectName(QString::fromLatin1(Name));
    return edit;
}

QLineEdit *TConnectionDialog::NewPasswordEdit(const char *Name)
{
    QLineEdit *edit = NewEdit(Name);
    edit->setEchoMode(QLineEdit::Password);
    // The style property takes a character code; 42 shows an asterisk for each typed character.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return edit;
}

QCheckBox *TConnectionDialog::NewCheckBox(const char *Name, const QString &Caption, bool Checked)
{
    auto *box = new QCheckBox(Caption, GeneralTab);
    box->setObjectName(QString::fromLatin1(Name));
    box->setChecked(Checked);
    return box;
}

TFileNameEdit *TConnectionDialog::NewFileEdit(const char *Name, const QString &Filter)
{
    auto *edit = new TFileNameEdit(GeneralTab);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->Filter = Filter;
    return edit;
}

QComboBox *TConnectionDialog::NewListComboBox(const char *Name, const QStringList &Items,
                                              int Selected)
{
    auto *combo = new QComboBox(GeneralTab);
    combo->setObjectName(QString::fromLatin1(Name));
    combo->addItems(Items);
    combo->setCurrentIndex(Selected);
    return combo;
}

// Makes an editable drop-down that fetches its items when first opened. A database name can
// therefore be typed without contacting the server.
TDropDownComboBox *TConnectionDialog::NewDatabaseComboBox(const char *Name)
{
    auto *combo = new TDropDownComboBox(GeneralTab);
    combo->setObjectName(QString::fromLatin1(Name));
    combo->setEditable(true);
    // Without this, pressing Enter on a typed name would add it to the list beside the names from
    // the server.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The callback is stored in the combo box it captures, and the dialog owns the combo box, so
    // neither pointer can outlive its object.
    combo->OnDropDown = [this, combo] { DatabaseComboBoxDropDown(combo); };
    return combo;
}

void TConnectionDialog::CreateLoginFields(int DefaultPort, const QString &HostCaption,
                                          QWidget *BetweenHostAndUser,
                                          const QString &BetweenCaption)
{
    HostNameEdit = NewEdit("HostNameEdit");
    HostNameLabel =
        AddGeneralRow(HostCaption.isEmpty() ? UIStrings::HostLabel() : HostCaption, HostNameEdit);
    HostNameLabel->setObjectName(QStringLiteral("HostNameLabel"));
    // Without a port row PortEdit stays null, Port() returns 0 and SetPort does nothing.
    if (DefaultPort > 0) {
        PortEdit = NewPortEdit("PortEdit", DefaultPort);
        PortLabel = AddGeneralRow(UIStrings::PortLabel(), PortEdit);
        PortLabel->setObjectName(QStringLiteral("PortLabel"));
    }
    if (BetweenHostAndUser)
        AddGeneralRow(BetweenCaption, BetweenHostAndUser);
    UserNameEdit = NewEdit("UserNameEdit");
    UserNameLabel = AddGeneralRow(UIStrings::UserNameLabel(), UserNameEdit);
    UserNameLabel->setObjectName(QStringLiteral("UserNameLabel"));
    PasswordEdit = NewPasswordEdit("PasswordEdit");
    PasswordLabel = AddGeneralRow(UIStrings::PasswordLabel(), PasswordEdit);
    PasswordLabel->setObjectName(QStringLiteral("PasswordLabel"));
    SavePasswordCheckBox = NewCheckBox("SavePasswordCheckBox", UIStrings::SavePassword(), true);
    AddGeneralWidget(SavePasswordCheckBox);
}

void TConnectionDialog::CreateDatabaseFields()
{
    DatabaseComboBox = NewDatabaseComboBox("DatabaseComboBox");
    AddGeneralRow(UIStrings::InitialDBLabel(), DatabaseComboBox);
    AutoCommitCheckBox = NewCheckBox("AutoCommitCheckBox", UIStrings::AutoCommit(), true);
    AddGeneralWidget(AutoCommitCheckBox);
}

QGridLayout *TConnectionDialog::CreateSSLTab()
{
    SSLTab = new QWidget(ConnectionPageControl);
    SSLTab->setObjectName(QStringLiteral("SSLTab"));
    ConnectionPageControl->addTab(SSLTab, UIStrings::SSLTab());
    QGridLayout *grid = NewGrid(SSLTab);
    UseSSLCheckBox = NewCheckBox("UseSSLCheckBox", UIStrings::UseSSL(), false);
    // Use SSL takes row 0 across both columns, so the next AddRow on this grid starts at row 1.
    grid->addWidget(UseSSLCheckBox, 0, 0, 1, 2);
    return grid;
}

void TConnectionDialog::AddCACertField(QGridLayout *Grid)
{
    CACertEdit = NewFileEdit("CACertEdit", QString());
    AddRow(Grid, UIStrings::CACertLabel(), CACertEdit);
}

void TConnectionDialog::AddAuthenFields(QGridLayout *Grid)
{
    UseAuthenCheckBox = NewCheckBox("UseAuthenCheckBox", UIStrings::UseAuthentication(), false);
    Grid->addWidget(UseAuthenCheckBox, Grid->rowCount(), 0, 1, 2);
    ClientKeyEdit = NewFileEdit("ClientKeyEdit", QString());
    AddRow(Grid, UIStrings::ClientKeyLabel(), ClientKeyEdit);
    ClientCertEdit = NewFileEdit("ClientCertEdit", QString());
    AddRow(Grid, UIStrings::ClientCertLabel(), ClientCertEdit);
}

// Sets the enabled state from the two check boxes as they are now, so it has to be called again
// after either changes. AddAuthenFields must have run first, because the client file edits are
// used without a null test. They are set last, so authentication decides for them even if
// SSLFields also lists them.
void TConnectionDialog::EnableSSLFields(const QList<QWidget *> &SSLFields)
{
    for (QWidget *field : SSLFields)
        field->setEnabled(UseSSL());
    ClientKeyEdit->setEnabled(UseAuthen());
    ClientCertEdit->setEnabled(UseAuthen());
}

void TConnectionDialog::EnableButtons(bool Enabled)
{
    // The wish is kept because a test may be running: the button then stays off, and the test's
    // scope guard restores it from m_enabled. OK is not held back by a test, since OKBtnClick can
    // postpone itself.
    m_enabled = Enabled;
    // One test at a time: its second run would save nothing but report twice.
    TestConnectionBtn->setEnabled(Enabled && !m_testing);
    OKBtn->setEnabled(Enabled);
}

// Only fills in the values; connecting is left to the caller. A dialog without a port field passes
// port 0, and one without an Auto Commit box passes false unless it overrides AutoCommit().
std::unique_ptr<TMConnection> TConnectionDialog::NewServerConnection(const QString &Protocol,
                                                                     int DatabaseKind) const
{
    auto connection = std::make_unique<TMConnection>();
    connection->SetProtocol(Protocol);
    connection->SetHostName(HostName());
    connection->SetPort(Port());
    connection->SetUser(UserName());
    connection->SetPassword(Password());
    connection->SetAutoCommit(AutoCommit());
    connection->SetLibraryLocation(ClientLibrary(DatabaseKind));
    return connection;
}

QString TConnectionDialog::ClientLibrary(int DatabaseKind)
{
    return AppConfig ? AppConfig->GetClientLibrary(DatabaseKind) : QString();
}

void TConnectionDialog::CreateSSHTab()
{
    SSHTab = new QWidget(ConnectionPageControl);
    SSHTab->setObjectName(QStringLiteral("SSHTab"));
    ConnectionPageControl->addTab(SSHTab, UIStrings::SSHTab());
    auto *layout = new QVBoxLayout(SSHTab);
    UseSSHCheckBox = new QCheckBox(UIStrings::UseSSHTunnel(), SSHTab);
    UseSSHCheckBox->setObjectName(QStringLiteral("UseSSHCheckBox"));
    UseSSHGroupBox = new QGroupBox(SSHTab);
    UseSSHGroupBox->setObjectName(QStringLiteral("UseSSHGroupBox"));
    layout->addWidget(UseSSHCheckBox);
    layout->addWidget(UseSSHGroupBox);
    layout->addStretch();
    auto *grid = new QGridLayout(UseSSHGroupBox);
    // Puts each field inside the group box, so enabling or disabling the group acts on all of them
    // at once.
    auto field = [this](QWidget *w, const char *Name) {
        w->setParent(UseSSHGroupBox);
        w->setObjectName(QString::fromLatin1(Name));
        return w;
    };
    SSHHostNameEdit = static_cast<QLineEdit *>(field(new QLineEdit, "SSHHostNameEdit"));
    SSHPortEdit = static_cast<QSpinBox *>(field(new QSpinBox, "SSHPortEdit"));
    SSHPortEdit->setRange(1, 65535);
    SSHPortEdit->setValue(22);
    SSHUserNameEdit = static_cast<QLineEdit *>(field(new QLineEdit, "SSHUserNameEdit"));
    SSHAuthComboBox = static_cast<QComboBox *>(field(new QComboBox, "SSHAuthComboBox"));
    SSHAuthComboBox->addItems({UIStrings::PasswordWord(), UIStrings::PublicKey()});
    SSHPasswordEdit = static_cast<QLineEdit *>(field(new QLineEdit, "SSHPasswordEdit"));
    SSHPasswordEdit->setEchoMode(QLineEdit::Password);
    SSHSavePasswordCheckBox = static_cast<QCheckBox *>(
        field(new QCheckBox(UIStrings::SavePassword()), "SSHSavePasswordCheckBox"));
    SSHSavePasswordCheckBox->setChecked(true);
    SSHPrivateKeyEdit = static_cast<TFileNameEdit *>(field(new TFileNameEdit, "SSHPrivateKeyEdit"));
    AddRow(grid, UIStrings::HostLabel(), SSHHostNameEdit);
    AddRow(grid, UIStrings::PortLabel(), SSHPortEdit);
    AddRow(grid, UIStrings::UserNameLabel(), SSHUserNameEdit);
    AddRow(grid, UIStrings::AuthenticationLabel(), SSHAuthComboBox);
    SSHPasswordLabel = AddRow(grid, UIStrings::PasswordLabel(), SSHPasswordEdit);
    AddWidget(grid, SSHSavePasswordCheckBox);
    SSHPrivateKeyLabel = AddRow(grid, UIStrings::PrivateKeyLabel(), SSHPrivateKeyEdit);
    // The handlers are connected only now because addItems above already changes the current index
    // from -1 to 0. SSHAuthComboBoxChange would have run then, before the labels it writes to were
    // made.
    connect(UseSSHCheckBox, &QCheckBox::toggled, this, [this] { UseSSHCheckBoxChange(); });
    connect(SSHAuthComboBox, &QComboBox::currentIndexChanged, this,
            [this] { SSHAuthComboBoxChange(); });
    // Signals report changes only, so the starting state is applied by hand: the group is disabled
    // and the private key row hidden.
    UseSSHCheckBoxChange();
    SSHAuthComboBoxChange();
    HideTab(SSHTab);
}

void TConnectionDialog::HideTab(QWidget *Page)
{
    // Hiding keeps the page and its widgets alive, so their pointers stay valid and the getters
    // still work.
    ConnectionPageControl->setTabVisible(ConnectionPageControl->indexOf(Page), false);
}

void TConnectionDialog::StartIdleTimer()
{
    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setInterval(100);
    connect(IdleTimer, &QTimer::timeout, this, [this] { IdleTimerTimer(); });
    IdleTimer->start();
}

// Installs the filter on the widgets that exist at this moment, so it must be called after the
// last field is built; one added later would not pass its keys through FormKeyDown.
void TConnectionDialog::EnableKeyPreview()
{
    m_keyPreview = true;
    for (QWidget *w : findChildren<QWidget *>())
        if (w->window() == this)
            w->installEventFilter(this);
}

void TConnectionDialog::SetConnectionName(const QString &Value)
{
    ConnectionNameEdit->setText(Value);
}

QString TConnectionDialog::HostName() const
{
    return HostNameEdit ? HostNameEdit->text().trimmed() : QString();
}

void TConnectionDialog::SetHostName(const QString &Value)
{
    if (HostNameEdit)
        HostNameEdit->setText(Value);
}

int TConnectionDialog::Port() const
{
    return PortEdit ? PortEdit->value() : 0;
}

void TConnectionDialog::SetPort(int Value)
{
    // The spin box limits the value to its range: in an edit made by NewPortEdit, 0 becomes 1 and
    // 70000 becomes 65535.
    if (PortEdit)
        PortEdit->setValue(Value);
}

QString TConnectionDialog::UserName() const
{
    return UserNameEdit ? UserNameEdit->text().trimmed() : QString();
}

void TConnectionDialog::SetUserName(const QString &Value)
{
    if (UserNameEdit)
        UserNameEdit->setText(Value);
}

QString TConnectionDialog::Password() const
{
    return PasswordEdit ? PasswordEdit->text() : QString();
}

void TConnectionDialog::SetPassword(const QString &Value)
{
    if (PasswordEdit)
        PasswordEdit->setText(Value);
}

bool TConnectionDialog::SavePassword() const
{
    return SavePasswordCheckBox && SavePasswordCheckBox->isChecked();
}

void TConnectionDialog::SetSavePassword(bool Value)
{
    if (SavePasswordCheckBox)
        SavePasswordCheckBox->setChecked(Value);
}

// An empty Why clears and hides the note. The dialog only ever grows for it and does not shrink
// back when the note goes.
void TConnectionDialog::SetSavedPasswordUnreadable(const QString &Why)
{
    SavedPasswordNoteLabel->setText(Why.isEmpty() ? QString()
                                                  : UIStrings::SavedPasswordUnreadable(Why));
    SavedPasswordNoteLabel->setVisible(!Why.isEmpty());
    // The note takes room of its own: the fields above keep their height.
    if (!Why.isEmpty()) {
        // The layout is recalculated now; otherwise the height asked for below could still be the
        // one without the note.
        layout()->activate();
        // The wrapped note needs more lines in a narrower dialog, so the height is asked for at
        // the current width. If 430 is needed, a dialog 400 high grows to 430 and one 500 high
        // stays as it is.
        const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                         : sizeHint().height();
        resize(width(), std::max(height(), needed));
    }
}

QString TConnectionDialog::Database() const
{
    return DatabaseComboBox ? DatabaseComboBox->currentText().trimmed() : QString();
}

void TConnectionDialog::SetDatabase(const QString &Value)
{
    // Sets the text only; the name need not be in the list, which may not have been loaded yet.
    if (DatabaseComboBox)
        DatabaseComboBox->setEditText(Value);
}

bool TConnectionDialog::AutoCommit() const
{
    return AutoCommitCheckBox && AutoCommitCheckBox->isChecked();
}

void TConnectionDialog::SetAutoCommit(bool Value)
{
    if (AutoCommitCheckBox)
        AutoCommitCheckBox->setChecked(Value);
}

bool TConnectionDialog::UseSSL() const
{
    return UseSSLCheckBox && UseSSLCheckBox->isChecked();
}

void TConnectionDialog::SetUseSSL(bool Value)
{
    if (UseSSLCheckBox)
        UseSSLCheckBox->setChecked(Value);
}

QString TConnectionDialog::CACert() const
{
    return CACertEdit ? CACertEdit->FileName() : QString();
}

void TConnectionDialog::SetCACert(const QString &Value)
{
    if (CACertEdit)
        CACertEdit->SetFileName(Value);
}

bool TConnectionDialog::UseAuthen() const
{
    return UseAuthenCheckBox && UseAuthenCheckBox->isChecked();
}

void TConnectionDialog::SetUseAuthen(bool Value)
{
    if (UseAuthenCheckBox)
        UseAuthenCheckBox->setChecked(Value);
}

QString TConnectionDialog::ClientKey() const
{
    return ClientKeyEdit ? ClientKeyEdit->FileName() : QString();
}

void TConnectionDialog::SetClientKey(const QString &Value)
{
    if (ClientKeyEdit)
        ClientKeyEdit->SetFileName(Value);
}

QString TConnectionDialog::ClientCert() const
{
    return ClientCertEdit ? ClientCertEdit->FileName() : QString();
}

void TConnectionDialog::SetClientCert(const QString &Value)
{
    if (ClientCertEdit)
        ClientCertEdit->SetFileName(Value);
}

bool TConnectionDialog::UseSSH() const
{
    return UseSSHCheckBox && UseSSHCheckBox->isChecked();
}

void TConnectionDialog::SetUseSSH(bool Value)
{
    if (!UseSSHCheckBox)
        return;
    UseSSHCheckBox->setChecked(Value);
    // The toggled signal comes only on a real change and is tied to the group box handler alone.
    // Both handlers are called here because the password caption and the key row depend on Use SSH
    // as well.
    UseSSHCheckBoxChange();
    SSHAuthComboBoxChange();
}

int TConnectionDialog::ShowModal()
{
    // Must live until exec() returns, as its destructor brings the wait cursor back.
    const TWaitSuspended suspended;
    return exec();
}

void TConnectionDialog::OKBtnClick()
{
    // The dialog would go while the test still waits for the server; the test is stopped and
    // OK is carried out once it has returned.
    if (m_testing) {
        m_acceptAfterTest = true;
        CancelTest();
        return;
    }
    const QString name = ConnectionName();
    // An existing profile that keeps its name skips the test, or it would be refused because of
    // itself. With OriginalName "a", the name "a" passes unasked, while "b" is looked up.
    const bool renamed = !OriginalName.isEmpty() && name != OriginalName;
    if ((IsNew || renamed) && OnConnectionNameExists && OnConnectionNameExists(name)) {
        ShowWarningBox(this, UIStrings::ConnectionNameExists(name));
        ConnectionNameEdit->selectAll();
        ConnectionNameEdit->setFocus();
        return;
    }
    // Saving comes before accept(), so a failure leaves the dialog open. Without an OnSave the
    // dialog just closes with OK.
    if (OnSave) {
        try {
            OnSave();
        } catch (const std::exception &E) {
            ShowError(E);
            return;
        }
    }
    accept();
}

// QDialog also calls this for Escape and for closing the window, so those wait for a running test
// in the same way as the Cancel button.
void TConnectionDialog::reject()
{
    if (m_testing) {
        m_rejectAfterTest = true;
        CancelTest();
        return;
    }
    QDialog::reject();
}

// Finds the progress box by its object name among the dialog's children. If there is none, nothing
// is stopped, but the recorded wish is still carried out when the test returns.
void TConnectionDialog::CancelTest()
{
    for (QProgressDialog *progress :
         findChildren<QProgressDialog *>(QStringLiteral("ConnectProgress")))
        emit progress->canceled(); // what its Cancel button says; cancel() tells nobody
}

void TConnectionDialog::TestConnectionBtnClick()
{
    // The connect below lets the dialog take input, so a second call can arrive while the first is
    // still running.
    if (m_testing)
        return;
    m_testing = true;
    TestConnectionBtn->setEnabled(false);
    // Runs on every way out of the method: early return, failure, exception or success. It is
    // declared before the try block, so the connection is already destroyed and any box closed
    // when it runs.
    const auto done = qScopeGuard([this] {
        // Has to be cleared first: OKBtnClick below would otherwise see a running test and only
        // record the wish again.
        m_testing = false;
        TestConnectionBtn->setEnabled(m_enabled);
        // Both wishes are read and reset before either is acted on, so a refused OK, for example
        // over a taken name, leaves nothing behind for the next test.
        const bool accepting = std::exchange(m_acceptAfterTest, false);
        const bool rejecting = std::exchange(m_rejectAfterTest, false);
        // Cancel wins if both were pressed during the test.
        if (rejecting)
            QDialog::reject();
        else if (accepting)
            OKBtnClick();
    });
    try {
        // Asked before any connection is made, so a test that would create something ends with a
        // message and has no side effect.
        const QString notYet = TestWouldCreate();
        if (!notYet.isEmpty()) {
            ShowInformationBox(this, notYet);
            return;
        }
        std::unique_ptr<TMConnection> connection = BuildConnection();
        if (!ConnectInBackground(connection.get(), connection->HostName(), this))
            return;
        // Destroys the test connection before the box opens; otherwise it would be held until the
        // user closes the message.
        connection.reset();
        // The user already chose to leave.
        if (m_acceptAfterTest || m_rejectAfterTest)
            return;
        ShowInformationBox(this, UIStrings::ConnectionSucceeded());
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// The base class has no dialect, and the null makes DatabaseComboBoxDropDown stop before listing
// anything.
std::unique_ptr<TBaseQuery> TConnectionDialog::CreateDialect(TMConnection *) const
{
    return nullptr;
}

// Runs from the combo box's OnDropDown, before the list opens. Later changes to the host or login
// do not reload a list that was filled once.
void TConnectionDialog::DatabaseComboBoxDropDown(QComboBox *Combo)
{
    if (DatabasesLoaded || !Combo)
        return;
    try {
        std::unique_ptr<TMConnection> connection = BuildConnection();
        if (!ConnectInBackground(connection.get(), connection->HostName(), this))
            return;
        // Declared after the connection it was made for, so it is destroyed before it on every way
        // out.
        std::unique_ptr<TBaseQuery> query = CreateDialect(connection.get());
        if (!query)
            return;
        query->ListDatabases();
        query->FillComboBoxes({Combo}, true, false);
        query->Close();
        // Set only after the whole listing worked; after a failed or cancelled connect the next
        // opening tries again.
        DatabasesLoaded = true;
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TConnectionDialog::UseSSHCheckBoxChange()
{
    if (UseSSHGroupBox)
        UseSSHGroupBox->setEnabled(UseSSH());
}

void TConnectionDialog::SSHAuthComboBoxChange()
{
    if (!SSHAuthComboBox)
        return;
    // The choice is recognised by its text, so the item and this test must use the same UIStrings
    // entry. With Use SSH off it counts as password whatever is selected.
    const bool publicKey =
        UseSSH() && SSHAuthComboBox->currentText().trimmed() == UIStrings::PublicKey();
    const QString word = publicKey ? UIStrings::PassphraseWord() : UIStrings::PasswordWord();
    // One edit serves both kinds of login, so only its caption and that of the save box change
    // between password and passphrase.
    SSHPasswordLabel->setText(word + QLatin1Char(':'));
    SSHSavePasswordCheckBox->setText(UIStrings::Save() + QLatin1Char(' ') + word);
    SSHPrivateKeyLabel->setVisible(publicKey);
    SSHPrivateKeyEdit->setVisible(publicKey);
}

void TConnectionDialog::FormKeyDown(QKeyEvent *Event)
{
    PressButtonForKey(Event, OKBtn, CancelBtn);
}

bool TConnectionDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (m_keyPreview && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        FormKeyDown(key);
        // The accept flag after FormKeyDown decides: a key still accepted stops here and does not
        // reach the field, while an ignored one goes on as usual.
        if (key->isAccepted())
            return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// For example, host "db1" and port 3306 give "db1_3306". An empty host is not treated specially
// and gives "_3306".
QString HostPortName(const QString &Host, int Port)
{
    return Host + QLatin1Char('_') + QString::number(Port);
}
