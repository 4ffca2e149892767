/*
 * Edits one MySQL account: its name and host, password, resource limits, SSL requirements and
 * global privileges. LoadUser fills the controls and LoadedUser from the server with Ready set to
 * false, so that only later edits reach SetModified. SaveObject checks the input, lets BuildSQL
 * either create the account or compare it with LoadedUser, runs the script and loads the account
 * again. The preview goes through the same BuildSQL, but with the password masked. A placeholder
 * stands in for the stored password throughout, so an untouched password field compares as
 * unchanged.
 */
#include "dbms/mysql/mysqldesignuserfrm.h"

#include "controls/MStringGrid.h"
#include "controls/MSynEdit.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/mysql/editkeyfilter.h"
#include "dbms/mysql/mysqldesignertabs.h"
#include "dbms/mysql/mysqlstatements.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/entertextdlg.h"
#include "shell/pages/designuserpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignUserPage, TMySQLDesignUserFrame>
    Registration(DatabaseKind::MySQL);

namespace
{

// SSLTypeComboBoxSelect compares the chosen entry with this text, so the combo must be filled from
// the same constant.
const QString SpecifiedSSL = QStringLiteral("SPECIFIED");

// The global privileges offered; servers before 5.0 lack the routine, view, user, event and
// trigger ones.
TPrivilegeItems UserPrivilegeItems(int ServerVersion)
{
    const bool from50 = ServerVersion >= MySQLVersion50;
    // Name is MySQL's own keyword for the privilege and must not be translated; Caption is only
    // the label shown for it.
    const struct {
        QString Caption;
        const char *Name;
        bool From50;
    } all[] = {
        {UIStrings::AlterPrivilege(), "ALTER", false},
        {UIStrings::AlterRoutinePrivilege(), "ALTER ROUTINE", true},
        {UIStrings::CreatePrivilege(), "CREATE", false},
        {UIStrings::CreateRoutinePrivilege(), "CREATE ROUTINE", true},
        {UIStrings::CreateTmpTablesPrivilege(), "CREATE TEMPORARY TABLES", false},
        {UIStrings::CreateUserPrivilege(), "CREATE USER", true},
        {UIStrings::CreateViewPrivilege(), "CREATE VIEW", true},
        {UIStrings::DeletePrivilege(), "DELETE", false},
        {UIStrings::DropPrivilege(), "DROP", false},
        {UIStrings::EventPrivilege(), "EVENT", true},
        {UIStrings::ExecutePrivilege(), "EXECUTE", false},
        {UIStrings::FilePrivilege(), "FILE", false},
        {UIStrings::GrantPrivilege(), "GRANT OPTION", false},
        {UIStrings::IndexPrivilege(), "INDEX", false},
        {UIStrings::InsertPrivilege(), "INSERT", false},
        {UIStrings::LockTablesPrivilege(), "LOCK TABLES", false},
        {UIStrings::ProcessPrivilege(), "PROCESS", false},
        {UIStrings::ReferencesPrivilege(), "REFERENCES", false},
        {UIStrings::ReloadPrivilege(), "RELOAD", false},
        {UIStrings::ReplClientPrivilege(), "REPLICATION CLIENT", false},
        {UIStrings::ReplSlavePrivilege(), "REPLICATION SLAVE", false},
        {UIStrings::SelectPrivilege(), "SELECT", false},
        {UIStrings::ShowDatabasesPrivilege(), "SHOW DATABASES", false},
        {UIStrings::ShowViewPrivilege(), "SHOW VIEW", true},
        {UIStrings::ShutdownPrivilege(), "SHUTDOWN", false},
        {UIStrings::SuperPrivilege(), "SUPER", false},
        {UIStrings::TriggerPrivilege(), "TRIGGER", true},
        {UIStrings::UpdatePrivilege(), "UPDATE", false},
    };
    TPrivilegeItems items;
    // A version of 0, used while there is no connection, gives the 21 rows that every server has;
    // from 5.0 on all 28 are offered.
    for (const auto &item : all)
        if (from50 || !item.From50)
            items.append({item.Caption, QLatin1String(item.Name)});
    return items;
}

// A limit edit's whole number: empty is 0; anything else must parse.
int LimitNumber(const QLineEdit *Edit, const QString &Label)
{
    const QString text = Edit->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // Text such as "1.5" or "abc", and a number too large for an int such as 3000000000, leaves ok
    // false; "-1" parses but is refused by the sign test. The label loses its colon for the
    // message.
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0)
        throw Exception(UIStrings::NotANumber(QString(Label).remove(u':'), text));
    return value;
}

QLineEdit *NewEdit(QWidget *Parent, const QString &Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    edit->setMinimumWidth(260);
    return edit;
}

// Shows the error with the password masked: a server's message may quote the statement.
void ShowMaskedError(const std::exception &E, const QString &Password)
{
    // EAbort stands for a silent stop, so it gets no message box.
    if (dynamic_cast<const EAbort *>(&E))
        return;
    const auto *own = dynamic_cast<const Exception *>(&E);
    ShowError(MaskMySQLPassword(own ? own->message() : QString::fromUtf8(E.what()), Password));
}

// The user name of an account name; an empty one becomes "user".
QString AccountName(const QString &User, const QString &Host)
{
    // An empty user with host "localhost" gives "user@localhost", which serves as the suggestion
    // in the name prompt.
    return (User.isEmpty() ? QStringLiteral("user") : User) + u'@' + Host;
}

// The server holds an account created without a host under "%": a new account is named so,
// or the page would look for an account that does not exist and create it again.
QString CreatedAccountName(const QString &Name)
{
    // For example, "app@" becomes "app@%", while "app@localhost" comes back unchanged.
    QString user, host;
    SplitUserHost(Name, user, host);
    return host.isEmpty() ? user + QStringLiteral("@%") : Name;
}

} // namespace

// The tabs are built before currentChanged is connected, because adding the first tab already
// changes the current one and the handler uses controls from several tabs.
TMySQLDesignUserFrame::TMySQLDesignUserFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TMySQLDesignUserFrame"));
    CreateGeneralTab();
    CreateAdvanceTab();
    CreateOtherTabs();

    connect(PageControl, &QTabWidget::currentChanged, this, [this](int Index) {
        // currentChanged arrives when the tab has already switched, so a refused switch has to be
        // undone. Going back emits the signal again, and this flag makes that nested call return
        // instead of checking the passwords a second time.
        if (FRevertingTab)
            return;
        bool allow = true;
        PageControlChanging(allow);
        if (!allow) {
            FRevertingTab = true;
            PageControl->setCurrentIndex(FShownTab);
            FRevertingTab = false;
            // CheckPasswordConfirmed set the focus while the other tab was still in front, so it
            // is set again once the earlier tab is back.
            ConfirmPasswordEdit->setFocus();
            return;
        }
        // Recorded only for an accepted switch, so that it names the tab to return to when a later
        // one is refused.
        FShownTab = Index;
        PageControlPageChanged();
    });
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    // The SSL type starts out empty, so this call disables the three certificate edits from the
    // beginning.
    SSLTypeComboBoxSelect();
    UpdateCommandStates();
}

TMySQLDesignUserFrame::~TMySQLDesignUserFrame()
{
    // A tick during destruction would call UpdateCommandStates on a frame that is being taken
    // apart.
    IdleTimer->stop();
}

void TMySQLDesignUserFrame::CreateGeneralTab()
{
    GeneralTab = new QWidget;
    GeneralTab->setObjectName(QStringLiteral("GeneralTab"));
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    UserNameEdit = NewEdit(GeneralTab, QStringLiteral("UserNameEdit"));
    HostEdit = NewEdit(GeneralTab, QStringLiteral("HostEdit"));
    PasswordEdit = NewEdit(GeneralTab, QStringLiteral("PasswordEdit"));
    ConfirmPasswordEdit = NewEdit(GeneralTab, QStringLiteral("ConfirmPasswordEdit"));
    for (QLineEdit *edit : {PasswordEdit, ConfirmPasswordEdit})
        edit->setEchoMode(QLineEdit::Password);
    UseOldPasswordCheckBox = new QCheckBox(UIStrings::UseOldPasswordCheck(), GeneralTab);
    UseOldPasswordCheckBox->setObjectName(QStringLiteral("UseOldPasswordCheckBox"));
    form->addRow(UIStrings::UserNameLabel(), UserNameEdit);
    form->addRow(UIStrings::UserHostLabel(), HostEdit);
    form->addRow(UIStrings::PasswordLabel(), PasswordEdit);
    form->addRow(UIStrings::ConfirmPasswordLabel(), ConfirmPasswordEdit);
    form->addRow(QString(), UseOldPasswordCheckBox);
    PageControl->addTab(GeneralTab, UIStrings::GeneralTab());

    for (QLineEdit *edit : {UserNameEdit, HostEdit, PasswordEdit, ConfirmPasswordEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { UserNameEditChange(); });
    connect(UseOldPasswordCheckBox, &QCheckBox::toggled, this, [this] { UserNameEditChange(); });
}

void TMySQLDesignUserFrame::CreateAdvanceTab()
{
    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    auto *layout = new QVBoxLayout(AdvanceTab);
    auto *limits = new QFormLayout;
    limits->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // Makes one limit edit. The "0" goes in before textChanged is connected and so does not count
    // as an edit; the key filter is a child of the edit and is deleted with it.
    const auto limitEdit = [this](const QString &Name) {
        QLineEdit *edit = NewEdit(AdvanceTab, Name);
        edit->setText(QStringLiteral("0"));
        edit->installEventFilter(
            new TEditKeyFilter(edit, &TMySQLDesignUserFrame::MaxQueriesEditKeyPress));
        connect(edit, &QLineEdit::textChanged, this, [this] { UserNameEditChange(); });
        return edit;
    };
    MaxQueriesEdit = limitEdit(QStringLiteral("MaxQueriesEdit"));
    MaxUpdatesEdit = limitEdit(QStringLiteral("MaxUpdatesEdit"));
    MaxConnectionsEdit = limitEdit(QStringLiteral("MaxConnectionsEdit"));
    MaxUserConnectionsEdit = limitEdit(QStringLiteral("MaxUserConnectionsEdit"));
    limits->addRow(UIStrings::MaxQueriesLabel(), MaxQueriesEdit);
    limits->addRow(UIStrings::MaxUpdatesLabel(), MaxUpdatesEdit);
    limits->addRow(UIStrings::MaxConnectionsLabel(), MaxConnectionsEdit);
    limits->addRow(UIStrings::MaxUserConnectionsLabel(), MaxUserConnectionsEdit);
    NoteLabel = new QLabel(UIStrings::NoLimitNote(), AdvanceTab);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    limits->addRow(QString(), NoteLabel);
    layout->addLayout(limits);

    auto *sslGroup = new QGroupBox(UIStrings::SSLGroup(), AdvanceTab);
    sslGroup->setObjectName(QStringLiteral("SSLGroupBox"));
    auto *ssl = new QFormLayout(sslGroup);
    ssl->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    SSLTypeComboBox = new QComboBox(sslGroup);
    SSLTypeComboBox->setObjectName(QStringLiteral("SSLTypeComboBox"));
    SSLTypeComboBox->setEditable(false);
    // The empty first entry means no SSL requirement, and LoadUser falls back to it by index, so
    // it must stay at position 0.
    SSLTypeComboBox->addItems(
        {QString(), QStringLiteral("ANY"), QStringLiteral("X509"), SpecifiedSSL});
    SSLTypeComboBox->setMinimumWidth(260);
    IssuerEdit = NewEdit(sslGroup, QStringLiteral("IssuerEdit"));
    SubjectEdit = NewEdit(sslGroup, QStringLiteral("SubjectEdit"));
    CipherEdit = NewEdit(sslGroup, QStringLiteral("CipherEdit"));
    ssl->addRow(UIStrings::SSLTypeLabel(), SSLTypeComboBox);
    ssl->addRow(UIStrings::IssuerLabel(), IssuerEdit);
    ssl->addRow(UIStrings::SubjectLabel(), SubjectEdit);
    ssl->addRow(UIStrings::CipherLabel(), CipherEdit);
    layout->addWidget(sslGroup);
    layout->addStretch(1);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    // The certificate edits follow the type even during a load; the modified mark does not,
    // because UserNameEditChange tests Ready.
    connect(SSLTypeComboBox, &QComboBox::currentIndexChanged, this, [this] {
        SSLTypeComboBoxSelect();
        UserNameEditChange();
    });
    for (QLineEdit *edit : {IssuerEdit, SubjectEdit, CipherEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { UserNameEditChange(); });
}

void TMySQLDesignUserFrame::CreateOtherTabs()
{
    // No connection is known yet, so the list starts with the rows for version 0; SetConnection
    // replaces it.
    UserPrivilegesFrame = AddMySQLSecurityTab(
        this, SecurityTab, QStringLiteral("UserPrivilegesFrame"), UserPrivilegeItems(0));
    // One account: its privileges straight in the grid, no grantee to choose.
    UserPrivilegesFrame->SetUsersListVisible(false);
    UserPrivilegesFrame->PrivilegesGrid->setEnabled(true);
    UserPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { UserNameEditChange(); };
    PreviewFrame = AddMySQLPreviewTab(this, PreviewTab);
}

// ---- state -------------------------------------------------------------------------------------

void TMySQLDesignUserFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    // Ready is put back to its earlier value, not simply to true, because this can be called while
    // the page is not ready yet. It is off meanwhile so that replacing the privilege rows does not
    // mark the account as modified.
    const bool ready = Ready;
    Ready = false;
    UserPrivilegesFrame->SetPrivilegeItems(
        UserPrivilegeItems(Connection ? Connection->ServerVersionNumber() : 0));
    UserPrivilegesFrame->PrivilegesGrid->setEnabled(true);
    Ready = ready;
}

void TMySQLDesignUserFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    // The grid keeps a modified flag of its own, and GetModified reports either one. Clearing the
    // page's state therefore has to clear both, which happens only while Ready is true.
    if (Ready)
        UserPrivilegesFrame->SetModified(Value);
    UpdateCommandStates();
}

bool TMySQLDesignUserFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || UserPrivilegesFrame->GetModified();
}

void TMySQLDesignUserFrame::SetObjectName(const QString &Name)
{
    QString user, host;
    SplitUserHost(Name, user, host);
    // The edits are filled with Ready off, so giving the page a name, as after a save, does not
    // count as typing. The earlier value is restored afterwards.
    const bool ready = Ready;
    Ready = false;
    UserNameEdit->setText(user);
    HostEdit->setText(host);
    Ready = ready;
    TDesignObjectFrame::SetObjectName(Name);
}

void TMySQLDesignUserFrame::UpdateCaption()
{
    // The title follows the edits, not the stored object name, for example "app@localhost (Test)"
    // for a connection called Test.
    if (QWidget *page = parentWidget())
        page->setWindowTitle(EditedName() + QStringLiteral(" (") + ConnectionName + u')');
}

void TMySQLDesignUserFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TMySQLDesignUserFrame::UpdateCommandStates()
{
    const bool named = Named();
    // A new account can be saved without a change, as soon as it has a name. Save As is meant for
    // copying, so it needs an existing account.
    SaveBtn->defaultAction()->setEnabled((GetModified() || GetIsNew()) && named);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && named);
}

bool TMySQLDesignUserFrame::Named() const
{
    // Either half is enough: MySQL allows an anonymous account, which has a host but an empty user
    // name.
    return !UserNameEdit->text().trimmed().isEmpty() || !HostEdit->text().trimmed().isEmpty();
}

QString TMySQLDesignUserFrame::EditedName() const
{
    const QString name = UserNameEdit->text().trimmed() + u'@' + HostEdit->text().trimmed();
    // Only a new account gets the "%" host filled in. An existing one keeps exactly what the edits
    // hold, so that a comparison with LoadedUser sees the typed name.
    return GetIsNew() ? CreatedAccountName(name) : name;
}

void TMySQLDesignUserFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TMySQLDesignUserFrame::UserNameEditChange()
{
    // Shared by the edits, the check box, the SSL type and the privilege grid. Ready is false
    // while code fills them, so only changes made by the user get through.
    if (Ready)
        SetModified(true);
}

void TMySQLDesignUserFrame::MaxQueriesEditKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    // Backspace and Enter arrive as characters too and must pass. A refused key is handed back
    // through the reference as a null QChar.
    if (Key.isDigit() || Key == u'.' || Key == u'\b' || Key == u'\r' || Key == u'\n')
        return;
    Key = QChar();
}

void TMySQLDesignUserFrame::SSLTypeComboBoxSelect()
{
    // Issuer, subject and cipher can be edited only for SPECIFIED. Disabling an edit keeps its
    // text, and BuildUserInfo reads it whatever the type.
    const bool specified = SSLTypeComboBox->currentText() == SpecifiedSSL;
    for (QLineEdit *edit : {IssuerEdit, SubjectEdit, CipherEdit})
        edit->setEnabled(specified);
}

bool TMySQLDesignUserFrame::CheckPasswordConfirmed()
{
    // After a load both fields hold the same placeholder, so an untouched password passes. On a
    // mismatch the message is shown here, and callers just stop.
    if (PasswordEdit->text() == ConfirmPasswordEdit->text())
        return true;
    QMessageBox::critical(window(), UIStrings::ErrorCaption(), UIStrings::PasswordMismatch(),
                          QMessageBox::Ok);
    ConfirmPasswordEdit->setFocus();
    return false;
}

void TMySQLDesignUserFrame::PageControlChanging(bool &AllowChange)
{
    AllowChange = CheckPasswordConfirmed();
}

void TMySQLDesignUserFrame::PageControlPageChanged()
{
    // A new account has something to preview only once it is named; without a name the preview
    // stays as it is, unless the full script is wanted.
    if (PageControl->currentWidget() == PreviewTab &&
        (PreviewFrame->ShowFull || ((GetModified() || GetIsNew()) && Named())))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TMySQLDesignUserFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == PreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

// ---- open and load -----------------------------------------------------------------------------

bool TMySQLDesignUserFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // The rows follow the server version, known once connected.
    SetConnection(Connection);
    // LoadUser has its own BeginWait and EndWait pair, so this outer pair must be closed on the
    // failing path as well.
    BeginWait();
    if (GetIsNew()) {
        ClearMySQLUserInfo(LoadedUser);
    } else if (!LoadUser()) {
        EndWait();
        return false;
    }
    EndWait();
    // Clears what the setup may have marked. A new account can still be saved, because
    // UpdateCommandStates also accepts GetIsNew.
    SetModified(false);
    return true;
}

bool TMySQLDesignUserFrame::LoadUser()
{
    // The account to load is taken from the name edits, not from GetObjectName, so they must
    // already hold the name known to the server; SetObjectName puts it there. When the load fails,
    // the controls and LoadedUser stay as they were.
    Ready = false;
    BeginWait();
    TMySQLUserInfo info;
    // The stored hash stays on the server.
    if (!LoadMySQLUserInfo(Connection, UserNameEdit->text().trimmed(), HostEdit->text().trimmed(),
                           info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedUser = info;
    // The same placeholder goes into the password edits below, so BuildSQL sees a different
    // password only after the user has typed one.
    LoadedUser.Password = MySQLPasswordPlaceholder;
    // An account the server does not hold loads empty: the edits keep its name.
    if (!info.User.isEmpty() || !info.Host.isEmpty()) {
        UserNameEdit->setText(info.User);
        HostEdit->setText(info.Host);
    }
    PasswordEdit->setText(MySQLPasswordPlaceholder);
    ConfirmPasswordEdit->setText(MySQLPasswordPlaceholder);
    MaxQueriesEdit->setText(QString::number(info.MaxQueries));
    MaxUpdatesEdit->setText(QString::number(info.MaxUpdates));
    MaxConnectionsEdit->setText(QString::number(info.MaxConnections));
    MaxUserConnectionsEdit->setText(QString::number(info.MaxUserConnections));
    const int ssl = SSLTypeComboBox->findText(info.SSLType);
    // findText gives -1 for a type that is not in the list; the combo then shows the empty entry.
    SSLTypeComboBox->setCurrentIndex(ssl < 0 ? 0 : ssl);
    IssuerEdit->setText(info.X509Issuer);
    SubjectEdit->setText(info.X509Subject);
    CipherEdit->setText(info.SSLCipher);
    // Called directly because currentIndexChanged is not emitted when the index stays the same,
    // for example when both the old and the new type are empty.
    SSLTypeComboBoxSelect();
    UserPrivilegesFrame->SetGridPrivileges(info.Privileges);
    // Taken after the rows are filled, so that the snapshot holds the loaded privileges; the
    // grid's modified flag is cleared last.
    UserPrivilegesFrame->PrivilegesGrid->TakeSnapshot();
    UserPrivilegesFrame->SetModified(false);
    Ready = true;
    EndWait();
    return true;
}

void TMySQLDesignUserFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadUser())
        throw EAbort();
}

void TMySQLDesignUserFrame::ReloadAfterFailedSave()
{
    // The edits stay as typed; the next save compares with the account the server now holds,
    // under the edited name when its rename ran.
    for (const QString &account : {EditedName(), GetObjectName()}) {
        // The edited name is tried first and the old one second, and the first account found ends
        // the loop. If app@localhost was to become web@localhost and the rename ran, web@localhost
        // is found; if not, app@localhost is. A load that succeeds with user and host both empty
        // counts as not found.
        TMySQLUserInfo held;
        QString user, host;
        SplitUserHost(account, user, host);
        if (LoadMySQLUserInfo(Connection, user, host, held) &&
            (!held.User.isEmpty() || !held.Host.isEmpty())) {
            held.Password = MySQLPasswordPlaceholder;
            LoadedUser = held;
            // Calls the base method directly, because the override in this class would also
            // overwrite the name edits, which must stay as typed.
            TDesignObjectFrame::SetObjectName(account);
            break;
        }
    }
    // Some of the edits may not have reached the server, so Save has to stay available.
    SetModified(true);
}

// ---- save --------------------------------------------------------------------------------------

TMySQLUserInfo TMySQLDesignUserFrame::BuildUserInfo(const QString &Name) const
{
    // Collects the edited account under the given name, which during a save may differ from the
    // name edits. LimitNumber throws on a bad limit, so callers must be ready for an exception.
    TMySQLUserInfo info;
    SplitUserHost(Name, info.User, info.Host);
    info.Password = PasswordEdit->text();
    info.UseOldPassword = UseOldPasswordCheckBox->isChecked();
    info.MaxQueries = LimitNumber(MaxQueriesEdit, UIStrings::MaxQueriesLabel());
    info.MaxUpdates = LimitNumber(MaxUpdatesEdit, UIStrings::MaxUpdatesLabel());
    info.MaxConnections = LimitNumber(MaxConnectionsEdit, UIStrings::MaxConnectionsLabel());
    info.MaxUserConnections =
        LimitNumber(MaxUserConnectionsEdit, UIStrings::MaxUserConnectionsLabel());
    info.SSLType = SSLTypeComboBox->currentText();
    info.X509Issuer = IssuerEdit->text().trimmed();
    info.X509Subject = SubjectEdit->text().trimmed();
    info.SSLCipher = CipherEdit->text();
    // Rows that are not granted are left out; a privilege missing from this list counts as not
    // held.
    for (const TPrivilegeInfo &entry : UserPrivilegesFrame->GetGridPrivileges())
        if (entry.Granted)
            info.Privileges.append(entry);
    return info;
}

QStringList TMySQLDesignUserFrame::BuildSQL(const QString &Name, bool IsNew, bool SaveAs,
                                            bool Masked)
{
    const TMySQLUserInfo edited = BuildUserInfo(Name);
    // The server's version number and text decide whether ALTER USER is used; without a
    // connection, as in an offline preview, it is not.
    const bool alterUser = Connection && MySQLUsesAlterUser(Connection->ServerVersionNumber(),
                                                            Connection->ServerVersionText());
    // Creating needs no earlier state, while an ordinary save is worked out from the difference to
    // LoadedUser.
    if (IsNew || SaveAs)
        return GenerateMySQLUserCreateSQL(edited, Masked, alterUser);
    return GenerateMySQLUserSQL(edited, LoadedUser, Masked, alterUser);
}

QStringList TMySQLDesignUserFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // This script is executed, so it must carry the real password; only the preview asks for a
    // masked one.
    return BuildSQL(Name, IsNew, SaveAs, false);
}

QStringList TMySQLDesignUserFrame::GetPreviewSQL(bool Full)
{
    // The full preview is built as if the account were new, which gives the complete definition in
    // place of the changes alone.
    return BuildSQL(EditedName(), GetIsNew() || Full, false, true);
}

bool TMySQLDesignUserFrame::SaveObject(bool IsNew, bool SaveAs)
{
    if (!CheckConnectionFree(Connection))
        return false;
    // Checked here too: the confirmation may be mistyped without leaving the tab.
    if (!CheckPasswordConfirmed())
        return false;
    // Kept for ShowMaskedError, which removes it from the messages shown below.
    const QString password = PasswordEdit->text();
    // The stored password is not loaded, so a copy cannot take it over.
    if (SaveAs && password == MySQLPasswordPlaceholder) {
        ShowError(UIStrings::CopyNeedsPassword());
        PasswordEdit->setFocus();
        return false;
    }
    QString name = EditedName();
    QStringList script;
    try {
        // A name is asked for when the user part is empty and for every copy. Save As on
        // app@localhost suggests "app" plus the copy suffix, still at localhost; cancelling the
        // prompt ends the save with nothing run.
        if (UserNameEdit->text().trimmed().isEmpty() || SaveAs) {
            QString user, host;
            SplitUserHost(name, user, host);
            if (SaveAs)
                user = (user.isEmpty() ? QStringLiteral("user") : user) + CopyNameSuffix();
            name = AccountName(user, host);
            if (!EnterText(GetNameCaption(), UIStrings::PleaseEnterName(), name))
                return false;
            // The name typed in the prompt may lack a host, so it is completed again before the
            // SQL is built from it.
            name = CreatedAccountName(name);
        }
        // Inside the try block because a limit that does not parse throws here, before anything
        // has been sent to the server.
        script = GenerateSQL(name, IsNew, SaveAs);
    } catch (const std::exception &E) {
        ShowMaskedError(E, password);
        return false;
    }
    // Nothing to run saves nothing: the page stays modified.
    if (script.join(u'\n').trimmed().isEmpty())
        return false;

    int executed = 0;
    try {
        if (!Connection)
            throw Exception(UIStrings::NoConnectionToSave());
        // The count is passed by address because a failing script throws and returns nothing; the
        // handler still needs to know how many statements ran.
        Connection->ExecuteScript(script.join(u'\n'), QStringLiteral(";"), &executed);
    } catch (const std::exception &E) {
        ShowMaskedError(E, password);
        // MySQL commits account statements one by one and cannot roll them back, so those that ran
        // before the error remain in force and the page has to take them into account.
        FollowKeptStatements(name, IsNew, SaveAs, executed);
        return false;
    }

    // Must come before LoadUser, which reads the name from the edits set here.
    SetObjectName(name);
    try {
        // The account is already saved at this point, so an error while announcing the change is
        // shown but does not turn the save into a failure.
        DoObjectChanged(IsNew, GetObjectName(), GetObjectType());
    } catch (const std::exception &E) {
        ShowError(E);
    }
    SetIsNew(false);
    // Reading the account back renews LoadedUser and puts the placeholder in place of the typed
    // password. A false result here means only that the reload failed; the statements have run.
    if (!LoadUser())
        return false;
    SetModified(false);
    return true;
}
