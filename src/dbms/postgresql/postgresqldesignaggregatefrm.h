#pragma once

// The designer of a PostgreSQL aggregate: input types in a grid, state type and function, final
// function, sort operator and initial condition on the General tab, the owner on the Advance
// tab. Any change of the definition re-creates the aggregate; owner and comment are changed in
// place.

#include "dbms/postgresql/postgresqlaggregateinfo.h"
#include "dbms/postgresql/postgresqlobjectfrm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TMStringGrid;

class TPostgreSQLDesignAggregateFrame : public TPostgreSQLObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignAggregateFrame(QWidget *AOwner = nullptr);

    enum { icSchema = 1, icType };

    TMStringGrid *InputTypesGrid = nullptr;
    QPushButton *AddInputTypeBtn = nullptr;
    QPushButton *DeleteInputTypeBtn = nullptr;
    QComboBox *StateTypeSchemaComboBox = nullptr;
    QComboBox *StateTypeComboBox = nullptr;
    QComboBox *StateFunctionSchemaComboBox = nullptr;
    QComboBox *StateFunctionComboBox = nullptr;
    QComboBox *FinalFunctionSchemaComboBox = nullptr;
    QComboBox *FinalFunctionComboBox = nullptr;
    QComboBox *SortOperatorSchemaComboBox = nullptr;
    QComboBox *SortOperatorComboBox = nullptr;
    QLineEdit *InitialConditionEdit = nullptr;

    // The aggregate as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLAggregateInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    void SetSchema(const QString &Name) override;

    void InitialConditionEditChange();
    void StateTypeSchemaComboBoxChange();
    void StateTypeComboBoxChange();
    void StateFunctionSchemaComboBoxChange();
    void FinalFunctionSchemaComboBoxChange();
    void SortOperatorSchemaComboBoxChange();
    void InputTypesGridSelectEditor(int ACol, int ARow, QWidget *&Editor);
    void InputTypesGridChanged();
    void AddInputTypeBtnClick();
    void DeleteInputTypeBtnClick();
    void ResetInputTypeMenuClick();

    void FillStateFunctions();
    void FillFinalFunctions();
    void FillSortOperators();
    // The "Type" cells of all rows, trimmed, joined by ",".
    QString InputTypeList() const;
    bool LoadDefinition() override;
    TPostgreSQLAggregateInfo EditedInfo(const QString &Name) const;

    static QString StateFunctionsSQL(const QString &Schema, const QString &StateType,
                                     const QString &ArgumentTypes);
    static QString SortOperatorsSQL(const QString &Schema, const QString &InputTypes);

protected:
    void PrepareOpen() override;
    void FillLists() override;
    void ClearLoaded() override;
    bool LoadObject() override;
    QString GetPromptName(const QString &Name) const override;
    QString NameFromPrompt(const QString &Entered) const override;
    QString GetSavedObjectName(const QString &Name) override;

private:
    void SetItems(QComboBox *Box, const QStringList &Items, bool EmptyFirst);
    bool SchemaMoved(QComboBox *Box, int &Position);
    int FStateTypeSchemaPosition = -1;
    int FStateTypePosition = -1;
    int FStateFunctionSchemaPosition = -1;
    int FFinalFunctionSchemaPosition = -1;
    int FSortOperatorSchemaPosition = -1;
    QString FInputTypeList;
};
