/*
 * Puts a name edit and an owner box on the General tab of the common PostgreSQL page and carries a
 * typed rename through the save. CreateTrailingTabs must run before the lists are filled, because
 * ListOwnersAndGrantees writes to the privileges frame it makes. SaveObject notes the old name in
 * FSavedName, and SetObjectName compares it with the new one to report the rename.
 */
#include "dbms/postgresql/postgresqlnamedobjectfrm.h"

#include "controls/MListView.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

TPostgreSQLNamedObjectFrame::TPostgreSQLNamedObjectFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    // Comes first because GeneralTab is the parent of the controls below.
    AddGeneralTab();
    NameEdit = new QLineEdit(GeneralTab);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    OwnerComboBox = new QComboBox(GeneralTab);
    OwnerComboBox->setObjectName(QStringLiteral("OwnerComboBox"));
    OwnerComboBox->setEditable(true);
    OwnerComboBox->setInsertPolicy(QComboBox::NoInsert);
    connect(NameEdit, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, [this] { Changed(); });

    // These steps match FinishSetup, so a derived page must not call that too: each page change
    // would be handled twice.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
}

TPrivilegesFrame *TPostgreSQLNamedObjectFrame::CreateTrailingTabs(const QString &PrivilegesName,
                                                                  const TPrivilegeItems &Items)
{
    AddCommentTab();
    // AddSecurityTab also stores the frame in the base class's own pointer, so both refer to the
    // same frame.
    FPrivileges = AddSecurityTab(PrivilegesName, Items);
    AddPreviewTab();
    return FPrivileges;
}

void TPostgreSQLNamedObjectFrame::SetModified(bool Value)
{
    TPostgreSQLObjectFrame::SetModified(Value);
    UpdateCommandStates();
}

QString TPostgreSQLNamedObjectFrame::GetObjectName() const
{
    return NameEdit->text().trimmed();
}

void TPostgreSQLNamedObjectFrame::SetObjectName(const QString &Name)
{
    // Setting the name is no edit of the user's.
    const bool ready = Ready;
    // With Ready false, the textChanged signal reaches Changed without marking the page modified.
    Ready = false;
    NameEdit->setText(Name);
    // Puts back the earlier value rather than true, so a call made during a load does not end that
    // state early.
    Ready = ready;
    // The save renamed the object: the tree and the pages inside it follow before the
    // folder is reloaded, which would otherwise take the old node and close those pages.
    if (!FSavedName.isEmpty() && Name != FSavedName) {
        // Cleared first, so a nested SetObjectName finds no old name and reports no second rename.
        FSavedName.clear();
        DoNodeRenamed(Name);
    }
    TDesignObjectFrame::SetObjectName(Name);
}

bool TPostgreSQLNamedObjectFrame::LoadDefinition()
{
    return LoadObject();
}

void TPostgreSQLNamedObjectFrame::FillLists()
{
    ListOwnersAndGrantees();
}

bool TPostgreSQLNamedObjectFrame::SaveObject(bool IsNew, bool SaveAs)
{
    // Asks the base class because the override returns the edit's text: after retyping sales as
    // orders, that is already "orders". A new object or a copy has no node to rename and leaves
    // this empty.
    FSavedName = IsNew || SaveAs ? QString() : TDesignObjectFrame::GetObjectName();
    // Runs on every way out, exceptions included, so a later SetObjectName is not taken for a
    // rename.
    const auto done = qScopeGuard([this] { FSavedName.clear(); });
    return RunSaveFlow(IsNew, SaveAs);
}

void TPostgreSQLNamedObjectFrame::ListOwnersAndGrantees()
{
    TBaseQuery *query = ListQuery();
    query->ListUsers(QString());
    // The names are copied out before the same query is reused for the groups.
    const QStringList users = ListedNames(query);
    // Clearing the box would lose the shown owner, so it is kept and set again below.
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
    // findText matches whole text and case by default, so "Bob" does not select "bob".
    const int index = Box->findText(Text);
    if (index >= 0)
        Box->setCurrentIndex(index);
    else if (Box->isEditable())
        Box->setEditText(Text);
    else
        Box->setCurrentIndex(-1);
}
