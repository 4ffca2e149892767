#pragma once

// The designer of an Oracle stored procedure (object kind 14) or function (12): parameter list,
// return type and body, the header clauses and the grants, a preview, and Run, which calls
// the routine with the values the parameters dialog asks for and shows what it printed. A
// wrapped routine is shown read-only and never written.

#include "dbms/oracle/oracleprocedureinfo.h"
#include "dbms/oracle/oracleroutinedesignfrm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TPrivilegesFrame;

class TOracleDesignProcedureFrame : public TOracleRoutineDesignFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignProcedureFrame(QWidget *AOwner = nullptr);

    QLabel *ParameterLabel = nullptr;
    QLineEdit *ParameterEdit = nullptr;
    QLabel *ReturnTypeLabel = nullptr;
    QComboBox *ReturnTypeComboBox = nullptr;
    QLabel *FunctionTypeLabel = nullptr;
    QComboBox *FunctionTypeComboBox = nullptr;
    QCheckBox *DeterministicCheckBox = nullptr;
    QCheckBox *ParallelCheckBox = nullptr;
    QCheckBox *ImplementationTypeCheckBox = nullptr;
    TPrivilegesFrame *ProcPrivilegesFrame = nullptr;

    // The routine as last loaded (cleared for a new one): what every save compares with.
    TOracleProcedureInfo ProcedureInfo;

    void SetObjectType(TItemType Value) override;
    bool Open() override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;

    bool IsFunction() const;
    // The edited routine as the controls hold it, named Name.
    TOracleProcedureInfo BuildProcedureInfo(const QString &Name) const;
    bool LoadDefinition();

protected:
    bool GetRunInputs(TRunInputs &Inputs) override;
    bool HasRunTarget() const override;
    void ReloadObject() override;

private:
    QWidget *CreateHeader();
    void CreateFunctionClauses();
    void SetWrapped(bool Wrapped);
};
