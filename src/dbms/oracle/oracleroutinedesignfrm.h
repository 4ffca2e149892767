#pragma once

// What the Oracle procedure, function and package designers share: the Run and Stop buttons,
// the result pane below the source editor (hidden until the first run, its height a stored
// share of the page), and the run itself, which each designer feeds with the call it asks
// for. A run makes the source editor read-only until it ends; closing the page stops the run
// and waits for its worker.

#include "shell/designer/designobjectfrm.h"
#include "shell/pages/pageframes.h"

class QSplitter;
class QTimer;
class TLogFrame;
class TOracleRoutineRun;
class TRoutineResultPane;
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
    QSplitter *DefinitionFrameSplitter = nullptr;
    TRoutineResultPane *ResultPane = nullptr;
    // The pane's, named here as the page shows them.
    QTabWidget *ResultPageControl = nullptr;
    TLogFrame *MsgFrame = nullptr;
    TOracleRoutineRun *Runner = nullptr;
    QTimer *IdleTimer = nullptr;
    double ResultPaneRatio = 0.5;

    void SetConnection(TMConnection *Value) override;
    void Run() override;
    bool IsRunning() const;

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
    // The editor a run makes read-only.
    virtual TSynEditFrame *RunEditor() const = 0;
    // Parent holds Editor above the result pane in DefinitionFrameSplitter (returned).
    QSplitter *CreateResultSplitter(QWidget *Parent, TSynEditFrame *Editor);
    void resizeEvent(QResizeEvent *Event) override;
    QString GetScriptDelimiter() const override;
    // A wrapped source stays read-only after a run.
    bool EditorReadOnly = false;

private:
    void RunStarted();
    void RunFinished();
};
