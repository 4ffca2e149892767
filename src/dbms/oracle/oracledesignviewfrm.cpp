/*
 * Adds the Oracle parts to the common view designer: a restriction with its constraint name, the
 * FORCE flag, a comment page and the grants. LoadView copies the server's record into the controls
 * and LoadedView; GenerateSQL reads the controls back through EditedView and writes either a
 * create script or one based on both records. Ready is false while LoadView fills the controls,
 * whose change signals all lead to SynEditChange. After a failed save only LoadedView is
 * refreshed.
 */
#include "dbms/oracle/oracledesignviewfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/oracle/oraclegrants.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Registers the frame as a side effect of static initialisation; nothing uses the object
// afterwards.
static const TPageFrameRegistration<TDesignViewPage, TOracleDesignViewFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
constexpr int OracleDialect = 4;
// The list entry, the enabling of the constraint name and EditedView all compare with this one
// text, so it must also match the Restriction that LoadOracleViewInfo returns.
const QString CheckOption = QStringLiteral("CHECK OPTION");
} // namespace

TOracleDesignViewFrame::TOracleDesignViewFrame(QWidget *AOwner)
    : TDesignViewFrame(OracleDialect, AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignViewFrame"));

    // Created without a parent; addTab below takes it over.
    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    auto *form = new QFormLayout(AdvanceTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    RestrictionComboBox = new QComboBox(AdvanceTab);
    RestrictionComboBox->setObjectName(QStringLiteral("RestrictionComboBox"));
    // The empty entry at index 0 means no restriction and is also where LoadView falls back to.
    RestrictionComboBox->addItems({QString(), QStringLiteral("READ ONLY"), CheckOption});
    RestrictionComboBox->setMinimumWidth(220);
    ConstraintNameLabel = new QLabel(UIStrings::OraViewConstraintNameLabel(), AdvanceTab);
    ConstraintNameLabel->setObjectName(QStringLiteral("ConstraintNameLabel"));
    ConstraintNameEdit = new QLineEdit(AdvanceTab);
    ConstraintNameEdit->setObjectName(QStringLiteral("ConstraintNameEdit"));
    ConstraintNameEdit->setMinimumWidth(220);
    ForceCheckBox = new QCheckBox(UIStrings::OraViewForce(), AdvanceTab);
    ForceCheckBox->setObjectName(QStringLiteral("ForceCheckBox"));
    form->addRow(UIStrings::OraViewRestrictionLabel(), RestrictionComboBox);
    form->addRow(ConstraintNameLabel, ConstraintNameEdit);
    form->addRow(QString(), ForceCheckBox);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    ComFrm = AddCommentPage(PageControl, CommentTab, UIStrings::CommentTab());

    // The constraint name is enabled or disabled first, so SynEditChange already sees the controls
    // in their new state.
    connect(RestrictionComboBox, &QComboBox::currentIndexChanged, this, [this] {
        RestrictionComboBoxSelect();
        SynEditChange();
    });
    connect(ConstraintNameEdit, &QLineEdit::textChanged, this, [this] { SynEditChange(); });
    connect(ForceCheckBox, &QCheckBox::toggled, this, [this] { SynEditChange(); });
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this, [this] { SynEditChange(); });
    // The list was filled before the signal was connected, so this first call is needed to disable
    // the constraint name.
    RestrictionComboBoxSelect();

    // Each pair joins the caption shown to the Oracle privilege keyword. Called last, so these
    // tabs are created after the Advance and Comment tabs.
    CreateSecurityAndPreviewTabs(
        {{UIStrings::OraPrivilegeSelect(), QStringLiteral("SELECT")},
         {UIStrings::OraPrivilegeDelete(), QStringLiteral("DELETE")},
         {UIStrings::OraPrivilegeInsert(), QStringLiteral("INSERT")},
         {UIStrings::OraPrivilegeReferences(), QStringLiteral("REFERENCES")},
         {UIStrings::OraPrivilegeUpdate(), QStringLiteral("UPDATE")},
         {UIStrings::OraPrivilegeDebug(), QStringLiteral("DEBUG")},
         {UIStrings::OraPrivilegeUnder(), QStringLiteral("UNDER")},
         {UIStrings::OraPrivilegeFlashback(), QStringLiteral("FLASHBACK")},
         {UIStrings::OraPrivilegeMergeView(), QStringLiteral("MERGE VIEW")}},
        true);
}

void TOracleDesignViewFrame::RestrictionComboBoxSelect()
{
    const bool check = RestrictionComboBox->currentText() == CheckOption;
    ConstraintNameLabel->setEnabled(check);
    ConstraintNameEdit->setEnabled(check);
}

// ---- open and load -----------------------------------------------------------------------------

void TOracleDesignViewFrame::FillLists()
{
    // Without a query there are no grantees to list, and as the method returns nothing it reports
    // that by throwing.
    TBaseQuery *dialect = GetBaseQuery();
    if (!dialect)
        throw Exception(UIStrings::NoConnectionToSave());
    dialect->Close();
    FillOracleGrantees(dialect, ViewPrivilegesFrame,
                       Connection ? Connection->CurrentSchema() : QString());
}

void TOracleDesignViewFrame::ClearLoadedView()
{
    // Empties only the record a save compares with, not the controls; the second call brings the
    // constraint name in line with the restriction now selected.
    ClearOracleViewInfo(LoadedView);
    RestrictionComboBoxSelect();
}

// Loads into a local record, so a failure leaves the controls and LoadedView as they were, with
// Ready and the wait state restored.
bool TOracleDesignViewFrame::LoadView()
{
    Ready = false;
    BeginWait();
    TOracleViewInfo info;
    if (!LoadOracleViewInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedView = info;
    DefinitionFrame->SynEdit->setText(info.Definition);
    // An unknown restriction gives -1 and becomes 0, no restriction; READ ONLY gives 1 and CHECK
    // OPTION 2. The call that follows is needed because an unchanged index emits no signal.
    RestrictionComboBox->setCurrentIndex(qMax(0, RestrictionComboBox->findText(info.Restriction)));
    RestrictionComboBoxSelect();
    ConstraintNameEdit->setText(info.ConstraintName);
    ForceCheckBox->setChecked(info.Force);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    ViewPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    Ready = true;
    EndWait();
    return true;
}

void TOracleDesignViewFrame::ReloadAfterFailedSave()
{
    // Oracle commits each DDL statement by itself, so part of a failed script may have taken
    // effect. If the view was replaced but a grant failed, the next script is compared with the
    // replaced view. When this load fails too, the old LoadedView stays. The page is marked
    // modified either way, as the edits are not fully saved.
    TOracleViewInfo info;
    if (LoadOracleViewInfo(Connection, Schema, GetObjectName(), info))
        LoadedView = info;
    SetModified(true);
}

// ---- save --------------------------------------------------------------------------------------

TOracleViewInfo TOracleDesignViewFrame::EditedView(const QString &Name) const
{
    TOracleViewInfo info;
    info.SchemaName = Schema;
    info.ViewName = Name;
    info.Definition = DefinitionText();
    info.Restriction = RestrictionComboBox->currentText().trimmed();
    // A name typed while the restriction is not CHECK OPTION names nothing.
    if (info.Restriction == CheckOption)
        info.ConstraintName = ConstraintNameEdit->text().trimmed();
    info.Force = ForceCheckBox->isChecked();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    info.Privileges = ViewPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TOracleDesignViewFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // A new view or a copy under another name is written in full from the controls; LoadedView
    // counts only when an existing view is saved in place.
    const TOracleViewInfo info = EditedView(Name);
    if (IsNew || SaveAs)
        return GenerateOracleViewCreateSQL(info);
    return GenerateOracleViewSQL(info, LoadedView);
}
