#pragma once

// The designer of an Oracle role: its identification and its system privileges.

#include "dbms/oracle/oracleaccountfrm.h"
#include "dbms/oracle/oracleroleinfo.h"

class QLabel;
class QTimer;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TOracleDesignRoleFrame : public TOracleAccountFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignRoleFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignRoleFrame() override;

    QWidget *GeneralTab = nullptr;
    QLineEdit *RoleNameEdit = nullptr;
    QLabel *PasswordLabel = nullptr;
    QLabel *ConfirmPasswordLabel = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *RolePrivilegesFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The role as last loaded (cleared for a new one), its password the placeholder.
    TOracleRoleInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;

    void RoleNameEditChange();
    void AuthenticationComboBoxChange();
    TOracleRoleInfo EditedInfo(const QString &Name) const;

protected:
    QStringList BuildSQL(const QString &Name, bool IsNew, bool SaveAs, bool Masked) override;
    bool LoadDefinition() override;
    QString DefaultName() const override;
    void AccountPageChanged() override;

private:
    // The password boxes follow the authentication.
    void UpdateAuthenticationControls();
};
