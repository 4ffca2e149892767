#pragma once

// The designer of a PostgreSQL procedural language: handler, validator, trust, comment and
// privileges.

#include "dbms/postgresql/postgresqllanguageinfo.h"
#include "dbms/postgresql/postgresqlobjectfrm.h"

class QCheckBox;
class QComboBox;
class TPrivilegesFrame;

class TPostgreSQLDesignLanguageFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignLanguageFrame(QWidget *AOwner = nullptr);

    QCheckBox *TrustedCheckBox = nullptr;
    QComboBox *HandlerSchemaComboBox = nullptr;
    QComboBox *HandlerComboBox = nullptr;
    QComboBox *ValidatorSchemaComboBox = nullptr;
    QComboBox *ValidatorComboBox = nullptr;
    TPrivilegesFrame *LangPrivilegesFrame = nullptr;

    // The language as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLLanguageInfo LoadedInfo;

    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;

    void HandlerComboBoxChange();
    // Each lists the functions of the chosen schema (the frame's schema when empty).
    void HandlerSchemaComboBoxChange();
    void ValidatorSchemaComboBoxChange();

    TPostgreSQLLanguageInfo EditedInfo(const QString &Name) const;

protected:
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;

private:
    void FillFunctions(QComboBox *SchemaBox, QComboBox *FunctionBox,
                       QString (*Statement)(const QString &));
};
