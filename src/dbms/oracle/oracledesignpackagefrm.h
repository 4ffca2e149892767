#pragma once

// The designer of an Oracle package: specification and body in two editors, the AUTHID
// clause and the grants, a preview, and Run, which lets the user choose one routine of the
// saved package and runs it.

#include "dbms/oracle/oraclepackageinfo.h"
#include "dbms/oracle/oracleroutinedesignfrm.h"

class QComboBox;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TOracleDesignPackageFrame : public TOracleRoutineDesignFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignPackageFrame(QWidget *AOwner = nullptr);

    QWidget *DefinitionTab = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QWidget *BodyTab = nullptr;
    TSynEditFrame *BodyFrame = nullptr;
    QWidget *AdvanceTab = nullptr;
    QComboBox *AuthIDComboBox = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *PackagePrivilegesFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;

    TOraclePackageInfo PackageInfo;
    TPKProcedureInfos PackageRoutines;

    void SetIsNew(bool Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    QString GetSpecification() const;
    TOraclePackageInfo BuildPackageInfo(const QString &Name) const;
    bool LoadDefinition();
    void LoadRoutines();

    void SynEditChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

protected:
    bool GetRunInputs(TRunInputs &Inputs) override;
    TSynEditFrame *RunEditor() const override;
    void ReloadObject() override;
};
