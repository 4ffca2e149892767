/*
 * Builds the page on which an Oracle user is created or altered and turns its controls into SQL.
 * Open supplies the steps that fill the tablespace, profile and privilege lists, clear the page
 * for a new user, or load an existing one through LoadDefinition, which copies the server's record
 * into both the controls and LoadedInfo. BuildSQL goes the other way: EditedInfo gathers the
 * controls into a fresh record, used alone for a create script or handed over together with
 * LoadedInfo for a change. Ready stays false while LoadDefinition fills the controls. The password
 * controls and part of the modified state belong to TOracleAccountFrame.
 */
#include "dbms/oracle/oracledesignuserfrm.h"

#include "controls/MStringGrid.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oraclepassword.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designuserpage.h"
#include "shell/pages/pageframes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

// No code refers to this object by name: its constructor, run during static initialisation, is
// what ties the frame to the user page for Oracle.
static const TPageFrameRegistration<TDesignUserPage, TOracleDesignUserFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Check;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;
using PgDesignerParts::SelectSchema;
} // namespace

// Creates the widgets first, places them in the form next and connects them near the end, so the
// values set during construction do not pass through the change handlers connected here.
TOracleDesignUserFrame::TOracleDesignUserFrame(QWidget *AOwner) : TOracleAccountFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignUserFrame"));
    SetObjectType(ItemType::User);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::OraGeneralTab());
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    UserNameEdit = Edit(GeneralTab, QStringLiteral("UserNameEdit"));
    AuthenticationComboBox = Combo(GeneralTab, QStringLiteral("AuthenticationComboBox"), false,
                                   {UIStrings::OraAuthPassword(), UIStrings::OraAuthExternal(),
                                    UIStrings::OraAuthGlobal()});
    // The password labels and edits placed in the form below are not created in this constructor,
    // so this call has to come before the rows are added.
    CreatePasswordControls(GeneralTab);
    ExpirePasswordCheckBox = Check(GeneralTab, QStringLiteral("ExpirePasswordCheckBox"),
                                   UIStrings::OraExpirePassword());
    DNLabel = Label(GeneralTab, QStringLiteral("DNLabel"), UIStrings::OraDNLabel());
    DNEdit = Edit(GeneralTab, QStringLiteral("DNEdit"));
    DefaultTablespaceComboBox =
        Combo(GeneralTab, QStringLiteral("DefaultTablespaceComboBox"), false);
    TmpTablespaceComboBox = Combo(GeneralTab, QStringLiteral("TmpTablespaceComboBox"), false);
    ProfileComboBox = Combo(GeneralTab, QStringLiteral("ProfileComboBox"), false);
    LockAccountCheckBox =
        Check(GeneralTab, QStringLiteral("LockAccountCheckBox"), UIStrings::OraLockAccount());
    for (QWidget *w : std::initializer_list<QWidget *>{UserNameEdit, AuthenticationComboBox, DNEdit,
                                                       DefaultTablespaceComboBox,
                                                       TmpTablespaceComboBox, ProfileComboBox})
        w->setMinimumWidth(220);
    form->addRow(UIStrings::OraUserNameLabel(), UserNameEdit);
    form->addRow(UIStrings::OraAuthenticationLabel(), AuthenticationComboBox);
    form->addRow(PasswordLabel, PasswordEdit);
    form->addRow(ConfirmPasswordLabel, ConfirmPasswordEdit);
    form->addRow(QString(), ExpirePasswordCheckBox);
    form->addRow(DNLabel, DNEdit);
    form->addRow(UIStrings::OraDefaultTablespaceLabel(), DefaultTablespaceComboBox);
    form->addRow(UIStrings::OraTempTablespaceLabel(), TmpTablespaceComboBox);
    form->addRow(UIStrings::OraProfileLabel(), ProfileComboBox);
    form->addRow(QString(), LockAccountCheckBox);

    QuotasTab = AddPage(PageControl, QStringLiteral("QuotasTab"), UIStrings::OraQuotasTab());
    auto *quotasLayout = new QVBoxLayout(QuotasTab);
    quotasLayout->setContentsMargins(2, 2, 2, 2);
    TMToolBar *quotasBar = CreateDesignToolBar(QuotasTab, QStringLiteral("QuotasToolBar"));
    AddQuotaBtn = AddDesignToolButton(quotasBar, QStringLiteral("AddQuotaBtn"),
                                      UIStrings::OraAddQuota(), MainImages::NewObject);
    DeleteQuotaBtn = AddDesignToolButton(quotasBar, QStringLiteral("DeleteQuotaBtn"),
                                         UIStrings::OraDeleteQuota(), MainImages::Delete);
    connect(AddQuotaBtn->defaultAction(), &QAction::triggered, this, [this] { AddQuotaBtnClick(); });
    connect(DeleteQuotaBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteQuotaBtnClick(); });
    QuotasGrid = new TMStringGrid(QuotasTab);
    QuotasGrid->setObjectName(QStringLiteral("QuotasGrid"));
    // The header row and the narrow marker column are fixed, so quotas start at row 1 and column
    // 1. RowCount() includes the header: a grid without quotas has one row, not zero.
    QuotasGrid->SetFixedRows(1);
    QuotasGrid->SetFixedCols(1);
    QuotasGrid->SetColCount(3);
    QuotasGrid->SetRowCount(1);
    // Columns() counts from the first data column while ColumnFromGridColumn() takes the grid
    // index, so Columns(0) and ColumnFromGridColumn(qcTablespace), with qcTablespace = 1, are the
    // same column.
    QuotasGrid->Columns(0)->SetTitle(UIStrings::OraQuotaTablespaceColumn());
    QuotasGrid->Columns(1)->SetTitle(UIStrings::OraQuotaColumn());
    QuotasGrid->ColumnFromGridColumn(qcTablespace)->ButtonStyle = cbsPickList;
    QuotasGrid->ColumnFromGridColumn(qcQuota)->ButtonStyle = cbsPickList;
    // This list is fixed and can be set here; the tablespace column gets its list in Open, which
    // has a connection to ask.
    QuotasGrid->ColumnFromGridColumn(qcQuota)->PickList = QStringList{UIStrings::OraQuotaUnlimited()};
    QuotasGrid->SetOptions(TGridOptions(goVertLine | goHorzLine | goColSizing | goEditing |
                                        goTabs | goSmoothScroll));
    QuotasGrid->SetColWidths(0, 24);
    QuotasGrid->SetColWidths(qcTablespace, 220);
    QuotasGrid->SetColWidths(qcQuota, 160);
    QuotasGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    QuotaPopupMenu = new QMenu(QuotasGrid);
    QuotaPopupMenu->setObjectName(QStringLiteral("QuotaPopupMenu"));
    ResetQuotaMenu = QuotaPopupMenu->addAction(UIStrings::OraResetQuota());
    ResetQuotaMenu->setObjectName(QStringLiteral("ResetQuotaMenu"));
    connect(ResetQuotaMenu, &QAction::triggered, this, [this] { ResetQuotaMenuClick(); });
    connect(QuotasGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Position) { QuotasGridContextPopup(Position); });
    // QTableWidget emits itemChanged for cells written by code as well as for typed ones, which is
    // one reason LoadDefinition clears Ready before it fills the grid.
    connect(QuotasGrid, &QTableWidget::itemChanged, this, [this] { AccountEditChange(); });
    quotasLayout->addWidget(quotasBar);
    quotasLayout->addWidget(QuotasGrid, 1);

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::OraSecurityTab());
    UserPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    UserPrivilegesFrame->setObjectName(QStringLiteral("UserPrivilegesFrame"));
    FullLayout(SecurityTab)->addWidget(UserPrivilegesFrame);

    connect(DNEdit, &QLineEdit::textChanged, this, [this] { AccountEditChange(); });
    for (QCheckBox *box : {ExpirePasswordCheckBox, LockAccountCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { AccountEditChange(); });
    for (QComboBox *box : {DefaultTablespaceComboBox, TmpTablespaceComboBox, ProfileComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { AccountEditChange(); });
    // Comes last, when the two widgets passed in and the other controls of the page exist.
    InitAccount(UserNameEdit, UserPrivilegesFrame);
}

// The base flag is set on each call, the grid's only while Ready is true, so a call made in the
// middle of a load does not turn half-filled cells into the state to reset to. The null test
// covers calls that arrive before the grid is created.
void TOracleDesignUserFrame::SetModified(bool Value)
{
    TOracleAccountFrame::SetModified(Value);
    // Not modified: the cells as they are become what Reset Quota returns to.
    if (Ready && QuotasGrid)
        QuotasGrid->SetModified(Value);
}

bool TOracleDesignUserFrame::GetModified() const
{
    return TOracleAccountFrame::GetModified() || (QuotasGrid && QuotasGrid->GetModified());
}

// The one edit serves two modes and its label says which: with external authentication it asks for
// the certificate, with global for the directory name. With a password it is disabled along with
// its label, and the expiry check is enabled instead. Disabling does not empty a control, and
// EditedInfo reads the edit and the check in every mode.
void TOracleDesignUserFrame::UpdateAuthenticationControls()
{
    TOracleAccountFrame::UpdateAuthenticationControls();
    const bool password = IsPasswordAuthentication();
    ExpirePasswordCheckBox->setEnabled(password);
    const QString authentication = AuthenticationComboBox->currentText();
    DNLabel->setText(password ? UIStrings::OraDNLabel()
                     : authentication == UIStrings::OraAuthExternal()
                         ? UIStrings::OraCertificateLabel()
                         : UIStrings::OraDirectoryLabel());
    DNLabel->setEnabled(!password);
    DNEdit->setEnabled(!password);
}

QString TOracleDesignUserFrame::DefaultName() const
{
    return QStringLiteral("USER");
}

// Appends an empty row and makes it current. With two quotas RowCount() is 3; it becomes 4 and row
// 3 is selected. A new row changes no item, so the edit is reported by hand.
void TOracleDesignUserFrame::AddQuotaBtnClick()
{
    QuotasGrid->SetRowCount(QuotasGrid->RowCount() + 1);
    QuotasGrid->SetRow(QuotasGrid->RowCount() - 1);
    AccountEditChange();
}

void TOracleDesignUserFrame::DeleteQuotaBtnClick()
{
    // Row 0 is the header and a negative row means no current one; neither can be deleted.
    // LoadedInfo keeps the removed quota, so a later save can still tell that it existed.
    const int row = QuotasGrid->Row();
    if (row < 1 || row >= QuotasGrid->RowCount())
        return;
    QuotasGrid->DeleteRow(row);
    AccountEditChange();
}

// Works on the current row and returns it to the cells the grid held when it was last marked
// unmodified. The header row is left alone.
void TOracleDesignUserFrame::ResetQuotaMenuClick()
{
    if (QuotasGrid->Row() >= 1)
        QuotasGrid->ResetRow(QuotasGrid->Row());
}

void TOracleDesignUserFrame::QuotasGridContextPopup(const QPoint &Position)
{
    // The test looks at the current row, the one ResetQuotaMenuClick will act on, not at the row
    // under the pointer; Position only places the menu.
    if (QuotasGrid->Row() < 1)
        return;
    // A scroll area reports the position in viewport coordinates, hence the mapping through
    // viewport(). popup() returns at once, and the choice arrives through the action's triggered
    // signal.
    QuotaPopupMenu->popup(QuotasGrid->viewport()->mapToGlobal(Position));
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignUserFrame::Open()
{
    if (!TOracleAccountFrame::Open())
        return false;
    // The three steps fill the lists, prepare a new user and load an existing one. The lists must
    // come before a load, because clear() would wipe the values LoadDefinition has selected.
    const bool opened = OpenObject(
        [this] {
            // This step returns nothing, so a missing connection can only be reported by throwing.
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            query->Close();
            query->ListTablespaces();
            QStringList permanent;
            QStringList temporary;
            while (!query->Eof()) {
                const QString name =
                    query->FieldByName(QStringLiteral("TABLESPACE_NAME"))->AsString();
                const QString contents = query->FieldByName(QStringLiteral("CONTENTS"))->AsString();
                // Tablespaces with other contents, such as UNDO, go into neither list.
                if (contents == QLatin1String("PERMANENT"))
                    permanent << name;
                else if (contents == QLatin1String("TEMPORARY"))
                    temporary << name;
                query->Next();
            }
            query->Close();
            // Clearing first keeps a second Open from doubling the entries. The empty first entry
            // lets the user leave the tablespace unset, and EditedInfo then returns an empty
            // string for it.
            DefaultTablespaceComboBox->clear();
            DefaultTablespaceComboBox->addItems(QStringList{QString()} + permanent);
            TmpTablespaceComboBox->clear();
            TmpTablespaceComboBox->addItems(QStringList{QString()} + temporary);
            // Quotas are offered for permanent tablespaces only, and without an empty entry.
            QuotasGrid->ColumnFromGridColumn(qcTablespace)->PickList = permanent;
            // DBA_PROFILES holds a row for each resource limit of a profile, so without DISTINCT
            // each name would be listed many times.
            query->OpenSQL(QStringLiteral("SELECT DISTINCT PROFILE FROM SYS.DBA_PROFILES"));
            ProfileComboBox->clear();
            ProfileComboBox->addItems(QStringList{QString()} + ListedNames(query));
            OfferOracleSystemPrivileges(query, UserPrivilegesFrame);
        },
        [this] {
            // With an empty LoadedInfo nothing of a previously shown user remains to compare with.
            // The update is called directly because setCurrentIndex(0) emits no signal when index
            // 0 is already current.
            ClearOracleUserInfo(LoadedInfo);
            AuthenticationComboBox->setCurrentIndex(0);
            UpdateAuthenticationControls();
            SelectSchema(ProfileComboBox, QStringLiteral("DEFAULT"));
        },
        [this] { return LoadDefinition(); });
    // Both calls also run when OpenObject returns false; the result is passed on only afterwards.
    SetIsNew(GetIsNew());
    UpdateCommandStates();
    return opened;
}

bool TOracleDesignUserFrame::LoadDefinition()
{
    // Loads into a local record first. When that fails, the controls and LoadedInfo keep their
    // former contents, and both the wait state and Ready are restored before returning.
    Ready = false;
    BeginWait();
    TOracleUserInfo info;
    if (!LoadOracleUserInfo(Connection, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    // The stored value is no password: an untouched placeholder sets none.
    if (info.Authentication == UIStrings::OraAuthPassword()) {
        info.Password = OraclePasswordPlaceholder;
        info.PasswordByValue = false;
    }
    // Stored after the placeholder is put in. The edits below receive the same text, so EditedInfo
    // returns a password equal to the loaded one until somebody types.
    LoadedInfo = info;
    UserNameEdit->setText(info.UserName.isEmpty() ? GetObjectName() : info.UserName);
    // findText gives -1 for a text the list lacks; qMax turns that into 0, the password entry.
    AuthenticationComboBox->setCurrentIndex(
        qMax(0, AuthenticationComboBox->findText(info.Authentication)));
    UpdateAuthenticationControls();
    PasswordEdit->setText(info.Password);
    ConfirmPasswordEdit->setText(PasswordEdit->text());
    ExpirePasswordCheckBox->setChecked(info.ExpirePassword);
    DNEdit->setText(info.ExternalName);
    // A value the lists lack is still the user's: it is shown, not dropped.
    SelectSchema(DefaultTablespaceComboBox, info.DefaultTablespace);
    SelectSchema(TmpTablespaceComboBox, info.TemporaryTablespace);
    SelectSchema(ProfileComboBox, info.Profile);
    LockAccountCheckBox->setChecked(info.LockAccount);
    // One row more than there are quotas, for the header: three quotas give four rows, with
    // Quotas[0] in row 1. Rows left from a longer earlier list are dropped.
    QuotasGrid->SetRowCount(1 + int(info.Quotas.size()));
    for (int i = 0; i < info.Quotas.size(); ++i) {
        QuotasGrid->SetCells(qcTablespace, i + 1, info.Quotas[i].TablespaceName);
        QuotasGrid->SetCells(qcQuota, i + 1, info.Quotas[i].QuotaSize);
    }
    UserPrivilegesFrame->SetGridPrivileges(info.SystemPrivileges);
    EndWait();
    Ready = true;
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TOracleUserInfo TOracleDesignUserFrame::EditedInfo(const QString &Name) const
{
    // Reads the controls only and leaves LoadedInfo alone. The password is taken untrimmed, since
    // spaces can belong to it, and only with password authentication; text left in the edit under
    // another mode is not passed on.
    TOracleUserInfo info;
    info.UserName = Name;
    info.Authentication = AuthenticationComboBox->currentText().trimmed();
    if (info.Authentication == UIStrings::OraAuthPassword())
        info.Password = PasswordEdit->text();
    info.ExpirePassword = ExpirePasswordCheckBox->isChecked();
    info.ExternalName = DNEdit->text().trimmed();
    info.DefaultTablespace = DefaultTablespaceComboBox->currentText().trimmed();
    info.TemporaryTablespace = TmpTablespaceComboBox->currentText().trimmed();
    info.Profile = ProfileComboBox->currentText();
    info.LockAccount = LockAccountCheckBox->isChecked();
    // Starts below the header. A half-filled row is kept: a tablespace with an empty quota still
    // reaches the script generator, and only a row with both cells blank is skipped.
    for (int row = 1; row < QuotasGrid->RowCount(); ++row) {
        TOracleQuotaInfo quota;
        quota.TablespaceName = QuotasGrid->Cells(qcTablespace, row).trimmed();
        quota.QuotaSize = QuotasGrid->Cells(qcQuota, row).trimmed();
        // A row added and left empty holds no quota.
        if (!quota.TablespaceName.isEmpty() || !quota.QuotaSize.isEmpty())
            info.Quotas.append(quota);
    }
    info.SystemPrivileges = UserPrivilegesFrame->GetGridPrivileges();
    return info;
}

QStringList TOracleDesignUserFrame::BuildSQL(const QString &Name, bool IsNew, bool SaveAs,
                                             bool Masked)
{
    // Saving under another name creates a new user, so it takes the create path and ignores
    // LoadedInfo. Only a plain save of an existing user compares the two records. Masked is handed
    // on unchanged in both cases.
    const TOracleUserInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GenerateOracleUserCreateSQL(info, Masked);
    return GenerateOracleUserSQL(info, LoadedInfo, Masked);
}
