/*
 * Shows a PostgreSQL role in a tabbed form and turns the edited form back into SQL. FillLists
 * prepares the member rows and setting names, then LoadObject fills the controls and keeps what it
 * read in LoadedInfo. User edits end in RoleNameEditChange. BuildSQL collects the controls through
 * EditedInfo and either writes a create script or compares with LoadedInfo; the preview gets the
 * masked form, the save the real one. SaveObject checks the password, runs the script as a unit
 * and loads the role again.
 */
#include "dbms/postgresql/postgresqldesignrolefrm.h"
#include "dbms/postgresql/postgresqlconfigtab.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MStringGrid.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/dialogs/dialoghelpers.h"
#include "shell/entertextdlg.h"
#include "shell/mainimages.h"
#include "shell/pages/designgrouprolepage.h"
#include "shell/pages/designrolepage.h"
#include "shell/pages/designuserpage.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

// One frame serves the user, role and group pages. They differ here only in the login right, which
// arrives through SetCanLogin and decides whether the password rows are shown.
static const TPageFrameRegistration<TDesignUserPage, TPostgreSQLDesignRoleFrame>
    UserRegistration(DatabaseKind::PostgreSQL);
static const TPageFrameRegistration<TDesignRolePage, TPostgreSQLDesignRoleFrame>
    RoleRegistration(DatabaseKind::PostgreSQL);
static const TPageFrameRegistration<TDesignGroupRolePage, TPostgreSQLDesignRoleFrame>
    GroupRegistration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::AddPage;
using PgDesignerParts::Check;

// Shows the error with the password masked: a server's message may quote the statement.
void ShowMaskedError(const std::exception &E, const QString &Password)
{
    // EAbort ends the action without a message box.
    if (dynamic_cast<const EAbort *>(&E))
        return;
    // The program's own exceptions carry a QString message; other standard exceptions give bytes,
    // read here as UTF-8. Both pass through the masking before they are shown.
    const auto *own = dynamic_cast<const Exception *>(&E);
    ShowError(MaskPostgreSQLPassword(own ? own->message() : QString::fromUtf8(E.what()), Password));
}

} // namespace

// Builds the tabs first, sets the starting values next and connects the edit signals last, so the
// defaults do not count as user edits. The idle timer comes after the controls because
// UpdateCommandStates takes its presence as the sign that they exist.
TPostgreSQLDesignRoleFrame::TPostgreSQLDesignRoleFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignRoleFrame"));
    SetObjectType(ItemType::Role);

    AddGeneralTab();
    GeneralLayout = new QFormLayout(GeneralTab);
    GeneralLayout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    RoleNameEdit = new QLineEdit(GeneralTab);
    RoleNameEdit->setObjectName(QStringLiteral("RoleNameEdit"));
    PasswordEdit = new QLineEdit(GeneralTab);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    ConfirmPasswordEdit = new QLineEdit(GeneralTab);
    ConfirmPasswordEdit->setObjectName(QStringLiteral("ConfirmPasswordEdit"));
    for (QLineEdit *edit : {RoleNameEdit, PasswordEdit, ConfirmPasswordEdit})
        edit->setMinimumWidth(260);
    for (QLineEdit *edit : {PasswordEdit, ConfirmPasswordEdit})
        edit->setEchoMode(QLineEdit::Password);
    auto *expiry = new QWidget(GeneralTab);
    auto *expiryLayout = new QHBoxLayout(expiry);
    expiryLayout->setContentsMargins(0, 0, 0, 0);
    ExpiryDateCheckBox = Check(expiry, QStringLiteral("ExpiryDateCheckBox"), QString());
    ExpiryDateCtrl = new QDateTimeEdit(QDateTime::currentDateTime(), expiry);
    ExpiryDateCtrl->setObjectName(QStringLiteral("ExpiryDateCtrl"));
    ExpiryDateCtrl->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ExpiryDateCtrl->setCalendarPopup(true);
    // Starts disabled to match the unticked box beside it. The current time is just a starting
    // point for the picker; EditedInfo reads it only when the box is ticked.
    ExpiryDateCtrl->setEnabled(false);
    ExpiryDateCtrl->setMinimumWidth(200);
    expiryLayout->addWidget(ExpiryDateCheckBox);
    expiryLayout->addWidget(ExpiryDateCtrl);
    ConnectionLimitEdit = new QSpinBox(GeneralTab);
    ConnectionLimitEdit->setObjectName(QStringLiteral("ConnectionLimitEdit"));
    // -1 is PostgreSQL's value for no connection limit, so it must stay in the range and is the
    // default for a new role.
    ConnectionLimitEdit->setRange(-1, 999999999);
    ConnectionLimitEdit->setValue(-1);
    CanLoginCheckBox =
        Check(GeneralTab, QStringLiteral("CanLoginCheckBox"), UIStrings::PgRoleCanLogin());
    // This box holds the login right and is not meant for the user: it stays hidden, disabled and
    // outside the layout. Code can still tick it, and its toggled signal still fires, so the other
    // methods read the login right from here.
    CanLoginCheckBox->setVisible(false);
    CanLoginCheckBox->setEnabled(false);
    GeneralLayout->addRow(UIStrings::PgRoleNameLabel(), RoleNameEdit);
    GeneralLayout->addRow(UIStrings::PasswordLabel(), PasswordEdit);
    GeneralLayout->addRow(UIStrings::ConfirmPasswordLabel(), ConfirmPasswordEdit);
    GeneralLayout->addRow(UIStrings::PgRoleExpiryDateLabel(), expiry);
    GeneralLayout->addRow(UIStrings::PgConnectionLimitLabel(), ConnectionLimitEdit);

    MemberOfTab =
        AddPage(PageControl, QStringLiteral("MemberOfTab"), UIStrings::PgRoleMemberOfTab());
    auto *memberLayout = new QVBoxLayout(MemberOfTab);
    memberLayout->setContentsMargins(2, 2, 2, 2);
    TMToolBar *memberBar = CreateDesignToolBar(MemberOfTab, QStringLiteral("MemberOfToolBar"));
    GrantAllBtn = AddDesignToolButton(memberBar, QStringLiteral("GrantAllBtn"),
                                      UIStrings::GrantAll(), MainImages::GrantAll);
    RevokeAllBtn = AddDesignToolButton(memberBar, QStringLiteral("RevokeAllBtn"),
                                       UIStrings::RevokeAll(), MainImages::RevokeAll);
    connect(GrantAllBtn->defaultAction(), &QAction::triggered, this,
            [this] { GrantAllBtnClick(); });
    connect(RevokeAllBtn->defaultAction(), &QAction::triggered, this,
            [this] { RevokeAllBtnClick(); });
    MemberOfGrid = new TMStringGrid(MemberOfTab);
    MemberOfGrid->setObjectName(QStringLiteral("MemberOfGrid"));
    MemberOfGrid->SetFixedCols(0);
    // Row 0 is the header, so data rows run from 1 and a RowCount of 1 means an empty list. The
    // loops over this grid rely on that.
    MemberOfGrid->SetFixedRows(1);
    MemberOfGrid->SetColCount(3);
    MemberOfGrid->SetRowCount(1);
    MemberOfGrid->SetOptions(MemberOfGrid->Options() | goEditing);
    MemberOfGrid->Columns(mcName)->SetTitle(UIStrings::PgRoleNameColumn());
    MemberOfGrid->Columns(mcName)->SetWidth(220);
    // The name is the key by which LoadObject finds a membership and which EditedInfo puts into
    // the script, so it must not be typed over.
    MemberOfGrid->Columns(mcName)->ReadOnly = true;
    MemberOfGrid->Columns(mcGrant)->SetTitle(UIStrings::PgRoleGrantColumn());
    MemberOfGrid->Columns(mcAdminOption)->SetTitle(UIStrings::PgRoleAdminOptionColumn());
    for (int col : {int(mcGrant), int(mcAdminOption)}) {
        MemberOfGrid->Columns(col)->ButtonStyle = cbsCheckboxColumn;
        MemberOfGrid->Columns(col)->SetWidth(100);
    }
    // A click on a checkbox arrives here, and the handler writes the cell itself. Any state other
    // than cbChecked counts as unticked.
    MemberOfGrid->OnSetCheckboxState = [this](QObject *, int ACol, int ARow, TCheckBoxState Value) {
        MemberOfGridSetCheckboxState(ACol, ARow, Value == cbChecked);
    };
    memberLayout->addWidget(memberBar);
    memberLayout->addWidget(MemberOfGrid, 1);

    // The callbacks are handed over while the frame is still being built. The last one makes a
    // change on this tab count as an edit like those in the other controls.
    const TPgConfigurationTab config = AddPgConfigurationTab(
        PageControl, [this] { AddParameterBtnClick(); }, [this] { DeleteParameterBtnClick(); },
        [this] { RoleNameEditChange(); });
    ConfigurationTab = config.Tab;
    AddParameterBtn = config.AddParameterBtn;
    DeleteParameterBtn = config.DeleteParameterBtn;
    ConfigParametersGrid = config.Grid;

    AddCommentTab();

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::PgSecurityTab());
    auto *securityLayout = new QVBoxLayout(SecurityTab);
    InheritCheckBox =
        Check(SecurityTab, QStringLiteral("InheritCheckBox"), UIStrings::PgRoleInherit());
    SuperUserCheckBox =
        Check(SecurityTab, QStringLiteral("SuperUserCheckBox"), UIStrings::PgRoleSuperUser());
    CreateDatabaseCheckBox = Check(SecurityTab, QStringLiteral("CreateDatabaseCheckBox"),
                                   UIStrings::PgRoleCreateDatabase());
    CreateRoleCheckBox =
        Check(SecurityTab, QStringLiteral("CreateRoleCheckBox"), UIStrings::PgRoleCreateRole());
    UpdateSystemCatalogCheckBox = Check(SecurityTab, QStringLiteral("UpdateSystemCatalogCheckBox"),
                                        UIStrings::PgRoleUpdateSystemCatalog());
    for (QCheckBox *box : {InheritCheckBox, SuperUserCheckBox, CreateDatabaseCheckBox,
                           CreateRoleCheckBox, UpdateSystemCatalogCheckBox})
        securityLayout->addWidget(box);
    securityLayout->addStretch(1);
    // Starting rights of a new role: it inherits and may create databases. LoadObject overwrites
    // them for an existing one.
    InheritCheckBox->setChecked(true);
    CreateDatabaseCheckBox->setChecked(true);
    // The catalogue right goes with the superuser right, so its box is enabled only while that one
    // is ticked. SuperUserCheckBoxChange keeps the two in step.
    UpdateSystemCatalogCheckBox->setEnabled(false);

    AddPreviewTab();

    for (QLineEdit *edit : {RoleNameEdit, PasswordEdit, ConfirmPasswordEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { RoleNameEditChange(); });
    connect(ExpiryDateCheckBox, &QCheckBox::toggled, this, [this](bool On) {
        ExpiryDateCtrl->setEnabled(On);
        RoleNameEditChange();
    });
    connect(ExpiryDateCtrl, &QDateTimeEdit::dateTimeChanged, this,
            [this] { RoleNameEditChange(); });
    connect(ConnectionLimitEdit, &QSpinBox::valueChanged, this, [this] { RoleNameEditChange(); });
    for (QCheckBox *box :
         {InheritCheckBox, CreateDatabaseCheckBox, CreateRoleCheckBox, UpdateSystemCatalogCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { RoleNameEditChange(); });
    // The superuser box is left out of the loop above because its handler also switches the
    // catalogue box before it reports the edit.
    connect(SuperUserCheckBox, &QCheckBox::toggled, this, [this] { SuperUserCheckBoxChange(); });
    connect(CanLoginCheckBox, &QCheckBox::toggled, this, [this] { CanLoginCheckBoxChange(); });
    // Keeps the user on the tab being left while the password and its confirmation differ. The
    // signal comes after the switch, so the handler has to go back to FShownTab, the last tab it
    // accepted.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int Index) {
        if (FRevertingTab)
            return;
        if (!CheckPasswordConfirmed()) {
            // setCurrentIndex emits currentChanged again before it returns. Without the flag that
            // nested call would check the password a second time and show the error twice.
            FRevertingTab = true;
            PageControl->setCurrentIndex(FShownTab);
            FRevertingTab = false;
            // CheckPasswordConfirmed set the focus while the other tab was in front, so it is set
            // again now that the tab is back.
            ConfirmPasswordEdit->setFocus();
            return;
        }
        // Recorded only after the check has passed. On a refused switch from tab 0 to tab 2 it
        // stays 0, which is where the revert goes.
        FShownTab = Index;
        PageControlPageChanged();
    });

    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    // The login box starts unticked and has not fired toggled, so the password rows are hidden by
    // this direct call.
    CanLoginCheckBoxChange();
    UpdateCommandStates();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignRoleFrame::SetModified(bool Value)
{
    TPostgreSQLObjectFrame::SetModified(Value);
    if (!Ready || !MemberOfGrid)
        return;
    // The grids keep modified flags of their own and GetModified joins them with the base flag.
    // Clearing only the base flag would leave the page modified after a save.
    MemberOfGrid->SetModified(Value);
    ConfigParametersGrid->SetModified(Value);
}

bool TPostgreSQLDesignRoleFrame::GetModified() const
{
    return TPostgreSQLObjectFrame::GetModified() || (MemberOfGrid && MemberOfGrid->GetModified()) ||
           (ConfigParametersGrid && ConfigParametersGrid->GetModified());
}

QString TPostgreSQLDesignRoleFrame::GetObjectName() const
{
    // SetObjectType runs in the constructor before the edit exists, so a call that early falls
    // back to the name held by the base class.
    return RoleNameEdit ? RoleNameEdit->text().trimmed() : TDesignObjectFrame::GetObjectName();
}

void TPostgreSQLDesignRoleFrame::SetObjectName(const QString &Name)
{
    // Setting the name is no edit of the user's.
    const bool ready = Ready;
    // setText emits textChanged at once, which leads to Changed(). The old value of Ready is put
    // back rather than true, so a call made while Ready is false does not turn it on early.
    Ready = false;
    RoleNameEdit->setText(Name);
    Ready = ready;
    TDesignObjectFrame::SetObjectName(Name);
}

void TPostgreSQLDesignRoleFrame::UpdateCaption()
{
    QWidget *page = parentWidget();
    // Without a name the title stays as it is, so a new page keeps the caption it was given. A
    // role "sales" on connection "local" becomes "sales (local)".
    if (!page || GetObjectName().isEmpty())
        return;
    page->setWindowTitle(GetObjectName() + QStringLiteral(" (") + ConnectionName + u')');
}

void TPostgreSQLDesignRoleFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    // Both save buttons need a name. A new role can be saved even when untouched but has no copy
    // to make; an existing one can be saved only after a change.
    const bool named = !GetObjectName().isEmpty();
    SaveBtn->defaultAction()->setEnabled((GetModified() || GetIsNew()) && named);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && named);
    const bool members = MemberOfGrid->RowCount() > 1;
    GrantAllBtn->defaultAction()->setEnabled(members);
    RevokeAllBtn->defaultAction()->setEnabled(members);
    // Row 0 is the header, so a parameter can be deleted only when the current row is at least 1
    // and there is a data row at all.
    DeleteParameterBtn->defaultAction()->setEnabled(ConfigParametersGrid->Row() >= 1 &&
                                                    ConfigParametersGrid->RowCount() > 1);
}

// Despite its name this is the common end of edits in the boxes, the grids and the expiry date,
// not just in the name.
void TPostgreSQLDesignRoleFrame::RoleNameEditChange()
{
    Changed();
}

void TPostgreSQLDesignRoleFrame::SuperUserCheckBoxChange()
{
    UpdateSystemCatalogCheckBox->setEnabled(SuperUserCheckBox->isChecked());
    RoleNameEditChange();
}

void TPostgreSQLDesignRoleFrame::SetCanLogin(bool Value)
{
    CanLoginCheckBox->setChecked(Value);
    // setChecked emits toggled only when the value changes. The direct call brings the password
    // rows in line also when the box already had this value.
    CanLoginCheckBoxChange();
}

void TPostgreSQLDesignRoleFrame::CanLoginCheckBoxChange()
{
    RoleNameEditChange();
    const bool login = CanLoginCheckBox->isChecked();
    // setRowVisible hides the label together with the field, which hiding the edit alone would not
    // do.
    GeneralLayout->setRowVisible(PasswordEdit, login);
    GeneralLayout->setRowVisible(ConfirmPasswordEdit, login);
}

bool TPostgreSQLDesignRoleFrame::CheckPasswordConfirmed()
{
    // A role without login has its password rows hidden, so there is nothing to compare. An
    // untouched login role passes because LoadObject puts the same placeholder into both boxes;
    // changing only one of them is a mismatch.
    if (!CanLoginCheckBox->isChecked() || PasswordEdit->text() == ConfirmPasswordEdit->text())
        return true;
    QMessageBox::critical(window(), UIStrings::ErrorCaption(), UIStrings::PasswordMismatch(),
                          QMessageBox::Ok);
    ConfirmPasswordEdit->setFocus();
    return false;
}

void TPostgreSQLDesignRoleFrame::MemberOfGridSetCheckboxState(int ACol, int ARow, bool Checked)
{
    // The cells hold the ticks as the texts "1" and "0". EditedInfo compares with exactly "1", so
    // other code that sets these cells must use the same texts.
    const QString value = Checked ? QStringLiteral("1") : QStringLiteral("0");
    MemberOfGrid->SetCells(ACol, ARow, value);
    // An admin option needs the membership; no membership keeps no admin option.
    if (ACol == mcAdminOption && Checked)
        MemberOfGrid->SetCells(mcGrant, ARow, value);
    else if (ACol == mcGrant && !Checked)
        MemberOfGrid->SetCells(mcAdminOption, ARow, value);
    MemberOfGrid->SetModified(true);
    RoleNameEditChange();
}

void TPostgreSQLDesignRoleFrame::GrantAllBtnClick()
{
    // Grants plain membership in each listed role. Admin options are cleared, also those that were
    // set: a row with 1 and 1 becomes 1 and 0.
    for (int r = 1; r < MemberOfGrid->RowCount(); ++r) {
        MemberOfGrid->SetCells(mcGrant, r, QStringLiteral("1"));
        MemberOfGrid->SetCells(mcAdminOption, r, QStringLiteral("0"));
    }
    MemberOfGrid->SetModified(true);
    RoleNameEditChange();
}

void TPostgreSQLDesignRoleFrame::RevokeAllBtnClick()
{
    // Clears both columns together, so no row is left with an admin option but without its
    // membership.
    for (int r = 1; r < MemberOfGrid->RowCount(); ++r)
        for (int col : {int(mcGrant), int(mcAdminOption)})
            MemberOfGrid->SetCells(col, r, QStringLiteral("0"));
    MemberOfGrid->SetModified(true);
    RoleNameEditChange();
}

void TPostgreSQLDesignRoleFrame::AddParameterBtnClick()
{
    AddPgConfigRow(ConfigParametersGrid);
    RoleNameEditChange();
}

void TPostgreSQLDesignRoleFrame::DeleteParameterBtnClick()
{
    // Only a true result from the helper counts as an edit.
    if (DeletePgConfigRow(ConfigParametersGrid))
        RoleNameEditChange();
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignRoleFrame::FillLists()
{
    // The same query object serves both lists, one after the other, so the names are copied out
    // and the query is closed before the second statement.
    TBaseQuery *query = ListQuery();
    // Servers from PgCatUpdateRemovedVersion on no longer have this right. The flag hides the box
    // here and tells EditedInfo to leave the right out.
    FHasCatalogUpdate = Connection->ServerVersionNumber() < PgCatUpdateRemovedVersion;
    UpdateSystemCatalogCheckBox->setVisible(FHasCatalogUpdate);
    // Every role it may belong to, login roles too; not the role itself.
    query->OpenSQL(PostgreSQLMemberOfChoicesSQL(Connection->ServerVersionNumber(),
                                                TDesignObjectFrame::GetObjectName()));
    const QStringList groups = ListedNames(query);
    // One row more than there are roles, for the header: 4 roles give 5 rows, with groups[0] in
    // row 1. LoadObject ticks the memberships later.
    MemberOfGrid->SetRowCount(1 + int(groups.size()));
    for (int i = 0; i < groups.size(); ++i) {
        MemberOfGrid->SetCells(mcName, i + 1, groups[i]);
        MemberOfGrid->SetCells(mcGrant, i + 1, QStringLiteral("0"));
        MemberOfGrid->SetCells(mcAdminOption, i + 1, QStringLiteral("0"));
    }
    query->Close();
    // The context "user" marks settings that a session may change without special rights. The
    // names fill the pick list and are also what EditedInfo checks typed names against.
    query->OpenSQL(QStringLiteral("SELECT name from pg_settings WHERE context='user'"));
    FSettingNames = ListedNames(query);
    ConfigParametersGrid->ColumnFromGridColumn(ccParameter)->PickList = FSettingNames;
}

void TPostgreSQLDesignRoleFrame::ClearLoaded()
{
    ClearPostgreSQLRoleInfo(LoadedInfo);
}

bool TPostgreSQLDesignRoleFrame::LoadObject()
{
    // Reads into a local first, so a failed load leaves LoadedInfo and the controls untouched.
    TPostgreSQLRoleInfo info;
    if (!LoadPostgreSQLRoleInfo(Connection, GetObjectName(), info))
        return false;
    // The stored password stays on the server: an untouched box writes no password.
    if (info.CanLogin)
        info.Password = PostgreSQLPasswordPlaceholder;
    // LoadedInfo gets the placeholder too. A save compares the password box with it, so an
    // untouched box shows no difference.
    LoadedInfo = info;
    PasswordEdit->setText(info.Password);
    ConfirmPasswordEdit->setText(info.Password);
    SetCanLogin(info.CanLogin);
    ExpiryDateCheckBox->setChecked(info.HasValidUntil);
    // Set directly because toggled does not fire when the tick already had this value. The
    // catalogue box below is handled the same way.
    ExpiryDateCtrl->setEnabled(info.HasValidUntil);
    if (info.HasValidUntil)
        ExpiryDateCtrl->setDateTime(info.ValidUntil);
    ConnectionLimitEdit->setValue(info.ConnectionLimit);
    InheritCheckBox->setChecked(info.Inherit);
    SuperUserCheckBox->setChecked(info.SuperUser);
    CreateDatabaseCheckBox->setChecked(info.CreateDatabase);
    CreateRoleCheckBox->setChecked(info.CreateRole);
    UpdateSystemCatalogCheckBox->setChecked(info.CatalogUpdate);
    UpdateSystemCatalogCheckBox->setEnabled(info.SuperUser);
    // A membership the choices missed still gets its row: a save revokes only what was unticked.
    for (const TPostgreSQLMemberInfo &member : info.MemberOf) {
        bool listed = false;
        for (int r = 1; r < MemberOfGrid->RowCount() && !listed; ++r)
            listed = MemberOfGrid->Cells(mcName, r).trimmed() == member.GroupName;
        if (!listed) {
            // The old count is the index of the new last row: with a header and 3 roles RowCount
            // is 4, so the missing one goes into row 4 and the count becomes 5.
            const int row = MemberOfGrid->RowCount();
            MemberOfGrid->SetRowCount(row + 1);
            MemberOfGrid->SetCells(mcName, row, member.GroupName);
        }
    }
    // Writes both ticks in each data row, including the rows just added, so ticks from before a
    // reload do not survive. A negative index means the role is not a member.
    for (int r = 1; r < MemberOfGrid->RowCount(); ++r) {
        const int member =
            FindPostgreSQLMember(MemberOfGrid->Cells(mcName, r).trimmed(), info.MemberOf);
        MemberOfGrid->SetCells(mcGrant, r, member >= 0 ? QStringLiteral("1") : QStringLiteral("0"));
        MemberOfGrid->SetCells(mcAdminOption, r,
                               member >= 0 && info.MemberOf[member].AdminOption
                                   ? QStringLiteral("1")
                                   : QStringLiteral("0"));
    }
    ShowPgConfigParameters(ConfigParametersGrid, info.Parameters);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLRoleInfo TPostgreSQLDesignRoleFrame::EditedInfo(const QString &Name) const
{
    // Collects the controls into one record, for the preview as well as for a save. It throws on
    // an unknown setting name, so a caller must be ready for that.
    TPostgreSQLRoleInfo info;
    info.RoleName = Name;
    info.CanLogin = CanLoginCheckBox->isChecked();
    // A role without login carries no password, even if its hidden boxes still hold text.
    if (info.CanLogin)
        info.Password = PasswordEdit->text();
    info.HasValidUntil = ExpiryDateCheckBox->isChecked();
    if (info.HasValidUntil)
        info.ValidUntil = ExpiryDateCtrl->dateTime();
    info.ConnectionLimit = ConnectionLimitEdit->value();
    info.Inherit = InheritCheckBox->isChecked();
    info.SuperUser = SuperUserCheckBox->isChecked();
    info.CreateDatabase = CreateDatabaseCheckBox->isChecked();
    info.CreateRole = CreateRoleCheckBox->isChecked();
    info.HasCatalogUpdate = FHasCatalogUpdate;
    // Tested together with the server flag, so the box cannot bring the right into the record on a
    // server without it.
    info.CatalogUpdate = FHasCatalogUpdate && UpdateSystemCatalogCheckBox->isChecked();
    for (int r = 1; r < MemberOfGrid->RowCount(); ++r)
        if (MemberOfGrid->Cells(mcGrant, r) == u"1")
            info.MemberOf.append({MemberOfGrid->Cells(mcName, r).trimmed(), true,
                                  MemberOfGrid->Cells(mcAdminOption, r) == u"1"});
    // Rows with an empty name or value are passed over before the name is checked, so a
    // half-filled row raises no error. With both filled in, "work_mem" passes by the list,
    // "myext.level" by its dot, and a misspelt "wrok_mem" throws.
    for (int r = 1; r < ConfigParametersGrid->RowCount(); ++r) {
        TPostgreSQLParameter p;
        p.Name = ConfigParametersGrid->Cells(ccParameter, r).trimmed();
        p.Value = ConfigParametersGrid->Cells(ccValue, r).trimmed();
        // "default" removes the setting.
        if (p.Name.isEmpty() || p.Value.isEmpty() || p.Value.toLower() == u"default")
            continue;
        // Only the server's own settings, or a custom one of an extension ("x.y").
        if (!FSettingNames.contains(p.Name, Qt::CaseInsensitive) && !p.Name.contains(u'.'))
            throw Exception(UIStrings::PgRoleUnknownSetting(p.Name));
        info.Parameters.append(p);
    }
    info.Comment = EditedComment();
    return info;
}

QStringList TPostgreSQLDesignRoleFrame::BuildSQL(const QString &Name, bool IsNew, bool SaveAs,
                                                 bool Masked)
{
    // A new role or a copy is written in full from the edited record. Otherwise the record is
    // compared with LoadedInfo, which therefore must still describe the role as it is on the
    // server.
    const TPostgreSQLRoleInfo edited = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLRoleCreateSQL(edited, Masked);
    return GeneratePostgreSQLRoleSQL(edited, LoadedInfo, Masked);
}

QStringList TPostgreSQLDesignRoleFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    return BuildSQL(Name, IsNew, SaveAs, false);
}

QStringList TPostgreSQLDesignRoleFrame::GetPreviewSQL(bool Full)
{
    // Full shows the whole create script for an existing role as well, instead of just its
    // changes.
    return BuildSQL(GetObjectName(), GetIsNew() || Full, false, true);
}

QString TPostgreSQLDesignRoleFrame::GetNameCaption() const
{
    // The same caption for users, roles and groups.
    return UIStrings::EnterObjectNameCaption(UIStrings::PgRoleUserWord());
}

bool TPostgreSQLDesignRoleFrame::SaveObject(bool IsNew, bool SaveAs)
{
    // The steps run from cheap to final: connection, password, name, script, execution. Up to the
    // execution a false result leaves the server unchanged.
    if (!CheckConnectionFree(Connection))
        return false;
    // Checked here too: the confirmation may be mistyped without leaving the tab.
    if (!CheckPasswordConfirmed())
        return false;
    // Kept for the checks and for masking later errors. It stays empty for a role without login.
    const QString password = CanLoginCheckBox->isChecked() ? PasswordEdit->text() : QString();
    // The stored password is not loaded, so a copy cannot take it over.
    if (SaveAs && password == PostgreSQLPasswordPlaceholder) {
        ShowError(UIStrings::CopyNeedsPassword());
        PasswordEdit->setFocus();
        return false;
    }
    QString name = GetObjectName();
    QStringList script;
    try {
        if (name.isEmpty() || SaveAs) {
            // The fallback is only a suggestion in the prompt. A copy is offered the current name
            // with a suffix, since role names are unique on a server; cancelling the prompt ends
            // the save.
            if (name.isEmpty())
                name = QStringLiteral("user");
            if (SaveAs)
                name += CopyNameSuffix();
            if (!EnterText(GetNameCaption(), UIStrings::PleaseEnterName(), name))
                return false;
            name = name.trimmed();
        }
        // Inside the try because EditedInfo throws on an unknown setting. The user then sees the
        // message and the page stays open for correction.
        script = GenerateSQL(name, IsNew, SaveAs);
    } catch (const std::exception &E) {
        ShowMaskedError(E, password);
        return false;
    }
    if (script.join(u'\n').trimmed().isEmpty()) {
        // A new role or a copy with nothing to run is not saved; an existing one already holds
        // what the page shows.
        if (IsNew || SaveAs)
            return false;
        SetModified(false);
        ShowInformationBox(this, UIStrings::NothingNeededSaving());
        return true;
    }

    // Filled in by the run and handed to FollowKeptStatements when it fails. It starts at 0 so
    // that a failure before the run reports nothing kept.
    int kept = 0;
    try {
        if (!Connection)
            throw Exception(UIStrings::NoConnectionToSave());
        Connection->ExecuteScriptAsUnit(script.join(u'\n'), QStringLiteral(";"), &kept);
    } catch (const std::exception &E) {
        ShowMaskedError(E, password);
        FollowKeptStatements(name, IsNew, SaveAs, kept);
        return false;
    }

    // The name may come from the prompt, so it is put into the edit before the change is announced
    // under GetObjectName.
    SetObjectName(name);
    try {
        DoObjectChanged(IsNew, GetObjectName(), GetObjectType());
    } catch (const std::exception &E) {
        // The script has already run, so an error while announcing the change is shown but does
        // not turn the save into a failure.
        ShowError(E);
    }
    // The role exists now, so the new flag is dropped before the definition is loaded again. If
    // that load fails, the method returns before the modified flag is cleared.
    SetIsNew(false);
    if (!LoadDefinition())
        return false;
    SetModified(false);
    return true;
}
