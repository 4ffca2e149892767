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
    : TTSQLDesignViewFrame(SybaseDialect, AOwner)
{
    setObjectName(QStringLiteral("TSybaseDesignViewFrame"));
    DataPane->AddMessagesTab();

    QVBoxLayout *advance = CreateAdvanceTab();
    CheckOptionCheckBox =
        AddOptionBox(advance, QStringLiteral("CheckOptionCheckBox"), UIStrings::CheckOptionBox());
    CreateTrailingTabs(advance);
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
    info.Comment = CommentText();
    info.CheckOption = CheckOptionCheckBox->isChecked();
    info.Privileges = ViewPrivilegesFrame->GetUsersPrivileges();
    if (IsNew || SaveAs)
        return GenerateSybaseViewCreateSQL(info);
    return GenerateSybaseViewSQL(info, LoadedInfo);
}
