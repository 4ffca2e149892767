/*
 * Holds what the PostgreSQL object designers have in common: building their tabs, tracking edits,
 * loading, and refreshing the preview. A designer adds the tabs it needs and then starts the
 * signals and the idle timer, as FinishSetup does. Control signals end in Changed, which counts
 * them as edits only while Ready is true; LoadDefinition turns Ready off while it fills the
 * controls. Open passes the list filling, clearing and loading steps to OpenObject as callbacks,
 * so derived pages change them by overriding the virtual methods.
 */
#include "dbms/postgresql/postgresqlobjectfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QTimer>

using PgDesignerParts::AddPage;
using PgDesignerParts::FullLayout;

TPostgreSQLObjectFrame::TPostgreSQLObjectFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner) {}

// Stops the timer before the members it works on go away; it is null if setup was never finished.
TPostgreSQLObjectFrame::~TPostgreSQLObjectFrame()
{
    if (IdleTimer)
        IdleTimer->stop();
}

// ---- tabs --------------------------------------------------------------------------------------

void TPostgreSQLObjectFrame::AddGeneralTab()
{
    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::PgGeneralTab());
}

// Returns the form so that the designer can add its own rows below the owner. MinWidth matters
// because fields stay at their size hint instead of growing with the page.
QFormLayout *TPostgreSQLObjectFrame::AddOwnerTab(int MinWidth)
{
    AdvanceTab = AddPage(PageControl, QStringLiteral("AdvanceTab"), UIStrings::PgSeqAdvanceTab());
    auto *form = new QFormLayout(AdvanceTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    OwnerComboBox = PgDesignerParts::Combo(AdvanceTab, QStringLiteral("OwnerComboBox"), true);
    OwnerComboBox->setMinimumWidth(MinWidth);
    form->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, [this] { Changed(); });
    return form;
}

void TPostgreSQLObjectFrame::AddCommentTab()
{
    ComFrm = AddCommentPage(PageControl, CommentTab, UIStrings::PgCommentTab());
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
}

TPrivilegesFrame *TPostgreSQLObjectFrame::AddSecurityTab(const QString &Name,
                                                         const TPrivilegeItems &Items)
{
    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::PgSecurityTab());
    FPrivileges = new TPrivilegesFrame(SecurityTab);
    FPrivileges->setObjectName(Name);
    FPrivileges->SetPrivilegeItems(Items);
    // Privilege edits take the same path as other edits and so are ignored while Ready is false.
    FPrivileges->OnPrivilegesChange = [this](TPrivilegesFrame *) { Changed(); };
    FullLayout(SecurityTab)->addWidget(FPrivileges);
    return FPrivileges;
}

void TPostgreSQLObjectFrame::AddPreviewTab()
{
    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), 8);
    // Moving the caret updates the status display, which shows the position while this tab is in
    // front.
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);
}

// Call it after the tabs are added: the first tab put into a QTabWidget emits currentChanged, and
// the handler uses the preview tab. Setting IdleTimer is also what lets UpdateCommandStates do its
// work.
void TPostgreSQLObjectFrame::FinishSetup()
{
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLObjectFrame::Changed()
{
    if (Ready)
        SetModified(true);
}

void TPostgreSQLObjectFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    // The privileges frame keeps a flag of its own that GetModified also reads, so clearing the
    // page's flag has to clear this one too.
    if (Ready && FPrivileges)
        FPrivileges->SetModified(Value);
}

bool TPostgreSQLObjectFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || (FPrivileges && FPrivileges->GetModified());
}

void TPostgreSQLObjectFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TPostgreSQLObjectFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
}

void TPostgreSQLObjectFrame::IdleTimerTimer()
{
    // The timer rechecks the commands regularly, which covers changes that come without a signal
    // to this page.
    UpdateCommandStates();
}

void TPostgreSQLObjectFrame::PageControlPageChanged()
{
    // The preview is brought up to date on a page change rather than on every edit.
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TPostgreSQLObjectFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

// ---- open and load -----------------------------------------------------------------------------

bool TPostgreSQLObjectFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    PrepareOpen();
    const bool opened = OpenObject([this] { FillLists(); }, [this] { ClearLoaded(); },
                                   [this] { return LoadDefinition(); });
    // Updates the commands at once, whether or not the object opened, instead of waiting for the
    // timer.
    IdleTimerTimer();
    return opened;
}

bool TPostgreSQLObjectFrame::LoadDefinition()
{
    // Filling the controls fires their change signals; this keeps them from marking the page
    // modified.
    Ready = false;
    BeginWait();
    const bool loaded = LoadObject();
    EndWait();
    // Set for a false result as well, so the page takes edits again after a load that reported
    // failure.
    Ready = true;
    return loaded;
}

// Turns a false result into an exception, so the steps after the reload in the caller do not run.
void TPostgreSQLObjectFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

// Throws instead of returning null, so callers use the result without checking it.
TBaseQuery *TPostgreSQLObjectFrame::ListQuery()
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        throw Exception(UIStrings::NoConnectionToSave());
    return query;
}

QStringList TPostgreSQLObjectFrame::ListSchemaItems(TBaseQuery *Query)
{
    Query->ListSchemas(true, QString());
    // The empty first item lets the user choose no schema.
    return QStringList{QString()} + ListedNames(Query);
}

// Does not keep the owner shown before: after clearing, the box stands on the empty first item, so
// the owner has to be set afterwards.
void TPostgreSQLObjectFrame::FillOwners(const QStringList &Users)
{
    OwnerComboBox->clear();
    OwnerComboBox->addItems(QStringList{QString()} + Users);
}

QString TPostgreSQLObjectFrame::SchemaOf(const QComboBox *Box) const
{
    return PgDesignerParts::SchemaOrPage(Box, Schema);
}

void TPostgreSQLObjectFrame::SetSchemaBox(QComboBox *Box, const QString &Value)
{
    PgDesignerParts::SelectSchema(Box, Value);
}

// Both setters fire change signals, so call this while Ready is false, as during LoadDefinition.
// The owner and comment tabs must exist already.
void TPostgreSQLObjectFrame::ShowOwnerAndComment(const QString &Owner, const QString &Comment)
{
    OwnerComboBox->setEditText(Owner);
    ComFrm->CommentEdit->setPlainText(Comment);
}

// Trimming makes an owner of spaces only equal to the empty item, that is, no owner given.
QString TPostgreSQLObjectFrame::EditedOwner() const
{
    return OwnerComboBox->currentText().trimmed();
}

QString TPostgreSQLObjectFrame::EditedComment() const
{
    return TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
}

// ---- save --------------------------------------------------------------------------------------

bool TPostgreSQLObjectFrame::SaveObject(bool IsNew, bool SaveAs)
{
    // A page that must remember something across the save overrides this and calls RunSaveFlow
    // itself, as TPostgreSQLNamedObjectFrame does with the old name.
    return RunSaveFlow(IsNew, SaveAs);
}
