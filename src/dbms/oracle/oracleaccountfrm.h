#pragma once

// What the Oracle user and role designers share: the account's name edit (editable only while
// the account is new), the authentication box with its password and confirmation, the tab that
// cannot be left while the confirmation differs, and the save, which checks the confirmation,
// never creates an account with the placeholder as its password, and shows no password in an
// error.

#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QLineEdit;

class TOracleAccountFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleAccountFrame(QWidget *AOwner = nullptr);

    QComboBox *AuthenticationComboBox = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QLineEdit *ConfirmPasswordEdit = nullptr;

    // The trimmed text of the name edit.
    QString GetObjectName() const override;
    void SetObjectName(const QString &Name) override;
    void SetIsNew(bool Value) override;
    void UpdateCaption() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // The statements with the password masked.
    QStringList GetPreviewSQL(bool Full) override;
    void UpdateCommandStates() override;

    // False, after an error box, when the password authentication's confirmation differs.
    bool CheckPasswordConfirmed();
    bool IsPasswordAuthentication() const;

protected:
    // The subclass's name edit, then its tabs, then InitAccount.
    void InitAccount(QLineEdit *NameEdit);
    // The statements of a save (Masked: for the preview).
    virtual QStringList BuildSQL(const QString &Name, bool IsNew, bool SaveAs, bool Masked) = 0;
    // Loads the account into the controls; false after an error, which has been shown.
    virtual bool LoadDefinition() = 0;
    // The name a new account's prompt proposes.
    virtual QString DefaultName() const = 0;
    // The tab shown changed (and the confirmation allowed it).
    virtual void AccountPageChanged() = 0;
    void ReloadObject() override;

private:
    QLineEdit *FNameEdit = nullptr;
    int FShownTab = 0;
    bool FRevertingTab = false;
};
