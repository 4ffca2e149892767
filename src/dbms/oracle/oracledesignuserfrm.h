#pragma once

// The designer of an Oracle user: authentication, password expiry, tablespaces, quotas,
// profile, account lock and system privileges.

#include "dbms/oracle/oracleaccountfrm.h"
#include "dbms/oracle/oracleuserinfo.h"

class QAction;
class QCheckBox;
class QMenu;
class TMStringGrid;

class TOracleDesignUserFrame : public TOracleAccountFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignUserFrame(QWidget *AOwner = nullptr);

    enum { qcTablespace = 1, qcQuota = 2 };

    QWidget *GeneralTab = nullptr;
    QLineEdit *UserNameEdit = nullptr;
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

    // The user as last loaded (cleared for a new one), its password the placeholder.
    TOracleUserInfo LoadedInfo;

    // Also the quota grid's modified flag.
    void SetModified(bool Value) override;
    bool GetModified() const override;
    bool Open() override;

    void AddQuotaBtnClick();
    void DeleteQuotaBtnClick();
    void ResetQuotaMenuClick();
    void QuotasGridContextPopup(const QPoint &Position);
    TOracleUserInfo EditedInfo(const QString &Name) const;

protected:
    QStringList BuildSQL(const QString &Name, bool IsNew, bool SaveAs, bool Masked) override;
    bool LoadDefinition() override;
    QString DefaultName() const override;
    // Also the expiry check and the distinguished name.
    void UpdateAuthenticationControls() override;
};
