#include "dbms/mysql/mysqldesignviewfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/combotext.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTimer>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignViewPage, TMySQLDesignViewFrame>
    Registration(DatabaseKind::MySQL);

namespace
{

constexpr int MySQLDialect = 3;
constexpr int GranteeImage = 28;

const TPrivilegeItems &ViewPrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::InsertPrivilege(), QStringLiteral("INSERT")},
        {UIStrings::SelectPrivilege(), QStringLiteral("SELECT")},
        {UIStrings::UpdatePrivilege(), QStringLiteral("UPDATE")},
        {UIStrings::DeletePrivilege(), QStringLiteral("DELETE")},
        {UIStrings::CreatePrivilege(), QStringLiteral("CREATE")},
        {UIStrings::DropPrivilege(), QStringLiteral("DROP")},
        {UIStrings::GrantPrivilege(), QStringLiteral("GRANT OPTION")},
        {UIStrings::ReferencesPrivilege(), QStringLiteral("REFERENCES")},
        {UIStrings::IndexPrivilege(), QStringLiteral("INDEX")},
        {UIStrings::AlterPrivilege(), QStringLiteral("ALTER")},
        {UIStrings::CreateViewPrivilege(), QStringLiteral("CREATE VIEW")},
        {UIStrings::ShowViewPrivilege(), QStringLiteral("SHOW VIEW")},
        {UIStrings::TriggerPrivilege(), QStringLiteral("TRIGGER")}};
    return items;
}

QComboBox *ListCombo(QWidget *Parent, const QString &Name, const QStringList &Items)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->addItems(Items);
    combo->setMinimumWidth(260);
    return combo;
}

QWidget *Tab(const QString &Name)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    return tab;
}

} // namespace

TMySQLDesignViewFrame::TMySQLDesignViewFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TMySQLDesignViewFrame"));
    SetObjectType(ItemType::View);

    DefinitionTab = Tab(QStringLiteral("DefinitionTab"));
    DefinitionFrame = new TSynEditFrame;
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(MySQLDialect);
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
    auto *definitionLayout = new QVBoxLayout(DefinitionTab);
    definitionLayout->setContentsMargins(0, 0, 0, 0);
    definitionLayout->addWidget(DataPane);
    PageControl->addTab(DefinitionTab, UIStrings::DefinitionTab());

    AdvanceTab = Tab(QStringLiteral("AdvanceTab"));
    auto *form = new QFormLayout(AdvanceTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    AlgorithmComboBox = ListCombo(AdvanceTab, QStringLiteral("AlgorithmComboBox"),
                                  {QString(), "UNDEFINED", "MERGE", "TEMPTABLE"});
    DefinerComboBox = ListCombo(AdvanceTab, QStringLiteral("DefinerComboBox"), {});
    DefinerComboBox->setEditable(true);
    SecurityComboBox = ListCombo(AdvanceTab, QStringLiteral("SecurityComboBox"),
                                 {QString(), "DEFINER", "INVOKER"});
    CheckOptionComboBox = ListCombo(AdvanceTab, QStringLiteral("CheckOptionComboBox"),
                                    {QString(), "CASCADED", "LOCAL"});
    form->addRow(UIStrings::ViewAlgorithmLabel(), AlgorithmComboBox);
    form->addRow(UIStrings::DefinerLabel(), DefinerComboBox);
    form->addRow(UIStrings::ViewSecurityLabel(), SecurityComboBox);
    form->addRow(UIStrings::ViewCheckOptionLabel(), CheckOptionComboBox);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    SecurityTab = Tab(QStringLiteral("SecurityTab"));
    auto *securityLayout = new QVBoxLayout(SecurityTab);
    securityLayout->setContentsMargins(0, 0, 0, 0);
    ViewPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    ViewPrivilegesFrame->setObjectName(QStringLiteral("ViewPrivilegesFrame"));
    ViewPrivilegesFrame->SetPrivilegeItems(ViewPrivilegeItems());
    ViewPrivilegesFrame->SetShowGrantOption(false);
    ViewPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { UpdateCommandStates(); };
    securityLayout->addWidget(ViewPrivilegesFrame);
    PageControl->addTab(SecurityTab, UIStrings::SecurityTab());

    PreviewTab = Tab(QStringLiteral("PreviewTab"));
    auto *previewLayout = new QVBoxLayout(PreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewFrame = new TSQLPreviewFrame(PreviewTab);
    PreviewFrame->setObjectName(QStringLiteral("PreviewFrame"));
    PreviewFrame->SetSQLDialect(MySQLDialect);
    PreviewFrame->OnGetSQL = [this](bool ShowFull) -> std::optional<QStringList> {
        try {
            return GetPreviewSQL(ShowFull);
        } catch (const std::exception &E) {
            ShowError(E);
            return std::nullopt;
        }
    };
    previewLayout->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    for (TSynEditFrame *editor : {DefinitionFrame, static_cast<TSynEditFrame *>(PreviewFrame)})
        editor->OnCaretMove = [this](QObject *Sender) {
            ShowCaretPosition(qobject_cast<QWidget *>(Sender));
        };
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { SynEditChange(); });
    for (QComboBox *combo : {AlgorithmComboBox, SecurityComboBox, CheckOptionComboBox})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { SynEditChange(); });
    connect(DefinerComboBox, &QComboBox::editTextChanged, this, [this] { SynEditChange(); });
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

TMySQLDesignViewFrame::~TMySQLDesignViewFrame()
{
    IdleTimer->stop();
    DataPane->OnFinished = nullptr;
    DataPane->StopAndWait();
}

// ---- state -------------------------------------------------------------------------------------

void TMySQLDesignViewFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    DataPane->SetConnection(Value);
}

void TMySQLDesignViewFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (Ready)
        ViewPrivilegesFrame->SetModified(Value);
    UpdateCommandStates();
}

bool TMySQLDesignViewFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || ViewPrivilegesFrame->GetModified();
}

void TMySQLDesignViewFrame::SetObjectName(const QString &Name)
{
    TDesignObjectFrame::SetObjectName(Name);
    DataPane->SetObjectName(Name);
}

void TMySQLDesignViewFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TMySQLDesignViewFrame::UpdateCommandStates()
{
    const bool empty = DefinitionText().isEmpty();
    SaveBtn->defaultAction()->setEnabled(GetModified() && !empty);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && !empty);
    DataPane->UpdateRunButtons(!empty);
}

void TMySQLDesignViewFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TMySQLDesignViewFrame::SynEditChange()
{
    if (Ready)
        SetModified(true);
}

void TMySQLDesignViewFrame::PageControlPageChanged()
{
    if (PageControl->currentWidget() == PreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TMySQLDesignViewFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab)
        DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (PageControl->currentWidget() == PreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

QString TMySQLDesignViewFrame::DefinitionText() const
{
    return TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
}

// ---- preview and explain -----------------------------------------------------------------------

void TMySQLDesignViewFrame::ExplainBtnClick()
{
    RunDefinition(true);
}

void TMySQLDesignViewFrame::PreviewBtnClick()
{
    RunDefinition(false);
}

void TMySQLDesignViewFrame::StopBtnClick()
{
    DataPane->Stop();
}

void TMySQLDesignViewFrame::RunDefinition(bool Explain)
{
    if (DataPane->RunDefinition(DefinitionText(), Explain, Database, Schema))
        PageControl->setCurrentWidget(DefinitionTab);
    UpdateCommandStates();
}

// ---- open and load -----------------------------------------------------------------------------

bool TMySQLDesignViewFrame::Open()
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
        QStringList users;
        for (; !dialect->Eof(); dialect->Next())
            users << dialect->Fields()[0]->AsString();
        dialect->Close();
        Ready = false;
        DefinerComboBox->clear();
        DefinerComboBox->addItems(QStringList{QString()} + users);
        ViewPrivilegesFrame->AddGrantees(users, true, GranteeImage);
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
        ClearMySQLViewInfo(LoadedView);
    } else if (!LoadView()) {
        EndWait();
        return false;
    }
    EndWait();
    SetModified(false);
    return true;
}

bool TMySQLDesignViewFrame::LoadView()
{
    Ready = false;
    BeginWait();
    TMySQLViewInfo info;
    if (!LoadMySQLViewInfo(Connection, Database, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedView = info;
    DefinitionFrame->SynEdit->setText(info.Definition);
    SetComboText(DefinerComboBox, info.Definer);
    SetComboText(SecurityComboBox, info.SecurityType);
    SetComboText(CheckOptionComboBox, info.CheckOption);
    ViewPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    SetComboText(AlgorithmComboBox, info.Algorithm);
    Ready = true;
    EndWait();
    return true;
}

void TMySQLDesignViewFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadView())
        throw EAbort();
}

void TMySQLDesignViewFrame::ReloadAfterFailedSave()
{
    // The edits stay; the next save compares with what the server now holds.
    TMySQLViewInfo info;
    if (LoadMySQLViewInfo(Connection, Database, GetObjectName(), info))
        LoadedView = info;
    SetModified(true);
}

// ---- save --------------------------------------------------------------------------------------

TMySQLViewInfo TMySQLDesignViewFrame::EditedView(const QString &Name) const
{
    TMySQLViewInfo info;
    info.Database = Database;
    info.Name = Name;
    info.Definition = DefinitionText();
    info.Algorithm = AlgorithmComboBox->currentText();
    info.SecurityType = SecurityComboBox->currentText();
    info.CheckOption = CheckOptionComboBox->currentText();
    const QString definer = DefinerComboBox->currentText().trimmed();
    if (definer.toUpper() != QLatin1String("CURRENT_USER"))
        info.Definer = definer;
    info.Privileges = ViewPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TMySQLDesignViewFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TMySQLViewInfo info = EditedView(Name);
    if (IsNew || SaveAs)
        return GenerateMySQLViewCreateSQL(info);
    return GenerateMySQLViewSQL(info, LoadedView);
}

bool TMySQLDesignViewFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
