#include "dbms/postgresql/postgresqldesignviewfrm.h"

#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/combotext.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignViewPage, TPostgreSQLDesignViewFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

constexpr int PostgreSQLDialect = 8;

const TPrivilegeItems &ViewPrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::PgPrivilegeInsert(), QStringLiteral("INSERT")},
        {UIStrings::PgPrivilegeSelect(), QStringLiteral("SELECT")},
        {UIStrings::PgPrivilegeUpdate(), QStringLiteral("UPDATE")},
        {UIStrings::PgPrivilegeDelete(), QStringLiteral("DELETE")},
        {UIStrings::PgPrivilegeTruncate(), QStringLiteral("TRUNCATE")},
        {UIStrings::PgPrivilegeReferences(), QStringLiteral("REFERENCES")},
        {UIStrings::PgPrivilegeTrigger(), QStringLiteral("TRIGGER")}};
    return items;
}

QWidget *Tab(const QString &Name)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    return tab;
}

QVBoxLayout *FullLayout(QWidget *Tab)
{
    auto *layout = new QVBoxLayout(Tab);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QStringList FirstColumn(TBaseQuery *Query)
{
    QStringList values;
    for (; !Query->Eof(); Query->Next())
        values << Query->Fields()[0]->AsString();
    Query->Close();
    return values;
}

} // namespace

TPostgreSQLDesignViewFrame::TPostgreSQLDesignViewFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignViewFrame"));
    SetObjectType(ItemType::View);

    DefinitionTab = Tab(QStringLiteral("DefinitionTab"));
    DefinitionFrame = new TSynEditFrame;
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(PostgreSQLDialect);
    DataPane = new TViewDataPane(DefinitionFrame, DefinitionTab);
    DataPane->OwnerCaption = [this] {
        const QWidget *page = parentWidget();
        return page && !page->windowTitle().isEmpty() ? page->windowTitle() : GetObjectName();
    };
    DataPane->OnFinished = [this] { UpdateCommandStates(); };
    DataPane->AddRunButtons(DesignToolBar);
    DiverBtn3 = DataPane->DiverBtn3;
    ExplainBtn = DataPane->ExplainBtn;
    PreviewBtn = DataPane->PreviewBtn;
    StopBtn = DataPane->StopBtn;
    FullLayout(DefinitionTab)->addWidget(DataPane);
    PageControl->addTab(DefinitionTab, UIStrings::DefinitionTab());

    AdvanceTab = Tab(QStringLiteral("AdvanceTab"));
    auto *form = new QFormLayout(AdvanceTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    OwnerComboBox = new QComboBox(AdvanceTab);
    OwnerComboBox->setObjectName(QStringLiteral("OwnerComboBox"));
    OwnerComboBox->setEditable(true);
    OwnerComboBox->setMinimumWidth(260);
    form->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    CommentTab = Tab(QStringLiteral("CommentTab"));
    ComFrm = new TCommentFrame(CommentTab);
    ComFrm->setObjectName(QStringLiteral("ComFrm"));
    FullLayout(CommentTab)->addWidget(ComFrm);
    PageControl->addTab(CommentTab, UIStrings::PgCommentTab());

    SecurityTab = Tab(QStringLiteral("SecurityTab"));
    ViewPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    ViewPrivilegesFrame->setObjectName(QStringLiteral("ViewPrivilegesFrame"));
    ViewPrivilegesFrame->SetPrivilegeItems(ViewPrivilegeItems());
    ViewPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { UpdateCommandStates(); };
    FullLayout(SecurityTab)->addWidget(ViewPrivilegesFrame);
    PageControl->addTab(SecurityTab, UIStrings::PgSecurityTab());

    PreviewTab = Tab(QStringLiteral("PreviewTab"));
    PreviewFrame = new TSQLPreviewFrame(PreviewTab);
    PreviewFrame->setObjectName(QStringLiteral("PreviewFrame"));
    PreviewFrame->SetSQLDialect(PostgreSQLDialect);
    PreviewFrame->OnGetSQL = [this](bool ShowFull) -> std::optional<QStringList> {
        try {
            return GetPreviewSQL(ShowFull);
        } catch (const std::exception &E) {
            ShowError(E);
            return std::nullopt;
        }
    };
    FullLayout(PreviewTab)->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::PgSQLPreviewTab());

    for (TSynEditFrame *editor : {DefinitionFrame, static_cast<TSynEditFrame *>(PreviewFrame)})
        editor->OnCaretMove = [this](QObject *Sender) {
            ShowCaretPosition(qobject_cast<QWidget *>(Sender));
        };
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { SynEditChange(); });
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, [this] { SynEditChange(); });
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { SynEditChange(); });
    connect(ExplainBtn->defaultAction(), &QAction::triggered, this, [this] { ExplainBtnClick(); });
    connect(PreviewBtn->defaultAction(), &QAction::triggered, this, [this] { PreviewBtnClick(); });
    connect(StopBtn->defaultAction(), &QAction::triggered, this, [this] { StopBtnClick(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setInterval(100);
    connect(IdleTimer, &QTimer::timeout, this, [this] { IdleTimerTimer(); });
    IdleTimer->start();
    UpdateCommandStates();
}

TPostgreSQLDesignViewFrame::~TPostgreSQLDesignViewFrame()
{
    IdleTimer->stop();
    DataPane->OnFinished = nullptr;
    DataPane->StopAndWait();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignViewFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    DataPane->SetConnection(Value);
}

void TPostgreSQLDesignViewFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (Ready)
        ViewPrivilegesFrame->SetModified(Value);
    UpdateCommandStates();
}

bool TPostgreSQLDesignViewFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || ViewPrivilegesFrame->GetModified();
}

void TPostgreSQLDesignViewFrame::SetObjectName(const QString &Name)
{
    TDesignObjectFrame::SetObjectName(Name);
    DataPane->SetObjectName(Name);
}

void TPostgreSQLDesignViewFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TPostgreSQLDesignViewFrame::UpdateCommandStates()
{
    const bool empty = DefinitionText().isEmpty();
    SaveBtn->defaultAction()->setEnabled(GetModified() && !empty);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && !empty);
    DataPane->UpdateRunButtons(!empty);
}

void TPostgreSQLDesignViewFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TPostgreSQLDesignViewFrame::SynEditChange()
{
    if (Ready)
        SetModified(true);
}

void TPostgreSQLDesignViewFrame::PageControlPageChanged()
{
    if (PageControl->currentWidget() == PreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TPostgreSQLDesignViewFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab)
        DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (PageControl->currentWidget() == PreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

QString TPostgreSQLDesignViewFrame::DefinitionText() const
{
    return TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
}

// ---- preview and explain -----------------------------------------------------------------------

void TPostgreSQLDesignViewFrame::PreviewBtnClick()
{
    RunDefinition(false);
}

void TPostgreSQLDesignViewFrame::ExplainBtnClick()
{
    RunDefinition(true);
}

void TPostgreSQLDesignViewFrame::StopBtnClick()
{
    DataPane->Stop();
}

void TPostgreSQLDesignViewFrame::RunDefinition(bool Explain)
{
    if (DataPane->RunDefinition(DefinitionText(), Explain, Database, Schema))
        PageControl->setCurrentWidget(DefinitionTab);
    UpdateCommandStates();
}

// ---- open and load -----------------------------------------------------------------------------

bool TPostgreSQLDesignViewFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    BeginWait();
    try {
        TBaseQuery *dialect = GetBaseQuery();
        if (!dialect)
            throw Exception(UIStrings::NoConnectionToSave());
        dialect->Close();
        dialect->ListUsers(QString());
        const QStringList users = FirstColumn(dialect);
        dialect->ListGroups(QString());
        const QStringList groups = QStringList{QStringLiteral("public")} + FirstColumn(dialect);
        Ready = false;
        OwnerComboBox->clear();
        OwnerComboBox->addItems(QStringList{QString()} + users);
        ViewPrivilegesFrame->AddGrantees(users, true, ItemTypeImageIndex(ItemType::User));
        ViewPrivilegesFrame->AddGroups(groups, false);
        if (QTreeWidgetItem *first = ViewPrivilegesFrame->UsersListView->topLevelItem(0)) {
            ViewPrivilegesFrame->UsersListView->setCurrentItem(first);
            ViewPrivilegesFrame->UsersListViewSelectItem();
        }
        Ready = true;
    } catch (const std::exception &E) {
        Ready = true;
        EndWait();
        ShowError(E);
        return false;
    }
    if (GetIsNew()) {
        ClearPostgreSQLViewInfo(LoadedView);
    } else if (!LoadView()) {
        EndWait();
        return false;
    }
    EndWait();
    SetModified(false);
    return true;
}

bool TPostgreSQLDesignViewFrame::LoadView()
{
    Ready = false;
    BeginWait();
    TPostgreSQLViewInfo info;
    if (!LoadPostgreSQLViewInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedView = info;
    DefinitionFrame->SynEdit->setText(info.Definition);
    SetComboText(OwnerComboBox, info.Owner);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    ViewPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    Ready = true;
    EndWait();
    return true;
}

void TPostgreSQLDesignViewFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadView())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLViewInfo TPostgreSQLDesignViewFrame::EditedView(const QString &Name) const
{
    TPostgreSQLViewInfo info;
    info.Schema = Schema;
    info.Name = Name;
    info.Definition = DefinitionText();
    info.Owner = OwnerComboBox->currentText().trimmed();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    info.Privileges = ViewPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TPostgreSQLDesignViewFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TPostgreSQLViewInfo info = EditedView(Name);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLViewCreateSQL(info);
    return GeneratePostgreSQLViewSQL(info, LoadedView);
}

bool TPostgreSQLDesignViewFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
