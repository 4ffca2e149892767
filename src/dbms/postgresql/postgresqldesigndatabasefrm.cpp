/*
 * Builds the page on which one PostgreSQL database is defined, altered and saved. FillLists
 * fetches the choices from the server, LoadDatabase copies the server's definition into LoadedInfo
 * and from there into the controls, and EditedInfo reads the controls back into a record of the
 * same type. GenerateSQL turns that record into a create script, or into the statements that lead
 * from LoadedInfo to it. It also leaves FScriptRunsAsUnit and FCreatedName behind, so
 * ScriptRunsAsUnit and RestoreAfterFailedSave answer for the last script built.
 */
#include "dbms/postgresql/postgresqldesigndatabasefrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"

#include "controls/MStringGridEditors.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designdatabasepage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignDatabasePage, TPostgreSQLDesignDatabaseFrame>
    Registration(DatabaseKind::PostgreSQL);

using namespace PostgreSQLDatabaseVersions;

namespace
{

using PgDesignerParts::Combo;

constexpr int UserColumnWidth = 114;

// The list is built on the first call and then kept, so the captions need not be fetched during
// static initialisation and the returned reference stays valid.
const TPrivilegeItems &DatabasePrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::PgPrivilegeCreate(), QStringLiteral("CREATE")},
        {UIStrings::PgPrivilegeTemp(), QStringLiteral("TEMPORARY")},
        {UIStrings::PgPrivilegeConnect(), QStringLiteral("CONNECT")}};
    return items;
}

// An empty item, then the items; the current text stays where an item holds it.
void FillCombo(QComboBox *Box, const QStringList &Items)
{
    // The text must be read before clear() drops it. With "template1" chosen, the refilled list
    // finds it again at whatever index it now has; a name that has gone gives -1 and falls back to
    // the empty item at 0.
    const QString current = Box->currentText();
    Box->clear();
    Box->addItems(QStringList{QString()} + Items);
    const int index = Box->findText(current);
    Box->setCurrentIndex(index >= 0 ? index : 0);
}

QStringList QueryNames(TMConnection *Connection, const QString &SQL)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(SQL);
    QStringList names;
    query.FillStringLists({&names}, false, false);
    query.Close();
    return names;
}

QStringList Sorted(QStringList Items)
{
    Items.sort();
    return Items;
}

} // namespace

// The order matters: UpdateUserColumn needs the grid that CreateConfigurationTab makes, and
// IdleTimerTimer touches controls of both tabs.
TPostgreSQLDesignDatabaseFrame::TPostgreSQLDesignDatabaseFrame(QWidget *AOwner)
    : TPostgreSQLNamedObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignDatabaseFrame"));
    SetObjectType(ItemType::Database);
    CreateGeneralTab();
    CreateConfigurationTab();
    DBPrivilegesFrame =
        CreateTrailingTabs(QStringLiteral("DBPrivilegesFrame"), DatabasePrivilegeItems());
    UpdateUserColumn();
    IdleTimerTimer();
}

TPostgreSQLDesignDatabaseFrame::~TPostgreSQLDesignDatabaseFrame() = default;

void TPostgreSQLDesignDatabaseFrame::CreateGeneralTab()
{
    auto *form = new QFormLayout(GeneralTab);
    CharacterSetComboBox = Combo(GeneralTab, QStringLiteral("CharacterSetComboBox"), false);
    // The empty item goes in front after sorting and stands for no choice; EditedInfo then passes
    // on an empty string.
    CharacterSetComboBox->addItems(QStringList{QString()} + Sorted(UIStrings::PgCharacterSets()));
    TemplateComboBox = Combo(GeneralTab, QStringLiteral("TemplateComboBox"), false);
    TablespaceComboBox = Combo(GeneralTab, QStringLiteral("TablespaceComboBox"), false);
    ConnectionLimitEdit = new QSpinBox(GeneralTab);
    ConnectionLimitEdit->setObjectName(QStringLiteral("ConnectionLimitEdit"));
    // -1 is PostgreSQL's value for no connection limit, hence the lower bound and the start value.
    ConnectionLimitEdit->setRange(-1, 999999999);
    ConnectionLimitEdit->setValue(-1);
    CollationComboBox = Combo(GeneralTab, QStringLiteral("CollationComboBox"), false);
    ClassificationComboBox = Combo(GeneralTab, QStringLiteral("ClassificationComboBox"), false);
    for (QComboBox *box : {CollationComboBox, ClassificationComboBox})
        box->addItems(QStringList{QString()} + Sorted(UIStrings::PgCollations()));

    form->addRow(UIStrings::PgNameLabel(), NameEdit);
    form->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);
    form->addRow(UIStrings::PgCharacterSetLabel(), CharacterSetComboBox);
    form->addRow(UIStrings::PgTemplateLabel(), TemplateComboBox);
    form->addRow(UIStrings::PgTablespaceLabel(), TablespaceComboBox);
    form->addRow(UIStrings::PgConnectionLimitLabel(), ConnectionLimitEdit);
    form->addRow(UIStrings::PgCollationLabel(), CollationComboBox);
    form->addRow(UIStrings::PgClassificationLabel(), ClassificationComboBox);

    // Connected only once the lists and the start value are in, so that setting them up is not
    // reported as a change.
    for (QComboBox *box : {CharacterSetComboBox, TemplateComboBox, TablespaceComboBox,
                           CollationComboBox, ClassificationComboBox})
        connect(box, &QComboBox::currentIndexChanged, this,
                [this] { CharacterSetComboBoxChange(); });
    connect(ConnectionLimitEdit, &QSpinBox::valueChanged, this,
            [this] { CharacterSetComboBoxChange(); });
}

void TPostgreSQLDesignDatabaseFrame::CreateConfigurationTab()
{
    ConfigurationTab = new QWidget;
    ConfigurationTab->setObjectName(QStringLiteral("ConfigurationTab"));
    PageControl->addTab(ConfigurationTab, UIStrings::PgConfigurationTab());
    auto *layout = new QVBoxLayout(ConfigurationTab);
    layout->setContentsMargins(2, 2, 2, 2);
    ConfigToolBar = CreateDesignToolBar(ConfigurationTab, QStringLiteral("ConfigToolBar"));
    AddParameterBtn = AddDesignToolButton(ConfigToolBar, QStringLiteral("AddParameterBtn"),
                                          UIStrings::PgAddParameter(), MainImages::NewObject);
    DeleteParameterBtn = AddDesignToolButton(ConfigToolBar, QStringLiteral("DeleteParameterBtn"),
                                             UIStrings::PgDeleteParameter(), MainImages::Delete);
    connect(AddParameterBtn->defaultAction(), &QAction::triggered, this,
            [this] { AddParameterBtnClick(); });
    connect(DeleteParameterBtn->defaultAction(), &QAction::triggered, this,
            [this] { DeleteParameterBtnClick(); });
    layout->addWidget(ConfigToolBar);

    ConfigParametersGrid = new TMStringGrid(ConfigurationTab);
    ConfigParametersGrid->setObjectName(QStringLiteral("ConfigParametersGrid"));
    ConfigParametersGrid->SetFixedRows(1);
    ConfigParametersGrid->SetFixedCols(1);
    // One fixed column plus user, parameter and value. The single row is the heading, so a grid
    // without settings has a row count of 1 and data begins at row 1.
    ConfigParametersGrid->SetColCount(4);
    ConfigParametersGrid->SetRowCount(1);
    // Columns() counts without the fixed column, while ColumnFromGridColumn() and SetColWidths()
    // count with it: the user column is Columns(0) here but ccUser, which is 1, further down.
    ConfigParametersGrid->Columns(0)->SetTitle(UIStrings::PgUserColumn());
    ConfigParametersGrid->Columns(1)->SetTitle(UIStrings::PgParameterColumn());
    ConfigParametersGrid->Columns(2)->SetTitle(UIStrings::PgValueColumn());
    ConfigParametersGrid->SetOptions(TGridOptions(goVertLine | goHorzLine | goColSizing |
                                                  goEditing | goRowSelect | goSmoothScroll));
    ConfigParametersGrid->ColumnFromGridColumn(ccUser)->ButtonStyle = cbsPickList;
    ConfigParametersGrid->ColumnFromGridColumn(ccParameter)->ButtonStyle = cbsPickList;
    ConfigParametersGrid->ColumnFromGridColumn(ccParameter)->DropDownRows = 16;
    ConfigParametersGrid->SetColWidths(0, 16);
    ConfigParametersGrid->SetColWidths(ccParameter, 196);
    ConfigParametersGrid->SetColWidths(ccValue, 80);
    ConfigParametersGrid->OnSelectEditor = [this](QObject *, int C, int R, QWidget *&E) {
        ConfigParametersGridSelectEditor(C, R, E);
    };
    connect(ConfigParametersGrid, &QTableWidget::itemChanged, this,
            [this] { CharacterSetComboBoxChange(); });
    ConfigParametersGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ConfigParametersGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { ConfigParametersGridContextPopup(Pos); });
    layout->addWidget(ConfigParametersGrid, 1);

    ConfigParametersPopupMenu = new QMenu(this);
    ConfigParametersPopupMenu->setObjectName(QStringLiteral("ConfigParametersPopupMenu"));
    ResetParameterMenu = ConfigParametersPopupMenu->addAction(UIStrings::PgResetParameter());
    ResetParameterMenu->setObjectName(QStringLiteral("ResetParameterMenu"));
    connect(ResetParameterMenu, &QAction::triggered, this, [this] { ResetParameterMenuClick(); });
}

int TPostgreSQLDesignDatabaseFrame::ServerVersion() const
{
    // Without a connection the version is 0, so tests such as ServerVersion() >=
    // RoleSettingsVersion fail and what they guard stays off.
    return Connection ? Connection->ServerVersionNumber() : 0;
}

void TPostgreSQLDesignDatabaseFrame::UpdateUserColumn()
{
    // Settings of single roles exist from 9.0 on.
    const bool roles = ServerVersion() >= RoleSettingsVersion;
    // setColumnHidden is the Qt table's own method and does not count the fixed column: ccUser is
    // 1, less one fixed column gives 0.
    const int column = ccUser - ConfigParametersGrid->FixedCols();
    ConfigParametersGrid->setColumnHidden(column, !roles);
    if (roles)
        ConfigParametersGrid->SetColWidths(ccUser, UserColumnWidth);
}

void TPostgreSQLDesignDatabaseFrame::SetConnection(TMConnection *Value)
{
    // The base call goes first, as UpdateUserColumn reads the version through Connection.
    TDesignObjectFrame::SetConnection(Value);
    UpdateUserColumn();
}

void TPostgreSQLDesignDatabaseFrame::SetModified(bool Value)
{
    TPostgreSQLNamedObjectFrame::SetModified(Value);
    // While the controls are being filled the grid keeps its own flag. GetModified joins both
    // flags, so a page is unmodified only when the grid's flag is clear too.
    if (Ready)
        ConfigParametersGrid->SetModified(Value);
}

bool TPostgreSQLDesignDatabaseFrame::GetModified() const
{
    return TPostgreSQLNamedObjectFrame::GetModified() || ConfigParametersGrid->GetModified();
}

void TPostgreSQLDesignDatabaseFrame::UpdateCaption()
{
    const QString name = GetObjectName();
    QWidget *page = parentWidget();
    if (name.isEmpty() || !page)
        return;
    page->setWindowTitle(name + u'@' + ConnectionName);
}

void TPostgreSQLDesignDatabaseFrame::FillLists()
{
    // The server version is known once connected.
    UpdateUserColumn();
    TPostgreSQLNamedObjectFrame::FillLists();
    if (ServerVersion() >= RoleSettingsVersion) {
        TBaseQuery *query = GetBaseQuery();
        query->ListRoles();
        QStringList roles;
        query->FillStringLists({&roles}, true, false);
        ConfigParametersGrid->ColumnFromGridColumn(ccUser)->PickList = roles;
    }
    // Databases that refuse connections are left out, which in a standard cluster means template0.
    FillCombo(
        TemplateComboBox,
        QueryNames(Connection,
                   QStringLiteral("SELECT d.datname FROM pg_database d WHERE d.datallowconn")));
    FillCombo(TablespaceComboBox,
              QueryNames(Connection, QStringLiteral("SELECT t.spcname FROM pg_tablespace t "
                                                    "ORDER BY t.spcname")));
    // The list is only a help: ConfigParametersGridSelectEditor lets other setting names be typed.
    ConfigParametersGrid->ColumnFromGridColumn(ccParameter)->PickList =
        QueryNames(Connection, QStringLiteral("SELECT name from pg_settings WHERE context='user'"));
}

void TPostgreSQLDesignDatabaseFrame::ClearLoaded()
{
    ClearPostgreSQLDatabaseInfo(LoadedInfo);
}

bool TPostgreSQLDesignDatabaseFrame::LoadObject()
{
    return LoadDatabase();
}

bool TPostgreSQLDesignDatabaseFrame::LoadDatabase()
{
    Ready = false;
    BeginWait();
    if (!LoadPostgreSQLDatabaseInfo(Connection, GetObjectName(), LoadedInfo)) {
        EndWait();
        return false;
    }
    const TPostgreSQLDatabaseInfo &info = LoadedInfo;
    SetComboText(OwnerComboBox, info.Owner);
    SetComboText(CharacterSetComboBox, info.Encoding);
    SetComboText(TemplateComboBox, info.Template);
    SetComboText(TablespaceComboBox, info.Tablespace);
    ConnectionLimitEdit->setValue(info.ConnectionLimit);
    SetComboText(CollationComboBox, info.Collation);
    SetComboText(ClassificationComboBox, info.CharacterType);
    ConfigParametersGrid->ClearRows();
    // Row 0 holds the headings, so three settings need four rows, and setting i lands in row i +
    // 1.
    ConfigParametersGrid->SetRowCount(1 + info.ConfigParameters.size());
    for (int i = 0; i < info.ConfigParameters.size(); ++i) {
        const TPostgreSQLParameter &setting = info.ConfigParameters.at(i);
        ConfigParametersGrid->SetCells(ccUser, i + 1, setting.Role);
        ConfigParametersGrid->SetCells(ccParameter, i + 1, setting.Name);
        ConfigParametersGrid->SetCells(ccValue, i + 1, setting.Value);
    }
    ComFrm->CommentEdit->setPlainText(info.Comment);
    DBPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    EndWait();
    // Raised last, after the setters above have sent their signals; until then SetModified leaves
    // the grid's flag alone.
    Ready = true;
    return true;
}

// Reads the controls and changes none. The name comes from the caller, so a Save As can describe
// the same definition under another name. Texts from the boxes and the grid are trimmed, so one of
// only blanks counts as empty.
TPostgreSQLDatabaseInfo TPostgreSQLDesignDatabaseFrame::EditedInfo(const QString &Name) const
{
    TPostgreSQLDatabaseInfo info;
    ClearPostgreSQLDatabaseInfo(info);
    info.Name = Name;
    info.Owner = OwnerComboBox->currentText().trimmed();
    info.Encoding = CharacterSetComboBox->currentText().trimmed();
    info.Template = TemplateComboBox->currentText().trimmed();
    info.Tablespace = TablespaceComboBox->currentText().trimmed();
    info.ConnectionLimit = ConnectionLimitEdit->value();
    info.Collation = CollationComboBox->currentText().trimmed();
    info.CharacterType = ClassificationComboBox->currentText().trimmed();
    const TMStringGrid *grid = ConfigParametersGrid;
    // Every row below the heading is taken, even one just added whose cells are blank, which gives
    // an entry of three empty strings.
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
        info.ConfigParameters.append({grid->Cells(ccUser, r).trimmed(),
                                      grid->Cells(ccParameter, r).trimmed(),
                                      grid->Cells(ccValue, r).trimmed()});
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    info.Privileges = DBPrivilegesFrame->GetUsersPrivileges(LoadedInfo.Privileges);
    return info;
}

QStringList TPostgreSQLDesignDatabaseFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                        bool SaveAs)
{
    const TPostgreSQLDatabaseInfo info = EditedInfo(Name);
    const bool create = IsNew || SaveAs;
    // A create script gives false, as does a move to another tablespace. With "pg_default" loaded,
    // a box still on "pg_default" gives true and one set to "fast" gives false. An empty box asks
    // for no move, so it gives true.
    FScriptRunsAsUnit =
        !create && (info.Tablespace.isEmpty() || info.Tablespace == LoadedInfo.Tablespace);
    // An alter script empties the name, so a failure after it cannot drop a database that an
    // earlier create script made.
    FCreatedName = create ? Name : QString();
    if (create)
        return GeneratePostgreSQLDatabaseCreateSQL(info, ServerVersion());
    return GeneratePostgreSQLDatabaseSQL(info, LoadedInfo, ServerVersion());
}

bool TPostgreSQLDesignDatabaseFrame::ScriptRunsAsUnit() const
{
    // Holds for the last GenerateSQL call and is true before the first; building another script in
    // between can change the answer.
    return FScriptRunsAsUnit;
}

// Executed below 1 means CREATE DATABASE itself did not succeed, perhaps because the name was
// taken; a drop would then destroy a database this save did not make. False tells the caller that
// nothing was undone here.
bool TPostgreSQLDesignDatabaseFrame::RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed)
{
    // The first statement of a create script is CREATE DATABASE.
    if (!(IsNew || SaveAs) || Executed < 1 || FCreatedName.isEmpty() || !Connection)
        return false;
    Connection->ExecuteSQL(QStringLiteral("DROP DATABASE ") +
                           QuoteName(FCreatedName, DatabaseKind::PostgreSQL));
    return true;
}

void TPostgreSQLDesignDatabaseFrame::AddParameterBtnClick()
{
    TMStringGrid *grid = ConfigParametersGrid;
    // The current row is noted before the new one is added at the end, then chosen again. With a
    // row count of 3 and row 1 selected, the count becomes 4, the blank row is row 3 and the
    // selection stays on row 1.
    const int row = grid->Row();
    grid->SetRowCount(grid->RowCount() + 1);
    if (grid->IsDataRowSelected())
        grid->SetRow(row);
    CharacterSetComboBoxChange();
}

void TPostgreSQLDesignDatabaseFrame::DeleteParameterBtnClick()
{
    // The action is enabled and disabled only in IdleTimerTimer, so its state can lag behind the
    // selection; this test covers a click that comes in between.
    if (!ConfigParametersGrid->IsDataRowSelected())
        return;
    ConfigParametersGrid->DeleteRow(ConfigParametersGrid->Row());
    CharacterSetComboBoxChange();
}

void TPostgreSQLDesignDatabaseFrame::ResetParameterMenuClick()
{
    if (ConfigParametersGrid->IsDataRowSelected())
        ConfigParametersGrid->ResetRow(ConfigParametersGrid->Row());
}

void TPostgreSQLDesignDatabaseFrame::ConfigParametersGridContextPopup(const QPoint &Pos)
{
    if (!ConfigParametersGrid->IsDataRowSelected())
        return;
    // For a scroll area such as this grid Qt gives the position relative to the viewport, so it is
    // mapped from there and not from the grid itself.
    ConfigParametersPopupMenu->popup(ConfigParametersGrid->viewport()->mapToGlobal(Pos));
}

void TPostgreSQLDesignDatabaseFrame::ConfigParametersGridSelectEditor(int ACol, int ARow,
                                                                      QWidget *&Editor)
{
    Q_UNUSED(ARow);
    // The cast gives null for an editor that is no pick list, which is then left as it is. A role
    // must be picked from the list, while a parameter name may also be typed.
    auto *pickList = qobject_cast<TPickListCellEditor *>(Editor);
    if (!pickList)
        return;
    if (ACol == ccUser)
        pickList->SetStyle(csDropDownList);
    else if (ACol == ccParameter)
        pickList->SetStyle(csDropDown);
}

void TPostgreSQLDesignDatabaseFrame::CharacterSetComboBoxChange()
{
    Changed();
}

void TPostgreSQLDesignDatabaseFrame::IdleTimerTimer()
{
    UpdateCommandStates();
    const bool isNew = GetIsNew();
    // PostgreSQL fixes the character set and the template when it creates a database, so an
    // existing one cannot take new values.
    CharacterSetComboBox->setEnabled(isNew);
    TemplateComboBox->setEnabled(isNew);
    // For a new database without a connection the version is 0, so both boxes stay disabled until
    // a server that has them is known.
    const bool collation = isNew && ServerVersion() >= CollationVersion;
    CollationComboBox->setEnabled(collation);
    ClassificationComboBox->setEnabled(collation);
    DeleteParameterBtn->defaultAction()->setEnabled(ConfigParametersGrid->IsDataRowSelected());
}
