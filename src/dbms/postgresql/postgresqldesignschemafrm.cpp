#include "dbms/postgresql/postgresqldesignschemafrm.h"

#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designschemapage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignSchemaPage, TPostgreSQLDesignSchemaFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

const TPrivilegeItems &SchemaPrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::PgPrivilegeCreate(), QStringLiteral("CREATE")},
        {UIStrings::PgPrivilegeUsage(), QStringLiteral("USAGE")}};
    return items;
}

QWidget *AddPage(QTabWidget *Tabs, const QString &Name, const QString &Caption)
{
    auto *page = new QWidget;
    page->setObjectName(Name);
    Tabs->addTab(page, Caption);
    return page;
}

QVBoxLayout *FullLayout(QWidget *Page)
{
    auto *layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QStringList ListedNames(TBaseQuery *Query)
{
    QStringList names;
    Query->FillStringLists({&names}, false, false);
    return names;
}

void SetComboText(QComboBox *Box, const QString &Text)
{
    const int index = Box->findText(Text);
    if (index >= 0)
        Box->setCurrentIndex(index);
    else
        Box->setEditText(Text);
}

} // namespace

TPostgreSQLDesignSchemaFrame::TPostgreSQLDesignSchemaFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignSchemaFrame"));
    SetObjectType(ItemType::Schema);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::PgGeneralTab());
    auto *form = new QFormLayout(GeneralTab);
    OwnerComboBox = new QComboBox(GeneralTab);
    OwnerComboBox->setObjectName(QStringLiteral("OwnerComboBox"));
    OwnerComboBox->setEditable(true);
    OwnerComboBox->setInsertPolicy(QComboBox::NoInsert);
    NameEdit = new QLineEdit(GeneralTab);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    form->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);
    form->addRow(UIStrings::PgNameLabel(), NameEdit);
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, [this] { NameEditChange(); });
    connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameEditChange(); });

    CommentTab = AddPage(PageControl, QStringLiteral("CommentTab"), UIStrings::PgCommentTab());
    ComFrm = new TCommentFrame(CommentTab);
    ComFrm->setObjectName(QStringLiteral("ComFrm"));
    FullLayout(CommentTab)->addWidget(ComFrm);
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { NameEditChange(); });

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::PgSecurityTab());
    SchemaPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    SchemaPrivilegesFrame->setObjectName(QStringLiteral("SchemaPrivilegesFrame"));
    SchemaPrivilegesFrame->SetPrivilegeItems(SchemaPrivilegeItems());
    SchemaPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) {
        if (Ready)
            SetModified(true);
    };
    FullLayout(SecurityTab)->addWidget(SchemaPrivilegesFrame);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab());
    PreviewFrame = new TSQLPreviewFrame(SQLPreviewTab);
    PreviewFrame->setObjectName(QStringLiteral("PreviewFrame"));
    PreviewFrame->SetSQLDialect(8);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    PreviewFrame->OnGetSQL = [this](bool Full) -> std::optional<QStringList> {
        try {
            return GetPreviewSQL(Full);
        } catch (const std::exception &E) {
            ShowError(E);
            return std::nullopt;
        }
    };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setInterval(100);
    connect(IdleTimer, &QTimer::timeout, this, [this] { IdleTimerTimer(); });
    IdleTimer->start();
    UpdateCommandStates();
}

TPostgreSQLDesignSchemaFrame::~TPostgreSQLDesignSchemaFrame() = default;

void TPostgreSQLDesignSchemaFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (Ready)
        SchemaPrivilegesFrame->SetModified(Value);
    UpdateCommandStates();
}

bool TPostgreSQLDesignSchemaFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || SchemaPrivilegesFrame->GetModified();
}

QString TPostgreSQLDesignSchemaFrame::GetObjectName() const
{
    return NameEdit->text().trimmed();
}

void TPostgreSQLDesignSchemaFrame::SetObjectName(const QString &Name)
{
    // Setting the name is no edit of the user's.
    const bool ready = Ready;
    Ready = false;
    NameEdit->setText(Name);
    Ready = ready;
    TDesignObjectFrame::SetObjectName(Name);
}

void TPostgreSQLDesignSchemaFrame::UpdateCaption()
{
    const QString name = GetObjectName();
    QWidget *page = parentWidget();
    if (name.isEmpty() || !page)
        return;
    page->setWindowTitle(name + u'@' + Database + QStringLiteral(" (") + ConnectionName + u')');
}

void TPostgreSQLDesignSchemaFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TPostgreSQLDesignSchemaFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

bool TPostgreSQLDesignSchemaFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    BeginWait();
    const bool ready = Ready;
    Ready = false;
    try {
        TBaseQuery *query = GetBaseQuery();
        if (!query)
            throw Exception(UIStrings::NoConnectionToSave());
        query->ListUsers(QString());
        const QStringList users = ListedNames(query);
        const QString owner = OwnerComboBox->currentText();
        OwnerComboBox->clear();
        OwnerComboBox->addItems(QStringList{QString()} + users);
        SetComboText(OwnerComboBox, owner);
        SchemaPrivilegesFrame->AddGrantees(users, true, ItemTypeImageIndex(ItemType::User));
        query->ListGroups(QString());
        SchemaPrivilegesFrame->AddGroups(QStringList{QStringLiteral("public")} + ListedNames(query),
                                         false);
        if (QTreeWidgetItem *first = SchemaPrivilegesFrame->UsersListView->topLevelItem(0)) {
            SchemaPrivilegesFrame->UsersListView->setCurrentItem(first);
            SchemaPrivilegesFrame->UsersListViewSelectItem();
        }
    } catch (const std::exception &E) {
        Ready = ready;
        EndWait();
        ShowError(E);
        return false;
    }
    Ready = ready;
    if (GetIsNew())
        ClearPostgreSQLSchemaInfo(LoadedInfo);
    else if (!LoadSchema()) {
        EndWait();
        return false;
    }
    EndWait();
    SetModified(false);
    return true;
}

void TPostgreSQLDesignSchemaFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadSchema())
        throw EAbort();
}

bool TPostgreSQLDesignSchemaFrame::LoadSchema()
{
    Ready = false;
    BeginWait();
    if (!LoadPostgreSQLSchemaInfo(Connection, GetObjectName(), LoadedInfo)) {
        EndWait();
        return false;
    }
    if (!LoadedInfo.Name.isEmpty())
        SetObjectName(LoadedInfo.Name);
    SetComboText(OwnerComboBox, LoadedInfo.Owner);
    ComFrm->CommentEdit->setPlainText(LoadedInfo.Comment);
    SchemaPrivilegesFrame->SetUsersPrivileges(LoadedInfo.Privileges);
    Ready = true;
    EndWait();
    return true;
}

QStringList TPostgreSQLDesignSchemaFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    TPostgreSQLSchemaInfo info;
    ClearPostgreSQLSchemaInfo(info);
    info.Name = Name;
    info.Owner = OwnerComboBox->currentText().trimmed();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    info.Privileges = SchemaPrivilegesFrame->GetUsersPrivileges(LoadedInfo.Privileges);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLSchemaCreateSQL(info);
    return GeneratePostgreSQLSchemaSQL(info, LoadedInfo);
}

bool TPostgreSQLDesignSchemaFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

void TPostgreSQLDesignSchemaFrame::NameEditChange()
{
    if (Ready)
        SetModified(true);
}

void TPostgreSQLDesignSchemaFrame::PageControlPageChanged()
{
    if (PageControl->currentWidget() == SQLPreviewTab &&
        (PreviewFrame->ShowFull || ((GetModified() || GetIsNew()) && !GetObjectName().isEmpty())))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TPostgreSQLDesignSchemaFrame::UpdateCommandStates()
{
    const bool named = !GetObjectName().isEmpty();
    SaveBtn->defaultAction()->setEnabled((GetModified() || GetIsNew()) && named);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && named);
}

void TPostgreSQLDesignSchemaFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}
