/*
 * Builds the PostgreSQL function and procedure editor: its tabs, loading, saving, SQL preview and
 * test runs. LoadFunction fills LoadedInfo and copies it to the controls; EditedInfo reads the
 * controls back, and GenerateSQL turns the pair into a full create script or a change script
 * against LoadedInfo. The change handlers shown here end in ParameterEditChange, which marks the
 * page as modified only while Ready is true, so code that fills controls must clear Ready first.
 * An idle timer derives the button states from the run, the completeness and the modified flags.
 */
#include "dbms/postgresql/postgresqldesignfunctionfrm.h"
#include "dbms/postgresql/postgresqlconfigtab.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MSynEdit.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/parametersdlg.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/logfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designprocpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// A namespace-scope object, so its constructor runs during static initialisation; it ties the page
// type and this frame type to DatabaseKind::PostgreSQL.
static const TPageFrameRegistration<TDesignProcedurePage, TPostgreSQLDesignFunctionFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::Combo;
using PgDesignerParts::Edit;

// The constructor reads and the destructor writes the pane fraction under this key; both must use
// the same one or the user's split is lost.
const char *const RatioKey = "ProcResultPage";
// Used for the body editor and for the preview, so that both treat the text as the same dialect.
constexpr int PostgreSQLDialect = 8;
// Servers before 8.3 have no cost, rows or per-function settings.
constexpr int CostVersion = PostgreSQLFunctionInfoSQL::CostVersion;

// The page gets no parent here because addTab hands it to the tab widget, which then owns it. Tabs
// appear in the order of these calls.
QWidget *Page(QTabWidget *Tabs, const QString &Name, const QString &Caption)
{
    auto *page = new QWidget;
    page->setObjectName(Name);
    Tabs->addTab(page, Caption);
    return page;
}

QLabel *Label(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *label = new QLabel(Caption, Parent);
    label->setObjectName(Name);
    return label;
}

// Trimmed, so stray spaces around a typed owner or type do not make the value differ from the
// loaded one.
QString EditText(const QComboBox *Box)
{
    return Box->currentText().trimmed();
}

} // namespace

// Order matters: the tabs need the PageControl of the base frame, and the timer comes last because
// IdleTimerTimer does nothing until IdleTimer is set. Before that point the controls it reads may
// not exist yet.
TPostgreSQLDesignFunctionFrame::TPostgreSQLDesignFunctionFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignFunctionFrame"));
    SetObjectType(ItemType::Function);
    DesignToolBar->addSeparator();
    RunBtn = AddDesignToolButton(DesignToolBar, QStringLiteral("RunBtn"), UIStrings::PgFuncRun(),
                                 MainImages::Execute);
    StopBtn = AddDesignToolButton(DesignToolBar, QStringLiteral("StopBtn"), UIStrings::Stop(),
                                  MainImages::Delete);
    // Both start disabled; the idle timer enables them once the state of the page allows it.
    RunBtn->defaultAction()->setEnabled(false);
    StopBtn->defaultAction()->setEnabled(false);
    connect(RunBtn->defaultAction(), &QAction::triggered, this, [this] { RunBtnClick(); });
    connect(StopBtn->defaultAction(), &QAction::triggered, this, [this] { StopBtnClick(); });

    CreateDefinitionTab();
    CreateAdvanceTab();
    CreateOtherTabs();

    if (AppConfig) {
        const double fraction = AppConfig->GetHeightPercent(QString::fromLatin1(RatioKey));
        // Only a fraction strictly between 0 and 1 is taken. A 0 or a 1 would give one of the two
        // panes no height, so the member keeps its initial value then.
        if (fraction > 0 && fraction < 1)
            FResultFraction = fraction;
    }
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
}

// Stops a run first, then stores the pane fraction for the next frame that is opened.
TPostgreSQLDesignFunctionFrame::~TPostgreSQLDesignFunctionFrame()
{
    // The run reports to this page: it ends before the page goes.
    ResultPane->StopAndWait();
    if (AppConfig)
        AppConfig->SetHeightPercent(QString::fromLatin1(RatioKey), FResultFraction);
}

// Builds the tab with the arguments, the return type, the body editor and the result pane below
// it. The signals are connected at the end, so the placeholder text set on the way does not reach
// ParameterEditChange.
void TPostgreSQLDesignFunctionFrame::CreateDefinitionTab()
{
    DefinitionTab =
        Page(PageControl, QStringLiteral("DefinitionTab"), UIStrings::PgFuncDefinitionTab());
    auto *layout = new QVBoxLayout(DefinitionTab);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *form = new QFormLayout;
    ParameterEdit = Edit(DefinitionTab, QStringLiteral("ParameterEdit"));
    ReturnTypeComboBox = Combo(DefinitionTab, QStringLiteral("ReturnTypeComboBox"), true);
    form->addRow(UIStrings::PgFuncParameterLabel(), ParameterEdit);
    form->addRow(UIStrings::PgFuncReturnTypeLabel(), ReturnTypeComboBox);
    layout->addLayout(form);
    DefinitionFrameSplitter = new QSplitter(Qt::Vertical, DefinitionTab);
    DefinitionFrameSplitter->setObjectName(QStringLiteral("DefinitionFrameSplitter"));
    DefinitionFrame = new TSynEditFrame(DefinitionFrameSplitter);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(PostgreSQLDialect);
    DefinitionFrame->SynEdit->setText(UIStrings::PgFuncBodyPlaceholder());
    // The status line shows the caret of the editor on the current tab, so each caret move has to
    // refresh it.
    DefinitionFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    ResultPane = new TRoutineResultPane(DefinitionFrameSplitter);
    ResultPane->setObjectName(QStringLiteral("ResultPane"));
    // Hidden until the first run; RunBtnClick shows it, and FrameResize leaves the splitter alone
    // until then.
    ResultPane->hide();
    // The order of the two addWidget calls sets the order on screen, and FrameResize relies on it:
    // the first size is the editor's, the second the pane's.
    DefinitionFrameSplitter->addWidget(DefinitionFrame);
    DefinitionFrameSplitter->addWidget(ResultPane);
    layout->addWidget(DefinitionFrameSplitter, 1);
    connect(DefinitionFrameSplitter, &QSplitter::splitterMoved, this,
            [this] { DefinitionFrameSplitterMoved(); });
    // The body is locked from RunStarted to RunFinished. Both signals must arrive in pairs, or the
    // editor stays read-only.
    connect(ResultPane, &TRoutineResultPane::RunStarted, this,
            [this] { DefinitionFrame->SynEdit->setReadOnly(true); });
    connect(ResultPane, &TRoutineResultPane::RunFinished, this,
            [this] { DefinitionFrame->SynEdit->setReadOnly(false); });
    connect(ParameterEdit, &QLineEdit::textChanged, this, [this] { ParameterEditChange(); });
    connect(ReturnTypeComboBox, &QComboBox::editTextChanged, this,
            [this] { ParameterEditChange(); });
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { ParameterEditChange(); });
}

// Builds the tab with the attributes of the function. The labels of cost, rows, object file and
// link symbol are kept as members because they are hidden and shown together with their fields.
void TPostgreSQLDesignFunctionFrame::CreateAdvanceTab()
{
    AdvanceTab = Page(PageControl, QStringLiteral("AdvanceTab"), UIStrings::PgFuncAdvanceTab());
    auto *form = new QFormLayout(AdvanceTab);
    OwnerComboBox = Combo(AdvanceTab, QStringLiteral("OwnerComboBox"), true);
    LanguageComboBox = Combo(AdvanceTab, QStringLiteral("LanguageComboBox"), false);
    // The empty first entry stands for no choice, and it lets SetComboText find an empty loaded
    // value at index 0 instead of clearing the selection.
    VolatilityComboBox = Combo(AdvanceTab, QStringLiteral("VolatilityComboBox"), false,
                               {QString(), QStringLiteral("IMMUTABLE"), QStringLiteral("STABLE"),
                                QStringLiteral("VOLATILE")});
    ExecutionCostLabel = Label(AdvanceTab, QStringLiteral("ExecutionCostLabel"),
                               UIStrings::PgFuncExecutionCostLabel());
    ExecutionCostEdit = Edit(AdvanceTab, QStringLiteral("ExecutionCostEdit"));
    ResultRowsLabel =
        Label(AdvanceTab, QStringLiteral("ResultRowsLabel"), UIStrings::PgFuncResultRowsLabel());
    ResultRowsEdit = Edit(AdvanceTab, QStringLiteral("ResultRowsEdit"));
    SecurityDefinerCheckBox = new QCheckBox(UIStrings::PgFuncSecurityDefiner(), AdvanceTab);
    SecurityDefinerCheckBox->setObjectName(QStringLiteral("SecurityDefinerCheckBox"));
    ReturnsSetCheckBox = new QCheckBox(UIStrings::PgFuncReturnsSet(), AdvanceTab);
    ReturnsSetCheckBox->setObjectName(QStringLiteral("ReturnsSetCheckBox"));
    ObjectFileLabel =
        Label(AdvanceTab, QStringLiteral("ObjectFileLabel"), UIStrings::PgFuncObjectFileLabel());
    ObjectFileEdit = Edit(AdvanceTab, QStringLiteral("ObjectFileEdit"));
    ObjectFileEdit->setText(UIStrings::PgFuncObjectFileDefault());
    LinkSymbolLabel =
        Label(AdvanceTab, QStringLiteral("LinkSymbolLabel"), UIStrings::PgFuncLinkSymbolLabel());
    LinkSymbolEdit = Edit(AdvanceTab, QStringLiteral("LinkSymbolEdit"));
    NullArgumentsComboBox =
        Combo(AdvanceTab, QStringLiteral("NullArgumentsComboBox"), false,
              {QString(), QStringLiteral("CALLED ON NULL INPUT"), QStringLiteral("STRICT")});
    form->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);
    form->addRow(UIStrings::PgFuncLanguageLabel(), LanguageComboBox);
    form->addRow(UIStrings::PgFuncVolatilityLabel(), VolatilityComboBox);
    form->addRow(ExecutionCostLabel, ExecutionCostEdit);
    form->addRow(ResultRowsLabel, ResultRowsEdit);
    form->addRow(ObjectFileLabel, ObjectFileEdit);
    form->addRow(LinkSymbolLabel, LinkSymbolEdit);
    form->addRow(SecurityDefinerCheckBox);
    form->addRow(ReturnsSetCheckBox);
    form->addRow(UIStrings::PgFuncNullArgumentsLabel(), NullArgumentsComboBox);
    // Digits, ".", backspace and Enter only.
    ExecutionCostEdit->installEventFilter(this);
    ResultRowsEdit->installEventFilter(this);
    auto changed = [this] { ParameterEditChange(); };
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, changed);
    // The language and the set check box have handlers of their own because they also change which
    // other fields show or are enabled; both still end in ParameterEditChange.
    connect(LanguageComboBox, &QComboBox::currentTextChanged, this,
            [this] { LanguageComboBoxChange(); });
    connect(VolatilityComboBox, &QComboBox::currentIndexChanged, this, changed);
    connect(NullArgumentsComboBox, &QComboBox::currentIndexChanged, this, changed);
    connect(ExecutionCostEdit, &QLineEdit::textChanged, this, changed);
    connect(ResultRowsEdit, &QLineEdit::textChanged, this, changed);
    connect(ObjectFileEdit, &QLineEdit::textChanged, this, changed);
    connect(LinkSymbolEdit, &QLineEdit::textChanged, this, changed);
    connect(SecurityDefinerCheckBox, &QCheckBox::toggled, this, changed);
    connect(ReturnsSetCheckBox, &QCheckBox::toggled, this, [this] { ReturnsSetCheckBoxChange(); });
}

// Adds the configuration, comment, security and preview tabs, in this order, after the two built
// before. The configuration tab comes from a shared helper, and the pointers it returns are kept
// because later code hides the tab, reads the grid and switches the delete button.
void TPostgreSQLDesignFunctionFrame::CreateOtherTabs()
{
    const TPgConfigurationTab config = AddPgConfigurationTab(
        PageControl, [this] { AddParameterBtnClick(); }, [this] { DeleteParameterBtnClick(); },
        [this] { ParameterEditChange(); });
    ConfigurationTab = config.Tab;
    ConfigToolBar = config.ToolBar;
    AddParameterBtn = config.AddParameterBtn;
    DeleteParameterBtn = config.DeleteParameterBtn;
    ConfigParametersGrid = config.Grid;

    CommentTab = Page(PageControl, QStringLiteral("CommentTab"), UIStrings::PgCommentTab());
    auto *commentLayout = new QVBoxLayout(CommentTab);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    CommentFrame = new TCommentFrame(CommentTab);
    CommentFrame->setObjectName(QStringLiteral("CommentFrame"));
    commentLayout->addWidget(CommentFrame);
    connect(CommentFrame->CommentEdit, &QPlainTextEdit::textChanged, this,
            [this] { CommentEditChange(); });

    SecurityTab = Page(PageControl, QStringLiteral("SecurityTab"), UIStrings::PgSecurityTab());
    auto *securityLayout = new QVBoxLayout(SecurityTab);
    securityLayout->setContentsMargins(0, 0, 0, 0);
    PrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    PrivilegesFrame->setObjectName(QStringLiteral("PrivilegesFrame"));
    // EXECUTE is the one privilege PostgreSQL grants on a function or procedure, so the list has a
    // single entry.
    PrivilegesFrame->SetPrivilegeItems(
        {{UIStrings::PgFuncPrivilegeExecute(), QStringLiteral("EXECUTE")}});
    PrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { ParameterEditChange(); };
    securityLayout->addWidget(PrivilegesFrame);

    SQLPreviewTab =
        Page(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab());
    auto *previewLayout = new QVBoxLayout(SQLPreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    SQLPreviewFrame =
        CreatePreviewFrame(SQLPreviewTab, QStringLiteral("SQLPreviewFrame"), PostgreSQLDialect);
    SQLPreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    previewLayout->addWidget(SQLPreviewFrame);
}

// Selects Text if the list has it, and otherwise falls back by kind of box: an editable one takes
// it as typed text, a fixed one gets it as a new entry. With the list "c", "sql" and the text
// "plperl", the entry is added at index 2 and selected. An empty text that is not listed clears
// the selection.
void TPostgreSQLDesignFunctionFrame::SetComboText(QComboBox *Box, const QString &Text)
{
    const int index = Box->findText(Text);
    if (index >= 0)
        Box->setCurrentIndex(index);
    else if (Box->isEditable())
        Box->setEditText(Text);
    else if (!Text.isEmpty()) {
        // A value the list does not offer (a language not listed) is still shown and kept.
        Box->addItem(Text);
        Box->setCurrentIndex(Box->count() - 1);
    } else
        Box->setCurrentIndex(-1);
}

// Passes the connection to the result pane and hides what the server does not support. Open calls
// it a second time, since the version can only be asked once the connection is up.
void TPostgreSQLDesignFunctionFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    ResultPane->SetConnection(Connection);
    // The fields stay visible when there is no connection, when it is not open or when asking for
    // the version fails; only a known older version hides them.
    bool withCost = true;
    try {
        withCost = !Connection || !Connection->Connected() ||
                   Connection->ServerVersionNumber() >= CostVersion;
    } catch (const std::exception &) {
    }
    const int tab = PageControl->indexOf(ConfigurationTab);
    PageControl->setTabVisible(tab, withCost);
    for (QWidget *w : std::initializer_list<QWidget *>{ExecutionCostLabel, ExecutionCostEdit,
                                                       ResultRowsLabel, ResultRowsEdit})
        w->setVisible(withCost);
}

// Passes the flag on to the grid and the privileges frame, which keep flags of their own. Without
// that, clearing the flag after a save would still leave GetModified true. While Ready is false
// only the base flag changes.
void TPostgreSQLDesignFunctionFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (!Ready)
        return;
    ConfigParametersGrid->SetModified(Value);
    PrivilegesFrame->SetModified(Value);
}

// Modified if any one of the three flags is set, so an edit made inside the grid or the privileges
// frame counts too.
bool TPostgreSQLDesignFunctionFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || ConfigParametersGrid->GetModified() ||
           PrivilegesFrame->GetModified();
}

void TPostgreSQLDesignFunctionFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(SQLPreviewFrame->SynEdit);
}

// On the definition tab the focus decides: inside the messages of the result pane it is help on
// the message, elsewhere help on the keyword in the body. On tabs without an editor nothing
// happens.
void TPostgreSQLDesignFunctionFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && ResultPane->MsgFrame->isAncestorOf(focus))
            ResultPane->MsgFrame->ShowMessageHelp();
        else
            DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    } else if (PageControl->currentWidget() == SQLPreviewTab)
        SQLPreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

// Fills the choices for owner, grantees, return type, language and setting names from the server.
// One query object serves all the lists, so the names of each are read out before the next list is
// requested. Throws if there is no query to ask with.
void TPostgreSQLDesignFunctionFrame::FillLists()
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        throw Exception(UIStrings::NoConnectionToSave());
    query->ListUsers(QString());
    // Kept in a variable because the same names feed both the owner box and the grantees, while
    // the query moves on to the groups.
    const QStringList users = ListedNames(query);
    OwnerComboBox->clear();
    OwnerComboBox->addItems(QStringList{QString()} + users);
    PrivilegesFrame->AddGrantees(users, true, ItemTypeImageIndex(ItemType::User));
    query->ListGroups(QString());
    // "public" is put first by hand: in PostgreSQL it is a keyword for all roles and not a role
    // that a catalogue query would return.
    PrivilegesFrame->AddGroups(QStringList{QStringLiteral("public")} + ListedNames(query), false);
    if (QTreeWidgetItem *first = PrivilegesFrame->UsersListView->topLevelItem(0)) {
        PrivilegesFrame->UsersListView->setCurrentItem(first);
        PrivilegesFrame->UsersListViewSelectItem();
    }
    query->ListTypes(QStringLiteral("pg_catalog"), QString(), false);
    // Clearing an editable box also drops its text, so the current type is saved and put back
    // after the list is filled.
    const QString returnType = ReturnTypeComboBox->currentText();
    ReturnTypeComboBox->clear();
    ReturnTypeComboBox->addItems(ListedNames(query));
    ReturnTypeComboBox->setEditText(returnType);
    query->ListLanguages();
    LanguageComboBox->clear();
    LanguageComboBox->addItems(ListedNames(query));
    if (Connection->ServerVersionNumber() >= CostVersion) {
        TMReadOnlyQuery settings(Connection);
        // The context 'user' limits the list to settings that an ordinary session may change;
        // these become the pick list of the name column.
        settings.SQL() =
            QStringList{QStringLiteral("SELECT name from pg_settings WHERE context='user'")};
        settings.Open();
        QStringList names;
        while (!settings.Eof()) {
            names << settings.FieldByName(QStringLiteral("name"))->AsString();
            settings.Next();
        }
        settings.Close();
        ConfigParametersGrid->ColumnFromGridColumn(ccParameter)->PickList = names;
    }
}

// Hands OpenObject three steps: preparing the lists and the version-dependent fields, setting the
// defaults of a new function, and loading an existing one. Returns false at once if the base frame
// does not open.
bool TPostgreSQLDesignFunctionFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    return OpenObject(
        [this] {
            ResultPane->ClearResults();
            FillLists();
            // The version decides what shows; the connection is open only now.
            SetConnection(Connection);
        },
        [this] {
            // Ready is cleared while the defaults are written, so they do not count as edits, and
            // then gets back the value it had.
            const bool ready = Ready;
            Ready = false;
            ClearPostgreSQLFunctionInfo(LoadedInfo);
            ReturnTypeComboBox->setEditText(QStringLiteral("void"));
            SetComboText(LanguageComboBox, QStringLiteral("plpgsql"));
            ReturnsSetCheckBox->setChecked(false);
            Ready = ready;
            // Called directly because the boxes send no signal when the default equals what they
            // already showed; the visible and enabled fields would then not match the values.
            LanguageComboBoxChange();
            ReturnsSetCheckBoxChange();
        },
        [this] { return LoadFunction(); });
}

// Turns the false of LoadFunction into an exception, so that the caller does not go on as if the
// reload had worked.
void TPostgreSQLDesignFunctionFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadFunction())
        throw EAbort();
}

// Reads the function into LoadedInfo and then copies it to the controls. Ready is false
// throughout, so the change signals do not mark the page as modified. If the load fails it returns
// before any control is touched. Each way out shown here calls EndWait to match BeginWait.
bool TPostgreSQLDesignFunctionFrame::LoadFunction()
{
    Ready = false;
    BeginWait();
    if (!LoadPostgreSQLFunctionInfo(Connection, Schema, GetObjectName(), LoadedInfo)) {
        EndWait();
        return false;
    }
    const TPostgreSQLFunctionInfo &info = LoadedInfo;
    ParameterEdit->setText(info.Arguments);
    ReturnTypeComboBox->setEditText(info.ReturnType);
    DefinitionFrame->SynEdit->setText(info.Definition);
    SetComboText(OwnerComboBox, info.Owner);
    SetComboText(LanguageComboBox, info.Language);
    // Setting the same language again sends no signal, so the handler is called here to make sure
    // the body or the object file fields show. The call for the set check box below has the same
    // reason.
    LanguageComboBoxChange();
    SetComboText(VolatilityComboBox, info.Volatility);
    SetComboText(NullArgumentsComboBox, info.NullArguments);
    SecurityDefinerCheckBox->setChecked(info.SecurityDefiner);
    ReturnsSetCheckBox->setChecked(info.ReturnsSet);
    ReturnsSetCheckBoxChange();
    ExecutionCostEdit->setText(info.ExecutionCost);
    ResultRowsEdit->setText(info.ResultRows);
    ConfigParametersGrid->ClearRows();
    ShowPgConfigParameters(ConfigParametersGrid, info.ConfigParameters);
    CommentFrame->CommentEdit->setPlainText(info.Comment);
    ObjectFileEdit->setText(info.ObjectFile);
    LinkSymbolEdit->setText(info.LinkSymbol);
    PrivilegesFrame->SetUsersPrivileges(info.Privileges);
    Ready = true;
    EndWait();
    return true;
}

// Collects the controls into a record of the same type as LoadedInfo, so the two can be compared.
// Short fields are trimmed; the body is taken exactly as typed, because spaces and line breaks
// belong to the function's source.
TPostgreSQLFunctionInfo TPostgreSQLDesignFunctionFrame::EditedInfo(const QString &Name) const
{
    TPostgreSQLFunctionInfo info;
    info.Schema = Schema;
    info.Name = Name;
    info.Arguments = PostgreSQLFunctionText::NormalizeArguments(ParameterEdit->text());
    info.ReturnType = EditText(ReturnTypeComboBox);
    info.Owner = EditText(OwnerComboBox);
    info.Language = EditText(LanguageComboBox);
    info.Volatility = EditText(VolatilityComboBox);
    info.NullArguments = EditText(NullArgumentsComboBox);
    info.ExecutionCost = ExecutionCostEdit->text().trimmed();
    info.ResultRows = ResultRowsEdit->text().trimmed();
    info.ObjectFile = ObjectFileEdit->text().trimmed();
    info.LinkSymbol = LinkSymbolEdit->text().trimmed();
    info.Definition = DefinitionFrame->SynEdit->text();
    info.Comment = TrimLeadingBlankLines(CommentFrame->CommentEdit->toPlainText());
    info.SecurityDefiner = SecurityDefinerCheckBox->isChecked();
    info.ReturnsSet = ReturnsSetCheckBox->isChecked();
    // The kind of routine is not edited: a procedure stays a procedure.
    info.IsProcedure = LoadedInfo.IsProcedure || GetObjectType() == ItemType::Procedure;
    // Row 0 is the heading, so the data starts at 1. With a RowCount of 3 and a blank name in row
    // 2, one parameter is returned.
    for (int r = 1; r < ConfigParametersGrid->RowCount(); ++r) {
        TPostgreSQLParameter p;
        p.Name = ConfigParametersGrid->Cells(ccParameter, r).trimmed();
        // A row added and left empty sets nothing.
        if (p.Name.isEmpty())
            continue;
        p.Value = ConfigParametersGrid->Cells(ccValue, r).trimmed();
        info.ConfigParameters.append(p);
    }
    info.Privileges = PrivilegesFrame->GetUsersPrivileges();
    return info;
}

// A new function or a copy under another name gets the full create script. Otherwise the edited
// values are set against LoadedInfo, which must therefore still describe the function as it was
// loaded.
QStringList TPostgreSQLDesignFunctionFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                        bool SaveAs)
{
    const TPostgreSQLFunctionInfo edited = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLFunctionCreateSQL(edited);
    return GeneratePostgreSQLFunctionSQL(edited, LoadedInfo);
}

// Full gives the create script of an existing function too; for a new one the result is the same
// either way.
QStringList TPostgreSQLDesignFunctionFrame::GetPreviewSQL(bool Full)
{
    return GenerateSQL(GetObjectName(), GetIsNew() || Full, false);
}

// A function body usually contains semicolons, so a semicolon between statements would not mark
// their ends clearly.
QString TPostgreSQLDesignFunctionFrame::GetScriptDelimiter() const
{
    return QStringLiteral("!!");
}

QString TPostgreSQLDesignFunctionFrame::GetNameCaption() const
{
    return UIStrings::EnterObjectNameCaption(UIStrings::PgFuncFunctionWord());
}

bool TPostgreSQLDesignFunctionFrame::SaveObject(bool IsNew, bool SaveAs)
{
    // The save runs on the connection: never behind this page's run.
    if (IsRunning())
        return false;
    return RunSaveFlow(IsNew, SaveAs);
}

// The object name carries its argument types, and the user is asked for the name alone:
// "add(integer, integer)" becomes "add". A name without a bracket is returned whole.
QString TPostgreSQLDesignFunctionFrame::GetPromptName(const QString &Name) const
{
    const qsizetype open = Name.lastIndexOf(u'(');
    return open >= 0 ? Name.left(open) : Name;
}

// The reverse of GetPromptName. With "add(integer, integer)" open, entering "total" gives
// "total(integer, integer)"; if the current name has no bracket, the result is "total()".
QString TPostgreSQLDesignFunctionFrame::NameFromPrompt(const QString &Entered) const
{
    // The argument types stay those of the edited function.
    const QString objectName = GetObjectName();
    const qsizetype open = objectName.lastIndexOf(u'(');
    return Entered + (open >= 0 ? objectName.mid(open) : QStringLiteral("()"));
}

QString TPostgreSQLDesignFunctionFrame::GetSavedObjectName(const QString &Name)
{
    // The key as the catalogue writes it, so the reload finds the saved function whatever
    // spelling of its types the user chose.
    return ResolvePostgreSQLFunctionKey(
        Connection, Schema, Name,
        PostgreSQLFunctionText::NormalizeArguments(ParameterEdit->text()));
}

// Builds the statement for a run. For the function "add(integer, integer)" in schema public with
// the arguments "1, 2" it reads SELECT * FROM public.add(1, 2), quoting aside; a procedure gets
// CALL instead. Arguments goes in unchanged, so it must already be valid SQL.
QString TPostgreSQLDesignFunctionFrame::CallSQL(const QString &Arguments) const
{
    const QString name = GetObjectName().section(u'(', 0, 0);
    const bool procedure = LoadedInfo.IsProcedure || GetObjectType() == ItemType::Procedure;
    // From the function as a row source: OUT parameters and the columns of a set or record
    // come out as columns of their own instead of one composite value.
    return (procedure ? QStringLiteral("CALL ") : QStringLiteral("SELECT * FROM ")) +
           QuoteQualifiedName({Schema, name}, DatabaseKind::PostgreSQL) + u'(' + Arguments + u')';
}

bool TPostgreSQLDesignFunctionFrame::IsRunning() const
{
    return ResultPane->IsRunning();
}

void TPostgreSQLDesignFunctionFrame::Run()
{
    RunBtnClick();
}

// Asks for the arguments, shows the result pane and starts the run. Nothing happens while a run is
// active. The old results are cleared before the dialog, so they are gone even if the user cancels
// it. Errors raised on the way are shown here and not passed on.
void TPostgreSQLDesignFunctionFrame::RunBtnClick()
{
    if (IsRunning())
        return;
    try {
        ResultPane->ClearResults();
        // Defaults are no part of what the dialog asks for.
        const QString parameters = PostgreSQLFunctionText::IdentityArguments(
            PostgreSQLFunctionText::NormalizeArguments(ParameterEdit->text()));
        const bool procedure = LoadedInfo.IsProcedure || GetObjectType() == ItemType::Procedure;
        QString arguments;
        // Without parameters no dialog opens, and the call is made with empty brackets.
        if (!parameters.isEmpty()) {
            TParametersDialog dialog(this);
            dialog.DatabaseKind = GetDatabaseKind();
            dialog.HasParamNames = PostgreSQLFunctionText::ArgumentsHaveNames(parameters);
            dialog.SetParameterList(parameters);
            if (dialog.ShowModal() != QDialog::Accepted)
                return;
            if (procedure) {
                // CALL takes a place for every OUT parameter too (servers from 14).
                QStringList values;
                // Row 0 is skipped when the dialog has a RoutineCombo, because the arguments then
                // start at row 1. For an input with the value 5 followed by an "out" parameter the
                // list becomes "5,NULL".
                for (int r = dialog.RoutineCombo ? 1 : 0; r < dialog.Variables.size(); ++r)
                    values << (dialog.Variables.at(r).Mode == u"out" ? QStringLiteral("NULL")
                                                                     : dialog.GetArgument(r));
                arguments = values.join(u',');
            } else {
                arguments = dialog.GetArguments();
            }
        }
        // The pane has to be shown first, since FrameResize returns early for one that is not
        // visible.
        ResultPane->show();
        FrameResize();
        // The database is the connection's own; the schema is named in the call.
        ResultPane->Run(Connection, CallSQL(arguments));
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignFunctionFrame::StopBtnClick()
{
    ResultPane->Stop();
}

// Refreshes the preview on entering its tab, but only for the full script or when something was
// modified. The status is updated last, for the caret of the tab now shown.
void TPostgreSQLDesignFunctionFrame::PageControlPageChanged()
{
    if (PageControl->currentWidget() == SQLPreviewTab &&
        (SQLPreviewFrame->ShowFull || GetModified()))
        SQLPreviewFrame->RefreshPreview();
    UpdateStatus();
}

// The common end of the edit handlers. The Ready check keeps loading and default values from
// marking the page as modified.
void TPostgreSQLDesignFunctionFrame::ParameterEditChange()
{
    if (Ready)
        SetModified(true);
}

// PostgreSQL accepts an estimate of the result rows only for a function that returns a set, so the
// field follows the check box.
void TPostgreSQLDesignFunctionFrame::ReturnsSetCheckBoxChange()
{
    ResultRowsEdit->setEnabled(ReturnsSetCheckBox->isChecked());
    ParameterEditChange();
}

// A function in C has its code in a compiled library, so the body editor gives way to the object
// file and link symbol. The comparison ignores case, and IsComplete makes the same test; the two
// must agree, or a hidden field could be required.
void TPostgreSQLDesignFunctionFrame::LanguageComboBoxChange()
{
    const bool c = LanguageComboBox->currentText().toLower() == QLatin1String("c");
    DefinitionFrame->setVisible(!c);
    for (QWidget *w : std::initializer_list<QWidget *>{ObjectFileLabel, ObjectFileEdit,
                                                       LinkSymbolLabel, LinkSymbolEdit})
        w->setVisible(c);
    ParameterEditChange();
}

void TPostgreSQLDesignFunctionFrame::CommentEditChange()
{
    ParameterEditChange();
}

void TPostgreSQLDesignFunctionFrame::AddParameterBtnClick()
{
    AddPgConfigRow(ConfigParametersGrid);
    ParameterEditChange();
}

void TPostgreSQLDesignFunctionFrame::DeleteParameterBtnClick()
{
    // The page counts as modified only if the helper reports that a row was deleted.
    if (DeletePgConfigRow(ConfigParametersGrid))
        ParameterEditChange();
}

// Keeps the split as a share of the height, not in pixels, so it holds for other window sizes: a
// pane of 150 in a splitter of 600 is stored as 0.25. The check on total avoids a division by
// zero.
void TPostgreSQLDesignFunctionFrame::DefinitionFrameSplitterMoved()
{
    const int total = DefinitionFrameSplitter->height();
    if (total > 0 && ResultPane->isVisible())
        FResultFraction = double(ResultPane->height()) / total;
}

// Applies the stored share to the current height. At 0.25 and a height of 800 the pane gets 200
// and the editor 600; the editor's part is the remainder, so rounding loses no pixel.
void TPostgreSQLDesignFunctionFrame::FrameResize()
{
    if (!ResultPane->isVisible())
        return;
    const int total = DefinitionFrameSplitter->height();
    const int pane = int(total * FResultFraction);
    DefinitionFrameSplitter->setSizes({total - pane, pane});
}

void TPostgreSQLDesignFunctionFrame::resizeEvent(QResizeEvent *Event)
{
    TDesignObjectFrame::resizeEvent(Event);
    FrameResize();
}

// Returns true for a key that must be swallowed, which is what an event filter returns to stop an
// event. Digits, the point and the listed editing and movement keys pass; a letter such as "e"
// does not. It judges single keys, not the number they form.
bool TPostgreSQLDesignFunctionFrame::ExecutionCostEditKeyPress(QKeyEvent *Key)
{
    const QString text = Key->text();
    static const QList<int> keys = {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Enter,
                                    Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Tab,
                                    Qt::Key_Delete,    Qt::Key_Home,   Qt::Key_End};
    const bool allowed = keys.contains(Key->key()) ||
                         (text.size() == 1 && (text.at(0).isDigit() || text.at(0) == u'.'));
    return !allowed;
}

// Both numeric fields share one key check. Other events, and those of other objects, go to the
// base frame.
bool TPostgreSQLDesignFunctionFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if ((Watched == ExecutionCostEdit || Watched == ResultRowsEdit) &&
        Event->type() == QEvent::KeyPress)
        return ExecutionCostEditKeyPress(static_cast<QKeyEvent *>(Event));
    return TDesignObjectFrame::eventFilter(Watched, Event);
}

// Tells whether there is enough to save or run: for C both the object file and the link symbol,
// for other languages a body that is not just white space.
bool TPostgreSQLDesignFunctionFrame::IsComplete() const
{
    if (LanguageComboBox->currentText().toLower() == QLatin1String("c"))
        return !ObjectFileEdit->text().trimmed().isEmpty() &&
               !LinkSymbolEdit->text().trimmed().isEmpty();
    return !DefinitionFrame->SynEdit->text().trimmed().isEmpty();
}

// Lets the states be brought up to date at once, without waiting for the next tick of the timer.
void TPostgreSQLDesignFunctionFrame::UpdateCommandStates()
{
    IdleTimerTimer();
}

void TPostgreSQLDesignFunctionFrame::IdleTimerTimer()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    const bool running = IsRunning();
    const bool complete = IsComplete();
    const bool modified = GetModified();
    SaveBtn->defaultAction()->setEnabled(!running && modified && complete);
    SaveAsBtn->defaultAction()->setEnabled(!running && !GetIsNew() && complete);
    // A run calls the function as it is stored on the server, so it is offered only when the page
    // holds no unsaved changes and the function already exists.
    RunBtn->defaultAction()->setEnabled(!GetIsNew() && !modified && !running && complete);
    StopBtn->defaultAction()->setEnabled(running);
    // Row 0 is the heading and cannot be deleted, so a data row must be selected.
    DeleteParameterBtn->defaultAction()->setEnabled(ConfigParametersGrid->Row() >= 1 &&
                                                    ConfigParametersGrid->RowCount() > 1);
}

// Moves LoadedInfo to the new schema along with the page. EditedInfo takes its schema from the
// page, so a LoadedInfo left behind would differ from it in GenerateSQL although the user edited
// nothing. With no function loaded the name is empty and there is nothing to move.
void TPostgreSQLDesignFunctionFrame::SetSchema(const QString &Name)
{
    if (!LoadedInfo.Name.isEmpty())
        LoadedInfo.Schema = Name;
    TDesignObjectFrame::SetSchema(Name);
}
