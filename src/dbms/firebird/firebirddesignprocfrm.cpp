/*
 * Builds the page that edits a Firebird procedure or external function and runs the saved one.
 * Open hands over the steps that fill the grantees and load the routine; LoadProcedure copies the
 * result into LoadedInfo and into the widgets. Edits reach ParameterEditChange, which marks the
 * page modified only while Ready is true, so code that fills widgets must clear Ready first.
 * GenerateSQL gathers the widgets with EditedInfo and, for a plain save, compares them with
 * LoadedInfo. A run goes through ResultPane, whose RunStarted and RunFinished signals lock and
 * unlock the body editor.
 */
#include "dbms/firebird/firebirddesignprocfrm.h"

#include "controls/MLogTree.h"
#include "controls/MSynEdit.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/sqltext.h"
#include "data/parametersdlg.h"
#include "dbms/firebird/firebirddesignviewfrm.h"
#include "dbms/firebird/firebirdudfsettingfrm.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/logfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designprocpage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The constructor reads the share of the result pane under this key and the destructor writes it
// back, so both must use the same text.
const char *const RatioKey = "ProcResultPage";
constexpr int GranteeImage = 28;
constexpr int FirebirdDialect = 1;

// Constructed during static initialization, so the page and this frame are paired without a call
// from anywhere in here.
const TPageFrameRegistration<TDesignProcedurePage, TFirebirdDesignProcedureFrame>
    Registration(DatabaseKind::Firebird);

// The tab has no parent yet; QTabWidget::addTab in the caller takes it over.
QWidget *NewTab(const QString &Name)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    return tab;
}

// Constructing the layout on Tab installs it there, so Tab owns it and must not have a layout
// already.
QVBoxLayout *FullLayout(QWidget *Tab)
{
    auto *layout = new QVBoxLayout(Tab);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

// The widgets are built and given their first texts before any signal is connected, so the body
// template does not count as an edit. SetObjectType comes after both Create calls because it
// dereferences UDFFrame, DefinitionFrame and SecurityTab.
TFirebirdDesignProcedureFrame::TFirebirdDesignProcedureFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TFirebirdDesignProcedureFrame"));
    DiverBtn3 = DesignToolBar->addSeparator();
    DiverBtn3->setObjectName(QStringLiteral("DiverBtn3"));
    RunBtn = AddDesignToolButton(DesignToolBar, QStringLiteral("RunBtn"), UIStrings::RunQuery(),
                                 MainImages::Execute);
    StopBtn = AddDesignToolButton(DesignToolBar, QStringLiteral("StopBtn"), UIStrings::Stop(),
                                  MainImages::Delete);
    StopBtn->defaultAction()->setEnabled(false);

    CreateDefinitionTab();
    CreateOtherTabs();

    connect(RunBtn->defaultAction(), &QAction::triggered, this, [this] { RunBtnClick(); });
    connect(StopBtn->defaultAction(), &QAction::triggered, this, [this] { StopBtnClick(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    connect(DefinitionFrameSplitter, &QSplitter::splitterMoved, this,
            [this] { DefinitionFrameSplitterMoved(); });
    connect(ResultPane, &TRoutineResultPane::RunStarted, this, [this] { RunStarted(); });
    connect(ResultPane, &TRoutineResultPane::RunFinished, this, [this] { RunFinished(); });
    // Parameters, return type, body, library settings and comment share one slot. The grants are
    // missing here because their frame keeps a modified flag of its own, which GetModified adds.
    connect(ParameterEdit, &QLineEdit::textChanged, this, [this] { ParameterEditChange(); });
    connect(ReturnTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { ParameterEditChange(); });
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { ParameterEditChange(); });
    connect(UDFFrame, &TFirebirdUDFSettingFrame::Changed, this, [this] { ParameterEditChange(); });
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this,
            [this] { ParameterEditChange(); });

    // Without an AppConfig the pane gets half the height. The ratio has to be known before
    // SetResultsVisible passes it on.
    ResultRatio = AppConfig ? AppConfig->GetHeightPercent(QString::fromLatin1(RatioKey)) : 0.5;
    SetResultsVisible(false);
    // The page starts as a procedure; a later call with ItemType::Function swaps the body for the
    // library settings.
    SetObjectType(ItemType::Procedure);
    PageControl->setCurrentWidget(DefinitionTab);
    // Each tick recomputes the button states, so they also follow changes that send no signal to
    // this page.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
}

TFirebirdDesignProcedureFrame::~TFirebirdDesignProcedureFrame()
{
    // Stopped first, so that no tick asks the pane for its state while it is being shut down.
    IdleTimer->stop();
    // Closing the page during a run stops the worker and waits for it: it reports to this page.
    ResultPane->StopAndWait();
    if (AppConfig)
        AppConfig->SetHeightPercent(QString::fromLatin1(RatioKey), ResultRatio);
}

// The parameter panel sits above a vertical splitter with the editors on top and the results
// below. Body editor and library settings share one layout, and SetObjectType shows just one of
// them.
void TFirebirdDesignProcedureFrame::CreateDefinitionTab()
{
    DefinitionTab = NewTab(QStringLiteral("DefinitionTab"));
    QVBoxLayout *layout = FullLayout(DefinitionTab);

    ParamPanel = new QWidget(DefinitionTab);
    ParamPanel->setObjectName(QStringLiteral("ParamPanel"));
    auto *grid = new QGridLayout(ParamPanel);
    grid->setContentsMargins(4, 4, 4, 4);
    ParamLabel = new QLabel(UIStrings::FbRoutineParameterLabel(), ParamPanel);
    ParamLabel->setObjectName(QStringLiteral("ParamLabel"));
    ParameterEdit = new QLineEdit(ParamPanel);
    ParameterEdit->setObjectName(QStringLiteral("ParameterEdit"));
    ParamLabel->setBuddy(ParameterEdit);
    ReturnTypeLabel = new QLabel(UIStrings::FbRoutineReturnTypeLabel(), ParamPanel);
    ReturnTypeLabel->setObjectName(QStringLiteral("ReturnTypeLabel"));
    ReturnTypeComboBox = new QComboBox(ParamPanel);
    ReturnTypeComboBox->setObjectName(QStringLiteral("ReturnTypeComboBox"));
    ReturnTypeComboBox->setEditable(true);
    // A typed type such as VARCHAR(20) is used as it stands and is not added to the list.
    ReturnTypeComboBox->setInsertPolicy(QComboBox::NoInsert);
    ReturnTypeComboBox->addItems({QString(), "SMALLINT", "INTEGER", "BIGINT", "FLOAT",
                                  "DOUBLE PRECISION", "NUMERIC", "DECIMAL", "DATE", "TIME",
                                  "TIMESTAMP", "CHAR", "VARCHAR", "BLOB"});
    ReturnTypeComboBox->setEditText(QString());
    ReturnTypeLabel->setBuddy(ReturnTypeComboBox);
    grid->addWidget(ParamLabel, 0, 0);
    grid->addWidget(ParameterEdit, 0, 1);
    grid->addWidget(ReturnTypeLabel, 1, 0);
    grid->addWidget(ReturnTypeComboBox, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(ParamPanel);

    DefinitionFrameSplitter = new QSplitter(Qt::Vertical, DefinitionTab);
    DefinitionFrameSplitter->setObjectName(QStringLiteral("DefinitionFrameSplitter"));
    // A drag stops at the minimum size of a part instead of folding it away.
    DefinitionFrameSplitter->setChildrenCollapsible(false);
    auto *editors = new QWidget(DefinitionFrameSplitter);
    editors->setObjectName(QStringLiteral("EditorPanel"));
    QVBoxLayout *editorLayout = FullLayout(editors);
    DefinitionFrame = new TSynEditFrame(editors);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(FirebirdDialect);
    // A new procedure starts from this template; LoadProcedure replaces it with the stored source
    // of an existing one.
    DefinitionFrame->SynEdit->setText(UIStrings::TriggerBodyTemplate().join(u'\n'));
    DefinitionFrame->OnCaretMove = [this](QObject *) {
        ShowCaretPosition(DefinitionFrame->SynEdit);
    };
    UDFFrame = new TFirebirdUDFSettingFrame(editors);
    UDFFrame->setObjectName(QStringLiteral("UDFFrame"));
    // Both get the same stretch, but since one of the two is hidden, the other fills the whole
    // panel.
    editorLayout->addWidget(DefinitionFrame, 1);
    editorLayout->addWidget(UDFFrame, 1);
    ResultPane = new TRoutineResultPane(DefinitionFrameSplitter);
    // Asked at the moment of use, because the window title can change later. Without a title the
    // caption is made from the names: routine GET_TOTAL on connection Local gives "GET_TOTAL
    // (Local)", and with no connection name just "GET_TOTAL".
    ResultPane->OnGetOwnerCaption = [this] {
        const QWidget *page = parentWidget();
        if (page && !page->windowTitle().isEmpty())
            return page->windowTitle();
        return ConnectionName.isEmpty()
                   ? GetObjectName()
                   : GetObjectName() + QStringLiteral(" (") + ConnectionName + u')';
    };
    // Only shortcuts: the pane made these two.
    ResultPageControl = ResultPane->ResultPageControl;
    MsgFrame = ResultPane->MsgFrame;
    // When the splitter grows, the editors take the new room; resizeEvent then restores the share
    // of a visible result pane.
    DefinitionFrameSplitter->setStretchFactor(0, 1);
    layout->addWidget(DefinitionFrameSplitter, 1);
    PageControl->addTab(DefinitionTab, UIStrings::DefinitionTab());
}

// The order of the calls is the order of the tabs: Comment, Security and SQL Preview follow the
// definition.
void TFirebirdDesignProcedureFrame::CreateOtherTabs()
{
    ComFrm = AddCommentPage(PageControl, CommentTab, UIStrings::CommentTab());

    // Made for a function too, where SetObjectType merely hides it, so the privileges frame exists
    // for either kind.
    SecurityTab = NewTab(QStringLiteral("SecurityTab"));
    ProcPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    ProcPrivilegesFrame->setObjectName(QStringLiteral("ProcPrivilegesFrame"));
    ProcPrivilegesFrame->SetPrivilegeItems(
        {{UIStrings::ExecutePrivilege(), QStringLiteral("EXECUTE")}});
    ProcPrivilegesFrame->SetShowGrantOption(true);
    // A changed grant is recorded in the frame itself, so only the buttons need a refresh here.
    ProcPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { UpdateCommandStates(); };
    FullLayout(SecurityTab)->addWidget(ProcPrivilegesFrame);
    PageControl->addTab(SecurityTab, UIStrings::SecurityTab());

    SQLPreviewTab = NewTab(QStringLiteral("SQLPreviewTab"));
    PreviewFrame =
        CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), FirebirdDialect);
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);
    PageControl->addTab(SQLPreviewTab, UIStrings::SQLPreviewTab());
}

// ---- state -------------------------------------------------------------------------------------

bool TFirebirdDesignProcedureFrame::IsFunction() const
{
    // The kind decides which widgets LoadProcedure fills and EditedInfo reads, so it must be set
    // before a load.
    return GetObjectType() == ItemType::Function;
}

bool TFirebirdDesignProcedureFrame::IsRunning() const
{
    return ResultPane->IsRunning();
}

QString TFirebirdDesignProcedureFrame::GetBody() const
{
    // UpdateCommandStates tests this text too: for a procedure, Save, Save As and Run stay off
    // while it is empty.
    return ToLFLineBreaks(TrimLeadingBlankLines(DefinitionFrame->SynEdit->text()));
}

void TFirebirdDesignProcedureFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    // The pane is told as well, so that page and pane do not end up on different connections.
    ResultPane->SetConnection(Value);
}

void TFirebirdDesignProcedureFrame::SetIsNew(bool Value)
{
    TDesignObjectFrame::SetIsNew(Value);
    // The frame is null until CreateOtherTabs has run. Marks for single changed cells are used for
    // an existing routine only, as a new one has no loaded grants to differ from.
    if (ProcPrivilegesFrame)
        ProcPrivilegesFrame->SetUseCellModified(!Value);
}

void TFirebirdDesignProcedureFrame::SetObjectType(TItemType Value)
{
    TDesignObjectFrame::SetObjectType(Value);
    const bool function = Value == ItemType::Function;
    UDFFrame->setVisible(function);
    DefinitionFrame->setVisible(!function);
    // Hiding the tab instead of removing it keeps the indexes of the others unchanged.
    PageControl->setTabVisible(PageControl->indexOf(SecurityTab), !function);
}

// Passes the flag on to the grants of a procedure, so clearing it clears both. While Ready is
// false only the base flag changes.
void TFirebirdDesignProcedureFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (Ready && ProcPrivilegesFrame && !IsFunction())
        ProcPrivilegesFrame->SetModified(Value);
}

bool TFirebirdDesignProcedureFrame::GetModified() const
{
    // An edited grant alone makes a procedure modified. For a function the grants are left out,
    // since their tab is hidden.
    return TDesignObjectFrame::GetModified() ||
           (!IsFunction() && ProcPrivilegesFrame && ProcPrivilegesFrame->GetModified());
}

void TFirebirdDesignProcedureFrame::ParameterEditChange()
{
    // Filling the widgets in LoadProcedure sends the same signals as typing; Ready is false then
    // and they are dropped.
    if (Ready)
        SetModified(true);
}

void TFirebirdDesignProcedureFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    // The Security tab has no text caret, so there the base status is left as it is.
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == CommentTab)
        ShowCaretPosition(ComFrm->CommentEdit);
    else if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TFirebirdDesignProcedureFrame::PageControlPageChanged()
{
    // The preview is refreshed when its tab is opened, not at each edit. An unmodified routine has
    // no changes to show, so it is refreshed only if the full script is wanted.
    if (PageControl->currentWidget() == SQLPreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TFirebirdDesignProcedureFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab) {
        // The message tree lies inside the Definition tab, so its focus is tested before the help
        // for the body. A function has no body and gets no keyword help.
        if (ResultPane->GetMsgTree()->hasFocus())
            MsgFrame->ShowMessageHelp();
        else if (!IsFunction())
            DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    } else if (PageControl->currentWidget() == SQLPreviewTab) {
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    }
}

void TFirebirdDesignProcedureFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TFirebirdDesignProcedureFrame::UpdateCommandStates()
{
    TDesignObjectFrame::UpdateCommandStates();
    // One or both are still null while the constructor builds the page, and the code below
    // dereferences them.
    if (!RunBtn || !UDFFrame)
        return;
    const bool running = IsRunning();
    // A function needs both library name and entry point, a procedure a body.
    const bool ready =
        IsFunction() ? !UDFFrame->GetLibraryName().isEmpty() && !UDFFrame->GetEntryPoint().isEmpty()
                     : !GetBody().isEmpty();
    const bool isNew = GetIsNew();
    // Save wants a change, Save As an existing routine, and Run one that is saved and unchanged,
    // because it calls what the server holds. After an edit to an existing procedure, Save and
    // Save As are on and Run is off until the save.
    SaveBtn->defaultAction()->setEnabled(!running && GetModified() && ready);
    SaveAsBtn->defaultAction()->setEnabled(!running && !isNew && ready);
    RunBtn->defaultAction()->setEnabled(!isNew && !GetModified() && !running && ready);
    StopBtn->defaultAction()->setEnabled(running);
}

// ---- open and load -----------------------------------------------------------------------------

bool TFirebirdDesignProcedureFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // OpenObject gets three steps as callbacks: fill the grantees, clear LoadedInfo, and load the
    // routine.
    return OpenObject(
        [this] {
            ProcPrivilegesFrame->AddGrantees(FirebirdGranteeNames(GetBaseQuery()), true,
                                             GranteeImage);
            // With an empty list topLevelItem(0) would be null, so nothing is selected.
            if (ProcPrivilegesFrame->UsersListView->topLevelItemCount() > 0) {
                ProcPrivilegesFrame->UsersListView->setCurrentItem(
                    ProcPrivilegesFrame->UsersListView->topLevelItem(0));
                ProcPrivilegesFrame->UsersListViewSelectItem();
            }
        },
        [this] { ClearFirebirdProcedureInfo(LoadedInfo); }, [this] { return LoadProcedure(); });
}

// Loads into a local record first, so a failed load leaves LoadedInfo and the widgets as they
// were. Both ways out must call EndWait and set Ready again, or the page would stay busy and
// ignore edits.
bool TFirebirdDesignProcedureFrame::LoadProcedure()
{
    Ready = false;
    BeginWait();
    TFirebirdProcedureInfo info;
    if (!LoadFirebirdProcedureInfo(Connection, GetObjectName(), info, IsFunction())) {
        EndWait();
        Ready = true;
        return false;
    }
    // Set before the widgets, and from now on the state the next save is compared with.
    LoadedInfo = info;
    ParameterEdit->setText(info.Parameters);
    ReturnTypeComboBox->setEditText(info.Returns);
    if (IsFunction()) {
        UDFFrame->SetLibraryName(info.LibraryName);
        UDFFrame->SetEntryPoint(info.EntryPoint);
        UDFFrame->SetReturnMechanism(info.ReturnMechanism);
        UDFFrame->SetFreeIt(info.FreeIt);
    } else {
        DefinitionFrame->SynEdit->setText(info.Source);
        ProcPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    }
    ComFrm->CommentEdit->setPlainText(info.Comment);
    EndWait();
    Ready = true;
    return true;
}

// A void override has no result to return, so a failed load becomes an exception that stops the
// caller.
void TFirebirdDesignProcedureFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadProcedure())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TFirebirdProcedureInfo TFirebirdDesignProcedureFrame::EditedInfo(const QString &Name) const
{
    TFirebirdProcedureInfo info;
    info.Name = Name;
    info.Parameters = ParameterEdit->text().trimmed();
    info.Returns = ReturnTypeComboBox->currentText().trimmed();
    if (IsFunction()) {
        info.LibraryName = UDFFrame->GetLibraryName();
        info.EntryPoint = UDFFrame->GetEntryPoint();
        info.ReturnMechanism = UDFFrame->GetReturnMechanism();
        info.FreeIt = UDFFrame->GetFreeIt();
    } else {
        info.Source = GetBody();
        info.Privileges = ProcPrivilegesFrame->GetUsersPrivileges();
        // These two have no widget; they are carried over so that the comparison with LoadedInfo
        // finds no false difference.
        info.Selectable = LoadedInfo.Selectable;
        info.SourceLine = LoadedInfo.SourceLine;
    }
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    return info;
}

QStringList TFirebirdDesignProcedureFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TFirebirdProcedureInfo info = EditedInfo(Name);
    // A new routine or a copy is written out in full under Name; otherwise the generator gets both
    // the edited and the loaded state. If only the comment was edited, the two differ in Comment
    // alone.
    if (IsNew || SaveAs)
        return GenerateFirebirdProcedureCreateSQL(info, IsFunction());
    return GenerateFirebirdProcedureSQL(info, LoadedInfo, IsFunction());
}

bool TFirebirdDesignProcedureFrame::SaveObject(bool IsNew, bool SaveAs)
{
    // The buttons are off during a run, but this method can be called without them.
    if (IsRunning())
        return false;
    return RunSaveFlow(IsNew, SaveAs);
}

QString TFirebirdDesignProcedureFrame::GetScriptDelimiter() const
{
    // A procedure body contains semicolons of its own, as in "begin x = 1; end", so a script needs
    // another mark to end the statement. A function declaration has no body and ends with the
    // usual one.
    return IsFunction() ? QStringLiteral(";") : QStringLiteral("!!");
}

QString TFirebirdDesignProcedureFrame::GetNameCaption() const
{
    return UIStrings::EnterObjectNameCaption(IsFunction() ? UIStrings::FbUdfWord()
                                                          : UIStrings::FbProcedureWord());
}

// ---- run ---------------------------------------------------------------------------------------

void TFirebirdDesignProcedureFrame::Run()
{
    RunBtnClick();
}

void TFirebirdDesignProcedureFrame::RunBtnClick()
{
    // Run() comes here without looking at the button, so these cases are turned away again.
    if (IsRunning() || GetIsNew() || !Connection)
        return;
    try {
        // Cleared before the dialog opens, so a cancelled run leaves an empty pane as well.
        ResultPane->ClearResults();
        QString arguments;
        const QString parameters = ParameterEdit->text().trimmed();
        // Without parameters no dialog is shown and the arguments stay empty.
        if (!parameters.isEmpty()) {
            TParametersDialog dialog(this);
            dialog.DatabaseKind = DatabaseKind::Firebird;
            // A function's list holds types only.
            dialog.HasParamNames = !IsFunction();
            dialog.SetParameterList(parameters);
            // Any result but 1 counts as cancelled.
            if (dialog.ShowModal() != 1)
                return;
            arguments = dialog.GetArguments();
        }
        // The call is built from the routine as loaded, not from the widgets, since that is what
        // the server has.
        TFirebirdProcedureInfo routine = LoadedInfo;
        routine.Name = GetObjectName();
        // The pane is opened only if the run has begun.
        if (ResultPane->Run(Connection, FirebirdRoutineCallSQL(routine, arguments, IsFunction())))
            SetResultsVisible(true);
    } catch (const std::exception &E) {
        // Caught here because an exception must not travel through Qt's signal delivery.
        ShowError(E);
    }
}

void TFirebirdDesignProcedureFrame::StopBtnClick()
{
    ResultPane->Stop();
}

void TFirebirdDesignProcedureFrame::RunStarted()
{
    // The body cannot be edited during a run; RunFinished has to undo this, or the editor would
    // stay locked.
    DefinitionFrame->SynEdit->setReadOnly(true);
    UpdateCommandStates();
}

void TFirebirdDesignProcedureFrame::RunFinished()
{
    DefinitionFrame->SynEdit->setReadOnly(false);
    UpdateCommandStates();
}

// ---- result pane size --------------------------------------------------------------------------

void TFirebirdDesignProcedureFrame::SetResultsVisible(bool Visible)
{
    ResultPane->SetShown(Visible, ResultRatio, height());
}

void TFirebirdDesignProcedureFrame::DefinitionFrameSplitterMoved()
{
    // A page without height would mean a division by zero.
    if (height() <= 0)
        return;
    // The share is taken of the whole page, not of the splitter: a pane of 150 pixels on a page of
    // 600 gives 0.25. The casts matter, as 150 / 600 in integers is 0.
    ResultRatio = double(ResultPane->height()) / double(height());
}

void TFirebirdDesignProcedureFrame::resizeEvent(QResizeEvent *Event)
{
    TDesignObjectFrame::resizeEvent(Event);
    // A ratio of 0.25 stands for 200 pixels once the page has grown to 800. A hidden pane is
    // skipped, as SetResultsVisible passes the current height when it is shown.
    if (ResultPane->isVisible())
        ResultPane->ApplyHeightRatio(ResultRatio, height());
}
