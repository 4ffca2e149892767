#pragma once

// The designer of a PostgreSQL aggregate: input types in a grid, state type and function, final
// function, sort operator and initial condition on the General tab, the owner on the Advance
// tab. Any change of the definition re-creates the aggregate; owner and comment are changed in
// place.

#include "dbms/postgresql/postgresqlaggregateinfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class TCommentFrame;
class TMStringGrid;
class TSQLPreviewFrame;

class TPostgreSQLDesignAggregateFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignAggregateFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignAggregateFrame() override;

    enum { icSchema = 1, icType };

    QWidget *GeneralTab = nullptr;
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
    QWidget *AdvanceTab = nullptr;
    QComboBox *OwnerComboBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The aggregate as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLAggregateInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    void SetSchema(const QString &Name) override;

    void IdleTimerTimer();
    void InitialConditionEditChange();
    void PageControlPageChanged();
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
    bool LoadDefinition();
    TPostgreSQLAggregateInfo EditedInfo(const QString &Name) const;

    static QString StateFunctionsSQL(const QString &Schema, const QString &StateType,
                                     const QString &ArgumentTypes);
    static QString SortOperatorsSQL(const QString &Schema, const QString &InputTypes);

protected:
    void ReloadObject() override;
    QString GetPromptName(const QString &Name) const override;
    QString NameFromPrompt(const QString &Entered) const override;
    QString GetSavedObjectName(const QString &Name) override;

private:
    QString SchemaOf(const QComboBox *Box) const;
    void SetSchemaBox(QComboBox *Box, const QString &Value);
    void SetItems(QComboBox *Box, const QStringList &Items, bool EmptyFirst);
    bool SchemaMoved(QComboBox *Box, int &Position);
    void Modify();
    int FStateTypeSchemaPosition = -1;
    int FStateTypePosition = -1;
    int FStateFunctionSchemaPosition = -1;
    int FFinalFunctionSchemaPosition = -1;
    int FSortOperatorSchemaPosition = -1;
    QString FInputTypeList;
};
