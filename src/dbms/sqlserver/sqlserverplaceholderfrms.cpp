/*
 * Registers a placeholder frame for each of six SQL Server design pages and builds their tabs.
 * Each constructor sets its object name, adds its tabs through helpers of TPlaceholderDesignFrame
 * and calls Finish last. The table and trigger frames pass a dialect number to those helpers,
 * while the other four add a single empty general tab.
 */
#include "dbms/sqlserver/sqlserverplaceholderfrms.h"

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
// Shared by the table and trigger frames, so their tabs are built with the same dialect number.
constexpr int Dialect = 7;
} // namespace

// These static objects pair a page type with its frame class during static initialisation, so no
// function has to be called for it. A further page needs its own object with a distinct name.
static const TPageFrameRegistration<TDesignTablePage, TSQLServerDesignTableFrame>
    TableRegistration(DatabaseKind::SQLServer);
static const TPageFrameRegistration<TDesignDatabasePage, TSQLServerDesignDatabaseFrame>
    DatabaseRegistration(DatabaseKind::SQLServer);
static const TPageFrameRegistration<TDesignSchemaPage, TSQLServerDesignSchemaFrame>
    SchemaRegistration(DatabaseKind::SQLServer);
static const TPageFrameRegistration<TDesignTriggerPage, TSQLServerDesignTriggerFrame>
    TriggerRegistration(DatabaseKind::SQLServer);
// The user page is served by the login frame here; there is no separate user frame among these
// classes.
static const TPageFrameRegistration<TDesignUserPage, TSQLServerDesignLoginFrame>
    LoginRegistration(DatabaseKind::SQLServer);
static const TPageFrameRegistration<TDesignRolePage, TSQLServerDesignRoleFrame>
    RoleRegistration(DatabaseKind::SQLServer);

TSQLServerDesignTableFrame::TSQLServerDesignTableFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSQLServerDesignTableFrame"));
    BuildTableTabs(Dialect);
    Finish();
}

TSQLServerDesignDatabaseFrame::TSQLServerDesignDatabaseFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSQLServerDesignDatabaseFrame"));
    AddEmptyTab(QStringLiteral("GeneralTab"), UIStrings::GeneralTab());
    Finish();
}

TSQLServerDesignSchemaFrame::TSQLServerDesignSchemaFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSQLServerDesignSchemaFrame"));
    AddEmptyTab(QStringLiteral("GeneralTab"), UIStrings::GeneralTab());
    Finish();
}

TSQLServerDesignTriggerFrame::TSQLServerDesignTriggerFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSQLServerDesignTriggerFrame"));
    AddTriggerDefinitionTab(Dialect);
    AddEmptyTab(QStringLiteral("AdvanceTab"), UIStrings::AdvanceTab());
    AddPreviewTab(Dialect);
    // Three tabs have been added by now; index 0 makes the page open on its first tab, whichever
    // one the additions left current.
    PageControl->setCurrentIndex(0);
    Finish();
}

TSQLServerDesignLoginFrame::TSQLServerDesignLoginFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSQLServerDesignLoginFrame"));
    AddEmptyTab(QStringLiteral("GeneralTab"), UIStrings::GeneralTab());
    Finish();
}

TSQLServerDesignRoleFrame::TSQLServerDesignRoleFrame(QWidget *AOwner) : TPlaceholderDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TSQLServerDesignRoleFrame"));
    AddEmptyTab(QStringLiteral("GeneralTab"), UIStrings::GeneralTab());
    Finish();
}
