/*
 * Builds the design page of a SQL Server procedure or function and moves its state between the
 * widgets and a TSQLServerProcedureInfo record. Open lists the grantees, then either clears
 * LoadedInfo or has ReloadObject fill the widgets from it; GenerateSQL collects the widgets into a
 * new record and passes LoadedInfo along as the old state. The Ready flag ties these steps
 * together: while it is false, widget changes do not mark the page as modified. Change handlers
 * and a timer keep the command buttons in step.
 */
#include "dbms/sqlserver/sqlserverdesignprocfrm.h"

#include "controls/MSynEdit.h"
#include "core/appconfig.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/definitiononly.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designprocpage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignProcedurePage, TSQLServerDesignProcedureFrame>
    Registration(DatabaseKind::SQLServer);

namespace
{

constexpr int SQLServerDialect = 7;
constexpr int GranteeImage = 28;
// Key of the saved result height. The constructor reads it and the destructor writes it, so both
// have to use this one constant.
const char *const RatioKey = "ProcResultPage";

// The list is built on the first call rather than during static initialisation, so the captions
// are fetched only when the first frame is constructed. Later calls return the same list.
const TPrivilegeItems &RoutinePrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::ExecutePrivilege(), QStringLiteral("EXECUTE")},
        {UIStrings::TSQLDebugPrivilege(), QStringLiteral("DEBUG")},
    };
    return items;
}

QWidget *NamedTab(const QString &Name)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    return tab;
}

} // namespace

// Assigning a fresh record resets every field to its default, so a field added to the struct later
// is covered without a change here.
void ClearSQLServerProcedureInfo(TSQLServerProcedureInfo &Info)
{
    Info = TSQLServerProcedureInfo();
}

bool LoadSQLServerProcedureInfo(TMConnection *, const QString &, const QString &, TItemType,
                                TSQLServerProcedureInfo &)
{
    return true;
}

QStringList GenerateSQLServerProcedureSQL(const TSQLServerProcedureInfo &,
                                          const TSQLServerProcedureInfo &, bool)
{
    return {};
}

// Creation is treated as a change from an empty record, so both cases go through one generator.
QStringList GenerateSQLServerProcedureCreateSQL(const TSQLServerProcedureInfo &Info,
                                                bool IsFunction)
{
    return GenerateSQLServerProcedureSQL(Info, TSQLServerProcedureInfo(), IsFunction);
}

TSQLServerDesignProcedureFrame::TSQLServerDesignProcedureFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TSQLServerDesignProcedureFrame"));
    // The option boxes do not exist yet, so the override only calls the base and returns. Their
    // visibility is set by calls made after construction.
    SetObjectType(ItemType::Procedure);
    Layout = BuildTSQLRoutineLayout(this, SQLServerDialect);

    AdvanceTab = NamedTab(QStringLiteral("AdvanceTab"));
    auto *advance = new QVBoxLayout(AdvanceTab);
    EncryptedCheckBox = new QCheckBox(UIStrings::EncryptedBox(), AdvanceTab);
    EncryptedCheckBox->setObjectName(QStringLiteral("EncryptedCheckBox"));
    SchemaBindingCheckBox = new QCheckBox(UIStrings::SchemaBindingBox(), AdvanceTab);
    SchemaBindingCheckBox->setObjectName(QStringLiteral("SchemaBindingCheckBox"));
    RecompileCheckBox = new QCheckBox(UIStrings::RecompileBox(), AdvanceTab);
    RecompileCheckBox->setObjectName(QStringLiteral("RecompileCheckBox"));
    advance->addWidget(EncryptedCheckBox);
    advance->addWidget(SchemaBindingCheckBox);
    advance->addWidget(RecompileCheckBox);
    advance->addStretch();
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    CommentTab = AddTSQLCommentTab(this, &CommentEdit);

    SecurityTab = NamedTab(QStringLiteral("SecurityTab"));
    auto *security = new QVBoxLayout(SecurityTab);
    security->setContentsMargins(0, 0, 0, 0);
    ProcPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    ProcPrivilegesFrame->setObjectName(QStringLiteral("ProcPrivilegesFrame"));
    ProcPrivilegesFrame->SetPrivilegeItems(RoutinePrivilegeItems());
    ProcPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { UpdateCommandStates(); };
    security->addWidget(ProcPrivilegesFrame);
    PageControl->addTab(SecurityTab, UIStrings::SecurityTab());

    PreviewTab = NamedTab(QStringLiteral("PreviewTab"));
    auto *preview = new QVBoxLayout(PreviewTab);
    preview->setContentsMargins(0, 0, 0, 0);
    PreviewFrame = CreatePreviewFrame(PreviewTab, QStringLiteral("PreviewFrame"), SQLServerDialect);
    preview->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    // Whatever the user types is theirs: a close asks before it is dropped.
    const auto changed = [this] {
        // Open and ReloadObject turn Ready off while they fill the widgets. Without this test
        // loading would count as an edit, since textChanged and toggled are also emitted for
        // changes made by code.
        if (Ready)
            SetModified(true);
    };
    connect(Layout.DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this, changed);
    connect(Layout.ParameterEdit, &QLineEdit::textEdited, this, changed);
    connect(Layout.ReturnTypeComboBox, &QComboBox::editTextChanged, this, changed);
    for (QCheckBox *box : {EncryptedCheckBox, SchemaBindingCheckBox, RecompileCheckBox})
        connect(box, &QCheckBox::toggled, this, changed);
    connect(CommentEdit, &QPlainTextEdit::textChanged, this, changed);
    connect(Layout.RunBtn->defaultAction(), &QAction::triggered, this, [this] { RunBtnClick(); });
    // Connected once the tabs are in place, so the handler does not run while the page is still
    // being built.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    connect(Layout.DefinitionFrameSplitter, &QSplitter::splitterMoved, this, [this] {
        // ApplyResultHeight sets m_applyingHeight so that its own sizing never changes the share.
        // A pane 150 high on a page 600 high gives 0.25; the height test prevents a division by
        // zero.
        if (!m_applyingHeight && height() > 0 && Layout.ResultPageControl->isVisible())
            ResultHeightFraction = double(Layout.ResultPageControl->height()) / double(height());
    });
    Layout.DefinitionFrame->OnCaretMove = [this](QObject *Sender) {
        ShowCaretPosition(qobject_cast<QWidget *>(Sender));
    };

    if (AppConfig)
        ResultHeightFraction = AppConfig->GetHeightPercent(QString::fromLatin1(RatioKey));
    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setInterval(100);
    connect(IdleTimer, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
    // Fires every 100 ms, so UpdateCommandStates runs about ten times a second and has to stay
    // cheap. The timer is a child of the frame and ends with it.
    IdleTimer->start();
    AddDefinitionOnlyNotice(this);
    UpdateCommandStates();
}

TSQLServerDesignProcedureFrame::~TSQLServerDesignProcedureFrame()
{
    if (AppConfig)
        AppConfig->SetHeightPercent(QString::fromLatin1(RatioKey), ResultHeightFraction);
}

bool TSQLServerDesignProcedureFrame::IsFunction() const
{
    return GetObjectType() == ItemType::Function;
}

// The area is shown first because ApplyResultHeight does nothing while it is hidden.
void TSQLServerDesignProcedureFrame::SetResultsVisible(bool Visible)
{
    SetTSQLResultsVisible(Layout, Visible);
    if (Visible)
        ApplyResultHeight();
}

// Turns the share into pixels. The pane is measured against the whole page but placed in the
// splitter: with a page 600 high, a splitter 500 high and a share of 0.5, the pane gets 300 and
// the editor 200. If the pane would exceed the splitter, max gives the editor zero instead of a
// negative size.
void TSQLServerDesignProcedureFrame::ApplyResultHeight()
{
    const int total = Layout.DefinitionFrameSplitter->height();
    if (total <= 0 || !Layout.ResultPageControl->isVisible())
        return;
    m_applyingHeight = true;
    const int pane = int(height() * ResultHeightFraction);
    Layout.DefinitionFrameSplitter->setSizes({std::max(0, total - pane), pane});
    m_applyingHeight = false;
}

void TSQLServerDesignProcedureFrame::resizeEvent(QResizeEvent *Event)
{
    TDesignObjectFrame::resizeEvent(Event);
    ApplyResultHeight();
}

void TSQLServerDesignProcedureFrame::Run()
{
    RunBtnClick();
}

void TSQLServerDesignProcedureFrame::RunBtnClick()
{
    // Nothing runs: the result area is emptied of all but its message tab and shown.
    for (int i = Layout.ResultPageControl->count() - 1; i >= 1; --i) {
        // Going from the last tab down keeps the remaining indices valid. removeTab only detaches
        // the page, so the widget is fetched before the call and deleted after it.
        QWidget *tab = Layout.ResultPageControl->widget(i);
        Layout.ResultPageControl->removeTab(i);
        delete tab;
    }
    SetResultsVisible(true);
}

// While Ready is false the privileges frame keeps its own flag. The null test covers calls made
// before that frame exists.
void TSQLServerDesignProcedureFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (Ready && ProcPrivilegesFrame)
        ProcPrivilegesFrame->SetModified(Value);
    UpdateCommandStates();
}

bool TSQLServerDesignProcedureFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() ||
           (ProcPrivilegesFrame && ProcPrivilegesFrame->GetModified());
}

void TSQLServerDesignProcedureFrame::SetObjectType(TItemType Value)
{
    TDesignObjectFrame::SetObjectType(Value);
    if (!RecompileCheckBox)
        return;
    // A function shows its return type and the schema binding box, a procedure the recompile box.
    // GenerateSQL makes the same split, so change the two together.
    const bool function = Value == ItemType::Function;
    RecompileCheckBox->setVisible(!function);
    Layout.ReturnTypeLabel->setVisible(function);
    Layout.ReturnTypeComboBox->setVisible(function);
    SchemaBindingCheckBox->setVisible(function);
}

void TSQLServerDesignProcedureFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == Layout.DefinitionTab)
        ShowCaretPosition(Layout.DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

bool TSQLServerDesignProcedureFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    BeginWait();
    // Both the normal and the error path turn Ready back on and end the wait; after an error the
    // wait ends before the message is shown.
    try {
        Ready = false;
        TBaseQuery *dialect = GetBaseQuery();
        if (!dialect)
            throw Exception(UIStrings::NoConnectionToSave());
        // A listing still open on this query is closed before the new one starts, and the names
        // are copied out before the second Close.
        dialect->Close();
        dialect->ListUsers(QString());
        const QStringList logins = ListedNames(dialect);
        dialect->Close();
        ProcPrivilegesFrame->AddGrantees(logins, true, GranteeImage);
        if (QTreeWidgetItem *first = ProcPrivilegesFrame->UsersListView->topLevelItem(0)) {
            ProcPrivilegesFrame->UsersListView->setCurrentItem(first);
            ProcPrivilegesFrame->UsersListViewSelectItem();
        }
        Ready = true;
    } catch (const std::exception &E) {
        Ready = true;
        EndWait();
        ShowError(E);
        return false;
    }
    if (GetIsNew())
        ClearSQLServerProcedureInfo(LoadedInfo);
    else
        ReloadObject();
    EndWait();
    // Has to come after Ready is true again, because only then does SetModified reach the
    // privileges frame, whose flag GetModified also counts.
    SetModified(false);
    return true;
}

// LoadedInfo fills the widgets here and serves as the old state in GenerateSQL, so what is shown
// and what is compared come from one record.
void TSQLServerDesignProcedureFrame::ReloadObject()
{
    Ready = false;
    LoadSQLServerProcedureInfo(Connection, Schema, GetObjectName(), GetObjectType(), LoadedInfo);
    Layout.ParameterEdit->setText(LoadedInfo.Parameters);
    Layout.ReturnTypeComboBox->setEditText(LoadedInfo.ReturnType);
    Layout.DefinitionFrame->SynEdit->setText(LoadedInfo.Definition);
    EncryptedCheckBox->setChecked(LoadedInfo.Encryption);
    SchemaBindingCheckBox->setChecked(LoadedInfo.SchemaBinding);
    RecompileCheckBox->setChecked(LoadedInfo.Recompile);
    CommentEdit->setPlainText(LoadedInfo.Comment);
    ProcPrivilegesFrame->SetUsersPrivileges(LoadedInfo.Privileges);
    Ready = true;
}

QString TSQLServerDesignProcedureFrame::DefinitionText() const
{
    return TrimLeadingBlankLines(Layout.DefinitionFrame->SynEdit->text());
}

// Reads the widgets rather than LoadedInfo, so edits that are not stored are included. A new
// object or a save under another name is generated from an empty old state.
QStringList TSQLServerDesignProcedureFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                        bool SaveAs)
{
    TSQLServerProcedureInfo info;
    info.Schema = Schema;
    info.Name = Name;
    info.Parameters = Layout.ParameterEdit->text().trimmed();
    info.ReturnType = Layout.ReturnTypeComboBox->currentText().trimmed();
    info.Definition = DefinitionText();
    info.Encryption = EncryptedCheckBox->isChecked();
    // Only the option that fits the object type is read. The other stays false, so a tick left in
    // a hidden box has no effect.
    if (IsFunction())
        info.SchemaBinding = SchemaBindingCheckBox->isChecked();
    else
        info.Recompile = RecompileCheckBox->isChecked();
    info.Comment = TrimLeadingBlankLines(CommentEdit->toPlainText());
    info.Privileges = ProcPrivilegesFrame->GetUsersPrivileges();
    if (IsNew || SaveAs)
        return GenerateSQLServerProcedureCreateSQL(info, IsFunction());
    return GenerateSQLServerProcedureSQL(info, LoadedInfo, IsFunction());
}

bool TSQLServerDesignProcedureFrame::SaveObject(bool, bool)
{
    return RefuseSave(this);
}

void TSQLServerDesignProcedureFrame::UpdateCommandStates()
{
    DisableSaving(this);
    if (!Layout.DefinitionFrame)
        return;
    const bool hasText = !DefinitionText().isEmpty();
    // Run needs an existing, unchanged object whose definition is not empty once its leading blank
    // lines are trimmed.
    if (Layout.RunBtn)
        Layout.RunBtn->defaultAction()->setEnabled(!GetIsNew() && !GetModified() && hasText);
    if (Layout.StopBtn)
        Layout.StopBtn->defaultAction()->setEnabled(false);
}

void TSQLServerDesignProcedureFrame::PageControlPageChanged()
{
    // The preview is refreshed only when its tab comes to the front, and then only if ShowFull is
    // set or the page has changes.
    if (PreviewTab && PageControl->currentWidget() == PreviewTab &&
        (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}
