#pragma once

// The designer of one PostgreSQL function or procedure: its parameter list, result, body,
// attributes, settings, comment and privileges, the DDL preview, and Run, which calls it in a
// worker with the arguments the user enters and shows its results below the body.

#include "controls/MStringGrid.h"
#include "dbms/postgresql/postgresqlfunctioninfo.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/pages/pageframes.h"

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTimer;
class TCommentFrame;
class TPrivilegesFrame;
class TRoutineResultPane;
class TSQLPreviewFrame;
class TSynEditFrame;

class TPostgreSQLDesignFunctionFrame : public TDesignObjectFrame, public TRunnableFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignFunctionFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignFunctionFrame() override;

    // Settings grid columns.
    enum TConfigCol { ccParameter = 1, ccValue };

    QToolButton *RunBtn = nullptr;
    QToolButton *StopBtn = nullptr;

    QWidget *DefinitionTab = nullptr;
    QLineEdit *ParameterEdit = nullptr;
    QComboBox *ReturnTypeComboBox = nullptr;
    QSplitter *DefinitionFrameSplitter = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    TRoutineResultPane *ResultPane = nullptr;

    QWidget *AdvanceTab = nullptr;
    QComboBox *OwnerComboBox = nullptr;
    QComboBox *LanguageComboBox = nullptr;
    QComboBox *VolatilityComboBox = nullptr;
    QLabel *ExecutionCostLabel = nullptr;
    QLineEdit *ExecutionCostEdit = nullptr;
    QLabel *ResultRowsLabel = nullptr;
    QLineEdit *ResultRowsEdit = nullptr;
    QCheckBox *SecurityDefinerCheckBox = nullptr;
    QCheckBox *ReturnsSetCheckBox = nullptr;
    QLabel *ObjectFileLabel = nullptr;
    QLineEdit *ObjectFileEdit = nullptr;
    QLabel *LinkSymbolLabel = nullptr;
    QLineEdit *LinkSymbolEdit = nullptr;
    QComboBox *NullArgumentsComboBox = nullptr;

    QWidget *ConfigurationTab = nullptr;
    TMToolBar *ConfigToolBar = nullptr;
    QToolButton *AddParameterBtn = nullptr;
    QToolButton *DeleteParameterBtn = nullptr;
    TMStringGrid *ConfigParametersGrid = nullptr;

    QWidget *CommentTab = nullptr;
    TCommentFrame *CommentFrame = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *PrivilegesFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *SQLPreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The definition as the server held it at the last load.
    TPostgreSQLFunctionInfo LoadedInfo;
    // Also where the loaded object now lives, when its schema was renamed under the page.
    void SetSchema(const QString &Name) override;

    void SetConnection(TMConnection *Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    // The idle timer's states at once.
    void UpdateCommandStates() override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    QStringList GetPreviewSQL(bool Full) override;
    void Run() override;

    // The definition the controls hold, under Name.
    TPostgreSQLFunctionInfo EditedInfo(const QString &Name) const;
    bool LoadFunction();
    // The call Run makes with these arguments: SELECT * FROM a function, CALL a procedure.
    QString CallSQL(const QString &Arguments) const;
    bool IsRunning() const;

    void RunBtnClick();
    void StopBtnClick();
    void PageControlPageChanged();
    void ParameterEditChange();
    void ReturnsSetCheckBoxChange();
    void LanguageComboBoxChange();
    void CommentEditChange();
    void AddParameterBtnClick();
    void DeleteParameterBtnClick();
    // Digits, ".", backspace and Enter (and caret keys); true when the key is dropped.
    bool ExecutionCostEditKeyPress(QKeyEvent *Key);
    void DefinitionFrameSplitterMoved();
    // The result pane takes its fraction of the frame's height.
    void FrameResize();
    void IdleTimerTimer();

protected:
    void ReloadObject() override;
    QString GetScriptDelimiter() const override;
    QString GetNameCaption() const override;
    // The prompt edits the name without its argument types; the saved function is followed
    // under the key the catalogue gives it.
    QString GetPromptName(const QString &Name) const override;
    QString NameFromPrompt(const QString &Entered) const override;
    QString GetSavedObjectName(const QString &Name) override;
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void CreateDefinitionTab();
    void CreateAdvanceTab();
    void CreateOtherTabs();
    void FillLists();
    void SetComboText(QComboBox *Box, const QString &Text);
    bool IsComplete() const;

    double FResultFraction = 0.4;
};
