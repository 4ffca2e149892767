/*
 * Builds the page on which a MySQL stored procedure or function is edited, saved and run. A load
 * copies the server's definition into LoadedProcedure and the controls; a save reads the controls
 * back into a TMySQLProcedureInfo and scripts either a full create or the difference from
 * LoadedProcedure. Ready is lowered while a load fills the controls, so their change signals do
 * not mark the page modified. A run goes to ResultPane, whose started and finished signals lock
 * and unlock the body editor. A timer keeps refreshing the buttons, since their state depends on
 * the text, the modified flag and the run together.
 */
#include "dbms/mysql/mysqldesignprocedurefrm.h"

#include "controls/MLogTree.h"
#include "controls/MSynEdit.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/parametersdlg.h"
#include "dbms/mysql/mysqlstatements.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/logfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designprocpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The configuration key for the result pane's share of the page height: the constructor reads it
// and the destructor writes it.
const char *const RatioKey = "ProcResultPage";
constexpr int GranteeImage = 28;
constexpr int MySQLHighlighting = 3;

// Constructed during static initialisation, for its effect alone: it ties this frame to the
// routine design page for MySQL connections, and nothing below refers to it.
const TPageFrameRegistration<TDesignProcedurePage, TMySQLDesignProcedureFrame>
    Registration(DatabaseKind::MySQL);

// Each pair is the caption shown and the privilege word used in SQL. GRANT OPTION is listed as a
// privilege of its own, and CreateOtherTabs turns off the frame's separate grant option display.
TPrivilegeItems RoutinePrivilegeItems()
{
    return {{UIStrings::MySQLRoutineExecutePrivilege(), QStringLiteral("EXECUTE")},
            {UIStrings::MySQLRoutineAlterPrivilege(), QStringLiteral("ALTER ROUTINE")},
            {UIStrings::MySQLRoutineGrantPrivilege(), QStringLiteral("GRANT OPTION")}};
}

// The tab is made without a parent; it gets an owner when the caller passes it to addTab.
QWidget *NewTab(const QString &Name)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    return tab;
}

// Puts a loaded value into a combo box. An editable box also shows a text its list lacks, so a
// definer whose account is not listed still appears and is saved back unchanged; a fixed list
// without the text keeps its current choice.
void SelectComboText(QComboBox *Combo, const QString &Text)
{
    const int index = Combo->findText(Text);
    if (index >= 0)
        Combo->setCurrentIndex(index);
    else if (Combo->isEditable())
        Combo->setEditText(Text);
}

} // namespace

TMySQLDesignProcedureFrame::TMySQLDesignProcedureFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TMySQLDesignProcedureFrame"));
    DiverBtn3 = DesignToolBar->addSeparator();
    DiverBtn3->setObjectName(QStringLiteral("DiverBtn3"));
    RunBtn = AddDesignToolButton(DesignToolBar, QStringLiteral("RunBtn"), UIStrings::RunQuery(),
                                 MainImages::Execute);
    StopBtn = AddDesignToolButton(DesignToolBar, QStringLiteral("StopBtn"), UIStrings::Stop(),
                                  MainImages::Delete);
    // Nothing runs yet; RunStarted and the timer enable the button through UpdateCommandStates.
    StopBtn->defaultAction()->setEnabled(false);

    // The tabs come before the connections below: the connections need the widgets, and the
    // signals sent while the boxes are filled and the first tab is added must not reach the page's
    // handlers.
    CreateDefinitionTab();
    CreateOtherTabs();

    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    // In milliseconds, so the buttons follow a change within about a tenth of a second.
    IdleTimer->setInterval(100);

    connect(RunBtn->defaultAction(), &QAction::triggered, this, [this] { RunBtnClick(); });
    connect(StopBtn->defaultAction(), &QAction::triggered, this, [this] { StopBtnClick(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    connect(DefinitionFrameSplitter, &QSplitter::splitterMoved, this,
            [this] { DefinitionFrameSplitterMoved(); });
    connect(ResultPane, &TRoutineResultPane::RunStarted, this, [this] { RunStarted(); });
    connect(ResultPane, &TRoutineResultPane::RunFinished, this, [this] { RunFinished(); });
    connect(IdleTimer, &QTimer::timeout, this, [this] { IdleTimerTimer(); });
    for (QLineEdit *edit : {ParameterEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { SynEditChange(); });
    // In an editable box, typing and picking from the list both change the edit text, so one
    // signal covers both. The fixed lists below have no edit text and report the index instead.
    for (QComboBox *combo : {ReturnTypeComboBox, DefinerComboBox})
        connect(combo, &QComboBox::editTextChanged, this, [this] { SynEditChange(); });
    for (QComboBox *combo : {SecurityComboBox, DataAccessComboBox})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { SynEditChange(); });
    connect(DeterministicCheckBox, &QCheckBox::toggled, this, [this] { SynEditChange(); });
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { SynEditChange(); });
    connect(CommentFrame->CommentEdit, &QPlainTextEdit::textChanged, this,
            [this] { SynEditChange(); });

    // The stored share is used when there is a configuration, otherwise half the page. This needs
    // ResultPane, which CreateDefinitionTab has made.
    SetResultRatio(AppConfig ? AppConfig->GetHeightPercent(QString::fromLatin1(RatioKey)) : 0.5);
    SetResultsVisible(false);
    // A page is a procedure until told otherwise, which also hides the return type row.
    SetObjectType(ItemType::Procedure);
    PageControl->setCurrentWidget(DefinitionTab);
    IdleTimer->start();
}

TMySQLDesignProcedureFrame::~TMySQLDesignProcedureFrame()
{
    // The worker reports to this page through the pane: it ends while the page is whole.
    ResultPane->StopAndWait();
    // Each page stores its share on closing, so the page closed last decides how the next one
    // opens.
    if (AppConfig)
        AppConfig->SetHeightPercent(QString::fromLatin1(RatioKey), ResultRatio);
}

// Stacks the parameter and return type rows above a splitter that holds the body editor and, under
// it, the result pane.
void TMySQLDesignProcedureFrame::CreateDefinitionTab()
{
    DefinitionTab = NewTab(QStringLiteral("DefinitionTab"));
    auto *layout = new QVBoxLayout(DefinitionTab);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *panel = new QWidget(DefinitionTab);
    panel->setObjectName(QStringLiteral("DefinitionPanel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    ParameterLabel = new QLabel(UIStrings::MySQLRoutineParameterLabel(), panel);
    ParameterLabel->setObjectName(QStringLiteral("ParameterLabel"));
    ParameterEdit = new QLineEdit(panel);
    ParameterEdit->setObjectName(QStringLiteral("ParameterEdit"));
    ParameterLabel->setBuddy(ParameterEdit);
    ReturnTypeLabel = new QLabel(UIStrings::MySQLRoutineReturnTypeLabel(), panel);
    ReturnTypeLabel->setObjectName(QStringLiteral("ReturnTypeLabel"));
    ReturnTypeComboBox = new QComboBox(panel);
    ReturnTypeComboBox->setObjectName(QStringLiteral("ReturnTypeComboBox"));
    ReturnTypeComboBox->setEditable(true);
    // Pressing Enter on a typed type such as varchar(20) must not add it to the list of type
    // names.
    ReturnTypeComboBox->setInsertPolicy(QComboBox::NoInsert);
    ReturnTypeComboBox->addItems(MySQLTypeNames());
    // Filling the list makes its first type current, and an editable box then shows it. Clearing
    // the text lets a new function start without a return type nobody chose.
    ReturnTypeComboBox->setEditText(QString());
    ReturnTypeLabel->setBuddy(ReturnTypeComboBox);
    grid->addWidget(ParameterLabel, 0, 0);
    grid->addWidget(ParameterEdit, 0, 1);
    grid->addWidget(ReturnTypeLabel, 1, 0);
    grid->addWidget(ReturnTypeComboBox, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(panel);

    DefinitionFrameSplitter = new QSplitter(Qt::Vertical, DefinitionTab);
    DefinitionFrameSplitter->setObjectName(QStringLiteral("DefinitionFrameSplitter"));
    // Dragging the handle cannot shrink the editor or the results to nothing.
    DefinitionFrameSplitter->setChildrenCollapsible(false);
    DefinitionFrame = new TSynEditFrame(DefinitionFrameSplitter);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(MySQLHighlighting);
    // A new routine starts from a BEGIN ... END frame with a comment and an empty line inside. The
    // text change signal is not connected yet, so the template alone does not count as an edit.
    DefinitionFrame->SynEdit->setText(QStringList{QStringLiteral("BEGIN"),
                                                  UIStrings::MySQLRoutineBodyComment(), QString(),
                                                  QStringLiteral("END")}
                                          .join(u'\n'));
    DefinitionFrame->OnCaretMove = [this](QObject *) {
        ShowCaretPosition(DefinitionFrame->SynEdit);
    };
    ResultPane = new TRoutineResultPane(DefinitionFrameSplitter);
    // The caption is asked for when the pane needs it, not stored, so it follows later changes of
    // name or title. Without a window title it is the routine's name with the connection in
    // brackets, for example "add_tax (local)", or the bare name when the connection has none.
    ResultPane->OnGetOwnerCaption = [this] {
        const QWidget *page = parentWidget();
        if (page && !page->windowTitle().isEmpty())
            return page->windowTitle();
        return ConnectionName.isEmpty()
                   ? GetObjectName()
                   : GetObjectName() + QStringLiteral(" (") + ConnectionName + u')';
    };
    ResultPageControl = ResultPane->ResultPageControl;
    MsgFrame = ResultPane->MsgFrame;
    DefinitionFrameSplitter->setStretchFactor(0, 1);
    layout->addWidget(DefinitionFrameSplitter, 1);
    PageControl->addTab(DefinitionTab, UIStrings::MySQLRoutineDefinitionTab());
}

void TMySQLDesignProcedureFrame::CreateOtherTabs()
{
    AdvanceTab = NewTab(QStringLiteral("AdvanceTab"));
    auto *grid = new QGridLayout(AdvanceTab);
    // Adds a label and its editor as one grid row. The label takes the editor as its buddy, so a
    // shortcut in the caption moves the focus there.
    const auto addRow = [&](int Row, const QString &Name, const QString &Caption, QWidget *Editor) {
        auto *label = new QLabel(Caption, AdvanceTab);
        label->setObjectName(Name);
        label->setBuddy(Editor);
        grid->addWidget(label, Row, 0);
        grid->addWidget(Editor, Row, 1);
    };
    SecurityComboBox = new QComboBox(AdvanceTab);
    SecurityComboBox->setObjectName(QStringLiteral("SecurityComboBox"));
    // These words are SQL, not captions: BuildProcedureInfo takes the current text as the value,
    // so they must not be translated. The same holds for the data access list below.
    SecurityComboBox->addItems({QStringLiteral("DEFINER"), QStringLiteral("INVOKER")});
    addRow(0, QStringLiteral("SecurityLabel"), UIStrings::MySQLRoutineSecurityLabel(),
           SecurityComboBox);
    DefinerComboBox = new QComboBox(AdvanceTab);
    DefinerComboBox->setObjectName(QStringLiteral("DefinerComboBox"));
    DefinerComboBox->setEditable(true);
    DefinerComboBox->setInsertPolicy(QComboBox::NoInsert);
    addRow(1, QStringLiteral("DefinerLabel"), UIStrings::MySQLRoutineDefinerLabel(),
           DefinerComboBox);
    DataAccessComboBox = new QComboBox(AdvanceTab);
    DataAccessComboBox->setObjectName(QStringLiteral("DataAccessComboBox"));
    DataAccessComboBox->addItems({QStringLiteral("CONTAINS SQL"), QStringLiteral("NO SQL"),
                                  QStringLiteral("READS SQL DATA"),
                                  QStringLiteral("MODIFIES SQL DATA")});
    addRow(2, QStringLiteral("DataAccessLabel"), UIStrings::MySQLRoutineDataAccessLabel(),
           DataAccessComboBox);
    DeterministicCheckBox = new QCheckBox(UIStrings::MySQLRoutineDeterministic(), AdvanceTab);
    DeterministicCheckBox->setObjectName(QStringLiteral("DeterministicCheckBox"));
    grid->addWidget(DeterministicCheckBox, 3, 1);
    grid->setColumnStretch(1, 1);
    // Row 4 is empty and takes the spare height, which keeps rows 0 to 3 together at the top.
    grid->setRowStretch(4, 1);
    PageControl->addTab(AdvanceTab, UIStrings::MySQLRoutineAdvanceTab());

    CommentTab = NewTab(QStringLiteral("CommentTab"));
    auto *commentLayout = new QVBoxLayout(CommentTab);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    CommentFrame = new TCommentFrame(CommentTab);
    CommentFrame->setObjectName(QStringLiteral("CommentFrame"));
    commentLayout->addWidget(CommentFrame);
    PageControl->addTab(CommentTab, UIStrings::CommentTab());

    SecurityTab = NewTab(QStringLiteral("SecurityTab"));
    auto *securityLayout = new QVBoxLayout(SecurityTab);
    securityLayout->setContentsMargins(0, 0, 0, 0);
    ProcPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    ProcPrivilegesFrame->setObjectName(QStringLiteral("ProcPrivilegesFrame"));
    ProcPrivilegesFrame->SetPrivilegeItems(RoutinePrivilegeItems());
    ProcPrivilegesFrame->SetShowGrantOption(false);
    securityLayout->addWidget(ProcPrivilegesFrame);
    PageControl->addTab(SecurityTab, UIStrings::SecurityTab());

    PreviewTab = NewTab(QStringLiteral("PreviewTab"));
    auto *previewLayout = new QVBoxLayout(PreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewFrame =
        CreatePreviewFrame(PreviewTab, QStringLiteral("PreviewFrame"), MySQLHighlighting);
    PreviewFrame->OnCaretMove = [this](QObject *) { ShowCaretPosition(PreviewFrame->SynEdit); };
    previewLayout->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());
}

// ---- state -------------------------------------------------------------------------------------

bool TMySQLDesignProcedureFrame::IsFunction() const
{
    // Any kind other than Function is handled as a procedure.
    return GetObjectType() == ItemType::Function;
}

bool TMySQLDesignProcedureFrame::IsRunning() const
{
    return ResultPane->IsRunning();
}

QString TMySQLDesignProcedureFrame::GetBody() const
{
    // The buttons test this same text for emptiness, so what enables Save is what gets saved.
    return TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
}

void TMySQLDesignProcedureFrame::SetConnection(TMConnection *Value)
{
    // Page and pane are given the connection together, so the two cannot refer to different ones.
    TDesignObjectFrame::SetConnection(Value);
    ResultPane->SetConnection(Value);
}

void TMySQLDesignProcedureFrame::SetIsNew(bool Value)
{
    TDesignObjectFrame::SetIsNew(Value);
    if (ProcPrivilegesFrame)
        ProcPrivilegesFrame->SetUseCellModified(!Value);
}

// Only the visibility changes. The return type box keeps its text and BuildProcedureInfo reads it
// for a procedure too; the SQL generators are told by IsFunction() which kind they write.
void TMySQLDesignProcedureFrame::SetObjectType(TItemType Value)
{
    TDesignObjectFrame::SetObjectType(Value);
    const bool function = Value == ItemType::Function;
    ReturnTypeLabel->setVisible(function);
    ReturnTypeComboBox->setVisible(function);
}

void TMySQLDesignProcedureFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    // The grants keep a modified flag of their own, and GetModified joins the two. Clearing only
    // the page's flag after a save would leave the page modified. During a load the grants' flag
    // is left alone.
    if (Ready && ProcPrivilegesFrame)
        ProcPrivilegesFrame->SetModified(Value);
}

bool TMySQLDesignProcedureFrame::GetModified() const
{
    // A changed grant does not pass through SynEditChange; it is noticed here, when somebody asks.
    return TDesignObjectFrame::GetModified() ||
           (ProcPrivilegesFrame && ProcPrivilegesFrame->GetModified());
}

void TMySQLDesignProcedureFrame::SynEditChange()
{
    // LoadProcedure sets every control in turn, and each one signals a change; with Ready down
    // these are ignored.
    if (Ready)
        SetModified(true);
}

void TMySQLDesignProcedureFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    // Only these two tabs hold a code editor, so only they have a caret position to report.
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TMySQLDesignProcedureFrame::PageControlPageChanged()
{
    // The SQL is built when the tab is shown, not at each keystroke. An unmodified page whose
    // preview is not in full mode keeps the text it has.
    if (PageControl->currentWidget() == PreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TMySQLDesignProcedureFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab) {
        // The result pane shares the tab with the body editor, so the focus decides whether help
        // is about a server message or about the keyword in the editor.
        if (ResultPane->GetMsgTree()->hasFocus())
            MsgFrame->ShowMessageHelp();
        else
            DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    } else if (PageControl->currentWidget() == PreviewTab) {
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    }
}

void TMySQLDesignProcedureFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TMySQLDesignProcedureFrame::UpdateCommandStates()
{
    TDesignObjectFrame::UpdateCommandStates();
    // The lines below reach the buttons, the pane and the editor, which do not exist until the
    // constructor has made them; a null RunBtn means that point has not come.
    if (!RunBtn)
        return;
    const bool running = IsRunning();
    const bool hasBody = !GetBody().isEmpty();
    const bool isNew = GetIsNew();
    SaveBtn->defaultAction()->setEnabled(!running && GetModified() && hasBody);
    SaveAsBtn->defaultAction()->setEnabled(!running && !isNew && hasBody);
    // A run calls the routine stored on the server. With unsaved edits the results would come from
    // other code than the text on screen, so the edits must be saved first.
    RunBtn->defaultAction()->setEnabled(!isNew && !GetModified() && !running && hasBody);
    StopBtn->defaultAction()->setEnabled(running);
}

// ---- open and load -----------------------------------------------------------------------------

bool TMySQLDesignProcedureFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    // The three steps handed over are filling the lists, clearing LoadedProcedure for a new
    // routine, and loading an existing one. The lists must be there before the load, which picks
    // the definer from one and gives the grantees their privileges.
    return OpenObject(
        [this] {
            TBaseQuery *dialect = GetBaseQuery();
            dialect->Close();
            dialect->ListUsers(QString());
            const QStringList users = ListedNames(dialect);
            DefinerComboBox->clear();
            // The blank entry means that no definer is named; BuildProcedureInfo turns it into an
            // empty Definer.
            DefinerComboBox->addItem(QString());
            DefinerComboBox->addItems(users);
            ProcPrivilegesFrame->AddGrantees(users, true, GranteeImage);
            // Selects the first grantee and calls the selection handler directly, so the tab opens
            // with that grantee's rights. An empty list has no item to select.
            if (ProcPrivilegesFrame->UsersListView->topLevelItemCount() > 0) {
                ProcPrivilegesFrame->UsersListView->setCurrentItem(
                    ProcPrivilegesFrame->UsersListView->topLevelItem(0));
                ProcPrivilegesFrame->UsersListViewSelectItem();
            }
        },
        [this] { ClearMySQLProcedureInfo(LoadedProcedure); }, [this] { return LoadProcedure(); });
}

bool TMySQLDesignProcedureFrame::LoadProcedure()
{
    Ready = false;
    BeginWait();
    // Read into a local first: a failed load leaves LoadedProcedure and the controls as they were.
    TMySQLProcedureInfo info;
    if (!LoadMySQLProcedureInfo(Connection, Database, GetObjectName(), info, IsFunction())) {
        EndWait();
        return false;
    }
    LoadedProcedure = info;
    ParameterEdit->setText(info.Parameters);
    ReturnTypeComboBox->setEditText(info.ReturnType);
    DefinitionFrame->SynEdit->setText(info.Body);
    SelectComboText(SecurityComboBox, info.SecurityType);
    SelectComboText(DefinerComboBox, info.Definer);
    SelectComboText(DataAccessComboBox, info.DataAccess);
    DeterministicCheckBox->setChecked(info.Deterministic);
    CommentFrame->CommentEdit->setPlainText(info.Comment);
    ProcPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    EndWait();
    // Raised only after the last control is filled; any earlier and the remaining assignments
    // would count as edits.
    Ready = true;
    return true;
}

// A failed load becomes an exception, so the caller does not carry on as if LoadedProcedure were
// fresh.
void TMySQLDesignProcedureFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadProcedure())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TMySQLProcedureInfo TMySQLDesignProcedureFrame::BuildProcedureInfo(const QString &Name) const
{
    TMySQLProcedureInfo info;
    info.Database = Database;
    info.Name = Name;
    info.Parameters = ParameterEdit->text().trimmed();
    info.ReturnType = ReturnTypeComboBox->currentText().trimmed();
    info.Body = GetBody();
    info.SecurityType = SecurityComboBox->currentText();
    info.DataAccess = DataAccessComboBox->currentText();
    info.Definer = DefinerComboBox->currentText().trimmed();
    // CURRENT_USER, in any case, is the definer MySQL uses when none is given. "current_user"
    // therefore becomes an empty Definer, the same as the blank entry.
    if (info.Definer.toUpper() == u"CURRENT_USER")
        info.Definer.clear();
    info.Deterministic = DeterministicCheckBox->isChecked();
    info.Comment = TrimLeadingBlankLines(CommentFrame->CommentEdit->toPlainText());
    info.Privileges = ProcPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TMySQLDesignProcedureFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TMySQLProcedureInfo info = BuildProcedureInfo(Name);
    // A new routine and a copy have nothing to compare with and are written in full, grants
    // included. Otherwise only what differs from LoadedProcedure is scripted.
    if (IsNew || SaveAs)
        return GenerateMySQLProcedureCreateSQL(info, IsFunction());
    return GenerateMySQLProcedureSQL(info, LoadedProcedure, IsFunction());
}

bool TMySQLDesignProcedureFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

QString TMySQLDesignProcedureFrame::GetScriptDelimiter() const
{
    // A routine body holds semicolons of its own, so the script cannot be divided at them.
    // RestoreAfterFailedSave sends its script with the same delimiter.
    return QStringLiteral("!!");
}

bool TMySQLDesignProcedureFrame::RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed)
{
    // A create or a copy drops nothing, and with no statement executed the server is unchanged. In
    // these cases, or without a loaded routine to return to, there is nothing to put back.
    if (IsNew || SaveAs || Executed < 1 || !Connection || LoadedProcedure.Name.isEmpty())
        return false;
    // Only a re-created routine can be gone: its DROP ran and its CREATE failed.
    TMReadOnlyQuery query(Connection);
    // A save can also fail at a later statement or at one that drops nothing, with the routine
    // still there. Creating it again would then be refused, so the server is asked first.
    query.OpenSQL(
        MySQLRoutineExistsSQL(LoadedProcedure.Database, LoadedProcedure.Name, IsFunction()));
    const bool exists = !query.Eof();
    query.Close();
    if (exists)
        return false;
    // Built from LoadedProcedure, not from the controls, so the old routine and its grants return
    // while the user's edits stay on the page.
    const QStringList script = GenerateMySQLProcedureCreateSQL(LoadedProcedure, IsFunction());
    Connection->ExecuteScript(script.join(u'\n'), GetScriptDelimiter());
    return true;
}

// ---- run ---------------------------------------------------------------------------------------

QString TMySQLDesignProcedureFrame::BuildCallSQL(const QString &Arguments,
                                                 const QString &OutDeclarations,
                                                 const QStringList &OutNames) const
{
    // A function is read with SELECT and a procedure started with CALL. With the arguments
    // "5,@total" and the OUT name "@total", a procedure gives CALL name(5,@total), a semicolon, a
    // carriage return and SELECT @total; OUT declarations, if any, go before the call.
    QString call = QuoteQualifiedName({Database, GetObjectName()}, DatabaseKind::MySQL) + u'(' +
                   Arguments + u')';
    call.prepend(IsFunction() ? QStringLiteral("SELECT ") : QStringLiteral("CALL "));
    QString sql = OutDeclarations;
    if (!sql.isEmpty())
        sql += u'\r';
    sql += call;
    // The OUT values are only in the session's variables: read them back so the run shows them.
    if (!IsFunction() && !OutNames.isEmpty())
        sql += QStringLiteral(";\rSELECT ") + OutNames.join(u',');
    return sql;
}

void TMySQLDesignProcedureFrame::Run()
{
    RunBtnClick();
}

void TMySQLDesignProcedureFrame::RunBtnClick()
{
    // Run() can be called without the button, so the conditions that matter most are tested again
    // here.
    if (IsRunning() || GetIsNew() || !Connection)
        return;
    try {
        // Old results go before the dialog opens, so cancelling it also leaves the pane empty.
        ResultPane->ClearResults();
        QString arguments;
        QString declarations;
        QStringList outNames;
        const QString parameters = ParameterEdit->text().trimmed();
        if (!parameters.isEmpty()) {
            TParametersDialog dialog(this);
            dialog.DatabaseKind = DatabaseKind::MySQL;
            dialog.SetParameterList(parameters);
            // Any answer but 1 is a cancel, and nothing is sent.
            if (dialog.ShowModal() != 1)
                return;
            declarations = dialog.GetOutParamDeclarations();
            arguments = dialog.GetArguments();
            // The test finds both "out" and "inout", since both leave a value in a session
            // variable to be read back.
            for (const TParameterVariable &variable : std::as_const(dialog.Variables))
                if (variable.Mode.contains(u"out"))
                    outNames << u'@' + variable.Name;
        }
        const QString sql = BuildCallSQL(arguments, declarations, outNames);
        // The pane is opened only when the run has started.
        if (ResultPane->Run(Connection, sql))
            SetResultsVisible(true);
    } catch (const std::exception &E) {
        // Shown here because an exception must not leave a slot and pass through Qt's event loop.
        ShowError(E);
    }
}

void TMySQLDesignProcedureFrame::StopBtnClick()
{
    // The editor stays read-only until the pane reports RunFinished.
    ResultPane->Stop();
}

void TMySQLDesignProcedureFrame::RunStarted()
{
    // Keeps the text on screen the one that is running. The buttons are updated at once, without
    // waiting for the next timer tick.
    DefinitionFrame->SynEdit->setReadOnly(true);
    UpdateCommandStates();
}

void TMySQLDesignProcedureFrame::RunFinished()
{
    DefinitionFrame->SynEdit->setReadOnly(false);
    UpdateCommandStates();
}

// ---- result pane size --------------------------------------------------------------------------

void TMySQLDesignProcedureFrame::SetResultsVisible(bool Visible)
{
    ResultPane->SetShown(Visible, ResultRatio, height());
}

void TMySQLDesignProcedureFrame::SetResultRatio(double Value)
{
    ResultRatio = Value;
    ApplyResultRatio();
}

void TMySQLDesignProcedureFrame::ApplyResultRatio()
{
    ResultPane->ApplyHeightRatio(ResultRatio, height());
}

void TMySQLDesignProcedureFrame::DefinitionFrameSplitterMoved()
{
    // Before the first layout the page may have no height, and the division below would fail.
    if (height() <= 0)
        return;
    // The share is of the whole page, not of the splitter: a pane of 240 pixels in a page of 600
    // gives 0.4.
    ResultRatio = double(ResultPane->height()) / double(height());
}

void TMySQLDesignProcedureFrame::resizeEvent(QResizeEvent *Event)
{
    TDesignObjectFrame::resizeEvent(Event);
    // The share is kept, not the pixels, so the results grow and shrink with the page.
    ApplyResultRatio();
}
