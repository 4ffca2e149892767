/*
 * Edits a PostgreSQL schema: its name, owner, comment and privileges. LoadSchema reads the schema
 * into LoadedInfo and fills the controls from it. GenerateSQL collects the controls into a second
 * record and writes either a create script or the changes against LoadedInfo, so LoadedInfo must
 * keep the state last read from the server.
 */
#include "dbms/postgresql/postgresqldesignschemafrm.h"

#include "core/helpers.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/pages/designschemapage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

static const TPageFrameRegistration<TDesignSchemaPage, TPostgreSQLDesignSchemaFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

const TPrivilegeItems &SchemaPrivilegeItems()
{
    // Built on the first call, not at program start, and then shared. Each entry pairs the shown
    // label with the SQL keyword, and the two listed are the privileges PostgreSQL knows for a
    // schema.
    static const TPrivilegeItems items = {
        {UIStrings::PgPrivilegeCreate(), QStringLiteral("CREATE")},
        {UIStrings::PgPrivilegeUsage(), QStringLiteral("USAGE")}};
    return items;
}

} // namespace

TPostgreSQLDesignSchemaFrame::TPostgreSQLDesignSchemaFrame(QWidget *AOwner)
    : TPostgreSQLNamedObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignSchemaFrame"));
    SetObjectType(ItemType::Schema);
    auto *form = new QFormLayout(GeneralTab);
    form->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);
    form->addRow(UIStrings::PgNameLabel(), NameEdit);
    SchemaPrivilegesFrame =
        CreateTrailingTabs(QStringLiteral("SchemaPrivilegesFrame"), SchemaPrivilegeItems());
    UpdateCommandStates();
}

TPostgreSQLDesignSchemaFrame::~TPostgreSQLDesignSchemaFrame() = default;

void TPostgreSQLDesignSchemaFrame::UpdateCaption()
{
    const QString name = GetObjectName();
    QWidget *page = parentWidget();
    if (name.isEmpty() || !page)
        return;
    // A schema belongs to one database, so the title names it too: "sales@shop (local)".
    page->setWindowTitle(name + u'@' + Database + QStringLiteral(" (") + ConnectionName + u')');
}

void TPostgreSQLDesignSchemaFrame::ClearLoaded()
{
    ClearPostgreSQLSchemaInfo(LoadedInfo);
}

bool TPostgreSQLDesignSchemaFrame::LoadObject()
{
    return LoadSchema();
}

bool TPostgreSQLDesignSchemaFrame::LoadSchema()
{
    // Ready is off while the controls are filled, so that loading does not pass for an edit by the
    // user.
    Ready = false;
    BeginWait();
    if (!LoadPostgreSQLSchemaInfo(Connection, GetObjectName(), LoadedInfo)) {
        EndWait();
        return false;
    }
    if (!LoadedInfo.Name.isEmpty())
        SetObjectName(LoadedInfo.Name);
    SetComboText(OwnerComboBox, LoadedInfo.Owner);
    ComFrm->CommentEdit->setPlainText(LoadedInfo.Comment);
    SchemaPrivilegesFrame->SetUsersPrivileges(LoadedInfo.Privileges);
    Ready = true;
    EndWait();
    return true;
}

QStringList TPostgreSQLDesignSchemaFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    TPostgreSQLSchemaInfo info;
    ClearPostgreSQLSchemaInfo(info);
    info.Name = Name;
    info.Owner = OwnerComboBox->currentText().trimmed();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    // The loaded privileges are passed in along with what the grid holds, and the result is later
    // compared with that same list.
    info.Privileges = SchemaPrivilegesFrame->GetUsersPrivileges(LoadedInfo.Privileges);
    if (IsNew || SaveAs)
        return GeneratePostgreSQLSchemaCreateSQL(info);
    return GeneratePostgreSQLSchemaSQL(info, LoadedInfo);
}

void TPostgreSQLDesignSchemaFrame::NameEditChange()
{
    Changed();
}
