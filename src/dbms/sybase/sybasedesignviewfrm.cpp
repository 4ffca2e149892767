#include "dbms/sybase/sybasedesignviewfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/definitiononly.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignViewPage, TSybaseDesignViewFrame>
    Registration(DatabaseKind::Sybase);

namespace
{

constexpr int SybaseDialect = 5;
constexpr int GranteeImage = 28;

const TPrivilegeItems &ViewPrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::InsertPrivilege(), QStringLiteral("INSERT")},
        {UIStrings::SelectPrivilege(), QStringLiteral("SELECT")},
        {UIStrings::UpdatePrivilege(), QStringLiteral("UPDATE")},
        {UIStrings::DeletePrivilege(), QStringLiteral("DELETE")},
        {UIStrings::ReferencesPrivilege(), QStringLiteral("REFERENCES")},
    };
    return items;
}

} // namespace

void ClearSybaseViewInfo(TSybaseViewInfo &Info)
{
    Info = TSybaseViewInfo();
}

bool LoadSybaseViewInfo(TMConnection *Connection, const QString &, const QString &,
                        TSybaseViewInfo &Info)
{
    ClearSybaseViewInfo(Info);
    return Connection != nullptr;
}

QStringList GenerateSybaseViewSQL(const TSybaseViewInfo &, const TSybaseViewInfo &)
{
    return {};
}

QStringList GenerateSybaseViewCreateSQL(const TSybaseViewInfo &Info)
{
    return GenerateSybaseViewSQL(Info, TSybaseViewInfo());
}

TSybaseDesignViewFrame::TSybaseDesignViewFrame(QWidget *AOwner)
    : TDesignViewFrame(SybaseDialect, AOwner)
{
    setObjectName(QStringLiteral("TSybaseDesignViewFrame"));
    DataPane->AddMessagesTab();

    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    auto *advance = new QVBoxLayout(AdvanceTab);
    CheckOptionCheckBox = new QCheckBox(UIStrings::CheckOptionBox(), AdvanceTab);
    CheckOptionCheckBox->setObjectName(QStringLiteral("CheckOptionCheckBox"));
    advance->addWidget(CheckOptionCheckBox);
    advance->addStretch();
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());
    connect(CheckOptionCheckBox, &QCheckBox::toggled, this, [this] { SynEditChange(); });

    CommentTab = new QWidget;
    CommentTab->setObjectName(QStringLiteral("CommentTab"));
    auto *commentLayout = new QVBoxLayout(CommentTab);
    commentLayout->setContentsMargins(0, 0, 0, 0);
    ComFrm = new TCommentFrame(CommentTab);
    ComFrm->setObjectName(QStringLiteral("ComFrm"));
    commentLayout->addWidget(ComFrm);
    PageControl->addTab(CommentTab, UIStrings::CommentTab());
    // Typed text is the user's: a close must ask before it is dropped.
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { SynEditChange(); });

    CreateSecurityAndPreviewTabs(ViewPrivilegeItems(), true);
    AddDefinitionOnlyNotice(this);
}

void TSybaseDesignViewFrame::FillLists()
{
    TBaseQuery *dialect = GetBaseQuery();
    if (!dialect)
        throw Exception(UIStrings::NoConnectionToSave());
    dialect->Close();
    dialect->ListUsers(QString());
    const QStringList logins = ListedNames(dialect);
    dialect->Close();
    FillGrantees(logins, GranteeImage, {});
}

void TSybaseDesignViewFrame::ClearLoadedView()
{
    ClearSybaseViewInfo(LoadedInfo);
}

bool TSybaseDesignViewFrame::LoadView()
{
    Ready = false;
    TSybaseViewInfo info;
    if (!LoadSybaseViewInfo(Connection, Schema, GetObjectName(), info)) {
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    DefinitionFrame->SynEdit->setText(info.Definition);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    CheckOptionCheckBox->setChecked(info.CheckOption);
    ViewPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    Ready = true;
    return true;
}

QStringList TSybaseDesignViewFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    TSybaseViewInfo info;
    info.Schema = Schema;
    info.Name = Name;
    info.Definition = DefinitionText();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    info.CheckOption = CheckOptionCheckBox->isChecked();
    info.Privileges = ViewPrivilegesFrame->GetUsersPrivileges();
    if (IsNew || SaveAs)
        return GenerateSybaseViewCreateSQL(info);
    return GenerateSybaseViewSQL(info, LoadedInfo);
}

bool TSybaseDesignViewFrame::SaveObject(bool, bool)
{
    return RefuseSave(this);
}

void TSybaseDesignViewFrame::UpdateCommandStates()
{
    TDesignViewFrame::UpdateCommandStates();
    DisableSaving(this);
}
