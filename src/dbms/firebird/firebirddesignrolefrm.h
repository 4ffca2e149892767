#pragma once

// The designer of a Firebird role: a new role's name and the comment. The name of an existing
// role cannot be edited here.

#include "dbms/firebird/firebirdnameddesignfrm.h"
#include "dbms/firebird/firebirdroleinfo.h"

class QLineEdit;

class TFirebirdDesignRoleFrame : public TFirebirdNamedDesignFrame
{
    Q_OBJECT
public:
    explicit TFirebirdDesignRoleFrame(QWidget *AOwner = nullptr);

    QLineEdit *RoleNameEdit = nullptr;

    // The role as last loaded (cleared for a new one): what a save compares with.
    TFirebirdRoleInfo LoadedInfo;

    // The name edit's text, trimmed.
    QString GetObjectName() const override;
    // Also into the name edit.
    void SetObjectName(const QString &Name) override;
    // The name edit is enabled exactly for a new role.
    void SetIsNew(bool Value) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;

    void RoleNameEditChange();

    TFirebirdRoleInfo EditedInfo(const QString &Name) const;

protected:
    void ClearLoaded() override;
    bool LoadInfo() override;
};
