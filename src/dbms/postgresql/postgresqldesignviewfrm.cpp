/*
 * Builds the PostgreSQL page for designing a view and turns its controls into SQL. Loading reads
 * the view into LoadedView and copies it to the editor, owner box, comment and privileges grid.
 * Saving goes the other way: EditedView collects the controls into a fresh info, and GenerateSQL
 * turns that into a create script or into the statements that lead from LoadedView to it.
 * LoadedView is therefore the baseline for changes and has to follow a load, a clear or a schema
 * rename.
 */
#include "dbms/postgresql/postgresqldesignviewfrm.h"
#include "dbms/postgresql/postgresqlgrants.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "platform/access/scriptprocessor.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/combotext.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Constructed during static initialization, so the frame is tied to the PostgreSQL kind of the
// view page without a call from here.
static const TPageFrameRegistration<TDesignViewPage, TPostgreSQLDesignViewFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

constexpr int PostgreSQLDialect = 8;

} // namespace

TPostgreSQLDesignViewFrame::TPostgreSQLDesignViewFrame(QWidget *AOwner)
    : TDesignViewFrame(PostgreSQLDialect, AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignViewFrame"));

    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    auto *form = new QFormLayout(AdvanceTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    OwnerComboBox = new QComboBox(AdvanceTab);
    OwnerComboBox->setObjectName(QStringLiteral("OwnerComboBox"));
    OwnerComboBox->setEditable(true);
    OwnerComboBox->setMinimumWidth(260);
    form->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    ComFrm = AddCommentPage(PageControl, CommentTab, UIStrings::PgCommentTab());

    // Owner and comment edits go through the same handler, SynEditChange.
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, [this] { SynEditChange(); });
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { SynEditChange(); });

    CreateSecurityAndPreviewTabs(PostgreSQLRelationPrivilegeItems(), true);
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignViewFrame::FillLists()
{
    TBaseQuery *dialect = GetBaseQuery();
    if (!dialect)
        throw Exception(UIStrings::NoConnectionToSave());
    // One query object serves both lists, so the user names are copied out before ListGroups
    // reuses it.
    dialect->Close();
    dialect->ListUsers(QString());
    const QStringList users = ListedNames(dialect);
    dialect->ListGroups(QString());
    // PUBLIC is a keyword for all roles, not a role in the catalogue, so it is added by hand ahead
    // of the groups.
    const QStringList groups = QStringList{QStringLiteral("public")} + ListedNames(dialect);
    OwnerComboBox->clear();
    OwnerComboBox->addItems(QStringList{QString()} + users);
    FillGrantees(users, ItemTypeImageIndex(ItemType::User), groups);
}

void TPostgreSQLDesignViewFrame::ClearLoadedView()
{
    ClearPostgreSQLViewInfo(LoadedView);
}

bool TPostgreSQLDesignViewFrame::LoadView()
{
    // Ready stays false while the controls are filled; both returns set it back to true.
    Ready = false;
    BeginWait();
    // Reading into a local leaves LoadedView and the controls as they were when the load returns
    // false.
    TPostgreSQLViewInfo info;
    if (!LoadPostgreSQLViewInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedView = info;
    DefinitionFrame->SynEdit->setText(info.Definition);
    SetComboText(OwnerComboBox, info.Owner);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    ViewPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    Ready = true;
    EndWait();
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLViewInfo TPostgreSQLDesignViewFrame::EditedView(const QString &Name) const
{
    TPostgreSQLViewInfo info;
    info.Schema = Schema;
    info.Name = Name;
    info.Definition = DefinitionText();
    info.Owner = OwnerComboBox->currentText().trimmed();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    info.Privileges = ViewPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TPostgreSQLDesignViewFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // The name comes from the caller, so under SaveAs it may differ from LoadedView.Name.
    const TPostgreSQLViewInfo info = EditedView(Name);
    // The save runs its statements as a script: a second statement in the editor would run
    // on its own instead of becoming part of the view.
    if (SplitSQLScript(info.Definition, QStringLiteral(";"), TScriptDialect::PostgreSQL, false)
            .size() > 1)
        throw Exception(UIStrings::PgViewSingleQuery());
    // A new view or a copy has no baseline, so LoadedView is not consulted.
    if (IsNew || SaveAs)
        return GeneratePostgreSQLViewCreateSQL(info);
    return GeneratePostgreSQLViewSQL(info, LoadedView);
}

void TPostgreSQLDesignViewFrame::SetSchema(const QString &Name)
{
    // An empty name means no view is loaded, so there is no baseline to move. Otherwise, with
    // "a.v" loaded and a rename to "b", the baseline becomes "b.v".
    if (!LoadedView.Name.isEmpty())
        LoadedView.Schema = Name;
    TDesignViewFrame::SetSchema(Name);
}
