/*
 * Edits a PostgreSQL tablespace: its location, owner, comment and privileges. Loading fills both
 * the controls and LoadedInfo, which then serves as the state to compare with on saving.
 * GenerateSQL must run first in a save, because it sets the flags and the new location that
 * ScriptRunsAsUnit, ExecuteSaveScript and RestoreAfterFailedSave read afterwards. If a recreation
 * fails right after the drop, the old tablespace is created again from LoadedInfo, and a note
 * about it is left for ShowSaveError.
 */
#include "dbms/postgresql/postgresqldesigntablespacefrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "dbms/postgresql/postgresqlgrants.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designtablespacepage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

// Constructed during static initialisation, which registers this frame for PostgreSQL tablespace
// pages without an explicit call.
static const TPageFrameRegistration<TDesignTablespacePage, TPostgreSQLDesignTablespaceFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;
} // namespace

TPostgreSQLDesignTablespaceFrame::TPostgreSQLDesignTablespaceFrame(QWidget *AOwner)
    : TPostgreSQLObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignTablespaceFrame"));
    SetObjectType(ItemType::Tablespace);

    AddGeneralTab();
    // AddGeneralTab has to come first, since the layout is installed on the GeneralTab it
    // provides.
    auto *form = new QFormLayout(GeneralTab);
    // Fields do not stretch with the window under this policy, so the minimum width below is what
    // gives the location box room for a path.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    LocationLabel =
        Label(GeneralTab, QStringLiteral("LocationLabel"), UIStrings::PgTablespaceLocationLabel());
    LocationEdit = Edit(GeneralTab, QStringLiteral("LocationEdit"));
    LocationEdit->setMinimumWidth(360);
    form->addRow(LocationLabel, LocationEdit);

    AddOwnerTab();

    AddCommentTab();

    // CREATE is the only privilege PostgreSQL defines for tablespaces.
    TSPrivilegesFrame =
        AddSecurityTab(QStringLiteral("TSPrivilegesFrame"),
                       {{UIStrings::PgPrivilegeCreate(), QStringLiteral("CREATE")}});

    AddPreviewTab();

    connect(LocationEdit, &QLineEdit::textChanged, this, [this] { LocationEditChange(); });
    FinishSetup();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignTablespaceFrame::LocationEditChange()
{
    Changed();
}

// ---- open and load -----------------------------------------------------------------------------

void TPostgreSQLDesignTablespaceFrame::FillLists()
{
    TBaseQuery *query = ListQuery();
    // The names read for the privileges frame are used again for the owner box, which saves a
    // second query.
    const QStringList users = FillPostgreSQLGrantees(query, TSPrivilegesFrame);
    FillOwners(users);
}

void TPostgreSQLDesignTablespaceFrame::ClearLoaded()
{
    ClearPostgreSQLTablespaceInfo(LoadedInfo);
}

bool TPostgreSQLDesignTablespaceFrame::LoadObject()
{
    // Read into a local first, so a failed load returns with LoadedInfo and the controls
    // unchanged.
    TPostgreSQLTablespaceInfo info;
    if (!LoadPostgreSQLTablespaceInfo(Connection, TDesignObjectFrame::GetObjectName(), info))
        return false;
    LoadedInfo = info;
    LocationEdit->setText(info.Location);
    ShowOwnerAndComment(info.Owner, info.Comment);
    TSPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    // The built-in tablespaces have no location of their own.
    const bool builtIn = TDesignObjectFrame::GetObjectName().startsWith(QLatin1String("pg_"));
    // PostgreSQL reserves the pg_ prefix for its own tablespaces: pg_default disables the
    // location, while a name such as fastspace leaves it editable.
    LocationLabel->setEnabled(!builtIn);
    LocationEdit->setEnabled(!builtIn);
    return true;
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLTablespaceInfo TPostgreSQLDesignTablespaceFrame::EditedInfo(const QString &Name) const
{
    TPostgreSQLTablespaceInfo info;
    info.TablespaceName = Name;
    // Trimmed, so that blanks typed around the path do not count as a change of location.
    info.Location = LocationEdit->text().trimmed();
    info.Owner = EditedOwner();
    info.Comment = EditedComment();
    info.Privileges = TSPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TPostgreSQLDesignTablespaceFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                          bool SaveAs)
{
    const TPostgreSQLTablespaceInfo info = EditedInfo(Name);
    const bool created = IsNew || SaveAs;
    // An empty location is accepted only for an existing tablespace that was loaded without one,
    // such as pg_default.
    if (info.Location.isEmpty() && (created || !LoadedInfo.Location.isEmpty()))
        throw Exception(UIStrings::PgTablespaceNeedsLocation());
    // PostgreSQL refuses to create or drop a tablespace inside a transaction block. Moving from
    // /data/a to /data/b therefore gives false here and true for FRecreates below.
    FScriptRunsAsUnit = !created && info.Location == LoadedInfo.Location;
    FRecreates =
        !created && !LoadedInfo.TablespaceName.isEmpty() &&
        (info.Location != LoadedInfo.Location || info.TablespaceName != LoadedInfo.TablespaceName);
    FNewLocation = info.Location;
    if (created)
        return GeneratePostgreSQLTablespaceCreateSQL(info);
    return GeneratePostgreSQLTablespaceSQL(info, LoadedInfo);
}

bool TPostgreSQLDesignTablespaceFrame::ScriptRunsAsUnit() const
{
    return FScriptRunsAsUnit;
}

void TPostgreSQLDesignTablespaceFrame::ExecuteSaveScript(const QStringList &Script, int *Kept)
{
    // The location is checked before the script starts, because its first statement drops the
    // tablespace; an exception here means nothing has been executed.
    if (FRecreates)
        CheckPostgreSQLTablespaceLocation(Connection, LoadedInfo.TablespaceName, FNewLocation);
    TDesignObjectFrame::ExecuteSaveScript(Script, Kept);
}

bool TPostgreSQLDesignTablespaceFrame::RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed)
{
    // The script's first statement is the drop; the create after it was refused.
    if (IsNew || SaveAs || !FRecreates || Executed != 1 || !Connection)
        return false;
    // One executed statement means the drop succeeded and the create did not. With none executed
    // nothing was lost, and with two the new tablespace already exists. The rebuild uses the
    // loaded values, not the edited ones.
    try {
        Connection->ExecuteScript(GeneratePostgreSQLTablespaceCreateSQL(LoadedInfo).join(u'\n'),
                                  QStringLiteral(";"));
    } catch (const std::exception &E) {
        // If the rebuild fails too, this new exception tells the user that the tablespace is gone,
        // and why.
        const auto *own = dynamic_cast<const Exception *>(&E);
        throw Exception(UIStrings::PgTablespaceGone(
            LoadedInfo.TablespaceName, own ? own->message() : QString::fromUtf8(E.what())));
    }
    FRestoredNote = UIStrings::PgTablespaceRestored();
    return true;
}

void TPostgreSQLDesignTablespaceFrame::ShowSaveError(const std::exception &E)
{
    // An EAbort ends the save without any message.
    if (dynamic_cast<const EAbort *>(&E))
        return;
    const auto *own = dynamic_cast<const Exception *>(&E);
    QString message = own ? own->message() : QString::fromUtf8(E.what());
    if (!FRestoredNote.isEmpty())
        message += QStringLiteral("\n\n") + FRestoredNote;
    // Cleared once used, so a later error does not repeat the note.
    FRestoredNote.clear();
    ShowError(message);
}
