#pragma once

// The designer of an Oracle package: specification and body in two editors, the AUTHID
// clause and the grants, a preview, and Run, which lets the user choose one routine of the
// saved package and runs it.

#include "dbms/oracle/oraclepackageinfo.h"
#include "dbms/oracle/oracleroutinedesignfrm.h"

class QComboBox;
class TPrivilegesFrame;

class TOracleDesignPackageFrame : public TOracleRoutineDesignFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignPackageFrame(QWidget *AOwner = nullptr);

    QWidget *BodyTab = nullptr;
    TSynEditFrame *BodyFrame = nullptr;
    TPrivilegesFrame *PackagePrivilegesFrame = nullptr;

    TOraclePackageInfo PackageInfo;
    TPKProcedureInfos PackageRoutines;

    bool Open() override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;

    TOraclePackageInfo BuildPackageInfo(const QString &Name) const;
    bool LoadDefinition();
    void LoadRoutines();

protected:
    bool GetRunInputs(TRunInputs &Inputs) override;
    bool HasRunTarget() const override;
    TSynEditFrame *OtherTabEditor() const override;
    void ReloadObject() override;
};
