#pragma once

// The designer of a MySQL stored procedure (object kind 14) or function (12): parameter list,
// return type and body, the characteristics, comment and grants, a preview, and Run, which
// calls the routine in a worker with the values the parameters dialog asks for and shows its
// results below the body. A save whose re-creation fails puts the loaded routine and its
// grants back before the error is shown.

#include "dbms/mysql/mysqlprocedure.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/pages/pageframes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTimer;
class TCommentFrame;
class TLogFrame;
class TPrivilegesFrame;
class TRoutineResultPane;
class TSQLPreviewFrame;
class TSynEditFrame;

class TMySQLDesignProcedureFrame : public TDesignObjectFrame, public TRunnableFrame
{
    Q_OBJECT
public:
    explicit TMySQLDesignProcedureFrame(QWidget *AOwner = nullptr);
    ~TMySQLDesignProcedureFrame() override;

    QAction *DiverBtn3 = nullptr;
    QToolButton *RunBtn = nullptr;
    QToolButton *StopBtn = nullptr;
    // "Definition"
    QWidget *DefinitionTab = nullptr;
    QLabel *ParameterLabel = nullptr;
    QLineEdit *ParameterEdit = nullptr;
    QLabel *ReturnTypeLabel = nullptr;
    QComboBox *ReturnTypeComboBox = nullptr;
    QSplitter *DefinitionFrameSplitter = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    TRoutineResultPane *ResultPane = nullptr;
    // The pane's, named here as the page shows them.
    QTabWidget *ResultPageControl = nullptr;
    TLogFrame *MsgFrame = nullptr;
    // "Advance"
    QWidget *AdvanceTab = nullptr;
    QComboBox *SecurityComboBox = nullptr;
    QComboBox *DefinerComboBox = nullptr;
    QComboBox *DataAccessComboBox = nullptr;
    QCheckBox *DeterministicCheckBox = nullptr;
    // "Comment", "Security", "SQL Preview"
    QWidget *CommentTab = nullptr;
    TCommentFrame *CommentFrame = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *ProcPrivilegesFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The routine as last loaded (cleared for a new one): what every save compares with.
    TMySQLProcedureInfo LoadedProcedure;
    double ResultRatio = 0.5;

    void SetConnection(TMConnection *Value) override;
    // A new routine's grants are all new: no cell is marked as changed.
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
    void Run() override;

    bool IsFunction() const;
    bool IsRunning() const;
    // The body as saved: the editor text without leading blank lines.
    QString GetBody() const;
    // The edited definition as the controls hold it, named Name.
    TMySQLProcedureInfo BuildProcedureInfo(const QString &Name) const;
    // The statement text a run sends for these arguments and OUT declarations.
    QString BuildCallSQL(const QString &Arguments, const QString &OutDeclarations,
                         const QStringList &OutNames) const;
    // Loads the page's routine into LoadedProcedure and the controls; false after an error.
    bool LoadProcedure();

    void SynEditChange();
    void RunBtnClick();
    void StopBtnClick();
    void PageControlPageChanged();
    void DefinitionFrameSplitterMoved();
    void IdleTimerTimer();
    void SetResultsVisible(bool Visible);
    void SetResultRatio(double Value);

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void ReloadObject() override;
    QString GetScriptDelimiter() const override;
    bool RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed) override;

private:
    void CreateDefinitionTab();
    void CreateOtherTabs();
    void ApplyResultRatio();
    void RunStarted();
    void RunFinished();
};
