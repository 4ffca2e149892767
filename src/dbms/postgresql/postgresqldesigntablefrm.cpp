/*
 * Builds the page on which a PostgreSQL table is designed: a grid each for fields, indexes,
 * foreign keys, uniques, checks and rules, plus options, comment, privileges and an SQL preview. A
 * grid row keeps its visible values in cells and the rest in a data object attached to its name
 * cell, which the panel below the grid edits. LoadTable reads the server's description into
 * LoadedInfo and spreads it over cells and row data; EditedInfo gathers both back into a record of
 * the same type. GenerateSQL then writes a full create, or the changes between that record and
 * LoadedInfo. The pick lists have to be filled before a table is shown.
 */
#include "dbms/postgresql/postgresqldesigntablefrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "dbms/postgresql/postgresqlgrants.h"

#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "controls/imagelist.h"
#include "core/basequery.h"
#include "core/commonfuncs.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/postgresql/postgresqltablerowdata.h"
#include "dbms/postgresql/postgresqltablesql.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/designgridparts.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designtablepage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Constructed during static initialization, which ties this frame to the table page for PostgreSQL
// connections.
static const TPageFrameRegistration<TDesignTablePage, TPostgreSQLDesignTableFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{

using PgDesignerParts::Combo;

constexpr int KeyImage = 21;
constexpr int PrimaryKeyImage = 33;
// Both limits are taken from the SQL side, so the types and options offered here change at the
// same server versions as the statements.
constexpr int SmallSerialVersion = PostgreSQLTableInfoSQL::SmallSerialVersion;
constexpr int NoOidsVersion = PostgreSQLTableInfoSQL::NoOidsVersion;

// These four are the privileges PostgreSQL can grant on a single column; DELETE or TRUNCATE exist
// for whole tables only. The list is built at the first call and kept, so its captions are read
// once and not during static initialization.
const TPrivilegeItems &ColumnPrivilegeItems()
{
    static const TPrivilegeItems items = {
        {UIStrings::PgPrivilegeInsert(), QStringLiteral("INSERT")},
        {UIStrings::PgPrivilegeSelect(), QStringLiteral("SELECT")},
        {UIStrings::PgPrivilegeUpdate(), QStringLiteral("UPDATE")},
        {UIStrings::PgPrivilegeReferences(), QStringLiteral("REFERENCES")}};
    return items;
}

QGroupBox *Panel(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *panel = new QGroupBox(Caption, Parent);
    panel->setObjectName(Name);
    return panel;
}

} // namespace

// Creates the grids and panels first, then sets the idle state: the list caches start empty and
// the type controls are set for a blank type. UpdateCommandStates comes last because it needs the
// buttons to exist.
TPostgreSQLDesignTableFrame::TPostgreSQLDesignTableFrame(QWidget *AOwner)
    : TDesignTableFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignTableFrame"));
    SetObjectType(ItemType::Table);
    EnsureIconTheme();
    SetGridHooks(TableGridHooks(this));
    TImageList *keyImages =
        CreateKeyImages(KeyImage, QIcon::fromTheme(QStringLiteral("dialog-password")));

    CreateFieldsTab(keyImages);
    CreateIndexesTab();
    CreateForeignKeysTab();
    CreateUniquesTab();
    CreateChecksTab();
    CreateRulesTab();
    CreateOptionsTabs();

    StartIdle();
    ForgetListCaches();
    UpdateFieldTypeControls(QString(), false);
    UpdateCommandStates();
}

TPostgreSQLDesignTableFrame::~TPostgreSQLDesignTableFrame() = default;

// Shows a loaded name even when the list lacks it. A listed name is selected; an unlisted one, say
// the owner "bob", is written into an editable box, so EditedInfo reads "bob" back and no change
// of owner appears; a box that cannot be edited is left without a selection.
void TPostgreSQLDesignTableFrame::SetComboText(QComboBox *Box, const QString &Text)
{
    const int index = Box->findText(Text);
    if (index >= 0)
        Box->setCurrentIndex(index);
    else if (Box->isEditable())
        Box->setEditText(Text);
    else
        Box->setCurrentIndex(-1);
}

// The grid holds name, type, length, decimals and the null flag. Default, comment, dimensions,
// user type and column privileges belong to the panel below and are kept in the row's
// TPostgreSQLFieldData.
void TPostgreSQLDesignTableFrame::CreateFieldsTab(TImageList *KeyImages)
{
    FieldsTab = AddTab(QStringLiteral("FieldsTab"), UIStrings::PgFieldsTab());
    FieldsToolBar = CreateDesignToolBar(FieldsTab, QStringLiteral("FieldsToolBar"));
    AddFieldBtn = AddGridButton(FieldsToolBar, QStringLiteral("AddFieldBtn"),
                                UIStrings::PgAddPart(UIStrings::PgFieldWord()),
                                MainImages::NewObject, [this] { AddFieldBtnClick(); });
    DeleteFieldBtn = AddGridButton(FieldsToolBar, QStringLiteral("DeleteFieldBtn"),
                                   UIStrings::PgDeletePart(UIStrings::PgFieldWord()),
                                   MainImages::Delete, [this] { DeleteFieldBtnClick(); });
    FieldsToolBar->addSeparator();
    PrimaryKeyBtn =
        AddGridButton(FieldsToolBar, QStringLiteral("PrimaryKeyBtn"), UIStrings::PgPrimaryKey(),
                      PrimaryKeyImage, [this] { PrimaryKeyBtnClick(); });
    // Checkable, so that the button can show a state for the current field as well as act on it.
    PrimaryKeyBtn->defaultAction()->setCheckable(true);

    FieldsGrid = CreateTableGrid(FieldsTab, QStringLiteral("FieldsGrid"),
                                 {UIStrings::PgNameColumn(), UIStrings::PgTypeColumn(),
                                  UIStrings::PgLengthColumn(), UIStrings::PgDecimalsColumn(),
                                  UIStrings::PgAllowNullColumn()});
    // The types themselves are put in by FillPickLists, since they depend on the server and its
    // version.
    FieldsGrid->ColumnFromGridColumn(fcType)->ButtonStyle = cbsPickList;
    FieldsGrid->ColumnFromGridColumn(fcType)->DropDownRows = 16;
    FieldsGrid->ColumnFromGridColumn(fcAllowNull)->ButtonStyle = cbsCheckboxColumn;
    FieldsGrid->SetColWidths(fcName, 160);
    FieldsGrid->SetColWidths(fcType, 180);
    FieldsGrid->SetFixedColsImageList(KeyImages);
    using T = TPostgreSQLDesignTableFrame;
    // Handlers not named here keep the default of the structure. Designated initializers must
    // follow the order in which the structure declares its members, so a new handler cannot be
    // added at just any place.
    WireTableGrid<T>(this, FieldsGrid,
                     {.RowSelectChanged = &T::FieldsGridRowSelectChanged,
                      .SelectEditor = &T::FieldsGridSelectEditor,
                      .EditorTextChanged = &T::FieldsGridEditorTextChanged,
                      .FixedCellClick = &T::FieldsGridFixedCellClick,
                      .GetFixedColImage = &T::FieldsGridGetFixedColImage,
                      .ColRowExchanged = &T::FieldsGridColRowExchanged,
                      .ColRowMoved = &T::FieldsGridColRowMoved});

    FieldPageControl = new QTabWidget(FieldsTab);
    FieldPageControl->setObjectName(QStringLiteral("FieldPageControl"));
    FieldPropertiesTab = AddPage(FieldPageControl, QStringLiteral("FieldPropertiesTab"),
                                 UIStrings::PgFieldProperties());
    auto *form = new QFormLayout(FieldPropertiesTab);
    FieldDefaultComboBox = Combo(FieldPropertiesTab, QStringLiteral("FieldDefaultComboBox"), true);
    // EditedInfo reads the blank entry and the word null as no default, and the empty string entry
    // as a default whose value is empty. Any other text typed here is taken as the default itself.
    FieldDefaultComboBox->addItems(
        {QString(), UIStrings::PgDefaultNull(), UIStrings::PgDefaultEmptyString()});
    FieldCommentEdit = NamedEdit(FieldPropertiesTab, QStringLiteral("FieldCommentEdit"));
    FieldDimensionsEdit = new QSpinBox(FieldPropertiesTab);
    FieldDimensionsEdit->setObjectName(QStringLiteral("FieldDimensionsEdit"));
    // A QSpinBox clamps what it is given, so a number outside this range would be shown, and read
    // back, as the nearest limit.
    FieldDimensionsEdit->setRange(0, 65535);
    FieldTypeSchemaLabel = new QLabel(UIStrings::PgSchemaOfTypeLabel(), FieldPropertiesTab);
    FieldTypeSchemaLabel->setObjectName(QStringLiteral("FieldTypeSchemaLabel"));
    FieldTypeSchemaComboBox =
        Combo(FieldPropertiesTab, QStringLiteral("FieldTypeSchemaComboBox"), false);
    FieldTypeNameLabel = new QLabel(UIStrings::PgTypeNameLabel(), FieldPropertiesTab);
    FieldTypeNameLabel->setObjectName(QStringLiteral("FieldTypeNameLabel"));
    FieldTypeNameComboBox =
        Combo(FieldPropertiesTab, QStringLiteral("FieldTypeNameComboBox"), true);
    form->addRow(UIStrings::PgDefaultLabel(), FieldDefaultComboBox);
    form->addRow(UIStrings::PgCommentLabel(), FieldCommentEdit);
    form->addRow(UIStrings::PgDimensionsLabel(), FieldDimensionsEdit);
    form->addRow(FieldTypeSchemaLabel, FieldTypeSchemaComboBox);
    form->addRow(FieldTypeNameLabel, FieldTypeNameComboBox);
    FieldSecurityTab =
        AddFieldPrivilegesTab(FieldPageControl, QStringLiteral("FieldSecurityTab"),
                              ColumnPrivilegeItems(), [this] { FieldPrivilegesChange(); });
    FieldPrivilegesFrame->SetShowGrantOption(false);

    // Connected after the default entries were added, so that filling the box does not run its
    // handler.
    connect(FieldDefaultComboBox, &QComboBox::editTextChanged, this,
            [this] { FieldDefaultComboBoxChange(); });
    connect(FieldCommentEdit, &QLineEdit::textChanged, this, [this] { FieldCommentEditChange(); });
    connect(FieldDimensionsEdit, &QSpinBox::valueChanged, this,
            [this] { FieldDimensionsEditChange(); });
    connect(FieldTypeSchemaComboBox, &QComboBox::currentTextChanged, this,
            [this] { FieldTypeSchemaComboBoxChange(); });
    connect(FieldTypeNameComboBox, &QComboBox::editTextChanged, this,
            [this] { FieldTypeNameComboBoxChange(); });

    LayoutGridTab(FieldsTab, FieldsToolBar, FieldsGrid, FieldPageControl);
    // The last three arguments are addresses: the call fills in the copy, paste and reset actions,
    // which are not set before it.
    FieldsPopupMenu = CreateTableGridMenu(FieldsGrid, FieldsToolBar, UIStrings::PgFieldWord(),
                                          &CopyFieldMenu, &PasteFieldMenu, &ResetFieldMenu);
}

// Tablespace, condition and comment have no grid column; they are edited in the panel and live in
// the row's TPostgreSQLIndexData.
void TPostgreSQLDesignTableFrame::CreateIndexesTab()
{
    IndexesTab = AddTab(QStringLiteral("IndexesTab"), UIStrings::PgIndexesTab());
    IndexesToolBar = CreateDesignToolBar(IndexesTab, QStringLiteral("IndexesToolBar"));
    AddIndexBtn = AddGridButton(IndexesToolBar, QStringLiteral("AddIndexBtn"),
                                UIStrings::PgAddPart(UIStrings::PgIndexWord()),
                                MainImages::NewObject, [this] { AddIndexBtnClick(); });
    DeleteIndexBtn = AddGridButton(IndexesToolBar, QStringLiteral("DeleteIndexBtn"),
                                   UIStrings::PgDeletePart(UIStrings::PgIndexWord()),
                                   MainImages::Delete, [this] { DeleteIndexBtnClick(); });
    IndexesGrid = CreateTableGrid(IndexesTab, QStringLiteral("IndexesGrid"),
                                  {UIStrings::PgNameColumn(), UIStrings::PgFieldsColumn(),
                                   UIStrings::PgMethodColumn(), UIStrings::PgUniqueColumn(),
                                   UIStrings::PgClusteredColumn()});
    // The cell shows the columns as one joined text. The list that a save uses is
    // TPostgreSQLIndexData::Columns, so code that changes the cell has to keep that list in step.
    IndexesGrid->SetChecksListColumn(icFields, true);
    IndexesGrid->ColumnFromGridColumn(icMethod)->ButtonStyle = cbsPickList;
    // The blank entry leaves the method unnamed. The list limits what is offered, not what is
    // loaded: LoadTable writes the method name it read into the cell, for example brin.
    IndexesGrid->ColumnFromGridColumn(icMethod)->PickList = {
        QString(), QStringLiteral("btree"), QStringLiteral("hash"), QStringLiteral("gist"),
        QStringLiteral("gin")};
    IndexesGrid->ColumnFromGridColumn(icUnique)->ButtonStyle = cbsCheckboxColumn;
    IndexesGrid->ColumnFromGridColumn(icClustered)->ButtonStyle = cbsCheckboxColumn;
    IndexesGrid->SetColWidths(icName, 160);
    IndexesGrid->SetColWidths(icFields, 200);
    using T = TPostgreSQLDesignTableFrame;
    WireTableGrid<T>(this, IndexesGrid,
                     {.RowSelectChanged = &T::IndexesGridRowSelectChanged,
                      .SelectEditor = &T::IndexesGridSelectEditor,
                      .EditorTextChanged = &T::IndexesGridEditorTextChanged,
                      .SelectCell = &T::IndexesGridSelectCell});

    IndexPropertiesPanel =
        Panel(IndexesTab, QStringLiteral("IndexPropertiesPanel"), UIStrings::PgIndexProperties());
    auto *form = new QFormLayout(IndexPropertiesPanel);
    IndexTablespaceComboBox =
        Combo(IndexPropertiesPanel, QStringLiteral("IndexTablespaceComboBox"), true);
    IndexConditionEdit = NamedEdit(IndexPropertiesPanel, QStringLiteral("IndexConditionEdit"));
    IndexCommentEdit = NamedEdit(IndexPropertiesPanel, QStringLiteral("IndexCommentEdit"));
    form->addRow(UIStrings::PgTablespaceLabel(), IndexTablespaceComboBox);
    form->addRow(UIStrings::PgConditionLabel(), IndexConditionEdit);
    form->addRow(UIStrings::PgCommentLabel(), IndexCommentEdit);
    // The signal comes from the box's line edit, so it reports typed text as well as a picked
    // tablespace.
    connect(IndexTablespaceComboBox, &QComboBox::editTextChanged, this,
            [this] { IndexTablespaceComboBoxChange(); });
    connect(IndexConditionEdit, &QLineEdit::textChanged, this,
            [this] { IndexConditionEditChange(); });
    connect(IndexCommentEdit, &QLineEdit::textChanged, this, [this] { IndexCommentEditChange(); });
    LayoutGridTab(IndexesTab, IndexesToolBar, IndexesGrid, IndexPropertiesPanel);
    IndexesPopupMenu = CreateTableGridMenu(IndexesGrid, IndexesToolBar, UIStrings::PgIndexWord(),
                                           &CopyIndexMenu, &PasteIndexMenu, &ResetIndexMenu);
}

// Two columns hold field lists, one for this table and one for the referenced table. Both are kept
// as real lists in TPostgreSQLForeignKeyData, and the cells show them joined.
void TPostgreSQLDesignTableFrame::CreateForeignKeysTab()
{
    ForeignKeysTab = AddTab(QStringLiteral("ForeignKeysTab"), UIStrings::PgForeignKeysTab());
    ForeignKeysToolBar = CreateDesignToolBar(ForeignKeysTab, QStringLiteral("ForeignKeysToolBar"));
    AddForeignKeyBtn = AddGridButton(ForeignKeysToolBar, QStringLiteral("AddForeignKeyBtn"),
                                     UIStrings::PgAddPart(UIStrings::PgForeignKeyWord()),
                                     MainImages::NewObject, [this] { AddForeignKeyBtnClick(); });
    DeleteForeignKeyBtn = AddGridButton(ForeignKeysToolBar, QStringLiteral("DeleteForeignKeyBtn"),
                                        UIStrings::PgDeletePart(UIStrings::PgForeignKeyWord()),
                                        MainImages::Delete, [this] { DeleteForeignKeyBtnClick(); });
    ForeignKeysGrid = CreateTableGrid(
        ForeignKeysTab, QStringLiteral("ForeignKeysGrid"),
        {UIStrings::PgNameColumn(), UIStrings::PgFieldsColumn(), UIStrings::PgRefSchemaColumn(),
         UIStrings::PgRefTableColumn(), UIStrings::PgRefFieldsColumn(),
         UIStrings::PgOnDeleteColumn(), UIStrings::PgOnUpdateColumn()});
    ForeignKeysGrid->SetChecksListColumn(kcFields, true);
    ForeignKeysGrid->SetChecksListColumn(kcRefFields, true);
    // The same list serves delete and update. The blank entry is for a key that names no action.
    const QStringList actions = {QString(),
                                 QStringLiteral("RESTRICT"),
                                 QStringLiteral("CASCADE"),
                                 QStringLiteral("SET NULL"),
                                 QStringLiteral("NO ACTION"),
                                 QStringLiteral("SET DEFAULT")};
    // All four columns drop down a list, but only the two actions are known now. FillPickLists
    // supplies the schemas, and the tables depend on the schema chosen in the row.
    for (const int col : {int(kcRefSchema), int(kcRefTable), int(kcOnDelete), int(kcOnUpdate)})
        ForeignKeysGrid->ColumnFromGridColumn(col)->ButtonStyle = cbsPickList;
    ForeignKeysGrid->ColumnFromGridColumn(kcOnDelete)->PickList = actions;
    ForeignKeysGrid->ColumnFromGridColumn(kcOnUpdate)->PickList = actions;
    ForeignKeysGrid->SetColWidths(kcName, 140);
    using T = TPostgreSQLDesignTableFrame;
    WireTableGrid<T>(this, ForeignKeysGrid,
                     {.RowSelectChanged = &T::ForeignKeysGridRowSelectChanged,
                      .SelectEditor = &T::ForeignKeysGridSelectEditor,
                      .EditorTextChanged = &T::ForeignKeysGridEditorTextChanged,
                      .SelectCell = &T::ForeignKeysGridSelectCell});

    ForeignKeyPropertiesPanel = Panel(ForeignKeysTab, QStringLiteral("ForeignKeyPropertiesPanel"),
                                      UIStrings::PgForeignKeyProperties());
    auto *form = new QFormLayout(ForeignKeyPropertiesPanel);
    ForeignKeyDeferrableCheckBox =
        NamedCheck(ForeignKeyPropertiesPanel, QStringLiteral("ForeignKeyDeferrableCheckBox"),
                   UIStrings::PgDeferrable());
    ForeignKeyDeferredCheckBox =
        NamedCheck(ForeignKeyPropertiesPanel, QStringLiteral("ForeignKeyDeferredCheckBox"),
                   UIStrings::PgDeferred());
    ForeignKeyMatchFullCheckBox =
        NamedCheck(ForeignKeyPropertiesPanel, QStringLiteral("ForeignKeyMatchFullCheckBox"),
                   UIStrings::PgMatchFull());
    ForeignKeyNotValidCheckBox =
        NamedCheck(ForeignKeyPropertiesPanel, QStringLiteral("ForeignKeyNotValidCheckBox"),
                   UIStrings::PgNotValid());
    // Hidden when the tab is built, yet still created and connected. Their values travel in the
    // row data from LoadTable to EditedInfo, so a loaded key keeps MATCH FULL and NOT VALID
    // without the boxes being seen.
    ForeignKeyMatchFullCheckBox->setVisible(false);
    ForeignKeyNotValidCheckBox->setVisible(false);
    ForeignKeyCommentEdit =
        NamedEdit(ForeignKeyPropertiesPanel, QStringLiteral("ForeignKeyCommentEdit"));
    form->addRow(ForeignKeyDeferrableCheckBox);
    form->addRow(ForeignKeyDeferredCheckBox);
    form->addRow(ForeignKeyMatchFullCheckBox);
    form->addRow(ForeignKeyNotValidCheckBox);
    form->addRow(UIStrings::PgCommentLabel(), ForeignKeyCommentEdit);
    connect(ForeignKeyDeferrableCheckBox, &QCheckBox::toggled, this,
            [this] { ForeignKeyDeferrableCheckBoxChange(); });
    connect(ForeignKeyDeferredCheckBox, &QCheckBox::toggled, this,
            [this] { ForeignKeyDeferredCheckBoxChange(); });
    connect(ForeignKeyMatchFullCheckBox, &QCheckBox::toggled, this,
            [this] { ForeignKeyMatchFullCheckBoxChange(); });
    connect(ForeignKeyNotValidCheckBox, &QCheckBox::toggled, this,
            [this] { ForeignKeyNotValidCheckBoxChange(); });
    connect(ForeignKeyCommentEdit, &QLineEdit::textChanged, this,
            [this] { ForeignKeyCommentEditChange(); });
    LayoutGridTab(ForeignKeysTab, ForeignKeysToolBar, ForeignKeysGrid, ForeignKeyPropertiesPanel);
    ForeignKeysPopupMenu =
        CreateTableGridMenu(ForeignKeysGrid, ForeignKeysToolBar, UIStrings::PgForeignKeyWord(),
                            &CopyForeignKeyMenu, &PasteForeignKeyMenu, &ResetForeignKeyMenu);
}

// The grid shows just the name and the fields; the tablespace, fill factor, deferral flags and
// comment are held in the row's TPostgreSQLUniqueData.
void TPostgreSQLDesignTableFrame::CreateUniquesTab()
{
    UniquesTab = AddTab(QStringLiteral("UniquesTab"), UIStrings::PgUniquesTab());
    UniquesToolBar = CreateDesignToolBar(UniquesTab, QStringLiteral("UniquesToolBar"));
    AddUniqueBtn = AddGridButton(UniquesToolBar, QStringLiteral("AddUniqueBtn"),
                                 UIStrings::PgAddPart(UIStrings::PgUniqueWord()),
                                 MainImages::NewObject, [this] { AddUniqueBtnClick(); });
    DeleteUniqueBtn = AddGridButton(UniquesToolBar, QStringLiteral("DeleteUniqueBtn"),
                                    UIStrings::PgDeletePart(UIStrings::PgUniqueWord()),
                                    MainImages::Delete, [this] { DeleteUniqueBtnClick(); });
    UniquesGrid = CreateTableGrid(UniquesTab, QStringLiteral("UniquesGrid"),
                                  {UIStrings::PgNameColumn(), UIStrings::PgFieldsColumn()});
    UniquesGrid->SetChecksListColumn(ucFields, true);
    UniquesGrid->SetColWidths(ucName, 160);
    UniquesGrid->SetColWidths(ucFields, 240);
    using T = TPostgreSQLDesignTableFrame;
    WireTableGrid<T>(this, UniquesGrid,
                     {.RowSelectChanged = &T::UniquesGridRowSelectChanged,
                      .SelectEditor = &T::UniquesGridSelectEditor,
                      .EditorTextChanged = &T::UniquesGridEditorTextChanged,
                      .SelectCell = &T::UniquesGridSelectCell});

    UniquePropertiesPanel =
        Panel(UniquesTab, QStringLiteral("UniquePropertiesPanel"), UIStrings::PgUniqueProperties());
    auto *form = new QFormLayout(UniquePropertiesPanel);
    UniqueTablespaceComboBox =
        Combo(UniquePropertiesPanel, QStringLiteral("UniqueTablespaceComboBox"), true);
    // A plain text field: EditedInfo passes its content on as a string from the row data, without
    // converting it to a number.
    UniqueFillFactorEdit = NamedEdit(UniquePropertiesPanel, QStringLiteral("UniqueFillFactorEdit"));
    UniqueDeferrableCheckBox =
        NamedCheck(UniquePropertiesPanel, QStringLiteral("UniqueDeferrableCheckBox"),
                   UIStrings::PgDeferrable());
    UniqueDeferredCheckBox = NamedCheck(
        UniquePropertiesPanel, QStringLiteral("UniqueDeferredCheckBox"), UIStrings::PgDeferred());
    UniqueCommentEdit = NamedEdit(UniquePropertiesPanel, QStringLiteral("UniqueCommentEdit"));
    form->addRow(UIStrings::PgTablespaceLabel(), UniqueTablespaceComboBox);
    form->addRow(UIStrings::PgFillFactorLabel(), UniqueFillFactorEdit);
    form->addRow(UniqueDeferrableCheckBox);
    form->addRow(UniqueDeferredCheckBox);
    form->addRow(UIStrings::PgCommentLabel(), UniqueCommentEdit);
    connect(UniqueTablespaceComboBox, &QComboBox::editTextChanged, this,
            [this] { UniqueTablespaceComboBoxChange(); });
    connect(UniqueFillFactorEdit, &QLineEdit::textChanged, this,
            [this] { UniqueFillFactorEditChange(); });
    connect(UniqueDeferrableCheckBox, &QCheckBox::toggled, this,
            [this] { UniqueDeferrableCheckBoxChange(); });
    connect(UniqueDeferredCheckBox, &QCheckBox::toggled, this,
            [this] { UniqueDeferredCheckBoxChange(); });
    connect(UniqueCommentEdit, &QLineEdit::textChanged, this,
            [this] { UniqueCommentEditChange(); });
    LayoutGridTab(UniquesTab, UniquesToolBar, UniquesGrid, UniquePropertiesPanel);
    UniquesPopupMenu = CreateTableGridMenu(UniquesGrid, UniquesToolBar, UIStrings::PgUniqueWord(),
                                           &CopyUniqueMenu, &PasteUniqueMenu, &ResetUniqueMenu);
    AddGridPart(UniquesGrid, DeleteUniqueBtn);
}

// Name and expression are typed straight into the cells, so the comment is the one value kept in
// the row data.
void TPostgreSQLDesignTableFrame::CreateChecksTab()
{
    ChecksTab = AddTab(QStringLiteral("ChecksTab"), UIStrings::PgChecksTab());
    ChecksToolBar = CreateDesignToolBar(ChecksTab, QStringLiteral("ChecksToolBar"));
    AddCheckBtn = AddGridButton(ChecksToolBar, QStringLiteral("AddCheckBtn"),
                                UIStrings::PgAddPart(UIStrings::PgCheckWord()),
                                MainImages::NewObject, [this] { AddCheckBtnClick(); });
    DeleteCheckBtn = AddGridButton(ChecksToolBar, QStringLiteral("DeleteCheckBtn"),
                                   UIStrings::PgDeletePart(UIStrings::PgCheckWord()),
                                   MainImages::Delete, [this] { DeleteCheckBtnClick(); });
    ChecksGrid = CreateTableGrid(ChecksTab, QStringLiteral("ChecksGrid"),
                                 {UIStrings::PgNameColumn(), UIStrings::PgCheckColumn()});
    ChecksGrid->SetColWidths(ccName, 160);
    ChecksGrid->SetColWidths(ccCheck, 320);
    using T = TPostgreSQLDesignTableFrame;
    // Selecting a row is the one grid event handled here, because the panel has to follow the
    // current check. Neither column has a pick list or a field list to prepare before editing.
    WireTableGrid<T>(this, ChecksGrid, {.RowSelectChanged = &T::ChecksGridRowSelectChanged});
    CheckPropertiesPanel =
        Panel(ChecksTab, QStringLiteral("CheckPropertiesPanel"), UIStrings::PgCheckProperties());
    auto *form = new QFormLayout(CheckPropertiesPanel);
    CheckCommentEdit = NamedEdit(CheckPropertiesPanel, QStringLiteral("CheckCommentEdit"));
    form->addRow(UIStrings::PgCommentLabel(), CheckCommentEdit);
    connect(CheckCommentEdit, &QLineEdit::textChanged, this, [this] { CheckCommentEditChange(); });
    LayoutGridTab(ChecksTab, ChecksToolBar, ChecksGrid, CheckPropertiesPanel);
    ChecksPopupMenu = CreateTableGridMenu(ChecksGrid, ChecksToolBar, UIStrings::PgCheckWord(),
                                          &CopyCheckMenu, &PasteCheckMenu, &ResetCheckMenu);
    AddGridPart(ChecksGrid, DeleteCheckBtn);
}

// The condition, definition and comment of a rule are too long for cells and are edited in the
// panel; name, event and the INSTEAD flag stay in the grid.
void TPostgreSQLDesignTableFrame::CreateRulesTab()
{
    RulesTab = AddTab(QStringLiteral("RulesTab"), UIStrings::PgRulesTab());
    RulesToolBar = CreateDesignToolBar(RulesTab, QStringLiteral("RulesToolBar"));
    AddRuleBtn = AddGridButton(RulesToolBar, QStringLiteral("AddRuleBtn"),
                               UIStrings::PgAddPart(UIStrings::PgRuleWord()), MainImages::NewObject,
                               [this] { AddRuleBtnClick(); });
    DeleteRuleBtn = AddGridButton(RulesToolBar, QStringLiteral("DeleteRuleBtn"),
                                  UIStrings::PgDeletePart(UIStrings::PgRuleWord()),
                                  MainImages::Delete, [this] { DeleteRuleBtnClick(); });
    RulesGrid = CreateTableGrid(
        RulesTab, QStringLiteral("RulesGrid"),
        {UIStrings::PgNameColumn(), UIStrings::PgEventColumn(), UIStrings::PgInsteadColumn()});
    RulesGrid->ColumnFromGridColumn(rcEvent)->ButtonStyle = cbsPickList;
    // No blank entry here, unlike the index methods and key actions: a PostgreSQL rule cannot be
    // created without an event.
    RulesGrid->ColumnFromGridColumn(rcEvent)->PickList = {
        QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
        QStringLiteral("DELETE")};
    RulesGrid->ColumnFromGridColumn(rcInstead)->ButtonStyle = cbsCheckboxColumn;
    RulesGrid->SetColWidths(rcName, 160);
    using T = TPostgreSQLDesignTableFrame;
    WireTableGrid<T>(this, RulesGrid, {.RowSelectChanged = &T::RulesGridRowSelectChanged});
    RulePropertiesPanel =
        Panel(RulesTab, QStringLiteral("RulePropertiesPanel"), UIStrings::PgRuleProperties());
    auto *form = new QFormLayout(RulePropertiesPanel);
    RuleConditionEdit = NamedEdit(RulePropertiesPanel, QStringLiteral("RuleConditionEdit"));
    RuleDefinitionEdit = new QPlainTextEdit(RulePropertiesPanel);
    RuleDefinitionEdit->setObjectName(QStringLiteral("RuleDefinitionEdit"));
    // Tab moves on to the comment field instead of entering a tab character, so the panel can be
    // walked through by keyboard.
    RuleDefinitionEdit->setTabChangesFocus(true);
    RuleCommentEdit = NamedEdit(RulePropertiesPanel, QStringLiteral("RuleCommentEdit"));
    form->addRow(UIStrings::PgConditionLabel(), RuleConditionEdit);
    form->addRow(UIStrings::PgDefinitionLabel(), RuleDefinitionEdit);
    form->addRow(UIStrings::PgCommentLabel(), RuleCommentEdit);
    connect(RuleConditionEdit, &QLineEdit::textChanged, this,
            [this] { RuleConditionEditChange(); });
    connect(RuleDefinitionEdit, &QPlainTextEdit::textChanged, this,
            [this] { RuleDefinitionEditChange(); });
    connect(RuleCommentEdit, &QLineEdit::textChanged, this, [this] { RuleCommentEditChange(); });
    LayoutGridTab(RulesTab, RulesToolBar, RulesGrid, RulePropertiesPanel);
    RulesPopupMenu = CreateTableGridMenu(RulesGrid, RulesToolBar, UIStrings::PgRuleWord(),
                                         &CopyRuleMenu, &PasteRuleMenu, &ResetRuleMenu);
    AddGridPart(RulesGrid, DeleteRuleBtn);
}

// These settings belong to the table as a whole. They have no row data: LoadTable writes the
// controls and EditedInfo reads them directly.
void TPostgreSQLDesignTableFrame::CreateOptionsTabs()
{
    OptionsTab = AddTab(QStringLiteral("OptionsTab"), UIStrings::PgOptionsTab());
    auto *form = new QFormLayout(OptionsTab);
    OwnerComboBox = Combo(OptionsTab, QStringLiteral("OwnerComboBox"), true);
    TablespaceComboBox = Combo(OptionsTab, QStringLiteral("TablespaceComboBox"), true);
    HasOidsCheckBox =
        NamedCheck(OptionsTab, QStringLiteral("HasOidsCheckBox"), UIStrings::PgHasOids());
    PrimaryKeyNameEdit = NamedEdit(OptionsTab, QStringLiteral("PrimaryKeyNameEdit"));
    form->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);
    form->addRow(UIStrings::PgTablespaceLabel(), TablespaceComboBox);
    form->addRow(HasOidsCheckBox);
    form->addRow(UIStrings::PgPrimaryKeyNameLabel(), PrimaryKeyNameEdit);
    // The four controls share one handler because nothing has to be stored on a change; the page
    // only has to be marked as changed.
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, [this] { OwnerComboBoxChange(); });
    connect(TablespaceComboBox, &QComboBox::editTextChanged, this,
            [this] { OwnerComboBoxChange(); });
    connect(HasOidsCheckBox, &QCheckBox::toggled, this, [this] { OwnerComboBoxChange(); });
    connect(PrimaryKeyNameEdit, &QLineEdit::textChanged, this, [this] { OwnerComboBoxChange(); });

    CommentFrame = AddCommentTab(UIStrings::PgCommentTab(), QStringLiteral("CommentFrame"));
    AddSecurityTab(UIStrings::PgSecurityTab(), PostgreSQLRelationPrivilegeItems());
    SQLPreviewFrame = AddPreviewTab(QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab(),
                                    QStringLiteral("SQLPreviewFrame"), 8);
    SQLPreviewTab = PreviewPage();
}

// Marks the dependent name lists as not read, so they are fetched again when next needed.
// LoadTable calls it because tables, columns and types may have changed on the server since the
// last read. Row -1 stands for no row, as real rows start at 0.
void TPostgreSQLDesignTableFrame::ForgetListCaches()
{
    RefTablesListed = RefFieldsListed = TypeNamesListed = false;
    RefTablesSchema.clear();
    RefFieldsSchema.clear();
    RefFieldsTable.clear();
    TypeNamesSchema.clear();
    FRefEditRow = -1;
}

// Reads what the lists offer from the server. One query object serves each step, so the names are
// copied out with ListedNames before the next List call replaces the result. Without a query it
// throws, and the lists are left untouched.
void TPostgreSQLDesignTableFrame::FillPickLists()
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        throw Exception(UIStrings::NoConnectionToSave());
    const int version = Connection->ServerVersionNumber();

    // The condition on typtype keeps base types only; enums, domains and composite types have
    // other codes in pg_type and are reached through the object types entry.
    query->ListTypes(QStringLiteral("pg_catalog"), QStringLiteral("t.typtype = 'b'"), true);
    QStringList types = QStringList{QString()} + ListedNames(query);
    // The serial names are notations for an integer column with a sequence default, not rows of
    // pg_type, so the query cannot return them and they are added by hand.
    types << QStringLiteral("serial") << QStringLiteral("bigserial");
    if (version >= SmallSerialVersion)
        types << QStringLiteral("smallserial");
    // Stands for a type of the user's own. The cell then holds this caption, while the real schema
    // and name are kept in the row data; EditedInfo recognizes the choice by comparing with the
    // same caption.
    types << UIStrings::PgObjectTypes();
    FieldsGrid->ColumnFromGridColumn(fcType)->PickList = types;

    query->ListUsers(QString());
    const QStringList users = ListedNames(query);
    OwnerComboBox->clear();
    OwnerComboBox->addItems(QStringList{QString()} + users);
    query->ListGroups(QString());
    // PUBLIC is a keyword for everyone and not a role in the catalog, so no query lists it.
    const QStringList groups = QStringList{QStringLiteral("public")} + ListedNames(query);
    // Table and column privileges are granted to the same users and groups, so both frames are
    // filled from one reading.
    for (TPrivilegesFrame *frame : {TablePrivilegesFrame, FieldPrivilegesFrame}) {
        frame->AddGrantees(users, true, ItemTypeImageIndex(ItemType::User));
        frame->AddGroups(groups, false);
        SelectFirstGrantee(frame);
    }

    query->ListSchemas(false, QString());
    ForeignKeysGrid->ColumnFromGridColumn(kcRefSchema)->PickList = ListedNames(query);
    query->ListSchemas(true, QString());
    FieldTypeSchemaComboBox->clear();
    FieldTypeSchemaComboBox->addItems(QStringList{QString()} + ListedNames(query));
    query->ListTablespaces();
    const QStringList tablespaces = QStringList{QString()} + ListedNames(query);
    // Refilling discards what the boxes showed, so it must happen before LoadTable sets the loaded
    // tablespaces. The blank entry leaves the choice open.
    for (QComboBox *box : {TablespaceComboBox, IndexTablespaceComboBox, UniqueTablespaceComboBox}) {
        box->clear();
        box->addItems(tablespaces);
    }
    // Tables have no OIDs from 12 on.
    HasOidsCheckBox->setEnabled(version < NoOidsVersion);
}

// Hands OpenObject three steps: fill the lists, blank the page, and load the table. If the
// inherited Open refuses, none of them runs and nothing is read from the server.
bool TPostgreSQLDesignTableFrame::Open()
{
    if (!TDesignTableFrame::Open())
        return false;
    return OpenObject([this] { FillPickLists(); },
                      [this] {
                          // An empty record is the state for a new table; SetSchema and EditedInfo
                          // also read LoadedInfo, so nothing of an earlier table may stay in it.
                          ClearPostgreSQLTableInfo(LoadedInfo);
                          // Ticks the option just where it is available: on for a server before
                          // 12, off from 12 on. It relies on FillPickLists having enabled or
                          // disabled the box first.
                          HasOidsCheckBox->setChecked(HasOidsCheckBox->isEnabled());
                          UpdateFieldTypeControls(QString(), false);
                      },
                      [this] { return LoadTable(); });
}

// Turns the false result into an exception, so that the caller does not carry on as if the page
// had been reloaded.
void TPostgreSQLDesignTableFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadTable())
        throw EAbort();
}

// Replaces the content of the page with the table as the server describes it. Ready stays off
// while cells and row data are out of step and is set once they agree. When the load fails the
// grids are not touched, Ready stays off and the wait state is ended before returning.
bool TPostgreSQLDesignTableFrame::LoadTable()
{
    Ready = false;
    BeginWait();
    ForgetListCaches();
    // Reads straight into LoadedInfo, the record that a later save compares with, so the controls
    // below and that comparison start from the same values.
    if (!LoadPostgreSQLTableInfo(Connection, Schema, GetObjectName(), LoadedInfo)) {
        EndWait();
        return false;
    }
    const TPostgreSQLTableInfo &info = LoadedInfo;
    SetComboText(OwnerComboBox, info.Owner);
    SetComboText(TablespaceComboBox, info.Tablespace);
    HasOidsCheckBox->setChecked(info.HasOids);
    PrimaryKeyNameEdit->setText(info.PrimaryKeyName);
    CommentFrame->CommentEdit->setPlainText(info.Comment);

    // Every grid is emptied before the first one is refilled, so rows of the former table do not
    // mix with new ones.
    for (TMStringGrid *grid : Grids())
        grid->ClearRows();

    // Row 0 is the header, so entry i goes to row i + 1: three fields give a row count of 4 and
    // fill rows 1 to 3. A table without fields leaves the header alone. The other grids are sized
    // in the same way.
    FieldsGrid->SetRowCount(1 + info.Fields.size());
    for (int i = 0; i < info.Fields.size(); ++i) {
        const TPostgreSQLFieldInfo &f = info.Fields.at(i);
        const int r = i + 1;
        FieldsGrid->SetCells(fcName, r, f.Name);
        // A user type shows the general caption here; its schema and name go into the row data
        // further down.
        FieldsGrid->SetCells(fcType, r, f.UserType ? UIStrings::PgObjectTypes() : f.DataType);
        FieldsGrid->SetCells(fcLength, r, f.Length);
        FieldsGrid->SetCells(fcDecimals, r, f.Decimals);
        FieldsGrid->SetCells(fcAllowNull, r, GridFlag(f.AllowNull));
        // The name given to the constructor is the one on the server. EditedInfo returns it as
        // OldName beside the cell's text, so changing "id" to "user_id" reads as a rename and not
        // as one column dropped and another added.
        auto *data = new TPostgreSQLFieldData(f.Name);
        // The place in LoadedInfo.Fields, counted from 0. It stays with the row when rows are
        // moved, so the loaded position can still be told.
        data->OriginalIndex = i;
        // Keeps three cases apart: no default leaves the text blank, an empty default shows its
        // own caption, and anything else shows its value. Without the caption the first two would
        // look alike.
        if (f.DefaultValue.HasDefault)
            data->DefaultText = f.DefaultValue.Value.isEmpty() ? UIStrings::PgDefaultEmptyString()
                                                               : f.DefaultValue.Value;
        // Comes after the default because it replaces it: a generated column shows its clause in
        // the same box, and EditedInfo parses that text again.
        if (const QString clause = PostgreSQLGeneratedClause(f); !clause.isEmpty())
            data->DefaultText = clause;
        data->Inherited = f.Inherited;
        data->Comment = f.Comment;
        data->Dimensions = f.Dimensions;
        data->PrimaryKey = f.PrimaryKey;
        data->PrimaryKeyPosition = f.PrimaryKeyPosition;
        data->Privileges = f.Privileges;
        if (f.UserType) {
            data->TypeSchema = f.TypeSchema;
            data->TypeName = f.DataType;
        }
        // The name cell is where the row data hangs in all six grids; EditedInfo looks for it
        // there and nowhere else.
        FieldsGrid->SetCellData(fcName, r, data);
    }

    IndexesGrid->SetRowCount(1 + info.Indexes.size());
    for (int i = 0; i < info.Indexes.size(); ++i) {
        const TPostgreSQLIndexInfo &x = info.Indexes.at(i);
        const int r = i + 1;
        IndexesGrid->SetCells(icName, r, x.Name);
        // Joined for display only. A column whose own name contains ", " would look like two here,
        // but the list in the row data keeps it whole.
        IndexesGrid->SetCells(icFields, r, x.Columns.join(QStringLiteral(", ")));
        IndexesGrid->SetCells(icMethod, r, x.Method);
        IndexesGrid->SetCells(icUnique, r, GridFlag(x.Unique));
        IndexesGrid->SetCells(icClustered, r, GridFlag(x.Clustered));
        auto *data = new TPostgreSQLIndexData(x.Name);
        data->Columns = x.Columns;
        // Key texts and options have no control of their own on the tab. They are carried along so
        // that EditedInfo can return them as loaded.
        data->KeyTexts = x.KeyTexts;
        data->Options = x.Options;
        data->Tablespace = x.Tablespace;
        data->Where = x.Where;
        data->Comment = x.Comment;
        IndexesGrid->SetCellData(icName, r, data);
    }

    // Both column lists are stored twice, joined in the cells and as lists in the data object,
    // because a save takes them from the data object.
    ForeignKeysGrid->SetRowCount(1 + info.ForeignKeys.size());
    for (int i = 0; i < info.ForeignKeys.size(); ++i) {
        const TPostgreSQLForeignKeyInfo &k = info.ForeignKeys.at(i);
        const int r = i + 1;
        ForeignKeysGrid->SetCells(kcName, r, k.Name);
        ForeignKeysGrid->SetCells(kcFields, r, k.Columns.join(QStringLiteral(", ")));
        ForeignKeysGrid->SetCells(kcRefSchema, r, k.RefSchema);
        ForeignKeysGrid->SetCells(kcRefTable, r, k.RefTable);
        ForeignKeysGrid->SetCells(kcRefFields, r, k.RefColumns.join(QStringLiteral(", ")));
        ForeignKeysGrid->SetCells(kcOnDelete, r, k.OnDelete);
        ForeignKeysGrid->SetCells(kcOnUpdate, r, k.OnUpdate);
        auto *data = new TPostgreSQLForeignKeyData(k.Name);
        data->Columns = k.Columns;
        data->RefColumns = k.RefColumns;
        data->Deferrable = k.Deferrable;
        data->Deferred = k.Deferred;
        data->MatchFull = k.MatchFull;
        data->NotValid = k.NotValid;
        data->Comment = k.Comment;
        ForeignKeysGrid->SetCellData(kcName, r, data);
    }

    // The expression lives in the cell alone, so the data object needs just the loaded name and
    // the comment.
    ChecksGrid->SetRowCount(1 + info.Checks.size());
    for (int i = 0; i < info.Checks.size(); ++i) {
        const TPostgreSQLCheckInfo &c = info.Checks.at(i);
        ChecksGrid->SetCells(ccName, i + 1, c.Name);
        ChecksGrid->SetCells(ccCheck, i + 1, c.Expression);
        auto *data = new TPostgreSQLCheckData(c.Name);
        data->Comment = c.Comment;
        ChecksGrid->SetCellData(ccName, i + 1, data);
    }

    UniquesGrid->SetRowCount(1 + info.Uniques.size());
    for (int i = 0; i < info.Uniques.size(); ++i) {
        const TPostgreSQLUniqueInfo &u = info.Uniques.at(i);
        UniquesGrid->SetCells(ucName, i + 1, u.Name);
        UniquesGrid->SetCells(ucFields, i + 1, u.Columns.join(QStringLiteral(", ")));
        auto *data = new TPostgreSQLUniqueData(u.Name);
        data->Columns = u.Columns;
        data->Tablespace = u.Tablespace;
        // Tablespace, fill factor and the deferral flags reach the panel through this object; the
        // grid has no columns for them.
        data->FillFactor = u.FillFactor;
        data->Deferrable = u.Deferrable;
        data->Deferred = u.Deferred;
        data->Comment = u.Comment;
        UniquesGrid->SetCellData(ucName, i + 1, data);
    }

    // Rules follow the pattern of the other grids: the loaded name goes into the data object, the
    // current name into the cell.
    RulesGrid->SetRowCount(1 + info.Rules.size());
    for (int i = 0; i < info.Rules.size(); ++i) {
        const TPostgreSQLRuleInfo &x = info.Rules.at(i);
        RulesGrid->SetCells(rcName, i + 1, x.Name);
        RulesGrid->SetCells(rcEvent, i + 1, x.Event);
        RulesGrid->SetCells(rcInstead, i + 1, GridFlag(x.Instead));
        auto *data = new TPostgreSQLRuleData(x.Name);
        data->Condition = x.Condition;
        data->Definition = x.Definition;
        data->Comment = x.Comment;
        RulesGrid->SetCellData(rcName, i + 1, data);
    }

    TablePrivilegesFrame->SetUsersPrivileges(info.Privileges);
    // Set before the row handlers run, so that they meet a page whose cells and row data are
    // complete.
    Ready = true;
    // Filling a grid need not move its current row, so the handlers are run by hand; otherwise the
    // panels could go on showing values of the former table.
    for (TMStringGrid *grid : Grids())
        RunRowSelectChanged(grid);
    EndWait();
    return true;
}

// Passes the current row as both the old and the new one, which refreshes the panel without
// standing for a move. A grid that is none of the six is ignored.
void TPostgreSQLDesignTableFrame::RunRowSelectChanged(TMStringGrid *Grid)
{
    const int row = Grid->Row();
    if (Grid == FieldsGrid)
        FieldsGridRowSelectChanged(row, row);
    else if (Grid == IndexesGrid)
        IndexesGridRowSelectChanged(row, row);
    else if (Grid == ForeignKeysGrid)
        ForeignKeysGridRowSelectChanged(row, row);
    else if (Grid == UniquesGrid)
        UniquesGridRowSelectChanged(row, row);
    else if (Grid == ChecksGrid)
        ChecksGridRowSelectChanged(row, row);
    else if (Grid == RulesGrid)
        RulesGridRowSelectChanged(row, row);
}

// The reverse of LoadTable: visible values come from the cells, the rest from the row data, and
// the table's own settings from the option controls. Nothing is checked or left out here, so a row
// with a blank name is passed on to the SQL generators as it stands.
TPostgreSQLTableInfo TPostgreSQLDesignTableFrame::EditedInfo(const QString &Name) const
{
    TPostgreSQLTableInfo info;
    ClearPostgreSQLTableInfo(info);
    info.Schema = Schema;
    info.Name = Name;
    auto cell = [](const TMStringGrid *Grid, int Col, int Row) {
        return Grid->Cells(Col, Row).trimmed();
    };
    // A ticked cell holds the text "1"; anything else, an empty cell included, counts as not
    // ticked.
    auto checked = [](const TMStringGrid *Grid, int Col, int Row) {
        return Grid->Cells(Col, Row) == QLatin1String("1");
    };

    // Starts after the fixed header rows, so the first record comes from the first row of data.
    for (int r = FieldsGrid->FixedRows(); r < FieldsGrid->RowCount(); ++r) {
        TPostgreSQLFieldInfo f;
        ClearPostgreSQLFieldInfo(&f);
        f.Name = cell(FieldsGrid, fcName, r);
        f.DataType = cell(FieldsGrid, fcType, r);
        f.Length = cell(FieldsGrid, fcLength, r);
        f.Decimals = cell(FieldsGrid, fcDecimals, r);
        f.AllowNull = checked(FieldsGrid, fcAllowNull, r);
        // Stands in for a row without data, so the lines below need no null checks. It is declared
        // inside the loop and therefore holds fresh defaults for each row.
        TPostgreSQLFieldData none;
        const auto *data =
            dynamic_cast<const TPostgreSQLFieldData *>(FieldsGrid->GetCellData(fcName, r));
        if (!data)
            data = &none;
        // Position and OldName tell where the field stood and what it was called when loaded; the
        // cells and the order of the rows give the present state.
        f.Position = data->OriginalIndex;
        f.OldName = data->Name;
        // Blank text and "null" in any case mean no default. The empty string caption sets
        // HasDefault but leaves Value as cleared, while a text such as "0" sets both.
        f.DefaultValue.HasDefault =
            !data->DefaultText.isEmpty() && data->DefaultText.toLower() != QLatin1String("null");
        if (f.DefaultValue.HasDefault && data->DefaultText != UIStrings::PgDefaultEmptyString())
            f.DefaultValue.Value = data->DefaultText;
        // Works on the same text after the plain default has been set, so that a generated clause
        // typed or loaded into the default box is recognized as one.
        ParsePostgreSQLGeneratedClause(data->DefaultText, f);
        f.Inherited = data->Inherited;
        f.PrimaryKey = data->PrimaryKey;
        f.PrimaryKeyPosition = data->PrimaryKeyPosition;
        f.Comment = data->Comment;
        f.Dimensions = data->Dimensions;
        f.Privileges = data->Privileges;
        // Compared without regard to case, as the type cell may hold typed text. The caption is
        // then replaced by the real name: type "mood" with no schema in a table of schema "sales"
        // becomes type "mood" in "sales".
        f.UserType = f.DataType.toUpper() == UIStrings::PgObjectTypes().toUpper();
        if (f.UserType) {
            f.TypeSchema = data->TypeSchema.isEmpty() ? Schema : data->TypeSchema;
            f.DataType = data->TypeName;
        }
        info.Fields.append(f);
    }

    // Columns, key texts and options come from the row data, not from the joined cell. A row
    // without data gives an index with no columns and an empty OldName.
    for (int r = IndexesGrid->FixedRows(); r < IndexesGrid->RowCount(); ++r) {
        TPostgreSQLIndexInfo x;
        x.Name = cell(IndexesGrid, icName, r);
        x.Method = cell(IndexesGrid, icMethod, r);
        x.Unique = checked(IndexesGrid, icUnique, r);
        x.Clustered = checked(IndexesGrid, icClustered, r);
        if (const auto *data =
                dynamic_cast<const TPostgreSQLIndexData *>(IndexesGrid->GetCellData(icName, r))) {
            x.Columns = data->Columns;
            x.KeyTexts = data->KeyTexts;
            x.Options = data->Options;
            x.OldName = data->Name;
            x.Tablespace = data->Tablespace;
            x.Where = data->Where;
            x.Comment = data->Comment;
        }
        info.Indexes.append(x);
    }

    // The cells supply the name, the referenced table and the actions. The two field cells are not
    // parsed; both lists are taken from the row data.
    for (int r = ForeignKeysGrid->FixedRows(); r < ForeignKeysGrid->RowCount(); ++r) {
        TPostgreSQLForeignKeyInfo k;
        k.Name = cell(ForeignKeysGrid, kcName, r);
        k.RefSchema = cell(ForeignKeysGrid, kcRefSchema, r);
        k.RefTable = cell(ForeignKeysGrid, kcRefTable, r);
        k.OnDelete = cell(ForeignKeysGrid, kcOnDelete, r);
        k.OnUpdate = cell(ForeignKeysGrid, kcOnUpdate, r);
        if (const auto *data = dynamic_cast<const TPostgreSQLForeignKeyData *>(
                ForeignKeysGrid->GetCellData(kcName, r))) {
            k.Columns = data->Columns;
            k.RefColumns = data->RefColumns;
            // The name as loaded, kept apart from the name in the cell, so that a renamed key can
            // still be matched with its entry in LoadedInfo.
            k.OldName = data->Name;
            k.Deferrable = data->Deferrable;
            k.Deferred = data->Deferred;
            k.MatchFull = data->MatchFull;
            k.NotValid = data->NotValid;
            k.Comment = data->Comment;
        }
        info.ForeignKeys.append(k);
    }

    // Without row data the check still has its name and expression, since both are in cells; only
    // the old name and the comment stay empty.
    for (int r = ChecksGrid->FixedRows(); r < ChecksGrid->RowCount(); ++r) {
        TPostgreSQLCheckInfo c;
        c.Name = cell(ChecksGrid, ccName, r);
        c.Expression = cell(ChecksGrid, ccCheck, r);
        if (const auto *data =
                dynamic_cast<const TPostgreSQLCheckData *>(ChecksGrid->GetCellData(ccName, r))) {
            c.OldName = data->Name;
            c.Comment = data->Comment;
        }
        info.Checks.append(c);
    }

    // Only the name is read from a cell here; the cell with the fields is for display, and the
    // list comes from the row data.
    for (int r = UniquesGrid->FixedRows(); r < UniquesGrid->RowCount(); ++r) {
        TPostgreSQLUniqueInfo u;
        u.Name = cell(UniquesGrid, ucName, r);
        if (const auto *data =
                dynamic_cast<const TPostgreSQLUniqueData *>(UniquesGrid->GetCellData(ucName, r))) {
            u.Columns = data->Columns;
            u.OldName = data->Name;
            u.Tablespace = data->Tablespace;
            u.FillFactor = data->FillFactor;
            u.Deferrable = data->Deferrable;
            u.Deferred = data->Deferred;
            u.Comment = data->Comment;
        }
        info.Uniques.append(u);
    }

    // The condition and the definition are copied exactly as stored in the row data, without the
    // trimming that cell texts get.
    for (int r = RulesGrid->FixedRows(); r < RulesGrid->RowCount(); ++r) {
        TPostgreSQLRuleInfo x;
        x.Name = cell(RulesGrid, rcName, r);
        x.Event = cell(RulesGrid, rcEvent, r);
        x.Instead = checked(RulesGrid, rcInstead, r);
        if (const auto *data =
                dynamic_cast<const TPostgreSQLRuleData *>(RulesGrid->GetCellData(rcName, r))) {
            x.OldName = data->Name;
            x.Condition = data->Condition;
            x.Definition = data->Definition;
            x.Comment = data->Comment;
        }
        info.Rules.append(x);
    }

    info.Owner = OwnerComboBox->currentText().trimmed();
    info.Tablespace = TablespaceComboBox->currentText().trimmed();
    info.PrimaryKeyName = PrimaryKeyNameEdit->text().trimmed();
    info.HasOids = HasOidsCheckBox->isChecked();
    info.Comment = TrimLeadingBlankLines(CommentFrame->CommentEdit->toPlainText());
    info.Privileges = TablePrivilegesFrame->GetUsersPrivileges(LoadedInfo.Privileges);
    // The page does not edit where the table stands among others: kept as loaded.
    info.ParentSchemas = LoadedInfo.ParentSchemas;
    // Copied so that GenerateSQL finds these values equal on both sides of its comparison and does
    // not take them for changes; left empty, they would look as if the user had removed them.
    info.Parents = LoadedInfo.Parents;
    info.PartitionBound = LoadedInfo.PartitionBound;
    info.PartitionBy = LoadedInfo.PartitionBy;
    info.PrimaryKeyInherited = LoadedInfo.PrimaryKeyInherited;
    info.PrimaryKeyComment = LoadedInfo.PrimaryKeyComment;
    return info;
}

// Chooses between three ways of writing: a new table in full, a copy in full with the copy flag,
// or the changes against LoadedInfo. IsNew is tested first, so it decides when both flags are set.
// The server version is passed in each case, with 0 standing for no connection.
QStringList TPostgreSQLDesignTableFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    TPostgreSQLTableInfo info = EditedInfo(Name);
    const int version = Connection ? Connection->ServerVersionNumber() : 0;
    if (IsNew)
        return GeneratePostgreSQLTableCreateSQL(info, 0, version);
    // The primary key is backed by an index, and index names are unique within a PostgreSQL
    // schema, so keeping the loaded key name would make the copy collide with its source.
    if (SaveAs) {
        // The copy lives beside the table, whose key already holds that name.
        info.PrimaryKeyName.clear();
        return GeneratePostgreSQLTableCreateSQL(info, PostgreSQLCreateFlags::SameSchemaCopy,
                                                version);
    }
    // EditedInfo has put OldName and Position into the record, which lets edited entries be paired
    // with loaded ones even after renames and moves.
    return GeneratePostgreSQLTableSQL(info, LoadedInfo, version);
}

void TPostgreSQLDesignTableFrame::OwnerComboBoxChange()
{
    Changed();
}

// The inherited call comes first, so the state set here for the save button is the one that
// remains: enabled only while the page has changes.
void TPostgreSQLDesignTableFrame::UpdateCommandStates()
{
    TDesignTableFrame::UpdateCommandStates();
    SaveBtn->defaultAction()->setEnabled(GetModified());
}

// Keeps both sides of a later comparison in one schema. With table "orders" loaded from "old" and
// the page moved to "new", LoadedInfo must say "new" too, or GenerateSQL would compare two
// different schemas. An empty name means no table is loaded, and the record is left alone.
void TPostgreSQLDesignTableFrame::SetSchema(const QString &Name)
{
    if (!LoadedInfo.Name.isEmpty())
        LoadedInfo.Schema = Name;
    TDesignTableFrame::SetSchema(Name);
}
