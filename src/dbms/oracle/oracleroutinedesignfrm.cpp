/*
 * Builds the common parts of an Oracle routine designer page and ties its editor, grants, preview
 * and test run together. The derived designers call the Create functions to add the tabs, then
 * supply the call through GetRunInputs and HasRunTarget. Edits pass through SynEditChange into the
 * modified flag, which together with the running state decides which buttons are enabled. A run
 * goes from RunBtnClick to Runner, whose script runs in ResultPane; the pane's RunStarted and
 * RunFinished signals come back to lock and unlock the editor. Many members stay null until their
 * tab is created, which is why the handlers test them.
 */
#include "dbms/oracle/oracleroutinedesignfrm.h"

#include "controls/MLogTree.h"
#include "controls/MSynEdit.h"
#include "core/appconfig.h"
#include "core/helpers.h"
#include "dbms/oracle/oracleroutinerun.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/logfrm.h"
#include "shell/mainimages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

const char *const RatioKey = "ProcResultPage";
constexpr int OracleDialect = 4;

QWidget *NewTab(const QString &Name)
{
    // The vertical layout made here is relied on by CreateDefinitionTab, which casts the tab's
    // layout to QVBoxLayout.
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    return tab;
}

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
    // The stored share must lie strictly between 0 and 1; 0, 1 or anything outside falls back to
    // half, so neither the editor nor the pane starts without height.
    ResultPaneRatio = ratio > 0 && ratio < 1 ? ratio : 0.5;
}

TOracleRoutineDesignFrame::~TOracleRoutineDesignFrame()
{
    // The worker reports to this page and runs on its connection: it ends (and its work table
    // goes) while the page is whole. The page's own handlers of the run's end are gone with
    // its derived parts.
    if (ResultPane)
        disconnect(ResultPane, nullptr, this, nullptr);
    // Only the connections that end at this page were cut. Runner's own connections to the pane
    // remain, so the end of the run still reaches Runner::Finished, which drops the work table.
    if (Runner)
        Runner->StopAndWait();
    if (AppConfig)
        AppConfig->SetHeightPercent(QString::fromLatin1(RatioKey), ResultPaneRatio);
}

void TOracleRoutineDesignFrame::CreateDefinitionTab(const QString &Caption, const QString &Text,
                                                    QWidget *Header)
{
    DefinitionTab = NewTab(QStringLiteral("DefinitionTab"));
    auto *layout = static_cast<QVBoxLayout *>(DefinitionTab->layout());
    if (Header) {
        Header->setParent(DefinitionTab);
        layout->addWidget(Header);
    }
    DefinitionFrameSplitter = new QSplitter(Qt::Vertical, DefinitionTab);
    DefinitionFrameSplitter->setObjectName(QStringLiteral("DefinitionFrameSplitter"));
    DefinitionFrameSplitter->setChildrenCollapsible(false);
    DefinitionFrame = new TSynEditFrame(DefinitionFrameSplitter);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(OracleDialect);
    // The text goes in before textChanged is connected below, so the initial template does not
    // count as an edit.
    DefinitionFrame->SynEdit->setText(Text);
    DefinitionFrame->OnCaretMove = [this](QObject *) {
        ShowCaretPosition(DefinitionFrame->SynEdit);
    };
    ResultPane = new TRoutineResultPane(DefinitionFrameSplitter);
    // Asked for when the caption is needed, so a later window title is picked up; without a titled
    // parent the object's name serves.
    ResultPane->OnGetOwnerCaption = [this] {
        const QWidget *page = parentWidget();
        if (page && !page->windowTitle().isEmpty())
            return page->windowTitle();
        return GetObjectName();
    };
    ResultPageControl = ResultPane->ResultPageControl;
    MsgFrame = ResultPane->MsgFrame;
    DefinitionFrameSplitter->setStretchFactor(0, 1);
    layout->addWidget(DefinitionFrameSplitter, 1);
    PageControl->addTab(DefinitionTab, Caption);

    // Runner connects to RunFinished in its constructor, ahead of the page's connection below. Qt
    // calls slots in the order of connection, so a leftover work table is dealt with before the
    // editor is unlocked.
    Runner = new TOracleRoutineRun(ResultPane, this);
    connect(DefinitionFrameSplitter, &QSplitter::splitterMoved, this,
            [this] { DefinitionFrameSplitterMoved(); });
    connect(ResultPane, &TRoutineResultPane::RunStarted, this, [this] { RunStarted(); });
    connect(ResultPane, &TRoutineResultPane::RunFinished, this, [this] { RunFinished(); });
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { SynEditChange(); });
    SetResultsVisible(false);
}

QGridLayout *TOracleRoutineDesignFrame::CreateAdvanceTab()
{
    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    auto *grid = new QGridLayout(AdvanceTab);
    auto *authLabel = new QLabel(UIStrings::OraAuthorizationLabel(), AdvanceTab);
    authLabel->setObjectName(QStringLiteral("AuthIDLabel"));
    AuthIDComboBox = new QComboBox(AdvanceTab);
    AuthIDComboBox->setObjectName(QStringLiteral("AuthIDComboBox"));
    AuthIDComboBox->addItems(
        {QString(), QStringLiteral("CURRENT_USER"), QStringLiteral("DEFINER")});
    authLabel->setBuddy(AuthIDComboBox);
    grid->addWidget(authLabel, 0, 0);
    grid->addWidget(AuthIDComboBox, 0, 1);
    grid->setColumnStretch(2, 1);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());
    // Connected after the items are added, because filling an empty combo box selects its first
    // entry and would already signal a change.
    connect(AuthIDComboBox, &QComboBox::currentIndexChanged, this, [this] { SynEditChange(); });
    // Row 0 is taken by the AUTHID choice; a designer adds its own rows from 1. Column 2 takes the
    // spare width, which keeps the fields to the left.
    return grid;
}

TPrivilegesFrame *TOracleRoutineDesignFrame::CreateSecurityAndPreviewTabs(const QString &FrameName)
{
    SecurityTab = NewTab(QStringLiteral("SecurityTab"));
    m_grants = new TPrivilegesFrame(SecurityTab);
    m_grants->setObjectName(FrameName);
    // Each pair is the caption shown and the privilege word written in SQL.
    m_grants->SetPrivilegeItems({{UIStrings::OraPrivilegeExecute(), QStringLiteral("EXECUTE")},
                                 {UIStrings::OraPrivilegeDebug(), QStringLiteral("DEBUG")}});
    SecurityTab->layout()->addWidget(m_grants);
    PageControl->addTab(SecurityTab, UIStrings::SecurityTab());

    PreviewTab = NewTab(QStringLiteral("PreviewTab"));
    PreviewFrame = CreatePreviewFrame(PreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewTab->layout()->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    // Connected once the tabs exist: QTabWidget signals a page change when its first tab is added,
    // and the handler uses PreviewFrame on the preview tab.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    return m_grants;
}

TSynEditFrame *TOracleRoutineDesignFrame::OtherTabEditor() const
{
    // Designers with a further editor tab override this; a null result makes the callers leave
    // that tab alone.
    return nullptr;
}

void TOracleRoutineDesignFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    // The base class may be given its connection before the definition tab is built, hence the
    // test.
    if (ResultPane)
        ResultPane->SetConnection(Value);
}

void TOracleRoutineDesignFrame::SetIsNew(bool Value)
{
    TDesignObjectFrame::SetIsNew(Value);
    if (m_grants)
        m_grants->SetUseCellModified(!Value);
}

void TOracleRoutineDesignFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    // The grants keep a modified flag of their own, which GetModified also reads. Clearing only
    // the page's flag after a save would leave the page modified.
    if (Ready && m_grants)
        m_grants->SetModified(Value);
}

bool TOracleRoutineDesignFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || (m_grants && m_grants->GetModified());
}

void TOracleRoutineDesignFrame::SynEditChange()
{
    // Ready is false while the page is being filled, so loading the source or the AUTHID choice
    // does not mark it as edited.
    if (Ready)
        SetModified(true);
}

QString TOracleRoutineDesignFrame::GetSource() const
{
    return DefinitionFrame ? TrimLeadingBlankLines(DefinitionFrame->SynEdit->text()) : QString();
}

void TOracleRoutineDesignFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    // Shows the caret of whichever editor is on the current tab; on a tab without one the base
    // class's status stands.
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
    else if (TSynEditFrame *other = OtherTabEditor())
        ShowCaretPosition(other->SynEdit);
}

void TOracleRoutineDesignFrame::PageControlPageChanged()
{
    // The preview is rebuilt on entering its tab, not on each keystroke. An unmodified object has
    // no changes to show, so it is refreshed only when the full script is wanted. This precedes
    // UpdateStatus, which reads the caret of the refreshed text.
    if (PageControl->currentWidget() == PreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TOracleRoutineDesignFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab) {
        // The definition tab holds two sources of help, so the focus decides: the message list
        // explains its message, otherwise the editor explains its keyword.
        if (ResultPane->GetMsgTree()->hasFocus())
            MsgFrame->ShowMessageHelp();
        else
            DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    } else if (PageControl->currentWidget() == PreviewTab) {
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    } else if (TSynEditFrame *other = OtherTabEditor()) {
        other->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    }
}

bool TOracleRoutineDesignFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

void TOracleRoutineDesignFrame::IdleTimerTimer()
{
    // Polling catches changes that do not call UpdateCommandStates themselves, such as an edit in
    // the grants.
    UpdateCommandStates();
}

void TOracleRoutineDesignFrame::UpdateCommandStates()
{
    TDesignObjectFrame::UpdateCommandStates();
    // The timer or the base class may ask before the definition tab exists.
    if (!RunBtn || !DefinitionFrame)
        return;
    const bool running = IsRunning();
    const bool hasSource = !GetSource().isEmpty();
    const bool isNew = GetIsNew();
    SaveBtn->defaultAction()->setEnabled(!running && GetModified() && hasSource);
    SaveAsBtn->defaultAction()->setEnabled(!running && !isNew && hasSource);
    // A run calls the routine stored in the database, so the page must be saved and unmodified.
    // After one typed character Save becomes available and Run does not, until the save clears the
    // flag.
    RunBtn->defaultAction()->setEnabled(!isNew && !GetModified() && !running && HasRunTarget());
    StopBtn->defaultAction()->setEnabled(running);
}

QString TOracleRoutineDesignFrame::GetScriptDelimiter() const
{
    // PL/SQL bodies contain semicolons, so statements need a separator that does not occur at the
    // end of their lines.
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
    if (!Runner || IsRunning() || GetIsNew() || !Connection || !HasRunTarget())
        return;
    try {
        // Earlier results go before the inputs are asked for, so they are gone even when the user
        // then cancels.
        ResultPane->ClearResults();
        TRunInputs inputs;
        if (!GetRunInputs(inputs))
            return;
        // The pane is shown only when a run really started. Start throws for a return type it
        // rejects or a missing session id, and the handler below shows that.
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
    if (TSynEditFrame *editor = DefinitionFrame) {
        // Remembered before the lock is set; read afterwards, the value would be true for every
        // source and RunFinished could not unlock the editor.
        EditorReadOnly = editor->SynEdit->isReadOnly();
        editor->SynEdit->setReadOnly(true);
    }
    UpdateCommandStates();
}

void TOracleRoutineDesignFrame::RunFinished()
{
    if (TSynEditFrame *editor = DefinitionFrame)
        editor->SynEdit->setReadOnly(EditorReadOnly);
    UpdateCommandStates();
}

void TOracleRoutineDesignFrame::SetResultsVisible(bool Visible)
{
    // The ratio is a share of the whole page's height, not of the splitter's, so the page's height
    // goes with it.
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
    // Guards the division below. A 150 pixel pane on a 600 pixel page stores 0.25, which later
    // resizes apply and the destructor saves.
    if (height() <= 0 || !ResultPane)
        return;
    ResultPaneRatio = double(ResultPane->height()) / double(height());
}

void TOracleRoutineDesignFrame::resizeEvent(QResizeEvent *Event)
{
    TDesignObjectFrame::resizeEvent(Event);
    FrameResize();
}
