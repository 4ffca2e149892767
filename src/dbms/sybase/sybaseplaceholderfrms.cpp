#include "dbms/sybase/sybaseplaceholderfrms.h"

#include "resources/uistrings.h"
#include "shell/pages/designtablepage.h"
#include "shell/pages/designdatabasepage.h"
#include "shell/pages/designschemapage.h"
#include "shell/pages/designtriggerpage.h"
#include "shell/pages/designuserpage.h"
#include "shell/pages/designrolepage.h"
#include "shell/pages/pageframes.h"

namespace
{
constexpr int Dialect = 5;
} // namespace

static const TPageFrameRegistration<TDesignTablePage, TSybaseDesignTableFrame>
    TableRegistration(DatabaseKind::Sybase);
static const TPageFrameRegistration<TDesignDatabasePage, TSybaseDesignDatabaseFrame>
    DatabaseRegistration(DatabaseKind::Sybase);
static const TPageFrameRegistration<TDesignSchemaPage, TSybaseDesignSchemaFrame>
    SchemaRegistration(DatabaseKind::Sybase);
static const TPageFrameRegistration<TDesignTriggerPage, TSybaseDesignTriggerFrame>
    TriggerRegistration(DatabaseKind::Sybase);
static const TPageFrameRegistration<TDesignUserPage, TSybaseDesignLoginFrame>
    LoginRegistration(DatabaseKind::Sybase);
static const TPageFrameRegistration<TDesignRolePage, TSybaseDesignRoleFrame>
    RoleRegistration(DatabaseKind::Sybase);

TSybaseDesignTableFrame::TSybaseDesignTableFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSybaseDesignTableFrame"));
    BuildTableTabs(Dialect);
    Finish();
}

TSybaseDesignDatabaseFrame::TSybaseDesignDatabaseFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSybaseDesignDatabaseFrame"));
    AddEmptyTab(QStringLiteral("GeneralTab"), UIStrings::GeneralTab());
    Finish();
}

TSybaseDesignSchemaFrame::TSybaseDesignSchemaFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSybaseDesignSchemaFrame"));
    AddEmptyTab(QStringLiteral("GeneralTab"), UIStrings::GeneralTab());
    Finish();
}

TSybaseDesignTriggerFrame::TSybaseDesignTriggerFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSybaseDesignTriggerFrame"));
    AddTriggerDefinitionTab(Dialect);
    AddEmptyTab(QStringLiteral("AdvanceTab"), UIStrings::AdvanceTab());
    AddCommentTab();
    AddPreviewTab(Dialect);
    PageControl->setCurrentIndex(0);
    Finish();
}

TSybaseDesignLoginFrame::TSybaseDesignLoginFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSybaseDesignLoginFrame"));
    AddEmptyTab(QStringLiteral("GeneralTab"), UIStrings::GeneralTab());
    Finish();
}

TSybaseDesignRoleFrame::TSybaseDesignRoleFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSybaseDesignRoleFrame"));
    AddEmptyTab(QStringLiteral("GeneralTab"), UIStrings::GeneralTab());
    Finish();
}
