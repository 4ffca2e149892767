/*
 * Edits one Oracle database link: the widgets hold what the user typed, LoadedInfo what the server
 * last reported, and the SQL for an existing link comes from comparing the two. Opening reads the
 * database's domain, which completes typed names, and sets the page up for a blank or a loaded
 * link. Save and preview share BuildSQL, the preview with masked passwords. A changed link is
 * dropped before it is created again, so a failed save can leave none; the last methods re-create
 * the old link where they can and bring LoadedInfo back in line with the server.
 */
#include "dbms/oracle/oracledesigndatabaselinkfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/oracle/oraclepassword.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designdatabaselinkpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

// Constructed during static initialisation, which registers this frame as the Oracle form of the
// database link page.
static const TPageFrameRegistration<TDesignDatabaseLinkPage, TOracleDesignDatabaseLinkFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;

constexpr int OracleDialect = 4;

// The pointer cast gives null for an exception of another type, whose what() text is then read as
// UTF-8.
QString MessageOf(const std::exception &E)
{
    const auto *own = dynamic_cast<const Exception *>(&E);
    return own ? own->message() : QString::fromUtf8(E.what());
}
} // namespace

TOracleDesignDatabaseLinkFrame::TOracleDesignDatabaseLinkFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("OracleDesignDatabaseLinkFrame"));
    SetObjectType(ItemType::DatabaseLink);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::OraGeneralTab());
    auto *layout = new QVBoxLayout(GeneralTab);
    auto *form = new QFormLayout;
    ConnectStringEdit = Edit(GeneralTab, QStringLiteral("ConnectStringEdit"));
    UserNameLabel =
        Label(GeneralTab, QStringLiteral("UserNameLabel"), UIStrings::OraUserNameLabel());
    UserNameEdit = Edit(GeneralTab, QStringLiteral("UserNameEdit"));
    PasswordLabel =
        Label(GeneralTab, QStringLiteral("PasswordLabel"), UIStrings::OraPasswordLabel());
    PasswordEdit = Edit(GeneralTab, QStringLiteral("PasswordEdit"));
    CurrentUserCheckBox =
        Check(GeneralTab, QStringLiteral("CurrentUserCheckBox"), UIStrings::OraLinkCurrentUser());
    SharedCheckBox =
        Check(GeneralTab, QStringLiteral("SharedCheckBox"), UIStrings::OraLinkShared());
    for (QLineEdit *edit : {ConnectStringEdit, UserNameEdit, PasswordEdit})
        edit->setMinimumWidth(260);
    form->addRow(UIStrings::OraLinkConnectStringLabel(), ConnectStringEdit);
    form->addRow(UserNameLabel, UserNameEdit);
    form->addRow(PasswordLabel, PasswordEdit);
    form->addRow(QString(), CurrentUserCheckBox);
    form->addRow(QString(), SharedCheckBox);
    layout->addLayout(form);
    AuthenticationGroupBox = new QGroupBox(UIStrings::OraLinkAuthenticationGroup(), GeneralTab);
    AuthenticationGroupBox->setObjectName(QStringLiteral("AuthenticationGroupBox"));
    auto *authentication = new QFormLayout(AuthenticationGroupBox);
    AuthenticationUserNameLabel =
        Label(AuthenticationGroupBox, QStringLiteral("AuthenticationUserNameLabel"),
              UIStrings::OraUserNameLabel());
    AuthenticationUserNameEdit =
        Edit(AuthenticationGroupBox, QStringLiteral("AuthenticationUserNameEdit"));
    AuthenticationPasswordLabel =
        Label(AuthenticationGroupBox, QStringLiteral("AuthenticationPasswordLabel"),
              UIStrings::OraPasswordLabel());
    AuthenticationPasswordEdit =
        Edit(AuthenticationGroupBox, QStringLiteral("AuthenticationPasswordEdit"));
    authentication->addRow(AuthenticationUserNameLabel, AuthenticationUserNameEdit);
    authentication->addRow(AuthenticationPasswordLabel, AuthenticationPasswordEdit);
    layout->addWidget(AuthenticationGroupBox);
    layout->addStretch(1);
    for (QLineEdit *edit : {PasswordEdit, AuthenticationPasswordEdit})
        edit->setEchoMode(QLineEdit::Password);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    // The text fields share one handler because a change in any of them means the same: the page
    // is modified.
    for (QLineEdit *edit : {ConnectStringEdit, UserNameEdit, PasswordEdit,
                            AuthenticationUserNameEdit, AuthenticationPasswordEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { ConnectStringEditChange(); });
    connect(CurrentUserCheckBox, &QCheckBox::toggled, this,
            [this] { CurrentUserCheckBoxChange(); });
    connect(SharedCheckBox, &QCheckBox::toggled, this, [this] { SharedCheckBoxChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    // A check box signals only a change of state, so the enabled states that match the starting
    // values are set directly.
    UpdateUserControls();
    UpdateAuthenticationControls();

    // Created last: UpdateCommandStates returns early until the timer exists, so the commands are
    // first evaluated on a finished frame.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TOracleDesignDatabaseLinkFrame::~TOracleDesignDatabaseLinkFrame()
{
    // The tick handler uses this frame, so the ticks end before its members are destroyed.
    IdleTimer->stop();
}

void TOracleDesignDatabaseLinkFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
}

void TOracleDesignDatabaseLinkFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TOracleDesignDatabaseLinkFrame::ConnectStringEditChange()
{
    // Loading fills the same widgets and fires the same signals. Ready is false during that time,
    // so a freshly loaded link does not count as modified.
    if (Ready)
        SetModified(true);
}

void TOracleDesignDatabaseLinkFrame::UpdateUserControls()
{
    // The fields are only disabled, not emptied, so clearing the box brings the typed user back.
    // While it is checked, the SQL leaves these values out.
    const bool fixed = !CurrentUserCheckBox->isChecked();
    for (QWidget *w :
         std::initializer_list<QWidget *>{UserNameLabel, UserNameEdit, PasswordLabel, PasswordEdit})
        w->setEnabled(fixed);
}

void TOracleDesignDatabaseLinkFrame::UpdateAuthenticationControls()
{
    // The authentication user belongs to the SHARED form alone, so its fields follow that box and
    // keep their text while disabled.
    const bool shared = SharedCheckBox->isChecked();
    for (QWidget *w :
         std::initializer_list<QWidget *>{AuthenticationUserNameLabel, AuthenticationUserNameEdit,
                                          AuthenticationPasswordLabel, AuthenticationPasswordEdit})
        w->setEnabled(shared);
}

void TOracleDesignDatabaseLinkFrame::CurrentUserCheckBoxChange()
{
    UpdateUserControls();
    ConnectStringEditChange();
}

void TOracleDesignDatabaseLinkFrame::SharedCheckBoxChange()
{
    UpdateAuthenticationControls();
    ConnectStringEditChange();
}

void TOracleDesignDatabaseLinkFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TOracleDesignDatabaseLinkFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    // The caret position belongs to the preview's editor, so it is shown only while that tab is in
    // front.
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignDatabaseLinkFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

bool TOracleDesignDatabaseLinkFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    Domain.clear();
    // OpenObject gets three steps: reading the domain, resetting the page to a link with nothing
    // loaded, and filling it from the server.
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            query->Close();
            query->OpenSQL(QStringLiteral("SELECT * FROM GLOBAL_NAME"));
            // A global name of ORCL.EXAMPLE.COM leaves EXAMPLE.COM in Domain. Without a row Domain
            // stays empty and typed names are not completed.
            if (!query->Eof())
                Domain = OracleGlobalNameDomain(
                    query->FieldByName(QStringLiteral("GLOBAL_NAME"))->AsString());
            query->Close();
        },
        [this] {
            // The cleared record has an empty name, so SQL compared against it has no DROP.
            ClearOracleDatabaseLinkInfo(LoadedInfo);
            SharedCheckBox->setChecked(false);
            CurrentUserCheckBox->setChecked(false);
            UpdateUserControls();
            UpdateAuthenticationControls();
        },
        [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

bool TOracleDesignDatabaseLinkFrame::LoadDefinition()
{
    // Holds back the modified mark while the widgets are filled; both ways out below set it to
    // true again.
    Ready = false;
    BeginWait();
    TOracleDatabaseLinkInfo info;
    // The load goes into a local record, so after an error LoadedInfo and the fields keep their
    // values. A link that is not found still counts as loaded and blanks them.
    if (!LoadOracleDatabaseLinkInfo(Connection, Schema, TDesignObjectFrame::GetObjectName(),
                                    info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    ConnectStringEdit->setText(info.ConnectString);
    SharedCheckBox->setChecked(info.Shared);
    // Called directly because setChecked sends no signal when the box already had that state.
    UpdateAuthenticationControls();
    CurrentUserCheckBox->setChecked(info.CurrentUser);
    UpdateUserControls();
    UserNameEdit->setText(info.UserName);
    // The loaded password is empty, so this also removes one typed before the load.
    PasswordEdit->setText(info.Password);
    AuthenticationUserNameEdit->setText(info.AuthUserName);
    AuthenticationPasswordEdit->setText(info.AuthPassword);
    EndWait();
    Ready = true;
    return true;
}

// Turns a failed load into EAbort, which ShowSaveError passes over, so the user does not see the
// same error twice.
void TOracleDesignDatabaseLinkFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

// Reads disabled fields too and leaves it to the generator to ignore what does not apply.
// SharedKnown keeps its default here; the generator looks at the loaded record's flag.
TOracleDatabaseLinkInfo TOracleDesignDatabaseLinkFrame::EditedInfo(const QString &Name) const
{
    TOracleDatabaseLinkInfo info;
    info.Owner = Schema;
    info.Name = Name;
    info.ConnectString = ConnectStringEdit->text().trimmed();
    info.UserName = UserNameEdit->text().trimmed();
    info.AuthUserName = AuthenticationUserNameEdit->text().trimmed();
    // Passwords are not trimmed, unlike the other texts, since a blank can be part of one.
    info.Password = PasswordEdit->text();
    info.AuthPassword = AuthenticationPasswordEdit->text();
    info.Shared = SharedCheckBox->isChecked();
    info.CurrentUser = CurrentUserCheckBox->isChecked();
    return info;
}

QStringList TOracleDesignDatabaseLinkFrame::BuildSQL(const QString &Name, bool IsNew, bool SaveAs,
                                                     bool Masked) const
{
    const TOracleDatabaseLinkInfo info = EditedInfo(Name);
    // A new link or a copy is not compared with LoadedInfo, so the loaded link is not dropped.
    if (IsNew || SaveAs)
        return GenerateOracleDatabaseLinkCreateSQL(info, Masked);
    return GenerateOracleDatabaseLinkSQL(info, LoadedInfo, Masked);
}

QStringList TOracleDesignDatabaseLinkFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                        bool SaveAs)
{
    return BuildSQL(Name, IsNew, SaveAs, false);
}

QStringList TOracleDesignDatabaseLinkFrame::GetPreviewSQL(bool Full)
{
    // Full shows the whole CREATE even for an existing link; otherwise the preview holds only what
    // a save would run, which is nothing for an unchanged link.
    return BuildSQL(GetObjectName(), GetIsNew() || Full, false, true);
}

QString TOracleDesignDatabaseLinkFrame::Masked(const QString &Text) const
{
    // The second call works on the result of the first, so both typed passwords are masked in the
    // same text.
    return MaskOraclePassword(MaskOraclePassword(Text, PasswordEdit->text()),
                              AuthenticationPasswordEdit->text());
}

bool TOracleDesignDatabaseLinkFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

QString TOracleDesignDatabaseLinkFrame::NameFromPrompt(const QString &Entered) const
{
    // Trimmed first, so that a trailing blank does not end up between the name and the domain:
    // "SALES " becomes SALES.EXAMPLE.COM for the domain EXAMPLE.COM.
    return CompleteOracleDatabaseLinkName(Entered.trimmed(), Domain);
}

void TOracleDesignDatabaseLinkFrame::ShowSaveError(const std::exception &E)
{
    if (dynamic_cast<const EAbort *>(&E))
        return;
    // A server message may quote part of the failed statement, passwords included, so it is masked
    // before it is shown.
    QString message = Masked(MessageOf(E));
    if (!FRestoredNote.isEmpty())
        message += QStringLiteral("\n\n") + FRestoredNote;
    // Cleared once used, so a later failure does not claim again that the link was restored.
    FRestoredNote.clear();
    ShowError(message);
}

// Returns false when there is nothing to restore, true once the old link exists again, and throws
// when it is lost. An Executed of 1 means the DROP succeeded and the CREATE did not; at 0 the old
// link still stands.
bool TOracleDesignDatabaseLinkFrame::RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed)
{
    // Only the drop ran: the loaded link is gone.
    if (IsNew || SaveAs || Executed != 1 || LoadedInfo.Name.isEmpty() || !Connection)
        return false;
    const TOracleDatabaseLinkInfo edited = EditedInfo(GetObjectName());
    TOracleDatabaseLinkInfo old = LoadedInfo;
    // Stays true for a link that needs no password, such as one for the current user. Each block
    // below can only turn it false: if the loaded user was SCOTT and the field now says HR,
    // SCOTT's password is not at hand.
    bool known = true;
    // The old passwords are known only where the user typed them for the same user.
    if (!old.CurrentUser && !old.UserName.isEmpty()) {
        known = known && !edited.CurrentUser && edited.UserName == old.UserName &&
                !edited.Password.isEmpty();
        old.Password = edited.Password;
    }
    // Judged apart from the connect user, since a shared link can need both passwords and one
    // missing is enough to prevent the restore.
    if (old.Shared && !old.AuthUserName.isEmpty()) {
        known = known && edited.Shared && edited.AuthUserName == old.AuthUserName &&
                !edited.AuthPassword.isEmpty();
        old.AuthPassword = edited.AuthPassword;
    }
    if (!known)
        throw Exception(UIStrings::OraLinkGone(LoadedInfo.Name));
    try {
        // The lines are joined into one script because the CREATE is spread over several of them
        // and only its last ends with the semicolon.
        Connection->ExecuteScript(GenerateOracleDatabaseLinkCreateSQL(old).join(u'\n'),
                                  QStringLiteral(";"));
    } catch (const std::exception &E) {
        // Names the lost link first and adds the reason, so the user learns that the link is gone
        // and not just that a statement failed.
        throw Exception(UIStrings::OraLinkGone(LoadedInfo.Name) + u'\n' + MessageOf(E));
    }
    // Kept for ShowSaveError, which adds it to the message of the failed save.
    FRestoredNote = UIStrings::OraLinkRestored();
    return true;
}

void TOracleDesignDatabaseLinkFrame::ReloadAfterFailedSave()
{
    // Keeps the edits: only what the page compares with follows the server.
    TOracleDatabaseLinkInfo info;
    // If the link is gone, the load succeeds with an empty record, so the next save writes a
    // CREATE without a DROP. If the load fails, the former LoadedInfo stays.
    if (LoadOracleDatabaseLinkInfo(Connection, Schema, GetObjectName(), info))
        LoadedInfo = info;
    // The edits in the widgets have not reached the server, so the page must still count as
    // modified.
    SetModified(true);
}
