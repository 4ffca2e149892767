/*
 * Edits the name of a new Firebird role and the comment of a new or existing one. The name edit is
 * the source of the object name, so GetObjectName and SetObjectName go through it. LoadInfo fills
 * LoadedInfo, and GenerateSQL either creates the role or compares the edited state with it.
 */
#include "dbms/firebird/firebirddesignrolefrm.h"

#include "core/helpers.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/pages/designrolepage.h"
#include "shell/pages/pageframes.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

static const TPageFrameRegistration<TDesignRolePage, TFirebirdDesignRoleFrame>
    Registration(DatabaseKind::Firebird);

TFirebirdDesignRoleFrame::TFirebirdDesignRoleFrame(QWidget *AOwner)
    : TFirebirdNamedDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("FirebirdDesignRoleFrame"));
    SetObjectType(ItemType::Role);
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    RoleNameEdit = new QLineEdit(GeneralTab);
    RoleNameEdit->setObjectName(QStringLiteral("RoleNameEdit"));
    RoleNameEdit->setMinimumWidth(320);
    form->addRow(UIStrings::FbRoleNameLabel(), RoleNameEdit);
    connect(RoleNameEdit, &QLineEdit::textChanged, this, [this] { RoleNameEditChange(); });
    CreateTrailingTabs();
    // Repeated now that the name edit exists, since its enabled state depends on the flag.
    SetIsNew(GetIsNew());
}

QString TFirebirdDesignRoleFrame::GetObjectName() const
{
    // Falls back to the base name as long as the edit has not been created.
    return RoleNameEdit ? RoleNameEdit->text().trimmed()
                        : TFirebirdNamedDesignFrame::GetObjectName();
}

void TFirebirdDesignRoleFrame::SetObjectName(const QString &Name)
{
    // Setting the name is no edit of the user's.
    const bool ready = Ready;
    Ready = false;
    RoleNameEdit->setText(Name);
    // The former value is restored, not simply true, so a call made during a load does not end the
    // load's protection.
    Ready = ready;
    TFirebirdNamedDesignFrame::SetObjectName(Name);
}

void TFirebirdDesignRoleFrame::SetIsNew(bool Value)
{
    TFirebirdNamedDesignFrame::SetIsNew(Value);
    RoleNameEdit->setEnabled(Value);
}

void TFirebirdDesignRoleFrame::RoleNameEditChange()
{
    Changed();
}

void TFirebirdDesignRoleFrame::ClearLoaded()
{
    ClearFirebirdRoleInfo(LoadedInfo);
}

bool TFirebirdDesignRoleFrame::LoadInfo()
{
    if (!LoadFirebirdRoleInfo(Connection, GetObjectName(), LoadedInfo))
        return false;
    // An empty loaded name leaves the edit, and with it the object name, untouched.
    if (!LoadedInfo.Name.isEmpty())
        RoleNameEdit->setText(LoadedInfo.Name);
    ComFrm->CommentEdit->setPlainText(LoadedInfo.Comment);
    return true;
}

TFirebirdRoleInfo TFirebirdDesignRoleFrame::EditedInfo(const QString &Name) const
{
    TFirebirdRoleInfo info;
    info.Name = Name;
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    return info;
}

QStringList TFirebirdDesignRoleFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TFirebirdRoleInfo info = EditedInfo(Name);
    // A copy starts from nothing, so it needs the full statements just as a new role does.
    if (IsNew || SaveAs)
        return GenerateFirebirdRoleCreateSQL(info);
    return GenerateFirebirdRoleSQL(info, LoadedInfo);
}
