#pragma once

// The designer of a PostgreSQL domain: underlying type with length and scale, default, one
// check, NOT NULL, owner and comment.

#include "dbms/postgresql/postgresqldomaininfo.h"
#include "dbms/postgresql/postgresqlobjectfrm.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;

class TPostgreSQLDesignDomainFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignDomainFrame(QWidget *AOwner = nullptr);

    QComboBox *UnderlyingTypeSchemaComboBox = nullptr;
    QComboBox *UnderlyingTypeComboBox = nullptr;
    QLineEdit *LengthEdit = nullptr;
    QLineEdit *ScaleEdit = nullptr;
    QLineEdit *DefaultEdit = nullptr;
    QLineEdit *CheckEdit = nullptr;
    QCheckBox *NotNullCheckBox = nullptr;

    // The domain as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLDomainInfo LoadedInfo;

    // A length or scale that is not a number is refused before any statement is made.
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    // Also where the loaded domain now lives, when its schema was renamed under the page.
    void SetSchema(const QString &Name) override;

    // Lets only digits, "." and the editing keys through; true when the key is dropped.
    bool LengthEditKeyPress(QKeyEvent *Key);
    void OwnerComboBoxChange();
    void UnderlyingTypeComboBoxChange();
    void UnderlyingTypeSchemaComboBoxChange();

    TPostgreSQLDomainInfo EditedInfo(const QString &Name) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // The schema and owner lists.
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;

private:
    void SetUnderlyingTypeSchema(const QString &Value);
    void SetUnderlyingType(const QString &Value);
};
