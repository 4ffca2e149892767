/*
 * Builds the MySQL side of the view designer on top of TDesignViewFrame. The constructor adds the
 * tab of view options and the privilege list, FillLists offers the server's accounts as definers
 * and grantees, and LoadView copies a stored view into both LoadedView and the controls. A save
 * goes the other way: EditedView reads the controls into a TMySQLViewInfo, and GenerateSQL turns
 * that into statements, measured against LoadedView when an existing view is altered. LoadedView
 * must therefore keep matching what the server holds.
 */
#include "dbms/mysql/mysqldesignviewfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/combotext.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designviewpage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>

// Constructed during static initialization, so the pairing of page and frame for MySQL needs no
// explicit call.
static const TPageFrameRegistration<TDesignViewPage, TMySQLDesignViewFrame>
    Registration(DatabaseKind::MySQL);

namespace
{

constexpr int MySQLDialect = 3;
constexpr int GranteeImage = 28;

const TPrivilegeItems &ViewPrivilegeItems()
{
    // Each caption is paired with the privilege keyword used in SQL. The list is built on the
    // first call and kept, so the captions stay as they were at that moment.
    static const TPrivilegeItems items = {
        {UIStrings::InsertPrivilege(), QStringLiteral("INSERT")},
        {UIStrings::SelectPrivilege(), QStringLiteral("SELECT")},
        {UIStrings::UpdatePrivilege(), QStringLiteral("UPDATE")},
        {UIStrings::DeletePrivilege(), QStringLiteral("DELETE")},
        {UIStrings::CreatePrivilege(), QStringLiteral("CREATE")},
        {UIStrings::DropPrivilege(), QStringLiteral("DROP")},
        {UIStrings::GrantPrivilege(), QStringLiteral("GRANT OPTION")},
        {UIStrings::ReferencesPrivilege(), QStringLiteral("REFERENCES")},
        {UIStrings::IndexPrivilege(), QStringLiteral("INDEX")},
        {UIStrings::AlterPrivilege(), QStringLiteral("ALTER")},
        {UIStrings::CreateViewPrivilege(), QStringLiteral("CREATE VIEW")},
        {UIStrings::ShowViewPrivilege(), QStringLiteral("SHOW VIEW")},
        {UIStrings::TriggerPrivilege(), QStringLiteral("TRIGGER")}};
    return items;
}

QComboBox *ListCombo(QWidget *Parent, const QString &Name, const QStringList &Items)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->addItems(Items);
    combo->setMinimumWidth(260);
    return combo;
}

} // namespace

TMySQLDesignViewFrame::TMySQLDesignViewFrame(QWidget *AOwner)
    : TDesignViewFrame(MySQLDialect, AOwner)
{
    setObjectName(QStringLiteral("TMySQLDesignViewFrame"));

    AdvanceTab = new QWidget;
    AdvanceTab->setObjectName(QStringLiteral("AdvanceTab"));
    auto *form = new QFormLayout(AdvanceTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The empty first entry of this and the other option lists lets an option stay unchosen;
    // EditedView then passes an empty string for it.
    AlgorithmComboBox = ListCombo(AdvanceTab, QStringLiteral("AlgorithmComboBox"),
                                  {QString(), "UNDEFINED", "MERGE", "TEMPTABLE"});
    DefinerComboBox = ListCombo(AdvanceTab, QStringLiteral("DefinerComboBox"), {});
    DefinerComboBox->setEditable(true);
    SecurityComboBox = ListCombo(AdvanceTab, QStringLiteral("SecurityComboBox"),
                                 {QString(), "DEFINER", "INVOKER"});
    CheckOptionComboBox = ListCombo(AdvanceTab, QStringLiteral("CheckOptionComboBox"),
                                    {QString(), "CASCADED", "LOCAL"});
    form->addRow(UIStrings::ViewAlgorithmLabel(), AlgorithmComboBox);
    form->addRow(UIStrings::DefinerLabel(), DefinerComboBox);
    form->addRow(UIStrings::ViewSecurityLabel(), SecurityComboBox);
    form->addRow(UIStrings::ViewCheckOptionLabel(), CheckOptionComboBox);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());
    // Connected only after the lists are filled, because adding the first item to an empty combo
    // box already emits currentIndexChanged.
    for (QComboBox *combo : {AlgorithmComboBox, SecurityComboBox, CheckOptionComboBox})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { SynEditChange(); });
    // The definer can be typed as well as picked, so its text is watched instead of its index.
    connect(DefinerComboBox, &QComboBox::editTextChanged, this, [this] { SynEditChange(); });

    CreateSecurityAndPreviewTabs(ViewPrivilegeItems(), false);
}

// ---- open and load -----------------------------------------------------------------------------

void TMySQLDesignViewFrame::FillLists()
{
    TBaseQuery *dialect = GetBaseQuery();
    if (!dialect)
        throw Exception(UIStrings::NoConnectionToSave());
    // The query object comes from GetBaseQuery and is closed before and after the listing, so no
    // earlier result is open when ListUsers runs and none is left behind.
    dialect->Close();
    dialect->ListUsers(QString());
    QStringList users;
    for (; !dialect->Eof(); dialect->Next())
        users << dialect->Fields()[0]->AsString();
    dialect->Close();
    DefinerComboBox->clear();
    // The definer list gets an extra empty entry for "no definer given"; the grantee list below
    // takes the accounts alone.
    DefinerComboBox->addItems(QStringList{QString()} + users);
    FillGrantees(users, GranteeImage, {});
}

void TMySQLDesignViewFrame::ClearLoadedView()
{
    ClearMySQLViewInfo(LoadedView);
}

bool TMySQLDesignViewFrame::LoadView()
{
    // Ready stays false while code, not the user, fills the controls. Both the failure and the
    // success path set it back and pair BeginWait with EndWait, and a new exit has to do the same.
    Ready = false;
    BeginWait();
    // Loading goes into a local first, so a failed load leaves LoadedView and the controls as they
    // were.
    TMySQLViewInfo info;
    if (!LoadMySQLViewInfo(Connection, Database, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedView = info;
    DefinitionFrame->SynEdit->setText(info.Definition);
    SetComboText(DefinerComboBox, info.Definer);
    SetComboText(SecurityComboBox, info.SecurityType);
    SetComboText(CheckOptionComboBox, info.CheckOption);
    ViewPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    SetComboText(AlgorithmComboBox, info.Algorithm);
    Ready = true;
    EndWait();
    return true;
}

void TMySQLDesignViewFrame::ReloadAfterFailedSave()
{
    // The edits stay; the next save compares with what the server now holds.
    TMySQLViewInfo info;
    // A save of several statements can fail after some have taken effect, so the snapshot is read
    // again. If that fails too, the earlier snapshot stays.
    if (LoadMySQLViewInfo(Connection, Database, GetObjectName(), info))
        LoadedView = info;
    // The controls still hold edits that were not fully saved, so the page has to count as
    // modified.
    SetModified(true);
}

// ---- save --------------------------------------------------------------------------------------

TMySQLViewInfo TMySQLDesignViewFrame::EditedView(const QString &Name) const
{
    TMySQLViewInfo info;
    info.Database = Database;
    info.Name = Name;
    info.Definition = DefinitionText();
    info.Algorithm = AlgorithmComboBox->currentText();
    info.SecurityType = SecurityComboBox->currentText();
    info.CheckOption = CheckOptionComboBox->currentText();
    const QString definer = DefinerComboBox->currentText().trimmed();
    // CURRENT_USER in any letter case leaves Definer empty, the same as an empty edit: "
    // current_user " gives "", while "app@localhost" is kept.
    if (definer.toUpper() != QLatin1String("CURRENT_USER"))
        info.Definer = definer;
    info.Privileges = ViewPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TMySQLDesignViewFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TMySQLViewInfo info = EditedView(Name);
    // A new view or a copy under another name has nothing to compare with, so it is written out in
    // full. Otherwise the statements come from comparing the edits with LoadedView.
    if (IsNew || SaveAs)
        return GenerateMySQLViewCreateSQL(info);
    return GenerateMySQLViewSQL(info, LoadedView);
}
