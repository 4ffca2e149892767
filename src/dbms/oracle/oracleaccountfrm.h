#pragma once

// What the Oracle user and role designers share: the account's name edit (editable only while
// the account is new), the authentication box with its password and confirmation, the system
// privileges, the "SQL Preview" tab, the tab that cannot be left while the confirmation
// differs, and the save, which checks the confirmation, never creates an account with the
// placeholder as its password, and shows no password in an error.

#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TOracleAccountFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleAccountFrame(QWidget *AOwner = nullptr);
    ~TOracleAccountFrame() override;

    QComboBox *AuthenticationComboBox = nullptr;
    QLabel *PasswordLabel = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QLabel *ConfirmPasswordLabel = nullptr;
    QLineEdit *ConfirmPasswordEdit = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The trimmed text of the name edit.
    QString GetObjectName() const override;
    void SetObjectName(const QString &Name) override;
    void SetIsNew(bool Value) override;
    void UpdateCaption() override;
    // Also the privileges' modified flag.
    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // The statements with the password masked.
    QStringList GetPreviewSQL(bool Full) override;
    void UpdateCommandStates() override;

    // False, after an error box, when the password authentication's confirmation differs.
    bool CheckPasswordConfirmed();
    bool IsPasswordAuthentication() const;
    // Marks the page modified once it is filled.
    void AccountEditChange();
    void AuthenticationComboBoxChange();

protected:
    // The password labels and edits on Parent, masked.
    void CreatePasswordControls(QWidget *Parent);
    // After the subclass's tabs: the SQL Preview tab, the handlers of the name, the password
    // edits and the authentication, the idle timer.
    void InitAccount(QLineEdit *NameEdit, TPrivilegesFrame *Privileges);
    // The statements of a save (Masked: for the preview).
    virtual QStringList BuildSQL(const QString &Name, bool IsNew, bool SaveAs, bool Masked) = 0;
    // Loads the account into the controls; false after an error, which has been shown.
    virtual bool LoadDefinition() = 0;
    // The name a new account's prompt proposes.
    virtual QString DefaultName() const = 0;
    // The controls that follow the authentication.
    virtual void UpdateAuthenticationControls();
    void ReloadObject() override;

private:
    void PageControlPageChanged();
    QLineEdit *FNameEdit = nullptr;
    TPrivilegesFrame *FPrivileges = nullptr;
    int FShownTab = 0;
    bool FRevertingTab = false;
};
