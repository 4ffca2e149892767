#include "dbms/oracle/oracledesignrolefrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oraclepassword.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designrolepage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignRolePage, TOracleDesignRoleFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;

constexpr int OracleDialect = 4;
} // namespace

TOracleDesignRoleFrame::TOracleDesignRoleFrame(QWidget *AOwner) : TOracleAccountFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignRoleFrame"));
    SetObjectType(ItemType::Role);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::OraGeneralTab());
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    RoleNameEdit = Edit(GeneralTab, QStringLiteral("RoleNameEdit"));
    AuthenticationComboBox = new QComboBox(GeneralTab);
    AuthenticationComboBox->setObjectName(QStringLiteral("AuthenticationComboBox"));
    AuthenticationComboBox->addItems({UIStrings::OraAuthPassword(), UIStrings::OraAuthExternal(),
                                      UIStrings::OraAuthGlobal(),
                                      UIStrings::OraAuthNotIdentified()});
    PasswordEdit = Edit(GeneralTab, QStringLiteral("PasswordEdit"));
    ConfirmPasswordEdit = Edit(GeneralTab, QStringLiteral("ConfirmPasswordEdit"));
    for (QLineEdit *edit : {PasswordEdit, ConfirmPasswordEdit})
        edit->setEchoMode(QLineEdit::Password);
    PasswordLabel =
        Label(GeneralTab, QStringLiteral("PasswordLabel"), UIStrings::OraPasswordLabel());
    ConfirmPasswordLabel = Label(GeneralTab, QStringLiteral("ConfirmPasswordLabel"),
                                 UIStrings::OraConfirmPasswordLabel());
    for (QWidget *w : std::initializer_list<QWidget *>{RoleNameEdit, AuthenticationComboBox,
                                                       PasswordEdit, ConfirmPasswordEdit})
        w->setMinimumWidth(220);
    form->addRow(UIStrings::OraRoleNameLabel(), RoleNameEdit);
    form->addRow(UIStrings::OraAuthenticationLabel(), AuthenticationComboBox);
    form->addRow(PasswordLabel, PasswordEdit);
    form->addRow(ConfirmPasswordLabel, ConfirmPasswordEdit);

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::OraSecurityTab());
    RolePrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    RolePrivilegesFrame->setObjectName(QStringLiteral("RolePrivilegesFrame"));
    RolePrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { RoleNameEditChange(); };
    FullLayout(SecurityTab)->addWidget(RolePrivilegesFrame);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    for (QLineEdit *edit : {RoleNameEdit, PasswordEdit, ConfirmPasswordEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { RoleNameEditChange(); });
    connect(AuthenticationComboBox, &QComboBox::currentIndexChanged, this,
            [this] { AuthenticationComboBoxChange(); });
    InitAccount(RoleNameEdit);
    UpdateAuthenticationControls();

    IdleTimer = CreateIdleTimer(this, [this] { UpdateCommandStates(); });
    UpdateCommandStates();
}

TOracleDesignRoleFrame::~TOracleDesignRoleFrame()
{
    IdleTimer->stop();
}

void TOracleDesignRoleFrame::SetModified(bool Value)
{
    TOracleAccountFrame::SetModified(Value);
    if (Ready && RolePrivilegesFrame)
        RolePrivilegesFrame->SetModified(Value);
}

bool TOracleDesignRoleFrame::GetModified() const
{
    return TOracleAccountFrame::GetModified() ||
           (RolePrivilegesFrame && RolePrivilegesFrame->GetModified());
}

void TOracleDesignRoleFrame::UpdateStatus()
{
    TOracleAccountFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignRoleFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

void TOracleDesignRoleFrame::RoleNameEditChange()
{
    if (Ready)
        SetModified(true);
}

void TOracleDesignRoleFrame::AuthenticationComboBoxChange()
{
    UpdateAuthenticationControls();
    RoleNameEditChange();
}

void TOracleDesignRoleFrame::UpdateAuthenticationControls()
{
    const bool password = IsPasswordAuthentication();
    for (QWidget *w : std::initializer_list<QWidget *>{PasswordLabel, PasswordEdit,
                                                       ConfirmPasswordLabel, ConfirmPasswordEdit})
        w->setEnabled(password);
}

void TOracleDesignRoleFrame::AccountPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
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
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            OfferOracleSystemPrivileges(query, RolePrivilegesFrame);
        },
        [this] {
            ClearOracleRoleInfo(LoadedInfo);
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
    TOracleRoleInfo info;
    if (!LoadOracleRoleInfo(Connection, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    // The password cannot be read back: an untouched placeholder sets none.
    if (info.Authentication == UIStrings::OraAuthPassword())
        info.Password = OraclePasswordPlaceholder;
    LoadedInfo = info;
    RoleNameEdit->setText(info.RoleName.isEmpty() ? GetObjectName() : info.RoleName);
    // A role enabled by a package keeps that item while it is shown.
    if (AuthenticationComboBox->findText(info.Authentication) < 0)
        AuthenticationComboBox->addItem(info.Authentication);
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
    if (IsNew || SaveAs)
        return GenerateOracleRoleCreateSQL(info, Masked);
    return GenerateOracleRoleSQL(info, LoadedInfo, Masked);
}
