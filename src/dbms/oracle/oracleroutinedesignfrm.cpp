#include "dbms/oracle/oracleroutinedesignfrm.h"

#include "controls/MSynEdit.h"
#include "core/appconfig.h"
#include "core/helpers.h"
#include "dbms/oracle/oracleroutinerun.h"
#include "resources/uistrings.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/syneditfrm.h"
#include "shell/mainimages.h"

#include <QSplitter>
#include <QTimer>

namespace
{
const char *const RatioKey = "ProcResultPage";
} // namespace

TOracleRoutineDesignFrame::TOracleRoutineDesignFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    DiverBtn3 = DesignToolBar->addSeparator();
    DiverBtn3->setObjectName(QStringLiteral("DiverBtn3"));
    RunBtn = AddDesignToolButton(DesignToolBar, QStringLiteral("RunBtn"), UIStrings::RunQuery(),
                                 MainImages::Execute);
    StopBtn = AddDesignToolButton(DesignToolBar, QStringLiteral("StopBtn"), UIStrings::Stop(),
                                  MainImages::Delete);
    StopBtn->defaultAction()->setEnabled(false);
    connect(RunBtn->defaultAction(), &QAction::triggered, this, [this] { RunBtnClick(); });
    connect(StopBtn->defaultAction(), &QAction::triggered, this, [this] { StopBtnClick(); });
    const double ratio =
        AppConfig ? AppConfig->GetHeightPercent(QString::fromLatin1(RatioKey)) : 0.5;
    ResultPaneRatio = ratio > 0 && ratio < 1 ? ratio : 0.5;
}

TOracleRoutineDesignFrame::~TOracleRoutineDesignFrame()
{
    // The worker reports to this page and runs on its connection: it ends (and its work table
    // goes) while the page is whole. The page's own handlers of the run's end are gone with
    // its derived parts.
    if (ResultPane)
        disconnect(ResultPane, nullptr, this, nullptr);
    if (Runner)
        Runner->StopAndWait();
    if (AppConfig)
        AppConfig->SetHeightPercent(QString::fromLatin1(RatioKey), ResultPaneRatio);
}

QSplitter *TOracleRoutineDesignFrame::CreateResultSplitter(QWidget *Parent, TSynEditFrame *Editor)
{
    DefinitionFrameSplitter = new QSplitter(Qt::Vertical, Parent);
    DefinitionFrameSplitter->setObjectName(QStringLiteral("DefinitionFrameSplitter"));
    DefinitionFrameSplitter->setChildrenCollapsible(false);
    Editor->setParent(DefinitionFrameSplitter);
    DefinitionFrameSplitter->addWidget(Editor);
    ResultPane = new TRoutineResultPane(DefinitionFrameSplitter);
    ResultPane->OnGetOwnerCaption = [this] {
        const QWidget *page = parentWidget();
        if (page && !page->windowTitle().isEmpty())
            return page->windowTitle();
        return GetObjectName();
    };
    ResultPageControl = ResultPane->ResultPageControl;
    MsgFrame = ResultPane->MsgFrame;
    DefinitionFrameSplitter->setStretchFactor(0, 1);
    Runner = new TOracleRoutineRun(ResultPane, this);
    connect(DefinitionFrameSplitter, &QSplitter::splitterMoved, this,
            [this] { DefinitionFrameSplitterMoved(); });
    connect(ResultPane, &TRoutineResultPane::RunStarted, this, [this] { RunStarted(); });
    connect(ResultPane, &TRoutineResultPane::RunFinished, this, [this] { RunFinished(); });
    SetResultsVisible(false);
    return DefinitionFrameSplitter;
}

void TOracleRoutineDesignFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    if (ResultPane)
        ResultPane->SetConnection(Value);
}

QString TOracleRoutineDesignFrame::GetScriptDelimiter() const
{
    return QStringLiteral("!!");
}

bool TOracleRoutineDesignFrame::IsRunning() const
{
    return Runner && Runner->IsRunning();
}

void TOracleRoutineDesignFrame::Run()
{
    RunBtnClick();
}

void TOracleRoutineDesignFrame::RunBtnClick()
{
    // The page's run command does not look at the button.
    if (!Runner || IsRunning() || GetIsNew() || !Connection)
        return;
    try {
        ResultPane->ClearResults();
        TRunInputs inputs;
        if (!GetRunInputs(inputs))
            return;
        if (Runner->Start(Connection, Schema, inputs.CallText, inputs.ReturnType,
                          inputs.OutDeclarations, inputs.IsFunction))
            SetResultsVisible(true);
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TOracleRoutineDesignFrame::StopBtnClick()
{
    if (Runner)
        Runner->Stop();
}

void TOracleRoutineDesignFrame::RunStarted()
{
    if (TSynEditFrame *editor = RunEditor()) {
        EditorReadOnly = editor->SynEdit->isReadOnly();
        editor->SynEdit->setReadOnly(true);
    }
    UpdateCommandStates();
}

void TOracleRoutineDesignFrame::RunFinished()
{
    if (TSynEditFrame *editor = RunEditor())
        editor->SynEdit->setReadOnly(EditorReadOnly);
    UpdateCommandStates();
}

void TOracleRoutineDesignFrame::SetResultsVisible(bool Visible)
{
    if (ResultPane)
        ResultPane->SetShown(Visible, ResultPaneRatio, height());
}

void TOracleRoutineDesignFrame::FrameResize()
{
    if (ResultPane)
        ResultPane->ApplyHeightRatio(ResultPaneRatio, height());
}

void TOracleRoutineDesignFrame::DefinitionFrameSplitterMoved()
{
    if (height() <= 0 || !ResultPane)
        return;
    ResultPaneRatio = double(ResultPane->height()) / double(height());
}

void TOracleRoutineDesignFrame::resizeEvent(QResizeEvent *Event)
{
    TDesignObjectFrame::resizeEvent(Event);
    FrameResize();
}
