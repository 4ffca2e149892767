#pragma once

// The designer of a MySQL account (user@host): its password, resource limits and SSL
// requirement, and its global privileges, on four tabs with a statement preview. The stored
// password is never loaded: the password edits show a placeholder that, left as it is, keeps
// the password; nothing the page shows or reports carries a typed password.

#include "dbms/mysql/mysqluserinfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TMySQLDesignUserFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TMySQLDesignUserFrame(QWidget *AOwner = nullptr);
    ~TMySQLDesignUserFrame() override;

    // "General"
    QWidget *GeneralTab = nullptr;
    QLineEdit *UserNameEdit = nullptr;
    QLineEdit *HostEdit = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QLineEdit *ConfirmPasswordEdit = nullptr;
    QCheckBox *UseOldPasswordCheckBox = nullptr;
    // "Advance"
    QWidget *AdvanceTab = nullptr;
    QLineEdit *MaxQueriesEdit = nullptr;
    QLineEdit *MaxUpdatesEdit = nullptr;
    QLineEdit *MaxConnectionsEdit = nullptr;
    QLineEdit *MaxUserConnectionsEdit = nullptr;
    QLabel *NoteLabel = nullptr;
    QComboBox *SSLTypeComboBox = nullptr;
    QLineEdit *IssuerEdit = nullptr;
    QLineEdit *SubjectEdit = nullptr;
    QLineEdit *CipherEdit = nullptr;
    // "Security", "SQL Preview"
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *UserPrivilegesFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The account as last loaded (cleared for a new one), its password the placeholder.
    TMySQLUserInfo LoadedUser;

    void SetConnection(TMConnection *Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    // Also puts the user and host parts into their edits.
    void SetObjectName(const QString &Name) override;
    void UpdateCaption() override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // The statements with every password shown as the placeholder.
    QStringList GetPreviewSQL(bool Full) override;

    // Loads the account named by the edits into LoadedUser and the controls; false after an
    // error (shown).
    bool LoadUser();
    // The edited account named Name (user@host); raises where a limit is not a number.
    TMySQLUserInfo BuildUserInfo(const QString &Name) const;
    // The trimmed user and host edits joined by "@".
    QString EditedName() const;
    // False, after telling the user, while the two password edits differ.
    bool CheckPasswordConfirmed();

    void UserNameEditChange();
    // Drops every typed character but digits and "."; backspace and Enter pass.
    static void MaxQueriesEditKeyPress(QObject *Sender, QChar &Key);
    void SSLTypeComboBoxSelect();
    // Refuses to leave a tab while the password confirmation differs.
    void PageControlChanging(bool &AllowChange);
    void PageControlPageChanged();
    void IdleTimerTimer();

protected:
    void ReloadObject() override;
    void ReloadAfterFailedSave() override;
    void UpdateCommandStates() override;

private:
    void CreateGeneralTab();
    void CreateAdvanceTab();
    void CreateOtherTabs();
    // The statements of GenerateSQL, the passwords masked when Masked.
    QStringList BuildSQL(const QString &Name, bool IsNew, bool SaveAs, bool Masked);
    bool Named() const;

    // The tab shown before the current one, where a refused change goes back to.
    int FShownTab = 0;
    bool FRevertingTab = false;
};
