/*
 * Lets the user edit an Oracle role's name, identification and system privileges, and turns the
 * edits into SQL. The constructor builds the two pages and hands the name edit and the privilege
 * grid to the account base class. Open either clears the state for a new role or goes through
 * LoadDefinition, which fills LoadedInfo and then the controls. BuildSQL collects the controls
 * through EditedInfo and either creates the role outright or compares it with LoadedInfo, so
 * LoadedInfo has to match what the controls were last filled from.
 */
#include "dbms/oracle/oracledesignrolefrm.h"

#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oraclepassword.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/pages/designrolepage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignRolePage, TOracleDesignRoleFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
} // namespace

TOracleDesignRoleFrame::TOracleDesignRoleFrame(QWidget *AOwner) : TOracleAccountFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignRoleFrame"));
    SetObjectType(ItemType::Role);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::OraGeneralTab());
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    RoleNameEdit = Edit(GeneralTab, QStringLiteral("RoleNameEdit"));
    AuthenticationComboBox = Combo(GeneralTab, QStringLiteral("AuthenticationComboBox"), false,
                                   {UIStrings::OraAuthPassword(), UIStrings::OraAuthExternal(),
                                    UIStrings::OraAuthGlobal(), UIStrings::OraAuthNotIdentified()});
    CreatePasswordControls(GeneralTab);
    RoleNameEdit->setMinimumWidth(220);
    AuthenticationComboBox->setMinimumWidth(220);
    form->addRow(UIStrings::OraRoleNameLabel(), RoleNameEdit);
    form->addRow(UIStrings::OraAuthenticationLabel(), AuthenticationComboBox);
    form->addRow(PasswordLabel, PasswordEdit);
    form->addRow(ConfirmPasswordLabel, ConfirmPasswordEdit);

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::OraSecurityTab());
    RolePrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    RolePrivilegesFrame->setObjectName(QStringLiteral("RolePrivilegesFrame"));
    FullLayout(SecurityTab)->addWidget(RolePrivilegesFrame);

    // Comes last because it takes the name edit and the grid, which have to exist by then.
    InitAccount(RoleNameEdit, RolePrivilegesFrame);
}

QString TOracleDesignRoleFrame::DefaultName() const
{
    return QStringLiteral("ROLE");
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignRoleFrame::Open()
{
    if (!TOracleAccountFrame::Open())
        return false;
    // Three steps are handed over: offer the system privileges, set up a new role, load an
    // existing one. The first throws when there is no query to read with.
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            OfferOracleSystemPrivileges(query, RolePrivilegesFrame);
        },
        [this] {
            ClearOracleRoleInfo(LoadedInfo);
            // Item 0 is the password method, the first text given to Combo in the constructor. The
            // update is called explicitly because Qt emits no change signal when item 0 is already
            // current.
            AuthenticationComboBox->setCurrentIndex(0);
            UpdateAuthenticationControls();
        },
        [this] { return LoadDefinition(); });
    SetIsNew(GetIsNew());
    UpdateCommandStates();
    return opened;
}

bool TOracleDesignRoleFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    // Filled aside, so a failed load leaves LoadedInfo and the controls as they were.
    TOracleRoleInfo info;
    if (!LoadOracleRoleInfo(Connection, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    // The password cannot be read back: an untouched placeholder sets none.
    if (info.Authentication == UIStrings::OraAuthPassword())
        info.Password = OraclePasswordPlaceholder;
    // The copy carries the placeholder too. PasswordEdit gets the same text below, so an untouched
    // password equals the loaded one when BuildSQL hands both infos over.
    LoadedInfo = info;
    RoleNameEdit->setText(info.RoleName.isEmpty() ? GetObjectName() : info.RoleName);
    // A role enabled by a package keeps that item while it is shown.
    if (AuthenticationComboBox->findText(info.Authentication) < 0)
        AuthenticationComboBox->addItem(info.Authentication);
    // Looked up again because the item may only just have been added. A later load finds it in the
    // list and adds no duplicate.
    AuthenticationComboBox->setCurrentIndex(AuthenticationComboBox->findText(info.Authentication));
    UpdateAuthenticationControls();
    PasswordEdit->setText(info.Password);
    ConfirmPasswordEdit->setText(PasswordEdit->text());
    RolePrivilegesFrame->SetGridPrivileges(info.SystemPrivileges);
    EndWait();
    Ready = true;
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TOracleRoleInfo TOracleDesignRoleFrame::EditedInfo(const QString &Name) const
{
    TOracleRoleInfo info;
    info.RoleName = Name;
    info.Authentication = AuthenticationComboBox->currentText().trimmed();
    // For the other methods Password stays empty, even if text is left in the edit.
    if (info.Authentication == UIStrings::OraAuthPassword())
        info.Password = PasswordEdit->text();
    // Neither loaded nor edited: a role enabled by a package stays as it is.
    info.PackageName = LoadedInfo.PackageName;
    info.SystemPrivileges = RolePrivilegesFrame->GetGridPrivileges();
    return info;
}

QStringList TOracleDesignRoleFrame::BuildSQL(const QString &Name, bool IsNew, bool SaveAs,
                                             bool Masked)
{
    const TOracleRoleInfo info = EditedInfo(Name);
    // Save As makes another role, so it takes the full create statements and not the differences
    // from LoadedInfo.
    if (IsNew || SaveAs)
        return GenerateOracleRoleCreateSQL(info, Masked);
    return GenerateOracleRoleSQL(info, LoadedInfo, Masked);
}
