#pragma once

// What the Oracle procedure, function and package designers share: the Run and Stop buttons,
// the definition tab's editor with the result pane below it (hidden until the first run, its
// height a stored share of the page), the grants and preview tabs, the command states, and the
// run itself, which each designer feeds with the call it asks for. A run makes the source
// editor read-only until it ends; closing the page stops the run and waits for its worker.

#include "shell/designer/designobjectfrm.h"
#include "shell/pages/pageframes.h"

class QComboBox;
class QGridLayout;
class QSplitter;
class QTimer;
class TLogFrame;
class TOracleRoutineRun;
class TPrivilegesFrame;
class TRoutineResultPane;
class TSQLPreviewFrame;
class TSynEditFrame;

class TOracleRoutineDesignFrame : public TDesignObjectFrame, public TRunnableFrame
{
    Q_OBJECT
public:
    explicit TOracleRoutineDesignFrame(QWidget *AOwner = nullptr);
    ~TOracleRoutineDesignFrame() override;

    QAction *DiverBtn3 = nullptr;
    QToolButton *RunBtn = nullptr;
    QToolButton *StopBtn = nullptr;
    QWidget *DefinitionTab = nullptr;
    // The source editor: the body, or the package's specification.
    TSynEditFrame *DefinitionFrame = nullptr;
    QSplitter *DefinitionFrameSplitter = nullptr;
    TRoutineResultPane *ResultPane = nullptr;
    // The pane's, named here as the page shows them.
    QTabWidget *ResultPageControl = nullptr;
    TLogFrame *MsgFrame = nullptr;
    QWidget *AdvanceTab = nullptr;
    QComboBox *AuthIDComboBox = nullptr;
    QWidget *SecurityTab = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    TOracleRoutineRun *Runner = nullptr;
    QTimer *IdleTimer = nullptr;
    double ResultPaneRatio = 0.5;

    void SetConnection(TMConnection *Value) override;
    // A new routine's grants are all new: no cell is marked as changed.
    void SetIsNew(bool Value) override;
    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    void Run() override;
    bool IsRunning() const;
    // The source editor's text without leading blank lines.
    QString GetSource() const;

    void SynEditChange();
    void PageControlPageChanged();
    void IdleTimerTimer();
    void RunBtnClick();
    void StopBtnClick();
    void DefinitionFrameSplitterMoved();
    void FrameResize();
    void SetResultsVisible(bool Visible);

protected:
    struct TRunInputs {
        QString CallText;
        QString ReturnType;
        QString OutDeclarations;
        bool IsFunction = false;
    };
    // The call the run makes; false when there is nothing to run or the user cancelled.
    virtual bool GetRunInputs(TRunInputs &Inputs) = 0;
    // Whether Run has something to call once the routine is saved.
    virtual bool HasRunTarget() const = 0;
    // The definition tab with the editor (initial Text) above the result pane.
    void CreateDefinitionTab(const QString &Caption, const QString &Text, QWidget *Header);
    // The Security tab with Frame (named FrameName, offering EXECUTE and DEBUG), then the SQL
    // Preview tab.
    TPrivilegesFrame *CreateSecurityAndPreviewTabs(const QString &FrameName);
    // The Advance tab, its first row the AUTHID choice (AuthIDComboBox); its grid is returned.
    QGridLayout *CreateAdvanceTab();
    // The editor frame of the page's other tab, when that tab is current (the package body).
    virtual TSynEditFrame *OtherTabEditor() const;
    void resizeEvent(QResizeEvent *Event) override;
    QString GetScriptDelimiter() const override;
    // A wrapped source stays read-only after a run.
    bool EditorReadOnly = false;

private:
    void RunStarted();
    void RunFinished();

    TPrivilegesFrame *m_grants = nullptr;
};
