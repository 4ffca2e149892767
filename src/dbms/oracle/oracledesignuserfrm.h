#pragma once

// The designer of an Oracle user: authentication, password expiry, tablespaces, quotas,
// profile, account lock and system privileges.

#include "dbms/oracle/oracleaccountfrm.h"
#include "dbms/oracle/oracleuserinfo.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QTimer;
class TMStringGrid;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TOracleDesignUserFrame : public TOracleAccountFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignUserFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignUserFrame() override;

    enum { qcTablespace = 1, qcQuota = 2 };

    QWidget *GeneralTab = nullptr;
    QLineEdit *UserNameEdit = nullptr;
    QLabel *PasswordLabel = nullptr;
    QLabel *ConfirmPasswordLabel = nullptr;
    QCheckBox *ExpirePasswordCheckBox = nullptr;
    QLabel *DNLabel = nullptr;
    QLineEdit *DNEdit = nullptr;
    QComboBox *DefaultTablespaceComboBox = nullptr;
    QComboBox *TmpTablespaceComboBox = nullptr;
    QComboBox *ProfileComboBox = nullptr;
    QCheckBox *LockAccountCheckBox = nullptr;
    QWidget *QuotasTab = nullptr;
    QToolButton *AddQuotaBtn = nullptr;
    QToolButton *DeleteQuotaBtn = nullptr;
    TMStringGrid *QuotasGrid = nullptr;
    QMenu *QuotaPopupMenu = nullptr;
    QAction *ResetQuotaMenu = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *UserPrivilegesFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The user as last loaded (cleared for a new one), its password the placeholder.
    TOracleUserInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;

    void UserNameEditChange();
    void AuthenticationComboBoxChange();
    void AddQuotaBtnClick();
    void DeleteQuotaBtnClick();
    void ResetQuotaMenuClick();
    void QuotasGridContextPopup(const QPoint &Position);
    TOracleUserInfo EditedInfo(const QString &Name) const;

protected:
    QStringList BuildSQL(const QString &Name, bool IsNew, bool SaveAs, bool Masked) override;
    bool LoadDefinition() override;
    QString DefaultName() const override;
    void AccountPageChanged() override;

private:
    void UpdateAuthenticationControls();
};
