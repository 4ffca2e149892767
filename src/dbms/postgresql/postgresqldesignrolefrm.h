#pragma once

// The designer of a PostgreSQL user, role or group: login right (set by the page for a new
// one), password with its confirmation, expiry, connection limit, memberships with admin
// option, settings, comment and rights. The stored password never reaches the page: a login
// role shows a placeholder, and only a typed password is written, masked in the preview and
// in error messages.

#include "dbms/postgresql/postgresqlobjectfrm.h"
#include "dbms/postgresql/postgresqlrolesql.h"
#include "shell/pages/pageframes.h"

class QCheckBox;
class QDateTimeEdit;
class QFormLayout;
class QLineEdit;
class QSpinBox;
class TMStringGrid;

class TPostgreSQLDesignRoleFrame : public TPostgreSQLObjectFrame, public TCanLoginFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignRoleFrame(QWidget *AOwner = nullptr);

    enum { mcName = 0, mcGrant = 1, mcAdminOption = 2 };
    enum { ccParameter = 1, ccValue = 2 };

    QFormLayout *GeneralLayout = nullptr;
    QLineEdit *RoleNameEdit = nullptr;
    QLineEdit *PasswordEdit = nullptr;
    QLineEdit *ConfirmPasswordEdit = nullptr;
    QCheckBox *ExpiryDateCheckBox = nullptr;
    QDateTimeEdit *ExpiryDateCtrl = nullptr;
    QSpinBox *ConnectionLimitEdit = nullptr;
    QCheckBox *CanLoginCheckBox = nullptr;
    QWidget *MemberOfTab = nullptr;
    QToolButton *GrantAllBtn = nullptr;
    QToolButton *RevokeAllBtn = nullptr;
    TMStringGrid *MemberOfGrid = nullptr;
    QWidget *ConfigurationTab = nullptr;
    QToolButton *AddParameterBtn = nullptr;
    QToolButton *DeleteParameterBtn = nullptr;
    TMStringGrid *ConfigParametersGrid = nullptr;
    QCheckBox *InheritCheckBox = nullptr;
    QCheckBox *SuperUserCheckBox = nullptr;
    QCheckBox *CreateDatabaseCheckBox = nullptr;
    QCheckBox *CreateRoleCheckBox = nullptr;
    QCheckBox *UpdateSystemCatalogCheckBox = nullptr;

    // The role as last loaded (cleared for a new one), its password the placeholder.
    TPostgreSQLRoleInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    // The name edit, trimmed: a rename is typed there.
    QString GetObjectName() const override;
    void SetObjectName(const QString &Name) override;
    // "name (connection)": roles belong to the whole server.
    void UpdateCaption() override;
    // Refuses a password that does not match its confirmation, and a copy whose password is
    // the placeholder; errors are shown with the password masked.
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // The statements with the password masked.
    QStringList GetPreviewSQL(bool Full) override;
    void UpdateCommandStates() override;
    void SetCanLogin(bool Value) override;

    void RoleNameEditChange();
    void SuperUserCheckBoxChange();
    void CanLoginCheckBoxChange();
    // False (and the error shown) when the password and its confirmation differ.
    bool CheckPasswordConfirmed();
    void MemberOfGridSetCheckboxState(int ACol, int ARow, bool Checked);
    void GrantAllBtnClick();
    void RevokeAllBtnClick();
    void AddParameterBtnClick();
    void DeleteParameterBtnClick();

    TPostgreSQLRoleInfo EditedInfo(const QString &Name) const;

protected:
    QString GetNameCaption() const override;
    // The roles it may belong to and the settings it may set.
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;

private:
    QStringList BuildSQL(const QString &Name, bool IsNew, bool SaveAs, bool Masked);
    QStringList FSettingNames;
    bool FHasCatalogUpdate = false;
    bool FRevertingTab = false;
    int FShownTab = 0;
};
