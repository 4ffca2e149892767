#pragma once

// The designer of an Oracle database link: connect string, fixed or current user, shared link
// authentication. Every change is saved as a drop and a complete create; the passwords typed
// reach only the statements run, never the preview or an error shown, and a create that fails
// after the drop puts the old link back or says that it is gone.

#include "dbms/oracle/oracledatabaselinkinfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;
class TSQLPreviewFrame;

class TOracleDesignDatabaseLinkFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignDatabaseLinkFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignDatabaseLinkFrame() override;

    QWidget *GeneralTab = nullptr;
    QLineEdit *ConnectStringEdit = nullptr;
    QLabel *UserNameLabel = nullptr;
    QLineEdit *UserNameEdit = nullptr;
    QLabel *PasswordLabel = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QCheckBox *CurrentUserCheckBox = nullptr;
    QCheckBox *SharedCheckBox = nullptr;
    QGroupBox *AuthenticationGroupBox = nullptr;
    QLabel *AuthenticationUserNameLabel = nullptr;
    QLineEdit *AuthenticationUserNameEdit = nullptr;
    QLabel *AuthenticationPasswordLabel = nullptr;
    QLineEdit *AuthenticationPasswordEdit = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The link as last loaded (cleared for a new one): what a save compares with.
    TOracleDatabaseLinkInfo LoadedInfo;
    // The domain of the local database, which a one-part name is completed with.
    QString Domain;

    // Reads the global name, then loads the link; an error is shown and the page does not open.
    bool Open() override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // The statements with the passwords masked.
    QStringList GetPreviewSQL(bool Full) override;
    void UpdateCommandStates() override;

    TOracleDatabaseLinkInfo EditedInfo(const QString &Name) const;
    void ConnectStringEditChange();
    void CurrentUserCheckBoxChange();
    void SharedCheckBoxChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

protected:
    void ReloadObject() override;
    // A one-part name is completed with the local domain.
    QString NameFromPrompt(const QString &Entered) const override;
    // The create failed behind the drop: the loaded link is created again with the passwords
    // typed for its users; without them, or when that fails, the error says the link is gone.
    bool RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed) override;
    // Keeps the edits; only what the page compares with follows the server.
    void ReloadAfterFailedSave() override;
    // With the typed passwords masked, and a word that the old link was put back.
    void ShowSaveError(const std::exception &E) override;

private:
    bool LoadDefinition();
    QStringList BuildSQL(const QString &Name, bool IsNew, bool SaveAs, bool Masked) const;
    QString Masked(const QString &Text) const;
    QString FRestoredNote;
    void UpdateUserControls();
    void UpdateAuthenticationControls();
};
