/*
 * Drives a designer page for one account: a subclass supplies the statements and the loading,
 * while editing, tab changes, preview and saving are handled here. Edits of the name, password,
 * authentication and privileges all reach AccountEditChange, which marks the page modified only
 * while Ready is set. Preview and save both go through BuildSQL and differ in its masking
 * argument. A subclass has to create the authentication box and call CreatePasswordControls before
 * InitAccount, which connects to those controls.
 */
#include "dbms/oracle/oracleaccountfrm.h"

#include "controls/MSynEdit.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/oracle/oraclepassword.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/dialogs/dialoghelpers.h"
#include "shell/entertextdlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace
{
constexpr int OracleDialect = 4;
} // namespace

TOracleAccountFrame::TOracleAccountFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner) {}

TOracleAccountFrame::~TOracleAccountFrame()
{
    // The timer is created in InitAccount. Stopping it first keeps its callback away from a page
    // that is being destroyed.
    if (IdleTimer)
        IdleTimer->stop();
}

void TOracleAccountFrame::CreatePasswordControls(QWidget *Parent)
{
    PasswordEdit = PgDesignerParts::Edit(Parent, QStringLiteral("PasswordEdit"));
    ConfirmPasswordEdit = PgDesignerParts::Edit(Parent, QStringLiteral("ConfirmPasswordEdit"));
    for (QLineEdit *edit : {PasswordEdit, ConfirmPasswordEdit}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(220);
    }
    PasswordLabel = PgDesignerParts::Label(Parent, QStringLiteral("PasswordLabel"),
                                           UIStrings::OraPasswordLabel());
    ConfirmPasswordLabel = PgDesignerParts::Label(Parent, QStringLiteral("ConfirmPasswordLabel"),
                                                  UIStrings::OraConfirmPasswordLabel());
}

void TOracleAccountFrame::InitAccount(QLineEdit *NameEdit, TPrivilegesFrame *Privileges)
{
    FNameEdit = NameEdit;
    FPrivileges = Privileges;
    FPrivileges->OnPrivilegesChange = [this](TPrivilegesFrame *) { AccountEditChange(); };

    SQLPreviewTab = PgDesignerParts::AddPage(PageControl, QStringLiteral("SQLPreviewTab"),
                                             UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    PgDesignerParts::FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    for (QLineEdit *edit : {FNameEdit, PasswordEdit, ConfirmPasswordEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { AccountEditChange(); });
    connect(AuthenticationComboBox, &QComboBox::currentIndexChanged, this,
            [this] { AuthenticationComboBoxChange(); });
    // Qt emits currentChanged after the switch, so a failed check can only switch back. FShownTab
    // holds the last page that passed: going from 0 to 2 with differing passwords returns to 0 and
    // leaves FShownTab at 0.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int Index) {
        if (FRevertingTab)
            return;
        if (!CheckPasswordConfirmed()) {
            // setCurrentIndex emits currentChanged again before it returns; without the flag the
            // nested call would repeat the check and its error box.
            FRevertingTab = true;
            PageControl->setCurrentIndex(FShownTab);
            FRevertingTab = false;
            ConfirmPasswordEdit->setFocus();
            return;
        }
        FShownTab = Index;
        PageControlPageChanged();
    });
    UpdateAuthenticationControls();
    IdleTimer = CreateIdleTimer(this, [this] { UpdateCommandStates(); });
    UpdateCommandStates();
}

void TOracleAccountFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    // While Ready is false the privileges keep their own flag, so clearing the page's flag then
    // can still leave GetModified true.
    if (Ready && FPrivileges)
        FPrivileges->SetModified(Value);
}

bool TOracleAccountFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || (FPrivileges && FPrivileges->GetModified());
}

void TOracleAccountFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (SQLPreviewTab && PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleAccountFrame::ShowContextHelp()
{
    if (SQLPreviewTab && PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

void TOracleAccountFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TOracleAccountFrame::AccountEditChange()
{
    if (Ready)
        SetModified(true);
}

void TOracleAccountFrame::AuthenticationComboBoxChange()
{
    UpdateAuthenticationControls();
    AccountEditChange();
}

void TOracleAccountFrame::UpdateAuthenticationControls()
{
    const bool password = IsPasswordAuthentication();
    // The element type is spelled out because the list mixes labels and edits. Disabled edits keep
    // their text, so IsPasswordAuthentication has to be asked before that text is used.
    for (QWidget *w : std::initializer_list<QWidget *>{PasswordLabel, PasswordEdit,
                                                       ConfirmPasswordLabel, ConfirmPasswordEdit})
        w->setEnabled(password);
}

QString TOracleAccountFrame::GetObjectName() const
{
    return FNameEdit ? FNameEdit->text().trimmed() : TDesignObjectFrame::GetObjectName();
}

void TOracleAccountFrame::SetObjectName(const QString &Name)
{
    // Setting the name is no edit of the user's.
    const bool ready = Ready;
    // setText emits textChanged at once, which would reach AccountEditChange. The earlier value is
    // restored rather than true, so a call made while Ready is false leaves it false.
    Ready = false;
    if (FNameEdit)
        FNameEdit->setText(Name);
    Ready = ready;
    TDesignObjectFrame::SetObjectName(Name);
}

void TOracleAccountFrame::SetIsNew(bool Value)
{
    TDesignObjectFrame::SetIsNew(Value);
    if (FNameEdit)
        FNameEdit->setEnabled(Value);
}

void TOracleAccountFrame::UpdateCaption()
{
    QWidget *page = parentWidget();
    if (!page || GetObjectName().isEmpty())
        return;
    page->setWindowTitle(GetObjectName() + QStringLiteral(" (") + ConnectionName + u')');
}

void TOracleAccountFrame::UpdateCommandStates()
{
    if (!FNameEdit)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
}

bool TOracleAccountFrame::IsPasswordAuthentication() const
{
    // Compares the displayed text, so the box has to be filled from the same UIStrings entry.
    return AuthenticationComboBox->currentText() == UIStrings::OraAuthPassword();
}

bool TOracleAccountFrame::CheckPasswordConfirmed()
{
    // Two empty edits count as equal and pass.
    if (!IsPasswordAuthentication() || PasswordEdit->text() == ConfirmPasswordEdit->text())
        return true;
    QMessageBox::critical(window(), UIStrings::ErrorCaption(), UIStrings::PasswordMismatch(),
                          QMessageBox::Ok);
    ConfirmPasswordEdit->setFocus();
    return false;
}

QStringList TOracleAccountFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // Unmasked, because SaveObject executes this text.
    return BuildSQL(Name, IsNew, SaveAs, false);
}

QStringList TOracleAccountFrame::GetPreviewSQL(bool Full)
{
    // Full asks for the script of a new account even when the account already exists.
    return BuildSQL(GetObjectName(), GetIsNew() || Full, false, true);
}

void TOracleAccountFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

bool TOracleAccountFrame::SaveObject(bool IsNew, bool SaveAs)
{
    if (!CheckConnectionFree(Connection))
        return false;
    // Checked here too: a save need not leave the tab.
    if (!CheckPasswordConfirmed())
        return false;
    // Kept for both error handlers, which pass it to ShowOracleMaskedError; empty under any other
    // authentication.
    const QString password = IsPasswordAuthentication() ? PasswordEdit->text() : QString();
    QString name = GetObjectName();
    QStringList script;
    try {
        if (name.isEmpty() || SaveAs) {
            if (name.isEmpty())
                name = DefaultName();
            if (SaveAs)
                name += CopyNameSuffix();
            if (!EnterText(GetNameCaption(), UIStrings::PleaseEnterName(), name))
                return false;
            name = name.trimmed();
        }
        script = GenerateSQL(name, IsNew, SaveAs);
    } catch (const std::exception &E) {
        ShowOracleMaskedError(E, password);
        return false;
    }
    // For an existing account an empty script means there was nothing to change and counts as
    // saved; for a new account or a copy nothing would be created, so the save fails.
    if (script.join(u'\n').trimmed().isEmpty()) {
        if (IsNew || SaveAs)
            return false;
        SetModified(false);
        ShowInformationBox(this, UIStrings::NothingNeededSaving());
        return true;
    }

    int kept = 0;
    try {
        if (!Connection)
            throw Exception(UIStrings::NoConnectionToSave());
        Connection->ExecuteScript(script.join(u'\n'), QStringLiteral(";"), &kept);
    } catch (const std::exception &E) {
        ShowOracleMaskedError(E, password);
        // Oracle commits each DDL statement as it runs, so those before the failure stay on the
        // server. The value ExecuteScript left in kept is passed on for that case.
        FollowKeptStatements(name, IsNew, SaveAs, kept);
        return false;
    }

    // The script has run, so a failure from here on undoes nothing on the server. The name is set
    // first because DoObjectChanged is given GetObjectName().
    SetObjectName(name);
    try {
        DoObjectChanged(IsNew, GetObjectName(), GetObjectType());
    } catch (const std::exception &E) {
        ShowError(E);
    }
    SetIsNew(false);
    // False here means only that the reload failed, not that the statements did; the modified flag
    // is then not cleared below.
    if (!LoadDefinition())
        return false;
    SetModified(false);
    return true;
}
