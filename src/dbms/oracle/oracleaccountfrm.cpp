#include "dbms/oracle/oracleaccountfrm.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/oracle/oraclepassword.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"
#include "shell/dialogs/dialoghelpers.h"
#include "shell/entertextdlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

TOracleAccountFrame::TOracleAccountFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner) {}

void TOracleAccountFrame::InitAccount(QLineEdit *NameEdit)
{
    FNameEdit = NameEdit;
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int Index) {
        if (FRevertingTab)
            return;
        if (!CheckPasswordConfirmed()) {
            FRevertingTab = true;
            PageControl->setCurrentIndex(FShownTab);
            FRevertingTab = false;
            ConfirmPasswordEdit->setFocus();
            return;
        }
        FShownTab = Index;
        AccountPageChanged();
    });
}

QString TOracleAccountFrame::GetObjectName() const
{
    return FNameEdit ? FNameEdit->text().trimmed() : TDesignObjectFrame::GetObjectName();
}

void TOracleAccountFrame::SetObjectName(const QString &Name)
{
    // Setting the name is no edit of the user's.
    const bool ready = Ready;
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
    return AuthenticationComboBox->currentText() == UIStrings::OraAuthPassword();
}

bool TOracleAccountFrame::CheckPasswordConfirmed()
{
    if (!IsPasswordAuthentication() || PasswordEdit->text() == ConfirmPasswordEdit->text())
        return true;
    QMessageBox::critical(window(), UIStrings::ErrorCaption(), UIStrings::PasswordMismatch(),
                          QMessageBox::Ok);
    ConfirmPasswordEdit->setFocus();
    return false;
}

QStringList TOracleAccountFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    return BuildSQL(Name, IsNew, SaveAs, false);
}

QStringList TOracleAccountFrame::GetPreviewSQL(bool Full)
{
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
        FollowKeptStatements(name, IsNew, SaveAs, kept);
        return false;
    }

    SetObjectName(name);
    try {
        DoObjectChanged(IsNew, GetObjectName(), GetObjectType());
    } catch (const std::exception &E) {
        ShowError(E);
    }
    SetIsNew(false);
    if (!LoadDefinition())
        return false;
    SetModified(false);
    return true;
}
