#include "dbms/postgresql/postgresqlnamedobjectfrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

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

} // namespace

TPostgreSQLNamedObjectFrame::TPostgreSQLNamedObjectFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::PgGeneralTab());
    NameEdit = new QLineEdit(GeneralTab);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    OwnerComboBox = new QComboBox(GeneralTab);
    OwnerComboBox->setObjectName(QStringLiteral("OwnerComboBox"));
    OwnerComboBox->setEditable(true);
    OwnerComboBox->setInsertPolicy(QComboBox::NoInsert);
    connect(NameEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, [this] { Changed(); });

    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
}

TPrivilegesFrame *TPostgreSQLNamedObjectFrame::CreateTrailingTabs(const QString &PrivilegesName,
                                                                  const TPrivilegeItems &Items)
{
    CommentTab = AddPage(PageControl, QStringLiteral("CommentTab"), UIStrings::PgCommentTab());
    ComFrm = new TCommentFrame(CommentTab);
    ComFrm->setObjectName(QStringLiteral("ComFrm"));
    FullLayout(CommentTab)->addWidget(ComFrm);
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { Changed(); });

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::PgSecurityTab());
    FPrivileges = new TPrivilegesFrame(SecurityTab);
    FPrivileges->setObjectName(PrivilegesName);
    FPrivileges->SetPrivilegeItems(Items);
    FPrivileges->OnPrivilegesChange = [this](TPrivilegesFrame *) { Changed(); };
    FullLayout(SecurityTab)->addWidget(FPrivileges);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), 8);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);
    return FPrivileges;
}

void TPostgreSQLNamedObjectFrame::Changed()
{
    if (Ready)
        SetModified(true);
}

void TPostgreSQLNamedObjectFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (Ready && FPrivileges)
        FPrivileges->SetModified(Value);
    UpdateCommandStates();
}

bool TPostgreSQLNamedObjectFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || (FPrivileges && FPrivileges->GetModified());
}

QString TPostgreSQLNamedObjectFrame::GetObjectName() const
{
    return NameEdit->text().trimmed();
}

void TPostgreSQLNamedObjectFrame::SetObjectName(const QString &Name)
{
    // Setting the name is no edit of the user's.
    const bool ready = Ready;
    Ready = false;
    NameEdit->setText(Name);
    Ready = ready;
    // The save renamed the object: the tree and the pages inside it follow before the
    // folder is reloaded, which would otherwise take the old node and close those pages.
    if (!FSavedName.isEmpty() && Name != FSavedName) {
        FSavedName.clear();
        DoNodeRenamed(Name);
    }
    TDesignObjectFrame::SetObjectName(Name);
}

void TPostgreSQLNamedObjectFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

bool TPostgreSQLNamedObjectFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    if (!OpenObject([this] { FillLists(); }, [this] { ClearLoaded(); },
                    [this] { return LoadObject(); }))
        return false;
    IdleTimerTimer();
    return true;
}

void TPostgreSQLNamedObjectFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadObject())
        throw EAbort();
}

void TPostgreSQLNamedObjectFrame::FillLists()
{
    ListOwnersAndGrantees();
}

void TPostgreSQLNamedObjectFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

bool TPostgreSQLNamedObjectFrame::SaveObject(bool IsNew, bool SaveAs)
{
    FSavedName = IsNew || SaveAs ? QString() : TDesignObjectFrame::GetObjectName();
    const auto done = qScopeGuard([this] { FSavedName.clear(); });
    return RunSaveFlow(IsNew, SaveAs);
}

void TPostgreSQLNamedObjectFrame::UpdateCommandStates()
{
    const bool named = !GetObjectName().isEmpty();
    SaveBtn->defaultAction()->setEnabled((GetModified() || GetIsNew()) && named);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && named);
}

void TPostgreSQLNamedObjectFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TPostgreSQLNamedObjectFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TPostgreSQLNamedObjectFrame::ListOwnersAndGrantees()
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        throw Exception(UIStrings::NoConnectionToSave());
    query->ListUsers(QString());
    const QStringList users = ListedNames(query);
    const QString owner = OwnerComboBox->currentText();
    OwnerComboBox->clear();
    OwnerComboBox->addItems(QStringList{QString()} + users);
    SetComboText(OwnerComboBox, owner);
    FPrivileges->AddGrantees(users, true, ItemTypeImageIndex(ItemType::User));
    query->ListGroups(QString());
    FPrivileges->AddGroups(QStringList{QStringLiteral("public")} + ListedNames(query), false);
    if (QTreeWidgetItem *first = FPrivileges->UsersListView->topLevelItem(0)) {
        FPrivileges->UsersListView->setCurrentItem(first);
        FPrivileges->UsersListViewSelectItem();
    }
}

void TPostgreSQLNamedObjectFrame::SetComboText(QComboBox *Box, const QString &Text)
{
    const int index = Box->findText(Text);
    if (index >= 0)
        Box->setCurrentIndex(index);
    else if (Box->isEditable())
        Box->setEditText(Text);
    else
        Box->setCurrentIndex(-1);
}
