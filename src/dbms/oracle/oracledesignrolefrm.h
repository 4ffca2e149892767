#pragma once

// The designer of an Oracle role: its identification and its system privileges.

#include "dbms/oracle/oracleaccountfrm.h"
#include "dbms/oracle/oracleroleinfo.h"

class TOracleDesignRoleFrame : public TOracleAccountFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignRoleFrame(QWidget *AOwner = nullptr);

    QWidget *GeneralTab = nullptr;
    QLineEdit *RoleNameEdit = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *RolePrivilegesFrame = nullptr;

    // The role as last loaded (cleared for a new one), its password the placeholder.
    TOracleRoleInfo LoadedInfo;

    bool Open() override;
    TOracleRoleInfo EditedInfo(const QString &Name) const;

protected:
    QStringList BuildSQL(const QString &Name, bool IsNew, bool SaveAs, bool Masked) override;
    bool LoadDefinition() override;
    QString DefaultName() const override;
};
