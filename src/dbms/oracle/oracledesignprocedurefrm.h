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
class TSQLPreviewFrame;

class TOracleDesignProcedureFrame : public TOracleRoutineDesignFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignProcedureFrame(QWidget *AOwner = nullptr);

    QWidget *DefinitionTab = nullptr;
    QLabel *ParameterLabel = nullptr;
    QLineEdit *ParameterEdit = nullptr;
    QLabel *ReturnTypeLabel = nullptr;
    QComboBox *ReturnTypeComboBox = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QWidget *AdvanceTab = nullptr;
    QComboBox *AuthIDComboBox = nullptr;
    QLabel *FunctionTypeLabel = nullptr;
    QComboBox *FunctionTypeComboBox = nullptr;
    QCheckBox *DeterministicCheckBox = nullptr;
    QCheckBox *ParallelCheckBox = nullptr;
    QCheckBox *ImplementationTypeCheckBox = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *ProcPrivilegesFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;

    // The routine as last loaded (cleared for a new one): what every save compares with.
    TOracleProcedureInfo ProcedureInfo;

    void SetIsNew(bool Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    void SetObjectType(TItemType Value) override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    bool IsFunction() const;
    // The editor's text without leading blank lines.
    QString GetSource() const;
    // The edited routine as the controls hold it, named Name.
    TOracleProcedureInfo BuildProcedureInfo(const QString &Name) const;
    bool LoadDefinition();

    void SynEditChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

protected:
    bool GetRunInputs(TRunInputs &Inputs) override;
    TSynEditFrame *RunEditor() const override;
    void ReloadObject() override;

private:
    void CreateDefinitionTab();
    void CreateOtherTabs();
    void SetWrapped(bool Wrapped);
};
